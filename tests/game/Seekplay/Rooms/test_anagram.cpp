// The anagram built alone: the demo's "OPEN THE DOOR" shuffled to "PONE HTE ROOD", its letters
// selected, deselected and exchanged in flight and the phrase restored by play or by the panel's
// Solve (also mid-flight); small rooms written by the tests for the letters, clones and rows, equal
// letters, the fly time and the data the room refuses (no rand list, no or a bad prepared shuffle,
// no fly time); records loaded whole or refused whole, a save while letters fly included.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/Anagram.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "Seekplay/SpyObjStrLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

uint32_t g_ticks = 4242;
uint32_t HeldTicks()
{
    return g_ticks;
}

std::string Let(int n)
{
    return "LET" + std::to_string(n);
}

struct Small {
    Small(std::string phrase_, int slots_, std::string options_, std::string textRand_ = "",
        std::string extraItems_ = "")
        : phrase(std::move(phrase_))
        , slots(slots_)
        , options(std::move(options_))
        , textRand(std::move(textRand_))
        , extraItems(std::move(extraItems_))
    {
    }
    std::string phrase;
    int slots;
    std::string options; // the [OPTIONS] section's lines
    std::string textRand; // the [TextRand] section's lines; none when empty
    std::string extraItems;
};

// A 400 x 300 anagram of 40 x 50 letter slots, the first at (100, 100) of the room.
RoomFiles SmallAnagram(const Small& small)
{
    RoomFiles files;
    files.roomIni
        = "[Room]\nRoomSize=400 300\n[OPTIONS]\n" + small.options + "[STRING]\nstring = phrase\n";
    if (!small.textRand.empty())
        files.roomIni += "[TextRand]\n" + small.textRand;
    files.itemsIni = "[Background]\nObject=background\n[WINPUZZLE]\nObject=plate\nVisible=0\n"
        + small.extraItems;
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\nplate {X=330, Y=10}\n";
    for (int n = 1; n <= small.slots; ++n) {
        files.itemsIni += "[" + Let(n) + "]\nObject=let" + std::to_string(n) + "\n";
        files.objectsIni += "[let" + std::to_string(n)
            + "]\nClass=strline\nX=100\nY=100\nWidth=40\nHeight=50\nColor=FFFFFFFF\n"
              "Font=Demo\nFontSize=0.8\nHorzFormat=center\nVertFormat=center\n"
              "TextColor=FF000000\n";
    }
    files.pictures = { { "background", { 400, 300 } }, { "plate", { 60, 30 } } };
    files.roomTexts = "phrase = \"" + small.phrase
        + "\"\nHINT = \"Read it backwards.\"\n"
          "VESKA_FINALMSG = \"Done.\"\n";
    files.personageAi = "[ROOM]\nRoomTask = phrase\n";
    files.soundsList = "anagram_symbol_choose.wav\nanagram_symbol_exchange.wav\n"
                       "anagram_puzzle_complete.wav\n";
    return files;
}

class AnagramTest : public RoomClassTest {
protected:
    void SetUp() override
    {
        RoomClassTest::SetUp();
        B().Resources().SetTickFunction(&HeldTicks);
    }
    void TearDown() override
    {
        if (m_builder)
            B().Resources().SetTickFunction(nullptr);
        RoomClassTest::TearDown();
    }

    Anagram& Demo()
    {
        auto* anagram = dynamic_cast<Anagram*>(&FromGame("Anagram"));
        if (!anagram)
            throw std::runtime_error("no anagram");
        return *anagram;
    }
    Anagram* Build(const Small& small)
    {
        return dynamic_cast<Anagram*>(B().Build("Anagram", "Tiles", SmallAnagram(small)));
    }

