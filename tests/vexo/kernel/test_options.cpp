/*
 * Tests the reader of ini-style option files, the parsers that turn values into numbers, lists,
 * points and rectangles, and the readers that look up a fixed set of keys in one section. Text
 * comes in from a file or from memory, is cut into lines and becomes an ordered list of sections
 * with key and value pairs. An aOptionsFile keeps a current section and key: the getters without a
 * section name depend on them, and walking the file moves them. Views parses the same grammar, and
 * its results and log lines must match those of the file form.
 */
#include "kernel/a_options.h"

#include "support/damaged_files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Every section as (name, pairs), in order, through the public walk.
std::vector<std::pair<std::string, Pairs>> dump(aOptionsFile& ini)
{
    std::vector<std::pair<std::string, Pairs>> result;
    // The walk leaves the object at its end, so a caller that needs a current section afterwards
    // has to select one again.
    for (ini.FirstSection(); !ini.IsEnd(); ini.NextSection()) {
        Pairs pairs;
        // FirstKey answers false for a section without keys, which then appears with an empty list
        // of pairs.
        for (bool more = ini.FirstKey(); more; more = ini.NextKey())
            pairs.emplace_back(ini.GetKeyName(), ini.GetKeyValue());
        result.emplace_back(ini.GetSectionName(), pairs);
    }
    return result;
}

// The pairs of the single section of a file made of "[s]" and the line.
Pairs pairsOfLine(const std::string& line)
{
    // The folder and the file last for this call only; the pairs are returned as copies.
    vexo_test::TempDir dir;
    aOptionsFile ini(dir.write("a.ini", "[s]\n" + line + "\n"));
    const auto sections = dump(ini);
    return sections.empty() ? Pairs {} : sections[0].second;
}

