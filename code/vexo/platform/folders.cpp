#include "platform/folders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::folders {

namespace {

std::string withSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// Kept on the heap and never freed: the application object that removes its extracted files is
// destroyed among the static objects at exit, possibly after a static here would be.
struct PrivateTemp {
    std::mutex lock;
    std::string path;
};

PrivateTemp& privateState()
{
    static PrivateTemp* state = new PrivateTemp;
    return *state;
}

void removeAtExit() { removePrivateTempIfEmpty(); }

namespace fs = std::filesystem;

fs::path withoutSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Removes `folder` and the folders above it while they are empty and lie below `stopAt`. A
// symbolic link is the user's own arrangement and stays.
void removeEmptyFolders(fs::path folder, const std::string& stopAt)
{
    const std::string bound = withSlash(stopAt);
    std::error_code error;
    while (!bound.empty() && folder.string().size() > bound.size()
        && folder.string().compare(0, bound.size(), bound) == 0 && !fs::is_symlink(folder, error)
        && fs::remove(folder, error))
        folder = folder.parent_path();
}


} // namespace

std::string dataHome()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return withSlash(xdg);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return withSlash(home) + ".local/share/";
    return std::string();
}

std::string path(Kind kind)
{
    const std::string base = dataHome();
    if (base.empty())
        return base;
    switch (kind) {
    case Kind::Profile:
    case Kind::AppData:
        return base;
    case Kind::Documents:
        return base + "Documents/";
    case Kind::Music:
        return base + "Music/";
    case Kind::Video:
        return base + "Videos/";
    case Kind::Desktop:
        return base + "Desktop/";
    case Kind::StartMenu:
        return base + "Start Menu/";
    case Kind::Programs:
        return base + "Programs/";
    case Kind::CommonDocuments:
        return base + "Common Documents/";
    case Kind::CommonMusic:
        return base + "Common Music/";
    case Kind::CommonVideo:
        return base + "Common Videos/";
    case Kind::CommonStartMenu:
        return base + "Common Start Menu/";
    case Kind::CommonPrograms:
        return base + "Common Programs/";
    case Kind::CommonAppData:
        return base + "Common AppData/";
    }
    return base;
}

namespace {

// A folder inside the application's own data folder; empty when the data home is unknown.
std::string insideApplicationFolder(const std::string& applicationFolder, const char* folder)
{
    const std::string base = path(Kind::AppData);
    return base.empty() ? base : withSlash(base + applicationFolder) + folder;
}

} // namespace

std::string savedGames(const std::string& applicationFolder)
{
    return insideApplicationFolder(applicationFolder, "Saves/");
}

std::string commonAppData(const std::string& applicationFolder)
{
    return insideApplicationFolder(applicationFolder, "Common AppData/");
}

MoveResult moveFolder(const std::string& fromPath, const std::string& toPath, const std::string& stopAt)
{
    const fs::path from = withoutSlash(fromPath);
    const fs::path to = withoutSlash(toPath);
    std::error_code error;
    if (from.empty() || to.empty() || from == to || !fs::is_directory(from, error))
        return MoveResult::NothingToMove;
    if (fs::is_empty(from, error)) {
        removeEmptyFolders(from, stopAt);
        return MoveResult::NothingToMove;
    }
    if (fs::exists(to, error) && !(fs::is_directory(to, error) && fs::is_empty(to, error)))
        return MoveResult::TargetInUse;
    fs::create_directories(to.parent_path(), error);
    // rename replaces an empty folder at `to`, and leaves either the old or the new place whole.
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        if (errno != EXDEV)
            return MoveResult::Failed;
        fs::copy(from, to, fs::copy_options::recursive, error);
        if (error) {
            // Nothing was in `to` before: what arrived there is a partial copy.
            std::error_code ignored;
            fs::remove_all(to, ignored);
            fs::create_directory(to, ignored);
            return MoveResult::Failed;
        }
        fs::remove_all(from, error);
    }
    removeEmptyFolders(from.parent_path(), stopAt);
    return MoveResult::Moved;
}

std::string exeFolder()
{
    static const std::string folder = [] {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        // A link that fills the buffer may have been cut: answer nothing rather than a wrong folder.
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer) - 1)
            return std::string();
        const std::string exe(buffer, static_cast<size_t>(n));
        const size_t slash = exe.rfind('/');
        return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
    }();
    return folder;
}

std::string systemTemp()
{
    const char* tmp = std::getenv("TMPDIR");
    return withSlash(tmp && tmp[0] ? tmp : "/tmp");
}

std::string privateTemp()
{
    PrivateTemp& state = privateState();
    const std::lock_guard<std::mutex> guard(state.lock);
    // A folder that vanished (a cleaner of the temporary folder) or was replaced by something not
    // made by this process is given up for a fresh one.
    struct stat st {};
    if (!state.path.empty()
        && (::lstat(state.path.substr(0, state.path.size() - 1).c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
            || (st.st_mode & 0077) != 0))
        state.path.clear();
    if (state.path.empty()) {
        std::string pattern = systemTemp() + "vexo-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return std::string();
        state.path = pattern + "/";
        static const bool registered = (std::atexit(removeAtExit), true);
        (void)registered;
    }
    return state.path;
}

void removePrivateTempIfEmpty()
{
    PrivateTemp& state = privateState();
    const std::lock_guard<std::mutex> guard(state.lock);
    if (!state.path.empty() && (::rmdir(state.path.c_str()) == 0 || errno == ENOENT))
        state.path.clear();
}

} // namespace platform::folders
