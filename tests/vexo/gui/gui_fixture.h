// A GUI server on a headless frame for the server and input tests: an application, a graphics
// server with the null renderer, an input server reading a scripted keyboard and mouse, and a
// folder for layout files. Widgets of class "probe" record the handler calls they get.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/a_imagemanager.h"
#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "gui/a_widgetfactory.h"
#include "support/test_support.h"
#include "vexo/gfx/frame_harness.h"

namespace vexo_test {

// Every probe appends "<name> <handler>" lines here; tests clear it between steps.
inline std::vector<std::string>& probeLog()
{
    static std::vector<std::string> log;
    return log;
}

class ProbeWidget : public GUI::Widget {
public:
    explicit ProbeWidget(const std::string& name) : Widget(name) {}

    bool focusable = false;
    bool CanFocus() const override { return focusable; }

    void OnMouseEnter(GUI::WidgetEventArgs& a) override { note("MouseEnter"); Widget::OnMouseEnter(a); }
    void OnMouseLeave(GUI::WidgetEventArgs& a) override { note("MouseLeave"); Widget::OnMouseLeave(a); }
    void OnMouseMove(GUI::MouseEventArgs& a) override
    {
        lastMouse = a;
        note("MouseMove");
        Widget::OnMouseMove(a);
    }
    void OnMouseDown(GUI::MouseEventArgs& a) override
    {
        lastMouse = a;
        note("MouseDown " + std::to_string(a.button));
        Widget::OnMouseDown(a);
    }
    void OnMouseUp(GUI::MouseEventArgs& a) override
    {
        lastMouse = a;
        note("MouseUp " + std::to_string(a.button));
        Widget::OnMouseUp(a);
    }
    void OnMouseWheel(GUI::MouseEventArgs& a) override
    {
        lastMouse = a;
        note("MouseWheel");
        Widget::OnMouseWheel(a);
    }
    void OnClick(GUI::MouseEventArgs& a) override { note("Click"); Widget::OnClick(a); }
    void OnDoubleClick(GUI::MouseEventArgs& a) override { note("DoubleClick"); Widget::OnDoubleClick(a); }
    void OnTripleClick(GUI::MouseEventArgs& a) override { note("TripleClick"); Widget::OnTripleClick(a); }
    void OnFocusGain(GUI::WidgetEventArgs& a) override { note("FocusGain"); Widget::OnFocusGain(a); }
    void OnFocusLost(GUI::WidgetEventArgs& a) override { note("FocusLost"); Widget::OnFocusLost(a); }
    void OnKeyDown(GUI::KeybEventArgs& a) override
    {
        lastKey = a;
        note("KeyDown " + std::to_string(a.scancode));
        Widget::OnKeyDown(a);
    }
    void OnKeyUp(GUI::KeybEventArgs& a) override
    {
        lastKey = a;
        note("KeyUp " + std::to_string(a.scancode));
        Widget::OnKeyUp(a);
    }
    void Initialize() override
    {
        note("Initialize");
        Widget::Initialize();
    }

    GUI::MouseEventArgs lastMouse;
    GUI::KeybEventArgs lastKey;

private:
    void note(const std::string& what) { probeLog().push_back(GetName() + " " + what); }
};

class GuiHarness {
public:
    GuiHarness()
    {
        GUI::WidgetFactory::Get().Register("probe", &GUI::WidgetFactory::Create<ProbeWidget>);
        frame.input->SetDevices(std::make_unique<LiveDevices>(now));
        images = std::make_unique<aImageManager>();
        server = std::make_unique<GUI::Server>(images.get(), nullptr);
        probeLog().clear();
    }
    ~GuiHarness()
    {
        server.reset();
        images.reset();
        probeLog().clear();
    }

    // Writes the layout text to a file, loads it and initialises the tree.
    void load(const std::string& text, const std::string& name = "layout.agui", bool init = true)
    {
        server->Load(dir.write(name, text));
        if (init)
            server->InitWidgets();
    }

    // One frame: the input server reads `now`, then the GUI dispatches; the wheel is spent.
    void step(float dt = 0.02f)
    {
        frame.input->Update();
        server->Update(dt);
        now.wheel = 0;
    }
    // Moves the mouse and runs a frame.
    void moveTo(int x, int y, float dt = 0.02f)
    {
        now.x = x;
        now.y = y;
        step(dt);
    }

    GUI::Widget* find(const std::string& name) const { return server->GetRoot()->FindChild(name, true); }
    ProbeWidget* probe(const std::string& name) const { return dynamic_cast<ProbeWidget*>(find(name)); }

    TempDir dir;
    InputState now;
    FrameHarness frame;
    std::unique_ptr<aImageManager> images;
    std::unique_ptr<GUI::Server> server;
};

} // namespace vexo_test
