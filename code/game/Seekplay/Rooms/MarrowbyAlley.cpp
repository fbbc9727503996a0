/*
 * Runs a puzzle of putting things down in the right order, in which the names placed so far decide
 * which slot item is looked up next. AfterLoadInit resolves items into m_records, which the mouse
 * handlers, Skip and loading all depend on. A thing goes from PickUp to m_carried, changes its
 * look in Update, and ends in PutDown or SendHome; TakeBack undoes the latest PutDown. m_placed
 * holds the sequence that CheckSequence compares with m_winning, while m_placements remembers
 * which record each placed name came from. Apart from that, Update flickers the lights until the
 * repair room's win item is visible.
 */
#include "Seekplay/Rooms/MarrowbyAlley.h"

#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_options.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <string>
#include <utility>

A_OBJ_REGISTER(CRoomBase, CMarrowbyAlley);
A_OBJ_REGISTER(CRoomBase, CMarrowbyAlleyExam);

namespace {

constexpr const char* kMarrowbyAlleyLight = "LIGHT";
constexpr const char* kLightSuffix = "_LIGHT";
constexpr const char* kArea = "AREA";
constexpr const char* kLamp = "LAMP";
constexpr const char* kAlleyLight = "ALLEY_LIGHT";
constexpr const char* kGarbage = "GARBAGE";
constexpr const char* kRepairRoom = "RepairLamp";
constexpr const char* kFirstMarker = "STEP_3";
constexpr const char* kPreset = "PRESET09";
constexpr float kPresetTime = 0.5f;

// Joins "A" and "B" to "A-B", the form shared by the slot names, the winning sequence and the
// remark keys; an empty list gives an empty text.
std::string Join(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty())
            joined += '-';
        joined += name;
    }
    return joined;
}

// The reverse of Join, except that empty parts are dropped: "A--B-" gives "A" and "B". Setting
// from past the end after the last part is what stops the loop.
std::vector<std::string> SplitSequence(const std::string& sequence)
{
    std::vector<std::string> names;
    size_t from = 0;
    while (from <= sequence.size()) {
        const size_t dash = sequence.find('-', from);
        const size_t end = dash == std::string::npos ? sequence.size() : dash;
        if (end > from)
            names.push_back(sequence.substr(from, end - from));
        from = end + 1;
    }
    return names;
}

// The repair marker watched after this one; "" after the last.
std::string NextMarker(const std::string& marker)
{
    if (marker == "STEP_3")
        return "STEP_2";
    if (marker == "STEP_2")
        return "STEP_1";
    if (marker == "STEP_1")
        return "STEP_0";
    return std::string();
}

// Accepts null, so callers can pass a thing's optional light without a check, and leaves an item
// alone that already has the wanted visibility.
void SetAlleyItemVisible(CSpyItem* item, bool visible)
{
    if (item && item->IsVisible() != visible)
        item->SetVisible(visible);
}

void HideShadow(CSpyItem* item)
{
    if (item)
        item->SetShadowVisible(false);
}

// Shown where it stands, shadow and all, over everything drawn before.
void ShowOnTop(CSpyItem* item, CSpyItemManager& items, bool withShadow)
{
    if (withShadow)
        item->SetShadowVisible(true);
    item->SetVisible(true);
    items.BringToFront(item, withShadow);
}

} // namespace

CMarrowbyAlley::CMarrowbyAlley()
{
    m_propertys.m_puzzleRunning = true;
}

