// GUI scrolling views: ScrollContainer, the abstract base of widgets that show content larger
// than themselves through two optional scroll bars ("<name>_auto_hscroll", "<name>_auto_vscroll"),
// and Listbox, a vertical list of program-supplied items with single or multiple selection by
// mouse, optional sorting, row margins and a selection colour. The list box neither owns nor
// creates its items; they draw themselves. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/a_childsubscriptions.h"
#include "gui/a_widget.h"

class aGDI;
class aGraphServer;

namespace GUI {

class Scrollbar;

class ScrollContainer : public Widget {
public:
    static constexpr const char* EventPositionChanged = "PositionChanged";

    // Adds the PositionChanged event.
    explicit ScrollContainer(const std::string& name);
    ~ScrollContainer() override;

    std::string GetClassName() const override { return GetClassStaticName(); }
    // True only for "ScrollContainer".
    bool IsKindOf(const std::string& name) const override;
    // Finds the scroll bars (again, replacing the previous subscriptions); a missing one is
    // skipped.
    void Initialize() override;
    void Draw() override = 0;
    // The scroll bars' pages follow the widget's size before Sized is raised.
    void OnSized(WidgetEventArgs& args) override;

    // Subscribers on the scroll bars' PositionChanged: take the bar's position as the offset.
    // False (nothing done) while the container moves its own bars.
    virtual bool OnHScrollPositionChanged(const EventArgs& args);
    virtual bool OnVScrollPositionChanged(const EventArgs& args);
    // Raises PositionChanged.
    virtual void OnPositionChanged(WidgetEventArgs& args);

    static const char* GetClassStaticName() { return "ScrollContainer"; }

    // Per axis clamped to 0..max(0, content − widget size); the bars follow. Nothing happens
    // when both offsets stay the same.
    void SetScrollPosition(float x, float y);
    float GetScrollX() const { return m_scrollX; }
    float GetScrollY() const { return m_scrollY; }
    // The scroll bars' totals follow and the offsets are clamped to the new size.
    void SetContentSize(float width, float height);
    float GetContentWidth() const { return m_contentWidth; }
    float GetContentHeight() const { return m_contentHeight; }
    Scrollbar* GetHScrollbar() const { return m_hScroll; }
    Scrollbar* GetVScrollbar() const { return m_vScroll; }

protected:
    // Gives the scroll bars the widget's width and height as their pages.
    void UpdatePageSizes();

    Scrollbar* m_hScroll = nullptr; // a descendant, not owned
    Scrollbar* m_vScroll = nullptr; // a descendant, not owned
    float m_contentWidth = 0.f;
    float m_contentHeight = 0.f;
    float m_scrollX = 0.f;
    float m_scrollY = 0.f;
    bool m_updating = false; // set while the container moves its own scroll bars

private:
    ChildSubscriptions m_links;
};

// One row of a list box, supplied by program code. The list box reads and writes `selected`
// directly and calls the rest.
class ListboxItem {
public:
    virtual ~ListboxItem() = default;
    // Width and height in pixels; the list box uses the height's integer part.
    virtual void GetSize(float& width, float& height) const = 0;
    // Draws the item into its content rectangle (back-buffer pixels).
    virtual void Draw(const aRect& rect) = 0;
    virtual void Update(float seconds) = 0;
    // Descending and ascending order.
    virtual bool IsGreater(const ListboxItem& other) const = 0;
    virtual bool IsLess(const ListboxItem& other) const = 0;

    bool selected = false;
};

class Listbox : public ScrollContainer {
public:
    static constexpr const char* EventListContentsChanged = "ListContentsChanged";
    static constexpr const char* EventSelectionChanged = "SelectionChanged";
    static constexpr const char* EventSortingModeChanged = "SortingModeChanged";
    static constexpr const char* EventMultiselectModeChanged = "MultiselectModeChanged";

    enum : int {
        kSortAscending = 0,
        kSortDescending = 1,
        kSortNone = 2,
    };

