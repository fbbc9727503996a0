// cCellsMenu and cCellsMenuMulti: one question of a puzzle form. The cells are invisible rectangle
// items made in the room, laid out in a row, a column or at "_CELLMENU_<n>" items of the room; a
// selector item of the room shows the choice. cCellsMenu keeps exactly one choice (the selector
// moves to the clicked cell); cCellsMenuMulti keeps any number, each shown by its own copy of the
// selector (cell 0 uses the selector itself, cell i a clone "<selector>CLONE<i>"), a click toggling
// it. Menus draw nothing: the room draws the items. The items a menu makes stay in the room after
// the menu is gone; the cells manager owns the menus. Main thread only.
//
// Save record (little-endian):
//   i32 cell count, then each cell's item reference (item name, zero, room name, zero)
//   the selector's item reference
//   i32 selection count, i16 each entry
//   u8 enabled, u8 enable pending
// Copies of a multiple-choice menu are not in it: their visibility comes back with the items'
// own records.
#pragma once

#include <cstdint>
#include <vector>

class aByteReader;
class aByteWriter;
class cLoadContext;
class CInputSource;
class CRoomBase;
class CSpyItem;

class cCellsMenu {
public:
    // A record read whole and checked against this menu, not yet applied.
    struct Record {
        std::vector<CSpyItem*> cells; // null where the reference no longer resolves
        CSpyItem* selector = nullptr;
        std::vector<int16_t> selection;
        bool enabled = false;
        bool enablePending = false;
    };

    // Makes `count` cells (none for a count below 1) of the selector's whole-pixel size. Cell k
    // takes the number n = counter + k: it sits where the room's item "_CELLMENU_<n>" stands after
    // a reset, else at the next laid-out place, and is the item "empty_cellmenu_<n>" of the room
    // (taken over when the room holds it already, as after a second Init over the same room).
    // The layout starts at the selector's position, truncated; a gap of 0 or more steps x by
    // dx + width (y by dy + height), a negative gap keeps that coordinate. The counter ends past
    // the last number. The selection starts as (-1), both flags clear. The selector must outlive
    // the menu (it is an item of the room).
    cCellsMenu(CSpyItem& selector, int16_t dx, int16_t dy, int16_t count, CRoomBase& room,
        int32_t& counter);
    virtual ~cCellsMenu() = default;
    cCellsMenu(const cCellsMenu&) = delete;
    cCellsMenu& operator=(const cCellsMenu&) = delete;

    // ---- The virtual interface, in slot order.

    // A pending enable is applied and nothing else happens this frame; otherwise, while enabled, a
    // left press of the input this frame on a cell moves the selector there and makes it the
    // choice.
    virtual void Update(const CInputSource& input);
    virtual std::vector<int16_t> GetSelection() const { return m_selection; }
    // Empty: nothing. Otherwise the first entry becomes the choice; -1 hides the selector and parks
    // it on cell 0 (where there is one), an existing cell shows the selector on it, any other
    // value leaves the selector as it is.
    virtual void SetSelection(const std::vector<int16_t>& selection);
    virtual void Save(aByteWriter& out) const;
    // Applied only whole: a record that runs short, holds another number of cells than this menu
    // made or a selection this menu cannot hold (one entry for a single choice) is refused with
    // one log line and fails the reader. A cell or selector that no longer resolves keeps the
    // item the menu had.
    virtual void Load(aByteReader& in, const cLoadContext& context);
    // The selector shows exactly while enabled with a cell chosen.
    virtual void SetEnabled(bool enabled);

    // ---- Non-virtual.

    // The two halves of Load, for an owner that applies several records only when all are whole:
    // false (and the reader failed) when the record does not fit this menu; nothing is changed.
    bool ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const;
    void Apply(const Record& record);

    const std::vector<CSpyItem*>& GetCells() const { return m_cells; }
    CSpyItem* GetSelector() const { return m_selector; }
    bool IsEnabled() const { return m_enabled; }
    bool IsEnablePending() const { return m_enablePending; }

protected:
    // Whether a saved selection of that many entries fits: exactly one for a single choice.
    virtual bool FitsSelectionCount(int32_t count) const { return count == 1; }
    // Applies a pending enable; true when it did (the frame ends there).
    bool TakePendingEnable();
    // The first cell under a left press of this frame while enabled, or -1.
    int32_t ClickedCell(const CInputSource& input) const;
    // The cell of that index, or null.
    CSpyItem* Cell(int32_t index) const;
    bool IsChosen(int32_t cell) const;

    std::vector<CSpyItem*> m_cells; // not owned, cell order
    CSpyItem* m_selector; // not owned; never null
    std::vector<int16_t> m_selection;
    bool m_enabled = false;
    bool m_enablePending = false;
};

class cCellsMenuMulti : public cCellsMenu {
public:
    // The cells as cCellsMenu makes them, then one copy of the selector per cell: the selector for
    // cell 0, for cell i the clone "<selector>CLONE<i>" (taken over when the room holds it) at the
    // cell's place, with the selector's colour.
    cCellsMenuMulti(CSpyItem& selector, int16_t dx, int16_t dy, int16_t count, CRoomBase& room,
        int32_t& counter);

    // A left press on a cell toggles it: appended and its copy shown, or removed and its copy
    // hidden. The first choice replaces the initial (-1).
    void Update(const CInputSource& input) override;
    // The selection becomes the vector as given; copy i shows exactly when i is in it, enabled or
    // not.
    void SetSelection(const std::vector<int16_t>& selection) override;
    // Copy i shows exactly while enabled with i chosen.
    void SetEnabled(bool enabled) override;

    // One per cell; null where the copy could not be made.
    const std::vector<CSpyItem*>& GetCopies() const { return m_copies; }

protected:
    bool FitsSelectionCount(int32_t count) const override { return count >= 0; }

private:
    std::vector<CSpyItem*> m_copies; // not owned
};
