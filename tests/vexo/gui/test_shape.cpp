/*
 * Renders shape widgets and reads single pixels back to check where outline and fill lie, then
 * checks that tooltip and menu widgets can be made by the factory. ShapeTest adds the shape class
 * to a drawing fixture and loads each shape from property lines. After a change, drawn() or an
 * explicit Render comes first, and pixel() then reads more points of that frame. The factory test
 * needs no drawing and works on widgets it creates and owns itself.
 */
#include "gui/a_shape.h"

#include "gui/a_menu.h"
#include "gui/a_tooltip.h"
#include "gui/a_widgetfactory.h"
#include "guidraw_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using GUI::Shape;

// Alpha is the top byte, then red, green and blue, the same order as the hex digits in the
// property lines.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;

class ShapeTest : public vexo_test::GuiDrawTest {
protected:
    // The fixture's own setup runs first, and the class must be registered before loadShape()
    // names it.
    void SetUp() override
    {
        GuiDrawTest::SetUp();
        GUI::WidgetFactory::Get().Register("shape", &GUI::WidgetFactory::Create<Shape>);
    }

    Shape* loadShape(const std::string& name, const std::string& lines)
    {
        return loadWidget<Shape>("shape", name, lines);
    }
};

TEST_F(ShapeTest, RectangleOutlineLiesInsideTheAreaAroundTheFill)
{
    Shape* box = loadShape("Box",
        "AreaRect 20 20 40 30\nPenWidth 3\nPenColor ffff0000\nFillColor ff00ff00\n");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetClassName(), "Shape");
    EXPECT_EQ(box->GetShapeStyle(), Shape::kRectangle);
    // The area covers x 20 to 59 and y 20 to 49. A pen of 3 takes 20 to 22 and 57 to 59 across,
    // and 20 to 22 and 47 to 49 down, leaving the fill from (23, 23) to (56, 46). The points at
    // 19, 60 and 50 are the first ones outside.
    const struct {
        int x, y;
        uint32_t color;
    } probes[] = {
        { 20, 20, kRed }, { 22, 35, kRed }, { 23, 23, kGreen }, { 56, 46, kGreen },
        { 57, 35, kRed }, { 59, 49, kRed }, { 40, 47, kRed }, { 40, 22, kRed },
        { 19, 20, kBlack }, { 60, 35, kBlack }, { 40, 50, kBlack },
    };
    drawn(0, 0);
    for (const auto& p : probes)
        EXPECT_EQ(pixel(p.x, p.y), p.color) << p.x << ", " << p.y;

    // The widget's alpha does not reach the colours.
    box->SetAlpha(0.25f);
    EXPECT_EQ(drawn(40, 35), kGreen);
    EXPECT_EQ(pixel(20, 20), kRed);
}

TEST_F(ShapeTest, TransparentFillAndZeroPenLeaveTheirPartOut)
{
    Shape* hollow = loadShape("Hollow",
        "AreaRect 10 10 20 20\nPenWidth 2\nPenColor ffff0000\nFillColor 0\n");
    ASSERT_NE(hollow, nullptr);
    EXPECT_EQ(drawn(20, 20), kBlack) << "no interior";
    EXPECT_EQ(pixel(11, 20), kRed);

    // Without a pen the fill covers the whole area and no outline is drawn.
    hollow->SetPenColor(kRed);
    hollow->SetFillColor(kGreen);
    // The pen width is set as a layout would set it, between the begin and end calls, while the
    // colours use their setters.
    GUI::PropertySet& props = *hollow;
    props.BeginFillProperties();
    props.Set("PenWidth", "0");
    props.EndFillProperties();
    EXPECT_FLOAT_EQ(hollow->GetPenWidth(), 0.f);
    EXPECT_EQ(drawn(10, 10), kGreen);
    EXPECT_EQ(pixel(29, 29), kGreen);
    EXPECT_EQ(pixel(30, 30), kBlack);

    // White with zero alpha: it is the alpha that leaves the fill out, not a colour value of 0.
    // The pen is still 0, so nothing at all may be drawn.
    hollow->SetFillColor(0x00FFFFFFu);
    newScene();
    m_gui->Render();
    EXPECT_TRUE(frameIsBlack());
}

TEST_F(ShapeTest, EllipseFillsInsideARingOfPenWidth)
{
    Shape* oval = loadShape("Oval",
        "AreaRect 40 20 80 60\nShapeStyle ELLIPSE\nPenWidth 4\nPenColor ffff0000\n"
        "FillColor ff00ff00\n");
    ASSERT_NE(oval, nullptr);
    EXPECT_EQ(oval->GetShapeStyle(), Shape::kEllipse);
    // Centre (80, 50), radii 40 x 30; the ring is the outer 4 pixels.
    EXPECT_EQ(drawn(80, 50), kGreen);
    // Inside the ring the radii are 36 x 26. (80, 22) is 28 above the centre and (42, 50) is 38 to
    // the left, so both are ring; (80, 30) is only 20 above and is fill.
    EXPECT_EQ(pixel(80, 22), kRed);
    EXPECT_EQ(pixel(42, 50), kRed);
    EXPECT_EQ(pixel(80, 30), kGreen);
    EXPECT_EQ(pixel(42, 22), kBlack) << "corner outside the ellipse";

    // Any other word is a rectangle.
    Shape* other = loadShape("Other", "ShapeStyle circle\n");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetShapeStyle(), Shape::kRectangle);
}

TEST(PlaceholderWidgets, LayoutsMakeThemAsPlainNamedWidgets)
{
    auto& factory = GUI::WidgetFactory::Get();
    factory.Register("tooltip", &GUI::WidgetFactory::Create<GUI::Tooltip>);
    factory.Register("mainmenu", &GUI::WidgetFactory::Create<GUI::MainMenu>);
    factory.Register("popupmenu", &GUI::WidgetFactory::Create<GUI::PopupMenu>);
    factory.Register("menuitem", &GUI::WidgetFactory::Create<GUI::MenuItem>);
    // The keys differ in case from the registered ones, so the lookup must ignore case. base is
    // only tested for null: it says whether the widget must also answer to "MenuBase".
    const struct {
        const char* key;
        const char* className;
        const char* base; // also accepted by IsKindOf, or null
    } cases[] = {
        { "Tooltip", "Tooltip", nullptr },
        { "MAINMENU", "MainMenu", "MenuBase" },
        { "popupmenu", "PopupMenu", "MenuBase" },
        { "MenuItem", "MenuItem", nullptr },
    };
    for (const auto& c : cases) {
        std::unique_ptr<GUI::Widget> widget(factory.NewWidget(c.key, "w"));
        ASSERT_NE(widget, nullptr) << c.key;
        EXPECT_EQ(widget->GetClassName(), c.className);
        EXPECT_TRUE(widget->IsKindOf(c.className));
        EXPECT_EQ(widget->IsKindOf("MenuBase"), c.base != nullptr) << c.key;
        // The kind check does not reach up to the common base class, so "Widget" is refused even
        // though each of these is one.
        EXPECT_FALSE(widget->IsKindOf("Widget"));
        // Plain widget behaviour: properties apply as for any widget.
        widget->BeginFillProperties();
        widget->Set("AreaRect", "1 2 3 4");
        widget->EndFillProperties();
        EXPECT_EQ(widget->GetArea(), (aRect { 1, 2, 3, 4 })) << c.key;
    }
    // An unregistered key gives null instead of a widget, so callers have to check the result.
    EXPECT_EQ(factory.NewWidget("menubase", "w"), nullptr) << "no factory key";
}

} // namespace
