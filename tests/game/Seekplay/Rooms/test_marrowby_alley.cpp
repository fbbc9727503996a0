// The dark alley: its things and lights from the settings, the lamp's remark, a thing carried in
// and out of the placement area, put down on a slot or sent home, taken back (a thing that is its
// own area look too), the remarks of sequences and the win; Skip in the dark and when lit; the
// lamp close-up's repair markers consumed and the lights frozen once it is fixed; its record
// loaded whole or refused; and the demo's alley with its close-ups.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Rooms/MarrowbyAlley.h"
#include "Seekplay/Rooms/RepairLamp.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "sound/a_soundbase.h"
#include "sound/a_soundmanager.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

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

// A 600 x 500 alley. The things: CRATE (with its light, and its look CRATE_A inside the area,
// with a light of its own), PLANK and BOX, each its own look. The area holds slots for the crate
// or the plank first, the plank on the crate, and the box on the plank; the crate then the plank
// win. LampHead stands where LAMP shows.
RoomFiles Alley(bool withLight = true)
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize = 600 500\n";
    files.itemsIni = std::string("[Background]\nObject=background\n")
        + (withLight ? "[LIGHT]\nObject=light\n" : "")
        + "[AREA]\nObject=area\n[LampHead]\nObject=head\n[LAMP]\nObject=lamp\nVisible=0\n"
          "[GARBAGE]\nObject=garbage\n[CRATE]\nObject=crate\n[CRATE_LIGHT]\nObject=crate_light\n"
          "[CRATE_A]\nObject=crate_a\nVisible=0\n[CRATE_A_LIGHT]\nObject=crate_a_light\n"
          "Visible=0\n[PLANK]\nObject=plank\n[BOX]\nObject=box\n"
          "[ALLEY_LIGHT]\nObject=alley_light\nVisible=0\n"
          "[ICRATE_A]\nObject=s1\nVisible=0\n[IPLANK]\nObject=s2\nVisible=0\n"
          "[IPLANK_CRATE_A]\nObject=s3\nVisible=0\n[IBOX_PLANK]\nObject=s4\nVisible=0\n";
    files.itemsExtIni = "";
    files.layoutsList = std::string("background {X=0, Y=0, AlphaClick=255}\n")
        + (withLight ? "light {X=0, Y=0, AlphaClick=255}\n" : "")
        + "area {X=300, Y=100, AlphaClick=255}\nhead {X=500, Y=0}\n"
          "lamp {X=500, Y=0}\ngarbage {X=500, Y=400}\ncrate {X=20, Y=300}\n"
          "crate_light {X=10, Y=280, AlphaClick=255}\ncrate_a {X=320, Y=300}\n"
          "crate_a_light {X=310, Y=290, AlphaClick=255}\nplank {X=100, Y=420}\n"
          "box {X=200, Y=300}\nalley_light {X=0, Y=0}\ns1 {X=320, Y=320}\n"
          "s2 {X=330, Y=380}\ns3 {X=330, Y=200}\ns4 {X=340, Y=340}\n";
    files.pictures = { { "background", { 600, 500 } }, { "area", { 250, 350 } },
        { "head", { 80, 60 } }, { "lamp", { 80, 60 } }, { "garbage", { 50, 60 } },
        { "crate", { 60, 40 } }, { "crate_light", { 80, 60 } }, { "crate_a", { 70, 50 } },
        { "crate_a_light", { 90, 70 } }, { "plank", { 90, 20 } }, { "box", { 40, 40 } },
        { "alley_light", { 10, 10 } }, { "s1", { 4, 4 } }, { "s2", { 4, 4 } }, { "s3", { 4, 4 } },
        { "s4", { 4, 4 } } };
    if (withLight)
        files.pictures.push_back({ "light", { 40, 40 } });
    files.roomExtIni
        = "[OBJECTS]\nitems = CRATE, PLANK NOPE, BOX, CRATE\n[CRATE]\nOnArea = CRATE_A\n"
          "[PLANK]\nOnArea = NOTHING\n[WINCOMB]\nvar = CRATE_A-PLANK\n"
          "[PHRASES]\nCRATE_A = SAY_CRATE\nPLANK = SAY_PLANK\nCRATE_A-PLANK = SAY_WIN\n"
          "PLANK = SAY_OTHER\n"
          "[FLATSETUP]\nspeed = 2\nstep = 1\npauseMIN = 1\npauseMAX = 1\n"
          "[FLAT]\nampl = 0.5, 1\n";
    files.roomTexts = "VESKA_COMBEMPTY = \"empty\"\nVESKA_COMBNOTEMPTY = \"not empty\"\n"
                      "SAY_CRATE = \"crate\"\nSAY_PLANK = \"plank\"\nSAY_WIN = \"win\"\n";
    files.soundsList = "alley_item_take.wav\nalley_item_put.wav\n";
    files.personageAi = "[ROOM]\n";
    return files;
}

