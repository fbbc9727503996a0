// CInvestigation carrying out the scripted events: which event is taken, and the action of every
// event class. The events hold only data; here they show dialogs, move the player, change
// personages, tasks, items and score, and put the case into the state that waits on a dialog.
#include "Seekplay/Investigation.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/GlobalMap.h"
#include "Seekplay/Rooms/InvDockets.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SItemFullId.h"
#include "Seekplay/SpyEvents.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundmanager.h"
#include "util/a_log.h"

#include <algorithm>

using namespace SpyEvents;

namespace {

// A sound of the global group when it exists; names that find none are passed over silently, as
// a missing ring tone or task sound only leaves the step quiet.
aSoundBase* FindSound(CResManager* resources, const std::string& name)
{
    aSoundManager* sounds = resources ? resources->GetSoundManager() : nullptr;
    if (name.empty() || !sounds || !sounds->Exists(name))
        return nullptr;
    return sounds->GetSound(name);
}

// Unlike FindSound, there is no existence test here: an unknown name goes on to the image manager,
// and only an empty name or a missing manager is answered with null directly.
const aImage* FindEventImage(CResManager* resources, const std::string& name)
{
    aImageManager* images = resources ? resources->GetImageManager() : nullptr;
    if (name.empty() || !images)
        return nullptr;
    return images->GetImage(name);
}

} // namespace

// Takes at most one event per call. The current room's queue comes first, and the case's own queue
// is looked at only when the room has nothing due. The name passed along, the room's or the
// case's, is the context in which the event's text keys are looked up. The result is that of
// OnEvent, so false can also mean that an event was used up without effect.
bool CInvestigation::ProcessNextEvent()
{
    if (m_currentRoom) {
        if (CSpyEventBase* event = m_currentRoom->GetEventsManager().GetNextEvent()) {
            m_currentEvent = event;
            // Done before the action: an action that fails must not make it due again.
            event->SetDone();
            return OnEvent(event, m_currentRoom->GetName());
        }
    }
    if (CSpyEventBase* event = m_events.GetNextEvent()) {
        m_currentEvent = event;
        event->SetDone();
        return OnEvent(event, m_name);
    }
    return false;
}

// Points go straight into the panel's score, which is read and written back. Nothing is added
// while the current room has a non-zero skip count; without a current room the points do count.
void CInvestigation::AddEventScore(int32_t points)
{
    if (!m_dialogs || (m_currentRoom && m_currentRoom->GetSkipCount() != 0))
        return;
    CDialogSeekplayPanel& panel = m_dialogs->GetPanel();
    panel.SetScore(panel.GetScore() + points);
}

