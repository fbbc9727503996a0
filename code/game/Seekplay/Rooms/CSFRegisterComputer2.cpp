/*
 * Runs a records search terminal with a single fixed course: a found search shows a link, and
 * clicking the link swaps the search screen for an article and a continue button. Typing is driven
 * from Update, the link is answered in UpdateMouse, and ShowSearchResult is where the link
 * appears. The link's visibility also decides whether it is offered as a hint, so the hint lists
 * are rebuilt when it is hidden. Saving and loading use the same field order.
 */
#include "Seekplay/Rooms/CSFRegisterComputer2.h"

#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/SpyItem.h"
#include "util/a_bytestream.h"

#include <vector>

A_OBJ_REGISTER(CRoomBase, CSFRegisterComputer2);

namespace {

constexpr const char* kHyperlink = "HYPERLINK";

} // namespace

CSFRegisterComputer2::CSFRegisterComputer2()
{
    m_propertys.m_puzzleRunning = true;
}

CSFRegisterComputer2::~CSFRegisterComputer2() = default;

void CSFRegisterComputer2::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRecordsSearchRoom::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;
    m_hyperlink = LookUp(kHyperlink);
    m_article = LookUp("ARTICLE");
    m_continue = LookUp("CONTINUE_BTN");
}

void CSFRegisterComputer2::ReleaseItemRefs()
{
    // The base drops its own pointers and this class the three it looked up, so none outlives the
    // items.
    CRecordsSearchRoom::ReleaseItemRefs();
    m_hyperlink = nullptr;
    m_article = nullptr;
    m_continue = nullptr;
}

void CSFRegisterComputer2::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRecordsSearchRoom::Reset();
    // After the base reset, so that the reset cannot undo the started puzzle.
    StartPuzzle();
}

void CSFRegisterComputer2::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRecordsSearchRoom::Enter(entryItem);
    m_firstEntry = false;
}

int32_t CSFRegisterComputer2::Update(float dt, bool paused)
{
    if (!paused)
        UpdateSearch(dt);
    return CRecordsSearchRoom::Update(dt, paused);
}

void CSFRegisterComputer2::UpdateMouse(float dt)
{
    if (m_completed)
        return;
    if (m_focusedItem && m_focusedItem->IsName(kHyperlink) && LeftPressed()) {
        HideSearchScreen();
        ShowItem(m_hyperlink, false);
        ShowItem(m_article, true);
        ShowItem(m_continue, true);
        // The link has just been hidden; rebuilding the lists drops it as a hint target at once.
        UpdateHintTargets();
    }
    CRecordsSearchRoom::UpdateMouse(dt);
}

void CSFRegisterComputer2::UpdateHintTargets()
{
    // The base call comes first, and the link is then appended to the end of list 0.
    CRecordsSearchRoom::UpdateHintTargets();
    // The found article opens by its link, which the room answers itself.
    if (m_hyperlink && m_hyperlink->IsVisible() && !m_completed)
        m_hintLists[0].push_back(kHyperlink);
}

void CSFRegisterComputer2::ClickContinue()
{
    ShowMessage("MSG_WIN");
}

void CSFRegisterComputer2::ShowSearchResult()
{
    if (m_resultText)
        m_resultText->SetText(RoomText("TEXT_RESULT"));
    ShowItem(m_hyperlink, true);
    // Without a personage the task text is left alone, but the result is still finished below.
    if (m_personage) {
        m_personage->ChangeRoomInfo(m_name, "RoomTask", "ROOM_TASK_2");
        UpdatePersonageInfo();
    }
    FinishResult();
}

void CSFRegisterComputer2::Skip()
{
    // One keyword text is enough here.
    SkipSearch(1);
}

// ---- Record -------------------------------------------------------------------------------------

void CSFRegisterComputer2::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    SaveBoxes(out);
    // LoadSelf reads these four flags back in this same order, between the boxes and the sounds.
    for (bool flag : { m_firstEntry, m_editing, m_manyArticles, m_completed })
        out.writeU8(flag ? 1 : 0);
    SaveSounds(out);
}

void CSFRegisterComputer2::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    SearchRecord own;
    // Reads into the local record only; the room changes in apply, after the whole chain has
    // succeeded.
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        return ReadBoxes(part, context, own.boxes) && part.readFlag(own.firstEntry)
            && part.readFlag(own.editing) && part.readFlag(own.manyArticles)
            && part.readFlag(own.completed) && ReadSounds(part, own.sounds);
    };
    const auto apply = [this, &own] {
        ApplySearchRecord(own);
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "CSFRegisterComputer2", { read, apply });
}