void CMarrowbyAlley::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;
    m_takeSound = GetSound("alley_item_take");
    m_putSound = GetSound("alley_item_put");
    m_lamp.SetSound(GetSound("alley_light_flashing"));

    // Emptied first, so that a second call does not gather the same lights and things twice.
    m_lights.clear();
    m_records.clear();
    if (CSpyItem* light = FindItem(kMarrowbyAlleyLight))
        m_lights.push_back(light);
    // Said once here; the frames then pass over what is missing.
    for (const char* name : { kMarrowbyAlleyLight, kArea, kLamp })
        if (!FindItem(name))
            a_log("CMarrowbyAlley: room '%s' has no item '%s'", m_name.c_str(), name);
    ReadThings();

    m_winning.clear();
    if (m_roomExtIni.SelectSection("WINCOMB"))
        m_winning = m_roomExtIni.GetStringDef("var", std::string());
    m_phrases.clear();
    if (m_roomExtIni.SelectSection("PHRASES"))
        for (bool key = m_roomExtIni.FirstKey(); key && !m_roomExtIni.IsKeyEnd();
             key = m_roomExtIni.NextKey())
            m_phrases.emplace(m_roomExtIni.GetKeyName(), m_roomExtIni.GetKeyValue());
    m_lamp.ReadSettings(m_roomExtIni, m_name);
}

// Builds one record per name in the list; a name without an item and a repeated name are passed
// over. Lights found on the way also join m_lights, so they flicker with the alley's own.
void CMarrowbyAlley::ReadThings()
{
    if (!m_roomExtIni.SelectSection("OBJECTS"))
        return;
    std::vector<std::string> names;
    if (m_roomExtIni.HasKey("items"))
        SplitList(m_roomExtIni.GetString("items"), names);
    for (const std::string& name : names) {
        CSpyItem* item = FindItem(name);
        if (!item || m_records.count(name))
            continue;
        SItemRec rec;
        rec.item = item;
        if (CSpyItem* light = FindItem(name + kLightSuffix)) {
            rec.itemLight = light;
            // The distance from light to thing: a thing at (100, 50) with its light at (90, 40)
            // gives (10, 10). SendHome subtracts it to find the light's place again.
            rec.itemOffset = item->GetDefaultPosition() - light->GetDefaultPosition();
            m_lights.push_back(light);
        }
        CSpyItem* area = nullptr;
        if (m_roomExtIni.HasKey(name, "OnArea"))
            area = FindItem(m_roomExtIni.GetString(name, "OnArea"));
        if (area) {
            rec.areaItem = area;
            if (CSpyItem* light = FindItem(area->GetName() + kLightSuffix)) {
                rec.areaLight = light;
                rec.areaOffset = area->GetDefaultPosition() - light->GetDefaultPosition();
                m_lights.push_back(light);
            }
        } else {
            // Filling the area fields with the thing itself means areaItem is set in every record,
            // so the code that swaps, places or takes back needs no null check for it.
            rec.areaItem = item;
            rec.areaLight = rec.itemLight;
            rec.areaOffset = rec.itemOffset;
        }
        m_records.emplace(name, rec);
    }
}

// The records and lights only point at items the room owns, so they are dropped here. A later
// AfterLoadInit finds them again by name.
void CMarrowbyAlley::ReleaseItemRefs()
{
    m_lights.clear();
    m_records.clear();
    // The sounds go with the room's resources.
    m_takeSound = nullptr;
    m_putSound = nullptr;
    m_lamp.SetSound(nullptr);
}

void CMarrowbyAlley::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    m_placed.clear();
    m_carried.clear();
    m_placements.clear();
    m_watched = SItemFullId(kRepairRoom, kFirstMarker);
    // Not lost when the alley is already lit: the next Update sets it again as long as ALLEY_LIGHT
    // is visible.
    m_lit = false;
    m_won = false;
    StartPuzzle();
}

bool CMarrowbyAlley::LampRepaired()
{
    const CSpyItem* win
        = m_roomsManager && m_roomsManager->HasItem(kRepairRoom, SpyNames::kWinPuzzle)
        ? m_roomsManager->FindItem(std::string(kRepairRoom) + ":" + SpyNames::kWinPuzzle)
        : nullptr;
    // Update asks on every frame, so the flag keeps the log to one line. A missing win item counts
    // as not repaired, and the flicker goes on.
    if (!win && !m_repairWinReported) {
        a_log("CMarrowbyAlley: room '%s' finds no item '%s:%s': its lamp flickers on",
            m_name.c_str(), kRepairRoom, SpyNames::kWinPuzzle);
        m_repairWinReported = true;
    }
    return win && win->IsVisible();
}

