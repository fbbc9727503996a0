#include "gfx/a_theoravideo.h"

#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "platform/files.h"
#include "util/a_log.h"

#include <ogg/ogg.h>
#include <theora/theora.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kBlockSize = 8192;
constexpr int kHeaderPackets = 3;

// 16.16 fixed-point chroma contributions; >> on a negative value rounds towards minus infinity.
struct ChromaTables {
    std::array<int32_t, 256> greenFromU {};
    std::array<int32_t, 256> greenFromV {};
    std::array<int32_t, 256> redFromV {};
    std::array<int32_t, 256> blueFromU {};
};

constexpr ChromaTables makeChromaTables()
{
    ChromaTables t;
    for (int32_t i = 0; i < 256; ++i) {
        t.greenFromU[size_t(i)] = (22020 * i - 2785792) >> 16;
        t.greenFromV[size_t(i)] = (45744 * i - 5822464) >> 16;
        t.redFromV[size_t(i)] = (113443 * i - 14487936) >> 16;
        t.blueFromU[size_t(i)] = (113508 * i - 14496256) >> 16;
    }
    return t;
}

constexpr ChromaTables kChroma = makeChromaTables();

// One row: blue = luma + blue term, green = luma - green term, red = luma + red term, each
// saturated to 0..255, alpha 255; bytes blue, green, red, alpha (the ARGB word in memory).
// Sums stay within -256..511, so 16-bit lanes hold them.
void convertRow(const uint8_t* luma, const int16_t* blue, const int16_t* green, const int16_t* red,
    int width, uint8_t* out)
{
    int c = 0;
#if defined(__SSE2__)
    const auto load8 = [](const uint8_t* p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
            _mm_setzero_si128());
    };
    const auto load16 = [](const int16_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i alpha = _mm_set1_epi16(255);
    for (; c + 8 <= width; c += 8) {
        const __m128i y = load8(luma + c);
        const __m128i b = _mm_add_epi16(y, load16(blue + c));
        const __m128i g = _mm_sub_epi16(y, load16(green + c));
        const __m128i r = _mm_add_epi16(y, load16(red + c));
        // Saturating packs: 8 blues then 8 greens, 8 reds then 8 alphas; then interleaved.
        const __m128i bg = _mm_packus_epi16(b, g);
        const __m128i ra = _mm_packus_epi16(r, alpha);
        const __m128i bgPairs = _mm_unpacklo_epi8(bg, _mm_srli_si128(bg, 8));
        const __m128i raPairs = _mm_unpacklo_epi8(ra, _mm_srli_si128(ra, 8));
        __m128i* dst = reinterpret_cast<__m128i*>(out + 4 * c);
        _mm_storeu_si128(dst, _mm_unpacklo_epi16(bgPairs, raPairs));
        _mm_storeu_si128(dst + 1, _mm_unpackhi_epi16(bgPairs, raPairs));
    }
#endif
    for (; c < width; ++c) {
        const int y = luma[c];
        out[4 * c] = uint8_t(std::clamp(y + blue[c], 0, 255));
        out[4 * c + 1] = uint8_t(std::clamp(y - green[c], 0, 255));
        out[4 * c + 2] = uint8_t(std::clamp(y + red[c], 0, 255));
        out[4 * c + 3] = 255;
    }
}

uint32_t maxTextureSide()
{
    uint32_t limit = aTheoraVideo::kMaxPictureSide;
    if (const aApplication* app = aApplication::Get())
        if (const aGraphServer* server = app->GetGraphServer())
            if (const platform::Renderer* renderer = server->getRenderer())
                if (renderer->maxTextureSize() > 0)
                    limit = std::min(limit, uint32_t(renderer->maxTextureSize()));
    return limit;
}

} // namespace

struct aTheoraVideo::DecoderState {
    ogg_sync_state sync;
    ogg_page page;
    ogg_stream_state stream;
    ogg_packet packet;
    theora_info info;
    theora_comment comment;
    theora_state decoder;
    yuv_buffer yuv;
    // Which parts hold memory, so that closing frees exactly those.
    bool syncReady;
    bool streamReady;
    bool headersReady;
    bool decoderReady;
};

aTheoraVideo::aTheoraVideo()
    : m_state(std::make_unique<DecoderState>()), m_image(std::make_unique<aImage>())
{
    std::memset(m_state.get(), 0, sizeof(DecoderState));
}

aTheoraVideo::~aTheoraVideo()
{
    closeDecoder();
    closeFile();
}

uint32_t aTheoraVideo::getWidth() const { return m_pictureWidth; }
uint32_t aTheoraVideo::getHeight() const { return m_pictureHeight; }

void aTheoraVideo::closeFile()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

