/*
 * Turns the item under the cursor and the state of the left button into sounds, pressed looks and
 * a handler call. ProcessMouse does this while the menu is visible, walking the entries and
 * calling the handler after the walk. The saved data holds no entry count, so the owner must have
 * added the same entries in the same order before loading: ReadRecord reads two references per
 * existing entry, and Apply puts them into those entries.
 */
#include "Seekplay/Puzzles/Menu.h"

#include "Seekplay/InputSource.h"
#include "Seekplay/Puzzles/KitRecord.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_inputserver.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"


namespace {

// One saved reference: the item it resolves to, and whether it named any item at all (a null
// item is saved as two empty names).
struct LoadedRef {
    CSpyItem* item = nullptr;
    bool named = false;
};

LoadedRef ReadMenuRef(aByteReader& in, const cLoadContext& context)
{
    LoadedRef ref;
    // The names are read on a copy, so that LoadItemRef still finds the whole reference in the
    // original reader. The look ahead is needed because a null item alone does not tell empty
    // names from an item that is gone.
    aByteReader names = in;
    ref.named = !names.readString().empty();
    // One name that is not empty is enough to count as named.
    ref.named = !names.readString().empty() || ref.named;
    context.LoadItemRef(in, ref.item);
    return ref;
}

} // namespace

cMenu::Entry* cMenu::FindEntry(const CSpyItem* item)
{
    for (Entry& entry : m_entries) {
        if (entry.item == item)
            return &entry;
    }
    return nullptr;
}

void cMenu::AddItem(CSpyItem* item, GUI::Subscriber* handler, CSpyItem* pressed,
    aSoundBase* clickSound, aSoundBase* hoverSound)
{
    if (!item || !handler) {
        a_log("cMenu::AddItem(). A button needs an item and a handler");
        return;
    }
    item->SetHighlightOnMouseHover(true);
    // The values follow the field order of Entry, where the pressed item comes before the handler.
    // Duplicates are not refused: a second entry for the same item is added, but lookups by item
    // find the first.
    m_entries.push_back({item, pressed, handler, clickSound, hoverSound});
}

void cMenu::RemoveItem(CSpyItem* item)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->item == item) {
            if (item)
                item->SetHighlightOnMouseHover(false);
            // Erasing invalidates the iterator, so the loop must end here.
            m_entries.erase(it);
            return;
        }
    }
}

void cMenu::ReplaceItem(CSpyItem* oldItem, CSpyItem* item, CSpyItem* pressed)
{
    Entry* entry = oldItem ? FindEntry(oldItem) : (m_entries.empty() ? nullptr : &m_entries.front());
    if (!entry)
        return;
    entry->item = item;
    entry->pressed = pressed;
}

void cMenu::Clear()
{
    for (Entry& entry : m_entries) {
        if (entry.item)
            entry.item->SetHighlightOnMouseHover(false);
    }
    m_entries.clear();
}

void cMenu::SetItemEnabled(CSpyItem* item, bool enabled)
{
    // Null is kept away from FindEntry, since it would match an entry whose item has been replaced
    // by null.
    Entry* entry = item ? FindEntry(item) : nullptr;
    if (!entry)
        return;
    item->SetHighlightOnMouseHover(enabled);
    item->SetDisabled(!enabled);
}

void cMenu::Reset()
{
    // With the last hovered item forgotten, its hover sound can play again even if the cursor has
    // not moved.
    m_lastHovered = nullptr;
    m_visible = false;
    for (Entry& entry : m_entries) {
        if (entry.item) {
            entry.item->SetDisabled(false);
            entry.item->SetHighlightOnMouseHover(true);
        }
    }
}

void cMenu::SetVisible(bool visible)
{
    m_visible = visible;
    if (m_background)
        m_background->SetVisible(visible);
    for (Entry& entry : m_entries) {
        if (entry.item)
            entry.item->SetVisible(visible);
        // A pressed look only ever comes from a press, never from showing the menu.
        if (entry.pressed && entry.pressed->IsVisible())
            entry.pressed->SetVisible(visible);
    }
    for (CSpyItem* decoration : m_decorations) {
        if (decoration)
            decoration->SetVisible(visible);
    }
}

void cMenu::Update(float dt)
{
    for (CSpyItem* decoration : m_decorations) {
        if (decoration)
            decoration->Update(dt);
    }
}

