#include "lists/playlistfiles.h"

#include "contracts/services.h"
#include "core/downloadlists.h"
#include "core/globals.h"
#include "core/language.h"
#include "core/messagebox.h"
#include "core/playlistformat.h"
#include "core/waitwindow.h"
#include "lists/listoperations.h"
#include "lists/listpanedisplay.h"
#include "lists/liststates.h"
#include "lists/liststores.h"
#include "platform/base/paths.h"
#include "platform/base/textfile.h"
#include "platform/win/controls.h"
#include "platform/win/filedialogs.h"
#include "platform/win/listview.h"

#include <QDir>

namespace {

QString dialogText(const char* key, const char* english)
{
    return GetLangString(QStringLiteral("DIAGLOG"), QLatin1String(key), QLatin1String(english));
}

QString formatText(const char* key, const char* english)
{
    return GetLangString(QStringLiteral("FILEFORMAT"), QLatin1String(key), QLatin1String(english));
}

QString playlistFilter()
{
    return formatText("8003", "Playlist File") + QStringLiteral(" (*.z5p)|*.z5p");
}

// A filter entry: the text, " (", the patterns joined by ",", ")|", the
// same joined by ";", "|".
QString entry(const char* key, const char* english, const char* extensions)
{
    QStringList patterns;
    for (const QString& e : QString::fromLatin1(extensions).split(QLatin1Char(' ')))
        patterns << QStringLiteral("*.") + e;
    return formatText(key, english) + QStringLiteral(" (") + patterns.join(QLatin1Char(',')) + QStringLiteral(")|")
           + patterns.join(QLatin1Char(';')) + QLatin1Char('|');
}

// Tells why the file at path was not read as a playlist.
void refuse(platform::textfile::ReadRefusal why, const QString& path)
{
    using platform::textfile::ReadRefusal;
    const auto message = [](const char* key, const char* english) {
        return GetLangString(QStringLiteral("MESSAGE"), QLatin1String(key), QLatin1String(english));
    };
    QString text;
    switch (why) {
    case ReadRefusal::NotRegular:
        text = message("9140", "%1 is not a regular file: it is not read as a playlist.").arg(path);
        break;
    case ReadRefusal::TooLarge:
        text = message("9142", "%1 is larger than %2 MB: it is not read as a playlist.")
                   .arg(path, QString::number(kPlaylistReadLimit / (1024 * 1024)));
        break;
    case ReadRefusal::Unreadable:
        text = message("9143", "The playlist %1 could not be read.").arg(path);
        break;
    }
    ShowMessage(text, 1, 3);
}

// The folder of a path, with its trailing "/".
QString folderOf(const QString& path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QString AddFilesFilter(ListKind kind)
{
    switch (kind) {
    case ListKind::Audio:
        return entry("8020", "All Supported Audio Files", "aif aifc aiff asf au cda mid midi mp3 rmi snd wav wm wma wmd")
               + entry("8100", "MIDI File", "mid midi rmi") + entry("8101", "MP3 Audio File", "mp3")
               + entry("8102", "Music CD Playback", "cda")
               + entry("8103", "Windows Audio File", "aif aifc aiff au snd wav wma")
               + entry("8203", "Windows Media File", "asf wm wmd");
    case ListKind::Video:
        return entry("8021", "All Supported Video Files", "asf asx avi dat mpa mpe mpeg mpg mp2 m1v wm wmd wmv")
               + entry("8200", "Movie File", "mpa mpe mpeg mpg mp2 m1v") + entry("8201", "VCD File", "dat")
               + entry("8202", "Windows Video File", "avi wmv") + entry("8203", "Windows Media File", "asf asx wm wmd");
    case ListKind::Image:
        return entry("8022", "All Supported Graphics Files", "bmp jpg jpeg gif pcd png tif tiff wmf wpg")
               + formatText("8001", "All Files") + QStringLiteral(" (*.*) |*.*|")
               + entry("8301", "JPEG File Interchange Format", "jpg jpeg")
               + entry("8302", "Graphics Interchange Format", "gif") + entry("8303", "Kodak Photo CD", "pcd")
               + entry("8304", "Portable Network Graphics", "png") + entry("8305", "Tag Image File Format", "tif tiff")
               + entry("8306", "Windows Bitmap", "bmp") + entry("8307", "Windows Meta File", "wmf")
               + entry("8308", "WordPerfect Bitmap", "wpg");
    case ListKind::WebSnippet: return entry("8006", "Z5 Web Snippet File", "z5s");
    case ListKind::Link: return entry("8007", "Internet Shortcut", "url");
    case ListKind::DownloadFile:
    case ListKind::None: break;
    }
    return {};
}

PlaylistFiles::PlaylistFiles(const PlaylistFilesWindow& window, QWidget* dialogParent,
                             platform::forms::Label& delayLabel, ServiceSet& services, ListStores& stores,
                             ListStates& states, ListOperations& operations, ListPaneDisplay& display)
    : w_(window), dialogParent_(dialogParent), delayLabel_(delayLabel), services_(services), stores_(stores),
      states_(states), ops_(operations), display_(display)
{
}

int16_t PlaylistFiles::SavePlaylistFile(const QString& givenPath, bool quiet, bool askName)
{
    const ListKind k = states_.CurrentListKind();
    if (!IsListKind(k) || states_.ListItemCount(k) == 0)
        return 1;
    QString path = givenPath;
    if (path.isEmpty() || askName) {
        platform::filedialogs::FileRequest request;
        request.title = dialogText("7002", "Save Playlist");
        request.initialFolder = w_.LastFolders[8];
        request.fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        request.filter = playlistFilter();
        request.flags = platform::filedialogs::OverwritePrompt | platform::filedialogs::PathMustExist;
        path = platform::filedialogs::saveFile(dialogParent_, request);
        if (path.isEmpty()) {
            ShowWaitWindow(false, QString());
            return 1;
        }
    }
    // Download lists live in the user's Data folder: saving there leaves
    // the remembered playlist folder alone, and the file, like the lists
    // beside it, is the user's only.
    const QString data = QDir::cleanPath(DownloadDataFolder()) + QLatin1Char('/');
    const bool intoData = path.contains(data, Qt::CaseInsensitive);
    if (!intoData)
        w_.LastFolders[8] = folderOf(path);
    if (!quiet)
        ShowWaitWindow(true, GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9039"),
                                           QStringLiteral("Saving .... Please Wait")));
    const std::size_t i = ListKindIndex(k);
    const platform::forms::ListRows& rows = stores_[k];
    const int32_t count = rows.count();
    const int32_t current = std::clamp(states_.ListCurrentItem(k), 1, std::max(count, 1));
    std::vector<PlaylistRow> lines;
    lines.reserve(static_cast<size_t>(count));
    for (int r = 1; r <= count; ++r)
        lines.push_back(rows.row(r)->columns);
    const QByteArray bytes = FormatPlaylist(ListKindNumber(k), current, w_.ListDelayTime[i], ListDownloadOptions[i], lines);
    const QString local = platform::paths::toLocal(path);
    const bool written = intoData ? platform::textfile::writePrivateAtomically(local, bytes)
                                  : platform::textfile::writeAtomically(local, bytes);
    if (!quiet || !written)
        ShowWaitWindow(false, QString());
    if (!written)
        return 1;
    states_.MarkSavedTo(k, path);
    return 0;
}

void PlaylistFiles::OpenPlaylistDialog()
{
    platform::filedialogs::FileRequest request;
    request.title = dialogText("7001", "Select PLAYLIST File");
    request.initialFolder = w_.LastFolders[8];
    request.filter = playlistFilter();
    const QString name = platform::filedialogs::openFile(dialogParent_, request);
    if (name.isEmpty())
        return;
    LoadPlaylistFile(name);
    w_.LastFolders[8] = folderOf(name);
}

void PlaylistFiles::LoadPlaylistFile(const QString& path)
{
    // A file that is not a regular one, cannot be read, is too large or is
    // no playlist adds nothing, leaves every list as it was and is named in
    // a message.
    const QString local = platform::paths::toLocal(path);
    const platform::textfile::RegularFileRead read = platform::textfile::readRegularFile(local, kPlaylistReadLimit);
    if (!read.bytes) {
        refuse(read.refusal, local);
        return;
    }
    std::optional<PlaylistContent> content = ParsePlaylist(*read.bytes);
    if (!content) {
        ShowMessage(GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9141"),
                                  QStringLiteral("%1 is not a playlist: its first line names no list."))
                        .arg(local),
                    1, 3);
        return;
    }
    states_.ChooseList(ListKindOf(content->kind));
    const ListKind k = states_.CurrentListKind();
    if (!IsListKind(k))
        return;
    ops_.LoadItemsIntoListView_Start(k);
    std::vector<platform::forms::ListRow> rows;
    rows.reserve(content->rows.size());
    for (PlaylistRow& line : content->rows) {
        platform::forms::ListRow row;
        row.columns = std::move(line);
        rows.push_back(std::move(row));
    }
    platform::forms::ListRows& list = stores_[k];
    list.append(std::move(rows));
    ops_.LoadItemsIntoListView_Final(k);

