// aStringList: the lines of a text file or buffer with a current-line cursor; the line source of
// the INI reader, the script loader, the text tables and the resource lists. Runs of CR and LF
// count as one line break, so empty lines never appear (except a first line when the text starts
// with a break). Lines are kept as they stand, at most 1,024 characters each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class aStringList {
public:
    static constexpr size_t kMaxLineLength = 1024;

    aStringList() = default;
    explicit aStringList(const std::string& path) { LoadFromFile(path); }

    // Reads the whole file through the archive-aware reader; an unreadable file gives no lines.
    void LoadFromFile(const std::string& path);
    // Replaces the lines with those of the bytes; the cursor goes to the first line.
    void SetText(const char* bytes, size_t length);
    void Clear();

    uint16_t GetCount() const { return static_cast<uint16_t>(m_lines.size()); }
    void First() { m_current = 0; }
    void Next()
    {
        if (m_current < m_lines.size())
            ++m_current;
    }
    bool IsEnd() const { return m_current >= m_lines.size(); }
    bool IsFirst() const { return m_current == 0 && !m_lines.empty(); }
    // The current line; empty at the end.
    const std::string& GetCurrent() const;

    // All lines, in text order.
    const std::vector<std::string>& GetLines() const { return m_lines; }

    // Calls visit(std::string_view line) for each line SetText would store, in order, without
    // copying them: for readers that parse a whole file once and keep nothing of its lines.
    template <class Visit>
    static void ForEachLine(const char* bytes, size_t length, Visit&& visit);
    // The number of the line that starts at `at` in the bytes from `text`, as an editor counts
    // lines (from 1; a CR LF pair ends one line, a lone CR or LF one each): where ForEachLine's
    // line lies in its file, blank lines included.
    static size_t LineNumberAt(const char* text, const char* at);

private:
    static void LogLongLine();
    // Bytes before the first CR or LF (all of them when there is none).
    static size_t LineLength(const char* bytes, size_t length);

    std::vector<std::string> m_lines;
    size_t m_current = 0;
};

template <class Visit>
void aStringList::ForEachLine(const char* bytes, size_t length, Visit&& visit)
{
    if (!bytes)
        return;
    size_t pos = 0;
    while (pos < length) {
        const size_t start = pos;
        pos = start + LineLength(bytes + start, length - start);
        size_t lineLength = pos - start;
        if (lineLength > kMaxLineLength) {
            // Longer lines are cut; the rest up to the line break is dropped.
            LogLongLine();
            lineLength = kMaxLineLength;
        }
        // The last line counts only when it is not empty: a final break ends a line, it does not
        // start one.
        if (pos < length || lineLength > 0)
            visit(std::string_view(bytes + start, lineLength));
        while (pos < length && (bytes[pos] == '\r' || bytes[pos] == '\n'))
            ++pos;
    }
}
