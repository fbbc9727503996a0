// A folder that takes no new files for the lifetime of an object. For a user, by its
// permissions. For the superuser, whom permissions do not stop: in a process whose mounts are its
// own (fresh_process.h), by the folder bound read-only over itself there, which holds on any file
// system and for no other process; elsewhere by the file system's immutable flag, which not every
// file system supports.
#pragma once

#include "support/fresh_process.h"

#include <cstring>
#include <string>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo_test {

// What a test says when a folder cannot be locked, where it fails rather than pass unchecked.
constexpr const char* kCannotLock = "the folder could be made unwritable neither by its "
                                    "permissions, nor by a read-only mount in a mount namespace "
                                    "of the process's own, nor by the immutable flag";

// Sets or clears the folder's immutable flag, which keeps even the superuser from writing in it.
inline bool SetImmutable(const std::string& folder, bool on)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// The folder bound read-only over itself, in this process's mount namespace.
inline bool MountReadOnly(const std::string& folder)
{
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0)
        return true;
    ::umount2(folder.c_str(), MNT_DETACH);
    return false;
}

// Makes a folder unwritable for this process, and the processes it starts, for its lifetime.
class Unwritable {
public:
    explicit Unwritable(std::string folder)
        : m_folder(std::move(folder))
    {
        if (::geteuid() != 0)
            m_refusal = ::chmod(m_folder.c_str(), 0555) == 0 ? EACCES : 0;
        else if (HasMountsOfItsOwn() && MountReadOnly(m_folder))
            m_refusal = EROFS;
        else if (SetImmutable(m_folder, true))
            m_refusal = EPERM;
    }
    ~Unwritable()
    {
        switch (m_refusal) {
        case EROFS:
            ::umount2(m_folder.c_str(), MNT_DETACH);
            break;
        case EPERM:
            SetImmutable(m_folder, false);
            break;
        default:
            ::chmod(m_folder.c_str(), 0755);
        }
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    bool ok() const { return m_refusal != 0; }
    // What the system says when a file is refused in the folder.
    std::string reason() const { return std::strerror(m_refusal); }

private:
    std::string m_folder;
    int m_refusal = 0; // the error a new file in the folder meets; 0 while it is not locked
};

} // namespace vexo_test
