// The basement maze built alone from the demo's files, at the builder's fixed frame and with the
// tick count the maze reseeds from held still: walked by clicks and keys in its light, its steam
// timed, its killer faded in and away, caught and retried, won at the alarm by a click and by
// walking into it, and saved at every phase into records that reload byte for byte.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Puzzles/KitGeometry.h"
#include "Seekplay/Rooms/BasementMaze.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "kernel/a_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;

constexpr float kFrame = 0.04f;
constexpr int kCell = 16;
uint32_t g_mazeTicks = 20240601;
uint32_t MazeHeldTicks() { return g_mazeTicks; }

class BasementMazeTest : public RoomClassTest {
protected:
    void SetUp() override
    {
        RoomClassTest::SetUp();
        B().Resources().SetTickFunction(&MazeHeldTicks);
        m_maze = dynamic_cast<CBasementMaze*>(&FromGame("BasementMaze"));
        ASSERT_NE(m_maze, nullptr);
    }
    void TearDown() override
    {
        if (m_builder)
            B().Resources().SetTickFunction(nullptr);
        RoomClassTest::TearDown();
    }

    // The two messages of the way in closed, as a player closes them: the light is on. The mouse
    // rests over the room (over the panel the room takes no keys).
    void LightOn()
    {
        B().MoveTo(600, 300);
        ASSERT_TRUE(m_maze->IsLightOffPending());
        CloseMessage();
        ASSERT_FALSE(m_maze->IsLightOffPending());
        CloseMessage();
    }
    // Once it has faded in (a message fading in counts as shown).
    void CloseMessage()
    {
        B().Frame(10);
        B().Dialogs().GetMessageDialog().Hide();
        B().Frame();
    }
    bool MessageShown() { return B().Dialogs().GetMessageDialog().IsVisible(); }
    std::string LastMessage() const
    {
        const std::vector<std::string> shown = m_builder->MessagesShown();
        return shown.empty() ? std::string() : shown.back();
    }
    size_t Played(const std::string& sound) const
    {
        const std::vector<std::string> played = m_builder->SoundsPlayed();
        return static_cast<size_t>(std::count(played.begin(), played.end(), sound));
    }
    // The screen point of a cell's middle.
    void ClickCell(int x, int y)
    {
        const aVector2 at = m_maze->GetPosition();
        B().Click(static_cast<int>(at.x) + x * kCell + kCell / 2,
            static_cast<int>(at.y) + y * kCell + kCell / 2);
    }
    std::pair<int32_t, int32_t> Cell() const
    {
        int32_t x = -1;
        int32_t y = -1;
        EXPECT_TRUE(m_maze->GetWalker().GetCell(x, y));
        return { x, y };
    }
    // Frames until she stands again (at most the given number); false when she never does.
    bool WalkEnds(int frames = 400)
    {
        for (int i = 0; i < frames; ++i) {
            B().Frame();
            if (m_maze->GetWalker().state != cMazeWalker::kWalking)
                return true;
        }
        return false;
    }
    void WalkTo(int x, int y)
    {
        ClickCell(x, y);
        ASSERT_EQ(m_maze->GetWalker().state, cMazeWalker::kWalking) << x << " " << y;
        ASSERT_TRUE(WalkEnds());
        ASSERT_EQ(Cell(), std::make_pair(x, y));
    }
    bool Shown(const std::string& item)
    {
        const CSpyItem* found = B().Item(item);
        return found && found->IsVisible();
    }
    // The centre of the light is the centre of her current look.
    void ExpectLightOnHer()
    {
        const CSpyItem* current = m_maze->GetWalker().current;
        const CSpyItem* light = m_maze->GetWalker().light;
        ASSERT_NE(current, nullptr);
        ASSERT_NE(light, nullptr);
        const aVector2 at = current->GetPosition();
        const aVector2 lit = light->GetPosition();
        EXPECT_NEAR(lit.x + light->GetWidthInt() / 2, at.x + current->GetWidth() / 2.f, 1.f);
        EXPECT_NEAR(lit.y + light->GetHeightInt() / 2, at.y + current->GetHeight() / 2.f, 1.f);
        EXPECT_FLOAT_EQ(light->GetAngle(),
            cMazeWalker::LightAngle(m_maze->GetWalker().animation));
    }
    // A note or the arrest picked as a player picks it: clicked, flown out, handed to the room.
    void Pick(const std::string& item)
    {
        ASSERT_TRUE(Shown(item)) << item;
        ASSERT_TRUE(B().ClickItem(item)) << item;
        for (int i = 0; i < 100 && m_maze->GetState() != CRoomBase::kItemPicked; ++i)
            B().Frame();
        ASSERT_EQ(m_maze->GetState(), CRoomBase::kItemPicked) << item;
        m_maze->PutPickedItemToInventory();
        B().Frame();
    }

    CBasementMaze* m_maze = nullptr;
};

TEST_F(BasementMazeTest, TheDemoRoomIsWholeAndStartsDark)
{
    EXPECT_TRUE(m_maze->HasMap());
    EXPECT_EQ(m_maze->GetMap().GetWidth(), 52);
    EXPECT_EQ(m_maze->GetMap().GetHeight(), 48);
    EXPECT_EQ(m_maze->GetWalker().items.size(), 16u);
    EXPECT_EQ(m_maze->GetVents().size(), 2u);
    for (const cMazeRat& rat : m_maze->GetRats())
        EXPECT_TRUE(rat.CanRun());
    EXPECT_EQ(Cell(), std::make_pair(3, 4));
    EXPECT_EQ(LastMessage(), "FIRST_ENTRY");
    EXPECT_EQ(Played("basement_door_close"), 1u);
    LightOn();
    EXPECT_EQ(m_builder->MessagesShown(), (std::vector<std::string> { "FIRST_ENTRY", "TURN_LIGHT" }));
    EXPECT_TRUE(B().Dialogs().GetPanel().IsSolveVisible());
    for (const char* fault : { "CBasementMaze", "Cannot find item", "Cannot find particle",
             "aPathfindMap", "Unknown direction" })
        EXPECT_FALSE(m_log->contains(fault)) << fault;
}

