/*
 * Runs a riddle whose answer is each m_whatSymbol-th letter of a text, put in order into a row of
 * slots. AfterLoadInit reads the settings and makes one item per character and per slot; Reset
 * lays them out and starts the puzzle. Symbols and slots are linked through their user data, and
 * both sides have to change together. ClickAtFocusedItem places letters into m_selected and, when
 * Check passes, calls Solve, which Skip reaches as well. Update blinks the selected slot and
 * handles the erasing keys.
 */
#include "Seekplay/Rooms/DecodingRiddle.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyObjStrLine.h"
#include "Seekplay/SpyObjText.h"
#include "kernel/a_keys.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <algorithm>
#include <cmath>
#include <string_view>

A_OBJ_REGISTER(CRoomBase, CDecodingRiddle);

namespace {

constexpr const char* kTemplate = "#N_DUMMY_ITEM";
constexpr const char* kSymbolPrefix = "#N_FIRSTLINE_SYMBOL_";
constexpr const char* kDecodingRiddleSlotPrefix = "#N_SECONDLINE_SYMBOL_";
constexpr const char* kResetButton = "CONTINUE_BTN";
// The two states of a symbol, kept in its user data. A slot's user data holds the name of the
// symbol placed in it instead.
constexpr const char* kFree = "0";
constexpr const char* kPlaced = "1";
// The underscore is also among kNotLetters, so no symbol that can be placed looks like an empty
// slot.
const std::wstring kEmptySlot = L"_";
// Between two lines of a text, and between the text and the slots.
constexpr int kLineGap = 5;
constexpr int kSlotsGap = 30;
// The tip balloon of the hints.
constexpr int32_t kDecodingRiddleHintX = 160;
constexpr int32_t kDecodingRiddleHintY = 60;
constexpr int32_t kDecodingRiddleHintAlignment = 1;

// The characters that are no letters of the text.
constexpr std::wstring_view kNotLetters = L" .,!?@'`#$;%^&*(){}_[]|";

bool RiddleNameContains(const std::string& name, const char* part)
{
    return name.find(part) != std::string::npos;
}

void SetRiddleTextColor(CSpyItem& item, uint32_t argb)
{
    // The text colour belongs to the main object, which may be a string line or a text; an object
    // of another kind is left alone.
    CSpyObject* object = item.GetMainObject();
    if (auto* line = dynamic_cast<CSpyObjStrLine*>(object))
        line->SetTextColor(argb);
    else if (auto* text = dynamic_cast<CSpyObjText*>(object))
        text->SetTextColor(argb);
}

uint32_t GetTextColor(const CSpyItem& item)
{
    const CSpyObject* object = item.GetMainObject();
    if (const auto* line = dynamic_cast<const CSpyObjStrLine*>(object))
        return line->GetTextColor();
    if (const auto* text = dynamic_cast<const CSpyObjText*>(object))
        return text->GetTextColor();
    return 0;
}

void SetColors(CSpyItem& item, uint32_t text, uint32_t color)
{
    SetRiddleTextColor(item, text);
    item.SetColor(color, false);
}

void SetNormal(CSpyItem& item)
{
    SetColors(item, CDecodingRiddle::kNormalText, CDecodingRiddle::kNormalColor);
}

void SetSelectedColors(CSpyItem& item)
{
    SetColors(item, CDecodingRiddle::kSelectedText, CDecodingRiddle::kSelectedColor);
}

bool ShowsEmpty(const CSpyItem& slot)
{
    return slot.GetText() == kEmptySlot;
}

// The slot shows "_", holds nothing and has its normal colours.
void Empty(CSpyItem& slot)
{
    slot.SetText(kEmptySlot);
    // Cuts only the slot's side of the link. The symbol stays placed until the caller frees it, as
    // ClearSlot does beforehand and the click on a placed symbol does afterwards.
    slot.SetUserData(std::string());
    SetNormal(slot);
}

} // namespace

CDecodingRiddle::CDecodingRiddle() = default;
CDecodingRiddle::~CDecodingRiddle() = default;

// ---- Loading and layout -------------------------------------------------------------------------

