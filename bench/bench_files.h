// A file written the way the program writes none: straight into place, without a temporary file
// or a flush to the disk. Its write costs the copy into the system's cache alone, the CPU part of
// what the program's replacing write costs, so a reference built on it computes rather than waits.
#pragma once

#include "kernel/a_file.h"

#include <cstddef>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace vexo_bench {

inline bool writeUnflushed(const std::string& path, const void* data, size_t length)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char* at = static_cast<const char*>(data);
    bool ok = true;
    while (ok && length > 0) {
        const ssize_t n = ::write(fd, at, length);
        ok = n > 0;
        if (ok) {
            at += n;
            length -= static_cast<size_t>(n);
        }
    }
    ok = ::close(fd) == 0 && ok;
    // As the program's write does: the file layer forgets what it knew of the folder.
    file_changedOnDisk(path);
    return ok;
}

} // namespace vexo_bench
