// Playlist files of the lists: loaded, saved, refused; the open and save
// dialogs with their remembered folders; files and folders added through
// the dialogs.

#include "listsfixture.h"

#include "core/playlistformat.h"
#include "core/waitwindow.h"
#include "modaldriver.h"
#include "playlistsample.h"

#include <QFile>
#include <QFileDialog>
#include <QAbstractItemView>

#include <sys/stat.h>

namespace {

platform::prompt::Responder answerPicker(const QString& kind, QStringList paths, QStringList* asked = nullptr)
{
    return [kind, paths, asked](const platform::prompt::Prompt& p) -> std::optional<platform::prompt::Answer> {
        if (p.kind != kind)
            return std::nullopt;
        if (asked)
            *asked << p.title + QLatin1Char('|') + p.text + QLatin1Char('|') + p.filter;
        platform::prompt::Answer a{!paths.isEmpty(), 0, paths.value(0)};
        a.paths = paths;
        return a;
    };
}

} // namespace

TEST_F(ListsWindow, TenThousandRowsComeBackByteForByte)
{
    const QString dir = testenv::freshDir(QStringLiteral("lists"));
    const QByteArray original = testenv::bigPlaylist(10000);
    ASSERT_TRUE(testenv::writeFile(dir + QStringLiteral("/big.z5p"), original));
    lists->ChooseList(ListKind::Image);
    playlists().LoadPlaylistFile(dir + QStringLiteral("/big.z5p"));
    EXPECT_EQ(lists->CurrentListKind(), ListKind::Audio);
    ASSERT_EQ(rows(ListKind::Audio).count(), 10000);
    EXPECT_EQ(lists->ListItemCount(ListKind::Audio), 10000);
    EXPECT_EQ(lists->ListCurrentItem(ListKind::Audio), 17);
    EXPECT_EQ(rows(ListKind::Audio).selectedRows(), std::vector<int>{17});
    EXPECT_FLOAT_EQ(listDelayTime(ListKind::Audio), 2.5f);
    EXPECT_EQ(downloadOptions(ListKind::Audio), QStringLiteral("001000"));
    EXPECT_EQ(targetFolder(ListKind::Audio), QString()) << "row 17's target folder";
    EXPECT_EQ(listFilePath(ListKind::Audio), dir + QStringLiteral("/big.z5p"));
    EXPECT_EQ(rows(ListKind::Audio).text(1), QStringLiteral("Ünïcødé ♫ 0.mp3"));
    EXPECT_EQ(rows(ListKind::Audio).column(2, 4), QStringLiteral("text, more"));
    EXPECT_EQ(WaitWindow(), nullptr);

    ASSERT_EQ(playlists().SavePlaylistFile(dir + QStringLiteral("/saved.z5p"), true, false), 0);
    EXPECT_EQ(testenv::readFile(dir + QStringLiteral("/saved.z5p")), original);
    // Into an empty list and out again.
    ops().ClearCurrentList(false);
    ASSERT_EQ(rows(ListKind::Audio).count(), 0);
    playlists().LoadPlaylistFile(dir + QStringLiteral("/saved.z5p"));
    ASSERT_EQ(playlists().SavePlaylistFile(dir + QStringLiteral("/again.z5p"), false, false), 0);
    EXPECT_EQ(testenv::readFile(dir + QStringLiteral("/again.z5p")), original);
    EXPECT_EQ(WaitWindow(), nullptr);
}

