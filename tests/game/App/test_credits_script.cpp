// The credits script: how [Main] lines become blocks (grouping, settings in force when a block is
// closed, labels, variables, styles, trajectory copies and their dotted parameters), and the
// damaged scripts that are logged and mended instead of recursing, dereferencing nothing or
// linking past the blocks.
#include "credits_fixture.h"

#include "App/UCServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using credits_test::CreditsTest;

// The cast to a reference throws std::bad_cast when the element is not a text, so a wrong element
// type fails the test instead of being read as one. Both indexes must exist, which is why callers
// check the block count first.
const UC::ElementText& TextAt(const UCServer& credits, size_t block, size_t element)
{
    return dynamic_cast<const UC::ElementText&>(credits.GetBlock(block).GetElement(element));
}

// One entry per stored block, in block order, so a single comparison checks both how many blocks
// there are and how the elements were shared out among them. No blocks gives an empty vector.
std::vector<size_t> ElementCounts(const UCServer& credits)
{
    std::vector<size_t> counts;
    for (size_t i = 0; i < credits.GetBlockCount(); ++i)
        counts.push_back(credits.GetBlock(i).GetElementCount());
    return counts;
}

TEST_F(CreditsTest, ElementsGroupIntoBlocks)
{
    // The counts list the elements of each block: { 1, 2 } means "one" alone, then "two" and
    // "three" together. The empty list in the last case says that a block closed without elements
    // is not stored at all.
    const struct {
        const char* main;
        std::vector<size_t> counts;
        bool horizontal;
    } cases[] = {
        // Outside a block every element is a block of its own.
        { "Text = one\nText = two\n", { 1, 1 }, false },
        { "BlockVert = 1\nText = one\nText = two\nBlockEnd = 1\n", { 2 }, false },
        { "BlockHor = 1\nText = one\nText = two\nBlockEnd = 1\n", { 2 }, true },
        // A new block closes the open one; the end of [Main] closes the last.
        { "BlockVert = 1\nText = one\nBlockVert = 1\nText = two\nText = three\n", { 1, 2 }, false },
        // An end with no open block changes nothing but the in-block flag.
        { "BlockEnd = 1\nText = one\nText = two\n", { 1, 1 }, false },
        { "BlockVert = 1\nBlockEnd = 1\n", {}, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.main);
        const UCServer& credits = LoadMain(std::string("Trajectory = Still\n") + c.main);
        EXPECT_EQ(ElementCounts(credits), c.counts);
        // The case without blocks has no block 0 whose settings could be read.
        if (!c.counts.empty()) {
            EXPECT_EQ(credits.GetBlock(0).GetSettings().horizontal, c.horizontal);
        }
    }
}

TEST_F(CreditsTest, SettingsInForceWhenTheBlockClosesApplyToIt)
{
    // "two" and "three" stand outside a block, so each closes as soon as it is read and takes only
    // the settings above it. "one" waits for BlockEnd and therefore also takes the AlignH and
    // Interval lines that follow it.
    const UCServer& credits = LoadMain("Trajectory = Still\n"
                                       "StartTime = 2\n"
                                       "BlockVert = 1\n"
                                       "Text = one\n"
                                       "AlignH = Right\n" // after the element, before the end
                                       "Interval = 1.5\n"
                                       "BlockEnd = 1\n"
                                       "Text = two\n"
                                       "AlignV = Bottom\n"
                                       "IntervalAsPix = 1\n"
                                       "BlendMode = 257\n"
                                       "Text = three\n");
    ASSERT_EQ(credits.GetBlockCount(), 3u);
    const UC::BlockSettings& first = credits.GetBlock(0).GetSettings();
    EXPECT_EQ(first.alignH, UC::kAlignRight);
    // AlignV is first set after "two", when this block is already closed, so the default remains.
    EXPECT_EQ(first.alignV, UC::kAlignCentre);
    EXPECT_FLOAT_EQ(first.interval, 1.5f);
    EXPECT_FLOAT_EQ(first.startTime, 2.f);
    // Everything but the start link carries over until changed.
    const UC::BlockSettings& second = credits.GetBlock(1).GetSettings();
    EXPECT_EQ(second.alignH, UC::kAlignRight);
    EXPECT_FLOAT_EQ(second.startTime, 2.f);
    // IntervalAsPix comes after "two" in the script, and a later line does not reach back into a
    // closed block.
    EXPECT_FALSE(second.intervalAsPix);
    const UC::BlockSettings& third = credits.GetBlock(2).GetSettings();
    EXPECT_EQ(third.alignV, UC::kAlignBottom);
    EXPECT_TRUE(third.intervalAsPix);
    // 257 does not fit in eight bits; a mode cut down to a byte would come back as 1.
    EXPECT_EQ(third.blendMode, 257);
}

