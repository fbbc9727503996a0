/*
 * Runs a dark room searched by flashlight by rewriting the alpha bytes of one overlay picture.
 * Reset finds the overlay and samples its resting alpha. After that, each unpaused Update of an
 * active, unfinished room switches between dark and lit, checks whether the personage's search is
 * done, and moves the hole along with the flashlight. m_lightRect ties these steps together: it
 * names the pixels to put back to the resting alpha, so the old rectangle has to be restored
 * before a new one replaces it. Saving writes the rectangle and the alphas together, so that a
 * hole open at that moment can still be closed after loading.
 */
#include "Seekplay/Rooms/TreeHollow.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Puzzles/WetEraser.h"
#include "Seekplay/ScrAdapter.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_image.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_saturate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

A_OBJ_REGISTER(CRoomBase, CTreeHollow);

namespace {

constexpr const char* kHider = "HIDER";
constexpr const char* kFlash = "FLASH";
constexpr const char* kMask = "FLASH_MASK";
constexpr const char* kNote = "NOTE";
constexpr const char* kMoxa = "MSGFROMMOXA";
constexpr const char* kLightRemark = "FlashlightOn";
constexpr const char* kTreeHollowPuzzleData = "PuzzleData";
// Alpha is the top byte of a pixel; this mask keeps the three colour bytes below it.
constexpr uint32_t kTreeHollowColourBits = 0x00FFFFFFu;
constexpr float kByteToUnit = 1.f / 255.f;

// The alpha byte a pixel of alpha a keeps under a mask pixel of alpha m, through the colour
// conversion: one table for every room.
const CTreeHollow::HoleTable& Lowered()
{
    // Filled on the first call and kept, so the pixel loop looks a result up instead of converting
    // floats. With a = 200 and m = 50 the entry is 150; with a = 50 and m = 200 the difference is
    // negative and ToByte makes it 0.
    static const std::unique_ptr<CTreeHollow::HoleTable> table = [] {
        auto made = std::make_unique<CTreeHollow::HoleTable>();
        for (uint32_t a = 0; a < 256; ++a)
            for (uint32_t m = 0; m < 256; ++m)
                (*made)[a][m]
                    = uint8_t(CTreeHollow::ToByte(CTreeHollow::ToUnit(a) - CTreeHollow::ToUnit(m)));
        return made;
    }();
    return *table;
}

bool SameRect(const aRect& a, const aRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

using Span = CTreeHollow::Span;

float CTreeHollow::ToUnit(uint32_t byte)
{
    return static_cast<float>(byte & 0xFFu) * kByteToUnit;
}

uint32_t CTreeHollow::ToByte(float value)
{
    if (value >= 1.f)
        return 255;
    // Written as a negation so that NaN lands here too: a comparison with NaN is false, and
    // casting NaN to an integer would be undefined.
    if (!(value > 0.f))
        return 0;
    // Adding a half rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint32_t>(value * 255.f + 0.5f);
}

// ---- Set-up -------------------------------------------------------------------------------------

void CTreeHollow::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // The base step decides the state; the room's own keys are read only when it ended as loaded.
    if (m_state != kLoaded)
        return;
    if (m_roomIni.SelectSection(kTreeHollowPuzzleData) && m_roomIni.HasKey("phoneMessages")) {
        std::vector<std::string> messages;
        m_roomIni.GetList("phoneMessages", messages);
        // Appended, so entries already in the list stay in front of the new ones.
        m_phoneMessages.insert(m_phoneMessages.end(), messages.begin(), messages.end());
    }
}

void CTreeHollow::ReleaseItemRefs()
{
    // The picture is borrowed from the item and not deleted here. The methods that use the pointer
    // test it for null, so clearing it turns them into no-ops for the overlay.
    m_overlay = nullptr;
}

CSpyItem* CTreeHollow::Required(const char* name)
{
    CSpyItem* item = FindItem(name);
    // Finish and FollowFlashlight can ask for the same missing name frame after frame; the list of
    // names already said keeps that from filling the log.
    if (!item && std::find(m_reported.begin(), m_reported.end(), name) == m_reported.end()) {
        a_log("CTreeHollow: room '%s' has no item '%s'; its step is passed over", m_name.c_str(),
            name);
        m_reported.emplace_back(name);
    }
    return item;
}

void CTreeHollow::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    m_reported.clear();
    CSpyItem* hider = Required(kHider);
    m_overlay = CWetEraser::ItemImage(hider);
    if (hider && !m_overlay)
        a_log("CTreeHollow: room '%s', '%s' has no picture: nothing is holed", m_name.c_str(),
            kHider);
    // One pixel's alpha, read without a lock: a lock keeps a copy of the whole darkness from the
    // case's start, when only opening the hole needs one.
    if (m_overlay && m_overlay->getWidth() > 0 && m_overlay->getHeight() > 0)
        m_baseAlpha = ToUnit(m_overlay->getAlpha(0, 0));
    // Closes a hole left from before the reset. It needs both the overlay and the resting alpha,
    // so it comes after the lines that set them.
    RestoreLightRect();
    m_lightMsgShown = false;
    m_moxaShown = false;
    m_reserved = 0;
    m_finished = false;
}

