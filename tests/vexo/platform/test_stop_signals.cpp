// SIGTERM, SIGINT and SIGHUP: noted for the main loop to end in order, and, while a modal box blocks the
// program, ending the box's helper process or the whole process at once with exit code 1.
#include "platform/stop_signals.h"
#include "support/death_test.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace stop = platform::stop_signals;

// Exit codes the children below end with, apart from the handler's 1.
constexpr int kHelperEnded = 40;
constexpr int kHelperLeftAlone = 41;
constexpr int kGoneOn = 42;

// A process that does nothing until it is ended, as a box's helper waits for its click.
pid_t startIdleChild()
{
    const pid_t child = fork();
    if (child == 0) {
        for (;;)
            pause();
    }
    return child;
}

bool endedByKill(pid_t child)
{
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(StopSignals, OutsideABoxTheSignalIsNotedForTheLoop)
{
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(
            {
                stop::install();
                raise(signal);
                std::_Exit(stop::received() == signal ? kGoneOn : 0);
            },
            testing::ExitedWithCode(kGoneOn), "");
    }
}

TEST(StopSignals, ASecondSignalEndsTheProcessAtOnce)
{
    EXPECT_EXIT(
        {
            stop::install();
            raise(SIGINT);
            raise(SIGTERM);
            std::_Exit(kGoneOn);
        },
        testing::ExitedWithCode(stop::kExitCode), "");
}

TEST(StopSignals, ABoxDrawnInTheProcessEndsItWithExitCodeOne)
{
    EXPECT_EXIT(
        {
            stop::install();
            const stop::BlockingScope box;
            raise(SIGTERM);
            std::_Exit(kGoneOn);
        },
        testing::ExitedWithCode(stop::kExitCode), "");
}

// The system's box forks a helper that draws it and waits for it: the signal ends the helper, so
// the wait returns and the program goes on to its orderly end. A child started before the box is
// not the box's and is left alone.
TEST(StopSignals, ABoxsHelperProcessIsEndedAndTheProgramGoesOn)
{
    EXPECT_EXIT(
        {
            stop::install();
            const pid_t earlier = startIdleChild();
            pid_t helper = 0;
            {
                const stop::BlockingScope box;
                helper = startIdleChild();
                raise(SIGTERM);
            }
            int status = 0;
            const bool earlierRuns = waitpid(earlier, &status, WNOHANG) == 0;
            kill(earlier, SIGKILL);
            waitpid(earlier, &status, 0);
            if (!earlierRuns)
                std::_Exit(kHelperLeftAlone + 10);
            std::_Exit(endedByKill(helper) && stop::received() == SIGTERM ? kHelperEnded
                                                                          : kHelperLeftAlone);
        },
        testing::ExitedWithCode(kHelperEnded), "");
}

TEST(StopSignals, UninstallPutsBackThePreviousActions)
{
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &before), 0);
    stop::install();
    struct sigaction during {};
    sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
    stop::uninstall();
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    EXPECT_EQ(stop::received(), 0);
}

} // namespace
