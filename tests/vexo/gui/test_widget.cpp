/*
 * Exercises the GUI::Widget base class: properties, tree and z-order, hit search, inherited state,
 * focus, hotkeys, clicks, fading and rendering. Apart from the render test, the tests share a
 * fixture that holds a GUI server and an event trace. A typical test builds a small tree, has the
 * trace listen to the widgets of interest, calls setters or input handlers directly, and compares
 * the recorded lines with the expected order. Taking the lines empties the trace, so a comparison
 * covers only what happened since the previous take. Widgets are owned by the test, while parents
 * merely refer to their children.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/a_graphserver.h"
#include "gui/a_guiformat.h"
#include "gui/a_guiserver.h"
#include "gui/a_region.h"
#include "gui/a_widget.h"
#include "kernel/a_locale.h"
#include "support/test_support.h"
#include "vexo/gfx/frame_harness.h"
#include "vexo/gui/region_bmp.h"

namespace {

using GUI::EventArgs;
using GUI::MouseEventArgs;
using GUI::Widget;
using GUI::WidgetEventArgs;

// Appends "<widget> <event>" for every event of the widgets it listens to.
class EventTrace {
public:
    // The label is built here, so it carries the name the widget has at this moment. Each
    // subscription gets its own Note pointing back at this trace, which therefore has to be alive
    // whenever a listened widget raises an event.
    void listen(Widget& w)
    {
        for (const char* event : {Widget::EventFocusGain, Widget::EventFocusLost, Widget::EventHide,
                 Widget::EventShow, Widget::EventEnabled, Widget::EventDisabled, Widget::EventMouseEnter,
                 Widget::EventMouseLeave, Widget::EventMouseDown, Widget::EventMouseUp,
                 Widget::EventMouseMove, Widget::EventMouseWheel, Widget::EventClick,
                 Widget::EventDoubleClick, Widget::EventTripleClick, Widget::EventKeyDown,
                 Widget::EventKeyUp, Widget::EventKeyPress, Widget::EventTextChanged,
                 Widget::EventFontChanged, Widget::EventMoved, Widget::EventSized,
                 Widget::EventBeginRender, Widget::EventEndRender})
            w.SubscribeEvent(event, new Note(this, w.GetName() + " " + event));
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
    std::vector<std::string> lines;
    bool lastHandled = false; // the handled flag the last subscriber saw on entry

private:
    struct Note : GUI::Subscriber {
        Note(EventTrace* t, std::string w) : trace(t), what(std::move(w)) {}
        bool call(const EventArgs& args) override
        {
            trace->lines.push_back(what);
            trace->lastHandled = args.handled;
            return false;
        }
        EventTrace* trace;
        std::string what;
    };
};

class FocusableWidget : public Widget {
public:
    using Widget::Widget;
    bool CanFocus() const override { return true; }
};

// A GUI server without an application: enough for focus, hover and cursor requests.
class WidgetTest : public ::testing::Test {
protected:
    // The caller owns the widget; the parent receives only the raw pointer. The area is set before
    // a test can listen, so building a tree leaves no Moved or Sized lines in the trace.
    std::unique_ptr<Widget> make(const std::string& name, aRect area, Widget* parent = nullptr)
    {
        auto w = std::make_unique<Widget>(name);
        w->SetArea(area);
        if (parent)
            parent->AddChild(w.get());
        return w;
    }
    static MouseEventArgs mouse(Widget* w, int x, int y, int button = 0)
    {
        MouseEventArgs a(w);
        a.x = x;
        a.y = y;
        a.button = button;
        return a;
    }
    // One call stands for one property section. The values go in between the begin and end calls,
    // in the order given, and properties absent from the list keep their current values.
    static void fill(Widget& w, const std::vector<std::pair<std::string, std::string>>& lines)
    {
        w.BeginFillProperties();
        for (const auto& [key, value] : lines)
            w.Set(key, value);
        w.EndFillProperties();
    }

    GUI::Server server{nullptr, nullptr};
    EventTrace trace;
};

// --- Properties ------------------------------------------------------------------------------

TEST_F(WidgetTest, PropertiesApplyInAnyCaseWithoutGeometryEvents)
{
    auto w = make("w", aRect(0, 0, 1, 1));
    trace.listen(*w);
    fill(*w, {{"areArect", "10 20 30 40"}, {"visible", "0"}, {"HORIZONTALALIGN", "right"},
                 {"verticalalign", "center"}, {"hotkey", "ctrl|f1"}, {"tag", "0x10"},
                 {"cursor", "hand"}, {"static", "1"}, {"modal", "yes"}, {"ClipByParent", "0"},
                 {"MultiClickTime", "0.25"}, {"Alpha", "0.5"}, {"Parent", "ignored"}});
    EXPECT_EQ(aRect(10, 20, 30, 40), w->GetArea());
    EXPECT_FALSE(w->IsVisible(true));
    EXPECT_EQ(GUI::kAlignRight, w->GetHorizontalAlign());
    EXPECT_EQ(GUI::kAlignCenter, w->GetVerticalAlign());
    EXPECT_EQ(59, w->GetHotkeyCode());
    EXPECT_EQ(GUI::kModCtrl, w->GetHotkeyModifiers());
    EXPECT_EQ(16, w->GetTag());
    EXPECT_EQ("hand", w->GetCursor());
    EXPECT_TRUE(w->IsStatic());
    EXPECT_FALSE(w->IsModal()); // "yes" holds no number
    EXPECT_FALSE(w->IsClipByParent());
    EXPECT_FLOAT_EQ(0.25f, w->GetMultiClickTime());
    EXPECT_FLOAT_EQ(0.5f, w->GetAlpha());
    EXPECT_EQ(std::vector<std::string>{"w Hide"}, trace.take()); // no Moved or Sized

    // The next section assigns only the tag: the visibility set since then by code stays.
    w->SetVisible(true);
    fill(*w, {{"Tag", "3"}});
    EXPECT_TRUE(w->IsVisible(true));
    EXPECT_EQ(3, w->GetTag());
}

TEST_F(WidgetTest, DefaultsAndTheSystemDoubleClickTime)
{
    Widget w("w");
    EXPECT_EQ(aRect(0, 0, 1, 1), w.GetArea());
    EXPECT_TRUE(w.IsVisible() && w.IsEnabled() && w.IsClipByParent() && w.GetInheritsAlpha());
    EXPECT_EQ("default", w.GetCursor());
    EXPECT_FLOAT_EQ(1.f, w.GetFontSize(true));
    EXPECT_FLOAT_EQ(0.5f, w.GetMultiClickTime()); // the platform's 500 ms
    EXPECT_FLOAT_EQ(0.05f, w.GetAutoRepeatRate());
    EXPECT_FLOAT_EQ(0.3f, w.GetAutoRepeatDelay());
    EXPECT_EQ("Widget", w.GetClassName());
    // The base class gives Widget as its class name but does not accept it in the kind test, so
    // that test cannot be used to recognise plain widgets.
    EXPECT_FALSE(w.IsKindOf("Widget"));
}

TEST_F(WidgetTest, TextFromTheTextTableOrLiteralUtf8)
{
    vexo_test::TempDir dir;
    aLocaleServer texts;
    texts.Load(dir.write("texts.txt", "Greeting = \"Hello there\"\n"), "");
    auto w = make("w", aRect(0, 0, 1, 1));
    trace.listen(*w);
    fill(*w, {{"Text", "Greeting"}});
    EXPECT_EQ(L"Hello there", w->GetText());
    // The literal is split before e because a hex escape takes in every hex digit that follows:
    // \x9Fe would be read as one escape. C3 BC decodes to U+00FC and C3 9F to U+00DF.
    fill(*w, {{"text", "Gr\xC3\xBC\xC3\x9F" "e"}}); // not a key: the UTF-8 text itself
    EXPECT_EQ(L"Gr\u00FC\u00DFe", w->GetText());
    EXPECT_EQ((std::vector<std::string>{"w TextChanged", "w TextChanged"}), trace.take());
}

TEST_F(WidgetTest, SetTextFormattedIsCutAt1999Characters)
{
    Widget w("w");
    trace.listen(w);
    w.SetTextFormatted(L"%d items of %ls", 5, L"bread");
    EXPECT_EQ(L"5 items of bread", w.GetText());
    // With the brackets the result would hold 3002 characters. The cut leaves '<' and 1998 times
    // 'x', and the closing '>' is lost.
    const std::wstring longText(3000, L'x');
    w.SetTextFormatted(L"<%ls>", longText.c_str());
    ASSERT_EQ(1999u, w.GetText().size());
    EXPECT_EQ(L'<', w.GetText().front());
    EXPECT_EQ(L'x', w.GetText().back());
    w.SetText(w.GetText()); // unchanged text still raises the event
    EXPECT_EQ(3u, trace.take().size());
}

// --- Tree and z-order -----------------------------------------------------------------------

TEST_F(WidgetTest, ZOrderKeepsAlwaysOnTopChildrenAbove)
{
    auto parent = make("parent", aRect(0, 0, 100, 100));
    // Built by hand rather than with make, so that the always-on-top flag is already set when
    // AddChild picks the place in the z-order.
    auto a = std::make_unique<Widget>("a");
    a->SetAlwaysOnTop(true);
    parent->AddChild(a.get());
    auto b = make("b", aRect(0, 0, 1, 1), parent.get());
    auto c = std::make_unique<Widget>("c");
    c->SetAlwaysOnTop(true);
    parent->AddChild(c.get());
    auto d = make("d", aRect(0, 0, 1, 1), parent.get());
    EXPECT_EQ((std::vector<Widget*>{b.get(), d.get(), a.get(), c.get()}), parent->GetZOrder());
    EXPECT_EQ((std::vector<Widget*>{a.get(), b.get(), c.get(), d.get()}), parent->GetChildren());

    // The z-order runs from bottom to top. A raised widget goes to the end of its own group: b
    // passes d but stays below a and c, while a later passes c.
    b->BringToFront();
    EXPECT_EQ((std::vector<Widget*>{d.get(), b.get(), a.get(), c.get()}), parent->GetZOrder());
    a->BringToFront();
    EXPECT_EQ((std::vector<Widget*>{d.get(), b.get(), c.get(), a.get()}), parent->GetZOrder());
}

TEST_F(WidgetTest, RiseWithParentsLiftsEveryRisingAncestor)
{
    auto root = make("root", aRect(0, 0, 100, 100));
    auto dialog = make("dialog", aRect(0, 0, 50, 50), root.get());
    auto other = make("other", aRect(0, 0, 50, 50), root.get());
    auto button = make("button", aRect(0, 0, 5, 5), dialog.get());
    auto label = make("label", aRect(0, 0, 5, 5), dialog.get());
    dialog->SetRiseOnClick(true);
    button->RiseWithParents(); // button itself does not rise
    // The button stays below the label because its own rise flag is off, yet the walk goes on to
    // the dialog, which has the flag and passes other.
    EXPECT_EQ((std::vector<Widget*>{button.get(), label.get()}), dialog->GetZOrder());
    EXPECT_EQ((std::vector<Widget*>{other.get(), dialog.get()}), root->GetZOrder());
}

TEST_F(WidgetTest, TreeEditsAndFindChild)
{
    auto root = make("root", aRect(0, 0, 100, 100));
    auto a = make("Panel", aRect(0, 0, 1, 1), root.get());
    auto b = make("OK", aRect(0, 0, 1, 1), a.get());
    auto c = make("ok", aRect(0, 0, 1, 1), root.get());
    EXPECT_EQ(b.get(), root->FindChild("OK", true)); // depth first: the panel's subtree first
    EXPECT_EQ(c.get(), root->FindChild("oK", false));
    EXPECT_EQ(nullptr, root->FindChild("missing", true));

    b->SetParent(root.get());
    EXPECT_EQ(root.get(), b->GetParent());
    EXPECT_TRUE(a->GetChildren().empty());
    b->SetParent(nullptr);
    EXPECT_EQ(nullptr, b->GetParent());
    root->RemoveChild(b.get()); // not a child: nothing
    EXPECT_EQ(2u, root->GetChildren().size());

    // Neither the widget itself nor an ancestor can become its child: the tree stays a tree.
    a->AddChild(root.get());
    // Accepting either call would close a loop, and a recursive walk such as FindChild would not
    // end.
    a->AddChild(a.get());
    EXPECT_EQ(nullptr, root->GetParent());
    EXPECT_EQ(root.get(), a->GetParent());
    EXPECT_TRUE(a->GetChildren().empty());
    EXPECT_EQ(a.get(), root->FindChild("Panel", true));

    // A destroyed child leaves its parent's lists; the parent's destruction detaches its children.
    c.reset();
    EXPECT_EQ((std::vector<Widget*>{a.get()}), root->GetZOrder());
    // Destroying the root leaves a alive because the tree does not own its widgets; a must then
    // hold no pointer to the dead parent.
    root.reset();
    EXPECT_EQ(nullptr, a->GetParent());
}

// --- Geometry and hit search ----------------------------------------------------------------

TEST_F(WidgetTest, SetAreaRaisesMovedAndSizedOnlyOnChange)
{
    auto w = make("w", aRect(1, 2, 3, 4));
    trace.listen(*w);
    struct Step {
        aRect area;
        std::vector<std::string> events;
    };
    // Each row starts from the area the previous row left: the last one goes from (5, 2, 3, 9) to
    // (0, 0, 1, 1), so both events come, Moved first.
    const Step steps[] = {
        {aRect(1, 2, 3, 4), {}},
        {aRect(5, 2, 3, 4), {"w Moved"}},
        {aRect(5, 2, 3, 9), {"w Sized"}},
        {aRect(0, 0, 1, 1), {"w Moved", "w Sized"}},
    };
    for (const Step& s : steps) {
        w->SetArea(s.area);
        EXPECT_EQ(s.events, trace.take());
    }
    w->SetPosition(7, 8);
    w->SetWidth(20);
    w->SetHeight(30);
    EXPECT_EQ(aRect(7, 8, 20, 30), w->GetArea());
}

TEST_F(WidgetTest, AlignmentsPlaceRelativeToTheParent)
{
    auto root = make("root", aRect(5, 5, 301, 201));
    auto parent = make("parent", aRect(10, 10, 300, 200), root.get());
    // The offset is added to the aligned edge or middle of the parent, and the widget's own size
    // plays no part: right gives 300 - 100 = 200, bottom 200 - 50 = 150, centre 300 / 2 - 100 = 50
    // and 200 / 2 - 50 = 50.
    auto w = make("w", aRect(-100, -50, 20, 20), parent.get());
    w->SetHorizontalAlign(GUI::kAlignRight);
    w->SetVerticalAlign(GUI::kAlignBottom);
    EXPECT_EQ(200, w->GetParentRelativeX());
    EXPECT_EQ(150, w->GetParentRelativeY());
    EXPECT_EQ(5 + 10 + 200, w->GetAbsoluteX());
    w->SetHorizontalAlign(GUI::kAlignCenter);
    w->SetVerticalAlign(GUI::kAlignCenter);
    EXPECT_EQ(50, w->GetParentRelativeX());
    EXPECT_EQ(50, w->GetParentRelativeY());
    parent->SetHorizontalAlign(GUI::kAlignCenter); // 301 / 2 = 150, integer division
    EXPECT_EQ(5 + 160 + 50, w->GetAbsoluteX());
    EXPECT_EQ(aRect(215, 5 + 10 + 50, 20, 20), w->GetAbsoluteRect());
    // Search points are relative to the widget searched from, so the root's own offset of 5 is
    // left out: w begins at (210, 60) here, and (213, 63) is inside it though its absolute
    // rectangle begins at (215, 65).
    EXPECT_EQ(w.get(), root->FindWidgetAt(160 + 50 + 3, 10 + 50 + 3, true, true));
}

TEST_F(WidgetTest, HitSearchWithStaticModalAndClipping)
{
    auto root = make("root", aRect(0, 0, 200, 200));
    auto button = make("button", aRect(10, 10, 20, 20), root.get());
    auto overlay = make("overlay", aRect(0, 0, 200, 200), root.get());
    overlay->SetStatic(true);
    struct Probe {
        int x, y;
        bool skipStatic;
        Widget* expected;
    };
    // The overlay covers the button, so it is found first unless static widgets are skipped. At
    // (100, 100) only the overlay is left, and skipping it gives null rather than the root.
    const Probe before[] = {
        {15, 15, true, button.get()},
        {15, 15, false, overlay.get()},
        {100, 100, true, nullptr},
    };
    for (const Probe& p : before)
        EXPECT_EQ(p.expected, root->FindWidgetAt(p.x, p.y, true, p.skipStatic)) << p.x << "," << p.y;

    auto panel = make("panel", aRect(100, 100, 50, 50), root.get());
    auto inner = make("inner", aRect(5, 5, 10, 10), panel.get());
    panel->SetModal(true);
    EXPECT_EQ(nullptr, root->FindWidgetAt(15, 15, true, true)); // under a visible modal panel
    EXPECT_EQ(inner.get(), root->FindWidgetAt(107, 107, true, true));
    EXPECT_EQ(panel.get(), root->FindWidgetAt(140, 140, true, true));
    panel->SetVisible(false); // an invisible modal panel blocks nothing
    EXPECT_EQ(button.get(), root->FindWidgetAt(15, 15, true, true));
    panel->SetVisible(true);
    panel->SetModal(false);

    // Children outside their parent: cut off when clipped, reachable when not, and a grandchild
    // is found although its parent's rectangle does not cover the point.
    auto loose = make("loose", aRect(60, 0, 20, 20), panel.get());
    // In root coordinates loose covers x 160 to 179 and y 100 to 119, right of the panel's last
    // column 149; grandchild covers x 160 to 164 and y 125 to 129, below loose.
    auto grandchild = make("grandchild", aRect(0, 25, 5, 5), loose.get());
    grandchild->SetClipByParent(false);
    EXPECT_EQ(panel.get(), root->FindWidgetAt(148, 105, true, true)); // loose is clipped
    EXPECT_EQ(nullptr, root->FindWidgetAt(165, 105, true, true));
    // The search has to enter loose although loose itself is clipped away here, since a descendant
    // with clipping off may still be hit.
    EXPECT_EQ(grandchild.get(), root->FindWidgetAt(162, 127, true, true));
    loose->SetClipByParent(false);
    EXPECT_EQ(loose.get(), root->FindWidgetAt(165, 105, true, true));
    EXPECT_EQ(grandchild.get(), root->FindWidgetAt(162, 127, true, true));
    EXPECT_EQ(nullptr, root->FindWidgetAt(162, 127, false, true)); // not recursive
}

TEST_F(WidgetTest, RegionShapesTheHitArea)
{
    // A 2x2 mask with the top-left and bottom-right quarters inside, scaled to a 20x20 widget.
    const std::string bmp = vexo_test::makeMonoBmp({"10", "01"}, 0x000000, 0xFFFFFF);
    GUI::Region region;
    ASSERT_TRUE(region.LoadFromMemory(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size(), "r.bmp"));
    auto root = make("root", aRect(0, 0, 100, 100));
    auto shaped = make("shaped", aRect(10, 10, 20, 20), root.get());
    shaped->SetRegion(&region);
    struct Probe {
        int x, y;
        bool inside;
    };
    // Each mask cell covers 10 x 10 pixels: (15, 5) falls in column 1 of row 0, which is outside,
    // and (19, 19) in column 1 of row 1, which is inside. (-1, 5) and (25, 25) miss the rectangle
    // altogether.
    for (const Probe& p : {Probe{5, 5, true}, Probe{15, 5, false}, Probe{5, 15, false},
             Probe{19, 19, true}, Probe{-1, 5, false}, Probe{25, 25, false}}) {
        EXPECT_EQ(p.inside, shaped->IsPointInside(p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(p.inside ? shaped.get() : nullptr, root->FindWidgetAt(10 + p.x, 10 + p.y, true, true))
            << p.x << "," << p.y;
    }
    shaped->SetSize(0, 0); // no area to scale the region to
    EXPECT_FALSE(shaped->IsPointInside(0, 0));
}

// --- State ----------------------------------------------------------------------------------

TEST_F(WidgetTest, VisibilityEnabledAlphaAndFontInheritance)
{
    auto root = make("root", aRect(0, 0, 10, 10));
    auto child = make("child", aRect(0, 0, 5, 5), root.get());
    trace.listen(*child);
    child->SetVisible(true); // unchanged: nothing
    child->SetEnabled(false);
    child->SetEnabled(true);
    EXPECT_EQ((std::vector<std::string>{"child Disabled", "child Enabled"}), trace.take());
    // The argument true asks for the widget's own flag, false also for its ancestors: the child
    // still counts itself visible but is hidden and disabled by the root.
    root->SetVisible(false);
    root->SetEnabled(false);
    EXPECT_TRUE(child->IsVisible(true));
    EXPECT_FALSE(child->IsVisible(false));
    EXPECT_FALSE(child->IsEnabled(false));

    root->SetAlpha(0.5f);
    child->SetAlpha(0.5f);
    // Inherited alpha multiplies: 0.5 of the root times 0.5 of the child is 0.25. With inheritance
    // off only the child's own 0.5 counts.
    EXPECT_FLOAT_EQ(0.25f, child->GetAlpha());
    EXPECT_FLOAT_EQ(0.5f, child->GetAlpha(true));
    child->SetInheritsAlpha(false);
    EXPECT_FLOAT_EQ(0.5f, child->GetAlpha());

    aFont* font = reinterpret_cast<aFont*>(0x1000); // only compared, never used
    root->SetFont(font);
    root->SetFontSize(2.f);
    // Size 0 and a null font mean that the parent's value is used. This call changes the size from
    // its default 1, which accounts for the first of the two FontChanged events; the root's
    // changes raise none on the child.
    child->SetFontSize(0.f);
    EXPECT_EQ(font, child->GetFont());
    EXPECT_EQ(nullptr, child->GetFont(true));
    EXPECT_FLOAT_EQ(2.f, child->GetFontSize());
    EXPECT_FLOAT_EQ(0.f, child->GetFontSize(true));
    child->SetFontSize(0.f); // unchanged: no event
    child->SetFont(nullptr); // always an event
    EXPECT_EQ((std::vector<std::string>{"child FontChanged", "child FontChanged"}), trace.take());
}

TEST_F(WidgetTest, HidingMovesTheFocusBeforeHide)
{
    auto root = make("root", aRect(0, 0, 100, 100));
    auto dialog = make("dialog", aRect(0, 0, 50, 50), root.get());
    FocusableWidget edit("edit");
    dialog->AddChild(&edit);
    trace.listen(*dialog);
    trace.listen(edit);

    // A plain widget cannot take the focus; a focusable one can, by a press on it.
    auto press = mouse(dialog.get(), 1, 1);
    dialog->OnMouseDown(press);
    EXPECT_EQ(nullptr, server.GetFocus());
    auto pressEdit = mouse(&edit, 0, 0);
    edit.OnMouseDown(pressEdit);
    EXPECT_EQ(&edit, server.GetFocus());
    EXPECT_TRUE(edit.IsFocused());
    trace.take();

    // Another dialog's widget of the same name keeps its focus when the first dialog hides.
    auto other = make("other", aRect(0, 0, 50, 50), root.get());
    // The shared name separates identity from name: a lookup of the focused widget by name below
    // the hiding dialog would hit edit and take the focus from twin.
    FocusableWidget twin("edit");
    other->AddChild(&twin);
    server.SetFocus(&twin);
    trace.take();
    dialog->SetVisible(false);
    EXPECT_EQ(&twin, server.GetFocus());
    EXPECT_EQ(std::vector<std::string>{"dialog Hide"}, trace.take());

    dialog->SetVisible(true);
    server.SetFocus(&edit);
    trace.take();
    // The focus holder now lies inside the dialog, so the focus has to be dropped, and its
    // FocusLost comes while the dialog has not yet raised Hide.
    dialog->SetVisible(false);
    EXPECT_EQ(nullptr, server.GetFocus());
    EXPECT_EQ((std::vector<std::string>{"edit FocusLost", "dialog Hide"}), trace.take());
}

TEST_F(WidgetTest, DestroyingAWidgetMakesTheServerForgetFocus)
{
    auto edit = std::make_unique<FocusableWidget>("edit");
    server.GetRoot()->AddChild(edit.get());
    server.SetFocus(edit.get());
    ASSERT_EQ(edit.get(), server.GetFocus());
    // Without cleanup on destruction both the server's focus and the root's child list would point
    // at freed memory.
    edit.reset();
    EXPECT_EQ(nullptr, server.GetFocus());
    EXPECT_TRUE(server.GetRoot()->GetChildren().empty());
}

// --- Hotkeys --------------------------------------------------------------------------------

TEST_F(WidgetTest, HotkeysMatchModifiersIgnoringLockKeys)
{
    using namespace GUI;
    auto root = make("root", aRect(0, 0, 100, 100));
    auto button = make("button", aRect(0, 0, 10, 10), root.get());
    fill(*button, {{"Hotkey", "ctrl|f1"}});
    trace.listen(*button);
    struct Case {
        int key, modifiers;
        bool fires;
    };
    // Lock keys are left out of the comparison and the rest must match exactly, so Shift in
    // addition to Ctrl spoils the match. Key 59 is the code that f1 parses to.
    const Case cases[] = {
        {59, kModCtrl, true},
        {59, kModCtrl | kModCapsLock, true},
        {59, kModCtrl | kModNumLock | kModScrollLock, true},
        {59, kModCtrl | kModShift, false},
        {59, 0, false},
        {60, kModCtrl, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modifiers);
        EXPECT_EQ(c.fires, root->HandleHotkey(c.key, c.modifiers));
        EXPECT_EQ(c.fires ? std::vector<std::string>{"button Click"} : std::vector<std::string>{},
            trace.take());
    }
    root->HandleHotkey(59, kModCtrl);
    EXPECT_TRUE(trace.lastHandled); // hotkey clicks arrive already handled

    // Disabled or hidden buttons are not asked; a visible modal panel above stops the walk.
    button->SetEnabled(false);
    EXPECT_FALSE(root->HandleHotkey(59, kModCtrl));
    button->SetEnabled(true);
    auto panel = make("panel", aRect(0, 0, 50, 50), root.get());
    panel->SetModal(true);
    // The panel has no hotkey and no children yet; being modal and visible is enough to keep the
    // key from the button below it.
    EXPECT_FALSE(root->HandleHotkey(59, kModCtrl));
    auto inside = make("inside", aRect(0, 0, 5, 5), panel.get());
    fill(*inside, {{"Hotkey", "esc"}});
    EXPECT_TRUE(root->HandleHotkey(1, 0));
    // Once hidden, the panel neither blocks the walk nor passes it on, so the button answers again
    // and inside no longer gets esc.
    panel->SetVisible(false);
    EXPECT_TRUE(root->HandleHotkey(59, kModCtrl));
    EXPECT_FALSE(root->HandleHotkey(1, 0));
}

// --- Clicks ---------------------------------------------------------------------------------

TEST_F(WidgetTest, ClickSequences)
{
    // Each step: 'd' press, 'u' release inside, 'o' release outside, 'm' move, 'w' wait 0.6 s,
    // 'r' right-button press, 'R' right-button release.
    struct Case {
        const char* name;
        bool multiClick;
        const char* steps;
        std::vector<std::string> events;
    };
    // Click comes with a release inside the widget, whereas DoubleClick and TripleClick come with
    // the second and third press, between MouseDown and MouseUp, and replace the Click of that
    // release. After a triple click the count starts over, so the fourth press leads to a plain
    // Click.
    const Case cases[] = {
        {"double", true, "dudu", {"MouseDown", "MouseUp", "Click", "MouseDown", "DoubleClick", "MouseUp"}},
        {"triple then anew", true, "dududu" "du",
            {"MouseDown", "MouseUp", "Click", "MouseDown", "DoubleClick", "MouseUp", "MouseDown",
                "TripleClick", "MouseUp", "MouseDown", "MouseUp", "Click"}},
        {"move breaks", true, "dumdu",
            {"MouseDown", "MouseUp", "Click", "MouseMove", "MouseDown", "MouseUp", "Click"}},
        {"too slow", true, "duwdu", {"MouseDown", "MouseUp", "Click", "MouseDown", "MouseUp", "Click"}},
        {"single clicks", false, "dudu", {"MouseDown", "MouseUp", "Click", "MouseDown", "MouseUp", "Click"}},
        {"release outside", false, "do", {"MouseDown", "MouseUp"}},
        {"right button", true, "rR", {"MouseDown", "MouseUp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widget w("w");
        w.SetSize(10, 10);
        w.SetMultiClick(c.multiClick);
        EventTrace local;
        local.listen(w);
        for (const char* s = c.steps; *s; ++s) {
            auto args = mouse(&w, *s == 'o' ? 20 : 5, 5, (*s == 'r' || *s == 'R') ? 1 : 0);
            switch (*s) {
            case 'd':
            case 'r': w.OnMouseDown(args); break;
            case 'u':
            case 'o':
            case 'R': w.OnMouseUp(args); break;
            case 'm': w.OnMouseMove(args); break;
            case 'w': w.Update(0.6f); break;
            }
            // Steps are 0.05 s apart, which puts successive presses of "dudu" 0.1 s apart, well
            // inside the default multi-click time of 0.5 s; the 'w' step adds 0.6 s and exceeds
            // it.
            w.Update(0.05f);
        }
        std::vector<std::string> expected;
        for (const std::string& e : c.events)
            expected.push_back("w " + e);
        EXPECT_EQ(expected, local.take());
    }
}

TEST_F(WidgetTest, HoverFadesInAndOut)
{
    Widget w("w");
    fill(w, {{"FadeInTime", "0.5"}, {"FadeOutTime", "0"}});
    WidgetEventArgs args(&w);
    w.OnMouseEnter(args);
    EXPECT_TRUE(w.IsHovered());
    // The level advances in Update by elapsed time over fade time: 0.25 / 0.5 = 0.5. The next full
    // second would carry it to 2.5, so it is held at 1.
    w.Update(0.25f);
    EXPECT_FLOAT_EQ(0.5f, w.GetHoverLevel());
    w.Update(1.f);
    EXPECT_FLOAT_EQ(1.f, w.GetHoverLevel());
    w.OnMouseLeave(args);
    w.Update(0.01f);
    EXPECT_FLOAT_EQ(0.f, w.GetHoverLevel()); // no fade-out time: at once
}

TEST_F(WidgetTest, InitializeClearsClickCountAndFocusFlag)
{
    FocusableWidget w("w");
    w.SetSize(10, 10);
    auto args = mouse(&w, 1, 1);
    w.OnMouseDown(args);
    ASSERT_EQ(1, w.GetClickCount());
    ASSERT_TRUE(w.IsFocused());
    w.Initialize();
    EXPECT_EQ(0, w.GetClickCount());
    EXPECT_FALSE(w.IsFocused());
    server.ForgetWidgets();
}

// --- Render ---------------------------------------------------------------------------------

// Notes the clip rectangle it was drawn under.
class ClipProbe : public Widget {
public:
    using Widget::Widget;
    // Drawing only records the clip rectangle in force, one entry per Draw call, so an empty list
    // means the widget was not drawn.
    void Draw() override { clips.push_back(aApplication::Get()->GetGraphServer()->getClipRect()); }
    std::vector<aRect> clips;
};

TEST(WidgetRender, ChildrenAreClippedToTheParentUnlessToldNot)
{
    vexo_test::FrameHarness frame;
    aGraphServer& graph = *frame.graph;
    // Taken before rendering, it is both the clip expected for the unclipped child and the value
    // Render has to restore.
    const aRect screen = graph.getClipRect();

    ClipProbe root("root"), parent("parent"), a("a"), b("b"), c("c"), hidden("hidden");
    root.SetArea(aRect(0, 0, 1024, 768));
    parent.SetArea(aRect(100, 50, 40, 30));
    root.AddChild(&parent);
    for (ClipProbe* child : {&a, &b, &c, &hidden})
        parent.AddChild(child);
    b.SetClipByParent(false);
    hidden.SetVisible(false);
    // c was just added to parent; SetParent moves it below hidden, so c is visible by its own flag
    // and is skipped only because of its parent.
    c.SetParent(&hidden); // under an invisible parent: never drawn

    EventTrace trace;
    trace.listen(parent);
    parent.SetNotifyRender(true);
    root.Render();

    const aRect clipped(100, 50, 40, 30);
    // The children keep their default 1 x 1 area, so the recorded rectangle is that of the parent
    // and not their own.
    EXPECT_EQ(std::vector<aRect>{clipped}, a.clips);
    EXPECT_EQ(std::vector<aRect>{screen}, b.clips);
    EXPECT_TRUE(c.clips.empty());
    EXPECT_TRUE(hidden.clips.empty());
    EXPECT_EQ(screen, graph.getClipRect());
    EXPECT_EQ((std::vector<std::string>{"parent BeginRender", "parent EndRender"}), trace.take());

    parent.SetNotifyRender(false);
    parent.SetVisible(false);
    // Hiding the parent raises Hide, which has to be dropped here for the final check on render
    // events to start empty.
    trace.take();
    root.Render();
    EXPECT_EQ(1u, a.clips.size());
    EXPECT_TRUE(trace.take().empty());
    // Detach before the harness goes: the widgets live on the stack in declaration order.
    root.DestroyChildren();
}

} // namespace
