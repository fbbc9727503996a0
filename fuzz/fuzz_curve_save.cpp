// Bytes as a curve's save block: restored (or refused), then walked on from where it was saved,
// the way a room continues a path after loading a game.
#include "gfx/a_curve.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    aCurve curve;
    curve.deserialize(data, size);
    float x = 0.f, y = 0.f, angle = 0.f;
    const float steps[] = {1.f, 0.f, 40.f, -3.f};
    for (int i = 0; i < 400; ++i) {
        if (curve.update(steps[i % 4]) == aCurve::kReachedEnd)
            break;
        curve.getPosition(x, y, &angle);
    }
    // What was restored saves again to a block of the size it announces.
    std::vector<uint8_t> block(curve.serialize(nullptr));
    curve.serialize(block.data());
    return 0;
}
