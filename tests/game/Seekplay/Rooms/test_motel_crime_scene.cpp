// The motel room built alone: the demo's settings and cloud; a small motel written by the tests
// for the timer (the darkening, the time running out, the try-again), the carried things on the
// window and elsewhere, the break by the table and by Skip (also after the time ran out), the
// comments of the gas phase, the clearing into the evidence and its three clue spots, the hints;
// faulty settings and missing items; records of every phase loaded whole or refused whole.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/MotelCrimeScene.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

constexpr const char* kMotelOwner = "CMotelCrimeScene";

// A motel with every item of the room (unless bare), a limit of 10 seconds, one pulse point and a
// grid of 200 x 200 cells; the settings given replace those.
struct SmallMotel {
    // Tests set these by designated initializers, which C++ accepts only in the order of
    // declaration. A new field must therefore go where the existing calls still name theirs in
    // order.
    bool started = true;
    // Leaves out every item together with its picture, place and extra settings. The background,
    // the "par" picture, the sounds and the texts stay, so only missing items are logged and not a
    // missing image.
    bool bare = false;
    // The text given here replaces the whole default and nothing is merged: a test that passes
    // only [TIMER] has no pulse point settings and no grid, and so a cloud of 0 puffs. The default
    // grid makes 5 columns (845 / 200, rounded up) by 4 rows (768 / 200, rounded up), which is 20
    // puffs at count=1.
    std::string roomExt = "[TIMER]\nLimit=10\n[WIN1]\nradius=300\npause=1\nstart=0.5\nspeed=1\n"
                          "[AUTOFRAME]\nframe=200 200\ncount=1\n";
};

// Writes the room's files as text in memory. Every item needs an entry in the items file, a place
// in the layouts and a picture, all tied together by the same object name; the loop below makes
// the three from one row of the table, so that they cannot drift apart.
RoomFiles SmallFiles(const SmallMotel& motel)
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=845 768\n";
    files.roomExtIni = motel.roomExt;
    files.pictures = { { "background", { 845, 768 } }, { "par", { 64, 64 } } };
    files.itemsIni = "[Background]\nObject=background\n";
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\n";
    if (!motel.bare) {
        // name, object, place, extra keys
        const struct {
            const char* name;
            int x, y;
            const char* keys;
        } items[] = {
            { "START_PUZZLE", 0, 0, motel.started ? "" : "Visible=0\n" },
            { "F_WINDOW", 600, 60, "" },
            { "BROKGLASS", 600, 60, "Visible=0\n" },
            { "ZERKALOBROKEN", 60, 60, "Visible=0\n" },
            { "F_DESK_PAD", 300, 300, "" },
            { "F_RADIATOR", 600, 300, "" },
            { "F_BED", 20, 480, "" },
            { "F_DOOR", 150, 60, "Group=NOTCURSOR\n" },
            { "SKATERC", 700, 600, "" },
            { "IZOLENTA", 300, 450, "" },
            { "IZOLENTA_F", 300, 450, "" },
            { "SHEM", 400, 450, "" },
            { "SHEM_F", 400, 450, "" },
            { "F_BED_CLUE", 500, 450, "" },
            { "F_BED_CLUE_F", 500, 450, "" },
            { "CLUE_2", 0, 700, "Visible=0\n" },
            { "CLUE_3", 60, 700, "Visible=0\n" },
            { "CLUE_4", 120, 700, "Visible=0\n" },
            { "TABLE", 300, 600, "" },
            { "TUFLI", 400, 600, "" },
            { "PHONE", 500, 600, "" },
            { "WIN1", 400, 300, "" },
            { "CLEARPOINT", 650, 100, "" },
            { "DEP_ISPY", 200, 10, "Visible=0\n" },
            { "TRYAGAIN", 300, 200, "Visible=0\n" },
        };
        // A row such as TABLE becomes the section [TABLE] with Object=o_TABLE, the layout line
        // "o_TABLE {X=300, Y=600}" and a 40 x 40 picture o_TABLE. The extra keys follow the Object
        // line, so they land in the item's own section and must end with a line break.
        for (const auto& item : items) {
            const std::string object = std::string("o_") + item.name;
            files.itemsIni
                += std::string("[") + item.name + "]\nObject=" + object + "\n" + item.keys;
            files.layoutsList += object + " {X=" + std::to_string(item.x)
                + ", Y=" + std::to_string(item.y) + "}\n";
            files.pictures.push_back({ object, { 40, 40 } });
        }
        // The table, the shoes' item TUFLI and the phone are carried on the cursor, which the
        // tests of the window rely on; "Try again" and the clues are marked for the inventory, so
        // that picking them goes through HandOver.
        files.itemsExtIni = "[TABLE]\nIsQuestItem=OnlyCursor\n[TUFLI]\nIsQuestItem=OnlyCursor\n"
                            "[PHONE]\nIsQuestItem=OnlyCursor\n[TRYAGAIN]\nIsQuestItem=Inventory\n"
                            "[CLUE_2]\nIsQuestItem=Inventory\n[CLUE_3]\nIsQuestItem=Inventory\n"
                            "[CLUE_4]\nIsQuestItem=Inventory\n";
    }
    files.soundsList = "gas_hiss.wav\nwindow_break.wav\n";
    // PHONE has no window text of its own here. The test of the light things counts on that: both
    // refusals must show BREAKWINDOW_TUFLI.
    files.roomTexts = "BREAKWINDOW_TUFLI = \"Too light\"\nBREAKWINDOW_CLEARED = \"Clear\"\n"
                      "BREAKWINDOW_ISPY = \"Search\"\nBREAKWINDOW_FIRSTHINT = \"First\"\n"
                      "BREAKWINDOW_SECONDHINT = \"Second\"\nBREAKWINDOW_F_DOOR = \"Jammed\"\n"
                      "MCS_EXAM_CLUE_2 = \"Tape\"\nMCS_EXAM_CLUE_3 = \"Sketch\"\n"
                      "MCS_EXAM_CLUE_4 = \"Key\"\n";
    files.personageAi = "[ROOM]\nRoomTask = BREAKWINDOW_ISPY\n[TABLE]\nUseTo = F_WINDOW\n"
                        "[TUFLI]\nUseTo = F_WINDOW\n[PHONE]\nUseTo = F_WINDOW\n"
                        "[TRYAGAIN]\nUseTo = NONE\n";
    return files;
}

