#include "kernel/a_options.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "kernel/a_file.h"
#include "kernel/a_includestack.h"
#include "kernel/a_stringlist.h"
#include "util/a_log.h"
#include "util/a_string.h"

namespace {

// The parser's line buffer and the list splitter's buffer hold this many characters plus the
// terminating zero; longer text is cut.
constexpr size_t kScratchChars = 1023;

const char* const kIncorrectFile = "aOptionsFile. Incorrect file: %s";

bool isOptionsBlank(char c)
{
    return c == ' ';
}

// Skips what scanf's conversions skip before a number.
const char* skipSpace(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    return p;
}

// One "%i"-style (base 0) or "%u"-style (base 10) integer, as a 64-bit value; false when the text
// holds no number at p. Unsigned conversions take a sign and wrap as scanf does.
bool scanInteger(const char*& p, int base, long long& out)
{
    const char* start = skipSpace(p);
    char* end = nullptr;
    out = std::strtoll(start, &end, base);
    if (end == start)
        return false;
    p = end;
    return true;
}

bool scanFloat(const char*& p, float& out)
{
    const char* start = skipSpace(p);
    char* end = nullptr;
    const float value = std::strtof(start, &end);
    if (end == start)
        return false;
    out = value;
    p = end;
    return true;
}

// "%f %f" over the pair: a component the text lacks keeps what the pair held.
void readVector2(const char* text, std::pair<float, float>& v)
{
    if (scanFloat(text, v.first))
        scanFloat(text, v.second);
}

uint32_t toUInt32(const char* text)
{
    // strtoul as it behaves with a 32-bit unsigned long: a negative number wraps, a magnitude
    // beyond 32 bits gives the largest value.
    const char* p = skipSpace(text);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return 0;
    unsigned long long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
        if (magnitude > UINT32_MAX)
            return UINT32_MAX;
    }
    const uint32_t value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

} // namespace

namespace {

// The text ends at a zero byte or, when bounded, at `end`, whichever comes first.
template <bool Bounded> int32_t ToIntSat(const char* text, const char* end)
{
    // By hand rather than through strtoll: rooms read thousands of numbers, and the C library's
    // conversion goes through its locale machinery for each.
    const auto at = [end](const char* p) { return !Bounded || p < end ? *p : '\0'; };
    while (at(text) == ' ' || (at(text) >= '\t' && at(text) <= '\r'))
        ++text;
    const bool negative = at(text) == '-';
    if (at(text) == '-' || at(text) == '+')
        ++text;
    // Accumulated as a magnitude that stops growing once it passes the 32-bit range.
    constexpr int64_t kLimit = int64_t(INT32_MAX) + 1;
    int64_t magnitude = 0;
    for (; at(text) >= '0' && at(text) <= '9'; ++text)
        if (magnitude <= kLimit)
            magnitude = magnitude * 10 + (*text - '0');
    if (negative)
        return magnitude >= kLimit ? INT32_MIN : static_cast<int32_t>(-magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

} // namespace

int32_t StrToIntSat(const char* text)
{
    return ToIntSat<false>(text, nullptr);
}

int32_t StrToIntSat(std::string_view text)
{
    // Most values are a few plain digits (positions, sizes, flags): read without the sign, blank
    // and range tests. Nine digits cannot pass the 32-bit range.
    if (!text.empty() && text.size() <= 9) {
        int32_t value = 0;
        size_t at = 0;
        for (; at < text.size(); ++at) {
            const unsigned digit = static_cast<unsigned char>(text[at]) - unsigned('0');
            if (digit > 9)
                break;
            value = value * 10 + static_cast<int32_t>(digit);
        }
        // A number that starts with a digit has no blanks or sign to skip, and ends where the
        // digits do.
        if (at > 0)
            return value;
    }
    return ToIntSat<true>(text.data(), text.data() + text.size());
}

void SplitListViews(std::string_view value, std::vector<std::string_view>& out)
{
    // The text stops at a zero byte and is cut to what the fixed buffer held.
    value = value.substr(0, std::min(value.find('\0'), kScratchChars));
    // One pass over the bytes: find_first_of would search the separators once per character.
    size_t start = 0;
    for (size_t i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] != ',' && value[i] != ' ')
            continue;
        if (i > start)
            out.push_back(value.substr(start, i - start));
        start = i + 1;
    }
}

