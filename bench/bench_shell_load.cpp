// The front end's start-up load: the game shell queuing the demo's resource lists and loading them
// in time slices under the loading screen, one slice and one drawn frame at a time (its states 2
// to 5), against the shell's first frame (the screen shown, the lists queued, the first slice, the
// screen drawn once, as a player sees it however fast the load) and the rest of the slices run
// back to back. Both sides queue through the shell, so the difference is the slicing and the
// loading screen's frames after the first. Each iteration starts from empty registries, made and
// freed outside the timing; both sides report the files they loaded, which must be the same.
// Decoded pictures are megabytes per iteration, so the allocator keeps what is freed. Runs on the
// offscreen video driver unless the user chose another one.
#include "bench_budget.h"
#include "bench_demo_game.h"
#include "bench_graphics.h"

#include "App/GameIni.h"
#include "App/GameShell.h"
#include "App/Main.h"
#include "App/ProfilesManager.h"
#include "gfx/a_advanim.h"
#include "gfx/a_animmanager.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "gui/a_guiserver.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_resmanager.h"
#include "sound/a_musicmanager.h"
#include "sound/a_soundmanager.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

// A frame of a 60 Hz display.
constexpr float kStep = 1.f / 60.f;
// The counter of the frame that puts the loading screen up, in milliseconds.
constexpr const char* kFirstFrame = "first_frame_ms";
// Far more frames than the demo's lists need; a load that takes more has failed.
constexpr int kMaxFrames = 10000;

// Files the registries report loaded since the count was last cleared; both sides must load the
// same ones.
int g_filesLoaded = 0;
void CountFile(const std::string&)
{
    ++g_filesLoaded;
}

// What one load starts from: empty registries, a GUI server and a shell ready to show the
// loading screen (its state 2).
struct Engine {
    Engine()
    {
        resources = std::make_unique<CResManager>();
        resources->SetProgressFunction(&CountFile);
        gui = std::make_unique<GUI::Server>(
            resources->GetImageManager(), resources->GetSoundManager());
        shell = std::make_unique<CGameShell>();
        shell->Init(&profiles);
    }
    ~Engine()
    {
        shell.reset();
        gui.reset();
        resources.reset();
    }

    ProfilesManager profiles; // never loaded: the shell does not reach it while loading
    std::unique_ptr<CResManager> resources;
    std::unique_ptr<GUI::Server> gui;
    std::unique_ptr<CGameShell> shell;
};

class Bench : public vexo_bench::GraphicsBench {
public:
    Bench()
        : GraphicsBench("shell-load")
    {
        new aInputServer(); // the application owns it
        files = std::make_unique<aFileServer>(vexo_bench::DemoFolder());
        settings = std::make_unique<CGameIni>();
        settings->Load("home:Game.ini");
        settings->m_splashScrEnabled = false;
        cMain::SetGameAssigns(*files, settings->GetLanguage());
    }
    ~Bench() override
    {
        settings.reset();
        files.reset();
        app->DeleteInputServer();
    }

    // One frame as the application runs it in these states: the step, then the drawing.
    int Frame(CGameShell& shell)
    {
        const int state = shell.Update(kStep);
        if (server->beginScene()) {
            shell.Render();
            server->endScene();
        }
        return state;
    }

    std::unique_ptr<aFileServer> files;
    std::unique_ptr<CGameIni> settings;
    int subjectFiles = -1; // files the shell's load reported, once measured
};

Bench& bench()
{
    static Bench* made = [] {
        vexo_bench::keepFreedMemory();
        return new Bench();
    }();
    return *made;
}

void BM_ShellLoad(benchmark::State& state)
{
    Bench& b = bench();
    bool loaded = true;
    int frames = 0;
    double longestFrameMs = 0;
    double firstFrameMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        g_filesLoaded = 0;
        state.ResumeTiming();
        int shellState = engine->shell->GetState();
        int frame = 0;
        // The first frame puts the loading screen up (and queues the lists and runs the first
        // slice before it draws): until it ends no screen shows, so it is the program's start
        // rather than a frame the screen stands still in, and is shown apart.
        vexo_bench::LongestFrame first;
        vexo_bench::LongestFrame longest;
        while (shellState != CGameShell::kLoaded && frame++ < kMaxFrames)
            (frame == 1 ? first : longest).time([&] { shellState = b.Frame(*engine->shell); });
        b.sync();
        longestFrameMs = std::max(longestFrameMs, longest.ms);
        firstFrameMs = std::max(firstFrameMs, first.ms);
        state.PauseTiming();
        loaded = loaded && shellState == CGameShell::kLoaded;
        frames = frame;
        b.subjectFiles = g_filesLoaded;
        engine.reset();
        state.ResumeTiming();
    }
    if (!loaded)
        state.SkipWithError("the shell did not finish loading");
    else if (b.subjectFiles == 0)
        // Both sides would then time an empty load and agree on it.
        state.SkipWithError("the shell loaded no file: the demo's settings were not found");
    state.counters["frames"] = frames;
    state.counters["files"] = b.subjectFiles;
    state.counters[vexo_bench::kLongestFrame] = longestFrameMs;
    state.counters[kFirstFrame] = firstFrameMs;
}

void BM_FlushLists(benchmark::State& state)
{
    Bench& b = bench();
    bool loaded = true;
    int files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        g_filesLoaded = 0;
        state.ResumeTiming();
        CGameShell& shell = *engine->shell;
        // The shell's first frame, drawn: the loading screen shown, the lists queued and the
        // first slice loaded. A player sees at least that one frame of the loading screen however
        // fast the load; the rest loads without frames between.
        b.Frame(shell);
        CResManager& res = *engine->resources;
        while (!res.IsLoadingDone())
            res.LoadStep();
        b.sync();
        state.PauseTiming();
        loaded = loaded
            && (shell.GetState() == CGameShell::kLoading
                || shell.GetState() == CGameShell::kLoaded);
        files = g_filesLoaded;
        engine.reset();
        state.ResumeTiming();
    }
    if (!loaded)
        state.SkipWithError("the lists were not queued");
    else if (b.subjectFiles >= 0 && files != b.subjectFiles)
        state.SkipWithError("the flush loaded other files than the shell");
    state.counters["files"] = files;
}

} // namespace

BENCHMARK(BM_ShellLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FlushLists)->Unit(benchmark::kMillisecond)->UseRealTime();

VEXO_BENCH_MAIN({ { "BM_ShellLoad", vexo_bench::kLoadingFrameMs,
                      "a frame of the loading screen: the longest of the start-up load after the "
                      "one that puts it up",
                      1, vexo_bench::kLongestFrame },
                    { "BM_ShellLoad", 0,
                        "the frame that puts the loading screen up (the lists queued, the first "
                        "slice)",
                        1, kFirstFrame },
                    { "BM_ShellLoad", 0, "the start-up load under the loading screen" } },
    { { "BM_ShellLoad", "BM_FlushLists",
        "the reference runs the same loader: the ratio shows the slicing and the frames only" } })
