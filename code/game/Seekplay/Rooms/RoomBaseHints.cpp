// Hints (the candidate lists, the flashing item and its ring of stars) and Skip, which performs
// everything the personage's scripts allow in the room.
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomHintRing.h"

#include "Seekplay/FindItemsGroup.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_assert.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr float kHintSeconds = 4.f;
constexpr float kHintFadeSeconds = 0.4f;
constexpr float kRingMinRadius = 60.f;
constexpr int kSkipMaxPasses = 16;
constexpr float kRoomBaseHintsTwoPi = 6.28318530717958647692f;

bool IsDoorClass(const CSpyItem& item)
{
    return SpyNames::IsDoorClass(item.GetClassName());
}

// "[personage:]item" applies to the personage named before the first colon, or to everyone.
bool EntryApplies(const std::string& entry, const std::string& personage, std::string& item)
{
    const size_t colon = entry.find(':');
    if (colon == std::string::npos) {
        item = entry;
        return true;
    }
    item = entry.substr(colon + 1);
    return entry.compare(0, colon, personage) == 0;
}

// A locked item is something the personage can act on only with its opener in hand and the
// scripts letting that opener be used on it.
bool OpenerAtHand(const CSpyItem& item, CPersonage& personage)
{
    const std::string used = item.GetUsedItem();
    return !used.empty() && personage.GetInventory().HasItem(used)
        && personage.CanUseItemTo(used, item.GetId());
}

} // namespace

HintRing HintRingAt(const CSpyItem& item, uint16_t starWidth, uint16_t starHeight, float time)
{
    HintRing ring;
    const aVector2 position = item.GetPosition();
    const aVector2 half = item.GetHalfSize();
    ring.centreX = position.x + half.x - static_cast<float>(starWidth / 2);
    ring.centreY = position.y + half.y - static_cast<float>(starHeight / 2);

    // The half size of an odd-sized item is not a whole pixel: the smaller half counts.
    const float a = std::min(half.x, static_cast<float>(item.GetWidthInt()) - half.x);
    const float b = std::min(half.y, static_cast<float>(item.GetHeightInt()) - half.y);
    ring.radius = std::max(std::sqrt(a * a + b * b), kRingMinRadius);
    ring.count = static_cast<int>((ring.radius - kRingMinRadius) * 0.1f + 9.f);

    float opacity = 1.f;
    if (time < kHintFadeSeconds)
        opacity = time / kHintFadeSeconds;
    else if (time >= kHintSeconds - kHintFadeSeconds)
        opacity = (kHintSeconds - time) / kHintFadeSeconds;
    opacity = std::clamp(opacity, 0.f, 1.f);
    const auto alpha = static_cast<uint32_t>(opacity * 255.f + 0.5f);
    ring.color = (alpha << 24) | 0x00FFFFFFu;
    return ring;
}

bool CRoomBase::IsHintAvailable() const
{
    if (!m_runningHints.empty())
        return false;
    for (const auto& list : m_hintLists)
        if (!list.empty())
            return true;
    return false;
}

void CRoomBase::StopHintForItem(CSpyItem* item)
{
    A_ASSERT(item, "CRoomBase::StopHintForItem");
    const auto hint = m_runningHints.find(item);
    if (hint == m_runningHints.end())
        return;
    item->SetFlashMode(CSpyItem::kFlashNone);
    m_runningHints.erase(hint);
}

