// The street-map board alone, on a small grid of streets: picking by click (ends, distances,
// crossings, inked streets, a street of no length), the ruler and the pen over a street frame by
// frame, erasing with equal partners, the judging (IsSolved, HasMarkedTarget, CountUnmarked), the
// hint street and remark, ResetMarks at a fixed seed, Solve (also mid-stroke), the crossing test,
// what is drawn, and the record loaded whole or refused whole.
#include "Seekplay/Puzzles/StreetMapBoard.h"

#include "game/Seekplay/Puzzles/kit_probes.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_image.h"
#include "kernel/a_application.h"
#include "platform/render.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include "vexo/gfx/forwarding_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Board = CStreetMapBoard;
using Bytes = std::vector<uint8_t>;

// The generator's first value from a seed, as the engine defines it.
int FirstDraw(uint32_t seed)
{
    return static_cast<int>(((seed * 214013u + 2531011u) >> 16) & 0x7FFF);
}

// A sound that also keeps its pause.
class Probe : public kit_test::SoundProbe {
public:
    void SetPaused(bool value) override { paused = value; }
    bool GetPaused() override { return paused; }
    bool paused = false;
};

// The quads the images draw, with their texture.
class QuadRecorder : public vexo_test::ForwardingRenderer {
public:
    struct Quad {
        platform::TextureId texture = 0;
        platform::QuadVertex v[4];
    };
    using ForwardingRenderer::ForwardingRenderer;
    void drawQuads(platform::TextureId t, const platform::QuadVertex* v, size_t n) override
    {
        for (size_t i = 0; i < n; ++i) {
            Quad quad;
            quad.texture = t;
            for (int k = 0; k < 4; ++k)
                quad.v[k] = v[i * 4 + size_t(k)];
            quads.push_back(quad);
        }
        ForwardingRenderer::drawQuads(t, v, n);
    }
    std::vector<Quad> quads;
};

// A street from its centre line; the pen runs 4 pixels left and down of it, as the rooms place
// it, the stroke turned (counter-clockwise on the screen) to run along it.
Board::SStreet Street(float x1, float y1, float x2, float y2, std::vector<std::string> hints = {})
{
    Board::SStreet street;
    street.lineFrom = aVector2(x1, y1);
    street.lineTo = aVector2(x2, y2);
    street.pathFrom = aVector2(x1 - 4.f, y1 + 4.f);
    street.pathTo = aVector2(x2 - 4.f, y2 + 4.f);
    street.angle = std::atan2(x2 - x1, y2 - y1);
    street.hints = std::move(hints);
    return street;
}

// The grid: a1 and a2 across, b1 and b2 down, each crossing both of the others' kind.
//        150      250
//   a1 --+--------+--  y 100
//   a2 --+--------+--  y 200
Board::Streets Grid()
{
    return {
        { "a1", Street(100, 100, 300, 100, { "a1_far", "a1_wrong" }) },
        { "a2", Street(100, 200, 300, 200) },
        { "b1", Street(150, 50, 150, 250, { "b1_only" }) },
        { "b2", Street(250, 50, 250, 250) },
    };
}

class StreetMapBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        m_app = std::make_unique<aApplication>();
        m_graph = std::make_unique<aGraphServer>(1024, 768, false, true, "board", 0, false, false,
            [this](platform::Window&, int w, int h) -> std::unique_ptr<platform::Renderer> {
                auto recorder
                    = std::make_unique<QuadRecorder>(platform::Renderer::createNull(w, h));
                m_recorder = recorder.get();
                return recorder;
            });
        m_pen.createEmpty(120, 20);
        m_stroke.createEmpty(8, 16);
        m_ruler.createEmpty(300, 30);
        a_srand(1);
    }
    void TearDown() override
    {
        m_pen.release();
        m_stroke.release();
        m_ruler.release();
        m_graph.reset();
        m_app.reset();
    }

    // A board with the images, sounds and speed the rooms give it, placed at (0, 0).
    void Feed(Board& board, const Board::Streets& streets, const std::string& route,
        const std::map<std::string, std::string>& equal = {})
    {
        board.SetMarkerImage(&m_pen);
        board.SetStrokeImage(&m_stroke);
        board.SetLinerImage(&m_ruler);
        board.SetMarkerSpeed(500.f);
        board.SetPaintSound(&m_paint);
        board.SetLinerSound(&m_liner);
        board.SetCrossSound(&m_cross);
        board.SetEqualStreets(equal);
        board.SetTargetStreets(route);
        board.SetStreets(streets);
        board.Reset(0.f, 0.f);
    }

    // Each street's state as one letter: c clean, i inked, x crossed out.
    static std::string States(const Board& board)
    {
        std::string states;
        for (const auto& [name, street] : board.GetStreets())
            states += street.marked ? 'x' : street.clean ? 'c' : 'i';
        return states;
    }
    // Sets the states from such letters, in name order.
    static void SetStates(Board& board, const std::string& states)
    {
        ASSERT_EQ(states.size(), board.GetStreets().size());
        size_t i = 0;
        auto& streets = const_cast<Board::Streets&>(board.GetStreets());
        for (auto& [name, street] : streets) {
            street.marked = states[i] == 'x';
            street.clean = states[i] == 'c';
            ++i;
        }
    }

    // Frames of 1/60 s until the board is idle; how many it took (at most `limit`).
    static int RunToIdle(Board& board, int limit = 1000)
    {
        int frames = 0;
        while (board.IsBusy() && frames < limit) {
            board.Update(1.f / 60.f, false);
            ++frames;
        }
        return frames;
    }

    static Bytes SaveOf(const Board& board)
    {
        aByteWriter out;
        board.Save(out);
        return Bytes(out.bytes().begin(), out.bytes().end());
    }
    static bool Load(Board& board, const Bytes& bytes)
    {
        aByteReader in(bytes.data(), bytes.size());
        Board::Record record;
        if (!board.ReadRecord(in, record))
            return false;
        board.Apply(std::move(record));
        return true;
    }

    // The quads drawn with the image during one Render.
    std::vector<QuadRecorder::Quad> Drawn(const Board& board, float roomAlpha, const aImage& image)
    {
        m_recorder->quads.clear();
        m_graph->beginScene();
        board.Render(roomAlpha);
        m_graph->endScene();
        std::vector<QuadRecorder::Quad> quads;
        for (const auto& quad : m_recorder->quads)
            if (quad.texture == image.getTexture())
                quads.push_back(quad);
        return quads;
    }

    std::unique_ptr<aApplication> m_app;
    std::unique_ptr<aGraphServer> m_graph;
    QuadRecorder* m_recorder = nullptr;
    aImage m_pen;
    aImage m_stroke;
    aImage m_ruler;
    Probe m_paint;
    Probe m_liner;
    Probe m_cross;
};

TEST_F(StreetMapBoardTest, PlacingShiftsEveryStreetAndCleansIt)
{
    Board board;
    EXPECT_FLOAT_EQ(board.GetPickDistance(), Board::kInitialPickDistance);
    Feed(board, Grid(), "b1, a2");
    SetStates(board, "xicc");
    ASSERT_TRUE(board.MarkStreet("b2"));
    m_paint.playing = m_liner.playing = m_cross.playing = true;

    board.Reset(10.f, 20.f);
    EXPECT_EQ(States(board), "cccc");
    EXPECT_FLOAT_EQ(board.GetPickDistance(), Board::kPlacedPickDistance);
    EXPECT_FALSE(board.IsBusy());
    EXPECT_TRUE(board.GetCurrentStreet().empty());
    EXPECT_FALSE(m_paint.playing || m_liner.playing || m_cross.playing);
    const Board::SStreet& a1 = board.GetStreets().at("a1");
    EXPECT_EQ(a1.lineFrom, aVector2(110.f, 120.f));
    EXPECT_EQ(a1.lineTo, aVector2(310.f, 120.f));
    EXPECT_EQ(a1.pathFrom, aVector2(106.f, 124.f));
    EXPECT_EQ(a1.pathTo, aVector2(306.f, 124.f));
    // The definitions stay in the room's coordinates.
    EXPECT_EQ(board.GetDefinitions().at("a1").lineFrom, aVector2(100.f, 100.f));
}

