// CShowcaseApplication: what the program runs until the game's own application class exists. It
// sets up the program folder the way the game does (assigns, window from home:Game.ini, input
// server, resource manager, text table), loads the demo's resource lists and the demo room's in
// time slices behind a progress bar, then shows two pages, Tab switching between them:
//   - the demo room (first, when its items could be built): the room's scene items and objects
//     drawn full screen; the item under the mouse glows and a left click uses it;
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
class CResManager;
class CShowcaseRoom;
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
    // Whether the room page is the one shown.
    bool IsRoomShown() const;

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

    std::unique_ptr<CShowcaseRoom> m_room;
    bool m_roomBuilt = false;
    bool m_roomPage = false; // the room page is chosen; shown only when the room was built
};
