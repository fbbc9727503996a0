// Loading a case: the investigation's Load (its settings, the 30 rooms of its room list made, each
// queuing its picture list, and the texts), the resource manager's load slices until every
// queued list is in, and Link (the personages and their scripts for every room, the rooms'
// after-load steps that build their 60 items each, the case's sounds), against the resource
// manager loading the same 30 picture lists alone, in the same slices.
//
// The case is generated once into a private folder that the game's assigns point at, laid out as
// the game finds one: per room a background of the room area's size and 60 item pictures of
// 48 to 96 pixels (PNG), the layouts, objects and items files, the personage's script and texts.
// Each iteration starts from a manager whose queues are empty and ends with everything unloaded,
// outside the timing; both sides report the files they loaded, which must be the same. Decoded
// pictures are megabytes per iteration, so the allocator keeps what is freed. Runs on the
// offscreen video driver unless the user chose another one.
#include "bench_budget.h"
#include "bench_graphics.h"

#include "App/GameIni.h"
#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItemManager.h"
#include "gfx/a_imagemanager.h"
#include "gui/a_guiserver.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_resmanager.h"

#include "../tests/vexo/gfx/image_fixtures.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRooms = 30;
constexpr int kItems = 60;
constexpr const char* kCase = "Bench";
constexpr const char* kCaseRoot = "gamedata:_Investigations/";
// Far more slices than the lists need; a load that takes more has failed.
constexpr int kMaxSlices = 100000;
constexpr int kWarmUpRounds = 3;

// Files the registries report loaded since the count was last cleared.
int g_filesLoaded = 0;
void CountFile(const std::string&)
{
    ++g_filesLoaded;
}

std::string RoomName(int r)
{
    return "Room" + std::to_string(r);
}

class Bench : public vexo_bench::GraphicsBench {
public:
    Bench()
        : GraphicsBench("case-load")
    {
        vexo_bench::keepFreedMemory();
        new aInputServer(); // the application owns it
        settings = std::make_unique<CGameIni>();
        writeCase();
        aFileServer& files = app->GetFileServer();
        files.setAssign("gamedata", (dir / "GameData").string() + "/");
        files.setAssign("language", "gamedata:Language/" + settings->GetLanguage() + "/");

        resources = std::make_unique<CResManager>();
        resources->SetProgressFunction(&CountFile);
        gui = std::make_unique<GUI::Server>(
            resources->GetImageManager(), resources->GetSoundManager());
        gui->Load((dir / "panel.agui").string());
        gui->InitWidgets();
        dialogs = std::make_unique<CDialogsManager>();
        dialogs->InitAll();
        rooms = std::make_unique<CRoomsManager>();
        personages = std::make_unique<CPersonagesManager>();
        rooms->SetContext(personages.get(), dialogs.get());
        investigation = std::make_unique<CInvestigation>();
        investigation->OneTimeInit(dialogs.get(), rooms.get(), personages.get());
        // The first loads pay for the file cache and the allocator's growth; both sides run a
        // few times before either is measured.
        for (int round = 0; round < kWarmUpRounds; ++round) {
            loadCase();
            investigation->Unload();
            loadListsAlone();
            unloadLists();
        }
    }
    ~Bench() override
    {
        investigation.reset();
        personages.reset();
        rooms.reset();
        dialogs.reset();
        gui.reset();
        resources.reset();
        settings.reset();
        app->DeleteInputServer();
    }

    // The subject: the case loaded, its lists loaded in slices, linked; false when it did not
    // link.
    // Each of its parts (the Load, every slice, the Link) is a frame of its own under the loading
    // screen; the longest is kept.
    bool loadCase()
    {
        longest = {};
        resources->ClearTasks();
        longest.time([this] { investigation->Load(kCaseRoot, kCase); });
        bool linked = loadSlices(&longest);
        longest.time([this, &linked] { linked = linked && investigation->Link(); });
        return linked;
    }
    // The reference: the rooms' lists queued and loaded in slices.
    bool loadListsAlone()
    {
        resources->ClearTasks();
        aImageManager& images = *resources->GetImageManager();
        for (int r = 0; r < kRooms; ++r)
            images.AddListToTask(imageLists[size_t(r)], RoomName(r), std::string());
        return loadSlices();
    }
    void unloadLists()
    {
        for (int r = 0; r < kRooms; ++r)
            resources->GetImageManager()->UnloadList(imageLists[size_t(r)], RoomName(r));
    }

