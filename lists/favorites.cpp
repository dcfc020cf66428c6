#include "lists/favorites.h"

#include "contracts/services.h"
#include "core/fileclasses.h"
#include "core/globals.h"
#include "core/language.h"
#include "core/messagebox.h"
#include "core/shelldialogs.h"
#include "core/shellnames.h"
#include "core/toldfailures.h"
#include "core/unhiddenname.h"
#include "lists/pagelinks.h"
#include "lists/pagequery.h"
#include "mainwindow/windowlayout.h"
#include "platform/base/paths.h"
#include "platform/base/textfile.h"
#include "platform/base/vbrt.h"
#include "platform/win/ibrowser.h"
#include "platform/win/pagequeries.h"

#include <QDir>
#include <QUrl>

#include <algorithm>

namespace {

QString withoutControlCharacters(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            out += c;
    return out;
}

QString lang(const char* section, const char* key, const char* english)
{
    return GetLangString(QLatin1String(section), QLatin1String(key), QLatin1String(english));
}

// The file name of a shortcut whose name a page chose (a link's text, the
// page's title): the characters a file name cannot carry left out, never a
// hidden file, never empty; the address's host, else "shortcut", stands in
// for a name with nothing left.
QString shortcutFileName(const QString& text, const QString& address)
{
    QString name = MakeSafeFileName(text);
    name.remove(QChar(0x7F));
    QString host = MakeSafeFileName(QUrl(address).host());
    host.remove(QChar(0x7F));
    host = UnhiddenFileName(vb::trim(host), QStringLiteral("shortcut"));
    return UnhiddenFileName(vb::trim(name), host) + QStringLiteral(".url");
}

void showStatus(ITabsService& tabs, const QString& text, int16_t tab = -1)
{
    tabs.SetStatusMessage(text, -1, tab);
}

// The Stop command, or the window closing, ends a group.
bool groupStopped(const ITabsService& tabs)
{
    return CloseRequested != 0 || tabs.GroupStopRequested();
}

} // namespace

QByteArray ShortcutFileBytes(const QString& address, bool withIcon, const QString& iconAddress)
{
    QString text = QStringLiteral("[InternetShortcut]\r\nURL=") + withoutControlCharacters(address)
                   + QStringLiteral("\r\n");
    if (withIcon)
        text += QStringLiteral("IconFile=") + withoutControlCharacters(iconAddress)
                + QStringLiteral("\r\nIconIndex=1\r\n");
    return text.toUtf8();
}

