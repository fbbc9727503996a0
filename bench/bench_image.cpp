// Images against the renderer underneath them.
// 1. A frame of 10,000 textured, tinted, rotated quads drawn through aImage::draw, against the
//    same quads (corners computed beforehand) sent to the device in one raw batch.
// 2. 100 PNG files loaded through the image manager, against reading them, decoding them with
//    libpng directly and uploading them.
// 3. The same for 100 JPEG files, against libjpeg directly.
// All run on the offscreen video driver unless the user chose another one.
#include "bench_budget.h"
#include "bench_graphics.h"

#include "gfx/a_graphserver.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_application.h"
#include "platform/render.h"

#include "../tests/vexo/gfx/image_fixtures.h"
#include "../tests/vexo/platform/image_files.h"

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

// Placement and tint of one quad, rotation in radians. Both quad benchmarks read the same list, so
// they draw the same picture.
struct Scene {
    float x, y, rotation;
    uint32_t color;
};

// Picture files of one format in a folder of their own, with the image list naming them.
struct PictureFiles {
    // The direct decoders walk these paths while the image manager reads the list; both name the
    // same files in the same order.
    std::vector<std::string> paths;
    std::string listPath;
};

class Bench : public vexo_bench::GraphicsBench {
public:
    Bench() : GraphicsBench("image")
    {
        png = writeFiles("png", [](int i) {
            std::vector<uint32_t> pixels(kSide * kSide);
            // Adding i shifts the colours, so no two files hold the same picture, and the mask
            // keeps every pixel opaque.
            for (uint32_t p = 0; p < pixels.size(); ++p)
                pixels[p] = 0xFF000000u | ((p * 2654435761u + uint32_t(i)) & 0x00FFFFFFu);
            return vexo_test::makePng(kSide, kSide, pixels);
        });
        jpeg = writeFiles("jpg", [](int i) {
            // Widths cycle through 64, 65 and 66, so some pictures end in a partial 8-pixel JPEG
            // block. Together with the flag that alternates on odd i this gives six variants.
            const vexo_test::images::Bytes file = vexo_test::images::writeJpeg(
                kSide + uint32_t(i % 3), kSide, { 3, false, 2, 2, i % 2 == 1, 85 });
            return std::string(file.begin(), file.end());
        });

        // The multipliers scatter the quads without a random generator, so every run draws the
        // same scene. Quad 100 lands at 700, 120, turned by 1.0 radian, in colour 0xFF0C155C. For
        // large i the product reaches into the top byte, but the OR keeps alpha at FF.
        for (int i = 0; i < kQuads; ++i)
            scene.push_back(Scene { float((i * 37) % 1000), float((i * 53) % 740),
                float(i % 628) / 100.f, 0xFF000000u | uint32_t(i * 7919) });
    }
    PictureFiles png;
    PictureFiles jpeg;
    std::vector<Scene> scene;

private:
    // makeFile(i) returns the whole encoded file as a string. Each format gets its own folder
    // because both use the same list file name.
    template <class MakeFile>
    PictureFiles writeFiles(const std::string& extension, const MakeFile& makeFile)
    {
        PictureFiles files;
        const std::filesystem::path folder = dir / extension;
        std::filesystem::create_directories(folder);
        std::string list;
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "pic" + std::to_string(i) + "." + extension;
            // The stream is a temporary, so each file is flushed and closed before the next one is
            // written.
            std::ofstream(folder / name, std::ios::binary) << makeFile(i);
            files.paths.push_back((folder / name).string());
            list += name + " 8888 8888\n";
        }
        files.listPath = (folder / "_images.list").string();
        std::ofstream(files.listPath, std::ios::binary) << list;
        return files;
    }
};

Bench& bench()
{
    // Built on the first call. The benchmarks call bench() before their timed loops, so writing
    // the 200 files is not measured.
    static Bench instance;
    return instance;
}

constexpr uint16_t kQuadSide = 24;

