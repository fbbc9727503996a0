/*
 * Turns property texts into typed values and hotkey texts into a key code with modifier flags. The
 * number parsers let sscanf overwrite values set beforehand (by the caller in the case of
 * ParsePoint), so those values are the fallbacks and text after the last number read is ignored.
 * The keyword parsers share parseKeyword, which scans a table and otherwise returns the fallback
 * its caller names. ParseHotkey splits its text into words, matches the leading ones as modifier
 * prefixes and looks the last one up through HotkeyCodeFromName. No state is kept between calls.
 */
#include "gui/a_guiformat.h"

#include <cstdio>

#include "gui/a_guievents.h"
#include "util/a_gamestr.h"

namespace GUI {

int ParseInt(const std::string& text)
{
    int value = 0;
    std::sscanf(text.c_str(), "%i", &value);
    return value;
}

bool ParseBool(const std::string& text)
{
    return ParseInt(text) != 0;
}

float ParseFloat(const std::string& text)
{
    float value = 0.f;
    std::sscanf(text.c_str(), "%f", &value);
    return value;
}

aRect ParseRect(const std::string& text)
{
    // Width and height are read as signed shorts and then converted to unsigned, so "0 0 -1 10"
    // gives a width of 65535.
    short x = 0, y = 0, width = 0, height = 0;
    std::sscanf(text.c_str(), "%hi %hi %hi %hi", &x, &y, &width, &height);
    return aRect(x, y, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
}

void ParsePoint(const std::string& text, float& x, float& y)
{
    // sscanf stops at the first number it cannot read: "5" sets x to 5 and leaves y alone.
    std::sscanf(text.c_str(), "%f %f", &x, &y);
}

uint32_t ParseColor(const std::string& text)
{
    unsigned value = 0;
    std::sscanf(text.c_str(), "%x", &value);
    return value;
}

std::array<uint32_t, 4> ParseColors(const std::string& text)
{
    unsigned c[4] = {0, 0, 0, 0};
    // "ff 80" gives {255, 128, 0, 0}; an unreadable word also keeps the ones after it from being
    // read.
    std::sscanf(text.c_str(), "%x %x %x %x", &c[0], &c[1], &c[2], &c[3]);
    return {c[0], c[1], c[2], c[3]};
}

namespace {

struct Keyword {
    const char* name;
    int value;
};

// N is deduced from the array, so a table can grow without a separate count. The first matching
// entry wins.
template <size_t N>
int parseKeyword(const std::string& text, const Keyword (&table)[N], int fallback)
{
    for (const Keyword& entry : table) {
        if (StrEqualNoCase(text, entry.name))
            return entry.value;
    }
    return fallback;
}

constexpr Keyword kHorizontalAlign[] = {{"left", kAlignLeft}, {"center", kAlignCenter}, {"right", kAlignRight}};
constexpr Keyword kVerticalAlign[] = {{"top", kAlignTop}, {"center", kAlignCenter}, {"bottom", kAlignBottom}};
constexpr Keyword kFillType[] = {{"none", kFillNone}, {"stretch", kFillStretch}, {"tile", kFillTile}};

// Key names and their codes in the input server's key numbering.
constexpr Keyword kKeyNames[] = {
    {"0", 11}, {"1", 2}, {"2", 3}, {"3", 4}, {"4", 5}, {"5", 6}, {"6", 7}, {"7", 8}, {"8", 9},
    {"9", 10}, {"a", 30}, {"b", 48}, {"c", 46}, {"d", 32}, {"e", 18}, {"f", 33}, {"g", 34},
    {"h", 35}, {"i", 23}, {"j", 36}, {"k", 37}, {"l", 38}, {"m", 50}, {"n", 49}, {"o", 24},
    {"p", 25}, {"q", 16}, {"r", 19}, {"s", 31}, {"t", 20}, {"u", 22}, {"v", 47}, {"w", 17},
    {"x", 45}, {"y", 21}, {"z", 44}, {"f1", 59}, {"f2", 60}, {"f3", 61}, {"f4", 62}, {"f5", 63},
    {"f6", 64}, {"f7", 65}, {"f8", 66}, {"f9", 67}, {"f10", 68}, {"f11", 87}, {"f12", 88},
    {"num0", 82}, {"num1", 79}, {"num2", 80}, {"num3", 81}, {"num4", 75}, {"num5", 76},
    {"num6", 77}, {"num7", 71}, {"num8", 72}, {"num9", 73}, {"numenter", 156}, {"num+", 78},
    {"num/", 181}, {"num.", 83}, {"num*", 55}, {"num-", 74}, {"'", 40}, {"`", 41}, {"/", 53},
    {"\\", 43}, {".", 52}, {"-", 12}, {"=", 13}, {"[", 26}, {"]", 27}, {";", 39},
    {"backspace", 14}, {"capslock", 58}, {"scrolllock", 70}, {"numlock", 69}, {"insert", 210},
    {"delete", 211}, {"left", 203}, {"right", 205}, {"up", 200}, {"down", 208}, {"end", 207},
    {"esc", 1}, {"home", 199}, {"enter", 28}, {"pageup", 201}, {"pagedown", 209}, {"pause", 197},
    {"lctrl", 29}, {"rctrl", 157}, {"lalt", 56}, {"ralt", 184}, {"lshift", 42}, {"rshift", 54},
    {"tab", 15}, {"space", 57},
};
// Adding or dropping a key name means changing this count too.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == 99);

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The word equals the start of the full modifier name, as long as the word is (so "" matches).
bool isPrefixOf(const std::string& word, const char* full)
{
    const std::string name(full);
    if (word.size() > name.size())
        return false;
    // The word alone is lowered, so the full name must be given in lower case.
    for (size_t i = 0; i < word.size(); ++i) {
        if (lowerAscii(word[i]) != name[i])
            return false;
    }
    return true;
}

bool isSeparator(char c)
{
    return c == '|' || c == ' ' || c == '\t';
}

} // namespace

int ParseHorizontalAlign(const std::string& text)
{
    return parseKeyword(text, kHorizontalAlign, kAlignLeft);
}

int ParseVerticalAlign(const std::string& text)
{
    return parseKeyword(text, kVerticalAlign, kAlignTop);
}

int ParseFillType(const std::string& text)
{
    return parseKeyword(text, kFillType, kFillInvalid);
}

int HotkeyCodeFromName(const std::string& name)
{
    return parseKeyword(name, kKeyNames, 0);
}

Hotkey ParseHotkey(const std::string& text)
{
    Hotkey hotkey;
    size_t pos = 0;
    for (;;) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
        if (pos >= text.size())
            break;
        size_t end = pos;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        // A word that runs to the end of the text is the key name; one followed by a separator is
        // taken as a modifier. "ctrl|f1" yields "ctrl" from positions 0 to 3, then "f1" from 5 to
        // the end, giving kModCtrl and code 59.
        if (end >= text.size()) {
            hotkey.code = HotkeyCodeFromName(text.substr(pos));
            break;
        }
        const std::string word = text.substr(pos, end - pos);
        // Prefixes count, so "c" means ctrl and "sh" means shift. A word that fits none of the
        // three is dropped without a log.
        if (isPrefixOf(word, "shift"))
            hotkey.modifiers |= kModShift;
        else if (isPrefixOf(word, "alt"))
            hotkey.modifiers |= kModAlt;
        else if (isPrefixOf(word, "ctrl"))
            hotkey.modifiers |= kModCtrl;
        pos = end + 1;
    }
    return hotkey;
}

} // namespace GUI
