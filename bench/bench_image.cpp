// Images against the renderer underneath them.
// 1. A frame of 10,000 textured, tinted, rotated quads drawn through aImage::draw, against the
//    same quads (corners computed beforehand) sent to the device in one raw batch.
// 2. 100 PNG files loaded through the image manager, against reading, decoding (image codec) and
//    uploading them directly.
// Both run on the offscreen video driver unless the user chose another one.
#include "bench_ratio.h"
#include "bench_graphics.h"

#include "gfx/a_graphserver.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_application.h"
#include "platform/image_codec.h"
#include "platform/render.h"

#include "../tests/vexo/gfx/image_fixtures.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kQuads = 10000;
constexpr int kFiles = 100;
constexpr uint32_t kSide = 64;

struct Scene {
    float x, y, rotation;
    uint32_t color;
};

class Bench : public vexo_bench::GraphicsBench {
public:
    Bench() : GraphicsBench("image")
    {

        std::string list;
        for (int i = 0; i < kFiles; ++i) {
            std::vector<uint32_t> pixels(kSide * kSide);
            for (uint32_t p = 0; p < pixels.size(); ++p)
                pixels[p] = 0xFF000000u | ((p * 2654435761u + uint32_t(i)) & 0x00FFFFFFu);
            const std::string name = "pic" + std::to_string(i) + ".png";
            std::ofstream(dir / name, std::ios::binary)
                << vexo_test::makePng(kSide, kSide, pixels);
            files.push_back((dir / name).string());
            list += name + " 8888 8888\n";
        }
        listPath = (dir / "_images.list").string();
        std::ofstream(listPath, std::ios::binary) << list;

        for (int i = 0; i < kQuads; ++i)
            scene.push_back(Scene { float((i * 37) % 1000), float((i * 53) % 740),
                float(i % 628) / 100.f, 0xFF000000u | uint32_t(i * 7919) });
    }
    std::vector<std::string> files;
    std::string listPath;
    std::vector<Scene> scene;
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

constexpr uint16_t kQuadSide = 24;

void BM_ImageDraw(benchmark::State& state)
{
    Bench& b = bench();
    const aImage image(kQuadSide, kQuadSide);
    b.server->beginScene();
    for (auto _ : state) {
        for (const Scene& s : b.scene)
            image.draw(s.x, s.y, s.color, nullptr, s.rotation, nullptr);
        b.sync();
    }
    b.server->endScene();
}

void BM_RawQuads(benchmark::State& state)
{
    Bench& b = bench();
    platform::Renderer& renderer = *b.server->getRenderer();
    const std::vector<uint32_t> white(size_t(kQuadSide) * kQuadSide, 0xFFFFFFFF);
    const platform::TextureId texture = renderer.createTexture(kQuadSide, kQuadSide, white.data(), 0);
    std::vector<platform::QuadVertex> vertices;
    const float half = kQuadSide * 0.5f;
    for (const Scene& s : b.scene) {
        const float c = std::cos(s.rotation);
        const float sn = std::sin(s.rotation);
        const float corners[4][4] = { { -half, -half, 0, 0 }, { half, -half, 1, 0 },
            { half, half, 1, 1 }, { -half, half, 0, 1 } };
        for (const auto& k : corners)
            vertices.push_back(platform::QuadVertex { k[0] * c - k[1] * sn + half + s.x,
                k[0] * sn + k[1] * c + half + s.y, k[2], k[3], s.color });
    }
    b.server->beginScene();
    for (auto _ : state) {
        renderer.drawQuadsRaw(texture, vertices.data(), b.scene.size());
        b.sync();
    }
    b.server->endScene();
    renderer.destroyTexture(texture);
}

void BM_ManagerLoad(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        aImageManager manager;
        manager.LoadList(b.listPath, "");
        b.sync();
    }
}

void BM_CodecUpload(benchmark::State& state)
{
    Bench& b = bench();
    platform::Renderer& renderer = *b.server->getRenderer();
    std::vector<platform::TextureId> textures;
    for (auto _ : state) {
        for (const std::string& path : b.files) {
            std::ifstream in(path, std::ios::binary | std::ios::ate);
            std::vector<char> bytes(size_t(in.tellg()));
            in.seekg(0);
            in.read(bytes.data(), std::streamsize(bytes.size()));
            const platform::image_codec::DecodeResult decoded
                = platform::image_codec::decode(bytes.data(), bytes.size());
            textures.push_back(renderer.createTexture(int(decoded.picture.width),
                int(decoded.picture.height),
                reinterpret_cast<const uint32_t*>(decoded.picture.pixels.data()), 0));
        }
        b.sync();
        for (const platform::TextureId t : textures)
            renderer.destroyTexture(t);
        textures.clear();
    }
}

} // namespace

BENCHMARK(BM_ImageDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodecUpload)->Unit(benchmark::kMillisecond);

VEXO_BENCH_MAIN({ "BM_ImageDraw", "BM_RawQuads", 1.3 }, { "BM_ManagerLoad", "BM_CodecUpload", 1.2 })
