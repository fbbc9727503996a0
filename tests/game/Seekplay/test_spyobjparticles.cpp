/*
 * Checks scene objects that wrap a particle system, driving them through Reset, Update, zoom,
 * position, alpha and copying and then inspecting the live system behind each one. The fixture
 * loads one template system, and each object made from it works on its own copy, so the template
 * stays available as the unscaled reference for expected settings. Most tests must call Reset
 * first, because it fills the system with the live particles that bounds, hits and scaling depend
 * on. A fixed random seed keeps the emitted particles repeatable.
 */
#include "Seekplay/SpyObjParticles.h"

#include "gfx/a_particlemanager.h"
#include "gfx/a_particles.h"
#include "spyobj_media_fixture.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A particle object whose hit threshold a test may set, as no description can.
class ClickableParticles : public CSpyObjParticles {
public:
    void SetAlphaClick(uint8_t value) { m_alphaClick = value; }
};

struct LiveParticle {
    float size, dSize, life;
};

// Copies the values out of the system's linked list, so a snapshot taken before a zoom change
// still holds the old numbers when the particles themselves have been altered.
std::vector<LiveParticle> live(const aParticleSystem& system)
{
    std::vector<LiveParticle> out;
    for (const aParticle* p = system.getParticles(); p; p = p->next)
        out.push_back({ p->size, p->dSize, p->life });
    return out;
}

// The room's particle system "sparks": endless emission, 30 steps a second, sizes 2 → 1 with
// variation 0.5, lives 1..2 s, a 4 x 6 rectangle emitter, textured with the 4x4 white image
// "dot" of the particles' image group.
class SpyObjParticlesTest : public vexo_test::SpyObjMediaTest {
protected:
    void SetUp() override
    {
        SpyObjMediaTest::SetUp();
        // Sizes and lives are drawn with variation, so the seed is set anew for every test and
        // does not depend on which tests ran earlier.
        a_srand(7);
        loadImage(
            "dot", 4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; }, "particles");
        // The emitter sides differ, 4 and 6, so a zoom applied to the wrong axis shows up in
        // expectScaled.
        m_dir.write("fx/sparks.psys",
            "fps 30\nemitter_life -1\nemit_per_sec 20\nmax_particles 200\nemitter_type 1\n"
            "emitter_size 4 6\nsize 2 1 0.5\nparticle_life 1 2\nvelocity 10 20\n"
            "color FFFFFFFF FFFFFFFF\ntexture dot\n");
        m_res->GetParticleManager()->LoadFile(m_dir.path() + "fx/", "sparks", kRoom);
        m_template = m_res->GetParticleSystem("sparks", kRoom);
        ASSERT_NE(m_template, nullptr);
    }

    // The type parameter lets a test build a subclass from the same description; extra keys are
    // appended after the position, one per line.
    template <class T = CSpyObjParticles> std::unique_ptr<T> sparks(const std::string& keys = "")
    {
        return make<T>("sparks", "X = 30\nY = 20\n" + keys);
    }

    // The zoom-dependent settings equal the template's times the zoom.
    void expectScaled(const aParticleSystem& system, float zx, float zy)
    {
        // Only the second emitter side follows the vertical zoom; sizes and lives follow the
        // horizontal one. With zoom 2 and 3 the emitter 4 x 6 becomes 8 x 18, and the start size 2
        // becomes 4.
        const aParticleSystem::Settings& t = m_template->settings;
        const aParticleSystem::Settings& s = system.settings;
        EXPECT_FLOAT_EQ(s.size_start, t.size_start * zx);
        EXPECT_FLOAT_EQ(s.size_end, t.size_end * zx);
        EXPECT_FLOAT_EQ(s.size_var, t.size_var * zx);
        EXPECT_FLOAT_EQ(s.particle_life[0], t.particle_life[0] * zx);
        EXPECT_FLOAT_EQ(s.particle_life[1], t.particle_life[1] * zx);
        EXPECT_FLOAT_EQ(s.emitter_size[0], t.emitter_size[0] * zx);
        EXPECT_FLOAT_EQ(s.emitter_size[1], t.emitter_size[1] * zy);
        // Everything else is the template's.
        EXPECT_FLOAT_EQ(s.velocity[1], t.velocity[1]);
        EXPECT_EQ(s.emit_per_sec, t.emit_per_sec);
    }

    // Borrowed from the resource manager and read only; the fixture does not free it.
    const aParticleSystem* m_template = nullptr;
};