// Compares the event's class name with each known class in turn and carries out the first match.
// Events that need the player's answer follow one pattern: show the dialog, block the room, store
// the state to return to, then set the waiting state. ProcessNextEvent has already marked the
// event done, so a false result does not bring it back.
bool CInvestigation::OnEvent(CSpyEventBase* event, const std::string& context)
{
    if (!event)
        return false;
    // The halves that follow a dialog read the event through this.
    m_currentEvent = event;
    // The static_casts below rest on this string alone, so a new event class needs a class name of
    // its own.
    const std::string kind = event->GetClassName();
    CPersonage* personage = m_personages ? m_personages->GetCurrentPersonage() : nullptr;
    const std::string ownName = personage ? personage->GetName() : std::string();

    // With a text prefix the change is announced by a phone call first, and
    // OnEventChangePersonages has to wait for its end. Without a prefix, or when the call cannot
    // start, the change happens at once.
    if (kind == EChangePersonages::GetClassStaticName()) {
        auto& e = static_cast<EChangePersonages&>(*event);
        // Stored on both paths, because OnEventChangePersonages finishes with ReturnToStoredState
        // whether or not a call came before it.
        StoreReturnState();
        if (!e.m_textIdPrefix.empty() && m_dialogs
            && m_dialogs->GetPhoneRing().StartPhoneSpeak(
                e.m_textIdPrefix, context, ownName, e.m_newPersonages)) {
            Block();
            PlaySound(FindSound(m_resources, e.m_ringtone));
            m_state = kPhoneBeforeChange;
            return true;
        }
        OnEventChangePersonages();
        return true;
    }

    if (kind == ENpcItemIdent::GetClassStaticName()) {
        auto& e = static_cast<ENpcItemIdent&>(*event);
        Block();
        if (m_dialogs) {
            CDialogItemIdent& dialog = m_dialogs->GetItemIdent();
            dialog.SetTextByKey(e.m_textId, context);
            dialog.SetNpcImage(FindEventImage(m_resources, e.m_npcImage));
        }
        // The item leaves the inventory before the dialog is shown, so it is already gone while
        // the player reads.
        if (e.m_isDelItem && personage)
            personage->GetInventory().RemoveItem(e.GetItemInInventory());
        // Null when the item is not found; the dialog is shown all the same. The item that the
        // event opens is a different field, handled by ShowIdentOpenItem.
        m_identifiedItem = m_rooms ? m_rooms->FindItem(e.m_showItem) : nullptr;
        if (m_dialogs)
            m_dialogs->GetItemIdent().Show();
        PlaySound(m_soundDialogShow);
        // Has to come before m_state changes, otherwise the state to return to would be the
        // waiting one. The other waiting events keep the same order.
        StoreReturnState();
        m_state = kItemIdent;
        return true;
    }

    if (kind == EChangePersonageInfo::GetClassStaticName()) {
        auto& e = static_cast<EChangePersonageInfo&>(*event);
        // An empty name means the current personage. A name given explicitly need not be the
        // current one, so the change can prepare somebody the player will switch to later.
        CPersonage* target = e.m_forPersonage.empty()
            ? personage
            : (m_personages ? m_personages->GetPersonage(e.m_forPersonage) : nullptr);
        if (target) {
            const SItemFullId id(e.m_item);
            // The word ROOM in the item part addresses the room itself: "Kitchen:ROOM" changes the
            // info of room Kitchen, while "Kitchen:Knife" changes that of one item in it.
            if (id.item == "ROOM")
                target->ChangeRoomInfo(id.room, e.m_typeInfo, e.m_newInfo);
            else
                target->ChangeItemInfo(id, e.m_typeInfo, e.m_newInfo);
            if (m_currentRoom && id.room == m_currentRoom->GetName()) {
                m_currentRoom->UpdatePersonageInfo();
            } else if (m_currentRoom) {
                // An item of another room may be carried here: what it may now be used on
                // changes what this room hints.
                m_currentRoom->UpdateHintTargets();
            }
        }
        return true;
    }

    if (kind == EPersonagesDialog::GetClassStaticName()) {
        auto& e = static_cast<EPersonagesDialog&>(*event);
        // When the conversation does not start, this returns before anything is blocked or stored,
        // so play goes on with no state to undo.
        if (!m_dialogs
            || !m_dialogs->GetSpeakPersonages().StartPersonagesDialog(
                e.m_textIdPrefix, context, ownName, e.m_personages))
            return false;
        Block();
        StoreReturnState();
        m_state = kConversation;
        return true;
    }

    if (kind == EPersonagesPhoneDialog::GetClassStaticName()) {
        auto& e = static_cast<EPersonagesPhoneDialog&>(*event);
        if (m_dialogs
            && m_dialogs->GetPhoneRing().StartPhoneSpeak(
                e.m_textIdPrefix, context, ownName, e.m_personages)) {
            Block();
            PlaySound(FindSound(m_resources, e.m_ringtone));
            StoreReturnState();
            m_state = kPhoneConversation;
        }
        // The frame that took the call still carries out the panel's command and the room.
        return false;
    }

    if (kind == EShowMessage::GetClassStaticName()) {
        auto& e = static_cast<EShowMessage&>(*event);
        // A message neither blocks the room nor changes the state, so the score is added right
        // away instead of waiting for the message to close.
        if (m_dialogs)
            m_dialogs->ShowMessage(e.m_textId, context, true);
        AddEventScore(e.m_score);
        return true;
    }

    if (kind == EEventForItem::GetClassStaticName()) {
        auto& e = static_cast<EEventForItem&>(*event);
        // Without a portrait there is no dialog to wait for, so the items change in this same
        // call. Otherwise the change is left for after the dialog, and ApplyEventItems then finds
        // the event through m_currentEvent.
        if (e.m_npcImage.empty()) {
            ApplyEventItems();
            return true;
        }
        Block();
        if (m_dialogs) {
            CDialogEventForItem& dialog = m_dialogs->GetEventForItem();
            dialog.SetTextByKey(e.m_textId, context);
            dialog.SetNpcImage(FindEventImage(m_resources, e.m_npcImage));
            dialog.Show();
        }
        PlaySound(m_soundDialogShow);
        StoreReturnState();
        m_state = kEventForItem;
        return true;
    }

    if (kind == EEventForComics::GetClassStaticName()) {
        auto& e = static_cast<EEventForComics&>(*event);
        // The room is left but m_currentRoom keeps pointing at it, so the case still knows where
        // the player was.
        if (m_currentRoom)
            m_currentRoom->Leave();
        // "Group:Track", read as an item identity.
        const SItemFullId music(e.m_comicsMusic);
        // The group lands in the room part and the track in the item part, so "Themes:Intro" is
        // passed on as track Intro, then group Themes.
        if (m_dialogs)
            m_dialogs->GetComics().PlayScene(
                "language:Comics/", e.m_comicsName, true, music.item, music.room);
        StoreReturnState();
        m_state = kComics;
        return true;
    }

    if (kind == EPlayFlash::GetClassStaticName()) {
        auto& e = static_cast<EPlayFlash&>(*event);
        // Without a movie player the event is used up and play goes on as if it had run.
        if (!m_dialogs || !m_dialogs->GetFlashPlayer().PlayFlash(e.m_flashFile, e.m_musicName, ""))
            return false;
        // Reached only once the movie has started; leaving the room or hiding the panel earlier
        // would strand the player when it does not.
        if (m_currentRoom)
            m_currentRoom->Leave();
        m_dialogs->GetPanel().Hide();
        StoreReturnState();
        m_state = kFlash;
        return true;
    }

    if (kind == EMagicStarsChanger::GetClassStaticName()) {
        auto& e = static_cast<EMagicStarsChanger&>(*event);
        // Names that find no item are passed over, and the score is added once for the event, not
        // once per item.
        for (const std::string& name : e.m_items)
            if (CSpyItem* item = m_rooms ? m_rooms->FindItem(name) : nullptr)
                item->SetMagicStars(e.m_showStars);
        AddEventScore(e.m_score);
        return true;
    }

    if (kind == EAddScore::GetClassStaticName()) {
        AddEventScore(static_cast<EAddScore&>(*event).m_score);
        return true;
    }

    if (kind == EDelFromInventory::GetClassStaticName()) {
        auto& e = static_cast<EDelFromInventory&>(*event);
        // Without a current personage there is no inventory to take from, and the event still
        // counts as carried out.
        if (personage)
            for (const std::string& name : e.m_delItems)
                personage->GetInventory().RemoveItem(name);
        return true;
    }

    if (kind == ESetTaskCompleted::GetClassStaticName()) {
        auto& e = static_cast<ESetTaskCompleted&>(*event);
        const SItemFullId id(e.m_taskItem);
        // The item is marked as if the player had clicked, used or picked it. The action word must
        // match exactly; with another word nothing is marked, yet the room is refreshed, the sound
        // plays and the score is added.
        if (personage) {
            if (e.m_actionType == "Click")
                personage->SetItemClicked(id);
            else if (e.m_actionType == "Use")
                personage->SetItemUsed(id);
            else if (e.m_actionType == "Pick")
                personage->SetItemPicked(id);
        }
        // The room takes its picture of the personage's progress from this call, so it follows the
        // marking.
        if (m_currentRoom)
            m_currentRoom->UpdatePersonageInfo();
        PlaySound(FindSound(m_resources, e.m_sound));
        AddEventScore(e.m_score);
        return true;
    }

    if (kind == EChangeVisibleTasks::GetClassStaticName()) {
        auto& e = static_cast<EChangeVisibleTasks&>(*event);
        if (personage) {
            // One flag serves all four lists, hidden tasks as well as shown ones.
            const bool toEnd = e.m_moveShowTaskToBottom;
            // Hiding runs before showing, for inventory and room tasks alike, so a task named in
            // both lists gets the show call last.
            for (const std::string& name : e.m_hideInvTasks)
                personage->ShowInvTask(name, false, toEnd);
            for (const std::string& name : e.m_showInvTasks)
                personage->ShowInvTask(name, true, toEnd);
            for (const std::string& entry : e.m_hideRoomTasks) {
                const SItemFullId id(entry);
                personage->ShowRoomTask(id.room, id.item, false, toEnd);
            }
            for (const std::string& entry : e.m_showRoomTasks) {
                const SItemFullId id(entry);
                personage->ShowRoomTask(id.room, id.item, true, toEnd);
            }
        }
        if (m_currentRoom)
            m_currentRoom->UpdatePersonageInfo();
        return true;
    }

    if (kind == EAddISpyToTask::GetClassStaticName()) {
        auto& e = static_cast<EAddISpyToTask&>(*event);
        // The tasks are generated for the current room, so outside a room, or without a personage,
        // none are made.
        if (personage && m_currentRoom)
            personage->GenISpyTaskInRoom(m_currentRoom->GetName(), e.m_iSpyCount, true);
        if (m_currentRoom)
            m_currentRoom->UpdatePersonageInfo();
        return true;
    }

    if (kind == EJumpToRoom::GetClassStaticName()) {
        auto& e = static_cast<EJumpToRoom&>(*event);
        // The map and back settings are touched only after a successful jump; a failed one leaves
        // the player's ways out as they were.
        if (JumpToRoom(e.m_roomName, e.m_closeUpMode)) {
            // Works in both directions: a jump that does not disable the map allows it again, even
            // if an earlier event had forbidden it.
            m_mapAllowed = !e.m_mapDisable;
            // The history is cleared along with hiding the button, so no earlier step is left to
            // go back to.
            if (e.m_backDisable) {
                m_backHistory.clear();
                if (m_dialogs)
                    m_dialogs->GetPanel().SetBackVisible(false);
            }
            // Two conditions must hold: the case has a map room, and the map is allowed at this
            // moment.
            if (m_dialogs)
                m_dialogs->GetPanel().SetMapEnabled(m_globalMap && m_mapAllowed);
        }
        return true;
    }

    if (kind == ESearchFinish::GetClassStaticName()) {
        auto& e = static_cast<ESearchFinish&>(*event);
        if (m_dialogs) {
            CDialogSearchFinish& dialog = m_dialogs->GetSearchFinish();
            // An empty key sets an empty text on purpose, since the dialog is shared and would
            // otherwise keep the text of its last use.
            if (e.m_textId.empty())
                dialog.SetText(std::wstring());
            else
                dialog.SetTextByKey(e.m_textId, context);
            dialog.Show();
        }
        Block();
        PlaySound(m_soundDialogShow);
        StoreReturnState();
        m_state = kSearchFinished;
        return true;
    }

    if (kind == ELocationFinish::GetClassStaticName()) {
        auto& e = static_cast<ELocationFinish&>(*event);
        CDialogLocFinish* dialog = m_dialogs ? &m_dialogs->GetLocFinish() : nullptr;
        if (dialog) {
            if (e.m_textId.empty())
                dialog->SetText(std::wstring());
            else
                dialog->SetTextByKey(e.m_textId, context);
        }
        // The cast gives null both for a case without a map and for a room of another class, and
        // then the location's marking is skipped. When both flags are set, the hiding call comes
        // last.
        if (auto* map = dynamic_cast<CGlobalMap*>(m_globalMap)) {
            if (e.m_disableOnMap)
                map->DisableLocationForCurrPersonage(m_mapLocation, false);
            if (e.m_hideOnMap)
                map->DisableLocationForCurrPersonage(m_mapLocation, true);
        }
        if (dialog)
            dialog->Show();
        // Looked up by name through FindSound, so a game without this sound only loses the sound;
        // m_soundDialogShow is played in addition.
        PlaySound(FindSound(m_resources, "location_completed"));
        Block();
        PlaySound(m_soundDialogShow);
        StoreReturnState();
        m_state = kLocationFinished;
        return true;
    }

    if (kind == EInvestigationWin::GetClassStaticName()) {
        auto& e = static_cast<EInvestigationWin&>(*event);
        // Without a map the room stays as it is under the completion splash, which blocks it.
        if (e.m_isGoToMap)
            OpenGlobalMap();
        else if (m_currentRoom)
            m_currentRoom->Leave();
        Block();
        if (m_dialogs)
            m_dialogs->GetInvestigationComplete().Start(e.m_isEndGame);
        StoreReturnState();
        m_state = kCaseWon;
        return true;
    }

    if (kind == EInvestigationClose::GetClassStaticName()) {
        // Unopened evidence only gives a warning in the log; the case closes regardless.
        if (m_evidenceBox) {
            if (const uint32_t closed = m_evidenceBox->GetClosedItemsCount())
                a_log("Warning, remain not opened '%u' items in evidence box!", closed);
        }
        Exit();
        // Has to follow Exit, which itself sets the state to kLinked and would overwrite
        // kCaseClosed.
        m_state = kCaseClosed;
        return true;
    }

    if (kind == EShowIntro::GetClassStaticName()) {
        auto& e = static_cast<EShowIntro&>(*event);
        // The event replaces only what it names: an empty title or name key keeps the text the
        // intro already has, such as the one found in Link.
        if (m_resources) {
            if (!e.m_titleId.empty())
                m_intro.titleText = m_resources->GetString(e.m_titleId, context);
            if (!e.m_nameId.empty())
                m_intro.nameText = m_resources->GetString(e.m_nameId, context);
        }
        if (!e.m_sound.empty())
            m_intro.soundName = e.m_sound;
        m_intro.waitAfterIntro = e.m_fadeEnd;
        // Two names are special: NONE makes the intro silent, and DEFAULT keeps whatever sound is
        // already set. Another name is fetched afresh.
        if (m_intro.soundName == "NONE") {
            m_intro.sound = nullptr;
        } else if (m_intro.soundName != "DEFAULT") {
            aSoundManager* sounds = m_resources ? m_resources->GetSoundManager() : nullptr;
            m_intro.sound = sounds ? sounds->GetSound(m_intro.soundName) : nullptr;
        }
        // The progress of the intro is put back to its beginning, as in Start, because it may have
        // run before. It is started here even when the case has no [Intro] section.
        m_intro.phase = 0;
        m_intro.titleAlpha = 0.f;
        m_intro.running = true;
        m_intro.nameAlpha = 0.f;
        m_intro.skipRequested = false;
        m_intro.pauseTimer = 0.f;
        m_state = kIntro;
        m_introWaitTimer = 1.f;
        m_introWaitSpeed = 0.6f;
        return true;
    }

    if (kind == EPuzzleComplete::GetClassStaticName()) {
        const bool visible = static_cast<EPuzzleComplete&>(*event).m_visible;
        // The panel shows the change now, while the room's own property keeps it for that room.
        // EBackVisible below does the same for the back button.
        if (m_dialogs)
            m_dialogs->GetPanel().SetContinueVisible(visible);
        if (m_currentRoom)
            m_currentRoom->GetPropertys().m_puzzleComplete = visible;
        return true;
    }

    if (kind == EBackVisible::GetClassStaticName()) {
        const bool visible = static_cast<EBackVisible&>(*event).m_visible;
        if (m_dialogs)
            m_dialogs->GetPanel().SetBackVisible(visible);
        if (m_currentRoom)
            m_currentRoom->GetPropertys().m_backAllowed = visible;
        return true;
    }

    if (kind == EMapVisible::GetClassStaticName()) {
        // Kept in the case rather than in the room, so it holds across rooms until another event
        // or Start changes it.
        m_mapAllowed = static_cast<EMapVisible&>(*event).m_visible;
        if (m_dialogs)
            m_dialogs->GetPanel().SetMapEnabled(m_globalMap && m_mapAllowed);
        return true;
    }

    // An event of an unknown class ends here: nothing happens, and it is not tried again.
    return false;
}

