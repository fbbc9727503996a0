/*
 * Runs a letter-swapping puzzle: the characters of a localised phrase become text items, shuffled
 * over rows of places, and the player exchanges them in pairs until each stands where its
 * character belongs. SetupLetters picks an item for each character, Reset marks the layout as
 * pending, and the next Enter shuffles the letters, places them and records their home places.
 * Clicks in UpdateMouse start two flies, Update moves them, and CheckSolved judges the letters at
 * each landing. m_letters stays in phrase order whatever the shuffle; the row breaks, the home
 * places and the save record all count on that order.
 */
#include "Seekplay/Rooms/Anagram.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyObjStrLine.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_gamestr.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <algorithm>
#include <cmath>
#include <limits>

A_OBJ_REGISTER(CRoomBase, Anagram);

namespace {

constexpr const char* kAnagramSlotPrefix = "LET";
constexpr const char* kCloneSuffix = "Clone";
constexpr const char* kFinalMessage = "VESKA_FINALMSG";
constexpr const char* kHintText = "HINT";
// The tip balloon of the hint.
constexpr int32_t kAnagramHintX = 160;
constexpr int32_t kAnagramHintY = 60;
constexpr int32_t kHintOption = 1;
// A row's letters stand this many of their widths apart.
constexpr float kLetterSpacing = 1.25f;

std::string SlotName(int32_t number)
{
    return kAnagramSlotPrefix + std::to_string(number);
}

// Null when the item's main object is no text line; callers test for that, so such a letter still
// plays but is not recoloured.
CSpyObjStrLine* LineOf(const CSpyItem& item)
{
    return dynamic_cast<CSpyObjStrLine*>(item.GetMainObject());
}

void SetLetterColor(const CSpyItem& item, uint32_t argb)
{
    if (CSpyObjStrLine* line = LineOf(item))
        line->SetTextColor(argb);
}

bool IsFinite(const aVector2& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// The order holds every index below n once.
bool IsPermutation(const std::vector<int32_t>& order, size_t n)
{
    // The right length, no index out of range and no repeat together prove that none is missing.
    // For n = 3, {2, 0, 1} passes, while {0, 0, 2} and the one-based {1, 2, 3} fail.
    if (order.size() != n)
        return false;
    std::vector<bool> seen(n, false);
    for (const int32_t index : order) {
        if (index < 0 || static_cast<size_t>(index) >= n || seen[static_cast<size_t>(index)])
            return false;
        seen[static_cast<size_t>(index)] = true;
    }
    return true;
}

} // namespace

Anagram::Anagram()
    : m_screen(*this)
{
}

Anagram::~Anagram() = default;

// ---- Loading and layout -------------------------------------------------------------------------

void Anagram::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // The base call makes the items in state 2 alone and then sets state 3. The letters are built
    // on those items, so there is nothing to set up in another state.
    if (m_state != kLoaded)
        return;

    // The defaults go in first, because a room.ini without an OPTIONS section skips the reads
    // below.
    m_prefixInvent.clear();
    m_timeFly = 0.f;
    m_rand.clear();
    if (m_roomIni.SelectSection("OPTIONS")) {
        if (m_roomIni.HasKey("prefixInvent"))
            m_prefixInvent = m_roomIni.GetString("prefixInvent");
        m_timeFly = m_roomIni.GetFloatDef("timefly", 0.f);
        m_roomIni.GetIntList("rand", m_rand);
    }
    // A fly of no (or no finite) duration would never move, nor end.
    if (!(m_timeFly > 0.f) || !std::isfinite(m_timeFly))
        a_log("Anagram: room '%s', timefly %g: the letters land at once", m_name.c_str(),
            static_cast<double>(m_timeFly));
    if (m_rand.empty())
        a_log("Anagram: room '%s' has no rand list: the letters take the slots in order",
            m_name.c_str());
    if (!FindItem(SpyNames::kWinPuzzle))
        a_log("Anagram: room '%s' has no item %s", m_name.c_str(), SpyNames::kWinPuzzle);

    m_chooseSound = GetSound("anagram_symbol_choose");
    m_exchangeSound = GetSound("anagram_symbol_exchange");
    m_completeSound = GetSound("anagram_puzzle_complete");
    // Comes after the rand list has been read, since NextRandSlot draws the slots from it.
    SetupLetters();
}

