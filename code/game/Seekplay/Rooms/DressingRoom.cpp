/*
 * Runs the picking up, carrying and wearing of numbered things, with the visibility of each
 * thing's items as the state of play. AfterLoadInit builds the table of things, keyed by the lying
 * item's name, and the other methods walk it or look things up in it. A press in UpdateMouse puts
 * a thing on the cursor; from then on UpdateMouseWithItem swaps the cursor item at the mannequin
 * and ends the carry by wearing the thing or putting it back. The carried name and the cursor name
 * are set and cleared together, and differ only while the thing is held over the mannequin.
 */
#include "Seekplay/Rooms/DressingRoom.h"

#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/SpyItem.h"
#include "util/a_log.h"

#include <algorithm>
#include <memory>
#include <utility>

A_OBJ_REGISTER(CRoomBase, CDressingRoom);

namespace {

constexpr const char* kThing = "THING";
constexpr const char* kDressingRoomOff = "_OFF";
constexpr const char* kUp = "_UP";
constexpr const char* kTask = "TASK_";
constexpr const char* kMannequin = "MANEKEN";
constexpr const char* kDressingRoomStart = "STARTPUZZLE";

// "THING3_OFF" -> "THING3".
std::string ThingOf(const std::string& offName)
{
    // Cuts the last four characters without checking them, so the argument must end in "_OFF":
    // "THING3_OFF" has 10 characters and keeps 6. The keys of m_things meet this, since
    // AfterLoadInit builds them with that ending.
    return offName.substr(0, offName.size() - std::char_traits<char>::length(kDressingRoomOff));
}

} // namespace

CDressingRoom::CDressingRoom() = default;
CDressingRoom::~CDressingRoom() = default;

void CDressingRoom::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;
    m_things.clear();
    // Numbers must run without a gap: with THING1_OFF, THING2_OFF and THING4_OFF the loop ends at
    // 3 and THING4 is never read. A thing that merely lacks its picture or worn item is skipped,
    // and the count goes on.
    for (int32_t n = 1;; ++n) {
        const std::string name = kThing + std::to_string(n);
        if (!FindItem(name + kDressingRoomOff))
            break;
        Thing thing;
        thing.item = FindItem(name);
        thing.wornItem = FindItem(name + kUp);
        if (!thing.item || !thing.wornItem) {
            a_log("CDressingRoom : room '%s', thing '%s' lacks '%s' or '%s%s': it stays where it "
                  "lies",
                m_name.c_str(), name.c_str(), name.c_str(), name.c_str(), kUp);
            continue;
        }
        if (m_roomExtIni.HasKey(name, "blockItems"))
            m_roomExtIni.GetList(name, "blockItems", thing.blockItems);
        if (m_roomExtIni.HasKey(name, "prevsItems"))
            m_roomExtIni.GetList(name, "prevsItems", thing.prevsItems);
        m_things.emplace(name + kDressingRoomOff, std::move(thing));
    }
    // Every thing is known only now: a name may point at a later one.
    for (auto& [offName, thing] : m_things) {
        KeepThingNames(ThingOf(offName), "blockItems", thing.blockItems);
        KeepThingNames(ThingOf(offName), "prevsItems", thing.prevsItems);
    }
}

// A wrong name left in the lists could lock a thing for good. Worn() is false for a name without a
// worn item, so such an entry in prevsItems would never be met, and a thing listed in its own
// blockItems would block itself for as long as it lies there.
void CDressingRoom::KeepThingNames(
    const std::string& thing, const char* key, std::vector<std::string>& names)
{
    const auto dropped = std::remove_if(names.begin(), names.end(), [&](const std::string& name) {
        if (name != thing && m_things.count(name + kDressingRoomOff))
            return false;
        a_log("CDressingRoom : room '%s', [%s] %s names '%s', which is %s: left out",
            m_name.c_str(), thing.c_str(), key, name.c_str(),
            name == thing ? "the thing itself" : "no thing of the room");
        return true;
    });
    names.erase(dropped, names.end());
}

