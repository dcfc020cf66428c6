// The rows of the six lists and their state: adders, the bulk-fill
// bracket, clearing, selecting, removing, swapping and moving rows.

#include "listsfixture.h"

#include "core/waitwindow.h"
#include "lists/liststates.h"
#include "lists/liststores.h"
#include "mainwindow/shortcuts.h"

#include <QSignalSpy>

#include <functional>

namespace {

void fill(platform::forms::ListRows& rows, const QStringList& texts)
{
    for (const QString& t : texts) {
        const int r = rows.add(t);
        rows.setColumn(r, 1, QStringLiteral("/media/") + t);
    }
}

std::vector<int> ints(std::initializer_list<int> v)
{
    return std::vector<int>(v);
}

} // namespace

// A list starts with no current item, not playing and in no browser, and its
// count is always its rows', whatever changed them.
TEST(ListStates, EachListStartsIdleAndCountsItsRows)
{
    ListStores stores;
    ListStates states(stores);
    EXPECT_EQ(states.CurrentListKind(), ListKind::None);
    for (const ListKind kind : kListKinds) {
        SCOPED_TRACE(ListKindNumber(kind));
        EXPECT_EQ(states.ListCurrentItem(kind), 0);
        EXPECT_EQ(states.ListPlayStateOf(kind), ListPlayState::NotPlaying);
        EXPECT_EQ(states.ListViewerBrowser(kind), -1);
        EXPECT_EQ(states.ListStepBrowser(kind), -1);
        EXPECT_EQ(states.ListItemCount(kind), 0);
    }
    fill(stores[ListKind::Audio], {"a", "b", "c"});
    EXPECT_EQ(states.ListItemCount(ListKind::Audio), 3);
    stores[ListKind::Audio].remove(2);
    EXPECT_EQ(states.ListItemCount(ListKind::Audio), 2);
    stores[ListKind::Audio].clear();
    EXPECT_EQ(states.ListItemCount(ListKind::Audio), 0);
    EXPECT_EQ(states.ListItemCount(ListKind::None), 0);
    EXPECT_EQ(states.ListPlayStateOf(ListKind::None), ListPlayState::PlayerClosed);
}

// Each intention changes its field and announces it once with the new
// value; asked again for what the list already holds, the owner announces
// nothing. A list kind that names no list changes nothing.
TEST(ListStates, AChangeIsAnnouncedOnceAndARepeatNotAtAll)
{
    ListStores stores;
    ListStates states(stores);
    QSignalSpy list(&states, &ListStates::currentListChanged);
    QSignalSpy item(&states, &ListStates::currentItemChanged);
    QSignalSpy play(&states, &ListStates::playStateChanged);
    QSignalSpy viewer(&states, &ListStates::viewerBrowserChanged);
    QSignalSpy step(&states, &ListStates::stepBrowserChanged);
    QSignalSpy* const spies[] = {&list, &item, &play, &viewer, &step};
    const auto v = [](auto value) { return QVariant::fromValue(value); };

    struct Case {
        const char* name;
        std::function<void()> act;
        QSignalSpy* announced; // nullptr: nothing changes
        QVariantList with;
    } const cases[] = {
        {"choose a list", [&] { states.ChooseList(ListKind::Video); }, &list, {v(ListKind::Video)}},
        {"make an item current", [&] { states.MakeCurrentItem(ListKind::Audio, 3); }, &item, {v(ListKind::Audio), v(int32_t{3})}},
        {"no current item", [&] { states.MakeCurrentItem(ListKind::Audio, 0); }, &item, {v(ListKind::Audio), v(int32_t{0})}},
        {"mark playing", [&] { states.MarkPlaying(ListKind::Image); }, &play, {v(ListKind::Image), v(ListPlayState::Playing)}},
        {"mark stopped", [&] { states.MarkStopped(ListKind::Image); }, &play, {v(ListKind::Image), v(ListPlayState::NotPlaying)}},
        {"a stopped list stopped", [&] { states.MarkStopped(ListKind::Link); }, nullptr, {}},
        {"mark the player closed", [&] { states.MarkPlayerClosed(ListKind::Video); }, &play, {v(ListKind::Video), v(ListPlayState::PlayerClosed)}},
        {"the viewer in a browser", [&] { states.MarkViewerIn(ListKind::Image, 4); }, &viewer, {v(ListKind::Image), v(int16_t{4})}},
        {"the viewer gone", [&] { states.MarkViewerGone(ListKind::Image); }, &viewer, {v(ListKind::Image), v(int16_t{-1})}},
        {"a viewer that was never shown gone", [&] { states.MarkViewerGone(ListKind::Video); }, nullptr, {}},
        {"a step loading", [&] { states.MarkStepLoading(ListKind::Link, 2); }, &step, {v(ListKind::Link), v(int16_t{2})}},
        {"the step loaded", [&] { states.MarkStepLoaded(ListKind::Link); }, &step, {v(ListKind::Link), v(int16_t{-1})}},
        {"an item of no list", [&] { states.MakeCurrentItem(ListKind::None, 5); }, nullptr, {}},
        {"no list playing", [&] { states.MarkPlaying(ListKind::None); }, nullptr, {}},
        {"no list's viewer", [&] { states.MarkViewerIn(ListKind::None, 1); }, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 2; ++round) {
            for (QSignalSpy* spy : spies)
                spy->clear();
            c.act();
            for (QSignalSpy* spy : spies) {
                const bool expected = spy == c.announced && round == 0;
                ASSERT_EQ(spy->count(), expected ? 1 : 0) << (round ? "asked again" : "asked once");
                if (expected) {
                    EXPECT_EQ(spy->first(), c.with);
                }
            }
        }
    }
    EXPECT_EQ(states.ListCurrentItem(ListKind::None), 0);
    EXPECT_EQ(states.ListPlayStateOf(ListKind::None), ListPlayState::PlayerClosed);
    EXPECT_EQ(states.ListViewerBrowser(ListKind::None), -1);

    // A step moves from the item held, and each step is a change.
    states.MakeCurrentItem(ListKind::Audio, 3);
    item.clear();
    states.StepCurrentItem(ListKind::Audio, 1);
    states.StepCurrentItem(ListKind::Audio, 1);
    states.StepCurrentItem(ListKind::Audio, -1);
    ASSERT_EQ(item.count(), 3);
    EXPECT_EQ(item.at(2), (QVariantList{v(ListKind::Audio), v(int32_t{4})}));
    EXPECT_EQ(states.ListCurrentItem(ListKind::Audio), 4);
}

