/*
 * Runs a police terminal as five menu pages over one set of room items, where the player types
 * names into a field and fills in a profile that is checked against its answers. AfterLoadInit
 * collects the items, builds the pages and reads from the room's data which of the two tasks are
 * on; Reset then shows the main page. Mouse clicks and Enter reach the On... handlers, which swap
 * pages and set m_nameFound and m_killerSolved. Update polls those two flags and completes the
 * puzzle once every enabled task is solved and no message is on screen. Solve drives the same
 * handlers a player does, and a saved record is read whole before it is applied.
 */
#include "Seekplay/Rooms/PoliceComputer.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Puzzles/Keyboard.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "util/a_bytestream.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_keys.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "util/a_gamestr.h"
#include "util/a_log.h"
#include "util/a_string.h"

#include <algorithm>
#include <utility>

A_OBJ_REGISTER(CRoomBase, CPoliceComputer);

namespace {

constexpr const char* kPoliceComputerWinItem = "PUZZLE_COMPLITE";
constexpr const char* kInv5 = "INV5";
constexpr const char* kErr = "ERR";
constexpr const char* kCellsSection = "CellsManager";
// Items are recognised as profile cells by this prefix alone, see IsTerminalItem, so a cell named
// otherwise would get the room's ordinary mouse handling.
constexpr const char* kPoliceComputerCellPrefix = "empty_cellmenu_";
constexpr const char* kGrayed = "_GRAYED";
constexpr const char* kWrongNameRemark = "MSG_ENTERWRONGNAME";
constexpr uint16_t kNameLength = 20;
constexpr float kCaretSize = 0.8f;
// A name's texts are "<name>_1", "<name>_2", ...: no data has more, and a runaway table stops here.
constexpr int kMaxAlternatives = 256;

} // namespace

CPoliceComputer::CPoliceComputer() = default;
CPoliceComputer::~CPoliceComputer() = default;

bool CPoliceComputer::HasItem(const char* name) const
{
    return FindItem(name) != nullptr;
}

// Logs a missing item but still returns null, so the room loads without it. Whoever uses the
// result must accept null, as the page-building helpers do.
CSpyItem* CPoliceComputer::RequiredItem(const char* name) const
{
    CSpyItem* item = FindItem(name);
    if (!item)
        a_log("CPoliceComputer : room '%s' has no item '%s'", m_name.c_str(), name);
    return item;
}

// False also when there is no resource manager or no text server, so callers can use it to choose
// between a remark and a fallback.
bool CPoliceComputer::HasText(const std::string& key) const
{
    const aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
    return texts && texts->Find(key, m_name) != nullptr;
}

bool CPoliceComputer::MessageShown() const
{
    return m_dialogs && m_dialogs->GetMessageDialog().IsVisible();
}

// Does nothing when the room lacks the item, so optional items need no test at the call.
void CPoliceComputer::SetItemText(const char* item, const std::string& key)
{
    CSpyItem* found = FindItem(item);
    if (found && m_resources)
        found->SetText(m_resources->GetLocaleServer()->GetString(key, m_name));
}

// ---- Building the terminal from the room's data.

void CPoliceComputer::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // The base class decides whether loading succeeded; in any other state the items may not be
    // there to collect.
    if (m_state != kLoaded)
        return;

    // Built anew on each load. LoadSelf refuses a record while there is no manager.
    m_cells = std::make_unique<cCellsManager>();
    int32_t counter = 1;
    m_cells->Init(m_roomIni, kCellsSection, *this, counter);

    m_submitItem = RequiredItem("SUBMIT");
    m_escapeItem = RequiredItem("ESCAPE");
    m_lookNameButton = RequiredItem("BTN_LOOKNAME");
    m_nameCheckItem = RequiredItem("CHECK_LUN");
    m_nameFound = false;
    m_killerButton = RequiredItem("BTN_KILLER");
    m_killerCheckItem = RequiredItem("CHECK_KILLER");
    m_killerSolved = false;
    m_errItem = RequiredItem(kErr);
    m_editText = RequiredItem("EDITBOXTEXT");
    // Chooses between two endings of the name search: with the item the result page is shown,
    // without it a closing remark. It also decides whether the name task counts as a running
    // puzzle.
    m_hasInv5 = HasItem(kInv5);
    m_clickSound = GetSound("pc_button_mouseclick");
    m_hoverSound = GetSound("pc_button_mouseover");
    m_typeSound = GetSound("pc_type_symbol");
    m_failedSound = GetSound("pc_result_failed");
    m_completeSound = GetSound("pc_result_complete");

    // The order matters: BuildPages uses the item pointers collected above, and ReadModes then
    // removes or replaces buttons on the finished main page. Run the other way round, the Clear in
    // BuildPages would undo the modes.
    BuildPages();
    m_nameBox.SetOnEnter(&m_onSearch);
    m_nameBox.SetOnKeyPress(&m_onNothing);
    ReadNames();
    ReadModes();
}

