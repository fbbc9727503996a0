// The lamp close-up: the hatch opened and shut (the flicker moves between its two overlays), the
// lighter's hover look, three lighter clicks (each a marker the alley beside it consumes), with and
// without sound files, the win after the repair sound, hints, Skip, missing items, its record
// loaded whole or refused, and the demo's close-up repaired by clicks.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Rooms/MarrowbyAlley.h"
#include "Seekplay/Rooms/RepairLamp.h"
#include "Seekplay/SpyItem.h"
#include "sound/a_soundbase.h"
#include "sound/a_soundmanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// Builds the lamp close-up from texts and picture sizes, clicks its items, and checks the steps
// left, the pictures shown, the flicker's pause and the log. Lamp() writes the room, Build()
// brings it up, and B() then drives frames and mouse and finds items by name. The order matters:
// PICK_DOOR_CLOSE opens the hatch, then PICK_LIGHTER takes three clicks, with WaitQuiet() before
// them where sounds exist, since the lighter ignores clicks while the repair sound plays. The win
// comes on a frame after that sound has stopped. The last test runs the same clicks on the demo's
// own room.
constexpr const char* kLampRoom = "RepairLamp";

// The close-up's items, every one a picture of its own; `missing` are left out.
RoomFiles Lamp(bool sounds, const std::vector<std::string>& missing = {})
{
    // A false `visible` becomes Visible=0 in the items text, and a false `clicks` becomes
    // AlphaClick=255 in the layout. The true values write nothing and rely on the defaults.
    struct Item {
        const char* name;
        bool visible;
        int x, y, w, h;
        bool clicks;
    };
    // PICK_DOOR_OPEN spans x 100 to 150, narrower than DOOR_OPEN's 100 to 250, so it does not
    // cover PICK_LIGHTER, which starts at 170. Widening it would put the hatch and the lighter
    // under the same click.
    const Item items[] = { { "Background", true, 0, 0, 500, 400, false },
        { "LIGHT", true, 100, 0, 200, 100, false }, { "LIGHT_1", false, 100, 0, 200, 100, false },
        { "DOOR_CLOSE", true, 150, 150, 100, 150, true },
        { "DOOR_OPEN", false, 100, 150, 150, 150, true },
        { "LIGHTER", false, 170, 200, 50, 40, true },
        { "LIGHTER1", false, 170, 200, 50, 40, false },
        { "LIGHTER2", false, 170, 200, 50, 40, false },
        { "LIGHTER3", false, 170, 200, 50, 40, false },
        { "STEP_3", false, 300, 150, 20, 20, false }, { "STEP_2", false, 300, 180, 20, 20, false },
        { "STEP_1", false, 300, 210, 20, 20, false },
        { "PICK_LIGHTER_1", false, 150, 100, 20, 20, false },
        { "PICK_LIGHTER_2", false, 180, 100, 20, 20, false },
        { "PICK_LIGHTER_3", false, 210, 100, 20, 20, false },
        { "PICK_DOOR_CLOSE", true, 150, 150, 100, 150, true },
        { "PICK_DOOR_OPEN", false, 100, 150, 50, 150, true },
        { "PICK_LIGHTER", false, 170, 200, 50, 40, true },
        { "WINPUZZLE", false, 100, 320, 200, 60, false } };
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize = 500 400\n";
    for (const Item& item : items) {
        // A name left out gets no section, no layout line and no picture, so the room meets an
        // item it lacks altogether, not one with a broken picture.
        if (std::find(missing.begin(), missing.end(), item.name) != missing.end())
            continue;
        // The lower-case name ties the three texts together: section LIGHT_1 says Object=light_1,
        // and the layout line and the picture carry that same light_1.
        std::string object = item.name;
        for (char& c : object)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        files.itemsIni += std::string("[") + item.name + "]\nObject=" + object + "\n"
            + (item.visible ? "" : "Visible=0\n");
        files.layoutsList += object + " {X=" + std::to_string(item.x)
            + ", Y=" + std::to_string(item.y) + (item.clicks ? "" : ", AlphaClick=255") + "}\n";
        files.pictures.push_back({ object, { item.w, item.h } });
    }
    // With pauseMIN equal to pauseMAX the pause is exactly 3, so the tests can expect fixed values
    // after a click, such as 3 - 0.9 = 2.1.
    files.roomExtIni = "[FLATSETUP]\nspeed = 2\nstep = 1\npauseMIN = 3\npauseMAX = 3\n"
                       "[FLAT]\nampl = 0.5, 1\n";
    if (sounds)
        files.soundsList = "alley_light_open.wav\nalley_light_fix.wav\nalley_light_flashing.wav\n";
    files.personageAi = "[ROOM]\n";
    return files;
}

