/*
 * Runs the screen of a library terminal in two stages, a login and then a search by name, which
 * share one submit path. Enter in a field or a click on an OK button reaches Submit, CheckEntry
 * judges the focused field's text according to m_loggedIn, and the accepted or refused handler
 * changes what shows. Names go through library_entries::Find, and a found entry sets its flag in
 * m_viewedEntries, whose size also serves as the number of entries. AfterLoadInit binds items and
 * settings, Reset clears the progress and Enter sets up the fields, so they have to run in that
 * order.
 */
#include "Seekplay/Rooms/LibraryDatabase.h"

#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Puzzles/Keyboard.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_keys.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "util/a_bytestream.h"
#include "util/a_gamestr.h"
#include "util/a_log.h"
#include "util/a_string.h"

#include <algorithm>

A_OBJ_REGISTER(CRoomBase, CLibraryDatabase);

namespace {

constexpr const char* kLibraryDatabaseOptions = "options";
constexpr const char* kEditPass = "EDIT_PASS";
constexpr const char* kEditName = "EDIT_NAME";
constexpr const char* kExit = "EXIT";
constexpr const char* kInv9 = "INV9";
constexpr const char* kLibraryDatabaseComplete = "PUZZLE_COMPLITE";
constexpr uint16_t kMaxTyped = 30;

// Only A-Z change, as typed text is lowered.
std::wstring LowerLatin(std::wstring text)
{
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

} // namespace

// ---- The entry lookup ---------------------------------------------------------------------------

namespace library_entries {

// The text is taken to code page 1251 so that StrToLower, which also lowers the typed text in
// Matches, works on both sides alike. "Smith, John" gives the words "smith" and "john".
std::vector<std::wstring> Words(const std::wstring& text)
{
    std::vector<std::string> pieces;
    StrSplitCommaList(StrToLower(StrWideToCp1251(text)), pieces);
    std::vector<std::wstring> words;
    words.reserve(pieces.size());
    for (const std::string& piece : pieces)
        words.push_back(StrCp1251ToWide(piece));
    return words;
}

bool Matches(const std::string& typed, const std::wstring& text)
{
    return MatchAnswerGroups({ StrCp1251ToWide(StrToLower(typed)) }, Words(text));
}

// Two passes sort out keys that run together. With the prefix "N", alternative 0 of entry 1 and
// the main text of entry 10 are both "N10". The first pass tries that key as entry 10, so a match
// gives 10 if there are that many entries, and can give 1 if there are fewer.
int32_t Find(
    const std::string& typed, int32_t count, const std::string& prefix, const TextLookup& lookup)
{
    count = std::clamp(count, 0, kMaxEntries);
    for (int32_t i = 1; i <= count; ++i) {
        const std::wstring* text = lookup(prefix + std::to_string(i));
        if (text && Matches(typed, *text))
            return i;
    }
    for (int32_t i = 1; i <= count; ++i) {
        const std::string key = prefix + std::to_string(i);
        if (!lookup(key))
            continue;
        // The alternatives need no count in the settings, as the first missing key ends them. A
        // gap hides what follows: with j = 0 and j = 2 present but not j = 1, the last is not
        // reached.
        for (int32_t j = 0;; ++j) {
            const std::wstring* text = lookup(key + std::to_string(j));
            if (!text)
                break;
            if (Matches(typed, *text))
                return i;
        }
    }
    return 0;
}

} // namespace library_entries

// ---- The room -----------------------------------------------------------------------------------

CLibraryDatabase::CLibraryDatabase()
{
    m_propertys.m_puzzleRunning = true;
}

CLibraryDatabase::~CLibraryDatabase() = default;

const std::wstring* CLibraryDatabase::Text(const std::string& key) const
{
    if (!m_resources || !m_resources->GetLocaleServer())
        return nullptr;
    return m_resources->GetLocaleServer()->Find(key, m_name);
}

void CLibraryDatabase::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // The base can return without reaching kLoaded. The items are then not bound and no field
    // manager is made here, which is one reason why the other methods test m_fields before use.
    if (m_state != kLoaded)
        return;

