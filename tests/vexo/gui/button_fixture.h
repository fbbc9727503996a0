// A GUI server for the button, toggle and track control tests: a headless frame (the OpenGL
// renderer on the offscreen driver when pixels are read back), an image manager filled with
// pictures made in the test, a scripted mouse, a bitmap font whose glyphs are solid cells, and
// a recorder of named events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/a_font.h"
#include "gfx/a_imagemanager.h"
#include "gui/a_button.h"
#include "gui/a_checkbox.h"
#include "gui/a_guiserver.h"
#include "gui/a_slider.h"
#include "support/test_support.h"
#include "vexo/gfx/frame_harness.h"
#include "vexo/gfx/image_fixtures.h"
#include "vexo/gui/gui_fixture.h"

namespace vexo_test {

// Counts the launches of one event of one widget. The event owns the subscriber it is given.
class EventCounter {
public:
    EventCounter(GUI::Widget& widget, const std::string& event)
    {
        widget.SubscribeEvent(event, new GUI::_memberBinder<EventCounter>(&EventCounter::hit, this));
    }
    int count = 0;

private:
    bool hit(const GUI::EventArgs&)
    {
        ++count;
        return true;
    }
};

class ControlHarness {
public:
    explicit ControlHarness(bool realRenderer = false) : frame(realRenderer)
    {
        frame.input->SetDevices(std::make_unique<LiveDevices>(now));
        images = std::make_unique<aImageManager>();
        server = std::make_unique<GUI::Server>(images.get(), nullptr);
    }
    ~ControlHarness()
    {
        server.reset();
        images.reset();
    }

    // Registers the picture (ARGB words, rows top-down) under `name` in the image manager.
    void addImage(const std::string& name, uint32_t width, uint32_t height,
        const std::vector<uint32_t>& argb)
    {
        dir.write(name + ".png", makePng(width, height, argb));
        images->LoadFile(dir.path(), name + ".png 8888 8888", "");
    }
    // A picture of horizontal bands of `bandHeight` rows, one colour each, top to bottom.
    void addBands(const std::string& name, uint32_t width, uint32_t bandHeight,
        const std::vector<uint32_t>& colors)
    {
        std::vector<uint32_t> argb;
        for (uint32_t color : colors)
            argb.insert(argb.end(), size_t(width) * bandHeight, color);
        addImage(name, width, bandHeight * uint32_t(colors.size()), argb);
    }

    // Loads the layout text and initialises the tree.
    void load(const std::string& text)
    {
        server->Load(dir.write("layout.agui", text));
        server->InitWidgets();
    }
    template <class T = GUI::Widget>
    T* find(const std::string& name) const
    {
        return dynamic_cast<T*>(server->GetRoot()->FindChild(name, true));
    }

    // One frame: the input server reads `now`, then the GUI dispatches.
    void step(float dt = 0.02f)
    {
        frame.input->Update();
        server->Update(dt);
        now.wheel = 0;
    }
    void moveTo(int x, int y)
    {
        now.x = x;
        now.y = y;
        step();
    }
    // The GUI finds the widget under the mouse after it dispatched the buttons: the mouse
    // arrives on one frame and presses on the next.
    void press(int x, int y, uint8_t buttons = 1)
    {
        if (now.x != x || now.y != y)
            moveTo(x, y);
        now.buttons = buttons;
        step();
    }
    void release()
    {
        now.buttons = 0;
        step();
    }
    void click(int x, int y)
    {
        press(x, y);
        release();
    }

    // Renders the tree on a black frame and reads the back-buffer pixels of the rectangle.
    std::vector<uint32_t> render(int x, int y, int width, int height)
    {
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        EXPECT_TRUE(frame.graph->beginScene());
        server->Render();
        EXPECT_TRUE(frame.graph->getRenderer()->readPixels(
            platform::PixelRect{ x, y, width, height }, pixels.data()));
        frame.graph->endScene();
        return pixels;
    }
    uint32_t renderPixel(int x, int y) { return render(x, y, 1, 1)[0]; }

    // A font of one glyph, 'A': a white cell 4 pixels wide and `height` high.
    std::unique_ptr<aFont> makeFont(int height = 10)
    {
        dir.write("glyphs.png", makeSolidPng(4, uint32_t(height), 0xFFFFFFFF));
        const std::string ini = dir.write("font.ini",
            "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = glyphs.png\n"
            "CharSpacing = 0\n[Charlist]\n41 = 0 0 4 " + std::to_string(height) + " 0 0\n");
        return std::make_unique<aFont>(ini);
    }

    TempDir dir;
    InputState now;
    FrameHarness frame;
    std::unique_ptr<aImageManager> images;
    std::unique_ptr<GUI::Server> server;
};

} // namespace vexo_test
