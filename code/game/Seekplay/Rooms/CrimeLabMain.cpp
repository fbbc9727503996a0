/*
 * Runs the timed lab analysis on the monitor and the two clicks that end it. AfterLoadInit looks
 * up the items and settings, StartAnalysis makes the monitor visible, and Update then lets Step
 * count time until the results item appears. UpdateMouse takes the player from the results to the
 * continue item and on to the win puzzle item. Progress lives mostly in item visibility: Step and
 * IsComplete read it instead of separate flags, so only the timer and the step count are written
 * here.
 */
#include "Seekplay/Rooms/CrimeLabMain.h"

#include "Seekplay/Rooms/CrimeLabButtles.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_resmanager.h"
#include "util/a_log.h"

#include <cmath>
#include <limits>
#include <memory>

A_OBJ_REGISTER(CRoomBase, cCrimeLabMain);

namespace {

constexpr const char* kProgress = "Progress";
constexpr const char* kMonitor = "MONITOR";
constexpr const char* kResults = "LAB_RESULTS_IN";
constexpr const char* kContinue = "CONTINUE_ON";
constexpr const char* kSubstanceFound = "SUBSTANCE_FOUND";
constexpr const char* kProcessing = "PROCESSING";
constexpr const char* kCrimeLabMainComplete = "COMPLETE";

} // namespace

void cCrimeLabMain::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;

    m_monitor = GetItem(kMonitor);
    m_results = GetItem(kResults);
    m_continue = GetItem(kContinue);
    // Defaults go in before the section is looked for, so the early return below leaves usable
    // settings and a reload keeps nothing of the earlier ones.
    m_targetTime = kDefaultTargetTime;
    m_targetCount = kDefaultTargetCount;
    m_winMonitor = nullptr;
    m_winTextKey.clear();
    m_winItem = nullptr;
    if (!m_roomExtIni.SelectSection(kProgress)) {
        a_log("cCrimeLabMain : room '%s' has no [%s] in room_ext.ini: %g s a step, %d step, no "
              "win monitor, text or item",
            m_name.c_str(), kProgress, double(m_targetTime), m_targetCount);
        return;
    }
    const float time = m_roomExtIni.GetFloatDef("targetTime", kDefaultTargetTime);
    const int32_t count = m_roomExtIni.GetIntDef("targetCount", kDefaultTargetCount);
    const std::string winMonitor = m_roomExtIni.GetStringDef("winMonitor", std::string());
    m_winTextKey = m_roomExtIni.GetStringDef("winText", std::string());
    const std::string winItem = m_roomExtIni.GetStringDef("winItem", std::string());
    // A time that is no number would never be exceeded, a negative count never reached: either
    // would leave the analysis running for ever.
    if (std::isfinite(time))
        m_targetTime = time;
    else
        a_log("cCrimeLabMain : room '%s', [%s] targetTime is no finite number: %g s",
            m_name.c_str(), kProgress, double(m_targetTime));
    if (count >= 0)
        m_targetCount = count;
    else
        a_log("cCrimeLabMain : room '%s', [%s] targetCount %d is negative: %d", m_name.c_str(),
            kProgress, count, m_targetCount);
    if (!winMonitor.empty())
        m_winMonitor = GetItem(winMonitor);
    if (!winItem.empty())
        m_winItem = FindItem(winItem);
}

void cCrimeLabMain::ReleaseItemRefs()
{
    m_monitor = nullptr;
    m_winMonitor = nullptr;
    m_results = nullptr;
    m_winItem = nullptr;
    m_continue = nullptr;
}

void cCrimeLabMain::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    m_timer = 0.f;
    m_steps = 0;
    // The reset above put this room's copies of the bottles' texts back to the data's: a bottles
    // room reset before this one writes them again.
    if (!m_roomsManager || m_name != cCrimeLabButtles::kAnalysisRoom)
        return;
    for (const auto& [name, room] : m_roomsManager->GetRooms())
        if (auto* bottles = dynamic_cast<cCrimeLabButtles*>(room.get()))
            bottles->MirrorTexts();
}