void aTheoraVideo::closeDecoder()
{
    DecoderState& s = *m_state;
    if (s.decoderReady)
        theora_clear(&s.decoder);
    if (s.headersReady) {
        theora_comment_clear(&s.comment);
        theora_info_clear(&s.info);
    }
    if (s.streamReady)
        ogg_stream_clear(&s.stream);
    if (s.syncReady)
        ogg_sync_clear(&s.sync);
    std::memset(&s, 0, sizeof(DecoderState));
}

size_t aTheoraVideo::readBlock()
{
    char* buffer = ogg_sync_buffer(&m_state->sync, long(kBlockSize));
    if (!buffer)
        return 0;
    const size_t bytes = std::fread(buffer, 1, kBlockSize, m_file);
    ogg_sync_wrote(&m_state->sync, long(bytes));
    return bytes;
}

bool aTheoraVideo::readHeaders()
{
    closeDecoder();
    DecoderState& s = *m_state;
    ogg_sync_init(&s.sync);
    s.syncReady = true;
    theora_comment_init(&s.comment);
    theora_info_init(&s.info);
    s.headersReady = true;

    if (readBlock() == 0)
        return false;

    // The beginning pages come first: the first stream whose first packet is a Theora header
    // is the video; the others (sound, other videos) are passed over.
    int headers = 0;
    for (;;) {
        const int got = ogg_sync_pageout(&s.sync, &s.page);
        if (got == 0) {
            if (readBlock() == 0)
                return false;
            continue;
        }
        if (got < 0)
            continue; // bytes skipped to find the next page
        if (!ogg_page_bos(&s.page))
            break;
        if (headers > 0)
            continue;
        ogg_stream_state test;
        ogg_stream_init(&test, ogg_page_serialno(&s.page));
        ogg_stream_pagein(&test, &s.page);
        ogg_packet first;
        if (ogg_stream_packetout(&test, &first) == 1
            && theora_decode_header(&s.info, &s.comment, &first) >= 0) {
            std::memcpy(&s.stream, &test, sizeof(test));
            s.streamReady = true;
            headers = 1;
        } else {
            ogg_stream_clear(&test);
        }
    }
    if (headers == 0) {
        a_log("aTheoraVideo: no video stream in %s", m_path.c_str());
        return false;
    }

    // Refused before the decoder allocates frames for it.
    const uint32_t limit = maxTextureSide();
    if (s.info.width == 0 || s.info.height == 0 || s.info.width > limit || s.info.height > limit) {
        a_log("aTheoraVideo: unusable picture size %ux%u in %s", unsigned(s.info.width),
            unsigned(s.info.height), m_path.c_str());
        return false;
    }
    if (s.info.fps_numerator == 0 || s.info.fps_denominator == 0) {
        a_log("aTheoraVideo: unusable frame rate %u/%u in %s", unsigned(s.info.fps_numerator),
            unsigned(s.info.fps_denominator), m_path.c_str());
        return false;
    }

    // The page in hand is the first one that does not begin a stream.
    ogg_stream_pagein(&s.stream, &s.page);
    while (headers < kHeaderPackets) {
        const int got = ogg_stream_packetout(&s.stream, &s.packet);
        if (got < 0)
            return false;
        if (got == 1) {
            if (theora_decode_header(&s.info, &s.comment, &s.packet) < 0)
                return false;
            ++headers;
            continue;
        }
        const int page = ogg_sync_pageout(&s.sync, &s.page);
        if (page > 0)
            ogg_stream_pagein(&s.stream, &s.page);
        else if (page == 0 && readBlock() == 0)
            return false;
    }
    if (theora_decode_init(&s.decoder, &s.info) != 0)
        return false;
    s.decoderReady = true;
    return true;
}

bool aTheoraVideo::open(const std::string& path, bool loop)
{
    if (m_file) {
        closeDecoder();
        closeFile();
    }

    // The decoder reads a real file: an archive member is copied out once and played from there.
    std::string real;
    if (file_exists(path))
        real = platform::resolveCaseless(file_mangle(path));
    else if (aFileServer* files = aFileServer::Get())
        real = files->extractToTemp(path);
    if (real.empty())
        return false;

    m_file = std::fopen(real.c_str(), "rb");
    if (!m_file) {
        a_log("File open error!");
        return false;
    }
    m_path = real;
    if (!readHeaders()) {
        a_log("aTheoraVideo: can't read the headers of %s", m_path.c_str());
        closeDecoder();
        closeFile();
        return false;
    }

    const theora_info& info = m_state->info;
    m_pictureWidth = info.width;
    m_pictureHeight = info.height;
    m_image->createEmpty(info.width, info.height);

    m_frameTime = float(info.fps_denominator) / float(info.fps_numerator);
    m_elapsed = m_frameTime;
    m_loop = loop;
    return true;
}

