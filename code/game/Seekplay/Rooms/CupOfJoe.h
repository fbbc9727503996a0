// CCupOfJoe: the coin word game (room key "CupOfJoe"). A machine shows six hidden words and the
// common theme that links them above an alphabet. Coins (MONEY2..MONEY29, clones of MONEY1) and
// tokens (TOKEN1..TOKEN5) dropped into the slot each buy one letter, which opens wherever it occurs;
// a few letters are free at the start of each game and the machine pays a coin back after
// nSmblsToVinACoin found letters. SOLVE lets the player type the theme; the right answer issues
// the ticket, and taking it shows "PUZZLE_WIN". With nothing left to pay the player gets a last
// chance to answer; conceding restarts the machine.
//
// room.ini: [GroupNames] Names (seven group names: six words, then the theme), chars (text key of
// the alphabet, in capitals), OpenAtStartChars, wordsx, wordsdx, wordsy (five rows: three of
// words, the theme, the alphabet); [Test1], [Test2], ... one per theme: a text key per group name,
// optional autoshowwords and disabledStartGenWords (text keys of letters opened first / never
// opened for free); [Options] entertheme.x/.y, MoneyHole.moveSpeed, TicketHole.moveSpeed,
// SimpleTimer.time, SimpleTimer.count, nTargetTest (optional), nSmblsToVinACoin, FindedSmblTime,
// Lights.y0/.yN/.dy/.x1/.x2/.r. The board font is "fonts:Font_CapOJoe.ini". Texts of the room's
// section: the words, MSG_NotFindSymbols, MSG_NoManey, MSG_ANSWER_NOT_ENTERED, MSG_WRONGANSWER,
// MSG_LOST, NOT_ENGLISH_WARNING. Sounds "cupojoe_*".
//
// Record, after the room's own part (little-endian, no padding): the board's record; alphabet + 0;
// i16 theme index; theme group name + 0; u16 found count; i32 target theme; u16 letters to buy;
// u16 free letters; u16 letters per bonus coin; u8 answer mode; saved theme row + 0; u8 won; the
// shuffle timer's record; refs MONEY_HOLE, MONEY_HOLE_LEFT, MONEY_HOLE_RIGHT, the coin in flight;
// u8 side; f32 coin speed; u8 direction; i32 machine coin count and refs; the coin list (i32 count,
// refs); refs TICKET, TICKET_HOLE; f32 ticket speed; u8 ticket moving; i32 box count and per box
// f32 x, y, age; f32 box life; the left, right (wave) and slot lamp chains' records; the answer
// menu's record; f32 answer x, y, theme row home x, y; the message menu's record; f32 Lights.r;
// refs MONEY1, COUNT_INFO; u8 last chance, message panel seen, lost; i32 theme count and per theme
// i32 pair count, per pair word + 0 and mask + 0, free-first letters + 0, excluded letters + 0;
// u8 start coins owed; i32 history count and i16 indexes. Refs are item references (ItemRefs.h).
// A record whose themes, masks, history or lights do not fit the room is refused whole.
#pragma once

#include "Seekplay/Puzzles/AnimatedLights.h"
#include "Seekplay/Puzzles/LetterBoard.h"
#include "Seekplay/Puzzles/Menu.h"
#include "Seekplay/Puzzles/ScrAdapterBase.h"
#include "Seekplay/Puzzles/Timers.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "gui/a_guievents.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GUI {
class StaticText;
}

class CCupOfJoe : public CRoomBase {
public:
    SPY_ROOM_CLASS("CupOfJoe")

    // The alphabet's group on the board.
    static constexpr const char* kAlphabetGroup = "chars";
    static constexpr int kCoinCount = 28; // MONEY2..MONEY29
    static constexpr int kStartCoins = 5;
    // Each column holds at most this many lights, however the data spaces them.
    static constexpr int kMaxLightsPerColumn = 256;

    struct SPair {
        std::string mask; // the word with "#" for every non-blank byte, once its game started
        std::string word; // upper case
    };
    struct STheme {
        std::vector<SPair> words; // one per group name; the last is the common theme
        std::string freeFirst;
        std::string excluded;
    };
    struct SBox {
        float x = 0.f; // board position of the found cell
        float y = 0.f;
        float age = 0.f;
    };

