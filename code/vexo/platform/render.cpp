/*
 * Maps points and sizes between the back buffer and a window, and turns drawing calls into as few
 * device calls as their order allows. Quads gather in one vertex array; a change of texture or
 * state, a raw draw, a primitive or a present first sends that batch through flush() and
 * submitQuads(). A clear is only remembered, and the next submission either drops it or sends it
 * ahead of its own pixels. State setters compare with the cached value, flush, then store and tell
 * the device, because queued quads must be drawn under the state they were queued with.
 */
#include "platform/render.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render_core.h"

namespace platform {

PixelRect pictureRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return PixelRect();
    // The smaller ratio wins. 1024x768 into 1920x1080 gives min(1.875, 1.40625), so the picture is
    // 1440x1080 at x 240, y 0.
    const double scale = std::min(static_cast<double>(targetWidth) / sourceWidth,
        static_cast<double>(targetHeight) / sourceHeight);
    // The side that limits the scale fills the target exactly; the other is rounded.
    const int width = std::clamp(static_cast<int>(std::lround(sourceWidth * scale)), 1, targetWidth);
    // The lower bound of 1 keeps very flat pictures visible: 10000x1 into 100x100 scales the
    // height to 0.01, which rounds to 0.
    const int height
        = std::clamp(static_cast<int>(std::lround(sourceHeight * scale)), 1, targetHeight);
    // With an odd remainder the division drops the half, so the right or bottom bar is one pixel
    // wider.
    return PixelRect{(targetWidth - width) / 2, (targetHeight - height) / 2, width, height};
}

PointF targetToSource(const PixelRect& picture, int sourceWidth, int sourceHeight, float x, float y)
{
    if (picture.width <= 0 || picture.height <= 0)
        return PointF{x, y};
    // With a 1440-wide picture at x 240 and a source 1024 wide, target x 960 becomes (960 - 240) *
    // 1024 / 1440 = 512.
    return PointF{(x - static_cast<float>(picture.x)) * static_cast<float>(sourceWidth)
            / static_cast<float>(picture.width),
        (y - static_cast<float>(picture.y)) * static_cast<float>(sourceHeight)
            / static_cast<float>(picture.height)};
}

PointF sourceToTarget(const PixelRect& picture, int sourceWidth, int sourceHeight, float x, float y)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || picture.width <= 0 || picture.height <= 0)
        return PointF{x, y};
    return PointF{static_cast<float>(picture.x)
            + x * static_cast<float>(picture.width) / static_cast<float>(sourceWidth),
        static_cast<float>(picture.y)
            + y * static_cast<float>(picture.height) / static_cast<float>(sourceHeight)};
}

RendererCore::RendererCore(int width, int height)
    : Renderer(width, height), m_clip{0, 0, width, height},
      m_pending(std::make_unique<QuadVertex[]>(kMaxBatchQuads * 4))
{
}

size_t RendererCore::compressedSize(CompressedFormat format, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Partly filled blocks count as whole ones: 5x4 pixels take 2 x 1 blocks, 16 bytes in DXT1 and
    // 32 in the other formats.
    const size_t blocks = static_cast<size_t>((width + 3) / 4) * static_cast<size_t>((height + 3) / 4);
    return blocks * (format == CompressedFormat::DXT1 ? 8u : 16u);
}

void RendererCore::clear(uint32_t argb)
{
    // Quads queued before this clear belong under it. If there are any, this also settles an
    // earlier held-back clear, which they were drawn over.
    flush();
    ++m_stats.clears;
    // A later clear paints over an earlier one that nothing has shown.
    m_clearPending = true;
    m_clearColor = argb;
}

void RendererCore::issuePendingClear()
{
    if (!m_clearPending)
        return;
    m_clearPending = false;
    deviceClear(m_clearColor);
}

bool RendererCore::opaqueQuad(const TextureInfo* texture, const QuadVertex* quad) const
{
    // A bit survives the AND only when all four corners have it, so the result reaches 0xFF000000
    // only if every alpha is 255; one corner at 0x80 brings it below. The colour operation does
    // not matter, since it leaves alpha alone.
    return m_alphaMode == BlendAlphaNormal && (!texture || texture->opaque)
        && (quad[0].argb & quad[1].argb & quad[2].argb & quad[3].argb) >= 0xFF000000u;
}

