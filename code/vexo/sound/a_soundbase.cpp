#include "sound/a_soundbase.h"

#include "util/a_bytestream.h"

void SaveSoundState(aSoundBase* sound, aByteWriter& out)
{
    if (!sound) {
        out.writeU8(0);
        return;
    }
    out.writeU8(1);
    out.writeU8(sound->IsPlaying() ? 1 : 0);
    out.writeU8(sound->GetPaused() ? 1 : 0);
    out.writeU8(sound->GetMute() ? 1 : 0);
    out.writeU8(sound->GetLoop() ? 1 : 0);
    out.writeU32(sound->GetPosition());
    out.writeF32(sound->GetPan());
    out.writeF32(sound->GetVolume());
    out.writeU8(static_cast<uint8_t>(sound->GetPriority()));
    out.writeString(sound->GetGroup());
}

bool LoadSoundState(aByteReader& in, aSoundBase* sound)
{
    bool present = false;
    if (!in.readFlag(present))
        return false;
    if (!present)
        return true;
    bool playing = false;
    bool paused = false;
    bool mute = false;
    bool loop = false;
    in.readFlag(playing);
    in.readFlag(paused);
    in.readFlag(mute);
    in.readFlag(loop);
    const uint32_t position = in.readU32();
    const float pan = in.readF32();
    const float volume = in.readF32();
    const unsigned priority = in.readU8();
    const std::string group = in.readString();
    // A damaged record must not half-apply to the sound.
    if (in.failed() || !sound)
        return !in.failed();

    sound->SetVolume(volume);
    sound->SetPan(pan);
    sound->SetMute(mute);
    sound->SetPriority(priority);
    sound->SetGroup(group);
    if (playing) {
        sound->Play(loop, false);
        // Mute acts only on a playing channel, so the saved state is handed over again once the
        // sound plays; otherwise a muted sound would come back audible.
        sound->SetMute(mute);
        sound->SetPosition(position);
        sound->SetPaused(paused);
    } else {
        sound->Stop();
    }
    return true;
}
