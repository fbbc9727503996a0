// The game's application on the demo's data, headless: start-up and its failures, the frame step,
// the render retries, the full-screen rules, and one run from the splash screens through the
// first-profile dialog to the main menu and out through Exit, and the developer channel posted
// into the window's queue reaching a played case.
#include "App/GameShell.h"
#include "App/Main.h"
#include "App/PlayerProfile.h"
#include "App/ProfilesManager.h"
#include "App/SplashManager.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyMain.h"
#include "frontend_fixture.h"
#include "gfx/a_graphserver.h"
#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "kernel/a_cmdline.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_inputserver.h"
#include "platform/clock.h"
#include "platform/image_codec.h"
#include "platform/instance_lock.h"
#include "platform/window.h"
#include "support/fresh_process.h"
#include "support/scoped_env.h"
#include "vexo/gui/gui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using frontend_test::ProgramFolder;

constexpr int kMaxFrames = 10000;

// The application with the clock and the desktop a test decides.
class TestMain : public cMain {
public:
    float fixedStep = -1.f; // seconds each frame took; negative: the real clock
    std::optional<platform::DesktopRect> workArea; // none: the real desktop's
    int frameMoves = 0;

    int FrameMove() override
    {
        ++frameMoves;
        return cMain::FrameMove();
    }

protected:
    float TakeFrameTime() override { return fixedStep >= 0.f ? fixedStep : cMain::TakeFrameTime(); }
    platform::DesktopRect GetWorkArea() const override
    {
        return workArea ? *workArea : cMain::GetWorkArea();
    }
};

// One run of the program over a program folder of its own, with private per-user folders. The
// program folder's file server is made after the application, so that every path resolves
// through it, as the program's own does from the executable's folder.
class ProgramRun {
public:
    explicit ProgramRun(bool realRenderer = false)
        : m_dataEnv("XDG_DATA_HOME", m_dir.path() + "data")
        , m_runtimeEnv("XDG_RUNTIME_DIR", m_dir.path() + "run")
    {
        fs::create_directories(m_dir.path() + "run");
        app = std::make_unique<TestMain>();
        if (!realRenderer)
            app->SetRendererFactory([](platform::Window&, int w, int h) {
                return platform::Renderer::createNull(w, h);
            });
    }

    ~ProgramRun()
    {
        if (!m_shutDown)
            app->Shutdown();
        m_files.reset();
        app.reset();
        CurrentProfile = PlayerProfile();
        ApplicationName.clear();
    }

    // The folder's file server, made on first use.
    void UseFolder()
    {
        if (!m_files)
            m_files = std::make_unique<aFileServer>(folder.path());
    }
    int Init(const std::string& commandLine = "")
    {
        UseFolder();
        const int result = app->Init("QELM3", commandLine, "Velmora");
        if (aInputServer* input = app->GetInputServer())
            input->SetDevices(std::make_unique<vexo_test::LiveDevices>(input_));
        return result;
    }
    // What the entry does: Init, the loop, Shutdown.
    int RunGameOnce()
    {
        UseFolder();
        m_shutDown = true;
        return RunGame(*app, "QELM3", "", "Velmora");
    }
    void Shutdown()
    {
        m_shutDown = true;
        app->Shutdown();
    }

    // One frame as the main loop runs it: input, the step, the drawing; FrameMove's answer.
    int Frame()
    {
        app->GetInputServer()->Update();
        const int result = app->FrameMove();
        if (result == 0)
            app->Render();
        return result;
    }
    int State() const { return app->GetShell() ? app->GetShell()->GetState() : -1; }
    bool RunUntil(int state)
    {
        for (int i = 0; i < kMaxFrames; ++i) {
            if (State() == state)
                return true;
            Frame();
        }
        return State() == state;
    }

    void Press(uint8_t key)
    {
        input_.keys = { key };
        Frame();
        input_.keys.clear();
        Frame();
    }
    // Clicks the middle of the widget; answers FrameMove's answer in the frame the button is let
    // go.
    int Click(GUI::Widget* widget)
    {
        const aRect r = widget->GetAbsoluteRect();
        input_.x = r.x + r.width / 2;
        input_.y = r.y + r.height / 2;
        Frame();
        input_.buttons = 1;
        Frame();
        input_.buttons = 0;
        return Frame();
    }