// True when the quad is an axis-aligned rectangle over the whole back buffer with its corners in
// order around it, so its two triangles light every pixel, and the clip lets all of them through.
bool RendererCore::coversTarget(const QuadVertex* quad) const
{
    if (m_clip != PixelRect { 0, 0, m_width, m_height })
        return false;
    const auto w = static_cast<float>(m_width);
    const auto h = static_cast<float>(m_height);
    bool horizontal[4] = {};
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& a = quad[i];
        const QuadVertex& b = quad[(i + 1) % 4];
        // Every corner beyond the back buffer's corners (NaN fails here too).
        if (!((a.x <= 0.f || a.x >= w) && (a.y <= 0.f || a.y >= h)))
            return false;
        // Every side along one axis, so no side is a point.
        if ((a.x == b.x) == (a.y == b.y))
            return false;
        // The two tests above leave sides that are either horizontal or vertical, so one flag
        // describes each.
        horizontal[i] = a.y == b.y;
    }
    // Sides turning at every corner make the four corners those of one rectangle.
    if (horizontal[0] == horizontal[1] || horizontal[1] == horizontal[2]
        || horizontal[2] == horizontal[3])
        return false;
    // The corner test alone would accept a rectangle lying wholly to one side, with every x at or
    // below 0. The extents must also reach across the buffer.
    const auto [minX, maxX] = std::minmax({ quad[0].x, quad[1].x, quad[2].x, quad[3].x });
    const auto [minY, maxY] = std::minmax({ quad[0].y, quad[1].y, quad[2].y, quad[3].y });
    return minX <= 0.f && maxX >= w && minY <= 0.f && maxY >= h;
}

TextureId RendererCore::createTexture(int width, int height, const uint32_t* pixels, int pitchPixels)
{
    if (width <= 0 || height <= 0 || pitchPixels < 0 || (pitchPixels != 0 && pitchPixels < width))
        return 0;
    TextureInfo info;
    info.width = width;
    info.height = height;
    if (!deviceCreateTexture(info, pixels, pitchPixels ? pitchPixels : width))
        return 0;
    // The hook fills in the handle and opacity through the reference, so the entry is stored only
    // after it succeeds; a refused texture uses up no id.
    const TextureId id = m_nextId++;
    m_textures.emplace(id, info);
    ++m_stats.liveTextures;
    return id;
}

TextureId RendererCore::createCompressedTexture(CompressedFormat format, int width, int height,
    const void* blocks, size_t byteCount)
{
    if (!supportsCompressed() || !blocks)
        return 0;
    // Surplus bytes are tolerated, but the device is given exactly the computed size.
    const size_t needed = compressedSize(format, width, height);
    if (needed == 0 || byteCount < needed)
        return 0;
    TextureInfo info;
    info.width = width;
    info.height = height;
    info.compressed = true;
    if (!deviceCreateCompressed(info, format, blocks, needed))
        return 0;
    const TextureId id = m_nextId++;
    m_textures.emplace(id, info);
    ++m_stats.liveTextures;
    return id;
}

bool RendererCore::updateTexture(TextureId texture, const PixelRect& rect, const uint32_t* pixels,
    int pitchPixels)
{
    const auto it = m_textures.find(texture);
    if (it == m_textures.end() || it->second.compressed || !pixels)
        return false;
    TextureInfo& info = it->second;
    // Subtracting the offset, already known not to be negative, avoids the overflow that rect.x +
    // rect.width could cause.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0
        || rect.width > info.width - rect.x || rect.height > info.height - rect.y)
        return false;
    if (pitchPixels < 0 || (pitchPixels != 0 && pitchPixels < rect.width))
        return false;
    // Quads already queued were drawn with the old pixels.
    if (m_pendingQuads && m_pendingTexture == texture)
        flush();
    deviceUpdateTexture(info, rect, pixels, pitchPixels ? pitchPixels : rect.width);
    return true;
}

void RendererCore::destroyTexture(TextureId texture)
{
    const auto it = m_textures.find(texture);
    if (it == m_textures.end())
        return;
    // The batch holds only the id, which is looked up when it is sent. After the erase these quads
    // would find no entry and be drawn with white texels.
    if (m_pendingQuads && m_pendingTexture == texture)
        flush();
    deviceDestroyTexture(it->second);
    m_textures.erase(it);
    --m_stats.liveTextures;
}

void RendererCore::setBlendWord(uint32_t word)
{
    // The two fields are judged separately: 0x301 selects additive blending and operation 3, while
    // 0x205 changes the operation to 2 and leaves the alpha mode as it was.
    const uint32_t alpha = word & 0xF;
    const uint32_t op = (word >> 8) & 0xF;
    if (alpha <= 1 && alpha != m_alphaMode) {
        flush();
        m_alphaMode = alpha;
        deviceAlphaMode(alpha);
    }
    if (op <= 4 && op != m_colorOp) {
        flush();
        m_colorOp = op;
        deviceColorOp(op);
    }
}

void RendererCore::setLinearFilter(bool linear)
{
    if (linear == m_linear)
        return;
    flush();
    m_linear = linear;
    deviceFilter(linear);
}

