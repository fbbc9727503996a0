/*
 * Moves books along up to three looping shelves, lets the player pick the wanted ones off, and
 * completes the room once the shelves slow down. Settings are read once after loading; Reset turns
 * them into live shelves, and UpdateShelves moves these each active, unpaused frame and collects
 * the books that can be hinted. A picked book is taken off its shelf, since a shelf keeps
 * overwriting the place and visibility of the books it holds. Finish only sets the target speeds
 * to zero, and completion follows from UpdateShelves. Shelves hold plain item pointers, so they
 * are cleared when the items are released.
 */
#include "Seekplay/Rooms/Carousel.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Personage.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "kernel/a_options.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_saturate.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

A_OBJ_REGISTER(CRoomBase, Carousel);

namespace {

constexpr const char* kSettingsSection = "Settings";
constexpr const char* kShelfSection = "SHELF";
constexpr int kMaxShelves = 3;
constexpr const char* kNotTargetPrefix = "#N_BOOK";
constexpr const char* kTargetPrefix = "BOOK_ISP_";
constexpr const char* kAllFound = "ALL_ISPY_FAOUND";
constexpr const char* kNotTargetText = "NOT_ISPY_BOOK";
constexpr const char* kMoveSound = "book_move";
constexpr float kShelfAcceleration = 10.f; // pixels per second per second, shelves and strips
constexpr float kResetStep = 0.1f; // seconds: the shelves' first placing

// The smallest record of a shelf with no book (its fields, an empty scroller), and of a book with
// three empty references.
constexpr size_t kMinShelfBytes = 4 * 4 + 1 + 2 * 4 + 4 + (4 * 4 + 1 + 2) + 4;
// Comes to 22 bytes. It must follow the fields SaveSelf writes for a book, because
// ReadCarouselCount uses it to judge whether a count is possible.
constexpr size_t kMinBookBytes = 4 + 2 + 4 * 3 + 2 + 2;

bool StartsWith(const std::string& name, const char* prefix)
{
    // Searching backwards from position 0 can match only at the start, so the rest of the string
    // is not scanned.
    return name.rfind(prefix, 0) == 0;
}

// A place in the loop of the given length: one wrap as the shelf makes it, then, for a step
// longer than the loop or a place that is no number, the place taken within [0, length].
float WrapPos(float pos, float length, bool move, float step)
{
    // With length 300, a place of 295 moved on by 10 gives 305 and wraps to 5; a place of 4 moved
    // back by 10 gives -6 and wraps to 294. A place equal to the length is kept.
    if (move) {
        pos += step;
        if (pos > length)
            pos -= length;
    } else {
        pos -= step;
        if (pos < 0.f)
            pos += length;
    }
    if (pos >= 0.f && pos <= length)
        return pos;
    // A place that is not a number fails both comparisons above and ends here. The length is
    // tested too, since fmod by zero gives no number.
    if (!std::isfinite(pos) || !(length > 0.f) || !std::isfinite(length))
        return 0.f;
    // With length 300, a place of 295 and a step of 700 is 695 after the single wrap, and becomes
    // 95 here. fmod keeps the sign of its first operand, so a negative rest is moved up by one
    // length.
    pos = std::fmod(pos, length);
    return pos < 0.f ? pos + length : pos;
}

// The item drawn with the room's alpha over its own.
void RenderWithAlpha(CSpyItem& item, float alpha)
{
    if (alpha == 1.f) {
        item.Render();
        return;
    }
    // The item's own alpha is put back after drawing; otherwise the product would shrink again
    // with each frame. An own 0.5 under a room's 0.5 is drawn at 0.25.
    const float own = item.GetAlpha();
    item.SetAlpha(own * alpha, false);
    item.Render();
    item.SetAlpha(own, false);
}

aGraphServer* CarouselGraphServer()
{
    const aApplication* app = aApplication::Get();
    return app ? app->GetGraphServer() : nullptr;
}

bool Finite(std::initializer_list<float> values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// A count of a record, or -1 (the reader failed) for one below 0, above `most`, or more than the
// bytes left can hold at minBytes each.
int32_t ReadCarouselCount(aByteReader& in, size_t minBytes, int32_t most)
{
    const int32_t n = in.readI32();
    // Dividing the bytes left avoids a product that could overflow. With 100 bytes left and 22 per
    // book, at most 4 books are accepted, so a wild count never reaches a resize.
    if (in.failed() || n < 0 || n > most || static_cast<size_t>(n) > in.remaining() / minBytes) {
        in.fail();
        return -1;
    }
    return n;
}

// A flag byte of a save is 0 or 1.
} // namespace

// ---- The shelves

bool Carousel::CBooks::Update(SShelf& shelf, float dt, int32_t leftInflate)
{
    // True only in the frame where the speed passes its target and is clamped to it. From 6
    // towards 0 with dt 0.25 the speed goes 3.5, 1, then -1.5, which becomes 0 and counts as
    // reached. Landing exactly on the target does not count, but IsSlowing is then false, and
    // UpdateShelves accepts either.
    bool reached = false;
    if (shelf.targetSpeed < shelf.currentSpeed) {
        shelf.currentSpeed -= kShelfAcceleration * dt;
        reached = shelf.currentSpeed < shelf.targetSpeed;
        if (reached)
            shelf.currentSpeed = shelf.targetSpeed;
    } else if (shelf.targetSpeed > shelf.currentSpeed) {
        shelf.currentSpeed += kShelfAcceleration * dt;
        reached = shelf.currentSpeed > shelf.targetSpeed;
        if (reached)
            shelf.currentSpeed = shelf.targetSpeed;
    }
    const float step = dt * shelf.currentSpeed;
    // The strip gets the same dt, and BuildShelves gave it the same speed and acceleration, so
    // that it keeps pace with the books.
    shelf.scroller.Update(dt);

    // In doubles: the margins come from the room's data and may be as large as an int holds.
    const double shown = 2.0 * leftInflate + shelf.rect.width;
    // A shelf less than 2 pixels high shows none of its books.
    const bool tallEnough = shelf.rect.height >= 2;
    for (SBook& book : shelf.books) {
        book.pos = WrapPos(book.pos, shelf.length, shelf.move, step);
        // The margin lets books appear and vanish outside the shelf. With x 100, width 800 and
        // margin 50, place 0 is drawn at 50, and a book is hidden from place 900 on, drawn at 950,
        // which is 50 past the right edge. RenderItems clips what sticks out.
        book.x = static_cast<float>(shelf.rect.x) + book.pos - static_cast<float>(leftInflate);
        const double whole = std::floor(static_cast<double>(book.pos));
        const bool onShelf = tallEnough && whole >= 0.0 && whole < shown;
        // Visibility is overwritten every step for whatever the entry still holds, so an item that
        // must keep its own state has to leave the entry first. TakeOff does this.
        for (CSpyItem* item : { book.book, book.shadow, book.label })
            if (item)
                item->SetVisible(onShelf);
        if (book.book) {
            // Only x belongs to the shelf; y is taken back from the item each step, so a height
            // set elsewhere is kept.
            book.y = book.book->GetPosition().y;
            book.book->SetPosition(aVector2(book.x, book.y), true);
        }
        if (book.label)
            book.label->SetPosition(
                aVector2(book.x + book.labelOffset, book.label->GetPosition().y), false);
    }
    return reached;
}

bool Carousel::CBooks::IsSlowing(const SShelf& shelf)
{
    // True for a speed below its target as well as above it; only a shelf exactly at its target
    // speed is settled.
    return shelf.targetSpeed < shelf.currentSpeed || shelf.targetSpeed > shelf.currentSpeed;
}

// Finds the shelf by any of a book's three items, so a click on a label or shadow counts as one on
// the shelf. The result points into the shelves vector and is good only until that is rebuilt or
// replaced.
const Carousel::CBooks::SShelf* Carousel::CBooks::ShelfOf(const CSpyItem* item) const
{
    if (!item)
        return nullptr;
    for (const SShelf& shelf : shelves)
        for (const SBook& book : shelf.books)
            if (book.book == item || book.shadow == item || book.label == item)
                return &shelf;
    return nullptr;
}

// Matches by the book item alone; a shadow or label passed in changes nothing. The shelf's length
// stays as it was, so the other books keep their spacing and a gap travels where the book stood.
void Carousel::CBooks::TakeOff(const CSpyItem* item)
{
    if (!item)
        return;
    for (SShelf& shelf : shelves) {
        const auto at = std::find_if(shelf.books.begin(), shelf.books.end(),
            [item](const SBook& book) { return book.book == item; });
        if (at == shelf.books.end())
            continue;
        // With a label the entry stays, so that the label keeps riding the shelf without its book.
        // Without one nothing is left to move and the entry goes.
        if (at->label) {
            at->book = nullptr;
            at->shadow = nullptr;
        } else {
            shelf.books.erase(at);
        }
        return;
    }
}

// ---- The room

Carousel::Carousel() = default;
Carousel::~Carousel() = default;

void Carousel::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;
    m_moveSound = GetSound(kMoveSound);
    ReadSettings();
}

