// Feeds arbitrary bytes to the sound decoders' open path (Ogg Vorbis, MP3, WAV), as a sample and as
// a stream, and mixes a little of whatever opens.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_sound_decoders writes IMA and Microsoft ADPCM WAVs
// (the latter also in 6 channels), 64-bit float WAVs and WAVs whose data size was left open
// (0xFFFFFFFF, 0x7FFFF000, 0 in the last chunk, or more than the file holds) and exits; the other
// seeds are kept as files.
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
    media::Bytes pcm;
    for (int16_t s : media::sineSamples(256))
        media::put16(pcm, uint16_t(s));
    const media::Bytes fmt = media::fmtBody(1, 1, 44100, 88200, 2, 16);
    media::Bytes sizeZero = media::wavFile(fmt, pcm, 36, 1);
    media::set32(sizeZero, 40, 0);
    const std::vector<double> samples(64, -0.25);
    vexo_fuzz::writeSeedFiles(folder,
        {{"ima_adpcm.wav", media::imaAdpcmWav(1).file}, {"ms_adpcm.wav", media::msAdpcmWav(1).file},
            {"ms_adpcm_6ch.wav", media::msAdpcmWav(1, 6).file},
            {"float64.wav", media::wavFile(media::float64Fmt(2), media::float64Data(samples))},
            {"float64_extensible.wav",
                media::wavFile(media::float64Fmt(1, true), media::float64Data(samples))},
            {"streamed.wav", media::streamedPcmWav(media::sineSamples(256))},
            {"piped.wav", media::wavFile(fmt, pcm, 0x7FFFF024, 0x7FFFF000)},
            {"data_size_zero.wav", sizeZero},
            {"cut_short.wav", media::wavFile(fmt, pcm, 0, 4096)}});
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