// ---- Darkness and the hole ----------------------------------------------------------------------

void CTreeHollow::SetDark(bool dark)
{
    // The other items are faded and not hidden, which leaves their visibility flags alone.
    // Complete reads such a flag on the message item to tell when it has been hidden again.
    for (const auto& item : m_items.GetItems()) {
        if (item->IsName(kHider))
            item->SetVisible(dark);
        else
            item->SetAlpha(dark ? 0.f : 1.f, false);
    }
}

void CTreeHollow::RestoreLightRect()
{
    if (!m_overlay)
        return;
    // A rectangle from a saved game may reach past the picture.
    const Span hole
        = Span::Of(m_lightRect).Clip({ 0, 0, m_overlay->getWidth(), m_overlay->getHeight() });
    if (hole.Empty())
        return;
    const aRect area = hole.ToRect();
    aImage::LockInfo lock;
    // Only the hole's area is locked. Calls that write pixels pass false as the last argument,
    // calls that only read them pass true.
    if (!m_overlay->lock(lock, &area, false))
        return;
    RestoreIn(lock, hole);
    m_overlay->unlock();
}

void CTreeHollow::RestoreIn(const aImage::LockInfo& lock, const Span& hole) const
{
    // Only pixels off the resting alpha are written: a byte's value decides it.
    std::array<bool, 256> off {};
    // The float comparison is done once per byte value and not once per pixel. With a resting
    // alpha byte of 204 only entry 204 is false, and a pixel 0x40112233 becomes 0xCC112233.
    for (uint32_t a = 0; a < 256; ++a)
        off[a] = ToUnit(a) != m_baseAlpha;
    const uint32_t base = ToByte(m_baseAlpha) << 24;
    for (int64_t y = hole.y0; y < hole.y1; ++y) {
        // Shifts the row pointer so that it can be indexed with picture coordinates, although the
        // locked memory starts at the rectangle's corner. The pitch counts pixels, not bytes. For
        // a lock at (100, 40) with pitch 512, pixel (103, 42) is pixels + 2 * 512 + 3.
        uint32_t* row = lock.pixels + (y - lock.rect.y) * lock.pitch - lock.rect.x;
        for (int64_t x = hole.x0; x < hole.x1; ++x)
            if (off[row[x] >> 24])
                row[x] = (row[x] & kTreeHollowColourBits) | base;
    }
}

// Written to be run repeatedly: Complete calls it each frame until the room is finished, and Skip
// calls it too. Each step tests the current state first, so the flashlight is taken and the note
// added once.
void CTreeHollow::Finish()
{
    if (CSpyItem* hider = Required(kHider))
        hider->SetVisible(true);
    CInventory* inventory = m_personage ? &m_personage->GetInventory() : nullptr;
    if (m_cursorItem && m_cursorItem->IsName(kFlash)) {
        // The pointer is copied because the next call empties the cursor, and the item still has
        // to be hidden afterwards.
        CSpyItem* flash = m_cursorItem;
        SetItemOnCursor(nullptr, nullptr, nullptr);
        flash->SetVisible(false);
    } else if (inventory && inventory->HasItem(kFlash)) {
        inventory->RemoveItem(kFlash);
    }
    if (inventory && !inventory->HasItem(kNote))
        if (CSpyItem* note = Required(kNote)) {
            note->SetVisible(true);
            inventory->AddItem(note);
        }
}

