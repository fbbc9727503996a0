// The route search on small maps drawn as text: refusals, the corner rule, 4 and 8 directions,
// the distance limit, terrain costs, footprints, and the straightened route; and golden routes on
// the basement's demo map.
#include "Seekplay/Puzzles/PathfindMap.h"
#include "Seekplay/Puzzles/Pathfinder.h"
#include "game/Seekplay/Puzzles/pathmap_bytes.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using pathmap_test::Bytes;
using pathmap_test::EncodeMap;
using pathmap_test::GridOf;
using Point = aPathRoute::Point;
using Points = std::vector<Point>;

void LoadPicture(
    aPathfindMap& map, const std::vector<std::string>& picture, uint8_t bits = 4, uint8_t wall = 15)
{
    const Bytes file = EncodeMap(GridOf(picture, wall), bits, wall);
    ASSERT_TRUE(map.LoadFromMemory(file.data(), file.size()));
}

// The raw route (goal first) as its steps from the start, one letter per direction (U R D L for
// up, right, down, left; u r d l for up-right, down-right, down-left, up-left), runs counted:
// "R3 d1 D2".
std::string Steps(const Points& route)
{
    std::string out;
    char last = 0;
    int run = 0;
    auto flush = [&]() {
        if (run)
            out += (out.empty() ? "" : " ") + std::string(1, last) + std::to_string(run);
    };
    for (size_t i = route.size() - 1; i > 0; --i) {
        const int dx = route[i - 1].x - route[i].x;
        const int dy = route[i - 1].y - route[i].y;
        const char c = dx == 0 ? (dy < 0 ? 'U' : 'D')
            : dy == 0          ? (dx > 0 ? 'R' : 'L')
            : dy < 0           ? (dx > 0 ? 'u' : 'l')
                               : (dx > 0 ? 'r' : 'd');
        if (std::abs(dx) > 1 || std::abs(dy) > 1)
            return "jump at " + std::to_string(i);
        if (c != last) {
            flush();
            last = c;
            run = 0;
        }
        ++run;
    }
    flush();
    return out;
}

const std::vector<std::string> kTwoRooms = {
    "#########",
    "#...#...#",
    "#...#...#",
    "#########",
};