    m_editPass = GetItem(kEditPass);
    m_editName = GetItem(kEditName);
    m_fields = std::make_unique<cEditBoxManager>();
    for (CSpyItem* field : { m_editPass, m_editName }) {
        if (!field)
            continue;
        cEditBox* box = m_fields->AddEditBox(field, true);
        box->SetMaxLength(kMaxTyped);
        box->SetCaretColor(cEditBox::kBlackCaret);
    }
    m_fields->SetTypeSound(GetSound("type_symbol"));
    m_fields->SetOnEnter(&m_onEnter);

    m_needPassword = true;
    m_viewedEntries.clear();
    m_mustViewCount = 0;
    m_namePrefix.clear();
    m_resultPrefix.clear();
    if (m_roomExtIni.SelectSection(kLibraryDatabaseOptions)) {
        // The key is tested first because GetIntDef falls back to 0 here, which would switch the
        // password off in a room that just leaves needpass out.
        if (m_roomExtIni.HasKey("needpass"))
            m_needPassword = m_roomExtIni.GetIntDef("needpass", 0) != 0;
        int32_t count = m_roomExtIni.GetIntDef("count", 0);
        if (count > library_entries::kMaxEntries) {
            a_log("CLibraryDatabase : room '%s', options: count %d is more than %d entries",
                m_name.c_str(), count, library_entries::kMaxEntries);
            count = library_entries::kMaxEntries;
        }
        // The flags also carry the number of entries, as CheckEntry passes the vector's size to
        // Find. A count of 0 or less leaves it empty, and no name is found then.
        if (count > 0)
            m_viewedEntries.assign(static_cast<size_t>(count), 0);
        m_mustViewCount = m_roomExtIni.GetIntDef("mustview", 0);
        m_namePrefix = m_roomExtIni.GetStringDef("prefixName", std::string());
        m_resultPrefix = m_roomExtIni.GetStringDef("prefixRes", std::string());
    }
    if (m_mustViewCount > static_cast<int32_t>(m_viewedEntries.size()))
        a_log("CLibraryDatabase : room '%s', options: mustview %d is more than the %d entries: "
              "EXIT never shows",
            m_name.c_str(), m_mustViewCount, static_cast<int32_t>(m_viewedEntries.size()));
    for (size_t i = 1; i <= m_viewedEntries.size(); ++i) {
        const std::string key = m_namePrefix + std::to_string(i);
        if (!Text(key))
            a_log("CLibraryDatabase : room '%s' has no text '%s': that entry is never found",
                m_name.c_str(), key.c_str());
    }
    const std::wstring* password = Text("PASSWORD");
    m_passwordText = password ? *password : std::wstring();
    if (!password && m_needPassword)
        a_log("CLibraryDatabase : room '%s' has no text 'PASSWORD'", m_name.c_str());

    // Optional: a room may show its prompts and buttons as part of its pictures.
    m_textPass = FindItem("TEXT_PASS");
    m_textName = FindItem("TEXT_NAME");
    m_okPass = FindItem("OK_PASS");
    m_okName = FindItem("OK_NAME");
    m_result = GetItem("RESULT");
    m_err = GetItem("ERR");
    m_exit = GetItem(kExit);
}

void CLibraryDatabase::ReleaseItemRefs()
{
    m_fields.reset();
    m_editPass = m_editName = m_textPass = m_textName = nullptr;
    m_okPass = m_okName = m_err = m_result = m_exit = nullptr;
}

cEditBox* CLibraryDatabase::Box(CSpyItem* item) const
{
    if (!m_fields || !item)
        return nullptr;
    for (cEditBox& box : m_fields->GetBoxes())
        if (box.GetItem() == item)
            return &box;
    return nullptr;
}

