/*
 * Runs a form puzzle as a room: loading finds the room's items by name and builds lamps, fields,
 * buttons, form and pairs over them, and ResetPuzzle then puts these into their starting state.
 * Each frame Update lets the base room act first, then moves the decorations, and only during
 * unsolved play feeds input to form and fields. Check and Skip both end in Solve, which sets the
 * solved flag that most input paths test. The pieces point at room items, so ReleaseItemRefs has
 * to drop them before those items go. Saving writes the pieces in the order in which loading reads
 * them.
 */
#include "Seekplay/Rooms/DemoPuzzle.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_resmanager.h"
#include "util/a_log.h"

#include <algorithm>
#include <cctype>

// The demo's own puzzle screen: registered beside the game's room keys, not one of them.
A_OBJ_REGISTER(CRoomBase, CDemoPuzzle);

namespace {

constexpr const char* kFormSection = "CellsManager";
constexpr const char* kOwnSection = "DemoPuzzle";
constexpr const char* kDemoPuzzleCellPrefix = "empty_cellmenu_";
constexpr const char* kPlacedSuffix = "_ON";
constexpr int kMaxLamps = 32;
constexpr float kStripSpeed = 40.f; // pixels per second
constexpr float kFadeSeconds = 1.5f;

// Compares byte by byte, ignoring case but not blanks: "Anna" equals "ANNA", while "Anna " has 5
// characters against 4 and fails. The sizes are compared first because this form of std::equal
// reads as many characters of b as a has.
bool SameWords(const std::string& a, const std::string& b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters: std::tolower is undefined for a negative char, which a letter
               // outside ASCII can be.
               return std::tolower(static_cast<unsigned char>(x))
                   == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

CDemoPuzzle::CDemoPuzzle() = default;
CDemoPuzzle::~CDemoPuzzle() = default;

void CDemoPuzzle::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // The base load can end in another state; then nothing is built, so later code cannot count on
    // the fields or the form.
    if (m_state != kLoaded)
        return;

    m_lampItems.clear();
    m_lamps.GetLights().clear();
    // Lamps are numbered from 1 without a gap: with Lamp1, Lamp2 and Lamp4 in the room, only the
    // first two are used.
    for (int i = 1; i <= kMaxLamps; ++i) {
        CSpyItem* lamp = FindItem("Lamp" + std::to_string(i));
        if (!lamp)
            break;
        m_lampItems.push_back(lamp);
        const aVector2 place = lamp->GetPosition();
        // Light i belongs to m_lampItems[i]; ShowLamps and the size test in LoadSelf rely on both
        // lists growing together.
        m_lamps.GetLights().push_back({ place.x, place.y, m_lamps.GetBaseLevel() });
    }
    if (m_lampItems.empty())
        a_log("CDemoPuzzle : room '%s' has no lamps", m_name.c_str());

    m_fader.SetDefaultRate(1.f / kFadeSeconds);
    m_strip.Init(false, kStripSpeed, FindItem("Strip"), kStripSpeed);

    m_fields = std::make_unique<cEditBoxManager>();
    // The order counts: CheckSolution and Skip take box 0 as the name and box 1 as the year. If
    // one field is missing the other moves to index 0, which is why both methods first ask for two
    // boxes.
    for (const char* name : { "FieldName", "FieldYear" }) {
        CSpyItem* field = FindItem(name);
        if (!field) {
            a_log("CDemoPuzzle : room '%s' has no field '%s'", m_name.c_str(), name);
            continue;
        }
        cEditBox* box = m_fields->AddEditBox(field, true);
        box->SetMaxLength(12);
    }
    m_fields->SetTypeSound(GetSound("type"));

    m_menu.Clear();
    const struct {
        const char* item;
        const char* pressed;
        GUI::Subscriber* handler;
    } buttons[] = { { "BtnCheck", "BtnCheckDown", &m_onCheck },
        { "BtnClear", "BtnClearDown", &m_onClear } };
    for (const auto& button : buttons) {
        CSpyItem* item = FindItem(button.item);
        if (!item) {
            a_log("CDemoPuzzle : room '%s' has no button '%s'", m_name.c_str(), button.item);
            continue;
        }
        m_menu.AddItem(item, button.handler, FindItem(button.pressed), GetSound("press"),
            GetSound("hover"));
    }

    m_form = std::make_unique<cCellsManager>();
    int32_t counter = 0;
    m_form->Init(m_roomIni, kFormSection, *this, counter);
    // Assigning a new object first keeps pairs of an earlier load from staying beside those read
    // now.
    m_pairs = cScreenInventaryPair();
    m_pairs.Init(m_roomIni);

    m_answerName.clear();
    m_answerYear.clear();
    if (m_roomIni.SelectSection(kOwnSection)) {
        m_answerName = m_roomIni.GetString("Name");
        m_answerYear = m_roomIni.GetString("Year");
    }
    if (m_answerName.empty() || m_answerYear.empty())
        a_log("CDemoPuzzle : room '%s', section %s: the answers Name and Year are missing",
            m_name.c_str(), kOwnSection);
    // Comes last because it works on the pieces built above. ResetPuzzle is called rather than
    // Reset, so the base room's reset does not run here.
    ResetPuzzle();
}

// Fields and form become null here, so the methods that may run without them test the pointers
// first.
void CDemoPuzzle::ReleaseItemRefs()
{
    m_fields.reset();
    m_form.reset();
    m_menu.Clear();
    m_fader.Clear();
    m_lampItems.clear();
    m_lamps.GetLights().clear();
    m_strip.Init(false, 0.f, nullptr, 0.f);
}

void CDemoPuzzle::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    ResetPuzzle();
}

