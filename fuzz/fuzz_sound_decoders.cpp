// Feeds arbitrary bytes to the sound decoders' open path (Ogg Vorbis, MP3, WAV), as a sample and as
// a stream, and mixes a little of whatever opens.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_sound_decoders writes IMA and Microsoft ADPCM WAVs and
// a streamed WAV (RIFF and data sizes 0xFFFFFFFF) and exits; the other seeds are kept as files.
#include "platform/audio.h"

#include "../tests/vexo/platform/media_fixtures.h"
#include "fuzz_seeds.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

void writeSeeds(const std::filesystem::path& folder)
{
    namespace media = vexo_test::media;
    vexo_fuzz::writeSeedFiles(folder,
        {{"ima_adpcm.wav", media::imaAdpcmWav(1).file}, {"ms_adpcm.wav", media::msAdpcmWav(1).file},
            {"streamed.wav", media::streamedPcmWav(media::sineSamples(256))}});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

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
