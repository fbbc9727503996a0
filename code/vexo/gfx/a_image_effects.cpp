// The image effects: a blurred, enlarged copy of the picture (Stack Blur) for the glow mode, and
// a grayscale version. Both work on the CPU pixels and upload their result.
#include "gfx/a_image.h"

#include "util/a_log.h"

#include <algorithm>
#include <cstdlib>

namespace codec = platform::image_codec;
using Format = aImage::Format;

namespace {

// Pixel access by coordinates through a picture's row pitch and its format's conversion.
class PixelView {
public:
    // The row pitch and pixel size are taken once, so the picture needs its final format and size
    // before a view is made, and it must outlive the view, which holds a reference.
    explicit PixelView(codec::Picture& picture)
        : m_picture(picture), m_bpp(codec::bytesPerPixel(picture.format)), m_pitch(picture.pitch())
    {
    }
    uint32_t get(uint32_t x, uint32_t y) const
    {
        return codec::toArgb(m_picture.format, at(x, y));
    }
    void set(uint32_t x, uint32_t y, uint32_t argb) { codec::fromArgb(m_picture.format, argb, at(x, y)); }

private:
    // Coordinates are not checked. The row offset is worked out in size_t, so it does not wrap at
    // 32 bits on large pictures.
    uint8_t* at(uint32_t x, uint32_t y) const
    {
        return m_picture.pixels.data() + size_t(y) * m_pitch + size_t(x) * m_bpp;
    }
    codec::Picture& m_picture;
    uint32_t m_bpp;
    size_t m_pitch;
};

// One line of `count` pixels: pixel i is at (origin + i × step).
struct Line {
    // Row y is { 0, y, 1, 0, width } and column x is { x, 0, 0, 1, height }. The count must be at
    // least 1, because the blur computes count - 1 unsigned.
    uint32_t x0, y0, dx, dy, count;
};

// Stack Blur of one line on all four channels: a stack of 2r + 1 pixels weighted 1..r + 1..1,
// the ends repeated beyond the line. Each result only depends on pixels not yet written.
void stackBlurLine(PixelView& view, const Line& line, uint32_t r, std::vector<uint32_t>& stack)
{
    // For r = 2 the window has 5 pixels weighted 1, 2, 3, 2, 1, which add up to 9 = (2 + 1)
    // squared.
    const uint32_t div = 2 * r + 1;
    const uint32_t divSum = (r + 1) * (r + 1);
    const uint32_t last = line.count - 1;
    const auto pixelAt = [&](uint32_t i) {
        return view.get(line.x0 + i * line.dx, line.y0 + i * line.dy);
    };
    // Per channel, sum is the weighted total of the window, inSum the plain total of the pixels
    // right of the centre, and outSum that of the centre and those left of it. With them a step
    // costs the same for any radius.
    uint32_t sum[4] = {}, inSum[4] = {}, outSum[4] = {};
    const auto forEach = [](uint32_t argb, auto&& f) {
        for (int c = 0; c < 4; ++c)
            f(c, (argb >> (c * 8)) & 0xFF);
    };

    // Fills the window around pixel 0. With r = 2 and a line a, b, c, d the stack becomes a, a, a,
    // b, c, and sum is 6a + 2b + c.
    for (int32_t i = -int32_t(r); i <= int32_t(r); ++i) {
        const uint32_t p = pixelAt(uint32_t(std::clamp<int32_t>(i, 0, int32_t(last))));
        stack[uint32_t(i + int32_t(r))] = p;
        const uint32_t weight = r + 1 - uint32_t(std::abs(i));
        forEach(p, [&](int c, uint32_t v) {
            sum[c] += v * weight;
            (i > 0 ? inSum : outSum)[c] += v;
        });
    }

    // Index of the centre pixel's slot; from here on the stack is used as a ring.
    uint32_t pointer = r;
    for (uint32_t i = 0; i < line.count; ++i) {
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
            out |= (sum[c] / divSum) << (c * 8);
            // Moving one pixel on takes one weight from the centre and from each pixel left of it.
            // This must happen before outSum loses the oldest pixel, whose last weight of 1 goes
            // here.
            sum[c] -= outSum[c];
        }
        view.set(line.x0 + i * line.dx, line.y0 + i * line.dy, out);

        // The oldest pixel's slot, r places behind the centre: with r = 2 and pointer 2 it is (2 +
        // 5 - 2) % 5 = 0. Adding div first keeps the unsigned subtraction from wrapping.
        uint32_t& slot = stack[(pointer + div - r) % div];
        forEach(slot, [&](int c, uint32_t v) { outSum[c] -= v; });
        // Reads ahead of the pixel just written, which is why the line can be blurred in place.
        // Only at the last pixel does it fetch a written value, and no result follows that would
        // use it.
        slot = pixelAt(std::min(i + r + 1, last));
        forEach(slot, [&](int c, uint32_t v) {
            inSum[c] += v;
            // The new pixel is already in inSum, so it enters with weight 1 while the others right
            // of the centre gain one.
            sum[c] += inSum[c];
        });
        // The next pixel becomes the centre, so it changes from the incoming total to the outgoing
        // one.
        pointer = (pointer + 1) % div;
        forEach(stack[pointer], [&](int c, uint32_t v) {
            outSum[c] += v;
            inSum[c] -= v;
        });
    }
}