int32_t CMarrowbyAlley::Update(float dt, bool paused)
{
    if (m_state >= kReset) {
        const CSpyItem* alleyLight = FindItem(kAlleyLight);
        // Only ever switched on here: hiding ALLEY_LIGHT later does not make the alley dark again,
        // a Reset or a loaded record does.
        if (alleyLight && alleyLight->IsVisible())
            m_lit = true;
        if (!LampRepaired()) {
            UpdateLights(dt);
            ConsumeMarker();
        }
        if (!m_won && IsActive() && m_cursorItem)
            SwapCarriedLook();
    }
    return CRoomBase::Update(dt, paused);
}

// Gives every light the lamp's current alpha and the colour of "LIGHT"; without that item each
// light keeps its own colour. Only the top byte is replaced: 0x80FFEECC with alpha 0x40 becomes
// 0x40FFEECC.
void CMarrowbyAlley::UpdateLights(float dt)
{
    const uint32_t alpha = CFlickerLamp::ToAlpha(m_lamp.Update(dt), m_alpha);
    const CSpyItem* first = FindItem(kMarrowbyAlleyLight);
    for (CSpyItem* light : m_lights) {
        const uint32_t color = (first ? first : light)->GetColor();
        light->SetColor((color & 0x00FFFFFFu) | (alpha << 24), false);
    }
}

// Takes at most one marker per call, in fixed order. When STEP_3 is visible it is hidden, the
// pauses shrink once and STEP_2 is watched; a STEP_2 shown early waits until STEP_3 has been
// taken.
void CMarrowbyAlley::ConsumeMarker()
{
    if (!m_roomsManager || !m_roomsManager->HasItem(m_watched.room, m_watched.item))
        return;
    const std::string next = NextMarker(m_watched.item);
    // STEP_0 has no successor, so reaching it ends the chain: it stays watched but is not hidden
    // and shortens nothing.
    if (next.empty())
        return;
    CSpyItem* marker = m_roomsManager->FindItem(m_watched.ToString());
    if (!marker || !marker->IsVisible())
        return;
    marker->SetVisible(false);
    m_lamp.ShortenPauses(kShortenBy);
    m_watched.item = next;
}

bool CMarrowbyAlley::MouseIn(const char* name) const
{
    int32_t x = 0;
    int32_t y = 0;
    const CSpyItem* item = FindItem(name);
    return item && MousePos(x, y) && item->GetRect().Contains(x, y);
}

// Compares with the item on the cursor so that the change happens only when the area's edge is
// crossed. A thing that is its own area look matches on both sides and is left alone. A cursor
// item that did not come from PickUp or TakeBack has no carried key and is ignored.
void CMarrowbyAlley::SwapCarriedLook()
{
    const auto found = m_records.find(m_carried);
    if (found == m_records.end())
        return;
    const SItemRec& rec = found->second;
    if (MouseIn(kArea)) {
        if (m_cursorItem != rec.areaItem) {
            SetAlleyItemVisible(rec.item, false);
            SetAlleyItemVisible(rec.areaItem, true);
            SetItemOnCursor(rec.areaItem, rec.areaItem, nullptr);
        }
    } else if (m_cursorItem != rec.item) {
        SetAlleyItemVisible(rec.areaItem, false);
        SetAlleyItemVisible(rec.item, true);
        SetItemOnCursor(rec.item, rec.item, nullptr);
    }
}

