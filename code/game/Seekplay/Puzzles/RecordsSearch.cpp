/*
 * Runs the search screen shared by the register terminals, from reading its data to saving its
 * state. Loading collects the keyword texts, the counting rule and the edit boxes; after that
 * Enter and the search button both arrive at OnSearch, which goes through RunSearch to
 * MatchRecords and then to the terminal's result or the failure message. The editing flag ties the
 * steps together: it gates typing, the caret, Skip and the hint filter, and it must already be
 * false when a result is shown. Item pointers and the box manager may be null, so the steps test
 * for them.
 */
#include "Seekplay/Puzzles/RecordsSearch.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_gamestr.h"
#include "util/a_log.h"
#include "util/a_string.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kSearchSection = "SEARCH";
constexpr const char* kSearchButton = "SEARCH_BTN";
constexpr const char* kContinueButton = "CONTINUE_BTN";
// The spelling is part of the lookup key, so it has to stay the same as the item's name in the
// room data.
constexpr const char* kPrompt = "PROMT";
constexpr const char* kResultText = "RESULT_TEXT";

// The characters a query box takes besides letters and digits.
bool Typable(const std::string& word)
{
    // Explicit ASCII ranges keep the answer independent of the locale and of whether char is
    // signed. An empty word passes.
    return std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '-' || c == '.';
    });
}

} // namespace

// ---- The matcher --------------------------------------------------------------------------------

namespace records_search {

bool StrEqual(std::string a, std::string b)
{
    // The size test has to come first: std::equal walks b for as long as a lasts and would run
    // past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Works on one flat list of keyword words with a found flag each. Keywords "smith, john" and
// "smith" give words 0 to 2 with spans [0,2) and [2,3). Typing "smith" once under FirstUnfound
// marks word 0 only, so no text is complete under that order except by typing more; typing it
// twice marks words 0 and 2, which completes the second text. Under Every, one "smith" marks both.
bool MatchRecords(const std::vector<std::string>& typed, const std::vector<std::string>& keywords,
    const Rule& rule, WordMatch match, uint16_t& matchedCount)
{
    // Every keyword word lower-cased, in text order, with the texts' spans over them.
    std::vector<std::string> words;
    // Half-open ranges into words, one per keyword text in the same order; the firstCount rule
    // depends on that order.
    std::vector<std::pair<size_t, size_t>> spans;
    spans.reserve(keywords.size());
    for (const std::string& text : keywords) {
        std::vector<std::string> pieces;
        StrSplitCommaList(text, pieces);
        const size_t first = words.size();
        for (const std::string& piece : pieces)
            words.push_back(StrToLower(piece));
        spans.emplace_back(first, words.size());
    }
    // Sized only after every text is cut, so that its indexes run parallel to words.
    std::vector<bool> found(words.size(), false);

    for (const std::string& text : typed) {
        std::vector<std::string> pieces;
        StrSplitCommaList(text, pieces);
        for (const std::string& piece : pieces) {
            // With no keyword words at all, a typed word is neither a match nor a failure, and the
            // rule alone decides.
            if (words.empty())
                continue;
            const std::string word = StrToLower(piece);
            bool equal = false;
            for (size_t i = 0; i < words.size(); ++i) {
                if (!StrEqual(word, words[i]))
                    continue;
                equal = true;
                // Found again, an equal word changes nothing: the first terminal goes on to
                // the next one not yet found.
                const bool fresh = !found[i];
                found[i] = true;
                // Stops only on a newly marked word. Meeting one already found, the loop goes on,
                // which is how a repeated word reaches its next occurrence.
                if (match == WordMatch::FirstUnfound && fresh)
                    break;
            }
            // A single unknown word discards whatever was marked before it. The zero count also
            // tells RunSearch that this is a plain failure and not one with too many articles.
            if (!equal) {
                matchedCount = 0;
                return false;
            }
        }
    }

    const auto matched = [&](const std::pair<size_t, size_t>& span) {
        for (size_t i = span.first; i < span.second; ++i)
            if (!found[i])
                return false;
        return true;
    };
    // Caps the reported count at 65535 instead of letting it wrap; the rules below compare the
    // uncapped n.
    const auto count
        = [](size_t n) { return static_cast<uint16_t>(std::min<size_t>(n, UINT16_MAX)); };
    if (rule.all) {
        const size_t n = static_cast<size_t>(std::count_if(spans.begin(), spans.end(), matched));
        matchedCount = count(n);
        return n == spans.size();
    }
    if (rule.anyCount) {
        const size_t n = static_cast<size_t>(std::count_if(spans.begin(), spans.end(), matched));
        matchedCount = count(n);
        // Compared as signed 64-bit, so a negative count from the data is simply met and does not
        // turn into a huge unsigned number.
        return static_cast<int64_t>(n) >= rule.count;
    }
    // Counts the matched texts before the first unmatched one. With texts matched, matched,
    // unmatched, matched, n is 2, where anyCount would give 3; a count of 3 therefore fails here
    // with matchedCount 2.
    if (rule.firstCount) {
        const size_t n = static_cast<size_t>(
            std::find_if_not(spans.begin(), spans.end(), matched) - spans.begin());
        matchedCount = count(n);
        return static_cast<int64_t>(n) >= rule.count;
    }
    matchedCount = 0;
    return false;
}

} // namespace records_search

// ---- The room -----------------------------------------------------------------------------------

using records_search::MatchRecords;

CRecordsSearchRoom::CRecordsSearchRoom() = default;
CRecordsSearchRoom::~CRecordsSearchRoom() = default;

CSpyItem* CRecordsSearchRoom::LookUp(const char* name)
{
    CSpyItem* item = FindItem(name);
    // The comparison is by content, since m_missing holds strings. A missing name still returns
    // null every time; only the log line is held back.
    if (!item && std::find(m_missing.begin(), m_missing.end(), name) == m_missing.end()) {
        a_log("%s: room '%s' has no item '%s'; its step is passed over", GetClassName().c_str(),
            m_name.c_str(), name);
        m_missing.emplace_back(name);
    }
    return item;
}

void CRecordsSearchRoom::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // The base call may leave the room in another state than loaded; the search is then not set
    // up.
    if (m_state != kLoaded)
        return;
    // Forgotten on each load, so an item still missing from the newly made room is logged again.
    m_missing.clear();
    m_soundWrong = GetSound("pc_result_wrong");
    m_soundRight = GetSound("pc_result_right");
    m_soundClick = GetSound("pc_click_button");
    ReadSetup();
    ReadSearchSection();