TEST_F(BasementMazeTest, AClickWalksHerThereWithTheLightFollowing)
{
    LightOn();
    // Her own cell: nothing.
    ClickCell(3, 4);
    EXPECT_EQ(m_maze->GetWalker().state, cMazeWalker::kStanding);
    ClickCell(3, 20);
    ASSERT_EQ(m_maze->GetWalker().state, cMazeWalker::kWalking);
    B().Frame(10);
    EXPECT_EQ(m_maze->GetWalker().animation, 2); // walking down
    ExpectLightOnHer();
    EXPECT_EQ(Played("steps"), 1u);
    ASSERT_TRUE(WalkEnds());
    EXPECT_EQ(Cell(), std::make_pair(3, 20));
    EXPECT_EQ(m_maze->GetWalker().animation, cMazeWalker::kStandingDown);
    ExpectLightOnHer();
    // A new click replaces a walk under way.
    ClickCell(3, 30);
    B().Frame(5);
    ClickCell(3, 10);
    ASSERT_TRUE(WalkEnds());
    EXPECT_EQ(Cell(), std::make_pair(3, 10));
    EXPECT_EQ(m_maze->GetWalker().animation, 4); // standing up
}

// Her light's cone is painted pointing up and turned by her look's angle: whichever way she
// steps, the lit region reaches ahead of her and not behind her or to her sides.
TEST_F(BasementMazeTest, TheLightFacesTheWaySheWalks)
{
    LightOn();
    const struct {
        std::vector<int> keys;
        int dx, dy; // where she heads, on the screen
        std::pair<int32_t, int32_t> cell;
    } steps[] = {
        { { aKey::kRight }, 1, 0, { 4, 4 } },
        { { aKey::kLeft }, -1, 0, { 3, 4 } },
        { { aKey::kUp, aKey::kRight }, 1, -1, { 4, 3 } },
        { { aKey::kDown }, 0, 1, { 4, 4 } },
        { { aKey::kUp }, 0, -1, { 4, 3 } },
        { { aKey::kDown, aKey::kLeft }, -1, 1, { 3, 4 } },
    };
    CSpyItem* region = m_maze->GetWalker().region;
    ASSERT_NE(region, nullptr);
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.dx << ", " << step.dy);
        B().Chord(step.keys);
        B().Frame();
        ASSERT_EQ(m_maze->GetWalker().state, cMazeWalker::kWalking);
        const auto lit = [&](float ax, float ay) {
            // 150 pixels out: beyond the glow round her, well inside the cone's reach.
            const float length = 150.f / std::hypot(float(step.dx), float(step.dy));
            const aVector2 at = region->GetPosition();
            const float x = at.x + region->GetWidth() / 2.f + ax * length;
            const float y = at.y + region->GetHeight() / 2.f + ay * length;
            return region->HitTest(static_cast<int>(x), static_cast<int>(y));
        };
        const auto expectAhead = [&](const char* when) {
            SCOPED_TRACE(when);
            const auto dx = float(step.dx);
            const auto dy = float(step.dy);
            EXPECT_TRUE(lit(dx, dy));
            EXPECT_FALSE(lit(-dx, -dy));
            EXPECT_FALSE(lit(-dy, dx));
            EXPECT_FALSE(lit(dy, -dx));
        };
        expectAhead("walking");
        ASSERT_TRUE(WalkEnds(50));
        ASSERT_EQ(Cell(), step.cell);
        expectAhead("standing");
    }
}

// A rat is painted nose up and turned by -pi/2 - heading: it lies along its run, whichever way
// that goes.
TEST_F(BasementMazeTest, RatsLieAlongTheirRuns)
{
    LightOn();
    std::vector<bool> seen(m_maze->GetRats().size(), false);
    // A rat is turned from the frame after the one it sets off in.
    std::vector<bool> wasRunning(m_maze->GetRats().size(), false);
    for (int frame = 0; frame < 200; ++frame) {
        B().Frame();
        for (size_t i = 0; i < m_maze->GetRats().size(); ++i) {
            const cMazeRat& rat = m_maze->GetRats()[i];
            const bool running = rat.state == cMazeRat::kRunning;
            const bool turned = running && wasRunning[i];
            wasRunning[i] = running;
            if (!turned || seen[i])
                continue;
            seen[i] = true;
            SCOPED_TRACE(i);
            CSpyItem* item = rat.item;
            // Each run is one straight leg: the heading it was turned by is the one it has.
            const float heading = rat.heading;
            EXPECT_FLOAT_EQ(item->GetAngle(), -std::numbers::pi_v<float> / 2.f - heading);
            const aVector2 at = item->GetPosition();
            const float cx = at.x + item->GetWidth() / 2.f;
            const float cy = at.y + item->GetHeight() / 2.f;
            const auto hit = [&](float along, float across) {
                const float x = cx + along * std::cos(heading) - across * std::sin(heading);
                const float y = cy + along * std::sin(heading) + across * std::cos(heading);
                return item->HitTest(static_cast<int>(std::lround(x)),
                    static_cast<int>(std::lround(y)));
            };
            // The picture is 12 x 20: 8 pixels out lies inside it along its length and
            // outside it across, 9 pixels out would be inside it were it lying across its run.
            EXPECT_TRUE(hit(8.f, 0.f));
            EXPECT_TRUE(hit(-8.f, 0.f));
            EXPECT_FALSE(hit(0.f, 9.f));
            EXPECT_FALSE(hit(0.f, -9.f));
        }
    }
    EXPECT_GE(std::count(seen.begin(), seen.end(), true), 6);
}

TEST_F(BasementMazeTest, AWallClickWalksToTheFreeNeighbourNearestHer)
{
    LightOn();
    // (5, 10) is the west corridor's wall: of its free neighbours (4, 9) is nearest her at (3, 4).
    ASSERT_EQ(m_maze->GetMap().GetCell(10, 5), aPathfindMap::GetWallValue());
    ClickCell(5, 10);
    ASSERT_TRUE(WalkEnds());
    EXPECT_EQ(Cell(), std::make_pair(4, 9));
    // Deep in the rock, with no free neighbour: nothing.
    ClickCell(10, 30);
    EXPECT_EQ(m_maze->GetWalker().state, cMazeWalker::kStanding);
}