void CDressingRoom::ReleaseItemRefs()
{
    m_things.clear();
    m_carriedName.clear();
    m_cursorName.clear();
}

void CDressingRoom::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    // Runs after the base reset, so these visibilities win over whatever the base gave the items.
    // The picture and worn pointers need no null test, because AfterLoadInit keeps only things
    // that have both.
    for (const auto& [offName, thing] : m_things) {
        ShowItem(FindItem(offName), true);
        thing.item->SetVisible(false);
        thing.wornItem->SetVisible(false);
    }
    m_carriedName.clear();
    m_cursorName.clear();
    const CSpyItem* start = FindItem(kDressingRoomStart);
    m_started = start && start->IsVisible();
}

int32_t CDressingRoom::Update(float dt, bool paused)
{
    if (!paused) {
        const CSpyItem* start = FindItem(kDressingRoomStart);
        // Read afresh in each unpaused frame, before the base update, so hiding the start item
        // again also stops the dressing.
        m_started = start && start->IsVisible();
    }
    return CRoomBase::Update(dt, paused);
}

bool CDressingRoom::Lying(const std::string& thingName) const
{
    const CSpyItem* item = FindItem(thingName + kDressingRoomOff);
    return item && item->IsVisible();
}

bool CDressingRoom::Worn(const std::string& thingName) const
{
    const CSpyItem* item = FindItem(thingName + kUp);
    return item && item->IsVisible();
}

void CDressingRoom::Hold(CSpyItem* cursor, CSpyItem* picture)
{
    // The offset is minus half the picture's size: an 80 by 60 picture is shifted by (-40, -30),
    // which puts its middle at the mouse.
    SetItemOnCursor(cursor, picture,
        std::make_shared<std::pair<float, float>>(
            -picture->GetWidth() / 2.f, -picture->GetHeight() / 2.f));
}

bool CDressingRoom::OverMannequin() const
{
    int32_t x = 0;
    int32_t y = 0;
    const CSpyItem* mannequin = FindItem(kMannequin);
    return mannequin && MousePos(x, y) && mannequin->GetRect().Contains(x, y);
}

void CDressingRoom::UpdateMouse(float dt)
{
    CSpyItem* item = m_focusedItem;
    // The map holds only the names of lying items, so this one lookup also sorts out clicks on
    // anything else. Not started, no press and no focus give end() too, and the base then handles
    // the frame.
    const auto found
        = m_started && LeftPressed() && item ? m_things.find(item->GetName()) : m_things.end();
    if (found == m_things.end()) {
        CRoomBase::UpdateMouse(dt);
        return;
    }
    const Thing& thing = found->second;
    const bool blocked = std::any_of(thing.blockItems.begin(), thing.blockItems.end(),
        [this](const std::string& name) { return Lying(name); });
    if (blocked) {
        CRoomBase::UpdateMouse(dt);
        return;
    }
    // The lying item is hidden but is itself the cursor item, drawn with the thing's picture. Both
    // names start equal, which means "held away from the mannequin".
    item->SetVisible(false);
    Hold(item, thing.item);
    m_carriedName = found->first;
    m_cursorName = found->first;
}

