// The small in-game dialogs on the demo's own layout: every name they look up is there, each
// button gives its code when clicked as a player would, texts by key (and the visible text of a
// missing key), the personage help's variants, the card picture, the rectangles the investigation
// draws items in, and the evidence dialog fitting itself around an item and its text.
#include "Seekplay/Dialogs/DialogConfirmSaveExit.h"
#include "Seekplay/Dialogs/DialogEventForItem.h"
#include "Seekplay/Dialogs/DialogHelpPers.h"
#include "Seekplay/Dialogs/DialogInGameMenu.h"
#include "Seekplay/Dialogs/DialogInvCard.h"
#include "Seekplay/Dialogs/DialogItemIdent.h"
#include "Seekplay/Dialogs/DialogLocFinish.h"
#include "Seekplay/Dialogs/DialogPickEvidence.h"
#include "Seekplay/Dialogs/DialogPickItem.h"
#include "Seekplay/Dialogs/DialogSearchFinish.h"
#include "Seekplay/Dialogs/DialogSolveConfirm.h"
#include "Seekplay/Dialogs/DialogYesNo.h"
#include "dialogs_fixture.h"
#include "gfx/a_image.h"
#include "gui/a_shape.h"
#include "gui/a_staticimage.h"
#include "gui/a_statictext.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using dialogs_test::DialogsTest;

