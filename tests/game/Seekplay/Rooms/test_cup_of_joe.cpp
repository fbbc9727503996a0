// The coin word game built from the demo (two themes: DRINKS and TOOLS, the shuffle ending on the
// first), played through the room's input at a fixed seed and step: the shuffle and its free
// letters, coins and tokens rolling into the slot, letters bought, answers typed, the ticket
// taken, the last chance and Skip. The data faults run on the demo's items under a room.ini the
// tests write (one theme, none, too few findable letters, no lights, no box life, no coin
// speed); records are saved at each phase, loaded back byte for byte, and refused whole when
// their themes, masks, history or lights do not fit the room.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/GameSettings.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/CupOfJoe.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_keys.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kSeed = 1234;

// The demo's room.ini with its [Options] and themes as given (the rest as the demo has it).
std::string DemoIni(const std::string& options, const std::string& themes)
{
    return "[Room]\nClass=CupOfJoe\nRoomSize=845 768\n"
           "[GroupNames]\nNames = W1, W2, W3, W4, W5, W6, THEME\nchars = ALPHABET\n"
           "OpenAtStartChars = 5\nwordsx = 90\nwordsdx = 340\nwordsy = 110, 160, 210, 290, 370\n"
           "[Options]\nentertheme.x = 250\nentertheme.y = 470\nTicketHole.moveSpeed = 60\n"
           "SimpleTimer.time = 1.5\nSimpleTimer.count = 6\n"
           "Lights.x1 = 24\nLights.x2 = 805\nLights.r = 8\n"
        + options + themes;
}

const std::string kTheme1 = "[Test1]\nW1 = T1_W1\nW2 = T1_W2\nW3 = T1_W3\nW4 = T1_W4\nW5 = T1_W5\n"
                            "W6 = T1_W6\nTHEME = T1_THEME\nautoshowwords = T1_FREE\n"
                            "disabledStartGenWords = T1_EXCLUDED\n";
const std::string kTheme2 = "[Test2]\nW1 = T2_W1\nW2 = T2_W2\nW3 = T2_W3\nW4 = T2_W4\nW5 = T2_W5\n"
                            "W6 = T2_W6\nTHEME = T2_THEME\nautoshowwords = T2_FREE\n"
                            "disabledStartGenWords = T2_EXCLUDED\n";
const std::string kLights = "Lights.y0 = 70\nLights.yN = 420\nLights.dy = 50\n";
const std::string kGood
    = "MoneyHole.moveSpeed = 160\nFindedSmblTime = 1.2\nnSmblsToVinACoin = 3\n" + kLights;

size_t Find(const Bytes& bytes, const Bytes& what, size_t from = 0)
{
    const auto at = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
        what.begin(), what.end());
    return at == bytes.end() ? std::string::npos : static_cast<size_t>(at - bytes.begin());
}

Bytes Text(const std::string& text, bool zero = true)
{
    Bytes bytes(text.begin(), text.end());
    if (zero)
        bytes.push_back(0);
    return bytes;
}

Bytes I32(int32_t v)
{
    Bytes bytes(4);
    std::memcpy(bytes.data(), &v, 4);
    return bytes;
}

