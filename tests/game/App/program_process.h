// The program in a process of its own, started from this test program as a user starts it: a
// child test of the same executable runs the game the way the entry does and leaves with its
// exit code. What the user would read on the terminal is kept in a file.
#pragma once

#include "App/Main.h"
#include "platform/clock.h"
#include "platform/render.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace program_process {

// Set in the child's environment: the program folder it runs the game over.
constexpr const char* kProgramVariable = "VEXO_TEST_PROGRAM_FOLDER";
// A program that neither ends nor answers within this long has failed the test.
constexpr int kGiveUpSeconds = 120;

// The body of a child test: runs the game over the folder the parent named and leaves with its
// exit code. Answers false, for the child test to skip, outside such a child.
inline bool RunProgramIfChild()
{
    const char* folder = std::getenv(kProgramVariable);
    if (!folder)
        return false;
    alarm(kGiveUpSeconds);
    const int result = [folder] {
        cMain app;
        app.SetRendererFactory(
            [](platform::Window&, int w, int h) { return platform::Renderer::createNull(w, h); });
        // Made after the application, so that every path resolves through it.
        aFileServer files(folder);
        return RunGame(app, "QELM3", "", "Velmora");
    }();
    std::exit(result);
}

// Starts this test program again, running only the child test over the program folder, with the
// extra environment; its standard error goes to the file when one is named.
inline pid_t Start(const std::string& childTest, const std::string& folder,
    const std::vector<std::pair<std::string, std::string>>& environment = {},
    const std::string& stderrFile = "")
{
    const vexo_test::ScopedEnv program(kProgramVariable, folder);
    const std::string filter = "--gtest_filter=" + childTest;
    const pid_t child = fork();
    if (child == 0) {
        // The child runs its one test whatever shard started the parent.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (!stderrFile.empty()) {
            const int fd = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0)
                ::dup2(fd, STDERR_FILENO);
        }
        char* const argv[] = { const_cast<char*>("test_game"), const_cast<char*>(filter.c_str()),
            nullptr };
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    return child;
}

// Waits for the process to end; its wait status, or -1 when it did not end in time (it is then
// killed).
inline int WaitForEnd(pid_t child, int seconds = kGiveUpSeconds)
{
    for (int waited = 0; waited < seconds * 10; ++waited) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return status;
        platform::clock::sleepMs(100);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return -1;
}

// Waits until the file holds the text; false when it did not within the time.
inline bool WaitForText(const std::string& file, const std::string& text, int seconds = kGiveUpSeconds)
{
    for (int i = 0; i < seconds * 10; ++i) {
        if (vexo_test::readFile(file).find(text) != std::string::npos)
            return true;
        platform::clock::sleepMs(100);
    }
    return false;
}

} // namespace program_process