    // The slices of one load, until every queue is done; false when they never end.
    bool loadSlices(vexo_bench::LongestFrame* frames = nullptr)
    {
        resources->BeginLoading();
        for (int step = 0; step < kMaxSlices && !resources->IsLoadingDone(); ++step)
            if (frames)
                frames->time([this] { resources->LoadStep(); });
            else
                resources->LoadStep();
        return resources->IsLoadingDone();
    }

    // Whether the case is linked with every room built, all their items made.
    bool caseReady() const
    {
        if (investigation->GetState() != CInvestigation::kLinked
            || rooms->GetRooms().size() != size_t(kRooms))
            return false;
        for (const auto& [name, room] : rooms->GetRooms())
            if (!room || room->GetItemManager().GetCount() < size_t(kItems))
                return false;
        return personages->GetPersonage("Veska") != nullptr;
    }

    // Nothing of the case left in the image registry, and nothing queued.
    bool unloaded() const
    {
        const aImageManager& images = *resources->GetImageManager();
        for (int r = 0; r < kRooms; ++r)
            if (images.Exists("bg", RoomName(r)) || images.Exists("pic0", RoomName(r)))
                return false;
        return true;
    }

    std::unique_ptr<CGameIni> settings;
    std::unique_ptr<CResManager> resources;
    std::unique_ptr<GUI::Server> gui;
    std::unique_ptr<CDialogsManager> dialogs;
    std::unique_ptr<CRoomsManager> rooms;
    std::unique_ptr<CPersonagesManager> personages;
    std::unique_ptr<CInvestigation> investigation;
    std::vector<std::string> imageLists; // the rooms' picture lists, in room-list order
    int subjectFiles = -1; // files the case's load reported, once measured
    vexo_bench::LongestFrame longest; // of the last load

private:
    static void writeFile(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // A picture with a pattern of its own (stored PNG, as the fixtures write them).
    static std::string picture(uint32_t width, uint32_t height, uint32_t seed)
    {
        std::vector<uint32_t> pixels(size_t(width) * height);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                pixels[size_t(y) * width + x] = 0xFF000000u
                    | ((x * 7 + seed * 13) & 0xFF) << 16 | ((y * 5 + seed) & 0xFF) << 8
                    | ((x ^ y ^ seed) & 0xFF);
        return vexo_test::makePng(width, height, pixels);
    }

    // The panel's window with the inventory strip: a case cannot link without them.
    void writePanel() const
    {
        writeFile(dir / "panel.agui",
            "window SeekplayInterface\n{\n AreaRect 0 0 179 768\n"
            " widget PersonagesNotepads\n {\n  AreaRect 8 138 163 404\n"
            "  widget Veska\n  {\n   AreaRect 0 0 163 404\n  }\n }\n"
            " widget InventoryArea\n {\n  AreaRect 16 680 147 64\n }\n}\n");
    }

    void writeRoom(int r, const std::filesystem::path& data, const std::filesystem::path& language)
    {
        const std::string name = RoomName(r);
        const std::filesystem::path roomData = data / "_Locations" / "Rooms" / name;
        const std::filesystem::path roomText = language / "_Locations" / "Rooms" / name;
        writeFile(roomData / "room.ini", "[Room]\nClass=RoomBase\nRoomSize=845 768\n");

        std::string list = "bg.png 8888 8888\n";
        writeFile(roomData / "Images" / "bg.png", picture(845, 768, uint32_t(r)));
        std::string layouts = "background {Image=bg, X=0, Y=0}\n";
        std::string items = "[Background]\nObject=background\n";
        std::string script = "[ROOM]\nRoomTask = task_room\nISpyItemsCount = 3\n"
                             "MustPickItems = Item40, Item41\n";
        std::string texts = "\xEF\xBB\xBFtask_room = \"Search the room.\"\n";
        std::string ext;
        for (int i = 0; i < kItems; ++i) {
            const std::string pic = "pic" + std::to_string(i);
            const uint32_t side = 48 + uint32_t((i * 7 + r) % 49);
            writeFile(roomData / "Images" / (pic + ".png"), picture(side, side, uint32_t(i + r)));
            list += pic + ".png 8888 8888\n";
            layouts += "obj" + std::to_string(i) + " {Image=" + pic + ", X="
                + std::to_string(i % 10 * 80 + 10) + ", Y=" + std::to_string(i / 10 * 120 + 20)
                + "}\n";
            const std::string item = "Item" + std::to_string(i);
            items += "[" + item + "]\nObject=obj" + std::to_string(i) + "\n";
            if (i < 30) {
                // Search items in ten groups of three levels.
                items += "IsISpyItem=1\nISpyGroup=G" + std::to_string(i % 10)
                    + "\nDiffLevel=" + std::to_string(i % 3) + "\n";
            } else if (i < 40) {
                // Made quest items by the case; every other item is one of the search.
                ext += "[" + item + "]\nIsQuestItem=Inventory\n";
                items += "HighlightOnMouseHover=1\n";
                script += "[" + item + "]\nAbout = about_" + std::to_string(i) + "\n";
                texts += "about_" + std::to_string(i) + " = \"Something found in the room, number "
                    + std::to_string(i) + ".\"\n";
            } else {
                items += "HighlightOnMouseHover=1\n";
            }
        }
        writeFile(roomData / "Images" / "_images.list", list);
        writeFile(roomData / "items.ini", items);
        writeFile(roomText / "layouts.list", layouts);
        writeFile(roomText / "objects.ini", "[obj0]\nColor=ff808080\n");
        writeFile(roomText / "room.txt", texts);
        writeFile(data / "_Investigations" / kCase / name / "Veska.ai", script);
        writeFile(data / "_Investigations" / kCase / name / "items_ext.ini", ext);
        imageLists.push_back("gamedata:_Locations/Rooms/" + name + "/Images/_images.list");
    }

    void writeCase()
    {
        writePanel();
        const std::filesystem::path data = dir / "GameData";
        const std::filesystem::path language = data / "Language" / settings->GetLanguage();
        std::string list;
        for (int r = 0; r < kRooms; ++r) {
            writeRoom(r, data, language);
            list += RoomName(r) + "\r\n";
        }
        const std::filesystem::path folder = data / "_Investigations" / kCase;
        writeFile(folder / "_rooms.list", list);
        writeFile(folder / "_investigation.ini",
            "[Main]\nStartRoom = Room0\n"
            "[Personages]\nPersonagesList = Veska\nStartPersonages = Veska\n");
        writeFile(folder / "Veska.ai", "[INVESTIGATION]\nInvTask = task_case\n");
        writeFile(language / "_Investigations" / kCase / "investigation.txt",
            "\xEF\xBB\xBFtask_case = \"Find out who wrote the letters.\"\n");
    }
};

// Made on first use and destroyed at exit before the engine's own statics: the music manager's
// thread must stop while they still exist.
Bench& bench()
{
    return vexo_bench::sharedBench<Bench>();
}

void BM_LoadAndLinkCase(benchmark::State& state)
{
    Bench& b = bench();
    bool ready = true;
    bool cleared = true;
    double longestFrameMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_filesLoaded = 0;
        state.ResumeTiming();
        const bool linked = b.loadCase();
        b.sync();
        longestFrameMs = std::max(longestFrameMs, b.longest.ms);
        state.PauseTiming();
        ready = ready && linked && b.caseReady();
        b.subjectFiles = g_filesLoaded;
        b.investigation->Unload();
        cleared = cleared && b.unloaded();
        state.ResumeTiming();
    }
    if (!ready)
        state.SkipWithError("the case was not loaded and linked whole");
    else if (!cleared)
        state.SkipWithError("the case's pictures stayed loaded");
    state.counters["rooms"] = kRooms;
    state.counters[vexo_bench::kLongestFrame] = longestFrameMs;
    state.counters["files"] = b.subjectFiles;
}

