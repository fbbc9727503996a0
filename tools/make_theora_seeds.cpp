// Writes the small Ogg Theora files of the video fuzz target's seed corpus, made with the tests'
// Theora writer: a picture that is not whole blocks placed inside its coded frame, the 4:2:2 and
// 4:4:4 pixel formats, and a file cut short in its frames.
//
// clang-format off
//     g++ -std=c++20 -O2 -Itests tools/make_theora_seeds.cpp $(pkg-config --cflags --libs theoraenc ogg) -o /tmp/make_theora_seeds
//     /tmp/make_theora_seeds fuzz/corpus/fuzz_theora
// clang-format on
#include "support/theora_writer.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Four flat quadrants of the picture, changing a little from frame to frame.
vexo_test::YuvFill quadrants(const vexo_test::TheoraVideoDesc& desc)
{
    return [desc](int frame, int x, int y) {
        const int px = x - desc.pictureX, py = y - desc.pictureY;
        if (px < 0 || py < 0 || px >= desc.width || py >= desc.height)
            return vexo_test::YuvSample { 250, 250, 10 };
        const int q = (py >= desc.height / 2 ? 2 : 0) + (px >= desc.width / 2 ? 1 : 0);
        const vexo_test::YuvSample colours[4] = {
            { 60, 128, 128 }, { 200, 128, 128 }, { 120, 40, 200 }, { 120, 220, 60 } };
        vexo_test::YuvSample s = colours[q];
        s.y = uint8_t(s.y + 8 * frame);
        return s;
    };
}

bool write(const std::string& folder, const std::string& name, const std::string& bytes)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << bytes;
    if (!out || bytes.empty()) {
        std::fprintf(stderr, "can't write %s\n", name.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_theora_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];

    const auto desc = [](int width, int height, int x, int y, int frames) {
        vexo_test::TheoraVideoDesc d;
        d.width = width;
        d.height = height;
        d.pictureX = x;
        d.pictureY = y;
        d.frames = frames;
        return d;
    };
    const vexo_test::TheoraVideoDesc picture = desc(322, 242, 6, 8, 2);
    const vexo_test::TheoraVideoDesc small = desc(40, 24, 3, 5, 3);
    vexo_test::TheoraVideoDesc pf422 = small, pf444 = small;
    pf422.pixelFormat = TH_PF_422;
    pf444.pixelFormat = TH_PF_444;

    vexo_test::TheoraVideoDesc cut = small;
    cut.frames = 6;
    std::string cutBytes = vexo_test::makeTheoraVideo(cut, quadrants(cut));
    const size_t frames = cutBytes.find("OggS", cutBytes.find("OggS", 4) + 4);
    cutBytes.resize((frames + cutBytes.size()) / 2);

    bool ok = write(folder, "picture_322x242_at_6_8.ogv",
        vexo_test::makeTheoraVideo(picture, quadrants(picture)));
    ok &= write(
        folder, "pf422_40x24_at_3_5.ogv", vexo_test::makeTheoraVideo(pf422, quadrants(pf422)));
    ok &= write(
        folder, "pf444_40x24_at_3_5.ogv", vexo_test::makeTheoraVideo(pf444, quadrants(pf444)));
    ok &= write(folder, "cut_in_the_frames.ogv", cutBytes);
    return ok ? 0 : 1;
}
