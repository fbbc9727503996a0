/*
 * Stores a path of control points, flattens it into a polyline and moves a walker along that by
 * distance. aTrajectory holds the points, type and closed flag and their binary form; the aCurve
 * versions of its editing methods call it and then bring the polyline up to date. Walking goes
 * start, then update with a distance per call, with getPosition reading the result. A rebuild ends
 * the walk, because the walker's segment index belongs to the old polyline. The save block carries
 * the control points and the walker's state but not the polyline, which is computed again on
 * restore.
 */
#include "gfx/a_curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/a_file.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

namespace {

// The first word of the data counts the header words after it: settings size and points size. The
// settings are the type and the closed flag, four bytes each.
constexpr uint32_t kHeaderWords = 2;
constexpr uint32_t kSettingsBytes = 8;

// A chord is kept when the curve's midpoint lies within half a pixel of it (squared distance).
constexpr float kChordTolerance2 = 0.25f;
// Sane paths need a handful of levels; the cap keeps a hostile path (huge or non-finite
// coordinates) from recursing without end or flooding the polyline.
constexpr int kMaxSubdivisionDepth = 10;

aCurvePoint sum4(float x0, float x1, float x2, float x3, float y0, float y1, float y2, float y3)
{
    return aCurvePoint{x0 + x1 + x2 + x3, y0 + y1 + y2 + y3};
}

// Appends the points of S over [t0, t1] after `a` = S(t0), ending with `b` = S(t1).
template <class Spline>
void subdivide(std::vector<aCurvePoint>& out, const Spline& spline, float t0, float t1,
    const aCurvePoint& a, const aCurvePoint& b, int depth)
{
    const float tm = (t0 + t1) * 0.5f;
    const aCurvePoint m = spline(tm);
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    // Coinciding ends would divide by zero below. Ten levels allow at most 1024 chords for each
    // call made by flatten.
    if (length2 != 0.f && depth < kMaxSubdivisionDepth) {
        // cross squared over length2 is the squared distance of m from the line through a and b.
        // For a (0,0), b (10,0) and m (5,1) it is 100 / 100 = 1, so the span is split; with m at
        // (5,0.4) it is 0.16 and the chord stays.
        const float cross = (m.x - a.x) * dy - (m.y - a.y) * dx;
        // Written so that a NaN distance ends the subdivision.
        if (cross * cross / length2 >= kChordTolerance2) {
            subdivide(out, spline, t0, tm, a, m, depth + 1);
            subdivide(out, spline, tm, t1, m, b, depth + 1);
            return;
        }
    }
    out.push_back(b);
}

// Flattens a spline over [0, 1] split at the given inner parameters first.
template <class Spline>
void flatten(std::vector<aCurvePoint>& out, const Spline& spline, const aCurvePoint& first,
    const aCurvePoint& last, std::initializer_list<float> splits)
{
    // The midpoint of an S-shaped span can lie right on its chord, which subdivide would accept as
    // a straight line. Forcing points at the splits first keeps such bends.
    float t0 = 0.f;
    aCurvePoint a = first;
    for (float t : splits) {
        const aCurvePoint m = spline(t);
        subdivide(out, spline, t0, t, a, m, 0);
        t0 = t;
        a = m;
    }
    subdivide(out, spline, t0, 1.f, a, last, 0);
}

aCurvePoint toCurvePoint(const aTrajectoryPoint& p) { return aCurvePoint{p.x, p.y}; }

} // namespace

// --- aTrajectory

void aTrajectory::setType(int32_t type)
{
    // The type is fixed once points exist, since addPoint lays them out differently for Bezier
    // paths. Call clear first to change it; clear keeps the old type.
    if (m_points.empty())
        m_type = type;
}

void aTrajectory::addPoint(float x, float y)
{
    // Every Bezier anchor after the first brings two handles before it, so three calls store 7
    // points. Both handles sit on the new anchor, which makes the span straight until they are
    // moved.
    if (m_type == kBezier && !m_points.empty()) {
        const aTrajectoryPoint handle{x, y, aTrajectoryPoint::kHandle, false};
        m_points.push_back(handle);
        m_points.push_back(handle);
    }
    m_points.push_back(aTrajectoryPoint{x, y, aTrajectoryPoint::kAnchor, false});
}

