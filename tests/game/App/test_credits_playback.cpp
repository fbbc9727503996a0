// Credits playback: the layout of a block's elements, start times and the chain of blocks that
// start one another, floating texts, colours under fades, blend modes and drawing order, the end
// of the credits and playing them again; elements without their font or picture.
#include "credits_fixture.h"

#include "App/UCServer.h"
#include "kernel/a_fileserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using credits_test::CreditsTest;
using Quad = credits_test::QuadRecorder::Quad;

struct Place {
    float x;
    float y;
};

std::vector<Place> Places(const UC::Block& block)
{
    std::vector<Place> places;
    for (size_t i = 0; i < block.GetElementCount(); ++i)
        places.push_back({ block.GetElement(i).GetX(), block.GetElement(i).GetY() });
    return places;
}

std::vector<bool> Active(const UCServer& credits)
{
    std::vector<bool> active;
    for (size_t i = 0; i < credits.GetBlockCount(); ++i)
        active.push_back(credits.GetBlock(i).IsActive());
    return active;
}

// Texts "A", "BB", "CCC" (8, 16 and 24 pixels wide, 10 high) in one block at the point 500, 300.
TEST_F(CreditsTest, ABlockLaysItsElementsOutAroundTheTrajectoryPoint)
{
    const struct {
        const char* name;
        const char* settings;
        bool horizontal;
        float width;
        float height;
        std::vector<Place> places;
    } cases[] = {
        // Lines without gaps, each centred on x, the column centred on y.
        { "centred", "", false, 24, 30, { { 496, 285 }, { 492, 295 }, { 488, 305 } } },
        // 10 pixels after every line but the last.
        { "pixel interval", "IntervalAsPix = 1\nInterval = 10\n", false, 24, 50,
            { { 496, 275 }, { 492, 295 }, { 488, 315 } } },
        // Half of each line's height after it; Left and Top put the top-left on the point.
        { "left top", "AlignH = Left\nAlignV = Top\nInterval = 1.5\n", false, 24, 40,
            { { 500, 300 }, { 500, 315 }, { 500, 330 } } },
        // An interval below 1 overlaps the lines.
        { "right bottom", "AlignH = Right\nAlignV = Bottom\nInterval = 0.5\n", false, 24, 20,
            { { 492, 280 }, { 484, 285 }, { 476, 290 } } },
        { "horizontal", "", true, 48, 10, { { 476, 295 }, { 484, 295 }, { 500, 295 } } },
        { "horizontal right bottom",
            "AlignH = Right\nAlignV = Bottom\nIntervalAsPix = 1\nInterval = 2\n", true, 52, 10,
            { { 448, 290 }, { 458, 290 }, { 476, 290 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UCServer& credits = LoadMain(std::string("Trajectory = Still\n") + c.settings
            + (c.horizontal ? "BlockHor = 1\n" : "BlockVert = 1\n")
            + "Text = one\nText = two\nText = three\nBlockEnd = 1\n");
        ASSERT_EQ(credits.GetBlockCount(), 1u);
        EXPECT_FALSE(credits.Update(0.04f));
        const UC::Block& block = credits.GetBlock(0);
        EXPECT_FLOAT_EQ(block.GetWidth(), c.width);
        EXPECT_FLOAT_EQ(block.GetHeight(), c.height);
        const std::vector<Place> places = Places(block);
        ASSERT_EQ(places.size(), c.places.size());
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_FLOAT_EQ(places[i].x, c.places[i].x) << "element " << i;
            EXPECT_FLOAT_EQ(places[i].y, c.places[i].y) << "element " << i;
        }

        // Drawn where laid out, the last element first (the first lies on top).
        const std::vector<Quad> quads = Frame();
        ASSERT_EQ(quads.size(), 6u);
        EXPECT_FLOAT_EQ(quads[0].x, c.places[2].x);
        EXPECT_FLOAT_EQ(quads[0].y, c.places[2].y);
        EXPECT_FLOAT_EQ(quads[5].x, c.places[0].x);
        EXPECT_FLOAT_EQ(quads[5].y, c.places[0].y);
        EXPECT_FLOAT_EQ(quads[5].width, credits_test::kGlyphWidth);
        EXPECT_FLOAT_EQ(quads[5].height, credits_test::kGlyphHeight);
    }
}

TEST_F(CreditsTest, AStartTimeHoldsTheBlockBackAndHidden)
{
    UCServer& credits = LoadMain("Trajectory = Still\nStartTime = 3\nText = one\n");
    ASSERT_TRUE(credits.GetBlock(0).IsActive());
    // Six steps of half a second: waiting, then the delay runs out (nothing moves in that step).
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        EXPECT_FALSE(credits.Update(0.5f));
        EXPECT_TRUE(Frame().empty());
    }
    EXPECT_FLOAT_EQ(credits.GetBlock(0).GetDelay(), 0.f);
    EXPECT_FALSE(credits.Update(0.5f));
    const std::vector<Quad> quads = Frame();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].x, 496.f);
}