// Empties each page and fills it from the room's items, skipping those that are missing. Submit,
// Escape and the message background are shared between pages, so their visible or enabled state is
// set again by whichever page opens.
void CPoliceComputer::BuildPages()
{
    for (cMenu* page :
        { &m_mainMenu, &m_enterNameMenu, &m_profileMenu, &m_errorMenu, &m_resultMenu }) {
        page->Clear();
        page->Reset();
        page->SetBackground(nullptr);
        page->GetDecorations().clear();
    }
    // Decorations are shown with the page but have no handler; entries, below, can be clicked.
    const auto decorate = [](cMenu& page, CSpyItem* item) {
        if (item)
            page.GetDecorations().push_back(item);
    };
    const auto decorateGroup = [this](cMenu& page, const char* group) {
        if (const CSpyItemManager::ItemList* items = m_items.GetGroup(group))
            for (CSpyItem* item : *items)
                if (item)
                    page.GetDecorations().push_back(item);
    };
    // The handler belongs to the page's entry and not to the item: the same Submit runs the name
    // search on one page and the profile check on another.
    const auto entry = [this](cMenu& page, CSpyItem* item, GUI::Subscriber* handler) {
        if (item)
            page.AddItem(item, handler, nullptr, m_clickSound, m_hoverSound);
    };

    decorate(m_mainMenu, RequiredItem("CAPTION_CRIME_COMPUTER"));
    decorate(m_mainMenu, RequiredItem("CAPTION_CRIME_COMPUTER_TEXT"));
    decorate(m_mainMenu, m_killerCheckItem);
    decorate(m_mainMenu, m_nameCheckItem);
    entry(m_mainMenu, m_lookNameButton, &m_onLookName);
    entry(m_mainMenu, m_killerButton, &m_onKiller);

    decorateGroup(m_enterNameMenu, "ENTERNAME");
    entry(m_enterNameMenu, m_submitItem, &m_onSearch);
    entry(m_enterNameMenu, m_escapeItem, &m_onEnterEscape);

    CSpyItem* message = RequiredItem("MESSAGE");
    m_profileMenu.SetBackground(message);
    decorateGroup(m_profileMenu, "PROFILE");
    decorate(m_profileMenu, RequiredItem("MSG_EPD"));
    entry(m_profileMenu, m_submitItem, &m_onCheck);
    entry(m_profileMenu, m_escapeItem, &m_onProfileEscape);

    // Both the error text itself and Escape close the page through the same handler; Update adds
    // Enter and a click anywhere in the room.
    entry(m_errorMenu, m_errItem, &m_onErrorClose);
    entry(m_errorMenu, m_escapeItem, &m_onErrorClose);

    m_resultMenu.SetBackground(message);
    decorateGroup(m_resultMenu, "RESULT");
    entry(m_resultMenu, m_escapeItem, &m_onResultEscape);
}

// Builds one list of accepted forms per name, in the order of the data. The position in that list
// is the name's index everywhere else: in m_foundNames, in the room task's text and in the record.
void CPoliceComputer::ReadNames()
{
    m_nameAlternatives.clear();
    if (!m_roomExtIni.SelectSection("editbox"))
        return;
    std::vector<std::string> names;
    m_roomExtIni.GetList("name", names);
    const aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
    for (const std::string& name : names) {
        std::vector<std::wstring> alternatives;
        for (int k = 1; texts && k <= kMaxAlternatives; ++k) {
            const std::wstring* text = texts->Find(name + "_" + std::to_string(k), m_name);
            // The first gap in the numbering ends the list: with "_1", "_2" and "_4" present, only
            // the first two are read.
            if (!text)
                break;
            // Stored in lower case because OnSearchName lowers what was typed before comparing.
            alternatives.push_back(StrToLowerW(*text));
        }
        // Nothing typed can ever match it: it must not hold the task open for ever.
        if (alternatives.empty())
            a_log("CPoliceComputer : room '%s', [editbox] name '%s' has no text %s_1: it counts "
                  "as found",
                m_name.c_str(), name.c_str(), name.c_str());
        // Pushed even when empty, so that the indexes of the names after it do not shift.
        m_nameAlternatives.push_back(std::move(alternatives));
    }
}

