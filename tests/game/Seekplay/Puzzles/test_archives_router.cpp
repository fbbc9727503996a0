// Routes along the archives' tracks, random targets and the route hint, on small grids of
// 64-pixel tiles: rows 64 96 128 160 192 and columns 64 96 ... 256 for Rows 2, Cols 3 (main lines
// at 64, 128, ...; middle lines between them).
#include "game/Seekplay/Puzzles/archives_fixture.h"

#include "Seekplay/Puzzles/ArchivesRouter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using archives_test::ArchItem;
using archives_test::AreaSection;

SArchivesPlatform At(float x, float y, bool player = false, float speed = 0.f)
{
    SArchivesPlatform platform;
    platform.x = x;
    platform.y = y;
    platform.isPlayer = player;
    platform.speed = speed;
    return platform;
}

class ArchivesRouterTest : public archives_test::ArchivesTest {
protected:
    // An area of the grid with the platforms, its router and picker made over them.
    CArchivesArea& Grid(int rows, int cols, std::vector<SArchivesPlatform> platforms,
        int tileWidth = 64, int tileHeight = 64)
    {
        MakeRoom({ { "WALL_UP_LEFT", tileWidth, tileHeight, false } });
        m_area
            = std::make_unique<CArchivesArea>(nullptr, Settings(AreaSection(rows, cols)), m_room);
        m_area->GetPlatforms() = std::move(platforms);
        m_area->ResetRouting();
        return *m_area;
    }
    CArchivesRouter& Router() { return *m_area->GetRouter(); }
    CArchivesTargetPicker& Picker() { return *m_area->GetTargetPicker(); }

    // The route of the platform at index `which` to the target.
    std::vector<SArchivesRouteStep> Route(size_t which, aVector2 target, bool ignore = false)
    {
        std::vector<SArchivesRouteStep> route;
        Router().BuildRoute(m_area->GetPlatforms()[which], target, route, ignore);
        return route;
    }
    // Every step goes one line on in its direction, from the start to the target.
    void ExpectWalk(const SArchivesPlatform& from, const std::vector<SArchivesRouteStep>& route,
        aVector2 target)
    {
        ASSERT_FALSE(route.empty());
        aVector2 at(from.x, from.y);
        for (const SArchivesRouteStep& step : route) {
            EXPECT_EQ(Router().Neighbour(at.x, at.y, step.direction), aVector2(step.x, step.y))
                << "from " << at.x << "," << at.y << " direction " << step.direction;
            at = aVector2(step.x, step.y);
        }
        EXPECT_EQ(at, target);
    }
    static bool Passes(const std::vector<SArchivesRouteStep>& route, aVector2 point)
    {
        for (const SArchivesRouteStep& step : route)
            if (step.x == point.x && step.y == point.y)
                return true;
        return false;
    }

    std::unique_ptr<CArchivesArea> m_area;
};

TEST_F(ArchivesRouterTest, RoutesFromLineToLine)
{
    Grid(2, 3, { At(64, 192) });
    EXPECT_TRUE(Route(0, { 64, 192 }).empty()); // already there
    EXPECT_EQ(
        Route(0, { 96, 192 }), (std::vector<SArchivesRouteStep> { { archives::kRight, 96, 192 } }));
    EXPECT_EQ(
        Route(0, { 64, 160 }), (std::vector<SArchivesRouteStep> { { archives::kUp, 64, 160 } }));
    const auto along = Route(0, { 256, 192 });
    ASSERT_EQ(along.size(), 6u);
    for (const SArchivesRouteStep& step : along)
        EXPECT_EQ(step.direction, archives::kRight);
    ExpectWalk(m_area->GetPlatforms()[0], Route(0, { 224, 64 }), { 224, 64 });
    ExpectWalk(m_area->GetPlatforms()[0], Route(0, { 192, 96 }), { 192, 96 });
    // A position on two middle lines, or off the grid, is never reached: the whole search ends
    // with no route.
    EXPECT_TRUE(Route(0, { 96, 96 }).empty());
    EXPECT_TRUE(Route(0, { 1000, 1000 }).empty());
    EXPECT_TRUE(Route(0, { 96, 96 }, true).empty());
}

