// audio_decode: the sound decoders behind platform::audio (Ogg Vorbis, MP3, WAV, decoded PCM), all
// reading from memory and producing interleaved float frames. Private to the audio module.
#pragma once

#include "platform/audio.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::audio::detail {

// Decoded frames held in memory. Samples every one of which is a 16-bit value (what most files
// hold) are kept as 16-bit integers, half the floats' room: converting one back gives the very
// float it was, so what is mixed does not change. Anything finer stays float.
class Pcm {
public:
    explicit Pcm(std::vector<float>&& samples);
    size_t size() const { return narrow_.empty() ? wide_.size() : narrow_.size(); }
    bool empty() const { return size() == 0; }
    // Copies count samples from the sample at `from` as floats.
    void copy(size_t from, size_t count, float* out) const;
    bool isNarrow() const { return !narrow_.empty(); }

private:
    std::vector<int16_t> narrow_;
    std::vector<float> wide_;
};

class Decoder {
public:
    virtual ~Decoder() = default;
    // Reads up to frames frames (frames × channels floats) into out; 0 at the end or on an error.
    virtual size_t read(float* out, size_t frames) = 0;
    // Moves to a frame from the start; false when the source cannot go there.
    virtual bool seek(uint64_t frame) = 0;
    // True after read stopped on damaged data rather than at the true end.
    virtual bool failed() const { return false; }
    // Every frame, when the decoder holds them decoded already; null otherwise.
    virtual std::shared_ptr<const Pcm> decoded() const { return nullptr; }

    int rate = 0;
    int channels = 0;
    uint64_t frames = 0; // total length in frames
    // The file declares more than it holds (a copy cut short): what it holds is played.
    bool cutShort = false;
};

// Opens data by its signature; ErrFormat when it is none of the formats or its headers are damaged.
Result openDecoder(std::shared_ptr<const std::vector<uint8_t>> data, std::unique_ptr<Decoder>& out);
// Decodes everything into memory (a sample); ErrFormat on damaged data, ErrMemory past the size limit.
Result decodeAll(Decoder& decoder, std::vector<float>& pcm);
// Every frame of a sample as it is kept: the decoder's own when it holds them, else decoded.
Result decodeSample(Decoder& decoder, std::shared_ptr<const Pcm>& out);
// Plays decoded frames held in memory.
std::unique_ptr<Decoder> pcmDecoder(std::shared_ptr<const Pcm> pcm, int rate, int channels);

} // namespace platform::audio::detail
