/*
 * Decides once a frame whether the player is due a tutorial panel or a tip balloon, and remembers
 * what was shown. CheckTips tries its rules in a fixed order and returns at the first one that
 * shows something, so one call brings up at most one thing. Which kind came last is kept in
 * m_lastTipModal: the help panel and CTipManager tips set it, CTipManager2 tips clear it. Init has
 * to supply the dialogs and the investigation first; until then CheckTips answers false. SaveSelf
 * and LoadSelf carry the help flags and the modal flag across a save.
 */
#include "Seekplay/TipEvents.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Dialogs/TipManager.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <string>

namespace {

// The rooms whose torch tip shows once each.
constexpr std::array<const char*, 3> kTorchRooms
    = { "DeadWomenExam", "CrimeScene", "DeadWomenExam2" };

// Asked every frame: a missing item is no fault here, so it is looked up without a log line.
CSpyItem* RoomItem(CRoomBase& room, const std::string& name)
{
    return room.GetItemManager().FindItem(name);
}

} // namespace

CTipEvents::CTipEvents()
    : SaveLoadEntity(kRecordName)
{
}

CTipEvents::~CTipEvents() = default;

void CTipEvents::Init(CDialogsManager* dialogs, CInvestigation* investigation)
{
    m_dialogs = dialogs;
    m_investigation = investigation;
    m_ready = true;
    m_lastTipModal = true;
}

void CTipEvents::ClearOneShotFlags()
{
    m_helpShown.fill(false);
}

bool CTipEvents::CheckTips(float dt)
{
    (void)dt;
    if (!m_ready || !m_dialogs || !m_investigation || !CTipBalloons::IsShowTipsOn())
        return false;
    CRoomBase* room = m_investigation->GetCurrentRoom();
    CPersonagesManager* personages = m_investigation->GetPersonagesManager();
    CPersonage* personage = personages ? personages->GetCurrentPersonage() : nullptr;
    // Between rooms or personages there is nothing to point at.
    if (!room || !personage)
        return false;
    const std::string roomName = room->GetName();
    const std::string roomClass = room->GetClassName();
    CTipManager& tips = m_dialogs->GetTipManager();
    CTipManager2& pointers = m_dialogs->GetTipManager2();

    // The index ties m_helpShown to kPersonages, and SaveSelf writes the flags in the same order,
    // so reordering the names would hand the flags of existing saves to the wrong personage.
    for (size_t i = 0; i < kPersonages.size(); ++i) {
        if (m_helpShown[i] || personage->GetName() != kPersonages[i])
            continue;
        m_dialogs->GetPanel().SetBlockWidgetVisible(true);
        m_dialogs->GetHelpPers().Show(personage->GetName());
        m_helpShown[i] = true;
        m_lastTipModal = true;
        return true;
    }

    // Only a tip that really came up sets the flag; a refused one leaves it describing the tip
    // before.
    const auto modal = [this](bool shown) {
        if (shown)
            m_lastTipModal = true;
        return shown;
    };
    if (roomClass == "InvCards" && modal(tips.ShowTip("inv_cards")))
        return true;
    // The second tip is asked for only when the first is refused, so the two never come up in the
    // same frame.
    if (room->IsHintAvailable() && modal(tips.ShowTip("notepad") || tips.ShowTip("use_hints")))
        return true;

    for (const char* torchRoom : kTorchRooms) {
        if (roomName != torchRoom)
            continue;
        CSpyItem* marker = RoomItem(*room, "SHOW_TIPS");
        CSpyItem* first = RoomItem(*room, "SHOW_TIPS_FIRST");
        CSpyItem* torch = personage->GetInventory().FindItem("FLASH");
        if (torch && marker && marker->IsVisible()) {
            // Hidden before the balloon is asked for, so the marker is used up even when ShowTip
            // refuses, and the rule rests until something shows it again. Without a torch in the
            // inventory the marker is left alone.
            marker->SetVisible(false);
            if (first && !first->IsVisible())
                first->SetVisible(true);
            const aVector2 at = torch->GetPosition();
            if (pointers.ShowTip("uv_lighter", static_cast<int32_t>(at.x + 35.f),
                    static_cast<int32_t>(at.y + 20.f))) {
                m_lastTipModal = false;
                return true;
            }
        }
        break;
    }

    if (roomName == "PoliceStationNight") {
        CSpyItem* puzzle = RoomItem(*room, "#N_MAPPUZZLE");
        CSpyItem* marker = RoomItem(*room, "SHOWTIPMAPPUZZLE");
        if (puzzle && marker && puzzle->IsVisible() && marker->IsVisible()) {
            marker->SetVisible(false);
            const aVector2 at = puzzle->GetPosition();
            // Points at the middle of the puzzle; the cast drops the fraction, so x 200 with width
            // 51 gives 225.
            if (pointers.ShowTip("map_puzzle",
                    static_cast<int32_t>(at.x + puzzle->GetWidth() / 2.f),
                    static_cast<int32_t>(at.y + puzzle->GetHeight() / 2.f))) {
                m_lastTipModal = false;
                return true;
            }
        }
    }

    if (m_dialogs->GetPanel().GetState() != kDisabledHintsClick)
        return false;
    // Every press on the greyed button is answered, in whichever room it greys: the boards and the
    // map send the player to the rooms, every other room says it has no hint to give now (a
    // solved or hintless puzzle, a place without a next step, no hints left).
    const bool board
        = roomClass == "EvidenceBox" || roomClass == "InvCards" || roomClass == "GlobalMap";
    return modal(tips.ShowTip(board ? "click_hints_on_map" : "click_disabled_hints"));
}

void CTipEvents::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    (void)system;
    for (bool shown : m_helpShown)
        out.writeU8(shown ? 1 : 0);
    out.writeU8(m_lastTipModal ? 1 : 0);
}

void CTipEvents::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    (void)system;
    // Read into a local array first, so a refused record leaves the members as they were.
    std::array<uint8_t, kRecordSize> bytes {};
    for (uint8_t& byte : bytes)
        byte = in.readU8();
    const char* why = nullptr;
    if (in.failed())
        why = "it ends early";
    for (size_t i = 0; !why && i < bytes.size(); ++i)
        if (!a_isFlagByte(bytes[i]))
            why = "a flag is neither 0 nor 1";
    if (why) {
        a_log("CTipEvents::LoadSelf(). Record '%s' refused: %s", m_saveName.c_str(), why);
        // Passes the refusal on through the reader, as this method returns nothing.
        in.fail();
        return;
    }
    for (size_t i = 0; i < m_helpShown.size(); ++i)
        m_helpShown[i] = bytes[i] != 0;
    // Index 4 follows the four help flags; another personage would move it and change kRecordSize.
    m_lastTipModal = bytes[4] != 0;
}
