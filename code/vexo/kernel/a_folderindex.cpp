#include "kernel/a_folderindex.h"

#include <vector>

namespace {

// Deeper paths are left to the system rather than recursed through.
constexpr int kMaxDepth = 256;
// A program that never begins a load phase still keeps no more listings than this.
constexpr size_t kMaxFolders = 4096;

std::string folded(const std::string& name)
{
    std::string result(name);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// An absolute path whose every component is a plain name.
bool plainAbsolute(const std::string& path)
{
    if (path.size() < 2 || path[0] != '/')
        return false;
    size_t start = 1;
    while (true) {
        const size_t end = path.find('/', start);
        const size_t length = (end == std::string::npos ? path.size() : end) - start;
        if (length == 0 || (length == 1 && path[start] == '.')
            || (length == 2 && path[start] == '.' && path[start + 1] == '.'))
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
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
        m_folders.clear();
        known = m_folders.end();
    }
    std::vector<platform::FolderEntry> entries;
    platform::FolderCheck check;
    const platform::ListResult state = platform::listFolderEntries(path, entries, &check);
    ++m_listings;
    Folder& folder = known != m_folders.end() ? known->second : m_folders[path];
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

const aFolderIndex::Folder* aFolderIndex::known(const std::string& path)
{
    const auto found = m_folders.find(path);
    if (found == m_folders.end() || found->second.state != platform::ListResult::Listed
        || (found->second.phase != m_phase && !found->second.reusable))
        return nullptr;
    const Folder& folder = listed(path);
    return folder.state == platform::ListResult::Listed ? &folder : nullptr;
}

const aFolderIndex::Folder* aFolderIndex::current(const std::string& path) const
{
    const auto found = m_folders.find(path);
    return found != m_folders.end() && found->second.phase == m_phase
            && found->second.state == platform::ListResult::Listed
        ? &found->second
        : nullptr;
}

const aFolderIndex::Folder* aFolderIndex::folder(
    const std::string& path, std::string& real, bool& unknown, int depth)
{
    // Already known as written in this phase: the common case, answered with one look-up.
    if (const Folder* known = current(path)) {
        real = path;
        return known;
    }
    // Most folders looked for and missing (a room's optional ones) lie in a folder already known:
    // its listing answers without a system call in the phase, or after one stat in a later one.
    const size_t slash = path.rfind('/');
    const std::string parentPath = slash == 0 ? std::string("/") : path.substr(0, slash);
    if (path != "/" && depth < kMaxDepth) {
        if (const Folder* parent = known(parentPath)) {
            const std::string name = path.substr(slash + 1);
            const auto exact = parent->names.find(name);
            if (exact != parent->names.end()) {
                // Kept as written, even when it is no folder.
                if (exact->second != platform::PathKind::Folder)
                    return nullptr;
            } else {
                const auto match = parent->byFolded.find(folded(name));
                if (match == parent->byFolded.end())
                    return nullptr;
                return folder((parentPath == "/" ? parentPath : parentPath + '/') + match->second,
                    real, unknown, depth + 1);
            }
        }
    }
    const Folder& asWritten = listed(path);
    switch (asWritten.state) {
    case platform::ListResult::Listed:
        real = path;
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
    const std::string name = path.substr(slash + 1);
    // A name that exists as written is kept even when it is no folder.
    if (parent->names.count(name) != 0)
        return nullptr;
    const auto match = parent->byFolded.find(folded(name));
    if (match == parent->byFolded.end())
        return nullptr;
    return folder((parentReal == "/" ? parentReal : parentReal + '/') + match->second, real,
        unknown, depth + 1);
}

aFolderIndex::Found aFolderIndex::find(const std::string& real)
{
    Found found;
    if (!plainAbsolute(real))
        return found;
    const size_t slash = real.rfind('/');
    const std::string name = real.substr(slash + 1);
    const std::string folderPath = slash == 0 ? std::string("/") : real.substr(0, slash);
    // The folder as written, listed in this phase, needs no copy of its path: most questions of a
    // load ask for a name that is missing from such a folder.
    const Folder* parent = current(folderPath);
    const std::string* folderReal = &folderPath;
    std::string resolved;
    if (!parent) {
        bool unknown = false;
        parent = folder(folderPath, resolved, unknown, 0);
        if (unknown)
            return found;
        folderReal = &resolved;
    }
    found.kind = Kind::Missing;
    if (!parent)
        return found;
    const auto pathOf = [&](const std::string& entry) {
        return *folderReal == "/" ? "/" + entry : *folderReal + '/' + entry;
    };
    const auto exact = parent->names.find(name);
    if (exact != parent->names.end()) {
        found.kind = kindOf(exact->second);
        found.real = pathOf(name);
        return found;
    }
    const auto match = parent->byFolded.find(folded(name));
    if (match != parent->byFolded.end()) {
        found.kind = kindOf(parent->names.at(match->second));
        found.real = pathOf(match->second);
    }
    return found;
}

void aFolderIndex::changed(const std::string& real)
{
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        const std::string& key = it->first;
        // The path itself, a folder on the way to it (the root included) or one below it.
        const bool above = real.size() > key.size() && real.compare(0, key.size(), key) == 0
            && (key == "/" || real[key.size()] == '/');
        const bool below = key.size() > real.size() && key.compare(0, real.size(), real) == 0
            && key[real.size()] == '/';
        if (key == real || above || below)
            it = m_folders.erase(it);
        else
            ++it;
    }
}
