/*
 * Finds ways for platforms over a grid of row and column track lines and picks random places to
 * send them to. The router runs a depth-first search from crossing to crossing, trying the
 * neighbour nearest to the target first and backing out of dead ends. The target picker divides
 * the grid into zones, takes one of the emptiest and snaps a random point in it to the tracks. The
 * area creates both in ResetRouting, which must run before a cell can be routed to or a hint
 * shown. The line lists have to be sorted by rising coordinate, since they are searched by
 * bisection, and positions are compared as exact floats.
 */
#include "Seekplay/Puzzles/ArchivesRouter.h"

#include "Seekplay/SeededRand.h"
#include "util/a_random.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// Index of the line with exactly that coordinate (the first of equal ones); -1 when none.
int32_t FindIndex(const std::vector<SArchivesTrackLine>& lines, float coordinate)
{
    // The match is exact, without a tolerance: a platform between two lines, or a hair off one,
    // gets -1.
    const auto at = std::lower_bound(lines.begin(), lines.end(), coordinate,
        [](const SArchivesTrackLine& line, float value) { return line.coordinate < value; });
    return at != lines.end() && at->coordinate == coordinate
        ? static_cast<int32_t>(at - lines.begin())
        : -1;
}

// The largest line coordinate below the value, or the smallest above it; the value itself when
// there is none.
float LineBelow(const std::vector<SArchivesTrackLine>& lines, float value)
{
    // lower_bound stops at the first line not below the value, so the one before it is strictly
    // below. With lines at 0, 50 and 100, the value 50 gives 0, and 0 gives 0 back.
    const auto at = std::lower_bound(lines.begin(), lines.end(), value,
        [](const SArchivesTrackLine& line, float v) { return line.coordinate < v; });
    return at == lines.begin() ? value : std::prev(at)->coordinate;
}

float LineAbove(const std::vector<SArchivesTrackLine>& lines, float value)
{
    // upper_bound skips every line equal to the value, so a platform standing on a line gets the
    // next one and not its own.
    const auto at = std::upper_bound(lines.begin(), lines.end(), value,
        [](float v, const SArchivesTrackLine& line) { return v < line.coordinate; });
    return at == lines.end() ? value : at->coordinate;
}

float RouteDistance(float ax, float ay, float bx, float by)
{
    // Straight-line distance, not the length of the way along the tracks; the search uses it as an
    // estimate.
    const float dx = ax - bx;
    const float dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}

// SeededRand(SeededRand(0)) as a fraction of 0..1.
float SeededFraction()
{
    return static_cast<float>(SeededRand(SeededRand(0)) / static_cast<double>(A_RAND_MAX));
}

// The nearer scan of SnapToTrack over one axis: lines while they come no farther from the value
// (so the later line wins a tie); the first farther line, or null, in `farther`.
const SArchivesTrackLine* Nearest(
    const std::vector<SArchivesTrackLine>& lines, float value, const SArchivesTrackLine*& farther)
{
    const SArchivesTrackLine* best = nullptr;
    // A start far outside the grid lets the first line be accepted, after which each line is
    // measured against the best so far.
    float bestCoordinate = 1000000.f;
    farther = nullptr;
    for (const SArchivesTrackLine& line : lines) {
        // On sorted lines the distance falls and then rises, so the first rise ends the scan. With
        // lines at 0, 50 and 100, the value 60 gives 50 with 100 as the farther line; 75 is a tie
        // and gives 100 with none.
        if (std::fabs(line.coordinate - value) > std::fabs(bestCoordinate - value)) {
            farther = &line;
            break;
        }
        best = &line;
        bestCoordinate = line.coordinate;
    }
    return best;
}

} // namespace

// ---- Route search.

void SArchivesRouteNode::TakeDirection(int32_t direction)
{
    // The direction is remembered even after it leaves the list, because PathToRoute reads it once
    // the search is over.
    chosen = direction;
    for (size_t i = 0; i < size_t(remainingCount); ++i) {
        if (remaining[i] != direction)
            continue;
        // The arrays run in parallel, one entry per direction left, so all of them close the gap
        // together. Shifting, rather than swapping in the last entry, keeps the order that decides
        // ties in BuildRoute.
        for (size_t j = i + 1; j < size_t(remainingCount); ++j) {
            remaining[j - 1] = remaining[j];
            next[j - 1] = next[j];
            nextRow[j - 1] = nextRow[j];
            nextColumn[j - 1] = nextColumn[j];
            blocked[j - 1] = blocked[j];
        }
        --remainingCount;
        return;
    }
}