bool aTrajectory::getPoint(int32_t index, float& x, float& y) const
{
    // On a bad index x and y keep the caller's values.
    if (index < 0 || static_cast<size_t>(index) >= m_points.size())
        return false;
    x = m_points[static_cast<size_t>(index)].x;
    y = m_points[static_cast<size_t>(index)].y;
    return true;
}

void aTrajectory::move(float dx, float dy, bool force)
{
    for (aTrajectoryPoint& p : m_points) {
        if (force || !p.locked) {
            p.x += dx;
            p.y += dy;
        }
    }
}

void aTrajectory::clear()
{
    m_points.clear();
    m_closed = false;
}

void aTrajectory::writeTo(aByteWriter& out) const
{
    out.writeU32(kHeaderWords);
    out.writeU32(kSettingsBytes);
    // kPointBytes has to equal the 16 bytes the loop writes per point: two floats, the kind, the
    // locked byte and three bytes of padding. Three points make 12 + 8 + 48 = 68 bytes in all.
    out.writeU32(static_cast<uint32_t>(m_points.size() * kPointBytes));
    out.writeI32(m_type);
    out.writeU32(m_closed ? 1 : 0);
    for (const aTrajectoryPoint& p : m_points) {
        out.writeF32(p.x);
        out.writeF32(p.y);
        out.writeI32(p.kind);
        out.writeU8(p.locked ? 1 : 0);
        out.writeU8(0);
        out.writeU8(0);
        out.writeU8(0);
    }
}

size_t aTrajectory::write(uint8_t* buffer) const
{
    const size_t size = kEmptyFileBytes + m_points.size() * kPointBytes;
    // With a null buffer only the size is returned; callers ask for it first, then pass a buffer
    // at least that large.
    if (buffer) {
        aByteWriter out;
        out.reserve(size);
        writeTo(out);
        std::memcpy(buffer, out.data(), out.size());
    }
    return size;
}

bool aTrajectory::load(const std::string& path)
{
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> data = file_readFullAndMalloc(path, size);
    // No data is also what an empty file gives: that one was read, it just holds nothing.
    if (!data && !file_canOpen(path))
        return false;
    loadFromMemory(data.get(), data ? size : 0);
    // True says that the file was read, not that its sizes agreed; an empty file leaves a path
    // without points.
    return true;
}

bool aTrajectory::loadFromMemory(const uint8_t* data, size_t length)
{
    if (!data)
        length = 0;
    // Odd header values are only logged, and the offsets follow what the header says. The usual 2
    // and 8 put the settings at byte 12 and the points at 20; with 3 and 12 they would be at 16
    // and 28, so additional words and settings are stepped over.
    aByteReader header(data, length);
    const uint32_t headerWords = header.readU32();
    const uint32_t settingsSize = header.readU32();
    const uint32_t pointsSize = header.readU32();
    if (headerWords != kHeaderWords)
        a_log("aTrajectory. Possibly incorrect file, try converting...");
    if (settingsSize != kSettingsBytes)
        a_log("aTrajectory. Incorrect structure size, try converting...");

    // Offsets come from the data: kept in 64 bits so that no header can wrap them around.
    auto bytesAt = [&](uint64_t offset, uint64_t wanted) {
        const uint64_t available = offset < length ? length - offset : 0;
        const size_t count = static_cast<size_t>(std::min(wanted, available));
        // The pointer is formed only when bytes remain there, so an offset past the end never
        // yields an address outside the data.
        return aByteReader(count ? data + offset : nullptr, count);
    };

    const uint64_t settingsOffset = 4ull * (uint64_t(headerWords) + 1);
    // Settings shorter than ours leave the rest of them zero.
    uint8_t settings[kSettingsBytes] = {};
    aByteReader settingsIn = bytesAt(settingsOffset, std::min(settingsSize, kSettingsBytes));
    settingsIn.readBytes(settings, settingsIn.remaining());
    aByteReader settingsFields(settings, sizeof(settings));
    m_type = settingsFields.readI32();
    m_closed = settingsFields.readU32() != 0;

    const uint64_t pointsOffset = 4ull * headerWords + settingsSize + 4;
    aByteReader in = bytesAt(pointsOffset, pointsSize);
    // Counted from the bytes really present, not from the header's claim, which also bounds the
    // reserve. A cut record is dropped: 30 bytes give one point.
    const size_t count = in.remaining() / kPointBytes;
    m_points.clear();
    m_points.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        aTrajectoryPoint p;
        p.x = in.readF32();
        p.y = in.readF32();
        p.kind = in.readI32();
        p.locked = in.readU8() != 0;
        in.skip(3);
        m_points.push_back(p);
    }

    // False reports a length that does not match the header; the points read so far are kept all
    // the same.
    return uint64_t(length) == 4ull + 4ull * headerWords + settingsSize + pointsSize;
}

