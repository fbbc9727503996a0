// Feeds arbitrary bytes to the sound decoders' open path (Ogg Vorbis, MP3, WAV), as a sample and as
// a stream, and mixes a little of whatever opens.
#include "platform/audio.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace platform::audio;
    static System* system = [] {
        auto* s = new System([] { return 0u; });
        s->init(8, Output::NoSound);
        return s;
    }();
    auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    for (SoundMode mode : {SoundMode::Sample, SoundMode::Stream}) {
        Sound sound;
        if (system->createSound(bytes, mode, sound) != Result::Ok)
            continue;
        Channel channel;
        if (system->play(sound, Group{}, false, channel) == Result::Ok) {
            std::vector<float> out(2 * 2048);
            system->mix(out.data(), 2048);
        }
        system->releaseSound(sound);
    }
    return 0;
}
