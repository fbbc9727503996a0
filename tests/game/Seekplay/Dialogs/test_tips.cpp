/*
 * Drives the two tip balloon managers, CTipManager and CTipManager2, through real windows and
 * checks what the player would see: area, style, text, opacity and the moment of closing. Build
 * lays out the windows, writes the settings file and loads both managers from it, windows first
 * because loading looks them up. Time passes just when a test calls UpdateFade or Update, so
 * opacities and timers can be reckoned by hand. Clicks and the polled mouse state close the
 * balloons. The managers keep counters of their own, while the switch for showing tips is reached
 * through a static pointer into the fixture.
 */
#include "Seekplay/Dialogs/TipManager.h"
#include "game/Seekplay/Dialogs/messages_fixture.h"
#include "game/Seekplay/Dialogs/tips_fixture.h"
#include "gui/a_guiserver.h"
#include "gui/a_window.h"
#include "support/entity_payload.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using messages_test::MessagesTest;
using tips_test::TipWindows;

namespace {

using Bytes = std::vector<uint8_t>;

// A key left out is part of the test: "free" has no limits, "once" has a limit per level but none
// on levels, and "bad_quarter" names a quarter beyond the four styles 0 to 3.
constexpr const char* kTips = "[General]\nFadeTime = 0.5\nCloseAnywhereTime = 3\n"
                              "[once]\nTimesPerLevel = 1\n"
                              "[twice_over]\nTimesPerLevel = 1\nLevelsCount = 2\n"
                              "[free]\n"
                              "[placed]\nX = 300\nY = 200\nWidth = 240\n"
                              "[upper_left]\nQuarter = 2\n"
                              "[bad_quarter]\nQuarter = 7\n";

class TipsTest : public MessagesTest {
protected:
    void SetUp() override
    {
        MessagesTest::SetUp();
        CTipBalloons::SetShowTipsSetting(&m_showTips);
        Texts("",
            "tip.once = \"Tip text\"\ntip.free = \"Free\"\ntip.placed = \"Here\"\n"
            "tip.upper_left = \"Up\"\n");
    }
    void TearDown() override
    {
        MessagesTest::TearDown();
        // The pointer is static and outlives the test, while m_showTips goes with the fixture;
        // left set, it would point into a destroyed object.
        CTipBalloons::SetShowTipsSetting(nullptr);
    }
    void ReleaseDialogs() override
    {
        m_tips.reset();
        m_pointers.reset();
    }

    // Takes other settings text for tests that need it. May be called again within a test: the
    // windows, the log capture and both managers are then made anew.
    void Build(const std::string& tipsFile = kTips)
    {
        BuildGui(TipWindows());
        const std::string path = m_dir.write("tips.ini", tipsFile);
        // The old capture is gone before the new one is constructed; a plain assignment would have
        // both alive for a moment. Starting it ahead of Load keeps the messages of loading for
        // Logged.
        m_log.reset();
        m_log = std::make_unique<vexo_test::LogCapture>();
        m_tips = std::make_unique<CTipManager>();
        m_tips->Load(path);
        m_pointers = std::make_unique<CTipManager2>();
        m_pointers->Load(path);
    }
    // Reads the record of CTipManager, not that of m_pointers; an unknown name throws from at().
    const CTipBalloons::Tip& Tip(const std::string& name) const
    {
        return m_tips->GetTips().at(name);
    }
    GUI::Widget* Balloon() const { return Find("ToolTip/balloon"); }
    // Runs the fade in steps of a tenth of a second. The small tolerance stops the rounding of the
    // summed 0.1f from adding a step: 0.3 gives three steps, at t = 0, 0.1 and 0.2.
    void Fade(float seconds)
    {
        for (float t = 0.f; t < seconds - 1e-4f; t += 0.1f)
            m_tips->UpdateFade(0.1f);
    }
    bool Logged(const std::string& text) const { return m_log && m_log->contains(text); }

    // Shared with the balloons through the pointer set in SetUp: tests switch tips off here, and a
    // click on the check box flips it.
    bool m_showTips = true;
    std::unique_ptr<vexo_test::LogCapture> m_log;
    std::unique_ptr<CTipManager> m_tips;
    std::unique_ptr<CTipManager2> m_pointers;
};

} // namespace

