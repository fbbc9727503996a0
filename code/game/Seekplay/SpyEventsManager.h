// CSpyEventsManager: the scripted events of one "_events.ini" file; the case owns one and every
// room owns one. No event class exists yet, so a manager holds no events; its record already has
// the form a list of events saves in, so games saved now stay readable.
//
// Record "CSpyEventsManager : <owner>": u32 count, one done byte per event, i32 index of the
// current event or -1.
#pragma once

#include "kernel/a_saveload.h"

#include <string>

class CInvestigation;

class CSpyEventsManager : public SaveLoadEntity {
public:
    // The case the events belong to; not owned.
    void SetInvestigation(CInvestigation* investigation) { m_investigation = investigation; }
    CInvestigation* GetInvestigation() const { return m_investigation; }

    // Reads the events of the file; the caller has checked that it opens. Nothing while no case
    // is set.
    void AddEvents(const std::string& path) { (void)path; }

    // Names the record after the owner; no event is done and none is current.
    void Reset(const std::string& ownerName) { m_saveName = "CSpyEventsManager : " + ownerName; }
    // Forgets every event.
    void Clear() {}

    // The count, the done bytes and the current index; the saved done bytes of events this
    // manager does not hold are skipped.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override
    {
        (void)system;
        in.skip(in.readU32());
        (void)in.readI32();
    }
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override
    {
        (void)system;
        out.writeU32(0);
        out.writeI32(-1);
    }

private:
    CInvestigation* m_investigation = nullptr;
};
