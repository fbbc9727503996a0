/*
 * Exercises the evidence box CInvDockets, whose pieces of evidence are items that start hidden and
 * become visible through OpenItem. Opening raises two markers, one on the room and one on the
 * dialogs' panel, and Enter clears both. The box has to pass through Init, Create, AfterLoadInit
 * and Reset in that order before entering or opening does anything, and the helper Box can stop at
 * any of these steps. The remaining tests cover its record: the plain room's bytes followed by one
 * byte for the room's marker, loaded whole or refused whole.
 */
#include "Seekplay/Rooms/InvDockets.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/SpyItem.h"
#include "game/Seekplay/Rooms/room_record_checks.h"
#include "support/entity_payload.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An evidence box brought up to a state: 1 Init, 2 Create, 3 AfterLoadInit, 4 Reset. Its room
// folder holds no files, so its items are the ones a test adds.
struct Box {
    // Members are destroyed in reverse order, so the room goes before the dialogs it was given a
    // pointer to, and the folder goes last.
    vexo_test::TempDir dir;
    CDialogsManager dialogs;
    CInvDockets room;

    explicit Box(int32_t state = CRoomBase::kReset)
    {
        // Each step runs when the wanted state is at or past it, so the steps add up:
        // Box(CRoomBase::kCreated) runs Init and Create and stops there.
        if (state >= CRoomBase::kInitialised)
            room.Init(nullptr, nullptr, &dialogs);
        if (state >= CRoomBase::kCreated)
            room.Create("Dockets", "Case1", dir.path(), dir.path(), dir.path(), aOptionsFile());
        if (state >= CRoomBase::kLoaded)
            room.AfterLoadInit(nullptr, nullptr);
        if (state >= CRoomBase::kReset)
            room.Reset(false, "Case1");
    }

    // Closed pieces of evidence (not visible), as many as names.
    void AddEvidence(const std::vector<std::string>& names)
    {
        // The room part of the id is the name given to Create, and the final false makes the item
        // hidden, which is what counts as closed.
        for (const std::string& name : names)
            room.GetItemManager().CreateEmptyItem(
                SItemFullId("Dockets", name), aVector2{}, 10, 10, false);
    }

    bool PanelFlag() { return dialogs.GetPanel().IsNewEvidence(); }
};

aByteWriter SaveRoom(CRoomBase& room)
{
    // Writes the room's own record straight into memory, with no save file around it, so that its
    // bytes can be compared and counted.
    SaveLoadSystem system;
    aByteWriter out;
    room.SaveSelf(system, out);
    return out;
}

} // namespace

TEST(InvDockets, TheRegisteredCreatorMakesABoxWithoutInventory)
{
    std::unique_ptr<CRoomBase> room(aObjFactory<CRoomBase>::Create("EvidenceBox"));
    ASSERT_NE(room, nullptr);
    EXPECT_NE(dynamic_cast<CInvDockets*>(room.get()), nullptr);
    EXPECT_EQ(room->GetClassName(), "EvidenceBox");
    EXPECT_EQ(room->GetState(), CRoomBase::kConstructed);
    EXPECT_FALSE(room->GetPropertys().m_inventoryUsable);
}

TEST(InvDockets, OpeningAnItemShowsItAndRaisesBothMarkers)
{
    Box box;
    box.AddEvidence({"Letter", "Knife"});
    ASSERT_EQ(box.room.GetState(), CRoomBase::kReset);

    // A name the box does not hold changes nothing.
    EXPECT_FALSE(box.room.OpenItem("Ring"));
    EXPECT_FALSE(box.PanelFlag());
    EXPECT_FALSE(box.room.IsNewItem());

    EXPECT_TRUE(box.room.OpenItem("Letter"));
    EXPECT_TRUE(box.room.GetItem("Letter")->IsVisible());
    EXPECT_FALSE(box.room.GetItem("Knife")->IsVisible());
    EXPECT_TRUE(box.PanelFlag());
    EXPECT_TRUE(box.room.IsNewItem());

    // Entering clears both; opening an item already shown raises both again.
    box.room.Enter(nullptr);
    EXPECT_EQ(box.room.GetState(), CRoomBase::kPlaying);
    EXPECT_FALSE(box.PanelFlag());
    EXPECT_FALSE(box.room.IsNewItem());
    // The markers follow the call, not a change of visibility: Letter has been visible since the
    // first opening.
    EXPECT_TRUE(box.room.OpenItem("Letter"));
    EXPECT_TRUE(box.PanelFlag());
    EXPECT_TRUE(box.room.IsNewItem());

    // Leaving returns the room to kReset, the state from which it can be entered. The marker
    // raised just before is still up, and the Reset below takes it down.
    box.room.Leave();
    EXPECT_EQ(box.room.GetState(), CRoomBase::kReset);
    box.room.Reset(true, "Other");
    EXPECT_FALSE(box.room.IsNewItem());
}

