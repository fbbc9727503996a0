// The engine as the splash and loading screens meet it: an application with a 1024x768 window
// on the offscreen driver whose back buffer can be read back, an input server reading a keyboard
// and mouse the test sets between frames, a resource manager on a scripted clock, a GUI server,
// and a folder that the "images", "language" and "gui" assigns point into.
#pragma once

#include "gfx/a_graphserver.h"
#include "gui/a_guiserver.h"
#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundmanager.h"
#include "support/test_support.h"
#include "vexo/gfx/bmp_fixture.h"
#include "vexo/gfx/frame_harness.h"
#include "vexo/gui/gui_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace screens_test {

// The scripted clock: time moves only when a registry reports a finished file, by g_fileMs, so
// that a test decides how many files one loading slice takes.
inline uint32_t g_now = 0;
inline uint32_t g_fileMs = 0;
inline uint32_t fakeTick()
{
    return g_now;
}
inline void fileLoaded(const std::string&)
{
    g_now += g_fileMs;
}

constexpr uint32_t kBlack = 0xFF000000;

class ScreensTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    void SetUp() override
    {
        ASSERT_NE(frame.graph->getRenderer(), nullptr);
        frame.input->SetDevices(std::make_unique<vexo_test::LiveDevices>(now));
        aFileServer& files = frame.app.GetFileServer();
        files.setAssign("images", dir.path() + "images/");
        files.setAssign("language", dir.path() + "language/");
        files.setAssign("gui", dir.path() + "language/GUI/");
        g_now = 1000;
        g_fileMs = 0;
        res = std::make_unique<CResManager>();
        res->SetTickFunction(&fakeTick);
        res->SetProgressFunction(&fileLoaded);
        gui = std::make_unique<GUI::Server>(res->GetImageManager(), res->GetSoundManager());
    }
    void TearDown() override
    {
        if (frame.graph->isSceneStarted())
            frame.graph->endScene();
        gui.reset();
        res.reset();
    }

    // A picture of the loading screen's group (listed in images:LoadingScreen/_images.list).
    void AddScreenImage(const std::string& name, uint32_t width, uint32_t height,
        const std::function<uint32_t(uint32_t, uint32_t)>& color)
    {
        vexo_test::writeBmp(dir, "images/LoadingScreen/" + name + ".bmp", width, height, color);
        m_screenImages += name + ".bmp 8888 8888\n";
        dir.write("images/LoadingScreen/_images.list", m_screenImages);
    }

    // Starts the test afresh: a new engine over an emptied folder.
    void Restart()
    {
        TearDown();
        for (const char* folder : { "images", "language", "queue" })
            std::filesystem::remove_all(dir.path() + folder);
        m_screenImages.clear();
        SetUp();
    }

    // Replaces the loading queue by `count` equal pictures, named anew on every call, and
    // answers their names.
    std::vector<std::string> QueueImages(int count)
    {
        res->ClearTasks();
        std::vector<std::string> names;
        std::string list;
        for (int i = 0; i < count; ++i) {
            names.push_back("queued" + std::to_string(m_queued++));
            vexo_test::writeBmp(dir, "queue/" + names.back() + ".bmp", 8, 8,
                [](uint32_t, uint32_t) { return 0xFF808080u; });
            list += names.back() + ".bmp 8888 8888\n";
        }
        res->GetImageManager()->AddListToTask(
            dir.write("queue/list" + std::to_string(m_queued) + ".list", list), "", "");
        return names;
    }

    // One frame of input: the devices are read as the test set `now`.
    void Step() { frame.input->Update(); }

    // Starts a fresh scene (cleared to the background colour) with point sampling.
    void NewScene()
    {
        if (frame.graph->isSceneStarted())
            frame.graph->endScene();
        ASSERT_TRUE(frame.graph->beginScene());
        frame.graph->setTextureFilter(false);
    }
    uint32_t Pixel(int x, int y)
    {
        uint32_t argb = 0;
        EXPECT_TRUE(
            frame.graph->getRenderer()->readPixels(platform::PixelRect { x, y, 1, 1 }, &argb));
        return argb;
    }
    std::vector<uint32_t> Row(int y)
    {
        std::vector<uint32_t> pixels(kWidth);
        EXPECT_TRUE(frame.graph->getRenderer()->readPixels(
            platform::PixelRect { 0, y, kWidth, 1 }, pixels.data()));
        return pixels;
    }
    uint64_t Quads() const { return frame.graph->getRenderer()->stats().quads; }

    vexo_test::TempDir dir;
    vexo_test::FrameHarness frame { true };
    vexo_test::InputState now;
    std::unique_ptr<CResManager> res;
    std::unique_ptr<GUI::Server> gui;

private:
    std::string m_screenImages;
    int m_queued = 0;
};

} // namespace screens_test
