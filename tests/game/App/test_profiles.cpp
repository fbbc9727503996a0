// Player profiles: the "<profiles>" payload, the profiles file, save-file names and lookups.
#include "profiles_fixture.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using profiles_test::Profile;
using profiles_test::ProfilesTest;
using Bytes = std::vector<uint8_t>;

// Compares two profiles field by field with non-fatal checks, so one run reports each field that
// differs. The expected name is streamed into the later checks because several tests call this for
// more than one profile. Volumes are compared exactly, not within a tolerance: they are stored as
// raw 32-bit floats and have to come back unchanged.
void expectSameProfile(const PlayerProfile& actual, const PlayerProfile& expected)
{
    EXPECT_EQ(actual.m_name, expected.m_name);
    EXPECT_EQ(actual.m_soundVolume, expected.m_soundVolume) << expected.m_name;
    EXPECT_EQ(actual.m_musicVolume, expected.m_musicVolume) << expected.m_name;
    EXPECT_EQ(actual.m_ambientVolume, expected.m_ambientVolume) << expected.m_name;
    EXPECT_EQ(actual.m_reservedInt, expected.m_reservedInt) << expected.m_name;
    EXPECT_EQ(actual.m_reservedByte, expected.m_reservedByte) << expected.m_name;
    EXPECT_EQ(actual.m_showTips, expected.m_showTips) << expected.m_name;
    EXPECT_EQ(actual.m_fullScreen, expected.m_fullScreen) << expected.m_name;
}

// --- Records ---------------------------------------------------------------------------------

TEST(PlayerProfile, NewProfileTakesOnlyReservedByteAndFullScreenFromTheTemplate)
{
    // Each value set here differs from a new profile's own, so anything copied by mistake would
    // show. Of the template's values, the 0 in the reserved byte and the cleared full-screen flag
    // carry over, while the 9, the three volumes and the tips flag give way to the defaults.
    PlayerProfile from = Profile("Old", 0.1f, 0.2f, 0.3f, false, false);
    from.m_reservedInt = 9;
    from.m_reservedByte = 0;
    const PlayerProfile made("Ann", from);
    PlayerProfile expected;
    expected.m_name = "Ann";
    expected.m_reservedByte = 0;
    expected.m_fullScreen = false;
    expectSameProfile(made, expected);

    // Before anything is loaded the current profile is "Player" with these values.
    expectSameProfile(PlayerProfile(), Profile("Player", 1.f, 0.5f, 1.f, true, true));
}

// Checks the layout against literal bytes rather than by a round trip alone, which would still
// pass if reader and writer changed in the same way and could no longer read files already on
// disk.
TEST_F(ProfilesTest, PayloadIsWrittenByteForByteAndReadsBack)
{
    CurrentProfile = Profile("Ann", 0.25f, 0.75f, 0.5f, false, true);
    CurrentProfile.m_reservedInt = 7;
    CurrentProfile.m_reservedByte = 3;
    // The first argument is the stored current profile, the second the list. The current profile
    // is written in full ahead of the list even though the list holds an equal entry, so "Ann"
    // appears twice in the bytes below.
    WriteFile(CurrentProfile, { CurrentProfile, Profile("Bo", 1.f, 0.5f, 1.f, true, false) });
    ASSERT_EQ(Manager().Load(), 2);

    // SaveSelf writes the bare payload to the byte writer, without the container that surrounds it
    // in a file.
    aByteWriter out;
    SaveLoadSystem unused;
    Manager().SaveSelf(unused, out);
    // One record is the name with its terminating zero, three little-endian floats, a 32-bit
    // integer and three single bytes. For "Ann" that makes 4 + 12 + 4 + 3 = 23 bytes.
    const Bytes ann = { 'A', 'n', 'n', 0, 0x00, 0x00, 0x80, 0x3E, // 0.25
        0x00, 0x00, 0x40, 0x3F, // 0.75
        0x00, 0x00, 0x00, 0x3F, // 0.5
        0x07, 0x00, 0x00, 0x00, // reserved int
        0x03, 0x00, 0x01 }; // reserved byte, tips, full screen
    Bytes expected = ann;
    // The list's length, 2, as a 32-bit little-endian number between the current profile and the
    // entries.
    expected.insert(expected.end(), { 0x02, 0x00, 0x00, 0x00 });
    expected.insert(expected.end(), ann.begin(), ann.end());
    // "Bo" shows the defaults of the fields the helper does not set: reserved integer 0 and
    // reserved byte 1. The whole payload is 23 + 4 + 23 + 22 = 72 bytes.
    expected.insert(expected.end(),
        { 'B', 'o', 0, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00,
            0x00, 0x00, 0x00, 0x01, 0x01, 0x00 });
    EXPECT_EQ(Bytes(out.data(), out.data() + out.size()), expected);
}

