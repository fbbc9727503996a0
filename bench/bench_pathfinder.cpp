// The route search and the region search of the path-finding map against the plainest code that
// does the same walk over the same cells:
// - aPathfinder::FindPath with smoothing on a 512 × 512 4-bit maze (corridors three cells wide
//   with loops, some rubble), for a route of about 2,000 cells, against a breadth-first search
//   over the 8 neighbours from start to goal on the same grid, with its way back;
// - aPathfindMap::Presearch of a 1024 × 1024 map of many small regions against one raw flood of
//   the same free cells (a scan and a stack fill, nothing else).
#include "bench_budget.h"

#include "Seekplay/Puzzles/PathfindMap.h"
#include "Seekplay/Puzzles/Pathfinder.h"
#include "game/Seekplay/Puzzles/pathmap_bytes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using pathmap_test::Grid;
using pathmap_test::Lcg;
using pathmap_test::MakeMaze;

constexpr uint8_t kWall = pathmap_test::kMazeWall;
constexpr int kRouteCells = 2000;

// Rooms of 3 × 3 cells between walls one cell thick, about half of them split in two by a wall
// across their middle row: some 98,000 regions, each a few cells.
Grid MakeSmallRegions(int size)
{
    Grid grid(size_t(size), std::vector<uint8_t>(size_t(size), 0));
    Lcg random;
    for (int r = 0; r < size; r += 4)
        for (auto& cell : grid[size_t(r)])
            cell = kWall;
    for (int c = 0; c < size; c += 4)
        for (auto& row : grid)
            row[size_t(c)] = kWall;
    for (int r = 1; r + 2 < size; r += 4)
        for (int c = 1; c + 2 < size; c += 4)
            if (random.next() % 2)
                for (int k = 0; k < 3; ++k)
                    grid[size_t(r + 1)][size_t(c + k)] = kWall;
    return grid;
}

aPathfindMap LoadMap(const Grid& grid)
{
    aPathfindMap map;
    const pathmap_test::Bytes file = pathmap_test::EncodeMap(grid, 4, kWall);
    if (!map.LoadFromMemory(file.data(), file.size()))
        std::abort();
    return map;
}

// The plain reference: 8 neighbours, no costs, no corner rule; flat arrays made once.
class BreadthFirst {
public:
    explicit BreadthFirst(const aPathfindMap& map)
        : m_width(map.GetWidth())
        , m_cells(map.GetCells(), map.GetCells() + map.GetCellCount())
        , m_parent(map.GetCellCount())
        , m_queue(map.GetCellCount())
        , m_seen(map.GetCellCount())
    {
        const int w = int(m_width);
        const int offsets[8] = { -w, 1, w, -1, -w + 1, w + 1, w - 1, -w - 1 };
        std::copy(offsets, offsets + 8, m_offsets);
    }
    // Cells of the route from start to goal, both counted; 0 when there is none.
    int Find(uint32_t start, uint32_t goal)
    {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        size_t head = 0, tail = 0;
        m_queue[tail++] = start;
        m_seen[start] = 1;
        while (head < tail) {
            const uint32_t cell = m_queue[head++];
            if (cell == goal) {
                int count = 1;
                for (uint32_t at = goal; at != start; at = m_parent[at])
                    ++count;
                return count;
            }
            for (const int offset : m_offsets) {
                const uint32_t next = cell + uint32_t(offset);
                if (!m_seen[next] && m_cells[next] != kWall) {
                    m_seen[next] = 1;
                    m_parent[next] = cell;
                    m_queue[tail++] = next;
                }
            }
        }
        return 0;
    }
    // Breadth-first distances from the start, for choosing a goal at the wanted distance.
    std::vector<int> Distances(uint32_t start)
    {
        std::vector<int> distance(m_cells.size(), -1);
        size_t head = 0, tail = 0;
        m_queue[tail++] = start;
        distance[start] = 0;
        while (head < tail) {
            const uint32_t cell = m_queue[head++];
            for (const int offset : m_offsets) {
                const uint32_t next = cell + uint32_t(offset);
                if (distance[next] < 0 && m_cells[next] != kWall) {
                    distance[next] = distance[cell] + 1;
                    m_queue[tail++] = next;
                }
            }
        }
        return distance;
    }

private:
    uint32_t m_width;
    std::vector<uint8_t> m_cells;
    std::vector<uint32_t> m_parent;
    std::vector<uint32_t> m_queue;
    std::vector<uint8_t> m_seen;
    int m_offsets[8] = {};
};

