// The police computer built alone: the pages and their navigation, the name search (accepted
// forms, words in any order, a name found twice, the room task after each name, the error page
// and its Enter), the suspect profile and its remarks, completion only once every enabled task
// is solved, the panel's Solve from every page, the button modes, and its record loaded whole or
// not at all. The demo's terminal is played from the Workshop's map by its script.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/PoliceComputer.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using room_record_test::Bytes;
using vexo_test::RoomFiles;

constexpr const char* kRoom = "PoliceFixture";

struct TerminalSetup {
    std::string menu = "[menu]\nlookname = 1\nkiller = 1\n";
    std::string names = "BLUE, TWO";
    bool inv5 = false;
};

// A 600 x 400 terminal: the main page's buttons top left, the field below them, Submit and Back
// under it, the error box in the middle, the profile's two lines at the bottom (the hand: left or
// right, cell 0 right; the marks: eight cells, 2 and 5 right, 7 allowed).
RoomFiles SmallTerminal(const TerminalSetup& setup = {})
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=600 400\n"
                    "[CellsManager]\ndx = 0\ndy = -1\ngroups = Hand 2 s, Marks 8 m\nHand = 0\n"
                    "Marks = 2, 5\nMarksA = 7\n";
    files.roomExtIni = "[editbox]\nname = " + setup.names + "\n" + setup.menu;
    files.itemsIni = std::string("[Background]\nObject=background\n")
        + (setup.inv5 ? "[INV5]\nObject=inv5\n" : "")
        + "[MESSAGE]\nObject=message\nVisible=0\n"
          "[CAPTION_CRIME_COMPUTER]\nObject=caption\nVisible=0\n"
          "[CAPTION_CRIME_COMPUTER_TEXT]\nObject=caption_text\nVisible=0\n"
          "[BTN_LOOKNAME]\nObject=btn_lookname\nVisible=0\n"
          "[BTN_LOOKNAME_GRAYED]\nObject=btn_lookname_grayed\nVisible=0\n"
          "[BTN_KILLER]\nObject=btn_killer\nVisible=0\n"
          "[CHECK_LUN]\nObject=check_lun\nVisible=0\n"
          "[CHECK_KILLER]\nObject=check_killer\nVisible=0\n"
          "[EN_TITLE]\nObject=en_title\nGroup=ENTERNAME\nVisible=0\n"
          "[EDITBOXTEXT]\nObject=field\nVisible=0\n"
          "[MSG_EPD]\nObject=epd\nVisible=0\n"
          "[Hand]\nObject=hand\nVisible=0\n"
          "[Marks]\nObject=marks\nVisible=0\n"
          "[SUBMIT]\nObject=submit\nVisible=0\n"
          "[ESCAPE]\nObject=escape\nVisible=0\n"
          "[FIND_RESULTS]\nObject=find_results\nGroup=RESULT\nVisible=0\n"
          "[PROFILE_TITLE_TEXT]\nObject=profile_result\nGroup=RESULT\nVisible=0\n"
          "[ERR]\nObject=err\nVisible=0\n"
          "[PUZZLE_COMPLITE]\nObject=win\nVisible=0\n";
    files.objectsIni = "[field]\nClass=strline\nX=20\nY=140\nWidth=200\nHeight=30\nFont=sys_s\n"
                       "FontSize=0.8\n"
                       "[err]\nClass=text\nX=250\nY=100\nWidth=200\nHeight=80\nFont=sys_s\n"
                       "FontSize=0.8\n"
                       "[find_results]\nClass=text\nX=300\nY=20\nWidth=200\nHeight=60\n"
                       "Font=sys_s\nFontSize=0.8\n";
    files.layoutsList = std::string("background {X=0, Y=0}\n")
        + (setup.inv5 ? "inv5 {X=580, Y=0}\n" : "")
        + "message {X=240, Y=90}\n"
          "caption {X=240, Y=0}\ncaption_text {X=240, Y=10}\n"
          "btn_lookname {X=20, Y=20}\nbtn_lookname_grayed {X=20, Y=20}\n"
          "btn_killer {X=20, Y=60}\ncheck_lun {X=130, Y=20}\n"
          "check_killer {X=130, Y=60}\nen_title {X=20, Y=100}\n"
          "epd {X=20, Y=260}\nhand {X=20, Y=300}\nmarks {X=20, Y=340}\n"
          "submit {X=20, Y=200}\nescape {X=120, Y=200}\nwin {X=500, Y=370}\n"
          "profile_result {X=300, Y=20}\n";
    files.roomTexts = "BLUE_1 = \"Blue Harbor\"\nBLUE_2 = \"Harbor\"\nTWO_1 = \"Mira Quell\"\n"
                      "NO_PERSON = \"Found\"\nNO_INF = \"Wrong profile\"\n"
                      "MSG_ENTERWRONGNAME = \"No such person\"\nMSG_NAMES_CHEK = \"All found\"\n"
                      "ROOM_TASK_1 = \"Blue found\"\nROOM_TASK_2 = \"Two found\"\n"
                      "FIND_RESULTS2 = \"Both printed\"\n"
                      "ERROR_1 = \"Mark every line\"\nERROR_2_0 = \"Other hand\"\n"
                      "ERROR_3_1_2 = \"Mark 2 missing\"\nERROR_3_1_5 = \"Mark 5 missing\"\n"
                      "ERROR_4_1 = \"No such mark\"\n";
    files.soundsList = "pc_button_mouseclick.wav\npc_button_mouseover.wav\npc_type_symbol.wav\n"
                       "pc_result_failed.wav\npc_result_complete.wav\n";
    files.pictures = { { "background", { 600, 400 } }, { "inv5", { 10, 10 } },
        { "message", { 340, 160 } }, { "caption", { 100, 10 } }, { "caption_text", { 100, 10 } },
        { "btn_lookname", { 100, 30 } }, { "btn_lookname_grayed", { 100, 30 } },
        { "btn_killer", { 100, 30 } }, { "check_lun", { 20, 20 } }, { "check_killer", { 20, 20 } },
        { "en_title", { 100, 20 } }, { "epd", { 100, 20 } }, { "hand", { 20, 20 } },
        { "marks", { 20, 20 } }, { "submit", { 80, 30 } }, { "escape", { 80, 30 } },
        { "win", { 50, 20 } }, { "profile_result", { 200, 60 } } };
    return files;
}

