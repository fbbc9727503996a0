#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "gl_fixture.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/window.h"
#include "support/death_test.h"
#include "support/scoped_env.h"

using platform::WindowEvent;
using platform::WindowMessage;
namespace hooks = platform::test_hooks;

namespace {

platform::Window& window()
{
    platform::Window* w = vexo_test::sharedWindow();
    if (!w)
        throw std::runtime_error("no window");
    return *w;
}

// A poll round ends where the queue stood when it began, so an event queued after a round
// started comes with the next round.
bool next(WindowEvent& e)
{
    for (int round = 0; round < 3; ++round) {
        if (window().pollEvent(e))
            return true;
    }
    return false;
}

void drain()
{
    WindowEvent ignored;
    while (window().pollEvent(ignored)) {
    }
}

TEST(WindowEvents, PumpTranslatesQueuedSystemEvents)
{
    drain();
    struct Case {
        WindowMessage message;
        int width, height;
    } const cases[] = {
        {WindowMessage::Close, 0, 0},
        {WindowMessage::Activate, 0, 0},
        {WindowMessage::Deactivate, 0, 0},
        {WindowMessage::Maximize, 0, 0},
        {WindowMessage::Paint, 0, 0},
        {WindowMessage::SizeChanged, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.message));
        ASSERT_TRUE(hooks::pushWindowEvent(window(), c.message, c.width, c.height));
        WindowEvent e;
        ASSERT_TRUE(next(e));
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.width, c.width);
        EXPECT_EQ(e.height, c.height);
    }
    ASSERT_TRUE(hooks::pushQuit());
    WindowEvent e;
    ASSERT_TRUE(next(e));
    EXPECT_EQ(e.message, WindowMessage::Quit);
    EXPECT_FALSE(next(e)) << "the queue is empty again";
}

TEST(WindowEvents, WheelGives120PerNotch)
{
    drain();
    const int notches[] = {1, 2, -1, -3};
    for (int n : notches) {
        ASSERT_TRUE(hooks::pushWheel(window(), n));
        WindowEvent e;
        ASSERT_TRUE(next(e));
        EXPECT_EQ(e.message, WindowMessage::MouseWheel);
        EXPECT_EQ(e.wheelDelta, 120 * n);
    }
}

TEST(WindowEvents, UserMessagesComeOutWithTheirNumberAndParametersInQueueOrder)
{
    drain();
    struct Case {
        uint32_t message, first, second;
    } const cases[] = {
        {1024, 0, 0},
        {1024, 1, 'A'},
        {1024, 2, 0},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0x80000000u}, // every bit of each word survives the queue
    };
    // Interleaved with a system event: one queue, one order.
    ASSERT_TRUE(platform::postUserMessage(cases[0].message, cases[0].first, cases[0].second));
    ASSERT_TRUE(hooks::pushWindowEvent(window(), WindowMessage::Paint));
    for (size_t i = 1; i < std::size(cases); ++i)
        ASSERT_TRUE(platform::postUserMessage(cases[i].message, cases[i].first, cases[i].second));
    WindowEvent e;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(next(e));
        if (i == 1) {
            EXPECT_EQ(e.message, WindowMessage::Paint);
            EXPECT_EQ(e.userMessage, 0u);
            ASSERT_TRUE(next(e));
        }
        EXPECT_EQ(e.message, WindowMessage::User);
        EXPECT_EQ(e.userMessage, cases[i].message);
        EXPECT_EQ(e.first, cases[i].first);
        EXPECT_EQ(e.second, cases[i].second);
    }
    EXPECT_FALSE(next(e));
    // waitEvent hands them out as well.
    ASSERT_TRUE(platform::postUserMessage(1025, 7, 9));
    ASSERT_TRUE(window().waitEvent(e, 1000));
    EXPECT_EQ(e.message, WindowMessage::User);
    EXPECT_EQ(e.userMessage, 1025u);
}

TEST(WindowEvents, WaitReturnsAQueuedEventOrTimesOut)
{
    drain();
    WindowEvent e;
    EXPECT_FALSE(window().waitEvent(e, 20));
    ASSERT_TRUE(hooks::pushWindowEvent(window(), WindowMessage::Close));
    ASSERT_TRUE(window().waitEvent(e, 1000));
    EXPECT_EQ(e.message, WindowMessage::Close);
    ASSERT_TRUE(hooks::pushQuit());
    ASSERT_TRUE(window().waitEvent(e));
    EXPECT_EQ(e.message, WindowMessage::Quit);
}

