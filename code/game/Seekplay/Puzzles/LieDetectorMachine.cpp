/*
 * Simulates a polygraph: a bank of scrolling traces whose swings depend on whether the answer
 * given was a lie or the truth. The machine lays out its tracks once from the room's settings and
 * is itself the sensor they read, so each track holds a reference back to it. Choosing a mode
 * starts the reactions by random draw. Update then counts each reaction down, and at every
 * interval a track asks the machine for a level, turns it into an offset and puts it at the front
 * of its samples, which Render joins with lines. Saved state is parsed into a separate record
 * before it is copied into the tracks.
 */
#include "Seekplay/Puzzles/LieDetectorMachine.h"

#include "Seekplay/Puzzles/KitRecord.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SeededRand.h"
#include "gfx/a_gdi.h"
#include "kernel/a_options.h"
#include "sound/a_sound.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr const char* kLieDetectorMachineSection = "LieDetector";
constexpr const char* kSound = "polygraph";
// The longest a reaction lasts, seconds.
constexpr double kMaxReaction = 4.0;
// Seeds of the machine's draws.
constexpr int32_t kSeedValue = 0;
constexpr int32_t kSeedReactTime = 30000;
constexpr int32_t kSeedReacts = 50000;
// A settled track walks its drift by this much a sample.
constexpr float kSettleStep = 0.1f;
// Pixels between two samples of the trace.
constexpr float kSampleSpacing = 2.f;
// The smallest track of a record: x, y, sign, drift, timer, reacts, reactTime, sample count.
constexpr size_t kMinTrackBytes = 4 * 5 + 1 + 4 + 4;

double Fraction(int value)
{
    return static_cast<double>(value) / A_RAND_MAX;
}

// The number of samples a track of the band holds; 0 for a count it cannot hold.
size_t SampleCount(float width, float diagramStart, uint32_t maxSamples)
{
    // The trace runs left from the diagram start to the band's left edge, one sample per two
    // pixels: width 400 and start 0.75 give 300 pixels and 150 samples.
    const float count = width * diagramStart * 0.5f;
    // Checked while still a float, because converting a negative, huge or NaN value to size_t is
    // undefined. The + 1 lets a count such as maxSamples + 0.5 pass, since it truncates to
    // maxSamples.
    if (!std::isfinite(count) || count < 0.f || count >= static_cast<float>(maxSamples) + 1.f) {
        a_log("CLieDetectorMachine: a track of %g samples cannot be made, it holds none",
            static_cast<double>(count));
        return 0;
    }
    return static_cast<size_t>(count);
}

// The generator's seed for a sensor value: its ten-thousandths, truncated; 0 for a value that
// has none.
uint32_t MagnitudeSeed(float v)
{
    const double scaled = static_cast<double>(v) * 10000.0;
    // Written as a negated range test so that NaN, which fails both comparisons, also yields 0.
    // Inside the range the cast to int32_t is defined: 0.5 becomes 5000.
    if (!(scaled > -2147483648.0 && scaled < 2147483648.0))
        return 0;
    return static_cast<uint32_t>(static_cast<int32_t>(scaled));
}

} // namespace

// --- one track -----------------------------------------------------------------------------------

CLieDetectorMachine::STrack::STrack(ISensor& sensor, float x, float y, float width, float height,
    float interval, float diagramStart, aSoundBase* sound, uint32_t maxSamples)
    : m_sensor(sensor)
    , m_height(height)
    , m_width(width)
    , m_diagramStart(diagramStart)
    , m_x(x)
    , m_y(y)
    , m_samples(SampleCount(width, diagramStart, maxSamples), kEmptySample)
    , m_interval(interval)
{
    // Each track plays its own copy, so starting or stopping one reaction does not cut off another
    // track's sound. A null sound or one of another type leaves the track silent.
    if (auto* own = dynamic_cast<aSound*>(sound))
        m_sound = std::make_unique<aSound>(*own);
}

CLieDetectorMachine::STrack::~STrack() = default;

void CLieDetectorMachine::STrack::Start()
{
    // Rounds the draw to 0 or 1: 0.3 gives trunc(0.8) = 0 and no reaction, 0.7 gives trunc(1.2) =
    // 1.
    m_reacts = std::trunc(Fraction(SeededRand(kSeedReacts)) + 0.5) > 0.0;
    if (m_reacts)
        m_reactTime = static_cast<float>(Fraction(SeededRand(kSeedReactTime)) * kMaxReaction);
}

