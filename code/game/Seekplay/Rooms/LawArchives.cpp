/*
 * Runs one room in which the player drives a rover past bookcases until no target text is left.
 * Reset builds the rover game and the target list; from then on Update carries the room, passing
 * clicks and arrow keys to the game, reading the text beside the rover into m_cellText and letting
 * CheckTarget strike it off m_targets. Skip sets m_solving, after which DriveOn picks a
 * destination and each target found calls it again for the next. Finish is reached from Update
 * when the list is empty, or from DriveOn when nothing left can be reached. ReleaseItemRefs drops
 * the game, so the other methods test m_area before using it.
 */
#include "Seekplay/Rooms/LawArchives.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_gdi.h"
#include "kernel/a_keys.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_gamestr.h"
#include "util/a_log.h"

#include <algorithm>
#include <cmath>
#include <utility>

A_OBJ_REGISTER(CRoomBase, CLawArchives);

namespace {

const char* const kLawArchivesSection = "ArchivesArea";
const char* const kFirstInset = "FIRST_INSET";
const char* const kWarning = "#N_WARNING";
const char* const kFound1972 = "YEAR1972_FOUND";
const char* const kFound1987 = "YEAR1987_FOUND";
// The targets whose bookcases show a result item.
const wchar_t* const kYear1972 = L"1972";
const wchar_t* const kYear1987 = L"1987";

// The completion splash runs in these phases.
constexpr int32_t kSplashFirstPhase = 1;
// A phase outside 1 to 3, such as 0 or 4, does not hold the rover back.
constexpr int32_t kSplashLastPhase = 3;

// Shortest saved target: its 0 unit.
constexpr size_t kTargetBytes = 2;

} // namespace

CLawArchives::CLawArchives() = default;
CLawArchives::~CLawArchives() = default;

// ---- Loading ------------------------------------------------------------------------------------

void CLawArchives::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // When the room's own step does not end in kLoaded, nothing below is looked up and the item
    // pointers stay as they were.
    if (m_state != kLoaded)
        return;
    LoadCells();
    m_foundSound = GetSound("rover_found_needed");
    // 0 stands for "no speed of its own" and is what Skip falls back on, so it is set before the
    // section is tried: a missing section, a missing key and a value that is not finite all end up
    // here.
    m_solvingSpeed = 0.f;
    if (m_roomIni.SelectSection(kLawArchivesSection)) {
        const float speed = m_roomIni.GetFloatDef("PlatformSpeedSolving", 0.f);
        if (std::isfinite(speed))
            m_solvingSpeed = speed;
        else
            a_log("%s: PlatformSpeedSolving in room.ini file is not a number.", m_name.c_str());
    }
    const auto find = [this](const char* name) {
        CSpyItem* item = FindItem(name);
        if (!item)
            a_log("CLawArchives : room '%s' has no item %s", m_name.c_str(), name);
        return item;
    };
    m_firstInset = find(kFirstInset);
    m_warning = find(kWarning);
    m_found1972 = find(kFound1972);
    m_found1987 = find(kFound1987);
}

void CLawArchives::ReleaseItemRefs()
{
    // The rover game holds the room's items too.
    m_area.reset();
    m_firstInset = nullptr;
    m_warning = nullptr;
    m_found1972 = nullptr;
    m_found1987 = nullptr;
}

// Row n of the texts goes to index n - 1. The first number without a text ends the table, so
// "Cells1", "Cells2" and "Cells4" give two rows. Rows are split at blanks just as the targets are,
// which lets the two be compared word for word.
void CLawArchives::LoadCells()
{
    m_cells.clear();
    const aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
    if (!texts)
        return;
    for (int n = 1;; ++n) {
        const std::wstring* row = texts->Find("Cells" + std::to_string(n), m_name);
        if (!row)
            break;
        std::vector<std::wstring> words;
        StrSplitWhitespaceW(*row, words);
        m_cells.push_back(std::move(words));
    }
}

void CLawArchives::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    m_area = std::make_unique<CArchivesArea>(this, m_roomIni, this);
    m_area->Start();
    m_taskKey = "task";
    m_firstInsetShown = false;
    m_finished = false;
    m_solving = false;
    m_cellText.clear();
    m_arrowOverMessage = archives::kKeyNone;
    // Cleared before the lookup, so a game started over never keeps old targets. If "TargetYears"
    // is missing the list stays empty, and the first frame that runs the rover without a collision
    // finishes the room.
    m_targets.clear();
    const std::wstring years
        = m_resources ? m_resources->GetString("TargetYears", m_name) : std::wstring();
    if (years.empty())
        a_log("TargetYears was not loaded from %s/room.txt.", m_name.c_str());
    else
        StrSplitWhitespaceW(years, m_targets);
    StartPuzzle();
}

