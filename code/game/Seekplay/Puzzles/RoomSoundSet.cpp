/*
 * Plays short sound sequences for numbered rooms, as a settings section lists them, and saves how
 * far each one has got. Construction runs Read, which takes the shared waits first and then builds
 * one set per listed room. OnRoomChanged chooses the set to start; the frame's Update moves every
 * set on and then carries out a waiting change. Within a set, a timer above 0 means a pause is
 * running, and a timer of 0 with a valid index means that sound is the current one. ReadRecord
 * only checks and fills a Record; Apply puts it into effect.
 */
#include "Seekplay/Puzzles/RoomSoundSet.h"

#include "Seekplay/Rooms/RecordFields.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "sound/a_soundmanager.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kRoomSoundSetOwner = "CRoomSounds";

// A setting of whole seconds: absent is 0; text that is no whole number of 0 or more is logged
// and read as 0.
int32_t ReadSeconds(const aOptionsFile& ini, const std::string& room, const char* key)
{
    if (!ini.HasKey(CRoomSounds::kSection, key))
        return 0;
    const std::string text = ini.GetStringDef(CRoomSounds::kSection, key, std::string());
    // The trimmed view points into text, so text must stay a named local until the parse and the
    // log line are done.
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    const std::string_view digits = first == std::string::npos
        ? std::string_view()
        : std::string_view(text).substr(first, last - first + 1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Parsing stops at the first unusable character, so it has to end where the text ends: "12s"
    // stops after 12 and "1.5" after 1, and both are refused. "-3" parses and falls to the sign
    // test; a number too large for int32_t falls to the error test.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()
        || value < 0) {
        a_log("%s: room '%s', [%s] %s = '%s' is no whole number of seconds: 0 is used",
            kRoomSoundSetOwner, room.c_str(), CRoomSounds::kSection, key, text.c_str());
        return 0;
    }
    return value;
}

// The sound's own and those of the room's sound group.
CRoomSounds::SoundLookup GroupLookup(const std::string& roomName, CResManager* resources)
{
    // The name is captured by value, so the function does not depend on the caller's string; the
    // resources are held only by pointer and must outlive it.
    return [roomName, resources](const std::string& name) -> aSoundBase* {
        aSoundManager* sounds = resources ? resources->GetSoundManager() : nullptr;
        if (!sounds || !sounds->Exists(name, roomName))
            return nullptr;
        return sounds->GetSound(name, roomName);
    };
}

} // namespace

// ---- CRoomSoundSet ------------------------------------------------------------------------------

CRoomSoundSet::CRoomSoundSet(std::vector<aSoundBase*> sounds, const Waits& waits)
    : m_waits(waits)
{
    // Dropping nulls here makes m_index count only the sounds that were found: of a, missing, b,
    // the sound b has index 1.
    for (aSoundBase* sound : sounds)
        if (sound)
            m_sounds.push_back(sound);
}

aSoundBase* CRoomSoundSet::Current() const
{
    if (m_index < 0 || m_index >= static_cast<int32_t>(m_sounds.size()))
        return nullptr;
    return m_sounds[static_cast<size_t>(m_index)];
}

float CRoomSoundSet::FirstPause() const
{
    // Below 2 there is no range to draw from (and 1 would divide by zero): one second.
    if (m_waits.first < 2)
        return 1.f;
    // With first = 5 the remainder by 4 is 0 to 3, so the pause is 1 to 4 seconds.
    return static_cast<float>(a_rand() % (m_waits.first - 1) + 1);
}

float CRoomSoundSet::NextPause() const
{
    // An empty range (the defaults, or the range refused as set) pauses its lower end.
    if (m_waits.up <= m_waits.down)
        return static_cast<float>(m_waits.down);
    // With down = 3 and up = 7 the remainder by 4 is 0 to 3, so the pause is 3 to 6 seconds.
    return static_cast<float>(m_waits.down + a_rand() % (m_waits.up - m_waits.down));
}

