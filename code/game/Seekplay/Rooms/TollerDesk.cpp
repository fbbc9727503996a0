/*
 * Runs a puzzle in which a locked drawer is opened with the right tool and a card is then taken
 * out of it. A press picks a tool up onto the cursor, and the next presses try it on the lock or
 * lay it back on the table. The letter opener and a skip both end in the same drawer routine,
 * which sets the opened flag. That flag switches the room over: before it the tools and the drawer
 * react, after it the card does, and taking the card completes the puzzle.
 */
#include "Seekplay/Rooms/TollerDesk.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_log.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <utility>

A_OBJ_REGISTER(CRoomBase, CTollerDesk);

namespace {

constexpr const char* kTollerDeskOptions = "Options";
constexpr const char* kLetterOpener = "LETTER_OPENER";
constexpr const char* kTollerDeskLock = "LOCK";
constexpr const char* kDrawer = "DRAWER";
constexpr const char* kTable = "TABLE";
constexpr const char* kOpen = "OPEN";
constexpr const char* kTollerDeskCard = "CARD";
constexpr const char* kTollerDeskWinItem = "PUZZLE_COMPLITE";
// The tip balloon of a text hint: where the rooms show it, its default width, from the point.
constexpr int32_t kTollerDeskHintX = 160;
constexpr int32_t kTollerDeskHintY = 60;
// The put-back preview's share of the tool's own alpha.
constexpr float kPreviewAlpha = 0.3f;

// Accepts null, so that the result of FindItem can be passed straight in.
void StopStars(CSpyItem* item)
{
    if (item)
        item->SetMagicStars(false);
}

} // namespace

CTollerDesk::CTollerDesk()
{
    m_propertys.m_puzzleRunning = true;
}

void CTollerDesk::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;

    // Emptied first, since a second load would otherwise add to the pointers of the one before.
    m_tools.clear();
    if (!m_roomIni.HasKey(kTollerDeskOptions, "pensil")
        && !m_roomIni.HasKey(kTollerDeskOptions, "other"))
        a_log("CTollerDesk : room '%s' has no tool counts in [%s]: only the letter opener",
            m_name.c_str(), kTollerDeskOptions);
    // No more tools than the room has items: a count beyond them names nothing.
    const int32_t most = static_cast<int32_t>(
        std::min<size_t>(m_items.GetItems().size(), std::numeric_limits<int32_t>::max()));
    // Each count names its items by number: "pensil" = 3 stands for P1, P2 and P3. The first
    // letter matters later, as it picks the message for a wrong tool.
    for (const auto& [key, prefix] : { std::pair { "pensil", "P" }, std::pair { "other", "T" } }) {
        const int32_t given = m_roomIni.GetIntDef(kTollerDeskOptions, key, 0);
        const int32_t count = std::clamp(given, 0, most);
        std::string firstMissing;
        // Tools cut off by the clamp count as missing from the start: 50 given in a room of 20
        // items makes 30, before any lookup. A negative count becomes 0 and reports nothing.
        int32_t missing = count < given ? given - count : 0;
        for (int32_t n = 1; n <= count; ++n) {
            const std::string name = prefix + std::to_string(n);
            if (CSpyItem* tool = FindItem(name)) {
                m_tools.push_back(tool);
                continue;
            }
            if (firstMissing.empty())
                firstMissing = name;
            ++missing;
        }
        if (missing > 0)
            a_log("CTollerDesk : room '%s', [%s] %s = %d: %d of the tools have no item, the "
                  "first '%s'",
                m_name.c_str(), kTollerDeskOptions, key, given, missing,
                (firstMissing.empty() ? prefix + std::to_string(count + 1) : firstMissing).c_str());
    }
    // Joins the same list, so that picking up and putting back work for it as for the other tools.
    if (CSpyItem* opener = FindItem(kLetterOpener))
        m_tools.push_back(opener);
    else
        a_log("CTollerDesk : room '%s' has no item '%s'", m_name.c_str(), kLetterOpener);

    m_getSound = GetSound("get");
    m_putSound = GetSound("put");
    m_wrongSound = GetSound("not_open");
}

