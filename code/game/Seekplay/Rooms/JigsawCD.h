// CJigsawCD: the CD case puzzle (room key "JigsawCD"). An empty case has a slot for each CD, and
// the CDs are in the player's inventory. A CD taken onto the cursor and clicked near a free slot
// (or one whose CD is not yet right) lies there at the angle the room gave it; a CD it replaces
// comes onto the cursor. Pressing a CD in its slot and moving the mouse round its centre turns
// it; letting go with its own CD within about 8.5 degrees of upright places it: it snaps upright,
// pulses once, turns grey and is fixed. Dragged more than 20 pixels beyond the slot's radius, the
// CD comes back onto the cursor. Once every CD is placed the room shows "WINPUZZLE" and the win
// remark. The Hints button puts the next CD from the inventory in its slot a little askew, else
// turns the first unturned CD upright, else gives back the CDs that lie in wrong slots, else (no
// CD carried yet) rings a CD still lying about; the panel's Skip places every CD (one on the cursor
// goes back to the inventory first).
//
// Content: the case "CDBOX" (drops count only inside its rectangle); the slot markers "CD_1"..
// "CD_<count>" (the top-left of each is its slot's hit point); the room's CDs <nameInRoom>1..
// <nameInRoom><count>, which also key the slots (CD n's place is where any CD put in slot n lies,
// and it is the inventory CD's big cursor item in the personage's scripts), each with an optional
// companion "<CD>_" that moves and shows with it but does not turn; the cursor overlays
// "CD<inventory CD>_" drawn over a held inventory CD; "WINPUZZLE". The inventory CDs are
// <nameInInv>1.. of the room <sorcRoom>; a CD in a slot keeps the name of the inventory CD it
// came from in its user data. room_ext.ini: [SETUP] currRoom (the room the big cursor items are
// asked under), sorcRoom, count (at most as many as the room has items); [BOX] nameInRoom,
// nameInInv, radius (the slots' hit radius); [WINNER] prefx. Texts: "<prefx>_WIN", "CDERROR".
// Sounds (each optional): "cd_put", "cd_release_right", "cd_rotate".
//
// Record: the room's own, then currRoom, sorcRoom (strings), i32 count, nameInRoom, nameInInv,
// f32 radius; i32 slot count, per slot in key order its key and the slot (u8 free, u8 placed, f32
// target x, y, radius, the CD and its companion as item references, f32 centre x, y, angle, i32
// last mouse x, y, f32 pulse zoom x, y, u8 growing, the put, placed and turn sound states, u8
// turning); the turned slot's key or "EMPTY"; i32 count, per CD in a slot in name order the CD's
// name and its slot's key; i32 count, the keys of the pulsing slots; prefx; u8 won, i32 placed
// count, u8 pulse idle. Refused whole when a count does not fit the bytes, a flag is not 0 or 1, a
// number is not finite or a zoom is outside 1..1.5, a CD is not one of the room's items or lies in
// two slots, a slot is free with a CD (or holding none), placed while free, keys are out of order,
// a pulse names no slot, or the placed count is not the number of placed slots.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class aSoundBase;

// One slot of the case.
struct SCDSlot {
    // Bytes of the shortest record a slot and its key can have.
    static constexpr size_t kMinRecordBytes = 52;
    // Within about 8.55 degrees of upright.
    static constexpr float kUprightCos = 0.988888f;
    static constexpr float kPulsePeak = 1.5f;
    // Zoom units a second.
    static constexpr float kPulseSpeed = 4.f;

    bool free = true;
    bool placed = false; // its own CD, upright: final
    float targetX = 0.f; // the hit point, screen pixels
    float targetY = 0.f;
    float radius = 0.f;
    CSpyItem* cd = nullptr;
    CSpyItem* companion = nullptr;
    float centreX = 0.f; // the CD's centre when it was put in
    float centreY = 0.f;
    float angle = 0.f; // last given while turning, [0, 2π)
    int32_t lastMouseX = 0;
    int32_t lastMouseY = 0;
    float zoomX = 1.f; // the placement pulse; both always equal
    float zoomY = 1.f;
    bool growing = true;
    aSoundBase* putSound = nullptr;
    aSoundBase* placedSound = nullptr;
    aSoundBase* turnSound = nullptr;
    bool turningSoundOn = false;

    // The CD's centre is taken from where it lies now; the put sound plays.
    void Attach(CSpyItem* cdItem, CSpyItem* companionItem);
    bool IsInRadius(float x, float y) const;
    bool IsInDragRadius(float x, float y, float margin) const;
    void BeginTurn(int32_t mouseX, int32_t mouseY);
    // The CD turned by the mouse's move about its centre; false once the mouse is more than 20
    // pixels beyond the radius.
    bool Turn(int32_t mouseX, int32_t mouseY);
    // True when the pulse has ended (the CD grey at its own size), or there is no CD.
    bool UpdatePulse(float dt);
    // With its own CD upright: placed, snapped to 0, the placed sound. Answers placed. The CD's
    // name is entered in the map (empty) when absent.
    bool CheckPlaced(std::map<std::string, std::string>& cdSlots);