void CDecodingRiddle::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // If the base call leaves the room in a state other than kLoaded, no texts are read and no
    // items made.
    if (m_state != kLoaded)
        return;

    m_resPostfix = 0;
    m_whatSymbol = 0;
    if (m_roomExtIni.SelectSection("Room")) {
        m_resPostfix = m_roomExtIni.GetIntDef("ResPostfix", 0);
        m_whatSymbol = m_roomExtIni.GetIntDef("WhatSymbol", 0);
    }
    m_textField = aRect();
    if (m_roomIni.SelectSection("PuzzleData") && m_roomIni.HasKey("TextFieldRect")) {
        std::vector<int32_t> values;
        m_roomIni.GetIntList("TextFieldRect", values);
        // The list is x, y, width, height, narrowed to 16 bits each. With any other number of
        // values the field stays a default aRect.
        if (values.size() == 4)
            m_textField = aRect(static_cast<int16_t>(values[0]), static_cast<int16_t>(values[1]),
                static_cast<uint16_t>(values[2]), static_cast<uint16_t>(values[3]));
    }
    // Loading goes on regardless. Check cannot pass without an answer, yet Skip still completes
    // the riddle through Solve with no slot filled.
    if (m_whatSymbol <= 0)
        a_log("CDecodingRiddle : room '%s', WhatSymbol %d: the riddle has no answer",
            m_name.c_str(), m_whatSymbol);

    const aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
    // A missing text and a missing locale server both give an empty string, which the callers test
    // for.
    const auto roomText = [this, texts](const std::string& key) {
        const std::wstring* text = texts ? texts->Find(key, m_name) : nullptr;
        return text ? *text : std::wstring();
    };
    // The postfix picks one set of texts: with 2 the keys are Text_2, ArrangedText_2, Hint1_2,
    // Hint2_2 and so on.
    const std::string set = std::to_string(m_resPostfix);
    m_text = roomText("Text_" + set);
    m_arrangedText = roomText("ArrangedText_" + set);
    if (m_text.empty() || m_arrangedText.empty())
        a_log("CDecodingRiddle : room '%s' lacks the text Text_%s or ArrangedText_%s",
            m_name.c_str(), set.c_str(), set.c_str());

    m_hintKeys.clear();
    m_hintIndex = 0;
    // Hints are numbered from 1 without gaps: given hints 1, 2 and 4, the loop stops at 3 and
    // keeps two. The room name is stored in the key because ShowHint looks it up without naming a
    // room.
    for (int i = 1;; ++i) {
        const std::string key = "Hint" + std::to_string(i) + "_" + set;
        if (roomText(key).empty())
            break;
        m_hintKeys.push_back(m_name + ":" + key);
    }

    m_symbols.clear();
    m_slots.clear();
    if (GetItem(kTemplate)) {
        MakeItems(m_symbols, kSymbolPrefix, m_text.size());
        // The arranged text only sets how many slots there are; Check compares against AnswerList,
        // not against these characters.
        MakeItems(m_slots, kDecodingRiddleSlotPrefix, m_arrangedText.size());
    }
    m_resetSound = GetSound("click_reset_button");
    m_printSound = GetSound("symbol_print");
}

// Names count from 1, so the character at index 0 becomes #N_FIRSTLINE_SYMBOL_1. An item that
// already has the name is reused. A failed clone is stored as null, which keeps index and
// character in step, so users of the lists must test for null.
void CDecodingRiddle::MakeItems(std::vector<CSpyItem*>& items, const char* prefix, size_t count)
{
    items.reserve(count);
    for (size_t i = 1; i <= count; ++i) {
        const std::string name = prefix + std::to_string(i);
        CSpyItem* item = m_items.HasItem(name)
            ? m_items.GetItem(name)
            : m_items.CloneItem(kTemplate, name, nullptr, nullptr);
        if (item)
            item->SetVisible(false);
        items.push_back(item);
    }
}

void CDecodingRiddle::ReleaseItemRefs()
{
    m_selected = nullptr;
    m_symbols.clear();
    m_slots.clear();
}

