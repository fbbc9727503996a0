// The dressing room built alone: the puzzle waits for its start item; a thing picked up shows its
// picture over the mannequin and its lying look elsewhere; things lying on top block the one under
// them, things worn first are needed before the next; a click away puts a thing back; the hints,
// Skip, the byte order of the things' walk, THING sections that name no thing, and the record. The
// demo's room is played from the Workshop's map by its script.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Rooms/DressingRoom.h"
#include "Seekplay/SpyItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// A 400 x 300 room: the mannequin (250, 50, 100 x 200), the start item in the corner, and `count`
// things lying in a row along the bottom, each 20 x 20, with a 40 x 60 picture worn on the
// mannequin; only the first has a task item. room_ext.ini as given.
RoomFiles SmallRoom(int count, const std::string& roomExt)
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n";
    std::string items = "[Background]\nObject=background\n[STARTPUZZLE]\nObject=start\n"
                        "[MANEKEN]\nObject=mannequin\n";
    std::string layout = "background {X=0, Y=0, AlphaClick=255}\nstart {X=10, Y=10}\n"
                         "mannequin {X=250, Y=50}\n";
    std::string objects;
    for (int n = 1; n <= count; ++n) {
        const std::string thing = "THING" + std::to_string(n);
        const std::string obj = "thing" + std::to_string(n);
        items += "[" + thing + "_UP]\nObject=" + obj + "up\nVisible=0\n[" + thing + "]\nObject="
            + obj + "cursor\nVisible=0\n[" + thing + "_OFF]\nObject=" + obj + "off\n";
        layout += obj + "up {X=280, Y=80}\n" + obj + "cursor {X=280, Y=80}\n" + obj
            + "off {X=" + std::to_string(10 + (n - 1) * 20) + ", Y=260}\n";
        objects += "[" + obj + "up]\nImage=worn\n[" + obj + "cursor]\nImage=worn\n[" + obj
            + "off]\nImage=lying\n";
    }
    items += "[TASK_THING1]\nObject=tick\nVisible=0\n";
    layout += "tick {X=10, Y=40}\n";
    files.itemsIni = items;
    files.layoutsList = layout;
    files.objectsIni = objects;
    files.roomExtIni = roomExt;
    files.pictures
        = { { "background", { 400, 300 } }, { "start", { 50, 20 } }, { "mannequin", { 100, 200 } },
              { "worn", { 40, 60 } }, { "lying", { 20, 20 } }, { "tick", { 20, 10 } } };
    return files;
}

// THING3 lies on THING2; THING2 goes on over THING1.
const char* const kRules = "[THING2]\nblockItems = THING3\nprevsItems = THING1\n";

class DressingRoomTest : public RoomClassTest {
protected:
    CDressingRoom* Small(int count = 3, const std::string& roomExt = kRules)
    {
        m_room = dynamic_cast<CDressingRoom*>(
            B().Build("DressingRoom", "DressFixture", SmallRoom(count, roomExt)));
        return m_room;
    }
    bool Shown(const std::string& item) { return B().Item(item)->IsVisible(); }
    std::string Cursor() const
    {
        const CSpyItem* item = m_room->GetItemOnCursor();
        return item ? item->GetName() : std::string();
    }
    void OverMannequin() { B().MoveTo(Mannequin().x + 50, Mannequin().y + 100); }
    void ClickMannequin() { B().Click(Mannequin().x + 50, Mannequin().y + 100); }
    void ClickAway() { B().Click(Mannequin().x - 60, Mannequin().y + 20); }
    aRect Mannequin() { return B().Item("MANEKEN")->GetRect(); }
    bool AtHome(const std::string& item)
    {
        const CSpyItem* found = B().Item(item);
        const aVector2 home = m_room->GetPosition() + found->GetDefaultPosition();
        return found->GetPosition().x == home.x && found->GetPosition().y == home.y;
    }
    std::vector<std::string> HintTargets()
    {
        m_room->UpdateHintTargets();
        return m_room->GetHintLists()[0];
    }

    CDressingRoom* m_room = nullptr;
};

TEST_F(DressingRoomTest, WhileTheStartItemIsHiddenThingsAreTheRoomsOwn)
{
    ASSERT_NE(Small(), nullptr);
    EXPECT_TRUE(m_room->IsStarted());
    B().Item("STARTPUZZLE")->SetVisible(false);
    B().Frame();
    EXPECT_FALSE(m_room->IsStarted());
    ASSERT_TRUE(B().ClickItem("THING1_OFF"));
    EXPECT_EQ(Cursor(), "");
    EXPECT_TRUE(Shown("THING1_OFF"));

    B().Item("STARTPUZZLE")->SetVisible(true);
    B().Frame();
    ASSERT_TRUE(B().ClickItem("THING1_OFF"));
    EXPECT_EQ(Cursor(), "THING1_OFF");
}