TEST(OptionsFile, KeyLineForms)
{
    // The key ends at the first blank or equals sign, and the whole run of such characters after
    // it is skipped, so "key==  value" gives "value". Later blanks belong to the value, as "a b
    // c" shows.
    const struct {
        std::string line;
        Pairs expected;
    } cases[] = {
        { "key=value", { { "key", "value" } } },
        { "key = value", { { "key", "value" } } },
        { "key value", { { "key", "value" } } },
        { "key==  value", { { "key", "value" } } },
        { "   key=value", { { "key", "value" } } },
        // A blank before a comment stays in the value; the comment is cut.
        { "key = value ;comment", { { "key", "value " } } },
        { "key = a b  c", { { "key", "a b  c" } } },
        { "key", { { "key", "" } } },
        { "key =", { { "key", "" } } },
        // A tab is no separator: it belongs to the key, and is not skipped as a leading blank.
        { "key\t= v", { { "key\t", "v" } } },
        { "\t;x", { { "\t;x", "" } } },
        { "; comment", {} },
        { "    ; comment", {} },
        { "    ", {} },
        // A '#' line other than an include is a key line.
        { "#define x", { { "#define", "x" } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(pairsOfLine(c.line), c.expected) << "line: " << c.line;
}

TEST(OptionsFile, SectionsInFileOrderWithDuplicates)
{
    vexo_test::TempDir dir;
    aOptionsFile ini(dir.write("a.ini",
        "; "
        "head\r\n[One]\r\nk=1\r\nk=2\r\n\r\n[Two\r\nx=y\r\n[One]\r\nk=3\r\nonly=second\r\n[]\r\n"));
    // Sections with equal names are not merged: One appears twice, each time with its own keys.
    // The empty header at the end still opens a section with an empty name.
    const auto sections = dump(ini);
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].first, "One");
    EXPECT_EQ(sections[0].second, (Pairs { { "k", "1" }, { "k", "2" } }));
    // A header without ']' runs to the end of the line.
    EXPECT_EQ(sections[1].first, "Two");
    EXPECT_EQ(sections[2].first, "One");
    EXPECT_EQ(sections[3].first, "");

    // Duplicate keys: lookups find the first.
    EXPECT_EQ(ini.GetString("One", "k"), "1");
}

TEST(OptionsFile, DuplicateSectionsQueries)
{
    vexo_test::TempDir dir;
    const std::string path = dir.write("a.ini", "[S]\na=1\n[S]\na=2\nb=3\n[T]\n");
    vexo_test::LogCapture log;
    aOptionsFile ini(path);

    EXPECT_EQ(ini.GetString("S", "a"), "1");
    // HasKey sees every section of the name, GetString only the first.
    EXPECT_TRUE(ini.HasKey("S", "b"));
    EXPECT_EQ(ini.GetString("S", "b"), "");
    EXPECT_TRUE(log.contains("aOptionsFile. Cannot find key: [S].b"));
    // The default is used only if no section of that name has the key. The second S has b, so the
    // default is passed over, and the value is then sought in the first S, which gives an empty
    // text and one more log line. The key c is in neither section, so its default is returned
    // silently.
    EXPECT_EQ(ini.GetStringDef("S", "b", "def"), "");
    EXPECT_EQ(log.count("aOptionsFile. Cannot find key: [S].b"), 2u);
    EXPECT_EQ(ini.GetStringDef("S", "c", "def"), "def");
    EXPECT_EQ(ini.GetIntDef("S", "c", 7), 7);
    EXPECT_FALSE(log.contains("[S].c"));

    // SetString changes the first pair of every section of the name, adding it where missing.
    ini.SetString("S", "b", "new");
    ini.SetString("S", "a", "x");
    ASSERT_TRUE(ini.SelectSection("S"));
    const auto sections = dump(ini);
    EXPECT_EQ(sections[0].second, (Pairs { { "a", "x" }, { "b", "new" } }));
    EXPECT_EQ(sections[1].second, (Pairs { { "a", "x" }, { "b", "new" } }));

    // Setting a key does not create its section: the call is logged and nothing is stored.
    ini.SetString("Missing", "a", "1");
    EXPECT_TRUE(log.contains("aOptionsFile. Cannot find section for set: Missing"));
    EXPECT_EQ(ini.GetString("Missing", "a"), "");
    EXPECT_TRUE(log.contains("aOptionsFile. Cannot find section: [Missing]"));
}

TEST(OptionsFile, KeysAreCaseSensitive)
{
    vexo_test::TempDir dir;
    aOptionsFile ini(dir.write("a.ini", "[S]\nKey=upper\nkey=lower\n"));
    EXPECT_EQ(ini.GetString("Key"), "upper");
    EXPECT_EQ(ini.GetString("key"), "lower");
    EXPECT_FALSE(ini.HasKey("KEY"));
    // Section names follow the same rule as keys, whether selected or passed to a query.
    EXPECT_FALSE(ini.SelectSection("s"));
    EXPECT_FALSE(ini.HasKey("s", "key"));
}

TEST(OptionsFile, CurrentSectionGetters)
{
    vexo_test::TempDir dir;
    vexo_test::LogCapture log;
    aOptionsFile ini(dir.write("a.ini",
        "[S]\nint=42abc\nneg= -7\nword=abc\nbool2=2\nbool0=0\nf=2.5\nv=1.5 "
        "-2\nhalf=3\nu=-1\nbig=99999999999\nr=-4 5 30 40\nshort=70000\n"));

    // Numbers are read from the start of the value, so 42abc gives 42.
    EXPECT_EQ(ini.GetInt("int"), 42);
    EXPECT_EQ(ini.GetIntDef("neg", 0), -7);
    // The default stands in for an absent key, not for a bad value: the word has no digits and
    // reads as 0.
    EXPECT_EQ(ini.GetIntDef("word", 5), 0);
    EXPECT_EQ(ini.GetIntDef("big", 0), INT32_MAX);
    EXPECT_EQ(ini.GetIntDef("absent", 5), 5);
    // Cut to the low 16 bits: 70000 = 0x11170.
    EXPECT_EQ(ini.GetShortDef("neg", 0), -7);
    EXPECT_EQ(ini.GetShortDef("short", 0), int16_t(0x1170));
    EXPECT_EQ(ini.GetShortDef("absent", -1), -1);
    EXPECT_TRUE(ini.GetBoolDef("bool2", false));
    EXPECT_FALSE(ini.GetBoolDef("bool0", true));
    // A value counts as true when its number is not zero, so a word reads as false even with a
    // default of true.
    EXPECT_FALSE(ini.GetBoolDef("word", true));
    EXPECT_TRUE(ini.GetBoolDef("absent", true));
    EXPECT_FLOAT_EQ(ini.GetFloatDef("f", 0), 2.5f);
    EXPECT_FLOAT_EQ(ini.GetFloatDef("absent", 1.25f), 1.25f);
    // The text -1 wraps to all bits set, and the number too large for 32 bits ends at the same
    // maximum.
    EXPECT_EQ(ini.GetUIntDef("u", 0), 0xFFFFFFFFu);
    EXPECT_EQ(ini.GetUIntDef("big", 0), 0xFFFFFFFFu);
    EXPECT_EQ(ini.GetUIntDef("absent", 9), 9u);
    EXPECT_EQ(ini.GetVector2Def("v", 0, 0), std::make_pair(1.5f, -2.0f));
    // Only the part that is missing takes its default: the value 3 gives x, and y comes from the
    // second default.
    EXPECT_EQ(ini.GetVector2Def("half", 0, 8), std::make_pair(3.0f, 8.0f));
    EXPECT_EQ(ini.GetVector2Def("absent", 4, 5), std::make_pair(4.0f, 5.0f));
    EXPECT_EQ(ini.GetRectDef("r", 0, 0), aRect(-4, 5, 30, 40));
    // Without the key: x and y from the low and high halves of the first word, the size from
    // the second.
    EXPECT_EQ(ini.GetRectDef("absent", 0, 0), aRect());
    // The low half of the first word, 0x0003, is x = 3, and the high half, 0xFFFE, is read as
    // signed, y = -2. In the second word, 0x0010 is the width 16 and 0x0020 the height 32.
    EXPECT_EQ(ini.GetRectDef("absent", 0xFFFE0003u, 0x00200010u), aRect(3, -2, 16, 32));
    EXPECT_EQ(ini.GetStringDef("absent", "d"), "d");
    // The default forms never log.
    EXPECT_TRUE(log.lines().empty());

    EXPECT_EQ(ini.GetInt("absent"), 0);
    EXPECT_TRUE(log.contains("aOptionsFile. Cannot find key \"absent\" in current section!"));

    // There is one section, so this step leaves no current section. The calls below that need one
    // must log it and carry on.
    ini.NextSection();
    ASSERT_TRUE(ini.IsEnd());
    EXPECT_EQ(ini.GetString("int"), "");
    EXPECT_TRUE(
        log.contains("aOptionsFile. Error get key \"int\" from unspecified current section!"));
    EXPECT_EQ(ini.GetIntDef("int", 3), 3);
    ini.SetString("k", "v");
    EXPECT_TRUE(log.contains("aOptionsFile. Error set key \"k\" to unspecified current section!"));
}

TEST(OptionsFile, WalkSelectAndCopy)
{
    vexo_test::TempDir dir;
    aOptionsFile ini(dir.write("a.ini", "[A]\na=1\n[B]\nb=1\nb=2\n[C]\n"));
    EXPECT_EQ(ini.GetSectionName(), "A");
    // A failed selection must leave the current section as it was.
    EXPECT_FALSE(ini.SelectSection("Z"));
    EXPECT_EQ(ini.GetSectionName(), "A");
    ASSERT_TRUE(ini.SelectSection("B"));
    EXPECT_TRUE(ini.FirstKey());
    EXPECT_TRUE(ini.NextKey());
    EXPECT_EQ(ini.GetKeyValue(), "2");

    // A copy keeps the current section and key, and is independent of the original.
    aOptionsFile copy;
    // Assigned to an object that already exists, so the copied position must refer to the copy's
    // own sections and not to those of the original.
    copy = ini;
    EXPECT_EQ(copy.GetSectionName(), "B");
    EXPECT_EQ(copy.GetKeyValue(), "2");
    copy.SetString("b", "changed");
    copy.AddSection("D");
    EXPECT_EQ(ini.GetString("B", "b"), "1");
    EXPECT_EQ(copy.GetString("B", "b"), "changed");
    // Adding a section does not make it current.
    EXPECT_EQ(copy.GetSectionName(), "B");

    // Stepping past the last key ends the key walk while B stays the current section; key name and
    // value then read as empty.
    EXPECT_FALSE(ini.NextKey());
    EXPECT_TRUE(ini.IsKeyEnd());
    EXPECT_EQ(ini.GetKeyName(), "");
    EXPECT_EQ(ini.GetKeyValue(), "");

    // The end position survives an appended section.
    ini.SelectSection("C");
    EXPECT_FALSE(ini.FirstKey());
    ini.NextSection();
    ASSERT_TRUE(ini.IsEnd());
    // The new section takes the place just after C, where the walk had ended. Being at the end
    // must not turn into standing on the new section.
    ini.AddSection("New");
    EXPECT_TRUE(ini.IsEnd());
    EXPECT_EQ(ini.GetSectionName(), "");
    EXPECT_TRUE(ini.IsKeyEnd());
    // A section can be reached by its name even when the walk stands at the end.
    ini.SetString("New", "k", "v");
    EXPECT_EQ(ini.GetString("New", "k"), "v");

    ini.Clear();
    EXPECT_TRUE(ini.IsEnd());
    EXPECT_FALSE(ini.SelectSection("A"));
}

TEST(OptionsFile, KeyBeforeAnyHeaderIsDroppedAndLogged)
{
    vexo_test::TempDir dir;
    const std::string path = dir.write("a.ini", "stray=1\n[S]\nk=v\n");
    vexo_test::LogCapture log;
    aOptionsFile ini(path);
    EXPECT_TRUE(log.contains("aOptionsFile. Incorrect file: " + path));
    // The stray key is lost, but the rest of the file is read as usual.
    EXPECT_EQ(
        dump(ini), (std::vector<std::pair<std::string, Pairs>> { { "S", { { "k", "v" } } } }));
}

TEST(OptionsFile, ADamagedFileIsNamedOncePerLoad)
{
    vexo_test::TempDir dir;
    // The written texts hold several faults each: three keys before any header, or two overlong
    // lines and an include without a path. They must still give one log line, not one for each
    // fault.
    const std::string cases[] = {
        vexo_test::randomBytes(4096, 18),
        "a=1\nb=2\nc=3\n[S]\nk=v\n",
        "[S]\nk=" + std::string(2000, 'v') + "\nm=" + std::string(2000, 'w') + "\n#include\n",
    };
    for (const std::string& text : cases) {
        const std::string path = dir.write("orb.ini", text);
        vexo_test::LogCapture log;
        aOptionsFile ini(path);
        EXPECT_EQ(log.count("aOptionsFile. Incorrect file: " + path), 1u) << text.substr(0, 40);
        // A second load of the same path reports the fault afresh, so the count grows by one for
        // each load.
        ini.Load(path);
        EXPECT_EQ(log.count("aOptionsFile. Incorrect file: " + path), 2u) << text.substr(0, 40);
        // Asking for keys reads the parsed sections, not the file again.
        for (const char* key : {"Width", "Height", "Speed", "NLoops"})
            (void)ini.GetIntDef(key, 0);
        EXPECT_EQ(log.count("aOptionsFile. Incorrect file: "), 2u) << text.substr(0, 40);
    }
}

TEST(OptionsFile, TheFirstLineInErrorIsCountedAsAnEditorCountsIt)
{
    vexo_test::TempDir dir;
    const struct {
        std::string text;
        size_t line;
    } cases[] = {
        { "[S]\nk=v\n; note\n", 0 },
        { "", 0 },
        { "stray=1\n[S]\n", 1 },
        // Blank lines count, a CR LF pair ends one line and a lone CR another.
        { "; head\r\n\r\n\rstray\n[S]\n", 4 },
        // Only the first fault is kept; a line in error inside a section is one too long.
        { "[S]\n\nk=" + std::string(2000, 'v') + "\nx=" + std::string(2000, 'w') + "\n", 3 },
        // An included file's faults are its own.
        { "[S]\n#include \"" + dir.write("bad.ini", "stray\n") + "\"\nk=v\n", 0 },
    };
    for (const auto& c : cases) {
        const std::string path = dir.write("lines.ini", c.text);
        aOptionsFile ini(path);
        EXPECT_EQ(ini.GetFirstFaultLine(), c.line) << c.text.substr(0, 40);
        // The view parser is given the same text and must count lines in the same way.
        aOptionsFile::Views views;
        views.Parse(c.text, path);
        EXPECT_EQ(views.GetFirstFaultLine(), c.line) << c.text.substr(0, 40);
    }
    // An intact file loaded after a damaged one forgets the fault.
    aOptionsFile ini(dir.write("a.ini", "stray\n"));
    ini.Load(dir.write("b.ini", "[S]\n"));
    EXPECT_EQ(ini.GetFirstFaultLine(), 0u);
}

TEST(OptionsFile, UnreadableFileGivesNoSections)
{
    aOptionsFile ini("/nonexistent/vexo/none.ini");
    EXPECT_TRUE(ini.IsEnd());
    // The constructor and Load must both take a missing path quietly and leave an object that can
    // still be walked.
    ini.Load("/nonexistent/vexo/other.ini");
    EXPECT_TRUE(dump(ini).empty());
}

TEST(OptionsFile, IncludesShareTheParseState)
{
    vexo_test::TempDir dir;
    // The included file's first key goes into the includer's open section; its own section stays
    // open for the includer's following keys.
    const std::string inc = dir.write("sub/inc.ini", "fromInc=1\n[Inc]\nincKey=2\n");
    // The include works as if its lines stood in the includer. Top is open when fromInc is read,
    // so that key joins before; then the header Inc opens, and the key after lands in Inc, not in
    // Top.
    const std::string top
        = dir.write("top.ini", "[Top]\nbefore=0\n#include \"" + inc + "\"\nafter=3\n");
    aOptionsFile ini(top);
    EXPECT_EQ(dump(ini),
        (std::vector<std::pair<std::string, Pairs>> {
            { "Top", { { "before", "0" }, { "fromInc", "1" } } },
            { "Inc", { { "incKey", "2" }, { "after", "3" } } },
        }));

    // A top-level load starts without a header, even after an include opened one.
    vexo_test::LogCapture log;
    const std::string headless = dir.write("headless.ini", "k=v\n");
    // The object is used again, so this also shows that the earlier sections are gone once a new
    // load starts.
    ini.Load(headless);
    EXPECT_TRUE(ini.IsEnd());
    EXPECT_TRUE(log.contains("aOptionsFile. Incorrect file: " + headless));
}

TEST(OptionsFile, IncludeRecursionIsRefused)
{
    vexo_test::TempDir dir;
    const std::string self = dir.file("self.ini");
    // The second include reaches the same file through a path with "./" in it, so comparing the
    // path texts as written would not catch it.
    dir.write("self.ini",
        "[S]\nk=1\n#include \"" + self + "\"\n#include \"" + dir.path() + "./self.ini\"\n");
    const std::string a = dir.file("a.ini");
    const std::string b = dir.file("b.ini");
    dir.write("a.ini", "[A]\n#include \"" + b + "\"\n");
    dir.write("b.ini", "[B]\n#include \"" + a + "\"\n");

    vexo_test::LogCapture log;
    aOptionsFile ini(self);
    EXPECT_EQ(
        dump(ini), (std::vector<std::pair<std::string, Pairs>> { { "S", { { "k", "1" } } } }));
    EXPECT_EQ(log.count("aOptionsFile. Incorrect file: "), 2u);

    ini.Load(a);
    // Reading a opens b, whose include of a is refused, so each file adds its section just once.
    ASSERT_EQ(dump(ini).size(), 2u);

    // A long chain of distinct files stops at the depth limit instead of exhausting the stack.
    for (int i = 0; i < 40; ++i)
        dir.write("chain" + std::to_string(i) + ".ini",
            "[C" + std::to_string(i) + "]\n#include \""
                + dir.file("chain" + std::to_string(i + 1) + ".ini") + "\"\n");
    ini.Load(dir.file("chain0.ini"));
    // Files chain0 to chain31 are read and chain32 is not. The chain is made longer than the limit
    // so that reading cannot end just because the files run out.
    EXPECT_EQ(dump(ini).size(), 32u);
}

TEST(OptionsFile, MalformedIncludeIsLogged)
{
    vexo_test::TempDir dir;
    // In turn: no path at all, no blank before the quote, an empty path, and a quote that is never
    // closed. The bad line is dropped and the key after it still joins the open section.
    for (const std::string line :
        { "#include", "#include\"x.ini\"", "#include \"\"", "#include \"" }) {
        const std::string path = dir.write("a.ini", "[S]\n" + line + "\nk=v\n");
        vexo_test::LogCapture log;
        aOptionsFile ini(path);
        EXPECT_TRUE(log.contains("aOptionsFile. Incorrect file: " + path)) << line;
        EXPECT_EQ(ini.GetString("S", "k"), "v") << line;
    }
}

TEST(OptionsFile, LongLinesAreCut)
{
    vexo_test::TempDir dir;
    const std::string longValue(2000, 'v');
    const std::string path = dir.write("a.ini", "[S]\nk=" + longValue + "\nnext=1\n");
    vexo_test::LogCapture log;
    aOptionsFile ini(path);
    // A line keeps 1,023 characters, and "k=" takes two of them, which leaves 1,021 for the value.
    // The cut part is discarded and not read as another line, so the next key is found whole.
    EXPECT_EQ(ini.GetString("k").size(), 1023u - 2u);
    EXPECT_EQ(ini.GetString("next"), "1");
}

// Each line stops at its first zero byte, wherever zeros fall among the lines: several on one
// line, none for many lines, one at a line's start or as the text's last byte.
TEST(OptionsFile, EachLineStopsAtItsFirstZeroByte)
{
    vexo_test::TempDir dir;
    const std::string path = dir.file("zeros.ini");
    using namespace std::string_literals;
    // The literals need the s suffix: built from a plain literal, the string would itself end at
    // the first zero, and no zero would reach the parser. A header cut before its bracket still
    // opens section A, a key cut before its equals sign gets an empty value, and a line that
    // starts with a zero counts as empty.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::pair<std::string, Pairs>> expected;
    } cases[] = {
        { "in a header", "[A\0x]\nk=v\n"s, { { "A", { { "k", "v" } } } } },
        { "in a key and a value, twice on a line", "[S]\nk\0ey=v\nm=c\0d\0e\nn=e\n"s,
            { { "S", { { "k", "" }, { "m", "c" }, { "n", "e" } } } } },
        { "at a line's start, then none", "[S]\n\0hidden=1\na=1\nb=2\nc=3\n"s,
            { { "S", { { "a", "1" }, { "b", "2" }, { "c", "3" } } } } },
        { "after many clean lines", "[S]\na=1\nb=2\nc=3\nd=4\0x\n"s,
            { { "S", { { "a", "1" }, { "b", "2" }, { "c", "3" }, { "d", "4" } } } } },
        { "the last byte", "[S]\nk=v\0"s, { { "S", { { "k", "v" } } } } },
    };
    for (const auto& c : cases) {
        aOptionsFile ini;
        ini.LoadText(c.text, path);
        EXPECT_EQ(dump(ini), c.expected) << c.name;
    }
}

