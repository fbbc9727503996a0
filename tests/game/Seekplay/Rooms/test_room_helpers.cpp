// The helpers every room class builds on: the state guard of its slots, the quiet item lookup,
// input through the rooms manager's source, puzzle start and completion with the panel, the
// release of a class's item pointers on Unload, and the whole-record load of a base part with a
// part of the class's own.
#include "game/Seekplay/Puzzles/kit_input.h"
#include "game/Seekplay/Rooms/roomplay_fixture.h"
#include "kernel/a_keys.h"
#include "support/entity_payload.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using roomplay_test::TestRoom;
using spyitem_test::Object;
using spyitem_test::Section;

// Puts a small room with three items through the helpers that room classes share, and checks the
// room, the panel and the log after each call. Room() makes the room from the two texts below, KEY
// visible and the two win pictures hidden, and TestRoom lets the tests call the helpers directly.
// Input comes either from the fixture's server or from a source a test hands to the rooms manager,
// which must be put back before that source goes away. The record tests at the end save a room,
// reset it and load the bytes back, whole or damaged.
std::string HelperItems()
{
    return Section("KEY", { { "Object", "key" } })
        + Section("WINPUZZLE", { { "Object", "win" }, { "Visible", "0" } })
        + Section("PLATE", { { "Object", "plate" }, { "Visible", "0" } });
}

// The numbers are x, y, width and height. KEY covers 100 to 140 both ways, so the cursor at 110,
// 110 is on it, while 500, 500 misses all three objects.
std::string HelperObjects()
{
    return Object("key", 100, 100, 40, 40) + Object("win", 300, 300, 40, 40)
        + Object("plate", 400, 300, 40, 40);
}

class RoomHelpersTest : public roomplay_test::RoomPlayTest {
protected:
    // The room comes back entered and playing, so panel calls take effect at once. The default
    // name Hall is also part of the log lines that the record tests look for.
    TestRoom& Room(const std::string& name = "Hall") { return MakePlayRoom(name, HelperObjects(), HelperItems()); }

    // The panel's three button holders with their buttons, as the game's layout has them.
    std::string PanelLayout() const override
    {
        using inventory_test::Widget;
        std::string text = "window SeekplayInterface\n{\n AreaRect 0 0 1024 768\n";
        text += Widget("GamePanel", { 0, 0, 179, 768 });
        text += Widget("BackBtnPanel", { 200, 10, 60, 30 }, true, Widget("Back", { 0, 0, 60, 30 }));
        text += Widget("ContinueBtnPanel", { 300, 10, 60, 30 }, false,
            Widget("Continue", { 0, 0, 60, 30 }));
        text += Widget("SolveBtnPanel", { 400, 10, 60, 30 }, true, Widget("Solve", { 0, 0, 60, 30 }));
        text += Widget("InventoryArea", { 100, 700, 172, 50 });
        text += "}\n";
        // The message window as the room suites have it.
        const std::string suite = RoomPlayTest::PanelLayout();
        // Only the Message window is taken from the base layout; the panel window before it is
        // replaced by the one above. If the base text had no "window Message", substr() would
        // throw on the failed find.
        return text + suite.substr(suite.find("window Message"));
    }
};

// ---- The slot guard

