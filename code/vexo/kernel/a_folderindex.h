// aFolderIndex: folder listings kept in memory, so the file layer answers whether a real path
// exists, and under which case-blind name, without asking the system again. A folder is listed
// the first time a question reaches it; listings are trusted until the index is told that a new
// load phase begins (each listing is checked again when next used: one stat while the folder
// keeps the stamp it had when listed, a new listing otherwise) or that the program changed a path
// itself (the listings on the way to it and below it are dropped). Changes made by others during
// a phase are seen in the next one.
//
// Names resolve as platform::resolveCaseless resolves them: a component that exists as written is
// kept, otherwise the smallest entry of its folder whose name differs only in ASCII letter case
// stands for it. Paths the index does not take on (relative ones, or with empty, "." or ".."
// components) are answered Unknown, and so is anything below a folder that cannot be listed: the
// caller then asks the system.
//
// A caller may also mark a folder path (the folder need not exist) with a finding of its own that
// the listing of the folder holding it proves, and, unless the mark is a top one, the same mark on
// that folder too: the file layer marks the folders for which no archive stands in. A mark holds
// until the next phase or the next change the program reports; after that, while the listing that
// proved it is unchanged and its holder's mark holds.
//
// Not thread-safe: the file layer calls it under its own lock.
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

class aFolderIndex {
public:
    enum class Kind { Missing, File, Folder, Other, Unknown };
    struct Found {
        Kind kind = Kind::Unknown;
        std::string real; // the path with its components' names as they are on disk
    };

    // What the real path names ('/' separators). Without withReal, found.real stays empty: a
    // caller that asks only whether the path exists builds no path.
    Found find(const std::string& real, bool withReal = true);
    // Whether one of the real paths base + suffix may name a file, that is whether find would
    // answer File or Unknown for any of them. The folder they share is resolved once for all.
    bool mayBeFile(const std::string& base, std::span<const char* const> suffixes);
    // Every listing and mark is checked again when next needed.
    void beginPhase()
    {
        ++m_phase;
        ++m_round;
    }
    // Every listing is taken again when next needed; every mark is gone.
    void clear()
    {
        m_folders.clear();
        m_last = nullptr;
    }
    // Marks the folder path. proved: the listing of its holder, as written and listed in this
    // phase, proves the finding, so the mark may hold in later phases; otherwise it holds for
    // this phase only. top: the finding needs no mark on the holder.
    void mark(std::string_view path, bool proved, bool top);
    // Whether the folder path carries a mark that still holds.
    bool marked(std::string_view path);
    // Every mark is gone.
    void unmarkAll();
    // The program created, replaced, renamed or removed the real path: the listings of its folders
    // and of everything below it are taken again when next needed.
    void changed(const std::string& real);
    // How many listings were taken since the index was made.
    size_t listings() const { return m_listings; }

private:
    // Names and paths hashed as views, so a look-up by a part of a path copies nothing.
    struct ViewHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>()(text);
        }
    };
    template <typename Value>
    using ByName = std::unordered_map<std::string, Value, ViewHash, std::equal_to<>>;

    struct Mark {
        bool set = false;
        bool top = false;
        // The listing of the holder that proved it; 0 when it holds for its round only.
        size_t proof = 0;
        size_t round = 0; // the round it was made or last found to hold in
    };

    // A path asked for: listed when state says so, and marked when mark says so.
    struct Folder {
        platform::ListResult state = platform::ListResult::Failed;
        // A listing whose stamp proves it (settled, no links among the entries) is checked with
        // one stat in a later phase; any other is taken again.
        platform::FolderCheck check;
        bool reusable = false;
        size_t phase = 0; // the phase it was last listed or checked in
        size_t serial = 0; // which listing it is: every listing taken has a number of its own
        Mark mark;
        ByName<platform::PathKind> names;
        // folded name -> the smallest name of that form
        ByName<std::string> byFolded;

        // The entry of the name as written, else of its smallest case-blind match; null for none.
        const std::pair<const std::string, platform::PathKind>* entry(std::string_view name) const;
    };

    // The listing of the folder, found without regard to case like any path; null when no such
    // folder exists. unknown is set when the question cannot be answered from listings.
    const Folder* folder(std::string_view path, std::string& real, bool& unknown, int depth);
    // folder() for a path that current() has just answered null for.
    const Folder* notCurrentFolder(
        std::string_view path, std::string& real, bool& unknown, int depth);
    // The listing of the folder that a path's last component lies in, given as written and
    // resolved as folder() resolves it; folderReal views its real path, kept in `resolved` when it
    // differs from folderPath.
    const Folder* holder(std::string_view folderPath, std::string& resolved,
        std::string_view& folderReal, bool& unknown);
    const Folder& listed(const std::string& path);
    // The entry of the path, whatever it holds; null for none.
    Folder* node(std::string_view path);
    // Whether the mark of the entry, not made or found to hold in this round, still holds.
    bool markHolds(std::string_view path, Folder& folder, int depth);
    // The folder's listing when the folder exists as written and was listed or checked in this
    // phase; null otherwise.
    const Folder* current(std::string_view path);
    // The folder's listing when the folder exists as written and was listed or checked in this
    // phase, or was listed before and its stamp still proves the listing (checked here).
    const Folder* known(std::string_view path);

    ByName<Folder> m_folders;
    // The entry that node() found last, kept under its path until it is erased (nodes of
    // m_folders stay where they are otherwise): a room asks for one file after another in the
    // same few folders, and whether they are listed or marked.
    Folder* m_last = nullptr;
    std::string m_lastPath;
    size_t m_listings = 0;
    size_t m_phase = 0;
    // Marks of an earlier round are checked again: a round begins with each phase and with each
    // change the program reports.
    size_t m_round = 1;
};
