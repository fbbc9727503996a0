// CPipeFlowItemStorage: the liquid of the pipe-flow room. It owns the sections of the network
// (CSlushItem, numbered 1, 2, ... up to the first whose hider or walls item is missing) and runs
// the flow one step at a time: each front point of each section offers its free neighbours, a
// random number of them (none to all, the first ones in the order left, down, right, up) become
// flowed and join the front, and the point stays on the front unless all its neighbours went. A
// neighbour inside a closed side of a lock (CPipeLocks, the room's) is never taken; the point
// that offered it waits there until the liquid has reached that lock, then it is dropped. The
// room decides how many steps run a frame, starts the flow afresh and tests for the end.
//
// Record: i32 section count, then each section's record (CSlushItem) in order. It is read back
// only into the sections it was written from: another count refuses it whole, and the flow then
// goes on as it was.
#pragma once

#include "Seekplay/Puzzles/PipeLocks.h"
#include "Seekplay/Puzzles/SlushItem.h"
#include "kernel/a_types.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class aByteReader;
class aByteWriter;
class CRoomBase;

class CPipeFlowItemStorage : public IPipeFlowStorage {
public:
    struct Record {
        std::vector<CSlushItem::Record> items;
    };

    // The room's sections, each with its backup; no locks yet.
    explicit CPipeFlowItemStorage(CRoomBase& room);
    ~CPipeFlowItemStorage() override;
    CPipeFlowItemStorage(const CPipeFlowItemStorage&) = delete;
    CPipeFlowItemStorage& operator=(const CPipeFlowItemStorage&) = delete;

    // A new run: every hider as the room's data drew it, every front empty but the first
    // section's, which holds the start point.
    void Start(const aVector2& startPoint);
    // One step of every section in order; true when a front changed.
    bool Step();
    // Some section has flowed at the point.
    bool IsEndReached(const aVector2& p) const;
    // The liquid can only go on through locks it has reached (every front empty included); true
    // without locks.
    bool IsStalled() const;
    // The lock may not be turned: the liquid of some section has reached it, or there are no
    // locks.
    bool IsValveBusy(const CPipeLock& lock) const;
    // One new front point at a random covered pixel: each section in order draws a pixel of its
    // hider and takes it when it is opaque; at most one point a call.
    void SeedRandom();
    // A new front point inside the room rectangle (a lock's side) next to the liquid: in the
    // first section whose hider it overlaps and where, scanning the overlap row by row, an
    // opaque pixel follows a flowed one.
    bool SeedAtRect(const aRect& rect);
    // Every hider as the room's data drew it.
    void RestoreAll();
    void PassFlow(const aVector2& point, int32_t from) override;

    // Every front is empty: no step can change anything.
    bool IsStill() const;

    void SetLocks(CPipeLocks* locks) { m_locks = locks; }
    CPipeLocks* GetLocks() const { return m_locks; }
    const std::vector<std::unique_ptr<CSlushItem>>& GetItems() const { return m_items; }

    void Save(aByteWriter& out) const;
    // False, the reader failed and nothing changed, when the record is not these sections'.
    bool ReadRecord(aByteReader& in, Record& record) const;
    void Apply(Record&& record);

private:
    // What a step or a test asks many times while nothing moves, kept with its room from one
    // to the next: the sections' pictures as held, the valves' sides measured once, and which
    // valves the water of each section has reached (found once: water never recedes within a
    // step).
    struct Scene {
        // A closed side, in valve and side order.
        struct Closed {
            aRect rect;
            int32_t lock;
        };
        // A box round the hiders of every section but one, one box a section: a point its
        // section offers outside that box goes to no other section.
        struct Box {
            int64_t x0 = 0;
            int64_t y0 = 0;
            int64_t x1 = -1; // inclusive; x1 < x0 while the box holds nothing
            int64_t y1 = -1;
            bool Holds(const pipeflow::Spot& p) const
            {
                return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
            }
            // The box grown round the rectangle; one of no size holds no point.
            void Add(const aRect& r)
            {
                if (r.width == 0 || r.height == 0)
                    return;
                const int64_t right = int64_t(r.x) + r.width - 1;
                const int64_t bottom = int64_t(r.y) + r.height - 1;
                const bool empty = x1 < x0;
                x0 = empty ? r.x : std::min<int64_t>(x0, r.x);
                y0 = empty ? r.y : std::min<int64_t>(y0, r.y);
                x1 = empty ? right : std::max(x1, right);
                y1 = empty ? bottom : std::max(y1, bottom);
            }
        };
        std::vector<CSlushItem::View> views;
        std::vector<Box> others; // a section's box round the others' hiders
        std::vector<std::vector<CPipeLock::Area>> areas;
        std::vector<Closed> closed;
        std::vector<uint8_t> reached; // valve x section
    };

    void CreateItems();
    void PassFlowIn(
        const std::vector<CSlushItem::View>& views, const pipeflow::Spot& at, int32_t from);
    // The scene of a piece of work whose pictures `locks` holds.
    void Prepare(pipeflow::PixelLocks& locks) const;
    // The index of the first valve with a closed side (NearArrow: a side, grown) at the point;
    // -1 for none.
    int32_t ClosedAt(const pipeflow::Spot& at) const;
    int32_t NearArrow(const aVector2& p) const;
    bool Reached(size_t lock, size_t section) const;

    CRoomBase& m_room;
    std::vector<std::unique_ptr<CSlushItem>> m_items;
    CPipeLocks* m_locks = nullptr; // the room's
    // Scratch of the steps, kept for its room.
    mutable Scene m_scene;
    std::vector<aVector2> m_newFront;
    std::vector<pipeflow::Spot> m_free;
    std::vector<pipeflow::Spot> m_passed;
};