QString PageIconUrlIn(const QString& html, const QString& base)
{
    const qsizetype at = html.indexOf(QLatin1String("SHORTCUT ICON"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return base + QStringLiteral("favicon.ico");
    const qsizetype tagAt = html.lastIndexOf(QLatin1Char('<'), at);
    const qsizetype hrefAt = tagAt < 0 ? -1 : html.indexOf(QLatin1String("HREF"), tagAt, Qt::CaseInsensitive);
    const qsizetype open = hrefAt < 0 ? -1 : html.indexOf(QLatin1Char('"'), hrefAt);
    const qsizetype close = open < 0 ? -1 : html.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0)
        return {};
    QString value = html.mid(open + 1, close - open - 1);
    if (value.startsWith(QLatin1Char('/')))
        value = base + value.mid(1);
    return value;
}

Favorites::Favorites(const FavoritesWindow& window, QWidget* dialogParent, ServiceSet& services, PageLinks& links)
    : w_(window), dialogParent_(dialogParent), services_(services), links_(links)
{
}

Favorites::~Favorites()
{
    *alive_ = false;
    // A group whose pages were still loading ends with this object.
    if (groupRunning_)
        GroupOpening = 0;
}

bool Favorites::WriteUrlShortcut(const QString& address, const QString& path, bool withIcon)
{
    return writeShortcut(AskedPage::OfCurrentTab(services_.Tabs()), address, path, withIcon).value_or(false);
}

std::optional<bool> Favorites::writeShortcut(const AskedPage& page, const QString& address, const QString& path,
                                             bool withIcon)
{
    QString icon;
    if (withIcon) {
        const std::optional<QString> found = FindPageIconUrl(page, address);
        if (!found)
            return std::nullopt;
        icon = *found;
    }
    return platform::textfile::writeAtomically(platform::paths::toLocal(path), ShortcutFileBytes(address, withIcon, icon));
}

std::optional<QString> Favorites::FindPageIconUrl(const AskedPage& page, const QString& base)
{
    const std::optional<QString> html = page.ask(platform::browser::documentMarkupScript());
    if (!html)
        return std::nullopt;
    return PageIconUrlIn(*html, base);
}

void Favorites::AddToFavorites(int16_t mode)
{
    ITabsService& tabs = services_.Tabs();
    const platform::browser::IBrowser* b = tabs.CurrentBrowser();
    const QString address = b ? b->locationURL() : QString();
    // The characters a file name cannot carry come back as DEL, which the
    // dialog refuses: the name offered leaves them out.
    QString suggested = MakeSafeFileName(tabs.TabTitle(tabs.CurrentTab()));
    suggested.remove(QChar(0x7F));
    const InputDialogAnswer answer = services_.Dialogs().ShowInputDialog(
        {.mode = InputDialogMode::AddFavorite,
         .favoriteFolder = mode == 1 ? FavoriteFolder::InFavorites : FavoriteFolder::Picked,
         .name = vb::trim(suggested)});
    if (!answer.accepted)
        return;
    // The dialog answers one file name; a favorite that could not be
    // written is told.
    const QString path = platform::paths::toLocal(answer.folder) + QLatin1Char('/') + answer.name + QStringLiteral(".url");
    if (answer.name.contains(QLatin1Char('/')) || !WriteUrlShortcut(address, path, false))
        ShowMessage(lang("MESSAGE", "9146", "The favorite could not be saved:") + QLatin1Char('\n') + path, 1, 0);
}

void Favorites::AddSelectionLinksToFolder(int16_t mode)
{
    const AskedPage page = AskedPage::OfCurrentTab(services_.Tabs());
    QString folder;
    if (mode == 1) {
        folder = BrowseForFolderShell(dialogParent_,
                                      lang("DIAGLOG", "7104", "Add all Links in the selected area to Favorites Folder ..."),
                                      GetSpecialFolder(1));
    } else {
        folder = BrowseForFolder(dialogParent_, lang("DIAGLOG", "7105", "Add all Links in the selected area to Folder ..."),
                                 w_.LastFolders[7]);
        if (!folder.isEmpty())
            w_.LastFolders[7] = folder;
    }
    if (folder.isEmpty())
        return;
    const std::optional<int> n = links_.ExtractSelectionLinks(page);
    if (!n)
        return;
    const auto& rows = links_.scratch();
    QStringList notWritten;
    for (int i = 0; i < *n && i < static_cast<int>(rows.size()); ++i) {
        const QString& address = rows[static_cast<size_t>(i)].columns[1];
        const QString path = folder + QLatin1Char('/') + shortcutFileName(rows[static_cast<size_t>(i)].columns[4], address);
        if (!WriteUrlShortcut(address, path, false))
            notWritten << path;
    }
    links_.scratch().clear();
    TellFilesNotWritten(notWritten);
}

void Favorites::CreateDesktopShortcut()
{
    const AskedPage page = AskedPage::OfCurrentTab(services_.Tabs());
    const QString& address = page.address();
    if (page.gone() || IsBlankPageUrl(address))
        return;
    const QString desktop = GetSpecialFolder(5);
    const QString path = desktop + QLatin1Char('/') + shortcutFileName(page.title(), address);
    if (desktop.isEmpty())
        return TellFileNotWritten(path);
    // Nothing is written or told when the page went while it was asked.
    const std::optional<bool> written = writeShortcut(page, address, path, true);
    if (written && !*written)
        TellFileNotWritten(path);
}

void Favorites::SelectGroupFolder()
{
    QString folder = BrowseForFolder(dialogParent_, lang("DIAGLOG", "7101", "Select Group ..."), w_.LastFolders[7]);
    if (folder.isEmpty())
        return;
    w_.LastFolders[7] = folder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    w_.PendingUrl = folder;
}

std::optional<QStringList> Favorites::selectionLinkAddresses(const AskedPage& page)
{
    const std::optional<int> n = links_.ExtractSelectionLinks(page);
    if (!n)
        return std::nullopt;
    QStringList addresses;
    for (int i = 0; i < *n && i < static_cast<int>(links_.scratch().size()); ++i)
        addresses << links_.scratch()[static_cast<size_t>(i)].columns[1];
    links_.scratch().clear();
    return addresses;
}

void Favorites::OpenGroupFolder(int16_t mode, const QString& folder)
{
    const AskedPage page = AskedPage::OfCurrentTab(services_.Tabs());
    if (!groupRunning_) {
        openGroup(mode, folder, [this, page] { return selectionLinkAddresses(page); });
        return;
    }
    std::optional<QStringList> links;
    if (mode == 1 && !(links = selectionLinkAddresses(page)))
        return;
    // The group that opens may have ended while the page was asked.
    if (!groupRunning_) {
        openGroup(mode, folder, [links] { return links; });
        return;
    }
    waitingGroups_.push_back({mode, folder, links.value_or(QStringList())});
}

void Favorites::openGroup(int16_t mode, const QString& folder, const SelectionLinks& selectionLinks)
{
    ITabsService& tabs = services_.Tabs();
    GroupRun run;
    run.mode = mode;
    // The time-out in 32 bits; none set (or a nonsense one) counts as 5 s.
    run.waitLimit = static_cast<int32_t>(w_.UnreachableTimeout) * 1000;
    if (run.waitLimit <= 0)
        run.waitLimit = 5000;
    if (ShowsListView(tabs.ViewKindOf(tabs.TabBrowserMap(tabs.CurrentTab()))))
        tabs.EnsureUsableTab();
    showStatus(tabs, lang("MESSAGE", "9030", "Establish the Connection ..."));
    tabs.SetBusyIndicator(2);
    GroupOpening = -1;
    groupRunning_ = true;
    tabs.ClearGroupStop();

    QStringList addresses;
    if (mode == 1) {
        const std::optional<QStringList> links = selectionLinks();
        // The page went while it was asked; with the window closing, the
        // groups waiting end as well.
        if (!links)
            return endGroup(mode, CloseRequested == 0);
        addresses = *links;
    } else {
        QString dir = platform::paths::toLocal(folder);
        while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))))
            dir.chop(1);
        const QStringList files =
            QDir(dir).entryList({QStringLiteral("*.url")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& f : files)
            addresses << ReadIniValue(QStringLiteral("InternetShortcut"), QStringLiteral("URL"), QString(),
                                      dir + QLatin1Char('/') + f);
    }
    if (addresses.isEmpty())
        return endGroup(mode, true);

    // The tabs as they are once the page has answered.
    int firstNew = tabs.TabCount();
    const int lastShown = tabs.LastFittingTab();
    w_.Layout.SetSingleView();
    int t = tabs.TabCount() - 1;
    tabs.SetUserClickState(0);
    if (mode != 1) {
        // A last tab that shows nothing takes the first page.
        const platform::browser::IBrowser* last = tabs.Browser(tabs.TabBrowserMap(static_cast<int16_t>(t)));
        if (last && last->readyState() == platform::browser::ReadyComplete
            && (last->locationURL().trimmed().isEmpty() || IsBlankPageUrl(last->locationURL()))) {
            firstNew = tabs.TabCount() - 1;
            --t;
        }
    }
    const QString connecting = lang("MESSAGE", "9031", "Connecting to ...");
    for (const QString& address : addresses) {
        ++t;
        tabs.NewTab(static_cast<int16_t>(t));
        if (platform::browser::IBrowser* b = tabs.Browser(tabs.TabBrowserMap(static_cast<int16_t>(t))))
            b->navigate2(address);
        showStatus(tabs, connecting + QLatin1Char(' ') + address);
        if (groupStopped(tabs))
            return endGroup(mode, false);
    }
    tabs.RefreshTabsShown();
    run.firstNew = firstNew;
    run.lastShown = std::min(lastShown, tabs.TabCount() - 1);
    run.next = firstNew;
    loadGroupTab(run);
}

