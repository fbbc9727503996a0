/*
 * Runs a puzzle in which CDs are dropped into slots and turned upright. A CD comes from the cursor
 * through Drop, or from the inventory through ShowHint and Skip; PutCd lays it in a slot, and
 * CheckAndCount counts it and queues a pulse once it is right. Update plays the pulses, turns the
 * CD being dragged and declares the win. m_slots maps a slot's key to its state and m_cdSlots maps
 * a CD's name to the key of the slot it lies in, so the two must change together.
 */
#include "Seekplay/Rooms/JigsawCD.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/InputSource.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_inputserver.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <utility>

A_OBJ_REGISTER(CRoomBase, CJigsawCD);

namespace {

constexpr float kJigsawCDPi = std::numbers::pi_v<float>;
constexpr float kJigsawCDTwoPi = 2.f * kJigsawCDPi;
constexpr uint32_t kPlacedColor = 0xFFC8C8C8;
constexpr const char* kHintMessage = "CDERROR";

// Into [0, 2π); an angle that is no number at all turns into 0.
float WrapAngle(float angle)
{
    if (!std::isfinite(angle))
        return 0.f;
    // fmod keeps the sign of its input, so -1 stays -1 and the next step lifts it to about 5.28.
    angle = std::fmod(angle, kJigsawCDTwoPi);
    if (angle < 0.f)
        angle += kJigsawCDTwoPi;
    // An angle just below 0 rounds up to 2π itself.
    return angle < kJigsawCDTwoPi ? angle : 0.f;
}

// One sound-state record, checked and kept as its bytes.
bool ReadSoundBytes(aByteReader& in, std::vector<uint8_t>& bytes)
{
    // The start is noted before the record is walked, so the distance the reader moved gives the
    // length to copy. The bytes wait there until the whole room record has been accepted, and
    // RestoreSounds then applies them.
    const uint8_t* start = in.cursor();
    const size_t at = in.position();
    if (!LoadSoundState(in, nullptr))
        return false;
    bytes.assign(start, start + (in.position() - at));
    return true;
}

} // namespace

// ---- SCDSlot

void SCDSlot::Attach(CSpyItem* cdItem, CSpyItem* companionItem)
{
    cd = cdItem;
    companion = companionItem;
    if (cd) {
        const aVector2 position = cd->GetPosition();
        // The centre is half the size away from the position: a CD at x 100 that is 80 wide turns
        // about x 140. It is worked out once, so the CD has to be in its final position before
        // Attach is called.
        centreX = position.x + cd->GetWidth() * 0.5f;
        centreY = position.y + cd->GetHeight() * 0.5f;
    }
    free = false;
    PlayOnce(putSound);
}

bool SCDSlot::IsInRadius(float x, float y) const
{
    return std::hypot(x - targetX, y - targetY) <= radius;
}

bool SCDSlot::IsInDragRadius(float x, float y, float margin) const
{
    // The margin makes it harder to leave a slot than to enter it, so a small slip during a turn
    // does not pull the CD out.
    return std::hypot(x - targetX, y - targetY) <= radius + margin;
}

void SCDSlot::BeginTurn(int32_t mouseX, int32_t mouseY)
{
    // The press becomes the starting point of the drag; Turn measures the first movement from
    // here.
    lastMouseX = mouseX;
    lastMouseY = mouseY;
    if (turnSound)
        turnSound->Play(true, false);
    turningSoundOn = true;
}

bool SCDSlot::Turn(int32_t mouseX, int32_t mouseY)
{
    // Without a CD the answer is "still on the slot", so Update has nothing to carry away.
    if (!cd)
        return true;
    // The mouse's polar angle about the centre, the x offset first.
    const float now
        = std::atan2(static_cast<float>(mouseX) - centreX, static_cast<float>(mouseY) - centreY);
    const float before = std::atan2(
        static_cast<float>(lastMouseX) - centreX, static_cast<float>(lastMouseY) - centreY);
    // The CD's own angle comes from saved data and may be anything: no number at all counts as
    // upright.
    const float own = cd->GetAngle();
    angle = WrapAngle(now - before + (std::isfinite(own) ? own : 0.f));
    cd->SetAngle(angle, false);
    // The turning sound follows the movement: a call with the mouse at rest stops it, and the next
    // movement starts it again. turningSoundOn keeps it from being restarted on each call in
    // between.
    if (mouseX == lastMouseX && mouseY == lastMouseY) {
        StopSound(turnSound);
        turningSoundOn = false;
    } else if (!turningSoundOn) {
        if (turnSound)
            turnSound->Play(true, false);
        turningSoundOn = true;
    }
    lastMouseX = mouseX;
    lastMouseY = mouseY;
    // False tells Update that the mouse has gone beyond the radius plus the drag margin. The CD
    // has been turned by then all the same.
    return IsInDragRadius(
        static_cast<float>(mouseX), static_cast<float>(mouseY), CJigsawCD::kDragMargin);
}

