// SIGTERM and SIGINT sent to the program from outside, as a desktop or a terminal sends them: the
// program ends in its orderly way (its log closed, its profiles written) with exit code 1.
//
// The program runs in a fresh process of its own, started from this test program. Headless, the
// error box of unreadable data cannot block (there is no screen to show it on: its text goes to
// the log and the program ends at once), so the program is stopped where it waits instead: in its
// loop, on the first-profile dialog, which it would never leave by itself. The box's own case (the
// signal ends the box's helper process, or the process when the box is drawn in it) is tested
// with the platform's stop signals.
//
// The test program itself stops on these signals too, also while one of its play tests runs the
// program in it (support/process_state.h).
#include "App/Main.h"
#include "frontend_fixture.h"
#include "play_script_fixture.h"
#include "platform/clock.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Set in the child's environment: the program folder it runs the game over.
constexpr const char* kProgramVariable = "VEXO_TEST_STOP_SIGNAL_PROGRAM";
constexpr const char* kChildTest = "StopSignal.ChildRunsTheProgram";
// Set in the child's environment: the file the child writes once its play test plays.
constexpr const char* kPlayingVariable = "VEXO_TEST_STOP_SIGNAL_PLAYING";
constexpr const char* kChildPlay = "StopSignal.ChildPlaysUntilStopped";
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

// A play test as the play scripts run it, playing frames until something ends the process.
class PlayUntilStopped final : public play_script_test::ScriptedPlay {
public:
    void TestBody() override { }
    [[noreturn]] void Play(const std::string& playingFile)
    {
        SetUp();
        Frame();
        std::ofstream(playingFile) << "playing";
        for (;;)
            Frame();
    }
};

// Plays until a signal ends this process; only in the child.
TEST(StopSignal, ChildPlaysUntilStopped)
{
    const char* playing = std::getenv(kPlayingVariable);
    if (!playing)
        GTEST_SKIP() << "runs in the process the other tests of this group start";
    alarm(kGiveUpSeconds);
    PlayUntilStopped().Play(playing);
}

// Starts this test program again, running only the child test, with the variable set.
pid_t startChild(const char* test, const char* variable, const std::string& value)
{
    const vexo_test::ScopedEnv program(variable, value);
    const std::string filter = std::string("--gtest_filter=") + test;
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

        const pid_t child = startChild(kChildTest, kProgramVariable, folder.path());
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

TEST(StopSignal, EndsThisTestProgramWhileAPlayTestRuns)
{
    for (const int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        vexo_test::TempDir dir;
        const std::string playing = dir.file("playing");
        const pid_t child = startChild(kChildPlay, kPlayingVariable, playing);
        ASSERT_GT(child, 0);
        bool started = false;
        for (int i = 0; i < kGiveUpSeconds * 10 && !started; ++i) {
            started = std::filesystem::exists(playing);
            if (!started)
                platform::clock::sleepMs(100);
        }
        ASSERT_TRUE(started);
        platform::clock::sleepMs(300);
        ASSERT_EQ(kill(child, signal), 0);

        const int status = waitForEnd(child, 30);
        ASSERT_NE(status, -1) << "still running";
        ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

} // namespace
