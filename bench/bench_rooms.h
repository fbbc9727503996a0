// The investigation the room benchmarks share: 40 rooms of 200 items each, written once to a
// private folder that the game's assigns point at, laid out as the game finds a case (room data
// under "gamedata:_Locations/Rooms/", the language files under "language:", the room list in the
// case's folder). The rooms' resource lists are empty, so the figures measure the room framework
// and the files it reads, not the loading of pictures. An application, a graphics server on the
// null renderer, the resource manager and the game's settings are made once beside it.
#pragma once

#include "App/GameIni.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "kernel/a_resmanager.h"
#include "platform/render.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vexo_bench {

class RoomsBench {
public:
    static constexpr int kRooms = 40;
    static constexpr int kItems = 200;

    // The virtual paths of the four files a room's build reads.
    struct RoomFiles {
        std::string roomIni;
        std::string items;
        std::string objects;
        std::string layouts;
    };

    // items: per room; the benchmarks of the room framework take kItems.
    explicit RoomsBench(const std::string& name, int items = kItems)
        : itemCount(items)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string pattern
            = (std::filesystem::temp_directory_path() / ("vexo-bench-" + name + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        dir = pattern;
        removeAtExit(dir);

        app = std::make_unique<aApplication>();
        server = std::make_unique<aGraphServer>(1024, 768, false, true, "bench", 0, false, false,
            [](platform::Window&, int w, int h) { return platform::Renderer::createNull(w, h); });
        gameIni = std::make_unique<CGameIni>();
        resources = std::make_unique<CResManager>();

        aFileServer& files = app->GetFileServer();
        files.setAssign("gamedata", dir.string() + "/GameData/");
        files.setAssign("language", "gamedata:Language/" + gameIni->GetLanguage() + "/");
        writeInvestigation();
        investigation.Load("gamedata:_Investigations/", "Bench");
    }
    // Benchmarks keep their fixture to the end of the process; the folder goes at exit either way.
    ~RoomsBench()
    {
        resources.reset();
        gameIni.reset();
        server.reset();
        app.reset();
    }
    RoomsBench(const RoomsBench&) = delete;
    RoomsBench& operator=(const RoomsBench&) = delete;

    // The investigation's rooms made, their queued lists loaded, built and reset, as a new game
    // finds them.
    void loadRooms(CRoomsManager& rooms)
    {
        rooms.LoadInvestigation(investigation);
        resources->BeginLoading();
        // Empty lists finish in the first slice; the bound only keeps a broken queue from
        // hanging the run.
        for (int step = 0; step < 100000 && !resources->IsLoadingDone(); ++step)
            resources->LoadStep();
        rooms.AfterLoadInitRooms(investigation.GetFolder(), nullptr, nullptr);
        rooms.ResetRooms(investigation.GetFolder());
    }

    // Whether every room of the list is stored, built and reset, with all its items.
    bool roomsReady(const CRoomsManager& rooms) const
    {
        if (rooms.GetRooms().size() < names.size())
            return false;
        for (const std::string& name : names) {
            const auto found = rooms.GetRooms().find(name);
            if (found == rooms.GetRooms().end() || found->second->GetState() != CRoomBase::kReset
                || found->second->GetItemManager().GetCount() != size_t(itemCount))
                return false;
        }
        return true;
    }

    const int itemCount;
    std::unique_ptr<aApplication> app;
    std::unique_ptr<aGraphServer> server;
    std::unique_ptr<CGameIni> gameIni;
    std::unique_ptr<CResManager> resources;
    std::filesystem::path dir;
    CInvestigation investigation;
    std::vector<std::string> names; // in list order
    std::vector<RoomFiles> files;   // in list order

private:
    static void removeAtExit(const std::filesystem::path& folder)
    {
        // Never destroyed, so the exit handler still has the names.
        static std::vector<std::filesystem::path>* folders = [] {
            std::atexit([] {
                for (const std::filesystem::path& f : *folders) {
                    std::error_code ec;
                    std::filesystem::remove_all(f, ec);
                }
            });
            return new std::vector<std::filesystem::path>();
        }();
        folders->push_back(folder);
    }

    static void writeFile(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string objectName(int i) { return "obj" + std::to_string(i); }

    // Rectangles in a grid; the room has no pictures.
    std::string makeLayouts() const
    {
        std::string text;
        for (int i = 0; i < itemCount; ++i)
            text += '@' + objectName(i) + " {X=" + std::to_string(i % 20 * 50) + ", Y="
                + std::to_string(i / 20 * 70) + ", Width=40, Height=60}\n";
        return text;
    }

    // Overrides a share of the layout's objects.
    std::string makeObjects() const
    {
        std::string text;
        for (int i = 0; i < itemCount; i += 10)
            text += '[' + objectName(i) + "]\nColor=ff808080\nZoomX=1.5\n";
        return text;
    }

    // One section per object: some in groups, some with a difficulty or hidden, some with data.
    std::string makeItems() const
    {
        std::string text;
        for (int i = 0; i < itemCount; ++i) {
            text += "[Item" + std::to_string(i) + "]\nObject=" + objectName(i) + "\n";
            if (i % 4 == 0)
                text += "Group=G" + std::to_string(i % 5) + "\n";
            if (i % 3 == 0)
                text += "DiffLevel=" + std::to_string(i % 3) + "\n";
            if (i % 7 == 0)
                text += "Visible=0\n";
            if (i % 5 == 0)
                text += "UserData=u" + std::to_string(i) + "\n";
        }
        return text;
    }

    void writeInvestigation()
    {
        const std::filesystem::path data = dir / "GameData";
        const std::filesystem::path language = data / "Language" / gameIni->GetLanguage();
        const std::string layouts = makeLayouts();
        const std::string objects = makeObjects();
        const std::string items = makeItems();
        std::string list;
        for (int r = 0; r < kRooms; ++r) {
            const std::string name = "Room" + std::to_string(r);
            const std::filesystem::path roomData = data / "_Locations" / "Rooms" / name;
            const std::filesystem::path roomText = language / "_Locations" / "Rooms" / name;
            writeFile(roomData / "room.ini", "[Room]\nClass=RoomBase\nRoomSize=1000 700\n");
            writeFile(roomData / "items.ini", items);
            writeFile(roomData / "Images" / "_images.list", "");
            writeFile(roomText / "objects.ini", objects);
            writeFile(roomText / "layouts.list", layouts);
            list += name + "\r\n";
            names.push_back(name);
            const std::string dataPath = "gamedata:_Locations/Rooms/" + name + "/";
            const std::string textPath = "language:_Locations/Rooms/" + name + "/";
            files.push_back({dataPath + "room.ini", dataPath + "items.ini", textPath + "objects.ini",
                textPath + "layouts.list"});
        }
        writeFile(data / "_Investigations" / "Bench" / "_rooms.list", list);
    }
};

} // namespace vexo_bench
