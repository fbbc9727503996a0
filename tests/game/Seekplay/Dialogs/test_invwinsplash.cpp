/*
 * Drives the investigation-complete splash frame by frame and checks its phase timing, its scale
 * and alphas, its particles, and what it does when resources are missing. The fixture prepares the
 * sound and particle resources and then builds and initialises a splash, because the jingle's
 * length fixes the duration at that point. The tests then call Start, Update with fixed steps, and
 * Render, reading the phase and look in between. The last test instead draws on a recording
 * renderer and measures the output there.
 */
#include "Seekplay/Dialogs/InvestigationComplete.h"
#include "game/Seekplay/Dialogs/messages_fixture.h"
#include "game/Seekplay/investigation_fixture.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "gfx/a_particles.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundmanager.h"
#include "support/test_support.h"
#include "vexo/gfx/image_fixtures.h"
#include "vexo/sound/sound_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

using messages_test::MessagesTest;

namespace {

// Make() may be called more than once in a test; each call replaces the splash and the log
// capture.
class InvCompleteTest : public MessagesTest {
protected:
    // The jingle of that length (none: no sound) and, when asked, the particle template.
    void Make(std::optional<uint32_t> jingleMs, bool particles = true)
    {
        // The old splash goes first, so that it is no longer there when the sound entry it may
        // have used is unloaded.
        m_splash.reset();
        // Clears a jingle left by an earlier Make(), so that a call without a length really runs
        // with no sound.
        m_res->GetSoundManager()->UnloadEntry("investigation_completed.wav", "");
        if (jingleMs) {
            m_dir.write("investigation_completed.wav", sound_test::makeWav(*jingleMs));
            m_res->GetSoundManager()->LoadFile(m_dir.path(), "investigation_completed.wav", "");
        }
        // Passing false does not unload a template loaded earlier. A test that wants it absent has
        // to unload the entry itself.
        if (particles) {
            m_res->GetParticleManager()->SetImageManager(m_res->GetImageManager(), "");
            m_res->GetParticleManager()->LoadFile(m_dir.path(), "InvestigationComplete", "");
        }
        // The old capture is ended before the next is created; a plain assignment would construct
        // the new one while the old was still alive.
        m_log.reset();
        // Capturing starts before the splash exists, so messages from its Init() are in the log as
        // well as those from Start().
        m_log = std::make_unique<vexo_test::LogCapture>();
        m_splash = std::make_unique<CInvestigationComplete>();
        m_splash->Init();
    }
    // Frames of 0.1 s until the phase leaves `phase`; the seconds they took.
    float RunPhase(int32_t phase)
    {
        float seconds = 0.f;
        // The cap of 200 frames, 20 s, ends the loop if the phase never changes. If the splash is
        // not in `phase` to begin with, no update runs and the result is 0.
        for (int i = 0; i < 200 && m_splash->GetPhase() == phase; ++i) {
            m_splash->Update(0.1f);
            seconds += 0.1f;
        }
        return seconds;
    }
    // Draws one frame without looking at the pixels: it shows that rendering works in the current
    // state.
    void Render()
    {
        ASSERT_TRUE(m_server->beginScene());
        m_splash->Render();
        m_server->endScene();
    }

    std::unique_ptr<vexo_test::LogCapture> m_log;
    std::unique_ptr<CInvestigationComplete> m_splash;
};

} // namespace

TEST_F(InvCompleteTest, JingleLengthTimesThePhases)
{
    // The duration is the jingle cut to whole seconds, so 5,900 ms gives 5 s; without a jingle it
    // is 7 s. Growing and holding take half of it each, and a fade of 1 s follows, so the 5 s
    // splash runs for 6 s in all.
    struct Case {
        const char* what;
        std::optional<uint32_t> jingleMs;
        float duration;
        // The growing times are one frame above the exact half, 2.6 for 2.5, as the phase changes
        // on a frame. The tolerance of 0.11 allows one frame of 0.1 s plus float rounding.
        float growing, holding, fading; // seconds of each, to the frame
    };
    const Case cases[] = {
        { "5,900 ms jingle", 5900u, 5.f, 2.6f, 2.5f, 1.f },
        { "no jingle", std::nullopt, 7.f, 3.6f, 3.5f, 1.f },
    };
    for (const Case& c : cases) {
        Make(c.jingleMs);
        EXPECT_FLOAT_EQ(m_splash->GetDuration(), c.duration) << c.what;
        EXPECT_EQ(m_splash->GetPhase(), CInvestigationComplete::kIdle);
        m_splash->Start(false);
        EXPECT_TRUE(m_splash->IsRunning());
        // The three calls depend on their order: each starts in the phase where the previous one
        // stopped.
        EXPECT_NEAR(RunPhase(CInvestigationComplete::kGrowing), c.growing, 0.11f) << c.what;
        EXPECT_NEAR(RunPhase(CInvestigationComplete::kHolding), c.holding, 0.11f) << c.what;
        EXPECT_NEAR(RunPhase(CInvestigationComplete::kFading), c.fading, 0.11f) << c.what;
        EXPECT_FALSE(m_splash->IsRunning()) << c.what;
    }
}

