// Where per-user, shared, executable and temporary folders are on this system.
#include <gtest/gtest.h>

#include "platform/folders.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using vexo_test::ScopedEnv;
using vexo_test::TempDir;
using platform::folders::Kind;

namespace {


TEST(PlatformFolders, DataHome)
{
    // XDG_DATA_HOME is used only when it is an absolute path; unset, empty or relative, it gives
    // way to HOME with ".local/share" added. HOME has to be absolute too, or the result is empty.
    // A result ends in exactly one slash whether or not the variable did.
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/home/u", "/data/xdg/"},
        {"/data/xdg/", "/home/u", "/data/xdg/"},
        {nullptr, "/home/u", "/home/u/.local/share/"},
        {"", "/home/u/", "/home/u/.local/share/"},
        {"relative", "/home/u", "/home/u/.local/share/"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::folders::dataHome(), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(PlatformFolders, KindsLieInTheDataHome)
{
    ScopedEnv xdg("XDG_DATA_HOME", "/d");
    // Profile and AppData are the data home itself, while the other kinds are folders inside it.
    // The shared kinds lie there too, under "Common" names that keep them apart from the user's
    // own.
    const struct {
        Kind kind;
        const char* path;
    } cases[] = {
        {Kind::Profile, "/d/"},
        {Kind::AppData, "/d/"},
        {Kind::Documents, "/d/Documents/"},
        {Kind::Music, "/d/Music/"},
        {Kind::Video, "/d/Videos/"},
        {Kind::Desktop, "/d/Desktop/"},
        {Kind::StartMenu, "/d/Start Menu/"},
        {Kind::Programs, "/d/Programs/"},
        {Kind::CommonDocuments, "/d/Common Documents/"},
        {Kind::CommonMusic, "/d/Common Music/"},
        {Kind::CommonVideo, "/d/Common Videos/"},
        {Kind::CommonStartMenu, "/d/Common Start Menu/"},
        {Kind::CommonPrograms, "/d/Common Programs/"},
        {Kind::CommonAppData, "/d/Common AppData/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::folders::path(c.kind), c.path) << c.path;

    ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
    ScopedEnv noHome("HOME", nullptr);
    // With no data home the path is empty, rather than a relative "Documents/" that would land in
    // the working folder.
    EXPECT_EQ(platform::folders::path(Kind::Documents), "");
}

TEST(PlatformFolders, SavedGamesLieInTheApplicationsDataFolder)
{
    ScopedEnv xdg("XDG_DATA_HOME", "/d");
    EXPECT_EQ(platform::folders::savedGames("Velmora/QELM3/"), "/d/Velmora/QELM3/Saves/");
    // A name without a trailing slash gets one before "Saves/" is added.
    EXPECT_EQ(platform::folders::savedGames("QELM3"), "/d/QELM3/Saves/");

    ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
    ScopedEnv noHome("HOME", nullptr);
    EXPECT_EQ(platform::folders::savedGames("Velmora/QELM3/"), "");
}

// A folder of saves moved to its new place: the files arrive whole, and the folders left empty
// above the old place go, up to the bound.
TEST(PlatformFolders, MoveFolder)
{
    using platform::folders::MoveResult;
    namespace fs = std::filesystem;
    // What stands at the new place before the move. Holding means it has a save of its own,
    // UnderAFile that a regular file sits where its parent folder should be.
    enum class Target { Missing, Empty, Holding, UnderAFile };
    const struct {
        const char* name;
        bool oldFiles;
        Target target;
        MoveResult result;
    } cases[] = {
        {"to a new folder", true, Target::Missing, MoveResult::Moved},
        {"into an empty folder", true, Target::Empty, MoveResult::Moved},
        {"onto saves", true, Target::Holding, MoveResult::TargetInUse},
        {"below a file", true, Target::UnderAFile, MoveResult::Failed},
        {"an empty folder", false, Target::Missing, MoveResult::NothingToMove},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string from = dir.path() + "home/Saved Games/Velmora/QELM3/";
        std::string to = dir.path() + "home/Velmora/QELM3/Saves/";
        // The old folder is made even in the case without files, so that case tests an empty
        // folder and not a missing one.
        fs::create_directories(from);
        // Another game's save keeps "Saved Games" from becoming empty, so the clearing of empty
        // folders has to stop below it.
        dir.write("home/Saved Games/Other/keep.save", "another game's");
        if (c.oldFiles) {
            dir.write("home/Saved Games/Velmora/QELM3/QELM3_Ann.save", "game of Ann");
            dir.write("home/Saved Games/Velmora/QELM3/sub/QELM3_Bo.save", "game of Bo");
        }
        if (c.target == Target::Empty)
            fs::create_directories(to);
        if (c.target == Target::Holding)
            dir.write("home/Velmora/QELM3/Saves/QELM3_Cy.save", "game of Cy");
        if (c.target == Target::UnderAFile) {
            dir.write("home/file", "x");
            // "home/file" is a regular file, so no folder can be made under it and the move fails.
            to = dir.path() + "home/file/Saves/";
        }

        // The last argument is the bound: folders above the old place are cleared only below it,
        // and "home" itself must remain. It is given without a trailing slash here and with one in
        // the next test; both must work.
        EXPECT_EQ(platform::folders::moveFolder(from, to, dir.path() + "home"), c.result);
        EXPECT_EQ(vexo_test::readFile(dir.path() + "home/Saved Games/Other/keep.save"), "another game's");
        EXPECT_TRUE(fs::is_directory(dir.path() + "home"));
        if (c.result == MoveResult::Moved) {
            EXPECT_EQ(vexo_test::readFile(to + "QELM3_Ann.save"), "game of Ann");
            EXPECT_EQ(vexo_test::readFile(to + "sub/QELM3_Bo.save"), "game of Bo");
            // Both QELM3 and Velmora were left empty by the move, so both are gone.
            EXPECT_FALSE(fs::exists(dir.path() + "home/Saved Games/Velmora"));
        } else if (c.oldFiles) {
            // A refused or failed move leaves the old files whole in their old place. When there
            // was nothing to move, the branch below still expects the empty folders to be cleared
            // away.
            EXPECT_EQ(vexo_test::readFile(from + "QELM3_Ann.save"), "game of Ann");
            EXPECT_EQ(vexo_test::readFile(from + "sub/QELM3_Bo.save"), "game of Bo");
        } else
            EXPECT_FALSE(fs::exists(dir.path() + "home/Saved Games/Velmora"));
        if (c.target == Target::Holding) {
            EXPECT_EQ(vexo_test::readFile(to + "QELM3_Cy.save"), "game of Cy");
            // Saves are not merged: as soon as the target holds one, none of the old files is
            // brought over.
            EXPECT_FALSE(fs::exists(to + "QELM3_Ann.save"));
        }
    }
}

// Where the old folder lies on another file system (the user linked "Saved Games" there) the
// files are copied, and the old ones go only after every one arrived; the user's link stays.
TEST(PlatformFolders, MoveFolderAcrossFileSystems)
{
    namespace fs = std::filesystem;
    TempDir dir;
    // A rename cannot cross file systems, so the copying path is reached only if the two device
    // numbers differ; otherwise the test is skipped.
    struct stat here {}, shmStat {};
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shmStat) != 0
        || here.st_dev == shmStat.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    std::string shm = "/dev/shm/vexo-test-XXXXXX";
    // mkdtemp() replaces the six X characters inside the string itself, so shm holds the real name
    // from here on.
    ASSERT_NE(::mkdtemp(shm.data()), nullptr);
    // Removes the folder however the test ends, a failed ASSERT included, since it lies outside
    // the temporary folder. It is made after mkdtemp(), so it copies the final name, and it uses
    // the error_code form because a destructor must not throw.
    const struct Remove {
        std::string path;
        ~Remove()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removeShm{shm};
    fs::create_directories(shm + "/Velmora/QELM3");
    std::ofstream(shm + "/Velmora/QELM3/QELM3_Ann.save") << "game of Ann";
    fs::create_directories(dir.path() + "home");
    fs::create_directory_symlink(shm, dir.path() + "home/Saved Games");

    const std::string to = dir.path() + "home/Velmora/QELM3/Saves/";
    EXPECT_EQ(platform::folders::moveFolder(dir.path() + "home/Saved Games/Velmora/QELM3/", to,
                  dir.path() + "home/"),
        platform::folders::MoveResult::Moved);
    EXPECT_EQ(vexo_test::readFile(to + "QELM3_Ann.save"), "game of Ann");
    // The emptied folders are cleared on the far side of the link as well.
    EXPECT_FALSE(fs::exists(shm + "/Velmora"));
    EXPECT_TRUE(fs::is_symlink(dir.path() + "home/Saved Games"));
}

TEST(PlatformFolders, ExeAndSystemTemp)
{
    const std::string exe = platform::folders::exeFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), '/');
    // Looks for the test program by its file name, so renaming that program means changing this
    // line.
    EXPECT_TRUE(std::filesystem::exists(exe + "test_platform"));

    {
        ScopedEnv tmp("TMPDIR", "/var/tmp");
        EXPECT_EQ(platform::folders::systemTemp(), "/var/tmp/");
    }
    ScopedEnv tmp("TMPDIR", nullptr);
    EXPECT_EQ(platform::folders::systemTemp(), "/tmp/");
}

TEST(PlatformFolders, PrivateTemp)
{
    TempDir dir;
    ScopedEnv tmp("TMPDIR", dir.path().c_str());
    platform::folders::removePrivateTempIfEmpty(); // forget one made under another TMPDIR

    const std::string first = platform::folders::privateTemp();
    ASSERT_FALSE(first.empty());
    // rfind() with position 0 can match only at the start, so this checks that the folder lies
    // under TMPDIR.
    EXPECT_EQ(first.rfind(dir.path(), 0), 0u);
    // Later calls return the same folder as long as it is in place.
    EXPECT_EQ(platform::folders::privateTemp(), first);
    const auto perms = std::filesystem::status(first).permissions();
    // Only the group and other bits are compared, and none may be set; the owner's bits are left
    // open.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
        std::filesystem::perms::none);

    // Not removed while it holds a file.
    std::ofstream(first + "file") << "x";
    platform::folders::removePrivateTempIfEmpty();
    EXPECT_TRUE(std::filesystem::exists(first));
    std::filesystem::remove(first + "file");
    platform::folders::removePrivateTempIfEmpty();
    EXPECT_FALSE(std::filesystem::exists(first));

    // A folder planted under the old name by someone else is not taken over.
    const std::string second = platform::folders::privateTemp();
    ASSERT_FALSE(second.empty());
    std::filesystem::remove(second);
    std::filesystem::create_directory(second);
    // The folder was made again by the same user, so its owner gives nothing away; what differs
    // from the first one is that everybody may now enter and write. The next call must notice and
    // choose another name.
    std::filesystem::permissions(second, std::filesystem::perms::all);
    const std::string third = platform::folders::privateTemp();
    EXPECT_NE(third, second);
    platform::folders::removePrivateTempIfEmpty();
}

} // namespace
