#include "Seekplay/Rooms/LibraryFrontDesk.h"

#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/SpyItem.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <vector>

A_OBJ_REGISTER(CRoomBase, CLibraryFrontDesk);

namespace {

constexpr const char* kWaitSound = "veska_wait";

// The position of a sound-state record whose sound was playing, in seconds; 0 otherwise (the
// record's present and playing bytes, then three flag bytes, then the position in ms).
float SavedPlayingSeconds(const std::vector<uint8_t>& record)
{
    constexpr size_t kPositionAt = 5;
    if (record.size() < kPositionAt + 4 || record[0] == 0 || record[1] == 0)
        return 0.f;
    uint32_t ms = 0;
    for (size_t i = 0; i < 4; ++i)
        ms |= static_cast<uint32_t>(record[kPositionAt + i]) << (8 * i);
    return static_cast<float>(ms) / 1000.f;
}

} // namespace

CLibraryFrontDesk::CLibraryFrontDesk()
    : CPauseRoom("CLibraryFrontDesk", kPauseCase)
{
}

void CLibraryFrontDesk::ReadSetup(bool found)
{
    m_waitSound = found ? GetSound(kWaitSound) : nullptr;
}

void CLibraryFrontDesk::CheckPauseCase()
{
    if (!m_waitSound)
        a_log("CLibraryFrontDesk : room '%s' has no sound %s: the pause ends at once",
            m_name.c_str(), kWaitSound);
}

void CLibraryFrontDesk::UpdatePause(float dt)
{
    if (!m_started && m_pauseStart->IsVisible()) {
        PlayOnce(m_waitSound);
        m_started = true;
        m_waited = 0.f;
    } else if (m_started) {
        m_waited += dt;
    }
    if (!m_started || m_pauseEnd->IsVisible())
        return;
    // A missing sound has ended: the case's script waits for PAUSE_END, and nothing else would
    // ever show it. A sound that is there lasts its length even where nothing plays it.
    const float length
        = m_waitSound ? static_cast<float>(m_waitSound->GetLength()) / 1000.f : 0.f;
    if (m_waited >= length && !(m_waitSound && m_waitSound->IsPlaying()))
        m_pauseEnd->SetVisible(true);
}

void CLibraryFrontDesk::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeU8(m_started ? 1 : 0);
    SaveSoundState(m_waitSound, out);
}

void CLibraryFrontDesk::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        bool started = false;
        std::vector<uint8_t> sound; // the sound-state block as saved
        float waited = 0.f; // the saved sound's position while it played
    } own;
    const auto read = [&own](aByteReader& part, const cLoadContext&) {
        if (!part.readFlag(own.started))
            return false;
        const uint8_t* start = part.cursor();
        const size_t at = part.position();
        if (!LoadSoundState(part, nullptr))
            return false;
        own.sound.assign(start, start + (part.position() - at));
        own.waited = SavedPlayingSeconds(own.sound);
        return !part.failed();
    };
    const auto apply = [this, &own] {
        m_started = own.started;
        m_waited = own.waited;
        aByteReader sound(own.sound.data(), own.sound.size());
        LoadSoundState(sound, m_waitSound);
    };
    LoadRoomRecord(system, in, "CLibraryFrontDesk", { read, apply });
}
