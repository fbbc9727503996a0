// aPathfinder: best-first route search between two cells of an aPathfindMap, written into an
// aPathRoute, optionally followed by a straightened copy of the route made of line-of-sight
// shortcuts. Cells are packed integer keys ((row << shift) | column); one work byte per cell holds
// the cell's search value (bits 0-3), a reached bit (bit 4) and the direction it was reached by
// (bits 5-7), so closed set and back-pointers live beside the cost. The open list is a bounded
// binary heap held inline: a search allocates nothing but the route's points.
//
// The reached bits must not collide with cell values, so the search supports wall values of at
// most 15 (maps of 1 to 4 bits per cell); Init refuses anything else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class aPathfindMap;

class aPathRoute {
public:
    struct Point {
        int32_t x = 0; // column
        int32_t y = 0; // row
        bool operator==(const Point&) const = default;
    };

    // Raw route: goal first, start last.
    const std::vector<Point>& GetCells() const { return m_cells; }
    // Straightened route: start first, goal last (filled only when the finder smooths).
    const std::vector<Point>& GetSmoothed() const { return m_smoothed; }

    void AddPoint(int32_t row, int32_t column) { m_cells.push_back({ column, row }); }
    void ClearCells() { m_cells.clear(); }
    // Rebuilds the straightened list from the raw route: from each kept point, the farthest later
    // point that a straight line reaches without crossing a wall and at no more total cell cost
    // than the route's own between them.
    void Smooth(const aPathfindMap& map, uint8_t wallValue);

private:
    std::vector<Point> m_cells;
    std::vector<Point> m_smoothed;
    std::vector<int32_t> m_costSums; // scratch of Smooth, kept to reuse its storage
};

class aPathfinder {
public:
    static constexpr uint32_t kOpenCapacity = 8192;

    // Takes the map's size and the class-wide wall value, copies the map's cells into the work
    // grid and sets the step costs (the average cell value; diagonals × diagonalFactor).
    // directions 4 = orthogonal moves only, 8 = all. Refused with a log line for no map, an empty
    // map or a wall value above 15: false, and every FindPath answers false until an Init succeeds.
    bool Init(const aPathfindMap* map, uint8_t directions, uint8_t weighted, uint8_t smoothing,
        uint16_t diagonalFactor);
    // Refreshes the work grid's cell values from the map (the map's cells may have changed).
    void SyncWalls();
    // Cell coordinates: x column, y row. True when a route was found and written into the route
    // (raw cells, and the smoothed list when smoothing is on). False for: no usable Init, a map
    // not presearched or resized since Init, an endpoint outside, on a wall or in another group,
    // start = goal, a Chebyshev distance over maxDistance, no way found, or a route of more than
    // maxDistance points. unitSize 2 and above keeps a square footprint clear of walls.
    bool FindPath(aPathRoute& route, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
        int32_t unitSize, int32_t maxDistance);
    bool IsFound() const { return m_found; }

private:
    struct DirectionEntry {
        uint8_t code = 0; // (index << 5) | reached bit
        uint16_t stepCost = 0;
        int32_t keyOffset = 0;
        int32_t indexOffset = 0; // the same step in the work grid
        uint8_t opposite = 0;
        int32_t cornerA = 0; // work-grid offsets from the entered cell, diagonals only
        int32_t cornerB = 0;
    };
    struct OpenEntry {
        uint16_t f;
        uint16_t g;
        uint32_t key;
    };

    uint32_t IndexOf(uint32_t key) const
    {
        return (key >> m_keyShift) * m_width + (key & m_columnMask);
    }
    static void Push(OpenEntry* heap, uint32_t& count, OpenEntry entry);
    static void PopRoot(OpenEntry* heap, uint32_t& count);
    template <bool Footprint> void Search();
    bool FootprintClear(uint32_t index) const;
    bool BuildRoute(int32_t maxLength);

    std::array<DirectionEntry, 8> m_directions {};
    uint16_t m_diagonalFactor = 1;
    bool m_smoothing = false;
    bool m_weighted = false;
    bool m_ready = false;
    int32_t m_openCount = 0;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    uint32_t m_keyShift = 0;
    uint32_t m_columnMask = 0;
    std::vector<uint8_t> m_work;
    std::array<OpenEntry, kOpenCapacity + 1> m_open {}; // slot 0 unused, root in slot 1
    const aPathfindMap* m_map = nullptr;
    aPathRoute* m_route = nullptr;
    int32_t m_fromX = 0, m_fromY = 0, m_toX = 0, m_toY = 0;
    int32_t m_directionCount = 8;
    int32_t m_unitSize = 1;
    uint32_t m_startKey = 0, m_goalKey = 0, m_currentKey = 0;
    bool m_found = false;
    uint8_t m_wallValue = 0;
    std::vector<int32_t> m_footprint; // work-grid offsets of the footprint, rebuilt per search
    // Cells the last search marked reached: the first m_touchedCount entries.
    std::vector<uint32_t> m_touched;
    uint32_t m_touchedCount = 0;
};