int32_t Anagram::NextRandSlot()
{
    // Without a list the letters take the slots in order.
    if (m_rand.empty())
        return static_cast<int32_t>(std::min<size_t>(
            ++m_randCursor, static_cast<size_t>(std::numeric_limits<int32_t>::max())));
    // The list starts over when it is used up, so a short list gives out the same slots again;
    // SetupLetters then clones the slot's item.
    if (m_randCursor >= m_rand.size())
        m_randCursor = 0;
    return m_rand[m_randCursor++];
}

// Turns the phrase into letters, each tied to one scene item. Places are not given out here:
// LayoutLetters does that on entering, from the order of m_letters and the row breaks in m_spaces.
void Anagram::SetupLetters()
{
    // Seeds the generator from the clock, so that ShuffleOrder does not draw the same arrangement
    // in every run.
    if (m_resources)
        a_srand(m_resources->GetTickCountMs());
    m_randCursor = 0;
    m_letters.clear();
    m_spaces.clear();
    m_flyItems.clear();
    m_selected = nullptr;
    m_cloneCount = 0;

    // Slots are counted from LET1 up to the first missing number: with LET1, LET2 and LET4 the
    // count is 2, and LET4 is not used.
    m_slotCount = 0;
    while (m_slotCount < std::numeric_limits<int32_t>::max()
        && m_items.HasItem(SlotName(m_slotCount + 1)))
        ++m_slotCount;
    m_slotUsed.assign(static_cast<size_t>(m_slotCount), false);

    std::wstring phrase;
    if (m_roomIni.SelectSection("STRING")) {
        const std::string key = m_roomIni.GetString("string");
        const aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
        const std::wstring* text = texts ? texts->Find(key, m_name) : nullptr;
        if (text)
            phrase = *text;
        else
            a_log("Anagram: room '%s' has no text '%s'", m_name.c_str(), key.c_str());
    }

    for (const wchar_t c : phrase) {
        if (c == L' ') {
            // Stores how many letters come before the space, which is the index of the letter that
            // opens the next row. "AB CD" gives 2. The space itself gets no item.
            m_spaces.push_back(static_cast<int32_t>(m_letters.size()));
            continue;
        }
        const int32_t slot = NextRandSlot();
        if (slot < 1 || slot > m_slotCount) {
            a_log("Anagram: room '%s' has no slot %s: a letter is left out", m_name.c_str(),
                SlotName(slot).c_str());
            continue;
        }
        CSpyItem* item = nullptr;
        // One item can show one letter, so a slot drawn again is cloned. The clone's number counts
        // clones, not slots: for "ABA" with rand 3, 1, 3 the letters take LET3, LET1 and
        // "LET1Clone", a copy of LET3.
        if (m_slotUsed[static_cast<size_t>(slot - 1)]) {
            const std::string clone = SlotName(++m_cloneCount) + kCloneSuffix;
            item = m_items.CloneItem(SlotName(slot), clone, nullptr, nullptr);
        } else {
            item = GetItem(SlotName(slot));
            m_slotUsed[static_cast<size_t>(slot - 1)] = true;
        }
        if (!item)
            continue;
        auto letter = std::make_shared<Letter>();
        letter->item = item;
        letter->text = std::wstring(1, c);
        m_letters.push_back(std::move(letter));
    }
    if (m_letters.empty())
        a_log("Anagram: room '%s' has no letters", m_name.c_str());
}

// The letters, the flies and the selection hold plain pointers to items that belong to the item
// manager. All three must be dropped before those items are deleted.
void Anagram::ReleaseItemRefs()
{
    m_letters.clear();
    m_flyItems.clear();
    m_selected = nullptr;
}

void Anagram::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    // The letters are not placed here but on the next Enter, which lays them out while this flag
    // is set. A later Enter without a Reset keeps the arrangement as the player left it.
    m_layoutPending = true;
    m_solved = m_finished = false;
    m_selected = nullptr;
    StartPuzzle();
    m_flyItems.clear();
    for (const auto& letter : m_letters) {
        // LayoutLetters appends to these lists, so home places of an earlier layout would
        // otherwise go on counting as right.
        letter->positions.clear();
        letter->inPlace = false;
    }
    // Slot items that no letter took would stand among the letters, so they are hidden. The items
    // in use are shown by LayoutLetters.
    for (int32_t n = 1; n <= m_slotCount; ++n)
        if (!m_slotUsed[static_cast<size_t>(n - 1)])
            if (CSpyItem* slot = FindItem(SlotName(n)))
                slot->SetVisible(false);
}

