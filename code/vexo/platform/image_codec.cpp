#include "platform/image_codec.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <climits>
#include <csetjmp>
#include <cstdio> // jpeglib.h uses FILE and size_t without including their headers
#include <cstring>
#include <string>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <png.h>

// The reader for TGA and plain BMP. All of it is private to this file, and only those two formats
// are built in, so nothing else in the process can reach a decoder we do not check the input for.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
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

// --- limits shared by the decoders below ---------------------------------------------------------

// No file of the formats below holds more than a few thousand pixels per byte (a flat 1-bit PNG
// comes closest); a header that promises more describes data that is not there, and a decoder
// would fill hundreds of megabytes from a few bytes before noticing.
constexpr uint64_t kMaxPixelsPerByte = 16384;

// Accepts the size a file of `fileSize` bytes declares for its A8R8G8B8 picture, before anything
// is allocated for it.
const char* pictureProblem(uint32_t width, uint32_t height, std::size_t fileSize)
{
    if (const char* problem = sizeProblem(PixelFormat::A8R8G8B8, width, height))
        return problem;
    if (uint64_t(width) * uint64_t(height) > kMaxPixelsPerByte * uint64_t(fileSize))
        return "picture larger than its data";
    return nullptr;
}

// A picture of the given size, its pixels allocated (zero) and not yet filled.
DecodeResult blankPicture(uint32_t width, uint32_t height)
{
    DecodeResult result;
    Picture& picture = result.picture;
    picture.width = width;
    picture.height = height;
    picture.format = PixelFormat::A8R8G8B8;
    picture.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    return result;
}

// Runs one step of libpng or libjpeg with its error jump set here. Both libraries leave their
// frames by longjmp, so nothing between this frame and theirs may own anything to destroy: the
// steps are lambdas over references and plain values.
template <class Step>
bool guarded(std::jmp_buf& jump, const Step& step)
{
    if (setjmp(jump))
        return false;
    step();
    return true;
}

// --- PNG ---------------------------------------------------------------------------------------

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// A chunk that runs past the end of the file is refused before libpng starts on the file, so that
// the reason names the chunk instead of the end of the data libpng would meet partway through it.
bool pngChunksSound(const uint8_t* data, std::size_t size)
{
    std::size_t at = sizeof kPngSignature;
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
    // A file cut before IEND is libpng's to refuse.
    return true;
}

// What libpng's callbacks share with the decoder: plain data only (see `guarded`).
struct PngSource {
    const uint8_t* data;
    std::size_t size;
    std::size_t at;
    bool truncated;
    char message[128];
};

void pngRead(png_structp png, png_bytep out, std::size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->at) {
        source->truncated = true;
        png_error(png, "truncated");
    }
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

void pngFail(png_structp png, png_const_charp message)
{
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}

// Warnings are about chunks libpng skipped; the picture stands, and nothing is printed.
void pngWarn(png_structp, png_const_charp) {}

class PngReader {
public:
    explicit PngReader(PngSource& source)
        : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, pngFail, pngWarn))
    {
        if (png) {
            info = png_create_info_struct(png);
            png_set_read_fn(png, &source, pngRead);
        }
    }
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
};

// Has libpng hand over rows of 8-bit palette indexes, or rows of B, G, R, A bytes (the engine's
// ARGB words in memory), and reads every row of every pass into `rows`.
void readPngRows(png_structp png, png_infop info, uint8_t* rows, std::size_t pitch, uint32_t height)
{
    const int colorType = png_get_color_type(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_packing(png);
    } else {
        // 16-bit samples keep their high byte: cut, not rounded.
        png_set_strip_16(png);
        if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(png);
        if (!(colorType & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png);
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != pitch)
        png_error(png, "unexpected row layout");
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t y = 0; y < height; ++y)
            png_read_row(png, rows + std::size_t(y) * pitch, nullptr);
}

