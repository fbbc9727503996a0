// Full screen and the window on a real X server (Xvfb), without a window manager and, where one
// is installed, with openbox: full screen covers the whole screen, a window has its own size, any
// number of switches give exactly these two states, and the renderer maps points through the
// picture as the window really has it. Each case runs in a new process of this test program: a
// process keeps the video driver it started with, and the others here run on the offscreen one.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/render.h"
#include "platform/window.h"
#include "support/death_test.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

extern char** environ;

namespace {

// Set in the environment the child processes start with: they use the servers the parent
// started instead of starting their own, and run the cases the parent runs ("openbox" when the
// parent found it, else "plain").
constexpr const char* kChildVariable = "VEXO_TEST_X11_CHILD";

// Whether a program can be found on PATH.
bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// A program started with its output thrown away, ended (and waited for) with the object.
class Program {
public:
    // Descriptors without close-on-exec stay open in the program.
    explicit Program(std::vector<std::string> args)
    {
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// An Xvfb screen of the given size on a display number it picks itself. display() is empty when
// it did not come up within a few seconds.
class VirtualScreen {
public:
    VirtualScreen(int width, int height)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
        m_server = std::make_unique<Program>(std::vector<std::string>{"Xvfb", "-displayfd",
            std::to_string(fds[1]), "-screen", "0", size, "-nolisten", "tcp"});
        close(fds[1]);
        // The server writes its display number once it takes connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (m_server->started() && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1
            && c != '\n')
            number += c;
        close(fds[0]);
        if (c == '\n' && !number.empty())
            m_display = ":" + number;
    }
    const std::string& display() const { return m_display; }
    // The server ends on the spot, as a desktop's does when its session is cut off.
    void kill() { ::kill(m_server->pid(), SIGKILL); }

private:
    std::unique_ptr<Program> m_server;
    std::string m_display;
};

struct Failures {
    std::string text;
    void check(bool ok, const std::string& what)
    {
        if (!ok)
            text += what + "\n";
    }
};

std::string show(platform::Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }
std::string show(platform::DesktopRect r)
{
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) + "+"
        + std::to_string(r.y);
}

// The window in the state it should be in: full screen over the whole screen, or the windowed
// size inside it; and a point of the picture's centre and of a bar map where they should.
void checkState(Failures& f, platform::Window& window, platform::Renderer& renderer,
    bool fullscreen, platform::Size screen, const std::string& step)
{
    const platform::Size windowed{800, 600};
    f.check(window.isFullscreen() == fullscreen, step + ": full screen flag");
    const platform::DesktopRect area = platform::test_hooks::serverArea(window);
    f.check(area.width > 0, step + ": no X window");
    const platform::Size size = fullscreen ? screen : windowed;
    if (fullscreen)
        f.check(area == platform::DesktopRect{0, 0, screen.width, screen.height},
            step + ": full screen at " + show(area) + ", the screen is " + show(screen));
    else
        f.check(area.width == size.width && area.height == size.height && area.x >= 0
                && area.y >= 0 && area.x + area.width <= screen.width
                && area.y + area.height <= screen.height,
            step + ": window at " + show(area));
    f.check(window.clientSize() == size, step + ": client size " + show(window.clientSize()));
    f.check(window.drawableSize() == size, step + ": drawable " + show(window.drawableSize()));

    renderer.present();
    const platform::PixelRect picture = platform::pictureRect(1024, 768, size.width, size.height);
    const platform::PointF centre = renderer.windowToBackBuffer(
        float(picture.x) + float(picture.width) / 2, float(picture.y) + float(picture.height) / 2);
    f.check(centre.x == 512.f && centre.y == 384.f,
        step + ": the picture's centre maps to " + std::to_string(centre.x) + ","
            + std::to_string(centre.y));
    if (picture.x > 0 || picture.y > 0) {
        const platform::PointF bar = renderer.windowToBackBuffer(
            float(picture.x) / 2.f, float(picture.y) / 2.f);
        f.check(bar.x < 0.f || bar.y < 0.f, step + ": a point on a bar maps into the picture");
    }
}

// A window that starts in full screen or in a window and is switched both ways several times.
void startAndSwitch(Failures& f, bool startFullscreen, platform::Size screen)
{
    const std::string start = startFullscreen ? "started in full screen, " : "started in a window, ";
    platform::WindowConfig config;
    config.width = 800;
    config.height = 600;
    config.fullscreen = startFullscreen;
    config.vsync = false;
    auto window = platform::Window::create(config);
    auto renderer = window ? platform::Renderer::createGL(*window, 1024, 768) : nullptr;
    if (!renderer) {
        f.check(false, start + "no window or renderer: " + platform::lastError());
        return;
    }
    window->show();
    bool fullscreen = startFullscreen;
    checkState(f, *window, *renderer, fullscreen, screen, start + "at start");
    for (int i = 1; i <= 4; ++i) {
        fullscreen = !fullscreen;
        const std::string step = start + "switch " + std::to_string(i);
        f.check(window->setFullscreen(fullscreen), step + " refused");
        checkState(f, *window, *renderer, fullscreen, screen, step);
    }
}

