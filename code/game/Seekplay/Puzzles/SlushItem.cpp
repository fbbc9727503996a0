/*
 * Handles one numbered section of a liquid puzzle, whose hider picture holds in its pixels where
 * the liquid has been. LinkItems finds the section's items and copies the hider's pixels as a
 * backup. Lock gathers rectangles and pixel pointers into a View, which the point tests read and
 * which is used only while the caller's PixelLocks is in scope. RestoreHider puts the backup back
 * into the picture. Save and ReadRecord carry the front points and the alphas of picture and
 * backup, and Apply writes only those alphas, leaving the colours alone.
 */
#include "Seekplay/Puzzles/SlushItem.h"

#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_rle.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Width x height alphas, from rows of ARGB pixels `pitch` apart, as floats (alpha byte / 255)
// at the writer's end, packed in place.
void WriteAlphaBlock(
    aByteWriter& out, const uint32_t* pixels, int32_t pitch, int32_t width, int32_t height)
{
    // Marks where this block starts, so that packing covers only the block and not what the writer
    // already holds.
    const size_t begin = out.size();
    uint8_t* at = out.grow(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels + size_t(y) * size_t(pitch);
        for (int32_t x = 0; x < width; ++x) {
            // An alpha byte of 128 is stored as about 0.50196; ReadAlphaBlock turns that into
            // 128.5 before truncating and gets 128 back.
            const float alpha = static_cast<float>(row[x] >> 24) * (1.f / 255.f);
            std::memcpy(at + size_t(x) * 4, &alpha, 4);
        }
        at += size_t(width) * 4;
    }
    RleCompress(out, begin);
}

// A packed block of exactly `count` floats, each back to its alpha byte; false (the reader
// failed) for another size or a value that is not a number.
bool ReadAlphaBlock(aByteReader& in, size_t count, std::vector<uint8_t>& alphas)
{
    const std::vector<uint8_t> bytes = RleDecompress(in);
    // The unpacked size must match exactly, four bytes per alpha, because the loop below reads
    // count floats without further checks.
    if (in.failed() || bytes.size() != count * 4) {
        in.fail();
        return false;
    }
    alphas.resize(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, bytes.data() + i * 4, 4);
        const float a = std::bit_cast<float>(bits);
        // NaN would fail both comparisons below and reach the conversion to a byte, which is
        // undefined for it. Infinities need no test, as they clamp to 255 or 0.
        if (std::isnan(a)) {
            in.fail();
            return false;
        }
        alphas[i] = a >= 1.f ? 255 : a <= 0.f ? 0 : static_cast<uint8_t>(a * 255.f + 0.5f);
    }
    return true;
}

} // namespace

CSlushItem::CSlushItem(CRoomBase& room, IPipeFlowStorage& storage, int32_t number)
    : m_room(room)
    , m_storage(storage)
    , m_number(number)
{
    LinkItems();
}

void CSlushItem::LinkItems()
{
    const std::string n = std::to_string(m_number);
    CSpyItemManager& items = m_room.GetItemManager();
    // For section 3 the names are #N_SLUSH3, #N_SLUSH_HIDER3 and #N_WALLS3. An item the room lacks
    // becomes null, which the later methods check for.
    const auto find = [this, &items](const std::string& name) {
        return items.HasItem(name) ? m_room.GetItem(name) : nullptr;
    };
    m_slush = find("#N_SLUSH" + n);
    m_hider = find("#N_SLUSH_HIDER" + n);
    m_walls = find("#N_WALLS" + n);
    // A picture that does not lock now never will (its format is the colour depth's).
    const auto lockable = [this](CSpyItem* item) -> aImage* {
        aImage* image = item ? pipeflow::ItemImage(*item) : nullptr;
        pipeflow::PixelLocks probe;
        if (!image || probe.Get(image))
            return image;
        a_log("CSlushItem : room '%s', section %d: the picture of '%s' cannot be locked, it is "
              "left out of the flow",
            m_room.GetName().c_str(), m_number, item->GetName().c_str());
        return nullptr;
    };
    m_hiderImage = lockable(m_hider);
    m_wallsImage = lockable(m_walls);
    if (!m_hider || !m_hider->GetMainObject())
        return;
    m_backup = Plane();
    m_backup.width = m_hider->GetWidthInt();
    m_backup.height = m_hider->GetHeightInt();
    // The backup has the item's size, which may differ from the picture's, and pixels without a
    // source stay 0. For an item of 100 × 80 and a picture of 128 × 64, 100 pixels of 64 rows are
    // copied and the last 16 rows remain 0.
    m_backup.pixels.assign(size_t(m_backup.width) * size_t(m_backup.height), 0);
    pipeflow::PixelLocks locks;
    const pipeflow::Pixels* hider = locks.Get(m_hiderImage);
    if (!hider)
        return;
    const int32_t width = std::min(m_backup.width, hider->width);
    const int32_t height = std::min(m_backup.height, hider->height);
    // Rows are copied one at a time because the picture's rows lie pitch pixels apart, while the
    // backup's are packed at its width.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(&m_backup.pixels[size_t(y) * size_t(m_backup.width)],
            hider->data + size_t(y) * size_t(hider->pitch), size_t(width) * 4);
}