TEST_F(BasementMazeTest, ArrowKeysStepACellAndTwoKeysADiagonal)
{
    LightOn();
    B().Chord({ aKey::kUp, aKey::kRight });
    ASSERT_TRUE(WalkEnds(50));
    EXPECT_EQ(Cell(), std::make_pair(4, 3));
    EXPECT_EQ(m_maze->GetWalker().animation, 12); // standing up-right
    B().Key(aKey::kDown);
    ASSERT_TRUE(WalkEnds(50));
    EXPECT_EQ(Cell(), std::make_pair(4, 4));
    // Opposite keys cancel: the step to her own cell is refused.
    B().Chord({ aKey::kLeft, aKey::kRight });
    EXPECT_EQ(m_maze->GetWalker().state, cMazeWalker::kStanding);
    // Into the wall above the corridor: refused.
    B().Key(aKey::kUp);
    B().Key(aKey::kUp);
    ASSERT_TRUE(WalkEnds(50));
    EXPECT_EQ(Cell(), std::make_pair(4, 3));
    // Held while she walks, a key does nothing more.
    ClickCell(3, 12);
    B().SetKeys({ static_cast<uint8_t>(aKey::kRight) });
    B().Frame(5);
    B().SetKeys({});
    ASSERT_TRUE(WalkEnds());
    EXPECT_EQ(Cell(), std::make_pair(3, 12));
}

TEST_F(BasementMazeTest, SteamComesTenToFourteenSecondsOnWithOneWarning)
{
    const float first = m_maze->GetSteamCountdown();
    EXPECT_GE(first, 10.f);
    EXPECT_LE(first, 14.f);
    EXPECT_EQ(first, std::floor(first));
    LightOn();
    // Both bursts and the wait between: the countdown runs through the messages too.
    for (int burst = 0; burst < 2; ++burst) {
        const float countdown = m_maze->GetSteamCountdown();
        const size_t warnings = Played("basement_warning");
        int frames = 0;
        bool warnedInTime = false;
        while (!m_maze->IsSteamOn() && frames < 500) {
            B().Frame();
            ++frames;
            if (Played("basement_warning") > warnings && !warnedInTime) {
                warnedInTime = true;
                EXPECT_LT(m_maze->GetSteamCountdown(), 3.f);
                EXPECT_GT(m_maze->GetSteamCountdown(), 2.f - kFrame);
            }
        }
        ASSERT_TRUE(m_maze->IsSteamOn());
        EXPECT_NEAR(frames * kFrame, countdown, 2 * kFrame);
        EXPECT_EQ(Played("basement_warning"), warnings + 1);
        EXPECT_EQ(Played("basement_steam"), size_t(burst + 1));
        while (m_maze->IsSteamOn())
            B().Frame();
        EXPECT_GE(m_maze->GetSteamCountdown(), 10.f);
        EXPECT_LE(m_maze->GetSteamCountdown(), 14.f);
        // She is caught by the killer meanwhile: the steam keeps its time.
        if (Shown("#N_KILLER"))
            Pick("#N_KILLER");
    }
}

TEST_F(BasementMazeTest, TheKillerFadesInBesideHerWhoStandsAndAwayWhenSheMoves)
{
    LightOn();
    // Four seconds standing: the killer of her facing (up) fades in over 2 s.
    B().Frame(101);
    ASSERT_TRUE(m_maze->IsKillerShown());
    CSpyItem* killer = B().Item("#H_ANI10I");
    ASSERT_EQ(m_maze->GetKiller(), killer);
    EXPECT_TRUE(killer->IsVisible());
    EXPECT_TRUE(m_maze->GetFader().IsFading(killer));
    B().Frame(10);
    EXPECT_LT(killer->GetAlpha(), 1.f);
    // She moves: he is gone within 0.2 s.
    B().Key(aKey::kDown);
    EXPECT_FALSE(m_maze->IsKillerShown());
    B().Frame(6);
    EXPECT_FALSE(killer->IsVisible());
    ASSERT_TRUE(WalkEnds(50));

    // Standing through the fade she is caught, and 2 s later the killer's note shows.
    B().Frame(100);
    ASSERT_TRUE(m_maze->IsKillerShown());
    int frames = 0;
    while (!m_maze->IsCaught() && frames < 100) {
        B().Frame();
        ++frames;
    }
    ASSERT_TRUE(m_maze->IsCaught());
    EXPECT_NEAR(frames * kFrame, 2.f, 3 * kFrame);
    EXPECT_EQ(Played("basement_pers_caught"), 1u);
    EXPECT_EQ(m_maze->GetWalker().state, cMazeWalker::kFrozen);
    B().Frame(48);
    EXPECT_TRUE(m_maze->IsCaught());
    B().Frame(3);
    EXPECT_FALSE(m_maze->IsCaught());
    EXPECT_TRUE(Shown("#N_KILLER"));
    EXPECT_FALSE(Shown("#N_RATS"));
    EXPECT_FALSE(Shown("#N_STEAM"));
    // The note up, the capture does not come again, however long she stands.
    B().Frame(150);
    EXPECT_EQ(Played("basement_pers_caught"), 1u);
    EXPECT_FALSE(m_maze->IsCaught());

    // Picked, the note puts her back at the start with the rats restarted.
    Pick("#N_KILLER");
    EXPECT_FALSE(Shown("#N_KILLER"));
    EXPECT_EQ(Cell(), std::make_pair(3, 4));
    EXPECT_EQ(m_maze->GetWalker().state, cMazeWalker::kStanding);
    EXPECT_FALSE(m_maze->IsKillerShown());
    EXPECT_EQ(m_maze->GetKiller(), nullptr);
    EXPECT_FALSE(killer->IsVisible());
    EXPECT_FALSE(m_maze->IsCaughtByKiller());
    EXPECT_EQ(m_maze->GetState(), CRoomBase::kPlaying);
    for (const cMazeRat& rat : m_maze->GetRats())
        EXPECT_NE(rat.state, cMazeRat::kFrozen);
}