TEST_F(RoomHelpersTest, EachSlotActsOnlyInItsStates)
{
    TestRoom& room = Room();
    using Slot = TestRoom::Slot;
    // One row is a state with the answer expected for each of the five slots.
    struct Case {
        int32_t state;
        bool afterLoadInit, reset, enter, leave, play;
    };
    // The slots open one after another as a room comes up: AfterLoadInit in kCreated alone, Reset
    // from kLoaded on, Enter from kReset on, Leave once the room has been entered, and Play in
    // kPlaying alone. The clicked and flying states still allow Leave but no play.
    const Case cases[] = {
        { CRoomBase::kConstructed, false, false, false, false, false },
        { CRoomBase::kInitialised, false, false, false, false, false },
        { CRoomBase::kCreated, true, false, false, false, false },
        { CRoomBase::kLoaded, false, true, false, false, false },
        { CRoomBase::kReset, false, true, true, false, false },
        { CRoomBase::kDoorClicked, false, true, true, true, false },
        { CRoomBase::kZoomClicked, false, true, true, true, false },
        { CRoomBase::kItemFlying, false, true, true, true, false },
        { CRoomBase::kItemPicked, false, true, true, true, false },
        { CRoomBase::kPlaying, false, true, true, true, true },
    };
    for (const Case& c : cases) {
        // The state is set directly, without the load or the click that leads to it, so the guard
        // alone is tested.
        room.ForceState(c.state);
        EXPECT_EQ(room.MayAct(Slot::AfterLoadInit), c.afterLoadInit) << c.state;
        EXPECT_EQ(room.MayAct(Slot::Reset), c.reset) << c.state;
        EXPECT_EQ(room.MayAct(Slot::Enter), c.enter) << c.state;
        EXPECT_EQ(room.MayAct(Slot::Leave), c.leave) << c.state;
        EXPECT_EQ(room.MayAct(Slot::Play), c.play) << c.state;
    }
    // Leaves the room playing whatever the table's last row is.
    room.ForceState(CRoomBase::kPlaying);
}

// ---- Items

TEST_F(RoomHelpersTest, TheQuietLookupFindsWhatGetItemFindsAndLogsNothing)
{
    TestRoom& room = Room();
    // Captured after the room is made, so messages from building it are not counted.
    vexo_test::LogCapture log;
    EXPECT_EQ(room.FindItem("KEY"), room.GetItem("KEY"));
    EXPECT_NE(room.FindItem("KEY"), nullptr);
    EXPECT_EQ(room.FindItem("NOSUCH"), nullptr);
    EXPECT_EQ(room.FindItem(""), nullptr);
    // Counted before GetItem() is asked for the same unknown name, because that call does log.
    EXPECT_EQ(log.count("Cannot find item"), 0u);
    EXPECT_EQ(room.GetItem("NOSUCH"), nullptr);
    EXPECT_EQ(log.count("Cannot find item: NOSUCH"), 1u);
}

TEST_F(RoomHelpersTest, UnloadLetsTheClassDropItsPointersWhileTheItemsStillExist)
{
    TestRoom& room = Room();
    int calls = 0;
    bool itemThere = false;
    // The hook holds references to this test's locals, so it must not run after the body ends. The
    // Unload() below uses it up, and the second one shows that an unloaded room does not call it
    // again.
    room.onReleaseItemRefs = [&] {
        ++calls;
        // Looked up inside the hook, while Unload() is under way: a class may still use its item
        // pointers there, and after Unload() the same lookup gives null.
        itemThere = room.FindItem("KEY") != nullptr;
    };
    room.Unload();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(itemThere);
    EXPECT_EQ(room.FindItem("KEY"), nullptr);
    EXPECT_EQ(room.GetState(), CRoomBase::kInitialised);
    // Nothing left to release: an unloaded room is not unloaded again.
    room.Unload();
    EXPECT_EQ(calls, 1);
}

// ---- Input

