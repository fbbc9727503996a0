/*
 * Tests the particle system from its text file to the quads it draws. Most tests write a few
 * settings to a scratch file, build a system from it, call fire() and then update() with chosen
 * frame times, and read the result from the linked list that getParticles() returns. The drawing
 * tests add an application and a graphics server whose renderer records vertices and blend words,
 * so render() can be checked without a screen. Step sizes and rates are picked so that the
 * expected positions, counts and colours can be worked out by hand.
 */
#include "gfx/a_particles.h"

#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "platform/render.h"
#include "support/damaged_files.h"
#include "support/test_support.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// A null renderer that keeps every quad and blend word it is given.
class QuadRecorder final : public platform::Renderer {
public:
    // The base class gets the size for clip and dimension queries, while an inner null renderer of
    // the same size handles creating, updating and destroying textures.
    QuadRecorder(int w, int h) : Renderer(w, h), m_inner(platform::Renderer::createNull(w, h)) {}

    std::vector<platform::QuadVertex> quads; // 4 per quad, in the order received
    std::vector<platform::TextureId> textures; // one per quad
    std::vector<uint32_t> blendWords;

    bool isNull() const override { return true; }
    void clear(uint32_t) override {}
    platform::TextureId createTexture(int w, int h, const uint32_t* p, int pitch) override
    {
        return m_inner->createTexture(w, h, p, pitch);
    }
    bool updateTexture(platform::TextureId t, const platform::PixelRect& r, const uint32_t* p,
        int pitch) override
    {
        return m_inner->updateTexture(t, r, p, pitch);
    }
    bool supportsCompressed() const override { return false; }
    platform::TextureId createCompressedTexture(platform::CompressedFormat, int, int,
        const void*, size_t) override
    {
        return 0;
    }
    void destroyTexture(platform::TextureId t) override { m_inner->destroyTexture(t); }
    void setBlendWord(uint32_t word) override { blendWords.push_back(word); }
    void setLinearFilter(bool) override {}
    void setClipRect(const platform::PixelRect&) override {}
    platform::PixelRect clipRect() const override { return {0, 0, m_width, m_height}; }
    void drawQuads(platform::TextureId t, const platform::QuadVertex* v, size_t n) override
    {
        // n counts quads, so v holds n * 4 vertices. The texture id is stored n times, which keeps
        // textures[i] matched to quads[4 * i] through quads[4 * i + 3].
        quads.insert(quads.end(), v, v + n * 4);
        textures.insert(textures.end(), n, t);
    }
    void drawQuadsRaw(platform::TextureId t, const platform::QuadVertex* v, size_t n) override
    {
        // Raw quads land in the same vectors, so a test sees them whichever of the two calls the
        // server makes.
        drawQuads(t, v, n);
    }
    void flush() override {}
    void drawPrimitive(platform::Primitive, const platform::ColorVertex*, size_t) override {}
    void present() override {}
    bool readPixels(const platform::PixelRect&, uint32_t*) override { return false; }
    platform::PointF windowToBackBuffer(float x, float y) const override { return {x, y}; }
    platform::PointF backBufferToWindow(float x, float y) const override { return {x, y}; }
    std::string rendererName() const override { return {}; }
    std::string vendorName() const override { return {}; }
    std::string versionString() const override { return {}; }
    int videoMemoryMB() const override { return 0; }

private:
    std::unique_ptr<platform::Renderer> m_inner;
};

// The directory is created on first use and shared by all tests here until the program ends, so
// two tests that write the same file name would overwrite each other.
vexo_test::TempDir& scratch()
{
    static vexo_test::TempDir dir;
    return dir;
}

// A system read from the text, without image manager.
aParticleSystem fromText(const std::string& text)
{
    // The counter gives each text its own file (s1.psys, s2.psys and so on), so a test can build
    // several systems without reusing a name.
    static int files = 0;
    return aParticleSystem(scratch().write("s" + std::to_string(++files) + ".psys", text));
}

// A system whose particles go straight down at 10 px/s from (0, 0), live long, and keep their
// size and colour; fps 10, so a step moves a particle by 1 px.
aParticleSystem straightDown()
{
    // With emitter_life 0, fire() emits emit_per_sec particles at once, here exactly one. Both
    // spread limits are a quarter turn, so the random angle has no room: cosine 0 and sine 1 give
    // a velocity of (0, 10), and y grows downwards.
    aParticleSystem system = fromText("fps 10\n"
                                      "emitter_life 0\n"
                                      "emit_per_sec 1\n"
                                      "spread 1.5707964 1.5707964\n"
                                      "velocity 10 10\n"
                                      "particle_life 100 100\n"
                                      "size 1 1 0\n"
                                      "color FFFFFFFF FFFFFFFF 0 0\n");
    system.setPosition(0.f, 0.f);
    return system;
}

// --- Reading the file ----------------------------------------------------------------------------

