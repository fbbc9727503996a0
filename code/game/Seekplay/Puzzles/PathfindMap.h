// aPathfindMap: the grid walkers find their routes on. One small unsigned value per cell (the wall
// value marks a cell that can never be entered, every other value is a free cell whose value is its
// terrain cost), a connected-region number per cell, and the loader of the bit-packed map file:
//
//   u16 width, u16 height, u8 bits per cell (1..8), u8 wall value, then height × width cells,
//   row 0 first, each `bits` wide, most significant bit first, as one unpadded bit string.
//
// A 1-bit cell whose bit is set holds the wall value; every other cell holds its raw bits. Bits per
// cell and the wall value are class-wide: the last Create or accepted map file sets both, and the
// route search reads the wall value from there when it is initialised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class aByteReader;

class aPathfindMap {
public:
    // Groups: 0 for a wall, 1..kMaxGroup for a connected region, kUngrouped before Presearch.
    static constexpr uint8_t kMaxGroup = 253;
    static constexpr uint8_t kUngrouped = 255;

    struct Direction {
        int16_t row;
        int16_t column;
    };
    // Up, right, down, left, up-right, down-right, up-left, down-left.
    static constexpr Direction kDirections[8]
        = { { -1, 0 }, { 0, 1 }, { 1, 0 }, { 0, -1 }, { -1, 1 }, { 1, 1 }, { -1, -1 }, { 1, -1 } };

    aPathfindMap() = default;

    // An all-free grid (groups ungrouped) with bits per cell 1..8; the class-wide bits and wall
    // value (2^bits − 1) follow. Does nothing for a zero dimension or bits outside 1..8. The
    // presearched flag is left as it was.
    void Create(uint16_t width, uint16_t height, uint8_t bits);
    // Reads the map file by virtual path, then runs Presearch. False, with a log line, when the
    // file cannot be opened or is refused; the map and the class-wide values are then unchanged.
    bool Load(const std::string& name);
    // Load from bytes already in memory (the file's whole content).
    bool LoadFromMemory(const uint8_t* data, size_t size);
    // Header and cell stream from the cursor, which is advanced past them. A header with a zero
    // dimension or bits outside 1..8, or a stream shorter than it promises, is refused before
    // anything is allocated: false, the map, the class-wide values and the cursor's bytes past the
    // header untouched (the cursor is then failed). Not logged here: Load logs.
    bool ParseMap(aByteReader& cursor);
    // Walls the outermost rows and columns and numbers the 8-connected regions of free cells
    // (diagonal contact between two walls counts); regions past kMaxGroup share kMaxGroup, logged.
    void Presearch();

    // Stored values; a coordinate outside the map reads as a wall (group 0).
    uint8_t GetCell(int row, int column) const;
    uint8_t GetGroup(int row, int column) const;

    uint16_t GetWidth() const { return m_width; }
    uint16_t GetHeight() const { return m_height; }
    uint32_t GetCellCount() const { return m_cellCount; }
    // Rows of width cells, row 0 first (empty before Create or a load).
    const uint8_t* GetCells() const { return m_cells.data(); }
    const uint8_t* GetGroups() const { return m_groups.data(); }
    bool IsPresearched() const { return m_presearched; }

    static uint8_t GetBits() { return s_bits; }
    static uint8_t GetWallValue() { return s_wallValue; }

private:
    static uint8_t s_bits;
    static uint8_t s_wallValue;

    uint16_t m_width = 0;
    uint16_t m_height = 0;
    uint32_t m_cellCount = 0;
    std::vector<uint8_t> m_cells;
    std::vector<uint8_t> m_groups;
    // Work list of the region fill: cell indices (row × width + column), slot 0 unused.
    std::vector<uint32_t> m_fillStack;
    bool m_presearched = false;
};
