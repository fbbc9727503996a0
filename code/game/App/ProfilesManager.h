// ProfilesManager: the list of player profiles, the profiles file in the user's application-data
// folder, and the profiles dialog built from widgets of the game's layout.
//
// The file is a save container of kind 2 holding the one record "<profiles>": the current
// profile, an int32 count and that many profile records (PlayerProfile::WriteToBuffer). A file
// that cannot be read whole leaves the list empty and the current profile as it was; it is
// renamed at once to "..._profiles.dat.bad" (".bad.2", ... when that is taken), the terminal
// hears it, and the dialog's first opening tells the player in a box.
//
// A save found under the name of a profile being created belongs to no profile (its entry was
// lost, or it was copied in): the player is asked whether the new profile continues it; else it
// is kept aside as "<save>.bak" (or the next free name) and the player told where.
//
// The dialog (mode 1: creating the first profile, 2: the list) is polled by the game shell
// through GetDialogMode until it is 0 again. Every operation checks the selected index, and a
// widget the layout lacks is logged once when the dialog is created and left out afterwards.
// The dialog's widgets belong to the GUI server, which the application deletes before this
// object. Main thread only.
#pragma once

#include "App/PlayerProfile.h"
#include "gui/a_childsubscriptions.h"
#include "kernel/a_keys.h"
#include "kernel/a_saveload.h"

#include "platform/window.h"

#include <functional>
#include <string>
#include <vector>

namespace GUI {
class EventArgs;
class Widget;
} // namespace GUI

class ProfilesManager : public SaveLoadEntity {
public:
    enum DialogMode : int {
        kClosed = 0,
        kFirstProfile = 1, // there was no profile: only the new-profile area is shown
        kList = 2,
    };

    // Key codes OnNewProfileKey acts on.
    static constexpr int kKeyEscape = aKey::kEscape;
    static constexpr int kKeyEnter = aKey::kReturn;

    ProfilesManager();
    // Drops the dialog's subscriptions while its widgets are still in the GUI tree.
    ~ProfilesManager() override;
    ProfilesManager(const ProfilesManager&) = delete;
    ProfilesManager& operator=(const ProfilesManager&) = delete;

    // --- The list and the file.

    // Empties the list, reads the profiles file, selects the profile named like the current
    // profile and logs the list; answers the number of profiles. Nothing is read while there is
    // no application object or no ApplicationName (the file's folder and name are unknown).
    int Load();
    // Puts the current profile and the selected profile in step (the dialog open: the selected
    // one becomes current; closed: it takes the current values), then writes the file. Does
    // nothing unless Load ran in this run, so an instance that stopped before loading never
    // replaces the player's file. False when nothing was written.
    bool Save();
    // Save, when the profiles differ from what this run last wrote or tried to write: what the
    // player chose is on disk at once, not only at the end of the run. Nothing while the dialog
    // is open (it is saved as it closes). False when nothing was written.
    bool SaveWhenChanged();
    // True once Load has run (whatever the file held).
    bool IsLoaded() const { return m_loaded; }
    // The profiles file: the user's application-data folder, ApplicationName and
    // "_profiles.dat"; empty while either is unknown.
    static std::string GetFilePath();

    // Hides the dialog, makes the selected profile current (nothing is copied without one) and
    // closes the dialog (mode 0).
    void SelectProfile();
    // The first profile whose name equals the given one with ASCII letters lowered; -1 if none.
    int FindProfile(const std::string& name) const;

    const std::vector<PlayerProfile>& GetProfiles() const { return m_profiles; }
    // -1 for none.
    int GetSelectedIndex() const { return m_selected; }
    int GetDialogMode() const { return m_mode; }

    // --- The dialog.

    // Finds the dialog's widgets under the GUI root and binds their events. Once per manager;
    // a second call is logged and ignored.
    void CreateDialog(GUI::Widget* root);
    // Opens the dialog: the new-profile area in mode 1 when there is no profile, else the list
    // in mode 2 unless onlyWhenEmpty. False when it was open already, when nothing was opened,
    // or when the layout lacks what the dialog needs to be shown and closed.
    bool ShowDialog(bool onlyWhenEmpty);

