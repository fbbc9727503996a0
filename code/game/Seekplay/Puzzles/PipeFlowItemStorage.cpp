/*
 * Spreads a flow pixel by pixel through numbered sections, each holding a front of points from
 * which the flow may still grow. Start or one of the Seed methods puts a first point on a front,
 * then repeated Step calls move the fronts by random amounts and hand points across to
 * neighbouring sections. Step and IsStalled first call Prepare, which fills the shared m_scene
 * with pixel views, lock areas and closed sides, and ClosedAt, NearArrow and Reached read from it.
 * Saving and loading go through the sections in order, with reading kept apart from applying.
 */
#include "Seekplay/Puzzles/PipeFlowItemStorage.h"

#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <algorithm>
#include <utility>

CPipeFlowItemStorage::CPipeFlowItemStorage(CRoomBase& room)
    : m_room(room)
{
    CreateItems();
}

CPipeFlowItemStorage::~CPipeFlowItemStorage() = default;

// Sections are numbered from 1 without gaps: the first number whose item is not linked ends the
// list and that item is discarded. Section n therefore sits at index n - 1, which PassFlowIn
// relies on.
void CPipeFlowItemStorage::CreateItems()
{
    m_items.clear();
    for (int32_t n = 1;; ++n) {
        auto item = std::make_unique<CSlushItem>(m_room, *this, n);
        if (!item->IsLinked())
            break;
        m_items.push_back(std::move(item));
    }
}

void CPipeFlowItemStorage::RestoreAll()
{
    for (const auto& item : m_items)
        item->RestoreHider();
}

void CPipeFlowItemStorage::Start(const aVector2& startPoint)
{
    RestoreAll();
    for (const auto& item : m_items)
        item->ClearFront();
    // Just the first section is given the start point; the others wait until flow is passed to
    // them.
    if (!m_items.empty())
        m_items.front()->GetFront().push_back(startPoint);
}

// True as well when there are no sections at all.
bool CPipeFlowItemStorage::IsStill() const
{
    return std::all_of(
        m_items.begin(), m_items.end(), [](const auto& item) { return item->GetFront().empty(); });
}

// ---- One step -----------------------------------------------------------------------------------

void CPipeFlowItemStorage::Prepare(pipeflow::PixelLocks& locks) const
{
    // The views carry pixel pointers obtained through `locks`, so the caller has to keep that
    // object alive for as long as it uses the scene.
    m_scene.views.clear();
    for (const auto& item : m_items)
        m_scene.views.push_back(item->Lock(locks));
    // For each section, a box built from the hiders of all the other sections, so Step can reject
    // an offered point with one test.
    m_scene.others.assign(m_items.size(), Scene::Box());
    for (size_t s = 0; s < m_items.size(); ++s)
        for (size_t i = 0; i < m_items.size(); ++i)
            if (i != s)
                m_scene.others[s].Add(m_scene.views[i].hider);
    // With no locks the areas stay empty, so the closed list is empty too and the helpers that
    // loop over them never touch the null m_locks.
    if (m_locks)
        m_locks->Measure(m_scene.areas);
    else
        m_scene.areas.clear();
    // One flag per lock and section, at lock * section count + section: with 3 sections, lock 2
    // and section 1 use entry 7.
    m_scene.reached.assign(m_scene.areas.size() * m_items.size(), 0);
    m_scene.closed.clear();
    for (size_t i = 0; i < m_scene.areas.size(); ++i) {
        const std::vector<CPipeLock::Entry>& entries = m_locks->GetLocks()[i]->GetEntries();
        for (size_t e = 0; e < entries.size() && e < m_scene.areas[i].size(); ++e)
            if (entries[e].closed)
                m_scene.closed.push_back({ m_scene.areas[i][e].rect, static_cast<int32_t>(i) });
    }
}

// Index of the first lock with a closed side containing the spot, or -1 when none does.
int32_t CPipeFlowItemStorage::ClosedAt(const pipeflow::Spot& at) const
{
    for (const Scene::Closed& side : m_scene.closed)
        if (at.In(side.rect))
            return side.lock;
    return -1;
}

int32_t CPipeFlowItemStorage::NearArrow(const aVector2& p) const
{
    for (size_t i = 0; i < m_scene.areas.size(); ++i)
        if (m_locks->GetLocks()[i]->NearArrow(m_scene.areas[i], p))
            return static_cast<int32_t>(i);
    return -1;
}

// Remembers just a positive answer. A negative one is tested again on the next call, because Step
// keeps marking pixels as flowed after Prepare and the flow may arrive in the meantime.
bool CPipeFlowItemStorage::Reached(size_t lock, size_t section) const
{
    uint8_t& reached = m_scene.reached[lock * m_items.size() + section];
    if (!reached) {
        const CSlushItem::View& view = m_scene.views[section];
        reached = m_locks->GetLocks()[lock]->FlowReached(
                      m_scene.areas[lock], view.hider, view.hiderPixels)
            ? 1
            : 0;
    }
    return reached != 0;
}

