#include "kernel/a_locale.h"

#include "kernel/a_file.h"
#include "kernel/a_stringlist.h"
#include "util/a_log.h"
#include "util/a_string.h"

#include <algorithm>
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

// Calls visit(line, isFirst) for each line of a table file, as the line list splits them; an
// unreadable file (logged by the file layer) has no lines. reserve(lineBreaks) is called first
// with the number of line feeds, an upper bound of the entries to come.
template <class Reserve, class Visit>
void forEachTableLine(const std::string& path, Reserve&& reserve, Visit&& visit)
{
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> data = file_readFullAndMalloc(path, size);
    reserve(static_cast<size_t>(std::count(data.get(), data.get() + (data ? size : 0), '\n')) + 1);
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

void aLocaleServer::Load(const std::string& file, const std::string& group)
{
    const auto pair = std::make_pair(file, group);
    if (std::find(m_loaded.begin(), m_loaded.end(), pair) != m_loaded.end())
        return;
    m_loaded.push_back(pair);
    Parse(file, group);
}

void aLocaleServer::Parse(const std::string& file, const std::string& group)
{
    std::string fullKey;
    std::string unescaped;          // reused by every line
    std::vector<wchar_t> decoded;   // likewise: each text is then stored at its exact size
    int lineNumber = 0;
    const auto reserve = [&](size_t lines) { m_texts.reserve(m_texts.size() + lines); };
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
        std::wstring text;
        if (entry.isFileReference) {
            text = readReferencedText(file, entry.text);
        } else {
            const std::string_view bytes = unescapeLineFeeds(entry.text, unescaped);
            if (decoded.size() < bytes.size())
                decoded.resize(bytes.size());
            text.assign(decoded.data(), StrUtf8Decode(bytes.data(), bytes.size(), decoded.data()));
        }
        appendFullKey(fullKey, group, entry.key);
        m_texts.insert_or_assign(fullKey, std::move(text));
    });
}

bool aLocaleServer::Unload(const std::string& file, const std::string& group)
{
    const auto at = std::find(m_loaded.begin(), m_loaded.end(), std::make_pair(file, group));
    if (at == m_loaded.end())
        return false;
    std::string fullKey;
    forEachTableLine(file, [](size_t) {}, [&](std::string_view line, bool isFirst) {
        bool bom = false;
        TableLine entry;
        if (splitLine(isFirst ? withoutBom(line, bom) : line, entry) != LineKind::Entry)
            return;
        appendFullKey(fullKey, group, entry.key);
        m_texts.erase(fullKey);
    });
    m_loaded.erase(at);
    return true;
}

const std::wstring* aLocaleServer::Find(const std::string& key, const std::string& group) const
{
    const auto at = group.empty() ? m_texts.find(key) : m_texts.find(FullKey(key, group));
    return at == m_texts.end() ? nullptr : &at->second;
}

std::wstring aLocaleServer::GetString(const std::string& key, const std::string& group) const
{
    if (const std::wstring* text = Find(key, group))
        return *text;
    a_log("aLocaleServer. String [%s] not found", FullKey(key, group).c_str());
    return std::wstring();
}
