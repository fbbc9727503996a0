/*
 * Checks the string helpers: printf-style formatting, number conversion, split and join,
 * lower-casing, code pages and a path-name test. Most tests run a table of inputs and expected
 * results through one function and print the input on failure. Two UTF-8 decoders are covered and
 * they differ on purpose in the expectations: StrUtf8ToWide stops at a bad continuation byte,
 * while StrToWide with kCodePageUtf8 puts U+FFFD in place of malformed bytes and goes on. Wide
 * text is treated as UTF-16 units throughout.
 */
#include "util/a_string.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace {

using Strings = std::vector<std::string>;
using WStrings = std::vector<std::wstring>;

// One row of the UTF-8 tables. The members own their text with its length, so a row can hold a
// zero in the middle, as "a\0b" built with length 3 does.
struct BytesAndWide {
    std::string bytes;
    std::wstring wide;
};

// Wide strings printed as code units, so a failure shows which unit differs.
std::string units(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += StrFormat("%04X ", static_cast<unsigned>(c));
    return out;
}

TEST(StrFormat, FormatsAndMeasures)
{
    EXPECT_EQ(StrFormat("%s-%d", "abc", 42), "abc-42");
    EXPECT_EQ(StrFormat("%s", ""), "");
    const std::string longText(5000, 'x');
    EXPECT_EQ(StrFormat("[%s]", longText.c_str()), "[" + longText + "]");
    // A null format is accepted and gives an empty string.
    EXPECT_EQ(StrFormat(nullptr), "");
}

TEST(StrFormat, WideFormatsLongTextAndFailsCleanly)
{
    EXPECT_EQ(StrFormatW(L"%ls=%d", L"key", -7), L"key=-7");
    EXPECT_EQ(StrFormatW(L"%ls", L""), L"");
    // Longer than the first buffer: the result must not be cut.
    const std::wstring longText(3000, L'\x0416');
    EXPECT_EQ(StrFormatW(L"<%ls>", longText.c_str()), L"<" + longText + L">");
    // A narrow argument that the "C" locale cannot convert is an error, not a loop or a cut text.
    EXPECT_EQ(StrFormatW(L"%s", "\xC3\xA9"), L"");
}