TEST(ParticleSystemFile, MissingOrEmptyFileKeepsTheDefaults)
{
    // Three sources that set nothing: a path that was not written, a file without bytes, and a
    // file of blank lines. All must leave the same defaults.
    for (const aParticleSystem& system :
        {aParticleSystem(scratch().file("none.psys")), fromText(""), fromText("\n\n")}) {
        const aParticleSystem::Settings& s = system.settings;
        EXPECT_EQ(s.max_particles, 100u);
        EXPECT_EQ(s.emit_per_sec, 30u);
        // With fps 0 the clock stands still, so a system needs an fps setting before its particles
        // can move or age.
        EXPECT_EQ(s.fps, 0);
        EXPECT_EQ(s.emitter_type, 0);
        // A negative life means endless emission; the emission tests rely on this default whenever
        // they leave emitter_life out.
        EXPECT_FLOAT_EQ(s.emitter_life, -1.f);
        // The default spread ends at a full turn in radians.
        EXPECT_FLOAT_EQ(s.spread[1], 6.2831855f);
        EXPECT_FLOAT_EQ(s.particle_life[0], 2.f);
        EXPECT_FLOAT_EQ(s.particle_life[1], 3.f);
        EXPECT_FLOAT_EQ(s.velocity[0], 30.f);
        EXPECT_FLOAT_EQ(s.velocity[1], 50.f);
        EXPECT_FLOAT_EQ(s.size_start, 1.f);
        EXPECT_FLOAT_EQ(s.color_start.alpha, 1.f);
        EXPECT_FLOAT_EQ(s.color_end.alpha, 0.f);
        EXPECT_FLOAT_EQ(s.color_end.red, 1.f);
        EXPECT_FALSE(system.hasTexture());
        EXPECT_EQ(system.getTextureName(), "");
    }
}

// Each row builds one system and compares the log with the expected fault. One valid key is enough
// to make a file good, even next to a line of garbage.
TEST(ParticleSystemFile, AFileWithoutSettingsIsLoggedWithItsName)
{
    // This text covers both a file without bytes and no file at all. A file holding only blank
    // lines does have content, so it gets the other text.
    const char* const empty = "is empty or missing";
    const char* const unknown = "holds no particle settings";
    const struct {
        const char* name;
        std::string text; // "-": no file
        const char* fault; // null: a good file, nothing logged
    } cases[] = {
        {"empty.psys", "", empty},
        {"blank.psys", "\n\n \n", unknown},
        {"noise.psys", vexo_test::randomBytes(2048, 18), unknown},
        {"unknown.psys", "colour 0xFF00FF00\nspeed 3\n", unknown},
        {"missing.psys", "-", empty},
        {"one.psys", "garbage here\nfps 25\n", nullptr},
    };
    for (const auto& c : cases) {
        // For "-" only the path is formed and nothing is written, which is how the missing file
        // comes about.
        const std::string path
            = c.text == "-" ? scratch().file(c.name) : scratch().write(c.name, c.text);
        // The capture must exist before the system does, because the constructor reads the file
        // and logs the fault.
        vexo_test::LogCapture log;
        const aParticleSystem system(path);
        EXPECT_EQ(log.count("aParticleSystem. Particle file '"), c.fault ? 1u : 0u) << c.name;
        if (c.fault) {
            EXPECT_TRUE(log.contains("aParticleSystem. Particle file '" + path + "' " + c.fault))
                << c.name;
        }
    }
}