TEST_F(SpyObjParticlesTest, ResetFiresAtThePositionAndRunsFiveSeconds)
{
    auto object = sparks();
    aParticleSystem* system = object->GetSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_NE(system, m_template) << "an own copy";
    EXPECT_FALSE(object->IsAnimPlaying());

    // Paused beforehand so that the next check proves Reset lifts the pause.
    object->PauseAnim(true);
    object->Reset();
    EXPECT_FALSE(object->IsPaused());
    EXPECT_NEAR(system->getClock(), 5.f, 1e-3f);
    EXPECT_TRUE(system->isEmitting());
    EXPECT_TRUE(system->trackBounds);
    EXPECT_GT(system->getLiveCount(), 0u);
    EXPECT_EQ(system->getX(), 30.f);
    EXPECT_EQ(system->getY(), 20.f);
    EXPECT_TRUE(object->IsAnimPlaying());
    EXPECT_EQ(m_template->getLiveCount(), 0u) << "the template never runs";

    // The extent is the bounds round the live particles, unscaled.
    const aRect bounds = system->getBounds();
    // Rules out an empty rectangle, with which the two extent comparisons below could pass as 0
    // equal to 0.
    EXPECT_GT(bounds.width, 0);
    EXPECT_EQ(object->GetWidth(), float(bounds.width));
    EXPECT_EQ(object->GetHeight(), float(bounds.height));

    // Paused, the system stands; unpaused, it runs on.
    object->PauseAnim(true);
    object->Update(1.f);
    EXPECT_NEAR(system->getClock(), 5.f, 1e-3f);
    object->PauseAnim(false);
    object->Update(1.f);
    EXPECT_NEAR(system->getClock(), 6.f, 1e-3f);

    // A second Reset starts afresh.
    object->Reset();
    // The clock stood at 6, so a Reset that merely ran on would give 11.
    EXPECT_NEAR(system->getClock(), 5.f, 1e-3f);
}

TEST_F(SpyObjParticlesTest, ParticleObjectsNeverHit)
{
    // The description asks for threshold 0, yet the object keeps 255, the value at which nothing
    // hits.
    auto object = sparks("AlphaClick = 0\n");
    EXPECT_EQ(object->GetAlphaClick(), 255);
    object->Reset();
    const aRect b = object->GetSystem()->getBounds();
    // Guarantees that the point one pixel in from the corner really lies inside the bounds, so the
    // miss is due to the threshold.
    ASSERT_GT(b.width, 2);
    ASSERT_GT(b.height, 2);
    EXPECT_FALSE(object->HitTest(b.x + 1, b.y + 1));
    EXPECT_FALSE(object->HitTest(30, 20));

    // With a threshold below 255 the bounds decide, left and top edges inclusive, unrotated.
    auto clickable = sparks<ClickableParticles>();
    clickable->Reset();
    clickable->SetAlphaClick(0);
    clickable->SetAngle(1.f);
    EXPECT_EQ(clickable->GetAngle(), 0.f);
    const aRect r = clickable->GetSystem()->getBounds();
    EXPECT_TRUE(clickable->HitTest(r.x, r.y));
    // The last pixel inside is at x + width - 1: bounds at 20 with width 10 cover 20 to 29, and 30
    // already misses.
    EXPECT_TRUE(clickable->HitTest(r.x + r.width - 1, r.y + r.height - 1));
    EXPECT_FALSE(clickable->HitTest(r.x + r.width, r.y));
    EXPECT_FALSE(clickable->HitTest(r.x, r.y - 1));
}

TEST_F(SpyObjParticlesTest, SettingsAreTheTemplatesTimesTheZoomAfterEveryReset)
{
    auto object = sparks("ZoomX = 2\nZoomY = 3\n");
    object->Reset();
    expectScaled(*object->GetSystem(), 2.f, 3.f);
    // A Reset that multiplied the already scaled settings would turn the start size 2 into 8 here;
    // working from the template gives 4 again.
    object->Reset();
    expectScaled(*object->GetSystem(), 2.f, 3.f);

    // Zoom 0 and back: nothing divides by 0 and the settings come back whole.
    object->SetZoom(0.f, 0.f, false);
    expectScaled(*object->GetSystem(), 0.f, 0.f);
    for (const LiveParticle& p : live(*object->GetSystem())) {
        EXPECT_EQ(p.size, 0.f);
        EXPECT_EQ(p.life, 0.f);
    }
    // The ratio of new to old zoom would be 1 / 0 here, so live particles only have to stay
    // finite, while the settings can be rebuilt from the template.
    object->SetZoom(1.f, 1.f, false);
    expectScaled(*object->GetSystem(), 1.f, 1.f);
    for (const LiveParticle& p : live(*object->GetSystem()))
        EXPECT_TRUE(std::isfinite(p.size) && std::isfinite(p.dSize) && std::isfinite(p.life));
    object->Update(0.5f);
    EXPECT_TRUE(object->IsAnimPlaying());
}