CSlushItem::View CSlushItem::Lock(pipeflow::PixelLocks& locks) const
{
    // A missing item leaves its pixel pointer unset, and the tests check that pointer before they
    // use the rectangle.
    View view;
    if (m_hider) {
        view.hider = pipeflow::ItemRect(*m_hider);
        view.hiderPixels = locks.Get(m_hiderImage);
    }
    if (m_walls) {
        view.walls = pipeflow::ItemRect(*m_walls);
        view.wallsPixels = locks.Get(m_wallsImage);
    }
    return view;
}

// ---- The tests of a point -----------------------------------------------------------------------

bool CSlushItem::FlowedAt(const View& view, const pipeflow::Spot& p)
{
    return view.hiderPixels && p.In(view.hider)
        && view.hiderPixels->Flowed(p.PixelX(view.hider), p.PixelY(view.hider));
}

bool CSlushItem::HasFlowedNeighbour(const View& view, const pipeflow::Spot& p)
{
    if (!view.hiderPixels || !p.In(view.hider))
        return false;
    const int32_t x = p.PixelX(view.hider);
    const int32_t y = p.PixelY(view.hider);
    // Looks at the eight pixels around the point and skips the point itself. At pixel 0 this asks
    // about -1, so Flowed has to answer for places just off the picture.
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && view.hiderPixels->Flowed(x + dx, y + dy))
                return true;
    return false;
}

bool CSlushItem::IsOpenEntry(const View& view, const pipeflow::Spot& p)
{
    const aRect& r = view.hider;
    if (!view.wallsPixels || !p.In(r))
        return false;
    // Inside the rectangle, on one of its four edge strips.
    const bool border
        = p.x == r.x || p.x == r.x + r.width - 1 || p.y == r.y || p.y == r.y + r.height - 1;
    if (!border)
        return false;
    // The border is judged on the hider's rectangle but the walls are read through their own,
    // since the two items have separate rectangles. One opaque wall pixel among the eight
    // neighbours closes the entry; the pixel at the point itself is not looked at.
    const int32_t x = p.PixelX(view.walls);
    const int32_t y = p.PixelY(view.walls);
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && view.wallsPixels->Opaque(x + dx, y + dy))
                return false;
    return true;
}

bool CSlushItem::IsFlowedAt(const aVector2& p) const
{
    if (!m_hider || !m_hiderImage)
        return false;
    // Only a point on the hider takes its picture's lock.
    View view;
    view.hider = pipeflow::ItemRect(*m_hider);
    const pipeflow::Spot at(p);
    if (!at.In(view.hider))
        return false;
    pipeflow::PixelLocks locks;
    view.hiderPixels = locks.Get(m_hiderImage);
    return FlowedAt(view, at);
}

bool CSlushItem::HasFlowedNeighbour(const aVector2& p) const
{
    pipeflow::PixelLocks locks;
    return HasFlowedNeighbour(Lock(locks), pipeflow::Spot(p));
}

bool CSlushItem::IsOpenEntry(const aVector2& p) const
{
    pipeflow::PixelLocks locks;
    return IsOpenEntry(Lock(locks), pipeflow::Spot(p));
}

bool CSlushItem::Contains(const aVector2& p) const
{
    return m_hider && pipeflow::Contains(pipeflow::ItemRect(*m_hider), p);
}

// ---- The liquid spreading -----------------------------------------------------------------------

std::vector<aVector2> CSlushItem::GetFreeNeighbours(const aVector2& p)
{
    pipeflow::PixelLocks locks;
    std::vector<pipeflow::Spot> free;
    std::vector<pipeflow::Spot> passed;
    // The search sorts its finds into two lists: passed points are reported to the storage under
    // this section's number, while free points are returned to the caller.
    FreeNeighbours(Lock(locks), pipeflow::Spot(p), free, passed);
    for (const pipeflow::Spot& j : passed)
        m_storage.PassFlow(j.point, m_number);
    std::vector<aVector2> points;
    points.reserve(free.size());
    for (const pipeflow::Spot& j : free)
        points.push_back(j.point);
    return points;
}

