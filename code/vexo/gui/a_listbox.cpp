/*
 * Scrolls a content area inside a widget and builds a column of selectable rows on top of that. An
 * offset changed by a scroll bar, a resize or a caller ends in OnPositionChanged, where the
 * listbox finds its first visible row again; drawing and hit testing both start from that row.
 * Adding or removing items goes through ContentsChanged, which measures the content and clamps the
 * offset before it sends the event. Initialize binds the bars; until then sizes and offsets are
 * kept without them.
 */
#include "gui/a_listbox.h"

#include "gfx/a_gdi.h"
#include "gfx/a_graphserver.h"
#include "gui/a_guiformat.h"
#include "gui/a_guigraph.h"
#include "gui/a_slider.h"
#include "util/a_log.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

namespace GUI {

namespace {

// The largest offset along one axis: content that fits shows from its start. Also turns a NaN
// request into 0.
float clampOffset(float wanted, float content, float view)
{
    // Content 500 in a view of 200 leaves 300: a request of 350 gives 300, and one of -5 gives 0.
    const float largest = content - view;
    // The negated comparisons are what catch NaN, because every comparison with NaN is false.
    if (!(largest > 0.f) || !(wanted > 0.f))
        return 0.f;
    return std::min(wanted, largest);
}

// Typed int32_t because std::clamp needs its three arguments to have one type.
constexpr int32_t kMarginLimit = UINT16_MAX;

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and put
// the row on the other side of the screen.
int16_t toCoord(int value)
{
    return int16_t(std::clamp(value, int(INT16_MIN), int(INT16_MAX)));
}

// A negative extent, as when the margins are wider than the row, becomes 0 instead of wrapping to
// a huge one.
uint16_t toExtent(int value)
{
    return uint16_t(std::clamp(value, 0, int(UINT16_MAX)));
}

} // namespace

// --- ScrollContainer -------------------------------------------------------------------------

ScrollContainer::ScrollContainer(const std::string& name) : Widget(name)
{
    AddEvent(EventPositionChanged);
}

ScrollContainer::~ScrollContainer()
{
    // The subscribed handlers are member functions of this object, so they are dropped while it is
    // still whole.
    m_links.Release(*this);
}

bool ScrollContainer::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName();
}

void ScrollContainer::Initialize()
{
    Widget::Initialize();
    // Releasing first keeps a repeated Initialize from subscribing the handlers twice.
    m_links.Release(*this);
    const auto bind = [this](const char* suffix, bool (ScrollContainer::*handler)(const EventArgs&)) {
        // The bars are found by name: a container called "list" looks for "list_auto_hscroll" and
        // "list_auto_vscroll". A missing widget, or one that is not a Scrollbar, gives null, and
        // the container then works without that bar.
        auto* bar = dynamic_cast<Scrollbar*>(FindChild(m_name + suffix, true));
        if (bar) {
            bar->SetClipByParent(false);
            m_links.Subscribe(*this, bar, Scrollbar::EventPositionChanged, handler);
        }
        return bar;
    };
    m_hScroll = bind("_auto_hscroll", &ScrollContainer::OnHScrollPositionChanged);
    m_vScroll = bind("_auto_vscroll", &ScrollContainer::OnVScrollPositionChanged);
}

void ScrollContainer::OnSized(WidgetEventArgs& args)
{
    // The bars get the new page size first, so that the position set next is laid out against the
    // new view.
    UpdatePageSizes();
    // A larger view may show the content's end with room to spare.
    SetScrollPosition(m_scrollX, m_scrollY);
    Widget::OnSized(args);
}

bool ScrollContainer::OnHScrollPositionChanged(const EventArgs&)
{
    // While m_updating is set the container itself is moving the bar, and taking the position back
    // here would overwrite the offset and send extra events.
    if (m_updating || !m_hScroll)
        return false;
    m_scrollX = m_hScroll->GetPosition();
    WidgetEventArgs changed(this);
    OnPositionChanged(changed);
    return true;
}

bool ScrollContainer::OnVScrollPositionChanged(const EventArgs&)
{
    if (m_updating || !m_vScroll)
        return false;
    m_scrollY = m_vScroll->GetPosition();
    WidgetEventArgs changed(this);
    OnPositionChanged(changed);
    return true;
}

