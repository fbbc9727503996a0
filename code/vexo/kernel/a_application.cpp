#include "kernel/a_application.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "gfx/a_anim.h"
#include "gfx/a_flashplayer.h"
#include "gfx/a_graphserver.h"
#include "kernel/a_inputserver.h"
#include "platform/clock.h"
#include "platform/crash.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/input.h"
#include "platform/stop_signals.h"
#include "platform/sysinfo.h"
#include "sound/a_musicmanager.h"
#include "sound/a_soundengine.h"
#include "util/a_assert.h"
#include "util/a_log.h"

namespace {

constexpr const char* kEngineVersion = "v1.7";
constexpr const char* kApplicationDashLine
    = "-----------------------------------------------------------------";
constexpr const char* kCrashLine = "== !!! == !!! == !!! == !!! == !!! == !!! == !!! == !!! == !!! ==";
// A running loader thread holds frames to at least this long (seconds).
constexpr float kLoaderFrameTime = 1.f / 30.f;
// In the background the loop waits for the desktop at most this long between looks at whether a
// stop signal came (milliseconds).
constexpr int kBackgroundWaitMs = 100;
// The exit code of a program whose display went away under it: a failure, as a stop signal is.
constexpr int kDisplayLostExitCode = 1;

aApplication* g_application = nullptr;
platform::DesktopRect g_workArea;

unsigned long long ull(uint64_t value) { return static_cast<unsigned long long>(value); }

// The crash report's text for the engine's own exception.
std::string describeException(std::exception_ptr exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (const aException& e) {
        return e.what();
    } catch (...) {
    }
    return std::string();
}

void onCrash(const platform::crash::Report& report)
{
    std::string message = "Critical error!";
    if (report.written) {
        message += " File \"";
        message += report.fileName;
        message += "\" has been saved to\n";
        message += report.folder;
    }
    a_log("%s", kCrashLine);
    a_log("%s", message.c_str());
    a_log("%s", kCrashLine);
    if (aApplication* app = aApplication::Get()) {
        app->DeleteInputServer();
        app->ShowMessage(message, true);
    }
}

void logSavesMove(platform::folders::MoveResult result, const std::string& from, const std::string& to)
{
    switch (result) {
    case platform::folders::MoveResult::NothingToMove:
        break;
    case platform::folders::MoveResult::Moved:
        a_log("aApplication: saved games moved from %s to %s", from.c_str(), to.c_str());
        break;
    case platform::folders::MoveResult::TargetInUse:
        a_log("aApplication: older saved games left in %s, %s already holds saves", from.c_str(),
            to.c_str());
        break;
    case platform::folders::MoveResult::Failed:
        a_log("aApplication: saved games in %s could not be moved to %s", from.c_str(), to.c_str());
        break;
    }
}

} // namespace

aApplication::aApplication() : m_exeFolder(file_getExeFolder())
{
    g_application = this;
    m_frameTimer.Reset();
}

aApplication::~aApplication()
{
    if (m_loaderThread.joinable())
        m_loaderThread.join();
    if (g_application == this)
        g_application = nullptr;
}

aApplication* aApplication::Get() { return g_application; }

const platform::DesktopRect& aApplication::GetDesktopWorkArea() { return g_workArea; }