CArchivesRouter::CArchivesRouter(const std::vector<SArchivesTrackLine>& rowLines,
    const std::vector<SArchivesTrackLine>& columnLines,
    const std::vector<SArchivesPlatform>& platforms)
    : m_rowLines(rowLines)
    , m_columnLines(columnLines)
    , m_platforms(platforms)
{
}

uint64_t CArchivesRouter::Key(float x, float y)
{
    // +0.f turns -0 into 0, so that the two equal positions share a key.
    x += 0.f;
    y += 0.f;
    uint32_t bx = 0;
    uint32_t by = 0;
    // The bits of both floats are copied out and packed, x in the upper half and y in the lower,
    // giving a key that can be hashed without rounding.
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    return uint64_t(bx) << 32 | by;
}

int64_t CArchivesRouter::Slot(int32_t row, int32_t column) const
{
    // Crossings are numbered row by row: with 5 columns, row 2 and column 3 give 13. A position
    // off the lines in either direction has no number and gets -1, which sends it to the keyed
    // set.
    return row < 0 || column < 0 ? -1 : int64_t(row) * int64_t(m_columnLines.size()) + column;
}

// Empties the set without touching its marks: a mark counts as present while it equals the current
// generation, so raising the generation drops them all. This keeps repeated searches on one grid
// cheap.
void CArchivesRouter::PositionSet::Clear(size_t slots)
{
    others.clear();
    if (marks.size() != slots) {
        marks.assign(slots, 0);
        generation = 1;
    } else if (++generation == 0) {
        // When the counter wraps to 0, old marks could match again as it climbs, so they are
        // wiped. Generation 0 stays reserved for "not in the set".
        std::fill(marks.begin(), marks.end(), 0);
        generation = 1;
    }
}

bool CArchivesRouter::PositionSet::Has(int64_t slot, float x, float y) const
{
    return slot >= 0 ? marks[size_t(slot)] == generation : others.count(Key(x, y)) != 0;
}

void CArchivesRouter::PositionSet::Insert(int64_t slot, float x, float y)
{
    if (slot >= 0)
        marks[size_t(slot)] = generation;
    else
        others.insert(Key(x, y));
}

void CArchivesRouter::PositionSet::Erase(int64_t slot, float x, float y)
{
    // Clear keeps the generation at 1 or more, so a mark of 0 cannot match it.
    if (slot >= 0)
        marks[size_t(slot)] = 0;
    else
        others.erase(Key(x, y));
}

int32_t CArchivesRouter::FindRowIndex(float y) const
{
    return FindIndex(m_rowLines, y);
}

int32_t CArchivesRouter::FindColumnIndex(float x) const
{
    return FindIndex(m_columnLines, x);
}

// For a node of which just the position is known. BuildRoute already has the indices and calls
// FillDirections directly.
void CArchivesRouter::InitNodeDirections(SArchivesRouteNode& node) const
{
    node.row = FindRowIndex(node.y);
    node.column = FindColumnIndex(node.x);
    FillDirections(node);
}

void CArchivesRouter::FillDirections(SArchivesRouteNode& node) const
{
    const int32_t a = node.row;
    const int32_t b = node.column;
    const int32_t lastRow = static_cast<int32_t>(m_rowLines.size()) - 1;
    const int32_t lastColumn = static_cast<int32_t>(m_columnLines.size()) - 1;
    // A middle line carries no travel along itself: it can be crossed on a line of the other axis
    // but not followed.
    const bool onRowTrack = a != -1 && !m_rowLines[size_t(a)].IsMiddle();
    const bool onColumnTrack = b != -1 && !m_columnLines[size_t(b)].IsMiddle();
    node.remainingCount = 0;
    auto add
        = [&node](int32_t direction) { node.remaining[size_t(node.remainingCount++)] = direction; };
    // An index of -1 means the node lies between lines, where both ways are offered. On a line,
    // the outermost one drops the way out of the grid: at column 0 of 5 left is missing, at column
    // 4 right is. The order left, right, up, down decides ties in the search.
    if (onRowTrack && (b == -1 || b > 0))
        add(archives::kLeft);
    if (onRowTrack && (b == -1 || b < lastColumn))
        add(archives::kRight);
    if (onColumnTrack && (a == -1 || a > 0))
        add(archives::kUp);
    if (onColumnTrack && (a == -1 || a < lastRow))
        add(archives::kDown);
}