// ---- The frame ----------------------------------------------------------------------------------

bool CLawArchives::GameShown() const
{
    // Without dialogs nothing can cover the game, so it counts as shown.
    return !(m_dialogs && m_dialogs->GetMessageDialog().IsVisible()) && !HintOrSplashShown();
}

bool CLawArchives::HintOrSplashShown() const
{
    if (!m_dialogs)
        return false;
    const int32_t phase = m_dialogs->GetInvestigationComplete().GetPhase();
    return m_dialogs->GetHint().IsVisible()
        || (phase >= kSplashFirstPhase && phase <= kSplashLastPhase);
}

int32_t CLawArchives::Arrow(bool pressedNow) const
{
    // The order of the pairs decides between keys held together: Right and Up give Right, and a
    // request is never diagonal.
    for (const auto& [key, request] : { std::pair { aKey::kLeft, archives::kKeyLeft },
             std::pair { aKey::kRight, archives::kKeyRight },
             std::pair { aKey::kUp, archives::kKeyUp },
             std::pair { aKey::kDown, archives::kKeyDown } })
        if (pressedNow ? KeyPressed(key) : KeyDown(key))
            return request;
    return archives::kKeyNone;
}

// An arrow key pressed while a message stops the game is the player turning to the rover: the
// message goes, and the key waits for the game, which a message still sliding in holds back for
// a few frames more.
void CLawArchives::TakeArrowOverMessage()
{
    // With a hint or the completion splash up as well, hiding the message would not uncover the
    // game, so the key is left alone.
    if (!m_area || m_finished || m_solving || !m_dialogs
        || !m_dialogs->GetMessageDialog().IsVisible() || HintOrSplashShown())
        return;
    const int32_t arrow = Arrow(true);
    if (arrow == archives::kKeyNone)
        return;
    m_dialogs->GetMessageDialog().Hide();
    m_arrowOverMessage = arrow;
}

int32_t CLawArchives::Update(float dt, bool paused)
{
    // Has to come before the GameShown test: a visible message makes that test fail and Update
    // return early, so further down the key would never be noticed.
    if (!paused && IsActive())
        TakeArrowOverMessage();
    if (paused || !IsActive() || !GameShown()) {
        // The room itself still gets its update while the rover stands; only the rover game is
        // held.
        if (m_area && !m_area->IsStopped())
            m_area->Stop();
        return CRoomBase::Update(dt, paused);
    }
    if (m_area && m_area->IsStopped())
        m_area->Resume();
    const bool helpShown = m_dialogs && m_dialogs->GetHelpPers().IsVisible();
    // The inset waits until the helper has gone. The flag is saved with the room, so a loaded game
    // does not show it a second time.
    if (!helpShown && !m_firstInsetShown) {
        ShowItem(m_firstInset, true);
        m_firstInsetShown = true;
    }
    if (m_area && !m_area->IsStopped() && !m_finished) {
        // While the rover drives itself, clicks and arrows are not passed on, so the player cannot
        // turn it off its route.
        if (!m_solving) {
            int32_t x = 0;
            int32_t y = 0;
            if (LeftPressed() && MousePos(x, y))
                m_area->OnClick(static_cast<float>(x), static_cast<float>(y));
            const int32_t held = Arrow(false);
            // A key held now wins over the one remembered from the message.
            const int32_t request = held != archives::kKeyNone ? held : m_arrowOverMessage;
            if (request != archives::kKeyNone)
                m_area->SetKeyRequest(request);
        }
        // The remembered key counts for one running frame at most, and is dropped unused during a
        // skip.
        m_arrowOverMessage = archives::kKeyNone;
        m_area->Update(dt);
        if (m_area->HasCollision()) {
            m_area->Stop();
            // Stopping ends the game's sounds; the bump itself is still to be heard.
            PlayOnce(m_area->GetCollisionSound());
            ShowItem(m_warning, true);
        }
        // Read after the rover has moved, because CheckTarget compares m_cellText and must see the
        // bookcase reached in this frame.
        m_cellText = GetCellText();
        CheckTarget();
        // A collision in this frame has already stopped the game, so a last target found together
        // with it does not finish the room here.
        if (NoTargetsLeft() && !m_area->IsStopped()) {
            m_area->Stop();
            Finish();
        }
    }
    return CRoomBase::Update(dt, false);
}