TEST_F(StreetMapBoardTest, AClickPicksTheOneStreetWithinFivePixelsInsideItsEnds)
{
    const struct {
        const char* what;
        std::string states; // a1 a2 b1 b2, before the click
        float x, y;
        bool result;
        std::string name;
        std::string current;
        std::string erase;
        int crossSounds;
    } cases[] = {
        { "the middle of a clean street", "cccc", 200, 100, true, "a1", "a1", "", 0 },
        { "4.9 pixels off it", "cccc", 200, 104.9f, true, "a1", "a1", "", 0 },
        { "5 pixels off it", "cccc", 200, 105, false, "", "", "", 0 },
        { "its first end", "cccc", 100, 100, false, "", "", "", 0 },
        { "its last end", "cccc", 300, 100, false, "", "", "", 0 },
        { "a crossing", "cccc", 150, 100, true, "", "", "", 1 },
        { "near a crossing", "cccc", 152, 103, true, "", "", "", 1 },
        { "a crossed-out street", "cxcc", 200, 200, false, "a2", "", "a2", 0 },
        { "an inked street", "cicc", 200, 200, false, "a2", "", "a2", 0 },
        { "a crossing of a clean and a crossed-out street", "cccx", 250, 100, true, "", "", "", 1 },
        { "no street", "cccc", 200, 150, false, "", "", "", 0 },
    };
    for (const auto& c : cases) {
        Board board;
        Feed(board, Grid(), "b1, a2");
        SetStates(board, c.states);
        m_cross.plays = 0;
        std::string name = "stale";
        EXPECT_EQ(board.FindStreetAt(c.x, c.y, name), c.result) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
        EXPECT_EQ(board.GetCurrentStreet(), c.current) << c.what;
        EXPECT_EQ(board.GetEraseStreet(), c.erase) << c.what;
        EXPECT_EQ(m_cross.plays, c.crossSounds) << c.what;
        EXPECT_EQ(States(board), c.states) << c.what << ": a click changes no street";
    }
}

TEST_F(StreetMapBoardTest, AStreetOfNoLengthTakesNoClick)
{
    Board board;
    Feed(board, { { "dot", Street(50, 50, 50, 50) }, { "a1", Street(0, 60, 100, 60) } }, "a1");
    std::string name;
    EXPECT_FALSE(board.FindStreetAt(50.f, 50.f, name));
    EXPECT_TRUE(name.empty());
    EXPECT_TRUE(board.FindStreetAt(50.f, 57.f, name));
    EXPECT_EQ(name, "a1");
}

TEST_F(StreetMapBoardTest, TheRulerSlidesInThenThePenCrossesTheStreetOut)
{
    // A 100-pixel street; its pen path runs from (96, 404) to (196, 404).
    Board board;
    Feed(board, { { "s", Street(100, 400, 200, 400) } }, "");
    ASSERT_TRUE(board.MarkStreet("s"));
    EXPECT_EQ(m_liner.plays, 1);
    EXPECT_EQ(States(board), "i");
    EXPECT_TRUE(board.IsRulerMoving());
    EXPECT_FALSE(board.IsPenMoving());
    EXPECT_EQ(board.GetRuler().point, aVector2(620.f - 150.f, 730.f));
    EXPECT_FLOAT_EQ(board.GetRuler().progress, 0.f);
    const float length = std::hypot(620.f - 146.f, 730.f - 404.f);
    EXPECT_NEAR(board.GetRuler().length, length, 0.01f);
    // Busy: no second marking, not even by a hint.
    EXPECT_FALSE(board.MarkStreet("s"));

    // The ruler: 800 pixels a second, its progress the share of the way, its point left of the
    // path by half its width.
    float last = 0.f;
    int frames = 0;
    while (board.IsRulerMoving()) {
        ASSERT_LT(++frames, 100);
        EXPECT_TRUE(board.Update(1.f / 60.f, false));
        if (!board.IsRulerMoving())
            break;
        const float travelled = std::min(length, 800.f / 60.f * float(frames));
        EXPECT_NEAR(board.GetRuler().progress, travelled / length, 1e-3f) << frames;
        EXPECT_GT(board.GetRuler().progress, last);
        last = board.GetRuler().progress;
        EXPECT_FALSE(m_paint.playing);
    }
    EXPECT_EQ(frames, int(std::ceil(length / (800.f / 60.f))));
    EXPECT_FLOAT_EQ(board.GetRuler().progress, 1.f);
    EXPECT_NEAR(board.GetRuler().point.x, 146.f - 150.f, 0.01f);
    EXPECT_NEAR(board.GetRuler().point.y, 404.f, 0.01f);
    EXPECT_TRUE(board.IsPenMoving());
    EXPECT_TRUE(m_paint.playing);
    EXPECT_TRUE(m_paint.GetLoop());
    EXPECT_FLOAT_EQ(board.GetPen().step, 500.f);

    // The pen: 500 pixels a second, 50 more every frame; the stroke grows behind it.
    frames = 0;
    while (board.IsPenMoving()) {
        ASSERT_LT(++frames, 100);
        const bool moving = board.Update(1.f / 60.f, false);
        EXPECT_FLOAT_EQ(board.GetPen().step, 500.f + 50.f * float(frames));
        if (!board.IsPenMoving()) {
            EXPECT_FALSE(moving) << "the frame the pen arrives";
            break;
        }
        EXPECT_TRUE(moving);
        const aVector2 pen = board.GetPen().point;
        EXPECT_NEAR(pen.y, 404.f - 10.f, 0.01f);
        EXPECT_NEAR(board.GetPen().strokeScale.y, (pen.x - 96.f) / 16.f, 1e-3f);
        EXPECT_EQ(States(board), "i");
    }
    EXPECT_LE(frames, 12) << "a 100-pixel street takes under 0.2 s at 60 frames a second";
    EXPECT_EQ(States(board), "x");
    EXPECT_TRUE(board.GetCurrentStreet().empty());
    EXPECT_FALSE(m_paint.playing);
    EXPECT_FALSE(board.IsBusy());
}

