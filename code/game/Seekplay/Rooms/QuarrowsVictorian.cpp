/*
 * Ties a wet-item tracker to the room's life cycle: Reset makes it, Enter binds it to the
 * personage, and Update runs it until the next Reset or load replaces it. The tracker also decides
 * which investigation tasks are shown on entering and hidden on leaving. A click decides, through
 * one flag, whether the following Leave hides them.
 */
#include "Seekplay/Rooms/QuarrowsVictorian.h"

#include "Seekplay/Personage.h"
#include "Seekplay/SpyItem.h"
#include "util/a_bytestream.h"

#include <string>
#include <vector>

A_OBJ_REGISTER(CRoomBase, CQuarrowsVictorian);

namespace {

constexpr const char* kQuarrowsVictorianSteps = "#N_STEPS";

} // namespace

CQuarrowsVictorian::CQuarrowsVictorian() = default;
CQuarrowsVictorian::~CQuarrowsVictorian() = default;

std::unique_ptr<CWetPaintItems> CQuarrowsVictorian::NewTracker()
{
    return std::make_unique<CWetPaintItems>(this, m_roomsManager, &m_roomIni, false);
}

void CQuarrowsVictorian::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    m_listOnLeave = true;
    m_tracker = NewTracker();
}

void CQuarrowsVictorian::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    if (m_personage && m_tracker) {
        // The personage is set before Init, and the hint targets are built again afterwards
        // because Init can change what is left to search.
        m_tracker->SetPersonage(m_personage);
        m_tracker->Init();
        UpdateHintTargets();
    }
    const CSpyItem* allFound = FindItem(CWetPaintItems::kAllFoundItem);
    // Once the all-found item shows, the tasks stay unlisted; a room without that item lists
    // nothing here either.
    if (allFound && !allFound->IsVisible())
        ListWetItems(true);
    m_listOnLeave = true;
}

bool CQuarrowsVictorian::ClickAtFocusedItem()
{
    // Set before the room handles the click, so a Leave set off by that click already sees the new
    // value. With nothing focused the flag is true and leaving clears the list.
    m_listOnLeave = !(m_focusedItem
        && m_focusedItem->GetName().find(kQuarrowsVictorianSteps) != std::string::npos);
    return CRoomBase::ClickAtFocusedItem();
}

void CQuarrowsVictorian::Leave()
{
    if (!MayAct(Slot::Leave))
        return;
    if (m_listOnLeave)
        ListWetItems(false);
    CRoomBase::Leave();
}

void CQuarrowsVictorian::ListWetItems(bool visible)
{
    if (!m_personage || !m_tracker)
        return;
    // Names are gathered first and shown or hidden in a second loop, so ShowInvTask is not called
    // while the task list is being walked.
    std::vector<std::string> wet;
    for (const CFindItemsGroup& group : m_personage->GetInvestigationInfo().task)
        if (m_tracker->IsWetItem(group.GetName()))
            wet.push_back(group.GetName());
    for (const std::string& name : wet)
        m_personage->ShowInvTask(name, visible, false);
}

int32_t CQuarrowsVictorian::Update(float dt, bool paused)
{
    if (!paused && m_tracker)
        m_tracker->Update(dt);
    return CRoomBase::Update(dt, paused);
}

bool CQuarrowsVictorian::IsHintAvailable() const
{
    // Needs a wet item still visible in this room and no hint already running; the room's own
    // answer is not asked.
    return m_tracker && m_tracker->HasVisibleWetItem(m_name) && m_runningHints.empty();
}

void CQuarrowsVictorian::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeU8(m_listOnLeave ? 1 : 0);
    // Before the first reset there is no tracker: a new one's record keeps the layout whole.
    if (m_tracker)
        m_tracker->Save(out);
    else
        NewTracker()->Save(out);
}

void CQuarrowsVictorian::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        bool listOnLeave = true;
        CWetPaintItems::Record tracker;
    } own;
    // Reads into locals through a temporary tracker, so the live tracker and flag stay untouched
    // until apply runs.
    const auto read = [this, &own](aByteReader& part, const cLoadContext&) {
        return part.readFlag(own.listOnLeave)
            && NewTracker()->ReadRecord(part, own.tracker);
    };
    const auto apply = [this, &own] {
        m_listOnLeave = own.listOnLeave;
        // The record's names are appended: a tracker that has its own would list them twice.
        m_tracker = NewTracker();
        m_tracker->SetPersonage(m_personage);
        m_tracker->Apply(own.tracker);
    };
    LoadRoomRecord(system, in, "CQuarrowsVictorian", { read, apply });
}