void ScrollContainer::OnPositionChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventPositionChanged, args);
}

// Clamps the request to the content, moves both bars and sends one event for the two axes
// together. Nothing is sent when the clamped offset equals the current one.
void ScrollContainer::SetScrollPosition(float x, float y)
{
    x = clampOffset(x, m_contentWidth, float(GetWidth()));
    y = clampOffset(y, m_contentHeight, float(GetHeight()));
    if (x == m_scrollX && y == m_scrollY)
        return;
    // Keeps the bar handlers quiet until both axes are stored; otherwise an event could go out
    // with the new x and the old y.
    m_updating = true;
    if (m_hScroll)
        m_hScroll->SetPosition(x);
    if (m_vScroll)
        m_vScroll->SetPosition(y);
    m_scrollX = x;
    m_scrollY = y;
    m_updating = false;
    // Sent after the flag is cleared, so a handler may itself scroll again.
    WidgetEventArgs changed(this);
    OnPositionChanged(changed);
}

void ScrollContainer::SetContentSize(float width, float height)
{
    m_contentWidth = width;
    m_contentHeight = height;
    UpdatePageSizes();
    // Setting the current offset again clamps it, which matters when the content has shrunk: at
    // 300 with content now 350 and a view of 200, it drops to 150.
    SetScrollPosition(m_scrollX, m_scrollY);
}

void ScrollContainer::UpdatePageSizes()
{
    // The trip to 0 and back below must not reach the handlers, or the stored offset would be lost
    // on the way.
    m_updating = true;
    const auto sync = [](Scrollbar* bar, float page, float total, float position) {
        if (!bar)
            return;
        bar->SetPageSize(page);
        bar->SetTotalSize(total);
        // A new page or total lays the thumb out at the start of the track: moving the bar to 0
        // and back puts it where the offset stands.
        bar->SetPosition(0.f);
        bar->SetPosition(position);
    };
    sync(m_hScroll, float(GetWidth()), m_contentWidth, m_scrollX);
    sync(m_vScroll, float(GetHeight()), m_contentHeight, m_scrollY);
    m_updating = false;
}

// --- Listbox ---------------------------------------------------------------------------------

Listbox::Listbox(const std::string& name) : ScrollContainer(name)
{
    AddProperty("Sorting", &m_propSorting);
    AddProperty("Multiselect", &m_propMultiselect);
    AddProperty("Bounds", &m_propBounds);
    AddProperty("SelectionColor", &m_propSelectionColor);
    AddEvent(EventListContentsChanged);
    AddEvent(EventSelectionChanged);
    AddEvent(EventSortingModeChanged);
    AddEvent(EventMultiselectModeChanged);
}

Listbox::~Listbox() = default;

void Listbox::EndFillProperties()
{
    ScrollContainer::EndFillProperties();
    if (m_propSorting.assigned) {
        const std::string& text = m_propSorting.value;
        const auto is = [&text](const char* word) {
            return text.size() == std::char_traits<char>::length(word)
                && std::equal(text.begin(), text.end(), word, [](char a, char b) {
                       // Only the layout text is lowered, so the words compared against must be
                       // lower case. "Ascend" matches; any other text means no sorting.
                       return std::tolower(static_cast<unsigned char>(a)) == b;
                   });
        };
        SetSortingMode(is("ascend") ? kSortAscending : is("descend") ? kSortDescending : kSortNone);
    }
    if (m_propMultiselect.assigned)
        SetMultiselect(ParseInt(m_propMultiselect.value) != 0);
    if (m_propBounds.assigned) {
        // Margins beyond what a rectangle can hold mean nothing on screen, and full 32-bit
        // values would overflow the row sums and the content rectangles.
        const auto bounds = ParseColors(m_propBounds.value);
        // The word is read as signed, so 0xFFFFFFFE is a margin of -2. Negative margins are
        // allowed down to -65535.
        const auto margin = [](uint32_t word) { return std::clamp(int32_t(word), -kMarginLimit, kMarginLimit); };
        // The four values come in the order left, right, top, bottom.
        m_marginLeft = margin(bounds[0]);
        m_marginRight = margin(bounds[1]);
        m_marginTop = margin(bounds[2]);
        m_marginBottom = margin(bounds[3]);
        if (!m_items.empty())
            UpdateContentSize();
    }
    if (m_propSelectionColor.assigned)
        m_selectionColor = ParseColor(m_propSelectionColor.value);
}