void SplitList(const std::string& value, std::vector<std::string>& out)
{
    std::vector<std::string_view> tokens;
    SplitListViews(value, tokens);
    for (const std::string_view token : tokens)
        out.emplace_back(token);
}

void SplitIntList(const std::string& value, std::vector<int32_t>& out)
{
    std::vector<std::string> tokens;
    SplitList(value, tokens);
    for (const std::string& token : tokens)
        out.push_back(StrToIntSat(token.c_str()));
}

std::pair<int32_t, int32_t> StrToPoint(const std::string& text)
{
    std::pair<int32_t, int32_t> point(0, 0);
    const char* p = text.c_str();
    long long v = 0;
    if (!scanInteger(p, 0, v))
        return point;
    // A 32-bit long keeps the low 32 bits.
    point.first = static_cast<int32_t>(static_cast<uint32_t>(v));
    if (scanInteger(p, 0, v))
        point.second = static_cast<int32_t>(static_cast<uint32_t>(v));
    return point;
}

aRect StrToRect(const std::string& text)
{
    aRect rect;
    const char* p = text.c_str();
    long long v = 0;
    if (!scanInteger(p, 0, v))
        return rect;
    rect.x = static_cast<int16_t>(static_cast<uint16_t>(v));
    if (!scanInteger(p, 0, v))
        return rect;
    rect.y = static_cast<int16_t>(static_cast<uint16_t>(v));
    if (!scanInteger(p, 10, v))
        return rect;
    rect.width = static_cast<uint16_t>(v);
    if (scanInteger(p, 10, v))
        rect.height = static_cast<uint16_t>(v);
    return rect;
}

std::pair<float, float> StrToVector2(const std::string& text)
{
    std::pair<float, float> v(0.0f, 0.0f);
    readVector2(text.c_str(), v);
    return v;
}

// ---- Sections -------------------------------------------------------------------------------

const std::string* aOptionsFile::Section::Find(std::string_view key) const
{
    for (const auto& pair : keys)
        if (pair.first == key)
            return &pair.second;
    return nullptr;
}

void aOptionsFile::Section::Set(std::string_view key, std::string_view value)
{
    for (auto& pair : keys) {
        if (pair.first == key) {
            pair.second = value;
            return;
        }
    }
    keys.emplace_back(key, value);
}

void aOptionsFile::Clear()
{
    m_sections.clear();
    m_section = kNone;
    m_key = 0;
    m_firstFaultLine = 0;
}

void aOptionsFile::Load(const std::string& path)
{
    const aFile file(path);
    LoadText(std::string_view(reinterpret_cast<const char*>(file.GetData()), file.GetSize()), path);
}

void aOptionsFile::LoadText(std::string_view text, const std::string& path)
{
    Clear();
    Views views;
    views.Parse(text, path);
    m_sections.reserve(views.GetSections().size());
    for (const Views::Section& view : views.GetSections()) {
        Section& section = m_sections.emplace_back(Section { std::string(view.name), {} });
        section.keys.reserve(view.keys.size());
        for (const auto& [key, value] : view.keys)
            section.keys.emplace_back(key, value);
    }
    m_firstFaultLine = views.GetFirstFaultLine();
    FirstSection();
}

// ---- Parsing --------------------------------------------------------------------------------

void aOptionsFile::Views::Parse(std::string_view text, const std::string& path)
{
    m_keys.clear();
    m_firstKeys.clear();
    m_sections.clear();
    m_included.clear();
    m_firstFaultLine = 0;
    aIncludeStack includes;
    if (includes.Enter(path)) {
        ParseText(text, path, includes);
        includes.Leave();
    } else {
        a_log(kIncorrectFile, path.c_str());
    }
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const size_t end = i + 1 < m_sections.size() ? m_firstKeys[i + 1] : m_keys.size();
        m_sections[i].keys
            = std::span<const Key>(m_keys).subspan(m_firstKeys[i], end - m_firstKeys[i]);
    }
}