TEST_F(BasementMazeTest, ARatCatchesHerAndOnlyItsNoteShows)
{
    LightOn();
    // The top corridor's first rat runs along the row over hers, where her feet are: she waits
    // in its way.
    WalkTo(15, 3);
    int frames = 0;
    while (!m_maze->IsCaught() && frames < 300) {
        // Stepping on the spot keeps the killer away.
        B().Key(frames % 2 ? aKey::kLeft : aKey::kRight);
        WalkEnds(20);
        ++frames;
    }
    ASSERT_TRUE(m_maze->IsCaught());
    EXPECT_TRUE(m_maze->IsHitByRats());
    B().Frame(51);
    EXPECT_TRUE(Shown("#N_RATS"));
    EXPECT_FALSE(Shown("#N_STEAM"));
    EXPECT_FALSE(Shown("#N_KILLER"));
    // The rats' note takes the keys and clicks away.
    const std::pair<int32_t, int32_t> cell = Cell();
    B().Key(aKey::kDown);
    ClickCell(3, 4);
    B().Frame(10);
    EXPECT_EQ(Cell(), cell);
    Pick("#N_RATS");
    EXPECT_EQ(Cell(), std::make_pair(3, 4));
}

TEST_F(BasementMazeTest, TheLitAlarmWinsByAClickAndTheEndFadesToTheArrest)
{
    LightOn();
    // Out of her light the alarm is a wall like any other: she walks towards it.
    CSpyItem* alarm = B().Item("ALARM");
    ASSERT_NE(alarm, nullptr);
    ASSERT_TRUE(B().ClickItem("ALARM"));
    EXPECT_FALSE(m_maze->IsEnded());
    WalkTo(3, 43);
    WalkTo(46, 43);
    ASSERT_TRUE(B().ClickItem("ALARM"));
    ASSERT_TRUE(m_maze->IsEnded());
    EXPECT_EQ(LastMessage(), "WIN_MSG");
    // Solved at once: the panel's Continue under the message leads on with the room won.
    EXPECT_TRUE(Shown("PUZZLE_COMPLITE"));
    EXPECT_TRUE(B().Dialogs().GetPanel().IsContinueVisible());
    EXPECT_EQ(m_maze->GetWalker().animation, cMazeWalker::kStandingDown);
    EXPECT_EQ(m_maze->GetWalker().current->GetPosition(), alarm->GetPosition());
    EXPECT_EQ(m_maze->GetWalker().light->GetAngle(), -std::numbers::pi_v<float>);
    EXPECT_TRUE(Shown("#H_ANI10I"));
    EXPECT_FALSE(B().Dialogs().GetPanel().IsSolveVisible());
    EXPECT_FALSE(m_maze->IsHintAvailable());
    EXPECT_EQ(Played("basement_alarm"), 1u);
    for (const cMazeRat& rat : m_maze->GetRats())
        EXPECT_FALSE(rat.item->IsVisible());

    // While the message is up nothing fades.
    B().Frame(30);
    EXPECT_EQ(m_maze->GetEndFade(1), 0.f);
    CloseMessage();
    EXPECT_TRUE(Shown("#H_VESKA_STOP"));
    EXPECT_TRUE(Shown("#H_KILLER_STOP"));
    EXPECT_FALSE(m_maze->GetWalker().current->IsVisible());
    B().Frame(30);
    EXPECT_EQ(m_maze->GetEndFade(1), 1.f);
    EXPECT_EQ(LastMessage(), "WIN_MSG2");
    EXPECT_FALSE(Shown("#H_AREST"));
    CloseMessage();
    B().Frame(30);
    EXPECT_EQ(m_maze->GetEndFade(2), 1.f);
    EXPECT_TRUE(Shown("#H_AREST"));
    Pick("#H_AREST");
    EXPECT_TRUE(Shown("PUZZLE_COMPLITE"));
    EXPECT_FALSE(Shown("#H_AREST"));
    B().Frame(30);
    EXPECT_FALSE(Shown("#H_AREST"));
    EXPECT_EQ(m_maze->GetSkipCount(), 0);
}

TEST_F(BasementMazeTest, WalkingIntoTheAlarmWinsToo)
{
    LightOn();
    WalkTo(3, 43);
    WalkTo(46, 43);
    const aVector2 standing = m_maze->GetWalker().current->GetPosition();
    for (int i = 0; i < 6 && !m_maze->IsEnded(); ++i) {
        B().Key(aKey::kRight);
        WalkEnds(50);
    }
    ASSERT_TRUE(m_maze->IsEnded());
    EXPECT_EQ(m_maze->GetWalker().animation, cMazeWalker::kStandingDown);
    EXPECT_GE(m_maze->GetWalker().current->GetPosition().x, standing.x);
}

TEST_F(BasementMazeTest, SkipWinsWhereTheAlarmIsAndCountsOnce)
{
    LightOn();
    m_maze->Skip();
    ASSERT_TRUE(m_maze->IsEnded());
    EXPECT_EQ(m_maze->GetSkipCount(), 1);
    EXPECT_EQ(m_maze->GetWalker().current->GetPosition(), B().Item("ALARM")->GetPosition());
    m_maze->Skip();
    EXPECT_EQ(m_maze->GetSkipCount(), 1);
}

TEST_F(BasementMazeTest, HintsCycleThroughTheirThreeTextsUntilTheWin)
{
    LightOn();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(m_maze->IsHintAvailable());
        m_maze->ShowHint();
        EXPECT_TRUE(B().Dialogs().GetTipManager().IsTipShown());
    }
    EXPECT_EQ(m_maze->GetHintCounter(), 4);
    EXPECT_FALSE(m_log->contains("String [HINT"));
}