TEST_F(CreditsTest, BlocksWithStartTimesComeUpOneAfterAnother)
{
    // A block without delay, then the start times 0, 2 and 2.
    UCServer& credits = LoadMain("Trajectory = Still\nText = one\n"
                                 "StartTime = 0\nText = two\n"
                                 "StartTime = 2\nText = three\nText = four\n");
    ASSERT_EQ(credits.GetBlockCount(), 4u);
    // The first three start together; the third waits.
    EXPECT_EQ(Active(credits), (std::vector<bool> { true, true, true, false }));
    EXPECT_FLOAT_EQ(credits.GetBlock(2).GetDelay(), 2.f);

    EXPECT_FALSE(credits.Update(0.5f));
    EXPECT_EQ(Frame().size(), 1u + 2u); // "A" and "BB" move at once
    for (int step = 2; step <= 3; ++step)
        EXPECT_FALSE(credits.Update(0.5f));
    EXPECT_EQ(Active(credits), (std::vector<bool> { true, true, true, false }));

    // The third's wait runs out: the fourth starts in that step and waits 2 s of its own.
    EXPECT_FALSE(credits.Update(0.5f));
    EXPECT_EQ(Active(credits), (std::vector<bool> { true, true, true, true }));
    EXPECT_GT(credits.GetBlock(3).GetDelay(), 0.f);
    EXPECT_EQ(Frame().size(), 3u);
    EXPECT_FALSE(credits.Update(0.5f));
    EXPECT_EQ(Frame().size(), 3u + 3u);
}

TEST_F(CreditsTest, ALinkedBlockStartsWithItsLabelTogetherWithTheRunAfterIt)
{
    UCServer& credits = LoadMain("Trajectory = Still\nLabel = L\nText = one\nText = two\n"
                                 "StartFromLabel = L\nText = three\nStartTime = 0\nText = four\n");
    ASSERT_EQ(credits.GetBlockCount(), 4u);
    // The first block, its linked block and the block that starts with that one (start time 0);
    // the second waits for the first to make room.
    EXPECT_EQ(Active(credits), (std::vector<bool> { true, false, true, true }));
    credits.Update(0.5f);
    EXPECT_EQ(Frame().size(), 1u + 3u + 4u);
}

