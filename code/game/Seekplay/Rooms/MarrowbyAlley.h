// CMarrowbyAlley: a dark alley under a broken street lamp (room key "MarrowbyAlley"). Things lying
// about are picked up one at a time, carried into the placement area (where each takes its "area"
// look) and dropped onto slots; which slots exist depends on what was put down before, and the
// alley is solved when the placed sequence is the winning one: "LAMP" shows. Only the last thing
// put down can be taken back. While the lamp close-up "RepairLamp" has not shown its WINPUZZLE the
// alley's own lamp flickers, every light overlay following it, and each repair step made there
// (its markers "STEP_3".."STEP_1") shortens the alley lamp's pauses. The alley is lit once its
// "ALLEY_LIGHT" shows (the case's scripts show it): only then are hints offered, and Skip is the
// room's usual one; in the dark Skip puts the winning sequence down itself.
//
// room_ext.ini: [OBJECTS] items (the movable things); a section per thing with OnArea (its look
// inside the area; without one the thing is its own area look); [WINCOMB] var (area names joined
// with "-"); [PHRASES] sequence = remark text key; FLATSETUP and FLAT (CFlickerLamp). Items:
// "LIGHT", "<name>_LIGHT" (a thing's or an area look's light, optional), "AREA", the slots
// "I<name>" (first thing down) and "I<name>_<sequence so far>", "LAMP" (shown when solved; a click
// in its rectangle draws a remark), "ALLEY_LIGHT", "GARBAGE". Texts: "VESKA_COMBEMPTY",
// "VESKA_COMBNOTEMPTY" and the PHRASES values. Sounds (optional): "alley_item_take",
// "alley_item_put", "alley_light_flashing".
//
// Record: the room's own, then the lamp's record, i32 placed count and the placed names, the
// carried key, i32 placement count and per placement its placed name and carried key (texts with
// their zero byte), u8 won, u8 lit, the take and put sounds' sound-state records, the watched
// marker's item and room names. A carried key or placement naming a thing the room no longer has
// is dropped.
//
// CMarrowbyAlleyExam (room key "MarrowbyAlleyExam"): a close-up of the alley, a plain room but
// for its Reset, which gives the item "PRESET09" (when there is one) half a second of play.
#pragma once

#include "Seekplay/Puzzles/FlickerLamp.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SItemFullId.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class aSoundBase;

class CMarrowbyAlley : public CRoomBase {
public:
    SPY_ROOM_CLASS("MarrowbyAlley")

    // Seconds each repair step takes off every flicker pause.
    static constexpr float kShortenBy = 0.9f;

    // One movable thing; the items are the room's.
    struct SItemRec {
        CSpyItem* item = nullptr; // at its own place in the alley
        CSpyItem* itemLight = nullptr; // "<item>_LIGHT", or none
        aVector2 itemOffset; // item default position − its light's
        CSpyItem* areaItem = nullptr; // its look inside the placement area
        CSpyItem* areaLight = nullptr; // "<area item>_LIGHT", or none
        aVector2 areaOffset; // area item default position − its light's
    };

    // The panel offers Solve from the start.
    CMarrowbyAlley();

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the sounds, the lights, the things, the winning sequence, the remarks and
    // the lamp.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then nothing placed or carried and the first repair marker watched; the lamp,
    // the things and the lights keep their state.
    void Reset() override;
    // The lamp while it is broken (and the repair markers), the carried thing's look in and out
    // of the area; then the room's frame.
    int32_t Update(float dt, bool paused) override;
    void Skip() override;
    bool IsHintAvailable() const override { return m_lit && CRoomBase::IsHintAvailable(); }
    // The carried thing put down in a slot or sent home.
    void UpdateMouseWithItem(float dt) override;
    // The lamp's remark, a thing picked up or the last one taken back, the garbage.
    void UpdateMouse(float dt) override;

    const std::string& GetCarried() const { return m_carried; }
    const std::vector<std::string>& GetPlaced() const { return m_placed; }
    const std::vector<std::pair<std::string, std::string>>& GetPlacements() const
    {
        return m_placements;
    }
    const std::map<std::string, SItemRec>& GetRecords() const { return m_records; }
    const std::vector<CSpyItem*>& GetLights() const { return m_lights; }
    const std::string& GetWinningSequence() const { return m_winning; }
    const SItemFullId& GetWatchedMarker() const { return m_watched; }
    bool IsWon() const { return m_won; }
    bool IsLit() const { return m_lit; }
    CFlickerLamp& GetLamp() { return m_lamp; }

private:
    void ReleaseItemRefs() override;
    void ReadThings();
    // Whether the close-up's lamp is fixed; a close-up without its win item is said once.
    bool LampRepaired();
    void UpdateLights(float dt);
    void ConsumeMarker();
    void SwapCarriedLook();
    bool MouseIn(const char* item) const;
    void PickUp(const std::string& key);
    void TakeBack();
    void SendHome(const SItemRec& rec);
    // The cursor thing onto its slot; false when the sequence has no slot for it.
    bool PutDown(const SItemRec& rec);
    // Won when the placed names are the winning sequence; its remark said when it has one.
    void CheckSequence(bool skipped);
    void Say(const std::string& sequence);

    std::string m_carried;
    std::vector<std::pair<std::string, std::string>> m_placements; // placed name, carried key
    std::vector<std::string> m_placed;
    std::map<std::string, std::string> m_phrases;
    CFlickerLamp m_lamp;
    std::vector<CSpyItem*> m_lights;
    std::string m_winning;
    bool m_won = false;
    bool m_lit = false;
    std::map<std::string, SItemRec> m_records;
    SItemFullId m_watched;
    aSoundBase* m_takeSound = nullptr;
    aSoundBase* m_putSound = nullptr;
    bool m_repairWinReported = false; // the close-up's missing win item was said
};

class CMarrowbyAlleyExam : public CRoomBase {
public:
    SPY_ROOM_CLASS("MarrowbyAlleyExam")

    // The room's, then PRESET09 played half a second in.
    void Reset() override;
};