// Two ways to a room: Demo() takes the one from the game's files, Small() builds one from
// SmallFiles. The other helpers act on whichever room was made last through B(), so a test that
// builds a second room must not go on using the pointer to the first.
class MotelTest : public RoomClassTest {
protected:
    CMotelCrimeScene& Demo()
    {
        // The result is a reference, so a wrong class cannot be reported as null, and ASSERT_
        // macros do not compile in a function that returns a value. Throwing makes GoogleTest fail
        // the test instead.
        auto* motel = dynamic_cast<CMotelCrimeScene*>(&FromGame("MotelCrimeScene"));
        if (!motel)
            throw std::runtime_error("no motel");
        CloseMessage(); // the first entry's remark
        return *motel;
    }
    // Gives null when the room is not built or is of another class, and callers assert on that. A
    // built room has already run one frame, so with the start sign showing its clock is a little
    // past 0 when the test begins.
    CMotelCrimeScene* Small(const SmallMotel& motel = {})
    {
        auto* room = dynamic_cast<CMotelCrimeScene*>(
            B().Build("MotelCrimeScene", "MotelCrimeScene", SmallFiles(motel)));
        if (room)
            B().Frame();
        return room;
    }
    // The list keeps messages that have been closed, so this tells whether a text was shown at
    // some time and not whether it is open now. Call ForgetObserved() first to ask about a single
    // click.
    bool Said(const std::string& key) const
    {
        const std::vector<std::string> said = m_builder->MessagesShown();
        return std::find(said.begin(), said.end(), key) != said.end();
    }
    // A failed ASSERT_ leaves only this helper and the calling test goes on, so callers check the
    // phase themselves when they depend on it.
    void BreakByTable()
    {
        ASSERT_TRUE(B().ClickItem("TABLE"));
        ASSERT_EQ(B().Room().GetItemOnCursor(), B().Item("TABLE"));
        ASSERT_TRUE(B().ClickItem("F_WINDOW"));
    }
    // Frames until the cloud is gone, then the message closed: the evidence begins.
    void ClearTheAir(CMotelCrimeScene& motel)
    {
        // The bound keeps a cloud that never clears from hanging the run: after 500 frames the
        // phase check below fails instead.
        for (int frame = 0; frame < 500 && motel.GetPhase() == CMotelCrimeScene::kClearing; ++frame)
            B().Frame();
        ASSERT_EQ(motel.GetPhase(), CMotelCrimeScene::kEvidence);
        EXPECT_TRUE(Said("BREAKWINDOW_CLEARED"));
        // The phase has changed already, but the cloud is dropped and the evidence begins only
        // when the message is closed. The order of the checks around CloseMessage() pins down both
        // sides of that step.
        EXPECT_TRUE(motel.IsCloudPresent());
        EXPECT_FALSE(motel.IsEvidenceStarted());
        CloseMessage();
        EXPECT_TRUE(motel.IsEvidenceStarted());
        EXPECT_FALSE(motel.IsCloudPresent());
    }
    // The room's sounds stopped: a playing one saves where it has got to, which the clock moves.
    static void Hush(CMotelCrimeScene& motel)
    {
        // Either sound may be null, for instance when a room has none loaded. Records compared
        // byte by byte need this call first, or the same state could give two different records.
        for (aSoundBase* sound : { motel.GetHiss(), motel.GetBreakSound() })
            if (sound)
                sound->Stop();
    }
    void RunTo(CMotelCrimeScene& motel, float seconds)
    {
        // The small tolerance takes up the rounding of many added frame times, so that a sum just
        // short of the mark does not cost an extra frame. There is no other bound: the loop ends
        // only while the clock runs, and targets beyond the limit, such as 10.1 with a limit of
        // 10, need it to count on after the time is up.
        while (motel.GetElapsed() + 1e-4f < seconds)
            B().Frame();
    }
    bool InInventory(const std::string& item)
    {
        // Without a current personage the answer is false, so an EXPECT_FALSE on it also passes
        // when there is nobody to hold the item.
        CPersonage* veska = B().Personages().GetCurrentPersonage();
        return veska && veska->GetInventory().HasItem(item);
    }
};

