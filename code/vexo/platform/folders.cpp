#include "platform/folders.h"

#include <cerrno>
#include <cstdlib>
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