namespace {

// Runs the twelve small in-game dialogs against a real layout and checks what an owner would poll
// or see. The struct gives every test a fresh set, while one table reaches each dialog through its
// base class, so opening, clicking, drawing and hiding are checked by the same loops. State is the
// thread through them: 1 is hidden, 2 is open, and higher values are answer codes that a drawing
// clears back to 2. A second fixture builds on the first and compares the evidence dialog's widget
// rectangles with those recorded before any fit. Dialogs must be initialised after the layout is
// loaded, because Init looks up widgets by name.
struct Dialogs {
    CDialogConfirmSaveExit confirmSaveExit;
    CDialogEventForItem eventForItem;
    CDialogHelpPers helpPers;
    CDialogInGameMenu inGameMenu;
    CDialogInvCard invCard;
    CDialogItemIdent itemIdent;
    CDialogLocFinish locFinish;
    CDialogPickEvidence pickEvidence;
    CDialogPickItem pickItem;
    CDialogSearchFinish searchFinish;
    CDialogSolveConfirm solveConfirm;
    CDialogYesNo yesNo;
};

// Each dialog through its base, with the codes of its buttons.
struct Entry {
    // Name of the dialog's top widget in the layout; the "not found" log line quotes the same
    // name.
    const char* window;
    // An accessor and not a pointer, because the table is built once while the dialogs are created
    // anew by each Build.
    std::function<CDialogBase&(Dialogs&)> dialog;
    // Each button's widget name with the state the dialog must report after a click on it.
    std::vector<std::pair<const char*, int32_t>> buttons;
    // The state that Show must leave behind when the window is absent. For the dialogs with a yes
    // and a no it is the code of the no, 4; for the in-game menu it is the code of "resume", 3.
    int32_t closeCode;
};

// Build initialises dialogs by walking this table, so a dialog added to the struct but not here
// would stay without Init.
const std::vector<Entry>& Entries()
{
    static const std::vector<Entry> entries = {
        { "ConfirmSaveExit", [](Dialogs& d) -> CDialogBase& { return d.confirmSaveExit; },
            { { "btn_yes", 3 }, { "btn_no", 4 } }, 4 },
        { "EventForItem", [](Dialogs& d) -> CDialogBase& { return d.eventForItem; },
            { { "Continue", 3 } }, 3 },
        { "PersonagesHelp", [](Dialogs& d) -> CDialogBase& { return d.helpPers; },
            { { "Continue", 3 } }, 3 },
        // Not in the order of the buttons.
        { "InGameMenu", [](Dialogs& d) -> CDialogBase& { return d.inGameMenu; },
            { { "resume", 3 }, { "options", 4 }, { "help", 6 }, { "exit", 5 } }, 3 },
        { "InvCard", [](Dialogs& d) -> CDialogBase& { return d.invCard; }, { { "Continue", 3 } },
            3 },
        { "ItemIdent", [](Dialogs& d) -> CDialogBase& { return d.itemIdent; },
            { { "Continue", 3 } }, 3 },
        { "LocFinish", [](Dialogs& d) -> CDialogBase& { return d.locFinish; }, { { "Ok", 3 } }, 3 },
        { "PickEvidence", [](Dialogs& d) -> CDialogBase& { return d.pickEvidence; },
            { { "Continue", 3 } }, 3 },
        { "PickItem", [](Dialogs& d) -> CDialogBase& { return d.pickItem; }, { { "Continue", 3 } },
            3 },
        { "SearchFinish", [](Dialogs& d) -> CDialogBase& { return d.searchFinish; },
            { { "Ok", 3 } }, 3 },
        { "SolveConfirm", [](Dialogs& d) -> CDialogBase& { return d.solveConfirm; },
            { { "Yes", 3 }, { "No", 4 } }, 4 },
        { "DialogYesNo", [](Dialogs& d) -> CDialogBase& { return d.yesNo; },
            { { "Yes", 3 }, { "No", 4 } }, 4 },
    };
    return entries;
}

class SimpleDialogsTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        // Destroying the evidence dialog writes the layout's rectangles back into its widgets, so
        // the dialogs have to go while those widgets still exist.
        m_beforeGui = [this] { m_dialogs.reset(); };
    }

    // The dialogs initialised on the demo's layout (or on the layout text).
    void Build(const std::string& layout = std::string())
    {
        // A second Build in one test must let go of the old dialogs before their layout is
        // replaced, for the same reason as in SetUp.
        m_dialogs.reset();
        if (layout.empty())
            LoadDemoLayouts({ "Dialogs.agui" });
        else
            LoadLayout(layout);
        m_dialogs = std::make_unique<Dialogs>();
        for (const Entry& entry : Entries())
            entry.dialog(*m_dialogs).Init();
    }
    // Searches inside one window because names such as "text" and "Continue" occur in several of
    // them. The result is null when either the window or the child is missing.
    GUI::Widget* Under(const std::string& window, const std::string& name) const
    {
        GUI::Widget* parent = Find(window);
        return parent ? parent->FindChild(name, true) : nullptr;
    }
    // The rectangle is relative to the widget's parent, not to the screen. The window's own name
    // is accepted too, which lets the evidence tests treat the window as one more part. A missing
    // widget records a failure and yields a default rectangle, so the test runs on.
    aRect AreaOf(const std::string& window, const std::string& name) const
    {
        GUI::Widget* widget = name == window ? Find(window) : Under(window, name);
        EXPECT_NE(widget, nullptr) << name;
        return widget ? widget->GetArea() : aRect();
    }
    // A missing widget gives "?" and not an empty string; otherwise the checks that expect an
    // emptied text would pass without any widget at all.
    std::wstring TextOf(const std::string& window, const std::string& name = "text") const
    {
        GUI::Widget* widget = Under(window, name);
        return widget ? widget->GetText() : L"?";
    }

    std::unique_ptr<Dialogs> m_dialogs;
};

// Compares field by field, so a failure tells which of the four numbers is off, and the label
// tells which widget or case it belongs to.
void ExpectArea(const aRect& area, int x, int y, int width, int height, const char* what)
{
    EXPECT_EQ(area.x, x) << what;
    EXPECT_EQ(area.y, y) << what;
    EXPECT_EQ(area.width, width) << what;
    EXPECT_EQ(area.height, height) << what;
}

