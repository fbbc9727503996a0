#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/a_widget.h"
#include "gui/a_widgetfactory.h"
#include "support/test_support.h"

namespace {

class TestLabel : public GUI::Widget {
public:
    using Widget::Widget;
    static const char* GetClassStaticName() { return "TestLabel"; }
    std::string GetClassName() const override { return GetClassStaticName(); }
    bool IsKindOf(const std::string& name) const override
    {
        return name == GetClassStaticName() || Widget::IsKindOf(name);
    }
};

TEST(WidgetFactory, ClassNamesInAnyCase)
{
    for (const char* cls : {"widget", "Widget", "WIDGET"}) {
        std::unique_ptr<GUI::Widget> w(GUI::WidgetFactory::Get().NewWidget(cls, "w"));
        ASSERT_NE(nullptr, w) << cls;
        EXPECT_EQ("Widget", w->GetClassName());
        EXPECT_EQ("w", w->GetName());
    }
}

TEST(WidgetFactory, LogsTheClassNameTheWidgetGives)
{
    GUI::WidgetFactory& factory = GUI::WidgetFactory::Get();
    // The first registration wins; a second one for the name in another case is refused.
    factory.Register("testlabel", &GUI::WidgetFactory::Create<TestLabel>);
    EXPECT_FALSE(factory.Register("TESTLABEL", &GUI::WidgetFactory::Create<GUI::Widget>));
    EXPECT_FALSE(factory.Register("widget", &GUI::WidgetFactory::Create<TestLabel>));

    vexo_test::LogCapture log;
    std::unique_ptr<GUI::Widget> label(factory.NewWidget("testlabel", "title"));
    ASSERT_NE(nullptr, label);
    EXPECT_TRUE(label->IsKindOf("TestLabel"));
    EXPECT_FALSE(label->IsKindOf("testlabel")); // kinds compare exactly
    EXPECT_TRUE(log.contains("Created new TestLabel 'title'"));
}

TEST(WidgetFactory, UnregisteredClassIsLoggedAndGivesNull)
{
    vexo_test::LogCapture log;
    EXPECT_EQ(nullptr, GUI::WidgetFactory::Get().NewWidget("gizmo", "g1"));
    EXPECT_TRUE(log.contains(
        "WidgetFactory::NewWidget - cannot create widget 'g1' of unregistered class 'gizmo'"));
}

TEST(WidgetFactory, ATableFillsAFreshFactory)
{
    GUI::WidgetFactory factory;
    EXPECT_EQ(nullptr, factory.NewWidget("widget", "w"));
    GUI::RegisterWidgetClasses(factory);
    std::unique_ptr<GUI::Widget> w(factory.NewWidget("Widget", "w"));
    EXPECT_NE(nullptr, w);
}

} // namespace
