/*
 * Runs a puzzle in which texts, not items, change places along a fixed row of label and bottle
 * pairs. AfterLoadInit collects the pairs from room_ext.ini, and Reset gives them their right
 * texts, copies these to the analysis room and then shuffles by swapping. Clicks, the shuffle and
 * Solve move texts through SwapPairs, so the analysis room's copies follow every move. The row
 * counts as won by comparing label texts with the targets kept in the pairs. The selection and the
 * solved flag drive the bottles' look, so ShowBottles has to run after either changes.
 */
#include "Seekplay/Rooms/CrimeLabButtles.h"

#include "Seekplay/Rooms/CrimeLabMain.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SItemFullId.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_log.h"

#include <algorithm>
#include <memory>

A_OBJ_REGISTER(CRoomBase, cCrimeLabButtles);

namespace {

constexpr const char* kCrimeLabButtlesOptions = "Options";
constexpr const char* kLabelPrefix = "T";
constexpr const char* kAboutPrefix = "MESSAGE_ABOUT_";
// The bottles' flash modes.
constexpr int32_t kFlashNone = 0;
constexpr int32_t kFlashRapid = 1;
constexpr int32_t kFlashSmooth = 2;

// The names joined by ", ".
std::string Joined(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

} // namespace

cCrimeLabButtles::cCrimeLabButtles()
{
    m_propertys.m_puzzleRunning = true;
}

void cCrimeLabButtles::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // The base step can leave the room in another state; the row is then not set up at all.
    if (m_state != kLoaded)
        return;

    // Emptied first, so a repeated call does not add the pairs twice, and the early return below
    // for a missing section leaves an empty row.
    m_pairs.clear();
    m_selected = -1;
    m_suffix.clear();
    m_itemToHide.clear();
    m_shuffleOrder.clear();
    m_selectSound = GetSound("buttles_select");
    m_swapSound = GetSound("buttles_swap");
    m_winSound = GetSound("buttles_win");

    // Every room of the case is made before any is initialised: the analysis room is there now
    // when it is at all.
    if (!m_roomsManager || !m_roomsManager->HasRoom(kAnalysisRoom))
        a_log("cCrimeLabButtles : room '%s' has no room '%s': nothing is mirrored and no analysis "
              "starts",
            m_name.c_str(), kAnalysisRoom);
    else if (const CRoomBase* room = m_roomsManager->GetRoom(kAnalysisRoom);
             !dynamic_cast<const cCrimeLabMain*>(room))
        a_log("cCrimeLabButtles : room '%s': the room '%s' is of class '%s', not '%s': nothing is "
              "mirrored and no analysis starts",
            m_name.c_str(), kAnalysisRoom, room->GetClassName().c_str(),
            cCrimeLabMain::GetClassStaticName());

    if (!m_roomExtIni.SelectSection(kCrimeLabButtlesOptions)) {
        a_log("cCrimeLabButtles : room '%s' has no [%s] in room_ext.ini: no bottles",
            m_name.c_str(), kCrimeLabButtlesOptions);
        return;
    }
    m_suffix = m_roomExtIni.GetStringDef("prefix", std::string());
    m_itemToHide = m_roomExtIni.GetStringDef("ItemToHide", std::string());
    m_roomExtIni.GetList("shuffleOrder", m_shuffleOrder);
    std::vector<std::string> winOrder;
    m_roomExtIni.GetList("winOrder", winOrder);

    std::vector<std::string> missing;
    for (const std::string& name : winOrder) {
        CSpyItem* bottle = FindItem(name);
        CSpyItem* label = FindItem(kLabelPrefix + name);
        // The target stays empty until Reset or a loaded record fills it. Pairs keep the order of
        // winOrder, and the saved targets rely on that order because the record holds no names.
        if (bottle && label)
            m_pairs.push_back({ std::wstring(), label, bottle });
        else
            missing.push_back(bottle ? kLabelPrefix + name : name);
    }
    if (!missing.empty())
        a_log("cCrimeLabButtles : room '%s' lacks the items %s: their bottles are left out",
            m_name.c_str(), Joined(missing).c_str());
    if (m_shuffleOrder.size() > winOrder.size())
        a_log("cCrimeLabButtles : room '%s', [%s] shuffleOrder has %zu names and winOrder %zu: "
              "the names past the bottles are not used",
            m_name.c_str(), kCrimeLabButtlesOptions, m_shuffleOrder.size(), winOrder.size());
}

void cCrimeLabButtles::ReleaseItemRefs()
{
    m_pairs.clear();
    // The selection is an index into the pairs, so it must go together with them.
    m_selected = -1;
}

