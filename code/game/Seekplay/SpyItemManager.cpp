#include "Seekplay/SpyItemManager.h"

#include "Seekplay/SpyNames.h"
#include "Seekplay/SpyObject.h"
#include "kernel/a_file.h"
#include "kernel/a_options.h"
#include "kernel/a_section_view.h"
#include "util/a_log.h"
#include "util/a_scratch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// The first block of the items' storage; a room's build grows it a few times at most.
constexpr size_t kSpyItemManagerFirstStorageBlock = 16 * 1024;
// The items' texts are a few bytes for each item: the first block of their storage.
constexpr size_t kTextBlock = 4 * 1024;

} // namespace

CSpyItemManager::CSpyItemManager()
    : m_storage(kSpyItemManagerFirstStorageBlock)
    , m_texts(kTextBlock)
{
}

CSpyItemManager::~CSpyItemManager()
{
    DeleteItems();
}

CSpyItem* CSpyItemManager::GetItem(const std::string& name)
{
    CSpyItem* item = m_byName.Find(name);
    if (!item)
        a_log("CSpyItemManager::GetItem(). Cannot find item: %s", name.c_str());
    return item;
}

const CSpyItem* CSpyItemManager::GetItemConst(const std::string& name) const
{
    const CSpyItem* item = m_byName.Find(name);
    if (!item)
        a_log("CSpyItemManager::GetItemConst(). Cannot find item: %s", name.c_str());
    return item;
}

bool CSpyItemManager::HasItem(const std::string& name) const
{
    return m_byName.Find(name) != nullptr;
}

CSpyItem* CSpyItemManager::FindItem(std::string_view name) const
{
    return m_byName.Find(name);
}

const CSpyItemManager::ItemList* CSpyItemManager::LookupGroup(
    const GroupMap& map, std::string_view name)
{
    const auto found = map.find(name);
    return found == map.end() ? nullptr : &found->second;
}

const CSpyItemManager::ItemList* CSpyItemManager::GetGroup(std::string_view name) const
{
    return LookupGroup(m_groups, name);
}

const CSpyItemManager::ItemList* CSpyItemManager::GetISpyGroup(std::string_view name) const
{
    return LookupGroup(m_iSpyGroups, name);
}

bool CSpyItemManager::AddItem(CSpyItem* item)
{
    if (!item)
        return false;
    ItemPtr owned(item, Deleter { false });
    if (Append(owned))
        return true;
    owned.release();
    return false;
}

bool CSpyItemManager::Append(ItemPtr& item)
{
    const std::string& name = item->GetName();
    if (m_byName.Add(name, item.get())) {
        a_log("CSpyItemManager::AddItem(). Error, item '%s' already exist!", name.c_str());
        return false;
    }
    if (name.compare(0, 3, "#S_") == 0)
        ++m_shadowNames;
    m_items.push_back(std::move(item));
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
    // By index, the list measured again at every step.
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->Reset();
    for (const auto& item : m_items)
        item->TryUnlock();
    m_drawOrder.clear();
    for (const auto& item : m_items)
        m_drawOrder.push_back(item.get());
}

void CSpyItemManager::DeleteItems()
{
    m_drawOrder.clear();
    m_byName.Clear();
    m_shadowNames = 0;
    m_groups.clear();
    m_iSpyGroups.clear();
    m_items.clear();
    m_cursor = 0;
    // Only now that no item lives in it or views its texts.
    m_storage.release();
    m_texts.release();
    // The items pointed to their objects, so the objects go after them.
    m_objects.DeleteObjects();
}

// ---- Item files --------------------------------------------------------------------------------

namespace {

using KeyView = aSectionView::Key;

// One section of an item file, viewed in the file's text: the merge sets keys and adds sections
// without copying any text, and an item's keys are copied once, when the item reads them. The
// pairs lie in room the section list gives it; a section that outgrows that room, or a section
// the merge adds, keeps its pairs in a vector of its own, whose storage moves with the section.
class ItemSection {
public:
    explicit ItemSection(std::string_view sectionName) : name(sectionName) {}
    // The pairs in `room`, which holds `capacity` pairs and outlives the section.
    ItemSection(std::string_view sectionName, std::span<const KeyView> pairs, KeyView* room,
        size_t capacity)
        : name(sectionName), m_keys(room), m_count(pairs.size()), m_room(capacity)
    {
        std::copy(pairs.begin(), pairs.end(), room);
    }
    ItemSection(ItemSection&&) = default;
    ItemSection& operator=(ItemSection&&) = default;
    ItemSection(const ItemSection&) = delete;
    ItemSection& operator=(const ItemSection&) = delete;

