// The demo's puzzle rooms as a player reads them: Veska's message box and the panel's Back,
// Continue and Solve buttons stand over the room's bottom edge, so every Workshop room keeps its
// controls and notes clear of them, and the three never cover one another. Each room is built
// from the demo through the game's own path, so the rectangles are the ones the game draws.
#include "room_class_fixture.h"

#include "Seekplay/Dialogs/DialogBase.h"
#include "gui/a_widget.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Box {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
};

bool Overlap(const Box& a, const Box& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string Describe(const Box& box)
{
    std::ostringstream out;
    out << box.name << " (" << box.x << ", " << box.y << ", " << box.w << " x " << box.h << ")";
    return out.str();
}

// The Workshop's puzzle rooms, as its case lists them.
std::vector<std::string> WorkshopRooms()
{
    std::vector<std::string> rooms;
    std::istringstream list(
        vexo_test::readFile(std::string(VEXO_DEMO_DIR) + "/GameData/_Investigations/Workshop/_rooms.list"));
    for (std::string line; std::getline(list, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line[0] != ';')
            rooms.push_back(line);
    }
    return rooms;
}

class DemoLayoutClear : public room_class_test::RoomClassTest {
protected:
    // The widget's place on the screen, as the layouts put it.
    Box Widget(const std::string& window, const std::string& name)
    {
        GUI::Widget* root = CDialogBase::GetRoot();
        GUI::Widget* parent = root ? root->FindChild(window, true) : nullptr;
        GUI::Widget* widget = name.empty() || !parent ? parent : parent->FindChild(name, true);
        if (!widget) {
            ADD_FAILURE() << window << "/" << name << " is not in the demo's layouts";
            return {};
        }
        const aRect r = widget->GetAbsoluteRect();
        return { window + "/" + name, r.x, r.y, r.width, r.height };
    }

    // What stands over every puzzle room while it is played: the message and the panel's
    // buttons in the room area.
    std::vector<Box> Overlays()
    {
        return { Widget("Message", ""), Widget("SeekplayInterface", "BackBtnPanel"),
            Widget("SeekplayInterface", "ContinueBtnPanel"),
            Widget("SeekplayInterface", "SolveBtnPanel") };
    }

    // The room's controls and notes on the screen, where the room's layout puts them (a piece the
    // room deals or a walker it moves is checked at its laid-out place): every item with a picture
    // or a text, shown now or later. Pieces as large as a quarter of the room (the background,
    // darkness, the light of a lamp, a wall or a door the puzzle is drawn on) are the scene, not a
    // control.
    std::vector<Box> ControlsAndNotes(CRoomBase& room)
    {
        const aVector2 origin = room.GetPosition();
        const int roomArea = int(room.GetWidth()) * int(room.GetHeight());
        std::vector<Box> found;
        for (const auto& item : room.GetItemManager().GetItems()) {
            if (item->IsInInventory())
                continue;
            const aRect r = item->GetRect();
            const int area = int(r.width) * int(r.height);
            if (area == 0 || area * 4 >= roomArea)
                continue;
            const aVector2 laid = item->GetDefaultPosition();
            found.push_back({ item->GetName(), int(origin.x + laid.x), int(origin.y + laid.y),
                r.width, r.height });
        }
        return found;
    }
};

TEST_F(DemoLayoutClear, TheMessageAndThePanelButtonsCoverNoneOfEachOther)
{
    const std::vector<Box> overlays = Overlays();
    const Box& message = overlays[0];
    // The message lies in the room area, clear of the bar and of the screen's edges.
    EXPECT_GE(message.x, 179);
    EXPECT_LE(message.x + message.w, 1024);
    EXPECT_LE(message.y + message.h, 768);
    for (size_t a = 0; a < overlays.size(); ++a)
        for (size_t b = a + 1; b < overlays.size(); ++b) {
            // Back and Continue share their place: never shown together.
            if (overlays[a].name.find("BackBtnPanel") != std::string::npos
                && overlays[b].name.find("ContinueBtnPanel") != std::string::npos)
                continue;
            EXPECT_FALSE(Overlap(overlays[a], overlays[b]))
                << Describe(overlays[a]) << " over " << Describe(overlays[b]);
        }
}

TEST_F(DemoLayoutClear, NoWorkshopRoomHasAControlOrNoteUnderTheMessageOrAPanelButton)
{
    const std::vector<std::string> rooms = WorkshopRooms();
    ASSERT_GE(rooms.size(), 40u);
    const std::vector<Box> overlays = Overlays();
    for (const std::string& name : rooms) {
        SCOPED_TRACE(name);
        CRoomBase& room = FromGame(name);
        for (const Box& part : ControlsAndNotes(room))
            for (const Box& overlay : overlays)
                EXPECT_FALSE(Overlap(part, overlay))
                    << name << ": " << Describe(part) << " under " << Describe(overlay);
    }
}

} // namespace
