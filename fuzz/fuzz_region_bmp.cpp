// Region masks from arbitrary bytes: every count, offset and size in the bitmap header must be
// checked against the bytes present before the mask is built.
#include "gui/a_region.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GUI::Region region;
    if (region.LoadFromMemory(data, size, "fuzz.bmp")) {
        const int w = region.GetWidth();
        const int h = region.GetHeight();
        volatile bool sink = region.Contains(0, 0) || region.Contains(w - 1, h - 1)
            || region.Contains(w, h) || region.Contains(-1, 0);
        (void)sink;
    }
    return 0;
}
