// The demo's puzzle screen as the player meets it in the second case: reached by the map's door,
// typed into, marked and checked, solved by the panel's Solve, and found as it was left after
// save-and-exit and a new program.
#include "game/Seekplay/gamesave_fixture.h"

#include "Seekplay/Puzzles/KitGeometry.h"
#include "Seekplay/Rooms/DemoPuzzle.h"
#include "Seekplay/Rooms/GlobalMap.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "Seekplay/Rooms/RoomsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using spymain_test::SpyMainTest;

// Key codes of the input server.
constexpr uint8_t kTab = 15;
constexpr uint8_t kBackspace = 14;
constexpr uint8_t kO = 24;
constexpr uint8_t kR = 19;
constexpr uint8_t kI = 23;
constexpr uint8_t kN = 49;
constexpr uint8_t k1 = 2;
constexpr uint8_t k7 = 8;
constexpr uint8_t k8 = 9;
constexpr uint8_t k9 = 10;

class DemoPuzzleTest : public SpyMainTest {
protected:
    // Into the second case, playing its first room.
    void StartSecondCase()
    {
        Boot();
        m_spy->ContinuePlay();
        ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
        ASSERT_TRUE(m_spy->NextInvestigation());
        ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
        ASSERT_EQ(m_spy->GetInvestigation().GetName(), "Demo2");
        WaitForPlay();
        PassTheOpening();
    }
    // The case's opening story: the welcome closed, the comic paged through to its end, the
    // cut-scene passed over (no movie plays here).
    void PassTheOpening()
    {
        CInvestigation& investigation = m_spy->GetInvestigation();
        CloseMessage();
        for (int i = 0; i < 50 && investigation.GetState() != CInvestigation::kComics; ++i)
            Frame();
        ASSERT_EQ(investigation.GetState(), CInvestigation::kComics);
        for (int i = 0; i < 40 && investigation.GetState() == CInvestigation::kComics; ++i) {
            for (int f = 0; f < 10; ++f)
                Frame();
            Click("Comics", i % 2 ? "finish" : "next");
        }
        WaitForPlay();
        for (int i = 0; i < 10; ++i)
            Frame();
        ASSERT_EQ(investigation.GetState(), CInvestigation::kPlayRoom);
    }
    void WaitForPlay()
    {
        CInvestigation& investigation = m_spy->GetInvestigation();
        for (int i = 0; i < 50 && investigation.GetState() != CInvestigation::kPlayRoom; ++i)
            Frame();
        ASSERT_EQ(investigation.GetState(), CInvestigation::kPlayRoom);
    }
    CDemoPuzzle* Puzzle()
    {
        return dynamic_cast<CDemoPuzzle*>(m_spy->GetRoomsManager().GetRoom("DemoPuzzle"));
    }
    // Messages closed, so that clicks reach the room.
    void CloseMessage()
    {
        m_spy->GetDialogs().GetMessageDialog().Hide();
        for (int i = 0; i < 12; ++i)
            Frame();
    }
    // The cell's centre: cells are invisible, so no picture tells where they are hit.
    void ClickCell(size_t group, size_t cell)
    {
        const CSpyItem* item = Puzzle()->GetForm()->GetMenus().at(group)->GetCells().at(cell);
        const aVector2 centre = GetItemCenter(*item);
        ClickAt(static_cast<int>(centre.x), static_cast<int>(centre.y));
    }
    // Each key pressed and let go, a frame each.
    void Type(std::initializer_list<uint8_t> keys)
    {
        for (uint8_t key : keys) {
            m_input.keys = { key };
            Frame();
            m_input.keys.clear();
            Frame();
        }
    }
    std::string Field(size_t index) { return Puzzle()->GetFields()->GetBoxes().at(index).GetText(); }
    std::vector<int16_t> Selection(size_t group)
    {
        return Puzzle()->GetForm()->GetMenus().at(group)->GetSelection();
    }
    std::string MessageKey() { return m_spy->GetDialogs().GetMessageDialog().GetKey(); }
    int SaveAndExit()
    {
        Click("SeekplayInterface", "Menu");
        RunUntil(CSpyMain::kFlowMenu, 5);
        Frame();
        Click("InGameMenu", "exit");
        Frame();
        return Click("ConfirmSaveExit", "btn_yes");
    }
    std::vector<uint8_t> PuzzleRecord()
    {
        EXPECT_TRUE(m_spy->Save());
        gamesave_test::SaveFile file
            = gamesave_test::ParseSave(vexo_test::readFile(m_host.saveFile));
        const gamesave_test::Record* record = file.Find(Puzzle()->GetSaveName());
        EXPECT_NE(record, nullptr);
        return record ? record->payload : std::vector<uint8_t>();
    }
};