TEST_F(MotelTest, TheDemoReadsItsTimerPulsePointsAndCloud)
{
    CMotelCrimeScene& motel = Demo();
    EXPECT_EQ(motel.GetLimit(), 90.f);
    EXPECT_EQ(motel.GetPhase(), CMotelCrimeScene::kGas);
    EXPECT_TRUE(motel.IsPuzzleStarted());
    // The frames run on entering have already moved the clock, so the exact value is left open.
    EXPECT_GT(motel.GetElapsed(), 0.f);
    EXPECT_TRUE(motel.GetPropertys().m_puzzleRunning);
    const CGasCloud& cloud = motel.GetCloud();
    // Cells of 120 on 845 x 768: 8 columns, 7 rows, one puff each.
    ASSERT_EQ(cloud.GetPuffs().size(), 56u);
    EXPECT_EQ(cloud.GetPuffs()[0].basePivot, aVector2(64, 64));
    ASSERT_EQ(cloud.GetPulsePoints().size(), 2u);
    EXPECT_EQ(cloud.GetPulsePoints()[0].position, aVector2(220, 260));
    EXPECT_EQ(cloud.GetPulsePoints()[0].radius, 220.f);
    EXPECT_EQ(cloud.GetPulsePoints()[1].speed, 0.6f);
    EXPECT_EQ(cloud.GetClearPoint(), aVector2(670, 185));
    // The clear point is kept in the room's own coordinates and also as a point of the screen,
    // which is the first moved by the room's position.
    EXPECT_EQ(cloud.GetClearScreen(), motel.GetPosition() + aVector2(670, 185));
    ASSERT_NE(motel.GetHiss(), nullptr);
    ASSERT_NE(motel.GetBreakSound(), nullptr);
    EXPECT_TRUE(motel.GetHiss()->IsPlaying());
    EXPECT_FALSE(Visible("TRYAGAIN"));
    EXPECT_FALSE(Visible("DEP_ISPY"));
    // The demo's own files must load without a complaint from the room. These counts cover the
    // whole log of the test so far, the loading included.
    EXPECT_EQ(m_log->count("mutually exclusive"), 0u);
    EXPECT_EQ(m_log->count("CMotelCrimeScene"), 0u);
    EXPECT_FALSE(m_log->contains("Cannot find room"));
    EXPECT_FALSE(m_log->contains("Cannot find item"));
}