    // In file order; duplicates are kept and lookups find the first.
    std::span<const KeyView> Keys() const { return {m_keys, m_count}; }

    // The value of the first pair with the key, or null.
    const std::string_view* Find(std::string_view key) const
    {
        return aSectionView(name, Keys()).Find(key);
    }
    // The first pair with the key gets the value; without one a pair is appended.
    void Set(std::string_view key, std::string_view value)
    {
        for (size_t i = 0; i < m_count; ++i) {
            if (m_keys[i].first == key) {
                m_keys[i].second = value;
                return;
            }
        }
        if (m_count == m_room) {
            std::vector<KeyView> grown(std::max<size_t>(4, m_count * 2));
            std::copy(m_keys, m_keys + m_count, grown.begin());
            m_own.swap(grown);
            m_keys = m_own.data();
            m_room = m_own.size();
        }
        m_keys[m_count++] = KeyView(key, value);
    }
    // Copies of the pairs, in storage of its own that is kept from one call to the next.
    void AssignCopy(std::string_view sectionName, std::span<const KeyView> pairs)
    {
        name = sectionName;
        if (m_own.size() < pairs.size())
            m_own.resize(pairs.size());
        std::copy(pairs.begin(), pairs.end(), m_own.begin());
        m_keys = m_own.data();
        m_count = pairs.size();
        m_room = m_own.size();
    }

