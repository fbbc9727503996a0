/*
 * Keeps the valves of the pipe room: sides that are open or closed, and a row of state items of
 * which the one at m_state shows. A lock is built from the room's items and an options section,
 * then changed by Toggle, Open, Close or Apply, which keep the shown item in line with m_state.
 * The point and flow tests work on rectangles measured beforehand, so a caller can measure once
 * and ask often while nothing moves. The set holds its locks by ascending number and answers a
 * search with the first that matches.
 */
#include "Seekplay/Puzzles/PipeLocks.h"

#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_options.h"
#include "util/a_bytestream.h"
#include "util/a_gamestr.h"

#include <algorithm>
#include <string>

namespace {

// The side items of lock n, in the order they are looked for, with their directions.
struct SideName {
    const char* suffix;
    int32_t direction;
};
constexpr SideName kSides[] = {
    { "_UP", pipeflow::kUp },
    { "_RIGHT", pipeflow::kRight },
    { "_DOWN", pipeflow::kDown },
    { "_LEFT", pipeflow::kLeft },
};

bool Inside(const CPipeLock::Area& area, const aVector2& p)
{
    return pipeflow::Contains(area.x, area.y, area.width, area.height, p);
}

} // namespace

// ---- One lock -----------------------------------------------------------------------------------

CPipeLock::CPipeLock(CRoomBase& room, aOptionsFile& ini, int32_t number)
    : m_room(room)
    , m_number(number)
{
    LoadFromIni(ini);
}

void CPipeLock::LoadFromIni(aOptionsFile& ini)
{
    const std::string lock = "N_LOCK" + std::to_string(m_number);
    CSpyItemManager& items = m_room.GetItemManager();
    // Entries are stored in the order of kSides, skipping absent sides. Measured areas are matched
    // to entries by index and saved records list the sides in this order, so changing kSides would
    // make older records fail to read. Every side starts closed.
    for (const SideName& side : kSides) {
        const std::string name = lock + side.suffix;
        if (items.HasItem(name))
            m_entries.push_back({ side.direction, true, m_room.GetItem(name) });
    }

    const std::string section = "Lock" + std::to_string(m_number);
    const bool hasSection = ini.SelectSection(section);
    if (hasSection) {
        std::vector<std::string> words;
        StrSplitWhitespace(ini.GetString(section, "Locked"), words);
        // Only the first word counts. With "left" the left side is closed and the others open; an
        // unknown word gives -1, which equals no side's direction, so all open. An empty value
        // leaves every side closed.
        if (!words.empty()) {
            const int32_t closed = pipeflow::DirectionOf(words.front());
            for (Entry& entry : m_entries)
                entry.closed = entry.direction == closed;
        }
    }

    // The numbering must have no gap, as the first missing item ends the search. Items count from
    // 1 but m_state from 0, so STATE1 is state 0.
    for (int32_t d = 1;; ++d) {
        const std::string name = "#" + lock + "_STATE" + std::to_string(d);
        if (!items.HasItem(name))
            break;
        m_stateItems.push_back(m_room.GetItem(name));
    }

    // A name that matches no state item leaves m_state at its initial value. Without the options
    // section the items keep whatever visibility they already have.
    if (hasSection) {
        const std::string shown = ini.GetString(section, "StateItem");
        for (size_t i = 0; i < m_stateItems.size(); ++i) {
            if (m_stateItems[i]->GetName() == shown) {
                m_state = static_cast<int32_t>(i);
                break;
            }
        }
        UpdateStateItems();
    }
}

// Swaps the first two states; any later state goes back to the first. With fewer than two items
// there is nothing to swap.
void CPipeLock::FlipState()
{
    if (m_stateItems.size() < 2)
        return;
    m_state = m_state == 0 ? 1 : 0;
}

void CPipeLock::Toggle()
{
    for (Entry& entry : m_entries)
        entry.closed = !entry.closed;
    FlipState();
    UpdateStateItems();
}

// Leaves the given side open and all others closed. The state flips only if that side was closed,
// so the test must come before the assignment that overwrites it. With left closed and right open,
// Open(kLeft) flips the state once, and a second call flips nothing.
void CPipeLock::Open(int32_t direction)
{
    for (Entry& entry : m_entries) {
        if (entry.direction == direction && entry.closed) {
            FlipState();
            UpdateStateItems();
        }
        entry.closed = entry.direction != direction;
    }
}

// The mirror of Open: the given side ends closed and all others open, and the state flips only
// when that side was open before.
void CPipeLock::Close(int32_t direction)
{
    for (Entry& entry : m_entries) {
        if (entry.direction == direction && !entry.closed) {
            FlipState();
            UpdateStateItems();
        }
        entry.closed = entry.direction == direction;
    }
}

