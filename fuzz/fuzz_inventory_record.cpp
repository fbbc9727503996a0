// An inventory's save record from arbitrary bytes, loaded through the save container into a strip
// over a hall whose items go to the inventory. A refused record must leave the strip exactly as it
// was; an accepted one must save bytes that load back to the same bytes. The strip then runs a
// frame: update, drawing on a renderer without a device, and a take and an insert.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_inventory_record writes genuine records (empty, and
// of items scrolled and sliding) and damaged ones, and exits.
#include "fuzz_seeds.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "fuzz_graphics.h"
#include "fuzz_scratch.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"
#include "../tests/support/entity_payload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kSaveKind = 255;

class Fixture {
public:
    Fixture()
    {
        resources = std::make_unique<CResManager>();
        std::string objects;
        std::string items;
        std::string ext;
        for (int i = 0; i < 6; ++i) {
            const std::string name = "item" + std::to_string(i);
            objects += "[" + name + "]\nClass=object\nX=" + std::to_string(10 + 40 * i)
                + "\nY=10\nWidth=30\nHeight=20\n";
            items += "[" + name + "]\nObject=" + name + "\n";
            ext += "[" + name + "]\nIsQuestItem=Inventory\n";
        }
        const std::string data = m_folder.path("Hall") + "/";
        // An ofstream makes no folders and fails quietly without them; creating "ext" makes "Hall"
        // above it too.
        std::filesystem::create_directories(data + "ext");
        std::ofstream(data + "objects.ini") << objects;
        std::ofstream(data + "items.ini") << items;
        std::ofstream(data + "ext/items_ext.ini") << ext;
        auto room = std::make_shared<CRoomBase>();
        room->Init(rooms.get(), nullptr, nullptr);
        room->Create("Hall", "Case", data, data + "ext/", data, aOptionsFile());
        if (!rooms->AddRoom(room))
            std::abort();
        room->GetItemManager().CreateItems(
            rooms.get(), "Hall", data, data + "ext/", data + "objects.ini", data + "layouts.list");
        // The local shared_ptr ends with the constructor, so this plain pointer counts on the
        // rooms manager to keep the room alive.
        hall = room.get();
        inventory.Init("Ann", nullptr, rooms.get());
        // Saved between Init and the first AddItem, so this is the record of an empty strip.
        fresh = vexo_test::SavePayload(inventory);
        for (int i = 0; i < 5; ++i)
            inventory.AddItem(hall->GetItem("item" + std::to_string(i)));
        inventory.AddItem(hall->GetItem("item0")); // held twice
        genuine = vexo_test::SavePayload(inventory);
    }
    // The rooms hold resources, so they go while the resource manager still exists. m_graphics is
    // declared first and so outlives both.
    ~Fixture()
    {
        rooms.reset();
        resources.reset();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    void frame()
    {
        inventory.Update(0.04f);
        aGraphServer* server = m_graphics.server.get();
        if (server && server->beginScene()) {
            inventory.Render();
            server->endScene();
        }
        // The strip may be empty after a load, and then there is nothing to insert; the take below
        // is still tried. Inserting the item already held makes a duplicate, as item0 is in the
        // genuine record.
        if (CSpyItem* item = inventory.GetItemAt(0))
            inventory.InsertItem(0, 0, item);
        inventory.TakeItemAt(0, 0);
    }
    // A refusal of the genuine record means the last run broke the strip or the hall, and every
    // later input would start from a wrong state.
    void restore()
    {
        if (!vexo_test::LoadThroughSave(inventory, genuine, kSaveKind))
            std::abort();
    }

    vexo_fuzz::NullGraphics m_graphics { 1024, 768 };
    std::unique_ptr<CResManager> resources;
    std::unique_ptr<CRoomsManager> rooms = std::make_unique<CRoomsManager>();
    CRoomBase* hall = nullptr;
    CInventory inventory;
    Bytes fresh;
    Bytes genuine;

private:
    // Declared last, yet ready in time: all member initializers run before the constructor's body,
    // which writes the room files here.
    vexo_fuzz::ScratchFolder m_folder { "vexo-fuzz-inventory-record-" };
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
    const auto write = [&](const char* name, const Bytes& bytes) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write("empty", f.fresh);
    write("six_items", f.genuine);
    // Both edits count back from the end of the record: the last four bytes become the float -29
    // and the byte eight from the end becomes 2. A change to the tail of the inventory's save
    // layout needs new offsets here.
    Bytes sliding = f.genuine;
    const float offset = -29.f;
    std::memcpy(sliding.data() + sliding.size() - 4, &offset, 4);
    sliding[sliding.size() - 8] = 2;
    write("sliding", sliding);
    // Five bytes is one more than the closing float, so the cut ends inside the field before it.
    write("truncated", Bytes(f.genuine.begin(), f.genuine.end() - 5));
    Bytes missing = f.genuine;
    // The text starts at byte 4 and its 't' is at index 6, hence 10. The length stays the same, so
    // only the lookup of the name can fail.
    missing[10] = 'X'; // "Hall:item0" becomes "Hall:iXem0"
    write("missing_item", missing);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    const Bytes record(data, data + size);
    const Bytes before = vexo_test::SavePayload(f.inventory);
    if (!vexo_test::LoadThroughSave(f.inventory, record, kSaveKind)) {
        if (vexo_test::SavePayload(f.inventory) != before)
            std::abort();
    } else {
        // The input itself is not the yardstick, since an accepted record may be written
        // differently from how the strip saves it. What the strip saves must survive a load and a
        // save unchanged.
        const Bytes loaded = vexo_test::SavePayload(f.inventory);
        if (!vexo_test::LoadThroughSave(f.inventory, loaded, kSaveKind) || vexo_test::SavePayload(f.inventory) != loaded)
            std::abort();
    }
    f.frame();
    // Runs after refused inputs too, because frame() changes the strip. Each input thus starts
    // from the genuine record, and a failure can be repeated from its input alone.
    f.restore();
    return 0;
}