void CDecodingRiddle::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    m_blinkTimer = 0.f;
    m_hintIndex = 0;
    m_solving = false;
    // Layout comes last because it ends by starting the puzzle.
    Layout();
}

// Flows cells of the template's size through the text field from its top left corner, first the
// text and then the slots. Only the right edge is checked, so a long text runs on below the
// field's height.
void CDecodingRiddle::Layout()
{
    const CSpyItem* cell = FindItem(kTemplate);
    const int w = cell ? cell->GetWidthInt() : 0;
    const int h = cell ? cell->GetHeightInt() : 0;
    const int left = m_textField.x;
    const int right = left + m_textField.width;
    int x = left;
    int y = m_textField.y;
    const auto newLine = [&x, &y, left, h] {
        x = left;
        y += h + kLineGap;
    };
    // x and y are relative to the room. The adapter takes them as they are; without one the room's
    // position is added here.
    const auto moveTo = [this, &x, &y](CSpyItem& item) {
        const aVector2 point(static_cast<float>(x), static_cast<float>(y));
        if (CScrAdapter<CSpyItem>* adapter = item.GetScrAdapter())
            adapter->SetPosition(point);
        else
            item.SetPosition(m_position + point, false);
    };

    // A blank ends a word: the next word goes on a new line when it would not fit.
    std::vector<size_t> blanks;
    for (size_t p = 0; p < m_text.size(); ++p)
        if (m_text[p] == L' ')
            blanks.push_back(p);
    size_t nextBlank = 0;
    for (size_t p = 0; p < m_text.size(); ++p) {
        // A missing symbol still takes up a cell, so the characters after it keep their spacing.
        CSpyItem* symbol = p < m_symbols.size() ? m_symbols[p] : nullptr;
        if (!symbol) {
            x += w;
            continue;
        }
        // This also breaks a word that is longer than a whole line.
        if (x + w > right)
            newLine();
        moveTo(*symbol);
        symbol->SetText(std::wstring(1, m_text[p]));
        symbol->SetVisible(true);
        // Blanks are marked free too; the IsLetter test on a click is what keeps them from being
        // placed.
        symbol->SetUserData(kFree);
        if (m_text[p] != L' ') {
            x += w;
            continue;
        }
        // Moves on to the first blank after p. The index only goes forward, so the blanks are
        // walked once for the whole text.
        while (nextBlank < blanks.size() && blanks[nextBlank] <= p)
            ++nextBlank;
        // The width counts from this blank through the next one. With w 20, blanks at 5 and 9 give
        // 5 cells, or 100: at x 300 and right 400 the word stays, at x 310 it wraps. The last word
        // has no blank after it, so it counts to the end of the text. The product is taken in long
        // long to keep it from overflowing int.
        const long long word = nextBlank < blanks.size()
            ? static_cast<long long>(w) * static_cast<long long>(blanks[nextBlank] - p + 1)
            : static_cast<long long>(w) * static_cast<long long>(m_text.size() - p);
        if (x + word > right)
            newLine();
        else
            x += w;
    }

    // The slots start on a row of their own below the last line of text.
    x = left;
    y += h + kSlotsGap;
    for (CSpyItem* slot : m_slots) {
        if (slot) {
            if (x + w > right)
                newLine();
            moveTo(*slot);
            slot->SetText(kEmptySlot);
            slot->SetVisible(true);
            // A fresh slot holds "0" and an emptied one an empty string. Neither is a symbol's
            // name, so SymbolNamed finds nothing for either.
            slot->SetUserData(kFree);
        }
        x += w;
    }

    m_finished = false;
    m_selected = m_slots.empty() ? nullptr : m_slots.front();
    StartPuzzle();
}

// ---- The answer ---------------------------------------------------------------------------------

bool CDecodingRiddle::IsLetter(const std::wstring& symbol)
{
    // Whatever is not listed counts as a letter, digits, hyphens and colons included, and so takes
    // part in the answer's count.
    return symbol.find_first_of(kNotLetters) == std::wstring::npos;
}

