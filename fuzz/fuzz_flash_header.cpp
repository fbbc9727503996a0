// The movie header reader: plain and compressed headers, any bytes. A header it accepts must hold
// a frame it can size a buffer for.
#include "platform/flash.h"

#include <cstdlib>

using namespace platform::flash;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const HeaderResult result = parseMovieHeader(data, size);
    if (result.ok) {
        const MovieHeader& h = result.header;
        if (h.version == 0 || h.widthPixels() < 1 || h.heightPixels() < 1
            || h.widthPixels() > kMaxFrameSide || h.heightPixels() > kMaxFrameSide)
            std::abort();
    } else if (result.error.empty()) {
        std::abort();
    }
    return 0;
}
