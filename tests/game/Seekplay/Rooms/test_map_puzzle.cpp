// The two street maps built alone: the demo's first map solved by play (the plate on the frame the
// last pen arrives), a route street crossed out forgiven until few streets remain open (3 in the
// first map, 4 in the second, which then takes back crossing pairs), a click between two streets,
// clicks while the pen runs, the eraser, Skip (also mid-stroke), the hints of both maps; records
// loaded whole (a save mid-stroke goes on after a load) or refused whole; small rooms written by
// the tests for the settings the rooms refuse.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Rooms/MapPuzzle.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// Screen points on the demo's streets (the rooms stand at (179, 0)), away from every crossing.
struct Point {
    int x;
    int y;
};
// The first map: Elm Street, Mill Road and Quay Lane are the way; Park Row, Kiln Street, Bell
// Alley and Fox Lane are not.
constexpr Point kElm { 329, 400 };
constexpr Point kMill { 399, 330 };
constexpr Point kPark { 399, 190 };
constexpr Point kKiln { 559, 480 };
constexpr Point kBell { 419, 420 };
constexpr Point kFox { 469, 250 };
constexpr Point kElmMill { 329, 330 };
// The second map: Tower Road and Canal Street (road2 = road3) are the way; North Street, South
// Street, the Long Walk (road6 = road7) and Mint Lane are not.
constexpr Point kNorth { 299, 150 };
constexpr Point kTower { 349, 420 };
constexpr Point kLongWalkNorth { 599, 220 };

class MapPuzzleTest : public RoomClassTest {
protected:
    CMapPuzzle& Demo(const std::string& room = "MapPuzzle")
    {
        auto* map = dynamic_cast<CMapPuzzle*>(&FromGame(room));
        if (!map)
            throw std::runtime_error("no map puzzle");
        return *map;
    }
    const CStreetMapBoard& Board() { return Map().GetBoard(); }
    CMapPuzzle& Map() { return dynamic_cast<CMapPuzzle&>(B().Room()); }

    // A click on the map, then frames until the board is idle again.
    void Cross(const Point& p)
    {
        B().Click(p.x, p.y);
        ASSERT_TRUE(Board().IsBusy()) << p.x << ", " << p.y;
        Settle();
    }
    void Settle()
    {
        for (int i = 0; i < 200 && (Board().IsBusy() || Board().HasEraseTarget()); ++i)
            B().Frame();
        ASSERT_FALSE(Board().IsBusy());
    }
    // Each street's state as one letter: c clean, i inked, x crossed out, in name order.
    std::string States()
    {
        std::string states;
        for (const auto& [name, street] : Board().GetStreets())
            states += street.marked ? 'x' : street.clean ? 'c' : 'i';
        return states;
    }
    // The map's sounds stopped as if each last played once: a playing sound's record holds
    // where it stands, which moves on with the sound device's own clock, and a stopped sound's
    // loop flag is only set again by playing it.
    void Hush()
    {
        for (const char* name :
            { "marker_liner", "marker_paint", "marker_erase", "marker_cross", "marker_paper" })
            if (aSoundBase* sound = Map().GetSound(name)) {
                sound->Play(false, false);
                sound->Stop();
            }
    }
    size_t Said(const std::string& key) const
    {
        const std::vector<std::string> said = m_builder->MessagesShown();
        return size_t(std::count(said.begin(), said.end(), key));
    }
    bool WinShown() { return B().Item("STREET_WIN") && B().Item("STREET_WIN")->IsVisible(); }
    bool SolveVisible() { return B().Dialogs().GetPanel().IsSolveVisible(); }
    void ExpectWon(int skips)
    {
        EXPECT_TRUE(Map().IsWon());
        EXPECT_TRUE(WinShown());
        EXPECT_FALSE(SolveVisible());
        EXPECT_FALSE(Map().GetPropertys().m_puzzleRunning);
        EXPECT_FALSE(Map().IsHintAvailable());
        EXPECT_EQ(Map().GetSkipCount(), skips);
    }
};

