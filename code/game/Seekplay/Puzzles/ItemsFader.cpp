#include "Seekplay/Puzzles/ItemsFader.h"

#include "Seekplay/Puzzles/KitRecord.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// An entry's smallest form: an empty reference (two zero bytes), the rate and the flag.
constexpr size_t kItemsFaderMinEntryBytes = 2 + 4 + 1;

// One step of a fade; true when it finished. The direction takes no branch: a room fades items in
// and out side by side, in an order no predictor follows.
bool FadeStep(CSpyItem& item, cItemsFader::Entry& entry, float dt)
{
    float alpha = std::isnan(entry.alpha) ? item.GetAlpha() : entry.alpha;
    // The rate's sign flipped for a fade-out: alpha + (-rate) * dt is alpha - rate * dt exactly.
    const uint32_t out = entry.fadeOut ? 1u : 0u;
    const float rate = std::bit_cast<float>(std::bit_cast<uint32_t>(entry.rate) ^ (out << 31));
    alpha += rate * dt;
    const bool finished = (out & uint32_t(alpha < 0.f)) | (~out & uint32_t(alpha > 1.f));
    if (finished) [[unlikely]] {
        if (out)
            item.SetVisible(false);
        alpha = 1.f;
    }
    // An item without a main object answers 0 whatever it was given; it is asked again.
    const bool keepsAlpha = item.GetMainObject() != nullptr;
    item.SetAlpha(alpha, true);
    entry.alpha = keepsAlpha ? alpha : std::numeric_limits<float>::quiet_NaN();
    return finished;
}

} // namespace

bool cItemsFader::AddItem(CSpyItem* item, int direction, float duration)
{
    if (!item)
        return false;
    Entry entry;
    entry.fadeOut = direction == kDefaultDirection ? m_defaultFadeOut : direction == kFadeOut;
    entry.rate = duration > 0.f ? 1.f / duration : m_defaultRate;
    if (!entry.fadeOut && !item->IsVisible())
        item->SetAlpha(0.f, true);
    item->SetVisible(true);
    FadeStep(*item, entry, 0.f);
    const auto at = Find(item);
    if (at != m_items.end() && at->first == item)
        at->second = entry;
    else
        m_items.insert(at, Item(item, entry));
    return true;
}

std::vector<cItemsFader::Item>::iterator cItemsFader::Find(const CSpyItem* item)
{
    return std::lower_bound(
        m_items.begin(), m_items.end(), item, [](const Item& entry, const CSpyItem* key) {
            return std::less<const CSpyItem*>()(entry.first, key);
        });
}

std::vector<cItemsFader::Item>::const_iterator cItemsFader::Find(const CSpyItem* item) const
{
    return std::lower_bound(
        m_items.begin(), m_items.end(), item, [](const Item& entry, const CSpyItem* key) {
            return std::less<const CSpyItem*>()(entry.first, key);
        });
}

const cItemsFader::Entry* cItemsFader::FindEntry(const CSpyItem* item) const
{
    const auto found = Find(item);
    return item && found != m_items.end() && found->first == item ? &found->second : nullptr;
}

bool cItemsFader::StopItem(CSpyItem* item)
{
    const auto found = Find(item);
    if (!item || found == m_items.end() || found->first != item)
        return false;
    item->SetAlpha(1.f, true);
    m_items.erase(found);
    return true;
}

bool cItemsFader::IsFading(const CSpyItem* item) const
{
    return FindEntry(item) != nullptr;
}

void cItemsFader::Update(float dt)
{
    // The items never reach the fader, so the end stays where it is for the whole pass.
    Item* const end = m_items.data() + m_items.size();
    Item* it = m_items.data();
    // Nothing moves before the first fade ends, which most frames never see.
    while (it != end && !FadeStep(*it->first, it->second, dt))
        ++it;
    if (it == end)
        return;
    // Finished fades are dropped in the same pass, the rest close up in order.
    Item* kept = it;
    for (++it; it != end; ++it)
        if (!FadeStep(*it->first, it->second, dt))
            *kept++ = *it;
    m_items.resize(static_cast<size_t>(kept - m_items.data()));
}

void cItemsFader::Save(aByteWriter& out) const
{
    struct Saved {
        SItemFullId id;
        const CSpyItem* item;
        Entry entry;
    };
    std::vector<Saved> entries;
    entries.reserve(m_items.size());
    for (const auto& [item, entry] : m_items)
        entries.push_back({ item->GetId(), item, entry });
    // Addresses differ from run to run; names do not.
    std::sort(entries.begin(), entries.end(), [](const Saved& a, const Saved& b) {
        return std::tie(a.id.item, a.id.room) < std::tie(b.id.item, b.id.room);
    });
    out.writeF32(m_defaultRate);
    out.writeU8(m_defaultFadeOut ? 1 : 0);
    out.writeI32(static_cast<int32_t>(entries.size()));
    for (const Saved& saved : entries) {
        SaveItemRef(out, saved.item);
        out.writeF32(saved.entry.rate);
        out.writeU8(saved.entry.fadeOut ? 1 : 0);
    }
}

bool cItemsFader::ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const
{
    record.defaultRate = in.readF32();
    in.readFlag(record.defaultFadeOut);
    const int32_t count = in.readI32();
    if (in.failed() || !std::isfinite(record.defaultRate) || count < 0
        || static_cast<size_t>(count) > in.remaining() / kItemsFaderMinEntryBytes) {
        in.fail();
        return false;
    }
    std::vector<Item> items;
    for (int32_t i = 0; i < count && !in.failed(); ++i) {
        CSpyItem* item = nullptr;
        context.LoadItemRef(in, item);
        Entry entry;
        entry.rate = in.readF32();
        in.readFlag(entry.fadeOut);
        // No fade runs at such a rate: the item's alpha would stay no number for ever.
        if (!std::isfinite(entry.rate))
            in.fail();
        // A fade of an item that is gone is over.
        if (item)
            items.emplace_back(item, entry);
    }
    if (in.failed())
        return false;
    // One entry per item, the record's last for an item named twice.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return std::less<const CSpyItem*>()(a.first, b.first);
    });
    record.items.clear();
    record.items.reserve(items.size());
    for (const Item& entry : items) {
        if (!record.items.empty() && record.items.back().first == entry.first)
            record.items.back().second = entry.second;
        else
            record.items.push_back(entry);
    }
    return true;
}

void cItemsFader::Apply(const Record& record)
{
    m_defaultRate = record.defaultRate;
    m_defaultFadeOut = record.defaultFadeOut;
    m_items = record.items;
}

void cItemsFader::Load(aByteReader& in, const cLoadContext& context)
{
    if (!ReadAndApply(*this, in, context))
        a_log("cItemsFader::Load(). Damaged record");
}

void cItemsFader::Load(aByteReader& in, const CRoomBase& room)
{
    Load(in, cLoadContext(room.GetRoomsManager()));
}
