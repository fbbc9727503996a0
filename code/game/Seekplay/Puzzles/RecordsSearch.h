// The records search of the register terminals: the player types search words into four one-line
// query boxes and searches with Enter or the search button; the words are matched against the
// keyword texts of the room's texts under one counting rule. A search is found (the room's own
// result), failed (a message, the boxes emptied) or has too many articles (some keyword texts
// matched but not enough: another message, the boxes keep their words).
//
// A keyword text, and a typed text, is cut into words at commas and blanks. A typed word that no
// keyword word equals (compared with A to Z lower-cased) fails the whole search; otherwise it
// marks keyword words found: the first terminal marks the first equal word not yet found (else
// the first equal one), so a word shared by two keyword texts is found in both when typed
// twice; the second terminal marks every equal word. A keyword text is matched when all its
// words are found (one without words always is). The rule then counts the matched texts: all of
// them, at least N, or the first N in a row.
//
// CRecordsSearchRoom is the room both terminals stand on. Data: room_ext.ini [SEARCH] "gname"
// (the prefix of the keyword text keys: prefix1, prefix2, ... up to the first missing text),
// "mustbeall" (1: every text), "mustbeanycount" N, "mustbefirstcount" N (tested in that order);
// items "EDIT1".."EDIT4" (text objects: the boxes), "SEARCH_BTN", and the search screen
// "PROMT", "RESULT_TEXT"; sounds "pc_result_wrong", "pc_result_right", "pc_click_button",
// "pc_symbol_print" (typing). The items and sounds are looked up once, a missing item logged once
// with the room's name and its step skipped.
//
// The records of the terminals begin with the boxes' record; each terminal writes its own fields
// after it and ends with the three sound-state records (wrong, right, click).
#pragma once

#include "Seekplay/Puzzles/EditBox.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "gui/a_guievents.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class aSoundBase;

namespace records_search {

// How a typed word marks the keyword words equal to it.
enum class WordMatch {
    FirstUnfound, // the first equal word not yet found, else the first equal one
    Every, // every equal word
};

// The counting rule; the first flag set decides.
struct Rule {
    bool all = false; // every keyword text
    bool anyCount = false; // at least `count` keyword texts
    bool firstCount = false; // the first `count` keyword texts in a row
    int32_t count = 0;
};

// The same length and the same bytes.
bool StrEqual(std::string a, std::string b);

// Whether the typed texts find the record; `matchedCount` gets the texts the rule counted (0
// when a typed word is no keyword word, or without a rule).
bool MatchRecords(const std::vector<std::string>& typed, const std::vector<std::string>& keywords,
    const Rule& rule, WordMatch match, uint16_t& matchedCount);

} // namespace records_search

class CRecordsSearchRoom : public CRoomBase {
public:
    static constexpr int kBoxes = 4;

    CRecordsSearchRoom();
    ~CRecordsSearchRoom() override;

    // The room's, then the search: sounds, ReadSetup, the keyword texts and rule, the boxes.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then every box emptied and editable, no focus, typing on, no articles pending,
    // not completed, the first entry pending.
    void Reset() override;
    // The room's, then, while typing is on and no box has the focus, the first box takes it: what
    // the player types on arriving goes into the form.
    void Enter(CSpyItem* entryItem) override;
    // The room's, then the focused box's caret while typing is on.
    void RenderItems() override;
    // The search button searches; a box takes the focus; CONTINUE_BTN clicks, says the terminal's
    // ClickContinue, completes the room and hides.
    bool ClickAtFocusedItem() override;
    // The room's, without the search form once the search is found.
    void UpdateHintTargets() override;

    // The boxes' texts in order through MatchRecords; typing stays on unless found, and a
    // failure that matched some text leaves the too-many-articles message pending.
    bool RunSearch();
    // The search handler of Enter and the search button: found disables the button, shows the
    // result and ends the Solve offer; otherwise the failure outcome. Always handled.
    bool OnSearch(const GUI::EventArgs& args);
    // The message of the failure; a failed search empties the boxes and gives the first one the
    // focus, so that the next search is typed straight after the message.
    void ShowSearchFailure();
    virtual void ShowSearchResult() = 0;

