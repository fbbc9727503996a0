#include "kernel/a_folderindex.h"

#include <vector>

namespace {

// Deeper paths are left to the system rather than recursed through.
constexpr int kMaxDepth = 256;
// A program that never begins a load phase still keeps no more listings than this.
constexpr size_t kMaxFolders = 4096;

std::string folded(std::string_view name)
{
    std::string result(name);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// A name that is not empty and is neither "." nor "..".
bool plainName(std::string_view name)
{
    return !name.empty() && name != "." && name != "..";
}

// Whether name + suffix is a plain name, without joining them: only "." and ".." are not.
bool plainJoined(std::string_view name, std::string_view suffix)
{
    const size_t size = name.size() + suffix.size();
    if (size == 0 || size > 2)
        return size != 0;
    return name.find_first_not_of('.') != std::string_view::npos
        || suffix.find_first_not_of('.') != std::string_view::npos;
}

// An absolute path whose every component is a plain name.
bool plainAbsolute(std::string_view path)
{
    if (path.size() < 2 || path[0] != '/')
        return false;
    size_t start = 1;
    while (true) {
        const size_t end = path.find('/', start);
        if (!plainName(path.substr(start, end == std::string_view::npos ? end : end - start)))
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

// The folder part of a path whose last separator is at `slash`; the root for a name in it.
std::string_view folderOf(std::string_view path, size_t slash)
{
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string joined(std::string_view folder, std::string_view name)
{
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    if (folder != "/")
        path.append(folder);
    path += '/';
    path.append(name);
    return path;
}

aFolderIndex::Kind kindOf(platform::PathKind kind)
{
    switch (kind) {
    case platform::PathKind::File:
        return aFolderIndex::Kind::File;
    case platform::PathKind::Folder:
        return aFolderIndex::Kind::Folder;
    case platform::PathKind::Other:
        return aFolderIndex::Kind::Other;
    case platform::PathKind::Missing:
        break;
    }
    return aFolderIndex::Kind::Missing;
}

} // namespace

const aFolderIndex::Folder& aFolderIndex::listed(const std::string& path)
{
    auto known = m_folders.find(path);
    if (known != m_folders.end()) {
        Folder& folder = known->second;
        if (folder.phase == m_phase)
            return folder;
        if (folder.reusable && platform::folderHasStamp(path, folder.check.stamp)) {
            folder.phase = m_phase;
            return folder;
        }
    } else if (m_folders.size() >= kMaxFolders) {
        clear();
        known = m_folders.end();
    }
    std::vector<platform::FolderEntry> entries;
    platform::FolderCheck check;
    const platform::ListResult state = platform::listFolderEntries(path, entries, &check);
    ++m_listings;
    Folder& folder = known != m_folders.end() ? known->second : m_folders[path];
    folder.serial = m_listings;
    folder.state = state;
    folder.check = check;
    folder.reusable = state == platform::ListResult::Listed && check.settled;
    folder.phase = m_phase;
    folder.names.clear();
    folder.byFolded.clear();
    for (platform::FolderEntry& entry : entries) {
        // What a link names may change without its folder changing.
        folder.reusable = folder.reusable && !entry.isLink;
        const auto added = folder.byFolded.emplace(folded(entry.name), entry.name);
        if (!added.second && added.first->second > entry.name)
            added.first->second = entry.name;
        folder.names.emplace(std::move(entry.name), entry.kind);
    }
    return folder;
}

const std::pair<const std::string, platform::PathKind>* aFolderIndex::Folder::entry(
    std::string_view name) const
{
    // Every name has its folded form here, so a name missing in any case (most questions of a
    // load) costs one look-up.
    const auto match = byFolded.find(folded(name));
    if (match == byFolded.end())
        return nullptr;
    const auto exact = names.find(name);
    if (exact != names.end())
        return &*exact;
    const auto smallest = names.find(match->second);
    return smallest == names.end() ? nullptr : &*smallest;
}

const aFolderIndex::Folder* aFolderIndex::known(std::string_view path)
{
    const auto found = m_folders.find(path);
    if (found == m_folders.end() || found->second.state != platform::ListResult::Listed)
        return nullptr;
    if (found->second.phase == m_phase)
        return &found->second;
    if (!found->second.reusable)
        return nullptr;
    // Checked by its stamp, listed again when that no longer proves it; the entry stays where it
    // is, so its key may name it.
    const Folder& folder = listed(found->first);
    return folder.state == platform::ListResult::Listed ? &folder : nullptr;
}

aFolderIndex::Folder* aFolderIndex::node(std::string_view path)
{
    // Comparing with the last entry found is cheaper than hashing its path again.
    if (m_last && path == m_lastPath)
        return m_last;
    const auto found = m_folders.find(path);
    if (found == m_folders.end())
        return nullptr;
    m_last = &found->second;
    m_lastPath.assign(path);
    return m_last;
}

const aFolderIndex::Folder* aFolderIndex::current(std::string_view path)
{
    const Folder* hit = node(path);
    if (!hit || hit->phase != m_phase || hit->state != platform::ListResult::Listed)
        return nullptr;
    return hit;
}

void aFolderIndex::mark(std::string_view path, bool proved, bool top)
{
    const size_t slash = path.rfind('/');
    size_t proof = 0;
    if (proved && slash != std::string_view::npos) {
        if (const Folder* holder = current(folderOf(path, slash)))
            proof = holder->serial;
    }
    Folder* folder = node(path);
    if (!folder) {
        if (m_folders.size() >= kMaxFolders)
            clear();
        folder = &m_folders[std::string(path)];
    }
    folder->mark = Mark { true, top, proof, m_round };
}

bool aFolderIndex::marked(std::string_view path)
{
    Folder* folder = node(path);
    if (!folder || !folder->mark.set)
        return false;
    return folder->mark.round == m_round || markHolds(path, *folder, 0);
}

bool aFolderIndex::markHolds(std::string_view path, Folder& folder, int depth)
{
    Mark& mark = folder.mark;
    const size_t slash = path.rfind('/');
    bool holds = mark.proof != 0 && slash != std::string_view::npos && depth < kMaxDepth;
    if (holds) {
        // The holder's listing, checked by its stamp once a phase, still the one that proved it.
        const std::string_view holderPath = folderOf(path, slash);
        Folder* holder = node(holderPath);
        holds = holder && known(holderPath) == holder && holder->serial == mark.proof;
        if (holds && !mark.top) {
            holds = holder->mark.set
                && (holder->mark.round == m_round || markHolds(holderPath, *holder, depth + 1));
        }
    }
    if (holds)
        mark.round = m_round;
    else
        mark = Mark();
    return holds;
}

void aFolderIndex::unmarkAll()
{
    for (auto& entry : m_folders)
        entry.second.mark = Mark();
}

const aFolderIndex::Folder* aFolderIndex::folder(
    std::string_view path, std::string& real, bool& unknown, int depth)
{
    // Already known as written in this phase: the common case, answered with one look-up.
    if (const Folder* known = current(path)) {
        real.assign(path);
        return known;
    }
    return notCurrentFolder(path, real, unknown, depth);
}

const aFolderIndex::Folder* aFolderIndex::notCurrentFolder(
    std::string_view path, std::string& real, bool& unknown, int depth)
{
    // Most folders looked for and missing (a room's optional ones) lie in a folder already known:
    // its listing answers without a system call in the phase, or after one stat in a later one.
    const size_t slash = path.rfind('/');
    const std::string_view parentPath = folderOf(path, slash);
    if (path != "/" && depth < kMaxDepth) {
        if (const Folder* parent = known(parentPath)) {
            const std::string_view name = path.substr(slash + 1);
            const auto exact = parent->names.find(name);
            if (exact != parent->names.end()) {
                // Kept as written, even when it is no folder.
                if (exact->second != platform::PathKind::Folder)
                    return nullptr;
            } else {
                const auto match = parent->byFolded.find(folded(name));
                if (match == parent->byFolded.end())
                    return nullptr;
                return folder(joined(parentPath, match->second), real, unknown, depth + 1);
            }
        }
    }
    const std::string asWrittenPath(path);
    const Folder& asWritten = listed(asWrittenPath);
    switch (asWritten.state) {
    case platform::ListResult::Listed:
        real = asWrittenPath;
        return &asWritten;
    case platform::ListResult::Failed:
        unknown = true;
        return nullptr;
    case platform::ListResult::Missing:
        break;
    }
    if (path == "/" || depth >= kMaxDepth) {
        unknown = depth >= kMaxDepth;
        return nullptr;
    }
    // Not there as written: the folder's own name is looked up in its parent without regard to
    // case.
    std::string parentReal;
    const Folder* parent = folder(parentPath, parentReal, unknown, depth + 1);
    if (!parent)
        return nullptr;
    const std::string_view name = path.substr(slash + 1);
    // A name that exists as written is kept even when it is no folder.
    if (parent->names.find(name) != parent->names.end())
        return nullptr;
    const auto match = parent->byFolded.find(folded(name));
    if (match == parent->byFolded.end())
        return nullptr;
    return folder(joined(parentReal, match->second), real, unknown, depth + 1);
}

const aFolderIndex::Folder* aFolderIndex::holder(
    std::string_view folderPath, std::string& resolved, std::string_view& folderReal, bool& unknown)
{
    // The folder as written, listed in this phase, needs no copy of its path: most questions of a
    // load ask for a name that is missing from such a folder.
    if (const Folder* parent = current(folderPath)) {
        folderReal = folderPath;
        return parent;
    }
    const Folder* parent = notCurrentFolder(folderPath, resolved, unknown, 0);
    folderReal = resolved;
    return parent;
}

aFolderIndex::Found aFolderIndex::find(const std::string& real, bool withReal)
{
    Found found;
    const std::string_view path(real);
    const size_t slash = path.rfind('/');
    std::string resolved;
    std::string_view folderReal;
    bool unknown = false;
    const Folder* parent = nullptr;
    // A folder listed in this phase under the path as written was plain absolute when it was
    // first asked for, so only the name needs checking. "//name" would find the root's listing
    // through a path that is not plain, hence slash 1 takes the long way.
    const bool askedCurrent = slash != std::string_view::npos && slash != 1 && path[0] == '/'
        && plainName(path.substr(slash + 1));
    if (askedCurrent)
        parent = current(folderOf(path, slash));
    if (parent) {
        folderReal = folderOf(path, slash);
    } else {
        if (!plainAbsolute(real))
            return found;
        // A folder that missed above misses again until something is listed: most optional
        // files of a room lie in folders that do not exist, and asking again hashes the path.
        if (askedCurrent) {
            parent = notCurrentFolder(folderOf(path, slash), resolved, unknown, 0);
            folderReal = resolved;
        } else {
            parent = holder(folderOf(path, slash), resolved, folderReal, unknown);
        }
    }
    if (unknown)
        return found;
    found.kind = Kind::Missing;
    if (!parent)
        return found;
    if (const auto* entry = parent->entry(path.substr(slash + 1))) {
        found.kind = kindOf(entry->second);
        if (withReal)
            found.real = joined(folderReal, entry->first);
    }
    return found;
}

bool aFolderIndex::mayBeFile(const std::string& base, std::span<const char* const> suffixes)
{
    const std::string_view path(base);
    const size_t slash = path.rfind('/');
    // Answered Unknown by find, as a path that is not plain absolute.
    if (slash == std::string_view::npos || path[0] != '/'
        || (slash != 0 && !plainAbsolute(path.substr(0, slash))))
        return !suffixes.empty();
    for (const char* suffix : suffixes) {
        if (!plainJoined(path.substr(slash + 1), suffix))
            return true;
    }
    std::string resolved;
    std::string_view folderReal;
    bool unknown = false;
    const Folder* parent = holder(folderOf(path, slash), resolved, folderReal, unknown);
    if (unknown)
        return !suffixes.empty();
    if (!parent)
        return false;
    std::string name(path.substr(slash + 1));
    const size_t stem = name.size();
    for (const char* suffix : suffixes) {
        name.resize(stem);
        name += suffix;
        const auto* entry = parent->entry(name);
        if (entry && entry->second == platform::PathKind::File)
            return true;
    }
    return false;
}

void aFolderIndex::changed(const std::string& real)
{
    // Marks of this phase are checked again: the listing that proved one may be dropped below.
    ++m_round;
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        const std::string& key = it->first;
        // The path itself, a folder on the way to it (the root included) or one below it.
        const bool above = real.size() > key.size() && real.compare(0, key.size(), key) == 0
            && (key == "/" || real[key.size()] == '/');
        const bool below = key.size() > real.size() && key.compare(0, real.size(), real) == 0
            && key[real.size()] == '/';
        if (key == real || above || below) {
            if (&it->second == m_last)
                m_last = nullptr;
            it = m_folders.erase(it);
        } else
            ++it;
    }
}
