// The library terminal: the entry lookup over a table of texts (both sides lower-cased, the main
// texts before the alternatives, an entry without its text never found), and the room built from
// its files: the password screen (case of both sides, the error and the Enter that opened it),
// the name screen without a password, entries viewed toward EXIT (a repeat counts once), results
// and remarks, EXIT, Leave with INV9, Skip; the record: round trip, viewed entries and solved
// kept through a load, every cut and bad flag refused.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/LibraryDatabase.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// ---- The lookup ---------------------------------------------------------------------------------

struct LookupCase {
    const char* what;
    std::map<std::string, std::wstring> texts;
    int32_t count;
    std::string typed;
    int32_t found;
};

TEST(LibraryEntries, FindsTheEntryByItsWordsInAnyOrderAndCase)
{
    const std::map<std::string, std::wstring> two
        = { { "e1", L"Old Map" }, { "e10", L"Chart" }, { "e2", L"Red, Book" } };
    std::map<std::string, std::wstring> ten;
    for (int i = 1; i <= 10; ++i)
        ten["e" + std::to_string(i)] = L"Name" + std::to_wstring(i) + L" X";
    ten["e10"] = L"Tenth Name";
    const std::vector<LookupCase> cases = {
        { "both words", two, 2, "map old", 1 },
        { "capitals and a comma", two, 2, "OLD, MAP", 1 },
        { "the alternative", two, 2, "chart", 1 },
        { "one word of two", two, 2, "map", 0 },
        { "a word twice", two, 2, "map map", 0 },
        { "a word repeated beside the others", two, 2, "old map old", 1 },
        { "a stray word", two, 2, "old map key", 0 },
        { "the second entry", two, 2, "book red", 2 },
        { "nothing typed", two, 2, "", 0 },
        { "no entries", two, 0, "old map", 0 },
        { "entry 10 before entry 1's alternatives", ten, 10, "tenth name", 10 },
        { "entry 1 among ten", ten, 10, "name1 x", 1 },
        { "an entry without its text", { { "e1", L"Old Map" } }, 3, "anything", 0 },
        { "an empty text takes anything", { { "e1", L"Old Map" }, { "e2", L"" } }, 2, "zz", 2 },
        { "capitals in the text", { { "e1", L"LONDON Bridge" } }, 1, "london bridge", 1 },
    };
    for (const LookupCase& c : cases) {
        const auto lookup = [&c](const std::string& key) -> const std::wstring* {
            const auto found = c.texts.find(key);
            return found == c.texts.end() ? nullptr : &found->second;
        };
        EXPECT_EQ(library_entries::Find(c.typed, c.count, "e", lookup), c.found) << c.what;
    }
}

TEST(LibraryEntries, WordsAreTheTextLoweredAndCut)
{
    EXPECT_EQ(library_entries::Words(L" Old,,Map  X "),
        (std::vector<std::wstring> { L"old", L"map", L"x" }));
    EXPECT_TRUE(library_entries::Words(L" , ").empty());
    EXPECT_TRUE(library_entries::Matches("ANY thing", L""));
}

// ---- The room -----------------------------------------------------------------------------------

struct TerminalSetup {
    std::string options = "needpass = 1\ncount = 3\nmustview = 2\nprefixName = NAME\n"
                          "prefixRes = RES\n";
    std::string password = "OpenSesame";
    bool inv9 = false;
};