namespace {

// The index of the line below (above) a coordinate on a line list, the first of equal ones; -1
// when there is none. `at` is the coordinate's own line (the first of equal ones) or -1.
int32_t IndexBelow(const std::vector<SArchivesTrackLine>& lines, int32_t at, float value)
{
    int32_t j = at >= 0
        ? at - 1
        : static_cast<int32_t>(
              std::lower_bound(lines.begin(), lines.end(), value,
                  [](const SArchivesTrackLine& line, float v) { return line.coordinate < v; })
              - lines.begin())
            - 1;
    // Lines may share a coordinate. Going back to the first of them gives one position one index,
    // and so one slot in the search's sets. With lines at 0, 50, 50 and 100, going down from index
    // 3 gives 1, not 2.
    while (j > 0 && lines[size_t(j - 1)].coordinate == lines[size_t(j)].coordinate)
        --j;
    return j;
}

int32_t IndexAbove(const std::vector<SArchivesTrackLine>& lines, int32_t at, float value)
{
    const int32_t n = static_cast<int32_t>(lines.size());
    int32_t j = at;
    if (at >= 0) {
        // Passes over the line itself and its equals: with lines at 0, 50, 50 and 100, index 1
        // leads to index 3.
        while (j < n && lines[size_t(j)].coordinate == value)
            ++j;
    } else {
        j = static_cast<int32_t>(
            std::upper_bound(lines.begin(), lines.end(), value,
                [](float v, const SArchivesTrackLine& line) { return v < line.coordinate; })
            - lines.begin());
    }
    return j < n ? j : -1;
}

} // namespace

// Works out entry `i` of the node's parallel arrays. When there is no line that way, the neighbour
// is the node's own position and indices, which the search then skips because that position is
// already on the path.
void CArchivesRouter::FindNeighbour(SArchivesRouteNode& node, size_t i) const
{
    int32_t row = node.row;
    int32_t column = node.column;
    aVector2 next(node.x, node.y);
    int32_t line = -1;
    switch (node.remaining[i]) {
    case archives::kLeft:
    case archives::kRight:
        line = node.remaining[i] == archives::kLeft ? IndexBelow(m_columnLines, column, node.x)
                                                    : IndexAbove(m_columnLines, column, node.x);
        if (line >= 0) {
            column = line;
            next.x = m_columnLines[size_t(line)].coordinate;
        }
        break;
    default:
        line = node.remaining[i] == archives::kUp ? IndexBelow(m_rowLines, row, node.y)
                                                  : IndexAbove(m_rowLines, row, node.y);
        if (line >= 0) {
            row = line;
            next.y = m_rowLines[size_t(line)].coordinate;
        }
        break;
    }
    node.next[i] = next;
    node.nextRow[i] = row;
    node.nextColumn[i] = column;
    // -1 stands for "not tested yet"; BuildRoute replaces it with 0 or 1 when it first needs the
    // answer.
    node.blocked[i] = -1;
}

// Gives the same position as FindNeighbour from coordinates alone, without line indices. At the
// edge of the grid it returns the position it was given.
aVector2 CArchivesRouter::Neighbour(float x, float y, int32_t direction) const
{
    switch (direction) {
    case archives::kLeft:
        return { LineBelow(m_columnLines, x), y };
    case archives::kRight:
        return { LineAbove(m_columnLines, x), y };
    case archives::kUp:
        return { x, LineBelow(m_rowLines, y) };
    case archives::kDown:
        return { x, LineAbove(m_rowLines, y) };
    default:
        return { x, y };
    }
}

