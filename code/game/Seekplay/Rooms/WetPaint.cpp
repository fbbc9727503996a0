/*
 * Runs a puzzle in which a number hidden under paint layers is laid bare by rubbing with a rag.
 * Reset restores the paint, drops the number on a random layer and builds the eraser and the
 * tracker; from then on Update drives everything. Strokes go through the eraser, which thins the
 * alpha of the layer pictures, and after a stroke the mean alpha over the number's rectangle is
 * compared with the threshold to decide the win. Skip uses the same eraser and measure, moved by a
 * timer instead of the mouse. The layer pictures are thus the real state of the puzzle, and the
 * record stores their alphas.
 */
#include "Seekplay/Rooms/WetPaint.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/InputSource.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_random.h"
#include "util/a_rle.h"
#include "util/a_saturate.h"

#include <algorithm>
#include <cmath>
#include <utility>

A_OBJ_REGISTER(CRoomBase, CWetPaint);

namespace {

constexpr const char* kWetPaintPuzzleData = "PuzzleData";
constexpr const char* kWetPaintSteps = "STEPS";
constexpr const char* kLayerPrefix = "STEP";
constexpr const char* kNumber = "HNUM";
constexpr const char* kNumberRect = "HNUM_RECT";
constexpr const char* kRag = "#N_RAG";
// The number keeps this far from the sides of its layer.
constexpr int32_t kNumberMargin = 20;
// The automatic wipe starts this far below the number and turns this far above it.
constexpr float kWipeBelow = 10.f;
constexpr float kWipeAbove = 20.f;
// The tip balloon of a text hint, and its default width.
constexpr int32_t kWetPaintHintX = 160;
constexpr int32_t kWetPaintHintY = 60;
// Each pixel of a saved layer is one float.
constexpr size_t kAlphaBytes = 4;
// A saved layer is at least its name's zero byte and an RLE block's header.
constexpr size_t kMinLayerBytes = 1 + 8;

// The byte a saved alpha stands for; a value that is no number counts as paint.
uint32_t PaintAlphaByte(float alpha)
{
    if (std::isnan(alpha))
        return 0xFF;
    // The added half makes the cut to a byte round to the nearest level: alpha 128 is saved as
    // 128/255, gives 128.5 here and comes back as 128 even if the float was slightly off. Values
    // outside 0 to 1 are clamped to 0 or 255.
    return a_saturate<uint8_t>(static_cast<double>(alpha) * 255.0 + 0.5);
}

// Copies the common part of two pictures; false when either cannot be locked.
bool CopyPixels(aImage& to, aImage& from)
{
    aImage::LockInfo source;
    if (!from.lock(source, nullptr, true))
        return false;
    aImage::LockInfo target;
    if (!to.lock(target, nullptr, false)) {
        // The source is already locked at this point, so the failing path has to release it as
        // well.
        from.unlock();
        return false;
    }
    const int32_t width = std::min(source.rect.width, target.rect.width);
    const int32_t height = std::min(source.rect.height, target.rect.height);
    // Copied row by row because the two pictures may have different pitches. The pitch counts
    // pixels, not bytes, as it is added to a pixel pointer.
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(source.pixels + static_cast<ptrdiff_t>(y) * source.pitch, width,
            target.pixels + static_cast<ptrdiff_t>(y) * target.pitch);
    to.unlock();
    from.unlock();
    return true;
}

// A missing item still writes two floats, so the fields after it stay where LoadSelf reads them.
void WritePosition(aByteWriter& out, const CSpyItem* item)
{
    const aVector2 at = item ? item->GetPosition() : aVector2();
    out.writeF32(at.x);
    out.writeF32(at.y);
}

} // namespace

CWetPaint::CWetPaint() = default;
CWetPaint::~CWetPaint() = default;

// ---- Set-up -------------------------------------------------------------------------------------

