// Anagram: the anagram puzzle (room key "Anagram"). A phrase of the room's texts is shown with its
// letters shuffled, one letter per scene item, each word on a row of its own. A click selects a
// letter (red), a click on another exchanges the two: both fly to each other's place. Once every
// letter stands where its character belongs (either of two equal letters counts), the letters turn
// green, the message "VESKA_FINALMSG" shows and so does "WINPUZZLE". The panel's Solve puts every
// letter home.
//
// Content: the letter slots "LET1".."LET<n>" (one-line text objects, counted while they exist; the
// first one's place in the room data is where the layout starts), "WINPUZZLE". A slot that two
// letters share is cloned as "LET<k>Clone" (k = 1, 2, ... in the order made). room.ini:
// [OPTIONS] `prefixInvent` (the inventory item prefix + "1" is taken away at the layout),
// `timefly` (seconds a fly lasts; 0 or less: a letter lands at once), `rand` (the slot number of
// each successive letter, used in a cycle; without one the letters take the slots in order);
// [STRING] `string` (the text key of the phrase); [TextRand] `textrand` (the number of prepared
// shuffles) and `RAND<v>` (v from 1: for each slot, the index of the letter shown there; one that
// is no permutation of the letters is refused for a random one). Texts: the phrase, "HINT",
// "VESKA_FINALMSG". Sounds (each optional): "anagram_symbol_choose", "anagram_symbol_exchange",
// "anagram_puzzle_complete". The shuffle reseeds the random numbers from the resource manager's
// clock when the letters are made.
//
// Record: the room's own, then u8 layout pending (1 ends the record); u8 solved, u8 finished; per
// letter in phrase order u8 in place, i32 position count, that many (f32 x, f32 y), f32 angle; the
// selected letter's item reference; i32 fly count, per fly its item reference and f32 target x, y;
// u32 the saved text colour. Refused whole when a count, flag, item or number is none a saved room
// holds (a letter of another room, a flying letter selected, a letter flying twice).
#pragma once

#include "Seekplay/Puzzles/ScrAdapterBase.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class aSoundBase;

class Anagram : public CRoomBase {
public:
    SPY_ROOM_CLASS("Anagram")

    // Text colours of the letters, ARGB.
    static constexpr uint32_t kSelectedText = 0xFFFF0000;
    static constexpr uint32_t kNormalText = 0xFF000000;
    static constexpr uint32_t kSolvedText = 0xFF00FF00;

    struct Letter {
        CSpyItem* item = nullptr; // the room's
        std::wstring text;
        float angle = 0.f;
        // Where the letter may stand, screen points: its home slot first, then those of the
        // letters with the same character.
        std::vector<aVector2> positions;
        bool inPlace = false;
    };

    struct FlyItem {
        aVector2 target;
        aVector2 start;
        CSpyItem* item = nullptr;
    };

    Anagram();
    ~Anagram() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the options, the sounds and the letters of the phrase (not laid out).
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then the layout pending, no fly, no selection, the free slots hidden.
    void Reset() override;
    // The room's, then a pending layout: the letters shuffled onto the slots.
    void Enter(CSpyItem* entryItem) override;
    // The flies move (not once solved), then the room's.
    int32_t Update(float dt, bool paused) override;
    // A click on a letter selects it, deselects it or exchanges it with the selected one; other
    // items are the room's. Nothing once finished.
    void UpdateMouse(float dt) override;
    // Counts the skip; unsolved, every letter home at once.
    void Skip() override;
    // The hint text in the tip balloon.
    void ShowHint() override;
    bool IsHintAvailable() const override { return !m_solved; }

    // The next value of the rand list, in a cycle; 0 when the list is empty.
    int32_t NextRandSlot();

    bool IsLayoutPending() const { return m_layoutPending; }
    bool IsSolved() const { return m_solved; }
    bool IsFinished() const { return m_finished; }
    int32_t GetSlotCount() const { return m_slotCount; }
    float GetTimeFly() const { return m_timeFly; }
    const std::string& GetPrefixInvent() const { return m_prefixInvent; }
    const std::vector<int32_t>& GetRandList() const { return m_rand; }
    const std::vector<std::shared_ptr<Letter>>& GetLetters() const { return m_letters; }
    const std::vector<int32_t>& GetSpaces() const { return m_spaces; }
    const std::vector<std::shared_ptr<FlyItem>>& GetFlyItems() const { return m_flyItems; }
    CSpyItem* GetSelected() const { return m_selected; }
    uint32_t GetSavedColor() const { return m_savedColor; }
    bool IsFlying(const CSpyItem* item) const;
    // The letter shown by the item, or null.
    const Letter* LetterOf(const CSpyItem* item) const;

private:
    void ReleaseItemRefs() override;
    void SetupLetters();
    void LayoutLetters();
    // The shuffle: for each slot, the index of the letter shown there; always a permutation.
    std::vector<size_t> ShuffleOrder();
    // Every letter's flag from where it stands (a flying one keeps its own); all in place and
    // none flying: solved.
    void CheckSolved();
    void AutoSolve();
    void StartFly(CSpyItem* item, const aVector2& target);
    void PlaySound(aSoundBase* sound) const;
    bool LetterItemNamed(const std::string& name, CSpyItem*& item) const;

    CScrAdapterBase m_screen;
    bool m_layoutPending = false;
    bool m_solved = false;
    bool m_finished = false;
    std::string m_prefixInvent;
    int32_t m_slotCount = 0;
    std::vector<int32_t> m_rand;
    size_t m_randCursor = 0;
    std::vector<std::shared_ptr<Letter>> m_letters;
    std::vector<bool> m_slotUsed;
    std::vector<int32_t> m_spaces;
    CSpyItem* m_selected = nullptr;
    float m_timeFly = 0.f;
    uint32_t m_savedColor = 0;
    std::vector<std::shared_ptr<FlyItem>> m_flyItems;
    int32_t m_cloneCount = 0;
    aSoundBase* m_chooseSound = nullptr;
    aSoundBase* m_exchangeSound = nullptr;
    aSoundBase* m_completeSound = nullptr;
};
