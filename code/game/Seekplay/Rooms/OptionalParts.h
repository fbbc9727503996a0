// Steps on the items and sounds a room looks up once and keeps: the room's data may lack any of
// them (logged once where they are looked up), and every step on a missing one is skipped.
#pragma once

#include "Seekplay/SpyItem.h"
#include "sound/a_soundbase.h"

// Played once, not looped, on its own channel.
inline void PlayOnce(aSoundBase* sound)
{
    if (sound)
        sound->Play(false, false);
}

inline void StopSound(aSoundBase* sound)
{
    if (sound)
        sound->Stop();
}

inline void ShowItem(CSpyItem* item, bool visible)
{
    if (item)
        item->SetVisible(visible);
}
