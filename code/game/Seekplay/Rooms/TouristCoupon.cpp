/*
 * Runs a letter puzzle in which clicked cells light up and their letters build one line that is
 * compared with a target phrase. AfterLoadInit gathers the sounds, font, buttons and phrase words;
 * Reset then probes the room's items to build the cell groups and one word record per group.
 * Clicks in UpdateMouse change only the cells, records and counters and set m_dirty; the next
 * Update rebuilds the composed line from the lit cells and tests for the win. Skip takes the same
 * route by lighting cells and leaving the win to Update. Save and load carry this whole state,
 * with the right cells stored as indices into their group.
 */
#include "Seekplay/Rooms/TouristCoupon.h"

#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/SpyItem.h"
#include "gui/a_guiserver.h"
#include "sound/a_soundbase.h"
#include "util/a_gamestr.h"
#include "util/a_log.h"

#include <algorithm>

A_OBJ_REGISTER(CRoomBase, CTouristCoupon);

namespace {

constexpr const char* kTouristCouponOwner = "CTouristCoupon";
constexpr const char* kAnagram = "ANAGRAM";
constexpr const char* kPhrase = "phrase";
// Appended to a cell's own name, so the cell C2_3 has the variant C2_3_1.
constexpr const char* kVariantSuffix = "_1";

} // namespace

CTouristCoupon::CTouristCoupon()
{
    m_propertys.m_puzzleRunning = true;
}

CTouristCoupon::~CTouristCoupon() = default;

std::string CTouristCoupon::GroupName(size_t number)
{
    return "C" + std::to_string(number);
}

// Either sign counts: the completion flag or a visible win item. Clicks and Skip both stop at this
// test, so a solved line cannot be changed any more.
bool CTouristCoupon::IsWon() const
{
    return m_propertys.m_puzzleComplete || (m_win && m_win->IsVisible());
}

void CTouristCoupon::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // Unless the room's own load ended in kLoaded, none of the members below are looked up.
    if (m_state != kLoaded)
        return;
    m_soundRight = GetSound("tourist_coupon_letter_right");
    m_soundUnlit = GetSound("tourist_coupon_letter_unlight");
    m_soundWrong = GetSound("tourist_coupon_letter_wrong");
    GUI::Server* gui = GUI::Server::Get();
    // The GUI server logs a missing font; the composed line is then not drawn.
    const aFont* font = gui ? gui->GetFont(kFont) : nullptr;
    m_couponFont = font ? std::optional<aFont>(*font) : std::nullopt;

    m_win = FindItem(SpyNames::kWinPuzzle);
    if (!m_win)
        a_log("%s : room '%s' has no item '%s'", kTouristCouponOwner, m_name.c_str(),
            SpyNames::kWinPuzzle);
    m_clearOn = FindItem(kClearActive);
    m_clearOff = FindItem(kClearInactive);
    if (!m_clearOn || !m_clearOff)
        a_log("%s : room '%s' lacks '%s' or '%s': the clear button does not work",
            kTouristCouponOwner, m_name.c_str(), kClearActive, kClearInactive);

    m_words.clear();
    // Reset can run many times for one load; this flag limits its report about missing words to
    // one per load.
    m_wordsReported = false;
    if (m_roomExtIni.SelectSection(kAnagram))
        StrSplitWhitespace(m_roomExtIni.GetStringDef(kPhrase, std::string()), m_words);
    else
        a_log("%s : room '%s' has no [%s] in room_ext.ini: no cell is right", kTouristCouponOwner,
            m_name.c_str(), kAnagram);
}

// Cells hold raw item pointers, so the groups go together with the three item members. The word
// records hold only text and indices and may stay.
void CTouristCoupon::ReleaseItemRefs()
{
    m_cellGroups.clear();
    m_win = m_clearOn = m_clearOff = nullptr;
}

