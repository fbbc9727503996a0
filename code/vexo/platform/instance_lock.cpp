/*
 * Guards against a second running copy with an exclusive flock on a named file. acquire picks the
 * folder and acquireIn opens and locks the file there. The lock lasts while the descriptor in m_fd
 * stays open, until release or process end.
 */
#include "platform/instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// Keeps the name to one path component: "../a b" becomes ".._a_b", then "_.._a_b".
std::string safeFileName(const std::string& name)
{
    std::string result;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '.' || c == '-' || c == '_';
        result += plain ? c : '_';
    }
    // "." and ".." would name folders, and a leading dot hides the file.
    if (result.empty() || result[0] == '.')
        result.insert(result.begin(), '_');
    return result;
}

} // namespace

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Result InstanceLock::acquire(const std::string& applicationName,
    const std::string& dataFolder)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime && runtime[0] == '/' && access(runtime, W_OK | X_OK) == 0)
        folder = runtime;
    else {
        // The data folder may not exist yet on a first start: the lock comes before the
        // application makes its folders.
        folder = dataFolder;
        // A failure here shows up later, when open fails and the result is Unavailable.
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::create_directories(folder, ignored);
    }
    return acquireIn(folder, applicationName);
}

InstanceLock::Result InstanceLock::acquireIn(const std::string& folder,
    const std::string& applicationName)
{
    // flock belongs to the open file, so a lock still held here would make the new attempt on the
    // same path report AlreadyRunning.
    release();
    if (folder.empty())
        return Result::Unavailable;
    m_path = folder;
    if (m_path.back() != '/')
        m_path += '/';
    m_path += safeFileName(applicationName) + ".lock";

    // Without O_CLOEXEC, a program started from this one would inherit the descriptor and could
    // keep the lock after this process ends.
    const int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Result::Unavailable;
    int rc;
    do
        rc = flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // errno is read before close, which may overwrite it.
        const bool busy = errno == EWOULDBLOCK;
        close(fd);
        return busy ? Result::AlreadyRunning : Result::Unavailable;
    }
    m_fd = fd;
    return Result::Acquired;
}

void InstanceLock::release()
{
    if (m_fd < 0)
        return;
    flock(m_fd, LOCK_UN);
    close(m_fd);
    m_fd = -1;
}

} // namespace platform
