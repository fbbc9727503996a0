// The POSIX file helpers: case-insensitive resolution, replacing and exclusive writes.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/test_support.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

using vexo_test::readFile;
using vexo_test::TempDir;

namespace {

TEST(PlatformFiles, ResolveCaseless)
{
    TempDir dir;
    dir.write("GameData/Images/Pic.png", "x");
    dir.write("GameData/Sounds/", "");
    // Components are matched one after another, and from the first one that has no match the rest
    // is kept as it was asked for: "gamedata/missing/Pic.png" gives "GameData/missing/Pic.png".
    // Dots, doubled slashes and a trailing slash come back unchanged.
    const struct {
        std::string path;
        std::string resolved;
    } cases[] = {
        {dir.file("GameData/Images/Pic.png"), dir.file("GameData/Images/Pic.png")},
        {dir.file("gamedata/IMAGES/pic.PNG"), dir.file("GameData/Images/Pic.png")},
        {dir.file("gamedata/images/"), dir.file("GameData/Images/")},
        {dir.file("gamedata/images/new.png"), dir.file("GameData/Images/new.png")},
        {dir.file("gamedata/missing/Pic.png"), dir.file("GameData/missing/Pic.png")},
        {dir.file("gamedata/./images//pic.png"), dir.file("GameData/./Images//Pic.png")},
        {dir.file("GAMEDATA/images/pic.png/deeper"), dir.file("GameData/Images/Pic.png/deeper")},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::resolveCaseless(c.path), c.resolved) << c.path;
}

TEST(PlatformFiles, ResolveCaselessPicksOneOfSeveralMatchesStably)
{
    TempDir dir;
    // Both folders fit either spelling, so this needs a file system that tells case apart.
    dir.write("b/x", "");
    dir.write("B/x", "");
    EXPECT_EQ(platform::resolveCaseless(dir.file("b/x")), dir.file("b/x"));
    // The exact "B" wins over "b", and only then does "X", which has no exact match, fall back to
    // "x".
    EXPECT_EQ(platform::resolveCaseless(dir.file("B/X")), dir.file("B/x"));
}

TEST(PlatformFiles, PathKinds)
{
    TempDir dir;
    dir.write("f", "x");
    EXPECT_EQ(platform::pathKind(dir.file("f")), platform::PathKind::File);
    EXPECT_EQ(platform::pathKind(dir.path()), platform::PathKind::Folder);
    EXPECT_EQ(platform::pathKind(dir.file("none")), platform::PathKind::Missing);
    // A character device is neither a regular file nor a folder.
    EXPECT_EQ(platform::pathKind("/dev/null"), platform::PathKind::Other);
    EXPECT_EQ(platform::pathKind(""), platform::PathKind::Missing);
}

TEST(PlatformFiles, FoldersMadeListedAndRemoved)
{
    TempDir dir;
    using R = platform::MakeFolderResult;
    EXPECT_EQ(platform::makeFolder(dir.file("a")), R::Created);
    EXPECT_EQ(platform::makeFolder(dir.file("a")), R::AlreadyExists);
    // Only the last component is made; a missing parent has a result of its own and is not created
    // along the way.
    EXPECT_EQ(platform::makeFolder(dir.file("x/y")), R::MissingParent);
    dir.write("a/one", "1");
    dir.write("a/two", "2");

    std::vector<std::string> names;
    ASSERT_TRUE(platform::listFolder(dir.file("a"), names));
    // A folder is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
    EXPECT_FALSE(platform::listFolder(dir.file("none"), names));

    EXPECT_FALSE(platform::removeFolder(dir.file("a"))); // not empty
    EXPECT_TRUE(platform::removeFile(dir.file("a/one")));
    // Removing a file that is already gone counts as failure, not as success.
    EXPECT_FALSE(platform::removeFile(dir.file("a/one")));
    EXPECT_TRUE(platform::removeFile(dir.file("a/two")));
    EXPECT_TRUE(platform::removeFolder(dir.file("a")));
}

TEST(PlatformFiles, WriteNewFileNeverUsesWhatIsThere)
{
    TempDir dir;
    using R = platform::CreateResult;
    EXPECT_EQ(platform::writeNewFile(dir.file("new"), "abc", 3), R::Created);
    EXPECT_EQ(readFile(dir.file("new")), "abc");

    EXPECT_EQ(platform::writeNewFile(dir.file("new"), "xyz", 3), R::AlreadyExists);
    EXPECT_EQ(readFile(dir.file("new")), "abc");

    // A planted link, even a dangling one, is neither followed nor replaced.
    const std::string victim = dir.write("victim", "victim");
    std::filesystem::create_symlink(victim, dir.file("link"));
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("dangling"));
    EXPECT_EQ(platform::writeNewFile(dir.file("link"), "evil", 4), R::AlreadyExists);
    EXPECT_EQ(platform::writeNewFile(dir.file("dangling"), "evil", 4), R::AlreadyExists);
    EXPECT_EQ(readFile(victim), "victim");
    // Opening the dangling link for writing in the ordinary way would have created its target, so
    // the target's absence shows that the link was not followed.
    EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere")));

