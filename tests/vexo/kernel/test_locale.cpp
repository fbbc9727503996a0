/*
 * Runs the text server over table files written to a temporary folder and checks what it finds,
 * what it logs and what unloading removes. A table goes through Load under a group name, its lines
 * become texts keyed by group and key, and Find or GetString reads them back. Find returns a
 * pointer, null when there is no text, while GetString returns an empty text and logs the missing
 * key. The file and group together identify a load, so Unload has to be given the same pair.
 */
#include "kernel/a_locale.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The UTF-8 byte order mark, which the server expects at the start of a table and logs when it is
// absent.
const std::string kBom = "\xEF\xBB\xBF";

// A server over a private folder of table files, with the log captured.
class LocaleTest : public ::testing::Test {
protected:
    // Returns the path to pass to Load. Writing the same name again replaces the file, which some
    // tests use to change a table after it was loaded.
    std::string table(const std::string& name, const std::string& content, bool bom = true)
    {
        return dir.write(name, (bom ? kBom : std::string()) + content);
    }

    // The marker keeps an absent key apart from a key whose text is empty; GetString would give an
    // empty text for both.
    std::wstring text(const std::string& key, const std::string& group = "")
    {
        const std::wstring* found = server.Find(key, group);
        return found ? *found : L"<missing>";
    }

    // Members are destroyed in reverse order, so the server ends first, while the log capture and
    // the folder still exist.
    vexo_test::TempDir dir;
    vexo_test::LogCapture log;
    aLocaleServer server;
};

TEST_F(LocaleTest, KeyForms)
{
    // A value runs from the first quote to the last one on the line, so the quotes around hi stay
    // in it. In the file, a backslash followed by n becomes a line feed and a doubled backslash
    // becomes one. The bytes D0 81 C3 A9 decode to the two characters 0401 and 00E9.
    const std::string file = table("t.txt",
        "Eq=\"Hello\"\r\n"
        "Tabs\t\t\"Hello\"\n"
        "Spaced   =   \"Hello\"\n"
        "  \tIndented = \"Hello\"\n"
        "Inner = \"say \"hi\" now\"\n"
        "Escaped = \"one\\ntwo\\\\nthree\"\n"
        "Empty = \"\"\n"
        "Utf = \"\xD0\x81\xC3\xA9\"\n"
        "Case = \"upper\"\n"
        "case = \"lower\"\n");
    server.Load(file, "");
    const struct {
        const char* key;
        std::wstring expected;
    } cases[] = {
        {"Eq", L"Hello"},
        {"Tabs", L"Hello"},
        {"Spaced", L"Hello"},
        {"Indented", L"Hello"},
        {"Inner", L"say \"hi\" now"},
        {"Escaped", L"one\ntwo\\\nthree"},
        {"Empty", L""},
        {"Utf", L"\x0401\x00E9"},
        {"Case", L"upper"},
        {"case", L"lower"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.key), c.expected) << "key: " << c.key;
    EXPECT_FALSE(log.contains("Error in file"));
    EXPECT_FALSE(log.contains("does not contain UTF-8 BOM"));
}

TEST_F(LocaleTest, BadLinesAreLoggedWithTheirNumberAndSkipped)
{
    const std::string file = table("bad.txt",
        "; a comment = \"not a key\"\n"
        "\n\n"
        "   ;indented comment\n"
        "NoDelimiter\n"
        "NoQuote = text\n"
        "OneQuote = \"text\n"
        "Good = \"kept\"\n"
        "   \t\n"
        "Late = \"also kept\"\n");
    server.Load(file, "g");
    EXPECT_TRUE(log.contains("aLocaleServer. Error in file " + file + ", line 3"));
    EXPECT_TRUE(log.contains("aLocaleServer. Error in file " + file + ", line 4"));
    EXPECT_TRUE(log.contains("aLocaleServer. Error in file " + file + ", line 5"));
    EXPECT_EQ(log.count("aLocaleServer. Error in file"), 3u);
    EXPECT_EQ(text("Good", "g"), L"kept");
    EXPECT_EQ(text("Late", "g"), L"also kept");
    EXPECT_EQ(server.Find(";", "g"), nullptr);
    EXPECT_EQ(server.Find("NoQuote", "g"), nullptr);
}

