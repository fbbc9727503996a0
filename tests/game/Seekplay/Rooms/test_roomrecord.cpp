/*
 * Tests how a room writes its state as a save record and how it takes that record back. Expected
 * bytes are built by hand with the field helper and compared with what the room saves, which pins
 * the order and width of the fields. Loading mostly goes through a complete save container made in
 * memory, so a refusal comes from the room and not from a bad wrapper. The fixture keeps two rooms
 * that share an item name, because references are resolved by item and room together. Tests
 * usually populate or damage a record, clear the room, load, and then compare either the members
 * or a snapshot taken before the load.
 */
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/InvDockets.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_saveload.h"
#include "sound/a_ambient.h"
#include "sound/a_soundmanager.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"

#include "../spyitem_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using spyitem_test::Object;
using spyitem_test::Section;

namespace {

using Bytes = std::vector<uint8_t>;

// A room whose saved members a test can set, and which counts how often its hint lists are
// rebuilt.
class RecordRoom : public CRoomBase {
public:
    using CRoomBase::m_alpha;
    using CRoomBase::m_ambience;
    using CRoomBase::m_badUseMarks;
    using CRoomBase::m_bigCursorItem;
    using CRoomBase::m_cursorItem;
    using CRoomBase::m_cursorOffset;
    using CRoomBase::m_cursorVisibleInRoom;
    using CRoomBase::m_cursorVisibleOutside;
    using CRoomBase::m_entryItem;
    using CRoomBase::m_flyingItems;
    using CRoomBase::m_hintHistory;
    using CRoomBase::m_personage;
    using CRoomBase::m_position;
    using CRoomBase::m_propertys;
    using CRoomBase::m_roomRect;
    using CRoomBase::m_runningHints;
    using CRoomBase::m_scale;
    using CRoomBase::m_skipCount;
    using CRoomBase::m_state;

