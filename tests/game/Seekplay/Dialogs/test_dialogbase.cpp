// The dialog protocol on a real GUI tree, with clicks through the input layer: nothing before
// Init, a code seen only in the frame that set it, one code per widget name, handlers gone with
// the dialog, and a dialog whose window the layouts lack.
#include "Seekplay/Dialogs/DialogBase.h"
#include "dialogs_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using dialogs_test::DialogsTest;
using dialogs_test::Window;

namespace {

// A dialog of the usual pattern on the window "Probe": "first" 3, "second" 4, a closing code of 4,
// and a handler of its own on "second" that counts its calls.
class ProbeDialog : public CDialogBase {
public:
    explicit ProbeDialog(const char* window = "Probe")
        : m_name(window)
    {
        m_closeCode = 4;
    }
    ~ProbeDialog() = default;

    void Init() override
    {
        if (m_state != 0)
            return;
        if (InitWindow(m_name, "ProbeDialog::Init()")) {
            BindButton("first", 3, "ProbeDialog::Init()");
            GUI::Widget* second = BindButton("second", 4, "ProbeDialog::Init()");
            BindHandler(second, GUI::Widget::EventClick,
                new GUI::_memberBinder<ProbeDialog>(&ProbeDialog::OnB, this));
        }
        CDialogBase::Init();
    }

    using CDialogBase::BindEvent;
    GUI::Widget* Window() const { return m_window; }

    int handled = 0;

private:
    bool OnB(const GUI::EventArgs&)
    {
        ++handled;
        return true;
    }

    const char* m_name;
};

class DialogBaseTest : public DialogsTest {
protected:
    void Build(const std::string& layout = Window("Probe", { { "first", 100 }, { "second", 300 } }))
    {
        m_dialog.reset();
        LoadLayout(layout);
        m_dialog = std::make_unique<ProbeDialog>();
        m_beforeGui = [this] { m_dialog.reset(); };
    }

