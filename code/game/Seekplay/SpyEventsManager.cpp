/*
 * Builds script events from the sections of an options file and hands out the first in file order
 * that is not done and can fire. The list owns the events, while the name index and the current
 * event are bare pointers into it, valid as long as the list keeps them. The investigation must be
 * set before events are added, or nothing is read. Save records match events by position, not by
 * name.
 */
#include "Seekplay/SpyEventsManager.h"

#include "Seekplay/Investigation.h"
#include "kernel/a_options.h"
#include "util/a_log.h"

CSpyEventsManager::CSpyEventsManager() = default;

CSpyEventsManager::~CSpyEventsManager() = default;

void CSpyEventsManager::AddEvents(const std::string& path)
{
    if (!m_investigation)
        return;
    aOptionsFile file(path);
    AddEvents(file);
}

void CSpyEventsManager::AddEvents(aOptionsFile& file)
{
    if (!m_investigation)
        return;
    for (file.FirstSection(); !file.IsEnd(); file.NextSection()) {
        const std::string key = file.GetSectionName();
        std::shared_ptr<CSpyEventBase> event(Create(key));
        if (!event) {
            a_log("CSpyEventsManager::AddEvents(). Investigation '%s', not find class for event "
                  "'%s'",
                m_investigation->GetName().c_str(), key.c_str());
            continue;
        }
        // The context goes in before the read, so the event already has it while it takes its
        // settings.
        event->SetContext(m_investigation, this);
        event->ReadFromIniFile(file);
        const std::string& name = event->GetName();
        // emplace keeps the first event of a name. A later one is logged but still joins the list
        // and can fire; FindEvent just does not reach it.
        if (!name.empty() && !m_byName.emplace(name, event.get()).second)
            a_log("CSpyEventsManager::AddEvents(). Warning, event with name '%s' already exist!",
                name.c_str());
        m_events.push_back(event);
        if (event->GetClassName() != key)
            a_log("Warning, class '%s' return difference names in methods GetClassStaticName() "
                  "and GetClassName().",
                key.c_str());
    }
}

CSpyEventBase* CSpyEventsManager::GetNextEvent()
{
    // The scan starts from the front at each call, so an earlier event that becomes able to fire
    // goes ahead of later ones.
    for (const std::shared_ptr<CSpyEventBase>& event : m_events)
        if (!event->IsDone() && event->CanFire()) {
            m_current = event.get();
            return m_current;
        }
    return nullptr;
}

CSpyEventBase* CSpyEventsManager::FindEvent(const std::string& name) const
{
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

void CSpyEventsManager::Reset(const std::string& ownerName)
{
    m_saveName = "CSpyEventsManager : " + ownerName;
    for (const std::shared_ptr<CSpyEventBase>& event : m_events)
        event->Reset();
    m_current = nullptr;
}

void CSpyEventsManager::Clear()
{
    m_current = nullptr;
    m_byName.clear();
    m_events.clear();
}

void CSpyEventsManager::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // A count of 3 needs 3 + 4 = 7 more bytes. Subtracting 4 from the remainder, once it is known
    // to be at least 4, avoids the overflow that count + 4 could have.
    const uint32_t count = in.readU32();
    // The done bytes and the current index must all be there before any event takes its flag.
    if (in.failed() || in.remaining() < 4 || count > in.remaining() - 4) {
        a_log("CSpyEventsManager::LoadSelf(). Record '%s' refused: it ends before its %u event "
              "flag(s) and current index",
            m_saveName.c_str(), static_cast<unsigned>(count));
        in.fail();
        return;
    }
    // A damaged flag refuses the whole record before any event has taken its own.
    const uint8_t* flags = in.cursor();
    for (uint32_t i = 0; i < count; ++i)
        if (!a_isFlagByte(flags[i])) {
            a_log("CSpyEventsManager::LoadSelf(). Record '%s' refused: event %u's flag is %u",
                m_saveName.c_str(), static_cast<unsigned>(i), static_cast<unsigned>(flags[i]));
            in.fail();
            return;
        }
    if (count != m_events.size())
        a_log("CSpyEventsManager::LoadSelf(). Saved events difference!");
    // With 5 saved flags and 3 events the last two flags are skipped, so the reader still reaches
    // the index. With 3 flags and 5 events the last two events keep their state.
    for (uint32_t i = 0; i < count; ++i) {
        if (i < m_events.size())
            m_events[i]->LoadSelf(system, in);
        else
            in.skip(1);
    }
    const int32_t current = in.readI32();
    m_current = current != -1 && static_cast<uint32_t>(current) < m_events.size()
        ? m_events[static_cast<size_t>(current)].get()
        : nullptr;
}

void CSpyEventsManager::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    out.writeU32(static_cast<uint32_t>(m_events.size()));
    int32_t current = -1;
    for (size_t i = 0; i < m_events.size(); ++i) {
        m_events[i]->SaveSelf(system, out);
        if (m_events[i].get() == m_current)
            current = static_cast<int32_t>(i);
    }
    out.writeI32(current);
}
