#include "App/GameShell.h"

#include "App/GameIni.h"
#include "App/PlayerProfile.h"
#include "App/ProfilesManager.h"
#include "App/SplashManager.h"
#include "App/UCServer.h"
#include "Seekplay/Dialogs/TipManager.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "gui/a_guiserver.h"
#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_resmanager.h"
#include "sound/a_musicmanager.h"
#include "sound/a_soundmanager.h"
#include "util/a_log.h"
#include "util/a_string.h"

namespace {

// Each image list of the front end and the game, with the image group it loads into, in the
// order they are queued.
struct ImageList {
    const char* path;
    const char* group;
};
constexpr ImageList kFirstImageLists[] = {
    { "images:Particles/_images.list", "Particles" },
    { "images:NpcDialogs/_images.list", "NpcDialogs" },
    { "language:Images/NpcDialogs/_images.list", "NpcDialogs" },
    { "images:PhoneRings/_images.list", "PhoneRings" },
    { "language:Images/PhoneRings/_images.list", "PhoneRings" },
    { "images:_images.list", "" },
    { "language:Images/_images.list", "" },
    { "images:GamePanel/_images.list", "GamePanel" },
    { "language:Images/GamePanel/_images.list", "GamePanel" },
    { "images:Menu/_images.list", "Menu" },
    { "language:Images/Menu/_images.list", "Menu" },
};
constexpr ImageList kMoreGamesImages = { "language:Images/MoreGames/_images.list", "MoreGames" };
constexpr const char* kParticleList = "particles:_particles.list";
constexpr const char* kSoundList = "sounds:_sounds.list";
constexpr const char* kGameShellSoundGroup = "~SFX~";
constexpr const char* kPlaylist = "music:playlist.txt";

aMusicManager* MusicOf(const CResManager* resources)
{
    return resources ? resources->GetMusicManager() : nullptr;
}

const aInputServer* ShellInput()
{
    const aApplication* app = aApplication::Get();
    return app ? app->GetInputServer() : nullptr;
}

} // namespace

SGameSettings GameSettingsOf(const CGameIni& ini)
{
    SGameSettings settings;
    settings.language = ini.GetLanguage();
    settings.ambient = ini.m_ambient;
    settings.enableCheatKeys = ini.m_enableCheatKeys;
    settings.disableSaves = ini.m_disableSaves;
    return settings;
}

CGameShell::CGameShell() = default;

// The members go in reverse order: the play controller and the loading screen before the menus,
// while the GUI server that holds their widgets still exists.
CGameShell::~CGameShell() = default;

std::string CGameShell::PlayHost::GetSaveFileName() const
{
    return CurrentProfile.GetSaveFileName();
}

const float* CGameShell::PlayHost::GetMusicVolume() const
{
    return &CurrentProfile.m_musicVolume;
}

void CGameShell::PlayHost::TellDamagedSave()
{
    aApplication* app = aApplication::Get();
    if (!app)
        return;
    // A missing text shows its key, as the game's dialogs do, and the resource manager logs it.
    const CResManager* resources = CResManager::getSingleton();
    const std::wstring text
        = resources ? resources->GetString(CSpyMain::kSaveDamagedText, "") : std::wstring();
    app->ShowMessage(text.empty() ? std::string(CSpyMain::kSaveDamagedText)
                                  : StrToNarrow(text, kCodePageUtf8),
        false);
}

void CGameShell::Init(ProfilesManager* profiles)
{
    if (m_state != kConstructed)
        return;
    m_profiles = profiles;
    m_resources = CResManager::getSingleton();
    // The loading screen's own pictures and layout load at once: it shows before anything else.
    m_loader.Create();
    m_gui = GUI::Server::getSingleton();
    // The tip balloons, the story tips and the options dialog share the profile's flag.
    CTipBalloons::SetShowTipsSetting(&CurrentProfile.m_showTips);
    const CGameIni* settings = CGameIni::getSingleton();
    if (settings)
        m_play.SetSettings(GameSettingsOf(*settings));
    m_play.OneTimeInit(&m_menus.GetOptions(), &m_playHost);
    m_menuMusicPending = true;

    if (settings && settings->m_splashScrEnabled) {
        m_splash = std::make_shared<SplashManager>(kSplashSettings);
        m_splash->SetVolume(CurrentProfile.m_soundVolume);
        m_splash->Start(true);
        m_state = kSplash;
    } else {
        m_state = kShowLoading;
    }
    m_moreGames.Load();
}