void RendererCore::setClipRect(const PixelRect& rect)
{
    PixelRect cut;
    // Both edges are clamped, not the width: x -10 with width 50 becomes x 0 with width 40. A
    // rectangle wholly outside ends up with zero width or height, so nothing passes.
    cut.x = std::clamp(rect.x, 0, m_width);
    cut.y = std::clamp(rect.y, 0, m_height);
    // Computed in 64 bits: a huge width must not wrap around.
    const long long right = std::clamp<long long>(static_cast<long long>(rect.x) + std::max(rect.width, 0), 0, m_width);
    const long long bottom = std::clamp<long long>(static_cast<long long>(rect.y) + std::max(rect.height, 0), 0, m_height);
    cut.width = static_cast<int>(std::max<long long>(right - cut.x, 0));
    cut.height = static_cast<int>(std::max<long long>(bottom - cut.y, 0));
    // Comparing after the cut means that different requests with the same visible part do not
    // break the batch.
    if (cut == m_clip)
        return;
    flush();
    m_clip = cut;
    deviceClip(cut);
}

void RendererCore::submitQuads(
    TextureId texture, const QuadVertex* vertices, size_t quadCount, bool batched)
{
    const auto it = m_textures.find(texture);
    const TextureInfo* info = it == m_textures.end() ? nullptr : &it->second;
    const uint32_t handle = info ? info->handle : 0;
    // Only the first draw after the clear may hide it: anything before would show through.
    if (m_clearPending) {
        // Testing the first quad is enough, as the later ones are drawn over it. The raw path
        // always sends the clear.
        if (batched && opaqueQuad(info, vertices) && coversTarget(vertices))
            m_clearPending = false;
        else
            issuePendingClear();
    }
    while (quadCount) {
        // Only raw draws can need several rounds, since a batch never exceeds the limit: 40000
        // quads go out as 16384, 16384 and 7232.
        const size_t take = std::min(quadCount, kMaxBatchQuads);
        if (batched)
            deviceBatchQuads(info, vertices, take);
        else
            deviceQuads(handle, vertices, take);
        ++m_stats.drawCalls;
        vertices += take * 4;
        quadCount -= take;
    }
}

void RendererCore::drawQuads(TextureId texture, const QuadVertex* vertices, size_t quadCount)
{
    if (!quadCount || !vertices)
        return;
    if (m_pendingQuads && texture != m_pendingTexture)
        flush();
    m_pendingTexture = texture;
    m_stats.quads += quadCount;
    while (quadCount) {
        // A full batch waits until another quad arrives. With 16000 queued, 1000 more are split
        // into 384 that fill it and 616 that start the next.
        if (m_pendingQuads == kMaxBatchQuads)
            flush();
        const size_t take = std::min(quadCount, kMaxBatchQuads - m_pendingQuads);
        // The vertices are copied, so the caller may reuse its array as soon as the call returns.
        std::memcpy(&m_pending[m_pendingQuads * 4], vertices, take * 4 * sizeof(QuadVertex));
        m_pendingQuads += take;
        vertices += take * 4;
        quadCount -= take;
    }
}

void RendererCore::drawQuadsRaw(TextureId texture, const QuadVertex* vertices, size_t quadCount)
{
    if (!quadCount || !vertices)
        return;
    // Quads queued earlier must reach the device first to stay underneath.
    flush();
    m_stats.quads += quadCount;
    submitQuads(texture, vertices, quadCount, false);
}

void RendererCore::flush()
{
    if (!m_pendingQuads)
        return;
    const size_t count = m_pendingQuads;
    m_pendingQuads = 0;
    submitQuads(m_pendingTexture, m_pending.get(), count, true);
}

void RendererCore::drawPrimitive(Primitive type, const ColorVertex* vertices, size_t vertexCount)
{
    // Incomplete shapes are trimmed: a line list of 7 vertices draws 6, and a strip or fan of 2
    // triangle vertices draws nothing and leaves the batch alone.
    size_t usable = vertexCount;
    switch (type) {
    case Primitive::LineList: usable &= ~size_t(1); break;
    case Primitive::LineStrip: usable = vertexCount >= 2 ? vertexCount : 0; break;
    case Primitive::TriangleStrip:
    case Primitive::TriangleFan: usable = vertexCount >= 3 ? vertexCount : 0; break;
    }
    if (!usable || !vertices)
        return;
    // Flushing first gives queued quads the chance to make the clear unnecessary. One still held
    // after that must go out now, because a primitive is not tested for covering the buffer.
    flush();
    issuePendingClear();
    ++m_stats.primitives;
    ++m_stats.drawCalls;
    devicePrimitive(type, vertices, usable);
}

void RendererCore::present()
{
    flush();
    // Needed when nothing was drawn since the clear; otherwise the window would show the previous
    // contents.
    issuePendingClear();
    ++m_stats.presents;
    devicePresent();
}

} // namespace platform