// The child: both starts on the screen the parent made. Ends the process: 0 when every state
// was right, else 1 with what was wrong.
[[noreturn]] void switchAndExit(bool managed, platform::Size screen)
{
    Failures f;
    {
        // A window manager needs a moment to announce itself.
        platform::WindowConfig probeConfig;
        probeConfig.width = 64;
        probeConfig.height = 48;
        const auto probe = platform::Window::create(probeConfig);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (probe && platform::test_hooks::fullscreenManaged(*probe) != managed
            && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        f.check(probe && platform::test_hooks::fullscreenManaged(*probe) == managed,
            std::string("a window manager for full screen ") + (managed ? "missing" : "found"));
    }
    startAndSwitch(f, true, screen);
    startAndSwitch(f, false, screen);
    std::fputs(f.text.c_str(), stderr);
    // The display and GL libraries keep allocations to the end, not ours to report.
    std::_Exit(f.text.empty() ? 0 : 1);
}

TEST(WindowOnX11, FullScreenCoversTheScreenAndSwitchesBackWithOrWithoutAWindowManager)
{
    const char* inherited = std::getenv(kChildVariable);
    const bool child = inherited != nullptr;
    if (!child && !onPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    const vexo_test::DeathTestStyle style("threadsafe");
    const vexo_test::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    const vexo_test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    const vexo_test::TempDir home;
    // openbox keeps its session and cache files under these.
    const vexo_test::ScopedEnv config("XDG_CONFIG_HOME", home.path() + "config");
    const vexo_test::ScopedEnv cache("XDG_CACHE_HOME", home.path() + "cache");
    const bool openbox = child ? std::string(inherited) == "openbox" : onPath("openbox");
    if (!openbox)
        std::fprintf(stderr, "openbox is not installed: only the screens without a window manager\n");
    struct Case {
        int width, height;
    } const screens[] = {{1280, 1024}, {1920, 1080}};
    for (const Case& s : screens) {
        for (const bool managed : {false, true}) {
            if (managed && !openbox)
                continue;
            const std::string name = std::to_string(s.width) + "x" + std::to_string(s.height)
                + (managed ? " with openbox" : " without a window manager");
            SCOPED_TRACE(name);
            // In a child the parent's servers are named in the environment it inherited.
            std::unique_ptr<VirtualScreen> screen;
            std::unique_ptr<Program> manager;
            std::unique_ptr<vexo_test::ScopedEnv> display;
            if (!child) {
                screen = std::make_unique<VirtualScreen>(s.width, s.height);
                ASSERT_FALSE(screen->display().empty()) << "Xvfb did not start";
                display = std::make_unique<vexo_test::ScopedEnv>("DISPLAY", screen->display());
                if (managed)
                    manager = std::make_unique<Program>(
                        std::vector<std::string>{"openbox", "--sm-disable"});
            }
            const vexo_test::ScopedEnv marker(kChildVariable, openbox ? "openbox" : "plain");
            EXPECT_EXIT(switchAndExit(managed, {s.width, s.height}), testing::ExitedWithCode(0), "");
        }
    }
}

// The display goes just before the program takes its window down (a session ends as the
// program closes): SDL waits on the dead connection for the window to go, which never comes, so
// the teardown must find the display gone and go on rather than turn in that wait for ever.
TEST(WindowOnX11, ADisplayGoneUnnoticedIsNotWaitedForWhenTheWindowIsTakenDown)
{
    if (!onPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    const vexo_test::DeathTestStyle style("threadsafe");
    const vexo_test::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    const vexo_test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_EXIT(
        {
            // A hang is a failure too: the alarm's signal ends the child instead of the exit code.
            alarm(60);
            VirtualScreen screen(640, 480);
            if (screen.display().empty())
                std::_Exit(3);
            const vexo_test::ScopedEnv display("DISPLAY", screen.display());
            platform::WindowConfig config;
            config.width = 320;
            config.height = 240;
            auto window = platform::Window::create(config);
            if (!window)
                std::_Exit(4);
            window->show();
            for (platform::WindowEvent event; window->pollEvent(event);) {
            }
            screen.kill();
            // Nothing has asked the server anything since: the first to find it gone is the
            // window's own teardown, which then leaves the window to the process's end.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            window.reset();
            std::_Exit(platform::displayLost() ? 0 : 5);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
