// render_core: what both renderers share: the cached render state, the quad batch, texture
// bookkeeping and the counters. A device implementation fills in the device* hooks; the null
// renderer leaves them empty.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/render.h"

namespace platform {

class RendererCore : public Renderer {
public:
    // The largest batch sent in one draw call: 16-bit indices address 65,536 vertices.
    static constexpr size_t kMaxBatchQuads = 16384;

    // The clear is held back until something could show it, and dropped when the first draw
    // after it paints every pixel opaquely: on a software rasteriser it is a full-buffer fill.
    void clear(uint32_t argb) override;
    TextureId createTexture(int width, int height, const uint32_t* pixels, int pitchPixels) override;
    bool updateTexture(TextureId texture, const PixelRect& rect, const uint32_t* pixels,
        int pitchPixels) override;
    TextureId createCompressedTexture(CompressedFormat format, int width, int height,
        const void* blocks, size_t byteCount) override;
    void destroyTexture(TextureId texture) override;
    void setBlendWord(uint32_t word) override;
    void setLinearFilter(bool linear) override;
    void setClipRect(const PixelRect& rect) override;
    PixelRect clipRect() const override { return m_clip; }
    void drawQuads(TextureId texture, const QuadVertex* vertices, size_t quadCount) override;
    void drawQuadsRaw(TextureId texture, const QuadVertex* vertices, size_t quadCount) override;
    void flush() override;
    void drawPrimitive(Primitive type, const ColorVertex* vertices, size_t vertexCount) override;
    void present() override;

    // Bytes of a DXT picture of the size: whole 4x4 blocks.
    static size_t compressedSize(CompressedFormat format, int width, int height);

protected:
    RendererCore(int width, int height);

    struct TextureInfo {
        int width = 0;
        int height = 0;
        bool compressed = false;
        // Every texel has alpha 255; a device that keeps track sets it at creation and clears
        // it for good when an update brings a see-through texel.
        bool opaque = false;
        uint32_t handle = 0; // the device's own name
    };

    // Device hooks. Handle 0 means "no texture" (white texels).
    virtual void deviceClear(uint32_t) {}
    virtual bool deviceCreateTexture(TextureInfo&, const uint32_t*, int) { return true; }
    virtual bool deviceCreateCompressed(TextureInfo&, CompressedFormat, const void*, size_t) { return true; }
    virtual void deviceUpdateTexture(TextureInfo&, const PixelRect&, const uint32_t*, int) { }
    virtual void deviceDestroyTexture(const TextureInfo&) {}
    virtual void deviceAlphaMode(uint32_t) {}
    virtual void deviceColorOp(uint32_t) {}
    virtual void deviceFilter(bool) {}
    virtual void deviceClip(const PixelRect&) {}
    // At most kMaxBatchQuads quads.
    virtual void deviceQuads(uint32_t, const QuadVertex*, size_t) {}
    // The same for quads that went through the batch (texture null for none or an unknown id):
    // a device may draw them by a cheaper route that lights exactly the same pixels. The raw
    // path always goes through deviceQuads.
    virtual void deviceBatchQuads(
        const TextureInfo* texture, const QuadVertex* vertices, size_t quadCount)
    {
        deviceQuads(texture ? texture->handle : 0, vertices, quadCount);
    }
    virtual void devicePrimitive(Primitive, const ColorVertex*, size_t) {}
    virtual void devicePresent() {}

    // True when the quad's pixels replace what is under them: normal blending, a texture (or
    // none) without see-through texels and opaque corners. Says nothing about which pixels.
    bool opaqueQuad(const TextureInfo* texture, const QuadVertex* quad) const;
    // Sends a held-back clear to the device; a device calls it before reading the back buffer
    // or drawing by a route the core does not see.
    void issuePendingClear();

    uint32_t m_alphaMode = 0; // bits 0-3 of the blend word
    uint32_t m_colorOp = 0;   // bits 8-11 of the blend word, shifted down
    bool m_linear = true;
    PixelRect m_clip;

private:
    void submitQuads(TextureId texture, const QuadVertex* vertices, size_t quadCount, bool batched);
    bool coversTarget(const QuadVertex* quad) const;

    std::unordered_map<TextureId, TextureInfo> m_textures;
    TextureId m_nextId = 1;
    std::unique_ptr<QuadVertex[]> m_pending;
    size_t m_pendingQuads = 0;
    TextureId m_pendingTexture = 0;
    bool m_clearPending = false;
    uint32_t m_clearColor = 0;
};

} // namespace platform
