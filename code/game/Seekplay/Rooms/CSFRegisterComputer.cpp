/*
 * Runs a records search terminal whose items, title and follow-up steps depend on a variant number
 * read from the room's settings. The number picks the item names that BindVariantItems looks up,
 * and ShowSearchResult and StepVariant then branch on it. Progress after a result is held mostly
 * in the visibility of signal items: StepVariant sees one showing, acts and hides it, so each
 * signal is answered once. Update refreshes the message flag before stepping, because several
 * steps wait for a message to close. The variant must be known before the items are bound, and a
 * loaded record that changes it binds them again.
 */
#include "Seekplay/Rooms/CSFRegisterComputer.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/SpyItem.h"
#include "gui/a_guiserver.h"
#include "util/a_bytestream.h"

#include <string>
#include <vector>

A_OBJ_REGISTER(CRoomBase, CSFRegisterComputer);

namespace {

constexpr const char* kSetupSection = "SETUP";
constexpr const char* kIndexIn = "#H_INDEX_IN";
constexpr const char* kV2d5In = "#H_V2D5_IN";

} // namespace

CSFRegisterComputer::CSFRegisterComputer()
{
    // Skip is offered once the room's data shows its signal.
    m_propertys.m_puzzleRunning = false;
}

CSFRegisterComputer::~CSFRegisterComputer() = default;

void CSFRegisterComputer::ReadSetup()
{
    // BindVariantItems builds item names from this number, so it has to be read before the items
    // are bound. Without the key it is 0, which has no steps and no result text.
    m_taskVariant = m_roomExtIni.GetIntDef(kSetupSection, "inv", 0);
}

void CSFRegisterComputer::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRecordsSearchRoom::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;
    // Comes after the state test: a room that did not reach kLoaded gets no item lookups and its
    // pointers stay null.
    BindVariantItems();
}

void CSFRegisterComputer::BindVariantItems()
{
    const int32_t v = m_taskVariant;
    // For a variant outside these three, input and search stay null and StepVariant does nothing.
    const bool stepped = v == 2 || v == 3 || v == 5;
    const std::string suffix = std::to_string(v);
    // Only the variant's own items must be there: the others are taken quietly when present.
    const auto take = [this](bool needed, const std::string& name) {
        return needed ? LookUp(name.c_str()) : FindItem(name);
    };
    m_parts.solveButton = LookUp("SOLVE_BTN");
    m_parts.titleText = take(stepped, "TITLE_TEXT");
    m_parts.indexIn = take(v != 5, kIndexIn);
    m_parts.v2d5In = FindItem(kV2d5In);
    m_parts.indexOut = take(v == 2 || v == 5, "#H_INDEX_OUT");
    m_parts.v1d3In = take(v == 2, "#H_V1D3_IN");
    // The name carries the variant number: 2 gives "INPUT_INV2" and "SEARCH_INV2". A loaded record
    // with another number therefore needs a new lookup.
    m_parts.input = stepped ? LookUp(("INPUT_INV" + suffix).c_str()) : nullptr;
    m_parts.search = stepped ? LookUp(("SEARCH_INV" + suffix).c_str()) : nullptr;
    m_parts.plug = take(v == 2, "PLUG_FOR_RULLAMSG");
    m_parts.cdYellow = take(v == 3, "SHOW_TASK_CD_YELLOW");
}

void CSFRegisterComputer::ReleaseItemRefs()
{
    CRecordsSearchRoom::ReleaseItemRefs();
    // Assigning a fresh Items sets all the pointers to null together, so a field added to the
    // struct is released here without further code.
    m_parts = Items();
}

void CSFRegisterComputer::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRecordsSearchRoom::Reset();
    m_messageShown = false;
    m_indexInClicked = false;
    // A fresh run offers Skip again only once the data shows its signal.
    m_propertys.m_puzzleRunning = false;
}

void CSFRegisterComputer::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRecordsSearchRoom::Enter(entryItem);
    if (m_firstEntry) {
        // Cleared for variant 5 too, so the entry counts as made even when nothing is shown.
        m_firstEntry = false;
        if (m_taskVariant != 5)
            ShowItem(m_parts.indexIn, true);
    }
}