TEST(WindowState, FullScreenToggleAndWindowedSize)
{
    platform::Window& w = window();
    w.setWindowedSize(300, 200);
    EXPECT_EQ(w.clientSize(), (platform::Size{300, 200}));
    EXPECT_FALSE(w.isFullscreen());
    // The headless driver may refuse full screen; the state must then stay as it was.
    const bool switched = w.setFullscreen(true);
    EXPECT_EQ(w.isFullscreen(), switched);
    ASSERT_TRUE(w.setFullscreen(false));
    EXPECT_FALSE(w.isFullscreen());
    EXPECT_EQ(w.clientSize(), (platform::Size{300, 200})) << "windowed size comes back";
    const platform::Size drawable = w.drawableSize();
    EXPECT_GE(drawable.width, 300);
    EXPECT_GE(drawable.height, 200);
    w.setTitle("renamed");
    w.show();
    w.raise();
    w.showCursor(false);
    w.showCursor(true);
    EXPECT_TRUE(w.setVsync(false));
    w.setWindowedSize(320, 240);
    drain();
}

TEST(WindowDesktop, WorkAreaAndMessageBoxWithoutADisplay)
{
    const platform::DesktopRect area = platform::desktopWorkArea();
    EXPECT_GT(area.width, 0);
    EXPECT_GT(area.height, 0);
    EXPECT_GE(platform::desktopRefreshRate(), 0);
    // The tests run on a headless driver: nothing can be shown, and the caller is told so.
    EXPECT_FALSE(platform::showMessageBox("Error!", "text", platform::MessageIcon::Error, &window()));
}

} // namespace

namespace {

TEST(WindowLifecycle, WindowsCanBeMadeAgainAfterOneIsDestroyed)
{
    for (int round = 0; round < 2; ++round) {
        platform::WindowConfig config;
        config.title = "second";
        config.width = 64;
        config.height = 48;
        auto w = platform::Window::create(config);
        ASSERT_NE(w, nullptr) << platform::lastError();
        EXPECT_EQ(w->clientSize(), (platform::Size{64, 48}));
        auto renderer = platform::Renderer::createGL(*w, 16, 16);
        ASSERT_NE(renderer, nullptr) << platform::lastError();
        renderer->clear(0xFF00FF00);
        uint32_t out = 0;
        ASSERT_TRUE(renderer->readPixels({0, 0, 1, 1}, &out));
        EXPECT_EQ(out, 0xFF00FF00u);
    }
}

} // namespace

namespace {

TEST(WindowPointer, WarpMovesThePointerTheInputLayerReads)
{
    window().warpMouse(40, 30);
    drain();
    const platform::input::MouseState mouse = platform::input::readMouse();
    EXPECT_EQ(mouse.x, 40);
    EXPECT_EQ(mouse.y, 30);
}

} // namespace

namespace {

// In a fresh process (the video system of this one is already up on the offscreen driver):
// tries to make a window and to read the desktop's work area, writes the reason and the area's
// width to standard error and ends with 0 when a window was made, else 1. _Exit: the display
// libraries leave allocations behind after a failed start, which are not ours to report.
void tryWindowAndExit()
{
    const auto window = platform::Window::create(platform::WindowConfig());
    const std::string reason = window ? std::string() : platform::lastError();
    const int areaWidth = platform::desktopWorkArea().width;
    std::fprintf(stderr, "[%s] area %d\n", reason.c_str(), areaWidth);
    std::_Exit(window ? 0 : 1);
}

TEST(WindowDisplay, NoWindowWithoutADisplayUnlessADriverWithoutOneWasChosen)
{
    const vexo_test::DeathTestStyle style("threadsafe");
    // Each case in a new process with this environment. SDL walks its whole driver list when
    // none is chosen and ends on the offscreen driver: a display that does not answer must
    // not turn into a window nobody sees.
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        const char* reason;
    } const cases[] = {
        {nullptr, nullptr, nullptr, "[no display (DISPLAY and WAYLAND_DISPLAY are not set)] area 0"},
        {"", "", nullptr, "[no display (DISPLAY and WAYLAND_DISPLAY are not set)] area 0"},
        {":4321", nullptr, nullptr, "[the display did not answer (DISPLAY=:4321)] area 0"},
        {nullptr, "vexo-no-such-display", nullptr,
            "[the display did not answer (WAYLAND_DISPLAY=vexo-no-such-display)] area 0"},
        {":4321", nullptr, "x11", "[video initialisation failed ("},
    };
    // Where the display libraries look for their sockets: set, so that they fail quietly.
    const vexo_test::ScopedEnv runtime("XDG_RUNTIME_DIR", testing::TempDir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const vexo_test::ScopedEnv display("DISPLAY", c.display);
        const vexo_test::ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        const vexo_test::ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        EXPECT_EXIT(tryWindowAndExit(), testing::ExitedWithCode(1), vexo_test::ContainsText(c.reason));
    }
    // The offscreen driver when it is chosen, with or without a display named.
    for (const char* display : {static_cast<const char*>(nullptr), ":4321"}) {
        const vexo_test::ScopedEnv named("DISPLAY", display);
        const vexo_test::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
        EXPECT_EXIT(tryWindowAndExit(), testing::ExitedWithCode(0), testing::ContainsRegex("\\[\\] area [1-9]"));
    }
}

} // namespace