void BM_ImageDraw(benchmark::State& state)
{
    Bench& b = bench();
    // Created once, outside the loop: only the draws and the sync are timed, as in BM_RawQuads.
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
    // The corners turn around the quad's centre; adding half afterwards makes s.x, s.y the top
    // left corner of the unturned quad. At rotation 0 the corner -12, -12 lands on s.x, s.y and
    // 12, 12 lands 24 further on both axes.
    const float half = kQuadSide * 0.5f;
    for (const Scene& s : b.scene) {
        const float c = std::cos(s.rotation);
        const float sn = std::sin(s.rotation);
        // Each row is x, y, u, v, and the rows go around the outline of the quad.
        const float corners[4][4] = { { -half, -half, 0, 0 }, { half, -half, 1, 0 },
            { half, half, 1, 1 }, { -half, half, 0, 1 } };
        for (const auto& k : corners)
            vertices.push_back(platform::QuadVertex { k[0] * c - k[1] * sn + half + s.x,
                k[0] * sn + k[1] * c + half + s.y, k[2], k[3], s.color });
    }
    b.server->beginScene();
    for (auto _ : state) {
        // The last argument counts quads, not vertices: 10,000 quads for 40,000 vertices.
        renderer.drawQuadsRaw(texture, vertices.data(), b.scene.size());
        b.sync();
    }
    b.server->endScene();
    // Destroyed only after the scene that draws with it has ended.
    renderer.destroyTexture(texture);
}

void managerLoad(benchmark::State& state, const PictureFiles& files)
{
    Bench& b = bench();
    for (auto _ : state) {
        // A new manager for each iteration, so no pass finds pictures loaded by the one before.
        // Its destruction at the end of the loop body is timed too, just as directUpload() times
        // destroying its textures.
        aImageManager manager;
        manager.LoadList(files.listPath, "");
        b.sync();
    }
}

// Reads each file, decodes it with `decode` (bytes, size -> width, height, BGRA bytes) and uploads
// the pixels, as a program would with the decoding library and no engine around it.
template <class Decode>
void directUpload(benchmark::State& state, const PictureFiles& files, const Decode& decode)
{
    Bench& b = bench();
    platform::Renderer& renderer = *b.server->getRenderer();
    std::vector<platform::TextureId> textures;
    // Kept outside the loop so that one buffer serves every file.
    std::vector<uint8_t> bgra;
    for (auto _ : state) {
        for (const std::string& path : files.paths) {
            // Opening at the end makes tellg() return the file size; seekg(0) then goes back
            // before the read.
            std::ifstream in(path, std::ios::binary | std::ios::ate);
            std::vector<uint8_t> bytes(size_t(in.tellg()));
            in.seekg(0);
            in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
            uint32_t width = 0, height = 0;
            if (!decode(bytes.data(), bytes.size(), width, height, bgra)) {
                state.SkipWithError("the library refused a file");
                return;
            }
            // On a little-endian machine the bytes B, G, R, A read as one 0xAARRGGBB word, the
            // form the colours above are written in.
            textures.push_back(renderer.createTexture(int(width), int(height),
                reinterpret_cast<const uint32_t*>(bgra.data()), 0));
        }
        // The sync comes before the textures are destroyed, the same order as in managerLoad().
        b.sync();
        for (const platform::TextureId t : textures)
            renderer.destroyTexture(t);
        // Without this the next iteration would destroy the same ids again.
        textures.clear();
    }
}

void BM_ManagerLoad(benchmark::State& state) { managerLoad(state, bench().png); }

void BM_LibpngUpload(benchmark::State& state)
{
    directUpload(state, bench().png,
        [](const uint8_t* data, size_t size, uint32_t& width, uint32_t& height,
            std::vector<uint8_t>& bgra) {
            // The wrapper fixes the third argument to fit the signature directUpload() calls;
            // libjpegBgra already fits and is passed as it is.
            return vexo_test::images::libpngDecode(data, size, true, width, height, bgra);
        });
}

void BM_ManagerLoadJpeg(benchmark::State& state) { managerLoad(state, bench().jpeg); }

void BM_LibjpegUpload(benchmark::State& state)
{
    directUpload(state, bench().jpeg, vexo_test::images::libjpegBgra);
}

} // namespace

BENCHMARK(BM_ImageDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngUpload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerLoadJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegUpload)->Unit(benchmark::kMillisecond);

// The 10,000 quads are ten of the game's frames: the demo's play frame draws 928.
VEXO_BENCH_MAIN({ { "BM_ImageDraw", vexo_bench::kFrameMs, "a frame at 60 a second, per 1,000 quads",
                      10 },
                    { "BM_ManagerLoad", vexo_bench::kLoadingFrameMs,
                        "a frame of the loading screen, within which it is done" },
                    { "BM_ManagerLoadJpeg", vexo_bench::kLoadingFrameMs,
                        "a frame of the loading screen, within which it is done" } },
    { { "BM_ImageDraw", "BM_RawQuads" }, { "BM_ManagerLoad", "BM_LibpngUpload" },
        { "BM_ManagerLoadJpeg", "BM_LibjpegUpload" } })