void CWetPaint::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;

    // Settings go back to their defaults before the ini is read, so a key that is absent leaves
    // the default and not the value of an earlier call.
    m_threshold = kDefaultThreshold;
    m_eraseSpeed = kDefaultEraseSpeed;
    m_wetFragments.clear();
    m_rubSound = nullptr;
    m_clearedSound = nullptr;
    m_ragName.clear();
    if (m_roomIni.SelectSection(kWetPaintPuzzleData)) {
        m_threshold = m_roomIni.GetFloatDef("HomeNumberTransparency", kDefaultThreshold);
        if (m_roomIni.HasKey("EraseSpeed")) {
            // The limit 1/510 is half of one byte level (1/255). A speed that is not finite or not
            // above the limit is logged and the default stays.
            const double speed = m_roomIni.GetFloatDef("EraseSpeed", 0.f);
            // A pass must lower an alpha byte by at least one level.
            if (std::isfinite(speed) && speed > 1.0 / 510.0)
                m_eraseSpeed = speed;
            else
                a_log("CWetPaint: room '%s', [%s] EraseSpeed %g removes no paint: %g used",
                    m_name.c_str(), kWetPaintPuzzleData, speed, kDefaultEraseSpeed);
        }
        m_roomIni.GetList("WetItems", m_wetFragments);
        const std::string rubbing = m_roomIni.GetString("WetSound");
        const std::string cleared = m_roomIni.GetString("HomeNumberClearedSound");
        m_ragName = m_roomIni.GetString("WetItem");
        m_rubSound = rubbing.empty() ? nullptr : GetSound(rubbing);
        m_clearedSound = cleared.empty() ? nullptr : GetSound(cleared);
    }
    m_rag = FindRag();

    m_numberRect = FindItem(kNumberRect);
    m_layers.clear();
    const int32_t count = m_roomIni.GetIntDef(kWetPaintSteps, "count", 0);
    // Layers are numbered from 1 without gaps: with a count of 4 and no "STEP3", only STEP1 and
    // STEP2 are used.
    for (int32_t n = 1; n <= count; ++n) {
        CSpyItem* layer = FindItem(kLayerPrefix + std::to_string(n));
        if (!layer)
            break;
        m_layers.push_back(layer);
    }
    // Taken before any rubbing, because strokes change the layer pictures in place and Reset has
    // nothing else to restore them from.
    BackupPaint();
}

// Resolves the rag's name from the ini. A plain name is looked up in this room; with a colon, the
// part before it is the room and the part after it the item. Null means no rag for now, and Reset
// tries again.
CSpyItem* CWetPaint::FindRag() const
{
    if (m_ragName.empty())
        return nullptr;
    const size_t colon = m_ragName.find(':');
    if (colon == std::string::npos)
        return FindItem(m_ragName);
    // The other room may make its items after this one: asked quietly, and again at each reset.
    const std::string room = m_ragName.substr(0, colon);
    const std::string item = m_ragName.substr(colon + 1);
    if (!m_roomsManager || !m_roomsManager->HasItem(room, item))
        return nullptr;
    return m_roomsManager->GetItemInRoom(room, item);
}

// The eraser was built on the rag and the tracker on this room, so both go before the item
// pointers they may rely on. The pointers kept here do not own their items; m_items does.
void CWetPaint::ReleaseItemRefs()
{
    m_eraser.reset();
    m_tracker.reset();
    m_rag = nullptr;
    m_layers.clear();
    m_numberRect = nullptr;
    m_paintedLayer = nullptr;
    m_paintCopies.clear();
}

void CWetPaint::BackupPaint()
{
    m_paintCopies.clear();
    for (int32_t n = 1;; ++n) {
        const std::string name = kLayerPrefix + std::to_string(n);
        const CSpyItem* layer = FindItem(name);
        if (!layer)
            break;
        aImage* image = CWetEraser::ItemImage(layer);
        // A layer without a loaded picture gets no copy, and RestorePaint then leaves that layer
        // as it is.
        if (!image || !image->isLoaded())
            continue;
        aImage copy(image->getWidth(), image->getHeight());
        if (CopyPixels(copy, *image))
            m_paintCopies.insert_or_assign(name, std::move(copy));
    }
}

