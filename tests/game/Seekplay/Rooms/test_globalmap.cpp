#include "Seekplay/Rooms/GlobalMap.h"

#include "Seekplay/Personage.h"
#include "game/Seekplay/Rooms/mapcards_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using mapcards_test::MapCardsTest;

std::vector<uint8_t> Record(CRoomBase& room)
{
    return vexo_test::SavePayload(room);
}

} // namespace

TEST(GlobalMap, TheRegisteredCreatorMakesAMapWithoutInventory)
{
    std::unique_ptr<CRoomBase> room(aObjFactory<CRoomBase>::Create("GlobalMap"));
    ASSERT_NE(room, nullptr);
    EXPECT_NE(dynamic_cast<CGlobalMap*>(room.get()), nullptr);
    EXPECT_EQ(room->GetClassName(), "GlobalMap");
    EXPECT_FALSE(room->GetPropertys().m_inventoryUsable);
}

TEST_F(MapCardsTest, TheMapShowsTheDoorsThePersonageMayUseToRoomsThatExist)
{
    PlayShared(true);
    ASSERT_EQ(Inv().GetState(), CInvestigation::kPlayMap);
    ASSERT_EQ(Inv().GetCurrentRoom(), &Map());

    const struct {
        const char* door;
        bool visible;
        bool disabled;
    } expected[] = {
        { "ToHall", true, false }, // ONESELF
        { "ToLens", false, true }, // NONE
        { "ToAttic", false, false }, // ONESELF, but the case has no such room
        { "ToDrawer", false, false }, // no UseTo
    };
    for (const auto& e : expected) {
        EXPECT_EQ(MapItem(e.door)->IsVisible(), e.visible) << e.door;
        if (std::string(e.door) != "ToAttic") {
            EXPECT_EQ(MapItem(e.door)->IsDisabled(), e.disabled) << e.door;
        }
    }
    // The last shown door chooses the background.
    EXPECT_TRUE(MapItem("BgHall")->IsVisible());
    EXPECT_FALSE(MapItem("BgGlobal")->IsVisible());
    EXPECT_TRUE(Map().IsLocation("Hall"));
    EXPECT_TRUE(Map().IsLocation("Attic"));
    EXPECT_FALSE(Map().IsLocation("Box"));
    EXPECT_EQ(Map().FindLocation("Lens"), MapItem("ToLens"));
    // The map's own panel state.
    EXPECT_FALSE(Panel().IsMapEnabled());
    EXPECT_FALSE(Panel().IsBackVisible());
    EXPECT_TRUE(Panel().IsCluesEnabled());

    // Two doors shown: the later one in item order chooses, and a tag no background carries
    // hides them all.
    CPersonage* veska = m_personages->GetCurrentPersonage();
    veska->ChangeItemInfo(MapItem("ToLens")->GetId(), "UseTo", "ONESELF");
    Map().UpdatePersonageInfo();
    EXPECT_TRUE(MapItem("ToHall")->IsVisible());
    EXPECT_TRUE(MapItem("ToLens")->IsVisible());
    EXPECT_FALSE(MapItem("ToLens")->IsDisabled());
    EXPECT_FALSE(MapItem("BgHall")->IsVisible());
    EXPECT_FALSE(MapItem("BgGlobal")->IsVisible());

    // No door left: the "GLOBAL" background.
    Map().DisableLocationForCurrPersonage("Hall", true);
    Map().DisableLocationForCurrPersonage("Lens", false);
    EXPECT_TRUE(MapItem("ToHall")->IsVisible()); // until the next refresh
    Map().UpdatePersonageInfo();
    EXPECT_FALSE(MapItem("ToHall")->IsVisible());
    EXPECT_FALSE(MapItem("ToHall")->IsDisabled());
    EXPECT_FALSE(MapItem("ToLens")->IsVisible());
    EXPECT_TRUE(MapItem("ToLens")->IsDisabled());
    EXPECT_TRUE(MapItem("BgGlobal")->IsVisible());
    EXPECT_FALSE(MapItem("BgHall")->IsVisible());

    Map().DisableLocationForCurrPersonage("Box", true);
    EXPECT_TRUE(Logged("CGlobalMap::DisableLocationForCurrPersonage(). Not exist location with "
                       "name 'Box'"));
}