int CGameShell::Update(float dt)
{
    switch (m_state) {
    case kSplash:
        if (m_splash) {
            m_splash->Update(dt);
            if (m_splash->GetCurrentIndex() != -1)
                break;
        }
        // The sequence is over: loading begins in this same frame.
        m_splash.reset();
        m_state = kShowLoading;
        [[fallthrough]];
    // Showing the screen, queuing the lists and the first loading slice share one frame, drawn
    // with that slice's progress: on a software renderer a presented frame costs a quarter of the
    // demo's whole load.
    case kShowLoading:
        m_loader.Show(-1);
        m_state = kQueueLists;
        [[fallthrough]];
    case kQueueLists:
        AddResourceLists();
        if (m_failed)
            break;
        m_loader.BeginLoading();
        m_state = kLoading;
        [[fallthrough]];
    case kLoading:
        UpdateLoading(dt);
        break;
    case kLoaded:
        m_loader.HideWindow();
        CreateInterface();
        ReturnToMainMenu();
        break;
    case kMainMenu:
        m_menus.Update(dt);
        UpdateMainMenu();
        break;
    case kProfiles:
        m_menus.Update(dt);
        UpdateProfiles();
        break;
    case kOptions:
        UpdateOptions(dt);
        break;
    case kMoreGames:
        UpdateMoreGames(dt);
        break;
    case kCredits:
        UpdateCredits(dt);
        break;
    case kInGame:
        UpdateInGame(dt);
        break;
    default:
        break;
    }
    return m_state;
}

void CGameShell::UpdateLoading(float dt)
{
    if (m_loader.Update(dt) == CResLoader::kFinished)
        m_state = kLoaded;
    // Music loads first, so the menu's track can start while the rest is still loading.
    aMusicManager* music = MusicOf(m_resources);
    if (m_menuMusicPending && music && music->FindTrack(kMenuTrack, "") >= 0) {
        music->SetTrackVolume(kMenuTrack, CurrentProfile.m_musicVolume, "");
        PlayTrack(kMenuTrack);
        m_menuMusicPending = false;
    }
}

void CGameShell::UpdateMainMenu()
{
    CDialogMainMenu& menu = m_menus.GetMainMenu();
    switch (menu.GetState()) {
    case CDialogMainMenu::kResultPlay:
        menu.Hide();
        // The menu used the system arrow; the game has its own cursor.
        if (m_gui)
            m_gui->ShowMouseCursor(true);
        m_play.ContinuePlay();
        m_state = kInGame;
        break;
    case CDialogMainMenu::kResultOptions:
        m_state = kOptions;
        break;
    case CDialogMainMenu::kResultCredits:
        menu.Hide();
        PauseMusic();
        PlayTrack(kCreditsTrack);
        StartCredits();
        break;
    case CDialogMainMenu::kResultExit:
        Quit();
        break;
    case CDialogMainMenu::kResultChangeProfile:
        // A dialog that cannot open leaves the mode closed, and the next frame returns here.
        if (m_profiles)
            m_profiles->ShowDialog(false);
        m_state = kProfiles;
        break;
    case CDialogMainMenu::kResultMoreGames:
        OnMoreGamesChosen();
        break;
    default:
        break;
    }
}

void CGameShell::OnMoreGamesChosen()
{
    if (m_moreGames.IsMode(CMoreGamesSettings::kModeFast)) {
        if (!m_moreGames.HasUrl(1)) {
            a_log("MoreGames.ini: not found key 'url1' for state 'FAST'!");
            return;
        }
        m_menus.GetMainMenu().ConsumeResult();
        // Only a well-formed web address reaches the browser; anything else is logged there.
        CDialogMoreGames::OpenWebPage(m_moreGames.GetUrl(1));
    } else if (m_moreGames.IsMode(CMoreGamesSettings::kModeNormal)) {
        m_state = kMoreGames;
    }
}