// Saves through one manager and loads through a second, so what the second one holds can come from
// nowhere but the file. The current profile sits in the middle of the list, which tells a restored
// selection of 1 from a default of 0 or -1.
TEST_F(ProfilesTest, FileRoundTripKeepsListCurrentProfileAndSelection)
{
    PlayerProfile bo = Profile("Bo", 0.1f, 0.2f, 0.3f, false, false);
    // A negative integer, a byte above 127 and, below, name bytes above 0x7F would each come back
    // changed if their sign or width were mishandled on the way.
    bo.m_reservedInt = -5;
    bo.m_reservedByte = 200;
    CurrentProfile = bo;
    WriteFile(bo, { Profile("Ann"), bo, Profile("\xC0\xE0 Lee", 0.f, 1.f, 0.f) });
    ASSERT_EQ(Manager().Load(), 3);
    EXPECT_EQ(Manager().GetSelectedIndex(), 1);
    ASSERT_TRUE(Manager().Save());

    // The file is a container of kind 2, refused as any other kind.
    uint32_t size = 0;
    const auto bytes = file_readFullAndMalloc(ProfilesManager::GetFilePath(), size);
    ASSERT_TRUE(bytes);
    SaveLoadSystem probe;
    // The last number is the kind the caller expects. The same bytes fail as kind 255 and load as
    // kind 2, so the kind alone decides here.
    EXPECT_FALSE(probe.LoadFromMemory(bytes.get(), size, 255, "probe"));
    EXPECT_TRUE(probe.LoadFromMemory(bytes.get(), size, 2, "probe"));

    // Resets the global profile first; otherwise it would still equal "Bo" and the comparison
    // below would pass even if Load restored nothing.
    CurrentProfile = PlayerProfile();
    ProfilesManager again;
    ASSERT_EQ(again.Load(), 3);
    EXPECT_EQ(again.GetSelectedIndex(), 1);
    expectSameProfile(CurrentProfile, bo);
    expectSameProfile(again.GetProfiles()[0], Profile("Ann"));
    expectSameProfile(again.GetProfiles()[1], bo);
    expectSameProfile(again.GetProfiles()[2], Profile("\xC0\xE0 Lee", 0.f, 1.f, 0.f));
}

// --- Save-file names -------------------------------------------------------------------------

TEST_F(ProfilesTest, SaveFileNamesEscapeEveryOtherByteFromItsUnsignedValue)
{
    // Letters, digits and '_' stay as they are, and each run of other bytes opens with '+' and
    // closes with '+' if plain text follows: "Ann Lee" gives "Ann+%20+Lee", while "Ann!" ends
    // without a closing '+'. A literal '+' is escaped too, so it can't be taken for a marker.
    // Values below 16 are padded with a space, so a tab is "% 9", not "%09". Bytes from 0x80 up
    // must be widened as unsigned, or 0xE0 would print as a sign-extended number instead of "%e0".
    const struct {
        const char* name;
        const char* encoded;
    } cases[] = {
        { "Ann", "Ann" },
        { "Ann_Lee_42", "Ann_Lee_42" },
        { "Ann Lee", "Ann+%20+Lee" },
        { "Ann!", "Ann+%21" },
        { "Ann\tLee", "Ann+% 9+Lee" },
        { "\xE0", "+%e0" },
        { "\xC0\xFF", "+%c0%ff" },
        { "a+b", "a+%2b+b" },
        { "50%", "50+%25" },
        { "+%", "+%2b%25" },
        { "../x\\", "+%2e%2e%2f+x+%5c" },
        { "", "" },
    };
    // The folder is expected to end in its separator, since the file name is appended to it
    // directly.
    const std::string folder = aApplication::Get()->GetSaveGameFolder();
    ASSERT_FALSE(folder.empty());
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerProfile::EncodeName(c.name), c.encoded) << c.name;
        EXPECT_EQ(
            Profile(c.name).GetSaveFileName(), folder + "QELM3_" + std::string(c.encoded) + ".save")
            << c.name;
    }
    // The user's "Saved Games" folder of this program lies in the program's own data folder.
    EXPECT_EQ(SavePath("Ann"),
        file_mangle(aApplication::Get()->GetUserDataFolder()) + "Saves/QELM3_Ann.save");

    // Without an application name no path is made at all.
    ApplicationName.clear();
    EXPECT_EQ(Profile("Ann").GetSaveFileName(), "");
    EXPECT_EQ(ProfilesManager::GetFilePath(), "");
}

