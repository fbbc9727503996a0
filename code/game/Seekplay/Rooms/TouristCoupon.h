// CTouristCoupon: the tourist coupon (room key "TouristCoupon"). Letter cells lie on the coupon,
// unseen until lit, in groups C1, C2, ... (the cells C<g>_1, C<g>_2, ...). The player lights and
// unlights cells by clicking them; the lit cells' letters (the first character of each cell's
// UserData), read group after group in number order and cell after cell, make the composed line
// drawn over the coupon. When it spells the answer phrase with its blanks removed, "WINPUZZLE"
// shows. A cell is right when its whole UserData is its group's word of the phrase; the first
// right cell lit in a group shows its "_1" variant when it has one. At most 30 cells are lit at
// once, and in a group no more than its word has letters (one a column for words of a letter):
// a click that would light more is refused with the remark. The clear button unlights every
// cell.
//
// Content: room_ext.ini [ANAGRAM] phrase (word i belongs to group C<i>); the groups' cells and
// their optional variants C<g>_<c>_1; "BTNCLEAR_ACTIVE" and "BTNCLEAR_DEACTIVE"; "WINPUZZLE". Font
// "kokila26" for the composed line, its letters set kLetterSpacing apart. Sounds (each optional):
// "tourist_coupon_letter_right", "tourist_coupon_letter_unlight", "tourist_coupon_letter_wrong".
// Text: "VESKA_ORRIN_MANYLETTER" (too many letters lit, in the room or in a group). While the room is open the personage's
// task group "CLUES_IN_ROOM" is hidden.
//
// A room without the phrase, or with fewer words than groups, is logged once: the groups without a
// word have no right cell, and a room without any word never wins by its cells.
//
// Record: the room's own; i32 group count, then per group in name order its name (zero byte), i32
// cell count and per cell its item and variant references and u8 lit; i32 word-record count, then
// per record its group name, its word (each with a zero byte) and its right cells (i32 count and
// i32 cell indices); the target and composed texts (zero byte each); u8 dirty, clearActive,
// underLimit; i32 litCount; the sound states of the right, unlight and wrong sounds. Refused
// whole when names are out of order, a reference names another room, a right cell is no lit cell
// of its group or comes twice, a flag is not 0 or 1 or litCount is not the number of lit cells.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"
#include "gfx/a_font.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class aSoundBase;

class CTouristCoupon : public CRoomBase {
public:
    SPY_ROOM_CLASS("TouristCoupon")

    static constexpr int32_t kLitLimit = 30;
    static constexpr const char* kClearActive = "BTNCLEAR_ACTIVE";
    static constexpr const char* kClearInactive = "BTNCLEAR_DEACTIVE";
    static constexpr const char* kTooMany = "VESKA_ORRIN_MANYLETTER";
    static constexpr const char* kCluesTask = "CLUES_IN_ROOM";
    static constexpr const char* kFont = "kokila26";
    static constexpr uint32_t kLineColor = 0xFF00FF00;
    static constexpr float kLineY = 16.f;
    static constexpr float kLetterSpacing = 2.f;

    struct Cell {
        CSpyItem* item = nullptr; // null when a loaded reference no longer resolves
        CSpyItem* variant = nullptr;
        bool lit = false;
    };
    struct WordRecord {
        std::string word;
        std::vector<int32_t> rightCells; // in the order they were lit
    };

    // The panel offers Solve from the start.
    CTouristCoupon();
    ~CTouristCoupon() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the sounds, the font, the phrase and the win item.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then every cell unlit, the clear button as the data shows it, the puzzle running.
    void Reset() override;
    // The room's, then the clues task hidden.
    void Enter(CSpyItem* entryItem) override;
    // The clues task shown again, then the room's.
    void Leave() override;
    // The composed line rebuilt when a click changed it, the win when it spells the phrase; then
    // the room's frame.
    int32_t Update(float dt, bool paused) override;
    // Each group's first right cell lit and nothing else; the next frame wins.
    void Skip() override;
    bool IsHintAvailable() const override { return false; }
    // A click on the clear button or a cell is the puzzle's; the rest is the room's.
    void UpdateMouse(float dt) override;
    // The items, then the composed line.
    void RenderItems() override;

    const std::map<std::string, std::vector<Cell>>& GetCellGroups() const { return m_cellGroups; }
    const std::map<std::string, WordRecord>& GetWordRecords() const { return m_wordRecords; }
    const std::string& GetTargetPhrase() const { return m_targetPhrase; }
    const std::string& GetComposedPhrase() const { return m_composedPhrase; }
    // The room's copy of the line's font; null when the interface has none.
    const aFont* GetCouponFont() const { return m_couponFont ? &*m_couponFont : nullptr; }
    int32_t GetLitCount() const { return m_litCount; }
    bool IsUnderLimit() const { return m_underLimit; }
    bool IsClearActive() const { return m_clearActive; }
    bool IsWon() const;

private:
    void ReleaseItemRefs() override;
    // "C" and the group number.
    static std::string GroupName(size_t number);
    // The cell's whole text is its group's word.
    bool IsRight(const Cell& cell, const WordRecord& record) const;
    void ClearAll();
    // The cell's click: lit cells unlight, unlit ones light while under the limits. False when
    // the click is refused: the cell is unlit and no more may be lit, in the room (kLitLimit) or
    // in its group, which holds no more lit cells than its word has letters.
    bool ClickCell(std::vector<Cell>& cells, size_t index, WordRecord& record);
    void Light(Cell& cell, int32_t index, WordRecord& record, bool first);
    void Unlight(Cell& cell);
    static void Forget(WordRecord& record, int32_t index);
    void CountLit();

    std::map<std::string, std::vector<Cell>> m_cellGroups;
    std::map<std::string, WordRecord> m_wordRecords;
    std::vector<std::string> m_words; // the phrase's words, as the data gives them
    std::string m_targetPhrase;
    std::string m_composedPhrase;
    std::optional<aFont> m_couponFont;
    bool m_dirty = false;
    bool m_clearActive = false;
    bool m_underLimit = true;
    int32_t m_litCount = 0;
    bool m_wordsReported = false;
    CSpyItem* m_win = nullptr;
    CSpyItem* m_clearOn = nullptr;
    CSpyItem* m_clearOff = nullptr;
    aSoundBase* m_soundRight = nullptr;
    aSoundBase* m_soundUnlit = nullptr;
    aSoundBase* m_soundWrong = nullptr;
};
