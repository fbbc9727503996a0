/*
 * Checks the list box's selection, scrolling, sorting, layout lines and drawing with rows of known
 * size, so that expected offsets can be worked out by hand. Tests of plain behaviour use List,
 * which holds a list box without a server and passes mouse events straight to it; those about
 * layout lines, working scroll bars or rendering load a script through ControlHarness. The box is
 * given raw item pointers while the tests own the items. EventCounter counts how often one named
 * event fires, which matters as much here as the resulting state.
 */
#include "gui/a_listbox.h"

#include "button_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using vexo_test::ControlHarness;
using vexo_test::EventCounter;

// A row of a fixed size ordered by its key; it records what the list box asks of it.
class TestItem : public GUI::ListboxItem {
public:
    TestItem(int key, float height, float width = 50.f) : key(key), height(height), width(width) {}

    // Reads the fields afresh on each call, so a test can resize an item later and then have the
    // list measure it again.
    void GetSize(float& w, float& h) const override
    {
        w = width;
        h = height;
    }
    // Keeps the rectangle instead of drawing, which lets tests read a row's place on screen
    // without looking at pixels.
    void Draw(const aRect& rect) override { drawn.push_back(rect); }
    void Update(float seconds) override { updated += seconds; }
    bool IsGreater(const GUI::ListboxItem& other) const override
    {
        // The cast is unchecked, so a list that gets sorted may hold only TestItem rows.
        return key > static_cast<const TestItem&>(other).key;
    }
    bool IsLess(const GUI::ListboxItem& other) const override
    {
        return key < static_cast<const TestItem&>(other).key;
    }

    int key;
    float height;
    float width;
    // Grows by one rectangle per draw pass; clear it first to look at a single pass.
    std::vector<aRect> drawn;
    float updated = 0.f;
};

// Has to run before a script with a listbox section is loaded, because the factory refuses classes
// it does not know.
void registerClasses()
{
    GUI::WidgetFactory::Get().Register("listbox", &GUI::WidgetFactory::Create<GUI::Listbox>);
}

// A list box of `count` items 20 pixels high, keys 0..count-1, on its own (no server).
struct List {
    explicit List(size_t count, int height = 50, bool multiselect = false) : box("lb")
    {
        // With the default height of 50, two and a half rows of 20 are in view, so the third is
        // cut by the lower edge.
        box.SetSize(100, height);
        box.SetMultiselect(multiselect);
        for (size_t k = 0; k < count; ++k) {
            items.push_back(std::make_unique<TestItem>(int(k), 20.f));
            box.AddItem(items.back().get());
        }
    }

    void click(int index, int modifiers = 0, int button = 0)
    {
        // Rows are 20 pixels high and the list is not scrolled in these tests.
        GUI::MouseEventArgs args(&box);
        args.button = button;
        args.modifiers = modifiers;
        args.x = 10;
        // Five pixels into the row: index 2 gives y 45, inside 40 to 60 and still within a list 50
        // high.
        args.y = index * 20 + 5;
        box.OnMouseDown(args);
    }
    // Joins the indices of the selected rows without a separator, "134" for rows 1, 3 and 4, so it
    // can be read only for lists of up to ten items.
    std::string selected() const
    {
        std::string out;
        for (size_t k = 0; k < box.GetItemCount(); ++k)
            if (box.GetItem(k)->selected)
                out += std::to_string(k);
        return out;
    }

    GUI::Listbox box;
    std::vector<std::unique_ptr<TestItem>> items;
};