void Carousel::ReadSettings()
{
    m_leftInflate = 0;
    m_bottleView = 1.f;
    m_bookISpy = 0;
    m_otherISpy = 0;
    // The reads below take their keys from the section selected here, so they must stay directly
    // behind it.
    if (m_roomIni.SelectSection(kSettingsSection)) {
        m_leftInflate = m_roomIni.GetIntDef("LeftInflate", 0);
        m_bottleView = m_roomIni.GetFloatDef("BottleView", 1.f);
        m_bookISpy = m_roomIni.GetInt("BookISpy");
        m_otherISpy = m_roomIni.GetInt("otherISpy");
    } else {
        a_log("Carousel::AfterLoadInit(). Room '%s': no section %s, its defaults are used",
            m_name.c_str(), kSettingsSection);
    }
    // The spacing divides by it: none, a negative or no number at all is the default.
    if (!(m_bottleView > 0.f) || !std::isfinite(m_bottleView)) {
        a_log("Carousel::AfterLoadInit(). Room '%s': BottleView %f is no count of books, 1 is used",
            m_name.c_str(), static_cast<double>(m_bottleView));
        m_bottleView = 1.f;
    }

    m_shelfSettings.clear();
    for (int n = 1; n <= kMaxShelves; ++n) {
        // A missing section or a "Bottles" of 0 or less leaves the shelf out; the number of books
        // comes from the "Books" list instead.
        if (!m_roomIni.SelectSection(kShelfSection + std::to_string(n))
            || m_roomIni.GetInt("Bottles") <= 0)
            continue;
        ShelfSettings shelf;
        // Keeps the number from the data, not the place in the vector: with only SHELF1 and SHELF3
        // present, the indexes are 0 and 2.
        shelf.index = n - 1;
        shelf.rect = m_roomIni.GetRectDef("Rect", 0, 0);
        shelf.strip = m_roomIni.GetStringDef("Item", std::string());
        SplitList(m_roomIni.GetStringDef("Books", std::string()), shelf.books);
        shelf.move = m_roomIni.GetInt("Move") == 1;
        shelf.speed = m_roomIni.GetFloatDef("Speed", 1.f);
        m_shelfSettings.push_back(std::move(shelf));
    }
}

