// Rooms played with the mouse: the room-base suite's engine, personage and dialog set, plus a
// 1024 x 768 back buffer, the game panel and message dialog over a small layout (the inventory
// suite's), a mouse the test moves and clicks between frames, and rooms made the way a case makes
// them (Create, loading, AfterLoadInit, Reset, placement, Enter).
#pragma once

#include "game/Seekplay/Rooms/roombase_fixture.h"
#include "game/Seekplay/inventory_fixture.h"
#include "gui/a_guiserver.h"
#include "vexo/gfx/bmp_fixture.h"
#include "vexo/gui/gui_fixture.h"

#include <memory>
#include <string>

namespace roomplay_test {

using roombase_test::TestRoom;

// "[Room]" of room.ini with the room's size.
inline std::string RoomIni(int width = 800, int height = 600)
{
    return "[Room]\nRoomSize = " + std::to_string(width) + " " + std::to_string(height) + "\n";
}

class RoomPlayTest : public roombase_test::RoomBaseTest {
protected:
    static constexpr float kDt = 0.04f;

    RoomPlayTest()
    {
        m_screenWidth = 1024;
        m_screenHeight = 768;
    }

    void SetUp() override
    {
        RoomBaseTest::SetUp();
        m_input->SetDevices(std::make_unique<vexo_test::LiveDevices>(m_now));
        m_gui = std::make_unique<GUI::Server>(m_res->GetImageManager(), m_res->GetSoundManager());
        m_gui->Load(m_dir.write("panel.agui", PanelLayout()));
        m_gui->InitWidgets();
        m_dialogs.GetPanel().Init();
        m_dialogs.GetPanel().Show();
        m_dialogs.GetMessageDialog().Init();
        m_hero->GetInventory().Init("Hero", &m_dialogs.GetPanel(), m_rooms.get());
    }
    void TearDown() override
    {
        // Rooms point at the dialogs, and the dialogs at the GUI's widgets; personages made from
        // a case's settings reach the rooms as they are released.
        m_personages.Clear();
        m_rooms.reset();
        m_dialogsOwner.reset();
        m_gui.reset();
        RoomBaseTest::TearDown();
    }

    // The panel and message windows the GUI loads.
    virtual std::string PanelLayout() const { return inventory_test::PanelLayout(); }

    // A room as a case makes it: its files (objects.ini, items.ini, the case's items_ext.ini and
    // room_ext.ini), Create with room.ini, every queued load, AfterLoadInit, Reset, the room at
    // (0, 0) with its own rect, and Enter: state 9.
    TestRoom& MakePlayRoom(const std::string& name, const std::string& objects,
        const std::string& items, const std::string& ext = std::string(),
        const std::string& roomExt = std::string(), const std::string& roomIni = RoomIni())
    {
        const std::string data = m_dir.path() + name + "/";
        m_dir.write(name + "/objects.ini", objects);
        m_dir.write(name + "/items.ini", items);
        m_dir.write(name + "/ext/items_ext.ini", ext);
        if (!roomExt.empty())
            m_dir.write(name + "/ext/room_ext.ini", roomExt);
        const aOptionsFile ini(m_dir.write(name + "/room.ini", roomIni));
        auto room = std::make_shared<TestRoom>();
        room->Init(m_rooms.get(), &m_personages, &m_dialogs);
        room->Create(name, "Case", data, data + "ext/", data, ini);
        m_res->BeginLoading();
        for (int step = 0; step < 1000 && !m_res->IsLoadingDone(); ++step)
            m_res->LoadStep();
        EXPECT_TRUE(m_rooms->AddRoom(room));
        room->AfterLoadInit(nullptr, nullptr);
        EXPECT_EQ(room->GetState(), CRoomBase::kLoaded) << name;
        room->Reset();
        room->SetPosition({0.f, 0.f}, nullptr);
        room->Enter(nullptr);
        if (name == "Hall")
            m_hall = room.get();
        return *room;
    }

    // A plain white image of the size in the global group ("bad_use_item", "star", ...).
    void LoadGlobalImage(const std::string& name, uint32_t width, uint32_t height)
    {
        vexo_test::writeBmp(m_dir, "global/" + name + ".bmp", width, height,
            [](uint32_t, uint32_t) { return 0xffffffffu; });
        m_res->GetImageManager()->LoadList(
            m_dir.write("global/" + name + "_images.list", name + ".bmp 8888 8888\n"), "");
    }

    // The mouse for the next frame, without a button.
    void MoveTo(int32_t x, int32_t y)
    {
        m_now.x = x;
        m_now.y = y;
    }
    // One frame: the input server reads the mouse, then the room updates.
    int32_t Frame(CRoomBase& room, float dt = kDt, bool paused = false)
    {
        m_input->Update();
        const int32_t state = room.Update(dt, paused);
        // The button goes up for the next frame: each Click is one press.
        m_now.buttons = 0;
        return state;
    }
    // A frame in which the left button goes down at the point (pressed this frame).
    int32_t Click(CRoomBase& room, int32_t x, int32_t y, float dt = kDt, bool paused = false)
    {
        MoveTo(x, y);
        m_input->Update(); // the mouse is there before the press
        m_now.buttons = 1;
        return Frame(room, dt, paused);
    }
    // Frames until the room leaves the state or the count runs out; answers the frames run.
    int RunWhile(CRoomBase& room, int32_t state, int maxFrames = 200)
    {
        int frames = 0;
        while (frames < maxFrames && room.GetState() == state) {
            Frame(room);
            ++frames;
        }
        return frames;
    }

    vexo_test::InputState m_now;
    std::unique_ptr<GUI::Server> m_gui;
};

} // namespace roomplay_test
