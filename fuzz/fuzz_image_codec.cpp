// Every image file format the engine reads, through the decoder, then through the conversions a
// loaded picture may meet.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_image_codec writes the run-length BMPs (8 and 4 bits
// per pixel) and the PNG and JPEG forms whose paths differ (palette with tRNS, interlaced, 16-bit
// grey with alpha; progressive, grey, CMYK and YCCK JPEG) and exits; the other seeds of the corpus
// are kept as files.
#include "platform/image_codec.h"

#include "../tests/vexo/platform/image_files.h"
#include "../tests/vexo/platform/media_fixtures.h"
#include "fuzz_seeds.h"

#include <cstdlib>
#include <filesystem>

using namespace platform::image_codec;

namespace {

void writeSeeds(const std::filesystem::path& folder)
{
    namespace media = vexo_test::media;
    namespace images = vexo_test::images;
    vexo_fuzz::writeSeedFiles(folder,
        {{"rle8.bmp", media::rle8Bmp().file}, {"rle4.bmp", media::rle4Bmp().file},
            {"palette_trns_interlaced.png",
                images::writePng(
                    images::patternedPng(9, 6, PNG_COLOR_TYPE_PALETTE, 4, true, true))},
            {"grey_alpha16.png",
                images::writePng(
                    images::patternedPng(5, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false))},
            {"grey2_trns.png",
                images::writePng(
                    images::patternedPng(7, 3, PNG_COLOR_TYPE_GRAY, 2, false, true))},
            {"progressive420.jpg", images::writeJpeg(19, 13, {3, false, 2, 2, true, 75})},
            {"grey.jpg", images::writeJpeg(9, 7, {1, false, 1, 1, false, 75})},
            {"cmyk.jpg", images::writeJpeg(8, 8, {4, false, 1, 1, false, 75})},
            {"ycck.jpg", images::writeJpeg(11, 9, {4, true, 2, 2, false, 75})}});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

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
