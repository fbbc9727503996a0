// The demo's puzzle screen built alone from the demo's files, as its case builds it: typed into,
// marked and checked, cleared, solved by the panel's Solve (its marks kept), asked what its
// letter's place wants, given the letter, and found as it was left when its record is loaded into
// a freshly built room; damaged records are refused whole.
// Reaching it over the travel map and continuing a saved game are played by the Workshop script.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Puzzles/KitGeometry.h"
#include "Seekplay/Rooms/DemoPuzzle.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "kernel/a_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;

class DemoPuzzleTest : public RoomClassTest {
protected:
    void SetUp() override
    {
        RoomClassTest::SetUp();
        m_puzzle = dynamic_cast<CDemoPuzzle*>(&FromGame("DemoPuzzle"));
        ASSERT_NE(m_puzzle, nullptr);
        // The case's story tells of the letter on entering: closed as a player closes it.
        CloseMessage();
    }

    void CloseMessage()
    {
        B().Dialogs().GetMessageDialog().Hide();
        B().Frame(2);
    }
    // The cell's centre: cells are invisible, so no picture tells where they are hit.
    void ClickCell(size_t group, size_t cell)
    {
        const CSpyItem* item = m_puzzle->GetForm()->GetMenus().at(group)->GetCells().at(cell);
        const aVector2 centre = GetItemCenter(*item);
        B().Click(static_cast<int>(centre.x), static_cast<int>(centre.y));
    }
    std::string Field(size_t index) const
    {
        return m_puzzle->GetFields()->GetBoxes().at(index).GetText();
    }
    std::vector<int16_t> Selection(size_t group) const
    {
        return m_puzzle->GetForm()->GetMenus().at(group)->GetSelection();
    }
    std::string LastMessage() const
    {
        const std::vector<std::string> shown = m_builder->MessagesShown();
        return shown.empty() ? std::string() : shown.back();
    }
    bool SolveVisible() { return B().Dialogs().GetPanel().IsSolveVisible(); }
    // The form's marks in sight: the ink's selector and the seals' copies, by cell.
    std::vector<bool> MarksShown()
    {
        std::vector<bool> shown { B().Item("Ink")->IsVisible() };
        for (const char* seal : { "Seals", "SealsCLONE1", "SealsCLONE2", "SealsCLONE3" })
            shown.push_back(B().Item(seal)->IsVisible());
        return shown;
    }

    CDemoPuzzle* m_puzzle = nullptr;
};

