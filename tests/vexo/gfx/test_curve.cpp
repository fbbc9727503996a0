// Trajectories and curves: the trajectory file, flattening of the three kinds of path, walking at
// a speed, moving with locked points, and the curve's save block.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/a_curve.h"
#include "util/a_bytestream.h"
#include "support/test_support.h"

namespace {

// One point of a trajectory file before it is packed. kind is the raw number stored in the file: 0
// for a point on the path, 3 for a Bezier handle. With the defaults, a test can write {x, y} for a
// plain unlocked point.
struct FilePoint {
    float x;
    float y;
    int32_t kind = 0;
    bool locked = false;
};

// A trajectory file as other tools write it: `headerWords` words after the first (settings size,
// points size, then zeros), the settings (type, closed, then zeros up to settingsSize) and points.
std::vector<uint8_t> trajectoryFile(int32_t type, bool closed, const std::vector<FilePoint>& points,
    uint32_t headerWords = 2, uint32_t settingsSize = 8)
{
    aByteWriter out;
    out.writeU32(headerWords);
    // A packed point takes 16 bytes: two floats, the kind, the locked byte and three zero bytes,
    // so three points announce 48. With two header words and 8 bytes of settings the points begin
    // at byte 4 + 8 + 8 = 20, the offset the truncation test counts from.
    const uint32_t words[2] = {settingsSize, static_cast<uint32_t>(points.size() * 16)};
    for (uint32_t i = 0; i < headerWords; ++i)
        out.writeU32(i < 2 ? words[i] : 0);
    // The settings are built whole and then copied up to settingsSize, so a test can ask for a
    // wrong size: 4 cuts the closed word off, 12 adds four zero bytes behind it.
    aByteWriter settings;
    settings.writeI32(type);
    settings.writeU32(closed ? 1 : 0);
    for (uint32_t i = 0; i < settingsSize; ++i)
        out.writeU8(i < settings.size() ? settings.data()[i] : 0);
    for (const FilePoint& p : points) {
        out.writeF32(p.x);
        out.writeF32(p.y);
        out.writeI32(p.kind);
        out.writeU8(p.locked ? 1 : 0);
        out.writeU8(0);
        out.writeU8(0);
        out.writeU8(0);
    }
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// Goes through the file form because that is how these tests get closed paths, locked points and
// incomplete Bezier segments. After assign the polyline is ready to read. A failed load marks the
// test as failed but still returns a curve.
aCurve curveFrom(int32_t type, bool closed, const std::vector<FilePoint>& points)
{
    const std::vector<uint8_t> file = trajectoryFile(type, closed, points);
    aTrajectory trajectory;
    EXPECT_TRUE(trajectory.loadFromMemory(file.data(), file.size()));
    aCurve curve;
    curve.assign(trajectory);
    return curve;
}

std::vector<uint8_t> saveBlock(const aCurve& curve)
{
    // Called with nullptr, serialize only answers the size needed. The second call fills the block
    // and must answer the same number, otherwise the buffer would not fit what is written.
    std::vector<uint8_t> block(curve.serialize(nullptr));
    EXPECT_EQ(block.size(), curve.serialize(block.data()));
    return block;
}

struct Pt {
    double x;
    double y;
};
using Spline = std::function<Pt(double)>;

// Projects p onto the line through a and b and clamps the parameter to 0..1, so beyond an end the
// distance is the one to that end. Two equal points give len2 = 0; t stays 0 then, which avoids
// the division and measures to a.
double distanceToSegment(Pt p, aCurvePoint a, aCurvePoint b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Every polyline point lies on one of the spans, and every point of the spans lies within the
// half-pixel rule's reach of the polyline.
void expectFlattens(const std::vector<aCurvePoint>& polyline, const std::vector<Spline>& spans)
{
    ASSERT_GE(polyline.size(), 2u);
    for (const aCurvePoint& p : polyline) {
        // On a span 200 pixels long the samples lie about 200 / 4096 = 0.05 pixels apart, coarser
        // than the 0.01 allowed below. The check still holds for points made by halving the
        // parameter, since 1/4, 3/8 and so on are whole multiples of 1/4096 and get hit exactly.
        double nearest = std::numeric_limits<double>::max();
        for (const Spline& s : spans)
            for (int i = 0; i <= 4096; ++i) {
                const Pt c = s(i / 4096.0);
                nearest = std::min(nearest, std::hypot(c.x - p.x, c.y - p.y));
            }
        EXPECT_LT(nearest, 0.01) << "polyline point " << p.x << "," << p.y << " is off the curve";
    }
    double farthest = 0;
    for (const Spline& s : spans)
        for (int i = 0; i <= 512; ++i) {
            const Pt c = s(i / 512.0);
            // The other direction: a polyline that leaves out a bend would pass the loop above, as
            // its few points do lie on the curve. The limit of 0.75 leaves some room above half a
            // pixel.
            double nearest = std::numeric_limits<double>::max();
            for (size_t k = 0; k + 1 < polyline.size(); ++k)
                nearest = std::min(nearest, distanceToSegment(c, polyline[k], polyline[k + 1]));
            EXPECT_LT(nearest, 0.75) << "curve point " << c.x << "," << c.y << " is far from the chords";
            // The largest miss over all spans is kept for the last check. Without that check a
            // polyline of countless tiny chords would pass both loops.
            farthest = std::max(farthest, nearest);
        }
    // Chords are split only while they miss by half a pixel or more, so some keep a visible sag.
    EXPECT_GT(farthest, 0.2) << "the polyline is finer than the half-pixel rule asks";
}

// The span runs from b to c; a and d only shape it. At t = 0 the sum leaves 0.5 * 2B = B, and at t
// = 1 the A and D terms cancel and leave C. The points are captured by value, so the returned
// function outlives the arguments.
Spline catmullRom(Pt a, Pt b, Pt c, Pt d)
{
    return [=](double t) {
        auto f = [&](double A, double B, double C, double D) {
            return 0.5 * (2 * B + (C - A) * t + (2 * A - 5 * B + 4 * C - D) * t * t
                             + (3 * B - A - 3 * C + D) * t * t * t);
        };
        return Pt{f(a.x, b.x, c.x, d.x), f(a.y, b.y, c.y, d.y)};
    };
}

// A cubic span from p0 to p3 with p1 and p2 as handles: at t = 0 only the p0 term is left, at t =
// 1 only the p3 term.
Spline bezier(Pt p0, Pt p1, Pt p2, Pt p3)
{
    return [=](double t) {
        const double u = 1 - t;
        auto f = [&](double A, double B, double C, double D) {
            return u * u * u * A + 3 * t * u * u * B + 3 * t * t * u * C + t * t * t * D;
        };
        return Pt{f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)};
    };
}

void expectPolyline(const aCurve& curve, const std::vector<aCurvePoint>& expected)
{
    const std::vector<aCurvePoint>& got = curve.getPolyline();
    // The sizes must agree before the loop indexes both lists. A failed assertion leaves only this
    // helper, so the calling test goes on after it.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].x, expected[i].x) << "point " << i;
        EXPECT_FLOAT_EQ(got[i].y, expected[i].y) << "point " << i;
    }
}

} // namespace

