/*
 * Turns kernel text files and system calls into the strings and records of a system report. Text
 * files are read whole by readText and handed to parsers that see only a string; a failed read
 * looks like an empty file, so it ends in empty strings, zeros or an empty list, not an error.
 * Drives take the longest path: mountsFrom parses and classifies rows, mountsListedIn adds sizes,
 * and drives falls back on driveOf when covers matches no row. Only constant lookup tables outlive
 * a call, so the functions can be called in any order.
 */
#include "platform/sysinfo.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform::sysinfo {

namespace {

std::string readText(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    // Reads up to the end of the stream instead of asking for the size first, because files under
    // /proc report a size of 0.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// File systems that hold no files of the user's: kernel interfaces and memory-backed scratch.
bool isPseudo(const std::string& type)
{
    static const std::set<std::string> kPseudo = {"proc", "sysfs", "devtmpfs", "devpts", "tmpfs",
        "ramfs", "securityfs", "cgroup", "cgroup2", "pstore", "bpf", "debugfs", "tracefs", "mqueue",
        "hugetlbfs", "configfs", "fusectl", "autofs", "binfmt_misc", "efivarfs", "rpc_pipefs",
        "nsfs", "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal", "none"};
    return kPseudo.count(type) != 0;
}

std::string kindOf(const std::string& type)
{
    static const std::set<std::string> kRemote = {"nfs", "nfs4", "cifs", "smb3", "smbfs",
        "fuse.sshfs", "9p", "afs", "ceph", "glusterfs"};
    if (kRemote.count(type))
        return "remote";
    if (type == "iso9660" || type == "udf")
        return "cdrom";
    // Every type in neither group lands here, including the "unknown" that driveOf may pass, so an
    // unfamiliar file system is treated as local and gets sized.
    return "fixed";
}

// /proc/mounts writes space, tab, newline and backslash in names as three octal digits.
std::string unescapeMountField(const std::string& field)
{
    std::string result;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            // The first digit stops at 3 so that the value fits a byte: \377 is 3*64 + 7*8 + 7 =
            // 255. A backslash without three such digits is copied as it stands.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                result += char((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                // Together with the loop's own step this passes all four characters, so a decoded
                // backslash is not read again as the start of another escape: \134040 becomes the
                // text \040.
                i += 3;
                continue;
            }
        }
        result += field[i];
    }
    return result;
}

uint64_t fieldKB(const std::string& meminfo, const char* name, bool* found = nullptr)
{
    // The colon makes the whole field name count, so a name that is only the beginning of a longer
    // one does not match.
    const std::string key = std::string(name) + ":";
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        if (found)
            *found = true;
        // strtoull skips the padding blanks and stops at the unit: "MemTotal:   16384 kB" gives
        // 16384.
        return std::strtoull(line.c_str() + key.size(), nullptr, 10);
    }
    if (found)
        *found = false;
    return 0;
}

// Sizes from statvfs; false when the file system cannot be asked or holds no blocks.
bool measure(const std::string& path, Mount& mount)
{
    struct statvfs space {};
    // Leaves before anything is written, so the mount keeps its old sizes on failure.
    if (::statvfs(path.c_str(), &space) != 0 || space.f_blocks == 0)
        return false;
    const uint64_t unit = space.f_frsize ? space.f_frsize : space.f_bsize;
    // All free blocks, those kept back for the administrator included: the report tells the
    // state of the drive, not this user's share of it.
    mount.freeMB = uint64_t(space.f_bfree) * unit >> 20;
    // The product is formed before the shift: 262144 blocks of 4096 bytes are 2^30 bytes, which
    // gives 1024 MB. A remainder below one MB is dropped.
    mount.totalMB = uint64_t(space.f_blocks) * unit >> 20;
    return true;
}

// The names the mount table would give, for the file systems a program is likely to sit on
// (ext2 and ext3 share ext4's number and are served by its driver).
std::string typeFromMagic(uint64_t magic)
{
    // The spellings have to match those in kindOf, which driveOf applies to the result: 0x6969
    // gives "nfs" and so "remote".
    static const std::map<uint64_t, const char*> kNames = {{0xEF53, "ext4"},
        {0x58465342, "xfs"}, {0x9123683E, "btrfs"}, {0xF2F52010, "f2fs"},
        {0x794C7630, "overlay"}, {0x01021994, "tmpfs"}, {0x65735546, "fuse"}, {0x4D44, "vfat"},
        {0x6969, "nfs"}, {0xFF534D42, "cifs"}, {0xFE534D42, "smb3"}, {0x01021997, "9p"},
        {0x00C36400, "ceph"}, {0x9660, "iso9660"}, {0x15013346, "udf"}};
    const auto found = kNames.find(magic);
    return found == kNames.end() ? "unknown" : found->second;
}

