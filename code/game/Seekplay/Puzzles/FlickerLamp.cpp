/*
 * Computes a lamp's flickering brightness frame by frame from lists of amplitudes. ReadSettings
 * fills the limits and curves and ends with Start, which draws a curve; Update then waits out that
 * curve's pause, moves the brightness from target to target and finally back to zero, where
 * another curve is drawn. The sign of m_step holds the direction of travel, so it changes during
 * play and is saved with the other state. Loading has two stages: ReadRecord checks the data into
 * a Record without touching the lamp, and Apply takes it over.
 */
#include "Seekplay/Puzzles/FlickerLamp.h"

#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/SItemFullId.h"
#include "kernel/a_options.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr const char* kFlickerLampSetup = "FLATSETUP";
constexpr const char* kCurve = "FLAT";
constexpr const char* kAmplitudes = "ampl";
// What a pause shortened below nothing becomes.
constexpr float kShortestPause = 0.05f;

// A FLATSETUP value: absent is 0; one that is negative or no number is refused (0, logged).
float ReadLimit(
    const aOptionsFile& ini, const char* key, bool mayBeNegative, const std::string& owner)
{
    const float value = ini.GetFloatDef(key, 0.f);
    if (std::isfinite(value) && (mayBeNegative || value >= 0.f))
        return value;
    a_log("CFlickerLamp: room '%s', [%s] %s = '%s' refused: not a %snumber", owner.c_str(),
        kFlickerLampSetup, key, ini.GetString(key).c_str(), mayBeNegative ? "" : "positive ");
    return 0.f;
}

// The numbers of an ampl list; false when it holds none, or one that is not finite. Pieces that
// are no number read 0, as the lamp's data has always read them.
bool ReadAmplitudes(const std::string& value, std::vector<float>& out)
{
    // On false the output may already hold some values, so the caller must drop it. Pieces "0.4",
    // "x" and "1" give 0.4, 0 and 1, while a lone "x" gives false because no piece was a number.
    std::vector<std::string> pieces;
    SplitList(value, pieces);
    bool number = false;
    for (const std::string& piece : pieces) {
        char* end = nullptr;
        const float amplitude = std::strtof(piece.c_str(), &end);
        if (end == piece.c_str()) {
            out.push_back(0.f);
            continue;
        }
        if (!std::isfinite(amplitude))
            return false;
        number = true;
        out.push_back(amplitude);
    }
    return number;
}

bool UsableCurve(const CFlickerLamp::SCurve& curve)
{
    if (curve.amplitudes.empty() || !std::isfinite(curve.pause) || curve.pause < 0.f)
        return false;
    for (const float amplitude : curve.amplitudes)
        if (!std::isfinite(amplitude))
            return false;
    return true;
}

} // namespace

void CFlickerLamp::ReadSettings(aOptionsFile& ini, const std::string& owner)
{
    m_owner = owner;
    // The limits are read before the curves because each curve's pause is drawn between pauseMIN
    // and pauseMAX. Without the section the members keep the values they had.
    if (ini.SelectSection(kFlickerLampSetup)) {
        m_speed = ReadLimit(ini, "speed", false, owner);
        m_step = ReadLimit(ini, "step", true, owner);
        m_pauseMin = ReadLimit(ini, "pauseMIN", false, owner);
        m_pauseMax = ReadLimit(ini, "pauseMAX", false, owner);
    }
    // Refused sections count towards index too, so the logged number is the section's place among
    // the FLAT sections of this walk.
    for (int index = 1; !ini.IsEnd(); ini.NextSection()) {
        if (ini.GetSectionName() != kCurve)
            continue;
        SCurve curve;
        const bool read = ini.HasKey(kAmplitudes)
            && ReadAmplitudes(ini.GetString(kAmplitudes), curve.amplitudes);
        if (read) {
            // Drawn once here, so a curve waits the same time on every run unless ShortenPauses or
            // a load changes it.
            curve.pause = RandomFloat(m_pauseMin, m_pauseMax);
            SetCurves(curve);
        } else {
            a_log("CFlickerLamp: room '%s', [%s] number %d refused: its %s holds no list of "
                  "numbers",
                owner.c_str(), kCurve, index, kAmplitudes);
        }
        ++index;
    }
    Start();
}

