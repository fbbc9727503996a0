// CStreetMapBoard: the playing surface of the street-map puzzles, a city map whose streets are
// straight segments with names. The player crosses streets out with a marker pen: a ruler slides
// in from its rest point below the map and settles on the street, then the pen runs along it and
// leaves a translucent stroke. A click on a crossed-out street erases it at once. The map is solved
// when the streets left clean are exactly the streets of the route (the targets). The board also
// picks hint streets, takes strokes back when a route street was crossed out, solves itself for
// Skip and writes its whole state into its room's record. Held by value by its room.
//
// A street is clean (no ink), inked (the pen is on it, or it is the equal partner of a street that
// was crossed out) or crossed out (marked). Equal partners are two streets that count as one:
// crossing one out inks the other, which shows the stroke with it; erasing either cleans both.
//
// Geometry: a street's line (its centre line) takes the clicks and the crossing test; its path is
// where the pen tip runs and the stroke lies. The stroke image's height runs along the street, so
// it is drawn turned by the street's angle; the pen by the angle - pi/4, the ruler by the angle -
// pi/2. Definitions are in the room's coordinates; Reset places them on the screen.
//
// Images and sounds are the room's (not owned); any may be null, and drawing or playing it is then
// skipped. Random draws go through the engine's generator.
//
// Record, little-endian: u32 street count, per street in name order its name + zero byte, u8
// marked, u8 clean; the paint sound's state; f32 pen angle, u32 size and the pen path's curve
// block, f32 stroke origin x y, pen point x y, pen scale x y, pen rotation centre x y, stroke scale
// x y, stroke rotation centre x y, pen speed, pen step; the ruler sound's state, f32 ruler angle,
// u32 size and the ruler path's curve block, f32 start point x y, ruler point x y, ruler scale x y,
// ruler rotation centre x y, path length, progress; the cross sound's state, f32 pick distance;
// current street + zero byte, erase street + zero byte, u8 pen moving, u8 ruler moving. Loading
// takes the flags of each saved street by name and leaves the geometry as placed.
#pragma once

#include "gfx/a_curve.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class aByteReader;
class aByteWriter;
class aImage;
class aSoundBase;

class CStreetMapBoard {
public:
    // Where the ruler rests, screen pixels (not moved with the board).
    static constexpr float kRulerRestX = 620.f;
    static constexpr float kRulerRestY = 730.f;
    static constexpr float kRulerSpeed = 800.f; // pixels per second
    static constexpr float kPenAcceleration = 50.f; // pixels per second, gained every frame
    // How near a click must come to a street's line, pixels: as constructed, and once placed.
    static constexpr float kInitialPickDistance = 10.f;
    static constexpr float kPlacedPickDistance = 5.f;
    static constexpr uint32_t kStrokeColor = 0x96FFFFFF;
    static constexpr float kPenTurn = 0.785398f; // the pen leans this far off the street's angle
    static constexpr float kRulerTurn = 1.5708f; // the ruler lies across the street's angle

    struct SStreet {
        std::vector<std::string> hints; // text keys of what the heroine may say of it
        aVector2 lineFrom; // the centre line: clicks and crossings
        aVector2 lineTo;
        aVector2 pathFrom; // where the pen tip runs and the stroke lies
        aVector2 pathTo;
        float angle = 0.f; // radians
        bool clean = true;
        bool marked = false;
    };
    using Streets = std::map<std::string, SStreet>;

    // The pen in the hand and the stroke it leaves behind.
    struct Pen {
        float angle = 0.f; // radians
        aCurve path; // the street's path, walked by the pen tip
        aVector2 strokeOrigin;
        aVector2 point; // where the picture is drawn
        aVector2 scale { 1.f, 1.f };
        aVector2 centre; // what the picture turns about, picture pixels
        aVector2 strokeScale { 1.f, 0.f }; // across, along the street
        aVector2 strokeCentre;
        float speed = 0.f; // pixels per second at the start of a stroke
        float step = 0.f; // pixels per second now
    };
    // The ruler sliding from its rest point to the middle of the street.
    struct Ruler {
        float angle = 0.f; // radians
        aCurve path;
        aVector2 start;
        aVector2 point; // where the picture is drawn
        aVector2 scale { 1.f, 1.f };
        aVector2 centre; // what the picture turns about, picture pixels
        float length = 0.f; // of the path, pixels
        float progress = 0.f; // share of the path behind it, 0..1
    };

    // The board's state as a record holds it, read whole before it is applied.
    struct Record {
        struct Flags {
            std::string name;
            bool marked = false;
            bool clean = true;
        };
        std::vector<Flags> streets;
        std::vector<uint8_t> paintSound; // sound-state blocks, applied with the record
        std::vector<uint8_t> rulerSound;
        std::vector<uint8_t> crossSound;
        Pen pen;
        Ruler ruler;
        float pickDistance = 0.f;
        std::string currentStreet;
        std::string eraseStreet;
        bool penMoving = false;
        bool rulerMoving = false;
    };

    CStreetMapBoard() = default;

