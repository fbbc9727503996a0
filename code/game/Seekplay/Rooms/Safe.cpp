/*
 * Runs a keypad puzzle in which a row of character cells is typed and compared with a code word.
 * Loading sizes the cells and fetches the texts, the fonts and the item list of a second room that
 * holds the keys. A click then edits the cells or starts a refusal, the frame update moves the
 * refusal and the blink on by time, and drawing shows the result. A right code and a skip meet in
 * one opening routine, whose won flag shuts off the keypad, the timers, the drawing of the cells
 * and the hints.
 */
#include "Seekplay/Rooms/Safe.h"

#include "Seekplay/Dialogs/DialogMessage.h"
#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "gui/a_guiserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <algorithm>
#include <cmath>

A_OBJ_REGISTER(CRoomBase, CSafe);

namespace {

constexpr const char* kSafeRoom = "SafeRoom";
constexpr const char* kKeyPrefix = "#N_KEY";
constexpr const char* kKeyLeft = "#N_KEY_LEFT";
constexpr const char* kKeyRight = "#N_KEY_RIGHT";
constexpr const char* kKeyEnter = "#N_KEY_ENTER";
constexpr const char* kDisplay = "#N_DISPLAY";
// Looked up among this room's own items, whereas the first display is taken from the safe's room.
constexpr const char* kDisplay2 = "#N_DISPLAY2";
constexpr const char* kDoorOpened = "DOOR_OPENED";
constexpr const char* kSafeBackground = "BACKGROUND";
constexpr const char* kContent = "SAFE_CONTENT";
// The number keys, in the order their captions are read.
constexpr const char kKeyDigits[] = "1234567890";
// The cells stand this far in from the display's left edge.
constexpr int kDisplayInset = 10;
// The Enter caption is turned a quarter to the left and sits this far up from the key's centre.
constexpr float kSafeQuarterTurn = 1.5707964f;
constexpr float kEnterCaptionLift = 3.f;
// The tip balloon of the hints.
constexpr int32_t kSafeHintX = 160;
constexpr int32_t kSafeHintY = 60;
constexpr int32_t kSafeHintAlignment = 1;

} // namespace

CSafe::CSafe() = default;
CSafe::~CSafe() = default;

// ---- Loading ------------------------------------------------------------------------------------

std::optional<aFont> CSafe::FontNamed(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    GUI::Server* gui = GUI::Server::Get();
    const aFont* font = gui ? gui->GetFont(name) : nullptr;
    if (!font)
        return std::nullopt;
    return *font;
}

// Looks the key up under this room's own name. A missing server or text gives an empty string, so
// callers pass the result on without a check.
std::wstring CSafe::RoomText(const std::string& key) const
{
    const aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
    const std::wstring* text = texts ? texts->Find(key, m_name) : nullptr;
    return text ? *text : std::wstring();
}