bool CArchivesRouter::IsBlocked(const SArchivesPlatform& platform, const aVector2& from,
    const aVector2& next, int32_t direction) const
{
    // One pass per kind of stretch: the platforms that may block it, then the stretch itself.
    auto any = [&](auto&& on) {
        // The platform itself, platforms in motion and the player's do not count as obstacles.
        for (const SArchivesPlatform& q : m_platforms)
            if (&q != &platform && !(q.speed > 0.f) && !q.isPlayer && on(q))
                return true;
        return false;
    };
    switch (direction) {
    case archives::kLeft:
        // The stretch leaves out its start and includes its end: going left from 100 to 50, a
        // platform at 50 blocks and one at 100 does not. The other three directions follow the
        // same rule.
        return any([&](const SArchivesPlatform& q) {
            return q.y == from.y && next.x <= q.x && q.x < from.x;
        });
    case archives::kRight:
        return any([&](const SArchivesPlatform& q) {
            return q.y == from.y && from.x < q.x && q.x <= next.x;
        });
    case archives::kUp:
        return any([&](const SArchivesPlatform& q) {
            return q.x == from.x && next.y <= q.y && q.y < from.y;
        });
    case archives::kDown:
        return any([&](const SArchivesPlatform& q) {
            return q.x == from.x && from.y < q.y && q.y <= next.y;
        });
    default:
        return false;
    }
}

// Leaves in `route` the steps from the platform to the target, or nothing when no way exists or
// the platform is already there. A position is on the path or a dead end once visited, and is not
// entered again, so the search ends after at most one visit to each reachable position.
void CArchivesRouter::BuildRoute(const SArchivesPlatform& platform, const aVector2& target,
    std::vector<SArchivesRouteStep>& route, bool ignoreObstacles)
{
    // The target and start are copied first: the route emptied below may be the platform's own.
    const float tx = target.x;
    const float ty = target.y;
    const size_t slots = m_rowLines.size() * m_columnLines.size();
    m_deadEnds.Clear(slots);
    m_onPath.Clear(slots);
    m_path.clear();
    route.clear();

    // Puts a position on the path with all its neighbours worked out, so that coming back to the
    // node after a dead end costs no new line search.
    auto append = [&](float x, float y, int32_t row, int32_t column) {
        SArchivesRouteNode node;
        node.x = x;
        node.y = y;
        node.row = row;
        node.column = column;
        FillDirections(node);
        for (size_t i = 0; i < size_t(node.remainingCount); ++i)
            FindNeighbour(node, i);
        m_path.push_back(node);
        m_onPath.Insert(Slot(row, column), x, y);
    };
    // The start may lie between two crossings, with -1 for one index; it is then tracked by its
    // coordinates in the sets.
    append(platform.x, platform.y, FindRowIndex(platform.y), FindColumnIndex(platform.x));

    while (!m_path.empty()) {
        SArchivesRouteNode& node = m_path.back();
        // Exact comparison: a target off the crossings is not met on the way, and the search then
        // runs until the path is empty.
        if (node.x == tx && node.y == ty)
            break;
        // Holds the entry's index plus one, so that 0 can mean that no neighbour is usable.
        size_t best = 0;
        float bestDistance = 0.f;
        for (size_t i = 0; i < size_t(node.remainingCount); ++i) {
            const aVector2& next = node.next[i];
            const int64_t slot = Slot(node.nextRow[i], node.nextColumn[i]);
            // The path never comes back onto itself, obstacles or not: with tiles that are not
            // square the nearest choice could otherwise circle for ever.
            if (m_onPath.Has(slot, next.x, next.y) || m_deadEnds.Has(slot, next.x, next.y))
                continue;
            // The obstacle test goes through all platforms, so it is made once per entry, and just
            // for neighbours that passed the cheaper tests above.
            if (node.blocked[i] < 0)
                node.blocked[i] = !ignoreObstacles
                    && IsBlocked(platform, { node.x, node.y }, next, node.remaining[i]);
            if (node.blocked[i])
                continue;
            const float distance = RouteDistance(next.x, next.y, tx, ty);
            // The comparison is strict, so among equally near neighbours the earlier direction
            // wins.
            if (best == 0 || distance < bestDistance) {
                best = i + 1;
                bestDistance = distance;
            }
        }
        if (best == 0) {
            // The node moves from the path to the dead ends, and the node before it chooses again
            // among its remaining directions. The pop comes last because `node` refers to the
            // element it removes.
            const int64_t slot = Slot(node.row, node.column);
            m_deadEnds.Insert(slot, node.x, node.y);
            m_onPath.Erase(slot, node.x, node.y);
            m_path.pop_back();
            continue;
        }
        const size_t taken = best - 1;
        // The values are copied out because append grows m_path, which may move its nodes and
        // leave the reference `node` invalid. TakeDirection also shifts these very entries.
        const aVector2 next = node.next[taken];
        const int32_t row = node.nextRow[taken];
        const int32_t column = node.nextColumn[taken];
        node.TakeDirection(node.remaining[taken]);
        append(next.x, next.y, row, column);
    }
    PathToRoute(route);
}

