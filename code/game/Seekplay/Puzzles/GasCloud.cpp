/*
 * Fills an area with randomly varied puffs of one picture, lets pulse points dim and brighten the
 * puffs near them, and on request clears the cloud by fading some puffs and flying the rest to a
 * clear point. Pulse points have to be added before Build, which records the puffs within their
 * radius, and Reset has to come before StartClearing, which needs screen positions. Points and
 * clearing lists hold indices into the puff vector, so its order must not change once they are
 * filled. Each frame Update works out alpha, scale and angle, and Draw only reads them.
 */
#include "Seekplay/Puzzles/GasCloud.h"

#include "Seekplay/Rooms/RecordFields.h"
#include "gfx/a_image.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <cmath>
#include <utility>

namespace {

constexpr float kGasCloudRandMax = static_cast<float>(A_RAND_MAX);

// A uniform draw in 0..1.
float Unit()
{
    return static_cast<float>(a_rand()) / kGasCloudRandMax;
}

float CloudDistance(const aVector2& a, const aVector2& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Into 0..1 for aColor's setters, which refuse anything else; a value that is no number is 0.
float Channel(float value)
{
    // No number fails both comparisons and so ends up as 0.
    if (value > 1.f)
        return 1.f;
    return value >= 0.f ? value : 0.f;
}

// A puff still waiting out its clearing delay counts the step; it moves once the delay is over.
bool Waits(SGasPuff& puff, float dt)
{
    // The step that ends the delay still counts as waiting. With a delay of 0.5 and steps of 0.3
    // the second call sets moving, and the third is the first to let the puff move.
    if (puff.moving)
        return false;
    puff.waited += dt;
    if (puff.waited > puff.delay)
        puff.moving = true;
    return true;
}

void WriteFlag(aByteWriter& out, bool flag)
{
    out.writeU8(flag ? 1 : 0);
}

void WriteVector(aByteWriter& out, const aVector2& v)
{
    out.writeF32(v.x);
    out.writeF32(v.y);
}

void WriteIndices(aByteWriter& out, const std::vector<int32_t>& indices)
{
    out.writeI32(static_cast<int32_t>(indices.size()));
    for (int32_t index : indices)
        out.writeI32(index);
}

bool ReadVector(aByteReader& in, aVector2& v)
{
    return record_fields::ReadFloat(in, v.x) && record_fields::ReadFloat(in, v.y);
}

// Reads in list order and stops at the first failure, so the lists given here must follow the
// order in which Save writes the values.
bool ReadFloats(aByteReader& in, std::initializer_list<float*> fields)
{
    for (float* field : fields)
        if (!record_fields::ReadFloat(in, *field))
            return false;
    return true;
}

// A count and that many puff indices below `puffs`.
bool ReadIndices(aByteReader& in, size_t puffs, std::vector<int32_t>& indices)
{
    size_t count = 0;
    if (!record_fields::ReadCount(in, sizeof(int32_t), count))
        return false;
    indices.resize(count);
    for (int32_t& index : indices) {
        index = in.readI32();
        // UpdatePulses and Update use these indices without a check of their own, so one out of
        // range has to fail here: with 5 puffs, 0 to 4 pass.
        if (in.failed() || index < 0 || static_cast<size_t>(index) >= puffs) {
            in.fail();
            return false;
        }
    }
    return true;
}

// The chain of && fixes the reading order and stops at the first bad field. It mirrors the puff
// loop in Save, and the two have to change together. The picture is not part of the record;
// ReadRecord sets it.
bool ReadPuff(aByteReader& in, SGasPuff& puff)
{
    return record_fields::ReadFloat(in, puff.alpha) && record_fields::ReadFloat(in, puff.angle)
        && in.readFlag(puff.rotating) && in.readFlag(puff.done)
        && in.readFlag(puff.moving) && record_fields::ReadCurve(in, puff.path)
        && record_fields::ReadFloat(in, puff.brightness) && ReadVector(in, puff.screen)
        && ReadVector(in, puff.pivot)
        && ReadFloats(in,
            { &puff.baseAlpha, &puff.baseAngle, &puff.baseBrightness, &puff.baseScale,
                &puff.rotationDirection, &puff.travelDistance, &puff.rotationSpeed, &puff.delay,
                &puff.waited, &puff.scale })
        && ReadVector(in, puff.position) && ReadVector(in, puff.basePivot);
}

// Needs the number of puffs already read, to check the point's indices against it.
bool ReadPulsePoint(aByteReader& in, size_t puffs, SPulsePoint& point)
{
    return ReadIndices(in, puffs, point.puffs) && ReadVector(in, point.position)
        && ReadFloats(in,
            { &point.initialIntensity, &point.radius, &point.pause, &point.start, &point.speed,
                &point.screen.x, &point.screen.y, &point.intensity, &point.workRadius,
                &point.workPause, &point.workStart, &point.workSpeed, &point.timer,
                &point.direction })
        && in.readFlag(point.waiting) && in.readFlag(point.pulsing);
}

} // namespace

// ---- Building -----------------------------------------------------------------------------------

void CGasCloud::AddPulsePoint(const SPulsePoint& point)
{
    // Only Build fills the puff list, so indices the caller passes in are dropped, and a point
    // added after Build touches none of the puffs made before. Full intensity means that a point
    // leaves its puffs unchanged until its first pulse.
    SPulsePoint added = point;
    added.initialIntensity = 1.f;
    added.puffs.clear();
    m_points.push_back(std::move(added));
}

// Adds to the puffs already there, so several areas can make up one cloud. A refused call leaves
// the earlier puffs alone.
void CGasCloud::Build(
    uint16_t cellWidth, uint16_t cellHeight, const aRect& area, int16_t count, aImage* image)
{
    if (!image) {
        a_log("CGasCloud::Build(). No picture: the cloud has no puffs");
        return;
    }
    if (cellWidth == 0 || cellHeight == 0) {
        a_log("CGasCloud::Build(). Cell %ux%u: the cloud has no puffs", cellWidth, cellHeight);
        return;
    }
    if (count <= 0)
        return;
    // Rounded up, so a remainder gets a cell of its own: a width of 250 with cells of 100 gives
    // (250 + 99) / 100 = 3 columns.
    const size_t columns = (size_t { area.width } + cellWidth - 1) / cellWidth;
    const size_t rows = (size_t { area.height } + cellHeight - 1) / cellHeight;
    const size_t total = columns * rows * static_cast<size_t>(count);
    // The limit covers the whole cloud, so puffs from earlier calls count against it.
    if (total > kMaxPuffs - m_puffs.size()) {
        a_log("CGasCloud::Build(). %zu puffs (%d per cell of %ux%u) are more than %zu: refused",
            total, count, cellWidth, cellHeight, kMaxPuffs);
        return;
    }
    m_puffs.reserve(m_puffs.size() + total);
    const int32_t right = area.x + area.width;
    const int32_t bottom = area.y + area.height;
    // The middle of the picture, about which Draw places and scales the puff.
    const aVector2 pivot(image->getWidth() / 2.f, image->getHeight() / 2.f);
    for (size_t row = 0; row < rows; ++row) {
        const auto top = static_cast<int32_t>(row * cellHeight);
        const int32_t height = row + 1 == rows ? bottom - top : cellHeight;
        for (size_t column = 0; column < columns; ++column) {
            const auto left = static_cast<int32_t>(column * cellWidth);
            // The last column takes what is left up to the right edge. With cells of 100 and a
            // width of 250 from x 0, it starts at 200 and is 50 wide; from x -60 the edge is 190,
            // the width -10, and the cell is skipped. The skip also keeps the remainder operations
            // below from dividing by 0.
            const int32_t width = column + 1 == columns ? right - left : cellWidth;
            // An area that does not start at the grid's origin may leave a last cell empty.
            if (width <= 0 || height <= 0)
                continue;
            for (int16_t n = 0; n < count; ++n) {
                SGasPuff puff;
                puff.image = image;
                puff.basePivot = pivot;
                puff.baseAngle = static_cast<float>(a_rand()) * kPi / kGasCloudRandMax;
                // Between 1 and 2. Besides the size, this value decides in StartClearing whether
                // the puff fades or flies.
                puff.baseScale = 1.f + Unit();
                puff.baseAlpha = 0.5f + 0.5f * Unit();
                puff.baseBrightness = 0.7f + 0.3f * Unit();
                puff.position.x = static_cast<float>(left + a_rand() % width);
                puff.position.y = static_cast<float>(top + a_rand() % height);
                puff.rotating = a_rand() % 2 == 0;
                // About half the puffs turn, at between one and two times kPiBy16 per second,
                // either way round.
                if (puff.rotating) {
                    puff.rotationSpeed = kPiBy16 + kPiBy16 * Unit();
                    puff.rotationDirection = a_rand() % 2 == 1 ? -1.f : 1.f;
                }
                // The index the puff is about to get, taken before it is pushed. Overlapping
                // points may each list the same puff.
                const auto index = static_cast<int32_t>(m_puffs.size());
                for (SPulsePoint& point : m_points)
                    if (CloudDistance(point.position, puff.position) <= point.radius)
                        point.puffs.push_back(index);
                m_puffs.push_back(std::move(puff));
            }
        }
    }
}

// Copies the base values into the working ones that the frame changes, and moves positions from
// room to screen coordinates. It has to run after Build and again whenever the room's position
// changes, since the frame works on the stored screen positions.
void CGasCloud::Reset(const aVector2& roomPosition)
{
    m_clearScreen = roomPosition + m_clearPoint;
    for (SPulsePoint& point : m_points) {
        point.screen = roomPosition + point.position;
        point.intensity = point.initialIntensity;
        point.workRadius = point.radius;
        point.workPause = point.pause;
        point.workStart = point.start;
        point.workSpeed = point.speed;
        point.timer = 0.f;
        // Downward, since a point starts at its full intensity and its first pulse has to dim.
        point.direction = -1.f;
        point.waiting = true;
        point.pulsing = false;
    }
    for (SGasPuff& puff : m_puffs) {
        puff.screen = roomPosition + puff.position;
        puff.pivot = puff.basePivot;
        puff.angle = puff.baseAngle;
        puff.scale = puff.baseScale;
        puff.alpha = puff.baseAlpha;
        puff.brightness = puff.baseBrightness;
        puff.done = false;
        puff.moving = false;
        puff.path.clear();
    }
    // The clearing lists may stay filled: Update ignores them until StartClearing has built them
    // anew.
    m_clearing = false;
}

// ---- Clearing -----------------------------------------------------------------------------------

void CGasCloud::StartClearing()
{
    // The flag stays set after the last puff has gone, so a repeated call cannot bring the cloud
    // back; Reset makes a new clearing possible.
    if (m_clearing)
        return;
    m_fadeList.clear();
    m_flyList.clear();
    for (size_t i = 0; i < m_puffs.size(); ++i) {
        SGasPuff& puff = m_puffs[i];
        puff.alpha = puff.baseAlpha;
        puff.done = false;
        puff.moving = false;
        puff.waited = 0.f;
        // Larger puffs fade where they are, and the others are drawn to the clear point. Each gets
        // a random delay, so they do not all start together.
        if (puff.baseScale > kFadeScale) {
            m_fadeList.push_back(static_cast<int32_t>(i));
            puff.delay = kFadeDelay * Unit();
            continue;
        }
        m_flyList.push_back(static_cast<int32_t>(i));
        puff.path.clear();
        puff.path.addPoint(puff.screen.x, puff.screen.y);
        puff.path.addPoint(m_clearScreen.x, m_clearScreen.y);
        puff.path.start();
        // The full distance is kept because StepFlying divides by it to find how much of the way
        // remains.
        puff.travelDistance = CloudDistance(puff.screen, m_clearScreen);
        puff.delay = kFlyDelay * Unit();
        // Standing on the clear point it has nowhere to go: it is gone at once.
        if (!(puff.travelDistance > 0.f)) {
            puff.scale = 0.f;
            puff.alpha = 0.f;
            puff.done = true;
        }
    }
    m_clearing = true;
}

void CGasCloud::StepFading(SGasPuff& puff, float dt)
{
    if (Waits(puff, dt))
        return;
    // The loss is in proportion to the starting alpha, so each puff takes about one second: from
    // 0.6, a step of 0.1 s takes off 0.06.
    puff.alpha -= puff.baseAlpha * dt;
    if (puff.alpha < 0.f) {
        puff.alpha = 0.f;
        puff.done = true;
    }
}

void CGasCloud::StepFlying(SGasPuff& puff, float dt)
{
    if (Waits(puff, dt))
        return;
    const int result = puff.path.update(dt * kFlySpeed);
    // A path that does not move counts as finished too; otherwise its puff would never be done and
    // the clearing would not end.
    if (result == aCurve::kReachedEnd || result == aCurve::kNotMoving
        || !(puff.travelDistance > 0.f)) {
        puff.scale = 0.f;
        puff.alpha = 0.f;
        puff.done = true;
        return;
    }
    puff.path.getPosition(puff.screen.x, puff.screen.y);
    // The share of the way still ahead, near 1 at the start and near 0 at the clear point.
    // Halfway, a puff of base scale 1.2 and base alpha 0.8 has scale 1.2 × 0.5 × 1.5 = 0.9 and
    // alpha 0.4. The factor 1.5 keeps it larger than its base size until a third of the way is
    // behind it.
    const float ratio = CloudDistance(puff.screen, m_clearScreen) / puff.travelDistance;
    puff.scale = puff.baseScale * ratio * 1.5f;
    puff.alpha = puff.baseAlpha * ratio;
}

// ---- The frame ----------------------------------------------------------------------------------

bool CGasCloud::Update(float dt)
{
    for (SGasPuff& puff : m_puffs) {
        // UpdatePulses multiplies the intensity into alpha, so alpha has to start from its base
        // each frame or it would shrink further every time. During clearing the fade and flight
        // steps own it instead.
        if (!m_clearing)
            puff.alpha = puff.baseAlpha;
        if (puff.rotating) {
            puff.angle += puff.rotationDirection * puff.rotationSpeed * dt;
            // Brings the angle back into one turn; a single correction is enough as long as a step
            // is smaller than a full turn.
            if (puff.angle < 0.f)
                puff.angle += kTwoPi;
            if (puff.angle > kTwoPi)
                puff.angle -= kTwoPi;
        }
    }
    if (!m_clearing) {
        UpdatePulses(dt);
        return false;
    }
    // Stays true only if every listed puff was done before this frame, so the end is reported one
    // frame after the last puff vanishes. A cloud without puffs reports it on the first clearing
    // frame.
    bool allGone = true;
    for (int32_t index : m_fadeList) {
        SGasPuff& puff = m_puffs[static_cast<size_t>(index)];
        if (puff.done)
            continue;
        StepFading(puff, dt);
        allGone = false;
    }
    for (int32_t index : m_flyList) {
        SGasPuff& puff = m_puffs[static_cast<size_t>(index)];
        if (puff.done)
            continue;
        StepFlying(puff, dt);
        allGone = false;
    }
    return allGone;
}

// Each point waits out its start time once, then alternates between a pulse and a pause. A pulse
// runs from 1 down to 0 and back: at a speed of 0.5 per second that is two seconds each way.
void CGasCloud::UpdatePulses(float dt)
{
    for (SPulsePoint& point : m_points) {
        point.timer += dt;
        if (point.waiting) {
            if (point.workStart <= point.timer) {
                point.timer = 0.f;
                point.waiting = false;
                point.pulsing = true;
            }
        } else if (point.pulsing) {
            point.intensity += point.workSpeed * point.direction * dt;
            // The bottom only turns the pulse round; the top ends it and starts the pause. The
            // direction is turned there as well, so the next pulse goes down again.
            if (point.intensity < 0.f) {
                point.intensity = 0.f;
                point.direction = -point.direction;
            } else if (point.intensity >= 1.f) {
                point.intensity = 1.f;
                point.direction = -point.direction;
                point.pulsing = false;
                point.timer = 0.f;
            }
        } else if (point.workPause <= point.timer) {
            point.timer = 0.f;
            point.pulsing = true;
        }
        // Applied in every phase, on top of what other points have done: a puff near two points at
        // 0.5 each keeps a quarter of its alpha.
        for (int32_t index : point.puffs)
            m_puffs[static_cast<size_t>(index)].alpha *= point.intensity;
    }
}

void CGasCloud::Draw() const
{
    for (const SGasPuff& puff : m_puffs) {
        if (puff.done || !puff.image)
            continue;
        aColor color;
        const float grey = Channel(puff.brightness);
        color.SetNormalRed(grey);
        color.SetNormalGreen(grey);
        color.SetNormalBlue(grey);
        color.SetNormalAlpha(Channel(puff.alpha));
        const float scale[2] = { puff.scale, puff.scale };
        // The pivot is scaled with the picture, so the centre stays on the screen position while
        // the size changes: a pivot of 32 at scale 1.5 moves the corner by 48.
        puff.image->draw(puff.screen.x - puff.pivot.x * puff.scale,
            puff.screen.y - puff.pivot.y * puff.scale, color.argb, scale, puff.angle, nullptr);
    }
}

// ---- The save block -----------------------------------------------------------------------------

void CGasCloud::Save(aByteWriter& out) const
{
    // The puffs come first because reading the points and lists needs their number to check the
    // indices.
    out.writeI32(static_cast<int32_t>(m_puffs.size()));
    for (const SGasPuff& puff : m_puffs) {
        out.writeF32(puff.alpha);
        out.writeF32(puff.angle);
        WriteFlag(out, puff.rotating);
        WriteFlag(out, puff.done);
        WriteFlag(out, puff.moving);
        record_fields::SaveCurve(out, puff.path);
        out.writeF32(puff.brightness);
        WriteVector(out, puff.screen);
        WriteVector(out, puff.pivot);
        // The same ten values in the same order as the list in ReadPuff; swapping two here would
        // load them into each other's fields without any error.
        for (float value : { puff.baseAlpha, puff.baseAngle, puff.baseBrightness, puff.baseScale,
                 puff.rotationDirection, puff.travelDistance, puff.rotationSpeed, puff.delay,
                 puff.waited, puff.scale })
            out.writeF32(value);
        WriteVector(out, puff.position);
        WriteVector(out, puff.basePivot);
    }
    out.writeI32(static_cast<int32_t>(m_points.size()));
    for (const SPulsePoint& point : m_points) {
        WriteIndices(out, point.puffs);
        WriteVector(out, point.position);
        for (float value : { point.initialIntensity, point.radius, point.pause, point.start,
                 point.speed, point.screen.x, point.screen.y, point.intensity, point.workRadius,
                 point.workPause, point.workStart, point.workSpeed, point.timer, point.direction })
            out.writeF32(value);
        WriteFlag(out, point.waiting);
        WriteFlag(out, point.pulsing);
    }
    WriteVector(out, m_clearPoint);
    WriteVector(out, m_clearScreen);
    WriteIndices(out, m_fadeList);
    WriteIndices(out, m_flyList);
    WriteFlag(out, m_clearing);
}

// Works on the record alone, so a failure partway leaves the cloud as it was.
bool CGasCloud::ReadRecord(aByteReader& in, aImage* image, Record& record) const
{
    size_t puffs = 0;
    if (!record_fields::ReadCount(in, kPuffBytes, puffs))
        return false;
    record.puffs.resize(puffs);
    for (SGasPuff& puff : record.puffs) {
        if (!ReadPuff(in, puff))
            return false;
        // The one picture passed in goes to every loaded puff.
        puff.image = image;
    }
    size_t points = 0;
    if (!record_fields::ReadCount(in, kPulseBytes, points))
        return false;
    record.points.resize(points);
    for (SPulsePoint& point : record.points)
        if (!ReadPulsePoint(in, puffs, point))
            return false;
    return ReadVector(in, record.clearPoint) && ReadVector(in, record.clearScreen)
        && ReadIndices(in, puffs, record.fadeList) && ReadIndices(in, puffs, record.flyList)
        && in.readFlag(record.clearing);
}

// Empties the record by moving its vectors. Puffs, points and lists are replaced together, because
// the indices were checked against this record's puffs and no others.
void CGasCloud::Apply(Record&& record)
{
    m_puffs = std::move(record.puffs);
    m_points = std::move(record.points);
    m_clearPoint = record.clearPoint;
    m_clearScreen = record.clearScreen;
    m_fadeList = std::move(record.fadeList);
    m_flyList = std::move(record.flyList);
    m_clearing = record.clearing;
}

// On false the cloud is unchanged, but the reader has already moved into the record.
bool CGasCloud::Load(aByteReader& in, aImage* image)
{
    Record record;
    if (!ReadRecord(in, image, record))
        return false;
    Apply(std::move(record));
    return true;
}