bool SCDSlot::UpdatePulse(float dt)
{
    // A slot that lost its CD counts as finished, which makes Update drop its key from the pulse
    // list.
    if (!cd)
        return true;
    const float step = dt * kPulseSpeed;
    bool finished = false;
    if (growing) {
        zoomX += step;
        // Both ends are clamped, so one long frame cannot carry the zoom past the peak or below 1.
        // The shrinking half starts with the next call.
        if (zoomX > kPulsePeak) {
            zoomX = kPulsePeak;
            growing = false;
        }
    } else {
        zoomX -= step;
        if (zoomX < 1.f) {
            zoomX = 1.f;
            finished = true;
        }
    }
    zoomY = zoomX;
    for (CSpyItem* item : { cd, companion })
        if (item)
            item->SetZoom(aVector2(zoomX, zoomY), true, false);
    if (finished)
        cd->SetColor(kPlacedColor, false);
    return finished;
}

bool SCDSlot::CheckPlaced(std::map<std::string, std::string>& cdSlots)
{
    if (!cd)
        return false;
    // A slot's key is also the name of the CD that belongs in it, so a CD is in the right slot
    // when its name maps to itself. The lookup adds an empty entry for a name not yet in the map,
    // which is why a saved map may hold empty keys.
    if (cdSlots[cd->GetName()] == cd->GetName()) {
        // The cosine is near 1 on both sides of upright, so an angle just above 0 and one just
        // below 2π pass alike, with no wrapping needed.
        placed = std::cos(cd->GetAngle()) > kUprightCos;
        if (placed) {
            cd->SetAngle(0.f, false);
            PlayOnce(placedSound);
        }
    }
    // In a wrong slot the earlier value is returned unchanged. For a CD already placed this is
    // true again and the sound repeats, so callers that count must leave placed slots out.
    return placed;
}

void SCDSlot::Save(aByteWriter& out) const
{
    // The order of these fields is the record's layout; Read has to take them in the same order,
    // the three sounds included.
    out.writeU8(free ? 1 : 0);
    out.writeU8(placed ? 1 : 0);
    for (float value : { targetX, targetY, radius })
        out.writeF32(value);
    SaveItemRef(out, cd);
    SaveItemRef(out, companion);
    for (float value : { centreX, centreY, angle })
        out.writeF32(value);
    out.writeI32(lastMouseX);
    out.writeI32(lastMouseY);
    out.writeF32(zoomX);
    out.writeF32(zoomY);
    out.writeU8(growing ? 1 : 0);
    for (aSoundBase* sound : { putSound, placedSound, turnSound })
        SaveSoundState(sound, out);
    out.writeU8(turningSoundOn ? 1 : 0);
}

bool SCDSlot::Read(aByteReader& in, const std::function<bool(aByteReader&, CSpyItem*&)>& readItem,
    SCDSlot& slot, std::array<std::vector<uint8_t>, 3>& sounds)
{
    bool ok = in.readFlag(slot.free) && in.readFlag(slot.placed);
    for (float* value : { &slot.targetX, &slot.targetY, &slot.radius })
        ok = ok && record_fields::ReadFloat(in, *value);
    ok = ok && readItem(in, slot.cd) && readItem(in, slot.companion);
    for (float* value : { &slot.centreX, &slot.centreY, &slot.angle })
        ok = ok && record_fields::ReadFloat(in, *value);
    // The mouse position is read whether or not the fields before it were good; the final test
    // refuses the record in either case.
    slot.lastMouseX = in.readI32();
    slot.lastMouseY = in.readI32();
    ok = ok && record_fields::ReadFloat(in, slot.zoomX) && record_fields::ReadFloat(in, slot.zoomY)
        && in.readFlag(slot.growing);
    for (std::vector<uint8_t>& sound : sounds)
        ok = ok && ReadSoundBytes(in, sound);
    ok = ok && in.readFlag(slot.turningSoundOn);
    // A pulse beyond its bounds would never end; a free slot holds no CD and a placed one does.
    const auto pulse = [](float zoom) { return zoom >= 1.f && zoom <= kPulsePeak; };
    return ok && !in.failed() && pulse(slot.zoomX) && pulse(slot.zoomY)
        && slot.free == (slot.cd == nullptr) && !(slot.placed && slot.free);
}

