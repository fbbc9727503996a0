#include "platform/image_codec.h"

#include <SDL.h>

#include <climits>
#include <cstring>

// All of the decoder is private to this file, and only the formats the engine reads are built in,
// so nothing else in the process can reach a decoder we do not check the input for.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_MAX_DIMENSIONS (1 << 14)
#include <stb_image.h>

namespace platform::image_codec {

namespace {

static_assert(STBI_MAX_DIMENSIONS == kMaxSide, "the decoder's own limit follows ours");

uint32_t readLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t readLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void writeLe16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void writeLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

uint32_t blockBytes(PixelFormat format)
{
    return format == PixelFormat::DXT1 ? 8 : 16;
}

DecodeResult failure(const char* reason)
{
    DecodeResult result;
    result.error = reason;
    return result;
}

// Accepts the picture's size before anything is allocated for it.
const char* sizeProblem(PixelFormat format, uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0)
        return "empty picture";
    if (width > kMaxSide || height > kMaxSide || storageSize(format, width, height) == 0)
        return "picture too large";
    return nullptr;
}

// --- DDS ---------------------------------------------------------------------------------------

constexpr std::size_t kDdsHeaderEnd = 128; // magic + 124-byte header
constexpr uint32_t kDdpfAlphaPixels = 0x1;
constexpr uint32_t kDdpfFourCC = 0x4;
constexpr uint32_t kDdpfRgb = 0x40;
constexpr uint32_t kCaps2Cubemap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;

struct UncompressedLayout {
    uint32_t bits, r, g, b, a;
    PixelFormat format;
    uint32_t opaqueBits; // set in every pixel when the file has no alpha channel
};

// Pixel masks we take without conversion (or with only an opaque alpha filled in).
constexpr UncompressedLayout kLayouts[] = {
    {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, PixelFormat::A8R8G8B8, 0},
    {32, 0xFF0000, 0xFF00, 0xFF, 0, PixelFormat::A8R8G8B8, 0xFF000000},
    {24, 0xFF0000, 0xFF00, 0xFF, 0, PixelFormat::A8R8G8B8, 0xFF000000},
    {16, 0xF800, 0x07E0, 0x001F, 0, PixelFormat::R5G6B5, 0},
    {16, 0x7C00, 0x03E0, 0x001F, 0x8000, PixelFormat::A1R5G5B5, 0},
    {16, 0x7C00, 0x03E0, 0x001F, 0, PixelFormat::A1R5G5B5, 0x8000},
    {16, 0x0F00, 0x00F0, 0x000F, 0xF000, PixelFormat::A4R4G4B4, 0},
    {16, 0x0F00, 0x00F0, 0x000F, 0, PixelFormat::A4R4G4B4, 0xF000},
};

DecodeResult decodeDds(const uint8_t* data, std::size_t size)
{
    if (size < kDdsHeaderEnd)
        return failure("truncated DDS header");
    if (readLe32(data + 4) != 124 || readLe32(data + 76) != 32)
        return failure("bad DDS header size");
    const uint32_t height = readLe32(data + 12);
    const uint32_t width = readLe32(data + 16);
    const uint32_t pfFlags = readLe32(data + 80);
    const uint32_t fourCC = readLe32(data + 84);
    const uint32_t bitCount = readLe32(data + 88);
    const uint32_t masks[4] = {readLe32(data + 92), readLe32(data + 96), readLe32(data + 100),
        readLe32(data + 104)};
    const uint32_t caps2 = readLe32(data + 112);
    if (caps2 & (kCaps2Cubemap | kCaps2Volume))
        return failure("DDS cube maps and volumes are not supported");

    const UncompressedLayout* layout = nullptr;
    PixelFormat format = PixelFormat::Unknown;
    if (pfFlags & kDdpfFourCC) {
        const auto code = PixelFormat(fourCC);
        if (code != PixelFormat::DXT1 && code != PixelFormat::DXT3 && code != PixelFormat::DXT5)
            return failure("unsupported DDS compression");
        format = code;
    } else if (pfFlags & kDdpfRgb) {
        const uint32_t alphaMask = (pfFlags & kDdpfAlphaPixels) ? masks[3] : 0;
        for (const UncompressedLayout& candidate : kLayouts)
            if (candidate.bits == bitCount && candidate.r == masks[0] && candidate.g == masks[1]
                && candidate.b == masks[2] && candidate.a == alphaMask) {
                layout = &candidate;
                break;
            }
        if (!layout)
            return failure("unsupported DDS pixel format");
        format = layout->format;
    } else {
        return failure("unsupported DDS pixel format");
    }
    if (const char* problem = sizeProblem(format, width, height))
        return failure(problem);

    // Bytes of the first level as stored: whole blocks, or tightly packed rows (writers disagree
    // about the pitch field, so it is not trusted).
    const std::size_t stored = layout ? std::size_t(width) * height * (bitCount / 8)
                                      : storageSize(format, width, height);
    if (stored > size - kDdsHeaderEnd)
        return failure("truncated DDS data");

    DecodeResult result;
    Picture& picture = result.picture;
    picture.width = width;
    picture.height = height;
    picture.format = format;
    const uint8_t* source = data + kDdsHeaderEnd;
    if (!layout) {
        picture.pixels.assign(source, source + stored);
    } else if (bitCount == 24) {
        picture.pixels.resize(std::size_t(width) * height * 4);
        for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i) {
            const uint8_t* s = source + i * 3;
            writeLe32(&picture.pixels[i * 4],
                layout->opaqueBits | uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0]);
        }
    } else {
        picture.pixels.assign(source, source + stored);
        if (layout->opaqueBits) {
            const uint32_t step = bitCount / 8;
            for (std::size_t at = 0; at < stored; at += step) {
                if (step == 4)
                    writeLe32(&picture.pixels[at], readLe32(&picture.pixels[at]) | layout->opaqueBits);
                else
                    writeLe16(&picture.pixels[at],
                        uint16_t(readLe16(&picture.pixels[at]) | layout->opaqueBits));
            }
        }
    }
    result.ok = true;
    return result;
}

