// Loading a case of the demo through the play controller, against reading the same files and
// decoding the same pictures directly: what the case-load benchmarks share.
//
// The subject runs the controller's frames from the one that loads the chosen case (flow 2: the
// investigation's Load, its settings, room list, rooms and texts, every room queuing its lists)
// through the loading frames (flow 9: the resource manager's slices, then Link with the
// personages, their scripts and the rooms' items) to the frame that starts and enters it (flow
// 10). The reference reads, with plain file reads, every file the load reads: the case's settings,
// room list, events and personage scripts, the texts, and per room its room.ini, items.ini,
// items_ext.ini, objects, layouts, texts, events, image and sound lists and sounds; and it decodes
// every picture of the image lists the rooms queued with the codec and uploads it to the device,
// as the image registry does. The lists of files are taken from the loaded rooms' own paths before
// anything is measured; both sides count the pictures they loaded, which must be the same number.
//
// The game runs on a copy of the demo folder in a private temporary folder, with the shell's
// global lists and the global rooms loaded once beforehand. Each iteration starts from the case
// unloaded and the menu's Play, and ends with the case unloaded again (the reference's textures
// destroyed), outside the timing. Runs on the offscreen video driver unless the user chose another
// one.
#pragma once

#include "bench_budget.h"
#include "bench_demo_game.h"
#include "bench_graphics.h"

#include "App/GameIni.h"
#include "App/Main.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyMain.h"
#include "Seekplay/SpyNames.h"
#include "gfx/a_imagemanager.h"
#include "gui/a_guiserver.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_stringlist.h"
#include "platform/image_codec.h"
#include "platform/render.h"
#include "sound/a_soundmanager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vexo_bench {

// The copy's case list with `caseName` moved to its head: the menu's Play starts the chain there,
// as a new game.
inline void PutCaseFirst(const std::filesystem::path& demo, const std::string& caseName)
{
    const std::filesystem::path path
        = demo / "GameData" / "_Investigations" / "_investigations.list";
    std::ifstream in(path);
    std::string list = caseName + "\n";
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line != caseName)
            list += line + "\n";
    in.close();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << list;
}

// The resident size (VmRSS) in MB that a process's status file ("/proc/<pid>/status",
// "/proc/self/status") gives; negative when it gives none.
inline double ResidentMB(const std::string& statusFile)
{
    std::ifstream status(statusFile);
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return double(std::stoll(line.substr(6))) / 1024.0;
    return -1.0;
}

// Far more frames than the load needs; a load that takes more has failed.
constexpr int kMaxFrames = 100000;
constexpr int kWarmUpRounds = 3;

// Pictures the registries report loaded since the count was last cleared.
inline int g_picturesLoaded = 0;
inline void CountPicture(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* picture : { "png", "jpg", "jpeg", "bmp", "tga", "dds" })
        if (extension == picture) {
            ++g_picturesLoaded;
            return;
        }
}