Bytes F32(float v)
{
    Bytes bytes(4);
    std::memcpy(bytes.data(), &v, 4);
    return bytes;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class CupOfJoeTest : public RoomClassTest {
protected:
    void SetUp() override
    {
        RoomClassTest::SetUp();
        a_srand(kSeed);
    }

    CCupOfJoe& Demo(const std::string* ini = nullptr)
    {
        CRoomBase* built = ini ? B().BuildFromGame("CupOfJoe", ini) : &FromGame("CupOfJoe");
        auto* room = dynamic_cast<CCupOfJoe*>(built);
        if (!room)
            throw std::runtime_error("no coin machine");
        return *room;
    }
    CCupOfJoe& Demo(const std::string& ini) { return Demo(&ini); }

    // Frames until the shuffle has ended.
    void Shuffle(CCupOfJoe& room)
    {
        for (int i = 0; i < 200 && room.GetShuffleTimer().IsRunning(); ++i)
            B().Frame();
        ASSERT_FALSE(room.GetShuffleTimer().IsRunning());
    }

    // A click anywhere closes the machine's message panel.
    void CloseMessage(CCupOfJoe& room)
    {
        ASSERT_TRUE(room.GetMessageMenu().IsVisible());
        B().Click(5, 5);
        ASSERT_FALSE(room.GetMessageMenu().IsVisible());
        B().MoveTo(400, 740);
    }

    // The middle of a cell of a group, on the screen.
    void CellPoint(CCupOfJoe& room, const std::string& group, int32_t index, int& x, int& y)
    {
        CLetterBoard& board = room.GetBoard();
        ASSERT_TRUE(board.SelectGroup(group));
        const aVector2 pos = board.GetCellPos(index);
        const float h = board.GetFont().getFontHeight() * board.GetFont().getSize();
        const aVector2 scale = room.GetScale();
        const aVector2 at = room.GetPosition();
        x = static_cast<int>(pos.x * scale.x + at.x + 0.25f * h);
        y = static_cast<int>(pos.y * scale.y + at.y + 0.6f * h);
    }

    // The item put on the cursor and dropped at the slot's middle; frames until it rolled in.
    void Insert(CCupOfJoe& room, const std::string& name, int dx = 0)
    {
        CSpyItem* item = room.GetItem(name);
        ASSERT_NE(item, nullptr);
        CPersonage* personage = room.GetPersonage();
        ASSERT_NE(personage, nullptr);
        personage->GetInventory().RemoveItem(name);
        CSpyItem* hole = room.GetItem("MONEY_HOLE");
        const aRect r = hole->GetRect();
        const int x = r.x + r.width / 2 + dx;
        const int y = r.y + r.height / 2;
        B().MoveTo(x, y);
        room.SetItemOnCursor(item, nullptr, nullptr);
        B().Click(x, y);
        ASSERT_EQ(room.GetCoinInFlight(), item);
        for (int i = 0; i < 200 && room.GetCoinInFlight(); ++i)
            B().Frame();
        ASSERT_EQ(room.GetCoinInFlight(), nullptr);
    }

    void Buy(CCupOfJoe& room, char letter)
    {
        int x = 0;
        int y = 0;
        CellPoint(room, CCupOfJoe::kAlphabetGroup, room.GetBoard().FindChar(CCupOfJoe::kAlphabetGroup,
                                                   static_cast<uint8_t>(letter)), x, y);
        B().Click(x, y);
    }

    CSpyItem* Coin(CCupOfJoe& room)
    {
        for (uint32_t i = 0;; ++i) {
            CSpyItem* item = room.GetPersonage()->GetInventory().GetItemAt(i);
            if (!item)
                return nullptr;
            if (item->GetName().rfind("MONEY", 0) == 0)
                return item;
        }
    }

    // The message dialog closed, its fade run out.
    void CloseDialog()
    {
        B().Dialogs().GetMessageDialog().Hide();
        for (int i = 0; i < 100 && B().Dialogs().GetMessageDialog().IsVisible(); ++i)
            B().Frame();
        ASSERT_FALSE(B().Dialogs().GetMessageDialog().IsVisible());
    }

    void ClickSolve(CCupOfJoe& room)
    {
        ASSERT_TRUE(B().ClickItem("SOLVE"));
        B().Frame();
        ASSERT_TRUE(room.IsAnswerMode());
    }
};

TEST_F(CupOfJoeTest, TheShuffleEndsOnTheTargetThemeWithItsFreeLetters)
{
    CCupOfJoe& room = Demo();
    EXPECT_EQ(room.GetThemes().size(), 2u);
    EXPECT_EQ(room.GetTargetTheme(), 0);
    EXPECT_TRUE(room.GetShuffleTimer().IsRunning());
    B().MoveTo(400, 300);
    EXPECT_TRUE(B().Item("SOLVE_DISABLED")->IsVisible());
    EXPECT_FALSE(B().Item("SOLVE")->IsVisible());
    // Five start coins handed over on entering; the machine keeps the rest.
    EXPECT_EQ(room.GetMachineCoins().size(), 23u);
    EXPECT_NE(Coin(room), nullptr);
    EXPECT_FALSE(room.AreStartCoinsOwed());

    Shuffle(room);
    EXPECT_EQ(room.GetCurrentTheme(), 0);
    CLetterBoard& board = room.GetBoard();
    // E, A, T, O and C open for free; the theme stays hidden.
    EXPECT_EQ(board.GetGroupText("W1"), "CO##EE");
    EXPECT_EQ(board.GetGroupText("W2"), "TEA");
    EXPECT_EQ(board.GetGroupText("W3"), "COCOA");
    EXPECT_EQ(board.GetGroupText("W6"), "#ATE#");
    EXPECT_EQ(board.GetGroupText("THEME"), "######");
    for (const char c : std::string("EATOC")) {
        board.SelectGroup(CCupOfJoe::kAlphabetGroup);
        EXPECT_FALSE(board.IsCellAvailable(board.FindChar(CCupOfJoe::kAlphabetGroup, uint8_t(c))))
            << c;
    }
    EXPECT_TRUE(room.GetMessageMenu().IsVisible());
    const auto sounds = B().SoundsPlayed();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "cupojoe_5_free_letters"), sounds.end());
    // The free letters' boxes do not outlive the start.
    EXPECT_TRUE(room.GetBoxes().empty());
    CloseMessage(room);
    EXPECT_TRUE(B().Item("SOLVE")->IsVisible());
    EXPECT_FALSE(B().Item("SOLVE_DISABLED")->IsVisible());
}

