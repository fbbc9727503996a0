// A case's room list "_rooms.list" from arbitrary bytes, through the rooms manager as a case
// loads, starts and unloads: LoadInvestigation, the time-sliced load, AfterLoadInitRooms,
// ResetRooms, lookups of every listed name, RemoveRooms. The game folders hold a location "Hall"
// (with items and texts), a close-up "Lens" of the evidence-box class, a room "Odd" of no
// registered class and the global room "GlobalMap", which is added before the case. Every room
// stored must be named by a line that is one path component, and after RemoveRooms only the
// global room may be left, unless the list names it too.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_rooms_list writes them and exits.
#include "fuzz_seeds.h"
#include "Seekplay/GameSettings.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyNames.h"
#include "fuzz_graphics.h"
#include "fuzz_scratch.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_stringlist.h"
#include "util/a_string.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kSeeds[][2] = {
    { "plain", "Hall\nLens\n" },
    { "crlf_blanks", "\r\nHall\r\n\r\n\n\rLens \r\nGhost\r\nLens" },
    { "unsafe_names", "../Rooms/Hall\nHall/..\nRooms\\Hall\n..\nHall\n" },
    { "repeats_and_global", "Hall\nOdd\nGlobalMap\nHall\nLens\nHall\n" },
    { "colons", "Hall:Vase\n:Hall\nLens:\n" },
};

struct Game {
    vexo_fuzz::ScratchFolder scratch { "vexo-fuzz-rooms-list-" };
    vexo_fuzz::NullGraphics graphics;
    std::unique_ptr<aFileServer> files;
    SGameSettings settings;
    std::unique_ptr<CResManager> resources;
    CInvestigation investigation;

    Game()
    {
        const std::string data = "GameData/_Locations/";
        const std::string language = "Language/_Locations/";
        write(data + "Rooms/Hall/room.ini", "[Room]\nClass = RoomBase\nRoomSize = 800 600\n");
        write(data + "Rooms/Hall/items.ini", "[Vase]\nObject = vase\nGroup = Shelf\n"
                                             "[Lamp]\nObject = lamp\nGroup = Shelf\n");
        write(data + "Rooms/Hall/Images/_images.list", "");
        write(language + "Rooms/Hall/objects.ini",
            "[vase]\nClass = object\nX = 10\nY = 10\nWidth = 20\nHeight = 20\n"
            "[lamp]\nClass = object\nX = 40\nY = 10\nWidth = 20\nHeight = 20\n");
        write(language + "Rooms/Hall/room.txt", "greeting = \"Hello\"\n");
        write("GameData/_Investigations/Case/Hall/room_ext.ini",
            "[Room]\nShuffleGroups = Shelf, Missing\n");
        write(data + "CloseUps/Lens/room.ini", "[Room]\nClass = EvidenceBox\n");
        write(data + "CloseUps/Lens/items.ini", "");
        write(data + "CloseUps/Lens/Images/_images.list", "");
        write(data + "Rooms/Odd/room.ini", "[Room]\nClass = NoSuchRoom\n");
        write(data + "Global/GlobalMap/room.ini", "[Room]\nClass = RoomBase\n");
        write(data + "Global/GlobalMap/items.ini", "");
        write(data + "Global/GlobalMap/Images/_images.list", "");

        files = std::make_unique<aFileServer>(scratch.path(""));
        files->setAssign("gamedata", "home:GameData/");
        files->setAssign("language", "home:Language/");
        resources = std::make_unique<CResManager>();
        investigation.Load(SpyNames::kInvestigationsDataRoot, "Case");
    }

    void write(const std::string& name, const std::string& content) const
    {
        scratch.write(name, content);
    }

    void finishLoading() const
    {
        resources->BeginLoading();
        for (int step = 0; step < 100000 && !resources->IsLoadingDone(); ++step)
            resources->LoadStep();
        if (!resources->IsLoadingDone())
            std::abort();
    }
};

void writeSeeds(const std::filesystem::path& folder)
{
    vexo_fuzz::writeTextSeeds(folder, kSeeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Game game;
    const std::string input(reinterpret_cast<const char*>(data), size);
    game.write("GameData/_Investigations/Case/_rooms.list", input);
    aStringList expected;
    expected.SetText(input.data(), input.size());
    const std::vector<std::string>& lines = expected.GetLines();
    const auto listed = [&](const std::string& name) {
        return std::find(lines.begin(), lines.end(), name) != lines.end();
    };

    CRoomsManager rooms;
    rooms.SetSettings(&game.settings);
    const std::string& folder = game.investigation.GetFolder();
    if (!rooms.AddRoom(SpyNames::kGlobalMap, SpyNames::kGlobalMapDataFolder, nullptr))
        std::abort();
    rooms.LoadInvestigation(game.investigation);
    for (const auto& [name, room] : rooms.GetRooms())
        if (!room || room->GetName() != name || !StrIsOnePathComponent(name)
            || (name != SpyNames::kGlobalMap && !listed(name)))
            std::abort();

    game.finishLoading();
    rooms.AfterLoadInitRooms(folder, nullptr, nullptr);
    rooms.AfterLoadInitRoom(SpyNames::kGlobalMap, nullptr, nullptr);
    rooms.ResetRooms(folder);
    for (const std::string& line : lines) {
        rooms.HasItem(line, "Vase");
        rooms.FindItem(line);
        rooms.FindItem(line + ":Vase");
        if (CRoomBase* room = rooms.HasRoom(line) ? rooms.GetRoom(line) : nullptr)
            room->Enter(nullptr);
    }

    rooms.RemoveRooms(folder);
    const bool globalLeft = rooms.HasRoom(SpyNames::kGlobalMap);
    if (rooms.GetRooms().size() != (globalLeft ? 1u : 0u)
        || globalLeft == listed(SpyNames::kGlobalMap))
        std::abort();
    return 0;
}