int aApplication::Init(const std::string& name, const std::string& commandLine,
    const std::string& company)
{
    m_name = name;
    m_cmdLine = commandLine;
    // From here on SIGTERM, SIGINT and SIGHUP end the program through its loop, with exit code 1.
    platform::stop_signals::install();

    const std::string folderPart = (company.empty() ? std::string() : company + "/") + m_name + "/";
    m_userDataFolder = "userappdata:" + folderPart;
    m_allUsersDataFolder = "allappdata:" + folderPart;
    m_saveGameFolder = "userprof:Saved Games/" + folderPart;
    m_screenshotsFolder = m_userDataFolder + "ScreenShots/";

    const platform::InstanceLock::Result lock =
        m_instanceLock.acquire(m_name, m_fileServer.manglePath(m_userDataFolder));
    if (lock == platform::InstanceLock::Result::AlreadyRunning) {
        // The log belongs to the copy that runs; the user who started this one hears it here.
        a_log("aApplication: %s is already running, this instance exits", m_name.c_str());
        std::fprintf(stderr, "%s is already running.\n", m_name.c_str());
        return 1;
    }

    // Saved games live in the game's own data folder here, not in a "Saved Games" folder of the
    // user's data home; a player's saves from the old place move once, while this copy holds the lock.
    const std::string oldSaves = m_fileServer.manglePath(m_saveGameFolder);
    const std::string saves = platform::folders::savedGames(folderPart);
    m_savedGamesRealFolder = saves;
    m_allUsersRealFolder = platform::folders::commonAppData(folderPart);
    RedirectFolders(m_fileServer);
    platform::folders::MoveResult savesMove = platform::folders::MoveResult::NothingToMove;
    if (!saves.empty()) {
        savesMove = platform::folders::moveFolder(
            oldSaves, saves, platform::folders::path(platform::folders::Kind::Profile));
    }
    // The all-users folder is not made here: nothing the game writes goes there, and an empty
    // folder would be left behind by every start.
    for (const std::string* folder : {&m_userDataFolder, &m_saveGameFolder})
        if (!m_fileServer.dirExists(*folder, false))
            m_fileServer.makeDir(*folder);

    platform::crash::install(m_fileServer.manglePath(m_userDataFolder), onCrash, describeException);

    OpenLog();
    CheckWritableFolders();
    if (lock == platform::InstanceLock::Result::Unavailable)
        a_log("aApplication: single-instance lock unavailable, another copy could run");
    logSavesMove(savesMove, oldSaves, saves);

    g_workArea = platform::desktopWorkArea();
    return 0;
}

void aApplication::OpenLog()
{
    const std::string logPath = m_fileServer.manglePath(m_userDataFolder + m_logName);
    if (!a_logOpen(logPath)) {
        const int error = errno;
        // The box names no folder: the terminal hears which one and why.
        const std::string folder = m_fileServer.manglePath(m_userDataFolder);
        const int folderError = platform::folderWriteError(folder);
        if (folderError != 0)
            TellFailure("Error: the user data folder \"" + folder + "\" cannot be written: "
                + std::strerror(folderError));
        else
            TellFailure("Error: the log \"" + logPath + "\" cannot be opened: " + std::strerror(error));
        ReportError(A_ERR_LOG_OPEN);
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (const std::tm* t = std::localtime(&now))
        local = *t;
    m_frameTimer.Reset();
    a_logWriteRaw("\n\n\n\n\n");
    a_log("vexo Engine %s started", kEngineVersion);
    a_log("%s", kApplicationDashLine);
    a_log("Application: %s", m_name.c_str());
    a_log("Launched on: %.2u.%.2u.%.4u, %.2u:%.2u:%.2u", static_cast<unsigned>(local.tm_mday),
        static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_year + 1900),
        static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min),
        static_cast<unsigned>(local.tm_sec));
    a_logText("");
    LogSystemInfo();
}

void aApplication::CheckWritableFolders() const
{
    // A log file of an earlier run may still take lines when its folder no longer takes new
    // files: saves and profiles would then fail, and the user hears why now.
    if (!a_logIsOpen())
        return;
    for (const std::string* folder : {&m_userDataFolder, &m_saveGameFolder}) {
        const std::string real = m_fileServer.manglePath(*folder);
        if (const int error = platform::folderWriteError(real))
            TellFailure("Error: the folder \"" + real + "\" cannot be written: " + std::strerror(error));
    }
}

