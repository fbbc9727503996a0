// The valves of the pipe-flow room. A lock stands at a junction of the pipes: up to four
// direction items, one for each side (the items "N_LOCK<n>_UP", "_RIGHT", "_DOWN", "_LEFT"), each
// closed or open, and the pictures of the valve "#N_LOCK<n>_STATE1", "_STATE2", ..., of which the
// one numbered by the lock's state shows. The liquid never enters a closed direction item.
// Turning a lock (the player's click on its picture) swaps its open and closed sides and shows
// its other picture.
//
// room.ini, section "Lock<n>": `Locked` (the first word "up", "down", "left" or "right" closes
// that side and opens the others; another word opens every side; empty or missing, every side
// stays closed) and `StateItem` (the name of the picture shown first). The set holds the locks
// numbered 1, 2, ... up to the first that has no direction item or no picture.
//
// Record of one lock: i32 number, i32 state, i32 entry count, then per entry i32 direction and
// u8 closed; the set writes its locks' records in order with no count. A record is read back only
// into the locks it was written from: another number, count or direction, a flag other than 0 or
// 1, or a state with no picture refuses it whole.
#pragma once

#include "Seekplay/Puzzles/PipeGeometry.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class aByteReader;
class aByteWriter;
class aOptionsFile;
class aSoundBase;
class CRoomBase;
class CSpyItem;

class CPipeLock {
public:
    struct Entry {
        int32_t direction = pipeflow::kUp;
        bool closed = true;
        CSpyItem* item = nullptr; // the room's
    };
    // Where an entry's item stands now: its rectangle, and that rectangle grown by one pixel at
    // both ends of the entry's axis (up and down: above and below; left and right: beside).
    struct Area {
        aRect rect;
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    // A lock's record, read whole before any of it is applied.
    struct Record {
        int32_t number = 0;
        int32_t state = 0;
        std::vector<bool> closed; // per entry, in entry order
    };

    // Builds lock `number` from the room's items and its section of room.ini.
    CPipeLock(CRoomBase& room, aOptionsFile& ini, int32_t number);

    // The player's turn: every side's flag inverted, the other picture shown.
    void Toggle();
    // The side ends open and every other closed; the picture changes once when it was closed.
    void Open(int32_t direction);
    // The side ends closed and every other open; the picture changes once when it was open.
    void Close(int32_t direction);

    // The point lies in a closed direction item.
    bool IsClosedAt(const aVector2& p) const;
    // The point lies in the grown rectangle of a direction item, open or closed.
    bool IsNearArrow(const aVector2& p) const;
    bool OwnsStateItem(const CSpyItem* item) const;
    // The liquid of the hider's section has reached this lock: in the grown rectangle of some
    // side, more than half of the pixels that can flow there (a lock of one side) or any pixel
    // (a lock of two or more) are flowed. `locked` is the hider's picture when the caller holds
    // it locked; otherwise it is locked for the test.
    bool IsFlowReached(CSpyItem* hider, const pipeflow::Pixels* locked) const;
    // The rectangle of the first side of that direction; (-1, -1, 0, 0) when there is none.
    aRect GetArrowRect(int32_t direction) const;
    // The picture of the state shows, every other hides.
    void UpdateStateItems();
    // At least one side and one picture.
    bool IsValid() const { return !m_entries.empty() && !m_stateItems.empty(); }

    // The same tests on the sides' places measured once (Areas), for work that asks many times
    // while nothing moves.
    std::vector<Area> Areas() const;
    // The same into a list whose room is kept.
    void Measure(std::vector<Area>& areas) const;
    bool ClosedAt(const std::vector<Area>& areas, const aVector2& p) const;
    bool NearArrow(const std::vector<Area>& areas, const aVector2& p) const;
    bool FlowReached(
        const std::vector<Area>& areas, const aRect& hider, const pipeflow::Pixels* pixels) const;

    void Save(aByteWriter& out) const;
    // False, the reader failed and nothing changed, when the record is not this lock's.
    bool ReadRecord(aByteReader& in, Record& record) const;
    void Apply(const Record& record);

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    const std::vector<CSpyItem*>& GetStateItems() const { return m_stateItems; }
    int32_t GetState() const { return m_state; }
    int32_t GetNumber() const { return m_number; }

private:
    void LoadFromIni(aOptionsFile& ini);
    // 0 becomes 1 and anything else 0; a lock of one picture keeps it, so that it never hides
    // the only picture the player can click.
    void FlipState();

    std::vector<Entry> m_entries;
    std::vector<CSpyItem*> m_stateItems;
    int32_t m_state = 0;
    CRoomBase& m_room;
    int32_t m_number = 0;
};

class CPipeLocks {
public:
    // Locks 1, 2, ... of the room, up to the first that is not valid.
    CPipeLocks(CRoomBase& room, aOptionsFile& ini);

    // The first lock of that number, or null.
    CPipeLock* GetLock(int32_t number) const;
    // The first lock, in order, for which the test holds; null for none.
    CPipeLock* FindClosedAt(const aVector2& p) const;
    CPipeLock* FindNearArrow(const aVector2& p) const;
    CPipeLock* FindByStateItem(const CSpyItem* item) const;
    void UpdateStateItems();

    // Every lock's sides measured now, in lock order (CPipeLock::Areas).
    std::vector<std::vector<CPipeLock::Area>> Areas() const;
    // The same into lists whose room is kept.
    void Measure(std::vector<std::vector<CPipeLock::Area>>& areas) const;

    void Save(aByteWriter& out) const;
    // One record per lock, in order; false (the reader failed) unless each is its lock's.
    bool ReadRecord(aByteReader& in, std::vector<CPipeLock::Record>& records) const;
    void Apply(const std::vector<CPipeLock::Record>& records);

    const std::vector<std::unique_ptr<CPipeLock>>& GetLocks() const { return m_locks; }
    // The room's "lock" and "unlock" sounds, found when the set is built; nothing plays them.
    aSoundBase* GetLockSound() const { return m_lockSound; }
    aSoundBase* GetUnlockSound() const { return m_unlockSound; }

private:
    std::vector<std::unique_ptr<CPipeLock>> m_locks;
    CRoomBase& m_room;
    aSoundBase* m_lockSound = nullptr;
    aSoundBase* m_unlockSound = nullptr;
};
