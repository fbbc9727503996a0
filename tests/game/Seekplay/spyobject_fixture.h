// Scene-object test helpers: an object description section in memory and a snapshot of the state
// an object saves, for comparing objects before and after a copy, a save or a load.
#pragma once

#include "Seekplay/SpyObject.h"
#include "kernel/a_options.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace spyobject_test {

// An INI file in memory whose only section is current, as the object manager hands it to Init.
inline aOptionsFile sectionWith(std::initializer_list<std::pair<const char*, const char*>> keys)
{
    aOptionsFile ini;
    ini.AddSection("Obj");
    ini.FirstSection();
    for (const auto& [key, value] : keys)
        ini.SetString(key, value);
    return ini;
}

// Every field of the base save payload.
struct Snapshot {
    aVector2 position, zoom, pivot;
    uint32_t color;
    float alpha, angle;
    bool inInventory, paused;

    explicit Snapshot(const CSpyObject& o)
        : position(o.GetPosition())
        , zoom(o.GetZoom())
        , pivot(o.GetPivot())
        , color(o.GetColor())
        , alpha(o.GetAlpha())
        , angle(o.GetAngle())
        , inInventory(o.IsInInventory())
        , paused(o.IsPaused())
    {
    }
    bool operator==(const Snapshot&) const = default;
};

// Moves every saved field away from its reset value; `seed` makes objects differ.
inline void disturb(CSpyObject& object, float seed)
{
    object.SetPosition(seed, seed + 0.5f);
    object.SetZoom(seed * 0.25f, 2, false);
    object.SetColor(0x10203040u + static_cast<uint32_t>(seed));
    object.SetAlpha(0.5f);
    object.SetAngle(seed * 0.01f);
    object.SetPivot(seed + 3, seed + 4);
    object.SetInInventory(true);
    object.PauseAnim(true);
}

} // namespace spyobject_test