void Anagram::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    ShowPuzzlePanel();
    if (m_layoutPending) {
        LayoutLetters();
        // A shuffle can happen to put every letter in place; the puzzle then completes on
        // entering, without a move.
        CheckSolved();
        m_layoutPending = false;
    }
}

// Entry i of the result is the letter that stands at place i. For "CAT" the order {2, 0, 1} shows
// "TCA". The order comes from a prepared list of the room or, failing that, from a random draw.
std::vector<size_t> Anagram::ShuffleOrder()
{
    const size_t n = m_letters.size();
    if (m_roomIni.SelectSection("TextRand")) {
        const int32_t count = m_roomIni.GetInt("textrand");
        if (count > 0) {
            // With textrand 3 the draw gives 1 to 3 and so picks RAND1, RAND2 or RAND3. These
            // lists hold zero-based letter indices.
            const int32_t v = a_rand() % count + 1;
            std::vector<int32_t> prepared;
            m_roomIni.GetIntList("RAND" + std::to_string(v), prepared);
            if (IsPermutation(prepared, n))
                return std::vector<size_t>(prepared.begin(), prepared.end());
            a_log("Anagram: room '%s', RAND%d is no order of its %zu letters: a random shuffle "
                  "instead",
                m_name.c_str(), v, n);
        } else {
            a_log(
                "Anagram: room '%s', textrand %d: a random shuffle instead", m_name.c_str(), count);
        }
    }
    std::vector<uint16_t> drawn;
    // The draw takes 16-bit counts. A longer phrase leaves the draw empty, and the loop below then
    // returns the letters in phrase order.
    if (n <= std::numeric_limits<uint16_t>::max())
        RandomIndexSequence(static_cast<uint16_t>(n), static_cast<uint16_t>(n), drawn);
    // A draw that gave up short leaves the rest in order.
    std::vector<size_t> order(drawn.begin(), drawn.end());
    std::vector<bool> used(n, false);
    for (const size_t index : order)
        used[index] = true;
    for (size_t index = 0; index < n; ++index)
        if (!used[index])
            order.push_back(index);
    return order;
}

// Walks the places in phrase order and does two things at each: it puts the shuffled letter
// order[i] there and records the place as the home of letter i. Needs empty position lists, as
// Reset leaves them.
void Anagram::LayoutLetters()
{
    if (m_letters.empty())
        return;
    const std::vector<size_t> order = ShuffleOrder();
    const CSpyItem* first = FindItem(SlotName(1));
    const aVector2 start = m_screen.ToScreen(first ? first->GetDefaultPosition() : aVector2());
    const float right = static_cast<float>(m_roomRect.x) + static_cast<float>(m_roomRect.width);
    aVector2 pos = start;
    int32_t row = 1;
    for (size_t i = 0; i < order.size(); ++i) {
        Letter& letter = *m_letters[order[i]];
        CSpyItem& item = *letter.item;
        const auto newRow = [&pos, &row, &start, &item] {
            pos.x = start.x;
            // Measured from the first row, not from the current one: the second row lies one
            // letter height below the start, the third two.
            pos.y = start.y + item.GetHeight() * static_cast<float>(row);
            ++row;
        };
        if (!m_prefixInvent.empty() && m_personage) {
            CInventory& inventory = m_personage->GetInventory();
            if (inventory.HasItem(m_prefixInvent + "1"))
                inventory.RemoveItem(m_prefixInvent + "1");
        }
        item.SetVisible(true);
        item.SetAngle(letter.angle, false);
        item.SetText(letter.text);
        // Here i is a place in the phrase, not the index of the letter shown there, so rows break
        // between words whatever the shuffle.
        if (std::find(m_spaces.begin(), m_spaces.end(), static_cast<int32_t>(i)) != m_spaces.end())
            newRow();
        item.SetPosition(pos, false);
        // The home goes to letter i, not to the shuffled letter just placed. It is the first entry
        // of its list, and AutoSolve relies on that.
        m_letters[i]->positions.push_back(pos);
        const float width = item.GetWidth();
        pos.x += width * kLetterSpacing;
        // The current letter's width stands in for the next one's. With the start at 100, letters
        // 40 wide and the right edge at 230, letters stand at 100 and 150; the next would begin at
        // 200 and end at 240, so it opens a new row.
        if (pos.x + width > right)
            newRow();
    }
    // Each letter also accepts the home slots of the letters of its character.
    for (const auto& a : m_letters)
        for (const auto& b : m_letters) {
            if (a == b || a->text != b->text)
                continue;
            for (const aVector2& position : b->positions)
                if (std::find(a->positions.begin(), a->positions.end(), position)
                    == a->positions.end())
                    a->positions.push_back(position);
        }
}