    std::string UserFolder() const { return m_dir.path() + "data/Velmora/QELM3/"; }
    std::string Log() const { return vexo_test::readFile(UserFolder() + "vexo.log"); }
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(Log());
        std::string line;
        while (std::getline(in, line)) {
            const size_t tab = line.find('\t');
            lines.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
        }
        return lines;
    }
    size_t LogCount(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : LogLines())
            n += line.find(text) != std::string::npos;
        return n;
    }
    std::string DataFolder() const { return m_dir.path() + "data/"; }
    std::string RuntimeFolder() const { return m_dir.path() + "run/"; }

private:
    vexo_test::TempDir m_dir;
    vexo_test::ScopedEnv m_dataEnv;
    vexo_test::ScopedEnv m_runtimeEnv;

public:
    ProgramFolder folder;
    std::unique_ptr<TestMain> app;
    vexo_test::InputState input_;

private:
    std::unique_ptr<aFileServer> m_files;
    bool m_shutDown = false;
};

TEST(Application, LongFrameStepsTheGameByFourHundredths)
{
    ProgramRun run;
    ASSERT_EQ(run.Init(), 0);
    ASSERT_EQ(run.State(), CGameShell::kSplash);
    const SplashManager* splash = run.app->GetShell()->GetSplash();
    ASSERT_NE(splash, nullptr);
    ASSERT_FALSE(splash->GetItems().empty());
    const float fadeIn = splash->GetItems().front().fadeInTime;
    ASSERT_GT(fadeIn, 0.04f);

    run.app->FrameMove(); // the clock starts afresh
    const float before = splash->GetAlpha();
    platform::clock::sleepMs(500);
    EXPECT_EQ(run.app->FrameMove(), 0);
    EXPECT_FLOAT_EQ(run.app->GetFrameStep(), cMain::kMaxFrameStep);
    // The splash faded in by what the game saw of the frame, not by the half second it took.
    EXPECT_NEAR(splash->GetAlpha() - before, cMain::kMaxFrameStep / fadeIn, 1e-4f);
}

TEST(Application, RenderGivesUpAfterTenFailedSceneStarts)
{
    ProgramRun run;
    ASSERT_EQ(run.Init(), 0);
    aGraphServer* graph = run.app->GetGraphServer();
    // A scene left open makes every start fail, as a lost device would.
    ASSERT_TRUE(graph->beginScene());
    const std::string failure = "aGraphServer::beginScene() - previous scene not finished";
    EXPECT_EQ(run.app->Render(), 1);
    EXPECT_EQ(run.LogCount(failure), 10u);
    // The loop goes on: the next frame draws once the device is back.
    graph->endScene();
    EXPECT_EQ(run.Frame(), 0);
    EXPECT_EQ(run.app->Render(), 0);
    EXPECT_EQ(run.LogCount(failure), 10u);
}

TEST(Application, SecondCopyLeavesTheProfilesFileAlone)
{
    ProgramRun run;
    // The first copy holds the lock and has written its profiles.
    platform::InstanceLock first;
    ASSERT_EQ(first.acquire("QELM3", run.UserFolder()), platform::InstanceLock::Result::Acquired);
    const std::string profiles = run.UserFolder() + "QELM3_profiles.dat";
    const std::string content = "the first copy's profiles";
    fs::create_directories(run.UserFolder());
    std::ofstream(profiles, std::ios::binary) << content;

    EXPECT_EQ(run.RunGameOnce(), 1);
    EXPECT_EQ(vexo_test::readFile(profiles), content);
    // Nor is an empty list written anywhere else.
    for (const auto& entry : fs::recursive_directory_iterator(run.DataFolder())) {
        if (entry.path().filename().string().find("profiles") != std::string::npos) {
            EXPECT_EQ(entry.path().string(), profiles);
        }
    }
    EXPECT_FALSE(fs::exists("_profiles.dat"));
    EXPECT_FALSE(fs::exists(run.folder.path() + "_profiles.dat"));
}