TEST_F(BasementMazeTest, EveryPhaseSavesAndReloadsByteForByte)
{
    using room_record_test::ExpectRoundTrip;
    {
        SCOPED_TRACE("dark");
        ExpectRoundTrip(*m_maze);
    }
    LightOn();
    ClickCell(3, 30);
    B().Frame(20);
    {
        SCOPED_TRACE("walking");
        ExpectRoundTrip(*m_maze);
    }
    // A walk saved half-way goes on in a fresh room from where it was.
    const room_record_test::Bytes walking = B().Save();
    m_maze = dynamic_cast<CBasementMaze*>(&FromGame("BasementMaze"));
    ASSERT_NE(m_maze, nullptr);
    ASSERT_TRUE(B().Load(walking));
    EXPECT_EQ(m_maze->GetWalker().state, cMazeWalker::kWalking);
    CloseMessage(); // the fresh room's entry
    ASSERT_TRUE(WalkEnds());
    EXPECT_EQ(Cell(), std::make_pair(3, 30));
    m_maze->Skip();
    CloseMessage();
    B().Frame(10);
    {
        SCOPED_TRACE("first fade");
        ExpectRoundTrip(*m_maze);
    }
    // The end saved in its first fade goes on from there.
    const room_record_test::Bytes ending = B().Save();
    m_maze = dynamic_cast<CBasementMaze*>(&FromGame("BasementMaze"));
    ASSERT_NE(m_maze, nullptr);
    ASSERT_TRUE(B().Load(ending));
    EXPECT_TRUE(m_maze->IsEnded());
    EXPECT_NEAR(m_maze->GetEndFade(1), 11 * kFrame, 1e-4);
    CloseMessage(); // the fresh room's entry
    B().Frame(20);
    EXPECT_EQ(LastMessage(), "WIN_MSG2");
    CloseMessage();
    B().Frame(10);
    {
        SCOPED_TRACE("second fade");
        ExpectRoundTrip(*m_maze);
    }
}

// A save holds the room's items and then its own record, and a continued game loads them in that
// order into a room that has just been entered.
struct WholeSave {
    room_record_test::Bytes items;
    room_record_test::Bytes room;
};

TEST_F(BasementMazeTest, AGameContinuedInDangerStartsHerSafe)
{
    // Where the save is taken, frames after the light is on; whether it is a capture.
    struct Phase {
        const char* name;
        int frames;
        bool captured;
    };
    // She stands at the start: the killer fades in from 4 s, catches her at 6 s, and his note
    // shows at 8 s.
    const Phase phases[] = { { "the killer fading in", 110, false },
        { "caught, the note still to come", 160, true }, { "the note up", 210, true } };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        m_maze = dynamic_cast<CBasementMaze*>(&FromGame("BasementMaze"));
        ASSERT_NE(m_maze, nullptr);
        LightOn();
        WalkTo(3, 8);
        B().Frame(phase.frames);
        ASSERT_TRUE(m_maze->IsKillerShown() || m_maze->IsCaught() || Shown("#N_KILLER"));
        const WholeSave save { vexo_test::SavePayload(m_maze->GetItemManager()), B().Save() };

        m_maze = dynamic_cast<CBasementMaze*>(&FromGame("BasementMaze"));
        ASSERT_NE(m_maze, nullptr);
        // As a save is read: the room's record, then its items' (named after it), then the word
        // that every record is in.
        ASSERT_TRUE(B().Load(save.room));
        ASSERT_TRUE(vexo_test::LoadPayload(m_maze->GetItemManager(), save.items));
        m_maze->AfterSaveApplied();
        CloseMessage(); // the fresh room's entry
        EXPECT_FALSE(m_maze->IsCaught());
        EXPECT_FALSE(m_maze->IsCaughtByKiller());
        EXPECT_FALSE(m_maze->IsKillerShown());
        EXPECT_EQ(m_maze->GetKiller(), nullptr);
        for (const char* item : { "#H_ANI10I", "#H_ANI11I", "#H_ANI12I", "#H_ANI13I", "#N_KILLER",
                 "#N_RATS", "#N_STEAM" })
            EXPECT_FALSE(Shown(item)) << item;
        EXPECT_EQ(m_maze->GetWalker().state, cMazeWalker::kStanding);
        // A capture is over as its note's pick ends it: she is back at the start.
        EXPECT_EQ(Cell(), phase.captured ? std::make_pair(3, 4) : std::make_pair(3, 8));
        // Her whole wait before the killer comes again.
        B().Frame(95);
        EXPECT_FALSE(m_maze->IsKillerShown());
        EXPECT_FALSE(m_maze->IsCaught());
        B().Frame(10);
        EXPECT_TRUE(m_maze->IsKillerShown());
    }
}

TEST_F(BasementMazeTest, AGameSavedInTheEndContinuesSolved)
{
    LightOn();
    m_maze->Skip();
    ASSERT_TRUE(Shown("PUZZLE_COMPLITE"));
    // An end saved before the alarm showed the room solved.
    B().Item("PUZZLE_COMPLITE")->SetVisible(false);
    const WholeSave save { vexo_test::SavePayload(m_maze->GetItemManager()), B().Save() };
    m_maze = dynamic_cast<CBasementMaze*>(&FromGame("BasementMaze"));
    ASSERT_NE(m_maze, nullptr);
    ASSERT_TRUE(B().Load(save.room));
    ASSERT_TRUE(vexo_test::LoadPayload(m_maze->GetItemManager(), save.items));
    m_maze->AfterSaveApplied();
    EXPECT_TRUE(m_maze->IsEnded());
    EXPECT_TRUE(Shown("PUZZLE_COMPLITE"));
}

