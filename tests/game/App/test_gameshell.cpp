// The game shell on the demo's data, headless: the way from the splash screens through loading to
// the main menu, the profiles dialog or the game, as the settings and the profiles file decide;
// the credits; the more-games modes; quitting. The play controller is the stand-in this build
// has, whose flow state the tests set as a case would.
#include "App/UCServer.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using frontend_test::kMaxFrames;
using frontend_test::ShellTest;

// A load's clock whatever the machine: the first slice's first task takes the whole slice, the
// rest run on the system's clock. So a load is never over in its first slice.
uint32_t g_ticks = 0;
uint32_t FirstTaskFillsTheSlice()
{
    if (g_ticks < 2)
        return ++g_ticks * CResManager::kStepBudgetMs;
    return platform::clock::tickCountMs();
}

TEST_F(ShellTest, SettingsAndProfilesFileChooseTheWayToTheMenu)
{
    enum { Splash = 1, Show = 2, Load = 4, Loaded = 5, Menu = 7, Profiles = 8, Game = 13 };
    struct Case {
        const char* name;
        bool splash;
        bool fastStart;
        bool profileFile;
        std::vector<int> states;
    };
    // The loading screen is shown, the lists queued and the first slice loaded in one frame: the
    // frame that ends the splash screens, or the first.
    const Case cases[] = {
        { "splash, first run: the first profile is made", true, false, false,
            { Splash, Load, Loaded, Profiles, Menu } },
        { "no splash: loading starts on the first frame", false, false, false,
            { Show, Load, Loaded, Profiles, Menu } },
        { "fast start on a first run still makes the profile and stays in the menu", false, true,
            false, { Show, Load, Loaded, Profiles, Menu } },
        { "a profile: the menu", false, false, true, { Show, Load, Loaded, Menu } },
        { "a profile and fast start: straight into the game", true, true, true,
            { Splash, Load, Loaded, Game } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.profileFile)
            frontend_test::WriteProfilesFile({ "Ann" }, true);
        g_ticks = 0;
        m_tick = &FirstTaskFillsTheSlice;
        Start([&](CGameIni& ini) {
            ini.m_splashScrEnabled = c.splash;
            ini.m_fastStart = c.fastStart;
        });
        if (c.states.back() == Game)
            ASSERT_TRUE(RunUntil(CGameShell::kInGame));
        else
            RunToMenu();
        if (m_shell->GetState() == CGameShell::kProfiles) {
            EXPECT_EQ(m_profiles->GetDialogMode(), ProfilesManager::kFirstProfile);
            // Escape makes a profile of the default name and closes the dialog.
            Press(frontend_test::kKeyEscape);
            EXPECT_EQ(m_profiles->GetProfiles().size(), 1u);
        }
        // Once in the menu, the shell stays there.
        for (int i = 0; i < 5; ++i)
            Frame();
        EXPECT_EQ(m_states, c.states);
        if (c.states.back() == Game) {
            EXPECT_EQ(m_shell->GetState(), CGameShell::kInGame);
        } else {
            EXPECT_EQ(m_shell->GetState(), CGameShell::kMainMenu);
            EXPECT_EQ(CurrentTrack(), CGameShell::kMenuTrack);
        }
        // A new frame brings new, empty per-user folders.
        TearDown();
        SetUp();
    }
}

TEST_F(ShellTest, FirstFrameShowsTheLoadingScreenOverTheFirstSlice)
{
    g_ticks = 0;
    m_tick = &FirstTaskFillsTheSlice;
    Start([](CGameIni& ini) { ini.m_splashScrEnabled = false; });
    ASSERT_EQ(m_shell->GetState(), CGameShell::kShowLoading);

    EXPECT_EQ(Frame(), CGameShell::kLoading);
    CResLoader& loader = m_shell->GetLoader();
    EXPECT_EQ(loader.GetState(), CResLoader::kLoading);
    ASSERT_NE(loader.GetWindow(), nullptr);
    EXPECT_TRUE(loader.GetWindow()->IsVisible(false));
    const float first = m_resources->GetProgress();
    EXPECT_GT(first, 0.f);
    EXPECT_LT(first, 1.f);
    // The bar moves on with the next slices.
    Frame();
    EXPECT_GT(m_resources->GetProgress(), first);
    RunToMenu();
}

TEST_F(ShellTest, MenuButtonsLeadToTheirScreensAndBack)
{
    frontend_test::WriteProfilesFile({ "Ann", "Bob" }, true);
    Start([](CGameIni& ini) { ini.m_splashScrEnabled = false; });
    RunToMenu();
    ASSERT_EQ(m_shell->GetState(), CGameShell::kMainMenu);

    Click("Options");
    EXPECT_EQ(m_shell->GetState(), CGameShell::kOptions);
    Frame(); // the dialog shows in the options state's first frame
    EXPECT_TRUE(m_shell->GetMenus().GetOptions().IsVisible());
    Click("btn_cancel", "OptionsMenu");
    EXPECT_EQ(m_shell->GetState(), CGameShell::kMainMenu);
    EXPECT_FALSE(m_shell->GetMenus().GetOptions().IsVisible());

    Click("ChangeProfile");
    EXPECT_EQ(m_shell->GetState(), CGameShell::kProfiles);
    EXPECT_EQ(m_profiles->GetDialogMode(), ProfilesManager::kList);
    Click("close", "FadeProfileList");
    Frame();
    EXPECT_EQ(m_shell->GetState(), CGameShell::kMainMenu);

    // Play goes into the demo case, which loads behind the loading screen.
    Click("Play");
    EXPECT_EQ(m_shell->GetState(), CGameShell::kInGame);
    EXPECT_FALSE(m_shell->GetMenus().GetMainMenu().IsVisible());
    Frame();
    EXPECT_EQ(m_shell->GetState(), CGameShell::kInGame);
    EXPECT_NE(m_shell->GetPlayController().GetFlowState(), CSpyMain::kFlowBackToMenu);

    // A last case that ends rolls the credits, with their own music.
    ASSERT_EQ(m_shell->GetState(), CGameShell::kInGame);
    m_shell->GetPlayController().SetFlowState(CSpyMain::kFlowGameOver);
    Frame();
    EXPECT_EQ(m_shell->GetState(), CGameShell::kCredits);
    EXPECT_EQ(CurrentTrack(), CGameShell::kCreditsTrack);
}