TEST_F(CreditsTest, BlocksOnAPathStartWhenTheOneBeforeHasMovedItsHeight)
{
    // 10-pixel lines, 5 pixels a step.
    UCServer& credits = LoadMain("Trajectory = Up\nText = one\nText = two\nText = three\n",
        "[Trajectory]\nClass = Curve\nName = Up\nVector = 500 700 500 0\nSpeed = 100\n");
    ASSERT_EQ(credits.GetBlockCount(), 3u);
    EXPECT_EQ(Active(credits), (std::vector<bool> { true, false, false }));
    credits.Update(0.05f);
    EXPECT_EQ(Active(credits), (std::vector<bool> { true, false, false }));
    credits.Update(0.05f);
    EXPECT_EQ(Active(credits), (std::vector<bool> { true, true, false }));
    // The started block moves in the step that starts it.
    credits.Update(0.05f);
    EXPECT_EQ(Active(credits), (std::vector<bool> { true, true, true }));
    // Centred on the walker: 15 and 10 pixels up the path.
    EXPECT_FLOAT_EQ(credits.GetBlock(0).GetElement(0).GetY(), 680.f);
    EXPECT_FLOAT_EQ(credits.GetBlock(1).GetElement(0).GetY(), 685.f);
}

TEST_F(CreditsTest, AFloatingTextDrawsAGhostThatDrifts)
{
    UCServer& credits
        = LoadMain("Trajectory = Still\nAlignH = Left\nAlignV = Top\nFloatText = hello\n");
    ASSERT_EQ(credits.GetBlockCount(), 1u);
    const auto& text = dynamic_cast<const UC::ElementFloatText&>(credits.GetBlock(0).GetElement(0));
    EXPECT_FLOAT_EQ(text.GetWidth(), 16.f + 50.f);
    EXPECT_FLOAT_EQ(text.GetHeight(), 10.f + 20.f);

    credits.Update(0.5f);
    EXPECT_FLOAT_EQ(text.GetWidth(), 16.f + 55.f);
    const std::vector<Quad> quads = Frame();
    ASSERT_EQ(quads.size(), 4u);
    // The ghost first, at 0.3 of the alpha, then the text.
    EXPECT_FLOAT_EQ(quads[0].x, 555.f);
    EXPECT_FLOAT_EQ(quads[0].y, 320.f);
    EXPECT_EQ(quads[0].argb, 0x4CFFFFFFu);
    EXPECT_FLOAT_EQ(quads[2].x, 500.f);
    EXPECT_FLOAT_EQ(quads[2].y, 300.f);
    EXPECT_EQ(quads[2].argb, 0xFFFFFFFFu);

    credits.Update(0.5f);
    EXPECT_FLOAT_EQ(text.GetWidth(), 16.f + 60.f);
    // Restarting puts the ghost back.
    credits.Restart();
    EXPECT_FLOAT_EQ(text.GetOffsetX(), 50.f);
}

TEST_F(CreditsTest, FloatingTextAttributes)
{
    const struct {
        const char* lines;
        float dx, dy, alpha;
        const char* log;
    } cases[] = {
        { "FT_DX = -4\nFT_DY = 6\nFT_SpeedHor = 0\nFT_SpeedVert = 2\nFT_Alpha = 0.5\n", -4, 6, 0.5f,
            nullptr },
        { "FT_Alpha = -1\n", 50, 20, 0.f,
            "UC: FT_Alpha -1 of text 'hello' is outside 0..1, read as 0" },
        { "FT_Alpha = 2.5\n", 50, 20, 1.f,
            "UC: FT_Alpha 2.5 of text 'hello' is outside 0..1, read as 1" },
        { "FT_Alpha = nan\n", 50, 20, 0.3f, "read as 0.3" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        vexo_test::LogCapture log;
        UCServer& credits
            = LoadMain(std::string("Trajectory = Still\n") + c.lines + "FloatText = hello\n");
        ASSERT_EQ(credits.GetBlockCount(), 1u);
        const auto& text
            = dynamic_cast<const UC::ElementFloatText&>(credits.GetBlock(0).GetElement(0));
        EXPECT_FLOAT_EQ(text.GetOffsetX(), c.dx);
        EXPECT_FLOAT_EQ(text.GetOffsetY(), c.dy);
        EXPECT_FLOAT_EQ(text.GetGhostAlpha(), c.alpha);
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log));
        }
    }
}

