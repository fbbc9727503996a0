// The one window with an OpenGL context that the drawing tests of this executable share, and a
// few helpers to read back what they drew.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render.h"
#include "platform/window.h"

namespace vexo_test {

// Never destroyed: tearing the context down at exit unloads the GL driver before the leak
// checker runs, which then cannot name (or be told to ignore) the driver's own allocations.
inline platform::Window* sharedWindow()
{
    static platform::Window* window = [] {
        platform::WindowConfig config;
        config.title = "vexo tests";
        config.width = 320;
        config.height = 240;
        config.vsync = false;
        return platform::Window::create(config).release();
    }();
    return window;
}

// A GL renderer with a small back buffer, cleared to opaque black.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override { makeRenderer(32, 32); }

    void makeRenderer(int width, int height)
    {
        renderer.reset();
        platform::Window* window = sharedWindow();
        ASSERT_NE(window, nullptr) << "no OpenGL window (SDL_VIDEODRIVER=offscreen expected)";
        renderer = platform::Renderer::createGL(*window, width, height);
        ASSERT_NE(renderer, nullptr);
        renderer->clear(0xFF000000);
    }

    std::vector<uint32_t> read(const platform::PixelRect& rect)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height));
        EXPECT_TRUE(renderer->readPixels(rect, pixels.data()));
        return pixels;
    }
    uint32_t pixel(int x, int y) { return read({x, y, 1, 1})[0]; }

    // A quad covering (x, y)-(x + w, y + h) with the whole texture and one colour.
    static void quad(platform::QuadVertex (&v)[4], float x, float y, float w, float h, uint32_t argb)
    {
        v[0] = {x, y, 0.f, 0.f, argb};
        v[1] = {x + w, y, 1.f, 0.f, argb};
        v[2] = {x + w, y + h, 1.f, 1.f, argb};
        v[3] = {x, y + h, 0.f, 1.f, argb};
    }

    std::unique_ptr<platform::Renderer> renderer;
};

// Channel distance between two ARGB words, alpha ignored.
inline int colorDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        worst = std::max(worst, d < 0 ? -d : d);
    }
    return worst;
}

} // namespace vexo_test