// ---- Play ---------------------------------------------------------------------------------------

bool Anagram::IsFlying(const CSpyItem* item) const
{
    return std::any_of(m_flyItems.begin(), m_flyItems.end(),
        [item](const std::shared_ptr<FlyItem>& fly) { return fly->item == item; });
}

const Anagram::Letter* Anagram::LetterOf(const CSpyItem* item) const
{
    if (!item)
        return nullptr;
    const auto found = std::find_if(m_letters.begin(), m_letters.end(),
        [item](const std::shared_ptr<Letter>& letter) { return letter->item == item; });
    return found == m_letters.end() ? nullptr : found->get();
}

void Anagram::PlaySound(aSoundBase* sound) const
{
    if (!sound)
        return;
    // A quick second click is heard too.
    if (sound->IsPlaying())
        sound->Stop();
    sound->Play(false, false);
}

// Only records the flight; Update does the moving. The start is kept because each step is a share
// of the whole distance, which gives an even speed. The letter is brought to the front so that it
// passes over the others.
void Anagram::StartFly(CSpyItem* item, const aVector2& target)
{
    m_items.BringToFront(item, true);
    auto fly = std::make_shared<FlyItem>();
    fly->target = target;
    fly->start = item->GetPosition();
    fly->item = item;
    m_flyItems.push_back(std::move(fly));
}

// The first click selects a letter, a second click on it deselects it, and a click on another
// letter swaps the two. Items that are not letters go to the base room's handling.
void Anagram::UpdateMouse(float dt)
{
    if (m_finished)
        return;
    CSpyItem* item = m_focusedItem;
    if (!item || !LeftPressed())
        return;
    if (!LetterOf(item)) {
        CRoomBase::UpdateMouse(dt);
        return;
    }
    // A letter in flight stands between places, and a swap would send its partner to that point.
    // Ignoring it keeps every target a real place; the selected letter is at rest for the same
    // reason.
    if (IsFlying(item))
        return;
    if (!m_selected) {
        m_selected = item;
        const CSpyObjStrLine* line = LineOf(*item);
        m_savedColor = line ? line->GetTextColor() : 0;
        SetLetterColor(*item, kSelectedText);
        PlaySound(m_chooseSound);
        return;
    }
    if (m_selected == item) {
        SetLetterColor(*item, kNormalText);
        m_selected = nullptr;
        PlaySound(m_chooseSound);
        return;
    }
    CSpyItem* selected = m_selected;
    SetLetterColor(*item, kNormalText);
    SetLetterColor(*selected, kNormalText);
    const aVector2 focusedAt = item->GetPosition();
    const aVector2 selectedAt = selected->GetPosition();
    // Each letter flies to the other's place, so every place still has one letter after both have
    // landed.
    StartFly(item, selectedAt);
    StartFly(selected, focusedAt);
    PlaySound(m_exchangeSound);
    m_selected = nullptr;
    // Both letters are in flight now, so this cannot complete the puzzle. It refreshes the marks
    // of the resting letters; the decision falls in Update when the last letter lands.
    CheckSolved();
}

int32_t Anagram::Update(float dt, bool paused)
{
    // The negated comparison also catches a NaN. In this mode letters land on the first update,
    // and the division by the fly time below is not reached.
    const bool instant = !(m_timeFly > 0.f) || !std::isfinite(m_timeFly);
    for (size_t i = 0; i < m_flyItems.size() && !m_solved;) {
        const FlyItem& fly = *m_flyItems[i];
        const aVector2& start = fly.start;
        const aVector2& target = fly.target;
        aVector2 next = target;
        if (!instant) {
            // With timefly 0.5 and dt 0.1 the share is 0.2: a letter going from x 100 to 300 moves
            // 40 per frame and lands after about five frames.
            const float share = dt * (1.f / m_timeFly);
            const aVector2 now = fly.item->GetPosition();
            next.x = now.x + (target.x - start.x) * share;
            next.y = now.y + (target.y - start.y) * share;
            // Reaching or passing the target on either axis lands the letter exactly on it.
            // CheckSolved compares coordinates for equality, so a letter left a fraction off would
            // not count as in place.
            if ((target.x > start.x && next.x >= target.x)
                || (target.x < start.x && next.x <= target.x)
                || (target.y > start.y && next.y >= target.y)
                || (target.y < start.y && next.y <= target.y))
                next = target;
        }
        fly.item->SetPosition(next, false);
        if (next.x == target.x && next.y == target.y) {
            m_flyItems.erase(m_flyItems.begin() + static_cast<std::ptrdiff_t>(i));
            CheckSolved();
            // The erase moved the next fly to index i, so i stays. If that landing solved the
            // puzzle, the loop condition ends the loop.
            continue;
        }
        ++i;
    }
    return CRoomBase::Update(dt, paused);
}

