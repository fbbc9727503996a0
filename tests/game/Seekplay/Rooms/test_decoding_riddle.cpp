// The symbol riddle built alone: the demo's shopping list ("OIL, TEA, JAM, CUP.", every third
// letter: LAMP) spelled by clicks, corrected by keys and the reset button, solved by its very
// letters only, and filled in by the panel's Solve; small rooms written by the tests for the
// answer list, the layout and the data faults (no answer, no hints); records loaded whole or
// refused whole, and a loaded solved riddle staying solved.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Rooms/DecodingRiddle.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "Seekplay/SpyObjStrLine.h"
#include "kernel/a_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

std::string Symbol(int i)
{
    return "#N_FIRSTLINE_SYMBOL_" + std::to_string(i);
}

std::string Slot(int j)
{
    return "#N_SECONDLINE_SYMBOL_" + std::to_string(j);
}

// A 400 x 300 riddle over a 20 x 30 cell; the text field only when given.
RoomFiles SmallRiddle(const std::string& text, const std::string& arranged, int whatSymbol,
    const std::string& field = "10, 20, 100, 50", const std::vector<std::string>& hints = {})
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n";
    if (!field.empty())
        files.roomIni += "[PuzzleData]\nTextFieldRect=" + field + "\n";
    files.roomExtIni = "[Room]\nResPostfix=2\nWhatSymbol=" + std::to_string(whatSymbol) + "\n";
    files.itemsIni = "[Background]\nObject=background\n"
                     "[#N_DUMMY_ITEM]\nObject=cell\nVisible=0\n"
                     "[CONTINUE_BTN]\nObject=button\n"
                     "[WINPUZZLE]\nObject=plate\nVisible=0\n";
    files.objectsIni = "[cell]\nClass=strline\nX=0\nY=0\nWidth=20\nHeight=30\nColor=01FFFFFF\n"
                       "Font=Demo\nFontSize=0.8\nHorzFormat=center\nVertFormat=center\n"
                       "TextColor=FF000000\n";
    files.layoutsList
        = "background {X=0, Y=0, AlphaClick=255}\nbutton {X=330, Y=260}\nplate {X=330, Y=10}\n";
    files.pictures
        = { { "background", { 400, 300 } }, { "button", { 60, 30 } }, { "plate", { 60, 30 } } };
    files.roomTexts = "Text_2 = \"" + text + "\"\nArrangedText_2 = \"" + arranged + "\"\n";
    for (size_t i = 0; i < hints.size(); ++i)
        files.roomTexts += "Hint" + std::to_string(i + 1) + "_2 = \"" + hints[i] + "\"\n";
    files.personageAi = "[ROOM]\nRoomTask = Text_2\n[CONTINUE_BTN]\nUseTo = ONESELF\n";
    for (size_t i = 1; i <= text.size(); ++i)
        files.personageAi += "[" + Symbol(int(i)) + "]\nUseTo = ONESELF\n";
    for (size_t j = 1; j <= arranged.size(); ++j)
        files.personageAi += "[" + Slot(int(j)) + "]\nUseTo = ONESELF\n";
    return files;
}

class DecodingRiddleTest : public RoomClassTest {
protected:
    CDecodingRiddle& Demo()
    {
        auto* riddle = dynamic_cast<CDecodingRiddle*>(&FromGame("DecodingRiddle"));
        if (!riddle)
            throw std::runtime_error("no riddle");
        return *riddle;
    }
    CDecodingRiddle* Small(const RoomFiles& files)
    {
        return dynamic_cast<CDecodingRiddle*>(B().Build("DecodingRiddle", "Riddle", files));
    }

