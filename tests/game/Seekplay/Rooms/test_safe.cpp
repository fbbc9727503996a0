// The wall safe built alone: the demo's keypad (the code word ORRIN, phone letters on the number
// keys) cycled, moved over and typed on, the refusal of a wrong word with its timing, the win by
// play and by the panel's Solve; small safes written by the tests for the data faults (no cells,
// a short code word, no font, no "SafeRoom", no message display); a second game after a won one;
// records loaded whole or refused whole.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Rooms/Safe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// A 400 x 300 safe "SafeRoom" with the keys 2 ("ABC2"), 0 (caption as given), the arrows and Enter,
// the display and the message display; cells and code word as given.
struct SmallSafe {
    int cells = 3;
    std::string codeWord = "CAB";
    std::string key0 = "";
    std::string keyFont = "Demo";
    bool display2 = true;
    bool openDoor = true;
};

RoomFiles SmallFiles(const SmallSafe& safe)
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n[PuzzleData]\nCharacterCellCount="
        + std::to_string(safe.cells) + "\nKeyTextFont=" + safe.keyFont + "\nDisplayTextFont=Demo\n";
    files.itemsIni = "[BACKGROUND]\nObject=background\n"
                     "["
        + std::string(safe.openDoor ? "DOOR_OPENED" : "DOOR_AJAR")
        + "]\n"
          "Object=open\nVisible=0\n"
          "[SAFE_CONTENT_1]\nObject=content\n"
          "[#N_DOOR]\nObject=door\n"
          "[#N_DISPLAY]\nObject=display\n"
          "[#N_KEY2]\nObject=key2\n[#N_KEY0]\nObject=key0\n"
          "[#N_KEY_LEFT]\nObject=left\n[#N_KEY_RIGHT]\nObject=right\n"
          "[#N_KEY_ENTER]\nObject=enter\n"
          "[WINPUZZLE]\nObject=plate\nVisible=0\n";
    if (safe.display2) {
        files.itemsIni += "[#N_DISPLAY2]\nObject=message\n";
        files.objectsIni = "[message]\nClass=strline\nX=10\nY=80\nWidth=200\nHeight=30\n"
                           "Color=01FFFFFF\nFont=Demo\nFontSize=0.8\nHorzFormat=center\n"
                           "VertFormat=center\nTextColor=FFFF0000\n";
    }
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\nopen {X=0, Y=120}\n"
                        "content {X=60, Y=120}\ndoor {X=300, Y=200}\ndisplay {X=10, Y=10}\n"
                        "key2 {X=10, Y=150}\nkey0 {X=60, Y=150}\nleft {X=110, Y=150}\n"
                        "right {X=160, Y=150}\nenter {X=210, Y=150}\nplate {X=300, Y=10}\n";
    files.pictures = { { "background", { 400, 300 } }, { "open", { 40, 40 } },
        { "content", { 40, 20 } }, { "door", { 60, 60 } }, { "display", { 200, 60 } },
        { "key2", { 40, 40 } }, { "key0", { 40, 40 } }, { "left", { 40, 40 } },
        { "right", { 40, 40 } }, { "enter", { 40, 100 } }, { "plate", { 60, 30 } } };
    files.roomTexts = "CodeWord = \"" + safe.codeWord + "\"\nkey2 = \"ABC2\"\nkey0 = \"" + safe.key0
        + "\"\nkey1 = \"\"\nkey3 = \"\"\nkey4 = \"\"\nkey5 = \"\"\nkey6 = \"\"\nkey7 = \"\"\n"
          "key8 = \"\"\nkey9 = \"\"\nHint1 = \"First\"\nHint2 = \"Second\"\n"
          "WrongCodeWord = \"Wrong\"\nEnterCodeWord = \"Enter\"\nkeyEnter = \"ENTER\"\n";
    files.personageAi = "[ROOM]\nRoomTask = CodeWord\n";
    for (const char* key : { "#N_KEY2", "#N_KEY0", "#N_KEY_LEFT", "#N_KEY_RIGHT", "#N_KEY_ENTER" })
        files.personageAi += std::string("[") + key + "]\nUseTo = ONESELF\n";
    return files;
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

