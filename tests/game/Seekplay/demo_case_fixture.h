// The demo case started from the demo folder through the showcase case (ShowcaseCase.h): the
// game settings, assigns, the global lists, the case's rooms created through the rooms manager,
// everything loaded, the showcase layout's fonts, then the rooms initialised, reset, placed in the
// room area of a 1024-pixel-wide screen and the location entered. Frames run the case with a
// scripted mouse and keyboard.
#pragma once

#include "App/GameIni.h"
#include "App/Main.h"
#include "gui/a_guiserver.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "ShowcaseCase.h"
#include "item_point.h"
#include "support/test_support.h"
#include "util/a_random.h"
#include "vexo/gfx/frame_harness.h"
#include "vexo/gui/gui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace demo_case_test {

constexpr const char* kCase = "Demo";
constexpr const char* kLocation = "DemoStudy";
constexpr const char* kCloseUp = "DemoPortrait";
constexpr const char* kEvidenceBox = "DemoEvidence";
constexpr float kScreenWidth = 1024.f;
constexpr float kAreaX = kScreenWidth - CShowcaseCase::kRoomAreaWidth; // 179

// Log texts that only a missing file, resource, text or reference, or damaged data, writes.
inline const std::vector<const char*>& FaultTexts()
{
    static const std::vector<const char*> texts
        = { "Cannot", "cannot", "Not find", "Not found", "not exist", "Error", "error", "Warning",
              "bad", "Bad", "too big", "failed", "not valid", "ms_Singleton" };
    return texts;
}

class DemoCaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shuffles of the reset draw from the one random source.
        a_srand(1);
        m_frame = std::make_unique<vexo_test::FrameHarness>();
        m_frame->input->SetDevices(std::make_unique<vexo_test::LiveDevices>(m_input));
        m_log = std::make_unique<vexo_test::LogCapture>();
        // The demo folder is the program folder; this server is the one paths resolve through.
        m_files = std::make_unique<aFileServer>(VEXO_STORY_DEMO_DIR);
        m_gameIni = std::make_unique<CGameIni>();
        m_gameIni->Load("home:Game.ini");
        cMain::SetGameAssigns(*m_files, m_gameIni->GetLanguage());
        m_resources = std::make_unique<CResManager>();
        m_resources->GetLocaleServer()->Load("language:Text/Main.txt", "");
        QueueShowcaseResources(*m_resources);
        m_case = std::make_unique<CShowcaseCase>(kCase);
        m_case->Load();
        m_resources->BeginLoading();
        for (int step = 0; step < 1000 && !m_resources->IsLoadingDone(); ++step)
            m_resources->LoadStep();
        ASSERT_TRUE(m_resources->IsLoadingDone());
        m_gui = std::make_unique<GUI::Server>(
            m_resources->GetImageManager(), m_resources->GetSoundManager());
        m_gui->Load("gui:Showcase.agui");
        m_gui->InitWidgets();
        m_started = m_case->Start(kScreenWidth);
    }

    // The rooms hold the managers' resources and the GUI server's fonts: they go first.
    void TearDown() override
    {
        m_case.reset();
        m_gui.reset();
        m_resources.reset();
        m_gameIni.reset();
        m_files.reset();
        m_log.reset();
        m_frame.reset();
    }

    CRoomsManager& rooms() const { return m_case->GetRooms(); }
    CRoomBase& room(const std::string& name) const
    {
        CRoomBase* found = rooms().HasRoom(name) ? rooms().GetRoom(name) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    CRoomBase& location() const { return *m_case->GetLocation(); }
    CSpyItem* item(const std::string& roomName, const std::string& name) const
    {
        return room(roomName).GetItemManager().GetItem(name);
    }

    // One frame of the showcase's case page: the mouse at (x, y) with the buttons (bit 0 left,
    // 1 right) and the keys held; then the case is drawn.
    void frame(int x, int y, uint8_t buttons = 0, std::initializer_list<uint8_t> keys = {})
    {
        m_input.x = x;
        m_input.y = y;
        m_input.buttons = buttons;
        m_input.keys.assign(keys.begin(), keys.end());
        m_frame->input->Update();
        m_case->Update(0.02f, m_frame->input);
        ASSERT_TRUE(m_frame->graph->beginScene());
        m_case->Render();
        m_frame->graph->endScene();
    }

    // A press: one frame with nothing held, one with the button or key down (the press), one
    // with it let go again.
    void press(int x, int y, uint8_t buttons, std::initializer_list<uint8_t> keys = {})
    {
        frame(x, y);
        frame(x, y, buttons, keys);
        frame(x, y);
    }

    // A screen point where the item itself takes the mouse (see item_point.h).
    static bool PointOn(CSpyItem& target, int& x, int& y)
    {
        return vexo_test::PointOnItem(target, x, y);
    }

    std::unique_ptr<vexo_test::FrameHarness> m_frame;
    vexo_test::InputState m_input;
    std::unique_ptr<vexo_test::LogCapture> m_log;
    std::unique_ptr<aFileServer> m_files;
    std::unique_ptr<CGameIni> m_gameIni;
    std::unique_ptr<CResManager> m_resources;
    std::unique_ptr<GUI::Server> m_gui;
    std::unique_ptr<CShowcaseCase> m_case;
    bool m_started = false;
};

} // namespace demo_case_test