void Carousel::ReleaseItemRefs()
{
    // Shelves and hint targets point at the items being released, so both must be emptied here.
    m_books.shelves.clear();
    m_hintTargets.clear();
    m_moveSound = nullptr;
}

void Carousel::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    // First: it gives every item its place and look from the data and the draw order its
    // creation order, which the shelves take their books in.
    CRoomBase::Reset();
    BuildShelves();
    m_soundFlag = true;
    m_finished = false;
    StartPuzzle();
    // BuildShelves has hidden all the books; this first step places them and shows those in range.
    // m_finished must already be false, or the step could complete the room at once.
    UpdateShelves(kResetStep);
    m_bookISpyLeft = m_bookISpy;
    m_otherISpyLeft = m_otherISpy;
}

void Carousel::BuildShelves()
{
    m_books.shelves.clear();
    m_hintTargets.clear();
    for (const ShelfSettings& settings : m_shelfSettings) {
        CBooks::SShelf shelf;
        shelf.rect = settings.rect;
        // A width of 800 with m_bottleView 4 gives a spacing of 200. Six books then stand at 0,
        // 200 and so on up to 1000, in a loop 1200 long.
        const float spacing = static_cast<float>(settings.rect.width) / m_bottleView;
        for (CSpyItem* item : m_items.GetDrawOrder()) {
            const std::string& name = item->GetName();
            // The books follow the draw order of the items, not the order in which the list names
            // them.
            if (std::find(settings.books.begin(), settings.books.end(), name)
                == settings.books.end())
                continue;
            CBooks::SBook book;
            book.pos = spacing * static_cast<float>(shelf.books.size());
            book.book = item;
            // For a book "BOOK1" these are "#S_BOOK1" and "#N_BOOK1_". Both are optional, and the
            // entry carries a null for a missing one.
            book.shadow = FindItem("#S_" + name);
            book.label = FindItem("#N_" + name + "_");
            // Measured between the default places, so the label keeps the distance it has in the
            // data: a book at 100 and a label at 112 give 12.
            if (book.label)
                book.labelOffset
                    = book.label->GetDefaultPosition().x - item->GetDefaultPosition().x;
            for (CSpyItem* part : { book.book, book.shadow, book.label })
                if (part)
                    part->SetVisible(false);
            book.x = item->GetPosition().x;
            book.y = item->GetPosition().y;
            shelf.books.push_back(book);
        }
        shelf.length = static_cast<float>(shelf.books.size()) * spacing;
        shelf.move = settings.move;
        // All three speeds start equal, so the shelf counts as settled until Finish lowers the
        // target.
        shelf.speed = shelf.targetSpeed = shelf.currentSpeed = settings.speed;
        CSpyItem* strip = settings.strip.empty() ? nullptr : FindItem(settings.strip);
        shelf.scroller.Init(settings.move, settings.speed, strip, kShelfAcceleration);
        shelf.scroller.ResetOffset();
        shelf.index = settings.index;
        m_books.shelves.push_back(std::move(shelf));
    }
}

