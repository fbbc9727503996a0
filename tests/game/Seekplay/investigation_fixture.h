// A small case played by the investigation on a headless 1024 x 768 frame. The case "Mini" is
// written into a temporary game folder ("gamedata:" and "language:" point into it): a location
// "Hall" as large as the room area, the close-ups "Lens" (400 x 300) and "Drawer" (200 x 150),
// the personage "Veska" with a script for the hall (the key "Key" with an About text, the
// evidence "Proof" with its text, "Note" of kind EVIDENCE, "Card" of kind INVCARD), and texts.
// The GUI holds the game panel's full layout and the pick and solve dialogs' windows; the mouse
// is set by the test between frames. The rooms are of a test class that the test can put into
// the states a click would (a door or close-up used, an item picked).
#pragma once

#include "App/GameIni.h"
#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/GameSettings.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "game/Seekplay/Dialogs/panel_fixture.h"
#include "game/Seekplay/spyitem_fixture.h"
#include "game/Seekplay/spyobj_fixture.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_locale.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace investigation_test {

using spyitem_test::Object;
using spyitem_test::Section;

// A room whose click results the test sets; counts how often it was entered.
class InvTestRoom : public CRoomBase {
public:
    static const char* GetClassStaticName() { return "test_investigation_room"; }
    std::string GetClassName() const override { return GetClassStaticName(); }

    void Enter(CSpyItem* entryItem) override
    {
        ++m_enterCount;
        CRoomBase::Enter(entryItem);
    }
    // As a click on a door (close-up: a close-up item) to the target does.
    void UseDoor(const std::string& target, bool closeUp)
    {
        m_targetRoom = target;
        m_state = closeUp ? kZoomClicked : kDoorClicked;
    }
    // As a click that picks an inventory item with a description does.
    void Pick(CSpyItem* item)
    {
        m_pickedItem = item;
        m_state = kItemPicked;
    }
    float GetAlpha() const { return m_alpha; }
    int GetEnterCount() const { return m_enterCount; }

private:
    int m_enterCount = 0;
};

// The investigation put directly into a state that only later content (events, tips) reaches.
class TestInvestigation : public CInvestigation {
public:
    void ForceState(int32_t state, int32_t returnState)
    {
        m_state = state;
        m_returnState = returnState;
    }
    void ForceTipPlayOn(int32_t playState)
    {
        m_tipPlayState = playState;
        m_state = kTipPlayOn;
    }
};

// Windows of the dialogs the tests wait on; the others are left out of the layout on purpose.
inline std::string DialogWindows()
{
    return "window PickItem\n{\n AreaRect 300 200 400 300\n Visible 0\n"
           " widget ItemArea\n {\n  AreaRect 100 50 200 150\n }\n"
           " statictext text\n {\n  AreaRect 10 210 380 40\n }\n"
           " widget Continue\n {\n  AreaRect 150 260 100 30\n }\n}\n"
           "window PickEvidence\n{\n AreaRect 300 150 400 400\n Visible 0\n"
           " widget panel\n {\n  AreaRect 0 0 400 400\n"
           "  widget item_box\n  {\n   AreaRect 100 40 200 150\n  }\n"
           "  widget over_style\n  {\n   AreaRect 0 0 400 400\n  }\n"
           "  widget text_window\n  {\n   AreaRect 20 200 360 100\n"
           "   widget text_window_over_style\n   {\n    AreaRect 0 0 360 100\n   }\n"
           "   statictext text\n   {\n    AreaRect 10 10 340 80\n   }\n  }\n }\n"
           " widget Continue\n {\n  AreaRect 150 350 100 30\n }\n}\n"
           "window SolveConfirm\n{\n AreaRect 300 300 400 200\n Visible 0\n"
           " widget Yes\n {\n  AreaRect 50 150 100 30\n }\n"
           " widget No\n {\n  AreaRect 250 150 100 30\n }\n}\n"
           "window Message\n{\n AreaRect 200 600 400 60\n Visible 0\n"
           " statictext text\n {\n  AreaRect 10 10 380 40\n }\n}\n";
}

class InvestigationTest : public panel_test::FullPanelTest {
protected:
    static constexpr float kDt = 0.04f;
    static constexpr const char* kFolder = "gamedata:_Investigations/Mini/";

    void SetUp() override
    {
        FullPanelTest::SetUp();
        // The story tips would open the personage help in the first play frame; tests of tips
        // switch them on.
        CTipBalloons::SetShowTipsSetting(&m_tipsSetting);
        m_gameIni = std::make_unique<CGameIni>();
        m_files = std::make_unique<aFileServer>(m_dir.path());
        m_files->setAssign("gamedata", "home:GameData/");
        m_files->setAssign("language", "home:Language/");
        aObjFactory<CRoomBase>::Registry()[InvTestRoom::GetClassStaticName()]
            = &aObjFactoryCreate<CRoomBase, InvTestRoom>;
        WriteCase();
    }
    void TearDown() override
    {
        // The investigation reaches the rooms, personages and dialogs; the dialogs the widgets.
        m_investigation.reset();
        m_personages.reset();
        m_rooms.reset();
        m_dialogs.reset();
        m_log.reset();
        aObjFactory<CRoomBase>::Registry().erase(InvTestRoom::GetClassStaticName());
        FullPanelTest::TearDown();
        m_files.reset();
        m_gameIni.reset();
        CTipBalloons::SetShowTipsSetting(nullptr);
    }

