#include "gui/a_checkbox.h"

#include "button_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vexo_test::ControlHarness;
using vexo_test::EventCounter;

constexpr uint32_t kCheckBlack = 0xFF000000;
constexpr uint32_t kCheckRed = 0xFFFF0000;
constexpr uint32_t kCheckGreen = 0xFF00FF00;

// x of the first and last lit pixel on row `y` between x0 and x0 + width (−1 when none).
std::pair<int, int> litSpan(ControlHarness& h, int x0, int y, int width)
{
    const std::vector<uint32_t> row = h.render(x0, y, width, 1);
    int first = -1, last = -1;
    for (int i = 0; i < width; ++i) {
        if (row[size_t(i)] == kCheckBlack)
            continue;
        if (first < 0)
            first = x0 + i;
        last = x0 + i;
    }
    return { first, last };
}

const char* const kCheckboxWithTick = "checkbox chk\n{\n AreaRect 10 10 100 20\n"
                                      " widget chk_auto_check\n {\n  AreaRect 0 0 5 5\n }\n}\n";

TEST(Checkbox, SetCheckedRaisesOnlyOnChangeAndMirrorsTheTick)
{
    ControlHarness h;
    h.load(kCheckboxWithTick);
    auto* chk = h.find<GUI::Checkbox>("chk");
    ASSERT_NE(chk, nullptr);
    GUI::Widget* tick = h.find("chk_auto_check");
    ASSERT_EQ(chk->GetCheckWidget(), tick);
    EXPECT_FALSE(tick->IsVisible(true)) << "Initialize hides the tick of an unchecked box";
    EventCounter changed(*chk, "CheckChanged");

    chk->SetChecked(true);
    chk->SetChecked(true);
    EXPECT_EQ(changed.count, 1);
    EXPECT_TRUE(chk->IsChecked());
    EXPECT_TRUE(tick->IsVisible(true));
    chk->SetChecked(false);
    EXPECT_EQ(changed.count, 2);
    EXPECT_FALSE(tick->IsVisible(true));
}

TEST(Checkbox, LayoutCheckedStateIsShownFromInitialize)
{
    ControlHarness h;
    h.load("checkbox chk\n{\n Checked 1\n widget chk_auto_check\n {\n }\n}\n");
    auto* chk = h.find<GUI::Checkbox>("chk");
    ASSERT_NE(chk, nullptr);
    EXPECT_TRUE(chk->IsChecked());
    EXPECT_TRUE(h.find("chk_auto_check")->IsVisible(true));
}

TEST(Checkbox, MissingTickIsLoggedAndTheBoxStillToggles)
{
    ControlHarness h;
    vexo_test::LogCapture log;
    h.load("checkbox lonely\n{\n AreaRect 0 0 20 20\n}\n");
    EXPECT_EQ(log.count("Checkbox::Initialize - Check widget for checkbox 'lonely' not found"), 1);
    auto* chk = h.find<GUI::Checkbox>("lonely");
    ASSERT_NE(chk, nullptr);
    EventCounter changed(*chk, "CheckChanged");
    h.click(5, 5);
    EXPECT_TRUE(chk->IsChecked());
    EXPECT_EQ(changed.count, 1);
}

TEST(Checkbox, ClicksToggleWithTheLeftButtonOnly)
{
    ControlHarness h;
    h.load(kCheckboxWithTick);
    auto* chk = h.find<GUI::Checkbox>("chk");
    ASSERT_NE(chk, nullptr);
    EventCounter clicks(*chk, "Click");

    h.click(20, 20);
    EXPECT_TRUE(chk->IsChecked());
    EXPECT_EQ(clicks.count, 1);
    h.press(20, 20, 2);
    h.release();
    EXPECT_TRUE(chk->IsChecked()) << "right button";

    // A hotkey click carries no button: it counts as the left one.
    chk->BeginFillProperties();
    chk->Set("Hotkey", "space");
    chk->EndFillProperties();
    EXPECT_TRUE(h.server->GetRoot()->HandleHotkey(57, 0));
    EXPECT_FALSE(chk->IsChecked());
}

TEST(Checkbox, MultiClickTogglesOnClickAndDoubleClickButNotTripleClick)
{
    ControlHarness h;
    h.load("checkbox chk\n{\n AreaRect 0 0 20 20\n MultiClick 1\n}\n");
    auto* chk = h.find<GUI::Checkbox>("chk");
    ASSERT_NE(chk, nullptr);
    EventCounter changed(*chk, "CheckChanged");
    EventCounter doubles(*chk, "DoubleClick");
    EventCounter triples(*chk, "TripleClick");

    h.click(5, 5); // Click: checked
    h.click(5, 5); // DoubleClick: unchecked
    EXPECT_EQ(changed.count, 2);
    EXPECT_EQ(doubles.count, 1);
    EXPECT_FALSE(chk->IsChecked());
    h.click(5, 5); // TripleClick: no toggle
    EXPECT_EQ(triples.count, 1);
    EXPECT_EQ(changed.count, 2);
}