TEST_F(MotelTest, TheTimerDarkensTheRoomAndRunsOut)
{
    CMotelCrimeScene* motel = Small();
    ASSERT_NE(motel, nullptr);
    // The darkening begins when 3 seconds are left. At 6.96 there are 3.04 left, shown as 3 and
    // still light; at 7.04 there are 2.96 left, shown as 2 and darkening. The fraction is cut off,
    // not rounded.
    RunTo(*motel, 6.96f);
    EXPECT_FALSE(motel->IsDarkening());
    EXPECT_EQ(motel->GetSeconds(), 3);
    RunTo(*motel, 7.04f);
    EXPECT_TRUE(motel->IsDarkening());
    EXPECT_EQ(motel->GetMinutes(), 0);
    EXPECT_EQ(motel->GetSeconds(), 2);
    RunTo(*motel, 9.9f);
    EXPECT_FALSE(Visible("TRYAGAIN"));
    EXPECT_TRUE(motel->GetHiss()->IsPlaying());
    // RunTo stopped just past 9.9, still inside the limit; these few frames carry the clock over
    // 10, so the checks before and after them stand on either side of the time running out.
    B().Frame(4);
    EXPECT_GT(motel->GetElapsed(), 10.f);
    EXPECT_TRUE(Visible("TRYAGAIN"));
    EXPECT_FALSE(motel->GetHiss()->IsPlaying());
    const float darkness = motel->GetDarkness();
    // The darkness has grown over the last 3 seconds to nearly its end value; the tolerance allows
    // for the frame in which the limit is passed.
    EXPECT_NEAR(darkness, 0.9f, 0.02f);
    // The time stays up: the darkness and the cloud stand still.
    const aVector2 puff = motel->GetCloud().GetPuffs()[0].screen;
    const float angle = motel->GetCloud().GetPuffs()[0].angle;
    B().Frame(5);
    EXPECT_EQ(motel->GetDarkness(), darkness);
    EXPECT_EQ(motel->GetCloud().GetPuffs()[0].screen, puff);
    EXPECT_EQ(motel->GetCloud().GetPuffs()[0].angle, angle);
    // The clock may count on past the limit, which makes the time left zero or negative, so no
    // exact value is asked for.
    EXPECT_LE(motel->GetSeconds(), 0);

    // Picked, "Try again" starts the attempt anew, in the gas, with the hiss.
    ASSERT_TRUE(B().ClickItem("TRYAGAIN"));
    // The click only starts the picking; the attempt begins anew once the item is handed over. It
    // must not stay in the inventory or be left disabled, or the next lost attempt would have
    // nothing to offer.
    HandOver("TRYAGAIN");
    EXPECT_EQ(motel->GetState(), CRoomBase::kPlaying);
    EXPECT_EQ(motel->GetPhase(), CMotelCrimeScene::kGas);
    EXPECT_EQ(motel->GetElapsed(), 0.f);
    // With a limit of 10 and nothing elapsed this is not limit minus elapsed: straight after the
    // restart, before a frame has run, the seconds hold 15.
    EXPECT_EQ(motel->GetSeconds(), 15);
    EXPECT_FALSE(motel->IsDarkening());
    EXPECT_EQ(motel->GetDarkness(), 0.f);
    EXPECT_TRUE(motel->GetHiss()->IsPlaying());
    EXPECT_FALSE(Visible("TRYAGAIN"));
    EXPECT_FALSE(InInventory("TRYAGAIN"));
    EXPECT_FALSE(B().Item("TRYAGAIN")->IsDisabled());
    // The next lost attempt can be tried again too.
    RunTo(*motel, 10.05f);
    EXPECT_TRUE(Visible("TRYAGAIN"));
    EXPECT_FALSE(B().Item("TRYAGAIN")->IsLocked());
}

TEST_F(MotelTest, WithoutTheStartSignNothingRuns)
{
    CMotelCrimeScene* motel = Small({ .started = false });
    ASSERT_NE(motel, nullptr);
    // The clock must stay at exactly 0 over many frames, which shows that it is not started and
    // then set back.
    B().Frame(30);
    EXPECT_EQ(motel->GetElapsed(), 0.f);
    EXPECT_FALSE(motel->IsPuzzleStarted());
    EXPECT_FALSE(motel->IsHintAvailable());
    // The table on the window is the room's plain bad use.
    ASSERT_TRUE(B().ClickItem("TABLE"));
    ASSERT_TRUE(B().ClickItem("F_WINDOW"));
    EXPECT_EQ(motel->GetPhase(), CMotelCrimeScene::kGas);
    EXPECT_TRUE(Visible("F_WINDOW"));
    // Skip is bound to the start sign as well: before the puzzle begins it must not break the
    // window.
    motel->Skip();
    EXPECT_EQ(motel->GetPhase(), CMotelCrimeScene::kGas);

    // The sign is looked at while the room runs and not only when it is built, so showing it later
    // starts the clock on the next frame.
    B().Item("START_PUZZLE")->SetVisible(true);
    B().Frame();
    EXPECT_TRUE(motel->IsPuzzleStarted());
    EXPECT_GT(motel->GetElapsed(), 0.f);
}