TEST_F(BasementMazeTest, ADamagedRecordIsRefusedWhole)
{
    LightOn();
    // Standing, once the rats have faded in: no sound plays on while the record is compared.
    WalkTo(3, 8);
    B().Frame(40);
    ASSERT_EQ(m_maze->GetFader().GetCount(), 0u);
    const room_record_test::Bytes record = B().Save();
    room_record_test::ExpectEveryCutRefused(*m_maze, record, "CBasementMaze", m_log.get());

    // The maze's part begins with the steam flag, right after the room's own part; the walker's
    // state follows the empty fader (9 bytes), her cell and four float pairs.
    SaveLoadSystem system;
    aByteReader in(record.data(), record.size());
    SRoomRecord room;
    ASSERT_TRUE(room.Read(system, in));
    const size_t steamAt = record.size() - in.remaining();
    ASSERT_EQ(record[steamAt], 0);
    const size_t walkerStateAt = steamAt + 1 + 9 + 8 + 32;
    ASSERT_EQ(record[walkerStateAt], cMazeWalker::kStanding);
    // The last byte is the killer-shown flag.
    ASSERT_EQ(record.back(), 0);
    room_record_test::ExpectFlipsRefused(*m_maze, record,
        { { steamAt, uint8_t(2) }, { walkerStateAt, uint8_t(2) },
            { walkerStateAt + 3, uint8_t(0x80) }, { record.size() - 1, uint8_t(2) } },
        "CBasementMaze", m_log.get());
    EXPECT_EQ(Cell(), std::make_pair(3, 8));
}

// ---- Faults of the settings, each on the demo room with its room.ini changed.

class BasementMazeSettingsTest : public BasementMazeTest {
protected:
    // The demo's room.ini with the line that starts with `key` replaced (or removed for "").
    std::string DemoIni(const std::string& key, const std::string& line)
    {
        const std::string path = std::string(VEXO_DEMO_DIR)
            + "/GameData/_Locations/Puzzles/BasementMaze/room.ini";
        const std::string ini = vexo_test::readFile(path);
        std::string out;
        size_t at = 0;
        bool replaced = false;
        while (at < ini.size()) {
            size_t end = ini.find('\n', at);
            end = end == std::string::npos ? ini.size() : end + 1;
            const std::string current = ini.substr(at, end - at);
            if (!replaced && current.rfind(key, 0) == 0) {
                replaced = true;
                if (!line.empty())
                    out += line + "\n";
            } else {
                out += current;
            }
            at = end;
        }
        EXPECT_TRUE(replaced) << key;
        return out;
    }
    CBasementMaze* BuildWith(const std::string& ini)
    {
        CRoomBase* built = B().BuildFromGame("BasementMaze", &ini);
        return m_maze = dynamic_cast<CBasementMaze*>(built);
    }
};