TEST_F(InvCompleteTest, LookGrowsHoldsAndFades)
{
    Make(5900u);
    m_splash->Start(true);
    // Reads the look afresh at each call, so the checks below see the state after the latest
    // Update().
    const auto look = [this] { return m_splash->GetLook(); };
    // Growth runs linearly from these values to scale 1.8 and both alphas 1. Halfway that gives
    // 0.5 + 1.3 / 2 = 1.15 for the scale, 0.6 + 0.4 / 2 = 0.8 for the image and 0.5 for the
    // background.
    EXPECT_FLOAT_EQ(look().scale, 0.5f);
    EXPECT_FLOAT_EQ(look().imageAlpha, 0.6f);
    EXPECT_FLOAT_EQ(look().backgroundAlpha, 0.f);
    // Steps of 0.25 s are exact in binary, so the sums carry no rounding error and land exactly on
    // the middle of a phase.
    for (int i = 0; i < 5; ++i)
        m_splash->Update(0.25f); // 1.25 s: half the growth
    EXPECT_NEAR(look().scale, 1.15f, 1e-4f);
    EXPECT_NEAR(look().imageAlpha, 0.8f, 1e-4f);
    EXPECT_NEAR(look().backgroundAlpha, 0.5f, 1e-4f);
    for (int i = 0; i < 8; ++i)
        m_splash->Update(0.25f); // 3.25 s: holding
    EXPECT_EQ(m_splash->GetPhase(), CInvestigationComplete::kHolding);
    EXPECT_FLOAT_EQ(look().scale, 1.8f);
    EXPECT_FLOAT_EQ(look().imageAlpha, 1.f);
    for (int i = 0; i < 9; ++i)
        m_splash->Update(0.25f); // 5.5 s: half faded
    EXPECT_EQ(m_splash->GetPhase(), CInvestigationComplete::kFading);
    EXPECT_NEAR(look().imageAlpha, 0.5f, 1e-4f);
    // The fade lowers the image's alpha while the background is still at full strength.
    EXPECT_FLOAT_EQ(look().backgroundAlpha, 1.f);
    Render();
}

TEST_F(InvCompleteTest, JingleUnderASecondOnlyFades)
{
    // 800 ms are no whole second: nothing to grow in, so the growth counts as done.
    Make(800u);
    EXPECT_FLOAT_EQ(m_splash->GetDuration(), 0.f);
    m_splash->Start(false);
    // Taken before any Update(): the very first look must already be the grown one, with no
    // division by the zero growth time showing in it.
    const CInvestigationComplete::Look first = m_splash->GetLook();
    EXPECT_FLOAT_EQ(first.scale, 1.8f);
    EXPECT_FLOAT_EQ(first.imageAlpha, 1.f);
    EXPECT_FLOAT_EQ(first.backgroundAlpha, 1.f);
    Render();
    // Twelve frames of 0.1 s cover the 1 s fade with room for rounding. The alphas are checked
    // after each step, including the one that ends the fade, where an overshoot would push them
    // below 0.
    for (int i = 0; i < 12 && m_splash->IsRunning(); ++i) {
        m_splash->Update(0.1f);
        const CInvestigationComplete::Look look = m_splash->GetLook();
        EXPECT_GE(look.imageAlpha, 0.f);
        EXPECT_LE(look.imageAlpha, 1.f);
        EXPECT_GE(look.backgroundAlpha, 0.f);
        EXPECT_LE(look.backgroundAlpha, 1.f);
        Render();
    }
    EXPECT_FALSE(m_splash->IsRunning());
}

TEST_F(InvCompleteTest, StartBeforeInitAndCutShort)
{
    // A splash without Init() ignores both calls. CutShort() in particular must not move it to
    // idle, from where it would look ready to start.
    CInvestigationComplete splash;
    splash.Start(false);
    EXPECT_FALSE(splash.IsRunning());
    EXPECT_EQ(splash.GetPhase(), CInvestigationComplete::kNotInitialised);
    splash.CutShort();
    EXPECT_EQ(splash.GetPhase(), CInvestigationComplete::kNotInitialised);

    Make(5900u);
    m_splash->Start(false);
    // 3.0 s lies between the end of growing at 2.5 s and the end of holding at 5 s.
    for (int i = 0; i < 30; ++i)
        m_splash->Update(0.1f);
    ASSERT_EQ(m_splash->GetPhase(), CInvestigationComplete::kHolding);
    m_splash->CutShort();
    EXPECT_EQ(m_splash->GetPhase(), CInvestigationComplete::kIdle);
    // An update after the cut must not resume the sequence.
    m_splash->Update(0.1f);
    EXPECT_EQ(m_splash->GetPhase(), CInvestigationComplete::kIdle);
    Render();
}