class RepairLampTest : public RoomClassTest {
protected:
    // Throws where a test would assert, because gtest's fatal assertions need a function that
    // returns void. A second Build in one test replaces the room, and B() then drives the new one.
    CRepairLamp& Build(bool sounds, const std::vector<std::string>& missing = {})
    {
        auto* lamp = dynamic_cast<CRepairLamp*>(B().Build(kLampRoom, kLampRoom, Lamp(sounds, missing)));
        if (!lamp)
            throw std::runtime_error("the lamp was not built");
        return *lamp;
    }
    // Answers null for a sound the room does not have, which is how the tests without sound files
    // pass through WaitQuiet().
    aSoundBase* Sound(const std::string& name)
    {
        aSoundManager* sounds = B().Resources().GetSoundManager();
        return sounds->Exists(name, kLampRoom) ? sounds->GetSound(name, kLampRoom) : nullptr;
    }
    // Frames until neither the hatch's nor the repair sound plays.
    void WaitQuiet()
    {
        // At 10 ms or more a pass, 500 passes give the sounds at least 5 seconds to end. The check
        // comes before the sleep, so a room that is already quiet returns without running a frame;
        // callers that need one run it themselves.
        for (int i = 0; i < 500; ++i) {
            aSoundBase* open = Sound("alley_light_open");
            aSoundBase* fix = Sound("alley_light_fix");
            if (!(open && open->IsPlaying()) && !(fix && fix->IsPlaying()))
                return;
            // The sounds play in real time.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            B().Frame();
        }
        // A non-fatal failure: the test goes on, so later expectations may fail as well.
        ADD_FAILURE() << "the sounds never ended";
    }
    // The three lighter clicks, each marker consumed by the alley beside the close-up.
    void RepairWithTheAlley(CRepairLamp& lamp)
    {
        // The alley is added next to the close-up and B() still finds the close-up's items, so the
        // alley gets its frames by direct calls to Update(). The assertion below leaves this
        // helper only, not the test that called it.
        auto* alley = dynamic_cast<CMarrowbyAlley*>(B().AddGameRoom("MarrowbyAlley"));
        ASSERT_NE(alley, nullptr);
        // Both pauses are read before the first click, since the loop expects each lamp to lose
        // 0.9 a step from its own starting value.
        const float alleyPause = alley->GetLamp().GetCurves().at(0).pause;
        const float pause = lamp.GetLamp().GetCurves().at(0).pause;
        ASSERT_TRUE(B().ClickItem("PICK_DOOR_CLOSE"));
        // The markers count down with the steps left: the first click shows STEP_3 and leaves 2,
        // the third shows STEP_1 and leaves 0.
        const char* markers[] = { "STEP_3", "STEP_2", "STEP_1" };
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(step);
            WaitQuiet();
            // The alley runs its frame right after the click's: the third marker is consumed
            // before the win can show.
            const aRect lighter = B().Item("PICK_LIGHTER")->GetRect();
            B().MoveTo(lighter.x + 5, lighter.y + 5);
            B().SetButtons(1);
            B().Frame();
            EXPECT_EQ(lamp.GetStepsLeft(), 2 - step);
            EXPECT_TRUE(B().Item(markers[step])->IsVisible());
            // The pause falls by 0.9 a step but not below 0.05. The close-up's 3 goes to 2.1, 1.2
            // and 0.3, so it stays above that floor.
            EXPECT_NEAR(lamp.GetLamp().GetCurves()[0].pause,
                std::max(pause - 0.9f * float(step + 1), 0.05f), 1e-5f);
            // This update hides the marker and shortens the alley's own pause. It has to come
            // between the press and the release frame, as the marker is expected to be visible
            // before it and hidden after.
            alley->Update(0.04f, false);
            B().SetButtons(0);
            B().Frame();
            EXPECT_FALSE(B().Item(markers[step])->IsVisible());
            EXPECT_NEAR(alley->GetLamp().GetCurves()[0].pause,
                std::max(alleyPause - 0.9f * float(step + 1), 0.05f), 1e-5f);
        }
        EXPECT_EQ(alley->GetWatchedMarker().item, "STEP_0");
        EXPECT_TRUE(lamp.IsFixed());
        WaitQuiet();
        // WaitQuiet() may return without a frame, and the win needs one after the repair sound has
        // ended.
        B().Frame();
        EXPECT_TRUE(lamp.IsWinShown());
        EXPECT_TRUE(B().Item("WINPUZZLE")->IsVisible());
        // The alley's lamp is repaired: no marker is watched any more.
        alley->Update(0.04f, false);
        EXPECT_EQ(alley->GetWatchedMarker().item, "STEP_0");
    }
};