TEST_F(CreditsTest, TheColoursAlphaIsScaledByTheFade)
{
    const struct {
        const char* fadeUp;
        uint32_t drawn;
    } cases[] = {
        { "0", 0x80FFFFFF }, // full fade: the colour's own alpha, about half
        { "1", 0x40FFFFFF }, // half way up after 0.5 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fadeUp);
        UCServer& credits = LoadMain("Trajectory = Fade\nColor = 80FFFFFF\nText = one\n",
            std::string("[Trajectory]\nClass = Position\nName = Fade\nPosition = 100 100\n"
                        "FadeUpTime = ")
                + c.fadeUp + "\nFadeDnTime = 1\nPeriodShow = 1\nPeriodAfterDn = 1\n");
        credits.Update(0.5f);
        const std::vector<Quad> quads = Frame();
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].argb, c.drawn);
        EXPECT_EQ(credits.GetBlock(0).GetElement(0).GetColor(), 0x80FFFFFFu);
    }
}

TEST_F(CreditsTest, EachBlockDrawsInItsBlendModeAndTheServersIsRestored)
{
    UCServer& credits = LoadMain("Trajectory = Still\nStartTime = 0\nBlendMode = 1\nText = "
                                 "one\nBlendMode = 0\nText = two\n");
    credits.Update(0.04f);
    m_server->setBlendMode(0x400);
    const std::vector<Quad> quads = Frame();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].blend, 1u);
    EXPECT_EQ(quads[1].blend, 0u);
    EXPECT_EQ(m_server->getBlendMode(), 0x400u);
}

TEST_F(CreditsTest, CreditsEndWhenEveryStartedBlockHasFinished)
{
    // The blink ends after four steps; the short path reaches its end without making room, so
    // nothing starts the last block, which does not hold the credits open.
    UCServer& credits = LoadMain("Trajectory = Blink\nText = one\nTrajectory = Short\nText = two\n"
                                 "Text = three\n",
        "[Trajectory]\nClass = Position\nName = Blink\nPosition = 100 100\nFadeUpTime = 0\n"
        "FadeDnTime = 0\nPeriodShow = 0.5\nPeriodAfterDn = 0\n"
        "[Trajectory]\nClass = Curve\nName = Short\nVector = 0 100 0 95\nSpeed = 100\n");
    ASSERT_EQ(credits.GetBlockCount(), 3u);
    std::vector<bool> done;
    for (int step = 0; step < 8 && (done.empty() || !done.back()); ++step)
        done.push_back(credits.Update(0.5f));
    // Four steps of the blink; the last reports 6 and starts the path, which reaches its end
    // in the same step (4). Then every block reports 8.
    EXPECT_EQ(done, (std::vector<bool> { false, false, false, false, true }));
    EXPECT_FALSE(credits.GetBlock(2).IsActive());
    EXPECT_FALSE(credits.GetBlock(2).IsFinished());
    EXPECT_TRUE(Frame().empty());

    // Played again from the first block.
    credits.Restart();
    EXPECT_EQ(Active(credits), (std::vector<bool> { true, false, false }));
    EXPECT_FALSE(credits.Update(0.5f));
    EXPECT_EQ(Frame().size(), 1u);
}