void CRoomBase::UpdateHintTargets()
{
    for (auto& list : m_hintLists)
        list.clear();
    CPersonage* personage = m_personage;
    if (!personage)
        return;

    if (const CPersonage::CRoomInfo* info = personage->GetRoomInfo(personage->GetCurrentRoom()))
        CollectHintTargets(info->roomTaskGroups, m_hints.roomTaskQuestItems,
            m_hints.roomTaskUseItems, m_hints.roomTaskClickItems);
    CollectHintTargets(personage->GetInvestigationInfo().task, m_hints.invTaskQuestItems,
        m_hints.invTaskUseItems, m_hints.invTaskClickItems);

    for (const auto& owned : m_items.GetItems()) {
        CSpyItem* item = owned.get();
        if (!item->IsVisible())
            continue;
        // Items drawn with no width at the room's own scale cannot be pointed at.
        if (static_cast<int32_t>(item->GetWidth() / m_scale.x + 0.5f) == 0)
            continue;
        const SItemFullId id = item->GetId();
        if (item->IsLocked()) {
            if (OpenerAtHand(*item, *personage))
                m_hintLists[1].push_back(item->GetName());
            continue;
        }
        if (m_hints.questItems && personage->IsItemUseful(id)) {
            m_hintLists[0].push_back(item->GetName());
            continue;
        }
        if (IsDoorClass(*item)) {
            if (m_hints.magicStarsDoors && item->HasMagicStars() && personage->IsUseToOneself(id))
                m_hintLists[2].push_back(item->GetName());
            continue;
        }
        if (m_hints.clickUseItems && personage->GetItemUseCount(id) == 0
            && personage->IsUseToOneself(id))
            m_hintLists[1].push_back(item->GetName());
    }

    std::string name;
    for (const std::string& entry : m_hints.oneClickItems) {
        if (!EntryApplies(entry, personage->GetName(), name) || !m_items.HasItem(name))
            continue;
        const SItemFullId id(m_name, name);
        if (personage->GetItemInfo(id) && personage->GetItemActionCount(id) == 0)
            m_hintLists[1].push_back(name);
    }

    for (auto& list : m_hintLists)
        list.erase(std::unique(list.begin(), list.end()), list.end());

    for (const std::string& entry : m_hints.excludeItems) {
        if (!EntryApplies(entry, personage->GetName(), name))
            continue;
        for (auto& list : m_hintLists)
            list.erase(std::remove(list.begin(), list.end(), name), list.end());
    }
}

void CRoomBase::CollectHintTargets(
    const std::vector<CFindItemsGroup>& groups, bool quest, bool use, bool click)
{
    if (!quest && !click)
        return;
    for (const CFindItemsGroup& group : groups) {
        if (group.GetRemaining() == 0 || !group.IsVisible() || group.GetItems().empty())
            continue;
        // A group asks for one action: its first entry's.
        const int32_t kind = group.GetItems().front().GetType();
        size_t list = 0;
        if (kind == CFindItem::kPick && quest)
            list = 0;
        else if ((kind == CFindItem::kClick && click) || (kind == CFindItem::kUse && use))
            list = 1;
        else
            continue;
        for (const CFindItem& entry : group.GetItems()) {
            if (entry.IsFound() || !m_items.HasItem(entry.GetName()))
                continue;
            const CSpyItem* item = m_items.GetItem(entry.GetName());
            if (!item->IsVisible() || item->IsDisabled())
                continue;
            // A task on a locked item waits for its opener: until the personage holds it and may
            // use it there, the next thing to do is elsewhere (where the opener lies).
            if (item->IsLocked() && (!m_personage || !OpenerAtHand(*item, *m_personage)))
                continue;
            m_hintLists[list].push_back(entry.GetName());
        }
    }
}

void CRoomBase::ShowHint()
{
    for (;;) {
        if (std::all_of(m_hintLists.begin(), m_hintLists.end(),
                [](const std::vector<std::string>& list) { return list.empty(); }))
            return;
        std::vector<const std::string*> candidates;
        for (const auto& list : m_hintLists) {
            for (const std::string& name : list)
                if (!m_hintHistory.count(name))
                    candidates.push_back(&name);
            if (!candidates.empty())
                break;
        }
        if (!candidates.empty()) {
            // A copy: a room class's ShowHintForItem may rebuild the lists.
            const std::string chosen
                = *candidates[static_cast<size_t>(a_rand()) % candidates.size()];
            ShowHintForItem(chosen);
            return;
        }
        // Every listed name was shown already: the round starts again.
        m_hintHistory.clear();
    }
}