    // Where the room stands: small rooms count from the first slot's place.
    aVector2 Start(const Anagram& anagram) const
    {
        const aVector2 room = anagram.GetPosition();
        return { room.x + 100.f, room.y + 100.f };
    }
    aVector2 At(const std::string& item) { return B().Item(item)->GetPosition(); }
    uint32_t TextColor(const std::string& item)
    {
        const auto* line = dynamic_cast<const CSpyObjStrLine*>(B().Item(item)->GetMainObject());
        return line ? line->GetTextColor() : 0;
    }
    // The letters as they stand on the board, row by row from the top, words split by blanks.
    std::string Board(const Anagram& anagram)
    {
        std::vector<std::pair<std::pair<float, float>, wchar_t>> shown;
        for (const auto& letter : anagram.GetLetters()) {
            const aVector2 at = letter->item->GetPosition();
            shown.push_back({ { at.y, at.x }, letter->text[0] });
        }
        std::sort(shown.begin(), shown.end());
        std::string board;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (i > 0 && shown[i].first.first != shown[i - 1].first.first)
                board += ' ';
            board += char(shown[i].second);
        }
        return board;
    }
    // The items of the letters in phrase order.
    std::vector<std::string> Items(const Anagram& anagram)
    {
        std::vector<std::string> names;
        for (const auto& letter : anagram.GetLetters())
            names.push_back(letter->item->GetName());
        return names;
    }
    void Click(const std::string& item) { ASSERT_TRUE(B().ClickItem(item)) << item; }
    bool WinShown() { return B().Item("WINPUZZLE") && B().Item("WINPUZZLE")->IsVisible(); }
    bool SolveVisible() { return B().Dialogs().GetPanel().IsSolveVisible(); }
    void ExpectSolved(Anagram& anagram)
    {
        EXPECT_TRUE(anagram.IsSolved());
        EXPECT_TRUE(anagram.IsFinished());
        EXPECT_TRUE(anagram.GetFlyItems().empty());
        for (const auto& letter : anagram.GetLetters()) {
            EXPECT_TRUE(letter->inPlace) << letter->item->GetName();
            EXPECT_TRUE(letter->item->IsDisabled());
            EXPECT_EQ(TextColor(letter->item->GetName()), Anagram::kSolvedText);
        }
        EXPECT_TRUE(WinShown());
        EXPECT_FALSE(SolveVisible());
        EXPECT_FALSE(anagram.GetPropertys().m_puzzleRunning);
        EXPECT_FALSE(anagram.IsHintAvailable());
        const std::vector<std::string> messages = B().MessagesShown();
        EXPECT_EQ(std::count(messages.begin(), messages.end(), "VESKA_FINALMSG"), 1);
    }
};

TEST_F(AnagramTest, TheDemoPhraseIsShuffledOntoItsRows)
{
    Anagram& anagram = Demo();
    EXPECT_EQ(Board(anagram), "PONE HTE ROOD");
    EXPECT_EQ(anagram.GetSlotCount(), 11);
    EXPECT_EQ(anagram.GetSpaces(), (std::vector<int32_t> { 4, 7 }));
    EXPECT_FLOAT_EQ(anagram.GetTimeFly(), 0.4f);
    EXPECT_TRUE(anagram.GetPropertys().m_puzzleRunning);
    EXPECT_TRUE(SolveVisible());
    EXPECT_FALSE(WinShown());
    EXPECT_TRUE(anagram.IsHintAvailable());
    // Each O accepts the homes of all three.
    ASSERT_EQ(anagram.GetLetters().size(), 11u);
    EXPECT_EQ(anagram.GetLetters()[0]->positions.size(), 3u);
    EXPECT_EQ(anagram.GetLetters()[1]->positions.size(), 1u);
    EXPECT_EQ(anagram.GetLetters()[2]->positions.size(), 2u);
    EXPECT_FALSE(m_log->contains("Anagram:"));
}

