// Where per-user, shared, executable and temporary folders are on this system.
#include <gtest/gtest.h>

#include "platform/folders.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using vexo_test::ScopedEnv;
using vexo_test::TempDir;
using platform::folders::Kind;

namespace {


TEST(PlatformFolders, DataHome)
{
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/home/u", "/data/xdg/"},
        {"/data/xdg/", "/home/u", "/data/xdg/"},
        {nullptr, "/home/u", "/home/u/.local/share/"},
        {"", "/home/u/", "/home/u/.local/share/"},
        {"relative", "/home/u", "/home/u/.local/share/"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::folders::dataHome(), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(PlatformFolders, KindsLieInTheDataHome)
{
    ScopedEnv xdg("XDG_DATA_HOME", "/d");
    const struct {
        Kind kind;
        const char* path;
    } cases[] = {
        {Kind::Profile, "/d/"},
        {Kind::AppData, "/d/"},
        {Kind::Documents, "/d/Documents/"},
        {Kind::Music, "/d/Music/"},
        {Kind::Video, "/d/Videos/"},
        {Kind::Desktop, "/d/Desktop/"},
        {Kind::StartMenu, "/d/Start Menu/"},
        {Kind::Programs, "/d/Programs/"},
        {Kind::CommonDocuments, "/d/Common Documents/"},
        {Kind::CommonMusic, "/d/Common Music/"},
        {Kind::CommonVideo, "/d/Common Videos/"},
        {Kind::CommonStartMenu, "/d/Common Start Menu/"},
        {Kind::CommonPrograms, "/d/Common Programs/"},
        {Kind::CommonAppData, "/d/Common AppData/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::folders::path(c.kind), c.path) << c.path;

    ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
    ScopedEnv noHome("HOME", nullptr);
    EXPECT_EQ(platform::folders::path(Kind::Documents), "");
}

TEST(PlatformFolders, ExeAndSystemTemp)
{
    const std::string exe = platform::folders::exeFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(exe + "test_platform"));

    {
        ScopedEnv tmp("TMPDIR", "/var/tmp");
        EXPECT_EQ(platform::folders::systemTemp(), "/var/tmp/");
    }
    ScopedEnv tmp("TMPDIR", nullptr);
    EXPECT_EQ(platform::folders::systemTemp(), "/tmp/");
}

TEST(PlatformFolders, PrivateTemp)
{
    TempDir dir;
    ScopedEnv tmp("TMPDIR", dir.path().c_str());
    platform::folders::removePrivateTempIfEmpty(); // forget one made under another TMPDIR

    const std::string first = platform::folders::privateTemp();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.rfind(dir.path(), 0), 0u);
    EXPECT_EQ(platform::folders::privateTemp(), first);
    const auto perms = std::filesystem::status(first).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
        std::filesystem::perms::none);

    // Not removed while it holds a file.
    std::ofstream(first + "file") << "x";
    platform::folders::removePrivateTempIfEmpty();
    EXPECT_TRUE(std::filesystem::exists(first));
    std::filesystem::remove(first + "file");
    platform::folders::removePrivateTempIfEmpty();
    EXPECT_FALSE(std::filesystem::exists(first));

    // A folder planted under the old name by someone else is not taken over.
    const std::string second = platform::folders::privateTemp();
    ASSERT_FALSE(second.empty());
    std::filesystem::remove(second);
    std::filesystem::create_directory(second);
    std::filesystem::permissions(second, std::filesystem::perms::all);
    const std::string third = platform::folders::privateTemp();
    EXPECT_NE(third, second);
    platform::folders::removePrivateTempIfEmpty();
}

} // namespace
