// Tests of the platform sound system: decoders, voices, groups and the float mix, driven by direct
// mix calls on a no-sound system.
#include "platform/audio.h"
#include "platform/audio_decode.h"
#include "support/ogg_writer.h"

#include "media_fixtures.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace platform::audio;
namespace media = vexo_test::media;

namespace {

using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

using vexo_test::media::put16;
using vexo_test::media::put32;

// A 16-bit PCM WAV file made of the given samples (interleaved when channels > 1).
Bytes makeWav(const std::vector<int16_t>& samples, int channels = 1, int rate = 44100)
{
    std::vector<uint8_t> b;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);
    put16(b, uint16_t(channels));
    put32(b, uint32_t(rate));
    put32(b, uint32_t(rate * channels * 2));
    put16(b, uint16_t(channels * 2));
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, dataBytes);
    for (int16_t s : samples)
        put16(b, uint16_t(s));
    return std::make_shared<std::vector<uint8_t>>(std::move(b));
}

Bytes constantWav(int frames, int16_t value = 16384) { return makeWav(std::vector<int16_t>(size_t(frames), value)); }

Bytes makeOgg(double seconds, int rate = 44100) { return vexo_test::makeOggSine(seconds, rate); }

// A no-sound system whose clock the test moves by hand.
struct Mixer {
    uint32_t nowMs = 1000;
    System system{[this] { return nowMs; }};
    Mixer() { EXPECT_EQ(system.init(64, Output::NoSound), Result::Ok); }

    Sound load(Bytes data, SoundMode mode = SoundMode::Sample)
    {
        Sound s;
        EXPECT_EQ(system.createSound(std::move(data), mode, s), Result::Ok);
        return s;
    }
    std::vector<float> mix(int frames)
    {
        std::vector<float> out(size_t(frames) * 2, -7.0f);
        system.mix(out.data(), frames);
        return out;
    }
    bool playing(Channel c)
    {
        bool p = false;
        system.isPlaying(c, p);
        return p;
    }
};

} // namespace

TEST(AudioMix, VolumePanAndGroupVolumeApplyOnceEach)
{
    Mixer m;
    const Sound tone = m.load(constantWav(44100)); // 0.5 on every frame
    Group sfx;
    ASSERT_EQ(m.system.createGroup("~SFX~", sfx), Result::Ok);
    Channel c;
    ASSERT_EQ(m.system.play(tone, sfx, true, c), Result::Ok);
    m.system.setVolume(c, 0.5f);
    m.system.setPan(c, 0.5f);
    m.system.setGroupVolume(sfx, 0.5f);
    m.system.setPaused(c, false);
    const std::vector<float> out = m.mix(4096);
    // Skip the converter's first frames, then every frame is exact.
    for (size_t f = 64; f < 4096; ++f) {
        ASSERT_NEAR(out[2 * f], 0.5f * 0.5f * 0.5f * 0.5f, 1e-4) << f;     // left: pan 0.5 halves it
        ASSERT_NEAR(out[2 * f + 1], 0.5f * 0.5f * 0.5f, 1e-4) << f;        // right stays full
    }
}

TEST(AudioMix, VoicesSumAndSilenceIsZero)
{
    Mixer m;
    std::vector<float> silent = m.mix(256);
    for (float v : silent)
        ASSERT_EQ(v, 0.0f);
    const Sound tone = m.load(constantWav(44100, 8192)); // 0.25
    Channel a, b;
    m.system.play(tone, Group{}, false, a);
    m.system.play(tone, Group{}, false, b);
    const std::vector<float> out = m.mix(1024);
    EXPECT_NEAR(out[2 * 512], 0.5f, 1e-4);
}