TEST(StrNumbers, IntegersToText)
{
    EXPECT_EQ(StrFromInt(0), "0");
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would give a wider type.
    EXPECT_EQ(StrFromInt(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(StrFromInt(2147483647), "2147483647");
    EXPECT_EQ(StrFromUInt(4294967295u), "4294967295");
}

TEST(StrNumbers, TextToUnsignedLikeA32BitStrtoul)
{
    // Only decimal digits count, so "0x10" stops at the x and gives 0. A minus sign negates modulo
    // 2^32, which turns "-2" into 4294967294. A magnitude too large for 32 bits gives 0xFFFFFFFF
    // with either sign.
    const struct {
        const char* text;
        uint32_t expected;
    } cases[] = {
        {"123", 123},
        {"  \t42abc", 42},
        {"+7", 7},
        {"-1", 0xFFFFFFFFu},
        {"-2", 0xFFFFFFFEu},
        {"4294967295", 0xFFFFFFFFu},
        {"4294967296", 0xFFFFFFFFu},   // saturates instead of wrapping
        {"99999999999999999999999", 0xFFFFFFFFu},
        {"-99999999999", 0xFFFFFFFFu},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"0x10", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToULong(c.text), c.expected) << "text: " << c.text;
}

TEST(StrNumbers, FloatIgnoresTheLocale)
{
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        {"1.5", 1.5f}, {"  -0.25xyz", -0.25f}, {"+3", 3.0f}, {"2e3", 2000.0f}, {"abc", 0.0f}, {"", 0.0f},
        {"1e-999", 0.0f},
    };
    // Even a caller that switched the locale gets '.' as the decimal point.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Under a locale with a decimal comma, the C library's strtof would stop at the dot and read
    // "1.5" as 1.
    for (const auto& c : cases)
        EXPECT_EQ(StrToFloat(c.text), c.expected) << "text: " << c.text;
    // setlocale returns the name of the locale it has just set, or null if that locale is not
    // installed. So this pointer tells whether the switch happened, not what was set before;
    // without the switch the table is still checked, in the current locale.
    if (old)
        std::setlocale(LC_NUMERIC, "C");
    // 1e40 fits a double but not a float, whose limit is about 3.4e38, while 1e999 fits neither.
    // Both must end as infinity, and the negative one must keep its sign.
    EXPECT_TRUE(std::isinf(StrToFloat("1e40")));
    EXPECT_TRUE(std::isinf(StrToFloat("1e999")));
    EXPECT_LT(StrToFloat("-1e999"), 0.0f);
}

TEST(StrJoinSplit, SplitSkipsEmptyTokensAndAppends)
{
    // The delimiters are a set of characters, not one separator string: "a b,c" does not contain
    // ", " yet splits into three. With an empty set the whole text is a single token.
    const struct {
        const char* text;
        const char* delimiters;
        Strings expected;
    } cases[] = {
        {",,a,,b,", ",", {"a", "b"}},
        {"a b,c", ", ", {"a", "b", "c"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"whole", ",", {"whole"}},
        {"no delimiters", "", {"no delimiters"}},
    };
    for (const auto& c : cases) {
        Strings out;
        StrSplit(c.text, out, c.delimiters);
        EXPECT_EQ(out, c.expected) << "text: " << c.text;
    }
    // Tokens are added after what the list already holds, so a caller that wants only the new ones
    // must pass an empty list.
    Strings out{"kept"};
    StrSplit("x;y", out, ";");
    EXPECT_EQ(out, (Strings{"kept", "x", "y"}));
}

TEST(StrJoinSplit, WideSplitAndJoin)
{
    WStrings out;
    StrSplitW(L" \x0410\x0411  c\t", out, L" \t");
    EXPECT_EQ(out, (WStrings{L"\x0410\x0411", L"c"}));

    EXPECT_EQ(StrJoin({}, ", "), "");
    EXPECT_EQ(StrJoin({"a"}, ", "), "a");
    // Joining keeps empty items, unlike splitting, so the two are not inverses: splitting "a, , b"
    // on the same characters would give back only two items.
    EXPECT_EQ(StrJoin({"a", "", "b"}, ", "), "a, , b");
}

TEST(StrLower, NarrowChangesOnlyAsciiLetters)
{
    // 0xC0 and 0xA8 are capital Cyrillic letters in code page 1251, but the narrow form knows
    // nothing of code pages and leaves bytes above ASCII alone.
    EXPECT_EQ(StrToLower("AbC-Z_\xC0\xA8"), "abc-z_\xC0\xA8");
}

TEST(StrLower, WideLowersLatin1AndCyrillicWhateverTheLocale)
{
    // The distance to the lower case depends on the block: 0x20 for Latin-1 and for 0x0410 to
    // 0x042F, but 0x50 for 0x0400 to 0x040F. 0x00D7 lies inside the Latin-1 capitals and must be
    // left out, or it would become the division sign 0x00F7.
    const struct {
        wchar_t upper;
        wchar_t lower;
    } cases[] = {
        {L'A', L'a'}, {L'Z', L'z'}, {L'a', L'a'}, {L'@', L'@'},
        {0x00C0, 0x00E0}, {0x00C9, 0x00E9}, {0x00DE, 0x00FE},
        {0x00D7, 0x00D7},  // the multiplication sign has no lower case
        {0x00DF, 0x00DF},
        {0x0400, 0x0450}, {0x0401, 0x0451}, {0x040F, 0x045F},
        {0x0410, 0x0430}, {0x042F, 0x044F}, {0x0430, 0x0430},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToLowerW(std::wstring(1, c.upper)), std::wstring(1, c.lower))
            << "char " << std::hex << static_cast<unsigned>(c.upper);
}

TEST(StrUtf8, EngineDecoderCases)
{
    // The lead byte alone sets the sequence length. F0 9F 98 80 is therefore read as three bytes,
    // 0 + (0x1F << 6) + 0x18 = 0x07D8, and the final 80 is dropped as an unfinished lead. Some
    // literals are split in two because a following letter such as b would be taken as another hex
    // digit of the escape.
    const BytesAndWide cases[] = {
        {"plain", L"plain"},
        {"\xC3\xA9\xC3", L"\x00E9"},                  // a lone lead byte at the end is dropped
        {"\xD0\x81", L"\x0401"},
        {"\xE2\x82\xAC!", L"\x20AC!"},
        {"a\xC3" "b\xC3\xA9", L"a"},                  // a bad continuation stops decoding
        {"\xE2\x82", L""},                            // truncated three-byte sequence
        {"x\xE2\x82y", L"x"},
        {"\x80\x80", std::wstring(1, wchar_t(0x0000))},// a stray continuation byte reads as a lead
        {"\xF0\x9F\x98\x80", L"\x07D8"},                 // no four-byte form: F0 leads three bytes
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(units(StrUtf8ToWide(c.bytes)), units(c.wide)) << "bytes: " << c.bytes;
    EXPECT_EQ(StrUtf8ToWide(nullptr, 4), L"");
    // The length bounds the read: the byte after it is never looked at.
    const char buffer[] = {'\xC3', '\xA9', '\xC3', '\xA9'};
    // Three of the four bytes are passed, so the second C3 is a lone lead and is dropped. Reading
    // one byte too far would give a second 0x00E9.
    EXPECT_EQ(units(StrUtf8ToWide(buffer, 3)), units(L"\x00E9"));
}

TEST(StrCp1251, TableAndReverse)
{
    EXPECT_EQ(StrWideToCp1251(L"\x0401"), "\xA8");
    EXPECT_EQ(StrCp1251ToWide("\xA8"), L"\x0401");
    // A character the code page lacks becomes a question mark, while a byte with no character,
    // 0x98, becomes U+FFFD.
    EXPECT_EQ(StrWideToCp1251(L"\x00E9"), "?");
    EXPECT_EQ(StrCp1251ToWide("\x98"), L"\xFFFD");
    EXPECT_EQ(StrCp1251ToWide("A\xC0\xFF\x88\xB9"), L"A\x0410\x044F\x20AC\x2116");

    // Every byte survives the round trip through the wide form.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // This includes 0x98: it widens to U+FFFD, so U+FFFD has to narrow back to 0x98 and not to a
    // question mark.
    EXPECT_EQ(StrWideToCp1251(StrCp1251ToWide(all)), all);
}

TEST(StrCp1251, SpellingKeepsWhatTheCodePageHoldsAndSpellsLatinLettersItLacks)
{
    struct Case {
        wchar_t ch;
        const wchar_t* spelling;
    };
    // A character the code page holds is returned as itself, a Latin letter it lacks as one or two
    // ASCII letters, and anything else as an empty string. In Latin Extended-A capitals mostly
    // have even codes, but the order turns at 0x0139, back at 0x014A and again at 0x0179, so a
    // rule based on parity alone would give the wrong case there.
    const Case cases[] = {
        // Held: ASCII, Cyrillic, the signs of the upper half.
        {L'a', L"a"}, {L' ', L" "}, {0x0401, L"\x0401"}, {0x044F, L"\x044F"}, {0x2116, L"\x2116"},
        {0x20AC, L"\x20AC"}, {0x00B5, L"\x00B5"}, {0x00A7, L"\x00A7"}, {0x00AB, L"\x00AB"},
        // Latin-1: base letters, and the letters written with two.
        {0x00C0, L"A"}, {0x00C4, L"A"}, {0x00C6, L"Ae"}, {0x00C7, L"C"}, {0x00D0, L"D"},
        {0x00D1, L"N"}, {0x00D6, L"O"}, {0x00D8, L"O"}, {0x00DC, L"U"}, {0x00DD, L"Y"},
        {0x00DE, L"Th"}, {0x00DF, L"ss"}, {0x00E4, L"a"}, {0x00E6, L"ae"}, {0x00E7, L"c"},
        {0x00E8, L"e"}, {0x00E9, L"e"}, {0x00EA, L"e"}, {0x00EB, L"e"}, {0x00EE, L"i"},
        {0x00F0, L"d"}, {0x00F1, L"n"}, {0x00F6, L"o"}, {0x00F8, L"o"}, {0x00F9, L"u"},
        {0x00FC, L"u"}, {0x00FD, L"y"}, {0x00FE, L"th"}, {0x00FF, L"y"}, {0x00AA, L"a"},
        {0x00BA, L"o"},
        // Latin Extended-A: each run of pairs at its ends and where it turns.
        {0x0100, L"A"}, {0x0105, L"a"}, {0x010D, L"c"}, {0x0110, L"D"}, {0x0111, L"d"},
        {0x011B, L"e"}, {0x011F, L"g"}, {0x0127, L"h"}, {0x0130, L"I"}, {0x0131, L"i"},
        {0x0132, L"IJ"}, {0x0133, L"ij"}, {0x0137, L"k"}, {0x0138, L"k"}, {0x0139, L"L"},
        {0x0141, L"L"}, {0x0142, L"l"}, {0x0144, L"n"}, {0x0148, L"n"}, {0x0149, L"n"},
        {0x014A, L"N"}, {0x0151, L"o"}, {0x0152, L"Oe"}, {0x0153, L"oe"}, {0x0159, L"r"},
        {0x015B, L"s"}, {0x015F, L"s"}, {0x0161, L"s"}, {0x0163, L"t"}, {0x0167, L"t"},
        {0x016F, L"u"}, {0x0171, L"u"}, {0x0173, L"u"}, {0x0175, L"w"}, {0x0177, L"y"},
        {0x0178, L"Y"}, {0x0179, L"Z"}, {0x017E, L"z"}, {0x017F, L"s"},
        // Latin Extended-B: Romanian, Vietnamese, pinyin, Nordic.
        {0x0192, L"f"}, {0x01A1, L"o"}, {0x01AF, L"U"}, {0x01CE, L"a"}, {0x01DC, L"u"},
        {0x01E7, L"g"}, {0x01EB, L"o"}, {0x01C6, L"dz"}, {0x01C8, L"Lj"}, {0x01FD, L"ae"},
        {0x01FF, L"o"}, {0x0218, L"S"}, {0x0219, L"s"}, {0x021B, L"t"}, {0x0233, L"y"},
        // Latin Extended Additional.
        {0x1E00, L"A"}, {0x1E0D, L"d"}, {0x1E25, L"h"}, {0x1E47, L"n"}, {0x1E63, L"s"},
        {0x1E8E, L"Y"}, {0x1E93, L"z"}, {0x1E95, L"z"}, {0x1E96, L"h"}, {0x1E9B, L"s"},
        {0x1E9E, L"SS"}, {0x1EA1, L"a"}, {0x1EB7, L"a"}, {0x1EB8, L"E"}, {0x1EC7, L"e"},
        {0x1EC9, L"i"}, {0x1ECD, L"o"}, {0x1EE3, L"o"}, {0x1EE5, L"u"}, {0x1EF1, L"u"},
        {0x1EF2, L"Y"}, {0x1EF9, L"y"},
        // Nothing: other alphabets, signs the code page lacks, letters with no Latin base.
        {0, L""}, {0x00D7, L""}, {0x00F7, L""}, {0x00B2, L""}, {0x00A3, L""}, {0x00BF, L""},
        {0x03B1, L""}, {0x01EE, L""}, {0x1EFA, L""}, {0x4E2D, L""}, {0xFFFD, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrCp1251Spelling(c.ch), c.spelling) << std::hex << int(c.ch);

    // Every letter of Latin-1 is spelled in ASCII letters; only the two signs are not.
    for (wchar_t ch = 0x00C0; ch <= 0x00FF; ++ch) {
        const std::wstring spelled = StrCp1251Spelling(ch);
        if (ch == 0x00D7 || ch == 0x00F7)
            continue;
        // An empty spelling has to be refused here, since the letter loop below would pass without
        // checking anything.
        ASSERT_FALSE(spelled.empty()) << std::hex << int(ch);
        for (const wchar_t letter : spelled)
            EXPECT_TRUE((letter >= L'a' && letter <= L'z') || (letter >= L'A' && letter <= L'Z'))
                << std::hex << int(ch);
    }
}

TEST(StrCodePages, WideAndNarrowThroughCodePages)
{
    const std::wstring cyrillic = L"\x041F\x0440\x0438\x0432\x0435\x0442";
    // Both identifiers must give the same bytes: the ANSI code page here means 1251, whatever the
    // system is set to.
    for (uint32_t cp : {kCodePageAnsi, kCodePage1251}) {
        EXPECT_EQ(StrToNarrow(cyrillic, cp), "\xCF\xF0\xE8\xE2\xE5\xF2") << cp;
        EXPECT_EQ(StrToWide("\xCF\xF0\xE8\xE2\xE5\xF2", cp), cyrillic) << cp;
        EXPECT_EQ(StrToNarrow(L"caf\x00E9", cp), "caf?") << cp;
    }
    // An unsupported code page gives an empty string, not question marks, so a caller cannot tell
    // it from empty input by the result alone.
    EXPECT_EQ(StrToWide("abc", 437), L"");
    EXPECT_EQ(StrToNarrow(L"abc", 1252), "");
}

TEST(StrCodePages, Utf8IsAProperCodec)
{
    // U+1F600 shows the pair at work: less 0x10000 it is 0xF600, whose upper ten bits 0x3D give
    // D83D and whose lower ten bits 0x200 give DE00. Encoding must join the two units into four
    // bytes again.
    const BytesAndWide roundTrips[] = {
        {"A\xC3\xA9\xD0\x81\xE2\x82\xAC", L"A\x00E9\x0401\x20AC"},
        {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},       // above U+FFFF: a surrogate pair
        {"\xEF\xBF\xBF", L"\xFFFF"},
        {"", L""},
    };
    for (const auto& c : roundTrips) {
        EXPECT_EQ(units(StrToWide(c.bytes, kCodePageUtf8)), units(c.wide)) << c.bytes;
        EXPECT_EQ(StrToNarrow(c.wide, kCodePageUtf8), c.bytes) << c.bytes;
    }
    // The number of replacements matters. C0 can never start a sequence, so C0 AF gives one for
    // each byte, while a surrogate or a value that is too large, encoded in the normal form, gives
    // one for the whole sequence. After a truncated sequence the next ordinary character is kept.
    // These rows are only decoded, as U+FFFD would not encode back to the same bytes.
    const BytesAndWide malformed[] = {
        {"a\xFF" "b", L"a\xFFFD" L"b"},
        {"\xC3", L"\xFFFD"},
        {"\xC0\xAF", L"\xFFFD\xFFFD"},              // overlong
        {"\xED\xA0\x80", L"\xFFFD"},                // encoded surrogate
        {"\xE2\x82" "x", L"\xFFFD" L"x"},
        {"\xF4\x90\x80\x80", L"\xFFFD"},            // above U+10FFFF
    };
    for (const auto& c : malformed)
        EXPECT_EQ(units(StrToWide(c.bytes, kCodePageUtf8)), units(c.wide)) << c.bytes;
    // A lone surrogate unit cannot be encoded and becomes U+FFFD.
    EXPECT_EQ(StrToNarrow(std::wstring(L"\xD800" L"a"), kCodePageUtf8), "\xEF\xBF\xBD" "a");
    // A low half with nothing before it, where the case above has a high half followed by an
    // ordinary letter.
    EXPECT_EQ(StrToNarrow(std::wstring(L"\xDC00"), kCodePageUtf8), "\xEF\xBF\xBD");
}

} // namespace

TEST(StrPathComponent, OnlyOneComponentPasses)
{
    // Both kinds of slash are refused on every platform, and so is a double dot anywhere, even
    // inside "a..b" where it names no parent directory. Single dots and spaces pass; an empty name
    // does not.
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"Kitchen", true}, {"room_2.ini", true}, {"a b", true},
        {"", false}, {"..", false}, {"a..b", false}, {"../up", false}, {"a/b", false},
        {"a\\b", false}, {"/abs", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrIsOnePathComponent(c.name), c.ok) << c.name;
}