TEST_F(CupOfJoeTest, CoinsAndTokensRollInAndBuyLetters)
{
    CCupOfJoe& room = Demo();
    Shuffle(room);
    CloseMessage(room);
    // Nothing to spend: a click on the alphabet buys nothing.
    Buy(room, 'M');
    EXPECT_EQ(room.GetBoard().GetGroupText("W5"), "####");

    // A coin dropped right of the slot's middle rolls left into it and goes back to the machine.
    CSpyItem* coin = Coin(room);
    ASSERT_NE(coin, nullptr);
    const size_t held = room.GetMachineCoins().size();
    Insert(room, coin->GetName(), 20);
    EXPECT_FALSE(coin->IsVisible());
    EXPECT_EQ(room.GetMachineCoins().size(), held + 1);
    EXPECT_EQ(room.GetLettersToBuy(), 1);
    Buy(room, 'M');
    EXPECT_EQ(room.GetBoard().GetGroupText("W5"), "M###");
    EXPECT_EQ(room.GetBoxes().size(), 1u);
    EXPECT_EQ(room.GetLettersToBuy(), 0);
    EXPECT_EQ(room.GetFoundCount(), 1);

    // A token left of the middle rolls right, shows as MONEY1 and is gone: the set stays.
    room.GetPersonage()->GetInventory().AddItem(room.GetItem("TOKEN1"));
    Insert(room, "TOKEN1", -20);
    EXPECT_FALSE(room.GetItem("TOKEN1")->IsVisible());
    EXPECT_FALSE(room.GetItem("MONEY1")->IsVisible());
    EXPECT_EQ(room.GetMachineCoins().size(), held + 1);
    // A letter in no word: the purchase is spent and the letter greyed out.
    Buy(room, 'Q');
    EXPECT_EQ(room.GetLettersToBuy(), 0);
    const auto messages = B().MessagesShown();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "MSG_NotFindSymbols"), messages.end());
}

TEST_F(CupOfJoeTest, TheThirdFoundLetterPaysACoinThatRollsOutOfTheSlot)
{
    CCupOfJoe& room = Demo();
    Shuffle(room);
    CloseMessage(room);
    for (const char letter : std::string("MJW")) {
        Insert(room, Coin(room)->GetName(), 20);
        if (room.GetMessageMenu().IsVisible())
            CloseMessage(room);
        Buy(room, letter);
    }
    // The third letter that opened something paid a coin.
    CSpyItem* paid = room.GetCoinInFlight();
    ASSERT_NE(paid, nullptr);
    EXPECT_FALSE(room.GetCoinInto());
    EXPECT_EQ(room.GetFoundCount(), 0);
    EXPECT_TRUE(room.GetMessageMenu().IsVisible());
    for (int i = 0; i < 300 && room.GetCoinInFlight(); ++i)
        B().Frame();
    EXPECT_EQ(room.GetCoinInFlight(), nullptr);
    EXPECT_TRUE(paid->IsVisible());
    EXPECT_LE(paid->GetPosition().x,
        room.GetItem("MONEY_HOLE_LEFT")->GetPosition().x - static_cast<float>(paid->GetWidthInt()));
}