    EXPECT_EQ(platform::writeNewFile(dir.file("missing/file"), "x", 1), R::Failed);
}

TEST(PlatformFiles, WriteFileReplacing)
{
    TempDir dir;
    const std::string target = dir.write("save", "old content");
    EXPECT_TRUE(platform::writeFileReplacing(target, "new", 3));
    EXPECT_EQ(readFile(target), "new");

    std::vector<std::string> names;
    platform::listFolder(dir.path(), names);
    // The folder holds the target and nothing else, so the temporary file of the write has not
    // been left beside it.
    EXPECT_EQ(names, std::vector<std::string>{"save"});

    EXPECT_FALSE(platform::writeFileReplacing(dir.file("missing/save"), "x", 1));
}

// A process id that named a process a moment ago and names none now.
pid_t deadProcessId()
{
    const pid_t child = fork();
    // _exit() ends the child without running the exit handlers or flushing the stdio buffers it
    // inherited, which would otherwise repeat the test process's output.
    if (child == 0)
        _exit(0);
    int status = 0;
    // Until it is waited for, an ended child remains as a zombie and its id still names a process.
    // Only after this call is the id free.
    waitpid(child, &status, 0);
    return child;
}

// A write killed between creating its temporary file and renaming it leaves that file behind; the
// next write of the same file, or a look at it on start, removes it, and only it.
TEST(PlatformFiles, LeftoversOfInterruptedWritesGo)
{
    TempDir dir;
    const std::string dead = std::to_string(deadProcessId());
    const std::string own = std::to_string(getpid());
    // The parent's id stands for a process that is alive but is not this one.
    const std::string running = std::to_string(getppid());
    // A leftover is named exactly "save.tmp", a process id, "_" and a number, with nothing after
    // it, and that process must be gone. The entries that stay each break one part of this: a live
    // process, no number, a stray underscore, a suffix, process id 0, or another base name, where
    // case counts.
    const struct {
        std::string name;
        bool removed;
    } entries[] = {
        {"save.tmp" + dead + "_0", true},
        {"save.tmp" + dead + "_17", true},
        {"save.tmp" + own + "_3", false},      // this process may be writing it
        {"save.tmp" + running + "_1", false},  // so may one that runs
        {"save.tmp" + dead, false},
        {"save.tmp" + dead + "_", false},
        {"save.tmp_" + dead + "_0", false},
        {"save.tmp" + dead + "_0.bak", false},
        {"save.tmp0_0", false},
        {"save.bad", false},
        {"save.dat.tmp" + dead + "_0", false}, // another file's
        {"Save.tmp" + dead + "_0", false},
        {"other.tmp" + dead + "_0", false},
    };
    dir.write("save", "whole");
    for (const auto& e : entries)
        dir.write(e.name, "part");
    // A folder of that name is not a file the writer left.
    dir.write("save.tmp" + dead + "_9/inside", "x");

    // The two are the "_0" and "_17" files of the dead process; the folder ending in "_9" has a
    // fitting name but is neither counted nor removed.
    EXPECT_EQ(platform::removeReplacementLeftovers(dir.file("save")), 2);
    for (const auto& e : entries)
        EXPECT_EQ(platform::pathExists(dir.file(e.name)), !e.removed) << e.name;
    EXPECT_TRUE(platform::isFolder(dir.file("save.tmp" + dead + "_9")));
    EXPECT_EQ(readFile(dir.file("save")), "whole");

    // This time no separate cleanup is called: the replacing write has to remove the leftover
    // itself.
    dir.write("save.tmp" + dead + "_5", "part");
    EXPECT_TRUE(platform::writeFileReplacing(dir.file("save"), "new", 3));
    EXPECT_FALSE(platform::pathExists(dir.file("save.tmp" + dead + "_5")));
    EXPECT_EQ(readFile(dir.file("save")), "new");

    // A folder that does not exist holds no leftovers, so the result is 0 and not an error value.
    EXPECT_EQ(platform::removeReplacementLeftovers(dir.file("missing/save")), 0);
}