TEST_F(DemoPuzzleTest, TheFormIsTypedMarkedCheckedAndSolved)
{
    EXPECT_TRUE(m_puzzle->GetLamps().IsRunning());
    EXPECT_TRUE(m_puzzle->GetPropertys().m_puzzleRunning);

    // The name field has the focus; Tab moves it to the year.
    B().Type("orrin");
    B().Key(aKey::kTab);
    B().Type("1888");
    B().Key(aKey::kBackspace);
    B().Type("9");
    EXPECT_EQ(Field(0), "orrin");
    EXPECT_EQ(Field(1), "1889");

    // Nothing marked: the first line's complaint.
    ASSERT_TRUE(B().ClickItem("BtnCheck"));
    EXPECT_EQ(LastMessage(), "ERROR_1");
    ASSERT_FALSE(m_puzzle->IsSolved());
    CloseMessage();

    // Blue ink; the red and the gold seal, with the green marked and unmarked again.
    ClickCell(0, 0);
    ClickCell(0, 1);
    for (size_t cell : { 0, 1, 2, 1 })
        ClickCell(1, cell);
    EXPECT_EQ(Selection(0), std::vector<int16_t> { 1 });
    EXPECT_EQ(Selection(1), (std::vector<int16_t> { 0, 2 }));
    const std::vector<bool> marked { true, true, false, true, false };
    EXPECT_EQ(MarksShown(), marked);

    // The form is right, the year is not.
    ASSERT_TRUE(B().ClickItem("BtnCheck"));
    EXPECT_EQ(LastMessage(), "wrong_year");
    CloseMessage();
    ASSERT_TRUE(B().ClickItem("FieldYear"));
    B().Key(aKey::kBackspace);
    B().Type("7");
    EXPECT_EQ(Field(1), "1887");
    ASSERT_TRUE(B().ClickItem("BtnCheck"));
    EXPECT_TRUE(m_puzzle->IsSolved());
    EXPECT_EQ(LastMessage(), "msg_solved");
    EXPECT_FALSE(SolveVisible());
    EXPECT_TRUE(m_puzzle->GetPropertys().m_puzzleComplete);
    EXPECT_FALSE(m_puzzle->GetPropertys().m_puzzleRunning);
    EXPECT_EQ(m_puzzle->GetSkipCount(), 0);
    CSpyItem* plate = B().Item("SolvedPlate");
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(m_puzzle->GetFader().IsFading(plate));
    EXPECT_TRUE(plate->IsVisible());
    // Solved, the form shows the marks it was solved with.
    B().Frame(5);
    EXPECT_EQ(MarksShown(), marked);

    // The screen's pieces found everything they look for.
    for (const char* fault : { "CDemoPuzzle", "cCellsManager", "cScreenInventaryPair",
             "Cannot find item", ":DemoPuzzle" })
        EXPECT_FALSE(m_log->contains(fault)) << fault;
}

TEST_F(DemoPuzzleTest, ClearEmptiesTheFormAndSolveFillsInTheSolution)
{
    B().Type("n");
    ClickCell(0, 2);
    ASSERT_TRUE(B().ClickItem("BtnClear"));
    EXPECT_EQ(Field(0), "");
    EXPECT_EQ(Selection(0), std::vector<int16_t> { -1 });
    EXPECT_EQ(LastMessage(), "msg_cleared");
    CloseMessage();

    // The panel's Solve, confirmed: the investigation skips the room.
    m_puzzle->Skip();
    B().Frame();
    EXPECT_TRUE(m_puzzle->IsSolved());
    EXPECT_EQ(Field(0), "Orrin");
    EXPECT_EQ(Field(1), "1887");
    EXPECT_EQ(Selection(0), std::vector<int16_t> { 1 });
    EXPECT_EQ(Selection(1), (std::vector<int16_t> { 0, 2 }));
    EXPECT_EQ(MarksShown(), (std::vector<bool> { true, true, false, true, false }));
    EXPECT_EQ(m_puzzle->GetSkipCount(), 1);
    EXPECT_FALSE(SolveVisible());
    // A second Solve counts nothing; solved, the form takes no more clicks or keys.
    m_puzzle->Skip();
    EXPECT_EQ(m_puzzle->GetSkipCount(), 1);
    CloseMessage();
    ClickCell(0, 0);
    B().Type("x");
    EXPECT_EQ(Selection(0), std::vector<int16_t> { 1 });
    EXPECT_EQ(Field(0), "Orrin");
}

