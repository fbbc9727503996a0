// CTipEvents: the tutorial rules of the game, asked once per play frame whether a help panel or a
// situation tip is due: a main personage's help panel the first time the player plays them, the
// cards board, the notepad and hints, the torch in the examination rooms, the map puzzle at the
// police station, and clicks on the disabled hint button. The rules are built in; the tips, their
// texts and their limits come from the tip balloons.
//
// The investigation owns one and, when CheckTips answers true and no help panel is open, waits in
// its tip state: 23 when the last tip was modal (a help panel or a first-kind balloon), 24 when it
// was a second-kind balloon that lets play go on.
//
// Record "<TipEvents>": five bytes, 0 or 1 each: the help-shown flags of the four personages in
// kPersonages order, then the last-tip-modal flag. Main thread only.
#pragma once

#include "kernel/a_saveload.h"

#include <array>

class CDialogsManager;
class CInvestigation;

class CTipEvents : public SaveLoadEntity {
public:
    static constexpr const char* kRecordName = "<TipEvents>";
    static constexpr std::array<const char*, 4> kPersonages
        = { "Veska", "Davra", "Rulla", "Wenna" };
    // The panel's state for a press on its disabled hint button.
    static constexpr int32_t kDisabledHintsClick = 11;
    static constexpr size_t kRecordSize = 5;

    CTipEvents();
    ~CTipEvents() override;

    // Once, by the investigation's one-time initialisation; neither is owned.
    void Init(CDialogsManager* dialogs, CInvestigation* investigation);
    // A new or continued game: the help panels may show again (the modal flag stays).
    void ClearOneShotFlags();
    // True when a help panel or tip came up this frame. Nothing without a current room and
    // personage, or with tips switched off.
    bool CheckTips(float dt);

    bool IsHelpShown(size_t personage) const { return m_helpShown[personage]; }
    bool IsLastTipModal() const { return m_lastTipModal; }
    bool IsReady() const { return m_ready; }

    // Five bytes or nothing: a short record or a byte other than 0 and 1 is refused whole.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;

private:
    bool m_ready = false;
    CDialogsManager* m_dialogs = nullptr;
    CInvestigation* m_investigation = nullptr;
    std::array<bool, 4> m_helpShown {};
    bool m_lastTipModal = true;
};