void CDemoPuzzle::ResetPuzzle()
{
    m_solved = false;
    StartPuzzle();
    m_lamps.Stop();
    m_fader.Clear();
    m_strip.ResetOffset();
    // Solve makes the band faster, so a new start has to put the normal speed back.
    m_strip.SetTargetSpeed(kStripSpeed);
    if (m_fields) {
        m_fields->Reset();
        if (!m_fields->GetBoxes().empty())
            m_fields->SetFocus(m_fields->GetBoxes().front().GetItem());
    }
    m_menu.Reset();
    m_menu.SetVisible(true);
    if (m_form) {
        m_form->ResetSelections();
        m_form->SetEnabled(true);
    }
    // Each board piece "X" may have an item "X_ON" that shows the laid object. These are hidden
    // together with the clearing of the pair lists below, so picture and record agree.
    for (const auto& [screen, inventary] : m_pairs.GetInventaryNames()) {
        (void)inventary;
        if (CSpyItem* placed = FindItem(screen + kPlacedSuffix))
            placed->SetVisible(false);
    }
    m_pairs.GetScreenItems().clear();
    m_pairs.GetInventaryItems().clear();
    if (CSpyItem* plate = FindItem("SolvedPlate"))
        plate->SetVisible(false);
}

void CDemoPuzzle::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    // A wave already running is left alone, so coming back to the room does not start it anew.
    if (!m_lamps.IsRunning())
        m_lamps.Start();
    // Sets the glow at once instead of waiting for the first Update.
    ShowLamps();
}

int32_t CDemoPuzzle::Update(float dt, bool paused)
{
    const int32_t state = CRoomBase::Update(dt, paused);
    if (!IsActive() || paused)
        return state;
    // The decorations move before the state test, so the plate can go on fading in and the band
    // scrolling when the room is no longer in kPlaying.
    m_lamps.Update(dt);
    ShowLamps();
    m_fader.Update(dt);
    m_strip.Update(dt);
    if (m_state != kPlaying)
        return m_state;
    // The form reads the mouse itself: a click that closes a message over it is not a choice.
    if (m_form && !m_solved && !MouseOverInterface())
        m_form->Update(Input());
    if (m_fields && !m_solved)
        m_fields->Update(dt, Input());
    // Last: a button's handler may solve the puzzle. The room's frame found the item under the
    // mouse (none over the panel or a message).
    m_menu.ProcessMouse(m_solved || m_cursorItem ? nullptr : m_focusedItem, Input());
    // Reads m_state again instead of returning the earlier copy, since a button handled just above
    // may have changed it.
    return m_state;
}

bool CDemoPuzzle::MouseOverInterface() const
{
    int32_t x = 0;
    int32_t y = 0;
    if (!m_dialogs || !MousePos(x, y))
        return false;
    CDialogMessage& message = m_dialogs->GetMessageDialog();
    return (message.IsVisible() && message.GetScreenArea().Contains(x, y))
        || m_dialogs->GetPanel().IsPointOverPanel(x, y);
}