    // Handlers of the dialog's widgets; the events call them, tests may too.
    void ShowNewProfileArea();
    void ShowDeleteConfirm();
    void OnSlotMouseDown(GUI::Widget* slot);
    void OnSlotDoubleClick();
    // A button whose Tag is not 0 confirms, Tag 0 cancels.
    void OnDialogButton(GUI::Widget* button);
    void OnNameChanged();
    // Escape or Enter in the new-profile area; other keys are ignored.
    void OnNewProfileKey(int key);
    void OnDeleteAnswer(GUI::Widget* button);
    // Shows the profiles in the slots, places the selection bar, enables the buttons and saves.
    void RefreshList();
    // Who answers the question about a save found under a new profile's name; the application's
    // question box unless set (tests answer it themselves).
    using Question = std::function<platform::Answer(const std::string& text)>;
    void SetQuestion(Question question) { m_question = std::move(question); }

    // --- The "<profiles>" record.
    // Reads the whole payload into temporaries and applies it only when it is complete and
    // consistent; otherwise the reader fails and nothing changes.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;

private:
    bool EventNewProfile(const GUI::EventArgs& args);
    bool EventDeleteProfile(const GUI::EventArgs& args);
    bool EventClose(const GUI::EventArgs& args);
    bool EventSlotMouseDown(const GUI::EventArgs& args);
    bool EventSlotDoubleClick(const GUI::EventArgs& args);
    bool EventDialogButton(const GUI::EventArgs& args);
    bool EventNameChanged(const GUI::EventArgs& args);
    bool EventNameKey(const GUI::EventArgs& args);
    bool EventDeleteAnswer(const GUI::EventArgs& args);

    bool HasSelection() const;
    // A profile may be deleted: one is selected and more than one is shown.
    bool CanDelete() const;
    // The end of a creation: log, the orphan save set aside, mode 1 closes, list refreshed.
    void FinishCreation();
    // The new profile's name from the edit box (Windows-1251, blanks trimmed).
    std::string TypedName() const;
    // "del_profile" needs a selection and more than one shown profile; "new_profile" a free slot.
    void UpdateButtons();
    // Renames a damaged profiles file aside before it is overwritten; false when that failed.
    // keptAs receives the real path it now has.
    bool KeepDamagedFileAside(const std::string& path, std::string* keptAs = nullptr);
    // The player decides what becomes of a save under the new profile's name (class comment).
    void SettleFoundSave(const PlayerProfile& created);
    // The box telling that the profiles file could not be read, once per Load that found it so.
    void TellDamagedFile();
    void LogList() const;
    // The "<profiles>" record as SaveSelf writes it.
    std::vector<uint8_t> RecordBytes() const;

    std::vector<PlayerProfile> m_profiles;
    std::vector<GUI::Widget*> m_slots; // in the GUI tree, not owned
    int m_selected = -1;
    int m_mode = kClosed;
    bool m_loaded = false; // Load ran in this run
    std::vector<uint8_t> m_written; // the record last written or tried; empty before the first
    bool m_fileDamaged = false; // the file Load found could not be read; kept aside once
    bool m_damageUntold = false; // ... and the player has not seen the box yet
    Question m_question;
    bool m_dialogCreated = false;
    GUI::Widget* m_root = nullptr;
    GUI::Widget* m_fadeProfileList = nullptr;
    GUI::Widget* m_profilesList = nullptr;
    GUI::Widget* m_newProfile = nullptr;
    GUI::Widget* m_delProfile = nullptr;
    GUI::Widget* m_close = nullptr;
    GUI::Widget* m_selection = nullptr;
    GUI::Widget* m_newProfileArea = nullptr;
    GUI::Widget* m_createNewProfile = nullptr;
    GUI::Widget* m_btnOk = nullptr;
    GUI::Widget* m_btnCancel = nullptr;
    GUI::Widget* m_profileExist = nullptr;
    GUI::Widget* m_name = nullptr;
    GUI::Widget* m_profileDeleteArea = nullptr;
    GUI::Widget* m_confirmDelete = nullptr;
    GUI::Widget* m_deleteName = nullptr;
    GUI::Widget* m_btnYes = nullptr;
    GUI::Widget* m_btnNo = nullptr;
    GUI::ChildSubscriptions m_subscriptions;
};
