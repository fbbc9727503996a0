/*
 * Runs a puzzle in which loose pieces are set into the slots of a lid. Three parallel lists hold a
 * figure, a cover and a shape per slot, and one index serves all three. AfterLoadInit fills them,
 * the first Enter after a Reset shuffles the pieces, UpdateMouse picks one up and
 * UpdateMouseWithItem puts it down, swaps it or sends it back. A cover that reaches its own slot
 * is disabled; once all are locked, CheckComplete lets a click open the box. m_takenFromBox and
 * m_takePosition, set at pick-up, decide where a rejected or displaced piece goes.
 */
#include "Seekplay/Rooms/TurantBox.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "util/a_bytestream.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <utility>

A_OBJ_REGISTER(CRoomBase, CTurantBox);

namespace {

constexpr const char* kTurantBoxOptions = "Options";
constexpr const char* kBox = "BOX";
constexpr const char* kTurantBoxLock = "LOCK";
constexpr const char* kInside = "INSIDE";
// Piece names carry the row and the column as one digit each.
constexpr int32_t kMinSide = 2;
constexpr int32_t kMaxSide = 9;
// The tip balloon of a text hint.
constexpr int32_t kTurantBoxHintX = 160;
constexpr int32_t kTurantBoxHintY = 60;

// Stands for "no slot"; as the largest size_t it fails every range check against a list's size.
constexpr size_t kNone = std::numeric_limits<size_t>::max();

size_t ItemIndexIn(const std::vector<CSpyItem*>& list, const CSpyItem* item)
{
    // Null is accepted so that an empty cursor or focus can be passed straight in.
    if (!item)
        return kNone;
    const auto found = std::find(list.begin(), list.end(), item);
    return found == list.end() ? kNone : static_cast<size_t>(found - list.begin());
}

// Exact comparison, meant for places worked out in the same way: two sums that differ in the last
// bit do not match.
bool SamePoint(const aVector2& a, const aVector2& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

CTurantBox::CTurantBox()
{
    m_propertys.m_puzzleRunning = true;
}

CTurantBox::~CTurantBox() = default;

void CTurantBox::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;

    m_soundTake = GetSound("tyrant_figure_take");
    m_soundPut = GetSound("tyrant_figure_put");
    m_soundPutCorrect = GetSound("tyrant_figure_put_correct");
    m_soundPutWrong = GetSound("tyrant_figure_put_wrong");
    m_soundPadlockOpen = GetSound("tyrant_padlock_open");
    m_lockedColour = 0xFF808080u;

    // Emptied first, because the loop below appends and a slot's index must match its place in the
    // grid.
    ReleaseItemRefs();
    m_rows = m_roomIni.GetIntDef(kTurantBoxOptions, "row", 0);
    m_cols = m_roomIni.GetIntDef(kTurantBoxOptions, "col", 0);
    // At least two of each are needed because Enter reads the first two entries of both the row
    // and the column list.
    if (m_rows < kMinSide || m_rows > kMaxSide || m_cols < kMinSide || m_cols > kMaxSide) {
        a_log("CTurantBox : room '%s', [%s] row = %d, col = %d: a grid takes %d to %d of each; "
              "the lid stays empty",
            m_name.c_str(), kTurantBoxOptions, m_rows, m_cols, kMinSide, kMaxSide);
        m_rows = 0;
        m_cols = 0;
        return;
    }
    for (int32_t r = 1; r <= m_rows; ++r) {
        for (int32_t c = 1; c <= m_cols; ++c) {
            // Row 2, column 3 gives the names "23", "23COVER" and "S23". In a grid of four columns
            // its index is (2 - 1) * 4 + (3 - 1) = 6.
            const std::string slot = std::to_string(r) + std::to_string(c);
            CSpyItem* figure = FindItem(slot);
            CSpyItem* cover = FindItem(slot + "COVER");
            CSpyItem* shape = FindItem("S" + slot);
            if (figure && cover && shape) {
                m_slotFigures.push_back(figure);
                m_covers.push_back(cover);
                m_shapes.push_back(shape);
                continue;
            }
            a_log("CTurantBox : room '%s', slot %s lacks one of the items '%s', '%sCOVER', "
                  "'S%s': the lid stays empty",
                m_name.c_str(), slot.c_str(), slot.c_str(), slot.c_str(), slot.c_str());
            // One incomplete slot drops the whole grid. A gap would shift the indexes after it,
            // whereas with empty lists the loops over the slots simply do nothing.
            ReleaseItemRefs();
            m_rows = 0;
            m_cols = 0;
            return;
        }
    }
}

void CTurantBox::ReleaseItemRefs()
{
    m_slotFigures.clear();
    m_covers.clear();
    m_shapes.clear();
}

void CTurantBox::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    // The shuffling itself waits for Enter, which clears this flag.
    m_needsShuffle = true;
    m_complete = false;
    m_allInLid = false;
    m_takenFromBox = false;
    // Counts from 1 because the number is also part of the text key, "HINT1" first.
    m_hintCount = 1;
    StartPuzzle();
}