    // ---- Set-up, while the room loads.
    void SetMarkerImage(aImage* image) { m_markerImage = image; }
    void SetStrokeImage(aImage* image) { m_strokeImage = image; }
    void SetLinerImage(aImage* image) { m_linerImage = image; }
    void SetMarkerSpeed(float speed) { m_pen.speed = speed; } // pixels per second
    void SetPaintSound(aSoundBase* sound) { m_paintSound = sound; }
    void SetLinerSound(aSoundBase* sound) { m_rulerSound = sound; }
    void SetCrossSound(aSoundBase* sound) { m_crossSound = sound; }
    // The route: street names cut at every comma and blank.
    void SetTargetStreets(const std::string& text);
    // Each pair as the owner entered it (both ways).
    void SetEqualStreets(const std::map<std::string, std::string>& equal) { m_equal = equal; }
    // Replaces the definitions; the working streets change at the next Reset.
    void SetStreets(const Streets& streets) { m_definitions = streets; }

    // ---- Play.
    // Every definition placed at the offset (screen pixels), clean; no marking, no erase, the
    // sounds stopped, the pick distance of a placed board.
    void Reset(float dx, float dy);
    // The street under the point (screen pixels). One clean street: it becomes the current street,
    // true. One inked or crossed-out street: it is erased at the next Update, false. Several: the
    // cross sound, true with an empty name. None: false, empty.
    bool FindStreetAt(float x, float y, std::string& name);
    // The ruler and then the pen run over the current street; nothing without one.
    void StartMarking();
    // The street crossed out as a click would; false while busy, erasing, or for no street.
    bool MarkStreet(const std::string& name);
    // Seconds since the last frame. True while the ruler or the pen moves.
    bool Update(float dt, bool paused);
    void Render(float roomAlpha) const;

    bool IsBusy() const { return m_penMoving || m_rulerMoving; }
    bool HasEraseTarget() const { return !m_eraseStreet.empty(); }
    // The clean streets are the route exactly (an inked partner does not count as open).
    bool IsSolved();
    // A route street, or the partner of one, is crossed out.
    bool HasMarkedTarget() const;
    // Streets not crossed out, a pair counting once; saturates at 65535.
    uint16_t CountUnmarked() const;
    // A street off the route that is not crossed out, nor its partner, drawn at random; "" when
    // there is none.
    std::string GetHintStreet() const;
    // One of the street's hint keys drawn at random; "" (and no draw) when it has none.
    std::string GetRandomStreetText(const std::string& name) const;
    // -1: every street clean. Otherwise the route streets cleaned, then `count` crossed-out
    // streets off the route (or, with pairs, that many pairs of them that cross each other) in a
    // random order.
    void ResetMarks(int32_t count, bool pairs);
    // The route left clean and every other street crossed out (a partner of one inked), at once:
    // a marking or an erase under way is dropped.
    void Solve();

    // True when the segments cross; touching or collinear segments do not.
    static bool SegmentsIntersect(
        const aVector2& a1, const aVector2& a2, const aVector2& b1, const aVector2& b2);

    // ---- Record.
    void Save(aByteWriter& out) const;
    // False, the reader failed and nothing changed, when the record does not fit this board: a
    // street it lacks or twice, a flag not 0 or 1, a number not finite, a negative speed, length
    // or pick distance, a progress outside 0..1, a marking of no street.
    bool ReadRecord(aByteReader& in, Record& record) const;
    void Apply(Record&& record);

    // ---- State, for the room and tests.
    const Streets& GetStreets() const { return m_streets; }
    const Streets& GetDefinitions() const { return m_definitions; }
    const std::map<std::string, std::string>& GetEqualStreets() const { return m_equal; }
    const std::vector<std::string>& GetTargets() const { return m_targets; }
    const std::string& GetCurrentStreet() const { return m_currentStreet; }
    const std::string& GetEraseStreet() const { return m_eraseStreet; }
    bool IsPenMoving() const { return m_penMoving; }
    bool IsRulerMoving() const { return m_rulerMoving; }
    float GetPickDistance() const { return m_pickDistance; }
    const Pen& GetPen() const { return m_pen; }
    const Ruler& GetRuler() const { return m_ruler; }

private:
    // The partner's name, or null.
    const std::string* PartnerOf(const std::string& name) const;
    // Inked because its equal partner is crossed out: one street, so it shows the stroke too.
    bool InkedByPartner(const std::string& name, const SStreet& street) const;
    bool IsTarget(const std::string& name) const;
    void SetState(const std::string& name, bool clean, bool marked);
    // One frame of the pen, of the ruler.
    void PenStep(float dt);
    void RulerStep(float dt);

    Streets m_definitions; // room coordinates
    Streets m_streets; // placed on the screen
    std::map<std::string, std::string> m_equal;
    std::vector<std::string> m_targets;

    aImage* m_markerImage = nullptr; // the pen
    aImage* m_strokeImage = nullptr;
    aImage* m_linerImage = nullptr; // the ruler
    aSoundBase* m_paintSound = nullptr; // loops while the pen draws
    aSoundBase* m_rulerSound = nullptr;
    Pen m_pen;
    Ruler m_ruler;
    aSoundBase* m_crossSound = nullptr; // a click hit several streets
    float m_pickDistance = kInitialPickDistance;
    std::string m_currentStreet;
    std::string m_eraseStreet;
    bool m_penMoving = false;
    bool m_rulerMoving = false;
};
