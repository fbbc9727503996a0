// Draws and encodes the demo room's television programme: four seconds of a boat rocking on a
// moonlit sea, our own frames made from arithmetic, as an Ogg Theora file that loops without a
// seam (every motion repeats within the 48 frames). The frame size is the television screen of
// the room's layout. The encoding is the tests' Theora writer.
//
// clang-format off
//     g++ -std=c++20 -O2 -Itests tools/make_demo_video.cpp $(pkg-config --cflags --libs theoraenc ogg) -o /tmp/make_demo_video
//     /tmp/make_demo_video demo/GameData/_Locations/Rooms/DemoStudy/Video/tv.ogv
// clang-format on
#include "support/theora_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int kWidth = 128; // whole 16-pixel blocks, so the picture is exactly the frame
constexpr int kHeight = 96;
constexpr int kFrames = 48;
constexpr uint32_t kFps = 12;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

Rgb mix(const Rgb& a, const Rgb& b, double t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

// Studio-range BT.601, as players expect of Theora.
vexo_test::YuvSample toYuv(const Rgb& c)
{
    const auto clampByte = [](double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
    const double y = 16 + 0.257 * c.r + 0.504 * c.g + 0.098 * c.b;
    const double u = 128 - 0.148 * c.r - 0.291 * c.g + 0.439 * c.b;
    const double v = 128 + 0.439 * c.r - 0.368 * c.g - 0.071 * c.b;
    return { clampByte(y), clampByte(u), clampByte(v) };
}

// The sea's surface at column x in frame f: two swells that both repeat every kFrames frames.
double waterLine(int f, double x)
{
    const double t = 2 * kPi * f / kFrames;
    return 62 + 3 * std::sin(x / 11 + t) + 1.5 * std::sin(x / 5 - 2 * t);
}

Rgb pixel(int f, int x, int y)
{
    const Rgb skyTop { 10, 14, 40 };
    const Rgb skyLow { 54, 46, 92 };
    const Rgb sea { 16, 34, 62 };
    const double t = 2 * kPi * f / kFrames;

    // The moon and its light on the water.
    const double mx = 92, my = 22;
    const double moon = std::hypot(x - mx, y - my);
    const double surface = waterLine(f, x);
    Rgb c;
    if (y < surface) {
        c = mix(skyTop, skyLow, y / surface);
        if (moon < 9)
            c = { 236, 232, 200 };
        else if (moon < 16)
            c = mix(c, Rgb { 120, 110, 140 }, (16 - moon) / 14);
    } else {
        const double depth = (y - surface) / (kHeight - surface);
        c = mix(Rgb { 40, 60, 96 }, sea, std::min(1.0, depth * 1.5));
        // A glitter path under the moon, flickering with the swell.
        const double glitter = std::sin(y * 1.7 + 3 * t) * std::sin(x * 0.9 - t);
        if (std::abs(x - mx) < 10 - depth * 4 && glitter > 0.55)
            c = mix(c, Rgb { 220, 220, 190 }, 0.7);
    }

    // The boat rides the swell at x = 40 and rocks with it.
    const double bx = 40, by = waterLine(f, bx) - 2;
    const double tilt = 0.08 * std::cos(bx / 11 + t);
    const double dx = x - bx, dy = y - by;
    const double u = dx * std::cos(tilt) + dy * std::sin(tilt); // along the hull
    const double v = -dx * std::sin(tilt) + dy * std::cos(tilt); // up is negative
    if (v >= -4 && v <= 3 && std::abs(u) <= 16 - (v + 4) * 0.9)
        c = { 60, 36, 24 }; // hull
    if (std::abs(u - 1) <= 0.8 && v >= -26 && v < -4)
        c = { 200, 190, 170 }; // mast
    if (v >= -25 && v < -6 && u > 2 && u < 2 + (v + 25) * 0.6)
        c = { 232, 224, 204 }; // sail
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output.ogv\n", argv[0]);
        return 2;
    }
    vexo_test::TheoraVideoDesc desc;
    desc.width = kWidth;
    desc.height = kHeight;
    desc.frames = kFrames;
    desc.fpsNumerator = kFps;
    desc.fpsDenominator = 1;
    desc.quality = 40;
    const std::string video = vexo_test::makeTheoraVideo(
        desc, [](int f, int x, int y) { return toYuv(pixel(f, x, y)); });
    if (video.empty()) {
        std::fprintf(stderr, "the encoder could not be set up\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out.write(video.data(), std::streamsize(video.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %zu bytes, %d frames of %dx%d at %u fps\n", argv[1], video.size(), kFrames,
        kWidth, kHeight, kFps);
    return 0;
}
