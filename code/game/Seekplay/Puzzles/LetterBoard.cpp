/*
 * Keeps named rows of character cells, draws them, and lets the player fill them by keyboard or
 * mouse. Groups live behind owning pointers in a map, while the cursor, the focus and the selected
 * group are raw pointers to them, so code that removes groups or cells must reset these. The
 * cursor is the cell that takes typing; the focus is where the arrow keys walk from and can
 * outlive the cursor. Update scales the font, then handles at most one typed key, click or editing
 * key per call. Cell measures come from that font, so hit tests and drawing depend on its size.
 */
#include "Seekplay/Puzzles/LetterBoard.h"

#include "Seekplay/InputSource.h"
#include "Seekplay/Puzzles/Keyboard.h"
#include "Seekplay/Puzzles/KitGeometry.h"
#include "Seekplay/Puzzles/KitRecord.h"
#include "Seekplay/Puzzles/ScrAdapterBase.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_keys.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <algorithm>
#include <cmath>

namespace {

// Cells stand 0.7 font heights apart; a cell's box is 0.65 wide (0.5 for hit tests of the
// current group) and 1.2 high; the bar under a letter is 0.1 high.
constexpr float kCellStep = 0.7f;
// At a cell height of 40 the step is 28 pixels and this box 26, so a click cannot fall into two
// cells of one group.
constexpr float kBoxWidth = 0.65f;
constexpr float kHitWidth = 0.5f;
constexpr float kBoxHeight = 1.2f;
constexpr float kBarHeight = 0.1f;

bool IsTypable(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ';
}

// The alpha is the room's, which a loaded record may set to anything: taken within 0 to 1.
uint32_t LetterWithAlpha(uint32_t color, float alpha)
{
    // NaN fails the comparison and becomes 0 instead of reaching the integer conversion. A colour
    // with alpha 0xFF at 0.5 ends with 127.
    const float within = alpha > 0.f ? std::min(alpha, 1.f) : 0.f;
    const auto a = static_cast<uint32_t>(static_cast<float>(color >> 24) * within);
    return (color & 0x00FFFFFFu) | ((a & 0xFFu) << 24);
}

void SetNoCell(CLetterBoard::SInput* out)
{
    if (!out)
        return;
    out->group.clear();
    out->cell = -1;
}

} // namespace

CLetterBoard::CLetterBoard(const std::string& fontFile, const CScrAdapterBase& adapter)
    : m_font(fontFile)
    , m_adapter(adapter)
{
    m_repeater.SetDelay(kRepeatDelay);
    m_repeater.Reset();
}

CLetterBoard::~CLetterBoard() = default;

CLetterBoard::SGroup* CLetterBoard::FindGroup(const std::string& name)
{
    const auto it = m_groups.find(name);
    return it == m_groups.end() ? nullptr : it->second.get();
}

const CLetterBoard::SGroup* CLetterBoard::FindGroup(const std::string& name) const
{
    const auto it = m_groups.find(name);
    return it == m_groups.end() ? nullptr : it->second.get();
}

void CLetterBoard::AddGroup(
    const std::string& name, float x, float y, const std::string& text, bool alphabetStyle)
{
    // An existing group is refilled in place, so a selected-group pointer to it stays valid. Its
    // old template stays too, which GetGroupText allows for.
    std::unique_ptr<SGroup>& slot = m_groups[name];
    if (!slot)
        slot = std::make_unique<SGroup>();
    else
        ClearGroupCells(name);
    SGroup& group = *slot;
    group.x = x;
    group.y = y;
    group.alphabetStyle = alphabetStyle;
    for (const char c : text)
        group.cells.push_back({ static_cast<uint8_t>(c), kAvailable });
}

void CLetterBoard::SetGroupText(const std::string& name, const std::string& templ)
{
    SGroup* group = FindGroup(name);
    if (!group)
        return;
    ClearGroupCells(name);
    group->templ = templ;
    for (const char c : templ) {
        // "A#C" gives an open A, a blank without the open flag and an open C; the missing flag is
        // what gives the blank the hidden colour.
        if (c == '#')
            group->cells.push_back({ ' ', kAvailable });
        else
            group->cells.push_back(
                { static_cast<uint8_t>(c), static_cast<uint8_t>(kAvailable | kOpen) });
    }
    // Unlike ClearGroupCells, this drops cursor and focus even when they stood in another group;
    // the selected group stays.
    m_cursorGroup = nullptr;
    m_cursorIndex = -1;
    m_focusGroup = nullptr;
    m_focusIndex = -1;
}