TEST_F(MapPuzzleTest, TheDemoMapsHaveTheirStreetsRoutesAndPairs)
{
    const struct {
        const char* room;
        const char* key;
        size_t streets;
        std::vector<std::string> route;
        std::map<std::string, std::string> equal;
        uint16_t threshold;
    } cases[] = {
        { "MapPuzzle", "MapPuzzle", 7, { "street1", "street2", "street3" }, {}, 3 },
        { "MapPuzzle2", "MapPuzzle2", 8, { "road5", "road2", "road3" },
            { { "road2", "road3" }, { "road3", "road2" }, { "road6", "road7" },
                { "road7", "road6" } },
            4 },
    };
    for (const auto& c : cases) {
        CMapPuzzle& map = Demo(c.room);
        EXPECT_EQ(map.GetClassName(), c.key);
        EXPECT_EQ(Board().GetStreets().size(), c.streets) << c.room;
        EXPECT_EQ(Board().GetTargets(), c.route) << c.room;
        EXPECT_EQ(Board().GetEqualStreets(), c.equal) << c.room;
        EXPECT_EQ(map.GetVariant().errorThreshold, c.threshold) << c.room;
        EXPECT_EQ(States(), std::string(c.streets, 'c'));
        EXPECT_FLOAT_EQ(Board().GetPickDistance(), CStreetMapBoard::kPlacedPickDistance);
        // The streets stand where the room does.
        const auto& first = Board().GetStreets().begin()->second;
        const auto& defined = Board().GetDefinitions().begin()->second;
        EXPECT_EQ(first.lineFrom, defined.lineFrom + map.GetPosition()) << c.room;
        EXPECT_TRUE(map.GetPropertys().m_puzzleRunning);
        EXPECT_FALSE(WinShown());
        EXPECT_TRUE(map.IsHintAvailable());
    }
    EXPECT_FALSE(m_log->contains("CMapPuzzle"));
}

TEST_F(MapPuzzleTest, CrossingOutEveryStreetOffTheWayWinsOnTheFrameThePenArrives)
{
    Demo();
    Cross(kPark);
    EXPECT_TRUE(Played("marker_liner"));
    EXPECT_TRUE(Played("marker_paint"));
    Cross(kKiln);
    Cross(kBell);
    EXPECT_EQ(States(), "cccxxxc");
    EXPECT_FALSE(WinShown());

    B().Click(kFox.x, kFox.y);
    for (int i = 0; i < 200 && Board().IsBusy(); ++i) {
        EXPECT_FALSE(WinShown());
        B().Frame();
    }
    EXPECT_EQ(States(), "cccxxxx");
    ExpectWon(0);
    EXPECT_EQ(Said("VESKA_ERROR"), 0u);

    // Won: the map takes no more strokes.
    B().Click(kElm.x, kElm.y);
    EXPECT_FALSE(Board().IsBusy());
    EXPECT_EQ(States(), "cccxxxx");
}

TEST_F(MapPuzzleTest, AWayStreetCrossedOutIsForgivenUntilFewStreetsRemainOpen)
{
    // The first map: Elm Street crossed out while 6, 5 and 4 streets stay open; at 3 Veska
    // objects, the way comes back and two of the three other strokes are taken back.
    Demo();
    Cross(kElm);
    Cross(kPark);
    Cross(kKiln);
    EXPECT_EQ(Board().CountUnmarked(), 4);
    EXPECT_EQ(Said("VESKA_ERROR"), 0u);
    Cross(kBell);
    EXPECT_EQ(Said("VESKA_ERROR"), 1u);
    const std::string states = States();
    EXPECT_EQ(states.substr(0, 3), "ccc");
    EXPECT_EQ(std::count(states.begin(), states.end(), 'x'), 1) << states;
    EXPECT_FALSE(Map().IsWon());
    EXPECT_FALSE(Map().IsCheckPending());

    // The second map objects at 4: Tower Road crossed out once North Street and the Long Walk
    // are. The two cross each other: both are taken back; the Long Walk's other half stays
    // inked.
    Demo("MapPuzzle2");
    Cross(kNorth);
    Cross(kLongWalkNorth);
    EXPECT_EQ(States(), "xccccxic");
    EXPECT_EQ(Board().CountUnmarked(), 4);
    Cross(kTower);
    EXPECT_EQ(Said("VESKA_ERROR"), 1u);
    EXPECT_EQ(States(), "ccccccic");
}

TEST_F(MapPuzzleTest, MendedAnObjectionWithOneStrokeToTakeBackInPairsTakesNone)
{
    Demo("MapPuzzle2");
    Cross(kTower);
    EXPECT_EQ(Said("VESKA_ERROR"), 0u);
    Cross(kNorth);
    EXPECT_EQ(Said("VESKA_ERROR"), 1u);
    EXPECT_EQ(States(), "xccccccc") << "the way is clean, North Street has no pair to go with";
}

TEST_F(MapPuzzleTest, AClickBetweenTwoStreetsCrossesNothingAndSaysSo)
{
    Demo();
    B().Click(kElmMill.x, kElmMill.y);
    EXPECT_TRUE(Played("marker_cross"));
    EXPECT_EQ(Said("VESKA_CROSSCLICK"), 1u);
    EXPECT_FALSE(Board().IsBusy());
    EXPECT_EQ(States(), "ccccccc");
}

