// The splash screens: reading the settings, the timing of the fades, skipping by click or key,
// where pictures and videos land (read back from the back buffer), a missing picture, the sound
// and its volume, and the demo's own sequence.
#include "App/SplashManager.h"
#include "screens_fixture.h"
#include "sound/a_sound.h"
#include "support/theora_writer.h"
#include "vexo/gui/guidraw_fixture.h"
#include "vexo/sound/mgr_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using screens_test::kBlack;

// The two fade colours differ from each other and from black, so the background colour alone tells
// a test which phase the splash is in, or that the sequence is over.
constexpr uint32_t kFadeInColor = 0xFF102030;
constexpr uint32_t kFadeOutColor = 0xFF405060;
constexpr uint32_t kRed = 0xFFE02010;

// Seconds of the fade-in, the full show and the fade-out, in that order, so a case can write them
// as one short braced list.
struct Times {
    float in;
    float show;
    float out;
};

// The keys of one "splash" section; every key is written, so nothing is logged as missing.
struct Keys {
    // With no fades a default splash is at full alpha from its first update, so pixel tests can
    // compare exact colours without stepping through a fade-in.
    Times times { 0.f, 1.f, 0.f };
    int skip = 0;
    std::string image = "pic.bmp";
    std::string sound = std::string();
    int video = 0;
    int centered = 1;
};

// Formats one complete section as settings text. The result starts with its own section header, so
// several results can be joined with + to make a sequence. The colours are written as bare
// hexadecimal digits, the form the settings are read in.
std::string Splash(const Keys& k)
{
    // The whole section has to fit in 511 characters, because snprintf cuts off the rest. The
    // image and sound names therefore have to stay short.
    char text[512];
    std::snprintf(text, sizeof text,
        "[splash]\nimage = %s\nsound = %s\nvideo = %d\ncentered = %d\nfadeincolor = %X\n"
        "fadeoutcolor = %X\nfadeintime = %g\nshowtime = %g\nfadeouttime = %g\nskip = %d\n",
        k.image.c_str(), k.sound.c_str(), k.video, k.centered, kFadeInColor, kFadeOutColor,
        k.times.in, k.times.show, k.times.out, k.skip);
    return text;
}

class SplashTest : public screens_test::ScreensTest {
protected:
    // Writes the settings (and a 6x4 red picture "pic.bmp" beside them) and answers their path.
    std::string Settings(const std::string& text)
    {
        // The picture is written for every test, even when the settings name another file. The
        // damaged video case relies on this: it names this bitmap as a video.
        vexo_test::writeBmp(dir, "splash/pic.bmp", 6, 4, [](uint32_t, uint32_t) { return kRed; });
        // Each call overwrites the same file, so a test that goes through cases has to build its
        // manager from the new text before it writes the next one.
        return dir.write("splash/settings.ini", text);
    }
    uint32_t Background() const { return frame.graph->getBackgroundColor(); }

    // One frame: the input as the test set it, then the splash.
    bool Frame(SplashManager& splash, float dt)
    {
        // The input has to move on before the splash looks at it. In the other order a key would
        // take effect one frame late and the frame numbers of the skip cases would no longer hold.
        Step();
        return splash.Update(dt);
    }
    void Draw(SplashManager& splash)
    {
        NewScene();
        splash.Render();
    }
};

