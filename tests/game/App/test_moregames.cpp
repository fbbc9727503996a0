/*
 * Checks the more-games dialog and the settings that supply its mode and addresses, with a
 * replaced launcher so that no browser starts. A clicked button leaves a result in the dialog's
 * state; OpenUrl() then takes an address, hands it to the launcher only if it is a well-formed
 * http or https one, and sets the state back to 2 either way. The settings keep an unusable
 * address as it was written and only log it, so the refusal itself happens at opening.
 */
#include "menus_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using menus_test::MenusHarness;
using menus_test::RecordingShell;

TEST(MoreGames, ButtonsGiveTheirResultsAndOpenUrlConsumesThem)
{
    RecordingShell shell;
    MenusHarness h;
    h.Build();
    CDialogMoreGames& dialog = h.menus->GetMoreGames();
    dialog.Show();
    EXPECT_TRUE(dialog.IsVisible());

    // What the shell does with results 4 and 5; the first page twice opens it twice.
    for (int i = 0; i < 2; ++i) {
        h.click(menus_test::kDownload1);
        ASSERT_EQ(dialog.GetState(), CDialogMoreGames::kResultPage1);
        // Consuming the result is what lets the second pass see kResultPage1 appear afresh from
        // the same button.
        dialog.OpenUrl("http://example.com/one");
        EXPECT_EQ(dialog.GetState(), 2);
    }
    h.click(menus_test::kDownload2);
    ASSERT_EQ(dialog.GetState(), CDialogMoreGames::kResultPage2);
    dialog.OpenUrl("https://example.com/two");
    EXPECT_EQ(dialog.GetState(), 2);
    // Comparing the whole list checks order and repeats: the first address must be there twice.
    EXPECT_EQ(shell.urls(),
        (std::vector<std::string> {
            "http://example.com/one", "http://example.com/one", "https://example.com/two" }));

    h.click(menus_test::kBack);
    EXPECT_EQ(dialog.GetState(), CDialogMoreGames::kResultBack);
    dialog.Hide();
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_EQ(dialog.GetState(), 1);

    // SetVisible() has to carry the buttons along with the window, in both directions.
    dialog.SetVisible(true);
    for (const char* name : { "back", "download1", "download2" })
        EXPECT_TRUE(h.find(name)->IsVisible(true)) << name;
    dialog.SetVisible(false);
    for (const char* name : { "back", "download1", "download2" })
        EXPECT_FALSE(h.find(name)->IsVisible(true)) << name;
    EXPECT_FALSE(dialog.IsVisible());
}

TEST(MoreGames, OnlyWebAddressesReachTheShellAndEveryResultIsConsumed)
{
    // Programs, paths, an option and foreign schemes, but also http addresses holding a space or
    // quotes: the right scheme alone does not let an address through.
    const char* const refused[] = { "calc.exe", "C:\\Windows\\notepad.exe", "/bin/sh", "--version",
        "file:///etc/passwd", "javascript:alert(1)", "http://x.com/a b", "http://x.com/\"quoted\"",
        "ftp://example.com/" };
    RecordingShell shell;
    MenusHarness h;
    vexo_test::LogCapture log;
    h.Build();
    CDialogMoreGames& dialog = h.menus->GetMoreGames();
    dialog.Show();
    for (const char* url : refused) {
        h.click(menus_test::kDownload2);
        ASSERT_EQ(dialog.GetState(), CDialogMoreGames::kResultPage2);
        dialog.OpenUrl(url);
        // A refused address still consumes the result; otherwise the dialog would stay at
        // kResultPage2.
        EXPECT_EQ(dialog.GetState(), 2) << url;
        EXPECT_TRUE(log.contains(std::string("CDialogMoreGames: '") + url
            + "' is not an http or https address, not opened"))
            << url;
    }
    // An empty address (a missing key) opens nothing and logs nothing.
    const size_t lines = log.lines().size();
    dialog.OpenUrl("");
    EXPECT_EQ(dialog.GetState(), 2);
    // The number of lines is compared rather than a text, so a message of any wording would fail
    // here.
    EXPECT_EQ(log.lines().size(), lines);
    // Has to come before the successful launch below, while the list covers refused and empty
    // addresses only.
    EXPECT_TRUE(shell.launches.empty());

    // The static call makes the same check without a dialog and returns whether the page was
    // opened.
    EXPECT_FALSE(CDialogMoreGames::OpenWebPage("calc.exe"));
    EXPECT_TRUE(CDialogMoreGames::OpenWebPage("http://example.com/"));
    EXPECT_EQ(shell.urls(), std::vector<std::string> { "http://example.com/" });
}

