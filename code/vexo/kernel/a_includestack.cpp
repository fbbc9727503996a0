/*
 * Keeps a stack of normalised path keys; Enter pushes only after the depth and duplicate checks
 * pass, so call Leave only for an Enter that returned true.
 */
#include "kernel/a_includestack.h"

#include <algorithm>
#include <filesystem>

#include "kernel/a_file.h"

bool aIncludeStack::Enter(const std::string& path)
{
    if (m_open.size() >= kMaxDepth)
        return false;
    std::string key = std::filesystem::path(file_mangle(path)).lexically_normal().generic_string();
    if (std::find(m_open.begin(), m_open.end(), key) != m_open.end())
        return false;
    m_open.push_back(std::move(key));
    return true;
}

void aIncludeStack::Leave()
{
    if (!m_open.empty())
        m_open.pop_back();
}