    std::unique_ptr<ProbeDialog> m_dialog;
};

TEST_F(DialogBaseTest, BeforeInitShowAndHideDoNothingAndInitRunsOnce)
{
    Build();
    GUI::Widget* window = Find("Probe");
    window->SetVisible(true);
    m_dialog->Hide();
    EXPECT_EQ(m_dialog->GetState(), 0);
    EXPECT_TRUE(window->IsVisible(true));
    window->SetVisible(false);
    m_dialog->Show();
    EXPECT_EQ(m_dialog->GetState(), 0);
    EXPECT_FALSE(window->IsVisible(true));

    m_dialog->Init();
    EXPECT_EQ(m_dialog->GetState(), 1);
    m_dialog->Show();
    EXPECT_EQ(m_dialog->GetState(), 2);
    m_dialog->Init();
    EXPECT_EQ(m_dialog->GetState(), 2);
    EXPECT_TRUE(m_dialog->IsVisible());
    EXPECT_EQ(m_dialog->GetArea().x, 100);
    EXPECT_EQ(m_dialog->GetArea().width, 600);
}

TEST_F(DialogBaseTest, AClickedCodeLastsUntilTheNextDrawUnlessTheOwnerHides)
{
    Build();
    m_dialog->Init();
    m_dialog->Show();
    Draw();
    EXPECT_EQ(m_dialog->GetState(), 2);

    ClickOn("first");
    EXPECT_EQ(m_dialog->GetState(), 3);
    Step(); // frames without a draw keep it
    EXPECT_EQ(m_dialog->GetState(), 3);
    Draw();
    EXPECT_EQ(m_dialog->GetState(), 2);

    // The owner acts on the code and hides: the hidden window is not drawn, the state stays 1.
    ClickOn("second");
    EXPECT_EQ(m_dialog->GetState(), 4);
    EXPECT_EQ(m_dialog->handled, 1);
    m_dialog->Hide();
    Draw();
    EXPECT_EQ(m_dialog->GetState(), 1);
    EXPECT_FALSE(m_dialog->IsVisible());
    // A click where the hidden button was reaches nothing.
    ClickOn("first");
    EXPECT_EQ(m_dialog->GetState(), 1);
}

TEST_F(DialogBaseTest, VisibleMeansTheWindowsOwnFlag)
{
    Build(
        "window Outer\n{\n AreaRect 0 0 800 600\n" + Window("Probe", { { "first", 100 } }) + "}\n");
    m_dialog->Init();
    m_dialog->Show();
    Find("Outer")->SetVisible(false);
    EXPECT_TRUE(m_dialog->IsVisible());
    EXPECT_FALSE(m_dialog->Window()->IsVisible());
}

TEST_F(DialogBaseTest, OneCodePerWidgetName)
{
    // Two widgets named "twin" in different branches of the window.
    Build(Window("Probe", { { "first", 100 } }, false,
        "  widget left\n  {\n   AreaRect 0 200 200 60\n   widget twin\n   {\n    AreaRect 0 0 100 "
        "40\n   }\n  }\n"
        "  widget right\n  {\n   AreaRect 300 200 200 60\n   widget twin\n   {\n    AreaRect 0 0 "
        "100 40\n   }\n  }\n"));
    m_dialog->Init();
    GUI::Widget* left = Find("left")->FindChild("twin", false);
    GUI::Widget* right = Find("right")->FindChild("twin", false);
    EXPECT_TRUE(m_dialog->BindEvent(left, GUI::Widget::EventClick, 7));
    EXPECT_FALSE(m_dialog->BindEvent(right, GUI::Widget::EventClick, 8));
    EXPECT_FALSE(m_dialog->BindEvent(left, GUI::Widget::EventClick, 9));
    EXPECT_FALSE(m_dialog->BindEvent(nullptr, GUI::Widget::EventClick, 9));
    m_dialog->Show();
    Draw();

    ClickAt(450, 320); // the right twin
    EXPECT_EQ(m_dialog->GetState(), 2);
    ClickAt(150, 320); // the left twin keeps the first code
    EXPECT_EQ(m_dialog->GetState(), 7);
}

TEST_F(DialogBaseTest, ADestroyedDialogHearsNoMoreEvents)
{
    Build();
    m_dialog->Init();
    auto second = std::make_unique<ProbeDialog>();
    second->Init();
    second->Show();
    m_dialog.reset();
    Draw();

    // The survivor still gets its codes; the freed dialog's binders are gone (the sanitizer
    // would see a call into it).
    ClickOn("second");
    EXPECT_EQ(second->GetState(), 4);
    EXPECT_EQ(second->handled, 1);
    second.reset();
    GUI::WidgetEventArgs args(Find("second"));
    Find("second")->LaunchEvent(GUI::Widget::EventClick, args);
    Find("Probe")->LaunchEvent(GUI::Widget::EventBeginRender, args);
}

TEST_F(DialogBaseTest, AMissingWindowIsLoggedOnceAndReportsItsClosingCodeAtOnce)
{
    vexo_test::LogCapture log;
    Build(Window("Other", { { "first", 100 } }));
    m_dialog->Show();
    EXPECT_EQ(m_dialog->GetState(), 0);
    m_dialog->Init();
    EXPECT_EQ(log.count("ProbeDialog::Init(): widget \"Probe\" not found"), 1u);
    EXPECT_EQ(log.count("ProbeDialog"), 1u);
    EXPECT_EQ(m_dialog->GetState(), 1);
    m_dialog->Show();
    EXPECT_EQ(m_dialog->GetState(), 4);
    EXPECT_FALSE(m_dialog->IsVisible());
    Draw();
    EXPECT_EQ(m_dialog->GetState(), 4);
    m_dialog->Hide();
    EXPECT_EQ(m_dialog->GetState(), 1);
    EXPECT_EQ(m_dialog->GetArea().width, 0);
}

TEST_F(DialogBaseTest, AMissingButtonIsLoggedAndTheOthersWork)
{
    vexo_test::LogCapture log;
    Build(Window("Probe", { { "second", 300 } }));
    m_dialog->Init();
    EXPECT_EQ(log.count("ProbeDialog::Init(): widget \"first\" not found"), 1u);
    m_dialog->Show();
    Draw();
    ClickOn("second");
    EXPECT_EQ(m_dialog->GetState(), 4);
}

} // namespace
