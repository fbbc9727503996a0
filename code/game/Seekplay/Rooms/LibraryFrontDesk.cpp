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

void CLibraryFrontDesk::UpdatePause(float)
{
    if (!m_started && m_pauseStart->IsVisible()) {
        PlayOnce(m_waitSound);
        m_started = true;
    }
    // A missing sound has ended: the case's script waits for PAUSE_END, and nothing else would
    // ever show it.
    if (m_started && !m_pauseEnd->IsVisible() && !(m_waitSound && m_waitSound->IsPlaying()))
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
    } own;
    const auto read = [&own](aByteReader& part, const cLoadContext&) {
        if (!part.readFlag(own.started))
            return false;
        const uint8_t* start = part.cursor();
        const size_t at = part.position();
        if (!LoadSoundState(part, nullptr))
            return false;
        own.sound.assign(start, start + (part.position() - at));
        return !part.failed();
    };
    const auto apply = [this, &own] {
        m_started = own.started;
        aByteReader sound(own.sound.data(), own.sound.size());
        LoadSoundState(sound, m_waitSound);
    };
    LoadRoomRecord(system, in, "CLibraryFrontDesk", { read, apply });
}
