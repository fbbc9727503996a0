/*
 * Looks keys up by walking the section's pairs in file order; the string getters share that search
 * and differ only when it finds nothing.
 */
#include "kernel/a_section_view.h"

#include "util/a_log.h"

const std::string_view* aSectionView::Find(std::string_view key) const
{
    for (const Key& pair : m_keys)
        if (pair.first == key)
            return &pair.second;
    return nullptr;
}

std::string aSectionView::GetString(std::string_view key) const
{
    const std::string_view* value = Find(key);
    if (!value) {
        // The size is passed along because a string_view need not end in a zero byte.
        a_log("aOptionsFile. Cannot find key \"%.*s\" in current section!",
            static_cast<int>(key.size()), key.data());
        return std::string();
    }
    return std::string(*value);
}

std::string aSectionView::GetStringDef(std::string_view key, const std::string& def) const
{
    const std::string_view* value = Find(key);
    return value ? std::string(*value) : def;
}
