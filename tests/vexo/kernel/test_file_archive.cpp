// Reading through folders packed as zip/pak archives.
#include <gtest/gtest.h>

#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "support/scoped_env.h"
#include "support/test_support.h"
#include "support/zip_writer.h"
#include "util/a_bytestream.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using vexo_test::LogCapture;
using vexo_test::ScopedEnv;
using vexo_test::TempDir;
using vexo_test::ZipWriter;

namespace {

std::string readText(const std::string& path)
{
    uint32_t size = 0;
    const auto data = file_readFullAndMalloc(path, size);
    return data ? std::string(reinterpret_cast<const char*>(data.get()), size) : std::string("<none>");
}

// A game folder "game/" inside a private temp folder, with a file server whose home it is.
class FileArchive : public ::testing::Test {
protected:
    FileArchive() : server(dir.path() + "game") {}
    ~FileArchive() override { file_closeArchives(); }

    std::string home() const { return dir.path() + "game/"; }
    void writeZip(const std::string& name, const ZipWriter& zip) const { dir.write(name, zip.bytes()); }

    TempDir dir;
    aFileServer server;
};

TEST_F(FileArchive, RealFileBesideArchiveWins)
{
    dir.write("game/GameData/a.txt", "real");
    writeZip("game/GameData.zip", ZipWriter().add("a.txt", "packed a").add("b.txt", "packed b"));

    EXPECT_EQ(readText("home:GameData/a.txt"), "real");
    EXPECT_EQ(readText("home:GameData/b.txt"), "packed b");
    EXPECT_TRUE(file_canOpen("home:GameData/b.txt"));
    EXPECT_FALSE(file_exists("home:GameData/b.txt")); // on disk only
    EXPECT_TRUE(server.exists("home:GameData/b.txt", true));
    EXPECT_FALSE(server.exists("home:GameData/b.txt", false));
}

TEST_F(FileArchive, FileTwoFoldersBelowPackedFolder)
{
    const std::string content(5000, 'x');
    writeZip("game/GameData.pak", ZipWriter()
                                      .add("Images/Sub/x.png", content)
                                      .add("Images/Sub/s.txt", "stored", ZipWriter::Stored));

    EXPECT_EQ(readText("home:GameData/Images/Sub/x.png"), content);
    EXPECT_EQ(readText("home:GameData\\Images\\Sub\\s.txt"), "stored");
    EXPECT_EQ(readText("HOME:gamedata/images/sub/S.TXT"), "stored");
    EXPECT_EQ(file_getSize("home:GameData/Images/Sub/x.png"), 5000);
    aByteWriter into;
    ASSERT_TRUE(file_readFullInto("home:GameData/Images/Sub/x.png", into));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(into.data()), into.size()), content);

    aFile file("home:GameData/Images/Sub/s.txt");
    ASSERT_TRUE(file.IsValid());
    EXPECT_EQ(file.GetSize(), 6u);
}

TEST_F(FileArchive, MemberCaseIsIgnoredByReadersButNotBySize)
{
    writeZip("game/GameData.zip", ZipWriter().add("Images/Pic.PNG", "12345"));
    LogCapture log;

    EXPECT_EQ(readText("home:GameData/images/pic.png"), "12345");
    EXPECT_TRUE(file_canOpen("home:GameData/images/pic.png"));
    EXPECT_EQ(file_getSize("home:GameData/Images/Pic.PNG"), 5);
    EXPECT_EQ(file_getSize("home:GameData/images/pic.png"), 0);
    EXPECT_TRUE(log.contains("file_getSize. Error open file: home:GameData/images/pic.png"));
}

// Real archives hold names that differ only in case (compiled classes, generated files): each must
// read back as its own member, whichever comes first in the directory. A name that matches none
// exactly still finds the first case-blind match.
TEST_F(FileArchive, ExactMemberNameWinsOverACaseBlindMatch)
{
    writeZip("game/Lower.zip",
        ZipWriter()
            .add("Sub/Runtimeconfig.class", "lower c")
            .add("Sub/RuntimeConfig.class", "upper C", ZipWriter::Stored));
    writeZip("game/Upper.zip",
        ZipWriter()
            .add("Sub/RuntimeConfig.class", "upper C", ZipWriter::Stored)
            .add("Sub/Runtimeconfig.class", "lower c"));
    const struct {
        std::string folder; // the archive's folder as written
        std::string otherCase; // the same folder in other letters
        const char* caseBlindHit; // the first of the two in directory order
    } archives[] = {
        {"home:Lower/Sub/", "HOME:lower/Sub/", "lower c"},
        {"home:Upper/Sub/", "home:UPPER/Sub/", "upper C"},
    };
    for (const auto& a : archives) {
        SCOPED_TRACE(a.folder);
        EXPECT_EQ(readText(a.folder + "Runtimeconfig.class"), "lower c");
        EXPECT_EQ(readText(a.folder + "RuntimeConfig.class"), "upper C");
        EXPECT_TRUE(file_canOpen(a.folder + "RuntimeConfig.class"));
        EXPECT_TRUE(server.exists(a.folder + "Runtimeconfig.class", true));
        EXPECT_EQ(file_getSize(a.folder + "Runtimeconfig.class"), 7);
        // The archive standing in for the folder is still found without regard to case.
        EXPECT_EQ(readText(a.otherCase + "RuntimeConfig.class"), "upper C");
        EXPECT_EQ(readText(a.otherCase + "Runtimeconfig.class"), "lower c");
        EXPECT_EQ(readText(a.folder + "RUNTIMECONFIG.CLASS"), a.caseBlindHit);
    }
}