    void Save(aByteWriter& out) const;
    // One slot record into `slot` (its sounds left as they are), the three sound records kept as
    // their bytes; `readItem` reads an item reference and refuses what the room does not hold.
    // False when the record is damaged or holds what no slot can.
    static bool Read(aByteReader& in, const std::function<bool(aByteReader&, CSpyItem*&)>& readItem,
        SCDSlot& slot, std::array<std::vector<uint8_t>, 3>& sounds);
    // The sounds' states from records Read kept.
    void RestoreSounds(const std::array<std::vector<uint8_t>, 3>& sounds) const;
};

class CJigsawCD : public CRoomBase {
public:
    SPY_ROOM_CLASS("JigsawCD")

    static constexpr const char* kBox = "CDBOX";
    static constexpr const char* kMarkerPrefix = "CD_";
    static constexpr const char* kEmptySlot = "EMPTY";
    // Beyond a slot's radius a drag may go this far before the CD comes off.
    static constexpr float kDragMargin = 20.f;
    // The hint leaves a CD this far from upright.
    static constexpr float kHintAngle = 0.3f;

    // The puzzle runs from the start.
    CJigsawCD();

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the sounds and the settings.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then each room CD at a random angle of 0..π, nothing turned, not won.
    void Reset() override;
    // The room's, then a fresh slot for each CD at its marker.
    void SetPosition(const aVector2& position, const aRect* rect) override;
    // The pulses, the win, the turn of the pressed CD, then the room's.
    int32_t Update(float dt, bool paused) override;
    // A press on a CD in a slot that is not placed starts turning it; else the room's.
    void UpdateMouse(float dt) override;
    // A press near a slot of the case drops the held CD there; else the room's.
    void UpdateMouseWithItem(float dt) override;
    // The room's, then the overlay of a held inventory CD.
    void RenderCursorItem() override;
    // The room's, then every CD placed; the win follows once the pulses end.
    void Skip() override;
    void ShowHint() override;
    bool IsHintAvailable() const override { return !m_won && !m_cursorItem; }

    const std::map<std::string, SCDSlot>& GetSlots() const { return m_slots; }
    const std::map<std::string, std::string>& GetCdSlots() const { return m_cdSlots; }
    const std::vector<std::string>& GetPulses() const { return m_pulses; }
    // The key of the slot being turned, or none.
    const std::optional<std::string>& GetCurrentSlot() const { return m_current; }
    int32_t GetCount() const { return m_count; }
    int32_t GetPlacedCount() const { return m_placedCount; }
    bool IsWon() const { return m_won; }
    bool IsPulseIdle() const { return m_pulseIdle; }
    const std::string& GetNameInRoom() const { return m_nameInRoom; }
    const std::string& GetNameInInv() const { return m_nameInInv; }

private:
    void ReleaseItemRefs() override;
    void ReadSettings();
    std::string SlotKey(int32_t number) const { return m_nameInRoom + std::to_string(number); }
    // The room CD an inventory CD stands for (its big cursor item asked under currRoom), to be
    // put in the slot of the key; null when there is none or it lies in another slot.
    CSpyItem* CdFor(const CSpyItem* inventoryItem, const std::string& key) const;
    // The inventory CD a CD in a slot came from, or null.
    CSpyItem* InventoryItemOf(const CSpyItem* cd) const;
    // Where a CD in the slot of the key lies: the default place of the item named by the key.
    bool PlaceOf(const std::string& key, aVector2& place) const;
    // The CD put at the place (its user data set when given, turned when an angle is given),
    // shown with its companion, attached, entered in the map and, placed, counted and pulsing.
    void PutCd(const std::string& key, SCDSlot& slot, CSpyItem* cd, const aVector2& place,
        const std::string* userData, std::optional<float> angle);
    // Counted and pulsing when CheckPlaced holds.
    void CheckAndCount(const std::string& key, SCDSlot& slot);
    // The held CD dropped on the slot; false (nothing changed) when the held item stands for no
    // CD of the room or the CD in the slot has no inventory item to come back as.
    bool Drop(const std::string& key, SCDSlot& slot);
    // The slot's CD out of the map and the slot; the companion hidden.
    void TakeOut(SCDSlot& slot);
    // The current slot's turn ended by letting go.
    void Release(SCDSlot& slot);
    SCDSlot* CurrentSlot();

    std::string m_currRoom;
    std::string m_sorcRoom;
    int32_t m_count = 0;
    std::string m_nameInRoom;
    std::string m_nameInInv;
    float m_radius = 0.f;
    std::map<std::string, SCDSlot> m_slots;
    std::optional<std::string> m_current;
    std::map<std::string, std::string> m_cdSlots; // room CD name → slot key
    std::vector<std::string> m_pulses; // keys, in the order they started
    std::string m_prefx;
    bool m_won = false;
    int32_t m_placedCount = 0;
    bool m_pulseIdle = true;
    aSoundBase* m_rotateSound = nullptr;
    aSoundBase* m_putSound = nullptr;
    aSoundBase* m_releaseSound = nullptr;
};