void SCDSlot::RestoreSounds(const std::array<std::vector<uint8_t>, 3>& sounds) const
{
    // The order matches the one Save writes, so each block of bytes goes back to the sound it came
    // from.
    const std::array<aSoundBase*, 3> objects { putSound, placedSound, turnSound };
    for (size_t i = 0; i < sounds.size(); ++i) {
        aByteReader in(sounds[i].data(), sounds[i].size());
        LoadSoundState(in, objects[i]);
    }
}

// ---- The room

CJigsawCD::CJigsawCD()
{
    m_propertys.m_puzzleRunning = true;
}

void CJigsawCD::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // The base step may leave the room in another state; then neither the sounds nor the settings
    // are taken.
    if (m_state != kLoaded)
        return;
    // SetPosition and a load copy these pointers into the slots, so they must be fetched before
    // either of them runs.
    m_rotateSound = GetSound("cd_rotate");
    m_putSound = GetSound("cd_put");
    m_releaseSound = GetSound("cd_release_right");
    ReadSettings();
}

void CJigsawCD::ReadSettings()
{
    aOptionsFile& ini = m_roomExtIni;
    if (ini.SelectSection("SETUP")) {
        m_currRoom = ini.GetString("currRoom");
        m_sorcRoom = ini.GetString("sorcRoom");
        m_count = ini.GetInt("count");
    }
    if (ini.SelectSection("BOX")) {
        m_nameInRoom = ini.GetString("nameInRoom");
        m_nameInInv = ini.GetString("nameInInv");
        // The radius is parsed from text, and atof gives 0 for text that is no number. A drop then
        // has to hit the target point exactly.
        m_radius = static_cast<float>(std::atof(ini.GetString("radius").c_str()));
    }
    if (ini.SelectSection("WINNER"))
        m_prefx = ini.GetString("prefx");
    // Every slot has a marker and a CD among the room's items: a count beyond them names nothing.
    const auto most = static_cast<int32_t>(
        std::min<size_t>(m_items.GetItems().size(), std::numeric_limits<int32_t>::max()));
    if (m_count < 0 || m_count > most) {
        a_log("CJigsawCD : room '%s', [SETUP] count = %d is not 0..%d, the room's items: %d taken",
            m_name.c_str(), m_count, most, std::clamp(m_count, 0, most));
        // For a room with 40 items a count of 55 becomes 40 and a count of -1 becomes 0.
        m_count = std::clamp(m_count, 0, most);
    }
}

void CJigsawCD::ReleaseItemRefs()
{
    // The slots hold plain pointers to the room's items and sounds, so they go together with the
    // keys and names that refer to them.
    m_slots.clear();
    m_current.reset();
    m_cdSlots.clear();
    m_pulses.clear();
    m_rotateSound = nullptr;
    m_putSound = nullptr;
    m_releaseSound = nullptr;
}

void CJigsawCD::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    for (int32_t n = 1; n <= m_count; ++n) {
        // The random value is scaled to 0..π, so a CD starts anywhere from upright to upside down:
        // half of A_RAND_MAX gives a quarter turn.
        const float angle
            = static_cast<float>(a_rand()) * kJigsawCDPi / static_cast<float>(A_RAND_MAX);
        if (CSpyItem* cd = FindItem(SlotKey(n)))
            cd->SetAngle(angle, false);
    }
    m_current.reset();
    m_won = false;
    m_placedCount = 0;
    m_pulseIdle = true;
    StartPuzzle();
}

void CJigsawCD::SetPosition(const aVector2& position, const aRect* rect)
{
    CRoomBase::SetPosition(position, rect);
    for (int32_t n = 1; n <= m_count; ++n) {
        SCDSlot slot;
        const CSpyItem* marker = FindItem(kMarkerPrefix + std::to_string(n));
        // The target is the marker's default position moved by the room's: a marker at (120, 80)
        // in a room at (10, 0) gives (130, 80).
        const aVector2 target = (marker ? marker->GetDefaultPosition() : aVector2()) + position;
        slot.targetX = target.x;
        slot.targetY = target.y;
        slot.radius = m_radius;
        slot.putSound = m_putSound;
        slot.placedSound = m_releaseSound;
        slot.turnSound = m_rotateSound;
        // A newly made slot replaces the one stored under the key, so whatever CD and placed state
        // the old slot held are gone from it.
        m_slots[SlotKey(n)] = slot;
    }
}

