// Route search and random targets of the law archives' rover game (ArchivesArea.h defines the
// track lines, platforms and route steps they work on).
//
// CArchivesRouter: a greedy depth-first search with backtracking from a platform to a point along
// the tracks. From each position it tries the neighbouring line in each direction the tracks
// allow, nearest to the target first (the first of equal distances); a position with nothing left
// to try becomes a dead end and the search backs up. The path never returns to a position on it,
// so the search ends. Obstacles are the other platforms standing still, never the rover and never
// a moving platform; the stretch to a neighbour holds its far end, not its start, so a platform
// standing on the target blocks it. Each route step moves to the next line of either kind.
//
// CArchivesTargetPicker: where an other platform drives next. The grid is cut into zones one line
// gap plus 30 pixels in size (so they overlap); among the zones holding the fewest standing
// platforms one is drawn, then a point inside it, snapped onto the tracks. Draws are
// SeededRand(SeededRand(0)).
#pragma once

#include "Seekplay/Puzzles/ArchivesArea.h"

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

struct SArchivesRouteNode {
    float x = 0.f;
    float y = 0.f;
    // The indices of its row and column line (the first of equal ones); -1 off every line.
    int32_t row = -1;
    int32_t column = -1;
    // Motion directions not yet tried from here, in order: the first `remainingCount`; beside
    // each, the neighbour it leads to with its line indices, found when the node is made, and
    // whether the way there is blocked (-1 until tested; nothing moves during a search).
    std::array<int32_t, 4> remaining {};
    std::array<aVector2, 4> next {};
    std::array<int32_t, 4> nextRow {};
    std::array<int32_t, 4> nextColumn {};
    std::array<int8_t, 4> blocked {};
    int32_t remainingCount = 0;
    int32_t chosen = 0; // towards the next node; 0 before one is taken

    // Chosen = direction, which leaves the remaining ones.
    void TakeDirection(int32_t direction);
};

class CArchivesRouter {
public:
    CArchivesRouter(const std::vector<SArchivesTrackLine>& rowLines,
        const std::vector<SArchivesTrackLine>& columnLines,
        const std::vector<SArchivesPlatform>& platforms);

    // Empties the route, then fills it with the way from the platform to the target; it stays
    // empty when there is none or the platform stands on the target. The route may be the
    // platform's own. With `ignoreObstacles` no platform blocks.
    void BuildRoute(const SArchivesPlatform& platform, const aVector2& target,
        std::vector<SArchivesRouteStep>& route, bool ignoreObstacles);

    // Index of the line with exactly that coordinate; -1 when none.
    int32_t FindRowIndex(float y) const;
    int32_t FindColumnIndex(float x) const;
    // The directions the tracks allow from the node's position, in the order left, right, up,
    // down.
    void InitNodeDirections(SArchivesRouteNode& node) const;
    // The position one line further in the direction; the same position when there is none.
    aVector2 Neighbour(float x, float y, int32_t direction) const;
    // A platform other than `platform`, standing and not the rover, on the stretch from `from`
    // to `next` in `direction` (the far end in, the start out).
    bool IsBlocked(const SArchivesPlatform& platform, const aVector2& from, const aVector2& next,
        int32_t direction) const;

private:
    // Positions of one search. One on a row and a column line is marked in a table by its line
    // indices (a new search starts a new generation of marks); any other, a start between lines,
    // is kept by its coordinates.
    struct PositionSet {
        std::vector<uint32_t> marks; // the generation that holds each slot
        uint32_t generation = 0;
        std::unordered_set<uint64_t> others;

        void Clear(size_t slots);
        bool Has(int64_t slot, float x, float y) const;
        void Insert(int64_t slot, float x, float y);
        void Erase(int64_t slot, float x, float y);
    };
    // Row index x column count + column index of a position on two lines; -1 for any other.
    int64_t Slot(int32_t row, int32_t column) const;
    // The directions of a node whose line indices are known.
    void FillDirections(SArchivesRouteNode& node) const;
    // The neighbour in the node's i-th remaining direction, from the line indices.
    void FindNeighbour(SArchivesRouteNode& node, size_t i) const;
    // Float positions as keys: the bits of x and y (0 and -0 alike).
    static uint64_t Key(float x, float y);
    void PathToRoute(std::vector<SArchivesRouteStep>& route) const;

    const std::vector<SArchivesTrackLine>& m_rowLines;
    const std::vector<SArchivesTrackLine>& m_columnLines;
    const std::vector<SArchivesPlatform>& m_platforms;
    std::vector<SArchivesRouteNode> m_path;
    PositionSet m_onPath;
    PositionSet m_deadEnds;
};

class CArchivesTargetPicker {
public:
    struct Zone {
        int32_t row = 0;
        int32_t column = 0;
        int32_t count = 0; // standing platforms inside
    };
    // Added to the largest gap between neighbouring lines to give a zone's size.
    static constexpr float kZoneMargin = 30.f;
    // Tries at a free point before the last one is taken all the same.
    static constexpr int kTries = 4;

    CArchivesTargetPicker(const std::vector<SArchivesTrackLine>& rowLines,
        const std::vector<SArchivesTrackLine>& columnLines,
        const std::vector<SArchivesPlatform>& platforms);

    // A point on the tracks in a zone with the fewest standing platforms; none without zones or
    // when every zone holds as many standing platforms as there are platforms.
    std::optional<aVector2> PickTarget();
    // The nearest row line (the later one on a tie) and column line; never two middle lines.
    aVector2 SnapToTrack(float x, float y) const;
    bool IsOccupied(const aVector2& point) const;

    bool IsReady() const { return m_ready; }
    const std::vector<Zone>& GetZones() const { return m_zones; }
    float GetZoneWidth() const { return m_zoneWidth; }
    float GetZoneHeight() const { return m_zoneHeight; }

private:
    void Init();
    void MeasureZone();
    void CountStandingPlatforms();
    std::vector<Zone> CollectZonesWithCount() const;

    const std::vector<SArchivesTrackLine>& m_rowLines;
    const std::vector<SArchivesTrackLine>& m_columnLines;
    const std::vector<SArchivesPlatform>& m_platforms;
    std::vector<Zone> m_zones;
    float m_zoneWidth = 0.f;
    float m_zoneHeight = 0.f;
    float m_firstRow = 0.f;
    float m_lastRow = 0.f;
    float m_firstColumn = 0.f;
    float m_lastColumn = 0.f;
    bool m_ready = false;
};
