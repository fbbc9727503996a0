// cMain: the game's application. It fills the engine's application frame with the game: at
// start-up it reads the game settings, sets the virtual path prefixes, loads the player profiles
// and creates the graphics server, the input server, the resource manager with the text table,
// the GUI server and the game shell; each frame it steps the shell by the time since the last
// frame (at most 0.04 s); each render it draws the shell inside a scene, retrying a scene that
// cannot start; at shutdown it saves the case being played, then the profiles, and deletes what
// it made, in reverse order.
// The program's entry drives one instance through Init, Run and Shutdown. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "App/GameIni.h"
#include "App/ProfilesManager.h"
#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "util/a_timer.h"

class aCmdLine;
class aFileServer;
class CGameShell;
class CResManager;
namespace GUI {
class Server;
}

class cMain : public aApplication {
public:
    // FrameMove's answer once the shell has quit: the main loop closes the window.
    static constexpr int kAbort = static_cast<int>(0x80004004u);
    // A frame that draws nothing (the loop ends before the next).
    static constexpr int kSkipRender = 1;
    // The longest step a frame gives the game, in seconds.
    static constexpr float kMaxFrameStep = 0.04f;
    // Scene starts Render tries before it gives up on a frame, and the pause between two.
    static constexpr int kRenderAttempts = 10;
    static constexpr uint32_t kRenderRetryMs = 100;

    cMain();
    ~cMain() override;

    // 0 on success; 1 when another copy runs or the language's text table is missing (then the
    // main loop ends at once with exit code 1); the graphics device's negative result code when
    // it cannot be made.
    int Init(const std::string& name, const std::string& commandLine,
        const std::string& company) override;
    // Saves the case being played as save-and-exit does (where that could be chosen), then the
    // profiles when they were loaded in this run, then deletes what Init made.
    int Shutdown() override;
    // The shell (and through it the play controller) sees the message first.
    int WindowProc(const platform::WindowEvent& event) override;
    // Windowed: always. Full screen: only when the desktop's usable area holds the screen size.
    bool AllowFullscreenToggle() override;
    // 0 goes on; kAbort once the shell has quit; kSkipRender, with exit code 1 posted, once it
    // quit on data it could not read.
    int FrameMove() override;
    // 0 when a frame was drawn, 1 when no scene could be started.
    int Render() override;
    void OnDeactivate() override;
    void OnActivate() override;
    // The switch the player made is kept in the current profile.
    void OnDisplayModeChanged() override;

    // The virtual path prefixes of the game's folders, the language's among them.
    static void SetGameAssigns(aFileServer& files, const std::string& language);

    // The renderer the graphics server is made with (default: OpenGL); set before Init.
    void SetRendererFactory(aGraphServer::RendererFactory factory)
    {
        m_rendererFactory = std::move(factory);
    }

    CGameIni& GetGameIni() { return m_gameIni; }
    ProfilesManager& GetProfiles() { return m_profiles; }
    CGameShell* GetShell() const { return m_shell.get(); }
    const aCmdLine* GetCommandLine() const { return m_cmdLine.get(); }
    // The step the last FrameMove gave the game, in seconds.
    float GetFrameStep() const { return m_frameStep; }

protected:
    // Seconds since the last call, restarting the frame timer.
    virtual float TakeFrameTime();
    // The usable area of the desktop the full-screen rules measure against; empty when unknown
    // (then the player's choice stands and every switch is allowed).
    virtual platform::DesktopRect GetWorkArea() const { return GetDesktopWorkArea(); }

private:
    // The start-up rule: a profile that asks for a window gets one only on a desktop whose usable
    // area is larger than the screen size both ways.
    void ApplyStartupFullscreenRule();
    // The log lines of a start that found no texts: the path and the system's reason, and the
    // missing language when that is the reason.
    void ReportMissingTexts() const;

    std::unique_ptr<aCmdLine> m_cmdLine;
    CGameIni m_gameIni;
    std::unique_ptr<aGraphServer> m_graphServer;
    aFileServer* m_fileServer = nullptr; // the engine's global one; not owned
    std::unique_ptr<GUI::Server> m_guiServer;
    aTimer m_frameTimer;
    std::unique_ptr<CResManager> m_resources;
    std::unique_ptr<CGameShell> m_shell;
    ProfilesManager m_profiles;
    float m_frameStep = 0.f;
    aGraphServer::RendererFactory m_rendererFactory;
};

// The entry's work on the application: Init, the main loop, Shutdown; answers the process's exit
// code. A graphics device that cannot be made ends the program as a failure (1); a second copy
// and a missing language end the loop at once with 1; so does SIGTERM, SIGINT or SIGHUP, at any time.
int RunGame(cMain& app, const std::string& name, const std::string& commandLine,
    const std::string& company);
