// The room's frame: what its update does in which order (marks, personage, automatic doors,
// pause, the mouse kept off the interface) and what its drawing puts where (items, flying items on
// top, rings and marks after them, all inside the room rect, the system cursor).
#include "Seekplay/Rooms/RoomBase.h"

#include "Seekplay/Personage.h"
#include "Seekplay/SpyItem.h"
#include "game/Seekplay/Rooms/roomplay_fixture.h"
#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using roomplay_test::RoomPlayTest;
using roomplay_test::TestRoom;
using spyitem_test::Object;
using spyitem_test::Section;

namespace {

// What was drawn, in order: the object's name, the quads the renderer had counted before it and
// the clip rectangle it was drawn under.
struct Drawn {
    std::string name;
    uint64_t quadsBefore = 0;
    aRect clip;
};
std::vector<Drawn> g_drawn;

// A probe that writes every draw into the shared log.
class FrameProbe : public spyitem_test::ProbeObject {
public:
    A_OBJ_CLASS_KEY("test_frame_probe")

    std::string GetClassName() const override { return GetClassStaticName(); }
    void Render() override
    {
        ProbeObject::Render();
        const aGraphServer* graph = aApplication::Get()->GetGraphServer();
        g_drawn.push_back({ GetName(), graph->getRenderer()->stats().quads, graph->getClipRect() });
    }
};
A_OBJ_REGISTER(CSpyObject, FrameProbe);

std::string Logged(const std::string& name, int x, int y, int width, int height)
{
    return Object(name, x, y, width, height, "test_frame_probe");
}

} // namespace

class RoomFrameTest : public RoomPlayTest {
protected:
    void SetUp() override
    {
        RoomPlayTest::SetUp();
        g_drawn.clear();
    }

    uint64_t Quads() const { return m_server->getRenderer()->stats().quads; }
    std::vector<std::string> DrawnNames() const
    {
        std::vector<std::string> names;
        for (const Drawn& drawn : g_drawn)
            names.push_back(drawn.name);
        return names;
    }
};

// ---- Update

TEST_F(RoomFrameTest, InactiveRoomReturnsAtOnceButIsDrawnWhenLeft)
{
    TestRoom& room = MakePlayRoom(
        "Hall", Logged("vase", 200, 100, 30, 20), Section("Vase", { { "Object", "vase" } }));
    room.AddBadUseMark();
    room.Leave();
    ASSERT_EQ(room.GetState(), CRoomBase::kReset);
    spyitem_test::ProbeObject& vase = *dynamic_cast<spyitem_test::ProbeObject*>(
        room.GetItemManager().GetObjManager().GetObject("vase"));
    vase.Clear();

    EXPECT_EQ(Frame(room), CRoomBase::kReset);
    EXPECT_EQ(vase.updates, 0);
    room.Render();
    EXPECT_EQ(DrawnNames(), (std::vector<std::string> { "vase" }));

    // Loaded but not yet reset: neither updated nor drawn.
    g_drawn.clear();
    room.ForceState(CRoomBase::kLoaded);
    EXPECT_EQ(Frame(room), CRoomBase::kLoaded);
    room.Render();
    EXPECT_TRUE(g_drawn.empty());
    EXPECT_EQ(vase.updates, 0);
}

TEST_F(RoomFrameTest, BadUseMarksAgeTwiceAsFastAsTheFrame)
{
    TestRoom& room = MakePlayRoom(
        "Hall", Object("vase", 200, 100, 30, 20), Section("Vase", { { "Object", "vase" } }));
    room.AddBadUseMark();
    Frame(room);
    ASSERT_EQ(room.GetBadUseMarks().size(), 1u);
    EXPECT_FLOAT_EQ(room.GetBadUseMarks().front().time, 1.f - 2.f * kDt);
    // Marks age under a pause too.
    Frame(room, kDt, true);
    EXPECT_FLOAT_EQ(room.GetBadUseMarks().front().time, 1.f - 4.f * kDt);
    for (int i = 0; i < 11; ++i)
        Frame(room);
    EXPECT_TRUE(room.GetBadUseMarks().empty());
}