// Checks the timing without drawing, through the alpha and the background colour after each
// update. In the first case, at 0.5 s a frame, frames 1-2 fade in, 3-6 show and 7-8 fade out with
// alpha 0.5 and 0, and frame 9 answers false.
TEST_F(SplashTest, FadesAndHoldFollowTheTimes)
{
    // Per frame while the splash runs: its alpha and whether the background is the fade-in
    // ('i') or the fade-out ('o') colour. The frame after the last, Update answers false.
    const struct {
        const char* name;
        Times times;
        float dt;
        // One entry for each update that answers true. An empty list means that the very first
        // update already ends the sequence.
        std::vector<float> alphas;
        const char* backgrounds;
    } cases[] = {
        { "1 in, 2 shown, 1 out: four seconds", { 1.f, 2.f, 1.f }, 0.5f,
            { 0.5f, 1.f, 1.f, 1.f, 1.f, 1.f, 0.5f, 0.f }, "iiiiiioo" },
        { "no fades: shown from the first frame", { 0.f, 1.f, 0.f }, 0.25f, { 1.f, 1.f, 1.f, 1.f },
            "iiii" },
        { "a fade-in that runs out hands its frame to the show", { 0.5f, 1.f, 0.5f }, 0.75f,
            { 1.f, 1.f }, "ii" },
        { "nothing to show: over at the first frame", { 0.f, 0.f, 0.f }, 0.5f, {}, "" },
        { "fade-out only", { 0.f, 0.f, 1.f }, 0.25f, { 0.75f, 0.5f, 0.25f, 0.f }, "oooo" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SplashManager splash(Settings(Splash({ .times = c.times })));
        splash.Start(true);
        ASSERT_EQ(splash.GetCurrentIndex(), 0);
        // Start alone already sets the fade-in colour, and the alpha is 0 until the first update,
        // even for a splash without a fade-in.
        EXPECT_EQ(Background(), kFadeInColor);
        EXPECT_FLOAT_EQ(splash.GetAlpha(), 0.f);
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            ASSERT_TRUE(Frame(splash, c.dt));
            EXPECT_FLOAT_EQ(splash.GetAlpha(), c.alphas[i]);
            EXPECT_EQ(Background(), c.backgrounds[i] == 'i' ? kFadeInColor : kFadeOutColor);
        }
        // The ending update also clears the index and blacks the background. Further updates keep
        // answering false, so calling once too often does no harm.
        EXPECT_FALSE(Frame(splash, c.dt));
        EXPECT_EQ(splash.GetCurrentIndex(), -1);
        EXPECT_EQ(Background(), kBlack);
        EXPECT_FALSE(Frame(splash, c.dt));
    }
}