TEST_F(TipsTest, FileGivesTipsDefaultsAndTheUserTip)
{
    Build();
    EXPECT_FLOAT_EQ(m_tips->GetFadeTime(), 0.5f);
    EXPECT_FLOAT_EQ(m_tips->GetCloseAnywhereTime(), 3.f);
    // The settings section is no tip; the reserved record is added.
    EXPECT_EQ(m_tips->GetTips().count("General"), 0u);
    ASSERT_EQ(m_tips->GetTips().count(CTipBalloons::kUserTip), 1u);
    const CTipBalloons::Tip& free = Tip("free");
    // Missing keys read as -1, which means the point chooses the quarter and the requests have no
    // limit.
    EXPECT_EQ(free.quarter, -1);
    EXPECT_EQ(free.timesPerLevel, -1);
    EXPECT_EQ(free.levelsCount, -1);
    EXPECT_EQ(free.width, 200);
    EXPECT_EQ(free.alignment, 1);
    EXPECT_EQ(Tip("placed").x, 300);
    EXPECT_EQ(Tip("placed").width, 240);
    EXPECT_EQ(Tip("upper_left").quarter, 2);
    // The running counters start at the limits of the file, before any request.
    EXPECT_EQ(Tip("twice_over").levelsLeft, 2);
    EXPECT_EQ(Tip("once").timesLeft, 1);

    EXPECT_FALSE(m_tips->ShowTip("nothing"));
    EXPECT_TRUE(Logged("CTipManager::FindTip - tip 'nothing' not defined"));
    EXPECT_FALSE(m_pointers->ShowTip("nothing"));
}

TEST_F(TipsTest, CountersLimitRequestsPerCaseAndOverCases)
{
    Build();
    // One request a case: the second is refused; the next case gives one back and takes a level.
    EXPECT_TRUE(m_tips->ShowTip("once"));
    EXPECT_FALSE(m_tips->ShowTip("once"));
    EXPECT_EQ(Tip("once").timesLeft, 0);
    m_tips->NextLevel();
    EXPECT_FALSE(m_tips->IsTipShown());
    EXPECT_EQ(Tip("once").timesLeft, 1);
    // Without a limit the counter still runs, from -1 to -2. Being negative it refuses nothing, as
    // the next request shows.
    EXPECT_EQ(Tip("once").levelsLeft, -2);
    EXPECT_TRUE(m_tips->ShowTip("once"));

    // Two cases of one request each.
    int shownIn = 0;
    // Levels go 2, 1, 0 over the first two cases and the last two are refused. The counter then
    // has to stay at 0, since a negative value would read as no limit.
    for (int caseNumber = 0; caseNumber < 4; ++caseNumber) {
        shownIn += m_tips->ShowTip("twice_over") ? 1 : 0;
        EXPECT_FALSE(m_tips->ShowTip("twice_over"));
        m_tips->NextLevel();
    }
    EXPECT_EQ(shownIn, 2);
    EXPECT_EQ(Tip("twice_over").levelsLeft, 0);

    // A tip not asked for in a case keeps its level.
    const int32_t freeLevels = Tip("upper_left").levelsLeft;
    m_tips->NextLevel();
    EXPECT_EQ(Tip("upper_left").levelsLeft, freeLevels);

    // Tips switched off: refused, and still counted.
    m_tips->ResetCounters(true);
    m_showTips = false;
    EXPECT_FALSE(m_tips->ShowTip("once"));
    EXPECT_EQ(Tip("once").timesLeft, 0);
    m_showTips = true;
    // The request refused while tips were off has spent the single one of this level, so switching
    // them on does not bring it back.
    EXPECT_FALSE(m_tips->ShowTip("once"));

    // A partial reset gives times, not levels; a full one both and enables again.
    m_tips->ShowTip("twice_over");
    m_tips->NextLevel();
    m_tips->ResetCounters(false);
    EXPECT_EQ(Tip("twice_over").levelsLeft, 1);
    EXPECT_EQ(Tip("twice_over").timesLeft, 1);
    m_tips->ResetCounters(true);
    EXPECT_EQ(Tip("twice_over").levelsLeft, 2);
    EXPECT_TRUE(Tip("twice_over").enabled);
}

