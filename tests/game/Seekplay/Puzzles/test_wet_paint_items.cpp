// The wet-paint tracker over a street room of the game's path: the trim of a 30-group task (the
// wet groups kept, 23 others dropped, the task shuffled), a task with fewer droppable groups and
// one without any, the completion item within 0.1 s of the last find, the wet items still shown in
// a room, and the record: a loaded trim is never trimmed again, a damaged record changes nothing.
#include "Seekplay/Puzzles/WetPaintItems.h"

#include "game/Seekplay/Rooms/room_class_fixture.h"

#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_options.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// The street with an item for each name (10 x 10 pictures in a row), the completion sign hidden,
// and Veska's task: one group per name, in order. The wet patterns are "WET" and "PAINT".
RoomFiles Street(const std::vector<std::string>& names, const std::string& extraTask = "")
{
    RoomFiles files;
    files.roomIni = "[PuzzleData]\nWetItems = WET, PAINT\n";
    files.itemsIni = "[BACKGROUND]\nObject=background\n[ALL_SPY_ITEMS_FOUND]\nObject=sign\n"
                     "Visible=0\n";
    files.layoutsList = "background {X=0, Y=0}\nsign {X=0, Y=0}\n";
    files.pictures = { { "background", { 800, 600 } }, { "sign", { 50, 20 } } };
    std::string task;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string object = "thing" + std::to_string(i);
        files.itemsIni += "[" + names[i] + "]\nObject=" + object + "\n";
        files.layoutsList += object + " {X=" + std::to_string(10 + 20 * int(i % 30))
            + ", Y=" + std::to_string(100 + 20 * int(i / 30)) + "}\n";
        files.pictures.push_back({ object, { 10, 10 } });
        task += (task.empty() ? "" : ", ") + names[i];
    }
    files.itemsExtIni = "[BACKGROUND]\nIsISpyItem=0\n[ALL_SPY_ITEMS_FOUND]\nIsISpyItem=0\n";
    files.personageAi = "[ROOM]\nMustPickItems = " + task + extraTask + "\n";
    return files;
}

// Thirty names, four of them wet (two by each pattern), spread over the task.
std::vector<std::string> ThirtyNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i)
        names.push_back("Thing" + std::to_string(i));
    names[3] = "WET_Glove";
    names[11] = "Hat_WET";
    names[17] = "PAINT_Tin";
    names[25] = "Brush_PAINT";
    return names;
}

