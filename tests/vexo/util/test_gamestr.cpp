/*
 * Pins the text helpers and the random dealing of indices. The comma and whitespace splitters
 * append to the caller's list, whereas the ini lookup and the index dealer replace what it held.
 * Most helpers are checked through tables of inputs and results. The dealer depends on the state
 * of the shared random generator, so its tests seed it first wherever the outcome depends on the
 * draw, and the order of its draws is itself part of the contract.
 */
#include "util/a_gamestr.h"

#include "kernel/a_options.h"
#include "support/test_support.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using Strings = std::vector<std::string>;
using WStrings = std::vector<std::wstring>;
using Indices = std::vector<uint16_t>;

TEST(GameStr, Comparisons)
{
    EXPECT_FALSE(StrEqualW(L"Key", L"key"));
    EXPECT_TRUE(StrEqualW(L"Key", L"Key"));
    EXPECT_FALSE(StrEqualW(L"Key", L"Key "));
    EXPECT_TRUE(StrEqualNoCase("Key", "key"));
    EXPECT_TRUE(StrEqualNoCase("", ""));
    EXPECT_FALSE(StrEqualNoCase("Key", "keys"));
    // Only letters fold: '@' (0x40) and '`' (0x60) differ by the case bit but are not letters.
    EXPECT_FALSE(StrEqualNoCase("@", "`"));
}

TEST(GameStr, UpperInPlaceClearsTheCaseBitOfAllButSpaces)
{
    // Clearing bit 0x20 turns 'a' (0x61) into 'A' (0x41), but also '1' (0x31) into the control
    // character 0x11. 'C' lacks the bit and stays, and the space is spared because it would become
    // a zero byte.
    std::string text = "ab C1";
    // The same string comes back by reference, so calls can be chained.
    EXPECT_EQ(&StrToUpperInPlace(text), &text);
    EXPECT_EQ(text, std::string("AB C\x11"));
}