TEST_F(FileArchive, ArchiveNameAndRealFoldersResolvedWithoutCase)
{
    writeZip("game/Data/SOUNDS.PAK", ZipWriter().add("click.wav", "wav"));
    dir.write("game/Data/Texts/Menu.TXT", "menu");

    EXPECT_EQ(readText("home:data/sounds/click.wav"), "wav");
    EXPECT_EQ(readText("home:DATA/texts/menu.txt"), "menu");
}

TEST_F(FileArchive, PathsLongerThanTheLimitAreNotSearchedInArchives)
{
    // Member names made of 40-character folders so that no single component is too long for disk.
    auto memberOfLength = [&](size_t total) {
        const std::string prefix = home() + "Pack/";
        std::string member;
        while (prefix.size() + member.size() + 41 < total)
            member += std::string(40, 'd') + "/";
        member += std::string(total - prefix.size() - member.size(), 'f');
        return member;
    };
    const std::string fits = memberOfLength(259);
    const std::string tooLong = memberOfLength(260);
    writeZip("game/Pack.zip", ZipWriter().add(fits, "fits").add(tooLong, "too long"));

    ASSERT_EQ((home() + "Pack/" + fits).size(), 259u);
    EXPECT_EQ(readText("home:Pack/" + fits), "fits");
    EXPECT_FALSE(file_canOpen("home:Pack/" + tooLong));
}

TEST_F(FileArchive, SearchClimbsInsideHomeButNeverAboveIt)
{
    // An archive standing in for home itself lies in home's parent: never searched.
    writeZip("game.zip", ZipWriter().add("GameData/a.txt", "outside"));
    EXPECT_FALSE(file_canOpen("home:GameData/a.txt"));

    writeZip("game/GameData.zip", ZipWriter().add("Images/a.png", "deep"));
    EXPECT_EQ(readText("home:GameData/Images/a.png"), "deep");

    // The deepest archive found decides; a member it lacks is not looked for further up.
    writeZip("game/GameData/Images.zip", ZipWriter().add("other.png", "other"));
    file_closeArchives();
    EXPECT_FALSE(file_canOpen("home:GameData/Images/a.png"));
    EXPECT_EQ(readText("home:GameData/Images/other.png"), "other");
}

TEST_F(FileArchive, PathUnderNoBuiltinFolderIsNotSearched)
{
    // Every built-in folder moved away from the archive's folder.
    ScopedEnv tmp("TMPDIR", dir.path() + "tmp");
    ScopedEnv xdg("XDG_DATA_HOME", dir.path() + "data");
    aFileServer isolated(dir.path() + "game");
    writeZip("other/Pack.zip", ZipWriter().add("a.txt", "a"));
    EXPECT_FALSE(file_canOpen(dir.path() + "other/Pack/a.txt"));

    // The same archive is found once the folder is under one of them.
    writeZip("tmp/Pack.zip", ZipWriter().add("a.txt", "a"));
    EXPECT_TRUE(file_canOpen("temp:Pack/a.txt"));
}

