// JNG pictures through the decoder the images use: any bytes, decoded from memory. The decoder
// must refuse damaged streams and oversized headers without reading or allocating past limits.
#include "gfx/a_image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::image_codec::Picture picture;
    if (aImage::decodeJng(data, size, picture)) {
        // A decoded picture holds exactly its announced pixels.
        if (picture.pixels.size() != size_t(picture.width) * picture.height * 4)
            __builtin_trap();
        platform::image_codec::convert(picture, platform::image_codec::PixelFormat::R5G6B5);
    }
    return 0;
}