    std::string Shows(const std::string& item)
    {
        const CSpyItem* found = B().Item(item);
        if (!found)
            return "<none>";
        const std::wstring text = found->GetText();
        return std::string(text.begin(), text.end());
    }
    std::string Data(const std::string& item)
    {
        const CSpyItem* found = B().Item(item);
        return found ? found->GetUserData() : "<none>";
    }
    uint32_t TextColor(const std::string& item)
    {
        const CSpyItem* found = B().Item(item);
        const auto* line
            = found ? dynamic_cast<const CSpyObjStrLine*>(found->GetMainObject()) : nullptr;
        return line ? line->GetTextColor() : 0;
    }
    // The slots' characters, "_" for an empty one.
    std::string Answer(const CDecodingRiddle& riddle)
    {
        std::string shown;
        for (const CSpyItem* slot : riddle.GetSlots())
            shown += slot ? Shows(slot->GetName()) : "?";
        return shown;
    }
    void Click(const std::string& item) { ASSERT_TRUE(B().ClickItem(item)) << item; }
    bool WinShown() { return B().Item("WINPUZZLE") && B().Item("WINPUZZLE")->IsVisible(); }
    bool SolveVisible() { return B().Dialogs().GetPanel().IsSolveVisible(); }
};

TEST(DecodingRiddleLetters, PunctuationAndBlanksAreNoLetters)
{
    for (const wchar_t c : std::wstring(L" .,!?@'`#$;%^&*(){}_[]|"))
        EXPECT_FALSE(CDecodingRiddle::IsLetter(std::wstring(1, c))) << char(c);
    for (const wchar_t c : std::wstring(L"AzQ0:-\"~<+/"))
        EXPECT_TRUE(CDecodingRiddle::IsLetter(std::wstring(1, c))) << char(c);
}

TEST_F(DecodingRiddleTest, TheAnswerIsEveryNthLetterOfTheText)
{
    const struct {
        const char* text;
        int whatSymbol;
        std::vector<int> answer; // symbol numbers
    } cases[] = {
        { "AB, CD EF", 3, { 5, 9 } }, // comma and blanks are not counted
        { "A.B-C", 1, { 1, 3, 4, 5 } }, // a hyphen counts as a letter
        { "ABCDEFG", 3, { 3, 6 } }, // a rest short of N gives nothing
        { "ABC", 4, {} },
        { "ABC", 0, {} }, // the data's default: no answer
        { "ABC", -2, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.whatSymbol));
        CDecodingRiddle* riddle = Small(SmallRiddle(c.text, "XY", c.whatSymbol));
        ASSERT_NE(riddle, nullptr);
        std::vector<std::string> expected;
        for (int i : c.answer)
            expected.push_back(Symbol(i));
        std::vector<std::string> answer;
        for (const CSpyItem* symbol : riddle->AnswerList())
            answer.push_back(symbol->GetName());
        EXPECT_EQ(answer, expected);
    }
}

