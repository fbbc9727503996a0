// The message and hint dialogs on a headless 1024 x 768 frame: the scene-item test engine, an
// input server reading a scripted mouse, and a GUI server holding a small layout: the window
// "Message" (200, 600, 400 x 100) with "PersIcon", "text" and "Close", and the window "Hint"
// (100 x 20) whose "text" sits 6 pixels in. Texts use the font "Main": glyphs 4 x 8, advance 4,
// so a line of n characters is 4n pixels wide and every line 8 high.
#pragma once

#include "game/Seekplay/gui_room_fixture.h"
#include "kernel/a_locale.h"

#include <string>

namespace messages_test {

inline constexpr int kMargin = 6; // of the hint's text in its window

inline std::string MessageWindow()
{
    return "window Message\n{\n AreaRect 200 600 400 100\n"
           " staticimage PersIcon\n {\n  AreaRect 8 8 48 48\n  Static 1\n }\n"
           " statictext text\n {\n  AreaRect 64 10 320 80\n  Font Main\n  WordWrap 1\n"
           "  Static 1\n }\n"
           " widget Close\n {\n  AreaRect 380 0 20 20\n }\n}\n";
}

inline std::string HintWindow()
{
    return "window Hint\n{\n AreaRect 0 0 100 20\n Static 1\n"
           " statictext text\n {\n  AreaRect 6 6 88 8\n  Font Main\n  WordWrap 1\n }\n}\n";
}

class MessagesTest : public gui_room_test::GuiRoomTest {
protected:
    MessagesTest() { UseGameScreen(); }

    void SetUp() override
    {
        GuiRoomTest::SetUp();
        UseLiveInput();
        m_now.x = 500;
        m_now.y = 400;
    }

    // The GUI server with the font "Main" and the windows of the layout text.
    void BuildGui(const std::string& windows = MessageWindow() + HintWindow())
    {
        const std::string font = gui_room_test::WriteGlyphFont(
            m_dir, " '!ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        LoadGui("messages.agui", "fontlist\n{\n    Main " + font + "\n}\n" + windows);
    }

    // Texts of a section, one "key = \"text\"" per line.
    void Texts(const std::string& section, const std::string& lines)
    {
        m_res->GetLocaleServer()->Load(m_dir.write("texts_" + section + ".txt", lines), section);
    }

    // The mouse for the next input read; buttons: bit 0 left, bit 1 right.
    void Mouse(int32_t x, int32_t y, uint8_t buttons = 0)
    {
        m_now.x = x;
        m_now.y = y;
        m_now.buttons = buttons;
    }
};

} // namespace messages_test