// Palette pictures: every index is checked against the palette's real length, then looked up with
// its tRNS alpha (255 past the end of tRNS).
bool expandPalette(const PngReader& reader, const std::vector<uint8_t>& indexes, uint8_t* pixels)
{
    png_colorp colors = nullptr;
    int count = 0;
    png_get_PLTE(reader.png, reader.info, &colors, &count);
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_get_tRNS(reader.png, reader.info, &alpha, &alphaCount, nullptr);
    std::array<uint32_t, 256> argb{};
    count = std::min(count, int(argb.size()));
    for (int i = 0; i < count; ++i)
        argb[std::size_t(i)] = uint32_t(i < alphaCount ? alpha[i] : 0xFF) << 24
            | uint32_t(colors[i].red) << 16 | uint32_t(colors[i].green) << 8 | colors[i].blue;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        if (indexes[i] >= count)
            return false;
        writeLe32(pixels + i * 4, argb[indexes[i]]);
    }
    return true;
}

DecodeResult pngFailure(const PngSource& source)
{
    if (source.truncated)
        return failure("truncated PNG");
    if (!source.message[0])
        return failure("corrupt PNG");
    return failure(("corrupt PNG (" + std::string(source.message) + ")").c_str());
}

DecodeResult decodePng(const uint8_t* data, std::size_t size)
{
    if (!pngChunksSound(data, size))
        return failure("corrupt PNG (chunk longer than the file)");
    PngSource source{data, size, 0, false, {}};
    PngReader reader(source);
    if (!reader.info)
        return failure("out of memory");
    if (!guarded(png_jmpbuf(reader.png), [&] { png_read_info(reader.png, reader.info); }))
        return pngFailure(source);
    const uint32_t width = png_get_image_width(reader.png, reader.info);
    const uint32_t height = png_get_image_height(reader.png, reader.info);
    if (const char* problem = pictureProblem(width, height, size))
        return failure(problem);

    DecodeResult result = blankPicture(width, height);
    const bool palette = png_get_color_type(reader.png, reader.info) == PNG_COLOR_TYPE_PALETTE;
    std::vector<uint8_t> indexes(palette ? std::size_t(width) * height : 0);
    uint8_t* rows = palette ? indexes.data() : result.picture.pixels.data();
    const std::size_t pitch = palette ? width : std::size_t(width) * 4;
    if (!guarded(png_jmpbuf(reader.png),
            [&] { readPngRows(reader.png, reader.info, rows, pitch, height); }))
        return pngFailure(source);
    if (palette && !expandPalette(reader, indexes, result.picture.pixels.data()))
        return failure("PNG pixel outside its palette");
    result.ok = true;
    return result;
}

// --- JPEG --------------------------------------------------------------------------------------