TEST_F(SimpleDialogsTest, TheDemoLayoutHoldsEveryNameAndEachButtonGivesItsCode)
{
    // Has to exist before Build, since the lookups that could log a missing name happen in Init.
    vexo_test::LogCapture log;
    Build();
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;

    for (const Entry& entry : Entries()) {
        CDialogBase& dialog = entry.dialog(*m_dialogs);
        EXPECT_EQ(dialog.GetState(), 1) << entry.window;
        EXPECT_FALSE(dialog.IsVisible()) << entry.window;
        // The help is opened for a personage, whose name selects the variant shown, so it cannot
        // go through the base's plain Show like the others.
        if (&dialog == &m_dialogs->helpPers)
            m_dialogs->helpPers.Show("Veska");
        else
            dialog.Show();
        Draw();
        EXPECT_EQ(dialog.GetState(), 2) << entry.window;
        // A click sets the code and leaves the dialog open; the drawing after it brings back 2.
        // Without that drawing the code of one button would still be standing when the next is
        // tried. For the menu the states run 2, 3, 2, 4, 2, 6, 2, 5, 2.
        for (const auto& [button, code] : entry.buttons) {
            ClickOn(Under(entry.window, button));
            EXPECT_EQ(dialog.GetState(), code) << entry.window << " " << button;
            Draw();
            EXPECT_EQ(dialog.GetState(), 2) << entry.window << " " << button;
        }
        // Closing is the owner's job, not the button's. Each dialog is hidden before the next is
        // opened, so that no earlier window is left on screen to take its clicks.
        dialog.Hide();
        EXPECT_EQ(dialog.GetState(), 1) << entry.window;
        EXPECT_FALSE(Find(entry.window)->IsVisible(true)) << entry.window;
    }
}

TEST_F(SimpleDialogsTest, WithoutItsWindowADialogNeverShowsAndReportsItsClosingAtOnce)
{
    vexo_test::LogCapture log;
    Build("window Unrelated\n{\n AreaRect 0 0 10 10\n}\n");
    for (const Entry& entry : Entries()) {
        EXPECT_EQ(log.count("widget \"" + std::string(entry.window) + "\" not found"), 1u)
            << entry.window;
        CDialogBase& dialog = entry.dialog(*m_dialogs);
        EXPECT_EQ(dialog.GetState(), 1) << entry.window;
        if (&dialog == &m_dialogs->helpPers)
            m_dialogs->helpPers.Show("Veska");
        else
            dialog.Show();
        // Show answers with the closing code at once instead of 2, so an owner that opened the
        // dialog and polls for an answer is not left waiting.
        EXPECT_EQ(dialog.GetState(), entry.closeCode) << entry.window;
        EXPECT_FALSE(dialog.IsVisible()) << entry.window;
        Draw();
        // With a window, drawing would turn the code back into 2; here it must persist, or an
        // owner polling after the frame would miss it.
        EXPECT_EQ(dialog.GetState(), entry.closeCode) << entry.window;
    }
    // The two finish notices share their code; their lines still name each its own class.
    EXPECT_EQ(log.count("CDialogLocFinish::Init(): widget \"LocFinish\" not found"), 1u);
    EXPECT_EQ(log.count("CDialogSearchFinish::Init(): widget \"SearchFinish\" not found"), 1u);
    // Their other operations do nothing.
    m_dialogs->eventForItem.SetTextByKey("k", "");
    // These calls pass if they return without touching a widget; the rectangle getters below must
    // answer with a zero width.
    m_dialogs->yesNo.ShowQuestion("k", "");
    m_dialogs->searchFinish.SetText(L"t");
    m_dialogs->pickItem.SetText(L"t");
    m_dialogs->itemIdent.SetNpcImage(nullptr);
    m_dialogs->pickEvidence.ArrangeForItem(100, 100, L"text");
    aImage card(30, 20);
    m_dialogs->invCard.SetCardImage(&card);
    EXPECT_EQ(m_dialogs->pickEvidence.GetItemBoxRect().width, 0);
    EXPECT_EQ(m_dialogs->pickItem.GetItemAreaRect().width, 0);
    EXPECT_EQ(m_dialogs->itemIdent.GetIdentItemRect().width, 0);
}