// Each task has a mode: 0 takes its button off the main page, 1 enables the task, 2 swaps the
// button for its grayed twin that does nothing. With lookname=1 and killer=2 only the name task
// has to be solved, and "BTN_KILLER_GRAYED" stands in for the other button.
void CPoliceComputer::ReadModes()
{
    m_lookNameEnabled = false;
    m_killerEnabled = false;
    // Without the section both tasks stay disabled, and both buttons stay on the page as
    // BuildPages put them.
    if (!m_roomExtIni.SelectSection("menu"))
        return;
    const int32_t lookName = m_roomExtIni.GetIntDef("lookname", 0);
    const int32_t killer = m_roomExtIni.GetIntDef("killer", 0);
    const auto grayOut = [this](CSpyItem* button, const char* buttonName) {
        m_mainMenu.RemoveItem(button);
        const std::string grayed = std::string(buttonName) + kGrayed;
        if (CSpyItem* item = FindItem(grayed))
            m_mainMenu.AddItem(item, &m_onNothing, nullptr, nullptr, nullptr);
        else
            a_log("CPoliceComputer : room '%s' has no item '%s'", m_name.c_str(), grayed.c_str());
    };
    switch (lookName) {
    case 0:
        m_mainMenu.RemoveItem(m_lookNameButton);
        break;
    case 1:
        m_lookNameEnabled = true;
        if (m_hasInv5)
            m_propertys.m_puzzleRunning = true;
        break;
    case 2:
        grayOut(m_lookNameButton, "BTN_LOOKNAME");
        break;
    default:
        break;
    }
    switch (killer) {
    case 0:
        m_mainMenu.RemoveItem(m_killerButton);
        break;
    case 1:
        m_killerEnabled = true;
        m_propertys.m_puzzleRunning = true;
        break;
    case 2:
        grayOut(m_killerButton, "BTN_KILLER");
        break;
    default:
        break;
    }
}

// Drops every pointer to the room's items, from the pages and the name field as well as from the
// members, so that nothing here still points at an item once the room lets go of them.
void CPoliceComputer::ReleaseItemRefs()
{
    for (cMenu* page :
        { &m_mainMenu, &m_enterNameMenu, &m_profileMenu, &m_errorMenu, &m_resultMenu }) {
        page->Clear();
        page->SetBackground(nullptr);
        page->GetDecorations().clear();
    }
    m_cells.reset();
    // The field keeps its own pointer to the text item, so it has to be detached separately.
    m_nameBox.AttachToItem(nullptr, nullptr);
    m_submitItem = m_escapeItem = nullptr;
    m_killerCheckItem = m_killerButton = nullptr;
    m_nameCheckItem = m_lookNameButton = nullptr;
    m_errItem = m_editText = nullptr;
    m_hasInv5 = false;
}

// ---- The terminal's states.

void CPoliceComputer::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    // The flags are cleared before ShowMainPage, which reads them to set the check marks and to
    // enable the buttons.
    m_nameFound = false;
    m_killerSolved = false;
    for (cMenu* page : { &m_mainMenu, &m_enterNameMenu, &m_profileMenu, &m_errorMenu })
        page->Reset();
    HideAllPages();
    ShowMainPage();

    m_nameBox.AttachToItem(m_editText, m_typeSound);
    // The caret's size and colour are the terminal's own, not the field font's.
    cEditBox::Record box;
    // The caret character and the input state are copied from the field as it is, because Apply
    // takes a complete record; only the size, colour, item and length are set here.
    box.caretChar = m_nameBox.GetCaretChar();
    box.fontSize = kCaretSize;
    box.color = cEditBox::kBlackCaret;
    box.item = m_editText;
    box.inputEnabled = m_nameBox.IsInputEnabled();
    box.maxLength = kNameLength;
    m_nameBox.Apply(box);
    // The field starts hidden, as the main page is showing; OnLookNameButton reveals it.
    m_nameBox.SetVisible(false);

    m_foundNames.clear();
    if (m_cells) {
        m_cells->ResetSelections();
        // The cells take input only while the profile page is open, so they start disabled.
        m_cells->SetEnabled(false);
    }
    m_remarkQueueActive = false;
    m_remarkQueue.clear();
    m_swallowEnter = false;
    m_errorOrigin = kNoOrigin;
    for (CSpyItem* item : { m_lookNameButton, m_killerButton, m_errItem })
        if (item)
            m_items.BringToFront(item, true);
    // The name task starts the puzzle only together with m_hasInv5, the same condition under which
    // ReadModes marks the puzzle as running.
    if (m_killerEnabled || (m_lookNameEnabled && m_hasInv5))
        StartPuzzle();
}

void CPoliceComputer::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    m_nameBox.SetInputEnabled(true);
}

// The name field is not part of any page and has to be hidden along with them, or its caret would
// still be drawn.
void CPoliceComputer::HideAllPages()
{
    m_nameBox.SetVisible(false);
    for (cMenu* page :
        { &m_profileMenu, &m_enterNameMenu, &m_errorMenu, &m_mainMenu, &m_resultMenu })
        page->SetVisible(false);
}

// Brings the main page in line with the progress: a solved task shows its check mark and its
// button is disabled, so it cannot be entered again from here.
void CPoliceComputer::ShowMainPage()
{
    HideAllPages();
    m_mainMenu.SetVisible(true);
    ShowItem(m_nameCheckItem, m_nameFound);
    ShowItem(m_killerCheckItem, m_killerSolved);
    m_mainMenu.SetItemEnabled(m_lookNameButton, !m_nameFound);
    m_mainMenu.SetItemEnabled(m_killerButton, !m_killerSolved);
}

