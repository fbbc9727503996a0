// What the drawing benchmarks share: an application and a graphics server on the offscreen video
// driver (unless the user chose another), a private temporary folder removed at the end, and a
// wait for the device to finish.
#pragma once

#include <benchmark/benchmark.h>

#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "platform/render.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace vexo_bench {

class GraphicsBench {
public:
    explicit GraphicsBench(const std::string& name)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        app = std::make_unique<aApplication>();
        server = std::make_unique<aGraphServer>(1024, 768, false, true, "bench", 0, false, false);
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

    std::unique_ptr<aApplication> app;
    std::unique_ptr<aGraphServer> server;
    std::filesystem::path dir;
};

} // namespace vexo_bench
