// CDecodingRiddle: the symbol riddle (room key "DecodingRiddle"). A text of the room's texts is
// laid out as a first line of symbols, one item per character, inside a text field; below it stands
// a second line of empty answer slots. The answer is every N-th letter of the text (N =
// `WhatSymbol`; blanks and punctuation do not count). The player selects a slot (it blinks),
// clicks a symbol to put its character there, and the selection moves on to the next empty slot.
// When every slot holds exactly the right symbol (the very symbol, not an equal character from
// elsewhere in the text) the riddle is solved and shows "WINPUZZLE". A reset button empties the
// answer, Backspace and Delete clear slots, the Hints button shows the room's hint texts in turn
// and the panel's Solve fills in the answer.
//
// Content: the template "#N_DUMMY_ITEM" (a one-line text object; its size is the layout cell) of
// which the symbols "#N_FIRSTLINE_SYMBOL_<i>" and the slots "#N_SECONDLINE_SYMBOL_<j>" are cloned
// at load (an item of that name in the room's data is taken as it is), the reset button
// "CONTINUE_BTN" and "WINPUZZLE". The symbols and slots are clicked through the personage's
// scripts (UseTo = ONESELF). room_ext.ini [Room]: `ResPostfix` (the text set, 0) and
// `WhatSymbol` (N, 0); room.ini [PuzzleData] `TextFieldRect` (x, y, width, height; only four
// values count). Texts: "Text_<set>", "ArrangedText_<set>" (only its length counts: the number of
// slots), "Hint<i>_<set>" from 1 on. Sounds: "click_reset_button", "symbol_print".
//
// A symbol's user data is "0" (free) or "1" (in a slot); a slot's is the name of the symbol in it,
// or empty ("0" after a layout) when it shows "_". Texts, colours and user data go with the items'
// records.
//
// Record: the room's own, then f32 blink time, u8 next hint, the selected slot's name ended by a
// zero byte (empty for none); refused whole when the name is no slot of the room or the blink
// time is negative or not finite. A loaded room showing "WINPUZZLE" is solved.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <string>
#include <vector>

class aSoundBase;

class CDecodingRiddle : public CRoomBase {
public:
    SPY_ROOM_CLASS("DecodingRiddle")

    // The item colours, ARGB: the text colour, then the item's.
    static constexpr uint32_t kNormalText = 0xFF000000;
    static constexpr uint32_t kNormalColor = 0x01FFFFFF;
    static constexpr uint32_t kSelectedText = 0xFFFEFEFE;
    static constexpr uint32_t kSelectedColor = 0xFF000000;
    static constexpr uint32_t kPlacedText = 0xFF808080;
    static constexpr uint32_t kBlinkText = 0xFFFFFFFF;
    // Seconds between two colour changes of the selected slot.
    static constexpr float kBlinkTime = 0.5f;

    CDecodingRiddle();
    ~CDecodingRiddle() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the settings, the texts, the hint keys, the symbols and slots (hidden).
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then the text laid out and an empty answer with slot 1 selected.
    void Reset() override;
    // The selected slot blinks, Backspace and Delete clear it (also once solved), then the room's.
    int32_t Update(float dt, bool paused) override;
    // The reset button, a symbol into the selected slot, another slot selected; then the room's.
    // Nothing once solved.
    bool ClickAtFocusedItem() override;
    // The room's, then the answer filled in: solved, whatever the data lets it fill.
    void Skip() override;
    // The next hint text in the tip balloon.
    void ShowHint() override;
    // Unsolved and with hint texts.
    bool IsHintAvailable() const override;

    bool IsFinished() const { return m_finished; }
    CSpyItem* GetSelected() const { return m_selected; }
    float GetBlinkTimer() const { return m_blinkTimer; }
    uint8_t GetHintIndex() const { return m_hintIndex; }
    int32_t GetWhatSymbol() const { return m_whatSymbol; }
    const std::wstring& GetText() const { return m_text; }
    const aRect& GetTextField() const { return m_textField; }
    const std::vector<std::string>& GetHintKeys() const { return m_hintKeys; }
    // Symbol i and slot j are at i − 1 and j − 1; null where the room has none.
    const std::vector<CSpyItem*>& GetSymbols() const { return m_symbols; }
    const std::vector<CSpyItem*>& GetSlots() const { return m_slots; }
    // The symbols of the answer: every N-th letter of the first line.
    std::vector<CSpyItem*> AnswerList() const;
    // Every slot holds its symbol of the answer.
    bool Check() const;
    // A symbol that counts as a letter of the text.
    static bool IsLetter(const std::wstring& symbol);

private:
    void ReleaseItemRefs() override;
    // Clones (or finds) the numbered items of the template.
    void MakeItems(std::vector<CSpyItem*>& items, const char* prefix, size_t count);
    void Layout();
    // The reset button's work: every symbol free, every slot empty, slot 1 selected.
    void ClearAnswer();
    // The symbol into the selected slot; the selection moves to the next empty slot.
    void Place(CSpyItem& symbol);
    // The symbol the slot holds (if any) free again, with a black text.
    void FreeSymbolIn(const CSpyItem& slot) const;
    // The slot empty again and its symbol free.
    void ClearSlot(CSpyItem& slot);
    // The slot holding the symbol, or null.
    CSpyItem* SlotHolding(const CSpyItem& symbol) const;
    CSpyItem* SymbolNamed(const std::string& name) const;
    // The slot's number (1 on), 0 when it is none of the room's.
    size_t SlotNumber(const CSpyItem* slot) const;
    void Select(CSpyItem* slot);
    void Solve();
    void PlayRestarted(aSoundBase* sound) const;

    aRect m_textField;
    std::wstring m_text;
    std::wstring m_arrangedText;
    CSpyItem* m_selected = nullptr;
    float m_blinkTimer = 0.f;
    bool m_finished = false;
    bool m_solving = false;
    int32_t m_whatSymbol = 0;
    std::vector<std::string> m_hintKeys;
    uint8_t m_hintIndex = 0;
    int32_t m_resPostfix = 0;
    aSoundBase* m_resetSound = nullptr;
    aSoundBase* m_printSound = nullptr;
    std::vector<CSpyItem*> m_symbols;
    std::vector<CSpyItem*> m_slots;
};
