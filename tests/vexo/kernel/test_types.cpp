#include "kernel/a_types.h"

#include <gtest/gtest.h>

#include <ostream>

std::ostream& operator<<(std::ostream& out, const aRect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace {

TEST(Rect, ContainsIsHalfOpen)
{
    const struct {
        aRect rect;
        int px, py;
        bool inside;
    } cases[] = {
        {{10, 20, 5, 4}, 10, 20, true},
        {{10, 20, 5, 4}, 14, 23, true},
        {{10, 20, 5, 4}, 15, 20, false}, // right edge is outside
        {{10, 20, 5, 4}, 10, 24, false}, // bottom edge is outside
        {{10, 20, 5, 4}, 9, 21, false},
        {{-10, -10, 5, 5}, -6, -6, true},
        {{-10, -10, 5, 5}, -5, -6, false},
        {{0, 0, 0, 0}, 0, 0, false},
        // The edges are summed in int: no 16-bit wrap near the top of the range.
        {{32000, 0, 1000, 10}, 32500, 5, true},
        // The point is taken as signed 16-bit.
        {{0, 0, 10, 10}, 65536 + 5, 5, true},
        {{-10, 0, 20, 10}, 65535, 5, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rect.Contains(c.px, c.py), c.inside)
            << c.rect << " point " << c.px << ", " << c.py;
}

TEST(Rect, IntersectsAndIntersection)
{
    const struct {
        aRect a, b;
        bool intersects;
        aRect overlap;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true, {5, 5, 5, 5}},
        {{5, 5, 10, 10}, {0, 0, 10, 10}, true, {5, 5, 5, 5}},
        {{0, 0, 100, 100}, {10, 20, 5, 6}, true, {10, 20, 5, 6}},
        {{-20, -20, 30, 30}, {0, 0, 30, 30}, true, {0, 0, 10, 10}},
        // Touching at an edge: no intersection, yet the overlap is a zero-width strip.
        {{0, 0, 10, 10}, {10, 0, 10, 10}, false, {10, 0, 0, 10}},
        {{0, 0, 10, 10}, {0, 10, 10, 10}, false, {0, 10, 10, 0}},
        {{0, 0, 10, 10}, {10, 10, 5, 5}, false, {10, 10, 0, 0}},
        // Apart on one axis: every field 0, even where the other axis overlaps.
        {{0, 0, 10, 10}, {11, 0, 10, 10}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {2, 30, 3, 3}, false, {0, 0, 0, 0}},
        {{32000, 0, 1000, 10}, {32500, 0, 1000, 10}, true, {32500, 0, 500, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects) << c.a << " and " << c.b;
        EXPECT_EQ(c.a.Intersection(c.b), c.overlap) << c.a << " and " << c.b;
    }
}

TEST(Rect, Union)
{
    const struct {
        aRect a, b, both;
    } cases[] = {
        {{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}},
        {{0, 0, 10, 10}, {20, 5, 5, 5}, {0, 0, 25, 10}},
        {{20, 5, 5, 5}, {0, 0, 10, 10}, {0, 0, 25, 10}},
        {{-10, -5, 5, 5}, {10, 10, 5, 5}, {-10, -5, 25, 20}},
        // One inside the other: the outer one.
        {{0, 0, 100, 100}, {10, 20, 5, 6}, {0, 0, 100, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a.Union(c.b), c.both) << c.a << " and " << c.b;
}

} // namespace