void CTouristCoupon::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    // The words are joined without blanks because lit cells can only add letters: the phrase "A B
    // C" becomes the target "ABC".
    m_targetPhrase.clear();
    for (const std::string& word : m_words)
        m_targetPhrase += word;

    m_cellGroups.clear();
    m_wordRecords.clear();
    size_t group = 1;
    // Groups are found by probing C1, C2 and so on until a name is missing, and cells the same
    // way. A gap ends the search: with C1, C2 and C4 only the first two groups exist.
    for (; FindItem(GroupName(group)); ++group) {
        const std::string name = GroupName(group);
        std::vector<Cell>& cells = m_cellGroups[name];
        for (size_t c = 1; CSpyItem* item = FindItem(name + "_" + std::to_string(c)); ++c)
            cells.push_back({ item, FindItem(item->GetName() + kVariantSuffix), false });
        // Word i goes to group Ci, hence the index group - 1. A group past the last word gets an
        // empty word, which IsRight rejects for every cell.
        m_wordRecords[name].word = group <= m_words.size() ? m_words[group - 1] : std::string();
    }
    // The loop stops one past the last group found, so group - 1 is the number of groups.
    if (group - 1 > m_words.size() && !m_wordsReported) {
        m_wordsReported = true;
        a_log("%s : room '%s' has %zu groups and its phrase %zu words: the groups past the words "
              "have no right cell",
            kTouristCouponOwner, m_name.c_str(), group - 1, m_words.size());
    }

    for (auto& [name, cells] : m_cellGroups)
        for (Cell& cell : cells) {
            ShowItem(cell.item, false);
            ShowItem(cell.variant, false);
            cell.lit = false;
        }
    m_composedPhrase.clear();
    m_dirty = false;
    // The starting look of the clear button comes from the items: a visible inactive picture wins,
    // otherwise the active one is shown. m_clearActive must agree with the picture, since Update
    // swaps them only while it is false.
    if (m_clearOff && m_clearOff->IsVisible()) {
        ShowItem(m_clearOn, false);
        m_clearActive = false;
    } else {
        ShowItem(m_clearOn, true);
        m_clearActive = true;
    }
    m_underLimit = true;
    m_litCount = 0;
    StartPuzzle();
}

void CTouristCoupon::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    if (m_personage)
        m_personage->ShowInvTask(kCluesTask, false, false);
}

void CTouristCoupon::Leave()
{
    if (!MayAct(Slot::Leave))
        return;
    // Undoes what Enter did to the task group, before the room itself is left.
    if (m_personage)
        m_personage->ShowInvTask(kCluesTask, true, false);
    CRoomBase::Leave();
}

// The win test runs every frame, not only after a rebuild, so a restored line that already matches
// also completes the puzzle.
int32_t CTouristCoupon::Update(float dt, bool paused)
{
    if (m_dirty) {
        m_composedPhrase.clear();
        // Counting by number matters: the map sorts names as text, so with twelve groups it would
        // give C1, C10, C11, C12, C2 and scramble the line.
        for (size_t number = 1; number <= m_cellGroups.size(); ++number) {
            const auto group = m_cellGroups.find(GroupName(number));
            if (group == m_cellGroups.end())
                continue;
            for (const Cell& cell : group->second)
                if (cell.lit && cell.item) {
                    const std::string text = cell.item->GetUserData();
                    // Only the first character of a cell's text enters the line; a lit cell
                    // without text adds nothing, though it still counts towards the limits.
                    if (!text.empty())
                        m_composedPhrase += text.front();
                }
        }
    }
    // A phrase of no words is no answer: such a room is never won by its cells.
    if (!m_targetPhrase.empty() && !m_propertys.m_puzzleComplete
        && m_composedPhrase == m_targetPhrase)
        CompletePuzzle();
    // The first letter in the line turns the clear button on. Unlighting cells one by one does not
    // turn it off again; ClearAll does.
    if (!m_composedPhrase.empty() && !m_clearActive) {
        ShowItem(m_clearOn, true);
        ShowItem(m_clearOff, false);
        m_clearActive = true;
    }
    m_dirty = false;
    return CRoomBase::Update(dt, paused);
}

