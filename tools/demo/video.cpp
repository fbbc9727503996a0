// Draws and encodes the demo's videos, our own frames made from arithmetic, as Ogg Theora files
// that loop without a seam (every motion repeats within the 48 frames). The encoding is the tests'
// Theora writer. One scene a run:
//   tv    the demo room's television programme: a boat rocking on a moonlit sea. The frame size
//         is the television screen of the room's layout.
//   menu  the main menu's video, what the monitor on the detective's desk shows: a rain-swept
//         street corner at night under a flickering neon sign. Its size is the monitor's clear
//         screen in the menu's background picture (256 x 192 at (382, 334), see
//         tools/demo/frontend_menus.py).
//
// clang-format off
//     g++ -std=c++20 -O2 -Itests tools/demo/video.cpp $(pkg-config --cflags --libs theoraenc ogg) -o /tmp/demo_video
//     /tmp/demo_video tv demo/GameData/_Locations/Rooms/DemoStudy/Video/tv.ogv
//     /tmp/demo_video menu demo/GameData/Video/menu.ogv
// clang-format on
#include "support/theora_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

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

namespace tv {

constexpr int kWidth = 128; // whole 16-pixel blocks, so the picture is exactly the frame
constexpr int kHeight = 96;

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

} // namespace tv

namespace menu {

constexpr int kWidth = 256; // whole 16-pixel blocks, as above
constexpr int kHeight = 192;

// A fixed hash of a cell, 0..1: where the raindrops fall and which windows are lit.
double hash(int a, int b)
{
    uint32_t h = uint32_t(a) * 73856093u ^ uint32_t(b) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double(h & 0xFFFF) / 65535.0;
}

// The neon sign: on, except for two short flickers in each loop.
double neon(int f)
{
    if (f == 10 || f == 12 || f == 31)
        return 0.15;
    if (f == 11)
        return 0.6;
    return 1.0;
}

Rgb pixel(int f, int x, int y)
{
    const Rgb skyTop { 8, 10, 26 };
    const Rgb skyLow { 34, 30, 58 };
    const double light = neon(f);
    Rgb c = mix(skyTop, skyLow, y / 120.0);

    // Two buildings and the street between them.
    const bool leftHouse = x < 92 && y > 28;
    const bool rightHouse = x > 170 && y > 44;
    if (leftHouse || rightHouse) {
        c = { 22, 22, 34 };
        const int wx = leftHouse ? x - 8 : x - 182;
        const int wy = y - (leftHouse ? 40 : 56);
        if (wx >= 0 && wy >= 0 && wx % 22 < 12 && wy % 26 < 14 && wy < 100
            && hash(wx / 22 + (leftHouse ? 0 : 9), wy / 26) < 0.45)
            c = { 200, 160, 90 };
    }
    // The sign on the left house: a pink bar that lights the wall round it.
    const double sx = 40, sy = 60;
    const double dSign = std::hypot((x - sx) / 30.0, (y - sy) / 10.0);
    if (std::abs(x - sx) < 24 && std::abs(y - sy) < 6)
        c = mix({ 60, 20, 40 }, { 255, 110, 190 }, light);
    else if (dSign < 2.2)
        c = mix(c, { 255, 90, 170 }, 0.25 * light * (2.2 - dSign) / 2.2);

    // The wet street reflects the sign.
    if (y > 150) {
        c = mix({ 18, 18, 26 }, { 40, 40, 52 }, (y - 150) / 42.0);
        const double ripple = std::sin(y * 0.9 + 2 * kPi * f / kFrames * 3) * 3;
        if (std::abs(x + ripple - sx) < 18)
            c = mix(c, { 255, 110, 190 }, 0.45 * light * (1 - (y - 150) / 60.0));
    }

    // Rain: slanted streaks that fall one whole column spacing per loop, so the loop is seamless.
    const int column = (x + y / 3) / 7;
    const double fall = double(f) / kFrames * kHeight * 2;
    const double pos = std::fmod(y + fall + hash(column, 1) * kHeight, double(kHeight));
    if ((x + y / 3) % 7 == 0 && pos < 9 && hash(column, 2) < 0.7)
        c = mix(c, { 170, 180, 210 }, 0.55);
    return c;
}

} // namespace menu

struct Scene {
    const char* name;
    int width;
    int height;
    int quality;
    Rgb (*pixel)(int f, int x, int y);
};

constexpr Scene kScenes[] = {
    { "tv", tv::kWidth, tv::kHeight, 40, tv::pixel },
    { "menu", menu::kWidth, menu::kHeight, 36, menu::pixel },
};

} // namespace

int main(int argc, char** argv)
{
    const Scene* scene = nullptr;
    if (argc == 3)
        for (const Scene& s : kScenes)
            if (std::strcmp(argv[1], s.name) == 0)
                scene = &s;
    if (!scene) {
        std::fprintf(stderr, "usage: %s tv|menu output.ogv\n", argv[0]);
        return 2;
    }
    vexo_test::TheoraVideoDesc desc;
    desc.width = scene->width;
    desc.height = scene->height;
    desc.frames = kFrames;
    desc.fpsNumerator = kFps;
    desc.fpsDenominator = 1;
    desc.quality = scene->quality;
    const auto pixel = scene->pixel;
    const std::string video = vexo_test::makeTheoraVideo(
        desc, [pixel](int f, int x, int y) { return toYuv(pixel(f, x, y)); });
    if (video.empty()) {
        std::fprintf(stderr, "the encoder could not be set up\n");
        return 1;
    }
    const char* path = argv[2];
    std::ofstream out(path, std::ios::binary);
    out.write(video.data(), std::streamsize(video.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    std::printf("%s: %zu bytes, %d frames of %dx%d at %u fps\n", path, video.size(), kFrames,
        scene->width, scene->height, kFps);
    return 0;
}
