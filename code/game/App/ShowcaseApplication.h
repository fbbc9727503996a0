// CShowcaseApplication: what the program runs until the game's own application class exists. It
// sets up the program folder the way the game does (the game settings of home:Game.ini, assigns,
// window, input server, resource manager, text table), creates the rooms of the demo case through
// the rooms manager, loads the global lists and the rooms' own in time slices behind a progress
// bar, then shows two pages, Tab switching between them:
//   - the demo case (first, when its location could be entered): the location in the room area
//     at the right of the screen; the item under the mouse glows and a left click uses it; the
//     painting opens its close-up, scaled down over the location, which a right click or Escape
//     closes; F5 saves the rooms into the saved-games folder and F9 restores them from there;
//   - the engine page: a backdrop, a compound animation, particle systems (one riding a curve),
//     a looping video when the demo holds one, and captions laid out by the widget toolkit.
#pragma once

#include <memory>
#include <string>

#include "gfx/a_advanim.h"
#include "gfx/a_curve.h"
#include "gfx/a_particles.h"
#include "gfx/a_theoravideo.h"
#include "kernel/a_application.h"
#include "util/a_timer.h"

class aGraphServer;
class CGameIni;
class CResManager;
class CShowcaseCase;
namespace GUI {
class Server;
}

class CShowcaseApplication final : public aApplication {
public:
    CShowcaseApplication();
    ~CShowcaseApplication() override;

    int Init(const std::string& name, const std::string& commandLine,
        const std::string& company) override;
    int Shutdown() override;
    int FrameMove() override;
    int Render() override;

private:
    void QueueResources();
    // Takes copies of the loaded templates once loading is done.
    void StartScene();
    void UpdateScene(float dt);
    void DrawLoading() const;
    void DrawScene();
    // Whether the case's page is the one shown.
    bool IsCaseShown() const;
    // The case's save file in the saved-games folder.
    std::string GetCaseSavePath() const;

    std::unique_ptr<CGameIni> m_gameIni;
    std::unique_ptr<aGraphServer> m_graphServer;
    std::unique_ptr<CResManager> m_resources;
    std::unique_ptr<GUI::Server> m_gui;
    aTimer m_frameTimer;
    bool m_sceneStarted = false;
    float m_time = 0.f;

    aImage* m_backdrop = nullptr; // owned by the image manager
    std::unique_ptr<aAdvAnim> m_orb;
    std::unique_ptr<aParticleSystem> m_comet;
    std::unique_ptr<aParticleSystem> m_fountain;
    aCurve m_path;
    aTheoraVideo m_video;

    std::unique_ptr<CShowcaseCase> m_case;
    bool m_caseStarted = false;
    bool m_casePage = false; // the case's page is chosen; shown only when the case started
};