void CMarrowbyAlley::UpdateMouse(float dt)
{
    CSpyItem* item = m_focusedItem;
    if (!LeftPressed() || !item || m_won) {
        CRoomBase::UpdateMouse(dt);
        return;
    }
    // Tested before the things, so a click inside the lamp's rectangle gives the remark even when
    // a thing there has the focus.
    if (MouseIn(kLamp)) {
        ShowMessage(m_placed.empty() ? "VESKA_COMBEMPTY" : "VESKA_COMBNOTEMPTY");
        return;
    }
    // The last thing put down is taken back before anything is picked up: a thing that is its
    // own area look is still a key of the records once placed.
    if (!m_placements.empty() && item->IsName(m_placements.back().first)
        && m_records.count(m_placements.back().second)) {
        TakeBack();
        return;
    }
    const auto found = m_records.find(item->GetName());
    // Blocks things lower in the sequence. If A and B are their own area looks and were put down
    // in that order, a click on A finds its record but also its placement, so it stays put and the
    // room handles the click.
    bool placed = false;
    for (const auto& [name, key] : m_placements)
        placed = placed || key == item->GetName();
    if (found != m_records.end() && !placed) {
        PickUp(found->first);
        return;
    }
    if (item->IsName(kGarbage)) {
        int32_t x = 0;
        int32_t y = 0;
        MousePos(x, y);
        ShowBadUseMark(x, y);
        return;
    }
    CRoomBase::UpdateMouse(dt);
}

// The key must be in m_records, since at() throws otherwise. Both looks lose their shadow because
// SwapCarriedLook may exchange them later without touching shadows.
void CMarrowbyAlley::PickUp(const std::string& key)
{
    const SItemRec& rec = m_records.at(key);
    SetItemOnCursor(rec.item, rec.item, nullptr);
    PlayOnce(m_takeSound);
    HideShadow(rec.item);
    HideShadow(rec.areaItem);
    m_carried = key;
    SetAlleyItemVisible(rec.itemLight, false);
}

// Needs a last placement whose key is in m_records, which UpdateMouse checks. The key is copied
// out before the pop destroys it. Dropping the last placed name as well makes the next slot name
// start from the shorter sequence.
void CMarrowbyAlley::TakeBack()
{
    m_carried = m_placements.back().second;
    const SItemRec& rec = m_records.at(m_carried);
    SetItemOnCursor(rec.areaItem, rec.areaItem, nullptr);
    PlayOnce(m_takeSound);
    HideShadow(rec.areaItem);
    HideShadow(rec.item);
    SetAlleyItemVisible(rec.areaLight, false);
    m_placements.pop_back();
    if (!m_placed.empty())
        m_placed.pop_back();
}

void CMarrowbyAlley::UpdateMouseWithItem(float dt)
{
    const auto found = m_records.find(m_carried);
    if (!LeftPressed() || !m_cursorItem || m_won || found == m_records.end()) {
        CRoomBase::UpdateMouseWithItem(dt);
        return;
    }
    const SItemRec& rec = found->second;
    // Outside the area the thing goes home at once. Inside it, a thing with no slot for the
    // present sequence stays carried and the room handles the click.
    if (!MouseIn(kArea))
        SendHome(rec);
    else if (!PutDown(rec))
        CRoomBase::UpdateMouseWithItem(dt);
}

void CMarrowbyAlley::SendHome(const SItemRec& rec)
{
    CSpyItem* thing = m_cursorItem;
    // Default positions are relative to the room, so the room's position is added: default (100,
    // 50) in a room at (20, 0) gives (120, 50). This must come before the light is placed, which
    // is measured from the thing's new position.
    thing->SetPosition(thing->GetDefaultPosition() + m_position, true);
    thing->SetShadowVisible(true);
    thing->SetVisible(true);
    if (rec.itemLight) {
        rec.itemLight->SetPosition(rec.item->GetPosition() - rec.itemOffset, false);
        rec.itemLight->SetVisible(true);
    }
    m_carried.clear();
    SetItemOnCursor(nullptr, nullptr, nullptr);
    PlayOnce(m_putSound);
}

