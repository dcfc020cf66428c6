#pragma once

// The page a command asks: questions to it are answered on the event loop,
// which runs meanwhile (the user's input too), up to a bound.

#include "platform/win/ibrowser.h"

#include <QString>

#include <memory>
#include <optional>

class ITabCommands;

// Tells, once the command has returned to the event loop, that the page's
// answer could not be read whole, so nothing was taken from it.
void TellPageAnswerUnread();

// The current tab's page as a command found it when it started: its
// browser, address and title, taken once. Every question of the command
// goes to that browser and what the command writes comes from these,
// whatever tab is current by the time an answer comes. The page is gone
// once its tab lets the browser go (the tab closed or was cleared) or the
// window closes: a wait for an answer then ends at once, answering nothing,
// and the command ends without writing or opening anything.
class AskedPage {
public:
    // Gone from the start when there is no current browser or the window
    // is closing.
    static AskedPage OfCurrentTab(const ITabCommands& tabs);

    bool gone() const;
    // The whole text answer of the script (IBrowser::evaluateWhole);
    // nullopt when the page is gone or went during the wait, and when it is
    // there but gave no whole answer within limitMs: an answer that did not
    // come is never an empty one. The command then ends, writing nothing,
    // and the user is told that the page did not answer (or not whole) once
    // the command has returned to the event loop. Never inside a callback
    // of the web engine.
    std::optional<QString> ask(const QString& script, int limitMs = kAnswerWaitMs) const;

    // How long a question waits for the page's answer.
    static constexpr int kAnswerWaitMs = 15000;

    const QString& address() const { return address_; }
    const QString& title() const { return title_; }

private:
    platform::browser::IBrowser* browser_ = nullptr;
    std::weak_ptr<const void> tenancy_;
    QString address_;
    QString title_;
};