void CLibraryDatabase::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    StartPuzzle();
    if (m_fields)
        m_fields->Reset();
    // An error left open hid the password field.
    if (cEditBox* pass = Box(m_editPass))
        pass->SetVisible(true);
    std::fill(m_viewedEntries.begin(), m_viewedEntries.end(), 0);
    m_nameBoxActive = false;
    m_solved = false;
    m_swallowEnter = false;
    m_needsSetup = true;
    m_loggedIn = !m_needPassword;
}

void CLibraryDatabase::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    if (!m_fields)
        return;
    // This runs on the first entry after a Reset or a load. Before the login the name field stays
    // hidden until OnEntryAccepted shows it; after it the field opens for typing, and
    // m_nameBoxActive lets Update pass keys to it.
    if (m_needsSetup) {
        m_needsSetup = false;
        m_fields->SetFocus(m_editName);
        if (cEditBox* name = Box(m_editName)) {
            if (!m_loggedIn) {
                name->SetVisible(false);
            } else {
                m_nameBoxActive = true;
                name->SetText(std::string());
                name->SetVisible(true);
            }
        }
    }
    if (m_loggedIn)
        CloseLoginForm();
    m_fields->SetFocus(m_loggedIn ? m_editName : m_editPass);
    if (cEditBox* focus = m_fields->GetFocus())
        focus->SetText(std::string());
}

// Once logged in, the password is no longer the player's to read: its field goes with its prompt
// and button, emptied, so a save no longer holds what was typed. Also done on entering, for the
// terminal that needs no password and for saves made while the field still showed.
void CLibraryDatabase::CloseLoginForm()
{
    ShowItem(m_textPass, false);
    ShowItem(m_okPass, false);
    if (cEditBox* pass = Box(m_editPass)) {
        pass->SetText(std::string());
        pass->SetVisible(false);
    }
}

void CLibraryDatabase::Leave()
{
    if (!MayAct(Slot::Leave))
        return;
    // Without INV9 a visible EXIT is not enough and has to be clicked. The m_solved test keeps a
    // room solved by that click from completing a second time on the way out.
    if (IsActive() && FindItem(kInv9) && m_exit && m_exit->IsVisible() && !m_solved)
        Solve();
    CRoomBase::Leave();
}

int32_t CLibraryDatabase::Update(float dt, bool paused)
{
    if (!m_solved && !paused && m_state == kPlaying && m_fields) {
        // The error hides the field it is about: a key typed on closes it and goes into the field.
        if (m_err && m_err->IsVisible() && AnyKeyTyped(Input()))
            CloseError();
        // Keys go to the fields during the login, or once the name field has been set up. A room
        // that needs no password is logged in from Reset on, but takes no typing until Enter has
        // set m_nameBoxActive.
        if (!m_loggedIn || m_nameBoxActive)
            m_fields->Update(dt, Input());
        // Enter can both raise the error and close it. A wrong password sent with Enter makes
        // Submit set m_swallowEnter, so the same press, seen again here, just clears the flag and
        // the error stays up. A later Enter finds the flag clear and closes the error.
        const bool enter = KeyPressed(aKey::kReturn);
        if (m_err && m_err->IsVisible()) {
            int32_t x = 0;
            int32_t y = 0;
            const bool clickInRoom = LeftPressed() && MousePos(x, y) && m_roomRect.Contains(x, y);
            if ((enter && !m_swallowEnter) || clickInRoom)
                CloseError();
            else if (enter)
                m_swallowEnter = false;
        } else if (enter) {
            // An accepted password or a name sent with Enter raises no error but sets the flag as
            // well. Clearing it here keeps it from eating an Enter meant to close a later error.
            m_swallowEnter = false;
        }
    }
    return CRoomBase::Update(dt, paused);
}

void CLibraryDatabase::CloseError()
{
    ShowItem(m_err, false);
    if (cEditBox* focus = m_fields ? m_fields->GetFocus() : nullptr)
        focus->SetVisible(true);
}

void CLibraryDatabase::Skip()
{
    if (!MayAct(Slot::Play) || m_solved)
        return;
    ++m_skipCount;
    Solve();
}