// A name without any text counts as done from the start. The index must be within
// m_nameAlternatives; it is not checked.
bool CPoliceComputer::IsNameDone(size_t index) const
{
    return m_nameAlternatives[index].empty()
        || std::find(m_foundNames.begin(), m_foundNames.end(), static_cast<int32_t>(index))
        != m_foundNames.end();
}

// True for an empty list too. With three names of which one has no text, finding the other two is
// enough.
bool CPoliceComputer::AllNamesDone() const
{
    for (size_t i = 0; i < m_nameAlternatives.size(); ++i)
        if (!IsNameDone(i))
            return false;
    return true;
}

// A disabled task counts as solved. With only the killer task enabled, m_killerSolved alone
// decides; with neither enabled the result is true at once.
bool CPoliceComputer::EveryTaskSolved() const
{
    return (!m_lookNameEnabled || m_nameFound) && (!m_killerEnabled || m_killerSolved);
}

void CPoliceComputer::Complete()
{
    CompletePuzzle(kPoliceComputerWinItem);
}

// The steps are ordered: an error page closed by typing comes first, so that the field updated
// next is visible again for that same key, and the Enter test on the error page comes last, after
// the field may have opened it. The terminal stands still while paused or outside play, but the
// room's own update runs regardless.
int32_t CPoliceComputer::Update(float dt, bool paused)
{
    if (m_state == kPlaying && !paused) {
        // The page over the name field closes on a key typed on, which goes into the field.
        if (m_errorMenu.IsVisible() && m_errorOrigin == kFromEnterName && AnyKeyTyped(Input()))
            OnErrorClose(GUI::EventArgs());
        m_nameBox.Update(dt, Input());
        // Remarks queued by OnCheckKiller are shown one at a time, the next one only after the
        // previous message is gone. The queue is switched off on the first pass that finds it
        // empty.
        if (m_remarkQueueActive && !MessageShown()) {
            if (m_remarkQueue.empty()) {
                m_remarkQueueActive = false;
            } else {
                // Copied, because erasing the front element would leave a reference to it
                // dangling.
                const std::string key = m_remarkQueue.front();
                m_remarkQueue.erase(m_remarkQueue.begin());
                ShowMessage(key);
            }
        }
        // Waiting for the message to close lets the player read a closing remark such as
        // "MSG_NAMES_CHEK" before the puzzle ends.
        if (!m_propertys.m_puzzleComplete && EveryTaskSolved() && !MessageShown())
            Complete();
        if (m_errorMenu.IsVisible()) {
            const bool enter = KeyPressed(aKey::kReturn);
            int32_t x = 0;
            int32_t y = 0;
            const bool clicked = LeftPressed() && MousePos(x, y) && m_roomRect.Contains(x, y);
            // The Enter that submitted a name is still pressed when this line runs in the same
            // frame. OnSearchName has set m_swallowEnter, so that press only clears the flag and
            // the page stays; the next Enter closes it.
            if ((enter && !m_swallowEnter) || clicked)
                OnErrorClose(GUI::EventArgs());
            else if (enter)
                m_swallowEnter = false;
        }
    }
    return CRoomBase::Update(dt, paused);
}

void CPoliceComputer::RenderItems()
{
    // The room's items go first, so the caret is drawn over the text it belongs to.
    CRoomBase::RenderItems();
    if (m_state == kPlaying && m_nameBox.IsVisible())
        m_nameBox.RenderCaret();
}

void CPoliceComputer::SetItemOnCursor(
    CSpyItem* item, CSpyItem* bigItem, std::shared_ptr<std::pair<float, float>> offset)
{
    // The report is carried at its full size and centred on the cursor: one measuring 120 by 80
    // gets the offset -60, -40. It also stands in for its own big item, and the offset passed in
    // is ignored.
    if (item && item->IsName("REPORT_TEXT")) {
        // Its size in the room, not as the inventory's icon.
        item->SetInInventory(false);
        const float width = item->GetWidthInt();
        const float height = item->GetHeightInt();
        // Set back right after measuring, as the item is still an inventory item while it is
        // carried.
        item->SetInInventory(true);
        CRoomBase::SetItemOnCursor(
            item, item, std::make_shared<std::pair<float, float>>(-width / 2.f, -height / 2.f));
        return;
    }
    CRoomBase::SetItemOnCursor(item, bigItem, std::move(offset));
}

// ---- Mouse.