TEST_F(DecodingRiddleTest, TheTextIsLaidOutByWordsInItsFieldAndTheSlotsBelow)
{
    // Field x 10..110, cells 20 x 30; lines 35 apart, the slots 60 below the last line.
    const struct {
        const char* text;
        const char* field;
        std::vector<std::pair<int, int>> symbols;
        std::pair<int, int> firstSlot;
    } cases[] = {
        // The blank ends a word that fits: the next one goes on.
        { "AB CD", "10, 20, 100, 50",
            { { 10, 20 }, { 30, 20 }, { 50, 20 }, { 70, 20 }, { 90, 20 } }, { 10, 80 } },
        // The word after the blank would not fit: a new line after the blank.
        { "AB CDE", "10 20 100 50",
            { { 10, 20 }, { 30, 20 }, { 50, 20 }, { 10, 55 }, { 30, 55 }, { 50, 55 } },
            { 10, 115 } },
        // A word longer than the line breaks where it reaches the edge.
        { "ABCDEF", "10, 20, 100, 50",
            { { 10, 20 }, { 30, 20 }, { 50, 20 }, { 70, 20 }, { 90, 20 }, { 10, 55 } },
            { 10, 115 } },
        // Without four values: from 0, 0 with width 0, every symbol on a line of its own.
        { "AB", "10, 20, 100", { { 0, 35 }, { 0, 70 } }, { 0, 165 } },
        { "AB", "", { { 0, 35 }, { 0, 70 } }, { 0, 165 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.field);
        CDecodingRiddle* riddle = Small(SmallRiddle(c.text, "XY", 1, c.field));
        ASSERT_NE(riddle, nullptr);
        ASSERT_EQ(riddle->GetSymbols().size(), c.symbols.size());
        for (size_t i = 0; i < c.symbols.size(); ++i) {
            CSpyItem* symbol = riddle->GetSymbols()[i];
            ASSERT_NE(symbol, nullptr);
            const aVector2 at = symbol->GetScrAdapter()->GetPosition();
            EXPECT_EQ(int(at.x), c.symbols[i].first) << i;
            EXPECT_EQ(int(at.y), c.symbols[i].second) << i;
            EXPECT_TRUE(symbol->IsVisible());
            EXPECT_EQ(symbol->GetUserData(), "0");
            EXPECT_EQ(symbol->GetText(), std::wstring(1, wchar_t(c.text[i])));
        }
        ASSERT_EQ(riddle->GetSlots().size(), 2u);
        const aVector2 slot = riddle->GetSlots()[0]->GetScrAdapter()->GetPosition();
        EXPECT_EQ(int(slot.x), c.firstSlot.first);
        EXPECT_EQ(int(slot.y), c.firstSlot.second);
        EXPECT_EQ(Shows(Slot(1)), "_");
        EXPECT_EQ(riddle->GetSelected(), riddle->GetSlots()[0]);
        EXPECT_FALSE(B().Item("#N_DUMMY_ITEM")->IsVisible());
    }
}

TEST_F(DecodingRiddleTest, ClickedSymbolsFillTheSelectedSlotAndMoveOn)
{
    CDecodingRiddle& riddle = Demo();
    EXPECT_EQ(riddle.GetText(), L"OIL, TEA, JAM, CUP.");
    EXPECT_EQ(riddle.GetWhatSymbol(), 3);
    ASSERT_EQ(riddle.GetSlots().size(), 4u);
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(1)));
    EXPECT_TRUE(riddle.GetPropertys().m_puzzleRunning);

    // The L into slot 1: greyed and taken; slot 2 is selected.
    Click(Symbol(3));
    EXPECT_EQ(Answer(riddle), "L___");
    EXPECT_EQ(Data(Slot(1)), Symbol(3));
    EXPECT_EQ(Data(Symbol(3)), "1");
    EXPECT_EQ(TextColor(Symbol(3)), CDecodingRiddle::kPlacedText);
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(2)));
    EXPECT_EQ(TextColor(Slot(2)), CDecodingRiddle::kSelectedText);
    EXPECT_TRUE(Played("symbol_print"));

    // A comma and a blank are no letters: nothing happens.
    Click(Symbol(4));
    Click(Symbol(5));
    EXPECT_EQ(Answer(riddle), "L___");
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(2)));

    // The L again: it moves into the selected slot and slot 1 is empty again, then selected next.
    Click(Symbol(3));
    EXPECT_EQ(Answer(riddle), "_L__");
    EXPECT_EQ(Data(Slot(1)), "");
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(3)));

    // Another slot chosen by a click; a symbol put over a filled slot frees the one it held.
    Click(Slot(2));
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(2)));
    EXPECT_EQ(TextColor(Slot(2)), CDecodingRiddle::kSelectedText);
    EXPECT_EQ(TextColor(Slot(3)), CDecodingRiddle::kNormalText);
    Click(Symbol(1));
    EXPECT_EQ(Answer(riddle), "_O__");
    EXPECT_EQ(Data(Symbol(3)), "0");
    EXPECT_EQ(TextColor(Symbol(3)), CDecodingRiddle::kNormalText);
    // The next empty slot after it, else the first.
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(3)));
    Click(Symbol(2));
    Click(Symbol(6));
    EXPECT_EQ(Answer(riddle), "_OIT");
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(1)));

    // The reset button: every symbol free, every slot empty, slot 1 selected.
    Click("CONTINUE_BTN");
    EXPECT_TRUE(Played("click_reset_button"));
    EXPECT_EQ(Answer(riddle), "____");
    for (int i = 1; i <= 19; ++i)
        EXPECT_EQ(Data(Symbol(i)), "0") << i;
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(1)));
    EXPECT_FALSE(riddle.IsFinished());
    EXPECT_FALSE(m_log->contains("Cannot find item"));
    EXPECT_FALSE(m_log->contains("No script allows"));
}