bool Listbox::IsKindOf(const std::string& name) const
{
    // Asking the base as well lets a listbox answer to both class names.
    return name == GetClassStaticName() || ScrollContainer::IsKindOf(name);
}

void Listbox::Initialize()
{
    ScrollContainer::Initialize();
    // Content measured before the bars were bound has not reached them yet, so it is pushed now.
    UpdatePageSizes();
}

void Listbox::Draw()
{
    aGraphServer* graph = CurrentGraphServer();
    const aRect saved = graph ? graph->getClipRect() : aRect();
    // Intersecting with the current clip keeps the rows inside any enclosing clip too; the saved
    // one is put back at the end.
    if (graph)
        graph->setClipRect(saved.Intersection(GetAbsoluteRect()));

    const int x = GetAbsoluteX() - int(m_scrollX);
    const int bottom = GetAbsoluteY() + GetHeight();
    const int width = GetWidth();
    // The offset is zero or negative when the first row is partly scrolled off the top, so that
    // row starts above the widget.
    int y = GetAbsoluteY() + m_firstVisibleOffset;
    for (size_t k = m_firstVisible; k < m_items.size() && y < bottom; ++k) {
        const int rowHeight = RowHeight(k);
        // Drawn before the item so that the item's own picture lies on top of the bar.
        if (m_items[k]->selected)
            DrawSelection(aRect(toCoord(x), toCoord(y), toExtent(width), toExtent(rowHeight)));
        m_items[k]->Draw(aRect(toCoord(x + m_marginLeft), toCoord(y + m_marginTop),
            toExtent(width - m_marginLeft - m_marginRight),
            toExtent(rowHeight - m_marginTop - m_marginBottom)));
        y += rowHeight;
    }

    if (graph)
        graph->setClipRect(saved);
}

void Listbox::UpdateSelf(float seconds)
{
    for (ListboxItem* item : m_items)
        item->Update(seconds);
}

// A left press on a row changes the selection by the modifier keys, then scrolls the row into
// view. Other buttons and presses beside the rows go straight to the base handler. The position is
// relative to the widget, as GetItemAt expects.
void Listbox::OnMouseDown(MouseEventArgs& args)
{
    const int hit = args.button == 0 ? GetItemAt(args.x, args.y) : -1;
    if (hit >= 0) {
        const size_t index = size_t(hit);
        ListboxItem* item = m_items[index];
        if (m_multiselect && (args.modifiers & kModCtrl)) {
            if (!item->selected) {
                m_anchorIndex = m_focusIndex = hit;
                // A Ctrl press on a selected row clears it only while another row stays selected,
                // so Ctrl never empties the selection.
                SetItemSelected(index, true);
            } else if (GetSelectedCount() > 1) {
                m_anchorIndex = m_focusIndex = -1;
                SetItemSelected(index, false);
            }
        } else if (m_multiselect && (args.modifiers & kModShift)) {
            // The anchor stays put across Shift presses: with anchor 2, pressing row 5 selects 2
            // to 5, and pressing row 1 next selects 1 to 2.
            if (m_anchorIndex < 0)
                m_anchorIndex = hit;
            const int low = std::min(m_anchorIndex, hit);
            const int high = std::max(m_anchorIndex, hit);
            // The flags are set directly rather than through SetItemSelected, which would send an
            // event for each row.
            for (size_t k = 0; k < m_items.size(); ++k)
                m_items[k]->selected = int(k) >= low && int(k) <= high;
            m_focusIndex = hit;
            NotifySelectionChanged();
        } else if (!item->selected || GetSelectedCount() != 1) {
            // Cleared silently so that the press sends a single event, from SetItemSelected. It
            // also resets m_focusIndex, so the marks must be set afterwards.
            ClearSelection(false);
            m_anchorIndex = m_focusIndex = hit;
            SetItemSelected(index, true);
        }

        // The clicked row is brought wholly into view.
        if (index == m_firstVisible) {
            // Scrolled to 50 with an offset of -10, the list moves to 40 and the row's top meets
            // the widget's top.
            if (m_firstVisibleOffset != 0)
                SetScrollPosition(m_scrollX, m_scrollY + float(m_firstVisibleOffset));
        } else {
            int rowBottom = m_firstVisibleOffset;
            for (size_t k = m_firstVisible; k <= index; ++k)
                rowBottom += RowHeight(k);
            // A row ending at 110 in a view 100 high scrolls the list down by 10.
            if (rowBottom > GetHeight())
                SetScrollPosition(m_scrollX, m_scrollY + float(rowBottom - GetHeight()));
        }
    }
    Widget::OnMouseDown(args);
}

