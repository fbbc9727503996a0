// The DDS reader alone: every input is given the DDS signature so that all of it reaches the
// header and pixel-format checks.
#include "platform/image_codec.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace platform::image_codec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(4 + size);
    std::memcpy(file.data(), "DDS ", 4);
    if (size)
        std::memcpy(file.data() + 4, data, size);
    const DecodeResult result = decode(file.data(), file.size());
    if (result.ok
        && (result.picture.pixels.size()
                != storageSize(result.picture.format, result.picture.width, result.picture.height)
            || result.picture.pixels.size() > file.size() * 4))
        std::abort();
    return 0;
}
