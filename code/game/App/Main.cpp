#include "App/Main.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "App/GameShell.h"
#include "gfx/a_imagemanager.h"
#include "gui/a_guiserver.h"
#include "kernel/a_cmdline.h"
#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/stop_signals.h"
#include "sound/a_soundmanager.h"
#include "util/a_log.h"
#include "util/a_string.h"

namespace {

constexpr unsigned kBuildNumber = 255;
constexpr uint16_t kIconId = 101;
constexpr int16_t kFpsTextX = 10;
constexpr int16_t kFpsTextY = 10;
constexpr const char* kSettingsFile = "home:Game.ini";
constexpr const char* kMainTexts = "language:Text/Main.txt";

// The desktop's usable area is known (a display answered).
bool WorkAreaKnown(const platform::DesktopRect& area)
{
    return area.width > 0 && area.height > 0;
}

} // namespace

cMain::cMain()
{
    m_frameTimer.Reset();
}

cMain::~cMain() = default;

int cMain::Init(const std::string& name, const std::string& commandLine, const std::string& company)
{
    if (const int result = aApplication::Init(name, commandLine, company))
        return result;
    a_log("Build: %u, %s %s %s, %s", kBuildNumber, "retail", "compilation of", __DATE__, __TIME__);

    m_gameIni.Load(kSettingsFile);
    m_fileServer = aFileServer::Get();
    if (m_fileServer)
        SetGameAssigns(*m_fileServer, m_gameIni.m_language);
    m_cmdLine = std::make_unique<aCmdLine>(this);

    ApplicationName = name;
    m_profiles.Load();
    ApplyStartupFullscreenRule();

    try {
        m_graphServer = std::make_unique<aGraphServer>(static_cast<uint16_t>(m_gameIni.m_scrWidth),
            static_cast<uint16_t>(m_gameIni.m_scrHeight), CurrentProfile.m_fullScreen,
            m_gameIni.m_hiColor, nullptr, kIconId, m_gameIni.m_vsync, false, m_rendererFactory);
    } catch (uint32_t code) {
        ReportError(code);
        return static_cast<int>(code);
    }
    m_graphServer->setShowFps(m_gameIni.m_showFps);
    m_graphServer->setFpsPosition(kFpsTextX, kFpsTextY);

    new aInputServer(); // registers itself; the application owns it
    m_resources = std::make_unique<CResManager>();

    if (file_canOpen(kMainTexts)) {
        aLocaleServer* texts = m_resources->GetLocaleServer();
        texts->Load(kMainTexts, "");
        if (const std::wstring* title = texts->Find("app_name", ""))
            if (platform::Window* window = m_graphServer->getWindow())
                window->setTitle(StrToNarrow(*title, kCodePageUtf8));
        m_guiServer = std::make_unique<GUI::Server>(
            m_resources->GetImageManager(), m_resources->GetSoundManager());
        m_shell = std::make_unique<CGameShell>();
        m_shell->Init(&m_profiles);
        return 0;
    }

    ReportMissingTexts();
    // Nothing can be shown without the language's texts and layouts: the player is told, and the
    // main loop ends before its first frame.
    ReportError(A_ERR_FILE_NOT_FOUND);
    PostQuit(1);
    return 1;
}

void cMain::ReportMissingTexts() const
{
    // The texts are the first of the game's data read: a folder that cannot be read, not only a
    // missing language, stops the start here, and the log says which.
    // Without the data folder itself, the folder is what the player has to restore.
    std::string folder = file_mangle("gamedata:");
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    folder = platform::resolveCaseless(folder);
    // A folder that is there but cannot be reached (a loop, no right to look) is not missing:
    // the texts' own error below names it.
    const platform::PathKind kind = platform::pathKind(folder);
    const bool missing
        = kind == platform::PathKind::Missing && platform::openError(folder) == ENOENT;
    if (missing || kind == platform::PathKind::File || kind == platform::PathKind::Other) {
        TellFailure("Error: the game data folder \"" + folder + "\" "
            + (missing ? "is missing" : "is not a folder"));
        return;
    }
    const std::string path = platform::resolveCaseless(file_mangle(kMainTexts));
    const int error = platform::openError(path);
    if (error == ENOENT)
        a_log("Error: language \"%s\" not found.", m_gameIni.m_language.c_str());
    // The box that follows says only that media is missing: the terminal hears which file.
    TellFailure("Error: cannot open \"" + path + "\": "
        + (error != 0 ? std::strerror(error) : "not a text table that can be read"));
}

