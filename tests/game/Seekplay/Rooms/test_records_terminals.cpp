// The two records terminals built from small rooms of their own: typing and searching, the
// failure outcomes, the first terminal's variants 2, 3 and 5 step by step as the message dialog
// closes, its Solve signal and animated items, the second terminal's hyperlink, article and
// continue, Skip (which leaves no typing), missing items and hostile settings, and both records
// loaded whole or refused. The demo's terminals are played by the Workshop script.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/CSFRegisterComputer.h"
#include "Seekplay/Rooms/CSFRegisterComputer2.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;
using Pairs = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kFirst = "CSFRegisterComputer";
constexpr const char* kSecond = "CSFRegisterComputer2";
const char* const kScreen[]
    = { "PROMT", "EDIT1", "EDIT2", "EDIT3", "EDIT4", "RESULT_TEXT", "SEARCH_BTN" };

// A terminal's items: pictures, and text objects for the boxes, the title and the result.
RoomFiles Terminal(
    const std::string& roomExt, const Pairs& texts, const std::vector<std::string>& missing = {})
{
    struct Item {
        const char* name;
        bool visible;
        int x, y, w, h;
        bool clicks;
        bool text;
    };
    const Item items[] = { { "Background", true, 0, 0, 600, 500, false, false },
        { "PROMT", true, 20, 30, 200, 20, false, false },
        { "EDIT1", true, 20, 60, 220, 30, true, true },
        { "EDIT2", true, 20, 100, 220, 30, true, true },
        { "EDIT3", true, 20, 140, 220, 30, true, true },
        { "EDIT4", true, 20, 180, 220, 30, true, true },
        { "RESULT_TEXT", true, 20, 230, 300, 30, false, true },
        { "TITLE_TEXT", true, 20, 0, 300, 24, false, true },
        { "SEARCH_BTN", true, 260, 60, 80, 30, true, false },
        { "CONTINUE_BTN", false, 260, 300, 80, 30, true, false },
        { "SOLVE_BTN", false, 590, 0, 4, 4, false, false },
        { "INPUT_INV2", false, 590, 10, 4, 4, false, false },
        { "INPUT_INV3", false, 590, 10, 4, 4, false, false },
        { "INPUT_INV5", false, 590, 10, 4, 4, false, false },
        { "SEARCH_INV2", false, 590, 20, 4, 4, false, false },
        { "SEARCH_INV3", false, 590, 20, 4, 4, false, false },
        { "SEARCH_INV5", false, 590, 20, 4, 4, false, false },
        { "PLUG_FOR_RULLAMSG", false, 590, 30, 4, 4, false, false },
        { "SHOW_TASK_CD_YELLOW", false, 400, 300, 40, 40, false, false },
        { "#H_INDEX_IN", false, 400, 20, 40, 40, true, false },
        { "#H_V2D5_IN", true, 450, 20, 40, 40, true, false },
        { "#H_INDEX_OUT", false, 400, 100, 60, 60, false, false },
        { "#H_V1D3_IN", false, 480, 100, 40, 40, false, false },
        { "HYPERLINK", false, 20, 280, 200, 30, true, false },
        { "ARTICLE", false, 350, 300, 200, 150, false, false },
        { "WINPUZZLE", false, 100, 420, 200, 60, false, false } };
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize = 600 500\n";
    for (const Item& item : items) {
        if (std::find(missing.begin(), missing.end(), item.name) != missing.end())
            continue;
        std::string object;
        for (const char* c = item.name; *c; ++c)
            if (*c != '#')
                object += char(std::tolower(static_cast<unsigned char>(*c)));
        files.itemsIni += std::string("[") + item.name + "]\nObject=" + object + "\n"
            + (item.visible ? "" : "Visible=0\n");
        if (item.text) {
            files.objectsIni += "[" + object + "]\nClass=text\nX=" + std::to_string(item.x)
                + "\nY=" + std::to_string(item.y) + "\nWidth=" + std::to_string(item.w)
                + "\nHeight=" + std::to_string(item.h)
                + "\nFont=Demo\nFontSize=0.6\nHorzFormat=left\nVertFormat=center\n"
                  "TextColor=FF78E696\n\n";
            continue;
        }
        files.layoutsList += object + " {X=" + std::to_string(item.x)
            + ", Y=" + std::to_string(item.y) + (item.clicks ? "" : ", AlphaClick=255") + "}\n";
        files.pictures.push_back({ object, { item.w, item.h } });
    }
    files.roomExtIni = roomExt;
    for (const auto& [key, text] : texts)
        files.roomTexts += key + " = \"" + text + "\"\n";
    files.personageAi = "[ROOM]\n";
    for (const char* name : { "EDIT1", "EDIT2", "EDIT3", "EDIT4", "SEARCH_BTN", "CONTINUE_BTN" })
        files.personageAi += std::string("\n[") + name + "]\nUseTo = ONESELF\n";
    return files;
}