TEST_F(LocaleTest, MissingBomIsLoggedAndTheFirstLineStillRead)
{
    // Skipping three bytes without checking for the mark would cut First down to "st", so its key
    // is looked up by its full name below.
    const std::string file = table("nobom.txt", "First = \"one\"\nSecond = \"two\"\n", false);
    server.Load(file, "");
    EXPECT_TRUE(log.contains("Locale file '" + file + "' does not contain UTF-8 BOM!"));
    EXPECT_EQ(text("First"), L"one");
    EXPECT_EQ(text("Second"), L"two");
}

TEST_F(LocaleTest, GroupsQualifyKeysAndLookupsAcceptEitherForm)
{
    const std::string file = table("t.txt", "Title = \"Case\"\n");
    server.Load(file, "Room1");
    EXPECT_EQ(text("Title", "Room1"), L"Case");
    EXPECT_EQ(text("Room1:Title"), L"Case");
    // An empty group means the main texts, so a key loaded under Room1 is not reachable by its
    // bare name.
    EXPECT_EQ(server.Find("Title", ""), nullptr);
    EXPECT_EQ(server.GetString("Room1:Title", ""), L"Case");

    // The log names the key with its group in front, and without the colon when the group is
    // empty.
    EXPECT_EQ(server.GetString("Nothing", "Room1"), L"");
    EXPECT_TRUE(log.contains("aLocaleServer. String [Room1:Nothing] not found"));
    EXPECT_EQ(server.GetString("Bare", ""), L"");
    EXPECT_TRUE(log.contains("aLocaleServer. String [Bare] not found"));
}

TEST_F(LocaleTest, AGroupMayFallBackToTheMainTextsForKeysItLacks)
{
    // Three groups that each hold a different part: main has both keys, Case overrides Title, and
    // Room has a key the others lack.
    server.Load(table("main.txt", "save_failed = \"Main text\"\nTitle = \"Main title\"\n"), "");
    server.Load(table("case.txt", "Title = \"Case title\"\n"), "Case");
    server.Load(table("room.txt", "Hint = \"Room hint\"\n"), "Room");

    // Without the fallback a group answers for its own keys only.
    EXPECT_EQ(text("save_failed", "Case"), L"<missing>");
    server.SetMainFallback("Case", true);
    const struct {
        const char* key;
        const char* group;
        std::wstring expected;
    } cases[] = {
        { "save_failed", "Case", L"Main text" },
        { "Title", "Case", L"Case title" }, // the group's own text wins
        { "Hint", "Case", L"<missing>" }, // another group's text is not reached
        { "save_failed", "Room", L"<missing>" }, // other groups keep their own keys only
        { "Title", "", L"Main title" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " in " + c.group);
        EXPECT_EQ(text(c.key, c.group), c.expected);
        // GetString follows the same fallback as Find, with an empty text where Find has nothing.
        EXPECT_EQ(server.GetString(c.key, c.group), c.expected == L"<missing>" ? L"" : c.expected);
    }
    // A text reached through the fallback is not reported as missing. The look-up made before the
    // fallback was switched on found nothing and left no line either, because it went through
    // Find, which does not log.
    EXPECT_FALSE(log.contains("String [Case:save_failed] not found"));
    EXPECT_FALSE(log.contains("String [Case:Title] not found"));
    EXPECT_TRUE(log.contains("aLocaleServer. String [Case:Hint] not found"));

    // The switch works both ways at once, without loading any table again.
    server.SetMainFallback("Case", false);
    EXPECT_EQ(text("save_failed", "Case"), L"<missing>");
}

TEST_F(LocaleTest, LoadingTheSamePairTwiceParsesOnce)
{
    const std::string file = table("t.txt", "K = \"first\"\n");
    server.Load(file, "A");
    // Had the second Load parsed again, it would pick up the changed file.
    table("t.txt", "K = \"changed\"\n");
    server.Load(file, "A");
    EXPECT_EQ(text("K", "A"), L"first");
    // Another group makes a new pair, so the file is read as it now stands, while the texts
    // already held under A stay as they were.
    server.Load(file, "B");
    EXPECT_EQ(text("K", "B"), L"changed");
    EXPECT_EQ(text("K", "A"), L"first");
}

