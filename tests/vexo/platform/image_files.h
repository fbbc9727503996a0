// PNG and JPEG files written with libpng and libjpeg for the image codec's tests, its benchmark and
// its fuzz seeds, and the same libraries decoding them on their own, to compare pixels with.
#pragma once

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio> // jpeglib.h uses FILE and size_t without including their headers
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace vexo_test::images {

using Bytes = std::vector<uint8_t>;

// Runs `step` with the libraries' error jump set here; everything the step changes lives in the
// caller's frame, which the jump leaves intact.
template <class Step>
bool underJump(std::jmp_buf& jump, const Step& step)
{
    if (setjmp(jump))
        return false;
    step();
    return true;
}

// ---- PNG ---------------------------------------------------------------------------------------

struct PngImage {
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint16_t> samples;     // row by row, the colour type's channels per pixel
    std::vector<png_color> palette;    // palette pictures
    std::vector<uint8_t> paletteAlpha; // tRNS of a palette picture (may be shorter than it)
    bool transparentColour = false;    // tRNS of a grey or RGB picture
    png_color_16 transparent{};
};

inline int pngChannels(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// A picture of the form whose samples run through many values of the depth. Palette pictures get
// as many colours as the depth allows (at most 200, so that 8-bit indexes past it can be written
// on purpose) with a tRNS ramp shorter than the palette when `transparency` is set; grey and RGB
// pictures make the colour of their second pixel transparent.
inline PngImage patternedPng(uint32_t width, uint32_t height, int colorType, int bitDepth,
    bool interlaced, bool transparency)
{
    PngImage image;
    image.width = width;
    image.height = height;
    image.colorType = colorType;
    image.bitDepth = bitDepth;
    image.interlaced = interlaced;
    const int channels = pngChannels(colorType);
    const uint32_t levels = 1u << bitDepth;
    const uint32_t colours = colorType == PNG_COLOR_TYPE_PALETTE ? std::min(levels, 200u) : levels;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                image.samples.push_back(
                    uint16_t((x * 2654435761u + y * 40503u + uint32_t(c) * 977u) % colours));
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        for (uint32_t i = 0; i < colours; ++i)
            image.palette.push_back(
                png_color { uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 11) });
        if (transparency)
            for (uint32_t i = 0; i + 1 < colours; ++i)
                image.paletteAlpha.push_back(uint8_t(i * 61));
    } else if (transparency && width > 1) {
        image.transparentColour = true;
        const uint16_t* second = &image.samples[std::size_t(channels)];
        if (colorType == PNG_COLOR_TYPE_GRAY)
            image.transparent.gray = second[0];
        else {
            image.transparent.red = second[0];
            image.transparent.green = second[1];
            image.transparent.blue = second[2];
        }
    }
    return image;
}

inline void appendToBytes(png_structp png, png_bytep data, std::size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The PNG file of the picture; empty when libpng refuses it.
inline Bytes writePng(const PngImage& image)
{
    const int channels = pngChannels(image.colorType);
    const std::size_t rowBytes
        = (std::size_t(image.width) * std::size_t(channels) * std::size_t(image.bitDepth) + 7) / 8;
    std::vector<uint8_t> rows(rowBytes * image.height, 0);
    for (uint32_t y = 0; y < image.height; ++y) {
        uint8_t* row = &rows[rowBytes * y];
        for (std::size_t i = 0; i < std::size_t(image.width) * std::size_t(channels); ++i) {
            const uint16_t v
                = image.samples[std::size_t(y) * image.width * std::size_t(channels) + i];
            if (image.bitDepth == 16) {
                row[i * 2] = uint8_t(v >> 8);
                row[i * 2 + 1] = uint8_t(v);
            } else if (image.bitDepth == 8) {
                row[i] = uint8_t(v);
            } else {
                const std::size_t bit = i * std::size_t(image.bitDepth);
                row[bit / 8] |= uint8_t(v << (8 - image.bitDepth - int(bit % 8)));
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (uint32_t y = 0; y < image.height; ++y)
        pointers.push_back(&rows[rowBytes * y]);
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool written = underJump(png_jmpbuf(png), [&] {
        png_set_write_fn(png, &out, appendToBytes, nullptr);
        // Damaged files are written on purpose.
        png_set_check_for_invalid_index(png, 0);
        png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
            image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
            PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!image.palette.empty())
            png_set_PLTE(png, info, image.palette.data(), int(image.palette.size()));
        if (!image.paletteAlpha.empty())
            png_set_tRNS(
                png, info, image.paletteAlpha.data(), int(image.paletteAlpha.size()), nullptr);
        if (image.transparentColour)
            png_set_tRNS(png, info, nullptr, 0, &image.transparent);
        png_write_info(png, info);
        png_write_image(png, pointers.data());
        png_write_end(png, info);
    });
    png_destroy_write_struct(&png, &info);
    return written ? out : Bytes {};
}

struct Reader {
    const uint8_t* data;
    std::size_t size;
    std::size_t at;
};

inline void readFromBytes(png_structp png, png_bytep out, std::size_t length)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->at)
        png_error(png, "end of file");
    std::memcpy(out, reader->data + reader->at, length);
    reader->at += length;
}

inline void quietPng(png_structp, png_const_charp) {}
inline void quietPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// libpng's own decoding to 8-bit RGBA (or BGRA), with its general expansion (palette and tRNS to
// alpha, low grey depths scaled up) and 16-bit samples cut to their high byte, as a program using
// libpng without any checks of its own would; false when libpng refuses the file.
inline bool libpngDecode(const uint8_t* data, std::size_t size, bool bgra, uint32_t& width,
    uint32_t& height, Bytes& pixels)
{
    Reader reader { data, size, 0 };
    png_structp png
        = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietPngError, quietPng);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    const bool read = underJump(png_jmpbuf(png), [&] {
        png_set_read_fn(png, &reader, readFromBytes);
        png_read_info(png, info);
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        if (bgra)
            png_set_bgr(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        width = png_get_image_width(png, info);
        height = png_get_image_height(png, info);
        pixels.resize(std::size_t(width) * height * 4);
        for (uint32_t y = 0; y < height; ++y)
            rows.push_back(&pixels[std::size_t(y) * width * 4]);
        png_read_image(png, rows.data());
    });
    png_destroy_read_struct(&png, &info, nullptr);
    return read;
}

// RGBA bytes of libpngDecode; empty when libpng refuses the file.
inline Bytes libpngRgba(const Bytes& file)
{
    uint32_t width = 0, height = 0;
    Bytes rgba;
    if (!libpngDecode(file.data(), file.size(), false, width, height, rgba))
        return {};
    return rgba;
}

// ---- JPEG --------------------------------------------------------------------------------------

struct JpegForm {
    int components = 3;             // 1 grey, 3 RGB (stored as YCbCr), 4 CMYK
    bool ycck = false;              // CMYK stored as YCCK
    int hSampling = 2;              // of the first component; the others have 1
    int vSampling = 2;
    bool progressive = false;
    int quality = 90;
};

struct JpegErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

inline void jpegJump(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegErrorJump*>(cinfo->err)->jump, 1);
}