TEST_F(StreetMapBoardTest, APausedFrameHoldsTheMarkingAndPausesThePaint)
{
    Board board;
    Feed(board, { { "s", Street(600, 700, 640, 700) } }, "");
    ASSERT_TRUE(board.MarkStreet("s"));
    board.Update(0.5f, false); // the ruler arrives: the pen starts
    ASSERT_TRUE(board.IsPenMoving());
    const Bytes before = SaveOf(board);
    EXPECT_FALSE(board.Update(1.f, true));
    EXPECT_TRUE(m_paint.paused);
    EXPECT_TRUE(board.IsPenMoving());
    m_paint.paused = false;
    EXPECT_EQ(SaveOf(board), before);
    board.Update(0.f, false);
    EXPECT_FALSE(m_paint.paused);
}

TEST_F(StreetMapBoardTest, MendedAStrokeWithoutHeightAndARulerWithoutWayStillEnd)
{
    // The ruler's rest point is the middle of this street's path: it has no way to go.
    Board board;
    Feed(board, { { "s", Street(604, 726, 644, 726) } }, "");
    board.SetStrokeImage(nullptr);
    ASSERT_TRUE(board.MarkStreet("s"));
    EXPECT_FLOAT_EQ(board.GetRuler().length, 0.f);
    EXPECT_TRUE(board.Update(1.f / 60.f, false));
    EXPECT_FLOAT_EQ(board.GetRuler().progress, 1.f);
    EXPECT_TRUE(board.IsPenMoving());
    EXPECT_EQ(RunToIdle(board), 5);
    EXPECT_EQ(States(board), "x");
    EXPECT_EQ(board.GetPen().strokeScale, aVector2(1.f, 0.f)) << "no stroke height: no scale";
    EXPECT_TRUE(Drawn(board, 1.f, m_stroke).empty());
}

TEST_F(StreetMapBoardTest, EqualPartnersAreInkedTogetherAndErasedTogether)
{
    Board board;
    Feed(board, Grid(), "b1, a2", { { "a1", "b2" }, { "b2", "a1" } });
    ASSERT_TRUE(board.MarkStreet("a1"));
    EXPECT_EQ(States(board), "icci");
    RunToIdle(board);
    EXPECT_EQ(States(board), "xcci") << "the partner stays inked";

    // The inked partner is clicked: both are erased at the next update, without a sound.
    std::string name;
    EXPECT_FALSE(board.FindStreetAt(250.f, 160.f, name));
    EXPECT_EQ(name, "b2");
    EXPECT_TRUE(board.HasEraseTarget());
    EXPECT_FALSE(board.MarkStreet("a2")) << "an erase waits";
    m_paint.plays = m_liner.plays = 0;
    EXPECT_FALSE(board.Update(0.f, false));
    EXPECT_EQ(States(board), "cccc");
    EXPECT_FALSE(board.HasEraseTarget());
    EXPECT_EQ(m_paint.plays + m_liner.plays + m_cross.plays, 0);
}