TEST(Listbox, SingleSelectionReplacesAndIgnoresRepeatedClicks)
{
    List list(5, 200);
    EventCounter changed(list.box, "SelectionChanged");
    // Row 0 is selected beforehand so that the next click has something to replace. Dropping it
    // and taking row 2 must still raise a single event.
    list.box.SetItemSelected(0, true);
    ASSERT_EQ(changed.count, 1);

    list.click(2);
    EXPECT_EQ(list.selected(), "2");
    EXPECT_EQ(changed.count, 2) << "one event for the whole change";
    EXPECT_EQ(list.box.GetFocusIndex(), 2);
    EXPECT_EQ(list.box.GetAnchorIndex(), 2);

    // Clicking the row that is already the sole selection changes nothing, so the count stays at
    // 2.
    list.click(2);
    EXPECT_EQ(changed.count, 2);

    // Without multiselect the modifiers select as a plain click.
    list.click(4, GUI::kModCtrl);
    EXPECT_EQ(list.selected(), "4");
    list.click(1, GUI::kModShift);
    EXPECT_EQ(list.selected(), "1");

    // Only the left button selects.
    list.click(3, 0, 1);
    EXPECT_EQ(list.selected(), "1");
}

TEST(Listbox, MultiselectWithCtrlAndShift)
{
    List list(6, 200, true);
    EventCounter changed(list.box, "SelectionChanged");

    list.click(1);
    // Shift selects from the anchor to the clicked row, both included. The anchor stays at 1 and
    // only the focus moves to 4.
    list.click(4, GUI::kModShift);
    EXPECT_EQ(list.selected(), "1234");
    EXPECT_EQ(list.box.GetAnchorIndex(), 1);
    EXPECT_EQ(list.box.GetFocusIndex(), 4);

    // Ctrl on a selected row takes it out and leaves no anchor, shown as -1.
    list.click(2, GUI::kModCtrl);
    EXPECT_EQ(list.selected(), "134");
    EXPECT_EQ(list.box.GetAnchorIndex(), -1);

    // With no anchor to start a range from, a shift-click acts as a plain click: it replaces the
    // selection and sets the anchor.
    list.click(0, GUI::kModShift);
    EXPECT_EQ(list.selected(), "0");
    EXPECT_EQ(list.box.GetAnchorIndex(), 0);

    // Ctrl adds an unselected item and makes it the anchor; ctrl with shift acts as ctrl.
    list.click(5, GUI::kModCtrl | GUI::kModShift);
    EXPECT_EQ(list.selected(), "05");
    EXPECT_EQ(list.box.GetAnchorIndex(), 5);
    // The range also runs upwards, from anchor 5 to row 3, and it replaces the old selection, so
    // row 0 is dropped.
    list.click(3, GUI::kModShift);
    EXPECT_EQ(list.selected(), "345");

    // A shift-click raises the event even when the selection stays the same.
    const int before = changed.count;
    list.click(3, GUI::kModShift);
    EXPECT_EQ(list.selected(), "345");
    EXPECT_EQ(changed.count, before + 1);

    // Switching to single selection keeps the items selected.
    list.box.SetMultiselect(false);
    EXPECT_EQ(list.box.GetSelectedCount(), 3u);
}

// Ctrl normally removes a selected row, but not the last one left, so a click cannot empty the
// selection. As nothing changes, no event is raised.
TEST(Listbox, CtrlClickKeepsTheOnlySelectedItem)
{
    List list(3, 200, true);
    list.click(1);
    EventCounter changed(list.box, "SelectionChanged");
    list.click(1, GUI::kModCtrl);
    EXPECT_EQ(list.selected(), "1");
    EXPECT_EQ(changed.count, 0);
}

TEST(Listbox, SelectionCallsCheckTheIndex)
{
    List list(3);
    vexo_test::LogCapture log;
    EventCounter changed(list.box, "SelectionChanged");

    EXPECT_FALSE(list.box.IsItemSelected(7));
    EXPECT_TRUE(log.contains("Listbox::IsItemSelected - item index 7 is out of range"));
    // Index 3 is the first one past the end of three items, the edge an off-by-one check would let
    // through.
    list.box.SetItemSelected(3, true);
    EXPECT_TRUE(log.contains("Listbox::SetItemSelected - item index 3 is out of range"));
    EXPECT_EQ(list.selected(), "");

    list.box.SetItemSelected(0, true);
    list.box.SetItemSelected(2, true);
    // Selecting a selected row again is no change, so three calls raise two events.
    list.box.SetItemSelected(2, true);
    EXPECT_EQ(changed.count, 2);

    list.click(1); // focus 1
    list.box.ClearSelection(false);
    EXPECT_EQ(list.box.GetSelectedCount(), 0u);
    EXPECT_EQ(list.box.GetFocusIndex(), -1);
    EXPECT_EQ(list.box.GetAnchorIndex(), 1) << "the anchor stays";
    // Taken after the click and the first clear, so the checks below count only what follows.
    const int before = changed.count;
    list.box.ClearSelection(true);
    EXPECT_EQ(changed.count, before) << "nothing was selected";
    list.box.SetItemSelected(1, true);
    list.box.ClearSelection(true);
    // One event for selecting row 1 and one for clearing it; the argument true asks ClearSelection
    // to raise its event.
    EXPECT_EQ(changed.count, before + 2);
}