TEST_F(SimpleDialogsTest, TextsByKeyShowTheTextOrWhichKeyIsMissing)
{
    Texts("found = \"The found text\"\n");
    // The same key is put in both places with different texts, so the text shown proves which
    // section was searched.
    Texts("found = \"The hall's text\"\n", "Hall");
    Build();
    struct TextCase {
        const char* window;
        std::function<void(Dialogs&, const std::string&, const std::string&)> set;
        // False for the yes/no dialog, whose text layout is then left unchecked.
        bool laidOut; // the text's layout is done at once
    };
    const TextCase cases[] = {
        { "EventForItem", [](Dialogs& d, auto& k, auto& s) { d.eventForItem.SetTextByKey(k, s); },
            true },
        { "ItemIdent", [](Dialogs& d, auto& k, auto& s) { d.itemIdent.SetTextByKey(k, s); }, true },
        { "SearchFinish", [](Dialogs& d, auto& k, auto& s) { d.searchFinish.SetTextByKey(k, s); },
            true },
        { "LocFinish", [](Dialogs& d, auto& k, auto& s) { d.locFinish.SetTextByKey(k, s); }, true },
        { "DialogYesNo", [](Dialogs& d, auto& k, auto& s) { d.yesNo.SetTextByKey(k, s); }, false },
    };
    for (const TextCase& c : cases) {
        // The three calls run on the same widget without a reset, so each must fully replace the
        // text before it. "absent" exists in neither place and must show up as a readable message
        // that names the key.
        c.set(*m_dialogs, "found", "");
        EXPECT_EQ(TextOf(c.window), L"The found text") << c.window;
        auto* text = dynamic_cast<GUI::StaticText*>(Under(c.window, "text"));
        ASSERT_NE(text, nullptr) << c.window;
        if (c.laidOut) {
            EXPECT_FALSE(text->IsLayoutDirty()) << c.window;
        }
        c.set(*m_dialogs, "found", "Hall");
        EXPECT_EQ(TextOf(c.window), L"The hall's text") << c.window;
        c.set(*m_dialogs, "absent", "Hall");
        EXPECT_EQ(TextOf(c.window), L"String 'absent' not found!") << c.window;
    }

    // Sets the text and opens the dialog in one call. The widget still held the missing-key
    // message from the loop, so the expected text can only come from here.
    m_dialogs->yesNo.ShowQuestion("found", "");
    EXPECT_EQ(TextOf("DialogYesNo"), L"The found text");
    EXPECT_EQ(m_dialogs->yesNo.GetState(), 2);

    // SetText takes the text itself and looks nothing up: "A key" appears as written. The empty
    // string must clear the missing-key message that the loop above left in the two finish
    // notices.
    for (const char* window : { "SearchFinish", "LocFinish", "PickItem" }) {
        if (std::string(window) == "SearchFinish")
            m_dialogs->searchFinish.SetText(L"");
        else if (std::string(window) == "LocFinish")
            m_dialogs->locFinish.SetText(L"");
        else
            m_dialogs->pickItem.SetText(L"A key");
        EXPECT_EQ(TextOf(window), std::string(window) == "PickItem" ? L"A key" : L"") << window;
    }
}

TEST_F(SimpleDialogsTest, HelpShowsTheVariantOfAKnownPersonageOnly)
{
    Build();
    CDialogHelpPers& help = m_dialogs->helpPers;
    // A name that is not in the list opens nothing: the state stays 1 instead of showing a window
    // with no variant in it.
    help.Show("Nobody");
    help.Show("veska"); // names compare exactly
    EXPECT_EQ(help.GetState(), 1);
    EXPECT_FALSE(help.IsVisible());

    help.Show("Davra");
    EXPECT_EQ(help.GetState(), 2);
    // Each variant is a widget named after the personage plus "Box". The loop goes through the
    // whole list, so it also proves that the other variants are off.
    for (const char* name : CDialogHelpPers::kPersonages)
        EXPECT_EQ(Find(std::string(name) + "Box")->IsVisible(true), std::string(name) == "Davra")
            << name;
    // Shown again without a Hide in between, so the previous variant has to be switched off by
    // Show itself.
    help.Show("Wenna");
    EXPECT_TRUE(Find("WennaBox")->IsVisible(true));
    EXPECT_FALSE(Find("DavraBox")->IsVisible(true));
}