TEST_F(DemoPuzzleTest, TheMapDoorLeadsToTheDeskWhereTheFormIsCheckedAndSolved)
{
    StartSecondCase();
    CInvestigation& investigation = m_spy->GetInvestigation();
    investigation.OpenGlobalMap();
    Frame();
    ASSERT_EQ(investigation.GetState(), CInvestigation::kPlayMap);
    auto* map = dynamic_cast<CGlobalMap*>(investigation.GetCurrentRoom());
    ASSERT_NE(map, nullptr);
    CSpyItem* door = map->FindLocation("DemoPuzzle");
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(door->IsVisible());
    ClickItem(door);
    WaitForPlay();
    CDemoPuzzle* puzzle = Puzzle();
    ASSERT_NE(puzzle, nullptr);
    ASSERT_EQ(investigation.GetCurrentRoom(), puzzle);
    EXPECT_TRUE(m_spy->GetDialogs().GetPanel().IsSolveVisible());
    EXPECT_TRUE(puzzle->GetLamps().IsRunning());
    CloseMessage();

    // The name field has the focus; Tab moves it to the year.
    Type({ kO, kR, kR, kI, kN });
    Type({ kTab, k1, k8, k8, k7, kBackspace, k9 });
    EXPECT_EQ(Field(0), "orrin");
    EXPECT_EQ(Field(1), "1889");

    // Nothing marked: the first line's complaint.
    ClickItem(puzzle->GetItem("BtnCheck"));
    EXPECT_EQ(MessageKey(), "ERROR_1");
    ASSERT_FALSE(puzzle->IsSolved());
    CloseMessage();

    // Blue ink; the red and the gold seal, with the green marked and unmarked again.
    ClickCell(0, 0);
    ClickCell(0, 1);
    for (size_t cell : { 0, 1, 2, 1 })
        ClickCell(1, cell);
    EXPECT_EQ(Selection(0), std::vector<int16_t> { 1 });
    EXPECT_EQ(Selection(1), (std::vector<int16_t> { 0, 2 }));

    // The form is right, the year is not.
    ClickItem(puzzle->GetItem("BtnCheck"));
    EXPECT_EQ(MessageKey(), "wrong_year");
    CloseMessage();
    ClickItem(puzzle->GetItem("FieldYear"));
    Type({ kBackspace, k7 });
    EXPECT_EQ(Field(1), "1887");
    ClickItem(puzzle->GetItem("BtnCheck"));
    EXPECT_TRUE(puzzle->IsSolved());
    EXPECT_EQ(MessageKey(), "msg_solved");
    EXPECT_FALSE(m_spy->GetDialogs().GetPanel().IsSolveVisible());
    EXPECT_TRUE(puzzle->GetPropertys().m_puzzleComplete);
    EXPECT_TRUE(puzzle->GetFader().IsFading(puzzle->GetItem("SolvedPlate")));
    EXPECT_TRUE(puzzle->GetItem("SolvedPlate")->IsVisible());

    // The screen's pieces found everything they look for.
    for (const char* fault : { "CDemoPuzzle", "cCellsManager", "cScreenInventaryPair",
             "Cannot find item", ":DemoPuzzle" })
        EXPECT_FALSE(m_log->contains(fault)) << fault;
}

TEST_F(DemoPuzzleTest, SolveShowsTheSolutionAndClearEmptiesTheForm)
{
    StartSecondCase();
    CInvestigation& investigation = m_spy->GetInvestigation();
    ASSERT_TRUE(investigation.JumpToRoom("DemoPuzzle", false));
    Frame();
    CDemoPuzzle* puzzle = Puzzle();
    ASSERT_EQ(investigation.GetCurrentRoom(), puzzle);
    CloseMessage();

    Type({ kN });
    ClickCell(0, 2);
    ClickItem(puzzle->GetItem("BtnClear"));
    EXPECT_EQ(Field(0), "");
    EXPECT_EQ(Selection(0), std::vector<int16_t> { -1 });
    EXPECT_EQ(MessageKey(), "msg_cleared");

    CloseMessage();
    // The panel's Solve, confirmed.
    Click("SeekplayInterface", "Solve");
    ASSERT_EQ(investigation.GetState(), CInvestigation::kSolveConfirm);
    Frame();
    Click("SolveConfirm", "Yes");
    Frame();
    EXPECT_EQ(investigation.GetState(), CInvestigation::kPlayRoom);
    EXPECT_TRUE(puzzle->IsSolved());
    EXPECT_EQ(Field(0), "Orrin");
    EXPECT_EQ(Field(1), "1887");
    EXPECT_EQ(Selection(0), std::vector<int16_t> { 1 });
    EXPECT_EQ(Selection(1), (std::vector<int16_t> { 0, 2 }));
    EXPECT_EQ(puzzle->GetSkipCount(), 1);
    EXPECT_FALSE(m_spy->GetDialogs().GetPanel().IsSolveVisible());
    // Solved, the form takes no more clicks.
    ClickCell(0, 0);
    EXPECT_EQ(Selection(0), std::vector<int16_t> { 1 });

    // The letter laid on the desk shows there and stays with Veska (whose story then goes on
    // with the talk the letter starts).
    CSpyItem* letter = m_spy->GetRoomsManager().GetItemInRoom("DemoStudy", "Letter");
    ASSERT_NE(letter, nullptr);
    CloseMessage();
    puzzle->SetItemOnCursor(letter, nullptr, nullptr);
    ClickItem(puzzle->GetItem("LetterSlot"));
    EXPECT_TRUE(puzzle->GetItem("LetterSlot_ON")->IsVisible());
    EXPECT_EQ(puzzle->GetItemOnCursor(), nullptr);
    EXPECT_EQ(MessageKey(), "msg_letter_placed");
    ASSERT_NE(m_spy->GetPersonagesManager().GetCurrentPersonage(), nullptr);
    EXPECT_TRUE(
        m_spy->GetPersonagesManager().GetCurrentPersonage()->GetInventory().HasItem("Letter"));
}

