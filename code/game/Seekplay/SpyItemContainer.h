// CSpyItemContainer (class key "Container"): a scene item that shows and hides other items each
// time it is used, a drawer that reveals its contents. Its two lists of item references (an item
// of this room, or "room:item") come from the item file and are settings, not saved state.
#pragma once

#include "Seekplay/SpyItem.h"

#include <string>
#include <vector>

class CSpyItemContainer : public CSpyItem {
public:
    A_OBJ_CLASS_KEY("Container")

    CSpyItemContainer();
    ~CSpyItemContainer() override;

    std::string GetClassName() const override { return GetClassStaticName(); }
    // The base keys, then `ContainerShow` and `ContainerHide` (split at ',' and ' ').
    void OneTimeInit(const aSectionView& section) override;
    // The base reset; a reference that names no item is logged (and kept) at every reset.
    void Reset() override;
    // The base ClickUse; when it succeeds, the items of the show list that are not in the
    // inventory are shown and those of the hide list hidden, in list order.
    bool ClickUse() override;
    void CopyFrom(const CSpyItem& other) override;

    const std::vector<std::string>& GetShowList() const { return m_show; }
    const std::vector<std::string>& GetHideList() const { return m_hide; }

private:
    // Logs every reference of the list that names no item with the list's own line.
    void LogMissing(const std::vector<std::string>& list, const char* format) const;
    // SetVisible of every existing item of the list that is not in the inventory.
    void ShowItems(const std::vector<std::string>& list, bool visible);

    std::vector<std::string> m_show; // ContainerShow
    std::vector<std::string> m_hide; // ContainerHide
};