TEST(OptionsFile, TextAlreadyReadParsesAsTheFile)
{
    vexo_test::TempDir dir;
    const std::string inc = dir.write("inc.ini", "fromInc=1\n[Inc]\r\nincKey = 2 ;c\n");
    // Each case is written under this path, so the case that includes it includes itself.
    const std::string self = dir.file("self.ini");
    // The zero byte case passes its length, 14, because the text goes on after the zero: 4 bytes
    // for the header line, 6 for the k line and 4 for the last.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        { "plain", "[S]\nk=v\n" },
        { "spacing and comments",
            "; head\r\n  [One]  \r\n   key==  a b ;cut\r\n\tk\t=x\r\n    ;\r\n[Two\r\nlone\r\n" },
        { "duplicates", "[S]\na=1\na=2\n[S]\na=3\n" },
        { "key before any header", "k=v\n[S]\nm=n\n" },
        { "zero byte", std::string("[S]\nk=a\0b\nm=c\n", 14) },
        { "long line", "[S]\nk=" + std::string(2000, 'v') + "\nnext=1\n" },
        { "no final break", "[S]\nk=v" },
        { "include", "[Top]\nbefore=0\n#include \"" + inc + "\"\nafter=3\n" },
        { "self include", "[S]\nk=1\n#include \"" + self + "\"\n" },
        { "malformed include", "[S]\n#include \"\"\nk=v\n" },
        { "empty", "" },
    };
    for (const auto& c : cases) {
        const std::string path = dir.write("self.ini", c.text);
        std::vector<std::pair<std::string, Pairs>> expected;
        std::vector<std::string> expectedLog;
        {
            // The block ends this capture before the next one starts, so the lines of the file's
            // load are kept apart from those of the text's.
            vexo_test::LogCapture fileLog;
            aOptionsFile fromFile(path);
            expected = dump(fromFile);
            expectedLog = fileLog.lines();
        }

        vexo_test::LogCapture textLog;
        aOptionsFile fromText;
        // Something to be replaced: LoadText has to start from nothing instead of adding to the
        // sections already there.
        fromText.AddSection("stale");
        fromText.LoadText(c.text, path);
        // The first section is current, as after Load.
        EXPECT_EQ(fromText.GetSectionName(), expected.empty() ? "" : expected[0].first) << c.name;
        EXPECT_EQ(dump(fromText), expected) << c.name;

        aOptionsFile::Views views;
        // The same check for the views: parsing again drops the earlier section.
        views.Parse("[stale]\nk=v\n", path);
        views.Parse(c.text, path);
        std::vector<std::pair<std::string, Pairs>> viewed;
        for (const aOptionsFile::Views::Section& section : views.GetSections()) {
            Pairs pairs;
            for (const auto& [key, value] : section.keys)
                pairs.emplace_back(key, value);
            viewed.emplace_back(section.name, pairs);
        }
        EXPECT_EQ(viewed, expected) << c.name;
        // Each parse logs what the file's load logs, in the same order.
        std::vector<std::string> twice = expectedLog;
        twice.insert(twice.end(), expectedLog.begin(), expectedLog.end());
        EXPECT_EQ(textLog.lines(), twice) << c.name;
    }
}