TEST_F(ArchivesRouterTest, StandingPlatformsForceADetourAndBlockTheirOwnPlace)
{
    const struct {
        const char* what;
        SArchivesPlatform other;
        bool blocks;
    } cases[] = {
        { "a standing platform", At(160, 192), true },
        { "the rover", At(160, 192, true), false },
        { "a moving platform", At(160, 192, false, 50.f), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Grid(2, 3, { At(64, 192), c.other });
        const auto route = Route(0, { 256, 192 });
        ExpectWalk(m_area->GetPlatforms()[0], route, { 256, 192 });
        EXPECT_EQ(Passes(route, { 160, 192 }), !c.blocks);
        EXPECT_EQ(route.size() > 6u, c.blocks);
        // Ignoring obstacles drives straight through.
        EXPECT_EQ(Route(0, { 256, 192 }, true).size(), 6u);

        // On the target itself: the last stretch holds its far end, so no route at all.
        EXPECT_EQ(Route(0, { 160, 192 }).empty(), c.blocks);
        ExpectWalk(m_area->GetPlatforms()[0], Route(0, { 160, 192 }, true), { 160, 192 });
    }
    // A stretch holds its far end but not its start: a platform standing where the route begins
    // is the router's own start, never in the way.
    Grid(2, 3, { At(64, 192), At(64, 192) });
    EXPECT_EQ(Route(0, { 96, 192 }).size(), 1u);
}

TEST_F(ArchivesRouterTest, AWalledInPlatformHasNoRoute)
{
    // Standing platforms on every neighbour of the rover's crossing.
    Grid(2, 3, { At(128, 128), At(96, 128), At(160, 128), At(128, 96), At(128, 160) });
    EXPECT_TRUE(Route(0, { 256, 192 }).empty());
    ExpectWalk(m_area->GetPlatforms()[0], Route(0, { 256, 192 }, true), { 256, 192 });
}

TEST_F(ArchivesRouterTest, EveryTrackPositionIsReachedOnTilesThatAreNotSquare)
{
    // Ignoring obstacles, from one corner to every position on the tracks: the search always ends.
    for (const auto& [w, h] :
        { std::pair { 40, 64 }, std::pair { 64, 40 }, std::pair { 64, 64 } }) {
        Grid(3, 4, { At(0, 0) }, w, h);
        auto& rover = m_area->GetPlatforms()[0];
        rover.x = m_area->GetColumnLines().front().coordinate;
        rover.y = m_area->GetRowLines().back().coordinate;
        for (const SArchivesTrackLine& column : m_area->GetColumnLines())
            for (const SArchivesTrackLine& row : m_area->GetRowLines()) {
                if (column.IsMiddle() && row.IsMiddle())
                    continue;
                const aVector2 target(column.coordinate, row.coordinate);
                if (target == aVector2(rover.x, rover.y))
                    continue;
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " to "
                    + std::to_string(target.x) + "," + std::to_string(target.y));
                ExpectWalk(rover, Route(0, target, true), target);
            }
    }
}

TEST_F(ArchivesRouterTest, ZonesCountStandingPlatforms)
{
    // Rows 2, Cols 3: zones 62 pixels on a side (32 + 30), three rows of four.
    Grid(2, 3, { At(64, 64), At(126, 126), At(250, 188, false, 10.f) });
    EXPECT_EQ(Picker().GetZoneWidth(), 62.f);
    EXPECT_EQ(Picker().GetZoneHeight(), 62.f);
    QueueEntropyWords({ 1, 2, 3, 4, 5, 6 });
    ASSERT_TRUE(Picker().PickTarget().has_value());
    std::vector<int> counts;
    for (const CArchivesTargetPicker::Zone& zone : Picker().GetZones()) {
        EXPECT_EQ(zone.row * 4 + zone.column, int(counts.size()));
        counts.push_back(zone.count);
    }
    // (126, 126) lies on the corner of four zones (both ends count); the moving one counts nowhere.
    EXPECT_EQ(counts, (std::vector<int> { 2, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0 }));

    // A single row line makes no zone; no platform can be fewer than none.
    Grid(0, 3, { At(64, 64) });
    EXPECT_FALSE(Picker().PickTarget().has_value());
    Grid(2, 3, {});
    EXPECT_FALSE(Picker().PickTarget().has_value());
}

TEST_F(ArchivesRouterTest, TheZoneAndThePointAreDrawnFromTheSeededSource)
{
    // Rows 1, Cols 1: zones (0,0) (0,1) (1,0) (1,1) from (64, 64), 62 pixels each. A platform in
    // (0,0) alone leaves three zones without one.
    const struct {
        int s;
        aVector2 target;
    } cases[] = {
        { 0, { 128, 64 } }, // zone (0,1): x 126 snaps to 128, y 64
        { 32766, { 64, 128 } }, // (1,0): index trunc(2 x 32766 / 32767) = 1
        { 32767, { 128, 128 } }, // (1,1): the last only for 32767
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        Grid(1, 1, { At(64, 64) });
        std::vector<uint32_t> words = NestedWords(c.s);
        for (int i = 0; i < 2; ++i) {
            const auto zero = NestedWords(0); // the point at the zone's top-left corner
            words.insert(words.end(), zero.begin(), zero.end());
        }
        QueueEntropyWords(words);
        const auto target = Picker().PickTarget();
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(*target, c.target);
    }

    // An occupied point is drawn again, up to four times; then the last one stands.
    Grid(1, 1, { At(64, 64), At(128, 128, false, 5.f) });
    std::vector<uint32_t> words = NestedWords(0); // zone (0,1): x from 126, y from 64
    for (int s : { 32767, 0, 0, 0 }) { // (126, 126): taken; then (126, 64): free
        const auto x = NestedWords(0);
        const auto y = NestedWords(s);
        words.insert(words.end(), x.begin(), x.end());
        words.insert(words.end(), y.begin(), y.end());
    }
    QueueEntropyWords(words);
    EXPECT_EQ(Picker().PickTarget(), aVector2(128, 64));
    words = NestedWords(32767); // zone (1,1): every point snaps to the taken (128, 128)
    for (int i = 0; i < 8; ++i) {
        const auto any = NestedWords(i * 4000);
        words.insert(words.end(), any.begin(), any.end());
    }
    QueueEntropyWords(words);
    EXPECT_EQ(Picker().PickTarget(), aVector2(128, 128));
}