    bool IsEditing() const { return m_editing; }
    bool IsManyArticles() const { return m_manyArticles; }
    bool IsCompleted() const { return m_completed; }
    bool IsFirstEntry() const { return m_firstEntry; }
    const std::vector<std::string>& GetKeywordTexts() const { return m_keywordTexts; }
    const records_search::Rule& GetRule() const { return m_rule; }
    cEditBoxManager* GetBoxes() const { return m_editBoxes.get(); }

protected:
    // What sets the terminals apart.
    virtual records_search::WordMatch Matching() const = 0;
    virtual const char* ManyArticlesKey() const = 0;
    virtual const char* SearchFailedKey() const = 0;
    // Read between the sounds and the search section.
    virtual void ReadSetup() { }
    // What the terminal says or changes on the click on "CONTINUE_BTN", before the room
    // completes.
    virtual void ClickContinue() = 0;

    // The boxes edit this frame while the room is not completed and typing is on.
    void UpdateSearch(float dt);
    // The first `texts` keyword texts typed into the boxes (as far as there are boxes), the
    // search run for its bookkeeping, the button disabled and the result shown. Typing ends
    // whatever the search gave: the result is on the screen.
    void SolveSearch(size_t texts);
    // The room's Skip: while typing, SolveSearch with `texts`; in any case the Solve offer ends.
    void SkipSearch(size_t texts);
    // The end of every result: the boxes read-only (they keep their texts), the right sound, the
    // hint targets rebuilt for what the result shows.
    void FinishResult();
    // "PROMT", the boxes' items, "RESULT_TEXT" and "SEARCH_BTN" hidden.
    void HideSearchScreen();
    // The room's text of the key in the room's section ("" and a log line when missing).
    std::wstring RoomText(const std::string& key) const;
    // The first box takes the keyboard focus.
    void FocusFirstBox();
    // The item, looked up once here; a missing one is logged once with the room's name.
    CSpyItem* LookUp(const char* name);
    // WINPUZZLE shown, completed, the Solve offer over; nothing the second time.
    void CompleteSearchRoom();
    // Solve off, its button hidden.
    void EndSolveOffer();
    void ReleaseItemRefs() override;

    // The fields both terminals' records hold, read before any is applied.
    struct SearchRecord {
        cEditBoxManager::Record boxes;
        bool firstEntry = true;
        bool editing = true;
        bool manyArticles = false;
        bool completed = false;
        std::vector<uint8_t> sounds; // the three sound-state records as saved
    };
    // The boxes, the flags and the sounds of the record.
    void ApplySearchRecord(const SearchRecord& record);

    // The record's parts: the boxes' record first; the three sound states last.
    void SaveBoxes(aByteWriter& out) const;
    bool ReadBoxes(
        aByteReader& in, const cLoadContext& context, cEditBoxManager::Record& boxes) const;
    void ApplyBoxes(const cEditBoxManager::Record& boxes);
    void SaveSounds(aByteWriter& out) const;
    // The records checked and kept as saved, to be applied by ApplySounds.
    static bool ReadSounds(aByteReader& in, std::vector<uint8_t>& saved);
    void ApplySounds(const std::vector<uint8_t>& saved);

    std::unique_ptr<cEditBoxManager> m_editBoxes;
    std::vector<std::string> m_keywordTexts;
    records_search::Rule m_rule;
    bool m_editing = true;
    bool m_manyArticles = false;
    bool m_completed = false;
    bool m_firstEntry = true;
    aSoundBase* m_soundWrong = nullptr;
    aSoundBase* m_soundRight = nullptr;
    aSoundBase* m_soundClick = nullptr;
    CSpyItem* m_searchButton = nullptr;
    CSpyItem* m_resultText = nullptr;
    std::array<CSpyItem*, kBoxes> m_boxItems {};

private:
    void ReadSearchSection();
    bool OnEnter(const GUI::EventArgs& args) { return OnSearch(args); }

    GUI::_memberBinder<CRecordsSearchRoom> m_onSearch { &CRecordsSearchRoom::OnEnter, this };
    // Names looked up and found missing since the items were made.
    std::vector<std::string> m_missing;
};