TEST(OptionsFile, ViewsKeepTheIncludedText)
{
    vexo_test::TempDir dir;
    const std::string inc = dir.write("inc.ini", "[Inc]\nk=included\n");
    // Including one file twice in a row is allowed; what is refused is a file including itself
    // while it is still being read. The second copy must not disturb the views into the first.
    const std::string text = "[Top]\n#include \"" + inc + "\"\n#include \"" + inc + "\"\n";
    aOptionsFile::Views views;
    views.Parse(text, dir.file("top.ini"));
    // The included file may change or go once read: its views point at the object's copy.
    dir.write("inc.ini", "[Gone]\n");
    // One section from the text itself and one from each include.
    ASSERT_EQ(views.GetSections().size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(views.GetSections()[i].name, "Inc");
        ASSERT_EQ(views.GetSections()[i].keys.size(), 1u);
        EXPECT_EQ(views.GetSections()[i].keys[0].second, "included");
    }
}

TEST(ValueParsers, SplitList)
{
    // Commas and blanks separate in any number and empty items are dropped, but a tab belongs to
    // the word. A zero byte ends the value, so c is never reached.
    const struct {
        std::string value;
        Strings expected;
    } cases[] = {
        { "1, 2 3,,4", { "1", "2", "3", "4" } },
        { " , ,", {} },
        { "", {} },
        { "a\tb", { "a\tb" } },
        { std::string("a,b\0c", 5), { "a", "b" } },
    };
    for (const auto& c : cases) {
        // The list starts with an entry to show that results are appended and that the caller's
        // entries stay.
        Strings out { "kept" };
        SplitList(c.value, out);
        Strings expected { "kept" };
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out, expected) << "value: " << c.value;
    }

    // Only what the 1,024-byte buffer held is split.
    Strings out;
    // The buffer holds 1,023 characters and a closing zero. The 1,020 letters and the comma take
    // 1,021, so two more fit and the second word is cut to "bc".
    SplitList(std::string(1020, 'a') + ",bcdefg", out);
    EXPECT_EQ(out, (Strings { std::string(1020, 'a'), "bc" }));

    std::vector<int32_t> ints { 9 };
    // An item without leading digits still takes a place, as 0, so the list keeps one number for
    // each item: x3 gives 0 and 4z gives 4.
    SplitIntList("1, -2 x3,,4z", ints);
    EXPECT_EQ(ints, (std::vector<int32_t> { 9, 1, -2, 0, 4 }));
}

