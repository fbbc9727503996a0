// CSpyEventBase (class key "EventBase"): one scripted event, a section of an "_events.ini" file.
// It holds the event's name, its done flag and the conditions under which it may fire; the
// classes of SpyEvents.h add the data of their actions, which the investigation carries out. The
// events manager that holds the event creates it by its section name, gives it its context, reads
// its keys, and asks it in file order whether it may fire.
//
// Every condition key has a mode per class: unused (a key given anyway is reported and not
// tested), optional, or required (a missing key is reported and keeps its default). Integer and
// boolean keys read the leading decimal number of their value, so "true" reads as false.
//
// The only saved state is the done flag, one byte inside the manager's record; the event has no
// record of its own. Main thread only.
#pragma once

#include "kernel/a_objfactory.h"
#include "kernel/a_saveload.h"

#include <cstdint>
#include <string>
#include <vector>

class aOptionsFile;
class CInvestigation;
class CSpyEventsManager;

class CSpyEventBase : public SaveLoadEntity {
public:
    using StringList = std::vector<std::string>;

    enum EventKeyMode : int32_t { kUnused = 0, kOptional = 1, kRequired = 2 };
    // The condition keys, in the order their modes are kept.
    enum ConditionKey : int {
        kLocation = 0,
        kNotInCloseUp,
        kAfterEvents,
        kBeforeEvents,
        kWinItemsList,
        kWaitCloseMessage,
        kItemInInventory,
        kVisibilityItems,
        kPersonage,
        kConditionKeyCount
    };

    A_OBJ_CLASS_KEY("EventBase")

    CSpyEventBase();
    ~CSpyEventBase() override;
    CSpyEventBase(const CSpyEventBase&) = delete;
    CSpyEventBase& operator=(const CSpyEventBase&) = delete;

    // One byte: the done flag (any byte other than 0 reads as done).
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;

    virtual std::string GetClassName() const { return GetClassStaticName(); }
    // Keeps both (not owned); the classes then set the modes of their condition keys.
    virtual void SetContext(CInvestigation* investigation, CSpyEventsManager* manager);
    // The keys of the file's current section, the base's then the class's own; nothing while
    // the event has no investigation.
    virtual void ReadFromIniFile(const aOptionsFile& file);
    // Whether every condition holds now. May set the event done (a visibility item that does not
    // exist disables it for good).
    virtual bool CanFire();

    void SetDone() { m_done = true; }
    bool IsDone() const { return m_done; }
    void Reset() { m_done = false; }
    const std::string& GetName() const { return m_name; }

    CInvestigation* GetInvestigation() const { return m_investigation; }
    CSpyEventsManager* GetManager() const { return m_manager; }
    int32_t GetKeyMode(ConditionKey key) const { return m_keyModes[key]; }

    const std::string& GetLocation() const { return m_location; }
    bool IsNotInCloseUp() const { return m_notInCloseUp; }
    const StringList& GetAfterEvents() const { return m_afterEvents; }
    const StringList& GetBeforeEvents() const { return m_beforeEvents; }
    const StringList& GetWinItemsList() const { return m_winItems; }
    bool IsWaitCloseMessage() const { return m_waitCloseMessage; }
    const std::string& GetItemInInventory() const { return m_itemInInventory; }
    const StringList& GetVisibilityItems() const { return m_visibilityItems; }
    const std::string& GetPersonage() const { return m_personage; }

protected:
    // The keys of the class, after the base's.
    virtual void ReadOwnKeys(const aOptionsFile& file) { (void)file; }
    // The modes a class gives the keys that differ between classes; the list keys stay optional.
    void SetKeyModes(int32_t location, int32_t notInCloseUp, int32_t waitCloseMessage,
        int32_t itemInInventory, int32_t personage);

    // The readers of the base's and the classes' keys: the value when the section has the key,
    // else the default; a key given against mode 0 and a required key missing are logged.
    int32_t ReadKeyInt(const aOptionsFile& file, const char* key, int32_t mode, int32_t def) const;
    bool ReadKeyBool(const aOptionsFile& file, const char* key, int32_t mode, bool def) const
    {
        return ReadKeyInt(file, key, mode, def ? 1 : 0) != 0;
    }
    std::string ReadKeyString(
        const aOptionsFile& file, const char* key, int32_t mode, const std::string& def) const;
    // Empties the list first; the value is split at commas and blanks.
    void ReadKeyList(
        const aOptionsFile& file, const char* key, int32_t mode, StringList& list) const;

    // Each entry "[!][@Personage:]Room:Item" or "[!][@Personage:]Item"; a personage's "TASK" and
    // "ISPY" items test its tasks for the room.
    bool CheckWinItemsList() const;
    // Each entry "[!]Room:Item" must be visible (hidden with "!").
    bool CheckVisibilityItems();

    std::string m_name;
    bool m_done = false;
    std::string m_location;
    bool m_notInCloseUp = false;
    StringList m_afterEvents;
    StringList m_beforeEvents;
    StringList m_winItems;
    bool m_waitCloseMessage = false;
    std::string m_itemInInventory;
    StringList m_visibilityItems;
    std::string m_personage;
    int32_t m_keyModes[kConditionKeyCount];
    CInvestigation* m_investigation = nullptr;
    CSpyEventsManager* m_manager = nullptr;

private:
    // The value of the key in the current section, or null; reports it against its mode.
    const std::string* FindKey(const aOptionsFile& file, const char* key, int32_t mode) const;
};
