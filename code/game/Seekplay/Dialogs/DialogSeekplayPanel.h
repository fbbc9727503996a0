// CDialogSeekplayPanel: the in-game panel beside the room: score, hints, the personage's photo and
// notepad with the task lists, the inventory strip with its arrows, and the navigation buttons
// (Back, Continue, Map, Clues, Solve, Menu). Its buttons do not act themselves: they set the
// dialog state to a command code that the investigation, the story tips and the current inventory
// read in the same frame; the next draw of the window sets it back to 2.
//
// Widgets are found by name in the window "SeekplayInterface" at Init; a missing one is logged
// there once and its operations do nothing. Nothing the panel points at is owned by it: the
// widgets belong to the GUI server, the inventory and the task groups to the personages.
//
// Saved as "<SeekplayInterface>", 25 bytes:
//   f32 clue pulse phase, i32 hint count, u8 hints allowed, u8 inventory enabled,
//   u8 new evidence, u8 new card, i32 score, u8 window visible, u8 "BlockWidget" hidden,
//   u8 "Back" visible, u8 "Solve" visible, u8 "Continue" visible, u8 "Map" enabled,
//   u8 "Clues" enabled, u8 "ArrowLeft" visible, u8 "ArrowRight" visible
// (visible and enabled as seen through the widget's parents).
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"
#include "kernel/a_saveload.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class aFontDataLoader;
class aParticleSystem;
class CFindItemsGroup;
class CInventory;

namespace GUI {
class StaticText;
class Widget;
} // namespace GUI

class CDialogSeekplayPanel : public CDialogBase, public SaveLoadEntity {
public:
    // Command codes, the dialog state in the frame of the click.
    static constexpr int32_t kCommandBack = 3; // "Back" and "Continue" alike
    static constexpr int32_t kCommandMap = 4;
    static constexpr int32_t kCommandMenu = 5;
    static constexpr int32_t kCommandArrowLeft = 6; // read by the current inventory
    static constexpr int32_t kCommandArrowRight = 7;
    static constexpr int32_t kCommandClues = 8;
    static constexpr int32_t kCommandHints = 10; // the hint is already paid (TakePaidHint)
    static constexpr int32_t kCommandHintsRefused = 11; // a press on the disabled "Hints"
    static constexpr int32_t kCommandSolve = 12;

    static constexpr const char* kRecordName = "<SeekplayInterface>";
    static constexpr size_t kPayloadSize = 25;

    enum Arrow { kArrowLeft, kArrowRight };

    using Groups = std::vector<CFindItemsGroup>;

    // One line of a task list as the last draw of the panel laid it out (screen pixels).
    struct TaskLine {
        std::string key; // the text key the line was looked up by
        std::wstring text; // what was shown ("@" + key when the texts lack it)
        int32_t x = 0, y = 0; // top-left of the text; the bullet stands left of it
        float bulletX = 0.f;
        float strikeLeft = 0.f, strikeRight = 0.f;
        std::vector<float> strikes; // heights of the lines through a finished group
    };

    CDialogSeekplayPanel();
    ~CDialogSeekplayPanel() override;

    // Once, after the layouts are loaded: finds the window and its widgets, binds the buttons,
    // makes the magic stars round "Continue", and leaves the panel hidden with a score of 0, no
    // hints and the block widget hidden.
    void Init() override;
    // Also gives back a hint paid in this frame that nobody showed.
    void Hide() override;
    // Every frame, from the dialog set: the magic stars, the Clues pulse, a press on the disabled
    // "Hints", and the personage title's visibility.
    void Update(float dt);

    // The window and the inventory area are there: play can use the panel.
    bool HasPlayArea() const { return m_window && m_inventoryArea; }

    // ---- Personage
    // Shows that personage's photo and notepad; an unknown name is logged and keeps the notepad.
    void SetPersonage(const std::string& name);
    const std::string& GetPersonage() const { return m_personage; }
    // The strip drawn with the panel: the current personage's. Not owned; may be null.
    void SetCurrentInventory(CInventory* inventory) { m_inventory = inventory; }
    CInventory* GetCurrentInventory() const { return m_inventory; }
    // The personages' inventories and tasks are about to be released: the panel forgets the
    // strip and both group lists, so that nothing it draws points into them.
    void ForgetPersonages();