TEST_F(StreetMapBoardTest, TheMapIsJudgedByItsCleanStreets)
{
    const std::map<std::string, std::string> pair { { "a1", "b2" }, { "b2", "a1" } };
    const std::map<std::string, std::string> none;
    const std::map<std::string, std::string> routePair { { "a2", "b2" }, { "b2", "a2" } };
    const struct {
        const char* what;
        std::string states; // a1 a2 b1 b2
        const std::map<std::string, std::string>& equal;
        bool solved;
        bool markedTarget;
        uint16_t unmarked;
    } cases[] = {
        { "all clean", "cccc", none, false, false, 4 },
        { "exactly the route clean, named in another order", "xccx", none, true, false, 2 },
        { "a route street inked", "xicx", none, false, false, 2 },
        { "a route street crossed out", "xxcx", none, false, true, 1 },
        { "an inked partner is not left open", "xcci", pair, true, false, 2 },
        { "a pair, both open, counts once", "cccc", pair, false, false, 3 },
        { "a pair, one crossed out, the other clean", "xccc", pair, false, false, 2 },
        { "a pair, both crossed out", "xccx", pair, true, false, 2 },
        { "a route street's partner crossed out", "cccx", routePair, false, true, 2 },
    };
    for (const auto& c : cases) {
        Board board;
        Feed(board, Grid(), "b1, a2", c.equal);
        SetStates(board, c.states);
        EXPECT_EQ(board.IsSolved(), c.solved) << c.what;
        EXPECT_EQ(board.HasMarkedTarget(), c.markedTarget) << c.what;
        EXPECT_EQ(board.CountUnmarked(), c.unmarked) << c.what;
    }
    Board board;
    Feed(board, Grid(), "b1, a2");
    board.IsSolved();
    EXPECT_EQ(board.GetTargets(), (std::vector<std::string> { "a2", "b1" }))
        << "judging leaves the route sorted";
}

TEST_F(StreetMapBoardTest, TheHintPicksAnOpenStreetOffTheRouteAtRandom)
{
    const std::map<std::string, std::string> none;
    const std::map<std::string, std::string> a1b2 { { "a1", "b2" }, { "b2", "a1" } };
    const struct {
        const char* what;
        std::string states; // a1 a2 b1 b2
        const std::map<std::string, std::string>& equal;
        std::vector<std::string> candidates;
    } cases[] = {
        { "every street off the route", "cccc", none, { "a1", "b2" } },
        { "not one crossed out", "xccc", none, { "b2" } },
        { "an inked one may be picked", "iccc", none, { "a1", "b2" } },
        { "not one whose partner is crossed out", "xcci", a1b2, {} },
        { "none left", "xccx", none, {} },
    };
    for (const auto& c : cases) {
        for (const uint32_t seed : { 3u, 4u, 17u }) {
            Board board;
            Feed(board, Grid(), "b1, a2", c.equal);
            SetStates(board, c.states);
            a_srand(seed);
            const std::string picked = board.GetHintStreet();
            const std::string expected = c.candidates.empty()
                ? std::string()
                : c.candidates[size_t(FirstDraw(seed)) % c.candidates.size()];
            EXPECT_EQ(picked, expected) << c.what << ", seed " << seed;
        }
    }
}

TEST_F(StreetMapBoardTest, MendedAStreetWithoutRemarksSaysNothingAndDrawsNothing)
{
    Board board;
    Feed(board, Grid(), "b1, a2");
    a_srand(9);
    EXPECT_EQ(board.GetRandomStreetText("a2"), "");
    EXPECT_EQ(board.GetRandomStreetText("nowhere"), "");
    EXPECT_EQ(a_rand(), FirstDraw(9)) << "the generator did not move";
    a_srand(9);
    EXPECT_EQ(board.GetRandomStreetText("b1"), "b1_only");
    a_srand(9);
    const std::vector<std::string> a1 { "a1_far", "a1_wrong" };
    EXPECT_EQ(board.GetRandomStreetText("a1"), a1[size_t(FirstDraw(9)) % 2]);
}