std::string CLetterBoard::GetGroupText(const std::string& name) const
{
    const SGroup* group = FindGroup(name);
    if (!group)
        return {};
    // A "#" cell that is still blank comes back as "#": the template "A#C" reads "A#C" before
    // typing and "ABC" after a B.
    std::string text;
    text.reserve(group->cells.size());
    for (size_t i = 0; i < group->cells.size(); ++i) {
        const uint8_t c = group->cells[i].character;
        // Cells past the template (a group rebuilt by AddGroup) have no "#" behind them.
        const bool hiddenBlank = c == ' ' && i < group->templ.size() && group->templ[i] == '#';
        text.push_back(hiddenBlank ? '#' : static_cast<char>(c));
    }
    return text;
}

void CLetterBoard::ClearGroupCells(const std::string& name)
{
    SGroup* group = FindGroup(name);
    if (!group)
        return;
    group->cells.clear();
    // Cursor and focus named cells of this group; none of them is left.
    if (m_cursorGroup == group) {
        m_cursorGroup = nullptr;
        m_cursorIndex = -1;
    }
    // The focus group stays set with index -1, so code that uses the focus has to test both.
    if (m_focusGroup == group)
        m_focusIndex = -1;
}

void CLetterBoard::ClearGroups()
{
    m_groups.clear();
    m_cursorGroup = nullptr;
    m_cursorIndex = -1;
    m_currentGroup = nullptr;
    m_focusGroup = nullptr;
    m_focusIndex = -1;
}

void CLetterBoard::GetGroupPos(const std::string& name, aVector2& pos) const
{
    if (const SGroup* group = FindGroup(name))
        pos = { group->x, group->y };
}

void CLetterBoard::SetGroupPos(const std::string& name, const aVector2& pos)
{
    if (SGroup* group = FindGroup(name)) {
        group->x = pos.x;
        group->y = pos.y;
    }
}

// The flag sits on the cells, not on the group, so cells rebuilt later start without it.
void CLetterBoard::SetGroupInactive(const std::string& name, bool inactive)
{
    SGroup* group = FindGroup(name);
    if (!group)
        return;
    for (SCell& cell : group->cells) {
        if (inactive)
            cell.flags |= kInactive;
        else
            cell.flags &= static_cast<uint8_t>(~kInactive);
    }
}

bool CLetterBoard::SelectGroup(const std::string& name)
{
    SGroup* group = FindGroup(name);
    if (!group)
        return false;
    m_currentGroup = group;
    return true;
}

// The bounds check shared by the methods that take an index into the selected group: no selection,
// a negative index or one past the end gives null, which they turn into their own default.
const CLetterBoard::SCell* CLetterBoard::CurrentCell(int32_t index) const
{
    if (!m_currentGroup || index < 0 || static_cast<size_t>(index) >= m_currentGroup->cells.size())
        return nullptr;
    return &m_currentGroup->cells[static_cast<size_t>(index)];
}

CLetterBoard::SCell* CLetterBoard::CurrentCell(int32_t index)
{
    return const_cast<SCell*>(static_cast<const CLetterBoard*>(this)->CurrentCell(index));
}

int32_t CLetterBoard::GetCellCount() const
{
    return m_currentGroup ? static_cast<int32_t>(m_currentGroup->cells.size()) : -1;
}

void CLetterBoard::SetCellAvailable(int32_t index, bool available)
{
    SCell* cell = CurrentCell(index);
    if (!cell)
        return;
    if (available)
        cell->flags |= kAvailable;
    else
        cell->flags &= static_cast<uint8_t>(~kAvailable);
}

bool CLetterBoard::IsCellAvailable(int32_t index) const
{
    const SCell* cell = CurrentCell(index);
    return cell && (cell->flags & kAvailable) != 0;
}