void Carousel::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    // A finished carousel stands still: it stays silent.
    if (!m_finished && m_soundFlag && m_moveSound && !m_moveSound->IsPlaying())
        m_moveSound->Play(true, false);
}

void Carousel::Leave()
{
    if (!MayAct(Slot::Leave))
        return;
    if (m_moveSound && m_moveSound->IsPlaying())
        m_moveSound->Stop();
    CRoomBase::Leave();
}

int32_t Carousel::Update(float dt, bool paused)
{
    // Restarts the sound if it has stopped while the shelves still run, and makes it follow the
    // pause.
    if (!m_finished && m_soundFlag && m_moveSound && IsActive()) {
        m_moveSound->SetPaused(paused);
        if (!m_moveSound->IsPlaying())
            m_moveSound->Play(true, false);
    }
    // Finish clears m_soundFlag to ask for this; setting it again makes the stop happen once.
    if (m_finished && !m_soundFlag) {
        m_soundFlag = true;
        if (m_moveSound)
            m_moveSound->Stop();
    }
    // Cleared even when the shelves do not move, so a paused or inactive room offers no hint.
    m_hintTargets.clear();
    if (IsActive() && !paused)
        UpdateShelves(dt);
    return CRoomBase::Update(dt, paused);
}

void Carousel::UpdateShelves(float dt)
{
    m_hintTargets.clear();
    bool slowing = false;
    bool reached = false;
    for (CBooks::SShelf& shelf : m_books.shelves) {
        // The call has to stand on the left of ||. The other way round, one shelf reaching its
        // target would leave the shelves after it unmoved for that frame.
        reached = CBooks::Update(shelf, dt, m_leftInflate) || reached;
        slowing = slowing || CBooks::IsSlowing(shelf);
        if (!m_personage)
            continue;
        // Only books that are useful now and at least partly inside the shelf's rectangle can be
        // hinted; one waiting in the margin cannot.
        for (const CBooks::SBook& book : shelf.books)
            if (book.book && m_personage->IsItemUseful(book.book->GetId())
                && book.book->GetRect().Intersects(shelf.rect))
                m_hintTargets.push_back(book.book);
    }
    // As soon as one shelf has stopped; without one that ever slows (none, or none that moved)
    // once the room is finished.
    if (!m_finished || (slowing && !reached))
        return;
    // With shelves at speeds 20 and 50 slowing by 10 a second, the first stops after about 2
    // seconds and gets here although the other still moves. The test below keeps later frames from
    // completing the room again once it is marked complete and any win item is visible.
    CSpyItem* win = FindItem(SpyNames::kWinPuzzle);
    if ((win && !win->IsVisible()) || !m_propertys.m_puzzleComplete)
        CompletePuzzle(SpyNames::kWinPuzzle, false);
}

