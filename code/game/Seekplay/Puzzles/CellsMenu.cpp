/*
 * Turns presses on invisible room items into a stored list of cell numbers and shows that choice
 * through selector items. The constructor makes or takes over the cells; after that Update
 * hit-tests the press and changes the selection and the items' visibility together. The
 * multiple-choice menu reuses the cells, the hit test and the record code, but shows its choices
 * through one copy per cell. In both, a leading -1 means that nothing is chosen. The item pointers
 * are borrowed from the room, and a null one keeps its slot so that indexes still match cell
 * numbers.
 */
#include "Seekplay/Puzzles/CellsMenu.h"

#include "Seekplay/InputSource.h"
#include "Seekplay/Puzzles/KitGeometry.h"
#include "Seekplay/Puzzles/KitRecord.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_saturate.h"

#include <algorithm>
#include <string>

namespace {

// The room's item of that name placed at the position, made as an invisible rectangle when the
// room does not hold it yet.
CSpyItem* MakeCell(CRoomBase& room, const std::string& name, const aVector2& position,
    uint32_t width, uint32_t height)
{
    // The size is used only when the item is created; an item the room already holds is just moved
    // to the position.
    CSpyItemManager& items = room.GetItemManager();
    CSpyItem* cell = items.HasItem(name)
        ? items.GetItem(name)
        : items.CreateEmptyItem(SItemFullId(room.GetName(), name), position, width, height, false);
    // A new item stands at its default place only from the room's next reset; the cell is hit
    // tested before that.
    if (cell)
        cell->SetPosition(position, false);
    return cell;
}

} // namespace

cCellsMenu::cCellsMenu(
    CSpyItem& selector, int16_t dx, int16_t dy, int16_t count, CRoomBase& room, int32_t& counter)
    : m_selector(&selector)
    , m_selection(1, -1)
{
    const aVector2 start = selector.GetPosition();
    // Wide enough for 32,767 cells stepped by the largest gaps and sizes.
    int64_t x = a_saturate<int32_t>(start.x);
    int64_t y = a_saturate<int32_t>(start.y);
    const int64_t width = selector.GetWidthInt();
    const int64_t height = selector.GetHeightInt();
    // With a start of x 100, width 40, dx 10 and dy -1, the cells lie at x 100, 150 and 200 on one
    // line. If both gaps are 0 or more, x and y step together and the cells run diagonally.
    for (int16_t k = 0; k < count; ++k) {
        const std::string number = std::to_string(counter);
        aVector2 position(static_cast<float>(x), static_cast<float>(y));
        // The room's lookup logs the places that are laid out instead.
        if (CSpyItem* place = room.GetItem("_CELLMENU_" + number)) {
            place->Reset();
            position = place->GetPosition();
        }
        // Pushed even when null, so that the index in m_cells remains the cell's number within
        // this menu.
        m_cells.push_back(MakeCell(room, "empty_cellmenu_" + number, position,
            static_cast<uint32_t>(width), static_cast<uint32_t>(height)));
        // The counter is shared by the caller's menus, so item names do not collide: after a menu
        // of 4 cells starting at 0, the next one begins with "empty_cellmenu_4".
        ++counter;
        // The step is taken even when a "_CELLMENU_" item placed this cell, so the cell still uses
        // up its place in the row and the next laid-out one does not move up.
        if (dx >= 0)
            x += dx + width;
        if (dy >= 0)
            y += dy + height;
    }
}

// ---- Play -----------------------------------------------------------------------------------

bool cCellsMenu::TakePendingEnable()
{
    if (!m_enablePending)
        return false;
    // Apply restores the flags without touching any item; this call brings the visibility into
    // line with them. It is virtual, so a multiple choice updates all its copies.
    SetEnabled(m_enabled);
    m_enablePending = false;
    return true;
}

