// The program in a process of its own, started from this test program as a user starts it: a
// child test of the same executable runs the game the way the entry does and leaves with its
// exit code. What the user would read on the terminal is kept in a file.
#pragma once

#include "App/Main.h"
#include "platform/clock.h"
#include "platform/render.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// The two calls of Xlib the virtual screen's check needs, declared here rather than through
// <X11/Xlib.h>, whose macros (None, Bool, Status) would reach every file that includes this one.
extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char* name);
int XCloseDisplay(_XDisplay* display);
}

namespace program_process {

// Set in the child's environment: the program folder it runs the game over.
constexpr const char* kProgramVariable = "VEXO_TEST_PROGRAM_FOLDER";
// A program that neither ends nor answers within this long has failed the test.
constexpr int kGiveUpSeconds = 120;

// The program folder the parent named; null outside a child.
inline const char* ChildProgramFolder() { return std::getenv(kProgramVariable); }

// The game's application over a program folder of the test's, whose file server is made after
// the application: that server takes the per-user folders the application placed at start-up
// (the saved games among them), as the application's own took them.
class ProgramMain : public cMain {
public:
    int Init(const std::string& name, const std::string& commandLine,
        const std::string& company) override
    {
        const int result = cMain::Init(name, commandLine, company);
        if (aFileServer* files = aFileServer::Get(); files && files != &GetFileServer())
            RedirectFolders(*files);
        return result;
    }
};

// Runs the game with the application over the program folder as the entry does; its exit code.
inline int RunProgram(ProgramMain& app, const char* folder)
{
    app.SetRendererFactory(
        [](platform::Window&, int w, int h) { return platform::Renderer::createNull(w, h); });
    // Made after the application, so that every path resolves through it.
    aFileServer files(folder);
    return RunGame(app, "QELM3", "", "Velmora");
}

// The body of a child test: runs the game over the folder the parent named and leaves with its
// exit code. Answers false, for the child test to skip, outside such a child.
inline bool RunProgramIfChild()
{
    const char* folder = ChildProgramFolder();
    if (!folder)
        return false;
    alarm(kGiveUpSeconds);
    const int result = [folder] {
        ProgramMain app;
        return RunProgram(app, folder);
    }();
    std::exit(result);
}

// Starts this test program again, running only the child test over the program folder, with the
// extra environment; its standard error goes to the file when one is named.
inline pid_t Start(const std::string& childTest, const std::string& folder,
    const std::vector<std::pair<std::string, std::string>>& environment = {},
    const std::string& stderrFile = "")
{
    const vexo_test::ScopedEnv program(kProgramVariable, folder);
    const std::string filter = "--gtest_filter=" + childTest;
    const pid_t child = fork();
    if (child == 0) {
        // The child runs its one test whatever shard started the parent.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (!stderrFile.empty()) {
            const int fd = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0)
                ::dup2(fd, STDERR_FILENO);
        }
        char* const argv[] = { const_cast<char*>("test_game"), const_cast<char*>(filter.c_str()),
            nullptr };
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    return child;
}

// Waits for the process to end; its wait status, or -1 when it did not end in time (it is then
// killed).
inline int WaitForEnd(pid_t child, int seconds = kGiveUpSeconds)
{
    for (int waited = 0; waited < seconds * 10; ++waited) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return status;
        platform::clock::sleepMs(100);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return -1;
}

// Waits until the file holds the text; false when it did not within the time.
inline bool WaitForText(const std::string& file, const std::string& text, int seconds = kGiveUpSeconds)
{
    for (int i = 0; i < seconds * 10; ++i) {
        if (vexo_test::readFile(file).find(text) != std::string::npos)
            return true;
        platform::clock::sleepMs(100);
    }
    return false;
}

// A virtual screen of its own on a display number it chose; gone with the object.
class VirtualScreen {
public:
    VirtualScreen()
    {
        // A screen that has told its number but takes no client (met on a machine loaded with
        // other screens starting and stopping) is put down and another one started.
        for (int attempt = 0; attempt < 3 && m_display.empty(); ++attempt) {
            Start();
            if (!m_display.empty() && !Answers(m_display)) {
                Stop();
                m_display.clear();
            }
        }
    }
    ~VirtualScreen() { Stop(); }
    // Whether virtual screens can be started here.
    static bool Available() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    // ":<n>", empty when the screen did not start.
    const std::string& Display() const { return m_display; }
    // The screen ends, as a display does under its programs when the desktop session ends.
    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        WaitForEnd(m_pid, 10);
        m_pid = -1;
    }

private:
    void Start()
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            ::close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(pipeFds[1]);
        char number[16] = {};
        ssize_t got = 0;
        for (ssize_t n; got < 15 && (n = ::read(pipeFds[0], number + got, 15 - got)) > 0;) {
            got += n;
            if (number[got - 1] == '\n')
                break;
        }
        ::close(pipeFds[0]);
        if (got > 0)
            m_display = ":" + std::string(number, static_cast<size_t>(got - 1));
    }
    // Whether a client can open the display, as the program's window will.
    static bool Answers(const std::string& display)
    {
        _XDisplay* handle = XOpenDisplay(display.c_str());
        if (!handle)
            return false;
        XCloseDisplay(handle);
        return true;
    }

    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace program_process