TEST_F(MotelTest, LightThingsOnTheWindowAndElsewhereArePutBack)
{
    CMotelCrimeScene* motel = Small();
    ASSERT_NE(motel, nullptr);
    for (const char* light : { "TUFLI", "PHONE" }) {
        // Too light for the glass: back where it lay, to be tried again.
        CSpyItem* item = B().Item(light);
        // Taken before the click, because the item leaves its place while it is carried.
        const aVector2 at = item->GetPosition();
        ASSERT_TRUE(B().ClickItem(light));
        ASSERT_FALSE(Visible(light)) << light;
        ASSERT_TRUE(B().ClickItem("F_WINDOW"));
        EXPECT_EQ(motel->GetItemOnCursor(), nullptr) << light;
        EXPECT_TRUE(Visible(light)) << light;
        EXPECT_EQ(item->GetPosition(), at) << light;
        EXPECT_EQ(motel->GetPhase(), CMotelCrimeScene::kGas);
        CloseMessage();
    }
    const std::vector<std::string> said = B().MessagesShown();
    // One for each of the two things, the shoes' text serving for both.
    EXPECT_EQ(std::count(said.begin(), said.end(), std::string("BREAKWINDOW_TUFLI")), 2);

    // The table carried to an empty place goes back where it stood.
    CSpyItem* table = B().Item("TABLE");
    const aVector2 at = table->GetPosition();
    ASSERT_TRUE(B().ClickItem("TABLE"));
    EXPECT_FALSE(table->IsVisible());
    B().Click(800, 500);
    EXPECT_EQ(motel->GetItemOnCursor(), nullptr);
    EXPECT_TRUE(table->IsVisible());
    EXPECT_EQ(table->GetPosition(), at);
}

TEST_F(MotelTest, TheGasPhaseCommentsAndClearsTheWay)
{
    CMotelCrimeScene* motel = Small();
    ASSERT_NE(motel, nullptr);
    ASSERT_TRUE(B().ClickItem("F_DOOR"));
    EXPECT_TRUE(Said("BREAKWINDOW_F_DOOR"));
    // This item is simply cleared away by a click during the gas phase; Skip has to hide it too,
    // as another test checks.
    ASSERT_TRUE(B().ClickItem("SKATERC"));
    EXPECT_FALSE(Visible("SKATERC"));
    // The clue spots do nothing yet.
    ASSERT_TRUE(B().ClickItem("SHEM"));
    EXPECT_FALSE(Said("MCS_EXAM_CLUE_3"));
    EXPECT_FALSE(motel->IsClueFound(3));
}

TEST_F(MotelTest, TheTableBreaksTheWindowEvenAfterTheTimeRanOut)
{
    CMotelCrimeScene* motel = Small();
    ASSERT_NE(motel, nullptr);
    // The window is broken after "Try again" has come up, so the break has to take that item away
    // again as well as end the hiss.
    RunTo(*motel, 10.1f);
    ASSERT_TRUE(Visible("TRYAGAIN"));
    BreakByTable();
    EXPECT_EQ(motel->GetPhase(), CMotelCrimeScene::kClearing);
    EXPECT_EQ(motel->GetItemOnCursor(), nullptr);
    EXPECT_TRUE(Played("window_break"));
    EXPECT_FALSE(motel->GetHiss()->IsPlaying());
    EXPECT_TRUE(motel->GetCloud().IsClearing());
    for (const char* gone : { "F_WINDOW", "F_DESK_PAD", "F_RADIATOR", "TRYAGAIN", "TABLE" })
        EXPECT_FALSE(Visible(gone)) << gone;
    for (const char* shown : { "BROKGLASS", "ZERKALOBROKEN" })
        EXPECT_TRUE(Visible(shown)) << shown;
    // The light things stay in the room but can no longer be picked, since the window they were
    // meant for is gone.
    for (const char* light : { "TUFLI", "PHONE" })
        EXPECT_TRUE(B().Item(light)->IsDisabled()) << light;
    EXPECT_FALSE(motel->GetPropertys().m_puzzleRunning);
    // Skip does nothing while the gas escapes, and "Try again" no longer shows.
    Hush(*motel);
    // Comparing whole records shows that Skip changed nothing that is saved, without naming each
    // field. The sounds were stopped just before, so their positions cannot differ.
    const std::vector<uint8_t> clearing = B().Save();
    motel->Skip();
    EXPECT_EQ(B().Save(), clearing);
    B().Frame(3);
    EXPECT_FALSE(Visible("TRYAGAIN"));
}