    m_editBoxes = std::make_unique<cEditBoxManager>();
    for (int i = 0; i < kBoxes; ++i) {
        const std::string name = "EDIT" + std::to_string(i + 1);
        CSpyItem* item = LookUp(name.c_str());
        // Stored even when null, so the index stays the box number minus one. The manager holds
        // only the boxes that exist: without "EDIT2", its second box is the one of "EDIT3".
        m_boxItems[static_cast<size_t>(i)] = item;
        if (!item)
            continue;
        // Black on the boxes' paper, whatever colour the text object writes in.
        m_editBoxes->AddEditBox(item, true)->SetCaretColor(cEditBox::kBlackCaret);
    }
    // Enter in a box goes through the binder and OnEnter to OnSearch, the same handler the search
    // button calls.
    m_editBoxes->SetOnEnter(&m_onSearch);
    m_editBoxes->SetTypeSound(GetSound("pc_symbol_print"));
    m_searchButton = LookUp(kSearchButton);
    m_resultText = LookUp(kResultText);
    // Said now: completing shows it.
    LookUp(SpyNames::kWinPuzzle);
}

void CRecordsSearchRoom::ReadSearchSection()
{
    m_keywordTexts.clear();
    // Without the section the keyword list stays empty and the rule is left as it was.
    if (!m_roomExtIni.SelectSection(kSearchSection)) {
        a_log("%s: room '%s' has no section %s in room_ext.ini: no search can be found",
            GetClassName().c_str(), m_name.c_str(), kSearchSection);
        return;
    }
    const std::string prefix = m_roomExtIni.GetString("gname");
    // Without resources the table is null and the loop below does not run, leaving no keyword
    // texts.
    const aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
    // A text table holds finitely many keys: the walk ends at the first number without one.
    for (uint32_t i = 1; texts && i < UINT32_MAX; ++i) {
        const std::string key = prefix + std::to_string(i);
        const std::wstring* text = texts->Find(key, m_name);
        if (!text)
            break;
        // Narrowed because the boxes' texts are narrow strings too and the matcher compares bytes.
        m_keywordTexts.push_back(StrToNarrow(*text, kCodePageAnsi));
        std::vector<std::string> words;
        StrSplitCommaList(m_keywordTexts.back(), words);
        // Only logs. The text stays in the list and still counts towards the number of texts, so a
        // mustbeall rule includes it.
        for (const std::string& word : words)
            if (!Typable(word))
                a_log("%s: room '%s', keyword text %s: the word '%s' cannot be typed, so the "
                      "text is never matched",
                    GetClassName().c_str(), m_name.c_str(), key.c_str(), word.c_str());
    }
    m_rule.all = m_roomExtIni.GetInt("mustbeall") == 1;
    if (!m_rule.all) {
        // The presence of the key chooses the rule, not its value: "mustbeanycount" set to 0 still
        // wins, and "mustbefirstcount" is then not read.
        if (m_roomExtIni.HasKey("mustbeanycount")) {
            m_rule.anyCount = true;
            m_rule.firstCount = false;
            m_rule.count = m_roomExtIni.GetInt("mustbeanycount");
        } else if (m_roomExtIni.HasKey("mustbefirstcount")) {
            m_rule.anyCount = false;
            m_rule.firstCount = true;
            m_rule.count = m_roomExtIni.GetInt("mustbefirstcount");
        }
    }
    // Points out data that cannot be solved by typing, such as a count of 5 with 4 keyword texts;
    // nothing is corrected here.
    if (!m_rule.all && !m_rule.anyCount && !m_rule.firstCount)
        a_log("%s: room '%s', section %s names no rule: no search can be found",
            GetClassName().c_str(), m_name.c_str(), kSearchSection);
    else if ((m_rule.anyCount || m_rule.firstCount)
        && static_cast<int64_t>(m_rule.count) > static_cast<int64_t>(m_keywordTexts.size()))
        a_log("%s: room '%s', section %s asks for %d texts of %zu: no search can be found",
            GetClassName().c_str(), m_name.c_str(), kSearchSection, m_rule.count,
            m_keywordTexts.size());
}