// Adds to the curves already held and silently skips unusable ones. The size limit keeps the count
// within the signed 32-bit number that Save writes.
void CFlickerLamp::SetCurves(const SCurve& curve)
{
    if (UsableCurve(curve)
        && m_curves.size() < static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        m_curves.push_back(curve);
}

uint32_t CFlickerLamp::DrawCurve() const
{
    if (m_curves.empty())
        return 0;
    // The unsigned cast keeps the index in range: a draw of 7 with 3 curves gives 1. The same
    // curve may come up twice running.
    return static_cast<uint32_t>(a_rand()) % static_cast<uint32_t>(m_curves.size());
}

void CFlickerLamp::Start()
{
    m_pauseElapsed = 0.f;
    m_pointIndex = 0;
    m_returning = false;
    if (m_curves.empty()) {
        m_currentCurve = 0;
        m_pointCount = 0;
        m_target = 0.f;
        a_log("CFlickerLamp: room '%s' has no usable flicker curve: the lamp stays dark",
            m_owner.c_str());
        return;
    }
    m_currentCurve = DrawCurve();
    const SCurve& curve = m_curves[m_currentCurve];
    m_pointCount = static_cast<int32_t>(curve.amplitudes.size());
    m_target = curve.amplitudes.front();
}

float CFlickerLamp::Update(float dt)
{
    if (m_curves.empty() || m_currentCurve >= m_curves.size()) {
        m_brightness = 0.f;
        return m_brightness;
    }
    const SCurve& curve = m_curves[m_currentCurve];
    // Brightness holds during the pause. The frame that completes it plays the sound once and does
    // not move yet; a pause of 0 skips this block and so the sound.
    if (m_pauseElapsed < curve.pause) {
        m_pauseElapsed += dt;
        if (m_pauseElapsed >= curve.pause && m_sound)
            m_sound->Play(false, false);
        return m_brightness;
    }

    // Speed 2, step 1 and dt 0.1 add 0.2 a frame. From 0 towards 0.5 the third frame gives 0.6,
    // which is set back to 0.5; if the next amplitude is 0.2, the step turns to -1 and the
    // brightness falls.
    m_brightness += m_speed * m_step * dt;
    // A speed beyond every float overshoots any target: it is reached at once.
    if (!std::isfinite(m_brightness))
        m_brightness = m_target;
    // A step of 0 satisfies neither side, so the brightness then stays where it is.
    const bool reached
        = (m_step > 0.f && m_brightness >= m_target) || (m_step < 0.f && m_brightness <= m_target);
    if (!reached)
        return m_brightness;

    ++m_pointIndex;
    if (m_pointIndex < m_pointCount
        && static_cast<size_t>(m_pointIndex) < curve.amplitudes.size()) {
        m_nextAmplitude = curve.amplitudes[static_cast<size_t>(m_pointIndex)];
        // Snapping to the target drops the overshoot of a long frame, so it does not carry over
        // into the next leg.
        m_brightness = m_target;
        if ((m_step > 0.f && m_nextAmplitude < m_target)
            || (m_step < 0.f && m_nextAmplitude > m_target))
            m_step = -m_step;
        m_target = m_nextAmplitude;
        return m_brightness;
    }
    // The points are used up: one more leg leads to zero, and m_returning tells the end of that
    // leg from this first arrival.
    if (!m_returning) {
        if (m_step > 0.f)
            m_step = -m_step;
        m_target = 0.f;
        m_returning = true;
        return m_brightness;
    }
    m_currentCurve = DrawCurve();
    m_brightness = 0.f;
    m_pointCount = static_cast<int32_t>(m_curves[m_currentCurve].amplitudes.size());
    m_pauseElapsed = 0.f;
    m_pointIndex = 0;
    m_returning = false;
    return 0.f;
}

void CFlickerLamp::ShortenPauses(float amount)
{
    for (SCurve& curve : m_curves)
        curve.pause = curve.pause - amount >= 0.f ? curve.pause - amount : kShortestPause;
}

uint8_t CFlickerLamp::ToAlpha(float brightness, float scale)
{
    const float value = brightness * 255.f * scale;
    // Written as a negation so that NaN gives 0 too, since converting NaN to an integer is
    // undefined. Brightness 0.5 at scale 1 is 127.5 and is cut to 127.
    if (!(value > 0.f))
        return 0;
    if (value >= 255.f)
        return 255;
    return static_cast<uint8_t>(value);
}

// ReadRecord reads these fields in exactly this order, so a change here needs the same change
// there and makes records already written unreadable.
void CFlickerLamp::Save(aByteWriter& out) const
{
    out.writeI32(static_cast<int32_t>(m_curves.size()));
    for (const SCurve& curve : m_curves) {
        out.writeI32(static_cast<int32_t>(curve.amplitudes.size()));
        for (const float amplitude : curve.amplitudes)
            out.writeF32(amplitude);
        out.writeF32(curve.pause);
    }
    out.writeU32(m_currentCurve);
    for (const float value :
        { m_brightness, m_step, m_pauseElapsed, m_pauseMin, m_pauseMax, m_speed })
        out.writeF32(value);
    out.writeI32(m_pointCount);
    out.writeI32(m_pointIndex);
    out.writeF32(m_target);
    out.writeF32(m_nextAmplitude);
    out.writeU8(m_returning ? 1 : 0);
    SaveSoundState(m_sound, out);
}

bool CFlickerLamp::ReadRecord(aByteReader& in, Record& record) const
{
    using record_fields::ReadFloat;
    const auto refuse = [&in] {
        in.fail();
        return false;
    };
    // A curve takes at least its count, one amplitude and its pause.
    constexpr size_t kLeastCurve = 12;
    const int32_t count = in.readI32();
    // Checked before the allocation so that a damaged count cannot ask for huge memory: with 100
    // bytes left, at most 8 curves are accepted.
    if (in.failed() || count < 0 || static_cast<size_t>(count) > in.remaining() / kLeastCurve)
        return refuse();
    record.curves.assign(static_cast<size_t>(count), SCurve());
    for (SCurve& curve : record.curves) {
        const int32_t amplitudes = in.readI32();
        if (in.failed() || amplitudes < 1 || static_cast<size_t>(amplitudes) > in.remaining() / 4)
            return refuse();
        curve.amplitudes.resize(static_cast<size_t>(amplitudes));
        for (float& amplitude : curve.amplitudes)
            if (!ReadFloat(in, amplitude))
                return false;
        if (!ReadFloat(in, curve.pause) || curve.pause < 0.f)
            return refuse();
    }
    record.currentCurve = in.readU32();
    for (float* value : { &record.brightness, &record.step, &record.pauseElapsed, &record.pauseMin,
             &record.pauseMax, &record.speed })
        if (!ReadFloat(in, *value))
            return false;
    if (record.pauseMin < 0.f || record.pauseMax < 0.f || record.speed < 0.f)
        return refuse();
    record.pointCount = in.readI32();
    record.pointIndex = in.readI32();
    if (!ReadFloat(in, record.target) || !ReadFloat(in, record.nextAmplitude)
        || !in.readFlag(record.returning))
        return false;
    const uint8_t* sound = in.cursor();
    const size_t at = in.position();
    // Read without a sound merely to find where its state ends; the raw bytes are copied for Apply
    // to replay into m_sound.
    if (!LoadSoundState(in, nullptr))
        return false;
    record.sound.assign(sound, sound + (in.position() - at));

    // The walk must stand on its curves: the current one among them, its points within it.
    const size_t points = record.curves.empty()
        ? 0
        : (record.currentCurve < record.curves.size()
                ? record.curves[record.currentCurve].amplitudes.size()
                : 0);
    // Without curves the index must be 0, as Start leaves it, and points is 0, which forces
    // pointCount to 0 below.
    if (record.curves.empty() ? record.currentCurve != 0
                              : record.currentCurve >= record.curves.size())
        return refuse();
    // During the return to zero the index equals the count, so it may lie past the last point.
    if (record.pointCount < 0 || static_cast<size_t>(record.pointCount) > points
        || record.pointIndex < 0 || record.pointIndex > record.pointCount + 1)
        return refuse();
    return !in.failed();
}

// Checks nothing itself and relies on ReadRecord having accepted the record. The owner name and
// the sound pointer are not part of the record and stay as they are.
void CFlickerLamp::Apply(const Record& record)
{
    m_curves = record.curves;
    m_currentCurve = record.currentCurve;
    m_brightness = record.brightness;
    m_step = record.step;
    m_pauseElapsed = record.pauseElapsed;
    m_pauseMin = record.pauseMin;
    m_pauseMax = record.pauseMax;
    m_speed = record.speed;
    m_pointCount = record.pointCount;
    m_pointIndex = record.pointIndex;
    m_target = record.target;
    m_nextAmplitude = record.nextAmplitude;
    m_returning = record.returning;
    aByteReader sound(record.sound.data(), record.sound.size());
    LoadSoundState(sound, m_sound);
}
