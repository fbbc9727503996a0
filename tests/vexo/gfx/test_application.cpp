#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame_harness.h"
#include "platform/clock.h"
#include "platform/crash.h"
#include "platform/input.h"
#include "platform/window.h"

using vexo_test::FrameHarness;
using Frame = vexo_test::ScriptedDevices::Frame;

namespace {

constexpr uint8_t kAlt = platform::input::KeyLeftAlt;
constexpr uint8_t kRightAlt = platform::input::KeyRightAlt;
constexpr uint8_t kReturn = platform::input::KeyReturn;
constexpr uint8_t kPrint = platform::input::KeyPrintScreen;

// The log's messages without their time stamps.
std::vector<std::string> logMessages(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(vexo_test::readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        lines.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
    }
    return lines;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

} // namespace

TEST(ApplicationFrame, KeptResultDecidesRenderAndClose)
{
    struct Case {
        const char* name;
        bool paused;
        std::vector<int> frameMoves;
        std::vector<int> renders;
        int expectFrameMoves;
        int expectRenders;
    };
    const Case cases[] = {
        // Paused: FrameMove never runs; the kept 0 lets Render run until it closes the window.
        {"paused renders", true, {}, {0, 0, -1}, 0, 3},
        // A positive FrameMove skips Render; the negative one closes before rendering.
        {"positive skips render", false, {1, 1, -1}, {}, 3, 0},
        {"negative render closes", false, {0, 0}, {0, -5}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameHarness h;
        ASSERT_EQ(h.initResult, 0);
        h.script({}, 50);
        h.app.frameMoveResults = c.frameMoves;
        h.app.renderResults = c.renders;
        h.app.SetPaused(c.paused);
        EXPECT_EQ(h.app.Run(), 0);
        EXPECT_EQ(h.app.frameMoves, c.expectFrameMoves);
        EXPECT_EQ(h.app.renders, c.expectRenders);
        EXPECT_FALSE(h.app.IsRunning());
    }
}

TEST(ApplicationFrame, PausedFrameKeepsLastResult)
{
    // The first FrameMove answers 1 and pauses: later frames keep the 1, so nothing renders
    // until the script closes the window after five frames.
    FrameHarness h;
    h.script({}, 5);
    h.app.frameMoveResults = {1};
    h.app.pauseInFrameMove = true;
    EXPECT_EQ(h.app.Run(), 0);
    EXPECT_EQ(h.app.frameMoves, 1);
    EXPECT_EQ(h.app.renders, 0);
}

TEST(ApplicationFrame, AltEnterTogglesOncePerPress)
{
    FrameHarness h;
    h.script({
                 {{kAlt}},               // Alt held from an earlier frame
                 {{kAlt, kReturn}},      // Return pressed: toggle
                 {{kAlt, kReturn}},      // Return held: nothing
                 {{kAlt, kReturn}},
                 {{kAlt}},               // Return let go
                 {{kRightAlt, kReturn}}, // pressed again with the other Alt: toggle
                 {{kReturn}},            // Return alone: nothing
             },
        8);
    ASSERT_FALSE(h.graph->isFullscreen());
    EXPECT_EQ(h.app.Run(), 0);
    EXPECT_EQ(h.app.displayModeChanges, 2);
    EXPECT_FALSE(h.graph->isFullscreen());
    // The two switching frames call no FrameMove.
    EXPECT_EQ(h.app.frameMoves, 8 - 2);
}

namespace {

// Presses ('+') and releases ('-') of keys, as the desktop queues them between two frames.
using KeyBatch = std::vector<std::pair<char, uint8_t>>;

bool pushBatch(const platform::Window& window, const KeyBatch& batch)
{
    for (const auto& [how, key] : batch)
        if (!platform::test_hooks::pushKey(window, key, how == '+'))
            return false;
    return true;
}

// The platform's keyboard and mouse, as the program reads them. Each frame's read queues the
// next batch, which the loop's pump takes before the next frame; the window is closed after the
// given number of frames.
class PlatformDevicesWithBatches final : public aInputServer::Devices {
public:
    PlatformDevicesWithBatches(const platform::Window& window, std::vector<KeyBatch> batches,
        int frames)
        : m_window(window), m_batches(std::move(batches)), m_frames(frames)
    {
    }
    bool readKeyboard(platform::input::KeyBytes& keys) override
    {
        platform::input::readKeyboard(keys);
        return true;
    }
    bool readMouse(platform::input::MouseState& mouse) override
    {
        mouse = platform::input::readMouse();
        if (++m_read >= m_frames) {
            aApplication::Get()->PostClose();
        } else if (static_cast<size_t>(m_read) < m_batches.size()) {
            EXPECT_TRUE(pushBatch(m_window, m_batches[static_cast<size_t>(m_read)]));
        }
        return true;
    }

private:
    const platform::Window& m_window;
    std::vector<KeyBatch> m_batches;
    int m_frames;
    int m_read = 0;
};

} // namespace

TEST(ApplicationFrame, QuickAltEnterFromThePumpTogglesOncePerPress)
{
    // The batches before the first frames, all taken by the loop's pump however quick.
    const struct {
        const char* name;
        std::vector<KeyBatch> batches;
        int toggles;
    } cases[] = {
        {"Alt+Enter", {{{'+', kAlt}, {'+', kReturn}, {'-', kReturn}, {'-', kAlt}}}, 1},
        {"let go in the other order",
            {{{'+', kRightAlt}, {'+', kReturn}, {'-', kRightAlt}, {'-', kReturn}}}, 1},
        {"twice",
            {{{'+', kAlt}, {'+', kReturn}, {'-', kReturn}, {'-', kAlt}, {'+', kAlt},
                {'+', kReturn}, {'-', kReturn}, {'-', kAlt}}},
            2},
        // Alt came a frame before the rest: still down when Return reads pressed.
        {"Alt a frame earlier", {{{'+', kAlt}}, {{'+', kReturn}, {'-', kReturn}, {'-', kAlt}}}, 1},
        {"Alt let go before Enter", {{{'+', kAlt}, {'-', kAlt}, {'+', kReturn}, {'-', kReturn}}}, 0},
        {"Enter alone", {{{'+', kReturn}, {'-', kReturn}}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameHarness h;
        platform::input::clearPending();
        const platform::Window& window = *h.graph->getWindow();
        h.input->SetDevices(std::make_unique<PlatformDevicesWithBatches>(window, c.batches, 6));
        ASSERT_TRUE(pushBatch(window, c.batches.front()));
        EXPECT_EQ(h.app.Run(), 0);
        EXPECT_EQ(h.app.displayModeChanges, c.toggles);
        EXPECT_EQ(h.graph->isFullscreen(), c.toggles % 2 == 1);
    }
}

TEST(ApplicationFrame, AltEnterIgnoredWhenToggleNotAllowed)
{
    FrameHarness h;
    h.app.allowToggle = false;
    h.script({{{kAlt}}, {{kAlt, kReturn}}}, 3);
    EXPECT_EQ(h.app.Run(), 0);
    EXPECT_EQ(h.app.displayModeChanges, 0);
    EXPECT_EQ(h.app.frameMoves, 3);
}

TEST(ApplicationFrame, FrameSleepCapsAtRefreshRate)
{
    struct Case {
        float elapsed;
        int rate;
        uint32_t ms;
    };
    const Case cases[] = {
        {0.f, 0, 10},       // unknown rate: 100 Hz
        {0.f, 1001, 10},    // implausible rate: 100 Hz
        {0.f, 1000, 1},
        {0.f, 60, 16},
        {0.0025f, 100, 7},  // 7.5 ms, truncated
        {0.010f, 100, 0},   // already long enough
        {0.5f, 60, 0},
        {0.f, -3, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aApplication::FrameSleepMs(c.elapsed, c.rate), c.ms)
            << "elapsed " << c.elapsed << " rate " << c.rate;
}

TEST(ApplicationFrame, WindowCloseEndsLoopWithZero)
{
    FrameHarness h;
    h.script({});
    ASSERT_TRUE(platform::test_hooks::pushWindowEvent(
        *h.graph->getWindow(), platform::WindowMessage::Close));
    EXPECT_EQ(h.app.Run(), 0);
}

TEST(ApplicationFrame, ALostDisplayEndsTheLoopWithOneAndSaysWhy)
{
    FrameHarness h;
    h.script({{}, {}, {}});
    platform::test_hooks::loseDisplay(true);
    const int result = h.app.Run();
    platform::test_hooks::loseDisplay(false);
    EXPECT_EQ(result, 1);
    // Nothing more is drawn for a screen that is gone.
    EXPECT_EQ(h.app.frameMoves, 0);
    EXPECT_TRUE(hasLine(logMessages(h.userFolder() + "vexo.log"),
        "aApplication: the connection to the display was lost, the program ends"));
}

TEST(ApplicationFrame, ActivationPausesAndResumes)
{
    FrameHarness h;
    platform::WindowEvent e;
    e.message = platform::WindowMessage::Deactivate;
    h.app.WindowProc(e);
    EXPECT_FALSE(h.app.IsActive());
    EXPECT_TRUE(h.app.IsPaused());
    h.app.WindowProc(e); // the same state again changes nothing
    EXPECT_EQ(h.app.deactivations, 1);
    // Losing the foreground draws the picture once more.
    EXPECT_EQ(h.app.renders, 1);

    e.message = platform::WindowMessage::Activate;
    h.app.WindowProc(e);
    EXPECT_TRUE(h.app.IsActive());
    EXPECT_FALSE(h.app.IsPaused());
    EXPECT_EQ(h.app.activations, 1);
}

TEST(ApplicationFrame, MaximiseSwitchesWindowToFullScreen)
{
    FrameHarness h;
    ASSERT_FALSE(h.graph->isFullscreen());
    platform::WindowEvent e;
    e.message = platform::WindowMessage::Maximize;
    h.app.WindowProc(e);
    EXPECT_TRUE(h.graph->isFullscreen());
    EXPECT_EQ(h.app.displayModeChanges, 1);
    // Already full screen: only brought to the front.
    h.app.WindowProc(e);
    EXPECT_EQ(h.app.displayModeChanges, 1);
}

TEST(ApplicationFrame, PrintScreenSavesOneScreenshotPerPress)
{
    FrameHarness h(true);
    h.script({{}, {{kPrint}}, {{kPrint}}, {{kPrint}}, {}}, 5);
    EXPECT_EQ(h.app.Run(), 0);
    const std::string folder = h.userFolder() + "ScreenShots/";
    EXPECT_TRUE(std::filesystem::exists(folder + "ScreenShot000.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder + "ScreenShot001.bmp"));
}

TEST(ApplicationStart, LogHasStartLinesAndStopLine)
{
    FrameHarness h;
    ASSERT_EQ(h.initResult, 0);
    const std::string logPath = h.userFolder() + "vexo.log";
    ASSERT_TRUE(std::filesystem::exists(logPath));
    // The per-user folders are made at start.
    EXPECT_TRUE(std::filesystem::is_directory(h.userFolder()));
    EXPECT_EQ(h.app.GetUserDataFolder(), "userappdata:Velmora/FrameTest/");
    EXPECT_EQ(h.app.GetScreenshotsFolder(), "userappdata:Velmora/FrameTest/ScreenShots/");
    EXPECT_EQ(h.app.GetSaveGameFolder(), "userprof:Saved Games/Velmora/FrameTest/");
    // The all-users data lies inside the game's own folder and is made only when written to:
    // a start leaves nothing elsewhere in the data home.
    EXPECT_EQ(h.app.GetAllUsersDataFolder(), "allappdata:Velmora/FrameTest/");
    const std::string common = h.userFolder() + "Common AppData/";
    EXPECT_EQ(h.app.GetFileServer().manglePath(h.app.GetAllUsersDataFolder() + "a.ini"),
        common + "a.ini");
    EXPECT_EQ(h.app.GetFileServer().manglePath("allappdata:Other/b.ini"), common + "Other/b.ini");
    EXPECT_FALSE(std::filesystem::exists(common));
    const std::string dataHome = std::filesystem::path(h.userFolder()).parent_path().parent_path().parent_path().string();
    for (const auto& entry : std::filesystem::directory_iterator(dataHome))
        EXPECT_EQ(entry.path().filename(), "Velmora") << entry.path();
    h.shutdown();

    EXPECT_EQ(vexo_test::readFile(logPath).rfind("\n\n\n\n\n", 0), 0u)
        << "runs are set apart by five blank lines";
    const std::vector<std::string> lines = logMessages(logPath);
    const std::string dashes(65, '-');
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[5], "vexo Engine v1.7 started");
    EXPECT_EQ(lines[6], dashes);
    EXPECT_EQ(lines[7], "Application: FrameTest");
    EXPECT_EQ(lines[8].rfind("Launched on: ", 0), 0u);
    EXPECT_EQ(lines[8].size(), std::string("Launched on: dd.mm.yyyy, hh:mm:ss").size());
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[10], "----------------- System configuration --------------------------");
    // A drive line is there even where no mount can be seen (a chroot): the drive holding the
    // program is then asked of the program's folder.
    for (const char* item : {"    Operating System: ", "       Computer Name: ",
             "           User Name: ", "         Memory Load: ", "Free Physical Memory: ",
             " Free Virtual Memory: ", "       Pagefile Used: ", "    Application Path: ",
             "             Drive /"})
        EXPECT_TRUE(hasLine(lines, item)) << item;
    // The end of the run, after Shutdown.
    EXPECT_EQ(lines[lines.size() - 3], dashes);
    EXPECT_EQ(lines[lines.size() - 2], "vexo Engine stopped");
    EXPECT_EQ(lines.back(), "");
}

TEST(ApplicationStart, SecondInstanceInitAnswersOne)
{
    FrameHarness h;
    ASSERT_EQ(h.initResult, 0);
    {
        vexo_test::ScriptedApplication second;
        EXPECT_EQ(second.Init(FrameHarness::kName, "", FrameHarness::kCompany), 1);
        // No graphics server was made for it: the loop refuses to run.
        EXPECT_EQ(second.Run(), 1);
        EXPECT_TRUE(vexo_test::readFile(h.userFolder() + "vexo.log")
                        .find("aApplication: Error, aGraphServer object not created!")
            != std::string::npos);
    }
}

TEST(ApplicationErrors, ResultCodesPickTheirTexts)
{
    const std::string d3d = "Could not initialize Direct3D.\nTo solve this problem you may want to "
                            "check that the\nlatest version of DirectX and latest version of "
                            "drivers\nfor your video card are correctly installed.";
    const struct {
        uint32_t code;
        std::string text;
    } cases[] = {
        {0x80070002, "Could not load required media."},
        {0x8A76000B, "Could not load required media."},
        {0x88760827, "A serious problem occurred with the display driver.\nPlease install latest drivers."},
        {0x8A760001, d3d},
        {0x8A760003, d3d},
        {0x8A760002, "Game error. Please reinstall."},
        {0x12345678, "Unknown error. Please reinstall or contact user support."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(aApplication::ErrorText(c.code), c.text) << std::hex << c.code;
}

TEST(ApplicationErrors, LoaderThreadFailureReportsAndCloses)
{
    FrameHarness h;
    struct Case {
        uint32_t exitCode;
        bool closes;
    };
    for (const Case c : {Case{0, false}, Case{7, true}}) {
        static uint32_t result;
        result = c.exitCode;
        h.app.StartLoaderThread([](void*) -> uint32_t { return result; }, nullptr);
        // A second start while one runs is refused.
        h.app.StartLoaderThread([](void*) -> uint32_t { return 99; }, nullptr);
        while (!h.app.IsLoaderThreadDone())
            platform::clock::sleepMs(1);
        h.script({});
        // A failed loader posted the close: the loop ends before any frame.
        if (c.closes) {
            EXPECT_EQ(h.app.Run(), 0);
            EXPECT_EQ(h.app.frameMoves, 0);
        }
    }
    const std::string log = vexo_test::readFile(h.userFolder() + "vexo.log");
    EXPECT_NE(log.find("Error: thread for loading already created!"), std::string::npos);
    EXPECT_NE(log.find("Error! Could not load required media."), std::string::npos);
}

TEST(ApplicationCrash, ReportNamesTheFileAndKeepsPercentSigns)
{
    vexo_test::TempDir dir;
    // A conversion in the folder's name: the message must not be taken for a format.
    const std::string data = dir.path() + "100%data";
    const std::string logPath = data + "/Velmora/FrameTest/vexo.log";
    EXPECT_EXIT(
        {
            vexo_test::ScopedEnv env("XDG_DATA_HOME", data);
            vexo_test::ScopedEnv run("XDG_RUNTIME_DIR", dir.path());
            vexo_test::ScriptedApplication app;
            app.Init(FrameHarness::kName, "", FrameHarness::kCompany);
            platform::crash::fatalException("100% broken");
        },
        testing::KilledBySignal(SIGABRT), "");
    const std::string log = vexo_test::readFile(logPath);
    const std::string file = platform::crash::reportFileName();
    EXPECT_NE(log.find("== !!! == !!! == !!! == !!! == !!! == !!! == !!! == !!! == !!! =="),
        std::string::npos);
    // The crash line itself (the message box's fallback logs the same text after "Error! ").
    EXPECT_NE(log.find("\tCritical error! File \"" + file + "\" has been saved to\n" + data
                  + "/Velmora/FrameTest/"),
        std::string::npos)
        << log;
    EXPECT_TRUE(std::filesystem::exists(data + "/Velmora/FrameTest/" + file));
}
