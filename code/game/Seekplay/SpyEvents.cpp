/*
 * Fills in the data of the scripted events from the current section of the options file and makes
 * their classes known to the object factory. A created event first gets its context, where some
 * classes replace the modes of their condition keys; the base then reads those conditions and
 * calls ReadOwnKeys for the values of the action. That order matters, because the modes decide how
 * a condition key is read, and one class takes a value from a condition already read. Nothing here
 * carries out an action: the values stay in the members for the investigation to use.
 */
#include "Seekplay/SpyEvents.h"

#include "util/a_log.h"

namespace SpyEvents {

namespace {

// Short names for the three key modes, held as int32_t because SetKeyModes and the key readers
// take plain integers.
constexpr int32_t kOpt = CSpyEventBase::kOptional;
constexpr int32_t kReq = CSpyEventBase::kRequired;
constexpr int32_t kSpyEventsOff = CSpyEventBase::kUnused;

} // namespace

void EAddISpyToTask::ReadOwnKeys(const aOptionsFile& file)
{
    // A missing required key is only logged: the count becomes 0 and reading goes on, so the event
    // still exists with that value.
    m_iSpyCount = ReadKeyInt(file, "ISpyCount", kReq, 0);
}

void EAddScore::ReadOwnKeys(const aOptionsFile& file)
{
    m_score = ReadKeyInt(file, "AddScore", kReq, 0);
}

void EBackVisible::SetContext(CInvestigation* investigation, CSpyEventsManager* manager)
{
    CSpyEventBase::SetContext(investigation, manager);
    // The arguments are location, close-up, close message, inventory item and personage, which is
    // not the order of the ConditionKey enum. All are plain integers, so a swapped pair would
    // compile and put the wrong mode on a condition.
    SetKeyModes(kOpt, kSpyEventsOff, kOpt, kSpyEventsOff, kOpt);
}

void EBackVisible::ReadOwnKeys(const aOptionsFile& file)
{
    m_disable = ReadKeyBool(file, "Disable", kOpt, false);
    m_visible = ReadKeyBool(file, "Visible", kOpt, false);
}

void EChangePersonageInfo::ReadOwnKeys(const aOptionsFile& file)
{
    // The only key of this class that may be absent without a log line; each of the three below is
    // reported separately when missing and becomes empty.
    m_forPersonage = ReadKeyString(file, "ForPersonage", kOpt, "");
    m_item = ReadKeyString(file, "Item", kReq, "");
    m_typeInfo = ReadKeyString(file, "TypeInfo", kReq, "");
    m_newInfo = ReadKeyString(file, "NewInfo", kReq, "");
}

void EChangePersonages::ReadOwnKeys(const aOptionsFile& file)
{
    ReadKeyList(file, "QuitPersonages", kOpt, m_quitPersonages);
    ReadKeyList(file, "NewPersonages", kOpt, m_newPersonages);
    m_textIdPrefix = ReadKeyString(file, "TextIdPrefix", kOpt, "");
    m_ringtone = ReadKeyString(file, "Ringtone", kOpt, "");
    // An absent key gives true, so a section has to say 0 to turn this off. EInvestigationWin and
    // ESearchFinish read the same key with false as the default.
    m_isGoToMap = ReadKeyBool(file, "IsGoToMap", kOpt, true);
    // The raw entries are needed only until they are split into transfers, so they stay local. The
    // list reader splits at blanks as well as commas, so an entry must be written without spaces:
    // "Bob:Key > Ann" arrives as three entries, and each is dropped.
    StringList entries;
    ReadKeyList(file, "SendItemsList", kOpt, entries);
    ReadSendItemsList(entries);
    ReadKeyList(file, "SendFinishedTasks", kOpt, m_sendFinishedTasks);
}

void EChangePersonages::ReadSendItemsList(const StringList& entries)
{
    // ReadKeyList empties the lists it fills, but this one is filled by hand; without the clear, a
    // second read would append the same transfers again.
    m_sendItems.clear();
    for (const std::string& entry : entries) {
        const size_t arrow = entry.find('>');
        const size_t colon = entry.find(':');
        // A colon after the arrow would put part of the receiver into the item.
        if (arrow == std::string::npos || colon == std::string::npos || colon > arrow) {
            // Only this entry is lost; the ones before and after it are kept in their order.
            a_log("EChangePersonages::ReadFromIniFile(). Error in expression: %s", entry.c_str());
            continue;
        }
        // The braces follow the field order from, to, item, not the order in the text. For
        // "Bob:Key>Ann" the colon is at 3 and the arrow at 7: from is "Bob", to is "Ann", and item
        // is the 7 - 3 - 1 = 3 characters starting at 4, "Key". The first colon and the first
        // arrow count, so "Bob:Box:Key>Ann" gives the item "Box:Key".
        m_sendItems.push_back(ItemTransfer { entry.substr(0, colon), entry.substr(arrow + 1),
            entry.substr(colon + 1, arrow - colon - 1) });
    }
}

void EChangeVisibleTasks::ReadOwnKeys(const aOptionsFile& file)
{
    ReadKeyList(file, "HideRoomTasks", kOpt, m_hideRoomTasks);
    ReadKeyList(file, "ShowRoomTasks", kOpt, m_showRoomTasks);
    ReadKeyList(file, "HideInvTasks", kOpt, m_hideInvTasks);
    ReadKeyList(file, "ShowInvTasks", kOpt, m_showInvTasks);
    m_moveShowTaskToBottom = ReadKeyBool(file, "MoveShowTaskToBottom", kOpt, false);
}

void EDelFromInventory::ReadOwnKeys(const aOptionsFile& file)
{
    ReadKeyList(file, "DelItems", kReq, m_delItems);
}

void EEventForComics::ReadOwnKeys(const aOptionsFile& file)
{
    m_comicsName = ReadKeyString(file, "ComicsName", kReq, "");
    m_comicsMusic = ReadKeyString(file, "ComicsMusic", kOpt, "");
}

void EEventForItem::ReadOwnKeys(const aOptionsFile& file)
{
    // No key of this class is required, so a section may give any subset of them and nothing is
    // logged for the rest.
    m_npcImage = ReadKeyString(file, "NPC_Image", kOpt, "");
    m_textId = ReadKeyString(file, "TextId", kOpt, "");
    m_hideItem = ReadKeyString(file, "HideItem", kOpt, "");
    m_showItem = ReadKeyString(file, "ShowItem", kOpt, "");
    m_score = ReadKeyInt(file, "AddScore", kOpt, 0);
}

void EInvestigationClose::SetContext(CInvestigation* investigation, CSpyEventsManager* manager)
{
    CSpyEventBase::SetContext(investigation, manager);
    // With no ReadOwnKeys of its own, this class differs from the base only in these modes: the
    // close message and the inventory item can be tested, and the other three keys are reported if
    // given.
    SetKeyModes(kSpyEventsOff, kSpyEventsOff, kOpt, kOpt, kSpyEventsOff);
}

void EInvestigationWin::SetContext(CInvestigation* investigation, CSpyEventsManager* manager)
{
    CSpyEventBase::SetContext(investigation, manager);
    SetKeyModes(kSpyEventsOff, kSpyEventsOff, kOpt, kOpt, kSpyEventsOff);
}

void EInvestigationWin::ReadOwnKeys(const aOptionsFile& file)
{
    m_isEndGame = ReadKeyBool(file, "IsEndGame", kOpt, false);
    m_isGoToMap = ReadKeyBool(file, "IsGoToMap", kOpt, false);
}

void EJumpToRoom::ReadOwnKeys(const aOptionsFile& file)
{
    m_roomName = ReadKeyString(file, "JumpRoomName", kReq, "");
    m_closeUpMode = ReadKeyBool(file, "CloseUpMode", kOpt, false);
    m_backDisable = ReadKeyBool(file, "BackDisable", kOpt, false);
    m_mapDisable = ReadKeyBool(file, "MapDisable", kOpt, false);
    // Only a warning: with both keys set to 1, both flags stay true and are handed on as read.
    if (m_backDisable && m_closeUpMode)
        a_log("%s. Warning, parameter 'CloseUpMode' conflict with 'BackDisable'!",
            "SpyEvents::EJumpToRoom::ReadFromIniFile");
}

void ELocationFinish::ReadOwnKeys(const aOptionsFile& file)
{
    // Absent means true here, matching the member's initial value in the class; change the two
    // together.
    m_disableOnMap = ReadKeyBool(file, "DisableOnMap", kOpt, true);
    m_hideOnMap = ReadKeyBool(file, "HideOnMap", kOpt, false);
    m_textId = ReadKeyString(file, "TextId", kOpt, "");
}

void EMagicStarsChanger::SetContext(CInvestigation* investigation, CSpyEventsManager* manager)
{
    CSpyEventBase::SetContext(investigation, manager);
    // The third argument turns off the wait for a closed message, which the other SetContext
    // overrides here leave optional.
    SetKeyModes(kSpyEventsOff, kSpyEventsOff, kSpyEventsOff, kOpt, kOpt);
}

void EMagicStarsChanger::ReadOwnKeys(const aOptionsFile& file)
{
    ReadKeyList(file, "Items", kReq, m_items);
    m_showStars = ReadKeyBool(file, "ShowStars", kOpt, false);
    m_score = ReadKeyInt(file, "AddScore", kOpt, 0);
}

void EMapVisible::SetContext(CInvestigation* investigation, CSpyEventsManager* manager)
{
    CSpyEventBase::SetContext(investigation, manager);
    SetKeyModes(kOpt, kSpyEventsOff, kOpt, kSpyEventsOff, kOpt);
}

void EMapVisible::ReadOwnKeys(const aOptionsFile& file)
{
    m_visible = ReadKeyBool(file, "Visible", kOpt, false);
}

void ENpcItemIdent::SetContext(CInvestigation* investigation, CSpyEventsManager* manager)
{
    CSpyEventBase::SetContext(investigation, manager);
    // The inventory item is required because it doubles as the item to identify, so a section
    // without it is reported.
    SetKeyModes(kOpt, kOpt, kOpt, kReq, kOpt);
}

void ENpcItemIdent::ReadOwnKeys(const aOptionsFile& file)
{
    m_npcImage = ReadKeyString(file, "NPC_Image", kReq, "");
    m_textId = ReadKeyString(file, "TextId", kReq, "");
    // Copied from the condition, not read from a key of its own. This works because the base's
    // keys are read before this method runs; called earlier, it would copy an old or empty name.
    m_identItem = m_itemInInventory;
    m_showItem = ReadKeyString(file, "ShowItem", kReq, "");
    m_isDelItem = ReadKeyBool(file, "IsDelItem", kOpt, false);
    m_openItem = ReadKeyString(file, "OpenItem", kOpt, "");
}

void EPersonagesDialog::ReadOwnKeys(const aOptionsFile& file)
{
    ReadKeyList(file, "DialogWithPersonages", kReq, m_personages);
    m_textIdPrefix = ReadKeyString(file, "TextIdPrefix", kReq, "");
}

void EPersonagesPhoneDialog::ReadOwnKeys(const aOptionsFile& file)
{
    ReadKeyList(file, "DialogWithPersonages", kReq, m_personages);
    m_textIdPrefix = ReadKeyString(file, "TextIdPrefix", kReq, "");
    m_ringtone = ReadKeyString(file, "Ringtone", kReq, "");
}

void EPlayFlash::ReadOwnKeys(const aOptionsFile& file)
{
    m_flashFile = ReadKeyString(file, "FlashFile", kReq, "");
    m_musicName = ReadKeyString(file, "MusicName", kOpt, "");
}

void EPuzzleComplete::SetContext(CInvestigation* investigation, CSpyEventsManager* manager)
{
    CSpyEventBase::SetContext(investigation, manager);
    SetKeyModes(kOpt, kSpyEventsOff, kOpt, kSpyEventsOff, kOpt);
}

void EPuzzleComplete::ReadOwnKeys(const aOptionsFile& file)
{
    // Required, while EMapVisible reads the same key as optional: a missing key gives false in
    // both, but is logged only here.
    m_visible = ReadKeyBool(file, "Visible", kReq, false);
}

void ESearchFinish::SetContext(CInvestigation* investigation, CSpyEventsManager* manager)
{
    CSpyEventBase::SetContext(investigation, manager);
    // The room is required here, so a section without Location is reported when it is read.
    SetKeyModes(kReq, kSpyEventsOff, kOpt, kOpt, kOpt);
}

void ESearchFinish::ReadOwnKeys(const aOptionsFile& file)
{
    m_isGoToMap = ReadKeyBool(file, "IsGoToMap", kOpt, false);
    m_textId = ReadKeyString(file, "TextId", kOpt, "");
}

void ESetTaskCompleted::ReadOwnKeys(const aOptionsFile& file)
{
    m_taskItem = ReadKeyString(file, "TaskItem", kReq, "");
    m_actionType = ReadKeyString(file, "ActionType", kReq, "");
    m_sound = ReadKeyString(file, "Sound", kOpt, "");
    m_score = ReadKeyInt(file, "AddScore", kOpt, 0);
}

void EShowIntro::SetContext(CInvestigation* investigation, CSpyEventsManager* manager)
{
    CSpyEventBase::SetContext(investigation, manager);
    SetKeyModes(kOpt, kSpyEventsOff, kOpt, kSpyEventsOff, kOpt);
}

void EShowIntro::ReadOwnKeys(const aOptionsFile& file)
{
    m_titleId = ReadKeyString(file, "TitleId", kOpt, "");
    m_nameId = ReadKeyString(file, "NameId", kOpt, "");
    // A missing key gives the text "DEFAULT" and not an empty one, unlike the Sound key of
    // ESetTaskCompleted.
    m_sound = ReadKeyString(file, "Sound", kOpt, "DEFAULT");
    m_fadeEnd = ReadKeyBool(file, "FadeEnd", kOpt, false);
}

void EShowMessage::ReadOwnKeys(const aOptionsFile& file)
{
    m_textId = ReadKeyString(file, "TextId", kReq, "");
    m_score = ReadKeyInt(file, "AddScore", kOpt, 0);
}

} // namespace SpyEvents

// Each line registers one class with the factory under the common base, so that the manager can
// create it from a section name equal to its class key. A new event class needs its own line here
// as well as its declaration.
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EAddISpyToTask);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EAddScore);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EBackVisible);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EChangePersonageInfo);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EChangePersonages);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EChangeVisibleTasks);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EDelFromInventory);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EEventForComics);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EEventForItem);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EInvestigationClose);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EInvestigationWin);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EJumpToRoom);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::ELocationFinish);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EMagicStarsChanger);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EMapVisible);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::ENpcItemIdent);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EPersonagesDialog);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EPersonagesPhoneDialog);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EPlayFlash);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EPuzzleComplete);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::ESearchFinish);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::ESetTaskCompleted);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EShowIntro);
A_OBJ_REGISTER(CSpyEventBase, SpyEvents::EShowMessage);