TEST(GameStr, SplitTrailingNumber)
{
    // The first character is never taken as part of the number: "7" stays whole with number 0, and
    // "12" splits into "1" and 2. Leading zeros are dropped with the digits, and a number too
    // large for an int stops at INT32_MAX.
    const struct {
        std::string text;
        std::string rest;
        int number;
    } cases[] = {
        { "item12", "item", 12 },
        { "a007", "a", 7 },
        { "7", "7", 0 },
        { "12", "1", 2 },
        { "item", "item", 0 },
        { "", "", 0 },
        { "x99999999999", "x", INT32_MAX },
    };
    for (const auto& c : cases) {
        // Split a copy, since the call cuts the digits off its argument.
        std::string text = c.text;
        EXPECT_EQ(StrSplitTrailingNumber(text), c.number) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(GameStr, SplitCommaLists)
{
    // The entry "kept" shows that results are appended. Blanks separate like commas, and empty
    // pieces between separators are dropped.
    Strings out { "kept" };
    StrSplitCommaList(" a,,b  c, ", out);
    EXPECT_EQ(out, (Strings { "kept", "a", "b", "c" }));

    WStrings wide { L"kept" };
    StrSplitCommaListW(L" a,,b  c, ", wide);
    EXPECT_EQ(wide, (WStrings { L"kept", L"a", L"b", L"c" }));

    // Only what the fixed buffers held is split.
    out.clear();
    // 1023 characters are used: 1020 letters, the comma and two more, so "bcdef" is cut to "bc".
    // The wide version counts characters in the same way.
    StrSplitCommaList(std::string(1020, 'a') + ",bcdef", out);
    EXPECT_EQ(out, (Strings { std::string(1020, 'a'), "bc" }));
    wide.clear();
    StrSplitCommaListW(std::wstring(1020, L'a') + L",bcdef", wide);
    EXPECT_EQ(wide, (WStrings { std::wstring(1020, L'a'), L"bc" }));
}

TEST(GameStr, SplitWhitespace)
{
    Strings out { "kept" };
    StrSplitWhitespace(" a\tb,c  d ", out);
    // Here a comma is ordinary text, so "b,c" stays one word.
    EXPECT_EQ(out, (Strings { "kept", "a", "b,c", "d" }));
    StrSplitWhitespace(" \t \t", out);
    // Input of nothing but separators adds no words, so the count stays at four.
    EXPECT_EQ(out.size(), 4u);

    WStrings wide { L"kept" };
    StrSplitWhitespaceW(L"\tx  y\t", wide);
    EXPECT_EQ(wide, (WStrings { L"kept", L"x", L"y" }));
}

TEST(GameStr, GetIniKeyWords)
{
    vexo_test::TempDir dir;
    // Besides an ordinary list there is an empty value and the literal text "not found", which is
    // treated like a key that is absent.
    aOptionsFile ini(dir.write("a.ini", "[S]\nwords = one two\tthree\nempty=\nnf=not found\n"));
    vexo_test::LogCapture log;
    Strings words { "old" };
    EXPECT_TRUE(GetIniKeyWords(ini, "words", words));
    EXPECT_EQ(words, (Strings { "one", "two", "three" }));
    for (const std::string key : { "empty", "nf", "absent" }) {
        // Put back for each key, so that an empty list afterwards proves the call cleared it.
        words = { "old" };
        EXPECT_FALSE(GetIniKeyWords(ini, key, words)) << key;
        EXPECT_TRUE(words.empty()) << key;
    }
    // A missing key is a normal answer here, so nothing may be logged.
    EXPECT_TRUE(log.lines().empty());
}

TEST(GameStr, MatchAnswerGroups)
{
    // Each group is a comma list of terms, and each term uses up one equal word in any order.
    // Words left over make the result false: with a second "green" all three terms match, yet the
    // answer fails. No words at all counts as true with nothing matched.
    const WStrings groups { L"red,blue", L"green" };
    const struct {
        WStrings words;
        bool result;
        uint16_t matched;
        bool firstUsed;
    } cases[] = {
        { { L"red", L"blue", L"green" }, true, 3, true },
        // The term blue finds no word: false at once, after red was matched.
        { { L"red", L"green" }, false, 1, true },
        { { L"red", L"blue", L"green", L"green" }, false, 3, true },
        { { L"green", L"blue", L"red" }, true, 3, true },
        { { L"blue", L"red", L"green", L"yellow" }, false, 3, true },
        // Exact comparison.
        { { L"Red", L"blue", L"green" }, false, 0, false },
        { {}, true, 0, false },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        uint16_t matched = 0;
        bool firstUsed = false;
        EXPECT_EQ(MatchAnswerGroups(groups, c.words, &matched, &firstUsed), c.result)
            << "case " << i;
        EXPECT_EQ(matched, c.matched) << "case " << i;
        EXPECT_EQ(firstUsed, c.firstUsed) << "case " << i;
        // Both output pointers may be left out without changing the result.
        EXPECT_EQ(MatchAnswerGroups(groups, c.words), c.result) << "case " << i;
    }

    // The flag is only ever set.
    bool flag = true;
    // The leading word "y" matches nothing, yet a flag that was true stays true. Callers must
    // clear it before the call if they want a fresh answer.
    MatchAnswerGroups({ L"x" }, { L"y", L"x" }, nullptr, &flag);
    EXPECT_TRUE(flag);
}

TEST(GameStr, RandomIndexSequenceIsBalanced)
{
    // The properties must hold whatever is drawn, so many seeds are tried.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        a_srand(seed);
        Indices out { 99 };
        RandomIndexSequence(6, 3, out);
        ASSERT_EQ(out.size(), 6u) << "seed " << seed;
        std::map<uint16_t, int> uses;
        for (uint16_t index : out)
            ++uses[index];
        // Six draws from three indices are two full periods, so each index occurs exactly twice.
        EXPECT_EQ(uses, (std::map<uint16_t, int> { { 0, 2 }, { 1, 2 }, { 2, 2 } }))
            << "seed " << seed;
        EXPECT_NE(out[0], 0) << "seed " << seed;
        EXPECT_NE(out[1], 1) << "seed " << seed;
        // Every index once per period.
        EXPECT_EQ(std::set<uint16_t>(out.begin(), out.begin() + 3).size(), 3u) << "seed " << seed;

        // With exclusions the period is the number of allowed indices.
        RandomIndexSequence(8, 4, out, { 0, 1 });
        ASSERT_EQ(out.size(), 8u) << "seed " << seed;
        uses.clear();
        for (uint16_t index : out)
            ++uses[index];
        // The allowed indices are 2 and 3, so position 2 opens the second period. It may not take
        // its own number, which leaves 3.
        EXPECT_EQ(out[2], 3) << "seed " << seed;
        EXPECT_EQ(uses, (std::map<uint16_t, int> { { 2, 4 }, { 3, 4 } })) << "seed " << seed;
    }
}

TEST(GameStr, RandomIndexSequenceKeepsTheDrawOrder)
{
    // Rooms reseed and expect the same deal: the exact order of a_rand calls is pinned.
    a_srand(1);
    Indices out;
    RandomIndexSequence(8, 4, out);
    // Each half is a full deal of 0 to 3: first 1, 3, 0, 2, then 0, 1, 3, 2.
    EXPECT_EQ(out, (Indices { 1, 3, 0, 2, 0, 1, 3, 2 }));
    // The next number also fixes how many draws were used up. One draw more or less would shift
    // whatever the caller draws next from the same seed.
    EXPECT_EQ(a_rand(), 4827);
}

TEST(GameStr, RandomIndexSequenceRefusesWhatCannotFinish)
{
    const struct {
        uint16_t count;
        uint16_t range;
        Indices excluded;
        // What the output holds after a refusal: the indices dealt up to that point, often none.
        // The old entry 99 is gone in each case.
        Indices drawn;
        uint32_t seed = 5;
    } cases[] = {
        { 3, 0, {}, {} },
        { 2, 1, {}, {} },
        { 1, 1, { 0 }, {} },
        { 3, 2, { 0, 1 }, {} },
        { 3, 3, { 0, 0, 0 }, {} },
        { 2, 2, { 5, 6 }, {} },
        // Only index 0 is allowed and position 0 may not take it.
        { 1, 2, { 1 }, {} },
        // Index 1 is the only one allowed; it cannot land on position 1.
        { 2, 3, { 0, 2 }, { 1 } },
        // Allowed by its arguments, but these draws leave position 2 only index 2 (1, 4, then 2).
        { 9, 5, { 0, 3 }, { 1, 4 }, 2 },
        // Indices above the generator's 15 bits are never drawn.
        { 1, 40000,
            [] {
                // Excludes 0 to 32767, the whole range that 15 bits can express. The indices 32768
                // to 39999 are allowed but can never come up, so without a refusal the search
                // would not end.
                Indices low(32768);
                for (size_t i = 0; i < low.size(); ++i)
                    low[i] = static_cast<uint16_t>(i);
                return low;
            }(),
            {} },
    };
    for (const auto& c : cases) {
        vexo_test::LogCapture log;
        // The seed matters where a refusal depends on the draws made before it, as in the case
        // that supplies its own.
        a_srand(c.seed);
        Indices out { 99 };
        RandomIndexSequence(c.count, c.range, out, c.excluded);
        EXPECT_EQ(out, c.drawn) << c.count << " below " << c.range;
        EXPECT_TRUE(log.contains("RandomIndexSequence. Cannot draw " + std::to_string(c.count)
            + " indices below " + std::to_string(c.range)))
            << c.count << " below " << c.range;
    }

    // Possible edge cases are not refused.
    vexo_test::LogCapture log;
    Indices out { 99 };
    RandomIndexSequence(0, 0, out);
    EXPECT_TRUE(out.empty());
    RandomIndexSequence(1, 1, out);
    EXPECT_EQ(out, Indices { 0 });
    RandomIndexSequence(5, 3, out, { 0, 1 });
    // With a single allowed index the period is one, so it repeats for the whole count, even at
    // position 2.
    EXPECT_EQ(out, (Indices { 2, 2, 2, 2, 2 }));
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