void CLawArchives::Render()
{
    CRoomBase::Render();
    if (m_area && m_resources)
        m_area->Render(m_resources->GetGDI());
}

// ---- Targets ------------------------------------------------------------------------------------

std::wstring CLawArchives::GetCellText()
{
    if (!m_area)
        return std::wstring();
    const archives::Cell cell = m_area->GetPlayerCell();
    return GetTextAt(cell.row, cell.column);
}

std::wstring CLawArchives::GetTextAt(int32_t row, int32_t column) const
{
    // Both indices may come from a rover outside the texts. Rows can differ in length, so the
    // column is measured against its own row: a row of three texts answers columns 0 to 2 and
    // gives an empty text for 3.
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= m_cells.size())
        return std::wstring();
    const std::vector<std::wstring>& texts = m_cells[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < texts.size() ? texts[static_cast<size_t>(column)]
                                                      : std::wstring();
}

archives::Cell CLawArchives::FindCellOfText(const std::wstring& text) const
{
    // A text standing in several bookcases yields the first one, so the skip drive and the hint
    // both lead there, although the rover may find the target at any of them.
    for (size_t row = 0; row < m_cells.size(); ++row)
        for (size_t column = 0; column < m_cells[row].size(); ++column)
            if (m_cells[row][column] == text)
                return { static_cast<int32_t>(row), static_cast<int32_t>(column) };
    return {};
}

void CLawArchives::CheckTarget()
{
    const auto target = std::find(m_targets.begin(), m_targets.end(), m_cellText);
    if (target == m_targets.end())
        return;
    // The place is counted from 1 among the targets still in the list, so it must be taken before
    // the erase. With three left, finding the second gives "task2"; a single remaining target
    // leaves the task line as it is.
    const int32_t k = static_cast<int32_t>(target - m_targets.begin()) + 1;
    if (m_targets.size() > 1) {
        m_taskKey = "task" + std::to_string(k);
        if (m_personage)
            m_personage->ChangeRoomInfo(m_name, "RoomTask", m_taskKey);
    }
    // Ends the iterator's use; the code below goes by m_cellText instead. One entry goes at a
    // time, so a text listed twice is struck off in two passes.
    m_targets.erase(target);
    // A route drawn by the hint may lead to the target just found.
    if (m_area)
        m_area->GetRouteVisualiser().clear();
    if (m_foundSound) {
        if (m_foundSound->IsPlaying())
            m_foundSound->Stop();
        PlayOnce(m_foundSound);
    }
    if (m_cellText == kYear1972)
        ShowItem(m_found1972, true);
    if (m_cellText == kYear1987)
        ShowItem(m_found1987, true);
    // Whichever target was found, the skip drive goes on to the next one it can reach.
    if (!m_targets.empty() && m_solving)
        DriveOn();
}

// Targets are tried in list order, not by distance. One outside the grid is passed over but stays
// in the list, so the room can finish with targets left. Without platforms the loop is skipped and
// the room finishes at once.
void CLawArchives::DriveOn()
{
    if (!m_area)
        return;
    if (!m_area->GetPlatforms().empty())
        for (const std::wstring& target : m_targets) {
            const archives::Cell cell = FindCellOfText(target);
            if (m_area->IsCellInGrid(cell)) {
                m_area->RouteToCell(cell);
                return;
            }
        }
    // Nothing left the rover can reach: waiting would leave the room without input for good.
    a_log(
        "%s: no target left that the rover can reach; the archives are finished.", m_name.c_str());
    m_area->Stop();
    Finish();
}

void CLawArchives::EndSkip()
{
    m_propertys.m_puzzleRunning = false;
    // The panel is touched only while this room is the active one; the flag above is cleared
    // either way.
    if (m_dialogs && IsActive())
        m_dialogs->GetPanel().SetSolveVisible(false);
}

void CLawArchives::Finish()
{
    // Both flags are set before CompletePuzzle, so anything asking the room during that call
    // already finds it finished and without a hint.
    m_solving = false;
    m_finished = true;
    CompletePuzzle(std::string(), false);
    EndSkip();
}

// ---- Insets, Skip and hints ---------------------------------------------------------------------