// Runs each case until the first splash is left and compares the frame in which that happens. A
// skip does not cut the splash off but brings its fade-out forward: Escape in frame 3 gives
// fade-out frames 4 and 5, and the splash is left in frame 6 instead of 9. A key held since the
// fade-in does not count, so the press itself has to fall in the show.
TEST_F(SplashTest, ClickOrKeyInTheShowSkips)
{
    // Three splashes of 0.5 s in, 1 s shown, 0.5 s out, stepped by 0.25 s: frames 1-2 fade in,
    // 3-6 show, 7-8 fade out, and frame 9 starts the second. Input is down in frames from..to.
    enum Input { kEscape, kSpace, kReturn, kLeftButton, kRightButton };
    const struct {
        const char* name;
        int skip;
        Input input;
        int from;
        int to;
        int leaveFrame; // the frame in which the first splash ends
        int next; // the index after it
    } cases[] = {
        { "no skip: a click changes nothing", 0, kLeftButton, 3, 3, 9, 1 },
        { "Escape in the fade-in does nothing", 1, kEscape, 1, 1, 9, 1 },
        { "Escape held from the fade-in does nothing", 1, kEscape, 1, 6, 9, 1 },
        { "Escape in the show starts the fade-out", 1, kEscape, 3, 3, 6, 1 },
        { "Space in the show", 1, kSpace, 4, 4, 7, 1 },
        { "a right click in the show", 1, kRightButton, 3, 3, 6, 1 },
        { "another key changes nothing", 1, kReturn, 3, 3, 9, 1 },
        { "skip 2: a click ends the sequence after this splash", 2, kLeftButton, 3, 3, 6, -1 },
        { "skip 2 in the fade-in does nothing", 2, kLeftButton, 2, 2, 9, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last splash has no fade-out: the first must still fade out by its own time.
        const Times times { 0.5f, 1.f, 0.5f };
        // Two more splashes follow the first, so an ordinary skip has an index 1 to go to, and
        // skip 2 is seen to end the sequence although others are still waiting.
        SplashManager splash(Settings(Splash({ .times = times, .skip = c.skip })
            + Splash({ .times = times, .skip = c.skip })
            + Splash({ .times = { 0.5f, 1.f, 0.f } })));
        splash.Start(true);
        std::vector<float> alphas;
        int frameNumber = 0;
        bool running = true;
        // The limit of 20 frames ends the loop when the expected index is never reached. The
        // checks below then fail instead of the test hanging.
        while (running && splash.GetCurrentIndex() != c.next && frameNumber < 20) {
            ++frameNumber;
            // The input starts empty in every frame, so a key or button is up again as soon as the
            // frame number passes the end of its range.
            now = vexo_test::InputState();
            if (frameNumber >= c.from && frameNumber <= c.to) {
                switch (c.input) {
                case kEscape:
                    now.keys = { 0x01 };
                    break;
                case kSpace:
                    now.keys = { 0x39 };
                    break;
                case kReturn:
                    now.keys = { 0x1C };
                    break;
                case kLeftButton:
                    now.buttons = 1;
                    break;
                case kRightButton:
                    now.buttons = 2;
                    break;
                }
            }
            running = Frame(splash, 0.25f);
            alphas.push_back(splash.GetAlpha());
        }
        EXPECT_EQ(frameNumber, c.leaveFrame);
        EXPECT_EQ(splash.GetCurrentIndex(), c.next);
        EXPECT_EQ(running, c.next != -1);
        ASSERT_GE(alphas.size(), 3u);
        // The last entry belongs to the frame that left the splash and the one before it to the
        // end of the fade-out at alpha 0. The third from the end is thus the first fade-out frame:
        // frame 7 without a skip, frame 4 after a skip in frame 3, each 0.25 s into 0.5 s.
        EXPECT_FLOAT_EQ(alphas[alphas.size() - 3], 0.5f) << "half-way through the fade-out";
        now = vexo_test::InputState();
    }
}

// Only sections named exactly "splash" count, so "[Splash]" with a capital is passed over like
// "[other]". The order of the keys within a section does not matter: here showtime comes after
// skip.
TEST_F(SplashTest, SettingsAreReadInFileOrder)
{
    // The capture has to exist before the manager, because the settings are read and missing keys
    // logged while the manager is constructed.
    vexo_test::LogCapture log;
    SplashManager splash(
        Settings("[other]\nimage = other.png\n"
                 "[splash]\nimage = a.png\nsound = s.wav\nvideo = 1\ncentered = 1\n"
                 "fadeincolor = ff102030\nfadeoutcolor = 80405060\n"
                 "fadeintime = 0.5\nfadeouttime = 1.25\nskip = 2\nshowtime = 3\n"
                 "[Splash]\nimage = ignored.png\n"
                 "[splash]\nimage =\nsound =\n"));
    const std::vector<SplashItem>& items = splash.GetItems();
    ASSERT_EQ(items.size(), 2u);
    // Image and sound names are relative to the folder of the settings file. An empty name stays
    // empty and does not turn into the bare folder path.
    const std::string folder = dir.path() + "splash/";
    EXPECT_EQ(items[0].image, folder + "a.png");
    EXPECT_EQ(items[0].sound, folder + "s.wav");
    EXPECT_TRUE(items[0].video);
    EXPECT_TRUE(items[0].centered);
    EXPECT_EQ(items[0].fadeInColor, 0xFF102030u);
    EXPECT_EQ(items[0].fadeOutColor, 0x80405060u);
    EXPECT_FLOAT_EQ(items[0].fadeInTime, 0.5f);
    EXPECT_FLOAT_EQ(items[0].fadeOutTime, 1.25f);
    EXPECT_FLOAT_EQ(items[0].showTime, 3.f);
    EXPECT_EQ(items[0].skip, 2);

    // Absent keys are logged and read as nothing.
    EXPECT_EQ(items[1].image, "");
    EXPECT_EQ(items[1].sound, "");
    EXPECT_FALSE(items[1].video);
    EXPECT_EQ(items[1].fadeInColor, 0u);
    EXPECT_FLOAT_EQ(items[1].showTime, 0.f);
    EXPECT_EQ(items[1].skip, 0);
    // A key that is absent is logged, while a key written with an empty value, like image in the
    // last section, is not.
    EXPECT_TRUE(log.contains("Cannot find key \"showtime\""));
    EXPECT_FALSE(log.contains("Cannot find key \"image\""));
    EXPECT_EQ(splash.GetCurrentIndex(), -1) << "nothing runs before Start";
}

// Negative values, not-a-number and values too large for a float are read as 0 with a log line.
// Text that is no number also gives 0, but without that line.
TEST_F(SplashTest, BadTimesReadAsZeroWithALogLine)
{
    const struct {
        const char* value;
        bool logged;
        float read;
    } cases[] = {
        { "-1", true, 0.f },
        { "-0.01", true, 0.f },
        { "nan", true, 0.f },
        { "-inf", true, 0.f },
        { "1e40", true, 0.f }, // beyond a float
        { "abc", false, 0.f },
        { "2.5", false, 2.5f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        vexo_test::LogCapture log;
        const std::string bad = c.value;
        // All the other keys are present, and the three times share the one value, so each case
        // checks the same rule for every time key.
        SplashManager splash(Settings("[splash]\nimage =\nsound =\nvideo = 0\ncentered = 0\n"
                                      "fadeincolor = 0\nfadeoutcolor = 0\nskip = 0\nfadeintime = "
            + bad + "\nshowtime = " + bad + "\nfadeouttime = " + bad + "\n"));
        ASSERT_EQ(splash.GetItems().size(), 1u);
        const SplashItem& item = splash.GetItems()[0];
        EXPECT_FLOAT_EQ(item.fadeInTime, c.read);
        EXPECT_FLOAT_EQ(item.showTime, c.read);
        EXPECT_FLOAT_EQ(item.fadeOutTime, c.read);
        // The log line names the splash by its index, then the key and the value as written, for
        // example: Splash 0: showtime "-1" read as 0.
        for (const char* key : { "fadeintime", "showtime", "fadeouttime" })
            EXPECT_EQ(
                log.contains(std::string("Splash 0: ") + key + " \"" + c.value + "\" read as 0"),
                c.logged)
                << key;
    }
}

// An empty file, a section name in the wrong case and text without sections all give an empty
// sequence. Start then leaves the index at -1, and drawing adds no quads.
TEST_F(SplashTest, WithoutSplashesTheSequenceIsOverAtOnce)
{
    for (const char* text : { "", "[Splash]\nimage = pic.bmp\n", "no sections at all\n" }) {
        SCOPED_TRACE(text);
        SplashManager splash(Settings(text));
        splash.Start(true);
        EXPECT_EQ(splash.GetCurrentIndex(), -1);
        EXPECT_FALSE(splash.Update(0.04f));
        const uint64_t before = Quads();
        Draw(splash);
        EXPECT_EQ(Quads(), before);
    }
    // The folder is never created, so this is a settings file that cannot be opened. It behaves
    // like an empty one.
    SplashManager missing(dir.path() + "nowhere/settings.ini");
    missing.Start(true);
    EXPECT_EQ(missing.GetCurrentIndex(), -1);
}

TEST_F(SplashTest, PicturesLandCentredOrStretched)
{
    // Centred at its own size: the 6x4 picture's corner at ((1024 - 6) / 2, (768 - 4) / 2).
    {
        SplashManager splash(Settings(Splash({})));
        splash.Start(true);
        ASSERT_TRUE(splash.Update(0.25f));
        Draw(splash);
        // The picture covers x 509 to 514 and y 382 to 385. These two pixels are its opposite
        // corners, and the three after them lie just outside its left, right and lower edges.
        EXPECT_EQ(Pixel(509, 382), kRed);
        EXPECT_EQ(Pixel(514, 385), kRed);
        EXPECT_EQ(Pixel(508, 382), kFadeInColor);
        EXPECT_EQ(Pixel(515, 382), kFadeInColor);
        EXPECT_EQ(Pixel(509, 386), kFadeInColor);
    }
    // Stretched over the screen: each quarter of a 2x2 picture fills a quarter of the screen.
    {
        // The sampled pixels include some right beside the borders at x 511/512 and y 383/384.
        // Their colours have to match exactly, so the stretched picture must not blend across its
        // quarters.
        const uint32_t quarters[4] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00 };
        vexo_test::writeBmp(dir, "splash/quarters.bmp", 2, 2,
            [&](uint32_t x, uint32_t y) { return quarters[y * 2 + x]; });
        SplashManager splash(Settings(Splash({ .image = "quarters.bmp", .centered = 0 })));
        splash.Start(true);
        ASSERT_TRUE(splash.Update(0.25f));
        Draw(splash);
        EXPECT_EQ(Pixel(0, 0), quarters[0]);
        EXPECT_EQ(Pixel(511, 383), quarters[0]);
        EXPECT_EQ(Pixel(512, 0), quarters[1]);
        EXPECT_EQ(Pixel(1023, 383), quarters[1]);
        EXPECT_EQ(Pixel(0, 384), quarters[2]);
        EXPECT_EQ(Pixel(1023, 767), quarters[3]);
    }
    // Half-way through the fade-in the picture is half drawn over the background.
    {
        // An update of 0.5 s in a fade-in of 1 s gives alpha 0.5.
        SplashManager splash(Settings(Splash({ .times = { 1.f, 1.f, 0.f } })));
        splash.Start(true);
        ASSERT_TRUE(splash.Update(0.5f));
        Draw(splash);
        // Each channel is the mean of the picture's and the background's: red (E0 + 10) / 2 = 78,
        // green 20, blue (10 + 30) / 2 = 20, all in hexadecimal. The comparison allows a small
        // difference for rounding.
        const uint32_t expected
            = 0xFF000000 | ((0xE0 + 0x10) / 2) << 16 | ((0x20 + 0x20) / 2) << 8 | (0x10 + 0x30) / 2;
        EXPECT_TRUE(vexo_test::nearColor(Pixel(510, 383), expected)) << std::hex << Pixel(510, 383);
    }
}

TEST_F(SplashTest, VideoFramesLandLikePictures)
{
    // One flat, light frame is enough, since the test asks where the video lands and not what it
    // shows. The pixels inside are therefore only required to differ from the background.
    vexo_test::TheoraVideoDesc desc;
    desc.width = 64;
    desc.height = 48;
    dir.write("splash/clip.ogv", vexo_test::makeTheoraVideo(desc, vexo_test::flatFill([](int) {
        return vexo_test::YuvSample { 200, 128, 128 };
    })));
    SplashManager splash(Settings(Splash({ .image = "clip.ogv", .video = 1 })));
    splash.Start(true);
    ASSERT_TRUE(splash.Update(0.1f));
    Draw(splash);
    // (1024 - 64) / 2, (768 - 48) / 2
    EXPECT_NE(Pixel(480, 360), kFadeInColor);
    // The last covered pixel is (480 + 63, 360 + 47). The checks after it lie one step outside the
    // left, right and lower edges.
    EXPECT_NE(Pixel(543, 407), kFadeInColor);
    EXPECT_EQ(Pixel(479, 360), kFadeInColor);
    EXPECT_EQ(Pixel(544, 360), kFadeInColor);
    EXPECT_EQ(Pixel(480, 408), kFadeInColor);
}

// A picture or video that did not load has no size; the sequence goes on and draws nothing
// (a stretched draw would divide by that size).
TEST_F(SplashTest, MissingMediaDrawNothingAndTheTimingGoesOn)
{
    const struct {
        const char* name;
        const char* image;
        int video;
        int centered;
    } cases[] = {
        { "missing picture, stretched", "gone.png", 0, 0 },
        { "missing picture, centred", "gone.png", 0, 1 },
        { "no picture named", "", 0, 0 },
        { "missing video, stretched", "gone.ogv", 1, 0 },
        { "damaged video, centred", "pic.bmp", 1, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sound is missing too, so every case also shows that a sound that cannot be loaded
        // does not hold up the sequence.
        SplashManager splash(Settings(Splash({ .times = { 0.5f, 0.5f, 0.5f },
            .image = c.image,
            .sound = "gone.wav",
            .video = c.video,
            .centered = c.centered })));
        splash.Start(true);
        int frames = 0;
        while (splash.Update(0.25f)) {
            ++frames;
            const uint64_t before = Quads();
            Draw(splash);
            EXPECT_EQ(Quads(), before);
            // Compared with the current background and not with a fixed colour, because the
            // background changes when the fade-out begins.
            EXPECT_EQ(Pixel(0, 0), Background());
            EXPECT_EQ(Pixel(512, 384), Background());
        }
        // Three phases of 0.5 s at 0.25 s a frame make six frames, the same as if the media had
        // loaded.
        EXPECT_EQ(frames, 6);
    }
}

TEST_F(SplashTest, SoundPlaysAtTheVolumeUntilItsSplashEnds)
{
    dir.write("splash/chime.wav", vexo_test::makeWav(44100));
    SplashManager withSound(Settings(Splash({ .times = { 0.f, 0.5f, 0.f }, .sound = "chime.wav" })
        + Splash({ .times = { 0.f, 0.5f, 0.f } })));
    // The volume is set before any sound exists, so the manager has to remember it and apply it
    // when Start creates the sound.
    withSound.SetVolume(0.25f);
    withSound.Start(true);
    // The manager owns the sound. This pointer is used only up to the updates below, which end the
    // splash and release it.
    aSound* sound = withSound.GetSound();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->IsLoaded());
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.25f);
    withSound.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.5f);

    // The second splash has no sound; the first's goes with its splash.
    withSound.Update(0.25f);
    withSound.Update(0.25f);
    // Two updates of 0.25 s use up the 0.5 s show, and this third one moves on to the second
    // splash.
    withSound.Update(0.25f);
    ASSERT_EQ(withSound.GetCurrentIndex(), 1);
    EXPECT_EQ(withSound.GetSound(), nullptr);

    // Stopping midway releases everything and blacks the background.
    withSound.Start(true);
    ASSERT_NE(withSound.GetSound(), nullptr);
    // The restarted splash gets a new sound, which takes the volume set last, 0.5, and not the one
    // from the first start.
    EXPECT_FLOAT_EQ(withSound.GetSound()->GetVolume(), 0.5f);
    withSound.Start(false);
    EXPECT_EQ(withSound.GetCurrentIndex(), -1);
    EXPECT_EQ(withSound.GetSound(), nullptr);
    EXPECT_EQ(Background(), kBlack);
    EXPECT_FALSE(withSound.Update(0.25f));
}

