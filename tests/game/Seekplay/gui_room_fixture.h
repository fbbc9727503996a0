// The scene-item test engine with a GUI server over it: the base of the panel, inventory and
// message suites. A layout is loaded from text; widgets are found by name or by a "parent/child"
// path and clicked as the GUI clicks them; a frame draws the whole GUI. Suites that read the mouse
// switch on an input server fed by a state the test sets between frames.
#pragma once

#include "game/Seekplay/spyitem_fixture.h"
#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "kernel/a_inputserver.h"
#include "vexo/gfx/bmp_fixture.h"
#include "vexo/gui/gui_fixture.h"

#include <cstdio>
#include <memory>
#include <string>

namespace gui_room_test {

// A white bitmap font of the given glyphs, 4 x 8 pixels each with an advance of 4, written into
// the folder; answers the path of its description.
inline std::string WriteGlyphFont(vexo_test::TempDir& dir, const std::string& glyphs)
{
    vexo_test::writeBmp(dir, "font.bmp", 6 * uint32_t(glyphs.size()), 8,
        [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    std::string ini = "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = font.bmp\n"
                      "CharSpacing = 0\n[Charlist]\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%X = %d 0 4 8 0 0\n", unsigned(glyphs[i]), int(i) * 6);
        ini += line;
    }
    return dir.write("main.ini", ini);
}

class GuiRoomTest : public spyitem_test::ItemRoomTest {
protected:
    void TearDown() override
    {
        // Dialogs unsubscribe from their widgets: they go before the GUI server.
        ReleaseDialogs();
        m_gui.reset();
        if (m_input) {
            m_app->DeleteInputServer();
            m_input = nullptr;
        }
        ItemRoomTest::TearDown();
    }

    // Lets the suite's dialogs go before the GUI.
    virtual void ReleaseDialogs() { }

    // The 1024 x 768 screen the game's layouts are made for; called before SetUp.
    void UseGameScreen()
    {
        m_screenWidth = 1024;
        m_screenHeight = 768;
    }
    // An input server reading m_now; the application owns it.
    void UseLiveInput()
    {
        m_input = new aInputServer();
        m_input->SetDevices(std::make_unique<vexo_test::LiveDevices>(m_now));
    }

    // A new GUI server holding the layout, its widgets initialised.
    void LoadGui(const std::string& fileName, const std::string& layout)
    {
        ReleaseDialogs();
        m_gui.reset();
        m_gui = std::make_unique<GUI::Server>(m_res->GetImageManager(), m_res->GetSoundManager());
        m_gui->Load(m_dir.write(fileName, layout));
        m_gui->InitWidgets();
    }

    // A widget by name, or by a path of names ("Message/text") each searched below the last.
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
    // A frame's draw of the whole GUI, which ends the frame's command.
    void Draw()
    {
        ASSERT_TRUE(m_server->beginScene());
        m_gui->Render();
        m_server->endScene();
    }

    vexo_test::InputState m_now;
    aInputServer* m_input = nullptr; // owned by the application
    std::unique_ptr<GUI::Server> m_gui;
};

} // namespace gui_room_test
