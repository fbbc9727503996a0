// aLocaleServer: the text tables. UTF-8 files of key/text lines, loaded into one process-wide
// table of wide (UTF-16) texts keyed by "group:key" (or the bare key when there is no group).
// The resource manager owns the one instance; its constructor makes it the process-wide
// instance (aSingleton) and its destructor clears that.
//
// File format, one entry per non-empty line:
//   ; comment
//   Key = "text with "inner" quotes; backslash + n is a line feed"
//   Key<TAB>file,"other.txt"      the whole content of another file is the text
#pragma once

#include "util/a_singleton.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class aLocaleServer : public aSingleton<aLocaleServer> {
public:
    aLocaleServer() = default;

    // Parses the file into the table under the group, unless that (file, group) pair is loaded.
    void Load(const std::string& file, const std::string& group);
    // Removes every key the file defines under the group. False when the pair is not loaded.
    bool Unload(const std::string& file, const std::string& group);

    // The stored text, or null; no log. The pointer lives until that key is replaced or removed.
    const std::wstring* Find(const std::string& key, const std::string& group) const;
    // A copy of the text; a missing key is logged and gives an empty text.
    std::wstring GetString(const std::string& key, const std::string& group) const;

private:
    static std::string FullKey(const std::string& key, const std::string& group);
    void Parse(const std::string& file, const std::string& group);

    // Lets lookups hash a key without building a std::string first.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    // Full key -> text. Keys compare exactly, byte-wise. Nothing walks the table in key order, so
    // a hash table serves: a large table loads in a fraction of the time a tree takes.
    std::unordered_map<std::string, std::wstring, KeyHash, std::equal_to<>> m_texts;
    // (file, group) pairs in load order.
    std::vector<std::pair<std::string, std::string>> m_loaded;
};