void aApplication::LogSystemInfo()
{
    a_log("----------------- System configuration --------------------------");
    a_log("    Operating System: %s", platform::sysinfo::operatingSystem().c_str());
    a_log("       Computer Name: %s", platform::sysinfo::computerName().c_str());
    a_log("           User Name: %s", platform::sysinfo::userName().c_str());
    a_logText("");
    const platform::sysinfo::Memory memory = platform::sysinfo::memory();
    a_log("         Memory Load: %u%%", memory.loadPercent);
    a_log("Free Physical Memory: %llu of %llu KB", ull(memory.physicalFreeKB),
        ull(memory.physicalTotalKB));
    a_log(" Free Virtual Memory: %llu of %llu KB", ull(memory.virtualFreeKB),
        ull(memory.virtualTotalKB));
    a_log("       Pagefile Used: %llu of %llu KB", ull(memory.swapUsedKB), ull(memory.swapTotalKB));
    a_logText("");
    a_log("    Application Path: %s", m_exeFolder.c_str());
    for (const platform::sysinfo::Mount& mount : platform::sysinfo::drives(m_exeFolder))
        a_log("             Drive %s: %s", mount.mountPoint.c_str(),
            platform::sysinfo::describe(mount).c_str());
    a_log("%s", kApplicationDashLine);
}

int aApplication::Shutdown()
{
    a_log("%s", kApplicationDashLine);
    a_log("vexo Engine stopped");
    a_logText("");
    a_logClose();
    // The callback reports through the log and this object; neither outlives this point.
    platform::crash::uninstall();
    m_instanceLock.release();
    platform::stop_signals::uninstall();
    return 0;
}

uint32_t aApplication::FrameSleepMs(float elapsed, int refreshRate)
{
    if (refreshRate <= 0 || refreshRate > 1000)
        refreshRate = 100;
    const float period = 1.f / static_cast<float>(refreshRate);
    if (elapsed >= period)
        return 0;
    return static_cast<uint32_t>((period - elapsed) * 1000.f);
}

int aApplication::Run()
{
    if (!m_graphServer) {
        a_log("aApplication: Error, aGraphServer object not created!");
        return 1;
    }
    m_frameTimer.Reset();
    m_running = true;
    int frameResult = 0;
    while (!m_quit) {
        if (EndOnStopSignal())
            break;
        platform::Window* window = m_graphServer ? m_graphServer->getWindow() : nullptr;
        platform::WindowEvent event;
        // In the background the loop sleeps until the desktop has something to say, waking now
        // and then for a stop signal, which does not interrupt the wait.
        const bool taken = window
            && (m_active ? window->pollEvent(event) : window->waitEvent(event, kBackgroundWaitMs));
        if (taken) {
            WindowProc(event);
            continue;
        }
        if (m_active && m_graphServer)
            RunFrame(frameResult);
    }
    m_running = false;
    return m_exitCode;
}

void aApplication::RunFrame(int& frameResult)
{
    float elapsed = m_frameTimer.GetElapsed();
    if (!m_graphServer->isFullscreen() && m_graphServer->isVSync()) {
        if (const uint32_t ms = FrameSleepMs(elapsed, m_graphServer->getRefreshRate())) {
            platform::clock::sleepMs(ms);
            elapsed = m_frameTimer.GetElapsed();
        }
    }
    if (m_loaderThread.joinable() && !IsLoaderThreadDone() && elapsed < kLoaderFrameTime)
        platform::clock::sleepMs(static_cast<uint32_t>((kLoaderFrameTime - elapsed) * 1000.f));
    m_frameTimer.Reset();

    if (m_inputServer) {
        m_inputServer->Update();
        UpdateSystemCursor();
    }
    aFModEngine::Get().Update();

    const aInputServer* input = m_inputServer;
    const bool altDown = input
        && (input->IsKeyDown(platform::input::KeyLeftAlt)
            || input->IsKeyDown(platform::input::KeyRightAlt));
    if (altDown && input->GetKeyState(platform::input::KeyReturn) == INPUT_PRESSED
        && AllowFullscreenToggle()) {
        m_graphServer->setFullscreen(!m_graphServer->isFullscreen());
        OnDisplayModeChanged();
    } else if (!m_paused) {
        frameResult = FrameMove();
    }
    if (frameResult == 0)
        frameResult = Render();

    if (frameResult < 0)
        PostClose();
    else if (m_inputServer
        && m_inputServer->GetKeyState(platform::input::KeyPrintScreen) == INPUT_PRESSED
        && AllowScreenshot() && m_graphServer)
        m_graphServer->saveScreenshot(m_screenshotsFolder, "ScreenShot");
}

