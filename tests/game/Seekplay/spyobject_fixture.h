// Scene-object test helpers: an object description section in memory and a snapshot of the state
// an object saves, for comparing objects before and after a copy, a save or a load.
#pragma once

#include "Seekplay/SpyObject.h"
#include "kernel/a_section_view.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spyobject_test {

// An object's section in memory, viewed as the object manager hands it to Init: a key given
// again takes the new value in its first place.
class Section {
public:
    explicit Section(std::initializer_list<std::pair<const char*, const char*>> keys)
    {
        for (const auto& [key, value] : keys)
            Set(key, value);
    }
    void Set(std::string_view key, std::string_view value)
    {
        const auto same = std::find_if(m_pairs.begin(), m_pairs.end(),
            [key](const std::pair<std::string, std::string>& pair) { return pair.first == key; });
        if (same == m_pairs.end())
            m_pairs.emplace_back(key, value);
        else
            same->second = value;
    }
    // Valid until the next conversion or Set.
    operator aSectionView() const { return aSectionView("Obj", viewsOf(m_pairs, m_views)); }

    // The pairs as views, kept in `views`.
    static std::span<const aSectionView::Key> viewsOf(
        const std::vector<std::pair<std::string, std::string>>& pairs,
        std::vector<aSectionView::Key>& views)
    {
        views.assign(pairs.begin(), pairs.end());
        return views;
    }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
    mutable std::vector<aSectionView::Key> m_views;
};

inline Section sectionWith(std::initializer_list<std::pair<const char*, const char*>> keys)
{
    return Section(keys);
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