class PoliceComputerTest : public RoomClassTest {
protected:
    CPoliceComputer* Small(const TerminalSetup& setup = {})
    {
        m_pc = dynamic_cast<CPoliceComputer*>(
            B().Build("PoliceComputer", kRoom, SmallTerminal(setup)));
        return m_pc;
    }
    bool Shown(const std::string& item) { return B().Item(item)->IsVisible(); }
    std::vector<std::string> Messages() const { return m_builder->MessagesShown(); }
    bool MessageUp() { return B().Dialogs().GetMessageDialog().IsVisible(); }
    void CloseMessage()
    {
        B().Dialogs().GetMessageDialog().Hide();
        B().Frame();
    }
    // Frames with every message closed as it comes, until none is queued or shown.
    void ReadAllMessages()
    {
        for (int i = 0; i < 20; ++i) {
            B().Frame();
            if (MessageUp())
                CloseMessage();
        }
    }
    bool SolveVisible() { return B().Dialogs().GetPanel().IsSolveVisible(); }
    std::wstring Text(const std::string& item) { return B().Item(item)->GetText(); }
    std::string RoomTask() const
    {
        const CPersonage* personage = m_pc->GetPersonage();
        const CPersonage::CRoomInfo* info = personage ? personage->GetRoomInfo(kRoom) : nullptr;
        return info ? info->roomTask : std::string();
    }
    // The enter-name page from the main page, the name typed and Enter pressed.
    void OpenNamePage() { ASSERT_TRUE(B().ClickItem("BTN_LOOKNAME")); }
    void TypeName(const std::string& name)
    {
        B().Type(name);
        B().Key(aKey::kReturn);
    }
    // Cell numbers run on across the groups from 1: the hand's 1 and 2, the marks' 3 to 10.
    void ClickCell(int number)
    {
        const aRect cell = B().Item("empty_cellmenu_" + std::to_string(number))->GetRect();
        B().Click(cell.x + cell.width / 2, cell.y + cell.height / 2);
    }
    void ClickHand(int cell) { ClickCell(1 + cell); }
    void ClickMark(int cell) { ClickCell(3 + cell); }
    void SubmitProfile(int hand, const std::vector<int>& marks)
    {
        ASSERT_TRUE(B().ClickItem("BTN_KILLER"));
        if (hand >= 0)
            ClickHand(hand);
        for (int mark : marks)
            ClickMark(mark);
        ASSERT_TRUE(B().ClickItem("SUBMIT"));
    }
    // The solved profile's result page left: the profile comes back solved; its Back leads home.
    void SolveProfile()
    {
        SubmitProfile(0, { 2, 5 });
        ReadAllMessages();
    }