TEST_F(CupOfJoeTest, WithNoLettersPerCoinEveryFoundLetterAndWrongAnswerPays)
{
    CCupOfJoe& room = Demo(DemoIni("MoneyHole.moveSpeed = 160\nFindedSmblTime = 1.2\n"
                                   "nTargetTest = 0\nnSmblsToVinACoin = 0\n" + kLights,
        kTheme1 + kTheme2));
    Shuffle(room);
    CloseMessage(room);
    const size_t held = room.GetMachineCoins().size();
    Insert(room, Coin(room)->GetName(), 20);
    Buy(room, 'M');
    ASSERT_NE(room.GetCoinInFlight(), nullptr);
    EXPECT_FALSE(room.GetCoinInto());
    EXPECT_EQ(room.GetMachineCoins().size(), held);
    for (int i = 0; i < 300 && room.GetCoinInFlight(); ++i)
        B().Frame();
    CloseMessage(room);
    ClickSolve(room);
    B().Type("drinky");
    B().Key(aKey::kReturn);
    EXPECT_EQ(room.GetMachineCoins().size(), held - 1);
    EXPECT_NE(room.GetCoinInFlight(), nullptr);
}

TEST_F(CupOfJoeTest, AnswersAreJudgedWholeAndTheTicketWins)
{
    CCupOfJoe& room = Demo();
    Shuffle(room);
    CloseMessage(room);

    // An answer with an empty cell is refused and the answer mode stays.
    ClickSolve(room);
    B().Type("drin");
    B().Key(aKey::kReturn);
    EXPECT_TRUE(room.IsAnswerMode());
    auto messages = B().MessagesShown();
    EXPECT_EQ(messages.back(), "MSG_ANSWER_NOT_ENTERED");

    // A wrong answer leaves the mode and restores the row as it was.
    CloseDialog();
    B().Type("ky");
    ASSERT_EQ(room.GetBoard().GetGroupText("THEME"), "DRINKY");
    B().Key(aKey::kReturn);
    EXPECT_FALSE(room.IsAnswerMode());
    EXPECT_FALSE(room.IsWon());
    messages = B().MessagesShown();
    EXPECT_EQ(messages.back(), "MSG_WRONGANSWER");
    EXPECT_EQ(room.GetBoard().GetGroupText("THEME"), "######");
    CloseDialog();

    // The right answer, in any case, wins: the ticket rises by its width and is taken.
    ClickSolve(room);
    B().Type("drinks");
    B().Key(aKey::kReturn);
    EXPECT_TRUE(room.IsWon());
    EXPECT_FALSE(room.IsAnswerMode());
    EXPECT_FALSE(room.GetPropertys().m_puzzleRunning);
    EXPECT_EQ(room.GetBoard().GetGroupText("W5"), "MILK");
    CSpyItem* ticket = room.GetItem("TICKET");
    EXPECT_TRUE(ticket->IsVisible());
    EXPECT_TRUE(room.IsTicketMoving());
    for (int i = 0; i < 200 && room.IsTicketMoving(); ++i)
        B().Frame();
    EXPECT_FALSE(room.IsTicketMoving());
    EXPECT_GT(ticket->GetDefaultPosition().y - ticket->GetPosition().y,
        static_cast<float>(ticket->GetWidthInt()));
    // No coin leaves the room.
    EXPECT_EQ(Coin(room), nullptr);
    EXPECT_FALSE(B().Item("PUZZLE_WIN")->IsVisible());
    ASSERT_TRUE(B().ClickItem("TICKET"));
    // The ticket flies out; the play controller hands it over when its dialog is done.
    for (int i = 0; i < 100 && room.GetState() != CRoomBase::kItemPicked; ++i)
        B().Frame();
    ASSERT_EQ(room.GetState(), CRoomBase::kItemPicked);
    room.PutPickedItemToInventory();
    EXPECT_TRUE(B().Item("PUZZLE_WIN")->IsVisible());
}

