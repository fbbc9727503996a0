// The archives' route search against the plainest search over the same track positions:
// CArchivesRouter::BuildRoute on a 30 × 30 grid of bookcases (61 row and 61 column lines) with 40
// other platforms standing at reading positions, from the bottom-left crossing
// - to a point on two middle lines, which no route reaches (the whole search), and
// - to the top-right crossing,
// each against a breadth-first search over the same positions and moves with the same blocking
// test (a standing platform other than the rover on the stretch, its far end in), with its way
// back when it arrives.
#include "bench_budget.h"

#include "Seekplay/Puzzles/ArchivesRouter.h"
#include "util/a_random.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kGrid = 30;
constexpr int kTile = 64;
constexpr int kStanding = 40;

std::vector<SArchivesTrackLine> Lines()
{
    std::vector<SArchivesTrackLine> lines;
    for (int k = 0; k <= kGrid; ++k) {
        if (k > 0)
            lines.push_back({ uint16_t(k - 1), 1, float(k * kTile + kTile / 2) });
        lines.push_back({ uint16_t(k), 0, float((k + 1) * kTile) });
    }
    return lines;
}

// The breadth-first search: positions by line indices, moves as the tracks allow them.
class PlainSearch {
public:
    PlainSearch(const std::vector<SArchivesTrackLine>& lines,
        const std::vector<SArchivesPlatform>& platforms)
        : m_lines(lines)
        , m_platforms(platforms)
        , m_n(int(lines.size()))
        , m_parent(size_t(m_n) * size_t(m_n))
        , m_queue(size_t(m_n) * size_t(m_n))
    {
    }

    // The number of steps of the way found; 0 when there is none.
    int Find(int fromRow, int fromColumn, int toRow, int toColumn)
    {
        std::fill(m_parent.begin(), m_parent.end(), -1);
        const int start = fromRow * m_n + fromColumn;
        const int goal = toRow * m_n + toColumn;
        size_t head = 0;
        size_t tail = 0;
        m_queue[tail++] = start;
        m_parent[size_t(start)] = start;
        while (head < tail) {
            const int at = m_queue[head++];
            if (at == goal) {
                int steps = 0;
                for (int walk = goal; walk != start; walk = m_parent[size_t(walk)])
                    ++steps;
                return steps;
            }
            const int row = at / m_n;
            const int column = at % m_n;
            const bool rowTrack = !m_lines[size_t(row)].IsMiddle();
            const bool columnTrack = !m_lines[size_t(column)].IsMiddle();
            const int moves[4][3]
                = { { rowTrack && column > 0, 0, -1 }, { rowTrack && column < m_n - 1, 0, 1 },
                      { columnTrack && row > 0, -1, 0 }, { columnTrack && row < m_n - 1, 1, 0 } };
            for (const auto& move : moves) {
                if (!move[0])
                    continue;
                const int next = (row + move[1]) * m_n + column + move[2];
                if (m_parent[size_t(next)] != -1 || Blocked(row, column, move[1], move[2]))
                    continue;
                m_parent[size_t(next)] = at;
                m_queue[tail++] = next;
            }
        }
        return 0;
    }

private:
    bool Blocked(int row, int column, int dRow, int dColumn) const
    {
        const float x = m_lines[size_t(column)].coordinate;
        const float y = m_lines[size_t(row)].coordinate;
        const float nx = m_lines[size_t(column + dColumn)].coordinate;
        const float ny = m_lines[size_t(row + dRow)].coordinate;
        for (const SArchivesPlatform& q : m_platforms) {
            if (q.speed > 0.f || q.isPlayer)
                continue;
            if (dColumn < 0 && q.y == y && nx <= q.x && q.x < x)
                return true;
            if (dColumn > 0 && q.y == y && x < q.x && q.x <= nx)
                return true;
            if (dRow < 0 && q.x == x && ny <= q.y && q.y < y)
                return true;
            if (dRow > 0 && q.x == x && y < q.y && q.y <= ny)
                return true;
        }
        return false;
    }