// Blurs the rows in place, then the columns of that result, which together spread each pixel in
// both directions. The early return also keeps empty lines away from stackBlurLine.
void stackBlur(codec::Picture& picture, uint32_t r)
{
    if (r == 0 || picture.width == 0 || picture.height == 0)
        return;
    PixelView view(picture);
    std::vector<uint32_t> stack(2 * r + 1);
    for (uint32_t y = 0; y < picture.height; ++y)
        stackBlurLine(view, Line { 0, y, 1, 0, picture.width }, r, stack);
    for (uint32_t x = 0; x < picture.width; ++x)
        stackBlurLine(view, Line { x, 0, 0, 1, picture.height }, r, stack);
}

// Makes a zero-filled picture. On false, for a size without storage or a format without single
// addressable pixels, the picture is left untouched.
bool makePicture(codec::Picture& picture, Format format, uint32_t width, uint32_t height)
{
    const size_t bytes = codec::storageSize(format, width, height);
    if (bytes == 0 || codec::bytesPerPixel(format) == 0)
        return false;
    picture.width = width;
    picture.height = height;
    picture.format = format;
    picture.pixels.assign(bytes, 0);
    return true;
}

} // namespace

// The fallback reads the format of the held pixels, so the main picture's pixels must be restored
// before this is called.
Format aImage::ImageData::effectFormat() const
{
    const Format active = activeFormat();
    if (codec::bytesPerPixel(active) != 0)
        return active;
    return codec::bytesPerPixel(m_main.pixels.format) != 0 ? m_main.pixels.format : Format::Unknown;
}

