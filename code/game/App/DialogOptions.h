// CDialogOptions: the layout window "OptionsMenu", editing the current profile's sound, music and
// ambience volumes (heard at once while a slider moves), full screen and tips. Results: 3 cancel
// (what the sliders changed is put back; the profile stays), 4 apply (the profile takes the
// controls and they take effect). The game shell opens it from the main menu and the play
// controller from its in-game menu; both hide it on either result. Show reloads the controls from
// the profile, so nothing is kept between showings. Main thread only.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"

class aSound;
class CResManager;
namespace GUI {
class Checkbox;
class Slider;
} // namespace GUI

class CDialogOptions : public CDialogBase {
public:
    static constexpr int32_t kResultCancel = 3;
    static constexpr int32_t kResultApply = 4;
    // The sound played when the sound slider is let go.
    static constexpr const char* kTestSound = "test_volume";

    CDialogOptions();
    ~CDialogOptions();

    // State 0 only: takes the resource manager and its test sound, finds the window and its
    // controls and binds them; hidden (state 1).
    void Init() override;
    // The controls from the current profile, the full-screen check from the display as it is
    // (a switch the desktop refused leaves the profile asking for it), shown, then
    // UpdateFullscreenCheckbox.
    void Show() override;
    // The display mode was switched (Alt+Enter, maximising): the full-screen check follows it,
    // so that Apply keeps the mode the player sees; the other controls keep what was set.
    void OnDisplayModeChanged();

    // Once created: the full-screen check box is enabled exactly when the application allows a
    // switch of the display mode (the desktop can hold the game in a window). Also called when
    // the application is activated.
    void UpdateFullscreenCheckbox();
    // Puts the current profile into effect: the sound-effects, ambience and music volumes, and
    // the display mode when it differs from the profile's.
    void ApplySettings();

private:
    // The display's own mode; without a display, the profile's.
    static bool DisplayIsFullscreen();
    bool OnApply(const GUI::EventArgs& args);
    bool OnCancel(const GUI::EventArgs& args);
    bool OnMusicPosition(const GUI::EventArgs& args);
    bool OnSoundPosition(const GUI::EventArgs& args);
    bool OnSoundTrackFinished(const GUI::EventArgs& args);
    bool OnAmbientPosition(const GUI::EventArgs& args);

    static void SetSoundEffectsVolume(float volume);
    void SetMusicVolume(float volume) const;

    CResManager* m_resources = nullptr; // not owned
    aSound* m_testSound = nullptr; // the sound manager's; null when it has none
    // Layout controls, not owned; null when the layout lacks them (logged once, at Init).
    GUI::Slider* m_soundVolume = nullptr;
    GUI::Slider* m_ambientVolume = nullptr;
    GUI::Slider* m_musicVolume = nullptr;
    GUI::Checkbox* m_fullscreen = nullptr;
    GUI::Checkbox* m_showTips = nullptr;
};
