/*
 * Runs hidden clues that are revealed while the flashlight is the cursor item and the mouse moves
 * over the room. Load fills m_clues, the full set from the room's settings; Restart copies it to
 * m_active, the clues still to be found, from which Rebuild feeds m_reveal. Picking or forgetting
 * a clue takes it out of both m_active and m_reveal, so the two stay in step. CFlashClueRoom ties
 * this to the room's life: load after AfterLoadInit, restart on SetPosition, and a Frame ahead of
 * the base Update.
 */
#include "Seekplay/Puzzles/FlashClueScene.h"

#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "kernel/a_options.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_string.h"

#include <cmath>
#include <utility>

namespace {

// The smallest clue a record can hold: four empty texts (the reference is two) and the alpha.
constexpr size_t kMinClueBytes = 6;

// The reveal takes the complement of the alpha: 200 gives 55, 255 gives 0.
uint8_t Reduction(const CFlashClueScene::SFlashClue& clue)
{
    return static_cast<uint8_t>(255 - clue.alpha);
}

} // namespace

void CFlashClueScene::Load(CRoomBase& room, const aOptionsFile& roomExt)
{
    m_items = &room.GetItemManager();
    m_clues.clear();
    m_active.clear();
    for (const aOptionsFile::Section& section : roomExt.GetSections()) {
        CSpyItem* item = m_items->FindItem(section.name);
        // Sections that name no item of the room are skipped without a log entry.
        if (!item)
            continue;
        SFlashClue clue;
        clue.item = item;
        clue.name = section.name;
        if (const std::string* text = section.Find("textID"))
            clue.textID = *text;
        else
            a_log("aOptionsFile. Cannot find key \"%s\" in current section!", "textID");
        // Only the low byte is kept: 255 stays 255, 256 becomes 0.
        if (const std::string* alpha = section.Find("alpha"))
            clue.alpha = static_cast<uint8_t>(StrToULong(*alpha) & 0xFFu);
        else
            a_log("CFlashClueScene: room '%s', clue '%s' has no alpha: it never shows",
                room.GetName().c_str(), section.name.c_str());
        m_clues[section.name] = std::move(clue);
    }

    m_sound = room.GetSound(kSound);
    const auto named = [this, &room](const char* name) {
        CSpyItem* item = m_items->FindItem(name);
        if (!item)
            a_log("CFlashClueScene: room '%s' has no item '%s'", room.GetName().c_str(), name);
        return item;
    };
    m_area = named(kRevealArea);
    m_showTips = named(kShowTips);
    m_showTipsFirst = named(kShowTipsFirst);
}

void CFlashClueScene::Clear()
{
    // Together with the resets below this drops the scene's pointers to items and sound. A null
    // m_items also makes Frame return before the light is handled. The flags and the tips timer
    // are left to ResetState.
    m_reveal.Init(nullptr, kRadius);
    m_clues.clear();
    m_active.clear();
    m_area = nullptr;
    m_showTips = nullptr;
    m_showTipsFirst = nullptr;
    m_items = nullptr;
    m_sound = nullptr;
}

void CFlashClueScene::Rebuild()
{
    // Needed whenever m_active is replaced as a whole; single removals go to m_reveal directly.
    m_reveal.Init(m_area, kRadius);
    for (const auto& [key, clue] : m_active)
        m_reveal.Add(clue.item, Reduction(clue));
}

void CFlashClueScene::Restart()
{
    // A copy, so m_clues stays complete and clues already picked come back on the next restart.
    m_active = m_clues;
    Rebuild();
}

void CFlashClueScene::ResetState()
{
    m_tipsTimer = 0.f;
    m_darkened = false;
    m_lightOn = false;
    m_tipsDone = false;
}

bool CFlashClueScene::IsFlashlight(const CSpyItem* cursor) const
{
    return cursor && cursor->IsName(kFlashlight);
}