TEST(ValueParsers, ListsThroughTheFile)
{
    vexo_test::TempDir dir;
    aOptionsFile ini(dir.write("a.ini", "[S]\nl=1, 2 3,,4\n"));
    Strings words;
    ini.GetList("l", words);
    ini.GetList("S", "l", words);
    // Four words from the current section and four more from the section given by name, both added
    // to one list.
    EXPECT_EQ(words.size(), 8u);
    std::vector<int32_t> ints;
    ini.GetIntList("S", "l", ints);
    ini.GetIntList("l", ints);
    EXPECT_EQ(ints, (std::vector<int32_t> { 1, 2, 3, 4, 1, 2, 3, 4 }));
}

TEST(ValueParsers, PointsRectsAndVectors)
{
    // The prefix chooses the base: 0x10 is 16 and 010 is octal 8. Reading stops at the first thing
    // that is not a number, so the comma in "5,6" leaves y at 0 and "x 6" leaves both at 0. A
    // number that is too large wraps instead of stopping at the maximum: 4294967297 is 2^32 + 1
    // and gives 1.
    const struct {
        std::string text;
        std::pair<int32_t, int32_t> expected;
    } points[] = {
        { "10 -20", { 10, -20 } },
        { "  7\t8", { 7, 8 } },
        { "0x10 010", { 16, 8 } },
        { "5", { 5, 0 } },
        { "5,6", { 5, 0 } },
        { "x 6", { 0, 0 } },
        { "4294967297 1", { 1, 1 } },
    };
    for (const auto& c : points)
        EXPECT_EQ(StrToPoint(c.text), c.expected) << "text: " << c.text;

    // Position and size are read by different rules. In the first place 0x10 is 16, while 010 in
    // the third is decimal 10, not 8. The size keeps 16 unsigned bits, so -1 becomes 65535 and
    // 65536 becomes 0.
    const struct {
        std::string text;
        aRect expected;
    } rects[] = {
        { "10 20 30 40", aRect(10, 20, 30, 40) },
        { "-5 -6 7 8", aRect(-5, -6, 7, 8) },
        { "1 2 -1 65536", aRect(1, 2, 65535, 0) },
        { "0x10 2 010 4", aRect(16, 2, 10, 4) },
        { "1 2", aRect(1, 2, 0, 0) },
        { "", aRect() },
    };
    for (const auto& c : rects)
        EXPECT_EQ(StrToRect(c.text), c.expected) << "text: " << c.text;

    EXPECT_EQ(StrToVector2("1.5 -2.25"), std::make_pair(1.5f, -2.25f));
    EXPECT_EQ(StrToVector2("3"), std::make_pair(3.0f, 0.0f));
    // The first part fails, so the 3 after it is not used for either number.
    EXPECT_EQ(StrToVector2("a 3"), std::make_pair(0.0f, 0.0f));
}

} // namespace