// Deleting removes the save for good, while setting aside moves it to the same name plus ".bak"
// with its contents intact. Both return true when there is no save, so callers need not look for
// one first.
TEST_F(ProfilesTest, DeletingAndSettingAsideSaveFiles)
{
    WriteReal(SavePath("Ann"), "game of Ann");
    WriteReal(SavePath("Bo"), "game of Bo");
    EXPECT_TRUE(Profile("Ann").DeleteSaveFile());
    EXPECT_FALSE(Exists(SavePath("Ann")));

    EXPECT_TRUE(Profile("Bo").SetAsideSaveFile());
    EXPECT_FALSE(Exists(SavePath("Bo")));
    EXPECT_EQ(vexo_test::readFile(SavePath("Bo") + ".bak"), "game of Bo");

    // Nothing to do is no failure.
    EXPECT_TRUE(Profile("Cy").DeleteSaveFile());
    EXPECT_TRUE(Profile("Cy").SetAsideSaveFile());
}

// --- Lookup ----------------------------------------------------------------------------------

TEST_F(ProfilesTest, FindProfileLowersOnlyAsciiLetters)
{
    // "Ann" and "ANN" are equal once lowered, so the earliest match has to win and "aNN" gives 0.
    // 0xC0 and 0xE0 are an upper and lower case pair in one-byte character sets such as Latin-1,
    // yet they must not match, as folding stops at ASCII. "Player" is the stored current profile's
    // name here, but the lookup goes through the list alone and gives -1.
    WriteFile(
        PlayerProfile(), { Profile("Ann"), Profile("ANN"), Profile("Bo Lee"), Profile("\xC0") });
    ASSERT_EQ(Manager().Load(), 4);
    const struct {
        const char* name;
        int index;
    } cases[] = {
        { "Ann", 0 },
        { "aNN", 0 },
        { "ann", 0 },
        { "BO LEE", 2 },
        { "bo lee", 2 },
        { "Bo Le", -1 },
        { "Bo Lee ", -1 },
        { "\xC0", 3 },
        { "\xE0", -1 },
        { "", -1 },
        { "Player", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Manager().FindProfile(c.name), c.index) << c.name;
}

// --- Loading and saving ----------------------------------------------------------------------

TEST_F(ProfilesTest, LoadSelectsTheCurrentProfileCaseInsensitivelyAndLogsTheList)
{
    // The capture has to exist before Load runs, because the list is logged during the load.
    vexo_test::LogCapture log;
    // The stored current profile and its list entry differ on purpose, in case ("bo", "Bo") and in
    // volume (0.2, 0.9), so the checks can tell which of the two became current.
    WriteFile(Profile("bo", 0.2f), { Profile("Ann"), Profile("Bo", 0.9f) });
    EXPECT_EQ(Manager().Load(), 2);
    EXPECT_TRUE(Manager().IsLoaded());
    EXPECT_EQ(Manager().GetSelectedIndex(), 1);
    // The stored current profile is in force, not the list entry.
    EXPECT_EQ(CurrentProfile.m_name, "bo");
    EXPECT_EQ(CurrentProfile.m_soundVolume, 0.2f);
    const auto lines = log.lines();
    const auto at = std::find(lines.begin(), lines.end(), "Profiles list");
    ASSERT_NE(at, lines.end());
    // Guards the two indexed reads that follow: the heading and one line for each of the two
    // profiles must be there.
    ASSERT_GE(lines.end() - at, 3);
    EXPECT_EQ(at[1], "  Ann");
    EXPECT_EQ(at[2], "* Bo");
}

// Writes interrupted in an earlier run left temporary files beside the profiles file and the
// saves; the start removes those of the files it knows, and nothing else.
TEST_F(ProfilesTest, LoadRemovesWhatInterruptedWritesLeftBesideTheFiles)
{
    // Obtains the id of a process that has ended, to stand for a writer from an earlier run. The
    // child leaves through _exit, which skips the exit handlers and the flushing of buffers
    // inherited from the test program.
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    // Until it is waited for, an ended child keeps its process id as a zombie and could still
    // count as a live writer.
    waitpid(gone, nullptr, 0);
    const std::string stale = ".tmp" + std::to_string(gone) + "_0";
    WriteFile(Profile("Ann"), { Profile("Ann"), Profile("Bo") });
    // Taken before Load so the last check can show that the cleanup leaves the profiles file
    // itself byte for byte as it was.
    const std::string profilesFile = vexo_test::readFile(FilePath());
    // A file goes if it is a known file's name followed by ".tmp", the id of an ended process and
    // a counter. The kept rows each break one condition: a name outside the list, a suffix other
    // than ".tmp", and the id of this running process, whose write could still be under way.
    const struct {
        std::string path;
        bool removed;
    } files[] = {
        { FilePath() + stale, true },
        { SavePath("Ann") + stale, true },
        { SavePath("Bo") + stale, true },
        { SavePath("Cy") + stale, false }, // no profile of that name
        { SavePath("Ann") + ".bad", false },
        { SavePath("Ann") + ".tmp" + std::to_string(getpid()) + "_0", false }, // a live writer's
    };
    for (const auto& f : files)
        WriteReal(f.path, "part");
    WriteReal(SavePath("Ann"), "game of Ann");

    EXPECT_EQ(Manager().Load(), 2);
    for (const auto& f : files)
        EXPECT_EQ(Exists(f.path), !f.removed) << f.path;
    EXPECT_EQ(vexo_test::readFile(SavePath("Ann")), "game of Ann");
    EXPECT_EQ(vexo_test::readFile(FilePath()), profilesFile);
}

// Save copies the current profile into the selected entry before writing, so a change made to the
// global alone reaches both places in the file. "Ann" keeps its default music volume of 0.5, which
// shows that the other entry is not touched.
TEST_F(ProfilesTest, SaveWithTheDialogClosedStoresTheCurrentValuesInTheSelectedProfile)
{
    WriteFile(Profile("Bo"), { Profile("Ann"), Profile("Bo") });
    Manager().Load();
    CurrentProfile.m_musicVolume = 0.125f;
    CurrentProfile.m_showTips = false;
    ASSERT_TRUE(Manager().Save());
    PlayerProfile stored;
    const auto list = FileProfiles(&stored);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].m_musicVolume, 0.125f);
    EXPECT_FALSE(list[1].m_showTips);
    EXPECT_EQ(list[0].m_musicVolume, 0.5f);
    EXPECT_EQ(stored.m_musicVolume, 0.125f);
}