void CLieDetectorMachine::STrack::React(float seconds)
{
    m_reacts = true;
    m_reactTime = seconds;
}

void CLieDetectorMachine::STrack::Update(float dt)
{
    // Counted down before the sampling below, so a reaction that ends in this frame already gives
    // a calm sample. The clamp keeps the time from going negative, which ReadRecord would refuse.
    if (m_reactTime > 0.f)
        m_reactTime = std::max(0.f, m_reactTime - dt);
    // At most one sample is taken per call and the overshoot is dropped. With an interval of 0.1
    // and frames of 0.04 the timer reads 0.04, 0.08, 0.12, and the fourth call samples.
    if (m_timer >= m_interval) {
        const float v = m_sensor.GetValue(m_reactTime > 0.f, m_reacts);
        PushSample(Sample(v));
        m_timer = 0.f;
    } else {
        m_timer += dt;
    }
    if (!m_sound)
        return;
    if (m_reactTime > 0.f) {
        // Started again whenever it has run out, so a sound shorter than the reaction still covers
        // it.
        if (!m_sound->IsPlaying())
            m_sound->Play(false, false);
    } else if (m_sound->IsPlaying()) {
        m_sound->Stop();
    }
}

float CLieDetectorMachine::STrack::Sample(float v)
{
    // Keeps the seed made from v at 10000 or below, the range the note on the generator further
    // down relies on.
    v = std::min(v, 1.f);
    if (m_reactTime > 0.f) {
        // During a reaction the baseline wanders at random by up to one pixel a sample, either
        // way.
        const double direction = Fraction(SeededRand(kSeedValue)) < 0.5 ? -1.0 : 1.0;
        const double step = Fraction(SeededRand(kSeedValue));
        m_drift = static_cast<float>(m_drift + direction * step);
    } else if (m_drift > 0.f) {
        // After a reaction the baseline returns to the middle and then hovers about it: 0.25,
        // 0.15, 0.05, -0.05, 0.05.
        m_drift -= kSettleStep;
    } else {
        m_drift += kSettleStep;
    }
    // The swing nearly follows v: the generator's first value for a seed up to 10000 grows with it.
    a_srand(MagnitudeSeed(v));
    const double magnitude = Fraction(a_rand());
    // Half the band's height is the largest swing: height 60, magnitude 0.5, sign 1 and drift 2
    // give 17 pixels below the middle.
    const float result
        = static_cast<float>(magnitude * m_height * 0.5 * m_sign + static_cast<double>(m_drift));
    // Flipping the side for each sample is what makes the trace a zigzag.
    m_sign = -m_sign;
    return result;
}

void CLieDetectorMachine::STrack::PushSample(float sample)
{
    // An empty track has no end() - 1 to move from and no front to write.
    if (m_samples.empty())
        return;
    // The newest sample sits at index 0 and the oldest falls off the end. The ranges overlap
    // towards the right, so the move has to run from the back.
    std::move_backward(m_samples.begin(), m_samples.end() - 1, m_samples.end());
    m_samples.front() = sample;
}

void CLieDetectorMachine::STrack::GetTracePoints(std::vector<aVector2>& points) const
{
    points.clear();
    const float x0 = m_x + m_diagramStart * m_width;
    const float mid = m_y + m_height * 0.5f;
    const float bottom = m_y + m_height;
    // Slots fill from the front, so the first empty one ends the trace. Points run from newest to
    // oldest, and a swing beyond the band is flattened at its edge.
    for (size_t j = 0; j < m_samples.size() && m_samples[j] != kEmptySample; ++j)
        points.emplace_back(x0 - kSampleSpacing * static_cast<float>(j),
            std::clamp(mid + m_samples[j], m_y, bottom));
}

void CLieDetectorMachine::STrack::Render(aGDI& gdi) const
{
    std::vector<aVector2> points;
    GetTracePoints(points);
    // The drawer is shared with the caller, so its colour is put back after the lines.
    const uint32_t color = gdi.color;
    gdi.color = 0xFF000000u;
    for (size_t j = 1; j < points.size(); ++j)
        gdi.drawLine(points[j - 1].x, points[j - 1].y, points[j].x, points[j].y);
    gdi.color = color;
}

