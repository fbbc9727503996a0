#include "util/a_string.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <limits>
#include <string_view>

namespace {

// Windows-1251, bytes 0x80-0xFF. The one byte the code page leaves undefined (0x98) reads as the
// replacement character so that no byte decodes to nothing.
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // 0xF8
};

constexpr wchar_t kReplacement = 0xFFFD;

// Latin letters the code page lacks, written as a reader accepts them instead: the base letter of a
// letter with diacritics, the letters of a ligature or of a letter written with two.
struct LatinSpelling {
    char16_t letter;
    const char* spelling;
};
constexpr LatinSpelling kLatinSpellings[] = {
    {0x00C6, "Ae"}, {0x00E6, "ae"}, {0x00DE, "Th"}, {0x00FE, "th"}, {0x00DF, "ss"},
    {0x0132, "IJ"}, {0x0133, "ij"}, {0x0152, "Oe"}, {0x0153, "oe"},
    {0x01C4, "DZ"}, {0x01C5, "Dz"}, {0x01C6, "dz"}, {0x01C7, "LJ"}, {0x01C8, "Lj"},
    {0x01C9, "lj"}, {0x01CA, "NJ"}, {0x01CB, "Nj"}, {0x01CC, "nj"}, {0x01F1, "DZ"},
    {0x01F2, "Dz"}, {0x01F3, "dz"}, {0x01E2, "Ae"}, {0x01E3, "ae"}, {0x01FC, "Ae"},
    {0x01FD, "ae"}, {0x1E9E, "SS"},
    {0x0138, "k"}, {0x0149, "n"}, {0x0178, "Y"}, {0x017F, "s"}, {0x0180, "b"}, {0x0191, "F"},
    {0x0192, "f"}, {0x00AA, "a"}, {0x00BA, "o"},
};

// Latin-1's letters from U+00C0 on, one base letter each; a blank where the spelling above or
// nothing stands.
constexpr std::string_view kLatin1Bases = "AAAAAA CEEEEIIII"
                                          "DNOOOOO OUUUUY  "
                                          "aaaaaa ceeeeiiii"
                                          "dnooooo ouuuuy y";

// Runs of capital and small letter pairs from `first` on: each capital stands for a pair, the
// capital letter then its small one; a blank for a pair spelled above or not at all.
struct LatinPairs {
    char16_t first;
    std::string_view capitals;
};
constexpr LatinPairs kLatinPairs[] = {
    {0x0100, "AAACCCCDDEEEEEGGGGHHIIIII JK"}, // Latin Extended-A
    {0x0139, "LLLLLNNN"},
    {0x014A, "NOOO RRRSSSSTTTUUUUUUWY"},
    {0x0179, "ZZZ"},
    {0x01A0, "O"}, {0x01AF, "U"}, {0x01B5, "Z"}, // Latin Extended-B
    {0x01CD, "AIOUUUUU"},
    {0x01DE, "AA GGKOO "},
    {0x01F4, "G"},
    {0x01F8, "NA O"},
    {0x0200, "AAEEIIOORRUUST"},
    {0x021E, "H"},
    {0x0226, "AEOOOOY"},
    {0x1E00, "ABBBCDDDDDEEEEEFGHHHHHIIKKKLLLLMMMNNNNOOOOPPRRRRSSSSSTTTTUUUUUVVWWWWWXXYZZZ"},
    {0x1EA0, "AAAAAAAAAAAAEEEEEEEEIIOOOOOOOOOOOOUUUUUUUYYYY"}, // Vietnamese
};
// Small letters of Latin Extended Additional that have no capital beside them.
constexpr std::string_view kLatinAdditionalSmall = "htwyas"; // U+1E96 to U+1E9B