    const std::size_t i = ListKindIndex(k);
    const int32_t current = PlaylistCurrentRow(content->header[1], list.count()).value_or(0);
    states_.MakeCurrentItem(k, current);
    if (const auto delay = PlaylistDelay(content->header[2]))
        w_.ListDelayTime[i] = *delay;
    ListDownloadOptions[i] = PlaylistOptions(content->header[3]);
    ListTargetDirectory[i] = list.column(current, 3);
    delayLabel_.setCaption(DelayText(w_.ListDelayTime[i]));
    states_.MarkLoadedFrom(k, path);
    // The current row alone is selected.
    list.setMultiSelect(false);
    list.setCurrentRow(current);
    list.setMultiSelect(true);
    display_.ShowCurrentList();
    if (content->skippedRows > 0)
        ShowMessage(GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9065"),
                                  QStringLiteral("%1 rows of the playlist %2 were left out: each has a column longer "
                                                 "than %3 characters."))
                        .arg(QString::number(content->skippedRows), platform::paths::toLocal(path),
                             QString::number(kPlaylistColumnLimit)),
                    1, 3);
}

void PlaylistFiles::AddFilesFromDialog(ListKind kind)
{
    const auto title = [](ListKind k) -> QString {
        switch (k) {
        case ListKind::Audio: return dialogText("7011", "Select Audio File");
        case ListKind::Video: return dialogText("7012", "Select Video File");
        case ListKind::Image: return dialogText("7013", "Select Image File");
        case ListKind::WebSnippet: return dialogText("7014", "Select Web Snippet File");
        case ListKind::Link: return dialogText("7015", "Select Web Address");
        case ListKind::DownloadFile:
        case ListKind::None: break;
        }
        return {};
    };
    platform::filedialogs::FileRequest request;
    request.title = title(kind);
    request.filter = AddFilesFilter(kind);
    // Each list remembers the folder its files last came from.
    request.initialFolder = w_.LastFolders[ListKindIndex(kind)];
    request.flags = platform::filedialogs::AllowMultiSelect | platform::filedialogs::PathMustExist;
    const QStringList paths = platform::filedialogs::openFiles(dialogParent_, request);
    if (paths.isEmpty())
        return;
    ops_.LoadItemsIntoListView_Start(kind);
    QString folder;
    for (const QString& path : paths) {
        folder = folderOf(path);
        if (paths.size() > 1)
            states_.AdderRecord().prefix = folder;
        ops_.AddFileToList(path, kind, false);
    }
    ops_.LoadItemsIntoListView_Final(kind);
    w_.LastFolders[ListKindIndex(kind)] = folder;
    w_.timerRequests.OpenCurrentListNext();
}

void PlaylistFiles::AddAllFilesInFolder(ListKind kind)
{
    if (!IsListKind(kind))
        return;
    const InputDialogAnswer answer = services_.Dialogs().ShowInputDialog(
        {.mode = InputDialogMode::AddFolderFiles, .folder = w_.LastFolders[ListKindIndex(kind)]});
    if (!answer.accepted)
        return;
    ops_.LoadItemsIntoListView_Start(kind);
    const QString folder = answer.folder;
    states_.AdderRecord().prefix = folder;
    w_.LastFolders[ListKindIndex(kind)] = folder;
    ops_.AddFolderFiles(folder, answer.subFolders, kind);
    ops_.LoadItemsIntoListView_Final(kind);
}