TEST_F(MotelTest, SkipBreaksTheWindowInTheGas)
{
    CMotelCrimeScene& motel = Demo();
    // Skip leads to the same phase as the table, but also removes SKATERC, which the player may
    // not have cleared yet.
    motel.Skip();
    EXPECT_EQ(motel.GetPhase(), CMotelCrimeScene::kClearing);
    for (const char* gone : { "SKATERC", "TABLE", "F_WINDOW", "F_DESK_PAD", "F_RADIATOR" })
        EXPECT_FALSE(Visible(gone)) << gone;
    EXPECT_TRUE(Visible("BROKGLASS"));
    EXPECT_TRUE(B().Item("TUFLI")->IsDisabled());
    EXPECT_FALSE(motel.GetPropertys().m_puzzleRunning);
    B().Frame();
    EXPECT_TRUE(Played("window_break"));
    ClearTheAir(motel);
}

TEST_F(MotelTest, TheAirClearsIntoTheEvidenceAndEachSpotWorksOnce)
{
    CMotelCrimeScene& motel = Demo();
    BreakByTable();
    ClearTheAir(motel);
    EXPECT_TRUE(Visible("DEP_ISPY"));
    EXPECT_TRUE(Said("BREAKWINDOW_ISPY"));
    CloseMessage();

    // The hint lists are filled only on request, so they are brought up to date before each look.
    // The three entries are the clue spots, all still unused.
    motel.UpdateHintTargets();
    EXPECT_EQ(motel.GetHintLists()[0].size(), 3u);
    // Any order: the sketch, the bed, the tape.
    const struct {
        const char* spot;
        const char* clue;
        int number;
        // Whether the spot is still seen after its clue was taken. Only the bed's goes; the other
        // two stay and can be clicked again, which the second click on SHEM below depends on.
        bool spotStays;
    } spots[] = {
        { "SHEM", "CLUE_3", 3, true },
        { "F_BED_CLUE", "CLUE_4", 4, false },
        { "IZOLENTA", "CLUE_2", 2, true },
    };
    for (const auto& spot : spots) {
        // Texts of the earlier spots would otherwise still be in the list, and the check below
        // could not tell which click showed them.
        B().ForgetObserved();
        ASSERT_TRUE(B().ClickItem(spot.spot)) << spot.spot;
        EXPECT_TRUE(motel.IsClueFound(spot.number));
        EXPECT_TRUE(Said("MCS_EXAM_CLUE_" + std::to_string(spot.number)));
        HandOver(spot.clue);
        EXPECT_TRUE(InInventory(spot.clue)) << spot.clue;
        EXPECT_EQ(Visible(spot.spot), spot.spotStays) << spot.spot;
        CloseMessage();
    }
    // Used once: a second click on a spot gives nothing new.
    B().ForgetObserved();
    ASSERT_TRUE(B().ClickItem("SHEM"));
    EXPECT_FALSE(Said("MCS_EXAM_CLUE_3"));
    // Even if no text is shown, a second click could still start another picking; the state rules
    // that out.
    EXPECT_NE(motel.GetState(), CRoomBase::kItemPicked);
    motel.UpdateHintTargets();
    for (const auto& spot : spots)
        EXPECT_EQ(std::count(motel.GetHintLists()[0].begin(), motel.GetHintLists()[0].end(),
                      std::string(spot.spot)),
            0);
}

TEST_F(MotelTest, HintsInTheGasAreRemarksThatCostNothing)
{
    CMotelCrimeScene* motel = Small();
    ASSERT_NE(motel, nullptr);
    CDialogSeekplayPanel& panel = B().Dialogs().GetPanel();
    // The count is compared with this start value and not with a fixed number. Each ShowHint()
    // called straight on the room adds one to the panel's count, so three calls end at hints + 3.
    const int32_t hints = panel.GetHintsCount();
    motel->ShowHint();
    B().Frame();
    EXPECT_EQ(B().MessagesShown().back(), "BREAKWINDOW_FIRSTHINT");
    EXPECT_TRUE(motel->IsFirstHintGiven());
    EXPECT_EQ(panel.GetHintsCount(), hints + 1);
    // The second remark repeats for every later hint; two rounds show that it does not run out or
    // go back to the first.
    for (int i = 0; i < 2; ++i) {
        motel->ShowHint();
        B().Frame();
        EXPECT_EQ(B().MessagesShown().back(), "BREAKWINDOW_SECONDHINT");
    }
    EXPECT_EQ(panel.GetHintsCount(), hints + 3);
}