    // ---- Hints and score
    // The count, the score and the case number are laid out in their texts as they are set: the
    // GUI lays texts out in its update, which a case's intro does not run, and the frame the intro
    // ends in would draw the last case's values.
    // "Hints" is enabled exactly when the count is above 0 and hints are allowed here.
    void SetHintsCount(int32_t count);
    int32_t GetHintsCount() const { return m_hintsCount; }
    void SetHintsEnabled(bool allowed);
    bool AreHintsAllowed() const { return m_hintsAllowed; }
    // A click on "Hints" pays one hint at once and reports kCommandHints. The one who shows the
    // hint takes it here in the same frame; a hint not taken by the end of the frame (its command
    // was never carried out) is given back. True when a paid hint was waiting.
    bool TakePaidHint();

    // Stores the score and shows it in "GameScore" through the text "game_score", whose first
    // integer field takes the score.
    void SetScore(int32_t score);
    int32_t GetScore() const { return m_score; }
    // "LevelNumber": the text "investigation", a blank and the number.
    void SetInvestigationNumber(int32_t number);

    // ---- Flags of the evidence box and the cards room
    // Something new lies in the evidence box since the player was last inside.
    void SetNewEvidence(bool on) { m_newEvidence = on; }
    bool IsNewEvidence() const { return m_newEvidence; }
    // A card came since the cards room was last entered: "Clues" pulses.
    void SetNewCard(bool on) { m_newCard = on; }
    bool IsNewCard() const { return m_newCard; }
    // The stars round "Continue"; null when the template "MagicStars" or the button is missing.
    const aParticleSystem* GetMagicStars() const { return m_magicStars.get(); }
    // 0 <= phase < 2; brightest at 1.
    float GetCluePhase() const { return m_cluePhase; }

    // ---- Buttons
    // The widget over the panel that takes its clicks while a dialog or a cursor item is up.
    void SetBlockWidgetVisible(bool visible);
    bool IsBlockWidgetVisible() const;
    // Whether the screen point lies on one of the panel's buttons while "BlockWidget" is shown
    // over it, so that a press there does nothing.
    bool IsPointOnBlockedButton(int32_t x, int32_t y) const;
    // The button containers the investigation shows and hides ("BackBtnPanel",
    // "ContinueBtnPanel", "SolveBtnPanel") and the two buttons it enables.
    void SetBackVisible(bool visible);
    void SetContinueVisible(bool visible);
    void SetSolveVisible(bool visible);
    void SetMapEnabled(bool enabled);
    void SetCluesEnabled(bool enabled);
    // Seen through the parents; false without the widget.
    bool IsBackVisible() const;
    bool IsContinueVisible() const;
    bool IsSolveVisible() const;
    bool IsMapEnabled() const;
    bool IsCluesEnabled() const;
    bool IsHintsButtonEnabled() const;

    // Whether the screen point lies on the panel's bar or on one of its visible button containers
    // that reach into the room; rooms ignore such clicks.
    bool IsPointOverPanel(int32_t x, int32_t y) const;

    // ---- Inventory strip
    // The own area of "InventoryArea" as the layout gives it; zero without it.
    aRect GetInventoryArea() const;
    void SetArrowVisible(Arrow arrow, bool visible);
    // The arrow's own flag; false without the widget.
    bool IsArrowVisible(Arrow arrow) const;
    // The strip takes clicks; stored here through CInventory::SetEnabled.
    void SetInventoryEnabled(bool enabled) { m_inventoryEnabled = enabled; }
    bool IsInventoryEnabled() const { return m_inventoryEnabled; }

    // ---- Task lists, in the current personage's notepad
    // The personage's task: its title key, the groups listed under it (not owned, may be null)
    // and the text section of both. The title "text" is placed and the list starts below it.
    void SetPersonageTask(const std::string& key, const Groups* groups, const std::string& section);
    // The room's task, the same way with the title "text2"; the room title then stands on top and
    // the personage title 5 pixels below it.
    void SetRoomTask(const std::string& key, const Groups* groups, const std::string& section);
    // Both lists forgotten, the titles emptied, the new-evidence and new-card flags cleared.
    void ClearTasks();
    const std::string& GetPersonageTaskKey() const { return m_personageTaskKey; }
    const Groups* GetPersonageTaskGroups() const { return m_personageGroups; }
    const std::string& GetRoomTaskKey() const { return m_roomTaskKey; }
    const Groups* GetRoomTaskGroups() const { return m_roomTaskGroups; }
    const std::string& GetRoomTaskSection() const { return m_roomTaskSection; }
    // Where the personage's list starts (layout pixels); false when none was placed.
    bool GetListOrigin(const std::string& personage, aVector2& origin) const;
    // The lines of the last draw, personage list first.
    const std::vector<TaskLine>& GetTaskLines() const { return m_taskLines; }