class MarrowbyAlleyTest : public RoomClassTest {
protected:
    CMarrowbyAlley& Build(bool withLight = true)
    {
        auto* alley
            = dynamic_cast<CMarrowbyAlley*>(B().Build("MarrowbyAlley", "Alley", Alley(withLight)));
        if (!alley)
            throw std::runtime_error("the alley was not built");
        return *alley;
    }
    // The middle of the item's rectangle, on the screen.
    std::pair<int, int> Centre(const std::string& name)
    {
        const aRect r = B().Item(name)->GetRect();
        return { r.x + r.width / 2, r.y + r.height / 2 };
    }
    void ClickAt(const std::string& name)
    {
        const auto [x, y] = Centre(name);
        B().Click(x, y);
    }
    // A point of the area away from every slot and placed thing.
    void ClickInArea()
    {
        const aRect r = B().Item("AREA")->GetRect();
        B().Click(r.x + r.width - 10, r.y + 10);
    }
    // A click in the room away from the area and every thing.
    void ClickAside()
    {
        const aRect r = B().Room().GetRoomRect();
        B().Click(r.x + 250, r.y + 20);
    }
    std::string Cursor()
    {
        const CSpyItem* item = B().Room().GetItemOnCursor();
        return item ? item->GetName() : std::string();
    }
};

TEST_F(MarrowbyAlleyTest, ReadsItsThingsLightsAndSequenceFromTheSettings)
{
    CMarrowbyAlley& alley = Build();
    const auto& records = alley.GetRecords();
    ASSERT_EQ(records.size(), 3u);
    const CMarrowbyAlley::SItemRec& crate = records.at("CRATE");
    EXPECT_EQ(crate.areaItem, B().Item("CRATE_A"));
    EXPECT_EQ(crate.itemLight, B().Item("CRATE_LIGHT"));
    EXPECT_EQ(crate.areaLight, B().Item("CRATE_A_LIGHT"));
    EXPECT_FLOAT_EQ(crate.itemOffset.x, 10.f);
    EXPECT_FLOAT_EQ(crate.itemOffset.y, 20.f);
    EXPECT_FLOAT_EQ(crate.areaOffset.x, 10.f);
    // OnArea naming no item: the plank is its own look.
    const CMarrowbyAlley::SItemRec& plank = records.at("PLANK");
    EXPECT_EQ(plank.areaItem, plank.item);
    EXPECT_EQ(plank.itemLight, nullptr);
    EXPECT_EQ(alley.GetLights(),
        (std::vector<CSpyItem*> {
            B().Item("LIGHT"), B().Item("CRATE_LIGHT"), B().Item("CRATE_A_LIGHT") }));
    EXPECT_EQ(alley.GetWinningSequence(), "CRATE_A-PLANK");
    EXPECT_EQ(alley.GetWatchedMarker(), SItemFullId("RepairLamp", "STEP_3"));
    EXPECT_TRUE(alley.GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(alley.IsHintAvailable());
    // No close-up beside it: its win item is said missing once.
    B().Frame(5);
    EXPECT_EQ(m_log->count("CMarrowbyAlley"), 1u);
    EXPECT_EQ(m_log->count("finds no item 'RepairLamp:WINPUZZLE'"), 1u);
}

TEST_F(MarrowbyAlleyTest, ThingsAreCarriedInAndOutOfTheAreaAndSentHome)
{
    CMarrowbyAlley& alley = Build();
    CSpyItem* crate = B().Item("CRATE");
    const aVector2 home = crate->GetPosition();

    // The lamp head says nothing is placed yet.
    ClickAt("LampHead");
    EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { "VESKA_COMBEMPTY" });
    B().Dialogs().GetMessageDialog().Hide();

    B().ForgetObserved();
    ClickAt("CRATE");
    EXPECT_EQ(alley.GetCarried(), "CRATE");
    EXPECT_EQ(Cursor(), "CRATE");
    EXPECT_FALSE(B().Item("CRATE_LIGHT")->IsVisible());
    EXPECT_EQ(B().SoundsPlayed(), std::vector<std::string> { "alley_item_take" });

    const aRect area = B().Item("AREA")->GetRect();
    B().MoveTo(area.x + 200, area.y + 30);
    EXPECT_EQ(Cursor(), "CRATE_A");
    B().MoveTo(area.x - 30, area.y + 30);
    EXPECT_EQ(Cursor(), "CRATE");

    // Dropped outside the area: home, its light back beside it.
    B().ForgetObserved();
    B().Click(area.x - 30, area.y + 30);
    EXPECT_EQ(Cursor(), "");
    EXPECT_EQ(alley.GetCarried(), "");
    EXPECT_TRUE(crate->IsVisible());
    EXPECT_FLOAT_EQ(crate->GetPosition().x, home.x);
    EXPECT_FLOAT_EQ(crate->GetPosition().y, home.y);
    EXPECT_TRUE(B().Item("CRATE_LIGHT")->IsVisible());
    EXPECT_FLOAT_EQ(B().Item("CRATE_LIGHT")->GetPosition().x, home.x - 10.f);
    EXPECT_EQ(B().SoundsPlayed(), std::vector<std::string> { "alley_item_put" });
    EXPECT_TRUE(alley.GetPlaced().empty());
}

