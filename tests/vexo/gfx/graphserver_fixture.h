// Test helpers for drawing through the graphics server: a renderer that passes everything to the
// real OpenGL renderer and records the state changes and primitives it was given, and a fixture
// with an application object and a graphics server on the offscreen driver.
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "platform/render.h"
#include "vexo/gfx/forwarding_renderer.h"

namespace vexo_test {

// Records the state changes and primitives it was given.
class RecordingRenderer final : public ForwardingRenderer {
public:
    struct PrimitiveCall {
        platform::Primitive type;
        std::vector<platform::ColorVertex> vertices;
    };

    using ForwardingRenderer::ForwardingRenderer;

    std::vector<uint32_t> blendWords;    // every setBlendWord call
    std::vector<bool> filters;           // every setLinearFilter call
    std::vector<PrimitiveCall> primitives;

    void setBlendWord(uint32_t word) override
    {
        blendWords.push_back(word);
        ForwardingRenderer::setBlendWord(word);
    }
    void setLinearFilter(bool linear) override
    {
        filters.push_back(linear);
        ForwardingRenderer::setLinearFilter(linear);
    }
    void drawPrimitive(platform::Primitive type, const platform::ColorVertex* v, size_t n) override
    {
        primitives.push_back(PrimitiveCall{type, std::vector<platform::ColorVertex>(v, v + n)});
        ForwardingRenderer::drawPrimitive(type, v, n);
    }
};

// A small windowed graphics server on the offscreen driver, registered in an application
// object, drawing through a RecordingRenderer.
class GraphServerTest : public ::testing::Test {
protected:
    static constexpr uint16_t kWidth = 64;
    static constexpr uint16_t kHeight = 48;

    void SetUp() override
    {
        m_app = std::make_unique<aApplication>();
        m_server = std::make_unique<aGraphServer>(kWidth, kHeight, false, true, "test", 0, false,
            false, [this](platform::Window& window, int w, int h) -> std::unique_ptr<platform::Renderer> {
                auto inner = platform::Renderer::createGL(window, w, h);
                if (!inner)
                    return nullptr;
                auto recording = std::make_unique<RecordingRenderer>(std::move(inner));
                m_recorder = recording.get();
                return recording;
            });
    }

    void TearDown() override
    {
        m_server.reset();
        m_app.reset();
    }

    aGraphServer& server() { return *m_server; }
    RecordingRenderer& recorder() { return *m_recorder; }

    uint32_t pixel(int x, int y)
    {
        uint32_t argb = 0;
        EXPECT_TRUE(m_recorder->readPixels(platform::PixelRect{x, y, 1, 1}, &argb));
        return argb;
    }
    // Every back-buffer pixel, rows top-down.
    std::vector<uint32_t> frame()
    {
        std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
        EXPECT_TRUE(m_recorder->readPixels(platform::PixelRect{0, 0, kWidth, kHeight}, pixels.data()));
        return pixels;
    }

    std::unique_ptr<aApplication> m_app;
    std::unique_ptr<aGraphServer> m_server;
    RecordingRenderer* m_recorder = nullptr;
};

} // namespace vexo_test
