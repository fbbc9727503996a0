/*
 * Keeps the progress of item groups in which each entry is found by one kind of action: pick,
 * click, use or apply. The SetPicked family goes through Mark, which sets the entry's flag and
 * lowers the group's remaining count when that completes the entry. Saving writes the progress of
 * items, groups and whole sequences; loading builds a copy and moves it in at the end, so a failed
 * read leaves the target as it was.
 */
#include "Seekplay/FindItemsGroup.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Counts of a group never pass what a signed 16-bit remaining count holds.
int16_t ClampCount(size_t count)
{
    // 40000 becomes 32767; a plain cast would wrap it to a negative count.
    return static_cast<int16_t>(std::min<size_t>(count, std::numeric_limits<int16_t>::max()));
}

} // namespace

// ---- CFindItem

bool CFindItem::IsFound() const
{
    // Only the flag that matches the entry's own type decides; the others may be set without
    // effect.
    switch (m_type) {
    case kPick:
        return m_picked;
    case kClick:
        return m_clicked;
    case kUse:
        return m_used;
    case kApply:
        return m_applied;
    // An unknown type is never found, so its entry keeps counting as still to find.
    default:
        return false;
    }
}

void CFindItem::SetFlag(int32_t action)
{
    // Records the action even if it is not the one the entry waits for; unknown actions are
    // ignored.
    switch (action) {
    case kPick:
        m_picked = true;
        break;
    case kClick:
        m_clicked = true;
        break;
    case kUse:
        m_used = true;
        break;
    case kApply:
        m_applied = true;
        break;
    default:
        break;
    }
}

void CFindItem::SaveSelf(aByteWriter& out) const
{
    out.writeString(m_name);
    out.writeU32(static_cast<uint32_t>(m_type));
    out.writeU8(m_picked ? 1 : 0);
    out.writeU8(m_clicked ? 1 : 0);
    out.writeU8(m_used ? 1 : 0);
    out.writeU8(m_applied ? 1 : 0);
}

void CFindItem::LoadSelf(aByteReader& in)
{
    // Read in the order SaveSelf writes, into a separate item, so that a record that breaks off
    // changes nothing here.
    CFindItem loaded;
    loaded.m_name = in.readString();
    loaded.m_type = static_cast<int32_t>(in.readU32());
    in.readFlag(loaded.m_picked);
    in.readFlag(loaded.m_clicked);
    in.readFlag(loaded.m_used);
    in.readFlag(loaded.m_applied);
    if (!in.failed())
        *this = std::move(loaded);
}

// ---- CFindItemsGroup

CFindItemsGroup::CFindItemsGroup(const std::string& itemName, int32_t type, bool visible)
    : m_items { CFindItem(itemName, type) }, m_remaining(1), m_initiallyVisible(visible),
      m_visible(visible)
{
}

// Starts without entries; AddItem supplies them and raises the count.
CFindItemsGroup CFindItemsGroup::Named(const std::string& name, int32_t mask, bool visible)
{
    CFindItemsGroup group;
    group.m_name = name;
    group.m_mask = mask;
    group.m_initiallyVisible = visible;
    group.m_visible = visible;
    return group;
}

void CFindItemsGroup::AddItem(const std::string& itemName, int32_t type)
{
    m_items.emplace_back(itemName, type);
    // The count stops at 32767 while the list may go on growing.
    if (m_remaining < std::numeric_limits<int16_t>::max())
        ++m_remaining;
}

CFindItem* CFindItemsGroup::FindItem(const std::string& itemName)
{
    // Searched from the back, so of two entries with one name the later is returned.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if (it->GetName() == itemName)
            return &*it;
    return nullptr;
}

const CFindItem* CFindItemsGroup::FindItem(const std::string& itemName) const
{
    // The cast is sound because the search changes nothing.
    return const_cast<CFindItemsGroup*>(this)->FindItem(itemName);
}

// True only for the call that completes the entry, so each entry lowers the count once. For an
// entry to be picked, SetClicked stores its flag and returns false, the first SetPicked returns
// true and a second one false.
bool CFindItemsGroup::Mark(const std::string& itemName, int32_t action)
{
    CFindItem* item = FindItem(itemName);
    if (!item || item->IsFound())
        return false;
    item->SetFlag(action);
    if (!item->IsFound())
        return false;
    // A loaded count may be lower than the number of entries still open, so it can reach 0 before
    // the last is found.
    if (m_remaining > 0)
        --m_remaining;
    return true;
}

