// The program in a process of its own where something it needs is missing or broken, or its
// display goes away under it: what the user reads on the terminal and in the log, the exit code,
// and that the shutdown still ran. The error boxes cannot be shown headless: their text goes to
// the log.
#include "frontend_fixture.h"
#include "program_process.h"
#include "support/unwritable.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildTest = "FailureExits.ChildRunsTheProgram";
constexpr const char* kMediaBox = "Error! Could not load required media.";

TEST(FailureExits, ChildRunsTheProgram)
{
    if (!program_process::RunProgramIfChild())
        GTEST_SKIP() << "runs in the process the other tests of this group start";
}

// One run of the program in its own process over its own per-user folders.
struct FailingProgramRun {
    vexo_test::TempDir dir;
    frontend_test::ProgramFolder folder;
    std::string dataHome = dir.path() + "data/";
    std::string userData = dataHome + "Velmora/QELM3/";
    std::string log = userData + "vexo.log";
    std::string terminal = dir.path() + "stderr.txt";

    FailingProgramRun() { fs::create_directories(dir.path() + "run"); }

    pid_t Start(std::vector<std::pair<std::string, std::string>> environment = {}) const
    {
        environment.emplace_back("XDG_DATA_HOME", dataHome);
        environment.emplace_back("XDG_RUNTIME_DIR", dir.path() + "run");
        return program_process::Start(kChildTest, folder.path(), environment, terminal);
    }
    // Started, and its exit code once it ended by itself; -1 when it did not end normally.
    int RunToEnd() const
    {
        const int status = program_process::WaitForEnd(Start());
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Terminal() const { return vexo_test::readFile(terminal); }
    std::string Log() const { return vexo_test::readFile(log); }
};

// Replaces the program folder's link to the game data with a tree of links to the same files,
// so that one file can be swapped for a damaged copy.
void MirrorGameData(const FailingProgramRun& run)
{
    const fs::path linked = run.folder.path() + "GameData";
    const fs::path source = fs::canonical(linked);
    fs::remove(linked);
    for (const fs::directory_entry& entry :
        fs::recursive_directory_iterator(source, fs::directory_options::follow_directory_symlink)) {
        const fs::path target = linked / entry.path().lexically_relative(source);
        if (entry.is_directory())
            fs::create_directories(target);
        else
            fs::create_symlink(fs::canonical(entry.path()), target);
    }
}

// Writes the file anew (a link in its place is replaced, not followed).
void WriteFile(const std::string& path, const std::string& content)
{
    fs::remove(path);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

TEST(FailureExits, MissingGameDataNamesTheFolderOnTheTerminal)
{
    FailingProgramRun run;
    fs::remove(run.folder.path() + "GameData");
    EXPECT_EQ(run.RunToEnd(), 1);
    const std::string line
        = "Error: the game data folder \"" + run.folder.path() + "GameData\" is missing";
    EXPECT_NE(run.Terminal().find("QELM3: " + line + "\n"), std::string::npos) << run.Terminal();
    const std::string log = run.Log();
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_NE(log.find(kMediaBox), std::string::npos) << log;
    EXPECT_NE(log.find("vexo Engine stopped"), std::string::npos) << log;
}

TEST(FailureExits, AUserDataFolderThatCannotBeWrittenIsNamedOnTheTerminal)
{
    // As the superuser the folder is locked by a mount of this process's own, which the
    // program's process shares; where it cannot be locked at all the test fails.
    if (vexo_test::RunInAFreshProcess())
        return;
    // A file where a folder should be, and a folder that takes no new files.
    for (const bool fileInTheWay : { true, false }) {
        SCOPED_TRACE(fileInTheWay);
        FailingProgramRun run;
        std::unique_ptr<vexo_test::Unwritable> locked;
        std::string reason = "Not a directory";
        if (fileInTheWay) {
            WriteFile(run.dataHome + "Velmora", "not a folder");
        } else {
            fs::create_directories(run.userData);
            locked = std::make_unique<vexo_test::Unwritable>(run.userData);
            ASSERT_TRUE(locked->ok()) << vexo_test::kCannotLock;
            reason = locked->reason();
        }
        // Without its log the program still starts; it is stopped once it has said why.
        const pid_t child = run.Start();
        const std::string said = "QELM3: Error: the user data folder \"" + run.userData
            + "\" cannot be written: " + reason + "\n";
        EXPECT_TRUE(program_process::WaitForText(run.terminal, said)) << run.Terminal();
        kill(child, SIGTERM);
        const int status = program_process::WaitForEnd(child);
        ASSERT_NE(status, -1);
        EXPECT_TRUE(WIFEXITED(status));
    }
}

TEST(FailureExits, ALayoutThatCannotBeReadIsNamedAndTheMediaBoxShown)
{
    const std::string gui = "GameData/Language/English/GUI/";
    const struct {
        const char* file;
        std::function<std::string(const std::string&)> damage; // from the whole file
        const char* place; // where the load first went wrong
    } cases[] = {
        { "Menus.agui", [](const std::string&) { return std::string("\x01\x7fgarbage\n\xff\xfe junk\n"); },
            "\", line 1" },
        { "Panel.agui", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); },
            "\", line " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        FailingProgramRun run;
        MirrorGameData(run);
        const std::string path = run.folder.path() + gui + c.file;
        WriteFile(path, c.damage(vexo_test::readFile(path)));
        EXPECT_EQ(run.RunToEnd(), 1);
        const std::string named = "Error: the layout \"" + path + c.place;
        EXPECT_NE(run.Terminal().find("QELM3: " + named), std::string::npos) << run.Terminal();
        const std::string log = run.Log();
        EXPECT_NE(log.find("Error in script \"" + path + "\", line "), std::string::npos) << log;
        EXPECT_NE(log.find(kMediaBox), std::string::npos) << log;
        EXPECT_NE(log.find("vexo Engine stopped"), std::string::npos) << log;
    }
}

TEST(FailureExits, AnOpenGLTooOldForTheGameIsNamedWithBothVersions)
{
    // Mesa offers the version it is told to: an older driver, on a display that answers.
    FailingProgramRun run;
    const pid_t child = run.Start({ { "MESA_GL_VERSION_OVERRIDE", "3.1" } });
    const int status = program_process::WaitForEnd(child);
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string said = "QELM3: Error: could not start the graphics: OpenGL 3.3 core is "
                             "required, the driver offers OpenGL 3.1";
    EXPECT_NE(run.Terminal().find(said), std::string::npos) << run.Terminal();
    // Whoever reads it is on a desktop already: no advice to go to one.
    EXPECT_EQ(run.Terminal().find("Run it on a desktop"), std::string::npos) << run.Terminal();
    EXPECT_NE(run.Log().find("Error! Could not initialize Direct3D."), std::string::npos) << run.Log();
}

TEST(FailureExits, ALostDisplayEndsTheProgramInOrderWithExitCodeOne)
{
    if (!program_process::VirtualScreen::Available())
        GTEST_SKIP() << "no Xvfb";
    FailingProgramRun run;
    program_process::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty());
    const pid_t child = run.Start({ { "DISPLAY", screen.Display() }, { "SDL_VIDEODRIVER", "x11" } });
    // The loop runs its frames once the loading screen is up; the screen goes then.
    ASSERT_TRUE(program_process::WaitForText(run.log, "'gui:LoadingScreen.agui' parsing finished"))
        << run.Log() << run.Terminal();
    platform::clock::sleepMs(500);
    screen.Stop();

    const int status = program_process::WaitForEnd(child);
    ASSERT_NE(status, -1) << "still running";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << run.Terminal();
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string log = run.Log();
    EXPECT_NE(log.find("aApplication: the connection to the display was lost, the program ends"),
        std::string::npos)
        << log;
    // The shutdown ran to its end: the profiles were written and the log closed last.
    EXPECT_NE(log.find("vexo Engine stopped"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(run.userData + "QELM3_profiles.dat"));
}

} // namespace
