// Building a large room's scene objects and items from its four files (layouts.list, objects.ini,
// items.ini, items_ext.ini), with the room's pictures loaded beforehand, against reading the same
// four files through the line list and the INI reader alone: the merge rules and the making of
// thousands of objects and items must cost little more than the reading they need.
//
// The room: 2,000 objects in layouts.list, nearly all pictures (each showing one of a few loaded
// images), some bare rectangles; objects.ini overrides a share of them and places objects of its
// own; items.ini names most objects one section each, some in groups of four, some with hover
// objects, and adds sections without objects; items_ext.ini overrides a share of the sections
// and adds items of its own.
#include "bench_graphics.h"
#include "bench_budget.h"

#include "Seekplay/SpyItemManager.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_stringlist.h"
#include "platform/image_codec.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 2000;
constexpr int kPictures = 40;
const char* const kRoom = "BenchRoom";

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string objectName(int i)
{
    return "obj" + std::to_string(i);
}

std::string makeLayouts()
{
    std::string text;
    for (int i = 0; i < kObjects; ++i) {
        const std::string place = "X=" + std::to_string(i % 800) + ", Y=" + std::to_string(i % 600);
        if (i % 20 == 7)
            text += '@' + objectName(i) + " {" + place + ", Width=20, Height=20}\n";
        else
            text += objectName(i) + " {" + place + ", Image=pic" + std::to_string(i % kPictures)
                + "}\n";
    }
    return text;
}

std::string makeObjects()
{
    std::string text;
    for (int i = 0; i < kObjects; i += 10)
        text += '[' + objectName(i) + "]\nColor=ff808080\nZoomX=1.5\nAlphaClick=128\n";
    for (int i = 0; i < 100; ++i) {
        text += "[extra" + std::to_string(i) + "]\nClass=object\nX=1\nY=2\nWidth=5\nHeight=5\n";
        if (i % 4 == 0)
            text += "PrevObject=" + objectName(i * 10 + 3) + "\n";
    }
    return text;
}

std::string makeItems()
{
    std::string text;
    for (int i = 0; i < kObjects;) {
        const std::string section = "[Item" + std::to_string(i) + "]\n";
        if (i % 50 == 0) {
            // A group of four objects.
            text += section + "Object=" + objectName(i) + ", " + objectName(i + 1) + ", "
                + objectName(i + 2) + ", " + objectName(i + 3) + "\nDiffLevel=2\nGroup=G"
                + std::to_string(i % 7) + "\n";
            i += 4;
        } else if (i % 25 == 0) {
            text += section + "Object=" + objectName(i) + "\nObjectOnMouseHover=" + objectName(i + 1)
                + "\nHighlightOnMouseHover=1\n";
            i += 2;
        } else if (i % 9 == 0) {
            // Left to the objects' own items.
            ++i;
        } else {
            text += section + "Object=" + objectName(i) + "\nDiffLevel=" + std::to_string(i % 3)
                + "\nVisible=1\nUserData=u" + std::to_string(i) + "\n";
            ++i;
        }
    }
    for (int i = 0; i < 200; ++i)
        text += "[Logic" + std::to_string(i) + "]\nGroup=Logic\nVisible=0\n";
    return text;
}

std::string makeExt()
{
    std::string text;
    for (int i = 1; i < kObjects; i += 7)
        text += "[Item" + std::to_string(i) + "]\nIsQuestItem=Inventory\nUserData=ext\n";
    for (int i = 0; i < 100; ++i)
        text += "[Extra" + std::to_string(i) + "]\nGroup=Extra\n";
    return text;
}

// The room's files and pictures in a private folder, and a graphics server and resource manager
// holding the pictures under the room's group, made once.
class RoomFixture : public vexo_bench::GraphicsBench {
public:
    RoomFixture() : GraphicsBench("room-build")
    {
        vexo_bench::keepFreedMemory();
        data = dir.string() + "/data/";
        ext = dir.string() + "/ext/";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(ext);
        writeFile(data + "layouts.list", makeLayouts());
        writeFile(data + "objects.ini", makeObjects());
        writeFile(data + "items.ini", makeItems());
        writeFile(ext + "items_ext.ini", makeExt());

        std::string list;
        const std::vector<uint32_t> pixels(16 * 16, 0xFF4080C0u);
        const std::vector<uint8_t> bmp = platform::image_codec::encodeBmp(pixels.data(), 16, 16, 16);
        for (int i = 0; i < kPictures; ++i) {
            const std::string file = "pic" + std::to_string(i) + ".bmp";
            writeFile(data + file, std::string(bmp.begin(), bmp.end()));
            list += file + " 8888 8888\n";
        }
        writeFile(data + "_images.list", list);
        resources = std::make_unique<CResManager>();
        resources->GetImageManager()->LoadList(data + "_images.list", kRoom);
    }
    ~RoomFixture() override { resources.reset(); }

    std::string data;
    std::string ext;
    std::unique_ptr<CResManager> resources;
};

RoomFixture& fixture()
{
    static RoomFixture* made = new RoomFixture();
    return *made;
}

void BM_ReadRoomFiles(benchmark::State& state)
{
    const RoomFixture& room = fixture();
    for (auto _ : state) {
        aStringList layouts(room.data + "layouts.list");
        aOptionsFile objects(room.data + "objects.ini");
        aOptionsFile items(room.data + "items.ini");
        aOptionsFile ext(room.ext + "items_ext.ini");
        benchmark::DoNotOptimize(layouts.GetCount());
        benchmark::DoNotOptimize(items.IsEnd());
        benchmark::DoNotOptimize(objects.IsEnd());
        benchmark::DoNotOptimize(ext.IsEnd());
    }
}
BENCHMARK(BM_ReadRoomFiles)->Unit(benchmark::kMillisecond);

void BM_CreateRoomItems(benchmark::State& state)
{
    const RoomFixture& room = fixture();
    for (auto _ : state) {
        CSpyItemManager manager;
        manager.CreateItems(nullptr, kRoom, room.data, room.ext, room.data + "objects.ini",
            room.data + "layouts.list");
        benchmark::DoNotOptimize(manager.GetCount());
    }
}
BENCHMARK(BM_CreateRoomItems)->Unit(benchmark::kMillisecond);

} // namespace

VEXO_BENCH_MAIN({ { "BM_CreateRoomItems", vexo_bench::kEnterRoomMs,
                    "a room made ready, of which its building is part" } },
    { { "BM_CreateRoomItems", "BM_ReadRoomFiles",
        "the reference parses with the same aStringList and aOptionsFile the build reads "
        "through" } })