TEST_F(FileArchive, FolderTestsAnywhere)
{
    dir.write("game/Real/file.txt", "x");
    writeZip("game/GameData.zip", ZipWriter().add("Images/", "").add("Images/a.png", "a"));
    writeZip("game/Packed.pak", ZipWriter().add("a.txt", "a"));
    server.setAssign("blank", ""); // mangles to an empty real path

    const struct {
        const char* path;
        bool anywhere;
        bool onDisk;
    } cases[] = {
        {"home:GameData/Images", true, false},
        {"home:GameData/images/", true, false},
        {"home:GameData/Nope", false, false},
        {"home:Packed", true, false}, // the archive stands in for the folder itself
        {"home:Real", true, true},
        {"home:Real\\", true, true},
        {"home:real", true, true},
        {"", false, false},
        {"blank:", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(file_dirExistsAnywhere(c.path), c.anywhere);
        EXPECT_EQ(server.dirExists(c.path, true), c.anywhere);
        EXPECT_EQ(server.dirExists(c.path, false), c.onDisk);
    }
}

TEST_F(FileArchive, ArchivesStayOpenUntilClosed)
{
    writeZip("game/GameData.zip", ZipWriter().add("a.txt", "first"));
    EXPECT_EQ(readText("home:GameData/a.txt"), "first");

    // Replaced on disk (a new file, as an update would): the open archive still reads the old one.
    writeZip("game/new.zip", ZipWriter().add("a.txt", "second"));
    std::filesystem::rename(home() + "new.zip", home() + "GameData.zip");
    EXPECT_EQ(readText("home:GameData/a.txt"), "first");

    file_closeArchives();
    EXPECT_EQ(readText("home:GameData/a.txt"), "second");
}

// Damage applied to a good archive holding "a.txt" (deflated, 3,000 bytes) and "b.txt" (stored).
struct Damage {
    const char* name;
    void (*apply)(std::string& zip);
};

size_t centralEntry(const std::string& zip, size_t index)
{
    size_t at = 0;
    for (size_t i = 0; i <= index; ++i)
        at = zip.find("PK\x01\x02", i == 0 ? 0 : at + 4);
    return at;
}

void put32(std::string& zip, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        zip[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

const Damage kDamages[] = {
    {"cut before the end record", [](std::string& z) { z.resize(z.size() - 10); }},
    {"cut in the middle", [](std::string& z) { z.resize(z.size() / 2); }},
    {"only the end record", [](std::string& z) { z = z.substr(z.size() - 22); }},
    {"not an archive", [](std::string& z) { z = std::string(300, 'Z'); }},
    {"empty file", [](std::string& z) { z.clear(); }},
    {"huge declared size", [](std::string& z) { put32(z, centralEntry(z, 0) + 24, 0x7FFFFFF0u); }},
    {"stored size above packed size", [](std::string& z) { put32(z, centralEntry(z, 1) + 24, 1000000u); }},
    {"packed size beyond the file", [](std::string& z) { put32(z, centralEntry(z, 0) + 20, 0x7FFFFFF0u); }},
    {"data offset beyond the file", [](std::string& z) { put32(z, centralEntry(z, 0) + 42, 0x7FFFFF00u); }},
    {"data offset beyond the file (stored)", [](std::string& z) { put32(z, centralEntry(z, 1) + 42, 0x7FFFFF00u); }},
    {"central directory offset wrong", [](std::string& z) { put32(z, z.size() - 6, 0x7FFFFF00u); }},
    {"central directory size wrong", [](std::string& z) { put32(z, z.size() - 10, 0x7FFFFF00u); }},
    {"name length beyond the directory", [](std::string& z) { z[centralEntry(z, 1) + 28] = '\xFF'; z[centralEntry(z, 1) + 29] = '\xFF'; }},
    // The first member's data starts after its 30-byte header and 5-byte name.
    {"invalid deflate block", [](std::string& z) { z[35] = 0x07; }},
};

TEST_F(FileArchive, DamagedArchivesAreRefusedWithALogLine)
{
    std::string content;
    for (int i = 0; i < 3000; ++i)
        content += static_cast<char>('a' + (i * 7919) % 26);
    const std::string good = ZipWriter().add("a.txt", content).add("b.txt", "bbbb", ZipWriter::Stored).bytes();

    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        std::string zip = good;
        damage.apply(zip);
        dir.write("game/Broken.zip", zip);
        LogCapture log;

        uint32_t sizeA = 1, sizeB = 1;
        const auto a = file_readFullAndMalloc("home:Broken/a.txt", sizeA);
        const auto b = file_readFullAndMalloc("home:Broken/b.txt", sizeB);
        // Either refused, or (where the damage misses the member) the exact content.
        if (a)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.get()), sizeA), content);
        else
            EXPECT_TRUE(log.contains("file_readFullAndMalloc. Error open file: home:Broken/a.txt"));
        if (b)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.get()), sizeB), "bbbb");
        else
            EXPECT_TRUE(log.contains("file_readFullAndMalloc. Error open file: home:Broken/b.txt"));
        EXPECT_FALSE(a && b) << "some damage must be seen";
        file_closeArchives();
    }
}