TEST_F(CreditsTest, AlignmentWords)
{
    // Both keys are given the same word and must yield the same code, even where the word belongs
    // to the other axis: AlignH = Top is stored as 2. Words are case-sensitive, so "left" falls to
    // 4 just like an empty value.
    const struct {
        const char* word;
        int code;
    } cases[] = { { "Left", 0 }, { "Right", 1 }, { "Top", 2 }, { "Bottom", 3 }, { "left", 4 },
        { "Centre", 4 }, { "", 4 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const UCServer& credits = LoadMain(std::string("Trajectory = Still\nAlignH = ") + c.word
            + "\nAlignV = " + c.word + "\nText = one\n");
        ASSERT_EQ(credits.GetBlockCount(), 1u);
        EXPECT_EQ(credits.GetBlock(0).GetSettings().alignH, c.code);
        EXPECT_EQ(credits.GetBlock(0).GetSettings().alignV, c.code);
    }
}

TEST_F(CreditsTest, StartFromLabelLinksTheNextBlockStoredOnly)
{
    // The label is set before block 0 is filled and stands for that whole block, not for its first
    // element. StartFromLabel then ties the next block to be stored, "three", to it.
    const UCServer& credits = LoadMain("Trajectory = Still\n"
                                       "Label = L\n"
                                       "BlockVert = 1\n"
                                       "Text = one\n"
                                       "Text = two\n"
                                       "BlockEnd = 1\n"
                                       "StartFromLabel = L\n"
                                       "Text = three\n"
                                       "Text = four\n");
    ASSERT_EQ(ElementCounts(credits), (std::vector<size_t> { 2, 1, 1 }));
    // The link is kept on the labelled block and holds the index of the block to start with it; -1
    // means no link. "three" carries none itself, and "four" shows that the link is used up by one
    // block.
    EXPECT_EQ(credits.GetBlock(0).GetSettings().startLink, 1);
    EXPECT_EQ(credits.GetBlock(1).GetSettings().startLink, -1);
    EXPECT_EQ(credits.GetBlock(2).GetSettings().startLink, -1);
}

TEST_F(CreditsTest, ValuesNamingAVariableTakeItsTextOnce)
{
    // A and B are variable names as well as hex digits, which makes the number of lookups visible:
    // one lookup turns A into "B", read as 0x0000000B, while a second would give 0xFF00FF00.
    const std::string variables = "[Variables]\nGold = FF112233\nA = B\nB = FF00FF00\n";
    const struct {
        const char* color;
        uint32_t expected;
    } cases[] = {
        { "Gold", 0xFF112233 },
        { "Gold2", 0xFFFFFFFF }, // not a variable, and no colour either: the default
        { "A", 0x0000000B }, // B is not looked up again: "B" read as a colour
        { "80FF0000", 0x80FF0000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        const UCServer& credits = LoadMain(
            std::string("Trajectory = Still\nColor = ") + c.color + "\nText = one\n", variables);
        ASSERT_EQ(credits.GetBlockCount(), 1u);
        EXPECT_EQ(TextAt(credits, 0, 0).GetColor(), c.expected);
    }
}

TEST_F(CreditsTest, AStyleRunsItsLinesInAscendingKeyOrder)
{
    // "Color" and "FontSize" sort before "Text": the text takes both.
    const UCServer& credits = LoadMain("Trajectory = Still\nStyle = S\nText = two\n",
        "[Style]\nName = S\nText = one\nFontSize = 2\nColor = FF00FF00\nFontSize = 3\n");
    // Block 0 is the style's own "one", created while the style runs; block 1 is "two" from
    // [Main], which still gets the colour and size because a style's settings stay in force after
    // it ends.
    ASSERT_EQ(credits.GetBlockCount(), 2u);
    for (size_t block = 0; block < 2; ++block) {
        SCOPED_TRACE(block);
        EXPECT_EQ(TextAt(credits, block, 0).GetColor(), 0xFF00FF00u);
        // A repeated key of a style keeps its last value.
        EXPECT_FLOAT_EQ(TextAt(credits, block, 0).GetFontSize(), 3.f);
    }
    EXPECT_EQ(TextAt(credits, 0, 0).GetText(), L"A");
    EXPECT_EQ(TextAt(credits, 1, 0).GetText(), L"BB");
}

TEST_F(CreditsTest, ADottedKeyChangesOnlyTheCurrentCopy)
{
    // The part before the dot is not matched against the trajectory's name: "any.Speed" and
    // ".Interval" both act on the trajectory in force. Naming Up a second time fetches a fresh
    // copy, so the speed of 50 does not carry over to "two".
    const UCServer& credits = LoadMain("Trajectory = Up\n"
                                       "any.Speed = 50\n"
                                       "Text = one\n"
                                       "Trajectory = Up\n"
                                       "Text = two\n"
                                       ".Interval = 3\n"
                                       "Text = three\n",
        "[Trajectory]\nClass = Curve\nName = Up\nVector = 0 700 0 0\nSpeed = 100\n");
    ASSERT_EQ(credits.GetBlockCount(), 3u);
    // The pointer form of the cast gives null for another trajectory class, which the assertion
    // below catches before anything is dereferenced.
    const auto curve = [&](size_t i) {
        return dynamic_cast<const UC::TrCurve*>(credits.GetBlock(i).GetTrajectory());
    };
    ASSERT_TRUE(curve(0) && curve(1) && curve(2));
    EXPECT_FLOAT_EQ(curve(0)->GetSpeed(), 50.f);
    EXPECT_FLOAT_EQ(curve(1)->GetSpeed(), 100.f);
    // Blocks 1 and 2 come from the same Trajectory line, yet the interval set between them reaches
    // only block 2, so a stored block must not share its trajectory with the one still being
    // edited.
    EXPECT_FLOAT_EQ(curve(1)->GetInterval(), 1.f);
    EXPECT_FLOAT_EQ(curve(2)->GetInterval(), 3.f);
}

TEST_F(CreditsTest, MissingNamesAreLoggedAndChangeNothing)
{
    const struct {
        const char* line;
        const char* log;
    } cases[] = {
        { "Style = Nope", "UC: style 'Nope' not found!" },
        { "StartFromLabel = Nope", "UC: label 'Nope' not found!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The capture has to exist before the script is loaded, since the messages are written
        // during loading.
        vexo_test::LogCapture log;
        const UCServer& credits
            = LoadMain(std::string("Trajectory = Still\n") + c.line + "\nText = one\n");
        EXPECT_TRUE(log.contains(c.log));
        ASSERT_EQ(credits.GetBlockCount(), 1u);
        EXPECT_EQ(credits.GetBlock(0).GetSettings().startLink, -1);
    }

    // An unknown trajectory leaves none in force: the next element has nothing to move it.
    vexo_test::LogCapture log;
    // "one" is read but not stored, so the block count drops to zero rather than leaving a block
    // with a null trajectory.
    const UCServer& credits = LoadMain("Trajectory = Nope\nText = one\n");
    EXPECT_TRUE(log.contains("UC: trajectory 'Nope' not found!"));
    EXPECT_EQ(credits.GetBlockCount(), 0u);
}

// --- Damaged scripts

TEST_F(CreditsTest, AStyleThatAppliesItselfIsNotAppliedAgain)
{
    vexo_test::LogCapture log;
    // A names itself directly, while B and C form a loop: B applies C, and C's line for B is
    // refused because B is still running. That is why the message names B and not C. The other
    // lines of the styles still count, giving the colour from A and the size from C.
    const UCServer& credits = LoadMain("Trajectory = Still\nStyle = A\nStyle = B\nText = one\n",
        "[Style]\nName = A\nStyle = A\nColor = FF00FF00\n"
        "[Style]\nName = B\nStyle = C\n"
        "[Style]\nName = C\nStyle = B\nFontSize = 3\n");
    EXPECT_TRUE(log.contains("UC: style 'A' applies itself, not applied again"));
    EXPECT_TRUE(log.contains("UC: style 'B' applies itself, not applied again"));
    ASSERT_EQ(credits.GetBlockCount(), 1u);
    EXPECT_EQ(TextAt(credits, 0, 0).GetColor(), 0xFF00FF00u);
    EXPECT_FLOAT_EQ(TextAt(credits, 0, 0).GetFontSize(), 3.f);

    // The same style may still be applied again once it is done.
    const UCServer& twice
        = LoadMain("Trajectory = Still\nStyle = S\nStyle = S\n", "[Style]\nName = S\nText = one\n");
    // Each application adds its own "one". The guard covers only styles that are still running,
    // not every style used before.
    EXPECT_EQ(twice.GetBlockCount(), 2u);
}

TEST_F(CreditsTest, LinesNeedingATrajectoryAreSkippedWithoutOne)
{
    vexo_test::LogCapture log;
    // The dotted key has no trajectory to change, and the block is dropped as a whole when
    // BlockEnd closes it, hence the count of 2 in the message.
    const UCServer& credits = LoadMain("x.Speed = 5\n"
                                       "BlockVert = 1\nText = one\nText = two\nBlockEnd = 1\n"
                                       "Trajectory = Still\n"
                                       "Text = three\n");
    EXPECT_TRUE(log.contains("UC: no trajectory for 'x.Speed', skipped"));
    EXPECT_TRUE(log.contains("UC: a block of 2 element(s) has no trajectory, skipped"));
    // Dropped blocks leave no gap in the numbering: "three" becomes block 0.
    ASSERT_EQ(ElementCounts(credits), (std::vector<size_t> { 1 }));
    EXPECT_EQ(TextAt(credits, 0, 0).GetText(), L"CCC");
}

TEST_F(CreditsTest, ATrajectoryOfAnUnknownClassIsSkipped)
{
    vexo_test::LogCapture log;
    // A section without a Class line is treated like one with an unknown class and logged with an
    // empty name. Since the Spin section was skipped, the later Trajectory = Spin finds nothing
    // and "one" is dropped with it.
    const UCServer& credits
        = LoadMain("Trajectory = Spin\nText = one\nTrajectory = Still\nText = two\n",
            "[Trajectory]\nClass = Spiral\nName = Spin\nSpeed = 5\n"
            "[Trajectory]\nName = Nameless\n");
    EXPECT_TRUE(log.contains("UC: trajectory class 'Spiral' unknown, section skipped"));
    EXPECT_TRUE(log.contains("UC: trajectory class '' unknown, section skipped"));
    EXPECT_TRUE(log.contains("UC: trajectory 'Spin' not found!"));
    ASSERT_EQ(credits.GetBlockCount(), 1u);
    EXPECT_EQ(TextAt(credits, 0, 0).GetText(), L"BB");
}

TEST_F(CreditsTest, StartLinksToNoStoredBlockAreIgnored)
{
    {
        // The label names the block still being filled.
        vexo_test::LogCapture log;
        // Block 0 is open when StartFromLabel is read, so there is no stored block to hold the
        // link. "two" still joins the open block, and "three" becomes block 1 without being tied
        // to it.
        const UCServer& credits
            = LoadMain("Trajectory = Still\nLabel = L\nBlockVert = 1\nText = one\n"
                       "StartFromLabel = L\nText = two\nBlockEnd = 1\nText = three\n");
        EXPECT_TRUE(log.contains("UC: label 'L' names no stored block yet, ignored"));
        ASSERT_EQ(credits.GetBlockCount(), 2u);
        EXPECT_EQ(credits.GetBlock(0).GetSettings().startLink, -1);
    }
    {
        // Nothing is stored after the link is set.
        vexo_test::LogCapture log;
        // Block 0 is stored and gets a link to index 1, the next block expected, but [Main] ends
        // before one arrives. The link can therefore only be checked once all blocks are known.
        UCServer& credits
            = LoadMain("Trajectory = Still\nLabel = L\nText = one\nStartFromLabel = L\n");
        EXPECT_TRUE(log.contains(
            "UC: block 0 starts with block 1, which does not follow it; link ignored"));
        ASSERT_EQ(credits.GetBlockCount(), 1u);
        EXPECT_EQ(credits.GetBlock(0).GetSettings().startLink, -1);
        // Starting block 0 also starts the block it links to, so a link left at 1 would reach past
        // the only block here. Update returning false shows that the credits still play normally.
        credits.Restart();
        EXPECT_FALSE(credits.Update(0.04f));
    }
}

TEST_F(CreditsTest, CreditsWithoutBlocksAreOverAtOnce)
{
    const struct {
        const char* name;
        std::string text; // empty: no file at all
    } cases[] = {
        { "missing file", "" },
        { "no Main", Script("").substr(0, Script("").find("[Main]")) },
        { "empty Main", Script("") },
        { "no Loc, no Fonts", "[Main]\nTrajectory = Nope\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_credits = std::make_unique<UCServer>(
            c.text.empty() ? Path("absent.ini") : Write("credits.ini", c.text),
            m_res->GetImageManager(), nullptr);
        EXPECT_EQ(m_credits->GetBlockCount(), 0u);
        // True means the credits are over. With no block to wait for, that holds from the first
        // step, and again after Restart.
        EXPECT_TRUE(m_credits->Update(0.04f));
        EXPECT_TRUE(Frame().empty());
        m_credits->Restart();
        EXPECT_TRUE(m_credits->Update(0.04f));
    }
}

// Without an application object there is no graphics server to draw with: logged, and the
// credits still run.
TEST(CreditsWithoutEngine, RunWithoutDrawing)
{
    // This is a plain TEST, not a CreditsTest, so the fixture's engine objects are not set up.
    vexo_test::TempDir dir;
    vexo_test::LogCapture log;
    // The image manager and the companion are both null here, and the script has neither a font
    // nor the texts' wording; both elements must still become blocks that run.
    UCServer credits(dir.write("credits.ini",
                         "[Trajectory]\nClass = Position\nName = T\nPeriodShow = 0.1\n"
                         "[Main]\nTrajectory = T\nText = one\nText = two\n"),
        nullptr, nullptr);
    EXPECT_TRUE(log.contains("UC. Error, aApplication object not created!"));
    ASSERT_EQ(credits.GetBlockCount(), 2u);
    bool done = false;
    // The limit of 20 steps, 2 seconds of credits, makes credits that never end fail the test
    // instead of hanging it. Render is also called after the step that ends them.
    for (int step = 0; step < 20 && !done; ++step) {
        done = credits.Update(0.1f);
        credits.Render();
    }
    EXPECT_TRUE(done);
}

} // namespace