TEST_F(DecodingRiddleTest, TheSelectedSlotBlinksAndKeysClearSlots)
{
    CDecodingRiddle& riddle = Demo();
    Click(Symbol(3));
    Click(Symbol(8));
    Click(Symbol(13));
    EXPECT_EQ(Answer(riddle), "LAM_");
    ASSERT_EQ(riddle.GetSelected(), B().Item(Slot(4)));

    // Every half second the slot changes: from its selected look to black on clear, then to
    // white on black.
    EXPECT_EQ(TextColor(Slot(4)), CDecodingRiddle::kSelectedText);
    B().Frame(13);
    EXPECT_EQ(TextColor(Slot(4)), CDecodingRiddle::kNormalText);
    EXPECT_EQ(B().Item(Slot(4))->GetColor(), CDecodingRiddle::kNormalColor);
    B().Frame(13);
    EXPECT_EQ(TextColor(Slot(4)), CDecodingRiddle::kBlinkText);
    EXPECT_EQ(B().Item(Slot(4))->GetColor(), CDecodingRiddle::kSelectedColor);

    // Backspace clears the selected slot and selects the one before; Delete clears only.
    B().Key(aKey::kBackspace);
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(3)));
    EXPECT_EQ(Answer(riddle), "LAM_");
    B().Key(aKey::kBackspace);
    EXPECT_EQ(Answer(riddle), "LA__");
    EXPECT_EQ(Data(Symbol(13)), "0");
    EXPECT_EQ(TextColor(Symbol(13)), CDecodingRiddle::kNormalText);
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(2)));
    B().Key(aKey::kDelete);
    EXPECT_EQ(Answer(riddle), "L___");
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(2)));
    // On slot 1 Backspace clears it and stays.
    Click(Slot(1));
    B().Key(aKey::kBackspace);
    EXPECT_EQ(Answer(riddle), "____");
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(1)));
    EXPECT_EQ(Data(Slot(1)), "");
}

TEST_F(DecodingRiddleTest, OnlyTheVeryLettersSolveItNotEqualOnes)
{
    CDecodingRiddle& riddle = Demo();
    // The A of JAM in place of the A of TEA: every slot shows LAMP, yet it is not solved.
    for (int symbol : { 3, 12, 13, 18 })
        Click(Symbol(symbol));
    EXPECT_EQ(Answer(riddle), "LAMP");
    EXPECT_FALSE(riddle.Check());
    EXPECT_FALSE(riddle.IsFinished());
    EXPECT_FALSE(WinShown());
    // All filled: the selection stays on the slot just filled, and keeps blinking.
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(4)));

    // The A of TEA into slot 2 solves it at once.
    Click(Slot(2));
    Click(Symbol(8));
    EXPECT_TRUE(riddle.Check());
    EXPECT_TRUE(riddle.IsFinished());
    EXPECT_TRUE(WinShown());
    EXPECT_FALSE(SolveVisible());
    EXPECT_TRUE(riddle.GetPropertys().m_puzzleComplete);
    EXPECT_FALSE(riddle.GetPropertys().m_puzzleRunning);
    EXPECT_EQ(riddle.GetSkipCount(), 0);
    EXPECT_FALSE(riddle.IsHintAvailable());

    // The room filled the slots once more in order: the selection ends on the last one.
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(4)));

    // Solved, clicks do nothing; the keys still clear slots.
    Click("CONTINUE_BTN");
    Click(Symbol(1));
    EXPECT_EQ(Answer(riddle), "LAMP");
    B().Key(aKey::kDelete);
    EXPECT_EQ(Answer(riddle), "LAM_");
    EXPECT_TRUE(riddle.IsFinished());
}