// Writes the copied pixels back into the pictures the layers already use, matched by item name, so
// the items keep their images.
void CWetPaint::RestorePaint()
{
    for (CSpyItem* layer : m_layers) {
        const auto copy = m_paintCopies.find(layer->GetName());
        aImage* image = CWetEraser::ItemImage(layer);
        if (copy != m_paintCopies.end() && image)
            CopyPixels(*image, copy->second);
    }
}

void CWetPaint::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    // A rag from another room may not have existed when this room was loaded. It is looked up
    // again before the eraser is built, since the eraser receives the pointer once, in its
    // constructor.
    if (!m_rag) {
        m_rag = FindRag();
        if (!m_rag && !m_ragName.empty())
            a_log("CWetPaint: room '%s', no rag '%s': the paint cannot be rubbed", m_name.c_str(),
                m_ragName.c_str());
    }
    m_eraser = std::make_unique<CWetEraser>(m_rag, m_eraseSpeed);
    if (CSpyItem* number = FindItem(kNumber))
        number->SetVisible(false);
    // The number must be placed before the search below, which looks for the layer lying over the
    // new position.
    PlaceNumber();
    RestorePaint();

    m_paintedLayer = nullptr;
    if (m_numberRect) {
        const SPixelBox rect = SPixelBox::Of(*m_numberRect);
        for (CSpyItem* layer : m_layers)
            if (SPixelBox::Of(*layer).Holds(rect)) {
                // The first layer whose box holds the whole rectangle wins. When none does, the
                // pointer stays null, MeasureCover has no result and rubbing goes by a cover of 1.
                m_paintedLayer = layer;
                break;
            }
    }

    // A second game starts as the first did: not solved, nothing wiping.
    m_solved = false;
    m_skipping = false;
    m_wipeTimer = 0.f;
    m_rubStopTimer = 0.f;
    m_numberDelay = 0.f;
    m_propertys.m_puzzleRunning = false;
    ShowPuzzlePanel();
    m_tracker = std::make_unique<CWetPaintItems>(this, m_roomsManager, &m_roomIni, true);
}

void CWetPaint::PlaceNumber()
{
    if (m_layers.empty() || !m_numberRect)
        return;
    const CSpyItem* layer = m_layers[static_cast<size_t>(a_rand()) % m_layers.size()];
    const aVector2 at = layer->GetPosition();
    const int32_t layerWidth = layer->GetWidthInt();
    const int32_t layerHeight = layer->GetHeightInt();
    const int32_t width = m_numberRect->GetWidthInt();
    const int32_t height = m_numberRect->GetHeightInt();
    // For a layer 200 wide and a rectangle 60 wide the range is 200 - 60 - 40 = 100, so dx is at
    // most 119 and the right edge stays at least 20 from the layer's side. For a layer 90 wide the
    // range is -10 and dx becomes (90 - 60) / 2 = 15.
    const int32_t range = layerWidth - width - 2 * kNumberMargin;
    // A layer too narrow for the margins takes the number in its middle.
    const int32_t dx = range > 0 ? kNumberMargin + a_rand() % range : (layerWidth - width) / 2;
    const aVector2 rect(
        at.x + static_cast<float>(dx), at.y + static_cast<float>((layerHeight - height) / 2));
    // The rectangle is what the cover is measured on; the visible number is then centred on it, so
    // the two must be moved together.
    m_numberRect->SetPosition(rect, true);
    if (CSpyItem* number = FindItem(kNumber))
        number->SetPosition(
            aVector2(rect.x + static_cast<float>((width - number->GetWidthInt()) / 2),
                rect.y + static_cast<float>((height - number->GetHeightInt()) / 2)),
            true);
}

// ---- Entering and leaving -----------------------------------------------------------------------

void CWetPaint::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    // A delay above zero is what tells Update to show the number. It stays hidden until the delay
    // has run out in an active, unpaused frame; zero would mean that nothing is waiting to be
    // shown.
    m_numberDelay = 0.01f;
    if (m_tracker)
        m_tracker->SetPersonage(m_personages ? m_personages->GetCurrentPersonage() : nullptr);
}