// The offset stays between 0 and the content size less the view size, or at 0 when the content
// fits: 120 - 50 allows at most 70. NaN fails every ordered comparison and could slip through a
// plain clamp, so it has a case of its own and must end as 0.
TEST(Listbox, ScrollPositionIsClampedToTheContent)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float content;
        float request;
        float expected;
    };
    // The list is 50 pixels high.
    const Case cases[] = {
        { 0.f, 30.f, 0.f },
        { 40.f, 30.f, 0.f },
        { 50.f, 30.f, 0.f },
        { 120.f, 30.f, 30.f },
        { 120.f, 500.f, 70.f },
        { 120.f, -5.f, 0.f },
        { 120.f, nan, 0.f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content << " " << c.request);
        List list(0);
        list.box.SetContentSize(0.f, c.content);
        list.box.SetScrollPosition(0.f, c.request);
        EXPECT_EQ(list.box.GetScrollY(), c.expected);
        EXPECT_EQ(list.box.GetScrollX(), 0.f) << "the content is 0 wide";
    }

    // A smaller content pulls the offset back.
    List list(10);
    // Ten rows are 200 high, so the limit is 200 - 50 = 150. Removing one leaves 180 - 50 = 130,
    // and a view 100 high leaves 180 - 100 = 80. The offset has to follow each time without
    // another scroll call.
    list.box.SetScrollPosition(0.f, 1000.f);
    EXPECT_EQ(list.box.GetScrollY(), 150.f);
    list.box.RemoveItem(9);
    EXPECT_EQ(list.box.GetScrollY(), 130.f);
    // A taller view too.
    list.box.SetHeight(100);
    EXPECT_EQ(list.box.GetScrollY(), 80.f);
}

TEST(Listbox, FirstVisibleRowAndHitTestFollowTheScrollOffset)
{
    List list(10); // rows 0-20, 20-40, ...; 50 high
    EventCounter moved(list.box, "PositionChanged");
    list.box.SetScrollPosition(0.f, 30.5f);
    EXPECT_EQ(moved.count, 1);
    // Row 1 covers 20 to 40 and is the first to reach past 30.5. It starts at 20 - 30.5 = -10.5,
    // which is cut to -10 whole pixels.
    EXPECT_EQ(list.box.GetFirstVisibleIndex(), 1u);
    EXPECT_EQ(list.box.GetFirstVisibleOffset(), -10);
    list.box.SetScrollPosition(0.f, 30.5f);
    EXPECT_EQ(moved.count, 1) << "no change, no event";

    struct Hit {
        int x, y, item;
    };
    // Row 1 ends at y 10, where row 2 begins, and row 3 begins at 30. The right and lower edges
    // are outside: x 99 and y 49 still hit, x 100 and y 50 do not.
    const Hit hits[] = {
        { 0, 0, 1 }, { 99, 9, 1 }, { 50, 10, 2 }, { 50, 49, 3 },
        { -1, 5, -1 }, { 100, 5, -1 }, { 5, -1, -1 }, { 5, 50, -1 },
    };
    for (const Hit& h : hits)
        EXPECT_EQ(list.box.GetItemAt(h.x, h.y), h.item) << h.x << "," << h.y;

    // Rows end before the widget does.
    List shortList(2);
    // Two rows end at 40, so y 45 is inside the widget but on no row.
    EXPECT_EQ(shortList.box.GetItemAt(5, 45), -1);
    EXPECT_EQ(shortList.box.GetItemAt(5, 39), 1);
}