TEST_F(DecodingRiddleTest, SolveFillsInTheAnswerOverWhatThePlayerPut)
{
    CDecodingRiddle& riddle = Demo();
    Click(Symbol(8));
    Click(Symbol(12));
    EXPECT_EQ(Answer(riddle), "AA__");
    B().ForgetObserved();
    riddle.Skip();
    B().Frame();
    EXPECT_EQ(Answer(riddle), "LAMP");
    EXPECT_TRUE(riddle.Check());
    EXPECT_EQ(Data(Symbol(12)), "0");
    EXPECT_TRUE(riddle.IsFinished());
    EXPECT_TRUE(WinShown());
    EXPECT_FALSE(SolveVisible());
    EXPECT_EQ(riddle.GetSkipCount(), 1);
    // The room fills the slots silently.
    EXPECT_FALSE(Played("symbol_print"));
    // A second Solve counts nothing.
    riddle.Skip();
    EXPECT_EQ(riddle.GetSkipCount(), 1);
}

TEST_F(DecodingRiddleTest, SolveWithoutAnAnswerStillEndsSolved)
{
    // WhatSymbol 0, the data's default: no answer; the slots stay empty, the fault is logged.
    CDecodingRiddle* riddle = Small(SmallRiddle("ABCD", "XY", 0));
    ASSERT_NE(riddle, nullptr);
    EXPECT_TRUE(m_log->contains("WhatSymbol 0: the riddle has no answer"));
    // The slots never check out, whatever they hold.
    Click(Symbol(1));
    Click(Symbol(2));
    EXPECT_FALSE(riddle->IsFinished());
    riddle->Skip();
    EXPECT_TRUE(riddle->IsFinished());
    EXPECT_TRUE(WinShown());
    EXPECT_FALSE(SolveVisible());
    EXPECT_FALSE(riddle->GetPropertys().m_puzzleRunning);
    EXPECT_TRUE(riddle->GetPropertys().m_puzzleComplete);
    EXPECT_EQ(riddle->GetSkipCount(), 1);
    EXPECT_TRUE(m_log->contains("0 of 2 slots filled, the answer has 0 symbols (WhatSymbol 0)"));

    // An answer shorter than the slots: what it has is filled in, and the riddle ends solved.
    riddle = Small(SmallRiddle("ABCD", "XYZ", 2));
    ASSERT_NE(riddle, nullptr);
    riddle->Skip();
    EXPECT_EQ(Answer(*riddle), "BD_");
    EXPECT_TRUE(riddle->IsFinished());
    EXPECT_TRUE(WinShown());
    EXPECT_TRUE(m_log->contains("2 of 3 slots filled, the answer has 2 symbols (WhatSymbol 2)"));
}

TEST_F(DecodingRiddleTest, HintsRotateThroughTheTextsAndNoneWithoutThem)
{
    CDecodingRiddle* riddle
        = Small(SmallRiddle("ABCD", "XY", 2, "10, 20, 100, 50", { "First hint", "Second hint" }));
    ASSERT_NE(riddle, nullptr);
    EXPECT_EQ(
        riddle->GetHintKeys(), (std::vector<std::string> { "Riddle:Hint1_2", "Riddle:Hint2_2" }));
    CTipManager& tips = B().Dialogs().GetTipManager();
    ASSERT_TRUE(riddle->IsHintAvailable());
    for (const wchar_t* text : { L"First hint", L"Second hint", L"First hint" }) {
        riddle->ShowHint();
        ASSERT_TRUE(tips.IsTipShown());
        EXPECT_EQ(tips.GetShownTip()->name, CTipBalloons::kUserTip);
        EXPECT_EQ(tips.GetText()->GetText(), text);
        tips.HideTip();
    }
    EXPECT_EQ(riddle->GetHintIndex(), 1);

    // No hint texts: no hint is offered, and asking for one shows nothing.
    riddle = Small(SmallRiddle("ABCD", "XY", 2));
    ASSERT_NE(riddle, nullptr);
    EXPECT_TRUE(riddle->GetHintKeys().empty());
    EXPECT_FALSE(riddle->IsHintAvailable());
    riddle->ShowHint();
    EXPECT_FALSE(tips.IsTipShown());
    EXPECT_EQ(riddle->GetHintIndex(), 0);
}