// Returning early keeps the base room from also handling an item that the menu, the form or the
// fields deal with. Once solved, everything goes to the base room.
void CDemoPuzzle::UpdateMouse(float dt)
{
    CSpyItem* item = m_focusedItem;
    if (item && !m_solved) {
        const std::string& name = item->GetName();
        const bool button = std::any_of(m_menu.GetEntries().begin(), m_menu.GetEntries().end(),
            [item](const cMenu::Entry& entry) { return entry.item == item || entry.pressed == item; });
        // rfind with position 0 can match only at the start, so this is a prefix test:
        // "empty_cellmenu_3" passes, "my_empty_cellmenu_3" does not.
        if (button || name.rfind(kDemoPuzzleCellPrefix, 0) == 0)
            return;
        // A board piece with nothing laid on it tells what it is for.
        if (LeftPressed() && !m_pairs.GetInventaryName(name).empty()) {
            // A piece without an "_ON" item counts as empty. If the laid object is visible, the
            // click goes on to the tests below and then to the room.
            const CSpyItem* placed = FindItem(name + kPlacedSuffix);
            if (!placed || !placed->IsVisible()) {
                ShowMessage("msg_letter_wanted");
                return;
            }
        }
        if (m_fields) {
            for (const cEditBox& box : m_fields->GetBoxes()) {
                if (box.GetItem() == item) {
                    if (LeftPressed())
                        m_fields->SetFocus(item);
                    // Returns without a click too, so merely pointing at a field does not reach
                    // the room.
                    return;
                }
            }
        }
    }
    CRoomBase::UpdateMouse(dt);
}

void CDemoPuzzle::UpdateMouseWithItem(float dt)
{
    CSpyItem* target = m_focusedItem;
    CSpyItem* cursor = m_cursorItem;
    if (target && cursor && LeftPressed()
        && m_pairs.GetInventaryName(target->GetName()) == cursor->GetName()) {
        // Keyed by name, so laying the same item again replaces its entry instead of adding a
        // second one.
        m_pairs.GetScreenItems()[target->GetName()] = target;
        m_pairs.GetInventaryItems()[cursor->GetName()] = cursor;
        if (CSpyItem* placed = FindItem(target->GetName() + kPlacedSuffix))
            placed->SetVisible(true);
        // The letter is only shown on the desk: the player keeps it.
        if (m_personage && cursor->GoesToInventory())
            m_personage->GetInventory().AddItem(cursor);
        // Without this m_bigCursorItem would still point at the item that is taken off the cursor
        // below.
        if (m_bigCursorItem) {
            m_cursorVisibleInRoom = true;
            m_bigCursorItem = nullptr;
        }
        SetItemOnCursor(nullptr, nullptr, nullptr);
        ShowMessage("msg_letter_placed");
        return;
    }
    CRoomBase::UpdateMouseWithItem(dt);
}

void CDemoPuzzle::RenderItems()
{
    CRoomBase::RenderItems();
    if (m_resources)
        m_strip.Render(*m_resources, m_name, 0xFFFFFFFF);
    // The same condition under which Update feeds the fields, so a caret shows only while typing
    // has an effect.
    if (m_fields && !m_solved && m_state == kPlaying)
        m_fields->RenderCaret();
}

void CDemoPuzzle::Skip()
{
    if (m_state != kPlaying || m_solved)
        return;
    if (m_form)
        m_form->ShowSolution();
    // Both boxes are needed to fill in the answers, but the puzzle is solved even without them.
    if (m_fields && m_fields->GetBoxes().size() >= 2) {
        m_fields->GetBoxes()[0].SetText(m_answerName);
        m_fields->GetBoxes()[1].SetText(m_answerYear);
    }
    Solve(true);
}

// Tests form, name and year in that order and stops at the first failure: with the form right and
// both fields wrong, only "wrong_name" is shown. A missing form, or one that gives no code, is
// reported as "ERROR_1".
bool CDemoPuzzle::CheckSolution()
{
    if (m_solved)
        return true;
    std::vector<std::string> codes;
    if (!m_form || !m_form->CheckAnswers(codes)) {
        ShowMessage(codes.empty() ? std::string("ERROR_1") : codes.front());
        return false;
    }
    const std::deque<cEditBox>* boxes = m_fields ? &m_fields->GetBoxes() : nullptr;
    if (!boxes || boxes->size() < 2 || !SameWords((*boxes)[0].GetText(), m_answerName)) {
        ShowMessage("wrong_name");
        return false;
    }
    if (!SameWords((*boxes)[1].GetText(), m_answerYear)) {
        ShowMessage("wrong_year");
        return false;
    }
    Solve(false);
    return true;
}