TEST(Pathfinder, RefusesEndpointsAndMapsItCannotUse)
{
    struct Case {
        const char* name;
        int fromX, fromY, toX, toY, maxDistance;
    };
    const Case cases[] = {
        { "start outside", -1, 1, 2, 1, 100 },
        { "goal outside", 1, 1, 9, 1, 100 },
        { "goal below the map", 1, 1, 1, 4, 100 },
        { "start on a wall", 0, 1, 2, 1, 100 },
        { "goal on a wall", 1, 1, 4, 2, 100 },
        { "other region", 1, 1, 5, 1, 100 },
        { "start is goal", 2, 2, 2, 2, 100 },
        { "beyond the distance", 1, 1, 3, 2, 1 },
        { "negative distance", 1, 1, 3, 2, -1 },
    };
    aPathfindMap map;
    LoadPicture(map, kTwoRooms);
    aPathfinder finder;
    ASSERT_TRUE(finder.Init(&map, 8, 1, 1, 1));
    aPathRoute route;
    ASSERT_TRUE(finder.FindPath(route, 1, 1, 3, 2, 1, 100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(finder.FindPath(route, c.fromX, c.fromY, c.toX, c.toY, 1, c.maxDistance));
        EXPECT_FALSE(finder.IsFound());
    }

    // Never initialised; a map never presearched; a map resized after Init.
    aPathfinder fresh;
    EXPECT_FALSE(fresh.FindPath(route, 1, 1, 3, 2, 1, 100));
    aPathfindMap parsedOnly;
    const Bytes file = EncodeMap(GridOf(kTwoRooms), 4, 15);
    aByteReader cursor(file.data(), file.size());
    ASSERT_TRUE(parsedOnly.ParseMap(cursor));
    ASSERT_TRUE(fresh.Init(&parsedOnly, 8, 1, 1, 1));
    EXPECT_FALSE(fresh.FindPath(route, 1, 1, 3, 2, 1, 100));
    map.Create(12, 4, 4);
    map.Presearch();
    EXPECT_FALSE(finder.FindPath(route, 1, 1, 3, 2, 1, 100));
}

TEST(Pathfinder, InitRefusesWallValuesAboveFifteenAndEmptyMaps)
{
    vexo_test::LogCapture log;
    aPathRoute route;
    aPathfinder finder;

    aPathfindMap empty;
    EXPECT_FALSE(finder.Init(&empty, 8, 1, 1, 1));
    EXPECT_FALSE(finder.Init(nullptr, 8, 1, 1, 1));
    EXPECT_EQ(log.count("aPathfinder: Init() refused: the map is empty"), 2u);

    // Five bits a cell: the wall value 31 would share bit 4 with the reached mark.
    aPathfindMap wide;
    LoadPicture(wide, { "#####", "#.5.#", "#...#", "#####" }, 5, 31);
    EXPECT_FALSE(finder.Init(&wide, 8, 1, 1, 1));
    EXPECT_TRUE(log.contains("aPathfinder: Init() refused: wall value 31 is above 15"));
    EXPECT_FALSE(finder.FindPath(route, 1, 1, 3, 2, 1, 100));
    EXPECT_TRUE(route.GetCells().empty());

    // A 4-bit map after them is accepted again.
    aPathfindMap map;
    LoadPicture(map, { "#####", "#.5.#", "#...#", "#####" });
    EXPECT_TRUE(finder.Init(&map, 8, 1, 1, 1));
    EXPECT_TRUE(finder.FindPath(route, 1, 1, 3, 2, 1, 100));
}

TEST(Pathfinder, NeverCutsBetweenTwoWallsDiagonally)
{
    aPathfindMap map;
    LoadPicture(map,
        {
            "######",
            "#.####",
            "##.###",
            "###..#",
            "######",
        });
    ASSERT_EQ(map.GetGroup(1, 1), map.GetGroup(3, 4));
    aPathfinder finder;
    ASSERT_TRUE(finder.Init(&map, 8, 1, 1, 1));
    aPathRoute route;
    EXPECT_FALSE(finder.FindPath(route, 1, 1, 4, 3, 1, 100));
    EXPECT_FALSE(finder.FindPath(route, 4, 3, 2, 2, 1, 100));
    // One wall beside the diagonal is enough to pass.
    LoadPicture(map,
        {
            "#####",
            "#..##",
            "##..#",
            "#####",
        });
    ASSERT_TRUE(finder.Init(&map, 8, 1, 1, 1));
    ASSERT_TRUE(finder.FindPath(route, 1, 1, 3, 2, 1, 100));
    EXPECT_EQ(Steps(route.GetCells()), "r1 R1");
}

TEST(Pathfinder, FourOrEightDirectionsInAnOpenRoom)
{
    const std::vector<std::string> room
        = { "#######", "#.....#", "#.....#", "#.....#", "#.....#", "#######" };
    struct Case {
        uint8_t directions;
        const char* steps;
    };
    const Case cases[] = { { 8, "r3" }, { 4, "R3 D3" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.directions));
        aPathfindMap map;
        LoadPicture(map, room);
        aPathfinder finder;
        ASSERT_TRUE(finder.Init(&map, c.directions, 1, 1, 1));
        aPathRoute route;
        ASSERT_TRUE(finder.FindPath(route, 1, 1, 4, 4, 1, 100));
        EXPECT_EQ(Steps(route.GetCells()), c.steps);
        EXPECT_EQ(route.GetCells().front(), (Point { 4, 4 }));
        EXPECT_EQ(route.GetCells().back(), (Point { 1, 1 }));
        // Straightened in an open room: start, then goal.
        EXPECT_EQ(route.GetSmoothed(), (Points { { 1, 1 }, { 4, 4 } }));
    }
}

TEST(Pathfinder, DistanceLimitCountsTheRoutesPoints)
{
    // A straight corridor of 10 steps: 11 points.
    aPathfindMap map;
    LoadPicture(map, { "#############", "#...........#", "#############" });
    aPathfinder finder;
    ASSERT_TRUE(finder.Init(&map, 8, 1, 0, 1));
    struct Case {
        int maxDistance;
        bool found;
        size_t points;
    };
    // 9 is refused before the search, 10 while the route is built (it keeps what it had built).
    const Case cases[]
        = { { 9, false, 0 }, { 10, false, 10 }, { 11, true, 11 }, { 8000, true, 11 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxDistance);
        aPathRoute route;
        EXPECT_EQ(finder.FindPath(route, 1, 1, 11, 1, 1, c.maxDistance), c.found);
        EXPECT_EQ(route.GetCells().size(), c.points);
        EXPECT_TRUE(route.GetSmoothed().empty());
    }
}