struct RouteFixture {
    RouteFixture()
        : map(LoadMap(MakeMaze(512)))
        , plain(map)
    {
        finder = std::make_unique<aPathfinder>();
        if (!finder->Init(&map, 8, 1, 1, 1))
            std::abort();
        // The goal: the free cell whose shortest way from the start (breadth-first) is nearest the
        // wanted length. The finder's own route, best-first with no reopening, runs longer
        // through the loops (its counter "route" says how long).
        const uint32_t w = map.GetWidth();
        start = 1 * w + 1;
        const std::vector<int> distance = plain.Distances(start);
        int best = -1;
        for (uint32_t i = 0; i < distance.size(); ++i)
            if (distance[i] >= 0
                && (best < 0
                    || std::abs(distance[i] - kRouteCells)
                        < std::abs(distance[size_t(best)] - kRouteCells)))
                best = int(i);
        goal = uint32_t(best);
        if (!finder->FindPath(
                route, int(start % w), int(start / w), int(goal % w), int(goal / w), 1, 8000))
            std::abort();
    }
    aPathfindMap map;
    BreadthFirst plain;
    std::unique_ptr<aPathfinder> finder;
    aPathRoute route;
    uint32_t start = 0, goal = 0;
};

RouteFixture& Routes()
{
    static RouteFixture fixture;
    return fixture;
}

void BM_FindPathSmoothed(benchmark::State& state)
{
    RouteFixture& f = Routes();
    const int w = f.map.GetWidth();
    for (auto _ : state) {
        const bool found = f.finder->FindPath(
            f.route, int(f.start) % w, int(f.start) / w, int(f.goal) % w, int(f.goal) / w, 1, 8000);
        benchmark::DoNotOptimize(found);
    }
    state.counters["route"] = double(f.route.GetCells().size());
    state.counters["smoothed"] = double(f.route.GetSmoothed().size());
}
BENCHMARK(BM_FindPathSmoothed)->Unit(benchmark::kMicrosecond);

void BM_BreadthFirst8(benchmark::State& state)
{
    RouteFixture& f = Routes();
    int cells = 0;
    for (auto _ : state) {
        cells = f.plain.Find(f.start, f.goal);
        benchmark::DoNotOptimize(cells);
    }
    state.counters["route"] = double(cells);
}
BENCHMARK(BM_BreadthFirst8)->Unit(benchmark::kMicrosecond);

struct RegionsFixture {
    RegionsFixture()
        : map(LoadMap(MakeSmallRegions(1024)))
        , cells(map.GetCells(), map.GetCells() + map.GetCellCount())
        , stack(map.GetCellCount() + 1)
        , marks(map.GetCellCount())
    {
    }
    // One flood over every free cell: a scan for unmarked free cells, each filled from a stack.
    uint32_t RawFlood()
    {
        const int32_t w = map.GetWidth();
        const int32_t offsets[8] = { -w, 1, w, -1, -w + 1, w + 1, -w - 1, w - 1 };
        const size_t count = cells.size();
        for (size_t i = 0; i < count; ++i)
            marks[i] = cells[i] == kWall ? 0 : 255;
        uint32_t regions = 0;
        for (uint32_t seed = 0; seed < count; ++seed) {
            if (marks[seed] != 255)
                continue;
            ++regions;
            marks[seed] = 1;
            uint32_t top = 0;
            stack[++top] = seed;
            while (top) {
                const uint32_t cell = stack[top--];
                for (const int32_t offset : offsets) {
                    const uint32_t next = cell + uint32_t(offset);
                    if (marks[next] == 255) {
                        marks[next] = 1;
                        stack[++top] = next;
                    }
                }
            }
        }
        return regions;
    }
    aPathfindMap map;
    std::vector<uint8_t> cells;
    std::vector<uint32_t> stack;
    std::vector<uint8_t> marks;
};

RegionsFixture& Regions()
{
    static RegionsFixture fixture;
    return fixture;
}

void BM_Presearch(benchmark::State& state)
{
    RegionsFixture& f = Regions();
    for (auto _ : state) {
        f.map.Presearch();
        benchmark::DoNotOptimize(f.map.GetGroups());
    }
}
BENCHMARK(BM_Presearch)->Unit(benchmark::kMicrosecond);

void BM_RawFlood(benchmark::State& state)
{
    RegionsFixture& f = Regions();
    uint32_t regions = 0;
    for (auto _ : state) {
        regions = f.RawFlood();
        benchmark::DoNotOptimize(regions);
    }
    state.counters["regions"] = double(regions);
}
BENCHMARK(BM_RawFlood)->Unit(benchmark::kMicrosecond);

} // namespace

VEXO_BENCH_MAIN(
    { { "BM_FindPathSmoothed", vexo_bench::kFrameMs,
          "the frame of the click that sends the walker" },
        { "BM_Presearch", vexo_bench::kEnterRoomMs, "making a room with a path map ready" } },
    { { "BM_FindPathSmoothed", "BM_BreadthFirst8" }, { "BM_Presearch", "BM_RawFlood" } })
