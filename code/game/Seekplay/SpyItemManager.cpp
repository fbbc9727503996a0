#include "Seekplay/SpyItemManager.h"

#include "util/a_log.h"

#include <algorithm>

CSpyItemManager::CSpyItemManager() = default;

CSpyItemManager::~CSpyItemManager()
{
    DeleteItems();
}

CSpyItem* CSpyItemManager::GetItem(const std::string& name)
{
    const auto found = m_byName.find(name);
    if (found == m_byName.end()) {
        a_log("CSpyItemManager::GetItem(). Cannot find item: %s", name.c_str());
        return nullptr;
    }
    return found->second;
}

const CSpyItem* CSpyItemManager::GetItemConst(const std::string& name) const
{
    const auto found = m_byName.find(name);
    if (found == m_byName.end()) {
        a_log("CSpyItemManager::GetItemConst(). Cannot find item: %s", name.c_str());
        return nullptr;
    }
    return found->second;
}

bool CSpyItemManager::HasItem(const std::string& name) const
{
    return m_byName.count(name) != 0;
}

const CSpyItemManager::ItemList* CSpyItemManager::LookupGroup(
    const GroupMap& map, const std::string& name)
{
    const auto found = map.find(name);
    return found == map.end() ? nullptr : &found->second;
}

const CSpyItemManager::ItemList* CSpyItemManager::GetGroup(const std::string& name) const
{
    return LookupGroup(m_groups, name);
}

const CSpyItemManager::ItemList* CSpyItemManager::GetISpyGroup(const std::string& name) const
{
    return LookupGroup(m_iSpyGroups, name);
}

bool CSpyItemManager::AddItem(CSpyItem* item)
{
    if (!item)
        return false;
    if (!m_byName.emplace(item->GetName(), item).second) {
        a_log("CSpyItemManager::AddItem(). Error, item '%s' already exist!", item->GetName().c_str());
        return false;
    }
    m_items.emplace_back(item);
    return true;
}

bool CSpyItemManager::BringToFront(CSpyItem* item, bool withShadow)
{
    if (!item)
        return false;
    if (withShadow && item->GetShadowItem())
        BringToFront(item->GetShadowItem(), false);
    const auto found = std::find(m_drawOrder.begin(), m_drawOrder.end(), item);
    if (found == m_drawOrder.end())
        return false;
    m_drawOrder.erase(found);
    m_drawOrder.push_back(item);
    return true;
}

bool CSpyItemManager::BringToFrontByName(const std::string& name, bool withShadow)
{
    CSpyItem* item = GetItem(name);
    return item ? BringToFront(item, withShadow) : false;
}

void CSpyItemManager::Update(float dt)
{
    for (const auto& item : m_items)
        item->Update(dt);
}

void CSpyItemManager::Render(float alpha)
{
    if (alpha == 1.f) {
        for (CSpyItem* item : m_drawOrder)
            item->Render();
        return;
    }
    for (CSpyItem* item : m_drawOrder) {
        const float own = item->GetAlpha();
        item->SetAlpha(own * alpha, false);
        item->Render();
        item->SetAlpha(own, false);
    }
}

void CSpyItemManager::ResetItems()
{
    for (const auto& item : m_items)
        item->Reset();
    for (const auto& item : m_items)
        item->TryUnlock();
    m_drawOrder.clear();
    for (const auto& item : m_items)
        m_drawOrder.push_back(item.get());
}

void CSpyItemManager::DeleteItems()
{
    m_drawOrder.clear();
    m_byName.clear();
    m_groups.clear();
    m_iSpyGroups.clear();
    m_items.clear();
    m_cursor = 0;
}

// CreateItems, CreateEmptyItem, CloneItem, SaveChildren, LoadChildren, SaveSelf and LoadSelf: the
// item files and the record.

// Placeholder bodies so the game links while the item files and the record are written.
void CSpyItemManager::LoadSelf(SaveLoadSystem&, aByteReader&) {}
void CSpyItemManager::SaveSelf(SaveLoadSystem&, aByteWriter&) {}
void CSpyItemManager::SaveChildren(SaveLoadSystem&) {}
void CSpyItemManager::LoadChildren(SaveLoadSystem&) {}
void CSpyItemManager::CreateItems(CRoomsManager* rooms, const std::string&, const std::string&,
    const std::string&, const std::string&, const std::string&)
{
    m_rooms = rooms;
}
CSpyItem* CSpyItemManager::CreateEmptyItem(const SItemFullId&, const aVector2&, uint32_t, uint32_t, bool)
{
    return nullptr;
}
CSpyItem* CSpyItemManager::CloneItem(const std::string&, const std::string&, const aVector2*,
    const uint32_t*)
{
    return nullptr;
}
