#include "menus/menucommands.h"

#include "core/cleanup.h"
#include "core/downloadlists.h"
#include "core/globals.h"
#include "core/language.h"
#include "core/shellnames.h"
#include "mainwindow/explorerstate.h"
#include "core/quicklist.h"
#include "platform/base/paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

using Host = IMenuCommandHost;
using Item = ChosenItem;

QString lang(const char* section, const char* key, const char* english)
{
    return GetLangString(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(english));
}

// Where the maker's pages live.
const QString kSkinsPage = QStringLiteral("https://www.keldo.com/z5/skins.htm");
const QString kSupportPage = QStringLiteral("https://www.keldo.com/support/");
const QString kUpdatePage = QStringLiteral("https://www.keldo.com/z5/update.htm?v=1.0");
const QString kProductPage = QStringLiteral("https://www.keldo.com/z5/");
const QString kCompanyPage = QStringLiteral("https://www.keldo.com/");

CommandRow row(const char* menu, const char* key, std::function<void(Host&, const Item&)> run)
{
    return {QString::fromLatin1(menu), QString::fromLatin1(key), std::move(run)};
}
CommandRow deferredRow(const char* menu, const char* key, const QString& op)
{
    return row(menu, key, [op](Host& h, const Item&) { h.deferred(op); });
}

// A shortcut of the Favorites tree: its key is its file's local path.
void openFavorite(Host& h, const Item& it)
{
    const QString& file = it.key;
    if (!QFileInfo(file).isAbsolute() || !QFileInfo(file).isFile())
        return;
    const QString address = ReadIniValue(QStringLiteral("InternetShortcut"), QStringLiteral("URL"), {}, file);
    // A shortcut without an address opens nothing.
    if (!address.isEmpty())
        h.navigateText(address, true);
}

