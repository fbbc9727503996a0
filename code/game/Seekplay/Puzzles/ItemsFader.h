// cItemsFader: fades scene items in or out over time. The owning room embeds one, sets the
// default rate and direction, drives it from its update and saves it in its own record. Items are
// never owned; an item must stay alive while it has an entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

class aByteReader;
class aByteWriter;
class cLoadContext;
class CRoomBase;
class CSpyItem;

class cItemsFader {
public:
    // Direction of AddItem: the default, fade out; any other value fades in.
    static constexpr int kDefaultDirection = -1;
    static constexpr int kFadeOut = 1;

    struct Entry {
        float rate = 0.f; // alpha per second
        bool fadeOut = false;
        // The alpha the last step gave the item, so that a frame need not ask the item for it;
        // no number until a step has run (an entry read from a record) or when the item keeps
        // no alpha (no main object): the next step asks the item.
        float alpha = std::numeric_limits<float>::quiet_NaN();
    };

    void SetDefaultRate(float rate) { m_defaultRate = rate; }
    float GetDefaultRate() const { return m_defaultRate; }
    void SetDefaultFadeOut(bool fadeOut) { m_defaultFadeOut = fadeOut; }
    bool GetDefaultFadeOut() const { return m_defaultFadeOut; }

    // Starts or restarts the item's fade; a duration that is not above 0 takes the default rate.
    // The item is shown (a fade-in of a hidden item starts from alpha 0). False for no item.
    bool AddItem(CSpyItem* item, int direction = kDefaultDirection, float duration = 0.f);
    // Ends the fade at alpha 1, visibility untouched. False when the item was not fading.
    bool StopItem(CSpyItem* item);
    bool IsFading(const CSpyItem* item) const;
    // One step of every fade; a finished fade-out leaves its item hidden at alpha 1, a finished
    // fade-in visible at alpha 1, and both are forgotten.
    void Update(float dt);
    // Forgets every fade; the items keep their alpha and visibility.
    void Clear() { m_items.clear(); }

    // The item's fade, or null.
    const Entry* FindEntry(const CSpyItem* item) const;
    size_t GetCount() const { return m_items.size(); }

    // Entries are written in item-name, then room-name order, so a re-save is byte-identical.
    void Save(aByteWriter& out) const;
    // Replaces every entry with the record's; an entry whose item no longer exists is dropped.
    // A record that does not fit, or holds a rate that is no finite number, changes nothing and
    // fails the reader.
    void Load(aByteReader& in, const cLoadContext& context);
    void Load(aByteReader& in, const CRoomBase& room);

    // Ordered by item address, at most one entry per item.
    using Item = std::pair<CSpyItem*, Entry>;
    // The record, read whole before any of it is applied: the entries of items that still exist,
    // one per item (the record's last for an item named twice), ordered as the fader keeps them.
    struct Record {
        float defaultRate = 1.f;
        bool defaultFadeOut = false;
        std::vector<Item> items;
    };
    // The two halves of Load, for an owner that applies several records only when all are whole:
    // false (and the reader failed) when the record does not fit; nothing is changed.
    bool ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const;
    void Apply(const Record& record);

private:
    float m_defaultRate = 1.f;
    bool m_defaultFadeOut = false;
    // An ordered map kept in one block, so that a frame's pass over thousands of fading items
    // walks memory in order.
    std::vector<Item> m_items;

    std::vector<Item>::iterator Find(const CSpyItem* item);
    std::vector<Item>::const_iterator Find(const CSpyItem* item) const;
};