void CSlushItem::RestoreHider()
{
    if (!m_hider)
        return;
    pipeflow::PixelLocks locks;
    pipeflow::Pixels* hider = Lock(locks).hiderPixels;
    if (!hider)
        return;
    const int32_t width = std::min(m_backup.width, hider->width);
    const int32_t height = std::min(m_backup.height, hider->height);
    // Without a backup its width and height are 0; leaving here avoids indexing an empty pixel
    // array.
    if (width <= 0 || height <= 0)
        return;
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(hider->data + size_t(y) * size_t(hider->pitch),
            &m_backup.pixels[size_t(y) * size_t(m_backup.width)], size_t(width) * 4);
    // Reports the whole overwritten rectangle to the pixel object, as Apply also does after its
    // direct writes.
    hider->Written(0, 0, width, height);
}

// ---- Record -------------------------------------------------------------------------------------

void CSlushItem::Save(aByteWriter& out) const
{
    out.writeI32(static_cast<int32_t>(m_front.size()));
    for (const aVector2& p : m_front) {
        out.writeF32(p.x);
        out.writeF32(p.y);
    }
    pipeflow::PixelLocks locks;
    const pipeflow::Pixels* hider = Lock(locks).hiderPixels;
    // No flag tells whether a block follows. ReadRecord decides that by the same tests on its own
    // picture and backup, so the conditions here and there must stay alike.
    if (hider && hider->width > 0 && hider->height > 0)
        WriteAlphaBlock(out, hider->data, hider->pitch, hider->width, hider->height);
    if (!m_backup.pixels.empty())
        WriteAlphaBlock(
            out, m_backup.pixels.data(), m_backup.width, m_backup.width, m_backup.height);
}

bool CSlushItem::ReadRecord(aByteReader& in, Record& record) const
{
    const int32_t count = in.readI32();
    // A point takes 8 bytes, so the count is held against what is left before the list is sized:
    // 20 remaining bytes allow at most 2 points.
    if (in.failed() || count < 0 || static_cast<size_t>(count) > in.remaining() / 8) {
        in.fail();
        return false;
    }
    record.front.resize(static_cast<size_t>(count));
    for (aVector2& p : record.front) {
        p.x = in.readF32();
        p.y = in.readF32();
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            in.fail();
            return false;
        }
    }
    pipeflow::PixelLocks locks;
    const pipeflow::Pixels* hider = Lock(locks).hiderPixels;
    // An empty list means that no block was expected for the picture, and Apply then leaves its
    // pixels alone.
    record.hider.clear();
    if (hider && hider->width > 0 && hider->height > 0
        && !ReadAlphaBlock(in, size_t(hider->width) * size_t(hider->height), record.hider))
        return false;
    record.backup.clear();
    if (!m_backup.pixels.empty() && !ReadAlphaBlock(in, m_backup.pixels.size(), record.backup))
        return false;
    return !in.failed();
}

void CSlushItem::Apply(Record&& record)
{
    m_front = std::move(record.front);
    pipeflow::PixelLocks locks;
    pipeflow::Pixels* hider = Lock(locks).hiderPixels;
    // The size is compared again with the picture as locked now, because the loop indexes the
    // alphas by its width and height.
    if (hider && !record.hider.empty()
        && record.hider.size() == size_t(hider->width) * size_t(hider->height)) {
        for (int32_t y = 0; y < hider->height; ++y) {
            uint32_t* row = hider->data + size_t(y) * size_t(hider->pitch);
            const uint8_t* alphas = &record.hider[size_t(y) * size_t(hider->width)];
            for (int32_t x = 0; x < hider->width; ++x)
                row[x] = (row[x] & 0x00FFFFFFu) | (uint32_t(alphas[x]) << 24);
        }
        hider->Written(0, 0, hider->width, hider->height);
    }
    // The backup takes its saved alphas as well, so a later RestoreHider brings back the
    // transparency from the record. Differing sizes leave the backup unchanged.
    if (record.backup.size() == m_backup.pixels.size())
        for (size_t i = 0; i < m_backup.pixels.size(); ++i)
            m_backup.pixels[i]
                = (m_backup.pixels[i] & 0x00FFFFFFu) | (uint32_t(record.backup[i]) << 24);
}
