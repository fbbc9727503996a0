#include "Seekplay/Puzzles/PathfindMap.h"

#include "kernel/a_file.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <algorithm>
#include <memory>

uint8_t aPathfindMap::s_bits = 0;
uint8_t aPathfindMap::s_wallValue = 0;

namespace {

constexpr size_t kHeaderBytes = 6;

} // namespace

void aPathfindMap::Create(uint16_t width, uint16_t height, uint8_t bits)
{
    if (width == 0 || height == 0 || bits < 1 || bits > 8)
        return;
    s_bits = bits;
    s_wallValue = static_cast<uint8_t>((1u << bits) - 1);
    m_width = width;
    m_height = height;
    m_cellCount = uint32_t(width) * height;
    m_cells.assign(m_cellCount, 0);
    m_groups.assign(m_cellCount, kUngrouped);
}

bool aPathfindMap::Load(const std::string& name)
{
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> data = file_readFullAndMalloc(name, size);
    if (!data && !file_canOpen(name)) {
        a_log("aPathfindMap: Map with name \"%s\" not find", name.c_str());
        return false;
    }
    if (!LoadFromMemory(data.get(), data ? size : 0)) {
        a_log("aPathfindMap: Map \"%s\" refused: its header is invalid or its cells are cut short",
            name.c_str());
        return false;
    }
    return true;
}

bool aPathfindMap::LoadFromMemory(const uint8_t* data, size_t size)
{
    aByteReader cursor(data, data ? size : 0);
    if (!ParseMap(cursor))
        return false;
    Presearch();
    return true;
}

bool aPathfindMap::ParseMap(aByteReader& cursor)
{
    // The whole header and stream are checked before anything is touched: a refused file leaves
    // this map and the class-wide values as they were.
    if (cursor.remaining() < kHeaderBytes) {
        cursor.fail();
        return false;
    }
    const uint16_t width = cursor.readU16();
    const uint16_t height = cursor.readU16();
    const uint8_t bits = cursor.readU8();
    const uint8_t wall = cursor.readU8();
    const uint64_t cellCount = uint64_t(width) * height;
    const uint64_t streamBytes = (cellCount * bits + 7) / 8;
    if (width == 0 || height == 0 || bits < 1 || bits > 8 || cursor.remaining() < streamBytes) {
        cursor.fail();
        return false;
    }
    const uint8_t* stream = cursor.take(static_cast<size_t>(streamBytes));

    s_bits = bits;
    s_wallValue = wall;
    m_width = width;
    m_height = height;
    m_cellCount = static_cast<uint32_t>(cellCount);
    m_cells.resize(m_cellCount);
    m_groups.assign(m_cellCount, kUngrouped);

    if (bits == 8) {
        std::copy(stream, stream + m_cellCount, m_cells.begin());
        return true;
    }
    // One continuous big-endian bit string: a 64-bit window refilled a byte at a time, so a cell
    // that straddles two bytes needs no special case.
    const uint32_t mask = (1u << bits) - 1;
    uint64_t window = 0;
    int held = 0;
    const uint8_t* next = stream;
    for (uint32_t i = 0; i < m_cellCount; ++i) {
        if (held < bits) {
            window = (window << 8) | *next++;
            held += 8;
        }
        held -= bits;
        const uint8_t value = static_cast<uint8_t>((window >> held) & mask);
        m_cells[i] = (bits == 1 && value) ? wall : value;
    }
    return true;
}

void aPathfindMap::Presearch()
{
    const uint8_t wall = s_wallValue;
    const uint32_t width = m_width;
    const uint32_t height = m_height;
    if (m_cellCount == 0) {
        m_presearched = true;
        return;
    }
    // The wall border keeps every 8-neighbour lookup of the fill and of the route search inside
    // the grid.
    uint8_t* cells = m_cells.data();
    for (uint32_t row = 1; row + 1 < height; ++row) {
        cells[row * width] = wall;
        cells[row * width + width - 1] = wall;
    }
    std::fill(cells, cells + width, wall);
    std::fill(cells + (height - 1) * width, cells + height * width, wall);

    uint8_t* groups = m_groups.data();
    for (uint32_t i = 0; i < m_cellCount; ++i)
        groups[i] = cells[i] == wall ? 0 : kUngrouped;

    const int32_t w = static_cast<int32_t>(width);
    int32_t offsets[8];
    for (int d = 0; d < 8; ++d)
        offsets[d] = kDirections[d].row * w + kDirections[d].column;

    // At most every cell waits on the stack at once; slot 0 stays unused.
    m_fillStack.resize(size_t(m_cellCount) + 1);
    uint32_t* stack = m_fillStack.data();
    uint8_t group = 1;
    bool overflowLogged = false;
    // The seed scan goes on from the last seed: every cell before it is grouped already.
    for (uint32_t seed = 0; seed < m_cellCount; ++seed) {
        if (groups[seed] != kUngrouped)
            continue;
        groups[seed] = group;
        stack[1] = seed;
        uint32_t top = 1;
        while (top != 0) {
            const uint32_t cell = stack[top--];
            for (int d = 0; d < 8; ++d) {
                const uint32_t neighbour = cell + static_cast<uint32_t>(offsets[d]);
                if (groups[neighbour] == kUngrouped) {
                    groups[neighbour] = group;
                    stack[++top] = neighbour;
                }
            }
        }
        if (group + 1 > kMaxGroup) {
            // Once per search: a map of many small regions would otherwise log one line each.
            if (!overflowLogged)
                a_log("a_PathfindMap: Presearch() - group > MAX_GROUP");
            overflowLogged = true;
        } else {
            ++group;
        }
    }
    m_presearched = true;
}

uint8_t aPathfindMap::GetCell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_height || column >= m_width)
        return s_wallValue;
    return m_cells[size_t(row) * m_width + size_t(column)];
}

uint8_t aPathfindMap::GetGroup(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_height || column >= m_width)
        return 0;
    return m_groups[size_t(row) * m_width + size_t(column)];
}