bool CLibraryDatabase::ClickAtFocusedItem()
{
    CSpyItem* item = m_focusedItem;
    if (item && !m_solved) {
        if (item->IsName(kEditPass) || item->IsName(kEditName)) {
            if (m_fields)
                m_fields->SetFocus(item);
        } else if (item == m_okPass || item == m_okName) {
            // The buttons are compared by pointer; item is not null here, so a button the room
            // lacks matches nothing. Either button sends the focused field, and the login state
            // decides how its text is read.
            Submit();
        } else if (item->IsName(kExit)) {
            Solve();
        } else if (item == m_err) {
            CloseError();
        }
    }
    return CRoomBase::ClickAtFocusedItem();
}

void CLibraryDatabase::RenderItems()
{
    CRoomBase::RenderItems();
    if (m_fields && !m_solved && m_state == kPlaying)
        m_fields->RenderCaret();
}

bool CLibraryDatabase::OnEnterPressed(const GUI::EventArgs& args)
{
    (void)args;
    Submit();
    return true;
}

void CLibraryDatabase::Submit()
{
    if (CheckEntry())
        OnEntryAccepted();
    else
        OnEntryRefused();
    if (KeyPressed(aKey::kReturn))
        m_swallowEnter = true;
}

bool CLibraryDatabase::CheckEntry()
{
    const cEditBox* focus = m_fields ? m_fields->GetFocus() : nullptr;
    if (!focus)
        return false;
    const std::string& typed = focus->GetText();
    // The password is compared whole, with A-Z lowered on both sides, unlike names, whose words
    // may come in another order. "Open Door" is met by "open door" but not by "door open".
    if (!m_loggedIn)
        return StrCp1251ToWide(StrToLower(typed)) == LowerLatin(m_passwordText);

    const int32_t found = library_entries::Find(typed, static_cast<int32_t>(m_viewedEntries.size()),
        m_namePrefix, [this](const std::string& key) { return Text(key); });
    if (found == 0)
        return false;
    // Entry numbers start at 1, the flags at 0. The flag is set, not counted up, so entry 3 found
    // twice still counts once towards mustview.
    m_viewedEntries[static_cast<size_t>(found - 1)] = 1;
    if (m_result) {
        const std::wstring* result = Text(m_resultPrefix + std::to_string(found));
        const std::wstring* wrong = result ? nullptr : Text("WRONG_NAME");
        m_result->SetText(result ? *result : wrong ? *wrong : std::wstring());
    }
    const std::string remark = "MSG_" + m_namePrefix + std::to_string(found);
    if (Text(remark))
        ShowMessage(remark);
    return true;
}

int32_t CLibraryDatabase::ViewedCount() const
{
    return static_cast<int32_t>(std::count(m_viewedEntries.begin(), m_viewedEntries.end(), 1));
}

void CLibraryDatabase::OnEntryAccepted()
{
    // The password was accepted, so the room moves on to the name stage. The early return matters
    // with mustview 0: going on would show EXIT at once, before a name was found.
    if (!m_loggedIn) {
        m_loggedIn = true;
        CloseLoginForm();
        ShowItem(m_textName, true);
        ShowItem(m_result, true);
        ShowItem(m_okName, true);
        m_nameBoxActive = true;
        if (m_fields) {
            m_fields->SetFocus(m_editName);
            if (cEditBox* name = Box(m_editName)) {
                name->SetText(std::string());
                name->SetVisible(true);
            }
        }
        CPersonage* personage = m_personages ? m_personages->GetCurrentPersonage() : m_personage;
        if (personage)
            personage->ChangeRoomInfo(m_name, "RoomTask", "ROOM_TASK2");
        UpdatePersonageInfo();
        return;
    }
    // The entry found reads in RESULT; its name left in the field would run into the next one
    // typed, so the field empties as it does after a name not found.
    if (cEditBox* focus = m_fields ? m_fields->GetFocus() : nullptr)
        focus->SetText(std::string());
    // With mustview 2 the first entry found gives 1 and EXIT stays as it is; a second, different
    // one gives 2 and EXIT shows. Finding the first one again keeps the count at 1.
    if (ViewedCount() >= m_mustViewCount) {
        ShowItem(m_exit, true);
        m_propertys.m_puzzleRunning = false;
        ShowPuzzlePanel();
    }
}

