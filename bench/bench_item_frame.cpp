// A room frame of 500 picture items against the pictures underneath them: the item manager's
// update, the hit test at the mouse over the draw order (the room's own walk, top item first) and
// the drawing of every item, some glowing under the mouse, some forced to glow, some flashing
// rapidly or smoothly, against the same pictures drawn with aImage::draw at positions computed
// beforehand. The items are built from the room's files as the game builds them. Runs on the
// offscreen video driver unless the user chose another one.
#include "bench_graphics.h"
#include "bench_ratio.h"

#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "Seekplay/SpyObject.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "util/a_random.h"

#include "../tests/vexo/gfx/image_fixtures.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 500;
constexpr int kColumns = 25;
constexpr int kCellWidth = 40;
constexpr int kCellHeight = 38;
constexpr uint32_t kSide = 32;
constexpr int kPictures = 4;
const char* const kRoom = "BenchRoom";
// The mouse rests on the middle of item 10, one that glows under the mouse: the walk from the
// top tests nearly every item before it finds it.
constexpr int kMouseItem = 10;

std::string objectName(int i)
{
    return "obj" + std::to_string(i);
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// One draw of the reference.
struct RawDraw {
    const aImage* image;
    float x, y;
};

class Bench : public vexo_bench::GraphicsBench {
public:
    Bench()
        : GraphicsBench("item-frame")
    {
        // The software device copies its vertex stream on every batch; without this the
        // figure measures the host's paging of those copies, not the frame.
        vexo_bench::keepFreedMemory();
        input = new aInputServer(); // the application owns it
        const std::filesystem::path room = dir / "room";
        std::filesystem::create_directories(room);
        writeRoom(room);
        resources = std::make_unique<CResManager>();
        resources->GetImageManager()->LoadList((room / "_images.list").string(), kRoom);
        buildRoom(room.string() + "/");
        buildReference();
        input->SetMousePos((kMouseItem % kColumns) * kCellWidth + int(kSide / 2),
            (kMouseItem / kColumns) * kCellHeight + int(kSide / 2));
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
        for (const RawDraw& d : reference)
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
    std::vector<RawDraw> reference;

private:
    // Round pictures on transparent corners, so the hit test reads pixels; a few colours.
    static void writeRoom(const std::filesystem::path& room)
    {
        std::string list;
        for (int p = 0; p < kPictures; ++p) {
            std::vector<uint32_t> pixels(size_t(kSide) * kSide);
            for (uint32_t y = 0; y < kSide; ++y)
                for (uint32_t x = 0; x < kSide; ++x) {
                    const int dx = int(x) - int(kSide / 2);
                    const int dy = int(y) - int(kSide / 2);
                    const bool inside = dx * dx + dy * dy <= int(kSide * kSide / 4);
                    pixels[y * kSide + x]
                        = inside ? 0xFF000000u | (0x304050u * uint32_t(p + 1)) : 0u;
                }
            const std::string file = "pic" + std::to_string(p) + ".png";
            writeFile(room / file, vexo_test::makePng(kSide, kSide, pixels));
            list += file + " 8888 8888\n";
        }
        writeFile(room / "_images.list", list);

        std::string layouts;
        std::string items;
        for (int i = 0; i < kItems; ++i) {
            layouts += objectName(i) + " {Image=pic" + std::to_string(i % kPictures)
                + ", X=" + std::to_string((i % kColumns) * kCellWidth)
                + ", Y=" + std::to_string((i / kColumns) * kCellHeight) + "}\n";
            items += "[Item" + std::to_string(i) + "]\nObject=" + objectName(i) + "\n";
            switch (i % 10) {
            case 0:
                items += "HighlightOnMouseHover=1\n";
                break;
            case 3:
                items += "Flash=Rapid\n";
                break;
            case 6:
                items += "Flash=Smooth\n";
                break;
            default:
                break;
            }
        }
        writeFile(room / "layouts.list", layouts);
        writeFile(room / "items.ini", items);
        writeFile(room / "room.ini", "[Room]\nRoomSize=1024 768\n");
    }

    void buildRoom(const std::string& folder)
    {
        a_srand(1);
        auto made = std::make_shared<CRoomBase>();
        room = made.get();
        room->Init(rooms.get(), nullptr, nullptr);
        room->Create(kRoom, "", folder, folder, folder, aOptionsFile(folder + "room.ini"));
        rooms->AddRoom(std::move(made));
        // The room builds itself only once what Create queued has loaded.
        resources->BeginLoading();
        while (!resources->IsLoadingDone())
            resources->LoadStep();
        room->AfterLoadInit(nullptr, nullptr);
        room->Reset();
        room->Enter(nullptr);
        // Some glow whatever the mouse does.
        const auto& order = room->GetItemManager().GetDrawOrder();
        for (size_t i = 9; i < order.size(); i += 25)
            order[i]->SetHighlight(true);
    }

    // The pictures the items show, where they show them, in drawing order.
    void buildReference()
    {
        aImageManager* images = resources->GetImageManager();
        for (const CSpyItem* item : room->GetItemManager().GetDrawOrder()) {
            const CSpyObject* object = item->GetMainObject();
            if (!object)
                continue;
            const int i = std::stoi(object->GetName().substr(3));
            const aVector2 at = object->GetPosition();
            reference.push_back(
                { images->GetImage("pic" + std::to_string(i % kPictures), kRoom), at.x, at.y });
        }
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

VEXO_BENCH_MAIN({ "BM_ItemFrame", "BM_RawImageDraws", 1.5 })