// Counts letters only. With m_whatSymbol 3 the text "To be, or" gives b and r: T, o, b are the
// first three letters and e, o, r the next. The items are returned, not their characters, because
// the same letter may occur more than once.
std::vector<CSpyItem*> CDecodingRiddle::AnswerList() const
{
    std::vector<CSpyItem*> answer;
    if (m_whatSymbol <= 0)
        return answer;
    int32_t count = 0;
    for (CSpyItem* symbol : m_symbols) {
        // Counting past a missing symbol would shift the later letters, so the list ends here.
        if (!symbol)
            break;
        if (!IsLetter(symbol->GetText()))
            continue;
        if (++count == m_whatSymbol) {
            answer.push_back(symbol);
            count = 0;
        }
    }
    return answer;
}

// Compares item names, so an equal letter from another place in the text is wrong. Each slot needs
// its own answer symbol; answer symbols beyond the last slot are ignored.
bool CDecodingRiddle::Check() const
{
    const std::vector<CSpyItem*> answer = AnswerList();
    if (answer.empty())
        return false;
    for (size_t j = 0; j < m_slots.size(); ++j) {
        if (!m_slots[j] || j >= answer.size() || m_slots[j]->GetUserData() != answer[j]->GetName())
            return false;
    }
    return true;
}

CSpyItem* CDecodingRiddle::SymbolNamed(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    const auto found = std::find_if(m_symbols.begin(), m_symbols.end(),
        [&name](const CSpyItem* symbol) { return symbol && symbol->IsName(name); });
    return found == m_symbols.end() ? nullptr : *found;
}

CSpyItem* CDecodingRiddle::SlotHolding(const CSpyItem& symbol) const
{
    for (CSpyItem* slot : m_slots)
        if (slot && slot->GetUserData() == symbol.GetName())
            return slot;
    return nullptr;
}

// Counts from 1, with 0 for a null or unknown slot. The number is therefore also the index of the
// slot that follows.
size_t CDecodingRiddle::SlotNumber(const CSpyItem* slot) const
{
    if (!slot)
        return 0;
    const auto found = std::find(m_slots.begin(), m_slots.end(), slot);
    return found == m_slots.end() ? 0 : static_cast<size_t>(found - m_slots.begin()) + 1;
}

// The slot selected before keeps its colours, so callers set it back to normal first.
void CDecodingRiddle::Select(CSpyItem* slot)
{
    m_selected = slot;
    if (slot)
        SetSelectedColors(*slot);
    m_blinkTimer = 0.f;
}

// Frees the symbol's side of the link only; the slot still names it until the caller overwrites or
// empties it.
void CDecodingRiddle::FreeSymbolIn(const CSpyItem& slot) const
{
    if (CSpyItem* symbol = SymbolNamed(slot.GetUserData())) {
        symbol->SetUserData(kFree);
        SetRiddleTextColor(*symbol, kNormalText);
    }
}

void CDecodingRiddle::ClearSlot(CSpyItem& slot)
{
    FreeSymbolIn(slot);
    Empty(slot);
}

// Resets both lists completely instead of following the links, so no symbol can be left marked as
// placed.
void CDecodingRiddle::ClearAnswer()
{
    for (CSpyItem* symbol : m_symbols) {
        if (!symbol)
            continue;
        SetNormal(*symbol);
        symbol->SetUserData(kFree);
    }
    for (CSpyItem* slot : m_slots)
        if (slot)
            Empty(*slot);
    m_selected = m_slots.empty() ? nullptr : m_slots.front();
}

// Takes only a free symbol; ClickAtFocusedItem frees a placed one before calling. A letter already
// in the selected slot goes back to the text.
void CDecodingRiddle::Place(CSpyItem& symbol)
{
    if (!m_selected || symbol.GetUserData() != kFree)
        return;
    if (!ShowsEmpty(*m_selected))
        FreeSymbolIn(*m_selected);
    m_selected->SetText(symbol.GetText());
    m_selected->SetUserData(symbol.GetName());
    // The slot is put back to normal before the selection moves on, otherwise it would keep its
    // highlight.
    SetNormal(*m_selected);
    m_blinkTimer = 0.f;
    symbol.SetUserData(kPlaced);
    SetRiddleTextColor(symbol, kPlacedText);

    // The next empty slot after this one, else the first empty one.
    const size_t from = SlotNumber(m_selected);
    // The search starts after the current slot and then wraps. With four slots and only 2 empty,
    // filling 4 finds nothing behind it, and the second loop returns to 2.
    CSpyItem* next = nullptr;
    for (size_t j = from; j < m_slots.size() && !next; ++j)
        if (m_slots[j] && ShowsEmpty(*m_slots[j]))
            next = m_slots[j];
    for (size_t j = 0; j < m_slots.size() && !next; ++j)
        if (m_slots[j] && ShowsEmpty(*m_slots[j]))
            next = m_slots[j];
    // With no empty slot left the selection stays, so the next letter replaces the one just
    // placed.
    if (next)
        Select(next);
}