void CTollerDesk::ReleaseItemRefs()
{
    // The list holds plain pointers to items it does not own, so they are dropped here and not
    // used after the items go.
    m_tools.clear();
}

void CTollerDesk::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    m_opened = false;
    m_hintCount = 1;
    StartPuzzle();
}

bool CTollerDesk::IsTool(const CSpyItem* item) const
{
    // Compares pointers, not names, and gives false for null, so an empty cursor can be passed in.
    return item && std::find(m_tools.begin(), m_tools.end(), item) != m_tools.end();
}

bool CTollerDesk::MouseOverTable() const
{
    int32_t x = 0;
    int32_t y = 0;
    const CSpyItem* table = FindItem(kTable);
    return table && MousePos(x, y) && table->GetRect().Contains(x, y);
}

void CTollerDesk::UpdateMouse(float dt)
{
    CRoomBase::UpdateMouse(dt);
    CSpyItem* item = m_focusedItem;
    if (!LeftPressed() || !item)
        return;
    if (!m_opened && !item->IsLocked() && IsTool(item)) {
        int32_t x = 0;
        int32_t y = 0;
        MousePos(x, y);
        // The offset from the mouse to the item's position, kept so that the tool need not jump
        // when gripped. An item at 100, 50 pressed at 110, 65 gives -10, -15.
        const aVector2 grip = item->GetPosition() - aVector2(float(x), float(y));
        SetItemOnCursor(item, item, std::make_shared<std::pair<float, float>>(grip.x, grip.y));
        PlayOnce(m_getSound);
        return;
    }
    if (!m_opened && item->IsName(kDrawer)) {
        ShowMessage("ON_LOCK_MSG");
        StopStars(item);
    }
    CSpyItem* win = FindItem(kTollerDeskWinItem);
    // The win item has to exist and still be hidden. Once it shows, a press on the card does
    // nothing here.
    if (m_opened && item->IsName(kTollerDeskCard) && win && !win->IsVisible()) {
        ShowMessage("WIN_MSG");
        CompletePuzzle(kTollerDeskWinItem);
        StopStars(item);
        // Taken out of the drawer: it is no more to be seen there.
        item->SetVisible(false);
    }
}

void CTollerDesk::UpdateMouseWithItem(float dt)
{
    const bool pressed = LeftPressed();
    CSpyItem* target = m_focusedItem;
    CSpyItem* tool = m_cursorItem;
    if (pressed && target && target->IsName(kTollerDeskLock) && IsTool(tool)) {
        if (tool->IsName(kLetterOpener)) {
            // The opener leaves the cursor without going through PutToolBack, so it is not laid
            // back on the table.
            SetItemOnCursor(nullptr, nullptr, nullptr);
            OpenDrawer();
            PlayOnce(GetSound("open_lock"));
            return;
        }
        const std::string& name = tool->GetName();
        if (name.rfind('T', 0) == 0)
            ShowMessage("WRONG_TOOL");
        else if (name.rfind('P', 0) == 0)
            ShowMessage("WRONG_PENSIL");
        // There is no return after a wrong tool: the same press goes on to the table test below
        // and lays the tool back if the mouse is over the table too.
        PlayOnce(m_wrongSound);
    }
    if (m_opened || !pressed) {
        CRoomBase::UpdateMouseWithItem(dt);
        return;
    }
    if (MouseOverTable() && IsTool(tool)) {
        PutToolBack();
        return;
    }
    CRoomBase::UpdateMouseWithItem(dt);
}

void CTollerDesk::PutToolBack()
{
    // Kept before the cursor is emptied, because the member no longer gives the tool after that.
    CSpyItem* tool = m_cursorItem;
    SetItemOnCursor(nullptr, nullptr, nullptr);
    if (!tool)
        return;
    // Default positions are relative to the room: with the room at 10, 20 a default of 300, 200
    // becomes 310, 220.
    tool->SetPosition(m_position + tool->GetDefaultPosition(), true);
    tool->SetVisible(true);
    PlayOnce(m_putSound);
}