    // ---- Record
    // A payload that is short or holds a pulse phase the panel never has is refused as a whole
    // with one log line; a negative hint count reads as 0.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;

private:
    // End of the window's draw: the command of this frame is over; the task lists, the strip and
    // the strip's cover are drawn.
    bool OnRender(const GUI::EventArgs& args);
    bool OnHintsClicked(const GUI::EventArgs& args);
    bool OnContinueRendered(const GUI::EventArgs& args);
    bool OnCluesRendered(const GUI::EventArgs& args);
    void CreateMagicStars();
    // A hint paid in this frame that nobody took goes back to the count.
    void ReturnUnusedHint();
    void UpdateHintsButton();

    // Task lists (DialogSeekplayPanelTasks.cpp).
    GUI::StaticText* FindTitle(const char* name) const;
    aVector2 PlaceTask(GUI::StaticText* title, const std::string& key, const std::string& section);
    void StackTitles();
    void RefreshTitleVisibility();
    void DrawTasks();
    void DrawTaskList(
        GUI::StaticText* title, const std::string& section, const Groups* groups, aVector2& point);

    std::string m_personage;
    float m_cluePhase = 0.f;
    int32_t m_hintsCount = 0;
    bool m_hintsAllowed = true;
    bool m_hintPaid = false; // paid by a click in this frame, not yet taken
    CInventory* m_inventory = nullptr;
    bool m_inventoryEnabled = true;
    bool m_newEvidence = false;
    bool m_newCard = false;
    int32_t m_score = 0;

    GUI::Widget* m_gamePanel = nullptr;
    GUI::Widget* m_blockWidget = nullptr;
    GUI::Widget* m_continuePanel = nullptr;
    GUI::Widget* m_continue = nullptr;
    GUI::Widget* m_backPanel = nullptr;
    GUI::Widget* m_back = nullptr;
    GUI::Widget* m_clues = nullptr;
    GUI::Widget* m_map = nullptr;
    GUI::Widget* m_menu = nullptr;
    GUI::Widget* m_solvePanel = nullptr;
    GUI::Widget* m_solve = nullptr;
    GUI::Widget* m_fotos = nullptr;
    GUI::Widget* m_notepads = nullptr;
    GUI::Widget* m_arrowLeft = nullptr;
    GUI::Widget* m_arrowRight = nullptr;
    GUI::Widget* m_hints = nullptr;
    GUI::Widget* m_hintsCountText = nullptr;
    GUI::Widget* m_blockInventory = nullptr;
    GUI::Widget* m_levelNumber = nullptr;
    GUI::Widget* m_gameScore = nullptr;
    GUI::Widget* m_inventoryArea = nullptr;
    std::string m_cluesImage; // the "Clues" button's picture, lowest fifth drawn as the pulse

    // Task state.
    std::map<std::string, aVector2> m_personageOrigins; // by personage name
    std::map<std::string, aVector2> m_roomOrigins;
    const Groups* m_personageGroups = nullptr; // not owned
    const Groups* m_roomTaskGroups = nullptr; // not owned
    GUI::StaticText* m_personageTitle = nullptr;
    std::string m_personageTaskKey;
    GUI::StaticText* m_roomTitle = nullptr;
    std::string m_roomTaskKey;
    std::string m_roomTaskSection;
    std::string m_personageSection;
    std::shared_ptr<GUI::StaticText> m_itemTasks; // lays out one task line at a time
    std::vector<TaskLine> m_taskLines;

    std::shared_ptr<aParticleSystem> m_magicStars;
};

// The score text: the template with its first integer field ("%d", "%i" or "%u", with flags and
// width) replaced by the score and "%%" by "%"; any other field stays as written, since the
// template is data.
std::wstring FormatScoreText(const std::wstring& pattern, int32_t score);

// The alpha (0..255) of the Clues pulse at the phase: rising to full at 1, falling back by 2.
uint32_t CluePulseAlpha(float phase);

// Where a strike crosses a line of the font's text, in texture pixels from the line's top: the
// middle of the letter "x" as drawn (rows at least half covered), so that the strike runs through
// the lowercase letters; the middle of the line for a font without an "x" or whose picture cannot
// be read.
float StrikeMiddle(const aFontDataLoader& font);

// How many strike lines cross a finished task line of that laid-out text height, with the pitch
// of its lines (font height and spacing, whole pixels): one per line of text. The height holds no
// spacing after its last line, which is counted back in so that a one-line task is struck too.
// One line when the pitch is not positive, which no font should give.
int32_t StrikeLineCount(float textHeight, float lineSpacing, int32_t pitch);