// A place that locks by its dependencies (the demo's places read done so) has its look the moment
// the map shows it: a case's end leaves the map under its splash without running a frame of it.
TEST_F(MapCardsTest, APlacesLockFollowsItsDependenciesWithoutAFrame)
{
    PlayShared(true, true);
    ASSERT_EQ(Inv().GetCurrentRoom(), &Map());
    CSpyItem* hall = MapItem("ToHall");
    EXPECT_TRUE(hall->IsVisible());
    EXPECT_FALSE(hall->IsLocked()) << "a reset item starts locked; entering unlocks it";

    CPersonage* veska = m_personages->GetCurrentPersonage();
    veska->ChangeItemInfo(MapItem("ToLens")->GetId(), "UseTo", "ONESELF");
    Map().UpdatePersonageInfo();
    ASSERT_TRUE(MapItem("ToLens")->IsVisible());
    EXPECT_TRUE(hall->IsLocked());
    // A locked place takes the click as any locked item does: the map stays.
    EXPECT_EQ(ClickItem(hall), CInvestigation::kPlayMap);

    veska->ChangeItemInfo(MapItem("ToLens")->GetId(), "UseTo", "NONE");
    Map().UpdatePersonageInfo();
    EXPECT_FALSE(hall->IsLocked());
    EXPECT_EQ(ClickItem(hall), CInvestigation::kPlayRoom);
}

TEST_F(MapCardsTest, AClickOnALocationTravelsAndTheMapsButtonsComeBack)
{
    PlayShared(true);
    ASSERT_EQ(Inv().GetState(), CInvestigation::kPlayMap);
    EXPECT_EQ(ClickItem(MapItem("ToHall")), CInvestigation::kPlayRoom);
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Hall"));
    EXPECT_EQ(Inv().GetMapLocation(), "Hall");
    EXPECT_EQ(Map().GetState(), CRoomBase::kReset);
    EXPECT_TRUE(Panel().IsMapEnabled());

    // A hidden location takes no click: the map stays.
    Inv().OpenGlobalMap();
    ASSERT_EQ(Inv().GetState(), CInvestigation::kPlayMap);
    EXPECT_EQ(ClickItem(MapItem("ToLens")), CInvestigation::kPlayMap);
    EXPECT_EQ(Inv().GetCurrentRoom(), &Map());
}

TEST_F(MapCardsTest, AStartRoomTheMapListsIsTheMapLocation)
{
    PlayShared(false);
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Hall"));
    EXPECT_EQ(Inv().GetMapLocation(), "Hall");
    // A door from a room to a location of the map sets it too.
    Room("Hall").UseDoor("Drawer", false);
    Frame();
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Drawer"));
    EXPECT_EQ(Inv().GetMapLocation(), "Drawer");
    Room("Drawer").UseDoor("Box", false);
    Frame();
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Box"));
    EXPECT_EQ(Inv().GetMapLocation(), "Drawer");
}

TEST_F(MapCardsTest, HoverPlaysOncePerEntryOntoTheDoorsAndTheTooltipWaitsForRest)
{
    LoadSounds("GlobalMap", { "cursor_hover_icon" });
    PlayShared(true);
    aSoundBase* hover = Map().GetHoverSound();
    ASSERT_NE(hover, nullptr);
    CSpyItem* hall = MapItem("ToHall");
    const aRect at = hall->GetRect();
    m_now.x = at.x + 10;
    m_now.y = at.y + 10;
    Frame();
    EXPECT_TRUE(Map().IsHovering());
    EXPECT_TRUE(hover->IsPlaying());
    hover->Stop();
    m_now.x += 5;
    Frame();
    EXPECT_FALSE(hover->IsPlaying()); // still on the doors
    m_now.x = at.x + 400;
    m_now.y = 600;
    Frame();
    EXPECT_FALSE(Map().IsHovering());
    m_now.x = at.x + 10;
    m_now.y = at.y + 10;
    Frame();
    EXPECT_TRUE(hover->IsPlaying());

    // Resting on the door brings its tooltip; the map's Leave hides it.
    CDialogHint& hint = m_dialogs->GetHint();
    EXPECT_FALSE(hint.IsVisible());
    for (int i = 0; i < 30 && !hint.IsVisible(); ++i)
        Frame();
    EXPECT_TRUE(hint.IsVisible());
    Map().Leave();
    EXPECT_FALSE(hint.IsVisible());
    EXPECT_TRUE(Panel().IsMapEnabled());
}