TEST_F(RoomHelpersTest, RoomsReadTheInputTheirManagerWasHanded)
{
    TestRoom& room = Room();
    kit_test::FrameInput input;
    // The manager keeps the address it is given, so this local source has to be replaced before
    // the test ends.
    m_rooms->SetInput(&input);
    EXPECT_EQ(&room.Input(), &input);

    input.Step({}, 0, 110, 110);
    EXPECT_EQ(room.GetItemUnderCursor(), room.GetItem("KEY"));
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_TRUE(room.MousePos(x, y));
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 110);

    // Frame by frame: up, pressed, held, released.
    struct Case {
        bool down;
        bool pressed, held;
    };
    // `pressed` is true for the first frame down only, `held` for as long as the key is down. The
    // third row, still down but no longer pressed, tells the two apart.
    const Case cases[] = {
        { false, false, false },
        { true, true, true },
        { true, false, true },
        { false, false, false },
    };
    for (const Case& c : cases) {
        // The key and the left button go down together, so one table serves both. Escape is not
        // among the keys and must stay up throughout.
        input.Step(c.down ? std::vector<uint8_t> { aKey::kReturn } : std::vector<uint8_t> {},
            c.down ? 1 : 0, 110, 110);
        EXPECT_EQ(room.LeftPressed(), c.pressed) << c.down;
        EXPECT_EQ(room.KeyPressed(aKey::kReturn), c.pressed) << c.down;
        EXPECT_EQ(room.KeyDown(aKey::kReturn), c.held) << c.down;
        EXPECT_FALSE(room.KeyDown(aKey::kEscape));
    }

    // A source without a mouse: nothing is under it.
    CNoInput none;
    // MousePos() answers false here, so x and y must not be read as a position.
    m_rooms->SetInput(&none);
    EXPECT_FALSE(room.MousePos(x, y));
    EXPECT_EQ(room.GetItemUnderCursor(), nullptr);
    EXPECT_FALSE(room.LeftPressed());
    // Puts the fixture's source back while `input` and `none` still exist; otherwise the manager
    // would be left with a pointer to a dead local.
    m_rooms->SetInput(m_inputSource.get());
}

TEST_F(RoomHelpersTest, LeavingShowsAHiddenSystemCursorAgain)
{
    TestRoom& room = Room();
    // Hidden through the input server and not by the room: Leave() shows the cursor whoever hid
    // it.
    m_input->ShowSystemCursor(false, false);
    room.Leave();
    EXPECT_TRUE(m_input->IsSystemCursorShown());
}

TEST_F(RoomHelpersTest, TheServersMouseReachesTheRoomThroughItsSource)
{
    TestRoom& room = Room();
    MoveTo(110, 110);
    Frame(room);
    EXPECT_EQ(room.GetItemUnderCursor(), room.GetItem("KEY"));
    Click(room, 500, 500);
    // The press outlasts Click() and is still there to be read, until the server's next Update()
    // ends it.
    EXPECT_TRUE(room.LeftPressed());
    EXPECT_EQ(room.GetItemUnderCursor(), nullptr);
    m_input->Update();
    EXPECT_FALSE(room.LeftPressed());
}

// ---- Puzzles

