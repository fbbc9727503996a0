// The kinds of story step an "_events.ini" section can name, each under its class key (the
// section name). Every class keeps the base's conditions and done flag and adds the values its
// action needs; the classes hold data only, the investigation carries out the actions. None of
// these values is saved: they are read again from the file at every load.
//
// Defaults are empty texts and lists, false and 0, except where a reader below says otherwise.
// Each class reads its own keys (ReadOwnKeys) after the base's, in the order listed.
#pragma once

#include "Seekplay/SpyEventBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SpyEvents {

// `ISpyCount` (required).
class EAddISpyToTask : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("AddISpyToTask")
    std::string GetClassName() const override { return GetClassStaticName(); }

    int32_t m_iSpyCount = 0;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `AddScore` (required).
class EAddScore : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("AddScore")
    std::string GetClassName() const override { return GetClassStaticName(); }

    int32_t m_score = 0;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `Disable`, `Visible`. No close-up or inventory condition.
class EBackVisible : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("BackVisible")
    std::string GetClassName() const override { return GetClassStaticName(); }
    void SetContext(CInvestigation* investigation, CSpyEventsManager* manager) override;

    bool m_disable = false;
    bool m_visible = false;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `ForPersonage`; `Item`, `TypeInfo`, `NewInfo` (required).
class EChangePersonageInfo : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("ChangePersonageInfo")
    std::string GetClassName() const override { return GetClassStaticName(); }

    std::string m_forPersonage;
    std::string m_item;
    std::string m_typeInfo;
    std::string m_newInfo;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `QuitPersonages`, `NewPersonages`, `TextIdPrefix`, `Ringtone`, `IsGoToMap` (default true),
// `SendItemsList` (entries "From:Item>To"), `SendFinishedTasks`.
class EChangePersonages : public CSpyEventBase {
public:
    struct ItemTransfer {
        std::string from;
        std::string to;
        std::string item;
    };

    A_OBJ_CLASS_KEY("ChangePersonages")
    std::string GetClassName() const override { return GetClassStaticName(); }

    StringList m_quitPersonages;
    StringList m_newPersonages;
    std::vector<ItemTransfer> m_sendItems;
    StringList m_sendFinishedTasks;
    std::string m_textIdPrefix;
    std::string m_ringtone;
    bool m_isGoToMap = true;

private:
    // The transfers of the entries in order; a malformed entry is logged and dropped.
    void ReadSendItemsList(const StringList& entries);

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `HideRoomTasks`, `ShowRoomTasks`, `HideInvTasks`, `ShowInvTasks`, `MoveShowTaskToBottom`.
class EChangeVisibleTasks : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("ChangeVisibleTasks")
    std::string GetClassName() const override { return GetClassStaticName(); }

    StringList m_hideRoomTasks;
    StringList m_showRoomTasks;
    StringList m_hideInvTasks;
    StringList m_showInvTasks;
    bool m_moveShowTaskToBottom = false;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `DelItems` (required).
class EDelFromInventory : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("DelFromInventory")
    std::string GetClassName() const override { return GetClassStaticName(); }

    StringList m_delItems;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `ComicsName` (required), `ComicsMusic`.
class EEventForComics : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("EventForComics")
    std::string GetClassName() const override { return GetClassStaticName(); }

    std::string m_comicsName;
    std::string m_comicsMusic;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `NPC_Image`, `TextId`, `HideItem`, `ShowItem`, `AddScore`.
class EEventForItem : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("EventForItem")
    std::string GetClassName() const override { return GetClassStaticName(); }

    std::string m_npcImage;
    std::string m_textId;
    std::string m_hideItem;
    std::string m_showItem;
    int32_t m_score = 0;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// No keys of its own; no room, close-up or personage condition.
class EInvestigationClose : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("InvestigationClose")
    std::string GetClassName() const override { return GetClassStaticName(); }
    void SetContext(CInvestigation* investigation, CSpyEventsManager* manager) override;
};

// `IsEndGame`, `IsGoToMap` (default false); no room, close-up or personage condition.
class EInvestigationWin : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("InvestigationWin")
    std::string GetClassName() const override { return GetClassStaticName(); }
    void SetContext(CInvestigation* investigation, CSpyEventsManager* manager) override;

    bool m_isEndGame = false;
    bool m_isGoToMap = false;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `JumpRoomName` (required), `CloseUpMode`, `BackDisable`, `MapDisable`.