void CWetPaint::Leave()
{
    if (!MayAct(Slot::Leave))
        return;
    // Hidden on the way out, so the next entry starts without the number and brings it up again
    // through the delay.
    if (CSpyItem* number = FindItem(kNumber))
        number->SetVisible(false);
    CRoomBase::Leave();
}

// ---- The frame ----------------------------------------------------------------------------------

int32_t CWetPaint::Update(float dt, bool paused)
{
    const int32_t state = CRoomBase::Update(dt, paused);
    if (paused || !IsActive())
        return state;
    if (m_tracker)
        m_tracker->Update(dt);
    // Once solved, the rag is no longer handed out and the puzzle is not started again.
    if (!m_solved)
        UpdateRagAndSkip();
    if (m_numberDelay > 0.f) {
        m_numberDelay -= dt;
        if (m_numberDelay <= 0.f) {
            m_numberDelay = 0.f;
            if (CSpyItem* number = FindItem(kNumber))
                number->SetVisible(true);
        }
    }
    UpdateRubbing(dt);
    if (m_skipping)
        AutoWipe(dt);
    // The member is returned rather than the value from the base call, because a stroke or the
    // automatic wipe above may have finished the puzzle in this frame.
    return m_state;
}

CSpyItem* CWetPaint::StreetItem(const std::string& name) const
{
    const std::string street = CWetPaintItems::kStreetRoom;
    if (!m_roomsManager || !m_roomsManager->HasItem(street, name))
        return nullptr;
    return m_roomsManager->GetItemInRoom(street, name);
}

// Pending means that the street's all-found item exists and is still hidden. Where that item or
// the room manager is missing, nothing is pending and rubbing is not held back.
bool CWetPaint::StreetSearchPending() const
{
    const CSpyItem* allFound = StreetItem(CWetPaintItems::kAllFoundItem);
    return allFound && !allFound->IsVisible();
}

// An item counts as found once it is no longer visible. It is a wet one when its name contains one
// of the fragments anywhere, so the fragment "WET" matches both "WET1" and "OLDWET".
bool CWetPaint::HasFoundWetItem() const
{
    if (m_wetFragments.empty())
        return false;
    for (const auto& owned : m_items.GetItems()) {
        const std::string& name = owned->GetName();
        const bool wet = std::any_of(
            m_wetFragments.begin(), m_wetFragments.end(), [&name](const std::string& fragment) {
                return name.find(fragment) != std::string::npos;
            });
        if (wet && !owned->IsVisible())
            return true;
    }
    return false;
}

void CWetPaint::UpdateRagAndSkip()
{
    CSpyItem* rag = StreetItem(kRag);
    // The rag is handed over after the first wet item has been found. It is out of the inventory
    // while it is carried, so the cursor is checked too; without that, a second entry would be
    // added in mid-stroke.
    if (rag && rag->GoesToInventory() && m_personage && !m_personage->GetInventory().HasItem(kRag)
        && m_cursorItem != rag && HasFoundWetItem()) {
        rag->SetVisible(true);
        m_personage->GetInventory().AddItem(rag);
    }
    // Polled each frame while the running flag is down, so the puzzle starts whenever the street
    // search ends, even if that was before this entry.
    if (!m_propertys.m_puzzleRunning) {
        const CSpyItem* allFound = StreetItem(CWetPaintItems::kAllFoundItem);
        if (allFound && allFound->IsVisible())
            StartPuzzle();
    }
}

// Deliberately empty: it replaces the room's own handling of a carried item, so a press with the
// rag is left to UpdateRubbing, which reads the button itself.
void CWetPaint::UpdateMouseWithItem(float dt)
{
    (void)dt;
}

