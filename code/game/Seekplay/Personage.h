// CPersonage: one playable character of a case: its name, what it says on entering a room, which
// items it finds useful, the room it stands in and its inventory. Until the script files are read
// the texts and useful items are given directly.
#pragma once

#include "Seekplay/Inventory.h"
#include "Seekplay/SItemFullId.h"

#include <set>
#include <string>
#include <utility>

class CPersonage {
public:
    explicit CPersonage(std::string name) : m_name(std::move(name)) {}

    std::string GetName() const { return m_name; }

    // The phrase shown when the personage enters its current room; "" for none.
    std::string GetEnterRoomPhrase() const { return m_enterPhrase; }
    void SetEnterRoomPhrase(std::string phrase) { m_enterPhrase = std::move(phrase); }

    // Whether the personage's scripts give the item a use.
    bool IsItemUseful(const SItemFullId& id) const { return m_useful.count(id) != 0; }
    void SetItemUseful(const SItemFullId& id, bool useful)
    {
        if (useful)
            m_useful.insert(id);
        else
            m_useful.erase(id);
    }

    // The room becomes the current room and its visit counts; an empty name changes nothing.
    void EnterToRoom(const std::string& room)
    {
        if (room.empty())
            return;
        m_currentRoom = room;
        ++m_visits;
    }
    // The personage stands in no room, so that its next synchronisation enters the room again.
    void ClearCurrentRoom() { m_currentRoom.clear(); }
    const std::string& GetCurrentRoom() const { return m_currentRoom; }
    unsigned GetVisitCount() const { return m_visits; }

    CInventory& GetInventory() { return m_inventory; }

private:
    std::string m_name;
    std::string m_enterPhrase;
    std::set<SItemFullId> m_useful;
    std::string m_currentRoom;
    unsigned m_visits = 0;
    CInventory m_inventory;
};
