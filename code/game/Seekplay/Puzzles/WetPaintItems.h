// CWetPaintItems: the search task of the wet-paint street. The street "QuarrowsVictorian" and the
// six house close-ups "WetPaintH2721" ... "WetPaintH2791" are its paint rooms: some items of the
// street's search lie in wet paint in a close-up. The street's tracker trims the personage's task
// for the street once (Init): every group whose first item is wet stays, 23 of the others are
// dropped (hidden from the panel, their items disabled in every paint room) and the task is
// shuffled. Every tracker, the close-ups' disabled ones included, watches that task and shows the
// street's "ALL_SPY_ITEMS_FOUND" once no task item in play is visible in any paint room.
//
// The task is the current personage's room task of the street (the groups the panel lists there),
// whichever room owns the tracker. The wet patterns are [PuzzleData] WetItems of the owner's
// room.ini (name fragments, commas and blanks between them).
//
// Record, little-endian: u8 done, f32 seconds since the last check, u8 initialised, i32 count,
// then count names (each ended by a zero byte): the groups kept in play. A loaded tracker that had
// trimmed the task never trims again.
#pragma once

#include "Seekplay/FindItemsGroup.h"

#include <cstdint>
#include <string>
#include <vector>

class aByteReader;
class aByteWriter;
class aOptionsFile;
class CPersonage;
class CRoomBase;
class CRoomsManager;
class CSpyItem;

class CWetPaintItems {
public:
    // The street, then the close-ups, in the order items are looked up.
    static constexpr const char* kPaintRooms[] = { "QuarrowsVictorian", "WetPaintH2721",
        "WetPaintH2743", "WetPaintH2761", "WetPaintH2769", "WetPaintH2787", "WetPaintH2791" };
    static constexpr const char* kStreetRoom = "QuarrowsVictorian";
    static constexpr const char* kAllFoundItem = "ALL_SPY_ITEMS_FOUND";
    // How many groups Init drops from the task.
    static constexpr int32_t kDroppedGroups = 23;
    // Seconds between two checks for the completion item.
    static constexpr float kCheckInterval = 0.1f;

    // None of the three is owned; each may be null. A disabled tracker never trims the task.
    CWetPaintItems(
        CRoomBase* room, CRoomsManager* rooms, const aOptionsFile* roomIni, bool disabled);

    // The owner binds the current personage on entering.
    void SetPersonage(CPersonage* personage) { m_personage = personage; }
    CPersonage* GetPersonage() const { return m_personage; }

    // Trims and shuffles the task, once; nothing when disabled or without a personage. The draws
    // come from the engine's random numbers.
    void Init();
    // Every 0.1 s until done: shows the completion item once no task item in play is visible in a
    // paint room. Nothing without a personage.
    void Update(float dt);

    bool IsWetItem(const std::string& name) const;
    // The first exact match goes.
    void RemoveWetItem(const std::string& name);
    // The room still shows an item the task asks to pick, of a group in play.
    bool HasVisibleWetItem(const std::string& roomName) const;
    // The item of that name in the first paint room that has one, or null (quietly).
    CSpyItem* FindInPaintRooms(const std::string& itemName) const;

    void Save(aByteWriter& out) const;
    struct Record {
        bool done = false;
        float timer = 0.f;
        bool initialised = false;
        std::vector<std::string> names;
    };
    // False (the reader failed, nothing changed) when the record does not fit: a flag that is not
    // 0 or 1, a timer that is not a finite number, a count beyond the bytes left.
    bool ReadRecord(aByteReader& in, Record& record) const;
    // The names are appended to the list; an initialised record disables the tracker.
    void Apply(const Record& record);

    CRoomBase* GetRoom() const { return m_room; }
    bool IsDone() const { return m_done; }
    bool IsInitialised() const { return m_initialised; }
    bool IsDisabled() const { return m_disabled; }
    float GetTimer() const { return m_timer; }
    const std::vector<std::string>& GetWetPatterns() const { return m_wetPatterns; }
    const std::vector<std::string>& GetWetItems() const { return m_wetItems; }

private:
    // The street's task of the personage, or null without one.
    FindItemsGroups* Task() const;
    // Init may drop the group: still in play, with entries, its first item not wet.
    bool IsDroppable(const CFindItemsGroup& group) const;
    void Drop(CFindItemsGroup& group);

    CRoomBase* m_room;
    CPersonage* m_personage = nullptr;
    CRoomsManager* m_rooms;
    const aOptionsFile* m_roomIni;
    bool m_done = false;
    float m_timer = 0.f;
    std::vector<std::string> m_wetPatterns;
    std::vector<std::string> m_wetItems; // the names of the groups in play
    bool m_initialised = false;
    bool m_disabled;
};

// A room that owns the street's tracker (the street room of the paint rooms) hands it to the
// close-ups, which ask it about their own wet items.
class IWetPaintItemsOwner {
public:
    virtual ~IWetPaintItemsOwner() = default;
    virtual CWetPaintItems* GetWetPaintItems() = 0;
};
