// aOptionsFile: an INI-like text file read into memory as an ordered list of sections, each an
// ordered list of key/value pairs, with typed queries on a named section or on a current section
// chosen by walking. Files may include other files. The content can be changed in memory (a loader
// merges one file over another) but is never written back. Also the value parsers (lists, points,
// rectangles, 2-vectors) that other readers of text data share.
//
// Section and key names compare exactly (case matters). Values are kept as raw text and converted
// on each query.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernel/a_types.h"

class aIncludeStack;

class aOptionsFile {
public:
    struct Section {
        std::string name;
        // In file order; duplicates are kept and lookups find the first.
        std::vector<std::pair<std::string, std::string>> keys;

        // The value of the first pair with the key, or null.
        const std::string* Find(std::string_view key) const;
        // The first pair with the key gets the value; without one a pair is appended.
        void Set(std::string_view key, std::string_view value);
    };

    // The parse itself, for readers that go through a file once and keep nothing of it: the
    // sections as views, no key or value copied. Load is this parse with the views copied.
    class Views {
    public:
        using Key = std::pair<std::string_view, std::string_view>;
        struct Section {
            std::string_view name;
            // In file order; duplicates are kept.
            std::span<const Key> keys;
        };

        // Clears and parses text already read from `path`, as Load parses that file: the path
        // names it in log lines and in the include chain, and its includes are read from their
        // files. The views point into the text, which must outlive them, and into the included
        // files' text, which the object keeps.
        void Parse(std::string_view text, const std::string& path);
        const std::vector<Section>& GetSections() const { return m_sections; }
        // The first line of the parsed text that is no line of such a file (counted from 1, as
        // an editor counts them); 0 when every line was read.
        size_t GetFirstFaultLine() const { return m_firstFaultLine; }

    private:
        void ParseFile(const std::string& path, aIncludeStack& includes);
        void ParseText(std::string_view text, const std::string& path, aIncludeStack& includes);
        // False when the line is in error (it is skipped, or cut when too long).
        bool ParseLine(std::string_view line, aIncludeStack& includes);

        // Keys go to the last section read, so each section's keys are one run of m_keys; the
        // spans are set once every key is in place.
        std::vector<Key> m_keys;
        std::vector<size_t> m_firstKeys;
        std::vector<Section> m_sections;
        // A deque: adding a text moves none of the others.
        std::deque<std::string> m_included;
        size_t m_firstFaultLine = 0;
    };

    aOptionsFile() = default;
    explicit aOptionsFile(const std::string& path) { Load(path); }

    // Clears, parses the file (virtual path) with its includes and makes the first section
    // current. An unreadable file leaves no sections.
    void Load(const std::string& path);
    // Load with the file's text already read (see Views::Parse).
    void LoadText(std::string_view text, const std::string& path);
    void Clear();
    // See Views::GetFirstFaultLine: 0 when the last load read every line of its file.
    size_t GetFirstFaultLine() const { return m_firstFaultLine; }

    // Section walk in file order; duplicates are separate sections.
    void FirstSection();
    void NextSection();
    // True when there is no current section.
    bool IsEnd() const;
    // "" when there is no current section.
    std::string GetSectionName() const;
    // The first section of exactly that name becomes current; false, current unchanged, when none.
    bool SelectSection(const std::string& name);

    // Key walk in the current section. Changing the current section puts the walk on its first key.
    bool FirstKey();
    bool NextKey();
    bool IsKeyEnd() const;
    std::string GetKeyName() const;
    std::string GetKeyValue() const;

    // Appends an empty section; the current position stays where it was.
    void AddSection(const std::string& name);

    // The sections themselves, for loaders that merge or move whole sections. The current
    // position is an index: after adding or removing sections, walk again from FirstSection.
    std::vector<Section>& GetSections() { return m_sections; }
    const std::vector<Section>& GetSections() const { return m_sections; }
    // The current section, or null.
    const Section* GetCurrentSection() const { return Current(); }