    // ---- The case's files.
    void WriteRoom(const std::string& kind, const std::string& room, int width, int height,
        const std::string& objects, const std::string& items, const std::string& texts = "")
    {
        const std::string data = "GameData/_Locations/" + kind + room + "/";
        m_dir.write(data + "room.ini",
            Section("Room",
                { { "Class", InvTestRoom::GetClassStaticName() },
                    { "RoomSize", std::to_string(width) + " " + std::to_string(height) } }));
        m_dir.write(data + "items.ini", items);
        m_dir.write(data + "Images/_images.list", "");
        const std::string language = "Language/_Locations/" + kind + room + "/";
        m_dir.write(language + "objects.ini", objects);
        if (!texts.empty())
            m_dir.write(language + "room.txt", texts);
    }
    void WriteSettings(const std::string& text)
    {
        m_dir.write("GameData/_Investigations/Mini/_investigation.ini", text);
    }
    void WriteCase()
    {
        std::string objects;
        std::string items;
        std::string ext;
        int x = 10;
        for (const char* name : { "Key", "Proof", "Note", "Card", "Plain" }) {
            std::string object = name;
            object[0] = static_cast<char>(object[0] + 32);
            objects += Object(object, x, 100, 40, 30);
            x += 60;
            items += Section(name, { { "Object", object } });
            if (std::string(name) != "Plain")
                ext += Section(name, { { "IsQuestItem", "Inventory" } });
        }
        WriteRoom("Rooms/", "Hall", 845, 768, objects, items,
            "key_about = \"An old brass key\"\nproof_about = \"A torn letter\"\n");
        WriteRoom("CloseUps/", "Lens", 400, 300, "", "");
        WriteRoom("CloseUps/", "Drawer", 200, 150, "", "");
        WriteRoom("CloseUps/", "Box", 100, 80, "", "");
        const std::string folder = "GameData/_Investigations/Mini/";
        m_dir.write(folder + "Hall/items_ext.ini", ext);
        m_dir.write(folder + "_rooms.list", "Hall\nLens\nDrawer\nBox\n");
        m_dir.write(folder + "Hall/Veska.ai",
            "[Key]\nAbout = key_about\n"
            "[Proof]\nAbout = proof_about\nClickUse = EVIDENCE_WT\n"
            "[Note]\nAbout = missing_about\nClickUse = EVIDENCE\n"
            "[Card]\nAbout = key_about\nClickUse = INVCARD\n");
        WriteSettings("[Main]\nStartRoom = Hall\n"
                      "[Personages]\nPersonagesList = Veska\nStartPersonages = Veska\n");
    }

    // ---- The game around the case.
    // The GUI with the panel and dialog windows, the dialog set initialised, the investigation
    // wired.
    void Wire(const std::string& layout = panel_test::FullLayout() + DialogWindows())
    {
        std::string text = layout;
        // The panel's notepads are named after its own test personages; Veska gets one too.
        const size_t notepads = text.find("  widget Bob\n");
        if (notepads != std::string::npos)
            text.insert(notepads, "  widget Veska\n  {\n   AreaRect 0 0 160 400\n  }\n");
        const size_t font = text.find("@FONT@");
        if (font != std::string::npos)
            text.replace(font, 6, FontPath());
        LoadGui("game.agui", text);
        LoadMagicStars();
        m_dialogs = std::make_unique<CDialogsManager>();
        m_dialogs->InitAll();
        if (!m_rooms)
            m_rooms = std::make_unique<CRoomsManager>();
        m_personages = std::make_unique<CPersonagesManager>();
        m_rooms->SetContext(m_personages.get(), m_dialogs.get());
        m_investigation = std::make_unique<TestInvestigation>();
        m_investigation->OneTimeInit(m_dialogs.get(), m_rooms.get(), m_personages.get());
        m_investigation->SetSettings(&m_settings);
        m_log = std::make_unique<vexo_test::LogCapture>();
    }
    void Load()
    {
        m_investigation->Load("gamedata:_Investigations/", "Mini");
        m_res->BeginLoading();
        for (int step = 0; step < 1000 && !m_res->IsLoadingDone(); ++step)
            m_res->LoadStep();
        ASSERT_TRUE(m_res->IsLoadingDone());
    }
    // The global room "GlobalMap", made before the case as the controller makes it; `furnish`
    // adds to its folder once it is written.
    template <class Furnish = void (*)()>
    void AddMap(Furnish&& furnish = [] {})
    {
        WriteRoom("Global/", "GlobalMap", 845, 768, "", "");
        furnish();
        ASSERT_TRUE(m_rooms->AddRoom("GlobalMap", "gamedata:_Investigations/", nullptr));
        m_res->BeginLoading();
        for (int step = 0; step < 1000 && !m_res->IsLoadingDone(); ++step)
            m_res->LoadStep();
        ASSERT_TRUE(m_rooms->AfterLoadInitRoom("GlobalMap", nullptr, nullptr));
        m_rooms->GetRoom("GlobalMap")->Reset();
    }