TEST_F(AnagramTest, LettersTakeTheirSlotsCloneSharedOnesAndLeaveOutMissingOnes)
{
    const struct {
        const char* what;
        Small small;
        std::vector<std::string> items; // in phrase order
        std::vector<int32_t> spaces;
        std::vector<std::string> hidden;
        const char* log;
    } cases[] = {
        { "one slot each", { "AB CD", 4, "rand = 2, 1, 4, 3\ntimefly = 0.5\n" },
            { Let(2), Let(1), Let(4), Let(3) }, { 2 }, {}, nullptr },
        { "a short list is used again, a slot taken twice is cloned",
            { "ABCDE", 3, "rand = 1, 2\ntimefly = 0.5\n" },
            { Let(1), Let(2), "LET1Clone", "LET2Clone", "LET3Clone" }, {}, { Let(3) }, nullptr },
        { "a slot the room lacks leaves the letter out",
            { "ABC", 4, "rand = 1, 9, 0\ntimefly = 0.5\n" }, { Let(1) }, {},
            { Let(2), Let(3), Let(4) }, "has no slot LET9: a letter is left out" },
        { "without a list the slots go in order", { "A BC", 4, "timefly = 0.5\n" },
            { Let(1), Let(2), Let(3) }, { 1 }, { Let(4) },
            "has no rand list: the letters take the slots in order" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Anagram* anagram = Build(c.small);
        ASSERT_NE(anagram, nullptr);
        EXPECT_EQ(Items(*anagram), c.items);
        EXPECT_EQ(anagram->GetSpaces(), c.spaces);
        for (const std::string& hidden : c.hidden)
            EXPECT_FALSE(B().Item(hidden)->IsVisible()) << hidden;
        for (const auto& letter : anagram->GetLetters())
            EXPECT_TRUE(letter->item->IsVisible());
        if (c.log) {
            EXPECT_TRUE(m_log->contains(c.log));
        }
    }
}

TEST_F(AnagramTest, SlotsAreLaidOutInRowsByWordAndByTheRoomsEdge)
{
    // Slot i holds letter RAND[i]; letter i's home is slot i. Cells 40 x 50, 50 apart in a row.
    const struct {
        const char* phrase;
        int slots;
        const char* order;
        std::vector<std::pair<float, float>> homes; // from the first slot's place
        const char* board;
    } cases[] = {
        { "AB CD", 4, "1, 0, 3, 2", { { 0, 0 }, { 50, 0 }, { 0, 50 }, { 50, 50 } }, "BA DC" },
        // The room's edge (400 wide, the first slot at 100) leaves room for six letters a row.
        { "ABCDEFGH", 8, "7, 6, 5, 4, 3, 2, 1, 0",
            { { 0, 0 }, { 50, 0 }, { 100, 0 }, { 150, 0 }, { 200, 0 }, { 250, 0 }, { 0, 50 },
                { 50, 50 } },
            "HGFEDC BA" },
        // A word that begins where the edge has just opened a row opens another: one row stays
        // empty.
        { "ABCDEF GH", 8, "1, 0, 2, 3, 4, 5, 6, 7",
            { { 0, 0 }, { 50, 0 }, { 100, 0 }, { 150, 0 }, { 200, 0 }, { 250, 0 }, { 0, 100 },
                { 50, 100 } },
            "BACDEF GH" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phrase);
        std::string rand = "rand = ";
        for (int n = 1; n <= c.slots; ++n)
            rand += std::to_string(n) + (n < c.slots ? ", " : "\n");
        Anagram* anagram = Build({ c.phrase, c.slots, rand + "timefly = 0.5\n",
            std::string("textrand = 1\nRAND1 = ") + c.order + "\n" });
        ASSERT_NE(anagram, nullptr);
        const aVector2 start = Start(*anagram);
        ASSERT_EQ(anagram->GetLetters().size(), c.homes.size());
        for (size_t i = 0; i < c.homes.size(); ++i) {
            const aVector2 home = anagram->GetLetters()[i]->positions.front();
            EXPECT_FLOAT_EQ(home.x - start.x, c.homes[i].first) << i;
            EXPECT_FLOAT_EQ(home.y - start.y, c.homes[i].second) << i;
        }
        EXPECT_EQ(Board(*anagram), c.board);
        EXPECT_FALSE(anagram->IsSolved());
    }
}

TEST_F(AnagramTest, EitherOfTwoEqualLettersCountsAtHome)
{
    // "ABA": the two A swapped by the shuffle stand at home at once; the room is solved on entry.
    Anagram* anagram
        = Build({ "ABA", 3, "rand = 1, 2, 3\ntimefly = 0.5\n", "textrand = 1\nRAND1 = 2, 1, 0\n" });
    ASSERT_NE(anagram, nullptr);
    ExpectSolved(*anagram);

    // B on the first A's home, the second A on B's: one exchange puts B home and that A on the
    // first A's home, which is as good as its own.
    anagram
        = Build({ "ABA", 3, "rand = 1, 2, 3\ntimefly = 0.5\n", "textrand = 1\nRAND1 = 1, 2, 0\n" });
    ASSERT_NE(anagram, nullptr);
    EXPECT_EQ(Board(*anagram), "BAA");
    EXPECT_TRUE(anagram->GetLetters()[0]->inPlace);
    EXPECT_FALSE(anagram->GetLetters()[1]->inPlace);
    EXPECT_FALSE(anagram->GetLetters()[2]->inPlace);
    Click(Let(2));
    Click(Let(3));
    B().Frame(15);
    EXPECT_EQ(Board(*anagram), "ABA");
    EXPECT_EQ(At(Let(3)).x, anagram->GetLetters()[0]->positions.front().x);
    ExpectSolved(*anagram);
    EXPECT_TRUE(Played("anagram_puzzle_complete"));
}

TEST_F(AnagramTest, ClicksSelectDeselectAndExchangeLettersInFlight)
{
    Anagram& anagram = Demo();
    // P stands where the first O belongs, and that O beside it.
    const aVector2 p = At(Let(2));
    const aVector2 o = At(Let(1));
    B().ForgetObserved();

    Click(Let(2));
    EXPECT_EQ(anagram.GetSelected(), B().Item(Let(2)));
    EXPECT_EQ(TextColor(Let(2)), Anagram::kSelectedText);
    EXPECT_EQ(anagram.GetSavedColor(), Anagram::kNormalText);
    EXPECT_TRUE(Played("anagram_symbol_choose"));
    Click(Let(2));
    EXPECT_EQ(anagram.GetSelected(), nullptr);
    EXPECT_EQ(TextColor(Let(2)), Anagram::kNormalText);

    // The exchange: both fly, the focused one first, each to the other's place.
    Click(Let(2));
    Click(Let(1));
    EXPECT_EQ(anagram.GetSelected(), nullptr);
    EXPECT_EQ(TextColor(Let(1)), Anagram::kNormalText);
    EXPECT_EQ(TextColor(Let(2)), Anagram::kNormalText);
    EXPECT_TRUE(Played("anagram_symbol_exchange"));
    ASSERT_EQ(anagram.GetFlyItems().size(), 2u);
    EXPECT_EQ(anagram.GetFlyItems()[0]->item, B().Item(Let(1)));
    EXPECT_EQ(anagram.GetFlyItems()[0]->target, p);
    EXPECT_EQ(anagram.GetFlyItems()[1]->item, B().Item(Let(2)));
    EXPECT_EQ(anagram.GetFlyItems()[1]->target, o);
    // Brought to the front: the selected one last.
    const auto& order = B().Room().GetItemManager().GetDrawOrder();
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order.back(), B().Item(Let(2)));
    EXPECT_EQ(order[order.size() - 2], B().Item(Let(1)));

    // A flying letter takes no click.
    EXPECT_TRUE(B().ClickItem(Let(2)));
    EXPECT_EQ(anagram.GetSelected(), nullptr);
    EXPECT_EQ(anagram.GetFlyItems().size(), 2u);

    B().Frame(10);
    EXPECT_TRUE(anagram.GetFlyItems().empty());
    EXPECT_EQ(At(Let(1)), p);
    EXPECT_EQ(At(Let(2)), o);
    EXPECT_EQ(Board(anagram), "OPNE HTE ROOD");
    EXPECT_TRUE(anagram.GetLetters()[0]->inPlace);
    EXPECT_TRUE(anagram.GetLetters()[1]->inPlace);
    EXPECT_FALSE(anagram.IsSolved());
}

