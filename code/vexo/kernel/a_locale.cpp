#include "kernel/a_locale.h"

#include "kernel/a_file.h"
#include "kernel/a_stringlist.h"
#include "util/a_log.h"
#include "util/a_string.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

enum class LineKind { Skip, Error, Entry };

struct TableLine {
    std::string_view key;
    std::string_view text;  // between the first and the last double quote
    bool isFileReference = false;
};

// One line of a table, without touching its text: shared by loading and unloading so that an
// unload removes exactly the keys a load stored.
LineKind splitLine(std::string_view line, TableLine& out)
{
    // Plain loops: the string searches for a set of characters call memchr once per character.
    const size_t n = line.size();
    size_t start = 0;
    while (start < n && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    if (start == n || line[start] == ';')
        return LineKind::Skip;
    size_t keyEnd = start + 1;
    while (keyEnd < n && line[keyEnd] != ' ' && line[keyEnd] != '=' && line[keyEnd] != '\t')
        ++keyEnd;
    if (keyEnd == n)
        return LineKind::Error;
    const size_t open = line.find('"', keyEnd);
    const size_t close = line.rfind('"');
    if (open == std::string_view::npos || close == open)
        return LineKind::Error;
    out.key = line.substr(start, keyEnd - start);
    out.text = line.substr(open + 1, close - open - 1);
    out.isFileReference = line.substr(keyEnd, open - keyEnd).find("file,") != std::string_view::npos;
    return LineKind::Entry;
}

// The line with a leading byte-order mark removed; `found` tells whether there was one.
std::string_view withoutBom(std::string_view line, bool& found)
{
    found = line.substr(0, kBom.size()) == kBom;
    return found ? line.substr(kBom.size()) : line;
}

// The number of line feeds, eight bytes at a time: counting byte by byte into wide counters
// took longer than splitting the lines.
size_t countLineFeeds(const uint8_t* data, size_t size)
{
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kFeeds = 0x0A0A0A0A0A0A0A0Aull;
    size_t count = 0;
    size_t i = 0;
    for (; size - i >= 8; i += 8) {
        uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        word ^= kFeeds; // line feeds are now the zero bytes
        // The top bit of exactly the zero bytes: no borrow crosses from one byte to the next.
        const uint64_t zero = ~(((word & kLow7) + kLow7) | word | kLow7);
        // One per zero byte in the low bits, summed into the top byte by the multiply.
        count += static_cast<size_t>(((zero >> 7) * 0x0101010101010101ull) >> 56);
    }
    for (; i < size; ++i)
        count += data[i] == '\n';
    return count;
}

// Calls visit(line, isFirst) for each line of a table file, as the line list splits them; an
// unreadable file (logged by the file layer) has no lines. reserve(lines, bytes) is called first
// with the number of line feeds plus one, an upper bound of the entries to come, and the file's size.
template <class Reserve, class Visit>
void forEachTableLine(const std::string& path, Reserve&& reserve, Visit&& visit)
{
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> data = file_readFullAndMalloc(path, size);
    reserve(countLineFeeds(data.get(), data ? size : 0) + 1, data ? size_t(size) : 0);
    bool first = true;
    aStringList::ForEachLine(reinterpret_cast<const char*>(data.get()), size,
        [&](std::string_view line) {
            visit(line, first);
            first = false;
        });
}

// The whole content of a referenced file as the text: no escapes, no CR, no byte-order mark.
std::wstring readReferencedText(const std::string& tableFile, std::string_view name)
{
    std::string path(name);
    if (path.find_first_of("/\\") == std::string::npos)
        path = file_getDir(tableFile) + path;
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> data = file_readFullAndMalloc(path, size);
    bool bom = false;
    const std::string_view content =
        withoutBom(std::string_view(reinterpret_cast<const char*>(data.get()), data ? size : 0), bom);
    std::string bytes;
    bytes.reserve(content.size());
    std::copy_if(content.begin(), content.end(), std::back_inserter(bytes), [](char c) { return c != '\r'; });
    return StrUtf8ToWide(bytes);
}

// The text's bytes with every backslash + n turned into a line feed, in `out`. A replacement can
// never form a new pair (a line feed is not 'n'), so one pass gives what repeated replacing from
// the start would.
std::string_view unescapeLineFeeds(std::string_view text, std::string& out)
{
    size_t at = text.find('\\');
    if (at == std::string_view::npos)
        return text;
    out.clear();
    size_t copied = 0;
    while (at != std::string_view::npos) {
        if (at + 1 < text.size() && text[at + 1] == 'n') {
            out.append(text, copied, at - copied);
            out += '\n';
            copied = at + 2;
            at = text.find('\\', copied);
        } else {
            at = text.find('\\', at + 1);
        }
    }
    out.append(text, copied, std::string_view::npos);
    return out;
}

void appendFullKey(std::string& out, const std::string& group, std::string_view key)
{
    out.clear();
    if (!group.empty()) {
        out += group;
        out += ':';
    }
    out += key;
}

} // namespace

std::string aLocaleServer::FullKey(const std::string& key, const std::string& group)
{
    std::string full;
    appendFullKey(full, group, key);
    return full;
}

void* aLocaleServer::Arena::NewBlock(size_t bytes)
{
    // A large room (a referenced file's whole text) gets a block of its own, and the current
    // block goes on serving the small ones.
    if (bytes > kBlock / 4) {
        m_blocks.push_back(std::unique_ptr<char[]>(new char[bytes]));
        return m_blocks.back().get();
    }
    // Otherwise what is left of the current block, less than a quarter block, is given up.
    const size_t size = std::max(bytes, m_nextBlock);
    m_nextBlock = kBlock;
    m_blocks.push_back(std::unique_ptr<char[]>(new char[size]));
    char* at = m_blocks.back().get();  // aligned for any fundamental type
    m_next = at + bytes;
    m_end = at + size;
    return at;
}

