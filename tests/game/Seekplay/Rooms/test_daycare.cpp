// The day-care built alone: its arrow's message, read, reveals the hollow, which in the demo holds
// nothing to take; Skip reveals at once; a reset leaves the hollow to the room's data; a game saved
// with the message up reveals on the first frame after loading; its record loads whole or not at
// all. The demo's room is played
// from the Workshop's map by its script.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Puzzles/WetEraser.h"
#include "Seekplay/Rooms/FennicksDayCare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// A 300 x 200 day-care: the arrow and the hollow, which the data shows or hides.
RoomFiles SmallDayCare(bool hollowShown)
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=300 200\n";
    files.itemsIni = std::string("[Background]\nObject=background\n"
                                 "[#N_ARROW]\nObject=arrow\n"
                                 "[#N_HOLLOW]\nObject=hollow\nVisible=")
        + (hollowShown ? "1" : "0") + "\n";
    files.layoutsList = "background {X=0, Y=0}\narrow {X=20, Y=20}\nhollow {X=150, Y=100}\n";
    files.roomTexts = "ClickArrow = \"It points at the panel.\"\n";
    files.pictures
        = { { "background", { 300, 200 } }, { "arrow", { 60, 30 } }, { "hollow", { 60, 60 } } };
    files.personageAi = "[#N_ARROW]\nUseTo = ONESELF\n";
    return files;
}

class DayCareTest : public RoomClassTest {
protected:
    CFennicksDayCare* Room() { return dynamic_cast<CFennicksDayCare*>(&B().Room()); }
    CFennicksDayCare* FromDemo()
    {
        return dynamic_cast<CFennicksDayCare*>(&FromGame("FennicksDayCare"));
    }
    CFennicksDayCare* Small(bool hollowShown = false)
    {
        return dynamic_cast<CFennicksDayCare*>(
            B().Build("FennicksDayCare", "DayCareFixture", SmallDayCare(hollowShown)));
    }
    // Once it has faded in, as a player reads it.
    void CloseMessage()
    {
        B().Frame(10);
        B().Dialogs().GetMessageDialog().Hide();
        B().Frame(2);
    }
    long ArrowMessages() const
    {
        const std::vector<std::string> shown = m_builder->MessagesShown();
        return std::count(shown.begin(), shown.end(), "ClickArrow");
    }
    bool HollowShown() { return B().Item("#N_HOLLOW")->IsVisible(); }
};

TEST_F(DayCareTest, TheArrowsMessageOnceReadRevealsTheHollow)
{
    CFennicksDayCare* room = FromDemo();
    ASSERT_NE(room, nullptr);
    ASSERT_NE(B().Item("#N_HOLLOW"), nullptr);
    EXPECT_FALSE(HollowShown());

    ASSERT_TRUE(B().ClickItem("#N_ARROW"));
    EXPECT_EQ(ArrowMessages(), 1);
    EXPECT_TRUE(room->IsArrowClicked());
    // Not while the message is being read; a second click says nothing more.
    B().Frame(10);
    ASSERT_TRUE(B().ClickItem("#N_ARROW"));
    EXPECT_FALSE(room->IsRevealed());
    EXPECT_FALSE(HollowShown());
    EXPECT_EQ(ArrowMessages(), 1);

    CloseMessage();
    EXPECT_TRUE(room->IsRevealed());
    EXPECT_TRUE(HollowShown());
    ASSERT_TRUE(B().ClickItem("#N_ARROW"));
    EXPECT_EQ(ArrowMessages(), 1);
    EXPECT_FALSE(m_log->contains("Cannot find item"));
}

// The demo's hollow, once shown, is an empty hiding place with the child's chalk mark: nothing
// drawn in it looks like a thing to take (the room has none to give). Inside its frame every pixel
// is the dark of the hollow or the chalk's grey-white, never a coloured thing such as a parcel.
TEST_F(DayCareTest, TheDemosHollowHoldsNothingThatLooksTakeable)
{
    CFennicksDayCare* room = FromDemo();
    ASSERT_NE(room, nullptr);
    room->Skip();
    ASSERT_TRUE(HollowShown());
    const aImage* hollow = CWetEraser::ItemImage(B().Item("#N_HOLLOW"));
    ASSERT_NE(hollow, nullptr);
    int chalk = 0;
    for (int y = 8; y < hollow->getHeight() - 8; ++y) {
        for (int x = 8; x < hollow->getWidth() - 8; ++x) {
            const uint32_t c = hollow->getPixel(x, y);
            const int r = (c >> 16) & 0xFF;
            const int g = (c >> 8) & 0xFF;
            const int b = c & 0xFF;
            const int high = std::max({ r, g, b });
            if (high < 90)
                continue;
            ++chalk;
            ASSERT_LE(high - std::min({ r, g, b }), 20) << x << "," << y << " " << std::hex << c;
        }
    }
    EXPECT_GT(chalk, 0) << "the chalk mark the arrow points at";
}