void aApplication::RedirectFolders(aFileServer& files) const
{
    if (!m_savedGamesRealFolder.empty())
        files.redirectFolder(m_saveGameFolder, m_savedGamesRealFolder);
    if (!m_allUsersRealFolder.empty()) {
        // Every all-users path, the game's own folder and any other, lands inside the game's
        // data folder rather than in a shared tree of the data home.
        files.setAssign("allappdata", m_allUsersRealFolder);
        files.redirectFolder(m_allUsersDataFolder, m_allUsersRealFolder);
    }
}

bool aApplication::EndOnStopSignal()
{
    if (const int signal = platform::stop_signals::received()) {
        a_log("aApplication: stopped by signal %d", signal);
        PostQuit(platform::stop_signals::kExitCode);
        return true;
    }
    if (platform::displayLost()) {
        // Nothing can be shown or heard from the desktop any more; what the player chose is
        // still written by the shutdown.
        a_log("aApplication: the connection to the display was lost, the program ends");
        PostQuit(kDisplayLostExitCode);
        return true;
    }
    return false;
}

void aApplication::PostClose()
{
    platform::WindowEvent close;
    close.message = platform::WindowMessage::Close;
    WindowProc(close);
}

void aApplication::PostQuit(int exitCode)
{
    m_quit = true;
    m_exitCode = exitCode;
}

int aApplication::WindowProc(const platform::WindowEvent& event)
{
    platform::Window* window = m_graphServer ? m_graphServer->getWindow() : nullptr;
    switch (event.message) {
    case platform::WindowMessage::Close:
    case platform::WindowMessage::Quit:
        PostQuit(0);
        return 0;
    case platform::WindowMessage::Maximize:
        if (window)
            window->raise();
        if (m_graphServer && !m_graphServer->isFullscreen()) {
            m_graphServer->setFullscreen(true);
            OnDisplayModeChanged();
        }
        return 0;
    case platform::WindowMessage::Paint:
        if (m_running && m_graphServer && !m_graphServer->isFullscreen())
            Render();
        return 0;
    case platform::WindowMessage::Activate:
        SetActive(true);
        return 0;
    case platform::WindowMessage::Deactivate:
        SetActive(false);
        return 0;
    case platform::WindowMessage::SizeChanged:
    case platform::WindowMessage::MouseWheel:
    // Application messages are the game's own (cMain hands them on first).
    case platform::WindowMessage::User:
        return 0;
    }
    return 0;
}

void aApplication::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // The screen saver and display power-off are held off while the game is in front only.
    platform::setScreenSaverEnabled(!active);
    if (active) {
        if (m_graphServer && m_graphServer->getWindow())
            m_graphServer->getWindow()->raise();
        OnActivate();
    } else {
        // Keys latched before the switch must not fire when the game comes back.
        platform::input::clearPending();
        OnDeactivate();
        if (m_graphServer)
            Render();
    }
    UpdateSystemCursor();
}

void aApplication::UpdateSystemCursor()
{
    platform::Window* window = m_graphServer ? m_graphServer->getWindow() : nullptr;
    if (!window)
        return;
    bool show = true;
    if (m_inputServer && !m_inputServer->IsSystemCursorShown()) {
        show = false;
    } else if (m_active && m_inputServer && m_cursorAnim) {
        int32_t x = 0;
        int32_t y = 0;
        m_inputServer->GetMousePos(x, y);
        const bool inside = x >= 0 && y >= 0 && x < m_graphServer->getBackBufferWidth()
            && y < m_graphServer->getBackBufferHeight();
        show = !inside;
    }
    const int visible = show ? 1 : 0;
    if (visible != m_systemCursorVisible) {
        window->showCursor(show);
        m_systemCursorVisible = visible;
    }
}