TEST_F(CupOfJoeTest, TheAnswerIsTypedWhereverTheMouseRests)
{
    CCupOfJoe& room = Demo();
    Shuffle(room);
    CloseMessage(room);
    ClickSolve(room);
    // On the game panel the room's mouse handling stops; the keys are the machine's all the same.
    B().MoveTo(40, 400);
    ASSERT_TRUE(B().Dialogs().GetPanel().IsPointOverPanel(40, 400));
    B().Type("drinks");
    EXPECT_EQ(room.GetBoard().GetGroupText("THEME"), "DRINKS");
    B().Key(aKey::kReturn);
    EXPECT_TRUE(room.IsWon());
}

TEST_F(CupOfJoeTest, WithNothingLeftToPayTheLastChanceConcedesAndRestarts)
{
    CCupOfJoe& room = Demo();
    Shuffle(room);
    CloseMessage(room);
    // Every coin spent on letters in no word (the machine then holds all 28).
    for (const char letter : std::string("QXYZB")) {
        Insert(room, Coin(room)->GetName(), 20);
        Buy(room, letter);
        CloseDialog();
        if (room.IsLastChance())
            break;
    }
    ASSERT_TRUE(room.IsLastChance());
    EXPECT_TRUE(room.IsAnswerMode());
    EXPECT_EQ(room.GetMachineCoins().size(), 28u);
    EXPECT_EQ(room.GetAnswerMenu().GetEntries().front().item, room.GetItem("BTN_CONCEDE_GAME"));
    EXPECT_TRUE(room.GetMessageMenu().IsVisible());
    B().Frame();
    CloseMessage(room);
    ASSERT_TRUE(B().ClickItem("BTN_CONCEDE_GAME"));
    EXPECT_TRUE(room.IsLost());
    EXPECT_EQ(B().MessagesShown().back(), "MSG_LOST");
    CloseDialog();
    B().Frame();
    // Restarted in place: shuffling again, start coins handed out again.
    EXPECT_FALSE(room.IsLost());
    EXPECT_FALSE(room.IsLastChance());
    EXPECT_TRUE(room.GetShuffleTimer().IsRunning());
    EXPECT_NE(Coin(room), nullptr);
    EXPECT_EQ(room.GetAnswerMenu().GetEntries().front().item, room.GetItem("BTN_CANCEL"));
}

TEST_F(CupOfJoeTest, SkipWinsOnTheTargetEvenWhileShuffling)
{
    CCupOfJoe& room = Demo();
    ASSERT_TRUE(room.GetShuffleTimer().IsRunning());
    room.Skip();
    EXPECT_TRUE(room.IsWon());
    EXPECT_EQ(room.GetCurrentTheme(), 0);
    EXPECT_EQ(room.GetBoard().GetGroupText("THEME"), "DRINKS");
    EXPECT_FALSE(room.GetShuffleTimer().IsRunning());
    EXPECT_TRUE(room.GetItem("TICKET")->IsVisible());
    EXPECT_EQ(room.GetSkipCount(), 1);
}

