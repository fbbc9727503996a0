#include "gui/a_window.h"

#include "gui/a_style.h"
#include "gui/a_widgetfactory.h"
#include "gui_fixture.h"
#include "guidraw_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vexo_test::GuiHarness;
using vexo_test::LogCapture;

void registerWindow()
{
    GUI::WidgetFactory::Get().Register("window", &GUI::WidgetFactory::Create<GUI::Window>);
}

// Notes the name of every event it is subscribed to, in launch order.
class EventNotes : public GUI::Subscriber {
public:
    EventNotes(std::vector<std::string>& notes, std::string name)
        : m_notes(notes), m_name(std::move(name))
    {
    }
    bool call(const GUI::EventArgs&) override
    {
        m_notes.push_back(m_name);
        return false;
    }

private:
    std::vector<std::string>& m_notes;
    std::string m_name;
};

void listen(GUI::Widget& widget, std::vector<std::string>& notes,
    std::initializer_list<const char*> events)
{
    for (const char* event : events)
        widget.SubscribeEvent(event, new EventNotes(notes, event));
}

// A desk at (100, 100) of 200 x 150 holding the pane; the pane's own lines follow.
class WindowDrag : public ::testing::Test {
protected:
    void SetUp() override { registerWindow(); }

    GUI::Window* loadPane(const std::string& paneLines, const std::string& name = "Pane")
    {
        h.load("widget Desk" + name + "\n{\n    AreaRect 100 100 200 150\n    window " + name
                + "\n    {\n" + paneLines + "    }\n}\n",
            name + ".agui");
        auto* pane = dynamic_cast<GUI::Window*>(h.find(name));
        if (pane)
            listen(*pane, notes,
                { GUI::Window::EventDragStarted, GUI::Window::EventDragging,
                    GUI::Window::EventDragFinished, GUI::Widget::EventMoved });
        return pane;
    }
    void press(uint8_t buttons)
    {
        h.now.buttons = buttons;
        h.step();
    }

    GuiHarness h;
    std::vector<std::string> notes;
};

TEST_F(WindowDrag, FollowsTheMouseFromPressToRelease)
{
    GUI::Window* pane = loadPane("AreaRect 10 10 50 40\nDrag 1\n");
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->GetDrag());
    h.moveTo(115, 115); // (5, 5) inside the pane
    press(1);
    EXPECT_TRUE(pane->IsDragging());
    h.moveTo(130, 120);
    h.step(); // a frame without movement moves nothing
    h.moveTo(145, 125);
    press(0);
    EXPECT_FALSE(pane->IsDragging());
    EXPECT_EQ(pane->GetArea(), (aRect { 40, 20, 50, 40 }));
    EXPECT_EQ(notes,
        (std::vector<std::string> { "DragStarted", "Moved", "Dragging", "Moved", "Dragging",
            "DragFinished" }));

    // Released, the pane no longer follows.
    notes.clear();
    h.moveTo(160, 140);
    EXPECT_EQ(pane->GetArea(), (aRect { 40, 20, 50, 40 }));
    EXPECT_TRUE(notes.empty());
}

TEST_F(WindowDrag, GrabbedPointStaysInsideTheParent)
{
    GUI::Window* pane = loadPane("AreaRect 10 10 50 40\nDrag 1\n");
    ASSERT_NE(pane, nullptr);
    h.moveTo(115, 115);
    press(1);
    h.moveTo(1000, 900); // far past the desk's right and bottom edges
    // The grabbed point (5, 5 of the pane) sits on the desk's last column and row.
    EXPECT_EQ(pane->GetArea(), (aRect { 199 - 5, 149 - 5, 50, 40 }));
    h.moveTo(0, 0);
    EXPECT_EQ(pane->GetArea(), (aRect { -5, -5, 50, 40 }));
    press(0);
}

TEST_F(WindowDrag, PressesThatDoNotStartADrag)
{
    const struct {
        const char* what;
        const char* lines;
        int x, y;
        uint8_t buttons;
    } cases[] = {
        { "Drag not set", "AreaRect 10 10 50 40\n", 115, 115, 1 },
        { "right button", "AreaRect 10 10 50 40\nDrag 1\n", 115, 115, 2 },
        // The pane hangs over the desk's right edge; a press there lies outside the parent.
        { "press outside the parent", "AreaRect 180 10 50 40\nDrag 1\nClipByParent 0\n", 310,
            115, 1 },
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notes.clear();
        GUI::Window* pane = loadPane(c.lines, "Pane" + std::to_string(index++));
        ASSERT_NE(pane, nullptr);
        const aRect before = pane->GetArea();
        h.moveTo(c.x, c.y);
        ASSERT_EQ(h.server->GetMouseOverWidget(), pane);
        press(c.buttons);
        h.moveTo(c.x + 20, c.y + 10);
        press(0);
        EXPECT_EQ(pane->GetArea(), before);
        EXPECT_TRUE(notes.empty());
        pane->GetParent()->SetVisible(false); // out of the next case's way
    }

    // Without a parent there is nothing to drag inside.
    GUI::Window lonely("lonely");
    lonely.SetDrag(true);
    GUI::MouseEventArgs args(&lonely);
    args.x = args.y = 0;
    lonely.OnMouseDown(args);
    EXPECT_FALSE(lonely.IsDragging());
}

