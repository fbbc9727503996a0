// CPoliceComputer: the crime-database terminal (room key "PoliceComputer"). Five screens made of
// the room's items: a main page with two buttons, an enter-name page with a one-line field, a
// profile page of cell groups, an error page and a result page. Up to two tasks, each switched on
// by the room's data: a name search (every configured name typed, in any order) and a killer check
// (the suspect's profile marked on the cells and submitted; a wrong profile opens the error page
// and queues one remark per kind of mistake). Once every enabled task is solved the room shows
// "PUZZLE_COMPLITE". The panel's Solve fills in what the room may fill in (the profile; the names
// only in a room with "INV5").
//
// Content (items of the room): "SUBMIT", "ESCAPE", "BTN_LOOKNAME", "BTN_KILLER", "CHECK_LUN",
// "CHECK_KILLER", "MESSAGE", "MSG_EPD", "ERR", "EDITBOXTEXT" (a text object: the field),
// "CAPTION_CRIME_COMPUTER", "CAPTION_CRIME_COMPUTER_TEXT", the groups "ENTERNAME", "PROFILE" and
// "RESULT" (decorations of their pages); optional "INV5", "FIND_RESULTS" (in a room with "INV5"
// the names' result, hidden on the profile's), "PROFILE_TITLE_TEXT" (hidden on the names' result),
// "REPORT_TEXT" (hangs centred on the cursor), "PUZZLE_COMPLITE" and the "<button>_GRAYED" look of
// a button greyed out. room.ini's section "CellsManager" is the profile form. room_ext.ini:
// [editbox] name = the names to find, each a list of texts "<name>_1", "<name>_2", ... of the room
// (its accepted forms, words in any order); [menu] lookname, killer = 0 no task (button removed),
// 1 the task, 2 no task (button greyed). Texts: "NO_PERSON", "NO_INF", "MSG_ENTERWRONGNAME",
// "MSG_NAMES_CHEK", "ROOM_TASK_<n>", "FIND_RESULTS2" and the form's "ERROR_..." codes. Sounds
// (each optional): "pc_button_mouseclick", "pc_button_mouseover", "pc_type_symbol",
// "pc_result_failed", "pc_result_complete".
//
// Record: the room's own, then the submit and escape references, u8 swallow-Enter, the pages'
// records (main, enter-name, error, profile, result), the field's record, the name task's check
// mark and button references and u8 solved, the killer task's likewise, the form's record, i32 the
// count of names found and i32 each (in finding order), i32 where the error page returns (0 none,
// 1 the enter-name page, 2 the profile page). Refused whole when any part does not fit.
#pragma once

#include "Seekplay/Puzzles/CellsManager.h"
#include "Seekplay/Puzzles/EditBox.h"
#include "Seekplay/Puzzles/Menu.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "gui/a_guievents.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPoliceComputer : public CRoomBase {
public:
    SPY_ROOM_CLASS("PoliceComputer")

    // Where closing the error page leads.
    enum ErrorOrigin : int32_t {
        kNoOrigin = 0,
        kFromEnterName = 1,
        kFromProfile = 2,
    };

    CPoliceComputer();
    ~CPoliceComputer() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the form, the pages, the names and the tasks from the room's data.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then the terminal on its main page with nothing found or marked.
    void Reset() override;
    // The room's; typed keys reach the field.
    void Enter(CSpyItem* entryItem) override;
    // Typing, the queued remarks, completion and the error page's closing, then the room's frame.
    int32_t Update(float dt, bool paused) override;
    // The items, then the field's caret.
    void RenderItems() override;
    // The printed report hangs centred on the mouse as its own picture; the rest is the room's.
    void SetItemOnCursor(CSpyItem* item, CSpyItem* bigItem,
        std::shared_ptr<std::pair<float, float>> offset) override;
    // The profile filled in and submitted; in a room with "INV5" every name not yet found typed
    // and searched, in turn.
    void Skip() override;
    void UpdateMouseWithItem(float dt) override;
    // The room's click (not on the terminal's own buttons, cells and field), the form's cells,
    // then the pages: main, enter-name, error, profile, result.
    void UpdateMouse(float dt) override;

    // Appended slot: the form's cells take the mouse until the profile is solved.
    virtual void UpdateCells(float dt);

    bool IsNameFound() const { return m_nameFound; }
    bool IsKillerSolved() const { return m_killerSolved; }
    bool IsNameTaskEnabled() const { return m_lookNameEnabled; }
    bool IsKillerTaskEnabled() const { return m_killerEnabled; }
    int32_t GetErrorOrigin() const { return m_errorOrigin; }
    bool IsSwallowingEnter() const { return m_swallowEnter; }
    const std::vector<int32_t>& GetFoundNames() const { return m_foundNames; }
    const std::vector<std::vector<std::wstring>>& GetNameAlternatives() const
    {
        return m_nameAlternatives;
    }
    const std::vector<std::string>& GetRemarkQueue() const { return m_remarkQueue; }
    bool IsRemarkQueueActive() const { return m_remarkQueueActive; }
    const cMenu& GetMainPage() const { return m_mainMenu; }
    const cMenu& GetEnterNamePage() const { return m_enterNameMenu; }
    const cMenu& GetProfilePage() const { return m_profileMenu; }
    const cMenu& GetErrorPage() const { return m_errorMenu; }
    const cMenu& GetResultPage() const { return m_resultMenu; }
    const cEditBox& GetNameBox() const { return m_nameBox; }
    cCellsManager* GetCells() const { return m_cells.get(); }