inline std::vector<char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    std::vector<char> bytes(size_t(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

class CaseLoadBench : public GraphicsBench, public DemoGame {
public:
    // caseName: the case the menu's Play loads; empty for the chain's first, as shipped.
    CaseLoadBench(const std::string& name, const std::string& caseName)
        : GraphicsBench(name)
    {
        // Decoded pictures are megabytes per iteration.
        vexo_bench::keepFreedMemory();
        new aInputServer(); // the application owns it
        std::filesystem::copy(
            vexo_bench::DemoFolder(), dir / "demo", std::filesystem::copy_options::recursive);
        if (!caseName.empty())
            PutCaseFirst(dir / "demo", caseName);
        startGame(dir / "demo");
        resources->SetProgressFunction(&CountPicture);

        // The first loads pay for the file cache and the allocator's growth; both sides run a
        // few times before either is measured.
        for (int round = 0; round < kWarmUpRounds; ++round) {
            if (!chooseCase()) {
                failure = "the menu's Play did not ask for the case's load";
                return;
            }
            if (!loadCase() || !caseReady()) {
                failure = "the case was not loaded and started";
                return;
            }
            if (round == 0) {
                rooms = listedRooms();
                collectReferenceFiles();
            }
            unloadCase();
            if (!loadDirectly()) {
                failure = "a picture did not decode";
                return;
            }
            freeTextures();
        }
        ready = true;
    }
    ~CaseLoadBench() override
    {
        freeTextures();
        stopGame();
        app->DeleteInputServer();
    }

    // Back at the menu with the case unloaded (leaving a game keeps its case loaded, so the
    // unload is the investigation's own), then the menu's Play: the controller chooses the
    // chain's first case and its next frame asks for the load (flow 2); false when it does not.
    bool chooseCase()
    {
        spy->SetFlowState(CSpyMain::kFlowBackToMenu);
        spy->ContinuePlay();
        spy->Update(kFrameStep);
        spy->Render();
        return spy->GetFlowState() == CSpyMain::kFlowLoadCase;
    }
    // The subject: the controller's frames from the load to the case started and entered; false
    // when it did not get there.
    bool loadCase()
    {
        frames = 0;
        longestFrame = {};
        while (frames < kMaxFrames && spy->GetFlowState() != CSpyMain::kFlowPlaying
            && spy->GetFlowState() != CSpyMain::kFlowBackToMenu) {
            longestFrame.time([this] {
                spy->Update(kFrameStep);
                spy->Render();
            });
            ++frames;
        }
        return spy->GetFlowState() == CSpyMain::kFlowPlaying;
    }
    void unloadCase() { spy->GetInvestigation().Unload(); }

    // Whether the case is started in its start room, or on the map when it names none, with
    // every room of its list.
    bool caseReady() const
    {
        const CInvestigation& investigation = spy->GetInvestigation();
        const CRoomBase* room = investigation.GetCurrentRoom();
        const bool entered = investigation.GetStartRoom().empty()
            ? investigation.GetState() == CInvestigation::kPlayMap
            : room && room->GetName() == investigation.GetStartRoom();
        if (investigation.GetState() < CInvestigation::kStarted || !room || !entered)
            return false;
        for (const std::string& name : listedRooms())
            if (!spy->GetRoomsManager().HasRoom(name))
                return false;
        return true;
    }
    // Nothing of the case's rooms left in the image registry.
    bool unloaded() const
    {
        const aImageManager& images = *resources->GetImageManager();
        for (const std::string& name : rooms)
            if (images.Exists("background", name) || spy->GetRoomsManager().HasRoom(name))
                return false;
        return true;
    }

    // The reference: every file read, every picture decoded and uploaded; false when a picture
    // did not decode.
    bool loadDirectly()
    {
        platform::Renderer& device = *server->getRenderer();
        size_t bytes = 0;
        for (const std::string& path : dataFiles)
            bytes += ReadFile(path).size();
        for (const std::string& path : pictureFiles) {
            const std::vector<char> file = ReadFile(path);
            const platform::image_codec::DecodeResult decoded
                = platform::image_codec::decode(file.data(), file.size());
            if (!decoded.ok)
                return false;
            textures.push_back(
                device.createTexture(int(decoded.picture.width), int(decoded.picture.height),
                    reinterpret_cast<const uint32_t*>(decoded.picture.pixels.data()), 0));
        }
        benchmark::DoNotOptimize(bytes);
        return true;
    }
    void freeTextures()
    {
        for (const platform::TextureId texture : textures)
            server->getRenderer()->destroyTexture(texture);
        textures.clear();
    }

    bool ready = false;
    const char* failure = "the case does not load"; // why it is not ready
    int frames = 0; // of the last load
    LongestFrame longestFrame; // of the last load
    int subjectPictures = -1; // pictures the case's load reported, once measured
    std::vector<std::string> dataFiles; // real paths: settings, lists, scripts, texts, sounds
    std::vector<std::string> pictureFiles; // real paths of the rooms' pictures
    std::vector<std::string> rooms; // the case's room list

private:
    // The loaded case's room list.
    std::vector<std::string> listedRooms() const
    {
        const aStringList list(spy->GetInvestigation().GetFolder() + SpyNames::kRoomsList);
        std::vector<std::string> names;
        for (const std::string& name : list.GetLines())
            if (!name.empty())
                names.push_back(name);
        return names;
    }

    // The files of the loaded case, from its folder and its rooms' paths.
    void collectReferenceFiles()
    {
        const CInvestigation& investigation = spy->GetInvestigation();
        const std::string& folder = investigation.GetFolder();
        const auto add = [this](const std::string& path) {
            if (files->exists(path, true))
                dataFiles.push_back(files->manglePath(path));
        };
        add(folder + SpyNames::kInvestigationIni);
        add(folder + SpyNames::kRoomsList);
        add(SpyNames::kInvCommonTexts);
        add(investigation.GetTextFile());
        add(folder + SpyNames::kEventsIni);

        aOptionsFile caseSettings;
        caseSettings.Load(folder + SpyNames::kInvestigationIni);
        std::vector<std::string> personages;
        caseSettings.GetList("Personages", "PersonagesList", personages);
        for (const std::string& personage : personages) {
            add(folder + personage + ".ai");
            add(folder + SpyNames::kGlobalMapAiFolder + personage + ".ai");
            for (const std::string& room : rooms)
                add(folder + room + "/" + personage + ".ai");
        }

        std::vector<std::string> pictures;
        std::vector<std::string> sounds;
        for (const std::string& name : rooms) {
            const CRoomBase::Paths& paths = spy->GetRoomsManager().GetRoom(name)->GetPaths();
            add(paths.dataFolder + SpyNames::kRoomIni);
            add(paths.invRoomFolder + SpyNames::kRoomExtIni);
            add(SpyNames::kRoomCommonTexts);
            add(paths.roomTexts);
            add(paths.itemTexts);
            for (const std::string* list : { &paths.imageList, &paths.localImageList,
                     &paths.extImageList, &paths.localExtImageList })
                if (files->exists(*list, true)) {
                    add(*list);
                    resources->GetImageManager()->CollectListFiles(*list, pictures);
                }
            for (const std::string& file :
                { paths.animationFile, paths.advAnimList, paths.particleList, paths.ambientFile })
                add(file);
            if (files->exists(paths.soundList, true)) {
                add(paths.soundList);
                resources->GetSoundManager()->CollectListFiles(paths.soundList, sounds);
            }
            add(paths.dataFolder + SpyNames::kItemsIni);
            add(paths.invRoomFolder + SpyNames::kItemsExtIni);
            add(paths.objectsFile);
            add(paths.layoutsFile);
            add(paths.invRoomFolder + SpyNames::kEventsIni);
        }
        for (const std::string& sound : sounds)
            dataFiles.push_back(files->manglePath(sound));
        for (const std::string& picture : pictures)
            pictureFiles.push_back(files->manglePath(picture));
    }

    std::vector<platform::TextureId> textures; // the reference's
};

// The subject: the case loaded through the play controller, unloaded between iterations untimed.
inline void MeasureCaseLoad(benchmark::State& state, CaseLoadBench& b)
{
    if (!b.ready) {
        state.SkipWithError(b.failure);
        return;
    }
    bool started = true;
    bool cleared = true;
    double longestFrameMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        started = b.chooseCase() && started;
        g_picturesLoaded = 0;
        state.ResumeTiming();
        const bool loaded = b.loadCase();
        b.sync();
        longestFrameMs = std::max(longestFrameMs, b.longestFrame.ms);
        state.PauseTiming();
        started = started && loaded && b.caseReady();
        b.subjectPictures = g_picturesLoaded;
        b.unloadCase();
        cleared = cleared && b.unloaded();
        state.ResumeTiming();
    }
    if (!started)
        state.SkipWithError("the case was not loaded and started");
    else if (!cleared)
        state.SkipWithError("the case's rooms stayed loaded");
    state.counters["frames"] = b.frames;
    state.counters[kLongestFrame] = longestFrameMs;
    state.counters["pictures"] = b.subjectPictures;
}

// The reference: the same files read and the same pictures decoded and uploaded directly.
inline void MeasureDirectLoad(benchmark::State& state, CaseLoadBench& b)
{
    if (!b.ready) {
        state.SkipWithError(b.failure);
        return;
    }
    bool decoded = true;
    for (auto _ : state) {
        decoded = b.loadDirectly() && decoded;
        b.sync();
        state.PauseTiming();
        b.freeTextures();
        state.ResumeTiming();
    }
    if (!decoded)
        state.SkipWithError("a picture did not decode");
    else if (b.subjectPictures >= 0 && size_t(b.subjectPictures) != b.pictureFiles.size())
        state.SkipWithError("the case loaded other pictures than the reference");
    state.counters["files"] = double(b.dataFiles.size());
    state.counters["pictures"] = double(b.pictureFiles.size());
}

// The main of a case-load benchmark: the subject, named `subject`, judged by the loading screen's
// time, and its ratio to the reference, BM_ReadAndDecodeDirectly, over one bench of the given name
// and case (see CaseLoadBench).
inline int RunCaseLoad(
    int argc, char** argv, const char* name, const char* caseName, const char* subject)
{
    // Made on first use and destroyed at exit before the engine's own statics: the music
    // manager's thread must stop while they still exist.
    const auto bench = [name, caseName]() -> CaseLoadBench& {
        static CaseLoadBench instance(name, caseName);
        return instance;
    };
    benchmark::RegisterBenchmark(
        subject, [bench](benchmark::State& state) { MeasureCaseLoad(state, bench()); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_ReadAndDecodeDirectly",
        [bench](benchmark::State& state) { MeasureDirectLoad(state, bench()); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // The wall time includes the driver's waits for the uploads, which the player waits for too.
    return runInterleaved(argc, argv,
        { { subject, kLoadingFrameMs,
              "a frame of the loading screen: the longest from Play to the first room", 1,
              kLongestFrame },
            { subject, 0, "Play to the case's first room, under the loading screen" } },
        { { subject, "BM_ReadAndDecodeDirectly" } });
}

} // namespace vexo_bench
