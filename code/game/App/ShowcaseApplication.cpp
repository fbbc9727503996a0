#include "ShowcaseApplication.h"

#include <algorithm>
#include <cmath>

#include "App/GameIni.h"
#include "ShowcaseCase.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "gui/a_guiserver.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "util/a_log.h"

namespace {

// Where things stand in the 1024x768 back buffer.
constexpr float kOrbX = 480.f;
constexpr float kOrbY = 330.f;
constexpr float kFountainX = 512.f;
constexpr float kFountainY = 640.f;
constexpr float kCometSpeed = 220.f; // pixels per second along the curve
constexpr float kMaxStep = 0.04f;    // a long frame (a drag, a breakpoint) moves things this far
constexpr const char* kDemoCase = "Demo";
constexpr const char* kCaseSaveFile = "showcase.sav";
// Engine key numbers.
constexpr int kKeyTab = 0x0F; // switches between the two pages
constexpr int kKeyF5 = 0x3F;  // saves the case's rooms
constexpr int kKeyF9 = 0x43;  // restores them
// Where the game panel will stand, left of the room area.
constexpr uint32_t kPanelColor = 0xFF1A1512;

} // namespace

CShowcaseApplication::CShowcaseApplication() = default;
CShowcaseApplication::~CShowcaseApplication() = default;

int CShowcaseApplication::Init(const std::string& name, const std::string& commandLine,
    const std::string& company)
{
    if (const int result = aApplication::Init(name, commandLine, company))
        return result;
    // The game's settings live as long as the program: the rooms read the language and the
    // ambience switch from them when they load.
    m_gameIni = std::make_unique<CGameIni>();
    m_gameIni->Load("home:Game.ini");
    SetShowcaseAssigns(GetFileServer(), m_gameIni->GetLanguage());
    const aOptionsFile ini("home:Game.ini");
    try {
        m_graphServer = std::make_unique<aGraphServer>(
            static_cast<uint16_t>(ini.GetIntDef("Graphics", "ScrWidth", 1024)),
            static_cast<uint16_t>(ini.GetIntDef("Graphics", "ScrHeight", 768)),
            ini.GetBoolDef("Graphics", "FullScr", false), ini.GetBoolDef("Graphics", "HiColor", true),
            nullptr, 101, ini.GetBoolDef("Graphics", "VSync", true), false);
    } catch (uint32_t code) {
        ReportError(code);
        return -1;
    }
    m_graphServer->setFpsPosition(10, 10);
    m_graphServer->setShowFps(ini.GetBoolDef("Graphics", "ShowFPS", false));
    new aInputServer(); // registers itself; the application owns and deletes it
    m_resources = std::make_unique<CResManager>();
    m_resources->GetLocaleServer()->Load("language:Text/Main.txt", "");
    QueueResources();
    m_resources->BeginLoading();
    m_frameTimer.Reset();
    return 0;
}

void CShowcaseApplication::QueueResources()
{
    QueueShowcaseResources(*m_resources);
    // Each room of the case queues its own lists as the rooms manager creates it.
    m_case = std::make_unique<CShowcaseCase>(kDemoCase);
    m_case->Load();
}

int CShowcaseApplication::Shutdown()
{
    // The rooms' objects hold images, sounds and fonts of the managers and the GUI server.
    m_case.reset();
    m_orb.reset();
    m_comet.reset();
    m_fountain.reset();
    m_gui.reset();
    m_resources.reset();
    DeleteInputServer();
    m_graphServer.reset();
    m_gameIni.reset();
    return aApplication::Shutdown();
}

int CShowcaseApplication::FrameMove()
{
    const float dt = std::min(m_frameTimer.GetElapsed(), kMaxStep);
    m_frameTimer.Reset();
    if (!m_resources)
        return 0;
    if (!m_resources->IsLoadingDone()) {
        m_resources->LoadStep();
        return 0;
    }
    if (!m_sceneStarted)
        StartScene();
    const aInputServer* input = GetInputServer();
    if (input && input->GetKeyState(kKeyTab) == INPUT_PRESSED)
        m_casePage = !m_casePage;
    // Only the page shown runs: the case takes the mouse, the engine page's widgets too.
    if (!IsCaseShown()) {
        UpdateScene(dt);
        return 0;
    }
    if (input && input->GetKeyState(kKeyF5) == INPUT_PRESSED)
        m_case->Save(GetCaseSavePath());
    else if (input && input->GetKeyState(kKeyF9) == INPUT_PRESSED)
        m_case->Restore(GetCaseSavePath());
    m_case->Update(dt, input);
    return 0;
}

