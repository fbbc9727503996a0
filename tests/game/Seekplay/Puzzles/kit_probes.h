// Probes for the kit's suites: a sound without a device that counts its plays and reports playing
// as the test says (which sounds start, and how often, without timing real playback), and a
// handler that counts its calls and may act inside each.
#pragma once

#include "gui/a_guievents.h"
#include "sound/a_soundbase.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kit_test {

class SoundProbe : public aSoundBase {
public:
    bool Load(const std::string&, const std::string&, bool) override { return true; }
    void Unload() override { }
    bool IsLoaded() const override { return true; }
    void Play(bool loop, bool multiChannel) override
    {
        ++plays;
        m_loop = loop;
        lastMultiChannel = multiChannel;
        playing = true;
    }
    bool IsPlaying() override { return playing; }
    void Stop() override { playing = false; }
    void SetPaused(bool) override { }
    bool GetPaused() override { return false; }
    void SetMute(bool) override { }
    bool GetMute() override { return false; }
    uint32_t GetLength() override { return 1000; }
    void SetPosition(uint32_t) override { }
    uint32_t GetPosition() override { return 0; }
    aFmodChannelsGroup* GetSoundGroup() override { return nullptr; }

    int plays = 0;
    bool playing = false;
    bool lastMultiChannel = false;
};

class HandlerProbe : public GUI::Subscriber {
public:
    bool call(const GUI::EventArgs& args) override
    {
        ++calls;
        sawHandled = sawHandled || args.handled;
        if (action)
            action();
        return true;
    }
    int calls = 0;
    bool sawHandled = false; // some call came with the handled flag already set
    std::function<void()> action;
};

} // namespace kit_test