// Six streets crossed out off the route (h1..h3 across, v1..v3 down, every h crossing every v),
// the route r1 crossed out too.
Board::Streets Crossed()
{
    return {
        { "h1", Street(0, 10, 100, 10) },
        { "h2", Street(0, 50, 100, 50) },
        { "h3", Street(0, 90, 100, 90) },
        { "r1", Street(200, 0, 200, 100) },
        { "v1", Street(10, 0, 10, 100) },
        { "v2", Street(50, 0, 50, 100) },
        { "v3", Street(90, 0, 90, 100) },
    };
}

TEST_F(StreetMapBoardTest, ResetMarksCleansTheRouteAndTakesStrokesBackAtRandom)
{
    const struct {
        const char* what;
        std::string states; // h1 h2 h3 r1 v1 v2 v3
        int32_t count;
        bool pairs;
        uint32_t seed;
        std::string after;
    } cases[] = {
        { "the eraser", "xixxxix", -1, false, 5, "ccccccc" },
        { "none taken back", "xxxxxxx", 0, false, 5, "xxxcxxx" },
        // The crossed-out streets h1 h2 h3 v1 v2 v3 shuffled: v3 h3 h1 v1 v2 h2 at seed 5, v2 h3
        // h1 v1 v3 h2 at seed 6; the first two are taken back, or the first with the first of
        // the rest that crosses it, twice.
        { "two at seed 5", "xxxxxxx", 2, false, 5, "xxccxxc" },
        { "two at seed 6", "xxxxxxx", 2, false, 6, "xxccxcx" },
        { "more than there are", "xxxixcc", 5, false, 5, "ccccccc" },
        { "two pairs at seed 5", "xxxxxxx", 2, true, 5, "cxcccxc" },
        { "two pairs at seed 6", "xxxxxxx", 2, true, 6, "cxccccx" },
        { "the edge case: one crossed out, two asked for", "cccxcxc", 2, false, 1, "ccccccc" },
        // None of the three across crosses another: the first one tested never finds a partner.
        { "no crossing pair", "xxxxccc", 2, true, 5, "xxxcccc" },
        // Mended: one street alone has no pair; nothing is read past the list.
        { "pairs of one street", "cccxcxc", 2, true, 5, "cccccxc" },
        { "pairs of no street", "cccxccc", 2, true, 5, "ccccccc" },
    };
    for (const auto& c : cases) {
        Board board;
        Feed(board, Crossed(), "r1");
        SetStates(board, c.states);
        a_srand(c.seed);
        board.ResetMarks(c.count, c.pairs);
        EXPECT_EQ(States(board), c.after) << c.what;
    }
}

TEST_F(StreetMapBoardTest, SolveCrossesOutEveryStreetOffTheRouteAtOnce)
{
    Board board;
    Feed(board, Grid(), "b1, a2");
    SetStates(board, "cxix");
    board.Solve();
    EXPECT_EQ(States(board), "xccx");
    EXPECT_TRUE(board.IsSolved());
    EXPECT_FALSE(board.IsBusy());

    // With pairs: the route's partners stay clean, another street's partner is inked.
    Board pairs;
    Board::Streets streets = Grid();
    streets.emplace("c1", Street(400, 50, 400, 250));
    streets.emplace("c2", Street(500, 50, 500, 250));
    Feed(pairs, streets, "b1, a2",
        { { "a1", "c2" }, { "c2", "a1" }, { "b1", "c1" }, { "c1", "b1" } });
    pairs.Solve();
    EXPECT_EQ(States(pairs), "xccxci"); // a1 a2 b1 b2 c1 c2
}

TEST_F(StreetMapBoardTest, MendedSolveDuringAStrokeDropsTheStroke)
{
    Board board;
    Feed(board, Grid(), "b1, a2");
    ASSERT_TRUE(board.MarkStreet("a2")); // a route street
    for (int i = 0; i < 100 && !board.IsPenMoving(); ++i)
        board.Update(1.f / 60.f, false);
    ASSERT_TRUE(board.IsPenMoving());
    ASSERT_TRUE(m_paint.playing);
    board.Solve();
    EXPECT_FALSE(board.IsBusy());
    EXPECT_TRUE(board.GetCurrentStreet().empty());
    EXPECT_FALSE(m_paint.playing);
    EXPECT_FALSE(board.Update(1.f, false));
    EXPECT_EQ(States(board), "xccx");
    EXPECT_TRUE(board.IsSolved());
}

