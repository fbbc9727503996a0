// A stroke of the wet-paint eraser: a press and a 400-pixel drag (twenty moves of twenty pixels, as
// a mouse sends them) of a 64 x 64 rag over two 845 x 600 paint layers of a close-up, then the
// paint cover over the number's area; against the same alpha updates, with the same mask, and the
// same sum done on raw arrays of the layers' pixels. Every pass of the subject locks the layer's
// picture and hands the changed rectangle back to the renderer. Runs on the offscreen video driver
// unless the user chose another one.
#include "bench_graphics.h"
#include "bench_picture_room.h"
#include "bench_budget.h"

#include "Seekplay/Puzzles/WetEraser.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/Rooms/WetPaint.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_resmanager.h"

#include "../tests/vexo/gfx/image_fixtures.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLayerWidth = 845;
constexpr int kLayerHeight = 600;
constexpr int kRag = 64;
constexpr int kMoves = 20;
constexpr int kMove = 20; // pixels per move: a 400-pixel stroke
constexpr double kStep = 0.002;

void Write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class Bench : public vexo_bench::GraphicsBench {
public:
    Bench()
        : GraphicsBench("wet-paint")
    {
        resources = std::make_unique<CResManager>();
        const std::filesystem::path room = dir / "room";
        std::filesystem::create_directories(room);
        for (const char* paint : { "paint1.png", "paint2.png" })
            Write(room / paint, vexo_test::makeSolidPng(kLayerWidth, kLayerHeight, 0xFF3C8050u));
        Write(room / "rag.png", vexo_test::makeSolidPng(kRag, kRag, 0xFFE0D0B0u));
        Write(room / "number.png", vexo_test::makeSolidPng(150, 56, 0xFFFFFFFFu));
        Write(room / "_images.list",
            "paint1.png 8888 8888\npaint2.png 8888 8888\nrag.png 8888 8888\n"
            "number.png 8888 8888\n");
        // The two layers one over the other; the number's area in the middle of the first.
        Write(room / "layouts.list",
            "paint1 {Image=paint1, X=0, Y=0}\npaint2 {Image=paint2, X=0, Y=100}\n"
            "rag {Image=rag, X=0, Y=700}\nnumber {Image=number, X=300, Y=272}\n"
            "numrect {Image=number, X=300, Y=272}\n");
        Write(room / "items.ini",
            "[HNUM]\nObject=number\n[HNUM_RECT]\nObject=numrect\n[STEP1]\nObject=paint1\n"
            "[STEP2]\nObject=paint2\n[RAG]\nObject=rag\n");
        Write(room / "room.ini",
            "[Room]\nRoomSize=845 768\n[STEPS]\ncount=2\n[PuzzleData]\nWetItem=RAG\n");
        // The room takes the name the picture-room start gives it, and its pictures that group.
        resources->GetImageManager()->LoadList(
            (room / "_images.list").string(), vexo_bench::PictureRoom::kName);
        auto made = std::make_shared<CWetPaint>();
        wet = made.get();
        wet->Init(rooms.get(), nullptr, nullptr);
        rooms->AddRoom(std::move(made));
        vexo_bench::PictureRoom::start(*wet, *resources, room.string() + "/");
        layers = wet->GetLayers();
        eraser = wet->GetEraser();
        if (layers.size() != 2 || !eraser || !eraser->GetBrush()
            || !CWetEraser::ItemImage(eraser->GetBrush()))
            std::abort();

        // The reference: the same pixels as raw arrays, the same mask and the same passes.
        for (size_t i = 0; i < layers.size(); ++i) {
            const aVector2 at = layers[i]->GetPosition();
            raw.push_back({ std::vector<uint32_t>(size_t(kLayerWidth) * kLayerHeight, 0xFF3C8050u),
                int(at.x), int(at.y) });
        }
        for (int alpha = 0; alpha < 256; ++alpha)
            thinned[size_t(alpha)] = uint8_t(
                std::clamp(std::max(alpha / 255.0 - kStep, 0.0) * 255.0 + 0.5, 0.0, 255.0));
        const CSpyItem* rect = wet->GetItem("HNUM_RECT");
        rectX = int(rect->GetPosition().x);
        rectY = int(rect->GetPosition().y);
        rectW = rect->GetWidthInt();
        rectH = rect->GetHeightInt();
        start = aVector2(100.f, 120.f);
    }
    ~Bench() override
    {
        layers.clear();
        rooms.reset();
        resources.reset();
    }

    float stroke()
    {
        eraser->Wipe(start, layers);
        for (int m = 1; m <= kMoves; ++m)
            eraser->MoveTo(start + aVector2(float(m * kMove), 0.f), layers);
        return wet->GetPaintCover();
    }

    void rawPass(int x, int y)
    {
        for (RawLayer& layer : raw) {
            const int left = std::max(x, layer.x);
            const int top = std::max(y, layer.y);
            const int right = std::min(x + kRag, layer.x + kLayerWidth);
            const int bottom = std::min(y + kRag, layer.y + kLayerHeight);
            for (int py = top; py < bottom; ++py) {
                uint32_t* row = layer.pixels.data() + size_t(py - layer.y) * kLayerWidth;
                const uint8_t* maskRow = mask.data() + size_t(py - y) * kRag;
                for (int px = left; px < right; ++px) {
                    if (!maskRow[px - x])
                        continue;
                    uint32_t& pixel = row[px - layer.x];
                    pixel = (pixel & 0x00FFFFFFu) | (uint32_t(thinned[pixel >> 24]) << 24);
                }
            }
        }
    }
    float rawStroke()
    {
        const int x = int(start.x);
        const int y = int(start.y);
        rawPass(x, y);
        int last = x;
        for (int m = 1; m <= kMoves; ++m) {
            const int to = x + m * kMove;
            for (int p = last; p < to; ++p)
                rawPass(p, y);
            last = to;
        }
        const RawLayer& first = raw.front();
        uint64_t sum = 0;
        for (int py = rectY; py < rectY + rectH; ++py)
            for (int px = rectX; px < rectX + rectW; ++px)
                sum += first.pixels[size_t(py - first.y) * kLayerWidth + size_t(px - first.x)]
                    >> 24;
        return float(double(sum) / 255.0 / double(rectW * rectH));
    }

    // The mask the eraser drew for its last press, as the reference uses it.
    void takeMask()
    {
        mask.assign(size_t(kRag) * kRag, 0);
        for (int y = 0; y < kRag; ++y)
            for (int x = 0; x < kRag; ++x)
                mask[size_t(y) * kRag + size_t(x)] = eraser->MaskAt(x, y);
    }

    struct RawLayer {
        std::vector<uint32_t> pixels;
        int x = 0;
        int y = 0;
    };

    std::unique_ptr<CResManager> resources;
    std::unique_ptr<CRoomsManager> rooms = std::make_unique<CRoomsManager>();
    CWetPaint* wet = nullptr;
    CWetEraser* eraser = nullptr;
    std::vector<CSpyItem*> layers;
    std::vector<RawLayer> raw;
    std::vector<uint8_t> mask;
    std::array<uint8_t, 256> thinned {};
    aVector2 start;
    int rectX = 0;
    int rectY = 0;
    int rectW = 0;
    int rectH = 0;
};

void BM_WetEraserStroke(benchmark::State& state)
{
    Bench& b = vexo_bench::sharedBench<Bench>();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.stroke());
    state.counters["layers"] = double(b.layers.size());
}

void BM_RawAlphaStroke(benchmark::State& state)
{
    Bench& b = vexo_bench::sharedBench<Bench>();
    b.eraser->BuildMask();
    b.takeMask();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.rawStroke());
    state.counters["layers"] = double(b.raw.size());
}

} // namespace

BENCHMARK(BM_WetEraserStroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawAlphaStroke)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return vexo_bench::runInterleaved(argc, argv,
        { { "BM_WetEraserStroke", vexo_bench::kFrameMs, "a frame (the whole stroke in one)" } },
        { { "BM_WetEraserStroke", "BM_RawAlphaStroke" } });
}
