// SIGTERM, SIGINT and SIGHUP sent to the program from outside, as a desktop or a terminal sends them: the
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
#include "frontend_fixture.h"
#include "play_script_fixture.h"
#include "program_process.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* kChildTest = "StopSignal.ChildRunsTheProgram";
// Set in the child's environment: the file the child writes once its play test plays.
constexpr const char* kPlayingVariable = "VEXO_TEST_STOP_SIGNAL_PLAYING";
constexpr const char* kChildPlay = "StopSignal.ChildPlaysUntilStopped";

// Runs the game the way the entry does, then leaves with its exit code; only in the child.
TEST(StopSignal, ChildRunsTheProgram)
{
    if (!program_process::RunProgramIfChild())
        GTEST_SKIP() << "runs in the process the other tests of this group start";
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
    alarm(program_process::kGiveUpSeconds);
    PlayUntilStopped().Play(playing);
}
TEST(StopSignal, EndsTheRunningProgramInOrderWithExitCodeOne)
{
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(signal);
        vexo_test::TempDir dir;
        const vexo_test::ScopedEnv data("XDG_DATA_HOME", dir.path() + "data");
        const vexo_test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path() + "run");
        std::filesystem::create_directories(dir.path() + "run");
        const frontend_test::ProgramFolder folder;
        const std::string log = dir.path() + "data/Velmora/QELM3/vexo.log";

        const pid_t child = program_process::Start(kChildTest, folder.path());
        ASSERT_GT(child, 0);
        // The loop runs once the shell is made; the signal comes while the game plays its frames.
        ASSERT_TRUE(program_process::WaitForText(log, "Profiles list")) << vexo_test::readFile(log);
        platform::clock::sleepMs(500);
        ASSERT_EQ(kill(child, signal), 0);

        const int status = program_process::WaitForEnd(child);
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
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(signal);
        vexo_test::TempDir dir;
        const std::string playing = dir.file("playing");
        const pid_t child = program_process::Start(kChildPlay, "", { { kPlayingVariable, playing } });
        ASSERT_GT(child, 0);
        bool started = false;
        for (int i = 0; i < program_process::kGiveUpSeconds * 10 && !started; ++i) {
            started = std::filesystem::exists(playing);
            if (!started)
                platform::clock::sleepMs(100);
        }
        ASSERT_TRUE(started);
        platform::clock::sleepMs(300);
        ASSERT_EQ(kill(child, signal), 0);

        const int status = program_process::WaitForEnd(child, 30);
        ASSERT_NE(status, -1) << "still running";
        ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

} // namespace
