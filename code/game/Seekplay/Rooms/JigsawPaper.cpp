#include "Seekplay/Rooms/JigsawPaper.h"

#include "Seekplay/InputSource.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_inputserver.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_gamestr.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

A_OBJ_REGISTER(CRoomBase, CJigsawPaper);

namespace {

constexpr const char* kJigsawPaperOptions = "OPTIONS";
constexpr const char* kJigsawPaperWinItem = "ASSEMBLE_COMPLETE";
// The lock pulse: seconds, then the zooms at its start, peak and end.
constexpr float kPulseSeconds = 0.4f;
constexpr float kPulseStartZoom = 1.f;
constexpr float kPulsePeakZoom = 1.4f;
constexpr float kPulseEndZoom = 1.f;
// A quarter turn, radians, as the right button adds it.
constexpr float kJigsawPaperQuarterTurn = 1.5707964f;
constexpr float kHalfPi = 3.14159265f * 0.5f;
// A piece counts as upright above this cosine of its angle (about 8 degrees).
constexpr float kUprightCosine = 0.99f;
// A piece waiting in the inventory is put this far, pixels, inside the room's edges.
constexpr int32_t kHiddenMargin = 50;

// The longest run of digits a piece number is read from: more never fits an int32.
constexpr size_t kMaxNumberDigits = 10;

// A coordinate for a piece waiting in the inventory: a draw is made in any case, so that the
// sequence of draws does not depend on the room's size.
float HiddenCoordinate(uint16_t side)
{
    const int32_t r = a_rand();
    if (side <= 2 * kHiddenMargin)
        return static_cast<float>(kHiddenMargin);
    return static_cast<float>(r % (side - 2 * kHiddenMargin) + kHiddenMargin);
}

// The number after the prefix when the rest of the name is decimal digits, else -1.
int64_t NumberAfter(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() || name.size() - prefix.size() > kMaxNumberDigits
        || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    int64_t value = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        value = value * 10 + (name[i] - '0');
    }
    return value;
}

} // namespace

CJigsawPaper::CJigsawPaper()
    : m_screen(*this)
    , m_pulse(m_screen)
{
    m_propertys.m_puzzleRunning = true;
    m_propertys.m_badUseMark = false;
}

CJigsawPaper::~CJigsawPaper() = default;

void CJigsawPaper::PlaySound(aSoundBase* sound)
{
    if (sound)
        sound->Play(false, false);
}

// ---- Settings and pieces ------------------------------------------------------------------------

void CJigsawPaper::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;

    m_grabSound = GetSound("letter_assemble_grab");
    m_placeBackSound = GetSound("letter_assemble_placeback");
    m_lockSound = GetSound("letter_assemble_lock");
    m_rotateSound = GetSound("letter_assemble_rotate");
    m_completedSound = GetSound("letter_assemble_completed");

    m_pairs.Apply(cScreenInventaryPair::Record());
    m_pairs.Init(m_roomIni);
    m_prefix.clear();
    m_piecesToLock = 0;
    int32_t count = 0;
    if (m_roomIni.SelectSection(kJigsawPaperOptions)) {
        count = m_roomIni.GetInt("count");
        m_piecesToLock = m_roomIni.GetInt("mPiecesToLock");
        if (m_roomIni.HasKey("prefix"))
            m_prefix = m_roomIni.GetString("prefix");
    }
    CollectPieces(count);
    m_pulse.Setup(kPulseSeconds, kPulseStartZoom, kPulsePeakZoom, kPulseEndZoom);
}

void CJigsawPaper::CollectPieces(int32_t count)
{
    m_pieces.clear();
    // No number above the highest one an item carries names a piece: a huge count is not walked.
    int64_t highest = 0;
    for (const auto& item : m_items.GetItems()) {
        const int64_t number = NumberAfter(item->GetName(), m_prefix);
        highest = std::max(highest, number);
    }
    const int64_t last = std::min<int64_t>(count, highest);
    for (int64_t n = 1; n <= last; ++n) {
        const std::string number = std::to_string(n);
        CSpyItem* piece = FindItem(m_prefix + number);
        if (!piece)
            piece = FindItem(m_prefix + "0" + number);
        if (piece)
            m_pieces.push_back(piece);
    }
}

void CJigsawPaper::ReleaseItemRefs()
{
    m_pieces.clear();
    m_pulse.Stop();
    m_pulse.Clear();
    m_pairs.GetInventaryItems().clear();
    m_pairs.GetScreenItems().clear();
}

aVector2 CJigsawPaper::PlaceOf(const CSpyItem& piece) const
{
    return m_screen.ToScreen(piece.GetDefaultPosition());
}