TEST_F(ListsWindow, HostilePlaylistsAddNothingOrOnlyWhatTheyHold)
{
    const QString dir = testenv::freshDir(QStringLiteral("hostile"));
    const auto head = [](const char* kind, const char* current = "1", const char* delay = "1") -> QByteArray {
        return QByteArray(kind) + "\r\n" + current + "\r\n" + delay + "\r\n101000\r\n\r\n\r\n\r\n\r\n";
    };
    QByteArray huge = head("1");
    huge.append(100 * 1024 * 1024, 'a');
    const struct {
        const char* name;
        QByteArray bytes;
        int rowsAdded;    // -1: refused
        ListKind kindAfter;
        int current;      // -1: not checked
        float delay;      // the video list's delay afterwards
    } cases[] = {
        {"kind 0", head("0") + "a,b\r\n", -1, ListKind::Video, -1, 1.5f},
        {"kind 9", head("9") + "a,b\r\n", -1, ListKind::Video, -1, 1.5f},
        {"kind -1", head("-1") + "a,b\r\n", -1, ListKind::Video, -1, 1.5f},
        {"kind 70000", head("70000") + "a,b\r\n", -1, ListKind::Video, -1, 1.5f},
        {"no kind", head("list") + "a,b\r\n", -1, ListKind::Video, -1, 1.5f},
        {"no number", head("x") + "a,b\r\n", -1, ListKind::Video, -1, 1.5f},
        {"empty", "", -1, ListKind::Video, -1, 1.5f},
        {"huge row number", head("2", "99999999999") + "a\r\nb\r\n", 2, ListKind::Video, 3, 1.0f},
        {"delay 1e39", head("2", "1", "1e39") + "a\r\n", 1, ListKind::Video, 1, 1.5f},
        {"delay NaN", head("2", "1", "NaN") + "a\r\n", 1, ListKind::Video, 1, 1.5f},
        {"delay -5", head("2", "1", "-5") + "a\r\n", 1, ListKind::Video, 1, 1.5f},
        {"delay 2,5", head("2", "1", "2,5") + "a\r\n", 1, ListKind::Video, 1, 2.5f},
        {"header only", head("2", "0"), 0, ListKind::Video, 0, 1.0f},
        {"100 MB line", huge, -1, ListKind::Video, -1, 1.5f},
        {"binary", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0", 12) + QByteArray(200, '\xff'), -1, ListKind::Video, -1, 1.5f},
        {"binary starting with a kind", QByteArray("2\n\x7f" "ELF\x02\0\0", 9) + QByteArray(200, '\xff'), 0, ListKind::Video, -1, 1.5f},
    };
    QStringList messages;
    platform::prompt::setResponder([&](const platform::prompt::Prompt& p) -> std::optional<platform::prompt::Answer> {
        messages << p.kind + QLatin1Char('|') + p.text;
        return platform::prompt::Answer{true, 1, {}};
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        rows(ListKind::Video).clear();
        rows(ListKind::Video).add(QStringLiteral("kept"));
        lists->ChooseList(ListKind::Video);
        lists->MakeCurrentItem(ListKind::Video, 0);
        listDelayTime(ListKind::Video) = 1.5f;
        states().MarkSavedTo(ListKind::Video, QStringLiteral("/before.z5p"));
        const QString path = dir + QStringLiteral("/case.z5p");
        ASSERT_TRUE(testenv::writeFile(path, c.bytes));
        playlists().LoadPlaylistFile(path);
        EXPECT_EQ(WaitWindow(), nullptr) << "the wait window always closes";
        EXPECT_EQ(lists->CurrentListKind(), c.kindAfter);
        EXPECT_EQ(rows(ListKind::Video).count(), 1 + std::max(0, c.rowsAdded));
        EXPECT_EQ(rows(ListKind::Video).text(1), QStringLiteral("kept"));
        EXPECT_FLOAT_EQ(listDelayTime(ListKind::Video), c.delay);
        if (c.rowsAdded < 0) {
            EXPECT_EQ(listFilePath(ListKind::Video), QStringLiteral("/before.z5p")) << "a refused file changes nothing";
            // One message names the file.
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].startsWith(QStringLiteral("message|"))) << messages[0].toStdString();
            EXPECT_TRUE(messages[0].contains(path)) << messages[0].toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
        }
        if (c.current >= 0) {
            EXPECT_EQ(lists->ListCurrentItem(ListKind::Video), c.current);
        }
    }
    // A file that is not there adds nothing either, and neither does
    // anything that is not a regular file: each is refused at once, a
    // named pipe with no writer and an endless device included, and named.
    const QString fifo = dir + QStringLiteral("/pipe.z5p");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(dir + QStringLiteral("/folder.z5p"));
    const struct {
        QString path;
        QString message;
    } refused[] = {
        {dir + QStringLiteral("/missing.z5p"), QStringLiteral("The playlist %1 could not be read.")},
        {fifo, QStringLiteral("%1 is not a regular file: it is not read as a playlist.")},
        {dir + QStringLiteral("/folder.z5p"), QStringLiteral("%1 is not a regular file: it is not read as a playlist.")},
        {QStringLiteral("/dev/zero"), QStringLiteral("%1 is not a regular file: it is not read as a playlist.")},
        {dir + QStringLiteral("/case.z5p"), QStringLiteral("%1 is larger than 64 MB: it is not read as a playlist.")},
    };
    ASSERT_TRUE(testenv::writeFile(dir + QStringLiteral("/case.z5p"), huge));
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        messages.clear();
        playlists().LoadPlaylistFile(c.path);
        EXPECT_EQ(rows(ListKind::Video).count(), 1);
        EXPECT_EQ(lists->CurrentListKind(), ListKind::Video);
        EXPECT_EQ(messages, QStringList{QStringLiteral("message|") + c.message.arg(c.path)});
        EXPECT_EQ(WaitWindow(), nullptr);
    }
}

