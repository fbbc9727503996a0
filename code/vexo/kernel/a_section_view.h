// aSectionView: one section of an INI text read in place, its name and pairs viewed in text kept
// elsewhere, with the current-section queries of aOptionsFile (the same lookups and log lines).
// A loader that makes thousands of small sections (a room's items) hands them to their readers
// this way instead of copying every key into an aOptionsFile first.
#pragma once

#include "kernel/a_options.h"

#include <span>
#include <string>
#include <string_view>

class aSectionView {
public:
    using Key = aOptionsFile::Views::Key;

    // The pairs must outlive the view.
    aSectionView(std::string_view name, std::span<const Key> keys)
        : m_name(name)
        , m_keys(keys)
    {
    }

    std::string_view Name() const { return m_name; }
    // In file order; duplicates are kept and lookups find the first.
    std::span<const Key> Keys() const { return m_keys; }

    // The value of the first pair with the key, or null.
    const std::string_view* Find(std::string_view key) const;
    bool HasKey(std::string_view key) const { return Find(key) != nullptr; }
    // As aOptionsFile::GetString on the current section: a missing key is logged.
    std::string GetString(std::string_view key) const;
    // Never logs.
    std::string GetStringDef(std::string_view key, const std::string& def) const;

private:
    std::string_view m_name;
    std::span<const Key> m_keys;
};