bool CShowcaseApplication::IsCaseShown() const
{
    return m_casePage && m_caseStarted;
}

std::string CShowcaseApplication::GetCaseSavePath() const
{
    return GetSaveGameFolder() + kCaseSaveFile;
}

void CShowcaseApplication::StartScene()
{
    m_sceneStarted = true;
    if (aAdvAnim* orb = m_resources->GetAdvAnimManager()->GetAnimation("orb"))
        m_orb = std::make_unique<aAdvAnim>(*orb);
    if (aParticleSystem* comet = m_resources->GetParticleSystem("comet")) {
        m_comet = std::make_unique<aParticleSystem>(*comet);
        m_comet->fire();
    }
    if (aParticleSystem* fountain = m_resources->GetParticleSystem("fountain")) {
        m_fountain = std::make_unique<aParticleSystem>(*fountain);
        m_fountain->fireAt(kFountainX, kFountainY);
    }
    if (m_path.load("gamedata:Curves/loop.trj"))
        m_path.start();
    if (m_comet) {
        // The comet starts where the curve does; from then on its particles travel with it.
        float x = 0.f;
        float y = 0.f;
        m_path.getPosition(x, y);
        m_comet->setPosition(x, y);
    }
    m_backdrop = m_resources->GetImageManager()->GetImage("backdrop");
    // The captions: the layout's fonts and texts are ready once the lists are loaded.
    m_gui = std::make_unique<GUI::Server>(
        m_resources->GetImageManager(), m_resources->GetSoundManager());
    m_gui->Load("gui:Showcase.agui");
    m_gui->InitWidgets();
    // A video is optional demo content.
    if (GetFileServer().exists("video:intro.ogv", true))
        m_video.open("video:intro.ogv", true);
    // After the GUI layout: the rooms' text objects take its fonts. A case whose location has no
    // items (its scene model missing or its files broken) leaves the engine page in front.
    m_caseStarted = m_case && m_case->Start(float(m_graphServer->getBackBufferWidth()))
        && m_case->GetLocation()->GetItemManager().GetCount() > 0;
    m_casePage = m_caseStarted;
}

void CShowcaseApplication::UpdateScene(float dt)
{
    m_time += dt;
    if (m_orb)
        m_orb->Update(dt);
    if (m_path.update(kCometSpeed * dt) == 1)
        m_path.start(); // round the loop again
    if (m_comet) {
        float x = 0.f;
        float y = 0.f;
        m_path.getPosition(x, y);
        m_comet->moveTo(x, y);
        m_comet->update(dt);
    }
    if (m_fountain)
        m_fountain->update(dt);
    if (m_video.isOpen())
        m_video.update(dt);
    if (m_gui)
        m_gui->Update(dt);
}

int CShowcaseApplication::Render()
{
    if (!m_graphServer || !m_graphServer->beginScene())
        return 0;
    if (m_sceneStarted && IsCaseShown()) {
        m_resources->DrawRect(
            0.f, 0.f, m_case->GetAreaX(), CShowcaseCase::kRoomAreaHeight, kPanelColor);
        m_case->Render();
    } else if (m_sceneStarted)
        DrawScene();
    else
        DrawLoading();
    m_graphServer->endScene();
    return 0;
}

void CShowcaseApplication::DrawLoading() const
{
    // A bar across the lower third: a dim frame and the loaded share in front.
    const float x = 312.f;
    const float y = 520.f;
    const float width = 400.f;
    const float height = 16.f;
    m_resources->DrawRect(x - 2.f, y - 2.f, width + 4.f, height + 4.f, 0xFF404860);
    m_resources->DrawRect(x, y, width, height, 0xFF101420);
    m_resources->DrawRect(x, y, width * std::clamp(m_resources->GetProgress(), 0.f, 1.f), height,
        0xFF70A0F0);
}

void CShowcaseApplication::DrawScene()
{
    if (m_backdrop)
        m_backdrop->draw(int16_t(0), int16_t(0));
    if (m_video.isOpen() || m_video.getWidth() > 0)
        m_video.draw(40.f, 560.f);
    if (m_orb) {
        // The orb breathes: its scale follows a slow sine.
        const float s = 1.5f + 0.25f * std::sin(m_time * 1.7f);
        const float scale[2] = {s, s};
        m_orb->Draw(kOrbX, kOrbY, 0xFFFFFFFF, scale);
    }
    if (m_fountain)
        m_fountain->render();
    if (m_comet)
        m_comet->render();
    if (m_gui)
        m_gui->Render();
}
