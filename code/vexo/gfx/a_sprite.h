// aSprite: a list of frames, each a rectangle cut from an image, with a current frame and the
// ticks it has left. Copies share one frame list (nothing is copied but a reference), so
// registries can hand sprites out cheaply; each copy keeps its own frame position.
#pragma once

#include "gfx/a_image.h"
#include "kernel/a_types.h"
#include "util/a_root.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class aSprite : public aRoot {
public:
    struct Frame {
        uint16_t delay = 0;  // ticks the frame stays current
        aRect rect;          // source rectangle in the image
        uint16_t hidden = 0; // non-zero: the frame draws nothing
        // The frame's own handle, sharing the image's pixels; empty for a frame made without one.
        std::optional<aImage> image;
    };

    aSprite();
    // Shares the other's frame list and takes its frame position.
    aSprite(const aSprite& other);
    aSprite& operator=(const aSprite& other);
    ~aSprite() override;

    void assign(const aSprite& other);

    // A sole owner empties its list in place; a sharer leaves the others their frames and takes a
    // new empty list.
    void clearFrames();
    // Appends to the list as it is (every sharer sees the new frame), then rewinds to frame 0.
    void addFrame(uint16_t delay, const aImage* image, const aRect& rect);
    // Cuts `count` cells of w x h from the area (the image's full width from (0, 0) when null),
    // row by row, each a frame of delay 1. A cell that does not fit the area is refused with a
    // log line and leaves no frames.
    void createFromImage(
        const aImage* image, const aRect* area, uint16_t width, uint16_t height, uint16_t count);

    // Draws the current frame (unless hidden or without image). `scale` and `center` point to
    // two floats or are null; rotation in radians about the centre.
    void draw(float x, float y, uint32_t color, const float* scale = nullptr, float rotation = 0.f,
        const float* center = nullptr) const;
    void drawAt(int16_t x, int16_t y, uint32_t color, const float* scale = nullptr,
        float rotation = 0.f, const float* center = nullptr) const;

    void toFirstFrame();
    void toLastFrame();
    // Ignored without frames or past the last frame; ticks 0 selects the frame's own delay.
    void setFrame(uint16_t index, uint16_t ticks);
    // One tick forward (backward); true when the frame changed. The list wraps at both ends.
    bool nextFrame();
    bool prevFrame();

    bool isFirstFrame() const { return m_frame == 0; }
    bool isLastFrame() const;
    uint16_t getFrame() const { return m_frame; }
    uint16_t getFrameTicks() const { return m_ticks; }
    uint16_t getFrameCount() const;
    // Of the current frame; 0 without frames.
    uint16_t getFrameDelay() const;
    uint16_t getFrameWidth() const;
    uint16_t getFrameHeight() const;
    // The current frame's image pixel at (x, y) relative to the frame (ARGB); 0 without frames or
    // image.
    uint32_t getPixel(int x, int y) const;
    // Its alpha alone (aImage::getAlpha), for hit tests.
    uint32_t getAlpha(int x, int y) const;

    // The frames in order, for readers that need their rectangles.
    const std::vector<Frame>& frames() const { return *m_frames; }

private:
    const Frame* current() const;
    bool stepFrame(bool forward);
    // `read` of the current frame's image at (x, y) relative to the frame; 0 without one.
    uint32_t readFrame(int x, int y, uint32_t (aImage::*read)(int, int) const) const;

    // Never null.
    std::shared_ptr<std::vector<Frame>> m_frames;
    uint16_t m_frame = 0;
    uint16_t m_ticks = 0;
};