TEST(PlatformFiles, ReadingDescriptors)
{
    TempDir dir;
    const std::string content(100000, 'q');
    dir.write("data", content);
    dir.write("sub/x", "");

    // The system lets a folder be opened for reading, so the helper has to look at the kind of
    // what it opened and refuse.
    EXPECT_EQ(platform::openRegularFile(dir.file("sub")), -1);
    EXPECT_EQ(platform::openRegularFile(dir.file("none")), -1);
    const int fd = platform::openRegularFile(dir.file("data"));
    ASSERT_GE(fd, 0);
    EXPECT_EQ(platform::descriptorSize(fd), 100000);
    // The buffer is twice the size of the file, so the read has to stop at the end of the file and
    // return the bytes it got, 100000, rather than the room it was offered.
    std::string buffer(200000, '\0');
    EXPECT_EQ(platform::readDescriptor(fd, buffer.data(), buffer.size()), 100000);
    EXPECT_EQ(buffer.substr(0, 100000), content);
    platform::closeDescriptor(fd);
}

// Sets a folder's modification time, as on data installed long ago (or stamped by a clock ahead).
void setFolderTime(const std::string& folder, std::chrono::seconds fromNow)
{
    // The time is taken from the file clock because last_write_time() expects a time point of that
    // clock. A negative offset lies in the past, a positive one in the future.
    std::filesystem::last_write_time(
        folder, std::filesystem::file_time_type::clock::now() + fromNow);
}

// Listings are kept between lookups; entries added, renamed or removed after a listing was kept
// must be seen, whether the folder had changed long ago or just before.
TEST(PlatformFiles, ResolveCaselessSeesLaterChanges)
{
    // Two changes in quick succession can leave a fresh folder with the same time stamp, so there
    // the stamp alone does not prove a kept listing current. An aged folder covers the case where
    // the stamp lies well in the past.
    for (const bool aged : {true, false}) {
        SCOPED_TRACE(aged ? "folder changed long ago" : "fresh folder");
        TempDir dir;
        dir.write("Data/other", "");
        const std::string folder = dir.file("Data");
        // No step creates this exact spelling, so a result that names an existing file comes from
        // a caseless match.
        const std::string probe = dir.file("data/image.png");
        // The steps build on each other. After the third one both Image.PNG and IMAGE.png fit, and
        // IMAGE.png is expected, which comes first in byte order; renaming it away brings
        // Image.PNG back, and once that is removed the name returns as it was asked for, under the
        // real folder name.
        const struct {
            void (*change)(const std::string& folder);
            const char* resolved; // under the temporary folder
        } steps[] = {
            {[](const std::string&) {}, "Data/image.png"},
            {[](const std::string& f) { std::ofstream(f + "/Image.PNG") << "x"; },
                "Data/Image.PNG"},
            {[](const std::string& f) { std::ofstream(f + "/IMAGE.png") << "x"; },
                "Data/IMAGE.png"},
            {[](const std::string& f) { std::filesystem::rename(f + "/IMAGE.png", f + "/x.png"); },
                "Data/Image.PNG"},
            {[](const std::string& f) { std::filesystem::remove(f + "/Image.PNG"); },
                "Data/image.png"},
        };
        for (const auto& step : steps) {
            step.change(folder);
            // Done again after every step, since adding, renaming or removing an entry stamps the
            // folder with the current time.
            if (aged)
                setFolderTime(folder, -std::chrono::hours(1));
            EXPECT_EQ(platform::resolveCaseless(probe), dir.file(step.resolved));
            // The second lookup follows with no change in between, so it can be answered from the
            // listing the first one kept and must agree with it.
            EXPECT_EQ(platform::resolveCaseless(probe), dir.file(step.resolved));
        }
    }
}

