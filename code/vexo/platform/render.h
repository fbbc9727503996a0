// render: the drawing device under the graphics server. All drawing goes into an off-screen back
// buffer of the engine's size (1024x768 by default), in back-buffer pixels with y downward;
// present() shows it scaled into the window's real drawable with the aspect kept and black bars.
//
// Colours are ARGB words: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7 (so that in
// memory, little-endian, the bytes are B, G, R, A). Texture pixels are the same words.
//
// Two implementations, chosen at run time: OpenGL (createGL, draws real pixels) and null
// (createNull: no context, textures are ids and draws are only counted), so engine logic can
// be tested without a display. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/window.h"

namespace platform {

// A texture handle; 0 is "no texture" (drawing with it uses plain white texels).
using TextureId = uint32_t;

// One corner of a textured quad, already transformed by the caller: position in back-buffer
// pixels, texture coordinates 0..1 across the texture, ARGB colour.
struct QuadVertex {
    float x;
    float y;
    float u;
    float v;
    uint32_t argb;
};
// A quad is four QuadVertex in drawing order around the quad: top-left, top-right,
// bottom-right, bottom-left (any rotation of that order; drawn as triangles 0-1-2 and 0-2-3).

// One vertex of an untextured primitive.
struct ColorVertex {
    float x;
    float y;
    uint32_t argb;
};

enum class Primitive { LineList, LineStrip, TriangleStrip, TriangleFan };

enum class CompressedFormat { DXT1, DXT3, DXT5 };

// A rectangle in pixels (of the back buffer unless said otherwise).
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

struct PointF {
    float x = 0.f;
    float y = 0.f;
};

// Where present() draws a picture of the source size inside a target (the window's drawable) of
// the given size: the largest size that fits with the aspect kept, in whole pixels, centred; the
// rest of the target are black bars (on two opposite sides, or none). Empty when either size is.
PixelRect pictureRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
// Target coordinates to source coordinates through the picture rectangle and back. Points on the
// bars map outside 0..size; callers clamp where they need to. An empty rectangle maps nothing.
PointF targetToSource(const PixelRect& picture, int sourceWidth, int sourceHeight, float x, float y);
PointF sourceToTarget(const PixelRect& picture, int sourceWidth, int sourceHeight, float x, float y);

// Counters since the renderer was made (both implementations keep them).
struct RenderStats {
    uint64_t drawCalls = 0;  // batches and primitives sent to the device
    uint64_t quads = 0;      // textured quads submitted
    uint64_t primitives = 0; // untextured primitive calls
    uint64_t clears = 0;
    uint64_t presents = 0;
    uint32_t liveTextures = 0;
};

// The blend word: bits 0-3 alpha blending (0 normal: src-alpha / one-minus-src-alpha;
// 1 additive: src-alpha / one; other values leave it unchanged), bits 8-11 colour operation
// (the values below; other values leave it unchanged). Alpha is always texture alpha x vertex
// alpha. Untextured primitives draw in their vertex colour.
enum BlendWordBits : uint32_t {
    BlendAlphaNormal = 0x000,
    BlendAlphaAdditive = 0x001,
    BlendOpModulate = 0x000,     // texture x colour
    BlendOpAdd = 0x100,          // texture + colour, clamped
    BlendOpSubtract = 0x200,     // texture - colour, clamped at 0
    BlendOpRevSubtract = 0x300,  // colour - texture, clamped at 0
    BlendOpColorOnly = 0x400,    // colour only
};

class Renderer {
public:
    // An OpenGL renderer on the window's current context with a back buffer of the given size.
    // Answers null, with the reason in lastError(), when the context lacks what is needed.
    // The window must outlive the renderer.
    static std::unique_ptr<Renderer> createGL(Window& window, int backBufferWidth,
        int backBufferHeight);
    // A renderer without a device: textures are ids, draws are counted, readPixels answers
    // false, window mapping is the identity (the client size equals the back buffer).
    static std::unique_ptr<Renderer> createNull(int backBufferWidth, int backBufferHeight);

    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    virtual bool isNull() const = 0;
    int backBufferWidth() const { return m_width; }
    int backBufferHeight() const { return m_height; }

    // Fills the whole back buffer (not limited by the clip rectangle). The back buffer has no
    // alpha of its own: the colour's alpha is ignored.
    virtual void clear(uint32_t argb) = 0;

