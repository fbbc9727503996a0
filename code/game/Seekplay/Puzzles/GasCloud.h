// CGasCloud: the gas that fills the motel room until the player smashes its window. The cloud is a
// grid of puffs, copies of one picture each with its own scale, angle, grey level and alpha, some
// turning slowly; pulse points make it breathe by thinning the puffs within their radius now and
// then. Once the clearing starts, the small puffs fly to the clear point (the window), shrinking
// and fading as they near it, and the large ones fade where they stand; Update reports when every
// puff is gone. The owning room holds one by value: AddPulsePoint for each point, then Build, once
// its pictures are loaded; Reset whenever the room is placed; the whole state in its record.
//
// Random draws come from the engine's generator (a_rand), in the order Build and StartClearing
// list. Angles are radians, times seconds, positions room-relative pixels unless "screen".
//
// Save block (little-endian, packed): i32 puff count; per puff f32 alpha, f32 angle, u8 rotating,
// u8 done, u8 moving, i32 path block length m, m bytes of the path's save block (aCurve), f32
// brightness, f32 screen x, y, f32 pivot x, y, f32 base alpha, base angle, base brightness, base
// scale, rotation direction, travel distance, rotation speed, delay, waited, scale, f32 x, y, f32
// base pivot x, y (91 bytes and the path); i32 pulse point count; per point i32 index count and
// the i32 indices, 16 f32 (x, y, initial intensity, radius, pause, start, speed, screen x, y,
// intensity, working radius, pause, start, speed, timer, direction), u8 waiting, u8 pulsing (70
// bytes and 4 per index); f32 clear point x, y; f32 clear point on screen x, y; i32 count and the
// i32 indices of the fade list, then of the fly list; u8 clearing started. The picture is not
// saved: Load gives every puff the one the room passes.
#pragma once

#include "gfx/a_curve.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <vector>

class aByteReader;
class aByteWriter;
class aImage;

struct SGasPuff {
    aImage* image = nullptr; // the room's picture, not owned
    aVector2 position; // room-relative centre, whole pixels from the grid
    aVector2 basePivot; // half the picture's size
    float baseAngle = 0.f;
    float baseScale = 1.f;
    float baseAlpha = 1.f; // 0..1
    float baseBrightness = 1.f; // grey level 0..1
    aVector2 screen; // room position + position; the flight moves it
    aVector2 pivot;
    float angle = 0.f;
    float scale = 1.f;
    float alpha = 1.f;
    float brightness = 1.f;
    bool rotating = false;
    float rotationSpeed = 0.f; // radians per second
    float rotationDirection = 0.f; // +1 or -1; 0 when not rotating
    bool done = false; // gone in the clearing: neither drawn nor stepped
    bool moving = false; // its clearing delay is over
    aCurve path; // the flight to the clear point
    float travelDistance = 0.f; // straight to the clear point when the clearing began
    float delay = 0.f; // seconds before it fades or flies
    float waited = 0.f;
};

struct SPulsePoint {
    std::vector<int32_t> puffs; // indices of the puffs that lay within its radius when made
    aVector2 position; // room-relative
    float initialIntensity = 1.f;
    // The room's settings.
    float radius = 0.f;
    float pause = 0.f; // seconds at rest between two pulses
    float start = 0.f; // seconds before the first pulse
    float speed = 0.f; // intensity per second
    aVector2 screen; // room position + position
    float intensity = 1.f; // 0..1, multiplies the alpha of its puffs
    // Working copies Reset makes of the settings.
    float workRadius = 0.f;
    float workPause = 0.f;
    float workStart = 0.f;
    float workSpeed = 0.f;
    float timer = 0.f;
    float direction = -1.f;
    bool waiting = true; // the start delay runs
    bool pulsing = false;
};

class CGasCloud {
public:
    // Puffs a cloud may hold: the grid times the count is refused beyond it.
    static constexpr size_t kMaxPuffs = 65536;
    // Pixels per second of a puff flying to the clear point.
    static constexpr float kFlySpeed = 300.f;
    static constexpr float kPi = 3.1415927f;
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float kPiBy16 = 0.19634955f;
    // Puffs larger than this fade where they are; the others fly.
    static constexpr float kFadeScale = 1.2f;
    // The longest wait before a puff fades (flies).
    static constexpr float kFadeDelay = 0.3f;
    static constexpr float kFlyDelay = 0.6f;
    // A saved puff and pulse point without their path and indices.
    static constexpr size_t kPuffBytes = 91;
    static constexpr size_t kPulseBytes = 70;

    // The save block read whole, before any of it is applied.
    struct Record {
        std::vector<SGasPuff> puffs;
        std::vector<SPulsePoint> points;
        aVector2 clearPoint;
        aVector2 clearScreen;
        std::vector<int32_t> fadeList;
        std::vector<int32_t> flyList;
        bool clearing = false;
    };

    // Appends a point whose position and settings the room filled in, at full intensity and with
    // no puffs; before Build, which hands out the puffs.
    void AddPulsePoint(const SPulsePoint& point);
    // Appends `count` puffs per cell of the grid over the area (cells from (0, 0), the last
    // column and row cut at the area's right and bottom). Nothing (logged) without a picture,
    // with a zero cell size, or when the cloud would exceed kMaxPuffs.
    void Build(
        uint16_t cellWidth, uint16_t cellHeight, const aRect& area, int16_t count, aImage* image);
    // Placed at the room's screen position; every puff and pulse point as it starts.
    void Reset(const aVector2& roomPosition);
    // The gas starts to escape; nothing when it does already.
    void StartClearing();
    // True in the clearing once no puff is left to fade or fly; false before it.
    bool Update(float dt);
    // The puffs not yet gone, in index order.
    void Draw() const;

    void Save(aByteWriter& out) const;
    // A block that does not fit (a cut, a count beyond the bytes, an index out of range, a float
    // that is no number, a flag other than 0 or 1) changes nothing and fails the reader.
    bool Load(aByteReader& in, aImage* image);
    bool ReadRecord(aByteReader& in, aImage* image, Record& record) const;
    void Apply(Record&& record);

    void SetClearPoint(const aVector2& point) { m_clearPoint = point; }
    const aVector2& GetClearPoint() const { return m_clearPoint; }
    const aVector2& GetClearScreen() const { return m_clearScreen; }
    const std::vector<SGasPuff>& GetPuffs() const { return m_puffs; }
    // The puffs themselves, for tests that set up a state.
    std::vector<SGasPuff>& GetPuffs() { return m_puffs; }
    const std::vector<SPulsePoint>& GetPulsePoints() const { return m_points; }
    const std::vector<int32_t>& GetFadeList() const { return m_fadeList; }
    const std::vector<int32_t>& GetFlyList() const { return m_flyList; }
    bool IsClearing() const { return m_clearing; }

private:
    void UpdatePulses(float dt);
    // One clearing step of a puff of either list that is not gone yet.
    void StepFading(SGasPuff& puff, float dt);
    void StepFlying(SGasPuff& puff, float dt);

    std::vector<SGasPuff> m_puffs;
    std::vector<SPulsePoint> m_points;
    aVector2 m_clearPoint;
    aVector2 m_clearScreen;
    std::vector<int32_t> m_fadeList;
    std::vector<int32_t> m_flyList;
    bool m_clearing = false;
};