void Listbox::OnPositionChanged(WidgetEventArgs& args)
{
    // Found before the event goes out, so handlers that call GetItemAt get the rows at the new
    // offset.
    FindFirstVisible();
    ScrollContainer::OnPositionChanged(args);
}

void Listbox::DrawSelection(const aRect& row)
{
    // The drawer binds to the graphics server when it is made.
    aGraphServer* graph = CurrentGraphServer();
    if (!graph)
        return;
    if (!m_gdi || m_gdiServer != graph) {
        m_gdi = std::make_unique<aGDI>();
        m_gdiServer = graph;
    }
    m_gdi->color = m_selectionColor;
    m_gdi->drawRectShort(row, true);
}

void Listbox::OnListContentsChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventListContentsChanged, args);
}

void Listbox::OnSelectionChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventSelectionChanged, args);
}

void Listbox::OnSortingModeChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventSortingModeChanged, args);
}

void Listbox::OnMultiselectModeChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventMultiselectModeChanged, args);
}

// Keeps the bare pointer. The list does not delete items on removal, clearing or destruction, so
// an item must stay alive while it is listed.
void Listbox::AddItem(ListboxItem* item)
{
    if (!item) {
        a_log("Listbox::AddItem - null item for listbox '%s' ignored", m_name.c_str());
        return;
    }
    m_items.push_back(item);
    ContentsChanged();
}

void Listbox::RemoveItem(size_t index)
{
    if (index >= m_items.size()) {
        a_log("Listbox::RemoveItem - item index %i is out of range", int(index));
        return;
    }
    m_items.erase(m_items.begin() + std::ptrdiff_t(index));
    // Indices past the removed item move up with their items.
    for (int* mark : { &m_focusIndex, &m_anchorIndex }) {
        if (*mark == int(index))
            *mark = -1;
        else if (*mark > int(index))
            --*mark;
    }
    ContentsChanged();
}

void Listbox::ClearItems()
{
    m_items.clear();
    ContentsChanged();
}

ListboxItem* Listbox::GetItem(size_t index) const
{
    return index < m_items.size() ? m_items[index] : nullptr;
}

void Listbox::UpdateContentSize()
{
    float widest = 0.f;
    long long total = 0; // many tall rows may pass the int range
    for (size_t k = 0; k < m_items.size(); ++k) {
        float w = 0.f;
        float h = 0.f;
        m_items[k]->GetSize(w, h);
        widest = std::max(widest, w);
        total += RowHeight(k);
    }
    // RowHeight already includes the top and bottom margins, so only the horizontal ones are added
    // here. Negative margins can push either sum below zero, hence the floor at 0 below.
    const float width = m_items.empty() ? 0.f : widest + float(m_marginLeft + m_marginRight);
    SetContentSize(std::max(0.f, width), float(std::max(0LL, total)));
}

bool Listbox::IsItemSelected(size_t index) const
{
    if (index >= m_items.size()) {
        a_log("Listbox::IsItemSelected - item index %i is out of range", int(index));
        return false;
    }
    return m_items[index]->selected;
}

// Sends an event only for a real change and leaves the other rows as they are; a caller wanting a
// single selection clears first, as OnMouseDown does.
void Listbox::SetItemSelected(size_t index, bool selected)
{
    if (index >= m_items.size()) {
        a_log("Listbox::SetItemSelected - item index %i is out of range", int(index));
        return;
    }
    if (m_items[index]->selected == selected)
        return;
    m_items[index]->selected = selected;
    NotifySelectionChanged();
}