// SaveWhenChanged compares the present values with those last loaded or written, not with the
// disk. The test can therefore delete the file and use its return as the sign that a write took
// place.
TEST_F(ProfilesTest, AChangeIsWrittenAtOnceAndNothingElse)
{
    WriteFile(Profile("Bo"), { Profile("Ann"), Profile("Bo") });
    Manager().Load();
    // What the file holds needs no writing.
    std::filesystem::remove(FilePath());
    EXPECT_FALSE(Manager().SaveWhenChanged());
    EXPECT_FALSE(Exists(FilePath()));

    CurrentProfile.m_soundVolume = 0.25f;
    EXPECT_TRUE(Manager().SaveWhenChanged());
    PlayerProfile stored;
    const auto list = FileProfiles(&stored);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(stored.m_soundVolume, 0.25f);
    EXPECT_EQ(list[1].m_soundVolume, 0.25f);
    // Written once: the same profiles again write nothing.
    std::filesystem::remove(FilePath());
    EXPECT_FALSE(Manager().SaveWhenChanged());
    EXPECT_FALSE(Exists(FilePath()));

    // A write that fails is not tried again every frame, only at the next change.
    CurrentProfile.m_soundVolume = 0.5f;
    // A directory under the file's name makes the write fail whatever the permissions are, even
    // for a privileged user.
    std::filesystem::create_directory(FilePath()); // nothing can be written in its place
    EXPECT_FALSE(Manager().SaveWhenChanged());
    EXPECT_FALSE(Manager().SaveWhenChanged());
    std::filesystem::remove(FilePath());
    // The directory is gone, but 0.5 has already been tried, so a further value is needed to start
    // another write.
    CurrentProfile.m_soundVolume = 0.75f;
    EXPECT_TRUE(Manager().SaveWhenChanged());
    EXPECT_EQ(FileProfiles(&stored).size(), 2u);
    EXPECT_EQ(stored.m_soundVolume, 0.75f);
}

