#pragma once

// Pages kept as Internet shortcut files (".url"): the current page added
// to Favorites or to a folder, the selection's links written one file
// each, a shortcut on the desktop, and a group opened: every shortcut of a
// folder, or every link of the selection, in a tab of its own, loaded in
// turn.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

class AskedPage;
class PageLinks;
class ServiceSet;
class WindowLayout;

// A shortcut file: "[InternetShortcut]", "URL=" and the address, and with
// an icon "IconFile=" and its address and "IconIndex=1"; control
// characters taken out of both addresses, each line ended by CR LF, UTF-8.
QByteArray ShortcutFileBytes(const QString& address, bool withIcon = false, const QString& iconAddress = QString());
// The icon address of a page whose markup is html: the HREF of the tag
// that names the "shortcut icon" (one beginning with "/" put after base),
// or base and "favicon.ico" when there is none; "" when the tag cannot be
// read.
QString PageIconUrlIn(const QString& html, const QString& base);

// The pieces of the main window a group opening reads and changes, by the
// window's names: the folders last chosen, the body's layout (a group
// opens in a single view), the address the next start page takes, the
// seconds a page of a group may take, and the option that loads the tabs
// past those whose buttons show.
struct FavoritesWindow {
    std::array<QString, 9>& LastFolders;
    WindowLayout& Layout;
    QString& PendingUrl;
    const int16_t& UnreachableTimeout;
    const uint8_t& GroupLoadOnStartup;
};

class Favorites {
public:
    // dialogParent: the window the folder pickers belong to.
    Favorites(const FavoritesWindow& window, QWidget* dialogParent, ServiceSet& services, PageLinks& links);
    ~Favorites();
    Favorites(const Favorites&) = delete;
    Favorites& operator=(const Favorites&) = delete;

    // False when the file could not be written, or with the icon when the
    // current tab's page, asked for it, went meanwhile.
    bool WriteUrlShortcut(const QString& address, const QString& path, bool withIcon);
    // The icon address of the page ("" when its markup cannot be read);
    // nullopt when the page went while it was asked.
    std::optional<QString> FindPageIconUrl(const AskedPage& page, const QString& base);
    // mode 1 into the Favorites folder, 2 into a folder the user picks.
    void AddToFavorites(int16_t mode);
    // mode 1 the Favorites folder, 2 any folder. The links are those of the
    // page shown when the command is given; when it goes while it is
    // asked, no shortcut is written.
    void AddSelectionLinksToFolder(int16_t mode);
    // The page shown, with its icon; nothing when it goes while it is asked
    // for the icon.
    void CreateDesktopShortcut();
    void SelectGroupFolder();
    // mode 1 the selection's links, any other the shortcuts of folder. The
    // tabs open at once; their pages then load in turn, each step going on
    // from the tab's load or its time-out as the tabs report it: nothing
    // waits inside this call. A group asked for while another opens
    // follows it, with the selection's links as they were when it was
    // asked for. Those are the links of the page shown then; when that
    // page goes while it is asked, nothing opens.
    void OpenGroupFolder(int16_t mode, const QString& folder);

private:
    // Where a group's loading stands between two steps.
    struct GroupRun {
        int16_t mode = 0;
        int32_t waitLimit = 0; // ms a page may take
        int firstNew = 0;      // the first tab of the group
        int lastShown = 0;     // the last tab whose button fits the strip
        int next = 0;          // the tab that loads next
        bool pastShown = false; // loading the tabs after lastShown
        bool loadRest = false;  // those load too (the option)
    };
    // The links of a selection group (mode 1): asked of its page, or as a
    // waiting group kept them; nullopt when the page went while it was
    // asked.
    using SelectionLinks = std::function<std::optional<QStringList>()>;
    void openGroup(int16_t mode, const QString& folder, const SelectionLinks& selectionLinks);
    // The addresses of the links in the page's selection; nullopt when the
    // page went while it was asked.
    std::optional<QStringList> selectionLinkAddresses(const AskedPage& page);
    // The shortcut to address at path, with the page's icon when withIcon:
    // whether it was written; nullopt when the page, asked for its icon,
    // went meanwhile (nothing is written).
    std::optional<bool> writeShortcut(const AskedPage& page, const QString& address, const QString& path,
                                      bool withIcon);
    // The next page of the group loads; the group ends after the last.
    void loadGroupTab(GroupRun run);
    // next: the group ended as it should (not stopped); a waiting group starts.
    void endGroup(int16_t mode, bool next);

    FavoritesWindow w_;
    QWidget* dialogParent_;
    ServiceSet& services_;
    PageLinks& links_;
    bool groupRunning_ = false;
    // A group asked for while another opens, in order. The links of a
    // selection (mode 1) are read when it is asked for: by its turn the
    // user may have moved on.
    struct WaitingGroup {
        int16_t mode = 0;
        QString folder;
        QStringList selectionLinks;
    };
    std::deque<WaitingGroup> waitingGroups_;
    // False once this object is gone: a page that loads later finds no group.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
