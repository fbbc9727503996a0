/*
 * Plays short sequences of room items, each shown for its time and then hidden, one sequence at a
 * time. The constructor reads them from the settings, Start picks one and returns its length, and
 * Update, called each frame, moves it on. The three share m_current, m_step and m_stepTimer, where
 * a current of -1 means idle and a timer at 0 or below means that the next step's time is still to
 * be loaded. Those three values are also the whole saved record.
 */
#include "Seekplay/Puzzles/FidgetAnims.h"

#include "Seekplay/Puzzles/KitRecord.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_options.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kKeyFormat = "fidgetAnim%d";

} // namespace

CFidgetAnims::CFidgetAnims(
    CRoomBase* owner, CRoomsManager* rooms, aOptionsFile& roomIni, const std::string& section)
    : m_owner(owner)
    , m_rooms(rooms)
{
    LoadFromSection(roomIni, section);
}

void CFidgetAnims::LoadFromSection(aOptionsFile& roomIni, const std::string& section)
{
    if (!roomIni.SelectSection(section))
        return;
    // Ends at the first missing number: with keys 1, 2 and 4 the fourth is not read. A malformed
    // list uses continue, so it does not end the search.
    for (int n = 1;; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, kKeyFormat, n);
        if (!roomIni.HasKey(key))
            break;
        std::vector<std::string> list;
        roomIni.GetList(key, list);
        if (list.empty() || list.size() % 2 != 0) {
            a_log("CFidgetAnims: '%s' of section '%s' is no list of items and times, passed over",
                key, section.c_str());
            continue;
        }
        Anim anim;
        // "SHRUG_1, 0.5, SHRUG_2, 1.2" gives two steps, for which Start answers 1.7. The even
        // count checked above keeps i + 1 in range.
        for (size_t i = 0; i < list.size(); i += 2)
            anim.push_back({ list[i], static_cast<float>(std::atof(list[i + 1].c_str())) });
        // An infinite time would never run out, and a NaN timer fails both comparisons in Update,
        // so later steps would pass without their times being loaded.
        const bool finite = std::all_of(anim.begin(), anim.end(),
            [](const SStep& step) { return std::isfinite(step.seconds); });
        if (!finite) {
            a_log("CFidgetAnims: '%s' of section '%s' has a time that is no number, passed over",
                key, section.c_str());
            continue;
        }
        m_anims.push_back(std::move(anim));
    }
}

float CFidgetAnims::Start()
{
    m_current = -1;
    if (m_anims.empty())
        return 0.f;
    // A single animation is taken without drawing a random number.
    m_current = m_anims.size() == 1 ? 0 : a_rand() % static_cast<int32_t>(m_anims.size());
    m_step = 0;
    float total = 0.f;
    for (const SStep& step : m_anims[static_cast<size_t>(m_current)])
        total += step.seconds;
    return total;
}

void CFidgetAnims::Update(float dt)
{
    if (m_current < 0)
        return;
    const Anim& anim = m_anims[static_cast<size_t>(m_current)];
    // Reached one Update after the last step was hidden. Only m_current is reset; m_step stays at
    // the step count, which ReadRecord has to accept.
    if (m_step < 0 || static_cast<size_t>(m_step) >= anim.size()) {
        m_current = -1;
        return;
    }
    const SStep& step = anim[static_cast<size_t>(m_step)];
    // Each step gets its full time, without the overshoot of the one before, so a run may last
    // longer than Start's total: 0.5 s in frames of 0.2 s ends after 0.6 s.
    if (m_stepTimer <= 0.f)
        m_stepTimer = step.seconds;
    m_stepTimer -= dt;
    CSpyItem* item = nullptr;
    if (m_owner && m_rooms && m_rooms->HasItem(m_owner->GetName(), step.item))
        item = m_rooms->GetItemInRoom(m_owner->GetName(), step.item);
    if (m_stepTimer > 0.f) {
        if (item && !item->IsVisible())
            item->SetVisible(true);
        return;
    }
    // A step of 0 seconds comes straight here and is not shown. The next item appears in the
    // following Update.
    if (item)
        item->SetVisible(false);
    ++m_step;
}

// --- the record ----------------------------------------------------------------------------------

void CFidgetAnims::Save(aByteWriter& out) const
{
    out.writeI32(m_current);
    out.writeI32(m_step);
    out.writeF32(m_stepTimer);
}

bool CFidgetAnims::ReadRecord(aByteReader& in, Record& record) const
{
    record.current = in.readI32();
    record.step = in.readI32();
    record.stepTimer = in.readF32();
    size_t steps = 0; // the most steps the step index may stand past
    if (record.current >= 0 && static_cast<size_t>(record.current) < m_anims.size()) {
        steps = m_anims[static_cast<size_t>(record.current)].size();
    } else {
        // With nothing running the finished animation is unknown, so the longest one sets the
        // limit: with animations of 2 and 5 steps, a leftover step of 5 passes and 6 fails.
        for (const Anim& anim : m_anims)
            steps = std::max(steps, anim.size());
    }
    // Compared as signed 64-bit; against an unsigned size, -1 would become a huge number and be
    // refused.
    const bool current
        = record.current >= -1 && record.current < static_cast<int64_t>(m_anims.size());
    // Step -1 belongs to a set that has not been started, so it is refused while an animation is
    // current.
    const int32_t firstStep = record.current >= 0 ? 0 : -1;
    const bool step = record.step >= firstStep && record.step <= static_cast<int64_t>(steps);
    if (in.failed() || !current || !step || !std::isfinite(record.stepTimer)) {
        in.fail();
        return false;
    }
    return true;
}

void CFidgetAnims::Apply(const Record& record)
{
    m_current = record.current;
    m_step = record.step;
    m_stepTimer = record.stepTimer;
}

void CFidgetAnims::Load(aByteReader& in)
{
    if (!ReadAndApply(*this, in))
        a_log("CFidgetAnims::Load(). Damaged record");
}
