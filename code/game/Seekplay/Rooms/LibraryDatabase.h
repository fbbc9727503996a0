// CLibraryDatabase: the close-up of a library computer (room key "LibraryDatabase"). The player
// logs in by typing a password into one field, then types names into a second one: each name is
// looked up in the room's numbered entries and a found entry shows its result. Once enough
// different entries were viewed the item "EXIT" shows; clicking it (or leaving the room while it
// shows, in a room with an item "INV9") solves the room, which shows "PUZZLE_COMPLITE". The
// panel's Solve (the room's Skip) solves at once.
//
// Content (items of the room): the fields "EDIT_PASS" and "EDIT_NAME" (text objects), the
// password prompt "TEXT_PASS" and its button "OK_PASS", the name prompt "TEXT_NAME" and its
// button "OK_NAME", the error "ERR", the result "RESULT" (text objects), "EXIT", and the optional
// "INV9" and "PUZZLE_COMPLITE". The fields, the buttons, EXIT and ERR are clicked as items the
// personage uses on themselves. room_ext.ini's section "options": needpass (0 or 1, default 1),
// count (the entries), mustview (the different entries to view before EXIT shows), prefixName
// and prefixRes (the first parts of the entry and result text keys). Texts: "PASSWORD",
// "WRONG_PASS", "WRONG_NAME", the entries <prefixName><i> with their alternatives
// <prefixName><i><j> (j = 0, 1, ...), the results <prefixRes><i>, the remarks
// "MSG_<prefixName><i>"; the personage's task "ROOM_TASK2" once logged in. Sound: "type_symbol".
//
// Record: the room's own, then u8 logged in, the fields' record (EDIT_PASS, EDIT_NAME, then the
// focus), u8 swallow the next Enter, i32 the entries' count and one u8 viewed flag each, u8 solved.
#pragma once

#include "Seekplay/Puzzles/EditBox.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "gui/a_guievents.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The entry lookup of the library terminal: the typed text against the entry texts.
namespace library_entries {

// The most entries a terminal takes from its settings.
inline constexpr int32_t kMaxEntries = 1000;

// A text's words as typed text is compared with them: the text in the system ANSI code page,
// A-Z lower-cased, cut at commas and blanks (empty pieces dropped).
std::vector<std::wstring> Words(const std::wstring& text);
// Every piece of the typed text (cut at commas and blanks, A-Z lower-cased) is one of the words,
// and every word is typed; a piece may repeat, the order is free. A text without words takes
// any typed text.
bool Matches(const std::string& typed, const std::wstring& text);

// The text of a key, or null when there is none.
using TextLookup = std::function<const std::wstring*(const std::string&)>;
// The entry (1 to count) the typed text finds, 0 for none. The main texts <prefix><i> of all
// entries are tried first, then each entry's alternatives <prefix><i><j>, j = 0, 1, ... until the
// first missing one; the numbers run together in the keys, so an entry's main text comes before
// any alternative that shares its key. An entry without its main text is never found.
int32_t Find(
    const std::string& typed, int32_t count, const std::string& prefix, const TextLookup& lookup);

} // namespace library_entries

class CLibraryDatabase : public CRoomBase {
public:
    SPY_ROOM_CLASS("LibraryDatabase")

    // The panel offers Solve.
    CLibraryDatabase();
    ~CLibraryDatabase() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the two fields, the settings, the password and the items.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then logged out (unless no password is needed), nothing viewed, Solve offered;
    // the screens are set up on the next entry.
    void Reset() override;
    // The room's, then the screen the player is on, its field focused and empty.
    void Enter(CSpyItem* entryItem) override;
    // Solved when EXIT shows in a room with INV9; then the room's.
    void Leave() override;
    // Typing and the error's closing, then the room's.
    int32_t Update(float dt, bool paused) override;
    // Solved at once, counted as skipped.
    void Skip() override;
    // The fields, the buttons, EXIT and the error; then the room's.
    bool ClickAtFocusedItem() override;
    // The items, then the focused field's caret.
    void RenderItems() override;

    // Whether the focused field's text is accepted: the password, or an entry (then viewed, its
    // result shown).
    bool CheckEntry();
    void OnEntryAccepted();
    void OnEntryRefused();
    // EXIT's work: the room is solved.
    void Solve();

    bool IsLoggedIn() const { return m_loggedIn; }
    bool IsSolved() const { return m_solved; }
    bool IsNameBoxActive() const { return m_nameBoxActive; }
    bool IsSwallowingEnter() const { return m_swallowEnter; }
    bool NeedsPassword() const { return m_needPassword; }
    int32_t GetMustViewCount() const { return m_mustViewCount; }
    const std::vector<uint8_t>& GetViewedEntries() const { return m_viewedEntries; }
    int32_t ViewedCount() const;
    cEditBoxManager* GetFields() const { return m_fields.get(); }

private:
    void ReleaseItemRefs() override;
    bool OnEnterPressed(const GUI::EventArgs& args);
    // The Enter of a field or an OK button.
    void Submit();
    // The room's text of the key, or null.
    const std::wstring* Text(const std::string& key) const;
    cEditBox* Box(CSpyItem* item) const;
    void CloseError();
    void CloseLoginForm();

    bool m_needPassword = true;
    std::string m_namePrefix;
    std::string m_resultPrefix;
    // Made with the items: the boxes are built over them.
    std::unique_ptr<cEditBoxManager> m_fields;
    std::wstring m_passwordText;
    int32_t m_mustViewCount = 0;
    bool m_loggedIn = false;
    std::vector<uint8_t> m_viewedEntries; // one flag per entry
    bool m_nameBoxActive = false;
    CSpyItem* m_editPass = nullptr;
    CSpyItem* m_editName = nullptr;
    CSpyItem* m_textPass = nullptr;
    CSpyItem* m_textName = nullptr;
    CSpyItem* m_okPass = nullptr;
    CSpyItem* m_okName = nullptr;
    CSpyItem* m_err = nullptr;
    CSpyItem* m_result = nullptr;
    CSpyItem* m_exit = nullptr;
    bool m_solved = false;
    bool m_needsSetup = false;
    bool m_swallowEnter = false;
    GUI::_memberBinder<CLibraryDatabase> m_onEnter { &CLibraryDatabase::OnEnterPressed, this };
};
