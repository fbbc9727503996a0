// A test run again in a fresh process of this test program, alone there, with mounts of its own
// where the system allows them: what it changes in its process (the mounts above all) reaches no
// other test, the rest of its group included. The first process waits for it and takes its
// result as the test's.
#pragma once

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vexo_test {

namespace fresh_process {

// Set in the fresh process's environment: the full name of the test it runs.
constexpr const char* kTestVariable = "VEXO_TEST_FRESH_PROCESS";
// A fresh process that has not ended by then has failed the test.
constexpr int kGiveUpSeconds = 900;

struct Start {
    std::string test; // the test this process was started for; empty in a first process
    bool ownMounts = false;
};

// Taken as the process starts, before it has threads, so that all of them share the mount
// namespace made here. The variable leaves the environment: the processes this one starts are
// first processes again, and share its mounts.
inline const Start g_start = [] {
    Start start;
    if (const char* test = std::getenv(kTestVariable)) {
        start.test = test;
        unsetenv(kTestVariable);
        // Only the superuser may; the mounts made in it go nowhere else.
        start.ownMounts = ::unshare(CLONE_NEWNS) == 0
            && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }
    return start;
}();

inline std::string CurrentTest()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

} // namespace fresh_process

// Whether the mounts of this process are its own: a fresh process, started by the superuser.
inline bool HasMountsOfItsOwn() { return fresh_process::g_start.ownMounts; }

// In a fresh process only (it changes the whole process): makes the superuser obey files'
// permissions as any user does, by giving up the powers to read and write past them. True when
// this process now does; always so for another user.
inline bool ObeyFilePermissions()
{
    if (fresh_process::g_start.test.empty())
        return false;
    if (::geteuid() != 0)
        return true;
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned powers = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    data[0].effective &= ~powers;
    if (::syscall(SYS_capset, &header, data) != 0)
        return false;
    // Proven, not assumed: a file the owner may not read stays shut.
    TempDir dir;
    const std::string probe = dir.write("probe", "x");
    if (::chmod(probe.c_str(), 0) != 0)
        return false;
    const int fd = ::open(probe.c_str(), O_RDONLY);
    if (fd >= 0)
        ::close(fd);
    ::chmod(probe.c_str(), 0600);
    return fd < 0;
}

// In the test's first process: runs the running test again in a fresh process, alone, and fails
// this one unless it passed there; true, and the test returns. In that fresh process: false, and
// the test goes on.
inline bool RunInAFreshProcess()
{
    const std::string test = fresh_process::CurrentTest();
    if (test.empty() || fresh_process::g_start.test == test)
        return false;
    const TempDir dir;
    const std::string output = dir.file("output.txt");
    const std::string filter = "--gtest_filter=" + test;
    const pid_t child = fork();
    if (child == 0) {
        // The test runs whatever shard started this process, and writes no report of its own.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        unsetenv("GTEST_OUTPUT");
        setenv(fresh_process::kTestVariable, test.c_str(), 1);
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
        }
        char* const argv[] = { const_cast<char*>("test"), const_cast<char*>(filter.c_str()),
            const_cast<char*>("--gtest_color=no"), nullptr };
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    int status = 0;
    bool ended = false;
    for (int waited = 0; child > 0 && !ended && waited < fresh_process::kGiveUpSeconds * 20;
         ++waited) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended)
            ::usleep(50000);
    }
    if (child > 0 && !ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    // A run that selected no test, or skipped it, exits with 0 too: it passes nothing.
    const std::string said = readFile(output);
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0
        && said.find("[  PASSED  ] 1 test.") != std::string::npos
        && said.find("[  SKIPPED ]") == std::string::npos)
        << test << " in a fresh process of its own "
        << (!ended ? "did not end" : WIFEXITED(status) ? "ended" : "was killed") << ":\n"
        << said;
    return true;
}

} // namespace vexo_test
