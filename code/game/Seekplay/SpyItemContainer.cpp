/*
 * Ties two lists of item references to a scene item: OneTimeInit splits them from the section,
 * Reset reports those that do not resolve, and a successful ClickUse applies them. References stay
 * text and are resolved again at each use, so no item pointer is kept between calls.
 */
#include "Seekplay/SpyItemContainer.h"

#include "kernel/a_section_view.h"
#include "util/a_log.h"

A_OBJ_REGISTER(CSpyItem, CSpyItemContainer);

CSpyItemContainer::CSpyItemContainer() = default;
CSpyItemContainer::~CSpyItemContainer() = default;

void CSpyItemContainer::OneTimeInit(const aSectionView& section)
{
    CSpyItem::OneTimeInit(section);
    // An absent list is simply empty: no log line.
    SplitList(section.GetStringDef("ContainerShow", ""), m_show);
    SplitList(section.GetStringDef("ContainerHide", ""), m_hide);
}

// The format needs two %s: this item's id, then the reference.
void CSpyItemContainer::LogMissing(const std::vector<std::string>& list, const char* format) const
{
    for (const std::string& reference : list)
        if (!ResolveItemRef(reference))
            a_log(format, GetId().ToString().c_str(), reference.c_str());
}

void CSpyItemContainer::Reset()
{
    CSpyItem::Reset();
    LogMissing(m_show, "CSpyItemContainer. Item '%s' - not exist item '%s' in ContainerShow");
    LogMissing(m_hide, "CSpyItemContainer. Item '%s' - not exist item '%s' in ContainerHide");
}

void CSpyItemContainer::ShowItems(const std::vector<std::string>& list, bool visible)
{
    for (const std::string& reference : list) {
        CSpyItem* item = ResolveItemRef(reference);
        if (item && !item->IsInInventory())
            item->SetVisible(visible);
    }
}

bool CSpyItemContainer::ClickUse()
{
    if (!CSpyItem::ClickUse())
        return false;
    ShowItems(m_show, true);
    // Hiding runs last, so with A,B to show and B to hide, B ends hidden.
    ShowItems(m_hide, false);
    return true;
}

void CSpyItemContainer::CopyFrom(const CSpyItem& other)
{
    CSpyItem::CopyFrom(other);
    // For another kind of item the cast gives null and both lists stay unchanged.
    if (const auto* container = dynamic_cast<const CSpyItemContainer*>(&other);
        container && container != this) {
        m_show = container->m_show;
        m_hide = container->m_hide;
    }
}
