// aAnim: a sprite stepped by time. Every frame time one tick passes; the mode flags choose
// looping, reverse play and ping-pong. Copies share the frame list but keep their own position,
// timing and mode.
#pragma once

#include "gfx/a_sprite.h"

#include <cstdint>

class aAnim : public aSprite {
public:
    // Mode flags.
    static constexpr uint32_t kLoop = 1;
    static constexpr uint32_t kReverse = 2;
    static constexpr uint32_t kPingPong = 4;

    // Frame time 0.025 s, initial mode loop, stopped.
    aAnim();
    // Shares the other's frames, then copyState.
    aAnim(const aAnim& other);
    aAnim& operator=(const aAnim& other);
    ~aAnim() override;

    // Timing, modes and the stopped flag of the other; its current frame with the frame's full
    // delay (not the other's remaining ticks).
    void copyState(const aAnim& other);
    // Restarts timing with the initial mode from the current frame; rewinding is the caller's
    // choice.
    void play();
    // Advances by dt seconds. A stopped animation, and one whose frame time is not positive,
    // does nothing.
    void update(float dt);

    // Seconds per tick. A value that is not positive is reported (the animation will not run).
    void setFrameTime(float seconds);
    float getFrameTime() const { return m_frameTime; }
    // The flags `play` starts with.
    void setInitMode(uint32_t mode) { m_initMode = mode; }
    uint32_t getInitMode() const { return m_initMode; }
    // The running flags: ping-pong turns change the reverse bit (and clear ping-pong when not
    // looping).
    uint32_t getMode() const { return m_mode; }
    bool isStopped() const { return m_stopped; }
    // Seconds accumulated towards the next tick.
    float getAccumulated() const { return m_time; }

private:
    // One tick in the running direction; false when the run ended and the animation stopped.
    bool step();

    bool m_stopped = true;
    float m_frameTime = 0.025f;
    float m_time = 0.f;
    uint32_t m_initMode = kLoop;
    uint32_t m_mode = 0;
};