TEST_F(DressingRoomTest, AThingHeldShowsItsPictureOverTheMannequinAndIsPutOnThere)
{
    ASSERT_NE(Small(), nullptr);
    EXPECT_TRUE(m_room->IsHintAvailable());
    ASSERT_TRUE(B().ClickItem("THING1_OFF"));
    EXPECT_FALSE(Shown("THING1_OFF"));
    EXPECT_EQ(Cursor(), "THING1_OFF");
    EXPECT_EQ(m_room->GetBigCursorItem(), B().Item("THING1"));
    EXPECT_EQ(m_room->GetCarriedName(), "THING1_OFF");
    EXPECT_FALSE(m_room->IsHintAvailable());

    OverMannequin();
    EXPECT_EQ(Cursor(), "THING1");
    B().MoveTo(Mannequin().x - 60, Mannequin().y + 20);
    EXPECT_EQ(Cursor(), "THING1_OFF");
    ClickMannequin();
    EXPECT_EQ(Cursor(), "");
    EXPECT_TRUE(Shown("THING1_UP"));
    EXPECT_TRUE(Shown("TASK_THING1"));
    EXPECT_FALSE(Shown("THING1_OFF"));
    EXPECT_EQ(m_room->GetCarriedName(), "");
    EXPECT_EQ(HintTargets(), (std::vector<std::string> { "THING2_OFF", "THING3_OFF" }));

    // Without a task item of its own a thing is worn all the same.
    ASSERT_TRUE(B().ClickItem("THING3_OFF"));
    ClickMannequin();
    EXPECT_TRUE(Shown("THING3_UP"));
    EXPECT_FALSE(m_log->contains("TASK_THING3"));
}

TEST_F(DressingRoomTest, ThingsOnTopAndThingsWornFirstComeBeforeTheNext)
{
    ASSERT_NE(Small(), nullptr);
    // The hat lies on the coat.
    ASSERT_TRUE(B().ClickItem("THING2_OFF"));
    EXPECT_EQ(Cursor(), "");
    EXPECT_TRUE(Shown("THING2_OFF"));
    ASSERT_TRUE(B().ClickItem("THING3_OFF"));
    ClickMannequin();
    ASSERT_TRUE(Shown("THING3_UP"));

    // The coat, taken now, does not go on before the dress: the room's own answer, still held.
    ASSERT_TRUE(B().ClickItem("THING2_OFF"));
    EXPECT_EQ(m_room->GetCarriedName(), "THING2_OFF");
    ClickMannequin();
    EXPECT_FALSE(Shown("THING2_UP"));
    EXPECT_EQ(m_room->GetCarriedName(), "THING2_OFF");

    // A click away puts it back in its place.
    ClickAway();
    EXPECT_EQ(Cursor(), "");
    EXPECT_EQ(m_room->GetCarriedName(), "");
    EXPECT_TRUE(Shown("THING2_OFF"));
    EXPECT_TRUE(AtHome("THING2_OFF"));

    ASSERT_TRUE(B().ClickItem("THING1_OFF"));
    ClickMannequin();
    ASSERT_TRUE(B().ClickItem("THING2_OFF"));
    ClickMannequin();
    EXPECT_TRUE(Shown("THING2_UP"));
    EXPECT_TRUE(HintTargets().empty());
}