void CWetPaint::UpdateRubbing(float dt)
{
    if (m_skipping || !m_eraser || !m_rag || m_cursorItem != m_rag || m_state != kPlaying)
        return;
    const aVector2 at = m_rag->GetPosition();
    const int32_t button = Input().GetButtonState(0);
    bool rubbing = false;
    // A press begins a stroke with Wipe and a held button carries it on with MoveTo. The win is
    // tested after both, since either can remove the last paint needed.
    if (button == INPUT_PRESSED) {
        if (StreetSearchPending() && m_eraser->Touches(at, m_layers)) {
            ShowMessage("CannotRemovePaint");
            return;
        }
        rubbing = m_eraser->Wipe(at, m_layers);
        CheckSolved();
    } else if (button == INPUT_HELD) {
        // Same refusal as on the press, but silent; a message here would be raised again on each
        // frame the button is held.
        if (StreetSearchPending() && m_eraser->Touches(at, m_layers))
            return;
        rubbing = m_eraser->MoveTo(at, m_layers);
        CheckSolved();
    }
    // Also reached with the button up, when `rubbing` is false, so that the sound can run out
    // after the stroke.
    UpdateRubSound(rubbing, dt);
}

// Keeps one sound going across short breaks. Frames without rubbing add up in the timer and stop
// the sound only at kRubSoundTail; any rubbing sets the timer back to zero.
void CWetPaint::UpdateRubSound(bool rubbing, float dt)
{
    if (!m_rubSound)
        return;
    if (rubbing) {
        if (!m_rubSound->IsPlaying())
            m_rubSound->Play(false, false);
        m_rubStopTimer = 0.f;
    } else if (m_rubSound->IsPlaying()) {
        m_rubStopTimer += dt;
        if (m_rubStopTimer >= kRubSoundTail)
            m_rubSound->Stop();
    }
}

// ---- The paint over the number ------------------------------------------------------------------

std::optional<float> CWetPaint::MeasureCover() const
{
    if (!m_numberRect || !m_paintedLayer)
        return std::nullopt;
    aImage* image = CWetEraser::ItemImage(m_paintedLayer);
    if (!image)
        return std::nullopt;
    const SPixelBox rect = SPixelBox::Of(*m_numberRect);
    const SPixelBox layer = SPixelBox::Of(*m_paintedLayer);
    const int64_t area = rect.width * rect.height;
    // An empty rectangle would lead to a division by zero below.
    if (area == 0)
        return std::nullopt;
    aImage::LockInfo lock;
    if (!image->lock(lock, nullptr, true))
        return std::nullopt;
    // The rectangle on the picture; what lies beyond the picture counts as paint.
    const int64_t dx = rect.x - layer.x;
    const int64_t dy = rect.y - layer.y;
    // The rectangle is clipped to the picture so the loops stay within its pixels. Without an
    // overlap the loops are skipped, `inside` stays 0 and the result is 1.
    const int64_t left = std::max<int64_t>(dx, 0);
    const int64_t top = std::max<int64_t>(dy, 0);
    const int64_t right = std::min<int64_t>(dx + rect.width, lock.rect.width);
    const int64_t bottom = std::min<int64_t>(dy + rect.height, lock.rect.height);
    uint64_t alphas = 0;
    int64_t inside = 0;
    if (left < right && top < bottom) {
        inside = (right - left) * (bottom - top);
        for (int64_t y = top; y < bottom; ++y) {
            const uint32_t* row = lock.pixels + y * lock.pitch;
            for (int64_t x = left; x < right; ++x)
                alphas += row[x] >> 24;
        }
    }
    image->unlock();
    // Example: a 10 by 10 rectangle has 80 pixels on the picture, each with alpha 51. Their sum is
    // 4080 / 255 = 16, the 20 pixels outside add 20, and the cover is 36 / 100 = 0.36.
    const double sum = static_cast<double>(alphas) / 255.0 + static_cast<double>(area - inside);
    return static_cast<float>(sum / static_cast<double>(area));
}

float CWetPaint::GetPaintCover() const
{
    return MeasureCover().value_or(1.f);
}

void CWetPaint::CheckSolved()
{
    // The solved check comes first, so rubbing on after the win neither completes the puzzle twice
    // nor repeats the sound. The sound belongs to a win by hand; Skip calls Solve directly and
    // stays without it.
    if (m_solved || GetPaintCover() > m_threshold)
        return;
    Solve();
    if (m_clearedSound)
        m_clearedSound->Play(false, false);
}