void CPipeLock::UpdateStateItems()
{
    for (size_t i = 0; i < m_stateItems.size(); ++i)
        m_stateItems[i]->SetVisible(static_cast<int32_t>(i) == m_state);
}

bool CPipeLock::OwnsStateItem(const CSpyItem* item) const
{
    return item && std::find(m_stateItems.begin(), m_stateItems.end(), item) != m_stateItems.end();
}

aRect CPipeLock::GetArrowRect(int32_t direction) const
{
    for (const Entry& entry : m_entries)
        if (entry.direction == direction)
            return pipeflow::ItemRect(*entry.item);
    // An empty rectangle holds no point, so a caller may test against it without asking whether
    // the side exists.
    return aRect(-1, -1, 0, 0);
}

std::vector<CPipeLock::Area> CPipeLock::Areas() const
{
    std::vector<Area> areas;
    Measure(areas);
    return areas;
}

// Gives one area per entry, in entry order. The grown box reaches one pixel further at both ends
// of the side's axis: an up side at (50, 20), 10 wide and 4 high, gets y 19 and height 6, while
// rect keeps the item's own size.
void CPipeLock::Measure(std::vector<Area>& areas) const
{
    areas.clear();
    for (const Entry& entry : m_entries) {
        Area area;
        area.rect = pipeflow::ItemRect(*entry.item);
        area.x = area.rect.x;
        area.y = area.rect.y;
        area.width = area.rect.width;
        area.height = area.rect.height;
        if (entry.direction == pipeflow::kUp || entry.direction == pipeflow::kDown) {
            area.y -= 1;
            area.height += 2;
        } else {
            area.x -= 1;
            area.width += 2;
        }
        areas.push_back(area);
    }
}

// The areas must come from this lock's Measure, since area i is taken as the rectangle of entry i.
// Closed sides are tested with the item's own rectangle, not the grown one that NearArrow uses.
bool CPipeLock::ClosedAt(const std::vector<Area>& areas, const aVector2& p) const
{
    for (size_t i = 0; i < m_entries.size() && i < areas.size(); ++i)
        if (m_entries[i].closed && pipeflow::Contains(areas[i].rect, p))
            return true;
    return false;
}

bool CPipeLock::NearArrow(const std::vector<Area>& areas, const aVector2& p) const
{
    return std::any_of(areas.begin(), areas.end(), [&p](const Area& a) { return Inside(a, p); });
}

// True as soon as one side is wet enough, whether that side is open or closed. Without pixels the
// count stays 0 and the answer is false.
bool CPipeLock::FlowReached(
    const std::vector<Area>& areas, const aRect& hider, const pipeflow::Pixels* pixels) const
{
    for (const Area& area : areas) {
        int64_t count = 0;
        const bool overlap = area.x < hider.x + hider.width && area.y < hider.y + hider.height
            && hider.x < area.x + area.width && hider.y < area.y + area.height;
        if (overlap && pixels) {
            // Columns and rows of the picture under the grown rectangle; none beyond its edges.
            const int32_t left = std::max(area.x - hider.x, 0);
            const int32_t top = std::max(area.y - hider.y, 0);
            const int32_t right = std::min(area.x - hider.x + area.width, pixels->width);
            const int32_t bottom = std::min(area.y - hider.y + area.height, pixels->height);
            // A grown side at x 120, 10 wide, over a hider at x 100 covers columns 20 to 29; in a
            // picture only 25 wide the scan stops after column 24.
            for (int32_t y = top; y < bottom; ++y)
                for (int32_t x = left; x < right; ++x)
                    count += pixels->Alpha(x, y) == 0 ? 1 : 0;
        }
        // One pixel of the grown rectangle per line across the axis is the side's own edge and
        // is not counted against it.
        const int64_t room = int64_t(area.width) * area.height - std::max(area.width, area.height);
        if (room <= 0) {
            // A side one pixel wide leaves nothing to take a share of: any flowed pixel reaches.
            if (count > 0)
                return true;
            continue;
        }
        const double fraction = static_cast<double>(count) / static_cast<double>(room);
        // A lock with a single side needs more than half: a 10 by 6 box leaves 60 - 10 = 50, so 26
        // flowed pixels reach it and 25 do not. With several sides one flowed pixel is enough.
        if (m_entries.size() == 1 ? fraction > 0.5 : fraction > 0.0)
            return true;
    }
    return false;
}

bool CPipeLock::IsClosedAt(const aVector2& p) const
{
    return ClosedAt(Areas(), p);
}

bool CPipeLock::IsNearArrow(const aVector2& p) const
{
    return NearArrow(Areas(), p);
}

bool CPipeLock::IsFlowReached(CSpyItem* hider, const pipeflow::Pixels* locked) const
{
    if (!hider || !hider->GetMainObject())
        return false;
    // Stays empty when the caller passes pixels; otherwise it must live until FlowReached returns,
    // because its destructor unlocks the picture.
    pipeflow::PixelLocks own;
    const pipeflow::Pixels* pixels = locked ? locked : own.Get(pipeflow::ItemImage(*hider));
    return FlowReached(Areas(), pipeflow::ItemRect(*hider), pixels);
}