void CArchivesRouter::PathToRoute(std::vector<SArchivesRouteStep>& route) const
{
    // One node means that the start was the target, none that the search failed; both leave the
    // route empty.
    if (m_path.size() < 2)
        return;
    route.reserve(m_path.size() - 1);
    // A step joins the direction chosen at one node with the position of the next, so 3 nodes give
    // 2 steps and the start itself is not in the route.
    for (size_t i = 0; i + 1 < m_path.size(); ++i)
        route.push_back({ m_path[i].chosen, m_path[i + 1].x, m_path[i + 1].y });
}

// ---- Random targets.

CArchivesTargetPicker::CArchivesTargetPicker(const std::vector<SArchivesTrackLine>& rowLines,
    const std::vector<SArchivesTrackLine>& columnLines,
    const std::vector<SArchivesPlatform>& platforms)
    : m_rowLines(rowLines)
    , m_columnLines(columnLines)
    , m_platforms(platforms)
{
    Init();
}

void CArchivesTargetPicker::Init()
{
    // With either list empty there is no first or last line to read; m_ready is then not set and
    // PickTarget returns no target.
    if (m_rowLines.empty() || m_columnLines.empty())
        return;
    // Since the lines are sorted, front and back are the limits of the grid.
    m_firstRow = m_rowLines.front().coordinate;
    m_lastRow = m_rowLines.back().coordinate;
    m_firstColumn = m_columnLines.front().coordinate;
    m_lastColumn = m_columnLines.back().coordinate;
    MeasureZone();
    m_ready = true;
}

void CArchivesTargetPicker::MeasureZone()
{
    // Gaps of 40, 60 and 40 give 60; a single line gives 0, which leaves the margin alone as the
    // zone's size.
    auto largestGap = [](const std::vector<SArchivesTrackLine>& lines) {
        float gap = 0.f;
        for (size_t i = 1; i < lines.size(); ++i)
            gap = std::max(gap, lines[i].coordinate - lines[i - 1].coordinate);
        return gap;
    };
    m_zoneHeight = largestGap(m_rowLines) + kZoneMargin;
    m_zoneWidth = largestGap(m_columnLines) + kZoneMargin;
}

void CArchivesTargetPicker::CountStandingPlatforms()
{
    for (Zone& zone : m_zones) {
        const float left = m_firstColumn + static_cast<float>(zone.column) * m_zoneWidth;
        const float top = m_firstRow + static_cast<float>(zone.row) * m_zoneHeight;
        zone.count = 0;
        // Borders count on both sides, so a platform on the line between two zones adds to both.
        // Platforms in motion are left out.
        for (const SArchivesPlatform& platform : m_platforms)
            if (platform.speed == 0.f && left <= platform.x && platform.x <= left + m_zoneWidth
                && top <= platform.y && platform.y <= top + m_zoneHeight)
                ++zone.count;
    }
}

std::vector<CArchivesTargetPicker::Zone> CArchivesTargetPicker::CollectZonesWithCount() const
{
    std::vector<Zone> found;
    // Raises the count until some zone matches, which yields all the zones with the fewest
    // standing platforms: counts of 2, 1 and 1 among four platforms return the last two. Without
    // platforms the loop does not run and there are no candidates.
    for (int32_t k = 0; k < static_cast<int32_t>(m_platforms.size()) && found.empty(); ++k)
        for (const Zone& zone : m_zones)
            if (zone.count == k)
                found.push_back(zone);
    return found;
}

