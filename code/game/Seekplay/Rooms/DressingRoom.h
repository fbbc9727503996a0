// CDressingRoom: a dressing room where the player dresses a mannequin (room key "DressingRoom").
// Once "STARTPUZZLE" shows, each thing lying in the room is picked up and put onto the mannequin
// "MANEKEN". Things may lie on top of one another (one under others cannot be picked up while they
// still lie there) and must be put on in order (one may need others to be worn first). Held over
// the mannequin a thing shows its cursor picture; a click there dresses the mannequin, a click
// elsewhere puts the thing back. The room has no win item of its own: its progress is what the
// mannequin wears.
//
// Content, per thing n counted from 1 while "THING<n>_OFF" exists: "THING<n>_OFF" (lying in its
// place), "THING<n>" (its cursor picture) and "THING<n>_UP" (worn), both required (a thing without
// them is left out, logged), and the optional "TASK_THING<n>" shown once it is worn; "MANEKEN",
// "STARTPUZZLE". room_ext.ini, a section per thing named "THING<n>": `blockItems` (the things lying
// on top of it) and `prevsItems` (the things worn before it), names split at commas and blanks. A
// name that is no thing of the room, or the thing itself, is dropped with a log line.
//
// No record of its own: what lies, is held and is worn travels in the items' visibility. A thing a
// save found held (neither lying nor worn) lies in its place again after the load.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"

#include <map>
#include <string>
#include <vector>

class CDressingRoom : public CRoomBase {
public:
    SPY_ROOM_CLASS("DressingRoom")

    struct Thing {
        CSpyItem* item = nullptr; // the cursor picture
        CSpyItem* wornItem = nullptr; // worn by the mannequin
        std::vector<std::string> blockItems;
        std::vector<std::string> prevsItems;
    };

    CDressingRoom();
    ~CDressingRoom() override;

    // The items of the room, then every thing held in the save back in its place.
    void LoadChildren(SaveLoadSystem& system) override;
    // The room's, then the things and their sections of room_ext.ini.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then every thing lying in its place.
    void Reset() override;
    int32_t Update(float dt, bool paused) override;
    // The room's, then every thing not worn yet is worn, order aside.
    void Skip() override;
    bool IsHintAvailable() const override;
    void UpdateMouseWithItem(float dt) override;
    void UpdateMouse(float dt) override;
    // The room's, then every thing lying in its place.
    void UpdateHintTargets() override;

    // Keyed by the name of the thing's lying item.
    const std::map<std::string, Thing>& GetThings() const { return m_things; }
    const std::string& GetCarriedName() const { return m_carriedName; }
    bool IsStarted() const { return m_started; }

private:
    void ReleaseItemRefs() override;

    bool Lying(const std::string& thingName) const;
    bool Worn(const std::string& thingName) const;
    // The item on the cursor with the thing's picture centred on the mouse.
    void Hold(CSpyItem* cursor, CSpyItem* picture);
    bool OverMannequin() const;
    // Names of the list that are no thing of the room, or the thing itself, are dropped (logged).
    void KeepThingNames(const std::string& thing, const char* key, std::vector<std::string>& names);

    std::map<std::string, Thing> m_things;
    std::string m_carriedName;
    std::string m_cursorName;
    bool m_started = false;
};