void aOptionsFile::Views::ParseFile(const std::string& path, aIncludeStack& includes)
{
    if (!includes.Enter(path)) {
        a_log(kIncorrectFile, path.c_str());
        return;
    }
    const aFile file(path);
    const std::string& text
        = m_included.emplace_back(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    ParseText(text, path, includes);
    includes.Leave();
}

void aOptionsFile::Views::ParseText(
    std::string_view text, const std::string& path, aIncludeStack& includes)
{
    // A damaged file has a fault on nearly every line: it is named once, not once per line.
    bool reported = false;
    // A line's text stops at a zero byte. Zero bytes are rare: the text is searched for the next
    // one once, and again only once the lines have passed it.
    const char* const textEnd = text.data() + text.size();
    const auto nextZero = [textEnd](const char* from) {
        if (from == textEnd)
            return textEnd;
        const void* found = std::memchr(from, '\0', static_cast<size_t>(textEnd - from));
        return found ? static_cast<const char*>(found) : textEnd;
    };
    const char* zero = nextZero(text.data());
    aStringList::ForEachLine(text.data(), text.size(), [&](std::string_view line) {
        if (zero < line.data())
            zero = nextZero(line.data());
        if (zero < line.data() + line.size())
            line = line.substr(0, static_cast<size_t>(zero - line.data()));
        if (!ParseLine(line, includes) && !reported) {
            a_log(kIncorrectFile, path.c_str());
            reported = true;
            // Only the file handed to Parse is counted: an included file's lines are not its own.
            if (includes.GetDepth() == 1 && m_firstFaultLine == 0)
                m_firstFaultLine = aStringList::LineNumberAt(text.data(), line.data());
        }
    });
}

bool aOptionsFile::Views::ParseLine(std::string_view line, aIncludeStack& includes)
{
    // The line is cut to the parser's line buffer.
    bool correct = true;
    if (line.size() > kScratchChars) {
        correct = false;
        line = line.substr(0, kScratchChars);
    }

    size_t pos = 0;
    while (pos < line.size() && isOptionsBlank(line[pos]))
        ++pos;
    if (pos == line.size() || line[pos] == ';')
        return correct;
    const std::string_view rest = line.substr(pos);

    if (rest.starts_with("#include")) {
        // "#include%*[^\"]\"%[^\"]": at least one character before the opening quote, and a
        // name of at least one character up to the closing quote or the end of the line.
        const size_t open = rest.find('"', 8);
        if (open == std::string_view::npos || open == 8 || open + 1 >= rest.size()
            || rest[open + 1] == '"')
            return false;
        const size_t close = rest.find('"', open + 1);
        ParseFile(std::string(rest.substr(open + 1,
                      close == std::string_view::npos ? std::string_view::npos : close - open - 1)),
            includes);
        return correct;
    }

    if (rest[0] == '[') {
        const size_t close = rest.find(']', 1);
        m_sections.push_back(Section {
            rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1),
            {} });
        m_firstKeys.push_back(m_keys.size());
        return correct;
    }

    if (m_sections.empty())
        return false;
    // The key ends at a blank or '='; one pass over its characters (a search for either of a set
    // costs a search of the set per character).
    size_t keyEnd = 0;
    while (keyEnd < rest.size() && rest[keyEnd] != ' ' && rest[keyEnd] != '=')
        ++keyEnd;
    size_t valueStart = keyEnd;
    while (valueStart < rest.size() && (rest[valueStart] == ' ' || rest[valueStart] == '='))
        ++valueStart;
    const size_t valueEnd = std::min(rest.find(';', valueStart), rest.size());
    m_keys.emplace_back(rest.substr(0, keyEnd), rest.substr(valueStart, valueEnd - valueStart));
    return correct;
}