uint8_t CLetterBoard::GetCellChar(int32_t index) const
{
    const SCell* cell = CurrentCell(index);
    return cell ? cell->character : 0;
}

// The open flag is only added: passing false leaves an open cell open.
void CLetterBoard::SetCellChar(uint8_t character, int32_t index, bool open)
{
    SCell* cell = CurrentCell(index);
    if (!cell)
        return;
    cell->character = character;
    if (open)
        cell->flags |= kOpen;
}

// In screen pixels. Update has the adapter scale the font, so positions taken before it use
// whatever size the font had.
float CLetterBoard::CellHeight() const
{
    return m_font.getFontHeight() * m_font.getSize();
}

aVector2 CLetterBoard::GetCellPos(int32_t index) const
{
    if (!CurrentCell(index))
        return { -1.f, -1.f };
    // The step is in screen pixels, so dividing by the horizontal scale brings it back to board
    // units: index 3 at height 40 and scale 2 lies 3 * 0.7 * 40 / 2 = 42 right of the group.
    return { m_currentGroup->x
            + static_cast<float>(index) * kCellStep * CellHeight() / m_adapter.GetScale().x,
        m_currentGroup->y };
}

aVector2 CLetterBoard::CellScreenPos(const SGroup& group, size_t index) const
{
    const aVector2 origin = m_adapter.ToScreen({ group.x, group.y });
    return { origin.x + static_cast<float>(index) * kCellStep * CellHeight(), origin.y };
}