class EJumpToRoom : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("JumpToRoom")
    std::string GetClassName() const override { return GetClassStaticName(); }

    std::string m_roomName;
    bool m_closeUpMode = false;
    bool m_backDisable = false;
    bool m_mapDisable = false;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `DisableOnMap` (default true), `HideOnMap`, `TextId`.
class ELocationFinish : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("LocationFinish")
    std::string GetClassName() const override { return GetClassStaticName(); }

    std::string m_textId;
    bool m_disableOnMap = true;
    bool m_hideOnMap = false;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `Items` (required), `ShowStars`, `AddScore`; no room, close-up or message condition.
class EMagicStarsChanger : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("MagicStarsChanger")
    std::string GetClassName() const override { return GetClassStaticName(); }
    void SetContext(CInvestigation* investigation, CSpyEventsManager* manager) override;

    StringList m_items;
    bool m_showStars = false;
    int32_t m_score = 0;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `Visible`. No close-up or inventory condition.
class EMapVisible : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("MapVisible")
    std::string GetClassName() const override { return GetClassStaticName(); }
    void SetContext(CInvestigation* investigation, CSpyEventsManager* manager) override;

    bool m_visible = false;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `NPC_Image`, `TextId`, `ShowItem` (required), `IsDelItem`, `OpenItem`; the identified item is
// the base's `ItemInInventory`, which this class requires.
class ENpcItemIdent : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("NpcItemIdent")
    std::string GetClassName() const override { return GetClassStaticName(); }
    void SetContext(CInvestigation* investigation, CSpyEventsManager* manager) override;

    std::string m_npcImage;
    std::string m_textId;
    std::string m_identItem;
    std::string m_showItem;
    bool m_isDelItem = false;
    std::string m_openItem;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `DialogWithPersonages`, `TextIdPrefix` (both required).
class EPersonagesDialog : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("PersonagesDialog")
    std::string GetClassName() const override { return GetClassStaticName(); }

    StringList m_personages;
    std::string m_textIdPrefix;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `DialogWithPersonages`, `TextIdPrefix`, `Ringtone` (all required).
class EPersonagesPhoneDialog : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("PersonagesPhoneDialog")
    std::string GetClassName() const override { return GetClassStaticName(); }

    StringList m_personages;
    std::string m_textIdPrefix;
    std::string m_ringtone;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `FlashFile` (required), `MusicName`.
class EPlayFlash : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("PlayFlash")
    std::string GetClassName() const override { return GetClassStaticName(); }

    std::string m_flashFile;
    std::string m_musicName;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `Visible` (required). No close-up or inventory condition.
class EPuzzleComplete : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("PuzzleComplete")
    std::string GetClassName() const override { return GetClassStaticName(); }
    void SetContext(CInvestigation* investigation, CSpyEventsManager* manager) override;

    bool m_visible = false;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `IsGoToMap` (default false), `TextId`; the room (`Location`) is required, no close-up
// condition.
class ESearchFinish : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("SearchFinish")
    std::string GetClassName() const override { return GetClassStaticName(); }
    void SetContext(CInvestigation* investigation, CSpyEventsManager* manager) override;

    std::string m_textId;
    bool m_isGoToMap = false;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `TaskItem`, `ActionType` (required), `Sound`, `AddScore`.
class ESetTaskCompleted : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("SetTaskCompleted")
    std::string GetClassName() const override { return GetClassStaticName(); }

    std::string m_taskItem;
    std::string m_actionType;
    std::string m_sound;
    int32_t m_score = 0;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `TitleId`, `NameId`, `Sound` (default "DEFAULT"), `FadeEnd`. No close-up or inventory
// condition.
class EShowIntro : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("ShowIntro")
    std::string GetClassName() const override { return GetClassStaticName(); }
    void SetContext(CInvestigation* investigation, CSpyEventsManager* manager) override;

    std::string m_titleId;
    std::string m_nameId;
    std::string m_sound = "DEFAULT";
    bool m_fadeEnd = false;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

// `TextId` (required), `AddScore`.
class EShowMessage : public CSpyEventBase {
public:
    A_OBJ_CLASS_KEY("ShowMessage")
    std::string GetClassName() const override { return GetClassStaticName(); }

    std::string m_textId;
    int32_t m_score = 0;

protected:
    void ReadOwnKeys(const aOptionsFile& file) override;
};

} // namespace SpyEvents