std::optional<aVector2> CArchivesTargetPicker::PickTarget()
{
    m_zones.clear();
    if (!m_ready)
        return std::nullopt;
    // Zones start at the first line and are added while their origin lies before the last one: for
    // lines from 0 to 200 and a height of 70 they start at 0, 70 and 140. A grid with a single row
    // or column gets no zones, and so no target.
    for (int32_t u = 0; m_firstRow + static_cast<float>(u) * m_zoneHeight < m_lastRow; ++u)
        for (int32_t i = 0; m_firstColumn + static_cast<float>(i) * m_zoneWidth < m_lastColumn; ++i)
            m_zones.push_back({ u, i, 0 });
    CountStandingPlatforms();
    const std::vector<Zone> candidates = CollectZonesWithCount();
    if (candidates.empty())
        return std::nullopt;
    const int64_t s = SeededRand(SeededRand(0));
    // Scales the draw to an index from 0 to the number of candidates minus one: with 3 candidates
    // a draw of 0 gives 0 and a draw of A_RAND_MAX gives 2. The product is made in 64 bits.
    const Zone& zone = candidates[size_t(int64_t(candidates.size() - 1) * s / A_RAND_MAX)];
    const float left = m_firstColumn + static_cast<float>(zone.column) * m_zoneWidth;
    const float top = m_firstRow + static_cast<float>(zone.row) * m_zoneHeight;
    aVector2 point;
    // The number of tries is limited because a zone may have no free crossing; the point of the
    // last try is then returned although a platform stands there.
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const float x = left + SeededFraction() * m_zoneWidth;
        const float y = top + SeededFraction() * m_zoneHeight;
        point = SnapToTrack(x, y);
        if (!IsOccupied(point))
            break;
    }
    return point;
}

aVector2 CArchivesTargetPicker::SnapToTrack(float x, float y) const
{
    const SArchivesTrackLine* fartherRow = nullptr;
    // Each axis is snapped by itself, so the crossing found may lie outside the zone the point was
    // drawn from.
    const SArchivesTrackLine* row = Nearest(m_rowLines, y, fartherRow);
    const SArchivesTrackLine* fartherColumn = nullptr;
    const SArchivesTrackLine* column = Nearest(m_columnLines, x, fartherColumn);
    // Two middle lines meet off the tracks: the column moves on to the main line after it.
    if (fartherColumn && row && column && row->IsMiddle() && column->IsMiddle())
        column = fartherColumn;
    return { column ? column->coordinate : 1000000.f, row ? row->coordinate : 1000000.f };
}

bool CArchivesTargetPicker::IsOccupied(const aVector2& point) const
{
    // Every platform counts here, standing or moving, unlike in the zone count. The exact
    // comparison finds those that are right on a crossing.
    for (const SArchivesPlatform& platform : m_platforms)
        if (platform.x == point.x && platform.y == point.y)
            return true;
    return false;
}

// ---- The area's routes.

void CArchivesArea::ResetRouting()
{
    // The picker measures its zones in its constructor, so the track lines must be filled before
    // this runs.
    m_router = std::make_unique<CArchivesRouter>(m_rowLines, m_columnLines, m_platforms);
    m_targetPicker
        = std::make_unique<CArchivesTargetPicker>(m_rowLines, m_columnLines, m_platforms);
}

namespace {

// The left and the lower reading position of a cell; false outside the grid.
bool ReadingPositions(const std::vector<SArchivesTrackLine>& rows,
    const std::vector<SArchivesTrackLine>& columns, archives::Cell cell, aVector2& left,
    aVector2& lower)
{
    // Has to precede the conversion to size_t, which would turn a negative index into a huge one.
    if (cell.row < 0 || cell.column < 0)
        return false;
    const size_t c = size_t(cell.column);
    const size_t r = size_t(cell.row);
    if (2 * c + 1 >= columns.size() || 2 * r + 2 >= rows.size())
        return false;
    left = { columns[2 * c].coordinate, rows[2 * r + 1].coordinate };
    lower = { columns[2 * c + 1].coordinate, rows[2 * r + 2].coordinate };
    return true;
}

} // namespace

void CArchivesArea::RoutePlatformToCell(SArchivesPlatform& platform, archives::Cell cell)
{
    aVector2 left;
    aVector2 lower;
    if (!m_router || !ReadingPositions(m_rowLines, m_columnLines, cell, left, lower))
        return;
    // Strictly nearer, so a tie goes to the left position.
    const bool lowerNearer = RouteDistance(lower.x, lower.y, platform.x, platform.y)
        < RouteDistance(left.x, left.y, platform.x, platform.y);
    // Writes straight into the platform's own route, replacing what was there; if no way is found,
    // it ends up empty. Other platforms are not treated as obstacles.
    m_router->BuildRoute(platform, lowerNearer ? lower : left, platform.route, true);
}