// Each row's text goes through a real file and the row's check then looks at the parsed settings.
// Fields a row leaves out, or fails to parse, are expected to hold their defaults.
TEST(ParticleSystemFile, KeysAndValues)
{
    using Check = std::function<void(const aParticleSystem&)>;
    // Declared ahead of the table because one check captures it by reference and runs later, in
    // the loop.
    const std::string longName(150, 't');
    const struct {
        const char* name;
        std::string text;
        Check check;
    } cases[] = {
        {"ints", "max_particles 7\nfps 25\nemitter_type 2\nemit_per_sec 12\nblend_mode 257\n",
            [](const aParticleSystem& p) {
                EXPECT_EQ(p.settings.max_particles, 7u);
                EXPECT_EQ(p.settings.fps, 25);
                EXPECT_EQ(p.settings.emitter_type, 2);
                EXPECT_EQ(p.settings.emit_per_sec, 12u);
                EXPECT_EQ(p.settings.blend_mode, 257u);
            }},
        {"floats and blanks", "  emitter_size\t3.5  -2\nemitter_angle 0.25\nemitter_life 4\r\n"
                              "gravity 1 2\nwind 3 4\nradial_acc 5 6\ntangential_acc 7 8\n",
            [](const aParticleSystem& p) {
                // Leading blanks, a tab and a double space all count as separators, and the \r
                // before a line end does not spoil the number in front of it.
                EXPECT_FLOAT_EQ(p.settings.emitter_size[0], 3.5f);
                EXPECT_FLOAT_EQ(p.settings.emitter_size[1], -2.f);
                EXPECT_FLOAT_EQ(p.settings.emitter_angle, 0.25f);
                EXPECT_FLOAT_EQ(p.settings.emitter_life, 4.f);
                EXPECT_FLOAT_EQ(p.settings.gravity[1], 2.f);
                EXPECT_FLOAT_EQ(p.settings.wind[0], 3.f);
                EXPECT_FLOAT_EQ(p.settings.radial_acc[1], 6.f);
                EXPECT_FLOAT_EQ(p.settings.tangential_acc[0], 7.f);
            }},
        {"three-value keys and flags", "spin 1 2 3\nsize 4 5 6\nspin_by_dir 5\nspread_relative 1\n",
            [](const aParticleSystem& p) {
                // Three-value keys are read as start, end and variation, so "spin 1 2 3" starts at
                // 1 and varies by 3, and "size 4 5 6" ends at 5.
                EXPECT_FLOAT_EQ(p.settings.spin_start, 1.f);
                EXPECT_FLOAT_EQ(p.settings.spin_var, 3.f);
                EXPECT_FLOAT_EQ(p.settings.size_end, 5.f);
                EXPECT_FLOAT_EQ(p.settings.size_var, 6.f);
                // The flag is given as 5, so it is not only 1 that turns it on.
                EXPECT_TRUE(p.settings.spin_by_dir);
                EXPECT_TRUE(p.settings.spread_relative);
            }},
        {"colour words", "color 80FF0000 0000ff33 0.5 0.25\n",
            [](const aParticleSystem& p) {
                // Colour words are hexadecimal in the order alpha, red, green, blue, in either
                // letter case. 80FF0000 gives alpha 0x80 = 128 of 255 and full red; 0000ff33 gives
                // alpha 0, full green and blue 0x33.
                EXPECT_FLOAT_EQ(p.settings.color_start.alpha, 128.f / 255.f);
                EXPECT_FLOAT_EQ(p.settings.color_start.red, 1.f);
                EXPECT_FLOAT_EQ(p.settings.color_start.green, 0.f);
                EXPECT_FLOAT_EQ(p.settings.color_end.alpha, 0.f);
                EXPECT_FLOAT_EQ(p.settings.color_end.green, 1.f);
                EXPECT_FLOAT_EQ(p.settings.color_end.blue, 0x33 / 255.f);
                EXPECT_FLOAT_EQ(p.settings.color_var, 0.5f);
                EXPECT_FLOAT_EQ(p.settings.alpha_var, 0.25f);
            }},
        {"bad values leave fields", "fps x\nvelocity 1 y\nparticle_life\ncolor zz\nspin_by_dir no\n",
            [](const aParticleSystem& p) {
                EXPECT_EQ(p.settings.fps, 0);
                EXPECT_FLOAT_EQ(p.settings.velocity[0], 1.f); // read up to the failure
                // Values are stored one by one: the 1 is taken, "y" stops the reading, and the
                // second value stays at its default of 50.
                EXPECT_FLOAT_EQ(p.settings.velocity[1], 50.f);
                EXPECT_FLOAT_EQ(p.settings.particle_life[0], 2.f);
                EXPECT_FLOAT_EQ(p.settings.color_start.alpha, 1.f);
                EXPECT_FALSE(p.settings.spin_by_dir);
            }},
        {"later key wins", "fps 10\nfps 20\ntexture a\ntexture b\n",
            [](const aParticleSystem& p) {
                EXPECT_EQ(p.settings.fps, 20);
                EXPECT_EQ(p.getTextureName(), "b");
            }},
        {"keys are exact", "FPS 10\nfps: 11\nfpsx 12\nmax_particles10\n",
            [](const aParticleSystem& p) {
                // A key must match as a whole word and in case, so "FPS", "fps:" and "fpsx" are
                // ignored, as is a key with its number attached.
                EXPECT_EQ(p.settings.fps, 0);
                EXPECT_EQ(p.settings.max_particles, 100u);
            }},
        {"long key matches nothing", std::string(101, 'k') + " 5\nfps" + std::string(98, 's') + " 3\n",
            [](const aParticleSystem& p) { EXPECT_EQ(p.settings.fps, 0); }},
        {"long texture name is cut", "texture " + longName + "\n",
            [&longName](const aParticleSystem& p) {
                // Of the 150 letters the first 100 are kept, and the name is still accepted.
                EXPECT_EQ(p.getTextureName(), longName.substr(0, 100));
            }},
        {"negative unsigned wraps", "max_particles -1\nemit_per_sec -2\n",
            [](const aParticleSystem& p) {
                // A minus sign is not rejected in an unsigned field: -1 becomes 2^32 - 1 and -2
                // becomes 2^32 - 2. The burst test uses this to ask for a huge count.
                EXPECT_EQ(p.settings.max_particles, 0xFFFFFFFFu);
                EXPECT_EQ(p.settings.emit_per_sec, 0xFFFFFFFEu);
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The system is a temporary that lives until the end of this statement, so a check must
        // not keep a pointer into it.
        c.check(fromText(c.text));
    }
}

// --- Emission ------------------------------------------------------------------------------------

TEST(ParticleSystemEmission, FpsZeroNeverAdvances)
{
    // No fps is given, so it is 0. The ten updates below add up to 0.4 s, which at 100 particles
    // per second would give about 40 if the clock ran.
    aParticleSystem system = fromText("emit_per_sec 100\n");
    system.fire();
    EXPECT_TRUE(system.isEmitting());
    for (int i = 0; i < 10; ++i)
        system.update(0.04f);
    EXPECT_EQ(system.getClock(), 0.f);
    EXPECT_EQ(system.getLiveCount(), 0u);
}

// Covers the burst form of fire(): with emitter_life 0 the whole emission happens inside the call,
// and the system does not count as emitting afterwards.
TEST(ParticleSystemEmission, BurstEmitsAtOnceUpToTheCap)
{
    aParticleSystem system = fromText("emitter_life 0\nemit_per_sec 30\nmax_particles 50\n");
    system.fire();
    EXPECT_FALSE(system.isEmitting());
    EXPECT_EQ(system.getLiveCount(), 30u);
    // A second burst adds to the live particles: 30 + 30 would be 60, and max_particles cuts it to
    // 50.
    system.fire();
    EXPECT_EQ(system.getLiveCount(), 50u);

    // The rate wraps to 2^32 - 1 and the file allows 5000 particles, yet the count has to end at
    // kParticleCap.
    aParticleSystem big = fromText("emitter_life 0\nemit_per_sec -1\nmax_particles 5000\n");
    big.fire();
    EXPECT_EQ(big.getLiveCount(), aParticleSystem::kParticleCap);
    uint32_t listed = 0;
    // Walking the list checks that the links agree with the live counter, not just that the
    // counter stops.
    for (const aParticle* p = big.getParticles(); p; p = p->next)
        ++listed;
    EXPECT_EQ(listed, aParticleSystem::kParticleCap);
}

TEST(ParticleSystemEmission, TimedEmissionCarriesTheFraction)
{
    // 4 particles/s in steps of 1/8 s: half a particle per step.
    aParticleSystem system = fromText("fps 8\nemit_per_sec 4\nparticle_life 100 100\n");
    system.fire();
    ASSERT_TRUE(system.isEmitting());
    // The emission sum runs 0.5, 1, 1.5, 2, 2.5, 3 and its whole part is the count. Eighths are
    // exact in binary, so no rounding can shift a particle to another step.
    const uint32_t expected[] = {0, 1, 1, 2, 2, 3};
    for (uint32_t count : expected) {
        system.update(0.125f);
        EXPECT_EQ(system.getLiveCount(), count) << "clock " << system.getClock();
    }

    // Frame time shorter than a step accumulates until a whole step is due.
    aParticleSystem slow = fromText("fps 8\nemit_per_sec 8\nparticle_life 100 100\n");
    slow.fire();
    slow.update(0.1f);
    // 0.1 s is shorter than the 0.125 s step, so nothing runs yet. The next call brings the sum to
    // 0.2 s: one step runs and 0.075 s is carried over.
    EXPECT_EQ(slow.getClock(), 0.f);
    slow.update(0.1f);
    EXPECT_FLOAT_EQ(slow.getClock(), 0.125f);
    EXPECT_EQ(slow.getLiveCount(), 1u);
    slow.update(0.05f); // 0.075 carried + 0.05 = one more step
    EXPECT_FLOAT_EQ(slow.getClock(), 0.25f);
    EXPECT_EQ(slow.getLiveCount(), 2u);
}

TEST(ParticleSystemEmission, EmitterLifeEndsEmissionWithOnStop)
{
    // The callback captures nothing, so it can report only through statics. They outlive the test
    // body, hence the reset before use.
    static int stops = 0;
    static uint32_t user = 0;
    stops = 0;
    aParticleSystem system = fromText("fps 10\nemit_per_sec 10\nemitter_life 0.5\nparticle_life 100 100\n");
    system.onStop = [](aParticleSystem*, uint32_t u) {
        ++stops;
        user = u;
    };
    system.onStopUser = 77;
    system.fire();
    for (int i = 0; i < 20; ++i)
        system.update(0.1f);
    EXPECT_FALSE(system.isEmitting());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(user, 77u);
    // 0.5 s at 10 particles per second makes 5. One either way is allowed because 0.1 s steps are
    // not exact in binary.
    EXPECT_GE(system.getLiveCount(), 4u);
    EXPECT_LE(system.getLiveCount(), 6u);

    // Endless emission runs until stop; killAll ends it without on-stop.
    aParticleSystem endless = fromText("fps 10\nemit_per_sec 10\nparticle_life 100 100\n");
    // Both systems share the counter, so an unwanted on-stop call from this one would raise stops
    // to 2 in the last check.
    endless.onStop = system.onStop;
    endless.fire();
    for (int i = 0; i < 50; ++i)
        endless.update(0.1f);
    EXPECT_TRUE(endless.isEmitting());
    EXPECT_NEAR(double(endless.getLiveCount()), 50.0, 1.0);
    // killAll() empties the list, ends the emission and sets the clock back to 0, all without
    // calling onStop.
    endless.killAll();
    EXPECT_FALSE(endless.isEmitting());
    EXPECT_EQ(endless.getLiveCount(), 0u);
    EXPECT_EQ(endless.getClock(), 0.f);
    EXPECT_EQ(stops, 1);
}

// Replays one emission by hand: after the same seed, the test draws numbers in the expected order
// and compares each field. Adding, dropping or reordering a draw in the emission changes every
// later value and fails here.
TEST(ParticleSystemEmission, RandomDrawsFollowTheFixedOrder)
{
    aParticleSystem system = fromText("emitter_life 0\nemit_per_sec 1\nemitter_type 1\n"
                                      "emitter_size 4 6\nemitter_angle 0.5\n"
                                      "particle_life 1 3\nradial_acc -1 1\ntangential_acc 2 4\n"
                                      "wind 5 7\ngravity 8 9\nsize 1 3 0.5\n"
                                      "color FF000000 00FFFFFF 0.75 0.5\n"
                                      "spread 0 1\nvelocity 10 20\nspin 0.5 1.5 0.25\n");
    system.setPosition(100.f, 50.f);
    // Seeding comes right before fire(), so anything drawn while the system was built has no
    // influence.
    a_srand(1234);
    system.fire();
    // The number after the emission serves as a marker. The replay must reach the same number at
    // the end, which shows that both sides drew equally often.
    const int next = a_rand();
    const aParticle* p = system.getParticles();
    ASSERT_NE(p, nullptr);

    a_srand(1234);
    // Maps a draw of 0 to a and 32767 to b. Each statement makes at most one draw, because the
    // order in which C++ evaluates function arguments is not fixed.
    const auto rnd = [](double a, double b) { return float(a + a_rand() * (b - a) / 32767.0); };
    const float life = rnd(1, 3);
    EXPECT_FLOAT_EQ(p->life, life);
    EXPECT_FLOAT_EQ(p->radial, rnd(-1, 1));
    EXPECT_FLOAT_EQ(p->tangential, rnd(2, 4));
    EXPECT_FLOAT_EQ(p->wind, rnd(5, 7));
    EXPECT_FLOAT_EQ(p->gravity, rnd(8, 9));
    // The variation moves the start towards the end value: from 1 to 3 with 0.5, the start lies
    // between 1 and 2. The rate then spreads what is left over the life, so the size reaches 3 at
    // death.
    const float size = 1.f + 2.f * rnd(0, 0.5);
    EXPECT_FLOAT_EQ(p->size, size);
    EXPECT_FLOAT_EQ(p->dSize, (3.f - size) / life);
    // The start colour is black and the end colour white, so red equals the drawn share itself.
    // Alpha has a draw of its own and runs from 1 towards 0.
    const float t = rnd(0, 0.75);
    EXPECT_FLOAT_EQ(p->red, t);
    EXPECT_FLOAT_EQ(p->alpha, 1.f - rnd(0, 0.5));
    const float angle = rnd(0, 1);
    EXPECT_FLOAT_EQ(p->dirX, std::cos(angle));
    const float speed = rnd(10, 20);
    EXPECT_FLOAT_EQ(p->velY, std::sin(angle) * speed);
    EXPECT_FLOAT_EQ(p->spin, 0.5f + rnd(0, 0.25));
    // The emitter size acts as a half extent: 4 by 6 lets the offset run from -4 to 4 and from -6
    // to 6.
    const float u = rnd(-4, 4);
    const float v = rnd(-6, 6);
    const float c = std::cos(0.5f);
    const float s = std::sin(0.5f);
    // The offset (-u, -v) is turned by the emitter angle of 0.5 and added to the emitter's
    // position (100, 50).
    EXPECT_FLOAT_EQ(p->x, 100.f - u * c + v * s);
    EXPECT_FLOAT_EQ(p->y, 50.f - u * s - v * c);
    EXPECT_EQ(p->originX, p->x);
    EXPECT_EQ(a_rand(), next) << "the emission drew more or fewer numbers";
}

// The change rates are differences divided by the life, so a life of 0 would make them infinite or
// NaN without special treatment. Particles are still emitted and die in the first step, each with
// its onDeath call.
TEST(ParticleSystemEmission, ZeroLifeKeepsTheRecordFinite)
{
    aParticleSystem system = fromText("fps 10\nemitter_life 0\nemit_per_sec 3\nparticle_life 0 0\n");
    int deaths = 0;
    // The callback cannot capture the local counter, so a static pointer leads it there; it is set
    // anew on each run.
    static int* counter = nullptr;
    counter = &deaths;
    system.onDeath = [](aParticleSystem*, aParticle*, uint32_t) { ++*counter; };
    system.fire();
    for (const aParticle* p = system.getParticles(); p; p = p->next) {
        EXPECT_TRUE(std::isfinite(p->dSize));
        EXPECT_TRUE(std::isfinite(p->dAlpha));
        EXPECT_TRUE(std::isfinite(p->dSpin));
    }
    system.update(0.1f);
    EXPECT_EQ(system.getLiveCount(), 0u);
    EXPECT_EQ(deaths, 3);
}

// Guards against an update that never returns. A step is about 2.3e-10 s, while neighbouring
// floats near 0.04 are about 3.7e-9 apart, so subtracting a step leaves the accumulator as it was.
TEST(ParticleSystemEmission, HugeStepRateEndsTheUpdate)
{
    // fps -1 is 4,294,967,295 steps per second: the step no longer changes the accumulator.
    aParticleSystem system = fromText("fps -1\nemitter_life 0\nemit_per_sec 5\n");
    system.fire();
    system.update(0.04f);
    EXPECT_GT(system.getClock(), 0.f);
    // Infinity minus a step is still infinity, and NaN stays NaN, so neither can be counted down
    // to zero. The calls must return, and the later normal update must still find all five
    // particles.
    system.update(std::numeric_limits<float>::infinity());
    system.update(std::nanf(""));
    system.update(0.04f);
    EXPECT_EQ(system.getLiveCount(), 5u);
}

// --- Movement ------------------------------------------------------------------------------------

TEST(ParticleSystemColliders, BounceKillStopAndTheThreshold)
{
    // Floor at y = 2.5, inside above it (normal up). The particle falls 1 px a step.
    aParticleCollider floor{0.f, 2.5f, 0.f, -1.f, aParticleCollider::Bounce, 0.5f};
    aParticleSystem bounce = straightDown();
    bounce.addCollider(&floor);
    bounce.fire();
    bounce.update(0.1f); // y 1
    bounce.update(0.1f); // y 2
    bounce.update(0.1f); // would be 3: bounced back to 2
    const aParticle* p = bounce.getParticles();
    // The step that would cross the floor is undone, so y returns to 2. The velocity turns round
    // and is scaled by the collider's 0.5, from 10 to -5, and the origin moves from the birth
    // point to the bounce point.
    EXPECT_FLOAT_EQ(p->y, 2.f);
    EXPECT_FLOAT_EQ(p->velY, -5.f);
    EXPECT_FLOAT_EQ(p->originY, 2.f);
    bounce.update(0.1f);
    EXPECT_FLOAT_EQ(p->y, 1.5f);

    floor.kind = aParticleCollider::Stop;
    aParticleSystem stop = straightDown();
    stop.addCollider(&floor);
    stop.fire();
    for (int i = 0; i < 5; ++i)
        stop.update(0.1f);
    p = stop.getParticles();
    // Steps one and two reach y 1 and 2. The third would cross the floor, so the particle goes
    // back to 2 and loses its velocity, and the remaining steps leave it there.
    EXPECT_FLOAT_EQ(p->y, 2.f);
    EXPECT_EQ(p->velY, 0.f);

    floor.kind = aParticleCollider::Kill;
    aParticleSystem kill = straightDown();
    kill.addCollider(&floor);
    kill.fire();
    for (int i = 0; i < 3; ++i)
        kill.update(0.1f);
    // Kill does not remove the particle within the step that hits: it stays in the list at y 3,
    // behind the floor, until the next update takes it out.
    ASSERT_EQ(kill.getLiveCount(), 1u);
    EXPECT_FLOAT_EQ(kill.getParticles()->y, 3.f); // the movement stands
    kill.update(0.1f);
    EXPECT_EQ(kill.getLiveCount(), 0u);

    // Exactly 0.001 behind the line is not affected, a little more is.
    for (const float behind : {0.001f, 0.0011f}) {
        // The wall is level and the particle flies along x at y 0, so its distance behind the wall
        // stays constant. At 0.001 it moves on to x 1; at 0.0011 the Stop collider holds it at x
        // 0.
        aParticleCollider wall{0.f, -behind, 0.f, -1.f, aParticleCollider::Stop, 0.f};
        aParticleSystem system = fromText("fps 10\nemitter_life 0\nemit_per_sec 1\n"
                                          "particle_life 100 100\nspread 0 0\nvelocity 10 10\n");
        system.setPosition(0.f, 0.f);
        system.addCollider(&wall);
        system.fire();
        system.update(0.1f);
        EXPECT_EQ(system.getParticles()->x, behind == 0.001f ? 1.f : 0.f) << behind;
    }
}

// Three areas act on a resting particle at (0, 0): two contain it and one lies elsewhere, so the
// accelerations must add up from the first two only.
TEST(ParticleSystemForces, AreasAccelerateParticlesInsideThem)
{
    aParticleForceArea right{-1.f, -1.f, 0.f, 0.f, 100.f, 0.f};  // holds (0, 0) on its edge
    aParticleForceArea up{-1.f, -1.f, 1.f, 1.f, 0.f, -50.f};
    aParticleForceArea away{10.f, 10.f, 20.f, 20.f, 1000.f, 1000.f};
    aParticleSystem system = fromText("fps 10\nemitter_life 0\nemit_per_sec 1\n"
                                      "particle_life 100 100\nvelocity 0 0\n");
    system.setPosition(0.f, 0.f);
    system.addForceArea(&right);
    system.addForceArea(&up);
    system.addForceArea(&away);
    system.fire();
    system.update(0.1f);
    const aParticle* p = system.getParticles();
    // 100 px/s² over a 0.1 s step gives 10 px/s, and -50 gives -5. The new velocity already counts
    // for the position in the same step, so x is 1 and not 0.
    EXPECT_FLOAT_EQ(p->velX, 10.f);
    EXPECT_FLOAT_EQ(p->velY, -5.f);
    EXPECT_FLOAT_EQ(p->x, 1.f);
    system.clearForceAreas();
    system.update(0.1f);
    // With the areas cleared the velocity keeps its value, so the force ends at once and nothing
    // slows the particle down.
    EXPECT_FLOAT_EQ(p->velX, 10.f);
}

// A motion moves the emitter for a set time and may end the emission when it is over. The two
// moving modes differ only in whether live particles go along; the waiting mode just lets the time
// pass.
TEST(ParticleSystemMotion, PathsCarryOrLeaveParticlesAndEndEmission)
{
    static int stops = 0;
    stops = 0;
    for (const uint32_t mode : {aParticleSystem::MotionCarry, aParticleSystem::MotionEmitterOnly}) {
        SCOPED_TRACE(mode);
        aParticleSystem system = fromText("fps 8\nemit_per_sec 8\nparticle_life 100 100\n"
                                          "velocity 0 0\n");
        system.onStop = [](aParticleSystem*, uint32_t) { ++stops; };
        system.setPosition(0.f, 0.f);
        system.fire();
        system.update(0.125f); // one particle at (0, 0)
        ASSERT_EQ(system.getLiveCount(), 1u);
        const aParticle* first = system.getParticles();
        // With the rate at 0 no new particle joins the list, but the system still counts as
        // emitting. The end of the motion is therefore what stops it.
        system.settings.emit_per_sec = 0;
        system.startMotion(mode, 0.5f, true, 20.f, 0.f, 0.f, 40.f);
        system.update(0.5f);
        // x = 20 t, y = 20 t² at t = 0.5.
        EXPECT_FLOAT_EQ(system.getX(), 10.f);
        EXPECT_FLOAT_EQ(system.getY(), 5.f);
        // Carry shifts the particle by the emitter's 10 px. In the other mode it stays where it
        // was born, as its own velocity is 0.
        EXPECT_FLOAT_EQ(first->x, mode == aParticleSystem::MotionCarry ? 10.f : 0.f);
        EXPECT_EQ(system.getMotionMode(), aParticleSystem::MotionNone);
        EXPECT_FALSE(system.isEmitting());
        system.update(0.5f);
        // Half a second more changes nothing, because a finished motion no longer moves the
        // emitter.
        EXPECT_FLOAT_EQ(system.getX(), 10.f);
    }
    // One on-stop call for each of the two modes; the wait below adds the third.
    EXPECT_EQ(stops, 2);

    aParticleSystem wait = fromText("fps 10\nemit_per_sec 1\n");
    wait.onStop = [](aParticleSystem*, uint32_t) { ++stops; };
    wait.fire();
    wait.startMotion(aParticleSystem::MotionWait, 0.3f, true);
    wait.update(0.2f);
    // After 0.2 s the 0.3 s wait is still running; the next update passes its end and stops the
    // emission.
    EXPECT_TRUE(wait.isEmitting());
    wait.update(0.2f);
    EXPECT_FALSE(wait.isEmitting());
    EXPECT_EQ(stops, 3);

    // fireAt and setPosition cancel a motion.
    wait.startMotion(aParticleSystem::MotionCarry, 5.f, false, 1.f, 1.f);
    wait.fireAt(3.f, 4.f);
    EXPECT_EQ(wait.getMotionMode(), aParticleSystem::MotionNone);
}

TEST(ParticleSystemMotion, MoveToShiftsLiveParticlesAndFireAtDoesNot)
{
    aParticleSystem system = straightDown();
    system.fire();
    aParticle* p = system.getParticles();
    // Moving the particle off the emitter separates shifting from placing: a shift by 10 gives 15,
    // while placing it at the emitter would give 10.
    p->x = 5.f;
    system.moveTo(10.f, 20.f);
    EXPECT_FLOAT_EQ(p->x, 15.f);
    EXPECT_FLOAT_EQ(p->y, 20.f);
    EXPECT_FLOAT_EQ(p->originY, 20.f);
    system.fireAt(100.f, 100.f);
    EXPECT_FLOAT_EQ(p->x, 15.f);
    // A new particle goes to the front of the list, so the head is the one just fired, while p
    // still points to the older one.
    EXPECT_FLOAT_EQ(system.getParticles()->x, 100.f);
}

TEST(ParticleSystemBounds, TrackedRectangleAroundLiveParticles)
{
    aParticleSystem system = fromText("fps 10\nemitter_life 0\nemit_per_sec 2\n"
                                      "particle_life 100 100\nvelocity 0 0\n");
    system.trackBounds = true;
    system.setPosition(0.f, 0.f);
    system.fire();
    // The particles are placed by hand and have no velocity, so the update computes the rectangle
    // from exactly these points.
    system.getParticles()->x = -3.7f;
    system.getParticles()->y = 2.2f;
    system.getParticles()->next->x = 8.9f;
    system.getParticles()->next->y = 5.f;
    system.update(0.1f);
    // The extent is computed first and then cut to whole numbers: 8.9 + 3.7 = 12.6 gives 12,
    // whereas the cut corners -3 and 8 would give 11. The height is 5 - 2.2 = 2.8, cut to 2.
    EXPECT_EQ(system.getBounds(), aRect(-3, 2, 12, 2));
    // Beyond the 16-bit fields the values saturate.
    system.getParticles()->x = -40000.f;
    system.getParticles()->next->y = 70000.f;
    system.update(0.1f);
    // The left edge stops at -32768, but the width still comes from the real positions: 40008.9
    // gives 40008. The height of 69997.8 stops at 65535.
    EXPECT_EQ(system.getBounds(), aRect(-32768, 2, 40008, 65535));
    system.killAll();
    EXPECT_EQ(system.getBounds().width, 0);
}

// --- Copies --------------------------------------------------------------------------------------

TEST(ParticleSystemCopy, AssignmentTakesSettingsButKeepsOwnState)
{
    aParticleCollider wall{0.f, 0.f, 1.f, 0.f, aParticleCollider::Kill, 0.f};
    aParticleSystem source = fromText("fps 20\nemit_per_sec 5\ntexture spark\n");
    source.onStopUser = 9;
    source.trackBounds = true;
    source.addCollider(&wall);
    source.setPosition(50.f, 60.f);

    aParticleSystem target = fromText("fps 10\nemit_per_sec 3\nemitter_life 0\n");
    target.setPosition(1.f, 2.f);
    target.fire();
    // Runs the target for a while so that it has a clock and live particles of its own before the
    // assignment.
    target.update(0.3f);
    ASSERT_EQ(target.getLiveCount(), 3u);
    const float clock = target.getClock();

    target = source;
    EXPECT_EQ(target.settings.fps, 20);
    EXPECT_EQ(target.settings.emit_per_sec, 5u);
    EXPECT_EQ(target.onStopUser, 9u);
    EXPECT_TRUE(target.trackBounds);
    // Assignment drops the target's live particles but leaves its clock and position alone. The
    // texture name is not taken over either, although the source has one.
    EXPECT_EQ(target.getLiveCount(), 0u);
    EXPECT_EQ(target.getParticles(), nullptr);
    EXPECT_EQ(target.getClock(), clock);
    EXPECT_EQ(target.getX(), 1.f);
    EXPECT_EQ(target.getTextureName(), "");

    // The copied collider link acts on the copy's particles: everything left of x = 0 dies.
    target.settings.emitter_life = 0.f;
    target.settings.velocity[0] = target.settings.velocity[1] = 0.f;
    target.settings.particle_life[0] = target.settings.particle_life[1] = 100.f;
    target.setPosition(-5.f, 0.f);
    target.fire();
    // The copied fps of 20 makes a step 0.05 s. The first step marks the particles that lie behind
    // the wall and the second removes them, as Kill needs one more update.
    target.update(0.05f);
    target.update(0.05f);
    EXPECT_EQ(target.getLiveCount(), 0u);

    const aParticleSystem copy(source);
    EXPECT_EQ(copy.settings.fps, 20);
    // A copy-constructed system starts at position 0 and does not take the source's 50.
    EXPECT_EQ(copy.getX(), 0.f);
}

// --- Drawing -------------------------------------------------------------------------------------

class ParticleRenderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The application is created before the server and outlives it; TearDown releases them in
        // the reverse order.
        m_app = std::make_unique<aApplication>();
        m_server = std::make_unique<aGraphServer>(64, 64, false, true, "test", 0, false, false,
            [this](platform::Window&, int w, int h) {
                auto recorder = std::make_unique<QuadRecorder>(w, h);
                // The server takes ownership of the renderer, so the plain pointer is kept before
                // the move. It is valid only until m_server is reset.
                m_recorder = recorder.get();
                return std::unique_ptr<platform::Renderer>(std::move(recorder));
            });
    }
    void TearDown() override
    {
        m_server.reset();
        m_app.reset();
    }

    std::unique_ptr<aApplication> m_app;
    std::unique_ptr<aGraphServer> m_server;
    QuadRecorder* m_recorder = nullptr;
};

