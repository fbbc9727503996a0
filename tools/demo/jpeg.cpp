// Writes a baseline JPEG from a binary PPM (P6, 8 bits per sample) with the system's libjpeg: the
// demo's comic pages are drawn by tools/demo/story.py, which builds and runs this tool.
//
//     g++ -std=c++20 -O2 tools/demo/jpeg.cpp -ljpeg -o /tmp/demo_jpeg
//     /tmp/demo_jpeg page.ppm page.jpg [quality]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// The next number of the PPM header, past blanks and "#" comments; -1 when there is none.
long NextNumber(const std::vector<unsigned char>& data, size_t& at)
{
    while (at < data.size()) {
        if (data[at] == '#') {
            while (at < data.size() && data[at] != '\n')
                ++at;
        } else if (data[at] == ' ' || data[at] == '\t' || data[at] == '\r' || data[at] == '\n') {
            ++at;
        } else {
            break;
        }
    }
    long value = -1;
    while (at < data.size() && data[at] >= '0' && data[at] <= '9') {
        value = (value < 0 ? 0 : value * 10) + (data[at] - '0');
        if (value > 1 << 20)
            return -1;
        ++at;
    }
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s in.ppm out.jpg [quality]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> data(
        (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 2;
    if (data.size() < 2 || data[0] != 'P' || data[1] != '6') {
        std::fprintf(stderr, "%s: not a binary PPM\n", argv[1]);
        return 1;
    }
    const long width = NextNumber(data, at);
    const long height = NextNumber(data, at);
    const long maxValue = NextNumber(data, at);
    ++at; // the single blank after the header
    if (width <= 0 || height <= 0 || maxValue != 255
        || data.size() < at + size_t(width) * size_t(height) * 3) {
        std::fprintf(stderr, "%s: unsupported or truncated PPM\n", argv[1]);
        return 1;
    }
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, argc > 3 ? std::atoi(argv[3]) : 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&data[at + size_t(info.next_scanline) * width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0 ? 0 : 1;
}