TEST_F(LocaleTest, UnloadRemovesExactlyThatFilesKeysUnderThatGroup)
{
    // The last two lines of a name keys that b defines properly. They give a no text, so unloading
    // a must not take b's texts with them.
    const std::string a = table("a.txt", "Shared = \"from a\"\nOnlyA = \"a\"\n;Commented = \"x\"\nBroken = x\n");
    const std::string b = table("b.txt", "Shared = \"from b\"\nOnlyB = \"b\"\nCommented = \"kept\"\nBroken = \"kept\"\n");
    server.Load(a, "G");
    server.Load(a, "H");
    server.Load(b, "G");
    EXPECT_EQ(text("Shared", "G"), L"from b");  // the file loaded last wins

    EXPECT_TRUE(server.Unload(a, "G"));
    EXPECT_EQ(server.Find("OnlyA", "G"), nullptr);
    EXPECT_EQ(server.Find("Shared", "G"), nullptr);  // removed although b defined it too
    EXPECT_EQ(text("OnlyB", "G"), L"b");
    // Lines that defined nothing in a (a comment, a broken line) remove nothing.
    EXPECT_EQ(text("Commented", "G"), L"kept");
    EXPECT_EQ(text("Broken", "G"), L"kept");
    // The same file under another group is untouched.
    EXPECT_EQ(text("OnlyA", "H"), L"a");
    EXPECT_EQ(text("Shared", "H"), L"from a");

    // The result tells whether the pair was loaded: the first call repeats an unload already done,
    // the second names a group b was never loaded into.
    EXPECT_FALSE(server.Unload(a, "G"));
    EXPECT_FALSE(server.Unload(b, "Other"));
    // Once unloaded, the pair can be loaded again.
    server.Load(a, "G");
    EXPECT_EQ(text("OnlyA", "G"), L"a");
}

TEST_F(LocaleTest, UnloadHandlesAFirstLineWithBom)
{
    // The mark must be kept out of the key when removing as well as when storing, or First would
    // stay behind.
    const std::string file = table("t.txt", "First = \"1\"\n");
    server.Load(file, "");
    ASSERT_NE(server.Find("First", ""), nullptr);
    EXPECT_TRUE(server.Unload(file, ""));
    EXPECT_EQ(server.Find("First", ""), nullptr);
}

TEST_F(LocaleTest, FileReferences)
{
    // Referenced text is taken nearly as it stands: the mark goes and CR LF becomes LF, but the
    // backslash and n at the end remain two characters, unlike in a quoted value.
    dir.write("tables/long.txt", kBom + "line one\r\nline \"two\"\\n\r\n");
    dir.write("other/elsewhere.txt", "from a folder");
    // The word file outside the quotes makes a reference; inside them it is plain text, as NotRef
    // shows. A bare name is looked for beside the table, so long.txt and absent.txt belong to the
    // tables folder, while a full path is used as given.
    const std::string file = table("tables/t.txt",
        "Long file,\"long.txt\"\n"
        "Path = file, \"" + dir.file("other/elsewhere.txt") + "\"\n"
        "NotRef = \"file,long.txt\"\n"
        "Missing file,\"absent.txt\"\n");
    server.Load(file, "");
    EXPECT_EQ(text("Long"), L"line one\nline \"two\"\\n\n");
    EXPECT_EQ(text("Path"), L"from a folder");
    EXPECT_EQ(text("NotRef"), L"file,long.txt");
    EXPECT_TRUE(log.contains("file_readFullAndMalloc. Error open file: " + dir.file("tables/absent.txt")));
}

TEST_F(LocaleTest, UnreadableOrEmptyFileAddsNothing)
{
    // Three ways to get no lines: no file, a file of zero bytes, and one holding nothing but the
    // mark.
    server.Load(dir.file("absent.txt"), "");
    EXPECT_TRUE(log.contains("file_readFullAndMalloc. Error open file: " + dir.file("absent.txt")));
    server.Load(table("empty.txt", "", false), "");
    server.Load(table("bomonly.txt", ""), "");
    EXPECT_EQ(server.GetString("anything", ""), L"");
}

TEST_F(LocaleTest, MalformedUtf8KeepsTheDecodedStart)
{
    // C3 opens a two-byte character, but 28 cannot continue it. Decoding stops there and drops the
    // rest of that value, and the next line is read normally.
    server.Load(table("t.txt", "Cut = \"ok\xC3\x28rest\"\nNext = \"fine\"\n"), "");
    EXPECT_EQ(text("Cut"), L"ok");
    EXPECT_EQ(text("Next"), L"fine");
}