TEST(Listbox, ClickScrollsTheRowIntoView)
{
    List list(6); // 50 high, rows of 20
    list.click(2); // rows 40-60: its bottom is 10 below the list
    // The list scrolls just far enough: the row's bottom at 60 less the height of 50 gives 10.
    EXPECT_EQ(list.box.GetScrollY(), 10.f);
    EXPECT_EQ(list.box.GetFirstVisibleIndex(), 0u);
    EXPECT_EQ(list.box.GetFirstVisibleOffset(), -10);

    // The half-hidden first row is aligned with the top.
    GUI::MouseEventArgs args(&list.box);
    args.x = 5;
    args.y = 2;
    list.box.OnMouseDown(args);
    EXPECT_EQ(list.selected(), "0");
    EXPECT_EQ(list.box.GetScrollY(), 0.f);
    EXPECT_EQ(list.box.GetFirstVisibleOffset(), 0);

    // A wholly visible row changes nothing.
    list.click(1);
    EXPECT_EQ(list.box.GetScrollY(), 0.f);
}

TEST(Listbox, SortingOrdersOnceWhenTheModeChanges)
{
    List list(0);
    std::vector<std::unique_ptr<TestItem>> items;
    for (int key : { 3, 1, 4, 2 }) {
        items.push_back(std::make_unique<TestItem>(key, 20.f));
        list.box.AddItem(items.back().get());
    }
    // Joins the keys in list order, one digit each, so a single string shows the whole order.
    const auto keys = [&list] {
        std::string out;
        for (size_t k = 0; k < list.box.GetItemCount(); ++k)
            out += std::to_string(static_cast<TestItem*>(list.box.GetItem(k))->key);
        return out;
    };
    EventCounter changed(list.box, "SortingModeChanged");

    list.box.SetSortingMode(GUI::Listbox::kSortAscending);
    EXPECT_EQ(keys(), "1234");
    // Setting the mode already in force neither raises the event nor sorts again.
    list.box.SetSortingMode(GUI::Listbox::kSortAscending);
    EXPECT_EQ(changed.count, 1);
    list.box.SetSortingMode(GUI::Listbox::kSortDescending);
    EXPECT_EQ(keys(), "4321");
    auto late = std::make_unique<TestItem>(9, 20.f);
    list.box.AddItem(late.get());
    EXPECT_EQ(keys(), "43219") << "added items are not sorted in";
    // Going back to no sorting leaves the rows as they are; the order of insertion is not
    // restored. It is a change of mode all the same and makes the third event.
    list.box.SetSortingMode(GUI::Listbox::kSortNone);
    EXPECT_EQ(keys(), "43219");
    EXPECT_EQ(changed.count, 3);
}