    // Replaces the base rebuild with a counter, so a test sees that loading asked for new hint
    // lists without depending on what those lists would hold.
    void UpdateHintTargets() override { ++hintRebuilds; }
    int hintRebuilds = 0;
};

// Opens just the two members that the evidence box test sets by hand before saving.
class RecordBox : public CInvDockets {
public:
    using CInvDockets::m_skipCount;
    using CInvDockets::m_state;
};

// Calls SaveSelf directly with a save system that has not begun a save, so the result is the bare
// record: no room name, size or checksum around it. Tests can therefore compare it with hand-built
// bytes, cut it, or hand it to LoadRecord, which adds the wrapper.
Bytes Payload(CRoomBase& room)
{
    SaveLoadSystem system;
    aByteWriter out;
    room.SaveSelf(system, out);
    return Bytes(out.data(), out.data() + out.size());
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Bytes of record fields, for building expected payloads by hand.
struct Fields {
    aByteWriter out;
    Fields& u8(uint8_t v) { return out.writeU8(v), *this; }
    Fields& i16(int16_t v) { return out.writeI16(v), *this; }
    Fields& u16(uint16_t v) { return out.writeU16(v), *this; }
    Fields& i32(int32_t v) { return out.writeI32(v), *this; }
    Fields& u32(uint32_t v) { return out.writeU32(v), *this; }
    Fields& f32(float v) { return out.writeF32(v), *this; }
    Fields& str(const std::string& v) { return out.writeString(v), *this; }
    Bytes bytes() const { return Bytes(out.data(), out.data() + out.size()); }
};

// The fixed fields of a fresh room up to the entry item: what follows them is the hint count.
Fields FreshHead(int32_t state)
{
    Fields f;
    for (uint8_t flag : { 1, 1, 0, 0, 1, 1 })
        f.u8(flag);
    f.i32(state).f32(0.f).f32(0.f).f32(1.f).f32(1.f).f32(1.f);
    f.i16(0).i16(0).u16(0).u16(0).u8(1).u8(1);
    f.str("").str("").str("").str(""); // cursor item, big cursor item
    f.u8(0); // no cursor offset
    f.str("").str(""); // entry item
    return f;
}

// Two rooms built from item files: "Hall" (the room whose record the tests save; its key goes to
// the inventory) and "Attic", whose items the hall's record refers to.
class RoomRecordTest : public spyitem_test::ItemRoomTest {
protected:
    void SetUp() override
    {
        ItemRoomTest::SetUp();
        m_personages.AddPersonage("Ann");
        m_personages.AddPersonage("Bob");
        m_personages.SetCurrentPersonage("Ann");
        // The key is the one hall item with the inventory property, and that decides whether a
        // saved state 7 survives loading. The attic below also has a "Key", so a lookup that
        // ignored the room name would return the wrong item and be noticed.
        m_hallRoom = &MakeRoom<RecordRoom>("Hall",
            Object("key", 0, 0, 10, 10, "object") + Object("lamp", 20, 0, 10, 10, "object")
                + Object("coin", 40, 0, 10, 10, "object"),
            Section("Key", { { "Object", "key" } }) + Section("Lamp", { { "Object", "lamp" } })
                + Section("Coin", { { "Object", "coin" } }),
            Section("Key", { { "IsQuestItem", "Inventory" } }));
        m_attic = &MakeRoom<CRoomBase>("Attic",
            Object("key", 0, 0, 10, 10, "object") + Object("box", 20, 0, 10, 10, "object")
                + Object("gone", 40, 0, 10, 10, "object"),
            Section("Key", { { "Object", "key" } }) + Section("Box", { { "Object", "box" } })
                + Section("Gone", { { "Object", "gone" } }));
    }

    // A room of the class, initialised with the fixture's managers and its items made from the
    // files, as the rooms manager and AfterLoadInit make them.
    template <class Room>
    Room& MakeRoom(const std::string& name, const std::string& objects, const std::string& items,
        const std::string& ext = std::string())
    {
        const std::string data = m_dir.path() + name + "/";
        m_dir.write(name + "/objects.ini", objects);
        m_dir.write(name + "/items.ini", items);
        m_dir.write(name + "/ext/items_ext.ini", ext);
        // The local pointer ends with this function, so the returned reference stays valid only
        // through the share that the rooms manager keeps. AddRoom is checked with EXPECT because
        // ASSERT can't be used in a function that returns a value.
        auto room = std::make_shared<Room>();
        room->Init(m_rooms.get(), &m_personages, nullptr);
        room->Create(name, "", data, data + "ext/", data, aOptionsFile());
        EXPECT_TRUE(m_rooms->AddRoom(room));
        room->GetItemManager().CreateItems(
            m_rooms.get(), name, data, data + "ext/", data + "objects.ini", data + "layouts.list");
        room->GetItemManager().ResetItems();
        return *room;
    }

    RecordRoom& Hall() { return *m_hallRoom; }
    CSpyItem* HallItem(const std::string& name) { return Hall().GetItem(name); }
    CSpyItem* AtticItem(const std::string& name) { return m_attic->GetItem(name); }

    // The hall in play, every saved member away from its default.
    void Populate(bool withOffset = true)
    {
        RecordRoom& hall = Hall();
        hall.m_propertys.m_first = false;
        hall.m_propertys.m_inventoryUsable = false;
        hall.m_propertys.m_puzzleRunning = true;
        hall.m_propertys.m_puzzleComplete = true;
        hall.m_propertys.m_backAllowed = false;
        hall.m_propertys.m_badUseMark = false;
        hall.m_state = CRoomBase::kPlaying;
        // The fractions used here, such as 12.5, 0.75 and 0.25, are exact in binary, so the tests
        // can compare floats for equality after a round trip.
        hall.m_position = { 12.5f, -3.f };
        hall.m_scale = { 0.5f, 2.f };
        hall.m_alpha = 0.75f;
        hall.m_roomRect = aRect(-5, 7, 300, 200);
        hall.m_cursorVisibleInRoom = false;
        hall.m_cursorVisibleOutside = true;
        // Taken from the attic on purpose: the record has to carry the room name beside the item
        // name for this reference to be found again.
        hall.m_cursorItem = AtticItem("Box");
        hall.m_bigCursorItem = HallItem("Lamp");
        // Without the offset the member is left as it is, not reset, so a caller that wants it
        // absent has to call Clear first.
        if (withOffset)
            hall.m_cursorOffset = std::make_shared<std::pair<float, float>>(4.f, -6.f);
        hall.m_entryItem = HallItem("Coin");
        hall.m_runningHints
            = { { HallItem("Lamp"), 1.5f }, { AtticItem("Key"), 0.25f }, { HallItem("Key"), 3.f } };
        hall.m_hintHistory = { "Lamp", "Coin" };
        hall.m_flyingItems = { { HallItem("Coin"), 1.25f }, { HallItem("Lamp"), 2.5f } };
        hall.m_skipCount = 3;
    }

    // The hall as a fresh game finds it, before a record is loaded over it.
    void Clear()
    {
        RecordRoom& hall = Hall();
        hall.m_propertys = CRoomPropertys();
        hall.m_state = CRoomBase::kReset;
        hall.m_position = {};
        hall.m_scale = { 1.f, 1.f };
        hall.m_alpha = 1.f;
        hall.m_roomRect = aRect();
        hall.m_cursorVisibleInRoom = hall.m_cursorVisibleOutside = true;
        hall.m_cursorItem = hall.m_bigCursorItem = hall.m_entryItem = nullptr;
        hall.m_cursorOffset.reset();
        hall.m_runningHints.clear();
        hall.m_hintHistory.clear();
        hall.m_flyingItems.clear();
        hall.m_skipCount = 0;
    }

    // The record as the only one of a save container, loaded as the game loads it.
    bool LoadRecord(CRoomBase& room, const Bytes& payload)
    {
        aByteWriter file;
        file.writeI32(kSaveKind);
        file.writeU32(1);
        file.writeString(room.GetSaveName());
        file.writeU32(static_cast<uint32_t>(payload.size()));
        file.writeBytes(payload.data(), payload.size());
        // The order matters. The checksum is computed over the plain bytes before it is appended,
        // so it doesn't cover itself, and scrambling comes last and runs over the whole buffer,
        // checksum included.
        file.writeU32(SaveLoadSystem::Checksum(file.data(), file.size()));
        SaveLoadSystem::Scramble(file.data(), file.size());
        SaveLoadSystem system;
        EXPECT_TRUE(system.LoadFromMemory(file.data(), file.size(), kSaveKind, "test.sav"));
        const bool loaded = system.LoadEntity(room);
        system.Finish();
        return loaded;
    }

    // An ambience without sounds, ready to play.
    void CreateAmbience()
    {
        // Loading an active room starts the ambience, so it has to reach the created state first.
        // The ASSERT below leaves only this helper, not the test that called it.
        Hall().m_ambience.CreateResLoadingLists(
            m_dir.file("none.ini"), m_dir.file("none.list"), *m_res->GetSoundManager());
        Hall().m_ambience.CreateSounds();
        ASSERT_EQ(Hall().m_ambience.GetState(), aAmbientSoundSystem::kCreated);
    }

    // What a refused record must leave alone: the saved fields and what loading an active
    // room touches.
    struct Snapshot {
        // Holding the saved fields as bytes lets one comparison cover them all, and a field added
        // to the record is covered without a change here. The other members are not part of the
        // record, so they are listed separately.
        Bytes payload;
        int hintRebuilds;
        size_t badUseMarks;
        CPersonage* personage;
        aAmbientSoundSystem::State ambience;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Snap()
    {
        return { Payload(Hall()), Hall().hintRebuilds, Hall().m_badUseMarks.size(),
            Hall().m_personage, Hall().m_ambience.GetState() };
    }

    // Used both when a container is written and when it is opened, so the two sides agree on the
    // kind.
    static constexpr int32_t kSaveKind = 255;
    CPersonagesManager m_personages;
    RecordRoom* m_hallRoom = nullptr;
    CRoomBase* m_attic = nullptr;
};

} // namespace

TEST(RoomRecordBytes, AFreshRoomSavesDefaultsAndEmptyLists)
{
    // The room is never initialised, so it needs no managers to be saved. The result is 63 bytes:
    // 47 of fixed fields and four 4-byte values. Numbers are little-endian, so 1.0, which is
    // 0x3F800000, appears as 0, 0, 0x80, 0x3F. State 0 can be written but is refused on loading,
    // so this record serves to check the layout only.
    CRoomBase room;
    // clang-format off
    const Bytes expected{
        1, 1, 0, 0, 1, 1,                       // the six properties
        0, 0, 0, 0,                             // state 0
        0, 0, 0, 0, 0, 0, 0, 0,                 // position 0, 0
        0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F,     // scale 1, 1
        0, 0, 0x80, 0x3F,                       // alpha 1
        0, 0, 0, 0, 0, 0, 0, 0,                 // rect
        1, 1,                                   // cursor visible in the room and outside
        0, 0, 0, 0,                             // no cursor item, no big cursor item
        0,                                      // no cursor offset
        0, 0,                                   // no entry item
        0, 0, 0, 0,                             // running hints
        0, 0, 0, 0,                             // hint history
        0, 0, 0, 0,                             // flying items
        0, 0, 0, 0,                             // skip count
    };
    // clang-format on
    EXPECT_EQ(Payload(room), expected);
}

TEST_F(RoomRecordTest, EveryFieldIsWrittenInItsPlace)
{
    Populate();
    Fields f;
    for (uint8_t flag : { 0, 0, 1, 1, 0, 0 })
        f.u8(flag);
    // The 9 is the playing state as a plain number. Writing it out keeps the test tied to the
    // stored value, so renumbering the state constants, which would change the meaning of existing
    // records, makes it fail.
    f.i32(9).f32(12.5f).f32(-3.f).f32(0.5f).f32(2.f).f32(0.75f);
    f.i16(-5).i16(7).u16(300).u16(200).u8(0).u8(1);
    f.str("Box").str("Attic").str("Lamp").str("Hall");
    f.u8(1).f32(4.f).f32(-6.f);
    f.str("Coin").str("Hall");
    // Running hints by item name, then room name, whatever the items' addresses.
    f.u32(3).str("Key").str("Attic").f32(0.25f).str("Key").str("Hall").f32(3.f);
    f.str("Lamp").str("Hall").f32(1.5f);
    // The history is a set and so comes out sorted: "Lamp", "Coin" was assigned and "Coin", "Lamp"
    // is written. Flying items keep their list order, and each has its progress before its name,
    // while a running hint has its seconds last.
    f.u32(2).str("Coin").str("Lamp");
    f.u32(2).f32(1.25f).str("Coin").f32(2.5f).str("Lamp");
    f.i32(3);
    EXPECT_EQ(Payload(Hall()), f.bytes());
}

TEST_F(RoomRecordTest, EveryFieldRoundTripsThroughTheSaveContainer)
{
    for (const bool withOffset : { true, false }) {
        SCOPED_TRACE(withOffset);
        // Needed for the second pass: the first leaves a loaded cursor offset in the room, and
        // Populate(false) would not remove it.
        Clear();
        Populate(withOffset);
        const Bytes saved = Payload(Hall());
        const std::string path = m_dir.file("game.sav");
        {
            // The saving system is finished and gone before another one opens the file, so the
            // load works from the file and shares no state with the save.
            SaveLoadSystem system;
            system.BeginSave(path, kSaveKind);
            system.SaveEntity(Hall());
            ASSERT_TRUE(system.Finish());
        }
        Clear();
        // A leftover offset that the record must overrule. With an offset saved it has to become
        // 4, -6, and without one it has to be removed. Starting from null would let a loader that
        // ignores the missing offset pass.
        Hall().m_cursorOffset = std::make_shared<std::pair<float, float>>(9.f, 9.f);
        {
            SaveLoadSystem system;
            ASSERT_TRUE(system.Load(path, kSaveKind));
            EXPECT_TRUE(system.LoadEntity(Hall()));
            system.Finish();
        }

        RecordRoom& hall = Hall();
        const CRoomPropertys& p = hall.m_propertys;
        EXPECT_FALSE(p.m_first || p.m_inventoryUsable || p.m_backAllowed || p.m_badUseMark);
        EXPECT_TRUE(p.m_puzzleRunning && p.m_puzzleComplete);
        EXPECT_EQ(hall.GetState(), CRoomBase::kPlaying);
        EXPECT_EQ(hall.GetPosition(), aVector2(12.5f, -3.f));
        EXPECT_EQ(hall.GetScale(), aVector2(0.5f, 2.f));
        EXPECT_EQ(hall.GetAlpha(), 0.75f);
        const aRect rect = hall.GetRoomRect();
        EXPECT_EQ(std::vector<int>({ rect.x, rect.y, rect.width, rect.height }),
            std::vector<int>({ -5, 7, 300, 200 }));
        EXPECT_FALSE(hall.IsCursorVisibleInRoom());
        EXPECT_TRUE(hall.IsCursorVisibleOutside());
        // A reference to another room's item finds that room's item.
        EXPECT_EQ(hall.GetItemOnCursor(), AtticItem("Box"));
        EXPECT_EQ(hall.GetBigCursorItem(), HallItem("Lamp"));
        EXPECT_EQ(hall.GetEntryItem(), HallItem("Coin"));
        if (withOffset) {
            ASSERT_NE(hall.GetCursorOffset(), nullptr);
            EXPECT_EQ(*hall.GetCursorOffset(), std::make_pair(4.f, -6.f));
        } else {
            EXPECT_EQ(hall.GetCursorOffset(), nullptr);
        }
        EXPECT_EQ(hall.GetRunningHints(),
            (std::map<CSpyItem*, float> { { HallItem("Lamp"), 1.5f }, { AtticItem("Key"), 0.25f },
                { HallItem("Key"), 3.f } }));
        EXPECT_EQ(hall.GetHintHistory(), (std::set<std::string> { "Coin", "Lamp" }));
        ASSERT_EQ(hall.GetFlyingItems().size(), 2u);
        EXPECT_EQ(hall.GetFlyingItems()[0].item, HallItem("Coin"));
        EXPECT_EQ(hall.GetFlyingItems()[0].progress, 1.25f);
        EXPECT_EQ(hall.GetFlyingItems()[1].item, HallItem("Lamp"));
        EXPECT_EQ(hall.GetFlyingItems()[1].progress, 2.5f);
        EXPECT_EQ(hall.GetSkipCount(), 3);
        // A continued game saves the same bytes again.
        EXPECT_EQ(Payload(hall), saved);
    }
}

TEST_F(RoomRecordTest, ReferencesThatDoNotResolveLoadAsNullAndHintsAreSkipped)
{
    Clear();
    // The three references: an unknown item, a name without its room, a room without a name.
    Fields refs;
    for (uint8_t flag : { 1, 1, 0, 0, 1, 1 })
        refs.u8(flag);
    // A state that loads unchanged and inactive, so the test looks at the references alone,
    // without the work that loading an active room brings.
    refs.i32(CRoomBase::kReset).f32(0.f).f32(0.f).f32(1.f).f32(1.f).f32(1.f);
    refs.i16(0).i16(0).u16(0).u16(0).u8(1).u8(1);
    refs.str("Nope").str("Hall").str("Key").str("");
    refs.u8(0).str("").str("Attic");
    // Four hints are announced and only the last one resolves. The other three must still be read
    // in full, name, room and seconds, or the reader would be out of step when it reaches "Box".
    refs.u32(4);
    refs.str("Key").str("Nowhere").f32(1.f); // a room the game does not have
    refs.str("Nope").str("Attic").f32(1.f); // an item the room does not have
    refs.str("").str("").f32(1.f); // none
    refs.str("Box").str("Attic").f32(2.f);
    refs.u32(0).u32(0).i32(0);
    // Values the load has to replace. If the cursor item were null beforehand, an unresolved
    // reference that left the member untouched would look the same as one that cleared it, and the
    // old "Coin" hint shows whether the map is emptied.
    Hall().m_cursorItem = HallItem("Lamp");
    Hall().m_runningHints = { { HallItem("Coin"), 9.f } };
    ASSERT_TRUE(LoadRecord(Hall(), refs.bytes()));
    EXPECT_EQ(Hall().GetItemOnCursor(), nullptr);
    EXPECT_EQ(Hall().GetBigCursorItem(), nullptr);
    EXPECT_EQ(Hall().GetEntryItem(), nullptr);
    EXPECT_EQ(Hall().GetRunningHints(), (std::map<CSpyItem*, float> { { AtticItem("Box"), 2.f } }));
}

TEST_F(RoomRecordTest, ItemReferencesAsTheirOwnBlock)
{
    // A reference that is well formed but names nothing gives null and leaves the reader good.
    // Only a string that ends without its zero byte makes the reader fail, and the item is null
    // then too.
    struct Case {
        Bytes bytes;
        const char* room; // the room of the expected item; null for none
        const char* item;
        bool fails;
    };
    const Case cases[] = {
        { Fields().str("Key").str("Attic").bytes(), "Attic", "Key", false },
        { Fields().str("Key").str("Hall").bytes(), "Hall", "Key", false },
        { Fields().str("").str("").bytes(), nullptr, nullptr, false },
        { Fields().str("Key").str("").bytes(), nullptr, nullptr, false },
        { Fields().str("").str("Hall").bytes(), nullptr, nullptr, false },
        { Fields().str("Ghost").str("Hall").bytes(), nullptr, nullptr, false },
        { Bytes { 'K', 'e', 'y', 0, 'H', 'a' }, nullptr, nullptr, true },
        { Bytes { 'K', 'e', 'y' }, nullptr, nullptr, true },
        { Bytes {}, nullptr, nullptr, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bytes.begin(), c.bytes.end()));
        aByteReader in(c.bytes.data(), c.bytes.size());
        // Starts as a real item so that a null afterwards proves that the call wrote its result.
        CSpyItem* item = HallItem("Coin");
        Hall().LoadItemRef(in, item);
        EXPECT_EQ(in.failed(), c.fails);
        CSpyItem* expected = nullptr;
        if (c.room)
            expected = m_rooms->GetItemInRoom(c.room, c.item);
        EXPECT_EQ(item, expected);
        if (!c.fails) {
            EXPECT_EQ(in.remaining(), 0u);
        }
    }

    // Written as read; a room without a rooms manager resolves nothing.
    aByteWriter out;
    CRoomBase::SaveItemRef(out, AtticItem("Gone"));
    CRoomBase::SaveItemRef(out, nullptr);
    EXPECT_EQ(Bytes(out.data(), out.data() + out.size()),
        Fields().str("Gone").str("Attic").u8(0).u8(0).bytes());
    CRoomBase alone;
    // Holds the two references just written, of which only the first, "Gone" in "Attic", is read.
    // The room has no rooms manager to ask, yet the bytes are well formed, so the item is null and
    // the reader has not failed.
    aByteReader in(out.bytes());
    CSpyItem* item = HallItem("Coin");
    alone.LoadItemRef(in, item);
    EXPECT_EQ(item, nullptr);
    EXPECT_FALSE(in.failed());
}

TEST(RoomRecordStringSet, WritesInByteOrderAndReadsIntoAnEmptiedSet)
{
    aByteWriter out;
    // Byte order puts capitals before small letters: "B" is 0x42 and "a" is 0x61, so the set is
    // written as "", "B", "a", "b". The empty string is an ordinary member and counts among the
    // four.
    CRoomBase::SaveStringSet(out, { "b", "B", "a", "" });
    const Bytes bytes(out.data(), out.data() + out.size());
    EXPECT_EQ(bytes, Fields().u32(4).str("").str("B").str("a").str("b").bytes());

    std::set<std::string> read { "old" };
    aByteReader in(out.bytes());
    CRoomBase::LoadStringSet(in, read);
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(read, (std::set<std::string> { "", "B", "a", "b" }));

    // A count beyond the bytes, or a last string without its zero byte: empty, the reader failed.
    for (const Bytes& damaged : { Fields().u32(5).str("").str("B").str("a").str("b").bytes(),
             Fields().u32(0xFFFFFFFFu).bytes(), Bytes { 2, 0, 0, 0, 'x', 0, 'y' },
             Bytes { 1, 0 } }) {
        std::set<std::string> target { "old" };
        aByteReader cut(damaged.data(), damaged.size());
        CRoomBase::LoadStringSet(cut, target);
        EXPECT_TRUE(cut.failed());
        EXPECT_TRUE(target.empty());
    }
}

TEST_F(RoomRecordTest, AFlyingItemNoLongerInTheRoomIsDroppedAndTheRestLoadsInPlace)
{
    // The record names flying items by name only: the attic's "Gone" is saved as a name the hall
    // does not hold.
    Clear();
    Hall().m_flyingItems
        = { { HallItem("Coin"), 1.5f }, { AtticItem("Gone"), 2.f }, { HallItem("Key"), 2.5f } };
    // The skip count is stored right after the flying items, so getting 7 back shows that the
    // dropped entry was read to its end. The two remaining items move together, and "Key" ends up
    // at index 1.
    Hall().m_skipCount = 7;
    const Bytes saved = Payload(Hall());
    Clear();
    ASSERT_TRUE(LoadRecord(Hall(), saved));
    ASSERT_EQ(Hall().GetFlyingItems().size(), 2u);
    EXPECT_EQ(Hall().GetFlyingItems()[0].item, HallItem("Coin"));
    EXPECT_EQ(Hall().GetFlyingItems()[0].progress, 1.5f);
    EXPECT_EQ(Hall().GetFlyingItems()[1].item, HallItem("Key"));
    EXPECT_EQ(Hall().GetFlyingItems()[1].progress, 2.5f);
    EXPECT_EQ(Hall().GetSkipCount(), 7);
}

TEST_F(RoomRecordTest, LoadedStatesAreMendedOrRefused)
{
    struct Case {
        int32_t saved;
        const char* flying; // the hall's item flying when saved, or none
        std::optional<int32_t> loaded; // none: the record is refused
    };
    // The six values 4 to 9 are accepted and anything outside them is refused. State 7 depends on
    // the flying item: with none, or with "Lamp", the room goes to 9, while "Key" has the
    // inventory property and keeps 7.
    const Case cases[] = {
        { 4, nullptr, 4 },
        { 9, nullptr, 9 },
        // The door or close-up target and the picked item are not saved: the room plays on.
        { 5, nullptr, 9 },
        { 6, nullptr, 9 },
        { 8, nullptr, 9 },
        // A fly-out ends in state 8 only for an item that goes to the inventory.
        { 7, nullptr, 9 },
        { 7, "Lamp", 9 },
        { 7, "Key", 7 },
        { -1, nullptr, std::nullopt },
        { 0, nullptr, std::nullopt },
        { 1, nullptr, std::nullopt },
        { 2, nullptr, std::nullopt },
        { 3, nullptr, std::nullopt },
        { 10, nullptr, std::nullopt },
        { std::numeric_limits<int32_t>::min(), nullptr, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved << " " << (c.flying ? c.flying : "-"));
        Clear();
        Hall().m_state = c.saved;
        if (c.flying)
            Hall().m_flyingItems = { { HallItem(c.flying), 1.f } };
        const Bytes saved = Payload(Hall());
        Clear();
        // Tells the two outcomes apart. An accepted record brings the count to 0, and a refused
        // one has to leave the 5, which the snapshot includes.
        Hall().m_skipCount = 5; // 0 in the record
        const Snapshot before = Snap();
        vexo_test::LogCapture log;
        EXPECT_EQ(LoadRecord(Hall(), saved), c.loaded.has_value());
        if (c.loaded) {
            EXPECT_EQ(Hall().GetState(), *c.loaded);
            EXPECT_EQ(Hall().GetSkipCount(), 0);
        } else {
            EXPECT_EQ(Snap(), before);
            EXPECT_EQ(log.count("CRoomBase::LoadSelf(). Room 'Hall', damaged record"), 1u);
        }
    }
}

TEST_F(RoomRecordTest, AnActiveRoomTakesThePersonageAndRebuildsItsHintsOnLoad)
{
    CreateAmbience();
    // Whether the room is active follows from the state in the record, not from the state before
    // loading, which Clear has set to reset each time.
    struct Case {
        int32_t saved;
        bool active;
    };
    for (const Case c : { Case { CRoomBase::kReset, false }, Case { CRoomBase::kPlaying, true },
             Case { CRoomBase::kItemPicked, true } }) {
        SCOPED_TRACE(c.saved);
        Clear();
        Hall().m_state = c.saved;
        const Bytes saved = Payload(Hall());
        Clear();
        CPersonage* bob = m_personages.GetPersonage("Bob");
        Hall().m_personage = bob;
        // The marks are not saved. They have to disappear when an active room is loaded and stay
        // when the record is of a reset room, so both outcomes need some to start with.
        Hall().m_badUseMarks.assign(2, CRoomBase::BadUseMark {});
        Hall().hintRebuilds = 0;
        ASSERT_TRUE(LoadRecord(Hall(), saved));
        EXPECT_EQ(Hall().GetPersonage(), c.active ? m_personages.GetCurrentPersonage() : bob);
        EXPECT_EQ(Hall().hintRebuilds, c.active ? 1 : 0);
        EXPECT_EQ(Hall().GetBadUseMarks().size(), c.active ? 0u : 2u);
        EXPECT_EQ(Hall().GetAmbience().GetState(),
            c.active ? aAmbientSoundSystem::kPlaying : aAmbientSoundSystem::kCreated);
        // Brings the ambience back to the created state for the next case: a playing one is
        // stopped first, then it is cleared and created again. Without this the state checked for
        // an inactive room could be left over from an earlier case.
        if (Hall().m_ambience.GetState() == aAmbientSoundSystem::kPlaying)
            Hall().m_ambience.Stop();
        Hall().m_ambience.Clear();
        CreateAmbience();
    }

    // Without a personages manager, or without a current personage, the room has none.
    RecordRoom loner;
    loner.Init(m_rooms.get(), nullptr, nullptr);
    loner.m_state = CRoomBase::kPlaying;
    const Bytes saved = Payload(loner);
    loner.m_personage = m_personages.GetPersonage("Bob");
    aByteReader in(saved.data(), saved.size());
    SaveLoadSystem system;
    loner.LoadSelf(system, in);
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(loner.GetPersonage(), nullptr);
    EXPECT_EQ(loner.hintRebuilds, 1);
}

TEST_F(RoomRecordTest, AScaleBelowTheMinimumLoadsAsTheMinimum)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        aVector2 saved;
        aVector2 loaded;
    };
    // Each axis is raised to 0.01 on its own: -2, 0.5 loads as 0.01, 0.5. NaN must end at the
    // minimum as well. Every ordered comparison with NaN is false, so a plain "if below the
    // minimum, replace it" would let it through. The value 0.01 itself is kept.
    const Case cases[] = {
        { { 0.f, 0.f }, { 0.01f, 0.01f } },
        { { -2.f, 0.5f }, { 0.01f, 0.5f } },
        { { 0.5f, nan }, { 0.5f, 0.01f } },
        { { 0.005f, 0.01f }, { 0.01f, 0.01f } },
        { { 0.02f, 3.f }, { 0.02f, 3.f } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved.x << ", " << c.saved.y);
        Clear();
        Hall().m_scale = c.saved;
        const Bytes saved = Payload(Hall());
        Clear();
        ASSERT_TRUE(LoadRecord(Hall(), saved));
        EXPECT_EQ(Hall().GetScale(), c.loaded);
    }
}

