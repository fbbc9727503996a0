// The virtual file system: assigns, mangling, folders and copies of archive members.
#include <gtest/gtest.h>

#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "platform/folders.h"
#include "support/scoped_env.h"
#include "support/test_support.h"
#include "support/zip_writer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using vexo_test::LogCapture;
using vexo_test::ScopedEnv;
using vexo_test::readFile;
using vexo_test::TempDir;
using vexo_test::ZipWriter;

namespace {

// The temp and XDG folders point into the test's own folder.
class FileServer : public ::testing::Test {
protected:
    // Members initialise in declaration order, so both variables already point into the test's
    // folder when the server is built. The home folder is passed without a closing slash, yet
    // home: expands with one, as home() spells it.
    FileServer()
        : tmp("TMPDIR", dir.path() + "tmp"), xdg("XDG_DATA_HOME", dir.path() + "data"),
          server(dir.path() + "game")
    {
        std::filesystem::create_directories(dir.path() + "tmp");
    }
    // The open archives are held outside the server, so they need a call of their own. It runs
    // before the members are destroyed, while the server and its folder still exist.
    ~FileServer() override { file_closeArchives(); }

    std::string home() const { return dir.path() + "game/"; }

    // The order of these four matters: the others build their values from dir, and destruction
    // runs backwards, so the server goes first, while the variables and the folder are still in
    // place.
    TempDir dir;
    ScopedEnv tmp;
    ScopedEnv xdg;
    aFileServer server;
};

TEST_F(FileServer, BuiltinAssigns)
{
    EXPECT_EQ(aFileServer::Get(), &server);
    // An assign's real folder takes the place of the name and colon, and the rest of the path is
    // appended. userprof: and userappdata: share one root here, the data folder itself, while the
    // others get a subfolder of it.
    const struct {
        const char* path;
        std::string real;
    } cases[] = {
        {"home:", home()},
        {"temp:", dir.path() + "tmp/"},
        {"userprof:Saved Games/", dir.path() + "data/Saved Games/"},
        {"userappdata:Company/", dir.path() + "data/Company/"},
        {"userdocs:", dir.path() + "data/Documents/"},
        {"allappdata:", dir.path() + "data/Common AppData/"},
        {"allmusic:", dir.path() + "data/Common Music/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(server.manglePath(c.path), c.real) << c.path;
}

TEST_F(FileServer, ShellFoldersFallBackToTempWhenUnknown)
{
    // A relative XDG_DATA_HOME does not count, and an empty HOME leaves nothing to derive a data
    // folder from, so the temp folder is what remains. allprogs: then gives that folder itself,
    // with no subfolder of its own.
    ScopedEnv noXdg("XDG_DATA_HOME", "relative/ignored");
    ScopedEnv noHome("HOME", "");
    // A new server is needed because the fixture's was built while XDG_DATA_HOME was still usable.
    aFileServer other(dir.path() + "game");
    EXPECT_EQ(other.manglePath("userappdata:x"), dir.path() + "tmp/x");
    EXPECT_EQ(other.manglePath("allprogs:"), dir.path() + "tmp/");
}

TEST_F(FileServer, ServerPointerFollowsLifetime)
{
    {
        aFileServer inner(dir.path() + "other");
        EXPECT_EQ(aFileServer::Get(), &inner);
    }
    // The fixture's server is still alive here, but the pointer does not go back to it: destroying
    // the newest server leaves none registered.
    EXPECT_EQ(aFileServer::Get(), nullptr);
}

TEST_F(FileServer, Mangling)
{
    // The name is given without its colon, and the value ends in a slash because the rest of the
    // path is joined straight onto it.
    server.setAssign("gamedata", "home:GameData/");
    // Fewer than two characters before the colon do not count as an assign, so "C:" and ":x" pass
    // through silently. Only an expanded path has its backslashes turned: "GameData:Images\a.png"
    // does, the drive path keeps its own. An unknown longer name is returned as written and
    // logged.
    const struct {
        const char* path;
        std::string real;
        bool logged;
    } cases[] = {
        {"plain/file.txt", "plain/file.txt", false},
        {"C:\\Windows\\file.txt", "C:\\Windows\\file.txt", false},
        {":x", ":x", false},
        {"GAMEDATA:a.png", home() + "GameData/a.png", false},
        {"GameData:Images\\a.png", home() + "GameData/Images/a.png", false},
        {"nosuch:a.png", "nosuch:a.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A new capture for each path, so the line count below covers that path alone: one line
        // for the unknown assign, none for the rest.
        LogCapture log;
        EXPECT_EQ(server.manglePath(c.path), c.real);
        EXPECT_EQ(log.contains(std::string("aFileServer::manglePath(") + c.path + ") not valid!"), c.logged);
        EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u);
    }
}

// The file functions read every separator as '/', also where manglePath leaves the path as
// written; a caller's buffer holding a longer path before is overwritten whole.
TEST_F(FileServer, FileFunctionsTurnEverySeparator)
{
    server.setAssign("gamedata", "home:GameData/");
    // The folder is named with a backslash and the target has no closing slash; neither may affect
    // the result, as the two userprof: cases below show.
    server.redirectFolder("userprof:Saved\\", dir.path() + "saves");
    const struct {
        const char* path;
        std::string real;
    } cases[] = {
        { "plain/file.txt", "plain/file.txt" },
        { "plain\\sub\\file.txt", "plain/sub/file.txt" },
        { "C:\\Windows\\file.txt", "C:/Windows/file.txt" },
        { "gamedata:Images\\a.png", home() + "GameData/Images/a.png" },
        { "nosuch:a\\b.png", "nosuch:a/b.png" },
        { "userprof:saved\\Sub\\a.save", dir.path() + "saves/Sub/a.save" },
        { "userprof:Saved", dir.path() + "saves" },
        { "", "" },
    };
    // The buffer is carried from case to case, so each result must replace whatever the one before
    // left. The last case must bring it back to an empty string.
    std::string reused(300, 'x');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_EQ(file_mangle(c.path), c.real);
        server.mangleInto(c.path, reused);
        EXPECT_EQ(reused, c.real);
    }
}

TEST_F(FileServer, AssignValuesAreMangledWhenSet)
{
    server.setAssign("gamedata", "home:GameData/");
    // gamedata: is expanded at this moment, so images holds the real path of GameData/Images/.
    // Moving gamedata to Other/ on the next line therefore leaves images where it was.
    server.setAssign("images", "gamedata:Images/");
    server.setAssign("gamedata", "home:Other/");
    EXPECT_EQ(server.manglePath("images:a.png"), home() + "GameData/Images/a.png");
    EXPECT_EQ(server.manglePath("gamedata:a.png"), home() + "Other/a.png");
}

// A folder this system keeps elsewhere: the paths inside it go to its own real folder, the rest of
// its assign stays where it was; the deepest redirected folder wins.
TEST_F(FileServer, RedirectedFolders)
{
    const std::string saves = dir.path() + "data/Velmora/QELM3/Saves/";
    server.redirectFolder("userprof:Saved Games/Velmora/QELM3/", saves);
    // This folder lies inside the one redirected above, so Deep/b.save must come out as
    // deep/b.save and not as Saves/Deep/b.save.
    server.redirectFolder("userprof:Saved Games\\Velmora\\QELM3\\Deep", dir.path() + "deep");
    // Matching ignores case and the kind of separator but needs whole folder names: QELM30 begins
    // with QELM3 and still stays under Saved Games. A path naming the folder without a closing
    // slash gets the target without one too.
    const struct {
        const char* path;
        std::string real;
    } cases[] = {
        {"userprof:Saved Games/Velmora/QELM3/QELM3_Ann.save", saves + "QELM3_Ann.save"},
        {"USERPROF:saved games\\velmora\\qelm3\\Sub\\a.save", saves + "Sub/a.save"},
        {"userprof:Saved Games/Velmora/QELM3/", saves},
        {"userprof:Saved Games/Velmora/QELM3", dir.path() + "data/Velmora/QELM3/Saves"},
        {"userprof:Saved Games/Velmora/QELM3/Deep/b.save", dir.path() + "deep/b.save"},
        {"userprof:Saved Games/Velmora/QELM30/a.save", dir.path() + "data/Saved Games/Velmora/QELM30/a.save"},
        {"userprof:Saved Games/Velmora/", dir.path() + "data/Saved Games/Velmora/"},
        {"userappdata:Velmora/QELM3/vexo.log", dir.path() + "data/Velmora/QELM3/vexo.log"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(server.manglePath(c.path), c.real) << c.path;

    // Redirecting a folder again moves it; the file functions follow.
    server.redirectFolder("UserProf:Saved Games/Velmora/QELM3/", dir.path() + "again/");
    EXPECT_EQ(server.manglePath("userprof:Saved Games/Velmora/QELM3/a.save"), dir.path() + "again/a.save");
    // Creating the folder has to follow the redirection as well: again/ appears on disk, and no
    // Saved Games folder is left under the data folder.
    ASSERT_TRUE(server.makeDir("userprof:Saved Games/Velmora/QELM3/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "again"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "data/Saved Games"));
    EXPECT_EQ(file_mangle("userprof:Saved Games/Velmora/QELM3/a.save"), dir.path() + "again/a.save");
}

TEST_F(FileServer, SetAssignRefusals)
{
    // Two refusals: names too short to be told from a drive letter, and home in whatever case it
    // is written.
    const struct {
        const char* name;
        const char* logLine;
    } cases[] = {
        {"x", "aFileServer::setAssign(x) less than 2 chars, ignored"},
        {"", "aFileServer::setAssign() less than 2 chars, ignored"},
        {"home", "aFileServer::setAssign(home) override failed!"},
        {"HOME", "aFileServer::setAssign(HOME) override failed!"},
        {"hOmE", "aFileServer::setAssign(hOmE) override failed!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        server.setAssign(c.name, "/elsewhere/");
        EXPECT_TRUE(log.contains(c.logLine));
    }
    // A refused call must change nothing: home: still leads to the game folder, and x: is still no
    // assign.
    EXPECT_EQ(server.manglePath("home:a"), home() + "a");
    EXPECT_EQ(server.manglePath("x:a"), "x:a");
}

TEST_F(FileServer, MakeDir)
{
    LogCapture log;
    // None of the three levels exists yet, so one call has to create them all.
    EXPECT_TRUE(server.makeDir("home:Saves/Profiles/One"));
    EXPECT_TRUE(std::filesystem::is_directory(home() + "Saves/Profiles/One"));
    EXPECT_TRUE(server.makeDir("home:Saves/Profiles/One/"));    // already there
    EXPECT_TRUE(server.makeDir("home:saves\\profiles\\Two"));   // existing levels in another case
    // Had the lower-case spelling been taken literally, a second tree saves/profiles would have
    // appeared beside the first on a case-sensitive system.
    EXPECT_TRUE(std::filesystem::is_directory(home() + "Saves/Profiles/Two"));
    EXPECT_TRUE(log.lines().empty());

    // A file stands where a folder level is needed. The call must fail and log it, leaving the
    // file's content alone. The capture was empty until now, so the line found comes from this
    // call.
    dir.write("game/File", "not a folder");
    EXPECT_FALSE(server.makeDir("home:File/Sub"));
    EXPECT_TRUE(log.contains("aFileServer::makeDir("));
    EXPECT_EQ(readFile(home() + "File"), "not a folder");
}

TEST_F(FileServer, DeleteFile)
{
    dir.write("game/Old.sav", "x");
    // The name on disk is Old.sav; the request finds it although its case differs.
    EXPECT_TRUE(server.deleteFile("home:old.SAV"));
    EXPECT_FALSE(std::filesystem::exists(home() + "Old.sav"));

    LogCapture log;
    EXPECT_FALSE(server.deleteFile("home:Old.sav"));
    // The log names the file where it is looked for on disk.
    EXPECT_TRUE(log.contains("aFileServer::deleteFile(" + home() + "Old.sav) failed!"));
}

TEST_F(FileServer, ExistsOnDiskAndInArchives)
{
    dir.write("game/Real/a.txt", "a");
    // An archive answers for the folder of its own name: Packed.zip holding b.txt is reached as
    // Packed/b.txt.
    dir.write("game/Packed.zip", ZipWriter().add("b.txt", "b").bytes());
    // With false the question is whether the path is on disk, as a file or a folder. With true it
    // is whether the path opens as a file, which lets archive members in and keeps folders out.
    EXPECT_TRUE(server.exists("home:Real/a.txt", false));
    EXPECT_TRUE(server.exists("home:Real", false));
    EXPECT_FALSE(server.exists("home:Real", true)); // a folder does not open as a file
    EXPECT_TRUE(server.exists("home:Packed/b.txt", true));
    EXPECT_FALSE(server.exists("home:Packed/b.txt", false));
    EXPECT_FALSE(server.exists("home:Packed/c.txt", true));
}

TEST_F(FileServer, ExtractionGivesEachPathItsOwnCopy)
{
    // Both members have the same file name, so copies named by that alone would overwrite each
    // other.
    dir.write("game/Video.pak", ZipWriter()
                                    .add("One/intro.ogv", "first movie")
                                    .add("Two/intro.ogv", "second movie")
                                    .bytes());
    // A file planted where a shared temporary folder would put the copy is never used.
    dir.write("tmp/intro.ogv", "planted");

    const std::string one = server.extractToTemp("home:Video/One/intro.ogv");
    const std::string two = server.extractToTemp("home:Video/Two/intro.ogv");
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    EXPECT_NE(one, two);
    EXPECT_EQ(readFile(one), "first movie");
    EXPECT_EQ(readFile(two), "second movie");
    EXPECT_EQ(file_getExt(one), "ogv");
    // rfind with position 0 matches only at the start, so this checks that the copy's path begins
    // with the private folder.
    EXPECT_EQ(one.rfind(platform::folders::privateTemp(), 0), 0u);
    EXPECT_EQ(readFile(dir.path() + "tmp/intro.ogv"), "planted");

    // The second request answers the remembered copy without reading the archive again.
    file_closeArchives();
    // With the archive gone, only the remembered copy can answer. The request is also spelled in
    // another case, so the look-up of earlier copies must ignore case.
    std::filesystem::remove(home() + "Video.pak");
    EXPECT_EQ(server.extractToTemp("HOME:video/one/intro.ogv"), one);
}

TEST_F(FileServer, ExtractionOfAnUnreadableFileIsEmpty)
{
    // An empty file gives the same empty string as a missing one, so a caller cannot tell the two
    // apart by the result.
    dir.write("game/Empty.ogv", "");
    EXPECT_EQ(server.extractToTemp("home:Missing.ogv"), "");
    EXPECT_EQ(server.extractToTemp("home:Empty.ogv"), "");
}

TEST_F(FileServer, DestructorDeletesOnlyItsOwnCopies)
{
    dir.write("game/a.ogv", "a");
    std::string copy;
    std::string folder;
    std::string foreign;
    {
        aFileServer inner(dir.path() + "game");
        copy = inner.extractToTemp("home:a.ogv");
        ASSERT_FALSE(copy.empty());
        folder = platform::folders::privateTemp();
        foreign = folder + "foreign.txt";
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before the server's destructor runs.
        std::ofstream(foreign) << "not ours";
    }
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(std::filesystem::exists(foreign));
    // The foreign file kept the folder from being empty. It has to go before the second round,
    // which expects the folder itself to be removed.
    std::filesystem::remove(foreign);

    {
        aFileServer inner(dir.path() + "game");
        copy = inner.extractToTemp("home:a.ogv");
        // Cuts the copy's path after its last slash, which leaves the folder the copy was put in.
        folder = copy.substr(0, copy.rfind('/') + 1);
    }
    EXPECT_FALSE(std::filesystem::exists(folder)); // empty, so removed
}

} // namespace