// Rows with a column beyond the bound are left out and told in one message
// naming the file; NULs are dropped and the rest of their rows load.
TEST_F(ListsWindow, OverlongRowsAreLeftOutWithOneMessageAndNulsAreDropped)
{
    QStringList messages;
    platform::prompt::setResponder([&](const platform::prompt::Prompt& p) -> std::optional<platform::prompt::Answer> {
        messages << p.kind + QLatin1Char('|') + p.text;
        return platform::prompt::Answer{true, 1, {}};
    });
    const QString dir = testenv::freshDir(QStringLiteral("long rows"));
    const QByteArray head = "1\r\n1\r\n1\r\n101000\r\n\r\n\r\n\r\n\r\n";
    const QString longRows = dir + QStringLiteral("/long & 100%.z5p");
    ASSERT_TRUE(testenv::writeFile(longRows, head + "clean,/m/clean.mp3\r\nhuge," + QByteArray(4 << 20, 'x')
                                                 + "\r\n" + QByteArray(kPlaylistColumnLimit + 1, 'y')
                                                 + ",/m/y.mp3\r\nlast,/m/last.mp3\r\n"));
    lists->ChooseList(ListKind::Video);
    playlists().LoadPlaylistFile(longRows);
    EXPECT_EQ(lists->CurrentListKind(), ListKind::Audio);
    ASSERT_EQ(rows(ListKind::Audio).count(), 2);
    EXPECT_EQ(rows(ListKind::Audio).text(1), QStringLiteral("clean"));
    EXPECT_EQ(rows(ListKind::Audio).text(2), QStringLiteral("last"));
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("message|2 rows of the playlist %1 were left out: each has a column "
                                          "longer than 32768 characters.").arg(longRows));
    EXPECT_EQ(WaitWindow(), nullptr);

    messages.clear();
    rows(ListKind::Audio).clear();
    const QString nuls = dir + QStringLiteral("/nuls.z5p");
    ASSERT_TRUE(testenv::writeFile(nuls, head + QByteArray("cl\0ean,/m/clean.mp3\r\n\0\r\n", 24)));
    playlists().LoadPlaylistFile(nuls);
    ASSERT_EQ(rows(ListKind::Audio).count(), 1);
    EXPECT_EQ(rows(ListKind::Audio).text(1), QStringLiteral("clean"));
    EXPECT_EQ(rows(ListKind::Audio).column(1, 1), QStringLiteral("/m/clean.mp3"));
    EXPECT_TRUE(messages.isEmpty()) << "nothing left out, nothing to tell";
    platform::prompt::setResponder({});
}