void CRoomBase::ShowHintForItem(const std::string& itemName)
{
    if (m_state != kPlaying || !m_items.HasItem(itemName))
        return;
    CSpyItem* item = m_items.GetItem(itemName);
    m_hintHistory.insert(itemName);
    m_runningHints[item] = 0.f;
    item->SetFlashMode(CSpyItem::kFlashRapid);
    if (aSoundBase* sound = GetSound("show_hint"))
        sound->Play(false, false);
}

void CRoomBase::UpdateHints(float dt)
{
    std::vector<CSpyItem*> expired;
    for (auto& [item, time] : m_runningHints) {
        time += dt;
        if (time >= kHintSeconds)
            expired.push_back(item);
    }
    for (CSpyItem* item : expired)
        StopHintForItem(item);
}

void CRoomBase::RenderHintRings()
{
    if (m_runningHints.empty())
        return;
    aImageManager* images = m_resources ? m_resources->GetImageManager() : nullptr;
    const aImage* star = images && images->Exists("star") ? images->GetImage("star") : nullptr;
    if (!star) {
        // The data lacks the picture; saying so every frame would flood the log.
        static bool reported = false;
        if (!reported) {
            reported = true;
            a_log("%s(). Image '%s' not found, hints are shown without stars",
                "CRoomBase::RenderHintRings", "star");
        }
        return;
    }
    for (const auto& [item, time] : m_runningHints) {
        const HintRing ring = HintRingAt(*item, star->getWidth(), star->getHeight(), time);
        const float step = kRoomBaseHintsTwoPi / static_cast<float>(ring.count);
        for (int i = 0; i < ring.count; ++i) {
            const float angle = time + static_cast<float>(i) * step;
            star->draw(ring.centreX + std::cos(angle) * ring.radius,
                ring.centreY + std::sin(angle) * ring.radius, ring.color, nullptr,
                kRoomBaseHintsTwoPi * 0.5f - angle, nullptr);
        }
    }
}

void CRoomBase::Skip()
{
    if (m_state != kPlaying)
        return;
    FlushFlyingItems();
    CPersonage* personage = m_personage;
    if (personage) {
        std::set<const CSpyItem*> clickUsed;
        for (int pass = 0; pass < kSkipMaxPasses; ++pass) {
            if (!SkipPass(*personage, clickUsed))
                break;
        }
    }
    UpdatePersonageInfo();
    if (m_propertys.m_puzzleRunning)
        ++m_skipCount;
}

bool CRoomBase::SkipPass(CPersonage& personage, std::set<const CSpyItem*>& clickUsed)
{
    // By index: the walk calls into the room's own operations, which may walk the items too.
    for (size_t i = 0; i < m_items.GetItems().size(); ++i) {
        CSpyItem* item = m_items.GetItems()[i].get();
        if (item->IsDisableCheat())
            continue;
        item->Update(0.f);
        personage.SetFocusedItem(item->GetName());
        if (!item->IsVisible())
            continue;
        const SItemFullId id = item->GetId();

        if (!item->IsLocked() && personage.IsItemUseful(id)) {
            PickItem(item, false);
            personage.OnPickFocusedItem();
            PutPickedItemToInventory();
        }

        if (!clickUsed.count(item) && !IsDoorClass(*item)) {
            if (personage.IsUseToOneself(id)) {
                if (item->ClickUse()) {
                    clickUsed.insert(item);
                    personage.OnClickAtFocusedItem(id);
                    return true;
                }
            } else {
                // Fetching the thought counts as examining the item for the tasks.
                (void)personage.GetThinkAboutFocusedItem();
            }
        }

        if (item->IsLocked()) {
            if (!OpenerAtHand(*item, personage))
                continue;
            const std::string used = item->GetUsedItem();
            CInventory& inventory = personage.GetInventory();
            // The inventory item leaves its slot only once the lock has taken it, so a refused
            // apply leaves the strip as it was and records nothing.
            if (!item->ApplyItem(used))
                continue;
            CSpyItem* applied = inventory.RemoveItem(used);
            personage.OnApplyItemToFocusedItem(used);
            if (applied && applied->IsNotVanishOnApply())
                inventory.AddItem(applied);
            return true;
        }
    }
    return false;
}
