/*
 * Plays small ini scripts, written to a temporary folder, and compares where the animation stands
 * with positions worked out by hand. The fixture loads two pictures into an image manager, and the
 * tests then call Load, Update, SetFrame, Draw or GetPixel on an animation that takes its frames
 * from them. Most timing tests use 10 frames per second, so an update of 0.1 is one frame. Pixel
 * tests rely on the sheet picture, whose colours spell out their own coordinates. The last test
 * covers the manager that loads animations from a list.
 */
#include "gfx/a_advanim.h"

#include "gfx/a_imagemanager.h"
#include "support/test_support.h"
#include "vexo/gfx/bmp_fixture.h"
#include "vexo/gfx/image_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Counts the calls of the extension points.
class CountingAnim : public aAdvAnim {
public:
    // Written by the overrides below and read by the tests; the base versions of the hooks are not
    // called.
    int frameChanges = 0;
    int itemChanges = 0;
    int cycleEnds = 0;

protected:
    void OnFrameChanged() override { ++frameChanges; }
    void OnPlayItemChanged() override { ++itemChanges; }
    void OnCycleEnd() override { ++cycleEnds; }
};

// Where an animation stands: play item, block frame, global frame.
using Position = std::tuple<int32_t, uint32_t, int32_t>;

Position where(const aAdvAnim& anim)
{
    // Without a current block the frame reads 999, a number no script here reaches, so a missing
    // block cannot pass for frame 0.
    const advAnim::aAdvAnimBlock* block = anim.GetCurrentBlock();
    return { anim.GetCurrentPlayItem(), block ? block->GetCurrentFrame() : 999u,
        anim.GetCurrentFrame() };
}

