// Decoders for platform::audio: every one reads from a buffer in memory and hands out float frames.
#include "platform/audio_decode.h"

#include <SDL.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

namespace platform::audio::detail {
namespace {

// Decoded samples above this many floats are refused: a few bytes of hostile data must not make
// us allocate gigabytes (about 50 minutes of stereo at 44.1 kHz).
constexpr size_t kMaxSampleFloats = size_t(1) << 28;
// Sample rates above this come from damaged headers: no recording uses them, and the mixer's rate
// converter overflows its buffer sizes for rates of a few megahertz.
constexpr long kMaxRate = 768000;

// Byte cursor over the shared data, used by both library read callbacks.
struct MemoryCursor {
    std::shared_ptr<const std::vector<uint8_t>> data;
    size_t pos = 0;

    size_t read(void* out, size_t bytes)
    {
        const size_t n = std::min(bytes, data->size() - pos);
        if (n > 0)
            std::memcpy(out, data->data() + pos, n);
        pos += n;
        return n;
    }
    // whence as in fseek; -1 when the target lies outside the data
    int64_t seek(int64_t offset, int whence)
    {
        int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(pos) : int64_t(data->size());
        const int64_t target = base + offset;
        if (target < 0 || target > int64_t(data->size()))
            return -1;
        pos = size_t(target);
        return target;
    }
};

// ---- Ogg Vorbis ----------------------------------------------------------------------------------

class VorbisDecoder final : public Decoder {
public:
    explicit VorbisDecoder(std::shared_ptr<const std::vector<uint8_t>> data) { cursor_.data = std::move(data); }
    ~VorbisDecoder() override
    {
        if (open_)
            ov_clear(&file_);
    }

    Result open()
    {
        ov_callbacks callbacks{};
        callbacks.read_func = [](void* out, size_t size, size_t count, void* source) -> size_t {
            if (size == 0)
                return 0;
            return static_cast<MemoryCursor*>(source)->read(out, size * count) / size;
        };
        callbacks.seek_func = [](void* source, ogg_int64_t offset, int whence) -> int {
            return static_cast<MemoryCursor*>(source)->seek(offset, whence) < 0 ? -1 : 0;
        };
        callbacks.tell_func = [](void* source) -> long { return long(static_cast<MemoryCursor*>(source)->pos); };
        if (ov_open_callbacks(&cursor_, &file_, nullptr, 0, callbacks) < 0)
            return Result::ErrFormat;
        open_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        const ogg_int64_t total = ov_pcm_total(&file_, -1);
        if (!info || info->channels < 1 || info->channels > 8 || info->rate < 1 || info->rate > kMaxRate
            || total < 0)
            return Result::ErrFormat;
        rate = int(info->rate);
        channels = info->channels;
        frames = uint64_t(total);
        return Result::Ok;
    }

    size_t read(float* out, size_t wanted) override
    {
        size_t done = 0;
        while (done < wanted && !failed_) {
            float** pcm = nullptr;
            int section = 0;
            const long got = ov_read_float(&file_, &pcm, int(std::min<size_t>(wanted - done, 4096)), &section);
            if (got == OV_HOLE)
                continue; // a gap in the data: vorbisfile resyncs on the next call
            if (got < 0) {
                failed_ = true;
                break;
            }
            if (got == 0)
                break;
            // A chained stream whose next link changes the layout cannot go on through the same converter.
            const vorbis_info* info = ov_info(&file_, section);
            if (!info || info->channels != channels) {
                failed_ = true;
                break;
            }
            float* to = out + done * size_t(channels);
            if (channels == 1) {
                std::memcpy(to, pcm[0], size_t(got) * sizeof(float));
            } else if (channels == 2) {
                // Nearly every sound is stereo: a loop the compiler can unroll without the
                // channel count's stride.
                const float* left = pcm[0];
                const float* right = pcm[1];
                for (long f = 0; f < got; ++f) {
                    to[2 * f] = left[f];
                    to[2 * f + 1] = right[f];
                }
            } else {
                for (long f = 0; f < got; ++f)
                    for (int c = 0; c < channels; ++c)
                        to[size_t(f) * size_t(channels) + size_t(c)] = pcm[c][f];
            }
            done += size_t(got);
        }
        return done;
    }