private:
    void ReleaseItemRefs() override;

    // The room's data into the pages (looked up once, missing ones logged once).
    void BuildPages();
    void ReadNames();
    void ReadModes();
    void HideAllPages();
    void ShowMainPage();
    // The panel's Solve goes, the win item shows: once every enabled task is solved.
    void Complete();
    bool EveryTaskSolved() const;
    // Name i counts as found (typed, or a configured name without any text).
    bool IsNameDone(size_t index) const;
    bool AllNamesDone() const;
    bool HasItem(const char* name) const;
    // The item the terminal needs, or null with one line naming the room.
    CSpyItem* RequiredItem(const char* name) const;
    bool HasText(const std::string& key) const;
    bool MessageShown() const;
    // The text of the room's key on the item, when the room has the item.
    void SetItemText(const char* item, const std::string& key);
    // The terminal's own buttons, cells and field: the room's click complaints leave them alone.
    bool IsTerminalItem(const CSpyItem* item) const;
    // Name i whose accepted form the text matches, not found yet; -1 for none.
    int32_t MatchName(const std::wstring& typed) const;

    bool OnLookNameButton(const GUI::EventArgs& args);
    bool OnKillerButton(const GUI::EventArgs& args);
    bool OnSearchName(const GUI::EventArgs& args);
    bool OnEnterNameEscape(const GUI::EventArgs& args);
    bool OnCheckKiller(const GUI::EventArgs& args);
    bool OnProfileEscape(const GUI::EventArgs& args);
    bool OnErrorClose(const GUI::EventArgs& args);
    bool OnResultEscape(const GUI::EventArgs& args);
    bool OnNothing(const GUI::EventArgs& args);

    CSpyItem* m_submitItem = nullptr;
    CSpyItem* m_escapeItem = nullptr;
    cMenu m_mainMenu;
    cMenu m_enterNameMenu;
    cMenu m_profileMenu;
    cMenu m_errorMenu;
    cMenu m_resultMenu;
    cEditBox m_nameBox;
    // Made anew with the items: the form's lists are built once over the room's items.
    std::unique_ptr<cCellsManager> m_cells;
    std::vector<std::string> m_remarkQueue;
    bool m_remarkQueueActive = false;
    CSpyItem* m_killerCheckItem = nullptr;
    bool m_killerSolved = false;
    CSpyItem* m_killerButton = nullptr;
    CSpyItem* m_nameCheckItem = nullptr;
    bool m_nameFound = false;
    CSpyItem* m_lookNameButton = nullptr;
    bool m_killerEnabled = false;
    bool m_lookNameEnabled = false;
    int32_t m_errorOrigin = kNoOrigin;
    aSoundBase* m_clickSound = nullptr;
    aSoundBase* m_hoverSound = nullptr;
    bool m_swallowEnter = false;
    std::vector<std::vector<std::wstring>> m_nameAlternatives;
    std::vector<int32_t> m_foundNames;

    // Looked up once with the items.
    CSpyItem* m_errItem = nullptr;
    CSpyItem* m_editText = nullptr;
    aSoundBase* m_typeSound = nullptr;
    aSoundBase* m_failedSound = nullptr;
    aSoundBase* m_completeSound = nullptr;
    bool m_hasInv5 = false;

    GUI::_memberBinder<CPoliceComputer> m_onLookName { &CPoliceComputer::OnLookNameButton, this };
    GUI::_memberBinder<CPoliceComputer> m_onKiller { &CPoliceComputer::OnKillerButton, this };
    GUI::_memberBinder<CPoliceComputer> m_onSearch { &CPoliceComputer::OnSearchName, this };
    GUI::_memberBinder<CPoliceComputer> m_onEnterEscape { &CPoliceComputer::OnEnterNameEscape,
        this };
    GUI::_memberBinder<CPoliceComputer> m_onCheck { &CPoliceComputer::OnCheckKiller, this };
    GUI::_memberBinder<CPoliceComputer> m_onProfileEscape { &CPoliceComputer::OnProfileEscape,
        this };
    GUI::_memberBinder<CPoliceComputer> m_onErrorClose { &CPoliceComputer::OnErrorClose, this };
    GUI::_memberBinder<CPoliceComputer> m_onResultEscape { &CPoliceComputer::OnResultEscape, this };
    GUI::_memberBinder<CPoliceComputer> m_onNothing { &CPoliceComputer::OnNothing, this };
};