TEST_F(StreetMapBoardTest, SegmentsCrossOnlyWhenEachSplitsTheOther)
{
    const struct {
        const char* what;
        aVector2 a1, a2, b1, b2;
        bool cross;
    } cases[] = {
        { "an X", { 0, 0 }, { 10, 10 }, { 0, 10 }, { 10, 0 }, true },
        { "a plus", { 0, 5 }, { 10, 5 }, { 5, 0 }, { 5, 10 }, true },
        { "a T: one ends on the other", { 0, 5 }, { 10, 5 }, { 5, 5 }, { 5, 10 }, false },
        { "touching ends", { 0, 0 }, { 5, 5 }, { 5, 5 }, { 10, 0 }, false },
        { "collinear, overlapping", { 0, 0 }, { 10, 0 }, { 5, 0 }, { 15, 0 }, false },
        { "parallel", { 0, 0 }, { 10, 0 }, { 0, 1 }, { 10, 1 }, false },
        { "apart", { 0, 0 }, { 10, 10 }, { 20, 0 }, { 30, 10 }, false },
        { "one would cross the other's line beyond its end", { 0, 5 }, { 4, 5 }, { 5, 0 },
            { 5, 10 }, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Board::SegmentsIntersect(c.a1, c.a2, c.b1, c.b2), c.cross) << c.what;
        EXPECT_EQ(Board::SegmentsIntersect(c.b1, c.b2, c.a1, c.a2), c.cross) << c.what;
    }
}

TEST_F(StreetMapBoardTest, CrossedOutStreetsTheRulerAndThePenAreDrawn)
{
    Board board;
    Feed(board, Grid(), "b1, a2");
    SetStates(board, "xccc");
    EXPECT_TRUE(Drawn(board, 1.f, m_ruler).empty());
    EXPECT_TRUE(Drawn(board, 1.f, m_pen).empty());
    const auto strokes = Drawn(board, 1.f, m_stroke);
    ASSERT_EQ(strokes.size(), 1u);
    // a1's stroke: from its path's start, 8 pixels across, along the street's 200 pixels.
    EXPECT_EQ(strokes[0].v[0].argb, Board::kStrokeColor);
    EXPECT_NEAR(strokes[0].v[0].x, 96.f, 0.01f);
    EXPECT_NEAR(strokes[0].v[0].y, 104.f, 0.01f);
    EXPECT_NEAR(strokes[0].v[2].x, 296.f, 0.01f);
    EXPECT_NEAR(strokes[0].v[2].y, 96.f, 0.01f);

    // While the ruler comes, it shows as far as it came, times the room's alpha.
    ASSERT_TRUE(board.MarkStreet("b2"));
    board.Update(0.2f, false);
    const float progress = board.GetRuler().progress;
    const auto ruler = Drawn(board, 0.5f, m_ruler);
    ASSERT_EQ(ruler.size(), 1u);
    EXPECT_EQ(ruler[0].v[0].argb >> 24, uint32_t(std::trunc(progress * 255.f) * 0.5f));
    EXPECT_TRUE(Drawn(board, 1.f, m_pen).empty());
    // Then the pen, opaque, and the growing stroke over the one already there.
    while (!board.IsPenMoving())
        board.Update(1.f / 60.f, false);
    board.Update(1.f / 60.f, false);
    const auto pen = Drawn(board, 0.5f, m_pen);
    ASSERT_EQ(pen.size(), 1u);
    EXPECT_EQ(pen[0].v[0].argb, 0xFFFFFFFFu);
    EXPECT_EQ(Drawn(board, 1.f, m_stroke).size(), 2u);
    RunToIdle(board);
    EXPECT_TRUE(Drawn(board, 1.f, m_ruler).empty()) << "the ruler goes with the pen";
    EXPECT_EQ(Drawn(board, 1.f, m_stroke).size(), 2u);
}