    // Queries on a named section. HasKey looks in every section of the name, GetString only in
    // the first, so with duplicate sections GetStringDef may log a missing key.
    bool HasKey(const std::string& section, const std::string& key) const;
    std::string GetString(const std::string& section, const std::string& key) const;
    std::string GetStringDef(
        const std::string& section, const std::string& key, const std::string& def) const;
    int32_t GetIntDef(const std::string& section, const std::string& key, int32_t def) const;
    bool GetBoolDef(const std::string& section, const std::string& key, bool def) const;
    // Append the pieces of the value (see SplitList); the lists are not cleared first.
    void GetList(
        const std::string& section, const std::string& key, std::vector<std::string>& out) const;
    void GetIntList(
        const std::string& section, const std::string& key, std::vector<int32_t>& out) const;
    // In every section of the name: the first pair with the key gets the value, or a pair is added.
    void SetString(const std::string& section, const std::string& key, const std::string& value);

    // Queries on the current section. GetString and GetInt log a missing key or section; the
    // default forms never log.
    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    int32_t GetInt(std::string_view key) const;
    std::string GetStringDef(std::string_view key, const std::string& def) const;
    int32_t GetIntDef(std::string_view key, int32_t def) const;
    // The decimal value cut to its low 16 bits.
    int16_t GetShortDef(std::string_view key, int16_t def) const;
    uint32_t GetUIntDef(std::string_view key, uint32_t def) const;
    float GetFloatDef(std::string_view key, float def) const;
    bool GetBoolDef(std::string_view key, bool def) const;
    // The value read as "%f %f"; a component the value lacks keeps its default.
    std::pair<float, float> GetVector2Def(std::string_view key, float defX, float defY) const;
    // The value read as a rectangle "x y width height"; without the key, x and y are the low and
    // high halves of defXY, width and height those of defSize.
    aRect GetRectDef(std::string_view key, uint32_t defXY, uint32_t defSize) const;
    void GetList(std::string_view key, std::vector<std::string>& out) const;
    void GetIntList(std::string_view key, std::vector<int32_t>& out) const;
    void SetString(std::string_view key, const std::string& value);

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    const Section* FindSection(const std::string& name) const;
    const Section* Current() const;
    const std::string* FindInCurrent(std::string_view key) const;

    std::vector<Section> m_sections;
    // Indices rather than iterators, so copies and appends keep a valid position.
    size_t m_section = kNone;
    size_t m_key = 0;
    size_t m_firstFaultLine = 0;
};

// atoi as the engine's data expects it: leading blanks and a sign, decimal digits up to the first
// other character, 0 for no number; values beyond 32 bits saturate.
int32_t StrToIntSat(const char* text);
// StrToIntSat of the text up to its end or its first zero byte, as a zero-terminated copy reads.
int32_t StrToIntSat(std::string_view text);

// The names a section reader looks for (see aBasicSectionReader), made once and kept for the
// program's life; keys are then named by their position in it.
class aSectionKeys {
public:
    static constexpr size_t kMaxKeys = 64;

    // The names must outlive the list (string literals do); at most kMaxKeys of them.
    explicit aSectionKeys(std::initializer_list<std::string_view> names);
    // The position of the name's first place in the list, or -1. Inline: building a room
    // looks up every key of thousands of sections.
    int Find(std::string_view name) const
    {
        for (size_t slot = SlotOf(name);; slot = (slot + 1) % kSlots) {
            const Entry& entry = m_slots[slot];
            if (entry.position < 0)
                return -1;
            if (entry.name.size() == name.size()
                && SameBytes(entry.name.data(), name.data(), name.size()))
                return entry.position;
        }
    }
    size_t Count() const { return m_count; }

private:
    // An open-addressed table at most a quarter full: a lookup mostly hashes, compares one
    // name or meets an empty slot.
    static constexpr size_t kSlots = 256;
    struct Entry {
        std::string_view name;
        int position = -1;
    };
    static size_t SlotOf(std::string_view name)
    {
        if (name.empty())
            return 0;
        const auto byte = [name](size_t i) { return static_cast<size_t>(uint8_t(name[i])); };
        return (name.size() * 37 + byte(0) * 11 + byte(name.size() - 1) * 3 + byte(name.size() / 2))
            % kSlots;
    }
    static bool SameBytes(const char* a, const char* b, size_t size)
    {
        for (; size >= 8; a += 8, b += 8, size -= 8) {
            uint64_t x;
            uint64_t y;
            std::memcpy(&x, a, 8);
            std::memcpy(&y, b, 8);
            if (x != y)
                return false;
        }
        for (; size > 0; ++a, ++b, --size)
            if (*a != *b)
                return false;
        return true;
    }

