/*
 * Handles a list of items as one picture. SetZoom scales the whole group around its first item,
 * the pivot, working in the adapter's local units and converting back to screen units for the
 * items. The animated kind drives that zoom as a pulse: Start records where the items stand,
 * Update follows a rise and a fall, and Restore puts the recorded values back. Loading goes
 * through a Record that is read in full before Apply copies it.
 */
#include "Seekplay/Puzzles/ItemsAsOne.h"

#include "Seekplay/Puzzles/KitRecord.h"
#include "Seekplay/Puzzles/ScrAdapterBase.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/SpyItem.h"

namespace {

// The smallest zoom the group is brought to or divides by.
constexpr float kMinZoom = 0.01f;
// The smallest saved state: four floats and a reference of two zero bytes.
constexpr size_t kMinSavedStateBytes = 4 * 4 + 2;

// Also raises a NaN, so that nothing downstream divides by it.
float AtLeastMinZoom(float zoom)
{
    return zoom > kMinZoom ? zoom : kMinZoom;
}

} // namespace

// ---- cItemsAsOne

void cItemsAsOne::Render()
{
    for (CSpyItem* item : m_items)
        if (item)
            item->Render();
}

void cItemsAsOne::SaveItems(aByteWriter& out, const CRoomBase& room) const
{
    // Every room writes references alike; the room stays in the signature for the owners' sake.
    (void)room;
    SaveItemList(out, m_items);
}

void cItemsAsOne::Save(aByteWriter& out, const CRoomBase& room) const
{
    SaveItems(out, room);
}

bool cItemsAsOne::ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const
{
    context.LoadItemList(in, record.items);
    return !in.failed();
}

void cItemsAsOne::Apply(const Record& record)
{
    m_items = record.items;
}

void cItemsAsOne::Load(aByteReader& in, const cLoadContext& context)
{
    ReadAndApply(*this, in, context);
}

void cItemsAsOne::SetZoom(float zoomX, float zoomY)
{
    // The first item is the pivot that the others are measured from, so without it nothing is
    // zoomed at all.
    if (m_items.empty() || !m_items.front())
        return;
    CSpyItem* pivot = m_items.front();
    const CScrAdapterBase& adapter = *m_adapter;

    const aVector2 pivotZoom = adapter.SizeToLocal(pivot->GetZoom());
    const aVector2 oldZoom(AtLeastMinZoom(pivotZoom.x), AtLeastMinZoom(pivotZoom.y));
    const aVector2 newZoom(AtLeastMinZoom(zoomX), AtLeastMinZoom(zoomY));
    // Zoom levels change by a shared difference, distances by a ratio. With the pivot going from 1
    // to 1.2, an item at zoom 0.5 goes to 0.7, and one lying 50 units from the pivot's corner
    // moves to 60.
    const aVector2 zoomChange = newZoom - oldZoom;
    const aVector2 factor(newZoom.x / oldZoom.x, newZoom.y / oldZoom.y);

    // The pivot's corner moves by half its current (zoomed) width times the zoom change: the
    // centre stays exactly from zoom 1; along a pulse it wanders by about a hundredth of the
    // width, and the pulse puts every item back at its end.
    const aVector2 oldCorner = adapter.ToLocal(pivot->GetPosition());
    const aVector2& scale = adapter.GetScale();
    const float width = static_cast<float>(pivot->GetWidthInt()) / scale.x;
    const float height = static_cast<float>(pivot->GetHeightInt()) / scale.y;
    // With a local width of 100 and a zoom from 1 to 1.2 the corner goes 100 * (1 - 1.2) * 0.5 =
    // -10, ten units to the left.
    const aVector2 newCorner(oldCorner.x + width * (oldZoom.x - newZoom.x) * 0.5f,
        oldCorner.y + height * (oldZoom.y - newZoom.y) * 0.5f);
    pivot->SetPosition(adapter.ToScreen(newCorner), false);

    for (size_t i = 0; i < m_items.size(); ++i) {
        CSpyItem* item = m_items[i];
        if (!item)
            continue;
        item->SetZoom(
            adapter.SizeToScreen(adapter.SizeToLocal(item->GetZoom()) + zoomChange), false, false);
        // The pivot was already placed above. An item in the inventory takes the new zoom but
        // keeps its place there.
        if (i == 0 || item->IsInInventory())
            continue;
        const aVector2 offset = adapter.ToLocal(item->GetPosition()) - oldCorner;
        item->SetPosition(
            adapter.ToScreen(newCorner + aVector2(offset.x * factor.x, offset.y * factor.y)),
            false);
    }
}

// ---- cAnimateItems

void cAnimateItems::Render()
{
    if (m_running)
        cItemsAsOne::Render();
}

void cAnimateItems::Setup(float duration, float startZoom, float peakZoom, float endZoom)
{
    m_duration = duration;
    m_startZoom = startZoom;
    m_peakZoom = peakZoom;
    m_endZoom = endZoom;
    // Elapsed equal to the duration means a pulse that is over; Start sets it back to 0.
    m_elapsed = duration;
}