TEST(OptionsValues, IntegersReadAsAtoiWithSaturation)
{
    // Reading skips white space, takes at most one sign and then decimal digits, and ends at
    // anything else. So 0x10 stops after its 0, and a blank or second sign after the first gives
    // 0. Values beyond 32 bits stop at the nearest limit.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        { "", 0 },
        { "abc", 0 },
        { "  42", 42 },
        { "\t\n\v\f\r 5", 5 },
        { "+7", 7 },
        { "-13", -13 },
        { "12abc", 12 },
        { "007", 7 },
        { "0x10", 0 },
        { "- 5", 0 },
        { "--5", 0 },
        { "+-5", 0 },
        { "2147483647", INT32_MAX },
        { "2147483648", INT32_MAX },
        { "-2147483648", INT32_MIN },
        { "-2147483649", INT32_MIN },
        { "99999999999999999999999", INT32_MAX },
        { "-99999999999999999999999", INT32_MIN },
        { "1 2", 1 },
        { "999999999", 999999999 },
        { "4294967296", INT32_MAX },
        { "000000000012", 12 },
        { "123456789x", 123456789 },
        { "7-", 7 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToIntSat(c.text), c.value) << '"' << c.text << '"';
        // A view ends at its size: the digits after it, still in memory, are not read.
        const std::string text = std::string(c.text) + "987";
        EXPECT_EQ(StrToIntSat(std::string_view(text).substr(0, text.size() - 3)), c.value)
            << '"' << c.text << '"';
    }
    // ...and at a zero byte inside it, as the text's zero-terminated form does.
    EXPECT_EQ(StrToIntSat(std::string_view("12\0"
                                           "34",
                  5)),
        12);

    // The same answers as the C library's conversion, clamped, on arbitrary short texts.
    const char alphabet[] = " \t+-0123456789x9";
    // A fixed starting value makes every run test the same 20,000 texts, so a failure can be
    // repeated.
    uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // At most 13 characters, so the number always fits the 64-bit result of strtoll and only
        // the clamp to 32 bits is left to do.
        const int length = static_cast<int>(state % 14);
        for (int k = 0; k < length; ++k) {
            state = state * 1103515245u + 12345u;
            // The upper bits are used because the low bits of such a generator repeat after few
            // steps. The closing zero of the alphabet is left out by the - 1.
            text += alphabet[(state >> 16) % (sizeof(alphabet) - 1)];
        }
        // Needed even after the inner loop: with a length of 0 that loop does not run, the state
        // would not change, and all later texts would be empty too.
        state = state * 1103515245u + 12345u;
        const long long wide = std::strtoll(text.c_str(), nullptr, 10);
        const int32_t expected = wide > INT32_MAX ? INT32_MAX
            : wide < INT32_MIN                    ? INT32_MIN
                                                  : static_cast<int32_t>(wide);
        ASSERT_EQ(StrToIntSat(text.c_str()), expected) << '"' << text << '"';
        ASSERT_EQ(StrToIntSat(std::string_view(text)), expected) << '"' << text << '"';
    }
}