    const std::vector<SArchivesTrackLine>& m_lines;
    const std::vector<SArchivesPlatform>& m_platforms;
    int m_n;
    std::vector<int> m_parent;
    std::vector<int> m_queue;
};

struct RouteFixture {
    RouteFixture()
        : lines(Lines())
        , router(lines, lines, platforms)
        , plain(lines, platforms)
    {
        const int last = int(lines.size()) - 1;
        SArchivesPlatform rover;
        rover.isPlayer = true;
        rover.x = lines.front().coordinate;
        rover.y = lines[size_t(last)].coordinate;
        platforms.push_back(rover);
        // Standing platforms at reading positions (one main and one middle line), none on the
        // corners.
        // The engine's generator from a fixed seed: every run measures the same grid.
        a_srand(4242);
        while (int(platforms.size()) < kStanding + 1) {
            const int row = a_rand() % int(lines.size());
            int column = a_rand() % int(lines.size());
            if (lines[size_t(row)].IsMiddle() == lines[size_t(column)].IsMiddle())
                column = column == last ? column - 1 : column + 1;
            SArchivesPlatform other;
            other.x = lines[size_t(column)].coordinate;
            other.y = lines[size_t(row)].coordinate;
            bool taken = false;
            for (const SArchivesPlatform& p : platforms)
                taken = taken || (p.x == other.x && p.y == other.y);
            if (!taken)
                platforms.push_back(other);
        }
    }
    std::vector<SArchivesTrackLine> lines;
    std::vector<SArchivesPlatform> platforms;
    CArchivesRouter router;
    PlainSearch plain;
    std::vector<SArchivesRouteStep> route;
};

RouteFixture& Fixture()
{
    static RouteFixture fixture;
    return fixture;
}

void RouteTo(benchmark::State& state, aVector2 target)
{
    RouteFixture& f = Fixture();
    for (auto _ : state) {
        f.router.BuildRoute(f.platforms.front(), target, f.route, false);
        benchmark::DoNotOptimize(f.route.data());
    }
    state.counters["steps"] = double(f.route.size());
}

void PlainTo(benchmark::State& state, int row, int column)
{
    RouteFixture& f = Fixture();
    const int last = int(f.lines.size()) - 1;
    int steps = 0;
    for (auto _ : state) {
        steps = f.plain.Find(last, 0, row, column);
        benchmark::DoNotOptimize(steps);
    }
    state.counters["steps"] = double(steps);
}

void BM_RouteWholeSearch(benchmark::State& state)
{
    const auto& lines = Fixture().lines;
    RouteTo(state, { lines[1].coordinate, lines[1].coordinate });
}
BENCHMARK(BM_RouteWholeSearch)->Unit(benchmark::kMicrosecond);

void BM_PlainWholeSearch(benchmark::State& state)
{
    PlainTo(state, 1, 1);
}
BENCHMARK(BM_PlainWholeSearch)->Unit(benchmark::kMicrosecond);

void BM_RouteFarCorner(benchmark::State& state)
{
    const auto& lines = Fixture().lines;
    RouteTo(state, { lines.back().coordinate, lines.front().coordinate });
}
BENCHMARK(BM_RouteFarCorner)->Unit(benchmark::kMicrosecond);

void BM_PlainFarCorner(benchmark::State& state)
{
    PlainTo(state, 0, int(Fixture().lines.size()) - 1);
}
BENCHMARK(BM_PlainFarCorner)->Unit(benchmark::kMicrosecond);

} // namespace

VEXO_BENCH_MAIN({ { "BM_RouteWholeSearch", vexo_bench::kFrameMs,
                      "the frame of the click that sends the rover" },
                    { "BM_RouteFarCorner", vexo_bench::kFrameMs,
                        "the frame of the click that sends the rover" } },
    { { "BM_RouteWholeSearch", "BM_PlainWholeSearch" },
        { "BM_RouteFarCorner", "BM_PlainFarCorner" } })