TEST_F(StreetMapBoardTest, AnEqualPartnerInkedByACrossedOutStreetShowsTheStrokeToo)
{
    // a1 and b2 are one bent street: crossed out at one section, it shows crossed out along both,
    // so that the player does not click the clean-looking section and erase the whole street.
    Board board;
    Feed(board, Grid(), "b1, a2", { { "a1", "b2" }, { "b2", "a1" } });
    ASSERT_TRUE(board.MarkStreet("b2"));
    RunToIdle(board);
    ASSERT_EQ(States(board), "iccx");
    EXPECT_EQ(Drawn(board, 1.f, m_stroke).size(), 2u);
    // An inked street whose partner is not crossed out (the pen on it) draws no stroke of its own.
    SetStates(board, "icci");
    EXPECT_TRUE(Drawn(board, 1.f, m_stroke).empty());
    // Without partners only the crossed-out street shows.
    Board single;
    Feed(single, Grid(), "b1, a2");
    ASSERT_TRUE(single.MarkStreet("b2"));
    RunToIdle(single);
    ASSERT_EQ(States(single), "cccx");
    EXPECT_EQ(Drawn(single, 1.f, m_stroke).size(), 1u);
}

TEST_F(StreetMapBoardTest, TheRecordMidStrokeLoadsWholeAndSavesTheSameBytes)
{
    Board board;
    Feed(board, Grid(), "b1, a2", { { "a1", "b2" }, { "b2", "a1" } });
    SetStates(board, "ccxc");
    ASSERT_TRUE(board.MarkStreet("a1"));
    for (int i = 0; i < 100 && !board.IsPenMoving(); ++i)
        board.Update(1.f / 60.f, false);
    board.Update(1.f / 60.f, false);
    ASSERT_TRUE(board.IsPenMoving());
    const Bytes saved = SaveOf(board);

    // Another board of the same map, placed afresh, takes it and goes on where it was.
    Board other;
    Feed(other, Grid(), "b1, a2", { { "a1", "b2" }, { "b2", "a1" } });
    ASSERT_TRUE(Load(other, saved));
    EXPECT_EQ(SaveOf(other), saved);
    EXPECT_EQ(States(other), "icxi");
    EXPECT_EQ(other.GetCurrentStreet(), "a1");
    EXPECT_EQ(other.GetPen().point, board.GetPen().point);
    EXPECT_EQ(RunToIdle(other), RunToIdle(board));
    EXPECT_EQ(SaveOf(other), SaveOf(board));
    EXPECT_EQ(States(other), "xcxi");
}

TEST_F(StreetMapBoardTest, ARecordCutShortOrOfAnotherMapIsRefusedWhole)
{
    Board board;
    Feed(board, Grid(), "b1, a2");
    ASSERT_TRUE(board.MarkStreet("a2"));
    board.Update(0.1f, false);
    const Bytes saved = SaveOf(board);

    Board target;
    Feed(target, Grid(), "b1, a2");
    SetStates(target, "xccc");
    const Bytes before = SaveOf(target);
    for (size_t length = 0; length < saved.size(); ++length) {
        const Bytes cut(saved.begin(), saved.begin() + std::ptrdiff_t(length));
        EXPECT_FALSE(Load(target, cut)) << "cut at " << length;
    }
    EXPECT_EQ(SaveOf(target), before);

    // Byte 4 is the first letter of the first street's name, 7 its marked flag, 8 its clean
    // flag; the record ends with the pen's and the ruler's moving flags.
    const size_t end = saved.size();
    const struct {
        const char* what;
        size_t offset;
        uint8_t value;
    } flips[] = {
        { "a street the map lacks", 4, 'z' },
        { "a marked flag of 2", 7, 2 },
        { "marked and clean at once", 7, 1 },
        { "a clean flag of 2", 8, 2 },
        { "the pen and the ruler moving at once", end - 2, 1 },
        { "a ruler flag of 2", end - 1, 2 },
        { "the current street one the map lacks", end - 6, 'z' },
    };
    for (const auto& flip : flips) {
        Bytes bytes = saved;
        ASSERT_LT(flip.offset, bytes.size());
        bytes[flip.offset] = flip.value;
        EXPECT_FALSE(Load(target, bytes)) << flip.what;
        EXPECT_EQ(SaveOf(target), before) << flip.what;
    }
    // A street twice.
    Bytes twice = saved;
    twice[10] = '1'; // the second street's name: "a1" again
    EXPECT_FALSE(Load(target, twice));
    EXPECT_EQ(SaveOf(target), before);
}

} // namespace
