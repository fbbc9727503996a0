// Video playback against the decoder underneath it: frames of a 640x480 Ogg Theora video decoded,
// converted to BGRA and uploaded to the texture through aTheoraVideo::update (one frame per call),
// against the decoding library turning the same packets (taken out of the file beforehand) into
// YUV planes alone. Runs on the offscreen video driver unless the user chose another one.
#include "bench_budget.h"
#include "bench_graphics.h"

#include "gfx/a_graphserver.h"
#include "gfx/a_theoravideo.h"
#include "kernel/a_application.h"

#include "support/theora_writer.h"

#include <ogg/ogg.h>
#include <theora/theora.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 48;

struct Packet {
    std::vector<unsigned char> bytes;
    ogg_packet packet;
};

class Bench : public vexo_bench::GraphicsBench {
public:
    Bench() : GraphicsBench("theora")
    {

        // Moving gradients with some texture, so that the frames cost what real footage costs.
        vexo_test::TheoraVideoDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        desc.frames = kFrames;
        desc.fpsNumerator = 25;
        desc.quality = 48;
        video = vexo_test::makeTheoraVideo(desc, [](int f, int x, int y) {
            const uint32_t noise = (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) >> 27;
            return vexo_test::YuvSample { uint8_t(x / 3 + y / 4 + f * 5 + noise),
                uint8_t(128 + (x - 320) / 5), uint8_t(128 + (y - 240) / 4 - f) };
        });
        path = (dir / "clip.ogv").string();
        std::ofstream(path, std::ios::binary) << video;
        extractPackets();
    }
    void extractPackets()
    {
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buffer = ogg_sync_buffer(&sync, long(video.size()));
        std::memcpy(buffer, video.data(), video.size());
        ogg_sync_wrote(&sync, long(video.size()));
        ogg_stream_state stream;
        bool started = false;
        ogg_page page;
        while (ogg_sync_pageout(&sync, &page) == 1) {
            if (!started) {
                ogg_stream_init(&stream, ogg_page_serialno(&page));
                started = true;
            }
            ogg_stream_pagein(&stream, &page);
            ogg_packet op;
            while (ogg_stream_packetout(&stream, &op) == 1) {
                Packet p;
                p.bytes.assign(op.packet, op.packet + op.bytes);
                p.packet = op;
                packets.push_back(std::move(p));
            }
        }
        for (Packet& p : packets)
            p.packet.packet = p.bytes.data();
        if (started)
            ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }

    std::string video;
    std::string path;
    std::vector<Packet> packets; // three headers, then one per frame
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

void BM_VideoUpdate(benchmark::State& state)
{
    Bench& b = bench();
    aTheoraVideo video;
    if (!video.open(b.path, true)) {
        state.SkipWithError("the video does not open");
        return;
    }
    for (auto _ : state)
        video.update(1.f / 25.f);
    benchmark::DoNotOptimize(video.getImage().getPixel(1, 1));
}

void BM_TheoraDecodeOnly(benchmark::State& state)
{
    Bench& b = bench();
    theora_info info;
    theora_comment comment;
    theora_info_init(&info);
    theora_comment_init(&comment);
    for (int i = 0; i < 3; ++i)
        theora_decode_header(&info, &comment, &b.packets[size_t(i)].packet);
    theora_state decoder;
    theora_decode_init(&decoder, &info);
    yuv_buffer yuv;
    size_t next = 3;
    for (auto _ : state) {
        theora_decode_packetin(&decoder, &b.packets[next].packet);
        theora_decode_YUVout(&decoder, &yuv);
        benchmark::DoNotOptimize(yuv.y[0]);
        // The first frame is a key frame: decoding starts over there.
        if (++next == b.packets.size())
            next = 3;
    }
    theora_clear(&decoder);
    theora_comment_clear(&comment);
    theora_info_clear(&info);
}

} // namespace

BENCHMARK(BM_VideoUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TheoraDecodeOnly)->Unit(benchmark::kMicrosecond);

VEXO_BENCH_MAIN({ { "BM_VideoUpdate", vexo_bench::kFrameMs, "a frame at 60 a second" } },
    { { "BM_VideoUpdate", "BM_TheoraDecodeOnly", "the reference runs the same decoder" } })
