/*
 * Checks the system report in three layers. The parser tests feed fixed text to the functions that
 * read the system's tables, so exact numbers can be expected. The live tests ask the running
 * system and can only check that the answers agree with each other and with statvfs. The drive
 * tests give drives() a mount table of their own and check when the drive holding the program is
 * added to the listed ones. The helpers at the top judge such an added drive by comparing paths
 * and device numbers.
 */
#include "platform/sysinfo.h"

#include "platform/folders.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include <sys/stat.h>
#include <sys/statvfs.h>

using namespace platform::sysinfo;

namespace {

// Compares text only, so both paths must already be free of links. A bare prefix is not enough:
// /t/ab is a prefix of /t/abc/prog, but the next character is c and not a slash, so the answer is
// false.
bool holds(const std::string& mountPoint, const std::string& path)
{
    // The root already ends in the slash that the test below looks for after the mount point: for
    // /home it would find h and answer false.
    if (mountPoint == "/")
        return true;
    return path.rfind(mountPoint, 0) == 0
        && (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

dev_t deviceOf(const std::string& path)
{
    struct stat info {};
    // A path that cannot be read gives -1, so two unreadable paths would compare equal; callers
    // need at least one side known to exist.
    return ::stat(path.c_str(), &info) == 0 ? info.st_dev : dev_t(-1);
}

// Checks a drive found from the folder alone: the file system that holds the folder, named by
// the topmost folder of it that can be seen, and sized like any other drive.
void expectDriveOf(const std::string& folder, const Mount& drive)
{
    // Resolves links and throws if the folder is missing, so the device read from it below is a
    // real one.
    const std::string real = std::filesystem::canonical(folder).string();
    EXPECT_TRUE(holds(drive.mountPoint, real)) << drive.mountPoint << " for " << real;
    EXPECT_EQ(deviceOf(drive.mountPoint), deviceOf(real)) << drive.mountPoint;
    // The top of a file system is where the parent lies on another device. The root is left out
    // because its parent path is the root itself, which would compare equal.
    if (drive.mountPoint != "/") {
        EXPECT_NE(deviceOf(std::filesystem::path(drive.mountPoint).parent_path().string()),
            deviceOf(real))
            << drive.mountPoint << " is not the top of its file system";
    }
    EXPECT_GT(drive.totalMB, 0u);
    EXPECT_LE(drive.freeMB, drive.totalMB);
    // A drive found this way shows two numbers joined by a colon where a listed one shows its
    // device path. Other kinds are described differently, a remote one by its kind alone.
    if (drive.kind == "fixed") {
        EXPECT_TRUE(std::regex_match(
            describe(drive), std::regex(R"(fixed <[^>]+>, \d+:\d+, \d+ of \d+ MB free)")))
            << describe(drive);
    }
}

} // namespace

TEST(SysInfoParsers, OsReleasePrettyName)
{
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
            "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Single Quoted'\n", "Single Quoted"},
        {"PRETTY_NAME=Bare\r\n", "Bare"},
        {"PRETTY_NAME=\"Has \\\"escapes\\\" inside\"\n", "Has \"escapes\" inside"},
        {"NAME=Nothing\nXPRETTY_NAME=\"not this\"\n", ""},
        {"", ""},
    };
    // The key has to start its line, so XPRETTY_NAME does not count; quotes, escapes and a
    // trailing carriage return are taken off the value.
    for (const auto& c : cases)
        EXPECT_EQ(c.name, prettyNameFrom(c.text)) << c.text;
}

TEST(SysInfoParsers, MemoryFromMeminfo)
{
    const Memory m = memoryFrom("MemTotal:        8000000 kB\n"
                                "MemFree:          500000 kB\n"
                                "MemAvailable:    2000000 kB\n"
                                "SwapTotal:       1000000 kB\n"
                                "SwapFree:         750000 kB\n"
                                "CommitLimit:     5000000 kB\n"
                                "Committed_AS:    6000000 kB\n");
    EXPECT_EQ(8000000u, m.physicalTotalKB);
    EXPECT_EQ(2000000u, m.physicalFreeKB); // available, not merely free
    // (8000000 - 2000000) / 8000000 is 75 percent; counting from MemFree would give about 94.
    EXPECT_EQ(75u, m.loadPercent);
    EXPECT_EQ(1000000u, m.swapTotalKB);
    EXPECT_EQ(250000u, m.swapUsedKB);
    EXPECT_EQ(5000000u, m.virtualTotalKB);
    // 5000000 - 6000000 would be below zero, so the result stops at 0 instead of wrapping round to
    // a huge number.
    EXPECT_EQ(0u, m.virtualFreeKB); // overcommitted

    // Without a MemAvailable line MemFree stands in: (1000 - 250) / 1000 is again 75 percent.
    // Empty text has a total of 0, which must not be divided by.
    const Memory old = memoryFrom("MemTotal: 1000 kB\nMemFree: 250 kB\n");
    EXPECT_EQ(250u, old.physicalFreeKB);
    EXPECT_EQ(75u, old.loadPercent);
    EXPECT_EQ(0u, memoryFrom("").loadPercent);
}