bool CPoliceComputer::IsTerminalItem(const CSpyItem* item) const
{
    if (!item)
        return false;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test and the prefix elsewhere in a name does not count.
    if (item == m_editText || item->GetName().rfind(kPoliceComputerCellPrefix, 0) == 0)
        return true;
    for (const cMenu* page :
        { &m_mainMenu, &m_enterNameMenu, &m_profileMenu, &m_errorMenu, &m_resultMenu }) {
        // Pages are searched whether visible or not, so an item of a hidden page still counts as
        // the terminal's.
        if (page->GetBackground() == item)
            return true;
        for (const cMenu::Entry& entry : page->GetEntries())
            if (entry.item == item || entry.pressed == item)
                return true;
    }
    return false;
}

void CPoliceComputer::UpdateCells(float dt)
{
    (void)dt;
    // Once the profile is solved the cells no longer react, even if the page is opened again from
    // the result page.
    if (m_cells && !m_killerSolved)
        m_cells->Update(Input());
}

void CPoliceComputer::UpdateMouseWithItem(float dt)
{
    CRoomBase::UpdateMouseWithItem(dt);
    UpdateCells(dt);
}

void CPoliceComputer::UpdateMouse(float dt)
{
    // The room's own handling is left out over the terminal's items, whose hovering and clicks the
    // pages and cells deal with below.
    if (!IsTerminalItem(m_focusedItem))
        CRoomBase::UpdateMouse(dt);
    UpdateCells(dt);
    // Taken once for all the pages, so a handler run by one page cannot change which item the next
    // ones are given.
    CSpyItem* hovered = m_focusedItem;
    for (cMenu* page :
        { &m_mainMenu, &m_enterNameMenu, &m_errorMenu, &m_profileMenu, &m_resultMenu })
        page->ProcessMouse(hovered, Input());
}

// ---- The pages' handlers.

bool CPoliceComputer::OnNothing(const GUI::EventArgs& args)
{
    (void)args;
    return true;
}

bool CPoliceComputer::OnLookNameButton(const GUI::EventArgs& args)
{
    (void)args;
    m_mainMenu.SetVisible(false);
    // Submit is shared with the profile page, which may have disabled it.
    m_enterNameMenu.SetItemEnabled(m_submitItem, !(m_hasInv5 && m_nameFound));
    m_enterNameMenu.SetVisible(true);
    m_nameBox.SetVisible(true);
    return true;
}

bool CPoliceComputer::OnEnterNameEscape(const GUI::EventArgs& args)
{
    (void)args;
    m_enterNameMenu.SetVisible(false);
    m_nameBox.SetVisible(false);
    ShowMainPage();
    return true;
}

