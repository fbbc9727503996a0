// The hazards of the basement maze (CBasementMaze) beside the killer: cMazeRat, a rat that waits
// at the start of its recorded trajectory, runs it, slowing down, and waits again, its eyes
// showing where the light's region takes them; and cMazeVent, a vent that blows steam to one side.
//
// Rat record: position, render delta, zoom, origin (f32 pairs); state (i32); speed, wait time,
// heading (f32); path block size (u32) and the path's save block; the rat item's and the eyes
// item's references.
#pragma once

#include "gfx/a_curve.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <memory>

class aByteReader;
class aByteWriter;
class aParticleSystem;
class cItemsFader;
class cLoadContext;
class CSpyItem;

class cMazeRat {
public:
    enum State : int32_t { kAtEnd = 0, kFrozen = 1, kWaiting = 2, kRunning = 3 };
    // Pixels per second above which a running rat slows down, and by how much per second.
    static constexpr float kSlowFrom = 40.f;
    static constexpr float kSlowing = 5.f;

    struct Record {
        aVector2 position, renderDelta, zoom, origin;
        int32_t state = kAtEnd;
        float speed = 0.f, waitTime = 0.f, heading = 0.f;
        aCurve path;
        CSpyItem* item = nullptr;
        CSpyItem* eyes = nullptr;
    };

    // A rat with a path and an item runs; one without stays hidden and touches nothing.
    bool CanRun() const { return hasPath && item; }
    // A new run's speed: base + rand() mod base (base at least 1).
    void DrawSpeed();
    // Both items at the point plus the render delta.
    void PlaceItems(const aVector2& point);
    void PauseItems(bool pause);
    // Waiting and running (the room handles the end of a run); the eyes show inside the light's
    // region.
    void Update(float dt, CSpyItem* lightRegion);
    // Back to the start of its trajectory, hidden, at a new speed.
    void Restart(const aCurve* trajectory, const aVector2& roomPosition, const aVector2& itemZoom);
    // Its point, path and origin with the room's move (the room moves the items).
    void Move(const aVector2& delta);

    void Save(aByteWriter& out) const;
    bool ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const;
    void Apply(Record&& record);

    aVector2 position;
    aVector2 renderDelta;
    aVector2 zoom;
    aVector2 origin;
    int32_t state = kAtEnd;
    float speed = 0.f;
    float waitTime = 0.f;
    float heading = 0.f;
    aCurve path;
    bool hasPath = false;
    CSpyItem* item = nullptr;
    CSpyItem* eyes = nullptr;
    float baseSpeed = 1.f;
};

struct cMazeVent {
    static constexpr int16_t kSteamWidth = 64;
    static constexpr int16_t kSteamHeight = 36;

    // The steam box in screen pixels: beside the vent on the side it faces.
    aRect SteamBox() const;

    CSpyItem* item = nullptr;
    bool facesRight = false;
    std::shared_ptr<aParticleSystem> steam;
};