TEST_F(TipsTest, QuarterAndPlacementFollowThePoint)
{
    Build();
    // One line: 8 + 2 x 12 margin + 30 pointer + 16 box + 4 gap = 82 with buttons.
    struct Case {
        const char* tip;
        int32_t x, y;
        int32_t quarter;
        // Worked for (600, 500): the pointer stands 20 in from the right edge, so x = 600 + 20 -
        // 200 = 420, and the balloon ends at the point, so y = 500 - 82 = 418. In the left
        // quarters x is the point less 20; in the upper ones the balloon starts at the point's y.
        aRect balloon;
        // Relative to the balloon: 12 when it stands above its point, 12 + 30 = 42 when it hangs
        // below and the pointer takes the top.
        int32_t textY;
    };
    // The rows at 512, 384 and 385 pin the borders: x = 512 already counts as right, adding 1 to
    // the quarter, while y = 384 is still upper and 385 is lower, adding 2. In "placed" the -1
    // pair gives way to the file's 300, 200, and "upper_left" keeps its own quarter 2 where the
    // point would give 1.
    const Case cases[] = {
        { "once", 600, 500, 3, { 600 + 20 - 200, 500 - 82, 200, 82 }, 12 },
        { "free", 512, 384, 1, { 512 + 20 - 200, 384, 200, 82 }, 42 },
        { "free", 100, 100, 0, { 80, 100, 200, 82 }, 42 },
        { "free", 100, 385, 2, { 80, 385 - 82, 200, 82 }, 12 },
        { "placed", -1, -1, 0, { 280, 200, 240, 82 }, 42 },
        { "upper_left", 900, 100, 2, { 880, 100 - 82, 200, 82 }, 12 },
    };
    for (const Case& c : cases) {
        // The first row uses up the one request of "once"; the resets of later rows give it back
        // for the call with a given text at the end.
        m_tips->ResetCounters(true);
        ASSERT_TRUE(m_tips->ShowTip(c.tip, c.x, c.y)) << c.tip;
        EXPECT_EQ(m_tips->GetShownQuarter(), c.quarter) << c.tip << " " << c.x;
        EXPECT_EQ(Balloon()->GetArea(), c.balloon) << c.tip << " " << c.x;
        EXPECT_EQ(Find("ToolTip/text")->GetArea().y, c.textY) << c.tip << " " << c.x;
        const auto* window = dynamic_cast<GUI::Window*>(Balloon());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(
            window->GetNormalStyle(), m_gui->GetStyle("tip_style" + std::to_string(c.quarter)));
        EXPECT_TRUE(Find("ToolTip/close")->IsVisible(true));
        // The box follows the text: its height 8 and the layout's gap 4, so 24 or 54.
        EXPECT_EQ(Find("ToolTip/dont_show")->GetArea().y, c.textY + 4 + 8);
        EXPECT_FALSE(Find("ToolTip/dont_show_auto_check")->IsVisible(true));
        EXPECT_FLOAT_EQ(Balloon()->GetAlpha(true), 0.f);
        EXPECT_TRUE(Find("ToolTip")->IsVisible(true));
    }
    EXPECT_EQ(Find("ToolTip/text")->GetText(), L"Up");
    ASSERT_TRUE(m_tips->ShowTip("once", 100, 100, L"Given"));
    EXPECT_EQ(Find("ToolTip/text")->GetText(), L"Given");
}

