// The play controller as the game shell drives it, over the demo folder or a copy of it: the
// loading screen and save file of a test host, a stand-in options dialog, frames, clicks on
// widgets and the save file's "<SpyMain>" record.
#pragma once

#include "App/GameIni.h"
#include "App/GameShell.h"
#include "App/Main.h"
#include "Seekplay/Dialogs/DialogBase.h"
#include "Seekplay/Dialogs/DialogConfirmSaveExit.h"
#include "Seekplay/Dialogs/DialogInGameMenu.h"
#include "Seekplay/Dialogs/DialogSeekplayPanel.h"
#include "Seekplay/Dialogs/TipManager.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyMain.h"
#include "ShowcaseCase.h"
#include "game/Seekplay/item_point.h"
#include "gui/a_guiserver.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "platform/window.h"
#include "sound/a_soundmanager.h"
#include "support/entity_payload.h"
#include "support/test_support.h"
#include "util/a_random.h"
#include "vexo/gfx/frame_harness.h"
#include "vexo/gui/gui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace spymain_test {

constexpr float kDt = 0.04f;

// The loading screen and the profile's save file, as the shell hands them in: loading runs the
// resource manager's slices to their end.
class TestHost : public CSpyMain::Host {
public:
    void ShowLoading(int caseNumber) override { shownNumbers.push_back(caseNumber); }
    void BeginLoading() override
    {
        if (CResManager* resources = CResManager::getSingleton())
            resources->BeginLoading();
        ++loads;
    }
    int UpdateLoading(float) override
    {
        CResManager* resources = CResManager::getSingleton();
        if (resources && !resources->IsLoadingDone())
            resources->LoadStep();
        return resources && resources->IsLoadingDone() ? CSpyMain::kLoadingFinished : 3;
    }
    void RenderLoading() override { }
    void HideLoading() override { ++hides; }
    std::string GetSaveFileName() const override { return saveFile; }
    const float* GetMusicVolume() const override { return &volume; }
    void TellDamagedSave() override { ++damagedSaveNotices; }

    std::vector<int> shownNumbers;
    int loads = 0;
    int hides = 0;
    int damagedSaveNotices = 0;
    std::string saveFile;
    float volume = 0.5f;
};

// The shell's options dialog as the in-game menu sees it: shown, then closed with the code set.
class FakeOptions : public CDialogBase {
public:
    void Show() override
    {
        visible = true;
        code = 2;
        ++shows;
    }
    bool IsVisible() override { return visible; }
    void Hide() override
    {
        visible = false;
        code = 1;
    }
    int32_t GetState() override { return code; }

    bool visible = false;
    int32_t code = 1;
    int shows = 0;
};

class SpyMainTest : public ::testing::Test {
protected:
    // The game's folder the files are read from.
    virtual std::string Root() const { return VEXO_STORY_DEMO_DIR; }

    void SetUp() override
    {
        a_srand(1);
        // The story tips would open the personage help in the first play frame.
        CTipBalloons::SetShowTipsSetting(&m_tipsSetting);
        m_frame = std::make_unique<vexo_test::FrameHarness>(m_realRenderer);
        m_frame->input->SetDevices(std::make_unique<vexo_test::LiveDevices>(m_input));
        m_log = std::make_unique<vexo_test::LogCapture>();
        m_files = std::make_unique<aFileServer>(Root());
        m_gameIni = std::make_unique<CGameIni>();
        m_gameIni->Load("home:Game.ini");
        m_gameIni->m_disableSaves = false;
        cMain::SetGameAssigns(*m_files, m_gameIni->GetLanguage());
        m_resources = std::make_unique<CResManager>();
        m_resources->GetLocaleServer()->Load("language:Text/Main.txt", "");
        QueueShowcaseResources(*m_resources);
        m_resources->GetSoundManager()->AddListToTask("sounds:_sounds.list", "", "");
        LoadAll();
        m_host.saveFile = m_dir.file("ann.save");
    }
    void TearDown() override
    {
        m_spy.reset();
        m_gui.reset();
        m_resources.reset();
        m_gameIni.reset();
        m_files.reset();
        m_log.reset();
        m_frame.reset();
        CTipBalloons::SetShowTipsSetting(nullptr);
    }

    void LoadAll()
    {
        m_resources->BeginLoading();
        for (int step = 0; step < 2000 && !m_resources->IsLoadingDone(); ++step)
            m_resources->LoadStep();
        ASSERT_TRUE(m_resources->IsLoadingDone());
    }