TEST_F(AnagramTest, AFlyTakesTheFlyTimeWhateverItsLength)
{
    // Letters 50 and 100 apart, 0.5 s a fly: the click's own frame moves them once, twelve
    // frames of 0.04 s leave them short, the thirteenth lands them.
    for (const int other : { 2, 3 }) {
        SCOPED_TRACE(other);
        Anagram* anagram = Build(
            { "ABC", 3, "rand = 1, 2, 3\ntimefly = 0.5\n", "textrand = 1\nRAND1 = 1, 2, 0\n" });
        ASSERT_NE(anagram, nullptr);
        const aVector2 target = At(Let(other));
        Click(Let(1));
        Click(Let(other));
        B().Frame(11);
        EXPECT_NE(At(Let(1)), target);
        EXPECT_EQ(anagram->GetFlyItems().size(), 2u);
        B().Frame();
        EXPECT_EQ(At(Let(1)), target);
        EXPECT_TRUE(anagram->GetFlyItems().empty());
    }
}

TEST_F(AnagramTest, WithoutAFlyTimeLettersLandAtOnce)
{
    for (const char* timefly : { "", "timefly = 0\n", "timefly = -2\n" }) {
        SCOPED_TRACE(timefly);
        Anagram* anagram = Build(
            { "AB", 2, std::string("rand = 1, 2\n") + timefly, "textrand = 1\nRAND1 = 1, 0\n" });
        ASSERT_NE(anagram, nullptr);
        EXPECT_TRUE(m_log->contains("the letters land at once"));
        Click(Let(1));
        Click(Let(2));
        // The release frame lands both: solved.
        ExpectSolved(*anagram);
    }
}

