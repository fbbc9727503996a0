/*
 * Checks how command line text is cut into tokens and how they are read back by index. Split takes
 * plain text, so the cutting needs no application object. Index 0 holds "invalid" in every result,
 * and the real words start at 1.
 */
#include "kernel/a_cmdline.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

using Tokens = std::vector<std::string>;

Tokens tokensOf(const aCmdLine& cmd)
{
    Tokens tokens;
    for (int32_t i = 0; i < cmd.GetCount(); ++i)
        tokens.push_back(cmd.GetToken(i));
    return tokens;
}

// The application object that gives the text is made in the game's tests; here the splitting.

TEST(CmdLine, SplitsIntoTokens)
{
    // One space after a word adds nothing, but a second one at the end adds an empty token. CR LF
    // leaves an empty token between words, while two tabs do not. A quote that is never closed is
    // dropped and its text splits at spaces.
    const struct {
        const char* text;
        Tokens expected;
    } cases[] = {
        {"", {"invalid"}},
        {"a \"b c\" d", {"invalid", "a", "b c", "d"}},
        {"a  ", {"invalid", "a", ""}},
        {"a ", {"invalid", "a"}},
        {"a\r\nb", {"invalid", "a", "", "b"}},
        {"a\nb", {"invalid", "a", "b"}},
        {" \t a\t\tb", {"invalid", "a", "b"}},
        {"a \"bc d", {"invalid", "a", "bc", "d"}},
        {"a \"", {"invalid", "a", ""}},
        {"\"\" x", {"invalid", "", "x"}},
        {"\"q\"r s", {"invalid", "q", "r", "s"}},
        {"-window \"C:\\Program Files\\x\"", {"invalid", "-window", "C:\\Program Files\\x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(aCmdLine::Split(c.text), c.expected) << "text: [" << c.text << "]";
}

TEST(CmdLine, KeepsTheFirstSixtyThreeTokens)
{
    std::string text;
    for (int i = 0; i < 70; ++i)
        text += "w" + std::to_string(i) + " ";
    const Tokens tokens = aCmdLine::Split(text);
    // "invalid" takes one of the 64 places, so w0 to w62 fit and w63 to w69 are dropped.
    ASSERT_EQ(tokens.size(), static_cast<size_t>(aCmdLine::kMaxTokens));
    EXPECT_EQ(tokens[0], "invalid");
    EXPECT_EQ(tokens[1], "w0");
    EXPECT_EQ(tokens[63], "w62");
}

TEST(CmdLine, WithoutApplicationKeepsOnlyInvalid)
{
    vexo_test::LogCapture log;
    const aCmdLine cmd(nullptr);
    EXPECT_EQ(tokensOf(cmd), Tokens {"invalid"});
    EXPECT_EQ(log.count("aCmdLine. Error, aApplication object not created!"), 1u);
}

TEST(CmdLine, TokenOutsideTheRangeIsEmpty)
{
    vexo_test::LogCapture log;
    const aCmdLine cmd(nullptr);
    EXPECT_EQ(cmd.GetToken(-1), "");
    // The count is 1, so index 1 is the first one past the end.
    EXPECT_EQ(cmd.GetToken(1), "");
    EXPECT_EQ(cmd.GetToken(0), "invalid");
}

} // namespace