    bool seek(uint64_t frame) override
    {
        failed_ = false;
        return ov_pcm_seek(&file_, ogg_int64_t(frame)) == 0;
    }
    bool failed() const override { return failed_; }

private:
    MemoryCursor cursor_;
    OggVorbis_File file_{};
    bool open_ = false;
    bool failed_ = false;
};

// ---- MP3 ------------------------------------------------------------------------------------------

class Mp3Decoder final : public Decoder {
public:
    explicit Mp3Decoder(std::shared_ptr<const std::vector<uint8_t>> data) { cursor_.data = std::move(data); }
    ~Mp3Decoder() override
    {
        if (handle_) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }

    Result open()
    {
        static std::once_flag once;
        std::call_once(once, [] { mpg123_init(); });
        int error = MPG123_OK;
        handle_ = mpg123_new(nullptr, &error);
        if (!handle_)
            return Result::ErrMemory;
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // Fixed 16-bit output keeps the conversion below the same for every file.
        mpg123_format_none(handle_);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        mpg123_replace_reader_handle(
            handle_,
            [](void* source, void* out, size_t bytes) -> ssize_t {
                return ssize_t(static_cast<MemoryCursor*>(source)->read(out, bytes));
            },
            [](void* source, off_t offset, int whence) -> off_t {
                return off_t(static_cast<MemoryCursor*>(source)->seek(offset, whence));
            },
            nullptr);
        if (mpg123_open_handle(handle_, &cursor_) != MPG123_OK)
            return Result::ErrFormat;
        long fileRate = 0;
        int fileChannels = 0;
        int encoding = 0;
        if (mpg123_getformat(handle_, &fileRate, &fileChannels, &encoding) != MPG123_OK || fileRate < 1 ||
            fileChannels < 1 || fileChannels > 2)
            return Result::ErrFormat;
        // An exact length needs a pass over every frame header; the data is in memory, so it is cheap.
        if (mpg123_scan(handle_) != MPG123_OK)
            return Result::ErrFormat;
        const off_t length = mpg123_length(handle_);
        if (length <= 0)
            return Result::ErrFormat;
        rate = int(fileRate);
        channels = fileChannels;
        frames = uint64_t(length);
        return seek(0) ? Result::Ok : Result::ErrFormat;
    }

    size_t read(float* out, size_t wanted) override
    {
        const size_t wantedSamples = wanted * size_t(channels);
        scratch_.resize(wantedSamples);
        size_t doneBytes = 0;
        while (doneBytes < wantedSamples * sizeof(int16_t) && !failed_) {
            size_t got = 0;
            const int status = mpg123_read(handle_, reinterpret_cast<unsigned char*>(scratch_.data()) + doneBytes,
                                           wantedSamples * sizeof(int16_t) - doneBytes, &got);
            doneBytes += got;
            if (status == MPG123_DONE)
                break;
            if (status == MPG123_NEW_FORMAT) {
                long r = 0;
                int c = 0, e = 0;
                mpg123_getformat(handle_, &r, &c, &e);
                if (r != rate || c != channels)
                    failed_ = true;
                continue;
            }
            if (status != MPG123_OK)
                failed_ = true;
        }
        const size_t frameCount = doneBytes / (sizeof(int16_t) * size_t(channels));
        for (size_t i = 0; i < frameCount * size_t(channels); ++i)
            out[i] = float(scratch_[i]) / 32768.0f;
        return frameCount;
    }