TEST_F(MotelTest, FaultySettingsAreLoggedAndLeftOut)
{
    const struct {
        std::string ext;
        // Part of the line expected in the log, or null where the setting is left out without a
        // complaint, as for a missing count.
        const char* line;
        // 10 is both what a refused limit falls back to and what a room without [TIMER] gets, so
        // the cases about the grid expect it too.
        float limit;
        // A refused grid leaves the cloud with no puffs. The last case is good: 20 cells of 200 x
        // 200 with 2 puffs each make 40. The case of 10 x 10 cells would need 85 x 77 x 100 =
        // 654500, far over the 65536 allowed.
        size_t puffs;
    } cases[] = {
        { "[TIMER]\nLimit=-5\n", "[TIMER] Limit = -5 is no time", 10.f, 0 },
        { "[TIMER]\nLimit=nan\n", "[TIMER] Limit = nan is no time", 10.f, 0 },
        { "[TIMER]\nLimit=inf\n", "[TIMER] Limit = inf is no time", 10.f, 0 },
        { "[TIMER]\nLimit=25\n[AUTOFRAME]\nframe=0 200\ncount=1\n", "frame is not two cell sizes",
            25.f, 0 },
        { "[AUTOFRAME]\nframe=200\ncount=1\n", "frame is not two cell sizes", 10.f, 0 },
        { "[AUTOFRAME]\nframe=a, b\ncount=1\n", "frame is not two cell sizes", 10.f, 0 },
        { "[AUTOFRAME]\ncount=1\n", "frame is not two cell sizes", 10.f, 0 },
        { "[AUTOFRAME]\nframe=70000 200\ncount=1\n", "frame is not two cell sizes", 10.f, 0 },
        { "[AUTOFRAME]\nframe=200 200\ncount=40000\n", "count = 40000 puffs a cell is too many",
            10.f, 0 },
        { "[AUTOFRAME]\nframe=10 10\ncount=100\n", "are more than 65536: refused", 10.f, 0 },
        { "[AUTOFRAME]\nframe=200 200\n", nullptr, 10.f, 0 },
        { "[WIN1]\nspeed=-1\nradius=1e40\n[AUTOFRAME]\nframe=200 200\ncount=2\n",
            "[WIN1] speed = -1 is no time", 10.f, 40 },
    };
    for (const auto& c : cases) {
        // The log runs on through all cases and several of them expect the same line, so only the
        // increase by one belongs to this case.
        const size_t before = c.line ? m_log->count(c.line) : 0;
        CMotelCrimeScene* motel = Small({ .roomExt = c.ext });
        ASSERT_NE(motel, nullptr) << c.ext;
        if (c.line) {
            EXPECT_EQ(m_log->count(c.line), before + 1) << c.ext;
        }
        EXPECT_EQ(motel->GetLimit(), c.limit) << c.ext;
        EXPECT_EQ(motel->GetCloud().GetPuffs().size(), c.puffs) << c.ext;
        // The room must also run with what is left after a refusal, an empty cloud included.
        B().Frame(3);
    }
    // An infinite radius is refused too: the pulse point takes no puffs.
    CMotelCrimeScene* motel = Small({ .roomExt = "[WIN1]\nradius=1e40\n[AUTOFRAME]\nframe=200 "
                                                 "200\ncount=1\n" });
    ASSERT_NE(motel, nullptr);
    ASSERT_EQ(motel->GetCloud().GetPulsePoints().size(), 1u);
    // 1e40 is beyond the largest float, about 3.4e38, and becomes infinite. The point itself is
    // kept with a radius of 0, so the number of points does not change.
    EXPECT_EQ(motel->GetCloud().GetPulsePoints()[0].radius, 0.f);
    EXPECT_EQ(motel->GetCloud().GetPulsePoints()[0].speed, 0.f);
}

TEST_F(MotelTest, MissingItemsAreLoggedOnceAndTheirStepsLeftOut)
{
    CMotelCrimeScene* motel = Small({ .bare = true, .roomExt = "[TIMER]\nLimit=1\n" });
    ASSERT_NE(motel, nullptr);
    for (const char* item : { "TRYAGAIN", "START_PUZZLE", "F_WINDOW", "CLUE_2", "SHEM_F" })
        EXPECT_EQ(m_log->count(std::string("has no item '") + item + "'"), 1u) << item;
    EXPECT_EQ(m_log->count("has no image 'par'"), 0u);
    // Without the sign the puzzle runs; the time runs out with nothing to show.
    B().Frame(40);
    EXPECT_TRUE(motel->IsPuzzleStarted());
    EXPECT_GT(motel->GetElapsed(), 1.f);
    // A click and a hint with no items behind them must pass without harm; there is no result to
    // check.
    B().Click(500, 400);
    motel->ShowHint();
    // Skip breaks what there is: an empty cloud clears at once.
    motel->Skip();
    EXPECT_EQ(motel->GetPhase(), CMotelCrimeScene::kClearing);
    B().Frame();
    EXPECT_EQ(motel->GetPhase(), CMotelCrimeScene::kEvidence);
    CloseMessage();
    EXPECT_TRUE(motel->IsEvidenceStarted());
    motel->UpdateHintTargets();
    B().Click(500, 400);
    // Asked again at the end: the missing item is logged when the room is loaded, and not once
    // more each time a step would have used it.
    EXPECT_EQ(m_log->count("has no item 'TRYAGAIN'"), 1u);
}

