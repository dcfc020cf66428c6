#pragma once

// The links and images of the current page and of its frames collected into
// the lists: by kind ("Add Links To ...", "Add Images On Page"), all of them
// or those of the selection ("Add Links On Page"), and the selection's links
// for the favorites and group commands. Whole-page collections gather into
// a scratch list of their own, which the command that filled it empties.

#include "contracts/listkind.h"
#include "contracts/timerstage.h"
#include "platform/win/listrows.h"
#include "platform/win/pagequeries.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class AskedPage;
class ListOperations;
class ListStates;
class ListStores;
class ServiceSet;

class PageLinks {
public:
    PageLinks(ITimerRequests& timerRequests, ServiceSet& services, ListStores& stores, ListStates& states,
              ListOperations& ops);

    // kind: a list, or None for the scratch list; mode 1 A, AREA and IMG,
    // 2 A and AREA, 3 IMG; filter for the download list: 1 any file link,
    // 2 archives only. The page is the current tab's when the command is
    // given.
    void AddPageLinksToList(ListKind kind, int16_t mode, int16_t filter);
    // False when the page went while it was asked: nothing is collected.
    bool CollectPageLinks(const AskedPage& page, ListKind kind, int16_t mode, int16_t filter);
    void CollectDocumentLinks(const platform::browser::DocumentLinks& document, int16_t mode, ListKind kind,
                              int16_t filter);
    void FilterLinkForList(const QList<platform::browser::PageLink>& elements, ListKind kind, int16_t filter);
    void AddLinkItem(ListKind kind, QString address, QString text);
    void AddClipboardLinksToList(ListKind kind);
    // Leaves the page links the selection holds in the scratch list and
    // answers how many; the caller empties the list. nullopt when the page
    // went while it was asked: nothing is left.
    std::optional<int> ExtractSelectionLinks(const AskedPage& page);

    // The scratch list (ListKind::None).
    std::vector<platform::forms::ListRow>& scratch() { return scratch_; }

    // The page's selection as markup ("" none, or no answer), read through
    // the page bridge; nullopt when the page went while it was asked.
    std::optional<QString> SelectionHtml(const AskedPage& page) const;

private:
    // The collections run events while their wait window comes up and wait
    // for the page's answer with the user's input allowed: a command asked
    // meanwhile (a second click) is kept and runs once the running one has
    // ended, in the order asked, never inside it.
    void runInTurn(std::function<void()> command);
    void addPageLinks(const AskedPage& page, ListKind kind, int16_t mode, int16_t filter);
    void addLinksOnPage(const AskedPage& page, ListKind kind);
    // The links of the selection's markup html, as ExtractSelectionLinks.
    std::optional<int> linksOfSelection(const AskedPage& page, QString html);
    // Rows made by AddLinkItem wait here until the collection ends and go
    // into their list in one step.
    void flushRows(ListKind kind);
    bool isDuplicate(ListKind kind, const QString& fullAddress);

    ITimerRequests& timerRequests_;
    ServiceSet& services_;
    ListStores& stores_;
    ListStates& states_;
    ListOperations& ops_;
    std::vector<platform::forms::ListRow> scratch_;
    std::vector<platform::forms::ListRow> pending_;
    // The addresses the target list holds, for the duplicate test.
    std::optional<QSet<QString>> known_;
    bool running_ = false;
    std::deque<std::function<void()>> waiting_;
};

// True when the address begins with a scheme ("http:", "file:", "ftp:",
// "mailto:" ...).
bool HasUrlScheme(const QString& address);