void cMenu::Render(float alpha)
{
    auto draw = [alpha](CSpyItem* item) {
        if (item && item->IsVisible()) {
            item->SetAlpha(alpha, false);
            item->Render();
        }
    };
    draw(m_background);
    for (CSpyItem* decoration : m_decorations)
        draw(decoration);
    for (const Entry& entry : m_entries) {
        draw(entry.item);
        draw(entry.pressed);
    }
}

void cMenu::ProcessMouse(CSpyItem* hovered, const CInputSource& input)
{
    if (!m_visible)
        return;
    const int32_t button = input.GetButtonState(0);
    const bool pressedNow = button == INPUT_PRESSED;
    // Only a fresh press clicks a button; dragging a held button onto an item does not. The wider
    // state serves to drop a pressed look further down.
    const bool down = pressedNow || button == INPUT_HELD;
    GUI::Subscriber* handler = nullptr;
    for (Entry& entry : m_entries) {
        // An entry without an item is no button, and must not match "nothing under the cursor".
        if (!entry.item)
            continue;
        if (entry.item == hovered) {
            // A locked item gives no sound, no pressed look and no handler call, and the walk ends
            // at it.
            if (entry.item->IsLocked())
                break;
            // The last hovered item is still the one from the previous call here, so the sound
            // plays on entering the button and not on every call spent over it.
            if (entry.hoverSound && hovered != m_lastHovered)
                entry.hoverSound->Play(false, false);
            if (pressedNow) {
                if (entry.pressed) {
                    entry.item->SetVisible(false);
                    entry.pressed->SetVisible(true);
                }
                // A click sound that is still playing is left to finish; the handler is called all
                // the same.
                if (entry.clickSound && !entry.clickSound->IsPlaying())
                    entry.clickSound->Play(false, false);
                handler = entry.handler;
            }
            break;
        }
        // Reached for entries whose button item is not under the cursor. With the pressed item
        // showing, holding the button over that pressed item keeps the look, sliding off it while
        // holding brings the normal item back, and so does a release anywhere.
        if (entry.pressed && entry.pressed->IsVisible()
            && (button == INPUT_RELEASED || (down && hovered != entry.pressed))) {
            entry.item->SetVisible(true);
            entry.pressed->SetVisible(false);
        }
    }
    // Stored before the handler runs, so that a handler calling Reset leaves it null.
    m_lastHovered = hovered;
    // Last: the handler may clear or rebuild the entries.
    if (handler) {
        GUI::EventArgs args;
        handler->call(args);
    }
}

void cMenu::Save(aByteWriter& out) const
{
    out.writeU8(m_visible ? 1 : 0);
    SaveItemRef(out, m_background);
    SaveItemRef(out, m_lastHovered);
    SaveItemList(out, m_decorations);
    // Both references are written even when null, which keeps every entry at two references and
    // the reading in step.
    for (const Entry& entry : m_entries) {
        SaveItemRef(out, entry.item);
        SaveItemRef(out, entry.pressed);
    }
}

bool cMenu::ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const
{
    in.readFlag(record.visible);
    context.LoadItemRef(in, record.background);
    context.LoadItemRef(in, record.lastHovered);
    context.LoadItemList(in, record.decorations);
    record.entries.clear();
    record.entries.reserve(m_entries.size());
    // A failed reader ends the loop early, leaving fewer entries in the record; the result is then
    // false and the record must not be applied.
    for (size_t i = 0; i < m_entries.size() && !in.failed(); ++i) {
        Record::EntryRefs refs;
        refs.item = ReadMenuRef(in, context).item;
        const LoadedRef pressed = ReadMenuRef(in, context);
        refs.pressed = pressed.item;
        refs.pressedNamed = pressed.named;
        record.entries.push_back(refs);
    }
    return !in.failed();
}

void cMenu::Apply(const Record& record)
{
    m_visible = record.visible;
    m_background = record.background;
    m_lastHovered = record.lastHovered;
    m_decorations = record.decorations;
    auto loaded = record.entries.begin();
    // Entries are paired by position; those beyond the end of the record keep what they have.
    for (Entry& entry : m_entries) {
        if (loaded == record.entries.end())
            break;
        const Record::EntryRefs& refs = *loaded++;
        // A button that is gone from the room data keeps the item the room gave it.
        if (refs.item)
            entry.item = refs.item;
        // Three cases: an item that was found is taken, a saved "no pressed item" clears the
        // field, and a named item that was not found leaves the present one.
        if (refs.pressed || !refs.pressedNamed)
            entry.pressed = refs.pressed;
    }
}

void cMenu::Load(aByteReader& in, const cLoadContext& context)
{
    if (!ReadAndApply(*this, in, context))
        a_log("cMenu::Load(). Damaged record");
}