// Compares the whole text, not just the letter shown. The test for an empty word keeps a cell
// without text from being right in a group without a word.
bool CTouristCoupon::IsRight(const Cell& cell, const WordRecord& record) const
{
    return cell.item && !record.word.empty() && cell.item->GetUserData() == record.word;
}

// Erasing keeps the remaining indices in the order they were lit, on which the choice of the next
// variant depends. An index that is not listed changes nothing.
void CTouristCoupon::Forget(WordRecord& record, int32_t index)
{
    const auto at = std::find(record.rightCells.begin(), record.rightCells.end(), index);
    if (at != record.rightCells.end())
        record.rightCells.erase(at);
}

// Hides both pictures, since either may be the one showing. The word record and m_litCount are
// left alone, so the caller has to bring them up to date.
void CTouristCoupon::Unlight(Cell& cell)
{
    ShowItem(cell.item, false);
    ShowItem(cell.variant, false);
    cell.lit = false;
}

// For right cells only, as it adds the index to the record. The cell must not be listed there yet,
// or it would be held twice, which LoadSelf refuses. m_litCount is the caller's to update.
void CTouristCoupon::Light(Cell& cell, int32_t index, WordRecord& record, bool first)
{
    if (first && cell.variant) {
        ShowItem(cell.item, false);
        ShowItem(cell.variant, true);
    } else {
        ShowItem(cell.item, true);
    }
    cell.lit = true;
    record.rightCells.push_back(index);
}

// Empties the line itself instead of setting m_dirty, so the next Update finds no text and leaves
// the button inactive.
void CTouristCoupon::ClearAll()
{
    for (auto& [name, record] : m_wordRecords)
        record.rightCells.clear();
    for (auto& [name, cells] : m_cellGroups)
        for (Cell& cell : cells)
            Unlight(cell);
    m_composedPhrase.clear();
    ShowItem(m_clearOn, false);
    ShowItem(m_clearOff, true);
    m_clearActive = false;
    m_underLimit = true;
    m_litCount = 0;
}

// Keeps three things in step: the cell's lit flag, the group's list of lit right cells and the
// room's count. In each group the first listed right cell is the one meant to show its variant.
bool CTouristCoupon::ClickCell(std::vector<Cell>& cells, size_t index, WordRecord& record)
{
    Cell& cell = cells[index];
    const auto at = static_cast<int32_t>(index);
    const bool right = IsRight(cell, record);
    if (cell.lit) {
        // A visible variant marks this cell as the group's first right one, so its place has to
        // pass to another.
        if (right && cell.variant && cell.variant->IsVisible()) {
            ShowItem(cell.variant, false);
            cell.lit = false;
            Forget(record, at);
            // The right cell lit next after it becomes the group's first and shows its variant.
            if (!record.rightCells.empty()) {
                // With cells 2 and 5 lit in that order, unlighting 2 leaves 5 at the front of the
                // list, and 5 changes from its plain picture to its variant.
                const auto next = static_cast<size_t>(record.rightCells.front());
                Cell& promoted = cells[next];
                if (promoted.variant && !promoted.variant->IsVisible()) {
                    ShowItem(promoted.item, false);
                    ShowItem(promoted.variant, true);
                }
            }
        } else {
            ShowItem(cell.item, false);
            cell.lit = false;
            // A later right cell, or one without a variant, shows its plain picture but is listed
            // all the same.
            if (right)
                Forget(record, at);
        }
        --m_litCount;
        PlayOnce(m_soundWrong);
    } else {
        // More lit cells than the word has letters can never spell it: the line would only read
        // wrong (two letters of one column). A group without a word keeps to the room's limit.
        const auto lit = static_cast<size_t>(
            std::count_if(cells.begin(), cells.end(), [](const Cell& c) { return c.lit; }));
        // For a one-letter word a single lit cell already fills the group (1 >= 1), so it must be
        // unlit before another can be lit. Nothing has been changed yet at this return.
        if (!m_underLimit || (!record.word.empty() && lit >= record.word.size()))
            return false;
        if (right) {
            // Must be read before Light, which adds the cell to the list and so makes it
            // non-empty.
            const bool first = record.rightCells.empty();
            Light(cell, at, record, first);
            if (first)
                PlayOnce(m_soundRight);
        } else {
            ShowItem(cell.item, true);
            cell.lit = true;
            PlayOnce(m_soundUnlit);
        }
        ++m_litCount;
    }
    // The 30th lit cell is accepted and turns this false (30 < 30); unlighting one gives 29 and
    // allows lighting again.
    m_underLimit = m_litCount < kLitLimit;
    return true;
}