// With a current profile that is not in the list the selection is -1, which must not be used as an
// index: SelectProfile leaves the current profile as it is, and Save writes it without copying it
// into an entry. Both entries keep their volume of 1 while the stored current profile gets 0.
TEST_F(ProfilesTest, CurrentProfileOutsideTheListLeavesEveryEntryAlone)
{
    WriteFile(Profile("Nobody", 0.3f), { Profile("Ann"), Profile("Bo") });
    ASSERT_EQ(Manager().Load(), 2);
    EXPECT_EQ(Manager().GetSelectedIndex(), -1);
    CurrentProfile.m_soundVolume = 0.f;
    Manager().SelectProfile();
    EXPECT_EQ(CurrentProfile.m_name, "Nobody");
    ASSERT_TRUE(Manager().Save());
    PlayerProfile stored;
    const auto list = FileProfiles(&stored);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].m_soundVolume, 1.f);
    EXPECT_EQ(list[1].m_soundVolume, 1.f);
    EXPECT_EQ(stored.m_name, "Nobody");
    EXPECT_EQ(stored.m_soundVolume, 0.f);
}

// An empty list is a valid file, though Load returns 0 for it just as for a refused one. The
// difference is that the current profile is taken over here, with each of its values.
TEST_F(ProfilesTest, CountZeroLeavesAnEmptyListButTheStoredCurrentProfile)
{
    WriteFile(Profile("Ann", 0.2f, 0.3f, 0.4f, false, false), {});
    EXPECT_EQ(Manager().Load(), 0);
    EXPECT_EQ(Manager().GetSelectedIndex(), -1);
    expectSameProfile(CurrentProfile, Profile("Ann", 0.2f, 0.3f, 0.4f, false, false));
}

// Infinities are clamped like other numbers out of range, so they become 1 and 0. Not-a-number has
// no nearer end, so each volume falls back to its own default: 1, 0.5 and 1.
TEST_F(ProfilesTest, VolumesOutsideZeroToOneAreClampedAndNotANumberTakesTheNewProfileValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float stored[3];
        float loaded[3];
    } cases[] = {
        { { 0.2f, 0.3f, 0.4f }, { 0.2f, 0.3f, 0.4f } },
        { { -0.5f, 7.f, 1.f }, { 0.f, 1.f, 1.f } },
        { { nan, nan, nan }, { 1.f, 0.5f, 1.f } },
        { { inf, -inf, 0.f }, { 1.f, 0.f, 0.f } },
    };
    for (const auto& c : cases) {
        vexo_test::LogCapture log;
        const PlayerProfile bad = Profile("Ann", c.stored[0], c.stored[1], c.stored[2]);
        WriteFile(bad, { bad });
        ProfilesManager manager;
        ASSERT_EQ(manager.Load(), 1);
        // The mending must reach the current profile and the list entry alike. The as_const makes
        // both pointers the same type, which the braced list needs to deduce its element type.
        for (const PlayerProfile* p :
            { &std::as_const(CurrentProfile), &manager.GetProfiles()[0] }) {
            EXPECT_EQ(p->m_soundVolume, c.loaded[0]) << c.stored[0];
            EXPECT_EQ(p->m_musicVolume, c.loaded[1]) << c.stored[1];
            EXPECT_EQ(p->m_ambientVolume, c.loaded[2]) << c.stored[2];
        }
        // Not-a-number equals nothing, itself included, so those rows count as mended without a
        // special case. The first row, stored in range, must leave no message about volumes.
        const bool mended = !(
            c.stored[0] == c.loaded[0] && c.stored[1] == c.loaded[1] && c.stored[2] == c.loaded[2]);
        EXPECT_EQ(log.contains("volume"), mended) << c.stored[0];
    }
}