void CLawArchives::PutPickedItemToInventory()
{
    CSpyItem* item = m_pickedItem;
    // The null test comes before the comparisons because an inset missing from the room is null
    // too, and would otherwise match a null item.
    if (m_state != kItemPicked || !item || (item != m_warning && item != m_firstInset)) {
        CRoomBase::PutPickedItemToInventory();
        return;
    }
    item->SetInInventory(false);
    item->SetVisible(false);
    // The pick locked it for its flight; the warning must take the next collision's click.
    item->SetDisabled(false);
    // The room's own method is not called on this path, so the return to play has to be made here.
    m_state = kPlaying;
    if (item == m_warning) {
        // Only the rover game starts over. m_targets is not touched, so bookcases already found
        // stay found.
        if (m_area)
            m_area->Start();
    } else {
        ShowMessage("firstMessage");
    }
}

void CLawArchives::Skip()
{
    CRoomBase::Skip();
    // A second Skip, or one with no target left, ends after the room's own part.
    if (!m_area || m_solving || m_targets.empty())
        return;
    // Must precede DriveOn, which may call Finish when no target can be reached; set afterwards,
    // it would leave a finished room still solving.
    m_solving = true;
    m_area->SetSolving(true);
    // Without a speed of its own the rover keeps its speed rather than standing still.
    if (m_solvingSpeed > 0.f)
        m_area->SetPlatformSpeed(m_solvingSpeed);
    EndSkip();
    DriveOn();
}

void CLawArchives::ShowHint()
{
    // Emptied before the room's own hint runs, so that it finds no entries in them; the tip and
    // the route below take their place.
    for (auto& list : m_hintLists)
        list.clear();
    CRoomBase::ShowHint();
    const aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
    const std::wstring* text = texts ? texts->Find("Hint", m_name) : nullptr;
    if (text && m_dialogs)
        m_dialogs->GetTipManager().ShowUserTip(*text, kHintX, kHintY, -1, -1, kHintOption);
    if (!m_area)
        return;
    std::vector<archives::Cell> cells;
    for (const std::wstring& target : m_targets) {
        const archives::Cell cell = FindCellOfText(target);
        // A target whose text is in none of the rows has no cell to lead to.
        if (!cell.IsNone())
            cells.push_back(cell);
    }
    m_area->ShowRouteHint(cells);
}

bool CLawArchives::IsHintAvailable() const
{
    return !m_finished;
}

// ---- Record -------------------------------------------------------------------------------------

void CLawArchives::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    // LoadSelf reads the fields in exactly this order, so a change here needs the same change
    // there.
    out.writeI32(static_cast<int32_t>(m_targets.size()));
    for (const std::wstring& target : m_targets)
        out.writeUtf16String(target);
    out.writeString(m_taskKey);
    out.writeUtf16String(m_cellText);
    out.writeU8(m_firstInsetShown ? 1 : 0);
    out.writeU8(m_finished ? 1 : 0);
    out.writeU8(m_solving ? 1 : 0);
    // Nothing in the record tells whether this block follows; LoadSelf decides by its own m_area.
    if (m_area)
        m_area->Save(out);
}

void CLawArchives::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // Everything is read into this local first and moved into the room by apply, so a read that
    // fails midway has changed none of the members below.
    struct Own {
        std::vector<std::wstring> targets;
        std::string taskKey;
        std::wstring cellText;
        bool firstInsetShown = false;
        bool finished = false;
        bool solving = false;
        CArchivesArea::Record area;
    } own;
    const auto read = [this, &own](aByteReader& part, const cLoadContext&) {
        size_t count = 0;
        // The count is read along with the least size of a target: even an empty one takes 2
        // bytes, so 100 targets need at least 200.
        if (!record_fields::ReadCount(part, kTargetBytes, count))
            return false;
        own.targets.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            own.targets.push_back(part.readUtf16String());
            if (part.failed())
                return false;
        }
        own.taskKey = part.readString();
        own.cellText = part.readUtf16String();
        if (part.failed() || !part.readFlag(own.firstInsetShown) || !part.readFlag(own.finished)
            || !part.readFlag(own.solving))
            return false;
        // A room without a rover game (never reset) has no block to read.
        return !m_area || CArchivesArea::ReadRecord(part, own.area);
    };
    const auto apply = [this, &own] {
        m_targets = std::move(own.targets);
        m_taskKey = std::move(own.taskKey);
        m_cellText = std::move(own.cellText);
        m_firstInsetShown = own.firstInsetShown;
        m_finished = own.finished;
        m_solving = own.solving;
        if (m_area)
            m_area->ApplyRecord(std::move(own.area));
    };
    LoadRoomRecord(system, in, "CLawArchives", { read, apply });
}