int32_t cCellsMenu::ClickedCell(const CInputSource& input) const
{
    if (!m_enabled || !input.LeftPressed())
        return -1;
    int32_t mx = 0;
    int32_t my = 0;
    // The coordinates are used only when this succeeds; without a mouse position no cell counts as
    // hit.
    if (!input.GetMousePos(mx, my))
        return -1;
    // The lowest index wins where cells overlap. Null cells are passed over, so an index returned
    // from here always has an item.
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (!m_cells[i])
            continue;
        const aRect rect = GetItemRect(*m_cells[i]);
        if (IsPointInRect(rect.x, rect.y, rect.width, rect.height, static_cast<float>(mx),
                static_cast<float>(my)))
            return static_cast<int32_t>(i);
    }
    return -1;
}

CSpyItem* cCellsMenu::Cell(int32_t index) const
{
    // Lets callers pass a selection entry unchecked: -1 and numbers past the last cell both give
    // null.
    return index >= 0 && static_cast<size_t>(index) < m_cells.size() ? m_cells[index] : nullptr;
}

bool cCellsMenu::IsChosen(int32_t cell) const
{
    return std::find(m_selection.begin(), m_selection.end(), cell) != m_selection.end();
}

void cCellsMenu::Update(const CInputSource& input)
{
    if (TakePendingEnable())
        return;
    const int32_t cell = ClickedCell(input);
    if (cell < 0)
        return;
    // The cell needs no null test because ClickedCell returns only cells that have an item.
    // Pressing the chosen cell again leaves it chosen.
    m_selector->SetPosition(m_cells[cell]->GetPosition(), false);
    m_selection.assign(1, static_cast<int16_t>(cell));
    m_selector->SetVisible(true);
}

void cCellsMenu::SetSelection(const std::vector<int16_t>& selection)
{
    // Ignoring an empty list keeps the single choice at exactly one entry, the count that
    // FitsSelectionCount demands when a record is read.
    if (selection.empty())
        return;
    const int16_t chosen = selection.front();
    // Stored before the value is looked up, so a number without a cell is still remembered
    // although the selector does not move.
    m_selection.assign(1, chosen);
    if (chosen == -1) {
        // A menu without cells has no cell 0 to park on.
        if (const CSpyItem* first = Cell(0))
            m_selector->SetPosition(first->GetPosition(), false);
        m_selector->SetVisible(false);
        return;
    }
    // The selector is shown here even while the menu is disabled; the next SetEnabled call decides
    // its visibility afresh.
    if (const CSpyItem* cell = Cell(chosen)) {
        m_selector->SetPosition(cell->GetPosition(), false);
        m_selector->SetVisible(true);
    }
}

void cCellsMenu::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    // The selection itself is untouched, so disabling hides the choice and enabling brings the
    // same one back.
    m_selector->SetVisible(enabled && !m_selection.empty() && m_selection.front() != -1);
}

// ---- Save record ----------------------------------------------------------------------------

void cCellsMenu::Save(aByteWriter& out) const
{
    SaveItemList(out, m_cells);
    SaveItemRef(out, m_selector);
    out.writeI32(static_cast<int32_t>(m_selection.size()));
    for (const int16_t cell : m_selection)
        out.writeI16(cell);
    out.writeU8(m_enabled ? 1 : 0);
    out.writeU8(m_enablePending ? 1 : 0);
}

bool cCellsMenu::ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const
{
    context.LoadItemList(in, record.cells);
    context.LoadItemRef(in, record.selector);
    const int32_t count = in.readI32();
    // The copies of a multiple-choice menu are one per cell, and Update and the layout index
    // the cells by the saved choices: the record must be of this menu's size.
    if (in.failed() || record.cells.size() != m_cells.size() || !FitsSelectionCount(count)
        || static_cast<size_t>(count) > in.remaining() / sizeof(int16_t)) {
        in.fail();
        return false;
    }
    // By now the count is known to be usable: both versions of FitsSelectionCount refuse a
    // negative one, and it fits the bytes left, so with 6 bytes remaining it is at most 3.
    record.selection.resize(static_cast<size_t>(count));
    for (int16_t& cell : record.selection)
        cell = in.readI16();
    in.readFlag(record.enabled);
    in.readFlag(record.enablePending);
    // The size test above covered only the selection entries, so the two flags after them can
    // still run short; that is caught here.
    return !in.failed();
}

