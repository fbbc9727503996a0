// The folder index behind the file layer: its answers against the system's, what it lists, and
// when it sees changes.
#include <gtest/gtest.h>

#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_folderindex.h"
#include "platform/files.h"
#include "support/test_support.h"
#include "support/zip_writer.h"

#include <chrono>
#include <filesystem>
#include <vector>

using vexo_test::TempDir;
using vexo_test::ZipWriter;

namespace {

// Names that differ only in case, files and folders of one name in different cases, a file where
// a folder is looked for, and folders reached only in another case.
void writeTree(const TempDir& dir)
{
    dir.write("Data/Pic.png", "p");
    dir.write("Data/pic.PNG", "q");
    dir.write("Data/Text/Room_common.txt", "t");
    dir.write("Data/Sounds/Deep/Nest/a.ogg", "a");
    dir.write("Data/item", "a file, not a folder");
    dir.write("Data/ITEM/x.txt", "x");
    dir.write("Data/ITEM.d/y.txt", "y");
    dir.write("Other/file", "o");
    std::filesystem::create_directories(dir.file("Data/Empty"));
}

TEST(FolderIndex, AnswersAsTheSystemResolves)
{
    TempDir dir;
    writeTree(dir);
    const char* const paths[] = {
        "Data/Pic.png",
        "Data/pic.PNG",
        "Data/PIC.PNG",
        "data/text/ROOM_COMMON.TXT",
        "DATA/SOUNDS/deep/NEST/A.OGG",
        "Data/Sounds/Deep/Nest/b.ogg",
        "Data/Missing/Nest/a.ogg",
        "Data/item",
        "Data/Item",
        "Data/item/x.txt", // kept as written: a file, so nothing below it
        "Data/Item/x.txt",
        "Data/iTeM.D/Y.TXT",
        "Data/Empty",
        "data/empty/none",
        "Other/FILE",
        "Other/file/deeper",
        "Nothing",
        "nothing/at/all",
    };
    aFolderIndex index;
    for (const char* relative : paths) {
        SCOPED_TRACE(relative);
        const std::string path = dir.file(relative);
        const std::string resolved = platform::resolveCaseless(path);
        const platform::PathKind kind = platform::pathKind(resolved);
        const aFolderIndex::Found found = index.find(path);
        switch (kind) {
        case platform::PathKind::File:
            EXPECT_EQ(found.kind, aFolderIndex::Kind::File);
            break;
        case platform::PathKind::Folder:
            EXPECT_EQ(found.kind, aFolderIndex::Kind::Folder);
            break;
        default:
            EXPECT_EQ(found.kind, aFolderIndex::Kind::Missing);
            break;
        }
        if (kind != platform::PathKind::Missing) {
            EXPECT_EQ(found.real, resolved);
        }
    }
    // Paths the index does not take on are left to the system.
    for (const std::string& path : { std::string("relative/path"), dir.file("Data/../Data/Pic.png"),
             dir.file("Data//Pic.png"), dir.file("Data/./Pic.png"), dir.file("Data/") }) {
        EXPECT_EQ(index.find(path).kind, aFolderIndex::Kind::Unknown) << path;
    }
}

// A folder listed before answers a path through it only when the path is one the index takes on:
// a doubled separator before the name must not reach the root's or a folder's listing.
TEST(FolderIndex, ListedFoldersAnswerOnlyPlainPaths)
{
    TempDir dir;
    writeTree(dir);
    const std::string top = dir.path().substr(0, dir.path().find('/', 1)); // "/tmp", say
    const std::string data = dir.file("Data");
    aFolderIndex index;
    ASSERT_EQ(index.find(top).kind, aFolderIndex::Kind::Folder); // the root is listed
    ASSERT_EQ(index.find(data + "/Pic.png").kind, aFolderIndex::Kind::File);
    const struct {
        std::string path;
        aFolderIndex::Kind kind;
    } cases[] = {
        { "/" + top, aFolderIndex::Kind::Unknown },
        { top + "/", aFolderIndex::Kind::Unknown },
        { "/", aFolderIndex::Kind::Unknown },
        { data + "//Pic.png", aFolderIndex::Kind::Unknown },
        { data + "/./Pic.png", aFolderIndex::Kind::Unknown },
        { data + "/..", aFolderIndex::Kind::Unknown },
        { data + "/.", aFolderIndex::Kind::Unknown },
        { data + "/", aFolderIndex::Kind::Unknown },
        { data + "/PIC.PNG", aFolderIndex::Kind::File },
        { data + "/none.png", aFolderIndex::Kind::Missing },
        { top, aFolderIndex::Kind::Folder },
    };
    // Twice: the second round finds every folder already known.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases)
            EXPECT_EQ(index.find(c.path).kind, c.kind) << c.path << " round " << round;
    }
}