// Returns the index of the first name still to be found that accepts the typed text, or -1. Names
// already done are passed over, so typing one a second time is a miss unless another name accepts
// it too.
int32_t CPoliceComputer::MatchName(const std::wstring& typed) const
{
    const std::vector<std::wstring> groups { typed };
    for (size_t i = 0; i < m_nameAlternatives.size(); ++i) {
        if (IsNameDone(i))
            continue;
        for (const std::wstring& alternative : m_nameAlternatives[i]) {
            std::vector<std::wstring> words;
            // One form may hold several words separated by commas; they are compared with the
            // typed text, passed as a single group.
            StrSplitCommaListW(alternative, words);
            if (MatchAnswerGroups(groups, words))
                return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Has four outcomes: a miss gives a remark or, without its text, the error page; a hit with names
// left updates the room's task and opens the error page; the last name ends either with a remark
// or with the result page, depending on m_hasInv5.
bool CPoliceComputer::OnSearchName(const GUI::EventArgs& args)
{
    (void)args;
    SetItemText(kErr, "NO_PERSON");
    // Tells OnErrorClose which page to go back to, and lets Update close the error page on a typed
    // key.
    m_errorOrigin = kFromEnterName;
    const std::wstring typed = StrToLowerW(StrToWide(m_nameBox.GetText(), kCodePageAnsi));
    const int32_t found = MatchName(typed);
    if (found < 0) {
        PlayOnce(m_failedSound);
        if (HasText(kWrongNameRemark)) {
            ShowMessage(kWrongNameRemark);
        } else {
            m_nameBox.SetVisible(false);
            m_errorMenu.SetVisible(true);
        }
        m_nameBox.SetText(std::string());
    } else {
        // The remark of a miss before, still on screen, would deny the record the page now shows.
        if (m_dialogs && m_dialogs->GetMessageDialog().IsVisible()
            && m_dialogs->GetMessageDialog().GetKey() == kWrongNameRemark)
            m_dialogs->GetMessageDialog().Hide();
        // Recorded before AllNamesDone is asked, so that the name just found is counted.
        m_foundNames.push_back(found);
        if (!AllNamesDone()) {
            if (m_personage) {
                // The texts are numbered from 1 by the name found: index 0 sets "ROOM_TASK_1",
                // whatever the order in which names are found.
                m_personage->ChangeRoomInfo(
                    m_name, "RoomTask", "ROOM_TASK_" + std::to_string(found + 1));
                UpdatePersonageInfo();
            }
            m_nameBox.SetText(std::string());
            m_nameBox.SetVisible(false);
            m_errorMenu.SetVisible(true);
        } else if (!m_hasInv5) {
            m_nameFound = true;
            PlayOnce(m_completeSound);
            m_nameBox.SetVisible(false);
            m_errorMenu.SetVisible(true);
            ShowMessage("MSG_NAMES_CHEK");
        } else {
            m_nameBox.SetText(std::string());
            m_nameBox.SetVisible(false);
            m_enterNameMenu.SetVisible(false);
            SetItemText("FIND_RESULTS", "FIND_RESULTS2");
            m_resultMenu.SetVisible(true);
            // The result page serves both tasks, so the title that belongs to the profile is
            // hidden for the names' result.
            ShowItem(FindItem("PROFILE_TITLE_TEXT"), false);
            m_nameFound = true;
            m_enterNameMenu.SetItemEnabled(m_submitItem, false);
        }
    }
    // The search can be started by Enter or by Submit; only a press of Enter has to be kept from
    // closing the error page in the same frame.
    if (KeyPressed(aKey::kReturn))
        m_swallowEnter = true;
    return true;
}

bool CPoliceComputer::OnKillerButton(const GUI::EventArgs& args)
{
    (void)args;
    m_mainMenu.SetVisible(false);
    // Submit is shared with the enter-name page, which may have disabled it.
    m_profileMenu.SetItemEnabled(m_submitItem, !m_killerSolved);
    m_profileMenu.SetVisible(true);
    // The cells are enabled only here and on the ways back to the profile page; leaving it through
    // Escape or by solving it disables them.
    if (m_cells)
        m_cells->SetEnabled(true);
    return true;
}

bool CPoliceComputer::OnProfileEscape(const GUI::EventArgs& args)
{
    (void)args;
    if (m_cells)
        m_cells->SetEnabled(false);
    m_profileMenu.SetVisible(false);
    ShowMainPage();
    return true;
}

// Checks the cells and either opens the result page or collects the failure codes as remarks. The
// remarks are not shown here: Update works through the queue while the error page is open.
bool CPoliceComputer::OnCheckKiller(const GUI::EventArgs& args)
{
    (void)args;
    SetItemText(kErr, "NO_INF");
    m_errorOrigin = kFromProfile;
    m_remarkQueue.clear();
    m_remarkQueueActive = false;
    std::vector<std::string> codes;
    // Without a cell manager there is nothing to check and the profile counts as solved.
    if (!m_cells || m_cells->CheckAnswers(codes)) {
        // Also when Solve filled the profile in over the error page: nothing of the failure stays.
        m_errorMenu.SetVisible(false);
        m_profileMenu.SetItemEnabled(m_escapeItem, true);
        m_profileMenu.SetVisible(false);
        if (m_cells)
            m_cells->SetEnabled(false);
        m_resultMenu.SetVisible(true);
        // With a printer the names' search writes its result into FIND_RESULTS, on the same page:
        // the profile's result must not read as the names' one.
        if (m_hasInv5)
            ShowItem(FindItem("FIND_RESULTS"), false);
        PlayOnce(m_completeSound);
        m_killerSolved = true;
        return true;
    }
    for (const std::string& code : codes) {
        // Codes without a text are dropped and repeated ones kept once, so no remark is shown
        // twice.
        if (HasText(code)
            && std::find(m_remarkQueue.begin(), m_remarkQueue.end(), code) == m_remarkQueue.end()) {
            m_remarkQueue.push_back(code);
            m_remarkQueueActive = true;
        }
    }
    // A group left empty says it all.
    if (std::find(m_remarkQueue.begin(), m_remarkQueue.end(), "ERROR_1") != m_remarkQueue.end())
        m_remarkQueue.assign(1, "ERROR_1");
    m_errorMenu.SetVisible(true);
    // The profile page stays visible beneath the error page, so its buttons are blocked until
    // OnErrorClose enables them again.
    m_profileMenu.SetItemEnabled(m_submitItem, false);
    m_profileMenu.SetItemEnabled(m_escapeItem, false);
    PlayOnce(m_failedSound);
    return true;
}

// Returns to the page that raised the error, by m_errorOrigin. Any origin but the name page leads
// to the profile, so the origin must be set before the error page is opened.
bool CPoliceComputer::OnErrorClose(const GUI::EventArgs& args)
{
    (void)args;
    m_errorMenu.SetVisible(false);
    if (m_errorOrigin == kFromEnterName) {
        m_enterNameMenu.SetVisible(true);
        m_nameBox.SetVisible(true);
        return true;
    }
    m_profileMenu.SetVisible(true);
    if (m_cells)
        m_cells->SetEnabled(true);
    m_profileMenu.SetItemEnabled(m_submitItem, true);
    m_profileMenu.SetItemEnabled(m_escapeItem, true);
    return true;
}

bool CPoliceComputer::OnResultEscape(const GUI::EventArgs& args)
{
    (void)args;
    m_resultMenu.SetVisible(false);
    // Without the item the player goes back to the solved profile, with Submit locked. With it,
    // the main page returns only while a task is left; otherwise no page is opened and Update
    // finishes the puzzle.
    if (!m_hasInv5) {
        m_profileMenu.SetVisible(true);
        if (m_cells)
            m_cells->SetEnabled(true);
        m_killerSolved = true;
        m_profileMenu.SetItemEnabled(m_submitItem, false);
    } else if (!EveryTaskSolved()) {
        // The other task is still to do: back where it is chosen.
        ShowMainPage();
    }
    return true;
}

// ---- Solve.

void CPoliceComputer::Skip()
{
    // The base class acts first and may change the state, hence the test after it.
    CRoomBase::Skip();
    if (m_state != kPlaying)
        return;
    const GUI::EventArgs args;
    // An error page left open would stay over whatever Solve shows.
    if (m_errorMenu.IsVisible())
        OnErrorClose(args);
    // The profile is solved by the handlers a player would trigger: the page is opened, the right
    // cells are filled in and the check is run, so sounds, pages and flags end up as after a
    // normal success.
    if (m_killerEnabled && !m_killerSolved) {
        if (!m_profileMenu.IsVisible()) {
            HideAllPages();
            OnKillerButton(args);
        }
        if (m_cells)
            m_cells->ShowSolution();
        OnCheckKiller(args);
    }
    if (m_lookNameEnabled && m_hasInv5 && !m_nameFound) {
        // Types one name per pass; the search that finds the last one sets m_nameFound and ends
        // the loop. Each earlier hit opens the error page, which is why it is closed at the top of
        // the next pass.
        for (size_t i = 0; i < m_nameAlternatives.size() && !m_nameFound; ++i) {
            if (IsNameDone(i))
                continue;
            if (m_errorMenu.IsVisible())
                OnErrorClose(args);
            if (!m_enterNameMenu.IsVisible()) {
                HideAllPages();
                OnLookNameButton(args);
            }
            // Taking the first form is valid because a name with no forms counts as done and was
            // skipped above.
            m_nameBox.SetText(StrToNarrow(m_nameAlternatives[i].front(), kCodePageAnsi));
            OnSearchName(args);
        }
        // Sets up by hand the same end state as the successful branch of OnSearchName, so the task
        // cannot stay open after Solve.
        if (!m_nameFound) {
            // A form the field cannot take whole (or none at all): the names count as found.
            a_log("CPoliceComputer : room '%s': Solve could not type every name", m_name.c_str());
            for (size_t i = 0; i < m_nameAlternatives.size(); ++i)
                if (!IsNameDone(i))
                    m_foundNames.push_back(static_cast<int32_t>(i));
            if (m_errorMenu.IsVisible())
                OnErrorClose(args);
            HideAllPages();
            SetItemText("FIND_RESULTS", "FIND_RESULTS2");
            m_resultMenu.SetVisible(true);
            ShowItem(FindItem("PROFILE_TITLE_TEXT"), false);
            m_nameFound = true;
            m_enterNameMenu.SetItemEnabled(m_submitItem, false);
        }
    }
    // The puzzle is only marked as no longer running here; completing it is left to Update, which
    // sees the solved flags.
    m_propertys.m_puzzleRunning = false;
    ShowPuzzlePanel();
}

// ---- The record.

void CPoliceComputer::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    // The order of the fields is the record's format: LoadSelf reads them in exactly this
    // sequence, so a change here needs the same change there.
    CRoomBase::SaveSelf(system, out);
    SaveItemRef(out, m_submitItem);
    SaveItemRef(out, m_escapeItem);
    out.writeU8(m_swallowEnter ? 1 : 0);
    m_mainMenu.Save(out);
    m_enterNameMenu.Save(out);
    m_errorMenu.Save(out);
    m_profileMenu.Save(out);
    m_resultMenu.Save(out);
    m_nameBox.Save(out);
    SaveItemRef(out, m_nameCheckItem);
    SaveItemRef(out, m_lookNameButton);
    out.writeU8(m_nameFound ? 1 : 0);
    SaveItemRef(out, m_killerCheckItem);
    SaveItemRef(out, m_killerButton);
    out.writeU8(m_killerSolved ? 1 : 0);
    if (m_cells)
        m_cells->Save(out);
    // The count goes first, so the reader can check it against the names and the bytes left before
    // reading any index.
    out.writeI32(static_cast<int32_t>(m_foundNames.size()));
    for (int32_t index : m_foundNames)
        out.writeI32(index);
    out.writeI32(m_errorOrigin);
}

void CPoliceComputer::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // Holds the whole record while it is being read. The room's own members are touched only by
    // the apply step, so a record refused halfway leaves the terminal as it was.
    struct Own {
        bool swallowEnter = false;
        cMenu::Record main;
        cMenu::Record enterName;
        cMenu::Record error;
        cMenu::Record profile;
        cMenu::Record result;
        cEditBox::Record box;
        bool nameFound = false;
        bool killerSolved = false;
        cCellsManager::Record cells;
        std::vector<int32_t> foundNames;
        int32_t errorOrigin = kNoOrigin;
    } own;
    // Compares pointers and not just names: an item counts only when a lookup by its name in this
    // room gives that very item. None is accepted.
    const auto ownItem
        = [this](const CSpyItem* item) { return !item || FindItem(item->GetName()) == item; };
    // A reference the record may make only to the item the room holds there: that item, none, or
    // one the room's data no longer has.
    const auto readExpected = [this](aByteReader& part, const CSpyItem* expected) {
        std::string name;
        if (!ReadOwnItemName(part, m_name, name))
            return false;
        const CSpyItem* item = name.empty() ? nullptr : FindItem(name);
        return !item || item == expected;
    };
    const auto pageFits = [&ownItem](const cMenu::Record& page) {
        if (!ownItem(page.background) || !ownItem(page.lastHovered))
            return false;
        for (const CSpyItem* item : page.decorations)
            if (!ownItem(item))
                return false;
        for (const cMenu::Record::EntryRefs& entry : page.entries)
            if (!ownItem(entry.item) || !ownItem(entry.pressed))
                return false;
        return true;
    };
    const auto readPage = [&pageFits](const cMenu& page, aByteReader& part,
                              const cLoadContext& context, cMenu::Record& record) {
        return page.ReadRecord(part, context, record) && pageFits(record);
    };
    const auto read = [&](aByteReader& part, const cLoadContext& context) {
        // The record always includes the cells' part here, so without a manager it cannot be read.
        if (!m_cells)
            return false;
        if (!readExpected(part, m_submitItem) || !readExpected(part, m_escapeItem)
            || !part.readFlag(own.swallowEnter))
            return false;
        if (!readPage(m_mainMenu, part, context, own.main)
            || !readPage(m_enterNameMenu, part, context, own.enterName)
            || !readPage(m_errorMenu, part, context, own.error)
            || !readPage(m_profileMenu, part, context, own.profile)
            || !readPage(m_resultMenu, part, context, own.result))
            return false;
        if (!m_nameBox.ReadRecord(part, context, own.box) || !ownItem(own.box.item))
            return false;
        if (!readExpected(part, m_nameCheckItem) || !readExpected(part, m_lookNameButton)
            || !part.readFlag(own.nameFound)
            || !readExpected(part, m_killerCheckItem) || !readExpected(part, m_killerButton)
            || !part.readFlag(own.killerSolved)
            || !m_cells->ReadRecord(part, context, own.cells))
            return false;
        const int32_t count = part.readI32();
        // Each index takes 4 bytes, so with 11 bytes left a count of 3 is refused, as 11 / 4 gives
        // 2. The limits also keep a damaged count from driving a long loop.
        if (part.failed() || count < 0 || static_cast<size_t>(count) > m_nameAlternatives.size()
            || static_cast<size_t>(count) > part.remaining() / 4)
            return false;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t index = part.readI32();
            // Accepts only what play can produce: an index in range, not listed twice, and of a
            // name that has texts, since a name without any is done already and never enters the
            // list.
            if (part.failed() || index < 0
                || static_cast<size_t>(index) >= m_nameAlternatives.size()
                || m_nameAlternatives[static_cast<size_t>(index)].empty()
                || std::find(own.foundNames.begin(), own.foundNames.end(), index)
                    != own.foundNames.end())
                return false;
            own.foundNames.push_back(index);
        }
        own.errorOrigin = part.readI32();
        return !part.failed() && own.errorOrigin >= kNoOrigin && own.errorOrigin <= kFromProfile;
    };
    // Runs on values already checked and has no way to refuse. It relies on m_cells, whose
    // presence the read step has tested.
    const auto apply = [this, &own] {
        m_swallowEnter = own.swallowEnter;
        m_mainMenu.Apply(own.main);
        m_enterNameMenu.Apply(own.enterName);
        m_errorMenu.Apply(own.error);
        m_profileMenu.Apply(own.profile);
        m_resultMenu.Apply(own.result);
        m_nameBox.ApplyKeepingCaret(own.box);
        m_nameFound = own.nameFound;
        m_killerSolved = own.killerSolved;
        m_cells->Apply(own.cells);
        m_foundNames = std::move(own.foundNames);
        m_errorOrigin = own.errorOrigin;
        // Remarks still waiting are not part of the record, so those queued before loading must
        // not carry over into the loaded state.
        m_remarkQueue.clear();
        m_remarkQueueActive = false;
        ShowPuzzlePanel();
    };
    // Both steps refer to the local record, so they must have run by the time this function
    // returns.
    LoadRoomRecord(system, in, "CPoliceComputer", { read, apply });
}
