#pragma once

// The hidden browser control that page items load their pages in, as the
// page items see it. The control lives in the module of the page process
// (pageprocess.h), so that a list of files never loads or starts the web
// engine.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class PageBrowser {
public:
    struct Navigation {
        QString url;
        bool topLevel = true;
        bool cancel = false;
    };
    struct Events {
        std::function<void(Navigation&)> beforeNavigate2;
        std::function<void()> navigateComplete2;
        std::function<void(bool& cancel)> newWindow2;
        // The page failed to load (also: the engine wanted to save the
        // address as a download, which it never does here, or the load
        // stopped with nothing to show and no other load after it).
        std::function<void(const QString& url)> navigateError;
        std::function<void(const QString& url, bool topLevel)> documentComplete;
        // A request of the page was refused before it left: it would have
        // reached this machine from a page that is not on it.
        std::function<void(const QString& url, const QString& why, bool topLevel)> requestRefused;
    };
    struct Settings {
        QString proxyHost; // empty: direct
        quint16 proxyPort = 0;
        QString proxyBypass; // the hosts reached directly, blank-separated
    };

    virtual ~PageBrowser() = default;
    // Loads the address in a fresh control with these events; nothing of an
    // earlier page reaches them.
    virtual void navigate2(const QString& url, Events events) = 0;
    // Drops the page: no event arrives after this call.
    virtual void close() = 0;
    // The addresses of the IMG elements of the top-level document, in
    // document order, at most max of them; done runs once, later (nullopt
    // when the page could not answer), unless the page is closed first.
    virtual void imageSources(int max, std::function<void(std::optional<QStringList>)> done) = 0;
};