TEST_F(FileArchive, ReasonForARefusedArchiveIsLogged)
{
    dir.write("game/Broken.pak", std::string(100, 'x'));
    LogCapture log;
    EXPECT_FALSE(file_canOpen("home:Broken/a.txt"));
    EXPECT_TRUE(log.contains("file_openArchive. Not a valid archive: " + home() + "Broken.pak"));
}

// Failed lookups are remembered per folder level; each case looks a path up, changes the disk
// (with plain file streams or through the file layer) and looks again. Every case runs once on
// folders that changed long ago, whose failed lookups are remembered, and once on fresh ones.
struct LaterChange {
    const char* name;
    void (*setUp)(const TempDir& dir);
    const char* probe;
    bool folder; // probed with file_dirExistsAnywhere, else with file_canOpen
    void (*change)(const TempDir& dir);
    bool before;
    bool after;
};

std::string zipOf(const std::string& member)
{
    return ZipWriter().add(member, member).bytes();
}

void writeThroughLayer(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(file_write(path, bytes.data(), bytes.size())) << path;
}

void nothing(const TempDir&) { }
void realFolders(const TempDir& dir)
{
    dir.write("game/GameData/Images/other.png", "o");
}

const LaterChange kLaterChanges[] = {
    {"archive for the deepest folder, on disk", realFolders, "home:GameData/Images/a.png", false,
        [](const TempDir& dir) { dir.write("game/GameData/Images.zip", zipOf("a.png")); }, false,
        true},
    {"archive for the deepest folder, through the layer", realFolders,
        "home:GameData/Images/a.png", false,
        [](const TempDir&) { writeThroughLayer("home:GameData/Images.zip", zipOf("a.png")); },
        false, true},
    {"archive two levels up, in another case", realFolders, "home:GameData/Images/a.png", false,
        [](const TempDir& dir) { dir.write("game/GAMEDATA.PAK", zipOf("Images/a.png")); }, false,
        true},
    {"archive for folders that did not exist", nothing, "home:Packs/Sub/a.txt", false,
        [](const TempDir& dir) { dir.write("game/Packs/Sub.zip", zipOf("a.txt")); }, false, true},
    {"archive replacing a folder of its name",
        [](const TempDir& dir) { dir.write("game/GameData/Images.zip/x", ""); },
        "home:GameData/Images/a.png", false,
        [](const TempDir& dir) {
            std::filesystem::remove_all(dir.file("game/GameData/Images.zip"));
            dir.write("game/GameData/Images.zip", zipOf("a.png"));
        },
        false, true},
    {"deeper archive added below a packed folder",
        [](const TempDir& dir) { dir.write("game/GameData.zip", zipOf("Images/a.png")); },
        "home:GameData/Images/a.png", false,
        [](const TempDir& dir) { dir.write("game/GameData/Images.zip", zipOf("b.png")); }, true,
        false},
    {"removed archive, once closed",
        [](const TempDir& dir) { dir.write("game/GameData.zip", zipOf("Images/a.png")); },
        "home:GameData/Images/a.png", false,
        [](const TempDir& dir) {
            std::filesystem::remove(dir.file("game/GameData.zip"));
            file_closeArchives();
        },
        true, false},
    {"real file, on disk", realFolders, "home:GameData/Images/a.png", false,
        [](const TempDir& dir) { dir.write("game/GameData/Images/a.png", "a"); }, false, true},
    {"real file in another case, through the layer", realFolders, "home:GameData/Images/a.png",
        false, [](const TempDir&) { writeThroughLayer("home:GameData/Images/A.PNG", "a"); }, false,
        true},
    {"real file in a folder that did not exist", nothing, "home:GameData/Images/a.png", false,
        [](const TempDir& dir) { dir.write("game/gamedata/images/a.png", "a"); }, false, true},
    {"real file removed on disk",
        [](const TempDir& dir) { dir.write("game/GameData/Images/a.png", "a"); },
        "home:GameData/Images/a.png", false,
        [](const TempDir& dir) { std::filesystem::remove(dir.file("game/GameData/Images/a.png")); },
        true, false},
    {"real file removed through the layer",
        [](const TempDir& dir) { dir.write("game/GameData/Images/a.png", "a"); },
        "home:GameData/Images/a.png", false,
        [](const TempDir&) {
            EXPECT_TRUE(aFileServer::Get()->deleteFile("home:GameData/Images/a.png"));
        },
        true, false},
    {"archive standing for a folder", nothing, "home:Media", true,
        [](const TempDir& dir) { dir.write("game/media.PAK", zipOf("a.ogg")); }, false, true},
    {"folder entry in an archive two levels up", realFolders, "home:GameData/Images/Sub", true,
        [](const TempDir& dir) {
            dir.write("game/GameData.zip", ZipWriter().add("Images/Sub/", "").bytes());
        },
        false, true},
};