TEST(AudioChannel, LoopPositionAndEnd)
{
    Mixer m;
    const Sound tone = m.load(constantWav(4410)); // 100 ms
    uint32_t length = 0;
    ASSERT_EQ(m.system.getLength(tone, length), Result::Ok);
    EXPECT_EQ(length, 100u);
    Channel c;
    ASSERT_EQ(m.system.play(tone, Group{}, false, c), Result::Ok);
    m.system.setLoop(c, 1);
    m.mix(4410 + 2205); // 150 ms: into the second pass
    uint32_t pos = 0;
    ASSERT_EQ(m.system.getPosition(c, pos), Result::Ok);
    EXPECT_NEAR(double(pos), 50.0, 30.0);
    m.mix(4410); // past the end of the second pass
    EXPECT_FALSE(m.playing(c));
    EXPECT_EQ(m.system.stop(c), Result::ErrInvalidHandle);

    ASSERT_EQ(m.system.play(tone, Group{}, true, c), Result::Ok);
    EXPECT_EQ(m.system.setPosition(c, 60), Result::Ok);
    ASSERT_EQ(m.system.getPosition(c, pos), Result::Ok);
    EXPECT_NEAR(double(pos), 60.0, 1.0);
    EXPECT_EQ(m.system.setPosition(c, 5000), Result::ErrInvalidParam);
}

TEST(AudioChannel, StealingTakesTheLeastImportantAndLeavesItStale)
{
    Mixer m;
    const Sound tone = m.load(constantWav(44100));
    std::vector<Channel> channels(64);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(m.system.play(tone, Group{}, false, channels[size_t(i)], i == 10 ? 200 : 100), Result::Ok);
    Channel extra;
    ASSERT_EQ(m.system.play(tone, Group{}, false, extra, 100), Result::Ok);
    EXPECT_FALSE(m.playing(channels[10]));
    float volume = 0;
    EXPECT_EQ(m.system.getVolume(channels[10], volume), Result::ErrInvalidHandle);
    EXPECT_EQ(m.system.setVolume(channels[10], 0.3f), Result::ErrInvalidHandle);
    EXPECT_TRUE(m.playing(extra));

    // Among equals the newest goes, so the older sounds keep playing.
    Channel newest;
    ASSERT_EQ(m.system.play(tone, Group{}, false, newest, 100), Result::Ok);
    EXPECT_FALSE(m.playing(extra));
    EXPECT_TRUE(m.playing(channels[0]));

    // Nothing less important than the newcomer: the play fails and nobody is stopped.
    for (Channel c : channels)
        m.system.setPriority(c, 0);
    m.system.setPriority(newest, 0);
    Channel refused;
    EXPECT_EQ(m.system.play(tone, Group{}, false, refused, 128), Result::ErrChannelAlloc);
    EXPECT_TRUE(m.playing(newest));
}

