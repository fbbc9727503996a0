// CDialogMainMenu: the front end's hub, the layout window "MainMenu": the buttons Play, Options,
// Credits, More games, Exit and Change profile, the player's name, a looping video drawn under the
// background's children, ten particle effects drawn above them and a looping ambience. The game
// shell shows and hides it and reads its result each frame:
//   4 Play, 5 Options, 7 Credits, 8 Exit, 9 Change profile, 10 More games; 2 again once drawn.
//
// Before Init the dialog is in state 3, "ambience not queued": LoadAmbience queues the ambience's
// sounds with the other resources and moves to state 0, after which Init (once the resources are
// loaded and the layouts built) creates the dialog. Show and Hide do nothing before Init.
// Main thread only.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"
#include "gfx/a_theoravideo.h"
#include "sound/a_ambient.h"

#include <vector>

class aParticleSystem;
class PlayerProfile;

class CDialogMainMenu : public CDialogBase {
public:
    // The menu's own files.
    static constexpr const char* kAmbienceFile = "sounds:main_menu_ambient.ini";
    static constexpr const char* kAmbienceSoundList = "ambients:_sounds.list";
    static constexpr const char* kVideoFile = "video:menu.ogv";
    // The video's top-left corner, back-buffer pixels.
    static constexpr float kVideoX = 382.f;
    static constexpr float kVideoY = 334.f;
    // Particle systems "menu1".."menu10" (empty group) are fired at these points, in that order.
    static constexpr int kParticleCount = 10;
    static constexpr float kParticlePoints[kParticleCount][2]
        = { { 510, 141 }, { 531, 147 }, { 738, 751 }, { 511, 343 }, { 502, 279 }, { 716, 502 },
              { 185, 455 }, { 526, 635 }, { 515, 198 }, { 499, 277 } };

    // Results.
    static constexpr int32_t kResultPlay = 4;
    static constexpr int32_t kResultOptions = 5;
    static constexpr int32_t kResultCredits = 7;
    static constexpr int32_t kResultExit = 8;
    static constexpr int32_t kResultChangeProfile = 9;
    static constexpr int32_t kResultMoreGames = 10;

    CDialogMainMenu();
    ~CDialogMainMenu();

    // State 0 only: finds the window and its widgets, binds the results, fires the particle
    // systems the resource manager has, prepares the ambience's sounds; hidden (state 1).
    void Init() override;
    // Opens the video from its first frame, lets the system arrow stand in for the GUI's cursor,
    // starts the ambience; shown (state 2).
    void Show() override;
    // Stops the ambience and gives the GUI its cursor back; hidden (state 1).
    void Hide() override;
    // "logo", the five buttons and "Welcome"; More games stays hidden after HideMoreGames(true).
    // The result read this frame goes back to "shown", so it is acted on once even when no frame
    // is drawn before the next update.
    void ConsumeResult()
    {
        if (m_state > 2)
            m_state = 2;
    }
    virtual void SetButtonsVisible(bool visible);
    virtual void SetWelcomeVisible(bool visible);

    // State 3 only: queues the ambience (when the game settings allow ambience and its file
    // exists) with the resource manager's sounds; then state 0.
    void LoadAmbience();
    // Video, particle systems and ambience; seconds.
    void Update(float dt);
    // The "UserName" text: the profile's name.
    void SetUserName(const PlayerProfile& profile);
    // true: hides More games and puts Exit where it stood; false: nothing.
    void HideMoreGames(bool hide);

    bool IsMoreGamesHidden() const { return m_moreGamesHidden; }
    const std::vector<aParticleSystem*>& GetParticleSystems() const { return m_particles; }
    aTheoraVideo& GetVideo() { return m_video; }
    aAmbientSoundSystem& GetAmbience() { return m_ambience; }

private:
    bool OnBackgroundBeginRender(const GUI::EventArgs& args);
    bool OnBackgroundEndRender(const GUI::EventArgs& args);
    bool OnMoreGamesEndRender(const GUI::EventArgs& args);
    static void SetWidgetVisible(GUI::Widget* widget, bool visible);

    // Layout widgets, not owned; null when the layout lacks them (logged once, at Init).
    GUI::Widget* m_background = nullptr;
    GUI::Widget* m_play = nullptr;
    GUI::Widget* m_options = nullptr;
    GUI::Widget* m_credits = nullptr;
    GUI::Widget* m_changeProfile = nullptr;
    GUI::Widget* m_moreGames = nullptr;
    GUI::Widget* m_exit = nullptr;
    GUI::Widget* m_userName = nullptr;
    GUI::Widget* m_logo = nullptr;
    GUI::Widget* m_welcome = nullptr;
    // The particle manager's templates, fired in place; not owned.
    std::vector<aParticleSystem*> m_particles;
    aTheoraVideo m_video;
    bool m_moreGamesHidden = false;
    aAmbientSoundSystem m_ambience;
    bool m_created = false; // Init has run
};
