/*
 * Keeps the list of players in one file and runs the dialog that picks, creates and deletes them.
 * The selected player's settings exist twice, in the list and in CurrentProfile, and m_mode
 * decides which copy wins on saving: the current one while the dialog is closed, the list's while
 * it is open. Load must run before anything can be written, and CreateDialog before ShowDialog has
 * widgets to show. Widget events pass through thin adapters to the handlers; those that add or
 * remove a profile go through RefreshList, which also saves the file.
 */
#include "App/ProfilesManager.h"

#include "gui/a_guievents.h"
#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "kernel/a_application.h"
#include "kernel/a_file.h"
#include "kernel/a_locale.h"
#include "platform/files.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_string.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t kProfilesFileKind = 2;
constexpr const char* kRecordName = "<profiles>";
constexpr const char* kDefaultNameKey = "default_player";
constexpr const char* kDamagedText = "profiles_damaged";
constexpr const char* kSaveFoundText = "profiles_save_found";
constexpr const char* kContinueText = "profiles_save_continue";
constexpr const char* kAfreshText = "profiles_save_afresh";
constexpr const char* kSaveKeptText = "profiles_save_kept";

// Reads a singleton without the log line getSingleton writes when there is none.
template <class T> struct Optional : T {
    // Deriving from T only opens the way to its ms_Singleton; no object of this type is made here.
    static T* Get() { return Optional::ms_Singleton; }
};

// A text of the table for a box, in UTF-8; a missing one shows its key, as the game's dialogs do.
std::string text(const char* key)
{
    const aLocaleServer* texts = Optional<aLocaleServer>::Get();
    const std::wstring* found = texts ? texts->Find(key, "") : nullptr;
    if (!found) {
        a_log("ProfilesManager: no text \"%s\"", key);
        return key;
    }
    return StrToNarrow(*found, kCodePageUtf8);
}

GUI::Widget* sender(const GUI::EventArgs& args)
{
    // Arguments of another type give null, and the handlers cope with it: a slot press is ignored,
    // a new-profile button counts as Escape, a delete answer as no.
    const auto* widgetArgs = dynamic_cast<const GUI::WidgetEventArgs*>(&args);
    return widgetArgs ? widgetArgs->window : nullptr;
}