TEST_F(MarrowbyAlleyTest, PlacementsFollowTheSlotsAndOnlyTheLastIsTakenBack)
{
    CMarrowbyAlley& alley = Build();
    // The plank first: its own look, on its slot, with its remark.
    ClickAt("PLANK");
    ClickInArea();
    EXPECT_EQ(alley.GetPlaced(), std::vector<std::string> { "PLANK" });
    EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { "SAY_PLANK" });
    EXPECT_FLOAT_EQ(B().Item("PLANK")->GetPosition().x, B().Item("IPLANK")->GetPosition().x);
    EXPECT_TRUE(B().Item("PLANK")->IsVisible());
    B().Dialogs().GetMessageDialog().Hide();

    // The crate has no slot on the plank: nothing of the alley changes.
    ClickAt("CRATE");
    ClickInArea();
    EXPECT_EQ(alley.GetPlaced(), std::vector<std::string> { "PLANK" });
    EXPECT_EQ(alley.GetCarried(), "CRATE");
    EXPECT_EQ(Cursor(), "CRATE_A");
    ClickAside();
    EXPECT_EQ(alley.GetCarried(), "");

    // The box on the plank; then the plank below it cannot be taken, the box can.
    ClickAt("BOX");
    ClickInArea();
    ASSERT_EQ(alley.GetPlaced(), (std::vector<std::string> { "PLANK", "BOX" }));
    ClickAt("PLANK");
    EXPECT_EQ(alley.GetCarried(), "");
    EXPECT_EQ(alley.GetPlaced().size(), 2u);
    ClickAt("BOX");
    EXPECT_EQ(alley.GetCarried(), "BOX");
    EXPECT_EQ(alley.GetPlaced(), std::vector<std::string> { "PLANK" });
    ClickAside();

    // The plank, its own look and the last one down, is taken back too.
    ClickAt("PLANK");
    EXPECT_EQ(alley.GetCarried(), "PLANK");
    EXPECT_TRUE(alley.GetPlaced().empty());
    EXPECT_TRUE(alley.GetPlacements().empty());
    ClickAside();
    EXPECT_EQ(alley.GetCarried(), "");
    EXPECT_FALSE(alley.IsWon());
}