    enum class Page { kMain, kEnterName, kErrorOverEnterName, kProfile, kErrorOverProfile };
    void Reach(Page page)
    {
        switch (page) {
        case Page::kMain:
            break;
        case Page::kEnterName:
            OpenNamePage();
            break;
        case Page::kErrorOverEnterName:
            OpenNamePage();
            TypeName("harbor");
            break;
        case Page::kProfile:
            ASSERT_TRUE(B().ClickItem("BTN_KILLER"));
            break;
        case Page::kErrorOverProfile:
            SubmitProfile(1, { 6 });
            break;
        }
    }

    CPoliceComputer* m_pc = nullptr;
};

// ---- The name search.

TEST_F(PoliceComputerTest, ANameIsFoundByAnyOfItsFormsWithItsWordsInAnyOrder)
{
    const struct {
        const char* typed;
        bool found;
    } cases[] = {
        { "HARBOR blue", true }, // the first form, words turned round and in capitals
        { "harbor harbor blue", true }, // a word may repeat
        { "blue", false }, // one of the first form's two words, and not the second form
        { "harbor", true }, // the second form
        { "blue harbor quay", false }, // a word of no form
        { "", false },
    };
    for (const auto& test : cases) {
        ASSERT_NE(Small(), nullptr);
        B().Frame();
        OpenNamePage();
        TypeName(test.typed);
        const bool found = m_pc->GetFoundNames() == std::vector<int32_t> { 0 };
        EXPECT_EQ(found, test.found) << test.typed;
        EXPECT_EQ(Played("pc_result_failed"), !test.found) << test.typed;
        EXPECT_EQ(Shown("ERR"), test.found) << test.typed;
        if (!test.found) {
            EXPECT_EQ(Messages().back(), "MSG_ENTERWRONGNAME") << test.typed;
            EXPECT_TRUE(m_pc->GetNameBox().GetText().empty()) << test.typed;
        }
    }
}

TEST_F(PoliceComputerTest, TwoNamesAreFoundOneByOneAcrossASave)
{
    ASSERT_NE(Small(), nullptr);
    B().Frame();
    EXPECT_TRUE(m_pc->GetMainPage().IsVisible());
    OpenNamePage();
    EXPECT_FALSE(m_pc->GetMainPage().IsVisible());
    EXPECT_TRUE(m_pc->GetEnterNamePage().IsVisible());
    EXPECT_TRUE(m_pc->GetNameBox().IsVisible());

    // The first name: the room task moves on, the error page reads NO_PERSON; the Enter that
    // searched does not also close it, the next one does.
    TypeName("blue harbor");
    EXPECT_EQ(m_pc->GetFoundNames(), (std::vector<int32_t> { 0 }));
    EXPECT_EQ(RoomTask(), "ROOM_TASK_1");
    EXPECT_TRUE(m_pc->GetErrorPage().IsVisible());
    EXPECT_EQ(Text("ERR"), L"Found");
    EXPECT_FALSE(m_pc->GetNameBox().IsVisible());
    B().Frame(3);
    EXPECT_TRUE(m_pc->GetErrorPage().IsVisible());
    B().Key(aKey::kReturn);
    EXPECT_FALSE(m_pc->GetErrorPage().IsVisible());
    EXPECT_TRUE(m_pc->GetEnterNamePage().IsVisible());
    EXPECT_TRUE(m_pc->GetNameBox().IsVisible());
    EXPECT_TRUE(m_pc->GetNameBox().GetText().empty());

    // Saved half typed and continued after a new game: the name found stays found, and typing
    // goes on after the kept letters.
    B().Type("har");
    const Bytes saved = B().Save();
    ASSERT_NE(Small(), nullptr);
    EXPECT_TRUE(m_pc->GetFoundNames().empty());
    ASSERT_TRUE(B().Load(saved));
    EXPECT_EQ(m_pc->GetFoundNames(), (std::vector<int32_t> { 0 }));
    EXPECT_TRUE(m_pc->GetEnterNamePage().IsVisible());
    EXPECT_EQ(m_pc->GetNameBox().GetText(), "har");
    EXPECT_EQ(m_pc->GetNameBox().GetCaret(), 3);

    // Found once, it fails the second time.
    B().ForgetObserved();
    TypeName("bor");
    EXPECT_TRUE(Played("pc_result_failed"));
    EXPECT_EQ(Messages().back(), "MSG_ENTERWRONGNAME");
    CloseMessage();

    // The last name (no INV5): the task solved, its remark; the profile still open, so no win.
    B().ForgetObserved();
    TypeName("Mira Quell");
    EXPECT_TRUE(m_pc->IsNameFound());
    EXPECT_TRUE(Played("pc_result_complete"));
    EXPECT_EQ(Messages().back(), "MSG_NAMES_CHEK");
    ReadAllMessages();
    EXPECT_FALSE(Shown("PUZZLE_COMPLITE"));
    EXPECT_TRUE(m_pc->GetPropertys().m_puzzleRunning);
    B().Key(aKey::kReturn);
    ASSERT_TRUE(B().ClickItem("ESCAPE"));
    EXPECT_TRUE(m_pc->GetMainPage().IsVisible());
    EXPECT_TRUE(Shown("CHECK_LUN"));
    EXPECT_TRUE(B().Item("BTN_LOOKNAME")->IsLocked());
    EXPECT_FALSE(Shown("CHECK_KILLER"));
}