TEST_F(DayCareTest, SkipRevealsAtOnceAndTheArrowThenSaysNothing)
{
    CFennicksDayCare* room = Small();
    ASSERT_NE(room, nullptr);
    room->Skip();
    EXPECT_TRUE(room->IsRevealed());
    EXPECT_TRUE(HollowShown());
    ASSERT_TRUE(B().ClickItem("#N_ARROW"));
    EXPECT_FALSE(room->IsArrowClicked());
    EXPECT_EQ(ArrowMessages(), 0);
}

TEST_F(DayCareTest, AResetLeavesTheHollowAsTheRoomsDataHasIt)
{
    for (const bool shownInData : { false, true }) {
        SCOPED_TRACE(shownInData ? "shown in the data" : "hidden in the data");
        CFennicksDayCare* room = Small(shownInData);
        ASSERT_NE(room, nullptr);
        ASSERT_TRUE(B().ClickItem("#N_ARROW"));
        CloseMessage();
        ASSERT_TRUE(room->IsRevealed());
        const aVector2 at = room->GetPosition();
        const aRect rect = room->GetRoomRect();
        room->Reset();
        EXPECT_FALSE(room->IsRevealed());
        EXPECT_FALSE(room->IsArrowClicked());
        EXPECT_EQ(HollowShown(), shownInData);
        // Placed and played again, the arrow has its message once more.
        room->SetPosition(at, &rect);
        room->Enter(nullptr);
        B().ForgetObserved();
        ASSERT_TRUE(B().ClickItem("#N_ARROW"));
        EXPECT_EQ(ArrowMessages(), 1);
        CloseMessage();
    }
}

TEST_F(DayCareTest, AGameSavedWithTheMessageUpRevealsOnTheFirstFrameAfterLoading)
{
    ASSERT_NE(Small(), nullptr);
    ASSERT_TRUE(B().ClickItem("#N_ARROW"));
    const room_record_test::Bytes record = B().Save();
    // The message is not part of the game's save: a continued game starts without it.
    CloseMessage();

    CFennicksDayCare* room = Small();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(B().Load(record));
    EXPECT_TRUE(room->IsArrowClicked());
    EXPECT_FALSE(room->IsRevealed());
    B().Frame();
    EXPECT_TRUE(room->IsRevealed());
    EXPECT_TRUE(HollowShown());
    EXPECT_EQ(ArrowMessages(), 0);
}

TEST_F(DayCareTest, ADamagedRecordIsRefusedWholeAndASavedOneReloads)
{
    CFennicksDayCare* room = Small();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(B().ClickItem("#N_ARROW"));
    const room_record_test::Bytes clicked = B().Save();
    CloseMessage();
    const room_record_test::Bytes record = B().Save();
    // The room's own two bytes end the record: arrow clicked, then revealed.
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(record[record.size() - 2], 1);
    EXPECT_EQ(record[record.size() - 1], 1);
    EXPECT_EQ(clicked[clicked.size() - 1], 0);

    room_record_test::ExpectRoundTrip(*room);
    room_record_test::ExpectEveryCutRefused(*room, record, "CFennicksDayCare", m_log.get());
    room_record_test::ExpectFlipsRefused(*room, record,
        { { record.size() - 2, uint8_t(2) }, { record.size() - 1, uint8_t(0xFF) } },
        "CFennicksDayCare", m_log.get());

    // Loaded into a room as a new game finds it, the revealed room is as it was.
    room = Small();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(B().Load(record));
    EXPECT_TRUE(room->IsRevealed());
    EXPECT_TRUE(room->IsArrowClicked());
    EXPECT_EQ(B().Save(), record);
}

// The golden record: the arrow clicked, its message up, the hollow not yet shown.
TEST_F(DayCareTest, AGoldenRecordWithTheArrowClickedReloads)
{
    CFennicksDayCare* room = FromDemo();
    ASSERT_NE(room, nullptr);
    room_record_test::ExpectGoldenReloads(*room, "FennicksDayCare.rec");
    EXPECT_TRUE(room->IsArrowClicked());
    EXPECT_FALSE(room->IsRevealed());
}

} // namespace