void CRecordsSearchRoom::ReleaseItemRefs()
{
    // The boxes were built on the room's items, so they are dropped together with the item
    // pointers. The methods that use them test for null and do nothing with them until
    // AfterLoadInit builds them again.
    m_editBoxes.reset();
    m_searchButton = nullptr;
    m_resultText = nullptr;
    m_boxItems.fill(nullptr);
    // The sounds go with the room's resources.
    m_soundWrong = nullptr;
    m_soundRight = nullptr;
    m_soundClick = nullptr;
}

void CRecordsSearchRoom::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    if (m_editBoxes)
        m_editBoxes->Reset();
    m_editing = true;
    m_manyArticles = false;
    m_completed = false;
    m_firstEntry = true;
}

void CRecordsSearchRoom::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    // A box that already has the focus keeps it, so coming back to a half-filled form does not
    // move the player to the first box.
    if (m_editing && !m_completed && m_editBoxes && !m_editBoxes->GetFocus())
        FocusFirstBox();
}

void CRecordsSearchRoom::FocusFirstBox()
{
    // Takes the first box that exists, which is "EDIT2" when "EDIT1" is missing.
    if (m_editBoxes && !m_editBoxes->GetBoxes().empty())
        m_editBoxes->SetFocus(m_editBoxes->GetBoxes().front().GetItem());
}

void CRecordsSearchRoom::UpdateSearch(float dt)
{
    // Keyboard input reaches the boxes only while this room is the active one.
    if (!m_completed && m_editing && m_editBoxes && IsActive())
        m_editBoxes->Update(dt, Input());
}

void CRecordsSearchRoom::RenderItems()
{
    // The items are drawn first so that the caret lands on top of them.
    CRoomBase::RenderItems();
    if (m_editing && m_editBoxes)
        m_editBoxes->RenderCaret();
}