bool CFindItemsGroup::SetPicked(const std::string& itemName)
{
    return Mark(itemName, CFindItem::kPick);
}

bool CFindItemsGroup::SetClicked(const std::string& itemName)
{
    return Mark(itemName, CFindItem::kClick);
}

bool CFindItemsGroup::SetUsed(const std::string& itemName)
{
    return Mark(itemName, CFindItem::kUse);
}

bool CFindItemsGroup::SetApplied(const std::string& itemName)
{
    return Mark(itemName, CFindItem::kApply);
}

void CFindItemsGroup::Reset()
{
    for (CFindItem& item : m_items)
        item.Reset();
    // Counted anew from the list, whatever a load or earlier marks left in it.
    m_remaining = ClampCount(m_items.size());
    m_visible = m_initiallyVisible;
}

std::string CFindItemsGroup::GetName() const
{
    // An unnamed group goes by its first entry's name; with no entries either, the empty name is
    // returned.
    if (!m_name.empty() || m_items.empty())
        return m_name;
    return m_items.front().GetName();
}

int16_t CFindItemsGroup::NotFoundCount() const
{
    // Worked out from the flags, independently of m_remaining, which lets LoadSelf use it as an
    // upper limit.
    const auto notFound = std::count_if(
        m_items.begin(), m_items.end(), [](const CFindItem& item) { return !item.IsFound(); });
    return ClampCount(static_cast<size_t>(notFound));
}

void CFindItemsGroup::SaveSelf(aByteWriter& out) const
{
    // The stored name is written, not GetName's substitute. The mask and the initial visibility
    // are left out, so they must come from the group that is loaded into.
    out.writeString(m_name);
    out.writeI16(m_remaining);
    out.writeU8(m_visible ? 1 : 0);
    out.writeU32(static_cast<uint32_t>(m_items.size()));
    for (const CFindItem& item : m_items)
        item.SaveSelf(out);
}

void CFindItemsGroup::LoadSelf(aByteReader& in)
{
    // Starting from a copy keeps the mask and the initial visibility, which the record lacks.
    CFindItemsGroup loaded = *this;
    loaded.m_name = in.readString();
    // Held back until the entries are read, as its limit depends on them: with 4 still to find, a
    // saved 9 becomes 4 and -2 becomes 0.
    const int16_t remaining = in.readI16();
    in.readFlag(loaded.m_visible);
    const uint32_t count = in.readU32();
    // A count the bytes left cannot hold is damage, not a size to reserve.
    if (in.failed() || count > in.remaining() / CFindItem::kMinPayload) {
        in.fail();
        return;
    }
    loaded.m_items.resize(count);
    for (CFindItem& item : loaded.m_items)
        item.LoadSelf(in);
    // Checked once after the loop; an entry that fails to read leaves the reader failed.
    if (in.failed())
        return;
    // Above the entries still to find the task would never end; below 0 it counts as done anyway.
    loaded.m_remaining = std::clamp<int16_t>(remaining, 0, loaded.NotFoundCount());
    *this = std::move(loaded);
}

// ---- group sequences

void SaveGroupSequence(aByteWriter& out, const FindItemsGroups& groups)
{
    out.writeU32(static_cast<uint32_t>(groups.size()));
    for (const CFindItemsGroup& group : groups)
        group.SaveSelf(out);
}

void LoadGroupSequence(aByteReader& in, FindItemsGroups& groups)
{
    const uint32_t count = in.readU32();
    if (in.failed() || count > in.remaining() / CFindItemsGroup::kMinPayload) {
        in.fail();
        return;
    }
    // Groups already there are copied by position, so that each LoadSelf keeps that group's mask
    // and initial visibility. With 3 groups and a count of 5, two default ones are added; with a
    // count of 2 the third is dropped.
    FindItemsGroups loaded(groups.begin(), groups.begin() + std::min<size_t>(groups.size(), count));
    loaded.resize(count);
    for (CFindItemsGroup& group : loaded) {
        group.LoadSelf(in);
        if (in.failed())
            return;
    }
    // Reached only when each group was read, so the caller's sequence changes as a whole or not at
    // all.
    groups = std::move(loaded);
}
