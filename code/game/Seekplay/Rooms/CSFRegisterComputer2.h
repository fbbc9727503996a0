// CSFRegisterComputer2: the second records terminal (room key "CSFRegisterComputer2"). The player
// types search words into the four query boxes and searches (CRecordsSearchRoom: a typed word
// marks every equal keyword word). A found search puts "TEXT_RESULT" into "RESULT_TEXT", shows
// "HYPERLINK" and gives the personage the room task "ROOM_TASK_2"; clicking the hyperlink swaps
// the search screen for "ARTICLE" and "CONTINUE_BTN"; clicking that says "MSG_WIN" and completes
// the room with "WINPUZZLE". Skip is offered from the start and types the first keyword text.
// Failure messages: "MSG_MANYARTICLES", "MSG_SEARCH_FAILD". "HYPERLINK" and "ARTICLE" are looked
// up once and a missing one logged once; its step then passes over it.
//
// Record: the room's own, then the boxes' record, u8 first entry, editing, many articles,
// completed (0 or 1 each), and the sound states of the wrong, right and click sounds.
#pragma once

#include "Seekplay/Puzzles/RecordsSearch.h"

#include <cstdint>

class CSFRegisterComputer2 : public CRecordsSearchRoom {
public:
    SPY_ROOM_CLASS("CSFRegisterComputer2")

    CSFRegisterComputer2();
    ~CSFRegisterComputer2() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The search's reset, then the first entry pending and Skip offered.
    void Reset() override;
    void Enter(CSpyItem* entryItem) override;
    // Typing, then the room's frame.
    int32_t Update(float dt, bool paused) override;
    // The first keyword text typed and the result shown; typing is over.
    void Skip() override;
    // The hyperlink opens the article (the room then handles the same click); nothing at all once
    // completed.
    void UpdateMouse(float dt) override;
    void ShowSearchResult() override;
    // The search room's, with the hyperlink first while it shows.
    void UpdateHintTargets() override;

protected:
    records_search::WordMatch Matching() const override { return records_search::WordMatch::Every; }
    const char* ManyArticlesKey() const override { return "MSG_MANYARTICLES"; }
    const char* SearchFailedKey() const override { return "MSG_SEARCH_FAILD"; }
    void ClickContinue() override;

private:
    void ReleaseItemRefs() override;

    CSpyItem* m_hyperlink = nullptr;
    CSpyItem* m_article = nullptr;
    CSpyItem* m_continue = nullptr;
};