TEST_F(DecodingRiddleTest, ALoadedSolvedRiddleStaysSolved)
{
    CDecodingRiddle* riddle = &Demo();
    for (int symbol : { 3, 8, 13, 18 })
        Click(Symbol(symbol));
    ASSERT_TRUE(riddle->IsFinished());
    const room_record_test::Bytes record = B().Save();

    // A fresh room given the record with its items as the save brought them: the win item shown.
    riddle = &Demo();
    ASSERT_FALSE(riddle->IsFinished());
    B().Item("WINPUZZLE")->SetVisible(true);
    ASSERT_TRUE(B().Load(record));
    EXPECT_TRUE(riddle->IsFinished());
    EXPECT_FALSE(riddle->IsHintAvailable());
    // The record itself is the same: nothing of it says solved.
    EXPECT_EQ(B().Save(), record);
    Click(Symbol(1));
    EXPECT_EQ(Data(Symbol(1)), "0");
    EXPECT_EQ(Answer(*riddle), "____");

    // Without the win item shown the same record leaves it unsolved.
    riddle = &Demo();
    ASSERT_TRUE(B().Load(record));
    EXPECT_FALSE(riddle->IsFinished());
    EXPECT_EQ(riddle->GetSelected(), B().Item(Slot(4)));
}

TEST_F(DecodingRiddleTest, ADamagedRecordIsRefusedWholeAndASavedOneReloads)
{
    CDecodingRiddle& riddle = Demo();
    Click(Symbol(3));
    Click(Symbol(8));
    B().Frame(5);
    riddle.ShowHint();
    const room_record_test::Bytes record = B().Save();
    room_record_test::ExpectRoundTrip(riddle);
    room_record_test::ExpectEveryCutRefused(riddle, record, "CDecodingRiddle", m_log.get());

    // After the room's part: the blink time, the next hint and the selected slot's name.
    SaveLoadSystem system;
    aByteReader in(record.data(), record.size());
    SRoomRecord room;
    ASSERT_TRUE(room.Read(system, in));
    const size_t own = record.size() - in.remaining();
    ASSERT_EQ(record.size(), own + 4 + 1 + Slot(3).size() + 1);
    EXPECT_EQ(record[own + 4], 1);
    const size_t lastDigit = record.size() - 2;
    EXPECT_EQ(record[lastDigit], '3');
    room_record_test::ExpectFlipsRefused(riddle, record,
        { { own + 3, uint8_t(record[own + 3] | 0x80) }, // a negative blink time
            { lastDigit, uint8_t('9') }, // a slot the riddle does not have
            { own + 5, uint8_t('B') } }, // an item that is no slot
        "CDecodingRiddle", m_log.get());

    // A record without a selected slot loads.
    room_record_test::Bytes none(record.begin(), record.begin() + std::ptrdiff_t(own + 5));
    none.push_back(0);
    ASSERT_TRUE(B().Load(none));
    EXPECT_EQ(riddle.GetSelected(), nullptr);
    B().Key(aKey::kBackspace);
    Click(Symbol(1));
    EXPECT_EQ(Answer(riddle), "LA__");
    room_record_test::ExpectRoundTrip(riddle);
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(3)));
}

// The golden record: two symbols clicked into the slots.
TEST_F(DecodingRiddleTest, AGoldenRecordHalfAnsweredReloads)
{
    CDecodingRiddle& riddle = Demo();
    room_record_test::ExpectGoldenReloads(riddle, "DecodingRiddle.rec");
    EXPECT_FALSE(riddle.IsFinished());
    EXPECT_EQ(riddle.GetSelected(), B().Item(Slot(3)));
}

} // namespace