std::vector<CommandRow> makeRows()
{
    std::vector<CommandRow> r;
    const auto add = [&r](CommandRow c) { r.push_back(std::move(c)); };

    // ---- FAVORITES ----
    add(deferredRow("FAVORITES", "ADDFAVORITES", QStringLiteral("AddToFavorites(1)")));
    add(deferredRow("FAVORITES", "ADDALLSELECTED1", QStringLiteral("AddSelectionLinksToFolder(1)")));
    add(row("FAVORITES", "ORGFAVORITES", [](Host& h, const Item&) { h.organizeFavorites(); }));
    add(row("FAVORITES", "FAV_SORTASC", [](Host& h, const Item&) {
        h.state().FavoritesSortOrder = 0;
        h.saveSetting(QStringLiteral("OPT_FAVORITESSORTORDER"), QStringLiteral("0"));
    }));
    add(row("FAVORITES", "FAV_SORTDES", [](Host& h, const Item&) {
        h.state().FavoritesSortOrder = 1;
        h.saveSetting(QStringLiteral("OPT_FAVORITESSORTORDER"), QStringLiteral("1"));
    }));
    add(row("FAVORITES", "FAV_FOLDER1ST", [](Host& h, const Item&) {
        auto& f = h.state().FavoritesFolderFirst;
        f = f != 0 ? 0 : -1;
        h.saveSetting(QStringLiteral("OPT_FAVORITESFOLDER1ST"), f != 0 ? QStringLiteral("True") : QStringLiteral("False"));
    }));
    add(deferredRow("FAVORITES", "ADDGROUP", QStringLiteral("AddToFavorites(2)")));
    add(deferredRow("FAVORITES", "ADDALLSELECTED2", QStringLiteral("AddSelectionLinksToFolder(2)")));
    add(row("FAVORITES", "OPEN ALL", [](Host& h, const Item& it) {
        h.state().PendingUrl = OpenAllFolder(GetSpecialFolder(1), it.hierarchyPath);
    }));
    add(row("FAVORITES", "*", openFavorite));

    // ---- HISTORY ----
    add(row("HISTORY", "CLEARHISTORY", [](Host& h, const Item&) { h.clearHistory(); }));
    add(row("HISTORY", "*", [](Host& h, const Item& it) {
        if (!it.caption.isEmpty())
            h.navigateText(it.caption, true);
    }));

    // ---- FILE ----
    add(row("FILE", "FILE_NEW", [](Host& h, const Item&) { h.openNewTab(); }));
    add(deferredRow("FILE", "FILE_OPEN", QStringLiteral("OpenFileDialogCommand")));
    add(deferredRow("FILE", "FILE_OPENGROUP", QStringLiteral("SelectGroupFolder")));
    add(deferredRow("FILE", "FILE_OPENSELECTED", QStringLiteral("OpenGroupFolder(1)")));
    for (int n = 1; n <= 5; ++n)
        r.push_back({QStringLiteral("FILE"), QStringLiteral("FILE_EDIT%1").arg(n),
                     [n](Host& h, const Item&) { h.openInOfficeProgram(n); }});
    add(row("FILE", "FILE_SAVEAS", [](Host& h, const Item&) { h.pageCommand(PageCommand::SaveAs); }));
    add(row("FILE", "FILE_PAGESETUP", [](Host& h, const Item&) { h.pageCommand(PageCommand::PageSetup); }));
    add(row("FILE", "FILE_PRINT", [](Host& h, const Item&) { h.pageCommand(PageCommand::Print); }));
    add(row("FILE", "FILE_PRINTPREVIEW", [](Host& h, const Item&) { h.pageCommand(PageCommand::PrintPreview); }));
    add(row("FILE", "FILE_SEND1", [](Host& h, const Item&) { h.mailPageLink(); }));
    add(deferredRow("FILE", "FILE_SEND2", QStringLiteral("CreateDesktopShortcut")));
    add(row("FILE", "FILE_PROPERTIES", [](Host& h, const Item&) { h.pageCommand(PageCommand::Properties); }));
    add(row("FILE", "FILE_WORKOFFLINE", [](Host& h, const Item&) { h.toggleWorkOffline(); }));
    add(row("FILE", "FILE_CLOSEOPTION0", [](Host& h, const Item&) { h.closeTab(h.currentTab()); }));
    for (int n = 1; n <= 3; ++n)
        r.push_back({QStringLiteral("FILE"), QStringLiteral("FILE_CLOSEOPTION%1").arg(n),
                     [n](Host& h, const Item&) { h.closeTabs(n); }});
    add(row("FILE", "FILE_CLOSE", [](Host&, const Item&) { CloseRequested = -1; }));

    // ---- EDIT ----
    add(row("EDIT", "EDIT_CUT", [](Host& h, const Item&) { h.pageCommand(PageCommand::Cut); }));
    add(row("EDIT", "EDIT_COPY", [](Host& h, const Item&) { h.pageCommand(PageCommand::Copy); }));
    add(row("EDIT", "EDIT_PASTE", [](Host& h, const Item&) { h.pageCommand(PageCommand::Paste); }));
    add(row("EDIT", "EDIT_SELECTALL", [](Host& h, const Item&) { h.pageCommand(PageCommand::SelectAll); }));
    add(row("EDIT", "EDIT_FIND", [](Host& h, const Item&) { h.pageCommand(PageCommand::Find); }));
    add(row("EDIT", "EDIT_REFERENCES", [](Host& h, const Item&) { h.openPreferences(); }));

    // ---- VIEW ----
    for (const char* bar : {"VIEW_TBAR1", "VIEW_TBAR2", "VIEW_MBAR1", "VIEW_MBAR2", "VIEW_PLAYLIST", "VIEW_HIDEALL",
                            "VIEW_TABCONTROL", "VIEW_COLORBAR"})
        add(row("VIEW", bar, [key = QString::fromLatin1(bar)](Host& h, const Item&) { h.toggleBar(key); }));
    add(row("VIEW", "VIEW_GOHOME", [](Host& h, const Item&) { h.openStartPage(); }));
    add(row("VIEW", "VIEW_GOSEARCH", [](Host& h, const Item&) { h.openSearchPage(); }));
    add(row("VIEW", "VIEW_CLEAR", [](Host& h, const Item&) { h.clearTabs(false, -1); }));
    add(row("VIEW", "VIEW_CLEARALL", [](Host& h, const Item&) { h.clearTabs(true, -1); }));
    add(row("VIEW", "VIEW_STOP", [](Host& h, const Item&) { h.stopBrowsing(); }));
    add(row("VIEW", "VIEW_REFRESH", [](Host& h, const Item&) { h.refreshPage(); }));
    add(row("VIEW", "VIEW_SKIN", [](Host& h, const Item& it) { h.reapplySkin(it.caption); }));
    add(row("VIEW", "VIEW_DOWNLOADSKIN", [](Host& h, const Item&) { h.navigateText(kSkinsPage, true); }));
    add(row("VIEW", "VIEW_DELETESKIN",
            [](Host& h, const Item&) { h.startProgram(QStringLiteral("\\Tool\\Z5SkinRemoval.exe")); }));
    add(row("VIEW", "VIEW_LANGUAGE", [](Host& h, const Item& it) {
        h.saveSetting(QStringLiteral("Z5_LANGUAGE"), it.caption);
        h.showMessage(lang("MESSAGE", "9020", "Restart Z5 is required for the changes to take affect"));
    }));
    for (int n = 0; n <= 4; ++n)
        r.push_back({QStringLiteral("VIEW"), QStringLiteral("VIEW_TEXTSIZE%1").arg(n),
                     [n](Host& h, const Item&) { h.setTextSize(4 - n); }});
    add(row("VIEW", "VIEW_SOURC", [](Host& h, const Item&) { h.viewPageSource(); }));

    // ---- TOOL ----
    for (int n = 1; n <= 5; ++n)
        r.push_back({QStringLiteral("TOOL"), QStringLiteral("TOOL_DOWNLOAD%1").arg(n),
                     [n](Host& h, const Item&) { h.flipDisplayOption(n); }});
    add(row("TOOL", "TOOL_TRANSLATE", [](Host& h, const Item& it) { h.translatePage(it.caption); }));
    add(row("TOOL", "TOOL_MODIFYLIST", [](Host& h, const Item&) { h.editListFile(0); }));
    add(deferredRow("TOOL", "TOOL_INTERNETSYSOPTIONS", QStringLiteral("InternetOptions")));
    for (int n : {0, 2, 3, 4})
        r.push_back({QStringLiteral("TOOL"), QStringLiteral("TOOL_POPUP%1").arg(n), [n](Host& h, const Item&) {
                         h.state().PopupControlMode = static_cast<uint8_t>(n);
                         h.saveSetting(QStringLiteral("OPT_POPUPCONTROL"), QString::number(n));
                     }});
    add(row("TOOL", "TOOL_DEFAULTBROWSER", [](Host& h, const Item&) { h.makeDefaultBrowser(); }));
    add(row("TOOL", "TOOL_SYNCHRONIZE", [](Host& h, const Item&) { h.synchronizeOfflinePages(); }));

    // ---- WINDOW1, WINDOW2 ----
    add(row("WINDOW1", "NEW", [](Host& h, const Item&) { h.startProgram(QStringLiteral("\\Z5.exe")); }));
    for (const char* a : {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A0"})
        add(row("WINDOW1", a, [key = QString::fromLatin1(a)](Host& h, const Item&) { h.setArrangeMode(key); }));
    add(row("WINDOW1", "*", [](Host& h, const Item& it) {
        if (const int t = TabFromKey(it.key); t >= 0)
            h.goToTab(t);
    }));
    add(row("WINDOW2", "*", [](Host& h, const Item& it) {
        if (const int t = TabFromKey(it.key); t >= 0)
            h.selectTabFromMenu(t);
    }));

    // ---- TABCLOSE, TABACTIVATE, TABHANDLE ----
    add(row("TABCLOSE", "CLOSEOPTION0", [](Host& h, const Item&) { h.closeTab(h.currentTab()); }));
    for (int n = 1; n <= 3; ++n)
        r.push_back({QStringLiteral("TABCLOSE"), QStringLiteral("CLOSEOPTION%1").arg(n),
                     [n](Host& h, const Item&) { h.closeTabs(n); }});
    add(row("TABCLOSE", "*", [](Host& h, const Item& it) {
        if (const int t = TabFromKey(it.key); t >= 0)
            h.closeTab(t);
    }));
    add(row("TABACTIVATE", "*", [](Host& h, const Item& it) {
        if (const int t = TabFromKey(it.key); t >= 0)
            h.goToTab(t);
    }));
    const auto handleTab = [](Host& h) {
        const int t = h.tabMenuTab();
        return t > 32767 ? -1 : t;
    };
    add(row("TABHANDLE", "OPTION0", [handleTab](Host& h, const Item&) {
        if (const int t = handleTab(h); t >= 0)
            h.closeTab(t);
    }));
    add(row("TABHANDLE", "OPTION1", [handleTab](Host& h, const Item&) {
        if (const int t = handleTab(h); t >= 0)
            h.clearTabs(false, t);
    }));

    // ---- MHELP ----
    add(row("MHELP", "MHELP_PL0", [](Host& h, const Item&) {
        h.navigateText(platform::paths::programPath(QStringLiteral("\\HELP\\Index.htm")), true);
    }));
    add(row("MHELP", "MHELP_PL1", [](Host& h, const Item&) {
        h.navigateText(platform::paths::programPath(QStringLiteral("\\HELP\\P0501.htm")), true);
    }));
    add(row("MHELP", "MHELP_PL2", [](Host& h, const Item&) { h.navigateText(kSupportPage, true); }));
    add(row("MHELP", "MHELP_PL3", [](Host& h, const Item&) { h.navigateText(kUpdatePage, true); }));
    add(row("MHELP", "MHELP_PL4", [](Host& h, const Item&) { h.navigateText(kProductPage, true); }));
    add(row("MHELP", "MHELP_PL5", [](Host& h, const Item&) { h.navigateText(kCompanyPage, true); }));
    add(row("MHELP", "MHELP_PL6", [](Host& h, const Item&) { h.showAbout(); }));

    // ---- MLISTVIEWEDIT ----
    add(deferredRow("MLISTVIEWEDIT", "MLISTVIEWEDIT1", QStringLiteral("SelectAllListItems")));
    add(deferredRow("MLISTVIEWEDIT", "MLISTVIEWEDIT2", QStringLiteral("RemoveSelectedItems")));
    add(deferredRow("MLISTVIEWEDIT", "MLISTVIEWEDIT3", QStringLiteral("ClearCurrentList(True)")));

    // ---- MOPTION ----
    for (int n = 1; n <= 4; ++n) {
        r.push_back({QStringLiteral("MOPTION"), QStringLiteral("MOPTION_MOD%1").arg(n),
                     [n](Host& h, const Item&) { h.editListFile(n); }});
        r.push_back({QStringLiteral("MOPTION"), QStringLiteral("MOPTION_EXE%1").arg(n),
                     [n](Host& h, const Item& it) { h.quickListLookup(n, it.caption); }});
    }

    // ---- MPLAYLIST: the lists, by their numbers ----
    for (const ListKind kind : kListKinds)
        r.push_back({QStringLiteral("MPLAYLIST"), QStringLiteral("MPLAYLIST_CMODE%1").arg(ListKindNumber(kind)),
                     [kind](Host& h, const Item&) {
                         h.setCurrentListKind(kind);
                         h.toggleBar(QStringLiteral("SHOW_SIDEPANE"));
                         h.deferred(QStringLiteral("ShowCurrentList(%1)").arg(ListKindNumber(kind)));
                     }});

    add(deferredRow("MPLAYLIST", "MPLAYLIST_OPEN", QStringLiteral("OpenPlaylistDialog")));
    add(deferredRow("MPLAYLIST", "MPLAYLIST_SAVE", QStringLiteral("SavePlaylistFile(False)")));
    add(deferredRow("MPLAYLIST", "MPLAYLIST_SAVEAS", QStringLiteral("SavePlaylistFile(True)")));
    add(deferredRow("MPLAYLIST", "MPLAYLIST_PLCLEAR", QStringLiteral("ClearCurrentList(True)")));
    add(row("MPLAYLIST", "MPLAYLIST_PLCLOSE", [](Host& h, const Item&) { h.toggleBar(QStringLiteral("VIEW_PLAYLIST")); }));
    for (int n = 1; n <= 6; ++n)
        r.push_back({QStringLiteral("MPLAYLIST"), QStringLiteral("MPLAYLIST_FORMAT%1").arg(n), [n](Host& h, const Item&) {
                         QString& format = h.state().CollectionFormat;
                         const auto d = GetOptionDigit(format, static_cast<int16_t>(n));
                         SetOptionDigit(format, static_cast<int16_t>(n), d && *d == 0 ? 1 : 0);
                     }});
    for (const ListCommand& c : ListCommands())
        if (c.item > 0)
            r.push_back({QStringLiteral("MPLAYLIST"), ListCommandKey(c),
                         [op = c.operation](Host& h, const Item&) { h.deferred(op); }});

    // ---- MMEDIA ----
    add(row("MMEDIA", "MMEDIA_VIEWSTAT", [](Host& h, const Item& it) {
        const QString name = SafeListName(it.caption);
        if (!name.isEmpty())
            h.navigateText(QDir(DownloadDataFolder()).filePath(name + QStringLiteral(".HTM")), false);
    }));
    add(deferredRow("MMEDIA", "MMEDIA_CLEARSTAT", QStringLiteral("ClearDownloadStatusList")));
    add(row("MMEDIA", "MMEDIA_IINFO", [](Host& h, const Item&) { h.toggleBar(QStringLiteral("MMEDIA_IINFO")); }));
    add(row("MMEDIA", "MMEDIA_RESIZE", [](Host& h, const Item&) { h.toggleAutoImageResize(); }));
    for (int n : {1, 2, 3, 4, 6, 8})
        r.push_back({QStringLiteral("MMEDIA"), QStringLiteral("MMEDIA_VIEWSET%1").arg(n), [n](Host& h, const Item&) {
                         h.setImagesPerView(n);
                         h.showImageViewerTab();
                     }});
    // The player options, by list; the keys end in the list's number.
    const auto mode = [&r](const char* key, ListKind k, PlayMode m) {
        r.push_back({QStringLiteral("MMEDIA"), QString::fromLatin1(key) + QString::number(ListKindNumber(k)),
                     [k, m](Host& h, const Item&) { h.togglePlayMode(k, m); }});
    };
    for (const ListKind k : {ListKind::Audio, ListKind::Video, ListKind::Image})
        mode("MMEDIA_REPEAT", k, PlayMode::Repeat);
    for (const ListKind k : {ListKind::Audio, ListKind::Video}) {
        mode("MMEDIA_SINGLE", k, PlayMode::Single);
        mode("MMEDIA_SHUFFL", k, PlayMode::Shuffle);
    }
    return r;
}

} // namespace

const std::vector<ListCommand>& ListCommands()
{
    static const std::vector<ListCommand> table = [] {
        std::vector<ListCommand> t;
        const auto add = [&t](ListKind kind, int item, const char* langKey, const char* english, QString operation) {
            t.push_back({kind, item, langKey, english, std::move(operation)});
        };
        const auto sep = [&t](ListKind kind) { t.push_back({kind, 0, "", "", {}}); };
        // An operation on a list, by the list's number: "name(number)" or
        // "name(number, more)".
        const auto on = [](const char* name, ListKind kind, const char* more = "") {
            return QStringLiteral("%1(%2%3)").arg(QLatin1String(name)).arg(ListKindNumber(kind)).arg(QLatin1String(more));
        };
        // Audio and video share their block.
        for (const ListKind k : {ListKind::Audio, ListKind::Video}) {
            const bool audio = k == ListKind::Audio;
            add(k, 1, audio ? "0921" : "0922", audio ? "Add Links To Audio Files" : "Add Links To Video Files",
                on("AddPageLinksToList", k, ", 2, 0"));
            add(k, 2, "0911", "Add Links On Page", on("AddClipboardLinksToList", k));
            sep(k);
            add(k, 3, "0912", "Add Files ...", on("AddFilesFromDialog", k));
            add(k, 4, "0913", "Add All Files In Folder ...", on("AddAllFilesInFolder", k));
            sep(k);
            add(k, 5, "0914", "Add Manually ...", on("AddItemManually", k));
            sep(k);
            add(k, 6, "0915", "Delete Selected Files", on("DeleteSelectedToRecycleBin", k));
            sep(k);
            add(k, 7, "0916", "Download Setup ...", on("ShowDownloadSetup", k));
        }
        const ListKind image = ListKind::Image;
        add(image, 1, "0923", "Add Links To Image Files", on("AddPageLinksToList", image, ", 2, 0"));
        add(image, 2, "0924", "Add Images On Page", on("AddPageLinksToList", image, ", 3, 1"));
        add(image, 3, "0911", "Add Links On Page", on("AddClipboardLinksToList", image));
        sep(image);
        add(image, 4, "0912", "Add Files ...", on("AddFilesFromDialog", image));
        add(image, 5, "0913", "Add All Files In Folder ...", on("AddAllFilesInFolder", image));
        sep(image);
        add(image, 6, "0914", "Add Manually ...", on("AddItemManually", image));
        sep(image);
        add(image, 7, "0915", "Delete Selected Files", on("DeleteSelectedToRecycleBin", image));
        sep(image);
        add(image, 8, "0916", "Download Setup ...", on("ShowDownloadSetup", image));
        const ListKind snippet = ListKind::WebSnippet;
        add(snippet, 1, "0925", "Add Web Snippet", QStringLiteral("CaptureSelectionAsSnippet"));
        sep(snippet);
        add(snippet, 2, "0912", "Add Files ...", on("AddFilesFromDialog", snippet));
        add(snippet, 3, "0913", "Add All Files In Folder ...", on("AddAllFilesInFolder", snippet));
        sep(snippet);
        // The snippet view's pages: 1 all, 2 the selected files, 3 merged.
        add(snippet, 4, "0931", "View All", QStringLiteral("ShowSnippetViewPage(1)"));
        add(snippet, 5, "0932", "View Selected Files", QStringLiteral("ShowSnippetViewPage(2)"));
        sep(snippet);
        add(snippet, 6, "0933", "Merge Selected Files", QStringLiteral("ShowSnippetViewPage(3)"));
        sep(snippet);
        add(snippet, 7, "0915", "Delete Selected Files", on("DeleteSelectedToRecycleBin", snippet));
        sep(snippet);
        const ListKind link = ListKind::Link;
        add(link, 1, "0926", "Add Page Address", QStringLiteral("AddPageAddress"));
        add(link, 2, "0911", "Add Links On Page", on("AddClipboardLinksToList", link));
        sep(link);
        add(link, 3, "0912", "Add Files ...", on("AddFilesFromDialog", link));
        add(link, 4, "0913", "Add All Files In Folder ...", on("AddAllFilesInFolder", link));
        sep(link);
        add(link, 5, "0914", "Add Manually ...", on("AddItemManually", link));
        const ListKind download = ListKind::DownloadFile;
        add(download, 1, "0927", "Add Links To Files", on("AddPageLinksToList", download, ", 2, 1"));
        add(download, 2, "0928", "Add Links To EXE, ZIP, RAR Files", on("AddPageLinksToList", download, ", 2, 2"));
        add(download, 3, "0911", "Add Links On Page", on("AddClipboardLinksToList", download));
        sep(download);
        add(download, 4, "0914", "Add Manually ...", on("AddItemManually", download));
        add(download, 5, "0935", "Download All", on("StartListDownload", download, ", True, 1"));
        add(download, 6, "0936", "Download Selected Files", on("StartListDownload", download, ", False, 1"));
        sep(download);
        add(download, 7, "0916", "Download Setup ...", on("ShowDownloadSetup", download));
        return t;
    }();
    return table;
}

QString ListCommandKey(const ListCommand& c)
{
    return QStringLiteral("MPLAYLIST_CMODE%1_%2").arg(ListKindNumber(c.kind)).arg(c.item);
}

const std::vector<CommandRow>& CommandRows()
{
    static const std::vector<CommandRow> rows = makeRows();
    return rows;
}

bool DispatchMenuCommand(IMenuCommandHost& host, const ChosenItem& item)
{
    const CommandRow* other = nullptr;
    for (const CommandRow& r : CommandRows()) {
        if (r.menuName != item.menuName)
            continue;
        if (r.key == item.key) {
            r.run(host, item);
            return true;
        }
        if (r.key == QLatin1String("*"))
            other = &r;
    }
    if (!other)
        return false;
    other->run(host, item);
    return true;
}

int TabFromKey(const QString& key)
{
    if (key.isEmpty() || key.size() > 5)
        return -1;
    for (const QChar c : key)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    const int n = key.toInt();
    return n >= 1 && n <= 32767 ? n - 1 : -1;
}

QString SafeListName(const QString& name)
{
    return IsSafeListName(name) ? name : QString();
}

QString OpenAllFolder(const QString& favorites, const QString& hierarchyPath)
{
    const qsizetype cut = hierarchyPath.lastIndexOf(QLatin1Char('\\'));
    const QString folder = cut < 0 ? QString() : hierarchyPath.left(cut);
    QString result = favorites + QLatin1Char('\\');
    if (!folder.isEmpty())
        result += folder + QLatin1Char('\\');
    return result;
}
