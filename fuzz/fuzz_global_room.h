// The common part of the fuzz targets for the records of the two rooms the whole game shares (the
// travel map and the cards board): one room of the class, built once from small item files in a
// scratch folder with a current personage, brought into play and saved whole; each input is its
// own record, loaded through the save container. A refused record must leave the room's saved
// state exactly as it was; an accepted one must save bytes that load back to the same bytes. The
// room then runs a frame and is drawn on a renderer without a device, and the genuine save puts
// everything back before the next input.
#pragma once

#include "../tests/support/entity_payload.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "fuzz_graphics.h"
#include "fuzz_scratch.h"
#include "fuzz_seeds.h"
#include "gfx/a_graphserver.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_saveload.h"
#include "util/a_random.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace vexo_fuzz {

// An objects.ini section: a 20 x 20 rectangle at (x, 10).
inline std::string RectObject(const char* name, int x)
{
    return "[" + std::string(name) + "]\nClass=object\nX=" + std::to_string(x)
        + "\nY=10\nWidth=20\nHeight=20\n";
}

template <class Room> class GlobalRoomFixture {
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr int32_t kSaveKind = 255;

    // The room named `name` from its objects.ini, items.ini and items_ext.ini texts; `play` puts
    // it into the state the genuine record is taken from.
    template <class Play>
    GlobalRoomFixture(const std::string& name, const std::string& objects, const std::string& items,
        const std::string& ext, Play play)
    {
        resources = std::make_unique<CResManager>();
        personages.AddPersonage("Ann");
        personages.SetCurrentPersonage("Ann");
        const std::string data = m_folder.path(name) + "/";
        m_folder.write(name + "/objects.ini", objects);
        m_folder.write(name + "/items.ini", items);
        m_folder.write(name + "/ext/items_ext.ini", ext);
        auto made = std::make_shared<Room>();
        room = made.get();
        room->Init(rooms.get(), &personages, nullptr);
        room->Create(name, "Case", data, data + "ext/", data, aOptionsFile());
        if (!rooms->AddRoom(made))
            std::abort();
        resources->BeginLoading();
        while (!resources->IsLoadingDone())
            resources->LoadStep();
        room->AfterLoadInit(nullptr, nullptr);
        room->Reset();
        room->Enter(nullptr);
        fresh = vexo_test::SavePayload(*room);
        play(*room);
        genuine = vexo_test::SavePayload(*room);

        const std::string path = m_folder.path("genuine.sav");
        SaveLoadSystem system;
        system.BeginSave(path, kSaveKind);
        system.SaveEntity(*room);
        if (!system.Finish())
            std::abort();
        std::ifstream in(path, std::ios::binary);
        genuineSave.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The room holds resources: it goes first.
    ~GlobalRoomFixture()
    {
        rooms.reset();
        resources.reset();
    }
    GlobalRoomFixture(const GlobalRoomFixture&) = delete;
    GlobalRoomFixture& operator=(const GlobalRoomFixture&) = delete;

    int run(const uint8_t* data, size_t size)
    {
        const Bytes record(data, data + size);
        const Bytes before = vexo_test::SavePayload(*room);
        if (!vexo_test::LoadThroughSave(*room, record, kSaveKind)) {
            if (vexo_test::SavePayload(*room) != before)
                std::abort();
        } else {
            const Bytes loaded = vexo_test::SavePayload(*room);
            if (!vexo_test::LoadThroughSave(*room, loaded, kSaveKind)
                || vexo_test::SavePayload(*room) != loaded)
                std::abort();
        }
        a_srand(static_cast<uint32_t>(size));
        room->Update(0.04f, false);
        aGraphServer* server = m_graphics.server.get();
        if (server && server->beginScene()) {
            room->Render();
            server->endScene();
        }
        restore();
        return 0;
    }

    // The genuine record, the fresh one and damaged copies of the genuine one.
    void writeSeeds(const std::filesystem::path& folder) const
    {
        Seeds seeds { { "genuine", genuine }, { "fresh", fresh } };
        addDamagedSeeds(seeds, genuine);
        writeSeedFiles(folder, seeds);
    }

    std::unique_ptr<CRoomsManager> rooms = std::make_unique<CRoomsManager>();
    CPersonagesManager personages;
    Room* room = nullptr;
    Bytes fresh;
    Bytes genuine;
    Bytes genuineSave;

private:
    void restore()
    {
        SaveLoadSystem system;
        if (!system.LoadFromMemory(genuineSave.data(), genuineSave.size(), kSaveKind, "genuine.sav")
            || !system.LoadEntity(*room))
            std::abort();
        system.Finish();
    }

    ScratchFolder m_folder { "vexo-fuzz-global-room-" };
    NullGraphics m_graphics { 1024, 768 };

public:
    std::unique_ptr<CResManager> resources;
};

// The target's LLVMFuzzerInitialize: headless devices, and the seeds of the fixture when asked.
template <class Fixture> int initializeGlobalRoom(Fixture& (*fixture)())
{
    return initialize(
        [fixture](const std::filesystem::path& folder) { fixture().writeSeeds(folder); },
        Devices::Headless);
}

} // namespace vexo_fuzz
