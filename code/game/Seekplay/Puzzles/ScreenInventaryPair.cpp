/*
 * Keeps a two-way name table between screen and inventory items, along with two item tables that
 * are saved with it. Init fills both name maps from the same settings lines, so each direction has
 * its own lookup. Save writes the four tables in a fixed order; ReadRecord reads them into a
 * separate Record in that order, and Apply copies the Record over the members.
 */
#include "Seekplay/Puzzles/ScreenInventaryPair.h"

#include "Seekplay/Puzzles/KitRecord.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RecordFields.h"
#include "kernel/a_options.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <utility>

namespace {

// Smallest entries: two empty strings; an empty name and an empty reference.
constexpr size_t kMinNamePairBytes = 2;
constexpr size_t kMinItemEntryBytes = 1 + 2;

void SaveNames(aByteWriter& out, const std::map<std::string, std::string>& names)
{
    out.writeI32(static_cast<int32_t>(names.size()));
    for (const auto& [key, value] : names) {
        out.writeString(key);
        out.writeString(value);
    }
}

bool LoadNames(aByteReader& in, std::map<std::string, std::string>& names)
{
    size_t count = 0;
    if (!record_fields::ReadCount(in, kMinNamePairBytes, count))
        return false;
    for (size_t i = 0; i < count && !in.failed(); ++i) {
        // The key needs its own statement: in an assignment the right side is evaluated first, so
        // reading both strings in one expression would swap key and value.
        std::string key = in.readString();
        names[std::move(key)] = in.readString();
    }
    return !in.failed();
}

void SaveItems(aByteWriter& out, const std::map<std::string, CSpyItem*>& items)
{
    out.writeI32(static_cast<int32_t>(items.size()));
    for (const auto& [name, item] : items) {
        out.writeString(name);
        SaveItemRef(out, item);
    }
}

bool LoadItems(
    aByteReader& in, const cLoadContext& context, std::map<std::string, CSpyItem*>& items)
{
    size_t count = 0;
    if (!record_fields::ReadCount(in, kMinItemEntryBytes, count))
        return false;
    for (size_t i = 0; i < count && !in.failed(); ++i) {
        std::string name = in.readString();
        CSpyItem* item = nullptr;
        // The reference is read before the item is judged, so a dropped entry still uses up its
        // bytes and the next one starts in the right place.
        context.LoadItemRef(in, item);
        // The room looks its pieces up here and draws them: an item that is gone is no pair.
        if (item)
            items[std::move(name)] = item;
    }
    return !in.failed();
}

} // namespace

void cScreenInventaryPair::Init(aOptionsFile& settings)
{
    if (!settings.SelectSection("ScreenInventaryPair")) {
        a_log("cScreenInventaryPair. faild init!");
        return;
    }
    for (bool more = settings.FirstKey(); more; more = settings.NextKey()) {
        const std::string screenName = settings.GetKeyName();
        const std::string inventaryName = settings.GetKeyValue();
        // Entries are added without clearing the maps, and a repeated key overwrites its earlier
        // value.
        m_screenNames[inventaryName] = screenName;
        m_inventaryNames[screenName] = inventaryName;
    }
    // A name repeated on one side shrinks only the map keyed by it: A = x and B = x leave one
    // entry by inventory name (x to B) but two by screen name.
    if (m_screenNames.size() != m_inventaryNames.size())
        a_log("cScreenInventaryPair. identical names in screen or inventary!");
}

std::string cScreenInventaryPair::GetScreenName(const std::string& inventaryName) const
{
    // A lookup with find leaves the map as it was, where operator[] would insert an empty pair.
    const auto found = m_screenNames.find(inventaryName);
    return found == m_screenNames.end() ? std::string() : found->second;
}

std::string cScreenInventaryPair::GetInventaryName(const std::string& screenName) const
{
    const auto found = m_inventaryNames.find(screenName);
    return found == m_inventaryNames.end() ? std::string() : found->second;
}

void cScreenInventaryPair::Save(aByteWriter& out) const
{
    SaveNames(out, m_screenNames);
    SaveNames(out, m_inventaryNames);
    SaveItems(out, m_inventaryItems);
    SaveItems(out, m_screenItems);
}

bool cScreenInventaryPair::ReadRecord(
    aByteReader& in, const cLoadContext& context, Record& record) const
{
    // The reset keeps entries of an earlier use out of the result, since the loaders only add to
    // the maps. The chain below stops at the first table that fails.
    record = Record();
    return LoadNames(in, record.screenNames) && LoadNames(in, record.inventaryNames)
        && LoadItems(in, context, record.inventaryItems)
        && LoadItems(in, context, record.screenItems);
}

void cScreenInventaryPair::Apply(const Record& record)
{
    m_screenNames = record.screenNames;
    m_inventaryNames = record.inventaryNames;
    m_inventaryItems = record.inventaryItems;
    m_screenItems = record.screenItems;
}

void cScreenInventaryPair::Load(aByteReader& in, const cLoadContext& context)
{
    if (!ReadAndApply(*this, in, context))
        a_log("cScreenInventaryPair::Load(). Damaged record");
}