void cAnimateItems::Start()
{
    m_running = true;
    m_elapsed = 0.f;
    m_savedStates.clear();
    m_savedStates.reserve(m_items.size());
    // The states must be taken before SetZoom below changes the items. Null items are left out, so
    // the list can be shorter than m_items, and for that reason a state carries its own item
    // pointer.
    for (CSpyItem* item : m_items) {
        if (!item)
            continue;
        const aVector2 position = m_adapter->ToLocal(item->GetPosition());
        const aVector2 zoom = m_adapter->SizeToLocal(item->GetZoom());
        m_savedStates.push_back({ position.x, position.y, zoom.x, zoom.y, item });
    }
    SetZoom(m_startZoom, m_startZoom);
}

void cAnimateItems::Update(float t)
{
    if (!m_running)
        return;
    m_elapsed += t;
    const float half = m_duration * 0.5f;
    // A pulse without length (or one loaded with a length that is no number) has no curve to
    // follow: it ends at once with the items back.
    if (!(half > 0.f)) {
        Restore();
        return;
    }
    // Two straight ramps that meet at the peak. For duration 1, start 1, peak 1.2 and end 1, the
    // zoom is 1.1 at 0.25, 1.2 at 0.5 and 1.1 again at 0.75.
    const float zoom = half > m_elapsed
        ? m_startZoom + (m_peakZoom - m_startZoom) * m_elapsed / half
        : m_endZoom + (1.f - (m_elapsed - half) / half) * (m_peakZoom - m_endZoom);
    SetZoom(zoom, zoom);
    // A long step can carry the zoom past its end value, but Restore overwrites it in the same
    // call, so the items finish as Start found them and not at the end zoom.
    if (m_elapsed >= m_duration)
        Restore();
}

void cAnimateItems::Stop()
{
    // Ends the pulse without moving anything: the items stay at the zoom they have reached, and
    // the states needed to put them back are dropped.
    m_elapsed = m_duration;
    m_running = false;
    m_savedStates.clear();
}

void cAnimateItems::Restore()
{
    m_elapsed = m_duration;
    m_running = false;
    // The states are kept after use, so a save made later still writes them; Start or Stop clears
    // them.
    for (const sSavedState& state : m_savedStates) {
        if (!state.item)
            continue;
        state.item->SetPosition(m_adapter->ToScreen(aVector2(state.x, state.y)), false);
        state.item->SetZoom(
            m_adapter->SizeToScreen(aVector2(state.zoomX, state.zoomY)), false, false);
    }
}

void cAnimateItems::Save(aByteWriter& out, const CRoomBase& room) const
{
    // The items come first because ReadRecord hands the start of the block to the base class. The
    // rest must keep the order in which it is read there.
    SaveItems(out, room);
    out.writeF32(m_duration);
    out.writeF32(m_startZoom);
    out.writeF32(m_peakZoom);
    out.writeF32(m_endZoom);
    out.writeF32(m_elapsed);
    out.writeU8(m_running ? 1 : 0);
    out.writeU32(static_cast<uint32_t>(m_savedStates.size()));
    for (const sSavedState& state : m_savedStates) {
        out.writeF32(state.x);
        out.writeF32(state.y);
        out.writeF32(state.zoomX);
        out.writeF32(state.zoomY);
        SaveItemRef(out, state.item);
    }
}

bool cAnimateItems::ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const
{
    if (!cItemsAsOne::ReadRecord(in, context, record))
        return false;
    record.duration = in.readF32();
    record.startZoom = in.readF32();
    record.peakZoom = in.readF32();
    record.endZoom = in.readF32();
    record.elapsed = in.readF32();
    in.readFlag(record.running);
    const uint32_t count = in.readU32();
    // Checked before the resize, so a damaged count cannot ask for a huge list: a state takes at
    // least 18 bytes, so 40 remaining bytes allow two at most.
    if (in.failed() || count > in.remaining() / kMinSavedStateBytes) {
        in.fail();
        return false;
    }
    record.savedStates.resize(count);
    for (sSavedState& state : record.savedStates) {
        state.x = in.readF32();
        state.y = in.readF32();
        state.zoomX = in.readF32();
        state.zoomY = in.readF32();
        context.LoadItemRef(in, state.item);
    }
    return !in.failed();
}

void cAnimateItems::Apply(const Record& record)
{
    cItemsAsOne::Apply(record);
    m_duration = record.duration;
    m_startZoom = record.startZoom;
    m_peakZoom = record.peakZoom;
    m_endZoom = record.endZoom;
    m_elapsed = record.elapsed;
    // A pulse saved while running goes on from its saved time at the next Update, and ends by
    // restoring the loaded states.
    m_running = record.running;
    m_savedStates = record.savedStates;
}

void cAnimateItems::Load(aByteReader& in, const cLoadContext& context)
{
    ReadAndApply(*this, in, context);
}