TEST_F(TipsTest, UserTipHasNoButtonsNorCounters)
{
    Build();
    m_showTips = false;
    // Shown although the switch is off. The first -1 leaves the width at 200, the second lets the
    // point choose the quarter.
    m_tips->ShowUserTip(L"Free", 100, 100, -1, -1, 0);
    ASSERT_TRUE(m_tips->IsTipShown());
    EXPECT_EQ(m_tips->GetShownTip()->name, CTipBalloons::kUserTip);
    EXPECT_EQ(Find("ToolTip/text")->GetText(), L"Free");
    EXPECT_FALSE(Find("ToolTip/close")->IsVisible(true));
    EXPECT_FALSE(Find("ToolTip/dont_show")->IsVisible(true));
    // 8 + 24 + 30 + half the gap = 64, raised to nothing: above the layout's 50.
    EXPECT_EQ(Balloon()->GetArea(), (aRect { 80, 100, 200, 64 }));

    // A quarter none of the four styles has is logged and chosen from the point.
    m_tips->ShowUserTip(L"Free", 700, 600, 300, 9, 0);
    EXPECT_TRUE(Logged("CTipManager::ShowUserTip(): tip '_UserTip_' has quarter 9"));
    EXPECT_EQ(m_tips->GetShownQuarter(), 3);
    EXPECT_EQ(Balloon()->GetArea().width, 300);
    // Quarter 0 is a choice and not a missing value: the same point gave 3 just before.
    m_tips->ShowUserTip(L"Free", 700, 600, 300, 0, 0);
    EXPECT_EQ(m_tips->GetShownQuarter(), 0);
}

TEST_F(TipsTest, FileQuarterOutsideTheStylesIsLoggedAndAutomatic)
{
    Build();
    EXPECT_TRUE(Logged("CTipManager::Load(): tip 'bad_quarter' has quarter 7"));
    // Stored like a missing key, so the point decides below: 700 is right and 100 is upper, which
    // makes quarter 1.
    EXPECT_EQ(Tip("bad_quarter").quarter, -1);
    ASSERT_TRUE(m_tips->ShowTip("bad_quarter", 700, 100));
    EXPECT_EQ(m_tips->GetShownQuarter(), 1);
}

TEST_F(TipsTest, FadesAndClosesOnTheRightClicks)
{
    Build();
    ASSERT_TRUE(m_tips->ShowTip("free", 100, 100));
    Fade(0.3f);
    EXPECT_NEAR(Balloon()->GetAlpha(true), 0.4f, 1e-4f); // the alpha lags the timer one frame
    // The check box is ignored before the timer runs, the close button works at once after.
    Fade(0.7f);
    EXPECT_FLOAT_EQ(Balloon()->GetAlpha(true), 1.f);
    Click("ToolTip/balloon");
    EXPECT_GE(m_tips->GetTimer(), 0.f) << "a click anywhere waits for fade and close-anywhere time";
    // The timer has run 1.0, short of the 0.5 + 3 a click anywhere needs; 26 more steps bring it
    // to 3.6.
    Fade(2.6f);
    Click("ToolTip/balloon");
    EXPECT_LT(m_tips->GetTimer(), 0.f);
    // A negative timer is the time left to fade out, here the whole fade time because the balloon
    // was opaque.
    EXPECT_FLOAT_EQ(m_tips->GetTimer(), -0.5f);
    Fade(0.3f);
    // Three steps take -0.5 to -0.2, and 0.2 / 0.5 = 0.4. On the way out the alpha matches the
    // timer after the step, without the lag of fading in.
    EXPECT_NEAR(Balloon()->GetAlpha(true), 0.4f, 1e-4f);
    // The check box does nothing while the balloon fades out.
    Click("ToolTip/dont_show");
    EXPECT_TRUE(m_showTips);
    Fade(0.3f);
    EXPECT_FALSE(m_tips->IsTipShown());
    EXPECT_FALSE(Find("ToolTip")->IsVisible(true));

    // The close button fades out from the current opacity.
    ASSERT_TRUE(m_tips->ShowTip("free", 100, 100));
    Fade(0.2f);
    Click("ToolTip/close");
    // Two steps had brought the timer to 0.2, so closing takes 0.2 seconds and not the full half
    // second.
    EXPECT_NEAR(m_tips->GetTimer(), -0.2f, 1e-4f);

    // The check box switches tips off and ticks while the balloon shows.
    ASSERT_TRUE(m_tips->ShowTip("free", 100, 100));
    Fade(0.1f);
    Click("ToolTip/dont_show");
    EXPECT_FALSE(m_showTips);
    EXPECT_TRUE(Find("ToolTip/dont_show_auto_check")->IsVisible(true));
    EXPECT_TRUE(m_tips->IsTipShown());
    Click("ToolTip/dont_show");
    EXPECT_TRUE(m_showTips);
    EXPECT_FALSE(Find("ToolTip/dont_show_auto_check")->IsVisible(true));

    // Without buttons a click anywhere closes once faded in.
    m_tips->ShowUserTip(L"Free", 100, 100, -1, -1, 1);
    // At 0.3 the balloon is still fading in and the click is ignored; at 0.6 it is past 0.5 and
    // closes, with no close-anywhere time to wait for.
    Fade(0.3f);
    Click("ToolTip/balloon");
    EXPECT_GE(m_tips->GetTimer(), 0.f);
    Fade(0.3f);
    Click("ToolTip/balloon");
    EXPECT_LT(m_tips->GetTimer(), 0.f);
}