void CFlashClueScene::Frame(
    CRoomBase& room, float dt, bool paused, bool mouseKnown, int32_t mx, int32_t my)
{
    if (paused) {
        // Darkens once per pause; the flag is cleared by the first frame that is not paused.
        if (!m_darkened) {
            m_reveal.DarkenAll();
            m_darkened = true;
        }
    } else {
        m_darkened = false;
        // The wait runs whatever the cursor holds. Once the first tip item has been seen visible,
        // m_tipsDone stops it until ResetState or a loaded record clears the flag.
        if (!m_tipsDone) {
            if (m_showTipsFirst && m_showTipsFirst->IsVisible()) {
                m_tipsDone = true;
            } else {
                m_tipsTimer += dt;
                if (m_tipsTimer > kTipDelay && m_showTips)
                    m_showTips->SetVisible(true);
            }
        }
    }
    if (paused || !IsFlashlight(room.GetItemOnCursor()) || !mouseKnown || !m_items)
        return;
    const aRect area = room.GetRoomRect();
    const bool inside = area.Contains(mx, my);
    if (inside)
        m_reveal.Update(static_cast<float>(mx), static_cast<float>(my), *m_items);
    else
        m_reveal.DarkenAll();
    // Plays the sound on entering as well as on leaving the room's rectangle, but not while the
    // mouse stays on one side.
    if (inside != m_lightOn) {
        if (m_sound)
            m_sound->Play(false, false);
        m_lightOn = inside;
    }
}

bool CFlashClueScene::ClickClue(CRoomBase& room, CSpyItem* focused, const CSpyItem* cursor)
{
    // False leaves the click to the caller; true means that the clue was picked here.
    if (!focused || !IsFlashlight(cursor) || !FindActive(focused->GetName()))
        return false;
    PickClue(room, focused->GetName());
    return true;
}

void CFlashClueScene::PickClue(CRoomBase& room, const std::string& key)
{
    const auto found = m_active.find(key);
    if (found == m_active.end())
        return;
    // Copied, because the erase below destroys the map entry while its item is still needed. The
    // clue is out of m_active and m_reveal before the room picks the item up.
    const SFlashClue clue = found->second;
    room.ShowMessage(clue.textID);
    m_active.erase(found);
    m_reveal.Remove(clue.item);
    room.PickItem(clue.item, true);
}

void CFlashClueScene::ShowTipsNow()
{
    if (m_showTips && !m_showTips->IsVisible())
        m_showTips->SetVisible(true);
}

void CFlashClueScene::Forget(const std::string& key)
{
    // Drops the clue without message or pickup. The item is looked up by name, so the reveal is
    // told even when the key was no longer active.
    m_active.erase(key);
    if (CSpyItem* item = m_items ? m_items->FindItem(key) : nullptr)
        m_reveal.Remove(item);
}

const CFlashClueScene::SFlashClue* CFlashClueScene::FindActive(const std::string& key) const
{
    const auto found = m_active.find(key);
    return found == m_active.end() ? nullptr : &found->second;
}

void CFlashClueScene::SaveClues(aByteWriter& out) const
{
    out.writeI32(static_cast<int32_t>(m_active.size()));
    // Map order, so the keys rise; ReadClues relies on this.
    for (const auto& [key, clue] : m_active) {
        out.writeString(key);
        CRoomBase::SaveItemRef(out, clue.item);
        out.writeString(clue.name);
        out.writeString(clue.textID);
        out.writeU8(clue.alpha);
    }
}

void CFlashClueScene::SaveFlags(aByteWriter& out) const
{
    out.writeU8(m_darkened ? 1 : 0);
    out.writeU8(m_lightOn ? 1 : 0);
    out.writeU8(m_tipsDone ? 1 : 0);
    out.writeF32(m_tipsTimer);
}

