#include "Seekplay/Puzzles/Timers.h"

#include "kernel/a_application.h"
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

int32_t KeyState(int key)
{
    const aApplication* app = aApplication::Get();
    const aInputServer* input = app ? app->GetInputServer() : nullptr;
    return input ? input->GetKeyState(key) : INPUT_UP;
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
    if (m_tickCount != 0
        && static_cast<float>(m_ticksFired) * m_duration / static_cast<float>(m_tickCount)
            < m_elapsed) {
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

void cSimpleTimer::Load(aByteReader& in)
{
    const bool running = in.readU8() != 0;
    const uint16_t ticksFired = in.readU16();
    const uint16_t tickCount = in.readU16();
    const float duration = in.readF32();
    const float elapsed = in.readF32();
    if (in.failed()) {
        a_log("cSimpleTimer::Load(). Damaged record");
        return;
    }
    m_running = running;
    m_ticksFired = ticksFired;
    m_tickCount = tickCount;
    m_duration = duration;
    m_elapsed = elapsed;
}

// --- cAutoRepeater -----------------------------------------------------------------------------

void cAutoRepeater::Reset()
{
    m_key = -1;
    m_phase = 0.f;
    m_delayTimer = 0.f;
    m_repeatTimer = 0.f;
}

void cAutoRepeater::Update(float dt)
{
    if (m_key != -1 && KeyState(m_key) == INPUT_RELEASED) {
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

bool cAutoRepeater::IsTriggered(int key)
{
    const int32_t state = KeyState(key);
    const bool pressed = state == INPUT_PRESSED;
    if (pressed)
        m_delayTimer = m_delay;
    if ((pressed || state == INPUT_HELD) && key == m_key && m_repeatTimer <= 0.f
        && m_delayTimer <= 0.f) {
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

void cAutoRepeater::Load(aByteReader& in)
{
    const float phase = in.readF32();
    const float delayTimer = in.readF32();
    const float repeatTimer = in.readF32();
    const int32_t key = in.readI32();
    if (in.failed()) {
        a_log("cAutoRepeater::Load(). Damaged record");
        return;
    }
    m_phase = phase;
    m_delayTimer = delayTimer;
    m_repeatTimer = repeatTimer;
    m_key = key;
}