class SafeTest : public RoomClassTest {
protected:
    CSafe& Demo()
    {
        auto* safe = dynamic_cast<CSafe*>(&FromGame("SafeRoom"));
        if (!safe)
            throw std::runtime_error("no safe");
        return *safe;
    }
    CSafe* Small(const SmallSafe& safe, const std::string& name = "SafeRoom")
    {
        return dynamic_cast<CSafe*>(B().Build("Safe", name, SmallFiles(safe)));
    }
    void Press(const std::string& key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            ASSERT_TRUE(B().ClickItem(key)) << key;
    }
    // The demo's code word by play: each letter's key pressed until it shows, then on.
    void TypeOrrin()
    {
        Press("#N_KEY6", 3);
        Press("#N_KEY_RIGHT");
        Press("#N_KEY7", 3);
        Press("#N_KEY_RIGHT");
        Press("#N_KEY7", 3);
        Press("#N_KEY_RIGHT");
        Press("#N_KEY4", 3);
        Press("#N_KEY_RIGHT");
        Press("#N_KEY6", 2);
    }
    std::string Shows(const std::string& item)
    {
        const CSpyItem* found = B().Item(item);
        return found ? Narrow(found->GetText()) : "<none>";
    }
};

TEST_F(SafeTest, TheDemoReadsItsCellsCodeWordCaptionsAndFonts)
{
    CSafe& safe = Demo();
    EXPECT_EQ(safe.GetCellCount(), 5u);
    EXPECT_EQ(Narrow(safe.GetCodeWord()), "ORRIN");
    EXPECT_EQ(Narrow(safe.GetEntry()), "_____");
    EXPECT_EQ(Narrow(safe.GetCaptions().at("#N_KEY7")), "PQRS7");
    EXPECT_EQ(Narrow(safe.GetCaptions().at("#N_KEY0")), "0");
    EXPECT_EQ(safe.GetCaptions().size(), 10u);
    EXPECT_TRUE(safe.HasKeyFont());
    EXPECT_GT(safe.GetCellWidth(), 0u);
    EXPECT_EQ(safe.GetHints().size(), 3u);
    EXPECT_EQ(safe.GetSafeItems(), &safe.GetItemManager());
    EXPECT_TRUE(safe.GetPropertys().m_puzzleRunning);
}

TEST_F(SafeTest, NumberKeysCycleThroughTheirCaption)
{
    CSafe* safe = Small({ .key0 = "" });
    ASSERT_NE(safe, nullptr);
    const char* expected[] = { "A__", "B__", "C__", "2__", "A__", "B__" };
    for (const char* entry : expected) {
        Press("#N_KEY2");
        EXPECT_EQ(Narrow(safe->GetEntry()), entry);
        EXPECT_TRUE(safe->IsCursorShown());
        // Restarted by the press, then the press's frame and the next one.
        EXPECT_NEAR(safe->GetBlinkTimer(), 0.08f, 1e-4f);
    }
    // A key with an empty caption changes nothing.
    Press("#N_KEY0");
    EXPECT_EQ(Narrow(safe->GetEntry()), "B__");
    // Another key's letter under the cursor starts that key at its first letter.
    safe = Small({ .key0 = "XYB" });
    Press("#N_KEY2", 2);
    Press("#N_KEY0");
    EXPECT_EQ(Narrow(safe->GetEntry()), "X__");
}

TEST_F(SafeTest, TheCursorStopsAtTheFirstAndLastCell)
{
    CSafe* safe = Small({});
    ASSERT_NE(safe, nullptr);
    const struct {
        const char* key;
        uint32_t cursor;
    } steps[] = {
        { "#N_KEY_LEFT", 0 },
        { "#N_KEY_RIGHT", 1 },
        { "#N_KEY_RIGHT", 2 },
        { "#N_KEY_RIGHT", 2 },
        { "#N_KEY_LEFT", 1 },
        { "#N_KEY_LEFT", 0 },
        { "#N_KEY_LEFT", 0 },
    };
    for (const auto& step : steps) {
        Press(step.key);
        EXPECT_EQ(safe->GetCursor(), step.cursor) << step.key;
    }
    Press("#N_KEY_RIGHT");
    // A move starts a hidden phase of the cursor cell; the blink turns it on after 0.5 s.
    EXPECT_FALSE(safe->IsCursorShown());
    B().Frame(12);
    EXPECT_TRUE(safe->IsCursorShown());
    Press("#N_KEY2");
    EXPECT_EQ(Narrow(safe->GetEntry()), "_A_");
}

