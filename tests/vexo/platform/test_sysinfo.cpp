#include "platform/sysinfo.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>

using namespace platform::sysinfo;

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
    EXPECT_EQ(75u, m.loadPercent);
    EXPECT_EQ(1000000u, m.swapTotalKB);
    EXPECT_EQ(250000u, m.swapUsedKB);
    EXPECT_EQ(5000000u, m.virtualTotalKB);
    EXPECT_EQ(0u, m.virtualFreeKB); // overcommitted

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
    ASSERT_EQ(4u, found.size());
    EXPECT_EQ("/dev/sda1", found[0].device);
    EXPECT_EQ("/", found[0].mountPoint);
    EXPECT_EQ("ext4", found[0].type);
    EXPECT_EQ("fixed", found[0].kind);
    EXPECT_EQ("/mnt/My Disk", found[1].mountPoint);
    EXPECT_EQ("remote", found[2].kind);
    EXPECT_EQ("cdrom", found[3].kind);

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

    const std::vector<Mount> all = mounts();
    ASSERT_FALSE(all.empty());
    for (const Mount& mount : all) {
        EXPECT_NE("/proc", mount.mountPoint);
        if (mount.kind == "fixed") {
            EXPECT_GT(mount.totalMB, 0u) << mount.mountPoint;
            EXPECT_LE(mount.freeMB, mount.totalMB) << mount.mountPoint;
        }
    }
}

TEST(SysInfoLive, FreeSpaceIsEveryFreeBlockOfTheDrive)
{
    // The blocks kept back for the administrator (5% of an ext4 drive by default) are free space
    // of the drive too; a report of the user's share alone falls short by them.
    for (const Mount& mount : mounts()) {
        struct statvfs space {};
        if (mount.kind != "fixed" || statvfs(mount.mountPoint.c_str(), &space) != 0)
            continue;
        const uint64_t unit = space.f_frsize ? space.f_frsize : space.f_bsize;
        const double freeMB = double(uint64_t(space.f_bfree) * unit >> 20);
        // Other programs write meanwhile: a little slack either way.
        EXPECT_NEAR(freeMB, double(mount.freeMB), 64.0) << mount.mountPoint;
    }
}