TEST(Window, IdentityAndMissingStyles)
{
    registerWindow();
    GuiHarness h;
    LogCapture log;
    h.load("window Pane\n{\n    NormalStyle nope\n}\n");
    auto* pane = dynamic_cast<GUI::Window*>(h.find("Pane"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetClassName(), "Window");
    EXPECT_TRUE(pane->IsKindOf("Window"));
    EXPECT_FALSE(pane->IsKindOf("window"));
    EXPECT_FALSE(pane->IsKindOf("Widget"));
    EXPECT_TRUE(log.contains("Server::GetStyle - style 'nope' not found!"));
    EXPECT_EQ(pane->GetNormalStyle(), nullptr);
    EXPECT_FALSE(pane->GetDrag());
}

// Three solid styles: red normal, blue hover, grey disabled, each filling the whole window.
class WindowDraw : public vexo_test::GuiDrawTest {
protected:
    static constexpr uint32_t kRed = 0xFFFF0000;
    static constexpr uint32_t kBlue = 0xFF0000FF;
    static constexpr uint32_t kGrey = 0xFF808080;

    void SetUp() override
    {
        GuiDrawTest::SetUp();
        registerWindow();
        addSolidImage("red", 3, 3, kRed);
        addSolidImage("blue", 3, 3, kBlue);
        addSolidImage("grey", 3, 3, kGrey);
        std::string styles;
        for (const char* name : { "red", "blue", "grey" })
            styles += std::string("style ") + name + "\n{\n    Image " + name
                + "\n    AutoSlice all\n    EdgeGlobal stretch\n    FillType stretch\n}\n";
        load(styles, "styles.agui");
    }

    GUI::Window* loadWindow(const std::string& name, const std::string& lines)
    {
        return loadWidget<GUI::Window>("window", name, lines);
    }
};

TEST_F(WindowDraw, HoverStyleFadesInAndOutOverTheNormalOne)
{
    GUI::Window* pane = loadWindow("Pane",
        "AreaRect 20 20 60 40\nNormalStyle red\nHoverStyle blue\nFadeInTime 0.5\n"
        "FadeOutTime 0.25\n");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(drawn(50, 40), kRed);
    EXPECT_EQ(drawn(81, 40), kBlack);

    m_gui->SetMouseOverWidget(pane);
    pane->Update(0.25f);
    EXPECT_FLOAT_EQ(pane->GetHoverLevel(), 0.5f);
    // Blue at alpha 128 over red.
    EXPECT_PRED2(vexo_test::nearColor, drawn(50, 40), 0xFF7F0080u);
    pane->Update(0.25f);
    EXPECT_EQ(drawn(50, 40), kBlue); // full strength 0.5 s after entering

    m_gui->SetMouseOverWidget(nullptr);
    pane->Update(0.125f);
    EXPECT_PRED2(vexo_test::nearColor, drawn(50, 40), 0xFF7F0080u);
    pane->Update(0.125f);
    EXPECT_EQ(drawn(50, 40), kRed);
}

TEST_F(WindowDraw, StylesByState)
{
    GUI::Window* full = loadWindow("Full",
        "AreaRect 10 10 40 30\nNormalStyle red\nHoverStyle blue\nDisabledStyle grey\n");
    GUI::Window* plain = loadWindow("Plain", "AreaRect 100 10 40 30\nNormalStyle red\n");
    GUI::Window* noDisabled = loadWindow("NoDisabled",
        "AreaRect 10 80 40 30\nNormalStyle red\nHoverStyle blue\n");
    ASSERT_TRUE(full && plain && noDisabled);
    for (GUI::Window* window : { full, plain, noDisabled }) {
        m_gui->SetMouseOverWidget(window);
        // No fade time: full hover at once, and it stays until the window's next update.
        window->Update(0.1f);
    }
    EXPECT_EQ(drawn(30, 25), kBlue);
    EXPECT_EQ(drawn(120, 25), kRed); // no hover style: only the normal one
    EXPECT_EQ(drawn(30, 95), kBlue);

    // Disabled: only the disabled style, hover or not; without one, as when enabled.
    for (GUI::Window* window : { full, noDisabled })
        window->SetEnabled(false);
    EXPECT_EQ(drawn(30, 25), kGrey);
    EXPECT_EQ(drawn(30, 95), kBlue);

    // A disabled parent disables the window too.
    full->SetEnabled(true);
    EXPECT_EQ(drawn(30, 25), kBlue);
    EXPECT_EQ(drawnUnderDisabledParent(*full, 30, 25), kGrey);
}

TEST_F(WindowDraw, WindowAlphaTintsEveryStyle)
{
    GUI::Window* pane = loadWindow("Pane", "AreaRect 20 20 60 40\nNormalStyle red\nAlpha 0.5\n");
    ASSERT_NE(pane, nullptr);
    EXPECT_PRED2(vexo_test::nearColor, drawn(50, 40), 0xFF800000u);
    pane->SetAlpha(0.f);
    EXPECT_EQ(drawn(50, 40), kBlack);
}

} // namespace