TEST(Listbox, LayoutPropertiesAndDefaults)
{
    registerClasses();
    struct Case {
        std::string lines;
        int sorting;
        bool multiselect;
        int left, right, top, bottom;
        uint32_t color;
        int sortingEvents;
    };
    // Bounds takes hexadecimal numbers for left, right, top and bottom, so "a 10" means 10 and 16,
    // and values left out stay 0. Each is read as a signed 32-bit number and held within 65535
    // either way: 7fffffff becomes 65535, 80000000 becomes -65535 and ffffffff is -1. An unknown
    // sorting word counts as none.
    const Case cases[] = {
        { "", GUI::Listbox::kSortNone, false, 0, 0, 0, 0, 0xFFFFFFFF, 0 },
        { " Sorting ASCEND\n Multiselect 1\n", GUI::Listbox::kSortAscending, true, 0, 0, 0, 0,
            0xFFFFFFFF, 1 },
        { " Sorting descend\n Bounds 4 4 2 2\n", GUI::Listbox::kSortDescending, false, 4, 4, 2, 2,
            0xFFFFFFFF, 1 },
        { " Sorting random\n Bounds a 10\n SelectionColor 8000ff00\n", GUI::Listbox::kSortNone,
            false, 10, 16, 0, 0, 0x8000FF00, 0 },
        { " Bounds 7fffffff 80000000 ffffffff 10\n", GUI::Listbox::kSortNone, false, 65535, -65535, -1,
            16, 0xFFFFFFFF, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // The widget has the same name in each case, so every case gets a harness of its own.
        ControlHarness h;
        h.load("listbox lb\n{\n AreaRect 0 0 100 50\n" + c.lines + "}\n");
        auto* box = h.find<GUI::Listbox>("lb");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetSortingMode(), c.sorting);
        EXPECT_EQ(box->IsMultiselect(), c.multiselect);
        EXPECT_EQ(box->GetMarginLeft(), c.left);
        EXPECT_EQ(box->GetMarginRight(), c.right);
        EXPECT_EQ(box->GetMarginTop(), c.top);
        EXPECT_EQ(box->GetMarginBottom(), c.bottom);
        EXPECT_EQ(box->GetSelectionColor(), c.color);
        EXPECT_TRUE(box->CanFocus());
        EXPECT_TRUE(box->IsKindOf("Listbox"));
        EXPECT_TRUE(box->IsKindOf("ScrollContainer"));
        EXPECT_EQ(box->GetClassName(), "Listbox");
        EXPECT_EQ(box->GetItemCount(), 0u);
    }
}

// Two margins of 7fffffff would overflow an int when added. Held to 65535 each, they give very
// tall rows whose positions can still be worked out, for hit tests, clicks and drawing alike.
TEST(Listbox, HugeLayoutMarginsKeepRowsAndRectanglesInRange)
{
    registerClasses();
    ControlHarness h;
    h.load("listbox lb\n{\n AreaRect 0 0 100 50\n Bounds 7fffffff 7fffffff 7fffffff 7fffffff\n}\n");
    auto* box = h.find<GUI::Listbox>("lb");
    ASSERT_NE(box, nullptr);
    std::vector<std::unique_ptr<TestItem>> items;
    for (int k = 0; k < 3; ++k) {
        items.push_back(std::make_unique<TestItem>(k, 20.f));
        box->AddItem(items.back().get());
    }
    // Each row is its item plus both margins: 20 + 2 × 65535.
    EXPECT_FLOAT_EQ(box->GetContentHeight(), 3.f * (20.f + 2.f * 65535.f));
    EXPECT_EQ(box->GetItemAt(5, 5), 0);
    // A row is 131090 high, so row 1 covers 131090 to 262180 and holds the offset of 200000. A
    // click near the top of the view must therefore select row 1.
    box->SetScrollPosition(0.f, 200000.f);
    EXPECT_EQ(box->GetFirstVisibleIndex(), 1u);
    GUI::MouseEventArgs click(box);
    click.x = 5;
    click.y = 5;
    box->OnMouseDown(click);
    EXPECT_TRUE(box->IsItemSelected(1));
    box->Draw();
    ASSERT_EQ(items[1]->drawn.size(), 1u);
    // The margins added to the row are taken off again for drawing, so the item gets its own
    // height back.
    EXPECT_EQ(items[1]->drawn[0].height, 20);
}