// Fields are written straight into the live particles and render() follows without an update, so
// the quads show exactly these values in list order.
TEST_F(ParticleRenderTest, QuadsCarryRotationTextureRectAndSaturatedColour)
{
    const aImage image(32, 16);
    aParticleSystem system = fromText("emitter_life 0\nemit_per_sec 3\nblend_mode 1\n");
    const aRect rect(8, 4, 8, 4);
    system.setTexture(&image, &rect);
    system.fire();
    const float channels[3][4] = {{2.f, -1.f, 0.5f, 1.f}, {0.f, 1.f, 0.25f, 0.5f},
        {std::nanf(""), 0.999f, 0.001f, -3.f}};
    int i = 0;
    for (aParticle* p = system.getParticles(); p; p = p->next, ++i) {
        p->red = channels[i][0];
        p->green = channels[i][1];
        p->blue = channels[i][2];
        p->alpha = channels[i][3];
        p->x = 20.f;
        p->y = 10.f;
        p->size = 2.f;
        p->spin = 1.5707964f; // a quarter turn
    }
    // The system's alpha multiplies that of each particle: 1 * 0.5 gives 127.5 of 255, rounded to
    // 0x80, and 0.5 * 0.5 gives 0x40.
    system.setAlpha(0.5f);
    // The server gets a blend word that differs from the system's, and the record is then emptied,
    // so it holds only what render() sets.
    m_server->setBlendMode(0x100);
    m_recorder->blendWords.clear();
    system.render();

    ASSERT_EQ(m_recorder->quads.size(), 12u);
    // Channels are limited to 0..1 and rounded: 2 becomes FF, -1 and NaN become 00, 0.999 becomes
    // FF and 0.001 becomes 00.
    const uint32_t expected[3] = {0x80FF0080u, 0x4000FF40u, 0x0000FF00u};
    for (int q = 0; q < 3; ++q)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(m_recorder->quads[size_t(q * 4 + k)].argb, expected[q]) << q;
    // Half sizes 4 x 2 scaled by 2, turned by 90°: the top-left corner lands at
    // (x + hh·size, y − hw·size), and the corners keep the texture rectangle.
    const platform::QuadVertex& tl = m_recorder->quads[0];
    EXPECT_NEAR(tl.x, 24.f, 1e-4);
    EXPECT_NEAR(tl.y, 2.f, 1e-4);
    // The rectangle starts at (8, 4) in a 32 by 16 image, which gives 8/32 and 4/16. Its far
    // corner (16, 8) gives 0.5 for both.
    EXPECT_FLOAT_EQ(tl.u, 0.25f);
    EXPECT_FLOAT_EQ(tl.v, 0.25f);
    const platform::QuadVertex& br = m_recorder->quads[2];
    EXPECT_NEAR(br.x, 16.f, 1e-4);
    EXPECT_NEAR(br.y, 18.f, 1e-4);
    EXPECT_FLOAT_EQ(br.u, 0.5f);
    EXPECT_FLOAT_EQ(br.v, 0.5f);
    // The system's blend word for its quads, then the server's again.
    ASSERT_GE(m_recorder->blendWords.size(), 2u);
    EXPECT_EQ(m_recorder->blendWords.front(), 1u);
    EXPECT_EQ(m_recorder->blendWords.back(), 0x100u);
    EXPECT_EQ(m_server->getBlendMode(), 0x100u);
}