TEST_F(SafeTest, NoCellsTakeNoCursorMoveAndNoLetter)
{
    CSafe* safe = Small({ .cells = 0, .codeWord = "A" });
    ASSERT_NE(safe, nullptr);
    Press("#N_KEY_RIGHT");
    Press("#N_KEY2");
    EXPECT_EQ(safe->GetCursor(), 0u);
    EXPECT_EQ(Narrow(safe->GetEntry()), "");
    Press("#N_KEY_ENTER");
    EXPECT_FALSE(safe->IsWon());
    EXPECT_EQ(safe->GetRefusalSteps(), 3);
    for (const int cells : { -3, 100000 }) {
        SCOPED_TRACE(cells);
        safe = Small({ .cells = cells });
        ASSERT_NE(safe, nullptr);
        EXPECT_EQ(safe->GetCellCount(), 0u);
        EXPECT_EQ(
            m_log->count("CharacterCellCount " + std::to_string(cells) + " is not 0 to 256"), 1u);
    }
}

TEST_F(SafeTest, AWrongWordIsRefusedTwiceThenTheEntryIsCleared)
{
    CSafe* safe = Small({});
    ASSERT_NE(safe, nullptr);
    Press("#N_KEY2");
    Press("#N_KEY_RIGHT");
    Press("#N_KEY_ENTER"); // "A__" is not "CAB"
    EXPECT_EQ(safe->GetRefusalSteps(), 3);
    EXPECT_EQ(Shows("#N_DISPLAY2"), "");
    // The press's frame and the one after it have run; a step falls due every 25 frames of
    // 0.04 s from the press on. Each look is halfway between two steps.
    const struct {
        int frames;
        const char* message;
        uint8_t steps;
    } timeline[] = {
        { 10, "", 3 },
        { 25, "Wrong", 2 },
        { 25, "", 2 },
        { 25, "Wrong", 1 },
        { 25, "", 1 },
        { 25, "Enter", 0 },
    };
    int frames = 2;
    for (const auto& step : timeline) {
        B().Frame(step.frames);
        frames += step.frames;
        SCOPED_TRACE(frames);
        EXPECT_EQ(Shows("#N_DISPLAY2"), step.message);
        EXPECT_EQ(safe->GetRefusalSteps(), step.steps);
        if (step.steps > 0) {
            EXPECT_EQ(Narrow(safe->GetEntry()), "A__");
        }
    }
    EXPECT_EQ(Narrow(safe->GetEntry()), "___");
    EXPECT_EQ(safe->GetCursor(), 0u);
    Press("#N_KEY2");
    EXPECT_EQ(Narrow(safe->GetEntry()), "A__");
}

TEST_F(SafeTest, AKeyPressedWhileTheRefusalShowsEndsItAndCounts)
{
    // Each key of the keypad, pressed at once and half-way through the refusal.
    const struct {
        const char* key;
        int framesBefore;
        const char* entry;
        uint32_t cursor;
        uint8_t steps; // after the key
    } cases[] = {
        { "#N_KEY2", 0, "A__", 0, 0 },
        { "#N_KEY2", 40, "A__", 0, 0 },
        { "#N_KEY_RIGHT", 0, "___", 1, 0 },
        { "#N_KEY_LEFT", 0, "___", 0, 0 },
        // Enter checks the cleared entry: refused again, from the start.
        { "#N_KEY_ENTER", 40, "___", 0, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " after " + std::to_string(c.framesBefore));
        CSafe* safe = Small({});
        ASSERT_NE(safe, nullptr);
        Press("#N_KEY2");
        Press("#N_KEY_RIGHT");
        Press("#N_KEY_ENTER"); // "A__" is not "CAB"
        B().Frame(c.framesBefore);
        ASSERT_GT(safe->GetRefusalSteps(), 0);
        Press(c.key);
        EXPECT_EQ(Narrow(safe->GetEntry()), c.entry);
        EXPECT_EQ(safe->GetCursor(), c.cursor);
        EXPECT_EQ(safe->GetRefusalSteps(), c.steps);
        EXPECT_EQ(Shows("#N_DISPLAY2"), c.steps ? "" : "Enter");
    }
}