TEST_F(MapPuzzleTest, ClicksWhileThePenRunsAreTheRooms)
{
    Demo();
    B().Click(kPark.x, kPark.y);
    ASSERT_TRUE(Board().IsBusy());
    B().Click(kKiln.x, kKiln.y);
    B().Frame(10);
    B().Click(kKiln.x, kKiln.y);
    EXPECT_EQ(Board().GetCurrentStreet(), "street4");
    Settle();
    EXPECT_EQ(States(), "cccxccc");
}

TEST_F(MapPuzzleTest, TheEraserWipesEveryStrokeAndAClickOneStroke)
{
    Demo();
    Cross(kElm);
    Cross(kPark);
    Cross(kKiln);
    ASSERT_EQ(States(), "xccxxcc");
    B().ForgetObserved();

    // A crossed-out street clicked: gone at the next update, without a stroke or a sound.
    B().Click(kPark.x, kPark.y);
    EXPECT_FALSE(Board().IsBusy());
    EXPECT_EQ(States(), "xcccxcc");
    EXPECT_FALSE(Played("marker_liner"));
    EXPECT_FALSE(Played("marker_paint"));

    ASSERT_TRUE(B().ClickItem("ERASER"));
    EXPECT_EQ(States(), "ccccccc");
    EXPECT_FALSE(Map().IsCheckPending());
    EXPECT_TRUE(B().MessagesShown().empty());
    EXPECT_FALSE(Map().IsWon());
}

TEST_F(MapPuzzleTest, SkipCrossesOutEveryStreetOffTheWayAndWinsAtTheNextUpdate)
{
    const struct {
        const char* room;
        std::string after;
    } cases[] = {
        { "MapPuzzle", "cccxxxx" },
        { "MapPuzzle2", "xccxcxix" },
    };
    for (const auto& c : cases) {
        CMapPuzzle& map = Demo(c.room);
        map.Skip();
        EXPECT_EQ(States(), c.after) << c.room;
        EXPECT_FALSE(SolveVisible());
        EXPECT_FALSE(map.GetPropertys().m_puzzleRunning);
        EXPECT_FALSE(WinShown()) << "the next update shows it";
        B().Frame();
        ExpectWon(1);
    }
}

TEST_F(MapPuzzleTest, MendedSkipWhileThePenCrossesOutAWayStreetStillWins)
{
    Demo();
    B().Click(kElm.x, kElm.y);
    for (int i = 0; i < 200 && !Board().IsPenMoving(); ++i)
        B().Frame();
    B().Frame(2);
    ASSERT_TRUE(Board().IsPenMoving());
    Map().Skip();
    B().Frame(30);
    EXPECT_EQ(States(), "cccxxxx");
    ExpectWon(1);
}

TEST_F(MapPuzzleTest, TheHintCrossesOutAStreetOffTheWay)
{
    const std::map<std::string, std::vector<std::string>> remarks {
        { "street4", { "hint_park" } },
        { "street5", { "hint_kiln", "hint_kiln_2" } },
        { "street6", { "hint_bell" } },
        { "street7", {} },
    };
    // The first map: each hint crosses out another street off the way, with one of its remarks
    // (Fox Lane has none); the fourth wins.
    Demo();
    for (int hint = 0; hint < 4; ++hint) {
        ASSERT_TRUE(Map().IsHintAvailable());
        B().ForgetObserved();
        const std::string before = States();
        Map().ShowHint();
        ASSERT_TRUE(Board().IsBusy());
        EXPECT_FALSE(Map().IsHintAvailable());
        const std::string street = Board().GetCurrentStreet();
        B().Frame(); // the messages asked for are noted with the frame
        ASSERT_EQ(remarks.count(street), 1u) << street;
        const std::vector<std::string>& keys = remarks.at(street);
        const std::vector<std::string> said = B().MessagesShown();
        if (keys.empty()) {
            EXPECT_TRUE(said.empty()) << street;
        } else {
            ASSERT_EQ(said.size(), 1u) << street;
            EXPECT_NE(std::find(keys.begin(), keys.end(), said[0]), keys.end()) << said[0];
        }
        Settle();
        EXPECT_EQ(Board().GetStreets().at(street).marked, true);
    }
    ExpectWon(0);

    // The second map says nothing and never takes the other half of a crossed-out street.
    Demo("MapPuzzle2");
    for (int hint = 0; hint < 4; ++hint) {
        Map().ShowHint();
        Settle();
    }
    EXPECT_TRUE(B().MessagesShown().empty());
    const std::string states = States();
    EXPECT_EQ(states[5] == 'x', states[6] == 'i') << states;
    EXPECT_EQ(states[6] == 'x', states[5] == 'i') << states;
    ExpectWon(0);
}

