// aApplication: the engine's application object. It owns what belongs to the process (the
// single-instance lock, the log, the per-user folders, the virtual file server, the frame timer,
// the custom cursor) and runs the main loop. A game derives one class, makes one instance, and
// its entry calls Init, then Run (when Init answered 0 or more), then Shutdown (always); the
// derived class fills the frame through the virtual operations, the base decides when they run.
//
// The graphics server registers itself here when it is made (it owns the window); the input
// server does the same. Main thread only, except the optional loader thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "kernel/a_fileserver.h"
#include "platform/instance_lock.h"
#include "platform/window.h"
#include "util/a_timer.h"

class aAnim;
class aGraphServer;
class aInputServer;

// Result codes of the engine besides the standard ones.
constexpr uint32_t A_ERR_D3D_INIT = 0x8A760001;       // the graphics device cannot start
constexpr uint32_t A_ERR_LOG_OPEN = 0x8A760002;       // the log file cannot be opened
constexpr uint32_t A_ERR_D3D_DEVICE = 0x8A760003;     // the graphics device cannot be created
constexpr uint32_t A_ERR_LOADER_THREAD = 0x8A76000B;  // a loader thread ended with an error
constexpr uint32_t A_ERR_FILE_NOT_FOUND = 0x80070002;
constexpr uint32_t A_ERR_DRIVER_INTERNAL = 0x88760827;

// The cursor shape id of the system arrow.
constexpr uint32_t A_CURSOR_ARROW = 0x7F00;

class aApplication {
public:
    // A loader thread's procedure; its result is the thread's exit code (0 = success).
    using LoaderProc = uint32_t (*)(void* argument);

    // Sets the process-wide application pointer and starts the frame timer.
    aApplication();
    // Destroys the embedded file server (which deletes what it extracted) and the custom cursor.
    virtual ~aApplication();
    aApplication(const aApplication&) = delete;
    aApplication& operator=(const aApplication&) = delete;

    // The one application object; null before it is made and after it is gone.
    static aApplication* Get();

    // 0 = go on; 1 = another copy of the program runs (nothing was opened). The company may be
    // empty; it and the name make the per-user folder part "company/name/".
    virtual int Init(const std::string& name, const std::string& commandLine,
        const std::string& company);
    virtual int Shutdown();
    // The main loop; answers the exit code (0 when the window was closed, 1 when SIGTERM or
    // SIGINT (or SIGHUP) asked the program to end, or the display's connection broke: Init installs the
    // signals' handlers, Shutdown removes them).
    virtual int Run();
    // Pauses or resumes the application (FrameMove is not called while paused).
    virtual void SetPaused(bool paused);
    // The window messages (close, activation, maximise, paint); answers 0. Overrides pass what
    // they do not take to this one.
    virtual int WindowProc(const platform::WindowEvent& event);
    // A message box titled "Error!" or "Warning!"; logged instead when nothing can be shown.
    virtual void ShowMessage(const std::string& text, bool isError);
    // A question titled "Question" with a yes and a no button; None (and the text logged) when
    // nothing can be shown.
    platform::Answer AskQuestion(const std::string& text, const std::string& yes,
        const std::string& no);
    // The user's text for a result code, shown as an error. A window that could not be made
    // (A_ERR_D3D_INIT) is told in one line, with the window layer's reason, to the log and to
    // standard error instead: there may be no display to show a message box on.
    // A display that answers but graphics that cannot start (the OpenGL version, the renderer)
    // gets the same line and the code's box.
    virtual void ReportError(uint32_t code);
    // The line to the log, and after "<name>: " to standard error: the failure is named where
    // the user who started the program reads, whatever box is shown.
    void TellFailure(const std::string& line) const;
    virtual void DeleteInputServer();
    // One loader thread at a time; a second start is logged and ignored.
    virtual void StartLoaderThread(LoaderProc proc, void* argument);
    // True when no loader thread runs; a thread that ended with a non-zero code is reported and
    // closes the window.
    virtual bool IsLoaderThreadDone();
    virtual bool AllowFullscreenToggle() { return true; }
    virtual bool AllowScreenshot() { return true; }
    // 0 goes on; positive skips Render for this frame; negative closes the window.
    virtual int FrameMove() { return 0; }
    // 0 goes on; negative closes the window.
    virtual int Render() { return 0; }
    virtual void OnDeactivate() { SetPaused(true); }
    virtual void OnActivate() { SetPaused(false); }
    virtual void OnDisplayModeChanged() {}