// --- PNG, JPEG, BMP, TGA -----------------------------------------------------------------------

// The JPEG decoder we build on writes past its tables when a Huffman table claims more than 256
// codes. Every table the decoder could ever read starts right after the bytes FF C4, wherever its
// marker scan lands, so every FF C4 in the file is checked, each table read as the decoder reads it
// (bytes past the end read as 0). Following the decoder's own walk instead would have to mirror
// every path of it; a stray FF C4 inside metadata only costs a refusal of a damaged file.
bool jpegTablesSound(const uint8_t* data, std::size_t size)
{
    // The decoder takes a file for a JPEG when it starts with FF, any number of FF fill bytes,
    // then D8: the same test decides here.
    std::size_t start = 0;
    while (start < size && data[start] == 0xFF)
        ++start;
    if (start == 0 || start >= size || data[start] != 0xD8)
        return true; // not a JPEG
    const auto byteAt = [&](std::size_t at) -> uint32_t { return at < size ? data[at] : 0; };
    // Overlapping tables could make the walk quadratic in the file size; a real file never needs
    // more than a few passes over its bytes, so a file that does is refused.
    uint64_t budget = 16 * uint64_t(size) + (1u << 20);
    for (std::size_t at = 0; at + 1 < size; ++at) {
        if (data[at] != 0xFF || data[at + 1] != 0xC4)
            continue;
        const std::size_t segment = at + 2;
        const uint32_t length = byteAt(segment) << 8 | byteAt(segment + 1);
        int64_t left = int64_t(length) - 2;
        std::size_t table = segment + 2;
        while (left > 0 && table < size) {
            uint32_t codes = 0;
            for (std::size_t i = 1; i <= 16; ++i)
                codes += byteAt(table + i);
            if (codes > 256 || budget < 17)
                return false;
            budget -= 17;
            table += 17 + codes;
            left -= 17 + int64_t(codes);
        }
    }
    return true;
}