void CDressingRoom::UpdateMouseWithItem(float dt)
{
    if (!m_started) {
        CRoomBase::UpdateMouseWithItem(dt);
        return;
    }
    const bool over = OverMannequin();
    const auto carried = m_things.find(m_carriedName);
    // Swaps the cursor item only when the mouse crosses the mannequin's edge. For THING1 the
    // cursor name goes from "THING1_OFF" to "THING1" on the way in and back on the way out, while
    // the carried name stays "THING1_OFF". This runs before the press is tested, so a click acts
    // on the item that suits the mouse's present place.
    if (carried != m_things.end()) {
        if (over && m_cursorName == m_carriedName) {
            Hold(carried->second.item, carried->second.item);
            m_cursorName = carried->second.item->GetName();
        } else if (!over && m_cursorName != m_carriedName) {
            if (CSpyItem* off = FindItem(m_carriedName))
                Hold(off, carried->second.item);
            m_cursorName = m_carriedName;
        }
    }
    if (!LeftPressed()) {
        CRoomBase::UpdateMouseWithItem(dt);
        return;
    }
    if (!over) {
        // Looked up by the cursor item rather than the carried name, so an item that is no thing
        // of this table stays with the base handling.
        const auto held = m_cursorItem ? m_things.find(m_cursorItem->GetName()) : m_things.end();
        if (held == m_things.end()) {
            CRoomBase::UpdateMouseWithItem(dt);
            return;
        }
        // Kept in a local because the cursor is emptied below while the item is still being put
        // back.
        CSpyItem* off = m_cursorItem;
        m_carriedName.clear();
        m_cursorName.clear();
        off->Reset();
        off->SetPosition(m_position + off->GetDefaultPosition(), true);
        // Lying in its place, whatever its data says.
        off->SetVisible(true);
        SetItemOnCursor(nullptr, nullptr, nullptr);
        return;
    }
    if (carried == m_things.end()) {
        CRoomBase::UpdateMouseWithItem(dt);
        return;
    }
    const Thing& thing = carried->second;
    // One missing predecessor is enough to refuse. The thing then stays on the cursor as far as
    // this method goes, and the base handles the click.
    const bool early = std::any_of(thing.prevsItems.begin(), thing.prevsItems.end(),
        [this](const std::string& name) { return !Worn(name); });
    if (early) {
        CRoomBase::UpdateMouseWithItem(dt);
        return;
    }
    thing.wornItem->SetVisible(true);
    ShowItem(FindItem(kTask + thing.item->GetName()), true);
    m_carriedName.clear();
    m_cursorName.clear();
    SetItemOnCursor(nullptr, nullptr, nullptr);
    // The hint lists are built from what lies in the room, so they are rebuilt once the carry is
    // over.
    UpdateHintTargets();
}

void CDressingRoom::Skip()
{
    CRoomBase::Skip();
    // The carry ends before the loop, so a thing in hand is dressed like the others and no name or
    // cursor item is left pointing at it.
    m_carriedName.clear();
    m_cursorName.clear();
    SetItemOnCursor(nullptr, nullptr, nullptr);
    for (const auto& [offName, thing] : m_things) {
        if (thing.wornItem->IsVisible())
            continue;
        ShowItem(FindItem(offName), false);
        thing.wornItem->SetVisible(true);
        ShowItem(FindItem(kTask + thing.item->GetName()), true);
    }
    m_propertys.m_puzzleRunning = false;
    ShowPuzzlePanel();
}

bool CDressingRoom::IsHintAvailable() const
{
    return CRoomBase::IsHintAvailable() && !m_cursorItem;
}

void CDressingRoom::UpdateHintTargets()
{
    CRoomBase::UpdateHintTargets();
    for (const auto& [offName, thing] : m_things)
        if (Lying(ThingOf(offName)))
            m_hintLists[0].push_back(offName);
}

void CDressingRoom::LoadChildren(SaveLoadSystem& system)
{
    CRoomBase::LoadChildren(system);
    // Who held what is not saved: a thing neither lying nor worn goes back to its place.
    for (const auto& [offName, thing] : m_things) {
        CSpyItem* off = FindItem(offName);
        // Only a thing that neither lies nor is worn is moved, and one still on the cursor is left
        // alone.
        if (!off || off->IsVisible() || thing.wornItem->IsVisible() || off == m_cursorItem)
            continue;
        off->SetPosition(m_position + off->GetDefaultPosition(), true);
        off->SetVisible(true);
    }
}