class WetPaintItemsTest : public RoomClassTest {
protected:
    void BuildStreet(const RoomFiles& files)
    {
        ASSERT_NE(B().Build("RoomBase", CWetPaintItems::kStreetRoom, files), nullptr);
        m_iniPath = m_scratch.write("room.ini", files.roomIni);
        m_ini.Load(m_iniPath);
    }
    CWetPaintItems Tracker(bool disabled = false, bool bound = true)
    {
        CWetPaintItems tracker(&B().Room(), &B().Rooms(), &m_ini, disabled);
        if (bound)
            tracker.SetPersonage(Veska());
        return tracker;
    }
    CPersonage* Veska() { return B().Personages().GetCurrentPersonage(); }
    FindItemsGroups& Task()
    {
        const CPersonage::CRoomInfo* info = Veska()->GetRoomInfo(CWetPaintItems::kStreetRoom);
        EXPECT_NE(info, nullptr);
        return const_cast<CPersonage::CRoomInfo*>(info)->roomTaskGroups;
    }
    std::vector<std::string> TaskNames()
    {
        std::vector<std::string> names;
        for (const CFindItemsGroup& group : Task())
            names.push_back(group.GetName());
        return names;
    }
    std::vector<std::string> ShownNames()
    {
        std::vector<std::string> names;
        for (const CFindItemsGroup& group : Task())
            if (group.IsVisible())
                names.push_back(group.GetName());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool AllFoundShown() { return B().Item(CWetPaintItems::kAllFoundItem)->IsVisible(); }
    std::vector<uint8_t> Saved(const CWetPaintItems& tracker)
    {
        aByteWriter out;
        tracker.Save(out);
        return std::vector<uint8_t>(out.data(), out.data() + out.size());
    }
    bool Load(CWetPaintItems& tracker, const std::vector<uint8_t>& bytes)
    {
        aByteReader in(bytes.data(), bytes.size());
        CWetPaintItems::Record record;
        if (!tracker.ReadRecord(in, record))
            return false;
        tracker.Apply(record);
        return in.remaining() == 0;
    }

    vexo_test::TempDir m_scratch;
    std::string m_iniPath;
    aOptionsFile m_ini;
};

TEST_F(WetPaintItemsTest, TrimKeepsTheWetGroupsAndSparesThreeOfTwentySix)
{
    BuildStreet(Street(ThirtyNames()));
    const std::vector<std::string> before = TaskNames();
    ASSERT_EQ(before.size(), 30u);
    CWetPaintItems tracker = Tracker();
    tracker.Init();

    EXPECT_TRUE(tracker.IsInitialised());
    EXPECT_EQ(tracker.GetWetPatterns(), (std::vector<std::string> { "WET", "PAINT" }));
    const std::vector<std::string> shown = ShownNames();
    ASSERT_EQ(shown.size(), 7u);
    for (const char* wet : { "WET_Glove", "Hat_WET", "PAINT_Tin", "Brush_PAINT" })
        EXPECT_TRUE(std::binary_search(shown.begin(), shown.end(), wet)) << wet;
    // The list holds exactly the groups in play, and every dropped group's item is disabled.
    std::vector<std::string> inPlay = tracker.GetWetItems();
    std::sort(inPlay.begin(), inPlay.end());
    EXPECT_EQ(inPlay, shown);
    for (const std::string& name : before)
        EXPECT_EQ(
            B().Item(name)->IsDisabled(), !std::binary_search(shown.begin(), shown.end(), name))
            << name;
    // All thirty are still there, in another order.
    std::vector<std::string> after = TaskNames();
    EXPECT_NE(after, before);
    std::sort(after.begin(), after.end());
    std::vector<std::string> sorted = before;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(after, sorted);

    // Once is all: a second call neither draws nor changes the task.
    const std::vector<std::string> trimmed = TaskNames();
    a_srand(5);
    tracker.Init();
    const int next = a_rand();
    a_srand(5);
    EXPECT_EQ(next, a_rand());
    EXPECT_EQ(TaskNames(), trimmed);
}

TEST_F(WetPaintItemsTest, InitEndsWhenNoGroupIsLeftToDrop)
{
    // Three dry groups, a wet one and a named group without entries ("Nowhere" names no item).
    BuildStreet(Street({ "Cup", "WET_Coat", "Pen", "Lamp" }, ", Nowhere"));
    ASSERT_EQ(Task().size(), 5u);
    CWetPaintItems tracker = Tracker();
    tracker.Init();
    EXPECT_TRUE(tracker.IsInitialised());
    EXPECT_EQ(ShownNames(), (std::vector<std::string> { "Nowhere", "WET_Coat" }));
    for (const char* dry : { "Cup", "Pen", "Lamp" })
        EXPECT_TRUE(B().Item(dry)->IsDisabled()) << dry;
}

TEST_F(WetPaintItemsTest, InitOfAnEmptyTaskOrWithoutAPersonage)
{
    BuildStreet(Street({}));
    ASSERT_TRUE(Task().empty());
    CWetPaintItems unbound = Tracker(false, false);
    unbound.Init();
    EXPECT_FALSE(unbound.IsInitialised());
    CWetPaintItems disabled = Tracker(true);
    disabled.Init();
    EXPECT_FALSE(disabled.IsInitialised());
    CWetPaintItems tracker = Tracker();
    tracker.Init();
    EXPECT_TRUE(tracker.IsInitialised());
    EXPECT_TRUE(tracker.GetWetItems().empty());
}

TEST_F(WetPaintItemsTest, CompletionShowsWithinATenthOfASecondOfTheLastFind)
{
    BuildStreet(Street({ "Cup", "WET_Coat", "Pen" }));
    // The pen's group is off the panel: its item does not hold the completion back.
    Task()[2].SetVisible(false);
    CWetPaintItems unbound = Tracker(false, false);
    unbound.Update(1.f);
    EXPECT_EQ(unbound.GetTimer(), 0.f);
    EXPECT_FALSE(AllFoundShown());

    CWetPaintItems tracker = Tracker(true);
    tracker.Update(0.2f);
    EXPECT_FALSE(AllFoundShown());
    B().Item("Cup")->SetVisible(false);
    tracker.Update(0.2f);
    EXPECT_FALSE(AllFoundShown());
    B().Item("WET_Coat")->SetVisible(false);
    tracker.Update(0.05f);
    EXPECT_FALSE(AllFoundShown());
    tracker.Update(0.05f);
    EXPECT_TRUE(AllFoundShown());
    EXPECT_TRUE(tracker.IsDone());
    // Done is done: a thing shown again does not hide the sign.
    B().Item("Cup")->SetVisible(true);
    tracker.Update(1.f);
    EXPECT_TRUE(AllFoundShown());
}

TEST_F(WetPaintItemsTest, VisibleWetItemsOfARoom)
{
    BuildStreet(Street({ "Cup", "WET_Coat", "Pen" }));
    CWetPaintItems tracker = Tracker();
    EXPECT_FALSE(tracker.HasVisibleWetItem(CWetPaintItems::kStreetRoom)); // nothing in play yet
    tracker.Init();
    EXPECT_TRUE(tracker.HasVisibleWetItem(CWetPaintItems::kStreetRoom));
    EXPECT_FALSE(tracker.HasVisibleWetItem("Elsewhere"));
    B().Item("WET_Coat")->SetVisible(false);
    EXPECT_FALSE(tracker.HasVisibleWetItem(CWetPaintItems::kStreetRoom));
    EXPECT_EQ(tracker.FindInPaintRooms("Cup"), B().Item("Cup"));
    EXPECT_EQ(tracker.FindInPaintRooms("Nothing"), nullptr);
    CWetPaintItems unbound = Tracker(false, false);
    EXPECT_FALSE(unbound.HasVisibleWetItem(CWetPaintItems::kStreetRoom));
}

TEST_F(WetPaintItemsTest, ALoadedTrimIsNotTrimmedAgain)
{
    BuildStreet(Street(ThirtyNames()));
    CWetPaintItems tracker = Tracker();
    tracker.Init();
    tracker.Update(0.05f);
    const std::vector<uint8_t> saved = Saved(tracker);

    // The game continued: the personage's task as saved, a new street tracker loading the record.
    const std::vector<std::string> task = TaskNames();
    CWetPaintItems loaded = Tracker();
    ASSERT_TRUE(Load(loaded, saved));
    EXPECT_TRUE(loaded.IsInitialised());
    EXPECT_TRUE(loaded.IsDisabled());
    EXPECT_EQ(loaded.GetWetItems(), tracker.GetWetItems());
    EXPECT_EQ(loaded.GetTimer(), 0.05f);
    loaded.Init();
    EXPECT_EQ(TaskNames(), task);
    EXPECT_EQ(ShownNames().size(), 7u);
    EXPECT_EQ(Saved(loaded), saved);
}

TEST_F(WetPaintItemsTest, ADamagedRecordChangesNothing)
{
    BuildStreet(Street({ "Cup", "WET_Coat" }));
    CWetPaintItems tracker = Tracker();
    tracker.Apply({ false, 0.f, true, { "Cup", "WET_Coat" } });
    const std::vector<uint8_t> saved = Saved(tracker);
    ASSERT_EQ(saved.size(), 1u + 4 + 1 + 4 + 4 + 9);

    std::vector<std::vector<uint8_t>> damaged;
    for (size_t length = 0; length < saved.size(); ++length)
        damaged.emplace_back(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(length));
    const auto with = [&saved](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> edited = saved;
        std::copy(bytes.begin(), bytes.end(), edited.begin() + static_cast<std::ptrdiff_t>(at));
        return edited;
    };
    damaged.push_back(with(0, { 2 })); // done neither 0 nor 1
    damaged.push_back(with(5, { 7 })); // initialised neither 0 nor 1
    damaged.push_back(with(1, { 0x00, 0x00, 0xC0, 0x7F })); // the timer not a number
    damaged.push_back(with(6, { 0xFF, 0xFF, 0xFF, 0xFF })); // a negative count
    damaged.push_back(with(6, { 0x00, 0x00, 0x00, 0x10 })); // a count beyond the bytes
    for (const std::vector<uint8_t>& bytes : damaged) {
        CWetPaintItems fresh = Tracker();
        aByteReader in(bytes.data(), bytes.size());
        CWetPaintItems::Record record;
        EXPECT_FALSE(fresh.ReadRecord(in, record)) << bytes.size();
        EXPECT_TRUE(in.failed());
        EXPECT_FALSE(fresh.IsInitialised());
        EXPECT_TRUE(fresh.GetWetItems().empty());
    }
}

} // namespace
