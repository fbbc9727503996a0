// A small puzzle room for the kit suites: the scene-item test engine with a GUI server holding the
// bitmap font "Main" (so text items have a font), keys and mouse the test sets between frames (read
// by the application's input server and by the input source handed to the pieces), and the room
// "Board" built from real item and object files, plus a second room "Attic" for references across
// rooms. Records are saved and read back through the helpers at the end.
//
// Items of "Board" (all rectangles of test_probe objects unless said otherwise):
//   Lamp1..Lamp4   10 x 10 at (10 + 20 i, 10), i = 0..3; Lamp1 has the shadow item "#S_Lamp1"
//   Strip          300 x 20 at (0, 100)
//   Piece1, Piece2 board pieces, 30 x 30 at (100, 200) and (140, 200)
//   Letter1, Letter2  inventory-kind items ("IsQuestItem = Inventory"), 20 x 20 at (300, 10), (330,
//   10) Button1, Button2  40 x 20 at (400, 100) and (400, 130) Cell           20 x 20 at (500,
//   300); Selector 20 x 20 at (500, 300) Field1, Field2 text items (object class "text", font Main,
//   left/top format) 100 x 20 at
//                  (200, 400) and (200, 430)
//   WINPUZZLE      hidden, 50 x 50 at (0, 0)
// Items of "Attic": Far, 10 x 10 at (5, 5).
#pragma once

#include "Seekplay/Rooms/ItemRefs.h"
#include "game/Seekplay/Puzzles/kit_input.h"
#include "game/Seekplay/gui_room_fixture.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kit_test {

using spyitem_test::Keys;
using spyitem_test::Object;
using spyitem_test::Section;

inline std::string KitBoardObjects()
{
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += Object("lamp" + std::to_string(i + 1), 10 + 20 * i, 10, 10, 10);
    text += Object("lamp1_s", 12, 12, 10, 10);
    text += Object("strip", 0, 100, 300, 20);
    text += Object("piece1", 100, 200, 30, 30) + Object("piece2", 140, 200, 30, 30);
    text += Object("letter1", 300, 10, 20, 20) + Object("letter2", 330, 10, 20, 20);
    text += Object("button1", 400, 100, 40, 20) + Object("button2", 400, 130, 40, 20);
    text += Object("cell", 500, 300, 20, 20) + Object("selector", 500, 300, 20, 20);
    const Keys textKeys { { "Font", "Main" }, { "FontSize", "1" }, { "Color", "FFFFFFFF" },
        { "HorzFormat", "left" }, { "VertFormat", "top" } };
    text += Object("field1", 200, 400, 100, 20, "text", textKeys);
    text += Object("field2", 200, 430, 100, 20, "text", textKeys);
    text += Object("win", 0, 0, 50, 50);
    return text;
}

inline std::string KitBoardItems()
{
    std::string text;
    for (int i = 1; i <= 4; ++i)
        text += Section("Lamp" + std::to_string(i), { { "Object", "lamp" + std::to_string(i) } });
    text += Section("#S_Lamp1", { { "Object", "lamp1_s" } });
    text += Section("Strip", { { "Object", "strip" } });
    text += Section("Piece1", { { "Object", "piece1" } })
        + Section("Piece2", { { "Object", "piece2" } });
    text += Section("Letter1", { { "Object", "letter1" }, { "IsQuestItem", "Inventory" } });
    text += Section("Letter2", { { "Object", "letter2" }, { "IsQuestItem", "Inventory" } });
    text += Section("Button1", { { "Object", "button1" } })
        + Section("Button2", { { "Object", "button2" } });
    text += Section("Cell", { { "Object", "cell" } })
        + Section("Selector", { { "Object", "selector" } });
    text += Section("Field1", { { "Object", "field1" } })
        + Section("Field2", { { "Object", "field2" } });
    text += Section("WINPUZZLE", { { "Object", "win" }, { "Visible", "0" } });
    return text;
}

class KitRoomTest : public gui_room_test::GuiRoomTest {
protected:
    void SetUp() override
    {
        GuiRoomTest::SetUp();
        UseLiveInput();
        // The font goes in before the rooms: text objects find it while they are made.
        const std::string fontPath = gui_room_test::WriteGlyphFont(
            m_dir, " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        LoadGui("fonts.agui", "fontlist\n{\n    Main " + fontPath + "\n}\n");
        AddRoom("Attic", Object("far", 5, 5, 10, 10), Section("Far", { { "Object", "far" } }));
        m_board = &AddRoom("Board", KitBoardObjects(), KitBoardItems());
        m_hall = m_board; // Item() and Obj() look in "Board"
    }

    CRoomBase& Board() { return *m_board; }
    cLoadContext Context() const { return cLoadContext(m_rooms.get()); }

    // A settings file (room.ini) of the given text, loaded.
    aOptionsFile RoomIni(const std::string& text)
    {
        return aOptionsFile(m_dir.write("Board/room.ini", text));
    }

    // The keys held down from the next frame on; Frame() makes the input source (and the
    // application's input server) read them: pressed, held, released follow from frame to frame.
    void HoldKeys(std::initializer_list<uint8_t> keys) { m_now.keys.assign(keys); }
    void Frame()
    {
        m_input->Update();
        m_source.Step(m_now.keys, m_now.buttons, m_now.x, m_now.y);
    }
    // What the pieces read this frame.
    const CInputSource& Input() const { return m_source; }

    CRoomBase* m_board = nullptr;
    FrameInput m_source;
};

// The bytes a writer holds.
inline std::vector<uint8_t> BytesOf(const aByteWriter& out)
{
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// Little-endian pieces for building records by hand.
inline void PutF32(std::vector<uint8_t>& bytes, float value)
{
    aByteWriter out;
    out.writeF32(value);
    bytes.insert(bytes.end(), out.data(), out.data() + out.size());
}
inline void PutI32(std::vector<uint8_t>& bytes, int32_t value)
{
    aByteWriter out;
    out.writeI32(value);
    bytes.insert(bytes.end(), out.data(), out.data() + out.size());
}
inline void PutU16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value & 0xFF));
    bytes.push_back(uint8_t(value >> 8));
}
// A string and its zero byte.
inline void PutString(std::vector<uint8_t>& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}
// An item reference: item name, zero, room name, zero.
inline void PutRef(std::vector<uint8_t>& bytes, const std::string& item, const std::string& room)
{
    PutString(bytes, item);
    PutString(bytes, room);
}

} // namespace kit_test