void cCellsMenu::Apply(const Record& record)
{
    for (size_t i = 0; i < m_cells.size() && i < record.cells.size(); ++i)
        if (record.cells[i])
            m_cells[i] = record.cells[i];
    if (record.selector)
        m_selector = record.selector;
    // Only the stored state changes: no item is moved, shown or hidden here.
    m_selection = record.selection;
    m_enabled = record.enabled;
    m_enablePending = record.enablePending;
}

void cCellsMenu::Load(aByteReader& in, const cLoadContext& context)
{
    if (!ReadAndApply(*this, in, context))
        a_log("cCellsMenu::Load(). Damaged record of the menu of '%s'",
            m_selector->GetName().c_str());
}

// ---- Multiple choice ------------------------------------------------------------------------

cCellsMenuMulti::cCellsMenuMulti(
    CSpyItem& selector, int16_t dx, int16_t dy, int16_t count, CRoomBase& room, int32_t& counter)
    : cCellsMenu(selector, dx, dy, count, room, counter)
{
    CSpyItemManager& items = room.GetItemManager();
    // The base constructor has already filled m_cells, so there is one copy for each cell, null
    // ones included.
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (i == 0) {
            m_copies.push_back(&selector);
            continue;
        }
        // For a selector named "fruit" with three cells the clones are "fruitCLONE1" and
        // "fruitCLONE2".
        const std::string name = selector.GetName() + "CLONE" + std::to_string(i);
        // Each cell sits at its own place: laid out or at its "_CELLMENU_" item.
        const aVector2 position = m_cells[i] ? m_cells[i]->GetPosition() : selector.GetPosition();
        CSpyItem* copy = items.HasItem(name)
            ? items.GetItem(name)
            : items.CloneItem(selector.GetName(), name, &position, nullptr);
        // A clone starts where the selector stands until the room resets it.
        if (copy)
            copy->SetPosition(position, false);
        // A null copy is kept as well, so that copy i always belongs to cell i; the methods below
        // test for null before using one.
        m_copies.push_back(copy);
    }
}

void cCellsMenuMulti::Update(const CInputSource& input)
{
    if (TakePendingEnable())
        return;
    const int32_t cell = ClickedCell(input);
    if (cell < 0)
        return;
    // The -1 has to go before a cell is added. Left at the front, it would make CheckAnswers treat
    // the group as unanswered.
    if (!m_selection.empty() && m_selection.front() == -1)
        m_selection.clear();
    CSpyItem* copy = static_cast<size_t>(cell) < m_copies.size() ? m_copies[cell] : nullptr;
    // The list keeps the order of the presses: from the initial state, cells 2, 0, 2 give {2},
    // then {2, 0}, then {0}. Removing the last one leaves the list empty and does not bring back
    // -1.
    const auto chosen = std::find(m_selection.begin(), m_selection.end(), cell);
    if (chosen == m_selection.end()) {
        m_selection.push_back(static_cast<int16_t>(cell));
        if (copy)
            copy->SetVisible(true);
    } else {
        m_selection.erase(chosen);
        if (copy)
            copy->SetVisible(false);
    }
}

void cCellsMenuMulti::SetSelection(const std::vector<int16_t>& selection)
{
    // An empty list is accepted here, unlike in the single choice, and hides every copy; so does
    // (-1), since no index equals it.
    for (size_t i = 0; i < m_copies.size(); ++i)
        if (m_copies[i])
            m_copies[i]->SetVisible(
                std::find(selection.begin(), selection.end(), static_cast<int16_t>(i))
                != selection.end());
    m_selection = selection;
}

void cCellsMenuMulti::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    // Visibility is worked out again from the kept selection, so the same copies return when the
    // menu is enabled after being disabled.
    for (size_t i = 0; i < m_copies.size(); ++i)
        if (m_copies[i])
            m_copies[i]->SetVisible(enabled && IsChosen(static_cast<int32_t>(i)));
}