void cMain::SetGameAssigns(aFileServer& files, const std::string& language)
{
    // In this order: each value is resolved through the assigns set before it.
    files.setAssign("gamedata", "home:GameData/");
    files.setAssign("images", "gamedata:Images/");
    files.setAssign("sounds", "gamedata:Sounds/");
    files.setAssign("ambients", "sounds:Ambient/");
    files.setAssign("music", "gamedata:Music/");
    files.setAssign("particles", "gamedata:Particles/");
    files.setAssign("video", "gamedata:Video/");
    files.setAssign("language", "gamedata:Language/" + language + "/");
    files.setAssign("flash", "language:Flash/");
    files.setAssign("fonts", "language:Fonts/");
    files.setAssign("gui", "language:GUI/");
}

void cMain::ApplyStartupFullscreenRule()
{
    if (CurrentProfile.m_fullScreen)
        return;
    const platform::DesktopRect area = GetWorkArea();
    // An unknown desktop cannot be measured: the profile's choice stands.
    if (!WorkAreaKnown(area))
        return;
    if (m_gameIni.m_scrWidth >= area.width || m_gameIni.m_scrHeight >= area.height)
        CurrentProfile.m_fullScreen = true;
}

bool cMain::AllowFullscreenToggle()
{
    if (!m_graphServer || !m_graphServer->isFullscreen())
        return true;
    const platform::DesktopRect area = GetWorkArea();
    if (!WorkAreaKnown(area))
        return true;
    return area.width >= m_gameIni.m_scrWidth && area.height >= m_gameIni.m_scrHeight;
}

float cMain::TakeFrameTime()
{
    const float elapsed = m_frameTimer.GetElapsed();
    m_frameTimer.Reset();
    return elapsed;
}

int cMain::FrameMove()
{
    m_frameStep = std::min(TakeFrameTime(), kMaxFrameStep);
    if (!m_shell)
        return kAbort;
    const bool quit = m_shell->Update(m_frameStep) == CGameShell::kQuit;
    // A choice of the player is written as soon as it is made: a run that ends without its
    // shutdown (power, a crash) loses none.
    m_profiles.SaveWhenChanged();
    if (quit && m_shell->HasFailed()) {
        // Ends as a start without the data does; closing the window would answer success.
        PostQuit(1);
        return kSkipRender;
    }
    return quit ? kAbort : 0;
}

int cMain::Render()
{
    if (!m_graphServer)
        return 1;
    for (int attempt = 0; attempt < kRenderAttempts; ++attempt) {
        if (m_graphServer->beginScene()) {
            if (m_shell)
                m_shell->Render();
            m_graphServer->endScene();
            return 0;
        }
        platform::clock::sleepMs(kRenderRetryMs);
        m_graphServer->setDisplayMode(
            m_graphServer->isFullscreen(), m_graphServer->isHiColor(), m_graphServer->isVSync());
        // The same flags change nothing by themselves; the device is reset all the same.
        m_graphServer->resetDevice();
    }
    return 1;
}

int cMain::WindowProc(const platform::WindowEvent& event)
{
    if (m_shell)
        m_shell->WindowProc(event);
    return aApplication::WindowProc(event);
}

void cMain::OnDeactivate()
{
    SetPaused(true);
    if (m_shell)
        m_shell->OnSuspend();
}

void cMain::OnActivate()
{
    SetPaused(false);
    if (m_shell)
        m_shell->OnResume();
}

void cMain::OnDisplayModeChanged()
{
    if (m_graphServer)
        CurrentProfile.m_fullScreen = m_graphServer->isFullscreen();
    if (m_shell)
        m_shell->OnDisplayModeChanged();
}

int cMain::Shutdown()
{
    // However the loop ended (the window closed, a stop signal, the display gone), the case the
    // player is in is saved before anything is taken down.
    if (m_shell)
        m_shell->SaveOnClose();
    // Only profiles read in this run are written back: a copy that stopped before reading them
    // must not replace the player's file with an empty list.
    if (m_profiles.IsLoaded())
        m_profiles.Save();
    m_shell.reset();
    m_guiServer.reset();
    m_resources.reset();
    DeleteInputServer();
    m_graphServer.reset();
    m_cmdLine.reset();
    const int result = aApplication::Shutdown();
    return result < 0 ? result : 0;
}

int RunGame(
    cMain& app, const std::string& name, const std::string& commandLine, const std::string& company)
{
    const int init = app.Init(name, commandLine, company);
    // A negative answer is the graphics device's failure code: reported already, and a failure.
    const int result = init >= 0 ? app.Run() : 1;
    app.Shutdown();
    // A stop signal that came while shutting down still ends the program as asked.
    return platform::stop_signals::received() != 0 ? platform::stop_signals::kExitCode : result;
}