void CSafe::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;

    // The keys belong to another room, so only a pointer to its item list is kept. It is null when
    // that room is not found, and the code that reads it tests it first.
    CRoomBase* safeRoom = m_roomsManager ? m_roomsManager->GetRoom(kSafeRoom) : nullptr;
    m_safeItems = safeRoom ? &safeRoom->GetItemManager() : nullptr;
    if (!m_safeItems)
        a_log("CSafe : room '%s' finds no room %s: the keypad does nothing", m_name.c_str(),
            kSafeRoom);

    // Cleared first, so that a room without [PuzzleData] gets no cells and no font names instead
    // of those of an earlier load.
    m_cellCount = 0;
    m_keyFontName.clear();
    m_displayFontName.clear();
    if (m_roomIni.SelectSection("PuzzleData")) {
        const int32_t count = m_roomIni.GetInt("CharacterCellCount");
        // A count out of range is dropped, not clamped: 300 gives 0 cells, not 256.
        if (count < 0 || static_cast<uint32_t>(count) > kMaxCells)
            a_log("CSafe : room '%s', CharacterCellCount %d is not 0 to %u: no cells",
                m_name.c_str(), count, kMaxCells);
        else
            m_cellCount = static_cast<uint32_t>(count);
        m_keyFontName = m_roomIni.GetStringDef("KeyTextFont", std::string());
        m_displayFontName = m_roomIni.GetStringDef("DisplayTextFont", std::string());
    }

    m_allHints.clear();
    // The hints are numbered from 1 and the first gap ends the list: with "Hint1" and "Hint3" only
    // the first is taken.
    for (int n = 1;; ++n) {
        const aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
        const std::wstring* hint
            = texts ? texts->Find("Hint" + std::to_string(n), m_name) : nullptr;
        if (!hint)
            break;
        m_allHints.push_back(*hint);
    }
    m_hints.assign(m_allHints.begin(), m_allHints.end());

    const auto text = [this](const std::string& key) {
        return m_resources ? m_resources->GetString(std::string(kSafeRoom) + ":" + key)
                           : std::wstring();
    };
    m_codeWord = text("CodeWord");
    m_captions.clear();
    // The map is keyed by item name, so that a click finds its caption from the item alone:
    // "#N_KEY1" holds the text "SafeRoom:key1".
    for (const char* digit = kKeyDigits; *digit; ++digit)
        m_captions[std::string("#N_KEY") + *digit] = text(std::string("key") + *digit);

    // One place more than the cells is kept for a closing 0: 4 cells make a string of 5. This
    // comes before ClearEntry, which writes only to places that exist and leaves the last one
    // alone.
    m_cells.assign(m_cellCount + 1, L'\0');
    ClearEntry();

    m_displayFont = FontNamed(m_displayFontName);
    m_keyFont = FontNamed(m_keyFontName);
    // The widest caption character sets the width for the whole row, so that the spacing holds
    // while the letters change.
    m_cellWidth = 0;
    if (m_displayFont) {
        for (const auto& [key, caption] : m_captions)
            for (const wchar_t c : caption)
                m_cellWidth = std::max<uint32_t>(
                    m_cellWidth, m_displayFont->getCharRect(static_cast<uint32_t>(c)).width);
    }
    m_openSound = GetSound("safe_opening");
    StartPuzzle();
}

void CSafe::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    // A second game in the same session starts as the first did.
    m_won = false;
    // A refusal left running would go on into the new game and clear what had been typed by then.
    m_refusalTimer = 0.f;
    m_refusalSteps = 0;
    m_blinkTimer = 0.f;
    m_cursorShown = true;
    ClearEntry();
    m_hints.assign(m_allHints.begin(), m_allHints.end());
    StartPuzzle();
}

// ---- The keypad ---------------------------------------------------------------------------------

void CSafe::ClearEntry()
{
    for (uint32_t i = 0; i < m_cellCount && i < m_cells.size(); ++i)
        m_cells[i] = kEmptyCell;
    m_cursor = 0;
}

std::wstring CSafe::GetEntry() const
{
    return m_cells.substr(0, m_cellCount);
}

bool CSafe::IsCodeCorrect() const
{
    // Building the string from c_str() stops at the closing 0, which a direct comparison would
    // count as a character. Untyped cells do count: with 5 cells, "ABC__" does not match the code
    // word "ABC".
    return std::wstring(m_cells.c_str()) == m_codeWord;
}

// Steps the cell under the cursor to the next character of the caption, and from the last back to
// the first. With "ABC", '_' is not found and gives 'A', then further presses give 'B', 'C' and
// 'A' again. The cursor stays where it is. The characters of a caption have to differ, since the
// search finds the first match: "AAB" would never get to 'B'.
void CSafe::EnterCaption(const std::wstring& caption)
{
    if (caption.empty() || m_cursor >= m_cellCount)
        return;
    wchar_t& cell = m_cells[m_cursor];
    const size_t at = caption.find(cell);
    cell = at != std::wstring::npos && at + 1 < caption.size() ? caption[at + 1] : caption[0];
    m_blinkTimer = 0.f;
    m_cursorShown = true;
}