TEST_F(SimpleDialogsTest, TheCardAreaTakesThePicturesSizeAndHidingEmptiesIt)
{
    Build();
    // Taken before the picture is set, because the area's size is about to change while its
    // position must not.
    const aRect layout = AreaOf("InvCard", "InvCardArea");
    auto* area = dynamic_cast<GUI::StaticImage*>(Under("InvCard", "InvCardArea"));
    ASSERT_NE(area, nullptr);
    aImage card(300, 200);
    m_dialogs->invCard.SetCardImage(&card);
    m_dialogs->invCard.Show();
    ExpectArea(area->GetArea(), layout.x, layout.y, 300, 200, "card");
    ASSERT_NE(area->GetImage(), nullptr);
    EXPECT_EQ(area->GetImage()->getWidth(), 300);
    // Hiding must detach the picture as well; the card is a local of this test and ends before the
    // dialogs do.
    m_dialogs->invCard.Hide();
    EXPECT_EQ(area->GetImage(), nullptr);
    EXPECT_EQ(m_dialogs->invCard.GetState(), 1);
}

TEST_F(SimpleDialogsTest, ItemRectanglesLieWhereTheWidgetsAreDrawn)
{
    Build();
    // The identified item: its own offset from the window, of which it is a direct child.
    const aRect window = AreaOf("ItemIdent", "ItemIdent");
    const aRect ident = AreaOf("ItemIdent", "IdentItem");
    ExpectArea(m_dialogs->itemIdent.GetIdentItemRect(), window.x + ident.x, window.y + ident.y,
        ident.width, ident.height, "IdentItem");
    // Checks the sum against the widget's own screen position. With a window at x 100 and the item
    // at x 20 inside it, both must give 120.
    EXPECT_EQ(
        m_dialogs->itemIdent.GetIdentItemRect().x, Under("ItemIdent", "IdentItem")->GetAbsoluteX());

    // The picked item: on screen, through every parent.
    const aRect itemArea = Under("PickItem", "ItemArea")->GetAbsoluteRect();
    ExpectArea(m_dialogs->pickItem.GetItemAreaRect(), itemArea.x, itemArea.y, itemArea.width,
        itemArea.height, "ItemArea");
    // Makes sure the parents really add an offset; if they added none, a getter that returned the
    // widget's local rectangle would pass too.
    EXPECT_GT(itemArea.x, AreaOf("PickItem", "ItemArea").x);

    // The evidence box: the window's offset and its own.
    const aRect evidence = AreaOf("PickEvidence", "PickEvidence");
    const aRect box = AreaOf("PickEvidence", "item_box");
    ExpectArea(m_dialogs->pickEvidence.GetItemBoxRect(), evidence.x + box.x, evidence.y + box.y,
        box.width, box.height, "item_box");
    EXPECT_EQ(m_dialogs->pickEvidence.GetItemBoxRect().y,
        Under("PickEvidence", "item_box")->GetAbsoluteY());

    // The NPC picture.
    aImage face(64, 80);
    m_dialogs->itemIdent.SetNpcImage(&face);
    auto* npc = dynamic_cast<GUI::StaticImage*>(Under("ItemIdent", "NPC"));
    ASSERT_NE(npc, nullptr);
    ASSERT_NE(npc->GetImage(), nullptr);
    EXPECT_EQ(npc->GetImage()->getHeight(), 80);
}

// ---- Fitting the evidence dialog

class PickEvidenceTest : public SimpleDialogsTest {
protected:
    // The order matters: the tests use the index as shorthand, with 0 the window, 1 the item box,
    // 2 the panel, 3 its over style, 4 the text window, 5 that window's over style and 6 the text.
    static constexpr std::array<const char*, 7> kParts = { "PickEvidence", "item_box", "panel",
        "over_style", "text_window", "text_window_over_style", "text" };

    void SetUp() override
    {
        SimpleDialogsTest::SetUp();
        Build();
        // Recorded after Init and before any fit, so these are the layout's own rectangles,
        // against which every expected size is worked out.
        for (size_t i = 0; i < kParts.size(); ++i)
            m_layout[i] = Area(i);
    }
    aRect Area(size_t part) const { return AreaOf("PickEvidence", kParts[part]); }
    std::array<aRect, 7> Areas() const
    {
        std::array<aRect, 7> areas;
        for (size_t i = 0; i < kParts.size(); ++i)
            areas[i] = Area(i);
        return areas;
    }
    // The rectangle a part had before any fit, by name. A name outside kParts falls through to the
    // window's rectangle.
    const aRect& Layout(const char* part) const
    {
        for (size_t i = 0; i < kParts.size(); ++i)
            if (std::string(kParts[i]) == part)
                return m_layout[i];
        return m_layout[0];
    }