TEST_F(DemoPuzzleTest, AHalfDonePuzzleIsFoundAsItWasLeftAndADamagedRecordIsRefusedWhole)
{
    StartSecondCase();
    ASSERT_TRUE(m_spy->GetInvestigation().JumpToRoom("DemoPuzzle", false));
    Frame();
    CloseMessage();
    Type({ kO, kR });
    ClickCell(0, 2);
    ClickCell(1, 3);
    ClickCell(1, 1);
    for (int i = 0; i < 10; ++i)
        Frame();
    const uint32_t lampIndex = Puzzle()->GetLamps().GetCurrentIndex();
    ASSERT_EQ(SaveAndExit(), CSpyMain::kFlowBackToMenu);

    // A new program continues the game into freshly made rooms.
    m_spy.reset();
    m_gui.reset();
    Boot();
    m_spy->ContinuePlay();
    ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
    CDemoPuzzle* puzzle = Puzzle();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(m_spy->GetInvestigation().GetCurrentRoom(), puzzle);
    EXPECT_EQ(Field(0), "or");
    EXPECT_EQ(Field(1), "");
    EXPECT_EQ(puzzle->GetFields()->GetFocus(), &puzzle->GetFields()->GetBoxes().front());
    EXPECT_EQ(Selection(0), std::vector<int16_t> { 2 });
    EXPECT_EQ(Selection(1), (std::vector<int16_t> { 3, 1 }));
    // The wave goes on from where it was (the continue runs a frame or two).
    EXPECT_TRUE(puzzle->GetLamps().IsRunning());
    EXPECT_EQ(puzzle->GetLamps().GetLights().size(), 8u);
    EXPECT_LE((puzzle->GetLamps().GetCurrentIndex() + 8 - lampIndex) % 8, 1u);
    EXPECT_FALSE(puzzle->IsSolved());
    EXPECT_TRUE(m_spy->GetDialogs().GetPanel().IsSolveVisible());

    // The record read back into the room gives the same bytes again.
    const std::vector<uint8_t> before = PuzzleRecord();
    SaveLoadSystem system;
    {
        aByteReader in(before.data(), before.size());
        puzzle->LoadSelf(system, in);
        EXPECT_FALSE(in.failed());
        EXPECT_EQ(PuzzleRecord(), before);
    }

    // Cut anywhere in the puzzle's part, or with a solved flag that is no flag: refused whole,
    // the room as it was.
    const size_t cuts[] = { 1, 5, before.size() / 3 };
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> bytes(before.begin(), before.end() - static_cast<long>(cut));
        aByteReader in(bytes.data(), bytes.size());
        puzzle->LoadSelf(system, in);
        EXPECT_TRUE(in.failed());
        EXPECT_EQ(PuzzleRecord(), before);
    }
    // The puzzle's part begins with the solved flag, right after the room's own part.
    size_t flagAt = 0;
    {
        aByteReader in(before.data(), before.size());
        SRoomRecord room;
        ASSERT_TRUE(room.Read(system, in));
        flagAt = before.size() - in.remaining();
    }
    ASSERT_LT(flagAt, before.size());
    EXPECT_EQ(before[flagAt], 0);
    std::vector<uint8_t> noFlag = before;
    noFlag[flagAt] = 2;
    aByteReader in(noFlag.data(), noFlag.size());
    puzzle->LoadSelf(system, in);
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(PuzzleRecord(), before);
    EXPECT_TRUE(m_log->contains("CDemoPuzzle::LoadSelf(). Room 'DemoPuzzle', damaged record"));
}

} // namespace