// Takes away one condition for drawing at a time. The recorder is not emptied in between, so a
// call that draws nothing shows as an unchanged count.
TEST_F(ParticleRenderTest, NothingWithoutTextureParticlesOrServer)
{
    const aImage image(8, 8);
    aParticleSystem system = fromText("emitter_life 0\nemit_per_sec 2\n");
    system.fire();
    system.render();
    EXPECT_TRUE(m_recorder->quads.empty());

    system.setTexture(&image);
    aParticleSystem copy(system);
    copy.render(); // no live particles
    EXPECT_TRUE(m_recorder->quads.empty());
    system.render();
    // Two particles with four corners each. Without a rectangle the whole image is used, so the
    // right edge has the coordinate 1.
    EXPECT_EQ(m_recorder->quads.size(), 8u);
    EXPECT_FLOAT_EQ(system.getU1(), 1.f);

    system.setTexture(nullptr);
    system.render();
    EXPECT_EQ(m_recorder->quads.size(), 8u);
}

// Uses a plain test instead of the fixture, so no application or server is set up when render()
// runs. The particles must come through the call unchanged.
TEST(ParticleRenderNoServer, RenderWithoutApplicationDrawsNothing)
{
    const aImage image; // no texture: the coordinates stay finite
    aParticleSystem system = fromText("emitter_life 0\nemit_per_sec 2\n");
    system.setTexture(&image);
    EXPECT_EQ(system.getU1(), 0.f);
    system.fire();
    system.render();
    EXPECT_EQ(system.getLiveCount(), 2u);
}

} // namespace