TEST_F(SpyObjParticlesTest, LiveParticlesScaleByTheRatioOfTheZooms)
{
    auto object = sparks("ZoomX = 2\nZoomY = 2\n");
    object->Reset();
    const std::vector<LiveParticle> before = live(*object->GetSystem());
    ASSERT_FALSE(before.empty());
    // The horizontal ratio is 3 / 2 = 1.5. The vertical one, 2.5, must not touch size, growth or
    // life.
    object->SetZoom(3.f, 5.f, false);
    expectScaled(*object->GetSystem(), 3.f, 5.f);
    const std::vector<LiveParticle> after = live(*object->GetSystem());
    ASSERT_EQ(after.size(), before.size());
    // Pairing by index works because no Update runs between the snapshots, so the list keeps its
    // particles and their order.
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_FLOAT_EQ(after[i].size, before[i].size * 1.5f);
        EXPECT_FLOAT_EQ(after[i].dSize, before[i].dSize * 1.5f);
        EXPECT_FLOAT_EQ(after[i].life, before[i].life * 1.5f);
    }
}

TEST_F(SpyObjParticlesTest, PositionMovesTheEmitterAndTheParticles)
{
    auto object = sparks();
    object->Reset();
    aParticleSystem* system = object->GetSystem();
    const float firstX = system->getParticles()->x;
    object->SetPosition(40.f, 25.f);
    EXPECT_EQ(system->getX(), 40.f);
    EXPECT_EQ(system->getY(), 25.f);
    // The object moves from 30 to 40, so a particle already in flight shifts by the same 10.
    EXPECT_FLOAT_EQ(system->getParticles()->x, firstX + 10.f);

    // PlayAnim kills the particles and fires anew at the object's position.
    object->PlayAnim();
    // Unlike Reset, PlayAnim does not run the system ahead, so nothing is alive until the next
    // update.
    EXPECT_EQ(system->getLiveCount(), 0u);
    EXPECT_TRUE(system->isEmitting());
    EXPECT_EQ(system->getX(), 40.f);
}

TEST_F(SpyObjParticlesTest, AlphaFadesTheParticlesAndTheColourDoesNot)
{
    auto object = sparks("Color = FF000000\n");
    object->Reset();
    // Counts pixels with any red, green or blue, ignoring the alpha byte.
    const auto lit = [](const std::vector<uint32_t>& pixels) {
        size_t count = 0;
        for (uint32_t argb : pixels)
            count += (argb & 0xFFFFFF) != 0;
        return count;
    };
    EXPECT_GT(lit(draw(*object)), 0u) << "a black colour does not darken the particles";
    object->SetAlpha(0.f);
    EXPECT_EQ(lit(draw(*object)), 0u);
    EXPECT_EQ(lit(draw(*object, true)), 0u) << "no icon form";
}

TEST_F(SpyObjParticlesTest, CopiesAndIconsAndMissingTemplates)
{
    auto object = sparks("ZoomX = 2\n");
    object->Reset();
    // The request is ignored: a particle object never enters the inventory state.
    object->SetInInventory(true);
    EXPECT_FALSE(object->IsInInventory());
    EXPECT_FALSE(object->HasIcon());

    CSpyObjParticles copy;
    copy.CopyFrom(*object);
    ASSERT_NE(copy.GetSystem(), nullptr);
    EXPECT_NE(copy.GetSystem(), object->GetSystem());
    EXPECT_EQ(copy.GetTemplate(), m_template);
    // The copy takes over template and zoom but not the live particles; it stays empty until its
    // own Reset.
    EXPECT_EQ(copy.GetSystem()->getLiveCount(), 0u);
    EXPECT_TRUE(copy.GetSystem()->hasTexture());
    // ZoomY was not given and counts as 1, so only the horizontal values double.
    expectScaled(*copy.GetSystem(), 2.f, 1.f);
    copy.Reset();
    expectScaled(*copy.GetSystem(), 2.f, 1.f);
    EXPECT_GT(copy.GetSystem()->getLiveCount(), 0u);

    // Must exist before the object is made, since the message is logged during creation.
    vexo_test::LogCapture log;
    auto ghost = make<CSpyObjParticles>("ghost", "X = 1\nY = 1\n");
    EXPECT_TRUE(log.contains("CParticleManager. Cannot find particle: ghost"));
    // Without a template there is no system, and each of these calls has to cope with that.
    ghost->Reset();
    ghost->Update(1.f);
    ghost->SetZoom(2.f, 2.f, true);
    EXPECT_EQ(ghost->GetSystem(), nullptr);
    EXPECT_FALSE(ghost->IsAnimPlaying());
    EXPECT_EQ(ghost->GetWidth(), 0.f);
    draw(*ghost);

    // Nothing is saved beyond the base object's payload, and skipping it consumes exactly as many
    // bytes, so whatever follows in a save stays aligned.
    EXPECT_EQ(payload(*object).size(), CSpyObject::kPayloadSize);
    EXPECT_EQ(skipped(*object, payload(*object)), long(CSpyObject::kPayloadSize));
}

} // namespace