    // Wired, loaded, linked, started and entered: state 7 in the hall.
    void Play(bool withMap = false)
    {
        Wire();
        PlayWired(withMap);
    }
    // The same once wired.
    void PlayWired(bool withMap = false)
    {
        if (withMap)
            AddMap();
        Load();
        ASSERT_TRUE(m_investigation->Link());
        m_investigation->Start(false);
        ASSERT_TRUE(m_investigation->Entry());
        ASSERT_EQ(m_investigation->GetState(), CInvestigation::kPlayRoom);
    }

    // One frame of the controller: input read, the investigation updated, then drawn (which ends
    // the frame's dialog codes). The left button goes up for the next frame.
    int32_t Frame(float dt = kDt)
    {
        m_input->Update();
        const int32_t state = m_investigation->Update(dt);
        Draw();
        m_now.buttons = 0;
        return state;
    }
    void Draw()
    {
        ASSERT_TRUE(m_server->beginScene());
        m_investigation->Render();
        m_server->endScene();
    }
    // A frame in which the dialog's or panel's widget was clicked: its code stands in the
    // frame's update, as the GUI's dispatch at the start of the update sets it.
    int32_t ClickFrame(const std::string& widget, const std::string& window = "SeekplayInterface")
    {
        m_input->Update();
        GUI::Widget* parent = m_gui->GetRoot()->FindChild(window, true);
        GUI::Widget* target = parent ? parent->FindChild(widget, true) : nullptr;
        EXPECT_NE(target, nullptr) << window << "/" << widget;
        if (target) {
            GUI::WidgetEventArgs args(target);
            target->LaunchEvent(GUI::Widget::EventClick, args);
        }
        const int32_t state = m_investigation->Update(kDt);
        Draw();
        return state;
    }
    // Frames until the state changes or the count runs out; the frames run.
    int RunWhile(int32_t state, int maxFrames = 100)
    {
        int frames = 0;
        while (frames < maxFrames && m_investigation->GetState() == state) {
            Frame();
            ++frames;
        }
        return frames;
    }

    InvTestRoom& Room(const std::string& name) const
    {
        auto* room
            = dynamic_cast<InvTestRoom*>(m_rooms->HasRoom(name) ? m_rooms->GetRoom(name) : nullptr);
        EXPECT_NE(room, nullptr) << name;
        return *room;
    }
    CSpyItem* Item(const std::string& room, const std::string& item) const
    {
        return Room(room).GetItemManager().GetItem(item);
    }
    CDialogSeekplayPanel& Panel() const { return m_dialogs->GetPanel(); }
    TestInvestigation& Inv() const { return *m_investigation; }
    bool Logged(const std::string& text) const { return m_log && m_log->contains(text); }
    size_t CountLogged(const std::string& text) const
    {
        size_t count = 0;
        if (m_log)
            for (const std::string& line : m_log->lines())
                count += line.find(text) != std::string::npos;
        return count;
    }

    // The graphics server made again with the factory's renderer, before anything loads: the
    // resource manager's textures belong to the server.
    void RemakeServer(const aGraphServer::RendererFactory& renderer)
    {
        m_res.reset();
        m_server.reset();
        m_server = std::make_unique<aGraphServer>(
            m_screenWidth, m_screenHeight, false, true, "test", 0, false, false, renderer);
        m_res = std::make_unique<CResManager>();
    }

    std::unique_ptr<CGameIni> m_gameIni;
    SGameSettings m_settings; // what the controller hands the case
    std::unique_ptr<aFileServer> m_files;
    std::unique_ptr<CDialogsManager> m_dialogs;
    std::unique_ptr<CPersonagesManager> m_personages;
    std::unique_ptr<TestInvestigation> m_investigation;
    std::unique_ptr<vexo_test::LogCapture> m_log;
    bool m_tipsSetting = false;
};

// The same, with the graphics server's draw calls recorded (over the null renderer).
class InvestigationDrawTest : public InvestigationTest {
protected:
    void SetUp() override
    {
        InvestigationTest::SetUp();
        RemakeServer(
            [this](platform::Window&, int w, int h) -> std::unique_ptr<platform::Renderer> {
                auto recorder = std::make_unique<spyobj_test::DrawRecorder>(
                    platform::Renderer::createNull(w, h));
                m_recorder = recorder.get();
                return recorder;
            });
    }

    // The alphas of the quads drawn over the whole room area, in drawing order.
    std::vector<uint32_t> Covers() const
    {
        std::vector<uint32_t> alphas;
        for (const spyobj_test::DrawnQuad& quad : m_recorder->quads)
            if (quad.left() == 179.f && quad.top() == 0.f && quad.width() == 845.f
                && quad.height() == 768.f)
                alphas.push_back(quad.v[0].argb >> 24);
        return alphas;
    }

    spyobj_test::DrawRecorder* m_recorder = nullptr; // owned by the graphics server
};

} // namespace investigation_test