// A damaged file is refused whole: nothing of it is applied, and it is renamed aside at once (not
// overwritten), under a name no earlier damaged file holds.
TEST_F(ProfilesTest, DamagedFilesAreRefusedWholeAndKeptAsideAtOnce)
{
    const PlayerProfile stored = Profile("Ann", 0.2f);
    const Bytes good = Payload(stored, { stored, Profile("Bo") });
    // Builds a payload whose count is free to disagree with the single record after it. The
    // payload with an empty list ends in its 4-byte count, which is cut off and replaced by the
    // given one, low byte first; -1 becomes four bytes of 0xFF.
    auto withCount = [&](int32_t count) {
        Bytes p = Payload(stored, {});
        p.resize(p.size() - 4);
        for (int i = 0; i < 4; ++i)
            p.push_back(static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i)));
        const Bytes record = Payload(stored, { stored });
        // The last 23 bytes of a payload with one entry are that entry: "Ann" with its zero takes
        // 4, the volumes 12, the integer 4 and the single bytes 3.
        p.insert(p.end(), record.begin() + (record.size() - 23), record.end());
        return p;
    };
    // Works on its own copy, so the shared good payload stays whole for later cases. In that
    // payload offset 21 is the current profile's tips flag: 4 for the name, 12 for the volumes, 4
    // for the integer and 1 for the reserved byte come before it.
    auto WithByte = [](Bytes bytes, size_t at, uint8_t value) {
        bytes.at(at) = value;
        return bytes;
    };
    // Yields the bytes of a complete, valid file, so a case can harm the container itself. The
    // cases that call WriteContainer directly produce a sound container around a bad payload,
    // which gets past the checksum and has to be caught by the payload reader.
    auto validFile = [&]() {
        WriteContainer(good);
        return vexo_test::readFile(FilePath());
    };
    // A row without a reason takes the default, meaning that the container loaded but its profiles
    // record was refused.
    const struct {
        const char* what;
        std::function<void()> write;
        const char* reason = "format: its \"<profiles>\" record"; // the start of the logged one
    } cases[] = {
        { "empty file", [&] { WriteReal(FilePath(), ""); }, "empty" },
        { "cut container",
            [&] {
                const std::string f = validFile();
                WriteReal(FilePath(), f.substr(0, f.size() - 5));
            },
            "checksum" },
        { "flipped byte",
            [&] {
                std::string f = validFile();
                // Flipping one bit with XOR changes the byte whatever its value was, which writing
                // a fixed value would not ensure.
                f[f.size() / 2] = static_cast<char>(f[f.size() / 2] ^ 0x40);
                WriteReal(FilePath(), f);
            },
            "checksum" },
        { "another kind", [&] { WriteContainer(good, 255); }, "format: a file of kind 255, not 2" },
        { "no profiles record", [&] { WriteContainer(good, 2, "<other>"); } },
        { "count beyond the bytes", [&] { WriteContainer(withCount(1000)); } },
        { "negative count", [&] { WriteContainer(withCount(-1)); } },
        { "count above the records", [&] { WriteContainer(withCount(2)); } },
        { "unterminated name",
            [&] {
                WriteContainer(Bytes { 'A', 'n', 'n' });
            } },
        { "last record cut short",
            [&] {
                // Takes away the last entry's full-screen flag, so the reader runs out of bytes in
                // the very last field, after every earlier one was read well.
                Bytes p = good;
                p.pop_back();
                WriteContainer(p);
            } },
        // The current profile's two flags end its record ("Ann", three volumes, a number, the
        // reserved byte); the last profile's end the file.
        { "the current profile's tips flag 2", [&] { WriteContainer(WithByte(good, 21, 2)); } },
        { "the current profile's full-screen flag 255",
            [&] { WriteContainer(WithByte(good, 22, 255)); } },
        { "the last profile's tips flag 2",
            [&] { WriteContainer(WithByte(good, good.size() - 2, 2)); } },
        { "the last profile's full-screen flag 2",
            [&] { WriteContainer(WithByte(good, good.size() - 1, 2)); } },
        { "bytes after the last record",
            [&] {
                // The payload must be used up exactly; even one spare zero byte after the last
                // record refuses the file.
                Bytes p = good;
                p.push_back(0);
                WriteContainer(p);
            } },
    };
    // One damaged file is kept from an earlier run: each case keeps its own beside it.
    WriteReal(FilePath() + ".bad", "an earlier damaged file");
    // The plain ".bad" name counts as the first copy, so the first case is kept as ".bad.2", the
    // second as ".bad.3" and so on. The numbers climb because no case removes its copy.
    int kept = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        // Has to be read before Load, which moves the file away.
        const std::string original = vexo_test::readFile(FilePath());
        // These values match neither the defaults nor the stored "Ann", so both a partly applied
        // file and a reset to defaults would be noticed.
        const PlayerProfile before = Profile("Keep", 0.7f, 0.1f, 0.9f, false, true);
        CurrentProfile = before;
        const std::string keptAs = FilePath() + ".bad." + std::to_string(++kept);

        vexo_test::LogCapture log;
        ProfilesManager manager;
        // The message must reach standard error as well as the log, so the stream is captured
        // around the load alone.
        testing::internal::CaptureStderr();
        EXPECT_EQ(manager.Load(), 0);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(manager.GetProfiles().empty());
        EXPECT_EQ(manager.GetSelectedIndex(), -1);
        expectSameProfile(CurrentProfile, before);
        // The text stops after the reason without a closing bracket, because the logged reason may
        // go on past the start given in the table.
        EXPECT_TRUE(log.contains("Profiles file \"" + FilePath() + "\" is damaged (" + c.reason));
        EXPECT_TRUE(log.contains("kept as \"" + keptAs + "\""));
        // The container's own line names the file on disk, not by its virtual folder.
        if (std::string(c.reason).rfind("format: its", 0) != 0) {
            EXPECT_TRUE(log.contains("SaveLoadSystem: file \"" + FilePath() + "\" load failed! ("
                + c.reason));
        }
        EXPECT_NE(told.find("kept as \"" + keptAs + "\""), std::string::npos) << told;
        EXPECT_EQ(vexo_test::readFile(keptAs), original);
        EXPECT_FALSE(Exists(FilePath()));

        // Saves write a sound file and leave every kept copy alone.
        ASSERT_TRUE(manager.Save());
        // A changed name makes the second save differ from the first, and reading "Other" back
        // shows that it replaced the file. A refused load still counts as a load, which is why
        // Save works here.
        CurrentProfile.m_name = "Other";
        ASSERT_TRUE(manager.Save());
        EXPECT_EQ(vexo_test::readFile(keptAs), original);
        EXPECT_EQ(vexo_test::readFile(FilePath() + ".bad"), "an earlier damaged file");
        PlayerProfile reread;
        EXPECT_TRUE(FileProfiles(&reread).empty());
        EXPECT_EQ(reread.m_name, "Other");
    }
}