// A 400 x 300 terminal: the two fields, the prompts and buttons, ERR, RESULT, EXIT and the win
// item; three entries, entry 2 with no result text and entry 3 with a remark.
RoomFiles SmallTerminal(const TerminalSetup& setup = {})
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n";
    files.roomExtIni = "[options]\n" + setup.options;
    files.itemsIni = "[BACKGROUND]\nObject=background\n"
                     "[TEXT_PASS]\nObject=text_pass\n[EDIT_PASS]\nObject=edit_pass\n"
                     "[OK_PASS]\nObject=ok_pass\n"
                     "[TEXT_NAME]\nObject=text_name\nVisible=0\n[EDIT_NAME]\nObject=edit_name\n"
                     "[OK_NAME]\nObject=ok_name\nVisible=0\n"
                     "[RESULT]\nObject=result\nVisible=0\n[ERR]\nObject=err\nVisible=0\n"
                     "[EXIT]\nObject=exit\nVisible=0\n"
                     "[PUZZLE_COMPLITE]\nObject=plate\nVisible=0\n";
    const auto text = [](const std::string& name, int y) {
        return "[" + name + "]\nClass=strline\nX=100\nY=" + std::to_string(y)
            + "\nWidth=200\nHeight=30\nFont=Demo\nTextColor=FF96F0A0\n";
    };
    files.objectsIni
        = text("edit_pass", 40) + text("edit_name", 80) + text("result", 120) + text("err", 160);
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\ntext_pass {X=10, Y=40}\n"
                        "ok_pass {X=320, Y=40}\ntext_name {X=10, Y=80}\nok_name {X=320, Y=80}\n"
                        "exit {X=320, Y=250}\nplate {X=150, Y=250}\n";
    files.pictures = { { "background", { 400, 300 } }, { "text_pass", { 60, 20 } },
        { "ok_pass", { 40, 20 } }, { "text_name", { 60, 20 } }, { "ok_name", { 40, 20 } },
        { "exit", { 40, 20 } }, { "plate", { 60, 20 } } };
    if (setup.inv9) {
        files.itemsIni += "[INV9]\nObject=inv9\nVisible=0\n";
        files.layoutsList += "inv9 {X=10, Y=250}\n";
        files.pictures.push_back({ "inv9", { 20, 20 } });
    }
    files.roomTexts = "WRONG_PASS = \"Wrong password\"\nWRONG_NAME = \"Nobody of that name\"\n"
                      "NAME1 = \"Old Map\"\nNAME10 = \"Chart\"\nRES1 = \"The old map\"\n"
                      "NAME2 = \"Red Book\"\nNAME3 = \"Quarrow\"\nRES3 = \"Quarrow's file\"\n"
                      "MSG_NAME3 = \"Quarrow, at last.\"\n";
    if (!setup.password.empty())
        files.roomTexts += "PASSWORD = \"" + setup.password + "\"\n";
    files.personageAi = "[ROOM]\nRoomTask = ROOM_TASK1\n";
    for (const char* item : { "EDIT_PASS", "EDIT_NAME", "OK_PASS", "OK_NAME", "EXIT", "ERR" })
        files.personageAi += std::string("[") + item + "]\nUseTo = ONESELF\n";
    return files;
}

class LibraryDatabaseTest : public RoomClassTest {
protected:
    CLibraryDatabase* Small(const TerminalSetup& setup = {})
    {
        m_room = dynamic_cast<CLibraryDatabase*>(
            B().Build("LibraryDatabase", "LibraryFixture", SmallTerminal(setup)));
        return m_room;
    }
    CSpyItem* Item(const std::string& name) { return B().Item(name); }
    bool Shows(const std::string& name)
    {
        CSpyItem* item = Item(name);
        return item && item->IsVisible();
    }
    std::wstring TextOf(const std::string& name) { return Item(name)->GetText(); }
    void Submit(const std::string& typed)
    {
        B().Type(typed);
        B().Key(aKey::kReturn);
    }
    cEditBox& Box(size_t i) { return m_room->GetFields()->GetBoxes()[i]; }
    void LogIn()
    {
        Submit("opensesame");
        ASSERT_TRUE(m_room->IsLoggedIn());
    }

    CLibraryDatabase* m_room = nullptr;
};