bool aTheoraVideo::decodeFrame()
{
    if (!m_file)
        return false;
    DecoderState& s = *m_state;
    // A looping video that reaches its end twice without a packet has no frames: it stops
    // rather than rereading itself for ever.
    bool restarted = false;
    while (ogg_stream_packetout(&s.stream, &s.packet) != 1) {
        // Pages already in the sync buffer come first: reading the headers may have taken in
        // the whole of a small file. Pages of other streams are refused by the video stream.
        bool paged = false;
        for (int got; (got = ogg_sync_pageout(&s.sync, &s.page)) != 0;)
            if (got > 0)
                paged |= ogg_stream_pagein(&s.stream, &s.page) == 0;
        if (paged || readBlock() > 0)
            continue;
        closeDecoder();
        if (!m_loop || restarted) {
            closeFile();
            return false;
        }
        restarted = true;
        std::rewind(m_file);
        if (!readHeaders()) {
            a_log("aTheoraVideo: can't read the headers of %s", m_path.c_str());
            closeDecoder();
            closeFile();
            return false;
        }
    }

    if (theora_decode_packetin(&s.decoder, &s.packet) == OC_BADPACKET)
        a_log("ERROR theora_decode_packetin");
    if (theora_decode_YUVout(&s.decoder, &s.yuv) != 0) {
        a_log("ERROR theora_decode_YUVout");
        return false;
    }

    return s.yuv.y && s.yuv.y_width > 0 && s.yuv.y_height > 0;
}

void aTheoraVideo::update(float dt)
{
    if (!m_file)
        return;
    m_elapsed += dt;
    if (m_elapsed < m_frameTime)
        return;
    m_elapsed = std::fmod(m_elapsed, m_frameTime);
    if (!decodeFrame())
        return;

    // The picture and the decoded planes have the same size in a sound stream; only what both
    // hold is converted, straight into the picture's rows.
    const yuv_buffer& yuv = m_state->yuv;
    const int width = std::min(int(m_image->getWidth()), yuv.y_width);
    const int height = std::min(int(m_image->getHeight()), yuv.y_height);
    if (width <= 0 || height <= 0)
        return;
    aImage::LockInfo lock;
    const aRect area(0, 0, uint16_t(width), uint16_t(height));
    if (!m_image->lock(lock, &area, false))
        return;
    const YuvPlanes planes { yuv.y, yuv.u, yuv.v, width, height, yuv.y_stride, yuv.uv_width,
        yuv.uv_height, yuv.uv_stride };
    convertToBgra(planes, reinterpret_cast<uint8_t*>(lock.pixels), size_t(lock.pitch) * 4);
    m_image->unlock();
}

void aTheoraVideo::draw(float x, float y, uint32_t color, const aRect* source, const float* scale,
    float rotation, const float* center) const
{
    if (source)
        m_image->draw(x, y, *source, color, scale, rotation, center, true);
    else
        m_image->draw(x, y, color, scale, rotation, center);
}

bool aTheoraVideo::convertToBgra(const YuvPlanes& p, uint8_t* out, size_t outPitch)
{
    if (!p.y || !p.u || !p.v || !out || p.yWidth <= 0 || p.yHeight <= 0
        || p.uvWidth < (p.yWidth + 1) / 2 || p.uvHeight < (p.yHeight + 1) / 2
        || std::abs(p.yStride) < p.yWidth || std::abs(p.uvStride) < p.uvWidth
        || outPitch < size_t(p.yWidth) * 4)
        return false;
    // The chroma terms of one chroma row, spread to every luma column: the tables are looked up
    // once per chroma sample, and the per-pixel pass is plain 16-bit arithmetic on rows.
    const size_t columns = size_t(p.yWidth + 1) & ~size_t(1);
    std::vector<int16_t> terms(columns * 3);
    int16_t* blue = terms.data();
    int16_t* green = blue + columns;
    int16_t* red = green + columns;
    for (int r = 0; r < p.yHeight; ++r) {
        if (r % 2 == 0) {
            const uint8_t* uRow = p.u + ptrdiff_t(r / 2) * p.uvStride;
            const uint8_t* vRow = p.v + ptrdiff_t(r / 2) * p.uvStride;
            for (size_t c = 0; c < columns; c += 2) {
                const size_t u = uRow[c / 2];
                const size_t v = vRow[c / 2];
                blue[c] = blue[c + 1] = int16_t(kChroma.blueFromU[u]);
                green[c] = green[c + 1] = int16_t(kChroma.greenFromU[u] + kChroma.greenFromV[v]);
                red[c] = red[c + 1] = int16_t(kChroma.redFromV[v]);
            }
        }
        convertRow(p.y + ptrdiff_t(r) * p.yStride, blue, green, red, p.yWidth,
            out + size_t(r) * outPitch);
    }
    return true;
}