// Returns -2 without a selected group and -1 for a miss. At height 40 cell 0 answers for offsets
// from 0 up to 20 and cell 1 starts at 28, so a point between them hits neither.
int32_t CLetterBoard::HitTest(int32_t x, int32_t y) const
{
    if (!m_currentGroup)
        return -2;
    const float h = CellHeight();
    const aVector2 origin = m_adapter.ToScreen({ m_currentGroup->x, m_currentGroup->y });
    for (size_t i = 0; i < m_currentGroup->cells.size(); ++i) {
        if (m_currentGroup->cells[i].flags & kInactive)
            continue;
        const float cx = origin.x + static_cast<float>(i) * kCellStep * h;
        if (IsPointInRect(cx, origin.y, kHitWidth * h, kBoxHeight * h, static_cast<float>(x),
                static_cast<float>(y)))
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t CLetterBoard::FindChar(const std::string& name, uint8_t character) const
{
    const SGroup* group = FindGroup(name);
    if (!group)
        return -1;
    for (size_t i = 0; i < group->cells.size(); ++i) {
        if (group->cells[i].character == character)
            return static_cast<int32_t>(i);
    }
    return -1;
}

uint8_t CLetterBoard::GetGroupChar(const std::string& name, int32_t index) const
{
    const SGroup* group = FindGroup(name);
    if (!group || index < 0 || static_cast<size_t>(index) >= group->cells.size())
        return 0xFF;
    return group->cells[static_cast<size_t>(index)].character;
}

void CLetterBoard::ResetCursor()
{
    m_cursorGroup = nullptr;
    m_cursorIndex = -1;
    m_currentGroup = nullptr;
    m_focusGroup = nullptr;
    m_focusIndex = -1;
    m_repeater.Reset();
}

// The index must be in range, as it is used unchecked. With reset the focus moves even onto a cell
// that takes no typing, which lets NextCell and PrevCell walk across it; without reset such a cell
// changes neither cursor nor focus. The report is cleared unless the cursor is newly placed here.
void CLetterBoard::SetFocus(SGroup* group, int32_t index, bool reset, SInput* out)
{
    const SCell& cell = group->cells[static_cast<size_t>(index)];
    // Taken before the reset below clears the cursor it compares with.
    const bool isCursor = m_cursorGroup == group && m_cursorIndex == index;
    const bool noted = cell.IsEnterable() && !isCursor;
    if (reset) {
        m_cursorGroup = nullptr;
        m_cursorIndex = -1;
    }
    if (noted || reset) {
        m_focusGroup = group;
        m_focusIndex = index;
    }
    if (noted) {
        m_cursorGroup = group;
        m_cursorIndex = index;
        // Blinking restarts in the off phase, so outside alphabet style a newly placed cursor
        // first shows without its bar.
        m_blinkTimer = 0.f;
        m_blinkPhase = false;
        return;
    }
    SetNoCell(out);
}

// Walks right from the focus until a cell takes typing, or stops on the last one: from cell 0,
// with cell 1 refusing and cell 2 accepting, it ends on 2. On the last cell the loop does not run,
// so further typing overwrites that cell.
void CLetterBoard::NextCell(SInput* out)
{
    if (!m_focusGroup || m_focusIndex < 0)
        return;
    SGroup* group = m_focusGroup;
    const auto last = static_cast<int32_t>(group->cells.size()) - 1;
    while (m_focusIndex < last) {
        SetFocus(group, m_focusIndex + 1, true, out);
        // Set even for a cell that takes no typing; if the walk ends on one, the next Update drops
        // the cursor and the focus remains.
        m_cursorGroup = group;
        m_cursorIndex = m_focusIndex;
        if (group->cells[static_cast<size_t>(m_focusIndex)].IsEnterable())
            break;
    }
}

void CLetterBoard::PrevCell(SInput* out)
{
    if (!m_focusGroup || m_focusIndex < 0)
        return;
    SGroup* group = m_focusGroup;
    while (m_focusIndex > 0) {
        SetFocus(group, m_focusIndex - 1, true, out);
        m_cursorGroup = group;
        m_cursorIndex = m_focusIndex;
        if (group->cells[static_cast<size_t>(m_focusIndex)].IsEnterable())
            break;
    }
}

// Tries cell 0 and lets NextCell walk on when that leaves no cursor; if no cell takes typing, the
// focus ends on the last one.
void CLetterBoard::SelectFirstEmptyCell(const std::string& name)
{
    SGroup* group = FindGroup(name);
    if (!group || group->cells.empty())
        return;
    SetFocus(group, 0, true, nullptr);
    if (!m_cursorGroup)
        NextCell(nullptr);
}

void CLetterBoard::GetCursorInfo(SInput& out) const
{
    SetNoCell(&out);
    if (!m_cursorGroup)
        return;
    for (const auto& [name, group] : m_groups) {
        if (group.get() == m_cursorGroup) {
            out.group = name;
            out.cell = m_cursorIndex;
            return;
        }
    }
}

void CLetterBoard::GetFocusInfo(SInput& out) const
{
    SetNoCell(&out);
    if (!m_focusGroup || m_focusIndex < 0)
        return;
    for (const auto& [name, group] : m_groups) {
        if (group.get() == m_focusGroup) {
            out.group = name;
            out.cell = m_focusIndex;
            return;
        }
    }
}

bool CLetterBoard::CursorCellEnterable() const
{
    return m_cursorGroup && m_cursorIndex >= 0
        && static_cast<size_t>(m_cursorIndex) < m_cursorGroup->cells.size()
        && m_cursorGroup->cells[static_cast<size_t>(m_cursorIndex)].IsEnterable();
}

void CLetterBoard::Update(float dt, const CInputSource& input, SInput& out)
{
    out.character = 0;
    // A cell bought, opened or deactivated under the cursor no longer takes typing.
    if (m_cursorGroup && !CursorCellEnterable()) {
        // The focus stays, so the arrow keys can still walk on from this cell.
        m_cursorGroup = nullptr;
        m_cursorIndex = -1;
    }

    m_blinkTimer += dt;
    if (m_blinkTimer > kBlinkHalf) {
        // Set to 0 rather than reduced by the half period, so a long frame flips the phase once.
        m_blinkTimer = 0.f;
        m_blinkPhase = !m_blinkPhase;
    }

    m_adapter.ScaleFont(m_font, m_scale);

    if (m_cursorGroup) {
        // The lowest key number that types something usable wins when several are pressed in one
        // frame; its return also skips the mouse and the editing keys.
        for (int key = 0; key < 255; ++key) {
            if (input.GetKeyState(key) != INPUT_PRESSED)
                continue;
            const std::string typed = TypedText(input, key);
            if (typed.empty() || !std::all_of(typed.begin(), typed.end(), IsTypable))
                continue;
            GetCursorInfo(out);
            // The report keeps the typed case: for an "a" it holds 'a' while the cell stores 'A'.
            out.character = static_cast<uint8_t>(typed[0]);
            if (m_typeSound)
                m_typeSound->Play(false, false);
            // A letter typed as two (ß: S, S) fills a cell each, as the two keys would; the last
            // cell takes what comes last.
            for (const char c : typed) {
                if (!CursorCellEnterable())
                    break;
                SCell& cell = m_cursorGroup->cells[static_cast<size_t>(m_cursorIndex)];
                // Clearing bit 0x20 makes the letter upper case (0x61 becomes 0x41). A space is
                // that bit alone and would become 0, hence its own case.
                cell.character = c == ' ' ? ' ' : static_cast<uint8_t>(c & ~0x20);
                NextCell(&out);
            }
            return;
        }
    }

    if (input.LeftPressed()) {
        int32_t mx = 0;
        int32_t my = 0;
        input.GetMousePos(mx, my);
        const float h = CellHeight();
        // A click that hits no cell leaves the report as it was: the walk names no cell then.
        for (auto& [name, group] : m_groups) {
            for (size_t i = 0; i < group->cells.size(); ++i) {
                const aVector2 pos = CellScreenPos(*group, i);
                if (!IsPointInRect(pos.x, pos.y, kBoxWidth * h, kBoxHeight * h,
                        static_cast<float>(mx), static_cast<float>(my)))
                    continue;
                out.group = name;
                out.cell = static_cast<int32_t>(i);
                const bool isCursor
                    = m_cursorGroup == group.get() && m_cursorIndex == static_cast<int32_t>(i);
                // A click on the cursor's own cell, or on one that takes no typing, moves nothing
                // and is reported as no cell.
                if (group->cells[i].IsEnterable() && !isCursor)
                    SetFocus(group.get(), static_cast<int32_t>(i), false, &out);
                else
                    SetNoCell(&out);
                return;
            }
        }
    }

    if (m_focusGroup && m_focusIndex >= 0) {
        // Reached only with a focus cell and no typed key or clicked cell in this frame; in other
        // frames the repeater is not advanced.
        m_repeater.Update(dt, input);
        if (m_repeater.IsTriggered(aKey::kLeft, input)) {
            PrevCell(&out);
            return;
        }
        if (m_repeater.IsTriggered(aKey::kRight, input)) {
            NextCell(&out);
            return;
        }
        if (m_repeater.IsTriggered(aKey::kBackspace, input)) {
            // Without a cursor nothing is erased, but the walk back still happens. With one, its
            // index was checked at the top of this call.
            if (m_cursorGroup)
                m_cursorGroup->cells[static_cast<size_t>(m_cursorIndex)].character = ' ';
            PrevCell(&out);
            return;
        }
        if (m_repeater.IsTriggered(aKey::kDelete, input)) {
            if (m_cursorGroup)
                m_cursorGroup->cells[static_cast<size_t>(m_cursorIndex)].character = ' ';
            return;
        }
    }
    SetNoCell(&out);
}

// The order decides: the cursor colour overrides the flags, and an inactive cell looks inactive
// even if it is still available. Without the available flag the open flag makes no difference.
uint32_t CLetterBoard::ColorOf(const SGroup& group, size_t index) const
{
    if (m_cursorGroup == &group && m_cursorIndex == static_cast<int32_t>(index))
        return kCursorColor;
    const uint8_t flags = group.cells[index].flags;
    if (flags & kInactive)
        return kInactiveColor;
    if (flags & kAvailable)
        return (flags & kOpen) ? kOpenColor : kHiddenColor;
    return kUsedColor;
}

uint32_t CLetterBoard::GetCellColor(const std::string& name, int32_t index) const
{
    const SGroup* group = FindGroup(name);
    if (!group || index < 0 || static_cast<size_t>(index) >= group->cells.size())
        return 0;
    return ColorOf(*group, static_cast<size_t>(index));
}

void CLetterBoard::DrawGroup(const SGroup& group, float alpha)
{
    const float h = CellHeight();
    for (size_t i = 0; i < group.cells.size(); ++i) {
        const SCell& cell = group.cells[i];
        const uint32_t color = LetterWithAlpha(ColorOf(group, i), alpha);
        m_font.color = color;
        m_gdi.color = color;

        const bool isCursor = m_cursorGroup == &group && m_cursorIndex == static_cast<int32_t>(i);
        const bool available = (cell.flags & kAvailable) != 0;
        bool underlined = false;
        // Alphabet style marks the letters that are no longer available; in the other style cells
        // carry a bar by default, and the cursor's blinks with the phase.
        if (group.alphabetStyle)
            underlined = !available;
        else
            underlined = isCursor ? m_blinkPhase : true;
        // An open space, such as a word gap in a template, gets no bar; a blank made from "#"
        // lacks the open flag and can have one.
        const bool openBlank = cell.character == ' ' && (cell.flags & kOpen);

        const aVector2 pos = CellScreenPos(group, i);
        const char text[2] = { static_cast<char>(cell.character), 0 };
        m_font.drawString(pos.x, pos.y, text, aFont::kSnap);
        if (underlined && !openBlank)
            m_gdi.drawRect(pos.x, pos.y + h, kBoxWidth * h, kBarHeight * h, true);
        if (m_focusGroup == &group && m_focusIndex == static_cast<int32_t>(i))
            m_gdi.drawRect(pos.x, pos.y, kBoxWidth * h, kBoxHeight * h, false);
    }
}

void CLetterBoard::Render(float alpha)
{
    for (const auto& entry : m_groups)
        DrawGroup(*entry.second, alpha);
}

void CLetterBoard::RenderGroup(const std::string& name, float alpha)
{
    if (const SGroup* group = FindGroup(name))
        DrawGroup(*group, alpha);
}

void CLetterBoard::DrawCellBox(float x, float y, uint32_t color)
{
    const float h = CellHeight();
    const aVector2 pos = m_adapter.ToScreen({ x, y });
    m_gdi.color = color;
    m_gdi.drawRect(pos.x, pos.y, kBoxWidth * h, kBoxHeight * h, true);
}

void CLetterBoard::Save(aByteWriter& out) const
{
    out.writeU32(m_font.color);
    out.writeF32(m_font.getSize());
    out.writeF32(m_font.getAngle());
    out.writeU32(m_gdi.color);
    // Positions count from 1 in map order, so 0 can stand for none; cursor and focus cells are
    // written the same way, index 4 as 5.
    int32_t position = 0;
    int32_t currentPos = 0;
    int32_t focusPos = 0;
    for (const auto& [name, group] : m_groups) {
        ++position;
        if (group.get() == m_currentGroup)
            currentPos = position;
        if (group.get() == m_focusGroup)
            focusPos = position;
        out.writeString(name);
        out.writeF32(group->x);
        out.writeF32(group->y);
        out.writeI32(static_cast<int32_t>(group->cells.size()));
        for (const SCell& cell : group->cells) {
            out.writeU8(cell.character);
            out.writeU8(cell.flags);
        }
        out.writeI32(m_cursorGroup == group.get() ? m_cursorIndex + 1 : 0);
        out.writeI32(m_focusGroup == group.get() && m_focusIndex >= 0 ? m_focusIndex + 1 : 0);
        out.writeString(group->templ);
        out.writeU8(group->alphabetStyle ? 1 : 0);
    }
    out.writeF32(m_blinkTimer);
    out.writeU8(m_blinkPhase ? 1 : 0);
    out.writeI32(currentPos);
    out.writeI32(focusPos);
    m_repeater.Save(out);
}

bool CLetterBoard::ReadRecord(aByteReader& in, Record& record) const
{
    const auto refuse = [&in] {
        in.fail();
        return false;
    };
    record.fontColor = in.readU32();
    record.fontSize = in.readF32();
    record.fontAngle = in.readF32();
    record.drawerColor = in.readU32();
    if (in.failed() || !std::isfinite(record.fontSize) || !std::isfinite(record.fontAngle))
        return refuse();
    // The record carries no group count: it holds one record for each group the board has, and
    // names only those, once each.
    record.groups.clear();
    record.groups.reserve(m_groups.size());
    int32_t cursors = 0;
    int32_t focusCells = 0;
    for (size_t g = 0; g < m_groups.size(); ++g) {
        Record::Group loaded;
        loaded.name = in.readString();
        loaded.group.x = in.readF32();
        loaded.group.y = in.readF32();
        const int32_t count = in.readI32();
        // A cell takes two bytes: with 10 bytes left a count above 5 is refused before resize can
        // allocate for it.
        if (in.failed() || !FindGroup(loaded.name) || !std::isfinite(loaded.group.x)
            || !std::isfinite(loaded.group.y) || count < 0
            || static_cast<size_t>(count) > in.remaining() / 2)
            return refuse();
        // With as many records as groups, known names and no repeats, every group gets exactly one
        // record, so Apply leaves no group in its old state.
        for (const Record::Group& earlier : record.groups) {
            if (earlier.name == loaded.name)
                return refuse();
        }
        loaded.group.cells.resize(static_cast<size_t>(count));
        for (SCell& cell : loaded.group.cells) {
            cell.character = in.readU8();
            cell.flags = in.readU8();
        }
        loaded.cursor = in.readI32();
        loaded.focus = in.readI32();
        loaded.group.templ = in.readString();
        in.readFlag(loaded.group.alphabetStyle);
        // Both are one-based, so count itself names the last cell: with 3 cells, 0 to 3 is
        // accepted and 0 means none.
        if (in.failed() || loaded.cursor < 0 || loaded.cursor > count || loaded.focus < 0
            || loaded.focus > count)
            return refuse();
        cursors += loaded.cursor > 0 ? 1 : 0;
        focusCells += loaded.focus > 0 ? 1 : 0;
        record.groups.push_back(std::move(loaded));
    }
    record.blinkTimer = in.readF32();
    in.readFlag(record.blinkPhase);
    record.currentGroup = in.readI32();
    record.focusGroup = in.readI32();
    if (in.failed() || !std::isfinite(record.blinkTimer) || cursors > 1 || focusCells > 1)
        return refuse();
    // The focus cell stands in the focus group.
    for (size_t g = 0; g < record.groups.size(); ++g) {
        if (record.groups[g].focus > 0 && record.focusGroup != static_cast<int32_t>(g) + 1)
            return refuse();
    }
    return m_repeater.ReadRecord(in, record.repeater);
}

// Needs a record that ReadRecord accepted for this same set of groups, since the group looked up
// is used without a null check. Groups are overwritten in place, so pointers to them stay valid.
void CLetterBoard::Apply(const Record& record)
{
    m_font.color = record.fontColor;
    m_font.setSize(record.fontSize);
    m_font.setAngle(record.fontAngle);
    m_gdi.color = record.drawerColor;
    m_cursorGroup = nullptr;
    m_cursorIndex = -1;
    m_focusGroup = nullptr;
    m_focusIndex = -1;
    int32_t focusIndex = -1;
    for (const Record::Group& loaded : record.groups) {
        SGroup* group = FindGroup(loaded.name);
        *group = loaded.group;
        if (loaded.cursor > 0) {
            m_cursorGroup = group;
            m_cursorIndex = loaded.cursor - 1;
        }
        if (loaded.focus > 0)
            focusIndex = loaded.focus - 1;
    }
    m_blinkTimer = record.blinkTimer;
    m_blinkPhase = record.blinkPhase;
    // Turns Save's one-based positions back into pointers. ReadRecord does not limit currentGroup,
    // so the range test here is what keeps the advance inside the map; a position outside it gives
    // null.
    const auto byPosition = [this](int32_t position) -> SGroup* {
        if (position <= 0 || static_cast<size_t>(position) > m_groups.size())
            return nullptr;
        auto it = m_groups.begin();
        std::advance(it, position - 1);
        return it->second.get();
    };
    m_currentGroup = byPosition(record.currentGroup);
    m_focusGroup = byPosition(record.focusGroup);
    m_focusIndex = m_focusGroup ? focusIndex : -1;
    m_repeater.Apply(record.repeater);
}

void CLetterBoard::Load(aByteReader& in)
{
    // After a damaged record the board stays as it was, since Apply is not reached.
    if (!ReadAndApply(*this, in))
        a_log("CLetterBoard::Load(). Damaged record");
}