void CRoomSoundSet::Stop()
{
    m_timer = 0.f;
    m_stopped = true;
    // Current() goes by m_index, so the sound has to be silenced before the index is reset below.
    if (aSoundBase* sound = Current(); sound && sound->IsPlaying())
        sound->Stop();
    m_index = -1;
}

void CRoomSoundSet::Start()
{
    // Stop sets the stopped flag and rewinds the index to -1, so the flag is cleared only after
    // it; the first PlayNext then reaches index 0.
    Stop();
    m_stopped = false;
    m_timer = FirstPause();
}

void CRoomSoundSet::PlayNext()
{
    // Stepping past the last sound makes Current() null, which ends the sequence. A set with no
    // sounds takes the same way: it waits out its first pause and then stops.
    ++m_index;
    aSoundBase* sound = Current();
    if (!sound) {
        Stop();
        return;
    }
    if (sound->IsPlaying())
        sound->Stop();
    sound->Play(false, false);
}

void CRoomSoundSet::Update(float dt)
{
    if (m_stopped)
        return;
    if (m_timer > 0.f) {
        m_timer -= dt;
        if (m_timer <= 0.f) {
            m_timer = 0.f;
            PlayNext();
        }
        return;
    }
    // Reached only with no pause running. Once the current sound falls silent the next pause is
    // drawn; the index moves on only in PlayNext, after that pause.
    if (aSoundBase* sound = Current(); sound && !sound->IsPlaying()) {
        m_timer = NextPause();
        // A pause of nothing would be drawn again every frame and the next sound never come.
        if (m_timer <= 0.f) {
            m_timer = 0.f;
            PlayNext();
        }
    }
}

bool CRoomSoundSet::IsPlaying() const
{
    aSoundBase* sound = Current();
    return sound && sound->IsPlaying();
}

void CRoomSoundSet::Save(aByteWriter& out) const
{
    out.writeF32(m_timer);
    out.writeU8(m_stopped ? 1 : 0);
    out.writeI32(m_index);
}

bool CRoomSoundSet::ReadRecord(aByteReader& in, Record& record) const
{
    if (!record_fields::ReadFloat(in, record.timer) || !in.readFlag(record.stopped))
        return false;
    record.index = in.readI32();
    // With three sounds the index may be -1 to 2. The check uses this set's own list, so a record
    // made with a longer list can be refused.
    if (in.failed() || record.timer < 0.f || record.index < -1
        || record.index >= static_cast<int32_t>(m_sounds.size())) {
        in.fail();
        return false;
    }
    return true;
}

void CRoomSoundSet::Apply(const Record& record)
{
    // No sound is started here. If the restored set is not stopped, its timer is 0 and its current
    // sound is silent, the next Update draws a pause and goes on to the following sound.
    m_timer = record.timer;
    m_stopped = record.stopped;
    m_index = record.index;
}

// ---- CRoomSounds --------------------------------------------------------------------------------

CRoomSounds::CRoomSounds(
    const std::string& roomName, const aOptionsFile& roomExt, CResManager* resources)
{
    Read(roomName, roomExt, GroupLookup(roomName, resources));
}

CRoomSounds::CRoomSounds(
    const std::string& roomName, const aOptionsFile& roomExt, const SoundLookup& lookup)
{
    Read(roomName, roomExt, lookup);
}

