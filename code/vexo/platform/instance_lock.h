// instance_lock: one running copy of the program per user. The first copy holds an advisory lock
// on a file named after the application for its whole life; a second copy finds it held. The
// system drops the lock when the holder ends, however it ends, so a crash never blocks the next
// start.
#pragma once

#include <string>

namespace platform {

class InstanceLock {
public:
    enum class Result {
        Acquired,       // this process is the only copy
        AlreadyRunning, // another process holds the lock
        Unavailable,    // the lock file could not be opened (no folder, no rights)
    };

    InstanceLock() = default;
    ~InstanceLock(); // releases
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock "<name>.lock" in $XDG_RUNTIME_DIR, else in the application's data folder (a
    // real path, made when missing). Characters other than letters, digits, '.', '-' and '_' in
    // the name become '_'.
    Result acquire(const std::string& applicationName, const std::string& dataFolder);
    // The same with the folder given (a real path); used by acquire and by tests.
    Result acquireIn(const std::string& folder, const std::string& applicationName);
    // Lets the lock go; the file stays (removing it could let two copies hold different files).
    void release();

    bool held() const { return m_fd >= 0; }
    // The lock file of the last acquire (empty before).
    const std::string& path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace platform