void CTurantBox::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    // Later entries keep the arrangement the player left.
    if (!m_needsShuffle)
        return;
    std::vector<aVector2> places;
    for (const CSpyItem* shape : m_shapes)
        places.push_back(shape->GetPosition());
    std::vector<int32_t> cols;
    for (int32_t c = 0; c < m_cols; ++c)
        cols.push_back(c);
    std::vector<int32_t> rows;
    for (int32_t r = 0; r < m_rows; ++r)
        rows.push_back(r);
    a_shuffle(places);
    a_shuffle(cols);
    a_shuffle(rows);

    size_t next = 0;
    // Without a grid the loop does not run, so the empty row and column lists are not read.
    for (size_t slot = 0; slot < m_covers.size(); ++slot) {
        const auto row = static_cast<int32_t>(slot) / m_cols;
        const auto col = static_cast<int32_t>(slot) % m_cols;
        // Two pieces start in place, in different rows and different columns. With rows shuffled
        // to 2, 0, 1 and columns to 1, 2, 0 in a 3 x 3 grid, these are slots 7 and 2.
        const bool placed
            = (row == rows[0] && col == cols[0]) || (row == rows[1] && col == cols[1]);
        if (placed) {
            LockPiece(slot);
            m_shapes[slot]->SetVisible(false);
            continue;
        }
        // There is one place per shape and two slots are passed over, so next cannot run past the
        // end and two places stay unused.
        m_shapes[slot]->SetPosition(places[next++], true);
        m_slotFigures[slot]->SetVisible(false);
        m_covers[slot]->SetVisible(false);
    }
    m_needsShuffle = false;
}

bool CTurantBox::IsPieceLocked(size_t slot) const
{
    // The range check makes kNone count as not locked.
    return slot < m_covers.size() && m_covers[slot]->IsDisabled();
}

void CTurantBox::LockPiece(size_t slot)
{
    // Being disabled is the mark of a piece that is home; no method of this class takes it off
    // again. The slot must be a valid index.
    m_covers[slot]->SetDisabled(true);
    m_covers[slot]->SetColor(m_lockedColour, false);
}

aVector2 CTurantBox::HomeOf(const CSpyItem* item) const
{
    // The default position is relative to the room, while the positions compared with it are on
    // the screen. With the room at (100, 50) a default of (30, 20) is home at (130, 70).
    return m_position + item->GetDefaultPosition();
}

void CTurantBox::CarryCentred(size_t slot)
{
    CSpyItem* shape = m_shapes[slot];
    // The offset of minus half the size puts the pointer at the shape's middle: (-40, -30) for an
    // 80 x 60 shape. A piece lifted out of the lid needs this, as its shape was not lying under
    // the pointer.
    SetItemOnCursor(shape, shape,
        std::make_shared<std::pair<float, float>>(
            -shape->GetWidth() / 2.f, -shape->GetHeight() / 2.f));
}