TEST_F(TipsTest, NoFadeTimeShowsAndHidesAtOnce)
{
    // Zero, a missing key and a negative value must all end as a fade time of 0.
    for (const char* general :
        { "[General]\nFadeTime = 0\n", "[General]\n", "[General]\nFadeTime = -2\n" }) {
        Build(std::string(general) + "[free]\n");
        EXPECT_EQ(m_tips->GetFadeTime(), 0.f) << general;
        ASSERT_TRUE(m_tips->ShowTip("free", 100, 100));
        m_tips->UpdateFade(0.04f);
        EXPECT_EQ(Balloon()->GetAlpha(true), 1.f) << general;
        m_tips->UpdateFade(0.04f);
        Click("ToolTip/close");
        EXPECT_FALSE(m_tips->IsTipShown()) << general;
        EXPECT_FALSE(Find("ToolTip")->IsVisible(true));

        ASSERT_TRUE(m_pointers->ShowTip("free", 100, 100));
        m_pointers->Update(0.04f);
        EXPECT_EQ(Find("balloon2")->GetAlpha(true), 1.f);
        // This kind polls the mouse in its Update, so the input has to take in the new state
        // first. The release leaves the next pass with a fresh press to make.
        m_now.buttons = 1;
        m_input->Update();
        m_pointers->Update(0.04f);
        m_now.buttons = 0;
        m_input->Update();
        EXPECT_FALSE(m_pointers->IsTipShown()) << general;
    }
}

TEST_F(TipsTest, SecondKindClosesOnAnyPress)
{
    Build();
    ASSERT_TRUE(m_pointers->ShowTip("once", 600, 500));
    GUI::Widget* window = Find("balloon2");
    // No buttons: 8 + 12 + 25 = 45; the window is the balloon.
    EXPECT_EQ(window->GetArea(), (aRect { 600 + 15 - 150, 500 - 45, 150, 45 }));
    // The balloon stands above its point, so the 25 of the pointer lie below the text and its
    // margin stays 6.
    EXPECT_EQ(Find("balloon2/text")->GetArea().y, 6);
    EXPECT_EQ(m_pointers->GetShownQuarter(), 3);
    m_input->Update();
    for (int i = 0; i < 3; ++i)
        m_pointers->Update(0.1f);
    EXPECT_NEAR(window->GetAlpha(true), 0.4f, 1e-4f);
    m_now.buttons = 1;
    m_input->Update();
    m_pointers->Update(0.1f);
    // As much is left to fade out as had been faded in, so a half-shown balloon does not jump to
    // full opacity.
    EXPECT_NEAR(m_pointers->GetTimer(), -0.3f, 1e-4f);
    m_now.buttons = 0;
    m_input->Update();
    // Three steps cover the 0.3 left; the fourth allows for rounding, and the loop stops once the
    // tip is gone.
    for (int i = 0; i < 4 && m_pointers->IsTipShown(); ++i)
        m_pointers->Update(0.1f);
    EXPECT_FALSE(m_pointers->IsTipShown());
    EXPECT_FALSE(window->IsVisible(true));
    // Its counters start from the file and are its own.
    EXPECT_FALSE(m_pointers->ShowTip("once"));
    EXPECT_TRUE(m_tips->ShowTip("once"));
}