TEST_F(MapPuzzleTest, ASaveMidStrokeLoadsWholeAndTheStrokeGoesOn)
{
    Demo();
    Cross(kPark);
    B().Click(kKiln.x, kKiln.y);
    for (int i = 0; i < 200 && !Board().IsPenMoving(); ++i)
        B().Frame();
    B().Frame(2);
    ASSERT_TRUE(Board().IsPenMoving());
    Hush();
    const room_record_test::Bytes record = B().Save();
    room_record_test::ExpectRoundTrip(Map());

    // A game continued: the room made and placed anew takes the record.
    Demo();
    ASSERT_TRUE(B().Load(record));
    const room_record_test::Bytes again = B().Save();
    EXPECT_EQ(again, record)
        << "first difference at byte "
        << std::mismatch(again.begin(), again.end(), record.begin(), record.end()).first
            - again.begin()
        << " of " << record.size();
    EXPECT_TRUE(Board().IsPenMoving());
    EXPECT_EQ(Board().GetCurrentStreet(), "street5");
    Settle();
    EXPECT_EQ(States(), "cccxxcc");
    Cross(kBell);
    Cross(kFox);
    ExpectWon(0);
    Hush();
    room_record_test::ExpectRoundTrip(Map());
}

TEST_F(MapPuzzleTest, ADamagedRecordIsRefusedWhole)
{
    CMapPuzzle& map = Demo("MapPuzzle2");
    Cross(kNorth);
    B().Click(kTower.x, kTower.y);
    B().Frame(3);
    Hush();
    const room_record_test::Bytes record = B().Save();
    room_record_test::ExpectEveryCutRefused(map, record, "CMapPuzzle2", m_log.get());

    // The room's three flags stand before the five sound states.
    aByteWriter sounds;
    for (const char* name :
        { "marker_liner", "marker_paint", "marker_erase", "marker_cross", "marker_paper" })
        SaveSoundState(map.GetSound(name), sounds);
    const size_t flags = record.size() - sounds.size() - 3;
    ASSERT_EQ(record[flags + 1], 0); // not won
    // The board's street count starts the room's own part.
    SaveLoadSystem system;
    aByteReader in(record.data(), record.size());
    SRoomRecord room;
    ASSERT_TRUE(room.Read(system, in));
    const size_t own = record.size() - in.remaining();
    ASSERT_EQ(record[own], 8);
    room_record_test::ExpectFlipsRefused(map, record,
        { { flags, 2 }, { flags + 1, 2 }, { flags + 2, 2 }, // flags no save holds
            { own, 9 }, // more streets than the map has
            { own + 4, 'x' } }, // a street the map lacks
        "CMapPuzzle2", m_log.get());
}

// A small map of 400 x 300: the map item, the list, the eraser and the plate; room_ext.ini as
// given.
RoomFiles SmallMap(const std::string& roomExt)
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n";
    files.itemsIni = "[BACKGROUND]\nObject=background\n[MAP_AREA]\nObject=map\n"
                     "[LIST_01]\nObject=note\n[LIST_02]\nObject=note\n[ERASER]\nObject=eraser\n"
                     "[STREET_WIN]\nObject=plate\nVisible=0\n";
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\nmap {X=0, Y=0}\n"
                        "note {X=300, Y=0}\neraser {X=300, Y=200}\nplate {X=300, Y=250}\n";
    files.pictures = { { "background", { 400, 300 } }, { "map", { 300, 300 } },
        { "note", { 100, 100 } }, { "eraser", { 100, 40 } }, { "plate", { 100, 40 } },
        { "marker2", { 60, 10 } }, { "mrk2", { 8, 16 } }, { "liner", { 100, 20 } } };
    files.roomTexts = "VESKA_CROSSCLICK = \"Two.\"\nVESKA_ERROR = \"No.\"\nsay_b = \"B.\"\n";
    files.personageAi = "[ROOM]\nRoomTask = say_b\n";
    files.roomExtIni = roomExt;
    return files;
}

