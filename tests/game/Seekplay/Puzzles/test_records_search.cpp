// The records search's matcher: the typed texts against the keyword texts under each counting
// rule, for both terminals' ways of marking words (the first equal word not yet found; every
// equal word), with words shared by two keyword texts, unknown words, empty boxes, texts without
// words and case folding.
#include "Seekplay/Puzzles/RecordsSearch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using records_search::MatchRecords;
using records_search::Rule;
using records_search::WordMatch;
using Texts = std::vector<std::string>;

Rule All()
{
    Rule rule;
    rule.all = true;
    return rule;
}

Rule AnyCount(int32_t n)
{
    Rule rule;
    rule.anyCount = true;
    rule.count = n;
    return rule;
}

Rule FirstCount(int32_t n)
{
    Rule rule;
    rule.firstCount = true;
    rule.count = n;
    return rule;
}

struct Case {
    const char* what;
    Texts keywords;
    Rule rule;
    Texts typed;
    bool firstFound; // the first terminal
    uint16_t firstCount;
    bool everyFound; // the second terminal
    uint16_t everyCount;
};

TEST(RecordsSearch, MatchesUnderEachRuleInBothTerminals)
{
    const Texts smiths = { "john smith", "smith house" };
    const Texts abc = { "alpha", "bravo", "charlie" };
    const Case cases[] = {
        // A typed "smith" sets only the first text's word in the first terminal.
        { "shared word typed once, all", smiths, All(), { "Smith John", "house", "", "" }, false, 1,
            true, 2 },
        { "shared word typed twice, all", smiths, All(), { "john smith", "smith house" }, true, 2,
            true, 2 },
        { "shared word typed twice in one box", smiths, All(), { "smith smith john house" }, true,
            2, true, 2 },
        { "any count 1", smiths, AnyCount(1), { "john smith" }, true, 1, true, 1 },
        { "first count 2, A and C", abc, FirstCount(2), { "alpha charlie" }, false, 1, false, 1 },
        { "first count 2, A and B", abc, FirstCount(2), { "bravo", "alpha" }, true, 2, true, 2 },
        { "a word no text holds", smiths, AnyCount(1), { "john", "smyth" }, false, 0, false, 0 },
        { "words after the unknown one are not looked at", smiths, All(),
            { "zzz", "john smith house" }, false, 0, false, 0 },
        { "four empty boxes, all", smiths, All(), { "", "", "", "" }, false, 0, false, 0 },
        { "no texts, all", {}, All(), { "anything", "at all" }, true, 0, true, 0 },
        { "a text of separators only, all", { ", ,," }, All(), { "whatever" }, true, 1, true, 1 },
        { "any count 0, empty boxes", smiths, AnyCount(0), { "", "" }, true, 0, true, 0 },
        { "any count 0, an unknown word", smiths, AnyCount(0), { "nobody" }, false, 0, false, 0 },
        { "a negative count is met by any known word", smiths, AnyCount(-3), { "house" }, true, 0,
            true, 0 },
        { "no rule", smiths, Rule(), { "john smith", "smith house" }, false, 0, false, 0 },
        { "commas and runs of blanks cut the keyword texts", { "smith,, house", "  john " }, All(),
            { "John House smith" }, true, 2, true, 2 },
        // Both texts hold "harbor": one typed word finds both only in the second terminal.
        { "Blue Harbor typed once", { "Blue Harbor", "Harbor 1887" }, All(), { "blue harbor 1887" },
            false, 1, true, 2 },
        { "Blue Harbor with harbor twice", { "Blue Harbor", "Harbor 1887" }, All(),
            { "BLUE HARBOR", "harbor 1887" }, true, 2, true, 2 },
        { "more than the count of texts", smiths, AnyCount(3), { "john smith house" }, false, 1,
            false, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint16_t count = 77;
        EXPECT_EQ(MatchRecords(c.typed, c.keywords, c.rule, WordMatch::FirstUnfound, count),
            c.firstFound);
        EXPECT_EQ(count, c.firstCount);
        count = 77;
        EXPECT_EQ(MatchRecords(c.typed, c.keywords, c.rule, WordMatch::Every, count), c.everyFound);
        EXPECT_EQ(count, c.everyCount);
    }
}

TEST(RecordsSearch, OnlyTheLettersAToZAreFolded)
{
    uint16_t count = 0;
    // 0xC9 and 0xE9 are one letter's capital and small forms in the 8-bit code page: not folded.
    EXPECT_FALSE(MatchRecords({ "\xE9x" }, { "\xC9X" }, All(), WordMatch::Every, count));
    EXPECT_TRUE(MatchRecords({ "\xC9x" }, { "\xC9X" }, All(), WordMatch::Every, count));
    EXPECT_EQ(count, 1);

    EXPECT_TRUE(records_search::StrEqual("abc", "abc"));
    EXPECT_FALSE(records_search::StrEqual("abc", std::string("abc\0", 4)));
    EXPECT_FALSE(records_search::StrEqual("abc", "abC"));
}

} // namespace
