#pragma once

// The snippet view page: one or more snippet files shown in a tab as a
// page written to this run's temporary files, each with a header table
// (name, comment, source, date, as OPT_COLLECTIONFORMAT chooses) whose
// buttons close the view, save the snippet elsewhere or edit its name and
// comment through the command channel. A snippet's markup is foreign:
// the page lets only its own script run (a fresh nonce per page), takes
// out the snippets' <meta> and <base> tags, and a command is taken only
// for a snippet file that page was written with.

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class QWidget;

class ListStates;
class ListStores;
class ServiceSet;
class WebSnippets;

// The snippet's markup without its <meta> and <base> tags.
QString StripSnippetHeadTags(const QString& html);

// The pieces of the main window the view reads and keeps its places in:
// this run's temporary-page prefix (empty before the window loads), the
// format of the pages' header table and the folders last chosen, by the
// window's names.
struct SnippetViewWindow {
    const QString& TempPagePrefix;
    const QString& CollectionFormat;
    std::array<QString, 9>& LastFolders;
};

class SnippetView {
public:
    // dialogParent: the window the save dialog belongs to.
    SnippetView(const SnippetViewWindow& window, QWidget* dialogParent, ServiceSet& services, ListStores& stores,
                ListStates& states, WebSnippets& snippets);
    ~SnippetView();
    SnippetView(const SnippetView&) = delete;
    SnippetView& operator=(const SnippetView&) = delete;

    // mode 0 the file at path; 1 every row of list 4; 2 its selected rows;
    // 3 its selected rows merged into a new snippet file.
    void ShowSnippetViewPage(int16_t mode, const QString& path);
    // "EVENT:Z5_VIEWSP_CLOSE-", "..._SAVE-" or "..._EDIT-", the page's token,
    // "-" and the snippet file's path, percent-encoded, from the page
    // browserIndex shows.
    void HandleSnippetPageEvent(int16_t browserIndex, const QString& url);

    // The page and merged files of a tab number.
    QString PageFilePath(int tab) const;
    QString MergedFilePath(int tab) const;

private:
    QString tempStem() const;

    SnippetViewWindow w_;
    QWidget* dialogParent_;
    ServiceSet& services_;
    ListStores& stores_;
    ListStates& states_;
    WebSnippets& snippets_;
    // Page file -> its token and the snippet files its buttons name.
    struct WrittenPage {
        QString token;
        QStringList paths;
    };
    QHash<QString, WrittenPage> pages_;
};
