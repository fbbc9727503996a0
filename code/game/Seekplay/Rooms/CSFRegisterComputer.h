// CSFRegisterComputer: the first records terminal (room key "CSFRegisterComputer"), used by
// several cases, each with its own room_ext.ini. The player types search words into the four
// query boxes and searches (CRecordsSearchRoom: a typed word marks the first equal keyword word
// not yet found). A found search shows the case's result and, by the case ([SETUP] "inv"), a short
// sequence of screen items and messages; the player then clicks "CONTINUE_BTN" (shown by the
// room's data or events), which completes the room with "WINPUZZLE". Skip is offered only once the
// data shows "SOLVE_BTN".
//
// Variants ("inv"): 2, 3 and 5 each have a title step (signal item "INPUT_INV<n>" puts the text
// "TITLE_INV<n>_TEXT" into "TITLE_TEXT"), a result ("TEXT_INV<n>_RESULT" into "RESULT_TEXT",
// "SEARCH_INV<n>" shown, a message) and steps after it, each waiting for the message before it to
// close: 2 hides the search screen with "MSG_INV2_INPUT_V1D3" and "PLUG_FOR_RULLAMSG", then plays
// "#H_INDEX_OUT"; 3 shows "SHOW_TASK_CD_YELLOW" and takes Back away; 5 plays "#H_INDEX_OUT" and
// hides the search screen, and its "CONTINUE_BTN" says "MSG_INV5_FAXFORVESKA". "#H_INDEX_IN"
// shows on the first entry (not for 5) and plays on its first click; "#H_V2D5_IN" plays on every
// click; while "#H_V1D3_IN" shows (2) its animation never stays stopped. Failure messages:
// "MSG_INV2_MANYARTICLES", "MSG_INV2_SEARCH_FAILD". The variant's items are looked up once and a
// missing one logged once; its steps then pass over it.
//
// Record: the room's own, then the boxes' record, i32 variant, u8 first entry, editing, message
// shown, index clicked, many articles, completed (0 or 1 each), and the sound states of the wrong,
// right and click sounds.
#pragma once

#include "Seekplay/Puzzles/RecordsSearch.h"

#include <cstdint>

class CSFRegisterComputer : public CRecordsSearchRoom {
public:
    SPY_ROOM_CLASS("CSFRegisterComputer")

    CSFRegisterComputer();
    ~CSFRegisterComputer() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The search's reset, then the first entry pending and no step taken.
    void Reset() override;
    // The room's, then "#H_INDEX_IN" on the first entry (not for variant 5).
    void Enter(CSpyItem* entryItem) override;
    // Typing, the Solve signal and the variant's steps, then the room's frame.
    int32_t Update(float dt, bool paused) override;
    // The keyword texts typed and the result shown; typing is over.
    void Skip() override;
    // The "#H_" items' clicks; nothing at all once completed.
    void UpdateMouse(float dt) override;
    void ShowSearchResult() override;

    int32_t GetTaskVariant() const { return m_taskVariant; }
    bool IsMessageShown() const { return m_messageShown; }
    bool IsIndexInClicked() const { return m_indexInClicked; }

protected:
    records_search::WordMatch Matching() const override
    {
        return records_search::WordMatch::FirstUnfound;
    }
    const char* ManyArticlesKey() const override { return "MSG_INV2_MANYARTICLES"; }
    const char* SearchFailedKey() const override { return "MSG_INV2_SEARCH_FAILD"; }
    void ReadSetup() override;
    void ClickContinue() override;

private:
    void ReleaseItemRefs() override;
    // The items of the room and of its variant, looked up once (again when a save brings another
    // variant).
    void BindVariantItems();
    // The variant's step of this frame.
    void StepVariant();
    void SetTitle(const char* key);
    // Shown and its animation played.
    void Play(CSpyItem* item);

    int32_t m_taskVariant = 0;
    bool m_messageShown = false;
    bool m_indexInClicked = false;

    // Looked up once, with the items.
    struct Items {
        CSpyItem* solveButton = nullptr;
        CSpyItem* titleText = nullptr;
        CSpyItem* indexIn = nullptr;
        CSpyItem* v2d5In = nullptr;
        CSpyItem* indexOut = nullptr;
        CSpyItem* v1d3In = nullptr;
        CSpyItem* input = nullptr; // INPUT_INV<variant>
        CSpyItem* search = nullptr; // SEARCH_INV<variant>
        CSpyItem* plug = nullptr;
        CSpyItem* cdYellow = nullptr;
    } m_parts;
};