TEST_F(LibraryDatabaseTest, AWrongPasswordShowsTheErrorUntilTheNextEnter)
{
    ASSERT_NE(Small(), nullptr);
    EXPECT_FALSE(m_room->IsLoggedIn());
    EXPECT_FALSE(Box(1).IsVisible());
    EXPECT_EQ(m_room->GetFields()->GetFocus(), &Box(0));
    Submit("letmein");
    EXPECT_FALSE(m_room->IsLoggedIn());
    EXPECT_TRUE(Shows("ERR"));
    EXPECT_EQ(TextOf("ERR"), L"Wrong password");
    EXPECT_FALSE(Box(0).IsVisible());
    EXPECT_EQ(Box(0).GetText(), "");
    // The Enter that opened it did not close it; the next one does, the field empty again.
    B().Frame(3);
    EXPECT_TRUE(Shows("ERR"));
    B().Key(aKey::kReturn);
    EXPECT_FALSE(Shows("ERR"));
    EXPECT_TRUE(Box(0).IsVisible());
    // A click in the room closes it as well.
    Submit("again");
    ASSERT_TRUE(Shows("ERR"));
    B().Click(int(m_room->GetPosition().x) + 50, int(m_room->GetPosition().y) + 200);
    EXPECT_FALSE(Shows("ERR"));
    EXPECT_TRUE(Box(0).IsVisible());
}

TEST_F(LibraryDatabaseTest, TypingOnAfterAWrongPasswordClosesTheErrorAndLosesNoKey)
{
    ASSERT_NE(Small(), nullptr);
    Submit("letmein");
    ASSERT_TRUE(Shows("ERR"));
    // Straight after the refusal, the first key closes the error and is the field's.
    B().Type("opensesame");
    EXPECT_FALSE(Shows("ERR"));
    EXPECT_TRUE(Box(0).IsVisible());
    EXPECT_EQ(Box(0).GetText(), "opensesame");
    B().Key(aKey::kReturn);
    EXPECT_TRUE(m_room->IsLoggedIn());

    // A key that types nothing leaves the error up.
    ASSERT_NE(Small(), nullptr);
    Submit("letmein");
    B().Key(aKey::kLeft);
    B().Key(aKey::kF1);
    EXPECT_TRUE(Shows("ERR"));
}

