#include "gfx/a_anim.h"

#include "util/a_assert.h"

namespace {

// A frame time far below a frame's step would take so many ticks per update that the loop never
// ends in practice (or truly never, once subtracting it no longer changes the float sum). After
// this many ticks in one update the rest of the elapsed time is dropped.
constexpr int kMaxTicksPerUpdate = 10000;

} // namespace

aAnim::aAnim() = default;

aAnim::aAnim(const aAnim& other) : aSprite(other)
{
    copyState(other);
}

aAnim& aAnim::operator=(const aAnim& other)
{
    if (this != &other) {
        assign(other);
        copyState(other);
    }
    return *this;
}

aAnim::~aAnim() = default;

void aAnim::copyState(const aAnim& other)
{
    m_frameTime = other.m_frameTime;
    m_time = other.m_time;
    m_initMode = other.m_initMode;
    m_mode = other.m_mode;
    m_stopped = other.m_stopped;
    setFrame(other.getFrame(), 0);
}

void aAnim::play()
{
    m_time = 0.f;
    m_mode = m_initMode;
    m_stopped = false;
}

void aAnim::setFrameTime(float seconds)
{
    if (!(seconds > 0.f))
        a_assertLog("aAnim::setFrameTime", "t>0", "gfx/a_anim.cpp", __LINE__);
    m_frameTime = seconds;
}

bool aAnim::step()
{
    const bool backward = (m_mode & kReverse) != 0;
    const bool atEnd = (backward ? isFirstFrame() : isLastFrame()) && getFrameTicks() == 1;
    if (!atEnd) {
        backward ? prevFrame() : nextFrame();
        return true;
    }
    if (m_mode & kPingPong) {
        // The turn takes a tick of its own: the end frame shows once more.
        m_mode ^= kReverse;
        if (!(m_mode & kLoop))
            m_mode &= ~kPingPong;
        return true;
    }
    if (!(m_mode & kLoop)) {
        m_stopped = true;
        return false;
    }
    backward ? prevFrame() : nextFrame();
    return true;
}

void aAnim::update(float dt)
{
    // Not positive (or not a number): reported when set; such an animation stands still.
    if (m_stopped || !(m_frameTime > 0.f))
        return;
    m_time += dt;
    for (int ticks = 0; m_time >= m_frameTime; ++ticks) {
        if (ticks == kMaxTicksPerUpdate) {
            m_time = 0.f;
            return;
        }
        m_time -= m_frameTime;
        if (!step())
            return;
    }
}
