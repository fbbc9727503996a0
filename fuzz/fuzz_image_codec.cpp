// Every image file format the engine reads, through the decoder, then through the conversions a
// loaded picture may meet.
#include "platform/image_codec.h"

#include <cstdlib>

using namespace platform::image_codec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodeResult result = decode(data, size);
    if (!result.ok)
        return 0;
    Picture& picture = result.picture;
    if (picture.pixels.size() != storageSize(picture.format, picture.width, picture.height))
        std::abort();
    // Keep the runs quick: conversions of big pictures tell nothing new.
    if (picture.pixels.size() <= (1u << 16) && !isCompressed(picture.format)) {
        convert(picture, PixelFormat::A4R4G4B4);
        convert(picture, PixelFormat::A8R8G8B8);
        const std::vector<uint32_t> words(picture.pixels.size() / 4);
        encodeBmp(words.data(), picture.width, picture.height, picture.width);
    }
    return 0;
}