TEST_F(AnagramTest, BadShufflesAreRefusedForARandomPermutation)
{
    const struct {
        const char* textRand;
        const char* log;
    } cases[] = {
        { "textrand = 0\nRAND1 = 1, 0, 3, 2\n", "textrand 0: a random shuffle instead" },
        { "textrand = -3\n", "textrand -3: a random shuffle instead" },
        { "RAND1 = 1, 0, 3, 2\n", "textrand 0: a random shuffle instead" },
        { "textrand = 1\nRAND1 = 1, 0, 3\n", "RAND1 is no order of its 4 letters" },
        { "textrand = 1\nRAND1 = 1, 0, 3, 3\n", "RAND1 is no order of its 4 letters" },
        { "textrand = 1\nRAND1 = 1, 0, 3, 4\n", "RAND1 is no order of its 4 letters" },
        { "textrand = 1\nRAND1 = 1, 0, 3, -1\n", "RAND1 is no order of its 4 letters" },
        { "textrand = 1\n", "RAND1 is no order of its 4 letters" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textRand);
        Anagram* anagram = Build({ "ABCD", 4, "rand = 1, 2, 3, 4\ntimefly = 0.5\n", c.textRand });
        ASSERT_NE(anagram, nullptr);
        EXPECT_TRUE(m_log->contains(c.log));
        // Every letter on a slot of its own.
        std::set<std::pair<float, float>> homes;
        std::set<std::pair<float, float>> standing;
        for (const auto& letter : anagram->GetLetters()) {
            homes.insert({ letter->positions.front().x, letter->positions.front().y });
            const aVector2 at = letter->item->GetPosition();
            standing.insert({ at.x, at.y });
        }
        EXPECT_EQ(homes.size(), 4u);
        EXPECT_EQ(standing, homes);
    }
}

TEST_F(AnagramTest, TheShuffleIsDrawnFromTheClock)
{
    const auto board = [this](uint32_t ticks) {
        g_ticks = ticks;
        Anagram* anagram = Build({ "ABCDEF", 6, "rand = 1, 2, 3, 4, 5, 6\ntimefly = 0.5\n" });
        return anagram ? Board(*anagram) : std::string("<none>");
    };
    const std::string first = board(4242);
    EXPECT_EQ(board(4242), first);
    std::set<std::string> boards;
    for (const uint32_t ticks : { 1u, 77u, 9001u, 123456u })
        boards.insert(board(ticks));
    EXPECT_GT(boards.size(), 1u);
    g_ticks = 4242;
}

TEST_F(AnagramTest, SolvedByPlayTheLettersTurnGreenAndTakeNoClick)
{
    Anagram& anagram = Demo();
    B().ForgetObserved();
    for (const auto& [a, b] : { std::pair { 2, 1 }, { 4, 3 }, { 6, 5 }, { 11, 8 } }) {
        Click(Let(a));
        Click(Let(b));
        B().Frame(10);
    }
    EXPECT_EQ(Board(anagram), "OPEN THE DOOR");
    ExpectSolved(anagram);
    EXPECT_EQ(anagram.GetSkipCount(), 0);
    EXPECT_TRUE(Played("anagram_puzzle_complete"));

    // Finished: a click selects nothing, Skip only counts.
    Click(Let(1));
    EXPECT_EQ(anagram.GetSelected(), nullptr);
    EXPECT_EQ(TextColor(Let(1)), Anagram::kSolvedText);
    anagram.Skip();
    EXPECT_EQ(anagram.GetSkipCount(), 1);
    EXPECT_EQ(Board(anagram), "OPEN THE DOOR");
}

