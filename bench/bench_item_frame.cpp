// A room frame of 500 picture items against the pictures underneath them: the item manager's
// update, the hit test at the mouse over the draw order (the room's own walk, top item first) and
// the drawing of every item, some glowing under the mouse, some forced to glow, some flashing
// rapidly or smoothly, against the same pictures drawn with aImage::draw at positions computed
// beforehand. The items are built from the room's files as the game builds them. Runs on the
// offscreen video driver unless the user chose another one.
#include "bench_graphics.h"
#include "bench_picture_room.h"
#include "bench_budget.h"

#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "util/a_random.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 500;
using Room = vexo_bench::PictureRoom;
// The mouse rests on the middle of item 10, one that glows under the mouse: the walk from the
// top tests nearly every item before it finds it.
constexpr int kMouseItem = 10;

// Every tenth item glows under the mouse, and some flash rapidly or smoothly.
std::string glowKeys(int i)
{
    switch (i % 10) {
    case 0:
        return "HighlightOnMouseHover=1\n";
    case 3:
        return "Flash=Rapid\n";
    case 6:
        return "Flash=Smooth\n";
    default:
        return std::string();
    }
}

class Bench : public vexo_bench::GraphicsBench {
public:
    Bench()
        : GraphicsBench("item-frame")
    {
        // The software device copies its vertex stream on every batch; without this the
        // figure measures the host's paging of those copies, not the frame.
        vexo_bench::keepFreedMemory();
        input = new aInputServer(); // the application owns it
        const std::filesystem::path files = dir / "room";
        std::filesystem::create_directories(files);
        Room::write(files, kItems, glowKeys);
        resources = std::make_unique<CResManager>();
        resources->GetImageManager()->LoadList((files / "_images.list").string(), Room::kName);
        buildRoom(files.string() + "/");
        reference = Room::reference(*room, *resources->GetImageManager());
        input->SetMousePos(Room::centreX(kMouseItem), Room::centreY(kMouseItem));
        // The device and the allocator settle over the first frames; both paths get there
        // before either is measured.
        server->beginScene();
        for (int frame = 0; frame < kWarmUpFrames; ++frame) {
            itemFrame();
            rawFrame();
        }
        server->endScene();
    }
    ~Bench() override
    {
        rooms.reset();
        resources.reset();
        app->DeleteInputServer();
    }

    void itemFrame()
    {
        room->Update(kStep, false);
        hit = room->GetItemUnderCursor();
        room->Render();
        sync();
    }
    void rawFrame()
    {
        for (const Room::RawDraw& d : reference)
            d.image->draw(d.x, d.y, 0xFFFFFFFFu);
        sync();
    }

    static constexpr float kStep = 1.f / 60.f;
    static constexpr int kWarmUpFrames = 20;
    aInputServer* input = nullptr;
    std::unique_ptr<CResManager> resources;
    std::unique_ptr<CRoomsManager> rooms = std::make_unique<CRoomsManager>();
    CRoomBase* room = nullptr;
    CSpyItem* hit = nullptr;
    std::vector<Room::RawDraw> reference;

private:
    void buildRoom(const std::string& folder)
    {
        a_srand(1);
        auto made = std::make_shared<CRoomBase>();
        room = made.get();
        room->Init(rooms.get(), nullptr, nullptr);
        rooms->AddRoom(std::move(made));
        Room::start(*room, *resources, folder);
        // Some glow whatever the mouse does.
        const auto& order = room->GetItemManager().GetDrawOrder();
        for (size_t i = 9; i < order.size(); i += 25)
            order[i]->SetHighlight(true);
    }
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

void BM_ItemFrame(benchmark::State& state)
{
    Bench& b = bench();
    b.server->beginScene();
    for (auto _ : state)
        b.itemFrame();
    b.server->endScene();
    state.counters["items"] = double(b.room->GetItemManager().GetDrawOrder().size());
    state.counters["hit"]
        = b.hit && b.hit->GetName() == "Item" + std::to_string(kMouseItem) ? 1 : 0;
}

void BM_RawImageDraws(benchmark::State& state)
{
    Bench& b = bench();
    b.server->beginScene();
    for (auto _ : state)
        b.rawFrame();
    b.server->endScene();
    state.counters["draws"] = double(b.reference.size());
}

} // namespace

BENCHMARK(BM_ItemFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawImageDraws)->Unit(benchmark::kMillisecond);

VEXO_BENCH_MAIN({ { "BM_ItemFrame", vexo_bench::kFrameMs, "a frame at 60 a second" } },
    { { "BM_ItemFrame", "BM_RawImageDraws", "the reference draws through the same aImage::draw" } })
