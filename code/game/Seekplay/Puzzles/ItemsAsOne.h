// Groups of scene items that puzzle rooms zoom and move as one: cItemsAsOne keeps the group's shape
// about the centre of its first item (the pivot) when the group is zoomed; cAnimateItems pulses a
// group (start zoom, peak at half the duration, end zoom) and puts every item back where it was
// when the pulse ends. Items are the room's (not owned); positions and zooms go through the room's
// screen adapter, so the group works in board units whatever the room's own zoom.
//
// A group may hold null entries (a saved reference whose item is gone): they keep their place in
// the list, and everything that walks the group steps over them; a null pivot makes SetZoom do
// nothing.
//
// Records, little-endian, without gaps (a ref is an item name and its room name, each ended by a
// zero byte; two zero bytes for none):
//   cItemsAsOne    i32 item count, then a ref per item
//   cAnimateItems  the cItemsAsOne part, f32 × 5 (duration, start zoom, peak zoom, end zoom,
//                  elapsed), u8 running, u32 saved-state count m, then m × (f32 x, f32 y,
//                  f32 zoom x, f32 zoom y, ref)
#pragma once

#include "kernel/a_types.h"
#include "util/a_bytestream.h"

#include <vector>

class cLoadContext;
class CRoomBase;
class CScrAdapterBase;
class CSpyItem;

class cItemsAsOne {
public:
    // The adapter is the room's and must outlive the group.
    explicit cItemsAsOne(const CScrAdapterBase& adapter)
        : m_adapter(&adapter)
    {
    }
    virtual ~cItemsAsOne() = default;

    // Every item's Render, in group order.
    virtual void Render();
    // The room is the one whose reference writer is used.
    virtual void Save(aByteWriter& out, const CRoomBase& room) const;
    // Applies the record only whole; a record that does not fit fails the reader and leaves the
    // group as it was.
    virtual void Load(aByteReader& in, const cLoadContext& context);

    // The group's part of the record, read whole before any of it is applied.
    struct Record {
        std::vector<CSpyItem*> items;
    };
    // The two halves of Load, for an owner that applies several records only when all are whole:
    // false (and the reader failed) when the part does not fit; nothing is changed.
    bool ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const;
    void Apply(const Record& record);

    void AddItem(CSpyItem* item) { m_items.push_back(item); }
    void Clear() { m_items.clear(); }
    // Zooms (board units, each at least 0.01) for the pivot; every item changes its zoom by the
    // pivot's change (a difference, not a factor) and the items outside the inventory keep their
    // offsets from the pivot's corner, scaled by new / old zoom, about the pivot's centre.
    void SetZoom(float zoomX, float zoomY);

    const std::vector<CSpyItem*>& GetItems() const { return m_items; }

protected:
    void SaveItems(aByteWriter& out, const CRoomBase& room) const;

    const CScrAdapterBase* m_adapter;
    std::vector<CSpyItem*> m_items;
};

class cAnimateItems : public cItemsAsOne {
public:
    // An item's place and zoom at Start, in board units.
    struct sSavedState {
        float x = 0.f;
        float y = 0.f;
        float zoomX = 1.f;
        float zoomY = 1.f;
        CSpyItem* item = nullptr;
    };

    explicit cAnimateItems(const CScrAdapterBase& adapter)
        : cItemsAsOne(adapter)
    {
    }

    // The group, only while the pulse runs.
    void Render() override;
    void Save(aByteWriter& out, const CRoomBase& room) const override;
    void Load(aByteReader& in, const cLoadContext& context) override;

    // The group's part, then the pulse's own fields.
    struct Record : cItemsAsOne::Record {
        float duration = 0.f;
        float startZoom = 1.f;
        float peakZoom = 1.f;
        float endZoom = 1.f;
        float elapsed = 0.f;
        bool running = false;
        std::vector<sSavedState> savedStates;
    };
    bool ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const;
    void Apply(const Record& record);

    // Seconds and zooms; the pulse stays idle.
    void Setup(float duration, float startZoom, float peakZoom, float endZoom);
    // Keeps every item's place and zoom, then zooms the group to the start zoom.
    void Start();
    // Seconds. Zooms the group along the pulse; when the duration is reached (at once for a
    // duration of 0 or less) every item goes back and the pulse ends.
    void Update(float t);
    // Ends the pulse where the items are, forgetting their saved places.
    void Stop();
    // Ends the pulse with every item back at its saved place and zoom; the saved places remain.
    void Restore();

    bool IsRunning() const { return m_running; }
    float GetElapsed() const { return m_elapsed; }
    float GetDuration() const { return m_duration; }
    const std::vector<sSavedState>& GetSavedStates() const { return m_savedStates; }

private:
    float m_duration = 0.f;
    float m_startZoom = 1.f;
    float m_peakZoom = 1.f;
    float m_endZoom = 1.f;
    float m_elapsed = 0.f;
    bool m_running = false;
    std::vector<sSavedState> m_savedStates;
};
