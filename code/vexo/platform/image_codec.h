// image_codec: turns image files held in memory (PNG, JPEG, BMP, TGA, DDS) into pixels the engine
// keeps on the CPU, converts single pixels between the engine's texture formats and its 32-bit
// ARGB word, and writes BMP files for screenshots. Every input is treated as hostile: sizes are
// checked against the bytes present and against fixed limits before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::image_codec {

// Texture formats by their Direct3D numbers, so that format codes read from data keep their
// meaning. DXT formats are the FourCC words.
enum class PixelFormat : uint32_t {
    Unknown = 0,
    R8G8B8 = 20,   // never stored: pictures asked in it are kept as A8R8G8B8 with alpha 255
    A8R8G8B8 = 21, // the engine's ARGB word: alpha bits 24-31, red 16-23, green 8-15, blue 0-7
    R5G6B5 = 23,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    DXT1 = 0x31545844, // 'D','X','T','1'
    DXT2 = 0x32545844,
    DXT3 = 0x33545844,
    DXT4 = 0x34545844,
    DXT5 = 0x35545844,
};

// The largest picture accepted: each side at most this many pixels ...
constexpr uint32_t kMaxSide = 16384;
// ... and at most this many bytes of decoded pixels (also bounds the decoder's own buffers).
constexpr std::size_t kMaxPixelBytes = std::size_t(256) << 20;

// A decoded picture. Rows run top to bottom with no padding. Pixels of A8R8G8B8 are 32-bit words
// and the 16-bit formats 16-bit words, both in the machine's (little-endian) byte order; DXT
// pictures hold their 4x4 blocks as stored in the file, one row of blocks after another.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    PixelFormat format = PixelFormat::Unknown;
    std::vector<uint8_t> pixels;

    // Bytes from one row (or one row of DXT blocks) to the next.
    std::size_t pitch() const;
};

struct DecodeResult {
    bool ok = false;
    Picture picture;   // valid when ok
    std::string error; // a short reason for the log when not ok, e.g. "truncated DDS data"
};

// Decodes the first picture (first mip level) of an image file in memory. PNG, JPEG, BMP (also
// run-length compressed with 4 or 8 bits per pixel) and TGA come back as A8R8G8B8; DDS keeps its
// own format: DXT1/DXT3/DXT5 blocks, or A8R8G8B8, R5G6B5, A1R5G5B5, A4R4G4B4 from uncompressed
// pixel masks (X8R8G8B8 and 24-bit R8G8B8 become A8R8G8B8 with alpha 255). PNG and JPEG pixels
// are those libpng and libjpeg give: 16-bit PNG samples show their high byte, and CMYK JPEGs are
// read with inverted inks, as Adobe's programs write them. Anything else, damaged data (a PNG
// pixel outside its palette too) and pictures over the limits are refused.
DecodeResult decode(const void* bytes, std::size_t size);

// True for DXT1..DXT5.
bool isCompressed(PixelFormat format);
// Bytes of one pixel of an uncompressed stored format (4 or 2); 0 for DXT, R8G8B8 and Unknown.
uint32_t bytesPerPixel(PixelFormat format);
// Bytes a width x height picture of the format takes (DXT: whole 4x4 blocks of 8 or 16 bytes;
// R8G8B8 counts as A8R8G8B8); 0 for Unknown or when over the limits above.
std::size_t storageSize(PixelFormat format, uint32_t width, uint32_t height);

// One pixel of a stored format to ARGB, by the engine's table: R5G6B5 gives A = 255,
// R = r5 << 3, G = g6 << 2, B = b5 << 3; A1R5G5B5 gives A = 255 or 0 and 5-bit values << 3;
// A4R4G4B4 gives each 4-bit value << 4. Low bits are not filled in. Other formats give 0.
// `pixel` points at the pixel's bytes (bytesPerPixel of them).
uint32_t toArgb(PixelFormat format, const uint8_t* pixel);
// ARGB to one pixel of a stored format (each channel cut to its top bits; the A1R5G5B5 alpha
// bit is A >= 128). Other formats write nothing and answer false.
bool fromArgb(PixelFormat format, uint32_t argb, uint8_t* pixel);

// The same conversions on 16-bit words.
uint32_t r5g6b5ToArgb(uint16_t pixel);
uint32_t a1r5g5b5ToArgb(uint16_t pixel);
uint32_t a4r4g4b4ToArgb(uint16_t pixel);
uint16_t argbToR5G6B5(uint32_t argb);
uint16_t argbToA1R5G5B5(uint32_t argb);
uint16_t argbToA4R4G4B4(uint32_t argb);

// Converts a picture between the uncompressed formats in place, through ARGB by the table above
// (a target of R8G8B8 gives A8R8G8B8 with alpha 255). DXT pictures cannot be converted, nor can
// anything be turned into DXT: answers false and leaves the picture as it was.
bool convert(Picture& picture, PixelFormat target);

// A 24-bit bottom-up BMP file of a picture given as top-down rows of ARGB words, `pitch` words
// from one row to the next (at least width). Alpha is dropped. Empty when the size is 0 or over
// the limits.
std::vector<uint8_t> encodeBmp(const uint32_t* argb, uint32_t width, uint32_t height,
    uint32_t pitch);

} // namespace platform::image_codec
