/*
 * Runs two frame-driven clocks that take their time from the owner's seconds. One counts up and
 * calls at most one handler per update; the other counts two timers down and answers key queries
 * from them, so its Update has to run before the frame's queries. Both write their fields in a
 * fixed order that the reading side repeats, and log a record that is refused.
 */
#include "Seekplay/Puzzles/Timers.h"

#include "Seekplay/InputSource.h"
#include "Seekplay/Puzzles/KitRecord.h"
#include "kernel/a_inputserver.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

namespace {

void Call(GUI::Subscriber* handler)
{
    if (!handler)
        return;
    GUI::EventArgs args;
    handler->call(args);
}

} // namespace

// --- cSimpleTimer ------------------------------------------------------------------------------

void cSimpleTimer::Update(float dt)
{
    if (!m_running)
        return;
    if (m_duration < m_elapsed) {
        m_running = false;
        // Last: the handler may start the timer again.
        Call(m_onFinish);
        return;
    }
    m_elapsed += dt;
    // With duration 1 and 4 intervals the thresholds are 0, 0.25, 0.5, 0.75 and 1, so up to five
    // ticks fire. A long frame does not catch up: after a first step of 0.6 one tick fires and the
    // second waits for the next update.
    if (m_tickCount != 0
        && static_cast<float>(m_ticksFired) * m_duration / static_cast<float>(m_tickCount)
            < m_elapsed) {
        // Counted before the call, so a handler sees its own tick included and one that calls
        // Start keeps the fresh count of 0.
        ++m_ticksFired;
        Call(m_onTick);
    }
}

void cSimpleTimer::Save(aByteWriter& out) const
{
    out.writeU8(m_running ? 1 : 0);
    out.writeU16(m_ticksFired);
    out.writeU16(m_tickCount);
    out.writeF32(m_duration);
    out.writeF32(m_elapsed);
}

bool cSimpleTimer::ReadRecord(aByteReader& in, Record& record) const
{
    in.readFlag(record.running);
    record.ticksFired = in.readU16();
    record.tickCount = in.readU16();
    record.duration = in.readF32();
    record.elapsed = in.readF32();
    return !in.failed();
}

void cSimpleTimer::Apply(const Record& record)
{
    m_running = record.running;
    m_ticksFired = record.ticksFired;
    m_tickCount = record.tickCount;
    m_duration = record.duration;
    m_elapsed = record.elapsed;
}

void cSimpleTimer::Load(aByteReader& in)
{
    if (!ReadAndApply(*this, in))
        a_log("cSimpleTimer::Load(). Damaged record");
}

// --- cAutoRepeater -----------------------------------------------------------------------------

void cAutoRepeater::Reset()
{
    m_key = -1;
    m_phase = 0.f;
    m_delayTimer = 0.f;
    m_repeatTimer = 0.f;
}

void cAutoRepeater::Update(float dt, const CInputSource& input)
{
    if (m_key != -1 && input.GetKeyState(m_key) == INPUT_RELEASED) {
        m_delayTimer = 0.f;
        m_key = -1;
    }
    m_phase += dt;
    if (m_phase > m_delay)
        m_phase = -m_delay;
    if (m_repeatTimer > 0.f)
        m_repeatTimer -= dt;
    if (m_delayTimer > 0.f)
        m_delayTimer -= dt;
}

bool cAutoRepeater::IsTriggered(int key, const CInputSource& input)
{
    const int32_t state = input.GetKeyState(key);
    const bool pressed = state == INPUT_PRESSED;
    // The full delay is loaded first, so with a delay above 0 the repeat test below fails on a
    // press and the last test answers it.
    if (pressed)
        m_delayTimer = m_delay;
    if ((pressed || state == INPUT_HELD) && key == m_key && m_repeatTimer <= 0.f
        && m_delayTimer <= 0.f) {
        // Update takes whole frames off this: at 0.02 s a frame it goes 0.03, 0.01, -0.01, so the
        // key repeats on every third frame.
        m_repeatTimer = kRepeatInterval;
        m_key = key;
        m_phase = 0.f;
        return true;
    }
    if (pressed) {
        m_key = key;
        m_phase = 0.f;
        return true;
    }
    return false;
}

void cAutoRepeater::Save(aByteWriter& out) const
{
    out.writeF32(m_phase);
    out.writeF32(m_delayTimer);
    out.writeF32(m_repeatTimer);
    out.writeI32(m_key);
}

bool cAutoRepeater::ReadRecord(aByteReader& in, Record& record) const
{
    record.phase = in.readF32();
    record.delayTimer = in.readF32();
    record.repeatTimer = in.readF32();
    record.key = in.readI32();
    return !in.failed();
}

void cAutoRepeater::Apply(const Record& record)
{
    m_phase = record.phase;
    m_delayTimer = record.delayTimer;
    m_repeatTimer = record.repeatTimer;
    m_key = record.key;
}

void cAutoRepeater::Load(aByteReader& in)
{
    if (!ReadAndApply(*this, in))
        a_log("cAutoRepeater::Load(). Damaged record");
}
