#include "Seekplay/Puzzles/Pathfinder.h"

#include "Seekplay/Puzzles/PathfindMap.h"
#include "util/a_log.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

constexpr uint8_t kReached = 16;
// Above this the reached and direction bits of a work byte would collide with the cell value.
constexpr uint8_t kMaxWallValue = 15;

struct Step {
    int32_t row;
    int32_t column;
};
// Up, right, down, left, up-right, down-right, down-left, up-left: the index is what a work byte
// stores, and index ^ 2 (orthogonal) or the diagonal opposite is the way back.
constexpr Step kPathfinderSteps[8]
    = { { -1, 0 }, { 0, 1 }, { 1, 0 }, { 0, -1 }, { -1, 1 }, { 1, 1 }, { 1, -1 }, { -1, -1 } };
constexpr uint8_t kOpposite[8] = { 2, 3, 0, 1, 6, 7, 4, 5 };

} // namespace

bool aPathfinder::Init(const aPathfindMap* map, uint8_t directions, uint8_t weighted,
    uint8_t smoothing, uint16_t diagonalFactor)
{
    m_ready = false;
    m_found = false;
    m_map = map;
    m_directionCount = directions;
    m_weighted = weighted != 0;
    m_smoothing = smoothing != 0;
    m_diagonalFactor = diagonalFactor;
    m_wallValue = aPathfindMap::GetWallValue();
    if (!map || map->GetCellCount() == 0) {
        a_log("aPathfinder: Init() refused: the map is empty");
        m_work.clear();
        return false;
    }
    if (m_wallValue > kMaxWallValue) {
        a_log("aPathfinder: Init() refused: wall value %u is above %u", unsigned(m_wallValue),
            unsigned(kMaxWallValue));
        m_work.clear();
        return false;
    }
    m_width = map->GetWidth();
    m_height = map->GetHeight();
    const uint32_t largest = std::max(m_width, m_height);
    m_keyShift = 0;
    m_columnMask = 0;
    do {
        ++m_keyShift;
        m_columnMask = 2 * m_columnMask + 1;
    } while (m_columnMask < largest);

    const uint32_t cellCount = map->GetCellCount();
    m_work.assign(cellCount, 0);
    // Every cell is marked at most once a search, the start at most twice.
    m_touched.assign(size_t(cellCount) + 1, 0);
    m_touchedCount = 0;
    uint64_t sum = 0;
    const uint8_t* cells = map->GetCells();
    for (uint32_t i = 0; i < cellCount; ++i)
        sum += cells[i];
    const uint16_t average = static_cast<uint16_t>(sum / cellCount);
    SyncWalls();

    const int32_t rowKey = int32_t(1) << m_keyShift;
    const int32_t w = m_width;
    for (int d = 0; d < 8; ++d) {
        DirectionEntry& entry = m_directions[size_t(d)];
        entry.code = static_cast<uint8_t>((d << 5) | kReached);
        entry.stepCost = d < 4 ? average : static_cast<uint16_t>(average * m_diagonalFactor);
        entry.keyOffset = kPathfinderSteps[d].row * rowKey + kPathfinderSteps[d].column;
        entry.indexOffset = kPathfinderSteps[d].row * w + kPathfinderSteps[d].column;
        entry.opposite = kOpposite[d];
    }
    // The two orthogonal cells a diagonal step passes between, as offsets from the entered cell.
    m_directions[4].cornerA = -1;
    m_directions[4].cornerB = w;
    m_directions[5].cornerA = -1;
    m_directions[5].cornerB = -w;
    m_directions[6].cornerA = -w;
    m_directions[6].cornerB = 1;
    m_directions[7].cornerA = w;
    m_directions[7].cornerB = 1;
    m_ready = true;
    return true;
}