TEST_F(MarrowbyAlleyTest, TheWinningSequenceShowsTheLampAndEndsThePuzzle)
{
    CMarrowbyAlley& alley = Build();
    ClickAt("CRATE");
    ClickInArea();
    EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { "SAY_CRATE" });
    CSpyItem* look = B().Item("CRATE_A");
    EXPECT_TRUE(look->IsVisible());
    EXPECT_FALSE(B().Item("CRATE")->IsVisible());
    // The area light goes to the look's place plus the offset, as the data has it.
    EXPECT_TRUE(B().Item("CRATE_A_LIGHT")->IsVisible());
    EXPECT_FLOAT_EQ(B().Item("CRATE_A_LIGHT")->GetPosition().x, look->GetPosition().x + 10.f);
    B().Dialogs().GetMessageDialog().Hide();

    ClickAt("LampHead");
    EXPECT_EQ(B().MessagesShown().back(), "VESKA_COMBNOTEMPTY");
    B().Dialogs().GetMessageDialog().Hide();

    ClickAt("PLANK");
    ClickInArea();
    EXPECT_TRUE(alley.IsWon());
    EXPECT_TRUE(B().Item("LAMP")->IsVisible());
    EXPECT_FALSE(alley.GetPropertys().m_puzzleRunning);
    EXPECT_EQ(B().MessagesShown().back(), "SAY_WIN");
    EXPECT_FLOAT_EQ(
        B().Item("PLANK")->GetPosition().y, B().Item("IPLANK_CRATE_A")->GetPosition().y);

    // Won: the things are the room's usual items now.
    B().Dialogs().GetMessageDialog().Hide();
    ClickAt("BOX");
    EXPECT_EQ(alley.GetCarried(), "");
    EXPECT_EQ(alley.GetPlaced().size(), 2u);
}

TEST_F(MarrowbyAlleyTest, SkipBuildsTheSequenceInTheDarkAndIsTheRoomsOwnWhenLit)
{
    {
        CMarrowbyAlley& alley = Build();
        B().ForgetObserved();
        alley.Skip();
        B().Frame();
        EXPECT_TRUE(alley.IsWon());
        EXPECT_TRUE(B().Item("LAMP")->IsVisible());
        EXPECT_FALSE(B().Item("CRATE")->IsVisible());
        EXPECT_FALSE(B().Item("CRATE_LIGHT")->IsVisible());
        EXPECT_TRUE(B().Item("CRATE_A")->IsVisible());
        EXPECT_FLOAT_EQ(
            B().Item("CRATE_A")->GetPosition().x, B().Item("ICRATE_A")->GetPosition().x);
        EXPECT_FLOAT_EQ(
            B().Item("PLANK")->GetPosition().y, B().Item("IPLANK_CRATE_A")->GetPosition().y);
        EXPECT_EQ(alley.GetPlaced(), (std::vector<std::string> { "CRATE_A", "PLANK" }));
        EXPECT_TRUE(alley.GetPlacements().empty());
        for (const std::string& sound : B().SoundsPlayed())
            EXPECT_EQ(sound.rfind("alley_", 0), std::string::npos) << sound;
        EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { "SAY_WIN" });
        EXPECT_EQ(alley.GetSkipCount(), 1);
        EXPECT_FALSE(alley.GetPropertys().m_puzzleRunning);
    }
    {
        CMarrowbyAlley& alley = Build();
        B().Item("ALLEY_LIGHT")->SetVisible(true);
        B().Frame();
        EXPECT_TRUE(alley.IsLit());
        alley.Skip();
        EXPECT_FALSE(alley.IsWon());
        EXPECT_FALSE(B().Item("LAMP")->IsVisible());
        EXPECT_TRUE(alley.GetPlaced().empty());
    }
}

