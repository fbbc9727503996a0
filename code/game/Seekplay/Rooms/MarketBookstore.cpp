/*
 * Holds a script back for a set time: UpdatePause waits for the start item to be visible, adds up
 * frame times, then shows the end item and hides the start item. ReadSetup supplies the length
 * from the ini and ResetOwn zeroes the time waited. The record keeps the progress but not the
 * length.
 */
#include "Seekplay/Rooms/MarketBookstore.h"

#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/SpyItem.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <cmath>

A_OBJ_REGISTER(CRoomBase, CMarketBookstore);

CMarketBookstore::CMarketBookstore()
    : CPauseRoom("CMarketBookstore", kPauseCase)
{
}

void CMarketBookstore::ReadSetup(bool found)
{
    m_pauseLength = found ? m_roomExtIni.GetFloatDef("pause", 0.f) : 0.f;
    // A wait that is no number would never end.
    if (!std::isfinite(m_pauseLength)) {
        a_log(
            "CMarketBookstore : room '%s', SETUPINV: pause is no number: no wait", m_name.c_str());
        m_pauseLength = 0.f;
    }
}

void CMarketBookstore::ResetOwn()
{
    // The next case, or a new game, waits the whole pause again.
    m_elapsed = 0.f;
}

void CMarketBookstore::UpdatePause(float dt)
{
    // The frame that first sees the start item only sets the flag; counting begins one update
    // later. With a pause of 1 and frames of 0.25, the fourth counted frame ends it; with 0, the
    // first does.
    if (!m_started) {
        m_started = m_pauseStart->IsVisible();
    } else if (!m_pauseEnd->IsVisible()) {
        m_elapsed += dt;
        if (m_elapsed >= m_pauseLength) {
            m_pauseEnd->SetVisible(true);
            m_pauseStart->SetVisible(false);
        }
    }
}

void CMarketBookstore::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeU8(m_started ? 1 : 0);
    out.writeF32(m_elapsed);
}

void CMarketBookstore::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        bool started = false;
        float elapsed = 0.f;
    } own;
    const auto read = [&own](aByteReader& part, const cLoadContext&) {
        return part.readFlag(own.started)
            && record_fields::ReadFloat(part, own.elapsed);
    };
    const auto apply = [this, &own] {
        m_started = own.started;
        m_elapsed = own.elapsed;
    };
    LoadRoomRecord(system, in, "CMarketBookstore", { read, apply });
}
