#include "support/process_state.h"

#include "platform/stop_signals.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include <unistd.h>

namespace vexo_test {

namespace {

std::vector<void (*)()>& Resets()
{
    static std::vector<void (*)()> resets;
    return resets;
}

// An application that a test initialises installs the program's own handlers, which only note
// the request for the program's loop; tests run frames without that loop, and the next
// application forgets the request. A noted request ends the program like the signal's default
// action: after the test, or while it runs once the program's loop (a test that runs the whole
// program) has had time to end in its own orderly way.
constexpr auto kLoopGrace = std::chrono::seconds(15);

[[noreturn]] void StopAsSignalled(int signal)
{
    std::signal(signal, SIG_DFL);
    ::kill(::getpid(), signal);
    std::_Exit(128 + signal);
}

void WatchStopRequests()
{
    std::thread([] {
        constexpr auto kStep = std::chrono::milliseconds(100);
        auto noted = std::chrono::milliseconds(0);
        for (;;) {
            std::this_thread::sleep_for(kStep);
            const int signal = platform::stop_signals::received();
            noted = signal != 0 ? noted + kStep : std::chrono::milliseconds(0);
            if (noted >= kLoopGrace)
                StopAsSignalled(signal);
        }
    }).detach();
}

class FreshState final : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        a_srand(1);
        for (void (*reset)() : Resets())
            reset();
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        if (const int signal = platform::stop_signals::received())
            StopAsSignalled(signal);
    }
};

const bool g_installed = [] {
    // SDL installs handlers of its own for these signals while a window or a sound device is
    // open, which turn them into a quit event that no test reads: a stopped run or a Ctrl+C would
    // leave the program running. The program's own handlers (a test that starts it) set the hint
    // themselves.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
    WatchStopRequests();
    return true;
}();

} // namespace

bool ResetBeforeEachTest(void (*reset)())
{
    Resets().push_back(reset);
    return true;
}

} // namespace vexo_test
