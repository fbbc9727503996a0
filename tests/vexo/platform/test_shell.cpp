/*
 * Checks which addresses may go to the desktop's opener and how programs get started. The first
 * test runs a table of strings through the address check alone. The fixture then swaps the
 * launcher for a recorder, so openUrl can be followed from address to argument vector without
 * starting anything. The last test does without the recorder and has spawnDetached start real
 * processes.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::shell::OpenResult;

TEST(Shell, OnlyWellFormedWebAddressesPass)
{
    struct Case {
        // A std::string rather than a C string, because one case has a NUL inside it: 19
        // characters of address, the NUL and an x make up the length of 21 given there.
        std::string url;
        bool web;
    };
    const Case cases[] = {
        { "http://example.com", true },
        { "https://example.com/", true },
        { "HTTPS://Example.COM/Games?id=7&lang=en#top", true },
        { "http://example.com:8080/a/b.html", true },
        { "http://[::1]:80/", true },
        { "http://shop.example.com/%7Euser/a+b;c=d", true },
        { "http://a_b.example-c.com/~x/@y:z/!$'()*,", true },
        { "", false },
        { "example.com", false },
        { "ftp://example.com/", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "mailto:someone@example.com", false },
        { "http:/example.com", false },
        { "http://", false },
        { "http:///path", false },
        { "http://:80/", false },
        { "http://example.com:/", false },
        { "http://example.com:123456/", false },
        { "http://example.com:8a/", false },
        { "http://user@example.com/", false }, // no user information
        { "http://exa mple.com/", false },
        { "http://example.com/a b", false },
        { "http://example.com/\"; rm -rf ~", false },
        // Legal address characters, and harmless: no command shell ever reads the address.
        { "http://example.com/$(reboot)", true },
        { "http://example.com/`id`", false },
        { "http://example.com/a\\b", false },
        { "http://example.com/<script>", false },
        { "http://example.com/a|b", false },
        { "http://example.com/a{b}", false },
        { "http://example.com/%zz", false },
        { "http://example.com/%4", false },
        { "http://example.com/#a#b", false },
        { "http://example.com/\n", false },
        { "http://example.com/\t", false },
        { std::string("http://example.com/\0x", 21), false },
        { "http://example.com/\xE0", false },
        { "http://[::1/", false },
        { "http://[]/", false },
        { " http://example.com/", false },
        { "-http://example.com/", false },
        { "http://example.com/" + std::string(platform::shell::kMaxUrlLength, 'a'), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::shell::isWebUrl(c.url), c.web) << c.url;
    // Only the prefix so far, 13 characters. The padding below brings the whole to exactly
    // kMaxUrlLength, which must still pass; the last row of the table, 19 characters longer than
    // the limit, must not.
    const std::string longest = "http://e.com/";
    EXPECT_TRUE(platform::shell::isWebUrl(
        longest + std::string(platform::shell::kMaxUrlLength - longest.size(), 'a')));
}

// The launcher in place of the real opener; restored when the test ends.
class ShellRecorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda holds a pointer to this fixture, so TearDown has to replace it before the
        // fixture is destroyed.
        platform::shell::setLauncher(
            [this](const std::vector<std::string>& argv, std::string& reason) {
                // Recorded before the outcome is decided, so a launch that fails is counted as
                // well.
                launches.push_back(argv);
                if (!succeed)
                    reason = "refused by the test";
                return succeed;
            });
    }
    void TearDown() override { platform::shell::setLauncher({}); }

    std::vector<std::vector<std::string>> launches;
    bool succeed = true;
};

TEST_F(ShellRecorder, OpensWebAddressesByArgumentVectorOnly)
{
    const auto opened = platform::shell::openUrl("https://example.com/a?b=c");
    EXPECT_EQ(opened.result, OpenResult::Opened);
    EXPECT_TRUE(opened.reason.empty());
    ASSERT_EQ(launches.size(), 1u);
    // The address stays one whole argument after the program name, with its ? and = untouched.
    EXPECT_EQ(launches[0], (std::vector<std::string> { "xdg-open", "https://example.com/a?b=c" }));

    // The last entry begins like a good address and fails on its space; a semicolon alone passes
    // in the table above.
    for (const char* hostile : { "calc.exe", "/usr/bin/xterm", "--help", "file:///tmp/x.desktop",
             "http://example.com/; xterm" }) {
        const auto refused = platform::shell::openUrl(hostile);
        EXPECT_EQ(refused.result, OpenResult::Refused) << hostile;
        EXPECT_FALSE(refused.reason.empty());
    }
    EXPECT_EQ(launches.size(), 1u) << "nothing refused reaches the opener";

    succeed = false;
    // A valid address gets past the check and reaches the recorder, which separates Failed from
    // Refused: the launch count rises to 2 and the launcher's own reason comes back.
    const auto failed = platform::shell::openUrl("http://example.com/");
    EXPECT_EQ(failed.result, OpenResult::Failed);
    EXPECT_EQ(failed.reason, "refused by the test");
    EXPECT_EQ(launches.size(), 2u);
}

TEST(Shell, SpawnStartsProgramsFromThePathAndReportsThoseItCannot)
{
    std::string reason;
    // Started twice: the second call reaps the first child if it has ended.
    EXPECT_TRUE(platform::shell::spawnDetached({ "true" }, reason)) << reason;
    EXPECT_TRUE(platform::shell::spawnDetached({ "true", "ignored argument" }, reason)) << reason;

    // Emptied so that the text looked for below can only come from this call.
    reason.clear();
    EXPECT_FALSE(platform::shell::spawnDetached({ "no-such-program-of-vexo" }, reason));
    EXPECT_NE(reason.find("no-such-program-of-vexo"), std::string::npos) << reason;
    reason.clear();
    // With an empty vector there is no program to name, yet the caller must still get a reason.
    EXPECT_FALSE(platform::shell::spawnDetached({}, reason));
    EXPECT_FALSE(reason.empty());
}

} // namespace
