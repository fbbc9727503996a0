// A room's frame with 400 picture items and the mouse resting on one of them: the room's update
// (its items, the personage check, the hit test that finds the item under the mouse and the mouse
// handling) and its drawing (clip, items, rings and marks), against the same pictures drawn with
// aImage::draw at positions computed beforehand. The items are built from the room's files as
// the game builds them. Runs on the offscreen video driver unless the user chose another one.
#include "bench_graphics.h"
#include "bench_picture_room.h"
#include "bench_budget.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/PersonagesManager.h"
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

constexpr int kItems = 400;
using Room = vexo_bench::PictureRoom;
// The mouse rests on the middle of item 10: the walk from the top tests nearly every item before
// it finds it.
constexpr int kMouseItem = 10;

class Bench : public vexo_bench::GraphicsBench {
public:
    Bench()
        : GraphicsBench("room-frame")
    {
        // The software device copies its vertex stream on every batch; without this the
        // figure measures the host's paging of those copies, not the frame.
        vexo_bench::keepFreedMemory();
        input = new aInputServer(); // the application owns it
        const std::filesystem::path files = dir / "room";
        std::filesystem::create_directories(files);
        Room::write(files, kItems);
        resources = std::make_unique<CResManager>();
        resources->GetImageManager()->LoadList((files / "_images.list").string(), Room::kName);
        buildRoom(files.string() + "/");
        reference = Room::reference(*room, *resources->GetImageManager());
        input->SetMousePos(Room::centreX(kMouseItem), Room::centreY(kMouseItem));
        // The device and the allocator settle over the first frames; both paths get there
        // before either is measured.
        server->beginScene();
        for (int frame = 0; frame < kWarmUpFrames; ++frame) {
            roomFrame();
            rawFrame();
        }
        server->endScene();
    }
    ~Bench() override
    {
        rooms.reset();
        personages.reset();
        dialogs.reset();
        resources.reset();
        app->DeleteInputServer();
    }

    void roomFrame()
    {
        room->Update(kStep, false);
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
    std::unique_ptr<CDialogsManager> dialogs = std::make_unique<CDialogsManager>();
    std::unique_ptr<CPersonagesManager> personages = std::make_unique<CPersonagesManager>();
    std::unique_ptr<CRoomsManager> rooms = std::make_unique<CRoomsManager>();
    CRoomBase* room = nullptr;
    std::vector<Room::RawDraw> reference;

private:
    void buildRoom(const std::string& folder)
    {
        a_srand(1);
        personages->AddPersonage("Hero");
        personages->SetCurrentPersonage("Hero");
        auto made = std::make_shared<CRoomBase>();
        room = made.get();
        room->Init(rooms.get(), personages.get(), dialogs.get());
        rooms->AddRoom(std::move(made));
        Room::start(*room, *resources, folder);
    }
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

void BM_RoomFrame(benchmark::State& state)
{
    Bench& b = bench();
    b.server->beginScene();
    for (auto _ : state)
        b.roomFrame();
    b.server->endScene();
    const CSpyItem* focused = b.room->GetFocusedItem();
    state.counters["items"] = double(b.room->GetItemManager().GetDrawOrder().size());
    state.counters["hit"] = focused && focused->GetName() == "Item" + std::to_string(kMouseItem);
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

BENCHMARK(BM_RoomFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawImageDraws)->Unit(benchmark::kMillisecond);

VEXO_BENCH_MAIN({ { "BM_RoomFrame", vexo_bench::kFrameMs, "a frame at 60 a second" } },
    { { "BM_RoomFrame", "BM_RawImageDraws", "the reference draws through the same aImage::draw" } })