TEST(Listbox, ScrollbarsFollowTheListAndMoveIt)
{
    registerClasses();
    ControlHarness h;
    // The list finds its bar by name, its own name followed by "_auto_vscroll", and the bar finds
    // its thumb the same way with "_auto_thumb". Renaming either in the script breaks the link.
    h.load("listbox lb\n{\n AreaRect 0 0 100 50\n"
           " scrollbar lb_auto_vscroll\n {\n  AreaRect 100 0 10 50\n  Vertical 1\n"
           "  widget lb_auto_vscroll_auto_thumb\n  {\n   AreaRect 0 0 10 10\n  }\n }\n}\n");
    auto* box = h.find<GUI::Listbox>("lb");
    auto* bar = h.find<GUI::Scrollbar>("lb_auto_vscroll");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(box->GetVScrollbar(), bar);
    EXPECT_EQ(box->GetHScrollbar(), nullptr);
    // The bar sits at x 100, just past the right edge of a list 100 wide, so clipping it to its
    // parent would hide it.
    EXPECT_FALSE(bar->IsClipByParent());
    EXPECT_EQ(bar->GetPageSize(), 50.f);

    std::vector<std::unique_ptr<TestItem>> items;
    for (int k = 0; k < 10; ++k) {
        items.push_back(std::make_unique<TestItem>(k, 20.f));
        box->AddItem(items.back().get());
    }
    // Adding items changes the content height, and the bar's total follows without a call from
    // here: 10 rows of 20.
    EXPECT_EQ(bar->GetTotalSize(), 200.f);

    box->SetScrollPosition(0.f, 500.f);
    EXPECT_EQ(box->GetScrollY(), 150.f);
    EXPECT_EQ(bar->GetPosition(), 150.f);
    // The thumb takes 50 / 200 of the 50 pixel track, 12.5 cut to 12, and at the far end starts at
    // 50 - 12 = 38.
    EXPECT_EQ(bar->GetThumb()->GetArea().y, 38) << "thumb 12 high at the end of the track";

    // Initialised again (another layout load): one subscription only.
    box->Initialize();
    EventCounter moved(*box, "PositionChanged");
    // Now the bar moves the list. At 40 row 2 starts exactly at the top, hence index 2 with offset
    // 0, and the list reports the move once.
    bar->SetPosition(40.f);
    EXPECT_EQ(box->GetScrollY(), 40.f);
    EXPECT_EQ(box->GetFirstVisibleIndex(), 2u);
    EXPECT_EQ(box->GetFirstVisibleOffset(), 0);
    EXPECT_EQ(moved.count, 1);

    box->SetHeight(100);
    EXPECT_EQ(bar->GetPageSize(), 100.f);
    box->ClearItems();
}

TEST(Listbox, DestroyedListLeavesItsScrollbarSafe)
{
    // Declared outside the inner block so that the bar outlives the list. Its name must match the
    // list's, or Initialize would not connect the two.
    GUI::Scrollbar bar("lb_auto_hscroll");
    {
        GUI::Listbox box("lb");
        box.AddChild(&bar);
        // Comes after AddChild, since it looks for the bar among the children.
        box.Initialize();
        ASSERT_EQ(box.GetHScrollbar(), &bar);
    }
    EXPECT_EQ(bar.GetParent(), nullptr);
    // Total and page size come first: they give the range in which position 30 can be held.
    bar.SetTotalSize(100.f);
    bar.SetPageSize(10.f);
    bar.SetPosition(30.f); // would reach the destroyed list box if it were still subscribed
    EXPECT_EQ(bar.GetPosition(), 30.f);
}

TEST(Listbox, ItemListKeepsIndicesAndContentInStep)
{
    List list(5, 200, true);
    EventCounter contents(list.box, "ListContentsChanged");
    list.items[1]->width = 80.f;
    // The list does not notice a width changed behind its back; it has to be told to measure
    // again. The content is as wide as its widest item and as high as all five together.
    list.box.UpdateContentSize();
    EXPECT_EQ(list.box.GetContentWidth(), 80.f);
    EXPECT_EQ(list.box.GetContentHeight(), 100.f);

    list.click(1);
    list.click(3, GUI::kModShift);
    // Rows 1 to 3 are selected, with the anchor at 1 and the focus at 3. Removing a row before
    // them moves every index down by one, while the selection stays with its items.
    list.box.RemoveItem(0);
    EXPECT_EQ(list.box.GetAnchorIndex(), 0);
    EXPECT_EQ(list.box.GetFocusIndex(), 2);
    EXPECT_EQ(list.selected(), "012");
    // Row 2 holds the focus, so removing it leaves no focus rather than passing it to a neighbour.
    list.box.RemoveItem(2);
    EXPECT_EQ(list.box.GetFocusIndex(), -1);
    EXPECT_EQ(contents.count, 2);

    vexo_test::LogCapture log;
    list.box.RemoveItem(9);
    EXPECT_TRUE(log.contains("Listbox::RemoveItem - item index 9 is out of range"));
    // A null item is dropped without an event, just as the bad index above changed nothing.
    list.box.AddItem(nullptr);
    EXPECT_EQ(list.box.GetItemCount(), 3u);
    EXPECT_EQ(contents.count, 2);

    // Three rows of 20 in a view of 30 leave room to scroll, so there is an offset for ClearItems
    // to reset.
    list.box.SetHeight(30);
    list.box.SetScrollPosition(0.f, 10.f);
    ASSERT_EQ(list.box.GetScrollY(), 10.f);
    list.box.ClearItems();
    EXPECT_EQ(contents.count, 3);
    EXPECT_EQ(list.box.GetContentHeight(), 0.f);
    EXPECT_EQ(list.box.GetScrollY(), 0.f);
    EXPECT_EQ(list.box.GetFirstVisibleIndex(), 0u);
    EXPECT_EQ(list.box.GetItemAt(5, 5), -1);
    // An empty list must also get through drawing, with no first row to start from.
    list.box.Draw();
}