// ---- Walking --------------------------------------------------------------------------------

void aOptionsFile::FirstSection()
{
    m_section = m_sections.empty() ? kNone : 0;
    m_key = 0;
}

void aOptionsFile::NextSection()
{
    if (m_section == kNone)
        return;
    m_section = m_section + 1 < m_sections.size() ? m_section + 1 : kNone;
    m_key = 0;
}

bool aOptionsFile::IsEnd() const
{
    return m_section == kNone;
}

std::string aOptionsFile::GetSectionName() const
{
    const Section* s = Current();
    return s ? s->name : std::string();
}

bool aOptionsFile::SelectSection(const std::string& name)
{
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].name == name) {
            m_section = i;
            m_key = 0;
            return true;
        }
    }
    return false;
}

bool aOptionsFile::FirstKey()
{
    m_key = 0;
    return !IsKeyEnd();
}

bool aOptionsFile::NextKey()
{
    if (IsKeyEnd())
        return false;
    ++m_key;
    return !IsKeyEnd();
}

bool aOptionsFile::IsKeyEnd() const
{
    const Section* s = Current();
    return !s || m_key >= s->keys.size();
}

std::string aOptionsFile::GetKeyName() const
{
    return IsKeyEnd() ? std::string() : Current()->keys[m_key].first;
}

std::string aOptionsFile::GetKeyValue() const
{
    return IsKeyEnd() ? std::string() : Current()->keys[m_key].second;
}

void aOptionsFile::AddSection(const std::string& name)
{
    m_sections.push_back(Section { name, {} });
}

const aOptionsFile::Section* aOptionsFile::Current() const
{
    return m_section < m_sections.size() ? &m_sections[m_section] : nullptr;
}

