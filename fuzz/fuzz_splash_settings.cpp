// The splash settings from one arbitrary input, split at its first zero byte: before it the
// settings file, after it one byte of input per frame (bit 0 Escape, bit 1 Space, bit 2 the left
// mouse button down; the last byte repeats). Beside the settings lie a picture "pic.bmp" and a
// sound "chime.wav", so that the files named may load, and the folder holds nothing else. The
// sequence is started at a volume and run for six seconds of frames on the null renderer. Every
// frame the splash index must name a splash or be -1 and the alpha must lie in 0..1; a sequence
// whose splashes all fit in the run must be over by its end, with the background black.
#include "App/SplashManager.h"
#include "gfx/a_graphserver.h"
#include "kernel/a_inputserver.h"
#include "platform/image_codec.h"

#include "fuzz_graphics.h"
#include "fuzz_scratch.h"

// Sound files made in memory, as the tests make them.
#include "../tests/vexo/sound/mgr_fixtures.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 0.04f;
constexpr int kFrames = 150;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The keyboard and mouse from the input's bytes, one per read.
class ScriptedInput final : public aInputServer::Devices {
public:
    void Reset(std::string script)
    {
        m_script = std::move(script);
        m_read = 0;
    }
    bool readKeyboard(platform::input::KeyBytes& keys) override
    {
        keys.fill(0);
        const uint8_t bits = Current();
        if (bits & 1)
            keys[0x01] = platform::input::kDown;
        if (bits & 2)
            keys[0x39] = platform::input::kDown;
        return true;
    }
    bool readMouse(platform::input::MouseState& mouse) override
    {
        mouse = platform::input::MouseState();
        mouse.buttons[0] = (Current() & 4) ? platform::input::kDown : 0;
        ++m_read;
        return true;
    }

private:
    uint8_t Current() const
    {
        if (m_script.empty())
            return 0;
        return static_cast<uint8_t>(m_script[std::min(m_read, m_script.size() - 1)]);
    }

    std::string m_script;
    size_t m_read = 0;
};

struct Setup {
    Setup()
        : scratch("vexo-fuzz-splash-")
    {
        // Only when the user chose no audio driver.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::vector<uint32_t> pixels(8 * 6, 0xFF336699u);
        const std::vector<uint8_t> bmp = platform::image_codec::encodeBmp(pixels.data(), 8, 6, 8);
        scratch.write("pic.bmp", std::string(bmp.begin(), bmp.end()));
        scratch.write("chime.wav", vexo_test::makeWav(2205));
        input = new aInputServer(); // the application owns it
        auto devices = std::make_unique<ScriptedInput>();
        script = devices.get();
        input->SetDevices(std::move(devices));
    }

    vexo_fuzz::NullGraphics graphics;
    vexo_fuzz::ScratchFolder scratch;
    aInputServer* input = nullptr;
    ScriptedInput* script = nullptr;
};

// The most frames the splash can take: each phase may leave a rounding remainder of one frame,
// and the end of a splash takes a frame of its own.
double FramesNeeded(const std::vector<SplashItem>& items)
{
    double frames = 0.0;
    for (const SplashItem& item : items)
        frames += std::ceil(item.fadeInTime / kStep) + std::ceil(item.showTime / kStep)
            + std::ceil(item.fadeOutTime / kStep) + 4.0;
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    setup.scratch.write("settings.ini", input.substr(0, split));
    setup.script->Reset(split == std::string::npos ? std::string() : input.substr(split + 1));

    SplashManager splash(setup.scratch.path("settings.ini"));
    const std::vector<SplashItem>& items = splash.GetItems();
    for (const SplashItem& item : items)
        check(std::isfinite(item.fadeInTime) && item.fadeInTime >= 0.f
            && std::isfinite(item.showTime) && item.showTime >= 0.f
            && std::isfinite(item.fadeOutTime) && item.fadeOutTime >= 0.f);

    splash.SetVolume(static_cast<float>(size % 5) / 4.f);
    splash.Start(true);
    check(splash.GetCurrentIndex() == (items.empty() ? -1 : 0));
    aGraphServer* graph = setup.graphics.server.get();
    bool running = true;
    for (int frame = 0; frame < kFrames; ++frame) {
        setup.input->Update();
        running = splash.Update(kStep);
        const int index = splash.GetCurrentIndex();
        check(index >= -1 && index < static_cast<int>(items.size()));
        check(running == (index != -1));
        check(splash.GetAlpha() >= 0.f && splash.GetAlpha() <= 1.f);
        if (graph && graph->beginScene()) {
            splash.Render();
            graph->endScene();
        }
        if (!running)
            break;
    }
    if (FramesNeeded(items) < kFrames) {
        check(!running && splash.GetCurrentIndex() == -1);
        check(!graph || graph->getBackgroundColor() == 0xFF000000);
    }
    splash.Start(false);
    check(splash.GetCurrentIndex() == -1 && splash.GetSound() == nullptr);
    return 0;
}
