// sysinfo: the facts the start-up system report prints: operating system, computer and user name,
// memory, and the mounted file systems with their free space. The parsers of the system's text
// files are separate so that they can be checked against fixed texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::sysinfo {

// "<PRETTY_NAME of os-release> (<kernel name> <release> <machine>)", e.g.
// "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-18-amd64 x86_64)". Without os-release the name
// part is the kernel name alone.
std::string operatingSystem();
// The host name cut to 15 characters (the report's 16-character buffer); empty when unknown.
std::string computerName();
// The account name of the effective user (else $USER), cut to 260 characters.
std::string userName();

// Memory in KB. "Virtual" is the committed-memory view (commit limit and what is left of it):
// a 64-bit address space would tell nothing and overflow the report's numbers.
struct Memory {
    uint32_t loadPercent = 0; // share of physical memory in use (not available), 0..100
    uint64_t physicalFreeKB = 0;
    uint64_t physicalTotalKB = 0;
    uint64_t virtualFreeKB = 0;
    uint64_t virtualTotalKB = 0;
    uint64_t swapUsedKB = 0;
    uint64_t swapTotalKB = 0;
};
Memory memory();

// One mounted file system that holds files (pseudo file systems such as proc, sysfs, tmpfs and
// cgroup are left out).
struct Mount {
    std::string device;     // the mount source, e.g. "/dev/sda1" or "server:/export"
    std::string mountPoint; // e.g. "/home"
    std::string type;       // e.g. "ext4"
    std::string kind;       // "fixed", "remote" or "cdrom"
    uint64_t freeMB = 0;    // free on the file system (reserved blocks too), in 2^20 bytes
    uint64_t totalMB = 0;
};
// The mounts of /proc/self/mounts, sized.
std::vector<Mount> mounts();
// The same from a table in that file's form (the seam tests use); a missing file lists nothing.
// Fixed file systems that cannot be sized are left out.
std::vector<Mount> mountsListedIn(const std::string& mountsFile);

// The drive holding a folder, asked of the folder itself: what stands in for the mount table when
// a chroot or a private mount namespace shows none of the mounts. The mount point is the topmost
// folder above it on the same file system, the device its number ("major:minor"), the type from
// the file system's magic number ("unknown" when not one of the common ones). Nothing when the
// folder cannot be resolved or sized.
std::optional<Mount> driveOf(const std::string& folder);
// The drives the report lists: the mounts of the table, then the drive holding the program's
// folder when none of them covers its real path, so the report never loses the one drive that
// matters to the program.
std::vector<Mount> drives(
    const std::string& programFolder, const std::string& mountsFile = "/proc/self/mounts");

// The report's description of a mount: "remote" and "cdrom" alone; a fixed one as
// "fixed <type>, <device>, <free> of <total> MB free".
std::string describe(const Mount& mount);

// Parsers, exposed for tests.
// PRETTY_NAME from os-release text (quotes and backslash escapes removed); empty when absent.
std::string prettyNameFrom(const std::string& osRelease);
// Memory from /proc/meminfo text (fields MemTotal, MemAvailable (else MemFree), SwapTotal,
// SwapFree, CommitLimit, Committed_AS).
Memory memoryFrom(const std::string& meminfo);
// Mounts from /proc/mounts text (octal escapes such as \040 decoded), pseudo file systems left
// out, sizes 0; kind filled in.
std::vector<Mount> mountsFrom(const std::string& procMounts);

} // namespace platform::sysinfo