TEST_F(InvCompleteTest, ParticlesFireAtTheCentreAndMissingResourcesAreLoggedNotDrawn)
{
    Make(5900u);
    ASSERT_NE(m_splash->GetParticles(), nullptr);
    m_splash->Start(false);
    // The centre of the 1024 by 768 screen.
    EXPECT_FLOAT_EQ(m_splash->GetParticles()->getX(), 512.f);
    EXPECT_FLOAT_EQ(m_splash->GetParticles()->getY(), 384.f);
    // Start(false) looks for Investigation_complete and Start(true) for The_end. Neither image is
    // loaded here, so the lookup is logged and the image stays null.
    EXPECT_EQ(m_splash->GetImage(), nullptr);
    EXPECT_TRUE(m_log->contains("aImageManager. Cannot find image: Investigation_complete"));
    Render();

    // The splash is released before its particle template is unloaded. Make() is then told not to
    // load the template again, so Init() fails to find it.
    m_splash.reset();
    m_res->GetParticleManager()->UnloadEntry("InvestigationComplete", "");
    Make(std::nullopt, false);
    EXPECT_EQ(m_splash->GetParticles(), nullptr);
    EXPECT_TRUE(m_log->contains("CParticleManager. Cannot find particle: InvestigationComplete"));
    m_splash->Start(true);
    EXPECT_TRUE(m_log->contains("aImageManager. Cannot find image: The_end"));
    m_splash->Update(0.1f);
    Render();
    // Missing image, particles and jingle do not stop the sequence; the splash still runs through
    // its timed phases.
    EXPECT_TRUE(m_splash->IsRunning());
}

namespace {

// The splash drawn on the recording renderer.
class InvCompleteDrawTest : public investigation_test::InvestigationDrawTest { };

} // namespace

TEST_F(InvCompleteDrawTest, VeilParticlesAndTitleScaledAndCentred)
{
    // At scale 1.15 this 100 by 50 image has to come out 115 by 57.5, which makes the size checks
    // below easy to follow.
    m_dir.write("Investigation_complete.png", vexo_test::makeSolidPng(100, 50, 0xFFFFFFFF));
    m_res->GetImageManager()->LoadFile(m_dir.path(), "Investigation_complete.png 8888 8888", "");
    CInvestigationComplete splash;
    splash.Init(); // no jingle: 7 s
    splash.Start(false);
    for (int i = 0; i < 7; ++i)
        splash.Update(0.25f); // 1.75 s: half the growth
    // Drops what was recorded so far, so that the first primitive and the last quad belong to this
    // frame.
    m_recorder->forget();
    ASSERT_TRUE(m_server->beginScene());
    splash.Render();
    m_server->endScene();

    // The veil over the whole screen, black at half the alpha.
    ASSERT_FALSE(m_recorder->primitives.empty());
    const std::vector<platform::ColorVertex>& veil = m_recorder->primitives.front();
    ASSERT_FALSE(veil.empty());
    float right = 0.f;
    float bottom = 0.f;
    for (const platform::ColorVertex& vertex : veil) {
        // Half of 255 is 127.5, cut to 127. The colour bits are 0, which is black.
        EXPECT_EQ(vertex.argb, 127u << 24);
        right = std::max(right, vertex.x);
        bottom = std::max(bottom, vertex.y);
    }
    EXPECT_GE(right, 1023.f);
    EXPECT_GE(bottom, 767.f);
    ASSERT_FALSE(m_recorder->quads.empty());
    // The title is drawn last, over the veil and the particles, so it is the final quad.
    const spyobj_test::DrawnQuad& title = m_recorder->quads.back();
    EXPECT_NEAR(title.width(), 115.f, 0.01f);
    EXPECT_NEAR(title.height(), 57.5f, 0.01f);
    // The exact left edge is 454.5 and the top 355.25; a tolerance of 0.51 lets the drawing round
    // to a whole pixel.
    EXPECT_NEAR(title.left(), (1024.f - 115.f) * 0.5f, 0.51f);
    EXPECT_NEAR(title.top(), (768.f - 57.5f) * 0.5f, 0.51f);
    // The image alpha of 0.8 times 255 is 204.
    EXPECT_EQ(title.v[0].argb >> 24, 204u);

    splash.CutShort();
    m_recorder->forget();
    ASSERT_TRUE(m_server->beginScene());
    splash.Render();
    m_server->endScene();
    // An idle splash draws nothing at all, not even a transparent veil.
    EXPECT_TRUE(m_recorder->quads.empty());
    EXPECT_TRUE(m_recorder->primitives.empty());
}