std::string Search(const std::string& rule, int variant = 0)
{
    return "[SETUP]\ninv = " + std::to_string(variant) + "\n\n[SEARCH]\ngname = K\n" + rule;
}

const Pairs kSmithTexts = { { "K1", "john smith" }, { "K2", "house" },
    { "TITLE_INV2_TEXT", "Title two" }, { "TITLE_INV3_TEXT", "Title three" },
    { "TITLE_INV5_TEXT", "Title five" }, { "TEXT_INV2_RESULT", "Result two" },
    { "TEXT_INV3_RESULT", "Result three" }, { "TEXT_INV5_RESULT", "Result five" },
    { "TEXT_RESULT", "Result" }, { "MSG_INV2_SKELLAN", "a" }, { "MSG_INV2_INPUT_V1D3", "b" },
    { "MSG_INV3_FINDDISK5", "c" }, { "MSG_INV5_FINDDISK", "d" }, { "MSG_INV5_FAXFORVESKA", "e" },
    { "MSG_INV2_MANYARTICLES", "f" }, { "MSG_INV2_SEARCH_FAILD", "g" }, { "MSG_MANYARTICLES", "h" },
    { "MSG_SEARCH_FAILD", "i" }, { "MSG_WIN", "j" }, { "ROOM_TASK_2", "k" } };

class RecordsTerminalTest : public RoomClassTest {
protected:
    CSFRegisterComputer& First(int variant, const std::string& rule = "mustbeall = 1\n",
        const std::vector<std::string>& missing = {}, const Pairs& texts = kSmithTexts)
    {
        auto* room = dynamic_cast<CSFRegisterComputer*>(
            B().Build(kFirst, kFirst, Terminal(Search(rule, variant), texts, missing)));
        if (!room)
            throw std::runtime_error("the first terminal was not built");
        return *room;
    }
    CSFRegisterComputer2& Second(const Pairs& texts = kSmithTexts,
        const std::string& rule = "mustbeall = 1\n", const std::vector<std::string>& missing = {})
    {
        auto* room = dynamic_cast<CSFRegisterComputer2*>(
            B().Build(kSecond, kSecond, Terminal(Search(rule), texts, missing)));
        if (!room)
            throw std::runtime_error("the second terminal was not built");
        return *room;
    }
    void TypeInto(int box, const std::string& text)
    {
        ASSERT_TRUE(B().ClickItem("EDIT" + std::to_string(box)));
        B().Type(text);
    }
    void PressEnter() { B().Key(aKey::kReturn); }
    // Closed as a player closes it; the room's next frame sees it gone.
    void CloseMessage()
    {
        // Shown whole first: a message still fading in is not closed.
        B().Frame(10);
        B().Dialogs().GetMessageDialog().Hide();
        for (int i = 0; i < 100 && B().Dialogs().GetMessageDialog().IsVisible(); ++i)
            B().Frame();
        B().Frame();
    }
    std::string LastMessage() const
    {
        const std::vector<std::string> shown = m_builder->MessagesShown();
        return shown.empty() ? std::string() : shown.back();
    }
    std::wstring TextOf(const std::string& item) { return B().Item(item)->GetText(); }
    std::string Box(CRecordsSearchRoom& room, size_t index)
    {
        return room.GetBoxes()->GetBoxes().at(index).GetText();
    }
    void Show(const std::string& item)
    {
        B().Item(item)->SetVisible(true);
        B().Frame();
    }
    void ExpectScreen(bool visible)
    {
        for (const char* item : kScreen)
            EXPECT_EQ(Visible(item), visible) << item;
    }
};

