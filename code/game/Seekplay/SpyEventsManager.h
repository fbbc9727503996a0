// CSpyEventsManager: the scripted events of one "_events.ini" file; the case owns one and every
// room owns one. Each section of the file is one event, created by its section name through the
// event registry (the classes register themselves, SpyEvents.h); the events are asked in file
// order, and the first that may fire is handed to the investigation. Events are indexed by their
// `EventName` (the first of each name) for the conditions that name other events.
//
// Record "CSpyEventsManager : <owner>": u32 count, one done byte per event in file order, i32
// index of the current event or -1. A save made with another number of events is matched by
// position. Main thread only.
#pragma once

#include "Seekplay/SpyEventBase.h"
#include "kernel/a_objfactory.h"
#include "kernel/a_saveload.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

class aOptionsFile;
class CInvestigation;

class CSpyEventsManager : public aObjFactory<CSpyEventBase>, public SaveLoadEntity {
public:
    using EventList = std::deque<std::shared_ptr<CSpyEventBase>>;

    CSpyEventsManager();
    ~CSpyEventsManager() override;
    CSpyEventsManager(const CSpyEventsManager&) = delete;
    CSpyEventsManager& operator=(const CSpyEventsManager&) = delete;

    // The case the events belong to; not owned.
    void SetInvestigation(CInvestigation* investigation) { m_investigation = investigation; }
    CInvestigation* GetInvestigation() const { return m_investigation; }

    // Reads the events of the file and appends them; the caller has checked that it opens.
    // Nothing while no case is set.
    void AddEvents(const std::string& path);
    // The same over a file read already (every section from the first).
    void AddEvents(aOptionsFile& file);

    // The first event that is not done and may fire, which becomes the current one; null (the
    // current one unchanged) when none may. The caller sets it done before acting on it.
    CSpyEventBase* GetNextEvent();
    // The first event of exactly that name, or null.
    CSpyEventBase* FindEvent(const std::string& name) const;
    CSpyEventBase* GetCurrentEvent() const { return m_current; }
    const EventList& GetEvents() const { return m_events; }

    // Names the record after the owner; no event is done and none is current.
    void Reset(const std::string& ownerName);
    // Forgets every event.
    void Clear();

    // A record that does not hold its count's bytes is refused whole with one log line and
    // fails the reader; the events keep their state.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;

private:
    CInvestigation* m_investigation = nullptr;
    EventList m_events;
    CSpyEventBase* m_current = nullptr;
    std::map<std::string, CSpyEventBase*> m_byName;
};
