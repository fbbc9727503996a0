// CDialogSeekplayPanel: the in-game panel beside the room (score, hints, task lists, inventory
// strip and the navigation buttons). Its buttons do not act themselves: they set the dialog state
// to a command code that the investigation and the current inventory read in the same frame; the
// next draw of the window sets it back to 2.
//
// So far: the score, the block widget that keeps clicks off the panel, the hit test of the panel's
// area, the inventory strip's area, arrows and enabled flag, the room task line's arguments, and
// the new-evidence flag of the evidence box. Widgets are found by name in the window
// "SeekplayInterface" at Init; a missing one is logged there once and its operations do nothing.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <string>
#include <vector>

class CFindItemsGroup;
class CInventory;

namespace GUI {
class Widget;
}

class CDialogSeekplayPanel : public CDialogBase {
public:
    // Command codes of the arrows, read by the current inventory.
    static constexpr int32_t kCommandArrowLeft = 6;
    static constexpr int32_t kCommandArrowRight = 7;

    enum Arrow { kArrowLeft, kArrowRight };

    CDialogSeekplayPanel();
    ~CDialogSeekplayPanel();

    // Once, after the layouts are loaded: finds the window and its widgets, binds the arrows,
    // and leaves the panel hidden with a score of 0 and the block widget hidden.
    void Init() override;

    // Something new lies in the evidence box since the player was last inside.
    void SetNewEvidence(bool on) { m_newEvidence = on; }
    bool IsNewEvidence() const { return m_newEvidence; }

    // Stores the score and shows it in "GameScore" through the text "game_score", whose first
    // integer field takes the score.
    void SetScore(int32_t score);
    int32_t GetScore() const { return m_score; }

    // The widget over the panel that takes its clicks while a dialog or a cursor item is up.
    void SetBlockWidgetVisible(bool visible);
    bool IsBlockWidgetVisible() const;

    // Whether the screen point lies on the panel's bar or on one of its visible button containers
    // that reach into the room; rooms ignore such clicks.
    bool IsPointOverPanel(int32_t x, int32_t y) const;

    // The own area of "InventoryArea" as the layout gives it; zero without it.
    aRect GetInventoryArea() const;

    void SetArrowVisible(Arrow arrow, bool visible);
    // The arrow's own flag; false without the widget.
    bool IsArrowVisible(Arrow arrow) const;

    // The strip takes clicks; stored here through CInventory::SetEnabled.
    void SetInventoryEnabled(bool enabled) { m_inventoryEnabled = enabled; }
    bool IsInventoryEnabled() const { return m_inventoryEnabled; }

    // The strip drawn with the panel: the current personage's. Not owned; may be null.
    void SetCurrentInventory(CInventory* inventory) { m_inventory = inventory; }
    CInventory* GetCurrentInventory() const { return m_inventory; }

    // The room's task line: its text key, the groups listed under it (not owned, may be null) and
    // the text section of the key.
    void SetRoomTask(const std::string& key, const std::vector<CFindItemsGroup>* groups,
        const std::string& section);
    const std::string& GetRoomTaskKey() const { return m_roomTaskKey; }
    const std::vector<CFindItemsGroup>* GetRoomTaskGroups() const { return m_roomTaskGroups; }
    const std::string& GetRoomTaskSection() const { return m_roomTaskSection; }

private:
    // End of the window's draw: the command of this frame is over, and the strip is drawn.
    bool OnRender(const GUI::EventArgs& args);

    bool m_inventoryEnabled = true;
    bool m_newEvidence = false;
    int32_t m_score = 0;
    CInventory* m_inventory = nullptr;
    std::string m_roomTaskKey;
    std::string m_roomTaskSection;
    const std::vector<CFindItemsGroup>* m_roomTaskGroups = nullptr;

    GUI::Widget* m_gamePanel = nullptr;
    GUI::Widget* m_blockWidget = nullptr;
    GUI::Widget* m_continuePanel = nullptr;
    GUI::Widget* m_backPanel = nullptr;
    GUI::Widget* m_solve = nullptr;
    GUI::Widget* m_arrowLeft = nullptr;
    GUI::Widget* m_arrowRight = nullptr;
    GUI::Widget* m_inventoryArea = nullptr;
    GUI::Widget* m_gameScore = nullptr;
};

// The score text: the template with its first integer field ("%d", "%i" or "%u", with flags and
// width) replaced by the score and "%%" by "%"; any other field stays as written, since the
// template is data.
std::wstring FormatScoreText(const std::wstring& pattern, int32_t score);