    std::vector<Entry> m_slots;
    size_t m_count = 0;
};

// Reading many keys of each of many small sections (a room's items and objects): the value of
// the first pair of every key of a fixed list, found in one walk over the section instead of one
// search per key. `Pair` is a section's key/value pair: strings (aSectionReader) or views into
// the text (aSectionViewReader).
template <class Pair> class aBasicSectionReader {
public:
    using Keys = aSectionKeys;
    using Value = decltype(Pair::second);
    static constexpr size_t kMaxKeys = aSectionKeys::kMaxKeys;

    // The pairs must outlive the reader.
    aBasicSectionReader(const Keys& keys, std::span<const Pair> pairs)
    {
        for (const Pair& pair : pairs) {
            const int key = keys.Find(pair.first);
            if (key >= 0 && !Has(key)) {
                m_found |= uint64_t(1) << key;
                m_first[key] = &pair;
            }
        }
    }
    // Null reads as a section without keys.
    aBasicSectionReader(const Keys& keys, const aOptionsFile::Section* section) requires
        std::is_same_v<Pair, std::pair<std::string, std::string>>
        : aBasicSectionReader(
              keys, section ? std::span<const Pair>(section->keys) : std::span<const Pair>())
    {
    }

    // The value of the key's first pair, or null.
    const Value* Find(int key) const { return Has(key) ? &m_first[key]->second : nullptr; }
    std::string String(int key) const
    {
        return Has(key) ? std::string(m_first[key]->second) : std::string();
    }
    // As the INI reader's queries read them: atoi, and a bool is an integer other than 0. Inline:
    // an item reads a dozen flags, most of them absent, and a call apiece costs more than the test.
    int32_t Int(int key, int32_t def) const
    {
        return Has(key) ? StrToIntSat(std::string_view(m_first[key]->second)) : def;
    }
    bool Bool(int key, bool def) const
    {
        return Has(key) ? StrToIntSat(std::string_view(m_first[key]->second)) != 0 : def;
    }

private:
    bool Has(int key) const { return (m_found >> key) & 1; }

    // A bit per key found; only those keys' entries are set, so a reader clears one word rather
    // than the whole table.
    uint64_t m_found = 0;
    const Pair* m_first[kMaxKeys];
};

using aSectionReader = aBasicSectionReader<std::pair<std::string, std::string>>;
using aSectionViewReader = aBasicSectionReader<aOptionsFile::Views::Key>;

// Appends the tokens of the text cut at every ',' and ' ', empty tokens skipped. Only the first
// 1,023 characters (up to a zero byte) are split; the list is not cleared first.
void SplitList(const std::string& value, std::vector<std::string>& out);
// The same tokens as views into the text, for readers that only compare them.
void SplitListViews(std::string_view value, std::vector<std::string_view>& out);
// SplitList, each token converted as a decimal integer (atoi).
void SplitIntList(const std::string& value, std::vector<int32_t>& out);
// Two signed 32-bit integers read as "%li %li" (decimal, 0x hexadecimal or 0 octal); a number the
// text lacks reads 0.
std::pair<int32_t, int32_t> StrToPoint(const std::string& text);
// x, y, width, height read as "%hi %hi %hu %hu"; a number the text lacks reads 0.
aRect StrToRect(const std::string& text);
// Two floats read as "%f %f"; a number the text lacks reads 0.
std::pair<float, float> StrToVector2(const std::string& text);