    // Asks the loop to end with the close message (what the window's close button does).
    void PostClose();

    // Re-decides whether the system pointer shows over the window: hidden while the input
    // server hides it, or over the back buffer while a custom cursor is set.
    void UpdateSystemCursor();

    const std::string& GetName() const { return m_name; }
    const std::string& GetCmdLine() const { return m_cmdLine; }
    bool IsActive() const { return m_active; }
    bool IsPaused() const { return m_paused; }
    bool IsRunning() const { return m_running; }
    aFileServer& GetFileServer() { return m_fileServer; }

    // The folders: the executable's folder is a real path; the others are virtual paths ending
    // with '/', known after Init.
    const std::string& GetExeFolder() const { return m_exeFolder; }
    const std::string& GetUserDataFolder() const { return m_userDataFolder; }
    const std::string& GetSaveGameFolder() const { return m_saveGameFolder; }
    // Gives another file server the folders this system keeps elsewhere than Windows does (the
    // saved games, the all-users data), as Init gave them to the application's own.
    void RedirectFolders(aFileServer& files) const;
    const std::string& GetAllUsersDataFolder() const { return m_allUsersDataFolder; }
    const std::string& GetScreenshotsFolder() const { return m_screenshotsFolder; }
    const std::string& GetLogName() const { return m_logName; }

    // The graphics server registers itself when made and clears this when destroyed; not owned.
    void SetGraphServer(aGraphServer* server) { m_graphServer = server; }
    aGraphServer* GetGraphServer() const { return m_graphServer; }
    // Owned once set; the input server registers itself when made and clears it when destroyed.
    void SetInputServer(aInputServer* server) { m_inputServer = server; }
    aInputServer* GetInputServer() const { return m_inputServer; }
    // The custom cursor, owned; null while the system cursor is used.
    aAnim* GetCursorAnim() const { return m_cursorAnim.get(); }
    void SetCursorAnim(std::unique_ptr<aAnim> anim);
    uint32_t GetCursorShape() const { return m_cursorShape; }
    void SetCursorShape(uint32_t shape) { m_cursorShape = shape; }

    // The desktop's usable area, read at the end of Init (empty before, or when unknown).
    static const platform::DesktopRect& GetDesktopWorkArea();

    // The frame-rate cap of a windowed frame with vsync: milliseconds to sleep after a frame
    // that took `elapsed` seconds on a display of the refresh rate (0 or above 1000 Hz counts
    // as 100 Hz). 0 when the frame already took long enough.
    static uint32_t FrameSleepMs(float elapsed, int refreshRate);
    // The user's text for a result code.
    static const char* ErrorText(uint32_t code);

protected:
    // The system report written to the log at start-up.
    void LogSystemInfo();
    // Ends the loop at its next turn with the exit code (what a quit message does).
    void PostQuit(int exitCode);

private:
    void OpenLog();
    void RunFrame(int& frameResult);
    // Ends the loop with exit code 1 once SIGTERM, SIGINT or SIGHUP came, or the display's connection
    // broke; whether one did.
    bool EndOnStopSignal();
    // Names on standard error and in the log the per-user folders that take no new files.
    void CheckWritableFolders() const;
    void SetActive(bool active);

    platform::InstanceLock m_instanceLock;
    std::string m_name = "Unnamed";
    std::string m_cmdLine;
    bool m_active = true;
    bool m_paused = false;
    bool m_running = false;
    bool m_quit = false;   // a quit was posted; the loop ends at its next turn
    int m_exitCode = 0;
    aFileServer m_fileServer;
    aTimer m_frameTimer;
    aGraphServer* m_graphServer = nullptr;
    aInputServer* m_inputServer = nullptr;
    std::unique_ptr<aAnim> m_cursorAnim;
    uint32_t m_cursorShape = A_CURSOR_ARROW;
    int m_systemCursorVisible = -1; // what the window was last told: -1 unknown, 0 hidden, 1 shown

    // The loader thread and what it left behind.
    std::thread m_loaderThread;
    std::atomic<bool> m_loaderDone{false};
    std::atomic<uint32_t> m_loaderExitCode{0};

    std::string m_exeFolder;
    std::string m_logName = "vexo.log";
    std::string m_userDataFolder;
    std::string m_saveGameFolder;
    std::string m_savedGamesRealFolder; // where m_saveGameFolder really lies; empty: where it says
    std::string m_allUsersRealFolder; // where m_allUsersDataFolder and "allappdata:" really lie
    std::string m_allUsersDataFolder;
    std::string m_screenshotsFolder;
};
