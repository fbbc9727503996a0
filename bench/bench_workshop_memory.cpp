// The resident size the player pays for the demo's second case, the Workshop: the game started on
// a copy of the demo as the shell starts it, at the menu; then the menu's Play loads the Workshop
// as a new game through the play controller (flow 2 to 12) and plays a second of frames in its
// start room. The resident size (VmRSS) is printed at the menu, once the case is loaded and after
// the frames, and the last is judged against its goal. Not a timing: no reference, one run.
// Runs on the offscreen video driver unless the user chose another one, so that the textures live
// where a software device keeps them: in the process.
#include "bench_case_load.h"

#include "App/Main.h"
#include "Seekplay/SpyMain.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The goal: the Workshop in play within this many megabytes resident.
constexpr double kGoalMB = 300.0;
constexpr int kPlayFrames = 60;

// VmRSS of /proc/self/status in megabytes; negative when it cannot be read.
double residentMB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return double(std::stoll(line.substr(6))) / 1024.0;
    return -1.0;
}

class MemoryProbe : public vexo_bench::GraphicsBench, public vexo_bench::DemoGame {
public:
    MemoryProbe() : GraphicsBench("workshop-memory")
    {
        new aInputServer(); // the application owns it
        std::filesystem::copy(
            vexo_bench::DemoFolder(), dir / "demo", std::filesystem::copy_options::recursive);
        vexo_bench::PutCaseFirst(dir / "demo", "Workshop");
        startGame(dir / "demo");
    }
    ~MemoryProbe() override
    {
        stopGame();
        app->DeleteInputServer();
    }

    void frame()
    {
        server->beginScene();
        spy->Update(kFrameStep);
        spy->Render();
        server->endScene();
    }
    // The menu's Play, then frames until the case is started and entered; false when it is not.
    bool loadWorkshop()
    {
        spy->SetFlowState(CSpyMain::kFlowBackToMenu);
        spy->ContinuePlay();
        for (int frames = 0; frames < vexo_bench::kMaxFrames; ++frames) {
            frame();
            if (spy->GetFlowState() == CSpyMain::kFlowPlaying)
                return spy->GetInvestigation().GetCurrentRoom() != nullptr;
        }
        return false;
    }
};

} // namespace

int main()
{
    MemoryProbe probe;
    for (int i = 0; i < 10; ++i)
        probe.frame();
    const double menu = residentMB();
    std::printf("resident at the menu:               %7.1f MB\n", menu);
    if (!probe.loadWorkshop()) {
        std::printf("the Workshop was not loaded and started\n");
        return 1;
    }
    const double loaded = residentMB();
    std::printf("resident with the Workshop loaded:  %7.1f MB\n", loaded);
    for (int i = 0; i < kPlayFrames; ++i)
        probe.frame();
    const double playing = residentMB();
    const bool ok = playing >= 0.0 && playing <= kGoalMB;
    std::printf("resident in play (%d frames later): %7.1f MB  (goal at most %.0f MB: %s)\n",
        kPlayFrames, playing, kGoalMB, ok ? "ok" : "MISSED");
    return ok ? 0 : 1;
}