SCDSlot* CJigsawCD::CurrentSlot()
{
    if (!m_current)
        return nullptr;
    const auto slot = m_slots.find(*m_current);
    if (slot == m_slots.end()) {
        // A key with no slot behind it is forgotten here, so later calls see that nothing is being
        // turned.
        m_current.reset();
        return nullptr;
    }
    return &slot->second;
}

CSpyItem* CJigsawCD::CdFor(const CSpyItem* inventoryItem, const std::string& key) const
{
    if (!inventoryItem || !m_personage)
        return nullptr;
    // The personage maps an inventory item to the big item shown on the cursor, and that item's
    // name is then looked up in this room. Any step that finds nothing ends in null, which callers
    // take as "this cannot be put in a slot".
    const SItemFullId big
        = m_personage->GetCursorBigItem(SItemFullId(m_currRoom, inventoryItem->GetName()));
    CSpyItem* cd = big.item.empty() ? nullptr : FindItem(big.item);
    // Two inventory items naming one CD: one lying in a slot cannot be put in another too.
    const auto lying = cd ? m_cdSlots.find(cd->GetName()) : m_cdSlots.end();
    // An empty entry is only the trace of a lookup and does not count as lying somewhere. The slot
    // named by key is let through, so a CD may go back into the slot it is in.
    if (lying != m_cdSlots.end() && !lying->second.empty() && lying->second != key)
        return nullptr;
    return cd;
}

CSpyItem* CJigsawCD::InventoryItemOf(const CSpyItem* cd) const
{
    if (!cd || !m_roomsManager)
        return nullptr;
    // The CD's UserData holds the name of the inventory item it came from, written by PutCd. With
    // source room "Hall" and UserData "disc3" the search is for "Hall:disc3".
    return m_roomsManager->FindItem(m_sorcRoom + ":" + cd->GetUserData());
}

bool CJigsawCD::PlaceOf(const std::string& key, aVector2& place) const
{
    // The key names the slot's own CD, so whichever CD is dropped here lands where the right one
    // would lie by default.
    const CSpyItem* item = FindItem(key);
    if (!item)
        return false;
    place = item->GetDefaultPosition() + m_position;
    return true;
}

void CJigsawCD::CheckAndCount(const std::string& key, SCDSlot& slot)
{
    if (!slot.CheckPlaced(m_cdSlots))
        return;
    // The count goes up and a pulse is queued in one step. Calling this for a slot already placed
    // would count it twice, and m_placedCount would no longer match the slots.
    ++m_placedCount;
    m_pulses.push_back(key);
}

void CJigsawCD::PutCd(const std::string& key, SCDSlot& slot, CSpyItem* cd, const aVector2& place,
    const std::string* userData, std::optional<float> angle)
{
    // The order in this method matters. Position comes before Attach, which works out the centre
    // from it; the angle and the m_cdSlots entry come before CheckAndCount, which reads both. A CD
    // put upright into its own slot is therefore placed at once.
    if (userData)
        cd->SetUserData(*userData);
    cd->SetPosition(place, false);
    if (angle)
        cd->SetAngle(*angle, false);
    cd->SetVisible(true);
    // The companion is an optional item named after the CD with an underscore added: "A" has "A_".
    // It lies at the same position and pulses along with the CD.
    CSpyItem* companion = FindItem(cd->GetName() + "_");
    if (companion) {
        companion->SetPosition(cd->GetPosition(), false);
        companion->SetVisible(true);
    }
    slot.Attach(cd, companion);
    m_cdSlots[cd->GetName()] = key;
    CheckAndCount(key, slot);
}

void CJigsawCD::TakeOut(SCDSlot& slot)
{
    // The entry is erased while the CD's name can still be reached. The CD itself is not hidden
    // here; callers decide what becomes of it.
    if (slot.cd)
        m_cdSlots.erase(slot.cd->GetName());
    ShowItem(slot.companion, false);
    slot.free = true;
    slot.cd = nullptr;
    slot.companion = nullptr;
}