bool CMarrowbyAlley::PutDown(const SItemRec& rec)
{
    CSpyItem* thing = m_cursorItem;
    const std::string name = thing->GetName();
    // The slot name carries the whole history. With "A" and "B" placed, thing "C" needs "IC_A-B";
    // as the first thing it needs "IC". The name is that of the look on the cursor, not the record
    // key.
    const std::string slotName
        = "I" + name + (m_placed.empty() ? std::string() : "_" + Join(m_placed));
    const CSpyItem* slot = FindItem(slotName);
    // Nothing has been changed up to here, so the caller can treat the thing as still carried.
    if (!slot)
        return false;
    thing->SetPosition(slot->GetPosition(), true);
    ShowOnTop(thing, m_items, true);
    if (rec.areaLight) {
        rec.areaLight->SetPosition(rec.areaItem->GetPosition() + rec.areaOffset, false);
        ShowOnTop(rec.areaLight, m_items, false);
    }
    SetItemOnCursor(nullptr, nullptr, nullptr);
    PlayOnce(m_putSound);
    m_placed.push_back(name);
    // Must run before m_carried is cleared, as the key stored here is what lets TakeBack find the
    // record.
    m_placements.emplace_back(name, m_carried);
    m_carried.clear();
    CheckSequence(false);
    return true;
}

void CMarrowbyAlley::Say(const std::string& sequence)
{
    // A sequence without a remark in PHRASES passes in silence.
    const auto phrase = m_phrases.find(sequence);
    if (phrase != m_phrases.end())
        ShowMessage(phrase->second);
}

// Called after each thing put down and once at the end of Skip. An unfinished or wrong sequence
// put down by hand changes nothing and at most draws its remark.
void CMarrowbyAlley::CheckSequence(bool skipped)
{
    const std::string sequence = Join(m_placed);
    if (sequence == m_winning) {
        m_won = true;
        CompletePuzzle(kLamp, skipped);
    } else if (skipped) {
        // A Skip that could not place the full winning sequence still stops the puzzle and counts
        // as a skip, but m_won stays false.
        m_propertys.m_puzzleRunning = false;
        ++m_skipCount;
        ShowPuzzlePanel();
    }
    Say(sequence);
}

void CMarrowbyAlley::Skip()
{
    if (!MayAct(Slot::Play) || m_won)
        return;
    const CSpyItem* alleyLight = FindItem(kAlleyLight);
    if (alleyLight && alleyLight->IsVisible()) {
        CRoomBase::Skip();
        return;
    }
    const std::vector<std::string> names = SplitSequence(m_winning);
    m_placed.clear();
    for (size_t i = 0; i < names.size(); ++i) {
        const SItemRec* rec = nullptr;
        // The winning sequence lists area looks while the records are keyed by thing, so the
        // record is searched by its area item's name; the first match in key order is taken.
        for (const auto& [key, candidate] : m_records)
            if (!rec && candidate.areaItem->IsName(names[i]))
                rec = &candidate;
        // The prefix comes from the winning sequence, not from m_placed, so one name passed over
        // does not spoil the later slot names. For "A-B-C" the slots are "IA", "IB_A" and
        // "IC_A-B".
        std::vector<std::string> before(
            names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i));
        const CSpyItem* slot
            = FindItem("I" + names[i] + (i == 0 ? std::string() : "_" + Join(before)));
        if (!rec || !slot)
            continue;
        // Hidden before the area look is shown: for a thing that is its own area look both are the
        // same item, and the other order would leave it invisible.
        SetAlleyItemVisible(rec->item, false);
        SetAlleyItemVisible(rec->itemLight, false);
        rec->areaItem->SetPosition(slot->GetPosition(), true);
        ShowOnTop(rec->areaItem, m_items, true);
        if (rec->areaLight) {
            rec->areaLight->SetPosition(slot->GetPosition() + rec->areaOffset, false);
            ShowOnTop(rec->areaLight, m_items, false);
        }
        m_placed.push_back(names[i]);
    }
    CheckSequence(true);
}

