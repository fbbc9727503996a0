// The game shell over a program folder that is the demo's (see frontend_fixture.h), headless as
// the application runs it: the engine, settings, profiles and GUI started, frames of dt 0.04 read
// a keyboard and mouse the test sets, and clicks land in the middle of a widget of the loaded
// layout.
#pragma once

#include "App/GameIni.h"
#include "App/GameShell.h"
#include "App/Main.h"
#include "App/PlayerProfile.h"
#include "App/ProfilesManager.h"
#include "frontend_fixture.h"
#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "platform/shell.h"
#include "sound/a_musicmanager.h"
#include "vexo/gfx/frame_harness.h"
#include "vexo/gui/gui_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace frontend_test {

constexpr float kStep = 0.04f;
// More than any screen of the demo needs: 400 s of game time.
constexpr int kMaxFrames = 10000;

class ShellTest : public ::testing::Test {
protected:
    // The program runs over the given game's folder: the demo's story cases by default.
    explicit ShellTest(const std::string& game = VEXO_STORY_DEMO_DIR)
        : m_folder(game)
    {
    }

    void SetUp() override
    {
        m_savedCurrent = CurrentProfile;
        CurrentProfile = PlayerProfile();
        ApplicationName = "QELM3";
        m_frame = std::make_unique<vexo_test::FrameHarness>(m_realRenderer);
        m_frame->input->SetDevices(std::make_unique<vexo_test::LiveDevices>(m_input));
    }

    void TearDown() override
    {
        StopProgram();
        m_frame.reset();
        CurrentProfile = m_savedCurrent;
        ApplicationName.clear();
        platform::shell::setLauncher({});
    }

    // What Start made, in the reverse order; the frame harness and the folders stay.
    void StopProgram()
    {
        m_shell.reset();
        m_profiles.reset();
        m_gui.reset();
        m_resources.reset();
        m_settings.reset();
        m_files.reset();
    }

    // The engine over the program folder, the profiles read and the shell initialised, as the
    // application starts them; the settings are the folder's Game.ini after `adjust`.
    void Start(const std::function<void(CGameIni&)>& adjust = {})
    {
        m_files = std::make_unique<aFileServer>(m_folder.path());
        aApplication::Get()->RedirectFolders(*m_files);
        m_settings = std::make_unique<CGameIni>();
        m_settings->Load("home:Game.ini");
        if (adjust)
            adjust(*m_settings);
        cMain::SetGameAssigns(*m_files, m_settings->GetLanguage());
        m_profiles = std::make_unique<ProfilesManager>();
        m_profiles->Load();
        m_resources = std::make_unique<CResManager>();
        if (m_tick)
            m_resources->SetTickFunction(m_tick);
        m_resources->GetLocaleServer()->Load("language:Text/Main.txt", "");
        m_gui = std::make_unique<GUI::Server>(
            m_resources->GetImageManager(), m_resources->GetSoundManager());
        m_shell = std::make_unique<CGameShell>();
        m_shell->Init(m_profiles.get());
        m_states = { m_shell->GetState() };
    }

    // One frame as the application runs it: input, the shell's step, its drawing.
    int Frame()
    {
        m_frame->input->Update();
        const int state = m_shell->Update(kStep);
        if (m_frame->graph->beginScene()) {
            m_shell->Render();
            m_frame->graph->endScene();
        }
        if (state != m_states.back())
            m_states.push_back(state);
        AfterFrame();
        return state;
    }

    // What a fixture built on this one notes after each frame.
    virtual void AfterFrame() { }

    // Frames until the shell is in the state; false when it never gets there.
    bool RunUntil(int state)
    {
        for (int i = 0; i < kMaxFrames; ++i)
            if (Frame() == state)
                return true;
        return false;
    }

    // Frames until the shell settles in the menu or the profiles dialog.
    void RunToMenu()
    {
        for (int i = 0; i < kMaxFrames; ++i) {
            const int state = Frame();
            if (state == CGameShell::kMainMenu || state == CGameShell::kProfiles)
                return;
        }
        FAIL() << "the shell never reached the menu";
    }

    // A widget of the window found by name (the main menu's by default). A window is looked for
    // among the GUI root's children first: the more-games window and the menu's button share
    // their name.
    GUI::Widget* Widget(const std::string& name, const char* window = "MainMenu") const
    {
        GUI::Widget* parent = m_gui->GetRoot()->FindChild(window, false);
        if (!parent)
            parent = m_gui->GetRoot()->FindChild(window, true);
        GUI::Widget* widget = parent ? parent->FindChild(name, true) : nullptr;
        EXPECT_NE(widget, nullptr) << window << ": " << name;
        return widget;
    }

    // A left click in the middle of the widget: moved there, pressed, let go.
    void Click(const std::string& name, const char* window = "MainMenu")
    {
        GUI::Widget* widget = Widget(name, window);
        ASSERT_NE(widget, nullptr);
        const aRect r = widget->GetAbsoluteRect();
        ClickAt(r.x + r.width / 2, r.y + r.height / 2);
    }

    // A left click at a screen point: moved there, pressed, let go, one frame each.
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

    void Press(uint8_t key)
    {
        m_input.keys = { key };
        Frame();
        m_input.keys.clear();
        Frame();
    }

    // The music manager's current track, "" when none.
    std::string CurrentTrack() const
    {
        std::string group;
        return m_resources->GetMusicManager()->GetCurrentTrack(group);
    }

    ProgramFolder m_folder;
    bool m_realRenderer = false; // set before SetUp: OpenGL, so that pixels can be read back
    vexo_test::InputState m_input;
    std::unique_ptr<vexo_test::FrameHarness> m_frame;
    std::unique_ptr<aFileServer> m_files;
    std::unique_ptr<CGameIni> m_settings;
    std::unique_ptr<ProfilesManager> m_profiles;
    std::unique_ptr<CResManager> m_resources;
    CResManager::TickFunction m_tick = nullptr; // the program's clock; null: the system's
    std::unique_ptr<GUI::Server> m_gui;
    std::unique_ptr<CGameShell> m_shell;
    std::vector<int> m_states; // each state the shell was in after Init and after each frame
    PlayerProfile m_savedCurrent;
};

} // namespace frontend_test