// ---- Searching ----------------------------------------------------------------------------------

TEST_F(RecordsTerminalTest, FailedSearchesTellTooManyArticlesOrEmptyTheBoxes)
{
    CSFRegisterComputer& room = First(0);
    EXPECT_TRUE(room.IsEditing());
    TypeInto(1, "House");
    EXPECT_EQ(Box(room, 0), "House");
    // One text matched, not both: too many articles, twice in a row, the words kept.
    for (int i = 0; i < 2; ++i) {
        B().ForgetObserved();
        PressEnter();
        EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { "MSG_INV2_MANYARTICLES" });
        EXPECT_FALSE(room.IsManyArticles());
        EXPECT_EQ(Box(room, 0), "House");
        CloseMessage();
    }
    // A word no text holds: the search failed and the boxes are emptied.
    TypeInto(2, "smyth");
    PressEnter();
    EXPECT_EQ(LastMessage(), "MSG_INV2_SEARCH_FAILD");
    EXPECT_EQ(Box(room, 0), "");
    EXPECT_EQ(Box(room, 1), "");
    EXPECT_TRUE(room.IsEditing());
    CloseMessage();

    // Found by the button: typing is over and the button disabled.
    TypeInto(1, "smith john");
    TypeInto(4, "HOUSE");
    B().ForgetObserved();
    ASSERT_TRUE(B().ClickItem("SEARCH_BTN"));
    EXPECT_TRUE(B().MessagesShown().empty());
    EXPECT_FALSE(room.IsEditing());
    EXPECT_TRUE(B().Item("SEARCH_BTN")->IsDisabled());
    B().Key(aKey::kA);
    EXPECT_EQ(Box(room, 3), "HOUSE");
}

TEST_F(RecordsTerminalTest, TypingGoesIntoTheFormOnArrivingAndStraightAfterAFailedSearch)
{
    for (const bool second : { false, true }) {
        SCOPED_TRACE(second ? kSecond : kFirst);
        CRecordsSearchRoom& room = second ? static_cast<CRecordsSearchRoom&>(Second())
                                          : static_cast<CRecordsSearchRoom&>(First(0));
        // No box clicked: the first has the focus as the room opens.
        B().Type("smyth");
        EXPECT_EQ(Box(room, 0), "smyth");
        PressEnter();
        EXPECT_EQ(LastMessage(), second ? "MSG_SEARCH_FAILD" : "MSG_INV2_SEARCH_FAILD");
        EXPECT_EQ(Box(room, 0), "");
        // The emptied form takes the next words at once, under the message and after it.
        B().Type("john");
        CloseMessage();
        B().Type(" smith");
        TypeInto(2, "house");
        EXPECT_EQ(Box(room, 0), "john smith");
        PressEnter();
        EXPECT_FALSE(room.IsEditing());
    }
}

// The boxes write in the screen's light green; their caret is black in both terminals, after a
// reset too.
TEST_F(RecordsTerminalTest, TheCaretOfEveryQueryBoxIsOpaqueBlack)
{
    for (int terminal = 0; terminal < 2; ++terminal) {
        CRecordsSearchRoom& room = terminal == 0 ? static_cast<CRecordsSearchRoom&>(First(0))
                                                 : static_cast<CRecordsSearchRoom&>(Second());
        room.Reset();
        ASSERT_EQ(room.GetBoxes()->GetBoxes().size(), 4u);
        for (const cEditBox& box : room.GetBoxes()->GetBoxes())
            EXPECT_EQ(box.GetColor(), cEditBox::kBlackCaret) << "terminal " << terminal + 1;
    }
}

