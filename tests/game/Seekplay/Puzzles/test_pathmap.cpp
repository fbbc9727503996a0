// The path-finding map: cell decoding of the bit-packed file (straddling cells, 1-bit walls, 8-bit
// bytes), the region search (wall border, diagonal contact, thin maps, the region limit), Create,
// and refused or missing files, which leave the map and the class-wide values as they were.
#include "Seekplay/Puzzles/PathfindMap.h"
#include "game/Seekplay/Puzzles/pathmap_bytes.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pathmap_test::Bytes;
using pathmap_test::EncodeMap;
using pathmap_test::Grid;
using pathmap_test::GridOf;

// The map's cells or groups, read one by one through its getter.
Grid Read(const aPathfindMap& map, uint8_t (aPathfindMap::*get)(int, int) const)
{
    Grid rows(map.GetHeight(), std::vector<uint8_t>(map.GetWidth()));
    for (int r = 0; r < map.GetHeight(); ++r)
        for (int c = 0; c < map.GetWidth(); ++c)
            rows[size_t(r)][size_t(c)] = (map.*get)(r, c);
    return rows;
}
Grid CellsOf(const aPathfindMap& map)
{
    return Read(map, &aPathfindMap::GetCell);
}
Grid GroupsOf(const aPathfindMap& map)
{
    return Read(map, &aPathfindMap::GetGroup);
}

bool Parse(aPathfindMap& map, const Bytes& bytes)
{
    aByteReader cursor(bytes.data(), bytes.size());
    return map.ParseMap(cursor);
}

