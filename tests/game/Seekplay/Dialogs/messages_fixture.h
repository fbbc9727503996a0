// The message and hint dialogs on a headless 1024 x 768 frame: the scene-item test engine, an
// input server reading a scripted mouse, and a GUI server holding a small layout: the window
// "Message" (200, 600, 400 x 100) with "PersIcon", "text" and "Close", and the window "Hint"
// (100 x 20) whose "text" sits 6 pixels in. Texts use the font "Main": glyphs 4 x 8, advance 4,
// so a line of n characters is 4n pixels wide and every line 8 high.
#pragma once

#include "game/Seekplay/spyitem_fixture.h"
#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_locale.h"
#include "vexo/gfx/bmp_fixture.h"
#include "vexo/gui/gui_fixture.h"

#include <cstdio>
#include <memory>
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

class MessagesTest : public spyitem_test::ItemRoomTest {
protected:
    MessagesTest()
    {
        m_screenWidth = 1024;
        m_screenHeight = 768;
    }

    void SetUp() override
    {
        ItemRoomTest::SetUp();
        m_input = new aInputServer(); // the application owns it
        m_input->SetDevices(std::make_unique<vexo_test::LiveDevices>(m_now));
        m_now.x = 500;
        m_now.y = 400;
    }
    void TearDown() override
    {
        // Dialogs unsubscribe from their widgets: the owner releases them before the GUI.
        ReleaseDialogs();
        m_gui.reset();
        m_app->DeleteInputServer();
        m_input = nullptr;
        ItemRoomTest::TearDown();
    }

    // Lets the test's dialogs go before the GUI server.
    virtual void ReleaseDialogs() { }

    // The GUI server with the font "Main" and the windows of the layout text.
    void BuildGui(const std::string& windows = MessageWindow() + HintWindow())
    {
        ReleaseDialogs();
        m_gui.reset();
        m_gui = std::make_unique<GUI::Server>(m_res->GetImageManager(), m_res->GetSoundManager());
        m_gui->Load(m_dir.write("messages.agui", FontList() + windows));
        m_gui->InitWidgets();
    }

    // Texts of a section, one "key = \"text\"" per line.
    void Texts(const std::string& section, const std::string& lines)
    {
        m_res->GetLocaleServer()->Load(m_dir.write("texts_" + section + ".txt", lines), section);
    }

    GUI::Widget* Find(const std::string& path) const
    {
        GUI::Widget* widget = m_gui->GetRoot();
        size_t start = 0;
        while (widget && start <= path.size()) {
            const size_t slash = path.find('/', start);
            widget = widget->FindChild(path.substr(start, slash - start), true);
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        return widget;
    }

    // The widget's Click, as the GUI raises it on a release over the widget.
    void Click(const std::string& path)
    {
        GUI::Widget* widget = Find(path);
        ASSERT_NE(widget, nullptr) << path;
        GUI::WidgetEventArgs args(widget);
        widget->LaunchEvent(GUI::Widget::EventClick, args);
    }

    // The mouse for the next input read; buttons: bit 0 left, bit 1 right.
    void Mouse(int32_t x, int32_t y, uint8_t buttons = 0)
    {
        m_now.x = x;
        m_now.y = y;
        m_now.buttons = buttons;
    }

    aInputServer* m_input = nullptr;
    vexo_test::InputState m_now;
    std::unique_ptr<GUI::Server> m_gui;

private:
    std::string FontList()
    {
        static const std::string kGlyphs
            = " '!ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        vexo_test::writeBmp(m_dir, "font.bmp", 6 * uint32_t(kGlyphs.size()), 8,
            [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
        std::string ini = "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = font.bmp\n"
                          "CharSpacing = 0\n[Charlist]\n";
        for (size_t i = 0; i < kGlyphs.size(); ++i) {
            char line[64];
            std::snprintf(
                line, sizeof line, "%X = %d 0 4 8 0 0\n", unsigned(kGlyphs[i]), int(i) * 6);
            ini += line;
        }
        return "fontlist\n{\n    Main " + m_dir.write("main.ini", ini) + "\n}\n";
    }
};

} // namespace messages_test