void Favorites::loadGroupTab(GroupRun run)
{
    ITabsService& tabs = services_.Tabs();
    if (groupStopped(tabs))
        return endGroup(run.mode, false);
    // The tabs whose buttons show load first; the others only when the
    // option says so, each stopped when its time is up.
    if (!run.pastShown && run.next > run.lastShown) {
        run.pastShown = true;
        run.loadRest = w_.GroupLoadOnStartup != 0;
        run.next = std::max(run.firstNew, run.lastShown + 1);
    }
    if (run.pastShown && (!run.loadRest || run.next > tabs.TabCount() - 1)) {
        showStatus(tabs, lang("MESSAGE", "9028", "Done"));
        services_.Downloads().ResetFetchProgress();
        return endGroup(run.mode, true);
    }
    const int tab = run.next++;
    const int16_t browser = tabs.TabBrowserMap(static_cast<int16_t>(tab));
    tabs.SetProgressBrowser(browser);
    showStatus(tabs, lang("MESSAGE", "9032", "Loading ...") + QLatin1Char(' ') + tabs.TabTitle(static_cast<int16_t>(tab)),
               static_cast<int16_t>(tab));
    const auto loaded = [this, alive = alive_, run, tab, browser](bool timedOut) {
        if (!*alive)
            return;
        ITabsService& shown = services_.Tabs();
        // A page that took too long stops, unless it is the one shown (the
        // tabs past the strip stop in any case).
        if (timedOut && (run.pastShown || tab != shown.CurrentTab()))
            if (platform::browser::IBrowser* b = shown.Browser(browser))
                b->stop();
        loadGroupTab(run);
    };
    tabs.WhenTabReady(static_cast<int16_t>(tab), run.waitLimit, loaded);
}

void Favorites::endGroup(int16_t mode, bool next)
{
    if (mode == 1)
        links_.scratch().clear();
    GroupOpening = 0;
    groupRunning_ = false;
    services_.Tabs().SetBusyIndicator(1);
    // A stopped group stops those waiting after it as well.
    if (!next) {
        waitingGroups_.clear();
        return;
    }
    if (waitingGroups_.empty())
        return;
    const WaitingGroup waiting = std::move(waitingGroups_.front());
    waitingGroups_.pop_front();
    openGroup(waiting.mode, waiting.folder,
              [links = waiting.selectionLinks]() -> std::optional<QStringList> { return links; });
}
