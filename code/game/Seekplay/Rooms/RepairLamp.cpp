/*
 * Runs a flickering lamp that is repaired by clicks on PICK_LIGHTER behind a door. UpdateMouse
 * sends clicks to the door or to a repair step, and Update animates the lamp's alpha until the
 * last step sets m_fixed. From then on Update waits for the fix sound to end and shows the win
 * once. Skip goes straight to the same win. The current light and lighter are kept as pointers
 * that move with the door and the steps, so both are saved as item references.
 */
#include "Seekplay/Rooms/RepairLamp.h"

#include "Seekplay/Rooms/OptionalParts.h"
#include "util/a_bytestream.h"
#include "Seekplay/SpyItem.h"
#include "sound/a_soundbase.h"
#include "util/a_log.h"

#include <string>
#include <utility>

A_OBJ_REGISTER(CRoomBase, CRepairLamp);

namespace {

constexpr const char* kRepairLampLight = "LIGHT";
constexpr const char* kLightOpen = "LIGHT_1";
constexpr const char* kDoorClose = "DOOR_CLOSE";
constexpr const char* kDoorOpen = "DOOR_OPEN";
constexpr const char* kPickDoorClose = "PICK_DOOR_CLOSE";
constexpr const char* kPickDoorOpen = "PICK_DOOR_OPEN";
constexpr const char* kLighter = "LIGHTER";
constexpr const char* kPickLighter = "PICK_LIGHTER";
constexpr const char* kWinLighters[] = { "PICK_LIGHTER_1", "PICK_LIGHTER_2", "PICK_LIGHTER_3" };

// A missing sound counts as not playing, so it never holds up a step or the win.
bool Playing(aSoundBase* sound)
{
    return sound && sound->IsPlaying();
}

void StopIfPlaying(aSoundBase* sound)
{
    if (Playing(sound))
        sound->Stop();
}

// Does nothing for a null item or one already in the wanted state, so it can be called every
// frame.
void SetLampItemVisible(CSpyItem* item, bool visible)
{
    if (item && item->IsVisible() != visible)
        item->SetVisible(visible);
}

} // namespace

void CRepairLamp::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;
    m_lamp.SetSound(GetSound("alley_light_flashing"));
    m_openSound = GetSound("alley_light_open");
    m_fixSound = GetSound("alley_light_fix");
    m_lamp.ReadSettings(m_roomExtIni, m_name);
    // Said once here; the frames then pass over what is missing.
    for (const char* name : { kRepairLampLight, kLightOpen, kPickLighter, SpyNames::kWinPuzzle })
        if (!FindItem(name))
            a_log("CRepairLamp: room '%s' has no item '%s'", m_name.c_str(), name);
}

void CRepairLamp::ReleaseItemRefs()
{
    m_light = nullptr;
    m_lighter = nullptr;
    // The sounds go with the room's resources.
    m_openSound = nullptr;
    m_fixSound = nullptr;
    m_lamp.SetSound(nullptr);
}

void CRepairLamp::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    m_light = FindItem(kRepairLampLight);
    m_fixed = false;
    m_winShown = false;
    m_stepsLeft = kSteps;
    m_lighterNumber = 1;
    // The name is built from the number: 1 gives "LIGHTER1". This is a different item from the
    // plain "LIGHTER" that SetDoorOpen shows.
    m_lighter = FindItem(kLighter + std::to_string(m_lighterNumber));
    m_hintLists[0] = { kPickLighter };
    StartPuzzle();
}

void CRepairLamp::Show(const char* name, bool visible)
{
    SetLampItemVisible(FindItem(name), visible);
}

int32_t CRepairLamp::Update(float dt, bool paused)
{
    if (m_state >= kReset && !m_fixed) {
        const float brightness = m_lamp.Update(dt);
        if (m_light) {
            // Only the top byte, the alpha, is replaced and the colour is kept: 0x80FFEEDD with
            // alpha 0x40 becomes 0x40FFEEDD.
            const uint32_t color = m_light->GetColor();
            m_light->SetColor((color & 0x00FFFFFFu)
                    | (static_cast<uint32_t>(CFlickerLamp::ToAlpha(brightness)) << 24),
                false);
        }
        const CSpyItem* door = FindItem(kDoorOpen);
        const bool over
            = door && door->IsVisible() && m_focusedItem && m_focusedItem->IsName(kPickLighter);
        // The current lighter shows only while the open door is visible and the mouse is over
        // PICK_LIGHTER.
        SetLampItemVisible(m_lighter, over);
    } else if (m_fixed && !m_winShown && !Playing(m_fixSound)) {
        // Reached on a later frame than the last step, once its sound has ended; m_winShown keeps
        // it from running again.
        ShowWin();
    }
    return CRoomBase::Update(dt, paused);
}

void CRepairLamp::ShowWin()
{
    for (const char* name : kWinLighters)
        Show(name, true);
    m_winShown = true;
    CompletePuzzle(SpyNames::kWinPuzzle);
}

void CRepairLamp::UpdateMouse(float dt)
{
    CSpyItem* item = m_focusedItem;
    // After the fix, or without a click on an item, the room handles the mouse. A click on the
    // pick items below is used up here and does not reach the room.
    if (!LeftPressed() || !item || m_fixed) {
        CRoomBase::UpdateMouse(dt);
        return;
    }
    if (item->IsName(kPickLighter))
        ClickLighter();
    else if (item->IsName(kPickDoorClose))
        SetDoorOpen(true);
    else if (item->IsName(kPickDoorOpen))
        SetDoorOpen(false);
    else
        CRoomBase::UpdateMouse(dt);
}