TEST_F(TipsTest, RecordRoundTripsAndDamagedRecordsAreRefusedWhole)
{
    Build();
    // These calls move times, levels and a flag away from their file values. Otherwise a load that
    // changed nothing would pass the comparison further down.
    m_tips->ShowTip("once");
    m_tips->ShowTip("twice_over");
    m_tips->NextLevel();
    m_tips->ShowTip("free");
    m_tips->FindTip("placed")->enabled = false;
    const Bytes saved = vexo_test::SavePayload(*m_tips);
    // A count of four bytes, then nine for a tip with its enabled flag first. The six tips of the
    // file and the user tip make 4 + 9 x 7 = 67.
    ASSERT_EQ(saved.size(), 4u + 9u * m_tips->GetTips().size());

    m_tips->ResetCounters(true);
    const Bytes fresh = vexo_test::SavePayload(*m_tips);
    ASSERT_NE(fresh, saved);
    ASSERT_TRUE(vexo_test::LoadThroughSave(*m_tips, saved, 255));
    EXPECT_EQ(vexo_test::SavePayload(*m_tips), saved);
    EXPECT_FALSE(Tip("placed").enabled);
    EXPECT_EQ(Tip("free").timesLeft, -2);

    // Fewer records update the first tips only.
    m_tips->ResetCounters(true);
    // Thirteen bytes are the count and one record. The count must be lowered to 1 as well, or the
    // data would be a cut record and refused.
    Bytes one(saved.begin(), saved.begin() + 13);
    const uint32_t count = 1;
    std::memcpy(one.data(), &count, 4);
    EXPECT_TRUE(vexo_test::LoadPayload(*m_tips, one));
    const Bytes afterOne = vexo_test::SavePayload(*m_tips);
    // The count is left out of the comparison, as saving writes the full number of tips again.
    EXPECT_TRUE(std::equal(afterOne.begin() + 4, afterOne.begin() + 13, saved.begin() + 4));
    EXPECT_TRUE(std::equal(afterOne.begin() + 13, afterOne.end(), fresh.begin() + 13));

    struct Damage {
        const char* what;
        Bytes bytes;
    };
    Bytes huge = saved;
    std::memset(huge.data(), 0xFF, 4);
    Bytes badFlag = saved;
    // The flag of the third record, behind two good ones: those must not be applied either, which
    // the comparison with the fresh state checks.
    badFlag[4 + 9 * 2] = 2;
    const Damage damages[] = {
        { "empty", {} },
        { "cut in the count", Bytes(saved.begin(), saved.begin() + 3) },
        { "cut in a record", Bytes(saved.begin(), saved.end() - 2) },
        { "count of 0xFFFFFFFF", huge },
        { "an enabled flag of 2", badFlag },
    };
    for (const Damage& damage : damages) {
        m_tips->ResetCounters(true);
        // A new capture for each damage, so that the refusal logged for the one before cannot
        // satisfy the check.
        m_log.reset();
        m_log = std::make_unique<vexo_test::LogCapture>();
        EXPECT_FALSE(vexo_test::LoadPayload(*m_tips, damage.bytes)) << damage.what;
        EXPECT_EQ(vexo_test::SavePayload(*m_tips), fresh) << damage.what;
        EXPECT_TRUE(Logged("CTipManager::LoadSelf(). Record '<tip_manager>' refused"))
            << damage.what;
    }
}

TEST_F(TipsTest, WithoutLayoutsTipsCountButShowNothing)
{
    // Build would lay out the tip windows, so the steps are done by hand here and m_pointers stays
    // null.
    BuildGui(messages_test::HintWindow());
    m_log.reset();
    m_log = std::make_unique<vexo_test::LogCapture>();
    m_tips = std::make_unique<CTipManager>();
    m_tips->Load(m_dir.write("tips.ini", kTips));
    EXPECT_TRUE(Logged("CTipManager::Load(): window \"ToolTip\" not found"));
    // The result says that the counters let the request through, not that a balloon is on the
    // screen.
    EXPECT_TRUE(m_tips->ShowTip("once", 100, 100));
    EXPECT_FALSE(m_tips->ShowTip("once", 100, 100));
    m_tips->UpdateFade(0.1f);
    m_tips->ShowUserTip(L"x", 1, 1, -1, -1, 1);
    m_tips->HideTip();
    EXPECT_FALSE(m_tips->IsTipShown());
}