void CWetPaint::Solve()
{
    m_solved = true;
    m_skipping = false;
    // The carried item goes into the inventory before the cursor is cleared, so it is not lost.
    // One that does not go to the inventory stays on the cursor.
    if (CSpyItem* held = m_cursorItem; held && held->GoesToInventory() && m_personage) {
        m_personage->GetInventory().AddItem(held);
        SetItemOnCursor(nullptr, nullptr, nullptr);
    }
    CompletePuzzle(SpyNames::kWinPuzzle);
}

// ---- Skip ---------------------------------------------------------------------------------------

void CWetPaint::Skip()
{
    if (m_state != kPlaying || m_solved)
        return;
    // Confirmed from the panel, the room's own wipe is the whole of Skip.
    if (!m_dialogs || m_dialogs->GetSolveConfirm().GetState() != 3)
        CRoomBase::Skip();
    // Only starts the wipe; AutoWipe does the work in later frames. While the flag is up, rubbing
    // by hand and hints are off.
    m_skipping = true;
    m_wipeTimer = 0.f;
    m_wipeBestCover = GetPaintCover();
    m_wipeIdleMoves = 0;
    if (m_numberRect) {
        const aVector2 at = m_numberRect->GetPosition();
        // The point lies below the rectangle's bottom edge on purpose: that makes the first
        // AutoWipe move take its first branch, which sets the starting corner and the upward
        // direction.
        m_wipePoint
            = aVector2(at.x, at.y + static_cast<float>(m_numberRect->GetHeightInt()) + kWipeBelow);
    }
}

// Makes at most one move per kWipeInterval. The rag goes in a zigzag over the rectangle, up to
// kWipeAbove over its top and down again, until the cover is low enough or stops falling.
void CWetPaint::AutoWipe(float dt)
{
    m_wipeTimer += dt;
    if (m_wipeTimer < kWipeInterval)
        return;
    m_wipeTimer = 0.f;
    // Without the parts to wipe with or to measure on, Skip ends at once.
    if (!m_numberRect || !m_rag || !m_eraser || !MeasureCover()) {
        Solve();
        return;
    }
    const aVector2 at = m_numberRect->GetPosition();
    const auto width = static_cast<float>(m_numberRect->GetWidthInt());
    const auto height = static_cast<float>(m_numberRect->GetHeightInt());
    const auto rag = static_cast<float>(m_rag->GetWidthInt());
    // At either end the point is put back on the boundary itself. Both tests are strict, so the
    // next call goes on to the rows instead of turning again.
    if (m_wipePoint.y > at.y + height) {
        m_wipePoint = aVector2(at.x - rag, at.y + height);
        s_wipeStep = -kWipeRowStep;
        m_eraser->Wipe(m_wipePoint, m_layers);
    } else if (m_wipePoint.y < at.y - kWipeAbove) {
        m_wipePoint = aVector2(at.x - rag, at.y - kWipeAbove);
        s_wipeStep = kWipeRowStep;
        m_eraser->Wipe(m_wipePoint, m_layers);
    } else {
        // Each row takes two moves: one across to the right edge, then one back to the left that
        // also steps to the next row. The left end lies a rag's width outside, so the rag starts
        // clear of the number.
        if (m_wipePoint.x < at.x + width) {
            m_wipePoint.x = at.x + width;
        } else {
            m_wipePoint.x = at.x - rag;
            m_wipePoint.y += s_wipeStep;
        }
        m_eraser->MoveTo(m_wipePoint, m_layers);
    }

    const std::optional<float> cover = MeasureCover();
    if (!cover || *cover <= m_threshold) {
        Solve();
        return;
    }
    // A whole sweep up and down that thins the paint no further ends Skip: the rag cannot reach
    // what is left.
    const int64_t sweep = 4 * (static_cast<int64_t>(height + kWipeAbove) / 10 + 2) + 4;
    // With a height of 60 the limit is 4 * (80 / 10 + 2) + 4 = 44, from two moves a row in both
    // directions plus some slack. The 45th move in a row without a new lowest cover ends the wipe,
    // and any improvement starts the count again.
    if (*cover < m_wipeBestCover) {
        m_wipeBestCover = *cover;
        m_wipeIdleMoves = 0;
    } else if (++m_wipeIdleMoves > sweep) {
        Solve();
    }
}