char lowerAscii(char c)
{
    // Only A to Z are folded, so names that differ in the case of a Cyrillic letter remain two
    // players.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string trimBlanks(const std::string& text)
{
    // Only the space is trimmed. A name made of spaces becomes empty, which the callers then
    // refuse or replace by a default.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// This helper and the two after it accept null, because CreateDialog leaves a pointer null when
// the layout lacks the widget.
void show(GUI::Widget* widget, bool visible)
{
    if (widget)
        widget->SetVisible(visible);
}

void enable(GUI::Widget* widget, bool enabled)
{
    if (widget)
        widget->SetEnabled(enabled);
}

void bringUp(GUI::Widget* widget)
{
    if (widget) {
        widget->BringToFront();
        widget->SetVisible(true);
    }
}

// The child by name; a missing one is logged (the dialog then goes on without it). Nothing is
// searched, nor logged again, under a parent that is missing itself.
GUI::Widget* findWidget(GUI::Widget* parent, const char* name, bool deep)
{
    if (!parent)
        return nullptr;
    GUI::Widget* found = parent->FindChild(name, deep);
    if (!found)
        a_log("ProfilesManager::CreateDialog(). Widget \"%s\" not found in \"%s\"", name,
            parent->GetName().c_str());
    return found;
}

} // namespace

ProfilesManager::ProfilesManager()
    : SaveLoadEntity(kRecordName)
{
}

ProfilesManager::~ProfilesManager()
{
    // The subscriptions live in the widgets' events; they are dropped only while those widgets
    // are still the server's (the application deletes the server first, which frees them all).
    const GUI::Server* server = Optional<GUI::Server>::Get();
    // The root pointer may dangle once the server is gone, so it is only compared, and
    // dereferenced after the server has confirmed it.
    if (m_root && server && server->GetRoot() == m_root)
        m_subscriptions.Release(*m_root);
}

// --- The list and the file -----------------------------------------------------------------

std::string ProfilesManager::GetFilePath()
{
    const aApplication* app = aApplication::Get();
    if (!app || app->GetUserDataFolder().empty() || ApplicationName.empty())
        return std::string();
    return app->GetUserDataFolder() + ApplicationName + "_profiles.dat";
}

int ProfilesManager::Load()
{
    // Everything is reset first, so a repeated Load does not mix two lists and the early return
    // below leaves an empty one.
    m_profiles.clear();
    m_selected = -1;
    m_fileDamaged = false;
    const std::string path = GetFilePath();
    if (path.empty()) {
        a_log("ProfilesManager::Load(). No application name or data folder: no profiles loaded");
        return 0;
    }
    // Set even when the file is absent or turns out damaged: Save only needs to know that the file
    // was looked for before it may write one.
    m_loaded = true;
    m_damageUntold = false;
    if (file_exists(path)) {
        SaveLoadSystem file;
        // The two results are kept apart because they give different reasons in the log: a file
        // that could not be read at all, or one whose record was refused. Finish is called in
        // either case.
        const bool read = file.Load(path, kProfilesFileKind);
        const bool ok = read && file.LoadEntity(*this);
        file.Finish();
        if (!ok) {
            m_profiles.clear();
            m_fileDamaged = true;
            m_damageUntold = true;
            // Resolved before the rename, while the file still has this name on disk; the warning
            // below gives both the old and the new path.
            const std::string real = platform::resolveCaseless(file_mangle(path));
            const std::string reason = read
                ? std::string("format: its \"") + kRecordName + "\" record is missing or damaged"
                : file.GetLoadFailure();
            a_log("ProfilesManager::Load(). Profiles file \"%s\" is damaged (%s): no profiles "
                  "loaded",
                real.c_str(), reason.c_str());
            // Kept aside at once: the terminal can name the file the player's list is in.
            std::string kept;
            const bool keptAside = KeepDamagedFileAside(path, &kept);
            if (const aApplication* app = aApplication::Get())
                app->TellFailure("Warning: the profiles file \"" + real + "\" cannot be read ("
                    + reason + "): "
                    + (keptAside ? "kept as \"" + kept + "\"; the list of players starts empty"
                                 : std::string("it cannot be renamed, and the profiles are not "
                                               "saved until it can be")));
        }
    }
    // Looked up here as well as in LoadSelf, since that does not run when there is no file. An
    // empty list gives -1.
    m_selected = FindProfile(CurrentProfile.m_name);
    // What writes interrupted in an earlier run left beside the files is of no use: the files
    // themselves are whole, the old or the new.
    SaveLoadSystem::RemoveWriteLeftovers(path);
    for (const PlayerProfile& profile : m_profiles)
        SaveLoadSystem::RemoveWriteLeftovers(profile.GetSaveFileName());
    LogList();
    // What the file holds needs no writing until something changes.
    m_written = RecordBytes();
    return static_cast<int>(m_profiles.size());
}

bool ProfilesManager::Save()
{
    // With the dialog closed, CurrentProfile may have been edited by the options and is the newer
    // copy, so it goes into the list. With the dialog open, the player may have selected another
    // entry, and that entry becomes current; copying the other way would overwrite it with the
    // former player's name and settings.
    if (HasSelection()) {
        if (m_mode != kClosed)
            CurrentProfile = m_profiles[static_cast<size_t>(m_selected)];
        else
            m_profiles[static_cast<size_t>(m_selected)] = CurrentProfile;
    }
    // Tested after the copying, so the two copies agree in memory even when no file may be
    // written.
    if (!m_loaded) {
        a_log("ProfilesManager::Save(). Profiles were not loaded in this run: file not written");
        return false;
    }
    const std::string path = GetFilePath();
    // A damaged file that cannot be renamed blocks the write, which would otherwise replace the
    // only copy of the player's list.
    if (path.empty() || !KeepDamagedFileAside(path))
        return false;
    SaveLoadSystem file;
    file.BeginSave(path, kProfilesFileKind);
    file.SaveEntity(*this);
    // Also when the write fails: the same profiles are not tried again every frame.
    m_written = RecordBytes();
    return file.Finish();
}

bool ProfilesManager::SaveWhenChanged()
{
    // Not while the dialog is open: the selection may then be a slot the player has only clicked,
    // and the copy below would turn that entry into a duplicate of the current player.
    if (!m_loaded || m_mode != kClosed)
        return false;
    // The selected profile takes the current one's values as it is written.
    if (HasSelection())
        m_profiles[static_cast<size_t>(m_selected)] = CurrentProfile;
    // Comparing whole records needs no changed flag, so edits made directly to CurrentProfile by
    // other code are noticed too.
    if (RecordBytes() == m_written)
        return false;
    return Save();
}

std::vector<uint8_t> ProfilesManager::RecordBytes() const
{
    // The layout is the current profile, a 32-bit count and then the list, and LoadSelf must read
    // the same. With "Player" current and "Player" and "Ann" in the list it takes 26 + 4 + 26 + 23
    // = 79 bytes. SaveWhenChanged compares these bytes, so a value left out here would be neither
    // stored nor noticed.
    aByteWriter out;
    CurrentProfile.WriteToBuffer(out);
    out.writeI32(static_cast<int32_t>(m_profiles.size()));
    for (const PlayerProfile& profile : m_profiles)
        profile.WriteToBuffer(out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

bool ProfilesManager::KeepDamagedFileAside(const std::string& path, std::string* keptAs)
{
    // Load and each Save may call this freely: it does nothing once the flag is clear. A failed
    // rename leaves the flag set, so the next Save tries again.
    if (!m_fileDamaged)
        return true;
    // A damaged file that has vanished meanwhile needs no rename. Saving may then go on, and
    // keptAs stays as the caller set it.
    if (file_exists(path)) {
        SaveLoadSystem::SetAside names;
        if (!SaveLoadSystem::KeepAside(path, ".bad", names)) {
            a_log("ProfilesManager: cannot rename the damaged profiles file \"%s\" to \"%s\": "
                  "profiles not saved",
                names.from.c_str(), names.to.c_str());
            return false;
        }
        a_log("ProfilesManager: damaged profiles file kept as \"%s\"", names.to.c_str());
        if (keptAs)
            *keptAs = names.to;
    }
    m_fileDamaged = false;
    return true;
}

void ProfilesManager::TellDamagedFile()
{
    if (!m_damageUntold)
        return;
    // The player is told at most once for each Load; the note is dropped even when there is no
    // application to show it.
    m_damageUntold = false;
    if (aApplication* app = aApplication::Get())
        app->ShowMessage(text(kDamagedText), false);
}

void ProfilesManager::SettleFoundSave(const PlayerProfile& created)
{
    // A new profile can meet an old save because the path is built from the name, whether or not
    // the earlier player is still in the list.
    const std::string path = created.GetSaveFileName();
    if (path.empty() || !file_exists(path))
        return;
    const std::string real = platform::resolveCaseless(file_mangle(path));
    aApplication* app = aApplication::Get();
    const std::string question = text(kSaveFoundText);
    // m_question, when set, answers in place of the application's box. With neither there is no
    // answer, and the save is set aside below.
    const platform::Answer answer = m_question ? m_question(question)
        : app ? app->AskQuestion(question, text(kContinueText), text(kAfreshText))
              : platform::Answer::None;
    if (answer == platform::Answer::Yes) {
        a_log("ProfilesManager: profile \"%s\" continues the saved game \"%s\"",
            created.m_name.c_str(), real.c_str());
        return;
    }
    // Without an answer the new profile starts afresh, as it does when the player says so; the
    // save is never lost either way.
    std::string kept;
    if (!created.SetAsideSaveFile(&kept)) {
        if (app)
            app->TellFailure("Warning: the saved game \"" + real
                + "\" cannot be set aside: the new profile continues it");
        return;
    }
    if (!app)
        return;
    app->TellFailure("Warning: the saved game \"" + real + "\" of an earlier profile \""
        + created.m_name + "\" is kept as \"" + kept + "\"");
    // The box is for a player who chose to start afresh; when no answer came, the warning above is
    // the only notice.
    if (answer == platform::Answer::No)
        app->ShowMessage(text(kSaveKeptText) + "\n" + kept, false);
}

void ProfilesManager::LogList() const
{
    a_log("Profiles list");
    for (size_t i = 0; i < m_profiles.size(); ++i)
        a_log("%c %s", static_cast<int>(i) == m_selected ? '*' : ' ', m_profiles[i].m_name.c_str());
}

void ProfilesManager::SelectProfile()
{
    show(m_fadeProfileList, false);
    show(m_newProfileArea, false);
    show(m_profileDeleteArea, false);
    // Must happen while the dialog still counts as open. Once the mode is kClosed, saving copies
    // CurrentProfile into the selected entry and would put the former player's settings there.
    if (HasSelection())
        CurrentProfile = m_profiles[static_cast<size_t>(m_selected)];
    m_mode = kClosed;
}

int ProfilesManager::FindProfile(const std::string& name) const
{
    // The first match wins, and ASCII case does not count: "ann" finds "Ann". Two such names would
    // share one save file on a file system that ignores case.
    for (size_t i = 0; i < m_profiles.size(); ++i) {
        const std::string& other = m_profiles[i].m_name;
        if (other.size() == name.size()
            && std::equal(other.begin(), other.end(), name.begin(),
                [](char a, char b) { return lowerAscii(a) == lowerAscii(b); }))
            return static_cast<int>(i);
    }
    return -1;
}

bool ProfilesManager::HasSelection() const
{
    // -1 stands for no selection; m_selected may be used as an index only when this holds.
    return m_selected >= 0 && static_cast<size_t>(m_selected) < m_profiles.size();
}

bool ProfilesManager::CanDelete() const
{
    // The last profile cannot go. The smaller of the two sizes counts, so three profiles in a
    // dialog with one slot cannot be deleted either.
    return HasSelection() && std::min(m_slots.size(), m_profiles.size()) > 1;
}

// --- The "<profiles>" record ---------------------------------------------------------------

void ProfilesManager::SaveSelf(SaveLoadSystem&, aByteWriter& out)
{
    const std::vector<uint8_t> record = RecordBytes();
    out.writeBytes(record.data(), record.size());
}

void ProfilesManager::LoadSelf(SaveLoadSystem&, aByteReader& in)
{
    // Everything is read into locals and handed over only after the last check, so a refused
    // record leaves both CurrentProfile and the list as they were.
    PlayerProfile current;
    current.ReadFromBuffer(in);
    const int32_t count = in.readI32();
    if (in.failed()) {
        a_log("ProfilesManager::LoadSelf(). The current profile is cut short");
        return;
    }
    // Bounds the count before the vector is sized by it. A record takes at least 20 bytes, so 50
    // bytes left allow 2 profiles and a count of 3 is refused without allocating. The negative
    // test must come before the cast, which would make such a count huge.
    if (count < 0 || static_cast<size_t>(count) > in.remaining() / PlayerProfile::kMinRecordSize) {
        a_log("ProfilesManager::LoadSelf(). Count %d does not fit the %u byte(s) left", count,
            static_cast<unsigned>(in.remaining()));
        in.fail();
        return;
    }
    std::vector<PlayerProfile> list(static_cast<size_t>(count));
    for (PlayerProfile& profile : list) {
        profile.ReadFromBuffer(in);
        if (in.failed()) {
            a_log("ProfilesManager::LoadSelf(). Profile %d of %d is cut short",
                static_cast<int>(&profile - list.data()), count);
            return;
        }
    }
    // Bytes left over mean that the count and the contents disagree. No read has failed at this
    // point, so the reader is failed by hand.
    if (in.remaining() != 0) {
        a_log("ProfilesManager::LoadSelf(). %u byte(s) after the last of %d profile(s)",
            static_cast<unsigned>(in.remaining()), count);
        in.fail();
        return;
    }
    CurrentProfile = std::move(current);
    m_profiles = std::move(list);
    // The record stores no index: the selection is the first entry with the current profile's
    // name, or none.
    m_selected = FindProfile(CurrentProfile.m_name);
}

// --- The dialog ----------------------------------------------------------------------------

void ProfilesManager::CreateDialog(GUI::Widget* root)
{
    // A second pass would append the slots again and subscribe each handler twice.
    if (m_dialogCreated) {
        a_log("ProfilesManager::CreateDialog(). The dialog exists already");
        return;
    }
    if (!root) {
        a_log("ProfilesManager::CreateDialog(). No GUI root");
        return;
    }
    m_dialogCreated = true;
    m_root = root;

    m_fadeProfileList = findWidget(root, "FadeProfileList", false);
    m_profilesList = findWidget(m_fadeProfileList, "profiles_list", false);
    m_newProfile = findWidget(m_profilesList, "new_profile", true);
    m_delProfile = findWidget(m_profilesList, "del_profile", true);
    m_close = findWidget(m_profilesList, "close", true);
    m_selection = findWidget(m_profilesList, "selection", false);
    if (m_profilesList) {
        // A non-zero tag in the layout marks a slot. The test works only this once, because the
        // slots are renumbered from 0 further down, after which a tag is the index of the profile
        // shown there.
        for (GUI::Widget* child : m_profilesList->GetChildren())
            if (child->GetTag() != 0)
                m_slots.push_back(child);
        if (m_slots.empty())
            a_log("ProfilesManager::CreateDialog(). No profile slots in \"profiles_list\"");
    }
    m_newProfileArea = findWidget(root, "new_profile_area", false);
    m_createNewProfile = findWidget(m_newProfileArea, "create_new_profile", false);
    m_btnOk = findWidget(m_createNewProfile, "btn_ok", true);
    m_btnCancel = findWidget(m_createNewProfile, "btn_cancel", true);
    m_profileExist = findWidget(m_createNewProfile, "profile_exist", false);
    m_name = findWidget(m_createNewProfile, "name", true);
    m_profileDeleteArea = findWidget(root, "profile_delete_area", false);
    m_confirmDelete = findWidget(m_profileDeleteArea, "confirm_profile_delete", false);
    m_deleteName = findWidget(m_confirmDelete, "name", true);
    m_btnYes = findWidget(m_confirmDelete, "btn_yes", true);
    m_btnNo = findWidget(m_confirmDelete, "btn_no", true);

    using W = GUI::Widget;
    // Subscriptions go through m_subscriptions so that the destructor can release them together; a
    // missing widget is skipped.
    auto bind = [this](W* widget, const char* event,
                    bool (ProfilesManager::*handler)(const GUI::EventArgs&)) {
        if (widget)
            m_subscriptions.Subscribe(*this, widget, event, handler);
    };
    bind(m_newProfile, W::EventClick, &ProfilesManager::EventNewProfile);
    bind(m_delProfile, W::EventClick, &ProfilesManager::EventDeleteProfile);
    bind(m_close, W::EventClick, &ProfilesManager::EventClose);
    for (size_t i = 0; i < m_slots.size(); ++i) {
        W* slot = m_slots[i];
        slot->SetTag(static_cast<int>(i));
        slot->SetMultiClick(true);
        bind(slot, W::EventMouseDown, &ProfilesManager::EventSlotMouseDown);
        bind(slot, W::EventDoubleClick, &ProfilesManager::EventSlotDoubleClick);
    }
    bind(m_btnOk, W::EventClick, &ProfilesManager::EventDialogButton);
    bind(m_btnCancel, W::EventClick, &ProfilesManager::EventDialogButton);
    bind(m_name, W::EventTextChanged, &ProfilesManager::EventNameChanged);
    bind(m_name, W::EventKeyDown, &ProfilesManager::EventNameKey);
    bind(m_btnYes, W::EventClick, &ProfilesManager::EventDeleteAnswer);
    bind(m_btnNo, W::EventClick, &ProfilesManager::EventDeleteAnswer);
}

bool ProfilesManager::ShowDialog(bool onlyWhenEmpty)
{
    if (m_mode != kClosed)
        return false;
    // Comes before the areas open, so the player learns why the list is empty before being asked
    // for a name.
    TellDamagedFile();
    if (m_profiles.empty()) {
        // Typed keys reach the handlers through the name box: without one the area could never
        // be left.
        if (!m_newProfileArea || !m_name || !m_name->CanFocus()) {
            a_log("ProfilesManager::ShowDialog(). The new-profile area cannot be shown");
            return false;
        }
        ShowNewProfileArea();
        m_mode = kFirstProfile;
    } else if (!onlyWhenEmpty) {
        // The list can be left by the close button or by a double click on a slot. With neither,
        // the dialog would stay open for good.
        if (!m_fadeProfileList || !m_profilesList || (!m_close && m_slots.empty())) {
            a_log("ProfilesManager::ShowDialog(). The profiles list cannot be shown");
            return false;
        }
        // Taken over while CurrentProfile is still the newer copy. From kList on, Save copies the
        // entry over it, and changes made in the options would be lost.
        if (HasSelection())
            m_profiles[static_cast<size_t>(m_selected)] = CurrentProfile;
        bringUp(m_fadeProfileList);
        show(m_profilesList, true);
        RefreshList();
        m_mode = kList;
    }
    // Nothing is shown, and the result is false, when profiles exist and the caller asked for the
    // dialog only when there are none.
    return m_mode != kClosed;
}

void ProfilesManager::RefreshList()
{
    // Slot i shows profile i. With 3 profiles and 5 slots the last two slots are hidden; profiles
    // beyond the slots are kept but not shown.
    const size_t shown = std::min(m_slots.size(), m_profiles.size());
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (i < shown)
            m_slots[i]->SetText(StrCp1251ToWide(m_profiles[i].m_name));
        m_slots[i]->SetVisible(i < shown);
    }
    // A selected profile beyond the slots has no slot to mark.
    if (m_selection) {
        if (HasSelection() && static_cast<size_t>(m_selected) < shown) {
            const GUI::Widget* slot = m_slots[static_cast<size_t>(m_selected)];
            // Only the height follows the slot; the marker keeps its own horizontal place.
            m_selection->SetPosition(m_selection->GetArea().x, slot->GetArea().y);
            m_selection->SetVisible(true);
        } else {
            m_selection->SetVisible(false);
        }
    }
    UpdateButtons();
    // Saving here brings additions and deletions to the file. In kList mode it also makes the
    // selected entry the current profile.
    Save();
}

void ProfilesManager::UpdateButtons()
{
    // The slots limit the list: with 5 of them the button goes off at the fifth profile.
    enable(m_newProfile, m_profiles.size() < m_slots.size());
    enable(m_delProfile, CanDelete());
}

void ProfilesManager::OnSlotMouseDown(GUI::Widget* slot)
{
    if (!slot)
        return;
    const int index = slot->GetTag();
    // Checked against the profiles, not the slots, so that a slot without a profile cannot become
    // the selection.
    if (index < 0 || static_cast<size_t>(index) >= m_profiles.size())
        return;
    // Only the index moves. CurrentProfile follows at the next Save or when the list is closed.
    m_selected = index;
    if (m_selection) {
        m_selection->SetPosition(m_selection->GetArea().x, slot->GetArea().y);
        m_selection->SetVisible(true);
    }
    UpdateButtons();
}

void ProfilesManager::OnSlotDoubleClick()
{
    // The slot that was hit is not passed on: the selection made by the preceding mouse press is
    // what gets adopted.
    SelectProfile();
}

void ProfilesManager::ShowNewProfileArea()
{
    bringUp(m_newProfileArea);
    if (m_name) {
        m_name->SetText(std::wstring());
        if (GUI::Server* server = Optional<GUI::Server>::Get())
            server->SetFocus(m_name);
    }
}

void ProfilesManager::OnNameChanged()
{
    // The button asks for at least one character other than a space, the same rule by which
    // TypedName yields a name that is not empty. Any edit also takes away the notice about an
    // existing name.
    if (m_name && m_btnOk)
        m_btnOk->SetEnabled(m_name->GetText().find_first_not_of(L' ') != std::wstring::npos);
    show(m_profileExist, false);
}

void ProfilesManager::OnDialogButton(GUI::Widget* button)
{
    // Buttons are turned into keys, so OK and Enter share one path, as do Cancel and Escape. A
    // non-zero tag means OK.
    OnNewProfileKey(button && button->GetTag() != 0 ? kKeyEnter : kKeyEscape);
}

std::string ProfilesManager::TypedName() const
{
    return m_name ? trimBlanks(StrWideToCp1251(m_name->GetText())) : std::string();
}

void ProfilesManager::OnNewProfileKey(int key)
{
    if (key == kKeyEscape) {
        // The list is refreshed even though nothing was created, because an attempt at an existing
        // name may have moved the selection.
        if (m_mode != kFirstProfile) {
            RefreshList();
            show(m_newProfileArea, false);
            return;
        }
        // The first profile must exist: it is made under the default name.
        const aLocaleServer* texts = Optional<aLocaleServer>::Get();
        const std::wstring* text = texts ? texts->Find(kDefaultNameKey, "") : nullptr;
        std::string name = text ? trimBlanks(StrWideToCp1251(*text)) : std::string();
        // Covers both a missing text and one made of spaces, so the first profile never gets an
        // empty name.
        if (name.empty()) {
            name = PlayerProfile().m_name;
            a_log("ProfilesManager: no text \"%s\": the first profile is named \"%s\"",
                kDefaultNameKey, name.c_str());
        }
        // Renamed before it is copied into the list. This profile keeps all the settings in force,
        // whereas one created under a typed name starts with the new-profile volumes.
        CurrentProfile.m_name = name;
        m_profiles.push_back(CurrentProfile);
        m_selected = static_cast<int>(m_profiles.size()) - 1;
        FinishCreation();
        return;
    }
    if (key != kKeyEnter)
        return;
    // The button's state holds for the Enter key too. Without a button the name box must exist,
    // and the test for an empty name does the refusing.
    if (m_btnOk ? !m_btnOk->IsEnabled(true) : !m_name)
        return;
    const std::string name = TypedName();
    if (name.empty())
        return;
    const int existing = FindProfile(name);
    // A second profile of that name could share the first one's save file, so the existing one is
    // selected and the area stays open with a notice.
    if (existing >= 0) {
        m_selected = existing;
        show(m_profileExist, true);
        return;
    }
    // The size before the append is the index of the new entry: with 2 profiles it is 2.
    m_selected = static_cast<int>(m_profiles.size());
    m_profiles.emplace_back(name, CurrentProfile);
    FinishCreation();
}

void ProfilesManager::FinishCreation()
{
    // A reference into the vector: nothing may add or remove profiles before its last use below.
    const PlayerProfile& created = m_profiles[static_cast<size_t>(m_selected)];
    a_log("Created new profile \"%s\"", created.m_name.c_str());
    SettleFoundSave(created);
    // Creating the first profile closes the dialog. CurrentProfile must be set before RefreshList,
    // whose Save in closed mode copies it into the list; otherwise the new entry would take the
    // former name and settings.
    if (m_mode == kFirstProfile) {
        CurrentProfile = created;
        m_mode = kClosed;
    }
    RefreshList();
    show(m_newProfileArea, false);
}

void ProfilesManager::ShowDeleteConfirm()
{
    if (!CanDelete())
        return;
    if (m_deleteName)
        m_deleteName->SetText(StrCp1251ToWide(m_profiles[static_cast<size_t>(m_selected)].m_name));
    bringUp(m_profileDeleteArea);
}

void ProfilesManager::OnDeleteAnswer(GUI::Widget* button)
{
    // Asked again at the moment of the answer, since the erasing below relies on a valid selection
    // and on another profile remaining.
    if (button && button->GetTag() != 0 && CanDelete()) {
        const auto at = m_profiles.begin() + m_selected;
        // A copy, because erasing destroys the entry while its name is still needed for the log.
        const PlayerProfile removed = *at;
        removed.DeleteSaveFile();
        m_profiles.erase(at);
        // After the erase the same index means the next profile. Only when the last one went does
        // it step back: removing index 2 of 3 leaves 2 profiles and selects index 1.
        if (static_cast<size_t>(m_selected) == m_profiles.size())
            --m_selected;
        a_log("Profile \"%s\" deleted", removed.m_name.c_str());
        // In kList mode the Save inside makes the newly selected neighbour current, so the deleted
        // player does not stay in CurrentProfile.
        RefreshList();
    }
    show(m_profileDeleteArea, false);
}

// --- Event adapters ------------------------------------------------------------------------

bool ProfilesManager::EventNewProfile(const GUI::EventArgs&)
{
    // The mode stays kList under the new-profile area, which is how Escape later tells an added
    // profile from the first one.
    ShowNewProfileArea();
    return true;
}

bool ProfilesManager::EventDeleteProfile(const GUI::EventArgs&)
{
    ShowDeleteConfirm();
    return true;
}

bool ProfilesManager::EventClose(const GUI::EventArgs&)
{
    // Closing adopts the marked profile just as a double click does; it does not return to the one
    // that was current before.
    SelectProfile();
    return true;
}

bool ProfilesManager::EventSlotMouseDown(const GUI::EventArgs& args)
{
    OnSlotMouseDown(sender(args));
    return true;
}

bool ProfilesManager::EventSlotDoubleClick(const GUI::EventArgs&)
{
    OnSlotDoubleClick();
    return true;
}

bool ProfilesManager::EventDialogButton(const GUI::EventArgs& args)
{
    OnDialogButton(sender(args));
    return true;
}

bool ProfilesManager::EventNameChanged(const GUI::EventArgs&)
{
    OnNameChanged();
    return true;
}

bool ProfilesManager::EventNameKey(const GUI::EventArgs& args)
{
    // Keys pressed in the name box arrive here, and those other than Enter and Escape have no
    // effect in OnNewProfileKey.
    if (const auto* keys = dynamic_cast<const GUI::KeybEventArgs*>(&args))
        OnNewProfileKey(keys->scancode);
    return true;
}

bool ProfilesManager::EventDeleteAnswer(const GUI::EventArgs& args)
{
    OnDeleteAnswer(sender(args));
    return true;
}
