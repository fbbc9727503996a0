// Ogg Vorbis test audio made with the encoder library: a sine tone of a given length, so tests
// and benchmarks need no committed sound files.
#pragma once

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace vexo_test {

// Stereo 440 Hz sine at half amplitude, quality 0.4.
inline std::shared_ptr<const std::vector<uint8_t>> makeOggSine(double seconds, int rate = 44100)
{
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
    ogg_page og;
    ogg_packet op, header, comm, code;
    auto out = std::make_shared<std::vector<uint8_t>>();
    // The page's header and body point into storage the stream keeps, so they are copied out
    // before the next page is asked for.
    auto writePage = [&] {
        out->insert(out->end(), og.header, og.header + og.header_len);
        out->insert(out->end(), og.body, og.body + og.body_len);
    };
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, 2, rate, 0.4f);
    vorbis_comment_init(&vc);
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_init(&os, 1);
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    // Flushed, not paged out, so that the three header packets are written at once and the audio
    // starts on a page of its own, as Vorbis requires.
    while (ogg_stream_flush(&os, &og))
        writePage();
    const long total = long(seconds * rate);
    for (long done = 0;;) {
        // Half a second at 44100 is 22050 frames: 21 blocks of 1024, one of 546, then a pass with
        // n = 0.
        const long n = std::min<long>(1024, total - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            // The phase counts from done + i, so the sine runs on unbroken across blocks.
            for (long i = 0; i < n; ++i)
                buf[0][i] = buf[1][i] =
                    0.5f * float(std::sin(2 * M_PI * 440.0 * double(done + i) / rate));
        }
        // Zero frames tell the encoder that the input has ended; a negative n counts as zero too.
        vorbis_analysis_wrote(&vd, int(std::max<long>(n, 0)));
        done += std::max<long>(n, 0);
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og))
                    writePage();
            }
        }
        // Leaves only after the end mark's last blocks have been drained above.
        if (n <= 0)
            break;
    }
    while (ogg_stream_flush(&os, &og))
        writePage();
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    // The info goes last, since the encoder state refers to it.
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace vexo_test
