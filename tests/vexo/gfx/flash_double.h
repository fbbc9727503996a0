// A scripted movie control for the Flash host's tests: it plays no movie but does what its script
// says and records what was asked of it, so the host and the dialogs above it can be tested
// where no player exists.
#pragma once

#include "platform/flash.h"
#include "platform/image_codec.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vexo_test {

// What a scripted control does and what was asked of it; shared with the test, so it outlives
// the player that owns the control.
struct FlashScript {
    bool accepts = true;
    int32_t totalFrames = 10;
    int32_t currentFrame = 0;
    bool playing = false;
    std::vector<std::string> notes; // handed back by every load
    std::vector<std::string> calls;
    int renders = 0;
    // The picture's colour at (x, y), rows top-down.
    std::function<uint32_t(int32_t, int32_t)> picture
        = [](int32_t, int32_t) { return 0xFF336699u; };
};

class ScriptedFlashControl final : public platform::flash::Control {
public:
    explicit ScriptedFlashControl(std::shared_ptr<FlashScript> script)
        : m_script(std::move(script))
    {
    }

    bool loadMovie(const std::string& realPath, std::vector<std::string>& notes) override
    {
        m_script->calls.push_back("load " + realPath);
        notes.insert(notes.end(), m_script->notes.begin(), m_script->notes.end());
        return m_script->accepts;
    }
    int32_t totalFrames() const override { return m_script->totalFrames; }
    int32_t currentFrame() const override { return m_script->currentFrame; }
    void gotoFrame(int32_t frame) override
    {
        m_script->calls.push_back("goto " + std::to_string(frame));
        m_script->currentFrame = frame;
    }
    void play() override
    {
        m_script->calls.push_back("play");
        m_script->playing = true;
    }
    void stopPlay() override
    {
        m_script->calls.push_back("stop");
        m_script->playing = false;
    }
    bool isPlaying() const override { return m_script->playing; }
    void setLoop(bool loop) override { m_script->calls.push_back(loop ? "loop on" : "loop off"); }
    void setMovieRect(int32_t width, int32_t height) override
    {
        m_script->calls.push_back("rect " + std::to_string(width) + "x" + std::to_string(height));
    }
    void renderFrame(const platform::flash::FrameBuffer& target) override
    {
        ++m_script->renders;
        for (int32_t y = 0; y < target.height; ++y) {
            // Bottom-up: the picture's top row is the buffer's last.
            uint8_t* row
                = target.pixels + size_t(target.height - 1 - y) * size_t(target.pitchBytes);
            for (int32_t x = 0; x < target.width; ++x) {
                const uint32_t argb = m_script->picture(x, y);
                if (target.bitsPerPixel == 32) {
                    std::memcpy(row + size_t(x) * 4, &argb, 4);
                } else {
                    const uint16_t word
                        = uint16_t(platform::image_codec::argbToA1R5G5B5(argb) & 0x7FFF);
                    std::memcpy(row + size_t(x) * 2, &word, 2);
                }
            }
        }
    }

private:
    std::shared_ptr<FlashScript> m_script;
};

} // namespace vexo_test