TEST(CheckboxDraw, BoxAtOneEndAndTheCaptionCentredInTheRest)
{
    struct Case {
        const char* align;
        int boxLeft;
        int captionLeft;
    };
    // A 200 x 40 box at (100, 100) with a 24 x 24 box image and a 4-pixel glyph.
    const Case cases[] = {
        { "1", 276, 100 + (176 - 4) / 2 },
        { "0", 100, 124 + (176 - 4) / 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        ControlHarness h(true);
        h.addImage("box", 24, 24, std::vector<uint32_t>(24 * 24, kCheckGreen));
        const auto font = h.makeFont(10);
        h.load(std::string("checkbox chk\n{\n AreaRect 100 100 200 40\n NormalImage box\n"
                           " TextNormalColor ffff0000\n RightAlign ")
            + c.align + "\n}\n");
        auto* chk = h.find<GUI::Checkbox>("chk");
        ASSERT_NE(chk, nullptr);
        chk->SetFont(font.get());
        chk->SetText(L"A");
        h.moveTo(600, 600);

        // The box, centred vertically: rows 108..131.
        const auto boxRow = litSpan(h, 100, 120, 200);
        EXPECT_EQ(h.renderPixel(c.boxLeft, 108), kCheckGreen);
        EXPECT_EQ(h.renderPixel(c.boxLeft + 23, 131), kCheckGreen);
        EXPECT_EQ(h.renderPixel(c.boxLeft, 107), kCheckBlack);
        EXPECT_EQ(h.renderPixel(c.boxLeft, 132), kCheckBlack);
        // The caption, centred vertically: rows 115..124.
        EXPECT_EQ(h.renderPixel(c.captionLeft, 115), kCheckRed);
        EXPECT_EQ(h.renderPixel(c.captionLeft + 3, 124), kCheckRed);
        EXPECT_EQ(h.renderPixel(c.captionLeft - 1, 115), kCheckBlack);
        // Nothing else on the middle row; the area is restored afterwards.
        EXPECT_EQ(boxRow.first, std::min(c.boxLeft, c.captionLeft));
        EXPECT_EQ(boxRow.second, std::max(c.boxLeft + 23, c.captionLeft + 3));
        EXPECT_EQ(chk->GetArea().x, 100);
        EXPECT_EQ(chk->GetArea().width, 200);
    }
}

// Under one parent: A, B and C in group 1, D in group 2, a nested E in group 1 and F without a
// group (names get a prefix: one-letter names are replaced by automatic ones).
class RadioGroup : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.load("widget panel\n{\n AreaRect 0 0 400 100\n"
               " radiobutton rA\n {\n  AreaRect 0 0 20 20\n  GroupID 1\n }\n"
               " radiobutton rB\n {\n  AreaRect 30 0 20 20\n  GroupID 1\n }\n"
               " radiobutton rC\n {\n  AreaRect 60 0 20 20\n  GroupID 1\n }\n"
               " radiobutton rD\n {\n  AreaRect 90 0 20 20\n  GroupID 2\n }\n"
               " widget inner\n {\n  AreaRect 200 0 50 50\n"
               "  radiobutton rE\n  {\n   AreaRect 0 0 20 20\n   GroupID 1\n  }\n }\n"
               " radiobutton rF\n {\n  AreaRect 120 0 20 20\n }\n"
               "}\n");
        for (const char* name : { "rA", "rB", "rC", "rD", "rE", "rF" }) {
            radios.push_back(h.find<GUI::RadioButton>(name));
            ASSERT_NE(radios.back(), nullptr) << name;
        }
    }
    std::string checkedOnes() const
    {
        std::string out;
        for (auto* r : radios)
            out += r->IsChecked() ? r->GetName().substr(1) : "";
        return out;
    }

    ControlHarness h;
    std::vector<GUI::RadioButton*> radios;
};

TEST_F(RadioGroup, CheckingOneUnchecksItsDirectSiblingsOfTheSameGroup)
{
    for (auto* r : radios)
        r->SetChecked(true);
    // Each check unchecked the earlier ones of its group: C is the last of group 1 among the
    // siblings; D (group 2) and E (not a sibling) stay.
    EXPECT_EQ(checkedOnes(), "CDEF");
    radios[1]->SetChecked(true);
    EXPECT_EQ(checkedOnes(), "BDEF");
}

TEST_F(RadioGroup, ClicksOnlyCheckAndRaiseNoCheckChanged)
{
    EventCounter changedA(*radios[0], "CheckChanged");
    EventCounter changedB(*radios[1], "CheckChanged");
    EventCounter clicksB(*radios[1], "Click");
    h.click(5, 5);
    EXPECT_EQ(checkedOnes(), "A");
    h.click(35, 5);
    EXPECT_EQ(checkedOnes(), "B");
    h.click(35, 5); // the checked B again: nothing changes, the click is still raised
    EXPECT_EQ(checkedOnes(), "B");
    EXPECT_EQ(clicksB.count, 2);
    EXPECT_EQ(changedA.count + changedB.count, 0);

    // GroupID 0: checked by a click and never unchecked by one.
    h.click(125, 5);
    h.click(125, 5);
    EXPECT_EQ(checkedOnes(), "BF");
}

