// CMapPuzzle and CMapPuzzle2: the street-map puzzles (room keys "MapPuzzle" and "MapPuzzle2"). A
// city map lies on the desk with a list of directions beside it; the player finds the route by
// crossing out, with a blue marker, every street that is not on it, until exactly the route's
// streets stay clean. A click on a street crosses it out (a ruler slides in, the pen runs along
// it), a click on a crossed-out street erases it, the eraser wipes every stroke. The map is judged
// after every stroke and erase: the route left clean shows "STREET_WIN"; a route street crossed
// out is forgiven until few streets remain open, then the heroine objects ("VESKA_ERROR"), the
// route comes back and two more strokes (in the second map: up to two pairs of crossing strokes)
// are taken back. The Hints button crosses out a street off the route (the first map also says
// one of the street's remarks); the panel's Solve crosses out every street off the route at once.
//
// The two maps differ in the list drawn ("LIST_01" / "LIST_02"), in equal streets (the second map
// only: two sections of one street that count as one), in the hint's remark (the first map only),
// in how few open streets make the heroine object (3 / 4) and in what is taken back then.
//
// Content: items "BACKGROUND", "MAP_AREA" (the clickable map), "LIST_01" or "LIST_02",
// "#S_MARKER_BLUE", "MARKER_BLUE", "#S_ERASER", "ERASER", "STREET_WIN" (hidden until solved),
// "COMPASS"; no other item is drawn. Images of the room's group: "marker2" (the pen, its tip at
// the middle of its left edge), "mrk2" (the stroke, its length downwards), "liner" (the ruler).
// room_ext.ini: [STREETS] `name` (the prefix of the street sections), `count`, `win` (the route,
// names cut at commas and blanks); a section <name><n> for each street n of 1..count, named as its
// street: `v` x1 y1 x2 y2 (its centre line), `m` x1 y1 x2 y2 (where the pen runs, drawn 4 pixels
// left and down), `a` (its angle, radians), `h` (the text keys of its remarks); the second map's
// [EQUAL]: each `street = street` a pair. Coordinates are the room's. Texts: "VESKA_CROSSCLICK",
// "VESKA_ERROR" and the remarks. Sounds (each optional): "marker_liner", "marker_paint",
// "marker_erase", "marker_cross", "marker_paper".
//
// Record: the room's own, then the board's (StreetMapBoard.h), u8 check pending, u8 won, u8
// reserved, and the sound states of the liner, paint, erase, cross and paper sounds; refused whole
// when the board refuses its part or a flag is not 0 or 1.
#pragma once

#include "Seekplay/Puzzles/StreetMapBoard.h"
#include "Seekplay/Rooms/RoomBase.h"

#include <cstdint>
#include <string>

class aSoundBase;

class CMapPuzzle : public CRoomBase {
public:
    SPY_ROOM_CLASS("MapPuzzle")

    // What sets the two maps apart.
    struct Variant {
        const char* owner; // the class name in log lines
        const char* listItem;
        bool equalStreets; // reads [EQUAL]
        bool hintRemark; // the hint says one of the street's remarks
        uint16_t errorThreshold; // open streets at or below which a crossed-out route street is
                                 // objected to
        bool resetPairs; // what the objection takes back: crossing pairs, or single strokes
    };
    static constexpr Variant kFirstMap { "CMapPuzzle", "LIST_01", false, true, 3, false };
    static constexpr Variant kSecondMap { "CMapPuzzle2", "LIST_02", true, false, 4, true };
    static constexpr float kPenSpeed = 500.f; // pixels per second at the start of a stroke
    // Strokes taken back when the heroine objects (pairs of them in the second map).
    static constexpr int32_t kTakenBack = 2;
    // The pen path lies this far left and down of the street's `m` points, pixels.
    static constexpr float kPathShift = 4.f;

    CMapPuzzle();
    ~CMapPuzzle() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the sounds, the streets, the route (and the equal streets) to the board.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then not won, nothing to judge, the puzzle running. The strokes stay until the
    // room is placed again.
    void Reset() override;
    // The room's, then the board placed at the room's position, every street clean.
    void SetPosition(const aVector2& position, const aRect* rect) override;
    // The board's marking or erase runs; a finished one is judged; then the room's.
    int32_t Update(float dt, bool paused) override;
    // A press on the map marks or erases a street, on the eraser wipes every stroke (while not won
    // and the board is idle); anything else is the room's.
    void UpdateMouse(float dt) override;
    // Only the puzzle's own items, with the board's strokes, ruler and pen among them.
    void RenderItems() override;
    // The room's, then every street off the route crossed out at once; won at the next update.
    void Skip() override;
    // A street off the route crossed out (the first map says one of its remarks first).
    void ShowHint() override;
    // Not won and the board idle.
    bool IsHintAvailable() const override;

    CStreetMapBoard& GetBoard() { return m_board; }
    const CStreetMapBoard& GetBoard() const { return m_board; }
    const Variant& GetVariant() const { return m_variant; }
    bool IsWon() const { return m_won; }
    bool IsCheckPending() const { return m_checkPending; }

protected:
    explicit CMapPuzzle(const Variant& variant);

private:
    // The streets of room_ext.ini, in the room's coordinates.
    CStreetMapBoard::Streets ReadStreets();
    // The pairs of [EQUAL], both ways.
    std::map<std::string, std::string> ReadEqualStreets(const CStreetMapBoard::Streets& streets);
    aImage* RoomImage(const std::string& name) const;
    // The board finished a stroke or an erase: solved, or objected to.
    void Judge();
    void RenderItem(const char* name);

    const Variant& m_variant;
    bool m_checkPending = false; // the board finished an action that is not judged yet
    bool m_won = false;
    bool m_reserved = false; // saved, nothing reads it
    CStreetMapBoard m_board;
    aSoundBase* m_linerSound = nullptr;
    aSoundBase* m_paintSound = nullptr;
    aSoundBase* m_eraseSound = nullptr;
    aSoundBase* m_crossSound = nullptr;
    aSoundBase* m_paperSound = nullptr;
};

class CMapPuzzle2 : public CMapPuzzle {
public:
    SPY_ROOM_CLASS("MapPuzzle2")

    CMapPuzzle2();
};