TEST(SysInfoParsers, MountsLeavePseudoFileSystemsOut)
{
    const std::vector<Mount> found = mountsFrom(
        "proc /proc proc rw 0 0\n"
        "sysfs /sys sysfs rw 0 0\n"
        "/dev/sda1 / ext4 rw,relatime 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
        "/dev/sdb1 /mnt/My\\040Disk vfat rw 0 0\n"
        "server:/export /net nfs4 rw 0 0\n"
        "/dev/sr0 /media/cd iso9660 ro 0 0\n"
        "broken-line\n");
    // Four of the nine lines remain, in table order: proc, sysfs, tmpfs and cgroup2 are dropped by
    // type, and the last line has too few fields.
    ASSERT_EQ(4u, found.size());
    EXPECT_EQ("/dev/sda1", found[0].device);
    EXPECT_EQ("/", found[0].mountPoint);
    EXPECT_EQ("ext4", found[0].type);
    EXPECT_EQ("fixed", found[0].kind);
    // The mount table writes a space as the octal escape \040, which has to be decoded before the
    // path can be used.
    EXPECT_EQ("/mnt/My Disk", found[1].mountPoint);
    EXPECT_EQ("remote", found[2].kind);
    EXPECT_EQ("cdrom", found[3].kind);

    // Sizes are set by hand so that the description can be compared word for word.
    Mount fixed = found[0];
    fixed.freeMB = 1234;
    fixed.totalMB = 5678;
    EXPECT_EQ("fixed <ext4>, /dev/sda1, 1234 of 5678 MB free", describe(fixed));
    EXPECT_EQ("remote", describe(found[2]));
}

TEST(SysInfoLive, AnswersDescribeThisSystem)
{
    const std::string os = operatingSystem();
    EXPECT_NE(std::string::npos, os.find("Linux")) << os;
    EXPECT_LE(computerName().size(), 15u);
    EXPECT_FALSE(userName().empty());

    const Memory m = memory();
    EXPECT_GT(m.physicalTotalKB, 0u);
    EXPECT_LE(m.physicalFreeKB, m.physicalTotalKB);
    EXPECT_LE(m.loadPercent, 100u);
    EXPECT_LE(m.swapUsedKB, m.swapTotalKB);
    EXPECT_LE(m.virtualFreeKB, m.virtualTotalKB);

    // A chroot or a private mount namespace may show no mount at all: whatever is listed must
    // make sense, and the drive holding the program is always among the report's drives.
    for (const Mount& mount : mounts()) {
        EXPECT_NE("/proc", mount.mountPoint);
        if (mount.kind == "fixed") {
            EXPECT_GT(mount.totalMB, 0u) << mount.mountPoint;
            EXPECT_LE(mount.freeMB, mount.totalMB) << mount.mountPoint;
        }
    }
    const std::string program = platform::folders::exeFolder();
    ASSERT_FALSE(program.empty());
    // holds() compares text, so a program folder reached through a link has to be resolved first.
    const std::string real = std::filesystem::canonical(program).string();
    bool held = false;
    for (const Mount& drive : drives(program))
        held = held || holds(drive.mountPoint, real);
    EXPECT_TRUE(held) << "no drive listed for " << real;
}

TEST(SysInfoLive, FreeSpaceIsEveryFreeBlockOfTheDrive)
{
    // The blocks kept back for the administrator (5% of an ext4 drive by default) are free space
    // of the drive too; a report of the user's share alone falls short by them.
    for (const Mount& mount : mounts()) {
        struct statvfs space {};
        if (mount.kind != "fixed" || statvfs(mount.mountPoint.c_str(), &space) != 0)
            continue;
        // Block counts are in units of f_frsize; f_bsize serves only where that is 0.
        const uint64_t unit = space.f_frsize ? space.f_frsize : space.f_bsize;
        // f_bfree includes the reserved blocks, f_bavail would not. The product is in bytes and
        // the shift turns it into MB: 262144 blocks of 4096 bytes give 1024.
        const double freeMB = double(uint64_t(space.f_bfree) * unit >> 20);
        // Other programs write meanwhile: a little slack either way.
        EXPECT_NEAR(freeMB, double(mount.freeMB), 64.0) << mount.mountPoint;
    }
}