int32_t CSFRegisterComputer::Update(float dt, bool paused)
{
    // A completed or inactive room skips typing and steps and only runs the base frame.
    if (!m_completed && IsActive()) {
        // Only typing stops during a pause; the signal checks and the variant's steps below still
        // run.
        if (!paused)
            UpdateSearch(dt);
        // Read anew each frame and before StepVariant, whose steps wait on it. Without a dialogs
        // manager it is false, so the steps then run on without waiting.
        m_messageShown = m_dialogs && m_dialogs->GetMessageDialog().IsVisible();
        if (m_parts.solveButton && m_parts.solveButton->IsVisible()) {
            m_propertys.m_puzzleRunning = true;
            if (m_dialogs)
                m_dialogs->GetPanel().SetSolveVisible(true);
            // The button serves as a signal only. Hiding it means the panel is told once for each
            // time it is shown, while m_puzzleRunning keeps the result.
            m_parts.solveButton->SetVisible(false);
        }
        StepVariant();
    }
    return CRecordsSearchRoom::Update(dt, paused);
}

void CSFRegisterComputer::SetTitle(const char* key)
{
    if (m_parts.titleText)
        m_parts.titleText->SetText(RoomText(key));
}

void CSFRegisterComputer::Play(CSpyItem* item)
{
    if (!item)
        return;
    item->SetVisible(true);
    item->PlayAnim(true);
}

// Takes at most one branch per frame. That matters where a branch opens a message and shows the
// next signal together: the next branch is tested only after Update has refreshed m_messageShown,
// so it waits for that message.
void CSFRegisterComputer::StepVariant()
{
    const auto visible = [](const CSpyItem* item) { return item && item->IsVisible(); };
    switch (m_taskVariant) {
    case 2:
        if (visible(m_parts.v1d3In) && !m_parts.v1d3In->IsAnimPlaying()) {
            // Tested first, so a frame that restarts this animation does no other step; the steps
            // below get their turn while it is playing.
            m_parts.v1d3In->PlayAnim(true);
        } else if (visible(m_parts.input)) {
            SetTitle("TITLE_INV2_TEXT");
            // Hiding the signal keeps the title from being set again every frame.
            m_parts.input->SetVisible(false);
        } else if (visible(m_parts.search) && !m_messageShown) {
            m_parts.search->SetVisible(false);
            HideSearchScreen();
            ShowMessage("MSG_INV2_INPUT_V1D3");
            // The plug is the marker for the last step. In full: the search item shows and its
            // message closes, the screen is hidden and a second message opens with the plug, that
            // message closes, and "#H_INDEX_OUT" plays.
            ShowItem(m_parts.plug, true);
        } else if (visible(m_parts.plug) && !m_messageShown) {
            Play(m_parts.indexOut);
            m_parts.plug->SetVisible(false);
        }
        break;
    case 3:
        // The search item is not handled for this variant, so the one ShowSearchResult shows is
        // left showing by these steps.
        if (visible(m_parts.input)) {
            SetTitle("TITLE_INV3_TEXT");
            m_parts.input->SetVisible(false);
        }
        break;
    case 5:
        // Here the search step goes before the title step. If both signals show and no message is
        // open, the title waits one frame.
        if (visible(m_parts.search) && !m_messageShown) {
            m_parts.search->SetVisible(false);
            Play(m_parts.indexOut);
            HideSearchScreen();
        } else if (visible(m_parts.input)) {
            SetTitle("TITLE_INV5_TEXT");
            m_parts.input->SetVisible(false);
        }
        break;
    default:
        break;
    }
}

void CSFRegisterComputer::UpdateMouse(float dt)
{
    if (m_completed)
        return;
    CSpyItem* item = m_focusedItem;
    if (item && LeftPressed()) {
        if (item->IsName(kIndexIn) && !m_indexInClicked) {
            item->SetMagicStars(false);
            item->PlayAnim(true);
            m_indexInClicked = true;
            // The click ends here and the base never sees it. Later clicks on this item fail the
            // flag test and go to the base like those on other items.
            return;
        }
        if (item->IsName(kV2d5In)) {
            item->SetMagicStars(false);
            item->PlayAnim(true);
            return;
        }
    }
    CRecordsSearchRoom::UpdateMouse(dt);
}