// LoadSelf reads these fields back in exactly this order, with the watched marker's item before
// its room, so a change here needs the same change there.
void CMarrowbyAlley::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    m_lamp.Save(out);
    out.writeI32(static_cast<int32_t>(m_placed.size()));
    for (const std::string& name : m_placed)
        out.writeString(name);
    out.writeString(m_carried);
    out.writeI32(static_cast<int32_t>(m_placements.size()));
    for (const auto& [name, key] : m_placements) {
        out.writeString(name);
        out.writeString(key);
    }
    out.writeU8(m_won ? 1 : 0);
    out.writeU8(m_lit ? 1 : 0);
    SaveSoundState(m_takeSound, out);
    SaveSoundState(m_putSound, out);
    out.writeString(m_watched.item);
    out.writeString(m_watched.room);
}

void CMarrowbyAlley::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        CFlickerLamp::Record lamp;
        std::vector<std::string> placed;
        std::string carried;
        std::vector<std::pair<std::string, std::string>> placements;
        bool won = false;
        bool lit = false;
        std::vector<uint8_t> sounds; // the take and put sounds' records as saved
        SItemFullId watched;
    } own;
    // Fills only the local Own; the room's members are first touched in apply.
    const auto read = [this, &own](aByteReader& part, const cLoadContext&) {
        if (!m_lamp.ReadRecord(part, own.lamp))
            return false;
        // Every text takes at least its zero byte.
        const int32_t placed = part.readI32();
        // Refuses an impossible count before the loop starts: 5 names with 3 bytes left cannot be
        // right.
        if (part.failed() || placed < 0 || static_cast<size_t>(placed) > part.remaining()) {
            part.fail();
            return false;
        }
        for (int32_t i = 0; i < placed && !part.failed(); ++i)
            own.placed.push_back(part.readString());
        own.carried = part.readString();
        const int32_t placements = part.readI32();
        // A placement is two texts and so takes at least two bytes: 10 bytes left allow 5
        // placements at most.
        if (part.failed() || placements < 0
            || static_cast<size_t>(placements) > part.remaining() / 2) {
            part.fail();
            return false;
        }
        for (int32_t i = 0; i < placements && !part.failed(); ++i) {
            std::string name = part.readString();
            std::string key = part.readString();
            own.placements.emplace_back(std::move(name), std::move(key));
        }
        if (part.failed() || !part.readFlag(own.won) || !part.readFlag(own.lit))
            return false;
        // A sound record's length is known only after reading it. Both are therefore stepped over
        // with no sound given, and the bytes passed are kept for apply to read again.
        const uint8_t* sounds = part.cursor();
        const size_t at = part.position();
        if (!LoadSoundState(part, nullptr) || !LoadSoundState(part, nullptr))
            return false;
        own.sounds.assign(sounds, sounds + (part.position() - at));
        own.watched.item = part.readString();
        own.watched.room = part.readString();
        return !part.failed();
    };
    const auto apply = [this, &own] {
        m_lamp.Apply(own.lamp);
        m_placed = std::move(own.placed);
        // What names a thing the room no longer has goes.
        m_carried = m_records.count(own.carried) ? own.carried : std::string();
        m_placements.clear();
        // Drops unknown keys because TakeBack looks them up with at(). The records must therefore
        // be built before a record is applied.
        for (auto& placement : own.placements)
            if (m_records.count(placement.second))
                m_placements.push_back(std::move(placement));
        m_won = own.won;
        m_lit = own.lit;
        // One reader serves both calls, so the take sound must come first, as it was saved.
        aByteReader sounds(own.sounds.data(), own.sounds.size());
        LoadSoundState(sounds, m_takeSound);
        LoadSoundState(sounds, m_putSound);
        m_watched = std::move(own.watched);
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "CMarrowbyAlley", { read, apply });
}

void CMarrowbyAlleyExam::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    // The half second is given as one single step after the room's own Reset; without the item
    // only that Reset happens.
    if (CSpyItem* preset = FindItem(kPreset))
        preset->Update(kPresetTime);
}