TEST_F(AnagramTest, SolveMidFlightPutsEveryLetterHome)
{
    Anagram& anagram = Demo();
    Click(Let(11));
    Click(Let(8));
    B().Frame(3);
    ASSERT_EQ(anagram.GetFlyItems().size(), 2u);
    Click(Let(3)); // selected as Solve comes
    B().ForgetObserved();
    anagram.Skip();
    B().Frame();
    EXPECT_EQ(anagram.GetSkipCount(), 1);
    for (const auto& letter : anagram.GetLetters())
        EXPECT_EQ(letter->item->GetPosition(), letter->positions.front())
            << letter->item->GetName();
    EXPECT_EQ(Board(anagram), "OPEN THE DOOR");
    ExpectSolved(anagram);
    // Nothing flies on afterwards.
    B().Frame(20);
    EXPECT_EQ(Board(anagram), "OPEN THE DOOR");
    EXPECT_TRUE(Played("anagram_puzzle_complete"));
}

TEST_F(AnagramTest, AResetLaysTheLettersOutAgainAtTheNextEntry)
{
    Anagram& anagram = Demo();
    anagram.Skip();
    ASSERT_TRUE(anagram.IsSolved());
    anagram.Reset();
    EXPECT_TRUE(anagram.IsLayoutPending());
    EXPECT_FALSE(anagram.IsSolved());
    EXPECT_TRUE(anagram.GetPropertys().m_puzzleRunning);
    for (const auto& letter : anagram.GetLetters())
        EXPECT_TRUE(letter->positions.empty());
    anagram.Enter(nullptr);
    EXPECT_FALSE(anagram.IsLayoutPending());
    EXPECT_EQ(Board(anagram), "PONE HTE ROOD");
    EXPECT_FALSE(anagram.IsSolved());
}

TEST_F(AnagramTest, TheLayoutTakesThePrefixedItemFromTheInventory)
{
    Small small { "AB", 2, "rand = 1, 2\ntimefly = 0.5\nprefixInvent = TILE\n",
        "textrand = 1\nRAND1 = 1, 0\n", "[TILE1]\nObject=plate2\nIsQuestItem=Inventory\n" };
    RoomFiles files = SmallAnagram(small);
    files.layoutsList += "plate2 {X=330, Y=60}\n";
    files.pictures.push_back({ "plate2", { 60, 30 } });
    auto* anagram = dynamic_cast<Anagram*>(B().Build("Anagram", "Tiles", files));
    ASSERT_NE(anagram, nullptr);
    EXPECT_EQ(anagram->GetPrefixInvent(), "TILE");
    CPersonage* veska = B().Personages().GetCurrentPersonage();
    ASSERT_NE(veska, nullptr);
    veska->GetInventory().AddItem(B().Item("TILE1"));
    ASSERT_TRUE(veska->GetInventory().HasItem("TILE1"));
    anagram->Reset();
    anagram->Enter(nullptr);
    EXPECT_FALSE(veska->GetInventory().HasItem("TILE1"));
}

TEST_F(AnagramTest, TheHintShowsItsTextUntilSolved)
{
    Anagram* anagram
        = Build({ "AB", 2, "rand = 1, 2\ntimefly = 0.5\n", "textrand = 1\nRAND1 = 1, 0\n" });
    ASSERT_NE(anagram, nullptr);
    CTipManager& tips = B().Dialogs().GetTipManager();
    ASSERT_TRUE(anagram->IsHintAvailable());
    anagram->ShowHint();
    ASSERT_TRUE(tips.IsTipShown());
    EXPECT_EQ(tips.GetText()->GetText(), L"Read it backwards.");
    tips.HideTip();
    anagram->Skip();
    EXPECT_FALSE(anagram->IsHintAvailable());
}

