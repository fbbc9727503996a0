/*
 * Turns virtual paths such as "home:maps/a.dat" into real ones, by folder redirects first and the
 * table of assigns second. The constructor fills the built-in assigns and the archive roots, then
 * publishes the object through a process-wide pointer. Folder creation and deletion resolve the
 * path here, act on disk and report the change so that folder listings do not go stale. Existence
 * tests and the reading behind extraction go through the a_file.h functions, which mangle through
 * the published server. Extracted copies are remembered per virtual path until the destructor
 * deletes them.
 */
#include "kernel/a_fileserver.h"

#include "platform/files.h"
#include "platform/folders.h"
#include "util/a_log.h"

#include <algorithm>
#include <atomic>

namespace {

// Not owned. Each constructor overwrites it, and destroying the newest server leaves null rather
// than bringing back an earlier one.
aFileServer* g_fileServer = nullptr;

using platform::folders::Kind;

struct ShellAssign {
    const char* name;
    Kind kind;
};

constexpr ShellAssign kShellAssigns[] = {
    {"userprof", Kind::Profile},
    {"userdocs", Kind::Documents},
    {"usermusic", Kind::Music},
    {"uservideo", Kind::Video},
    {"userdesktop", Kind::Desktop},
    {"userstart", Kind::StartMenu},
    {"userprogs", Kind::Programs},
    {"userappdata", Kind::AppData},
    {"alldocs", Kind::CommonDocuments},
    {"allmusic", Kind::CommonMusic},
    {"allvideo", Kind::CommonVideo},
    {"allstart", Kind::CommonStartMenu},
    {"allprogs", Kind::CommonPrograms},
    {"allappdata", Kind::CommonAppData},
};

// An empty path stays empty instead of becoming "/", which would name the root.
std::string withSlash(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// How much of the path the folder covers: the folder's whole length, or one less for the folder
// named without its closing '/'; npos when the path does not lie in it.
size_t folderPrefix(const std::string& path, const std::string& folder)
{
    const auto lower = [](char c) {
        return c == '\\' ? '/' : (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // A path exactly one character shorter than the folder may be the folder without its closing
    // '/': "home:saves" against "home:saves/" compares 10 characters and answers 10, not 11.
    // "home:savesX" fails at the eleventh, where 'X' meets '/'.
    const size_t length = path.size() + 1 == folder.size() ? path.size() : folder.size();
    if (path.size() < length)
        return std::string::npos;
    for (size_t i = 0; i < length; ++i)
        if (lower(path[i]) != lower(folder[i]))
            return std::string::npos;
    return length;
}

// The temp assign: the system temporary folder, unless that is the root of the file system.
std::string tempAssign(const std::string& home)
{
    const std::string temp = file_getTempFolder();
    // A root of "/" would hold every absolute path and so leave the archive search unbounded; an
    // empty answer also falls back to home.
    return temp.size() <= 1 ? home : temp;
}

} // namespace

aFileServer::aFileServer() : aFileServer(file_getExeFolder()) {}

aFileServer::aFileServer(const std::string& homeFolder)
{
    addBuiltinAssigns(withSlash(homeFolder));
    g_fileServer = this;
}

aFileServer::~aFileServer()
{
    // The copies go first, because the private folder is removed only when it is empty.
    for (const auto& entry : m_extracted)
        platform::removeFile(entry.second);
    if (!m_extracted.empty())
        platform::folders::removePrivateTempIfEmpty();
    // A server constructed later may have taken the pointer over; it must stay published.
    if (g_fileServer == this)
        g_fileServer = nullptr;
}

aFileServer* aFileServer::Get() { return g_fileServer; }

void aFileServer::addBuiltinAssigns(const std::string& homeFolder)
{
    const std::string temp = tempAssign(homeFolder);
    m_assigns["home"] = homeFolder;
    m_assigns["temp"] = temp;
    for (const ShellAssign& shell : kShellAssigns) {
        const std::string folder = platform::folders::path(shell.kind);
        // A folder the system does not have still gets a working assign, pointing at temp. The
        // roots simply leave such a folder out.
        m_assigns[shell.name] = folder.empty() ? temp : folder;
    }
    // Taken from the built-in folders, not from the assigns, so a later setAssign or
    // redirectFolder does not move the archive bounds.
    m_roots = builtinRoots(homeFolder);
}

std::vector<std::string> aFileServer::builtinRoots(const std::string& homeFolder)
{
    std::vector<std::string> roots{withSlash(homeFolder), tempAssign(homeFolder)};
    for (const ShellAssign& shell : kShellAssigns)
        roots.push_back(platform::folders::path(shell.kind));
    roots.erase(std::remove(roots.begin(), roots.end(), std::string()), roots.end());
    // Longest first lets the deepest root be met first; the text order among equal lengths puts
    // duplicates side by side, which unique needs. Duplicates arise, for example, when temp falls
    // back to home.
    std::sort(roots.begin(), roots.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

bool aFileServer::mangled(const std::string& path, std::string& real) const
{
    // In "c:/x" the colon is at index 1, so the path counts as real. This is also why assign names
    // need two characters.
    const size_t colon = path.find(':');
    if (colon == std::string::npos || colon < 2)
        return false;
    // Redirects win over assigns, and the first match is the deepest because the list is kept
    // longest first.
    for (const auto& [folder, target] : m_redirects) {
        const size_t covered = folderPrefix(path, folder);
        if (covered == std::string::npos)
            continue;
        // The folder was named without its '/', so the target loses its own: with "home:saves/"
        // sent to "/data/s/", "home:saves" gives "/data/s" and "home:saves/a" gives "/data/s/a".
        if (covered < folder.size())
            real.assign(target, 0, target.size() - 1);
        else
            real.assign(target).append(path, covered);
        std::replace(real.begin(), real.end(), '\\', '/');
        return true;
    }
    const auto found = m_assigns.find(path.substr(0, colon));
    if (found == m_assigns.end()) {
        a_log("aFileServer::manglePath(%s) not valid!", path.c_str());
        return false;
    }
    real.reserve(found->second.size() + path.size() - colon - 1);
    // No separator is inserted: "home:a" with home "/g/" gives "/g/a", so an assign's value has to
    // bring its closing '/'.
    real.assign(found->second).append(path, colon + 1);
    // Most paths have no Windows separator: looking is cheaper than rewriting.
    if (real.find('\\') != std::string::npos)
        std::replace(real.begin(), real.end(), '\\', '/');
    return true;
}

std::string aFileServer::manglePath(const std::string& path) const
{
    std::string real;
    return mangled(path, real) ? real : path;
}

void aFileServer::mangleInto(const std::string& path, std::string& real) const
{
    // The two arguments must be different strings, since real is overwritten while path is still
    // being read.
    if (mangled(path, real))
        return;
    real.assign(path);
    if (real.find('\\') != std::string::npos)
        std::replace(real.begin(), real.end(), '\\', '/');
}

void aFileServer::setAssign(const std::string& name, const std::string& path)
{
    if (name.size() < 2) {
        a_log("aFileServer::setAssign(%s) less than 2 chars, ignored", name.c_str());
        return;
    }
    // The two comparisons together mean "not home in any letter case": home may be replaced, while
    // any other name already in the table is refused, built-in ones included.
    if (m_assigns.count(name) && !aCaselessLess()(name, "home") && !aCaselessLess()("home", name)) {
        a_log("aFileServer::setAssign(%s) override failed!", name.c_str());
        return;
    }
    // Resolved once, now: "home:mods/" is stored as "/g/mods/" and does not follow a later change
    // of home.
    m_assigns[name] = manglePath(path);
}

void aFileServer::redirectFolder(const std::string& virtualFolder, const std::string& realFolder)
{
    const std::string folder = withSlash(virtualFolder);
    const auto known = std::find_if(m_redirects.begin(), m_redirects.end(), [&](const auto& entry) {
        return entry.first.size() == folder.size() && folderPrefix(folder, entry.first) == folder.size();
    });
    if (known != m_redirects.end()) {
        // The target is stored without mangling, so it must already be a real path.
        known->second = withSlash(realFolder);
        return;
    }
    // Inserting before the first shorter folder keeps the longest-first order that mangled relies
    // on.
    const auto shorter = std::find_if(m_redirects.begin(), m_redirects.end(),
        [&](const auto& entry) { return entry.first.size() < folder.size(); });
    m_redirects.insert(shorter, {folder, withSlash(realFolder)});
}

bool aFileServer::exists(const std::string& path, bool inArchives) const
{
    return inArchives ? file_canOpen(path) : file_exists(path);
}

bool aFileServer::dirExists(const std::string& path, bool inArchives) const
{
    return inArchives ? file_dirExistsAnywhere(path) : file_dirExists(path);
}

std::string aFileServer::realPath(const std::string& path) const
{
    std::string real;
    mangleInto(path, real);
    return real;
}

bool aFileServer::makeDir(const std::string& path) const
{
    const std::string real = platform::resolveCaseless(realPath(path));
    // Every level from the first below the root; a level that already exists is passed over.
    for (size_t at = real.empty() || real[0] != '/' ? 0 : 1; at <= real.size(); ++at) {
        if (at < real.size() && real[at] != '/')
            continue;
        const std::string level = real.substr(0, at);
        if (level.empty() || level.back() == '/')
            continue;
        if (platform::makeFolder(level) == platform::MakeFolderResult::MissingParent) {
            a_log("aFileServer::makeDir(%s...) failed!", level.c_str());
            return false;
        }
    }
    // Reported before the final test, because some levels may have been made even when the last
    // one was not.
    file_changedOnDisk(real);
    // A level that could not be made for another reason (rights, a file in the way) is only seen here.
    if (!platform::isFolder(real)) {
        a_log("aFileServer::makeDir(%s...) failed!", real.c_str());
        return false;
    }
    return true;
}

bool aFileServer::deleteFile(const std::string& path) const
{
    const std::string real = platform::resolveCaseless(realPath(path));
    const bool removed = platform::removeFile(real);
    file_changedOnDisk(real);
    if (removed)
        return true;
    a_log("aFileServer::deleteFile(%s) failed!", real.c_str());
    return false;
}

std::string aFileServer::extractToTemp(const std::string& path)
{
    // The key is the path as given, with only letter case ignored; a known copy is answered
    // without reading the source again.
    const auto known = m_extracted.find(path);
    if (known != m_extracted.end())
        return known->second;

    const aFile file(path);
    // An empty file also ends here, since its data is null, so it gets no copy.
    if (!file.IsValid())
        return std::string();

    const std::string folder = platform::folders::privateTemp();
    if (folder.empty()) {
        a_log("aFileServer::extractToTemp(%s) failed!", path.c_str());
        return std::string();
    }
    // The number keeps copies of members with one name apart; the name keeps the extension that
    // the players of the copy look at.
    static std::atomic<uint32_t> counter{0};
    const std::string name = file_getName(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string target = folder + std::to_string(++counter) + "_" + name;
        switch (platform::writeNewFile(target, file.GetData(), file.GetSize())) {
        case platform::CreateResult::Created:
            file_changedOnDisk(target);
            // Recorded only once the file was created here, so the destructor never deletes a file
            // that was already there.
            m_extracted[path] = target;
            return target;
        case platform::CreateResult::AlreadyExists:
            continue;
        case platform::CreateResult::Failed:
            // The break leaves only the switch; raising the count ends the loop, as another number
            // would not help.
            attempt = 100;
            break;
        }
    }
    a_log("aFileServer::extractToTemp(%s) failed!", path.c_str());
    return std::string();
}

std::string file_getExeFolder() { return platform::folders::exeFolder(); }

std::string file_getTempFolder() { return platform::folders::systemTemp(); }
