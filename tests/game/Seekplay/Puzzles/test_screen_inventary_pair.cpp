/*
 * Checks the pairing of screen names with inventory names: how it is read from an ini section,
 * looked up both ways, and carried through a byte record together with the item pointers held
 * under those names. The helpers build records by hand in the layout the class is expected to
 * write, so the tests compare exact bytes as well as looked-up values. One filled pair serves as
 * the source for both the round trip and the damaged records. Loading has two outcomes: an item
 * reference that finds nothing costs just its own entry, while a malformed record fails the reader
 * and leaves the target as it was.
 */
#include "Seekplay/Puzzles/ScreenInventaryPair.h"

#include "game/Seekplay/Puzzles/kit_room_fixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using kit_test::BytesOf;
using kit_test::PutI32;
using kit_test::PutRef;
using kit_test::PutString;

// One entry of an item map: the key it is stored under, then the item and room that form the
// reference. The key need not equal the item's name.
struct NamedRef {
    const char* name;
    const char* item;
    const char* room;
};

// A map of names as the record holds it: its count, then each key and value.
void PutNames(
    std::vector<uint8_t>& bytes, std::initializer_list<std::pair<const char*, const char*>> names)
{
    // The count takes four bytes, which the offsets in the damaged-record test rely on. Entries
    // follow in the order listed, so expected lists must be written in key order to match a saved
    // map.
    PutI32(bytes, int32_t(names.size()));
    for (const auto& [key, value] : names) {
        PutString(bytes, key);
        PutString(bytes, value);
    }
}
// A map of items: its count, then each name and item reference.
void PutItems(std::vector<uint8_t>& bytes, std::initializer_list<NamedRef> items)
{
    PutI32(bytes, int32_t(items.size()));
    for (const NamedRef& entry : items) {
        PutString(bytes, entry.name);
        PutRef(bytes, entry.item, entry.room);
    }
}

class ScreenInventaryPairTest : public kit_test::KitRoomTest {
protected:
    std::vector<uint8_t> Save(const cScreenInventaryPair& pair) const
    {
        aByteWriter out;
        pair.Save(out);
        return BytesOf(out);
    }
    // The two pieces and letters of the board, as the jigsaw room fills them on entry.
    void Fill(cScreenInventaryPair& pair)
    {
        aOptionsFile ini = RoomIni("[ScreenInventaryPair]\nPiece1 = Letter1\nPiece2 = Letter2\n");
        pair.Init(ini);
        pair.GetScreenItems()["Piece1"] = Item("Piece1");
        pair.GetScreenItems()["Piece2"] = Item("Piece2");
        pair.GetInventaryItems()["Letter1"] = Item("Letter1");
        // The key, the item's name and the room all differ from the other entries' pattern here,
        // so a record that stored the key instead of the reference, or assumed one room, would not
        // match.
        pair.GetInventaryItems()["Letter2"] = m_rooms->GetItemInRoom("Attic", "Far");
    }
};

