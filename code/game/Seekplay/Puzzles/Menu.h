// cMenu: on-screen buttons made of scene items of a room, for puzzle screens that look like
// machines. Each button is an item with an optional pressed item that stands in for it while the
// left mouse button is held on it, a handler and optional click and hover sounds; a background
// and decoration items appear and disappear with the menu. The room hands the item under the
// cursor to ProcessMouse every frame. The menu owns none of the items, handlers or sounds.
//
// Record, little-endian: u8 visible, background reference, last hovered reference, the
// decorations as an item list (i32 count, then references), then per entry its button item
// reference and its pressed item reference.
#pragma once

#include "gui/a_guievents.h"

#include <cstdint>
#include <list>
#include <vector>

class aByteReader;
class aByteWriter;
class aSoundBase;
class cLoadContext;
class CInputSource;
class CSpyItem;

class cMenu {
public:
    struct Entry {
        CSpyItem* item = nullptr;
        CSpyItem* pressed = nullptr;       // may be null
        GUI::Subscriber* handler = nullptr;
        aSoundBase* clickSound = nullptr;  // may be null
        aSoundBase* hoverSound = nullptr;  // may be null
    };

    cMenu() = default;
    virtual ~cMenu() = default;
    cMenu(const cMenu&) = delete;
    cMenu& operator=(const cMenu&) = delete;

    virtual void Save(aByteWriter& out) const;
    // Into the entries that exist. A button or pressed reference that names an item no longer
    // found keeps the entry's item; unresolved decorations stay as null places. A record that does
    // not fit changes nothing and fails the reader (logged).
    virtual void Load(aByteReader& in, const cLoadContext& context);

    // The record, read whole before any of it is applied.
    struct Record {
        // One entry's references: null where a reference no longer resolves; `pressedNamed` tells
        // a saved "no pressed item" from one that names an item that is gone.
        struct EntryRefs {
            CSpyItem* item = nullptr;
            CSpyItem* pressed = nullptr;
            bool pressedNamed = false;
        };
        bool visible = false;
        CSpyItem* background = nullptr;
        CSpyItem* lastHovered = nullptr;
        std::vector<CSpyItem*> decorations;
        std::vector<EntryRefs> entries; // one per entry of the menu, in order
    };
    // The two halves of Load, for an owner that applies several records only when all are whole:
    // false (and the reader failed) when the record does not fit; nothing is changed.
    bool ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const;
    void Apply(const Record& record);

    // The item glows under the mouse. Item and handler are required: without either nothing is
    // added.
    void AddItem(CSpyItem* item, GUI::Subscriber* handler, CSpyItem* pressed,
        aSoundBase* clickSound, aSoundBase* hoverSound);
    // The first entry of the item, its glow off; no entry, no change.
    void RemoveItem(CSpyItem* item);
    // The first entry of the old item (of all, when null) takes the new items; handler and sounds
    // stay.
    void ReplaceItem(CSpyItem* oldItem, CSpyItem* item, CSpyItem* pressed);
    // Every entry's glow off, then no entries; background and decorations stay.
    void Clear();
    // Disabled buttons stay visible and do nothing.
    void SetItemEnabled(CSpyItem* item, bool enabled);
    // Stops reacting (nothing is hidden) and enables every button.
    void Reset();
    // Background, buttons and decorations; pressed items are only ever hidden here.
    void SetVisible(bool visible);
    // The decorations; buttons and background are the room's.
    void Update(float dt);
    // Background, decorations, then each button and its pressed item, those visible, at the alpha.
    void Render(float alpha);
    // Hover sounds, pressed looks, click sounds and handlers for the item under the cursor (may
    // be null) and the left button of the input. A handler runs last in the call and may rebuild
    // the menu.
    void ProcessMouse(CSpyItem* hovered, const CInputSource& input);

    void SetBackground(CSpyItem* item) { m_background = item; }
    CSpyItem* GetBackground() const { return m_background; }
    std::vector<CSpyItem*>& GetDecorations() { return m_decorations; }
    const std::list<Entry>& GetEntries() const { return m_entries; }
    bool IsVisible() const { return m_visible; }
    CSpyItem* GetLastHovered() const { return m_lastHovered; }

private:
    Entry* FindEntry(const CSpyItem* item);

    CSpyItem* m_background = nullptr;
    std::list<Entry> m_entries; // an entry keeps its address while the list changes
    std::vector<CSpyItem*> m_decorations;
    bool m_visible = false;
    CSpyItem* m_lastHovered = nullptr;
};