void CTurantBox::ShowFiguresAt(const aVector2& point, bool visible)
{
    const auto x = static_cast<int32_t>(point.x);
    const auto y = static_cast<int32_t>(point.y);
    for (CSpyItem* figure : m_slotFigures)
        if (figure->GetRect().Contains(x, y))
            figure->SetVisible(visible);
}

bool CTurantBox::SlotHit(size_t slot, int32_t x, int32_t y) const
{
    CSpyItem* cover = m_covers[slot];
    // The slot is tested with its own cover's outline, though that cover may be lying elsewhere.
    // If the cover's home is x = 200 and it now lies at 500, a click at 210 is tested at 510, the
    // same spot on the cover.
    const aVector2 shift = cover->GetPosition() - HomeOf(cover);
    return cover->HitTest(x + static_cast<int32_t>(shift.x), y + static_cast<int32_t>(shift.y));
}

int32_t CTurantBox::CountHiddenFigures() const
{
    return static_cast<int32_t>(std::count_if(m_slotFigures.begin(), m_slotFigures.end(),
        [](const CSpyItem* figure) { return !figure->IsVisible(); }));
}

void CTurantBox::UpdateMouse(float dt)
{
    CRoomBase::UpdateMouse(dt);
    CSpyItem* item = m_focusedItem;
    if (!LeftPressed())
        return;
    int32_t x = 0;
    int32_t y = 0;
    MousePos(x, y);
    if (m_complete) {
        CSpyItem* win = FindItem(SpyNames::kWinPuzzle);
        const CSpyItem* box = FindItem(kBox);
        const bool onBox = box && box->GetRect().Contains(x, y);
        // The win item being hidden is the condition for opening, so a further click once it shows
        // does nothing.
        if (win && !win->IsVisible() && (onBox || (item && item->IsName(kTurantBoxLock)))) {
            ShowItem(FindItem(kInside), true);
            if (CSpyItem* lock = FindItem(kTurantBoxLock))
                lock->SetMagicStars(false);
            CompletePuzzle(SpyNames::kWinPuzzle);
        }
        return;
    }
    if (!item)
        return;
    const size_t shape = ItemIndexIn(m_shapes, item);
    const size_t cover = ItemIndexIn(m_covers, item);
    // Locked pieces cannot be picked up; only those in the lid answer with a message.
    if (item->IsLocked()) {
        if (cover != kNone)
            ShowMessage("LOCK_MSG");
        return;
    }
    if (shape != kNone) {
        m_takePosition = item->GetPosition();
        // Keeps the piece from jumping to the pointer: an item at (300, 200) gripped at (320, 215)
        // keeps the offset (-20, -15).
        const aVector2 grip = m_takePosition - aVector2(float(x), float(y));
        SetItemOnCursor(item, item, std::make_shared<std::pair<float, float>>(grip.x, grip.y));
        m_takenFromBox = true;
        PlayOnce(m_soundTake);
    } else if (cover != kNone) {
        m_takePosition = item->GetPosition();
        CarryCentred(cover);
        // In the lid the cover stands for the piece and on the cursor its shape does, so the cover
        // is hidden, along with the figure under the pointer.
        item->SetVisible(false);
        ShowFiguresAt(aVector2(float(x), float(y)), false);
        m_takenFromBox = false;
        PlayOnce(m_soundTake);
    }
}

