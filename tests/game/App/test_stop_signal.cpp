// SIGTERM and SIGINT sent to the program from outside, as a desktop or a terminal sends them: the
// program ends in its orderly way (its log closed, its profiles written) with exit code 1.
//
// The program runs in a fresh process of its own, started from this test program. Headless, the
// error box of unreadable data cannot block (there is no screen to show it on: its text goes to
// the log and the program ends at once), so the program is stopped where it waits instead: in its
// loop, on the first-profile dialog, which it would never leave by itself. The box's own case (the
// signal ends the box's helper process, or the process when the box is drawn in it) is tested
// with the platform's stop signals.
#include "App/Main.h"
#include "frontend_fixture.h"
#include "platform/clock.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Set in the child's environment: the program folder it runs the game over.
constexpr const char* kProgramVariable = "VEXO_TEST_STOP_SIGNAL_PROGRAM";
constexpr const char* kChildTest = "StopSignal.ChildRunsTheProgram";
// A program that neither stops nor answers within this long has failed the test.
constexpr int kGiveUpSeconds = 120;

// Runs the game the way the entry does, then leaves with its exit code; only in the child.
TEST(StopSignal, ChildRunsTheProgram)
{
    const char* folder = std::getenv(kProgramVariable);
    if (!folder)
        GTEST_SKIP() << "runs in the process the other tests of this group start";
    alarm(kGiveUpSeconds);
    const int result = [folder] {
        cMain app;
        app.SetRendererFactory(
            [](platform::Window&, int w, int h) { return platform::Renderer::createNull(w, h); });
        // Made after the application, so that every path resolves through it.
        aFileServer files(folder);
        return RunGame(app, "QELM3", "", "Velmora");
    }();
    std::exit(result);
}

// Starts this test program again, running only the child test over the program folder.
pid_t startProgram(const std::string& folder)
{
    const vexo_test::ScopedEnv program(kProgramVariable, folder);
    const std::string filter = std::string("--gtest_filter=") + kChildTest;
    const pid_t child = fork();
    if (child == 0) {
        char* const argv[] = { const_cast<char*>("test_game"), const_cast<char*>(filter.c_str()),
            nullptr };
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    return child;
}

// Waits for the process to end; its wait status, or -1 when it did not end in time (it is then
// killed).
int waitForEnd(pid_t child, int seconds)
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

TEST(StopSignal, EndsTheRunningProgramInOrderWithExitCodeOne)
{
    for (const int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        vexo_test::TempDir dir;
        const vexo_test::ScopedEnv data("XDG_DATA_HOME", dir.path() + "data");
        const vexo_test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path() + "run");
        std::filesystem::create_directories(dir.path() + "run");
        const frontend_test::ProgramFolder folder;
        const std::string log = dir.path() + "data/Velmora/QELM3/vexo.log";

        const pid_t child = startProgram(folder.path());
        ASSERT_GT(child, 0);
        // The loop runs once the shell is made; the signal comes while the game plays its frames.
        bool looping = false;
        for (int i = 0; i < kGiveUpSeconds * 10 && !looping; ++i) {
            looping = vexo_test::readFile(log).find("Profiles list") != std::string::npos;
            if (!looping)
                platform::clock::sleepMs(100);
        }
        ASSERT_TRUE(looping) << vexo_test::readFile(log);
        platform::clock::sleepMs(500);
        ASSERT_EQ(kill(child, signal), 0);

        const int status = waitForEnd(child, kGiveUpSeconds);
        ASSERT_NE(status, -1) << "still running";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string text = vexo_test::readFile(log);
        EXPECT_NE(text.find("aApplication: stopped by signal " + std::to_string(signal)),
            std::string::npos)
            << text;
        // The shutdown ran to its end: the profiles were written and the log closed last.
        EXPECT_NE(text.find("vexo Engine stopped"), std::string::npos) << text;
        EXPECT_TRUE(std::filesystem::exists(dir.path() + "data/Velmora/QELM3/QELM3_profiles.dat"));
    }
}

} // namespace