void aPathfinder::SyncWalls()
{
    if (!m_map || m_work.empty() || m_map->GetCellCount() != m_work.size())
        return;
    const uint8_t wall = m_wallValue;
    const uint8_t* cells = m_map->GetCells();
    uint8_t* work = m_work.data();
    const size_t count = m_work.size();
    if (m_weighted)
        for (size_t i = 0; i < count; ++i)
            work[i] = static_cast<uint8_t>((work[i] & 0xF0) | (cells[i] & wall & 15));
    else
        for (size_t i = 0; i < count; ++i)
            work[i] = static_cast<uint8_t>((work[i] & 0xF0) | (cells[i] == wall ? wall : 0));
    // The search steps to neighbours without bounds checks: the border must be walls even when
    // the map's own border was changed after its presearch.
    const uint32_t w = m_width;
    const uint32_t h = m_height;
    for (uint32_t column = 0; column < w; ++column) {
        work[column] = static_cast<uint8_t>((work[column] & 0xF0) | wall);
        work[(h - 1) * w + column]
            = static_cast<uint8_t>((work[(h - 1) * w + column] & 0xF0) | wall);
    }
    for (uint32_t row = 0; row < h; ++row) {
        work[row * w] = static_cast<uint8_t>((work[row * w] & 0xF0) | wall);
        work[row * w + w - 1] = static_cast<uint8_t>((work[row * w + w - 1] & 0xF0) | wall);
    }
}

bool aPathfinder::FindPath(aPathRoute& route, int32_t fromX, int32_t fromY, int32_t toX,
    int32_t toY, int32_t unitSize, int32_t maxDistance)
{
    m_route = &route;
    m_fromX = fromX;
    m_fromY = fromY;
    m_toX = toX;
    m_toY = toY;
    m_unitSize = unitSize;
    m_found = false;
    if (!m_ready || !m_map || !m_map->IsPresearched() || m_map->GetWidth() != m_width
        || m_map->GetHeight() != m_height)
        return false;
    auto inside
        = [this](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < m_width && y < m_height; };
    if (!inside(fromX, fromY) || !inside(toX, toY))
        return false;
    if (m_map->GetGroup(fromY, fromX) != m_map->GetGroup(toY, toX))
        return false;
    if (m_map->GetCell(fromY, fromX) == m_wallValue || m_map->GetCell(toY, toX) == m_wallValue)
        return false;
    if (fromX == toX && fromY == toY)
        return false;
    // 64-bit: the difference of two int32 coordinates does not fit in 32 bits.
    const int64_t distance
        = std::max(std::llabs(int64_t(fromX) - toX), std::llabs(int64_t(fromY) - toY));
    if (distance > maxDistance)
        return false;

    m_startKey = (uint32_t(fromY) << m_keyShift) | uint32_t(fromX);
    m_goalKey = (uint32_t(toY) << m_keyShift) | uint32_t(toX);
    // Only the cells the last search marked carry reached bits; clearing them is the same as
    // clearing the whole grid, at the cost of the cells visited rather than of the map.
    uint8_t* const work = m_work.data();
    for (uint32_t i = 0; i < m_touchedCount; ++i)
        work[m_touched[i]] &= 15;
    m_touchedCount = 0;
    work[IndexOf(m_startKey)] &= 15;
    uint32_t count = 0;
    const uint32_t manhattan = uint32_t(std::abs(toY - fromY)) + uint32_t(std::abs(toX - fromX));
    Push(m_open.data(), count,
        { static_cast<uint16_t>(manhattan * m_directions[1].stepCost), 0, m_startKey });
    m_openCount = int32_t(count);
    route.ClearCells();

    if (unitSize < 2) {
        Search<false>();
    } else {
        // A square larger than the map fits nowhere (it would always reach a border wall or past
        // the grid), and its offsets would need unitSize² entries.
        if (int64_t(unitSize) * unitSize > int64_t(m_work.size()))
            return false;
        m_footprint.clear();
        const int32_t w = m_width;
        const int32_t base = unitSize == 2 ? 0 : -(w + 1) * (unitSize / 2);
        for (int32_t r = 0; r < unitSize; ++r)
            for (int32_t c = 0; c < unitSize; ++c)
                m_footprint.push_back(r * w + c + base);
        Search<true>();
    }
    if (!m_found)
        return false;
    m_found = BuildRoute(maxDistance);
    return m_found;
}

