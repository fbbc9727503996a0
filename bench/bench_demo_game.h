// What the benchmarks that run the real demo through the play controller share: the demo folder,
// the loading screen and profile the shell would hand in, the global lists the shell queues, the
// loading of every queued list at once and the game started as the shell starts it.
#pragma once

#include "App/GameIni.h"
#include "App/GameShell.h"
#include "App/Main.h"
#include "Seekplay/SpyMain.h"
#include "gfx/a_advanim.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "gui/a_guiserver.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundmanager.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vexo_bench {

inline std::string DemoFolder()
{
    // Named by the build: this header's own path may be relative to the build folder, which would
    // tie the run to the folder it starts in.
    return VEXO_BENCH_DEMO_DIR;
}

// The loading screen and the profile, as the shell hands them in: loading runs the resource
// manager's slices; there is no save file, so nothing is written.
class BenchHost : public CSpyMain::Host {
public:
    void ShowLoading(int) override { }
    void BeginLoading() override
    {
        if (CResManager* resources = CResManager::getSingleton())
            resources->BeginLoading();
    }
    int UpdateLoading(float) override
    {
        CResManager* resources = CResManager::getSingleton();
        if (resources && !resources->IsLoadingDone())
            resources->LoadStep();
        return resources && resources->IsLoadingDone() ? CSpyMain::kLoadingFinished : 3;
    }
    void RenderLoading() override { }
    void HideLoading() override { }
    std::string GetSaveFileName() const override { return std::string(); }
    const float* GetMusicVolume() const override { return &volume; }
    void TellDamagedSave() override { }

    float volume = 0.5f;
};

// The global lists the shell queues for the game.
inline void QueueDemoGlobalLists(CResManager& resources)
{
    resources.GetImageManager()->AddListToTask("images:Demo/_images.list", "", "");
    resources.GetImageManager()->AddListToTask("images:Particles/_images.list", "particles", "");
    resources.GetParticleManager()->AddListToTask("particles:_particles.list", "", "");
    resources.GetAdvAnimManager()->AddListToTask("gamedata:Animations/_advanims.list", "", "");
    resources.GetSoundManager()->AddListToTask("sounds:_sounds.list", "", "");
}

// Every queued list loaded, in the loading screen's slices; false when they never end.
inline bool LoadAllQueued(CResManager& resources)
{
    resources.BeginLoading();
    for (int step = 0; step < 100000 && !resources.IsLoadingDone(); ++step)
        resources.LoadStep();
    return resources.IsLoadingDone();
}

// The game on a copy of the demo, started as the shell starts it: the text table, the shell's
// global lists, the global rooms and the in-game windows loaded, the play controller at the menu
// (flow 6). Saves are off, so nothing is written. Made after the graphics server and stopped
// before it goes.
class DemoGame {
public:
    virtual ~DemoGame() { stopGame(); }

    // home: the copy of the demo folder.
    void startGame(const std::filesystem::path& home)
    {
        files = std::make_unique<aFileServer>(home.string());
        settings = std::make_unique<CGameIni>();
        settings->Load("home:Game.ini");
        settings->m_disableSaves = true;
        cMain::SetGameAssigns(*files, settings->GetLanguage());
        resources = std::make_unique<CResManager>();
        resources->GetLocaleServer()->Load("language:Text/Main.txt", "");
        QueueDemoGlobalLists(*resources);
        LoadAllQueued(*resources);
        spy = std::make_unique<CSpyMain>();
        spy->SetSettings(GameSettingsOf(*settings));
        spy->OneTimeInit(nullptr, &host);
        spy->LoadGlobalData();
        LoadAllQueued(*resources);
        gui = std::make_unique<GUI::Server>(
            resources->GetImageManager(), resources->GetSoundManager());
        gui->Load("gui:index.agui");
        gui->InitWidgets();
        spy->InitInterface();
        spy->ResetGlobalRooms();
    }
    // In the reverse order of making.
    void stopGame()
    {
        spy.reset();
        gui.reset();
        resources.reset();
        settings.reset();
        files.reset();
    }

    std::unique_ptr<aFileServer> files;
    std::unique_ptr<CGameIni> settings;
    std::unique_ptr<CResManager> resources;
    std::unique_ptr<GUI::Server> gui;
    BenchHost host;
    std::unique_ptr<CSpyMain> spy;
};

} // namespace vexo_bench