TEST_F(ShellTest, CreditsEndByAClickOrByThemselves)
{
    for (const bool byClick : { true, false }) {
        SCOPED_TRACE(byClick ? "a click" : "the credits' own end");
        frontend_test::WriteProfilesFile({ "Ann" }, true);
        Start([](CGameIni& ini) { ini.m_splashScrEnabled = false; });
        RunToMenu();
        Click("Credits");
        ASSERT_EQ(m_shell->GetState(), CGameShell::kCredits);
        EXPECT_EQ(CurrentTrack(), CGameShell::kCreditsTrack);
        // The menu's background stays behind the credits; its buttons go.
        EXPECT_TRUE(m_shell->GetMenus().GetMainMenu().IsVisible());
        EXPECT_FALSE(Widget("Play")->IsVisible());
        EXPECT_FALSE(Widget("Exit")->IsVisible());

        int frames = 0;
        if (byClick) {
            // Held, it changes nothing; let go, the credits end at once.
            m_input.buttons = 1;
            EXPECT_EQ(Frame(), CGameShell::kCredits);
            m_input.buttons = 0;
            EXPECT_EQ(Frame(), CGameShell::kMainMenu);
        } else {
            while (Frame() == CGameShell::kCredits && frames < kMaxFrames)
                ++frames;
            // The demo's credits run for more than a few seconds.
            EXPECT_GT(frames, 50);
        }
        EXPECT_EQ(m_shell->GetState(), CGameShell::kMainMenu);
        EXPECT_EQ(CurrentTrack(), CGameShell::kMenuTrack);
        EXPECT_TRUE(Widget("Play")->IsVisible());
        EXPECT_TRUE(Widget("Exit")->IsVisible());
        TearDown();
        SetUp();
    }
}

TEST_F(ShellTest, MoreGamesFollowTheInstallationsMode)
{
    struct Case {
        const char* name;
        const char* file; // MoreGames.ini; null: none
        bool buttonShown;
        int stateAfterClick;
        std::vector<std::string> opened; // after two clicks on the menu's button
        const char* logged;
    };
    const Case cases[] = {
        { "no file: no button", nullptr, false, CGameShell::kMainMenu, {}, nullptr },
        { "fast: every click opens the page",
            "[SETUP]\nstate=FAST\nurl1=https://example.com/more\n", true, CGameShell::kMainMenu,
            { "https://example.com/more", "https://example.com/more" }, nullptr },
        { "fast without the address", "[SETUP]\nstate=FAST\n", true, CGameShell::kMainMenu, {},
            "MoreGames.ini: not found key 'url1' for state 'FAST'!" },
        { "fast with an address that is no web page: nothing starts",
            "[SETUP]\nstate=FAST\nurl1=file:///etc/passwd\n", true, CGameShell::kMainMenu, {},
            "'file:///etc/passwd' is not an http or https address, not opened" },
        { "normal: the dialog", "[SETUP]\nstate=NORMAL\nurl1=https://example.com/1\n", true,
            CGameShell::kMoreGames, {}, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> opened;
        platform::shell::setLauncher([&](const std::vector<std::string>& argv, std::string&) {
            opened.push_back(argv.back());
            return true;
        });
        m_folder.SetMoreGames(c.file);
        frontend_test::WriteProfilesFile({ "Ann" }, true);
        Start([](CGameIni& ini) { ini.m_splashScrEnabled = false; });
        RunToMenu();
        GUI::Widget* button
            = m_shell->GetMenus().GetMainMenu().IsMoreGamesHidden() ? nullptr : Widget("MoreGames");
        EXPECT_EQ(button && button->IsVisible(), c.buttonShown);
        if (c.buttonShown) {
            Click("MoreGames");
            EXPECT_EQ(m_shell->GetState(), c.stateAfterClick);
            if (c.stateAfterClick == CGameShell::kMainMenu)
                Click("MoreGames");
        }
        EXPECT_EQ(opened, c.opened);
        if (c.logged) {
            EXPECT_NE(vexo_test::readFile(m_frame->userFolder() + "vexo.log").find(c.logged),
                std::string::npos);
        }
        if (c.stateAfterClick == CGameShell::kMoreGames) {
            Click("download1", "MoreGames");
            EXPECT_EQ(opened, std::vector<std::string> { "https://example.com/1" });
            EXPECT_EQ(m_shell->GetState(), CGameShell::kMoreGames);
            Click("back", "MoreGames");
            EXPECT_EQ(m_shell->GetState(), CGameShell::kMainMenu);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(ShellTest, ExitQuits)
{
    frontend_test::WriteProfilesFile({ "Ann" }, true);
    Start([](CGameIni& ini) { ini.m_splashScrEnabled = false; });
    RunToMenu();
    Click("Exit");
    EXPECT_EQ(m_shell->GetState(), CGameShell::kQuit);
    // Nothing moves the shell from there.
    EXPECT_EQ(Frame(), CGameShell::kQuit);
}

} // namespace