void aPathfinder::Push(OpenEntry* heap, uint32_t& count, OpenEntry entry)
{
    // A full list drops its last entry for the new one.
    if (count < kOpenCapacity)
        ++count;
    uint32_t slot = count;
    while (slot > 1 && entry.f < heap[slot / 2].f) {
        heap[slot] = heap[slot / 2];
        slot /= 2;
    }
    heap[slot] = entry;
}

void aPathfinder::PopRoot(OpenEntry* heap, uint32_t& count)
{
    // The last entry takes the root's place below every entry of an f lower than its own and
    // above those of an equal or higher one. The hole first runs down to a leaf along the smaller
    // child (the right one on a tie), then the last entry climbs back past the entries of f at
    // least its own: the same place as sifting it down from the root, without a test against it
    // on every level, whose outcome the processor cannot foretell.
    const OpenEntry last = heap[count];
    --count;
    if (count == 0)
        return;
    uint32_t slot = 1;
    for (uint32_t child = 2; child <= count; child = slot * 2) {
        // Read even past the list's end, which the pop has just moved back inside its storage:
        // both tests are taken without a branch.
        child += static_cast<uint32_t>(child < count)
            & static_cast<uint32_t>(heap[child + 1].f <= heap[child].f);
        heap[slot] = heap[child];
        slot = child;
    }
    while (slot > 1 && heap[slot / 2].f >= last.f) {
        heap[slot] = heap[slot / 2];
        slot /= 2;
    }
    heap[slot] = last;
}

bool aPathfinder::FootprintClear(uint32_t index) const
{
    const int64_t size = int64_t(m_work.size());
    for (const int32_t offset : m_footprint) {
        const int64_t at = int64_t(index) + offset;
        if (at < 0 || at >= size || (m_work[size_t(at)] & 15) == m_wallValue)
            return false;
    }
    return true;
}

template <bool Footprint> void aPathfinder::Search()
{
    // Everything the loop reads is held in locals: its stores into the byte grid could otherwise
    // alias any member, and each would be read again after every store.
    uint8_t* const work = m_work.data();
    OpenEntry* const heap = m_open.data();
    uint32_t* const touched = m_touched.data();
    uint32_t touchedCount = m_touchedCount;
    uint32_t count = uint32_t(m_openCount);
    const uint8_t wall = m_wallValue;
    const int32_t toX = m_toX;
    const int32_t toY = m_toY;
    const uint32_t shift = m_keyShift;
    const uint32_t mask = m_columnMask;
    const uint32_t width = m_width;
    const uint32_t goal = m_goalKey;
    const int directionCount = m_directionCount < 8 ? 4 : 8;
    const std::array<DirectionEntry, 8> directions = m_directions;
    while (count > 0) {
        const uint32_t current = heap[1].key;
        const uint16_t g = heap[1].g;
        PopRoot(heap, count);
        if (current == goal) {
            m_found = true;
            break;
        }
        const uint32_t row = current >> shift;
        const uint32_t column = current & mask;
        const uint32_t index = row * width + column;
        for (int d = 0; d < directionCount; ++d) {
            const DirectionEntry& entry = directions[size_t(d)];
            const uint32_t neighbour = index + uint32_t(entry.indexOffset);
            const uint8_t byte = work[neighbour];
            if (byte >= wall)
                continue;
            if constexpr (Footprint)
                if (!FootprintClear(neighbour))
                    continue;
            if (d >= 4 && (work[neighbour + uint32_t(entry.cornerA)] & 15) == wall
                && (work[neighbour + uint32_t(entry.cornerB)] & 15) == wall)
                continue;
            work[neighbour] = static_cast<uint8_t>(byte | entry.code);
            touched[touchedCount++] = neighbour;
            const int32_t nextRow = int32_t(row) + kPathfinderSteps[d].row;
            const int32_t nextColumn = int32_t(column) + kPathfinderSteps[d].column;
            const uint16_t gNext = static_cast<uint16_t>(g + (byte & 15) * entry.stepCost);
            const uint16_t f = static_cast<uint16_t>(
                gNext + std::abs(toY - nextRow) + std::abs(toX - nextColumn));
            Push(heap, count, { f, gNext, current + uint32_t(entry.keyOffset) });
        }
    }
    m_openCount = int32_t(count);
    m_touchedCount = touchedCount;
    m_currentKey = m_found ? goal : 0;
}