TEST_F(BasementMazeSettingsTest, WithoutAGridSheNeverMovesAndOneLineTellsWhy)
{
    const struct {
        const char* key;
        const char* line;
        bool logged;
    } cases[] = { { "MapSize", "MapSize = 0 0", true }, { "CellSize", "CellSize = 0", true },
        { "CellSize", "", true }, { "[Path]", "[NoPath]", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t logged = m_log->count("no walk grid");
        ASSERT_NE(BuildWith(DemoIni(c.key, c.line)), nullptr);
        EXPECT_FALSE(m_maze->HasMap());
        LightOn();
        const aVector2 before = m_maze->GetWalker().position;
        ClickCell(3, 20);
        B().Key(aKey::kDown);
        B().Chord({ aKey::kDown, aKey::kRight });
        B().Frame(20);
        EXPECT_EQ(m_maze->GetWalker().position, before);
        EXPECT_NE(m_maze->GetWalker().state, cMazeWalker::kWalking);
        EXPECT_EQ(m_log->count("no walk grid") - logged, c.logged ? 1u : 0u);
        // A new game logs nothing more.
        m_maze->Reset();
        EXPECT_EQ(m_log->count("no walk grid") - logged, c.logged ? 1u : 0u);
    }
}

TEST_F(BasementMazeSettingsTest, SteamWithoutARangeComesAtTheShortestWait)
{
    ASSERT_NE(BuildWith(DemoIni("maxTimeBetween", "maxTimeBetween = 3")), nullptr);
    EXPECT_EQ(m_maze->GetSteamCountdown(), 10.f);
    EXPECT_TRUE(m_log->contains("maxTimeBetween 3 is not above minTimeBetween 10"));
    ASSERT_NE(BuildWith(DemoIni("[VentInfo]", "[NoVents]")), nullptr);
    EXPECT_TRUE(m_maze->GetVents().empty());
    EXPECT_EQ(m_maze->GetSteamCountdown(), 0.f);
    LightOn();
    B().Frame(50);
    EXPECT_FALSE(m_maze->IsSteamOn());
    EXPECT_EQ(Played("basement_steam"), 0u);
}

TEST_F(BasementMazeSettingsTest, RatsRunAtLeastAPixelASecondAndWithoutAnItemStayAway)
{
    ASSERT_NE(BuildWith(DemoIni("MouseSpeed", "MouseSpeed = 0")), nullptr);
    EXPECT_TRUE(m_log->contains("MouseSpeed 0 is below 1"));
    for (const cMazeRat& rat : m_maze->GetRats())
        EXPECT_EQ(rat.speed, 1.f);
    ASSERT_NE(BuildWith(DemoIni("MouseAni", "MouseAni = NoSuchRat")), nullptr);
    LightOn();
    for (const cMazeRat& rat : m_maze->GetRats()) {
        EXPECT_EQ(rat.item, nullptr);
        EXPECT_FALSE(rat.CanRun());
    }
    B().Frame(100);
    EXPECT_FALSE(m_maze->RatsTouchWalker());
}

TEST_F(BasementMazeSettingsTest, WithoutTheAlphaSectionTheLightIsDrawnAsPainted)
{
    ASSERT_NE(BuildWith(DemoIni("[Alpha]", "[NoAlpha]")), nullptr);
    EXPECT_EQ(m_maze->GetDarkFactor(), 1.f);
    EXPECT_EQ(m_maze->GetLightFactor(), 1.f);
    ASSERT_NE(BuildWith(DemoIni("dark", "")), nullptr);
    EXPECT_EQ(m_maze->GetDarkFactor(), 1.f);
}

TEST_F(BasementMazeSettingsTest, AFewLooksOrNoneStillWalkAndWin)
{
    for (const char* looks :
        { "PersVeskaAni = Veska_walk_up, Veska_walk_right, Veska_walk_down",
            "PersVeskaAni = NoSuchLook" }) {
        SCOPED_TRACE(looks);
        ASSERT_NE(BuildWith(DemoIni("PersVeskaAni", looks)), nullptr);
        EXPECT_EQ(m_maze->GetWalker().current, nullptr);
        LightOn();
        B().Key(aKey::kDown);
        B().Frame(30);
        ClickCell(3, 10);
        B().Frame(150);
        EXPECT_FALSE(m_maze->RatsTouchWalker());
        B().Frame(100); // the killer comes and catches her
        m_maze->Skip();
        EXPECT_TRUE(m_maze->IsEnded());
        CloseMessage();
        B().Frame(30);
        CloseMessage();
        B().Frame(30);
        EXPECT_TRUE(Shown("#H_AREST"));
    }
}

TEST_F(BasementMazeTest, AWinWhileCaughtLeavesNoNoteToPick)
{
    LightOn();
    // Caught by the killer, then won while frozen: no note comes.
    B().Frame(101);
    while (!m_maze->IsCaught())
        B().Frame();
    m_maze->Skip();
    EXPECT_FALSE(m_maze->IsCaught());
    B().Frame(100);
    for (const char* note : { "#N_RATS", "#N_STEAM", "#N_KILLER" })
        EXPECT_FALSE(Shown(note)) << note;
}

TEST_F(BasementMazeTest, AWinWithANoteUpHidesIt)
{
    LightOn();
    B().Frame(101);
    while (!Shown("#N_KILLER"))
        B().Frame();
    m_maze->Skip();
    EXPECT_FALSE(Shown("#N_KILLER"));
    EXPECT_FALSE(m_maze->IsCaughtByKiller());
    EXPECT_TRUE(m_maze->IsEnded());
}

// While a capture's note is up the basement holds still: she takes no click or key, the rats
// stop where they are and no killer comes; a click on the note restarts and walks her nowhere, and
// the next click walks her.
TEST_F(BasementMazeTest, EveryCaptureNoteHoldsTheBasementUntilItIsPicked)
{
    LightOn();
    B().Frame(101);
    while (!Shown("#N_KILLER"))
        B().Frame();
    for (const char* note : { "#N_KILLER", "#N_RATS", "#N_STEAM" }) {
        SCOPED_TRACE(note);
        for (const char* other : { "#N_KILLER", "#N_RATS", "#N_STEAM" })
            B().Item(other)->SetVisible(false);
        B().Item(note)->SetVisible(true);
        const std::pair<int32_t, int32_t> cell = Cell();
        std::vector<aVector2> rats;
        for (const cMazeRat& rat : m_maze->GetRats())
            rats.push_back(rat.item->GetPosition());
        const float standing = m_maze->GetWalker().standingTime;
        B().Key(aKey::kRight);
        B().Frame(5);
        ClickCell(3, 30);
        B().Frame(150);
        EXPECT_EQ(m_maze->GetWalker().state, cMazeWalker::kFrozen);
        EXPECT_EQ(Cell(), cell);
        EXPECT_EQ(m_maze->GetWalker().standingTime, standing);
        EXPECT_FALSE(m_maze->IsKillerShown());
        EXPECT_FALSE(m_maze->IsCaught());
        for (size_t i = 0; i < rats.size(); ++i)
            EXPECT_EQ(m_maze->GetRats()[i].item->GetPosition(), rats[i]) << "rat " << i;
    }
    // The steam's note picked, as a player picks it: the click lies over the middle corridor, and
    // walks her nowhere.
    Pick("#N_STEAM");
    EXPECT_FALSE(Shown("#N_STEAM"));
    EXPECT_EQ(Cell(), std::make_pair(3, 4));
    B().Frame(5);
    EXPECT_EQ(m_maze->GetWalker().state, cMazeWalker::kStanding);
    EXPECT_EQ(Cell(), std::make_pair(3, 4));
    ClickCell(3, 30);
    EXPECT_EQ(m_maze->GetWalker().state, cMazeWalker::kWalking);
    ASSERT_TRUE(WalkEnds());
    EXPECT_EQ(Cell(), std::make_pair(3, 30));
}

// Sent by a click to a floor cell beyond the alarm, she raises it on the way in, as the keys do.
TEST_F(BasementMazeTest, AClickRouteOntoTheAlarmRaisesIt)
{
    LightOn();
    WalkTo(3, 43);
    ClickCell(49, 44);
    ASSERT_EQ(m_maze->GetWalker().state, cMazeWalker::kWalking);
    for (int i = 0; i < 400 && !m_maze->IsEnded(); ++i)
        B().Frame();
    ASSERT_TRUE(m_maze->IsEnded());
    EXPECT_EQ(LastMessage(), "WIN_MSG");
    EXPECT_EQ(m_maze->GetWalker().animation, cMazeWalker::kStandingDown);
    EXPECT_EQ(m_maze->GetWalker().state, cMazeWalker::kFrozen);
    const aRect her = GetItemRect(*m_maze->GetWalker().current);
    const aRect alarm = GetItemRect(*B().Item("ALARM"));
    EXPECT_TRUE(her.x < alarm.x + alarm.width && alarm.x < her.x + her.width
        && her.y < alarm.y + alarm.height && alarm.y < her.y + her.height);
    EXPECT_EQ(Played("basement_alarm"), 1u);
}

// The darkness is drawn over the room turned with her: from the start and from the alarm's corner,
// whichever of her eight facings turns it, it covers every corner of the room, so that no wedge of
// the basement is left lit. It turns about its middle, on her, also after a record whose light kept
// another pivot.
TEST_F(BasementMazeTest, TheDarknessCoversTheRoomWhicheverWaySheFaces)
{
    LightOn();
    const auto expectCovered = [this](const char* where) {
        SCOPED_TRACE(where);
        const CSpyItem* light = m_maze->GetWalker().light;
        const aVector2 zoom = light->GetZoom();
        const aVector2 pivot = light->GetPivot();
        EXPECT_FLOAT_EQ(pivot.x * zoom.x, light->GetWidth() / 2.f);
        EXPECT_FLOAT_EQ(pivot.y * zoom.y, light->GetHeight() / 2.f);
        const aVector2 centre = light->GetPosition() + aVector2 { pivot.x * zoom.x, pivot.y * zoom.y };
        const aVector2 room = m_maze->GetPosition();
        for (int look = 4; look < 16; ++look) {
            if (look >= 8 && look < 12)
                continue;
            const float angle = cMazeWalker::LightAngle(look);
            for (const aVector2 corner : { room, room + aVector2 { 845.f, 0.f },
                     room + aVector2 { 0.f, 768.f }, room + aVector2 { 845.f, 768.f } }) {
                // The corner in the picture's own frame: turned back about the centre.
                const aVector2 d = corner - centre;
                const float x = d.x * std::cos(angle) - d.y * std::sin(angle);
                const float y = d.x * std::sin(angle) + d.y * std::cos(angle);
                EXPECT_LT(std::abs(x), light->GetWidth() / 2.f) << look;
                EXPECT_LT(std::abs(y), light->GetHeight() / 2.f) << look;
            }
        }
    };
    expectCovered("start");
    ExpectLightOnHer();

    // Saved with the light turned about its corner, reloaded: about its middle again.
    m_maze->GetWalker().light->SetPivot(0.f, 0.f, false);
    const room_record_test::Bytes saved = B().Save();
    m_maze = dynamic_cast<CBasementMaze*>(&FromGame("BasementMaze"));
    ASSERT_NE(m_maze, nullptr);
    ASSERT_TRUE(B().Load(saved));
    CloseMessage();
    expectCovered("reloaded");

    WalkTo(3, 43);
    WalkTo(46, 43);
    expectCovered("at the alarm");
}

// The killer comes up behind her, in her light, and she is drawn over him: whichever way she faces,
// most of him shows beside her.
TEST_F(BasementMazeTest, TheKillerShowsBesideHerWhicheverWaySheFaces)
{
    LightOn();
    struct Facing {
        int key;
        const char* killer;
    };
    for (const Facing facing : { Facing { aKey::kUp, "#H_ANI10I" }, Facing { aKey::kRight, "#H_ANI11I" },
             Facing { aKey::kDown, "#H_ANI12I" }, Facing { aKey::kLeft, "#H_ANI13I" } }) {
        SCOPED_TRACE(facing.killer);
        if (Shown("#N_KILLER"))
            Pick("#N_KILLER");
        WalkTo(3, 30);
        B().Key(facing.key);
        ASSERT_TRUE(WalkEnds(50));
        B().Frame(101);
        ASSERT_TRUE(m_maze->IsKillerShown());
        CSpyItem* killer = B().Item(facing.killer);
        ASSERT_EQ(m_maze->GetKiller(), killer);
        while (m_maze->GetFader().IsFading(killer))
            B().Frame();
        const aRect her = GetItemRect(*m_maze->GetWalker().current);
        const aRect him = GetItemRect(*killer);
        int beside = 0;
        int under = 0;
        for (int y = him.y; y < him.y + him.height; ++y)
            for (int x = him.x; x < him.x + him.width; ++x)
                if (killer->HitTest(x, y))
                    ++(her.Contains(x, y) ? under : beside);
        EXPECT_GT(beside, under);
        EXPECT_GT(beside, 300);
        while (!Shown("#N_KILLER"))
            B().Frame();
    }
}

// A maze of its own files: ten by six cells with no map file (an open floor inside its wall
// border), one look, a rat but no trajectory, no vents and no notes.
TEST_F(BasementMazeTest, RatsWithoutATrajectoryStayHiddenAndTouchNothing)
{
    vexo_test::RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=160 96\n[Path]\nMapSize = 10 6\nCellSize = 16\n"
                    "[Units]\nPersStartPos = 2 2\nPersVeskaAni = Look\nEnableMouseClickMove = 1\n"
                    "PersSpeed = 100\nMouseAni = Rat\nMouseSpeed = 30\n";
    files.itemsIni = "[Background]\nObject=background\n[Look]\nObject=look\n[Rat]\nObject=rat\n"
                     "Visible=0\n[#H_EYES]\nObject=eyes\nVisible=0\n";
    files.layoutsList = "background {X=0, Y=0}\nlook {X=0, Y=0}\nrat {X=40, Y=40}\neyes {X=0, Y=0}\n";
    files.pictures = { { "background", { 160, 96 } }, { "look", { 8, 8 } }, { "rat", { 16, 16 } },
        { "eyes", { 4, 2 } } };
    m_maze = dynamic_cast<CBasementMaze*>(B().Build("BasementMaze", "TinyMaze", files));
    ASSERT_NE(m_maze, nullptr);
    EXPECT_TRUE(m_log->contains("has 0 trajectories for 12 rats"));
    LightOn();
    for (const cMazeRat& rat : m_maze->GetRats()) {
        ASSERT_NE(rat.item, nullptr);
        EXPECT_FALSE(rat.CanRun());
    }
    // She walks onto the rat's resting place: nothing touches her.
    ClickCell(3, 3);
    ASSERT_TRUE(WalkEnds());
    EXPECT_EQ(Cell(), std::make_pair(3, 3));
    B().Frame(60);
    for (const cMazeRat& rat : m_maze->GetRats())
        EXPECT_FALSE(rat.item->IsVisible());
    EXPECT_FALSE(m_maze->IsHitByRats());
    EXPECT_FALSE(m_maze->IsSteamOn());
    m_maze->Skip();
    EXPECT_TRUE(m_maze->IsEnded());
}

// The golden record: the light on, a walk south half-way.
TEST_F(BasementMazeTest, AGoldenRecordOfAWalkUnderWayReloads)
{
    room_record_test::ExpectGoldenReloads(*m_maze, "BasementMaze.rec");
    EXPECT_FALSE(m_maze->IsLightOffPending());
    EXPECT_EQ(m_maze->GetWalker().state, cMazeWalker::kWalking);
}

} // namespace

