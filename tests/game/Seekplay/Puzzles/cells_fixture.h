// The cell-menu and cells-manager suites: the kit's room on a 1024 x 768 screen (so the mouse
// reaches the cells), clicks through the input server, and records saved and read back.
#pragma once

#include "game/Seekplay/Puzzles/kit_room_fixture.h"

#include "Seekplay/Rooms/ItemRefs.h"
#include "util/a_bytestream.h"

#include <cstdint>
#include <vector>

namespace cells_test {

class CellsTest : public kit_test::KitRoomTest {
protected:
    CellsTest() { UseGameScreen(); }

    // A frame that moves the mouse to the point, one in which the left button goes down there
    // (the form's Update runs in it), and one in which it is let go.
    template <class Form> void ClickAt(Form& form, int32_t x, int32_t y)
    {
        m_now.x = x;
        m_now.y = y;
        m_now.buttons = 0;
        Frame();
        m_now.buttons = 1;
        Frame();
        form.Update(Input());
        m_now.buttons = 0;
        Frame();
    }

    template <class Form> static std::vector<uint8_t> Saved(const Form& form)
    {
        aByteWriter out;
        form.Save(out);
        return kit_test::BytesOf(out);
    }
    // True when the form took the bytes whole.
    template <class Form> bool LoadBytes(Form& form, const std::vector<uint8_t>& bytes)
    {
        aByteReader in(bytes.data(), bytes.size());
        form.Load(in, Context());
        return !in.failed();
    }
};

} // namespace cells_test
