// Ogg Theora test videos made in memory with the encoder library, so tests, benchmarks and fuzz
// seeds need no committed video files.
#pragma once

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vexo_test {

struct YuvSample {
    uint8_t y, u, v;
};

struct TheoraVideoDesc {
    // The picture. The coded frame around it is the picture and its offset rounded up to whole
    // 16-pixel blocks, as the format stores frames; the rest of the frame is padding.
    int width = 64;
    int height = 48;
    int pictureX = 0; // the picture's top left corner in the frame
    int pictureY = 0;
    th_pixel_fmt pixelFormat = TH_PF_420;
    int frames = 5;
    uint32_t fpsNumerator = 10;
    uint32_t fpsDenominator = 1;
    int quality = 63; // 0..63
    // Puts a second, non-video stream before the video (its beginning page first, one data page
    // between the beginning pages and the video's headers), as a file with sound would.
    bool foreignStream = false;
};

// The sample at luma position (x, y) of a coded frame (padding included); chroma is taken at the
// even positions of the directions the pixel format halves.
using YuvFill = std::function<YuvSample(int frame, int x, int y)>;

// One flat colour per frame.
inline YuvFill flatFill(std::function<YuvSample(int frame)> colour)
{
    return [colour](int frame, int, int) { return colour(frame); };
}

inline std::string makeTheoraVideo(const TheoraVideoDesc& desc, const YuvFill& fill)
{
    std::string out;
    ogg_page og;
    auto writePage = [&] {
        out.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
    };

    const int fw = (desc.pictureX + desc.width + 15) & ~15;
    const int fh = (desc.pictureY + desc.height + 15) & ~15;
    th_info ti;
    th_info_init(&ti);
    ti.frame_width = uint32_t(fw);
    ti.frame_height = uint32_t(fh);
    ti.pic_width = uint32_t(desc.width);
    ti.pic_height = uint32_t(desc.height);
    ti.pic_x = uint32_t(desc.pictureX);
    ti.pic_y = uint32_t(desc.pictureY);
    ti.fps_numerator = desc.fpsNumerator;
    ti.fps_denominator = desc.fpsDenominator;
    ti.aspect_numerator = 1;
    ti.aspect_denominator = 1;
    ti.colorspace = TH_CS_UNSPECIFIED;
    ti.pixel_fmt = desc.pixelFormat;
    ti.target_bitrate = 0;
    ti.quality = desc.quality;
    th_enc_ctx* enc = th_encode_alloc(&ti);
    th_info_clear(&ti);
    if (!enc)
        return out;

    ogg_stream_state foreign;
    if (desc.foreignStream) {
        ogg_stream_init(&foreign, 77);
        std::string head = "\x01" "notvideo header";
        ogg_packet op {};
        op.packet = reinterpret_cast<unsigned char*>(head.data());
        op.bytes = long(head.size());
        op.b_o_s = 1;
        ogg_stream_packetin(&foreign, &op);
        while (ogg_stream_flush(&foreign, &og))
            writePage();
    }

    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    th_comment tc;
    th_comment_init(&tc);
    ogg_packet op;
    bool first = true;
    while (th_encode_flushheader(enc, &tc, &op) > 0) {
        ogg_stream_packetin(&os, &op);
        if (first) {
            // The identification header has a page of its own, among the beginning pages.
            while (ogg_stream_flush(&os, &og))
                writePage();
            first = false;
            if (desc.foreignStream) {
                std::string body = "some sound data";
                ogg_packet data {};
                data.packet = reinterpret_cast<unsigned char*>(body.data());
                data.bytes = long(body.size());
                data.packetno = 1;
                ogg_stream_packetin(&foreign, &data);
                while (ogg_stream_flush(&foreign, &og))
                    writePage();
            }
        }
    }
    while (ogg_stream_flush(&os, &og))
        writePage();
    th_comment_clear(&tc);

    // Luma samples per chroma sample across and down.
    const int xStep = desc.pixelFormat == TH_PF_444 ? 1 : 2;
    const int yStep = desc.pixelFormat == TH_PF_420 ? 2 : 1;
    const int cw = fw / xStep;
    const int ch = fh / yStep;
    std::vector<unsigned char> y(size_t(fw) * fh), u(size_t(cw) * ch), v(size_t(cw) * ch);
    th_ycbcr_buffer planes;
    planes[0] = th_img_plane { fw, fh, fw, y.data() };
    planes[1] = th_img_plane { cw, ch, cw, u.data() };
    planes[2] = th_img_plane { cw, ch, cw, v.data() };
    for (int f = 0; f < desc.frames; ++f) {
        for (int r = 0; r < fh; ++r)
            for (int c = 0; c < fw; ++c) {
                const YuvSample s = fill(f, c, r);
                y[size_t(r) * fw + c] = s.y;
                if (r % yStep == 0 && c % xStep == 0) {
                    u[size_t(r / yStep) * cw + c / xStep] = s.u;
                    v[size_t(r / yStep) * cw + c / xStep] = s.v;
                }
            }
        th_encode_ycbcr_in(enc, planes);
        while (th_encode_packetout(enc, f + 1 == desc.frames, &op) > 0) {
            ogg_stream_packetin(&os, &op);
            while (ogg_stream_pageout(&os, &og))
                writePage();
        }
    }
    while (ogg_stream_flush(&os, &og))
        writePage();
    ogg_stream_clear(&os);
    if (desc.foreignStream)
        ogg_stream_clear(&foreign);
    th_encode_free(enc);
    return out;
}

inline std::string makeTheoraVideo(
    const TheoraVideoDesc& desc, std::function<YuvSample(int frame)> colour)
{
    return makeTheoraVideo(desc, flatFill(std::move(colour)));
}

} // namespace vexo_test