// The letters a reader accepts for a Latin letter the code page lacks; "" for anything else.
std::string_view LatinSpellingOf(char16_t ch)
{
    for (const LatinSpelling& s : kLatinSpellings)
        if (s.letter == ch)
            return s.spelling;
    if (ch >= 0x00C0 && ch <= 0x00FF) {
        const std::string_view base = kLatin1Bases.substr(ch - 0x00C0, 1);
        return base == " " ? std::string_view() : base;
    }
    if (ch >= 0x1E96 && ch < 0x1E96 + kLatinAdditionalSmall.size())
        return kLatinAdditionalSmall.substr(ch - 0x1E96, 1);
    for (const LatinPairs& run : kLatinPairs) {
        if (ch < run.first || ch >= run.first + 2 * run.capitals.size())
            continue;
        const size_t pair = (ch - run.first) / 2;
        if (run.capitals[pair] == ' ')
            return {};
        // The small letters of the pairs are the capitals' lower-case forms, in the same order.
        static constexpr std::string_view kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        static constexpr std::string_view kSmalls = "abcdefghijklmnopqrstuvwxyz";
        const size_t letter = kCapitals.find(run.capitals[pair]);
        return (ch - run.first) % 2 == 0 ? kCapitals.substr(letter, 1) : kSmalls.substr(letter, 1);
    }
    return {};
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The C locale's white space, which is what strtoul skips.
bool isBlankChar(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

template <class Char>
void splitInto(const std::basic_string<Char>& text, std::vector<std::basic_string<Char>>& out,
    const Char* delimiters)
{
    const std::basic_string_view<Char> delims =
        delimiters ? std::basic_string_view<Char>(delimiters) : std::basic_string_view<Char>();
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = text.find_first_not_of(delims, pos);
        if (start == std::basic_string<Char>::npos)
            break;
        size_t end = text.find_first_of(delims, start);
        if (end == std::basic_string<Char>::npos)
            end = text.size();
        out.emplace_back(text, start, end - start);
        pos = end;
    }
}

// Strict UTF-8 for the code-page conversion: malformed input gives U+FFFD per offending sequence,
// code points above U+FFFF become surrogate pairs, as the wide side holds UTF-16 units.
std::wstring utf8ToUtf16(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t cp = 0;
        uint32_t minimum = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            minimum = 0x10000;
        }
        if (length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t used = 1;
        while (used < length && i + used < n && isContinuation(static_cast<unsigned char>(text[i + used]))) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + used]) & 0x3F);
            ++used;
        }
        if (used < length || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            i += used;
            continue;
        }
        i += used;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(cp));
        }
    }
    return out;
}

void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// UTF-16 units to UTF-8: pairs are joined, a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t unit = static_cast<uint32_t>(text[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
            const uint32_t low = static_cast<uint32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        const bool valid = unit <= 0x10FFFF && !(unit >= 0xD800 && unit <= 0xDFFF);
        appendUtf8(out, valid ? unit : 0xFFFD);
    }
    return out;
}

} // namespace

std::string StrFormat(const char* format, ...)
{
    if (!format)
        return std::string();
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string result;
    if (length > 0) {
        result.resize(static_cast<size_t>(length));
        // The string's buffer holds length + 1 characters, so the terminator fits.
        if (std::vsnprintf(result.data(), result.size() + 1, format, args) != length)
            result.clear();
    }
    va_end(args);
    return result;
}

std::wstring StrFormatW(const wchar_t* format, ...)
{
    if (!format)
        return std::wstring();
    // The wide formatter cannot measure: it answers -1 both for a short buffer (errno untouched)
    // and for a real error (errno set), so the buffer grows until the text fits or an error shows.
    std::wstring buffer(256, L'\0');
    for (;;) {
        va_list args;
        va_start(args, format);
        errno = 0;
        const int length = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (length >= 0) {
            buffer.resize(static_cast<size_t>(length));
            return buffer;
        }
        if (errno != 0 || buffer.size() >= static_cast<size_t>(std::numeric_limits<int>::max()) / 2)
            return std::wstring();
        buffer.resize(buffer.size() * 2);
    }
}

std::string StrFromInt(int32_t value) { return std::to_string(value); }

std::string StrFromUInt(uint32_t value) { return std::to_string(value); }

uint32_t StrToULong(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && isBlankChar(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // A 32-bit strtoul saturates at 0xFFFFFFFF on overflow, also for negative input.
    uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value = 0xFFFFFFFFull;
        }
    }
    if (overflow)
        return 0xFFFFFFFFu;
    const uint32_t magnitude = static_cast<uint32_t>(value);
    return negative ? 0u - magnitude : magnitude;
}

float StrToFloat(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && isBlankChar(*begin))
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0.0;
    const std::from_chars_result r = std::from_chars(begin, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small zero, with the sign of the text, as strtof does.
        const bool negative = begin < end && *begin == '-';
        const char* e = std::find_if(begin, end, [](char c) { return c == 'e' || c == 'E'; });
        const bool tiny = e + 1 < end && e[1] == '-';
        const float magnitude = tiny ? 0.0f : std::numeric_limits<float>::infinity();
        return negative ? -magnitude : magnitude;
    }
    if (r.ec != std::errc())
        return 0.0f;
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::string StrJoin(const std::vector<std::string>& list, const std::string& separator)
{
    std::string result;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            result += separator;
        result += list[i];
    }
    return result;
}

void StrSplit(const std::string& text, std::vector<std::string>& out, const char* delimiters)
{
    splitInto(text, out, delimiters);
}

void StrSplitW(const std::wstring& text, std::vector<std::wstring>& out, const wchar_t* delimiters)
{
    splitInto(text, out, delimiters);
}

