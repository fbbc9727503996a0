// What the drawing benchmarks share: an application and a graphics server on the offscreen video
// driver (unless the user chose another), a private temporary folder removed at the end, and a
// wait for the device to finish; for the frame benchmarks that set a server's frame against the
// raw draws beneath it, a font to draw with, the measured loop and the run that interleaves them.
#pragma once

#include <benchmark/benchmark.h>

#include "bench_budget.h"

#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "platform/render.h"

#include "../tests/vexo/gfx/image_fixtures.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vexo_bench {

class GraphicsBench {
public:
    // factory: a renderer over the OpenGL one, for benchmarks that record what a frame draws.
    explicit GraphicsBench(const std::string& name, aGraphServer::RendererFactory factory = {})
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        app = std::make_unique<aApplication>();
        server = std::make_unique<aGraphServer>(
            1024, 768, false, true, "bench", 0, false, false, std::move(factory));
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir = std::filesystem::temp_directory_path() / ("vexo-bench-" + name + "-" + std::to_string(stamp));
        std::filesystem::create_directories(dir);
    }
    // Derived benchmarks release what they drew with before this runs.
    virtual ~GraphicsBench()
    {
        server.reset();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    GraphicsBench(const GraphicsBench&) = delete;
    GraphicsBench& operator=(const GraphicsBench&) = delete;

    // Waits for the device to finish what it was given.
    void sync()
    {
        uint32_t pixel = 0;
        server->getRenderer()->readPixels(platform::PixelRect { 0, 0, 1, 1 }, &pixel);
        benchmark::DoNotOptimize(pixel);
    }

    // dir/font.ini over dir/glyphs.png: the capitals, the digits and the blank, each glyph a
    // solid cell, so what a text costs does not hang on which letters it holds.
    void writeBlockFont(uint32_t glyphWidth, uint32_t glyphHeight) const
    {
        const char* const glyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
        const uint32_t count = uint32_t(std::char_traits<char>::length(glyphs));
        std::ofstream(dir / "glyphs.png", std::ios::binary)
            << vexo_test::makeSolidPng(glyphWidth * count, glyphHeight, 0xFFFFFFFF);
        std::string ini = "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = glyphs.png\n"
                          "CharSpacing = 1\n[Charlist]\n";
        for (uint32_t i = 0; i < count; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "%X = %u 0 %u %u 0 0\n", unsigned(glyphs[i]),
                i * glyphWidth, glyphWidth, glyphHeight);
            ini += line;
        }
        std::ofstream(dir / "font.ini", std::ios::binary) << ini;
    }

    // One frame an iteration, all in one scene, as a game draws frame after frame.
    template <class Frame>
    void measureFrames(benchmark::State& state, Frame&& frame)
    {
        server->beginScene();
        for (auto _ : state)
            frame();
        server->endScene();
    }

    static constexpr float kFrameStep = 1.f / 60.f;
    // The device and the allocator settle over the first frames (shader variants, buffer sizes);
    // each path is drawn this often before either is measured.
    static constexpr int kWarmUpFrames = 20;

    std::unique_ptr<aApplication> app;
    std::unique_ptr<aGraphServer> server;
    std::filesystem::path dir;
};

// Built when the first benchmark of a file asks for it, not before main, and kept for the rest:
// the set-up is neither measured nor repeated.
template <class Bench>
Bench& sharedBench()
{
    static Bench instance;
    return instance;
}

// For the frame benchmarks: both paths keep speeding up long after the warm-up (the software
// device's buffers and the allocator settle), so their repetitions are interleaved and neither
// gets the later, faster machine to itself.
inline int runInterleaved(
    int argc, char** argv, const std::vector<Budget>& budgets, const std::vector<Ratio>& ratios)
{
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    return runBenchmarks(int(args.size()), args.data(), budgets, ratios);
}

} // namespace vexo_bench