TEST_F(RadioGroup, KindsAndNames)
{
    const GUI::RadioButton& r = *radios[0];
    EXPECT_EQ(r.GetClassName(), "RadioButton");
    for (const char* kind : { "RadioButton", "Checkbox", "ImageButton", "ButtonBase" })
        EXPECT_TRUE(r.IsKindOf(kind)) << kind;
    GUI::Checkbox box("box");
    EXPECT_FALSE(box.IsKindOf("RadioButton"));
    EXPECT_TRUE(box.IsKindOf("ImageButton"));
}

TEST(RadioButton, LayoutCheckedButtonsOfOneGroupBothStayChecked)
{
    // The group id is read after Checked is applied, so the layout's checks exclude nothing.
    ControlHarness h;
    h.load("widget panel\n{\n"
           " radiobutton rA\n {\n  GroupID 1\n  Checked 1\n }\n"
           " radiobutton rB\n {\n  GroupID 1\n  Checked 1\n }\n}\n");
    EXPECT_TRUE(h.find<GUI::RadioButton>("rA")->IsChecked());
    EXPECT_TRUE(h.find<GUI::RadioButton>("rB")->IsChecked());
}

TEST(OptionButton, ClicksStepThroughTheOptionsAndWrap)
{
    ControlHarness h;
    h.load("optionbutton opt\n{\n AreaRect 0 0 100 20\n}\n");
    auto* opt = h.find<GUI::OptionButton>("opt");
    ASSERT_NE(opt, nullptr);
    EXPECT_EQ(opt->GetClassName(), "OptionButton");
    EXPECT_TRUE(opt->IsKindOf("ButtonBase"));
    EventCounter changed(*opt, "OptionChanged");
    EventCounter clicks(*opt, "Click");

    h.click(5, 5); // no options: only the Click
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(changed.count, 0);
    EXPECT_EQ(opt->GetSelectedIndex(), -1);

    opt->AddOption(L"Low");
    opt->AddOption(L"High");
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        h.click(5, 5);
        seen.push_back(opt->GetSelectedIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{ 0, 1, 0 }));
    EXPECT_EQ(changed.count, 3);

    // The right button steps back (the server only clicks with the left one).
    GUI::MouseEventArgs right(opt);
    right.button = 1;
    opt->OnClick(right);
    EXPECT_EQ(opt->GetSelectedIndex(), 1);
    opt->OnClick(right);
    opt->OnClick(right);
    EXPECT_EQ(opt->GetSelectedIndex(), 1);
    GUI::MouseEventArgs middle(opt);
    middle.button = 2;
    opt->OnClick(middle);
    EXPECT_EQ(changed.count, 6);

    // A single option still raises OptionChanged on every click.
    opt->ClearOptions();
    opt->AddOption(L"Only");
    h.click(5, 5);
    h.click(5, 5);
    EXPECT_EQ(opt->GetSelectedIndex(), 0);
    EXPECT_EQ(changed.count, 8);
}

TEST(OptionButton, CaptionAtTheLeftAndTheOptionAtTheRight)
{
    ControlHarness h(true);
    const auto font = h.makeFont(10);
    h.load("optionbutton opt\n{\n AreaRect 100 100 200 30\n TextExtent 5 0\n"
           " TextNormalColor ffff0000\n TextPushOffset 1 2\n}\n");
    auto* opt = h.find<GUI::OptionButton>("opt");
    ASSERT_NE(opt, nullptr);
    opt->SetFont(font.get());
    opt->SetText(L"A");
    opt->AddOption(L"AA");
    h.moveTo(600, 600);

    // Before any click only the caption: x 105..108, rows 110..119 (centred).
    EXPECT_EQ(litSpan(h, 100, 110, 200), std::make_pair(105, 108));
    EXPECT_EQ(h.renderPixel(105, 109), kCheckBlack);
    EXPECT_EQ(h.renderPixel(105, 119), kCheckRed);

    h.click(150, 110);
    h.moveTo(600, 600);
    // The option, right-aligned: 300 − 5 − 8 = 287.
    const std::vector<uint32_t> row = h.render(100, 110, 200, 1);
    EXPECT_EQ(row[5], kCheckRed);
    EXPECT_EQ(row[186], kCheckBlack);
    EXPECT_EQ(row[187], kCheckRed);
    EXPECT_EQ(row[194], kCheckRed);
    EXPECT_EQ(row[195], kCheckBlack);

    // Pushed: both move right by the offset, and down, in the pushed colour (white).
    h.press(150, 110);
    EXPECT_EQ(h.renderPixel(106, 112), 0xFFFFFFFFu);
    EXPECT_EQ(h.renderPixel(105, 112), kCheckBlack);
    EXPECT_EQ(h.renderPixel(288, 112), 0xFFFFFFFFu);
    EXPECT_EQ(h.renderPixel(288, 111), kCheckBlack);
    h.release();
}

} // namespace
