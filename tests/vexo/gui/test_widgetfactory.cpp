/*
 * Checks how a class name becomes a widget: which names match, which registrations are refused,
 * what is logged and which classes the standard table holds. The first three tests work on the
 * shared factory from Get(), so a class registered there stays for later tests. The last two make
 * a factory of their own and must fill it with RegisterWidgetClasses before it can create
 * anything. Created widgets belong to the caller, so each test puts them in a unique_ptr.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "gui/a_widget.h"
#include "gui/a_widgetfactory.h"
#include "support/test_support.h"

namespace {

// Its class name differs in case from the "testlabel" it is registered under, so a log line shows
// which of the two names was used.
class TestLabel : public GUI::Widget {
public:
    using Widget::Widget;
    static const char* GetClassStaticName() { return "TestLabel"; }
    std::string GetClassName() const override { return GetClassStaticName(); }
    bool IsKindOf(const std::string& name) const override
    {
        // Asking the base as well keeps a label a kind of whatever its base class answers to.
        return name == GetClassStaticName() || Widget::IsKindOf(name);
    }
};

TEST(WidgetFactory, ClassNamesInAnyCase)
{
    // Nothing is registered here: the shared factory must know "widget" before the test starts.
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
    // The built-in class is protected by the same rule: "widget" is already taken, so TestLabel
    // cannot replace it.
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
    // A factory made directly knows no class, not even "widget", until the table is registered.
    GUI::WidgetFactory factory;
    EXPECT_EQ(nullptr, factory.NewWidget("widget", "w"));
    GUI::RegisterWidgetClasses(factory);
    std::unique_ptr<GUI::Widget> w(factory.NewWidget("Widget", "w"));
    EXPECT_NE(nullptr, w);
}

// Every class a layout file may name, as written there, and the class name its widget logs.
TEST(WidgetFactory, EveryToolkitClassIsRegistered)
{
    const std::pair<const char*, const char*> classes[] = {{"checkbox", "Checkbox"},
        {"editbox", "Editbox"}, {"imagebutton", "ImageButton"}, {"listbox", "Listbox"},
        {"mainmenu", "MainMenu"}, {"menuitem", "MenuItem"}, {"optionbutton", "OptionButton"},
        {"popupmenu", "PopupMenu"}, {"radiobutton", "RadioButton"}, {"scrollbar", "Scrollbar"},
        {"shape", "Shape"}, {"slider", "Slider"}, {"spinner", "Spinner"},
        {"staticanim", "StaticAnim"}, {"staticimage", "StaticImage"},
        {"statictext", "StaticText"}, {"stylebutton", "StyleButton"}, {"tooltip", "Tooltip"},
        {"widget", "Widget"}, {"window", "Window"}, {"memo", "Memo"}};
    GUI::WidgetFactory factory;
    GUI::RegisterWidgetClasses(factory);
    for (const auto& [file, cls] : classes) {
        // Registered already: the table holds each name exactly once.
        EXPECT_FALSE(factory.Register(file, &GUI::WidgetFactory::Create<GUI::Widget>)) << file;
        // A new capture for each class keeps a line logged for an earlier one from satisfying the
        // check below.
        vexo_test::LogCapture log;
        std::unique_ptr<GUI::Widget> w(factory.NewWidget(file, "part"));
        ASSERT_NE(nullptr, w) << file;
        EXPECT_EQ(cls, w->GetClassName()) << file;
        EXPECT_TRUE(log.contains(std::string("Created new ") + cls + " 'part'")) << file;
    }
}

} // namespace
