// CTurantBox: the close-up of a box whose lid holds a grid of shaped slots, rows by columns, shut
// by a padlock (room key "TurantBox"). Every slot has its own piece; a piece fits any slot of its
// column but belongs in one row. On the first entry two pieces lie locked in their slots (in
// different rows and columns) and the others lie loose, dealt over the loose places. The player
// carries pieces into slots, swaps them and takes them out again; a piece dropped into its own slot
// locks there, greyed. Every piece locked, the padlock opens; a click on the box or the lock then
// shows "INSIDE" and "WINPUZZLE". The first two hints are texts, each later one places a piece.
//
// Content: room.ini [Options] `row` and `col` (2 to 9 each; any other grid is refused with a log
// line and the lid stays empty); per slot (r, c) the items "<r><c>" (the slot's figure, shown
// while a piece lies there), "<r><c>COVER" (the piece lying in the lid; its place in the data is
// the slot) and "S<r><c>" (the piece lying loose); "BOX", "LOCK", "INSIDE", "WINPUZZLE". Texts:
// "LOCK_MSG", "WRONG_SHAPE_PUT_MS", "WRONG_SHAPE_SWAP_MS", "ALL_IN_LID_MSG", "HINT1", "HINT2" and
// the room task "ROOM_TASK2". Sounds (each optional): "tyrant_figure_take", "tyrant_figure_put",
// "tyrant_figure_put_correct", "tyrant_figure_put_wrong", "tyrant_padlock_open".
//
// Record: the room's own, then u8 deal pending, u8 padlock open, u8 every slot once filled (each 0
// or 1), i32 the number of the next hint (1 or more). Where a carried piece came from is not
// saved: a piece that a save finds neither in a slot nor loose lies loose again on a free place,
// and one it finds on the cursor goes back to such a place when it fits nowhere.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"

#include <cstdint>
#include <vector>

class CTurantBox : public CRoomBase {
public:
    SPY_ROOM_CLASS("TurantBox")

    // The panel offers Skip from the start.
    CTurantBox();
    ~CTurantBox() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the sounds and the grid.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then a deal pending, the padlock shut and the first hint next.
    void Reset() override;
    // The room's, then the deal when one is pending.
    void Enter(CSpyItem* entryItem) override;
    // Every piece locked in its slot; the padlock opens (the box still takes its click).
    void Skip() override;
    void ShowHint() override;
    bool IsHintAvailable() const override { return !m_complete; }
    void UpdateMouseWithItem(float dt) override;
    void UpdateMouse(float dt) override;

    int32_t GetRows() const { return m_rows; }
    int32_t GetCols() const { return m_cols; }
    bool IsComplete() const { return m_complete; }
    bool IsDealPending() const { return m_needsShuffle; }
    bool IsAllInLid() const { return m_allInLid; }
    int32_t GetHintCount() const { return m_hintCount; }
    const std::vector<CSpyItem*>& GetCovers() const { return m_covers; }
    const std::vector<CSpyItem*>& GetShapes() const { return m_shapes; }
    const std::vector<CSpyItem*>& GetSlotFigures() const { return m_slotFigures; }
    // The piece of the slot lies locked there.
    bool IsPieceLocked(size_t slot) const;

private:
    void ReleaseItemRefs() override;

    // The carried piece back where it was taken from.
    void ReturnCarriedPiece();
    // Every piece locked: the padlock opens.
    void CheckComplete();
    int32_t CountHiddenFigures() const;
    void LockPiece(size_t slot);
    aVector2 HomeOf(const CSpyItem* item) const;
    // The piece on the cursor, centred on the mouse.
    void CarryCentred(size_t slot);
    void ShowFiguresAt(const aVector2& point, bool visible);
    // Where the slot's home area is, wherever its piece lies now.
    bool SlotHit(size_t slot, int32_t x, int32_t y) const;
    // The first loose place of the data no loose piece lies on (the piece's own when none).
    aVector2 FreeLoosePlace(const CSpyItem* piece) const;
    // A piece that a save left neither in a slot nor loose lies loose again, on a free place; one
    // the save left on the cursor goes back there when it fits nowhere.
    void RecoverLostPieces();

    std::vector<CSpyItem*> m_slotFigures;
    std::vector<CSpyItem*> m_covers;
    std::vector<CSpyItem*> m_shapes;
    int32_t m_rows = 0;
    int32_t m_cols = 0;
    bool m_needsShuffle = true;
    uint32_t m_lockedColour = 0xFF808080u;
    bool m_complete = false;
    aVector2 m_takePosition;
    bool m_takenFromBox = false;
    bool m_allInLid = false;
    int32_t m_hintCount = 1;
    aSoundBase* m_soundTake = nullptr;
    aSoundBase* m_soundPut = nullptr;
    aSoundBase* m_soundPutCorrect = nullptr;
    aSoundBase* m_soundPutWrong = nullptr;
    aSoundBase* m_soundPadlockOpen = nullptr;
};