// ---- Record -------------------------------------------------------------------------------------

void CPipeLock::Save(aByteWriter& out) const
{
    out.writeI32(m_number);
    out.writeI32(m_state);
    out.writeI32(static_cast<int32_t>(m_entries.size()));
    for (const Entry& entry : m_entries) {
        out.writeI32(entry.direction);
        out.writeU8(entry.closed ? 1 : 0);
    }
}

// Fills only the record and leaves the lock as it is, so a caller can read everything first and
// call Apply once all of it has been accepted. Any mismatch also marks the reader as failed.
bool CPipeLock::ReadRecord(aByteReader& in, Record& record) const
{
    record.number = in.readI32();
    record.state = in.readI32();
    const int32_t count = in.readI32();
    // The state is checked against the items present because it serves as an index into them.
    if (in.failed() || record.number != m_number || record.state < 0
        || static_cast<size_t>(record.state) >= m_stateItems.size()
        || count != static_cast<int32_t>(m_entries.size())) {
        in.fail();
        return false;
    }
    record.closed.assign(m_entries.size(), false);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const int32_t direction = in.readI32();
        bool closed = false;
        if (!in.readFlag(closed) || direction != m_entries[i].direction) {
            in.fail();
            return false;
        }
        record.closed[i] = closed;
    }
    return true;
}

void CPipeLock::Apply(const Record& record)
{
    m_number = record.number;
    m_state = record.state;
    for (size_t i = 0; i < m_entries.size() && i < record.closed.size(); ++i)
        m_entries[i].closed = record.closed[i];
    UpdateStateItems();
}

// ---- The set ------------------------------------------------------------------------------------

CPipeLocks::CPipeLocks(CRoomBase& room, aOptionsFile& ini)
    : m_room(room)
{
    // The first number that gives no valid lock ends the set, so locks after a gap in the
    // numbering are not found.
    for (int32_t n = 1;; ++n) {
        auto lock = std::make_unique<CPipeLock>(room, ini, n);
        if (!lock->IsValid())
            break;
        m_locks.push_back(std::move(lock));
    }
    m_lockSound = m_room.GetSound("lock");
    m_unlockSound = m_room.GetSound("unlock");
}

CPipeLock* CPipeLocks::GetLock(int32_t number) const
{
    for (const auto& lock : m_locks)
        if (lock->GetNumber() == number)
            return lock.get();
    return nullptr;
}

CPipeLock* CPipeLocks::FindClosedAt(const aVector2& p) const
{
    for (const auto& lock : m_locks)
        if (lock->IsClosedAt(p))
            return lock.get();
    return nullptr;
}

CPipeLock* CPipeLocks::FindNearArrow(const aVector2& p) const
{
    for (const auto& lock : m_locks)
        if (lock->IsNearArrow(p))
            return lock.get();
    return nullptr;
}

CPipeLock* CPipeLocks::FindByStateItem(const CSpyItem* item) const
{
    for (const auto& lock : m_locks)
        if (lock->OwnsStateItem(item))
            return lock.get();
    return nullptr;
}

void CPipeLocks::UpdateStateItems()
{
    for (const auto& lock : m_locks)
        lock->UpdateStateItems();
}

std::vector<std::vector<CPipeLock::Area>> CPipeLocks::Areas() const
{
    std::vector<std::vector<CPipeLock::Area>> areas;
    Measure(areas);
    return areas;
}

void CPipeLocks::Measure(std::vector<std::vector<CPipeLock::Area>>& areas) const
{
    // Resizing keeps the inner vectors, and each lock's Measure only clears its own, so repeated
    // calls with the same buffer reuse its memory.
    areas.resize(m_locks.size());
    for (size_t i = 0; i < m_locks.size(); ++i)
        m_locks[i]->Measure(areas[i]);
}

void CPipeLocks::Save(aByteWriter& out) const
{
    for (const auto& lock : m_locks)
        lock->Save(out);
}

// No count is stored for the set; the locks' records simply follow one another, and each is
// checked by its own number. On false the records may be partly filled and should not be applied.
bool CPipeLocks::ReadRecord(aByteReader& in, std::vector<CPipeLock::Record>& records) const
{
    records.assign(m_locks.size(), CPipeLock::Record());
    for (size_t i = 0; i < m_locks.size(); ++i)
        if (!m_locks[i]->ReadRecord(in, records[i]))
            return false;
    return true;
}

void CPipeLocks::Apply(const std::vector<CPipeLock::Record>& records)
{
    for (size_t i = 0; i < m_locks.size() && i < records.size(); ++i)
        m_locks[i]->Apply(records[i]);
}