TEST(AudioGroup, PauseAndMuteAreInheritedThroughTheTree)
{
    Mixer m;
    const Sound tone = m.load(constantWav(44100));
    Group top, sub;
    m.system.createGroup("~Music~", top);
    m.system.createGroup("intro", sub);
    ASSERT_EQ(m.system.addGroup(top, sub), Result::Ok);
    EXPECT_EQ(m.system.addGroup(sub, top), Result::ErrInvalidParam); // would make a cycle
    Channel c;
    m.system.play(tone, sub, false, c);
    m.mix(1000);
    uint32_t before = 0, after = 0;

    m.system.setGroupPaused(top, true);
    m.system.getPosition(c, before);
    std::vector<float> out = m.mix(2000);
    m.system.getPosition(c, after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(out[1000], 0.0f);
    m.system.setGroupPaused(top, false);

    m.system.setGroupMute(top, true);
    out = m.mix(2000);
    m.system.getPosition(c, after);
    EXPECT_GT(after, before); // muted sounds keep moving
    EXPECT_EQ(out[1000], 0.0f);
    m.system.setGroupMute(top, false);

    m.system.setGlobalPause(true);
    bool paused = false;
    m.system.getGlobalPause(paused);
    EXPECT_TRUE(paused);
    out = m.mix(2000);
    EXPECT_EQ(out[1000], 0.0f);
    m.system.setGlobalPause(false);
    out = m.mix(2000);
    EXPECT_NEAR(out[1000], 0.5f, 1e-4);

    int count = -1;
    m.system.getGroupNumChannels(sub, count);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(m.system.releaseGroup(sub), Result::Ok);
    Group group;
    m.system.getGroup(c, group);
    EXPECT_EQ(group, m.system.masterGroup());
    EXPECT_EQ(m.system.releaseGroup(m.system.masterGroup()), Result::ErrInvalidParam);
}

TEST(AudioSystem, NoSoundPositionsAdvanceWithUpdateTime)
{
    Mixer m;
    const Sound tone = m.load(constantWav(44100)); // 1 s
    Channel c;
    m.system.play(tone, Group{}, false, c);
    m.nowMs += 250;
    ASSERT_EQ(m.system.update(), Result::Ok);
    uint32_t pos = 0;
    m.system.getPosition(c, pos);
    EXPECT_NEAR(double(pos), 250.0, 30.0);
    m.nowMs += 1000;
    m.system.update();
    EXPECT_FALSE(m.playing(c)); // finished voices retire
}

TEST(AudioSystem, DummyDeviceOpensAndPlays)
{
    System system;
    const Result result = system.init(64, Output::Device);
    if (result == Result::ErrOutputInit) {
        ASSERT_EQ(system.init(64, Output::NoSound), Result::Ok);
        EXPECT_FALSE(system.hasDevice());
    }
    Sound s;
    ASSERT_EQ(system.createSound(constantWav(4410), SoundMode::Sample, s), Result::Ok);
    Channel c;
    EXPECT_EQ(system.play(s, Group{}, false, c), Result::Ok);
    EXPECT_EQ(system.init(64, Output::NoSound), Result::ErrAlreadyInit);
    system.close();
    EXPECT_EQ(system.play(s, Group{}, false, c), Result::ErrNotInitialized);
}

TEST(AudioDecode, OggSampleAndStreamDecode)
{
    const Bytes ogg = makeOgg(0.5);
    ASSERT_TRUE(ogg) << "libvorbisenc not found";
    Mixer m;
    for (SoundMode mode : {SoundMode::Sample, SoundMode::Stream}) {
        const Sound s = m.load(ogg, mode);
        uint32_t length = 0;
        m.system.getLength(s, length);
        EXPECT_NEAR(double(length), 500.0, 2.0);
        Channel c;
        ASSERT_EQ(m.system.play(s, Group{}, false, c), Result::Ok);
        const std::vector<float> out = m.mix(4096);
        float peak = 0;
        for (float v : out)
            peak = std::max(peak, std::fabs(v));
        EXPECT_NEAR(peak, 0.5f, 0.1f);
        m.system.releaseSound(s);
        EXPECT_FALSE(m.playing(c));
    }
}

namespace {

Bytes shared(std::vector<uint8_t> bytes) { return std::make_shared<std::vector<uint8_t>>(std::move(bytes)); }

// Plays the sound once from the start and answers the left side of its first frames.
std::vector<float> playedSamples(Mixer& m, Sound s, size_t frames)
{
    Channel c;
    EXPECT_EQ(m.system.play(s, Group{}, false, c), Result::Ok);
    const std::vector<float> out = m.mix(int(frames));
    std::vector<float> left(frames);
    for (size_t i = 0; i < frames; ++i)
        left[i] = out[2 * i];
    return left;
}

// What the system decodes a file to when it loads it as a sample: every frame, interleaved.
struct Decoded {
    Result result = Result::ErrFormat;
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
};

Decoded decode(const std::vector<uint8_t>& file)
{
    Decoded d;
    std::unique_ptr<detail::Decoder> decoder;
    d.result = detail::openDecoder(shared(file), decoder);
    if (d.result == Result::Ok) {
        d.rate = decoder->rate;
        d.channels = decoder->channels;
        std::shared_ptr<const detail::Pcm> pcm;
        d.result = detail::decodeSample(*decoder, pcm);
        if (d.result == Result::Ok) {
            d.samples.resize(pcm->size());
            pcm->copy(0, pcm->size(), d.samples.data());
        }
    }
    return d;
}

// Samples kept as 16-bit integers come back as the very floats they were; anything a 16-bit
// value cannot hold keeps the whole sound in floats.
TEST(AudioDecode, SamplesKeptNarrowOnlyWhenEveryValueComesBackExactly)
{
    const struct {
        const char* name;
        std::vector<float> samples;
        bool narrow;
    } cases[] = {
        {"16-bit values and both ends", {0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f, -3.0f / 32768.0f}, true},
        {"a finer value", {0.0f, 0.25f, 1.0f / 65536.0f}, false},
        {"full scale positive, past 16 bits", {0.0f, 1.0f}, false},
        {"a negative zero", {0.5f, -0.0f}, false},
        {"not a number", {0.5f, std::nanf("")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const detail::Pcm pcm{std::vector<float>(c.samples)};
        EXPECT_EQ(pcm.isNarrow(), c.narrow);
        ASSERT_EQ(pcm.size(), c.samples.size());
        std::vector<float> back(c.samples.size() - 1);
        pcm.copy(1, back.size(), back.data());
        for (size_t i = 0; i < back.size(); ++i)
            EXPECT_EQ(std::memcmp(&back[i], &c.samples[i + 1], sizeof(float)), 0) << "sample " << i + 1;
    }
    // A 16-bit file's sample is kept narrow, and as the decoder holds it: no second copy.
    std::unique_ptr<detail::Decoder> decoder;
    ASSERT_EQ(detail::openDecoder(makeWav({0, 100, -32768, 32767}), decoder), Result::Ok);
    std::shared_ptr<const detail::Pcm> kept;
    ASSERT_EQ(detail::decodeSample(*decoder, kept), Result::Ok);
    EXPECT_TRUE(kept->isNarrow());
    EXPECT_EQ(kept, decoder->decoded());
}

std::vector<float> scaled(const std::vector<int16_t>& samples)
{
    std::vector<float> out;
    for (int16_t s : samples)
        out.push_back(float(s) / 32768.0f);
    return out;
}

// Sample by sample; the first difference is the one reported.
void expectSamples(const std::vector<float>& got, const std::vector<float>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << "sample " << i;
}

// The "fmt " body and the data bytes of a WAV written by wavFile.
std::pair<media::Bytes, media::Bytes> wavParts(const media::Bytes& file)
{
    const size_t fmtBytes = file[16] | size_t(file[17]) << 8;
    return {media::Bytes(file.begin() + 20, file.begin() + ptrdiff_t(20 + fmtBytes)),
        media::Bytes(file.begin() + ptrdiff_t(20 + fmtBytes + 8), file.end())};
}

} // namespace

// ADPCM is what many tools write for speech and effects; the decoded samples must follow the
// encoded signal within the codec's error, and the samples a block header stores come back exact.
TEST(AudioDecode, AdpcmWavsDecodeToTheirSamples)
{
    const struct {
        const char* name;
        media::AdpcmFixture fixture;
    } cases[] = {
        {"ima adpcm", media::imaAdpcmWav(3)},
        {"ms adpcm", media::msAdpcmWav(3)},
    };
    Mixer m;
    for (const auto& c : cases)
        for (SoundMode mode : {SoundMode::Sample, SoundMode::Stream}) {
            SCOPED_TRACE(c.name);
            const std::vector<int16_t>& source = c.fixture.source;
            Sound s;
            ASSERT_EQ(m.system.createSound(shared(c.fixture.file), mode, s), Result::Ok);
            int rate = 0, channels = 0;
            m.system.getFormat(s, rate, channels);
            EXPECT_EQ(rate, 44100);
            EXPECT_EQ(channels, 1);
            uint32_t length = 0;
            m.system.getLength(s, length);
            EXPECT_EQ(length, uint32_t(source.size() * 1000 / 44100));
            const std::vector<float> played = playedSamples(m, s, source.size() + 64);
            float worst = 0;
            for (size_t i = 0; i < source.size(); ++i)
                worst = std::max(worst, std::fabs(played[i] - float(source[i]) / 32768.0f));
            // About 1.5 % of full scale for a half-scale tone: 4 bits a sample, adapting steps.
            EXPECT_LT(worst, 0.015f);
            for (const auto& [at, value] : c.fixture.exact)
                EXPECT_EQ(played[at], float(value) / 32768.0f) << "sample " << at;
            // Nothing past the encoded length.
            EXPECT_EQ(played[source.size()], 0.0f);
            m.system.releaseSound(s);
        }
}

// Writers that cannot go back leave the data size open: 0xFFFFFFFF (streaming encoders),
// 0x7FFFF000 (an encoder writing to a pipe) or 0 in the last chunk; a file cut short declares
// more than it holds. Each plays its data to the end of the file, cut to whole frames (whole
// blocks for ADPCM), whatever the sample format.
TEST(AudioDecode, OpenWavDataSizesRunToTheEndOfTheFile)
{
    const std::vector<int16_t> sine = media::sineSamples(400);
    media::Bytes pcm16;
    std::vector<int16_t> pcm16Samples;
    for (size_t i = 0; i < sine.size(); i += 2) { // stereo: the sine and its negative
        pcm16Samples.insert(pcm16Samples.end(), {sine[i], int16_t(-sine[i])});
        media::put16(pcm16, uint16_t(sine[i]));
        media::put16(pcm16, uint16_t(-sine[i]));
    }
    media::Bytes float32;
    std::vector<float> float32Samples;
    for (int16_t s : sine) {
        const float f = float(s) / 20000.0f;
        float32Samples.push_back(f);
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        media::put32(float32, bits);
    }
    std::vector<double> doubles;
    for (int16_t s : sine)
        doubles.push_back(double(s) / 30000.0);
    std::vector<float> float64Samples;
    for (double d : doubles)
        float64Samples.push_back(float(d));
    const media::AdpcmFixture ima = media::imaAdpcmWav(3);
    const media::AdpcmFixture ms6 = media::msAdpcmWav(3, 6);

    const struct Form {
        const char* name;
        media::Bytes fmt;
        media::Bytes data; // whole units only
        size_t unitBytes; // a frame, or an ADPCM block
        size_t unitSamples;
        std::vector<float> expected;
    } forms[] = {
        {"16-bit pcm, stereo", media::fmtBody(1, 2, 44100, 44100 * 4, 4, 16), pcm16, 4, 2,
            scaled(pcm16Samples)},
        {"32-bit float, mono", media::fmtBody(3, 1, 44100, 44100 * 4, 4, 32), float32, 4, 1,
            float32Samples},
        {"64-bit float, stereo", media::float64Fmt(2), media::float64Data(doubles), 16, 2,
            float64Samples},
        {"ima adpcm, mono", wavParts(ima.file).first, wavParts(ima.file).second, 256, 505,
            scaled(ima.decoded)},
        {"ms adpcm, 6 channels", wavParts(ms6.file).first, wavParts(ms6.file).second, 1536,
            500 * 6, scaled(ms6.decoded)},
    };
    for (const Form& form : forms) {
        const uint32_t header = uint32_t(4 + 8 + form.fmt.size() + 8);
        const uint32_t trueSize = uint32_t(form.data.size());
        const size_t units = form.data.size() / form.unitBytes;
        media::Bytes tail = form.data; // and a unit cut short at the end of the file
        tail.insert(tail.end(), form.unitBytes - 1, 0x55);
        const media::Bytes cut(form.data.begin(), form.data.end() - ptrdiff_t(form.unitBytes / 2));
        const struct {
            const char* name;
            uint32_t riffSize;
            uint32_t dataSize;
            const media::Bytes& data;
            size_t units; // how many decode
        } sizes[] = {
            {"streamed", 0xFFFFFFFF, 0xFFFFFFFF, tail, units},
            {"written to a pipe", 0x7FFFF024, 0x7FFFF000, tail, units},
            {"size 0 in the last chunk", header, 0, tail, units},
            {"cut short in its data", header + trueSize, trueSize, cut, units - 1},
            {"only the RIFF size open", 0xFFFFFFFF, trueSize, form.data, units},
        };
        Mixer m;
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(form.name) + ", " + size.name);
            media::Bytes file = media::wavFile(form.fmt, size.data, size.riffSize, 1);
            media::set32(file, header + 4, size.dataSize); // after "data"
            const Decoded d = decode(file);
            ASSERT_EQ(d.result, Result::Ok);
            EXPECT_EQ(d.rate, 44100);
            expectSamples(d.samples,
                std::vector<float>(form.expected.begin(),
                    form.expected.begin() + ptrdiff_t(size.units * form.unitSamples)));
            for (SoundMode mode : {SoundMode::Sample, SoundMode::Stream}) {
                Sound s;
                ASSERT_EQ(m.system.createSound(shared(file), mode, s), Result::Ok);
                uint32_t length = 0;
                m.system.getLength(s, length);
                EXPECT_EQ(length, d.samples.size() / size_t(d.channels) * 1000 / 44100);
                m.system.releaseSound(s);
            }
        }
    }
}

// The system reader refuses 64-bit float samples: they reach the mixer as 32-bit floats, each the
// nearest a float holds, with the plain and the extensible header alike.
TEST(AudioDecode, Float64WavsPlayAs32BitFloats)
{
    const double kHuge = 1e300;
    const struct {
        double value;
        float expected;
    } samples[] = {
        {0.0, 0.0f},
        {-1.0, -1.0f},
        {0.1, 0.1f}, // rounded to the nearest float
        {1.0 / 3.0, 1.0f / 3.0f},
        {0.5 + 0x1p-26, 0.5f}, // below half a float step
        {0.5 + 0x1p-25 + 0x1p-40, 0.5f + 0x1p-24f}, // above it
        {1e-40, 1e-40f}, // a float only as a subnormal
        {-1e-50, -0.0f},
        {kHuge, FLT_MAX}, // damaged data ends at the largest float
        {-kHuge, -FLT_MAX},
    };
    std::vector<double> values;
    for (const auto& s : samples)
        values.push_back(s.value);
    Mixer m;
    for (bool extensible : {false, true}) {
        SCOPED_TRACE(extensible ? "extensible" : "plain");
        const media::Bytes file
            = media::wavFile(media::float64Fmt(2, extensible), media::float64Data(values));
        const Decoded d = decode(file);
        ASSERT_EQ(d.result, Result::Ok);
        EXPECT_EQ(d.rate, 44100);
        EXPECT_EQ(d.channels, 2);
        ASSERT_EQ(d.samples.size(), std::size(samples));
        for (size_t i = 0; i < std::size(samples); ++i) {
            EXPECT_EQ(d.samples[i], samples[i].expected) << "sample " << i;
            EXPECT_EQ(std::signbit(d.samples[i]), std::signbit(samples[i].expected))
                << "sample " << i;
        }
        Sound s;
        ASSERT_EQ(m.system.createSound(shared(file), SoundMode::Sample, s), Result::Ok);
        int rate = 0, channels = 0;
        m.system.getFormat(s, rate, channels);
        EXPECT_EQ(channels, 2);
        m.system.releaseSound(s);
    }
}

// Microsoft ADPCM decodes to the same samples in any channel count: one and two channels go through
// the system reader, more through our own decoder.
TEST(AudioDecode, MsAdpcmDecodesExactlyInEveryChannelCount)
{
    for (uint16_t channels : {1, 2, 6, 8}) {
        SCOPED_TRACE(channels);
        const media::AdpcmFixture fixture = media::msAdpcmWav(3, channels);
        const Decoded d = decode(fixture.file);
        ASSERT_EQ(d.result, Result::Ok);
        EXPECT_EQ(d.channels, channels);
        expectSamples(d.samples, scaled(fixture.decoded));
        float worst = 0;
        for (size_t i = 0; i < fixture.source.size(); ++i)
            worst = std::max(worst, std::fabs(d.samples[i] - float(fixture.source[i]) / 32768.0f));
        EXPECT_LT(worst, 0.05f);
    }
}

// Blocks of random content (any predictor, step and first samples, nibbles that drive the samples
// and steps to their limits) decode in six channels exactly as the system reader decodes the same
// channels two by two.
TEST(AudioDecode, MsAdpcmOfSixChannelsMatchesTheSystemReaderPairByPair)
{
    constexpr size_t kBlocks = 24;
    constexpr size_t kPerBlock = 66;
    struct Lane {
        uint8_t predictor;
        uint16_t step;
        int16_t newer;
        int16_t older;
        std::vector<uint8_t> nibbles; // kPerBlock - 2
    };
    std::mt19937 random(27);
    auto pick = [&](uint32_t below) { return uint32_t(random() % below); };
    std::vector<std::array<Lane, 6>> blocks(kBlocks);
    for (auto& block : blocks)
        for (Lane& lane : block) {
            lane.predictor = uint8_t(pick(7));
            const uint16_t steps[] = {0, 16, uint16_t(pick(2048)), uint16_t(pick(65536)), 0xFFFF};
            lane.step = steps[pick(5)];
            lane.newer = int16_t(pick(65536));
            lane.older = pick(4) == 0 ? int16_t(-32768) : int16_t(pick(65536));
            // Runs of one nibble push steps to their cap and samples to the clamps.
            for (size_t i = 0; i < kPerBlock - 2;) {
                const uint8_t nibble = uint8_t(pick(16));
                for (size_t run = 1 + pick(6); run > 0 && i < kPerBlock - 2; --run, ++i)
                    lane.nibbles.push_back(nibble);
            }
        }
    // In the first block every step climbs to its cap, then falls back to where samples no longer
    // clamp: a decoder without the cap keeps a step too large.
    for (Lane& lane : blocks[0]) {
        lane.step = 1000;
        for (size_t i = 0; i < kPerBlock - 2; ++i)
            lane.nibbles[i] = i < 10 ? 7 : i < 50 ? 0 : 1;
    }
    // The file of the given channels, in their order.
    auto file = [&](const std::vector<size_t>& lanes) {
        const size_t n = lanes.size();
        const uint16_t blockAlign = uint16_t(7 * n + n * (kPerBlock - 2) / 2);
        media::Bytes data;
        for (const auto& block : blocks) {
            for (size_t c : lanes)
                data.push_back(block[c].predictor);
            for (size_t c : lanes)
                media::put16(data, block[c].step);
            for (size_t c : lanes)
                media::put16(data, uint16_t(block[c].newer));
            for (size_t c : lanes)
                media::put16(data, uint16_t(block[c].older));
            for (size_t i = 0; i < (kPerBlock - 2) * n; i += 2)
                data.push_back(uint8_t(block[lanes[i % n]].nibbles[i / n] << 4
                    | block[lanes[(i + 1) % n]].nibbles[(i + 1) / n]));
        }
        return media::wavFile(media::msAdpcmFmt(uint16_t(n), 22050, blockAlign, kPerBlock), data);
    };
    const Decoded six = decode(file({0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(six.result, Result::Ok);
    ASSERT_EQ(six.channels, 6);
    EXPECT_EQ(six.rate, 22050);
    ASSERT_EQ(six.samples.size(), kBlocks * kPerBlock * 6);
    for (size_t pair = 0; pair < 3; ++pair) {
        SCOPED_TRACE(pair);
        const Decoded two = decode(file({2 * pair, 2 * pair + 1}));
        ASSERT_EQ(two.result, Result::Ok);
        std::vector<float> fromSix;
        for (size_t frame = 0; frame < kBlocks * kPerBlock; ++frame)
            fromSix.insert(fromSix.end(),
                {six.samples[frame * 6 + 2 * pair], six.samples[frame * 6 + 2 * pair + 1]});
        expectSamples(fromSix, two.samples);
    }
}

TEST(AudioDecode, DamagedDataIsRefused)
{
    const Bytes wav = constantWav(1000);
    const Bytes ogg = makeOgg(0.2);
    ASSERT_TRUE(ogg);
    auto cut = [](const Bytes& b, size_t n) {
        return std::make_shared<std::vector<uint8_t>>(b->begin(), b->begin() + ptrdiff_t(n));
    };
    std::vector<uint8_t> garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 131 + 7);
    // An empty data chunk is no sound: at the end of the file, or followed by another chunk.
    const Bytes emptyData = makeWav({});
    std::vector<uint8_t> emptyDataThenList = *emptyData;
    emptyDataThenList.insert(
        emptyDataThenList.end(), {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'});
    media::set32(emptyDataThenList, 4, uint32_t(emptyDataThenList.size() - 8));
    std::vector<uint8_t> streamedNoFormat = media::streamedPcmWav(std::vector<int16_t>(64, 5));
    streamedNoFormat[12] = 'x'; // "fmt " is no longer one
    std::vector<uint8_t> msTooManySamples = media::msAdpcmWav(1).file;
    media::set32(msTooManySamples, 20 + 18, 2000 | 7u << 16); // samples per block, 7 coefficients
    // Microsoft ADPCM in more than two channels goes through our own decoder, which must refuse
    // what the system reader refuses.
    const std::vector<uint8_t> ms6 = media::msAdpcmWav(1, 6).file;
    constexpr size_t kMs6Block = 20 + 50 + 8;
    auto ms6With = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::vector<uint8_t> file = ms6;
        std::copy(bytes.begin(), bytes.end(), file.begin() + ptrdiff_t(at));
        return shared(file);
    };
    std::vector<uint8_t> float64BadFrames
        = media::wavFile(media::float64Fmt(2), media::Bytes(64, 0));
    media::set32(float64BadFrames, 20 + 12, 12 | 64u << 16); // 12-byte frames, 64 bits a sample
    std::vector<uint8_t> mp3Garbage = garbage;
    mp3Garbage[0] = 0xFF;
    mp3Garbage[1] = 0xFB;
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", std::make_shared<std::vector<uint8_t>>()},
        {"garbage", std::make_shared<std::vector<uint8_t>>(garbage)},
        {"wav header only", cut(wav, 30)},
        {"wav with an empty data chunk", emptyData},
        {"wav with an empty data chunk and a chunk after it", shared(emptyDataThenList)},
        {"streamed wav without its format", shared(streamedNoFormat)},
        {"ms adpcm block promising more samples than it holds", shared(msTooManySamples)},
        {"6-channel ms adpcm block promising more samples than it holds",
            ms6With(20 + 18, {0xF5, 1})},
        {"6-channel ms adpcm with 6 coefficients", ms6With(20 + 20, {6, 0})},
        {"6-channel ms adpcm predictor past its coefficients", ms6With(kMs6Block + 5, {7})},
        {"6-channel ms adpcm of 3 bits a sample", ms6With(20 + 14, {3})},
        {"6-channel ms adpcm blocks smaller than their headers", ms6With(20 + 12, {41, 0})},
        {"9-channel ms adpcm", shared(media::msAdpcmWav(1, 9).file)},
        // No recording runs at megahertz rates; the rate converter's sizes would overflow.
        {"wav at 5 MHz", makeWav(std::vector<int16_t>(64, 1000), 1, 5000000)},
        {"6-channel ms adpcm at 5 MHz", ms6With(20 + 4, {0x40, 0x4B, 0x4C, 0})},
        {"64-bit float wav with 12-byte stereo frames", shared(float64BadFrames)},
        {"gsm wav", shared(media::gsmWav(4))},
        {"ogg first page only", cut(ogg, 60)},
        {"ogg headers cut", cut(ogg, 200)},
        {"mp3 sync then garbage", std::make_shared<std::vector<uint8_t>>(mp3Garbage)},
        {"id3 tag only", std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0})},
    };
    Mixer m;
    for (const Case& c : cases)
        for (SoundMode mode : {SoundMode::Sample, SoundMode::Stream}) {
            Sound s;
            EXPECT_NE(m.system.createSound(c.data, mode, s), Result::Ok) << c.name;
            EXPECT_EQ(s.id, 0u) << c.name;
        }
    EXPECT_STREQ(resultText(Result::ErrOutputInit), "Error initializing output device.");
}

// The music thread plays, seeks and releases while the device mixes and the main thread pauses and
// regroups: every path must hold up (the sanitizers watch for freed voices and decoders).
TEST(AudioSystem, ThreadsShareOneSystem)
{
    const Bytes ogg = makeOgg(0.3);
    ASSERT_TRUE(ogg);
    Mixer m;
    Group top;
    ASSERT_EQ(m.system.createGroup("top", top), Result::Ok);
    std::atomic<bool> done{false};
    std::thread device([&] {
        std::vector<float> out(512 * 2);
        while (!done.load())
            m.system.mix(out.data(), 512);
    });
    std::thread music([&] {
        for (int i = 0; i < 200; ++i) {
            Sound s;
            ASSERT_EQ(m.system.createSound(ogg, i % 2 ? SoundMode::Stream : SoundMode::Sample, s), Result::Ok);
            Channel c;
            if (m.system.play(s, top, false, c) == Result::Ok) {
                m.system.setLoop(c, kLoopForever);
                m.system.setPosition(c, 100);
                uint32_t pos = 0;
                m.system.getPosition(c, pos);
            }
            m.system.releaseSound(s);
            EXPECT_FALSE(m.playing(c));
        }
    });
    const Sound tone = m.load(constantWav(4410));
    for (int i = 0; i < 200; ++i) {
        Channel c;
        m.system.play(tone, top, false, c, i % 3 == 0 ? kPriorityLowest : kPriorityDefault);
        m.system.setGlobalPause(i % 2 == 0);
        m.system.setGroupPitch(top, i % 2 ? 1.5f : 1.0f);
        int count = 0;
        m.system.getGroupNumChannels(top, count);
        m.system.update();
    }
    music.join();
    done = true;
    device.join();
}