    std::array<aRect, 7> m_layout;
};

TEST_F(PickEvidenceTest, ASmallItemWithoutTextKeepsTheWidthsAndEndsAtTheBoxsMargin)
{
    const aRect window = Layout("PickEvidence");
    const aRect box = Layout("item_box");
    const aRect panel = Layout("panel");
    const aRect textWindow = Layout("text_window");
    // Smaller than the box both ways, which shows that the layout's box size is a minimum: the box
    // does not shrink around the item.
    m_dialogs->pickEvidence.ArrangeForItem(box.width - 20, box.height - 30, L"");

    ExpectArea(Area(1), box.x, box.y, box.width, box.height, "box");
    EXPECT_FALSE(Find("text_window")->IsVisible(true));
    // The margin below the text window in the layout now follows the box.
    const int margin = panel.height - textWindow.y - textWindow.height;
    // With a panel 300 high and a text window at y 200, 80 high, the margin is 20. A box at y 20,
    // 150 high, then gives a panel of 20 + 150 + 20 = 190.
    const int panelHeight = box.y + box.height + margin;
    ExpectArea(Area(2), panel.x, panel.y, panel.width, panelHeight, "panel");
    ExpectArea(Area(3), Layout("over_style").x, Layout("over_style").y, panel.width, panelHeight,
        "over_style");
    // Hiding the text window is not enough; it and the text must also have no height.
    EXPECT_EQ(Area(4).height, 0);
    EXPECT_EQ(Area(6).height, 0);
    // The change is signed and negative when the panel gets shorter. From 300 to 190 it is -110,
    // so the window moves down by 55 and loses 110 in height, which keeps its centre in place.
    const int shrink = panelHeight - panel.height;
    ExpectArea(
        Area(0), window.x, window.y - shrink / 2, window.width, window.height + shrink, "window");
}

TEST_F(PickEvidenceTest, ALargerItemAndATextGrowTheDialogAboutItsCentre)
{
    const aRect window = Layout("PickEvidence");
    const aRect box = Layout("item_box");
    const aRect panel = Layout("panel");
    const aRect textWindow = Layout("text_window");
    const aRect text = Layout("text");
    struct Grow {
        // How much the item exceeds the layout's box in each direction. The 0 by 0 case leaves the
        // growth to the text alone.
        int dW, dH;
    };
    // Odd growths show the halves truncated.
    for (const Grow g : { Grow { 60, 40 }, Grow { 1, 3 }, Grow { 0, 0 } }) {
        m_dialogs->pickEvidence.ArrangeForItem(box.width + g.dW, box.height + g.dH,
            L"A torn receipt from the station kiosk, dated the night of the fire, with a phone "
            L"number written on its back in a hurried hand.");
        const std::string what = std::to_string(g.dW) + "x" + std::to_string(g.dH);
        ExpectArea(Area(1), box.x, box.y, box.width + g.dW, box.height + g.dH, what.c_str());
        EXPECT_TRUE(Find("text_window")->IsVisible(true));
        // The text's height depends on the font and the wrapping, so it is read back from the
        // dialog, and the other heights are derived from it.
        const int th = Area(6).height;
        EXPECT_GT(th, 20) << what; // several lines of the demo font
        ExpectArea(Area(6), text.x, text.y, text.width + g.dW, th, what.c_str());
        // The space around the text is kept from the layout. A text window 60 high with a text of
        // 40 leaves 20, so a text that needs 75 makes the window 95 high.
        const int textWindowHeight = textWindow.height - text.height + th;
        ExpectArea(Area(4), textWindow.x, textWindow.y + g.dH, textWindow.width + g.dW,
            textWindowHeight, what.c_str());
        EXPECT_EQ(Area(5).width, textWindow.width + g.dW);
        EXPECT_EQ(Area(5).height, textWindowHeight);
        // The panel takes up both growths: from 300, with 40 more for the item and a text window
        // going from 60 to 95, it becomes 375.
        const int panelHeight = panel.height + g.dH + textWindowHeight - textWindow.height;
        ExpectArea(Area(2), panel.x, panel.y, panel.width + g.dW, panelHeight, what.c_str());
        EXPECT_EQ(Area(3).height, panelHeight);
        // Half of the growth goes above and half below, in whole pixels: 75 moves the window up by
        // 37. A width growth of 1 moves it left by 0, so the extra pixel falls on the right.
        const int grownHeight = panelHeight - panel.height;
        ExpectArea(Area(0), window.x - g.dW / 2, window.y - grownHeight / 2, window.width + g.dW,
            window.height + grownHeight, what.c_str());
        // The button keeps to the panel's bottom edge.
        const aRect button = Under("PickEvidence", "Continue")->GetAbsoluteRect();
        // The 20 is the gap kept between the button's lower edge and the panel's. Both sides are
        // screen positions, so the window's own shift does not matter.
        EXPECT_EQ(button.y + button.height + 20, Find("panel")->GetAbsoluteRect().y + panelHeight);
    }
}

