// The game panel with every widget it names, on a headless 1024 x 768 frame: the scene-item test
// engine, an input server fed by a mouse the test sets between frames, a GUI server holding the
// panel's window and a small bitmap font ("Main": glyphs 4 x 8 pixels, advance 4), and the notepads
// of "Ann" (with both task titles) and "Bob" (without them); photos of "Ann" and "Cid".
#pragma once

#include "Seekplay/Dialogs/DialogSeekplayPanel.h"
#include "game/Seekplay/gui_room_fixture.h"
#include "kernel/a_locale.h"

#include <memory>
#include <string>

namespace panel_test {

// Title widgets: left, top, width; LineSpacing 2, so task lines are 8 pixels high, a pitch of 10.
inline std::string FullLayout(const std::string& skip = std::string())
{
    std::string text = "fontlist\n{\n    Main @FONT@\n}\n"
                       "window SeekplayInterface\n{\n AreaRect 0 0 1024 768\n Font Main\n";
    int depth = 1;
    const auto open = [&](const std::string& kind, const std::string& name, const std::string& rect,
                          const std::string& more = std::string()) {
        const std::string pad(size_t(depth), ' ');
        if (name == skip) {
            text += pad + kind + " Skipped" + name + "\n" + pad + "{\n" + pad + " AreaRect " + rect
                + "\n";
        } else {
            text += pad + kind + " " + name + "\n" + pad + "{\n" + pad + " AreaRect " + rect + "\n"
                + more;
        }
        ++depth;
    };
    const auto close = [&] {
        --depth;
        text += std::string(size_t(depth), ' ') + "}\n";
    };
    const auto leaf = [&](const std::string& kind, const std::string& name, const std::string& rect,
                          const std::string& more = std::string()) {
        open(kind, name, rect, more);
        close();
    };
    leaf("widget", "GamePanel", "0 0 179 768");
    leaf("widget", "BlockWidget", "0 0 179 768");
    open("widget", "BackBtnPanel", "200 10 60 30");
    leaf("widget", "Back", "0 0 60 30");
    close();
    open("widget", "ContinueBtnPanel", "300 10 100 40", "  Visible 0\n");
    leaf("widget", "Continue", "0 0 100 40");
    close();
    open("widget", "SolveBtnPanel", "420 10 60 30", "  Visible 0\n");
    leaf("widget", "Solve", "0 0 60 30");
    close();
    leaf("widget", "Clues", "10 600 50 30");
    leaf("widget", "Map", "70 600 50 30");
    leaf("widget", "Menu", "130 600 40 30");
    leaf("widget", "Hints", "10 640 50 30");
    leaf("statictext", "HintsCount", "60 640 30 20");
    leaf("statictext", "LevelNumber", "10 10 160 20");
    leaf("statictext", "GameScore", "10 40 160 20");
    open("widget", "PersonagesFotos", "10 70 160 60");
    leaf("widget", "Ann", "0 0 60 60");
    leaf("widget", "Cid", "60 0 60 60");
    close();
    open("widget", "PersonagesNotepads", "10 140 160 400");
    open("widget", "Ann", "0 0 160 400");
    leaf("statictext", "text", "5 10 150 40",
        "  Font Main\n  LineSpacing 2\n  TextNormalColor FF102030\n");
    leaf("statictext", "text2", "5 60 150 40", "  Font Main\n  LineSpacing 2\n");
    close();
    leaf("widget", "Bob", "0 0 160 400");
    close();
    leaf("widget", "ArrowLeft", "60 700 30 30");
    leaf("widget", "ArrowRight", "300 700 30 30");
    leaf("widget", "InventoryArea", "100 700 172 50");
    leaf("widget", "BlockInventory", "100 700 172 50", "  Visible 0\n");
    text += "}\n";
    return text;
}

class FullPanelTest : public gui_room_test::GuiRoomTest {
protected:
    FullPanelTest() { UseGameScreen(); }
    void SetUp() override
    {
        GuiRoomTest::SetUp();
        UseLiveInput();
    }
    void ReleaseDialogs() override { m_panel.reset(); }

    // The font "Main" the layouts name as "@FONT@".
    std::string FontPath()
    {
        return gui_room_test::WriteGlyphFont(
            m_dir, " -_@:0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    }

    // The GUI server with the layout and the panel initialised on it (hidden, as Init leaves it).
    void Build(std::string layout = FullLayout())
    {
        const size_t font = layout.find("@FONT@");
        if (font != std::string::npos)
            layout.replace(font, 6, FontPath());
        LoadGui("panel.agui", layout);
        m_panel = std::make_unique<CDialogSeekplayPanel>();
        m_panel->Init();
    }
    void Texts(const std::string& lines, const std::string& section = std::string())
    {
        m_res->GetLocaleServer()->Load(m_dir.write("texts" + section + ".txt", lines), section);
    }

    // The mouse at the point with the left button down or up, read by the input server.
    void Mouse(int32_t x, int32_t y, bool down)
    {
        m_now.x = x;
        m_now.y = y;
        m_now.buttons = down ? 1 : 0;
        m_input->Update();
    }

    std::unique_ptr<CDialogSeekplayPanel> m_panel;
};

} // namespace panel_test