TEST(MoreGames, ALauncherThatFailsIsLogged)
{
    vexo_test::LogCapture log;
    // The reason is an output of the launcher, and it must turn up at the end of the logged line.
    platform::shell::setLauncher([](const std::vector<std::string>&, std::string& reason) {
        reason = "no browser";
        return false;
    });
    EXPECT_FALSE(CDialogMoreGames::OpenWebPage("http://example.com/"));
    // The launcher is set for the whole process, so it is replaced before the test ends. The check
    // above is an EXPECT, which lets a failure still reach this line.
    platform::shell::setLauncher({});
    EXPECT_TRUE(log.contains("CDialogMoreGames: cannot open 'http://example.com/': no browser"));
}

TEST(MoreGamesSettings, ModesAndAddressesAsTheFileGivesThem)
{
    struct Case {
        const char* text; // null: no file
        const char* mode;
        const char* url1;
        bool hasUrl2;
        const char* logged; // a line expected in the log, or null
    };
    // A state is matched with its case: "fast" is kept as the mode but reported as unknown. Of two
    // [SETUP] sections the first counts, so NORMAL wins over FAST. A key with no value is still
    // present, which is why "url2 =" expects HasUrl(2) to be true.
    const Case cases[] = {
        { nullptr, "NONE", "", false, nullptr },
        { "", "NONE", "", false, nullptr },
        { "[OTHER]\nstate = FAST\n", "NONE", "", false, nullptr },
        { "[SETUP]\nurl1 = http://a.com/\n", "NONE", "http://a.com/", false, nullptr },
        { "[SETUP]\nstate = FAST\nurl1 = http://a.com/\n", "FAST", "http://a.com/", false,
            nullptr },
        { "[SETUP]\nstate = NORMAL\nurl1 = http://a.com/\nurl2 = https://b.com/x\n", "NORMAL",
            "http://a.com/", true, nullptr },
        { "[SETUP]\nstate = fast\n", "fast", "", false, "MoreGames.ini: unknown state 'fast'" },
        { "[SETUP]\nstate = NORMAL\nurl1 = calc.exe\nurl2 =\n", "NORMAL", "calc.exe", true,
            "MoreGames.ini: url1 'calc.exe' is not an http or https address and is never opened" },
        { "[SETUP]\nstate = NORMAL\n[SETUP]\nstate = FAST\n", "NORMAL", "", false, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no file)");
        vexo_test::TempDir dir;
        vexo_test::LogCapture log;
        // Only names the path; without a text nothing is written there, and Load() meets a missing
        // file.
        const std::string path = dir.file("MoreGames.ini");
        if (c.text)
            dir.write("MoreGames.ini", c.text);
        CMoreGamesSettings settings;
        settings.Load(path);
        EXPECT_EQ(settings.GetMode(), c.mode);
        EXPECT_EQ(settings.GetUrl(1), c.url1);
        // Can be derived from the text because no case gives url1 an empty value; url2 has one, so
        // it needs a column of its own.
        EXPECT_EQ(settings.HasUrl(1), *c.url1 != '\0');
        EXPECT_EQ(settings.HasUrl(2), c.hasUrl2);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        } else {
            // The message is evaluated only when the check fails, and then there is at least one
            // line for front() to return.
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        }
    }
}

TEST(MoreGamesSettings, LoadingAgainForgetsTheEarlierFile)
{
    vexo_test::TempDir dir;
    CMoreGamesSettings settings;
    settings.Load(dir.write("a.ini", "[SETUP]\nstate = FAST\nurl1 = http://a.com/\n"));
    ASSERT_TRUE(settings.IsMode(CMoreGamesSettings::kModeFast));
    // A missing file must reset everything: without that, FAST and the address from a.ini would
    // survive the second Load().
    settings.Load(dir.file("absent.ini"));
    EXPECT_TRUE(settings.IsMode(CMoreGamesSettings::kModeNone));
    EXPECT_FALSE(settings.HasUrl(1));
    EXPECT_EQ(settings.GetUrl(1), "");
}

} // namespace
