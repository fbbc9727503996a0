// The in-game dialogs on a headless frame: the application with a null renderer, the input server
// reading a mouse that the test moves between frames, the text tables, and a GUI server built from
// a layout text (or from the demo's own layouts, whose fonts and folders are assigned). Clicks go
// through the input layer and the GUI's dispatch, as in play: a move, a press and a release, each
// on a frame of its own.
#pragma once

#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "support/test_support.h"
#include "vexo/gfx/frame_harness.h"
#include "vexo/gui/gui_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace dialogs_test {

// A window of the given name with a text "text" and buttons (name, x): 100 x 40 each at y 100,
// inside a plain container so that lookups must search the tree.
inline std::string Window(const std::string& name,
    const std::vector<std::pair<std::string, int>>& buttons, bool withText = true,
    const std::string& extra = std::string())
{
    std::string text = "window " + name
        + "\n{\n AreaRect 100 100 600 300\n Visible 0\n"
          " widget "
        + name + "_body\n {\n  AreaRect 0 0 600 300\n";
    if (withText)
        text += "  statictext text\n  {\n   AreaRect 10 10 580 80\n  }\n";
    for (const auto& [button, x] : buttons)
        text += "  widget " + button + "\n  {\n   AreaRect " + std::to_string(x)
            + " 100 100 40\n  }\n";
    return text + extra + " }\n}\n";
}

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = std::make_unique<vexo_test::FrameHarness>();
        m_frame->input->SetDevices(std::make_unique<vexo_test::LiveDevices>(m_input));
        m_res = std::make_unique<CResManager>();
    }
    // Dialogs unsubscribe from their widgets: they go before the GUI server.
    void TearDown() override
    {
        if (m_beforeGui)
            m_beforeGui();
        m_gui.reset();
        m_res.reset();
        m_frame.reset();
    }

    // The GUI server over the layout text.
    void LoadLayout(const std::string& layout)
    {
        MakeServer();
        m_gui->Load(m_dir.write("dialogs.agui", layout));
        m_gui->InitWidgets();
    }
    // The GUI server over the demo's layout files (and, when given, a layout text of the test's).
    void LoadDemoLayouts(const std::vector<std::string>& files, const std::string& extra = {})
    {
        AssignDemo();
        MakeServer();
        for (const std::string& file : files)
            m_gui->Load("gui:" + file);
        if (!extra.empty())
            m_gui->Load(m_dir.write("extra.agui", extra));
        m_gui->InitWidgets();
    }
    // Text table lines under the group (a text section).
    void Texts(const std::string& text, const std::string& group = std::string())
    {
        m_res->GetLocaleServer()->Load(m_dir.write("texts_" + group + ".txt", text), group);
    }

    GUI::Widget* Find(const std::string& name) const
    {
        return m_gui->GetRoot()->FindChild(name, true);
    }

    // One frame's input and dispatch; `update` stands for the owner's update that runs the GUI's
    // dispatch (the GUI server's own by default).
    void Step(float dt = 0.04f)
    {
        m_frame->input->Update();
        if (m_update)
            m_update(dt);
        else
            m_gui->Update(dt);
    }
    // A left click at the screen point: move, press, release on three frames. The release frame's
    // dispatch raises the Click.
    void ClickAt(int x, int y)
    {
        m_input.x = x;
        m_input.y = y;
        m_input.buttons = 0;
        Step();
        m_input.buttons = 1;
        Step();
        m_input.buttons = 0;
        Step();
    }
    // A click in the middle of the widget as it lies on screen.
    void ClickOn(const GUI::Widget* widget)
    {
        ASSERT_NE(widget, nullptr);
        const aRect r = widget->GetAbsoluteRect();
        ClickAt(r.x + r.width / 2, r.y + r.height / 2);
    }
    void ClickOn(const std::string& name) { ClickOn(Find(name)); }
    // A frame's draw of the whole GUI, which gives shown dialogs their state 2 back.
    void Draw()
    {
        ASSERT_TRUE(m_frame->graph->beginScene());
        m_gui->Render();
        m_frame->graph->endScene();
    }

    std::unique_ptr<vexo_test::FrameHarness> m_frame;
    vexo_test::InputState m_input;
    std::unique_ptr<CResManager> m_res;
    std::unique_ptr<GUI::Server> m_gui;
    std::function<void(float)> m_update;
    std::function<void()> m_beforeGui; // destroys the test's dialogs
    vexo_test::TempDir m_dir;

private:
    void MakeServer()
    {
        if (m_beforeGui)
            m_beforeGui();
        m_gui.reset();
        m_gui = std::make_unique<GUI::Server>(m_res->GetImageManager(), m_res->GetSoundManager());
    }
    // The demo's folders as the game assigns them.
    void AssignDemo()
    {
        aFileServer& files = m_frame->app.GetFileServer();
        const std::string data = std::string(VEXO_DEMO_DIR) + "/GameData/";
        files.setAssign("gamedata", data);
        files.setAssign("images", data + "Images/");
        files.setAssign("language", data + "Language/English/");
        files.setAssign("fonts", data + "Language/English/Fonts/");
        files.setAssign("gui", data + "Language/English/GUI/");
    }
};

} // namespace dialogs_test
