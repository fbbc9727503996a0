// A folder that takes no new files for the lifetime of an object: by its permissions, or for the
// superuser, whom permissions do not stop, by the file system's immutable flag.
#pragma once

#include <string>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo_test {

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

// Makes a folder unwritable for this process for its lifetime.
class Unwritable {
public:
    explicit Unwritable(std::string folder)
        : m_folder(std::move(folder))
    {
        if (::geteuid() == 0)
            m_ok = m_immutable = SetImmutable(m_folder, true);
        else
            m_ok = ::chmod(m_folder.c_str(), 0555) == 0;
    }
    ~Unwritable()
    {
        if (m_immutable)
            SetImmutable(m_folder, false);
        else
            ::chmod(m_folder.c_str(), 0755);
    }
    bool ok() const { return m_ok; }

private:
    std::string m_folder;
    bool m_ok = false;
    bool m_immutable = false;
};

} // namespace vexo_test
