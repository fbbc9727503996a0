// Particle systems against the renderer underneath them: a frame of 20 systems holding 1,000
// live particles each, every system stepped once and drawn, against the same number of quads
// (corners computed beforehand) sent to the device raw, one batch per system. Runs on the
// offscreen video driver unless the user chose another one.
#include "bench_budget.h"
#include "bench_graphics.h"

#include "gfx/a_graphserver.h"
#include "gfx/a_image.h"
#include "gfx/a_particles.h"
#include "kernel/a_application.h"
#include "platform/render.h"
#include "util/a_random.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSystems = 20;
constexpr uint32_t kLive = 1000;
constexpr int kFps = 60;
constexpr uint16_t kSide = 16;

// Twice as many particles are due as live ones fit: every system stays at the cap while its
// particles die and are replaced each step.
const char* const kSettings = "max_particles 1000\n"
                              "fps 60\n"
                              "emit_per_sec 2000\n"
                              "particle_life 0.8 1.2\n"
                              "velocity 20 40\n"
                              "spin 0 3 1\n"
                              "size 1 0.5 0.5\n"
                              "color FFFF8040 40FFFFFF 0.5 0.5\n"
                              "blend_mode 1\n";

class Bench : public vexo_bench::GraphicsBench {
public:
    Bench() : GraphicsBench("particles")
    {
        image = std::make_unique<aImage>(kSide, kSide);
        aImage::LockInfo info;
        if (image->lock(info, nullptr, false)) {
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    info.SetColorAt(x, y, 0xFFFFFFFFu);
            image->unlock();
        }

        const std::string path = (dir / "spark.psys").string();
        std::ofstream(path, std::ios::binary) << kSettings;

        a_srand(7);
        for (int i = 0; i < kSystems; ++i) {
            systems.push_back(std::make_unique<aParticleSystem>(path));
            aParticleSystem& system = *systems.back();
            system.setTexture(image.get());
            system.fireAt(float(100 + (i % 5) * 200), float(100 + (i / 5) * 180));
        }
        // Two seconds of simulation: the systems reach the cap and old particles start dying.
        for (int frame = 0; frame < 2 * kFps; ++frame)
            for (auto& system : systems)
                system->update(kStep);
    }
    ~Bench() override
    {
        systems.clear();
        image.reset();
    }

    static constexpr float kStep = 1.f / float(kFps);
    std::unique_ptr<aImage> image;
    std::vector<std::unique_ptr<aParticleSystem>> systems;
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

void BM_ParticleFrame(benchmark::State& state)
{
    Bench& b = bench();
    b.server->beginScene();
    uint64_t live = 0;
    for (auto _ : state) {
        for (auto& system : b.systems) {
            system->update(Bench::kStep);
            system->render();
            live += system->getLiveCount();
        }
        b.sync();
    }
    b.server->endScene();
    state.counters["live/frame"] = double(live) / double(state.iterations());
}

void BM_RawQuads(benchmark::State& state)
{
    Bench& b = bench();
    platform::Renderer& renderer = *b.server->getRenderer();
    const std::vector<uint32_t> white(size_t(kSide) * kSide, 0xFFFFFFFF);
    const platform::TextureId texture = renderer.createTexture(kSide, kSide, white.data(), 0);
    // The systems' particles as they stand, turned into quads once.
    std::vector<platform::QuadVertex> vertices;
    const float half = kSide * 0.5f;
    for (const auto& system : b.systems) {
        for (const aParticle* p = system->getParticles(); p; p = p->next) {
            const float c = std::cos(p->spin) * p->size;
            const float s = std::sin(p->spin) * p->size;
            const float corners[4][4] = { { -half, -half, 0, 0 }, { half, -half, 1, 0 },
                { half, half, 1, 1 }, { -half, half, 0, 1 } };
            for (const auto& k : corners)
                vertices.push_back(platform::QuadVertex { p->x + k[0] * c - k[1] * s,
                    p->y + k[0] * s + k[1] * c, k[2], k[3], 0x80FFC080u });
        }
    }
    const size_t perSystem = vertices.size() / 4 / kSystems;
    b.server->beginScene();
    const uint32_t previous = b.server->getBlendMode();
    for (auto _ : state) {
        renderer.setBlendWord(platform::BlendAlphaAdditive);
        for (int i = 0; i < kSystems; ++i)
            renderer.drawQuadsRaw(texture, vertices.data() + size_t(i) * perSystem * 4, perSystem);
        renderer.setBlendWord(previous);
        b.sync();
    }
    b.server->endScene();
    renderer.destroyTexture(texture);
    state.counters["quads/frame"] = double(perSystem * kSystems);
}

} // namespace

BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawQuads)->Unit(benchmark::kMillisecond);

// The frame is ten of the game's: every particle system of the demo at its fullest, all at once,
// holds about 2,000 particles (the largest 600), and no screen of the game shows more.
VEXO_BENCH_MAIN({ { "BM_ParticleFrame", vexo_bench::kFrameMs,
                    "a frame at 60 a second, per 2,000 particles", 10 } },
    { { "BM_ParticleFrame", "BM_RawQuads" } })