TEST_F(RecordsTerminalTest, TheFirstTerminalFindsASharedWordTypedTwice)
{
    // Both texts hold "smith": typed twice it is found in both.
    CSFRegisterComputer& room
        = First(0, "mustbeall = 1\n", {}, { { "K1", "john smith" }, { "K2", "smith house" } });
    TypeInto(1, "smith john");
    TypeInto(2, "house");
    PressEnter();
    EXPECT_EQ(LastMessage(), "MSG_INV2_MANYARTICLES");
    CloseMessage();
    TypeInto(3, "smith");
    PressEnter();
    EXPECT_FALSE(room.IsEditing());
}

// ---- The first terminal's variants
// ---------------------------------------------------------------

TEST_F(RecordsTerminalTest, VariantTwoStepsAsTheMessagesClose)
{
    CSFRegisterComputer& room = First(2);
    EXPECT_TRUE(Visible("#H_INDEX_IN"));
    // While the looping item stands still it is restarted and the other steps wait.
    B().Item("#H_V1D3_IN")->SetVisible(true);
    Show("INPUT_INV2");
    B().Frame(2);
    EXPECT_TRUE(Visible("INPUT_INV2"));
    B().Item("#H_V1D3_IN")->SetVisible(false);
    B().Frame();
    EXPECT_FALSE(Visible("INPUT_INV2"));
    EXPECT_EQ(TextOf("TITLE_TEXT"), L"Title two");

    TypeInto(1, "John Smith house");
    PressEnter();
    EXPECT_EQ(LastMessage(), "MSG_INV2_SKELLAN");
    EXPECT_EQ(TextOf("RESULT_TEXT"), L"Result two");
    EXPECT_TRUE(Visible("SEARCH_INV2"));
    EXPECT_FALSE(B().Dialogs().GetPanel().IsSolveVisible());
    B().Frame(3);
    ExpectScreen(true);

    CloseMessage();
    EXPECT_FALSE(Visible("SEARCH_INV2"));
    ExpectScreen(false);
    EXPECT_EQ(LastMessage(), "MSG_INV2_INPUT_V1D3");
    EXPECT_TRUE(Visible("PLUG_FOR_RULLAMSG"));
    B().Frame(3);
    EXPECT_FALSE(Visible("#H_INDEX_OUT"));

    CloseMessage();
    EXPECT_TRUE(Visible("#H_INDEX_OUT"));
    EXPECT_FALSE(Visible("PLUG_FOR_RULLAMSG"));

    Show("CONTINUE_BTN");
    ASSERT_TRUE(B().ClickItem("CONTINUE_BTN"));
    EXPECT_TRUE(room.IsCompleted());
    EXPECT_TRUE(Visible("WINPUZZLE"));
    EXPECT_FALSE(Visible("CONTINUE_BTN"));
}

TEST_F(RecordsTerminalTest, VariantThreeTakesBackAway)
{
    CSFRegisterComputer& room = First(3);
    Show("INPUT_INV3");
    EXPECT_EQ(TextOf("TITLE_TEXT"), L"Title three");
    TypeInto(1, "john smith house");
    PressEnter();
    EXPECT_EQ(LastMessage(), "MSG_INV3_FINDDISK5");
    EXPECT_TRUE(Visible("SEARCH_INV3"));
    EXPECT_TRUE(Visible("SHOW_TASK_CD_YELLOW"));
    EXPECT_FALSE(room.GetPropertys().m_backAllowed);
    EXPECT_FALSE(B().Dialogs().GetPanel().IsBackVisible());
    CloseMessage();
    B().Frame(3);
    ExpectScreen(true);

    Show("CONTINUE_BTN");
    ASSERT_TRUE(B().ClickItem("CONTINUE_BTN"));
    EXPECT_TRUE(Visible("WINPUZZLE"));
    EXPECT_FALSE(B().Dialogs().GetPanel().IsBackVisible());
}