TEST_F(LocaleTest, LargeTablesKeepEveryTextWhateverItsLength)
{
    // Texts from empty to the longest line, enough of them to fill many storage blocks, and a
    // referenced text larger than a block among them.
    std::string big;
    for (int i = 0; i < 40000; ++i)
        big += static_cast<char>('a' + i % 26);
    dir.write("big.txt", big);
    std::string content;
    std::vector<std::pair<std::string, std::wstring>> expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string key = "Key_" + std::to_string(i);
        std::string bytes;
        std::wstring wide;
        // Lengths run from 0 to 399 and jump about: 0, 37, 74 and so on, with 7 at i = 11. Every
        // third character takes two bytes in the file, so byte counts and character counts differ.
        for (int k = 0; k < (i * 37) % 400; ++k) {
            bytes += k % 3 ? "x" : "\xD0\x96";
            wide += k % 3 ? L'x' : L'\x0416';
        }
        content += key + " = \"" + bytes + "\"\n";
        expected.emplace_back(key, wide);
        // The large reference sits in the middle so that texts are stored both before and after
        // it.
        if (i == 1500) {
            content += "Big file,\"big.txt\"\n";
            expected.emplace_back("Big", std::wstring(big.begin(), big.end()));
        }
    }
    server.Load(table("t.txt", content), "G");
    for (const auto& [key, wide] : expected) {
        ASSERT_EQ(server.GetString(key, "G"), wide) << key;
        const std::wstring* found = server.Find(key, "G");
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(*found, wide) << key;
        // Comparing pointers, not contents, shows that the qualified form reaches the very same
        // stored text and that looking up makes no new copy.
        EXPECT_EQ(server.Find("G:" + key, ""), found) << "the same text on every look-up";
    }
}

// A table's storage is sized from its file: single-byte texts take the most room per byte, and a
// referenced text is not in the file at all. Every text still stands whole, before and after it.
TEST_F(LocaleTest, SmallTablesKeepTextsOfEveryWidthAndReference)
{
    // Far longer than the tables that refer to it, so the size of the table file says nothing
    // about the room this text needs.
    const std::string mid(10000, 'r');
    dir.write("mid.txt", mid);
    const struct {
        const char* name;
        std::string content;
        std::vector<std::pair<std::string, std::wstring>> expected;
    } cases[] = {
        {"one short line", "K = \"x\"\n", {{"K", L"x"}}},
        {"single-byte texts, no line feed at the end", "A = \"abcdefgh\"\nB = \"\\n\\n\"",
            {{"A", L"abcdefgh"}, {"B", L"\n\n"}}},
        {"a referenced text between short ones", "A = \"a\"\nRef file,\"mid.txt\"\nB = \"\xD0\x96\"\n",
            {{"A", L"a"}, {"Ref", std::wstring(mid.begin(), mid.end())}, {"B", L"\x0416"}}},
    };
    // The counter gives each case its own file and group, so no case can find a text left by
    // another.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string group = "Room" + std::to_string(n);
        server.Load(table("small" + std::to_string(n++) + ".txt", c.content), group);
        for (const auto& [key, wide] : c.expected)
            EXPECT_EQ(text(key, group), wide) << key;
    }
}

TEST_F(LocaleTest, ReplacedAndUnloadedTextsLeaveNothingBehind)
{
    // Here a no longer lists Shared when it is unloaded, and b's text survives. In the earlier
    // unload test a still lists it, and the key goes even though b had replaced the text.
    const std::string a = table("a.txt", "Shared = \"from a\"\nOnlyA = \"a\"\nGone = \"g\"\n");
    const std::string b = table("b.txt", "Shared = \"from b\"\n");
    server.Load(a, "");
    server.Load(b, "");
    EXPECT_EQ(text("Shared"), L"from b");
    // a changed on disk since it was loaded: unloading it still removes all it stored, and what
    // b stored in its place stays.
    table("a.txt", "OnlyA = \"a\"\n");
    EXPECT_TRUE(server.Unload(a, ""));
    EXPECT_EQ(server.Find("OnlyA", ""), nullptr);
    EXPECT_EQ(server.Find("Gone", ""), nullptr);
    EXPECT_EQ(text("Shared"), L"from b");
    // A new load after the unload and a second group for b show that removing one pair leaves the
    // texts of the others readable.
    server.Load(table("c.txt", "OnlyC = \"c\"\n"), "");
    server.Load(b, "G");
    EXPECT_TRUE(server.Unload(b, ""));
    EXPECT_EQ(text("OnlyC"), L"c");
    EXPECT_EQ(text("Shared", "G"), L"from b");
}

// A plain test, since the fixture's own server would live through all of it and leave no moment
// without an instance. The inner block ends the server before the second check.
TEST(LocaleServer, IsTheProcessWideInstanceWhileItLives)
{
    {
        aLocaleServer server;
        EXPECT_EQ(aLocaleServer::getSingleton(), &server);
    }
    vexo_test::LogCapture log;
    EXPECT_EQ(aLocaleServer::getSingleton(), nullptr);
}

} // namespace
