// CDemoPuzzle: the demo's own puzzle screen (room key "DemoPuzzle"), no room of the game. A letter
// desk asks who wrote the letter and when: the player types a name and a year into two fields,
// marks the ink (one choice) and the seals (several) on a form, and presses Check; Clear empties
// the form. Laying the letter from the inventory on its place on the desk shows the letter, which
// tells the answers. Over the desk a chain of lamps glows as a wave and a band scrolls for ever;
// when the puzzle is solved a plate fades in and the panel offers Continue. The panel's Solve
// (the room's Skip) fills in the solution and solves it. Solved, the form keeps its marks. A click
// on the letter's place while nothing lies there tells what it wants.
//
// Content (items of the room): the fields "FieldName" and "FieldYear" (text objects), the buttons
// "BtnCheck" and "BtnClear" with their pressed looks "BtnCheckDown" and "BtnClearDown", the lamps
// "Lamp1".."Lamp<n>", the band "Strip" (hidden: the room draws its picture tiled), the plate
// "SolvedPlate", the selectors of the form's groups (room.ini, section "CellsManager") and the
// board pieces of the section "ScreenInventaryPair" (screen item = inventory item), each shown
// once its inventory item lies on it. room.ini's section "DemoPuzzle" holds the answers "Name"
// and "Year" (compared without regard to case). The texts: "ERROR_..." codes of the form,
// "wrong_name", "wrong_year", "msg_solved", "msg_cleared", "msg_letter_placed",
// "msg_letter_wanted".
//
// Record: the room's own, then u8 solved, then the lamps, the fader, the band, the fields, the
// menu, the form and the pairs, each in its own record format; refused whole when any part does
// not fit.
#pragma once

#include "Seekplay/Puzzles/AnimatedLights.h"
#include "Seekplay/Puzzles/CellsManager.h"
#include "Seekplay/Puzzles/EditBox.h"
#include "Seekplay/Puzzles/ItemsFader.h"
#include "Seekplay/Puzzles/LoopScroller.h"
#include "Seekplay/Puzzles/Menu.h"
#include "Seekplay/Puzzles/ScreenInventaryPair.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "gui/a_guievents.h"

#include <memory>
#include <string>
#include <vector>

class CDemoPuzzle : public CRoomBase {
public:
    SPY_ROOM_CLASS("DemoPuzzle")

    // The panel offers Solve until the puzzle is solved; the inventory may be used (the letter).
    CDemoPuzzle();
    ~CDemoPuzzle() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the puzzle's pieces over its items.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then the puzzle as new: empty fields, nothing marked, no letter on the desk.
    void Reset() override;
    // The room's; the lamps start on the first entry.
    void Enter(CSpyItem* entryItem) override;
    int32_t Update(float dt, bool paused) override;
    // Clicks on the fields move the keyboard focus, clicks on the buttons and the form are the
    // puzzle's, a click on an empty board piece tells what it wants; the rest is the room's.
    void UpdateMouse(float dt) override;
    // A paired inventory item on the cursor laid on its board piece; the rest is the room's.
    void UpdateMouseWithItem(float dt) override;
    // The items, the band over them, then the caret of the focused field.
    void RenderItems() override;
    // Unsolved: the solution filled in and the puzzle solved (counted as skipped).
    void Skip() override;

    bool IsSolved() const { return m_solved; }
    // Check's work: true (and solved) when the form and both fields are right; otherwise the
    // first complaint is shown.
    bool CheckSolution();
    // Clear's work: the form unmarked and the fields emptied.
    void ClearForm();

    cEditBoxManager* GetFields() const { return m_fields.get(); }
    cCellsManager* GetForm() const { return m_form.get(); }
    const cMenu& GetMenu() const { return m_menu; }
    const cAnimatedLightsWave& GetLamps() const { return m_lamps; }
    const cItemsFader& GetFader() const { return m_fader; }
    const cLoopScroller& GetStrip() const { return m_strip; }
    const cScreenInventaryPair& GetPairs() const { return m_pairs; }

private:
    // The pieces made over the items go with them.
    void ReleaseItemRefs() override;
    // The pieces' state as a new game finds it.
    void ResetPuzzle();
    void Solve(bool skipped);
    // The lamps' glow onto their items.
    void ShowLamps();
    // The message over the room or the game panel has the mouse.
    bool MouseOverInterface() const;
    bool OnCheck(const GUI::EventArgs& args);
    bool OnClear(const GUI::EventArgs& args);

    bool m_solved = false;
    cAnimatedLightsWave m_lamps;
    std::vector<CSpyItem*> m_lampItems;
    cItemsFader m_fader;
    cLoopScroller m_strip;
    // Made anew with the items: their lists are built once over the room's items.
    std::unique_ptr<cEditBoxManager> m_fields;
    std::unique_ptr<cCellsManager> m_form;
    cMenu m_menu;
    cScreenInventaryPair m_pairs;
    std::string m_answerName;
    std::string m_answerYear;
    GUI::_memberBinder<CDemoPuzzle> m_onCheck{ &CDemoPuzzle::OnCheck, this };
    GUI::_memberBinder<CDemoPuzzle> m_onClear{ &CDemoPuzzle::OnClear, this };
};