void CDemoPuzzle::ClearForm()
{
    if (m_solved)
        return;
    if (m_form)
        m_form->ResetSelections();
    if (m_fields) {
        for (cEditBox& box : m_fields->GetBoxes())
            box.SetText(std::string());
    }
    ShowMessage("msg_cleared");
}

// Both callers test m_solved first, so this runs once between two resets. A missing plate costs
// only the fade; the puzzle still completes.
void CDemoPuzzle::Solve(bool skipped)
{
    // The form stays as marked, its marks in sight; solved, the room no longer updates it, so it
    // takes no more choices.
    m_solved = true;
    if (CSpyItem* plate = FindItem("SolvedPlate"))
        m_fader.AddItem(plate, /* fade in */ 0, kFadeSeconds);
    // 40 * 3 = 120 pixels per second, kept until ResetPuzzle.
    m_strip.SetTargetSpeed(kStripSpeed * 3.f);
    // No win item shown at once: the plate fades in.
    CompletePuzzle(std::string(), skipped);
    ShowMessage("msg_solved");
}

void CDemoPuzzle::ShowLamps()
{
    for (size_t i = 0; i < m_lampItems.size(); ++i)
        m_lampItems[i]->SetAlpha(m_lamps.GetBrightness(i), false);
}

bool CDemoPuzzle::OnCheck(const GUI::EventArgs& args)
{
    (void)args;
    // The result is dropped: the handler returns true for a wrong answer as well.
    CheckSolution();
    return true;
}

bool CDemoPuzzle::OnClear(const GUI::EventArgs& args)
{
    (void)args;
    ClearForm();
    return true;
}

// Everything is read into a local record and applied only afterwards, so a record refused halfway
// leaves the pieces untouched. Both lambdas refer to that local, so they must not be kept beyond
// this call.
void CDemoPuzzle::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // The puzzle's part, read whole before any piece takes its share.
    struct PuzzleRecord {
        bool solved = false;
        cAnimatedLightsWave::Record lamps;
        cItemsFader::Record fader;
        cLoopScroller::Record strip;
        cEditBoxManager::Record fields;
        cMenu::Record menu;
        cCellsManager::Record form;
        cScreenInventaryPair::Record pairs;
    } puzzle;
    const auto read = [this, &puzzle](aByteReader& part, const cLoadContext& context) {
        // The apply step uses fields and form without a test, so a room lacking either has to be
        // refused here.
        if (!part.readFlag(puzzle.solved) || !m_fields || !m_form)
            return false;
        // The chain stops at the first part that fails. Its order must stay that of SaveSelf. The
        // last test refuses, say, 5 saved lights for 4 lamps, which would break the pairing by
        // index.
        return m_lamps.ReadRecord(part, puzzle.lamps)
            && m_fader.ReadRecord(part, context, puzzle.fader)
            && m_strip.ReadRecord(part, context, puzzle.strip)
            && m_fields->ReadRecord(part, context, puzzle.fields)
            && m_menu.ReadRecord(part, context, puzzle.menu)
            && m_form->ReadRecord(part, context, puzzle.form)
            && m_pairs.ReadRecord(part, context, puzzle.pairs)
            && puzzle.lamps.lights.size() == m_lampItems.size();
    };
    const auto apply = [this, &puzzle] {
        m_solved = puzzle.solved;
        m_lamps.Apply(puzzle.lamps);
        m_fader.Apply(puzzle.fader);
        m_strip.Apply(puzzle.strip);
        m_fields->ApplyKeepingCarets(puzzle.fields);
        m_menu.Apply(puzzle.menu);
        m_form->Apply(puzzle.form);
        m_pairs.Apply(puzzle.pairs);
        // The glow is not stored with the lamps' items here but set again from the loaded wave.
        ShowLamps();
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "CDemoPuzzle", { read, apply });
}

// Changing the order or adding a part needs the same change in LoadSelf, and records saved before
// it would no longer fit.
void CDemoPuzzle::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeU8(m_solved ? 1 : 0);
    m_lamps.Save(out);
    m_fader.Save(out);
    m_strip.Save(out);
    if (m_fields)
        m_fields->Save(out);
    m_menu.Save(out);
    if (m_form)
        m_form->Save(out);
    m_pairs.Save(out);
}