bool CRecordsSearchRoom::ClickAtFocusedItem()
{
    // Kept in a local because the CONTINUE_BTN branch still needs the item after the completing
    // calls, whatever they do to m_focusedItem.
    CSpyItem* item = m_focusedItem;
    if (m_completed || !item)
        return CRoomBase::ClickAtFocusedItem();
    if (m_editBoxes)
        m_editBoxes->SetFocus(item);
    if (item->IsName(kSearchButton)) {
        PlayOnce(m_soundClick);
        OnSearch(GUI::EventArgs());
        return CRoomBase::ClickAtFocusedItem();
    }
    // This branch returns without the base class's click handling, unlike the search button. The
    // terminal's ClickContinue runs before the room is completed.
    if (item->IsName(kContinueButton)) {
        PlayOnce(m_soundClick);
        ClickContinue();
        CompleteSearchRoom();
        item->SetVisible(false);
        // Nothing is left to point at.
        UpdateHintTargets();
        return true;
    }
    return CRoomBase::ClickAtFocusedItem();
}

bool CRecordsSearchRoom::RunSearch()
{
    std::vector<std::string> typed;
    if (m_editBoxes)
        for (const cEditBox& box : m_editBoxes->GetBoxes())
            typed.push_back(box.GetText());
    uint16_t matchedCount = 0;
    const bool found = MatchRecords(typed, m_keywordTexts, m_rule, Matching(), matchedCount);
    m_editing = !found;
    // A nonzero count without success means every typed word was known but too few texts were
    // complete, for example 2 matched where 3 are asked for. The flag is only raised here;
    // ShowSearchFailure lowers it.
    if (!found && matchedCount != 0)
        m_manyArticles = true;
    return found;
}

bool CRecordsSearchRoom::OnSearch(const GUI::EventArgs& args)
{
    (void)args;
    // RunSearch has already turned typing off when it returns true, so the result is shown with
    // the form closed.
    if (RunSearch()) {
        if (m_searchButton)
            m_searchButton->SetDisabled(true);
        ShowSearchResult();
        EndSolveOffer();
    } else {
        ShowSearchFailure();
    }
    return true;
}

void CRecordsSearchRoom::ShowSearchFailure()
{
    if (m_manyArticles) {
        ShowMessage(ManyArticlesKey());
        // Used up with its message, so that the next failure is judged on its own search.
        m_manyArticles = false;
    } else {
        ShowMessage(SearchFailedKey());
        if (m_editBoxes)
            m_editBoxes->Reset();
        // The boxes lose the focus with their words; without it, what the player types after
        // the message would go nowhere.
        FocusFirstBox();
    }
    PlayOnce(m_soundWrong);
}

void CRecordsSearchRoom::SolveSearch(size_t texts)
{
    if (m_editBoxes) {
        // Emptied first, so words the player typed do not remain in boxes that get no keyword
        // text.
        m_editBoxes->Reset();
        std::deque<cEditBox>& boxes = m_editBoxes->GetBoxes();
        // The smallest of the three limits decides: texts 2 with 5 keyword texts and 4 boxes fills
        // two boxes.
        for (size_t i = 0; i < texts && i < m_keywordTexts.size() && i < boxes.size(); ++i)
            boxes[i].SetText(m_keywordTexts[i]);
    }
    RunSearch();
    // Set regardless of the search's answer, because a partial set of texts may fail the rule. It
    // has to precede ShowSearchResult, whose hint update filters the form only when typing is off.
    m_editing = false;
    if (m_searchButton)
        m_searchButton->SetDisabled(true);
    ShowSearchResult();
}

void CRecordsSearchRoom::SkipSearch(size_t texts)
{
    if (!MayAct(Slot::Play))
        return;
    // Once typing is off the result has been shown already, so a second skip only ends the offer.
    if (m_editing)
        SolveSearch(texts);
    EndSolveOffer();
}

void CRecordsSearchRoom::FinishResult()
{
    if (m_editBoxes)
        for (cEditBox& box : m_editBoxes->GetBoxes())
            box.SetInputEnabled(false);
    PlayOnce(m_soundRight);
    UpdateHintTargets();
}