TEST_F(RepairLampTest, ThreeLighterClicksRepairTheLampStepByStep)
{
    CRepairLamp& lamp = Build(true);
    RepairWithTheAlley(lamp);
    for (const char* shown : { "PICK_LIGHTER_1", "PICK_LIGHTER_2", "PICK_LIGHTER_3" })
        EXPECT_TRUE(B().Item(shown)->IsVisible()) << shown;
    // The hatch was left open, so the flicker was on LIGHT_1, and that is the overlay the repair
    // has to darken.
    EXPECT_FLOAT_EQ(B().Item("LIGHT_1")->GetAlpha(), 0.f);
    EXPECT_EQ(lamp.GetLighterItem(), nullptr);
    EXPECT_FALSE(lamp.GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(lamp.IsHintAvailable());
    EXPECT_EQ(lamp.GetSkipCount(), 0);
}

TEST_F(RepairLampTest, WithoutSoundFilesEveryClickActsAndTheWinFollows)
{
    CRepairLamp& lamp = Build(false);
    RepairWithTheAlley(lamp);
    // Sound files that do not exist must not be reported by the room class.
    EXPECT_EQ(m_log->count("CRepairLamp"), 0u);
}

TEST_F(RepairLampTest, TheLighterWaitsForTheSoundsAndTheWinForTheRepairSound)
{
    CRepairLamp& lamp = Build(true);
    aSoundBase* fix = Sound("alley_light_fix");
    ASSERT_NE(fix, nullptr);
    ASSERT_TRUE(B().ClickItem("PICK_DOOR_CLOSE"));
    WaitQuiet();
    for (int step = 0; step < 3; ++step) {
        // Still sounding: the click does nothing at all.
        fix->Play(false, false);
        ASSERT_TRUE(B().ClickItem("PICK_LIGHTER"));
        EXPECT_EQ(lamp.GetStepsLeft(), 3 - step);
        fix->Stop();
        // The click's frame, then the repair sound held on through the next ones.
        const aRect lighter = B().Item("PICK_LIGHTER")->GetRect();
        B().MoveTo(lighter.x + 5, lighter.y + 5);
        B().SetButtons(1);
        B().Frame();
        EXPECT_EQ(lamp.GetStepsLeft(), 2 - step);
        // Started again by the test so that it is surely playing in the next two frames, however
        // long the step's own sound has run.
        fix->Play(false, false);
        B().SetButtons(0);
        B().Frame(2);
        fix->Stop();
    }
    ASSERT_TRUE(lamp.IsFixed());
    // The loop's last frames ran while the sound played, so the lamp is fixed but the win is held
    // back. Stopping the sound changes nothing until the next frame.
    EXPECT_FALSE(B().Item("WINPUZZLE")->IsVisible());
    EXPECT_FALSE(lamp.IsWinShown());
    B().Frame();
    EXPECT_TRUE(B().Item("WINPUZZLE")->IsVisible());

    // Fixed: the hatch is the room's usual item now.
    ASSERT_TRUE(B().ClickItem("PICK_DOOR_OPEN"));
    // Before the repair this click would have shut the hatch; now DOOR_OPEN stays.
    EXPECT_TRUE(B().Item("DOOR_OPEN")->IsVisible());
}

TEST_F(RepairLampTest, TheHatchMovesTheFlickerBetweenItsOverlays)
{
    CRepairLamp& lamp = Build(true);
    EXPECT_EQ(lamp.GetLightItem(), B().Item("LIGHT"));
    EXPECT_EQ(lamp.GetLighterItem(), B().Item("LIGHTER1"));
    ASSERT_TRUE(B().ClickItem("PICK_DOOR_CLOSE"));
    for (const char* shown :
        { "DOOR_OPEN", "PICK_DOOR_OPEN", "LIGHTER", "PICK_LIGHTER", "LIGHT_1" })
        EXPECT_TRUE(B().Item(shown)->IsVisible()) << shown;
    for (const char* hidden : { "DOOR_CLOSE", "PICK_DOOR_CLOSE", "LIGHT" })
        EXPECT_FALSE(B().Item(hidden)->IsVisible()) << hidden;
    EXPECT_EQ(lamp.GetLightItem(), B().Item("LIGHT_1"));
    EXPECT_NE(std::find(B().SoundsPlayed().begin(), B().SoundsPlayed().end(), "alley_light_open"),
        B().SoundsPlayed().end());

    // The lighter's look follows the mouse.
    const aRect lighter = B().Item("PICK_LIGHTER")->GetRect();
    B().MoveTo(lighter.x + 10, lighter.y + 10);
    B().Frame();
    EXPECT_TRUE(B().Item("LIGHTER1")->IsVisible());
    // A point 5 pixels inside the room's corner is over the background, well clear of the lighter
    // at 170, 200.
    const aRect room = B().Room().GetRoomRect();
    B().MoveTo(room.x + 5, room.y + 5);
    B().Frame();
    EXPECT_FALSE(B().Item("LIGHTER1")->IsVisible());

    // The flicker goes on on LIGHT_1 (the pause is 3 s).
    uint32_t alpha = 0;
    // Stops at the first frame with any alpha, read from the top byte of the colour. The 120
    // frames are only a limit, so that a flicker that stopped fails the test instead of hanging
    // it.
    for (int i = 0; i < 120 && alpha == 0; ++i) {
        B().Frame();
        alpha = B().Item("LIGHT_1")->GetColor() >> 24;
    }
    EXPECT_GT(alpha, 0u);

    WaitQuiet();
    ASSERT_TRUE(B().ClickItem("PICK_DOOR_OPEN"));
    EXPECT_TRUE(B().Item("DOOR_CLOSE")->IsVisible());
    EXPECT_TRUE(B().Item("PICK_DOOR_CLOSE")->IsVisible());
    EXPECT_FALSE(B().Item("PICK_LIGHTER")->IsVisible());
    EXPECT_FALSE(B().Item("LIGHT_1")->IsVisible());
    EXPECT_TRUE(B().Item("LIGHT")->IsVisible());
    EXPECT_EQ(lamp.GetLightItem(), B().Item("LIGHT"));
}

TEST_F(RepairLampTest, HintsPointAtTheLighterAndSkipFixesTheLamp)
{
    CRepairLamp& lamp = Build(true);
    EXPECT_TRUE(lamp.IsHintAvailable());
    lamp.ShowHint();
    // The hatch is still shut and PICK_LIGHTER hidden, yet the hint already names it.
    EXPECT_EQ(lamp.GetHintLists()[0], std::vector<std::string> { "PICK_LIGHTER" });
    EXPECT_FALSE(lamp.IsHintAvailable()) << "while the hint runs";

    // Skipped with the hatch shut, so it is LIGHT, not LIGHT_1, that must end at alpha 0. No
    // repair sound has to run out, and one frame is enough for the win.
    lamp.Skip();
    B().Frame();
    EXPECT_TRUE(lamp.IsFixed());
    EXPECT_TRUE(lamp.IsWinShown());
    EXPECT_TRUE(B().Item("WINPUZZLE")->IsVisible());
    EXPECT_FLOAT_EQ(B().Item("LIGHT")->GetAlpha(), 0.f);
    EXPECT_EQ(lamp.GetSkipCount(), 1);
    EXPECT_FALSE(lamp.GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(lamp.IsHintAvailable());
}

TEST_F(RepairLampTest, MissingItemsAreSaidOnceAndTheRepairStillWorks)
{
    CRepairLamp& lamp = Build(false, { "LIGHT", "WINPUZZLE", "STEP_2" });
    B().Frame(10);
    EXPECT_EQ(m_log->count("has no item 'LIGHT'"), 1u);
    EXPECT_EQ(m_log->count("has no item 'WINPUZZLE'"), 1u);
    // Two lines in all after ten frames: LIGHT and WINPUZZLE are reported once, and the absent
    // STEP_2 is not reported under this class.
    EXPECT_EQ(m_log->count("CRepairLamp"), 2u);
    ASSERT_TRUE(B().ClickItem("PICK_DOOR_CLOSE"));
    // With no sound files there is nothing to wait for, so three clicks in a row all count.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(B().ClickItem("PICK_LIGHTER"));
    B().Frame(3);
    // The win counts as shown even though there is no WINPUZZLE item to show.
    EXPECT_TRUE(lamp.IsWinShown());
    EXPECT_EQ(m_log->count("CRepairLamp"), 2u);
}

TEST_F(RepairLampTest, ItsRecordLoadsWholeOrIsRefused)
{
    CRepairLamp& lamp = Build(true);
    ASSERT_TRUE(B().ClickItem("PICK_DOOR_CLOSE"));
    WaitQuiet();
    ASSERT_TRUE(B().ClickItem("PICK_LIGHTER"));
    // Saved once the repair sound has ended: a playing sound's position runs on.
    WaitQuiet();
    const std::vector<uint8_t> record = B().Save();
    room_record_test::ExpectRoundTrip(lamp);

    CRepairLamp& fresh = Build(true);
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(fresh.GetStepsLeft(), 2);
    EXPECT_EQ(fresh.GetLightItem(), B().Item("LIGHT_1"));
    // The lighter's look moves on with the steps: LIGHTER1 with three left, LIGHTER2 after one
    // click.
    EXPECT_EQ(fresh.GetLighterItem(), B().Item("LIGHTER2"));
    EXPECT_FLOAT_EQ(fresh.GetLamp().GetCurves()[0].pause, 3.f - 0.9f);
    EXPECT_EQ(B().Save(), record);

    // From the end: the lighter number, the lighter "LIGHTER2" of "RepairLamp", the steps left,
    // win shown and fixed.
    const size_t numberAt = record.size() - 4;
    // Each name takes its length plus one byte: LIGHTER2 is 8 + 1 = 9 and RepairLamp 10 + 1 = 11.
    // With the 4-byte number after them, the 4-byte steps left start 28 bytes before the end, win
    // shown is at 29 and fixed at 30. A change to the record's tail must be followed here.
    const size_t stepsAt = numberAt - (9 + 11) - 4;
    const size_t winAt = stepsAt - 1;
    const size_t fixedAt = stepsAt - 2;
    room_record_test::ExpectEveryCutRefused(fresh, record, "CRepairLamp", m_log.get());
    // Each pair is an offset and the byte put there: a flag of 2, a win on a lamp that is not
    // fixed, 4 steps left where 3 is the most, a negative count, and a lighter number of 0 that
    // does not fit LIGHTER2.
    room_record_test::ExpectFlipsRefused(fresh, record,
        { { fixedAt, uint8_t(2) }, { winAt, uint8_t(1) }, { stepsAt, uint8_t(4) },
            { stepsAt + 3, uint8_t(0x80) }, { numberAt, uint8_t(0) } },
        "CRepairLamp", m_log.get());
}

TEST_F(RepairLampTest, TheDemoLampIsRepairedByThreeClicks)
{
    auto* lamp = dynamic_cast<CRepairLamp*>(&FromGame(kLampRoom));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->GetLamp().GetCurves().size(), 3u);
    ASSERT_TRUE(B().ClickItem("PICK_DOOR_CLOSE"));
    for (int i = 0; i < 3; ++i) {
        // The wait stands before each click because one made while a sound plays may be ignored,
        // and the lamp would then end with steps left.
        WaitQuiet();
        ASSERT_TRUE(B().ClickItem("PICK_LIGHTER"));
    }
    WaitQuiet();
    B().Frame();
    EXPECT_TRUE(B().Item("WINPUZZLE")->IsVisible());
    EXPECT_EQ(m_log->count("CRepairLamp"), 0u);
    EXPECT_EQ(m_log->count("CFlickerLamp"), 0u);
}

} // namespace