// ---- Hints --------------------------------------------------------------------------------------

bool CWetPaint::WetItemsPending() const
{
    const std::string street = CWetPaintItems::kStreetRoom;
    if (!m_roomsManager || !m_roomsManager->HasRoom(street))
        return true;
    auto* owner = dynamic_cast<IWetPaintItemsOwner*>(m_roomsManager->GetRoom(street));
    const CWetPaintItems* tracker = owner ? owner->GetWetPaintItems() : nullptr;
    return tracker && tracker->HasVisibleWetItem(m_name);
}

bool CWetPaint::IsHintAvailable() const
{
    if (m_skipping)
        return false;
    // After the win a hint is refused while wet items are pending. Before it, the same condition
    // makes ShowHint fall back to the room's own hints.
    if (m_solved && WetItemsPending())
        return false;
    return m_runningHints.empty();
}

void CWetPaint::ShowTextHint(const std::string& key)
{
    if (!m_dialogs || !m_resources)
        return;
    m_dialogs->GetTipManager().ShowUserTip(m_resources->GetLocaleServer()->GetString(key, m_name),
        kWetPaintHintX, kWetPaintHintY, -1, -1, 1);
    // A text hint costs nothing.
    CDialogSeekplayPanel& panel = m_dialogs->GetPanel();
    panel.SetHintsCount(panel.GetHintsCount() + 1);
}

// Chooses by progress: wet items left give the room's usual hint, a finished street search gives
// the text about the puzzle, and otherwise a text sends the player back to the search.
void CWetPaint::ShowHint()
{
    if (WetItemsPending()) {
        CRoomBase::ShowHint();
        return;
    }
    const CSpyItem* allFound = StreetItem(CWetPaintItems::kAllFoundItem);
    if (allFound && allFound->IsVisible()) {
        for (auto& list : m_hintLists)
            list.clear();
        ShowTextHint("Hint");
    } else {
        ShowTextHint("FindAllISpyBefore");
    }
}

// ---- Record -------------------------------------------------------------------------------------

void CWetPaint::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    WritePosition(out, FindItem(kNumber));
    WritePosition(out, m_numberRect);
    out.writeString(m_paintedLayer ? m_paintedLayer->GetName() : std::string());
    // Only a picture that can be read is written: the count first.
    std::vector<std::pair<const CSpyItem*, aImage*>> saved;
    for (const CSpyItem* layer : m_layers) {
        aImage* image = CWetEraser::ItemImage(layer);
        aImage::LockInfo lock;
        // A trial lock: the count is written ahead of the layers, so unreadable pictures have to
        // be dropped before it is known.
        if (!image || !image->lock(lock, nullptr, true))
            continue;
        image->unlock();
        saved.emplace_back(layer, image);
    }
    out.writeI32(static_cast<int32_t>(saved.size()));
    for (const auto& [layer, image] : saved) {
        out.writeString(layer->GetName());
        aImage::LockInfo lock;
        image->lock(lock, nullptr, true);
        // Marks where the raw floats begin, so the packing covers them and leaves the name before
        // them plain. A 100 by 50 picture gives 5000 floats, or 20000 bytes, before packing.
        const size_t begin = out.size();
        for (int32_t y = 0; y < lock.rect.height; ++y) {
            const uint32_t* row = lock.pixels + static_cast<ptrdiff_t>(y) * lock.pitch;
            for (int32_t x = 0; x < lock.rect.width; ++x)
                out.writeF32(static_cast<float>(row[x] >> 24) / 255.f);
        }
        image->unlock();
        RleCompress(out, begin);
    }
}