std::string realPath(const std::string& path)
{
    // With a null buffer realpath allocates the result, which is why it is copied and then freed
    // here.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return std::string();
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// Whether a mount point holds a path, whole path components only: "/home" holds "/home/a" but
// not "/homework".
bool covers(std::string mountPoint, const std::string& path)
{
    while (mountPoint.size() > 1 && mountPoint.back() == '/')
        mountPoint.pop_back();
    // The root needs its own case: the test below would look for a second '/' right after the
    // first and turn "/home" away.
    if (mountPoint == "/")
        return !path.empty() && path[0] == '/';
    return path.compare(0, mountPoint.size(), mountPoint) == 0
        && (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

std::string cut(std::string text, std::size_t length)
{
    if (text.size() > length)
        text.resize(length);
    return text;
}

} // namespace

std::string prettyNameFrom(const std::string& osRelease)
{
    std::istringstream lines(osRelease);
    std::string line;
    while (std::getline(lines, line)) {
        static const std::string kKey = "PRETTY_NAME=";
        if (line.compare(0, kKey.size(), kKey) != 0)
            continue;
        std::string value = line.substr(kKey.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
            value.pop_back();
        std::string result;
        const char quote = !value.empty() && (value[0] == '"' || value[0] == '\'') ? value[0] : 0;
        for (std::size_t i = quote ? 1 : 0; i < value.size(); ++i) {
            if (quote && value[i] == quote)
                break;
            // Steps over the backslash and takes the next character unseen by the quote test
            // above, so "A\"B" in double quotes yields A"B. Within single quotes a backslash is an
            // ordinary character.
            if (value[i] == '\\' && quote != '\'' && i + 1 < value.size())
                ++i;
            result += value[i];
        }
        return result;
    }
    return std::string();
}

std::string operatingSystem()
{
    std::string name = prettyNameFrom(readText("/etc/os-release"));
    if (name.empty())
        name = prettyNameFrom(readText("/usr/lib/os-release"));
    utsname system{};
    if (uname(&system) != 0)
        return name;
    const std::string kernel = std::string(system.sysname) + " " + system.release + " " + system.machine;
    return name.empty() ? kernel : name + " (" + kernel + ")";
}

std::string computerName()
{
    char host[256] = {};
    // One byte is held back from the zeroed buffer, so the name stays terminated even if
    // gethostname fills all it was given.
    if (gethostname(host, sizeof host - 1) != 0)
        return std::string();
    return cut(host, 15);
}

std::string userName()
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r also returns 0 when there is no such account, leaving found null. The name points
    // into the local buffer, so it has to be copied before returning.
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return cut(found->pw_name, 260);
    const char* user = std::getenv("USER");
    return cut(user ? user : "", 260);
}

Memory memoryFrom(const std::string& meminfo)
{
    Memory memory;
    memory.physicalTotalKB = fieldKB(meminfo, "MemTotal");
    bool haveAvailable = false;
    memory.physicalFreeKB = fieldKB(meminfo, "MemAvailable", &haveAvailable);
    // Decided by the flag and not by the value, since a MemAvailable of 0 is a real answer.
    if (!haveAvailable)
        memory.physicalFreeKB = fieldKB(meminfo, "MemFree");
    // Keeps the unsigned subtraction below from wrapping and the load within 0 to 100. With 16000
    // KB in total and 4000 free the load is 12000 * 100 / 16000 = 75.
    if (memory.physicalFreeKB > memory.physicalTotalKB)
        memory.physicalFreeKB = memory.physicalTotalKB;
    if (memory.physicalTotalKB > 0)
        memory.loadPercent = uint32_t(
            (memory.physicalTotalKB - memory.physicalFreeKB) * 100 / memory.physicalTotalKB);
    memory.swapTotalKB = fieldKB(meminfo, "SwapTotal");
    const uint64_t swapFree = fieldKB(meminfo, "SwapFree");
    memory.swapUsedKB = swapFree < memory.swapTotalKB ? memory.swapTotalKB - swapFree : 0;
    memory.virtualTotalKB = fieldKB(meminfo, "CommitLimit");
    const uint64_t committed = fieldKB(meminfo, "Committed_AS");
    // Overcommit lets the committed amount pass the limit; nothing is then left.
    memory.virtualFreeKB = committed < memory.virtualTotalKB ? memory.virtualTotalKB - committed : 0;
    return memory;
}

Memory memory() { return memoryFrom(readText("/proc/meminfo")); }

std::vector<Mount> mountsFrom(const std::string& procMounts)
{
    std::vector<Mount> result;
    std::istringstream lines(procMounts);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Mount mount;
        if (!(fields >> mount.device >> mount.mountPoint >> mount.type))
            continue;
        if (isPseudo(mount.type))
            continue;
        // Decoding has to follow the split into fields: a decoded blank in "/media/My\040Disk"
        // would otherwise cut the mount point short.
        mount.device = unescapeMountField(mount.device);
        mount.mountPoint = unescapeMountField(mount.mountPoint);
        mount.kind = kindOf(mount.type);
        result.push_back(std::move(mount));
    }
    return result;
}

std::vector<Mount> mountsListedIn(const std::string& mountsFile)
{
    std::vector<Mount> result;
    for (Mount& mount : mountsFrom(readText(mountsFile.c_str()))) {
        // Remote file systems are only named, as the report shows no sizes for them; asking a
        // dead server could hang the start-up.
        if (mount.kind == "fixed" && !measure(mount.mountPoint, mount))
            continue;
        result.push_back(std::move(mount));
    }
    return result;
}

std::vector<Mount> mounts() { return mountsListedIn("/proc/self/mounts"); }

std::optional<Mount> driveOf(const std::string& folder)
{
    const std::string real = realPath(folder);
    struct stat here {};
    if (real.empty() || ::stat(real.c_str(), &here) != 0)
        return std::nullopt;
    Mount drive;
    if (!measure(real, drive))
        return std::nullopt;
    struct statfs system {};
    drive.type = ::statfs(real.c_str(), &system) == 0 ? typeFromMagic(uint64_t(system.f_type))
                                                      : "unknown";
    drive.kind = kindOf(drive.type);
    // Built from the device number that stat reports, as no mount source is known here.
    drive.device = std::to_string(major(here.st_dev)) + ":" + std::to_string(minor(here.st_dev));
    // Climb while the parent is still the same file system: where that stops is as near to the
    // mount point as can be seen from here ("/" inside a chroot).
    drive.mountPoint = real;
    while (drive.mountPoint != "/") {
        const std::size_t slash = drive.mountPoint.rfind('/');
        // For a folder directly under the root the slash is at 0 and substr would give an empty
        // name, so the root is named outright.
        const std::string parent = slash == 0 ? "/" : drive.mountPoint.substr(0, slash);
        struct stat above {};
        // A parent that cannot be examined ends the climb like a change of device does. If
        // /srv/game and /srv share a device and the root has another, the result is "/srv".
        if (::stat(parent.c_str(), &above) != 0 || above.st_dev != here.st_dev)
            break;
        drive.mountPoint = parent;
    }
    return drive;
}

std::vector<Mount> drives(const std::string& programFolder, const std::string& mountsFile)
{
    std::vector<Mount> result = mountsListedIn(mountsFile);
    const std::string real = programFolder.empty() ? std::string() : realPath(programFolder);
    if (real.empty())
        return result;
    // One covering row is enough, and a listed "/" covers every resolved path, so the fallback
    // below runs only when the table has no row above the folder.
    for (const Mount& mount : result)
        if (covers(mount.mountPoint, real))
            return result;
    if (std::optional<Mount> drive = driveOf(real))
        result.push_back(std::move(*drive));
    return result;
}

std::string describe(const Mount& mount)
{
    // Sizes are left out for these kinds because mountsListedIn does not fill them in.
    if (mount.kind != "fixed")
        return mount.kind;
    return "fixed <" + mount.type + ">, " + mount.device + ", " + std::to_string(mount.freeMB)
        + " of " + std::to_string(mount.totalMB) + " MB free";
}

} // namespace platform::sysinfo