bool CJigsawCD::Drop(const std::string& key, SCDSlot& slot)
{
    // Everything the drop needs is found first: a drop that cannot finish changes nothing.
    CSpyItem* held = m_cursorItem;
    CSpyItem* cd = CdFor(held, key);
    aVector2 place;
    if (!cd || !PlaceOf(key, place))
        return false;
    CSpyItem* back = nullptr;
    if (!slot.free) {
        // A CD already lying in the slot is swapped onto the cursor as its inventory item. If that
        // item cannot be found, the drop is refused before anything is moved.
        back = InventoryItemOf(slot.cd);
        if (!back)
            return false;
        TakeOut(slot);
    }
    PutCd(key, slot, cd, place, &held->GetName(), std::nullopt);
    SetItemOnCursor(back, nullptr, nullptr);
    return true;
}

void CJigsawCD::UpdateMouse(float dt)
{
    if (LeftPressed() && m_focusedItem) {
        // The clicked item leads to a slot by way of its name. A placed CD, or an item lying in no
        // slot, is left to the room's own handling.
        const auto entry = m_cdSlots.find(m_focusedItem->GetName());
        const auto slot = entry == m_cdSlots.end() ? m_slots.end() : m_slots.find(entry->second);
        if (slot != m_slots.end() && !slot->second.placed) {
            int32_t x = 0;
            int32_t y = 0;
            MousePos(x, y);
            m_current = slot->first;
            slot->second.BeginTurn(x, y);
            return;
        }
    }
    CRoomBase::UpdateMouse(dt);
}

void CJigsawCD::UpdateMouseWithItem(float dt)
{
    int32_t x = 0;
    int32_t y = 0;
    const CSpyItem* box = FindItem(kBox);
    // The press has to fall inside the box item first; only then are the slots tried.
    if (LeftPressed() && box && MousePos(x, y) && box->GetRect().Contains(x, y)) {
        for (auto& [key, slot] : m_slots) {
            // Occupied slots are accepted as long as their CD is not placed, since Drop can swap
            // it out.
            if (!slot.IsInRadius(static_cast<float>(x), static_cast<float>(y))
                || (!slot.free && slot.placed))
                continue;
            if (Drop(key, slot))
                return;
            // Only the first fitting slot is tried. If its drop is refused, the press goes on to
            // the room's own handling.
            break;
        }
    }
    CRoomBase::UpdateMouseWithItem(dt);
}

void CJigsawCD::RenderCursorItem()
{
    CRoomBase::RenderCursorItem();
    CSpyItem* held = m_cursorItem;
    // An empty prefix is found in every name: only a named one marks the inventory CDs.
    if (!IsActive() || !held || m_nameInInv.empty()
        || held->GetName().find(m_nameInInv) == std::string::npos)
        return;
    // An item "disc3" on the cursor has the overlay "CDdisc3_".
    CSpyItem* overlay = FindItem("CD" + held->GetName() + "_");
    if (!overlay)
        return;
    overlay->SetVisible(true);
    // The overlay takes the cursor's place for one extra drawing, on top of the first. The held
    // item must be put back afterwards, because Drop and Skip read m_cursorItem to learn what the
    // player carries.
    SetItemOnCursor(overlay, overlay, nullptr);
    CRoomBase::RenderCursorItem();
    overlay->SetVisible(false);
    SetItemOnCursor(held, nullptr, nullptr);
}

void CJigsawCD::Release(SCDSlot& slot)
{
    // The key is passed on while m_current still holds it, so the reset must come last. The method
    // needs a current slot and must not be called without one.
    CheckAndCount(*m_current, slot);
    StopSound(slot.turnSound);
    m_current.reset();
}