void CDecodingRiddle::PlayRestarted(aSoundBase* sound) const
{
    if (!sound)
        return;
    // A sound still playing is stopped so that quick clicks each start it from the beginning.
    if (sound->IsPlaying())
        sound->Stop();
    sound->Play(false, false);
}

// Handles the reset button, a letter or another slot, then passes the click to the base. Once the
// riddle is finished, clicks are refused and not passed on.
bool CDecodingRiddle::ClickAtFocusedItem()
{
    CSpyItem* item = m_focusedItem;
    if (!item || m_finished)
        return false;
    const std::string& name = item->GetName();
    if (item->IsName(kResetButton)) {
        PlayRestarted(m_resetSound);
        ClearAnswer();
    } else if (RiddleNameContains(name, kSymbolPrefix) && m_selected && IsLetter(item->GetText())) {
        if (!m_solving)
            PlayRestarted(m_printSound);
        // Clicking a placed letter moves it: its old slot is emptied and the symbol freed, as
        // Place would refuse it otherwise. This also holds when the old slot is the selected one.
        if (item->GetUserData() == kPlaced) {
            if (CSpyItem* holder = SlotHolding(*item))
                Empty(*holder);
            SetNormal(*item);
            item->SetUserData(kFree);
        }
        Place(*item);
        // Solve places letters through this same method. Without the m_solving test a correct
        // answer would call Solve again from inside itself.
        if (!m_solving && Check())
            Solve();
    } else if (RiddleNameContains(name, kDecodingRiddleSlotPrefix) && item != m_selected) {
        if (m_selected)
            SetNormal(*m_selected);
        Select(item);
    }
    return CRoomBase::ClickAtFocusedItem();
}

// Fills the slots by replaying clicks, so links and colours come out as if the player had placed
// the letters. Wrong letters left by the player are replaced on the way, and a symbol sitting in
// another slot is moved. The answer's symbols are distinct, so a slot once filled is not disturbed
// by later clicks.
void CDecodingRiddle::Solve()
{
    // The clicks below point the room at each symbol of the answer in turn.
    CSpyItem* const focused = m_focusedItem;
    const std::vector<CSpyItem*> answer = AnswerList();
    size_t filled = 0;
    m_solving = true;
    for (size_t j = 0; j < m_slots.size(); ++j) {
        // Slots beyond the end of the answer keep what they hold and are counted as unfilled in
        // the log.
        if (!m_slots[j] || j >= answer.size())
            continue;
        // Set on each turn because Place moves the selection to an empty slot, which need not be
        // the next one.
        m_selected = m_slots[j];
        m_focusedItem = answer[j];
        ClickAtFocusedItem();
        ++filled;
    }
    m_solving = false;
    // When a click led here, ClickAtFocusedItem still passes that click to the base, which must
    // find the item really clicked.
    m_focusedItem = focused;
    if (filled < m_slots.size())
        a_log("CDecodingRiddle::Solve(). Room '%s': %zu of %zu slots filled, the answer has %zu "
              "symbols (WhatSymbol %d)",
            m_name.c_str(), filled, m_slots.size(), answer.size(), m_whatSymbol);
    // Set only after the replay, since a finished riddle refuses clicks.
    m_finished = true;
    CompletePuzzle(SpyNames::kWinPuzzle, false);
}

void CDecodingRiddle::Skip()
{
    if (m_state != kPlaying || m_finished)
        return;
    // The room's Skip counts the skip while the puzzle runs.
    CRoomBase::Skip();
    Solve();
}

