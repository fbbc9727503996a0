// CSafe: the wall safe with a keypad (room key "Safe"). A small display shows a row of character
// cells with a blinking cursor cell; the keypad's arrow keys move the cursor, its ten number keys
// set the cell under the cursor, each cycling through the letters printed on it like a phone's,
// and its Enter key checks the cells against the code word. A right word opens the safe (the open
// door shows, the contents stay, the rest of the closed safe hides) and shows "WINPUZZLE" once no
// message is open; a wrong one has the second display flash the refusal twice, then the cells are
// cleared and the display asks for the code again (5 seconds); a key pressed meanwhile ends the
// refusal there and counts, so that a player who types on loses no key. The Hints button shows
// the room's hint texts one by one; the panel's Solve types the code word and opens the safe.
//
// Content: the keypad, the display and what the safe opens or hides are items of the room
// "SafeRoom" (the demo's safe is that room itself): "#N_KEY1".."#N_KEY9", "#N_KEY0",
// "#N_KEY_LEFT", "#N_KEY_RIGHT", "#N_KEY_ENTER" (clicked through the personage's scripts, UseTo =
// ONESELF), "#N_DISPLAY" (the cells are drawn in it), "DOOR_OPENED", "BACKGROUND" and every item
// whose name holds "SAFE_CONTENT". The room's own: "#N_DISPLAY2" (a text item for the refusal),
// "#N_KEY_ENTER" (its caption is drawn turned on it) and "WINPUZZLE". room.ini [PuzzleData]:
// `CharacterCellCount` (0 to 256 cells), `KeyTextFont` (draws the cells and the Enter caption),
// `DisplayTextFont` (its widest glyph of the key captions is the cell width), interface fonts by
// name. Texts: "SafeRoom:CodeWord", "SafeRoom:key0".."SafeRoom:key9" (the key captions), and the
// room's own "Hint1", "Hint2", ..., "WrongCodeWord", "EnterCodeWord", "keyEnter". Sound:
// "safe_opening".
//
// Record: the room's own, then i32 N (the cell count + 1, as the room's data sizes it), N cells as
// i32 UTF-16 code units (the last 0), u32 cursor, f32 blink timer, u8 cursor shown, u8 won, f32
// refusal timer, u8 refusal steps (0..3); refused whole when N or the cursor does not fit the
// cells, a unit is out of range, a flag is not 0 or 1 or a timer is not finite.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"
#include "gfx/a_font.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

class aSoundBase;
class CSpyItemManager;

class CSafe : public CRoomBase {
public:
    SPY_ROOM_CLASS("Safe")

    static constexpr uint32_t kMaxCells = 256;
    static constexpr wchar_t kEmptyCell = L'_';
    static constexpr float kBlinkHalf = 0.5f; // seconds the cursor cell shows, then hides
    static constexpr float kRefusalStep = 1.f; // seconds between the refusal's steps
    static constexpr uint8_t kRefusalSteps = 3;
    static constexpr uint32_t kEnterCaptionColor = 0xFF867167;

    CSafe();
    ~CSafe() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the safe's room, the settings, the texts, the fonts and the cells.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then a new game: the entry cleared, no refusal, not won, every hint again.
    void Reset() override;
    // The room's, then the win item, the refusal's steps and the cursor's blink.
    int32_t Update(float dt, bool paused) override;
    // The room's, then, unless won, the cells in the display and the Enter key's caption.
    void Render() override;
    // A keypad key, unless won; one pressed while the refusal shows ends it first. Then the
    // room's.
    bool ClickAtFocusedItem() override;
    // The room's, then the code word typed and the safe opened.
    void Skip() override;
    // The next hint text in the tip balloon; it is not shown again until a new game or a load.
    void ShowHint() override;
    // Not won and with hint texts left.
    bool IsHintAvailable() const override;

    // Every cell '_' and the cursor on the first.
    void ClearEntry();
    // The refusal over at once, as at its end: the entry cleared, the display asking for the code.
    void EndRefusal();
    // The cells, '_' included, are the code word exactly.
    bool IsCodeCorrect() const;
    // Everything but the open door, the background, the contents and the win item hides.
    void OpenSafe();

    // The cells without the terminating 0.
    std::wstring GetEntry() const;
    uint32_t GetCursor() const { return m_cursor; }
    uint32_t GetCellCount() const { return m_cellCount; }
    uint32_t GetCellWidth() const { return m_cellWidth; }
    float GetBlinkTimer() const { return m_blinkTimer; }
    bool IsCursorShown() const { return m_cursorShown; }
    bool IsWon() const { return m_won; }
    float GetRefusalTimer() const { return m_refusalTimer; }
    uint8_t GetRefusalSteps() const { return m_refusalSteps; }
    const std::wstring& GetCodeWord() const { return m_codeWord; }
    const std::deque<std::wstring>& GetHints() const { return m_hints; }
    const std::map<std::string, std::wstring>& GetCaptions() const { return m_captions; }
    bool HasKeyFont() const { return m_keyFont.has_value(); }
    bool HasDisplayFont() const { return m_displayFont.has_value(); }
    CSpyItemManager* GetSafeItems() const { return m_safeItems; }

private:
    // A copy of the interface's font of that name, so that the sizes and angles set here stay
    // here; none for an empty or unknown name.
    static std::optional<aFont> FontNamed(const std::string& name);
    std::wstring RoomText(const std::string& key) const;
    // One of the keypad's keys ("#N_KEY..." of the safe's room).
    bool IsKeypadKey(const CSpyItem* item) const;
    void EnterCaption(const std::wstring& caption);

    std::wstring m_cells; // m_cellCount cells and a terminating 0
    uint32_t m_cursor = 0;
    uint32_t m_cellCount = 0;
    uint32_t m_cellWidth = 0;
    CSpyItemManager* m_safeItems = nullptr;
    std::map<std::string, std::wstring> m_captions;
    std::optional<aFont> m_displayFont;
    std::optional<aFont> m_keyFont;
    std::string m_keyFontName;
    std::string m_displayFontName;
    float m_blinkTimer = 0.f;
    bool m_cursorShown = true;
    std::wstring m_codeWord;
    bool m_won = false;
    float m_refusalTimer = 0.f;
    uint8_t m_refusalSteps = 0;
    std::vector<std::wstring> m_allHints;
    std::deque<std::wstring> m_hints; // those not shown yet
    aSoundBase* m_openSound = nullptr;
};
