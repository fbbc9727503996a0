// Where the application keeps its files on this system: the log, profiles and screenshots in its
// own data folder, saved games in that folder's "Saves/", the single-instance lock in the runtime
// folder; saves from the old "Saved Games" folder of the data home move there once.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "frame_harness.h"
#include "kernel/a_file.h"

using vexo_test::ScopedEnv;
using vexo_test::ScriptedApplication;
using vexo_test::TempDir;
using vexo_test::readFile;

namespace {

namespace fs = std::filesystem;

// The folders come first: the application's file server reads them when it is made.
class ApplicationFolders : public ::testing::Test {
protected:
    ApplicationFolders() { fs::create_directories(dir.path() + "run"); }

    std::string data() const { return dir.path() + "data/"; }
    std::string gameFolder() const { return data() + "Velmora/FrameTest/"; }
    std::string oldSaves() const { return data() + "Saved Games/Velmora/FrameTest/"; }

    // One start and stop of the program; answers the log of this start.
    std::string run(const std::function<void(ScriptedApplication&)>& whileRunning = {})
    {
        const size_t logBefore = readFile(gameFolder() + "vexo.log").size();
        ScriptedApplication app;
        EXPECT_EQ(app.Init("FrameTest", "", "Velmora"), 0);
        if (whileRunning)
            whileRunning(app);
        app.Shutdown();
        return readFile(gameFolder() + "vexo.log").substr(logBefore);
    }

    TempDir dir;
    ScopedEnv dataEnv{"XDG_DATA_HOME", dir.path() + "data"};
    ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", dir.path() + "run"};
};

TEST_F(ApplicationFolders, FilesLieInTheGamesDataFolderAndTheLockInTheRuntimeFolder)
{
    run([&](ScriptedApplication& app) {
        // The game's own paths are the Windows ones; only where they lead differs.
        EXPECT_EQ(app.GetSaveGameFolder(), "userprof:Saved Games/Velmora/FrameTest/");
        EXPECT_EQ(file_mangle(app.GetSaveGameFolder() + "FrameTest_Ann.save"),
            gameFolder() + "Saves/FrameTest_Ann.save");
        EXPECT_EQ(file_mangle(app.GetScreenshotsFolder()), gameFolder() + "ScreenShots/");
        EXPECT_TRUE(fs::is_directory(gameFolder() + "Saves"));
        EXPECT_TRUE(fs::exists(gameFolder() + "vexo.log"));
        EXPECT_TRUE(fs::exists(dir.path() + "run/FrameTest.lock"));
    });
    EXPECT_FALSE(fs::exists(data() + "Saved Games"));
    EXPECT_FALSE(fs::exists(data() + "FrameTest.lock"));
    EXPECT_FALSE(fs::exists(gameFolder() + "FrameTest.lock"));

    // Without a runtime folder the lock goes into the game's data folder, not the data home.
    const ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    run([&](ScriptedApplication&) { EXPECT_TRUE(fs::exists(gameFolder() + "FrameTest.lock")); });
    EXPECT_FALSE(fs::exists(data() + "FrameTest.lock"));
}

TEST_F(ApplicationFolders, SavesInTheOldPlaceMoveOnceWhenTheNewPlaceHasNone)
{
    dir.write("data/Saved Games/Velmora/FrameTest/FrameTest_Ann.save", "game of Ann");
    dir.write("data/Saved Games/Other/Game/keep.save", "another game's");

    std::string log = run();
    EXPECT_EQ(readFile(gameFolder() + "Saves/FrameTest_Ann.save"), "game of Ann");
    EXPECT_FALSE(fs::exists(data() + "Saved Games/Velmora"));
    EXPECT_EQ(readFile(data() + "Saved Games/Other/Game/keep.save"), "another game's");
    EXPECT_NE(log.find("aApplication: saved games moved from " + oldSaves() + " to " + gameFolder()
                  + "Saves/"),
        std::string::npos)
        << log;

    // Saves in both places: the new ones are played, the old ones stay where they are, named in
    // the log, and nothing is overwritten.
    dir.write("data/Saved Games/Velmora/FrameTest/FrameTest_Ann.save", "older game of Ann");
    log = run();
    EXPECT_EQ(readFile(gameFolder() + "Saves/FrameTest_Ann.save"), "game of Ann");
    EXPECT_EQ(readFile(oldSaves() + "FrameTest_Ann.save"), "older game of Ann");
    EXPECT_NE(log.find("aApplication: older saved games left in " + oldSaves()), std::string::npos)
        << log;

    // Once moved, a start says nothing more about it.
    fs::remove_all(data() + "Saved Games/Velmora");
    log = run();
    EXPECT_EQ(log.find("saved games"), std::string::npos) << log;
}

} // namespace