// Texts that cannot be opened end the start before the loop; the log names the file and the
// system's reason, and blames the language only when it is missing.
struct UnopenableTexts {
    const char* what;
    const char* language;
    // Replaces the program's data folder; null keeps the demo's. A null text: the folder itself
    // is named.
    void (*damage)(const std::string& gameData);
    const char* text; // the path of the texts, in the program folder
    const char* reason;
};

void ExpectTheStartToEndNamingTheCause(const UnopenableTexts& c)
{
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.folder.SetGameIni("Language", c.language);
    const std::string gameData = run.folder.path() + "GameData";
    if (c.damage) {
        fs::remove(gameData);
        c.damage(gameData);
    }
    EXPECT_EQ(run.RunGameOnce(), 1);
    // So that the folder can be removed again; a loop or a file has nothing to give back.
    std::error_code ignored;
    fs::permissions(gameData, fs::perms::owner_all, ignored);
    EXPECT_EQ(run.app->frameMoves, 0);
    const std::vector<std::string> lines = run.LogLines();
    // Without a folder for the data, the folder is named.
    const std::string cause = c.text
        ? "Error: cannot open \"" + run.folder.path() + c.text + "\": " + c.reason
        : "Error: the game data folder \"" + gameData + "\" is not a folder";
    const auto found = std::find(lines.begin(), lines.end(), cause);
    ASSERT_NE(found, lines.end()) << cause;
    const std::string missing = "Error: language \"" + std::string(c.language) + "\" not found.";
    const bool languageMissing = c.reason && std::string(c.reason) == "No such file or directory";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), missing), languageMissing ? 1 : 0);
    if (languageMissing) {
        EXPECT_EQ(found[-1], missing);
    }
    // No display to show the box on: its text is logged right after.
    ASSERT_NE(found + 1, lines.end());
    EXPECT_EQ(found[1], "Error! Could not load required media.");
}

TEST(Application, UnopenableTextsEndTheLoopAtOnceWithExitOneNamingTheCause)
{
    const UnopenableTexts cases[] = {
        { "a missing language", "Klingon", nullptr, "GameData/Language/Klingon/Text/Main.txt",
            "No such file or directory" },
        { "game data that is a file", "English",
            [](const std::string& gameData) { std::ofstream(gameData) << "x"; }, nullptr,
            nullptr },
        { "game data that is a loop", "English",
            [](const std::string& gameData) { fs::create_symlink("GameData", gameData); },
            "GameData/Language/English/Text/Main.txt", "Too many levels of symbolic links" },
    };
    for (const UnopenableTexts& c : cases)
        ExpectTheStartToEndNamingTheCause(c);
}

TEST(Application, GameDataNobodyMayReadEndsTheLoopAtOnceWithExitOneNamingTheFile)
{
    // The superuser reads any file: in a process of its own it gives up that power first.
    if (vexo_test::RunInAFreshProcess())
        return;
    ASSERT_TRUE(vexo_test::ObeyFilePermissions()) << "the test cannot give up reading every file";
    ExpectTheStartToEndNamingTheCause({ "game data nobody may read", "English",
        [](const std::string& gameData) {
            fs::create_directories(gameData + "/Language/English/Text");
            std::ofstream(gameData + "/Language/English/Text/Main.txt") << "k = \"v\"\n";
            fs::permissions(gameData, fs::perms::none);
        },
        "GameData/Language/English/Text/Main.txt", "Permission denied" });
}

TEST(Application, GraphicsDeviceFailureExitsOne)
{
    ProgramRun run;
    run.app->SetRendererFactory(
        [](platform::Window&, int, int) { return std::unique_ptr<platform::Renderer>(); });
    EXPECT_EQ(run.RunGameOnce(), 1);
    EXPECT_EQ(run.app->frameMoves, 0);
    EXPECT_EQ(run.LogCount("Error! Could not initialize Direct3D."), 1u);
}

TEST(Application, CommandLineComesFromTheApplication)
{
    ProgramRun run;
    ASSERT_EQ(run.Init("-window \"two words\""), 0);
    const aCmdLine* cmd = run.app->GetCommandLine();
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->GetCount(), 3);
    EXPECT_EQ(cmd->GetToken(1), "-window");
    EXPECT_EQ(cmd->GetToken(2), "two words");
}

