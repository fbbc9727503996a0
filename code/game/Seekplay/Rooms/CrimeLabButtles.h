// cCrimeLabButtles: the crime lab's row of bottles (room key "CrimeLabButtles"). Each bottle
// shows a description and carries a label; the labels start out of order. The player clicks one
// bottle, then another, and the two swap their label and description; once every bottle shows its
// own label the puzzle is won: "WINPUZZLE" shows and the analysis room "ForensicLabAnalysis" (a
// cCrimeLabMain) starts its analysis. Every text change is mirrored into the items of the same
// names in the analysis room. The panel's Solve wins and then puts every label in place.
//
// Content: for every name N of `winOrder` the bottle N (clicked through the personage's scripts,
// UseTo = ONESELF; it shows the description) and its label "T" + N; "WINPUZZLE". room_ext.ini
// [Options] (without it there are no bottles, and the first click on an item wins):
// `winOrder` (the bottles, in order), `shuffleOrder` (the starting arrangement: as many names as
// `winOrder`), `prefix` (appended to the bottle name in the text keys), `ItemToHide` (room:item,
// hidden on the win). Texts: the label N + prefix and the description "MESSAGE_ABOUT_" + N +
// prefix. Sounds (each optional): "buttles_select", "buttles_swap", "buttles_win".
//
// Data that does not agree is refused with a log line: a bottle or label missing here leaves its
// pair out; one missing in the analysis room is not mirrored; names of `shuffleOrder` past the
// bottles are not used; without an analysis room of class "CrimeLabMain" nothing is mirrored and
// no analysis starts. Solve stops (logged) when a label has no bottle left to go to.
//
// Record: the room's own, then i32 selection (the selected pair + 1, 0 for none), each pair's
// target text as UTF-16 units ended by a zero unit, u8 solved; refused whole when the selection is
// past the pairs or solved is not 0 or 1. Labels and descriptions go with the items' records.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"

#include <cstdint>
#include <string>
#include <vector>

class aSoundBase;
class cCrimeLabMain;

class cCrimeLabButtles : public CRoomBase {
public:
    SPY_ROOM_CLASS("CrimeLabButtles")

    // The room the bottles mirror into and whose analysis they start.
    static constexpr const char* kAnalysisRoom = "ForensicLabAnalysis";

    // One place in the row.
    struct SButtlePair {
        std::wstring target; // the label this place shows when solved
        CSpyItem* label = nullptr; // "T" + name: shows the label
        CSpyItem* bottle = nullptr; // name: shows the description, clicked
    };

    // The panel offers Skip from the start.
    cCrimeLabButtles();

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the [Options] settings and a pair for each bottle of `winOrder` the room
    // has.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then every bottle's label and description (also in the analysis room), the
    // shuffle, no selection, unsolved.
    void Reset() override;
    // The room's, then, unsolved, the win and every label put in place.
    void Skip() override;
    // A bottle selected, or swapped with the selected one; the win when every label is right;
    // then the room's.
    bool ClickAtFocusedItem() override;

    // a takes b's text and b a's; the analysis room's items of the same names follow.
    void SwapTexts(CSpyItem* a, CSpyItem* b);
    // Every label shows its target.
    bool IsSolved() const;
    // The puzzle won: the item to hide hidden, the analysis started, the bottles still.
    void OnWin();
    // Every label put in place by swaps.
    void Solve();
    // Every bottle's label and description, as they stand, into the analysis room's items.
    void MirrorTexts();

    const std::vector<SButtlePair>& GetPairs() const { return m_pairs; }
    // The selected pair's index, -1 for none.
    int32_t GetSelected() const { return m_selected; }
    bool IsWon() const { return m_solved; }
    const std::vector<std::string>& GetShuffleOrder() const { return m_shuffleOrder; }
    // The analysis room when there is one of the right class; null, quietly, otherwise.
    cCrimeLabMain* GetAnalysisRoom() const;

private:
    void ReleaseItemRefs() override;
    // The texts of the two places' bottles and labels swapped.
    void SwapPairs(size_t a, size_t b);
    // The item's text into the analysis room's item of the same name; false when there is an
    // analysis room and it lacks the item.
    bool MirrorText(const CSpyItem* item) const;
    // The room's text of the key.
    std::wstring RoomText(const std::string& key) const;
    // The bottles' look: hover feedback while unsolved, the selected one flashing, all flashing
    // smoothly once solved.
    void ShowBottles();

    std::vector<SButtlePair> m_pairs;
    int32_t m_selected = -1;
    bool m_solved = false;
    std::string m_itemToHide;
    std::string m_suffix;
    std::vector<std::string> m_shuffleOrder;
    aSoundBase* m_selectSound = nullptr;
    aSoundBase* m_swapSound = nullptr;
    aSoundBase* m_winSound = nullptr;
};
