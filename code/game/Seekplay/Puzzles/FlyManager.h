// FlyManager: the flies of a room, scene items whose main object plays a compound animation. A
// fly either animates continuously (type 0) or plays its animation once after a random pause and
// waits again (type 1); some time after the room starts every fly slows down together; a click
// whose catch rectangle (CursorSize, centred on the mouse) overlaps a fly's current frame catches
// it: the fly stops and fades out. The owning room holds one by value, drives it from its own
// slots and writes its record inside the room's.
//
// Settings (room_ext.ini): section "FlyManager" with Animations (item names, commas and/or
// blanks), GlobalAnimationSpeed, CursorSize ("w h"), MinGlobalSpeed, TimeForSlowDown and
// TimerSlow (each 1 when absent); a section named like a fly's item with Timer ("min max"
// seconds: the fly is of type 1) and Speed.
//
// Record, little-endian: the fader's record; i32 fly count; per fly i32 type, the item reference,
// f32 delay, f32 timerMin, f32 timerMax, u8 waiting, u8 active, f32 baseSpeed; f32 slowTimer;
// i32 slowPhase.
//
// An item that is not there, or whose main object carries no compound animation, is no fly: it is
// left out when the settings are read and when a record is loaded (logged).
#pragma once

#include "Seekplay/Puzzles/ItemsFader.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class aAdvAnim;
class aByteReader;
class aByteWriter;
class aOptionsFile;
class cLoadContext;
class CInputSource;
class CRoomBase;
class CSpyItem;

class FlyManager {
public:
    // The slow-down: waiting for it, slowing down, done.
    enum SlowPhase : int32_t { kSlowWaiting = 0, kSlowing = 1, kSlowDone = 2 };

    struct SFly {
        int32_t type = 0; // 0 continuous, 1 once after each pause
        CSpyItem* item = nullptr; // owned by the room's item manager
        float delay = 0.f; // seconds of pause left (type 1)
        float timerMin = 0.f;
        float timerMax = 0.f;
        float baseSpeed = 0.f; // the playback speed when the slow-down began; 0 until then
        bool waiting = false; // type 1: the pause is being counted
        bool active = true; // not caught

        // A new pause between timerMin and timerMax, drawn from the engine's random numbers.
        void RandomizeDelay();
        // One frame: the slow-down's share (fraction > 0 while slowing) and, for type 1, the
        // pause and the next play.
        void Update(float dt, float minSpeed, float fraction);
        // The compound animation of the item's main object, or null.
        aAdvAnim* GetAnim() const;
    };

    // No room, no flies; the fader fades out at 1 per second.
    FlyManager();

    void SetRoom(CRoomBase* room) { m_room = room; }
    // The flies of the settings, each item hidden; once, after the room made its items.
    void LoadSettings(aOptionsFile& ini);
    // Every fly shown at its start and at the speed the settings gave it; the slow-down anew.
    void Reset();
    // A frame of the room's active time.
    void Update(float dt);
    // A click this frame with `focused` under the mouse: true when it caught a fly, which then
    // becomes the focused item. Otherwise false, and a focused item still fading out is cleared.
    bool OnClick(CSpyItem*& focused, const CInputSource& input);
    // Every fly not yet caught stops and fades out, caught.
    void CatchAll();
    // Forgets the flies and the fades (the items are going).
    void Clear();

    void Save(aByteWriter& out) const;
    // A record that does not fit changes nothing, fails the reader and is logged.
    void Load(aByteReader& in, const cLoadContext& context);

    // The record, read whole before any of it is applied.
    struct Record {
        cItemsFader::Record fader;
        std::vector<SFly> flies; // those whose item is a fly
        std::vector<std::string> dropped; // "room:item" of the others, logged when applied
        float slowTimer = 0.f;
        int32_t slowPhase = kSlowWaiting;
    };
    // False (the reader failed) when the record does not fit; nothing is changed.
    bool ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const;
    // The playback speeds follow the loaded slow-down (the items' records do not hold them).
    void Apply(const Record& record);

    const std::vector<SFly>& GetFlies() const { return m_flies; }
    const cItemsFader& GetFader() const { return m_fader; }
    float GetSlowTimer() const { return m_slowTimer; }
    int32_t GetSlowPhase() const { return m_slowPhase; }
    const aRect& GetCursorRect() const { return m_cursorRect; }
    float GetMinGlobalSpeed() const { return m_minGlobalSpeed; }
    float GetTimeForSlowDown() const { return m_timeForSlowDown; }
    float GetTimerSlow() const { return m_timerSlow; }
    float GetGlobalAnimationSpeed() const { return m_globalAnimationSpeed; }

private:
    // The fly stops and fades out.
    void Catch(SFly& fly);
    // The speed a fly plays at after a load or a reset: the settings' speed, slowed as far as
    // the slow-down has come.
    float RestoredSpeed(const SFly& fly) const;

    CRoomBase* m_room = nullptr;
    std::vector<SFly> m_flies;
    cItemsFader m_fader;
    float m_slowTimer = 0.f;
    int32_t m_slowPhase = kSlowWaiting;
    aRect m_cursorRect;
    float m_minGlobalSpeed = 1.f;
    float m_timeForSlowDown = 1.f;
    float m_timerSlow = 1.f;
    float m_globalAnimationSpeed = 1.f;
    // The playback speed each fly's settings gave it: the slow-down changes the animation's own.
    std::map<const CSpyItem*, float> m_startSpeeds;
};