// Carries out the change itself, either directly from OnEvent or after the phone call. The order
// matters: the room is left first, then the active list, items and tasks change, then a personage
// is selected, and only then is the room or the map entered, so that it opens for the new
// personage.
void CInvestigation::OnEventChangePersonages()
{
    // The cast guards the delayed call: when the current event is null or of another class,
    // nothing is changed.
    auto* e = dynamic_cast<EChangePersonages*>(m_currentEvent);
    if (!e)
        return;
    if (m_currentRoom)
        m_currentRoom->Leave();

    if (m_personages) {
        // Leaving comes before joining, so a name in both lists ends up active.
        for (const std::string& name : e->m_quitPersonages)
            m_personages->RemoveActivePersonage(name);
        for (const std::string& name : e->m_newPersonages)
            m_personages->AddActivePersonage(name);

        // An unknown name is logged and gives null, so one bad entry costs only that entry and the
        // loops below go on.
        const auto findPersonage = [this](const std::string& name) {
            CPersonage* found = m_personages->GetPersonage(name);
            if (!found)
                a_log("CInvestigation::OnEventChangePersonages(). Personage '%s' not exist!",
                    name.c_str());
            return found;
        };
        // Both sides are looked up before the item is taken, so an unknown receiver leaves it with
        // its owner instead of losing it. RemoveItem hands back the item itself, which then goes
        // into the other inventory.
        for (const EChangePersonages::ItemTransfer& transfer : e->m_sendItems) {
            CPersonage* from = findPersonage(transfer.from);
            CPersonage* to = findPersonage(transfer.to);
            if (!from || !to)
                continue;
            if (CSpyItem* item = from->GetInventory().RemoveItem(transfer.item))
                to->GetInventory().AddItem(item);
            else
                a_log("CInvestigation::FrameMove(). Change personage event, item '%s' not exist!",
                    transfer.item.c_str());
        }
        for (const std::string& entry : e->m_sendFinishedTasks) {
            // "Personage:Task", read as an item identity.
            const SItemFullId id(entry);
            // The parts are reused: for "Guard:FindKey" the room part is the personage Guard and
            // the item part is the task FindKey.
            CPersonage* owner = findPersonage(id.room);
            if (owner && !owner->CompleteInvTask(id.item))
                a_log("CInvestigation::OnEventChangePersonages(). Personage '%s', task '%s' not "
                      "exist!",
                    id.room.c_str(), id.item.c_str());
        }
    }

    // The ring may still be sounding from the call started in OnEvent, so it is stopped by the
    // same name.
    if (aSoundBase* ringtone = FindSound(m_resources, e->m_ringtone))
        ringtone->Stop();

    if (!e->m_newPersonages.empty()) {
        // Only the first newcomer is selected; others in the list become active but wait to be
        // chosen.
        SelectPersonage(e->m_newPersonages.front());
    } else if (m_personages) {
        // Nobody new: the current personage stays when still active, else the first active one.
        const auto& active = m_personages->GetActivePersonages();
        CPersonage* current = m_personages->GetCurrentPersonage();
        // The current personage may have been among those who quit, hence the search in the active
        // list. SelectPersonage is called even when the choice stays the same. With an empty list
        // nobody is selected.
        if (current && std::find(active.begin(), active.end(), current->GetName()) != active.end())
            SelectPersonage(current->GetName());
        else if (!active.empty())
            SelectPersonage(active.front());
    }

    // A game without a travel map has nowhere else to go: the room is entered again.
    if (e->m_isGoToMap && m_globalMap) {
        OpenGlobalMap();
        // Leaving here skips the room's re-entry and the stored state, which would otherwise
        // replace the one set by the map.
        return;
    }
    if (m_currentRoom)
        m_currentRoom->Enter(nullptr);
    Unblock();
    ReturnToStoredState();
}

// Second half of EEventForItem, which reads its data from m_currentEvent; with another event there
// it does nothing. The hidden item is handled before the shown one, so if both name the same item
// it ends visible. The score is added even when neither item is found.
void CInvestigation::ApplyEventItems()
{
    auto* e = dynamic_cast<EEventForItem*>(m_currentEvent);
    if (!e)
        return;
    const auto setVisible = [this](const std::string& name, bool visible) {
        CSpyItem* item = name.empty() || !m_rooms ? nullptr : m_rooms->FindItem(name);
        if (!item)
            return;
        item->SetVisible(visible);
        if (m_currentRoom)
            m_currentRoom->UpdatePersonageInfo();
    };
    setVisible(e->m_hideItem, false);
    setVisible(e->m_showItem, true);
    AddEventScore(e->m_score);
}

// Follows an identification: makes the event's open item visible, if one is named and found. It
// does nothing when the current event is not an ENpcItemIdent.
void CInvestigation::ShowIdentOpenItem()
{
    const auto* e = dynamic_cast<const ENpcItemIdent*>(m_currentEvent);
    if (!e || e->m_openItem.empty() || !m_rooms)
        return;
    if (CSpyItem* item = m_rooms->FindItem(e->m_openItem))
        item->SetVisible(true);
}