// The demo's sequence: two splashes whose pictures and sound load, the second ending the
// sequence when skipped.
TEST_F(SplashTest, DemoSequenceIsComplete)
{
    vexo_test::LogCapture log;
    SplashManager splash(std::string(VEXO_DEMO_DIR) + "/SplashScr/settings.ini");
    ASSERT_EQ(splash.GetItems().size(), 2u);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // log. The same holds for the last check of this test.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_EQ(splash.GetItems()[1].skip, SplashManager::kSkipAll);
    EXPECT_NE(splash.GetItems()[0].skip, SplashManager::kSkipNone);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Starts the given splash directly, so the second can be checked without playing the first
        // to its end.
        splash.StartItem(i);
        ASSERT_EQ(splash.GetCurrentIndex(), i);
        // A sound exists exactly when the settings name one, so a demo splash without sound passes
        // as well.
        EXPECT_EQ(splash.GetSound() != nullptr, !splash.GetItems()[i].sound.empty());
        if (splash.GetSound()) {
            EXPECT_TRUE(splash.GetSound()->IsLoaded());
        }
        // Steps through the fade-in until the picture is fully opaque. If the sequence ended
        // first, the assertion in the loop would leave the test instead of letting it loop on.
        while (splash.GetAlpha() < 1.f)
            ASSERT_TRUE(splash.Update(0.1f));
        const uint64_t before = Quads();
        Draw(splash);
        EXPECT_GT(Quads(), before) << "the picture is drawn";
    }
    // Checked again at the end, because loading the pictures and the sound could have logged
    // something since the settings were read.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

} // namespace