// What another subsystem asks through the lists service reaches the owner,
// and the owner announces it: here the function key that shows the next
// list.
TEST_F(ListsWindow, AnotherSubsystemsIntentionReachesTheOwner)
{
    lists->ChooseList(ListKind::Audio);
    QSignalSpy chosen(&states(), &ListStates::currentListChanged);
    window->Input().RunShortcutCommand(15, 0);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first().value<ListKind>(), ListKind::Video);
    EXPECT_EQ(services.Lists().CurrentListKind(), ListKind::Video);
}

TEST_F(ListsWindow, RemovingTheSelectionKeepsTheTopmostRemovedRowCurrent)
{
    lists->ChooseList(ListKind::Video);
    fill(rows(ListKind::Video), {"a", "b", "c", "d", "e", "f"});
    rows(ListKind::Video).setMultiSelect(true);
    lists->MakeCurrentItem(ListKind::Video, 1);
    rows(ListKind::Video).selectRows({3, 5});
    ops().RemoveSelectedItems();
    EXPECT_EQ(texts(ListKind::Video), QStringList({"a", "b", "d", "f"}));
    EXPECT_EQ(lists->ListItemCount(ListKind::Video), 4);
    EXPECT_EQ(lists->ListCurrentItem(ListKind::Video), 3);
    EXPECT_EQ(rows(ListKind::Video).selectedRows(), ints({3}));
    EXPECT_TRUE(window->Latch().Released()) << "no button counts as held after the rows went";

    // The last rows gone: the current row is the new last one.
    rows(ListKind::Video).selectRows({3, 4});
    ops().RemoveSelectedItems();
    EXPECT_EQ(lists->ListCurrentItem(ListKind::Video), 2);

    // All of them: the list goes offline and has no current row.
    downloadOptions(ListKind::Video) = QStringLiteral("001000");
    rows(ListKind::Video).selectAll();
    ops().RemoveSelectedItems();
    EXPECT_EQ(lists->ListItemCount(ListKind::Video), 0);
    EXPECT_EQ(lists->ListCurrentItem(ListKind::Video), 0);
    EXPECT_EQ(downloadOptions(ListKind::Video), QStringLiteral("101000"));
    EXPECT_TRUE(fakes.calls.contains(QStringLiteral("SetSliderTrackPictures(1)")));
}