int32_t CJigsawCD::Update(float dt, bool paused)
{
    if (m_won || paused || !IsActive())
        return CRoomBase::Update(dt, paused);

    // Taken before the pulses move on, so it tells whether this frame began with none running.
    m_pulseIdle = m_pulses.empty();
    if (!m_pulses.empty()) {
        std::vector<std::string> running;
        for (const std::string& key : m_pulses) {
            const auto slot = m_slots.find(key);
            // A key whose slot no longer exists is dropped together with the finished ones.
            if (slot != m_slots.end() && !slot->second.UpdatePulse(dt))
                running.push_back(key);
        }
        m_pulses = std::move(running);
    } else if (m_placedCount == m_count) {
        CompletePuzzle(SpyNames::kWinPuzzle);
        ShowMessage(m_prefx + "_WIN");
        m_pulseIdle = false;
        m_won = true;
    }

    // The drag is handled after the pulses, so a CD released now starts to pulse in the next
    // frame.
    if (SCDSlot* slot = CurrentSlot()) {
        const int32_t button = Input().GetButtonState(0);
        int32_t x = 0;
        int32_t y = 0;
        // Letting go is when a turned CD is checked; passing through upright while the button is
        // held does not place it.
        if (button != INPUT_PRESSED && button != INPUT_HELD) {
            Release(*slot);
        } else if (MousePos(x, y) && !slot->Turn(x, y)) {
            // Carried off the slot: the CD comes back onto the cursor as its inventory CD, which
            // it then follows as the big cursor picture. One without an inventory CD stays.
            CSpyItem* back = InventoryItemOf(slot->cd);
            if (!back) {
                Release(*slot);
            } else {
                // TakeOut clears the CD and its companion but leaves the slot's sounds, so the
                // turning sound can still be stopped afterwards.
                TakeOut(*slot);
                SetItemOnCursor(back, nullptr, nullptr);
                StopSound(slot->turnSound);
                m_current.reset();
            }
        }
    }
    return CRoomBase::Update(dt, paused);
}

void CJigsawCD::ShowHint()
{
    if (!m_personage)
        return;
    CInventory& inventory = m_personage->GetInventory();
    std::vector<std::string> turn;
    std::vector<std::string> wrong;
    const int32_t slots = static_cast<int32_t>(
        std::min<size_t>(m_slots.size(), std::numeric_limits<int32_t>::max()));
    // Slots are visited by number and not in map order, because text order would put 10 ahead of
    // 2.
    for (int32_t n = 1; n <= slots; ++n) {
        const std::string key = SlotKey(n);
        const auto found = m_slots.find(key);
        if (found == m_slots.end())
            continue;
        SCDSlot& slot = found->second;
        if (slot.free) {
            // Slot 3 asks the inventory for the prefix followed by "3". The first free slot whose
            // CD is carried gets it, and that ends the hint.
            CSpyItem* item = inventory.FindItem(m_nameInInv + std::to_string(n));
            CSpyItem* cd = CdFor(item, key);
            aVector2 place;
            if (!cd || !PlaceOf(key, place))
                continue;
            // The name is copied before the item leaves the inventory, and PutCd stores the copy
            // as the CD's UserData so that InventoryItemOf can find the way back.
            const std::string name = item->GetName();
            inventory.RemoveItem(name);
            PutCd(key, slot, cd, place, &name, kHintAngle);
            return;
        }
        // A placed CD stays as it is: checking it again would only sound its click once more.
        if (slot.placed)
            continue;
        // The slot's key is looked up as a CD name. If that CD lies elsewhere or nowhere, the one
        // in this slot is a wrong one.
        const auto own = m_cdSlots.find(key);
        if (own == m_cdSlots.end() || own->second != key)
            wrong.push_back(key);
        else if (!slot.CheckPlaced(m_cdSlots))
            turn.push_back(key);
        else {
            // A CD found upright in its own slot but not yet placed is counted here directly,
            // since CheckPlaced has just been called for it.
            ++m_placedCount;
            m_pulses.push_back(key);
        }
    }
    if (!turn.empty()) {
        SCDSlot& slot = m_slots[turn.front()];
        // Reached when no carried CD could be put in. Only the first CD is turned, so one hint
        // solves one slot; the angle is set to 0 first, so the check that follows succeeds.
        slot.cd->SetAngle(0.f, false);
        CheckAndCount(turn.front(), slot);
        return;
    }
    bool gaveBack = false;
    for (const std::string& key : wrong) {
        SCDSlot& slot = m_slots[key];
        // A CD with no inventory CD to go back as stays where it lies.
        CSpyItem* back = InventoryItemOf(slot.cd);
        if (!back)
            continue;
        CSpyItem* cd = slot.cd;
        TakeOut(slot);
        // TakeOut hides only the companion, so the CD has to be hidden here or it would lie in the
        // room and be in the inventory at once.
        cd->SetVisible(false);
        inventory.AddItem(back);
        gaveBack = true;
    }
    if (gaveBack)
        ShowMessage(kHintMessage);
    else
        // No CD carried, none to turn or take back: the hint points at a CD still to be taken
        // (or whatever else the room's hint lists hold) rather than showing nothing.
        CRoomBase::ShowHint();
}