void CGameShell::UpdateProfiles()
{
    if (m_profiles && m_profiles->GetDialogMode() != ProfilesManager::kClosed)
        return;
    CDialogMainMenu& menu = m_menus.GetMainMenu();
    menu.SetWelcomeVisible(true);
    menu.SetUserName(CurrentProfile);
    // The profile now current brings its volumes and display mode.
    m_menus.GetOptions().ApplySettings();
    m_state = kMainMenu;
}

void CGameShell::UpdateOptions(float dt)
{
    CDialogOptions& options = m_menus.GetOptions();
    if (!options.IsVisible()) {
        options.Show();
        // A layout without the options window cannot be closed by the player either.
        if (!options.IsVisible()) {
            a_log("CGameShell: the options dialog cannot be shown");
            m_state = kMainMenu;
            return;
        }
    }
    m_menus.Update(dt);
    const int32_t result = options.GetState();
    if (result == CDialogOptions::kResultCancel || result == CDialogOptions::kResultApply) {
        options.Hide();
        m_state = kMainMenu;
    }
}

void CGameShell::UpdateMoreGames(float dt)
{
    CDialogMoreGames& dialog = m_menus.GetMoreGames();
    if (!dialog.IsVisible()) {
        dialog.Show();
        if (!dialog.IsVisible()) {
            a_log("CGameShell: the more-games dialog cannot be shown");
            m_state = kMainMenu;
            return;
        }
    }
    m_menus.Update(dt);
    switch (dialog.GetState()) {
    case CDialogMoreGames::kResultBack:
        dialog.Hide();
        m_state = kMainMenu;
        break;
    case CDialogMoreGames::kResultPage1:
        dialog.OpenUrl(m_moreGames.GetUrl(1));
        break;
    case CDialogMoreGames::kResultPage2:
        dialog.OpenUrl(m_moreGames.GetUrl(2));
        break;
    default:
        break;
    }
}

void CGameShell::UpdateCredits(float dt)
{
    CDialogMainMenu& menu = m_menus.GetMainMenu();
    // Only the menu's background runs behind the credits: no GUI input reaches its buttons.
    menu.Update(dt);
    const bool finished = !m_credits || m_credits->Update(dt);
    const aInputServer* input = ShellInput();
    const bool clicked = input && input->GetMouseButtonState(0) == INPUT_RELEASED;
    if (!finished && !clicked)
        return;
    StopMusic();
    PlayTrack(kMenuTrack);
    menu.SetButtonsVisible(true);
    menu.Show();
    m_state = kMainMenu;
}

void CGameShell::UpdateInGame(float dt)
{
    m_play.Update(dt);
    switch (m_play.GetFlowState()) {
    case CSpyMain::kFlowBackToMenu:
        ShowMainMenu();
        break;
    case CSpyMain::kFlowGameOver:
        PlayTrack(kCreditsTrack);
        StartCredits();
        break;
    case CSpyMain::kFlowDataFault:
        FailOnMedia();
        break;
    default:
        break;
    }
}

void CGameShell::AddResourceLists()
{
    if (m_state != kQueueLists || !m_resources)
        return;
    m_loader.Create();
    if (m_loader.LayoutFailed()) {
        FailOnMedia();
        return;
    }
    m_loader.Show(-1);
    m_resources->ClearTasks();

    aImageManager* images = m_resources->GetImageManager();
    for (const ImageList& list : kFirstImageLists)
        images->AddListToTask(list.path, list.group, "");
    m_resources->GetParticleManager()->AddListToTask(kParticleList, "", "");
    m_resources->GetSoundManager()->AddListToTask(kSoundList, "", kGameShellSoundGroup);
    images->AddListToTask(kMoreGamesImages.path, kMoreGamesImages.group, "");
    const CGameIni* settings = CGameIni::getSingleton();
    if (settings && settings->m_music)
        m_resources->GetMusicManager()->AddListToTask(kPlaylist, "", "");

    m_menus.GetMainMenu().LoadAmbience();
    m_play.LoadGlobalData();
    if (m_play.GetFlowState() == CSpyMain::kFlowDataFault)
        FailOnMedia();
}

