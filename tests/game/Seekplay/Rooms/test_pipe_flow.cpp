// The pipe-flow room on the demo's network (three sections, the start valve and the junction):
// the water held by the shut start valve, a golden run, the water sent into the dead end failing
// the run and running again with the valves kept, the reset button, Skip solving by itself, the
// win item's delay, the steps a frame, the stall counter, hints, and the record loaded whole or
// not at all. The demo room is played from the Workshop's map by its script.
#include "game/Seekplay/Rooms/pipe_flow_small_room.h"
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Puzzles/PipeFlowItemStorage.h"
#include "Seekplay/Puzzles/PipeLocks.h"
#include "Seekplay/Rooms/PipeFlow.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_image.h"
#include "gui/a_widget.h"
#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;

constexpr float kStep = vexo_test::RoomClassBuilder::kStep;
// The demo's places (tools/demo/pipeflow.py).
const aRect kStartValveSide(288, 312, 24, 20);
const aVector2 kRightArm(400.f, 490.f);

class PipeFlowTest : public RoomClassTest {
protected:
    CPipeFlow& Demo(const std::string* roomIni = nullptr)
    {
        m_room = dynamic_cast<CPipeFlow*>(B().BuildFromGame("PipeFlow", roomIni));
        if (!m_room)
            throw std::runtime_error("no pipe-flow room");
        return *m_room;
    }
    // The demo's room.ini with a line of [PuzzleData] replaced.
    std::string DemoIni(const std::string& key, const std::string& value)
    {
        std::string text = vexo_test::readFile(
            B().GameRoot() + "/GameData/_Locations/Puzzles/PipeFlow/room.ini");
        const size_t at = text.find(key + " = ");
        if (at == std::string::npos)
            throw std::runtime_error("no key " + key);
        const size_t end = text.find('\n', at);
        return text.replace(at, end - at, key + " = " + value);
    }

    CPipeFlowItemStorage& Flow() { return *m_room->GetStorage(); }
    CPipeLock& Lock(int32_t n) { return *m_room->GetLocks()->GetLock(n); }
    bool Shown(const std::string& item) { return B().Item(item)->IsVisible(); }
    bool Played(const std::string& sound) const
    {
        return Count(m_builder->SoundsPlayed(), sound) > 0;
    }
    static size_t Count(const std::vector<std::string>& list, const std::string& what)
    {
        return static_cast<size_t>(std::count(list.begin(), list.end(), what));
    }
    size_t Messages(const std::string& key) const { return Count(m_builder->MessagesShown(), key); }

    // Every pixel's alpha of the three hiders, folded (FNV-1a).
    uint32_t HiderChecksum()
    {
        uint32_t hash = 2166136261u;
        for (const auto& item : Flow().GetItems()) {
            aImage* image = pipeflow::ItemImage(*item->GetHider());
            aImage::LockInfo info;
            EXPECT_TRUE(image->lock(info, nullptr, true));
            for (int y = 0; y < info.rect.height; ++y)
                for (int x = 0; x < info.rect.width; ++x)
                    hash = (hash ^ (info.GetColorAt(x, y) >> 24)) * 16777619u;
            image->unlock();
        }
        return hash;
    }
    // Flowed pixels of the section's picture inside a room rectangle.
    int FlowedIn(int section, const aRect& r)
    {
        CSpyItem* hider = Flow().GetItems()[size_t(section - 1)]->GetHider();
        const aRect at = pipeflow::ItemRect(*hider);
        aImage* image = pipeflow::ItemImage(*hider);
        aImage::LockInfo info;
        EXPECT_TRUE(image->lock(info, nullptr, true));
        int count = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                count += (info.GetColorAt(x - at.x, y - at.y) >> 24) == 0 ? 1 : 0;
        image->unlock();
        return count;
    }
    bool UntilWon(int frames)
    {
        for (int i = 0; i < frames && !m_room->IsWon(); ++i)
            B().Frame();
        return m_room->IsWon();
    }
    void CloseMessage()
    {
        B().Frame(10);
        B().Dialogs().GetMessageDialog().Hide();
    }
    // The start valve opened with the junction as it stands.
    void OpenStartValve() { ASSERT_TRUE(B().ClickItem("#N_LOCK1_STATE1")); }
    // The start valve opened with the junction unturned, and the frames played until the water
    // in the dead end fails the run: true when its message showed, once.
    bool RunIntoTheDeadEnd()
    {
        OpenStartValve();
        for (int i = 0; i < 600 && Messages("DidntWork") == 0; ++i)
            B().Frame();
        return Messages("DidntWork") == 1;
    }
    // The failed run's message closed: the water from the inlet again (the hiders as `fresh`),
    // the start valve shut.
    void ExpectAFreshRunOnceClosed(uint32_t fresh)
    {
        CloseMessage();
        B().Frame();
        EXPECT_FALSE(m_room->IsRestartPending());
        EXPECT_EQ(HiderChecksum(), fresh);
        EXPECT_TRUE(Lock(1).GetEntries()[0].closed);
        EXPECT_TRUE(Shown("#N_LOCK1_STATE1"));
    }
    void TurnJunction(const std::string& shown) { ASSERT_TRUE(B().ClickItem(shown)); }

