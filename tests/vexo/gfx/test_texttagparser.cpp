/*
 * Checks TextTagParser, which cuts a string into an ordered list of text and tag runs and keeps
 * one of them current. Most tests are typed and run for char and wchar_t: inputs and expectations
 * are written as narrow strings, widened on the way into the parser and narrowed again for
 * comparison. Parsing or adding runs comes first, then the list is walked or the current run is
 * split into name and value.
 */
#include "gui/a_texttagparser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs written as "T:text" or "G:tag", so one table serves both character types.
struct ParseCase {
    const char* text;
    std::vector<std::string> runs;
    // True only when there is at least one run and none is a tag, so empty text is not plain.
    bool plain;
};

// An unclosed tag is dropped along with the rest of the text, and an empty tag vanishes so that
// the text on both sides joins into one run. Inside a tag another opening delimiter is ordinary
// content; the first closing one ends the tag, which leaves "c#>" as text in the nested case.
const ParseCase kParseCases[] = {
    { "abc", { "T:abc" }, true },
    { "", {}, false },
    { "<#size=2#>", { "G:size=2" }, false },
    { "a<##>b", { "T:ab" }, true },
    { "a<#color=FF00FF00", { "T:a" }, true },
    { "a<#", { "T:a" }, true },
    { "a<b", { "T:a<b" }, true },
    { "a#>b", { "T:a#>b" }, true },
    { "ab<", { "T:ab<" }, true },
    { "<<#x#>", { "T:<", "G:x" }, false },
    { "Press <#color=FFFF0000#>Start<#color=default#>",
        { "T:Press ", "G:color=FFFF0000", "T:Start", "G:color=default" }, false },
    { "<#a<#b#>c#>", { "G:a<#b", "T:c#>" }, false },
    { "<#a#><#b#>", { "G:a", "G:b" }, false },
    { "x<#a#>y<#b", { "T:x", "G:a", "T:y" }, false },
};

// Converts character by character without decoding, which is enough for the ASCII text used here.
template <typename CharT> std::basic_string<CharT> widen(const std::string& text)
{
    return std::basic_string<CharT>(text.begin(), text.end());
}

template <typename CharT> std::string narrow(const std::basic_string<CharT>& text)
{
    std::string out;
    for (CharT c : text)
        out += static_cast<char>(c);
    return out;
}

template <typename CharT> std::vector<std::string> walk(TextTagParser<CharT>& parser)
{
    using Parser = TextTagParser<CharT>;
    std::vector<std::string> runs;
    for (bool more = parser.HasRuns(); more; more = parser.NextRun()) {
        const typename Parser::Run& run = parser.GetCurrentRun();
        runs.push_back((run.kind == Parser::RunKind::Tag ? "G:" : "T:") + narrow(run.text));
    }
    return runs;
}

template <typename CharT> class TextTagParserTest : public testing::Test {
protected:
    using Parser = TextTagParser<CharT>;
    static Parser make()
    {
        return Parser(widen<CharT>("<#"), widen<CharT>("#>"), widen<CharT>("="));
    }
};

using CharTypes = testing::Types<char, wchar_t>;
TYPED_TEST_SUITE(TextTagParserTest, CharTypes);

TYPED_TEST(TextTagParserTest, SplitsTextIntoRuns)
{
    auto parser = TestFixture::make();
    // One parser serves all cases, so runs left over from an earlier Parse would show up as a
    // failure.
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.text);
        parser.Parse(widen<TypeParam>(c.text));
        EXPECT_EQ(walk(parser), c.runs);
        EXPECT_EQ(parser.IsPlainText(), c.plain);
        // The walk leaves the first run current again, so a second walk sees the same.
        EXPECT_EQ(walk(parser), c.runs);
    }
}

TYPED_TEST(TextTagParserTest, NameAndValueSplitAtTheFirstSeparator)
{
    // Spaces are not trimmed, and a tag without a separator is all name with an empty value.
    const struct {
        const char* tag;
        const char* name;
        const char* value;
    } cases[] = {
        { "size=2", "size", "2" },
        { "=x", "", "x" },
        { "bold", "bold", "" },
        { "a=b=c", "a", "b=c" },
        { "a =b", "a ", "b" },
    };
    auto parser = TestFixture::make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        parser.Parse(widen<TypeParam>(std::string("<#") + c.tag + "#>"));
        EXPECT_EQ(narrow(parser.GetTagName()), c.name);
        EXPECT_EQ(narrow(parser.GetTagValue()), c.value);
    }
    parser.Parse(widen<TypeParam>(""));
    EXPECT_TRUE(parser.GetTagName().empty());
    EXPECT_TRUE(parser.GetTagValue().empty());
}