void Anagram::CheckSolved()
{
    if (m_finished)
        return;
    // Stays true for a room without letters, which therefore completes as soon as it is entered.
    bool all = true;
    for (const auto& letter : m_letters) {
        const CSpyItem& item = *letter->item;
        if (!IsFlying(&item)) {
            const aVector2 at = item.GetPosition();
            // Any accepted place will do. Equality of floats works here because places, swaps and
            // landings all pass the same stored values along unchanged.
            letter->inPlace = !item.IsDisabled()
                && std::any_of(letter->positions.begin(), letter->positions.end(),
                    [&at](const aVector2& position) {
                        return position.x == at.x && position.y == at.y;
                    });
        }
        all = all && letter->inPlace;
    }
    // A letter on its way away from its place still counts as there: the puzzle is judged once
    // every letter has landed.
    if (!all || !m_flyItems.empty())
        return;
    for (const auto& letter : m_letters) {
        SetLetterColor(*letter->item, kSolvedText);
        // A disabled letter fails the test above, so the letters must not be judged again;
        // m_finished, set next, sees to that.
        letter->item->SetDisabled(true);
    }
    m_finished = m_solved = true;
    ShowMessage(kFinalMessage);
    CompletePuzzle(SpyNames::kWinPuzzle, false);
    PlaySound(m_completeSound);
}

void Anagram::AutoSolve()
{
    // Flies in progress would carry letters off their places again.
    m_flyItems.clear();
    for (const auto& letter : m_letters) {
        // The front entry is the letter's own home, so equal letters get different places although
        // they accept each other's.
        if (!letter->positions.empty())
            letter->item->SetPosition(letter->positions.front(), false);
        SetLetterColor(*letter->item, kSolvedText);
    }
    CheckSolved();
}

void Anagram::Skip()
{
    ++m_skipCount;
    // Before the layout the letters have no home places to go to, so a skip is then counted but
    // solves nothing.
    if (!m_finished && !m_layoutPending)
        AutoSolve();
}

void Anagram::ShowHint()
{
    // Emptied before the base call, so that it starts without targets left from an earlier hint.
    for (auto& list : m_hintLists)
        list.clear();
    CRoomBase::ShowHint();
    const aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
    const std::wstring* text = texts ? texts->Find(kHintText, m_name) : nullptr;
    if (text && m_dialogs)
        m_dialogs->GetTipManager().ShowUserTip(
            *text, kAnagramHintX, kAnagramHintY, -1, -1, kHintOption);
}

// ---- Record -------------------------------------------------------------------------------------

void Anagram::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeU8(m_layoutPending ? 1 : 0);
    // With the layout pending, the next Enter makes everything that would follow, so the record
    // ends here. LoadSelf stops reading at the same point.
    if (m_layoutPending)
        return;
    out.writeU8(m_solved ? 1 : 0);
    out.writeU8(m_finished ? 1 : 0);
    // The number of letters is not written. LoadSelf takes it from the letters already set up, so
    // a record fits only a phrase that gives the same number of letters.
    for (const auto& letter : m_letters) {
        out.writeU8(letter->inPlace ? 1 : 0);
        out.writeI32(static_cast<int32_t>(letter->positions.size()));
        for (const aVector2& position : letter->positions) {
            out.writeF32(position.x);
            out.writeF32(position.y);
        }
        out.writeF32(letter->angle);
    }
    SaveItemRef(out, m_selected);
    out.writeI32(static_cast<int32_t>(m_flyItems.size()));
    for (const auto& fly : m_flyItems) {
        // The start of the flight is left out, since loading begins a new flight from where the
        // letter then stands.
        SaveItemRef(out, fly->item);
        out.writeF32(fly->target.x);
        out.writeF32(fly->target.y);
    }
    out.writeU32(m_savedColor);
}