TEST_F(RoomRecordTest, EveryTruncationIsRefusedWholeAndChangesNothing)
{
    CreateAmbience();
    Populate();
    const Bytes saved = Payload(Hall());
    Clear();
    Hall().m_personage = m_personages.GetPersonage("Bob");
    Hall().m_badUseMarks.assign(1, CRoomBase::BadUseMark {});
    Hall().m_skipCount = 11;
    const Snapshot before = Snap();
    // Tries every length from 0 to one byte short of the whole, so the cut falls inside each field
    // and on each border between fields. Even when only the last byte of the skip count is missing
    // nothing may change, so the loader can't assign members as it reads them.
    for (size_t length = 0; length < saved.size(); ++length) {
        SCOPED_TRACE(length);
        vexo_test::LogCapture log;
        EXPECT_FALSE(LoadRecord(Hall(), Bytes(saved.begin(), saved.begin() + long(length))));
        EXPECT_EQ(Snap(), before);
        EXPECT_EQ(log.count("CRoomBase::LoadSelf(). Room 'Hall', damaged record"), 1u);
    }
    // The whole record still loads.
    EXPECT_TRUE(LoadRecord(Hall(), saved));
    EXPECT_EQ(Payload(Hall()), saved);
}

TEST_F(RoomRecordTest, CountsBeyondTheBytesLeftAreRefused)
{
    // In a fresh record of a room the hint count follows the 47 bytes of fixed fields, then the
    // history count, the flying count and the skip count.
    const Bytes head = FreshHead(CRoomBase::kReset).bytes();
    ASSERT_EQ(head.size(), 47u);
    const auto record = [&head](uint32_t hints, uint32_t history, uint32_t flying) {
        return Concat({ head, Fields().u32(hints).u32(history).u32(flying).i32(0).bytes() });
    };
    ASSERT_TRUE(LoadRecord(Hall(), record(0, 0, 0)));
    const Bytes damaged[] = {
        // The smallest hint (two zero bytes and its seconds) fits the 12 bytes after its count,
        // but then the rest of the record is missing.
        record(1, 0, 0),
        record(0xFFFFFFFFu, 0, 0),
        record(0, 5, 0),
        record(0, 0xFFFFFFFFu, 0),
        record(0, 0, 1),
        record(0, 0, 0x40000000u),
    };
    // Set after the valid record has been loaded, since that load brings the count to 0. The
    // damaged records hold 0 as well, so a partial load would show in the snapshot.
    Hall().m_skipCount = 4;
    const Snapshot before = Snap();
    for (const Bytes& bytes : damaged) {
        EXPECT_FALSE(LoadRecord(Hall(), bytes));
        EXPECT_EQ(Snap(), before);
    }
}

