// Particle files from arbitrary bytes: the file goes through the aParticleSystem constructor,
// then the system is fired, stepped, copied, moved and killed without a graphics server. Any
// setting the file gives (huge or negative counts and rates, zero lives, NaN ranges) must keep
// the simulation finite and within the particle cap.
#include "gfx/a_particles.h"

#include "fuzz_scratch.h"
#include "util/a_random.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const vexo_fuzz::ScratchFolder folder("vexo-fuzz-psys-");
    folder.write("input.psys", std::string(reinterpret_cast<const char*>(data), size));

    a_srand(1);
    aParticleSystem system(folder.path("input.psys"));
    // Thousands of steps per frame are legal (a file may ask for any fps) but would only make
    // the run slow: the frame time is chosen so that a frame holds a few steps at most.
    const uint32_t rate = uint32_t(system.settings.fps);
    const float dt = rate ? std::min(0.04f, 8.f / float(rate)) : 0.04f;
    aParticleCollider floor{0.f, 30.f, 0.f, -1.f, aParticleCollider::Bounce, 0.5f};
    aParticleForceArea wind{-50.f, -50.f, 50.f, 50.f, 20.f, 0.f};
    system.addCollider(&floor);
    system.addForceArea(&wind);
    system.trackBounds = true;

    system.fireAt(10.f, 10.f);
    system.startMotion(aParticleSystem::MotionCarry, 0.2f, true, 30.f, 5.f, 0.f, 100.f);
    for (int i = 0; i < 12; ++i) {
        system.update(dt);
        system.render();
        if (system.getLiveCount() > aParticleSystem::kParticleCap)
            std::abort();
    }
    aParticleSystem copy(system);
    copy.fire();
    copy.setPosition(-5.f, 7.f);
    copy.update(dt);
    system = copy;
    system.update(dt);
    system.killAll();
    copy.clearColliders();
    copy.clearForceAreas();
    return 0;
}