TEST_F(ListsWindow, MovingTheSelectionClosesUpAgainstTheEnds)
{
    const struct {
        bool up;
        std::vector<int> selected;
        bool moved;
        QStringList order;
        std::vector<int> after;
    } cases[] = {
        {true, {1, 3}, true, {"a", "c", "b", "d", "e"}, {1, 2}},
        {true, {1}, false, {"a", "b", "c", "d", "e"}, {1}},
        {true, {2, 3}, true, {"b", "c", "a", "d", "e"}, {1, 2}},
        {true, {1, 2, 4}, true, {"a", "b", "d", "c", "e"}, {1, 2, 3}},
        {false, {4, 5}, false, {"a", "b", "c", "d", "e"}, {4, 5}},
        {false, {2, 4}, true, {"a", "c", "b", "e", "d"}, {3, 5}},
        {false, {3, 5}, true, {"a", "b", "d", "c", "e"}, {4, 5}},
    };
    lists->ChooseList(ListKind::Audio);
    for (const auto& c : cases) {
        rows(ListKind::Audio).clear();
        fill(rows(ListKind::Audio), {"a", "b", "c", "d", "e"});
        rows(ListKind::Audio).setMultiSelect(true);
        rows(ListKind::Audio).selectRows(c.selected);
        EXPECT_EQ(ops().MoveSelectedItems(c.up), c.moved) << c.up << c.selected.front();
        EXPECT_EQ(texts(ListKind::Audio), c.order) << c.up << c.selected.front();
        EXPECT_EQ(rows(ListKind::Audio).selectedRows(), c.after) << c.up << c.selected.front();
        // Every column travels with its row.
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(rows(ListKind::Audio).column(i, 1), QStringLiteral("/media/") + rows(ListKind::Audio).text(i));
    }
    // No selection: nothing moves, and the next move still works.
    rows(ListKind::Audio).clearSelection();
    EXPECT_FALSE(ops().MoveSelectedItems(true));
    rows(ListKind::Audio).selectRows({2});
    EXPECT_TRUE(ops().MoveSelectedItems(true));
}

TEST_F(ListsWindow, FilesGoToTheListTheirTypeFitsNamedAsTheListWants)
{
    const struct {
        const char* path;
        ListKind kind;
        bool skipTypeCheck;
        const char* text; // nullptr: no row
    } cases[] = {
        {"/m/song.mp3", ListKind::Audio, false, "song.mp3"},
        {"/m/clip.avi", ListKind::Video, false, "clip.avi"},
        {"/m/clip.avi", ListKind::Audio, false, nullptr},
        {"/m/photo.JPG", ListKind::Image, false, "photo.JPG"},
        {"/m/EXPANDTOFULL.JPG", ListKind::Image, false, nullptr},
        {"/m/note.z5s", ListKind::WebSnippet, false, "note"},
        {"/m/site.URL", ListKind::Link, false, "site"},
        {"/m/setup.exe", ListKind::DownloadFile, false, nullptr},
        {"/m/setup.exe", ListKind::DownloadFile, true, "setup.exe"},
        {"/m/setup.exe", ListKind::None, true, nullptr},
    };
    for (const auto& c : cases) {
        const int before = IsListKind(c.kind) ? rows(c.kind).count() : 0;
        ops().AddFileToList(QString::fromUtf8(c.path), c.kind, c.skipTypeCheck);
        EXPECT_EQ(lists->states().AdderRecord().address, QString::fromUtf8(c.path));
        if (!IsListKind(c.kind))
            continue;
        ASSERT_EQ(rows(c.kind).count(), before + (c.text ? 1 : 0)) << c.path << " " << ListKindNumber(c.kind);
        if (c.text) {
            EXPECT_EQ(rows(c.kind).text(before + 1), QString::fromUtf8(c.text));
            EXPECT_EQ(rows(c.kind).column(before + 1, 1), QString::fromUtf8(c.path));
        }
    }
    // Offline lists give no target folder; others give theirs.
    EXPECT_TRUE(rows(ListKind::Audio).column(1, 3).isEmpty());
    downloadOptions(ListKind::Audio) = QStringLiteral("001000");
    targetFolder(ListKind::Audio) = QStringLiteral("/downloads");
    ops().AddFileToList(QStringLiteral("/m/b.wav"), ListKind::Audio, false);
    EXPECT_EQ(rows(ListKind::Audio).column(2, 3), QStringLiteral("/downloads"));
}

TEST_F(ListsWindow, AFolderByTypeFillsEachFittingListAndEndsOnTheHighest)
{
    const QString folder = testenv::freshDir(QStringLiteral("by type"));
    QDir().mkpath(folder + QStringLiteral("/sub"));
    for (const char* name : {"a.mp3", "b.png", "c.xyz", "sub/d.wav"})
        testenv::writeFile(folder + QLatin1Char('/') + QString::fromUtf8(name), "x");
    lists->ChooseList(ListKind::DownloadFile);
    ops().LoadItemsIntoListView_Start(ListKind::DownloadFile);
    ops().AddFolderFilesToFittingLists(folder, true);
    EXPECT_EQ(texts(ListKind::Audio), QStringList({"a.mp3", "d.wav"}));
    EXPECT_EQ(texts(ListKind::Image), QStringList({"b.png"}));
    EXPECT_EQ(lists->CurrentListKind(), ListKind::Image);
    EXPECT_EQ(window->Ticks().Current(), TimerStage::OpenCurrentList);
    // Without sub-folders, and for one kind only.
    ops().AddFolderFiles(folder, false, ListKind::Audio);
    EXPECT_EQ(texts(ListKind::Audio), QStringList({"a.mp3", "d.wav", "a.mp3"}));
}