TEST_F(SafeTest, WithoutTheMessageDisplayTheRefusalStillEnds)
{
    CSafe* safe = Small({ .display2 = false });
    ASSERT_NE(safe, nullptr);
    Press("#N_KEY2");
    Press("#N_KEY_ENTER");
    B().Frame(80);
    EXPECT_EQ(safe->GetRefusalSteps(), 0);
    EXPECT_EQ(Narrow(safe->GetEntry()), "___");
    Press("#N_KEY2");
    EXPECT_EQ(Narrow(safe->GetEntry()), "A__");
}

TEST_F(SafeTest, TheDemoOpensOnItsCodeWordTypedOnTheKeypad)
{
    CSafe& safe = Demo();
    TypeOrrin();
    EXPECT_EQ(Narrow(safe.GetEntry()), "ORRIN");
    EXPECT_FALSE(safe.IsWon());
    Press("#N_KEY_ENTER");
    EXPECT_TRUE(safe.IsWon());
    EXPECT_TRUE(Played("safe_opening"));
    for (const char* shown : { "DOOR_OPENED", "SAFE_CONTENT", "BACKGROUND", "WINPUZZLE" })
        EXPECT_TRUE(Visible(shown)) << shown;
    for (const char* hidden : { "#N_DOOR", "#N_DISPLAY", "#N_DISPLAY2", "#N_KEY5", "#N_KEY_ENTER" })
        EXPECT_FALSE(Visible(hidden)) << hidden;
    EXPECT_FALSE(safe.GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(safe.IsHintAvailable());
    EXPECT_FALSE(B().Dialogs().GetPanel().IsSolveVisible());
    EXPECT_EQ(safe.GetSkipCount(), 0);
}

TEST_F(SafeTest, CodeLettersAreComparedExactly)
{
    CSafe* safe = Small({ .codeWord = "a__" });
    ASSERT_NE(safe, nullptr);
    Press("#N_KEY2");
    Press("#N_KEY_ENTER");
    EXPECT_FALSE(safe->IsWon());
    // A code word shorter than the cells never matches: the untyped cells read '_'.
    safe = Small({ .codeWord = "A" });
    Press("#N_KEY2");
    Press("#N_KEY_ENTER");
    EXPECT_FALSE(safe->IsWon());
}

TEST_F(SafeTest, SkipTypesTheCodeWordPaddedAndOpens)
{
    const struct {
        const char* codeWord;
        const char* entry;
    } cases[] = { { "CAB", "CAB" }, { "C", "C__" }, { "", "___" }, { "CABBAGE", "CAB" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codeWord);
        CSafe* safe = Small({ .codeWord = c.codeWord });
        ASSERT_NE(safe, nullptr);
        safe->Skip();
        B().Frame();
        EXPECT_EQ(Narrow(safe->GetEntry()), c.entry);
        EXPECT_TRUE(safe->IsWon());
        EXPECT_TRUE(Visible("WINPUZZLE"));
        EXPECT_EQ(safe->GetSkipCount(), 1);
    }
}

TEST_F(SafeTest, TheWinItemWaitsForTheMessageToClose)
{
    // Without an open door to show it with, the win item shows through the update.
    CSafe* safe = Small({ .openDoor = false });
    ASSERT_NE(safe, nullptr);
    B().Dialogs().GetMessageDialog().ShowText("Hint1", "SafeRoom");
    B().Frame();
    safe->Skip();
    B().Frame(3);
    EXPECT_TRUE(safe->IsWon());
    EXPECT_FALSE(Visible("WINPUZZLE"));
    B().Dialogs().GetMessageDialog().Forget();
    B().Frame();
    EXPECT_TRUE(Visible("WINPUZZLE"));
}

TEST_F(SafeTest, ASecondGameStartsClosedWithItsHintsBack)
{
    CSafe* safe = Small({});
    ASSERT_NE(safe, nullptr);
    safe->ShowHint();
    Press("#N_KEY2");
    Press("#N_KEY_ENTER");
    safe->Skip();
    ASSERT_TRUE(safe->IsWon());
    safe->Reset();
    EXPECT_FALSE(safe->IsWon());
    EXPECT_EQ(safe->GetRefusalSteps(), 0);
    EXPECT_EQ(Narrow(safe->GetEntry()), "___");
    EXPECT_EQ(safe->GetHints().size(), 2u);
    EXPECT_TRUE(safe->GetPropertys().m_puzzleRunning);
    EXPECT_TRUE(safe->IsHintAvailable());
    EXPECT_FALSE(Visible("WINPUZZLE"));
    EXPECT_TRUE(Visible("#N_DOOR"));
}

TEST_F(SafeTest, HintsAreShownOnceEachInOrder)
{
    CSafe* safe = Small({});
    ASSERT_NE(safe, nullptr);
    ASSERT_TRUE(safe->IsHintAvailable());
    safe->ShowHint();
    EXPECT_EQ(safe->GetHints().size(), 1u);
    EXPECT_EQ(Narrow(safe->GetHints().front()), "Second");
    safe->ShowHint();
    EXPECT_FALSE(safe->IsHintAvailable());
    safe->ShowHint(); // nothing left: nothing happens
    EXPECT_TRUE(safe->GetHints().empty());
}

TEST_F(SafeTest, WithoutTheSafesRoomTheKeypadDoesNothing)
{
    CSafe* safe = Small({}, "Vault");
    ASSERT_NE(safe, nullptr);
    EXPECT_EQ(safe->GetSafeItems(), nullptr);
    EXPECT_EQ(m_log->count("finds no room SafeRoom"), 1u);
    Press("#N_KEY2");
    Press("#N_KEY_RIGHT");
    Press("#N_KEY_ENTER");
    EXPECT_EQ(Narrow(safe->GetEntry()), "___");
    EXPECT_EQ(safe->GetRefusalSteps(), 0);
    // Solve still opens it.
    safe->Skip();
    EXPECT_TRUE(safe->IsWon());
}

TEST_F(SafeTest, WithoutTheFontNothingIsDrawnAndThePuzzlePlays)
{
    CSafe* safe = Small({ .keyFont = "NoSuchFont" });
    ASSERT_NE(safe, nullptr);
    EXPECT_FALSE(safe->HasKeyFont());
    Press("#N_KEY2");
    B().Frame(3);
    EXPECT_EQ(Narrow(safe->GetEntry()), "A__");
}

TEST_F(SafeTest, RecordsReloadWholeOrAreRefusedWhole)
{
    CSafe* safe = Small({});
    ASSERT_NE(safe, nullptr);
    Press("#N_KEY2");
    Press("#N_KEY_RIGHT");
    Press("#N_KEY_ENTER");
    B().Frame(30);
    ASSERT_EQ(safe->GetRefusalSteps(), 2);
    const room_record_test::Bytes record = B().Save();
    // The own part: N, 4 cells, cursor, blink, shown, won, refusal timer, steps: 35 bytes.
    const size_t own = record.size() - 35;
    room_record_test::ExpectRoundTrip(*safe);

    // Loaded into a fresh safe, the refusal goes on where it was.
    safe->Reset();
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(safe->GetRefusalSteps(), 2);
    EXPECT_EQ(Narrow(safe->GetEntry()), "A__");
    EXPECT_EQ(safe->GetCursor(), 1u);
    EXPECT_EQ(B().Save(), record);

    room_record_test::ExpectEveryCutRefused(*safe, record, "CSafe", m_log.get());
    room_record_test::ExpectFlipsRefused(*safe, record,
        {
            { own, 5 }, // N: another count of cells
            { own, 3 }, // one cell short
            { own + 3, 0x80 }, // N negative
            { own + 6, 1 }, // a unit past 0xFFFF
            { own + 7, 0x80 }, // a negative unit
            { own + 16, 'A' }, // the terminating unit not 0
            { own + 20, 3 }, // the cursor past the last cell
            { own + 28, 2 }, // cursor shown
            { own + 29, 2 }, // won
            { own + 34, 4 }, // refusal steps
        },
        "CSafe", m_log.get());
    // Timers that are not finite.
    for (const size_t at : { own + 24, own + 30 }) {
        room_record_test::Bytes bytes = record;
        bytes[at + 2] = 0xC0;
        bytes[at + 3] = 0x7F;
        EXPECT_FALSE(B().Load(bytes)) << at;
    }
    EXPECT_EQ(B().Save(), record);
}

// The golden record: two letters typed on the keypad.
TEST_F(SafeTest, AGoldenRecordHalfTypedReloads)
{
    CSafe& safe = Demo();
    room_record_test::ExpectGoldenReloads(safe, "Safe.rec");
    EXPECT_EQ(Narrow(safe.GetEntry()), "OQ___");
    EXPECT_EQ(safe.GetCursor(), 1u);
    EXPECT_FALSE(safe.IsWon());
}

} // namespace
