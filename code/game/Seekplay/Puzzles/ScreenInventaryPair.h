// cScreenInventaryPair: which board item stands for which inventory item in a puzzle room. The
// names come from the room's settings, section "ScreenInventaryPair", one line per pair:
// screen item name = inventory item name; the owning room fills the two item tables itself.
// Names compare as bytes, case-sensitively; items are not owned.
#pragma once

#include <map>
#include <string>

class aByteReader;
class aByteWriter;
class aOptionsFile;
class cLoadContext;
class CSpyItem;

class cScreenInventaryPair {
public:
    virtual ~cScreenInventaryPair() = default;

    // Reads the section once, from the room's initialisation; a missing section and a name used
    // twice on one side are logged. A later line with the same name replaces the earlier pair.
    void Init(aOptionsFile& settings);

    // The paired name, or an empty string.
    std::string GetScreenName(const std::string& inventaryName) const;
    std::string GetInventaryName(const std::string& screenName) const;

    const std::map<std::string, std::string>& GetScreenNames() const { return m_screenNames; }
    const std::map<std::string, std::string>& GetInventaryNames() const { return m_inventaryNames; }
    // Filled by the owner: inventory items by inventory name, board items by screen name.
    std::map<std::string, CSpyItem*>& GetInventaryItems() { return m_inventaryItems; }
    std::map<std::string, CSpyItem*>& GetScreenItems() { return m_screenItems; }

    virtual void Save(aByteWriter& out) const;
    // Replaces all four tables with the record's; an item entry whose item no longer exists is
    // dropped. A record that does not fit changes nothing and fails the reader.
    virtual void Load(aByteReader& in, const cLoadContext& context);

    // The record, read whole before any of it is applied: the four tables as Load leaves them.
    struct Record {
        std::map<std::string, std::string> screenNames;
        std::map<std::string, std::string> inventaryNames;
        std::map<std::string, CSpyItem*> inventaryItems;
        std::map<std::string, CSpyItem*> screenItems;
    };
    // The two halves of Load, for an owner that applies several records only when all are whole:
    // false (and the reader failed) when the record does not fit; nothing is changed.
    bool ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const;
    void Apply(const Record& record);

private:
    std::map<std::string, std::string> m_screenNames; // inventory name -> screen name
    std::map<std::string, std::string> m_inventaryNames; // screen name -> inventory name
    std::map<std::string, CSpyItem*> m_inventaryItems;
    std::map<std::string, CSpyItem*> m_screenItems;
};