// --- trajectory file

TEST(TrajectoryFile, WritesTheLayoutAndReadsItBack)
{
    aTrajectory t;
    t.setType(aTrajectory::kBezier);
    t.addPoint(1.5f, -2.f);
    // On a Bezier path each point after the first brings two handles with it, both placed on the
    // new point. Two calls therefore store 1 + 3 = 4 points, with kinds 0, 3, 3, 0.
    t.addPoint(10.f, 20.f);
    ASSERT_EQ(t.getPointCount(), 4u);

    // As with serialize, a null buffer asks for the size only: 20 bytes before the points and 4 *
    // 16 for them, 84 in all.
    std::vector<uint8_t> bytes(t.write(nullptr));
    EXPECT_EQ(bytes.size(), 20u + 4 * 16);
    EXPECT_EQ(t.write(bytes.data()), bytes.size());
    EXPECT_EQ(bytes, trajectoryFile(1, false,
                         {{1.5f, -2.f, 0}, {10.f, 20.f, 3}, {10.f, 20.f, 3}, {10.f, 20.f, 0}}));

    aTrajectory back;
    EXPECT_TRUE(back.loadFromMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(back.getType(), aTrajectory::kBezier);
    ASSERT_EQ(back.getPointCount(), 4u);
    EXPECT_EQ(back.getPoints()[1].kind, aTrajectoryPoint::kHandle);
    float x = 0, y = 0;
    EXPECT_TRUE(back.getPoint(3, x, y));
    EXPECT_EQ(x, 10.f);
    EXPECT_EQ(y, 20.f);
    // Four points have the indices 0 to 3; the first index past them and a negative one are both
    // refused.
    EXPECT_FALSE(back.getPoint(4, x, y));
    EXPECT_FALSE(back.getPoint(-1, x, y));
}

TEST(TrajectoryFile, LockedFlagAndClosedFlagSurvive)
{
    const auto file = trajectoryFile(2, true, {{1, 2, 0, true}, {3, 4, 0, false}});
    aTrajectory t;
    ASSERT_TRUE(t.loadFromMemory(file.data(), file.size()));
    EXPECT_TRUE(t.isClosed());
    EXPECT_TRUE(t.getPoints()[0].locked);
    EXPECT_FALSE(t.getPoints()[1].locked);
    // Comparing whole files also covers the zero bytes after each locked flag, which have to be
    // written as zeros again.
    std::vector<uint8_t> again(t.write(nullptr));
    t.write(again.data());
    EXPECT_EQ(again, file);
}

TEST(TrajectoryFile, OddHeadersLogAndStillLoadThePoints)
{
    struct Case {
        uint32_t headerWords;
        uint32_t settingsSize;
        const char* message;
        bool closedExpected;
    };
    const Case cases[] = {
        {3, 8, "aTrajectory. Possibly incorrect file, try converting...", true},
        {2, 12, "aTrajectory. Incorrect structure size, try converting...", true},
        // Settings too short for the closed word: it reads as not closed.
        {2, 4, "aTrajectory. Incorrect structure size, try converting...", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + std::to_string(c.settingsSize));
        vexo_test::LogCapture log;
        const auto file = trajectoryFile(2, true, {{1, 2}, {3, 4}, {5, 6}}, c.headerWords, c.settingsSize);
        // An odd header costs one log line, not the load: the points are still found behind the
        // sizes the header really gives. The third point is checked because a wrong start offset
        // would shift its coordinates.
        aTrajectory t;
        EXPECT_TRUE(t.loadFromMemory(file.data(), file.size()));
        EXPECT_EQ(log.count(c.message), 1u);
        EXPECT_EQ(t.getType(), 2);
        EXPECT_EQ(t.isClosed(), c.closedExpected);
        ASSERT_EQ(t.getPointCount(), 3u);
        EXPECT_EQ(t.getPoints()[2].x, 5.f);
        EXPECT_EQ(t.getPoints()[2].y, 6.f);
    }
}

TEST(TrajectoryFile, TruncatedOrHostileDataTakesOnlyWholePointsWithin)
{
    const auto file = trajectoryFile(0, false, {{1, 2}, {3, 4}, {5, 6}});
    // The whole file is 20 + 3 * 16 = 68 bytes. The cuts fall on both sides of the limits: 35
    // bytes hold no whole point, 36 hold one, and 67 hold two because the third lacks its last
    // byte.
    for (size_t cut : {size_t(0), size_t(3), size_t(19), size_t(20), size_t(35), size_t(36), size_t(67)}) {
        SCOPED_TRACE(cut);
        aTrajectory t;
        // This earlier point must be gone after the failed load: loadFromMemory replaces the path
        // even when it answers false. load on a file that cannot be read behaves differently and
        // keeps the path.
        t.addPoint(9, 9);
        EXPECT_FALSE(t.loadFromMemory(file.data(), cut));
        EXPECT_EQ(t.getPointCount(), cut < 20 ? 0u : (cut - 20) / 16);
    }
    // More points announced than present, and header words that would put everything far out.
    auto big = file;
    // Bytes 8 to 11 hold the announced size of the points. In little-endian order the word becomes
    // 0xFFF0, 65520 bytes or 4095 points, while only three are there; those three are still taken.
    big[8] = 0xF0;
    big[9] = 0xFF;
    aTrajectory t;
    EXPECT_FALSE(t.loadFromMemory(big.data(), big.size()));
    EXPECT_EQ(t.getPointCount(), 3u);
    for (int i = 0; i < 4; ++i)
        big[i] = 0xFF;
    EXPECT_FALSE(t.loadFromMemory(big.data(), big.size()));
    EXPECT_EQ(t.getPointCount(), 0u);
}

TEST(TrajectoryFile, LoadReadsAFileAndKeepsThePathWhenItCannot)
{
    vexo_test::TempDir dir;
    const auto bytes = trajectoryFile(2, false, {{0, 0}, {30, 40}});
    const std::string path = dir.write("path.data", std::string(bytes.begin(), bytes.end()));

    aCurve curve;
    ASSERT_TRUE(curve.load(path));
    expectPolyline(curve, {{0, 0}, {30, 40}});

    // A file that cannot be opened leaves both the points and the polyline built from them as they
    // were.
    EXPECT_FALSE(curve.load(dir.file("missing.data")));
    EXPECT_EQ(curve.getPointCount(), 2u);
    expectPolyline(curve, {{0, 0}, {30, 40}});
}

// --- path editing

TEST(Trajectory, TypeChangesOnlyWhileEmptyAndClearKeepsIt)
{
    aCurve curve;
    curve.addPoint(0, 0);
    // The type is fixed once the path has a point, so this call changes nothing. Had it worked,
    // the next addPoint would have added two handles and the count would be 4 instead of 2.
    curve.setType(aTrajectory::kBezier);
    EXPECT_EQ(curve.getType(), aTrajectory::kCatmullRom);
    curve.addPoint(10, 0);
    EXPECT_EQ(curve.getPointCount(), 2u); // no handles: still Catmull-Rom

    curve.clear();
    EXPECT_EQ(curve.getPointCount(), 0u);
    EXPECT_TRUE(curve.getPolyline().empty());
    curve.setType(aTrajectory::kStraight);
    EXPECT_EQ(curve.getType(), aTrajectory::kStraight);
    // The casts pick the integer overload, which has to store the same coordinates as floats.
    curve.addPoint(int32_t(3), int32_t(4));
    float x = 0, y = 0;
    ASSERT_TRUE(curve.getPoint(0, x, y));
    EXPECT_EQ(x, 3.f);
    EXPECT_EQ(y, 4.f);
}

TEST(Trajectory, ClearOpensAClosedPath)
{
    const auto file = trajectoryFile(2, true, {{0, 0}, {1, 1}});
    aTrajectory t;
    t.loadFromMemory(file.data(), file.size());
    // clear resets the closed flag but not the type, so a path that is filled again starts open
    // and of the same kind.
    t.clear();
    EXPECT_FALSE(t.isClosed());
    EXPECT_EQ(t.getType(), 2);
}

TEST(CurveMove, ForcedMoveShiftsEverythingAndKeepsWalking)
{
    aCurve curve = curveFrom(0, false, {{0, 0, 0, true}, {100, 50}, {200, 0, 0, true}});
    // A copy, because the move below changes the curve's own polyline and the expected points are
    // worked out from the old ones.
    const std::vector<aCurvePoint> before = curve.getPolyline();
    curve.start();
    curve.update(30);

    // With true as the last argument the locked end points move too. The polyline is shifted as it
    // stands instead of being flattened again, which is why the walk can go on.
    curve.move(7.5f, -3.f, true);
    EXPECT_TRUE(curve.isMoving());
    float x = 0, y = 0;
    curve.getPoint(0, x, y);
    EXPECT_EQ(x, 7.5f);
    EXPECT_EQ(y, -3.f);
    std::vector<aCurvePoint> shifted = before;
    for (aCurvePoint& p : shifted) {
        p.x += 7.5f;
        p.y -= 3.f;
    }
    expectPolyline(curve, shifted);
}

TEST(CurveMove, UnforcedMoveLeavesLockedPointsAndRebuilds)
{
    aCurve curve = curveFrom(2, false, {{0, 0, 0, true}, {10, 0}, {20, 0, 0, true}});
    curve.start();
    // Only the middle point is free, so the path changes its shape and the polyline must be made
    // anew. A caller that moves a path this way during a walk has to call start again.
    curve.move(0, 5, false);
    EXPECT_FALSE(curve.isMoving()); // rebuilding stops the walker
    expectPolyline(curve, {{0, 0}, {10, 5}, {20, 0}});
}

// --- flattening

TEST(CurveFlatten, StraightPathsAreTheirPoints)
{
    expectPolyline(curveFrom(2, false, {{0, 0}, {30, 40}}), {{0, 0}, {30, 40}});
    // Closing a path repeats the first point at the end of the polyline, so three points give
    // four. The two cases below have nothing to walk along: a single point and a type that is not
    // known both give an empty polyline.
    expectPolyline(curveFrom(2, true, {{0, 0}, {10, 0}, {10, 10}}), {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    EXPECT_TRUE(curveFrom(2, false, {{5, 5}}).getPolyline().empty());
    EXPECT_TRUE(curveFrom(7, false, {{5, 5}, {6, 6}}).getPolyline().empty()); // unknown kind
}

TEST(CurveFlatten, CatmullRomOpenFollowsTheSpline)
{
    const Pt p0{0, 0}, p1{100, 80}, p2{200, -40}, p3{300, 60};
    const aCurve curve = curveFrom(0, false, {{0, 0}, {100, 80}, {200, -40}, {300, 60}});
    const auto& poly = curve.getPolyline();
    EXPECT_FLOAT_EQ(poly.front().x, 0.f);
    EXPECT_FLOAT_EQ(poly.back().x, 300.f);
    EXPECT_FLOAT_EQ(poly.back().y, 60.f);
    // Four points make three spans. The end spans have no neighbour on one side, so the end point
    // itself stands in for it: p0 twice at the start, p3 twice at the end.
    expectFlattens(poly, {catmullRom(p0, p0, p1, p2), catmullRom(p0, p1, p2, p3),
                             catmullRom(p1, p2, p3, p3)});
    // Half a pixel of sag allows chords of roughly 10-20 pixels on these bends: far fewer points
    // than pixels of length, far more than control points.
    EXPECT_GT(poly.size(), 20u);
    EXPECT_LT(poly.size(), 200u);
}

TEST(CurveFlatten, CatmullRomSCurveWhoseMiddleLiesOnTheChord)
{
    // Neighbours placed point-symmetrically about the span's middle: S(0.5) falls on the chord
    // from B to C although the span bends both ways.
    const Pt a{-100, 100}, b{0, 0}, c{100, 0}, d{200, -100};
    // The middle of the span has y = (-100 + 9 * 0 + 9 * 0 + 100) / 16 = 0, but at t = 0.25 y is
    // about -4.7. A flattening that measured the miss only at the middle would keep a single chord
    // there, almost five pixels off.
    const aCurve curve = curveFrom(0, false, {{-100, 100}, {0, 0}, {100, 0}, {200, -100}});
    expectFlattens(curve.getPolyline(), {catmullRom(a, a, b, c), catmullRom(a, b, c, d),
                                            catmullRom(b, c, d, d)});
}

TEST(CurveFlatten, CatmullRomClosedWrapsBackToTheStart)
{
    const Pt a{0, 0}, b{100, 0}, c{100, 100}, d{0, 100};
    const aCurve curve = curveFrom(0, true, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const auto& poly = curve.getPolyline();
    EXPECT_FLOAT_EQ(poly.front().x, 0.f);
    EXPECT_FLOAT_EQ(poly.back().x, 0.f);
    EXPECT_FLOAT_EQ(poly.back().y, 0.f);
    // A closed path has as many spans as points, and the neighbours wrap round: the first span
    // takes d as the point before a, and the last runs from d back to a.
    expectFlattens(poly, {catmullRom(d, a, b, c), catmullRom(a, b, c, d), catmullRom(b, c, d, a),
                             catmullRom(c, d, a, b)});
}

TEST(CurveFlatten, BezierUsesHandlesAndIgnoresAnIncompleteSegment)
{
    // Segments share their end points, so a further one needs three more points: two handles and
    // an end. After (200, 0) only two handles follow, and the polyline must stop there.
    const aCurve curve = curveFrom(1, false,
        {{0, 0}, {0, 100, 3}, {200, 100, 3}, {200, 0}, {250, 0, 3}, {300, 50, 3}});
    const auto& poly = curve.getPolyline();
    EXPECT_FLOAT_EQ(poly.back().x, 200.f);
    EXPECT_FLOAT_EQ(poly.back().y, 0.f);
    expectFlattens(poly, {bezier({0, 0}, {0, 100}, {200, 100}, {200, 0})});
}

TEST(CurveFlatten, BezierWithHandlesOnTheAnchorsIsStraight)
{
    aCurve curve;
    curve.setType(aTrajectory::kBezier);
    curve.addPoint(0.f, 0.f);
    // The three inner points lie at t = 1/4, 1/2 and 3/4: 64 * (1 - 27/64) = 37, 64 * (1 - 1/8) =
    // 56 and 64 * (1 - 1/64) = 63.
    curve.addPoint(64.f, 0.f);
    // The handles sit on the second anchor: S(t) = 64 (1 - (1 - t)^3) runs along the chord, so
    // each quarter is one chord.
    expectPolyline(curve, {{0, 0}, {37, 0}, {56, 0}, {63, 0}, {64, 0}});
}

TEST(CurveFlatten, HostileCoordinatesEndAndStayBounded)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int32_t type : {0, 1}) {
        // Ordered comparisons with NaN are false, so splitting chords until the miss is small
        // enough might never end by that test alone. 3e38 is still finite, but the difference
        // between it and its negative is beyond the range of a float.
        for (float bad : {inf, nan, 3e38f}) {
            const aCurve curve = curveFrom(type, true, {{0, 0}, {bad, 5, 3}, {-bad, 1e30f, 3}, {7, bad}});
            EXPECT_LT(curve.getPolyline().size(), 20000u);
        }
    }
}

// --- walking

TEST(CurveWalk, AStepPastTheEndStopsOnTheLastPoint)
{
    aCurve curve = curveFrom(2, false, {{0, 0}, {30, 40}});
    EXPECT_EQ(curve.update(1), aCurve::kNotMoving);
    curve.start();
    ASSERT_TRUE(curve.isMoving());
    float x = -1, y = -1, angle = 0;
    curve.getPosition(x, y, &angle);
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(y, 0.f);
    EXPECT_FLOAT_EQ(angle, std::atan2(40.f, 30.f));

    // The path is 50 pixels long. The rest of the step is dropped, and the walker stands exactly
    // on the last point. The end is reported by this one call; later calls answer that nothing
    // moves.
    EXPECT_EQ(curve.update(100), aCurve::kReachedEnd);
    curve.getPosition(x, y);
    EXPECT_EQ(x, 30.f);
    EXPECT_EQ(y, 40.f);
    EXPECT_FALSE(curve.isMoving());
    EXPECT_EQ(curve.update(1), aCurve::kNotMoving);
}

TEST(CurveWalk, StepsAlongSegmentsWithTheirHeadings)
{
    aCurve curve = curveFrom(2, false, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    curve.start();
    struct Step {
        float distance;
        int result;
        float x, y, angle;
    };
    const double pi = std::acos(-1.0);
    // The distances add up to 0, 4, 15, 20, 22.5 and 30 along three segments of 10 pixels. 15 is
    // therefore 5 into the second segment, and 30 is exactly the end: reaching it without
    // overshooting already gives result 1, and the heading stays that of the last segment.
    const Step steps[] = {
        {0, 0, 0, 0, 0},
        {4, 0, 4, 0, 0},
        {11, 0, 10, 5, float(pi / 2)},
        {5, 0, 10, 0 + 10, float(pi)}, // exactly on a corner: already in the next segment
        {2.5f, 0, 7.5f, 10, float(pi)},
        {7.5f, 1, 0, 10, float(pi)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.distance);
        EXPECT_EQ(curve.update(s.distance), s.result);
        float x = 0, y = 0, angle = 0;
        curve.getPosition(x, y, &angle);
        EXPECT_NEAR(x, s.x, 1e-4);
        EXPECT_NEAR(y, s.y, 1e-4);
        EXPECT_NEAR(angle, s.angle, 1e-6);
    }
}

TEST(CurveWalk, ShortPathsCannotStart)
{
    aCurve curve;
    // start does nothing without a segment to walk on. It is tried with no point and with one, and
    // neither may leave the curve moving.
    curve.setType(aTrajectory::kStraight);
    curve.start();
    EXPECT_FALSE(curve.isMoving());
    curve.addPoint(1.f, 1.f);
    curve.start();
    EXPECT_FALSE(curve.isMoving());
    EXPECT_EQ(curve.update(1), aCurve::kNotMoving);
}

TEST(CurveWalk, ANegativeFirstStepMeasuresFromTheFirstPoint)
{
    aCurve curve = curveFrom(2, false, {{10, 0}, {20, 0}});
    curve.start();
    // The walker stands at x = 10 and goes back 2, past the beginning. The position is carried on
    // along the first segment to x = 8 instead of being held at the first point.
    EXPECT_EQ(curve.update(-2), aCurve::kMoving);
    float x = 0, y = 0;
    curve.getPosition(x, y);
    EXPECT_FLOAT_EQ(x, 8.f);
}

TEST(CurveWalk, CopiesCarryTheWalk)
{
    aCurve curve = curveFrom(2, false, {{0, 0}, {10, 0}, {10, 10}});
    curve.start();
    // 12 pixels are 2 into the second segment, so a copy that lost the segment or the distance
    // would show it: 3 more must lead to (10, 5).
    curve.update(12);
    aCurve copy(curve);
    aCurve assigned;
    assigned = curve;
    for (aCurve* c : {&copy, &assigned}) {
        EXPECT_EQ(c->update(3), aCurve::kMoving);
        float x = 0, y = 0;
        c->getPosition(x, y);
        EXPECT_FLOAT_EQ(x, 10.f);
        EXPECT_FLOAT_EQ(y, 5.f);
    }
}

// --- save block

TEST(CurveSave, RoundTripContinuesWithoutStart)
{
    aCurve curve = curveFrom(0, false, {{0, 0}, {100, 80}, {200, -40}});
    curve.ownerValue1 = 42;
    curve.ownerValue2 = -7;
    curve.start();
    // Saved in the middle of a walk at a broken distance, so the restored curve must take over the
    // exact progress and not only the points.
    curve.update(37.5f);
    const auto block = saveBlock(curve);
    EXPECT_EQ(block.size(), curve.write(nullptr) + 57);

    aCurve restored;
    ASSERT_TRUE(restored.deserialize(block.data(), block.size()));
    EXPECT_EQ(restored.ownerValue1, 42);
    EXPECT_EQ(restored.ownerValue2, -7);
    EXPECT_TRUE(restored.isMoving());
    ASSERT_EQ(restored.getPolyline().size(), curve.getPolyline().size());
    // Both curves take the same steps from the same state, so results and positions are compared
    // for equality, without a tolerance. The path is over 284 pixels long and ends long before
    // 1000 steps; the limit only keeps a walk that never ends from hanging the test.
    for (int i = 0; i < 1000; ++i) {
        const int a = curve.update(3.25f);
        ASSERT_EQ(restored.update(3.25f), a);
        float x1, y1, x2, y2;
        curve.getPosition(x1, y1);
        restored.getPosition(x2, y2);
        ASSERT_EQ(x1, x2);
        ASSERT_EQ(y1, y2);
        if (a != aCurve::kMoving)
            break;
    }
    EXPECT_EQ(restored.update(1), aCurve::kNotMoving);
}

TEST(CurveSave, StopPointFromASaveIsReportedOnce)
{
    aCurve curve = curveFrom(2, false, {{0, 0}, {10, 0}, {20, 0}});
    curve.start();
    curve.update(1);
    auto block = saveBlock(curve);
    // The stop point is the block's last two fields: segment 1, 5 pixels in.
    aByteWriter stop;
    stop.writeI32(1);
    stop.writeF32(5.f);
    // Written over the saved bytes, since the walk itself set no stop point. The place counts from
    // the start of the path as 10 + 5 = 15 pixels.
    std::copy(stop.data(), stop.data() + 8, block.end() - 8);

    aCurve restored;
    ASSERT_TRUE(restored.deserialize(block.data(), block.size()));
    EXPECT_EQ(restored.update(10), aCurve::kMoving);      // 11: segment 1, 1 in
    EXPECT_EQ(restored.update(4), aCurve::kPassedStop);   // 15: at the stop
    EXPECT_EQ(restored.update(1), aCurve::kMoving);
    // From 16 the step leads to 26, past the end at 20. The stop point behind the walker is not
    // reported again.
    EXPECT_EQ(restored.update(10), aCurve::kReachedEnd);
}

TEST(CurveSave, ShortOrDamagedBlocksChangeNothing)
{
    aCurve source = curveFrom(2, false, {{0, 0}, {10, 0}, {20, 0}});
    source.start();
    source.update(5);
    const auto block = saveBlock(source);

    // The target differs from the saved curve in its points, its owner value and in not moving, so
    // a partly applied block would show in one of the three. deserialize has to check the whole
    // block before it changes anything.
    aCurve target = curveFrom(2, false, {{1, 1}, {2, 2}});
    target.ownerValue1 = 9;
    auto unchanged = [&] {
        EXPECT_EQ(target.getPointCount(), 2u);
        EXPECT_EQ(target.ownerValue1, 9);
        EXPECT_FALSE(target.isMoving());
    };
    // The whole block is 20 + 3 * 16 + 57 = 125 bytes. The last cut takes away a single byte, so
    // only the end of the last field is lacking.
    for (size_t cut : {size_t(0), size_t(3), size_t(4), size_t(60), block.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(target.deserialize(block.data(), cut));
        unchanged();
    }
    EXPECT_FALSE(target.deserialize(nullptr, 100));
    unchanged();

    auto huge = block;
    huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
    EXPECT_FALSE(target.deserialize(huge.data(), huge.size()));
    unchanged();

    // A walk in progress on a segment the polyline does not have.
    for (int32_t segment : {-2, 2, 1000000}) {
        // The segment index lies 12 bytes before the end, in front of the two stop fields. Three
        // points make the segments 0 and 1, so 2 is the first index too high.
        auto off = block;
        aByteWriter w;
        w.writeI32(segment);
        std::copy(w.data(), w.data() + 4, off.end() - 12);
        EXPECT_FALSE(target.deserialize(off.data(), off.size()));
        unchanged();
    }

    // The moving flag (before x, y, three doubles and three more fields) neither 0 nor 1.
    auto flag = block;
    // Counted from the end: 1 for the flag, 8 for x and y, 24 for the three doubles and 12 for the
    // last three fields make 45. The assertion catches a change of the layout before the wrong
    // byte is altered.
    ASSERT_EQ(flag[flag.size() - 45], 1);
    flag[flag.size() - 45] = 2;
    EXPECT_FALSE(target.deserialize(flag.data(), flag.size()));
    unchanged();
}

TEST(CurveSave, ExtraBytesAreRestoredButReportedAsNotWhole)
{
    aCurve source = curveFrom(2, false, {{0, 0}, {10, 0}});
    auto block = saveBlock(source);
    block.push_back(0xAB);
    aCurve target;
    // False does not mean here that nothing changed, unlike with a block that is too short: the
    // curve has been restored, and the answer only tells that bytes were left over.
    EXPECT_FALSE(target.deserialize(block.data(), block.size()));
    EXPECT_EQ(target.getPointCount(), 2u);
    EXPECT_EQ(target.getType(), 2);
}