TEST_F(AnagramTest, ASaveWhileLettersFlyLoadsWholeAndTheyLandOnTheirTargets)
{
    Anagram& anagram = Demo();
    Click(Let(4));
    Click(Let(3));
    Click(Let(6));
    B().Frame(3);
    ASSERT_EQ(anagram.GetFlyItems().size(), 2u);
    ASSERT_EQ(anagram.GetSelected(), B().Item(Let(6)));
    const aVector2 target3 = anagram.GetFlyItems()[0]->target;
    const aVector2 target4 = anagram.GetFlyItems()[1]->target;
    const room_record_test::Bytes record = B().Save();
    room_record_test::ExpectRoundTrip(anagram);

    // A fresh room takes the record: the two fly on from where their items stand, the selection
    // stays.
    Anagram& fresh = Demo();
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(B().Save(), record);
    ASSERT_EQ(fresh.GetFlyItems().size(), 2u);
    EXPECT_EQ(fresh.GetFlyItems()[0]->item, B().Item(Let(3)));
    EXPECT_EQ(fresh.GetFlyItems()[0]->start, At(Let(3)));
    EXPECT_EQ(fresh.GetSelected(), B().Item(Let(6)));
    B().Frame(12);
    EXPECT_TRUE(fresh.GetFlyItems().empty());
    EXPECT_EQ(At(Let(3)), target3);
    EXPECT_EQ(At(Let(4)), target4);
    EXPECT_EQ(Board(fresh), "POEN HTE ROOD");
    Click(Let(5));
    B().Frame(12);
    Click(Let(2));
    Click(Let(1));
    B().Frame(12);
    Click(Let(11));
    Click(Let(8));
    B().Frame(12);
    ExpectSolved(fresh);
}

TEST_F(AnagramTest, ADamagedRecordIsRefusedWhole)
{
    Anagram& anagram = Demo();
    Click(Let(2));
    Click(Let(1));
    B().Frame(2);
    const room_record_test::Bytes record = B().Save();
    room_record_test::ExpectEveryCutRefused(anagram, record, "Anagram", m_log.get());

    // After the room's part: pending, solved, finished; the first letter's in-place flag, its
    // position count (3: the O) and so on.
    SaveLoadSystem system;
    aByteReader in(record.data(), record.size());
    SRoomRecord room;
    ASSERT_TRUE(room.Read(system, in));
    const size_t own = record.size() - in.remaining();
    ASSERT_EQ(record[own], 0);
    ASSERT_EQ(record[own + 4], 3);
    const size_t flies = record.size() - 4 - 2 * (Let(2).size() + 1 + 8 + 8) - 4;
    ASSERT_EQ(record[flies], 2);
    // The second fly's item name: LET2 made LET1, which already flies.
    const size_t secondName = record.size() - 4 - (Let(2).size() + 1 + 8 + 8) + 3;
    ASSERT_EQ(record[secondName], '2');
    room_record_test::ExpectFlipsRefused(anagram, record,
        { { own, 2 }, // a pending flag no save holds
            { own + 1, 1 }, // solved but not finished
            { own + 1, 2 }, { own + 3, 2 }, // an in-place flag
            { own + 4, 0 }, // a letter with no home
            { own + 4, 12 }, // more homes than letters
            { own + 7, 0x80 }, // a negative count
            { flies, 12 }, // more flies than letters
            { flies + 3, 0x80 }, { secondName, '1' }, // a letter flying twice
            { secondName, '0' } }, // no letter of the room
        "Anagram", m_log.get());

    // Solved with letters in flight: no save holds that either.
    room_record_test::Bytes solved = record;
    solved[own + 1] = 1;
    solved[own + 2] = 1;
    EXPECT_FALSE(B().Load(solved));

    // A record made while the layout is pending ends after its flag and lays out at the entry.
    anagram.Reset();
    const room_record_test::Bytes pending = B().Save();
    aByteReader pendingIn(pending.data(), pending.size());
    ASSERT_TRUE(room.Read(system, pendingIn));
    EXPECT_EQ(pendingIn.remaining(), 1u);
    EXPECT_EQ(pending.back(), 1);
    ASSERT_TRUE(B().Load(record));
    ASSERT_TRUE(B().Load(pending));
    EXPECT_TRUE(anagram.IsLayoutPending());
    EXPECT_TRUE(anagram.GetFlyItems().empty());
    room_record_test::ExpectRoundTrip(anagram);
    anagram.Enter(nullptr);
    EXPECT_EQ(Board(anagram), "PONE HTE ROOD");
}

// The golden record: two letters flying to each other's places, a third selected.
TEST_F(AnagramTest, AGoldenRecordWithLettersInFlightReloads)
{
    Anagram& anagram = Demo();
    room_record_test::ExpectGoldenReloads(anagram, "Anagram.rec");
    EXPECT_EQ(anagram.GetFlyItems().size(), 2u);
    EXPECT_EQ(anagram.GetSelected(), B().Item(Let(6)));
}

} // namespace