TEST_F(DemoPuzzleTest, TheLetterLaidOnTheDeskShowsThereAndStaysWithVeska)
{
    // The empty place tells what it wants, and what the letter over the desk says, wherever in it
    // the click falls (here clear of its border and its words).
    const aRect slot = B().Item("LetterSlot")->GetRect();
    B().Click(slot.x + 20, slot.y + slot.height - 20);
    EXPECT_EQ(LastMessage(), "msg_letter_wanted");
    EXPECT_FALSE(m_log->contains("msg_letter_wanted")) << "its text is the room's";
    CloseMessage();

    // The letter comes from the study of the earlier case.
    ASSERT_NE(B().AddGameRoom("DemoStudy"), nullptr);
    CSpyItem* letter = B().Rooms().GetItemInRoom("DemoStudy", "Letter");
    ASSERT_NE(letter, nullptr);
    m_puzzle->SetItemOnCursor(letter, nullptr, nullptr);
    ASSERT_TRUE(B().ClickItem("LetterSlot"));
    ASSERT_NE(B().Item("LetterSlot_ON"), nullptr);
    EXPECT_TRUE(B().Item("LetterSlot_ON")->IsVisible());
    EXPECT_EQ(m_puzzle->GetItemOnCursor(), nullptr);
    EXPECT_EQ(LastMessage(), "msg_letter_placed");
    CPersonage* veska = B().Personages().GetCurrentPersonage();
    ASSERT_NE(veska, nullptr);
    EXPECT_TRUE(veska->GetInventory().HasItem("Letter"));
    // With the letter there, the place has nothing more to ask.
    CloseMessage();
    ASSERT_TRUE(B().ClickItem("LetterSlot"));
    EXPECT_EQ(LastMessage(), "msg_letter_placed");
}

TEST_F(DemoPuzzleTest, AHalfDonePuzzleIsFoundAsItWasLeftInAFreshRoom)
{
    B().Type("or");
    ClickCell(0, 2);
    ClickCell(1, 3);
    ClickCell(1, 1);
    B().Frame(10);
    const uint32_t lampIndex = m_puzzle->GetLamps().GetCurrentIndex();
    const std::vector<uint8_t> record = B().Save();

    m_puzzle = dynamic_cast<CDemoPuzzle*>(&FromGame("DemoPuzzle"));
    ASSERT_NE(m_puzzle, nullptr);
    EXPECT_EQ(Field(0), "");
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(Field(0), "or");
    EXPECT_EQ(Field(1), "");
    EXPECT_EQ(m_puzzle->GetFields()->GetFocus(), &m_puzzle->GetFields()->GetBoxes().front());
    EXPECT_EQ(Selection(0), std::vector<int16_t> { 2 });
    EXPECT_EQ(Selection(1), (std::vector<int16_t> { 3, 1 }));
    EXPECT_TRUE(m_puzzle->GetLamps().IsRunning());
    EXPECT_EQ(m_puzzle->GetLamps().GetCurrentIndex(), lampIndex);
    EXPECT_FALSE(m_puzzle->IsSolved());
    EXPECT_TRUE(SolveVisible());
    // A loaded box has its caret where the player left it: typing goes on after the kept text.
    EXPECT_EQ(m_puzzle->GetFields()->GetBoxes().front().GetCaret(), 2);
    room_record_test::ExpectRoundTrip(*m_puzzle);
    B().Type("rin");
    EXPECT_EQ(Field(0), "orrin");
}

TEST_F(DemoPuzzleTest, ADamagedRecordIsRefusedWholeAndASavedOneReloads)
{
    B().Type("or");
    ClickCell(0, 2);
    ClickCell(1, 1);
    B().Frame(10);
    // A record as a load leaves it: a loaded box's timers start afresh.
    ASSERT_TRUE(B().Load(B().Save()));
    const room_record_test::Bytes record = B().Save();
    room_record_test::ExpectRoundTrip(*m_puzzle);
    room_record_test::ExpectEveryCutRefused(*m_puzzle, record, "CDemoPuzzle", m_log.get());

    // The puzzle's part begins with the solved flag, right after the room's own part.
    SaveLoadSystem system;
    aByteReader in(record.data(), record.size());
    SRoomRecord room;
    ASSERT_TRUE(room.Read(system, in));
    const size_t flagAt = record.size() - in.remaining();
    ASSERT_LT(flagAt, record.size());
    EXPECT_EQ(record[flagAt], 0);
    room_record_test::ExpectFlipsRefused(*m_puzzle, record,
        { { flagAt, uint8_t(2) }, { 6, uint8_t(0x7F) } }, "CDemoPuzzle", m_log.get());
    EXPECT_EQ(Field(0), "or");
}

} // namespace
