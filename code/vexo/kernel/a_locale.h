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

#include <algorithm>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class aLocaleServer : public aSingleton<aLocaleServer> {
public:
    aLocaleServer() = default;

    // Parses the file into the table under the group, unless that (file, group) pair is loaded.
    void Load(const std::string& file, const std::string& group);
    // Removes every key the file defines under the group, and whatever else that load stored (the
    // file may have changed since). False when the pair is not loaded.
    bool Unload(const std::string& file, const std::string& group);

    // Lets a group's lookups fall back to the ungrouped texts (the language's main table) for
    // every key the group lacks, or stops that. A case's texts add to the main ones rather than
    // standing alone; other groups (rooms) keep answering for their own keys only.
    void SetMainFallback(const std::string& group, bool on);

    // The stored text, or null; no log. The pointer lives until that key is replaced or removed.
    const std::wstring* Find(const std::string& key, const std::string& group) const;
    // A copy of the text; a missing key is logged and gives an empty text.
    std::wstring GetString(const std::string& key, const std::string& group) const;

private:
    // Where one loaded table keeps its keys and texts: large blocks that never move, so the table
    // holds views into them and loading makes no allocation per text or key.
    class Arena {
    public:
        // Room for `count` objects of T that stays put while the arena lives.
        template <class T>
        T* Reserve(size_t count)
        {
            return static_cast<T*>(ReserveBytes(count * sizeof(T), alignof(T)));
        }
        // Sizes the next block for a table that needs at most `bytes` in all: most tables hold a
        // few lines, and a whole block each would hold megabytes for nothing.
        void Expect(size_t bytes) { m_nextBlock = std::min(kBlock, std::max<size_t>(bytes, 1)); }
        // Gives back the end of the room last reserved, of which only `used` objects are kept.
        template <class T>
        void Shrink(T* start, size_t reserved, size_t used)
        {
            if (reinterpret_cast<char*>(start + reserved) == m_next)
                m_next = reinterpret_cast<char*>(start + used);
        }

    private:
        void* ReserveBytes(size_t bytes, size_t align)
        {
            if (m_next) {
                const size_t pad = (align - reinterpret_cast<uintptr_t>(m_next) % align) % align;
                if (pad + bytes <= static_cast<size_t>(m_end - m_next)) {
                    char* at = m_next + pad;
                    m_next = at + bytes;
                    return at;
                }
            }
            return NewBlock(bytes);
        }
        void* NewBlock(size_t bytes);

        // Blocks of this size come from the allocator's pool, not fresh pages of their own.
        static constexpr size_t kBlock = 64 * 1024 - 64;
        std::vector<std::unique_ptr<char[]>> m_blocks;
        size_t m_nextBlock = kBlock;
        char* m_next = nullptr;
        char* m_end = nullptr;
    };

    struct Table {
        std::string file;
        std::string group;
        uint32_t id = 0;
        Arena arena;
    };

    struct Entry {
        std::wstring_view text;  // in the arena of the table `table`, as is the key
        uint32_t table = 0;
        // The text as a string, made when Find first asks for it: callers hold a std::wstring
        // pointer, and most texts are never looked up by that path.
        mutable std::unique_ptr<std::wstring> asString;
    };

    static std::string FullKey(const std::string& key, const std::string& group);
    void Parse(Table& table);
    const Entry* FindEntry(const std::string& key, const std::string& group) const;

    // The table's nodes, one per text, come from pooled blocks rather than one allocation each.
    std::pmr::unsynchronized_pool_resource m_nodes;
    // Full key -> text. Keys compare exactly, byte-wise. Nothing walks the table in key order, so
    // a hash table serves: a large table loads in a fraction of the time a tree takes.
    std::pmr::unordered_map<std::string_view, Entry> m_texts{&m_nodes};
    // Loaded (file, group) pairs in load order, each with its storage.
    std::vector<Table> m_loaded;
    uint32_t m_nextTableId = 0;
    // The groups that fall back to the ungrouped texts.
    std::unordered_set<std::string> m_mainFallbacks;
};
