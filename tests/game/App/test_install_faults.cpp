// The program in a process of its own over a copy of the demo whose data is damaged where a room
// is built from: the file is named on the terminal and in the log, the media box is shown (its
// text goes to the log headless), the program ends with exit code 1 and the player's save and
// profiles are left as they were, byte for byte. A picture that cannot be read costs the room only
// that picture: the terminal hears which, and the game goes on.
#include "frontend_fixture.h"
#include "program_process.h"

#include "App/GameShell.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildTest = "InstallFaults.ChildPlaysTheProgram";
constexpr const char* kMediaBox = "Error! Could not load required media.";

// The program as it starts straight into the saved game: once the case plays, the game is saved
// and the program closed, as a player would after Save and exit.
class SavingMain final : public program_process::ProgramMain {
public:
    int FrameMove() override
    {
        const int result = cMain::FrameMove();
        CGameShell* shell = GetShell();
        if (result == 0 && !m_saved && shell && shell->GetState() == CGameShell::kInGame
            && shell->GetPlayController().GetFlowState() == CSpyMain::kFlowPlaying) {
            m_saved = shell->GetPlayController().Save();
            platform::test_hooks::pushQuit();
        }
        return result;
    }

private:
    bool m_saved = false;
};

TEST(InstallFaults, ChildPlaysTheProgram)
{
    const char* folder = program_process::ChildProgramFolder();
    if (!folder)
        GTEST_SKIP() << "runs in the process the other tests of this group start";
    alarm(program_process::kGiveUpSeconds);
    const int result = [folder] {
        SavingMain app;
        return program_process::RunProgram(app, folder);
    }();
    std::exit(result);
}

// The demo's program folder, started straight into the game, with one player "Ann".
struct DemoRun {
    vexo_test::TempDir dir;
    frontend_test::ProgramFolder folder { VEXO_DEMO_DIR };
    std::string dataHome = dir.path() + "data/";
    std::string userData = dataHome + "Velmora/QELM3/";
    std::string terminal = dir.path() + "stderr.txt";

    DemoRun()
    {
        fs::create_directories(dir.path() + "run");
        folder.SetGameIni("SplashScrEnabled", "0");
        folder.SetGameIni("FastStart", "1");
        frontend_test::WriteProfilesFile(userData + "QELM3_profiles.dat", { "Ann" }, false);
    }

    // Its exit code once it ended by itself; -1 when it did not end normally in time.
    int RunToEnd() const
    {
        const pid_t child = program_process::Start(kChildTest, folder.path(),
            { { "XDG_DATA_HOME", dataHome }, { "XDG_RUNTIME_DIR", dir.path() + "run" } }, terminal);
        const int status = program_process::WaitForEnd(child);
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Terminal() const { return vexo_test::readFile(terminal); }
    std::string Log() const { return vexo_test::readFile(userData + "vexo.log"); }
    std::string Save() const { return userData + "Saves/QELM3_Ann.save"; }

    // The file of the program folder's data becomes one of the test's own: each folder on its way
    // turns from a link into a folder of links, so that the demo itself is never written.
    std::string OwnFile(const std::string& relative) const
    {
        fs::path at = folder.path();
        const fs::path path = relative;
        for (auto part = path.begin(); part != path.end(); ++part) {
            at /= *part;
            if (!fs::is_symlink(at))
                continue;
            const fs::path target = fs::canonical(at);
            fs::remove(at);
            if (!fs::is_directory(target)) {
                fs::copy_file(target, at);
                continue;
            }
            fs::create_directory(at);
            for (const fs::directory_entry& entry : fs::directory_iterator(target))
                fs::create_symlink(entry.path(), at / entry.path().filename());
        }
        return folder.path() + relative;
    }
    void Write(const std::string& relative, const std::string& content) const
    {
        const std::string path = OwnFile(relative);
        fs::remove_all(path);
        std::ofstream(path, std::ios::binary) << content;
    }

    // Every file the program wrote for the player, by its path under the user folder, the log
    // aside.
    std::map<std::string, std::string> PlayerFiles() const
    {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(userData))
            if (entry.is_regular_file() && entry.path().filename() != "vexo.log")
                files[entry.path().lexically_relative(userData).string()]
                    = vexo_test::readFile(entry.path().string());
        return files;
    }
};

std::string Lines(const std::string& text, const std::string& with)
{
    std::string lines;
    for (size_t at = text.find(with); at != std::string::npos; at = text.find(with, at + 1))
        lines += text.substr(at, text.find('\n', at) - at) + "\n";
    return lines;
}

struct Fault {
    const char* file; // under the program folder
    const char* content; // what the file holds instead; null: a folder stands in its place
    const char* reason;
};