TEST_F(ScreenInventaryPairTest, KeysAreScreenNamesAndValuesInventoryNames)
{
    cScreenInventaryPair pair;
    aOptionsFile ini = RoomIni("[Other]\nQ = R\n[ScreenInventaryPair]\nA = X\nB = Y\n");
    vexo_test::LogCapture log;
    pair.Init(ini);
    struct Case {
        const char* name;
        const char* inventary; // GetInventaryName(name)
        const char* screen; // GetScreenName(name)
    };
    // Q stands in another section and must not be picked up; "a" shows that lookup is
    // case-sensitive. A name from the wrong side gives an empty string, just like an unknown one.
    const Case cases[] = {
        { "A", "X", "" },
        { "B", "Y", "" },
        { "X", "", "A" },
        { "Y", "", "B" },
        { "Q", "", "" },
        { "a", "", "" },
        { "", "", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pair.GetInventaryName(c.name), c.inventary) << c.name;
        EXPECT_EQ(pair.GetScreenName(c.name), c.screen) << c.name;
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ScreenInventaryPairTest, DuplicateNamesAreLoggedAndTheLaterLineWins)
{
    cScreenInventaryPair pair;
    aOptionsFile ini = RoomIni("[ScreenInventaryPair]\nA = X\nB = X\n");
    vexo_test::LogCapture log;
    pair.Init(ini);
    EXPECT_EQ(log.count("cScreenInventaryPair. identical names in screen or inventary!"), 1u);
    // The two maps end up with different sizes: X is a single key here, so B replaces A, while A
    // and B are separate keys in the other map and both keep X.
    const std::map<std::string, std::string> screens { { "X", "B" } };
    const std::map<std::string, std::string> inventaries { { "A", "X" }, { "B", "X" } };
    EXPECT_EQ(pair.GetScreenNames(), screens);
    EXPECT_EQ(pair.GetInventaryNames(), inventaries);
}

TEST_F(ScreenInventaryPairTest, MissingSectionIsLoggedAndLeavesAllEmpty)
{
    cScreenInventaryPair pair;
    aOptionsFile ini = RoomIni("[CellsManager]\ngroups = a b c\n");
    vexo_test::LogCapture log;
    pair.Init(ini);
    EXPECT_TRUE(log.contains("cScreenInventaryPair. faild init!"));
    EXPECT_TRUE(pair.GetScreenNames().empty());
    EXPECT_TRUE(pair.GetInventaryNames().empty());
    EXPECT_EQ(pair.GetScreenName("X"), "");
}

TEST_F(ScreenInventaryPairTest, RecordRoundTripIsByteIdentical)
{
    cScreenInventaryPair pair;
    Fill(pair);
    const std::vector<uint8_t> saved = Save(pair);

    std::vector<uint8_t> expected;
    // The record's order is fixed: screen names keyed by inventory name, inventory names keyed by
    // screen name, inventory items, then screen items.
    PutNames(expected, { { "Letter1", "Piece1" }, { "Letter2", "Piece2" } });
    PutNames(expected, { { "Piece1", "Letter1" }, { "Piece2", "Letter2" } });
    PutItems(expected, { { "Letter1", "Letter1", "Board" }, { "Letter2", "Far", "Attic" } });
    PutItems(expected, { { "Piece1", "Piece1", "Board" }, { "Piece2", "Piece2", "Board" } });
    EXPECT_EQ(saved, expected);

    // Not initialised from an ini, so each name and item found below can come only from the
    // record.
    cScreenInventaryPair loaded;
    aByteReader in(saved.data(), saved.size());
    loaded.Load(in, Context());
    ASSERT_FALSE(in.failed());
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(loaded.GetScreenName("Letter2"), "Piece2");
    EXPECT_EQ(loaded.GetInventaryItems().at("Letter2"), m_rooms->GetItemInRoom("Attic", "Far"));
    EXPECT_EQ(Save(loaded), saved);
}

TEST_F(ScreenInventaryPairTest, ItemEntriesThatNoLongerResolveAreDropped)
{
    std::vector<uint8_t> record;
    PutNames(record, {});
    PutNames(record, {});
    // Three ways to miss: an item the room lacks, an empty reference, and an unknown room. Letter2
    // sits after a dropped entry, so finding it shows that reading carries on past the miss.
    PutItems(record, { { "Letter1", "Burnt", "Board" }, { "Letter2", "Letter2", "Board" } });
    PutItems(record, { { "Piece1", "", "" }, { "Piece2", "Piece2", "Nowhere" } });

    cScreenInventaryPair pair;
    aByteReader in(record.data(), record.size());
    pair.Load(in, Context());
    ASSERT_FALSE(in.failed());
    const std::map<std::string, CSpyItem*> inventary { { "Letter2", Item("Letter2") } };
    EXPECT_EQ(pair.GetInventaryItems(), inventary);
    EXPECT_TRUE(pair.GetScreenItems().empty());
}

TEST_F(ScreenInventaryPairTest, DamagedRecordIsRefusedWhole)
{
    cScreenInventaryPair pair;
    Fill(pair);
    const std::vector<uint8_t> good = Save(pair);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({ "empty", {} });
    cases.push_back(
        { "cut in the last reference", std::vector<uint8_t>(good.begin(), good.end() - 1) });
    // The names end at byte 68, so 70 bytes stop halfway through the four-byte count of inventory
    // items.
    cases.push_back(
        { "cut after the names", std::vector<uint8_t>(good.begin(), good.begin() + 70) });
    // A negative count and a huge one replace the first four bytes; the rest of the record stays
    // intact, so the count alone must cause the refusal.
    for (int32_t count : { -1, 0x40000000 }) {
        std::vector<uint8_t> bytes;
        PutI32(bytes, count);
        bytes.insert(bytes.end(), good.begin() + 4, good.end());
        cases.push_back({ "bad first count", bytes });
    }
    {
        std::vector<uint8_t> bytes(good);
        // The third count (inventory items) made larger than its entries.
        const size_t third = 4 + 2 * (8 + 7) + 4 + 2 * (7 + 8);
        ASSERT_EQ(bytes[third], 2);
        // With 3 in place of 2, the reader takes the start of the screen items' count for a third
        // inventory entry.
        bytes[third] = 3;
        cases.push_back({ "count past the entries", bytes });
    }
    for (const Case& c : cases) {
        vexo_test::LogCapture log;
        cScreenInventaryPair target;
        // Filled beforehand, so a load that emptied the maps before noticing the damage would show
        // up as a different save.
        Fill(target);
        aByteReader in(c.bytes.data(), c.bytes.size());
        target.Load(in, Context());
        EXPECT_TRUE(in.failed()) << c.what;
        EXPECT_EQ(Save(target), good) << c.what;
        EXPECT_EQ(log.count("cScreenInventaryPair::Load(). Damaged record"), 1u) << c.what;
    }
}

} // namespace