void aImage::ImageData::blur(int32_t radius)
{
    // A radius counts as stored only while its blur picture exists, so the same radius builds
    // again after that picture was cleared or could not be made. Radius 0 without a blur does
    // nothing.
    const int32_t stored = m_blur.present() && m_blurParams ? m_blurParams->radius : 0;
    if (radius == stored)
        return;
    if (!m_blurParams)
        m_blurParams = std::make_unique<BlurParams>();
    m_blurParams->radius = radius;
    m_blur.clear();

    codec::Picture picture;
    const Format format = effectFormat();
    const bool sourceOk = m_main.hasPixels() && codec::bytesPerPixel(m_main.pixels.format) != 0;
    // The radius is bounded first so that the enlarged size cannot wrap round.
    if (radius < 0 || uint32_t(radius) > codec::kMaxSide || !sourceOk
        || !makePicture(picture, format, m_main.pixels.width + 2 * uint32_t(radius),
            m_main.pixels.height + 2 * uint32_t(radius))) {
        a_log("aImage: Failed create empty texture for blur");
        return;
    }

    // Mid-grey, transparent around the picture, so that the glow fades out rather than darkens.
    const bool wide = format == Format::A8R8G8B8;
    for (size_t i = 0; i < picture.pixels.size(); i += wide ? 4 : 2) {
        const uint32_t fill = wide ? 0x00808080u : 0x0888u;
        // Low byte first: 0x00808080 is stored as 80 80 80 00, with the alpha last.
        for (size_t b = 0; b < (wide ? 4u : 2u); ++b)
            picture.pixels[i + b] = uint8_t(fill >> (8 * b));
    }
    PixelView target(picture);
    PixelView source(m_main.pixels);
    const uint32_t r = uint32_t(radius);
    // Source pixel (0, 0) lands at (r, r): a 100 x 50 picture with radius 8 sits inside one of 116
    // x 66. Going through ARGB lets the two formats differ.
    for (uint32_t y = 0; y < m_main.pixels.height; ++y)
        for (uint32_t x = 0; x < m_main.pixels.width; ++x)
            target.set(r + x, r + y, source.get(x, y));

    stackBlur(picture, r);
    m_blur.setPicture(std::move(picture));
    m_blur.upload();
}

void aImage::ImageData::grayPicture(const codec::Picture& source, codec::Picture& target)
{
    // The view only reads through the source.
    PixelView in(const_cast<codec::Picture&>(source));
    PixelView out(target);
    for (uint32_t y = 0; y < source.height; ++y) {
        for (uint32_t x = 0; x < source.width; ++x) {
            const uint32_t argb = in.get(x, y);
            const uint32_t grey = (((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF)) / 3;
            // 0x80FF6000 has (255 + 96 + 0) / 3 = 117, so it becomes 0x80757575. Each result needs
            // its own pixel alone, so source and target may be the same picture.
            out.set(x, y, (argb & 0xFF000000u) | grey << 16 | grey << 8 | grey);
        }
    }
}

void aImage::ImageData::grayscale(bool inPlace)
{
    if (!inPlace && m_gray.present())
        return;
    // Recorded before the pixel check, so the chosen mode is remembered even when nothing can be
    // converted now.
    m_grayInPlace = std::make_unique<bool>(inPlace);
    if (!m_main.hasPixels() || codec::bytesPerPixel(m_main.pixels.format) == 0)
        return;

    codec::Picture* target = &m_main.pixels;
    codec::Picture gray;
    if (!inPlace) {
        if (!makePicture(gray, effectFormat(), m_main.pixels.width, m_main.pixels.height)) {
            a_log("aImage: Failed create empty texture for grayscale");
            return;
        }
        target = &gray;
    }
    grayPicture(m_main.pixels, *target);
    if (inPlace) {
        m_main.upload();
    } else {
        m_gray.setPicture(std::move(gray));
        m_gray.upload();
    }
}

void aImage::applyBlur(int32_t radius, float glowIntensity)
{
    // Waking may reload the picture and re-apply the recorded effects, so it comes before this
    // call changes them.
    m_data->wake();
    if (std::find(m_data->m_effects.begin(), m_data->m_effects.end(), 2)
        == m_data->m_effects.end())
        m_data->m_effects.push_back(2);
    // The blur is made from the main picture's pixels, which are let go again once it is built.
    m_data->restorePixels();
    m_data->blur(radius);
    m_data->dropPixels();
    // Set even when the radius is unchanged and blur returned early. There are no parameters yet
    // if the first blur asked for radius 0, and the intensity is then not kept.
    if (m_data->m_blurParams)
        m_data->m_blurParams->glowIntensity = glowIntensity;
}

void aImage::applyGrayscale(bool inPlace)
{
    m_data->wake();
    if (std::find(m_data->m_effects.begin(), m_data->m_effects.end(), 3)
        == m_data->m_effects.end())
        m_data->m_effects.push_back(3);
    // grayscale does nothing without CPU pixels, so dropped ones are decoded again first.
    m_data->restorePixels();
    m_data->grayscale(inPlace);
    m_data->dropPixels();
}