TEST(PathfindMap, DecodesCellsOfEveryWidthAsOneBitString)
{
    struct Case {
        const char* name;
        Bytes file;
        uint8_t bits;
        uint8_t wall;
        Grid cells;
    };
    const Case cases[] = {
        // 5 columns of 3 bits: the third cell takes the last two bits of byte 0 and the first of
        // byte 1, and row 1 starts at bit 15, in the middle of byte 1.
        { "3-bit straddle", { 5, 0, 2, 0, 3, 7, 0x29, 0xCB, 0xB8, 0x28 }, 3, 7,
            { { 1, 2, 3, 4, 5 }, { 6, 7, 0, 1, 2 } } },
        // A set bit is a wall, whatever the wall value; rows are not padded (3 × 3 = 9 bits).
        { "1-bit walls take the header's value", { 3, 0, 3, 0, 1, 9, 0b10100011, 0b10000000 }, 1, 9,
            { { 9, 0, 9 }, { 0, 0, 0 }, { 9, 9, 9 } } },
        { "8-bit one byte a cell", { 2, 0, 2, 0, 8, 200, 17, 200, 0, 255 }, 8, 200,
            { { 17, 200 }, { 0, 255 } } },
        { "4-bit nibbles, trailing bytes ignored", { 3, 0, 1, 0, 4, 15, 0x1F, 0xA0, 0xEE, 0xEE }, 4,
            15, { { 1, 15, 10 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aPathfindMap map;
        ASSERT_TRUE(Parse(map, c.file));
        EXPECT_EQ(aPathfindMap::GetBits(), c.bits);
        EXPECT_EQ(aPathfindMap::GetWallValue(), c.wall);
        EXPECT_EQ(CellsOf(map), c.cells);
        EXPECT_EQ(map.GetCellCount(), c.cells.size() * c.cells[0].size());
        EXPECT_FALSE(map.IsPresearched());
    }
}

TEST(PathfindMap, PresearchWallsTheBorderAndGroupsTheInterior)
{
    // A 1-bit file with every bit clear: a wall border around one region.
    aPathfindMap map;
    const Bytes file = EncodeMap(Grid(4, std::vector<uint8_t>(5, 0)), 1, 1);
    ASSERT_EQ(file.size(), 9u);
    ASSERT_TRUE(map.LoadFromMemory(file.data(), file.size()));
    EXPECT_TRUE(map.IsPresearched());
    EXPECT_EQ(CellsOf(map), GridOf({ "#####", "#...#", "#...#", "#####" }, 1));
    EXPECT_EQ(GroupsOf(map),
        (Grid { { 0, 0, 0, 0, 0 }, { 0, 1, 1, 1, 0 }, { 0, 1, 1, 1, 0 }, { 0, 0, 0, 0, 0 } }));
}

TEST(PathfindMap, RegionsAreEightConnected)
{
    aPathfindMap map;
    const Bytes file = EncodeMap(GridOf({
                                     "########",
                                     "#.##..##",
                                     "##.##.##",
                                     "#######.",
                                     "#..#.###",
                                     "########",
                                 }),
        4, 15);
    ASSERT_TRUE(map.LoadFromMemory(file.data(), file.size()));
    // (1,1)-(2,2) touch only diagonally between two walls; (2,5) joins (1,4..5). The free cell on
    // the border becomes a wall; (4,1..2) and (4,4) are regions of their own, numbered in scan
    // order.
    EXPECT_EQ(GroupsOf(map),
        (Grid {
            { 0, 0, 0, 0, 0, 0, 0, 0 },
            { 0, 1, 0, 0, 2, 2, 0, 0 },
            { 0, 0, 1, 0, 0, 2, 0, 0 },
            { 0, 0, 0, 0, 0, 0, 0, 0 },
            { 0, 3, 3, 0, 4, 0, 0, 0 },
            { 0, 0, 0, 0, 0, 0, 0, 0 },
        }));
    EXPECT_EQ(map.GetCell(3, 7), 15);
}

TEST(PathfindMap, MapsOneOrTwoCellsThinAreAllBorder)
{
    const int sizes[][2] = { { 1, 1 }, { 1, 5 }, { 2, 5 }, { 5, 1 }, { 5, 2 }, { 2, 2 } };
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        aPathfindMap map;
        map.Create(uint16_t(size[0]), uint16_t(size[1]), 4);
        map.Presearch();
        for (int r = 0; r < size[1]; ++r)
            for (int c = 0; c < size[0]; ++c) {
                EXPECT_EQ(map.GetCell(r, c), 15);
                EXPECT_EQ(map.GetGroup(r, c), 0);
            }
    }
}

// Free cells two apart (every other row and column), each a region of its own.
Bytes IsolatedCells(int perRow, int rows)
{
    Grid grid(size_t(2 * rows + 1), std::vector<uint8_t>(size_t(2 * perRow + 1), 15));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < perRow; ++c)
            grid[size_t(2 * r + 1)][size_t(2 * c + 1)] = 0;
    return EncodeMap(grid, 4, 15);
}

TEST(PathfindMap, RegionsPastTheLimitShareTheLastGroupAndLogOnce)
{
    struct Case {
        int perRow, rows;
        uint8_t lastGroup;
        size_t logs;
    };
    // The limit is checked after each region: exactly 253 regions already log.
    const Case cases[] = { { 12, 21, 252, 0 }, { 23, 11, 253, 1 }, { 20, 20, 253, 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perRow * c.rows);
        vexo_test::LogCapture log;
        aPathfindMap map;
        const Bytes file = IsolatedCells(c.perRow, c.rows);
        ASSERT_TRUE(map.LoadFromMemory(file.data(), file.size()));
        EXPECT_EQ(map.GetGroup(1, 1), 1);
        EXPECT_EQ(map.GetGroup(1, 3), 2);
        EXPECT_EQ(map.GetGroup(2 * c.rows - 1, 2 * c.perRow - 1), c.lastGroup);
        EXPECT_EQ(log.count("a_PathfindMap: Presearch() - group > MAX_GROUP"), c.logs);
    }
}

TEST(PathfindMap, CreateMakesAnOpenGridOrNothing)
{
    aPathfindMap map;
    for (uint8_t bits = 1; bits <= 8; ++bits) {
        map.Create(3, 4, bits);
        EXPECT_EQ(aPathfindMap::GetBits(), bits);
        EXPECT_EQ(aPathfindMap::GetWallValue(), (1 << bits) - 1);
    }
    EXPECT_EQ(map.GetWidth(), 3);
    EXPECT_EQ(map.GetHeight(), 4);
    EXPECT_EQ(map.GetCellCount(), 12u);
    EXPECT_EQ(CellsOf(map), Grid(4, std::vector<uint8_t>(3, 0)));
    EXPECT_EQ(map.GetGroup(1, 1), aPathfindMap::kUngrouped);

    const int ignored[][3] = { { 0, 4, 4 }, { 3, 0, 4 }, { 5, 5, 0 }, { 5, 5, 9 } };
    for (const auto& args : ignored) {
        map.Create(uint16_t(args[0]), uint16_t(args[1]), uint8_t(args[2]));
        EXPECT_EQ(map.GetWidth(), 3);
        EXPECT_EQ(map.GetHeight(), 4);
        EXPECT_EQ(aPathfindMap::GetBits(), 8);
    }
    // Outside the map reads as a wall.
    EXPECT_EQ(map.GetCell(-1, 0), 255);
    EXPECT_EQ(map.GetCell(0, 3), 255);
    EXPECT_EQ(map.GetGroup(4, 0), 0);
}

// A refused file changes nothing: not the map, its groups, the presearched flag, nor the
// class-wide bits and wall value.
TEST(PathfindMap, RefusedHeadersLeaveEverythingAsItWas)
{
    vexo_test::TempDir dir;
    const Bytes good = EncodeMap(GridOf({ "#####", "#.3.#", "#####" }, 7), 3, 7);
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        { "width 0", { 0, 0, 3, 0, 4, 15, 0, 0 } },
        { "height 0", { 3, 0, 0, 0, 4, 15, 0, 0 } },
        { "bits 0", { 2, 0, 2, 0, 0, 15, 0, 0 } },
        { "bits 9", { 2, 0, 2, 0, 9, 15, 0, 0, 0, 0, 0, 0 } },
        { "header cut", { 2, 0, 2, 0, 4 } },
        { "empty", {} },
        { "stream one byte short", { 5, 0, 3, 0, 4, 15, 0, 0, 0, 0, 0, 0, 0 } },
        { "6-byte header promising gigabytes", { 0xFF, 0xFF, 0xFF, 0xFF, 8, 255 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aPathfindMap map;
        ASSERT_TRUE(map.LoadFromMemory(good.data(), good.size()));
        const Grid cells = CellsOf(map);
        const Grid groups = GroupsOf(map);
        aPathfindMap other;
        other.Create(2, 2, 2); // class-wide bits 2, wall 3

        vexo_test::LogCapture log;
        const std::string path = dir.write(std::string("refused") + ".map",
            std::string(reinterpret_cast<const char*>(c.file.data()), c.file.size()));
        EXPECT_FALSE(map.Load(path));
        EXPECT_EQ(log.count("aPathfindMap: Map \"" + path + "\" refused"), 1u);
        aByteReader cursor(c.file.data(), c.file.size());
        EXPECT_FALSE(map.ParseMap(cursor));
        EXPECT_TRUE(cursor.failed());

        EXPECT_EQ(CellsOf(map), cells);
        EXPECT_EQ(GroupsOf(map), groups);
        EXPECT_EQ(aPathfindMap::GetBits(), 2);
        EXPECT_EQ(aPathfindMap::GetWallValue(), 3);
    }
}

TEST(PathfindMap, MissingFileIsLoggedAndKeepsTheGrid)
{
    vexo_test::TempDir dir;
    vexo_test::LogCapture log;
    aPathfindMap map;
    map.Create(4, 3, 4);
    const std::string path = dir.file("PathMap/nowhere.map");
    EXPECT_FALSE(map.Load(path));
    EXPECT_TRUE(log.contains("aPathfindMap: Map with name \"" + path + "\" not find"));
    EXPECT_FALSE(map.IsPresearched());
    EXPECT_EQ(map.GetWidth(), 4);
    // What the maze does next: the open grid of the configured size becomes one region.
    map.Presearch();
    EXPECT_EQ(GroupsOf(map), (Grid { { 0, 0, 0, 0 }, { 0, 1, 1, 0 }, { 0, 0, 0, 0 } }));
}

TEST(PathfindMap, LoadingTwiceGivesTheSameMapAndTheLastWallValue)
{
    vexo_test::TempDir dir;
    auto write = [&](const std::string& name, const Bytes& bytes) {
        return dir.write(
            name, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    };
    const std::string first
        = write("a.map", EncodeMap(GridOf({ "######", "#.#..#", "#..2.#", "######" }), 4, 15));
    const std::string second = write("b.map", EncodeMap(GridOf({ "###", "#.#", "###" }, 3), 2, 3));
    aPathfindMap map;
    ASSERT_TRUE(map.Load(first));
    const Grid cells = CellsOf(map);
    const Grid groups = GroupsOf(map);
    ASSERT_TRUE(map.Load(first));
    EXPECT_EQ(CellsOf(map), cells);
    EXPECT_EQ(GroupsOf(map), groups);
    EXPECT_EQ(aPathfindMap::GetWallValue(), 15);

    aPathfindMap other;
    ASSERT_TRUE(other.Load(second));
    EXPECT_EQ(aPathfindMap::GetWallValue(), 3);
    EXPECT_EQ(aPathfindMap::GetBits(), 2);
}

TEST(PathfindMap, DemoMapIsTheBasementsFourBitGrid)
{
    aPathfindMap map;
    ASSERT_TRUE(map.Load(
        VEXO_DEMO_DIR "/GameData/_Locations/Puzzles/BasementMaze/PathMap/dormhallway.map"));
    EXPECT_EQ(map.GetWidth(), 52);
    EXPECT_EQ(map.GetHeight(), 48);
    EXPECT_EQ(aPathfindMap::GetBits(), 4);
    EXPECT_EQ(aPathfindMap::GetWallValue(), 15);
    // The start and the alarm (tools/demo/pathmap.py) are free and in one region.
    EXPECT_NE(map.GetCell(4, 3), 15);
    EXPECT_NE(map.GetCell(43, 48), 15);
    EXPECT_EQ(map.GetGroup(4, 3), 1);
    EXPECT_EQ(map.GetGroup(43, 48), 1);
}

} // namespace