TEST(Listbox, UpdateReachesEveryItem)
{
    List list(3);
    // Each item gets the full elapsed time, not a share of it.
    list.box.Update(0.25f);
    for (const auto& item : list.items)
        EXPECT_FLOAT_EQ(item->updated, 0.25f);
}

TEST(Listbox, DrawsVisibleRowsWithMarginsAndClippedSelection)
{
    registerClasses();
    ControlHarness h(true);
    h.load("listbox lb\n{\n AreaRect 10 10 100 50\n Bounds 4 4 2 2\n"
           " SelectionColor ff00ff00\n}\n");
    auto* box = h.find<GUI::Listbox>("lb");
    ASSERT_NE(box, nullptr);
    std::vector<std::unique_ptr<TestItem>> items;
    for (int k = 0; k < 4; ++k) {
        items.push_back(std::make_unique<TestItem>(k, 20.f));
        box->AddItem(items.back().get());
    }
    box->SetItemSelected(2, true);

    const std::vector<uint32_t> pixels = h.render(0, 0, 120, 70);
    // The pixels come row by row, 120 to a row, the width asked of render().
    const auto at = [&pixels](int x, int y) { return pixels[size_t(y) * 120 + size_t(x)]; };

    // Rows are 24 apart; the fourth starts below the list and is not drawn.
    ASSERT_EQ(items[0]->drawn.size(), 1u);
    // The margins come off the list's rectangle: x 10 + 4, y 10 + 2 and width 100 - 4 - 4.
    EXPECT_EQ(items[0]->drawn[0], aRect(14, 12, 92, 20));
    ASSERT_EQ(items[2]->drawn.size(), 1u);
    // Row 2 covers 58 to 82 and the list ends at 60. Two pixels of the row show, so the item is
    // drawn although its own rectangle starts only at the edge.
    EXPECT_EQ(items[2]->drawn[0], aRect(14, 60, 92, 20));
    EXPECT_TRUE(items[3]->drawn.empty());

    // y 58 lies in the row's top margin, above the item at 60, so the fill covers the whole row
    // and not just the item.
    EXPECT_EQ(at(50, 58), 0xFF00FF00u) << "the selected row's fill";
    EXPECT_EQ(at(50, 40), 0xFF000000u) << "an unselected row";
    EXPECT_EQ(at(50, 62), 0xFF000000u) << "the fill stops at the list's bottom";

    box->SetScrollPosition(0.f, 30.f);
    // The first render left a rectangle here; it is cleared so that index 0 is the new one.
    items[1]->drawn.clear();
    // One pixel is enough, as only the draw pass matters here and not the picture.
    h.render(0, 0, 1, 1);
    ASSERT_EQ(items[1]->drawn.size(), 1u);
    // Row 1 starts at 24 - 30 = -6 from the list's top at 10, and the top margin adds 2, which
    // gives 6.
    EXPECT_EQ(items[1]->drawn[0], aRect(14, 6, 92, 20)) << "row 1 starts 6 above the list";
}

} // namespace
