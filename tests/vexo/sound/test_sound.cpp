/*
 * Checks a single sound from loading through playback to its saved state, using WAV files written
 * on the spot and the shared engine behind aFModEngine::Get(). The first group of tests loads a
 * file, plays it and compares the sound's own getters with what the mixer reports for its channel.
 * The second group turns a sound into bytes with SaveSoundState and feeds them back through
 * LoadSoundState, whole, cut short or damaged. The output runs in real time, so tests wait with a
 * bound, compare against a limit or hold the engine's global pause when they need an exact
 * position.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sound/a_sound.h"
#include "sound/a_soundbase.h"
#include "sound_fixture.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"
#include "vexo/platform/media_fixtures.h"

using sound_test::makeWav;

namespace {

// The number given to makeWav is the length in milliseconds. The dir member has to stay first:
// members are initialised in declaration order, and the initialisers below it write into that
// folder.
struct SoundFiles {
    vexo_test::TempDir dir;
    std::string shortWav = dir.write("short.wav", makeWav(60));
    std::string longWav = dir.write("long.wav", makeWav(2000));
    std::string garbage = dir.write("garbage.ogg", std::string(300, 'x'));
    std::string gsmWav = dir.write("gsm.wav", [] {
        const std::vector<uint8_t> bytes = vexo_test::media::gsmWav(4);
        return std::string(bytes.begin(), bytes.end());
    }());
};

// Holds every channel for the scope, so the device cannot move positions between two calls.
struct HeldOutput {
    // The pause is a plain switch, not a counter: the first of two overlapping holders to go would
    // release both. Copying is deleted for the same reason, as a copy's destructor would resume
    // the output early.
    HeldOutput() { aFModEngine::Get().SetGlobalPause(true); }
    ~HeldOutput() { aFModEngine::Get().SetGlobalPause(false); }
    HeldOutput(const HeldOutput&) = delete;
    HeldOutput& operator=(const HeldOutput&) = delete;
};

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

// The damaged file is tried as a sample and as a stream, since both modes have to turn it down.
// The same object then loads a proper file, so a refused load must leave the sound usable.
TEST(Sound, LoadRefusesMissingAndDamagedFiles)
{
    SoundFiles files;
    vexo_test::LogCapture log;
    aSound sound;
    EXPECT_FALSE(sound.Load(files.dir.file("missing.wav"), "~SFX~", false));
    EXPECT_FALSE(sound.Load(files.garbage, "~SFX~", false));
    EXPECT_FALSE(sound.Load(files.garbage, "~SFX~", true));
    EXPECT_FALSE(sound.IsLoaded());
    EXPECT_TRUE(log.contains("aFModEngine: aSound::Load(). Error code: 5, "));
    EXPECT_TRUE(log.contains("aSound::Load. Sound file \"" + files.garbage + "\" refused"));
    // A format the decoder does not take (GSM 6.10) is refused the same way.
    EXPECT_FALSE(sound.Load(files.gsmWav, "~SFX~", false));
    EXPECT_TRUE(log.contains("aSound::Load. Sound file \"" + files.gsmWav + "\" refused"));

    ASSERT_TRUE(sound.Load(files.longWav, "~SFX~", false));
    EXPECT_TRUE(sound.IsLoaded());
    EXPECT_EQ(sound.GetLength(), 2000u);
    sound.Unload();
    EXPECT_FALSE(sound.IsLoaded());
    EXPECT_EQ(sound.GetLength(), 0u);
}

TEST(Sound, EmptyAndCutShortFilesAreNamedInOneLogLine)
{
    vexo_test::TempDir dir;
    const std::string whole = makeWav(2000);
    const std::string empty = dir.write("empty.wav", "");
    // Half of the bytes are kept, while the header still describes 2000 ms of sound. The header
    // takes up a little of that half, so the length comes out near 1000 ms rather than exactly
    // there, hence the tolerance of 5.
    const std::string cut = dir.write("cut.wav", whole.substr(0, whole.size() / 2));
    aSound sound;
    {
        // The capture lives in its own block so that the counts further down start from nothing.
        vexo_test::LogCapture log;
        EXPECT_FALSE(sound.Load(empty, "~SFX~", false));
        EXPECT_EQ(log.count("aSound::Load. Sound file \"" + empty + "\" is empty"), 1u);
    }
    // What a cut file holds still plays, in both modes; each load says so once.
    for (const bool stream : { false, true }) {
        SCOPED_TRACE(stream);
        vexo_test::LogCapture log;
        ASSERT_TRUE(sound.Load(cut, "~SFX~", stream));
        EXPECT_NEAR(static_cast<double>(sound.GetLength()), 1000.0, 5.0);
        EXPECT_EQ(log.count("aSound::Load. Sound file \"" + cut
                      + "\" is cut short: only its first part plays"),
            1u);
        // Counting the bare prefix also rules out a second message with a different wording, which
        // the full text above would miss.
        EXPECT_EQ(log.count("aSound::Load"), 1u);
    }
    // A whole file says nothing.
    vexo_test::LogCapture log;
    ASSERT_TRUE(sound.Load(dir.write("whole.wav", whole), "~SFX~", false));
    EXPECT_EQ(log.count("aSound::Load"), 0u);
}

// Without a loaded file there is no channel to act on, so position, pause and mute are dropped and
// read back as 0 and false. The loop flag belongs to the sound itself and is kept. The calls must
// also get through without a channel, the final Stop included.
TEST(Sound, UnloadedSoundOnlyStoresTheLoopFlag)
{
    aSound sound;
    sound.Play(true, false);
    EXPECT_TRUE(sound.GetLoop());
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_EQ(sound.GetChannel().slot, 0u);
    sound.SetPosition(100);
    sound.SetPaused(true);
    sound.SetMute(true);
    EXPECT_EQ(sound.GetPosition(), 0u);
    EXPECT_FALSE(sound.GetPaused());
    EXPECT_FALSE(sound.GetMute());
    EXPECT_EQ(sound.GetSoundGroup(), nullptr);
    sound.Stop();
}

TEST(Sound, LoopKeepsPlayingAndAOneShotEnds)
{
    SoundFiles files;
    aSound once;
    aSound looped;
    ASSERT_TRUE(once.Load(files.shortWav, "~SFX~", false));
    ASSERT_TRUE(looped.Load(files.shortWav, "~SFX~", false));
    once.Play(false, false);
    looped.Play(true, false);
    EXPECT_FALSE(once.GetLoop());
    EXPECT_TRUE(looped.GetLoop());
    // Waits at most 40 times 25 ms, one second for a 60 ms file, and leaves as soon as the end is
    // seen. The looped sound has gone past its own end by then, so its position must have wrapped
    // to below 60.
    for (int i = 0; i < 40 && once.IsPlaying(); ++i) {
        sleepMs(25);
        aFModEngine::Get().Update();
    }
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_TRUE(looped.IsPlaying());
    EXPECT_LT(looped.GetPosition(), 60u);
    looped.Stop();
    EXPECT_FALSE(looped.IsPlaying());
}

// The sound still remembers a channel that has already ended when its group changes. SetGroup has
// to take that as normal and still give the sound a group. The capture starts only after playback,
// so whatever it holds comes from the regrouping.
TEST(Sound, RegroupingAFinishedSoundLogsNothing)
{
    SoundFiles files;
    aSound once;
    ASSERT_TRUE(once.Load(files.shortWav, "~SFX~", false));
    once.SetGroup("before");
    once.Play(false, false);
    for (int i = 0; i < 40 && once.IsPlaying(); ++i) {
        sleepMs(25);
        aFModEngine::Get().Update();
    }
    ASSERT_FALSE(once.IsPlaying());
    vexo_test::LogCapture log;
    once.SetGroup("after");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_NE(once.GetSoundGroup(), nullptr);
}

// Sounds a millisecond long, played, changed and stopped while a second mixer runs flat out
// beside the device: the mixer ends them at any moment between two of the sound's calls, and a
// sound that ended by itself is an ordinary end, never a logged fault.
TEST(Sound, ASoundEndedByTheMixerBetweenTwoCallsLogsNothing)
{
    vexo_test::TempDir dir;
    const std::string blip = dir.write("blip.wav", makeWav(1));
    std::vector<aSound> sounds(8);
    for (aSound& sound : sounds)
        ASSERT_TRUE(sound.Load(blip, "~SFX~", false));

    std::atomic<bool> mixing { true };
    // The buffer holds 8 frames of kMixChannels samples each, the size passed to mix. No ASSERT
    // may stand between here and the join: it would return from the test with the thread still
    // joinable, and destroying such a std::thread terminates the process.
    std::thread mixer([&mixing] {
        std::vector<float> buffer(8 * platform::audio::kMixChannels);
        while (mixing.load())
            sound_test::system().mix(buffer.data(), 8);
    });
    vexo_test::LogCapture log;
    int ended = 0;
    for (int round = 0; round < 10000; ++round) {
        // With eight sounds, the parity of the round is also the parity of the index: sounds 0, 2,
        // 4 and 6 always play in multi channel mode, the odd ones in single mode. Neighbouring
        // sounds thus cover both ways of replacing a channel.
        aSound& sound = sounds[size_t(round) % sounds.size()];
        sound.Play(false, round % 2 == 0);
        sound.SetVolume(0.5f);
        sound.SetPan(-0.25f);
        sound.SetPriority(64);
        sound.SetMute(round % 3 == 0);
        sound.GetMute();
        sound.SetPaused(false);
        sound.GetPaused();
        sound.SetPosition(0);
        sound.GetPosition();
        // Counts the rounds in which the sound was over before its Stop was due; the check after
        // the join needs at least one.
        ended += sound.IsPlaying() ? 0 : 1;
        if (round % 5 == 0)
            sound.Stop();
    }
    mixing = false;
    mixer.join();
    for (aSound& sound : sounds)
        sound.Stop();
    // Some rounds must have seen the end, or the race was never run.
    EXPECT_GT(ended, 0);
    for (const std::string& line : log.lines())
        ADD_FAILURE() << line;
}

TEST(Sound, PositionPauseAndMuteActOnThePlayingChannel)
{
    SoundFiles files;
    aSound sound;
    ASSERT_TRUE(sound.Load(files.longWav, "~SFX~", false));
    sound.Play(false, false);
    sound.SetPaused(true);
    EXPECT_TRUE(sound.GetPaused());
    // The position is set while paused, so it must read back exactly and be unchanged after 80 ms
    // of real time.
    sound.SetPosition(1500);
    EXPECT_EQ(sound.GetPosition(), 1500u);
    sleepMs(80);
    EXPECT_EQ(sound.GetPosition(), 1500u);
    sound.SetMute(true);
    EXPECT_TRUE(sound.GetMute());

    // Every Play starts over from the beginning, unmuted and running.
    sound.Play(false, false);
    // The device may already have advanced, so the test asks for less than 1000 instead of 0. That
    // still tells a restart from going on at 1500.
    EXPECT_LT(sound.GetPosition(), 1000u);
    EXPECT_FALSE(sound.GetPaused());
    EXPECT_FALSE(sound.GetMute());
}

TEST(Sound, SettingsStoredWhileSilentApplyAtTheNextPlay)
{
    SoundFiles files;
    aSound sound;
    ASSERT_TRUE(sound.Load(files.longWav, "~SFX~", false));
    sound.SetVolume(0.25f);
    sound.SetPan(-0.5f);
    sound.SetPriority(7);
    sound.Play(false, false);
    platform::audio::System& system = sound_test::system();
    // The values are read from the mixer's channel, not from the sound, to show that the stored
    // settings really reached it. Loops starts at 5 because the expected answer is 0, which an
    // untouched variable must not imitate.
    float volume = 0, pan = 0;
    int priority = 0, loops = 5;
    system.getVolume(sound.GetChannel(), volume);
    system.getPan(sound.GetChannel(), pan);
    system.getPriority(sound.GetChannel(), priority);
    system.getLoop(sound.GetChannel(), loops);
    EXPECT_FLOAT_EQ(volume, 0.25f);
    EXPECT_FLOAT_EQ(pan, -0.5f);
    EXPECT_EQ(priority, 7);
    EXPECT_EQ(loops, 0);

    sound.SetVolume(0.75f);
    system.getVolume(sound.GetChannel(), volume);
    EXPECT_FLOAT_EQ(volume, 0.75f);
    EXPECT_FLOAT_EQ(sound.GetVolume(), 0.75f);
}

// In multi channel mode a second Play takes a new channel and the sound keeps only the newest
// handle. The older channel goes on out of the sound's reach, so the test keeps its handle and
// finally stops it through the system; otherwise it would sound on into later tests.
TEST(Sound, MultiChannelPlaysOverlapAndStopEndsOnlyTheLast)
{
    SoundFiles files;
    aSound sound;
    ASSERT_TRUE(sound.Load(files.longWav, "~SFX~", false));
    sound.SetGroup("multi");
    sound.Play(false, true);
    const platform::audio::Channel first = sound.GetChannel();
    sound.Play(false, true);
    EXPECT_NE(sound.GetChannel(), first);
    bool firstPlaying = false;
    sound_test::system().isPlaying(first, firstPlaying);
    EXPECT_TRUE(firstPlaying);

    sound.Stop();
    EXPECT_FALSE(sound.IsPlaying());
    sound_test::system().isPlaying(first, firstPlaying);
    EXPECT_TRUE(firstPlaying);
    sound_test::system().stop(first);
}

// A stream asked to play in multi channel mode warns and falls back to one channel, so the second
// Play ends the first. A copy starts loaded but silent and decodes for itself, which is why
// unloading the original leaves it playing.
TEST(Sound, StreamsPlaySingleChannelAndCopiesDecodeTheirOwn)
{
    SoundFiles files;
    vexo_test::LogCapture log;
    aSound stream;
    ASSERT_TRUE(stream.Load(files.longWav, "~Music~", true));
    EXPECT_TRUE(stream.IsStream());
    stream.Play(false, true);
    EXPECT_TRUE(
        log.contains("aSound::Play(). Warning, don't play stream sound in multi channel mode!"));
    const platform::audio::Channel first = stream.GetChannel();
    stream.Play(false, true);
    bool firstPlaying = true;
    sound_test::system().isPlaying(first, firstPlaying);
    EXPECT_FALSE(firstPlaying);

    aSound copy(stream);
    EXPECT_TRUE(copy.IsLoaded());
    EXPECT_FALSE(copy.IsPlaying());
    copy.Play(false, false);
    EXPECT_TRUE(copy.IsPlaying());
    EXPECT_TRUE(stream.IsPlaying());
    stream.Unload();
    EXPECT_TRUE(copy.IsPlaying());
    EXPECT_EQ(copy.GetLength(), 2000u);
}

TEST(Sound, GroupNamesAreCutAndRepeatsChangeNothing)
{
    SoundFiles files;
    aSound sound;
    ASSERT_TRUE(sound.Load(files.longWav, "~SFX~", false));
    const std::string longName(200, 'g');
    sound.SetGroup(longName);
    EXPECT_EQ(sound.GetGroup(), longName.substr(0, 128));
    sound.Play(false, false);
    aFmodChannelsGroup* group = sound.GetSoundGroup();
    ASSERT_NE(group, nullptr);
    // Both names begin with the same 200 letters and differ only after the cut at 128, so this is
    // a repeat of the current group and must not create or move anything.
    sound.SetGroup(longName + "-ignored-tail");
    EXPECT_EQ(sound.GetSoundGroup(), group);
}

// ---- Sound-state record ----------------------------------------------------------------------

TEST(SoundState, RecordLayout)
{
    SoundFiles files;
    struct Case {
        const char* label;
        bool present;
        std::string group;
    };
    const Case cases[] = { { "null sound", false, "" }, { "empty group", true, "" },
        { "named group", true, "voices" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        aSound sound;
        // Held before Play, so that the position set to 1000 is still 1000 when the record is
        // written.
        HeldOutput held;
        if (c.present) {
            ASSERT_TRUE(sound.Load(files.longWav, "~SFX~", false));
            sound.SetGroup(c.group);
            sound.SetVolume(0.5f);
            sound.SetPan(0.25f);
            sound.SetPriority(200);
            sound.Play(true, false);
            sound.SetPosition(1000);
            sound.SetPaused(true);
        }
        aByteWriter out;
        SaveSoundState(c.present ? &sound : nullptr, out);
        if (!c.present) {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out.data()[0], 0);
            continue;
        }
        // The fixed part is 18 bytes: the present byte, four flags, position, pan and volume at
        // four bytes each, and one byte of priority. The name and its terminating zero follow, so
        // "voices" gives 18 + 6 + 1 = 25 and an empty name 19. A null sound is the single byte 0.
        ASSERT_EQ(out.size(), 18 + c.group.size() + 1);
        const uint8_t* b = out.data();
        EXPECT_EQ(b[0], 1);
        EXPECT_EQ(b[1], 1); // playing
        EXPECT_EQ(b[2], 1); // paused
        EXPECT_EQ(b[3], 0); // muted
        EXPECT_EQ(b[4], 1); // loop
        aByteReader in(out.bytes());
        in.skip(5);
        EXPECT_EQ(in.readU32(), 1000u);
        EXPECT_FLOAT_EQ(in.readF32(), 0.25f);
        EXPECT_FLOAT_EQ(in.readF32(), 0.5f);
        EXPECT_EQ(in.readU8(), 200);
        EXPECT_EQ(in.readString(), c.group);
        EXPECT_EQ(in.remaining(), 0u);
    }
}

// The record is a fixed little-endian layout that save payloads embed, so its bytes are checked
// one by one.
TEST(SoundState, RecordBytesAreExact)
{
    SoundFiles files;
    aSound sound;
    ASSERT_TRUE(sound.Load(files.longWav, "~SFX~", false));
    HeldOutput held;
    sound.SetGroup("ab");
    sound.SetVolume(0.5f);
    sound.SetPan(0.25f);
    sound.SetPriority(200);
    sound.Play(true, false);
    sound.SetPosition(1000);
    sound.SetMute(true);
    aByteWriter out;
    SaveSoundState(&sound, out);
    // Position 1000 is 0x3E8, stored as E8 03 00 00. Pan 0.25 is the float 0x3E800000 and volume
    // 0.5 is 0x3F000000, both lowest byte first. The paused flag is 0 although the whole output is
    // held: the record takes the sound's own pause, not the global one. Muted is 1 here and paused
    // 0, the reverse of the layout test, so swapped flags would show.
    const std::vector<uint8_t> expected
        = { 1, 1, 0, 1, 1, 0xE8, 0x03, 0, 0, 0, 0, 0x80, 0x3E, 0, 0, 0, 0x3F, 200, 'a', 'b', 0 };
    EXPECT_EQ(std::vector<uint8_t>(out.bytes().begin(), out.bytes().end()), expected);
}

TEST(SoundState, RoundTripRestoresPlaybackByteForByte)
{
    SoundFiles files;
    aSound saved;
    ASSERT_TRUE(saved.Load(files.longWav, "~SFX~", false));
    // An optional, so the hold can end before the scope does; it is built in place because
    // HeldOutput cannot be copied.
    std::optional<HeldOutput> held(std::in_place);
    saved.SetGroup("restore");
    saved.SetVolume(0.5f);
    saved.SetPan(-1.f);
    saved.SetPriority(3);
    saved.Play(true, false);
    saved.SetPosition(700);
    saved.SetPaused(true);
    saved.SetMute(true);
    aByteWriter first;
    SaveSoundState(&saved, first);
    // Loading must stop right after the name's terminating zero, so that the owner can read on
    // from here. This extra byte is left out when the two records are compared.
    first.writeU8(0xAB); // the next field of the owner's payload

    aSound restored;
    ASSERT_TRUE(restored.Load(files.longWav, "~SFX~", false));
    aByteReader in(first.bytes());
    ASSERT_TRUE(LoadSoundState(in, &restored));
    EXPECT_EQ(in.readU8(), 0xAB);
    EXPECT_TRUE(restored.IsPlaying());
    EXPECT_TRUE(restored.GetMute());

    aByteWriter second;
    SaveSoundState(&restored, second);
    EXPECT_EQ(std::vector<uint8_t>(second.bytes().begin(), second.bytes().end()),
        std::vector<uint8_t>(first.bytes().begin(), first.bytes().end() - 1));
    held.reset();

    // A record of a stopped sound stops the one it is loaded into.
    saved.Stop();
    aByteWriter stopped;
    SaveSoundState(&saved, stopped);
    aByteReader stoppedIn(stopped.bytes());
    ASSERT_TRUE(LoadSoundState(stoppedIn, &restored));
    EXPECT_FALSE(restored.IsPlaying());
}

TEST(SoundState, AbsentTruncatedAndFlagDamagedRecordsLeaveTheSoundAlone)
{
    SoundFiles files;
    aSound sound;
    ASSERT_TRUE(sound.Load(files.longWav, "~SFX~", false));
    sound.Play(false, false);

    // An absent record is one byte long and counts as success. The 0x55 behind it belongs to
    // whoever reads next, so the position must be 1.
    const uint8_t absent[] = { 0, 0x55 };
    aByteReader absentIn(absent, sizeof absent);
    EXPECT_TRUE(LoadSoundState(absentIn, &sound));
    EXPECT_EQ(absentIn.position(), 1u);
    EXPECT_TRUE(sound.IsPlaying());

    // The source is never played and has a volume of 0.1. If a bad record were applied even in
    // part, the target would stop or leave its volume of 1, so the two checks in the loops below
    // notice it. Nothing holds the output, so the 2000 ms file has to outlast them.
    aSound source;
    ASSERT_TRUE(source.Load(files.longWav, "~SFX~", false));
    source.SetGroup("cut");
    source.SetVolume(0.1f);
    aByteWriter full;
    SaveSoundState(&source, full);
    // Every shorter prefix, including one that loses only the terminating zero of the name.
    for (size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        aByteReader in(full.data(), length);
        EXPECT_FALSE(LoadSoundState(in, &sound));
        EXPECT_TRUE(in.failed());
        EXPECT_TRUE(sound.IsPlaying());
        EXPECT_FLOAT_EQ(sound.GetVolume(), 1.f);
    }

    // Without a sound the record is still consumed whole.
    aByteReader noSound(full.bytes());
    EXPECT_TRUE(LoadSoundState(noSound, nullptr));
    EXPECT_EQ(noSound.remaining(), 0u);

    // The present byte and the four flags are flags: 0 or 1, anything else refused.
    for (size_t at = 0; at < 5; ++at) {
        // Each case starts from a fresh copy with one byte damaged, ten cases in total. The length
        // is right, so only the check of the value can refuse the record, and it must do so before
        // the sound is touched.
        for (const uint8_t value : { uint8_t(2), uint8_t(0xFF) }) {
            SCOPED_TRACE(at);
            std::vector<uint8_t> bad(full.bytes().begin(), full.bytes().end());
            bad[at] = value;
            aByteReader in(bad.data(), bad.size());
            EXPECT_FALSE(LoadSoundState(in, &sound));
            EXPECT_TRUE(in.failed());
            EXPECT_TRUE(sound.IsPlaying());
            EXPECT_FLOAT_EQ(sound.GetVolume(), 1.f);
        }
    }
}