void CTouristCoupon::UpdateMouse(float dt)
{
    if (!LeftPressed() || IsWon()) {
        CRoomBase::UpdateMouse(dt);
        return;
    }
    if (m_clearOn && m_focusedItem == m_clearOn) {
        ClearAll();
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    // Cells are tested through their plain item, even when it is hidden or its variant is showing.
    // The first hit in group and cell order takes the click, and the room's own handling is then
    // skipped.
    if (MousePos(x, y))
        for (size_t number = 1; number <= m_cellGroups.size(); ++number) {
            const std::string name = GroupName(number);
            const auto group = m_cellGroups.find(name);
            if (group == m_cellGroups.end())
                continue;
            std::vector<Cell>& cells = group->second;
            for (size_t i = 0; i < cells.size(); ++i) {
                if (!cells[i].item || !cells[i].item->HitTest(x, y))
                    continue;
                const bool taken = ClickCell(cells, i, m_wordRecords[name]);
                m_dirty = true;
                // The remark comes with a refused click and also with the accepted one that
                // reaches the limit, since m_underLimit is already false by then.
                if (!taken || !m_underLimit)
                    ShowMessage(kTooMany);
                return;
            }
        }
    CRoomBase::UpdateMouse(dt);
}

// Recounts from the flags for Skip, which changes many cells without keeping the running count.
void CTouristCoupon::CountLit()
{
    m_litCount = 0;
    for (const auto& [name, cells] : m_cellGroups)
        m_litCount += static_cast<int32_t>(
            std::count_if(cells.begin(), cells.end(), [](const Cell& cell) { return cell.lit; }));
    m_underLimit = m_litCount < kLitLimit;
}

void CTouristCoupon::Skip()
{
    if (m_state != kPlaying || IsWon())
        return;
    // Each group is reduced to one right cell: the first one the player lit if there is one,
    // otherwise the first right one in cell order. A group without a right cell ends up dark.
    for (size_t number = 1; number <= m_cellGroups.size(); ++number) {
        const std::string name = GroupName(number);
        const auto group = m_cellGroups.find(name);
        if (group == m_cellGroups.end())
            continue;
        std::vector<Cell>& cells = group->second;
        WordRecord& record = m_wordRecords[name];
        // Only the group's first right cell stays lit: any more letters would spoil the line.
        int32_t kept = -1;
        if (!record.rightCells.empty()) {
            const int32_t first = record.rightCells.front();
            if (cells[static_cast<size_t>(first)].lit)
                kept = first;
        }
        // Emptied before any relighting, because Light adds the kept or chosen index again.
        record.rightCells.clear();
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i].lit && static_cast<int32_t>(i) != kept)
                Unlight(cells[i]);
        if (kept >= 0) {
            Cell& cell = cells[static_cast<size_t>(kept)];
            // Putting the cell out and lighting it as the first makes its variant show, whichever
            // picture was visible before.
            Unlight(cell);
            Light(cell, kept, record, true);
            continue;
        }
        for (size_t i = 0; i < cells.size(); ++i)
            if (IsRight(cells[i], record)) {
                Light(cells[i], static_cast<int32_t>(i), record, true);
                break;
            }
    }
    CountLit();
    // The line is still the old one here; the next Update rebuilds it from the cells and tests it.
    m_dirty = true;
    m_propertys.m_puzzleRunning = false;
    ++m_skipCount;
    ShowPuzzlePanel();
}