CSpyItem* CJigsawPaper::PieceOf(const CSpyItem* inventoryItem)
{
    if (!inventoryItem)
        return nullptr;
    const std::string screenName = m_pairs.GetScreenName(inventoryItem->GetName());
    const auto found = m_pairs.GetScreenItems().find(screenName);
    return screenName.empty() || found == m_pairs.GetScreenItems().end() ? nullptr : found->second;
}

CSpyItem* CJigsawPaper::InventoryItemOf(const CSpyItem& piece)
{
    const std::string inventaryName = m_pairs.GetInventaryName(piece.GetName());
    const auto found = m_pairs.GetInventaryItems().find(inventaryName);
    return inventaryName.empty() || found == m_pairs.GetInventaryItems().end() ? nullptr
                                                                               : found->second;
}

void CJigsawPaper::RemoveFromInventory(const CSpyItem& piece)
{
    const std::string inventaryName = m_pairs.GetInventaryName(piece.GetName());
    if (m_personage && !inventaryName.empty())
        m_personage->GetInventory().RemoveItem(inventaryName);
}

// ---- A new game and the deal --------------------------------------------------------------------

void CJigsawPaper::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    m_pulse.Stop();
    m_notStarted = true;
    m_won = false;
    m_raisePending = false;
    StartPuzzle();
}

void CJigsawPaper::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    if (m_notStarted)
        Deal();
}

void CJigsawPaper::Deal()
{
    std::vector<uint16_t> dealt;
    if (m_pieces.empty()) {
        a_log("CJigsawPaper : room '%s' has no pieces to deal", m_name.c_str());
    } else {
        const auto count = static_cast<uint16_t>(
            std::clamp<int32_t>(m_piecesToLock, 0, std::numeric_limits<uint16_t>::max()));
        const auto range = static_cast<uint16_t>(
            std::min<size_t>(m_pieces.size(), std::numeric_limits<uint16_t>::max()));
        // A single piece is dealt once however many are asked for.
        RandomIndexSequence(range == 1 ? std::min<uint16_t>(count, 1) : count, range, dealt);
    }

    m_pulse.Clear();
    CInventory* inventory = m_personage ? &m_personage->GetInventory() : nullptr;
    for (size_t k = 0; k < m_pieces.size(); ++k) {
        CSpyItem* piece = m_pieces[k];
        m_pairs.GetScreenItems()[piece->GetName()] = piece;
        const std::string inventaryName = m_pairs.GetInventaryName(piece->GetName());
        if (!inventaryName.empty()) {
            CSpyItem* item = inventory ? inventory->FindItem(inventaryName) : nullptr;
            if (item)
                m_pairs.GetInventaryItems()[inventaryName] = item;
            else
                m_pairs.GetInventaryItems().erase(inventaryName);
        }
        if (std::find(dealt.begin(), dealt.end(), k) != dealt.end()) {
            piece->SetDisabled(true);
            piece->SetVisible(true);
            piece->SetColor(kLockedColor, false);
            m_pulse.AddItem(piece);
            if (inventory && !inventaryName.empty())
                inventory->RemoveItem(inventaryName);
            continue;
        }
        piece->SetVisible(false);
        piece->SetAngle(static_cast<float>(a_rand() & 3) * kHalfPi, false);
        const float y = HiddenCoordinate(GetHeight());
        const float x = HiddenCoordinate(GetWidth());
        piece->SetPosition(aVector2(x, y), false);
    }
    m_pulse.Start();
    m_notStarted = false;
    // A deal that leaves nothing to lay is already the whole letter.
    CheckAllLocked();
}

// ---- The frame ----------------------------------------------------------------------------------

int32_t CJigsawPaper::Update(float dt, bool paused)
{
    m_pulse.Update(dt);
    if (!m_pulse.IsRunning() && m_raisePending) {
        for (CSpyItem* piece : m_pieces)
            if (!piece->IsLocked() && piece->IsVisible())
                m_items.BringToFront(piece, true);
        m_raisePending = false;
    }
    return CRoomBase::Update(dt, paused);
}

void CJigsawPaper::CheckAllLocked()
{
    if (!std::all_of(m_pieces.begin(), m_pieces.end(),
            [](const CSpyItem* piece) { return piece->IsLocked(); }))
        return;
    AssembleAll();
    Complete();
}

void CJigsawPaper::AssembleAll()
{
    for (CSpyItem* piece : m_pieces) {
        piece->SetDisabled(true);
        piece->SetColor(kAssembledColor, false);
        piece->SetPosition(PlaceOf(*piece), false);
        piece->SetAngle(0.f, false);
        piece->SetVisible(true);
    }
}

