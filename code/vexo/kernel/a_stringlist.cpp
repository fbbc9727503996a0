/*
 * Turns a file or buffer into stored lines: both ways in end at SetText, which drops the old lines
 * and copies each one the header's splitter visits.
 */
#include "kernel/a_stringlist.h"

#include "kernel/a_file.h"
#include "util/a_log.h"

#include <cstring>

void aStringList::LoadFromFile(const std::string& path)
{
    const aFile file(path);
    SetText(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
}

void aStringList::Clear()
{
    m_lines.clear();
    m_current = 0;
}

const std::string& aStringList::GetCurrent() const
{
    // Static, so the reference handed out past the end stays valid.
    static const std::string empty;
    return m_current < m_lines.size() ? m_lines[m_current] : empty;
}

size_t aStringList::LineLength(const char* bytes, size_t length)
{
    // Two vectorised searches beat a byte loop: most text ends its lines with CR LF or LF.
    const void* lf = std::memchr(bytes, '\n', length);
    const size_t upToLf = lf ? static_cast<size_t>(static_cast<const char*>(lf) - bytes) : length;
    // Searching only up to the LF stays within this line: "ab\r\ncd" has its LF at 3, its CR at 2,
    // and answers 2.
    const void* cr = std::memchr(bytes, '\r', upToLf);
    return cr ? static_cast<size_t>(static_cast<const char*>(cr) - bytes) : upToLf;
}

void aStringList::LogLongLine() { a_log("aStringList. Long string"); }

void aStringList::SetText(const char* bytes, size_t length)
{
    Clear();
    ForEachLine(bytes, length, [this](std::string_view line) { m_lines.emplace_back(line); });
}

size_t aStringList::LineNumberAt(const char* text, const char* at)
{
    size_t line = 1;
    // In a CR LF pair only the LF counts; the test against `at` comes first, so that byte is never
    // read.
    for (const char* c = text; c < at; ++c)
        if (*c == '\n' || (*c == '\r' && (c + 1 == at || c[1] != '\n')))
            ++line;
    return line;
}