TEST_F(ListsWindow, SavingWritesTheCurrentRowAndRemembersFoldersOutsideData)
{
    const QString dir = testenv::freshDir(QStringLiteral("saves"));
    lists->ChooseList(ListKind::Image);
    QStringList asked;
    platform::prompt::setResponder(answerPicker(QStringLiteral("save"), {}, &asked));
    EXPECT_EQ(playlists().SavePlaylistFile(QString(), false, true), 1);
    EXPECT_TRUE(asked.isEmpty()) << "an empty list asks for no name";

    for (const char* t : {"a.png", "b.png", "c.png"})
        rows(ListKind::Image).add(QString::fromLatin1(t));
    const struct {
        int current;
        const char* line2;
    } cases[] = {{2, "2"}, {0, "1"}, {3, "3"}};
    for (const auto& c : cases) {
        lists->MakeCurrentItem(ListKind::Image, c.current);
        ASSERT_EQ(playlists().SavePlaylistFile(dir + QStringLiteral("/images.z5p"), true, false), 0);
        EXPECT_EQ(testenv::readFile(dir + QStringLiteral("/images.z5p")).split('\n').value(1), QByteArray(c.line2) + '\r');
        EXPECT_EQ(lists->ListCurrentItem(ListKind::Image), c.current) << "the list keeps its current row";
    }
    EXPECT_TRUE(saveOffered(ListKind::Image));

    // Cancelled: nothing written, nothing remembered.
    window->LastFolders[8] = QStringLiteral("/remembered/");
    EXPECT_EQ(playlists().SavePlaylistFile(QString(), false, true), 1);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Save Playlist|")));
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("Playlist File (*.z5p)|*.z5p")));
    EXPECT_EQ(window->LastFolders[8], QStringLiteral("/remembered/"));
    EXPECT_EQ(WaitWindow(), nullptr);

    // Into the user's Data folder (any letter case): the folder stays.
    const QString data = QFileInfo(DownloadDataFolder()).path() + QStringLiteral("/DATA");
    ASSERT_TRUE(QDir().rename(DownloadDataFolder(), data));
    platform::prompt::setResponder(answerPicker(QStringLiteral("save"), {data + QStringLiteral("/0301 1205AM.Z5P")}));
    EXPECT_EQ(playlists().SavePlaylistFile(QString(), false, true), 0);
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/0301 1205AM.Z5P")));
    EXPECT_EQ(QFile::permissions(data + QStringLiteral("/0301 1205AM.Z5P")) & (QFile::ReadGroup | QFile::ReadOther), 0)
        << "the user's only, as the lists beside it";
    EXPECT_EQ(window->LastFolders[8], QStringLiteral("/remembered/"));
    platform::prompt::setResponder(answerPicker(QStringLiteral("save"), {dir + QStringLiteral("/other.z5p")}));
    EXPECT_EQ(playlists().SavePlaylistFile(QString(), false, true), 0);
    EXPECT_EQ(window->LastFolders[8], dir + QLatin1Char('/'));
    EXPECT_EQ(listFilePath(ListKind::Image), dir + QStringLiteral("/other.z5p"));

    // A file that cannot be written keeps the old one and says so.
    const QString locked = testenv::freshDir(QStringLiteral("locked"));
    testenv::writeFile(locked + QStringLiteral("/list.z5p"), "old");
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (!QFileInfo(locked).isWritable()) {
        EXPECT_EQ(playlists().SavePlaylistFile(locked + QStringLiteral("/list.z5p"), false, false), 1);
        EXPECT_EQ(testenv::readFile(locked + QStringLiteral("/list.z5p")), QByteArray("old"));
        EXPECT_EQ(WaitWindow(), nullptr);
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ListsWindow, AListThatIsNotShownIsSavedWhole)
{
    const QString dir = testenv::freshDir(QStringLiteral("whole"));
    lists->ChooseList(ListKind::Audio);
    display().ShowCurrentList();
    for (int i = 0; i < 3; ++i)
        rows(ListKind::Link).add(QStringLiteral("link %1").arg(i));
    lists->ChooseList(ListKind::Link);
    ASSERT_EQ(playlists().SavePlaylistFile(dir + QStringLiteral("/links.z5p"), true, false), 0);
    const auto back = ParsePlaylist(testenv::readFile(dir + QStringLiteral("/links.z5p")));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rows.size(), 3u);
}