// The remark of a miss still on screen would deny the record the next search finds: it goes; the
// remark that the names are all found is the terminal's own word on that search and stays.
TEST_F(PoliceComputerTest, AMissesRemarkGoesWhenTheNextNameIsFound)
{
    ASSERT_NE(Small(), nullptr);
    B().Frame();
    OpenNamePage();
    TypeName("blue");
    ASSERT_TRUE(MessageUp());
    ASSERT_EQ(B().Dialogs().GetMessageDialog().GetKey(), "MSG_ENTERWRONGNAME");
    TypeName("blue harbor");
    EXPECT_TRUE(m_pc->GetErrorPage().IsVisible());
    EXPECT_EQ(Text("ERR"), L"Found");
    B().Frame();
    EXPECT_FALSE(MessageUp());

    B().Key(aKey::kReturn);
    ASSERT_TRUE(m_pc->GetEnterNamePage().IsVisible());
    TypeName("Mira Quell");
    ASSERT_TRUE(m_pc->IsNameFound());
    B().Frame();
    EXPECT_TRUE(MessageUp());
    EXPECT_EQ(B().Dialogs().GetMessageDialog().GetKey(), "MSG_NAMES_CHEK");
}

TEST_F(PoliceComputerTest, ANameWithoutTextIsLoggedAndCountsAsFound)
{
    TerminalSetup setup;
    setup.names = "GHOST, BLUE";
    ASSERT_NE(Small(setup), nullptr);
    EXPECT_EQ(m_log->count("name 'GHOST' has no text GHOST_1"), 1u);
    B().Frame();
    OpenNamePage();
    TypeName("harbor");
    EXPECT_TRUE(m_pc->IsNameFound());
    EXPECT_EQ(m_pc->GetFoundNames(), (std::vector<int32_t> { 1 }));
}

TEST_F(PoliceComputerTest, ALeftClickInTheRoomClosesTheErrorPageAtOnce)
{
    ASSERT_NE(Small(), nullptr);
    B().Frame();
    OpenNamePage();
    TypeName("blue harbor");
    ASSERT_TRUE(m_pc->GetErrorPage().IsVisible());
    B().Click(m_pc->GetRoomRect().x + 590, m_pc->GetRoomRect().y + 390);
    EXPECT_FALSE(m_pc->GetErrorPage().IsVisible());
    EXPECT_TRUE(m_pc->GetEnterNamePage().IsVisible());
}

TEST_F(PoliceComputerTest, TheNextNameTypedOverTheErrorPageClosesItAndLosesNoKey)
{
    ASSERT_NE(Small(), nullptr);
    B().Frame();
    OpenNamePage();
    TypeName("blue harbor");
    ASSERT_TRUE(m_pc->GetErrorPage().IsVisible());
    // A key that types nothing leaves the page up; the next name's first letter closes it.
    B().Key(aKey::kLeft);
    EXPECT_TRUE(m_pc->GetErrorPage().IsVisible());
    B().Type("Mira");
    EXPECT_FALSE(m_pc->GetErrorPage().IsVisible());
    EXPECT_TRUE(m_pc->GetEnterNamePage().IsVisible());
    EXPECT_EQ(m_pc->GetNameBox().GetText(), "Mira");
    TypeName(" Quell");
    EXPECT_TRUE(m_pc->IsNameFound());

    // Over the profile there is no field: typing leaves its error page alone.
    ASSERT_NE(Small(), nullptr);
    B().Frame();
    Reach(Page::kErrorOverProfile);
    ASSERT_TRUE(m_pc->GetErrorPage().IsVisible());
    B().Type("x");
    EXPECT_TRUE(m_pc->GetErrorPage().IsVisible());
}

// ---- The suspect profile.

