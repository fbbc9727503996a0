/*
 * Drives the main menu and the dialogs beside it through a harness that builds them, sends presses
 * and releases at fixed spots, advances time and draws. Most checks read one number, GetState(): 3
 * before the ambience is queued, 0 after it, 1 once built and hidden, 2 while shown, or a result
 * value after a button is released. The log is the second witness, telling which widgets a layout
 * lacks. Files and settings a test needs go into the harness before Build(), because the dialogs
 * look for them while they are built.
 */
#include "menus_fixture.h"

#include "gfx/a_particles.h"
#include "support/theora_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using menus_test::MenusHarness;
using menus_test::Spot;

// Counts lines, not occurrences, so comparing with 1 tells a widget reported once from one
// reported again by each later call.
int countLines(const vexo_test::LogCapture& log, const std::string& text)
{
    // Held in a local so that begin() and end() belong to the same sequence.
    const auto lines = log.lines();
    return int(std::count_if(lines.begin(), lines.end(),
        [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

TEST(MainMenu, WaitsForTheAmbienceBeforeItCanBeCreated)
{
    // The dialogs are made by hand here, since Build() would run straight past the early states: 3
    // at first, 0 once the ambience is queued, 1 when everything is created.
    MenusHarness h;
    h.menus = std::make_unique<CMenuDialogs>();
    CDialogMainMenu& menu = h.menus->GetMainMenu();
    EXPECT_EQ(menu.GetState(), 3);
    // Nothing acts before the ambience is queued: neither Init nor Show nor Hide.
    menu.Init();
    menu.Show();
    menu.Hide();
    EXPECT_EQ(menu.GetState(), 3);
    menu.LoadAmbience();
    EXPECT_EQ(menu.GetState(), 0);
    // Queuing the ambience is not enough for Show(): the dialog stays at 0 until it has been
    // initialized too.
    menu.Show();
    EXPECT_EQ(menu.GetState(), 0);
    // The reference taken above dies with these dialogs, so the main menu is fetched anew after
    // Build().
    h.menus.reset();

    h.Build();
    CDialogMainMenu& built = h.menus->GetMainMenu();
    EXPECT_EQ(built.GetState(), 1);
    EXPECT_FALSE(built.IsVisible());
    built.LoadAmbience(); // once only
    // A second Init() must not send a finished menu back to an earlier state.
    built.Init();
    EXPECT_EQ(built.GetState(), 1);
    EXPECT_EQ(h.menus->GetOptions().GetState(), 1);
    EXPECT_EQ(h.menus->GetMoreGames().GetState(), 1);
}

TEST(MainMenu, EachButtonGivesItsResultForOneFrame)
{
    struct Case {
        Spot at;
        int32_t result;
    };
    // A button's result is returned by GetState() itself, in place of the 2 of a shown menu.
    const Case cases[] = {
        { menus_test::kPlay, CDialogMainMenu::kResultPlay },
        { menus_test::kOptions, CDialogMainMenu::kResultOptions },
        { menus_test::kCredits, CDialogMainMenu::kResultCredits },
        { menus_test::kMoreGames, CDialogMainMenu::kResultMoreGames },
        { menus_test::kExit, CDialogMainMenu::kResultExit },
        { menus_test::kChangeProfile, CDialogMainMenu::kResultChangeProfile },
    };
    MenusHarness h;
    h.Build();
    CDialogMainMenu& menu = h.menus->GetMainMenu();
    menu.Show();
    EXPECT_TRUE(menu.IsVisible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // The sequence is press (still 2), release (the result), render (2 again). Whoever acts on
        // a result has to read it between the release and the next drawing.
        h.press(c.at);
        EXPECT_EQ(menu.GetState(), 2) << "a press alone chooses nothing";
        h.release();
        EXPECT_EQ(menu.GetState(), c.result);
        h.render();
        EXPECT_EQ(menu.GetState(), 2) << "drawn again, the result is spent";
    }
    // A click beside the buttons.
    h.click(Spot { 700, 700 });
    // Checked without drawing first, as a drawn frame would spend a wrongly given result and hide
    // it.
    EXPECT_EQ(menu.GetState(), 2);
}

TEST(MainMenu, ShowPlaysVideoAndAmbienceWithTheSystemCursorHideStopsAndClosesThem)
{
    // The sound is loaded by Build() but the video is opened only by Show(). Hide() undoes them
    // differently: the ambience falls back from playing to created, while the video is closed and
    // has to be opened again.
    MenusHarness h;
    h.addAmbience();
    vexo_test::TheoraVideoDesc desc;
    desc.frames = 4;
    h.dir.write("video/menu.ogv", vexo_test::makeTheoraVideo(desc, [](int) {
        return vexo_test::YuvSample { 81, 90, 240 };
    }));
    h.Build();
    CDialogMainMenu& menu = h.menus->GetMainMenu();
    ASSERT_EQ(menu.GetAmbience().GetSounds().size(), 1u);
    EXPECT_EQ(menu.GetAmbience().GetState(), aAmbientSoundSystem::kCreated);
    EXPECT_NE(menu.GetAmbience().GetSounds()[0].sound, nullptr) << "loaded with the resources";

    menu.Show();
    EXPECT_TRUE(menu.GetVideo().isOpen());
    // Only the frame count was set above, so 64 is the width a TheoraVideoDesc has by default; it
    // shows that the written file was really read.
    EXPECT_EQ(menu.GetVideo().getWidth(), 64u);
    EXPECT_FALSE(h.gui->IsMouseCursorShown()) << "the menu uses the system arrow";
    EXPECT_EQ(menu.GetAmbience().GetState(), aAmbientSoundSystem::kPlaying);
    h.step(0.5f);
    h.render();

    menu.Hide();
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_EQ(menu.GetState(), 1);
    EXPECT_TRUE(h.gui->IsMouseCursorShown());
    EXPECT_EQ(menu.GetAmbience().GetState(), aAmbientSoundSystem::kCreated);
    EXPECT_FALSE(menu.GetVideo().isOpen()) << "no decoder is held while a case plays";

    // Shown again, the menu plays its video again.
    menu.Show();
    EXPECT_TRUE(menu.GetVideo().isOpen());
    EXPECT_EQ(menu.GetVideo().getWidth(), 64u);
    h.step(0.5f);
    h.render();
    EXPECT_TRUE(menu.GetVideo().isOpen()) << "it loops";
}

TEST(MainMenu, AmbienceIsLeftOutWhenTheSettingsSayNoOrItsFileIsMissing)
{
    // Each pass takes away one condition: first the sound is there but the setting is off, then
    // the setting is on but no sound was added. Both must end with an empty list, and Show() and
    // Hide() must work with it.
    for (const bool ambient : { false, true }) {
        SCOPED_TRACE(ambient);
        MenusHarness h;
        h.gameIni.m_ambient = ambient;
        if (!ambient)
            h.addAmbience();
        h.Build();
        CDialogMainMenu& menu = h.menus->GetMainMenu();
        EXPECT_EQ(menu.GetState(), 1);
        EXPECT_TRUE(menu.GetAmbience().GetSounds().empty());
        menu.Show();
        h.step();
        menu.Hide();
        EXPECT_EQ(menu.GetState(), 1);
    }
}

TEST(MainMenu, FiresTheParticleSystemsItFindsAtTheirPoints)
{
    MenusHarness h;
    h.addParticles({ "menu1", "menu3", "menu10", "menu11" });
    h.Build();
    const auto& systems = h.menus->GetMainMenu().GetParticleSystems();
    ASSERT_EQ(systems.size(), 3u) << "menu11 is not one of the menu's";
    // The number in a name, less one, picks the point: "menu10" uses point 9. The list itself has
    // no gaps, so that system is found at position 2, not 9.
    const int indices[] = { 0, 2, 9 };
    for (size_t i = 0; i < systems.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(systems[i]->isEmitting());
        EXPECT_FLOAT_EQ(systems[i]->getX(), CDialogMainMenu::kParticlePoints[indices[i]][0]);
        EXPECT_FLOAT_EQ(systems[i]->getY(), CDialogMainMenu::kParticlePoints[indices[i]][1]);
    }
    // The systems emit as soon as the menu is built; live particles are looked for only after it
    // is shown and time has passed.
    h.menus->GetMainMenu().Show();
    h.step(0.5f);
    EXPECT_GT(systems[0]->getLiveCount(), 0u) << "the menu's update runs them";
    h.render();
}

TEST(MainMenu, MoreGamesHiddenMovesExitAndStaysHiddenWhenTheButtonsReturn)
{
    MenusHarness h;
    h.Build();
    CDialogMainMenu& menu = h.menus->GetMainMenu();
    // Looked up under "Background" because the more-games dialog's window has the same name, and a
    // search from the top could find that one.
    GUI::Widget* moreGames = h.find("Background")->FindChild("MoreGames", false);
    GUI::Widget* exit = h.find("Exit");
    // A copy, so the button's original place can still be compared after the layout changes.
    const aRect moreGamesArea = moreGames->GetArea();

    menu.HideMoreGames(false);
    EXPECT_TRUE(moreGames->IsVisible(true));
    EXPECT_NE(exit->GetArea().y, moreGamesArea.y);

    menu.HideMoreGames(true);
    EXPECT_TRUE(menu.IsMoreGamesHidden());
    EXPECT_FALSE(moreGames->IsVisible(true));
    // Exit moves into the place of the hidden button, so no gap is left in the menu.
    EXPECT_EQ(exit->GetArea().x, moreGamesArea.x);
    EXPECT_EQ(exit->GetArea().y, moreGamesArea.y);

    // The credits hide the buttons and show them again afterwards.
    menu.SetButtonsVisible(false);
    for (const char* name :
        { "logo", "Welcome", "Play", "Options", "Credits", "ChangeProfile", "Exit" })
        EXPECT_FALSE(h.find(name)->IsVisible(true)) << name;
    EXPECT_TRUE(h.find("Background")->IsVisible(true)) << "the video and particles stay";
    menu.SetButtonsVisible(true);
    for (const char* name :
        { "logo", "Welcome", "Play", "Options", "Credits", "ChangeProfile", "Exit" })
        EXPECT_TRUE(h.find(name)->IsVisible(true)) << name;
    // The request to hide this button outlives SetButtonsVisible(true). Otherwise it would come
    // back in the place that Exit has taken.
    EXPECT_FALSE(moreGames->IsVisible(true));

    menu.SetWelcomeVisible(false);
    EXPECT_FALSE(h.find("Welcome")->IsVisible(true));
    EXPECT_TRUE(h.find("logo")->IsVisible(true));
}

TEST(MainMenu, ShowsTheProfileNameFromItsCodePage)
{
    MenusHarness h;
    h.Build();
    PlayerProfile profile;
    profile.m_name = "Ann \xC0\xED\xFF"; // Windows-1251 letters
    h.menus->GetMainMenu().SetUserName(profile);
    // Windows-1251 puts bytes C0 to FF at U+0410 onwards: ED is 2D past C0 and gives U+043D, FF is
    // 3F past it and gives U+044F. The ASCII part stays as it is.
    EXPECT_EQ(h.find("UserName")->GetText(), L"Ann \u0410\u043D\u044F");
}

TEST(MainMenu, WidgetsMissingFromTheLayoutAreReportedOnceAndLeftOut)
{
    // The main menu without "logo", "Welcome" and "Exit"; no options window at all.
    const std::string layout = "window MainMenu\n{\n AreaRect 0 0 1024 768\n"
                               " widget Background\n {\n  AreaRect 0 0 1024 768\n"
                               "  widget Play\n  {\n   AreaRect 100 100 200 40\n  }\n"
                               "  widget MoreGames\n  {\n   AreaRect 100 300 200 40\n  }\n"
                               " }\n}\n";
    MenusHarness h;
    vexo_test::LogCapture log; // after the application, which opens a log of its own
    h.Build(layout);
    CDialogMainMenu& menu = h.menus->GetMainMenu();
    EXPECT_EQ(menu.GetState(), 1);
    menu.Show();
    // Repeats the calls that touch the missing widgets. The passes give true, false, true, so the
    // buttons end up visible and Play can be clicked below.
    for (int i = 0; i < 3; ++i) {
        menu.SetButtonsVisible(i % 2 == 0);
        menu.SetWelcomeVisible(true);
    }
    menu.HideMoreGames(true);
    menu.SetUserName(PlayerProfile());
    // Exactly one line for each name: Init() reports the gap, and the later calls pass over it in
    // silence.
    for (const char* name : { "logo", "Welcome", "Exit", "UserName", "Options" })
        EXPECT_EQ(countLines(log,
                      "CDialogMainMenu::Init(): widget \"" + std::string(name) + "\" not found"),
            1)
            << name;
    h.click(menus_test::kPlay);
    EXPECT_EQ(menu.GetState(), CDialogMainMenu::kResultPlay);

    // The options dialog without its window shows nothing and answers Cancel at once.
    CDialogOptions& options = h.menus->GetOptions();
    EXPECT_EQ(countLines(log, "CDialogOptions::Init(): widget \"OptionsMenu\" not found"), 1);
    EXPECT_EQ(options.GetState(), 1);
    options.Show();
    EXPECT_EQ(options.GetState(), CDialogOptions::kResultCancel);
    EXPECT_FALSE(options.IsVisible());
    // With no window behind them these calls must do nothing harmful, and Hide() must still take
    // the dialog from Cancel back to 1.
    options.UpdateFullscreenCheckbox();
    options.ApplySettings();
    options.Hide();
    EXPECT_EQ(options.GetState(), 1);
    EXPECT_EQ(countLines(log, "CDialogMoreGames::Init(): widget \"MoreGames\" not found"), 1)
        << "the button of that name inside the main menu is not the dialog's window";
    h.menus->GetMoreGames().SetVisible(true);
    h.menus->GetMoreGames().OpenUrl("");
}

TEST(MenuDialogs, DialogsOverTheMenuTakeTheClicks)
{
    MenusHarness h;
    h.Build();
    CDialogMainMenu& menu = h.menus->GetMainMenu();
    CDialogMoreGames& moreGames = h.menus->GetMoreGames();
    menu.Show();
    moreGames.Show();
    h.render();
    h.click(menus_test::kPlay);
    // Nothing is drawn between the click and this check, so a result that slipped through to the
    // menu would still be seen.
    EXPECT_EQ(menu.GetState(), 2) << "the more-games window lies over the menu";
    h.click(menus_test::kBack);
    EXPECT_EQ(moreGames.GetState(), CDialogMoreGames::kResultBack);
    // Returns both open dialogs to 1, leaves the options at 1, and brings back the cursor that the
    // shown menu had switched off.
    h.menus->HideAll();
    EXPECT_EQ(menu.GetState(), 1);
    EXPECT_EQ(moreGames.GetState(), 1);
    EXPECT_EQ(h.menus->GetOptions().GetState(), 1);
    EXPECT_TRUE(h.gui->IsMouseCursorShown());
}

} // namespace