    // Adds Sorting, Multiselect, Bounds and SelectionColor and the four events above.
    explicit Listbox(const std::string& name);
    ~Listbox() override;

    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // True for "Listbox" and "ScrollContainer".
    bool IsKindOf(const std::string& name) const override;
    void Initialize() override;
    // The visible rows, clipped to the widget; selected rows over the selection colour.
    void Draw() override;
    // Updates every item; the list box has no hover fade and no multi-click timer.
    void UpdateSelf(float seconds) override;
    bool CanFocus() const override { return true; }
    // Left button on an item: selects it (ctrl toggles and shift extends with multiselect) and
    // scrolls its row into view.
    void OnMouseDown(MouseEventArgs& args) override;
    // Finds the first visible row, then raises PositionChanged.
    void OnPositionChanged(WidgetEventArgs& args) override;

    // Fills the row rectangle with the selection colour.
    virtual void DrawSelection(const aRect& row);
    // Each raises the event of its name.
    virtual void OnListContentsChanged(WidgetEventArgs& args);
    virtual void OnSelectionChanged(WidgetEventArgs& args);
    virtual void OnSortingModeChanged(WidgetEventArgs& args);
    virtual void OnMultiselectModeChanged(WidgetEventArgs& args);

    static const char* GetClassStaticName() { return "Listbox"; }

    // --- Items: not owned; each call updates the content size and raises ListContentsChanged.
    // A null item is refused.
    void AddItem(ListboxItem* item);
    // Out of range: logged, nothing changes.
    void RemoveItem(size_t index);
    void ClearItems();
    size_t GetItemCount() const { return m_items.size(); }
    ListboxItem* GetItem(size_t index) const;
    // The content size from the items (summed rows, widest item plus margins); for owners whose
    // items changed size.
    void UpdateContentSize();

    // --- Selection. Out-of-range indices are logged and change nothing.
    bool IsItemSelected(size_t index) const;
    // Touches no other item, also in single-selection mode.
    void SetItemSelected(size_t index, bool selected);
    // The anchor stays; notify: SelectionChanged when some flag changed.
    void ClearSelection(bool notify);
    size_t GetSelectedCount() const;
    // Widget-relative point; −1 when no item is there.
    int GetItemAt(int x, int y) const;

    // Sorts at once when the mode changes (items are not re-sorted later).
    void SetSortingMode(int mode);
    int GetSortingMode() const { return m_sortingMode; }
    // Switching to single selection keeps every selected item selected.
    void SetMultiselect(bool multiselect);
    bool IsMultiselect() const { return m_multiselect; }
    void SetSelectionColor(uint32_t argb) { m_selectionColor = argb; }
    uint32_t GetSelectionColor() const { return m_selectionColor; }

    int GetFocusIndex() const { return m_focusIndex; }
    int GetAnchorIndex() const { return m_anchorIndex; }
    size_t GetFirstVisibleIndex() const { return m_firstVisible; }
    int GetFirstVisibleOffset() const { return m_firstVisibleOffset; }
    int GetMarginLeft() const { return m_marginLeft; }
    int GetMarginRight() const { return m_marginRight; }
    int GetMarginTop() const { return m_marginTop; }
    int GetMarginBottom() const { return m_marginBottom; }

private:
    int RowHeight(size_t index) const;
    // The first row reaching below the scroll offset; false (nothing changed) when none does.
    bool FindFirstVisible();
    // After the item list changed: indices that no longer exist are forgotten, the content size
    // and the first visible row follow, and ListContentsChanged is raised.
    void ContentsChanged();
    void NotifySelectionChanged();

    std::vector<ListboxItem*> m_items; // not owned
    int m_sortingMode = kSortNone;
    bool m_multiselect = false;
    int m_marginRight = 0;
    int m_marginLeft = 0;
    int m_marginBottom = 0;
    int m_marginTop = 0;
    int m_focusIndex = -1; // the item last clicked
    int m_anchorIndex = -1; // where a shift-click extends from
    size_t m_firstVisible = 0;
    int m_firstVisibleOffset = 0; // the first visible row's top relative to the widget's (<= 0)
    uint32_t m_selectionColor = 0xFFFFFFFF;
    // Kept between frames; made again when the graphics server it draws through was replaced.
    std::unique_ptr<aGDI> m_gdi;
    aGraphServer* m_gdiServer = nullptr;

    Property m_propSorting;
    Property m_propMultiselect;
    Property m_propBounds;
    Property m_propSelectionColor;
};

} // namespace GUI