bool CSafe::IsKeypadKey(const CSpyItem* item) const
{
    // The search at position 0 accepts the prefix only at the start of the name. The pointer
    // comparison then turns down an item of the same name in this room, such as its own
    // "#N_KEY_ENTER".
    return item && m_safeItems && item->GetName().rfind(kKeyPrefix, 0) == 0
        && m_safeItems->FindItem(item->GetName()) == item;
}

void CSafe::EndRefusal()
{
    // Leaves the same state as the last refusal step in Update, so the two endings have to be kept
    // alike.
    m_refusalSteps = 0;
    m_refusalTimer = 0.f;
    ClearEntry();
    if (CSpyItem* display = FindItem(kDisplay2))
        display->SetText(RoomText("EnterCodeWord"));
}

bool CSafe::ClickAtFocusedItem()
{
    CSpyItem* item = m_focusedItem;
    // A key pressed while the refusal shows starts the next entry at once, as the refusal would
    // have let it five seconds later; the key is not lost.
    if (m_refusalSteps > 0 && !m_won && IsKeypadKey(item))
        EndRefusal();
    if (item && m_refusalSteps == 0 && !m_won && m_safeItems) {
        if (item->IsName(kKeyLeft)) {
            if (m_cursor > 0) {
                --m_cursor;
                m_blinkTimer = 0.f;
                // The opposite of typing: the cell moved to starts in its hidden half, so that the
                // new place shows at once.
                m_cursorShown = false;
            }
        } else if (item->IsName(kKeyRight)) {
            // Written as a sum because m_cellCount - 1 would wrap with 0 cells. With 4 cells the
            // cursor stops at 3.
            if (m_cursor + 1 < m_cellCount) {
                ++m_cursor;
                m_blinkTimer = 0.f;
                m_cursorShown = false;
            }
        } else if (item->IsName(kKeyEnter)) {
            if (IsCodeCorrect()) {
                OpenSafe();
            } else {
                // The display goes blank first and Update counts the steps down from here. The
                // typed cells stay until the refusal ends.
                m_refusalTimer = kRefusalStep;
                m_refusalSteps = kRefusalSteps;
                if (CSpyItem* display = FindItem(kDisplay2))
                    display->SetText(std::wstring());
            }
        } else if (m_safeItems->HasItem(item->GetName())
            && m_safeItems->GetItem(item->GetName()) == item) {
            const auto caption = m_captions.find(item->GetName());
            if (caption != m_captions.end())
                EnterCaption(caption->second);
        }
    }
    return CRoomBase::ClickAtFocusedItem();
}

void CSafe::OpenSafe()
{
    // A second call would play the sound and complete the puzzle again.
    if (m_won)
        return;
    if (m_openSound)
        m_openSound->Play(false, false);
    CSpyItem* win = FindItem(SpyNames::kWinPuzzle);
    if (m_safeItems) {
        for (const auto& owned : m_safeItems->GetItems()) {
            CSpyItem& item = *owned;
            const std::string& name = item.GetName();
            if (name == kDoorOpened) {
                item.SetVisible(true);
                if (win)
                    win->SetVisible(true);
            } else if (name != kSafeBackground && name != SpyNames::kWinPuzzle
                && name.find(kContent) == std::string::npos) {
                // Contents are neither shown nor hidden here and keep the state they have.
                item.SetVisible(false);
            }
        }
    }
    // Only Reset or a loaded record can clear this again.
    m_won = true;
    // The win item shows once no message covers it (Update).
    CompletePuzzle(std::string(), false);
}

void CSafe::Skip()
{
    if (m_state != kPlaying || m_won)
        return;
    CRoomBase::Skip();
    // A code word shorter than the cells leaves the rest as they read untyped.
    for (uint32_t i = 0; i < m_cellCount; ++i)
        m_cells[i] = i < m_codeWord.size() ? m_codeWord[i] : kEmptyCell;
    m_blinkTimer = 0.f;
    m_cursorShown = true;
    OpenSafe();
}