// The PNG decoder we build on grows its buffer for the compressed data by each IDAT chunk's
// declared length before reading it: a length field of a gigabyte in a small file makes it reserve
// gigabytes. Every chunk up to IEND must lie inside the file.
bool pngChunksSound(const uint8_t* data, std::size_t size)
{
    static const uint8_t kSignature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0)
        return true;
    std::size_t at = 8;
    while (size - at >= 12) {
        const uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16
            | uint32_t(data[at + 2]) << 8 | data[at + 3];
        // Length, type and CRC around the chunk's data.
        if (length > size - at - 12)
            return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        at += 12 + std::size_t(length);
    }
    // A file cut before IEND is the decoder's to refuse.
    return true;
}

constexpr uint64_t kMaxPixelsPerByte = 16384;

// --- run-length BMP ----------------------------------------------------------------------------

constexpr uint32_t kBmpRle8 = 1;
constexpr uint32_t kBmpRle4 = 2;

// The compression word of a BMP with a Windows info header (40 bytes or more), 0 for anything else.
uint32_t bmpCompression(const uint8_t* data, std::size_t size)
{
    if (size < 54 || data[0] != 'B' || data[1] != 'M' || readLe32(data + 14) < 40)
        return 0;
    return readLe32(data + 30);
}

// Run-length BMPs (image tools write palette and grey pictures this way by default) go to SDL's
// BMP reader, which knows both kinds; our own checks come first because the reader sizes its
// surface from the header alone.
DecodeResult decodeRleBmp(const uint8_t* data, std::size_t size, uint32_t compression)
{
    if (size > std::size_t(INT_MAX))
        return failure("file too large");
    const auto width = int32_t(readLe32(data + 18));
    const auto height = int32_t(readLe32(data + 22));
    const uint16_t bits = readLe16(data + 28);
    const uint32_t colorsUsed = readLe32(data + 46);
    if (bits != (compression == kBmpRle8 ? 8 : 4))
        return failure("BMP run-length compression with a wrong pixel depth");
    // Run-length pictures are stored bottom-up only; a negative height is not one.
    if (width <= 0 || height <= 0)
        return failure("bad BMP size");
    if (colorsUsed > (1u << bits))
        return failure("BMP palette larger than its pixel depth");
    if (readLe32(data + 10) >= size)
        return failure("BMP pixel data outside the file");
    if (const char* problem = sizeProblem(PixelFormat::A8R8G8B8, uint32_t(width), uint32_t(height)))
        return failure(problem);
    if (uint64_t(width) * uint64_t(height) > kMaxPixelsPerByte * uint64_t(size))
        return failure("picture larger than its data");

    SDL_RWops* source = SDL_RWFromConstMem(data, int(size));
    if (!source)
        return failure("out of memory");
    SDL_Surface* surface = SDL_LoadBMP_RW(source, 1);
    if (!surface)
        return failure("corrupt run-length BMP");
    DecodeResult result;
    const SDL_Palette* palette = surface->format->palette;
    if (!palette || surface->format->BytesPerPixel != 1 || surface->w != width
        || surface->h != height || SDL_MUSTLOCK(surface)) {
        SDL_FreeSurface(surface);
        return failure("unsupported BMP layout");
    }
    Picture& picture = result.picture;
    picture.width = uint32_t(width);
    picture.height = uint32_t(height);
    picture.format = PixelFormat::A8R8G8B8;
    picture.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    // The reader leaves the pixels a run skips over (deltas, early ends of lines) at index 0.
    for (int y = 0; y < height; ++y) {
        const auto* row
            = static_cast<const uint8_t*>(surface->pixels) + std::size_t(y) * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const uint8_t index = row[x];
            if (index >= palette->ncolors) {
                SDL_FreeSurface(surface);
                return failure("BMP pixel outside its palette");
            }
            // The palette's fourth byte is reserved, not alpha.
            const SDL_Color& c = palette->colors[index];
            writeLe32(&picture.pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4],
                0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    }
    SDL_FreeSurface(surface);
    result.ok = true;
    return result;
}