TEST_F(ListsWindow, TheOpenDialogLoadsTheChosenFileAndRemembersItsFolder)
{
    const QString dir = testenv::freshDir(QStringLiteral("open"));
    testenv::writeFile(dir + QStringLiteral("/pics.z5p"), "3\r\n2\r\n4\r\n101000\r\n\r\n\r\n\r\n\r\na.png\r\nb.png\r\n");
    QStringList asked;
    platform::prompt::setResponder(answerPicker(QStringLiteral("open"), {dir + QStringLiteral("/pics.z5p")}, &asked));
    window->LastFolders[8] = dir;
    playlists().OpenPlaylistDialog();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("Select PLAYLIST File|") + dir + QStringLiteral("|Playlist File (*.z5p)|*.z5p"));
    EXPECT_EQ(lists->CurrentListKind(), ListKind::Image);
    EXPECT_EQ(texts(ListKind::Image), QStringList({"a.png", "b.png"}));
    EXPECT_EQ(rows(ListKind::Image).selectedRows(), std::vector<int>{2});
    EXPECT_EQ(window->LastFolders[8], dir + QLatin1Char('/'));
    EXPECT_EQ(window->APPLabel[2].caption(), QStringLiteral("4"));
    EXPECT_TRUE(saveOffered(ListKind::Image));
    EXPECT_TRUE(saveAsOffered(ListKind::Image));
    EXPECT_TRUE(fakes.calls.contains(QStringLiteral("UpdateTransportButtons")));
}

TEST_F(ListsWindow, FilesChosenInTheDialogAreAddedInItsOrder)
{
    const QString dir = testenv::freshDir(QStringLiteral("chosen"));
    for (const char* name : {"SONG.MP3", "b.wav", "a.mid", "notes.txt"})
        testenv::writeFile(dir + QLatin1Char('/') + QString::fromLatin1(name), "x");
    QStringList asked;
    platform::prompt::setResponder(answerPicker(
        QStringLiteral("open"),
        {dir + QStringLiteral("/b.wav"), dir + QStringLiteral("/SONG.MP3"), dir + QStringLiteral("/a.mid")}, &asked));
    lists->ChooseList(ListKind::Audio);
    playlists().AddFilesFromDialog(ListKind::Audio);
    EXPECT_EQ(texts(ListKind::Audio), QStringList({"b.wav", "SONG.MP3", "a.mid"}));
    EXPECT_EQ(window->LastFolders[ListKindIndex(ListKind::Audio)], dir + QLatin1Char('/'));
    EXPECT_EQ(window->Ticks().Current(), TimerStage::OpenCurrentList);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Select Audio File|")));

    // The real dialog lists the upper-case name under the audio filter.
    platform::prompt::setResponder({});
    window->LastFolders[ListKindIndex(ListKind::Audio)] = dir;
    QStringList shown;
    testenv::whileOpen<int>(
        [&] {
            playlists().AddFilesFromDialog(ListKind::Audio);
            return 0;
        },
        [&](QFileDialog& dialog) {
            auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
            if (view && testenv::waitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; }))
                for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                    shown << view->model()->index(r, 0, view->rootIndex()).data().toString();
            testenv::press(dialog, Qt::Key_Escape);
        });
    EXPECT_TRUE(shown.contains(QStringLiteral("SONG.MP3"))) << shown.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("notes.txt")));
    EXPECT_EQ(rows(ListKind::Audio).count(), 3) << "cancelled: nothing added";
}

