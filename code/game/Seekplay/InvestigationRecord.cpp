// CInvestigation's save record "Investigation : <name>" and the records it hands to the save
// container before its own.
//
// Payload (little-endian; strings end with a zero byte, wide strings are UTF-16 with a zero unit):
//   i32 state, i32 return state, map location, current room name, f32 fade alpha, u8 map allowed,
//   u32 back-history count and the names oldest first,
//   intro: i32 phase, u8 present, u8 skip requested, f32 pause timer, u8 running, font name,
//   title key, wide title text, f32 title speed, f32 title alpha, name key, wide name text,
//   f32 name speed, f32 name alpha, f32 pause time, sound name, the sound-state block,
//   u8 wait after the intro.
#include "Seekplay/Investigation.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/InvDockets.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "sound/a_soundmanager.h"
#include "util/a_log.h"

#include <cmath>
#include <vector>

namespace {

// The records under the case's own, in the order a file holds them. The second tip manager's
// balloon is not kept.
std::vector<SaveLoadEntity*> RecordChildren(CTipEvents& tips, CDialogsManager* dialogs,
    CPersonagesManager* personages, CRoomsManager* rooms, CSpyEventsManager& events)
{
    std::vector<SaveLoadEntity*> children { &tips };
    if (dialogs) {
        children.push_back(&dialogs->GetTipManager());
        children.push_back(&dialogs->GetPanel());
        children.push_back(&dialogs->GetMessageDialog());
    }
    if (personages)
        children.push_back(personages);
    if (rooms)
        children.push_back(rooms);
    children.push_back(&events);
    return children;
}

bool ReadBool(aByteReader& in)
{
    bool value = false;
    in.readFlag(value);
    return value;
}

float ReadFinite(aByteReader& in)
{
    const float value = in.readF32();
    if (!std::isfinite(value))
        in.fail();
    return value;
}

} // namespace

void CInvestigation::SaveChildren(SaveLoadSystem& system)
{
    // The name follows the case loaded last, so it is set as the tree is written or read.
    m_saveName = kRecordPrefix + m_name;
    for (SaveLoadEntity* child :
        RecordChildren(m_tipEvents, m_dialogs, m_personages, m_rooms, m_events))
        system.SaveEntity(*child);
}

void CInvestigation::LoadChildren(SaveLoadSystem& system)
{
    m_saveName = kRecordPrefix + m_name;
    for (SaveLoadEntity* child :
        RecordChildren(m_tipEvents, m_dialogs, m_personages, m_rooms, m_events))
        system.LoadEntity(*child);
}

void CInvestigation::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    (void)system;
    out.writeI32(m_state);
    out.writeI32(m_returnState);
    out.writeString(m_mapLocation);
    out.writeString(m_currentRoom ? m_currentRoom->GetName() : std::string());
    out.writeF32(m_fadeAlpha);
    out.writeU8(m_mapAllowed ? 1 : 0);
    out.writeU32(static_cast<uint32_t>(m_backHistory.size()));
    for (const std::string& name : m_backHistory)
        out.writeString(name);

    const Intro& intro = m_intro;
    out.writeI32(intro.phase);
    out.writeU8(intro.present ? 1 : 0);
    out.writeU8(intro.skipRequested ? 1 : 0);
    out.writeF32(intro.pauseTimer);
    out.writeU8(intro.running ? 1 : 0);
    out.writeString(intro.fontName);
    out.writeString(intro.titleKey);
    out.writeUtf16String(intro.titleText);
    out.writeF32(intro.titleSpeed);
    out.writeF32(intro.titleAlpha);
    out.writeString(intro.nameKey);
    out.writeUtf16String(intro.nameText);
    out.writeF32(intro.nameSpeed);
    out.writeF32(intro.nameAlpha);
    out.writeF32(intro.pauseTime);
    out.writeString(intro.soundName);
    SaveSoundState(intro.sound, out);
    out.writeU8(intro.waitAfterIntro ? 1 : 0);
}