TEST_F(PickEvidenceTest, FitsDoNotAccumulateAndTheLayoutComesBackAtTheEnd)
{
    const aRect box = Layout("item_box");
    m_dialogs->pickEvidence.ArrangeForItem(box.width + 50, box.height + 50, L"Some words");
    const std::array<aRect, 7> once = Areas();
    // Puts a fit without text in between, which hides the text window and takes its height away.
    // The next fit has to start from the layout's sizes, not from these, to match the first
    // result.
    m_dialogs->pickEvidence.ArrangeForItem(10, 10, L"");
    m_dialogs->pickEvidence.ArrangeForItem(box.width + 50, box.height + 50, L"Some words");
    // The same fit twice in a row: if sizes were added to the current ones, the second would grow
    // the dialog by another 50.
    m_dialogs->pickEvidence.ArrangeForItem(box.width + 50, box.height + 50, L"Some words");
    const std::array<aRect, 7> again = Areas();
    for (size_t i = 0; i < kParts.size(); ++i)
        ExpectArea(again[i], once[i].x, once[i].y, once[i].width, once[i].height, kParts[i]);

    // Only the dialogs are destroyed here; the widgets stay, so their rectangles can still be read
    // and must be the layout's again.
    m_dialogs.reset();
    for (size_t i = 0; i < kParts.size(); ++i)
        ExpectArea(Area(i), m_layout[i].x, m_layout[i].y, m_layout[i].width, m_layout[i].height,
            kParts[i]);
}

// The options dialog opens over the in-game menu, which stays open beneath it: its panel is
// opaque and covers the menu's, so none of the menu's buttons shows through or beside it.
TEST_F(DialogsTest, TheOptionsPanelHidesTheInGameMenuBeneathIt)
{
    // Both layouts are loaded together and no dialog object is created, because the test depends
    // only on where the layouts place the two panels.
    LoadDemoLayouts({ "Menus.agui", "Dialogs.agui" });
    const auto* options = dynamic_cast<GUI::Shape*>(Find("OptionsPanel"));
    const GUI::Widget* menu = Find("InGameMenuPanel");
    ASSERT_NE(options, nullptr);
    ASSERT_NE(menu, nullptr);
    // The top byte of the colour is its alpha; 0xFF lets nothing beneath show through.
    EXPECT_EQ(options->GetFillColor() >> 24, 0xFFu);
    const aRect over = options->GetAbsoluteRect();
    const aRect under = menu->GetAbsoluteRect();
    // The four comparisons together say that the menu's rectangle lies inside the options' one;
    // shared edges are allowed. A menu from x 300 to 700 needs options that start at 300 or less
    // and end at 700 or more.
    EXPECT_LE(over.x, under.x);
    EXPECT_LE(over.y, under.y);
    EXPECT_GE(over.x + over.width, under.x + under.width);
    EXPECT_GE(over.y + over.height, under.y + under.height);
}

} // namespace