TEST_F(RecordsTerminalTest, VariantFiveFaxesOnContinueAndIsInertOnceCompleted)
{
    CSFRegisterComputer& room = First(5);
    EXPECT_FALSE(Visible("#H_INDEX_IN"));
    Show("INPUT_INV5");
    EXPECT_EQ(TextOf("TITLE_TEXT"), L"Title five");
    TypeInto(2, "house john smith");
    PressEnter();
    EXPECT_EQ(LastMessage(), "MSG_INV5_FINDDISK");
    EXPECT_EQ(TextOf("RESULT_TEXT"), L"Result five");
    B().Frame(2);
    EXPECT_FALSE(Visible("#H_INDEX_OUT"));
    CloseMessage();
    EXPECT_FALSE(Visible("SEARCH_INV5"));
    EXPECT_TRUE(Visible("#H_INDEX_OUT"));
    ExpectScreen(false);

    Show("CONTINUE_BTN");
    B().ForgetObserved();
    ASSERT_TRUE(B().ClickItem("CONTINUE_BTN"));
    EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { "MSG_INV5_FAXFORVESKA" });
    EXPECT_TRUE(Visible("WINPUZZLE"));
    EXPECT_TRUE(room.IsCompleted());
    EXPECT_TRUE(B().Dialogs().GetPanel().IsContinueVisible());

    // Completed: the room's items and the keys do nothing.
    CloseMessage();
    B().ForgetObserved();
    ASSERT_TRUE(B().ClickItem("#H_V2D5_IN"));
    B().Key(aKey::kA);
    EXPECT_TRUE(B().MessagesShown().empty());
    EXPECT_EQ(Box(room, 1), "house john smith");
}

