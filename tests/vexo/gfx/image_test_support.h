// Test helpers for images: a renderer without a device that keeps what was uploaded and drawn
// (texture pixels, quads, blend words), and a fixture with an application object and a graphics
// server drawing through it, at either colour depth.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "platform/render.h"

namespace vexo_test {

// Keeps a copy of texture pixels and quads in memory while a null renderer behind it supplies the
// texture ids and holds the clip rectangle. Nothing is rasterised, so tests look at `textures` and
// `quads` instead of reading pixels back.
class UploadRecorder final : public platform::Renderer {
public:
    struct Texture {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels; // empty for compressed textures
        bool compressed = false;
    };
    // One recorded quad with the blend word in force when it was drawn; a later setBlendWord does
    // not change it.
    struct Quad {
        platform::TextureId texture = 0;
        platform::QuadVertex corners[4];
        uint32_t blendWord = 0;
    };

    UploadRecorder(int width, int height)
        : Renderer(width, height), m_inner(platform::Renderer::createNull(width, height))
    {
    }

    std::map<platform::TextureId, Texture> textures; // live textures
    std::vector<Quad> quads;
    uint32_t blendWord = 0;

    bool isNull() const override { return true; }
    void clear(uint32_t argb) override { m_inner->clear(argb); }
    platform::TextureId createTexture(int w, int h, const uint32_t* p, int pitch) override
    {
        const platform::TextureId id = m_inner->createTexture(w, h, p, pitch);
        Texture& t = textures[id];
        t.width = w;
        t.height = h;
        // Starts as zeros, which is what stays when the caller passes no pixels.
        t.pixels.assign(size_t(w) * h, 0);
        // A pitch is counted in pixels, and 0 means rows packed at the texture's width. With w = 4
        // and pitch = 6, row 2 is read from p + 12 and stored at index 8, as the copy holds no
        // padding.
        if (p)
            for (int y = 0; y < h; ++y)
                std::copy_n(p + size_t(y) * (pitch ? pitch : w), w, t.pixels.begin() + y * w);
        return id;
    }
    bool updateTexture(platform::TextureId id, const platform::PixelRect& r, const uint32_t* p,
        int pitch) override
    {
        // An id that was never created, or was destroyed, is refused before pixels are touched.
        const auto found = textures.find(id);
        if (found == textures.end())
            return false;
        // Source rows step by the pitch, or by the rectangle's width when it is 0; target rows
        // step by the texture's width. For r at (3, 2) in a texture 16 wide, the first row lands
        // at index 2 * 16 + 3 = 35.
        for (int y = 0; y < r.height; ++y)
            std::copy_n(p + size_t(y) * (pitch ? pitch : r.width), r.width,
                found->second.pixels.begin() + (r.y + y) * found->second.width + r.x);
        return m_inner->updateTexture(id, r, p, pitch);
    }
    // Answers yes although the null renderer has no such support, so callers that ask first can
    // take the compressed path.
    bool supportsCompressed() const override { return true; }
    platform::TextureId createCompressedTexture(platform::CompressedFormat f, int w, int h,
        const void* b, size_t n) override
    {
        // The null device has no S3TC to ask; any non-zero id stands for the texture.
        const platform::TextureId id = m_inner->createTexture(w, h, nullptr, 0);
        (void)f;
        (void)b;
        (void)n;
        // Records size and kind; the pixel list stays empty because the blocks are not decoded.
        textures[id] = Texture { w, h, {}, true };
        return id;
    }
    void destroyTexture(platform::TextureId id) override
    {
        // Quads already recorded keep the id of the destroyed texture, so look up its pixels
        // before it goes.
        textures.erase(id);
        m_inner->destroyTexture(id);
    }
    void setBlendWord(uint32_t word) override
    {
        blendWord = word;
        m_inner->setBlendWord(word);
    }
    void setLinearFilter(bool linear) override { m_inner->setLinearFilter(linear); }
    void setClipRect(const platform::PixelRect& r) override { m_inner->setClipRect(r); }
    platform::PixelRect clipRect() const override { return m_inner->clipRect(); }
    void drawQuads(platform::TextureId t, const platform::QuadVertex* v, size_t n) override
    {
        // n counts quads, not vertices: quad i takes the four vertices from i * 4, so quad 2 takes
        // 8 to 11.
        for (size_t i = 0; i < n; ++i) {
            Quad q { t, {}, blendWord };
            std::copy_n(v + i * 4, 4, q.corners);
            quads.push_back(q);
        }
    }
    void drawQuadsRaw(platform::TextureId t, const platform::QuadVertex* v, size_t n) override
    {
        // Raw quads join the same list, and nothing there tells them from the others.
        drawQuads(t, v, n);
    }
    void flush() override {}
    void drawPrimitive(platform::Primitive, const platform::ColorVertex*, size_t) override {}
    void present() override {}
    bool readPixels(const platform::PixelRect&, uint32_t*) override { return false; }
    platform::PointF windowToBackBuffer(float x, float y) const override { return { x, y }; }
    platform::PointF backBufferToWindow(float x, float y) const override { return { x, y }; }
    std::string rendererName() const override { return ""; }
    std::string vendorName() const override { return ""; }
    std::string versionString() const override { return ""; }
    int videoMemoryMB() const override { return 0; }

private:
    std::unique_ptr<platform::Renderer> m_inner;
};

// An application object and a graphics server at the colour depth of `hiColor`, drawing
// through an UploadRecorder.
class ImageTest : public ::testing::Test {
protected:
    // May be called again within a test to change the colour depth. The old server goes before the
    // new one is made, while the application object stays. References got earlier from server() or
    // recorder() must not be used afterwards.
    void makeServer(bool hiColor)
    {
        m_server.reset();
        if (!m_app)
            m_app = std::make_unique<aApplication>();
        m_server = std::make_unique<aGraphServer>(64, 48, false, hiColor, "test", 0, false, false,
            [this](platform::Window&, int w, int h) -> std::unique_ptr<platform::Renderer> {
                auto recorder = std::make_unique<UploadRecorder>(w, h);
                // The plain pointer is taken before the return hands ownership on; it must not be
                // used once the server is gone.
                m_recorder = recorder.get();
                return recorder;
            });
    }
    void SetUp() override { makeServer(true); }
    void TearDown() override
    {
        // The server goes before the application object it was made under.
        m_server.reset();
        m_app.reset();
    }

    aGraphServer& server() { return *m_server; }
    UploadRecorder& recorder() { return *m_recorder; }

    std::unique_ptr<aApplication> m_app;
    std::unique_ptr<aGraphServer> m_server;
    UploadRecorder* m_recorder = nullptr;
};

} // namespace vexo_test