// ---- Frames and hints ---------------------------------------------------------------------------

int32_t CSafe::Update(float dt, bool paused)
{
    const int32_t state = CRoomBase::Update(dt, paused);
    if (paused || !IsActive())
        return state;
    if (m_won) {
        // Asked anew in each unpaused frame, since a message may still be open when the safe
        // opens. Without a dialog manager none counts as open.
        const bool message = m_dialogs && m_dialogs->GetMessageDialog().IsVisible();
        if (!message)
            if (CSpyItem* win = FindItem(SpyNames::kWinPuzzle))
                win->SetVisible(true);
        return state;
    }
    if (m_refusalSteps > 0) {
        m_refusalTimer -= dt;
        if (m_refusalTimer <= 0.f) {
            // Set afresh without the remainder, so a frame of 3 seconds still moves the refusal on
            // by one step.
            m_refusalTimer = kRefusalStep;
            CSpyItem* display = FindItem(kDisplay2);
            // Without the second display the steps go on unseen, so the keypad comes back.
            if (!display || display->GetText().empty()) {
                // Only a blank display uses up a step, so blank and text take turns: refusal text
                // at 1 s (2 left), blank at 2 s, text at 3 s (1 left), blank at 4 s, and at 5 s
                // none left and the prompt for the code.
                --m_refusalSteps;
                if (m_refusalSteps == 0)
                    ClearEntry();
                if (display)
                    display->SetText(
                        RoomText(m_refusalSteps > 0 ? "WrongCodeWord" : "EnterCodeWord"));
            } else {
                display->SetText(std::wstring());
            }
        }
    }
    m_blinkTimer += dt;
    if (m_blinkTimer >= kBlinkHalf) {
        m_blinkTimer = 0.f;
        m_cursorShown = !m_cursorShown;
    }
    return state;
}

void CSafe::Render()
{
    CRoomBase::Render();
    if (m_won || !IsActive())
        return;
    if (m_keyFont && m_safeItems && m_safeItems->HasItem(kDisplay)) {
        const aRect rect = m_safeItems->GetItem(kDisplay)->GetRect();
        aFont& font = *m_keyFont;
        // Size, colour and angle are set each time, because the same font object draws the Enter
        // caption below and still has its quarter turn from the last frame.
        font.setSize(1.f);
        font.color = 0xFFFFFFFF;
        font.setAngle(0.f);
        const float height = font.getFontHeight();
        const float y
            = (static_cast<float>(rect.height) - height) * 0.5f + static_cast<float>(rect.y);
        for (uint32_t i = 0; i < m_cells.size(); ++i) {
            if (i == m_cursor && !m_cursorShown)
                continue;
            // The centre of cell i: with a width of 20, cell 2 is at 40 + 10 + 10 = 60 from the
            // display's left edge.
            const float x = static_cast<float>(i * m_cellWidth + m_cellWidth / 2
                                + static_cast<uint32_t>(kDisplayInset))
                + static_cast<float>(rect.x);
            font.drawString(x, y, std::wstring(1, m_cells[i]), aFont::kCenterX | aFont::kSnap);
        }
    }
    const CSpyItem* enter = FindItem(kKeyEnter);
    if (m_keyFont && enter) {
        aFont& font = *m_keyFont;
        const std::wstring caption = RoomText("keyEnter");
        font.setSize(1.f);
        font.color = kEnterCaptionColor;
        font.setAngle(kSafeQuarterTurn);
        float width = 0.f;
        float height = 0.f;
        font.getStringSize(width, height, caption);
        const aVector2 pos = enter->GetPosition();
        const float x = std::round(pos.x);
        const float y = std::round(pos.y);
        const auto w = static_cast<float>(enter->GetWidthInt());
        const auto h = static_cast<float>(enter->GetHeightInt());
        // Turned a quarter, the text takes its height across the key and its width along it, hence
        // the swap. On a key of 40 by 100 at 0, 0, a caption 60 wide and 20 high starts at x = 10
        // and y = 100 - 20 - 3 = 77.
        font.drawString(x + (w - height) * 0.5f, y + h - (h - width) * 0.5f - kEnterCaptionLift,
            caption, aFont::kSnap);
    }
}