void aApplication::SetPaused(bool paused)
{
    m_paused = paused;
    aFlashPlayer::pauseAll(paused);
    aFModEngine::Get().SetGlobalPause(paused);
    // The music worker idles while the application is paused; it reads this from its own thread.
    aMusicManager::SetApplicationPaused(paused);
}

const char* aApplication::ErrorText(uint32_t code)
{
    switch (code) {
    case A_ERR_FILE_NOT_FOUND:
    case A_ERR_LOADER_THREAD:
        return "Could not load required media.";
    case A_ERR_DRIVER_INTERNAL:
        return "A serious problem occurred with the display driver.\nPlease install latest drivers.";
    case A_ERR_D3D_INIT:
    case A_ERR_D3D_DEVICE:
        return "Could not initialize Direct3D.\nTo solve this problem you may want to check that the\n"
               "latest version of DirectX and latest version of drivers\nfor your video card are "
               "correctly installed.";
    case A_ERR_LOG_OPEN:
        return "Game error. Please reinstall.";
    default:
        return "Unknown error. Please reinstall or contact user support.";
    }
}

void aApplication::ReportError(uint32_t code)
{
    const std::string& reason = platform::lastError();
    const std::string why = reason.empty() ? "reason unknown" : reason;
    if (code == A_ERR_D3D_INIT && platform::lastWindowFailure() == platform::WindowFailure::Display) {
        // The window could not be made for want of a display, where no message box can be shown
        // either: whoever started the program hears why, in one line, on standard error as well
        // as in the log.
        const std::string line = (m_name.empty() ? std::string("Error") : m_name)
            + ": could not open a window: " + why
            + ". Run it on a desktop or under xvfb-run, or headless with SDL_VIDEODRIVER=offscreen.";
        a_log("%s", line.c_str());
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    // A display answered, but the graphics cannot start: the box says so, the terminal and
    // the log say what is missing.
    if (code == A_ERR_D3D_INIT || code == A_ERR_D3D_DEVICE)
        TellFailure("Error: could not start the graphics: " + why + ".");
    ShowMessage(ErrorText(code), true);
}

void aApplication::TellFailure(const std::string& line) const
{
    a_log("%s", line.c_str());
    std::fprintf(stderr, "%s: %s\n", m_name.c_str(), line.c_str());
}

void aApplication::ShowMessage(const std::string& text, bool isError)
{
    const char* title = isError ? "Error!" : "Warning!";
    const platform::Window* window = m_graphServer ? m_graphServer->getWindow() : nullptr;
    if (!platform::showMessageBox(title, text,
            isError ? platform::MessageIcon::Error : platform::MessageIcon::Warning, window))
        a_log("%s %s", title, text.c_str());
}

platform::Answer aApplication::AskQuestion(const std::string& text, const std::string& yes,
    const std::string& no)
{
    const platform::Window* window = m_graphServer ? m_graphServer->getWindow() : nullptr;
    const platform::Answer answer = platform::askQuestion("Question", text, yes, no, window);
    if (answer == platform::Answer::None)
        a_log("Question (no answer: nothing can be shown) %s", text.c_str());
    return answer;
}

void aApplication::DeleteInputServer()
{
    // The server unregisters itself in its destructor.
    delete m_inputServer;
    m_inputServer = nullptr;
}

void aApplication::SetCursorAnim(std::unique_ptr<aAnim> anim) { m_cursorAnim = std::move(anim); }

void aApplication::StartLoaderThread(LoaderProc proc, void* argument)
{
    if (m_loaderThread.joinable()) {
        a_log("Error: thread for loading already created!");
        return;
    }
    m_loaderDone = false;
    m_loaderExitCode = 0;
    m_loaderThread = std::thread([this, proc, argument] {
        m_loaderExitCode = proc(argument);
        m_loaderDone = true;
    });
}

bool aApplication::IsLoaderThreadDone()
{
    if (!m_loaderThread.joinable())
        return true;
    if (!m_loaderDone)
        return false;
    m_loaderThread.join();
    if (m_loaderExitCode != 0) {
        ReportError(A_ERR_LOADER_THREAD);
        PostClose();
    }
    return true;
}
