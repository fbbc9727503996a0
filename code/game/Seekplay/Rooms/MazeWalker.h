// cMazeWalker: the heroine of the basement maze (CBasementMaze). She stands on a cell of the
// room's walk grid and walks along a path of straight segments in screen pixels, drawn by one of
// sixteen animation items (walking and standing, eight headings each); a light and a light-region
// item follow her centre and turn with her heading. She counts how long she has stood still, for
// the killer.
//
// Animation index: 0-3 walking up, right, down, left; 4-7 standing the same ways; 8-11 walking
// up-right, down-right, down-left, up-left; 12-15 standing the same ways; 16 none.
//
// Record: cell x, y (i32); position, render delta, zoom, origin (f32 pairs); state (i32); speed,
// cell size, half cell, a reserved float, heading (f32); path block size (u32) and the path's save
// block; animation index (i32); the current item's reference; the animation list (i32 count and
// references); the step sound's state; step sound on (u8); standing time (f32); stood too long
// (u8).
#pragma once

#include "gfx/a_curve.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <vector>

class aByteReader;
class aByteWriter;
class aSoundBase;
class cLoadContext;
class CSpyItem;

class cMazeWalker {
public:
    enum State : int32_t { kStanding = 0, kFrozen = 1, kWalking = 3 };
    static constexpr int32_t kNoAnimation = 16;
    static constexpr int32_t kStandingUp = 4;
    static constexpr int32_t kStandingDown = 6;
    // Seconds of standing still after which the killer comes.
    static constexpr float kStandTooLong = 4.f;

    // The record read whole, applied only when the room's whole record fits.
    struct Record {
        int32_t cellX = 0, cellY = 0;
        aVector2 position, renderDelta, zoom, origin;
        int32_t state = kStanding;
        float speed = 0.f, cellSize = 0.f, halfCell = 0.f, reserved = 0.f, heading = 0.f;
        aCurve path;
        int32_t animation = kNoAnimation;
        CSpyItem* current = nullptr;
        std::vector<CSpyItem*> items;
        std::vector<uint8_t> stepSoundState; // the sound-state block, applied with the record
        bool stepSoundOn = false;
        float standingTime = 0.f;
        bool standTooLong = false;
    };

    // The angle of the light for an animation index; 0 above 15.
    static float LightAngle(int32_t animation);

    // The cell stored and the items placed over it: centred on the cell.
    void SetCell(int32_t x, int32_t y);
    // The cell under the centre of the current item; false without a cell size.
    bool GetCell(int32_t& x, int32_t& y) const;
    // 16 does nothing; standing indices stop the step loop, walking ones start it; the index's
    // item (when there is one) shown, resumed and placed, every other item hidden.
    void SetAnimation(int32_t index);
    // The walking index of the heading; 16 (logged) when none fits.
    int32_t GetDirection() const;
    // The standing index of the current walking or standing index; 16 for none.
    int32_t GetStandingAnimation() const;
    void Pause(bool pause);
    void ResumeStepSound();
    void StopStepSound();
    // Standing counts the time; walking follows the path and turns the items; then the light
    // follows her. Answers true in the frame in which she has stood too long.
    bool Update(float dt);
    // A walk along the points (screen pixels, her top-left), from where she stands.
    void WalkTo(const std::vector<aVector2>& points);
    // The light and its region centred on her and turned with her.
    void PlaceLight();
    // Every animation item at her position plus the render delta.
    void PlaceItems();
    // The pixel of a cell's centre, less half the current item: where her top-left goes.
    aVector2 CellPoint(int32_t x, int32_t y) const;
    // Shifts her, her path and her origin by the room's move.
    void Move(const aVector2& delta);

    void Save(aByteWriter& out) const;
    // False (reader failed) when the record does not fit; nothing changes.
    bool ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const;
    void Apply(Record&& record);

    // Settings, read once by the room.
    aVector2 renderDelta;
    aVector2 zoom;
    aVector2 origin;
    float speed = 10.f;
    float cellSize = 0.f;
    float halfCell = 0.f;
    float lightZoom = 0.f;
    std::vector<CSpyItem*> items; // PersVeskaAni order
    aSoundBase* stepSound = nullptr;
    CSpyItem* light = nullptr;
    CSpyItem* region = nullptr;

    // State.
    int32_t cellX = 0;
    int32_t cellY = 0;
    aVector2 position;
    int32_t state = kStanding;
    float reserved = 0.f;
    float heading = 0.f;
    aCurve path;
    int32_t animation = kNoAnimation;
    CSpyItem* current = nullptr;
    bool stepSoundOn = false;
    float standingTime = 0.f;
    bool standTooLong = false;
};