aVector2 CTreeHollow::RoomPosition(CSpyItem& item) const
{
    if (const CScrAdapter<CSpyItem>* adapter = item.GetScrAdapter())
        return adapter->GetPosition();
    const aVector2 at = item.GetPosition();
    // Without an adapter the position is a screen one: the room's offset is removed, then its
    // scale. An item at x = 300 in a room at x = 100 with scale 2 is at 100.
    return { (at.x - m_position.x) / m_scale.x, (at.y - m_position.y) / m_scale.y };
}

void CTreeHollow::FollowFlashlight(CSpyItem& flash)
{
    CSpyItem* hider = Required(kHider);
    CSpyItem* mask = Required(kMask);
    if (!hider || !m_overlay || !mask)
        return;
    // The flag is off while the item is measured and goes back on at the end of the method. The
    // early returns stand above this line, so none of them leaves it off.
    flash.SetInInventory(false);
    const aVector2 at = RoomPosition(flash);
    const double cx = double(at.x) + double(flash.GetWidthInt() >> 1);
    const double cy = double(at.y) + double(flash.GetHeightInt() >> 1);
    const int64_t w = mask->GetWidthInt();
    const int64_t h = mask->GetHeightInt();
    const auto whole = [](double v) {
        // Casting a non-finite or huge double to an integer is undefined, so the first becomes 0
        // and the second is clamped. The bound also leaves ample room for adding widths and
        // heights.
        return std::isfinite(v) ? static_cast<int64_t>(std::clamp(v, -1e9, 1e9)) : int64_t(0);
    };
    // Only the corner of this span is used; lightSpan below adds the size. A 64 x 32 flashlight at
    // (200, 120) has its centre at (232, 136), so a 100 x 80 mask starts at (182, 96).
    const Span light { whole(cx - double(w >> 1)), whole(cy - double(h >> 1)), 0, 0 };
    const Span lightSpan { light.x0, light.y0, light.x0 + w, light.y0 + h };
    const aVector2 hiderAt = RoomPosition(*hider);
    const Span overlayRect { whole(hiderAt.x), whole(hiderAt.y),
        whole(hiderAt.x) + hider->GetWidthInt(), whole(hiderAt.y) + hider->GetHeightInt() };
    // The rectangles are used as overlay pixels: clipped to the picture as well.
    const Span picture { 0, 0, m_overlay->getWidth(), m_overlay->getHeight() };
    const Span cut = lightSpan.Clip(overlayRect).Clip(picture);
    // A pointer that has not moved the hole by a whole pixel gives the same rectangle, and both
    // locks are saved.
    if (!cut.Empty() && !SameRect(cut.ToRect(), m_lightRect)) {
        // The old hole closes and the new one opens under one lock of the rectangle holding
        // both, so that only that part goes back to the renderer.
        const Span old = Span::Of(m_lightRect).Clip(picture);
        // An empty old span is left out, because its zero corner would stretch the union to the
        // picture's origin. Otherwise x ranges 10 to 50 and 40 to 80 give 10 to 80.
        const Span both = old.Empty() ? cut
                                      : Span { std::min(old.x0, cut.x0), std::min(old.y0, cut.y0),
                                            std::max(old.x1, cut.x1), std::max(old.y1, cut.y1) };
        const aRect area = both.ToRect();
        aImage* maskImage = CWetEraser::ItemImage(mask);
        aImage::LockInfo over;
        aImage::LockInfo shape;
        const bool overLocked = m_overlay->lock(over, &area, false);
        // The old hole closes before the new one is cut. In the other order the pixels they share
        // would lose the new hole again.
        if (overLocked && !old.Empty())
            RestoreIn(over, old);
        const bool shapeLocked = overLocked && maskImage && maskImage->lock(shape, nullptr, true);
        if (shapeLocked) {
            const HoleTable& lower = Lowered();
            // Mask pixels beyond its picture are transparent: the hole is cut to it too.
            const Span drawn = cut.Clip(
                { light.x0, light.y0, light.x0 + shape.rect.width, light.y0 + shape.rect.height });
            for (int64_t y = drawn.y0; y < drawn.y1; ++y) {
                uint32_t* row = over.pixels + (y - over.rect.y) * over.pitch - over.rect.x;
                // Shifted by the light's corner, so overlay column x finds its mask column even
                // when the hole is clipped. With light.x0 = -20, overlay column 0 reads mask
                // column 20.
                const uint32_t* maskRow = shape.pixels + (y - light.y0) * shape.pitch - light.x0;
                for (int64_t x = drawn.x0; x < drawn.x1; ++x) {
                    const uint32_t m = maskRow[x] >> 24;
                    if (m != 0)
                        row[x] = (row[x] & kTreeHollowColourBits)
                            | (uint32_t(lower[row[x] >> 24][m]) << 24);
                }
            }
            maskImage->unlock();
        }
        if (overLocked)
            m_overlay->unlock();
        // The test above compares cut, so cut is kept and not the possibly smaller drawn.
        m_lightRect = cut.ToRect();
    }
    flash.SetInInventory(true);
}