TEST(PlatformFiles, AbsenceProofs)
{
    TempDir dir;
    dir.write("Data/Images/pic.png", "x");
    dir.write("Data/file", "x");
    dir.write("Future/", "");
    // The times are set after all the writes, because creating an entry in a folder would set that
    // folder's time back to now.
    setFolderTime(dir.path(), -std::chrono::hours(1));
    setFolderTime(dir.file("Data"), -std::chrono::hours(1));
    setFolderTime(dir.file("Data/Images"), -std::chrono::hours(1));
    setFolderTime(dir.file("Future"), std::chrono::hours(1));

    // A proof names the deepest existing folder on the path, the one in which the next component
    // was not found: for "Data/Missing/deeper/none.png" that is "Data/", and "deeper" is never
    // looked for. The folder keeps the spelling of the path, doubled slashes and dots included.
    const struct {
        const char* path;
        const char* folder; // where the search stops; null when no proof is given
    } cases[] = {
        {"Data/Images/none.png", "Data/Images/"},
        {"Data/Missing/deeper/none.png", "Data/"},
        {"Data/Images/pic.png", nullptr}, // exists
        {"Data/Images/PIC.PNG", nullptr}, // exists in another case
        {"data/images/none.png", nullptr}, // reached through folders found in another case
        {"Data/file/none", nullptr}, // a file where a folder should be
        {"Future/none", nullptr}, // a stamp ahead of the clock tells nothing apart
        {"Data//Images/./none.png", "Data//Images/./"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        platform::AbsenceProof proof;
        ASSERT_EQ(platform::proveAbsent(dir.file(c.path), proof), c.folder != nullptr);
        if (!c.folder)
            continue;
        EXPECT_EQ(proof.folder, dir.file(c.folder));
        EXPECT_TRUE(platform::stillAbsent(proof));
    }
    platform::AbsenceProof none;
    EXPECT_FALSE(platform::proveAbsent("", none));
}

TEST(PlatformFiles, AbsenceProofsEndWithTheFolderChanging)
{
    // A proof rests on the whole folder staying as it was, so even an unrelated new entry ends it.
    // The caller then has to search again, which costs time but cannot give a wrong answer.
    const struct {
        const char* name;
        void (*change)(const TempDir& dir);
    } changes[] = {
        {"entry added in another case",
            [](const TempDir& d) { std::ofstream(d.file("Data/NONE.TXT")) << "x"; }},
        {"unrelated entry added",
            [](const TempDir& d) { std::ofstream(d.file("Data/other.txt")) << "x"; }},
        {"entry removed", [](const TempDir& d) { std::filesystem::remove(d.file("Data/keep")); }},
        {"entry renamed",
            [](const TempDir& d) {
                std::filesystem::rename(d.file("Data/keep"), d.file("Data/none.txt"));
            }},
        {"folder replaced",
            [](const TempDir& d) {
                // The old folder is moved aside and not deleted, so it still exists when the new
                // one is made and the two cannot share an inode number.
                std::filesystem::rename(d.file("Data"), d.file("Old"));
                std::filesystem::create_directory(d.file("Data"));
                // The new folder gets the old one's time, so a proof that compared nothing but the
                // path and the time would wrongly still hold.
                std::filesystem::last_write_time(
                    d.file("Data"), std::filesystem::last_write_time(d.file("Old")));
            }},
        {"folder removed", [](const TempDir& d) { std::filesystem::remove_all(d.file("Data")); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("Data/keep", "x");
        // With the stamp an hour back, any change to the entries moves it much further than the
        // file system's time resolution.
        setFolderTime(dir.file("Data"), -std::chrono::hours(1));
        platform::AbsenceProof proof;
        ASSERT_TRUE(platform::proveAbsent(dir.file("Data/none.txt"), proof));
        // The proof must hold before the change; otherwise its failing afterwards would show
        // nothing.
        ASSERT_TRUE(platform::stillAbsent(proof));
        c.change(dir);
        EXPECT_FALSE(platform::stillAbsent(proof));
    }
}

} // namespace