void CSFRegisterComputer::ClickContinue()
{
    // Variant 2 has nothing to add on this click.
    if (m_taskVariant == 3 && m_dialogs)
        m_dialogs->GetPanel().SetBackVisible(false);
    if (m_taskVariant == 5)
        ShowMessage("MSG_INV5_FAXFORVESKA");
}

void CSFRegisterComputer::ShowSearchResult()
{
    // Takes keyboard focus and the mouse-over state from the widgets before the result appears.
    if (GUI::Server* gui = GUI::Server::Get()) {
        gui->SetFocus(nullptr);
        gui->SetMouseOverWidget(nullptr);
    }
    switch (m_taskVariant) {
    case 2:
        if (m_resultText)
            m_resultText->SetText(RoomText("TEXT_INV2_RESULT"));
        ShowItem(m_parts.search, true);
        ShowMessage("MSG_INV2_SKELLAN");
        break;
    case 3:
        if (m_resultText)
            m_resultText->SetText(RoomText("TEXT_INV3_RESULT"));
        ShowItem(m_parts.search, true);
        ShowItem(m_parts.cdYellow, true);
        ShowMessage("MSG_INV3_FINDDISK5");
        // The property is set even when the room is not active; the panel below is touched only
        // while it is.
        m_propertys.m_backAllowed = false;
        if (m_dialogs && IsActive())
            m_dialogs->GetPanel().SetBackVisible(false);
        break;
    case 5:
        if (m_resultText)
            m_resultText->SetText(RoomText("TEXT_INV5_RESULT"));
        ShowItem(m_parts.search, true);
        ShowMessage("MSG_INV5_FINDDISK");
        break;
    default:
        break;
    }
    // Runs for an unknown variant as well, after no text and no message of its own.
    FinishResult();
}

void CSFRegisterComputer::Skip()
{
    // The argument says how many keyword texts are typed in, here one for each of the kBoxes
    // boxes.
    SkipSearch(kBoxes);
}

// ---- Record -------------------------------------------------------------------------------------

void CSFRegisterComputer::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    // Calls CRoomBase directly because the search data is written by the two helpers, with this
    // class's fields between them. The order must match the read step in LoadSelf.
    CRoomBase::SaveSelf(system, out);
    SaveBoxes(out);
    out.writeI32(m_taskVariant);
    for (bool flag :
        { m_firstEntry, m_editing, m_messageShown, m_indexInClicked, m_manyArticles, m_completed })
        out.writeU8(flag ? 1 : 0);
    SaveSounds(out);
}

void CSFRegisterComputer::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        SearchRecord search;
        int32_t variant = 0;
        bool messageShown = false;
        bool indexInClicked = false;
    } own;
    // Fills only the local record, so a record that breaks off halfway leaves the room's members
    // as they were. The chain of && both fixes the field order and stops at the first bad field.
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        SearchRecord& search = own.search;
        if (!ReadBoxes(part, context, search.boxes))
            return false;
        own.variant = part.readI32();
        return !part.failed() && part.readFlag(search.firstEntry) && part.readFlag(search.editing)
            && part.readFlag(own.messageShown) && part.readFlag(own.indexInClicked)
            && part.readFlag(search.manyArticles) && part.readFlag(search.completed)
            && ReadSounds(part, search.sounds);
    };
    const auto apply = [this, &own] {
        ApplySearchRecord(own.search);
        // Compared before the member is overwritten, and bound after it, since BindVariantItems
        // reads the member. A record with 5 loaded into a room set up as 2 swaps "INPUT_INV2" for
        // "INPUT_INV5".
        const bool otherVariant = own.variant != m_taskVariant;
        m_taskVariant = own.variant;
        if (otherVariant)
            BindVariantItems();
        m_messageShown = own.messageShown;
        m_indexInClicked = own.indexInClicked;
        // Last, so the panel is shown from the restored state.
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "CSFRegisterComputer", { read, apply });
}