TEST_F(PoliceComputerTest, AWrongProfileQueuesOneRemarkPerKindOfMistake)
{
    const struct {
        const char* what;
        int hand;
        std::vector<int> marks;
        std::vector<std::string> remarks;
    } cases[] = {
        { "an empty line hides the rest", -1, { 6 }, { "ERROR_1" } },
        { "a missing mark, then a wrong one (its own code has no text)", 0, { 2, 6 },
            { "ERROR_3_1_5", "ERROR_4_1" } },
        { "two wrong marks, one remark", 1, { 2, 5, 6, 4 }, { "ERROR_2_0", "ERROR_4_1" } },
    };
    for (const auto& test : cases) {
        ASSERT_NE(Small(), nullptr);
        B().Frame();
        B().ForgetObserved();
        SubmitProfile(test.hand, test.marks);
        EXPECT_TRUE(m_pc->GetErrorPage().IsVisible()) << test.what;
        EXPECT_EQ(Text("ERR"), L"Wrong profile") << test.what;
        EXPECT_EQ(m_pc->GetErrorOrigin(), CPoliceComputer::kFromProfile) << test.what;
        EXPECT_TRUE(Played("pc_result_failed")) << test.what;
        // While the error page is up, Submit and Back of the profile do nothing.
        EXPECT_TRUE(B().Item("SUBMIT")->IsLocked()) << test.what;
        EXPECT_TRUE(B().Item("ESCAPE")->IsLocked()) << test.what;
        // Closed as they come, never with a click in the room (that closes the page).
        ReadAllMessages();
        EXPECT_EQ(Messages(), test.remarks) << test.what;
        EXPECT_FALSE(m_pc->IsKillerSolved()) << test.what;
        // Enter closes the page: the profile is editable again.
        B().Key(aKey::kReturn);
        EXPECT_FALSE(m_pc->GetErrorPage().IsVisible()) << test.what;
        EXPECT_TRUE(m_pc->GetProfilePage().IsVisible()) << test.what;
        EXPECT_FALSE(B().Item("SUBMIT")->IsLocked()) << test.what;
        EXPECT_FALSE(B().Item("ESCAPE")->IsLocked()) << test.what;
    }
}

TEST_F(PoliceComputerTest, TheRightProfileSolvesTheKillerTaskAndBothTasksCompleteTheRoom)
{
    ASSERT_NE(Small(), nullptr);
    B().Frame();
    // The allowed extra may be marked.
    SubmitProfile(0, { 2, 5, 7 });
    EXPECT_TRUE(m_pc->IsKillerSolved());
    EXPECT_TRUE(m_pc->GetResultPage().IsVisible());
    EXPECT_FALSE(m_pc->GetProfilePage().IsVisible());
    EXPECT_TRUE(Played("pc_result_complete"));
    B().Frame(3);
    // The names are still to find: no win, Solve still offered.
    EXPECT_FALSE(Shown("PUZZLE_COMPLITE"));
    EXPECT_TRUE(m_pc->GetPropertys().m_puzzleRunning);

    // Back on the result page: the profile again, solved; its Back leads home.
    ASSERT_TRUE(B().ClickItem("ESCAPE"));
    EXPECT_TRUE(m_pc->GetProfilePage().IsVisible());
    EXPECT_TRUE(B().Item("SUBMIT")->IsLocked());
    ASSERT_TRUE(B().ClickItem("ESCAPE"));
    EXPECT_TRUE(m_pc->GetMainPage().IsVisible());
    EXPECT_TRUE(Shown("CHECK_KILLER"));
    EXPECT_TRUE(B().Item("BTN_KILLER")->IsLocked());

    OpenNamePage();
    TypeName("harbor");
    B().Key(aKey::kReturn);
    TypeName("mira quell");
    EXPECT_FALSE(Shown("PUZZLE_COMPLITE")); // not while its remark is up
    ReadAllMessages();
    EXPECT_TRUE(Shown("PUZZLE_COMPLITE"));
    EXPECT_FALSE(m_pc->GetPropertys().m_puzzleRunning);
    EXPECT_TRUE(m_pc->GetPropertys().m_puzzleComplete);
}

