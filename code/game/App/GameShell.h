// CGameShell: the front end's state machine. The application creates it once the window, the
// resource manager and the GUI server exist, steps it once a frame and lets it draw inside each
// scene. It plays the splash screens, queues every resource list of the front end and the game
// and loads them under the loading screen, builds the GUI and the menus, runs the main menu and
// its screens (options, more games, profiles, credits), hands the frames to the play controller
// while the player is in a case and takes them back when the player leaves or the last case
// ends. Its quit state tells the application to end. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "App/DialogMoreGames.h"
#include "App/MenuDialogs.h"
#include "App/ResLoader.h"
#include "Seekplay/SpyMain.h"
#include "platform/window.h"

class CGameIni;
class CResManager;
class ProfilesManager;
class SplashManager;
class UCServer;
namespace GUI {
class Server;
}

// The switches of Game.ini the game layer reads, as the shell hands them to the play controller.
SGameSettings GameSettingsOf(const CGameIni& ini);

class CGameShell {
public:
    enum State : int {
        kConstructed = 0,
        kSplash = 1,
        kShowLoading = 2, // passed through within one frame, as is 3
        kQueueLists = 3,
        kLoading = 4,
        kLoaded = 5, // loading finished: the interface is built
        kInterfaceBuilt = 6, // passed through within one frame
        kMainMenu = 7,
        kProfiles = 8,
        kOptions = 9,
        kMoreGames = 10,
        kCredits = 12,
        kInGame = 13,
        kQuit = 14,
    };

    // Tracks of "music:playlist.txt" (group empty).
    static constexpr const char* kMenuTrack = "warning_moon";
    static constexpr const char* kCreditsTrack = "my_clue";
    static constexpr const char* kSplashSettings = "home:SplashScr/settings.ini";
    static constexpr const char* kLayouts = "gui:index.agui";
    static constexpr const char* kCreditsScript = "language:credits.ini";

    CGameShell();
    ~CGameShell();
    CGameShell(const CGameShell&) = delete;
    CGameShell& operator=(const CGameShell&) = delete;

    // State 0 only: makes the loading screen ready, hands the options dialog and Game.ini's
    // settings to the play controller, starts the splash screens (or goes straight to loading) and
    // reads the more-games settings. The profiles manager belongs to the application.
    void Init(ProfilesManager* profiles);
    // One frame of the current state (seconds); answers the state after it.
    int Update(float dt);
    void Render();
    // The play controller's developer command channel sees every application message; the
    // system's mean nothing to it (answered 0).
    int WindowProc(const platform::WindowEvent& event);
    // The program is ending, however it ends: a case being played is saved as save-and-exit
    // saves it (see CSpyMain::SaveOnClose); true when it was.
    bool SaveOnClose() { return m_play.SaveOnClose(); }
    // The application went to the background: nothing to do.
    void OnSuspend() { }
    // The application came back: the desktop may have changed under the full-screen check box.
    void OnResume();
    // The display mode was switched: the options dialog's full-screen check follows it.
    void OnDisplayModeChanged();

    int GetState() const { return m_state; }
    // The quit state was reached because the game's data could not be read (the player was
    // told): the run is a failure.
    bool HasFailed() const { return m_failed; }
    CSpyMain& GetPlayController() { return m_play; }
    CMenuDialogs& GetMenus() { return m_menus; }
    CResLoader& GetLoader() { return m_loader; }
    // Null before the interface is built.
    UCServer* GetCredits() const { return m_credits.get(); }
    // Null outside the splash screens.
    SplashManager* GetSplash() const { return m_splash.get(); }
    const CMoreGamesSettings& GetMoreGamesSettings() const { return m_moreGames; }

private:
    // Data the front end cannot do without is unreadable: the player was told, the run ends.
    void FailOnMedia();
    void UpdateLoading(float dt);
    void UpdateMainMenu();
    void UpdateProfiles();
    void UpdateOptions(float dt);
    void UpdateMoreGames(float dt);
    void UpdateCredits(float dt);
    void UpdateInGame(float dt);
    void OnMoreGamesChosen();

    void AddResourceLists();
    void CreateInterface();
    void ShowMainMenu();
    void ReturnToMainMenu();
    void StartCredits();
    void Quit();

    // The music manager's fading operations; nothing without a music manager.
    void PlayTrack(const char* name) const;
    void StopMusic() const;
    void PauseMusic() const;

    // The front end's services the play controller uses: the loading screen, the profile's save
    // file and music volume.
    class PlayHost : public CSpyMain::Host {
    public:
        explicit PlayHost(CResLoader& loader)
            : m_loader(loader)
        {
        }
        void ShowLoading(int caseNumber) override { m_loader.Show(caseNumber); }
        void BeginLoading() override { m_loader.BeginLoading(); }
        int UpdateLoading(float dt) override { return m_loader.Update(dt); }
        void RenderLoading() override { m_loader.Render(); }
        void HideLoading() override { m_loader.HideWindow(); }
        std::string GetSaveFileName() const override;
        const float* GetMusicVolume() const override;
        // A warning box over the last frame, which is the main menu's.
        void TellDamagedSave() override;

    private:
        CResLoader& m_loader;
    };

    int m_state = kConstructed;
    std::shared_ptr<SplashManager> m_splash;
    std::shared_ptr<UCServer> m_credits;
    CResManager* m_resources = nullptr; // not owned
    GUI::Server* m_gui = nullptr; // not owned
    CMenuDialogs m_menus;
    CResLoader m_loader;
    PlayHost m_playHost { m_loader };
    CSpyMain m_play;
    bool m_firstStart = true;
    bool m_menuMusicPending = false;
    bool m_failed = false;
    ProfilesManager* m_profiles = nullptr; // the application's
    CMoreGamesSettings m_moreGames;
};