void Carousel::SetPosition(const aVector2& position, const aRect* rect)
{
    const aVector2 before = m_position;
    CRoomBase::SetPosition(position, rect);
    // The shift is taken from m_position before and after the base call, not from the argument.
    // The rectangles must move with the room because book places and clipping are worked out from
    // them; the books themselves follow at the next step.
    const int32_t dx = a_saturate<int16_t>(m_position.x - before.x);
    const int32_t dy = a_saturate<int16_t>(m_position.y - before.y);
    for (CBooks::SShelf& shelf : m_books.shelves) {
        shelf.rect.x = static_cast<int16_t>(shelf.rect.x + dx);
        shelf.rect.y = static_cast<int16_t>(shelf.rect.y + dy);
    }
}

void Carousel::UpdateMouse(float dt)
{
    // Kept in a local because it is compared with the flying items after the base call, which may
    // change the focus.
    CSpyItem* item = m_focusedItem;
    if (item && m_finished) {
        CRoomBase::UpdateMouse(dt);
        return;
    }
    // Any of a book's three items gets here, and a label of a book whose name begins with "BOOK"
    // carries the not-target prefix.
    if (item && LeftPressed() && m_books.ShelfOf(item)) {
        const std::string& name = item->GetName();
        if (StartsWith(name, kNotTargetPrefix))
            ShowMessage(kNotTargetText);
        if (StartsWith(name, kTargetPrefix)) {
            // Taken off before the base handles the click, so the shelf no longer moves the book
            // or changes its visibility.
            m_books.TakeOff(item);
            --m_bookISpyLeft;
        }
        CRoomBase::UpdateMouse(dt);
        // Whether the click picked the item up is known only after the base call, from the list of
        // flying items.
        const bool picked = std::any_of(m_flyingItems.begin(), m_flyingItems.end(),
            [item](const FlyingItem& flying) { return flying.item == item; });
        if (picked) {
            m_books.TakeOff(item);
            --m_otherISpyLeft;
        }
        return;
    }
    if (!m_finished) {
        // The end is signalled by this item becoming visible, not by the two counters. A click on
        // a shelf item returns above, so the test then waits for a later call.
        const CSpyItem* allFound = FindItem(kAllFound);
        if (allFound && allFound->IsVisible())
            Finish();
    }
    CRoomBase::UpdateMouse(dt);
}

// Starts the slowdown but does not complete the room: a shelf at speed 30 needs about 3 seconds to
// stop, and UpdateShelves completes the room then. The strips get the same target, so they slow
// with their books.
void Carousel::Finish()
{
    m_soundFlag = false;
    m_finished = true;
    for (CBooks::SShelf& shelf : m_books.shelves) {
        shelf.targetSpeed = 0.f;
        shelf.scroller.SetTargetSpeed(0.f);
    }
    m_propertys.m_puzzleRunning = false;
    ShowPuzzlePanel();
}