TEST_F(PoliceComputerTest, WithThePrinterTheNamesEndOnTheResultPageAndBackLeadsToTheOpenTask)
{
    TerminalSetup setup;
    setup.inv5 = true;
    ASSERT_NE(Small(setup), nullptr);
    B().Frame();
    OpenNamePage();
    TypeName("harbor");
    B().Key(aKey::kReturn);
    B().ForgetObserved();
    TypeName("mira quell");
    EXPECT_TRUE(m_pc->IsNameFound());
    EXPECT_TRUE(m_pc->GetResultPage().IsVisible());
    EXPECT_FALSE(m_pc->GetEnterNamePage().IsVisible());
    EXPECT_EQ(Text("FIND_RESULTS"), L"Both printed");
    EXPECT_TRUE(Shown("FIND_RESULTS"));
    EXPECT_FALSE(Shown("PROFILE_TITLE_TEXT"));
    EXPECT_FALSE(Played("pc_result_complete"));
    B().Frame(3);
    EXPECT_FALSE(Shown("PUZZLE_COMPLITE"));
    ASSERT_TRUE(B().ClickItem("ESCAPE"));
    EXPECT_TRUE(m_pc->GetMainPage().IsVisible());
    EXPECT_TRUE(Shown("CHECK_LUN"));

    // The profile's result page tells the profile's result, not the names' one.
    SubmitProfile(0, { 2, 5 });
    EXPECT_TRUE(m_pc->GetResultPage().IsVisible());
    EXPECT_TRUE(Shown("PROFILE_TITLE_TEXT"));
    EXPECT_FALSE(Shown("FIND_RESULTS"));
    B().Frame(2);
    EXPECT_TRUE(Shown("PUZZLE_COMPLITE"));
    // All done: Back leaves the terminal blank.
    ASSERT_TRUE(B().ClickItem("ESCAPE"));
    EXPECT_FALSE(m_pc->GetMainPage().IsVisible());
    EXPECT_FALSE(m_pc->GetProfilePage().IsVisible());
}

TEST_F(PoliceComputerTest, WithThePrinterEachResultPageShowsOnlyItsOwnTasksResult)
{
    TerminalSetup setup;
    setup.inv5 = true;
    ASSERT_NE(Small(setup), nullptr);
    B().Frame();
    // The profile first: its result alone, before the names' text was ever written.
    SubmitProfile(0, { 2, 5 });
    ASSERT_TRUE(m_pc->GetResultPage().IsVisible());
    EXPECT_TRUE(Shown("PROFILE_TITLE_TEXT"));
    EXPECT_FALSE(Shown("FIND_RESULTS"));
    ASSERT_TRUE(B().ClickItem("ESCAPE"));
    ASSERT_TRUE(m_pc->GetMainPage().IsVisible());
    // Then the names: theirs alone.
    OpenNamePage();
    TypeName("harbor");
    B().Key(aKey::kReturn);
    TypeName("mira quell");
    ASSERT_TRUE(m_pc->GetResultPage().IsVisible());
    EXPECT_TRUE(Shown("FIND_RESULTS"));
    EXPECT_FALSE(Shown("PROFILE_TITLE_TEXT"));
}

// ---- Solve.

TEST_F(PoliceComputerTest, SolveFillsInTheProfileFromEveryPage)
{
    const struct {
        const char* page;
        Page reach;
    } cases[] = {
        { "main", Page::kMain },
        { "enter-name", Page::kEnterName },
        { "error over enter-name", Page::kErrorOverEnterName },
        { "profile", Page::kProfile },
        { "error over the profile, remarks queued", Page::kErrorOverProfile },
    };
    for (const auto& test : cases) {
        ASSERT_NE(Small(), nullptr);
        B().Frame();
        Reach(test.reach);
        m_pc->Skip();
        EXPECT_TRUE(m_pc->IsKillerSolved()) << test.page;
        EXPECT_TRUE(m_pc->GetResultPage().IsVisible()) << test.page;
        EXPECT_FALSE(m_pc->GetErrorPage().IsVisible()) << test.page;
        EXPECT_FALSE(m_pc->GetProfilePage().IsVisible()) << test.page;
        EXPECT_FALSE(m_pc->GetEnterNamePage().IsVisible()) << test.page;
        EXPECT_TRUE(m_pc->GetRemarkQueue().empty()) << test.page;
        // Without the printer the names are the player's: nothing is searched.
        EXPECT_FALSE(m_pc->IsNameFound()) << test.page;
        EXPECT_FALSE(m_pc->GetPropertys().m_puzzleRunning) << test.page;
        EXPECT_FALSE(SolveVisible()) << test.page;
        B().Frame(3);
        EXPECT_FALSE(Shown("PUZZLE_COMPLITE")) << test.page;
        // The result page's Back, then the profile's, lead home.
        ASSERT_TRUE(B().ClickItem("ESCAPE")) << test.page;
        ASSERT_TRUE(B().ClickItem("ESCAPE")) << test.page;
        EXPECT_TRUE(m_pc->GetMainPage().IsVisible()) << test.page;
    }
}