// Sets the folders' modification times an hour back, as on data installed long ago.
void ageFolders(const std::string& root)
{
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(root, old);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_directory())
            std::filesystem::last_write_time(entry.path(), old);
    }
}

// Every case runs outside load phases, and again with each look-up in a phase of its own: there
// what the search found is remembered across phases while the folders it learnt it from are
// unchanged.
TEST(FileArchiveLookups, LaterChangesAreSeen)
{
    for (const bool phases : { false, true }) {
        for (const bool aged : { true, false }) {
            for (const LaterChange& c : kLaterChanges) {
                SCOPED_TRACE(std::string(c.name)
                    + (aged ? " (folders changed long ago)" : " (fresh folders)")
                    + (phases ? " in load phases" : ""));
                TempDir dir;
                dir.write("game/readme.txt", "");
                aFileServer server(dir.path() + "game");
                c.setUp(dir);
                if (aged)
                    ageFolders(dir.path());
                // The look-up, in a load phase of its own when phases are asked for.
                auto asked = [&](auto lookUp) {
                    if (phases)
                        file_beginLoadPhase();
                    const auto answer = lookUp();
                    if (phases)
                        file_endLoadPhase();
                    return answer;
                };
                auto probe = [&] {
                    return asked([&] {
                        return c.folder ? file_dirExistsAnywhere(c.probe)
                                        : server.exists(c.probe, true);
                    });
                };

                EXPECT_EQ(probe(), c.before);
                EXPECT_EQ(probe(), c.before); // answered from what was remembered
                c.change(dir);
                EXPECT_EQ(probe(), c.after);
                EXPECT_EQ(probe(), c.after);
                if (!c.folder && c.after) {
                    EXPECT_NE(asked([&] { return readText(c.probe); }), "<none>");
                }
                file_closeArchives();
            }
        }
    }
}

// Folders of one name in several rooms, one packed, one real and one missing, asked for in turns
// over several phases: what one of them answered never stands for another.
TEST_F(FileArchive, FoldersOfOneNameInSeveralPlacesAnswerEachForItself)
{
    writeZip("game/Rooms/Hall/Images.zip", ZipWriter().add("a.png", "hall"));
    dir.write("game/Rooms/Lodge/Images/b.png", "lodge");
    dir.write("game/Rooms/Cellar/room.ini", "");
    ageFolders(dir.path());
    const struct {
        const char* path;
        const char* text; // null when it does not open
    } cases[] = {
        { "home:Rooms/Lodge/Images/a.png", nullptr },
        { "home:Rooms/Hall/Images/a.png", "hall" },
        { "home:Rooms/Cellar/Images/a.png", nullptr },
        { "home:Rooms/Lodge/Images/b.png", "lodge" },
        { "home:Rooms/Hall/Images/b.png", nullptr },
        { "home:Rooms/Cellar/Images/a.png", nullptr },
        { "home:Rooms/Hall/images/A.PNG", "hall" },
    };
    for (int phase = 0; phase < 3; ++phase) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        const aLoadPhase loading;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            EXPECT_EQ(file_canOpen(c.path), c.text != nullptr);
            EXPECT_EQ(readText(c.path), c.text ? c.text : "<none>");
        }
    }

    // Packed between phases: the missing folder's archive is found in the next one.
    writeZip("game/Rooms/Cellar/Images.zip", ZipWriter().add("a.png", "cellar"));
    const aLoadPhase loading;
    EXPECT_EQ(readText("home:Rooms/Cellar/Images/a.png"), "cellar");
    EXPECT_EQ(readText("home:Rooms/Lodge/Images/a.png"), "<none>");
}

// What the search found below one archive root says nothing once the roots are others: a search
// bounded by a deeper home climbs no further than it.
TEST(FileArchiveLookups, ARootChangedBetweenPhasesIsSearchedAnew)
{
    TempDir dir;
    dir.write("game/Sub/Data/other.txt", "o");
    dir.write("game.zip", "");
    dir.write("game/Sub.zip", ZipWriter().add("Data/a.txt", "packed").bytes());
    ageFolders(dir.path());
    {
        aFileServer inner(dir.path() + "game/Sub");
        for (int phase = 0; phase < 2; ++phase) {
            const aLoadPhase loading;
            EXPECT_FALSE(file_canOpen("home:Data/a.txt"));
        }
    }
    aFileServer outer(dir.path() + "game");
    const aLoadPhase loading;
    EXPECT_EQ(readText("home:Sub/Data/a.txt"), "packed");
    file_closeArchives();
}

} // namespace