// The program's own changes drop the listings they touch, also the one just asked about.
TEST(FolderIndex, ChangedFoldersAreListedAgainAtOnce)
{
    const struct {
        const char* name;
        const char* changed; // below the temporary folder; null for clear()
    } cases[] = {
        { "the folder itself", "Data" },
        { "its parent", "" },
        { "the file", "Data/New.txt" },
        { "everything", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeTree(dir);
        aFolderIndex index;
        const std::string added = dir.file("Data/New.txt");
        EXPECT_EQ(index.find(dir.file("Data/Pic.png")).kind, aFolderIndex::Kind::File);
        EXPECT_EQ(index.find(added).kind, aFolderIndex::Kind::Missing);
        dir.write("Data/New.txt", "n");
        EXPECT_EQ(index.find(added).kind, aFolderIndex::Kind::Missing); // not told yet
        if (c.changed) {
            std::string real = dir.file(c.changed);
            if (real.back() == '/')
                real.pop_back();
            index.changed(real);
        } else {
            index.clear();
        }
        EXPECT_EQ(index.find(added).kind, aFolderIndex::Kind::File);
        EXPECT_EQ(index.find(dir.file("data/new.TXT")).real, added);
    }
}

// The one look-up for several names of a folder answers as find does for each of them: archives
// named in another case, a folder or a link-free file of an archive's name, folders reached only
// in another case or missing, and paths the index does not take on.
// What mayBeFile must answer, from find: whether any base + suffix is a file or unknown.
bool findSaysMayBeFile(
    aFolderIndex& index, const std::string& base, std::span<const char* const> suffixes)
{
    for (const char* suffix : suffixes) {
        const aFolderIndex::Kind kind = index.find(base + suffix).kind;
        if (kind == aFolderIndex::Kind::File || kind == aFolderIndex::Kind::Unknown)
            return true;
    }
    return false;
}

TEST(FolderIndex, ManyNamesAnswerAsEachAlone)
{
    TempDir dir;
    writeTree(dir);
    dir.write("Data/Rooms.zip", "z");
    dir.write("Data/Hall.PAK", "p");
    dir.write("Data/Text.zip", "t"); // beside the real folder of that name
    std::filesystem::create_directories(dir.file("Data/Cellar.zip"));
    dir.write("Top.pak", "t");
    const char* const suffixes[] = { ".zip", ".pak" };
    const char* const bases[] = {
        "Data/Rooms",
        "Data/rooms",
        "data/HALL",
        "DATA/Text",
        "Data/Cellar",
        "Data/Sounds",
        "Data/sounds/Deep",
        "Data/Missing/Deeper",
        "Data/item/x",
        "Data/Empty/x",
        "Top",
        "Nothing",
        "Data/../Data/Rooms",
        "Data//Rooms",
        "Data/",
    };
    aFolderIndex many;
    for (const char* relative : bases) {
        SCOPED_TRACE(relative);
        const std::string base = dir.file(relative);
        aFolderIndex each;
        const bool expected = findSaysMayBeFile(each, base, suffixes);
        EXPECT_EQ(many.mayBeFile(base, suffixes), expected);
        // And from listings taken before, as within a load.
        EXPECT_EQ(many.mayBeFile(base, suffixes), expected);
        EXPECT_EQ(each.mayBeFile(base, std::span(suffixes, 1)),
            each.find(base + suffixes[0]).kind == aFolderIndex::Kind::File
                || each.find(base + suffixes[0]).kind == aFolderIndex::Kind::Unknown);
    }
    EXPECT_TRUE(many.mayBeFile("relative/Rooms", suffixes));
    EXPECT_FALSE(many.mayBeFile(dir.file("Data/Rooms"), {}));
}

// A base and a suffix may join into "." or "..", which find answers Unknown: mayBeFile must then
// say the file may be there, whichever part holds the dots.
TEST(FolderIndex, SuffixesJoiningIntoDotNamesAnswerAsFind)
{
    TempDir dir;
    writeTree(dir);
    const char* const bases[] = { "Data/", "Data/.", "Data/..", "Data/a", "Data/Text" };
    const std::vector<std::vector<const char*>> suffixSets = {
        { "." },
        { "", "." },
        { ".", ".." },
        { ".", ".zip" },
        { "" },
    };
    for (const char* relative : bases) {
        for (const std::vector<const char*>& suffixes : suffixSets) {
            const std::string base = dir.file(relative);
            SCOPED_TRACE(base + " + " + suffixes.front());
            aFolderIndex each;
            const bool expected = findSaysMayBeFile(each, base, suffixes);
            aFolderIndex index;
            EXPECT_EQ(index.mayBeFile(base, suffixes), expected);
        }
    }
}

// A game folder with a file server whose home it is; every test runs inside a load phase.
class FolderIndexLayer : public ::testing::Test {
protected:
    FolderIndexLayer()
        : server(dir.path() + "game")
    {
        file_beginLoadPhase();
    }
    ~FolderIndexLayer() override
    {
        file_endLoadPhase();
        file_closeArchives();
    }

    // Ends the phase and begins the next.
    static void nextPhase()
    {
        file_endLoadPhase();
        file_beginLoadPhase();
    }

    TempDir dir;
    aFileServer server;
};

TEST_F(FolderIndexLayer, LookupsThroughTheLayer)
{
    dir.write("game/GameData/Text/Room_common.txt", "t");
    dir.write("game/GameData/Rooms/Hall/room.ini", "r");
    dir.write("game/GameData/Rooms/Hall.zip", ZipWriter().add("items.ini", "packed").bytes());
    dir.write("game/GameData/Sounds.PAK", ZipWriter().add("Deep/Steps.ogg", "s").bytes());
    dir.write("game/Packed.zip", ZipWriter().add("Sub/", "").add("Sub/a.txt", "a").bytes());
    const struct {
        const char* path;
        bool opens;
    } cases[] = {
        { "home:GameData/Text/Room_common.txt", true },
        { "home:gamedata\\text\\room_COMMON.txt", true },
        { "home:GameData/Rooms/Hall/room.ini", true }, // real file beside its folder's archive
        { "home:GameData/Rooms/Hall/items.ini", true }, // member of the folder's archive
        { "home:GameData/Rooms/HALL/ITEMS.INI", true },
        { "home:GameData/Rooms/Hall/objects.ini", false }, // the first archive found decides
        { "home:GameData/sounds/deep/steps.OGG", true }, // archive named in another case
        { "home:GameData/Sounds/Deep/none.ogg", false },
        { "home:Packed/Sub/a.txt", true },
        { "home:GameData/Text", false }, // a folder does not open as a file
        { "home:GameData/Text/Room_hall.txt", false },
        { "home:NoFolder/Deeper/none.txt", false },
    };
    for (int round = 0; round < 2; ++round) {
        const size_t listings = file_folderListings();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            EXPECT_EQ(file_canOpen(c.path), c.opens);
            uint32_t size = 0;
            EXPECT_EQ(file_readFullAndMalloc(c.path, size) != nullptr, c.opens);
        }
        // Asked again in the same phase, every folder is known.
        if (round == 1) {
            EXPECT_EQ(file_folderListings(), listings);
        }
    }
}