// A refused count or key order returns false without failing the reader, so the caller has to heed
// the result. The same holds for the timer check in ReadFlags.
bool CFlashClueScene::ReadClues(aByteReader& in, const cLoadContext& context, Record& record) const
{
    record.active.clear();
    const int32_t count = in.readI32();
    // Bounds the count by what the remaining bytes could hold, before the loop trusts it: 60 bytes
    // allow at most 10 clues.
    if (in.failed() || count < 0 || static_cast<size_t>(count) > in.remaining() / kMinClueBytes)
        return false;
    std::string last;
    for (int32_t n = 0; n < count; ++n) {
        std::string key = in.readString();
        SFlashClue clue;
        context.LoadItemRef(in, clue.item);
        clue.name = in.readString();
        clue.textID = in.readString();
        clue.alpha = in.readU8();
        // Written from a map: every key after the one before it.
        if (in.failed() || (n > 0 && key <= last))
            return false;
        // Copied before the key is moved into the map. A clue whose item was not found is left
        // out, but its key still counts for the order.
        last = key;
        if (clue.item)
            record.active.emplace(std::move(key), std::move(clue));
    }
    return true;
}

bool CFlashClueScene::ReadFlags(aByteReader& in, Record& record) const
{
    in.readFlag(record.darkened);
    in.readFlag(record.lightOn);
    in.readFlag(record.tipsDone);
    record.tipsTimer = in.readF32();
    // A NaN time would never exceed the tip delay, and a negative one would lengthen the wait.
    return !in.failed() && std::isfinite(record.tipsTimer) && record.tipsTimer >= 0.f;
}

void CFlashClueScene::Apply(Record&& record)
{
    m_active = std::move(record.active);
    m_darkened = record.darkened;
    m_lightOn = record.lightOn;
    m_tipsDone = record.tipsDone;
    m_tipsTimer = record.tipsTimer;
    // After m_active is replaced, so the reveal holds the loaded clues. m_clues is untouched and
    // still serves a later Restart.
    Rebuild();
}

void CFlashClueRoom::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // The base runs first, and the scene is loaded only if the room's state is kLoaded afterwards.
    if (m_state == kLoaded)
        m_scene.Load(*this, m_roomExtIni);
}

void CFlashClueRoom::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    // Clears timer and flags but leaves the active clues alone; those come back through
    // SetPosition.
    m_scene.ResetState();
    ResetOwn();
}

int32_t CFlashClueRoom::Update(float dt, bool paused)
{
    int32_t x = 0;
    int32_t y = 0;
    // With no mouse position known, x and y stay 0 and Frame is told not to use them.
    const bool mouse = MousePos(x, y);
    m_scene.Frame(*this, dt, paused, mouse, x, y);
    AfterSceneFrame(paused);
    return CRoomBase::Update(dt, paused);
}

void CFlashClueRoom::SetPosition(const aVector2& position, const aRect* rect)
{
    CRoomBase::SetPosition(position, rect);
    // Each call brings back the full set of clues, so a saved record has to be applied after the
    // position is set, or its found clues would return.
    m_scene.Restart();
    AfterRestart();
}

void CFlashClueRoom::UpdateMouse(float dt)
{
    // A click on a focused item brings up the tips at once, without waiting for the timer.
    if (LeftPressed() && m_focusedItem)
        m_scene.ShowTipsNow();
    CRoomBase::UpdateMouse(dt);
}

CSpyItem* CFlashClueRoom::Named(const char* name)
{
    CSpyItem* item = FindItem(name);
    if (!item)
        LogOnce(name, "room '" + m_name + "' has no item '" + name + "'");
    return item;
}

void CFlashClueRoom::LogOnce(const std::string& key, const std::string& text)
{
    // insert reports true only for a key not seen before, so a lookup repeated each frame logs
    // once. The key alone decides: another text under the same key is dropped.
    if (m_logged.insert(key).second)
        a_log("%s: %s", GetClassName().c_str(), text.c_str());
}