// ---- Records
// -------------------------------------------------------------------------------------

std::vector<uint8_t> CloudBytes(const CMotelCrimeScene& motel)
{
    // The cloud alone, without the rest of the room, so that two runs can be compared even where
    // sounds or messages differ. The bytes are copied because the writer ends with the function.
    aByteWriter out;
    motel.GetCloud().Save(out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// The size of the room's base part in its record.
size_t BasePart(CRoomBase& room)
{
    SaveLoadSystem system;
    aByteWriter out;
    // The qualified name calls the base class's version and not the motel's override, so only the
    // base part is written. Its size is the offset at which the motel's own fields begin in a full
    // record.
    room.CRoomBase::SaveSelf(system, out);
    return out.size();
}

TEST_F(MotelTest, RecordsOfEveryPhaseLoadWholeAndSaveTheSame)
{
    CMotelCrimeScene& motel = Demo();
    B().Frame(10);
    // A record made while the gas hisses brings the hiss back.
    const std::vector<uint8_t> hissing = B().Save();
    // The sound is stopped before loading; otherwise it would still be playing and the check could
    // not show that the record started it.
    Hush(motel);
    ASSERT_TRUE(B().Load(hissing));
    EXPECT_TRUE(motel.GetHiss()->IsPlaying());
    Hush(motel);
    room_record_test::ExpectRoundTrip(motel);
    // The hint is given first, so the record of the clearing is also made with that remark already
    // used.
    motel.ShowHint();
    BreakByTable();
    B().Frame(10);
    ASSERT_EQ(motel.GetPhase(), CMotelCrimeScene::kClearing);
    Hush(motel);
    room_record_test::ExpectRoundTrip(motel);
    // A record of the clearing goes on where it was.
    const std::vector<uint8_t> clearing = B().Save();
    B().Frame(5);
    // Five frames are run twice from the same state, once straight on and once after loading.
    // Equal bytes mean that everything the cloud's movement depends on is in the record.
    const std::vector<uint8_t> later = CloudBytes(motel);
    ASSERT_TRUE(B().Load(clearing));
    B().Frame(5);
    EXPECT_EQ(CloudBytes(motel), later);

    ClearTheAir(motel);
    ASSERT_TRUE(B().ClickItem("SHEM"));
    HandOver("CLUE_3");
    Hush(motel);
    room_record_test::ExpectRoundTrip(motel);
    const std::vector<uint8_t> evidence = B().Save();
    // Without a cloud block the record is the smaller.
    EXPECT_LT(evidence.size(), clearing.size());
}

TEST_F(MotelTest, DamagedRecordsAreRefusedWhole)
{
    CMotelCrimeScene* motel = Small();
    ASSERT_NE(motel, nullptr);
    B().Frame(20);
    Hush(*motel);
    const std::vector<uint8_t> gas = B().Save();
    // Used for both records below, so the base part must keep the same length from the gas to the
    // evidence; otherwise the offsets would point at other fields.
    const size_t own = BasePart(*motel);
    room_record_test::ExpectEveryCutRefused(*motel, gas, kMotelOwner, m_log.get());
    // Each pair is a position and the byte for it. The phase fills the first four bytes, own to
    // own + 3, and the flag for the cloud follows at own + 4. The cloud's block comes next, as
    // long as there is a cloud.
    room_record_test::ExpectFlipsRefused(*motel, gas,
        { { own, 3 }, { own + 3, 0x80 }, { own + 4, 2 },
            // the cloud's puff count beyond the bytes
            { own + 8, 0x7F } },
        kMotelOwner, m_log.get());

    BreakByTable();
    // The cloud is gone once this returns, so its block is missing from the next record and the
    // later flags move up: own + 5 was part of the puff count in the gas and is now the flag for
    // the started evidence.
    ClearTheAir(*motel);
    Hush(*motel);
    const std::vector<uint8_t> evidence = B().Save();
    room_record_test::ExpectEveryCutRefused(*motel, evidence, kMotelOwner, m_log.get());
    // phase, cloud present, evidence started, a clue flag.
    room_record_test::ExpectFlipsRefused(
        *motel, evidence, { { own, 0xFF }, { own + 5, 2 }, { own + 7, 2 } }, kMotelOwner, m_log.get());
}

} // namespace