DecodeResult decodeWithStb(const uint8_t* data, std::size_t size)
{
    if (size > std::size_t(INT_MAX))
        return failure("file too large");
    const int length = int(size);
    // Before the decoder sees anything: reading the header alone already builds the tables.
    if (!jpegTablesSound(data, size))
        return failure("corrupt JPEG (bad Huffman table)");
    if (!pngChunksSound(data, size))
        return failure("corrupt PNG (chunk longer than the file)");
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels))
        return failure(stbi_failure_reason() ? stbi_failure_reason() : "unknown image format");
    if (width <= 0 || height <= 0)
        return failure("empty picture");
    if (const char* problem = sizeProblem(PixelFormat::A8R8G8B8, uint32_t(width), uint32_t(height)))
        return failure(problem);
    // No file of these formats holds more than a few thousand pixels per byte (a flat 1-bit PNG
    // comes closest); a header that promises more describes data that is not there, and the
    // decoder would fill hundreds of megabytes from a few bytes before noticing.
    if (uint64_t(width) * uint64_t(height) > kMaxPixelsPerByte * uint64_t(size))
        return failure("picture larger than its data");

    stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!rgba)
        return failure(stbi_failure_reason() ? stbi_failure_reason() : "corrupt image");
    DecodeResult result;
    Picture& picture = result.picture;
    picture.width = uint32_t(width);
    picture.height = uint32_t(height);
    picture.format = PixelFormat::A8R8G8B8;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    picture.pixels.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const stbi_uc* s = rgba + i * 4;
        writeLe32(&picture.pixels[i * 4],
            uint32_t(s[3]) << 24 | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2]);
    }
    stbi_image_free(rgba);
    result.ok = true;
    return result;
}

} // namespace

std::size_t Picture::pitch() const
{
    if (isCompressed(format))
        return std::size_t((width + 3) / 4) * blockBytes(format);
    return std::size_t(width) * bytesPerPixel(format);
}

bool isCompressed(PixelFormat format)
{
    switch (format) {
    case PixelFormat::DXT1:
    case PixelFormat::DXT2:
    case PixelFormat::DXT3:
    case PixelFormat::DXT4:
    case PixelFormat::DXT5:
        return true;
    default:
        return false;
    }
}

uint32_t bytesPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::A8R8G8B8:
        return 4;
    case PixelFormat::R5G6B5:
    case PixelFormat::A1R5G5B5:
    case PixelFormat::A4R4G4B4:
        return 2;
    default:
        return 0;
    }
}

std::size_t storageSize(PixelFormat format, uint32_t width, uint32_t height)
{
    if (width > kMaxSide || height > kMaxSide)
        return 0;
    std::size_t bytes = 0;
    if (isCompressed(format))
        bytes = std::size_t((width + 3) / 4) * ((height + 3) / 4) * blockBytes(format);
    else if (format == PixelFormat::R8G8B8)
        bytes = std::size_t(width) * height * 4;
    else
        bytes = std::size_t(width) * height * bytesPerPixel(format);
    return bytes <= kMaxPixelBytes ? bytes : 0;
}

uint32_t r5g6b5ToArgb(uint16_t p)
{
    return 0xFF000000u | uint32_t((p >> 11) & 0x1F) << 19 | uint32_t((p >> 5) & 0x3F) << 10
        | uint32_t(p & 0x1F) << 3;
}

uint32_t a1r5g5b5ToArgb(uint16_t p)
{
    return ((p & 0x8000) ? 0xFF000000u : 0u) | uint32_t((p >> 10) & 0x1F) << 19
        | uint32_t((p >> 5) & 0x1F) << 11 | uint32_t(p & 0x1F) << 3;
}

uint32_t a4r4g4b4ToArgb(uint16_t p)
{
    return uint32_t((p >> 12) & 0xF) << 28 | uint32_t((p >> 8) & 0xF) << 20
        | uint32_t((p >> 4) & 0xF) << 12 | uint32_t(p & 0xF) << 4;
}