TEST_F(ListsWindow, TheBracketLeavesNoCurrentRowAndOffersSaveAs)
{
    lists->ChooseList(ListKind::Audio);
    fill(rows(ListKind::Audio), {"a", "b"});
    lists->MakeCurrentItem(ListKind::Audio, 2);
    states().MarkSavedTo(ListKind::Audio, QStringLiteral("/x/list.z5p"));
    ops().LoadItemsIntoListView_Start(ListKind::Audio);
    EXPECT_NE(WaitWindow(), nullptr);
    ops().AddFileToList(QStringLiteral("/m/c.mp3"), ListKind::Audio, false);
    ops().LoadItemsIntoListView_Final(ListKind::Audio);
    EXPECT_EQ(WaitWindow(), nullptr);
    EXPECT_EQ(lists->ListCurrentItem(ListKind::Audio), 0);
    EXPECT_EQ(lists->ListItemCount(ListKind::Audio), 3);
    EXPECT_FALSE(saveOffered(ListKind::Audio));
    EXPECT_TRUE(saveAsOffered(ListKind::Audio));
    EXPECT_EQ(window->APPLabel[1].caption(), QStringLiteral("3"));
}

TEST_F(ListsWindow, ClearingAsksFirstAndLeavesTheListWithoutFileOrOptions)
{
    QStringList asked;
    int answer = 2;
    platform::prompt::setResponder([&](const platform::prompt::Prompt& p) {
        asked << p.text;
        return platform::prompt::Answer{true, answer, {}};
    });
    lists->ChooseList(ListKind::Audio);
    ops().ClearCurrentList(true);
    EXPECT_TRUE(asked.isEmpty()) << "an empty list asks nothing";

    fill(rows(ListKind::Audio), {"a", "b"});
    states().MarkLoadedFrom(ListKind::Audio, QStringLiteral("/x/list.z5p"));
    downloadOptions(ListKind::Audio) = QStringLiteral("011111");
    targetFolder(ListKind::Audio) = QStringLiteral("/downloads");
    ops().ClearCurrentList(true);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Are you sure you want to clear the Playlist ?")});
    EXPECT_EQ(rows(ListKind::Audio).count(), 2) << "No keeps the rows";

    answer = 3;
    ops().ClearCurrentList(true);
    EXPECT_EQ(rows(ListKind::Audio).count(), 0);
    EXPECT_EQ(lists->ListItemCount(ListKind::Audio), 0);
    EXPECT_TRUE(listFilePath(ListKind::Audio).isEmpty());
    EXPECT_TRUE(targetFolder(ListKind::Audio).isEmpty());
    EXPECT_EQ(downloadOptions(ListKind::Audio), QStringLiteral("101111"));
    EXPECT_FALSE(saveOffered(ListKind::Audio));
    EXPECT_FALSE(saveAsOffered(ListKind::Audio));
    EXPECT_TRUE(fakes.calls.contains(QStringLiteral("CloseAudioPlayer")));
}

TEST_F(ListsWindow, SelectAllSelectsEveryRowOfTheList)
{
    lists->ChooseList(ListKind::Link);
    fill(rows(ListKind::Link), {"one", "two"});
    rows(ListKind::Link).setMultiSelect(false);
    ops().SelectAllListItems();
    EXPECT_TRUE(rows(ListKind::Link).multiSelect());
    EXPECT_EQ(rows(ListKind::Link).selectedRows(), ints({1, 2}));
}

TEST_F(ListsWindow, AddressesTypedIntoTheDialogBecomeRows)
{
    platform::prompt::setResponder([](const platform::prompt::Prompt& p) -> std::optional<platform::prompt::Answer> {
        if (p.kind != QLatin1String("input"))
            return std::nullopt;
        platform::prompt::Answer a{true, 0, {}};
        a.paths = {QStringLiteral("http://h/dir/file.mp3"), QStringLiteral("http://h/dir/"), QStringLiteral("plain"),
                   QStringLiteral("  ")};
        return a;
    });
    downloadOptions(ListKind::DownloadFile) = QStringLiteral("001000");
    targetFolder(ListKind::DownloadFile) = QStringLiteral("/downloads");
    ops().AddItemManually(ListKind::DownloadFile);
    EXPECT_EQ(texts(ListKind::DownloadFile), QStringList({"file.mp3", "", "plain"}));
    EXPECT_EQ(rows(ListKind::DownloadFile).column(2, 1), QStringLiteral("http://h/dir/"));
    EXPECT_EQ(rows(ListKind::DownloadFile).column(1, 3), QStringLiteral("/downloads"));
    EXPECT_TRUE(saveAsOffered(ListKind::DownloadFile)) << "the bracket's end ran";
}