TEST_F(CreditsTest, ElementsWithoutTheirFontOrPictureHaveNoSizeAndDrawNothing)
{
    vexo_test::LogCapture log;
    UCServer& credits
        = Load(Script("Trajectory = Still\nAlignH = Left\nAlignV = Top\nBlockVert = 1\n"
                      "Text = one\n" // no Font at all
                      "Font = Nope\nFloatText = two\n"
                      "Image = nothere\n"
                      "ImageSize = 2 3\nImage = logo\n"
                      "Font = F\nText = three\nBlockEnd = 1\n"));
    EXPECT_TRUE(log.contains("UC: no Font for text 'one', it is not shown"));
    EXPECT_TRUE(log.contains("UC: font 'Nope' not found, text 'two' is not shown"));
    EXPECT_TRUE(log.contains("aImageManager. Cannot find image: nothere"));
    ASSERT_EQ(credits.GetBlockCount(), 1u);
    credits.Update(0.04f);
    const UC::Block& block = credits.GetBlock(0);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(block.GetElement(i).GetWidth(), 0.f) << i;
        EXPECT_FLOAT_EQ(block.GetElement(i).GetHeight(), 0.f) << i;
    }
    EXPECT_FLOAT_EQ(block.GetWidth(), 40.f);
    EXPECT_FLOAT_EQ(block.GetHeight(), 40.f);
    EXPECT_FLOAT_EQ(block.GetElement(3).GetY(), 300.f);
    EXPECT_FLOAT_EQ(block.GetElement(4).GetY(), 330.f);

    // The text's three glyphs, then the picture (40 x 30).
    const std::vector<Quad> quads = Frame();
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_FLOAT_EQ(quads[3].x, 500.f);
    EXPECT_FLOAT_EQ(quads[3].y, 300.f);
    EXPECT_FLOAT_EQ(quads[3].width, 40.f);
    EXPECT_FLOAT_EQ(quads[3].height, 30.f);
}

// Records what the server asks of its companion, and how many quads were drawn by then.
class RecordingCompanion : public UC::Companion {
public:
    explicit RecordingCompanion(const credits_test::QuadRecorder& quads)
        : m_quads(quads)
    {
    }
    void Reset() override { calls.push_back("reset"); }
    void Update(float dt) override { calls.push_back("update " + std::to_string(dt)); }
    void Render() override
    {
        calls.push_back("render after " + std::to_string(m_quads.quads.size()));
    }

    std::vector<std::string> calls;

private:
    const credits_test::QuadRecorder& m_quads;
};

TEST_F(CreditsTest, TheCompanionIsDrivenBeforeTheBlocks)
{
    RecordingCompanion companion(*m_quads);
    m_credits = std::make_unique<UCServer>(
        Write("credits.ini", Script("Font = F\nTrajectory = Still\nText = one\n")),
        m_res->GetImageManager(), &companion);
    m_credits->Update(0.5f);
    m_quads->quads.clear();
    m_credits->Render();
    EXPECT_EQ(m_quads->quads.size(), 1u);
    m_credits->Restart();
    EXPECT_EQ(companion.calls,
        (std::vector<std::string> { "reset", "update 0.500000", "render after 0", "reset" }));
    m_credits.reset();
}

// The demo's credits load without a missing text, font, picture or path, start the sparkle
// round the crest together with the crest, and end by themselves.
TEST_F(CreditsTest, TheDemoCreditsPlayToTheirEnd)
{
    aFileServer files(VEXO_DEMO_DIR);
    files.setAssign("gamedata", "home:GameData/");
    files.setAssign("language", "gamedata:Language/English/");
    m_res->GetImageManager()->LoadList("language:Images/_images.list", "");
    vexo_test::LogCapture log;
    m_credits
        = std::make_unique<UCServer>("language:credits.ini", m_res->GetImageManager(), nullptr);
    UCServer& credits = *m_credits;
    for (const std::string& line : log.lines())
        ADD_FAILURE() << line;
    ASSERT_EQ(credits.GetBlockCount(), 15u);
    EXPECT_EQ(credits.GetBlock(0).GetSettings().startLink, 14);
    EXPECT_TRUE(credits.GetBlock(14).IsActive());

    int frames = 0;
    size_t mostDrawn = 0;
    for (; frames < 60 * 25 && !credits.Update(0.04f); ++frames)
        mostDrawn = std::max(mostDrawn, Frame().size());
    EXPECT_LT(frames, 60 * 25);
    EXPECT_GT(frames, 10 * 25);
    EXPECT_GT(mostDrawn, 20u);
    for (size_t i = 0; i < credits.GetBlockCount(); ++i)
        EXPECT_TRUE(credits.GetBlock(i).IsFinished()) << "block " << i;
}

} // namespace