TEST_F(RecordsTerminalTest, TheAnimatedItemsAndTheSolveSignal)
{
    CSFRegisterComputer& room = First(0);
    EXPECT_TRUE(Visible("#H_INDEX_IN"));
    EXPECT_FALSE(room.IsFirstEntry());
    ASSERT_TRUE(B().ClickItem("#H_INDEX_IN"));
    EXPECT_TRUE(room.IsIndexInClicked());
    ASSERT_TRUE(B().ClickItem("#H_INDEX_IN"));
    ASSERT_TRUE(B().ClickItem("#H_V2D5_IN"));
    // Entering again is no first entry: the item stays as the player left it.
    B().Item("#H_INDEX_IN")->SetVisible(false);
    room.Leave();
    room.Enter(nullptr);
    EXPECT_FALSE(Visible("#H_INDEX_IN"));

    EXPECT_FALSE(room.GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(B().Dialogs().GetPanel().IsSolveVisible());
    Show("SOLVE_BTN");
    EXPECT_TRUE(room.GetPropertys().m_puzzleRunning);
    EXPECT_TRUE(B().Dialogs().GetPanel().IsSolveVisible());
    EXPECT_FALSE(Visible("SOLVE_BTN"));
}

// ---- Skip ---------------------------------------------------------------------------------------

TEST_F(RecordsTerminalTest, SkipShowsTheResultAndLeavesNoTyping)
{
    // Five texts: four are typed, the search fails, the result shows all the same.
    Pairs texts = kSmithTexts;
    for (const char* key : { "K3", "K4", "K5" })
        texts.push_back({ key, std::string("word") + key });
    CSFRegisterComputer& room = First(5, "mustbeall = 1\n", {}, texts);
    Show("SOLVE_BTN");
    room.Skip();
    EXPECT_EQ(Box(room, 0), "john smith");
    EXPECT_EQ(Box(room, 3), "wordK4");
    EXPECT_TRUE(B().Item("SEARCH_BTN")->IsDisabled());
    EXPECT_EQ(TextOf("RESULT_TEXT"), L"Result five");
    EXPECT_FALSE(room.IsEditing());
    EXPECT_FALSE(room.GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(B().Dialogs().GetPanel().IsSolveVisible());
    // Enter searches no more and the boxes keep their texts.
    B().ForgetObserved();
    B().Frame();
    PressEnter();
    B().Key(aKey::kBackspace);
    EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { "MSG_INV5_FINDDISK" });
    EXPECT_EQ(Box(room, 0), "john smith");
}

TEST_F(RecordsTerminalTest, TheSecondTerminalOffersSkipAndTypesOneText)
{
    CSFRegisterComputer2& room = Second({ { "K1", "alpha beta" }, { "K2", "gamma" },
        { "TEXT_RESULT", "Result" }, { "ROOM_TASK_2", "k" } });
    EXPECT_TRUE(room.GetPropertys().m_puzzleRunning);
    room.Skip();
    EXPECT_EQ(Box(room, 0), "alpha beta");
    EXPECT_EQ(Box(room, 1), "");
    EXPECT_TRUE(room.IsManyArticles());
    EXPECT_FALSE(room.IsEditing());
    EXPECT_TRUE(B().Item("SEARCH_BTN")->IsDisabled());
    EXPECT_TRUE(Visible("HYPERLINK"));
    EXPECT_EQ(TextOf("RESULT_TEXT"), L"Result");
    EXPECT_FALSE(B().Dialogs().GetPanel().IsSolveVisible());
    const CPersonage* veska = room.GetPersonage();
    ASSERT_NE(veska, nullptr);
    ASSERT_NE(veska->GetRoomInfo(kSecond), nullptr);
    EXPECT_EQ(veska->GetRoomInfo(kSecond)->roomTask, "ROOM_TASK_2");

    // Without keyword texts nothing is typed and the result shows.
    CSFRegisterComputer2& empty = Second({ { "TEXT_RESULT", "Result" } });
    empty.Skip();
    EXPECT_EQ(Box(empty, 0), "");
    EXPECT_TRUE(Visible("HYPERLINK"));
    EXPECT_FALSE(empty.IsEditing());
}

// ---- The second terminal ------------------------------------------------------------------------

TEST_F(RecordsTerminalTest, TheHyperlinkOpensTheArticleAndContinueCompletes)
{
    CSFRegisterComputer2& room = Second({ { "K1", "Blue Harbor" }, { "K2", "Harbor 1887" },
        { "TEXT_RESULT", "Result" }, { "MSG_WIN", "j" }, { "ROOM_TASK_2", "k" } });
    // One typed "harbor" finds both texts here.
    TypeInto(1, "blue harbor 1887");
    PressEnter();
    EXPECT_FALSE(room.IsEditing());
    EXPECT_TRUE(Visible("HYPERLINK"));
    EXPECT_EQ(room.GetPersonage()->GetRoomInfo(kSecond)->roomTask, "ROOM_TASK_2");
    B().Frame(3);
    ExpectScreen(true);

    ASSERT_TRUE(B().ClickItem("HYPERLINK"));
    ExpectScreen(false);
    EXPECT_FALSE(Visible("HYPERLINK"));
    EXPECT_TRUE(Visible("ARTICLE"));
    EXPECT_TRUE(Visible("CONTINUE_BTN"));

    B().ForgetObserved();
    ASSERT_TRUE(B().ClickItem("CONTINUE_BTN"));
    EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { "MSG_WIN" });
    EXPECT_TRUE(Visible("WINPUZZLE"));
    EXPECT_FALSE(Visible("CONTINUE_BTN"));
    EXPECT_TRUE(room.IsCompleted());
    EXPECT_FALSE(room.GetPropertys().m_puzzleRunning);
}