void CJigsawPaper::Complete()
{
    PlaySound(m_completedSound);
    m_won = true;
    CompletePuzzle(kJigsawPaperWinItem);
}

void CJigsawPaper::Fix(CSpyItem& piece)
{
    piece.SetDisabled(true);
    piece.SetColor(kLockedColor, false);
    piece.SetPosition(PlaceOf(piece), false);
    piece.SetInInventory(false);
}

void CJigsawPaper::StartPulse(CSpyItem& piece)
{
    // A pulse still running would leave its piece at the zoom it had reached.
    if (m_pulse.IsRunning())
        m_pulse.Restore();
    m_pulse.Clear();
    m_pulse.AddItem(&piece);
    m_pulse.Start();
}

// ---- The player's hand --------------------------------------------------------------------------

void CJigsawPaper::SetItemOnCursor(
    CSpyItem* item, CSpyItem* bigItem, std::shared_ptr<std::pair<float, float>> offset)
{
    const std::string screenName = item ? m_pairs.GetScreenName(item->GetName()) : std::string();
    // A pair whose piece the room lacks leaves the item as any other.
    if (CSpyItem* piece = screenName.empty() ? nullptr : GetItem(screenName)) {
        bigItem = piece;
        offset = std::make_shared<std::pair<float, float>>(
            -static_cast<float>(piece->GetWidthInt()) * 0.5f,
            -static_cast<float>(piece->GetHeightInt()) * 0.5f);
    }
    CRoomBase::SetItemOnCursor(item, bigItem, std::move(offset));
}

void CJigsawPaper::UpdateMouse(float dt)
{
    CRoomBase::UpdateMouse(dt);
    if (m_cursorItem || !LeftPressed())
        return;
    int32_t x = 0;
    int32_t y = 0;
    if (!MousePos(x, y))
        return;
    for (CSpyItem* piece : m_pieces) {
        if (piece->IsLocked() || !piece->IsVisible() || !piece->HitTest(x, y))
            continue;
        // A piece whose inventory item was never found stays on the table.
        if (CSpyItem* item = InventoryItemOf(*piece)) {
            SetItemOnCursor(item, nullptr, nullptr);
            PlaySound(m_grabSound);
        }
        return;
    }
}

bool CJigsawPaper::AnyMouseButtonPressed() const
{
    for (int button = 0; button < aInputServer::kButtonCount; ++button)
        if (Input().GetButtonState(button) == INPUT_PRESSED)
            return true;
    return false;
}

void CJigsawPaper::UpdateMouseWithItem(float dt)
{
    CRoomBase::UpdateMouseWithItem(dt);
    if (!m_cursorItem || !AnyMouseButtonPressed())
        return;
    CSpyItem* piece = PieceOf(m_cursorItem);
    if (!piece)
        return;
    if (Input().GetButtonState(1) == INPUT_PRESSED) {
        // Not wrapped: four quarter turns make a whole turn, which counts as upright.
        piece->SetAngle(piece->GetAngle() + kJigsawPaperQuarterTurn, false);
        PlaySound(m_rotateSound);
        return;
    }
    if (!LeftPressed())
        return;
    PutDown(*piece);
    piece->SetVisible(true);
    m_items.BringToFront(piece, true);
    // A wrong piece lying on the place the piece locked on comes to the hand, as the CD case
    // hands back a CD that a drop displaces: it would otherwise come over the locked one.
    CSpyItem* displaced = piece->IsLocked() ? LooseOnPlaceOf(*piece) : nullptr;
    CSpyItem* scrap = displaced ? InventoryItemOf(*displaced) : nullptr;
    SetItemOnCursor(scrap, nullptr, nullptr);
    if (scrap)
        PlaySound(m_grabSound);
    CheckAllLocked();
}

CSpyItem* CJigsawPaper::LooseOnPlaceOf(const CSpyItem& piece) const
{
    const aVector2 place = PlaceOf(piece);
    const aRect area(static_cast<int16_t>(place.x), static_cast<int16_t>(place.y),
        static_cast<uint16_t>(piece.GetWidthInt()), static_cast<uint16_t>(piece.GetHeightInt()));
    for (CSpyItem* other : m_pieces) {
        if (other == &piece || other->IsLocked() || !other->IsVisible())
            continue;
        const aVector2 at = other->GetPosition();
        if (area.Contains(static_cast<int32_t>(at.x) + other->GetWidthInt() / 2,
                static_cast<int32_t>(at.y) + other->GetHeightInt() / 2))
            return other;
    }
    return nullptr;
}