void CTouristCoupon::RenderItems()
{
    CRoomBase::RenderItems();
    if (m_composedPhrase.empty() || !m_couponFont)
        return;
    aFont& font = *m_couponFont;
    font.color = kLineColor;
    font.setSize(1.f);
    // The room's own copy: the GUI server's font keeps its spacing.
    font.setCharSpacing(kLetterSpacing);
    // The middle of the room in screen terms: a room 800 wide placed at x = 100 gives 500, and
    // kCenterX centres the text there.
    const float x = static_cast<float>(m_roomRect.width) * 0.5f + m_position.x;
    font.drawString(x, kLineY, m_composedPhrase, aFont::kCenterX | aFont::kSnap);
}

// The order of the fields is the format: LoadSelf reads them back one for one, so both must change
// together. Map order gives the sorted names that the loader insists on.
void CTouristCoupon::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeI32(static_cast<int32_t>(m_cellGroups.size()));
    for (const auto& [name, cells] : m_cellGroups) {
        out.writeString(name);
        out.writeI32(static_cast<int32_t>(cells.size()));
        for (const Cell& cell : cells) {
            SaveItemRef(out, cell.item);
            SaveItemRef(out, cell.variant);
            out.writeU8(cell.lit ? 1 : 0);
        }
    }
    out.writeI32(static_cast<int32_t>(m_wordRecords.size()));
    for (const auto& [name, record] : m_wordRecords) {
        out.writeString(name);
        out.writeString(record.word);
        out.writeI32(static_cast<int32_t>(record.rightCells.size()));
        for (int32_t index : record.rightCells)
            out.writeI32(index);
    }
    out.writeString(m_targetPhrase);
    out.writeString(m_composedPhrase);
    out.writeU8(m_dirty ? 1 : 0);
    out.writeU8(m_clearActive ? 1 : 0);
    out.writeU8(m_underLimit ? 1 : 0);
    out.writeI32(m_litCount);
    SaveSoundState(m_soundRight, out);
    SaveSoundState(m_soundUnlit, out);
    SaveSoundState(m_soundWrong, out);
}

