// The kit's timing helpers. cSimpleTimer counts a duration from its start, calling a tick handler
// at evenly spaced moments and a finish handler at the end; cAutoRepeater turns a held key of the
// room's input source into repeated key events (on the press, then after a delay every 0.05 s).
// Owners drive both from their update and set the handlers and the delay again after loading:
// those are not saved.
// Handlers are the toolkit's subscribers and are never owned.
#pragma once

#include "gui/a_guievents.h"

#include <cstdint>

class aByteReader;
class aByteWriter;
class CInputSource;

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

    // The record, read whole before any of it is applied.
    struct Record {
        bool running = false;
        uint16_t ticksFired = 0;
        uint16_t tickCount = 0;
        float duration = 0.f;
        float elapsed = 0.f;
    };
    // The two halves of Load, for an owner that applies several records only when all are whole:
    // false (and the reader failed) when the record does not fit; nothing is changed.
    bool ReadRecord(aByteReader& in, Record& record) const;
    void Apply(const Record& record);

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
    void Update(float dt, const CInputSource& input);
    // Whether the key (an aKey number) acts this frame: on its press, and, held for the delay,
    // every 0.05 s. A press takes the repeat over from the key tracked so far.
    bool IsTriggered(int key, const CInputSource& input);

    int32_t GetKey() const { return m_key; }
    float GetPhase() const { return m_phase; }
    float GetDelayTimer() const { return m_delayTimer; }
    float GetRepeatTimer() const { return m_repeatTimer; }

    virtual void Save(aByteWriter& out) const;
    // A record that does not fit changes nothing and fails the reader.
    virtual void Load(aByteReader& in);

    // The record, read whole before any of it is applied.
    struct Record {
        float phase = 0.f;
        float delayTimer = 0.f;
        float repeatTimer = 0.f;
        int32_t key = -1;
    };
    // As the timer's.
    bool ReadRecord(aByteReader& in, Record& record) const;
    void Apply(const Record& record);

private:
    float m_delay = 0.f;
    float m_phase = 0.f; // saved, with no other effect
    float m_delayTimer = 0.f;
    float m_repeatTimer = 0.f;
    int32_t m_key = -1;
};