TEST(Application, FullScreenRulesMeasureTheDesktopsUsableArea)
{
    struct Case {
        const char* name;
        int width; // 0: the desktop is unknown
        int height;
        bool startsFullScreen; // for a profile that asks for a window
        bool mayLeaveFullScreen;
    };
    const Case cases[] = {
        { "larger both ways", 1280, 1000, false, true },
        { "exactly the screen size: starts full screen, yet may switch to a window", 1024, 768,
            true, true },
        { "wide enough but too low", 1920, 740, true, false },
        { "smaller both ways", 800, 600, true, false },
        { "unknown desktop: the player's choice stands", 0, 0, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run;
        run.app->workArea = platform::DesktopRect { 0, 0, c.width, c.height };
        // The player asked for a window.
        frontend_test::WriteProfilesFile(run.UserFolder() + "QELM3_profiles.dat", { "Ann" }, false);
        ASSERT_EQ(run.Init(), 0);
        aGraphServer* graph = run.app->GetGraphServer();
        EXPECT_EQ(CurrentProfile.m_fullScreen, c.startsFullScreen);
        EXPECT_EQ(graph->isFullscreen(), c.startsFullScreen);
        // A window may always go full screen.
        graph->setFullscreen(false);
        EXPECT_TRUE(run.app->AllowFullscreenToggle());
        graph->setFullscreen(true);
        EXPECT_EQ(run.app->AllowFullscreenToggle(), c.mayLeaveFullScreen);
        // A switch is kept in the profile.
        graph->setFullscreen(false);
        run.app->OnDisplayModeChanged();
        EXPECT_FALSE(CurrentProfile.m_fullScreen);
        graph->setFullscreen(true);
        run.app->OnDisplayModeChanged();
        EXPECT_TRUE(CurrentProfile.m_fullScreen);
    }
}

// The pixel of a picture file at (x, y), ARGB.
uint32_t PicturePixel(const std::string& path, uint32_t x, uint32_t y)
{
    const std::string bytes = vexo_test::readFile(path);
    const platform::image_codec::DecodeResult decoded
        = platform::image_codec::decode(bytes.data(), bytes.size());
    EXPECT_TRUE(decoded.ok) << path;
    if (!decoded.ok || x >= decoded.picture.width || y >= decoded.picture.height)
        return 0;
    uint32_t argb = 0;
    std::memcpy(&argb, decoded.picture.pixels.data() + y * decoded.picture.pitch() + x * 4, 4);
    return argb;
}

TEST(Application, RunsTheDemoToTheMainMenuThroughTheFirstProfileDialog)
{
    ProgramRun run(true);
    run.app->fixedStep = 0.04f; // every frame takes a 25th of a second of game time
    ASSERT_EQ(run.Init(), 0);
    EXPECT_EQ(run.State(), CGameShell::kSplash);

    // Splashes, loading, then the dialog that makes the first profile.
    ASSERT_TRUE(run.RunUntil(CGameShell::kProfiles));
    EXPECT_EQ(run.app->GetProfiles().GetDialogMode(), ProfilesManager::kFirstProfile);
    for (const char c : std::string("ann"))
        run.Press(frontend_test::KeyOf(c));
    run.Press(frontend_test::kKeyEnter);
    ASSERT_TRUE(run.RunUntil(CGameShell::kMainMenu));
    EXPECT_EQ(CurrentProfile.m_name, "ann");
    // The profiles file is written when the profile is made, not only at the end.
    EXPECT_TRUE(fs::exists(run.UserFolder() + "QELM3_profiles.dat"));

    GUI::Widget* root = GUI::Server::getSingleton()->GetRoot();
    GUI::Widget* menu = root->FindChild("MainMenu", true);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(menu->FindChild("UserName", true)->GetText(), L"ann");

    // The menu on screen: the background's corners and the Play button's, read back. The mouse
    // stays away from the buttons, which show their normal picture.
    run.input_.x = 2;
    run.input_.y = 2;
    run.Frame();
    aGraphServer* graph = run.app->GetGraphServer();
    ASSERT_TRUE(graph->beginScene());
    run.app->GetShell()->Render();
    const std::string menuImages = std::string(VEXO_DEMO_DIR) + "/GameData/Images/Menu/";
    const aRect play = menu->FindChild("Play", true)->GetAbsoluteRect();
    const struct {
        int x, y;
        std::string picture;
        uint32_t px, py;
    } samples[] = {
        { 4, 4, "background.png", 4, 4 },
        { 1019, 4, "background.png", 1019, 4 },
        { 4, 763, "background.png", 4, 763 },
        { 1019, 763, "background.png", 1019, 763 },
        { play.x + 3, play.y + 3, "button.png", 3, 3 },
        { play.x + play.width - 4, play.y + play.height - 4, "button.png", uint32_t(play.width - 4),
            uint32_t(play.height - 4) },
    };
    for (const auto& s : samples) {
        uint32_t shown = 0;
        ASSERT_TRUE(
            graph->getRenderer()->readPixels(platform::PixelRect { s.x, s.y, 1, 1 }, &shown));
        EXPECT_EQ(
            shown | 0xFF000000u, PicturePixel(menuImages + s.picture, s.px, s.py) | 0xFF000000u)
            << s.picture << " at " << s.x << ", " << s.y;
    }
    graph->endScene();

    // Exit ends the main loop.
    EXPECT_EQ(run.Click(menu->FindChild("Exit", true)), cMain::kAbort);
    EXPECT_EQ(run.State(), CGameShell::kQuit);
    run.Shutdown();
    EXPECT_EQ(run.LogCount("Created new profile \"ann\""), 1u);
    EXPECT_EQ(run.LogCount("vexo Engine stopped"), 1u);
    // Everything the front end reads is in the demo: no file, picture, sound, text, widget,
    // mouse cursor or manager is missing.
    for (const std::string& line : run.LogLines()) {
        for (const char* fault : { "Error", "error", "Cannot", "cannot", "not found", "Not found",
                 "ms_Singleton", "failed", "invalid" })
            EXPECT_EQ(line.find(fault), std::string::npos) << line;
    }
}

TEST(Application, TheDeveloperChannelReachesThePlayedCaseThroughTheMainLoop)
{
    ProgramRun run;
    run.folder.SetGameIni("EnableCheatKeys", "1");
    run.app->fixedStep = 0.04f;
    ASSERT_EQ(run.Init(), 0);
    ASSERT_TRUE(run.RunUntil(CGameShell::kProfiles));
    for (const char c : std::string("ann"))
        run.Press(frontend_test::KeyOf(c));
    run.Press(frontend_test::kKeyEnter);
    ASSERT_TRUE(run.RunUntil(CGameShell::kMainMenu));
    GUI::Widget* menu = GUI::Server::getSingleton()->GetRoot()->FindChild("MainMenu", true);
    ASSERT_NE(menu, nullptr);
    run.Click(menu->FindChild("Play", true));
    ASSERT_TRUE(run.RunUntil(CGameShell::kInGame));
    CInvestigation& investigation = run.app->GetShell()->GetPlayController().GetInvestigation();
    for (int i = 0; i < kMaxFrames && investigation.GetState() != CInvestigation::kPlayRoom; ++i)
        run.Frame();
    ASSERT_EQ(investigation.GetState(), CInvestigation::kPlayRoom);
    ASSERT_NE(investigation.GetCurrentRoom(), nullptr);
    EXPECT_EQ(investigation.GetCurrentRoom()->GetName(), "DemoStudy");

    // The room's name posted character by character, then the close: the loop hands each
    // message to the game before it ends.
    ASSERT_TRUE(platform::postUserMessage(1024, 0, 0));
    for (const char c : std::string("DemoPortrait"))
        ASSERT_TRUE(platform::postUserMessage(1024, 1, static_cast<uint8_t>(c)));
    ASSERT_TRUE(platform::postUserMessage(1024, 2, 0));
    ASSERT_TRUE(platform::test_hooks::pushQuit());
    EXPECT_EQ(run.app->Run(), 0);
    ASSERT_NE(investigation.GetCurrentRoom(), nullptr);
    EXPECT_EQ(investigation.GetCurrentRoom()->GetName(), "DemoPortrait");
    EXPECT_EQ(investigation.GetBackHistory(), std::vector<std::string> { "DemoStudy" });
}

} // namespace
