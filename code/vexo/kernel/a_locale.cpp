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
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == ';')
        return LineKind::Skip;
    const size_t keyEnd = line.find_first_of(" =\t", start + 1);
    if (keyEnd == std::string_view::npos)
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

// The lines of a table file; an unreadable file (logged by the file layer) gives none.
void readLines(const std::string& path, aStringList& list)
{
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> data = file_readFullAndMalloc(path, size);
    list.SetText(reinterpret_cast<const char*>(data.get()), size);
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

// Backslash + n becomes a line feed, in place. A replacement can never form a new pair (a line
// feed is not 'n'), so one pass gives what repeated replacing from the start would. Done on the
// decoded text: both characters are ASCII, which the decoder passes through one for one and never
// takes as part of a longer sequence, so the result is the same as unescaping the bytes first.
void unescapeLineFeeds(std::wstring& text)
{
    const size_t first = text.find(L'\\');
    if (first == std::wstring::npos)
        return;
    size_t to = first;
    for (size_t from = first; from < text.size(); ++from, ++to) {
        if (text[from] == L'\\' && from + 1 < text.size() && text[from + 1] == L'n') {
            text[to] = L'\n';
            ++from;
        } else {
            text[to] = text[from];
        }
    }
    text.resize(to);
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
    aStringList list;
    readLines(file, list);
    const std::vector<std::string>& lines = list.GetLines();
    m_texts.reserve(m_texts.size() + lines.size());
    std::string fullKey;
    int lineNumber = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (i == 0) {
            bool bom = false;
            line = withoutBom(line, bom);
            if (!bom)
                a_log("Locale file '%s' does not contain UTF-8 BOM!", file.c_str());
        }
        // Messages count the lines a reader sees in the file, which has no empty ones.
        if (!lines[i].empty())
            ++lineNumber;
        TableLine entry;
        const LineKind kind = splitLine(line, entry);
        if (kind == LineKind::Skip)
            continue;
        if (kind == LineKind::Error) {
            a_log("aLocaleServer. Error in file %s, line %i", file.c_str(), lineNumber);
            continue;
        }
        std::wstring text;
        if (entry.isFileReference) {
            text = readReferencedText(file, entry.text);
        } else {
            text = StrUtf8ToWide(entry.text.data(), entry.text.size());
            unescapeLineFeeds(text);
        }
        appendFullKey(fullKey, group, entry.key);
        m_texts.insert_or_assign(fullKey, std::move(text));
    }
}

bool aLocaleServer::Unload(const std::string& file, const std::string& group)
{
    const auto at = std::find(m_loaded.begin(), m_loaded.end(), std::make_pair(file, group));
    if (at == m_loaded.end())
        return false;
    aStringList list;
    readLines(file, list);
    const std::vector<std::string>& lines = list.GetLines();
    std::string fullKey;
    for (size_t i = 0; i < lines.size(); ++i) {
        bool bom = false;
        const std::string_view line = i == 0 ? withoutBom(lines[i], bom) : std::string_view(lines[i]);
        TableLine entry;
        if (splitLine(line, entry) != LineKind::Entry)
            continue;
        appendFullKey(fullKey, group, entry.key);
        const auto text = m_texts.find(fullKey);
        if (text != m_texts.end())
            m_texts.erase(text);
    }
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