TEST_F(PoliceComputerTest, WithThePrinterSolveTypesEveryNameNotYetFound)
{
    TerminalSetup setup;
    setup.inv5 = true;
    setup.names = "TWO, GHOST, BLUE";
    for (const bool firstFound : { false, true }) {
        ASSERT_NE(Small(setup), nullptr);
        B().Frame();
        if (firstFound) {
            OpenNamePage();
            TypeName("mira quell");
        }
        m_pc->Skip();
        EXPECT_TRUE(m_pc->IsNameFound()) << firstFound;
        EXPECT_EQ(m_pc->GetFoundNames(), (std::vector<int32_t> { 0, 2 })) << firstFound;
        EXPECT_TRUE(m_pc->IsKillerSolved()) << firstFound;
        EXPECT_TRUE(m_pc->GetResultPage().IsVisible()) << firstFound;
        EXPECT_FALSE(m_pc->GetErrorPage().IsVisible()) << firstFound;
        EXPECT_FALSE(m_pc->GetEnterNamePage().IsVisible()) << firstFound;
        B().Frame(2);
        EXPECT_TRUE(Shown("PUZZLE_COMPLITE")) << firstFound;
    }
}

// ---- The modes of the two buttons.

TEST_F(PoliceComputerTest, AGreyedButtonIsInertAndARemovedOneTakesItsTaskAway)
{
    TerminalSetup setup;
    setup.menu = "[menu]\nlookname = 2\nkiller = 0\n";
    ASSERT_NE(Small(setup), nullptr);
    EXPECT_FALSE(m_pc->IsNameTaskEnabled());
    EXPECT_FALSE(m_pc->IsKillerTaskEnabled());
    EXPECT_FALSE(m_pc->GetPropertys().m_puzzleRunning);
    std::vector<std::string> entries;
    for (const cMenu::Entry& entry : m_pc->GetMainPage().GetEntries()) {
        entries.push_back(entry.item->GetName());
        EXPECT_EQ(entry.clickSound, nullptr);
        EXPECT_EQ(entry.hoverSound, nullptr);
    }
    EXPECT_EQ(entries, (std::vector<std::string> { "BTN_LOOKNAME_GRAYED" }));
    B().Frame();
    ASSERT_TRUE(B().ClickItem("BTN_LOOKNAME_GRAYED"));
    EXPECT_TRUE(m_pc->GetMainPage().IsVisible());
    EXPECT_FALSE(m_pc->GetEnterNamePage().IsVisible());
    // No task at all: the room completes on its first frame.
    EXPECT_TRUE(Shown("PUZZLE_COMPLITE"));
}

TEST_F(PoliceComputerTest, ATerminalWithoutItsItemsLogsEachOnceAndStaysInert)
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=300 200\n";
    files.roomExtIni = "[editbox]\nname = , ,\n[menu]\nlookname = 1\nkiller = 2\n";
    files.itemsIni = "[Background]\nObject=background\n[INV5]\nObject=inv5\n";
    files.layoutsList = "background {X=0, Y=0}\ninv5 {X=290, Y=0}\n";
    files.pictures = { { "background", { 300, 200 } }, { "inv5", { 10, 10 } } };
    m_pc = dynamic_cast<CPoliceComputer*>(B().Build("PoliceComputer", kRoom, files));
    ASSERT_NE(m_pc, nullptr);
    EXPECT_TRUE(m_pc->GetNameAlternatives().empty());
    for (int i = 0; i < 4; ++i)
        B().Click(m_pc->GetRoomRect().x + 10 + 60 * i, m_pc->GetRoomRect().y + 100);
    B().Type("abc");
    B().Key(aKey::kReturn);
    m_pc->Skip();
    B().Frame(5);
    EXPECT_TRUE(m_pc->IsNameFound());
    for (const char* item : { "SUBMIT", "EDITBOXTEXT", "ERR", "BTN_KILLER_GRAYED" })
        EXPECT_EQ(m_log->count(std::string("room '") + kRoom + "' has no item '" + item + "'"), 1u)
            << item;
    room_record_test::ExpectRoundTrip(*m_pc);
}

// ---- The record.

class PoliceComputerRecordTest : public PoliceComputerTest {
protected:
    static size_t LastIndexOf(const Bytes& record, const std::string& text)
    {
        const auto found = std::find_end(record.begin(), record.end(), text.begin(), text.end());
        EXPECT_NE(found, record.end()) << text;
        return static_cast<size_t>(found - record.begin());
    }
    static std::string Ref(const std::string& item) { return item + '\0' + kRoom + '\0'; }
};

