// CSlushItem: one section of the pipe-flow room's network, three numbered items of the room: the
// liquid's picture "#N_SLUSH<n>" (never touched), the hider "#N_SLUSH_HIDER<n>" laid over it and
// the walls "#N_WALLS<n>". The state of the liquid is the hider's picture itself: where the liquid
// has flowed its pixels are fully transparent and the liquid beneath shows through; a pixel still
// showing (alpha above 0) is pipe the liquid may yet take, and one transparent from the start
// counts as flowed. Opaque pixels of the walls' picture are walls. The item keeps a copy of the
// hider as the room's data drew it (the backup, the hider's whole-pixel size) to start afresh, and
// its front: the room points from which its liquid spreads at the next step.
//
// Liquid leaves a section other than the first only across the edges of its hider's rectangle
// that its walls' rectangle does not cover; the first section offers every neighbour of every
// front point to the others (IPipeFlowStorage::PassFlow).
//
// Record: i32 front count, the points as f32 x, f32 y, then the hider's alphas and the backup's,
// each (absent when the picture has no pixels or does not lock) width x height f32 values (alpha
// byte / 255, row by row) packed in place by RleCompress. Read back only into the section it was
// written from: a block of another size, a value that is not a number or a point that is not
// finite refuses it whole.
#pragma once

#include "Seekplay/Puzzles/PipeGeometry.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <vector>

class aByteReader;
class aByteWriter;
class CRoomBase;
class CSpyItem;

// Where a section hands the liquid that leaves it.
class IPipeFlowStorage {
public:
    virtual ~IPipeFlowStorage() = default;
    // The point, next to the liquid of section `from`, joins the front of each other section
    // that may take it.
    virtual void PassFlow(const aVector2& point, int32_t from) = 0;
};

class CSlushItem {
public:
    // A picture's pixels held by the item itself.
    struct Plane {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint32_t> pixels;
    };
    // What the item's pictures are while a piece of work holds them locked.
    struct View {
        aRect hider;
        aRect walls;
        pipeflow::Pixels* hiderPixels = nullptr; // null: no picture, or it does not lock
        pipeflow::Pixels* wallsPixels = nullptr;
    };
    // A section's record, read whole before any of it is applied.
    struct Record {
        std::vector<aVector2> front;
        std::vector<uint8_t> hider; // alpha bytes, when the record has the block
        std::vector<uint8_t> backup;
    };

    // Links the items of section `number` and takes the backup of the hider as it is now.
    CSlushItem(CRoomBase& room, IPipeFlowStorage& storage, int32_t number);

    View Lock(pipeflow::PixelLocks& locks) const;

    // The neighbours of a front point the liquid may take, left, down, right, up; on the way
    // each is offered to the other sections as the section's place in the network allows.
    std::vector<aVector2> GetFreeNeighbours(const aVector2& p);
    // The same with the pictures held, the points to offer listed in order in `passed` (the flow
    // offers them at once: nothing else changes in between). The points go as spots: the flow
    // tests them again, and a spot is converted once.
    void FreeNeighbours(const View& view, const pipeflow::Spot& at,
        std::vector<pipeflow::Spot>& out, std::vector<pipeflow::Spot>& passed) const;
    // The point lies in the hider's rectangle and its pixel is flowed.
    bool IsFlowedAt(const aVector2& p) const;
    static bool FlowedAt(const View& view, const pipeflow::Spot& p);
    // The point lies in the hider's rectangle and one of the eight pixels around its pixel is
    // flowed.
    bool HasFlowedNeighbour(const aVector2& p) const;
    static bool HasFlowedNeighbour(const View& view, const pipeflow::Spot& p);
    // The point lies on the border of the hider's rectangle and no opaque pixel of the walls
    // surrounds it.
    bool IsOpenEntry(const aVector2& p) const;
    static bool IsOpenEntry(const View& view, const pipeflow::Spot& p);
    // The point lies in the hider's rectangle.
    bool Contains(const aVector2& p) const;
    // The hider as the backup holds it.
    void RestoreHider();
    void ClearFront() { m_front.clear(); }

    void Save(aByteWriter& out) const;
    // False, the reader failed and nothing changed, when the record is not this section's.
    bool ReadRecord(aByteReader& in, Record& record) const;
    void Apply(Record&& record);

    // Both the hider and the walls were found.
    bool IsLinked() const { return m_hider && m_walls; }
    CSpyItem* GetSlush() const { return m_slush; }
    CSpyItem* GetHider() const { return m_hider; }
    CSpyItem* GetWalls() const { return m_walls; }
    const Plane& GetBackup() const { return m_backup; }
    std::vector<aVector2>& GetFront() { return m_front; }
    const std::vector<aVector2>& GetFront() const { return m_front; }
    int32_t GetNumber() const { return m_number; }

private:
    void LinkItems();

    CRoomBase& m_room;
    IPipeFlowStorage& m_storage;
    CSpyItem* m_slush = nullptr;
    CSpyItem* m_hider = nullptr;
    CSpyItem* m_walls = nullptr;
    // The items' pictures (the room's image manager's, as the items show them while the room
    // is loaded), found and locked once when the item was linked; one that did not lock is
    // never tried again, so that a picture of another format is reported once rather than at
    // every step.
    aImage* m_hiderImage = nullptr;
    aImage* m_wallsImage = nullptr;
    Plane m_backup;
    std::vector<aVector2> m_front;
    int32_t m_number = 0;
};

// In the header: the flow calls it for every front point at every step.
inline void CSlushItem::FreeNeighbours(const View& view, const pipeflow::Spot& at,
    std::vector<pipeflow::Spot>& out, std::vector<pipeflow::Spot>& passed) const
{
    const pipeflow::Pixels* hider = view.hiderPixels;
    if (!hider)
        return;
    const aVector2& p = at.point;
    // Whole numbers whose neighbours floats hold exactly take the integer way.
    constexpr int32_t kExact = 1 << 24;
    const bool whole
        = at.whole && at.x > -kExact && at.x < kExact && at.y > -kExact && at.y < kExact;
    // Left, down, right, up.
    constexpr int32_t dx[4] = { -1, 0, 1, 0 };
    constexpr int32_t dy[4] = { 0, 1, 0, -1 };
    for (int k = 0; k < 4; ++k) {
        const pipeflow::Spot j = whole
            ? pipeflow::Spot(at.x + dx[k], at.y + dy[k])
            : pipeflow::Spot(aVector2(p.x + float(dx[k]), p.y + float(dy[k])));
        const bool inside = j.In(view.hider);
        if (inside && hider->Covered(j.PixelX(view.hider), j.PixelY(view.hider)))
            out.push_back(j);
        // The first section offers every neighbour; the others those that leave both their
        // hider and their walls.
        if (m_number == 1 || (!inside && !j.In(view.walls)))
            passed.push_back(j);
    }
}