    bool seek(uint64_t frame) override
    {
        failed_ = false;
        return mpg123_seek(handle_, off_t(frame), SEEK_SET) >= 0;
    }
    bool failed() const override { return failed_; }

private:
    MemoryCursor cursor_;
    mpg123_handle* handle_ = nullptr;
    std::vector<int16_t> scratch_;
    bool failed_ = false;
};

// ---- Decoded PCM (samples and WAV) ---------------------------------------------------------------

class PcmDecoder final : public Decoder {
public:
    PcmDecoder(std::shared_ptr<const Pcm> pcm, int pcmRate, int pcmChannels) : pcm_(std::move(pcm))
    {
        rate = pcmRate;
        channels = pcmChannels;
        frames = pcm_->size() / size_t(channels);
    }
    size_t read(float* out, size_t wanted) override
    {
        const size_t n = std::min<uint64_t>(wanted, frames - pos_);
        if (n > 0)
            pcm_->copy(pos_ * size_t(channels), n * size_t(channels), out);
        pos_ += n;
        return n;
    }
    bool seek(uint64_t frame) override
    {
        if (frame > frames)
            return false;
        pos_ = frame;
        return true;
    }
    std::shared_ptr<const Pcm> decoded() const override { return pcm_; }

private:
    std::shared_ptr<const Pcm> pcm_;
    uint64_t pos_ = 0;
};

// ---- WAV ------------------------------------------------------------------------------------------

// The system's WAV reader trusts the sizes a file declares and may allocate gigabytes for a
// damaged header, so the chunk layout is checked first: a "fmt " chunk of a format we decode and a
// "data" chunk. Writers that cannot go back to fill in the data size leave a placeholder
// (0xFFFFFFFF from streaming encoders, 0x7FFFF000 from one writing to a pipe, 0 in the last chunk
// from others), and a file cut short declares more than it holds: such a data chunk runs to the
// end of the file, and the reader is handed a copy with the true sizes written in.
constexpr uint32_t kUnknownSize = 0xFFFFFFFF;
constexpr uint32_t kPipeWriterSize = 0x7FFFF000;

uint32_t readU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void writeU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

struct WavLayout {
    uint16_t tag = 0; // the sample format, the sub-format's for an extensible header
    bool extensible = false;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    size_t fmtAt = 0; // the "fmt " chunk's body
    uint32_t fmtBytes = 0;
    size_t dataAt = 0; // the data chunk's body
    uint32_t dataBytes = 0; // what is decoded of it
    bool resized = false; // dataBytes is not the size the file declares
    bool cutShort = false; // the declared size is a true one the file does not reach
};

// Eight bytes at `at` read as a chunk header: a printable name and a size that fits the file.
bool startsChunk(const std::vector<uint8_t>& data, size_t at)
{
    if (at + 8 > data.size())
        return false;
    for (size_t i = 0; i < 4; ++i)
        if (data[at + i] < 0x20 || data[at + i] > 0x7E)
            return false;
    return readU32(data.data() + at + 4) <= data.size() - at - 8;
}

bool inspectWav(const std::vector<uint8_t>& data, WavLayout& layout)
{
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(data.data() + 8, "WAVE", 4) != 0)
        return false;
    bool format = false;
    for (size_t at = 12; at + 8 <= data.size();) {
        const uint32_t size = readU32(data.data() + at + 4);
        const size_t body = at + 8;
        const size_t left = data.size() - body;
        if (std::memcmp(data.data() + at, "data", 4) == 0) {
            if (!format)
                return false;
            layout.dataAt = body;
            layout.dataBytes = size;
            // A size past the end, or 0 with something other than a chunk after it, was never
            // filled in (an empty data chunk followed by another chunk is just empty).
            if (size > left || (size == 0 && left > 0 && !startsChunk(data, body))) {
                // Whole frames only; for ADPCM whole blocks, as the system reader drops an
                // incomplete one at the end.
                layout.dataBytes
                    = uint32_t(left - (layout.blockAlign ? left % layout.blockAlign : 0));
                layout.resized = true;
                layout.cutShort = size > left && size != kUnknownSize && size != kPipeWriterSize;
            }
            return true;
        }
        if (size > left)
            return false;
        if (std::memcmp(data.data() + at, "fmt ", 4) == 0) {
            if (size < 16)
                return false;
            const uint8_t* fmt = data.data() + body;
            uint16_t tag = readU16(fmt);
            // 0xFFFE (extensible) names its real format in the first bytes of its sub-format.
            if (tag == 0xFFFE && size >= 40) {
                tag = readU16(fmt + 24);
                layout.extensible = true;
            }
            // 1 PCM, 2 Microsoft ADPCM, 3 float, 6 A-law, 7 mu-law, 0x11 IMA ADPCM.
            if (tag != 1 && tag != 2 && tag != 3 && tag != 6 && tag != 7 && tag != 0x11)
                return false;
            layout.tag = tag;
            layout.channels = readU16(fmt + 2);
            layout.rate = readU32(fmt + 4);
            layout.blockAlign = readU16(fmt + 12);
            layout.bits = readU16(fmt + 14);
            layout.fmtAt = body;
            layout.fmtBytes = size;
            format = true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

// The most samples (not frames) the data can decode to: ADPCM keeps at most two samples in a byte
// (its block headers hold fewer), every other format at least a byte per sample.
uint64_t decodedSamplesBound(const WavLayout& layout)
{
    const bool adpcm = layout.tag == 2 || layout.tag == 0x11;
    return uint64_t(layout.dataBytes) * (adpcm ? 2 : 1);
}

// Decoded WAV samples, interleaved floats.
struct WavPcm {
    std::vector<float> samples;
    int rate = 0;
    int channels = 0;
};

// The layouts the mixer plays; the system reader checks its own, ours check these.
bool playableLayout(const WavLayout& layout)
{
    return layout.channels >= 1 && layout.channels <= 8 && layout.rate >= 1
        && layout.rate <= kMaxRate;
}

// The system reader takes float samples of 32 bits only. A cast per sample keeps every value a
// 32-bit float holds; larger ones (damaged data) end at its largest.
Result decodeFloat64(const std::vector<uint8_t>& data, const WavLayout& layout, WavPcm& out)
{
    if (!playableLayout(layout) || layout.blockAlign != layout.channels * 8u)
        return Result::ErrFormat;
    const uint8_t* in = data.data() + layout.dataAt;
    out.samples.resize(layout.dataBytes / layout.blockAlign * layout.channels);
    for (float& sample : out.samples) {
        const double value
            = std::bit_cast<double>(uint64_t(readU32(in)) | uint64_t(readU32(in + 4)) << 32);
        sample = float(std::clamp(value, double(-FLT_MAX), double(FLT_MAX)));
        in += 8;
    }
    out.rate = int(layout.rate);
    out.channels = layout.channels;
    return Result::Ok;
}

// The system reader decodes Microsoft ADPCM in one or two channels only. Blocks hold, for every
// channel in turn, a predictor index, then the step, then the newer and the older of the first two
// samples; then the error nibbles of the frames, channels interleaved, high nibble first.
Result decodeMsAdpcm(const std::vector<uint8_t>& data, const WavLayout& layout, WavPcm& out)
{
    static constexpr int kAdapt[16]
        = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
    // After the common fields: extra bytes, samples per block, coefficient count, the pairs.
    if (!playableLayout(layout) || layout.extensible || layout.bits != 4 || layout.fmtBytes < 22)
        return Result::ErrFormat;
    const uint8_t* fmt = data.data() + layout.fmtAt;
    const size_t channels = layout.channels;
    // The predictor index is a byte: it reaches the first 256 pairs only.
    const size_t pairs = std::min<size_t>(readU16(fmt + 20), 256);
    const size_t headerBytes = 7 * channels;
    if (pairs < 7 || layout.fmtBytes < 22 + 4 * pairs || readU16(fmt + 16) < 4 + 4 * pairs
        || layout.blockAlign < headerBytes)
        return Result::ErrFormat;
    const size_t nibbleFrames = (layout.blockAlign - headerBytes) * 2 / channels;
    size_t perBlock = readU16(fmt + 18);
    if (perBlock == 0)
        perBlock = nibbleFrames + 2;
    if (perBlock < 2 || perBlock > nibbleFrames + 2)
        return Result::ErrFormat;

    const size_t blocks = layout.dataBytes / layout.blockAlign;
    out.samples.resize(blocks * perBlock * channels);
    float* to = out.samples.data();
    struct State {
        int coefficient[2];
        int step;
        int newer;
        int older;
    } states[8];
    for (size_t b = 0; b < blocks; ++b) {
        const uint8_t* block = data.data() + layout.dataAt + b * layout.blockAlign;
        for (size_t c = 0; c < channels; ++c) {
            const size_t predictor = block[c];
            if (predictor >= pairs)
                return Result::ErrFormat;
            State& s = states[c];
            s.coefficient[0] = int16_t(readU16(fmt + 22 + 4 * predictor));
            s.coefficient[1] = int16_t(readU16(fmt + 24 + 4 * predictor));
            s.step = readU16(block + channels + 2 * c);
            s.newer = int16_t(readU16(block + 3 * channels + 2 * c));
            s.older = int16_t(readU16(block + 5 * channels + 2 * c));
            to[c] = float(s.older) / 32768.0f;
            to[channels + c] = float(s.newer) / 32768.0f;
        }
        to += 2 * channels;
        const uint8_t* nibbles = block + headerBytes;
        for (size_t i = 0; i < (perBlock - 2) * channels; ++i) {
            State& s = states[i % channels];
            const int nibble = i % 2 ? nibbles[i / 2] & 0xF : nibbles[i / 2] >> 4;
            const int64_t predicted
                = (int64_t(s.newer) * s.coefficient[0] + int64_t(s.older) * s.coefficient[1]) / 256;
            const int64_t sample
                = predicted + int64_t(s.step) * (nibble & 8 ? nibble - 16 : nibble);
            s.older = s.newer;
            s.newer = int(std::clamp<int64_t>(sample, -32768, 32767));
            s.step = std::clamp(s.step * kAdapt[nibble] / 256, 16, 0xFFFF);
            *to++ = float(s.newer) / 32768.0f;
        }
    }
    out.rate = int(layout.rate);
    out.channels = layout.channels;
    return Result::Ok;
}

Result decodeWithSdl(const std::vector<uint8_t>& data, const WavLayout& layout, WavPcm& out)
{
    std::vector<uint8_t> sized;
    const std::vector<uint8_t>* source = &data;
    if (layout.resized || readU32(data.data() + 4) == kUnknownSize) {
        sized.assign(data.begin(), data.begin() + ptrdiff_t(layout.dataAt + layout.dataBytes));
        writeU32(sized.data() + 4, uint32_t(sized.size() - 8));
        writeU32(sized.data() + layout.dataAt - 4, layout.dataBytes);
        source = &sized;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(source->data(), int(source->size()));
    if (!rw)
        return Result::ErrMemory;
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length))
        return Result::ErrFormat;
    Result result = Result::ErrFormat;
    SDL_AudioCVT cvt{};
    const size_t bytesPerSample = SDL_AUDIO_BITSIZE(spec.format) / 8;
    // An empty data chunk comes back without a buffer; like an empty sample it is no sound at all.
    if (buffer && bytesPerSample > 0 && length / bytesPerSample > kMaxSampleFloats) {
        result = Result::ErrMemory;
    } else if (buffer && bytesPerSample > 0 && spec.channels >= 1 && spec.channels <= 8 &&
        spec.freq > 0 && spec.freq <= kMaxRate &&
        SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq) >= 0) {
        const size_t usable = length - length % (bytesPerSample * spec.channels);
        std::vector<uint8_t> work(usable * size_t(cvt.len_mult) + 16);
        std::memcpy(work.data(), buffer, usable);
        cvt.buf = work.data();
        cvt.len = int(usable);
        if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
            const size_t floats = size_t(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(float);
            out.samples.resize(floats);
            std::memcpy(out.samples.data(), work.data(), floats * sizeof(float));
            out.rate = spec.freq;
            out.channels = spec.channels;
            result = Result::Ok;
        }
    }
    SDL_FreeWAV(buffer);
    return result;
}

Result openWav(const std::vector<uint8_t>& data, std::unique_ptr<Decoder>& out)
{
    WavLayout layout;
    if (data.size() > size_t(INT_MAX) || !inspectWav(data, layout))
        return Result::ErrFormat;
    if (decodedSamplesBound(layout) > kMaxSampleFloats)
        return Result::ErrMemory;
    WavPcm pcm;
    Result result = Result::Ok;
    if (layout.tag == 3 && layout.bits == 64)
        result = decodeFloat64(data, layout, pcm);
    else if (layout.tag == 2 && layout.channels > 2)
        result = decodeMsAdpcm(data, layout, pcm);
    else
        result = decodeWithSdl(data, layout, pcm);
    if (result != Result::Ok)
        return result;
    if (pcm.samples.empty())
        return Result::ErrFormat;
    out = pcmDecoder(std::make_shared<const Pcm>(std::move(pcm.samples)), pcm.rate, pcm.channels);
    out->cutShort = layout.cutShort;
    return Result::Ok;
}

bool startsWith(const std::vector<uint8_t>& data, size_t offset, const char* text)
{
    const size_t n = std::strlen(text);
    return data.size() >= offset + n && std::memcmp(data.data() + offset, text, n) == 0;
}

} // namespace

Pcm::Pcm(std::vector<float>&& samples)
{
    constexpr float kScale = 32768.0f;
    const bool sixteenBit = std::all_of(samples.begin(), samples.end(), [](float f) {
        const float scaled = f * kScale; // exact: a power of two
        // A negative zero would come back positive.
        return scaled >= -32768.0f && scaled <= 32767.0f && scaled == std::trunc(scaled)
            && !(scaled == 0.0f && std::signbit(f));
    });
    if (sixteenBit && !samples.empty()) {
        narrow_.resize(samples.size());
        std::transform(samples.begin(), samples.end(), narrow_.begin(),
            [](float f) { return int16_t(f * kScale); });
        std::vector<float>().swap(samples);
    } else {
        // The room decoding reserved past the end is one chunk at most: not worth a copy.
        wide_ = std::move(samples);
    }
}

void Pcm::copy(size_t from, size_t count, float* out) const
{
    if (narrow_.empty()) {
        std::memcpy(out, wide_.data() + from, count * sizeof(float));
        return;
    }
    const int16_t* in = narrow_.data() + from;
    for (size_t i = 0; i < count; ++i)
        out[i] = float(in[i]) / 32768.0f;
}

Result openDecoder(std::shared_ptr<const std::vector<uint8_t>> data, std::unique_ptr<Decoder>& out)
{
    out.reset();
    if (!data || data->empty())
        return Result::ErrInvalidParam;
    if (startsWith(*data, 0, "OggS")) {
        auto decoder = std::make_unique<VorbisDecoder>(std::move(data));
        const Result result = decoder->open();
        if (result == Result::Ok)
            out = std::move(decoder);
        return result;
    }
    if (startsWith(*data, 0, "RIFF") && startsWith(*data, 8, "WAVE"))
        return openWav(*data, out);
    // MP3 has no container: accept a tag or a frame sync at the start, nothing else.
    const bool frameSync = data->size() >= 2 && (*data)[0] == 0xFF && ((*data)[1] & 0xE0) == 0xE0;
    if (startsWith(*data, 0, "ID3") || frameSync) {
        auto decoder = std::make_unique<Mp3Decoder>(std::move(data));
        const Result result = decoder->open();
        if (result == Result::Ok)
            out = std::move(decoder);
        return result;
    }
    return Result::ErrFormat;
}

Result decodeAll(Decoder& decoder, std::vector<float>& pcm)
{
    const size_t channels = size_t(decoder.channels);
    constexpr size_t kChunk = 4096;
    // The header's length is only a hint (it may lie), so the buffer still grows as needed. The
    // room kept includes the last chunk's, so a true header costs one allocation rather than a
    // copy of everything decoded when the last chunk outgrew it.
    pcm.clear();
    const uint64_t hinted
        = std::min<uint64_t>(decoder.frames, kMaxSampleFloats / channels) + kChunk;
    pcm.reserve(std::min<uint64_t>(hinted * channels, kMaxSampleFloats));
    size_t used = 0;
    for (;;) {
        if (used + kChunk * channels > kMaxSampleFloats)
            return Result::ErrMemory;
        pcm.resize(used + kChunk * channels);
        const size_t got = decoder.read(pcm.data() + used, kChunk);
        used += got * channels;
        if (got == 0)
            break;
    }
    pcm.resize(used);
    if (decoder.failed() || pcm.empty())
        return Result::ErrFormat;
    return Result::Ok;
}

Result decodeSample(Decoder& decoder, std::shared_ptr<const Pcm>& out)
{
    out = decoder.decoded();
    if (out)
        return Result::Ok;
    std::vector<float> samples;
    const Result result = decodeAll(decoder, samples);
    if (result == Result::Ok)
        out = std::make_shared<const Pcm>(std::move(samples));
    return result;
}

std::unique_ptr<Decoder> pcmDecoder(std::shared_ptr<const Pcm> pcm, int rate, int channels)
{
    return std::make_unique<PcmDecoder>(std::move(pcm), rate, channels);
}

} // namespace platform::audio::detail