// A place at the map's left edge: its label, centred on the pointer, would reach over the panel
// beside the map; it stays over the map instead.
TEST_F(MapCardsTest, ALabelAtTheMapsEdgeStaysOverTheMap)
{
    PlayShared(true);
    CSpyItem* hall = MapItem("ToHall");
    hall->SetPosition(aVector2 { float(mapcards_test::kAreaX), 200.f }, false);
    m_now.x = mapcards_test::kAreaX + 5;
    m_now.y = 240;
    CDialogHint& hint = m_dialogs->GetHint();
    for (int i = 0; i < 30 && !hint.IsVisible(); ++i)
        Frame();
    ASSERT_TRUE(hint.IsVisible());
    const aRect balloon = hint.GetArea();
    EXPECT_EQ(balloon.x, mapcards_test::kAreaX);
    EXPECT_EQ(balloon.width, 100);
    EXPECT_LT(balloon.y + balloon.height, 240);
}

TEST_F(MapCardsTest, ADoorWithoutTooltipTextShowsNoBalloon)
{
    PlayShared(true);
    CPersonage* veska = m_personages->GetCurrentPersonage();
    veska->ChangeItemInfo(MapItem("ToDrawer")->GetId(), "UseTo", "ONESELF");
    Map().UpdatePersonageInfo();
    ASSERT_TRUE(MapItem("ToDrawer")->IsVisible());
    const aRect at = MapItem("ToDrawer")->GetRect();
    m_now.x = at.x + 10;
    m_now.y = at.y + 10;
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_TRUE(Map().IsHovering());
    EXPECT_FALSE(m_dialogs->GetHint().IsVisible());
}

TEST_F(MapCardsTest, OutsidePlayTheMapNeitherChangesLocationsNorLogs)
{
    WriteMap();
    Wire(panel_test::FullLayout() + mapcards_test::ExtraWindows());
    ASSERT_TRUE(m_rooms->AddRoom("GlobalMap", "gamedata:_GlobalExt/GlobalMap/", nullptr));
    CGlobalMap& map = Map();
    ASSERT_EQ(map.GetState(), CRoomBase::kCreated);
    map.DisableLocationForCurrPersonage("Nowhere", true);
    map.Enter(nullptr);
    EXPECT_EQ(map.GetState(), CRoomBase::kCreated);
    EXPECT_FALSE(Logged("Not exist location"));
}

TEST_F(MapCardsTest, TheMapsRecordIsTheRoomsAndRoundTrips)
{
    PlayShared(true);
    CRoomBase plain;
    EXPECT_EQ(Record(Map()).size(), Record(plain).size());
    Map().GetPropertys().m_puzzleRunning = true;
    const std::vector<uint8_t> saved = Record(Map());
    Map().GetPropertys().m_puzzleRunning = false;
    EXPECT_TRUE(vexo_test::LoadPayload(Map(), saved));
    EXPECT_TRUE(Map().GetPropertys().m_puzzleRunning);
    EXPECT_EQ(Record(Map()), saved);
    // Damaged: refused whole, by the room's own reader.
    Map().GetPropertys().m_puzzleRunning = false;
    room_record_test::ExpectEveryCutRefused(Map(), saved, "CRoomBase", m_log.get());
    room_record_test::ExpectFlipsRefused(Map(), saved,
        { { 6, 0x7F }, { room_record_test::FlyingCountAt(saved), 0xFF } }, "CRoomBase",
        m_log.get());
    EXPECT_FALSE(Map().GetPropertys().m_puzzleRunning);
    room_record_test::ExpectRoundTrip(Map());
}