std::string StrToLower(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::wstring StrToLowerW(const std::wstring& text)
{
    // The C library's towlower only changes A-Z in the "C" locale, so the rule is our own and
    // does not follow the locale: ASCII, Latin-1 and the basic Cyrillic capitals.
    std::wstring result(text);
    for (wchar_t& c : result) {
        const uint32_t u = static_cast<uint32_t>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7) || (u >= 0x410 && u <= 0x42F))
            c = static_cast<wchar_t>(u + 0x20);
        else if (u >= 0x400 && u <= 0x40F)
            c = static_cast<wchar_t>(u + 0x50);
    }
    return result;
}

std::wstring StrToWide(const std::string& text, uint32_t codePage, uint32_t /*flags*/)
{
    switch (codePage) {
    case kCodePageAnsi:
    case kCodePage1251:
        return StrCp1251ToWide(text);
    case kCodePageUtf8:
        return utf8ToUtf16(text);
    default:
        return std::wstring();
    }
}

std::string StrToNarrow(const std::wstring& text, uint32_t codePage, uint32_t /*flags*/)
{
    switch (codePage) {
    case kCodePageAnsi:
    case kCodePage1251:
        return StrWideToCp1251(text);
    case kCodePageUtf8:
        return utf16ToUtf8(text);
    default:
        return std::string();
    }
}

std::wstring StrUtf8ToWide(const std::string& bytes) { return StrUtf8ToWide(bytes.data(), bytes.size()); }

size_t StrUtf8Decode(const char* bytes, size_t length, wchar_t* out)
{
    if (!bytes || length == 0)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    wchar_t* to = out;
    size_t i = 0;
    while (i < length) {
        // Text tables are mostly ASCII: take eight such bytes at a time when there are.
        if (i + 8 <= length) {
            uint64_t block;
            std::memcpy(&block, p + i, sizeof block);
            if ((block & 0x8080808080808080ull) == 0) {
                for (size_t k = 0; k < 8; ++k)
                    to[k] = static_cast<wchar_t>(p[i + k]);
                to += 8;
                i += 8;
                continue;
            }
        }
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            *to++ = static_cast<wchar_t>(lead);
            ++i;
        } else if (lead & 0x20) {
            if (i + 2 >= length || !isContinuation(p[i + 1]) || !isContinuation(p[i + 2]))
                break;
            *to++ = static_cast<wchar_t>(((lead & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            i += 3;
        } else {
            if (i + 1 >= length || !isContinuation(p[i + 1]))
                break;
            *to++ = static_cast<wchar_t>(((lead & 0x3F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        }
    }
    return static_cast<size_t>(to - out);
}

std::wstring StrUtf8ToWide(const char* bytes, size_t length)
{
    std::wstring out;
    if (!bytes || length == 0)
        return out;
    // Never more characters than bytes: written through a pointer, cut to size at the end.
    out.resize(length);
    out.resize(StrUtf8Decode(bytes, length, out.data()));
    return out;
}

std::wstring StrCp1251ToWide(const std::string& text)
{
    std::wstring out(text.size(), L'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out[i] = c < 0x80 ? static_cast<wchar_t>(c) : static_cast<wchar_t>(kCp1251High[c - 0x80]);
    }
    return out;
}

std::string StrWideToCp1251(const std::wstring& text)
{
    std::string out(text.size(), '?');
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t u = static_cast<uint32_t>(text[i]);
        if (u < 0x80) {
            out[i] = static_cast<char>(u);
            continue;
        }
        for (size_t k = 0; k < 128; ++k) {
            if (kCp1251High[k] == u) {
                out[i] = static_cast<char>(0x80 + k);
                break;
            }
        }
    }
    return out;
}

bool StrCp1251Holds(wchar_t ch)
{
    const uint32_t u = static_cast<uint32_t>(ch);
    if (u < 0x80)
        return true;
    // The table's stand-in for its one undefined byte is no character of the code page.
    if (u == 0xFFFD)
        return false;
    return std::find(std::begin(kCp1251High), std::end(kCp1251High), u) != std::end(kCp1251High);
}

std::wstring StrCp1251Spelling(wchar_t ch)
{
    if (ch == 0)
        return {};
    if (StrCp1251Holds(ch))
        return std::wstring(1, ch);
    const uint32_t u = static_cast<uint32_t>(ch);
    if (u > 0xFFFF)
        return {};
    const std::string_view letters = LatinSpellingOf(static_cast<char16_t>(u));
    return std::wstring(letters.begin(), letters.end());
}

bool StrIsOnePathComponent(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string::npos
        && name.find("..") == std::string::npos;
}