// The field order must match ReadRecord, and kMinTrackBytes must follow any change: 20 + 1 + 4 + 4
// = 29 bytes before the samples. Unfilled slots are written too.
void CLieDetectorMachine::STrack::Save(aByteWriter& out) const
{
    out.writeF32(m_x);
    out.writeF32(m_y);
    out.writeI32(m_sign);
    out.writeF32(m_drift);
    out.writeF32(m_timer);
    out.writeU8(m_reacts ? 1 : 0);
    out.writeF32(m_reactTime);
    out.writeU32(static_cast<uint32_t>(m_samples.size()));
    for (float sample : m_samples)
        out.writeF32(sample);
}

void CLieDetectorMachine::STrack::Apply(const Record& record)
{
    m_x = record.x;
    m_y = record.y;
    m_sign = record.sign;
    m_drift = record.drift;
    m_timer = record.timer;
    m_reacts = record.reacts;
    m_reactTime = record.reactTime;
    // The saved trace fills the track from its newest end; slots it does not reach hold nothing.
    std::fill(m_samples.begin(), m_samples.end(), kEmptySample);
    // The track keeps the length its settings gave it; older samples that do not fit are dropped.
    std::copy_n(record.samples.begin(), std::min(record.samples.size(), m_samples.size()),
        m_samples.begin());
    // Only stopping is needed here: if the restored reaction is still running, the next Update
    // starts the sound.
    if (m_sound && m_reactTime <= 0.f && m_sound->IsPlaying())
        m_sound->Stop();
}

// --- the machine ---------------------------------------------------------------------------------

CLieDetectorMachine::CLieDetectorMachine(aOptionsFile& roomIni, CRoomBase* room)
    : m_room(room)
{
    ReadParams(roomIni);
    CreateTracks();
}

CLieDetectorMachine::~CLieDetectorMachine() = default;

void CLieDetectorMachine::ReadParams(aOptionsFile& roomIni)
{
    // Without the section m_params keeps its initial values, and the constructor still goes on to
    // create tracks from them.
    if (!roomIni.SelectSection(kLieDetectorMachineSection)) {
        a_log("Ini file has not lie detector parameters.");
        return;
    }
    LieDetectorParams defaults;
    m_params.trackNumber = roomIni.GetUIntDef("trackNumber", defaults.trackNumber);
    m_params.trackSpeed = roomIni.GetFloatDef("trackSpeed", defaults.trackSpeed);
    m_params.truthAmplitude = roomIni.GetFloatDef("truthAmplitude", defaults.truthAmplitude);
    m_params.lieAmplitude = roomIni.GetFloatDef("lieAmplitude", defaults.lieAmplitude);
    m_params.amplitude = roomIni.GetFloatDef("amplitude", defaults.amplitude);
    m_params.diagramStart = roomIni.GetFloatDef("diagramStart", defaults.diagramStart);
    // Kept in 16 bits, as the settings always were.
    m_params.x = static_cast<int16_t>(roomIni.GetIntDef("x", defaults.x));
    m_params.y = static_cast<int16_t>(roomIni.GetIntDef("y", defaults.y));
    // Values outside the 16-bit range wrap: 70000 becomes 4464.
    m_params.width = static_cast<uint16_t>(roomIni.GetIntDef("width", defaults.width));
    m_params.height = static_cast<uint16_t>(roomIni.GetIntDef("height", defaults.height));
}

void CLieDetectorMachine::CreateTracks()
{
    m_tracks.clear();
    const uint32_t count = m_params.trackNumber;
    if (count == 0)
        return;
    // The zero check above must come first, as this divides by the count. The test also limits how
    // many tracks a setting can create.
    if (m_params.height / count < static_cast<uint32_t>(kMinBandHeight)) {
        a_log("Track width of lie detector is very little.");
        return;
    }
    // Rounded to whole pixels, halves upwards: height 250 over 4 tracks gives bands of 63.
    const float band = std::trunc(static_cast<float>(m_params.height) / count + 0.5f);
    aSoundBase* sound = m_room ? m_room->GetSound(kSound) : nullptr;
    for (uint32_t i = 0; i < count; ++i)
        m_tracks.push_back(std::make_unique<STrack>(*this, static_cast<float>(m_params.x),
            static_cast<float>(m_params.y) + static_cast<float>(i) * band,
            static_cast<float>(m_params.width), band, m_params.trackSpeed, m_params.diagramStart,
            sound, kMaxSamples / count));
}

