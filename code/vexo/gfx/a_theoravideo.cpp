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
    close();
}

uint32_t aTheoraVideo::getWidth() const { return m_pictureWidth; }
uint32_t aTheoraVideo::getHeight() const { return m_pictureHeight; }

void aTheoraVideo::closeFile()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

void aTheoraVideo::close()
{
    closeDecoder();
    closeFile();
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
    // Each refusal is one line naming the file and what was wrong.
    const auto refuse = [this](const char* why) {
        a_log("aTheoraVideo: can't read the headers of %s: %s", m_path.c_str(), why);
        return false;
    };
    constexpr const char* kEnded = "the file ends before them";

    if (readBlock() == 0)
        return refuse(kEnded);

    // The beginning pages come first: the first stream whose first packet is a Theora header
    // is the video; the others (sound, other videos) are passed over.
    int headers = 0;
    for (;;) {
        const int got = ogg_sync_pageout(&s.sync, &s.page);
        if (got == 0) {
            if (readBlock() == 0)
                return refuse(headers == 0 ? "the file ends before a video stream begins" : kEnded);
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
    if (s.info.frame_width == 0 || s.info.frame_height == 0 || s.info.width > limit
        || s.info.height > limit) {
        a_log("aTheoraVideo: unusable picture size %ux%u (coded %ux%u) in %s",
            unsigned(s.info.frame_width), unsigned(s.info.frame_height), unsigned(s.info.width),
            unsigned(s.info.height), m_path.c_str());
        return false;
    }
    if (s.info.pixelformat != OC_PF_420 && s.info.pixelformat != OC_PF_422
        && s.info.pixelformat != OC_PF_444) {
        a_log("aTheoraVideo: unsupported pixel format %d in %s", int(s.info.pixelformat),
            m_path.c_str());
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
            return refuse("a header packet is missing");
        if (got == 1) {
            if (theora_decode_header(&s.info, &s.comment, &s.packet) < 0)
                return refuse("a header packet is damaged");
            ++headers;
            continue;
        }
        const int page = ogg_sync_pageout(&s.sync, &s.page);
        if (page > 0)
            ogg_stream_pagein(&s.stream, &s.page);
        else if (page == 0 && readBlock() == 0)
            return refuse(kEnded);
    }
    if (theora_decode_init(&s.decoder, &s.info) != 0)
        return refuse("the decoder does not take them");
    s.decoderReady = true;
    return true;
}

bool aTheoraVideo::open(const std::string& path, bool loop)
{
    if (m_file) {
        close();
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
        close();
        return false;
    }

    // The coded frame pads the picture to whole blocks; only the picture is shown.
    const theora_info& info = m_state->info;
    m_pictureWidth = info.frame_width;
    m_pictureHeight = info.frame_height;
    m_image->createEmpty(info.frame_width, info.frame_height);

    m_frameTime = float(info.fps_denominator) / float(info.fps_numerator);
    m_elapsed = m_frameTime;
    m_loop = loop;
    m_cutLogged = false;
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
        // A whole stream ends with its last page; without it the file was cut short.
        if (!s.stream.e_o_s && !m_cutLogged) {
            a_log("aTheoraVideo: %s is cut short: the video stream stops before its last page",
                m_path.c_str());
            m_cutLogged = true;
        }
        closeDecoder();
        if (!m_loop || restarted) {
            closeFile();
            return false;
        }
        restarted = true;
        std::rewind(m_file);
        if (!readHeaders()) {
            close();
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

    // The picture is the stream's region of the coded frame, converted straight into the
    // image's rows.
    const DecoderState& s = *m_state;
    const yuv_buffer& yuv = s.yuv;
    const int width = int(m_image->getWidth());
    const int height = int(m_image->getHeight());
    if (width <= 0 || height <= 0)
        return;
    const bool halfAcross = s.info.pixelformat != OC_PF_444;
    const bool halfDown = s.info.pixelformat == OC_PF_420;
    const YuvPlanes planes { yuv.y, yuv.u, yuv.v, yuv.y_width, yuv.y_height, yuv.y_stride,
        yuv.uv_width, yuv.uv_height, yuv.uv_stride, halfAcross ? 1 : 0, halfDown ? 1 : 0 };
    // Offsets fit: the coded frame is no larger than the texture limit.
    const aRect picture(int16_t(s.info.offset_x), int16_t(s.info.offset_y), uint16_t(width),
        uint16_t(height));
    aImage::LockInfo lock;
    const aRect area(0, 0, uint16_t(width), uint16_t(height));
    if (!m_image->lock(lock, &area, false))
        return;
    convertToBgra(planes, picture, reinterpret_cast<uint8_t*>(lock.pixels), size_t(lock.pitch) * 4);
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
    if (p.yWidth <= 0 || p.yHeight <= 0 || p.yWidth > UINT16_MAX || p.yHeight > UINT16_MAX)
        return false;
    return convertToBgra(p, aRect(0, 0, uint16_t(p.yWidth), uint16_t(p.yHeight)), out, outPitch);
}

bool aTheoraVideo::convertToBgra(const YuvPlanes& p, const aRect& a, uint8_t* out, size_t outPitch)
{
    const int sx = p.chromaShiftX;
    const int sy = p.chromaShiftY;
    if (!p.y || !p.u || !p.v || !out || sx < 0 || sx > 1 || sy < 0 || sy > 1 || a.x < 0
        || a.y < 0 || a.width == 0 || a.height == 0 || a.x > p.yWidth - a.width
        || a.y > p.yHeight - a.height || ((a.x + a.width - 1) >> sx) >= p.uvWidth
        || ((a.y + a.height - 1) >> sy) >= p.uvHeight || std::abs(p.yStride) < p.yWidth
        || std::abs(p.uvStride) < p.uvWidth || outPitch < size_t(a.width) * 4)
        return false;
    // The chroma terms of one chroma row, spread to every column of the area: the tables are
    // looked up once per chroma sample, and the per-pixel pass is plain 16-bit arithmetic on rows.
    // One column more than the area, so that pairs of columns may run past an odd width.
    const size_t columns = size_t(a.width) + 1;
    std::vector<int16_t> terms(columns * 3);
    int16_t* blue = terms.data();
    int16_t* green = blue + columns;
    int16_t* red = green + columns;
    int chromaRow = -1;
    for (int r = 0; r < a.height; ++r) {
        const int lumaRow = a.y + r;
        if ((lumaRow >> sy) != chromaRow) {
            chromaRow = lumaRow >> sy;
            const ptrdiff_t rowStart = ptrdiff_t(chromaRow) * p.uvStride + (a.x >> sx);
            const uint8_t* uRow = p.u + rowStart;
            const uint8_t* vRow = p.v + rowStart;
            if (sx == 0) {
                for (int c = 0; c < a.width; ++c) {
                    const size_t u = uRow[c];
                    const size_t v = vRow[c];
                    blue[c] = int16_t(kChroma.blueFromU[u]);
                    green[c] = int16_t(kChroma.greenFromU[u] + kChroma.greenFromV[v]);
                    red[c] = int16_t(kChroma.redFromV[v]);
                }
            } else {
                // A chroma sample covers two columns; an area starting at an odd column takes
                // only the second half of its first sample.
                const int first = a.x & 1;
                int16_t* b = blue + first;
                int16_t* g = green + first;
                int16_t* rd = red + first;
                if (first) {
                    const size_t u = uRow[0];
                    const size_t v = vRow[0];
                    b[-1] = int16_t(kChroma.blueFromU[u]);
                    g[-1] = int16_t(kChroma.greenFromU[u] + kChroma.greenFromV[v]);
                    rd[-1] = int16_t(kChroma.redFromV[v]);
                }
                const uint8_t* uPairs = uRow + first;
                const uint8_t* vPairs = vRow + first;
                for (int c = 0; c < a.width - first; c += 2) {
                    const size_t u = uPairs[c / 2];
                    const size_t v = vPairs[c / 2];
                    b[c] = b[c + 1] = int16_t(kChroma.blueFromU[u]);
                    g[c] = g[c + 1] = int16_t(kChroma.greenFromU[u] + kChroma.greenFromV[v]);
                    rd[c] = rd[c + 1] = int16_t(kChroma.redFromV[v]);
                }
            }
        }
        convertRow(p.y + ptrdiff_t(lumaRow) * p.yStride + a.x, blue, green, red, a.width,
            out + size_t(r) * outPitch);
    }
    return true;
}
