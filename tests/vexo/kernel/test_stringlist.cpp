/*
 * Checks how a string list cuts text into lines and how its cursor walks them. Text comes either
 * straight from memory through SetText or from a path given to the constructor, which may lead
 * into a packed folder. Failures show up as log lines and an empty list, so those tests capture
 * the log before they build the list.
 */
#include "kernel/a_stringlist.h"

#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "support/test_support.h"
#include "support/zip_writer.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    aStringList list;
    list.SetText(text.data(), text.size());
    std::vector<std::string> lines;
    for (list.First(); !list.IsEnd(); list.Next())
        lines.push_back(list.GetCurrent());
    return lines;
}

using Lines = std::vector<std::string>;

// A run of breaks counts as one separator, so blank lines vanish. A run at the start still yields
// one empty line, while one at the end adds nothing; "\n\n\n" therefore gives a single "".
TEST(StringList, SplitsAtRunsOfLineBreaks)
{
    const struct {
        std::string text;
        Lines expected;
    } cases[] = {
        {"a\r\n\r\nb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"\r\na\nb", {"", "a", "b"}},
        {"", {}},
        {"\n\n\n", {""}},
        {"only", {"only"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(c.text), c.expected) << "text: " << c.text;
}

TEST(StringList, CutsLongLinesAndLogs)
{
    vexo_test::LogCapture log;
    // The excess of the 3000 characters is dropped, not carried into another line, hence two
    // lines.
    const Lines lines = linesOf(std::string(3000, 'x') + "\nshort");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), aStringList::kMaxLineLength);
    EXPECT_EQ(lines[1], "short");
    EXPECT_TRUE(log.contains("aStringList. Long string"));
}

TEST(StringList, UnreadableFileGivesNoLines)
{
    vexo_test::LogCapture log;
    aStringList list("/nonexistent/folder/file.txt");
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.IsEnd());
    EXPECT_TRUE(log.contains("file_readFullAndMalloc. Error open file: /nonexistent/folder/file.txt"));
}

TEST(StringList, LoadsFromAPackedFolder)
{
    vexo_test::TempDir dir;
    aFileServer server(dir.path() + "game");
    dir.write("game/Data.pak", vexo_test::ZipWriter().add("Lists/_rooms.list", "Cafe\r\n\r\nBasement\r\n").bytes());

    // The case differs from the archive entry on purpose: the lookup must ignore it.
    aStringList list("home:Data/lists/_ROOMS.list");
    EXPECT_EQ(list.GetLines(), (Lines{"Cafe", "Basement"}));
    EXPECT_TRUE(list.IsFirst());
    EXPECT_EQ(list.GetCurrent(), "Cafe");
    file_closeArchives();
}

TEST(StringList, CursorWalksTheLines)
{
    aStringList list;
    const std::string text = "one\ntwo";
    list.SetText(text.data(), text.size());
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(list.IsFirst());
    list.Next();
    EXPECT_FALSE(list.IsFirst());
    EXPECT_EQ(list.GetCurrent(), "two");
    // Stepping past the last line is allowed; GetCurrent then answers an empty string.
    list.Next();
    EXPECT_TRUE(list.IsEnd());
    EXPECT_EQ(list.GetCurrent(), "");
}

} // namespace