// A second instance returns before the profiles are loaded; its shutdown must not replace the
// player's file with an empty list.
TEST_F(ProfilesTest, SaveWritesNothingUnlessLoadRanInThisRun)
{
    // No Load has run on this manager, so Save must refuse and must not create a file either.
    EXPECT_FALSE(Manager().Save());
    EXPECT_FALSE(Exists(FilePath()));

    WriteFile(Profile("Ann"), { Profile("Ann") });
    const std::string before = vexo_test::readFile(FilePath());
    // A new manager beside an existing file is the dangerous case: its list is empty, and writing
    // it would wipe out "Ann". Comparing the bytes shows that the file was not touched.
    ProfilesManager early;
    EXPECT_FALSE(early.IsLoaded());
    EXPECT_FALSE(early.Save());
    EXPECT_EQ(vexo_test::readFile(FilePath()), before);

    // Without an application name there is no file to load from either.
    ApplicationName.clear();
    // A load that has no path to read from does not count as one, so IsLoaded stays false and Save
    // goes on refusing.
    ProfilesManager nameless;
    EXPECT_EQ(nameless.Load(), 0);
    EXPECT_FALSE(nameless.IsLoaded());
    EXPECT_FALSE(nameless.Save());
    EXPECT_FALSE(Exists("_profiles.dat"));
}

} // namespace
