// The inventory strip and the game panel on a headless frame: the scene-item test engine, a GUI
// server holding a small panel layout (the window "SeekplayInterface" with its bar, button
// containers, arrows, inventory area and score, and the message window), and the hall's items,
// probes of 30 x 20 that go to the inventory ("A" to "H") and one that does not ("Plain").
#pragma once

#include "Seekplay/Dialogs/DialogSeekplayPanel.h"
#include "Seekplay/Inventory.h"
#include "game/Seekplay/gui_room_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace inventory_test {

struct AreaRect {
    int x, y, width, height;
};

inline std::string Rect(const AreaRect& r)
{
    return "AreaRect " + std::to_string(r.x) + " " + std::to_string(r.y) + " "
        + std::to_string(r.width) + " " + std::to_string(r.height);
}

inline std::string Widget(const std::string& name, const AreaRect& r, bool visible = true,
    const std::string& inner = std::string())
{
    return " widget " + name + "\n {\n  " + Rect(r) + "\n" + (visible ? "" : "  Visible 0\n")
        + inner + " }\n";
}

// The panel window over the whole 1024 x 768 screen. `skip` leaves one widget out.
inline std::string PanelLayout(
    const AreaRect& inventory = {100, 700, 172, 50}, const std::string& skip = std::string())
{
    std::string text = "window SeekplayInterface\n{\n AreaRect 0 0 1024 768\n";
    const auto add = [&](const std::string& name, const AreaRect& r, bool visible = true) {
        if (name != skip)
            text += Widget(name, r, visible);
    };
    add("GamePanel", {0, 0, 179, 768});
    add("BlockWidget", {0, 0, 179, 768});
    add("BackBtnPanel", {200, 10, 60, 30});
    add("ContinueBtnPanel", {300, 10, 60, 30}, false);
    add("Solve", {400, 10, 60, 30});
    add("ArrowLeft", {60, 700, 30, 30});
    add("ArrowRight", {300, 700, 30, 30});
    add("InventoryArea", inventory);
    add("GameScore", {10, 10, 100, 20});
    text += "}\n";
    text += "window Message\n{\n AreaRect 200 600 400 60\n"
            " statictext text\n {\n  AreaRect 10 10 380 40\n }\n"
            " widget Close\n {\n  AreaRect 380 0 20 20\n }\n}\n";
    return text;
}

inline std::string HallObjects()
{
    std::string text;
    int x = 0;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "plain"})
        text += spyitem_test::Object(name, x += 40, 10, 30, 20);
    return text;
}
inline std::string HallItems()
{
    std::string text;
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"})
        text += spyitem_test::Section(name, {{"Object", std::string(1, char(name[0] + 32))}});
    return text + spyitem_test::Section("Plain", {{"Object", "plain"}});
}
inline std::string HallExt()
{
    std::string text;
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"})
        text += spyitem_test::Section(name, {{"IsQuestItem", "Inventory"}});
    return text;
}

class PanelTest : public gui_room_test::GuiRoomTest {
protected:
    void ReleaseDialogs() override { m_panel.reset(); }

    // The GUI server with the layout and the panel initialised on it.
    void BuildPanel(const std::string& layout = PanelLayout())
    {
        LoadGui("panel.agui", layout);
        m_panel = std::make_unique<CDialogSeekplayPanel>();
        m_panel->Init();
        m_panel->Show();
    }

    std::unique_ptr<CDialogSeekplayPanel> m_panel;
};

class InventoryTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        AddHall(HallObjects(), HallItems(), HallExt());
    }

    // The panel over the layout, and the strip of "Ann" on it.
    void Build(const AreaRect& area = {100, 700, 172, 50})
    {
        BuildPanel(PanelLayout(area));
        m_inventory.Init("Ann", m_panel.get(), m_rooms.get());
    }
    // Items appended in order.
    void Fill(const std::string& names)
    {
        for (char name : names)
            m_inventory.AddItem(Item(std::string(1, name)));
    }
    // The held items' names in strip order.
    std::string Held() const
    {
        std::string names;
        for (const CSpyItem* item : m_inventory.GetItems())
            names += item->GetName();
        return names;
    }
    bool LeftArrow() const { return m_panel->IsArrowVisible(CDialogSeekplayPanel::kArrowLeft); }
    bool RightArrow() const { return m_panel->IsArrowVisible(CDialogSeekplayPanel::kArrowRight); }

    CInventory m_inventory;
};

} // namespace inventory_test