void CPipeFlowItemStorage::PassFlowIn(
    const std::vector<CSlushItem::View>& views, const pipeflow::Spot& at, int32_t from)
{
    // Section i is numbered i + 1.
    for (size_t i = 0; i < views.size(); ++i) {
        const CSlushItem::View& view = views[i];
        if (static_cast<int64_t>(i) + 1 == from || !at.In(view.hider)
            || CSlushItem::FlowedAt(view, at))
            continue;
        // A point enters another section through an open entry or beside pixels that have already
        // flowed there. It joins the front without being marked as flowed here.
        if (CSlushItem::IsOpenEntry(view, at) || CSlushItem::HasFlowedNeighbour(view, at))
            m_items[i]->GetFront().push_back(at.point);
    }
}

// Takes its own pixel locks for a single point, whereas Step calls PassFlowIn directly with the
// views it already holds.
void CPipeFlowItemStorage::PassFlow(const aVector2& point, int32_t from)
{
    pipeflow::PixelLocks locks;
    std::vector<CSlushItem::View> views;
    for (const auto& item : m_items)
        views.push_back(item->Lock(locks));
    PassFlowIn(views, pipeflow::Spot(point), from);
}

// Returns whether any front differs, in content or order, after its own walk. False does not prove
// the flow has ended: a front whose points all draw a count of 0 stays the same though free
// neighbours remain.
bool CPipeFlowItemStorage::Step()
{
    pipeflow::PixelLocks locks;
    Prepare(locks);
    const std::vector<CSlushItem::View>& views = m_scene.views;

    bool changed = false;
    // Sections run in order, so a point passed to a later section is walked in this same step,
    // while one passed to an earlier section waits for the next.
    for (size_t s = 0; s < m_items.size(); ++s) {
        CSlushItem& item = *m_items[s];
        const CSlushItem::View& view = views[s];
        pipeflow::Pixels* hider = view.hiderPixels;
        std::vector<aVector2>& front = item.GetFront();
        m_newFront.clear();
        // Points passed to this section while it runs are never its own, so the front holds
        // still under the walk.
        for (const aVector2& p : front) {
            m_free.clear();
            m_passed.clear();
            item.FreeNeighbours(view, pipeflow::Spot(p), m_free, m_passed);
            // Most points offered lie in no other section: the box turns them away without a
            // walk over the sections.
            const Scene::Box& others = m_scene.others[s];
            for (const pipeflow::Spot& j : m_passed)
                if (others.Holds(j))
                    PassFlowIn(views, j, item.GetNumber());
            const size_t n = m_free.size();
            // A point with no free neighbour left drops out of the front.
            if (n == 0)
                continue;
            // Draws from 0 to n inclusive and takes that many from the start of the list. With n =
            // 3 and a draw of 2, the first two neighbours are handled and p stays for the third.
            const size_t count = static_cast<size_t>(a_rand()) % (n + 1);
            bool keep = false;
            for (size_t k = 0; k < count; ++k) {
                const pipeflow::Spot& j = m_free[k];
                const int32_t lock = ClosedAt(j);
                if (lock >= 0) {
                    // A closed side blocks the neighbour either way. The point is kept waiting
                    // while this section's flow has not reached the lock; once it has, this
                    // neighbour no longer holds the point.
                    if (!Reached(static_cast<size_t>(lock), s))
                        keep = true;
                    continue;
                }
                // A free neighbour lies on the picture: the section's pixels are held.
                hider->SetFlowed(j.PixelX(view.hider), j.PixelY(view.hider));
                m_newFront.push_back(j.point);
            }
            if (keep || count < n)
                m_newFront.push_back(p);
        }
        const bool same = front.size() == m_newFront.size()
            && std::equal(front.begin(), front.end(), m_newFront.begin(),
                [](const aVector2& a, const aVector2& b) { return a.x == b.x && a.y == b.y; });
        changed = changed || !same;
        front.swap(m_newFront);
    }
    return changed;
}

// ---- Tests and seeds ----------------------------------------------------------------------------

bool CPipeFlowItemStorage::IsEndReached(const aVector2& p) const
{
    return std::any_of(
        m_items.begin(), m_items.end(), [&p](const auto& item) { return item->IsFlowedAt(p); });
}

// Stalled means each remaining front point lies near the arrow of a lock its section has already
// reached. Empty fronts count as stalled, and so does a storage without locks.
bool CPipeFlowItemStorage::IsStalled() const
{
    if (!m_locks)
        return true;
    pipeflow::PixelLocks locks;
    Prepare(locks);
    for (size_t s = 0; s < m_items.size(); ++s) {
        for (const aVector2& p : m_items[s]->GetFront()) {
            const int32_t lock = NearArrow(p);
            if (lock < 0 || !Reached(static_cast<size_t>(lock), s))
                return false;
        }
    }
    return true;
}