void CArchivesArea::RouteToCell(archives::Cell cell)
{
    if (!m_platforms.empty())
        RoutePlatformToCell(m_platforms.front(), cell);
}

void CArchivesArea::ShowRouteHint(const std::vector<archives::Cell>& cells)
{
    const SArchivesPlatform* rover = GetPlayerPlatform();
    // This and the two returns further down leave the points of an earlier hint in place, since
    // the list is cleared after a way has been found.
    if (!rover || !m_router)
        return;
    bool found = false;
    aVector2 target;
    float nearest = 1000000.f;
    for (const archives::Cell& cell : cells) {
        aVector2 positions[2];
        if (!ReadingPositions(m_rowLines, m_columnLines, cell, positions[0], positions[1]))
            continue;
        for (const aVector2& position : positions) {
            const float distance = RouteDistance(position.x, position.y, rover->x, rover->y);
            // Picks the nearest reading position over all the cells, by straight distance; the
            // first of equally near ones stays.
            if (distance < nearest) {
                nearest = distance;
                target = position;
                found = true;
            }
        }
    }
    if (!found)
        return;
    // A list of its own, so that showing a hint does not alter the route the rover is following.
    std::vector<SArchivesRouteStep> steps;
    m_router->BuildRoute(*rover, target, steps, true);
    if (steps.empty())
        return;

    // The way starts at the rover, heading for the first step.
    const SArchivesRouteStep& first = steps.front();
    int32_t direction = archives::kStanding;
    if (rover->x < first.x)
        direction = archives::kRight;
    else if (rover->x > first.x)
        direction = archives::kLeft;
    else if (rover->y < first.y)
        direction = archives::kDown;
    else if (rover->y > first.y)
        direction = archives::kUp;
    // The route holds the ends of its steps, so the rover's position is put in front to give the
    // line a start. The insertion invalidates `first`, which is why the direction is worked out
    // beforehand.
    steps.insert(steps.begin(), SArchivesRouteStep { direction, rover->x, rover->y });

    // Points every kHintSpacing pixels along the straight polyline through the steps, from its
    // start up to but not including its end. The count is bounded by the way's length.
    constexpr float kHintSpacing = 14.f;
    double length = 0.0;
    for (size_t i = 1; i < steps.size(); ++i)
        length += RouteDistance(steps[i - 1].x, steps[i - 1].y, steps[i].x, steps[i].y);
    // A way of 100 pixels gives 7 + 2 = 9, enough for the start and the 7 points from 14 to 98.
    const size_t most = static_cast<size_t>(length / kHintSpacing) + 2;
    m_routeVisualiser.clear();
    m_routeVisualiser.push_back({ steps.front().x, steps.front().y });
    size_t segment = 1;
    double segmentStart = 0.0; // distance along the way where the segment begins
    for (double at = kHintSpacing; at < length && m_routeVisualiser.size() < most;
         at += kHintSpacing) {
        double segmentLength = 0.0;
        // Moves on to the segment that contains `at`. `segment` and `segmentStart` carry over
        // between points, so the way is walked once.
        while (segment < steps.size()) {
            const SArchivesRouteStep& a = steps[segment - 1];
            const SArchivesRouteStep& b = steps[segment];
            segmentLength = RouteDistance(a.x, a.y, b.x, b.y);
            // A segment of length 0 fails this test and is passed over, so the division below does
            // not meet a zero length.
            if (at < segmentStart + segmentLength)
                break;
            segmentStart += segmentLength;
            ++segment;
        }
        if (segment >= steps.size())
            break;
        const SArchivesRouteStep& a = steps[segment - 1];
        const SArchivesRouteStep& b = steps[segment];
        // The share of the segment already covered: with segments of 20 and 30 pixels, the point
        // at 28 lies in the second one, at (28 - 20) / 30 of its length.
        const double t = (at - segmentStart) / segmentLength;
        m_routeVisualiser.push_back({ static_cast<float>(a.x + (b.x - a.x) * t),
            static_cast<float>(a.y + (b.y - a.y) * t) });
    }
}