TEST_F(FolderIndexLayer, ChangesBehindTheProgramsBackAreSeenInTheNextPhase)
{
    dir.write("game/Rooms/Hall/room.ini", "r");
    const std::string added = "home:Rooms/Hall/Room_hall.txt";
    const std::string removed = "home:Rooms/Hall/room.ini";
    const std::string packed = "home:Rooms/Hall/Deep/a.png";
    EXPECT_FALSE(file_canOpen(added));
    EXPECT_TRUE(file_canOpen(removed));
    EXPECT_FALSE(file_canOpen(packed));

    dir.write("game/Rooms/Hall/ROOM_HALL.TXT", "t");
    std::filesystem::remove(dir.file("game/Rooms/Hall/room.ini"));
    dir.write("game/Rooms/Hall/Deep.zip", ZipWriter().add("a.png", "a").bytes());
    const size_t listings = file_folderListings();
    file_canOpen(added);
    file_canOpen(packed);
    {
        const aLoadPhase inner; // shares the listings of the phase around it
        file_canOpen(added);
    }
    EXPECT_EQ(file_folderListings(), listings); // answered from memory

    nextPhase();
    EXPECT_TRUE(file_canOpen(added));
    EXPECT_FALSE(file_canOpen(removed));
    EXPECT_TRUE(file_canOpen(packed));
    uint32_t size = 0;
    EXPECT_TRUE(file_readFullAndMalloc(packed, size) != nullptr);

    // Outside a phase every question goes to the system.
    file_endLoadPhase();
    dir.write("game/Rooms/Hall/room.ini", "r");
    const size_t outside = file_folderListings();
    EXPECT_TRUE(file_canOpen(removed));
    EXPECT_EQ(file_folderListings(), outside);
    file_beginLoadPhase();
}