void CInvestigation::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    const int32_t state = in.readI32();
    int32_t returnState = in.readI32();
    const std::string mapLocation = in.readString();
    const std::string roomName = in.readString();
    const float fadeAlpha = ReadFinite(in);
    const bool mapAllowed = ReadBool(in);
    std::vector<std::string> history;
    const uint32_t count = in.readU32();
    // Every name takes at least its zero byte.
    if (count > in.remaining())
        in.fail();
    else
        for (uint32_t i = 0; i < count && !in.failed(); ++i)
            history.push_back(in.readString());

    Intro intro = m_intro;
    intro.phase = in.readI32();
    intro.present = ReadBool(in);
    intro.skipRequested = ReadBool(in);
    intro.pauseTimer = ReadFinite(in);
    intro.running = ReadBool(in);
    intro.fontName = in.readString();
    intro.titleKey = in.readString();
    intro.titleText = in.readUtf16String();
    intro.titleSpeed = ReadFinite(in);
    intro.titleAlpha = ReadFinite(in);
    intro.nameKey = in.readString();
    intro.nameText = in.readUtf16String();
    intro.nameSpeed = ReadFinite(in);
    intro.nameAlpha = ReadFinite(in);
    intro.pauseTime = ReadFinite(in);
    intro.soundName = in.readString();
    // Checked now, applied to the sound only once the whole record is known good.
    aByteReader soundState = in;
    LoadSoundState(in, nullptr);
    intro.waitAfterIntro = ReadBool(in);
    if (in.failed())
        return; // the container logs the damaged record

    const char* refusal = nullptr;
    CRoomBase* room = nullptr;
    if (intro.phase < 0 || intro.phase > 3)
        refusal = "an intro phase out of 0..3";
    else if (state != kStarted && state != kPaused)
        refusal = "a state play cannot go on from";
    else if (!roomName.empty() && !(room = FindRoom(roomName)))
        refusal = "a current room that does not exist";
    else if (state == kPaused && !room)
        refusal = "a paused game without a current room";
    else if (state == kPaused && !IsPlayState(returnState))
        refusal = "a paused game over no play state";
    if (refusal) {
        a_log("CInvestigation::LoadSelf(). Record of '%s' refused (%s, state %d, room '%s'): the "
              "case is entered fresh",
            m_name.c_str(), refusal, static_cast<int>(state), roomName.c_str());
        // The player's progress in the case is not applied: the file is kept aside before the
        // next save replaces it.
        system.RefuseRecord();
        return;
    }

    // The second tip manager is not saved, so its balloon is gone: play goes on in the kind of
    // room the player stands in.
    if (returnState == kTipPlayOn) {
        if (room == m_globalMap)
            returnState = kPlayMap;
        else if (room == static_cast<CRoomBase*>(m_evidenceBox))
            returnState = kPlayEvidenceBox;
        else if (room == m_cardsRoom)
            returnState = kPlayCards;
        else
            returnState = kPlayRoom;
    }

    // A history entry whose room is gone could only be a dead end for Back: it is left out.
    std::vector<std::string> backHistory;
    for (std::string& name : history) {
        if (FindRoom(name))
            backHistory.push_back(std::move(name));
        else
            a_log("CInvestigation::LoadSelf(). Cannot find room '%s' of the back history",
                name.c_str());
    }

    m_state = state;
    m_returnState = returnState;
    m_mapLocation = mapLocation;
    m_currentRoom = room;
    m_fadeAlpha = fadeAlpha;
    m_mapAllowed = mapAllowed;
    m_backHistory = std::move(backHistory);

    // The font is the one Link looked up; a sound an event named is looked up again.
    intro.font = m_intro.font;
    if (intro.soundName != m_intro.soundName) {
        aSoundManager* sounds = m_resources ? m_resources->GetSoundManager() : nullptr;
        intro.sound = sounds && !intro.soundName.empty() && sounds->Exists(intro.soundName)
            ? sounds->GetSound(intro.soundName)
            : nullptr;
    }
    m_intro = std::move(intro);
    LoadSoundState(soundState, m_intro.sound);

    // The panel shows what the restored personage and room say.
    CPersonage* personage = m_personages ? m_personages->GetCurrentPersonage() : nullptr;
    if (!personage)
        return;
    SelectPersonage(personage->GetName());
    if (m_currentRoom && m_dialogs) {
        const std::string& name = m_currentRoom->GetName();
        const CPersonage::CRoomInfo* info = personage->GetRoomInfo(name);
        const bool listed = info && personage->IsISpyTaskRender(name);
        m_dialogs->GetPanel().SetRoomTask(
            personage->GetRoomTask(), listed ? &info->roomTaskGroups : nullptr, name);
    }
}
