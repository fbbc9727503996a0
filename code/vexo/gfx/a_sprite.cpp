/*
 * Keeps a sprite's frames in a reference-counted list, with the current index and the ticks left
 * held in each sprite, so copies animate independently over the same frames. Building the list
 * goes through addFrame, which also rewinds; stepping and jumping change only the index and ticks.
 * Drawing, size queries and pixel reads look the frame up through current(), and they draw nothing
 * or return 0 when it gives null.
 */
#include "gfx/a_sprite.h"

#include "util/a_log.h"

aSprite::aSprite() : m_frames(std::make_shared<std::vector<Frame>>()) {}

aSprite::aSprite(const aSprite& other)
    : aRoot(other), m_frames(other.m_frames), m_frame(other.m_frame), m_ticks(other.m_ticks)
{
}

aSprite& aSprite::operator=(const aSprite& other)
{
    assign(other);
    return *this;
}

aSprite::~aSprite() = default;

void aSprite::assign(const aSprite& other)
{
    if (this == &other)
        return;
    m_frames = other.m_frames;
    m_frame = other.m_frame;
    m_ticks = other.m_ticks;
}

void aSprite::clearFrames()
{
    // The list may be emptied in place only without sharers, since they would lose their frames
    // too. The index and ticks stay as they were until addFrame rewinds them.
    if (m_frames.use_count() == 1)
        m_frames->clear();
    else
        m_frames = std::make_shared<std::vector<Frame>>();
}

void aSprite::addFrame(uint16_t delay, const aImage* image, const aRect& rect)
{
    Frame frame;
    frame.delay = delay;
    frame.rect = rect;
    // Without an image the frame still takes its delay in the animation but draws nothing.
    if (image)
        frame.image = *image;
    m_frames->push_back(std::move(frame));
    m_frame = 0;
    // The ticks come from the first frame, not the one just added. Only this sprite rewinds;
    // sharers keep their position.
    m_ticks = m_frames->front().delay;
}

void aSprite::createFromImage(
    const aImage* image, const aRect* area, uint16_t width, uint16_t height, uint16_t count)
{
    // Clearing comes before the checks, so a null image or a refused size also leaves the sprite
    // without frames.
    clearFrames();
    if (!image)
        return;
    const aRect region = area ? *area : aRect(0, 0, image->getWidth(), image->getHeight());
    // A cell wider than the area leaves no cell per row (and a zero-wide one none at all): the
    // row length would be a division by zero.
    if (width == 0 || width > region.width || height > region.height) {
        a_log("aSprite::createFromImage. Error, frame %ux%u does not fit in area %ux%u!",
            unsigned { width }, unsigned { height }, unsigned { region.width },
            unsigned { region.height });
        return;
    }
    // At least 1 after the check above. Area 100x64 at (10, 20) with 32x32 cells gives 3 per row;
    // cell 4 is column 1, row 1, at (42, 52).
    const int perRow = region.width / width;
    for (int i = 0; i < count; ++i) {
        const aRect cell(static_cast<int16_t>(region.x + width * (i % perRow)),
            static_cast<int16_t>(region.y + height * (i / perRow)), width, height);
        addFrame(1, image, cell);
    }
}

const aSprite::Frame* aSprite::current() const
{
    // The bound check covers both an empty list and an index left over from a cleared one.
    return m_frame < m_frames->size() ? &(*m_frames)[m_frame] : nullptr;
}

void aSprite::draw(float x, float y, uint32_t color, const float* scale, float rotation,
    const float* center) const
{
    const Frame* frame = current();
    if (!frame || frame->hidden || !frame->image)
        return;
    frame->image->draw(x, y, frame->rect, color, scale, rotation, center, true);
}

void aSprite::drawAt(int16_t x, int16_t y, uint32_t color, const float* scale, float rotation,
    const float* center) const
{
    draw(static_cast<float>(x), static_cast<float>(y), color, scale, rotation, center);
}

void aSprite::toFirstFrame()
{
    if (!m_frames->empty())
        setFrame(0, 0);
}

void aSprite::toLastFrame()
{
    if (!m_frames->empty())
        setFrame(static_cast<uint16_t>(m_frames->size() - 1), 0);
}

void aSprite::setFrame(uint16_t index, uint16_t ticks)
{
    if (index >= m_frames->size())
        return;
    m_frame = index;
    m_ticks = ticks ? ticks : (*m_frames)[index].delay;
}

bool aSprite::stepFrame(bool forward)
{
    if (m_frames->empty())
        return false;
    // The test keeps a delay of 0 from wrapping to 65535; such a frame changes on the next call,
    // just as delay 1 does. With delay 3 the third call changes it.
    if (m_ticks > 0)
        --m_ticks;
    if (m_ticks != 0)
        return false;
    const size_t count = m_frames->size();
    // Adding count before subtracting keeps the unsigned sum from wrapping: frame 0 of 4 steps
    // back to (0 + 4 - 1) % 4 = 3. A single frame steps to itself and still reports a change.
    const size_t index = forward ? (m_frame + 1) % count : (m_frame + count - 1) % count;
    m_frame = static_cast<uint16_t>(index);
    m_ticks = (*m_frames)[index].delay;
    return true;
}

bool aSprite::nextFrame()
{
    return stepFrame(true);
}

bool aSprite::prevFrame()
{
    return stepFrame(false);
}

bool aSprite::isLastFrame() const
{
    return !m_frames->empty() && m_frame == m_frames->size() - 1;
}

uint16_t aSprite::getFrameCount() const
{
    return static_cast<uint16_t>(m_frames->size());
}

uint16_t aSprite::getFrameDelay() const
{
    const Frame* frame = current();
    return frame ? frame->delay : 0;
}

uint16_t aSprite::getFrameWidth() const
{
    const Frame* frame = current();
    return frame ? frame->rect.width : 0;
}

uint16_t aSprite::getFrameHeight() const
{
    const Frame* frame = current();
    return frame ? frame->rect.height : 0;
}

uint32_t aSprite::readFrame(int x, int y, uint32_t (aImage::*read)(int, int) const) const
{
    const Frame* frame = current();
    if (!frame || !frame->image)
        return 0;
    // Shifts frame coordinates into the image: x 5 in a frame cut at x 32 reads column 37.
    return ((*frame->image).*read)(x + frame->rect.x, y + frame->rect.y);
}

uint32_t aSprite::getPixel(int x, int y) const { return readFrame(x, y, &aImage::getPixel); }

uint32_t aSprite::getAlpha(int x, int y) const { return readFrame(x, y, &aImage::getAlpha); }