// A new current personage makes the next update take it: its doors, its task line.
TEST_F(RoomFrameTest, NewPersonageIsTakenOnTheNextUpdate)
{
    CPersonage* watson = m_personages.AddPersonage("Watson");
    TestRoom& room
        = MakePlayRoom("Hall", Object("door", 200, 100, 60, 90) + Object("gate", 300, 100, 60, 90),
            Section("Door", { { "Object", "door" }, { "Class", "Door" }, { "UseRoom", "Street" } })
                + Section("Gate",
                    { { "Object", "gate" }, { "Class", "ZoomRoom" }, { "UseRoom", "Lock" } }));
    Script(m_hero, "Hall", "[ROOM]\nRoomTask = hero_task\n[Door]\nUseTo = ONESELF\n");
    Script(watson, "Hall",
        "[ROOM]\nRoomTask = watson_task\nISpyTaskRender = 0\n[Gate]\nUseTo = ONESELF\n");
    room.UpdatePersonageInfo();
    CSpyItem* door = room.GetItem("Door");
    CSpyItem* gate = room.GetItem("Gate");
    EXPECT_FALSE(door->IsDisabled());
    EXPECT_TRUE(gate->IsDisabled());
    const CDialogSeekplayPanel& panel = m_dialogs.GetPanel();
    EXPECT_EQ(panel.GetRoomTaskKey(), "hero_task");
    EXPECT_EQ(panel.GetRoomTaskSection(), "Hall");
    EXPECT_EQ(panel.GetRoomTaskGroups(), &m_hero->GetRoomInfo("Hall")->roomTaskGroups);

    m_personages.SetCurrentPersonage("Watson");
    Frame(room);
    EXPECT_EQ(room.GetPersonage(), watson);
    EXPECT_EQ(watson->GetCurrentRoom(), "Hall");
    EXPECT_EQ(watson->GetRoomVisitCount("Hall"), 1);
    EXPECT_TRUE(door->IsDisabled());
    EXPECT_FALSE(gate->IsDisabled());
    EXPECT_EQ(panel.GetRoomTaskKey(), "watson_task");
    EXPECT_EQ(panel.GetRoomTaskGroups(), nullptr); // its list is not shown
}

class RoomFrameDoorTest : public RoomFrameTest {
protected:
    // A door that opens once the key was applied to it and then goes through by itself.
    TestRoom& MakeDoorRoom(bool scriptsAllow, const std::string& name = "Hall")
    {
        TestRoom& room = MakePlayRoom(name, Object("door", 200, 100, 60, 90),
            Section("Door",
                { { "Object", "door" }, { "Class", "Door" }, { "UseRoom", "Street" },
                    { "UsedItem", "Key" }, { "AutoActivateOnUnlock", "1" } }));
        Script(m_hero, name, scriptsAllow ? "[Door]\nUseTo = ONESELF\n" : "[Door]\n");
        room.UpdatePersonageInfo();
        EXPECT_TRUE(room.GetItem("Door")->IsLocked());
        return room;
    }
};

TEST_F(RoomFrameDoorTest, AutomaticDoorIsClickedWithoutThePlayer)
{
    TestRoom& room = MakeDoorRoom(true);
    ASSERT_TRUE(room.GetItem("Door")->ApplyItem("Key"));
    // Away from the door and over the panel: the player does nothing.
    MoveTo(50, 50);
    EXPECT_EQ(Frame(room, kDt, true), CRoomBase::kDoorClicked);
    EXPECT_EQ(room.GetTargetRoom(), "Street");
    EXPECT_EQ(room.GetFocusedItem(), room.GetItem("Door"));
}

TEST_F(RoomFrameDoorTest, AutomaticDoorWaitsForTheScripts)
{
    TestRoom& room = MakeDoorRoom(false);
    ASSERT_FALSE(room.GetItem("Door")->ApplyItem("Key")); // disabled for this personage
    room.GetItem("Door")->SetDisabled(false);
    ASSERT_TRUE(room.GetItem("Door")->ApplyItem("Key"));
    EXPECT_EQ(Frame(room), CRoomBase::kPlaying);
    EXPECT_EQ(room.GetTargetRoom(), "");
}

// Under the pick dialog the room must not leave: the picked item would never be put away.
TEST_F(RoomFrameDoorTest, AutomaticDoorWaitsWhileAnItemIsPicked)
{
    for (int32_t state : { CRoomBase::kItemFlying, CRoomBase::kItemPicked }) {
        TestRoom& room = MakeDoorRoom(true, "Room" + std::to_string(state));
        ASSERT_TRUE(room.GetItem("Door")->ApplyItem("Key"));
        room.ForceState(state);
        EXPECT_EQ(Frame(room, kDt, true), state);
        EXPECT_EQ(room.GetTargetRoom(), "") << state;
        EXPECT_NE(room.GetFocusedItem(), room.GetItem("Door")) << state;
    }
}

// Over the panel or the message, the room leaves the mouse alone: the focus keeps its value and
// a click does nothing in the room.
TEST_F(RoomFrameTest, MouseOverTheInterfaceIsNotTheRoomsMouse)
{
    TestRoom& room = MakePlayRoom("Hall",
        Object("shelf", 100, 100, 300, 50) + Object("lamp", 300, 580, 60, 80),
        Section("Shelf", { { "Object", "shelf" } }) + Section("Lamp", { { "Object", "lamp" } }),
        std::string(), std::string(), roomplay_test::RoomIni(1024, 768));
    Script(m_hero, "Hall", "[Shelf]\nUseTo = ONESELF\n[Lamp]\nUseTo = ONESELF\n");
    CSpyItem* shelf = room.GetItem("Shelf");
    CSpyItem* lamp = room.GetItem("Lamp");

    MoveTo(300, 120);
    Frame(room);
    EXPECT_EQ(room.GetFocusedItem(), shelf);
    // Over the panel (the shelf reaches under it), then over empty room: the focus follows only
    // the second time.
    Click(room, 150, 120);
    EXPECT_EQ(room.GetFocusedItem(), shelf);
    EXPECT_EQ(m_hero->GetItemUseCount(shelf->GetId()), 0u);
    MoveTo(700, 300);
    Frame(room);
    EXPECT_EQ(room.GetFocusedItem(), nullptr);

    room.ShowMessage("note");
    m_dialogs.GetMessageDialog().Update(1.f); // slid in
    ASSERT_TRUE(m_dialogs.GetMessageDialog().IsVisible());
    ASSERT_TRUE(m_dialogs.GetMessageDialog().GetScreenArea().Contains(310, 620));
    Click(room, 310, 620);
    EXPECT_EQ(room.GetFocusedItem(), nullptr);
    EXPECT_EQ(m_hero->GetItemUseCount(lamp->GetId()), 0u);

    // Without the message the lamp is the room's again.
    m_dialogs.GetMessageDialog().Hide();
    m_dialogs.GetMessageDialog().Update(1.f);
    ASSERT_FALSE(m_dialogs.GetMessageDialog().IsVisible());
    MoveTo(310, 620);
    Frame(room);
    EXPECT_EQ(room.GetFocusedItem(), lamp);
}

