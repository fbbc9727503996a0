// CFidgetAnims: the idle animations a lie-detector subject plays before some answers. Each is a
// sequence of the owner room's items, each shown for a set time and hidden again; Start picks one
// (by the engine's random source when there are several) and answers its whole length, by which
// the room delays the answer.
//
// Settings: in the subject's section of room.ini, fidgetAnim1, fidgetAnim2, ... (numbered from 1
// without gap), each a list of item names and seconds in turn ("SHRUG_1, 0.5, SHRUG_2, 1.2"). A
// list that is empty, odd, or holds a time that is not a finite number is passed over (logged),
// and the numbering goes on. A step whose item the room lacks still takes its time.
//
// Record, little-endian: i32 current (-1 none), i32 step (-1 before the first), f32 stepTimer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class aByteReader;
class aByteWriter;
class aOptionsFile;
class CRoomBase;
class CRoomsManager;

class CFidgetAnims {
public:
    struct SStep {
        std::string item;
        float seconds = 0.f;
    };
    using Anim = std::vector<SStep>;

    // Reads the animations of the section (none when room.ini lacks it); nothing runs. The owner
    // and the rooms manager may be null: the steps then show nothing.
    CFidgetAnims(
        CRoomBase* owner, CRoomsManager* rooms, aOptionsFile& roomIni, const std::string& section);

    // Picks an animation and runs it from its first step; answers its total time (0 without
    // animation).
    float Start();
    void Update(float dt);

    const std::vector<Anim>& GetAnims() const { return m_anims; }
    size_t GetAnimCount() const { return m_anims.size(); }
    int32_t GetCurrent() const { return m_current; }
    int32_t GetStep() const { return m_step; }
    float GetStepTimer() const { return m_stepTimer; }

    void Save(aByteWriter& out) const;
    // The record, read whole before any of it is applied.
    struct Record {
        int32_t current = -1;
        int32_t step = -1;
        float stepTimer = 0.f;
    };
    // False (the reader failed) when the record does not fit this set: an animation or step
    // index outside it, a time that is not finite. Nothing is changed.
    bool ReadRecord(aByteReader& in, Record& record) const;
    void Apply(const Record& record);
    // A record that does not fit changes nothing, fails the reader and is logged.
    void Load(aByteReader& in);

private:
    void LoadFromSection(aOptionsFile& roomIni, const std::string& section);

    std::vector<Anim> m_anims;
    CRoomBase* m_owner = nullptr;
    CRoomsManager* m_rooms = nullptr;
    int32_t m_current = -1;
    int32_t m_step = -1;
    float m_stepTimer = 0.f;
};