void aLocaleServer::Load(const std::string& file, const std::string& group)
{
    const auto same = [&](const Table& t) { return t.file == file && t.group == group; };
    if (std::find_if(m_loaded.begin(), m_loaded.end(), same) != m_loaded.end())
        return;
    m_loaded.push_back(Table{file, group, m_nextTableId++, Arena()});
    Parse(m_loaded.back());
}

void aLocaleServer::Parse(Table& table)
{
    const std::string& file = table.file;
    const std::string& group = table.group;
    Arena& arena = table.arena;
    std::string unescaped;  // reused by every line
    int lineNumber = 0;
    const auto reserve = [&](size_t lines, size_t bytes) {
        m_texts.reserve(m_texts.size() + lines);
        // A line's text takes at most a wide character per byte and its key at most a byte per
        // byte, plus the group and the padding before its text.
        const size_t prefix = group.empty() ? 0 : group.size() + 1;
        arena.Expect(bytes * sizeof(wchar_t) + lines * (prefix + alignof(wchar_t)));
    };
    forEachTableLine(file, reserve, [&](std::string_view line, bool isFirst) {
        // Messages count the lines a reader sees in the file, which has no empty ones.
        if (!line.empty())
            ++lineNumber;
        if (isFirst) {
            bool bom = false;
            line = withoutBom(line, bom);
            if (!bom)
                a_log("Locale file '%s' does not contain UTF-8 BOM!", file.c_str());
        }
        TableLine entry;
        const LineKind kind = splitLine(line, entry);
        if (kind == LineKind::Skip)
            return;
        if (kind == LineKind::Error) {
            a_log("aLocaleServer. Error in file %s, line %i", file.c_str(), lineNumber);
            return;
        }
        std::wstring_view text;
        if (entry.isFileReference) {
            const std::wstring whole = readReferencedText(file, entry.text);
            wchar_t* at = arena.Reserve<wchar_t>(whole.size());
            std::copy(whole.begin(), whole.end(), at);
            text = std::wstring_view(at, whole.size());
        } else {
            // Decoding never gives more characters than bytes.
            const std::string_view bytes = unescapeLineFeeds(entry.text, unescaped);
            wchar_t* at = arena.Reserve<wchar_t>(bytes.size());
            const size_t length = StrUtf8Decode(bytes.data(), bytes.size(), at);
            arena.Shrink(at, bytes.size(), length);
            text = std::wstring_view(at, length);
        }
        const size_t prefix = group.empty() ? 0 : group.size() + 1;
        char* keyAt = arena.Reserve<char>(prefix + entry.key.size());
        if (prefix) {
            std::copy(group.begin(), group.end(), keyAt);
            keyAt[group.size()] = ':';
        }
        std::copy(entry.key.begin(), entry.key.end(), keyAt + prefix);
        const std::string_view fullKey(keyAt, prefix + entry.key.size());
        auto [at, inserted] = m_texts.try_emplace(fullKey);
        if (!inserted) {
            // The stored key may lie in another table's storage, which can be released first.
            m_texts.erase(at);
            at = m_texts.try_emplace(fullKey).first;
        }
        at->second.text = text;
        at->second.table = table.id;
    });
}

bool aLocaleServer::Unload(const std::string& file, const std::string& group)
{
    const auto at = std::find_if(m_loaded.begin(), m_loaded.end(),
        [&](const Table& t) { return t.file == file && t.group == group; });
    if (at == m_loaded.end())
        return false;
    std::string fullKey;
    forEachTableLine(file, [](size_t, size_t) {}, [&](std::string_view line, bool isFirst) {
        bool bom = false;
        TableLine entry;
        if (splitLine(isFirst ? withoutBom(line, bom) : line, entry) != LineKind::Entry)
            return;
        appendFullKey(fullKey, group, entry.key);
        m_texts.erase(fullKey);
    });
    // Keys the file no longer defines (it changed since it was loaded) go too: their storage does.
    const uint32_t id = at->id;
    std::erase_if(m_texts, [id](const auto& item) { return item.second.table == id; });
    m_loaded.erase(at);
    return true;
}

const aLocaleServer::Entry* aLocaleServer::FindEntry(const std::string& key, const std::string& group) const
{
    const auto at = group.empty() ? m_texts.find(key) : m_texts.find(FullKey(key, group));
    if (at != m_texts.end())
        return &at->second;
    if (group.empty() || !m_mainFallbacks.contains(group))
        return nullptr;
    const auto main = m_texts.find(key);
    return main == m_texts.end() ? nullptr : &main->second;
}

void aLocaleServer::SetMainFallback(const std::string& group, bool on)
{
    if (on)
        m_mainFallbacks.insert(group);
    else
        m_mainFallbacks.erase(group);
}

const std::wstring* aLocaleServer::Find(const std::string& key, const std::string& group) const
{
    const Entry* entry = FindEntry(key, group);
    if (!entry)
        return nullptr;
    if (!entry->asString)
        entry->asString = std::make_unique<std::wstring>(entry->text);
    return entry->asString.get();
}

std::wstring aLocaleServer::GetString(const std::string& key, const std::string& group) const
{
    if (const Entry* entry = FindEntry(key, group))
        return std::wstring(entry->text);
    a_log("aLocaleServer. String [%s] not found", FullKey(key, group).c_str());
    return std::wstring();
}
