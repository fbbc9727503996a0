// CLetterBoard: rows of single characters drawn with a bitmap font, in named groups, for the word
// machines. A group is built from a template in which "#" stands for a hidden letter; the board
// answers which cell lies under a point, keeps a blinking cursor that the mouse and the arrow keys
// move and that typed Latin letters fill, reports what was typed to its owner and writes its whole
// state into the owner's record. Groups are kept, drawn and saved in the byte order of their
// names. Text is 8-bit Windows-1251.
//
// Record, little-endian: u32 font colour, f32 font size, f32 font angle, u32 drawer colour; per
// group in name order (no count): name + zero byte, f32 x, f32 y, i32 cell count n, n cells of
// u8 character and u8 flags, i32 1-based cursor cell (0: not here), i32 1-based focus cell,
// template + zero byte, u8 alphabet style; then f32 blink timer, u8 blink phase, i32 1-based
// current group and focus group in name order (0: none), the key repeater's record.
#pragma once

#include "Seekplay/Puzzles/Timers.h"
#include "gfx/a_font.h"
#include "gfx/a_gdi.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class aByteReader;
class aByteWriter;
class aSoundBase;
class CInputSource;
class CScrAdapterBase;

class CLetterBoard {
public:
    // Cell flag bits.
    static constexpr uint8_t kAvailable = 1;
    static constexpr uint8_t kOpen = 2;
    static constexpr uint8_t kInactive = 4;

    static constexpr float kBlinkHalf = 0.7f; // seconds the cursor's bar shows, then hides
    static constexpr float kRepeatDelay = 0.7f; // seconds an edit key is held before it repeats

    struct SCell {
        uint8_t character = ' ';
        uint8_t flags = kAvailable;

        // Available, not open, not inactive: only such a cell takes the cursor and typing.
        bool IsEnterable() const { return flags == kAvailable; }
    };

    struct SGroup {
        float x = 0.f;
        float y = 0.f;
        std::vector<SCell> cells;
        std::string templ; // the text the cells were last built from; empty after AddGroup
        bool alphabetStyle = false;
    };

    // What Update and the cursor moves report: no cell is the empty name with index -1.
    struct SInput {
        std::string group;
        int32_t cell = -1;
        uint8_t character = 0; // 0: nothing typed
    };

    // The adapter is the owner's and must outlive the board. A font file that cannot be read
    // leaves the board without font data: it then draws nothing and measures every cell as 0.
    CLetterBoard(const std::string& fontFile, const CScrAdapterBase& adapter);
    ~CLetterBoard();
    CLetterBoard(const CLetterBoard&) = delete;
    CLetterBoard& operator=(const CLetterBoard&) = delete;

    // Groups. Names the board does not hold are ignored by every setter.
    // A new group, or the group's cells replaced: one hidden cell per byte of the text; the
    // template stays as it was.
    void AddGroup(
        const std::string& name, float x, float y, const std::string& text, bool alphabetStyle);
    // Cells from the template ("#" a hidden blank, any other byte an open cell of that byte);
    // cursor, focus group and focus cell are dropped.
    void SetGroupText(const std::string& name, const std::string& templ);
    // One byte per cell; a blank whose template byte is "#" reads "#". "" for an unknown name.
    std::string GetGroupText(const std::string& name) const;
    void ClearGroupCells(const std::string& name);
    void ClearGroups();
    // The output is left as it was for an unknown name.
    void GetGroupPos(const std::string& name, aVector2& pos) const;
    void SetGroupPos(const std::string& name, const aVector2& pos);
    void SetGroupInactive(const std::string& name, bool inactive);

    // The group the index operations address; false and no change for an unknown name.
    bool SelectGroup(const std::string& name);

    // On the current group; an index outside its cells does nothing or answers as for no group.
    int32_t GetCellCount() const; // -1 without a current group
    void SetCellAvailable(int32_t index, bool available);
    bool IsCellAvailable(int32_t index) const;
    uint8_t GetCellChar(int32_t index) const; // 0 without a current group or cell
    // Never clears the open bit.
    void SetCellChar(uint8_t character, int32_t index, bool open);
    // (-1, -1) for an index outside the cells or without a current group.
    aVector2 GetCellPos(int32_t index) const;
    // The index of the first active cell whose box holds the screen point; -1 no hit, -2 no
    // current group.
    int32_t HitTest(int32_t x, int32_t y) const;

    // On a named group.
    int32_t FindChar(const std::string& name, uint8_t character) const; // -1: none
    uint8_t GetGroupChar(
        const std::string& name, int32_t index) const; // 0xFF: no such group or cell