// --- aCurve: path operations

bool aCurve::load(const std::string& path)
{
    const bool loaded = aTrajectory::load(path);
    rebuild();
    return loaded;
}

void aCurve::assign(const aTrajectory& trajectory)
{
    // Replaces the trajectory part alone, so the owner values of this curve stay.
    aTrajectory::operator=(trajectory);
    rebuild();
}

void aCurve::addPoint(float x, float y)
{
    aTrajectory::addPoint(x, y);
    rebuild();
}

void aCurve::clear()
{
    aTrajectory::clear();
    rebuild();
}

void aCurve::setType(int32_t type)
{
    aTrajectory::setType(type);
    rebuild();
}

void aCurve::move(float dx, float dy, bool force)
{
    aTrajectory::move(dx, dy, force);
    // Without force, locked points stay behind and the shape changes, so the path is flattened
    // again and the walk ends. A forced move shifts everything alike: lengths and angles hold, the
    // walk goes on, and the next update measures from the shifted points.
    if (!force) {
        rebuild();
        return;
    }
    for (aCurvePoint& p : m_polyline) {
        p.x += dx;
        p.y += dy;
    }
}

// --- aCurve: flattening

void aCurve::rebuild()
{
    m_moving = false;
    m_polyline.clear();
    // An empty polyline, also the result of an unknown type, makes start do nothing. The check
    // also guarantees the second point that the closed Catmull-Rom case reads.
    if (m_points.size() < 2)
        return;
    switch (m_type) {
    case kStraight:
        for (const aTrajectoryPoint& p : m_points)
            m_polyline.push_back(toCurvePoint(p));
        if (m_closed)
            m_polyline.push_back(toCurvePoint(m_points.front()));
        break;
    case kCatmullRom:
        rebuildCatmullRom();
        break;
    case kBezier:
        rebuildBezier();
        break;
    default:
        break;
    }
}

void aCurve::rebuildCatmullRom()
{
    // One point more at each end so that every span has a neighbour on both sides: open paths
    // repeat their ends, closed ones wrap round.
    std::vector<aCurvePoint> ext;
    ext.reserve(m_points.size() + 3);
    ext.push_back(toCurvePoint(m_closed ? m_points.back() : m_points.front()));
    for (const aTrajectoryPoint& p : m_points)
        ext.push_back(toCurvePoint(p));
    if (m_closed) {
        ext.push_back(toCurvePoint(m_points[0]));
        ext.push_back(toCurvePoint(m_points[1]));
    } else {
        ext.push_back(toCurvePoint(m_points.back()));
    }

    // flatten appends only the ends of chords, so the very first point is added by hand.
    m_polyline.push_back(ext[1]);
    // Each span runs from ext[i + 1] to ext[i + 2]. Four points give 6 entries and 3 spans when
    // open, 7 entries and 4 spans when closed.
    for (size_t i = 0; i + 3 < ext.size(); ++i) {
        const aCurvePoint& a = ext[i];
        const aCurvePoint& b = ext[i + 1];
        const aCurvePoint& c = ext[i + 2];
        const aCurvePoint& d = ext[i + 3];
        // The coefficients are doubled, hence the 0.5 in the result. At t = 0 the spline gives b,
        // at t = 1 the four add up to 2c and give c, so the curve passes through its points.
        const aCurvePoint c0{2.f * b.x, 2.f * b.y};
        const aCurvePoint c1{c.x - a.x, c.y - a.y};
        const aCurvePoint c2{2.f * a.x - 5.f * b.x + 4.f * c.x - d.x,
            2.f * a.y - 5.f * b.y + 4.f * c.y - d.y};
        const aCurvePoint c3{3.f * b.x - a.x - 3.f * c.x + d.x, 3.f * b.y - a.y - 3.f * c.y + d.y};
        auto spline = [&](float t) {
            const float t2 = t * t;
            const float t3 = t2 * t;
            const aCurvePoint s = sum4(c0.x, c1.x * t, c2.x * t2, c3.x * t3, c0.y, c1.y * t,
                c2.y * t2, c3.y * t3);
            return aCurvePoint{0.5f * s.x, 0.5f * s.y};
        };
        flatten(m_polyline, spline, b, c, {0.5f});
    }
}