TEST_F(MarrowbyAlleyTest, RepairStepsShortenThePausesAndAFixedLampFreezesTheLights)
{
    CMarrowbyAlley& alley = Build();
    CRoomBase* lamp = B().AddGameRoom("RepairLamp");
    ASSERT_NE(lamp, nullptr);
    const float pause = alley.GetLamp().GetCurves().at(0).pause;

    B().Frame(3);
    EXPECT_FLOAT_EQ(alley.GetLamp().GetCurves()[0].pause, pause);
    lamp->GetItem("STEP_3")->SetVisible(true);
    lamp->GetItem("STEP_2")->SetVisible(true);
    B().Frame();
    // One marker a frame.
    EXPECT_FALSE(lamp->GetItem("STEP_3")->IsVisible());
    EXPECT_TRUE(lamp->GetItem("STEP_2")->IsVisible());
    EXPECT_FLOAT_EQ(alley.GetLamp().GetCurves()[0].pause, pause - 0.9f);
    EXPECT_EQ(alley.GetWatchedMarker().item, "STEP_2");
    B().Frame();
    EXPECT_FALSE(lamp->GetItem("STEP_2")->IsVisible());
    EXPECT_EQ(alley.GetWatchedMarker().item, "STEP_1");
    EXPECT_FLOAT_EQ(alley.GetLamp().GetCurves()[0].pause, 0.05f);

    // The lamp lights the overlays as it flickers...
    bool lit = false;
    for (int i = 0; i < 60 && !lit; ++i) {
        B().Frame();
        lit = (B().Item("LIGHT")->GetColor() >> 24) > 0;
    }
    ASSERT_TRUE(lit);
    EXPECT_EQ(B().Item("CRATE_LIGHT")->GetColor() >> 24, B().Item("LIGHT")->GetColor() >> 24);
    // ...and, fixed in the close-up, leaves them as they were.
    lamp->GetItem("WINPUZZLE")->SetVisible(true);
    const uint32_t frozen = B().Item("LIGHT")->GetColor();
    for (int i = 0; i < 30; ++i) {
        B().Frame();
        EXPECT_EQ(B().Item("LIGHT")->GetColor(), frozen);
    }
}

TEST_F(MarrowbyAlleyTest, MissingItemsAreSaidOnceAndPassedOver)
{
    CMarrowbyAlley& alley = Build(false);
    B().Frame(20);
    EXPECT_EQ(m_log->count("has no item 'LIGHT'"), 1u);
    EXPECT_EQ(m_log->count("finds no item 'RepairLamp:WINPUZZLE'"), 1u);
    EXPECT_EQ(alley.GetLights().size(), 2u);
}