bool aPathfinder::BuildRoute(int32_t maxLength)
{
    if (maxLength < 1)
        return false;
    aPathRoute& route = *m_route;
    uint32_t key = m_currentKey;
    route.AddPoint(int32_t(key >> m_keyShift), int32_t(key & m_columnMask));
    int32_t count = 1;
    while (key != m_startKey) {
        if (++count > maxLength)
            return false;
        const uint8_t direction = m_work[IndexOf(key)] >> 5;
        key += uint32_t(m_directions[m_directions[direction].opposite].keyOffset);
        route.AddPoint(int32_t(key >> m_keyShift), int32_t(key & m_columnMask));
    }
    if (m_smoothing)
        route.Smooth(*m_map, m_wallValue);
    return true;
}

void aPathRoute::Smooth(const aPathfindMap& map, uint8_t wallValue)
{
    m_smoothed.clear();
    const std::vector<Point>& p = m_cells;
    const int32_t n = int32_t(p.size());
    if (n == 0)
        return;
    const uint8_t* cells = map.GetCells();
    const size_t width = map.GetWidth();
    auto valueAt
        = [&](const Point& point) { return cells[size_t(point.y) * width + size_t(point.x)]; };

    m_costSums.resize(size_t(n) + 1);
    int32_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        sum += valueAt(p[size_t(i)]);
        m_costSums[size_t(i)] = sum;
    }
    m_costSums[size_t(n)] = sum + 1;

    // A straight line from a to b passes when it meets no wall and costs no more than `budget`.
    // The start cell is not traced, the end cell always.
    const ptrdiff_t stride = ptrdiff_t(width);
    auto lineClear = [cells, stride, wallValue](const Point& a, const Point& b, int32_t budget) {
        const int32_t dx = b.x - a.x;
        const int32_t dy = b.y - a.y;
        const int32_t sx = dx < 0 ? -1 : 1;
        const ptrdiff_t sy = dy < 0 ? -stride : stride;
        const int32_t ax = 2 * std::abs(dx);
        const int32_t by = 2 * std::abs(dy);
        const uint8_t* at = cells + ptrdiff_t(a.y) * stride + a.x;
        int32_t spent = 0;
        // Checked before each addition: the sum only grows, so the first excess refuses the line.
        auto trace = [&](const uint8_t value) {
            if (value == wallValue || spent > budget)
                return false;
            spent += value;
            return true;
        };
        // Bresenham along the longer axis (y on a tie), the error doubled to stay integral.
        const bool xMajor = ax > by;
        const int32_t major = xMajor ? ax : by;
        const int32_t minor = xMajor ? by : ax;
        const ptrdiff_t majorStep = xMajor ? sx : sy;
        const ptrdiff_t minorStep = xMajor ? sy : sx;
        int32_t err = 2 * minor - major;
        for (int32_t steps = major / 2; steps > 0; --steps) {
            if (err >= 0) {
                at += minorStep;
                err -= major;
            }
            at += majorStep;
            err += minor;
            if (!trace(*at))
                return false;
        }
        return spent <= budget;
    };

    int32_t e = n - 1;
    while (e != 0) {
        m_smoothed.push_back(p[size_t(e)]);
        int32_t farthest = -1;
        int32_t i = e;
        int32_t j = e;
        while (j > 0) {
            const int32_t o = i - j;
            const int32_t budget = m_costSums[size_t(e) + 1] - m_costSums[size_t(o)];
            if (lineClear(p[size_t(e)], p[size_t(o)], budget)) {
                farthest = o;
                i = j = o - 1;
            } else {
                j >>= 1;
            }
        }
        e = farthest >= 0 ? farthest : e - 1;
    }
    m_smoothed.push_back(p[0]);
}