// Answers false and leaves the item null when no letter has that name, so a record cannot point at
// some other item of the room.
bool Anagram::LetterItemNamed(const std::string& name, CSpyItem*& item) const
{
    item = nullptr;
    for (const auto& letter : m_letters)
        if (letter->item->IsName(name))
            item = letter->item;
    return item != nullptr;
}

// Reading fills a local copy and checks each value; the room's own fields change in apply alone,
// so a record refused halfway leaves no mixture of old and new state.
void Anagram::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct LetterState {
        bool inPlace = false;
        std::vector<aVector2> positions;
        float angle = 0.f;
    };
    struct Fly {
        CSpyItem* item = nullptr;
        aVector2 target;
    };
    struct Own {
        bool layoutPending = false;
        bool solved = false;
        std::vector<LetterState> letters;
        CSpyItem* selected = nullptr;
        std::vector<Fly> flies;
        uint32_t savedColor = 0;
    } own;

    // A reference to one of the letters of this room, or none; anything else is refused.
    const auto readLetterRef = [this](aByteReader& part, CSpyItem*& item, bool allowNone) {
        std::string name;
        item = nullptr;
        if (!ReadOwnItemName(part, m_name, name))
            return false;
        return name.empty() ? allowNone : LetterItemNamed(name, item);
    };
    const auto read = [this, &own, &readLetterRef](aByteReader& part, const cLoadContext&) {
        if (!part.readFlag(own.layoutPending))
            return false;
        if (own.layoutPending)
            return true;
        bool finished = false;
        // CheckSolved sets both flags together, so a record in which they differ does not come
        // from this puzzle.
        if (!part.readFlag(own.solved) || !part.readFlag(finished) || finished != own.solved)
            return false;
        const size_t n = m_letters.size();
        own.letters.resize(n);
        for (LetterState& letter : own.letters) {
            part.readFlag(letter.inPlace);
            const int32_t count = part.readI32();
            // Each letter has its home slot, and at most those of all the letters.
            if (part.failed() || count < 1 || static_cast<size_t>(count) > n
                || static_cast<size_t>(count) * 8 > part.remaining())
                return false;
            for (int32_t k = 0; k < count; ++k) {
                aVector2 position;
                position.x = part.readF32();
                position.y = part.readF32();
                // A NaN equals nothing, itself included, so a letter with such a place could not
                // be recognised as standing there.
                if (!IsFinite(position))
                    return false;
                letter.positions.push_back(position);
            }
            letter.angle = part.readF32();
            if (part.failed() || !std::isfinite(letter.angle))
                return false;
        }
        if (!readLetterRef(part, own.selected, true))
            return false;
        const int32_t flies = part.readI32();
        // A solved anagram has no letter in flight; a selected one never flies.
        if (part.failed() || flies < 0 || static_cast<size_t>(flies) > n
            || (own.solved && flies != 0))
            return false;
        for (int32_t k = 0; k < flies; ++k) {
            Fly fly;
            if (!readLetterRef(part, fly.item, false))
                return false;
            fly.target.x = part.readF32();
            fly.target.y = part.readF32();
            // Two flies for one letter would pull it towards two targets, and a selected letter in
            // flight would break the rule UpdateMouse keeps.
            const bool twice = std::any_of(own.flies.begin(), own.flies.end(),
                [&fly](const Fly& other) { return other.item == fly.item; });
            if (part.failed() || !IsFinite(fly.target) || twice || fly.item == own.selected)
                return false;
            own.flies.push_back(fly);
        }
        own.savedColor = part.readU32();
        return !part.failed();
    };
    const auto apply = [this, &own] {
        m_layoutPending = own.layoutPending;
        m_solved = m_finished = own.solved;
        m_selected = own.selected;
        m_flyItems.clear();
        for (size_t i = 0; i < m_letters.size(); ++i) {
            Letter& letter = *m_letters[i];
            if (i < own.letters.size()) {
                letter.inPlace = own.letters[i].inPlace;
                letter.positions = own.letters[i].positions;
                letter.angle = own.letters[i].angle;
            } else {
                // A record saved before the layout brings no letters. The places are cleared as in
                // Reset, because the next Enter will append new ones.
                letter.inPlace = false;
                letter.positions.clear();
            }
        }
        // A letter flying when the game was saved goes the rest of its way in one fly time.
        for (const Fly& fly : own.flies)
            StartFly(fly.item, fly.target);
        if (!m_layoutPending)
            m_savedColor = own.savedColor;
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "Anagram", { read, apply });
}