TYPED_TEST(TextTagParserTest, NameFollowsTheCurrentRun)
{
    auto parser = TestFixture::make();
    parser.Parse(widen<TypeParam>("<#a=1#>x<#b=2#>"));
    std::vector<std::string> names;
    // A text run answers too, with its text as the name: "x" gives "x|". Only the run's kind tells
    // it from a tag.
    for (bool more = parser.HasRuns(); more; more = parser.NextRun())
        names.push_back(narrow(parser.GetTagName()) + "|" + narrow(parser.GetTagValue()));
    EXPECT_EQ(names, (std::vector<std::string> { "a|1", "x|", "b|2" }));
}

TYPED_TEST(TextTagParserTest, AddRunMergesTextAndSkipsEmpty)
{
    using Parser = typename TestFixture::Parser;
    auto parser = TestFixture::make();
    // An empty run is skipped even when it is a tag. Neighbouring text runs merge but neighbouring
    // tags do not, so six calls leave four runs.
    parser.AddRun(widen<TypeParam>(""), Parser::RunKind::Tag);
    parser.AddRun(widen<TypeParam>("a"), Parser::RunKind::Text);
    parser.AddRun(widen<TypeParam>("b"), Parser::RunKind::Text);
    parser.AddRun(widen<TypeParam>("t"), Parser::RunKind::Tag);
    parser.AddRun(widen<TypeParam>("u"), Parser::RunKind::Tag);
    parser.AddRun(widen<TypeParam>("c"), Parser::RunKind::Text);
    EXPECT_EQ(walk(parser), (std::vector<std::string> { "T:ab", "G:t", "G:u", "T:c" }));
}

TYPED_TEST(TextTagParserTest, CopyStartsAtTheFirstRun)
{
    auto parser = TestFixture::make();
    parser.Parse(widen<TypeParam>("<#a=1#><#b=2#>"));
    parser.NextRun();
    ASSERT_EQ(narrow(parser.GetTagName()), "b");
    auto copy = TestFixture::make();
    copy = parser;
    EXPECT_EQ(narrow(copy.GetTagName()), "a");
    // The copy keeps the delimiters too.
    copy.Parse(widen<TypeParam>("x<#y#>"));
    EXPECT_EQ(walk(copy), (std::vector<std::string> { "T:x", "G:y" }));
}

TYPED_TEST(TextTagParserTest, DelimiterSearchPositions)
{
    using Parser = typename TestFixture::Parser;
    // On success pos ends just past the delimiter: in "ab<#c" it is found at 2, giving 4. In
    // "a<b<#" the match breaks at index 2 and the search stops there, so false does not mean that
    // no delimiter follows.
    const struct {
        const char* text;
        size_t from;
        bool found;
        size_t pos; // npos: past the end
    } cases[] = {
        { "ab<#c", 0, true, 4 },
        { "ab<#c", 3, false, std::string::npos },
        { "a<b<#", 0, false, 2 },
        { "a<", 0, false, std::string::npos },
        { "abc", 0, false, std::string::npos },
        { "<#", 0, true, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto text = widen<TypeParam>(c.text);
        size_t pos = c.from;
        EXPECT_EQ(Parser::FindDelimiter(text, pos, widen<TypeParam>("<#")), c.found);
        if (c.pos == std::string::npos)
            EXPECT_GE(pos, text.size());
        else
            EXPECT_EQ(pos, c.pos);
    }
}

TEST(TextTagParserNarrow, ParenthesisedTagsOfAnimationValues)
{
    TextTagParser<char> parser("(", ")", "=");
    parser.Parse("(Fps=24)(NLoops=0)");
    EXPECT_EQ(walk(parser), (std::vector<std::string> { "G:Fps=24", "G:NLoops=0" }));
    // A comma does not separate tags: everything after the first "=" up to the closing parenthesis
    // is one value.
    parser.Parse("(Fps=30, NLoops=2)");
    EXPECT_EQ(parser.GetTagName(), "Fps");
    EXPECT_EQ(parser.GetTagValue(), "30, NLoops=2");
}

} // namespace