    std::string_view name;

private:
    KeyView* m_keys = nullptr;
    size_t m_count = 0;
    size_t m_room = 0;
    std::vector<KeyView> m_own;
};

// Item names and object names meet in upper and lower case: only A-Z and a-z change, whatever
// the bytes above 127 mean.
void AssignAsciiUpper(std::string& text, std::string_view view)
{
    text.assign(view);
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

std::string AsciiLower(std::string_view view)
{
    std::string text(view);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The sections of an item file in file order, viewed in its text (and its includes' texts), which
// the list keeps.
class SectionList {
public:
    // A missing file, or a file without a folder to lie in, counts as empty, silently.
    void Read(const std::string& folder, const char* fileName)
    {
        if (folder.empty())
            return;
        const std::string path = folder + fileName;
        if (!file_canOpen(path))
            return;
        m_file = std::make_unique<aFile>(path);
        m_views.Parse(
            std::string_view(reinterpret_cast<const char*>(m_file->GetData()), m_file->GetSize()),
            path);
        const std::vector<aOptionsFile::Views::Section>& parsed = m_views.GetSections();
        // Each section's pairs with room for one more, the hidden-object flag most sections
        // get, all in one block that is never resized.
        size_t pairs = 0;
        for (const aOptionsFile::Views::Section& view : parsed)
            pairs += view.keys.size() + 1;
        m_pairs = std::make_unique_for_overwrite<KeyView[]>(pairs);
        m_sections.reserve(parsed.size());
        KeyView* room = m_pairs.get();
        for (const aOptionsFile::Views::Section& view : parsed) {
            m_sections.emplace_back(view.name, view.keys, room, view.keys.size() + 1);
            room += view.keys.size() + 1;
        }
    }

    std::vector<ItemSection>& Sections() { return m_sections; }
    const std::vector<ItemSection>& Sections() const { return m_sections; }

private:
    std::unique_ptr<aFile> m_file;
    aOptionsFile::Views m_views;
    std::unique_ptr<KeyView[]> m_pairs;
    std::vector<ItemSection> m_sections;
};

// Every section of items.ini is a hidden object of the search unless items_ext.ini makes an
// item of that name a quest item.
void FlagISpyItems(SectionList& items, const SectionList& ext)
{
    std::unordered_set<std::string_view> questItems;
    for (const ItemSection& section : ext.Sections())
        if (section.Find("IsQuestItem"))
            questItems.insert(section.name);
    // Most rooms' extensions make no quest item: then no name is hashed.
    for (ItemSection& section : items.Sections())
        if (questItems.empty() || !questItems.count(section.name))
            section.Set("IsISpyItem", "1");
}

// items_ext.ini adds to, overrides and adds items of items.ini, key by key. A new item takes the
// object named like it in lower case when the room has one; that name is kept in `made`.
void MergeExtension(SectionList& items, const SectionList& ext, const CSpyObjManager& objects,
    std::deque<std::string>& made)
{
    // Most rooms have no extension: then no section name is hashed.
    if (ext.Sections().empty())
        return;
    // The sections of items.ini that the extension names (a name may stand for several); the
    // extension is small, so only its names are indexed, viewed in its sections.
    std::unordered_map<std::string_view, std::vector<size_t>> targets;
    std::vector<std::vector<size_t>*> targetsOf; // by extension section
    targetsOf.reserve(ext.Sections().size());
    for (const ItemSection& extSection : ext.Sections())
        targetsOf.push_back(&targets.try_emplace(extSection.name).first->second);
    std::vector<ItemSection>& sections = items.Sections();
    for (size_t i = 0; i < sections.size(); ++i) {
        const auto found = targets.find(sections[i].name);
        if (found != targets.end())
            found->second.push_back(i);
    }
    for (size_t e = 0; e < ext.Sections().size(); ++e) {
        const ItemSection& extSection = ext.Sections()[e];
        std::vector<size_t>& indices = *targetsOf[e];
        for (const auto& [key, value] : extSection.Keys()) {
            if (indices.empty()) {
                indices.push_back(sections.size());
                sections.emplace_back(extSection.name);
                std::string objectName = AsciiLower(extSection.name);
                if (objects.HasObject(objectName))
                    sections.back().Set("Object", made.emplace_back(std::move(objectName)));
            }
            for (const size_t index : indices)
                sections[index].Set(key, value);
        }
    }
}

// The values of a section's object keys, each that of the key's first pair; "" without one.
struct ItemObjectKeys {
    std::string_view object; // Object
    std::string_view hover; // ObjectOnMouseHover
    std::string_view locked; // ObjectOnItemLocked
};

// The final file's layout asks each section for its object keys several times: one walk over the
// pairs answers them all.
ItemObjectKeys ReadObjectKeys(const ItemSection& section)
{
    static constexpr std::string_view kObject = "Object";
    static constexpr std::string_view kHover = "ObjectOnMouseHover";
    static constexpr std::string_view kLocked = "ObjectOnItemLocked";
    static_assert(kHover.size() == kLocked.size());
    ItemObjectKeys keys;
    bool object = false;
    bool hover = false;
    bool locked = false;
    for (const auto& [key, value] : section.Keys()) {
        if (key.size() == kObject.size()) {
            if (!object && key == kObject) {
                keys.object = value;
                object = true;
            }
        } else if (key.size() == kHover.size()) {
            if (!hover && key == kHover) {
                keys.hover = value;
                hover = true;
            } else if (!locked && key == kLocked) {
                keys.locked = value;
                locked = true;
            }
        }
    }
    return keys;
}

// The merged sections that own the objects: which section names each object (a later section
// takes an object from an earlier one), how many objects each section's Object list names, and
// each section's object keys. Names are viewed in the sections, which outlive it and are not
// changed while it is used.
class ObjectOwners {
public:
    ObjectOwners(const std::vector<ItemSection>& sections, size_t objectCount)
        : m_listSize(sections.size(), 0)
    {
        // Nearly every object of a room is named by one section.
        a_name_slots::Grow(m_owner, std::max(sections.size(), objectCount), kOwned);
        m_keys.reserve(sections.size());
        std::vector<std::string_view> names;
        for (size_t i = 0; i < sections.size(); ++i) {
            const ItemObjectKeys& keys = m_keys.emplace_back(ReadObjectKeys(sections[i]));
            names.clear();
            SplitListViews(keys.object, names);
            m_listSize[i] = names.size();
            for (const std::string_view name : names)
                SetOwner(name, i);
            for (const std::string_view name : { keys.hover, keys.locked })
                if (!name.empty())
                    SetOwner(name, i);
        }
    }

    // The section that owns the object, or null.
    const size_t* Owner(std::string_view object) const
    {
        const OwnerSlot& slot = m_owner[a_name_slots::Probe(m_owner, object, kOwned)];
        return kOwned(slot) ? &slot.section : nullptr;
    }
    size_t ListSize(size_t section) const { return m_listSize[section]; }
    const ItemObjectKeys& Keys(size_t section) const { return m_keys[section]; }

private:
    static constexpr size_t kNoOwner = SIZE_MAX;
    struct OwnerSlot {
        std::string_view name;
        size_t section = kNoOwner;
    };
    static constexpr auto kOwned = [](const OwnerSlot& slot) { return slot.section != kNoOwner; };

    // A later section takes the object from an earlier one.
    void SetOwner(std::string_view object, size_t section)
    {
        if (m_owned + 1 > m_owner.size() / 2)
            a_name_slots::Grow(m_owner, m_owned + 1, kOwned);
        OwnerSlot& slot = m_owner[a_name_slots::Probe(m_owner, object, kOwned)];
        if (!kOwned(slot))
            ++m_owned;
        slot = OwnerSlot {object, section};
    }

    std::vector<OwnerSlot> m_owner; // by object name
    size_t m_owned = 0;
    std::vector<size_t> m_listSize; // by section index
    std::vector<ItemObjectKeys> m_keys; // by section index
};

// One section of the final item file: a merged section under its own name; for an object of a
// several-object section, that section under the object's upper-case name with Object and
// ISpyGroup set; for an object that no section names, a section of its own.
struct FinalEntry {
    static constexpr size_t kNoSection = SIZE_MAX;
    size_t section;             // kNoSection: the object has no owner
    const std::string* object;  // the object of a several-object section or without owner
};

// The final item file, one section per object of the room in the objects' order (the draw order
// as authored), then the items without objects in file order.
std::vector<FinalEntry> FinalEntries(
    const std::vector<ItemSection>& sections, CSpyObjManager& objects)
{
    const ObjectOwners owners(sections, objects.GetCount());
    std::vector<FinalEntry> entries;
    entries.reserve(objects.GetCount() + sections.size());
    for (objects.BeginIterate(); !objects.IsIterateEnd(); objects.IterateNext()) {
        const std::string& objectName = objects.GetIterateObject()->GetName();
        const size_t* ownerIndex = owners.Owner(objectName);
        if (!ownerIndex) {
            entries.push_back({FinalEntry::kNoSection, &objectName});
            continue;
        }
        const ItemObjectKeys& owner = owners.Keys(*ownerIndex);
        // Hover and locked objects are shown by their item, never items of their own.
        if (owner.hover == objectName || owner.locked == objectName)
            continue;
        const bool several = owners.ListSize(*ownerIndex) >= 2;
        entries.push_back({*ownerIndex, several ? &objectName : nullptr});
    }
    for (size_t i = 0; i < sections.size(); ++i)
        if (owners.Keys(i).object.empty())
            entries.push_back({i, nullptr});
    return entries;
}

// The entry's section of the final file. Sections the file has are viewed as they are; the others
// are made in `made` (named in `name`), whose storage is kept from one item to the next.
aSectionView EntrySection(const std::vector<ItemSection>& sections, const FinalEntry& entry,
    std::string& name, ItemSection& made)
{
    if (entry.section == FinalEntry::kNoSection) {
        AssignAsciiUpper(name, *entry.object);
        const KeyView object("Object", *entry.object);
        made.AssignCopy(name, { &object, 1 });
        return aSectionView(made.name, made.Keys());
    }
    const ItemSection& source = sections[entry.section];
    if (!entry.object)
        return aSectionView(source.name, source.Keys());
    // Each object of a list becomes an item of its own, grouped under the owner's name.
    AssignAsciiUpper(name, *entry.object);
    made.AssignCopy(name, source.Keys());
    made.Set("Object", *entry.object);
    made.Set("ISpyGroup", source.name);
    return aSectionView(made.name, made.Keys());
}

} // namespace

void CSpyItemManager::CreateItems(CRoomsManager* rooms, const std::string& roomName,
    const std::string& dataFolder, const std::string& extFolder, const std::string& objectsPath,
    const std::string& layoutsPath)
{
    m_saveName = "SpyItemManager : " + roomName;
    m_rooms = rooms;
    // A room loaded again builds its items afresh; they point to the objects, which go first.
    DeleteItems();
    m_objects.CreateObjects(objectsPath, layoutsPath, roomName, dataFolder);

    SectionList items;
    SectionList ext;
    std::deque<std::string> made;
    items.Read(dataFolder, SpyNames::kItemsIni);
    ext.Read(extFolder, SpyNames::kItemsExtIni);
    FlagISpyItems(items, ext);
    MergeExtension(items, ext, m_objects, made);

    const std::vector<FinalEntry> entries = FinalEntries(items.Sections(), m_objects);
    m_byName.Reserve(m_byName.Size() + entries.size());
    std::string name;
    ItemSection scratch(name);
    PlacementCache classes;
    for (const FinalEntry& entry : entries)
        CreateItemFrom(EntrySection(items.Sections(), entry, name, scratch), roomName, classes);
    LinkItems();
}

void CSpyItemManager::CreateItemFrom(
    const aSectionView& section, const std::string& roomName, PlacementCache& classes)
{
    SItemFullId id;
    id.room = roomName;
    id.item = section.Name();
    const std::string_view* classValue = section.Find("Class");
    const std::string_view classKey = classValue ? *classValue : std::string_view("Item");
    ItemPtr item = Make(classKey, m_storage, &classes);
    if (!item) {
        a_log("CSpyObjManager::CreateItems(). Not find class '%s' for item '%s'",
            std::string(classKey).c_str(), id.ToString().c_str());
        return;
    }
    item->Init(id, m_rooms, this, &m_objects);
    item->OneTimeInit(section);
    if (classKey != item->GetClassName())
        a_log("Warning, class '%s' return difference names in methods GetClassStaticName() "
              "and GetClassName().",
            std::string(classKey).c_str());
    Append(item);
}

void CSpyItemManager::LinkItems()
{
    m_groups.clear();
    m_iSpyGroups.clear();
    for (BeginIterate(); !IsIterateEnd(); IterateNext()) {
        CSpyItem* item = GetIterateItem();
        item->LinkObjects();
        AddToGroups(item);
    }
}

void CSpyItemManager::AddToGroups(CSpyItem* item)
{
    if (const std::string_view group = item->GroupView(); !group.empty())
        m_groups[group].push_back(item);
    if (const std::string_view iSpyGroup = item->ISpyGroupView(); !iSpyGroup.empty())
        m_iSpyGroups[iSpyGroup].push_back(item);
}

// ---- Run-time items ----------------------------------------------------------------------------

CSpyItem* CSpyItemManager::CreateEmptyItem(const SItemFullId& id, const aVector2& position,
    uint32_t width, uint32_t height, bool visible)
{
    if (HasItem(id.item)) {
        a_log("CSpyItemManager::CreateEmptyItem(). Error, item '%s' already exist!", id.item.c_str());
        return nullptr;
    }
    CSpyObject* object
        = m_objects.CreateEmptyObject(AsciiLower(id.item), id.room, position, width, height);
    ItemPtr item = Place<CSpyItem>(m_storage);
    item->Init(id, m_rooms, this, &m_objects);
    item->SetMainObject(object, object ? object->GetName() : std::string());
    item->SetVisible(visible);
    CSpyItem* made = item.get();
    return Append(item) ? made : nullptr;
}

CSpyItem* CSpyItemManager::CloneItem(const std::string& sourceName, const std::string& newName,
    const aVector2* position, const uint32_t* color)
{
    if (HasItem(newName)) {
        a_log("CSpyItemManager::CloneItem(). Error, item '%s' already exist!", newName.c_str());
        return nullptr;
    }
    const CSpyItem* source = GetItem(sourceName);
    if (!source)
        return nullptr;
    // The item first, so that a kind that cannot be made leaves no orphan object behind.
    ItemPtr item = Make(source->GetClassName(), m_storage);
    if (!item)
        return nullptr;
    CSpyObject* object = nullptr;
    if (source->GetMainObject() && !newName.empty())
        object = m_objects.CloneObject(
            source->GetMainObject()->GetName(), AsciiLower(newName), position, color);
    item->CopyFrom(*source);
    item->SetName(newName);
    item->SetMainObject(object, object ? object->GetName() : std::string());
    CSpyItem* made = item.get();
    if (!Append(item))
        return nullptr;
    AddToGroups(made);
    return made;
}

// ---- Save record -------------------------------------------------------------------------------

void CSpyItemManager::SaveChildren(SaveLoadSystem& system)
{
    system.SaveEntity(m_objects);
}

void CSpyItemManager::LoadChildren(SaveLoadSystem& system)
{
    system.LoadEntity(m_objects);
}

void CSpyItemManager::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    out.writeU32(static_cast<uint32_t>(m_items.size()));
    for (const ItemPtr& item : m_items) {
        out.writeString(item->GetName());
        item->SaveSelf(system, out);
    }
    // The walk is left at its end, as a walk by the cursor leaves it.
    m_cursor = m_items.size();
    out.writeU32(static_cast<uint32_t>(m_drawOrder.size()));
    for (const CSpyItem* item : m_drawOrder)
        out.writeString(item->GetName());
}

namespace {

// One saved item read and checked: its name, viewed in the record's bytes, and its payload.
struct SavedItem {
    std::string_view name;
    CSpyItem::SavedPayload payload;
};

// Reads the whole record without applying anything: counts against the bytes left, every name
// ended, every payload of the item layout. False when anything does not fit.
bool ReadRecord(
    aByteReader& in, std::vector<SavedItem>& items, std::vector<std::string_view>& drawOrder)
{
    // An entry holds at least a name's zero byte and an item payload with empty user data and
    // no animation sound.
    constexpr size_t kMinEntry = 1 + 30;
    const uint32_t count = in.readU32();
    if (in.failed() || count > in.remaining() / kMinEntry)
        return false;
    items.resize(count);
    for (SavedItem& item : items) {
        item.name = in.readStringView();
        if (in.failed() || !CSpyItem::ReadPayload(in, item.payload))
            return false;
    }
    const uint32_t drawCount = in.readU32();
    if (in.failed() || drawCount > in.remaining())
        return false;
    drawOrder.resize(drawCount);
    for (std::string_view& name : drawOrder) {
        name = in.readStringView();
        if (in.failed())
            return false;
    }
    return true;
}

} // namespace

void CSpyItemManager::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    (void)system;
    aByteReader check = in;
    aScratchList<SavedItem, CSpyItemManager> savedList;
    aScratchList<std::string_view, CSpyItemManager> drawList;
    std::vector<SavedItem>& saved = *savedList;
    std::vector<std::string_view>& drawNames = *drawList;
    if (!ReadRecord(check, saved, drawNames)) {
        in.fail();
        return;
    }
    in.skip(check.position() - in.position());

    // A record saved from these items names them in creation order: an entry is first compared
    // with the item at its place, which, names being unique, is the item the name map would
    // answer (and an item renamed since it was added is found there).
    for (size_t i = 0; i < saved.size(); ++i) {
        const SavedItem& entry = saved[i];
        CSpyItem* item = i < m_items.size() ? m_items[i].get() : nullptr;
        if (!item || item->GetName() != entry.name)
            item = m_byName.Find(entry.name);
        // Items no longer in the room were only checked; their state has nowhere to go. Every
        // kind reads the same payload, so the one read above is applied as it is.
        if (item)
            item->ApplyPayload(entry.payload);
    }

    // The saved drawing order, each item once, where it is named first.
    std::vector<CSpyItem*> drawn;
    std::unordered_set<const CSpyItem*> named;
    drawn.reserve(drawNames.size());
    for (size_t i = 0; i < drawNames.size(); ++i) {
        CSpyItem* item = i < m_drawOrder.size() ? m_drawOrder[i] : nullptr;
        if (!item || item->GetName() != drawNames[i])
            item = GetItem(std::string(drawNames[i]));
        if (item && named.insert(item).second)
            drawn.push_back(item);
    }
    // An item the room draws that the saved order does not name (the room's data gained it since,
    // or the save was made while the room's item file could not be read) is drawn where the room's
    // own order puts it: right after the nearest item before it there that the save names, or
    // first when there is none. A save never hides an item of the room.
    std::vector<CSpyItem*> order;
    order.reserve(std::max(drawn.size(), m_drawOrder.size()));
    std::unordered_map<const CSpyItem*, std::vector<CSpyItem*>> following;
    const CSpyItem* before = nullptr;
    for (CSpyItem* item : m_drawOrder) {
        if (named.count(item))
            before = item;
        else if (before)
            following[before].push_back(item);
        else
            order.push_back(item);
    }
    for (CSpyItem* item : drawn) {
        order.push_back(item);
        if (const auto found = following.find(item); found != following.end())
            order.insert(order.end(), found->second.begin(), found->second.end());
    }
    m_drawOrder.assign(order.begin(), order.end());
}