void CJigsawCD::Skip()
{
    if (!MayAct(Slot::Play))
        return;
    CRoomBase::Skip();
    if (m_dialogs && m_dialogs->GetMessageDialog().IsVisible())
        m_dialogs->GetMessageDialog().Hide();
    if (m_won || !m_personage)
        return;
    CInventory& inventory = m_personage->GetInventory();
    // A CD held on the cursor goes back to the inventory first, or its slot would stay empty.
    if (CSpyItem* held = m_cursorItem; held && held->GoesToInventory()) {
        SetItemOnCursor(nullptr, nullptr, nullptr);
        inventory.AddItem(held);
    }
    // All misplaced CDs are taken out before any is put back. If CD 1 lies in slot 2 and CD 2 in
    // slot 1, CdFor would refuse both as long as their old entries stand.
    for (auto& [key, slot] : m_slots) {
        if (slot.free || slot.placed)
            continue;
        CSpyItem* back = InventoryItemOf(slot.cd);
        if (!back)
            continue;
        // The CD and its companion stay where they are until their own slot takes them.
        m_cdSlots.erase(slot.cd->GetName());
        inventory.AddItem(back);
        slot.free = true;
        slot.cd = nullptr;
    }
    const int32_t slots = static_cast<int32_t>(
        std::min<size_t>(m_slots.size(), std::numeric_limits<int32_t>::max()));
    for (int32_t n = 1; n <= slots; ++n) {
        const std::string key = SlotKey(n);
        const auto found = m_slots.find(key);
        if (found == m_slots.end() || !found->second.free)
            continue;
        CSpyItem* item = inventory.FindItem(m_nameInInv + std::to_string(n));
        CSpyItem* cd = CdFor(item, key);
        aVector2 place;
        if (!cd || !PlaceOf(key, place))
            continue;
        inventory.RemoveItem(item->GetName());
        // No name is passed, so the CD's UserData stays as it is. At angle 0 in its own slot the
        // CD is placed and counted at once. m_won is left alone here: Update sets it once the
        // pulses have ended and the count is full.
        PutCd(key, found->second, cd, place, nullptr, 0.f);
    }
    m_propertys.m_puzzleRunning = false;
    ShowPuzzlePanel();
}

// ---- The record

void CJigsawCD::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeString(m_currRoom);
    out.writeString(m_sorcRoom);
    out.writeI32(m_count);
    out.writeString(m_nameInRoom);
    out.writeString(m_nameInInv);
    out.writeF32(m_radius);
    out.writeI32(static_cast<int32_t>(m_slots.size()));
    // A map is walked in key order, and LoadSelf relies on it: it refuses keys that do not rise.
    for (const auto& [key, slot] : m_slots) {
        out.writeString(key);
        slot.Save(out);
    }
    // With no CD being turned, kEmptySlot is written in place of a key, so the field is present
    // either way.
    out.writeString(m_current ? *m_current : std::string(kEmptySlot));
    out.writeI32(static_cast<int32_t>(m_cdSlots.size()));
    for (const auto& [cd, key] : m_cdSlots) {
        out.writeString(cd);
        out.writeString(key);
    }
    out.writeI32(static_cast<int32_t>(m_pulses.size()));
    for (const std::string& key : m_pulses)
        out.writeString(key);
    out.writeString(m_prefx);
    out.writeU8(m_won ? 1 : 0);
    out.writeI32(m_placedCount);
    out.writeU8(m_pulseIdle ? 1 : 0);
}