// ---- The frame ----------------------------------------------------------------------------------

int32_t CTreeHollow::Update(float dt, bool paused)
{
    // The base runs even when the room is paused or finished, and its state is what every path
    // returns.
    const int32_t state = CRoomBase::Update(dt, paused);
    if (paused || m_finished || !IsActive())
        return state;
    if (m_cursorItem && !m_lightMsgShown) {
        m_lightMsgShown = true;
        ShowMessage(kLightRemark);
    }
    // The visibility of this item is the record of dark or lit. Testing it first means SetDark
    // walks the items only on a change.
    if (CSpyItem* hider = FindItem(kHider)) {
        if (m_cursorItem && hider->IsVisible())
            SetDark(false);
        else if (!m_cursorItem && !hider->IsVisible())
            SetDark(true);
    }
    if (m_personage && m_personage->IsISpyTaskDone(m_name)) {
        Complete();
        return state;
    }
    int32_t mx = 0;
    int32_t my = 0;
    const aRect room(a_saturate<int16_t>(m_position.x), a_saturate<int16_t>(m_position.y),
        GetWidth(), GetHeight());
    if (!MousePos(mx, my) || !room.Contains(mx, my)) {
        // The pixels are restored before the rectangle is cleared, since the restoring reads it.
        // Clearing it makes the hole open afresh when the pointer comes back to the same spot.
        RestoreLightRect();
        m_lightRect = aRect();
        return state;
    }
    if (m_cursorItem && m_cursorItem->IsName(kFlash))
        FollowFlashlight(*m_cursorItem);
    return state;
}

void CTreeHollow::Complete()
{
    m_propertys.m_puzzleRunning = false;
    if (m_dialogs)
        m_dialogs->GetPanel().SetSolveVisible(false);
    Finish();
    RestoreLightRect();
    CSpyItem* moxa = Required(kMoxa);
    // The flag lets the message be shown once. Without it the next frame would show it again after
    // the room's events had hidden it, and the room would never finish.
    if (!m_moxaShown && moxa) {
        moxa->SetVisible(true);
        m_moxaShown = true;
    }
    // Without the message there is nothing to wait for.
    if (!moxa || !moxa->IsVisible())
        m_finished = true;
}

void CTreeHollow::UpdateMouseWithItem(float dt)
{
    if (!LeftPressed())
        return;
    // Kept in a local so that the flag goes back to the same item, whatever the click does to the
    // cursor.
    CSpyItem* held = m_cursorItem;
    if (held)
        held->SetInInventory(false);
    UpdateMouse(dt);
    if (held)
        held->SetInInventory(true);
}

void CTreeHollow::Skip()
{
    CRoomBase::Skip();
    // m_finished is not set here; Update still reaches the end through Complete.
    Finish();
}

void CTreeHollow::RenderItems()
{
    CRoomBase::RenderItems();
    const CSpyItem* hider = FindItem(kHider);
    if (m_overlay && hider && !hider->IsVisible())
        m_overlay->draw(a_saturate<int16_t>(m_position.x), a_saturate<int16_t>(m_position.y));
}

// ---- Record -------------------------------------------------------------------------------------

