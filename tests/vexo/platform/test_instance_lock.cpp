#include "platform/instance_lock.h"

#include <cstdlib>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "support/test_support.h"

using platform::InstanceLock;

namespace {

// Runs `body` in a child process and answers its exit code (-1 when it did not exit normally).
template <class Body> int inChild(Body body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int tryLock(const std::string& folder)
{
    InstanceLock lock;
    return int(lock.acquireIn(folder, "Game"));
}

} // namespace

TEST(InstanceLock, ASecondHolderFindsItHeld)
{
    vexo_test::TempDir dir;
    InstanceLock first;
    ASSERT_EQ(InstanceLock::Result::Acquired, first.acquireIn(dir.path(), "Game"));
    EXPECT_TRUE(first.held());
    EXPECT_EQ(dir.path() + "Game.lock", first.path());

    // Another process, and another holder in this process, are both refused.
    EXPECT_EQ(int(InstanceLock::Result::AlreadyRunning), inChild([&] { return tryLock(dir.path()); }));
    InstanceLock second;
    EXPECT_EQ(InstanceLock::Result::AlreadyRunning, second.acquireIn(dir.path(), "Game"));
    EXPECT_FALSE(second.held());
    // A different application is not blocked.
    EXPECT_EQ(InstanceLock::Result::Acquired, second.acquireIn(dir.path(), "Other"));

    first.release();
    EXPECT_FALSE(first.held());
    EXPECT_EQ(int(InstanceLock::Result::Acquired), inChild([&] { return tryLock(dir.path()); }));
}

TEST(InstanceLock, AHolderThatDiesLetsTheNextStart)
{
    vexo_test::TempDir dir;
    int toChild[2], toParent[2];
    ASSERT_EQ(0, pipe(toChild));
    ASSERT_EQ(0, pipe(toParent));
    const pid_t pid = fork();
    if (pid == 0) {
        InstanceLock lock;
        const char answer = lock.acquireIn(dir.path(), "Game") == InstanceLock::Result::Acquired;
        (void)!write(toParent[1], &answer, 1);
        char go;
        (void)!read(toChild[0], &go, 1);
        _exit(0); // no release: the system drops the lock with the process
    }
    char answer = 0;
    ASSERT_EQ(1, read(toParent[0], &answer, 1));
    ASSERT_EQ(1, answer);
    InstanceLock lock;
    EXPECT_EQ(InstanceLock::Result::AlreadyRunning, lock.acquireIn(dir.path(), "Game"));
    (void)!write(toChild[1], "x", 1);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(InstanceLock::Result::Acquired, lock.acquireIn(dir.path(), "Game"));
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        close(fd);
}

TEST(InstanceLock, FileNameAndFolder)
{
    vexo_test::TempDir dir;
    InstanceLock lock;
    // The name cannot lead the file out of the folder.
    EXPECT_EQ(InstanceLock::Result::Acquired, lock.acquireIn(dir.path(), "../up/My Game"));
    EXPECT_EQ(dir.path() + "_.._up_My_Game.lock", lock.path());
    EXPECT_TRUE(std::filesystem::exists(lock.path()));

    EXPECT_EQ(InstanceLock::Result::Unavailable, lock.acquireIn(dir.path() + "missing/", "Game"));
    EXPECT_FALSE(lock.held());

    // The runtime folder when there is one, else the game's own data folder, made on a first start.
    const std::string data = dir.path() + "data/Velmora/Game/";
    {
        vexo_test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path() + "run");
        std::filesystem::create_directory(dir.path() + "run");
        EXPECT_EQ(InstanceLock::Result::Acquired, lock.acquire("Game", data));
        EXPECT_EQ(dir.path() + "run/Game.lock", lock.path());
        EXPECT_FALSE(std::filesystem::exists(data));
    }
    for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative",
             "/nonexistent-runtime-folder"}) {
        vexo_test::ScopedEnv unset("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(InstanceLock::Result::Acquired, lock.acquire("Game", data))
            << (runtime ? runtime : "(unset)");
        EXPECT_EQ(data + "Game.lock", lock.path());
    }
}