TEST_F(CupOfJoeTest, TheNotEnglishWarningKeepsNoInventoryLockInTheRecord)
{
    struct Case {
        const char* language;
        bool warning;
    } const cases[] = { { "English", false }, { "english", true }, { "German", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        B().Settings().language = c.language;
        CCupOfJoe& room = Demo();
        EXPECT_EQ(room.IsWarningUp(), c.warning);
        EXPECT_EQ(room.GetPropertys().m_inventoryUsable, !c.warning);
        if (!c.warning)
            continue;
        EXPECT_TRUE(B().Dialogs().GetPickEvidence().IsVisible());
        // Saved under the warning, the game comes back with the inventory usable.
        const Bytes record = B().Save();
        ASSERT_TRUE(B().Load(record));
        EXPECT_FALSE(room.IsWarningUp());
        EXPECT_TRUE(room.GetPropertys().m_inventoryUsable);
    }
}

TEST_F(CupOfJoeTest, ThinDataEndsEveryDrawAndLoop)
{
    const std::string one = DemoIni(kGood, kTheme1);
    struct Case {
        const char* what;
        std::string ini;
        int theme; // after the shuffle
        const char* logged; // a part of the line, "" for none
    } const cases[] = {
        { "one theme, no target", one, 0, "" },
        { "no theme", DemoIni(kGood, ""), -1, "no theme" },
        { "too few findable letters",
            DemoIni(kGood, kTheme1 + "[Test2]\nW1 = T2_W2\nW2 = T2_W2\nW3 = T2_W2\nW4 = T2_W2\n"
                                     "W5 = T2_W2\nW6 = T2_W2\nTHEME = T2_W2\n"),
            -2, "free letters owed" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a_srand(kSeed);
        CCupOfJoe& room = Demo(c.ini);
        for (int i = 0; i < 200 && room.GetShuffleTimer().IsRunning(); ++i)
            B().Frame();
        ASSERT_FALSE(room.GetShuffleTimer().IsRunning());
        if (c.theme != -2) {
            EXPECT_EQ(room.GetCurrentTheme(), c.theme);
        }
        if (c.theme == -2) {
            // Up to the last free letter the other theme leaves nothing to draw; it ends anyway.
            for (int i = 0; i < 20 && room.GetCurrentTheme() != 1; ++i) {
                room.Reset();
                room.Enter(nullptr);
                for (int f = 0; f < 200 && room.GetShuffleTimer().IsRunning(); ++f)
                    B().Frame();
            }
            EXPECT_EQ(room.GetCurrentTheme(), 1);
        }
        if (*c.logged) {
            EXPECT_TRUE(m_log->contains(c.logged)) << c.logged;
        }
    }
}

TEST_F(CupOfJoeTest, LightsBoxesAndCoinsOfBadSettingsDoNothing)
{
    struct Case {
        const char* what;
        std::string options;
        size_t lights;
        bool boxes;
        bool instantCoin;
    } const cases[] = {
        { "three lights a column", "MoneyHole.moveSpeed = 160\nFindedSmblTime = 1\n"
                                   "Lights.y0 = 100\nLights.yN = 130\nLights.dy = 10\n",
            6, true, false },
        { "no step", "MoneyHole.moveSpeed = 160\nFindedSmblTime = 1\nLights.y0 = 100\n"
                     "Lights.yN = 130\nLights.dy = 0\n",
            0, true, false },
        { "a negative step", "MoneyHole.moveSpeed = 160\nFindedSmblTime = 1\nLights.y0 = 100\n"
                             "Lights.yN = 130\nLights.dy = -5\n",
            0, true, false },
        { "no box life, no coin speed", "MoneyHole.moveSpeed = 0\nFindedSmblTime = 0\n" + kLights,
            14, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCupOfJoe& room = Demo(DemoIni(c.options, kTheme1 + kTheme2 + "[Options]\n"));
        EXPECT_EQ(room.GetLightItems().size(), c.lights);
        EXPECT_EQ(room.GetLeftLights().GetLights().size() + room.GetRightLights().GetLights().size(),
            c.lights);
        EXPECT_EQ(room.GetItem("LIGHT0") != nullptr, c.lights > 1);
        Shuffle(room);
        CloseMessage(room);
        if (!c.boxes) {
            EXPECT_TRUE(m_log->contains("FindedSmblTime"));
            B().Frame();
            EXPECT_TRUE(room.GetBoxes().empty());
        }
        CSpyItem* coin = Coin(room);
        ASSERT_NE(coin, nullptr);
        room.GetPersonage()->GetInventory().RemoveItem(coin->GetName());
        const aRect r = room.GetItem("MONEY_HOLE")->GetRect();
        B().MoveTo(r.x + r.width / 2, r.y + r.height / 2);
        room.SetItemOnCursor(coin, nullptr, nullptr);
        B().Click(r.x + r.width / 2, r.y + r.height / 2);
        if (c.instantCoin) {
            B().Frame();
            EXPECT_EQ(room.GetCoinInFlight(), nullptr);
            EXPECT_EQ(room.GetLettersToBuy(), 1);
        } else {
            EXPECT_EQ(room.GetCoinInFlight(), coin);
        }
    }
}

TEST_F(CupOfJoeTest, EveryPhaseSavesAndLoadsBackByteForByte)
{
    CCupOfJoe& room = Demo();
    B().Frame(5);
    room_record_test::ExpectRoundTrip(room); // shuffling
    const Bytes shuffling = B().Save();
    Shuffle(room);
    room_record_test::ExpectRoundTrip(room); // message up
    CloseMessage(room);
    CSpyItem* coin = Coin(room);
    room.GetPersonage()->GetInventory().RemoveItem(coin->GetName());
    const aRect r = room.GetItem("MONEY_HOLE")->GetRect();
    B().MoveTo(r.x + r.width / 2 + 20, r.y + r.height / 2);
    room.SetItemOnCursor(coin, nullptr, nullptr);
    B().Click(r.x + r.width / 2 + 20, r.y + r.height / 2);
    ASSERT_EQ(room.GetCoinInFlight(), coin);
    room_record_test::ExpectRoundTrip(room); // a coin rolling
    for (int i = 0; i < 200 && room.GetCoinInFlight(); ++i)
        B().Frame();
    ClickSolve(room);
    B().Type("dri");
    room_record_test::ExpectRoundTrip(room); // typing the answer
    B().Type("nks");
    B().Key(aKey::kReturn);
    ASSERT_TRUE(room.IsWon());
    room_record_test::ExpectRoundTrip(room); // won, the ticket rising

    // The shuffle goes on where it was saved.
    ASSERT_TRUE(B().Load(shuffling));
    EXPECT_TRUE(room.GetShuffleTimer().IsRunning());
    EXPECT_FALSE(room.IsWon());
    Shuffle(room);
    EXPECT_EQ(room.GetCurrentTheme(), 0);
}

TEST_F(CupOfJoeTest, RecordsThatDoNotFitTheRoomAreRefusedWhole)
{
    // Without a target the history is used.
    CCupOfJoe& room = Demo(DemoIni(kGood, kTheme1 + kTheme2));
    Shuffle(room);
    const Bytes record = B().Save();
    ASSERT_EQ(room.GetHistory().size(), 1u);
    room_record_test::ExpectEveryCutRefused(room, record, "CCupOfJoe", m_log.get());

    std::vector<std::pair<std::string, Bytes>> bad;
    // A theme of six words.
    const size_t themes = Find(record, Cat({ I32(2), I32(7), Text("COFFEE") }));
    ASSERT_NE(themes, std::string::npos);
    Bytes pairs = record;
    pairs[themes + 4] = 6;
    bad.emplace_back("pairs", pairs);
    // A mask shorter than its word.
    const size_t mask = Find(record, Text("COFFEE"), themes) + 7;
    Bytes shortMask = record;
    shortMask.erase(shortMask.begin() + static_cast<std::ptrdiff_t>(mask));
    bad.emplace_back("shortMask", shortMask);
    // A history index past the themes, and a history holding every index.
    const size_t history = record.size() - 6;
    Bytes past = record;
    past[history + 4] = 2;
    bad.emplace_back("past", past);
    Bytes every(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(history));
    every = Cat({ every, I32(2), { 0, 0, 1, 0 } });
    bad.emplace_back("every", every);
    // A column of one light fewer than the light items.
    const size_t left = Find(record, Cat({ I32(7), F32(24.f), F32(70.f) }));
    ASSERT_NE(left, std::string::npos);
    Bytes lights = record;
    lights[left] = 6;
    lights.erase(lights.begin() + static_cast<std::ptrdiff_t>(left + 4),
        lights.begin() + static_cast<std::ptrdiff_t>(left + 16));
    bad.emplace_back("lights", lights);
    room_record_test::detail::ExpectRefused(room, bad, "CCupOfJoe", m_log.get());
}

// The golden record: a coin in, a letter bought, "dri" typed as the answer.
TEST_F(CupOfJoeTest, AGoldenRecordOfAnAnswerBeingTypedReloads)
{
    CCupOfJoe& room = Demo();
    room_record_test::ExpectGoldenReloads(room, "CupOfJoe.rec");
    EXPECT_TRUE(room.IsAnswerMode());
    EXPECT_FALSE(room.IsWon());
    EXPECT_FALSE(room.GetShuffleTimer().IsRunning());
}

} // namespace
