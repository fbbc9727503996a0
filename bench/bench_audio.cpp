// Sound system benchmarks: the mixer's cost for 64 looping voices against the 2% of real time it
// may take, and Ogg Vorbis decoding through the sound layer against the decoder library itself.
#include "bench_budget.h"

#include "platform/audio.h"
#include "support/ogg_writer.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>


#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace platform::audio;

namespace {

using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

Bytes makeOgg(double seconds) { return vexo_test::makeOggSine(seconds); }

const Bytes& oggData()
{
    // The three-second clip is encoded once, on the first call, and the same bytes then serve each
    // benchmark here.
    static const Bytes data = makeOgg(3.0);
    return data;
}

void BM_Mix64Voices10s(benchmark::State& state)
{
    System system([] { return 0u; });
    system.init(64, Output::NoSound);
    Sound sample;
    system.createSound(oggData(), SoundMode::Sample, sample);
    // Eight streams, each with its own Sound, and 56 voices sharing one sample fill the 64 voices
    // given to init.
    for (int i = 0; i < 8; ++i) {
        Sound stream;
        system.createSound(oggData(), SoundMode::Stream, stream);
        Channel c;
        system.play(stream, Group{}, false, c);
        // Without looping, the 3 s clip would run out within the 10 s mixed, and later blocks
        // would have fewer voices to mix.
        system.setLoop(c, kLoopForever);
        system.setVolume(c, 0.1f);
    }
    for (int i = 0; i < 56; ++i) {
        Channel c;
        system.play(sample, Group{}, false, c);
        system.setLoop(c, kLoopForever);
        // Spreads the voices over five places: i % 5 of 0, 1, 2, 3, 4 gives -1, -0.5, 0, 0.5, 1.
        system.setPan(c, float(i % 5) / 2.0f - 1.0f);
    }
    constexpr int kBlock = 1024;
    std::vector<float> out(kBlock * kMixChannels);
    for (auto _ : state) {
        // Counts in whole blocks, so the last one may run up to 1023 frames past the 10 s.
        for (int frames = 0; frames < 10 * kMixRate; frames += kBlock)
            system.mix(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Mix64Voices10s)->Unit(benchmark::kMillisecond)->Iterations(3);

// A game mixes a few streams (music, ambience) over many effect samples.
// The mixer's budget: 2% of the 10 s of audio it produces.
void BM_TwoPercentOf10s(benchmark::State& state)
{
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
}
// The count is fixed because the library otherwise chooses it by CPU time, of which a sleep uses
// almost none. For the same reason only the wall ratio to this reference means anything.
BENCHMARK(BM_TwoPercentOf10s)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OggDecodeThroughLayer(benchmark::State& state)
{
    System system([] { return 0u; });
    system.init(64, Output::NoSound);
    for (auto _ : state) {
        Sound sound;
        // Sample mode decodes the clip here, and the release below keeps sounds from piling up
        // over the iterations.
        system.createSound(oggData(), SoundMode::Sample, sound);
        system.releaseSound(sound);
    }
}
BENCHMARK(BM_OggDecodeThroughLayer)->Unit(benchmark::kMillisecond);

// Borrows the bytes, which the static in oggData keeps alive.
struct Cursor {
    const std::vector<uint8_t>* data;
    size_t pos;
};

void BM_OggDecodeVorbisfile(benchmark::State& state)
{
    // Zeroed, so close_func stays null and ov_clear leaves the source alone; the Cursor is a local
    // with nothing to close.
    ov_callbacks callbacks{};
    // Follows fread: it copies whole items only and returns their number, 0 at the end. With size
    // 4, count 10 and 10 bytes left, min(40, 10) / 4 gives 2 items, and pos moves by 8.
    callbacks.read_func = [](void* out, size_t size, size_t count, void* source) -> size_t {
        auto* c = static_cast<Cursor*>(source);
        const size_t n = std::min(size * count, c->data->size() - c->pos) / size;
        std::memcpy(out, c->data->data() + c->pos, n * size);
        c->pos += n * size;
        return n;
    };
    // Returning 0 tells vorbisfile that the source can seek. It finds the length by seeking to the
    // end and asking tell_func.
    callbacks.seek_func = [](void* source, ogg_int64_t offset, int whence) -> int {
        auto* c = static_cast<Cursor*>(source);
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(c->pos) : int64_t(c->data->size());
        c->pos = size_t(base + offset);
        return 0;
    };
    callbacks.tell_func = [](void* source) -> long { return long(static_cast<Cursor*>(source)->pos); };
    for (auto _ : state) {
        Cursor cursor{oggData().get(), 0};
        OggVorbis_File file;
        ov_open_callbacks(&cursor, &file, nullptr, 0, callbacks);
        float** pcm = nullptr;
        int section = 0;
        long total = 0;
        // Each call returns the samples per channel, at most 4096; 0 at the end or a negative
        // error stops the loop. pcm points into the decoder's own buffers, so no copy is timed.
        for (long got; (got = ov_read_float(&file, &pcm, 4096, &section)) > 0;)
            total += got;
        benchmark::DoNotOptimize(total);
        ov_clear(&file);
    }
}
BENCHMARK(BM_OggDecodeVorbisfile)->Unit(benchmark::kMillisecond);

} // namespace

VEXO_BENCH_MAIN({ { "BM_Mix64Voices10s", vexo_bench::kFrameMs,
                      "the sound of a frame at 60 a second, mixed within the frame", 600 },
                    { "BM_OggDecodeThroughLayer", vexo_bench::kLoadingFrameMs,
                        "a frame of the loading screen, within which it is done" } },
    { { "BM_Mix64Voices10s", "BM_TwoPercentOf10s", "the reference sleeps 2% of the sound's 10 s" },
        { "BM_OggDecodeThroughLayer", "BM_OggDecodeVorbisfile" } })