// The case is played and saved over the intact data; then each fault in turn, over a copy of the
// player's files as they were.
void ExpectEachFaultEndsTheProgramAndKeepsTheSave(const char* caseList, const std::vector<Fault>& faults)
{
    DemoRun saved;
    if (caseList)
        saved.Write("GameData/_Investigations/_investigations.list", caseList);
    ASSERT_EQ(saved.RunToEnd(), 0) << saved.Terminal() << saved.Log();
    ASSERT_TRUE(fs::exists(saved.Save())) << saved.Log();
    const std::map<std::string, std::string> before = saved.PlayerFiles();

    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.file);
        DemoRun run;
        if (caseList)
            run.Write("GameData/_Investigations/_investigations.list", caseList);
        fs::copy(saved.dataHome, run.dataHome,
            fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::remove(run.userData + "vexo.log");
        if (fault.content) {
            run.Write(fault.file, fault.content);
        } else {
            fs::remove(run.OwnFile(fault.file));
            fs::create_directory(run.folder.path() + fault.file);
        }

        EXPECT_EQ(run.RunToEnd(), 1);
        const std::string line = "Error: the game data \"" + run.folder.path() + fault.file
            + "\" cannot be read: " + fault.reason;
        // One line, and only the one.
        EXPECT_EQ(Lines(run.Terminal(), "QELM3: Error: "), "QELM3: " + line + "\n") << run.Terminal();
        const std::string log = run.Log();
        EXPECT_NE(log.find(line), std::string::npos) << log;
        EXPECT_NE(log.find(kMediaBox), std::string::npos) << log;
        EXPECT_EQ(log.find("Your saved game could not be read"), std::string::npos) << log;
        EXPECT_NE(log.find("vexo Engine stopped"), std::string::npos) << log;
        EXPECT_EQ(run.PlayerFiles(), before);
    }
}

TEST(InstallFaults, ALodgeRoomFileThatCannotBeReadEndsTheProgramAndKeepsTheSave)
{
    const std::string hall = "GameData/_Locations/Rooms/LodgeHall/";
    const std::string hallText = "GameData/Language/English/_Locations/Rooms/LodgeHall/";
    const std::string roomIni = hall + "room.ini";
    const std::string itemsIni = hall + "items.ini";
    const std::string layouts = hallText + "layouts.list";
    ExpectEachFaultEndsTheProgramAndKeepsTheSave(nullptr,
        {
            { roomIni.c_str(), "\x01\x7fgarbage\n\xff\xfe junk\n",
                "line 1 is no line of a settings file" },
            { roomIni.c_str(), "", "it is empty" },
            { roomIni.c_str(), "[Room]\nClass=NoSuchRoom\n",
                "it names the room class 'NoSuchRoom', which the game does not have" },
            { roomIni.c_str(), "; no class\n[Room]\nRoomSize=10 10\n",
                "it names no room class ([Room] Class)" },
            { itemsIni.c_str(), "\n\xff\xd8\xff\xe0 binary\n[Apple]\nObject=apple\n",
                "line 2 is no line of a settings file" },
            { itemsIni.c_str(), nullptr, "Is a directory" },
            { layouts.c_str(), "background {X=0, Y=0}\r\n\xff\xfe\x01 not a layout\r\n",
                "line 2 is no line of a layout list" },
        });
}

TEST(InstallFaults, AWorkshopPuzzleRoomThatCannotBeReadEndsTheProgramAndKeepsTheSave)
{
    const std::string roomIni = "GameData/_Locations/Puzzles/Anagram/room.ini";
    ExpectEachFaultEndsTheProgramAndKeepsTheSave("Workshop\n",
        { { roomIni.c_str(), "[Room]\nClass=Anagrm\n",
            "it names the room class 'Anagrm', which the game does not have" } });
}

TEST(InstallFaults, APictureThatCannotBeReadIsNamedAndTheGameGoesOn)
{
    DemoRun run;
    const std::string picture = "GameData/_Locations/Rooms/LodgeHall/Images/bell.png";
    run.Write(picture, "\x89PNG\r\n\x1a\n cut short");
    // Played into the case and saved there.
    EXPECT_EQ(run.RunToEnd(), 0) << run.Terminal();
    EXPECT_TRUE(fs::exists(run.Save())) << run.Log();
    const std::string said
        = "QELM3: Warning: the picture \"" + run.folder.path() + picture + "\" cannot be read: ";
    EXPECT_NE(run.Terminal().find(said), std::string::npos) << run.Terminal();
    EXPECT_EQ(run.Terminal().find("QELM3: Error: "), std::string::npos) << run.Terminal();
}

} // namespace