TEST_F(RoomRecordTest, TheRoomReadsExactlyItsPartOfALongerRecord)
{
    Populate();
    const Bytes saved = Payload(Hall());
    Clear();
    // A derived room may store its own data behind the base part, so extra bytes are no error and
    // the reader has to stop exactly at the first of them.
    const Bytes longer = Concat({ saved, Bytes { 0xAB, 0xCD, 0xEF } });
    aByteReader in(longer.data(), longer.size());
    SaveLoadSystem system;
    Hall().LoadSelf(system, in);
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(in.position(), saved.size());
    EXPECT_EQ(in.readU8(), 0xAB);
}

TEST_F(RoomRecordTest, TheEvidenceBoxRecordNeedsItsByteAfterTheRoomsPart)
{
    RecordBox& box = MakeRoom<RecordBox>("Dockets", Object("letter", 0, 0, 10, 10, "object"),
        Section("Letter", { { "Object", "letter" }, { "Visible", "0" } }));
    box.m_state = CRoomBase::kPlaying;
    box.m_skipCount = 2;
    // Opening the item makes the box report a new item, and the record stores that as one byte,
    // here 1, after the room's part.
    ASSERT_TRUE(box.OpenItem("Letter"));
    const Bytes saved = Payload(box);
    const Bytes roomPart(saved.begin(), saved.end() - 1);
    EXPECT_EQ(saved.back(), 1);

    box.Reset(false, "");
    ASSERT_FALSE(box.IsNewItem());
    ASSERT_EQ(box.GetSkipCount(), 0);
    const Bytes before = Payload(box);

    // Without the byte, or with the room's part cut short, nothing changes.
    for (const Bytes& damaged : { roomPart, Bytes(roomPart.begin(), roomPart.end() - 1),
             Concat({ Bytes(roomPart.begin(), roomPart.end() - 4), Bytes { 1 } }) }) {
        vexo_test::LogCapture log;
        EXPECT_FALSE(LoadRecord(box, damaged));
        EXPECT_EQ(Payload(box), before);
        EXPECT_FALSE(box.IsNewItem());
        EXPECT_EQ(log.count("CInvDockets::LoadSelf(). Room 'Dockets', damaged record"), 1u);
        // Counts the message from either class. Together with the line above it, this requires
        // that the box reports the damage and the base class doesn't report it a second time.
        EXPECT_EQ(log.count("damaged record"), 1u);
    }

    // The byte right after the room's part counts, whatever follows it.
    ASSERT_TRUE(LoadRecord(box, Concat({ saved, Bytes { 0 } })));
    EXPECT_TRUE(box.IsNewItem());
    EXPECT_EQ(box.GetState(), CRoomBase::kPlaying);
    EXPECT_EQ(box.GetSkipCount(), 2);
    EXPECT_EQ(Payload(box), saved);
}

TEST(RoomRecordOwnItemName, OnlyAWholeReferenceToTheRoomsOwnItemOrNoneIsTaken)
{
    const struct {
        const char* what;
        Bytes bytes;
        bool taken;
        std::string name;
    } cases[] = {
        { "own item", { 'C', 'D', 0, 'R', 0 }, true, "CD" },
        { "none", { 0, 0 }, true, "" },
        { "another room", { 'C', 'D', 0, 'X', 0 }, false, "" },
        { "name without room", { 'C', 'D', 0, 0 }, false, "" },
        { "room without name", { 0, 'R', 0 }, false, "" },
        { "cut", { 'C', 'D', 0, 'R' }, false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        aByteReader in(c.bytes.data(), c.bytes.size());
        // A value that must not survive: the name comes back empty for each refused reference, not
        // only for the valid empty one, so the return value is what tells "none" from "refused".
        std::string name = "stale";
        EXPECT_EQ(ReadOwnItemName(in, "R", name), c.taken);
        EXPECT_EQ(name, c.name);
    }
}