// Measures the lock afresh instead of using m_scene, so no Prepare is needed beforehand. Without
// locks set the answer is true.
bool CPipeFlowItemStorage::IsValveBusy(const CPipeLock& lock) const
{
    if (!m_locks)
        return true;
    pipeflow::PixelLocks locks;
    const std::vector<CPipeLock::Area> areas = lock.Areas();
    for (const auto& item : m_items) {
        const CSlushItem::View view = item->Lock(locks);
        if (lock.FlowReached(areas, view.hider, view.hiderPixels))
            return true;
    }
    return false;
}

// Gives each section one random draw, in order, and stops at the first that hits an opaque pixel.
// If all of them miss, no front gets a point.
void CPipeFlowItemStorage::SeedRandom()
{
    for (const auto& item : m_items) {
        CSpyItem* hider = item->GetHider();
        const int32_t width = hider ? hider->GetWidthInt() : 0;
        const int32_t height = hider ? hider->GetHeightInt() : 0;
        // A hider of no size has no pixel to draw.
        if (width == 0 || height == 0)
            continue;
        const int32_t x = a_rand() % width;
        const int32_t y = a_rand() % height;
        pipeflow::PixelLocks locks;
        const CSlushItem::View view = item->Lock(locks);
        if (!view.hiderPixels || !view.hiderPixels->Opaque(x, y))
            continue;
        const aRect& rect = view.hider;
        item->GetFront().push_back(
            aVector2(static_cast<float>(x + rect.x), static_cast<float>(y + rect.y)));
        return;
    }
}

// Looks for a place to resume the flow: within the overlap, scanned row by row, the first opaque
// pixel met after a flowed one becomes a front point. Both must be found in the same section.
bool CPipeFlowItemStorage::SeedAtRect(const aRect& rect)
{
    for (const auto& item : m_items) {
        CSpyItem* hider = item->GetHider();
        if (!hider)
            continue;
        const aRect area = pipeflow::ItemRect(*hider);
        if (!rect.Intersects(area))
            continue;
        const aRect overlap = rect.Intersection(area);
        int32_t qx = overlap.x;
        int32_t qy = overlap.y;
        int32_t qw = overlap.width;
        int32_t qh = overlap.height;
        // An overlap one pixel thick is widened by a pixel on each side: y = 50 with height 1
        // becomes rows 49 to 51. A single-pixel overlap grows in height alone.
        if (qh == 1) {
            qy -= 1;
            qh = 3;
        } else if (qw == 1) {
            qx -= 1;
            qw = 3;
        }
        pipeflow::PixelLocks locks;
        const pipeflow::Pixels* pixels = item->Lock(locks).hiderPixels;
        if (!pixels)
            continue;
        // Pixels beyond the picture are neither flowed nor opaque: the scan skips them.
        const int32_t top = std::max(qy, area.y + 0);
        const int32_t bottom = std::min(qy + qh, area.y + pixels->height);
        const int32_t left = std::max(qx, area.x + 0);
        const int32_t right = std::min(qx + qw, area.x + pixels->width);
        bool seen = false;
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = left; x < right; ++x) {
                const int32_t px = x - area.x;
                const int32_t py = y - area.y;
                if (!seen) {
                    seen = pixels->Flowed(px, py);
                } else if (pixels->Opaque(px, py)) {
                    item->GetFront().push_back(
                        aVector2(static_cast<float>(x), static_cast<float>(y)));
                    return true;
                }
            }
        }
    }
    return false;
}

// ---- Record -------------------------------------------------------------------------------------

void CPipeFlowItemStorage::Save(aByteWriter& out) const
{
    out.writeI32(static_cast<int32_t>(m_items.size()));
    for (const auto& item : m_items)
        item->Save(out);
}

// The record must hold exactly as many sections as exist now; otherwise the reader is failed.
// Results go into `record`, and Apply puts them into the sections separately.
bool CPipeFlowItemStorage::ReadRecord(aByteReader& in, Record& record) const
{
    const int32_t count = in.readI32();
    if (in.failed() || count != static_cast<int32_t>(m_items.size())) {
        in.fail();
        return false;
    }
    record.items.assign(m_items.size(), CSlushItem::Record());
    for (size_t i = 0; i < m_items.size(); ++i)
        if (!m_items[i]->ReadRecord(in, record.items[i]))
            return false;
    return true;
}

void CPipeFlowItemStorage::Apply(Record&& record)
{
    for (size_t i = 0; i < m_items.size() && i < record.items.size(); ++i)
        m_items[i]->Apply(std::move(record.items[i]));
}