void aCurve::rebuildBezier()
{
    std::vector<aCurvePoint> pts;
    pts.reserve(m_points.size() + 1);
    for (const aTrajectoryPoint& p : m_points)
        pts.push_back(toCurvePoint(p));
    if (m_closed)
        pts.push_back(pts.front());

    m_polyline.push_back(pts[0]);
    // Neighbouring spans share an anchor, hence the step of 3. Points that do not fill a span are
    // ignored, so a closed path needs two handles after its last anchor: 6 points plus the
    // repeated first make 7, two spans.
    for (size_t i = 0; i + 3 < pts.size(); i += 3) {
        const aCurvePoint& p0 = pts[i];
        const aCurvePoint& p1 = pts[i + 1];
        const aCurvePoint& p2 = pts[i + 2];
        const aCurvePoint& p3 = pts[i + 3];
        auto spline = [&](float t) {
            const float u = 1.f - t;
            const float w0 = u * u * u;
            const float w1 = 3.f * t * u * u;
            const float w2 = 3.f * t * t * u;
            const float w3 = t * t * t;
            return sum4(w0 * p0.x, w1 * p1.x, w2 * p2.x, w3 * p3.x, w0 * p0.y, w1 * p1.y,
                w2 * p2.y, w3 * p3.y);
        };
        flatten(m_polyline, spline, p0, p3, {0.25f, 0.5f, 0.75f});
    }
}

// --- aCurve: the walker

void aCurve::start()
{
    if (m_polyline.size() < 2)
        return;
    m_moving = true;
    m_segmentDistance = 0.0;
    // Segment -1 with length 0 stands before the path; the first update with a step of zero or
    // more enters segment 0 through its loop. The stop mark is cleared here too, so it has to be
    // set after start.
    m_segment = -1;
    m_segmentLength = 0.0;
    m_stopSegment = -1;
    m_stopDistance = 0.f;
    m_x = m_polyline[0].x;
    m_y = m_polyline[0].y;
    m_angle = std::atan2(double(m_polyline[1].y) - m_polyline[0].y,
        double(m_polyline[1].x) - m_polyline[0].x);
}

int aCurve::update(float step)
{
    if (!m_moving)
        return kNotMoving;

    const int32_t last = static_cast<int32_t>(m_polyline.size()) - 1;
    m_segmentDistance += step;
    // On (0,0), (3,4), (3,10) a first step of 7 uses up the 5 of segment 0 and stops 2 into
    // segment 1, at (3,6). Because of >=, segments of zero length are passed over and landing
    // exactly on the last point counts as the end.
    while (m_segmentDistance >= m_segmentLength) {
        ++m_segment;
        // Takes off the length of the segment just left, so it must run before m_segmentLength is
        // replaced below.
        m_segmentDistance -= m_segmentLength;
        if (m_segment >= last) {
            // Here m_segment is the index of the last point, where no segment starts. The angle
            // stays that of the final segment, and later calls return kNotMoving.
            m_segment = last;
            m_x = m_polyline[size_t(last)].x;
            m_y = m_polyline[size_t(last)].y;
            m_moving = false;
            return kReachedEnd;
        }
        const aCurvePoint& from = m_polyline[size_t(m_segment)];
        const aCurvePoint& to = m_polyline[size_t(m_segment) + 1];
        const double dx = double(to.x) - from.x;
        const double dy = double(to.y) - from.y;
        m_angle = std::atan2(dy, dx);
        m_segmentLength = std::sqrt(dx * dx + dy * dy);
    }

    // Before the first segment is entered (a first step of zero or less) the walker is measured
    // from the first point.
    const aCurvePoint& base = m_polyline[size_t(std::max(m_segment, 0))];
    m_x = static_cast<float>(base.x + m_segmentDistance * std::cos(m_angle));
    m_y = static_cast<float>(base.y + m_segmentDistance * std::sin(m_angle));

    // The mark is reported once and does not halt the walker, which stays where the step took it,
    // possibly beyond the mark. Reaching the end returns earlier, so a mark passed in that same
    // step goes unreported.
    if (m_stopSegment >= 0
        && (m_stopSegment < m_segment
            || (m_stopSegment == m_segment && m_segmentDistance >= m_stopDistance))) {
        m_stopSegment = -1;
        return kPassedStop;
    }
    return kMoving;
}