// The demo's terminals: the hint points at the form while the search is typed, and once the
// search is found at what the result asks for next, never at the filled form again: the second
// terminal's link, then its Continue; the first terminal's printout, then its Continue.
TEST_F(RecordsTerminalTest, TheHintFollowsTheSearchFromTheFormToWhatTheResultAsksFor)
{
    const std::set<std::string> form { "EDIT1", "EDIT2", "EDIT3", "EDIT4", "SEARCH_BTN" };
    const auto targets = [this] {
        std::set<std::string> names;
        for (const auto& list : B().Room().GetHintLists())
            names.insert(list.begin(), list.end());
        return names;
    };
    const auto hinted = [this] {
        B().Room().ShowHint();
        const auto& running = B().Room().GetRunningHints();
        std::string name = running.empty() ? std::string() : running.begin()->first->GetName();
        // The ring's time runs out before the next step.
        for (int frame = 0; frame < 200 && !B().Room().GetRunningHints().empty(); ++frame)
            B().Frame();
        return name;
    };

    auto* second = dynamic_cast<CSFRegisterComputer2*>(&FromGame(kSecond));
    ASSERT_NE(second, nullptr);
    CloseMessage();
    EXPECT_EQ(targets(), form);
    B().Type("blue harbor 1887");
    PressEnter();
    ASSERT_FALSE(second->IsEditing());
    ASSERT_TRUE(Visible("HYPERLINK"));
    EXPECT_EQ(targets(), std::set<std::string> { "HYPERLINK" });
    EXPECT_EQ(hinted(), "HYPERLINK");
    ASSERT_TRUE(B().ClickItem("HYPERLINK"));
    EXPECT_EQ(targets(), std::set<std::string> { "CONTINUE_BTN" });
    EXPECT_EQ(hinted(), "CONTINUE_BTN");
    ASSERT_TRUE(B().ClickItem("CONTINUE_BTN"));
    EXPECT_TRUE(second->IsCompleted());
    EXPECT_FALSE(second->IsHintAvailable());

    auto* first = dynamic_cast<CSFRegisterComputer*>(&FromGame(kFirst));
    ASSERT_NE(first, nullptr);
    CloseMessage();
    EXPECT_EQ(targets(), form);
    B().Type("orrin vale");
    ASSERT_TRUE(B().ClickItem("EDIT2"));
    B().Type("harbor street");
    PressEnter();
    ASSERT_FALSE(first->IsEditing());
    for (const std::string& name : targets())
        EXPECT_FALSE(form.count(name)) << name;
}

// ---- Missing parts and hostile settings ---------------------------------------------------------

TEST_F(RecordsTerminalTest, MissingItemsAreSaidOnceAndPassedOver)
{
    CSFRegisterComputer& room
        = First(3, "mustbeall = 1\n", { "EDIT3", "TITLE_TEXT", "SOLVE_BTN", "INPUT_INV3" });
    B().Frame(10);
    for (const char* item : { "EDIT3", "TITLE_TEXT", "SOLVE_BTN", "INPUT_INV3" })
        EXPECT_EQ(m_log->count(std::string("has no item '") + item + "'"), 1u) << item;
    EXPECT_EQ(room.GetBoxes()->GetBoxes().size(), 3u);
    TypeInto(4, "john smith house");
    PressEnter();
    EXPECT_EQ(LastMessage(), "MSG_INV3_FINDDISK5");
    B().Frame(5);
    EXPECT_EQ(m_log->count("has no item"), 4u);
}

TEST_F(RecordsTerminalTest, HostileSearchSettingsAreLoggedAndGiveAWorkingRoom)
{
    // No search section: every search fails.
    CSFRegisterComputer& bare = dynamic_cast<CSFRegisterComputer&>(
        *B().Build(kFirst, kFirst, Terminal("[SETUP]\ninv = 0\n", kSmithTexts)));
    EXPECT_GE(m_log->count("has no section SEARCH"), 1u);
    EXPECT_TRUE(bare.GetKeywordTexts().empty());
    TypeInto(1, "john");
    PressEnter();
    EXPECT_EQ(LastMessage(), "MSG_INV2_SEARCH_FAILD");

    // A count beyond the texts, and a word no box can type.
    CSFRegisterComputer& greedy
        = First(0, "mustbeanycount = 9\n", {}, { { "K1", "john smith" }, { "K2", "o'hara" } });
    EXPECT_EQ(m_log->count("asks for 9 texts of 2"), 1u);
    EXPECT_EQ(m_log->count("the word 'o'hara' cannot be typed"), 1u);
    EXPECT_TRUE(greedy.GetRule().anyCount);
    TypeInto(1, "john smith");
    PressEnter();
    EXPECT_EQ(LastMessage(), "MSG_INV2_MANYARTICLES");

    // A section without a rule: said, and nothing is found.
    First(0, "");
    EXPECT_GE(m_log->count("names no rule"), 1u);
}