void CJigsawPaper::PutDown(CSpyItem& piece)
{
    const aVector2 place = PlaceOf(piece);
    const aVector2 at = piece.GetPosition();
    if (std::fabs(at.x - place.x) < kLockDistance && std::fabs(at.y - place.y) < kLockDistance
        && std::cos(piece.GetAngle()) > kUprightCosine) {
        Fix(piece);
        StartPulse(piece);
        PlaySound(m_lockSound);
        m_raisePending = true;
        return;
    }
    // Laid wholly inside the room; a piece larger than the room keeps to its top-left corner.
    const float left = m_position.x * m_scale.x;
    const float top = m_position.y * m_scale.y;
    const float right
        = left + static_cast<float>(GetWidth()) - static_cast<float>(piece.GetWidthInt());
    const float bottom
        = top + static_cast<float>(GetHeight()) - static_cast<float>(piece.GetHeightInt());
    const float x = std::max(left, std::min(at.x, right));
    const float y = std::max(top, std::min(at.y, bottom));
    piece.SetPosition(aVector2(x, y), false);
    PlaySound(m_placeBackSound);
}

// ---- Hints and Skip -----------------------------------------------------------------------------

bool CJigsawPaper::IsHintAvailable() const
{
    return CRoomBase::IsHintAvailable() && !m_won && !m_cursorItem;
}

void CJigsawPaper::ShowHint()
{
    const auto free = std::find_if(m_pieces.begin(), m_pieces.end(),
        [](const CSpyItem* piece) { return !piece->IsDisabled(); });
    if (free != m_pieces.end()) {
        CSpyItem& piece = **free;
        Fix(piece);
        piece.SetAngle(0.f, false);
        piece.SetVisible(true);
        PlaySound(m_lockSound);
        RemoveFromInventory(piece);
        CheckAllLocked();
    }
    UpdateHintTargets();
}

void CJigsawPaper::Skip()
{
    if (!MayAct(Slot::Play))
        return;
    ++m_skipCount;
    if (m_won)
        return;
    // The piece in the hand is laid with the others: left on the cursor it would be put down
    // again, off the finished letter, by the next click.
    if (PieceOf(m_cursorItem))
        SetItemOnCursor(nullptr, nullptr, nullptr);
    for (const CSpyItem* piece : m_pieces)
        RemoveFromInventory(*piece);
    AssembleAll();
    Complete();
}

// ---- Record -------------------------------------------------------------------------------------

void CJigsawPaper::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeU8(m_notStarted ? 1 : 0);
    if (m_notStarted)
        return;
    m_pulse.Save(out, *this);
    m_pairs.Save(out);
    out.writeU8(m_won ? 1 : 0);
    out.writeU8(m_raisePending ? 1 : 0);
}

void CJigsawPaper::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        bool notStarted = true;
        cAnimateItems::Record pulse;
        cScreenInventaryPair::Record pairs;
        bool won = false;
        bool raisePending = false;
    } own;
    // The pulse and the pairs' screen side hold this room's pieces only (a gone one is none).
    const auto isPiece = [this](const CSpyItem* item) {
        return !item || std::find(m_pieces.begin(), m_pieces.end(), item) != m_pieces.end();
    };
    const auto read = [this, &own, &isPiece](aByteReader& part, const cLoadContext& context) {
        if (!part.readFlag(own.notStarted))
            return false;
        if (own.notStarted)
            return true;
        if (!m_pulse.ReadRecord(part, context, own.pulse)
            || !m_pairs.ReadRecord(part, context, own.pairs))
            return false;
        if (!part.readFlag(own.won) || !part.readFlag(own.raisePending))
            return false;
        const auto& pulse = own.pulse;
        const bool pulseOwn = std::all_of(pulse.items.begin(), pulse.items.end(), isPiece)
            && std::all_of(pulse.savedStates.begin(), pulse.savedStates.end(),
                [&isPiece](
                    const cAnimateItems::sSavedState& state) { return isPiece(state.item); });
        const bool screenOwn = std::all_of(own.pairs.screenItems.begin(),
            own.pairs.screenItems.end(), [&isPiece](const auto& entry) {
                return entry.second && isPiece(entry.second) && entry.second->IsName(entry.first);
            });
        return pulseOwn && screenOwn;
    };
    const auto apply = [this, &own] {
        m_notStarted = own.notStarted;
        if (m_notStarted) {
            m_pulse.Stop();
            m_won = false;
            m_raisePending = false;
        } else {
            m_pulse.Apply(own.pulse);
            m_pairs.Apply(own.pairs);
            m_won = own.won;
            m_raisePending = own.raisePending;
        }
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "CJigsawPaper", { read, apply });
}