// Looked up afresh on each call and not kept, so the answer follows the other room's current
// state.
cCrimeLabMain* cCrimeLabButtles::GetAnalysisRoom() const
{
    if (!m_roomsManager || !m_roomsManager->HasRoom(kAnalysisRoom))
        return nullptr;
    auto* room = dynamic_cast<cCrimeLabMain*>(m_roomsManager->GetRoom(kAnalysisRoom));
    // Before its items are made it has nothing to show.
    return room && room->GetState() >= kLoaded ? room : nullptr;
}

std::wstring cCrimeLabButtles::RoomText(const std::string& key) const
{
    return m_resources ? m_resources->GetString(key, m_name) : std::wstring();
}

// True also when there is nothing to copy to or from; false means only that the analysis room
// lacks the item. MirrorTexts collects these failures for one log line, while SwapTexts ignores
// them.
bool cCrimeLabButtles::MirrorText(const CSpyItem* item) const
{
    cCrimeLabMain* analysis = GetAnalysisRoom();
    if (!analysis || !item)
        return true;
    CSpyItemManager& items = analysis->GetItemManager();
    if (!items.HasItem(item->GetName()))
        return false;
    items.GetItem(item->GetName())->SetText(item->GetText());
    return true;
}

void cCrimeLabButtles::MirrorTexts()
{
    if (m_state < kLoaded)
        return;
    std::vector<std::string> missing;
    for (const SButtlePair& pair : m_pairs)
        for (const CSpyItem* item : { pair.label, pair.bottle })
            if (!MirrorText(item))
                missing.push_back(item->GetName());
    if (!missing.empty())
        a_log("cCrimeLabButtles : room '%s': the room '%s' lacks the items %s: they are not "
              "mirrored",
            m_name.c_str(), kAnalysisRoom, Joined(missing).c_str());
}

void cCrimeLabButtles::ShowBottles()
{
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        CSpyItem* bottle = m_pairs[i].bottle;
        bottle->SetHighlightOnMouseHover(!m_solved);
        if (m_solved)
            bottle->SetFlashMode(kFlashSmooth);
        else
            bottle->SetFlashMode(int32_t(i) == m_selected ? kFlashRapid : kFlashNone);
    }
}

void cCrimeLabButtles::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    for (SButtlePair& pair : m_pairs) {
        const std::string& name = pair.bottle->GetName();
        // The target is fixed here, before the shuffle, because the shuffle moves only the shown
        // texts. With the suffix "_x", bottle "B1" takes its label from "B1_x" and its description
        // from "MESSAGE_ABOUT_B1_x".
        pair.target = RoomText(name + m_suffix);
        pair.label->SetText(pair.target);
        pair.bottle->SetText(RoomText(kAboutPrefix + name + m_suffix));
        // Its attached objects follow the item only when it is placed.
        pair.bottle->SetPosition(pair.bottle->GetPosition(), false);
    }
    MirrorTexts();

    // The starting arrangement is a fixed function of the two lists: each name of the shuffle
    // order is fetched from further along the row.
    const size_t count = std::min(m_shuffleOrder.size(), m_pairs.size());
    // The bottles searched by name stay where they are; only texts are swapped. With winOrder A,
    // B, C and shuffleOrder B, C, A, place 0 swaps with 1 (labels B, A, C), then place 1 with 2
    // (labels B, C, A). A name whose bottle stands at or before place t causes no swap.
    for (size_t t = 0; t < count; ++t)
        for (size_t d = t + 1; d < count; ++d)
            if (m_pairs[d].bottle->IsName(m_shuffleOrder[t])) {
                SwapPairs(t, d);
                break;
            }

    // Both values are set before ShowBottles, which reads them.
    m_selected = -1;
    m_solved = false;
    ShowBottles();
    StartPuzzle();
}

void cCrimeLabButtles::SwapTexts(CSpyItem* a, CSpyItem* b)
{
    if (!a || !b)
        return;
    // The text of a is kept in its own string, since the next line overwrites it.
    const std::wstring text = a->GetText();
    a->SetText(b->GetText());
    b->SetText(text);
    MirrorText(a);
    MirrorText(b);
}

void cCrimeLabButtles::SwapPairs(size_t a, size_t b)
{
    SwapTexts(m_pairs[a].bottle, m_pairs[b].bottle);
    SwapTexts(m_pairs[a].label, m_pairs[b].label);
}

// Compares texts, not items, so bottles with equal label texts are interchangeable. An empty row
// counts as solved.
bool cCrimeLabButtles::IsSolved() const
{
    return std::all_of(m_pairs.begin(), m_pairs.end(),
        [](const SButtlePair& pair) { return pair.label->GetText() == pair.target; });
}