void CRepairLamp::ClickLighter()
{
    // One step at a time: the door's or the last step's sound first ends.
    if (Playing(m_openSound) || Playing(m_fixSound))
        return;
    PlayOnce(m_fixSound);
    m_lamp.ShortenPauses(kShortenBy);
    // The step item is named by the count before it drops. With three steps the clicks show
    // STEP_3, STEP_2 and STEP_1 while the lighter number goes 1, 2, 3; the third click leaves 0
    // and falls through to the fix.
    Show(("STEP_" + std::to_string(m_stepsLeft)).c_str(), true);
    --m_stepsLeft;
    SetLampItemVisible(m_lighter, false);
    if (m_stepsLeft > 0) {
        ++m_lighterNumber;
        m_lighter = FindItem(kLighter + std::to_string(m_lighterNumber));
        return;
    }
    // Update stops driving the lamp once m_fixed is set, so its sound is ended and the light made
    // transparent here for good.
    StopIfPlaying(m_lamp.GetSound());
    if (m_light)
        m_light->SetAlpha(0.f, false);
    m_lighter = nullptr;
    m_fixed = true;
    m_propertys.m_puzzleRunning = false;
    ShowPuzzlePanel();
}

void CRepairLamp::SetDoorOpen(bool open)
{
    Show(kPickDoorClose, !open);
    Show(kPickDoorOpen, open);
    Show(kDoorClose, !open);
    Show(kDoorOpen, open);
    Show(kLighter, open);
    // The old light is hidden before the pointer moves to the other one, so the two are not left
    // showing together. Update then flickers whichever is current.
    SetLampItemVisible(m_light, false);
    m_light = FindItem(open ? kLightOpen : kRepairLampLight);
    SetLampItemVisible(m_light, true);
    Show(kPickLighter, open);
    PlayOnce(m_openSound);
}

void CRepairLamp::Skip()
{
    // A win already shown is not repeated. Before that, Skip also works between the last step and
    // the end of its sound.
    if (!MayAct(Slot::Play) || m_winShown)
        return;
    CRoomBase::Skip();
    m_fixed = true;
    StopIfPlaying(m_fixSound);
    StopIfPlaying(m_lamp.GetSound());
    if (m_light)
        m_light->SetAlpha(0.f, false);
    // Called directly instead of waiting for Update; it sets m_winShown, so Update does not show
    // the win a second time.
    ShowWin();
}

void CRepairLamp::ShowHint()
{
    m_hintLists[0] = { kPickLighter };
    CRoomBase::ShowHint();
}

void CRepairLamp::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    m_lamp.Save(out);
    SaveSoundState(m_openSound, out);
    SaveSoundState(m_fixSound, out);
    // The field order from here on must match the reads in LoadSelf.
    SaveItemRef(out, m_light);
    out.writeU8(m_fixed ? 1 : 0);
    out.writeU8(m_winShown ? 1 : 0);
    out.writeI32(m_stepsLeft);
    SaveItemRef(out, m_lighter);
    out.writeI32(m_lighterNumber);
}

void CRepairLamp::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        CFlickerLamp::Record lamp;
        std::vector<uint8_t> sounds; // the open and fix sounds' records as saved
        CSpyItem* light = nullptr;
        bool fixed = false;
        bool winShown = false;
        int32_t stepsLeft = kSteps;
        CSpyItem* lighter = nullptr;
        int32_t lighterNumber = 1;
    } own;
    // Fills only the local record and checks it; the room's members change in apply. Both lambdas
    // hold references to that local, so they must run before LoadSelf returns.
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        if (!m_lamp.ReadRecord(part, own.lamp))
            return false;
        const uint8_t* sounds = part.cursor();
        const size_t at = part.position();
        // Passing null reads past the two sound records without touching a sound. The bytes
        // covered are copied and played back into the real sounds in apply.
        if (!LoadSoundState(part, nullptr) || !LoadSoundState(part, nullptr))
            return false;
        own.sounds.assign(sounds, sounds + (part.position() - at));
        context.LoadItemRef(part, own.light);
        if (part.failed() || !part.readFlag(own.fixed) || !part.readFlag(own.winShown))
            return false;
        own.stepsLeft = part.readI32();
        context.LoadItemRef(part, own.lighter);
        own.lighterNumber = part.readI32();
        // The win follows the fix; the steps count down from three.
        return !part.failed() && (own.fixed || !own.winShown) && own.stepsLeft >= 0
            && own.stepsLeft <= kSteps && own.lighterNumber >= 1;
    };
    const auto apply = [this, &own] {
        // Only this room's own items: a reference elsewhere is dropped.
        const auto mine = [this](CSpyItem* item) {
            return item && FindItem(item->GetName()) == item ? item : nullptr;
        };
        m_lamp.Apply(own.lamp);
        aByteReader sounds(own.sounds.data(), own.sounds.size());
        LoadSoundState(sounds, m_openSound);
        LoadSoundState(sounds, m_fixSound);
        m_light = mine(own.light);
        m_fixed = own.fixed;
        m_winShown = own.winShown;
        m_stepsLeft = own.stepsLeft;
        m_lighter = mine(own.lighter);
        m_lighterNumber = own.lighterNumber;
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "CRepairLamp", { read, apply });
}
