// Path-finding map file bytes: loaded (header checks, the cell stream, the region search), then a
// route search between two free cells chosen from the input, 8 and 4 directions, footprints of
// 1 to 4 cells, smoothing on.
#include "Seekplay/Puzzles/PathfindMap.h"
#include "Seekplay/Puzzles/Pathfinder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A refused file must leave the map as it was: a small grid made before.
    aPathfindMap map;
    map.Create(6, 5, 4);
    map.Presearch();
    map.LoadFromMemory(data, size);
    map.Presearch();

    const uint32_t cells = map.GetCellCount();
    if (cells == 0)
        return 0;
    // Endpoints from the last bytes of the input: the first free cell at or after a spot spread
    // over the grid (any cell when none is free).
    const uint8_t* grid = map.GetCells();
    const uint8_t wall = aPathfindMap::GetWallValue();
    auto pick = [&](size_t back) {
        const uint32_t spot
            = (size > back ? uint32_t(data[size - 1 - back]) * 2654435761u : 0) % cells;
        for (uint32_t i = 0; i < cells; ++i)
            if (grid[(spot + i) % cells] != wall)
                return (spot + i) % cells;
        return spot;
    };
    const uint32_t from = pick(0);
    const uint32_t to = pick(1);
    const int unitSize = size > 2 ? 1 + data[size - 3] % 4 : 1;
    const uint8_t directions = size > 3 && (data[size - 4] & 1) ? 4 : 8;

    static aPathfinder finder; // its open list is 64 KiB: not on the stack of every run
    if (!finder.Init(&map, directions, 1, 1, 1))
        return 0;
    aPathRoute route;
    const int w = map.GetWidth();
    finder.FindPath(route, int(from % uint32_t(w)), int(from / uint32_t(w)), int(to % uint32_t(w)),
        int(to / uint32_t(w)), unitSize, 8000);
    finder.SyncWalls();
    finder.FindPath(route, int(to % uint32_t(w)), int(to / uint32_t(w)), int(from % uint32_t(w)),
        int(from / uint32_t(w)), 1, 8000);
    return 0;
}
