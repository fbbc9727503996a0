/*
 * Builds a form of question groups from a settings section, one cell menu per group, and marks the
 * choices made in those menus. Init first fills parallel lists of groups, kinds, answers and extra
 * answers, then builds the menus from them, so index i means the same group in each list.
 * Checking, showing the solution and loading all depend on that pairing. A record is read against
 * the lists and menus that Init built and is applied only when it matches, so Init has to run
 * before a load.
 */
#include "Seekplay/Puzzles/CellsManager.h"

#include "Seekplay/Puzzles/KitRecord.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_options.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_saturate.h"

#include <algorithm>
#include <cstdint>

namespace {

// Whether the word is a whole decimal number (an optional sign, then digits only); its value, as
// the settings reader converts numbers, in `value`.
bool ParseNumber(const std::string& word, int32_t& value)
{
    // Starting past a sign makes i equal the size both for an empty word and for a lone "-" or
    // "+", so the next test refuses them together.
    size_t i = (!word.empty() && (word[0] == '-' || word[0] == '+')) ? 1 : 0;
    if (i == word.size())
        return false;
    for (; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9')
            return false;
    // Reached only for a whole number; on every false return the value keeps what the caller put
    // in it.
    value = StrToIntSat(word.c_str());
    return true;
}

// A gap key: a missing key is logged by the settings file and reads 0.
int16_t ReadGap(const aOptionsFile& settings, const char* key, const std::string& section)
{
    const std::string word = settings.GetString(key);
    int32_t value = 0;
    if (!word.empty() && !ParseNumber(word, value)) {
        a_log("cCellsManager : Section %s, key %s: '%s' is no number", section.c_str(), key,
            word.c_str());
        // Unlike a bad cell number, a malformed gap is not dropped: it is logged and then
        // converted all the same.
        value = StrToIntSat(word.c_str());
    }
    return a_saturate<int16_t>(value);
}

// The cells a value lists; words that are no numbers or no cell of the group are logged and left
// out, since either would make the group impossible to answer.
std::vector<int32_t> ReadCells(
    const std::string& value, const std::string& key, int16_t cells, const std::string& section)
{
    std::vector<std::string> words;
    SplitList(value, words);
    std::vector<int32_t> result;
    for (const std::string& word : words) {
        int32_t cell = 0;
        // With 4 cells, the words "0 3 4 x" give {0, 3}: 4 is past the last cell and x is no
        // number. The order of the list is kept, and ShowSolution relies on it for a single
        // choice, which takes the first cell.
        if (!ParseNumber(word, cell))
            a_log("cCellsManager : Section %s, key %s: '%s' is no number", section.c_str(),
                key.c_str(), word.c_str());
        else if (cell < 0 || cell >= cells)
            a_log("cCellsManager : Section %s, key %s: cell %d is not one of the %d cells",
                section.c_str(), key.c_str(), cell, int(cells));
        else
            result.push_back(cell);
    }
    return result;
}

} // namespace

cCellsManager::~cCellsManager()
{
    Clear();
}

// ---- Settings -------------------------------------------------------------------------------

void cCellsManager::Init(
    aOptionsFile& settings, const std::string& section, CRoomBase& room, int32_t& counter)
{
    // This return comes before any member is touched, so a missing section leaves the manager as
    // it was.
    if (!settings.SelectSection(section)) {
        a_log("cCellsManager : Can not find section %s", section.c_str());
        return;
    }
    m_dx = ReadGap(settings, "dx", section);
    m_dy = ReadGap(settings, "dy", section);

    std::vector<std::string> words;
    settings.GetList("groups", words);
    // Integer division drops the remainder: 7 words give 7 / 3 * 3 = 6, so two groups are read and
    // words[6] is the one named in the log.
    const size_t whole = words.size() / 3 * 3;
    if (whole != words.size())
        a_log("cCellsManager : Section %s, \"groups\": the incomplete group '%s' is left out",
            section.c_str(), words[whole].c_str());
    for (size_t w = 0; w < whole; w += 3) {
        const std::string& name = words[w];
        int32_t count = 0;
        // A menu without cells has no cell for the selector to stand on.
        if (!ParseNumber(words[w + 1], count) || count < 1 || count > INT16_MAX) {
            a_log("cCellsManager : Section %s, group '%s': the cell count '%s' is no number from "
                  "1 to 32767; the group is left out",
                section.c_str(), name.c_str(), words[w + 1].c_str());
            continue;
        }
        // Both reasons to skip a group are tested before the first push_back below. A skipped
        // group therefore leaves no entry in any list, and the indexes stay aligned.
        if (!room.GetItemManager().HasItem(name)) {
            a_log("cCellsManager : Section %s, group '%s': the room has no selector item of that "
                  "name; the group is left out",
                section.c_str(), name.c_str());
            continue;
        }
        // The cast loses nothing, because the count was limited to INT16_MAX above.
        const int16_t cells = static_cast<int16_t>(count);
        const bool multiple = words[w + 2] != "s";
        m_groups.push_back({ name, cells });
        m_answers.push_back(ReadCells(settings.GetString(name), name, cells, section));
        m_kinds.push_back({ name, multiple });
        const std::string extraKey = name + "A";
        // HasKey is asked first because the extra key is optional and a plain read of a missing
        // key is logged. A group without extras still gets an empty list, which keeps later groups
        // at their own index.
        m_extraAnswers.push_back(multiple && settings.HasKey(extraKey)
                ? ReadCells(
                    settings.GetStringDef(extraKey, std::string()), extraKey, cells, section)
                : std::vector<int32_t>());
    }

    // The selections are copied out before Clear, which destroys the menus holding them.
    std::vector<std::vector<int16_t>> remembered;
    for (const auto& menu : m_menus)
        remembered.push_back(menu->GetSelection());
    Clear();

    for (size_t i = 0; i < m_groups.size(); ++i) {
        // Every group's selector was found above, and rooms never drop items one by one.
        CSpyItem* selector = room.GetItem(m_groups[i].name);
        // Stopping here, not skipping, keeps menu i paired with group i; the menu list would just
        // end earlier, and the loops over it are bounded by its own size.
        if (!selector)
            break;
        // The reset has to precede the menu's constructor, which takes the selector's position as
        // the start of the layout; play moves this same item onto the chosen cells.
        selector->Reset();
        std::unique_ptr<cCellsMenu> menu;
        if (m_kinds[i].multiple)
            menu = std::make_unique<cCellsMenuMulti>(
                *selector, m_dx, m_dy, m_groups[i].cells, room, counter);
        else
            menu = std::make_unique<cCellsMenu>(
                *selector, m_dx, m_dy, m_groups[i].cells, room, counter);
        // Goes through the virtual call, so a single choice takes only the first remembered entry
        // while a multiple choice takes them all.
        if (i < remembered.size())
            menu->SetSelection(remembered[i]);
        m_menus.push_back(std::move(menu));
    }
}

// ---- Play -----------------------------------------------------------------------------------

void cCellsManager::Update(const CInputSource& input)
{
    for (const auto& menu : m_menus)
        menu->Update(input);
}

void cCellsManager::SetEnabled(bool enabled)
{
    for (const auto& menu : m_menus)
        menu->SetEnabled(enabled);
}

void cCellsManager::ResetSelections()
{
    // This is the value a new menu starts with. In a multiple choice it matches no cell index, so
    // all copies are hidden.
    for (const auto& menu : m_menus)
        menu->SetSelection({ -1 });
}

void cCellsManager::ShowSolution()
{
    for (size_t i = 0; i < m_menus.size() && i < m_answers.size(); ++i) {
        std::vector<int16_t> cells;
        // Cells accepted by ReadCells are below the group's cell count and so fit in 16 bits. If
        // the list is empty, a single choice keeps what it had and a multiple choice is cleared.
        for (const int32_t cell : m_answers[i])
            cells.push_back(static_cast<int16_t>(cell));
        m_menus[i]->SetSelection(cells);
    }
}

bool cCellsManager::CheckAnswers(std::vector<std::string>& codes) const
{
    codes.clear();
    bool right = true;
    // Taking the shortest list keeps index i valid in all four.
    const size_t groups
        = std::min({ m_menus.size(), m_answers.size(), m_kinds.size(), m_extraAnswers.size() });
    for (size_t i = 0; i < groups; ++i) {
        // A copy, so the erasing below does not change what the menu holds.
        std::vector<int16_t> chosen = m_menus[i]->GetSelection();
        const std::string group = std::to_string(i);
        // Both tests are needed: a menu starts as (-1), but a multiple choice whose last cell was
        // toggled off is empty. The code carries no group number and is added once for each such
        // group.
        if (chosen.empty() || chosen.front() == -1) {
            codes.push_back("ERROR_1");
            right = false;
            continue;
        }
        const std::vector<int32_t>& answers = m_answers[i];
        if (m_kinds[i].multiple) {
            // Correct cells are struck off the copy, and what remains must be allowed as an extra.
            // For group 0 with answers 0 2, extra 3 and choices 2 3 1, cell 0 gives "ERROR_3_0_0",
            // 2 is struck off, 3 is allowed, and 1 gives "ERROR_4_0_1" and "ERROR_4_0".
            for (const int32_t cell : answers) {
                const auto found = std::find(chosen.begin(), chosen.end(), cell);
                if (found != chosen.end()) {
                    chosen.erase(found);
                } else {
                    codes.push_back("ERROR_3_" + group + "_" + std::to_string(cell));
                    right = false;
                }
            }
            const std::vector<int32_t>& extra = m_extraAnswers[i];
            for (const int16_t cell : chosen) {
                if (std::find(extra.begin(), extra.end(), cell) != extra.end())
                    continue;
                codes.push_back("ERROR_4_" + group + "_" + std::to_string(cell));
                codes.push_back("ERROR_4_" + group);
                right = false;
            }
        } else if (std::find(answers.begin(), answers.end(), chosen.front()) == answers.end()) {
            // A single choice is right when it is any one of the listed cells, so a group may have
            // several acceptable answers.
            codes.push_back("ERROR_2_" + group);
            right = false;
        }
    }
    return right;
}

void cCellsManager::Clear()
{
    // Only the menus go. The groups, kinds and answers stay, which lets Init call this after it
    // has filled them.
    m_menus.clear();
}

// ---- Save record ----------------------------------------------------------------------------

void cCellsManager::Save(aByteWriter& out) const
{
    out.writeI16(m_dx);
    out.writeI16(m_dy);
    out.writeI32(static_cast<int32_t>(m_groups.size()));
    for (const Group& group : m_groups) {
        out.writeString(group.name);
        out.writeI16(group.cells);
    }
    out.writeI32(static_cast<int32_t>(m_answers.size()));
    for (const std::vector<int32_t>& answers : m_answers) {
        out.writeI32(static_cast<int32_t>(answers.size()));
        for (const int32_t cell : answers)
            out.writeI32(cell);
    }
    // No menu count is written; ReadRecord expects one record for each menu it already has.
    for (const auto& menu : m_menus)
        menu->Save(out);
}

bool cCellsManager::ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const
{
    record.dx = in.readI16();
    record.dy = in.readI16();
    // The menus were built by Init and are read in place: a record of another form, whose groups
    // or answer lists would no longer pair with them, is refused.
    const int32_t groupCount = in.readI32();
    // Once this turns false, every later loop and block is skipped and control falls through to
    // the single refusal at the end.
    bool fits = !in.failed() && groupCount == static_cast<int32_t>(m_groups.size());
    record.groups.clear();
    for (int32_t i = 0; fits && i < groupCount; ++i) {
        Group group;
        group.name = in.readString();
        group.cells = in.readI16();
        // The cell count must agree because the menu has already made that many cells. The name is
        // not compared; Apply takes the one in the record.
        fits = !in.failed() && group.cells == m_groups[i].cells;
        record.groups.push_back(std::move(group));
    }
    record.answers.clear();
    if (fits) {
        const int32_t listCount = in.readI32();
        fits = !in.failed() && listCount == static_cast<int32_t>(m_answers.size());
        for (int32_t i = 0; fits && i < listCount; ++i) {
            const int32_t count = in.readI32();
            // The count is checked against the bytes left before the list is allocated: with 40
            // bytes remaining, at most 10 values pass.
            fits = !in.failed() && count >= 0
                && static_cast<size_t>(count) <= in.remaining() / sizeof(int32_t);
            if (!fits)
                break;
            std::vector<int32_t> list(static_cast<size_t>(count));
            for (int32_t& cell : list)
                cell = in.readI32();
            record.answers.push_back(std::move(list));
        }
    }
    // Sized to the menus up front, so that each menu has a slot to read into and Apply can pair
    // them by position.
    record.menus.assign(m_menus.size(), cCellsMenu::Record());
    for (size_t i = 0; fits && i < m_menus.size(); ++i)
        fits = m_menus[i]->ReadRecord(in, context, record.menus[i]);
    if (!fits || in.failed()) {
        // A mismatch in counts is not a read error by itself, so the reader is failed explicitly
        // and the caller can't go on reading from the middle of a refused record.
        in.fail();
        return false;
    }
    return true;
}

// Expects a record that ReadRecord accepted. Kinds, extra answers and the number of menus stay as
// Init made them.
void cCellsManager::Apply(const Record& record)
{
    m_dx = record.dx;
    m_dy = record.dy;
    m_groups = record.groups;
    m_answers = record.answers;
    for (size_t i = 0; i < m_menus.size() && i < record.menus.size(); ++i)
        m_menus[i]->Apply(record.menus[i]);
}

void cCellsManager::Load(aByteReader& in, const cLoadContext& context)
{
    if (!ReadAndApply(*this, in, context))
        a_log("cCellsManager::Load(). Damaged record of a form of %d groups",
            static_cast<int>(m_groups.size()));
}
