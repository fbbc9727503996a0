/*
 * Steps the phase of a row of lights, either one at a time or as an overlapping wave, and saves
 * and restores that state. Start picks a random first light, and Update raises the light at the
 * current index until it hands over to the next, wrapping at the end. The wave reuses the fields
 * of the plain chain and adds the level from which its head's rise is measured. Update indexes the
 * lights by the current index, so the index must stay below their number whenever the chain runs.
 */
#include "Seekplay/Puzzles/AnimatedLights.h"

#include "Seekplay/Puzzles/KitRecord.h"
#include "util/a_random.h"

namespace {

constexpr float kBaseLevel = 0.2f;
constexpr float kWavePeriod = 2.f;
constexpr size_t kLightBytes = 3 * 4;

} // namespace

cAnimatedLights::cAnimatedLights()
    : m_baseLevel(kBaseLevel)
{
    // Not through the virtual slot: a wave's part does not exist yet and sets itself up.
    cAnimatedLights::Stop();
}

void cAnimatedLights::Start()
{
    if (m_lights.empty())
        return;
    // Goes through the virtual slot, so a wave also resets its start level here.
    Stop();
    m_current = static_cast<uint32_t>(static_cast<size_t>(a_rand()) % m_lights.size());
    m_running = true;
}

void cAnimatedLights::Stop()
{
    m_current = 0;
    m_running = false;
    for (sLight& light : m_lights)
        light.level = m_baseLevel;
}

void cAnimatedLights::Update(float t)
{
    if (!m_running || m_lights.empty())
        return;
    sLight& head = m_lights[m_current];
    head.level += t;
    // With a base of 0.2 the top is 1.8. Steps of 0.5 give 0.7, 1.2, 1.7 and then 2.2, which ends
    // the rise; the excess is dropped and the next light starts from the base.
    if (head.level >= TopLevel()) {
        head.level = m_baseLevel;
        ++m_current;
    }
    if (m_current >= m_lights.size())
        m_current = 0;
    for (size_t i = 0; i < m_lights.size(); ++i)
        if (i != m_current)
            m_lights[i].level = m_baseLevel;
}

float cAnimatedLights::GetBrightness(size_t index) const
{
    if (index >= m_lights.size())
        return m_baseLevel;
    const float level = m_lights[index].level;
    // Folds the rising level into a triangle: 0.7 gives 0.7, while 1.5 on the way down gives 0.5.
    return level < 1.f ? level : 2.f - level;
}

void cAnimatedLights::Save(aByteWriter& out) const
{
    out.writeU32(m_current);
    out.writeU32(static_cast<uint32_t>(m_lights.size()));
    for (const sLight& light : m_lights) {
        out.writeF32(light.x);
        out.writeF32(light.y);
        out.writeF32(light.level);
    }
    out.writeU8(m_running ? 1 : 0);
    out.writeF32(m_baseLevel);
}

bool cAnimatedLights::ReadRecord(aByteReader& in, Record& record) const
{
    record.current = in.readU32();
    const uint32_t count = in.readU32();
    if (in.failed() || count > in.remaining() / kLightBytes) {
        in.fail();
        return false;
    }
    // Update writes at the current index: one outside the lights refuses the record. A chain
    // without lights saves index 0, which no Update reads.
    if (count == 0 ? record.current != 0 : record.current >= count) {
        in.fail();
        return false;
    }
    record.lights.resize(count);
    for (sLight& light : record.lights) {
        light.x = in.readF32();
        light.y = in.readF32();
        light.level = in.readF32();
    }
    in.readFlag(record.running);
    record.baseLevel = in.readF32();
    return !in.failed();
}

// Takes the record as it is, so it should come from a ReadRecord that returned true, which has
// checked the index against the lights.
void cAnimatedLights::Apply(const Record& record)
{
    m_current = record.current;
    m_lights = record.lights;
    m_running = record.running;
    m_baseLevel = record.baseLevel;
}

void cAnimatedLights::Load(aByteReader& in)
{
    ReadAndApply(*this, in);
}

cAnimatedLightsWave::cAnimatedLightsWave()
{
    cAnimatedLightsWave::Stop();
    m_period = kWavePeriod;
}

void cAnimatedLightsWave::Stop()
{
    cAnimatedLights::Stop();
    m_startLevel = m_baseLevel;
}

void cAnimatedLightsWave::Advance()
{
    ++m_current;
    m_startLevel = m_baseLevel;
    if (m_current >= m_lights.size())
        m_current = 0;
}

void cAnimatedLightsWave::Update(float t)
{
    if (!m_running || m_lights.empty())
        return;
    // Lights that finished their rise wait at the base level until the wave comes round again.
    for (size_t i = 0; i < m_lights.size(); ++i) {
        sLight& light = m_lights[i];
        // The exact comparison works because resting lights are assigned m_baseLevel itself. Only
        // the head may leave the base; lights already rising carry on without it.
        if (light.level != m_baseLevel || i == m_current) {
            light.level += t;
            if (light.level >= TopLevel())
                light.level = m_baseLevel;
        }
    }
    const float head = m_lights[m_current].level;
    const float step = m_period / static_cast<float>(m_lights.size());
    // With 4 lights and a period of 2.0 the step is 0.5, so a head that started at 0.2 hands over
    // at 0.7 and goes on rising. A single light has a step of 2.0, more than its rise of 1.6, so
    // there the hand-over comes from the return to the base.
    if (head == m_baseLevel || head - m_startLevel >= step)
        Advance();
}

void cAnimatedLightsWave::Save(aByteWriter& out) const
{
    cAnimatedLights::Save(out);
    out.writeF32(m_startLevel);
    out.writeF32(m_period);
}

bool cAnimatedLightsWave::ReadRecord(aByteReader& in, Record& record) const
{
    // The part of the plain chain comes first in the bytes, so it has to be read before the two
    // floats of the wave.
    if (!cAnimatedLights::ReadRecord(in, record))
        return false;
    record.startLevel = in.readF32();
    record.period = in.readF32();
    return !in.failed();
}

void cAnimatedLightsWave::Apply(const Record& record)
{
    cAnimatedLights::Apply(record);
    m_startLevel = record.startLevel;
    m_period = record.period;
}

void cAnimatedLightsWave::Load(aByteReader& in)
{
    ReadAndApply(*this, in);
}