bool CSafe::IsHintAvailable() const
{
    return !m_won && !m_hints.empty();
}

void CSafe::ShowHint()
{
    for (auto& list : m_hintLists)
        list.clear();
    CRoomBase::ShowHint();
    if (m_hints.empty())
        return;
    if (m_dialogs)
        m_dialogs->GetTipManager().ShowUserTip(
            m_hints.front(), kSafeHintX, kSafeHintY, -1, -1, kSafeHintAlignment);
    // Removed only after the tip call, which takes its text from the front.
    m_hints.pop_front();
}

// ---- Record -------------------------------------------------------------------------------------

void CSafe::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    // The count includes the closing 0, so 4 cells write 5 units. The order of the fields has to
    // match the reads in LoadSelf.
    out.writeI32(static_cast<int32_t>(m_cells.size()));
    for (const wchar_t c : m_cells)
        out.writeI32(static_cast<int32_t>(c));
    out.writeU32(m_cursor);
    out.writeF32(m_blinkTimer);
    out.writeU8(m_cursorShown ? 1 : 0);
    out.writeU8(m_won ? 1 : 0);
    out.writeF32(m_refusalTimer);
    out.writeU8(m_refusalSteps);
}

void CSafe::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // The reader writes only to this struct and apply copies it over, so a record that fails
    // halfway through the reading has not touched the puzzle's fields.
    struct Own {
        std::wstring cells;
        uint32_t cursor = 0;
        float blinkTimer = 0.f;
        bool cursorShown = true;
        bool won = false;
        float refusalTimer = 0.f;
        uint8_t refusalSteps = 0;
    } own;
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        (void)context;
        // The cells are those the room's data sized: a record of another count is not this room's.
        const int32_t count = part.readI32();
        // The sign is tested before the cast. Each unit takes 4 bytes, so 5 units need 20 bytes
        // still unread.
        if (part.failed() || count < 0 || static_cast<size_t>(count) != m_cells.size()
            || static_cast<size_t>(count) > part.remaining() / 4)
            return false;
        own.cells.resize(static_cast<size_t>(count));
        for (wchar_t& cell : own.cells) {
            const int32_t unit = part.readI32();
            if (unit < 0 || unit > 0xFFFF)
                return false;
            cell = static_cast<wchar_t>(unit);
        }
        own.cursor = part.readU32();
        own.blinkTimer = part.readF32();
        part.readFlag(own.cursorShown);
        part.readFlag(own.won);
        own.refusalTimer = part.readF32();
        own.refusalSteps = part.readU8();
        // With 0 cells the bound becomes 1, so that the cursor 0 left by ClearEntry passes. The
        // closing 0 is required because IsCodeCorrect stops at it. A timer that is not a number
        // would never reach its limit.
        return !part.failed() && own.cursor < std::max<uint32_t>(m_cellCount, 1)
            && (own.cells.empty() || own.cells.back() == L'\0') && std::isfinite(own.blinkTimer)
            && std::isfinite(own.refusalTimer) && own.refusalSteps <= kRefusalSteps;
    };
    const auto apply = [this, &own] {
        m_cells = own.cells;
        m_cursor = own.cursor;
        m_blinkTimer = own.blinkTimer;
        m_cursorShown = own.cursorShown;
        m_won = own.won;
        m_refusalTimer = own.refusalTimer;
        m_refusalSteps = own.refusalSteps;
        // The record holds no hints, so all of them can be shown again after a load.
        m_hints.assign(m_allHints.begin(), m_allHints.end());
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "CSafe", { read, apply });
}