TEST_F(MapPuzzleTest, MendedStreetsTheRoomCannotReadAreLeftOutWithALine)
{
    const std::string two = "[s1]\nv = 10 10 200 10\nm = 10 10 200 10\n"
                            "[s2]\nv = 10 100 200 100\nm = 10 100 200 100\n";
    const struct {
        const char* what;
        const char* key;
        std::string ext;
        std::vector<std::string> streets;
        std::string line;
    } cases[] = {
        { "v of three numbers", "MapPuzzle",
            "[STREETS]\nname = s\ncount = 3\nwin = s2\n" + two
                + "[s3]\nv = 10 200 200\nm = 10 200 200 200\n",
            { "s1", "s2" }, "street s3 needs four numbers in v and in m" },
        { "m of three numbers", "MapPuzzle",
            "[STREETS]\nname = s\ncount = 3\nwin = s2\n" + two
                + "[s3]\nv = 10 200 200 200\nm = 10 200 200\n",
            { "s1", "s2" }, "street s3 needs four numbers in v and in m" },
        { "a count beyond the sections", "MapPuzzle",
            "[STREETS]\nname = s\ncount = 2000000000\nwin = s2\n" + two, { "s1", "s2" },
            "has 2 of its 2000000000 street sections" },
        { "sections past the count, or written otherwise", "MapPuzzle",
            "[STREETS]\nname = s\ncount = 2\nwin = s2\n" + two
                + "[s3]\nv = 1 2 3 4\nm = 1 2 3 4\n[s01]\nv = 1 2 3 4\nm = 1 2 3 4\n",
            { "s1", "s2" }, "" },
        { "a way street the map lacks", "MapPuzzle",
            "[STREETS]\nname = s\ncount = 2\nwin = s2 s9\n" + two, { "s1", "s2" },
            "the route's street s9 is no street of the map" },
        { "no streets at all", "MapPuzzle", "[Hints]\n", {}, "has no [STREETS]" },
        { "a pair with a street the map lacks", "MapPuzzle2",
            "[STREETS]\nname = s\ncount = 2\nwin = s2\n" + two + "[EQUAL]\ns1 = s7\n",
            { "s1", "s2" }, "equal streets s1 = s7 are left apart" },
    };
    for (const auto& c : cases) {
        const size_t lines = c.line.empty() ? 0 : m_log->count(c.line);
        auto* map = dynamic_cast<CMapPuzzle*>(B().Build(c.key, "Streets", SmallMap(c.ext)));
        ASSERT_NE(map, nullptr) << c.what;
        std::vector<std::string> streets;
        for (const auto& [name, street] : map->GetBoard().GetStreets())
            streets.push_back(name);
        EXPECT_EQ(streets, c.streets) << c.what;
        EXPECT_TRUE(map->GetBoard().GetEqualStreets().empty()) << c.what;
        if (!c.line.empty()) {
            EXPECT_EQ(m_log->count(c.line), lines + 1) << c.what;
        }
    }
}

TEST_F(MapPuzzleTest, AStreetAngleThatIsNoNumberIsDrawnUnturned)
{
    auto* map = dynamic_cast<CMapPuzzle*>(B().Build("MapPuzzle", "Streets",
        SmallMap("[STREETS]\nname = s\ncount = 1\nwin = s1\n[s1]\nv = 10 10 200 10\n"
                 "m = 10 10 200 10\na = nan\n")));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetBoard().GetStreets().at("s1").angle, 0.f);
    EXPECT_TRUE(m_log->contains("street s1 has no angle to draw at"));
}

TEST_F(MapPuzzleTest, AHintStreetWithoutRemarksIsCrossedOutSilently)
{
    auto* map = dynamic_cast<CMapPuzzle*>(B().Build("MapPuzzle", "Streets",
        SmallMap("[STREETS]\nname = s\ncount = 2\nwin = s2\n"
                 "[s1]\nv = 10 10 200 10\nm = 10 10 200 10\n"
                 "[s2]\nv = 10 100 200 100\nm = 10 100 200 100\nh = say_b\n")));
    ASSERT_NE(map, nullptr);
    map->ShowHint();
    EXPECT_EQ(map->GetBoard().GetCurrentStreet(), "s1");
    Settle();
    EXPECT_TRUE(B().MessagesShown().empty());
    B().Frame();
    ExpectWon(0);
}

// The golden records of both maps: a street crossed out, the pen on its way to the next.
TEST_F(MapPuzzleTest, GoldenRecordsOfAStrokeUnderWayReload)
{
    for (const char* room : { "MapPuzzle", "MapPuzzle2" }) {
        SCOPED_TRACE(room);
        CMapPuzzle& map = Demo(room);
        room_record_test::ExpectGoldenReloads(map, std::string(room) + ".rec");
        EXPECT_TRUE(Board().IsPenMoving());
        EXPECT_FALSE(map.IsWon());
    }
}

} // namespace