uint16_t argbToR5G6B5(uint32_t c)
{
    return uint16_t(((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F));
}

uint16_t argbToA1R5G5B5(uint32_t c)
{
    return uint16_t(((c >> 24) >= 128 ? 0x8000 : 0) | ((c >> 19) & 0x1F) << 10
        | ((c >> 11) & 0x1F) << 5 | ((c >> 3) & 0x1F));
}

uint16_t argbToA4R4G4B4(uint32_t c)
{
    return uint16_t((c >> 28) << 12 | ((c >> 20) & 0xF) << 8 | ((c >> 12) & 0xF) << 4
        | ((c >> 4) & 0xF));
}

uint32_t toArgb(PixelFormat format, const uint8_t* pixel)
{
    switch (format) {
    case PixelFormat::A8R8G8B8:
        return readLe32(pixel);
    case PixelFormat::R5G6B5:
        return r5g6b5ToArgb(readLe16(pixel));
    case PixelFormat::A1R5G5B5:
        return a1r5g5b5ToArgb(readLe16(pixel));
    case PixelFormat::A4R4G4B4:
        return a4r4g4b4ToArgb(readLe16(pixel));
    default:
        return 0;
    }
}

bool fromArgb(PixelFormat format, uint32_t argb, uint8_t* pixel)
{
    switch (format) {
    case PixelFormat::A8R8G8B8:
        writeLe32(pixel, argb);
        return true;
    case PixelFormat::R5G6B5:
        writeLe16(pixel, argbToR5G6B5(argb));
        return true;
    case PixelFormat::A1R5G5B5:
        writeLe16(pixel, argbToA1R5G5B5(argb));
        return true;
    case PixelFormat::A4R4G4B4:
        writeLe16(pixel, argbToA4R4G4B4(argb));
        return true;
    default:
        return false;
    }
}

bool convert(Picture& picture, PixelFormat target)
{
    const bool opaque = target == PixelFormat::R8G8B8;
    if (opaque)
        target = PixelFormat::A8R8G8B8;
    const uint32_t fromBytes = bytesPerPixel(picture.format);
    const uint32_t toBytes = bytesPerPixel(target);
    if (fromBytes == 0 || toBytes == 0)
        return false;
    const std::size_t count = std::size_t(picture.width) * picture.height;
    if (picture.pixels.size() < count * fromBytes)
        return false;
    if (picture.format == target && !opaque)
        return true;
    std::vector<uint8_t> out(count * toBytes);
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t argb = toArgb(picture.format, &picture.pixels[i * fromBytes]);
        if (opaque)
            argb |= 0xFF000000u;
        fromArgb(target, argb, &out[i * toBytes]);
    }
    picture.pixels = std::move(out);
    picture.format = target;
    return true;
}

std::vector<uint8_t> encodeBmp(const uint32_t* argb, uint32_t width, uint32_t height,
    uint32_t pitch)
{
    if (!argb || pitch < width || storageSize(PixelFormat::A8R8G8B8, width, height) == 0
        || width == 0 || height == 0)
        return {};
    constexpr uint32_t kHeaders = 14 + 40;
    const uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * height;
    std::vector<uint8_t> file(kHeaders + std::size_t(imageBytes), 0);
    uint8_t* h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    writeLe32(h + 2, kHeaders + imageBytes);
    writeLe32(h + 10, kHeaders);
    writeLe32(h + 14, 40);
    writeLe32(h + 18, width);
    writeLe32(h + 22, height); // positive: bottom-up rows
    writeLe16(h + 26, 1);      // planes
    writeLe16(h + 28, 24);     // bits per pixel
    writeLe32(h + 34, imageBytes);
    writeLe32(h + 38, 2835); // 72 dpi
    writeLe32(h + 42, 2835);
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t* row = argb + std::size_t(height - 1 - y) * pitch;
        uint8_t* out = h + kHeaders + std::size_t(y) * rowBytes;
        for (uint32_t x = 0; x < width; ++x) {
            out[x * 3 + 0] = uint8_t(row[x]);
            out[x * 3 + 1] = uint8_t(row[x] >> 8);
            out[x * 3 + 2] = uint8_t(row[x] >> 16);
        }
    }
    return file;
}

DecodeResult decode(const void* bytes, std::size_t size)
{
    const auto* data = static_cast<const uint8_t*>(bytes);
    if (!data || size == 0)
        return failure("no data");
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        return decodeDds(data, size);
    if (const uint32_t compression = bmpCompression(data, size);
        compression == kBmpRle8 || compression == kBmpRle4)
        return decodeRleBmp(data, size, compression);
    return decodeWithStb(data, size);
}

} // namespace platform::image_codec
