// The room's record in the game save, and the item references and string sets of room records.
//
// The room's part of its record, little-endian, without gaps; room classes append theirs after it:
//   6 x u8   the properties, in their order
//   i32      state (4 to 9)
//   f32 x 5  position x, y, scale x, y, alpha
//   i16 x 2, u16 x 2   the room rect: x, y, width, height
//   u8 x 2   cursor visible in the room, outside it
//   ref      cursor item;  ref  big cursor item
//   u8       has cursor offset, then f32 x 2 (x, y) only when it is not 0
//   ref      entry item
//   u32      running hints, each a ref and f32 seconds, by item name then room name
//   u32      hint history, each a name and its zero byte, in byte order
//   u32      flying items, each f32 progress and an item name of this room with its zero byte
//   i32      skip count
// A ref is the item's name and its room's name, each ended by a zero byte; two zero bytes for none.
#include "Seekplay/Rooms/RoomBase.h"

#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "util/a_log.h"

#include <algorithm>
#include <utility>

namespace {

// The smallest entries of the record's lists: a hint is a reference (two zero bytes) and its
// seconds, a history name its zero byte, a flying item its progress and its name's zero byte.
constexpr size_t kMinHintBytes = 2 + 4;
constexpr size_t kMinHistoryBytes = 1;
constexpr size_t kMinFlyingBytes = 4 + 1;

// The smallest scale SetScale keeps; the rest of the room divides by it.
constexpr float kMinScale = 0.01f;

SRoomRecord::ItemRef ReadItemRef(aByteReader& in)
{
    SRoomRecord::ItemRef ref;
    ref.item = in.readString();
    ref.room = in.readString();
    return ref;
}

CSpyItem* Resolve(const CRoomsManager* rooms, const SRoomRecord::ItemRef& ref)
{
    if (!rooms || ref.item.empty() || ref.room.empty())
        return nullptr;
    return rooms->GetItemInRoom(ref.room, ref.item);
}

float AtLeastMinScale(float axis)
{
    // NaN compares false, so it is raised too.
    return axis >= kMinScale ? axis : kMinScale;
}

} // namespace

bool SRoomRecord::Read(SaveLoadSystem& system, aByteReader& in)
{
    propertys.LoadSelf(system, in);
    state = in.readI32();
    position.x = in.readF32();
    position.y = in.readF32();
    scale.x = in.readF32();
    scale.y = in.readF32();
    alpha = in.readF32();
    rect.x = in.readI16();
    rect.y = in.readI16();
    rect.width = in.readU16();
    rect.height = in.readU16();
    in.readFlag(cursorVisibleInRoom);
    in.readFlag(cursorVisibleOutside);
    cursorItem = ReadItemRef(in);
    bigCursorItem = ReadItemRef(in);
    if (in.readFlag(hasCursorOffset) && hasCursorOffset) {
        cursorOffsetX = in.readF32();
        cursorOffsetY = in.readF32();
    }
    entryItem = ReadItemRef(in);
    if (in.failed())
        return false;
    // Rooms are saved once they are reset; an earlier state has no items to play with.
    if (state < CRoomBase::kReset || state > CRoomBase::kPlaying) {
        in.fail();
        return false;
    }

    size_t count = 0;
    if (!record_fields::ReadCount(in, kMinHintBytes, count))
        return false;
    runningHints.clear();
    runningHints.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        Hint hint;
        hint.item = ReadItemRef(in);
        hint.seconds = in.readF32();
        runningHints.push_back(std::move(hint));
    }
    if (in.failed())
        return false;

    CRoomBase::LoadStringSet(in, hintHistory);
    if (in.failed())
        return false;

    if (!record_fields::ReadCount(in, kMinFlyingBytes, count))
        return false;
    flyingItems.clear();
    flyingItems.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        Flying flying;
        flying.progress = in.readF32();
        flying.name = in.readString();
        flyingItems.push_back(std::move(flying));
    }
    skipCount = in.readI32();
    return !in.failed();
}

void CRoomBase::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    LoadRoomRecord(system, in, "CRoomBase");
}

void CRoomBase::LoadRoomRecord(
    SaveLoadSystem& system, aByteReader& in, const char* owner, const OwnRecord& own)
{
    SRoomRecord record;
    bool whole = record.Read(system, in);
    if (whole && own.read)
        whole = own.read(in, cLoadContext(m_roomsManager)) && !in.failed();
    if (!whole) {
        a_log("%s::LoadSelf(). Room '%s', damaged record", owner, m_name.c_str());
        in.fail();
        return;
    }
    ApplyRoomRecord(std::move(record));
    if (own.apply)
        own.apply();
}