TEST(InvDockets, ABoxNeverResetIgnoresEntryAndOpening)
{
    // Covers each state short of kReset.
    for (int32_t state = CRoomBase::kConstructed; state <= CRoomBase::kLoaded; ++state) {
        Box box(state);
        ASSERT_EQ(box.room.GetState(), state);
        // Raised beforehand, because an Enter that took effect would clear it.
        box.dialogs.GetPanel().SetNewEvidence(true);
        box.room.Enter(nullptr);
        box.room.Leave();
        EXPECT_EQ(box.room.GetState(), state);
        EXPECT_TRUE(box.PanelFlag()) << state;
        EXPECT_FALSE(box.room.OpenItem("Letter")) << state;
    }
}

TEST(InvDockets, ABoxWithoutDialogsStillOpensItems)
{
    vexo_test::TempDir dir;
    CInvDockets room;
    // Brought up by hand, since Box always passes its dialogs. Without a panel the room still
    // keeps its own marker.
    room.Init(nullptr, nullptr, nullptr);
    room.Create("Dockets", "Case1", dir.path(), dir.path(), dir.path(), aOptionsFile());
    room.AfterLoadInit(nullptr, nullptr);
    room.Reset(false, "Case1");
    room.GetItemManager().CreateEmptyItem(SItemFullId("Dockets", "Map"), aVector2{}, 1, 1, false);
    EXPECT_TRUE(room.OpenItem("Map"));
    EXPECT_TRUE(room.IsNewItem());
    room.Enter(nullptr);
    EXPECT_FALSE(room.IsNewItem());
}

TEST(InvDockets, ClosedItemsAreTheHiddenOnes)
{
    Box box;
    box.AddEvidence({"E1", "E2", "E3", "E4", "E5"});
    EXPECT_EQ(box.room.GetClosedItemsCount(), 5u);
    // The count follows visibility: five hidden pieces less the two opened leave three.
    box.room.OpenItem("E2");
    box.room.OpenItem("E5");
    EXPECT_EQ(box.room.GetClosedItemsCount(), 3u);
}

TEST(InvDockets, TheRecordIsTheRoomsRecordAndTheNewItemByte)
{
    Box box;
    box.AddEvidence({"Letter"});
    box.room.OpenItem("Letter");
    box.room.GetPropertys().m_puzzleRunning = true;
    const aByteWriter record = SaveRoom(box.room);

    // The room's six property bytes (inventory off, puzzle running), then the new-item byte.
    CRoomBase plain;
    // A plain room supplies the length of the shared part, so the box's own share comes out as
    // exactly one byte.
    const aByteWriter base = SaveRoom(plain);
    ASSERT_EQ(record.size(), base.size() + 1);
    const std::vector<uint8_t> bytes(record.data(), record.data() + record.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6),
        (std::vector<uint8_t>{1, 0, 1, 0, 1, 1}));
    EXPECT_EQ(bytes.back(), 1);

    // Round trip.
    Box loaded;
    SaveLoadSystem system;
    aByteReader in(record.bytes());
    loaded.room.LoadSelf(system, in);
    EXPECT_FALSE(in.failed());
    // Nothing left over means the load read exactly as much as the save wrote.
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_TRUE(loaded.room.IsNewItem());
    EXPECT_TRUE(loaded.room.GetPropertys().m_puzzleRunning);

    // Cut anywhere, or with a state no saved room is in, a list longer than the bytes left, or a
    // flag byte (a room property, the new item) neither 0 nor 1: refused whole, the box as it was.
    Box target;
    target.AddEvidence({"Letter"});
    room_record_test::ExpectEveryCutRefused(target.room, bytes, "CInvDockets");
    // Offset 6 is the state, right after the six property bytes; offset 2 is one of those
    // properties, and size - 1 is the new-item byte.
    room_record_test::ExpectFlipsRefused(target.room, bytes,
        {{6, 0x7F}, {room_record_test::FlyingCountAt(bytes), 0xFF}, {2, 2},
            {bytes.size() - 1, 7}},
        "CInvDockets");
    EXPECT_FALSE(target.room.IsNewItem());
    EXPECT_FALSE(target.room.GetPropertys().m_puzzleRunning);
    room_record_test::ExpectRoundTrip(target.room);
}

TEST(InvDockets, AGoldenRecordOfAnOpenedPieceReloads)
{
    Box box;
    box.AddEvidence({"Letter", "Knife", "Ring"});
    // The record comes from a stored file instead of this run's own save, so a change of layout
    // shows here even when saving and loading still agree with each other.
    room_record_test::ExpectGoldenReloads(box.room, "EvidenceBox.rec");
    // Box leaves the room in kReset with its marker down, so these three values come from the
    // record.
    EXPECT_TRUE(box.room.IsNewItem());
    EXPECT_TRUE(box.room.GetPropertys().m_puzzleRunning);
    EXPECT_EQ(box.room.GetState(), CRoomBase::kPlaying);
}