void CLibraryDatabase::OnEntryRefused()
{
    cEditBox* focus = m_fields ? m_fields->GetFocus() : nullptr;
    if (!m_loggedIn) {
        // The field is hidden only together with a visible error, because closing the error is
        // what shows it again. A room without ERR keeps its field on screen.
        if (m_err) {
            const std::wstring* wrong = Text("WRONG_PASS");
            m_err->SetText(wrong ? *wrong : std::wstring());
            m_err->SetVisible(true);
            if (focus)
                focus->SetVisible(false);
        }
    } else if (m_result) {
        const std::wstring* wrong = Text("WRONG_NAME");
        m_result->SetText(wrong ? *wrong : std::wstring());
    }
    if (focus)
        focus->SetText(std::string());
}

void CLibraryDatabase::Solve()
{
    // m_solved stops typing, the room's own clicks and a second Skip. Setting m_loggedIn as well
    // makes a later Enter close the login form, also when Skip came before the password.
    m_solved = true;
    m_loggedIn = true;
    CompletePuzzle(
        FindItem(kLibraryDatabaseComplete) ? std::string(kLibraryDatabaseComplete) : std::string());
}

// ---- Record -------------------------------------------------------------------------------------

void CLibraryDatabase::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeU8(m_loggedIn ? 1 : 0);
    if (m_fields)
        m_fields->Save(out);
    out.writeU8(m_swallowEnter ? 1 : 0);
    // A continued game keeps the entries viewed and the room solved.
    out.writeI32(static_cast<int32_t>(m_viewedEntries.size()));
    for (uint8_t viewed : m_viewedEntries)
        out.writeU8(viewed);
    out.writeU8(m_solved ? 1 : 0);
}

void CLibraryDatabase::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        bool loggedIn = false;
        cEditBoxManager::Record fields;
        bool swallowEnter = false;
        std::vector<uint8_t> viewed;
        bool solved = false;
    } own;
    // Reading fills own, and the room's flags change in apply, so none of them has been touched
    // when this returns false.
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        if (!m_fields || !part.readFlag(own.loggedIn)
            || !m_fields->ReadRecord(part, context, own.fields)
            || !part.readFlag(own.swallowEnter))
            return false;
        const int32_t count = part.readI32();
        // Each entry takes one byte, so a count above the bytes left cannot be right. It is
        // refused before the resize, which a broken count could make huge.
        if (part.failed() || count < 0 || static_cast<size_t>(count) > part.remaining()) {
            part.fail();
            return false;
        }
        own.viewed.resize(static_cast<size_t>(count));
        for (uint8_t& viewed : own.viewed) {
            bool flag = false;
            if (!part.readFlag(flag))
                return false;
            viewed = flag ? 1 : 0;
        }
        return part.readFlag(own.solved);
    };
    const auto apply = [this, &own] {
        m_loggedIn = own.loggedIn;
        m_fields->ApplyKeepingCarets(own.fields);
        m_swallowEnter = own.swallowEnter;
        // Entries the room's settings no longer have are dropped; new ones start unviewed.
        std::fill(m_viewedEntries.begin(), m_viewedEntries.end(), 0);
        // Flags are matched by position. Five saved flags in a room with eight entries fill the
        // first five and leave three at 0; in a room with three entries the last two are lost.
        std::copy_n(own.viewed.begin(), std::min(own.viewed.size(), m_viewedEntries.size()),
            m_viewedEntries.begin());
        m_solved = own.solved;
        // A continued game goes on where it was, without an entry: logged in, the name field
        // takes typing at once. A later entry sets the screen up anew.
        m_nameBoxActive = m_loggedIn;
        m_needsSetup = true;
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "CLibraryDatabase", { read, apply });
}