void CRoomSounds::Read(
    const std::string& roomName, const aOptionsFile& roomExt, const SoundLookup& lookup)
{
    bool any = false;
    for (const aOptionsFile::Section& section : roomExt.GetSections())
        any = any || section.name == kSection;
    // Without the section there are no sets, the waits stay 0 and nothing is logged.
    if (!any)
        return;
    m_waits.first = ReadSeconds(roomExt, roomName, "waitBeforeFirstPlay");
    m_waits.down = ReadSeconds(roomExt, roomName, "waitDownRange");
    m_waits.up = ReadSeconds(roomExt, roomName, "waitUpRange");
    // Equal bounds count as empty too: 4 and 4, or both keys absent, end as 0 and 0, and NextPause
    // then returns 0.
    if (m_waits.down >= m_waits.up) {
        a_log("waitDownRange should be smaller then waitUpRange");
        m_waits.down = 0;
        m_waits.up = 0;
    }
    for (int32_t room = 1; room <= kMaxRoom; ++room) {
        const std::string key = "room" + std::to_string(room);
        if (!roomExt.HasKey(kSection, key))
            continue;
        std::vector<std::string> names;
        roomExt.GetList(kSection, key, names);
        std::vector<aSoundBase*> sounds;
        for (const std::string& name : names) {
            // Calling an empty std::function throws, so an empty lookup is treated as finding
            // nothing.
            aSoundBase* sound = lookup ? lookup(name) : nullptr;
            if (!sound)
                a_log("%s: room '%s', [%s] %s names no sound '%s': it is left out",
                    kRoomSoundSetOwner, roomName.c_str(), kSection, key.c_str(), name.c_str());
            sounds.push_back(sound);
        }
        // A listed room gets a set even when none of its sounds were found, and that set still
        // takes its place in the saved record.
        m_sets[room] = std::make_unique<CRoomSoundSet>(std::move(sounds), m_waits);
    }
}

const CRoomSoundSet* CRoomSounds::GetSet(int32_t room) const
{
    const auto found = m_sets.find(room);
    return found == m_sets.end() ? nullptr : found->second.get();
}

void CRoomSounds::OnRoomChanged(int32_t room)
{
    // Only a sound being played holds the change back. During a pause between two sounds nothing
    // plays, so the change cuts the old sequence off at once.
    if (IsAnyPlaying()) {
        m_pendingRoom = room;
        return;
    }
    StopAll();
    if (const auto found = m_sets.find(room); found != m_sets.end())
        found->second->Start();
}

void CRoomSounds::Update(float dt)
{
    for (auto& [room, set] : m_sets)
        set->Update(dt);
    // 0 stands for no waiting change, which is why the room is copied out before the field is
    // cleared. StopAll also ends sequences that are merely in a pause.
    if (m_pendingRoom != 0 && !IsAnyPlaying()) {
        StopAll();
        const int32_t room = m_pendingRoom;
        m_pendingRoom = 0;
        OnRoomChanged(room);
    }
}

bool CRoomSounds::IsAnyPlaying() const
{
    for (const auto& [room, set] : m_sets)
        if (set->IsPlaying())
            return true;
    return false;
}

void CRoomSounds::StopAll()
{
    for (auto& [room, set] : m_sets)
        set->Stop();
}

void CRoomSounds::Save(aByteWriter& out) const
{
    out.writeI32(m_pendingRoom);
    // Neither the room numbers nor the count of sets is written, so reading relies on the settings
    // giving the same sets in the same map order.
    for (const auto& [room, set] : m_sets)
        set->Save(out);
}

bool CRoomSounds::ReadRecord(aByteReader& in, Record& record) const
{
    record.pendingRoom = in.readI32();
    // A pending change is a maze room, or -1 for a wrong one.
    if (in.failed() || record.pendingRoom < -1) {
        in.fail();
        return false;
    }
    record.sets.assign(m_sets.size(), CRoomSoundSet::Record());
    size_t at = 0;
    // Each set checks its own part of the record, and the first misfit ends the reading before any
    // set has been changed.
    for (const auto& [room, set] : m_sets)
        if (!set->ReadRecord(in, record.sets[at++]))
            return false;
    return true;
}

void CRoomSounds::Apply(const Record& record)
{
    m_pendingRoom = record.pendingRoom;
    size_t at = 0;
    for (auto& [room, set] : m_sets)
        if (at < record.sets.size())
            set->Apply(record.sets[at++]);
}