TEST_F(RoomHelpersTest, StartingAndCompletingAPuzzleSetTheFlagsAndThePanel)
{
    TestRoom& room = Room();
    CDialogSeekplayPanel& panel = m_dialogs.GetPanel();
    // Hidden first, so that finding it visible below proves StartPuzzle() showed it.
    panel.SetSolveVisible(false);
    room.StartPuzzle();
    EXPECT_TRUE(room.GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(room.GetPropertys().m_puzzleComplete);
    EXPECT_TRUE(panel.IsSolveVisible());
    EXPECT_TRUE(panel.IsBackVisible());
    EXPECT_FALSE(panel.IsContinueVisible());

    // Without arguments it shows WINPUZZLE and counts as solved by the player, so the skip count
    // stays 0.
    room.CompletePuzzle();
    EXPECT_FALSE(room.GetPropertys().m_puzzleRunning);
    EXPECT_TRUE(room.GetPropertys().m_puzzleComplete);
    EXPECT_TRUE(room.GetItem("WINPUZZLE")->IsVisible());
    EXPECT_FALSE(panel.IsSolveVisible());
    EXPECT_FALSE(panel.IsBackVisible());
    EXPECT_TRUE(panel.IsContinueVisible());
    EXPECT_EQ(room.GetSkipCount(), 0);
}

TEST_F(RoomHelpersTest, CompletionShowsTheNamedWinItemAndCountsASkip)
{
    struct Case {
        const char* winItem;
        bool skipped;
        bool winShown, plateShown;
        int32_t skipCount;
    };
    const Case cases[] = {
        { "WINPUZZLE", false, true, false, 0 },
        { "PLATE", true, false, true, 1 },
        { "", true, false, false, 1 },      // the room shows its own, e.g. by a fade
        { "NOSUCH", false, false, false, 0 }, // a win item the room lacks is passed over
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new room for each row, Room1 to Room4, so the flags, the pictures and the skip count
        // start afresh.
        TestRoom& room = Room("Room" + std::to_string(++n));
        vexo_test::LogCapture log;
        room.StartPuzzle();
        room.CompletePuzzle(c.winItem, c.skipped);
        EXPECT_EQ(room.GetItem("WINPUZZLE")->IsVisible(), c.winShown) << c.winItem;
        EXPECT_EQ(room.GetItem("PLATE")->IsVisible(), c.plateShown) << c.winItem;
        EXPECT_EQ(room.GetSkipCount(), c.skipCount) << c.winItem;
        EXPECT_TRUE(room.GetPropertys().m_puzzleComplete) << c.winItem;
        // NOSUCH is not in the room, and completing with it must set the flags without a complaint
        // in the log.
        EXPECT_EQ(log.count("Cannot find item"), 0u) << c.winItem;
    }
}

TEST_F(RoomHelpersTest, AnInactiveRoomLeavesThePanelAlone)
{
    TestRoom& room = Room();
    // Leave() takes the room back to kReset. From there the puzzle flags still change, but the
    // panel keeps what it had.
    room.Leave();
    ASSERT_EQ(room.GetState(), CRoomBase::kReset);
    CDialogSeekplayPanel& panel = m_dialogs.GetPanel();
    panel.SetSolveVisible(false);
    room.StartPuzzle();
    EXPECT_TRUE(room.GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(panel.IsSolveVisible());
    room.CompletePuzzle();
    EXPECT_TRUE(panel.IsBackVisible());
    EXPECT_FALSE(panel.IsContinueVisible());
    // Entered again, the room shows its state.
    room.Enter(nullptr);
    // The panel is set from the stored flags, so the completion made while the room was inactive
    // shows now: Continue in place of Back and Solve.
    room.ShowPuzzlePanel();
    EXPECT_FALSE(panel.IsSolveVisible());
    EXPECT_FALSE(panel.IsBackVisible());
    EXPECT_TRUE(panel.IsContinueVisible());
}

// ---- The whole-record load

class RoomRecordLoadTest : public RoomHelpersTest {
protected:
    // The room's base record followed by one i32 of a class's own.
    std::vector<uint8_t> Record(TestRoom& room, int32_t own)
    {
        // The own value is the last 4 bytes, after the whole base record, which is why the damage
        // test finds the base size as the full size less 4.
        std::vector<uint8_t> bytes = vexo_test::SavePayload(room);
        aByteWriter out;
        out.writeI32(own);
        bytes.insert(bytes.end(), out.data(), out.data() + out.size());
        return bytes;
    }

    // Loads with an own part that takes one i32 from 0 to 9; answers whether the reader held.
    bool Load(TestRoom& room, const std::vector<uint8_t>& bytes)
    {
        int32_t read = -1;
        TestRoom::OwnRecord own;
        // Reading only parses into the local `read` and answers whether the value will do; nothing
        // of the room or fixture's result is set until apply. That split is what lets a refused
        // record change nothing.
        own.read = [&](aByteReader& in, const cLoadContext& context) {
            ++m_reads;
            EXPECT_EQ(context.GetRoomsManager(), m_rooms.get());
            read = in.readI32();
            return read >= 0 && read <= 9;
        };
        // Runs only when both parts were read and accepted. It notes the skip count the room has
        // at that moment, so a test can tell that the base part went in first.
        own.apply = [&] {
            m_applied = read;
            // The base part is in before the class's own apply runs.
            m_skipCountAtApply = room.GetSkipCount();
        };
        SaveLoadSystem system;
        aByteReader in(bytes.data(), bytes.size());
        room.LoadRoomRecord(system, in, "CTestRoom", own);
        // LoadRoomRecord() is judged by the reader: a refused record leaves it failed, even where
        // the bytes were enough, as with an own value of 10.
        return !in.failed();
    }

    // The two -1 values mean that apply has not run, as neither an accepted own value, 0 to 9, nor
    // a skip count is negative.
    int m_reads = 0;
    int32_t m_applied = -1;
    int32_t m_skipCountAtApply = -1;
};

TEST_F(RoomRecordLoadTest, AWholeRecordAppliesTheBaseThenTheOwnPart)
{
    TestRoom& room = Room();
    // Completing as a skip sets the count to 1 and Reset() takes it back to 0, so the 1 seen in
    // apply can only have come from the record.
    room.CompletePuzzle("", true);
    const std::vector<uint8_t> bytes = Record(room, 7);
    room.Reset();
    ASSERT_EQ(room.GetSkipCount(), 0);

    vexo_test::LogCapture log;
    EXPECT_TRUE(Load(room, bytes));
    EXPECT_EQ(m_applied, 7);
    EXPECT_EQ(m_skipCountAtApply, 1);
    EXPECT_TRUE(room.GetPropertys().m_puzzleComplete);
    EXPECT_EQ(log.count("damaged record"), 0u);
}

TEST_F(RoomRecordLoadTest, ADamagedPartChangesNothingAndIsLoggedOnceUnderTheOwner)
{
    TestRoom& room = Room();
    room.CompletePuzzle("", true);
    const std::vector<uint8_t> saved = Record(room, 7);
    const size_t baseSize = saved.size() - 4;
    room.Reset();
    // The state to compare with is the reset room, which differs from the saved one, so a base
    // part applied by mistake would show.
    const std::vector<uint8_t> before = vexo_test::SavePayload(room);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int reads; // whether the own part was read at all
    };
    std::vector<uint8_t> badValue = saved;
    // Accepted values end at 9, so 10 is the nearest one to be refused.
    badValue[baseSize] = 10; // out of the own part's range
    std::vector<uint8_t> badState = saved;
    badState[6] = 0x7F; // the base part's state
    // The base part is read first. If it fails, the own reader is not called, hence 0 reads; if it
    // holds, the own reader is called even with no bytes left for it.
    const Case cases[] = {
        { "own part cut", std::vector<uint8_t>(saved.begin(), saved.end() - 1), 1 },
        { "own part missing", std::vector<uint8_t>(saved.begin(), saved.begin() + baseSize), 1 },
        { "own value refused", badValue, 1 },
        { "base part damaged", badState, 0 },
        { "base part cut", std::vector<uint8_t>(saved.begin(), saved.begin() + baseSize - 1), 0 },
    };
    for (const Case& c : cases) {
        // The counters belong to the fixture and would carry over from the row before.
        m_reads = 0;
        m_applied = -1;
        vexo_test::LogCapture log;
        EXPECT_FALSE(Load(room, c.bytes)) << c.what;
        EXPECT_EQ(m_reads, c.reads) << c.what;
        EXPECT_EQ(m_applied, -1) << c.what;
        EXPECT_EQ(vexo_test::SavePayload(room), before) << c.what;
        EXPECT_EQ(log.count("CTestRoom::LoadSelf(). Room 'Hall', damaged record"), 1u) << c.what;
        // Together with the line above: one message under the owner's name and no second one from
        // the base class.
        EXPECT_EQ(log.count("damaged record"), 1u) << c.what;
    }
}

TEST_F(RoomRecordLoadTest, TheBaseLoadIsTheWholeLoadWithoutAnOwnPart)
{
    TestRoom& room = Room();
    room.CompletePuzzle("", true);
    const std::vector<uint8_t> bytes = vexo_test::SavePayload(room);
    room.Reset();
    EXPECT_TRUE(vexo_test::LoadPayload(room, bytes));
    EXPECT_EQ(vexo_test::SavePayload(room), bytes);

    const std::vector<uint8_t> before = vexo_test::SavePayload(room);
    vexo_test::LogCapture log;
    // One byte short is enough to refuse the whole record, and with no own part the message
    // carries the base class's name.
    EXPECT_FALSE(vexo_test::LoadPayload(room, std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)));
    EXPECT_EQ(vexo_test::SavePayload(room), before);
    EXPECT_EQ(log.count("CRoomBase::LoadSelf(). Room 'Hall', damaged record"), 1u);
}

} // namespace