// The fields write in light green; both carets are black all the same.
TEST_F(LibraryDatabaseTest, BothFieldsDrawAnOpaqueBlackCaret)
{
    ASSERT_NE(Small(), nullptr);
    ASSERT_EQ(m_room->GetFields()->GetBoxes().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(Box(i).GetColor(), cEditBox::kBlackCaret) << i;
}

TEST_F(LibraryDatabaseTest, ThePasswordIsComparedWithoutCaseOnBothSides)
{
    for (const std::string typed : { "opensesame", "OPENSESAME", "OpenSesame" }) {
        ASSERT_NE(Small(), nullptr);
        Submit(typed);
        EXPECT_TRUE(m_room->IsLoggedIn()) << typed;
    }
    // The name screen, and the room's task moved on.
    EXPECT_FALSE(Shows("TEXT_PASS"));
    EXPECT_FALSE(Shows("OK_PASS"));
    EXPECT_TRUE(Shows("TEXT_NAME"));
    EXPECT_TRUE(Shows("OK_NAME"));
    EXPECT_TRUE(Shows("RESULT"));
    EXPECT_TRUE(m_room->IsNameBoxActive());
    EXPECT_TRUE(Box(1).IsVisible());
    EXPECT_EQ(m_room->GetFields()->GetFocus(), &Box(1));
    // The login form is gone: the password field no longer shows, nor holds, what was typed.
    EXPECT_FALSE(Box(0).IsVisible());
    EXPECT_EQ(Box(0).GetText(), "");
    const CPersonage* veska = B().Personages().GetCurrentPersonage();
    ASSERT_NE(veska, nullptr);
    EXPECT_EQ(veska->GetRoomInfoConst("LibraryFixture")->roomTask, "ROOM_TASK2");

    // The OK button does what Enter does.
    TerminalSetup lower;
    lower.password = "reading room";
    ASSERT_NE(Small(lower), nullptr);
    B().Type("Reading Room");
    ASSERT_TRUE(B().ClickItem("OK_PASS"));
    EXPECT_TRUE(m_room->IsLoggedIn());
}

TEST_F(LibraryDatabaseTest, WithoutAPasswordTheNameScreenComesFirst)
{
    TerminalSetup setup;
    setup.options = "needpass = 0\ncount = 3\nmustview = 1\nprefixName = NAME\nprefixRes = RES\n";
    setup.password.clear();
    ASSERT_NE(Small(setup), nullptr);
    EXPECT_FALSE(m_room->NeedsPassword());
    EXPECT_TRUE(m_room->IsLoggedIn());
    EXPECT_TRUE(m_room->IsNameBoxActive());
    EXPECT_TRUE(Box(1).IsVisible());
    EXPECT_EQ(m_room->GetFields()->GetFocus(), &Box(1));
    // No login form to fill: no password field above the name field.
    EXPECT_FALSE(Box(0).IsVisible());
    Submit("quarrow");
    EXPECT_TRUE(Shows("EXIT"));
}

// A save made while a logged-in terminal still showed the typed password: the room, entered again,
// shows the name screen alone; a new game brings the login form back.
TEST_F(LibraryDatabaseTest, ALoggedInTerminalEnteredAgainShowsNoPasswordField)
{
    ASSERT_NE(Small(), nullptr);
    LogIn();
    Box(0).SetText("opensesame");
    Box(0).SetVisible(true);
    m_room->Leave();
    m_room->Enter(nullptr);
    EXPECT_FALSE(Box(0).IsVisible());
    EXPECT_EQ(Box(0).GetText(), "");
    EXPECT_FALSE(Shows("TEXT_PASS"));
    EXPECT_TRUE(Box(1).IsVisible());
    EXPECT_EQ(m_room->GetFields()->GetFocus(), &Box(1));

    m_room->Reset();
    m_room->Enter(nullptr);
    EXPECT_FALSE(m_room->IsLoggedIn());
    EXPECT_TRUE(Box(0).IsVisible());
    EXPECT_TRUE(Shows("TEXT_PASS"));
    EXPECT_EQ(m_room->GetFields()->GetFocus(), &Box(0));
}

TEST_F(LibraryDatabaseTest, EntriesViewedBringExitARepeatCountsOnce)
{
    ASSERT_NE(Small(), nullptr);
    LogIn();
    B().ForgetObserved();
    Submit("map old");
    EXPECT_EQ(TextOf("RESULT"), L"The old map");
    // Found or not, the field empties: the next name typed is not run into the last one.
    EXPECT_EQ(Box(1).GetText(), "");
    EXPECT_EQ(m_room->GetFields()->GetFocus(), &Box(1));
    Submit("CHART");
    EXPECT_EQ(Box(1).GetText(), "");
    EXPECT_EQ(m_room->ViewedCount(), 1);
    EXPECT_FALSE(Shows("EXIT"));
    EXPECT_TRUE(m_room->GetPropertys().m_puzzleRunning);
    // Not found: the result says so and the field empties.
    Submit("nobody");
    EXPECT_EQ(TextOf("RESULT"), L"Nobody of that name");
    EXPECT_EQ(Box(1).GetText(), "");
    // Entry 2 has no result text: the WRONG_NAME text stands in; still, it counts.
    Submit("book red");
    EXPECT_EQ(TextOf("RESULT"), L"Nobody of that name");
    EXPECT_TRUE(Shows("EXIT"));
    EXPECT_FALSE(m_room->GetPropertys().m_puzzleRunning);
    // Entry 3's remark.
    Submit("quarrow");
    EXPECT_EQ(TextOf("RESULT"), L"Quarrow's file");
    EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { "MSG_NAME3" });
    EXPECT_EQ(m_room->GetViewedEntries(), (std::vector<uint8_t> { 1, 1, 1 }));

    // EXIT solves; the room then ignores its input.
    ASSERT_TRUE(B().ClickItem("EXIT"));
    EXPECT_TRUE(m_room->IsSolved());
    EXPECT_TRUE(Shows("PUZZLE_COMPLITE"));
    B().Type("x");
    EXPECT_EQ(Box(1).GetText(), "");
}