TEST(Pathfinder, WeightedCellsAreAvoidedAndNotCutThroughBySmoothing)
{
    const std::vector<std::string> picture = {
        "#########",
        "#.......#",
        "#.99999.#",
        "#########",
    };
    struct Case {
        uint8_t weighted;
        const char* steps;
        Points smoothed;
    };
    const Case cases[] = {
        { 1, "u1 R4 r1", { { 1, 2 }, { 2, 1 }, { 6, 1 }, { 7, 2 } } },
        { 0, "R6", { { 1, 2 }, { 7, 2 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.weighted));
        aPathfindMap map;
        LoadPicture(map, picture);
        aPathfinder finder;
        ASSERT_TRUE(finder.Init(&map, 8, c.weighted, 1, 1));
        aPathRoute route;
        ASSERT_TRUE(finder.FindPath(route, 1, 2, 7, 2, 1, 100));
        EXPECT_EQ(Steps(route.GetCells()), c.steps);
        EXPECT_EQ(route.GetSmoothed(), c.smoothed);
    }

    // One bit a cell: every free cell costs 0, so the search orders by distance alone.
    aPathfindMap bitMap;
    LoadPicture(bitMap, { "######", "#....#", "#.#..#", "#....#", "######" }, 1, 1);
    aPathfinder finder;
    ASSERT_TRUE(finder.Init(&bitMap, 8, 1, 1, 1));
    aPathRoute route;
    ASSERT_TRUE(finder.FindPath(route, 1, 1, 4, 3, 1, 100));
    EXPECT_EQ(route.GetCells().size(), 4u);
}

TEST(Pathfinder, FootprintKeepsItsSquareOffWalls)
{
    const std::vector<std::string> picture = {
        "############",
        "#..........#",
        "#..........#",
        "#..........#",
        "#.....#....#",
        "#..........#",
        "#..........#",
        "############",
    };
    aPathfindMap map;
    LoadPicture(map, picture);
    aPathfinder finder;
    ASSERT_TRUE(finder.Init(&map, 8, 1, 0, 1));
    aPathRoute route;
    struct Case {
        int unitSize;
        int fromX, fromY, toX, toY;
        int up, left, size; // the square around a cell: from (x − left, y − up), size × size
    };
    const Case cases[]
        = { { 3, 2, 2, 9, 5, 1, 1, 3 }, { 3, 9, 2, 2, 5, 1, 1, 3 }, { 2, 1, 1, 9, 5, 0, 0, 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.unitSize) + " from " + std::to_string(c.fromX));
        ASSERT_TRUE(finder.FindPath(route, c.fromX, c.fromY, c.toX, c.toY, c.unitSize, 100));
        // Every cell entered (all but the start) has its square clear of walls.
        const Points& cells = route.GetCells();
        for (size_t i = 0; i + 1 < cells.size(); ++i)
            for (int r = 0; r < c.size; ++r)
                for (int k = 0; k < c.size; ++k)
                    EXPECT_NE(map.GetCell(cells[i].y - c.up + r, cells[i].x - c.left + k), 15)
                        << "cell " << cells[i].x << "," << cells[i].y;
    }
    // No 3 × 3 square fits beside the pillar's row at the right wall, nor in a 1-wide corridor.
    EXPECT_FALSE(finder.FindPath(route, 2, 2, 10, 4, 3, 100));
    aPathfindMap corridor;
    LoadPicture(corridor, { "#######", "#.....#", "#######" });
    ASSERT_TRUE(finder.Init(&corridor, 8, 1, 0, 1));
    EXPECT_FALSE(finder.FindPath(route, 1, 1, 5, 1, 3, 100));
    EXPECT_FALSE(finder.FindPath(route, 1, 1, 5, 1, 40000, 100));
    EXPECT_TRUE(finder.FindPath(route, 1, 1, 5, 1, 1, 100));
}

TEST(Pathfinder, RouteIsReusedAndSyncWallsTakesTheMapsNewCells)
{
    aPathfindMap map;
    LoadPicture(map, { "#######", "#.....#", "#.....#", "#.....#", "#######" });
    aPathfinder finder;
    ASSERT_TRUE(finder.Init(&map, 8, 1, 1, 1));
    aPathRoute route;
    ASSERT_TRUE(finder.FindPath(route, 1, 2, 5, 2, 1, 100));
    EXPECT_EQ(Steps(route.GetCells()), "R4");

    // The same-sized map with a wall across the middle but for its top cell.
    LoadPicture(map, { "#######", "#.....#", "#..#..#", "#..#..#", "#######" });
    ASSERT_TRUE(finder.FindPath(route, 1, 2, 5, 2, 1, 100));
    EXPECT_EQ(Steps(route.GetCells()), "R4"); // the work grid still holds the old cells
    finder.SyncWalls();
    ASSERT_TRUE(finder.FindPath(route, 1, 2, 5, 2, 1, 100));
    EXPECT_EQ(Steps(route.GetCells()), "R1 u1 r1 R1");
    EXPECT_EQ(route.GetSmoothed(), (Points { { 1, 2 }, { 3, 1 }, { 5, 2 } }));
}