void CRoomBase::ApplyRoomRecord(SRoomRecord&& record)
{
    m_propertys.m_first = record.propertys.m_first;
    m_propertys.m_inventoryUsable = record.propertys.m_inventoryUsable;
    m_propertys.m_puzzleRunning = record.propertys.m_puzzleRunning;
    m_propertys.m_puzzleComplete = record.propertys.m_puzzleComplete;
    m_propertys.m_backAllowed = record.propertys.m_backAllowed;
    m_propertys.m_badUseMark = record.propertys.m_badUseMark;
    m_position = record.position;
    m_scale = { AtLeastMinScale(record.scale.x), AtLeastMinScale(record.scale.y) };
    m_alpha = record.alpha;
    m_roomRect = record.rect;
    m_cursorVisibleInRoom = record.cursorVisibleInRoom;
    m_cursorVisibleOutside = record.cursorVisibleOutside;
    m_cursorItem = Resolve(m_roomsManager, record.cursorItem);
    m_bigCursorItem = Resolve(m_roomsManager, record.bigCursorItem);
    m_entryItem = Resolve(m_roomsManager, record.entryItem);
    if (record.hasCursorOffset)
        m_cursorOffset
            = std::make_shared<std::pair<float, float>>(record.cursorOffsetX, record.cursorOffsetY);
    else
        m_cursorOffset.reset();

    // Effects of hints that ran before stay as the items' own records left them.
    m_runningHints.clear();
    for (const SRoomRecord::Hint& hint : record.runningHints)
        if (CSpyItem* item = Resolve(m_roomsManager, hint.item))
            m_runningHints[item] = hint.seconds;
    m_hintHistory = std::move(record.hintHistory);

    m_flyingItems.clear();
    bool inventoryItemFlies = false;
    for (const SRoomRecord::Flying& flying : record.flyingItems) {
        CSpyItem* item = m_items.GetItem(flying.name);
        if (!item)
            continue;
        m_flyingItems.push_back(FlyingItem { item, flying.progress });
        inventoryItemFlies = inventoryItemFlies || item->GoesToInventory();
    }
    m_skipCount = record.skipCount;

    // The record keeps neither the door or close-up target nor the picked item: a room saved
    // waiting for the investigation to act on them plays on instead, and a fly-out that no longer
    // leads to a picked item would hold the room forever.
    m_state = record.state;
    if (m_state == kDoorClicked || m_state == kZoomClicked || m_state == kItemPicked
        || (m_state == kItemFlying && !inventoryItemFlies))
        m_state = kPlaying;

    if (IsActive()) {
        m_personage = m_personages ? m_personages->GetCurrentPersonage() : nullptr;
        UpdateHintTargets();
        m_badUseMarks.clear();
        m_ambience.Play();
    }
}

void CRoomBase::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    m_propertys.SaveSelf(system, out);
    out.writeI32(m_state);
    out.writeF32(m_position.x);
    out.writeF32(m_position.y);
    out.writeF32(m_scale.x);
    out.writeF32(m_scale.y);
    out.writeF32(m_alpha);
    out.writeI16(m_roomRect.x);
    out.writeI16(m_roomRect.y);
    out.writeU16(m_roomRect.width);
    out.writeU16(m_roomRect.height);
    out.writeU8(m_cursorVisibleInRoom ? 1 : 0);
    out.writeU8(m_cursorVisibleOutside ? 1 : 0);
    SaveItemRef(out, m_cursorItem);
    SaveItemRef(out, m_bigCursorItem);
    out.writeU8(m_cursorOffset ? 1 : 0);
    if (m_cursorOffset) {
        out.writeF32(m_cursorOffset->first);
        out.writeF32(m_cursorOffset->second);
    }
    SaveItemRef(out, m_entryItem);

    // The map's own order is the items' addresses; by name, a continued game saves the same bytes
    // again.
    std::vector<std::pair<const CSpyItem*, float>> hints(
        m_runningHints.begin(), m_runningHints.end());
    const auto key = [](const CSpyItem* item) {
        return item ? std::make_pair(item->GetName(), item->GetId().room)
                    : std::make_pair(std::string(), std::string());
    };
    std::stable_sort(hints.begin(), hints.end(),
        [&key](const auto& a, const auto& b) { return key(a.first) < key(b.first); });
    out.writeU32(static_cast<uint32_t>(hints.size()));
    for (const auto& [item, seconds] : hints) {
        SaveItemRef(out, item);
        out.writeF32(seconds);
    }

    SaveStringSet(out, m_hintHistory);

    out.writeU32(static_cast<uint32_t>(m_flyingItems.size()));
    for (const FlyingItem& flying : m_flyingItems) {
        out.writeF32(flying.progress);
        out.writeString(flying.item ? flying.item->GetName() : std::string());
    }
    out.writeI32(m_skipCount);
}

void CRoomBase::SaveStringSet(aByteWriter& out, const std::set<std::string>& strings)
{
    out.writeU32(static_cast<uint32_t>(strings.size()));
    for (const std::string& text : strings)
        out.writeString(text);
}

void CRoomBase::LoadStringSet(aByteReader& in, std::set<std::string>& strings)
{
    strings.clear();
    size_t count = 0;
    if (!record_fields::ReadCount(in, kMinHistoryBytes, count))
        return;
    std::set<std::string> read;
    for (size_t i = 0; i < count && !in.failed(); ++i)
        read.insert(in.readString());
    if (!in.failed())
        strings.swap(read);
}