inline void quietJpeg(j_common_ptr, int) {}

// A JPEG of smooth gradients with some edges, so that every stage of the decoder has work.
inline Bytes writeJpeg(uint32_t width, uint32_t height, const JpegForm& form)
{
    const auto components = std::size_t(form.components);
    std::vector<uint8_t> samples(std::size_t(width) * height * components);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (std::size_t c = 0; c < components; ++c)
                samples[(std::size_t(y) * width + x) * components + c] = uint8_t(
                    (x * (3 + c) + y * (5 + 2 * c) + ((x / 5 + y / 3) % 2) * 90) & 0xFF);
    jpeg_compress_struct cinfo {};
    JpegErrorJump errors {};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegJump;
    const bool written = underJump(errors.jump, [&] {
        jpeg_create_compress(&cinfo);
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = width;
        cinfo.image_height = height;
        cinfo.input_components = form.components;
        cinfo.in_color_space = form.components == 1 ? JCS_GRAYSCALE
            : form.components == 3                  ? JCS_RGB
                                                    : JCS_CMYK;
        jpeg_set_defaults(&cinfo);
        if (form.ycck)
            jpeg_set_colorspace(&cinfo, JCS_YCCK);
        jpeg_set_quality(&cinfo, form.quality, TRUE);
        cinfo.comp_info[0].h_samp_factor = form.hSampling;
        cinfo.comp_info[0].v_samp_factor = form.vSampling;
        if (form.progressive)
            jpeg_simple_progression(&cinfo);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row = &samples[std::size_t(cinfo.next_scanline) * width * components];
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
    });
    Bytes out = written ? Bytes(buffer, buffer + size) : Bytes {};
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

struct JpegPixels {
    uint32_t width = 0;
    uint32_t height = 0;
    int components = 0; // 1 grey, 3 RGB, 4 CMYK as stored
    Bytes samples;
};

// libjpeg's own decoding with its default settings, in its default output colour space; empty
// samples when libjpeg refuses the file.
inline JpegPixels libjpegDecode(const Bytes& file)
{
    jpeg_decompress_struct cinfo {};
    JpegErrorJump errors {};
    JpegPixels out;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegJump;
    errors.manager.emit_message = quietJpeg;
    const bool read = underJump(errors.jump, [&] {
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&cinfo, TRUE);
        jpeg_start_decompress(&cinfo);
        out.width = cinfo.output_width;
        out.height = cinfo.output_height;
        out.components = cinfo.output_components;
        out.samples.resize(std::size_t(out.width) * out.height * std::size_t(out.components));
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = &out.samples[std::size_t(cinfo.output_scanline) * out.width
                * std::size_t(out.components)];
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    });
    jpeg_destroy_decompress(&cinfo);
    return read ? out : JpegPixels {};
}

// Decoding straight into B, G, R, A bytes (the engine's ARGB words in memory), as a program using
// libjpeg without any checks of its own would; false when libjpeg refuses the file.
inline bool libjpegBgra(const uint8_t* data, std::size_t size, uint32_t& width, uint32_t& height,
    std::vector<uint8_t>& bgra)
{
    jpeg_decompress_struct cinfo {};
    JpegErrorJump errors {};
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegJump;
    errors.manager.emit_message = quietJpeg;
    const bool read = underJump(errors.jump, [&] {
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&cinfo);
        width = cinfo.output_width;
        height = cinfo.output_height;
        bgra.resize(std::size_t(width) * height * 4);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = &bgra[std::size_t(cinfo.output_scanline) * width * 4];
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    });
    jpeg_destroy_decompress(&cinfo);
    return read;
}

} // namespace vexo_test::images