void CJigsawCD::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct LoadedSlot {
        std::string key;
        SCDSlot slot;
        std::array<std::vector<uint8_t>, 3> sounds;
    };
    // The whole record is gathered here first. Only apply touches the room's members, so a record
    // refused halfway leaves the puzzle unchanged.
    struct Own {
        std::string currRoom;
        std::string sorcRoom;
        int32_t count = 0;
        std::string nameInRoom;
        std::string nameInInv;
        float radius = 0.f;
        std::vector<LoadedSlot> slots;
        std::string current;
        std::map<std::string, std::string> cdSlots;
        std::vector<std::string> pulses;
        std::string prefx;
        bool won = false;
        int32_t placedCount = 0;
        bool pulseIdle = false;
    } own;

    // An item of this room, or none; anything else is refused.
    const auto readItem = [this](aByteReader& part, CSpyItem*& item) {
        std::string name;
        item = nullptr;
        if (!ReadOwnItemName(part, m_name, name))
            return false;
        item = name.empty() ? nullptr : FindItem(name);
        // A name that fits this room but matches no item in it is refused, unlike an empty one,
        // which stands for none.
        return name.empty() || item != nullptr;
    };
    const auto read = [this, &own, &readItem](aByteReader& part, const cLoadContext&) {
        own.currRoom = part.readString();
        own.sorcRoom = part.readString();
        own.count = part.readI32();
        own.nameInRoom = part.readString();
        own.nameInInv = part.readString();
        const auto most = static_cast<int32_t>(
            std::min<size_t>(m_items.GetItems().size(), std::numeric_limits<int32_t>::max()));
        size_t slots = 0;
        // The count is held to the same limits as in ReadSettings, against the items the room has
        // now. The slot count is read with the least size of one slot's record.
        if (!record_fields::ReadFloat(part, own.radius) || own.count < 0 || own.count > most
            || !record_fields::ReadCount(part, SCDSlot::kMinRecordBytes, slots))
            return false;
        std::set<const CSpyItem*> lying;
        std::set<std::string> keys;
        int32_t placed = 0;
        for (size_t i = 0; i < slots; ++i) {
            LoadedSlot loaded;
            loaded.key = part.readString();
            // Each key must be greater than the one before, which rules out doubles as well as a
            // wrong order. The set of CDs refuses a record that has one CD in two slots.
            if (part.failed() || (!own.slots.empty() && loaded.key <= own.slots.back().key)
                || !SCDSlot::Read(part, readItem, loaded.slot, loaded.sounds)
                || (loaded.slot.cd && !lying.insert(loaded.slot.cd).second))
                return false;
            // The placed slots are counted anew and compared with the saved count at the end.
            // Update compares that count with m_count to find the win, so a wrong one could bring
            // the win too early or not at all.
            placed += loaded.slot.placed ? 1 : 0;
            keys.insert(loaded.key);
            own.slots.push_back(std::move(loaded));
        }
        const auto isSlot = [&keys](const std::string& key) { return keys.count(key) != 0; };
        own.current = part.readString();
        size_t entries = 0;
        // An entry is two strings of at least one zero byte each, hence the 2; a pulse below is a
        // single string, hence the 1.
        if (part.failed() || !record_fields::ReadCount(part, 2, entries))
            return false;
        for (size_t i = 0; i < entries; ++i) {
            std::string cd = part.readString();
            std::string key = part.readString();
            // Written in name order; a CD lies in a slot, or its name was only looked up.
            if (part.failed() || (!own.cdSlots.empty() && cd <= own.cdSlots.rbegin()->first)
                || !(key.empty() || isSlot(key)))
                return false;
            own.cdSlots.emplace(std::move(cd), std::move(key));
        }
        size_t pulses = 0;
        if (!record_fields::ReadCount(part, 1, pulses))
            return false;
        for (size_t i = 0; i < pulses; ++i) {
            own.pulses.push_back(part.readString());
            if (part.failed() || !isSlot(own.pulses.back()))
                return false;
        }
        own.prefx = part.readString();
        // The result is kept and judged later, because the placed count lies between the two flags
        // and has to be read in its turn.
        const bool flags = part.readFlag(own.won);
        own.placedCount = part.readI32();
        return flags && part.readFlag(own.pulseIdle) && !part.failed()
            && own.placedCount == placed;
    };
    const auto apply = [this, &own] {
        m_currRoom = std::move(own.currRoom);
        m_sorcRoom = std::move(own.sorcRoom);
        m_count = own.count;
        m_nameInRoom = std::move(own.nameInRoom);
        m_nameInInv = std::move(own.nameInInv);
        m_radius = own.radius;
        m_slots.clear();
        for (LoadedSlot& loaded : own.slots) {
            // The room's own sounds, in the states the record gives them.
            loaded.slot.putSound = m_putSound;
            loaded.slot.placedSound = m_releaseSound;
            loaded.slot.turnSound = m_rotateSound;
            loaded.slot.RestoreSounds(loaded.sounds);
            m_slots.emplace(loaded.key, loaded.slot);
        }
        m_current.reset();
        // kEmptySlot and a key without a slot both leave nothing being turned. This key, unlike
        // those of the pulses, does not make the record fail.
        if (own.current != kEmptySlot && m_slots.count(own.current))
            m_current = own.current;
        m_cdSlots = std::move(own.cdSlots);
        m_pulses = std::move(own.pulses);
        m_prefx = std::move(own.prefx);
        m_won = own.won;
        m_placedCount = own.placedCount;
        m_pulseIdle = own.pulseIdle;
    };
    LoadRoomRecord(system, in, "CJigsawCD", { read, apply });
}