// A recording graphics server and an image manager holding, in the group "g", the 256x64 image
// "sheet" whose pixel (x, y) is 0xFF00xxyy, and the 16x16 image "small".
class AdvAnimTest : public vexo_test::ImageTest {
protected:
    void SetUp() override
    {
        // The server has to exist before the list is loaded, because the images make their
        // textures through it. The picture files must also be on disk by then, as the list names
        // them.
        ImageTest::SetUp();
        vexo_test::writeBmp(m_dir, "sheet.bmp", 256, 64,
            [](uint32_t x, uint32_t y) { return 0xFF000000u | (x << 8) | y; });
        vexo_test::writeBmp(
            m_dir, "small.bmp", 16, 16, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
        m_images->LoadList(
            m_dir.write("_images.list", "sheet.bmp 8888 8888\nsmall.bmp 8888 8888\n"), "g");
        // Images are looked up without their file extension. A failure here ends the set-up, and
        // the test body is then not run.
        ASSERT_TRUE(m_images->Exists("sheet", "g"));
    }
    // Images release their textures through the server, so they go first.
    void TearDown() override
    {
        m_images.reset();
        ImageTest::TearDown();
    }

    // Numbers the files anim1.ini, anim2.ini and so on, so that several loads in one test never
    // overwrite each other's script.
    std::string write(const std::string& content)
    {
        return m_dir.write("anim" + std::to_string(++m_files) + ".ini", content);
    }
    // A failed ASSERT leaves this helper, not the test that called it: the failure is recorded and
    // the test goes on with the unloaded animation.
    void load(aAdvAnim& anim, const std::string& content)
    {
        ASSERT_TRUE(anim.Load(write(content), m_images.get(), "g"));
    }

    vexo_test::TempDir m_dir;
    // Made with the fixture object, before SetUp has created a server; images are loaded into it
    // later.
    std::unique_ptr<aImageManager> m_images = std::make_unique<aImageManager>();
    int m_files = 0;
};

// A: 3 frames twice, then B: 2 frames, 10 frames per second.
const char* const kTwoBlocks
    = "[_General_]\nAutoStart = 1\n"
      "[_Play_]\nA = (Fps=10)(NLoops=2)\nB = (Fps=10)\n"
      "[A]\nTexture = sheet\n"
      "Frame = (Rect=0 0 8 8)\nFrame = (Rect=8 0 8 8)\nFrame = (Rect=16 0 8 8)\n"
      "[B]\nTexture = sheet\nFrame = (Rect=0 8 8 8)\nFrame = (Rect=8 8 8 8)\n";

// Puts the text right before the play list, so it follows the AutoStart line of the first section.
// Callers may begin it with a second [_General_] heading; the tests count on settings under the
// repeated heading taking effect.
std::string withGeneral(const std::string& general)
{
    std::string text = kTwoBlocks;
    return text.insert(text.find("[_Play_]"), general);
}

// Steps one frame time at a time until the animation stops, recording where it stands after
// each update, the starting position first.
std::vector<Position> playThrough(aAdvAnim& anim, float step = 0.1f)
{
    std::vector<Position> trace { where(anim) };
    // The cap of 100 updates ends the loop for an animation that never stops. The longest script
    // played through here has 16 positions, so the cap does not cut a trace short.
    for (int i = 0; i < 100 && anim.IsPlaying(); ++i) {
        anim.Update(step);
        // The update that ends playback adds no entry, so a trace holds one position per frame
        // shown: 8 for kTwoBlocks played once.
        if (anim.IsPlaying())
            trace.push_back(where(anim));
    }
    return trace;
}

TEST_F(AdvAnimTest, BlockStepsOneFramePerFrameTimeAndKeepsTheLeftover)
{
    aAdvAnim anim;
    // Here Width and Height come in a second general section behind the block that needs them.
    load(anim,
        "[_General_]\nAutoStart=1\n[_Play_]\nrun = (Fps=10)\n"
        "[run]\nTexture = small\nAutoFrames = 4\n[_General_]\nWidth=4\nHeight=4\nAutoStart=1\n");
    // The cell size is read as the block comes, so this block has no frames yet.
    EXPECT_TRUE(anim.GetBlocks().at("run").GetFrames().empty());

    // The assignment gives back anim itself, so the second script is loaded into a fresh object
    // and nothing remains of the first. With 4x4 cells known in time, the 16x16 image yields the
    // four frames asked for.
    load(anim = aAdvAnim(),
        "[_General_]\nWidth=4\nHeight=4\nAutoStart=1\n[_Play_]\nrun = (Fps=10)\n"
        "[run]\nTexture = small\nAutoFrames = 4\n");
    ASSERT_EQ(anim.GetBlocks().at("run").GetFrames().size(), 4u);
    // At 0.1 per frame, 0.35 uses up frames 0, 1 and 2 and leaves 0.05 spent in frame 3.
    anim.Update(0.35f);
    const advAnim::aAdvAnimBlock* block = anim.GetCurrentBlock();
    EXPECT_EQ(block->GetCurrentFrame(), 3u);
    EXPECT_NEAR(block->GetTime(), 0.05f, 1e-5f);
    EXPECT_EQ(anim.GetCurrentFrame(), 3);
    EXPECT_TRUE(anim.IsPlaying());
    // 0.05 + 0.06 passes the 0.1 of the last frame, and with one loop there is nothing to go on
    // to.
    anim.Update(0.06f);
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_EQ(block->GetCurrentFrame(), 3u) << "the last frame stays";
}

TEST_F(AdvAnimTest, PlayListVisitsGlobalFramesInOrder)
{
    // A has 3 frames and plays twice, giving global frames 0 to 5; B adds 6 and 7. The block frame
    // starts again at 0 on A's second loop while the global frame runs on.
    const std::vector<Position> forward = { { 0, 0, 0 }, { 0, 1, 1 }, { 0, 2, 2 }, { 0, 0, 3 },
        { 0, 1, 4 }, { 0, 2, 5 }, { 1, 0, 6 }, { 1, 1, 7 } };
    std::vector<Position> backward(forward.rbegin(), forward.rend());
    std::vector<Position> pingPong = forward;
    // The way back starts on the frame where the way out ended, so global frame 7 appears twice in
    // a row and the two passes make 16 positions.
    pingPong.insert(pingPong.end(), backward.begin(), backward.end());

    const struct {
        const char* general;
        std::vector<Position> trace;
        int cycles;
    } cases[] = {
        { "", forward, 1 },
        { "Reverse=1\n", backward, 1 },
        { "PingPong=1\nNLoops=2\n", pingPong, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.general);
        CountingAnim anim;
        load(anim, withGeneral(std::string("[_General_]\nAutoStart=1\n") + c.general));
        EXPECT_EQ(anim.GetTotalFrames(), 8);
        EXPECT_EQ(playThrough(anim), c.trace);
        // Moving to the first frame of a new pass is not counted as a frame change, nor is the
        // starting position. Forward gives 8 - 1 = 7, ping-pong 16 - 2 = 14.
        EXPECT_EQ(anim.frameChanges, static_cast<int>(c.trace.size()) - c.cycles);
        EXPECT_EQ(anim.cycleEnds, c.cycles);
        // Two items begin in each pass, and the very first does not count as a change. Ping-pong
        // visits A, B, B, A and so reports 3: B beginning again at the turn counts too.
        EXPECT_EQ(anim.itemChanges, 2 * c.cycles - 1);
    }
}

TEST_F(AdvAnimTest, OneUpdateCrossesBlocksAndPasses)
{
    CountingAnim anim;
    load(anim, withGeneral("[_General_]\nAutoStart=1\nNLoops=0\n"));
    // Two whole passes and three frames more.
    anim.Update(1.95f);
    // 1.95 is 19 whole frames and half of another, so rounding cannot shift the result. Two passes
    // of 8 use 16 frames, and the other 3 lead to global frame 3, the first frame of A's second
    // loop.
    EXPECT_TRUE(anim.IsPlaying());
    EXPECT_EQ(where(anim), Position(0, 0, 3));
    EXPECT_EQ(anim.cycleEnds, 2);
    // Two of the 19 steps began a new pass, and those are reported as cycle ends instead of frame
    // changes.
    EXPECT_EQ(anim.frameChanges, 19 - 2);
}

TEST_F(AdvAnimTest, ItemLoopsReverseAndPingPong)
{
    // With ping-pong, NLoops counts single runs, not pairs there and back: 3 loops over 3 frames
    // make 9 entries. The frame at a turn is shown twice, and Reverse picks the direction of the
    // first run.
    const struct {
        const char* tags;
        std::vector<uint32_t> frames;
    } cases[] = {
        { "(NLoops=2)", { 0, 1, 2, 0, 1, 2 } },
        { "(Reverse=1)", { 2, 1, 0 } },
        { "(NLoops=2)(PingPong=1)", { 0, 1, 2, 2, 1, 0 } },
        { "(NLoops=3)(PingPong=1)(Reverse=1)", { 2, 1, 0, 0, 1, 2, 2, 1, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags);
        aAdvAnim anim;
        load(anim,
            std::string("[_General_]\nAutoStart=1\n[_Play_]\nA = (Fps=10)") + c.tags
                + "\n[A]\nTexture = sheet\nFrame = (Rect=0 0 8 8)\nFrame = (Rect=8 0 8 8)\n"
                  "Frame = (Rect=16 0 8 8)\n");
        std::vector<uint32_t> frames;
        for (const Position& p : playThrough(anim))
            frames.push_back(std::get<1>(p));
        EXPECT_EQ(frames, c.frames);
    }
}

// SetFrame must put the animation where playing from the start puts it at that global frame.
TEST_F(AdvAnimTest, SetFrameMatchesPlayedPosition)
{
    // The lists have 8, 12 and 15 global frames. The last names block A twice, so the same block
    // frame occurs under two play items, and SetFrame has to find the right item and loop as well
    // as the frame.
    const char* const plays[] = {
        "A = (Fps=10)(NLoops=2)\nB = (Fps=10)\n",
        "A = (Fps=10)(NLoops=2)(PingPong=1)\nB = (Fps=10)(NLoops=3)(PingPong=1)(Reverse=1)\n",
        "A = (Fps=10)(Reverse=1)(NLoops=2)\nA = (Fps=10)(NLoops=3)(PingPong=1)\n",
    };
    for (const char* general : { "", "Reverse=1\n" }) {
        for (const char* play : plays) {
            SCOPED_TRACE(std::string(general) + play);
            aAdvAnim loaded;
            load(loaded,
                std::string("[_General_]\nAutoStart=1\n") + general + "[_Play_]\n" + play
                    + "[A]\nTexture = sheet\nFrame = (Rect=0 0 8 8)\nFrame = (Rect=8 0 8 8)\n"
                      "Frame = (Rect=16 0 8 8)\n[B]\nTexture = sheet\nFrame = (Rect=0 8 8 8)\n"
                      "Frame = (Rect=8 8 8 8)\n");
            // `loaded` is never updated. Playing and positioning both work on copies, so each
            // SetFrame starts from the initial state and cannot profit from an earlier one.
            aAdvAnim played = loaded;
            for (const Position& p : playThrough(played)) {
                aAdvAnim positioned = loaded;
                ASSERT_TRUE(positioned.SetFrame(std::get<2>(p)));
                EXPECT_EQ(where(positioned), p);
            }
        }
    }
}

TEST_F(AdvAnimTest, SetFrameRefusals)
{
    aAdvAnim anim;
    load(anim, kTwoBlocks);
    // The list has 8 global frames, so 0 to 7 are valid. Frame 6 is the first behind A's six,
    // which makes it frame 0 of item 1.
    ASSERT_TRUE(anim.SetFrame(6));
    EXPECT_EQ(where(anim), Position(1, 0, 6));
    EXPECT_FALSE(anim.SetFrame(8));
    EXPECT_FALSE(anim.SetFrame(-1));

    aAdvAnim stopped;
    load(stopped, "[_Play_]\nA = (Fps=10)\n[A]\nTexture = sheet\nFrame = (Rect=0 0 8 8)\n");
    // Without AutoStart the animation is not playing, and then even the existing frame 0 is
    // refused.
    EXPECT_FALSE(stopped.IsPlaying());
    EXPECT_FALSE(stopped.SetFrame(0));

    // An endless item makes every frame at or behind it unreachable.
    aAdvAnim endless;
    load(endless,
        "[_General_]\nAutoStart=1\n[_Play_]\nA = (NLoops=0)\nB = (NLoops=2)\n"
        "[A]\nTexture = sheet\nFrame = (Rect=0 0 8 8)\n"
        "[B]\nTexture = sheet\nFrame = (Rect=0 0 8 8)\n");
    // Frame 0 lies below this total and is refused all the same, because it belongs to the endless
    // item A.
    EXPECT_EQ(endless.GetTotalFrames(), 1);
    EXPECT_FALSE(endless.SetFrame(0));
}

TEST_F(AdvAnimTest, SetReverseTurnsTheRunningBlock)
{
    aAdvAnim anim;
    load(anim, kTwoBlocks);
    // Leaves frame 1 half used. After the turn, 0.05 leads back out of it and the other 0.05 is
    // spent in frame 0.
    anim.Update(0.15f);
    ASSERT_EQ(where(anim), Position(0, 1, 1));
    anim.SetReverse(true);
    anim.Update(0.1f);
    EXPECT_EQ(where(anim), Position(0, 0, 0));
    EXPECT_TRUE(anim.IsReverse());
}

// Turned right at a frame change, the block stands at the end of its frame in the new direction:
// stepping off it takes no time, and the update's time goes on into the next frame.
TEST_F(AdvAnimTest, SetReverseAtAFrameChangeKeepsTheTime)
{
    for (const bool toBackward : { true, false }) {
        SCOPED_TRACE(toBackward);
        aAdvAnim anim;
        // Both directions are tried. The second script starts in reverse, at B's last frame, and
        // is later turned forward.
        load(anim, toBackward ? std::string(kTwoBlocks) : withGeneral("[_General_]\nReverse=1\n"));
        anim.Play();
        anim.Update(0.1f);
        // Forward: A's frame 1 has just begun. Backward: B's frame 0 has just begun.
        const advAnim::aAdvAnimBlock* block = anim.GetCurrentBlock();
        // One frame time has passed: forward from A's frame 0 to 1, backward from B's frame 1 to
        // 0.
        ASSERT_EQ(block->GetCurrentFrame(), toBackward ? 1u : 0u);
        anim.SetReverse(toBackward);
        anim.Update(0.03f);
        EXPECT_EQ(block->GetCurrentFrame(), toBackward ? 0u : 1u);
        // Block time runs down while playing backward: frame 0 is entered at 0.1, and 0.03 later
        // it reads 0.07. Forward it counts up from 0, giving 0.03.
        EXPECT_NEAR(block->GetTime(), toBackward ? 0.07f : 0.03f, 1e-5f);
    }
}

TEST_F(AdvAnimTest, EmptyBlocksEndPlaybackInsteadOfSpinning)
{
    CountingAnim empty;
    // Neither name has a section of its own, so both items are without frames. With NLoops=0, an
    // update that passed over them without using any time would never return.
    load(empty,
        "[_General_]\nAutoStart=1\nNLoops=0\n[_Play_]\nnothing = (Fps=10)\nnone = (Fps=5)\n");
    // Loading does start such an animation; it is the first update that finds nothing to play and
    // stops it.
    ASSERT_TRUE(empty.IsPlaying());
    empty.Update(0.1f);
    EXPECT_FALSE(empty.IsPlaying());

    // An empty item beside a real one must not stop an endless animation, even when a pass
    // begins with the empty item.
    CountingAnim mixed;
    load(mixed,
        "[_General_]\nAutoStart=1\nNLoops=0\n[_Play_]\nA = (Fps=10)\nnothing = (Fps=10)\n"
        "[A]\nTexture = sheet\nFrame = (Rect=0 0 8 8)\n");
    // Each step is one frame time of A, so the run meets the empty item again and again, and a
    // stop at any of these meetings would show in IsPlaying.
    for (int i = 0; i < 10; ++i)
        mixed.Update(0.1f);
    EXPECT_TRUE(mixed.IsPlaying());
    EXPECT_EQ(mixed.cycleEnds, 9);
}

TEST_F(AdvAnimTest, DegenerateRatesNeverHangAnUpdate)
{
    // No result is compared: the test passes when all updates return. Played forward, the endless
    // A keeps B from being reached, whereas the Reverse setting begins with B and moves on to A.
    for (const char* setting : { "Speed=1e30\n", "Speed=nan\n", "Speed=inf\n", "Speed=-2\n",
             "Speed=0\n", "Reverse=1\nSpeed=1e30\n" }) {
        for (const char* fps : { "(Fps=10)", "(Fps=-10)", "(Fps=0)", "(Fps=2147483647)" }) {
            SCOPED_TRACE(std::string(setting) + fps);
            aAdvAnim anim;
            load(anim,
                std::string("[_General_]\nAutoStart=1\nNLoops=0\n") + setting
                    + "[_Play_]\nA = " + fps + "(NLoops=0)\nB = " + fps
                    + "\n[A]\nTexture = sheet\nFrame = (Rect=0 0 8 8)\nFrame = (Rect=8 0 8 8)\n"
                      "[B]\nTexture = sheet\nFrame = (Rect=0 0 8 8)\n");
            for (int i = 0; i < 10; ++i)
                anim.Update(0.04f);
        }
    }
}

TEST_F(AdvAnimTest, TagValuesOfPlayItems)
{
    // An item without tags gets 30 frames per second, one loop and no flags. A tag counts when it
    // stands in closed brackets of its own, with the name in exact case and the equals sign right
    // behind it. Text between tags is skipped, and 7 is as good as 1 for a flag. An unclosed tag
    // leaves its default, as the last case shows.
    const struct {
        const char* value;
        int32_t fps;
        int32_t loops;
        bool reverse;
        bool pingPong;
    } cases[] = {
        { "", 30, 1, false, false },
        { "Fps=24", 30, 1, false, false },
        { "(Fps=24)(NLoops=0)", 24, 0, false, false },
        { "(Fps=30, NLoops=2)", 30, 1, false, false },
        { "(fps=5)(Loops=3)", 30, 1, false, false },
        { "(Fps =12)", 30, 1, false, false },
        { "x (Reverse=1) y (PingPong=7) z", 30, 1, true, true },
        { "(Fps=12)(NLoops=3", 12, 1, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        aAdvAnim anim;
        load(anim, std::string("[_Play_]\nA = ") + c.value + "\n");
        // The item is listed even when its value is empty and its block has no section.
        ASSERT_EQ(anim.GetPlayList().size(), 1u);
        const advAnim::aPlayItem& item = anim.GetPlayList()[0];
        EXPECT_EQ(item.fps, c.fps);
        EXPECT_EQ(item.loops, c.loops);
        EXPECT_EQ(item.reverse, c.reverse);
        EXPECT_EQ(item.pingPong, c.pingPong);
    }
}

TEST_F(AdvAnimTest, FramesFromTagsAndAutoFrames)
{
    // Rect and Disp may come in either order, with other text between them. A bracketed tag that
    // cannot be read still adds a frame with an empty rectangle, while a line without brackets
    // adds none. AutoFrames is an upper limit: the 256x64 sheet holds four 64x64 cells, so asking
    // for 10 yields 4.
    const struct {
        const char* lines;
        std::vector<std::tuple<aRect, int32_t, int32_t>> frames;
    } cases[] = {
        { "Frame = (Rect=0 0 64 64)(Disp=10 -5)", { { aRect(0, 0, 64, 64), 10, -5 } } },
        { "Frame = (Disp=3 4) text (Rect=1 2 3 4)", { { aRect(1, 2, 3, 4), 3, 4 } } },
        { "Frame = (Rect = 0 0 64 64)", { { aRect(), 0, 0 } } },
        { "Frame = 0 0 64 64", {} },
        { "AutoFrames = 10",
            { { aRect(0, 0, 64, 64), 0, 0 }, { aRect(64, 0, 64, 64), 0, 0 },
                { aRect(128, 0, 64, 64), 0, 0 }, { aRect(192, 0, 64, 64), 0, 0 } } },
        { "AutoFrames = 2", { { aRect(0, 0, 64, 64), 0, 0 }, { aRect(64, 0, 64, 64), 0, 0 } } },
        { "AutoFrames = 0", {} },
        { "AutoFrames = -3", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        aAdvAnim anim;
        load(anim,
            std::string("[_General_]\nWidth=64\nHeight=64\n[_Play_]\nA=\n[A]\nTexture = sheet\n")
                + c.lines + "\n");
        std::vector<std::tuple<aRect, int32_t, int32_t>> frames;
        for (const advAnim::aFrame& f : anim.GetBlocks().at("A").GetFrames()) {
            // Frames point at the manager's own image, so the manager must outlive the animations
            // that use it.
            EXPECT_EQ(f.image, m_images->GetImage("sheet", "g"));
            frames.emplace_back(f.rect, f.dx, f.dy);
        }
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(AdvAnimTest, AutoFramesRowsWithPixelIndentAndRefusedCells)
{
    // The refused sizes are one pixel wider than the sheet, one pixel higher, and zero.
    const struct {
        const char* general;
        size_t frames;
    } cases[] = {
        // 63x32 cells one pixel apart: two rows of four.
        { "Width=63\nHeight=32\nPixelIndent=1\n", 8 },
        { "Width=257\nHeight=8\n", 0 },
        { "Width=8\nHeight=65\n", 0 },
        { "Width=0\nHeight=0\n", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.general);
        aAdvAnim anim;
        // The first AutoFrames comes before a texture is named and adds nothing; otherwise the
        // first case would give more than 8 frames. The 100 asks for more cells than the sheet
        // has.
        load(anim,
            std::string("[_General_]\n") + c.general
                + "[_Play_]\nA=\n[A]\nAutoFrames = 2\nTexture = sheet\nAutoFrames = 100\n");
        const auto& frames = anim.GetBlocks().at("A").GetFrames();
        ASSERT_EQ(frames.size(), c.frames);
        if (c.frames == 8) {
            // The last cell is column 3 of row 1. With the indent added to the cell size, it
            // starts at 3 * (63 + 1) = 192 and 1 * (32 + 1) = 33.
            EXPECT_EQ(frames[7].rect, aRect(192, 33, 63, 32));
        }
    }
}

TEST_F(AdvAnimTest, DrawPixelsAndFrameRect)
{
    const std::string ini = "[_Play_]\nA = (Fps=10)\n[A]\nTexture = sheet\n"
                            "Frame = (Rect=64 0 64 64)(Disp=10 -5)\n";
    aAdvAnim anim;
    load(anim, ini);
    anim.Draw(100.f, 50.f, 0xFFFFFFFF, nullptr);
    EXPECT_TRUE(recorder().quads.empty()) << "stopped without ShowStoped";

    EXPECT_EQ(anim.Play(), 1);
    // The scale applies to the displacement as well as the size. The left edge is 100 + 10 * 2 =
    // 120 and the top 50 - 5 * 0.5 = 47.5; the opposite corner adds 64 * 2 and 64 * 0.5, giving
    // 248 and 79.5.
    const float scale[2] = { 2.f, 0.5f };
    anim.Draw(100.f, 50.f, 0xFFFFFFFF, scale);
    ASSERT_EQ(recorder().quads.size(), 1u);
    const platform::QuadVertex* q = recorder().quads[0].corners;
    EXPECT_FLOAT_EQ(q[0].x, 120.f);
    EXPECT_FLOAT_EQ(q[0].y, 47.5f);
    EXPECT_FLOAT_EQ(q[2].x, 248.f);
    EXPECT_FLOAT_EQ(q[2].y, 79.5f);

    // Points are taken relative to the drawing position, without scale. (10, -5) is the frame's
    // first pixel, at x = 64 (0x40) and y = 0 of the sheet. (73, 58) is its last, at x = 127
    // (0x7F) and y = 63 (0x3F). One step past an edge gives 0.
    EXPECT_EQ(anim.GetPixel(10, -5), 0xFF004000u);
    EXPECT_EQ(anim.GetPixel(73, 58), 0xFF007F3Fu);
    EXPECT_EQ(anim.GetPixel(9, -5), 0u);
    EXPECT_EQ(anim.GetPixel(74, 0), 0u);
    EXPECT_EQ(anim.GetPixel(10, 59), 0u);
    aRect rect;
    ASSERT_TRUE(anim.GetFrameRect(rect));
    EXPECT_EQ(rect, aRect(10, -5, 64, 64));

    aAdvAnim shown;
    load(shown, "[_General_]\nShowStoped=1\n" + ini);
    // Empties the list so that the count below covers the second animation alone; q points into
    // this list and must not be used from here on.
    recorder().quads.clear();
    shown.Draw(0.f, 0.f, 0xFFFFFFFF, nullptr);
    EXPECT_EQ(recorder().quads.size(), 1u);
}

// The inside test is 16-bit; the source pixel of a far-off displacement lies outside the image.
TEST_F(AdvAnimTest, GetPixelWithExtremeDisplacements)
{
    // Cut to 16 bits, -2147483648 becomes 0 and 2147483647 becomes -1, so a point such as (5, 5)
    // can seem to lie inside the 64x64 frame. The answer must still be 0.
    for (const char* disp : { "-2147483648 0", "0 -2147483648", "2147483647 2147483647" }) {
        SCOPED_TRACE(disp);
        aAdvAnim anim;
        load(anim,
            std::string("[_General_]\nAutoStart=1\n[_Play_]\nA=\n[A]\nTexture = sheet\n"
                        "Frame = (Rect=0 0 64 64)(Disp=")
                + disp + ")\n");
        for (const int32_t at : { -1, 0, 5, 63 })
            EXPECT_EQ(anim.GetPixel(at, at), 0u) << at;
    }
}

TEST_F(AdvAnimTest, CopiesPlayIndependently)
{
    aAdvAnim original;
    load(original, kTwoBlocks);
    aAdvAnim copy = original;
    // Moves the copy two frames on. Block positions belong to each animation, while the image
    // behind the frames is shared.
    copy.Update(0.25f);
    EXPECT_EQ(where(copy), Position(0, 2, 2));
    EXPECT_EQ(where(original), Position(0, 0, 0));
    EXPECT_EQ(copy.GetBlocks().at("A").GetFrames()[0].image,
        original.GetBlocks().at("A").GetFrames()[0].image);
}

TEST_F(AdvAnimTest, PausedAnimationHoldsItsFrame)
{
    aAdvAnim anim;
    load(anim, kTwoBlocks);
    anim.paused = true;
    // Time passed during a pause is dropped, not saved up: the same 0.25 after the pause leads to
    // frame 2, as it would from a fresh start.
    anim.Update(0.25f);
    EXPECT_EQ(where(anim), Position(0, 0, 0));
    anim.paused = false;
    anim.Update(0.25f);
    EXPECT_EQ(where(anim), Position(0, 2, 2));
}

TEST_F(AdvAnimTest, ManagerLoadsListsUnderCaselessKeys)
{
    m_dir.write("walk.ini", kTwoBlocks);
    m_dir.write("idle.ini", "[_Play_]\nA=\n[A]\nTexture = small\nFrame = (Rect=0 0 4 4)\n");
    // "missing" is listed without a file being written for it, to show that one bad entry is
    // logged and does not keep the others from loading.
    const std::string list = m_dir.write("_anims.list", "walk\nidle\nmissing\n");
    vexo_test::LogCapture log;

    aAdvAnimManager manager;
    // Before SetImageManager is called, loading logs an error and adds nothing, so the same list
    // can be loaded properly afterwards.
    manager.LoadList(list, "g");
    EXPECT_TRUE(log.contains("aAdvAnimManager::LoadFile(). Class Not Initialized!"));
    EXPECT_FALSE(manager.Exists("walk", "g"));

    manager.SetImageManager(m_images.get());
    manager.LoadList(list, "g");
    EXPECT_TRUE(manager.Exists("walk", "g"));
    EXPECT_TRUE(manager.Exists("WALK", "G"));
    // The group is part of the key: a name loaded under "g" is not found without it.
    EXPECT_FALSE(manager.Exists("walk"));
    EXPECT_TRUE(log.contains("aAdvAnim::Load(). File '"));
    EXPECT_TRUE(log.contains("missing.ini' not exist!"));
    EXPECT_FALSE(manager.Exists("missing", "g"));

    aAdvAnim* walk = manager.GetAnimation("Walk", "g");
    ASSERT_NE(walk, nullptr);
    // The name keeps the spelling of the list, whatever case the lookup used.
    EXPECT_EQ(walk->GetName(), "walk");
    EXPECT_EQ(walk->GetTotalFrames(), 8);

    manager.LoadList(list, "g");
    EXPECT_TRUE(log.contains(
        "aAdvAnimManager::LoadFile(). Animation with name \"walk:g\" already loaded!"));
    // A pointer handed out earlier stays good when the list is loaded again, because the existing
    // entry is neither replaced nor rebuilt.
    EXPECT_EQ(manager.GetAnimation("Walk", "g"), walk) << "the first load stays";

    EXPECT_EQ(manager.GetAnimation("run", "g"), nullptr);
    EXPECT_TRUE(log.contains("aAdvAnimManager. Cannot find animation: run"));

    // Unloading ignores case too, and answers false once the entry is gone.
    EXPECT_TRUE(manager.UnloadEntry("IDLE", "g"));
    EXPECT_FALSE(manager.UnloadEntry("idle", "g"));
    EXPECT_FALSE(manager.Exists("idle", "g"));
}

} // namespace
