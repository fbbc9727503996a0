// A room's own save record and the evidence box's (the room's record and its new-item byte) from
// arbitrary bytes, loaded through the save container into rooms built once: a hall whose key
// goes to the inventory, an attic whose items the hall's references may name, and the box. The
// first input byte chooses the record: even the hall's, odd the box's. A refused record must leave
// the room's saved state exactly as it was; an accepted one must save bytes that load back to the
// same bytes (the mends of a load are settled in one pass). The room then runs a frame: update
// and drawing on a renderer without a device, with whatever cursor item, hints and fly-outs the
// record gave it. The genuine save of the rooms puts everything back before the next input.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_room_record writes genuine records of both rooms
// (and damaged ones) and exits.
#include "fuzz_record.h"
#include "fuzz_seeds.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/InvDockets.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "fuzz_graphics.h"
#include "fuzz_scratch.h"
#include "gfx/a_graphserver.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"
#include "../tests/support/entity_payload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kSaveKind = 255;
constexpr float kStep = 0.04f;

// A room whose saved members the seeds can set.
class SeedRoom : public CRoomBase {
public:
    using CRoomBase::m_bigCursorItem;
    using CRoomBase::m_cursorItem;
    using CRoomBase::m_cursorOffset;
    using CRoomBase::m_flyingItems;
    using CRoomBase::m_hintHistory;
    using CRoomBase::m_runningHints;
    using CRoomBase::m_scale;
    using CRoomBase::m_skipCount;
    using CRoomBase::m_state;
};