void CGameShell::CreateInterface()
{
    if (m_state != kLoaded || !m_resources || !m_resources->IsLoadingDone())
        return;
    if (m_gui) {
        // Menus or a panel built from half a layout would leave a black screen or a case that
        // cannot start, with nothing said.
        if (!LoadLayout(*m_gui, kLayouts)) {
            FailOnMedia();
            return;
        }
        m_gui->InitWidgets();
        // The menus use the system arrow.
        m_gui->ShowMouseCursor(false);
    }
    m_credits = std::make_shared<UCServer>(kCreditsScript, m_resources->GetImageManager(), nullptr);
    if (m_profiles && m_gui)
        m_profiles->CreateDialog(m_gui->GetRoot());
    m_menus.InitAll();
    CDialogMainMenu& menu = m_menus.GetMainMenu();
    menu.SetUserName(CurrentProfile);
    m_menus.GetOptions().ApplySettings();
    menu.HideMoreGames(m_moreGames.IsMode(CMoreGamesSettings::kModeNone));
    m_play.InitInterface();
    m_state = kInterfaceBuilt;
}

void CGameShell::ReturnToMainMenu()
{
    switch (m_state) {
    case kConstructed:
    case kShowLoading:
    case kQueueLists:
    case kLoading:
    case kQuit:
        return;
    case kLoaded:
        CreateInterface();
        break;
    default:
        break;
    }
    m_menus.HideAll();
    m_play.ResetGlobalRooms();
    ShowMainMenu();
}

void CGameShell::ShowMainMenu()
{
    StopMusic();
    PlayTrack(kMenuTrack);
    CDialogMainMenu& menu = m_menus.GetMainMenu();
    menu.Show();
    const CGameIni* settings = CGameIni::getSingleton();
    if (m_profiles && m_profiles->ShowDialog(true)) {
        // No profile yet: the player makes the first one before anything else.
        menu.SetWelcomeVisible(false);
        m_state = kProfiles;
    } else if (m_firstStart && settings && settings->m_fastStart) {
        menu.Hide();
        m_play.ContinuePlay();
        m_state = kInGame;
    } else {
        m_state = kMainMenu;
    }
    m_firstStart = false;
}

void CGameShell::StartCredits()
{
    CDialogMainMenu& menu = m_menus.GetMainMenu();
    // The menu's background, video and particles stay behind the credits.
    menu.Show();
    menu.SetButtonsVisible(false);
    if (m_credits)
        m_credits->Restart();
    m_state = kCredits;
}

void CGameShell::FailOnMedia()
{
    if (aApplication* app = aApplication::Get())
        app->ReportError(A_ERR_FILE_NOT_FOUND);
    m_failed = true;
    m_state = kQuit;
}

void CGameShell::Quit()
{
    m_play.Unload();
    m_state = kQuit;
}

void CGameShell::Render()
{
    switch (m_state) {
    case kSplash:
        if (m_splash)
            m_splash->Render();
        break;
    case kQueueLists:
    case kLoading:
    case kLoaded:
        m_loader.Render();
        break;
    case kMainMenu:
    case kProfiles:
    case kOptions:
    case kMoreGames:
        m_menus.Render();
        break;
    case kCredits:
        m_menus.Render();
        if (m_credits)
            m_credits->Render();
        break;
    case kInGame:
        m_play.Render();
        break;
    default:
        break;
    }
}

int CGameShell::WindowProc(const platform::WindowEvent& event)
{
    if (event.message != platform::WindowMessage::User)
        return 0;
    return m_play.OnWindowMessage(event.userMessage, event.first, event.second);
}

void CGameShell::OnResume()
{
    m_menus.GetOptions().UpdateFullscreenCheckbox();
}

void CGameShell::OnDisplayModeChanged()
{
    m_menus.GetOptions().OnDisplayModeChanged();
}

void CGameShell::PlayTrack(const char* name) const
{
    aMusicManager* music = MusicOf(m_resources);
    // Without the track (no playlist, or music switched off) the menu is simply silent.
    if (music && music->FindTrack(name, "") >= 0)
        music->Play(name, "", true, true);
}

void CGameShell::StopMusic() const
{
    if (aMusicManager* music = MusicOf(m_resources))
        music->Stop(true);
}

void CGameShell::PauseMusic() const
{
    if (aMusicManager* music = MusicOf(m_resources))
        music->Pause(true);
}