// The tracks call this with their own reaction state. Both flags must be set for the mode's
// amplitude to apply; otherwise the level is scaled by the calm one.
float CLieDetectorMachine::GetValue(bool inReaction, bool reacts)
{
    const double level = Fraction(SeededRand(kSeedValue));
    if (!inReaction || !reacts)
        return static_cast<float>(level * m_params.amplitude);
    if (m_mode == kModeLie)
        return static_cast<float>(level * m_params.lieAmplitude);
    if (m_mode == kModeTruth)
        return static_cast<float>(level * m_params.truthAmplitude);
    return 0.f;
}

void CLieDetectorMachine::StartTracks()
{
    bool moved = false;
    for (const auto& track : m_tracks) {
        // Called as its own statement so that every track makes its draw; inside the || below, it
        // would be skipped once one track had moved.
        track->Start();
        moved = moved || track->Reacts();
    }
    // Each track's draw leaves it still half the time, so about one answer in sixteen would move
    // no track at all, and a lie would read as the quiet truth: the top track then reacts, as long
    // as a reaction can last.
    if (!moved && !m_tracks.empty())
        m_tracks.front()->React(static_cast<float>(kMaxReaction));
}

void CLieDetectorMachine::SetLieMode()
{
    m_mode = kModeLie;
    StartTracks();
}

void CLieDetectorMachine::SetTruthMode()
{
    m_mode = kModeTruth;
    StartTracks();
}

void CLieDetectorMachine::Update(float dt)
{
    for (const auto& track : m_tracks)
        track->Update(dt);
}

void CLieDetectorMachine::Render(aGDI& gdi) const
{
    for (const auto& track : m_tracks)
        track->Render(gdi);
}

// --- the record ----------------------------------------------------------------------------------

void CLieDetectorMachine::Save(aByteWriter& out) const
{
    out.writeU32(static_cast<uint32_t>(m_mode));
    out.writeU32(static_cast<uint32_t>(m_tracks.size()));
    for (const auto& track : m_tracks)
        track->Save(out);
}

bool CLieDetectorMachine::ReadRecord(aByteReader& in, Record& record) const
{
    const uint32_t mode = in.readU32();
    const uint32_t count = in.readU32();
    // Dividing what remains by the smallest track size bounds the count before the loop, without a
    // multiplication that could overflow.
    if (in.failed() || mode > kModeTruth || count > in.remaining() / kMinTrackBytes) {
        in.fail();
        return false;
    }
    record.mode = static_cast<int32_t>(mode);
    record.tracks.clear();
    for (uint32_t i = 0; i < count; ++i) {
        STrack::Record track;
        track.x = in.readF32();
        track.y = in.readF32();
        track.sign = in.readI32();
        track.drift = in.readF32();
        track.timer = in.readF32();
        in.readFlag(track.reacts);
        track.reactTime = in.readF32();
        const uint32_t samples = in.readU32();
        // Checked before the resize, so a damaged count cannot request more memory than the record
        // has bytes for.
        if (in.failed() || samples > in.remaining() / 4) {
            in.fail();
            return false;
        }
        track.samples.resize(samples);
        bool finite = std::isfinite(track.x) && std::isfinite(track.y) && std::isfinite(track.drift)
            && std::isfinite(track.timer) && std::isfinite(track.reactTime);
        for (float& sample : track.samples) {
            sample = in.readF32();
            finite = finite && std::isfinite(sample);
        }
        // Sample multiplies by the sign and only ever negates it, so any value but 1 or -1 would
        // rescale every later swing.
        if (in.failed() || !finite || (track.sign != 1 && track.sign != -1)
            || track.reactTime < 0.f) {
            in.fail();
            return false;
        }
        // Surplus tracks are still read and checked, which leaves the reader at the end of the
        // record, but they are not kept.
        if (i < m_tracks.size())
            record.tracks.push_back(std::move(track));
    }
    return true;
}

void CLieDetectorMachine::Apply(const Record& record)
{
    m_mode = record.mode;
    // If the record holds fewer tracks than the machine, the remaining ones keep their present
    // state.
    for (size_t i = 0; i < record.tracks.size() && i < m_tracks.size(); ++i)
        m_tracks[i]->Apply(record.tracks[i]);
}

void CLieDetectorMachine::Load(aByteReader& in)
{
    if (!ReadAndApply(*this, in))
        a_log("CLieDetectorMachine::Load(). Damaged record");
}