void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class Fixture {
public:
    Fixture()
    {
        resources = std::make_unique<CResManager>();
        personages.AddPersonage("Ann");
        personages.SetCurrentPersonage("Ann");

        // Plain rectangles, 20 x 20.
        const auto rect = [](const char* name, int x) {
            return "[" + std::string(name) + "]\nClass=object\nX=" + std::to_string(x)
                + "\nY=10\nWidth=20\nHeight=20\n";
        };
        auto hallRoom = std::make_shared<SeedRoom>();
        hall = hallRoom.get();
        create(hallRoom, "Hall", rect("key", 10) + rect("lamp", 40) + rect("coin", 70),
            "[Key]\nObject=key\n[Lamp]\nObject=lamp\n[Coin]\nObject=coin\n",
            "[Key]\nIsQuestItem=Inventory\n[Lamp]\nIsQuestItem=Cursor\n");
        create(std::make_shared<CRoomBase>(), "Attic", rect("box", 0), "[Box]\nObject=box\n", "");
        auto boxRoom = std::make_shared<CInvDockets>();
        box = boxRoom.get();
        create(boxRoom, "Dockets", rect("letter", 0), "[Letter]\nObject=letter\nVisible=0\n", "");

        resources->BeginLoading();
        while (!resources->IsLoadingDone())
            resources->LoadStep();
        for (const auto& [name, room] : rooms->GetRooms()) {
            room->AfterLoadInit(box, nullptr);
            room->Reset();
            room->Enter(nullptr);
        }
        box->Reset(false, "Case");
        freshHall = vexo_test::SavePayload(*hall);
        freshBox = vexo_test::SavePayload(*box);
        play();
        genuineHall = vexo_test::SavePayload(*hall);
        genuineBox = vexo_test::SavePayload(*box);

        // Every room with its items, for putting things back after each input.
        const std::string path = m_folder.path("genuine.sav");
        SaveLoadSystem system;
        system.BeginSave(path, kSaveKind);
        for (const auto& [name, room] : rooms->GetRooms())
            system.SaveEntity(*room);
        if (!system.Finish())
            std::abort();
        std::ifstream in(path, std::ios::binary);
        genuineSave.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The rooms hold resources: they go first.
    ~Fixture()
    {
        rooms.reset();
        resources.reset();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    void restore()
    {
        SaveLoadSystem system;
        if (!system.LoadFromMemory(
                genuineSave.data(), genuineSave.size(), kSaveKind, "genuine.sav"))
            std::abort();
        for (const auto& [name, room] : rooms->GetRooms())
            if (!system.LoadEntity(*room))
                std::abort();
        system.Finish();
    }

    void frame(CRoomBase& room)
    {
        room.Update(kStep, false);
        aGraphServer* server = m_graphics.server.get();
        if (server && server->beginScene()) {
            room.Render();
            room.RenderCursorItem();
            server->endScene();
        }
    }

    std::unique_ptr<CRoomsManager> rooms = std::make_unique<CRoomsManager>();
    CPersonagesManager personages;
    SeedRoom* hall = nullptr;
    CInvDockets* box = nullptr;
    Bytes freshHall;
    Bytes freshBox;
    Bytes genuineHall; // after some play
    Bytes genuineBox;
    Bytes genuineSave;

private:
    void create(const std::shared_ptr<CRoomBase>& room, const std::string& name,
        const std::string& objects, const std::string& items, const std::string& ext)
    {
        const std::string data = m_folder.path(name) + "/";
        writeFile(data + "objects.ini", objects);
        writeFile(data + "items.ini", items);
        writeFile(data + "ext/items_ext.ini", ext);
        room->Init(rooms.get(), &personages, nullptr);
        room->Create(name, "Case", data, data + "ext/", data, aOptionsFile());
        if (!rooms->AddRoom(room))
            std::abort();
    }

    // The hall in play: every list of its record holds something, one hint names the attic's
    // item, a cursor item with its offset, the box opened.
    void play()
    {
        CSpyItem* key = hall->GetItem("Key");
        CSpyItem* lamp = hall->GetItem("Lamp");
        CSpyItem* coin = hall->GetItem("Coin");
        CSpyItem* atticBox = rooms->GetItemInRoom("Attic", "Box");
        if (!key || !lamp || !coin || !atticBox || !box->OpenItem("Letter"))
            std::abort();
        hall->m_cursorItem = lamp;
        hall->m_bigCursorItem = coin;
        hall->m_cursorOffset = std::make_shared<std::pair<float, float>>(3.f, -4.f);
        hall->m_runningHints = { { coin, 1.5f }, { atticBox, 0.5f } };
        hall->m_hintHistory = { "Coin", "Lamp" };
        hall->m_flyingItems = { { key, 1.2f }, { coin, 2.4f } };
        hall->m_state = CRoomBase::kItemFlying;
        hall->m_skipCount = 2;
        hall->m_scale = { 0.75f, 1.25f };
    }

    vexo_fuzz::ScratchFolder m_folder { "vexo-fuzz-room-record-" };
    vexo_fuzz::NullGraphics m_graphics { 1024, 768 };

public:
    std::unique_ptr<CResManager> resources;
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

void writeSeeds(const std::filesystem::path& folder)
{
    Fixture& f = fixture();
    std::filesystem::create_directories(folder);
    const auto write = [&](const char* name, uint8_t choice, const Bytes& bytes) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.put(static_cast<char>(choice));
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write("hall", 0, f.genuineHall);
    write("hall_fresh", 0, f.freshHall);
    write("hall_truncated", 0, Bytes(f.genuineHall.begin(), f.genuineHall.end() - 9));
    write("box", 1, f.genuineBox);
    write("box_fresh", 1, f.freshBox);
    write("box_without_its_byte", 1, Bytes(f.genuineBox.begin(), f.genuineBox.end() - 1));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Fixture& f = fixture();
    CRoomBase& room = data[0] % 2 == 0 ? static_cast<CRoomBase&>(*f.hall) : *f.box;
    const Bytes record(data + 1, data + size);

    vexo_fuzz::checkRecordLoad(room, record, kSaveKind);

    a_srand(static_cast<uint32_t>(size));
    f.frame(room);
    f.restore();
    return 0;
}
