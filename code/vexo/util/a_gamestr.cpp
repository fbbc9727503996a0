#include "util/a_gamestr.h"

#include <algorithm>
#include <set>

#include "kernel/a_options.h"
#include "util/a_log.h"
#include "util/a_random.h"
#include "util/a_string.h"

namespace {

// The comma-list splitters' fixed buffers held this many units plus the terminating zero.
constexpr size_t kCommaListUnits = 1023;

void logCannotDraw(uint16_t count, uint16_t range)
{
    a_log("RandomIndexSequence. Cannot draw %u indices below %u", unsigned(count), unsigned(range));
}

} // namespace

bool StrEqualW(const std::wstring& a, const std::wstring& b)
{
    return a == b;
}

bool StrEqualNoCase(const std::string& a, const std::string& b)
{
    const auto lower
        = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
        return lower(x) == lower(y);
    });
}

std::string& StrToUpperInPlace(std::string& text)
{
    for (char& c : text)
        if (c != ' ')
            c = static_cast<char>(static_cast<unsigned char>(c) & ~0x20u);
    return text;
}

int StrSplitTrailingNumber(std::string& text)
{
    size_t cut = text.size();
    while (cut > 1 && text[cut - 1] >= '0' && text[cut - 1] <= '9')
        --cut;
    if (cut == text.size())
        return 0;
    const std::string digits = text.substr(cut);
    text.erase(cut);
    return StrToIntSat(digits.c_str());
}

void StrSplitCommaList(const std::string& text, std::vector<std::string>& out)
{
    SplitList(text, out);
}

void StrSplitCommaListW(const std::wstring& text, std::vector<std::wstring>& out)
{
    // The text stops at a zero unit and is cut to what the fixed buffer held.
    const size_t length = std::min(text.find(L'\0'), std::min(text.size(), kCommaListUnits));
    StrSplitW(text.substr(0, length), out, L", ");
}

void StrSplitWhitespace(const std::string& text, std::vector<std::string>& out)
{
    StrSplit(text, out, " \t");
}

void StrSplitWhitespaceW(const std::wstring& text, std::vector<std::wstring>& out)
{
    StrSplitW(text, out, L" \t");
}

bool GetIniKeyWords(
    const aOptionsFile& ini, const std::string& key, std::vector<std::string>& words)
{
    words.clear();
    const std::string value = ini.GetStringDef(key, "not found");
    if (value == "not found" || value.empty())
        return false;
    StrSplitWhitespace(value, words);
    return true;
}

bool MatchAnswerGroups(const std::vector<std::wstring>& groups,
    const std::vector<std::wstring>& words, uint16_t* matchedCount, bool* firstWordUsed)
{
    std::set<size_t> matched; // indices of the words used
    for (const std::wstring& group : groups) {
        std::vector<std::wstring> terms;
        StrSplitCommaListW(group, terms);
        for (const std::wstring& term : terms) {
            if (words.empty())
                continue;
            const auto word = std::find_if(words.begin(), words.end(),
                [&](const std::wstring& w) { return StrEqualW(w, term); });
            if (word == words.end())
                return false;
            const size_t index = static_cast<size_t>(word - words.begin());
            matched.insert(index);
            if (matchedCount)
                *matchedCount = static_cast<uint16_t>(matched.size());
            if (firstWordUsed && index == 0)
                *firstWordUsed = true;
        }
    }
    return matched.size() == words.size();
}

void RandomIndexSequence(uint16_t count, uint16_t range, std::vector<uint16_t>& out,
    const std::vector<uint16_t>& excluded)
{
    out.clear();
    if (count == 0)
        return;
    std::vector<bool> isExcluded(range, false);
    for (uint16_t index : excluded)
        if (index < range)
            isExcluded[index] = true;
    const auto allowed = std::count(isExcluded.begin(), isExcluded.end(), false);
    // These never finish: a zero range or period divides by zero, a range of 1 redraws its only
    // candidate for ever, and with nothing allowed no candidate is ever accepted.
    if (range == 0 || range <= excluded.size() || allowed == 0 || (range == 1 && count > 1)) {
        logCannotDraw(count, range);
        return;
    }

    const uint16_t period = static_cast<uint16_t>(range - excluded.size());
    std::vector<uint16_t> uses(range, 0);
    int last = -1;
    // Some arguments leave a position with no acceptable index only by the luck of earlier draws
    // (an excluded index can leave a position's own index as the only one left); a position that
    // finds nothing in this many draws gives up. A single acceptable index among `range` is found
    // well within it.
    const uint64_t maxDraws = 100ull * range + 100;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned cycle = i / period;
        bool accepted = false;
        for (uint64_t draws = 0; draws < maxDraws && !accepted;) {
            int candidate = 0;
            do {
                candidate = a_rand() % range;
                ++draws;
            } while (candidate == last && draws < maxDraws);
            if (candidate == last)
                break;
            last = candidate;
            if (isExcluded[candidate] || uses[candidate] > cycle)
                continue;
            if (static_cast<unsigned>(candidate) == i && i % range != range - 1u)
                continue;
            out.push_back(static_cast<uint16_t>(candidate));
            ++uses[candidate];
            accepted = true;
        }
        if (!accepted) {
            logCannotDraw(count, range);
            return;
        }
    }
}
