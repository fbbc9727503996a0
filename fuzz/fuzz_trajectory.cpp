// Trajectory file bytes as a path: read, flattened into a curve, then walked to its end (or for a
// bounded number of steps), as a room does with the files of its curve editor.
#include "gfx/a_curve.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    aTrajectory trajectory;
    trajectory.loadFromMemory(data, size);
    aCurve curve;
    curve.assign(trajectory);
    curve.start();
    float x = 0.f, y = 0.f, angle = 0.f;
    // Step lengths from a short, fixed cycle that includes zero and a backwards step.
    const float steps[] = {0.f, 3.5f, 17.f, -2.f, 250.f};
    for (int i = 0; i < 400; ++i) {
        if (curve.update(steps[i % 5]) == aCurve::kReachedEnd)
            break;
        curve.getPosition(x, y, &angle);
    }
    curve.move(1.f, -1.f, (size & 1) != 0);
    return 0;
}
