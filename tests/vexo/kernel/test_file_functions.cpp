// The file functions on real files: path parts, writing, existence and reading.
#include <gtest/gtest.h>

#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"

#include <cerrno>
#include <filesystem>

using vexo_test::LogCapture;
using vexo_test::readFile;
using vexo_test::TempDir;

namespace {

// Runs the file functions against real folders, with a fresh TempDir for each test that touches
// the disk. A test lays out its files, calls a function with a path that often differs in case or
// slashes, then compares the result with what is on disk. Only one test creates an aFileServer,
// because the others use plain paths without an assign. Write tests count folder entries as well
// as reading content back, which shows up leftover or duplicate files. Where log lines matter, the
// capture starts before the calls it watches.
size_t entriesIn(const std::string& folder)
{
    size_t n = 0;
    // Counts direct children only, files and folders alike; a missing folder throws instead of
    // giving 0.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

TEST(FileFunctions, PathParts)
{
    // Directory plus name gives the whole path back, with backslashes turned into slashes. The
    // extension follows the last dot of the name alone, so "Folder.d/file" has none, and
    // "trailing." reads the same as no dot at all.
    const struct {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    } cases[] = {
        {"Folder.d/file", "Folder.d/", "file", ""},
        {"a/archive.tar.gz", "a/", "archive.tar.gz", "gz"},
        {"noext", "", "noext", ""},
        {"Data\\Sub.x\\name", "Data/Sub.x/", "name", ""},
        {"Data\\pic.PNG", "Data/", "pic.PNG", "PNG"},
        {"trailing.", "", "trailing.", ""},
        {"folder/", "folder/", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(file_getDir(c.path), c.dir);
        EXPECT_EQ(file_getName(c.path), c.name);
        EXPECT_EQ(file_getExt(c.path), c.ext);
    }
}

TEST(FileFunctions, PathPartsAreOfTheMangledPath)
{
    TempDir dir;
    aFileServer server(dir.path());
    // The assign is replaced before the path is split, so the directory part is a real path and
    // not "home:Saves/".
    EXPECT_EQ(file_getDir("home:Saves\\a.sav"), dir.path() + "Saves/");
    EXPECT_EQ(file_getName("home:Saves/a.sav"), "a.sav");
    EXPECT_EQ(file_mangle("home:a\\b"), dir.path() + "a/b");
}

TEST(FileFunctions, WriteReplacesTheWholeFile)
{
    TempDir dir;
    // The old content is 27 bytes against 3 new ones, so a write that failed to truncate would
    // leave a visible tail.
    const std::string target = dir.write("save.dat", "an older and longer content");
    EXPECT_TRUE(file_write(target, "new", 3));
    EXPECT_EQ(readFile(target), "new");
    // Zero bytes is a valid write: it succeeds and creates the file.
    EXPECT_TRUE(file_write(dir.file("fresh.dat"), "", 0));
    EXPECT_EQ(readFile(dir.file("fresh.dat")), "");
    EXPECT_EQ(entriesIn(dir.path()), 2u); // no temporary file left behind
}

TEST(FileFunctions, FailedWriteKeepsTheOldFileAndReportsFalse)
{
    TempDir dir;
    dir.write("Target/keep.txt", "kept"); // a folder where the file should go: the rename fails
    EXPECT_FALSE(file_write(dir.file("Target"), "data", 4));
    EXPECT_EQ(readFile(dir.file("Target/keep.txt")), "kept");
    // Only the folder "Target" remains, so a failed rename must also clean up its temporary file.
    EXPECT_EQ(entriesIn(dir.path()), 1u);

    // The parent folder is not created on demand; the write fails.
    EXPECT_FALSE(file_write(dir.file("Missing/file.txt"), "data", 4));
}

TEST(FileFunctions, WriteKeepsPermissionsAndResolvesCase)
{
    TempDir dir;
    const std::string target = dir.write("Saves/Game.SAV", "old");
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Must land on the existing Saves/Game.SAV. Without case resolution, a case-sensitive disk has
    // no "saves" folder to write to.
    EXPECT_TRUE(file_write(dir.file("saves/game.sav"), "new", 3));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(entriesIn(dir.file("Saves")), 1u);
    EXPECT_EQ(std::filesystem::status(target).permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(FileFunctions, ExistenceWithoutRegardToCase)
{
    TempDir dir;
    dir.write("GameData/Images/Pic.png", "x");
    // A folder counts as existing too, with or without a trailing separator of either kind. A path
    // that goes on below a plain file is neither.
    const struct {
        std::string path;
        bool exists;
        bool dir;
    } cases[] = {
        {dir.file("GameData/Images/Pic.png"), true, false},
        {dir.file("gamedata/images/PIC.PNG"), true, false},
        {dir.file("GAMEDATA\\Images"), true, true},
        {dir.file("gamedata/images/"), true, true},
        {dir.file("gamedata/images\\"), true, true},
        {dir.file("gamedata/nothing"), false, false},
        {dir.file("GameData/Images/Pic.png/x"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(file_exists(c.path), c.exists);
        EXPECT_EQ(file_dirExists(c.path), c.dir);
    }
}

TEST(FileFunctions, ReadingRealFiles)
{
    TempDir dir;
    dir.write("Text/A.txt", "hello");
    dir.write("empty.txt", "");
    LogCapture log;

    uint32_t size = 99;
    auto data = file_readFullAndMalloc(dir.file("text/a.TXT"), size);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), size), "hello");
    EXPECT_EQ(file_getSize(dir.file("text/a.TXT")), 5);

    // An empty file gives null data just as a missing one does; only the silent log and
    // file_canOpen tell them apart.
    data = file_readFullAndMalloc(dir.file("empty.txt"), size);
    EXPECT_FALSE(data);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(file_canOpen(dir.file("empty.txt")));
    // Has to come before the missing file is read, since the capture keeps every line from here
    // on.
    EXPECT_TRUE(log.lines().empty());

    data = file_readFullAndMalloc(dir.file("missing.txt"), size);
    EXPECT_FALSE(data);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(log.contains("file_readFullAndMalloc. Error open file: " + dir.file("missing.txt")));
    EXPECT_FALSE(file_canOpen(dir.file("Text"))); // a folder is not a file
    // Zero is also the size of an empty file, so the log line is what marks the failure.
    EXPECT_EQ(file_getSize(dir.file("missing.txt")), 0);
    EXPECT_TRUE(log.contains("file_getSize. Error open file: " + dir.file("missing.txt")));
}

// Reading into a writer appends the file to what it holds; a file that cannot be read leaves the
// writer as it was and logs the line the other read logs.
TEST(FileFunctions, WhyAFileCannotBeOpenedIsTheSystemsReason)
{
    vexo_test::TempDir dir;
    dir.write("Data/Room.ini", "[Room]\n");
    // A folder with a file's name: it is found but cannot be read as a file, hence EISDIR below
    // and not ENOENT.
    std::filesystem::create_directories(dir.path() + "Data/Items.ini");
    // The name given is the one on disk, whatever case the path asked with.
    EXPECT_EQ(file_realPath(dir.path() + "data/room.INI"), dir.path() + "Data/Room.ini");
    EXPECT_EQ(file_openError(dir.path() + "data/room.INI"), 0);
    EXPECT_EQ(file_openError(dir.path() + "Data/items.ini"), EISDIR);
    EXPECT_EQ(file_openError(dir.path() + "Data/none.ini"), ENOENT);
}

TEST(FileFunctions, ReadingIntoAWriterAppends)
{
    TempDir dir;
    dir.write("Text/A.txt", "hello");
    dir.write("empty.txt", "");
    aByteWriter into;
    into.writeBytes("ab", 2);
    // Builds the string anew on each call, so it shows the writer's content at that moment.
    const auto text = [&into] { return std::string(reinterpret_cast<const char*>(into.data()), into.size()); };
    LogCapture log;

    EXPECT_TRUE(file_readFullInto(dir.file("text/a.TXT"), into));
    EXPECT_EQ(text(), "abhello");
    // Unlike the allocating read, an empty file is reported as success here, with nothing added.
    EXPECT_TRUE(file_readFullInto(dir.file("empty.txt"), into));
    EXPECT_EQ(text(), "abhello");
    EXPECT_TRUE(log.lines().empty());

    EXPECT_FALSE(file_readFullInto(dir.file("missing.txt"), into));
    EXPECT_FALSE(file_readFullInto(dir.file("Text"), into)); // a folder is not a file
    EXPECT_EQ(text(), "abhello");
    EXPECT_TRUE(log.contains("file_readFullAndMalloc. Error open file: " + dir.file("missing.txt")));
}

} // namespace