    // Game.ini's switches as the shell hands them; again after a test changed them mid-game.
    void HandSettings() { m_spy->SetSettings(GameSettingsOf(*m_gameIni)); }

    // The shell's start: Game.ini's switches handed, the controller wired, its global data read,
    // the layouts loaded, its interface built and the global rooms reset. The flows each call
    // leaves are kept.
    void Boot(const char* layouts = "gui:index.agui")
    {
        m_spy = std::make_unique<CSpyMain>();
        m_flows.push_back(m_spy->GetFlowState());
        HandSettings();
        m_spy->OneTimeInit(&m_options, &m_host);
        m_flows.push_back(m_spy->GetFlowState());
        m_spy->LoadGlobalData();
        m_flows.push_back(m_spy->GetFlowState());
        LoadAll();
        m_gui = std::make_unique<GUI::Server>(
            m_resources->GetImageManager(), m_resources->GetSoundManager());
        m_gui->Load(layouts);
        m_gui->InitWidgets();
        m_spy->InitInterface();
        m_flows.push_back(m_spy->GetFlowState());
        m_spy->ResetGlobalRooms();
        m_flows.push_back(m_spy->GetFlowState());
    }

    int Frame()
    {
        m_frame->input->Update();
        const int flow = m_spy->Update(kDt);
        if (m_flows.empty() || m_flows.back() != flow)
            m_flows.push_back(flow);
        EXPECT_TRUE(m_frame->graph->beginScene());
        m_spy->Render();
        m_frame->graph->endScene();
        return flow;
    }
    // Frames until the flow leaves the given ones, at most maxFrames.
    int RunUntil(int flow, int maxFrames = 200)
    {
        for (int i = 0; i < maxFrames && m_spy->GetFlowState() != flow; ++i)
            Frame();
        return m_spy->GetFlowState();
    }
    // A click on a widget of the window, as the GUI's dispatch delivers it, then the frame.
    int Click(const std::string& window, const std::string& widget)
    {
        GUI::Widget* parent = m_gui->GetRoot()->FindChild(window, true);
        GUI::Widget* target = parent ? parent->FindChild(widget, true) : nullptr;
        EXPECT_NE(target, nullptr) << window << "/" << widget;
        if (target) {
            GUI::WidgetEventArgs args(target);
            target->LaunchEvent(GUI::Widget::EventClick, args);
        }
        return Frame();
    }

    // A left click where the player points: moved there, pressed, let go, one frame each.
    void ClickAt(int x, int y)
    {
        m_input.x = x;
        m_input.y = y;
        m_input.buttons = 0;
        Frame();
        m_input.buttons = 1;
        Frame();
        m_input.buttons = 0;
        Frame();
    }
    // The same on a scene item, at a point the item takes the mouse at.
    void ClickItem(CSpyItem* item)
    {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(item && vexo_test::PointOnItem(*item, x, y)) << (item ? item->GetName() : "");
        ClickAt(x, y);
    }

    // The "<SpyMain>" record of the save file, loaded into a fresh controller; false without one.
    bool SavedRecord(CSpyMain& into) const
    {
        SaveLoadSystem saves;
        if (!saves.Load(m_host.saveFile, CSpyMain::kSaveKind))
            return false;
        const bool found = saves.LoadEntity(into);
        saves.Finish();
        return found;
    }
    void WriteSave(const std::string& name, bool pending, int32_t index)
    {
        CSpyMain record;
        aByteWriter out;
        out.writeString(name);
        out.writeI32(0);
        out.writeI32(0);
        out.writeU8(pending ? 1 : 0);
        out.writeI32(index);
        const std::vector<uint8_t> file = vexo_test::OneRecordSave(
            "<SpyMain>", { out.data(), out.data() + out.size() }, CSpyMain::kSaveKind);
        m_dir.write("ann.save", std::string(file.begin(), file.end()));
    }

    vexo_test::TempDir m_dir;
    TestHost m_host;
    FakeOptions m_options;
    std::unique_ptr<vexo_test::FrameHarness> m_frame;
    vexo_test::InputState m_input;
    std::unique_ptr<vexo_test::LogCapture> m_log;
    std::unique_ptr<aFileServer> m_files;
    std::unique_ptr<CGameIni> m_gameIni;
    std::unique_ptr<CResManager> m_resources;
    std::unique_ptr<GUI::Server> m_gui;
    std::unique_ptr<CSpyMain> m_spy;
    std::vector<int> m_flows;
    bool m_tipsSetting = false;
    // Set before SetUp: frames are drawn by OpenGL, so that a test can read their pixels back.
    bool m_realRenderer = false;
};

} // namespace spymain_test