// Works in two steps: `read` parses into `own` without touching the room, and `apply` then moves
// the items and writes the pictures. A record refused in `read` thus leaves this puzzle's items
// and paint unchanged.
void CWetPaint::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Layer {
        CSpyItem* item = nullptr;
        std::vector<uint8_t> alphas;
    };
    struct Own {
        aVector2 number;
        aVector2 rect;
        std::string painted;
        std::vector<Layer> layers;
        std::vector<std::string> dropped;
    } own;
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        (void)context;
        own.number.x = part.readF32();
        own.number.y = part.readF32();
        own.rect.x = part.readF32();
        own.rect.y = part.readF32();
        own.painted = part.readString();
        const int32_t count = part.readI32();
        // The count is limited by the bytes left before the loop relies on it: with 90 bytes
        // remaining and at least 9 per layer, anything above 10 is refused. Positions that are not
        // finite are refused too.
        if (part.failed() || !std::isfinite(own.number.x) || !std::isfinite(own.number.y)
            || !std::isfinite(own.rect.x) || !std::isfinite(own.rect.y) || count < 0
            || static_cast<size_t>(count) > part.remaining() / kMinLayerBytes)
            return false;
        for (int32_t i = 0; i < count; ++i) {
            const std::string name = part.readString();
            // Unpacked before the layer is looked up, because the block must be consumed even for
            // an unknown name to reach the next layer.
            std::vector<uint8_t> alphas = RleDecompress(part);
            if (part.failed())
                return false;
            const auto layer = std::find_if(m_layers.begin(), m_layers.end(),
                [&name](const CSpyItem* item) { return item->IsName(name); });
            const aImage* image = layer != m_layers.end() ? CWetEraser::ItemImage(*layer) : nullptr;
            const size_t expected
                = image ? size_t(image->getWidth()) * size_t(image->getHeight()) * kAlphaBytes : 0;
            // A layer that is gone or has another size is dropped alone and the rest still loads.
            // The exact size also ensures that `apply` has one float for each pixel of the
            // picture.
            if (!image || alphas.size() != expected) {
                own.dropped.push_back(name);
                continue;
            }
            own.layers.push_back({ *layer, std::move(alphas) });
        }
        return true;
    };
    const auto apply = [this, &own] {
        if (CSpyItem* number = FindItem(kNumber))
            number->SetPosition(own.number, true);
        if (m_numberRect)
            m_numberRect->SetPosition(own.rect, true);
        // Found again by name; a name that matches no layer leaves the pointer null.
        m_paintedLayer = nullptr;
        for (CSpyItem* layer : m_layers)
            if (layer->IsName(own.painted))
                m_paintedLayer = layer;
        for (const std::string& name : own.dropped)
            a_log("CWetPaint::LoadSelf(). Room '%s': the saved paint of '%s' does not fit the "
                  "room, passed over",
                m_name.c_str(), name.c_str());
        for (const Layer& layer : own.layers) {
            aImage* image = CWetEraser::ItemImage(layer.item);
            aImage::LockInfo lock;
            if (!image || !image->lock(lock, nullptr, false))
                continue;
            // Read back row by row, in the order SaveSelf wrote them. Only the top byte of a pixel
            // is replaced, so the colours remain those of the room's picture.
            aByteReader alphas(layer.alphas.data(), layer.alphas.size());
            for (int32_t y = 0; y < lock.rect.height; ++y) {
                uint32_t* row = lock.pixels + static_cast<ptrdiff_t>(y) * lock.pitch;
                for (int32_t x = 0; x < lock.rect.width; ++x)
                    row[x] = (row[x] & 0x00FFFFFFu) | (PaintAlphaByte(alphas.readF32()) << 24);
            }
            image->unlock();
        }
        // The record has no flag of its own: a solved room shows its win item.
        const CSpyItem* win = FindItem(SpyNames::kWinPuzzle);
        m_solved = win && win->IsVisible();
        // An automatic wipe is not carried over: a game saved in the middle of one loads with the
        // paint as thin as it was then, and Skip has to be chosen again.
        m_skipping = false;
    };
    LoadRoomRecord(system, in, "CWetPaint", { read, apply });
}
