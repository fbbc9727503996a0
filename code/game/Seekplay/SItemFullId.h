// SItemFullId: the identity of a scene item (or object) across rooms, a room name and an item
// name. Its text form is "room:item"; a text without ':' names an item of whatever room the
// context gives. Also RandomFloat, the scene items' draw from the engine's random source.
#pragma once

#include <string>

struct SItemFullId {
    std::string item; // item or object name within the room; may be empty
    std::string room; // room name; may be empty

    SItemFullId() = default;
    // Note the order: room first.
    SItemFullId(const std::string& roomName, const std::string& itemName)
        : item(itemName), room(roomName)
    {
    }
    explicit SItemFullId(const std::string& text) { FromString(text); }

    // Splits at the first ':' (room before, item after, further colons stay in the item);
    // without ':' the whole text is the item and the room is empty.
    void FromString(const std::string& text);
    // room + ":" + item, with no escaping.
    std::string ToString() const;

    // Rooms compare first, then items, byte by byte.
    bool operator<(const SItemFullId& other) const
    {
        const int byRoom = room.compare(other.room);
        return byRoom != 0 ? byRoom < 0 : item < other.item;
    }
    bool operator==(const SItemFullId& other) const = default;
};

// a + r × (b − a) / 32767 for the next value r of a_rand, the product and quotient in double and
// rounded to float on return: a when a = b, within [b, a] when b < a.
float RandomFloat(float a, float b);