void CTouristCoupon::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // Everything read is held here first, so a record refused halfway leaves the cells, texts and
    // counters of the room as they were.
    struct Own {
        std::map<std::string, std::vector<std::pair<std::string, std::string>>> cellNames;
        std::map<std::string, std::vector<bool>> lit;
        std::map<std::string, WordRecord> records;
        std::string target, composed;
        bool dirty = false, clearActive = false, underLimit = true;
        int32_t litCount = 0;
        std::vector<uint8_t> sounds; // the three sound-state blocks as saved
    } own;
    const auto read = [this, &own](aByteReader& part, const cLoadContext&) {
        const auto refuse = [&part] {
            part.fail();
            return false;
        };
        // A group is at least its name's zero byte and its count; a cell its two references
        // and its flag.
        size_t groups = 0;
        if (!record_fields::ReadCount(part, 1 + 4, groups))
            return false;
        size_t lit = 0;
        for (size_t g = 0; g < groups; ++g) {
            std::string name = part.readString();
            size_t cells = 0;
            // Each name must be greater than the one before, as text, which rules out duplicates
            // as well: C1, C10, C2 passes, C2, C10 does not.
            if (part.failed() || (!own.cellNames.empty() && !(own.cellNames.rbegin()->first < name))
                || !record_fields::ReadCount(part, 2 + 2 + 1, cells))
                return refuse();
            auto& names = own.cellNames[name];
            auto& flags = own.lit[name];
            for (size_t c = 0; c < cells; ++c) {
                std::string item, variant;
                bool on = false;
                if (!ReadOwnItemName(part, m_name, item) || !ReadOwnItemName(part, m_name, variant)
                    || !part.readFlag(on))
                    return refuse();
                names.emplace_back(std::move(item), std::move(variant));
                flags.push_back(on);
                lit += on ? 1 : 0;
            }
        }
        size_t records = 0;
        // The smallest record is two empty texts, one zero byte each, and a four-byte count.
        if (!record_fields::ReadCount(part, 1 + 1 + 4, records))
            return false;
        for (size_t r = 0; r < records; ++r) {
            std::string name = part.readString();
            WordRecord record;
            record.word = part.readString();
            size_t count = 0;
            if (part.failed() || (!own.records.empty() && !(own.records.rbegin()->first < name))
                || !record_fields::ReadCount(part, 4, count))
                return refuse();
            // Right cells are lit cells of the record's own group, each once.
            const auto flags = own.lit.find(name);
            // An unknown group gives an empty list, so any index fails the range test before
            // flags, then the end iterator, is used.
            std::vector<bool> seen(flags == own.lit.end() ? 0 : flags->second.size());
            for (size_t i = 0; i < count; ++i) {
                const int32_t index = part.readI32();
                if (part.failed() || index < 0 || static_cast<size_t>(index) >= seen.size()
                    || seen[static_cast<size_t>(index)]
                    || !flags->second[static_cast<size_t>(index)])
                    return refuse();
                seen[static_cast<size_t>(index)] = true;
                record.rightCells.push_back(index);
            }
            own.records.emplace(std::move(name), std::move(record));
        }
        own.target = part.readString();
        own.composed = part.readString();
        if (!part.readFlag(own.dirty)
            || !part.readFlag(own.clearActive)
            || !part.readFlag(own.underLimit))
            return false;
        own.litCount = part.readI32();
        // The stored count must equal the lit flags counted above, because ClickCell only adds to
        // or subtracts from it.
        if (part.failed() || own.litCount < 0 || static_cast<size_t>(own.litCount) != lit)
            return refuse();
        const uint8_t* start = part.cursor();
        const size_t at = part.position();
        // Passing null steps over the three sound states, which checks their form and finds where
        // they end; the bytes are kept for apply to play into the real sounds.
        for (int i = 0; i < 3; ++i)
            if (!LoadSoundState(part, nullptr))
                return false;
        own.sounds.assign(start, start + (part.position() - at));
        return !part.failed();
    };
    const auto apply = [this, &own] {
        m_cellGroups.clear();
        for (const auto& [name, names] : own.cellNames) {
            std::vector<Cell>& cells = m_cellGroups[name];
            const std::vector<bool>& flags = own.lit[name];
            // A reference that is empty or finds no item still takes its slot as null, so the
            // saved right-cell indices keep pointing at the same cells.
            for (size_t c = 0; c < names.size(); ++c)
                cells.push_back({ names[c].first.empty() ? nullptr : FindItem(names[c].first),
                    names[c].second.empty() ? nullptr : FindItem(names[c].second), flags[c] });
        }
        m_wordRecords = std::move(own.records);
        m_targetPhrase = std::move(own.target);
        m_composedPhrase = std::move(own.composed);
        m_dirty = own.dirty;
        m_clearActive = own.clearActive;
        m_underLimit = own.underLimit;
        m_litCount = own.litCount;
        aByteReader sounds(own.sounds.data(), own.sounds.size());
        // Same order as in SaveSelf. A sound the room lacks is null here, and its block is still
        // consumed so that the next one lines up.
        for (aSoundBase* sound : { m_soundRight, m_soundUnlit, m_soundWrong })
            LoadSoundState(sounds, sound);
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, kTouristCouponOwner, { read, apply });
}
