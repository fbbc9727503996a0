// A headless frame for tests of the application and the input server: private data and runtime
// folders, an application object, a graphics server on the offscreen video driver and an input
// server reading a scripted keyboard and mouse.
#pragma once

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

namespace vexo_test {

// Keyboard and mouse by frame: each read takes the next entry (the last one repeats). After
// closeAfter frames the script closes the window, so a loop under test always ends.
class ScriptedDevices final : public aInputServer::Devices {
public:
    struct Frame {
        std::vector<uint8_t> keys; // keys down
        int32_t x = 100;           // cursor, window client coordinates
        int32_t y = 100;
        uint8_t buttons = 0;       // bit 0 left, 1 right, 2 middle
    };

    ScriptedDevices(std::vector<Frame> frames, int closeAfter = 1000)
        : m_frames(std::move(frames)), m_closeAfter(closeAfter)
    {
    }

    bool readKeyboard(platform::input::KeyBytes& keys) override
    {
        keys.fill(0);
        for (uint8_t key : current().keys)
            keys[key] = platform::input::kDown;
        return true;
    }

    bool readMouse(platform::input::MouseState& mouse) override
    {
        const Frame& f = current();
        mouse = platform::input::MouseState();
        mouse.x = f.x;
        mouse.y = f.y;
        for (int b = 0; b < 3; ++b)
            mouse.buttons[b] = (f.buttons >> b) & 1 ? platform::input::kDown : 0;
        if (++m_read >= m_closeAfter)
            if (aApplication* app = aApplication::Get())
                app->PostClose();
        return true;
    }

private:
    const Frame& current() const
    {
        static const Frame none;
        if (m_frames.empty())
            return none;
        return m_frames[std::min(static_cast<size_t>(m_read), m_frames.size() - 1)];
    }

    std::vector<Frame> m_frames;
    int m_closeAfter;
    int m_read = 0;
};

struct InputState : ScriptedDevices::Frame {
    int32_t wheel = 0; // added for one frame, 120 per notch
    // What a press of the key types through the desktop's layout; a key without an entry types
    // by its place on a US keyboard.
    std::map<uint8_t, char32_t> texts;
};

// The keyboard and mouse as the test sets them between frames.
class LiveDevices final : public aInputServer::Devices {
public:
    explicit LiveDevices(const InputState& state) : m_state(state) {}
    bool readKeyboard(platform::input::KeyBytes& keys) override
    {
        keys.fill(0);
        for (uint8_t key : m_state.keys)
            keys[key] = platform::input::kDown;
        return true;
    }
    bool readMouse(platform::input::MouseState& mouse) override
    {
        mouse = platform::input::MouseState();
        mouse.x = m_state.x;
        mouse.y = m_state.y;
        mouse.wheel = m_state.wheel;
        for (int b = 0; b < 3; ++b)
            mouse.buttons[b] = (m_state.buttons >> b) & 1 ? platform::input::kDown : 0;
        return true;
    }
    void readTexts(platform::input::KeyTexts& texts) override
    {
        texts.fill(platform::input::kTypedByPosition);
        for (const auto& [key, text] : m_state.texts)
            texts[key] = text;
    }

private:
    const InputState& m_state;
};

// An application whose frame is scripted: FrameMove and Render answer from lists by call number
// (0 once a list runs out) and count their calls; Render draws an empty scene.
class ScriptedApplication : public aApplication {
public:
    std::vector<int> frameMoveResults;
    std::vector<int> renderResults;
    int frameMoves = 0;
    int renders = 0;
    int displayModeChanges = 0;
    int activations = 0;
    int deactivations = 0;
    bool allowToggle = true;
    bool pauseInFrameMove = false; // FrameMove pauses the application

    int FrameMove() override
    {
        if (pauseInFrameMove)
            SetPaused(true);
        return next(frameMoveResults, frameMoves++);
    }
    bool AllowFullscreenToggle() override { return allowToggle; }
    int Render() override
    {
        if (aGraphServer* gs = GetGraphServer(); gs && gs->beginScene())
            gs->endScene();
        return next(renderResults, renders++);
    }
    void OnDisplayModeChanged() override { ++displayModeChanges; }
    void OnActivate() override
    {
        ++activations;
        aApplication::OnActivate();
    }
    void OnDeactivate() override
    {
        ++deactivations;
        aApplication::OnDeactivate();
    }

private:
    static int next(const std::vector<int>& list, int index)
    {
        return index < static_cast<int>(list.size()) ? list[index] : 0;
    }
};

// The folders come first: the application's file server reads them when it is made.
class FrameHarness {
public:
    static constexpr const char* kName = "FrameTest";
    static constexpr const char* kCompany = "Velmora";

    // realRenderer: the OpenGL renderer (pixels can be read back) instead of the null one.
    explicit FrameHarness(bool realRenderer = false)
        : m_dataEnv("XDG_DATA_HOME", m_dir.path() + "data"),
          m_runtimeEnv("XDG_RUNTIME_DIR", m_dir.path() + "run")
    {
        std::filesystem::create_directories(m_dir.path() + "run");
        initResult = app.Init(kName, "", kCompany);
        aGraphServer::RendererFactory factory;
        if (!realRenderer)
            factory = [](platform::Window&, int w, int h) {
                return platform::Renderer::createNull(w, h);
            };
        graph = std::make_unique<aGraphServer>(
            1024, 768, false, true, nullptr, 101, false, false, factory);
        input = new aInputServer(); // the application owns it
    }

    ~FrameHarness() { shutdown(); }

    // What the game's shutdown does, in its order; once.
    void shutdown()
    {
        if (m_shutDown)
            return;
        m_shutDown = true;
        app.DeleteInputServer();
        input = nullptr;
        graph.reset();
        app.Shutdown();
    }

    void script(std::vector<ScriptedDevices::Frame> frames, int closeAfter = 1000)
    {
        input->SetDevices(std::make_unique<ScriptedDevices>(std::move(frames), closeAfter));
    }

    // The folder the application keeps its per-user files in (real path).
    std::string userFolder() const
    {
        return m_dir.path() + "data/" + kCompany + "/" + kName + "/";
    }
    std::string runtimeFolder() const { return m_dir.path() + "run/"; }

private:
    TempDir m_dir;
    ScopedEnv m_dataEnv;
    ScopedEnv m_runtimeEnv;
    bool m_shutDown = false;

public:
    ScriptedApplication app;
    int initResult = -1;
    std::unique_ptr<aGraphServer> graph;
    aInputServer* input = nullptr;
};

} // namespace vexo_test