bool cCrimeLabButtles::ClickAtFocusedItem()
{
    CSpyItem* item = m_focusedItem;
    if (!m_solved && item) {
        const auto hit = std::find_if(m_pairs.begin(), m_pairs.end(),
            [item](const SButtlePair& pair) { return pair.bottle == item; });
        if (hit != m_pairs.end()) {
            const auto index = static_cast<int32_t>(hit - m_pairs.begin());
            // A second click on the selected bottle also lands here: the pair is swapped with
            // itself, which changes no text, and the selection is dropped.
            if (m_selected >= 0) {
                SwapPairs(size_t(m_selected), size_t(index));
                m_selected = -1;
                PlayOnce(m_swapSound);
            } else {
                m_selected = index;
                PlayOnce(m_selectSound);
            }
            ShowBottles();
        }
        // Checked after a click on any focused item, not just a bottle, so a row that is already
        // right, or empty, wins at the first such click. OnWin sets the solved flag, which keeps
        // later clicks from winning again.
        if (IsSolved())
            OnWin();
    }
    return CRoomBase::ClickAtFocusedItem();
}

// Does not check the row or the solved flag itself: both callers make sure the puzzle is still
// unsolved, and Skip calls this while labels may still be out of place.
void cCrimeLabButtles::OnWin()
{
    if (!m_itemToHide.empty() && m_roomsManager) {
        const SItemFullId id(m_itemToHide);
        if (m_roomsManager->HasItem(id.room, id.item))
            m_roomsManager->GetItemInRoom(id.room, id.item)->SetVisible(false);
    }
    if (cCrimeLabMain* analysis = GetAnalysisRoom())
        analysis->StartAnalysis();
    // Set before ShowBottles, which then turns hover feedback off and gives every bottle the
    // smooth flash.
    m_solved = true;
    m_selected = -1;
    ShowBottles();
    CompletePuzzle();
    PlayOnce(m_winSound);
}

// Sends the label of the first wrong place to its home until no place is wrong. With targets A, B,
// C and labels B, C, A, the first swap gives C, B, A and the second A, B, C. Only texts change
// here; the win itself is left to OnWin.
void cCrimeLabButtles::Solve()
{
    // Each swap puts one more place right and none wrong, so the row is sorted in fewer swaps
    // than it has places; a label no wrong place is waiting for ends it.
    for (;;) {
        const auto wrong = std::find_if(m_pairs.begin(), m_pairs.end(),
            [](const SButtlePair& pair) { return pair.label->GetText() != pair.target; });
        if (wrong == m_pairs.end())
            return;
        const std::wstring shown = wrong->label->GetText();
        const auto home
            = std::find_if(m_pairs.begin(), m_pairs.end(), [&shown](const SButtlePair& pair) {
                  // Places already right are passed over. With two equal targets, a right one
                  // could otherwise be picked, and swapping two equal labels would repeat forever.
                  return pair.target == shown && pair.label->GetText() != pair.target;
              });
        if (home == m_pairs.end()) {
            a_log("cCrimeLabButtles::Solve(). Room '%s': the label of bottle '%s' belongs to no "
                  "bottle still wrong: the row stays unsorted",
                m_name.c_str(), wrong->bottle->GetName().c_str());
            return;
        }
        SwapPairs(size_t(home - m_pairs.begin()), size_t(wrong - m_pairs.begin()));
    }
}

void cCrimeLabButtles::Skip()
{
    if (m_state != kPlaying || m_solved)
        return;
    // The room's Skip counts the skip while the puzzle runs.
    CRoomBase::Skip();
    // The win comes first and does not depend on the labels; Solve's swaps then still reach the
    // analysis room through SwapTexts.
    OnWin();
    Solve();
}

void cCrimeLabButtles::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        int32_t selection = 0;
        std::vector<std::wstring> targets;
        bool solved = false;
    } own;
    // Reads into local values only, so a refused record leaves the row's members untouched. The
    // number of targets is not stored: it is taken from the pairs, which must already exist.
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        (void)context;
        own.selection = part.readI32();
        for (size_t i = 0; i < m_pairs.size() && !part.failed(); ++i)
            own.targets.push_back(part.readUtf16String());
        // Selection is stored one higher than the index, so with three pairs 0 to 3 is accepted
        // and 3 means the last pair. The upper bound keeps the restored index inside the row.
        part.readFlag(own.solved);
        // A won row has nothing selected.
        return !part.failed() && own.selection >= 0 && size_t(own.selection) <= m_pairs.size()
            && !(own.solved && own.selection != 0);
    };
    // Indexing the targets by pair is valid because a successful read has gathered one for each
    // pair.
    const auto apply = [this, &own] {
        m_selected = own.selection - 1;
        for (size_t i = 0; i < m_pairs.size(); ++i)
            m_pairs[i].target = own.targets[i];
        m_solved = own.solved;
        ShowBottles();
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "cCrimeLabButtles", { read, apply });
}

void cCrimeLabButtles::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    // The order written here must match the order read in LoadSelf: selection, targets in row
    // order, then the solved flag.
    CRoomBase::SaveSelf(system, out);
    out.writeI32(m_selected + 1);
    for (const SButtlePair& pair : m_pairs)
        out.writeUtf16String(pair.target);
    out.writeU8(m_solved ? 1 : 0);
}