    CCupOfJoe();
    ~CCupOfJoe() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    void Reset() override;
    void Enter(CSpyItem* entryItem) override;
    int32_t Update(float dt, bool paused) override;
    void UpdateMouse(float dt) override;
    void UpdateMouseWithItem(float dt) override;
    void PutPickedItemToInventory() override;
    void Skip() override;
    void RenderItems() override;
    void RenderCursorItem() override;

    // The rules (public for tests).
    void StartTest(int32_t index);
    // True when nothing opened (and openAll is false).
    bool OpenLetter(uint8_t letter, bool openAll);
    bool BuyLetter(int32_t index, bool showMessage, bool consumeAlways);
    bool CheckAnswer();
    void ToggleAnswerMode();

    const CLetterBoard& GetBoard() const { return m_board; }
    CLetterBoard& GetBoard() { return m_board; }
    const std::vector<STheme>& GetThemes() const { return m_themes; }
    const std::vector<std::string>& GetGroupNames() const { return m_groupNames; }
    const std::string& GetAlphabet() const { return m_alphabet; }
    int16_t GetCurrentTheme() const { return m_currentTheme; }
    const std::string& GetThemeGroup() const { return m_themeGroup; }
    uint16_t GetFoundCount() const { return m_foundCount; }
    int32_t GetTargetTheme() const { return m_targetTheme; }
    uint16_t GetLettersToBuy() const { return m_lettersToBuy; }
    bool IsAnswerMode() const { return m_answerMode; }
    bool IsWon() const { return m_won; }
    bool IsLost() const { return m_lost; }
    bool IsLastChance() const { return m_lastChance; }
    bool AreStartCoinsOwed() const { return m_startCoinsOwed; }
    bool IsWarningUp() const { return m_warning; }
    const std::vector<CSpyItem*>& GetMachineCoins() const { return m_machineCoins; }
    const std::vector<CSpyItem*>& GetCoins() const { return m_coins; }
    const cSimpleTimer& GetShuffleTimer() const { return m_shuffle; }
    const std::vector<int16_t>& GetHistory() const { return m_history; }
    const std::vector<SBox>& GetBoxes() const { return m_boxes; }
    CSpyItem* GetCoinInFlight() const { return m_coin; }
    bool GetCoinSide() const { return m_coinSide; }
    bool GetCoinInto() const { return m_coinInto; }
    bool IsTicketMoving() const { return m_ticketMoving; }
    const cAnimatedLightsWave& GetLeftLights() const { return m_left; }
    const cAnimatedLightsWave& GetRightLights() const { return m_right; }
    const cAnimatedLights& GetSlotLamps() const { return m_slotLamps; }
    const std::vector<CSpyItem*>& GetLightItems() const { return m_lightItems; }
    const cMenu& GetAnswerMenu() const { return m_answerMenu; }
    const cMenu& GetMessageMenu() const { return m_messageMenu; }
    float GetCoinSpeed() const { return m_coinSpeed; }
    float GetBoxLife() const { return m_boxLife; }

private:
    void ReleaseItemRefs() override;
    void ReadGroupNames();
    void ReadThemes();
    void ReadOptions();
    void MakeLights();
    void MakeItems();
    // The item of that name, or a new clone of the source under it.
    CSpyItem* Clone(const std::string& source, const std::string& name);
    std::string Text(const std::string& key) const;
    void Play(const char* sound) const;

    void ResetMachine();
    void PlaceLights();
    void UpdateMachine(float dt);
    void MoveCoin(float dt);
    void MoveTicket(float dt);
    void ColourLightItems(const cAnimatedLights& chain, size_t first);
    void BringSlotToFront(bool lamps);
    bool StartInsertion();
    void BuyAtMouse();
    void UpdateSolveButton(bool& stop);
    // The board's frame (typing, cell clicks, cursor keys) and Enter in the answer menu.
    void UpdateBoard(float dt, const CInputSource& input);