void BM_LoadListsAlone(benchmark::State& state)
{
    Bench& b = bench();
    bool loaded = true;
    int files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_filesLoaded = 0;
        state.ResumeTiming();
        loaded = b.loadListsAlone() && loaded;
        b.sync();
        state.PauseTiming();
        files = g_filesLoaded;
        b.unloadLists();
        loaded = loaded && b.unloaded();
        state.ResumeTiming();
    }
    if (!loaded)
        state.SkipWithError("the lists were not loaded and unloaded");
    else if (b.subjectFiles >= 0 && files != b.subjectFiles)
        state.SkipWithError("the lists loaded other files than the case");
    state.counters["rooms"] = kRooms;
    state.counters["files"] = files;
}

} // namespace

BENCHMARK(BM_LoadAndLinkCase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadListsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Interleaved, so that neither side gets the later, settled machine to itself.
    return vexo_bench::runInterleaved(argc, argv,
        { { "BM_LoadAndLinkCase", vexo_bench::kLoadingFrameMs,
              "a frame of the loading screen: the longest of the case's load", 1,
              vexo_bench::kLongestFrame },
            { "BM_LoadAndLinkCase", 0, "the case's load under the loading screen" } },
        { { "BM_LoadAndLinkCase", "BM_LoadListsAlone",
            "the reference runs the same resource manager's loading" } });
}