TEST_F(PoliceComputerRecordTest, SavesAndLoadsBackByteForByte)
{
    ASSERT_NE(Small(), nullptr);
    B().Frame();
    room_record_test::ExpectRoundTrip(*m_pc);
    OpenNamePage();
    TypeName("harbor");
    room_record_test::ExpectRoundTrip(*m_pc);
    B().Key(aKey::kReturn);
    ASSERT_TRUE(B().ClickItem("ESCAPE"));
    SubmitProfile(1, { 2, 7 });
    room_record_test::ExpectRoundTrip(*m_pc);
    EXPECT_TRUE(m_pc->GetErrorPage().IsVisible());
    EXPECT_EQ(m_pc->GetFoundNames(), (std::vector<int32_t> { 0 }));
    EXPECT_EQ(m_pc->GetErrorOrigin(), CPoliceComputer::kFromProfile);
}

TEST_F(PoliceComputerRecordTest, AnErrorPageSavedOpenClosesBackToWhereItWasOpened)
{
    for (const bool fromProfile : { false, true }) {
        ASSERT_NE(Small(), nullptr);
        B().Frame();
        if (fromProfile) {
            SubmitProfile(0, { 2 });
        } else {
            OpenNamePage();
            TypeName("harbor");
        }
        ReadAllMessages();
        const Bytes saved = B().Save();
        ASSERT_NE(Small(), nullptr);
        ASSERT_TRUE(B().Load(saved)) << fromProfile;
        EXPECT_TRUE(m_pc->GetErrorPage().IsVisible()) << fromProfile;
        B().Key(aKey::kReturn);
        EXPECT_FALSE(m_pc->GetErrorPage().IsVisible()) << fromProfile;
        EXPECT_EQ(m_pc->GetProfilePage().IsVisible(), fromProfile);
        EXPECT_EQ(m_pc->GetEnterNamePage().IsVisible(), !fromProfile);
        EXPECT_EQ(m_pc->GetNameBox().IsVisible(), !fromProfile);
    }
}

TEST_F(PoliceComputerRecordTest, ARecordCutShortOrWithAFieldNoSaveHoldsIsRefusedWhole)
{
    ASSERT_NE(Small(), nullptr);
    B().Frame();
    OpenNamePage();
    TypeName("harbor");
    const Bytes record = B().Save();
    room_record_test::ExpectEveryCutRefused(*m_pc, record, "CPoliceComputer", m_log.get());

    const std::string buttons = Ref("SUBMIT") + Ref("ESCAPE");
    const size_t swallow = LastIndexOf(record, buttons) + buttons.size();
    const size_t nameFound = LastIndexOf(record, Ref("CHECK_LUN") + Ref("BTN_LOOKNAME"))
        + Ref("CHECK_LUN").size() + Ref("BTN_LOOKNAME").size();
    const size_t killerSolved = LastIndexOf(record, Ref("CHECK_KILLER") + Ref("BTN_KILLER"))
        + Ref("CHECK_KILLER").size() + Ref("BTN_KILLER").size();
    const size_t end = record.size();
    room_record_test::ExpectFlipsRefused(*m_pc, record,
        {
            { swallow, 2 }, // swallow-Enter is a flag
            { swallow + 1, 2 }, // and so is the main page's visible byte
            { nameFound, 2 }, { killerSolved, 2 },
            { end - 4, 3 }, // the error page leads nowhere else
            { end - 8, 5 }, // no such name
            { end - 12, 0x7F }, // more names found than the bytes hold
        },
        "CPoliceComputer", m_log.get());

    // A reference to another of the room's items where the record names its Submit button.
    Bytes other = record;
    const size_t submit = LastIndexOf(other, Ref("SUBMIT") + Ref("ESCAPE"));
    std::memcpy(&other[submit], "ESCAPE", 6);
    EXPECT_FALSE(B().Load(other));
    EXPECT_EQ(B().Save(), record);
}

// ---- The demo's terminal.

TEST_F(PoliceComputerTest, TheDemoTerminalHasBothTasksAndTheNamesOnItsNote)
{
    m_pc = dynamic_cast<CPoliceComputer*>(&FromGame("PoliceComputer"));
    ASSERT_NE(m_pc, nullptr);
    EXPECT_TRUE(m_pc->IsNameTaskEnabled());
    EXPECT_TRUE(m_pc->IsKillerTaskEnabled());
    ASSERT_EQ(m_pc->GetNameAlternatives().size(), 2u);
    EXPECT_EQ(m_pc->GetNameAlternatives()[0],
        (std::vector<std::wstring> { L"harlan voss", L"harry voss" }));
    ASSERT_NE(m_pc->GetCells(), nullptr);
    EXPECT_EQ(m_pc->GetCells()->GetGroups().size(), 3u);
    // Solve does it all (the printer stands on the desk).
    B().Frame();
    m_pc->Skip();
    ReadAllMessages();
    EXPECT_TRUE(Shown("PUZZLE_COMPLITE"));
}

} // namespace