TEST_F(DressingRoomTest, SkipDressesTheMannequinWhateverTheOrder)
{
    ASSERT_NE(Small(), nullptr);
    m_room->GetPropertys().m_puzzleRunning = true;
    B().Dialogs().GetPanel().SetSolveVisible(true);
    ASSERT_TRUE(B().ClickItem("THING3_OFF"));
    m_room->Skip();
    EXPECT_EQ(Cursor(), "");
    for (const char* thing : { "THING1", "THING2", "THING3" }) {
        SCOPED_TRACE(thing);
        EXPECT_TRUE(Shown(std::string(thing) + "_UP"));
        EXPECT_FALSE(Shown(std::string(thing) + "_OFF"));
    }
    EXPECT_TRUE(Shown("TASK_THING1"));
    EXPECT_FALSE(m_room->GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(B().Dialogs().GetPanel().IsSolveVisible());
    m_room->Reset();
    EXPECT_TRUE(Shown("THING1_OFF"));
    EXPECT_FALSE(Shown("THING1_UP") || Shown("THING1"));
}

TEST_F(DressingRoomTest, ThingsAreWalkedInTheByteOrderOfTheirNames)
{
    ASSERT_NE(Small(12, ""), nullptr);
    std::vector<std::string> order;
    for (const auto& entry : m_room->GetThings())
        order.push_back(entry.first);
    const std::vector<std::string> expected { "THING10_OFF", "THING11_OFF", "THING12_OFF",
        "THING1_OFF", "THING2_OFF", "THING3_OFF", "THING4_OFF", "THING5_OFF", "THING6_OFF",
        "THING7_OFF", "THING8_OFF", "THING9_OFF" };
    EXPECT_EQ(order, expected);
    EXPECT_EQ(HintTargets(), expected);
}

TEST_F(DressingRoomTest, SectionNamesThatAreNoThingOfTheRoomAreLeftOut)
{
    const std::string rules = "[THING1]\nblockItems = THING1, THING9,, THING2\n"
                              "[THING2]\nprevsItems = THING2 BOX\n";
    ASSERT_NE(Small(3, rules), nullptr);
    const auto& things = m_room->GetThings();
    EXPECT_EQ(things.at("THING1_OFF").blockItems, std::vector<std::string> { "THING2" });
    EXPECT_TRUE(things.at("THING2_OFF").prevsItems.empty());
    EXPECT_EQ(m_log->count("CDressingRoom : room 'DressFixture'"), 4u);
    // Both can be worn: the coat has nothing before it now.
    ASSERT_TRUE(B().ClickItem("THING2_OFF"));
    ClickMannequin();
    EXPECT_TRUE(Shown("THING2_UP"));
    ASSERT_TRUE(B().ClickItem("THING1_OFF"));
    ClickMannequin();
    EXPECT_TRUE(Shown("THING1_UP"));
}

TEST_F(DressingRoomTest, ThingsHeldWhenTheGameWasSavedLieInTheirPlacesAgain)
{
    ASSERT_NE(Small(), nullptr);
    ASSERT_TRUE(B().ClickItem("THING1_OFF"));
    ClickMannequin();
    const std::vector<uint8_t> record = B().Save();
    room_record_test::ExpectRoundTrip(*m_room);
    room_record_test::ExpectEveryCutRefused(*m_room, record, "CRoomBase", m_log.get());

    // The item records as a save with THING3 held leaves them, then the room's.
    ASSERT_NE(Small(), nullptr);
    B().Item("THING3_OFF")->SetVisible(false);
    B().Item("THING1_OFF")->SetVisible(false);
    B().Item("THING1_UP")->SetVisible(true);
    SaveLoadSystem system;
    m_room->LoadChildren(system);
    EXPECT_TRUE(Shown("THING3_OFF"));
    EXPECT_TRUE(AtHome("THING3_OFF"));
    EXPECT_FALSE(Shown("THING1_OFF"));
}

TEST_F(DressingRoomTest, TheDemoMannequinIsDressedInOrder)
{
    m_room = dynamic_cast<CDressingRoom*>(&FromGame("DressingRoom"));
    ASSERT_NE(m_room, nullptr);
    ASSERT_EQ(m_room->GetThings().size(), 4u);
    EXPECT_TRUE(m_room->IsStarted());
    // Out of order, Veska says why: the coat under the hat stays; the scarf before the coat
    // does not go on, and goes back to the table.
    B().ForgetObserved();
    ASSERT_TRUE(B().ClickItem("THING2_OFF"));
    EXPECT_TRUE(Shown("THING2_OFF"));
    EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { "dressing_coat_under_hat" });
    B().Dialogs().GetMessageDialog().Hide();
    B().ForgetObserved();
    ASSERT_TRUE(B().ClickItem("THING4_OFF"));
    ASSERT_TRUE(B().ClickItem("MANEKEN"));
    EXPECT_FALSE(Shown("THING4_UP"));
    EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { "dressing_scarf_first" });
    B().Dialogs().GetMessageDialog().Hide();
    ClickAway();
    ASSERT_TRUE(Shown("THING4_OFF"));
    for (const char* thing : { "THING3", "THING1", "THING2", "THING4" }) {
        SCOPED_TRACE(thing);
        ASSERT_TRUE(B().ClickItem(std::string(thing) + "_OFF"));
        ClickMannequin();
        EXPECT_TRUE(Shown(std::string(thing) + "_UP"));
    }
    for (const char* fault : { "CDressingRoom", "Cannot find item", "String [dressing" })
        EXPECT_FALSE(m_log->contains(fault)) << fault;
}

} // namespace
