// The demo's tip balloons as the player meets them: every tip the lodge case shows, and a puzzle
// room's own text at the point the rooms use, lies whole on the 1024 x 768 screen, its pointer on
// the point, its text, close cross and "don't show" box inside the balloon's body.
#include "game/Seekplay/spymain_fixture.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Dialogs/TipManager.h"
#include "gui/a_button.h"
#include "gui/a_staticimage.h"
#include "gui/a_style.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using spymain_test::SpyMainTest;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// The layout's balloon: the pointer's distance from the balloon's side and its height.
constexpr int kPointerX = 0;
constexpr int kPointerHeight = 20;

struct Box {
    int left, top, right, bottom;
};

Box BoxOf(const GUI::Widget& widget)
{
    const aRect r = widget.GetAbsoluteRect();
    return { r.x, r.y, r.x + r.width, r.y + r.height };
}

std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
}

::testing::AssertionResult Inside(const Box& inner, const Box& outer)
{
    if (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom && inner.left < inner.right && inner.top < inner.bottom)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << inner << " is not inside " << outer;
}

class DemoTipsTest : public SpyMainTest {
protected:
    void SetUp() override
    {
        SpyMainTest::SetUp();
        // The balloons' pictures are in the game's own image group.
        m_resources->GetImageManager()->AddListToTask("images:_images.list", "", "");
        LoadAll();
        Boot();
        m_tipsSetting = true;
    }
    CTipManager& Tips() { return m_spy->GetDialogs().GetTipManager(); }

    // The balloon on the screen with its pointer on the point, and its body (the balloon less the
    // pointer's strip) holding the widgets shown in it.
    void ExpectBalloon(int pointX, int pointY, bool withButtons, const std::string& what)
    {
        SCOPED_TRACE(what);
        CTipManager& tips = Tips();
        ASSERT_TRUE(tips.IsTipShown());
        const Box balloon = BoxOf(*tips.GetBalloon());
        EXPECT_TRUE(Inside(balloon, { 0, 0, kScreenWidth, kScreenHeight }));

        const int quarter = tips.GetShownQuarter();
        const bool above = (quarter & 2) != 0;
        const int tipX = (quarter & 1) ? balloon.right - kPointerX : balloon.left + kPointerX;
        EXPECT_EQ(tipX, pointX);
        EXPECT_EQ(above ? balloon.bottom : balloon.top, pointY);
        const Box body = above
            ? Box { balloon.left, balloon.top, balloon.right, balloon.bottom - kPointerHeight }
            : Box { balloon.left, balloon.top + kPointerHeight, balloon.right, balloon.bottom };

        EXPECT_TRUE(Inside(BoxOf(*tips.GetText()), body)) << "the text";
        EXPECT_EQ(tips.GetClose()->IsVisible(true), withButtons);
        EXPECT_EQ(tips.GetCheckBox()->IsVisible(true), withButtons);
        if (withButtons) {
            EXPECT_TRUE(Inside(BoxOf(*tips.GetClose()), body)) << "the close cross";
            EXPECT_TRUE(Inside(BoxOf(*tips.GetCheckBox()), body)) << "the box";
            EXPECT_GE(BoxOf(*tips.GetCheckBox()).top, BoxOf(*tips.GetText()).bottom)
                << "the box under the text";
        }
    }
};

TEST_F(DemoTipsTest, EveryTipOfTheCaseLiesOnTheScreenWithItsCrossAndBox)
{
    CTipManager& tips = Tips();
    // The tips the story asks for without a point of their own.
    for (const char* name :
        { "notepad", "use_hints", "inv_cards", "click_disabled_hints", "click_hints_on_map" }) {
        tips.ResetCounters(true);
        ASSERT_TRUE(tips.ShowTip(name)) << name;
        const CTipBalloons::Tip* tip = tips.GetShownTip();
        ExpectBalloon(tip->x, tip->y, true, name);
        // It opens toward the screen's middle, off what it points at near an edge.
        EXPECT_EQ((tips.GetShownQuarter() & 2) != 0, tip->y > kScreenHeight / 2) << name;
        EXPECT_EQ((tips.GetShownQuarter() & 1) != 0, tip->x >= kScreenWidth / 2) << name;
        EXPECT_NE(tips.GetText()->GetText(), L"") << name;
        tips.HideTip();
    }

    // A puzzle room's text, where the rooms put it; and the same text in each corner's balloon.
    const std::wstring text = L"Put the pieces of the map in their places, then press the lamp.";
    tips.ShowUserTip(text, 160, 60, -1, -1, 1);
    ExpectBalloon(160, 60, false, "a room's own text");
    const int points[][2] = { { 60, 40 }, { 960, 40 }, { 60, 730 }, { 960, 730 } };
    for (const auto& point : points) {
        tips.ShowUserTip(text, point[0], point[1], -1, -1, 1);
        ExpectBalloon(point[0], point[1], false,
            "a room's text at " + std::to_string(point[0]) + ", " + std::to_string(point[1]));
    }
    EXPECT_FALSE(m_log->contains("GUI::Server::GetImage - image \"tip_"));

    // The cross, the box and its tick are pictures, not bare click areas.
    const auto* close = dynamic_cast<const GUI::ImageButton*>(tips.GetClose());
    ASSERT_NE(close, nullptr);
    EXPECT_NE(close->GetNormalImage(), nullptr);
    const auto* tick = dynamic_cast<const GUI::StaticImage*>(tips.GetCheckTick());
    ASSERT_NE(tick, nullptr);
    EXPECT_NE(tick->GetImage(), nullptr);
    const auto* box = dynamic_cast<const GUI::StaticImage*>(
        tips.GetCheckBox()->FindChild("dont_show_box", false));
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->GetImage(), nullptr);
}

TEST_F(DemoTipsTest, EachQuarterHasABalloonPictureWithItsPointer)
{
    for (int quarter = 0; quarter < 4; ++quarter) {
        const GUI::Style* style = m_gui->GetStyle("tip_style" + std::to_string(quarter));
        ASSERT_NE(style, nullptr) << quarter;
        const aImage* picture = style->GetImage();
        ASSERT_NE(picture, nullptr) << quarter;
        // The pointer's tip: opaque at the pointer's place in its corner cell, clear beside it.
        const int w = picture->getWidth();
        const int h = picture->getHeight();
        const int x = (quarter & 1) ? w - 1 - kPointerX : kPointerX;
        const int y = (quarter & 2) ? h - 3 : 2;
        const int beside = (quarter & 1) ? w - 1 - (kPointerX + 8) : kPointerX + 8;
        EXPECT_GE(picture->getPixel(x, y) >> 24, 0x80u) << quarter;
        EXPECT_EQ(picture->getPixel(beside, y) >> 24, 0u) << quarter;
    }
}

} // namespace