// ---- Records ------------------------------------------------------------------------------------

TEST_F(RecordsTerminalTest, TheFirstTerminalsRecordLoadsWholeOrIsRefused)
{
    CSFRegisterComputer& room = First(2);
    ASSERT_TRUE(B().ClickItem("#H_INDEX_IN"));
    TypeInto(2, "house");
    PressEnter();
    CloseMessage();
    // A record as a load leaves it: a loaded box's timers start afresh.
    ASSERT_TRUE(B().Load(B().Save()));
    const std::vector<uint8_t> record = B().Save();
    room_record_test::ExpectRoundTrip(room);

    // Continued in a room whose case reads another variant: the saved one holds.
    CSFRegisterComputer& fresh = First(5);
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(fresh.GetTaskVariant(), 2);
    EXPECT_TRUE(fresh.IsIndexInClicked());
    EXPECT_TRUE(fresh.IsEditing());
    EXPECT_EQ(Box(fresh, 1), "house");
    EXPECT_EQ(B().Save(), record);
    // Its variant's steps run: the second variant's title signal.
    Show("INPUT_INV2");
    EXPECT_EQ(TextOf("TITLE_TEXT"), L"Title two");
    ASSERT_TRUE(B().Load(record));

    // From the end: three absent sounds, then completed, many articles, index clicked, message
    // shown, editing, first entry, and the variant.
    const size_t completedAt = record.size() - 3 - 1;
    const size_t firstAt = completedAt - 5;
    room_record_test::ExpectEveryCutRefused(fresh, record, kFirst, m_log.get());
    std::vector<std::pair<size_t, uint8_t>> flips;
    for (size_t at = firstAt; at <= completedAt; ++at)
        flips.push_back({ at, uint8_t(2) });
    flips.push_back({ record.size() - 1, uint8_t(1) });
    room_record_test::ExpectFlipsRefused(fresh, record, flips, kFirst, m_log.get());
}

TEST_F(RecordsTerminalTest, TheSecondTerminalsRecordLoadsWholeOrIsRefused)
{
    CSFRegisterComputer2& room = Second();
    TypeInto(3, "house");
    ASSERT_TRUE(B().Load(B().Save()));
    const std::vector<uint8_t> record = B().Save();
    room_record_test::ExpectRoundTrip(room);

    CSFRegisterComputer2& fresh = Second();
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(Box(fresh, 2), "house");
    EXPECT_FALSE(fresh.IsFirstEntry());
    EXPECT_EQ(B().Save(), record);
    // Typing goes on in the box that had the focus, after its kept text.
    ASSERT_NE(fresh.GetBoxes()->GetFocus(), nullptr);
    EXPECT_EQ(fresh.GetBoxes()->GetFocus()->GetCaret(), 5);
    B().Type(" john smith");
    PressEnter();
    EXPECT_FALSE(fresh.IsEditing());

    const size_t completedAt = record.size() - 3 - 1;
    room_record_test::ExpectEveryCutRefused(fresh, record, kSecond, m_log.get());
    room_record_test::ExpectFlipsRefused(fresh, record,
        { { completedAt, uint8_t(2) }, { completedAt - 3, uint8_t(7) },
            { record.size() - 2, uint8_t(1) } },
        kSecond, m_log.get());
}

} // namespace