TEST_F(ArchivesRouterTest, SnapToTrackNeverLeavesTwoMiddleLines)
{
    Grid(2, 3, {});
    const struct {
        aVector2 point;
        aVector2 snapped;
    } cases[] = {
        { { 70, 70 }, { 64, 64 } }, // a crossing
        { { 100, 64 }, { 96, 64 } }, // a reading position
        { { 64, 80 }, { 64, 96 } }, // a tie: the later line
        { { 112, 192 }, { 128, 192 } }, // a tie between a middle and a main line
        { { 96, 100 }, { 128, 96 } }, // two middle lines: on to the main column after it
        { { 80, 80 }, { 128, 96 } }, // ties to two middle lines, then the same
        { { 500, 500 }, { 256, 192 } }, // past the last lines
        { { -50, -50 }, { 64, 64 } }, // before the first
        { { 250, 100 }, { 256, 96 } }, // the last column is a main line
    };
    for (const auto& c : cases)
        EXPECT_EQ(Picker().SnapToTrack(c.point.x, c.point.y), c.snapped)
            << c.point.x << "," << c.point.y;
}

TEST_F(ArchivesRouterTest, RoutingToACellTakesItsNearerReadingPosition)
{
    // Cell (1, 2): left reading position (192, 160), lower one (224, 192).
    Grid(2, 3, { At(256, 192, true), At(224, 192) });
    auto& rover = m_area->GetPlatforms()[0];
    m_area->RouteToCell({ 1, 2 });
    // Lower is nearer; the standing platform there does not count.
    EXPECT_EQ(rover.route, (std::vector<SArchivesRouteStep> { { archives::kLeft, 224, 192 } }));
    rover.x = 64;
    m_area->RouteToCell({ 1, 2 }); // from the far side the left one is nearer
    ASSERT_FALSE(rover.route.empty());
    EXPECT_EQ(rover.route.back(), (SArchivesRouteStep { rover.route.back().direction, 192, 160 }));
    // Cells outside the grid change nothing.
    const auto before = rover.route;
    for (archives::Cell cell : { archives::Cell { 2, 0 }, archives::Cell { 0, 3 },
             archives::Cell { -1, 0 }, archives::Cell { 0, -1 } }) {
        m_area->RouteToCell(cell);
        EXPECT_EQ(rover.route, before) << cell.row << "," << cell.column;
    }
}

TEST_F(ArchivesRouterTest, TheRouteHintSamplesTheWayEvery14Pixels)
{
    Grid(2, 3, { At(160, 160), At(256, 192, true) });
    auto& hint = m_area->GetRouteVisualiser();

    // From (256, 192) the lower reading position of cell (1, 2), 32 pixels to the left, is nearer
    // than the left one: points at 0, 14 and 28 pixels, not the end.
    m_area->ShowRouteHint({ { 1, 2 } });
    EXPECT_EQ(hint, (std::vector<aVector2> { { 256, 192 }, { 242, 192 }, { 228, 192 } }));

    // The nearest of several cells; the rover's own route is not touched.
    auto& rover = m_area->GetPlatforms()[1];
    rover.x = 64;
    m_area->ShowRouteHint({ { 1, 2 }, { 0, 0 } });
    EXPECT_TRUE(rover.route.empty());
    // Cell (0, 0)'s lower position (96, 128) is the nearest: 64 pixels up and 32 right along the
    // tracks, points every 14 pixels up to 84, short of the end.
    ASSERT_EQ(hint.size(), 7u);
    EXPECT_EQ(hint.front(), aVector2(64, 192));
    float walked = 0.f;
    for (size_t i = 1; i < hint.size(); ++i)
        walked += std::fabs(hint[i].x - hint[i - 1].x) + std::fabs(hint[i].y - hint[i - 1].y);
    EXPECT_FLOAT_EQ(walked, 84.f);
    EXPECT_EQ(hint.back(), aVector2(84, 128));

    // No way, or no cell inside the grid: the old points stay.
    const auto before = hint;
    m_area->ShowRouteHint({ { 5, 5 } });
    m_area->ShowRouteHint({});
    rover.x = 96;
    rover.y = 128;
    m_area->ShowRouteHint({ { 0, 0 } }); // standing on it already
    EXPECT_EQ(hint, before);
}

} // namespace