void CTurantBox::UpdateMouseWithItem(float dt)
{
    const size_t carried = ItemIndexIn(m_shapes, m_cursorItem);
    // Other held items, and clicks after completion, are left to the base.
    if (m_complete || !LeftPressed() || carried == kNone) {
        CRoomBase::UpdateMouseWithItem(dt);
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    MousePos(x, y);
    const auto cols = static_cast<size_t>(m_cols);
    // A piece fits only the slots of its own column. With four columns and three rows, piece 6 is
    // tried in slots 2, 6 and 10. A carried shape means the grid is not empty, so cols is not
    // zero.
    const size_t column = carried % cols;
    size_t target = kNone;
    for (size_t slot = column; slot < m_covers.size(); slot += cols) {
        if (SlotHit(slot, x, y)) {
            target = slot;
            break;
        }
    }
    if (target == kNone) {
        // The way back depends on where the piece was taken: see m_takenFromBox in
        // ReturnCarriedPiece.
        ReturnCarriedPiece();
        const CSpyItem* box = FindItem(kBox);
        if (box && box->GetRect().Contains(x, y))
            ShowMessage(m_allInLid ? "WRONG_SHAPE_SWAP_MS" : "WRONG_SHAPE_PUT_MS");
        ShowBadUseMark(x, y);
        PlayOnce(m_soundPut);
        return;
    }
    if (IsPieceLocked(target)) {
        ShowMessage("LOCK_MSG");
        ReturnCarriedPiece();
        ShowBadUseMark(x, y);
        return;
    }

    // The piece lying in the target slot, found by its place: the pointer's item may be the
    // carried piece itself, drawn over the slot, and a piece missed here would stay hidden under
    // the new one for good.
    size_t displaced = kNone;
    const aVector2 targetHome = HomeOf(m_covers[target]);
    for (size_t slot = 0; slot < m_covers.size() && displaced == kNone; ++slot)
        if (slot != carried && m_covers[slot]->IsVisible() && !IsPieceLocked(slot)
            && SamePoint(m_covers[slot]->GetPosition(), targetHome))
            displaced = slot;
    // Emptied before the piece is laid down, because a displaced piece may be put on the cursor
    // further down.
    SetItemOnCursor(nullptr, nullptr, nullptr);
    m_covers[carried]->SetPosition(HomeOf(m_covers[target]), true);
    m_covers[carried]->SetVisible(true);
    // Covers travel with their piece, figures belong to the slot: hence carried for the cover and
    // target for the figure.
    m_slotFigures[target]->SetVisible(true);
    if (target == carried) {
        PlayOnce(m_soundPutCorrect);
        LockPiece(carried);
    } else {
        PlayOnce(m_soundPutWrong);
    }
    if (displaced != kNone && displaced != carried) {
        CSpyItem* out = m_covers[displaced];
        // A piece from the tray pushes the old one onto the cursor; the take place stays as it
        // was, so the old one goes to that free tray spot if it is then refused.
        if (m_takenFromBox) {
            CarryCentred(displaced);
            out->SetVisible(false);
        } else {
            // A piece from the lid swaps places with the old one, which may get home by it. If
            // piece 6 is taken from slot 2 and dropped on slot 6, where piece 2 lies, both lock.
            out->SetPosition(m_takePosition, true);
            ShowFiguresAt(m_takePosition, true);
            if (SamePoint(m_takePosition, HomeOf(out)))
                LockPiece(displaced);
        }
        PlayOnce(m_soundTake);
    }

    CheckComplete();
    // No hidden figure means every slot is filled, rightly or not. The flag makes the message and
    // the change of task happen once, and a finished puzzle skips the message.
    if (!m_allInLid && CountHiddenFigures() == 0) {
        if (!m_complete)
            ShowMessage("ALL_IN_LID_MSG");
        m_allInLid = true;
        if (m_personage) {
            m_personage->ChangeRoomInfo(m_name, "RoomTask", "ROOM_TASK2");
            UpdatePersonageInfo();
        }
    }
}

void CTurantBox::ReturnCarriedPiece()
{
    // The index is looked up before the cursor is emptied, as it would be lost afterwards.
    const size_t carried = ItemIndexIn(m_shapes, m_cursorItem);
    SetItemOnCursor(nullptr, nullptr, nullptr);
    if (carried == kNone)
        return;
    if (m_takenFromBox) {
        m_shapes[carried]->SetPosition(m_takePosition, true);
        m_shapes[carried]->SetVisible(true);
        return;
    }
    m_covers[carried]->SetPosition(m_takePosition, true);
    m_covers[carried]->SetVisible(true);
    for (CSpyItem* figure : m_slotFigures)
        if (SamePoint(figure->GetPosition(), m_takePosition))
            figure->SetVisible(true);
}

void CTurantBox::CheckComplete()
{
    // std::all_of is true for an empty list, so without this test a room with no grid would
    // complete itself. Skip sets m_complete beforehand and so gets past it.
    if (m_covers.empty() && !m_complete)
        return;
    m_complete = std::all_of(
        m_covers.begin(), m_covers.end(), [](const CSpyItem* cover) { return cover->IsLocked(); });
    if (!m_complete)
        return;
    PlayOnce(m_soundPadlockOpen);
    if (CSpyItem* lock = FindItem(kTurantBoxLock))
        lock->SetMagicStars(true);
    m_propertys.m_puzzleRunning = false;
    ShowPuzzlePanel();
}

void CTurantBox::ShowHint()
{
    for (auto& list : m_hintLists)
        list.clear();
    CRoomBase::ShowHint();
    // The first two hints are texts; from the third on, a hint puts a piece into place.
    if (m_hintCount <= 2) {
        if (m_dialogs && m_resources) {
            const std::string key = "HINT" + std::to_string(m_hintCount);
            m_dialogs->GetTipManager().ShowUserTip(
                m_resources->GetLocaleServer()->GetString(key, m_name), kTurantBoxHintX,
                kTurantBoxHintY, -1, -1, 1);
        }
        ++m_hintCount;
        return;
    }

    const auto isOut = [](const CSpyItem* cover) { return cover->IsLocked(); };
    const auto out = static_cast<size_t>(std::count_if(m_covers.begin(), m_covers.end(), isOut));
    // The carried piece is left alone while another can be moved. Of 12 pieces, it is taken only
    // once 11 are locked.
    const bool takeCarried = out + 1 >= m_covers.size();
    size_t piece = kNone;
    for (size_t slot = 0; slot < m_covers.size() && piece == kNone; ++slot)
        if (!m_covers[slot]->IsDisabled() && (m_shapes[slot] != m_cursorItem || takeCarried))
            piece = slot;
    if (piece == kNone) {
        CheckComplete();
        return;
    }
    if (m_shapes[piece] == m_cursorItem)
        SetItemOnCursor(nullptr, nullptr, nullptr);

    CSpyItem* cover = m_covers[piece];
    CSpyItem* shape = m_shapes[piece];
    // A visible shape means the piece lies in the tray; its place there is kept for the piece it
    // may push out.
    const bool wasLoose = shape->IsVisible();
    const aVector2 from = wasLoose ? shape->GetPosition() : cover->GetPosition();
    const aVector2 home = HomeOf(cover);
    const aRect homeRect(static_cast<int16_t>(home.x), static_cast<int16_t>(home.y),
        cover->GetWidthInt(), cover->GetHeightInt());
    size_t displaced = kNone;
    for (size_t slot = 0; slot < m_covers.size() && displaced == kNone; ++slot) {
        const CSpyItem* other = m_covers[slot];
        if (slot == piece || !other->IsVisible())
            continue;
        const aVector2 at = other->GetPosition();
        const auto cx = static_cast<int32_t>(at.x) + other->GetWidthInt() / 2;
        const auto cy = static_cast<int32_t>(at.y) + other->GetHeightInt() / 2;
        // The middle of the other cover is tested against the home rectangle, so an exact match of
        // positions is not needed here.
        if (homeRect.Contains(cx, cy))
            displaced = slot;
    }

    cover->SetVisible(true);
    cover->SetPosition(home, true);
    LockPiece(piece);
    m_slotFigures[piece]->SetVisible(true);
    shape->SetVisible(false);
    // The displaced piece takes the place the hinted one left: the tray if that was loose,
    // otherwise its slot, where it locks if that happens to be its home.
    if (displaced != kNone) {
        CSpyItem* other = m_covers[displaced];
        if (wasLoose) {
            other->SetVisible(false);
            m_shapes[displaced]->SetPosition(from, true);
            m_shapes[displaced]->SetVisible(true);
        } else {
            other->SetPosition(from, true);
            if (SamePoint(from, HomeOf(other)))
                LockPiece(displaced);
        }
    }
    // Stops at the top of the range, since an overflow would be undefined and LoadSelf refuses
    // counts below 1.
    if (m_hintCount < std::numeric_limits<int32_t>::max())
        ++m_hintCount;
    CheckComplete();
}

void CTurantBox::Skip()
{
    if (!MayAct(Slot::Play) || m_complete)
        return;
    // Only a piece of this puzzle is taken off the cursor; another held item stays.
    if (ItemIndexIn(m_shapes, m_cursorItem) != kNone)
        SetItemOnCursor(nullptr, nullptr, nullptr);
    for (size_t slot = 0; slot < m_covers.size(); ++slot) {
        m_covers[slot]->SetPosition(HomeOf(m_covers[slot]), true);
        LockPiece(slot);
        m_covers[slot]->SetVisible(true);
        m_shapes[slot]->SetVisible(false);
        m_slotFigures[slot]->SetVisible(true);
    }
    ++m_skipCount;
    m_complete = true;
    CheckComplete();
}

aVector2 CTurantBox::FreeLoosePlace(const CSpyItem* piece) const
{
    // Tray places are the shapes' own homes, which Enter deals out among them. A place is taken
    // when a visible shape lies exactly on it; if none is free, the piece's own home is the
    // answer.
    for (const CSpyItem* shape : m_shapes) {
        const aVector2 place = HomeOf(shape);
        const bool taken
            = std::any_of(m_shapes.begin(), m_shapes.end(), [&place](const CSpyItem* other) {
                  return other->IsVisible() && SamePoint(other->GetPosition(), place);
              });
        if (!taken)
            return place;
    }
    return HomeOf(piece);
}

void CTurantBox::RecoverLostPieces()
{
    if (m_needsShuffle)
        return;
    // Where a carried piece came from is not saved: it goes back to the tray when it fits nowhere.
    if (ItemIndexIn(m_shapes, m_cursorItem) != kNone) {
        m_takenFromBox = true;
        m_takePosition = FreeLoosePlace(m_cursorItem);
    }
    // A piece that shows neither in the lid nor in the tray and is not held would be out of reach.
    // Each one is made visible at once, so the next search sees its place as taken.
    for (size_t slot = 0; slot < m_covers.size(); ++slot) {
        CSpyItem* lost = m_shapes[slot];
        if (m_covers[slot]->IsVisible() || lost->IsVisible() || lost == m_cursorItem)
            continue;
        lost->SetPosition(FreeLoosePlace(lost), true);
        lost->SetVisible(true);
    }
}

void CTurantBox::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        bool needsShuffle = true;
        bool complete = false;
        bool allInLid = false;
        int32_t hintCount = 1;
    } own;
    const auto read = [&own](aByteReader& part, const cLoadContext& context) {
        (void)context;
        if (!part.readFlag(own.needsShuffle)
            || !part.readFlag(own.complete)
            || !part.readFlag(own.allInLid))
            return false;
        own.hintCount = part.readI32();
        // The count must be at least 1, the value Reset starts from; anything lower refuses the
        // record.
        return !part.failed() && own.hintCount >= 1;
    };
    const auto apply = [this, &own] {
        m_needsShuffle = own.needsShuffle;
        m_complete = own.complete;
        m_allInLid = own.allInLid;
        m_hintCount = own.hintCount;
        // Not part of the record. It is set before the recovery, which turns it on when a piece is
        // on the cursor and also relies on the shuffle flag restored above.
        m_takenFromBox = false;
        RecoverLostPieces();
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "CTurantBox", { read, apply });
}

void CTurantBox::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    // The order and widths must match the reading in LoadSelf.
    out.writeU8(m_needsShuffle ? 1 : 0);
    out.writeU8(m_complete ? 1 : 0);
    out.writeU8(m_allInLid ? 1 : 0);
    out.writeI32(m_hintCount);
}
