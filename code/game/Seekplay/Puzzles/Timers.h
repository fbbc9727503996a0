// The kit's timing helpers. cSimpleTimer counts a duration from its start, calling a tick handler
// at evenly spaced moments and a finish handler at the end; cAutoRepeater turns a held key into
// repeated key events (on the press, then after a delay every 0.05 s). Owners drive both from
// their update and set the handlers and the delay again after loading: those are not saved.
// Handlers are the toolkit's subscribers and are never owned.
#pragma once

#include "gui/a_guievents.h"

#include <cstdint>

class aByteReader;
class aByteWriter;

class cSimpleTimer {
public:
    virtual ~cSimpleTimer() = default;

    // Stores the duration and the number of tick intervals in it (0: no ticks); does not start.
    void Setup(float duration, uint16_t tickCount)
    {
        m_duration = duration;
        m_tickCount = tickCount;
    }
    // Starts, or starts over.
    void Start()
    {
        m_elapsed = 0.f;
        m_ticksFired = 0;
        m_running = true;
    }
    void SetOnFinish(GUI::Subscriber* handler) { m_onFinish = handler; }
    void SetOnTick(GUI::Subscriber* handler) { m_onTick = handler; }
    // While running: past the duration the timer stops and finishes (time does not advance on
    // that update); otherwise time advances and at most one due tick fires. The first tick fires
    // on the first update after the start, the last as the time passes the duration.
    void Update(float dt);

    bool IsRunning() const { return m_running; }
    uint16_t GetTicksFired() const { return m_ticksFired; }
    uint16_t GetTickCount() const { return m_tickCount; }
    float GetDuration() const { return m_duration; }
    float GetElapsed() const { return m_elapsed; }

    virtual void Save(aByteWriter& out) const;
    // A record that does not fit changes nothing and fails the reader.
    virtual void Load(aByteReader& in);

private:
    bool m_running = false;
    uint16_t m_ticksFired = 0;
    uint16_t m_tickCount = 0;
    float m_duration = 0.f;
    float m_elapsed = 0.f;
    GUI::Subscriber* m_onFinish = nullptr;
    GUI::Subscriber* m_onTick = nullptr;
};

class cAutoRepeater {
public:
    // The time between repeats once a key repeats.
    static constexpr float kRepeatInterval = 0.05f;

    virtual ~cAutoRepeater() = default;

    void SetDelay(float delay) { m_delay = delay; }
    float GetDelay() const { return m_delay; }
    // Nothing tracked and every timer 0; the delay stays.
    void Reset();
    // Once per frame, before the key tests: a release of the tracked key ends its repeat.
    void Update(float dt);
    // Whether the key (a DirectInput code) acts this frame: on its press, and, held for the delay,
    // every 0.05 s. A press takes the repeat over from the key tracked so far.
    bool IsTriggered(int key);

    int32_t GetKey() const { return m_key; }
    float GetPhase() const { return m_phase; }
    float GetDelayTimer() const { return m_delayTimer; }
    float GetRepeatTimer() const { return m_repeatTimer; }

    virtual void Save(aByteWriter& out) const;
    // A record that does not fit changes nothing and fails the reader.
    virtual void Load(aByteReader& in);

private:
    float m_delay = 0.f;
    float m_phase = 0.f; // saved, with no other effect
    float m_delayTimer = 0.f;
    float m_repeatTimer = 0.f;
    int32_t m_key = -1;
};
