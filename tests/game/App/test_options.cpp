#include "menus_fixture.h"

#include "gfx/a_graphserver.h"
#include "sound/a_sound.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using menus_test::MenusHarness;
using menus_test::Spot;

// The options shown over a built menu set, the profile's volumes in effect, a music track loaded.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.addMusic();
        h.Build();
        options().ApplySettings();
        options().Show();
        h.render();
    }

    CDialogOptions& options() { return h.menus->GetOptions(); }
    GUI::Slider* slider(const char* name) { return h.find<GUI::Slider>(name); }
    GUI::Checkbox* check(const char* name) { return h.find<GUI::Checkbox>(name); }

    MenusHarness h;
};

TEST_F(OptionsTest, DraggingTheMusicSliderIsHeardAtOnceAndCancelPutsItBack)
{
    ASSERT_FLOAT_EQ(h.musicVolume(), 0.5f);
    // The thumb of the music slider at 0.5 stands at x 690..710; dragged to the track's start.
    h.press(Spot { menus_test::kMusicTrackX + 100, menus_test::kMusicTrackY + 10 });
    h.moveTo(Spot { menus_test::kMusicTrackX + 10, menus_test::kMusicTrackY + 10 });
    EXPECT_FLOAT_EQ(slider("music_vol")->GetPosition(), 0.f);
    EXPECT_FLOAT_EQ(h.musicVolume(), 0.f) << "heard while the thumb moves";
    h.release();

    slider("sound_vol")->SetPosition(0.25f);
    slider("ambient_vol")->SetPosition(0.75f);
    EXPECT_FLOAT_EQ(MenusHarness::groupVolume("~SFX~"), 0.25f);
    EXPECT_FLOAT_EQ(MenusHarness::groupVolume("~Ambients~"), 0.75f);
    check("show_tips")->SetChecked(false);

    h.click(menus_test::kCancel);
    EXPECT_EQ(options().GetState(), CDialogOptions::kResultCancel);
    EXPECT_FLOAT_EQ(h.musicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(MenusHarness::groupVolume("~SFX~"), 1.f);
    EXPECT_FLOAT_EQ(MenusHarness::groupVolume("~Ambients~"), 1.f);
    EXPECT_EQ(CurrentProfile, PlayerProfile()) << "cancel leaves the profile alone";

    // Shown again, the controls come from the profile, not from the last showing.
    options().Hide();
    options().Show();
    EXPECT_FLOAT_EQ(slider("music_vol")->GetPosition(), 0.5f);
    EXPECT_FLOAT_EQ(slider("sound_vol")->GetPosition(), 1.f);
    EXPECT_TRUE(check("show_tips")->IsChecked());
}

TEST_F(OptionsTest, ApplyStoresTheControlsInTheProfileAndPutsThemIntoEffect)
{
    options().Hide();
    CurrentProfile.m_fullScreen = false;
    h.frame.graph->setFullscreen(false);
    options().Show();
    h.render();
    slider("sound_vol")->SetPosition(0.25f);
    slider("ambient_vol")->SetPosition(0.75f);
    slider("music_vol")->SetPosition(0.125f);
    h.click(menus_test::kShowTips);
    h.click(menus_test::kFullscreen);
    EXPECT_FALSE(check("show_tips")->IsChecked());
    EXPECT_TRUE(check("fullscreen")->IsChecked());
    EXPECT_EQ(options().GetState(), 2) << "the controls choose nothing";

    h.click(menus_test::kApply);
    EXPECT_EQ(options().GetState(), CDialogOptions::kResultApply);
    EXPECT_FLOAT_EQ(CurrentProfile.m_soundVolume, 0.25f);
    EXPECT_FLOAT_EQ(CurrentProfile.m_ambientVolume, 0.75f);
    EXPECT_FLOAT_EQ(CurrentProfile.m_musicVolume, 0.125f);
    EXPECT_FALSE(CurrentProfile.m_showTips);
    EXPECT_TRUE(CurrentProfile.m_fullScreen);
    EXPECT_FLOAT_EQ(MenusHarness::groupVolume("~SFX~"), 0.25f);
    EXPECT_FLOAT_EQ(MenusHarness::groupVolume("~Ambients~"), 0.75f);
    EXPECT_FLOAT_EQ(h.musicVolume(), 0.125f);
    EXPECT_TRUE(h.frame.graph->isFullscreen());
    h.render();
    EXPECT_EQ(options().GetState(), 2);

    // The profile is in force from now on: a cancel after more previews comes back to it.
    slider("music_vol")->SetPosition(0.9f);
    h.click(menus_test::kCancel);
    EXPECT_FLOAT_EQ(h.musicVolume(), 0.125f);

    // The display follows the profile both ways.
    CurrentProfile.m_fullScreen = false;
    options().ApplySettings();
    EXPECT_FALSE(h.frame.graph->isFullscreen());
}

TEST_F(OptionsTest, TheFullscreenCheckFollowsTheDisplayAsItIs)
{
    // Shown: the display's own mode, also where the profile asks for another (a switch the
    // desktop refused).
    for (const bool fullscreen : { true, false }) {
        options().Hide();
        h.frame.graph->setFullscreen(fullscreen);
        CurrentProfile.m_fullScreen = !fullscreen;
        options().Show();
        EXPECT_EQ(check("fullscreen")->IsChecked(), fullscreen) << fullscreen;
    }

    // Switched while shown (Alt+Enter): the check follows; what else was set stays, and Apply
    // keeps the mode the player sees.
    h.click(menus_test::kShowTips);
    const bool tips = check("show_tips")->IsChecked();
    slider("music_vol")->SetPosition(0.25f);
    h.frame.graph->setFullscreen(true);
    options().OnDisplayModeChanged();
    EXPECT_TRUE(check("fullscreen")->IsChecked());
    EXPECT_EQ(check("show_tips")->IsChecked(), tips);
    EXPECT_FLOAT_EQ(slider("music_vol")->GetPosition(), 0.25f);
    h.frame.graph->setFullscreen(false);
    options().OnDisplayModeChanged();
    EXPECT_FALSE(check("fullscreen")->IsChecked());
    h.click(menus_test::kApply);
    EXPECT_FALSE(CurrentProfile.m_fullScreen);
    EXPECT_FALSE(h.frame.graph->isFullscreen());
}

TEST_F(OptionsTest, FullscreenCheckboxFollowsWhetherTheDesktopCanHoldTheWindow)
{
    // The application's rule: from a window the switch is always allowed; from full screen only
    // when the work area is at least the game's screen size.
    struct Case {
        int workWidth, workHeight;
        bool fullscreen;
        bool enabled;
    };
    const Case cases[] = {
        { 800, 600, true, false }, // smaller
        { 1024, 700, true, false }, // one side smaller
        { 1024, 768, true, true }, // equal
        { 1920, 1080, true, true }, // larger
        { 800, 600, false, true }, // in a window already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.workWidth << "x" << c.workHeight << " fullscreen " << c.fullscreen);
        h.frame.app.allowToggle = !c.fullscreen || (c.workWidth >= 1024 && c.workHeight >= 768);
        options().Hide();
        options().Show();
        EXPECT_EQ(check("fullscreen")->IsEnabled(true), c.enabled);
        const bool checked = check("fullscreen")->IsChecked();
        h.click(menus_test::kFullscreen);
        EXPECT_EQ(check("fullscreen")->IsChecked(), c.enabled ? !checked : checked);
    }

    // The application calls it again when it is activated: the desktop may have changed.
    h.frame.app.allowToggle = false;
    options().UpdateFullscreenCheckbox();
    EXPECT_FALSE(check("fullscreen")->IsEnabled(true));
    h.frame.app.allowToggle = true;
    options().UpdateFullscreenCheckbox();
    EXPECT_TRUE(check("fullscreen")->IsEnabled(true));
}

TEST(Options, ReleasingTheSoundSliderPlaysTheTestSound)
{
    for (const bool withSound : { true, false }) {
        SCOPED_TRACE(withSound);
        MenusHarness h;
        if (withSound)
            h.addTestSound();
        h.Build();
        CDialogOptions& options = h.menus->GetOptions();
        options.Show();
        // The sound slider at 1.0: its thumb stands at x 780..800, y 220..240.
        h.press(Spot { 790, 230 });
        aSound* sound = h.resources->GetSoundManager()->Exists("test_volume")
            ? h.resources->GetSoundManager()->GetSound("test_volume")
            : nullptr;
        if (sound) {
            EXPECT_FALSE(sound->IsPlaying());
        }
        h.release();
        if (sound) {
            EXPECT_TRUE(sound->IsPlaying());
        }
        EXPECT_EQ(options.GetState(), 2);
    }
}

TEST(Options, ShowAndHideBeforeInitChangeNothing)
{
    MenusHarness h;
    h.menus = std::make_unique<CMenuDialogs>();
    CDialogOptions& options = h.menus->GetOptions();
    options.Show();
    options.UpdateFullscreenCheckbox();
    options.OnDisplayModeChanged();
    options.Hide();
    EXPECT_EQ(options.GetState(), 0);
    EXPECT_FALSE(options.IsVisible());
}

} // namespace