void CRecordsSearchRoom::UpdateHintTargets()
{
    // The base call comes first because the filter below removes names from the lists it leaves
    // behind.
    CRoomBase::UpdateHintTargets();
    if (m_editing)
        return;
    // Once the search is found its form takes nothing more: the boxes keep their words for the
    // player to read, but a hint points at what comes after the result.
    const auto inForm = [this](const std::string& name) {
        return (m_searchButton && m_searchButton->IsName(name))
            || std::any_of(m_boxItems.begin(), m_boxItems.end(),
                [&name](const CSpyItem* box) { return box && box->IsName(name); });
    };
    for (auto& list : m_hintLists)
        list.erase(std::remove_if(list.begin(), list.end(), inForm), list.end());
}

void CRecordsSearchRoom::HideSearchScreen()
{
    // The prompt is the one item here without a kept pointer, hence the lookup by name.
    ShowItem(LookUp(kPrompt), false);
    for (CSpyItem* item : m_boxItems)
        ShowItem(item, false);
    ShowItem(m_resultText, false);
    ShowItem(m_searchButton, false);
}

std::wstring CRecordsSearchRoom::RoomText(const std::string& key) const
{
    return m_resources ? m_resources->GetString(key, m_name) : std::wstring();
}

void CRecordsSearchRoom::EndSolveOffer()
{
    // The flag falls even when the room is not active; the dialogs' panel is touched only when it
    // is.
    m_propertys.m_puzzleRunning = false;
    if (m_dialogs && IsActive())
        m_dialogs->GetPanel().SetSolveVisible(false);
}

void CRecordsSearchRoom::CompleteSearchRoom()
{
    if (m_completed)
        return;
    // Set before CompletePuzzle, so a call that comes back here during completion returns at once.
    m_completed = true;
    CompletePuzzle(SpyNames::kWinPuzzle);
}

// ---- Record parts -------------------------------------------------------------------------------

void CRecordsSearchRoom::SaveBoxes(aByteWriter& out) const
{
    if (m_editBoxes)
        m_editBoxes->Save(out);
    else
        out.writeI32(0); // no boxes and no focus
}

bool CRecordsSearchRoom::ReadBoxes(
    aByteReader& in, const cLoadContext& context, cEditBoxManager::Record& boxes) const
{
    if (m_editBoxes)
        return m_editBoxes->ReadRecord(in, context, boxes);
    // Mirrors the single i32 SaveBoxes writes without boxes, which keeps the reader in step for
    // the fields that follow.
    boxes.focus = in.readI32();
    return !in.failed();
}

void CRecordsSearchRoom::ApplyBoxes(const cEditBoxManager::Record& boxes)
{
    if (m_editBoxes)
        m_editBoxes->ApplyKeepingCarets(boxes);
}

void CRecordsSearchRoom::ApplySearchRecord(const SearchRecord& record)
{
    // Works from a record already read in full, so a failed read leaves the room as it was.
    ApplyBoxes(record.boxes);
    m_firstEntry = record.firstEntry;
    m_editing = record.editing;
    m_manyArticles = record.manyArticles;
    m_completed = record.completed;
    ApplySounds(record.sounds);
}

void CRecordsSearchRoom::SaveSounds(aByteWriter& out) const
{
    // The order wrong, right, click is fixed: ApplySounds hands the records out by position alone.
    SaveSoundState(m_soundWrong, out);
    SaveSoundState(m_soundRight, out);
    SaveSoundState(m_soundClick, out);
}

bool CRecordsSearchRoom::ReadSounds(aByteReader& in, std::vector<uint8_t>& saved)
{
    const uint8_t* start = in.cursor();
    const size_t at = in.position();
    // Passing no sound moves the reader over each record without touching the room's sounds. The
    // three rounds match the three records of SaveSounds, and on failure saved keeps its old
    // content.
    for (int i = 0; i < 3; ++i)
        if (!LoadSoundState(in, nullptr))
            return false;
    // Copies the raw bytes between the starting position and where the third record ended, so
    // record lengths need not be known here.
    saved.assign(start, start + (in.position() - at));
    return true;
}

void CRecordsSearchRoom::ApplySounds(const std::vector<uint8_t>& saved)
{
    // Reads the kept bytes a second time, now with the real sounds. The results are not tested
    // because ReadSounds has already accepted the same bytes.
    aByteReader sounds(saved.data(), saved.size());
    LoadSoundState(sounds, m_soundWrong);
    LoadSoundState(sounds, m_soundRight);
    LoadSoundState(sounds, m_soundClick);
}