// Shipped folders were last changed long ago; a listing of such a folder is proved by its stamp.
void age(const std::string& folder)
{
    std::filesystem::last_write_time(
        folder, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST_F(FolderIndexLayer, UnchangedFoldersAreCheckedNotListedAgain)
{
    dir.write("game/Rooms/Hall/room.ini", "r");
    dir.write("game/Rooms/Link/target.ini", "t");
    std::filesystem::create_symlink(
        dir.file("game/Rooms/Link/target.ini"), dir.file("game/Rooms/Link/room.ini"));
    for (const char* folder : { "game", "game/Rooms", "game/Rooms/Hall", "game/Rooms/Link" })
        age(dir.file(folder));
    const std::string hall = "home:Rooms/Hall/Room_hall.txt";
    EXPECT_FALSE(file_canOpen(hall));
    EXPECT_TRUE(file_canOpen("home:Rooms/Link/room.ini"));

    nextPhase();
    size_t listings = file_folderListings();
    EXPECT_FALSE(file_canOpen(hall));
    EXPECT_FALSE(file_exists(hall));
    EXPECT_TRUE(file_dirExists("home:rooms/HALL/"));
    // Missing folders below a known one, as a room's optional files have them.
    EXPECT_FALSE(file_canOpen("home:Rooms/Hall/Sounds/_sounds.list"));
    EXPECT_FALSE(file_dirExists("home:Rooms/Hall/Images/"));
    EXPECT_EQ(file_folderListings(), listings);
    // Where a link leads may change while its folder does not: that folder is listed again.
    EXPECT_TRUE(file_canOpen("home:Rooms/Link/room.ini"));
    EXPECT_EQ(file_folderListings(), listings + 1);

    // Added behind the program's back to a folder known from an earlier phase.
    dir.write("game/Rooms/Hall/ROOM_HALL.TXT", "t");
    std::filesystem::remove(dir.file("game/Rooms/Hall/room.ini"));
    nextPhase();
    EXPECT_TRUE(file_canOpen(hall));
    EXPECT_TRUE(file_exists(hall));
    EXPECT_FALSE(file_exists("home:Rooms/Hall/room.ini"));
    uint32_t size = 0;
    EXPECT_TRUE(file_readFullAndMalloc(hall, size) != nullptr);
    EXPECT_EQ(size, 1u);
}

TEST_F(FolderIndexLayer, WritesThroughTheLayerAreSeenAtOnce)
{
    dir.write("game/readme.txt", "");
    EXPECT_FALSE(file_canOpen("home:Saves/Profiles/One/game.sav"));
    EXPECT_FALSE(file_canOpen("home:shot.bmp"));

    ASSERT_TRUE(server.makeDir("home:Saves/Profiles/One"));
    ASSERT_TRUE(file_write("home:saves/profiles/one/Game.sav", "s", 1));
    EXPECT_TRUE(file_canOpen("home:Saves/Profiles/One/game.sav"));
    ASSERT_TRUE(file_write("home:shot.bmp", "b", 1));
    EXPECT_TRUE(file_canOpen("home:SHOT.BMP"));

    ASSERT_TRUE(server.deleteFile("home:Shot.bmp"));
    EXPECT_FALSE(file_canOpen("home:shot.bmp"));

    // A folder packed as an archive, written by the program.
    const std::string zip = ZipWriter().add("a.txt", "a").bytes();
    EXPECT_FALSE(file_canOpen("home:Saves/Extra/a.txt"));
    // Asked again, the folder is the one last found unpacked.
    EXPECT_FALSE(file_canOpen("home:Saves/Extra/b.txt"));
    EXPECT_FALSE(file_canOpen("home:Saves/Extra/a.txt"));
    ASSERT_TRUE(file_write("home:Saves/Extra.zip", zip.data(), zip.size()));
    EXPECT_TRUE(file_canOpen("home:Saves/Extra/a.txt"));
}

// Marks on folders (whether they exist or not), each proved by the listing of the folder holding
// it: Sounds a top mark, Deep and the missing None below it, Text made for one phase only. Each
// case changes something after the phase the marks were made in.
TEST(FolderIndex, MarksHoldWhileTheListingsThatProvedThemStayUnchanged)
{
    struct Held {
        bool sounds, deep, none;
        bool once; // Text/Sub, made for its phase only
    };
    const struct {
        const char* name;
        void (*change)(const TempDir& dir, aFolderIndex& index);
        bool nextPhase; // asked in the next phase, else in the same one
        Held held;
    } cases[] = {
        { "nothing, same phase", [](const TempDir&, aFolderIndex&) {}, false,
            { true, true, true, true } },
        { "nothing, next phase", [](const TempDir&, aFolderIndex&) {}, true,
            { true, true, true, false } },
        { "a file added beside Deep and None",
            [](const TempDir& dir, aFolderIndex&) { dir.write("Data/Sounds/None.zip", "z"); }, true,
            { true, false, false, false } },
        { "a file added beside Sounds",
            [](const TempDir& dir, aFolderIndex&) { dir.write("Data/Sounds.pak", "z"); }, true,
            { false, false, false, false } },
        { "a file added inside Deep",
            [](const TempDir& dir, aFolderIndex&) { dir.write("Data/Sounds/Deep/x.zip", "z"); },
            true, { true, true, true, false } },
        { "a file added beside Sounds, seen only in the next phase",
            [](const TempDir& dir, aFolderIndex&) { dir.write("Data/Sounds.pak", "z"); }, false,
            { true, true, true, true } },
        { "the program's own change beside Deep",
            [](const TempDir& dir, aFolderIndex& index) {
                index.changed(dir.file("Data/Sounds/Deep.zip"));
            },
            false, { false, false, false, false } },
        { "the program's own change elsewhere",
            [](const TempDir& dir, aFolderIndex& index) { index.changed(dir.file("Other/file")); },
            false, { true, true, true, false } },
        { "every listing dropped", [](const TempDir&, aFolderIndex& index) { index.clear(); },
            false, { false, false, false, false } },
        { "every mark dropped", [](const TempDir&, aFolderIndex& index) { index.unmarkAll(); },
            false, { false, false, false, false } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeTree(dir);
        for (const char* folder : { "", "Data", "Data/Sounds", "Data/Sounds/Deep", "Data/Text" })
            age(dir.file(folder));
        aFolderIndex index;
        index.beginPhase();
        // Marks are proved by listings of the phase.
        for (const char* file : { "Data/x", "Data/Sounds/x", "Data/Text/x" })
            index.find(dir.file(file));
        index.mark(dir.file("Data/Sounds/Deep"), true, false);
        index.mark(dir.file("Data/Sounds/None"), true, false);
        index.mark(dir.file("Data/Sounds"), true, true);
        index.mark(dir.file("Data/Text/Sub"), false, true);
        // Only marked paths answer, and only as written.
        EXPECT_FALSE(index.marked(dir.file("Data")));
        EXPECT_FALSE(index.marked(dir.file("Data/sounds")));
        EXPECT_TRUE(index.marked(dir.file("Data/Text/Sub")));

        c.change(dir, index);
        if (c.nextPhase)
            index.beginPhase();
        EXPECT_EQ(index.marked(dir.file("Data/Sounds")), c.held.sounds);
        EXPECT_EQ(index.marked(dir.file("Data/Sounds/Deep")), c.held.deep);
        EXPECT_EQ(index.marked(dir.file("Data/Sounds/None")), c.held.none);
        EXPECT_EQ(index.marked(dir.file("Data/Text/Sub")), c.held.once);
        // A mark found to hold, or gone, answers alike when asked again.
        EXPECT_EQ(index.marked(dir.file("Data/Sounds/Deep")), c.held.deep);
    }
}

} // namespace