TEST(Pathfinder, GoldenRoutesOnTheDemoBasement)
{
    aPathfindMap map;
    ASSERT_TRUE(map.Load(
        VEXO_DEMO_DIR "/GameData/_Locations/Puzzles/BasementMaze/PathMap/dormhallway.map"));
    aPathfinder finder;
    // As the maze sets it up, and as it searches: from the clicked cell to the walker's.
    ASSERT_TRUE(finder.Init(&map, 8, 1, 1, 1));
    struct Case {
        const char* name;
        int fromX, fromY, toX, toY;
        const char* steps;
        Points smoothed;
    };
    const Case cases[] = {
        // Through the rubble that fills the bottom corridor; up the corridor from the middle one.
        { "alarm to the start", 48, 43, 3, 4, "l1 L30 l3 U14 l3 L6 l2 U16",
            { { 48, 43 }, { 18, 42 }, { 17, 42 }, { 14, 37 }, { 14, 26 }, { 14, 25 }, { 8, 22 },
                { 6, 22 }, { 5, 22 }, { 3, 18 }, { 3, 4 } } },
        // Around the rubble and the pillar at (24, 15).
        { "across the boiler room", 31, 17, 21, 10, "l4 U1 l2 L4",
            { { 31, 17 }, { 27, 12 }, { 24, 10 }, { 21, 10 } } },
        // The long way: the store, the middle, west and top corridors, down the east one.
        { "store to the east corridor", 37, 37, 48, 19,
            "u7 U1 l1 L2 l1 U4 l1 L16 d1 L2 l1 L14 l1 U15 u1 R19 r2 u2 R18 r2 D12",
            { { 37, 37 }, { 39, 22 }, { 21, 23 }, { 5, 22 }, { 4, 20 }, { 4, 6 }, { 5, 5 },
                { 46, 5 }, { 48, 8 }, { 48, 19 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aPathRoute route;
        ASSERT_TRUE(finder.FindPath(route, c.fromX, c.fromY, c.toX, c.toY, 1, 8000));
        EXPECT_EQ(Steps(route.GetCells()), c.steps);
        EXPECT_EQ(route.GetCells().back(), (Point { c.fromX, c.fromY }));
        EXPECT_EQ(route.GetCells().front(), (Point { c.toX, c.toY }));
        EXPECT_EQ(route.GetSmoothed(), c.smoothed);
        for (const Point& p : route.GetCells())
            EXPECT_NE(map.GetCell(p.y, p.x), 15) << p.x << "," << p.y;
    }
}

} // namespace

// A maze of corridors three cells wide, with loops and rubble: free cells cost nothing, so most
// entries of the open list tie on their estimate, and the order in which ties leave it decides the
// route. The routes are pinned by their length and a hash of their cells.
TEST(Pathfinder, GoldenRoutesThroughAMazeOfTies)
{
    aPathfindMap map;
    const Bytes file = EncodeMap(pathmap_test::MakeMaze(256), 4, pathmap_test::kMazeWall);
    ASSERT_TRUE(map.LoadFromMemory(file.data(), file.size()));
    aPathfinder finder;
    ASSERT_TRUE(finder.Init(&map, 8, 1, 1, 1));
    auto fingerprint = [](const Points& points) {
        uint64_t hash = 1469598103934665603ull;
        for (const Point& p : points)
            hash = (hash ^ uint64_t(p.x * 4096 + p.y)) * 1099511628211ull;
        return hash;
    };
    struct Case {
        int fromX, fromY, toX, toY;
        size_t cells, smoothed;
        uint64_t cellsHash, smoothedHash;
    };
    const Case cases[] = {
        { 1, 1, 251, 251, 573, 165, 0x1eb686e0939e95eeull, 0x472bd4d2b7dd147cull },
        { 251, 1, 1, 251, 604, 170, 0x52b11a11050eb6f0ull, 0xb4ad7bfa8d215abaull },
        { 126, 2, 127, 250, 402, 111, 0xf81369fb365740c2ull, 0xa0e1d8b4f1693954ull },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromX << "," << c.fromY);
        aPathRoute route;
        ASSERT_TRUE(finder.FindPath(route, c.fromX, c.fromY, c.toX, c.toY, 1, 8000));
        EXPECT_EQ(route.GetCells().size(), c.cells);
        EXPECT_EQ(route.GetSmoothed().size(), c.smoothed);
        EXPECT_EQ(fingerprint(route.GetCells()), c.cellsHash);
        EXPECT_EQ(fingerprint(route.GetSmoothed()), c.smoothedHash);
    }
}
