#include "kernel/a_stringlist.h"

#include "kernel/a_file.h"
#include "util/a_log.h"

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
    static const std::string empty;
    return m_current < m_lines.size() ? m_lines[m_current] : empty;
}

void aStringList::SetText(const char* bytes, size_t length)
{
    Clear();
    if (!bytes)
        return;
    size_t pos = 0;
    while (pos < length) {
        const size_t start = pos;
        while (pos < length && bytes[pos] != '\r' && bytes[pos] != '\n')
            ++pos;
        size_t lineLength = pos - start;
        if (lineLength > kMaxLineLength) {
            // Longer lines are cut; the rest up to the line break is dropped.
            a_log("aStringList. Long string");
            lineLength = kMaxLineLength;
        }
        const bool atBreak = pos < length;
        if (atBreak || lineLength > 0)
            m_lines.emplace_back(bytes + start, lineLength);
        while (pos < length && (bytes[pos] == '\r' || bytes[pos] == '\n'))
            ++pos;
    }
    m_current = 0;
}