TEST_F(RoomFrameTest, PauseStopsThePlayerButNotTheScene)
{
    TestRoom& room = MakePlayRoom(
        "Hall", Object("vase", 200, 100, 30, 20), Section("Vase", { { "Object", "vase" } }));
    Script(m_hero, "Hall", "[Vase]\nUseTo = ONESELF\n");
    spyitem_test::ProbeObject& vase = *dynamic_cast<spyitem_test::ProbeObject*>(
        room.GetItemManager().GetObjManager().GetObject("vase"));
    vase.Clear();

    Click(room, 210, 110, kDt, true);
    EXPECT_EQ(room.GetFocusedItem(), nullptr);
    EXPECT_EQ(m_hero->GetItemUseCount(room.GetItem("Vase")->GetId()), 0u);
    EXPECT_GT(vase.updates, 0);
}

// ---- Render

TEST_F(RoomFrameTest, RingsAndMarksAreDrawnAfterTheItemsInsideTheRoom)
{
    LoadGlobalImage("star", 16, 16);
    LoadGlobalImage("bad_use_item", 20, 20);
    TestRoom& room
        = MakePlayRoom("Hall", Logged("back", 0, 0, 800, 600) + Logged("vase", 200, 100, 30, 20),
            Section("Back", { { "Object", "back" } }) + Section("Vase", { { "Object", "vase" } }));
    room.ShowHintForItem("Vase");
    room.AddBadUseMark();
    const aRect rect(100, 50, 500, 400);
    room.SetPosition(room.GetPosition(), &rect);
    const aRect screen(0, 0, 300, 300);
    m_server->setClipRect(screen);

    const uint64_t before = Quads();
    room.Render();
    ASSERT_EQ(DrawnNames(), (std::vector<std::string> { "back", "vase" }));
    EXPECT_EQ(g_drawn.back().quadsBefore, before);
    EXPECT_EQ(Quads() - before, 9u + 1u); // a ring of nine stars and the mark
    for (const Drawn& drawn : g_drawn)
        EXPECT_EQ(drawn.clip, aRect(100, 50, 200, 250)) << drawn.name;
    EXPECT_EQ(m_server->getClipRect(), screen);
}

TEST_F(RoomFrameTest, FlyingItemsAreDrawnOnTop)
{
    TestRoom& room
        = MakePlayRoom("Hall", Logged("gem", 200, 100, 30, 20) + Logged("back", 0, 0, 800, 600),
            Section("Gem", { { "Object", "gem" }, { "IsISpyItem", "1" } })
                + Section("Back", { { "Object", "back" } }));
    ASSERT_TRUE(room.PickItem(room.GetItem("Gem"), true));
    ASSERT_EQ(room.GetFlyingItems().size(), 1u);

    room.Render();
    EXPECT_EQ(DrawnNames(), (std::vector<std::string> { "back", "gem" }));
}

TEST_F(RoomFrameTest, SystemCursorFollowsTheRoomsFlags)
{
    TestRoom& room = MakePlayRoom(
        "Hall", Object("vase", 200, 100, 30, 20), Section("Vase", { { "Object", "vase" } }));
    // Both flags off (Dirty turns them off along with the rest of the room's state).
    room.Dirty(room.GetItem("Vase"), m_hero);

    const struct {
        int32_t x, y;
        bool shown;
    } cases[] = {
        { 400, 300, false }, // in the room
        { 900, 700, false }, // outside the room, inside the back buffer
        { -5, 300, true }, // outside the back buffer
        { 1024, 300, true },
        { 400, 300, false },
    };
    for (const auto& c : cases) {
        m_input->SetMousePos(c.x, c.y);
        int32_t x = 0;
        int32_t y = 0;
        m_input->GetMousePos(x, y);
        room.Render();
        EXPECT_EQ(m_input->IsSystemCursorShown(), c.shown) << c.x << "," << c.y;
        int32_t afterX = 0;
        int32_t afterY = 0;
        m_input->GetMousePos(afterX, afterY);
        EXPECT_EQ(afterX, x);
        EXPECT_EQ(afterY, y);
    }
}