std::wstring cCrimeLabMain::RoomText(const std::string& key) const
{
    return m_resources ? m_resources->GetString(key, m_name) : std::wstring();
}

bool cCrimeLabMain::IsComplete() const
{
    const CSpyItem* win = FindItem(SpyNames::kWinPuzzle);
    return win && win->IsVisible();
}

void cCrimeLabMain::StartAnalysis()
{
    if (!m_monitor)
        return;
    // Visibility is the start signal: Step does nothing while the monitor is hidden. The timer and
    // steps are not touched here; Reset zeroes them.
    m_monitor->SetVisible(true);
    m_monitor->SetText(RoomText(kProcessing));
}

// With the defaults of 0.5 s and count 1, the first time past 0.5 s makes m_steps 1 and adds a
// dot; the second makes it 2, which is above 1, so the results show after about 1 s.
void cCrimeLabMain::Step(float dt)
{
    if (!m_monitor || !m_monitor->IsVisible() || (m_results && m_results->IsVisible())
        || m_steps > m_targetCount)
        return;
    m_timer += dt;
    if (!(m_timer > m_targetTime))
        return;
    // Stops at the largest int32_t, so a target count of that size cannot overflow the increment.
    if (m_steps < std::numeric_limits<int32_t>::max())
        ++m_steps;
    if (m_steps > m_targetCount) {
        ShowItem(m_results, true);
        m_monitor->SetText(RoomText(kCrimeLabMainComplete));
        return;
    }
    m_monitor->SetText(m_monitor->GetText() + L".");
    // The time beyond the target is dropped, so a step lasts up to one frame longer than
    // m_targetTime.
    m_timer = 0.f;
}

int32_t cCrimeLabMain::Update(float dt, bool paused)
{
    if (IsActive() && !paused && !IsComplete())
        Step(dt);
    return CRoomBase::Update(dt, paused);
}

void cCrimeLabMain::UpdateMouse(float dt)
{
    CSpyItem* item = m_focusedItem;
    if (item && LeftPressed() && !IsComplete()) {
        // An item the room lacks is null and cannot match here, since the focused item is known to
        // be set.
        if (item == m_results) {
            if (m_monitor)
                m_monitor->SetText(std::wstring());
            if (m_winMonitor) {
                m_winMonitor->SetVisible(true);
                if (!m_winTextKey.empty())
                    m_winMonitor->SetText(RoomText(m_winTextKey));
            }
            ShowItem(FindItem(kSubstanceFound), true);
            ShowItem(m_results, false);
            ShowItem(m_continue, true);
            return;
        }
        // Showing the win puzzle item makes IsComplete true, which ends both Step and these clicks
        // from the next call on.
        if (item == m_continue) {
            ShowItem(m_winItem, true);
            ShowItem(FindItem(SpyNames::kWinPuzzle), true);
            return;
        }
    }
    CRoomBase::UpdateMouse(dt);
}

void cCrimeLabMain::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // The values are read into a local and tested there; only apply writes the members, so a
    // refused record leaves the timer and steps as they were.
    struct Own {
        float timer = 0.f;
        int32_t steps = 0;
    } own;
    const auto read = [&own](aByteReader& part, const cLoadContext& context) {
        (void)context;
        own.timer = part.readF32();
        own.steps = part.readI32();
        return !part.failed() && std::isfinite(own.timer) && own.timer >= 0.f && own.steps >= 0;
    };
    const auto apply = [this, &own] {
        m_timer = own.timer;
        m_steps = own.steps;
    };
    LoadRoomRecord(system, in, "cCrimeLabMain", { read, apply });
}

void cCrimeLabMain::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    // The read lambda of LoadSelf takes these two in the same order, timer first.
    out.writeF32(m_timer);
    out.writeI32(m_steps);
}