void Carousel::Skip()
{
    if (m_state != kPlaying || m_finished)
        return;
    if (m_personage) {
        // Goes through the room's items and not the shelves' books, because TakeOff can erase
        // entries from the list that would be walked.
        for (const auto& owned : m_items.GetItems()) {
            CSpyItem* item = owned.get();
            if (!m_books.ShelfOf(item))
                continue;
            // The item is made the focused one before its usefulness is asked.
            m_personage->SetFocusedItem(item->GetName());
            if (!m_personage->IsItemUseful(item->GetId()))
                continue;
            m_books.TakeOff(item);
            // The default place is relative to the room, hence the room's position added. This
            // holds only because the item has left its shelf.
            item->SetPosition(m_position + item->GetDefaultPosition(), false);
            item->SetVisible(true);
        }
    }
    CRoomBase::Skip();
    if (m_moveSound)
        m_moveSound->Stop();
    // After the base skip, and the shelves still coast to a stop before UpdateShelves completes
    // the room.
    Finish();
}

bool Carousel::IsHintAvailable() const
{
    return m_runningHints.empty() && !m_finished && !m_hintTargets.empty();
}

void Carousel::ShowHint()
{
    if (!m_hintTargets.empty()) {
        ShowHintForItem(m_hintTargets.front()->GetName());
        return;
    }
    if (m_dialogs) {
        // With nothing to point at, the panel's hint count is raised by one, so that the request
        // costs the player nothing.
        CDialogSeekplayPanel& panel = m_dialogs->GetPanel();
        panel.SetHintsCount(panel.GetHintsCount() + 1);
    }
}

void Carousel::RenderItems()
{
    aGraphServer* graph = CarouselGraphServer();
    // Read once before the loop and set again after every shelf item, so that one shelf's
    // rectangle does not cut the items drawn after it.
    const aRect clip = graph ? graph->getClipRect() : aRect();
    for (CSpyItem* item : m_items.GetDrawOrder()) {
        if (item->IsVisible()) {
            const CBooks::SShelf* shelf = m_books.ShelfOf(item);
            // Intersected with the clip already set, so a shelf reaching past it draws nothing
            // outside.
            if (shelf && graph)
                graph->setClipRect(clip.Intersection(shelf->rect));
            RenderWithAlpha(*item, m_alpha);
            if (shelf && graph)
                graph->setClipRect(clip);
        }
        // Strips go straight over the background and under whatever follows it in the draw order.
        // The test is outside the visibility check, so a hidden background still brings them.
        if (item == m_background)
            RenderStrips();
    }
}

void Carousel::RenderStrips() const
{
    if (!m_resources)
        return;
    // The room's alpha becomes the top byte over white: 0.5 gives 127 and the colour 0x7FFFFFFF.
    // The clamp keeps the cast within one byte.
    const float alpha = std::clamp(m_alpha * 255.f, 0.f, 255.f);
    const uint32_t color = (static_cast<uint32_t>(alpha) << 24) | 0x00FFFFFFu;
    for (const CBooks::SShelf& shelf : m_books.shelves)
        shelf.scroller.Render(*m_resources, m_name, color);
}

// ---- The record

void Carousel::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    // ReadShelf and ReadBook take the fields in exactly this order and these widths. A change here
    // needs the same change there and in the two minimum sizes.
    out.writeI32(static_cast<int32_t>(m_books.shelves.size()));
    for (const CBooks::SShelf& shelf : m_books.shelves) {
        out.writeF32(shelf.length);
        out.writeF32(shelf.speed);
        out.writeF32(shelf.targetSpeed);
        out.writeF32(shelf.currentSpeed);
        out.writeU8(shelf.move ? 1 : 0);
        out.writeI16(shelf.rect.x);
        out.writeI16(shelf.rect.y);
        out.writeU16(shelf.rect.width);
        out.writeU16(shelf.rect.height);
        out.writeI32(static_cast<int32_t>(shelf.books.size()));
        for (const CBooks::SBook& book : shelf.books) {
            out.writeF32(book.pos);
            // Null for a book that was taken off while its label stayed; it is read back as null.
            SaveItemRef(out, book.book);
            out.writeF32(book.x);
            out.writeF32(book.y);
            out.writeF32(book.labelOffset);
            SaveItemRef(out, book.shadow);
            SaveItemRef(out, book.label);
        }
        shelf.scroller.Save(out);
        out.writeI32(shelf.index);
    }
    out.writeU8(m_finished ? 1 : 0);
    out.writeU8(m_soundFlag ? 1 : 0);
    out.writeI32(m_bookISpyLeft);
    out.writeI32(m_otherISpyLeft);
}

