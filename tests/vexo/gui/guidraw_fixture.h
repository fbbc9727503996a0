// A GUI server drawing on the offscreen OpenGL renderer, for the tests of the picture-drawing
// functions, styles and drawing widgets: an application, a graphics server whose back buffer
// can be read back, an image manager holding test pictures made in a temporary folder, and the
// GUI server looking its images up there. Each test runs inside one scene, nearest filtering.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/a_graphserver.h"
#include "gfx/a_imagemanager.h"
#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "kernel/a_application.h"
#include "platform/render.h"
#include "support/test_support.h"
#include "vexo/gfx/bmp_fixture.h"

namespace vexo_test {

class GuiDrawTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 160;
    static constexpr uint32_t kBlack = 0xFF000000;

    void SetUp() override
    {
        m_app = std::make_unique<aApplication>();
        m_graph = std::make_unique<aGraphServer>(kWidth, kHeight, false, true, "test", 0, false,
            false, [](platform::Window& window, int w, int h) {
                return platform::Renderer::createGL(window, w, h);
            });
        ASSERT_NE(m_graph->getRenderer(), nullptr);
        m_images = std::make_unique<aImageManager>();
        m_gui = std::make_unique<GUI::Server>(m_images.get(), nullptr);
        ASSERT_TRUE(m_graph->beginScene());
        m_graph->setTextureFilter(false);
    }
    void TearDown() override
    {
        if (m_graph && m_graph->isSceneStarted())
            m_graph->endScene();
        m_gui.reset();
        m_images.reset();
        m_graph.reset();
        m_app.reset();
    }

    // Registers an opaque picture under `name` in the image manager.
    aImage* addImage(const std::string& name, uint32_t width, uint32_t height,
        const std::function<uint32_t(uint32_t, uint32_t)>& color)
    {
        writeBmp(m_dir, name + ".bmp", width, height, color);
        m_images->LoadFile(m_dir.path(), name + ".bmp 8888 8888", "");
        return m_images->GetImage(name);
    }
    aImage* addSolidImage(const std::string& name, uint32_t width, uint32_t height, uint32_t argb)
    {
        return addImage(name, width, height, [argb](uint32_t, uint32_t) { return argb; });
    }

    // Loads a layout text through the GUI server.
    void load(const std::string& text, const std::string& name = "layout.agui")
    {
        m_gui->Load(m_dir.write(name, text));
    }
    // Loads one widget section of the class (from its own file) and answers the widget.
    template <class T>
    T* loadWidget(const std::string& className, const std::string& name, const std::string& lines)
    {
        load(className + " " + name + "\n{\n" + lines + "}\n", name + ".agui");
        return dynamic_cast<T*>(find(name));
    }
    GUI::Widget* find(const std::string& name) const
    {
        return m_gui->GetRoot()->FindChild(name, true);
    }

    // Ends the scene and starts a new one, which clears the back buffer to black.
    void newScene()
    {
        m_graph->endScene();
        ASSERT_TRUE(m_graph->beginScene());
        m_graph->setTextureFilter(false);
    }

    // Renders the whole GUI tree into a fresh scene and answers the colour at the point.
    uint32_t drawn(int x, int y)
    {
        newScene();
        m_gui->Render();
        return pixel(x, y);
    }

    // The same for the widget alone, moved for the moment under a disabled parent.
    uint32_t drawnUnderDisabledParent(GUI::Widget& widget, int x, int y)
    {
        GUI::Widget* parent = widget.GetParent();
        GUI::Widget holder("disabled holder");
        holder.AddChild(&widget);
        holder.SetEnabled(false);
        newScene();
        widget.Render();
        const uint32_t color = pixel(x, y);
        holder.RemoveChild(&widget);
        if (parent)
            parent->AddChild(&widget);
        return color;
    }

    uint32_t pixel(int x, int y)
    {
        uint32_t argb = 0;
        EXPECT_TRUE(m_graph->getRenderer()->readPixels(platform::PixelRect{x, y, 1, 1}, &argb));
        return argb;
    }
    // Every back-buffer pixel, rows top-down.
    std::vector<uint32_t> frame()
    {
        std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
        EXPECT_TRUE(m_graph->getRenderer()->readPixels(
            platform::PixelRect{0, 0, kWidth, kHeight}, pixels.data()));
        return pixels;
    }
    bool frameIsBlack()
    {
        for (uint32_t p : frame())
            if (p != kBlack)
                return false;
        return true;
    }

    TempDir m_dir;
    std::unique_ptr<aApplication> m_app;
    std::unique_ptr<aGraphServer> m_graph;
    std::unique_ptr<aImageManager> m_images;
    std::unique_ptr<GUI::Server> m_gui;
};

// Each byte of the two ARGB words within 2 of the other: blending rounds on the GPU.
inline bool nearColor(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

} // namespace vexo_test