TEST_F(LibraryDatabaseTest, LeavingWithExitShownSolvesOnlyWithInv9)
{
    for (const bool inv9 : { false, true }) {
        TerminalSetup setup;
        setup.inv9 = inv9;
        ASSERT_NE(Small(setup), nullptr);
        LogIn();
        Submit("old map");
        Submit("quarrow");
        ASSERT_TRUE(Shows("EXIT"));
        ASSERT_EQ(B().Item("INV9") != nullptr, inv9);
        m_room->Leave();
        EXPECT_EQ(m_room->IsSolved(), inv9);
        EXPECT_EQ(Shows("PUZZLE_COMPLITE"), inv9);
    }
}

TEST_F(LibraryDatabaseTest, SkipSolvesAtOnceEvenOnThePasswordScreen)
{
    ASSERT_NE(Small(), nullptr);
    m_room->Skip();
    EXPECT_TRUE(m_room->IsSolved());
    EXPECT_TRUE(m_room->IsLoggedIn());
    EXPECT_EQ(m_room->GetSkipCount(), 1);
    EXPECT_TRUE(Shows("PUZZLE_COMPLITE"));
    EXPECT_FALSE(m_room->GetPropertys().m_puzzleRunning);
    m_room->Skip();
    EXPECT_EQ(m_room->GetSkipCount(), 1);
}

TEST_F(LibraryDatabaseTest, HostileSettingsAreLoggedAndTheRoomStillWorks)
{
    TerminalSetup setup;
    setup.options = "count = 99999999\nmustview = 5\nprefixName = NAME\n";
    ASSERT_NE(Small(setup), nullptr);
    EXPECT_EQ(m_room->GetViewedEntries().size(), size_t(library_entries::kMaxEntries));
    EXPECT_EQ(m_log->count("options: count 99999999 is more than 1000 entries"), 1u);
    EXPECT_EQ(m_log->count("has no text 'NAME4': that entry is never found"), 1u);
    LogIn();
    Submit("anything at all");
    EXPECT_EQ(m_room->ViewedCount(), 0);
    Submit("old map");
    EXPECT_EQ(m_room->ViewedCount(), 1);
}

TEST_F(LibraryDatabaseTest, TheRecordKeepsViewedEntriesAndSolved)
{
    ASSERT_NE(Small(), nullptr);
    LogIn();
    Submit("old map");
    Box(1).SetText(std::string());
    B().Type("qua");
    const auto saved = B().Save();

    // A new game, then the save continued: logged in, entry 1 viewed, the typing kept.
    m_room->Reset();
    EXPECT_FALSE(m_room->IsLoggedIn());
    EXPECT_EQ(m_room->ViewedCount(), 0);
    ASSERT_TRUE(B().Load(saved));
    EXPECT_TRUE(m_room->IsLoggedIn());
    EXPECT_EQ(m_room->GetViewedEntries(), (std::vector<uint8_t> { 1, 0, 0 }));
    EXPECT_EQ(Box(1).GetText(), "qua");
    EXPECT_FALSE(m_room->IsSolved());
    // The caret where the player left it, after the kept text, in the focused name field.
    EXPECT_EQ(m_room->GetFields()->GetFocus(), &Box(1));
    EXPECT_EQ(Box(1).GetCaret(), 3);
    // Loaded, the fields' timers start afresh: from there the record is stable.
    room_record_test::ExpectRoundTrip(*m_room);
    // Typing goes on at the end of the name field, with no new entry into the room.
    EXPECT_TRUE(m_room->IsNameBoxActive());
    B().Type("rrow");
    B().Key(aKey::kReturn);
    EXPECT_EQ(m_room->ViewedCount(), 2);

    room_record_test::ExpectEveryCutRefused(*m_room, saved, "CLibraryDatabase", m_log.get());
    const size_t n = saved.size();
    // The solved flag, a viewed flag, the count made larger than the bytes left, or negative.
    room_record_test::ExpectFlipsRefused(*m_room, saved,
        { { n - 1, 2 }, { n - 2, 7 }, { n - 8, 0x7F }, { n - 5, 0xFF } }, "CLibraryDatabase",
        m_log.get());

    m_room->Skip();
    const auto solved = B().Save();
    m_room->Reset();
    ASSERT_TRUE(B().Load(solved));
    EXPECT_TRUE(m_room->IsSolved());
}

} // namespace
