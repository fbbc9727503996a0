/*
 * Draws stylebutton widgets through a ControlHarness and reads single pixels back to learn which
 * style was painted. Each test registers the class, loads the solid-colour styles and then loads
 * the button layout, which refers to those styles by name. After that the harness moves and
 * presses the mouse or advances time, and the pixel colour tells the state: red normal, blue
 * hover, green pushed, yellow disabled.
 */
#include "gui/a_stylebutton.h"

#include "button_fixture.h"
#include "gui/a_style.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vexo_test::ControlHarness;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;

// Compares the four 8-bit channels separately, alpha included, and allows each to differ by up to
// 2. 0xFF7F0080 and 0xFF800080 match because only red differs, by 1; compared as whole integers
// they would be far apart.
bool near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

// One solid 3 x 3 picture and one style stretched from it per colour: each style fills the
// whole target in its colour.
void addStyles(ControlHarness& h)
{
    const struct {
        const char* name;
        uint32_t color;
    } styles[] = { { "red", kRed }, { "green", kGreen }, { "blue", kBlue }, { "yellow", kYellow } };
    std::string layout;
    for (const auto& s : styles) {
        h.addImage(s.name, 3, 3, std::vector<uint32_t>(9, s.color));
        layout += std::string("style ") + s.name + "\n{\n Image " + s.name
            + "\n AutoSlice all\n EdgeGlobal stretch\n FillType stretch\n}\n";
    }
    h.load(layout);
}

// Ties the layout word stylebutton to its creator, so it must run before a layout containing that
// word is loaded.
void registerClass()
{
    GUI::WidgetFactory::Get().Register(
        "stylebutton", &GUI::WidgetFactory::Create<GUI::StyleButton>);
}

TEST(StyleButtonDraw, EachStateDrawsItsStyleOverTheWholeButton)
{
    ControlHarness h(true);
    registerClass();
    addStyles(h);
    h.load("stylebutton btn\n{\n AreaRect 10 10 30 20\n NormalStyle red\n HoverStyle blue\n"
           " PushedStyle green\n DisabledStyle yellow\n}\n");
    auto* btn = h.find<GUI::StyleButton>("btn");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->GetClassName(), "StyleButton");
    EXPECT_TRUE(btn->IsKindOf("StyleButton"));
    EXPECT_TRUE(btn->IsKindOf("ButtonBase"));
    EXPECT_FALSE(btn->IsKindOf("ImageButton"));
    h.moveTo(300, 300);

    // The rectangle is x, y, width, height, so it covers x 10 to 39 and y 10 to 29; (39, 29) is
    // the last corner and x 40 is already background.
    EXPECT_EQ(h.renderPixel(10, 10), kRed);
    EXPECT_EQ(h.renderPixel(39, 29), kRed);
    EXPECT_EQ(h.renderPixel(40, 29), kBlack);
    h.moveTo(20, 20);
    EXPECT_EQ(h.renderPixel(20, 20), kBlue) << "hover";
    h.press(20, 20);
    EXPECT_EQ(h.renderPixel(20, 20), kGreen) << "pushed";
    h.release();
    btn->SetEnabled(false);
    EXPECT_EQ(h.renderPixel(20, 20), kYellow) << "disabled";
    btn->SetEnabled(true);
    // The button's own flag is on again here, so yellow can only come from the disabled root.
    h.server->GetRoot()->SetEnabled(false);
    EXPECT_EQ(h.renderPixel(20, 20), kYellow) << "disabled through an ancestor";
}

TEST(StyleButtonDraw, MissingStylesFallBackOrDrawNothing)
{
    ControlHarness h(true);
    registerClass();
    addStyles(h);
    vexo_test::LogCapture log;
    h.load("stylebutton plain\n{\n AreaRect 10 10 8 8\n NormalStyle red\n}\n"
           "stylebutton hovering\n{\n AreaRect 30 10 8 8\n NormalStyle red\n HoverStyle blue\n}\n"
           "stylebutton ghost\n{\n AreaRect 50 10 8 8\n NormalStyle nothing\n}\n");
    EXPECT_TRUE(log.contains("nothing"));
    EXPECT_EQ(h.find<GUI::StyleButton>("ghost")->GetNormalStyle(), nullptr);

    h.moveTo(12, 12);
    EXPECT_EQ(h.renderPixel(12, 12), kRed) << "hover without a hover style";
    h.press(12, 12);
    EXPECT_EQ(h.renderPixel(12, 12), kRed) << "pushed without a pushed style";
    h.release();
    h.find("plain")->SetEnabled(false);
    EXPECT_EQ(h.renderPixel(12, 12), kRed) << "disabled without a disabled style";

    // Disabled without a disabled style keeps the hover style when hovered.
    h.moveTo(32, 12);
    h.find("hovering")->SetEnabled(false);
    EXPECT_EQ(h.renderPixel(32, 12), kBlue);
    EXPECT_EQ(h.renderPixel(52, 12), kBlack) << "no style at all";
}

TEST(StyleButtonDraw, HoverStyleFadesInOverTheNormalOne)
{
    ControlHarness h(true);
    registerClass();
    addStyles(h);
    h.load("stylebutton btn\n{\n AreaRect 10 10 8 8\n NormalStyle red\n HoverStyle blue\n"
           " FadeInTime 1\n}\n");
    h.moveTo(300, 300);
    h.moveTo(12, 12);
    h.step(0.48f); // hover level 0.5
    const uint32_t mixed = h.renderPixel(12, 12);
    // Blue at half strength over red leaves 255 * 0.5 = 127.5 in both channels, which may round to
    // 7F or 80.
    EXPECT_TRUE(near(mixed, 0xFF7F0080)) << std::hex << mixed;
}

} // namespace