TEST(SysInfoDrives, EmptyMountTableStillNamesTheProgramsDrive)
{
    vexo_test::TempDir dir;
    const std::string program = dir.path() + "game/bin/";
    std::filesystem::create_directories(program);
    const std::string empty = dir.write("mounts", "");

    // A table that is empty and one that cannot be opened must lead to the same result.
    for (const std::string& table : {empty, dir.file("no-such-mounts")}) {
        const std::vector<Mount> found = drives(program, table);
        ASSERT_EQ(1u, found.size()) << table;
        expectDriveOf(program, found[0]);
        // Free space as the other drives count it: every free block.
        struct statvfs space {};
        ASSERT_EQ(0, statvfs(program.c_str(), &space));
        const uint64_t unit = space.f_frsize ? space.f_frsize : space.f_bsize;
        EXPECT_NEAR(double(uint64_t(space.f_bfree) * unit >> 20), double(found[0].freeMB), 64.0);
    }
    // A folder that is not there gives no drive rather than a made-up one.
    EXPECT_TRUE(drives(dir.path() + "missing/", empty).empty());
    EXPECT_FALSE(driveOf(dir.path() + "missing/").has_value());
}

TEST(SysInfoDrives, ProgramsDriveAddedOnlyWhenNoListedMountHoldsIt)
{
    vexo_test::TempDir dir;
    // The tables below are built from this path, and a link left in it would keep their mount
    // points from matching the resolved program folder.
    const std::string base = std::filesystem::canonical(dir.path()).string();
    for (const char* folder : {"ab", "abc/prog", "My Disk/prog"})
        std::filesystem::create_directories(base + "/" + folder);
    // Gives the program a second path whose text does not start with the mount point /abc, though
    // the folder lies under it.
    std::filesystem::create_directory_symlink(base + "/abc/prog", base + "/link");

    const struct {
        const char* name;
        std::string table;
        std::string program;
        std::size_t listed; // mounts of the table that are kept
        bool added;         // whether the program's own drive follows them
    } cases[] = {
        {"root holds everything", "/dev/sda1 / ext4 rw 0 0\n", base + "/abc/prog/", 1, false},
        {"mount above the program", "/dev/sdz9 " + base + "/abc ext4 rw 0 0\n",
            base + "/abc/prog/", 1, false},
        {"name that only starts alike", "/dev/sdz9 " + base + "/ab ext4 rw 0 0\n",
            base + "/abc/prog/", 1, true},
        {"escaped space in the mount point", "/dev/sdz9 " + base + "/My\\040Disk ext4 rw 0 0\n",
            base + "/My Disk/prog/", 1, false},
        {"program reached through a link", "/dev/sdz9 " + base + "/abc ext4 rw 0 0\n",
            base + "/link/", 1, false},
        {"mount point that cannot be sized", "/dev/sdz9 /no/such/mount/point ext4 rw 0 0\n",
            base + "/abc/prog/", 0, true},
        {"only pseudo file systems, as in a chroot",
            "proc /proc proc rw 0 0\ntmpfs " + base + " tmpfs rw 0 0\n", base + "/abc/prog/", 0,
            true},
        {"remote drive holding the program", "srv:/export " + base + " nfs4 rw 0 0\n",
            base + "/abc/prog/", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Mount> found = drives(c.program, dir.write("mounts", c.table));
        // A name that only starts alike gives 1 + 1 = 2 drives; a mount point that cannot be sized
        // is dropped, leaving 0 + 1 = 1.
        ASSERT_EQ(c.listed + (c.added ? 1 : 0), found.size());
        // Devices from the tables contain a slash, as in /dev/sdz9 or srv:/export, so this also
        // shows that the listed drives come first and the added one last.
        for (std::size_t i = 0; i < c.listed; ++i)
            EXPECT_NE(found[i].device.find('/'), std::string::npos) << found[i].device;
        if (c.added)
            expectDriveOf(c.program, found.back());
    }
}
