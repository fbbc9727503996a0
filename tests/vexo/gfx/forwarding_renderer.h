// A renderer that passes every call to another one, for the recorders of tests and benchmarks
// (it needs no test framework).
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/render.h"

namespace vexo_test {

// Passes every call to another renderer (the real OpenGL one); recorders derive from it and
// override only the calls they note down.
class ForwardingRenderer : public platform::Renderer {
public:
    // The base class is built before m_inner, so the size is read from inner while the parameter
    // still holds it; the move comes after that. For this reason inner must not be null. The size
    // passed to the base is taken once, here.
    explicit ForwardingRenderer(std::unique_ptr<platform::Renderer> inner)
        : Renderer(inner->backBufferWidth(), inner->backBufferHeight()), m_inner(std::move(inner))
    {
    }

    bool isNull() const override { return m_inner->isNull(); }
    void clear(uint32_t argb) override { m_inner->clear(argb); }
    // The id comes back unchanged from the wrapped renderer, so a recorder that notes ids sees the
    // same values that later reach updateTexture, drawQuads and destroyTexture.
    platform::TextureId createTexture(int w, int h, const uint32_t* p, int pitch) override
    {
        return m_inner->createTexture(w, h, p, pitch);
    }
    bool updateTexture(platform::TextureId t, const platform::PixelRect& r, const uint32_t* p,
        int pitch) override
    {
        return m_inner->updateTexture(t, r, p, pitch);
    }
    bool supportsCompressed() const override { return m_inner->supportsCompressed(); }
    platform::TextureId createCompressedTexture(platform::CompressedFormat f, int w, int h,
        const void* b, size_t n) override
    {
        return m_inner->createCompressedTexture(f, w, h, b, n);
    }
    void destroyTexture(platform::TextureId t) override { m_inner->destroyTexture(t); }
    void setBlendWord(uint32_t word) override { m_inner->setBlendWord(word); }
    void setLinearFilter(bool linear) override { m_inner->setLinearFilter(linear); }
    void setClipRect(const platform::PixelRect& r) override { m_inner->setClipRect(r); }
    // Asked of the wrapped renderer instead of being kept here, so there is one clip state and a
    // recorder cannot drift from it.
    platform::PixelRect clipRect() const override { return m_inner->clipRect(); }
    void drawQuads(platform::TextureId t, const platform::QuadVertex* v, size_t n) override
    {
        m_inner->drawQuads(t, v, n);
    }
    // Goes straight to the raw call of the wrapped renderer, not through drawQuads of this class.
    // A recorder that overrides drawQuads alone therefore sees no raw quads and must override both
    // to note them all.
    void drawQuadsRaw(platform::TextureId t, const platform::QuadVertex* v, size_t n) override
    {
        m_inner->drawQuadsRaw(t, v, n);
    }
    void flush() override { m_inner->flush(); }
    void drawPrimitive(platform::Primitive type, const platform::ColorVertex* v, size_t n) override
    {
        m_inner->drawPrimitive(type, v, n);
    }
    void present() override { m_inner->present(); }
    bool readPixels(const platform::PixelRect& r, uint32_t* out) override
    {
        return m_inner->readPixels(r, out);
    }
    platform::PointF windowToBackBuffer(float x, float y) const override
    {
        return m_inner->windowToBackBuffer(x, y);
    }
    platform::PointF backBufferToWindow(float x, float y) const override
    {
        return m_inner->backBufferToWindow(x, y);
    }
    std::string rendererName() const override { return m_inner->rendererName(); }
    std::string vendorName() const override { return m_inner->vendorName(); }
    std::string versionString() const override { return m_inner->versionString(); }
    int videoMemoryMB() const override { return m_inner->videoMemoryMB(); }
    int maxTextureSize() const override { return m_inner->maxTextureSize(); }

private:
    // Sole owner of the wrapped renderer, which lives as long as this object. It is private, so
    // derived recorders pass a call on by naming the ForwardingRenderer method.
    std::unique_ptr<platform::Renderer> m_inner;
};

} // namespace vexo_test
