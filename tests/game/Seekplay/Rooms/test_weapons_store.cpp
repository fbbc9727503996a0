// The weapons store: the demo's store is searched with its picture panel; the record (the room's,
// then the panel's) loads back byte for byte, mid-search and with an arrow held; every cut, and a
// panel part no save holds, is refused whole.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/WeaponsStore.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;

class WeaponsStoreTest : public RoomClassTest {
protected:
    void SetUp() override
    {
        RoomClassTest::SetUp();
        m_room = dynamic_cast<CWeaponsStore*>(&FromGame("WeaponsStore"));
        ASSERT_NE(m_room, nullptr);
        B().MoveTo(10, 10);
    }
    // Veska's task for the store.
    const FindItemsGroups& Task() const
    {
        return m_room->GetPersonage()->GetRoomInfo("WeaponsStore")->iSpyTask;
    }
    // Where the panel's part starts in the record.
    size_t PanelAt(const std::vector<uint8_t>& record) const
    {
        aByteWriter panel;
        m_room->GetPanel().Save(panel);
        return record.size() - panel.size();
    }
    void FindAll(const CFindItemsGroup& group)
    {
        for (const CFindItem& item : group.GetItems()) {
            ASSERT_TRUE(B().ClickItem(item.GetName())) << item.GetName();
            B().Frame(40);
        }
    }

    CWeaponsStore* m_room = nullptr;
};

TEST_F(WeaponsStoreTest, TheDemoStoreIsSearchedWithItsPanel)
{
    const CSpyItemsPanel& panel = m_room->GetPanel();
    ASSERT_TRUE(panel.IsInitialised());
    ASSERT_FALSE(Task().empty());
    // Every group of the demo's task has its icon and its own slot.
    EXPECT_EQ(panel.GetEntries().size(), Task().size());
    EXPECT_GE(panel.GetSlotCount(), static_cast<int32_t>(Task().size()));
    const FindItemsGroups task = Task();
    for (const CFindItemsGroup& group : task)
        FindAll(group);
    for (const auto& [name, entry] : panel.GetEntries())
        EXPECT_TRUE(entry.found) << name;
    EXPECT_TRUE(m_room->GetPersonage()->IsISpyTaskDone("WeaponsStore"));
}

TEST_F(WeaponsStoreTest, TheRecordLoadsBackWholeMidSearchAndWithAnArrowHeld)
{
    room_record_test::ExpectRoundTrip(*m_room);
    FindAll(Task().front());
    room_record_test::ExpectRoundTrip(*m_room);
    CSpyItem* arrow = B().Item("ARROW_LEFT");
    ASSERT_NE(arrow, nullptr);
    arrow->SetVisible(true);
    ASSERT_TRUE(B().PressItem("ARROW_LEFT"));
    ASSERT_EQ(m_room->GetPanel().GetPressedArrow(), arrow);
    const std::vector<uint8_t> held = B().Save();
    room_record_test::ExpectRoundTrip(*m_room);
    B().SetButtons(0);
    B().Frame();
    ASSERT_EQ(m_room->GetPanel().GetPressedArrow(), nullptr);
    // The held arrow comes back with the record.
    ASSERT_TRUE(B().Load(held));
    EXPECT_EQ(m_room->GetPanel().GetPressedArrow(), arrow);
    EXPECT_TRUE(m_room->GetPanel().IsPressed());
    EXPECT_EQ(m_room->GetPanel().GetEntries().size(), Task().size());
}

TEST_F(WeaponsStoreTest, EveryCutAndEveryPanelPartNoSaveHoldsIsRefused)
{
    FindAll(Task().front());
    const std::vector<uint8_t> record = B().Save();
    room_record_test::ExpectEveryCutRefused(*m_room, record, "CWeaponsStore", m_log.get());

    // Offsets in the panel's part: the slot count, the first entry's found byte and slot, the
    // second slot count and the flags after it.
    const size_t at = PanelAt(record);
    aByteReader in(record.data() + at, record.size() - at);
    const int32_t slots = in.readI32();
    for (int32_t i = 0; i < slots; ++i) {
        in.readString();
        in.readString();
    }
    const size_t entryCount = in.position();
    in.readI32();
    in.readString();
    const size_t count = in.position();
    in.readI32();
    const size_t found = in.position();
    in.readU8();
    const size_t slot = in.position();
    const size_t tail = record.size() - at - (1 + 4 + 1);
    const std::vector<std::pair<size_t, uint8_t>> flips = {
        { at + 3, 0x80 }, // a slot count below 0
        { at + 3, 0x7F }, // more slots than bytes
        { at + entryCount + 3, 0x7F }, // more entries than bytes
        { at + count + 3, 0x80 }, // a count below 0
        { at + found, 2 }, // found is no flag
        { at + slot + 3, 0x80 }, // a slot below 0
        { at + tail, 2 }, // pressed is no flag
        { at + tail + 1, uint8_t(slots + 1) }, // the second slot count is not the first
        { at + tail + 5, 2 }, // initialised is no flag
    };
    room_record_test::ExpectFlipsRefused(*m_room, record, flips, "CWeaponsStore", m_log.get());
}

} // namespace