// ---- Frames and hints ---------------------------------------------------------------------------

int32_t CDecodingRiddle::Update(float dt, bool paused)
{
    if (IsActive()) {
        if (m_selected) {
            m_blinkTimer += dt;
            // Normal text changes to the blink colours, any other text colour back to normal. The
            // timer restarts at zero, so a long frame causes one change, not several.
            if (m_blinkTimer >= kBlinkTime) {
                if (GetTextColor(*m_selected) == kNormalText)
                    SetColors(*m_selected, kBlinkText, kSelectedColor);
                else
                    SetNormal(*m_selected);
                m_blinkTimer = 0.f;
            }
        }
        // Backspace clears the slot and steps to the one before; Delete clears it and stays. From
        // slot 3, number - 2 is index 1, which is slot 2; slot 1 has none before it. ClearSlot has
        // already restored the normal colours of the slot being left.
        if (m_selected && KeyPressed(aKey::kBackspace)) {
            ClearSlot(*m_selected);
            const size_t number = SlotNumber(m_selected);
            if (number > 1 && m_slots[number - 2])
                m_selected = m_slots[number - 2];
        } else if (m_selected && KeyPressed(aKey::kDelete)) {
            ClearSlot(*m_selected);
        }
    }
    return CRoomBase::Update(dt, paused);
}

bool CDecodingRiddle::IsHintAvailable() const
{
    return !m_finished && !m_hintKeys.empty();
}

void CDecodingRiddle::ShowHint()
{
    for (auto& list : m_hintLists)
        list.clear();
    CRoomBase::ShowHint();
    if (m_hintKeys.empty())
        return;
    // A loaded index is not checked against the number of hints, so one past the end starts again
    // at the first.
    if (m_hintIndex >= m_hintKeys.size())
        m_hintIndex = 0;
    const aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
    const std::wstring* text
        = texts ? texts->Find(m_hintKeys[m_hintIndex], std::string()) : nullptr;
    if (text && m_dialogs)
        m_dialogs->GetTipManager().ShowUserTip(*text, kDecodingRiddleHintX, kDecodingRiddleHintY,
            -1, -1, kDecodingRiddleHintAlignment);
    // Three hints come up as 0, 1, 2, 0. The index moves on even when no tip could be shown.
    m_hintIndex = static_cast<uint8_t>((m_hintIndex + 1u) % m_hintKeys.size());
}

// ---- Record -------------------------------------------------------------------------------------

void CDecodingRiddle::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeF32(m_blinkTimer);
    out.writeU8(m_hintIndex);
    // The selected slot is saved by name, with an empty string for no selection.
    out.writeString(m_selected ? m_selected->GetName() : std::string());
}

void CDecodingRiddle::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        float blinkTimer = 0.f;
        uint8_t hintIndex = 0;
        CSpyItem* selected = nullptr;
    } own;
    // Refuses a negative or non-finite timer and a slot name that is not among m_slots. The slots
    // must therefore exist before a record is loaded; only an empty name passes without them.
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        (void)context;
        own.blinkTimer = part.readF32();
        own.hintIndex = part.readU8();
        const std::string selected = part.readString();
        if (part.failed() || !std::isfinite(own.blinkTimer) || own.blinkTimer < 0.f)
            return false;
        if (selected.empty())
            return true;
        const auto slot = std::find_if(m_slots.begin(), m_slots.end(),
            [&selected](const CSpyItem* item) { return item && item->IsName(selected); });
        own.selected = slot == m_slots.end() ? nullptr : *slot;
        return own.selected != nullptr;
    };
    // Members change only here, after the values were read into the local struct.
    const auto apply = [this, &own] {
        m_blinkTimer = own.blinkTimer;
        m_hintIndex = own.hintIndex;
        m_selected = own.selected;
        m_solving = false;
        // Not in the record: a riddle showing its win item was solved.
        const CSpyItem* win = FindItem(SpyNames::kWinPuzzle);
        m_finished = win && win->IsVisible();
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "CDecodingRiddle", { read, apply });
}