void CTollerDesk::OpenDrawer()
{
    m_opened = true;
    for (const char* shown : { kOpen, kTollerDeskCard })
        if (CSpyItem* item = FindItem(shown))
            item->SetVisible(true);
    StopStars(FindItem(kDrawer));
    // Cleared as soon as the drawer is open, although the card is still to be taken.
    m_propertys.m_puzzleRunning = false;
    ShowPuzzlePanel();
}

void CTollerDesk::RenderItems()
{
    CRoomBase::RenderItems();
    CSpyItem* tool = m_cursorItem;
    if (!IsTool(tool) || !MouseOverTable())
        return;
    // The preview borrows the held tool itself, so its position, colour and visibility are saved
    // here and put back after drawing. Otherwise the tool would stay faded at its place on the
    // table.
    const aVector2 position = tool->GetPosition();
    const uint32_t color = tool->GetColor();
    const bool visible = tool->IsVisible();
    tool->SetPosition(m_position + tool->GetDefaultPosition(), false);
    // The alpha sits in the top byte: 255 with a room alpha of 1 gives 76. It is capped at 255
    // below, since a larger value would lose its high bits in the shift.
    const auto alpha
        = static_cast<uint32_t>(static_cast<float>(color >> 24) * m_alpha * kPreviewAlpha);
    tool->SetColor((color & 0x00FFFFFFu) | (std::min<uint32_t>(alpha, 0xFF) << 24), false);
    tool->SetVisible(true);
    tool->Render();
    tool->SetColor(color, false);
    tool->SetVisible(visible);
    tool->SetPosition(position, false);
}

void CTollerDesk::Skip()
{
    if (!MayAct(Slot::Play) || m_opened)
        return;
    // A tool left on the cursor would keep every later click from the card.
    if (IsTool(m_cursorItem))
        PutToolBack();
    // Hidden only after PutToolBack, which makes the tool it lays down visible, and that may be
    // the opener itself.
    if (CSpyItem* opener = FindItem(kLetterOpener))
        opener->SetVisible(false);
    ++m_skipCount;
    // Opens the drawer but does not complete the puzzle: the card still has to be pressed.
    OpenDrawer();
}

void CTollerDesk::ShowHint()
{
    for (auto& list : m_hintLists)
        list.clear();
    CRoomBase::ShowHint();
    if (m_dialogs && m_resources) {
        // The first call shows HINT1 and each later one HINT2. From the third call on the text is
        // a repeat, and the panel's hint count is raised by one.
        const std::string key = "HINT" + std::to_string(m_hintCount == 1 ? 1 : 2);
        m_dialogs->GetTipManager().ShowUserTip(
            m_resources->GetLocaleServer()->GetString(key, m_name), kTollerDeskHintX,
            kTollerDeskHintY, -1, -1, 1);
        if (m_hintCount > 2) {
            CDialogSeekplayPanel& panel = m_dialogs->GetPanel();
            panel.SetHintsCount(panel.GetHintsCount() + 1);
        }
    }
    // Stops at the largest value, because signed overflow is undefined and LoadSelf refuses a
    // count below 1.
    if (m_hintCount < std::numeric_limits<int32_t>::max())
        ++m_hintCount;
}

void CTollerDesk::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        bool opened = false;
        int32_t hintCount = 1;
    } own;
    const auto read = [&own](aByteReader& part, const cLoadContext& context) {
        (void)context;
        part.readFlag(own.opened);
        own.hintCount = part.readI32();
        return !part.failed() && own.hintCount >= 1;
    };
    const auto apply = [this, &own] {
        m_opened = own.opened;
        m_hintCount = own.hintCount;
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "CTollerDesk", { read, apply });
}

void CTollerDesk::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    // Written in the order LoadSelf reads: the flag, then the hint count.
    out.writeU8(m_opened ? 1 : 0);
    out.writeI32(m_hintCount);
}