    CPipeFlow* m_room = nullptr;
};

TEST_F(PipeFlowTest, TheWaterWaitsAtTheShutStartValve)
{
    CPipeFlow& room = Demo();
    EXPECT_EQ(room.GetClassName(), "PipeFlow");
    EXPECT_EQ(room.GetFlowSpeed(), 600.f);
    EXPECT_EQ(room.GetFlowSpeedSolving(), 1500.f);
    EXPECT_EQ(room.GetUnlockToSolve(), (std::vector<std::string> { "2_right", "1_up" }));
    ASSERT_EQ(Flow().GetItems().size(), 3u);
    ASSERT_EQ(room.GetLocks()->GetLocks().size(), 2u);
    EXPECT_TRUE(room.GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(B().Dialogs().GetPanel().IsBackVisible());
    EXPECT_TRUE(Shown("#N_LOCK1_STATE1"));
    EXPECT_FALSE(Shown("#N_LOCK1_STATE2"));
    EXPECT_TRUE(Shown("#N_LOCK2_STATE1"));

    B().Frame(150);
    // The inlet and the pipe down to the valve are full; nothing passed the shut side.
    EXPECT_GT(FlowedIn(1, aRect(288, 230, 24, 19)), 400);
    EXPECT_EQ(FlowedIn(1, kStartValveSide), 0);
    EXPECT_TRUE(std::any_of(Flow().GetItems().begin(), Flow().GetItems().end(),
        [](const auto& section) { return !section->GetFront().empty(); }));
    EXPECT_FALSE(Flow().IsStalled());
    EXPECT_EQ(CPipeFlow::GetStallCount(), 0);
    EXPECT_EQ(Messages("DidntWork"), 0u);
    EXPECT_FALSE(Flow().IsValveBusy(Lock(1)));
    EXPECT_TRUE(Played("pipe_liquid_move"));
}

TEST_F(PipeFlowTest, AGoldenRunToTheOutlet)
{
    CPipeFlow& room = Demo();
    TurnJunction("#N_LOCK2_STATE1");
    EXPECT_TRUE(Shown("#N_LOCK2_STATE2"));
    EXPECT_TRUE(Played("pipe_valve_turn"));
    OpenStartValve();
    EXPECT_TRUE(Shown("#N_LOCK1_STATE2"));
    B().Frame(40);
    EXPECT_EQ(HiderChecksum(), 0x983fa70fu);

    // Once the water is past the junction that valve no longer turns.
    for (int i = 0; i < 200 && !Flow().IsValveBusy(Lock(2)); ++i)
        B().Frame();
    ASSERT_TRUE(Flow().IsValveBusy(Lock(2)));
    TurnJunction("#N_LOCK2_STATE2");
    EXPECT_EQ(Lock(2).GetState(), 1);

    ASSERT_TRUE(UntilWon(600));
    // The dead end stayed dry; the outlet is full where the end point is.
    EXPECT_EQ(FlowedIn(2, aRect(100, 480, 24, 60)), 0);
    EXPECT_TRUE(Flow().IsEndReached(room.GetEndPoint()));
    EXPECT_TRUE(Played("pipe_done"));
    EXPECT_TRUE(Shown("SLUSH_ANIM"));
    EXPECT_FALSE(room.GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(room.IsHintAvailable());
    // The win item 1.5 s later, not before.
    B().Frame(36);
    EXPECT_FALSE(Shown("WINPUZZLE"));
    B().Frame(2);
    EXPECT_TRUE(Shown("WINPUZZLE"));
    EXPECT_TRUE(room.GetPropertys().m_puzzleComplete);
    EXPECT_EQ(room.GetSkipCount(), 0);
    EXPECT_EQ(Messages("DidntWork"), 0u);
}

TEST_F(PipeFlowTest, WaterInTheDeadEndFailsTheRunWhichStartsAgainWithTheValvesKept)
{
    CPipeFlow& room = Demo();
    const uint32_t fresh = HiderChecksum();
    ASSERT_TRUE(RunIntoTheDeadEnd());
    EXPECT_TRUE(Played("pipe_corrupted"));
    EXPECT_TRUE(room.IsRestartPending());
    EXPECT_GT(FlowedIn(2, aRect(100, 520, 24, 20)), 0);
    EXPECT_EQ(FlowedIn(2, aRect(340, 480, 24, 24)), 0);

    // While the message shows nothing moves.
    const uint32_t failed = HiderChecksum();
    B().Frame(5);
    EXPECT_EQ(HiderChecksum(), failed);
    // The junction as it was.
    ExpectAFreshRunOnceClosed(fresh);
    EXPECT_EQ(Lock(2).GetState(), 0);
    EXPECT_FALSE(room.IsWon());

    // Turned the right way this time, the run is won.
    TurnJunction("#N_LOCK2_STATE1");
    OpenStartValve();
    EXPECT_TRUE(UntilWon(600));
    EXPECT_EQ(Messages("DidntWork"), 1u);
}

// Saved and continued while the failed run's message shows: the restart was not in the record,
// yet the continued run starts again once the message is closed, and its valves turn.
TEST_F(PipeFlowTest, ARunSavedAtTheDeadEndStartsAgainWhenContinued)
{
    CPipeFlow& room = Demo();
    const uint32_t fresh = HiderChecksum();
    ASSERT_TRUE(RunIntoTheDeadEnd());
    const std::vector<uint8_t> record = B().Save();
    const uint32_t failed = HiderChecksum();

    // A continue resets the room before it loads the record.
    room.Reset();
    ASSERT_FALSE(room.IsRestartPending());
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(HiderChecksum(), failed);
    EXPECT_TRUE(room.IsRestartPending());
    EXPECT_EQ(CPipeFlow::GetStallCount(), 0);
    EXPECT_EQ(B().Save(), record);
    ExpectAFreshRunOnceClosed(fresh);

    TurnJunction("#N_LOCK2_STATE1");
    EXPECT_EQ(Lock(2).GetState(), 1);
    OpenStartValve();
    EXPECT_TRUE(UntilWon(600));
    EXPECT_EQ(Messages("DidntWork"), 1u);
}

TEST_F(PipeFlowTest, FourStalledFramesAndAMovingOneFailNothing)
{
    CPipeFlow& room = Demo();
    OpenStartValve();
    for (int i = 0; i < 600 && CPipeFlow::GetStallCount() < 4; ++i)
        B().Frame();
    ASSERT_EQ(CPipeFlow::GetStallCount(), 4);
    // Water somewhere it can go: the next frame is not stalled.
    Flow().GetItems()[1]->GetFront().push_back(kRightArm);
    B().Frame();
    EXPECT_EQ(CPipeFlow::GetStallCount(), 0);
    EXPECT_FALSE(room.IsRestartPending());
    EXPECT_EQ(Messages("DidntWork"), 0u);
}

TEST_F(PipeFlowTest, TheResetButtonStartsEverythingAfresh)
{
    CPipeFlow& room = Demo();
    TurnJunction("#N_LOCK2_STATE1");
    OpenStartValve();
    const aRect belowValve(288, 342, 24, 50);
    for (int i = 0; i < 200 && FlowedIn(1, belowValve) == 0; ++i)
        B().Frame();
    ASSERT_GT(FlowedIn(1, belowValve), 0);
    // The red button hides under the mouse; the yellow one beneath takes the click.
    CSpyItem* red = B().Item("#N_RESET_BUTTON_RED");
    const aRect rect = red->GetRect();
    B().MoveTo(rect.x + rect.width / 2, rect.y + rect.height / 2);
    EXPECT_FALSE(red->IsVisible());
    B().Click(rect.x + rect.width / 2, rect.y + rect.height / 2);
    // The water from the inlet again, every valve as the room's data sets it.
    EXPECT_EQ(FlowedIn(1, belowValve), 0);
    EXPECT_EQ(FlowedIn(1, aRect(160, 228, 128, 24)), 0);
    EXPECT_EQ(Lock(1).GetState(), 0);
    EXPECT_TRUE(Lock(1).GetEntries()[0].closed);
    EXPECT_EQ(Lock(2).GetState(), 0);
    EXPECT_TRUE(Shown("#N_LOCK2_STATE1"));
    EXPECT_FALSE(Shown("#N_LOCK2_STATE2"));
    B().MoveTo(10, 10);
    EXPECT_TRUE(red->IsVisible());
    EXPECT_FALSE(room.IsWon());
}

TEST_F(PipeFlowTest, SkipOpensTheValvesAndTheWaterFindsItsWay)
{
    CPipeFlow& room = Demo();
    B().Frame(20);
    room.Skip();
    EXPECT_TRUE(room.IsSolving());
    EXPECT_EQ(room.GetFlowSpeed(), 1500.f);
    EXPECT_FALSE(room.GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(B().Dialogs().GetPanel().IsSolveVisible());
    EXPECT_FALSE(room.IsHintAvailable());
    EXPECT_FALSE(Lock(1).GetEntries()[0].closed);
    EXPECT_FALSE(Lock(2).GetEntries()[0].closed); // RIGHT
    EXPECT_TRUE(Lock(2).GetEntries()[1].closed); // LEFT
    // Clicks do nothing while it solves itself, and the red button stays.
    const uint32_t before = Lock(2).GetState();
    TurnJunction("#N_LOCK2_STATE2");
    EXPECT_EQ(uint32_t(Lock(2).GetState()), before);
    CSpyItem* red = B().Item("#N_RESET_BUTTON_RED");
    const aRect rect = red->GetRect();
    B().Click(rect.x + rect.width / 2, rect.y + rect.height / 2);
    EXPECT_TRUE(red->IsVisible());
    EXPECT_TRUE(room.IsSolving());

    ASSERT_TRUE(UntilWon(400));
    B().Frame(40);
    EXPECT_TRUE(Shown("WINPUZZLE"));
    EXPECT_EQ(room.GetSkipCount(), 1);
    // A second Skip changes nothing.
    room.Skip();
    EXPECT_EQ(room.GetSkipCount(), 1);
}

TEST_F(PipeFlowTest, SkipAfterAFailedRunStillFloodsToTheOutlet)
{
    CPipeFlow& room = Demo();
    ASSERT_TRUE(RunIntoTheDeadEnd());
    ASSERT_TRUE(room.IsRestartPending());
    // The restart would shut the start valve again with nothing left to open it.
    room.Skip();
    EXPECT_FALSE(room.IsRestartPending());
    CloseMessage();
    ASSERT_TRUE(UntilWon(1500));
    EXPECT_FALSE(Lock(1).GetEntries()[0].closed);
}

TEST_F(PipeFlowTest, WhereNoWaterCanArriveSkipWinsAtOnce)
{
    {
        const std::string ini = DemoIni("FlowSpeedSolving", "0");
        CPipeFlow& room = Demo(&ini);
        EXPECT_EQ(m_log->count("PipeFlow: FlowSpeedSolving is 0"), 1u);
        room.Skip();
        EXPECT_TRUE(room.IsWon());
        EXPECT_TRUE(Shown("SLUSH_ANIM"));
    }
    {
        // The end point outside every section.
        CPipeFlow& room = Demo();
        CSpyItem* end = B().Item("N_END");
        end->SetPosition(room.GetPosition() + aVector2(20.f, 740.f), false);
        room.RestartFlow(false);
        room.Skip();
        EXPECT_TRUE(room.IsWon());
    }
    {
        // The end point in the junction's right side, which Skip shuts.
        const std::string ini = DemoIni("UnlockToSolve", "2_left 1_up");
        CPipeFlow& room = Demo(&ini);
        CSpyItem* end = B().Item("N_END");
        end->SetPosition(room.GetPosition() + aVector2(320.f, 490.f), false);
        room.RestartFlow(false);
        room.Skip();
        EXPECT_TRUE(room.IsWon());
    }
    EXPECT_EQ(m_log->count("no liquid can reach the end point: solved at once"), 3u);
    B().Frame(40);
    EXPECT_TRUE(Shown("WINPUZZLE"));
}

TEST_F(PipeFlowTest, ASpeedThatIsNoNumberOfStepsCountsAsNone)
{
    for (const char* speed : { "0", "-5", "1e39", "nonsense" }) {
        const std::string ini = DemoIni("FlowSpeed", speed);
        CPipeFlow& room = Demo(&ini);
        EXPECT_EQ(room.GetFlowSpeed(), 0.f) << speed;
        const uint32_t fresh = HiderChecksum();
        B().Frame(10);
        EXPECT_EQ(HiderChecksum(), fresh) << speed;
    }
    EXPECT_EQ(m_log->count("PipeFlow: FlowSpeed is 0"), 4u);
}

TEST_F(PipeFlowTest, StepsRunWhenTheirTimeHasGoneByAndFractionsCarryOver)
{
    {
        // 30 a second at 0.04 s a frame: 1.2 steps a frame, the fraction carried: seven steps
        // in six frames (the fifth frame's sum falls a hair short of 2 in floats).
        const std::string ini = DemoIni("FlowSpeed", "30");
        CPipeFlow& room = Demo(&ini);
        const float expected[] = { 0.2f, 0.4f, 0.6f, 0.8f, 1.f, 0.2f };
        for (const float left : expected) {
            B().Frame();
            EXPECT_NEAR(room.GetStepAccumulator(), left, 1e-4f);
        }
    }
    {
        // 25 a second: exactly one step's time after a frame, which is not yet a step.
        const std::string ini = DemoIni("FlowSpeed", "25");
        CPipeFlow& room = Demo(&ini);
        ASSERT_EQ(25.f * kStep, 1.f);
        const uint32_t fresh = HiderChecksum();
        B().Frame();
        EXPECT_EQ(room.GetStepAccumulator(), 1.f);
        EXPECT_EQ(HiderChecksum(), fresh);
        B().Frame();
        EXPECT_EQ(room.GetStepAccumulator(), 0.f);
        EXPECT_NE(HiderChecksum(), fresh);
    }
    {
        // A speed beyond any frame: the frame ends, the fraction is dropped.
        const std::string ini = DemoIni("FlowSpeed", "3e38");
        CPipeFlow& room = Demo(&ini);
        B().Frame(2);
        EXPECT_EQ(room.GetStepAccumulator(), 0.f);
    }
}

TEST_F(PipeFlowTest, OnlyTheFirstHintCostsOne)
{
    CPipeFlow& room = Demo();
    CDialogSeekplayPanel& panel = B().Dialogs().GetPanel();
    EXPECT_TRUE(room.IsHintAvailable());
    panel.SetHintsCount(3);
    room.ShowHint();
    EXPECT_EQ(panel.GetHintsCount(), 3);
    EXPECT_TRUE(room.IsHintShown());
    EXPECT_EQ(B().Dialogs().GetTipManager().GetText()->GetText(),
        L"Turn the lower valve towards the outlet, then open the upper valve.");
    room.ShowHint();
    EXPECT_EQ(panel.GetHintsCount(), 4);
    room.ShowHint();
    EXPECT_EQ(panel.GetHintsCount(), 5);
}

// Where the room's own part of its record starts.
size_t OwnPartAt(const std::vector<uint8_t>& record)
{
    SaveLoadSystem system;
    aByteReader in(record.data(), record.size());
    SRoomRecord room;
    EXPECT_TRUE(room.Read(system, in));
    return record.size() - in.remaining();
}

TEST_F(PipeFlowTest, ARecordMidRunLoadsBackAndTheWaterFlowsOn)
{
    CPipeFlow& room = Demo();
    TurnJunction("#N_LOCK2_STATE1");
    OpenStartValve();
    B().Frame(40);
    const std::vector<uint8_t> record = B().Save();
    const uint32_t saved = HiderChecksum();
    room_record_test::ExpectRoundTrip(room);

    // Elsewhere in the run, then loaded back: the water is where it was and flows on.
    B().Frame(60);
    ASSERT_NE(HiderChecksum(), saved);
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(HiderChecksum(), saved);
    EXPECT_EQ(B().Save(), record);
    EXPECT_FALSE(room.IsRestartPending());
    EXPECT_EQ(Lock(2).GetState(), 1);
    EXPECT_TRUE(Shown("#N_LOCK1_STATE2"));
    EXPECT_TRUE(UntilWon(600));
}

TEST_F(PipeFlowTest, ARecordIsRefusedWholeWhenAnyPartIsNotThisRoomsOwn)
{
    m_room = dynamic_cast<CPipeFlow*>(
        B().Build("PipeFlow", "SmallPipes", pipe_flow_test::SmallPipeFlowRoom()));
    ASSERT_NE(m_room, nullptr);
    CPipeFlow& room = *m_room;
    ASSERT_EQ(Flow().GetItems().size(), 2u);
    ASSERT_EQ(room.GetLocks()->GetLocks().size(), 2u);
    B().Frame(3);
    room.ShowHint();
    const std::vector<uint8_t> record = B().Save();
    room_record_test::ExpectRoundTrip(room);
    room_record_test::ExpectEveryCutRefused(room, record, "CPipeFlow", m_log.get());
    // After the room's fields: u8 solving, u8 won, f32 speed, u8 hint shown, i32 sections, the
    // first section's i32 front count. At the end: lock 1 (one side, 17 bytes), lock 2 (two
    // sides, 22 bytes).
    const size_t own = OwnPartAt(record);
    const size_t locks = record.size() - 17 - 22;
    room_record_test::ExpectFlipsRefused(room, record,
        { { own, 2 }, { own + 1, 2 }, { own + 5, 0xFF }, { own + 6, 2 }, { own + 7, 1 },
            { own + 7, 3 }, { own + 11, 0xFF }, { locks, 3 }, { locks + 4, 2 }, { locks + 8, 2 },
            { locks + 12, 1 }, { locks + 16, 2 }, { locks + 17 + 4, 2 }, { locks + 17 + 12, 2 } },
        "CPipeFlow", m_log.get());
}

TEST_F(PipeFlowTest, AWonRoomLoadedShowsItsWinItemAtOnce)
{
    CPipeFlow& room = Demo();
    room.Skip();
    ASSERT_TRUE(UntilWon(400));
    // Saved before the plate shows; the delay is not saved.
    const std::vector<uint8_t> won = B().Save();
    B().Frame(40);
    ASSERT_TRUE(Shown("WINPUZZLE"));
    B().Item("WINPUZZLE")->SetVisible(false);
    ASSERT_TRUE(B().Load(won));
    EXPECT_TRUE(room.IsWon());
    EXPECT_TRUE(room.IsSolving());
    B().Frame();
    EXPECT_TRUE(Shown("WINPUZZLE"));
    // The win counted once, whatever the loads.
    EXPECT_EQ(room.GetSkipCount(), 1);
}

TEST_F(PipeFlowTest, TheWinItemWaitsWhileAMessageShows)
{
    CPipeFlow& room = Demo();
    room.Skip();
    ASSERT_TRUE(UntilWon(400));
    B().Dialogs().ShowMessage("DidntWork", room.GetName(), true);
    B().Frame(60);
    EXPECT_FALSE(Shown("WINPUZZLE"));
    B().Dialogs().GetMessageDialog().Hide();
    B().Frame(36);
    EXPECT_FALSE(Shown("WINPUZZLE"));
    B().Frame(3);
    EXPECT_TRUE(Shown("WINPUZZLE"));
}

// The golden record: the junction turned, the start valve open, the water 40 frames on its way.
// Loaded over a run failed in the dead end, so each value below comes from the record.
TEST_F(PipeFlowTest, AGoldenRecordMidRunReloads)
{
    CPipeFlow& room = Demo();
    ASSERT_TRUE(RunIntoTheDeadEnd());
    ASSERT_TRUE(room.IsRestartPending());
    room_record_test::ExpectGoldenReloads(room, "PipeFlow.rec");
    // The sections' water as a run from the fresh room 40 frames on (AGoldenRunToTheOutlet).
    EXPECT_EQ(HiderChecksum(), 0x983fa70fu);
    EXPECT_TRUE(std::any_of(Flow().GetItems().begin(), Flow().GetItems().end(),
        [](const auto& section) { return !section->GetFront().empty(); }));
    EXPECT_FALSE(Flow().IsStalled());
    EXPECT_FALSE(room.IsRestartPending());
    EXPECT_FALSE(room.IsSolving());
    EXPECT_FALSE(room.IsWon());
    EXPECT_FALSE(room.IsHintShown());
    EXPECT_EQ(room.GetFlowSpeed(), 600.f);
    EXPECT_FALSE(Lock(1).GetEntries()[0].closed);
    EXPECT_EQ(Lock(2).GetState(), 1);
    EXPECT_TRUE(Shown("#N_LOCK1_STATE2"));
    EXPECT_TRUE(Shown("#N_LOCK2_STATE2"));
    // Once the failed run's message is closed, the water flows on to the outlet.
    CloseMessage();
    EXPECT_TRUE(UntilWon(600));
    EXPECT_EQ(Messages("DidntWork"), 1u);
}

} // namespace