// ---- Section readers

namespace {

// The other tests use positions in this list as plain numbers, so adding or moving a name changes
// what they ask for. The list is built at the first call and shared after that.
const aSectionKeys& ReaderKeys()
{
    // Names of one length, names that share first and last letters, a prefix of another name,
    // and one listed twice.
    static const aSectionKeys keys { "Group", "Flash", "Gp", "GroupX", "ISpyGroup", "Visible",
        "Group", "Object", "ObjectOnMouseHover", "ObjectOnItemLocked", "A" };
    return keys;
}

} // namespace

TEST(SectionReader, KeysAreFoundByTheirExactNameAtTheirFirstPlace)
{
    const aSectionKeys& keys = ReaderKeys();
    // The count includes the repeated Group at position 6, though Find answers with position 0 for
    // that name.
    EXPECT_EQ(keys.Count(), 11u);
    // The misses differ from listed names in one respect each, such as case or one letter more or
    // less. Gruop has the length, the first and the last letter of Group, so a match on those
    // alone would wrongly accept it.
    const struct {
        const char* name;
        int position;
    } cases[] = {
        { "Group", 0 },
        { "Flash", 1 },
        { "Gp", 2 },
        { "GroupX", 3 },
        { "ISpyGroup", 4 },
        { "Visible", 5 },
        { "Object", 7 },
        { "ObjectOnMouseHover", 8 },
        { "ObjectOnItemLocked", 9 },
        { "A", 10 },
        { "group", -1 },
        { "GROUP", -1 },
        { "Grou", -1 },
        { "Groupp", -1 },
        { "Gruop", -1 },
        { "", -1 },
        { "B", -1 },
        { "ObjectOnMouseHovers", -1 },
        { "ObjectOnMouseHoveR", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(keys.Find(c.name), c.position) << '"' << c.name << '"';
}

TEST(SectionReader, StringAndViewSectionsReadTheFirstPairOfEachKey)
{
    aOptionsFile ini;
    // Group and Visible appear twice and the first pair must win. The lower-case visible comes
    // before Visible and has to be ignored, as does Unknown, which is not in the key list.
    ini.LoadText("[Item]\nGroup=First\nvisible=0\nVisible=7x\nGroup=Second\nObject=\n"
                 "Flash=Rapid\nVisible=0\nUnknown=1\n",
        "reader.ini");
    ini.FirstSection();
    const aOptionsFile::Section* section = ini.GetCurrentSection();
    ASSERT_NE(section, nullptr);
    // The same pairs in the other form the readers accept, so both can be held to the same
    // answers.
    std::vector<aOptionsFile::Views::Key> views;
    for (const auto& [key, value] : section->keys)
        views.emplace_back(key, value);

    const aSectionReader strings(ReaderKeys(), section);
    const aSectionViewReader viewed(ReaderKeys(), views);
    // Generic, so one set of checks covers both reader types. Positions 0, 1, 5 and 7 are Group,
    // Flash, Visible and Object in the key list.
    const auto check = [](const auto& reader, const char* form) {
        ASSERT_NE(reader.Find(0), nullptr) << form;
        EXPECT_EQ(*reader.Find(0), "First") << form;
        EXPECT_EQ(reader.String(1), "Rapid") << form;
        EXPECT_EQ(reader.Int(5, -1), 7) << form;
        EXPECT_TRUE(reader.Bool(5, false)) << form;
        // Present but empty is not absent.
        ASSERT_NE(reader.Find(7), nullptr) << form;
        // Object is there with an empty value, so it reads as 0 and false and the defaults are not
        // used.
        EXPECT_EQ(reader.Int(7, 5), 0) << form;
        EXPECT_FALSE(reader.Bool(7, true)) << form;
        // These keys are in the list but not in the section. Position 6 is left out because it is
        // the second Group.
        for (const int absent : { 2, 3, 4, 8, 9, 10 }) {
            EXPECT_EQ(reader.Find(absent), nullptr) << form << ' ' << absent;
            EXPECT_EQ(reader.String(absent), "") << form << ' ' << absent;
            EXPECT_EQ(reader.Int(absent, 9), 9) << form << ' ' << absent;
            EXPECT_TRUE(reader.Bool(absent, true)) << form << ' ' << absent;
        }
    };
    check(strings, "strings");
    check(viewed, "views");
    // Without a section every key is absent.
    const aSectionReader none(ReaderKeys(), nullptr);
    EXPECT_EQ(none.Find(0), nullptr);
    EXPECT_EQ(none.Int(5, 3), 3);
}