TEST_F(ListsWindow, AFolderChosenInTheDialogKeepsOddNamesThroughSaveAndLoad)
{
    const QString dir = testenv::freshDir(QStringLiteral("odd folder"));
    QDir().mkpath(dir + QStringLiteral("/sub"));
    const QStringList files = {QStringLiteral("Ünïcødé ♫.wav"), QStringLiteral("say \"hi\", world.mp3"),
                               QStringLiteral(".hidden.mp3"),    QStringLiteral("note.z5s"),
                               QStringLiteral("site.url"),       QStringLiteral("picture.png"),
                               QStringLiteral("other.xyz"),      QStringLiteral("sub/deeper.mp3")};
    for (const QString& f : files)
        ASSERT_TRUE(testenv::writeFile(dir + QLatin1Char('/') + f, "x"));
    ASSERT_TRUE(QFile::link(dir, dir + QStringLiteral("/sub/loop")));

    // Mode 2 answered through the seam: the folder, with its sub-folders.
    QStringList asked;
    platform::prompt::setResponder([&](const platform::prompt::Prompt& p) -> std::optional<platform::prompt::Answer> {
        if (p.kind != QLatin1String("input"))
            return std::nullopt;
        asked << p.title + QLatin1Char('|') + p.text;
        platform::prompt::Answer a{true, 0, {}};
        a.paths = {dir, QStringLiteral("1")};
        return a;
    });
    window->LastFolders[ListKindIndex(ListKind::Audio)] = QStringLiteral("/start/here");
    lists->ChooseList(ListKind::Audio);
    playlists().AddAllFilesInFolder(ListKind::Audio);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Add Files From Folder|/start/here")});
    EXPECT_EQ(texts(ListKind::Audio), QStringList({".hidden.mp3", "say \"hi\", world.mp3", "Ünïcødé ♫.wav", "deeper.mp3"}))
        << "tree order: the folder's files by name, then each sub-folder; the loop is not followed";
    EXPECT_EQ(window->LastFolders[ListKindIndex(ListKind::Audio)], dir);
    EXPECT_EQ(lists->CurrentListKind(), ListKind::Audio) << "a fixed kind is not brought forward";

    // The same folder taken by type, as a dropped folder is.
    ops().LoadItemsIntoListView_Start(ListKind::Audio);
    ops().AddFolderFilesToFittingLists(dir, true);
    EXPECT_EQ(texts(ListKind::Audio).mid(4), QStringList({".hidden.mp3", "say \"hi\", world.mp3", "Ünïcødé ♫.wav", "deeper.mp3"}));
    EXPECT_EQ(texts(ListKind::Image), QStringList({"picture.png"}));
    EXPECT_EQ(texts(ListKind::WebSnippet), QStringList({"note"}));
    EXPECT_EQ(texts(ListKind::Link), QStringList({"site"}));
    EXPECT_EQ(lists->CurrentListKind(), ListKind::Link);

    // The odd names survive a playlist.
    lists->ChooseList(ListKind::Audio);
    ASSERT_EQ(playlists().SavePlaylistFile(dir + QStringLiteral("/odd.z5p"), true, false), 0);
    const QStringList before = texts(ListKind::Audio);
    QStringList paths;
    for (int i = 1; i <= rows(ListKind::Audio).count(); ++i)
        paths << rows(ListKind::Audio).column(i, 1);
    ops().ClearCurrentList(false);
    playlists().LoadPlaylistFile(dir + QStringLiteral("/odd.z5p"));
    EXPECT_EQ(texts(ListKind::Audio), before);
    for (int i = 1; i <= rows(ListKind::Audio).count(); ++i)
        EXPECT_EQ(rows(ListKind::Audio).column(i, 1), paths.value(i - 1));
    EXPECT_EQ(rows(ListKind::Audio).column(3, 1), dir + QStringLiteral("/Ünïcødé ♫.wav"));

    // Cancelled: nothing is added.
    platform::prompt::setResponder([](const platform::prompt::Prompt&) { return platform::prompt::Answer{}; });
    playlists().AddAllFilesInFolder(ListKind::Audio);
    EXPECT_EQ(rows(ListKind::Audio).count(), 8);
}
