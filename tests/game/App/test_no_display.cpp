// The program started without a display, as a process: one plain line on standard error and in
// the log, and exit code 1, instead of a game running on a surface nobody sees.
#include "App/Main.h"
#include "support/death_test.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

constexpr const char* kName = "NoDisplayTest";
constexpr const char* kCompany = "VexoTest";
constexpr const char* kHint
    = ". Run it on a desktop or under xvfb-run, or headless with SDL_VIDEODRIVER=offscreen.";
constexpr const char* kFolderVariable = "VEXO_TEST_NO_DISPLAY_FOLDER";

// The child process runs this test again from its start: it must use the parent's folder, which
// it finds in the environment it inherited.
std::string sharedFolder(std::optional<vexo_test::TempDir>& own)
{
    if (const char* inherited = std::getenv(kFolderVariable))
        return inherited;
    own.emplace();
    return own->path();
}

[[noreturn]] void runGameAndExit(bool leaksOfSystemLibraries)
{
    // A start that found a surface to draw on would run until closed: a signal ends it instead.
    alarm(60);
    const int result = [] {
        cMain app;
        return RunGame(app, kName, "", kCompany);
    }();
    // A display library that failed to connect leaves allocations behind, which are not ours to
    // report; without any display nothing was started and the leak check stays on.
    if (leaksOfSystemLibraries)
        std::_Exit(result);
    std::exit(result);
}

int countLines(const std::string& text, const std::string& line)
{
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

TEST(NoDisplayStart, OneLineOnStandardErrorAndInTheLogAndExitCode1)
{
    const vexo_test::DeathTestStyle style("threadsafe");
    std::optional<vexo_test::TempDir> own;
    const std::string folder = sharedFolder(own);
    const vexo_test::ScopedEnv shared(kFolderVariable, folder);
    const vexo_test::ScopedEnv data("XDG_DATA_HOME", folder + "data");
    const vexo_test::ScopedEnv runtime("XDG_RUNTIME_DIR", testing::TempDir());
    const vexo_test::ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    const vexo_test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    const std::string log = folder + "data/" + kCompany + "/" + kName + "/vexo.log";

    struct Case {
        const char* display;
        std::string reason;
        bool exactly; // standard error holds only the line
    } const cases[] = {
        {nullptr, "no display (DISPLAY and WAYLAND_DISPLAY are not set)", true},
        // A display that does not answer (a connection refused or timed out under load): SDL
        // would fall through to its offscreen driver; the start fails the same clear way.
        {":4321", "the display did not answer (DISPLAY=:4321)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const vexo_test::ScopedEnv display("DISPLAY", c.display);
        const std::string line = std::string(kName) + ": could not open a window: " + c.reason + kHint;
        if (c.exactly)
            EXPECT_EXIT(runGameAndExit(false), testing::ExitedWithCode(1), testing::Eq(line + "\n"));
        else
            EXPECT_EXIT(runGameAndExit(true), testing::ExitedWithCode(1), vexo_test::ContainsText(line + "\n"));
        EXPECT_EQ(countLines(vexo_test::readFile(log), line), 1) << vexo_test::readFile(log);
    }
}

} // namespace
