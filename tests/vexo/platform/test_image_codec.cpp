#include "platform/image_codec.h"

#include "image_files.h"
#include "media_fixtures.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

using namespace platform::image_codec;

namespace {

using Bytes = std::vector<uint8_t>;

// A 3 x 2 picture, top row first, as RGBA bytes and as the ARGB words it must decode to.
const uint8_t kRgba[] = {
    0xFF, 0x00, 0x00, 0xFF, /**/ 0x00, 0xFF, 0x00, 0x80, /**/ 0x00, 0x00, 0xFF, 0x00,
    0x12, 0x34, 0x56, 0xFF, /**/ 0xFF, 0xFF, 0xFF, 0xFF, /**/ 0x00, 0x00, 0x00, 0x40,
};
const uint32_t kArgb[] = {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFF123456, 0xFFFFFFFF, 0x40000000};

void append(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

Bytes png(int w, int h, const uint8_t* rgba)
{
    Bytes out;
    stbi_write_png_to_func(append, &out, w, h, 4, rgba, w * 4);
    return out;
}

Bytes tga(bool rle)
{
    Bytes out;
    stbi_write_tga_with_rle = rle ? 1 : 0;
    stbi_write_tga_to_func(append, &out, 3, 2, 4, kRgba);
    return out;
}

Bytes bmp32()
{
    Bytes out;
    stbi_write_bmp_to_func(append, &out, 3, 2, 4, kRgba);
    return out;
}

void put32(Bytes& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

uint32_t get32(const Bytes& b, std::size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16
        | uint32_t(b[at + 3]) << 24;
}

uint32_t fourCC(const char* code)
{
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8
        | uint32_t(uint8_t(code[2])) << 16 | uint32_t(uint8_t(code[3])) << 24;
}

struct DdsFormat {
    uint32_t flags; // 0x4 FourCC, 0x40 RGB (| 0x1 alpha)
    uint32_t fourCC;
    uint32_t bits;
    uint32_t r, g, b, a;
};

// A DDS file: magic, 124-byte header, then the pixel bytes given.
Bytes dds(uint32_t width, uint32_t height, const DdsFormat& f, const Bytes& data,
    uint32_t caps2 = 0)
{
    Bytes file(128, 0);
    std::memcpy(file.data(), "DDS ", 4);
    put32(file, 4, 124);
    put32(file, 8, 0x1007);
    put32(file, 12, height);
    put32(file, 16, width);
    put32(file, 76, 32);
    put32(file, 80, f.flags);
    put32(file, 84, f.fourCC);
    put32(file, 88, f.bits);
    put32(file, 92, f.r);
    put32(file, 96, f.g);
    put32(file, 100, f.b);
    put32(file, 104, f.a);
    put32(file, 108, 0x1000);
    put32(file, 112, caps2);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

const DdsFormat kDxt1{0x4, fourCC("DXT1"), 0, 0, 0, 0, 0};
const DdsFormat kDxt5{0x4, fourCC("DXT5"), 0, 0, 0, 0, 0};
const DdsFormat kArgb8888{0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
const DdsFormat kXrgb8888{0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
const DdsFormat kRgb888{0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0};
const DdsFormat kRgb565{0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
const DdsFormat kArgb1555{0x41, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000};
const DdsFormat kArgb4444{0x41, 0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};

Bytes sequence(std::size_t count)
{
    Bytes out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = uint8_t(i * 7 + 1);
    return out;
}

uint32_t argbAt(const Picture& p, std::size_t index) { return get32(p.pixels, index * 4); }

DecodeResult decodeBytes(const Bytes& bytes) { return decode(bytes.data(), bytes.size()); }

void putBe32(Bytes& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// The file offset of a PNG chunk's length field; 0 when there is no such chunk.
std::size_t pngChunk(const Bytes& file, const char* type)
{
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16
            | uint32_t(file[at + 2]) << 8 | file[at + 3];
        if (std::memcmp(&file[at + 4], type, 4) == 0)
            return at;
        at += 12 + std::size_t(length);
    }
    return 0;
}

// Sets a PNG's size in its IHDR and gives the chunk its right CRC again, so that only the size
// check can refuse the file.
Bytes withPngSize(Bytes file, uint32_t width, uint32_t height)
{
    const std::size_t ihdr = pngChunk(file, "IHDR");
    putBe32(file, ihdr + 8, width);
    putBe32(file, ihdr + 12, height);
    putBe32(file, ihdr + 8 + 13, uint32_t(crc32(0, &file[ihdr + 4], 4 + 13)));
    return file;
}

// Sets a JPEG's size in its frame header (baseline or progressive).
Bytes withJpegSize(Bytes file, uint16_t width, uint16_t height)
{
    for (std::size_t at = 2; at + 9 < file.size(); ++at)
        if (file[at] == 0xFF && (file[at + 1] == 0xC0 || file[at + 1] == 0xC2)) {
            file[at + 5] = uint8_t(height >> 8);
            file[at + 6] = uint8_t(height);
            file[at + 7] = uint8_t(width >> 8);
            file[at + 8] = uint8_t(width);
            return file;
        }
    return {};
}

namespace images = vexo_test::images;

// The ARGB words a PNG picture must show, worked out from its samples alone: palette colours with
// their tRNS alpha, grey depths under 8 scaled to 0..255, 16-bit samples cut to their high byte,
// and the one transparent colour of a grey or RGB picture compared on its stored samples.
std::vector<uint32_t> expectedArgb(const images::PngImage& image)
{
    const int channels = images::pngChannels(image.colorType);
    const auto eight = [&](uint16_t v) -> uint32_t {
        if (image.bitDepth == 16)
            return v >> 8;
        return uint32_t(v) * 255 / ((1u << image.bitDepth) - 1);
    };
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i < std::size_t(image.width) * image.height; ++i) {
        const uint16_t* s = &image.samples[i * std::size_t(channels)];
        uint32_t a = 255, r = 0, g = 0, b = 0;
        switch (image.colorType) {
        case PNG_COLOR_TYPE_PALETTE: {
            const png_color& c = image.palette.at(s[0]);
            r = c.red;
            g = c.green;
            b = c.blue;
            if (s[0] < image.paletteAlpha.size())
                a = image.paletteAlpha[s[0]];
            break;
        }
        case PNG_COLOR_TYPE_GRAY:
            r = g = b = eight(s[0]);
            if (image.transparentColour && s[0] == image.transparent.gray)
                a = 0;
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            r = g = b = eight(s[0]);
            a = eight(s[1]);
            break;
        case PNG_COLOR_TYPE_RGB:
            r = eight(s[0]);
            g = eight(s[1]);
            b = eight(s[2]);
            if (image.transparentColour && s[0] == image.transparent.red
                && s[1] == image.transparent.green && s[2] == image.transparent.blue)
                a = 0;
            break;
        default:
            r = eight(s[0]);
            g = eight(s[1]);
            b = eight(s[2]);
            a = eight(s[3]);
        }
        out.push_back(a << 24 | r << 16 | g << 8 | b);
    }
    return out;
}

std::vector<uint32_t> argbWords(const Picture& picture)
{
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i < std::size_t(picture.width) * picture.height; ++i)
        out.push_back(argbAt(picture, i));
    return out;
}

std::vector<uint32_t> rgbaToArgb(const Bytes& rgba)
{
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        out.push_back(uint32_t(rgba[i + 3]) << 24 | uint32_t(rgba[i]) << 16
            | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
    return out;
}

// libjpeg's own pixels as ARGB words. CMYK is read as Adobe's programs store it, inverted:
// red = C x K / 255 rounded to the nearest.
std::vector<uint32_t> libjpegArgb(const images::JpegPixels& decoded)
{
    std::vector<uint32_t> out;
    const auto n = std::size_t(decoded.components);
    if (n == 0)
        return out;
    for (std::size_t i = 0; i + n <= decoded.samples.size(); i += n) {
        const uint8_t* s = &decoded.samples[i];
        uint32_t r = s[0], g = s[0], b = s[0];
        if (n >= 3) {
            g = s[1];
            b = s[2];
        }
        if (n == 4) {
            r = (r * s[3] + 127) / 255;
            g = (g * s[3] + 127) / 255;
            b = (b * s[3] + 127) / 255;
        }
        out.push_back(0xFF000000u | r << 16 | g << 8 | b);
    }
    return out;
}

} // namespace

TEST(ImageCodec, LosslessFormatsDecodeToArgbWords)
{
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"png", png(3, 2, kRgba)},
        {"tga", tga(false)},
        {"tga rle", tga(true)},
        {"bmp 32-bit", bmp32()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeResult result = decodeBytes(c.file);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(3u, result.picture.width);
        EXPECT_EQ(2u, result.picture.height);
        EXPECT_EQ(PixelFormat::A8R8G8B8, result.picture.format);
        ASSERT_EQ(24u, result.picture.pixels.size());
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(kArgb[i], argbAt(result.picture, i)) << "pixel " << i;
    }
}

// Every form of PNG: each colour type at each of its depths, with and without tRNS, interlaced or
// not, at sizes that leave partial bytes and partial interlace blocks. The pixels must be those
// worked out from the samples, and those libpng gives on its own.
TEST(ImageCodec, PngFormsGiveTheLibrarysPixels)
{
    const struct {
        int colorType;
        std::vector<int> depths;
    } kinds[] = {
        {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},
        {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
        {PNG_COLOR_TYPE_RGB, {8, 16}},
        {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
    };
    for (const auto& kind : kinds)
        for (const int depth : kind.depths)
            for (const bool interlaced : {false, true})
                for (const bool transparency : {false, true}) {
                    if (transparency && (kind.colorType & PNG_COLOR_MASK_ALPHA))
                        continue; // tRNS is not allowed with an alpha channel
                    SCOPED_TRACE(testing::Message() << "colour type " << kind.colorType << ", "
                                                    << depth << " bits, interlaced " << interlaced
                                                    << ", tRNS " << transparency);
                    const images::PngImage image = images::patternedPng(
                        13, 7, kind.colorType, depth, interlaced, transparency);
                    const Bytes file = images::writePng(image);
                    ASSERT_FALSE(file.empty());
                    const DecodeResult r = decodeBytes(file);
                    ASSERT_TRUE(r.ok) << r.error;
                    EXPECT_EQ(13u, r.picture.width);
                    EXPECT_EQ(7u, r.picture.height);
                    EXPECT_EQ(PixelFormat::A8R8G8B8, r.picture.format);
                    EXPECT_EQ(expectedArgb(image), argbWords(r.picture));
                    EXPECT_EQ(rgbaToArgb(images::libpngRgba(file)), argbWords(r.picture));
                }
}

// A damaged PNG whose pixels index past the end of its palette is refused, wherever the index
// stands (every row of an interlaced file comes in several passes); the same picture with every
// index inside the palette decodes.
TEST(ImageCodec, PngPixelOutsideItsPaletteIsRefused)
{
    const struct {
        const char* name;
        int depth;
        std::size_t colours;
        std::size_t pixel;
        uint16_t index;
        bool interlaced;
    } cases[] = {
        {"8 bits, the first index past 200 colours", 8, 200, 0, 200, false},
        {"8 bits, index 255 in the last pixel", 8, 200, 13 * 7 - 1, 255, false},
        {"8 bits interlaced, index in a late pass", 8, 200, 13 + 1, 201, true},
        {"2 bits, index 3 of three colours", 2, 3, 20, 3, false},
        {"1 bit, index 1 of one colour", 1, 1, 5, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        images::PngImage image
            = images::patternedPng(13, 7, PNG_COLOR_TYPE_PALETTE, c.depth, c.interlaced, true);
        image.palette.resize(c.colours);
        image.paletteAlpha.resize(std::min(image.paletteAlpha.size(), c.colours));
        for (uint16_t& index : image.samples)
            index = uint16_t(index % c.colours);
        const DecodeResult sound = decodeBytes(images::writePng(image));
        ASSERT_TRUE(sound.ok) << sound.error;
        EXPECT_EQ(expectedArgb(image), argbWords(sound.picture));

        image.samples[c.pixel] = c.index;
        const DecodeResult r = decodeBytes(images::writePng(image));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ("PNG pixel outside its palette", r.error);
        EXPECT_TRUE(r.picture.pixels.empty());
    }
}

// A file cut anywhere is either refused with its reason (never an empty one) or, when everything
// the decoding needs came before the cut, shows what the library shows for the same bytes. So is
// a file with damaged bytes.
TEST(ImageCodec, CutAndDamagedFilesAreJudgedAsTheLibrariesJudgeThem)
{
    const Bytes png = images::writePng(
        images::patternedPng(9, 6, PNG_COLOR_TYPE_PALETTE, 4, true, true));
    const Bytes jpeg = images::writeJpeg(19, 13, {3, false, 2, 2, true, 85});
    const Bytes jpegBaseline = images::writeJpeg(19, 13, {});
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    ASSERT_FALSE(jpegBaseline.empty());

    const auto library = [](const Bytes& file, bool isPng) -> std::vector<uint32_t> {
        if (isPng)
            return rgbaToArgb(images::libpngRgba(file));
        return libjpegArgb(images::libjpegDecode(file));
    };
    const struct {
        const char* name;
        const Bytes& file;
        bool isPng;
    } files[] = {{"png", png, true}, {"progressive jpeg", jpeg, false},
        {"baseline jpeg", jpegBaseline, false}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        std::size_t decoded = 0;
        for (std::size_t cut = 2; cut < f.file.size(); ++cut) {
            const Bytes part(f.file.begin(), f.file.begin() + std::ptrdiff_t(cut));
            const DecodeResult r = decodeBytes(part);
            const std::vector<uint32_t> expected = library(part, f.isPng);
            ASSERT_EQ(!expected.empty(), r.ok) << "cut at " << cut << ": " << r.error;
            if (r.ok) {
                ++decoded;
                ASSERT_EQ(expected, argbWords(r.picture)) << "cut at " << cut;
            } else {
                ASSERT_FALSE(r.error.empty()) << "cut at " << cut;
            }
        }
        // libjpeg shows what arrived of a cut JPEG, as viewers do. A PNG is complete once its
        // compressed pixels have passed their checksums: only the 12 bytes of its end chunk may be
        // missing.
        if (f.isPng)
            EXPECT_EQ(12u, decoded);
        else
            EXPECT_LT(f.file.size() / 8, decoded);
    }

    // Where the cut falls decides the reason.
    const std::size_t ihdrEnd = pngChunk(png, "IHDR") + 12 + 13;
    EXPECT_EQ("truncated PNG", decodeBytes(Bytes(png.begin(), png.begin() + 8)).error);
    EXPECT_EQ("truncated PNG",
        decodeBytes(Bytes(png.begin(), png.begin() + std::ptrdiff_t(ihdrEnd))).error);
    EXPECT_EQ("corrupt PNG (chunk longer than the file)",
        decodeBytes(Bytes(png.begin(), png.end() - 20)).error);

    // Damage to the compressed pixels or to their checksum, and a frame header of a picture with
    // no pixels.
    const std::size_t idat = pngChunk(png, "IDAT");
    Bytes badData = png;
    badData[idat + 8] ^= 0x55;
    const DecodeResult data = decodeBytes(badData);
    EXPECT_FALSE(data.ok);
    EXPECT_EQ(0u, data.error.find("corrupt PNG (IDAT: ")) << data.error;
    Bytes badCrc = png;
    badCrc[idat + 8 + (std::size_t(png[idat + 2]) << 8 | png[idat + 3])] ^= 0x55;
    const DecodeResult crc = decodeBytes(badCrc);
    EXPECT_FALSE(crc.ok);
    EXPECT_EQ("corrupt PNG (IDAT: CRC error)", crc.error);
    const DecodeResult empty = decodeBytes(withJpegSize(jpeg, 0, 13));
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(0u, empty.error.find("corrupt JPEG (")) << empty.error;
    EXPECT_LT(std::strlen("corrupt JPEG ()"), empty.error.size()) << empty.error;
}

// JPEGs of every sampling, baseline and progressive, odd sizes, grey, CMYK and YCCK: the pixels
// are libjpeg's own, with its default (fancy) upsampling and accurate IDCT. CMYK reads as Adobe's
// programs write it.
TEST(ImageCodec, JpegFormsGiveTheLibrarysPixels)
{
    const struct {
        const char* name;
        uint32_t width, height;
        images::JpegForm form;
    } cases[] = {
        {"4:2:0, odd size", 37, 23, {3, false, 2, 2, false, 90}},
        {"4:2:2", 33, 17, {3, false, 2, 1, false, 90}},
        {"4:4:0", 18, 21, {3, false, 1, 2, false, 80}},
        {"4:4:4, quality 100", 16, 9, {3, false, 1, 1, false, 100}},
        {"progressive 4:2:0", 45, 31, {3, false, 2, 2, true, 75}},
        {"progressive 4:4:4", 17, 10, {3, false, 1, 1, true, 95}},
        {"grey", 19, 13, {1, false, 1, 1, false, 90}},
        {"grey progressive", 23, 8, {1, false, 1, 1, true, 60}},
        {"cmyk", 21, 11, {4, false, 1, 1, false, 90}},
        {"ycck 4:2:0", 22, 15, {4, true, 2, 2, false, 90}},
        {"one pixel", 1, 1, {3, false, 2, 2, false, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = images::writeJpeg(c.width, c.height, c.form);
        ASSERT_FALSE(file.empty());
        const DecodeResult r = decodeBytes(file);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(c.width, r.picture.width);
        EXPECT_EQ(c.height, r.picture.height);
        EXPECT_EQ(PixelFormat::A8R8G8B8, r.picture.format);
        const images::JpegPixels library = images::libjpegDecode(file);
        ASSERT_EQ(c.form.components, library.components);
        EXPECT_EQ(libjpegArgb(library), argbWords(r.picture));
    }
}

// Table markers inside metadata (an Exif block here) are not tables: the decoder reads only the
// tables in the marker segments it walks.
TEST(ImageCodec, JpegMetadataHoldingTableMarkerBytesDecodes)
{
    const Bytes plain = images::writeJpeg(16, 8, {});
    Bytes file(plain.begin(), plain.begin() + 2);
    const Bytes exif = {0xFF, 0xE1, 0x00, 0x1C, 'E', 'x', 'i', 'f', 0, 0, 0xFF, 0xC4, 0x00, 0x13,
        0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF};
    file.insert(file.end(), exif.begin(), exif.end());
    file.insert(file.end(), plain.begin() + 2, plain.end());
    const DecodeResult withExif = decodeBytes(file);
    ASSERT_TRUE(withExif.ok) << withExif.error;
    const DecodeResult without = decodeBytes(plain);
    ASSERT_TRUE(without.ok) << without.error;
    EXPECT_EQ(without.picture.pixels, withExif.picture.pixels);
}

// A run-length TGA header that promises 4000 x 4000 pixels with a handful of bytes behind it: the
// decoder would fill 64 MB from nothing before noticing.
TEST(ImageCodec, HeaderPromisingFarMorePixelsThanItsBytesIsRefused)
{
    Bytes file = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x0F, 0xA0, 0x0F, 32, 8};
    for (int i = 0; i < 16; ++i)
        file.push_back(uint8_t(0xFF - i));
    const DecodeResult r = decodeBytes(file);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ("picture larger than its data", r.error);
}

TEST(ImageCodec, JpegHuffmanTableWithTooManyCodesIsRefused)
{
    std::vector<uint8_t> rgb(8 * 8 * 3, 0x80);
    Bytes file;
    stbi_write_jpg_to_func(append, &file, 8, 8, 3, rgb.data(), 90);
    std::size_t table = 0;
    for (std::size_t i = 2; i + 21 < file.size() && !table; ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC4)
            table = i;
    ASSERT_NE(0u, table);
    for (std::size_t i = 0; i < 16; ++i)
        file[table + 5 + i] = 0x20; // 512 codes: the decoder's tables hold 256
    const DecodeResult r = decodeBytes(file);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(std::string::npos, r.error.find("Huffman")) << r.error;
}

// A PNG whose IDAT chunk claims a gigabyte: the decoder would reserve that much before reading.
TEST(ImageCodec, PngChunkLongerThanTheFileIsRefused)
{
    std::vector<uint8_t> rgb(4 * 4 * 3, 0x40);
    Bytes file;
    stbi_write_png_to_func(append, &file, 4, 4, 3, rgb.data(), 12);
    ASSERT_TRUE(decodeBytes(file).ok);
    std::size_t idat = 0;
    for (std::size_t i = 12; i + 4 <= file.size() && !idat; ++i)
        if (std::memcmp(&file[i], "IDAT", 4) == 0)
            idat = i - 4;
    ASSERT_NE(0u, idat);
    for (uint8_t length : { uint8_t(0x40), uint8_t(0x7F) }) {
        Bytes damaged = file;
        damaged[idat] = length; // about a gigabyte, then about two
        const DecodeResult r = decodeBytes(damaged);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ("corrupt PNG (chunk longer than the file)", r.error);
    }
}

TEST(ImageCodec, DdsKeepsItsFormatAndFirstLevel)
{
    // DXT blocks are kept as stored; a 5 x 5 picture takes 2 x 2 blocks.
    {
        const Bytes blocks = sequence(64);
        Bytes file = dds(5, 5, kDxt5, blocks);
        file.insert(file.end(), 64, 0xEE); // further mip levels are not taken
        const DecodeResult r = decodeBytes(file);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(PixelFormat::DXT5, r.picture.format);
        EXPECT_EQ(blocks, r.picture.pixels);
        EXPECT_EQ(32u, r.picture.pitch());
    }
    {
        const DecodeResult r = decodeBytes(dds(2, 2, kDxt1, sequence(8)));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(PixelFormat::DXT1, r.picture.format);
        EXPECT_EQ(8u, r.picture.pixels.size());
    }

    const struct {
        const char* name;
        DdsFormat format;
        Bytes data; // 2 x 1 pixels
        PixelFormat expected;
        Bytes pixels;
    } cases[] = {
        {"a8r8g8b8", kArgb8888, {1, 2, 3, 4, 5, 6, 7, 8}, PixelFormat::A8R8G8B8,
            {1, 2, 3, 4, 5, 6, 7, 8}},
        {"x8r8g8b8", kXrgb8888, {1, 2, 3, 0, 5, 6, 7, 0}, PixelFormat::A8R8G8B8,
            {1, 2, 3, 0xFF, 5, 6, 7, 0xFF}},
        {"r8g8b8", kRgb888, {1, 2, 3, 4, 5, 6}, PixelFormat::A8R8G8B8,
            {1, 2, 3, 0xFF, 4, 5, 6, 0xFF}},
        {"r5g6b5", kRgb565, {0x34, 0x12, 0xFF, 0xFF}, PixelFormat::R5G6B5,
            {0x34, 0x12, 0xFF, 0xFF}},
        {"a1r5g5b5", kArgb1555, {0x34, 0x12, 0xFF, 0xFF}, PixelFormat::A1R5G5B5,
            {0x34, 0x12, 0xFF, 0xFF}},
        {"a4r4g4b4", kArgb4444, {0x34, 0x12, 0xFF, 0x0F}, PixelFormat::A4R4G4B4,
            {0x34, 0x12, 0xFF, 0x0F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeResult r = decodeBytes(dds(2, 1, c.format, c.data));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(c.expected, r.picture.format);
        EXPECT_EQ(c.pixels, r.picture.pixels);
    }
}

// Image tools write palette and grey BMPs run-length compressed by default.
TEST(ImageCodec, RunLengthBmpsDecodeToTheirPixels)
{
    for (const vexo_test::media::BmpFixture& f :
        {vexo_test::media::rle8Bmp(), vexo_test::media::rle4Bmp()}) {
        SCOPED_TRACE(f.width);
        const DecodeResult r = decodeBytes(f.file);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(f.width, r.picture.width);
        EXPECT_EQ(f.height, r.picture.height);
        EXPECT_EQ(PixelFormat::A8R8G8B8, r.picture.format);
        ASSERT_EQ(f.argb.size() * 4, r.picture.pixels.size());
        for (std::size_t i = 0; i < f.argb.size(); ++i)
            EXPECT_EQ(f.argb[i], argbAt(r.picture, i)) << "pixel " << i;
    }
}

TEST(ImageCodec, DamagedAndUnsupportedInputIsRefused)
{
    const Bytes goodPng = png(3, 2, kRgba);
    const Bytes pngTooWide = withPngSize(goodPng, 16385, 2);
    const Bytes pngTooMuch = withPngSize(goodPng, 10000, 10000); // each side fits, the bytes do not
    const Bytes pngPromising = withPngSize(goodPng, 4000, 4000);
    const Bytes goodJpeg = vexo_test::images::writeJpeg(8, 8, {});
    Bytes bmpHuge = bmp32(); // width and height little-endian at 18 and 22
    put32(bmpHuge, 18, 15000);
    put32(bmpHuge, 22, 15000);

    namespace media = vexo_test::media;
    const Bytes rle8 = media::rle8Bmp().file;
    const Bytes rle8Cut(rle8.begin(), rle8.end() - 2); // no end-of-bitmap
    Bytes rle8Huge = rle8;
    put32(rle8Huge, 18, 8000);
    put32(rle8Huge, 22, 8000);
    Bytes rle8TopDown = rle8;
    put32(rle8TopDown, 22, uint32_t(-3));
    Bytes rle8FourBits = rle8;
    rle8FourBits[28] = 4;
    Bytes rle8BigPalette = rle8;
    put32(rle8BigPalette, 46, 257);
    Bytes rle8PixelsOutside = rle8;
    put32(rle8PixelsOutside, 10, uint32_t(rle8.size()));
    Bytes rle4OutsidePalette = media::rle4Bmp().file; // first run: indices 1 and 5 of three colours
    rle4OutsidePalette[14 + 40 + 3 * 4 + 1] = 0x15;

    Bytes ddsDxt2 = dds(4, 4, {0x4, fourCC("DXT2"), 0, 0, 0, 0, 0}, sequence(16));
    Bytes ddsDx10 = dds(4, 4, {0x4, fourCC("DX10"), 0, 0, 0, 0, 0}, sequence(200));
    const Bytes ddsHeader = dds(4, 4, kDxt1, {});
    Bytes ddsBadHeader = dds(4, 4, kDxt1, sequence(8));
    put32(ddsBadHeader, 4, 123);

    const struct {
        const char* name;
        Bytes file;
        const char* reason = ""; // part of the reason given, when it matters
    } cases[] = {
        {"empty", {}},
        {"garbage", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
        {"png cut short", Bytes(goodPng.begin(), goodPng.begin() + goodPng.size() / 2)},
        {"png side over the limit", pngTooWide, "picture too large"},
        {"png pixels over the limit", pngTooMuch, "picture too large"},
        {"png promising far more pixels than its bytes", pngPromising, "larger than its data"},
        {"jpeg side over the limit", withJpegSize(goodJpeg, 16385, 8), "picture too large"},
        {"jpeg pixels over the limit", withJpegSize(goodJpeg, 10000, 10000), "picture too large"},
        {"jpeg promising far more pixels than its bytes", withJpegSize(goodJpeg, 4000, 4000),
            "larger than its data"},
        {"jpeg without its frame", Bytes(goodJpeg.begin(), goodJpeg.begin() + 20), "corrupt JPEG"},
        {"bmp pixels over the limit", bmpHuge, "too large"},
        {"rle8 bmp without its end", rle8Cut},
        {"rle8 bmp promising far more pixels than its bytes", rle8Huge, "larger than its data"},
        {"rle8 bmp stored top-down", rle8TopDown},
        {"rle8 bmp of 4 bits per pixel", rle8FourBits},
        {"rle8 bmp palette over 256 colours", rle8BigPalette},
        {"rle8 bmp pixels past the end", rle8PixelsOutside},
        {"rle4 bmp pixel outside its palette", rle4OutsidePalette, "palette"},
        {"dds header cut short", Bytes(ddsHeader.begin(), ddsHeader.begin() + 100)},
        {"dds bad header size", ddsBadHeader},
        {"dds data one byte short", dds(4, 4, kDxt1, sequence(7))},
        {"dds uncompressed one byte short", dds(2, 2, kArgb8888, sequence(15))},
        {"dds dxt2", ddsDxt2},
        {"dds dx10 header", ddsDx10},
        {"dds unknown masks", dds(1, 1, {0x41, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}, sequence(4))},
        {"dds no pixel format kind", dds(1, 1, {0x20000, 0, 8, 0xFF, 0, 0, 0}, sequence(1))},
        {"dds cube map", dds(4, 4, kDxt1, sequence(48), 0x200 | 0xFC00)},
        {"dds zero width", dds(0, 4, kDxt1, sequence(8))},
        {"dds side over the limit", dds(16385, 4, kDxt1, sequence(64)), "too large"},
        {"dds huge claimed size", dds(16384, 16384, kArgb8888, sequence(64)), "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeResult r = decodeBytes(c.file);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_NE(std::string::npos, r.error.find(c.reason)) << r.error;
        EXPECT_TRUE(r.picture.pixels.empty());
    }
    EXPECT_FALSE(decode(nullptr, 10).ok);
}

TEST(ImageCodec, PixelConversionsFollowTheFormatTable)
{
    const struct {
        PixelFormat format;
        uint16_t stored;
        uint32_t argb;
    } toArgbCases[] = {
        {PixelFormat::R5G6B5, 0xFFFF, 0xFFF8FCF8},
        {PixelFormat::R5G6B5, 0x0000, 0xFF000000},
        {PixelFormat::R5G6B5, 0x8811, 0xFF880088}, // r5 = 17, g6 = 0, b5 = 17
        {PixelFormat::A1R5G5B5, 0x8000, 0xFF000000},
        {PixelFormat::A1R5G5B5, 0x7FFF, 0x00F8F8F8},
        {PixelFormat::A4R4G4B4, 0x1234, 0x10203040},
        {PixelFormat::A4R4G4B4, 0xFFFF, 0xF0F0F0F0},
    };
    for (const auto& c : toArgbCases) {
        const uint8_t bytes[2] = {uint8_t(c.stored), uint8_t(c.stored >> 8)};
        EXPECT_EQ(c.argb, toArgb(c.format, bytes)) << std::hex << c.stored;
    }

    // The channels keep only their top bits: 0x8F through R5G6B5 reads back 0x88, 0x8C, 0x88.
    uint8_t pixel[4] = {};
    ASSERT_TRUE(fromArgb(PixelFormat::R5G6B5, 0xFF8F8F8F, pixel));
    EXPECT_EQ(0xFF888C88u, toArgb(PixelFormat::R5G6B5, pixel));
    ASSERT_TRUE(fromArgb(PixelFormat::A1R5G5B5, 0x7FFFFFFF, pixel));
    EXPECT_EQ(0x00F8F8F8u, toArgb(PixelFormat::A1R5G5B5, pixel));
    ASSERT_TRUE(fromArgb(PixelFormat::A1R5G5B5, 0x80000000, pixel));
    EXPECT_EQ(0xFF000000u, toArgb(PixelFormat::A1R5G5B5, pixel));
    ASSERT_TRUE(fromArgb(PixelFormat::A4R4G4B4, 0x9ABCDEF1, pixel));
    EXPECT_EQ(0x90B0D0F0u, toArgb(PixelFormat::A4R4G4B4, pixel));
    ASSERT_TRUE(fromArgb(PixelFormat::A8R8G8B8, 0x12345678, pixel));
    EXPECT_EQ(0x12345678u, toArgb(PixelFormat::A8R8G8B8, pixel));

    // Formats outside the table read as 0 and are never written.
    uint8_t untouched[4] = {1, 2, 3, 4};
    for (PixelFormat other : {PixelFormat::DXT1, PixelFormat::DXT5, PixelFormat::R8G8B8,
             PixelFormat::Unknown}) {
        EXPECT_EQ(0u, toArgb(other, untouched));
        EXPECT_FALSE(fromArgb(other, 0xFFFFFFFF, untouched));
    }
    EXPECT_EQ(1, untouched[0]);
    EXPECT_EQ(4, untouched[3]);
}

TEST(ImageCodec, PicturesConvertBetweenUncompressedFormats)
{
    DecodeResult r = decodeBytes(png(3, 2, kRgba));
    ASSERT_TRUE(r.ok);
    Picture p = r.picture;
    ASSERT_TRUE(convert(p, PixelFormat::A1R5G5B5));
    EXPECT_EQ(PixelFormat::A1R5G5B5, p.format);
    EXPECT_EQ(12u, p.pixels.size());
    EXPECT_EQ(6u, p.pitch());
    EXPECT_EQ(0x0000F800u, toArgb(p.format, &p.pixels[2]) & 0xFFFF); // alpha 0x80 keeps its bit
    EXPECT_EQ(0xFF00F800u, toArgb(p.format, &p.pixels[2]));
    EXPECT_EQ(0x000000F8u, toArgb(p.format, &p.pixels[4]));

    ASSERT_TRUE(convert(p, PixelFormat::R8G8B8)); // stored as opaque A8R8G8B8
    EXPECT_EQ(PixelFormat::A8R8G8B8, p.format);
    EXPECT_EQ(0xFF0000F8u, argbAt(p, 2));

    DecodeResult compressed = decodeBytes(dds(4, 4, kDxt1, sequence(8)));
    ASSERT_TRUE(compressed.ok);
    const Bytes before = compressed.picture.pixels;
    EXPECT_FALSE(convert(compressed.picture, PixelFormat::A8R8G8B8));
    EXPECT_EQ(PixelFormat::DXT1, compressed.picture.format);
    EXPECT_EQ(before, compressed.picture.pixels);
    EXPECT_FALSE(convert(p, PixelFormat::DXT5));
    EXPECT_EQ(PixelFormat::A8R8G8B8, p.format);
}

TEST(ImageCodec, ScreenshotBmpRoundTrips)
{
    // Rows of 4 words of which 3 are the picture: the padding must not leak into the file.
    const uint32_t rows[] = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0xDEADBEEF,
        0xFF123456, 0xFFFFFFFF, 0x40010203, 0xDEADBEEF};
    const Bytes file = encodeBmp(rows, 3, 2, 4);
    ASSERT_EQ(54u + 2 * 12, file.size()); // 9 bytes of pixels padded to 12 per row
    EXPECT_EQ('B', file[0]);
    EXPECT_EQ(24u, get32(file, 28) & 0xFFFF);
    EXPECT_EQ(2u, get32(file, 22)); // positive height: bottom-up
    EXPECT_EQ(0x56u, file[54]);     // first stored row is the bottom row: blue of 0x123456

    const DecodeResult r = decodeBytes(file);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(3u, r.picture.width);
    ASSERT_EQ(2u, r.picture.height);
    const uint32_t expected[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456, 0xFFFFFFFF,
        0xFF010203};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], argbAt(r.picture, i)) << "pixel " << i;

    EXPECT_TRUE(encodeBmp(rows, 0, 2, 4).empty());
    EXPECT_TRUE(encodeBmp(rows, 5, 2, 4).empty()); // pitch shorter than a row
    EXPECT_TRUE(encodeBmp(rows, kMaxSide + 1, 1, kMaxSide + 1).empty());
}