bool Carousel::ReadItemRef(aByteReader& in, const cLoadContext& context, CSpyItem*& item) const
{
    context.LoadItemRef(in, item);
    // An item of another room is nothing this room's shelves can carry.
    return !in.failed() && (!item || item->GetId().room == m_name);
}

bool Carousel::ReadBook(aByteReader& in, const cLoadContext& context, CBooks::SBook& book) const
{
    book.pos = in.readF32();
    if (!ReadItemRef(in, context, book.book))
        return false;
    book.x = in.readF32();
    book.y = in.readF32();
    book.labelOffset = in.readF32();
    // A place or offset that is not finite is refused, as it would go straight into the items'
    // positions.
    return ReadItemRef(in, context, book.shadow) && ReadItemRef(in, context, book.label)
        && Finite({ book.pos, book.x, book.y, book.labelOffset });
}

bool Carousel::ReadShelf(aByteReader& in, const cLoadContext& context, CBooks::SShelf& shelf) const
{
    shelf.length = in.readF32();
    shelf.speed = in.readF32();
    shelf.targetSpeed = in.readF32();
    shelf.currentSpeed = in.readF32();
    if (!in.readFlag(shelf.move))
        return false;
    shelf.rect.x = in.readI16();
    shelf.rect.y = in.readI16();
    shelf.rect.width = in.readU16();
    shelf.rect.height = in.readU16();
    // No fixed upper limit for books; the bytes left in the record bound the count, and so the
    // resize below.
    const int32_t books = ReadCarouselCount(in, kMinBookBytes, INT32_MAX);
    if (books < 0 || !Finite({ shelf.length, shelf.speed, shelf.targetSpeed, shelf.currentSpeed }))
        return false;
    shelf.books.resize(static_cast<size_t>(books));
    for (CBooks::SBook& book : shelf.books)
        if (!ReadBook(in, context, book))
            return false;
    cLoopScroller::Record strip;
    if (!shelf.scroller.ReadRecord(in, context, strip))
        return false;
    shelf.scroller.Apply(strip);
    shelf.index = in.readI32();
    // Indexes run from 0 to 2, as ReadSettings gives them out.
    return !in.failed() && shelf.index >= 0 && shelf.index < kMaxShelves;
}

void Carousel::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // Everything is read into this first and moved into the room in apply, so a record refused
    // halfway leaves the running shelves untouched.
    struct Own {
        std::vector<CBooks::SShelf> shelves;
        bool finished = false;
        bool soundFlag = false;
        int32_t bookISpyLeft = 0;
        int32_t otherISpyLeft = 0;
    } own;
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        const int32_t shelves = ReadCarouselCount(part, kMinShelfBytes, kMaxShelves);
        if (shelves < 0)
            return false;
        own.shelves.resize(static_cast<size_t>(shelves));
        for (CBooks::SShelf& shelf : own.shelves)
            if (!ReadShelf(part, context, shelf))
                return false;
        if (!part.readFlag(own.finished)
            || !part.readFlag(own.soundFlag))
            return false;
        own.bookISpyLeft = part.readI32();
        own.otherISpyLeft = part.readI32();
        return !part.failed();
    };
    const auto apply = [this, &own] {
        m_books.shelves = std::move(own.shelves);
        m_finished = own.finished;
        m_soundFlag = own.soundFlag;
        m_bookISpyLeft = own.bookISpyLeft;
        m_otherISpyLeft = own.otherISpyLeft;
        // The old targets belong to the shelves just replaced; the next step collects new ones.
        m_hintTargets.clear();
        // The books stand where they were saved until the shelves move them.
        for (const CBooks::SShelf& shelf : m_books.shelves)
            for (const CBooks::SBook& book : shelf.books) {
                if (book.book)
                    book.book->SetPosition(aVector2(book.x, book.y), true);
                if (book.label)
                    book.label->SetPosition(
                        aVector2(book.x + book.labelOffset, book.label->GetPosition().y), false);
            }
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, "Carousel", { read, apply });
}