void CTreeHollow::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    // LoadSelf reads these fields in the same order and widths, so the two must change together.
    out.writeI16(m_lightRect.x);
    out.writeI16(m_lightRect.y);
    out.writeU16(m_lightRect.width);
    out.writeU16(m_lightRect.height);
    out.writeU8(m_lightMsgShown ? 1 : 0);
    out.writeU8(m_moxaShown ? 1 : 0);
    out.writeU32(m_reserved);
    out.writeU8(m_finished ? 1 : 0);
    aImage::LockInfo lock;
    // Without a readable overlay the record ends here, which LoadSelf accepts as a record with no
    // alphas.
    if (!m_overlay || !m_overlay->lock(lock, nullptr, true))
        return;
    // Four bytes a pixel, megabytes in all: room made once rather than by doubling.
    out.reserve(out.size() + size_t(lock.rect.width) * size_t(lock.rect.height) * 4);
    for (int32_t y = 0; y < lock.rect.height; ++y) {
        // Rows are stepped by the pitch, which may be larger than the width; only the width is
        // written.
        const uint32_t* row = lock.pixels + static_cast<ptrdiff_t>(y) * lock.pitch;
        for (int32_t x = 0; x < lock.rect.width; ++x)
            out.writeF32(ToUnit(row[x] >> 24));
    }
    m_overlay->unlock();
}

void CTreeHollow::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        aRect light;
        bool lightMsgShown = false;
        bool moxaShown = false;
        uint32_t reserved = 0;
        bool finished = false;
        std::vector<uint8_t> alphas; // one byte a pixel, when the block fits the overlay
        size_t passedOver = 0; // bytes of a block that does not
    } own;
    // Fills only the local struct and changes no member; apply does the copying into the room.
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        (void)context;
        own.light.x = part.readI16();
        own.light.y = part.readI16();
        own.light.width = part.readU16();
        own.light.height = part.readU16();
        part.readFlag(own.lightMsgShown);
        part.readFlag(own.moxaShown);
        own.reserved = part.readU32();
        if (!part.readFlag(own.finished))
            return false;
        const size_t left = part.remaining();
        if (left == 0)
            return true;
        const size_t pixels
            = m_overlay ? size_t(m_overlay->getWidth()) * m_overlay->getHeight() : 0;
        // The block must match exactly: a 1024 x 768 overlay needs 3145728 bytes.
        if (pixels == 0 || left != pixels * 4) {
            own.passedOver = left;
            part.skip(left);
            return true;
        }
        own.alphas.resize(pixels);
        for (uint8_t& alpha : own.alphas) {
            const float value = part.readF32();
            // A non-finite value refuses the record, while finite values outside 0 to 1 are
            // saturated by ToByte.
            if (!std::isfinite(value))
                return false;
            alpha = static_cast<uint8_t>(ToByte(value));
        }
        return !part.failed();
    };
    const auto apply = [this, &own] {
        m_lightRect = own.light;
        m_lightMsgShown = own.lightMsgShown;
        m_moxaShown = own.moxaShown;
        m_reserved = own.reserved;
        m_finished = own.finished;
        if (own.passedOver != 0)
            a_log("CTreeHollow::LoadSelf(). Room '%s': the saved overlay of %zu bytes does not fit "
                  "the overlay (%u x %u), passed over",
                m_name.c_str(), own.passedOver, m_overlay ? unsigned(m_overlay->getWidth()) : 0u,
                m_overlay ? unsigned(m_overlay->getHeight()) : 0u);
        aImage::LockInfo lock;
        if (own.alphas.empty() || !m_overlay || !m_overlay->lock(lock, nullptr, false))
            return;
        const size_t width = lock.rect.width;
        // The size is checked again against the rectangle really locked, because the rows below
        // index the alphas by its width. On a mismatch nothing is written, but the unlock still
        // runs.
        if (width * lock.rect.height == own.alphas.size())
            for (int32_t y = 0; y < lock.rect.height; ++y) {
                uint32_t* row = lock.pixels + static_cast<ptrdiff_t>(y) * lock.pitch;
                const uint8_t* alphas = own.alphas.data() + size_t(y) * width;
                for (size_t x = 0; x < width; ++x)
                    row[x] = (row[x] & kTreeHollowColourBits) | (uint32_t(alphas[x]) << 24);
            }
        m_overlay->unlock();
    };
    LoadRoomRecord(system, in, "CTreeHollow", { read, apply });
}