const aOptionsFile::Section* aOptionsFile::FindSection(const std::string& name) const
{
    for (const Section& s : m_sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

// ---- Named section --------------------------------------------------------------------------

bool aOptionsFile::HasKey(const std::string& section, const std::string& key) const
{
    for (const Section& s : m_sections)
        if (s.name == section && s.Find(key))
            return true;
    return false;
}

std::string aOptionsFile::GetString(const std::string& section, const std::string& key) const
{
    const Section* s = FindSection(section);
    if (!s) {
        a_log("aOptionsFile. Cannot find section: [%s]", section.c_str());
        return std::string();
    }
    const std::string* value = s->Find(key);
    if (!value) {
        a_log("aOptionsFile. Cannot find key: [%s].%s", section.c_str(), key.c_str());
        return std::string();
    }
    return *value;
}

std::string aOptionsFile::GetStringDef(
    const std::string& section, const std::string& key, const std::string& def) const
{
    return HasKey(section, key) ? GetString(section, key) : def;
}

int32_t aOptionsFile::GetIntDef(
    const std::string& section, const std::string& key, int32_t def) const
{
    return HasKey(section, key) ? StrToIntSat(GetString(section, key).c_str()) : def;
}

bool aOptionsFile::GetBoolDef(const std::string& section, const std::string& key, bool def) const
{
    return HasKey(section, key) ? StrToIntSat(GetString(section, key).c_str()) != 0 : def;
}

void aOptionsFile::GetList(
    const std::string& section, const std::string& key, std::vector<std::string>& out) const
{
    SplitList(GetString(section, key), out);
}

void aOptionsFile::GetIntList(
    const std::string& section, const std::string& key, std::vector<int32_t>& out) const
{
    SplitIntList(GetString(section, key), out);
}

void aOptionsFile::SetString(
    const std::string& section, const std::string& key, const std::string& value)
{
    bool found = false;
    for (Section& s : m_sections) {
        if (s.name != section)
            continue;
        found = true;
        s.Set(key, value);
    }
    if (!found)
        a_log("aOptionsFile. Cannot find section for set: %s", section.c_str());
}

// ---- Current section ------------------------------------------------------------------------

const std::string* aOptionsFile::FindInCurrent(std::string_view key) const
{
    const Section* s = Current();
    return s ? s->Find(key) : nullptr;
}

bool aOptionsFile::HasKey(std::string_view key) const
{
    return FindInCurrent(key) != nullptr;
}

std::string aOptionsFile::GetString(std::string_view key) const
{
    if (!Current()) {
        a_log("aOptionsFile. Error get key \"%.*s\" from unspecified current section!",
            static_cast<int>(key.size()), key.data());
        return std::string();
    }
    const std::string* value = FindInCurrent(key);
    if (!value) {
        a_log("aOptionsFile. Cannot find key \"%.*s\" in current section!",
            static_cast<int>(key.size()), key.data());
        return std::string();
    }
    return *value;
}

int32_t aOptionsFile::GetInt(std::string_view key) const
{
    return StrToIntSat(GetString(key).c_str());
}

std::string aOptionsFile::GetStringDef(std::string_view key, const std::string& def) const
{
    const std::string* value = FindInCurrent(key);
    return value ? *value : def;
}

int32_t aOptionsFile::GetIntDef(std::string_view key, int32_t def) const
{
    const std::string* value = FindInCurrent(key);
    return value ? StrToIntSat(value->c_str()) : def;
}

int16_t aOptionsFile::GetShortDef(std::string_view key, int16_t def) const
{
    const std::string* value = FindInCurrent(key);
    return value ? static_cast<int16_t>(StrToIntSat(value->c_str())) : def;
}

uint32_t aOptionsFile::GetUIntDef(std::string_view key, uint32_t def) const
{
    const std::string* value = FindInCurrent(key);
    return value ? toUInt32(value->c_str()) : def;
}

float aOptionsFile::GetFloatDef(std::string_view key, float def) const
{
    const std::string* value = FindInCurrent(key);
    return value ? static_cast<float>(std::atof(value->c_str())) : def;
}

bool aOptionsFile::GetBoolDef(std::string_view key, bool def) const
{
    const std::string* value = FindInCurrent(key);
    return value ? StrToIntSat(value->c_str()) != 0 : def;
}

std::pair<float, float> aOptionsFile::GetVector2Def(
    std::string_view key, float defX, float defY) const
{
    std::pair<float, float> v(defX, defY);
    if (const std::string* value = FindInCurrent(key))
        readVector2(value->c_str(), v);
    return v;
}

aRect aOptionsFile::GetRectDef(std::string_view key, uint32_t defXY, uint32_t defSize) const
{
    if (const std::string* value = FindInCurrent(key))
        return StrToRect(*value);
    return aRect(static_cast<int16_t>(defXY & 0xFFFF), static_cast<int16_t>(defXY >> 16),
        static_cast<uint16_t>(defSize & 0xFFFF), static_cast<uint16_t>(defSize >> 16));
}

void aOptionsFile::GetList(std::string_view key, std::vector<std::string>& out) const
{
    SplitList(GetString(key), out);
}

void aOptionsFile::GetIntList(std::string_view key, std::vector<int32_t>& out) const
{
    SplitIntList(GetString(key), out);
}

void aOptionsFile::SetString(std::string_view key, const std::string& value)
{
    if (m_section >= m_sections.size()) {
        a_log("aOptionsFile. Error set key \"%.*s\" to unspecified current section!",
            static_cast<int>(key.size()), key.data());
        return;
    }
    m_sections[m_section].Set(key, value);
}

// ---- Section reader -----------------------------------------------------------------------------

aSectionKeys::aSectionKeys(std::initializer_list<std::string_view> names)
    : m_slots(kSlots)
    , m_count(names.size())
{
    A_ASSERT(names.size() <= kMaxKeys, "aSectionKeys::aSectionKeys");
    static_assert(kSlots >= 4 * kMaxKeys);
    int position = 0;
    for (const std::string_view name : names) {
        // A name listed twice is found at its first place.
        if (Find(name) < 0) {
            size_t slot = SlotOf(name);
            while (m_slots[slot].position >= 0)
                slot = (slot + 1) % kSlots;
            m_slots[slot] = Entry { name, position };
        }
        ++position;
    }
}