// libjpeg's error manager, with the jump and the text of the message that ended the decoding.
struct JpegErrors {
    jpeg_error_mgr manager; // first: libjpeg hands its address back as the one it was given
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFail(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    cinfo->err->format_message(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (damaged entropy data, a file that ends early) are ones libjpeg recovers from, showing
// what it could decode as other viewers do; nothing is printed.
void jpegNote(j_common_ptr, int) {}

class JpegReader {
public:
    JpegReader()
    {
        cinfo.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = jpegFail;
        errors.manager.emit_message = jpegNote;
    }
    // Safe too when jpeg_create_decompress never ran: the structure is zero until then.
    ~JpegReader() { jpeg_destroy_decompress(&cinfo); }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
};

// Decodes every line into `pixels`, 4 bytes a pixel, handing libjpeg room for as many lines at
// once as its upsampling makes.
void readJpegLines(jpeg_decompress_struct& cinfo, uint8_t* pixels, std::size_t pitch)
{
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW lines[16];
        const JDIMENSION first = cinfo.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(16, cinfo.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            lines[i] = pixels + std::size_t(first + i) * pitch;
        if (jpeg_read_scanlines(&cinfo, lines, count) == 0)
            ERREXIT(&cinfo, JERR_INPUT_EMPTY);
    }
}

// libjpeg hands CMYK over as stored (YCCK turned into CMYK). Adobe's programs store the inks
// inverted, and browsers read every CMYK JPEG that way: red = C × K / 255 rounded, and so on.
void cmykToArgb(std::vector<uint8_t>& pixels)
{
    const auto scale = [](uint32_t ink, uint32_t black) {
        const uint32_t t = ink * black + 128;
        return (t + (t >> 8)) >> 8;
    };
    for (std::size_t at = 0; at < pixels.size(); at += 4) {
        uint8_t* p = &pixels[at];
        const uint32_t k = p[3];
        writeLe32(p, 0xFF000000u | scale(p[0], k) << 16 | scale(p[1], k) << 8 | scale(p[2], k));
    }
}

DecodeResult jpegFailure(const JpegReader& reader)
{
    return failure(("corrupt JPEG (" + std::string(reader.errors.message) + ")").c_str());
}

DecodeResult decodeJpeg(const uint8_t* data, std::size_t size)
{
    JpegReader reader;
    jpeg_decompress_struct& cinfo = reader.cinfo;
    if (!guarded(reader.errors.jump, [&] {
            jpeg_create_decompress(&cinfo);
            jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
            jpeg_read_header(&cinfo, TRUE);
        }))
        return jpegFailure(reader);
    const uint32_t width = cinfo.image_width;
    const uint32_t height = cinfo.image_height;
    if (const char* problem = pictureProblem(width, height, size))
        return failure(problem);

    // Grey, YCbCr and RGB come out as B, G, R, 255: the engine's ARGB words in memory.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    if (!guarded(reader.errors.jump, [&] { jpeg_start_decompress(&cinfo); }))
        return jpegFailure(reader);
    if (cinfo.output_width != width || cinfo.output_height != height
        || cinfo.output_components != 4)
        return failure("unsupported JPEG layout");
    DecodeResult result = blankPicture(width, height);
    uint8_t* pixels = result.picture.pixels.data();
    if (!guarded(reader.errors.jump,
            [&] { readJpegLines(cinfo, pixels, std::size_t(width) * 4); }))
        return jpegFailure(reader);
    if (cmyk)
        cmykToArgb(result.picture.pixels);
    result.ok = true;
    return result;
}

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
    if (const char* problem = pictureProblem(uint32_t(width), uint32_t(height), size))
        return failure(problem);

    SDL_RWops* source = SDL_RWFromConstMem(data, int(size));
    if (!source)
        return failure("out of memory");
    SDL_Surface* surface = SDL_LoadBMP_RW(source, 1);
    if (!surface)
        return failure("corrupt run-length BMP");
    const SDL_Palette* palette = surface->format->palette;
    if (!palette || surface->format->BytesPerPixel != 1 || surface->w != width
        || surface->h != height || SDL_MUSTLOCK(surface)) {
        SDL_FreeSurface(surface);
        return failure("unsupported BMP layout");
    }
    DecodeResult result = blankPicture(uint32_t(width), uint32_t(height));
    Picture& picture = result.picture;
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

// TGA and BMP without run-length compression.
DecodeResult decodeTgaOrBmp(const uint8_t* data, std::size_t size)
{
    if (size > std::size_t(INT_MAX))
        return failure("file too large");
    const int length = int(size);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels))
        return failure(stbi_failure_reason() ? stbi_failure_reason() : "unknown image format");
    if (width <= 0 || height <= 0)
        return failure("empty picture");
    if (const char* problem = pictureProblem(uint32_t(width), uint32_t(height), size))
        return failure(problem);

    stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!rgba)
        return failure(stbi_failure_reason() ? stbi_failure_reason() : "corrupt image");
    DecodeResult result = blankPicture(uint32_t(width), uint32_t(height));
    Picture& picture = result.picture;
    const std::size_t count = std::size_t(width) * std::size_t(height);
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
    if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0)
        return decodePng(data, size);
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8)
        return decodeJpeg(data, size);
    if (const uint32_t compression = bmpCompression(data, size);
        compression == kBmpRle8 || compression == kBmpRle4)
        return decodeRleBmp(data, size, compression);
    return decodeTgaOrBmp(data, size);
}

} // namespace platform::image_codec