    // --- Textures. Sizes are the picture's own (no power-of-two rounding).
    // pixels: width x height ARGB words, rows top-down, pitch in pixels (0 = width); null gives a
    // texture of transparent black. Answers 0 when the texture cannot be made (reason in
    // lastError() when the device refused).
    virtual TextureId createTexture(int width, int height, const uint32_t* pixels,
        int pitchPixels = 0) = 0;
    // Replaces a sub-rectangle (texture pixels) with the given rows. False when the rectangle
    // is not inside the texture or the id is unknown or compressed.
    virtual bool updateTexture(TextureId texture, const PixelRect& rect, const uint32_t* pixels,
        int pitchPixels = 0) = 0;
    // True when compressed DXT1/3/5 textures can be uploaded (S3TC).
    virtual bool supportsCompressed() const = 0;
    // Blocks as stored in DDS files: ceil(w/4) x ceil(h/4) blocks of 8 (DXT1) or 16 bytes.
    // Answers 0 without S3TC or when byteCount is too small for the size.
    virtual TextureId createCompressedTexture(CompressedFormat format, int width, int height,
        const void* blocks, size_t byteCount) = 0;
    // Unknown ids and 0 are ignored.
    virtual void destroyTexture(TextureId texture) = 0;

    // --- Render state (cached: setting the current value costs nothing; a change flushes the
    // pending batch).
    virtual void setBlendWord(uint32_t word) = 0;
    // Linear (true) or point (false) texture sampling.
    virtual void setLinearFilter(bool linear) = 0;
    // Drawing outside the rectangle is discarded. The whole back buffer is
    // (0, 0, backBufferWidth, backBufferHeight); the rectangle is cut to the back buffer.
    virtual void setClipRect(const PixelRect& rect) = 0;
    virtual PixelRect clipRect() const = 0;

    // --- Textured quads: quadCount x 4 vertices. Consecutive quads with the same texture and
    // state are drawn in one call; the batch is flushed on a texture or state change, before
    // untextured primitives, readPixels and present.
    virtual void drawQuads(TextureId texture, const QuadVertex* vertices, size_t quadCount) = 0;
    void drawQuad(TextureId texture, const QuadVertex (&vertices)[4]) { drawQuads(texture, vertices, 1); }
    // The reference path for benchmarks: the quads go to the device at once, in as few calls as
    // the buffer allows, with the current state and no batching or state checks.
    virtual void drawQuadsRaw(TextureId texture, const QuadVertex* vertices, size_t quadCount) = 0;
    // Sends the pending batch to the device.
    virtual void flush() = 0;

    // --- Untextured primitives in the vertex colours, with the current blend and clip. Lines
    // run through pixel centres at integer coordinates (a line from (x, 0) to (x, 10) lights
    // column x).
    virtual void drawPrimitive(Primitive type, const ColorVertex* vertices, size_t vertexCount) = 0;

    // Draws the back buffer into the window (letterboxed, black bars) and swaps buffers.
    virtual void present() = 0;

    // Back-buffer pixels of a rectangle inside the back buffer, rows top-down, as ARGB words with
    // alpha 0xFF. False for the null renderer or a rectangle not inside the back buffer.
    virtual bool readPixels(const PixelRect& rect, uint32_t* out) = 0;

    // Window client coordinates <-> back-buffer pixels through the picture rectangle the last
    // present() drew in (the window's sizes now, before the first), so that a point maps to what
    // the player sees under it.
    virtual PointF windowToBackBuffer(float x, float y) const = 0;
    virtual PointF backBufferToWindow(float x, float y) const = 0;

    // For the log: driver strings ("" for null) and video memory in MB (0 = unknown).
    virtual std::string rendererName() const = 0;
    virtual std::string vendorName() const = 0;
    virtual std::string versionString() const = 0;
    virtual int videoMemoryMB() const = 0;
    // The largest texture side the driver takes, in pixels (0 = unknown).
    virtual int maxTextureSize() const { return 0; }

    const RenderStats& stats() const { return m_stats; }

protected:
    Renderer(int width, int height) : m_width(width), m_height(height) {}
    int m_width;
    int m_height;
    RenderStats m_stats;
};

} // namespace platform