void Listbox::ClearSelection(bool notify)
{
    bool changed = false;
    for (ListboxItem* item : m_items) {
        // Read before the flag is cleared, so the event is sent only if some row was selected. The
        // anchor is kept.
        changed = changed || item->selected;
        item->selected = false;
    }
    m_focusIndex = -1;
    if (notify && changed)
        NotifySelectionChanged();
}

size_t Listbox::GetSelectedCount() const
{
    return size_t(std::count_if(
        m_items.begin(), m_items.end(), [](const ListboxItem* item) { return item->selected; }));
}

// Walks the rows as Draw does. With rows 20 high and an offset of -10, y 5 hits the first visible
// row and y 10 the next; the space below the last row gives -1.
int Listbox::GetItemAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return -1;
    int rowBottom = m_firstVisibleOffset;
    for (size_t k = m_firstVisible; k < m_items.size(); ++k) {
        rowBottom += RowHeight(k);
        if (y < rowBottom)
            return int(k);
    }
    return -1;
}

void Listbox::SetSortingMode(int mode)
{
    // An unknown mode counts as no sorting, which leaves the items in their present order.
    if (mode != kSortAscending && mode != kSortDescending)
        mode = kSortNone;
    if (mode == m_sortingMode)
        return;
    // A stable sort never leaves the range, even for items whose comparisons disagree.
    if (mode == kSortAscending) {
        std::stable_sort(m_items.begin(), m_items.end(),
            [](const ListboxItem* a, const ListboxItem* b) { return a->IsLess(*b); });
    } else if (mode == kSortDescending) {
        std::stable_sort(m_items.begin(), m_items.end(),
            [](const ListboxItem* a, const ListboxItem* b) { return a->IsGreater(*b); });
    }
    m_sortingMode = mode;
    // Rows of other heights may now stand at the scroll offset.
    FindFirstVisible();
    WidgetEventArgs changed(this);
    OnSortingModeChanged(changed);
}

void Listbox::SetMultiselect(bool multiselect)
{
    if (multiselect == m_multiselect)
        return;
    m_multiselect = multiselect;
    WidgetEventArgs changed(this);
    OnMultiselectModeChanged(changed);
}

// The index must be in range; it is not checked. The fraction is cut off before the margins are
// added: 19.7 with margins 2 and 2 gives 23.
int Listbox::RowHeight(size_t index) const
{
    float w = 0.f;
    float h = 0.f;
    m_items[index]->GetSize(w, h);
    // Also keeps a NaN or huge height from reaching the integer conversion.
    const float clamped = std::isfinite(h) ? std::clamp(h, -1e6f, 1e6f) : 0.f;
    return int(clamped) + m_marginTop + m_marginBottom;
}

// Finds the first row whose bottom lies below the scroll offset. With rows 20 high and an offset
// of 50, row 2 spans 40 to 60, so it is chosen with an offset of -10. When no row qualifies, as in
// an empty list, the earlier values are left alone and false is returned.
bool Listbox::FindFirstVisible()
{
    int top = 0;
    for (size_t k = 0; k < m_items.size(); ++k) {
        const int bottom = top + RowHeight(k);
        if (m_scrollY < float(bottom)) {
            m_firstVisible = k;
            m_firstVisibleOffset = top - int(m_scrollY);
            return true;
        }
        top = bottom;
    }
    return false;
}

// The event comes last, so handlers see marks, content size and first row that already fit the new
// items.
void Listbox::ContentsChanged()
{
    const int count = int(m_items.size());
    if (m_focusIndex >= count)
        m_focusIndex = -1;
    if (m_anchorIndex >= count)
        m_anchorIndex = -1;
    UpdateContentSize();
    // A first row that no longer exists would leave the list drawing nothing.
    if (!FindFirstVisible()) {
        m_firstVisible = 0;
        m_firstVisibleOffset = 0;
    }
    WidgetEventArgs changed(this);
    OnListContentsChanged(changed);
}

void Listbox::NotifySelectionChanged()
{
    WidgetEventArgs changed(this);
    OnSelectionChanged(changed);
}

} // namespace GUI