    void OpenFreeLetters(const STheme& theme);
    // The alphabet cell is available, its letter not excluded, and opening it shows a new cell.
    bool IsFreeCandidate(int32_t index, const STheme& theme) const;
    bool OpenAlphabetIndex(int32_t index, int32_t& owed);
    void PayBonusCoin();
    void CheckOutOfTokens();
    void Win();
    void OnShuffleTick();
    void OnShuffleFinished();
    void OnCancel();
    void OnEnterSolution();
    void GiveStartCoins();
    void OnTokenArrived();
    void EnableLetterPurchase();
    void DisableLetterPurchase();
    void FlashCaptions();
    void ShowPanelText(const char* item, uint32_t tint);
    void ShowWarning();
    CSpyItem* CoinPicture(CSpyItem* item) const;
    static bool IsCoinOrToken(const CSpyItem* item);

    // The room's placement, read by the board and the lights.
    CScrAdapterBase m_adapter;
    CLetterBoard m_board;

    std::string m_alphabet;
    std::vector<std::string> m_groupNames;
    std::vector<STheme> m_themes;
    int16_t m_currentTheme = -1;
    std::string m_themeGroup;
    uint16_t m_foundCount = 0;
    int32_t m_targetTheme = -1;
    uint16_t m_lettersToBuy = 0;
    uint16_t m_freeLetters = 0;
    uint16_t m_lettersPerCoin = 0;
    bool m_answerMode = false;
    std::string m_savedThemeRow;
    bool m_won = false;
    bool m_lost = false;
    bool m_lastChance = false;
    bool m_startCoinsOwed = true;
    bool m_winDone = false; // Win ran its body

    std::vector<CSpyItem*> m_machineCoins;
    std::vector<CSpyItem*> m_coins;
    cSimpleTimer m_shuffle;
    std::vector<int16_t> m_history;
    aVector2 m_themeHome;
    aVector2 m_answerPos;

    // Presentation.
    CSpyItem* m_hole = nullptr;
    CSpyItem* m_holeLeft = nullptr;
    CSpyItem* m_holeRight = nullptr;
    CSpyItem* m_enterToken = nullptr;
    CSpyItem* m_lamps[3] = {};
    CSpyItem* m_coin = nullptr;
    bool m_coinSide = false;
    bool m_coinInto = false;
    float m_coinSpeed = 0.f;
    CSpyItem* m_ticket = nullptr;
    CSpyItem* m_ticketHole = nullptr;
    float m_ticketSpeed = 0.f;
    bool m_ticketMoving = false;
    std::vector<SBox> m_boxes;
    float m_boxLife = 0.f;
    cAnimatedLightsWave m_left;
    cAnimatedLightsWave m_right;
    cAnimatedLights m_slotLamps;
    std::vector<CSpyItem*> m_lightItems;
    cMenu m_answerMenu;
    cMenu m_messageMenu;
    bool m_messageSeen = false;
    bool m_boardRead = false; // the board took this frame's keys
    CSpyItem* m_solve = nullptr;
    CSpyItem* m_solvePushed = nullptr;
    CSpyItem* m_solveDisabled = nullptr;
    CSpyItem* m_disabledScreen = nullptr;
    CSpyItem* m_money1 = nullptr;
    CSpyItem* m_countInfo = nullptr;
    float m_lightsR = 0.f;
    float m_lightsY0 = 0.f;
    float m_lightsYN = 0.f;
    float m_lightsDy = 0.f;
    float m_lightsX1 = 0.f;
    float m_lightsX2 = 0.f;
    size_t m_leftCount = 0; // light items of the left column; the right's follow

    // The not-English warning.
    std::unique_ptr<GUI::StaticText> m_warningText;
    bool m_warning = false;

    // The timer's and the answer buttons' subscribers.
    bool HandleTick(const GUI::EventArgs&) { OnShuffleTick(); return true; }
    bool HandleFinish(const GUI::EventArgs&) { OnShuffleFinished(); return true; }
    bool HandleCancel(const GUI::EventArgs&) { OnCancel(); return true; }
    bool HandleEnter(const GUI::EventArgs&) { OnEnterSolution(); return true; }
    GUI::_memberBinder<CCupOfJoe> m_onTick{ &CCupOfJoe::HandleTick, this };
    GUI::_memberBinder<CCupOfJoe> m_onFinish{ &CCupOfJoe::HandleFinish, this };
    GUI::_memberBinder<CCupOfJoe> m_onCancel{ &CCupOfJoe::HandleCancel, this };
    GUI::_memberBinder<CCupOfJoe> m_onEnter{ &CCupOfJoe::HandleEnter, this };
};