TEST_F(MarrowbyAlleyTest, ItsRecordLoadsWholeOrIsRefused)
{
    CMarrowbyAlley& alley = Build();
    ClickAt("PLANK");
    ClickInArea();
    B().Dialogs().GetMessageDialog().Hide();
    ClickAt("CRATE");
    // Saved once the take sound has ended: a playing sound's position runs on.
    aSoundBase* take = B().Resources().GetSoundManager()->GetSound("alley_item_take", "Alley");
    for (int i = 0; i < 500 && take->IsPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    B().Frame(2);
    const std::vector<uint8_t> record = B().Save();
    room_record_test::ExpectRoundTrip(alley);

    CMarrowbyAlley& fresh = Build();
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(fresh.GetPlaced(), std::vector<std::string> { "PLANK" });
    EXPECT_EQ(fresh.GetCarried(), "CRATE");
    EXPECT_EQ(B().Save(), record);
    // The tail: the two flags, the take and put sounds' records, the marker "STEP_3" and
    // "RepairLamp".
    aByteWriter sounds;
    aSoundManager* manager = B().Resources().GetSoundManager();
    SaveSoundState(manager->GetSound("alley_item_take", "Alley"), sounds);
    SaveSoundState(manager->GetSound("alley_item_put", "Alley"), sounds);
    const size_t tail = 2 + sounds.size() + 7 + 11;
    ASSERT_GT(record.size(), tail);
    const size_t wonAt = record.size() - tail;
    room_record_test::ExpectEveryCutRefused(fresh, record, "CMarrowbyAlley", m_log.get());
    room_record_test::ExpectFlipsRefused(fresh, record,
        { { wonAt, uint8_t(2) }, { wonAt + 1, uint8_t(7) } }, "CMarrowbyAlley", m_log.get());
}

TEST_F(MarrowbyAlleyTest, TheDemoAlleyIsSolvedByStackingUnderTheLamp)
{
    auto* alley = dynamic_cast<CMarrowbyAlley*>(&FromGame("MarrowbyAlley"));
    ASSERT_NE(alley, nullptr);
    // Alone, the close-up it waits for is said missing once, quietly for the rooms manager.
    B().Frame(5);
    EXPECT_EQ(m_log->count("finds no item 'RepairLamp:WINPUZZLE'"), 1u);
    EXPECT_EQ(m_log->count("Cannot find room"), 0u);
    ASSERT_NE(B().AddGameRoom("RepairLamp"), nullptr);
    B().Frame(2);
    EXPECT_EQ(alley->GetRecords().size(), 3u);
    EXPECT_EQ(alley->GetLamp().GetCurves().size(), 3u);
    for (const char* thing : { "CRATE", "BUCKET", "PLANK" }) {
        ASSERT_TRUE(B().ClickItem(thing)) << thing;
        EXPECT_EQ(alley->GetCarried(), thing);
        const aRect area = B().Item("AREA")->GetRect();
        B().Click(area.x + 20, area.y + 20);
        EXPECT_EQ(alley->GetPlaced().back(),
            thing == std::string("PLANK") ? "PLANK" : thing + std::string("_A"));
        B().Dialogs().GetMessageDialog().Hide();
        B().Frame(30);
    }
    EXPECT_TRUE(alley->IsWon());
    EXPECT_TRUE(B().Item("LAMP")->IsVisible());
    EXPECT_EQ(m_log->count("CMarrowbyAlley"), 1u);
    EXPECT_EQ(m_log->count("Cannot find room"), 0u);
    EXPECT_EQ(m_log->count("CFlickerLamp"), 0u);

    auto* exam = dynamic_cast<CMarrowbyAlleyExam*>(&FromGame("MarrowbyAlleyExam"));
    ASSERT_NE(exam, nullptr);
    EXPECT_EQ(exam->GetClassName(), "MarrowbyAlleyExam");
    EXPECT_NE(B().Item("PRESET09"), nullptr);
}

// The demo alley tells a new player what the chalk square is for, and a thing put down where it
// cannot stand hears where it goes (it stays in hand).
TEST_F(MarrowbyAlleyTest, TheDemoAlleySaysWhereAThingGoes)
{
    auto* alley = dynamic_cast<CMarrowbyAlley*>(&FromGame("MarrowbyAlley"));
    ASSERT_NE(alley, nullptr);
    const aRect area = B().Item("AREA")->GetRect();
    const auto inSquare = [&] { B().Click(area.x + 130, area.y + 60); };
    const auto lastSaid = [&] {
        const std::vector<std::string> said = B().MessagesShown();
        return said.empty() ? std::string() : said.back();
    };
    const auto closeMessage = [&] {
        B().Dialogs().GetMessageDialog().Hide();
        B().Frame(30);
    };

    inSquare();
    EXPECT_EQ(lastSaid(), "ALLEY_SQUARE");
    closeMessage();

    const struct {
        const char* first; // put down first, accepted
        const char* then; // cannot stand on it
        const char* says;
    } cases[] = {
        { "CRATE", "PLANK", "ALLEY_PLANK_WRONG" },
        { "BUCKET", "CRATE", "ALLEY_CRATE_WRONG" },
        { "PLANK", "BUCKET", "ALLEY_BUCKET_WRONG" },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(B().ClickItem(c.first)) << c.first;
        inSquare();
        ASSERT_EQ(alley->GetPlaced().size(), 1u) << c.first;
        closeMessage();
        ASSERT_TRUE(B().ClickItem(c.then)) << c.then;
        inSquare();
        EXPECT_EQ(lastSaid(), c.says) << c.first << " then " << c.then;
        EXPECT_EQ(alley->GetPlaced().size(), 1u) << c.then << " is not put down";
        EXPECT_EQ(alley->GetCarried(), c.then) << c.then << " stays in hand";
        closeMessage();
        // Home again, and the first thing taken back and home too.
        B().Click(area.x - 60, area.y + 60);
        ASSERT_TRUE(alley->GetCarried().empty());
        ASSERT_TRUE(B().ClickItem(alley->GetPlaced().back())) << c.first;
        B().Click(area.x - 60, area.y + 60);
        ASSERT_TRUE(alley->GetPlaced().empty()) << c.first;
        ASSERT_TRUE(alley->GetCarried().empty()) << c.first;
    }
}

} // namespace