void aCurve::getPosition(float& x, float& y, float* angle) const
{
    x = m_x;
    y = m_y;
    if (angle)
        *angle = static_cast<float>(m_angle);
}

// --- aCurve: the save block

size_t aCurve::serialize(uint8_t* buffer) const
{
    const size_t trajectorySize = write(nullptr);
    // kSaveExtraBytes includes the leading size word, hence the - 4. It has to match the 57 bytes
    // written around the trajectory, because callers size the buffer by this result while the copy
    // uses out.size().
    const size_t size = 4 + trajectorySize + (kSaveExtraBytes - 4);
    if (!buffer)
        return size;
    aByteWriter out;
    out.reserve(size);
    out.writeU32(static_cast<uint32_t>(trajectorySize));
    writeTo(out);
    out.writeI32(ownerValue1);
    out.writeI32(ownerValue2);
    out.writeU8(m_moving ? 1 : 0);
    out.writeF32(m_x);
    out.writeF32(m_y);
    out.writeF64(m_angle);
    out.writeF64(m_segmentLength);
    out.writeF64(m_segmentDistance);
    out.writeI32(m_segment);
    out.writeI32(m_stopSegment);
    out.writeF32(m_stopDistance);
    std::memcpy(buffer, out.data(), out.size());
    return size;
}

bool aCurve::deserialize(const uint8_t* data, size_t length)
{
    if (!data)
        length = 0;
    aByteReader in(data, length);
    const uint32_t trajectorySize = in.readU32();
    // Added in 64 bits, so a huge stored size cannot wrap around and pass the test.
    if (in.failed() || uint64_t(trajectorySize) + kSaveExtraBytes > length) {
        a_log("aCurve. Save block damaged (%zu bytes)", length);
        return false;
    }

    // Built aside so that a refused block leaves this curve as it was.
    aCurve restored;
    restored.aTrajectory::loadFromMemory(in.take(trajectorySize), trajectorySize);
    // Must come before the walker's fields are read: rebuild clears m_moving, and the segment
    // check below needs the polyline.
    restored.rebuild();
    restored.ownerValue1 = in.readI32();
    restored.ownerValue2 = in.readI32();
    in.readFlag(restored.m_moving);
    restored.m_x = in.readF32();
    restored.m_y = in.readF32();
    restored.m_angle = in.readF64();
    restored.m_segmentLength = in.readF64();
    restored.m_segmentDistance = in.readF64();
    restored.m_segment = in.readI32();
    // Not range-checked below, since update only compares it and never indexes with it.
    restored.m_stopSegment = in.readI32();
    restored.m_stopDistance = in.readF32();

    // A walk in progress needs a segment of the polyline (or -1, before the first step); the
    // moving flag is a flag byte of the block.
    const int64_t segments = int64_t(restored.m_polyline.size()) - 1;
    // The segment matters only for a walk in progress: a finished one rightly holds the last
    // point's index, which is 2 for a polyline of 3 points and 2 segments.
    if (in.failed()
        || (restored.m_moving && (restored.m_segment < -1 || restored.m_segment >= segments))) {
        a_log("aCurve. Save block damaged (%zu bytes)", length);
        return false;
    }

    *this = std::move(restored);
    // False at this point means surplus bytes after the block; the curve has been restored
    // nevertheless.
    return length == trajectorySize + kSaveExtraBytes;
}
