// Tests of the platform sound system: decoders, voices, groups and the float mix, driven by direct
// mix calls on a no-sound system.
#include "platform/audio.h"
#include "support/ogg_writer.h"

#include "media_fixtures.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>


#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace platform::audio;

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

} // namespace

// ADPCM is what many tools write for speech and effects; the decoded samples must follow the
// encoded signal within the codec's error, and the samples a block header stores come back exact.
TEST(AudioDecode, AdpcmWavsDecodeToTheirSamples)
{
    namespace media = vexo_test::media;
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

// Streaming encoders cannot go back to write sizes: 0xFFFFFFFF in the RIFF and data sizes means
// the samples run to the end of the file.
TEST(AudioDecode, StreamedWavRunsToTheEndOfTheFile)
{
    namespace media = vexo_test::media;
    const std::vector<int16_t> source = media::sineSamples(2205); // 50 ms
    const media::Bytes streamed = media::streamedPcmWav(source);
    media::Bytes cutInAFrame = streamed; // a byte of the next sample: it ends at the last whole one
    cutInAFrame.push_back(0x55);
    media::Bytes riffUnknown = *makeWav(source); // only the RIFF size left open
    media::set32(riffUnknown, 4, 0xFFFFFFFF);
    Mixer m;
    for (const media::Bytes& file : {streamed, cutInAFrame, riffUnknown}) {
        Sound s;
        ASSERT_EQ(m.system.createSound(shared(file), SoundMode::Sample, s), Result::Ok);
        uint32_t length = 0;
        m.system.getLength(s, length);
        EXPECT_EQ(length, 50u);
        const std::vector<float> played = playedSamples(m, s, source.size() + 1);
        for (size_t i = 0; i < source.size(); ++i)
            ASSERT_EQ(played[i], float(source[i]) / 32768.0f) << "sample " << i;
        EXPECT_EQ(played[source.size()], 0.0f);
        m.system.releaseSound(s);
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
    // SDL reads a data chunk that declares no bytes as a WAV without a sample buffer at all.
    std::vector<uint8_t> emptyData = *makeWav(std::vector<int16_t>(64, 1000));
    emptyData[40] = emptyData[41] = emptyData[42] = emptyData[43] = 0;
    // A data size past the end of the file that is not the streaming mark is a damaged header.
    std::vector<uint8_t> dataPastEnd = *wav;
    vexo_test::media::set32(dataPastEnd, 40, 1000 * 2 + 2);
    std::vector<uint8_t> streamedNoFormat = vexo_test::media::streamedPcmWav(std::vector<int16_t>(64, 5));
    streamedNoFormat[12] = 'x'; // "fmt " is no longer one
    std::vector<uint8_t> msTooManySamples = vexo_test::media::msAdpcmWav(1).file;
    vexo_test::media::set32(msTooManySamples, 20 + 18, 2000 | 7u << 16); // samples per block, 7 coefficients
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
        {"wav with an empty data chunk", std::make_shared<std::vector<uint8_t>>(emptyData)},
        {"wav data chunk longer than the file", shared(dataPastEnd)},
        {"streamed wav without its format", shared(streamedNoFormat)},
        {"ms adpcm block promising more samples than it holds", shared(msTooManySamples)},
        {"64-bit float wav", shared(vexo_test::media::float64Wav(64))},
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