    // Cursor, input and drawing.
    // No cursor, current group, focus group or focus cell; the key repeater reset.
    void ResetCursor();
    // The focus on the group's first cell, the cursor on the first enterable cell from there.
    // Nothing for an unknown or empty group.
    void SelectFirstEmptyCell(const std::string& name);
    // Once per frame while the owner takes typing: typed letters, clicks on cells and the edit
    // keys of the input source.
    void Update(float dt, const CInputSource& input, SInput& out);
    void Render(float alpha);
    void RenderGroup(const std::string& name, float alpha);
    // A filled box of one cell's size at the board position.
    void DrawCellBox(float x, float y, uint32_t color);

    void Save(aByteWriter& out) const;
    // Into the groups the board holds: one group record for each, in any order, each naming a
    // group of the board once. A record that does not fit the board changes nothing and fails
    // the reader (logged).
    void Load(aByteReader& in);

    // The record, read whole before any of it is applied.
    struct Record {
        struct Group {
            std::string name;
            SGroup group;
            int32_t cursor = 0; // 1-based; 0 none
            int32_t focus = 0;
        };
        uint32_t fontColor = 0;
        float fontSize = 0.f;
        float fontAngle = 0.f;
        uint32_t drawerColor = 0;
        std::vector<Group> groups;
        float blinkTimer = 0.f;
        bool blinkPhase = false;
        int32_t currentGroup = 0; // 1-based in name order; 0 none
        int32_t focusGroup = 0;
        cAutoRepeater::Record repeater;
    };
    // The two halves of Load: false (and the reader failed) when the record does not fit the
    // board; nothing is changed.
    bool ReadRecord(aByteReader& in, Record& record) const;
    void Apply(const Record& record);

    // State for the owner and for tests.
    void SetScale(float scale) { m_scale = scale; }
    float GetScale() const { return m_scale; }
    void SetTypeSound(aSoundBase* sound) { m_typeSound = sound; }
    // The group and index of the cursor cell, or no cell.
    void GetCursorInfo(SInput& out) const;
    // The group and index of the focus cell, or no cell.
    void GetFocusInfo(SInput& out) const;
    bool GetBlinkPhase() const { return m_blinkPhase; }
    float GetBlinkTimer() const { return m_blinkTimer; }
    const std::map<std::string, std::unique_ptr<SGroup>>& GetGroups() const { return m_groups; }
    const aFont& GetFont() const { return m_font; }
    aFont& GetFont() { return m_font; }
    // The colour a cell is drawn in at full alpha.
    uint32_t GetCellColor(const std::string& name, int32_t index) const;

    // The colours, fixed.
    static constexpr uint32_t kHiddenColor = 0xFF00FF00;
    static constexpr uint32_t kUsedColor = 0xFFD0D0D0;
    static constexpr uint32_t kCursorColor = 0xFFFF0000;
    static constexpr uint32_t kOpenColor = 0xFF00A000;
    static constexpr uint32_t kInactiveColor = 0xFF808080;

private:
    SGroup* FindGroup(const std::string& name);
    const SGroup* FindGroup(const std::string& name) const;
    const SCell* CurrentCell(int32_t index) const;
    SCell* CurrentCell(int32_t index);
    // h: the font height times the font size; 0 without font data.
    float CellHeight() const;
    aVector2 CellScreenPos(const SGroup& group, size_t index) const;
    uint32_t ColorOf(const SGroup& group, size_t index) const;
    void DrawGroup(const SGroup& group, float alpha);

    // The cursor moves; the focus stands in m_focusGroup at m_focusIndex.
    void SetFocus(SGroup* group, int32_t index, bool reset, SInput* out);
    void NextCell(SInput* out);
    void PrevCell(SInput* out);
    // The cursor stands on a cell that takes typing.
    bool CursorCellEnterable() const;

    float m_scale = 1.f;
    aSoundBase* m_typeSound = nullptr;
    aFont m_font;
    aGDI m_gdi;
    const CScrAdapterBase& m_adapter;
    std::map<std::string, std::unique_ptr<SGroup>> m_groups;
    SGroup* m_cursorGroup = nullptr; // the cursor is cell m_cursorIndex of this group
    int32_t m_cursorIndex = -1;
    float m_blinkTimer = 0.f;
    bool m_blinkPhase = false;
    SGroup* m_currentGroup = nullptr;
    SGroup* m_focusGroup = nullptr;
    int32_t m_focusIndex = -1;
    cAutoRepeater m_repeater;
};
