#include "Seekplay/SpyItemManager.h"

#include "Seekplay/SpyObject.h"
#include "kernel/a_file.h"
#include "kernel/a_options.h"
#include "util/a_log.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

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

// ---- Item files --------------------------------------------------------------------------------

namespace {

using KeyList = std::vector<std::pair<std::string, std::string>>;
// One section of an item file, copied out of the INI reader so that the merge can reach any
// section by name without the reader's linear section search.
using ItemSection = aOptionsFile::Section;

// The value of the first pair with the key, or "" without one.
const std::string& KeyValue(const ItemSection& section, const std::string& key)
{
    static const std::string empty;
    const std::string* value = section.Find(key);
    return value ? *value : empty;
}

// The first pair with the key gets the value; a section without the key gets a new pair.
void SetKey(KeyList& keys, const std::string& key, const std::string& value)
{
    for (auto& pair : keys) {
        if (pair.first == key) {
            pair.second = value;
            return;
        }
    }
    keys.emplace_back(key, value);
}

// Item names and object names meet in upper and lower case: only A-Z and a-z change, whatever
// the bytes above 127 mean.
std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The sections of an item file in file order, indexed by name (a name may stand for several).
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
        aOptionsFile ini(path);
        for (ini.FirstSection(); !ini.IsEnd(); ini.NextSection()) {
            ItemSection& section = m_sections[Add(ini.GetSectionName())];
            for (ini.FirstKey(); !ini.IsKeyEnd(); ini.NextKey())
                section.keys.emplace_back(ini.GetKeyName(), ini.GetKeyValue());
        }
    }

    // Appends an empty section and answers its index.
    size_t Add(const std::string& name)
    {
        m_sections.push_back(ItemSection{name, {}});
        m_byName[name].push_back(m_sections.size() - 1);
        return m_sections.size() - 1;
    }

    // Every section of the name, in file order; null when there is none.
    const std::vector<size_t>* Find(const std::string& name) const
    {
        const auto found = m_byName.find(name);
        return found == m_byName.end() ? nullptr : &found->second;
    }

    std::vector<ItemSection>& Sections() { return m_sections; }
    const std::vector<ItemSection>& Sections() const { return m_sections; }

private:
    std::vector<ItemSection> m_sections;
    std::unordered_map<std::string, std::vector<size_t>> m_byName;
};

// Every section of items.ini is a hidden object of the search unless items_ext.ini makes an
// item of that name a quest item.
void FlagISpyItems(SectionList& items, const SectionList& ext)
{
    std::unordered_set<std::string> questItems;
    for (const ItemSection& section : ext.Sections())
        if (section.Find("IsQuestItem"))
            questItems.insert(section.name);
    for (ItemSection& section : items.Sections())
        if (!questItems.count(section.name))
            SetKey(section.keys, "IsISpyItem", "1");
}

// items_ext.ini adds to, overrides and adds items of items.ini, key by key. A new item takes the
// object named like it in lower case when the room has one.
void MergeExtension(SectionList& items, const SectionList& ext, const CSpyObjManager& objects)
{
    for (const ItemSection& extSection : ext.Sections()) {
        for (const auto& [key, value] : extSection.keys) {
            const std::vector<size_t>* targets = items.Find(extSection.name);
            if (!targets) {
                const size_t added = items.Add(extSection.name);
                const std::string objectName = AsciiLower(extSection.name);
                if (objects.HasObject(objectName))
                    SetKey(items.Sections()[added].keys, "Object", objectName);
                targets = items.Find(extSection.name);
            }
            for (const size_t index : *targets)
                SetKey(items.Sections()[index].keys, key, value);
        }
    }
}

// Appends sections to the final item file, keeping the last one current so that keys go into
// it without the reader's linear section search.
class FinalFileWriter {
public:
    explicit FinalFileWriter(aOptionsFile& file) : m_file(file) {}

    void Begin(const std::string& name)
    {
        m_file.AddSection(name);
        if (m_started) {
            m_file.NextSection();
        } else {
            m_file.FirstSection();
            m_started = true;
        }
    }
    void Set(const std::string& key, const std::string& value) { m_file.SetString(key, value); }
    // The section's keys; of a key given twice the first value is kept, as its readers saw it.
    void CopyKeys(const KeyList& keys)
    {
        for (const auto& [key, value] : keys)
            if (!m_file.HasKey(key))
                m_file.SetString(key, value);
    }

private:
    aOptionsFile& m_file;
    bool m_started = false;
};

// The merged sections that own the objects: which section names each object (a later section
// takes an object from an earlier one), and each section's Object list. Names are viewed in the
// lists and sections, which outlive it.
struct ObjectOwners {
    std::vector<std::vector<std::string>> objectLists; // by section index
    std::unordered_map<std::string_view, size_t> owner; // object name → section index

    explicit ObjectOwners(const std::vector<ItemSection>& sections) : objectLists(sections.size())
    {
        for (size_t i = 0; i < sections.size(); ++i)
            if (const std::string* list = sections[i].Find("Object"))
                SplitList(*list, objectLists[i]);
        owner.reserve(sections.size());
        for (size_t i = 0; i < sections.size(); ++i) {
            for (const std::string& name : objectLists[i])
                owner[name] = i;
            for (const char* key : {"ObjectOnMouseHover", "ObjectOnItemLocked"}) {
                const std::string& name = KeyValue(sections[i], key);
                if (!name.empty())
                    owner[name] = i;
            }
        }
    }
};

// One section of the final file per object of the room, in the objects' order (the draw order
// as authored); then the items without objects in file order.
void BuildFinalFile(const std::vector<ItemSection>& sections, CSpyObjManager& objects,
    aOptionsFile& finalFile)
{
    const ObjectOwners owners(sections);
    FinalFileWriter writer(finalFile);
    for (objects.BeginIterate(); !objects.IsIterateEnd(); objects.IterateNext()) {
        const std::string& objectName = objects.GetIterateObject()->GetName();
        const auto found = owners.owner.find(objectName);
        if (found == owners.owner.end()) {
            writer.Begin(AsciiUpper(objectName));
            writer.Set("Object", objectName);
            continue;
        }
        const ItemSection& owner = sections[found->second];
        // Hover and locked objects are shown by their item, never items of their own.
        if (KeyValue(owner, "ObjectOnMouseHover") == objectName
            || KeyValue(owner, "ObjectOnItemLocked") == objectName)
            continue;
        if (owners.objectLists[found->second].size() < 2) {
            writer.Begin(owner.name);
            writer.CopyKeys(owner.keys);
            continue;
        }
        // Owned and not hover or locked: the object is in the owner's list. Each object of a
        // list becomes an item of its own, grouped under the owner's name.
        writer.Begin(AsciiUpper(objectName));
        writer.CopyKeys(owner.keys);
        writer.Set("Object", objectName);
        writer.Set("ISpyGroup", owner.name);
    }
    for (const ItemSection& section : sections) {
        if (!KeyValue(section, "Object").empty())
            continue;
        writer.Begin(section.name);
        writer.CopyKeys(section.keys);
    }
}

} // namespace

void CSpyItemManager::CreateItems(CRoomsManager* rooms, const std::string& roomName,
    const std::string& dataFolder, const std::string& extFolder, const std::string& objectsPath,
    const std::string& layoutsPath)
{
    m_saveName = "SpyItemManager : " + roomName;
    m_rooms = rooms;
    m_objects.CreateObjects(objectsPath, layoutsPath, roomName, dataFolder);

    SectionList items;
    SectionList ext;
    items.Read(dataFolder, "items.ini");
    ext.Read(extFolder, "items_ext.ini");
    FlagISpyItems(items, ext);
    MergeExtension(items, ext, m_objects);

    aOptionsFile finalFile;
    BuildFinalFile(items.Sections(), m_objects, finalFile);
    CreateItemsFrom(finalFile, roomName);
    LinkItems();
}

void CSpyItemManager::CreateItemsFrom(aOptionsFile& finalFile, const std::string& roomName)
{
    for (finalFile.FirstSection(); !finalFile.IsEnd(); finalFile.NextSection()) {
        const SItemFullId id(roomName, finalFile.GetSectionName());
        const std::string classKey = finalFile.GetStringDef("Class", "Item");
        std::unique_ptr<CSpyItem> item(Create(classKey));
        if (!item) {
            a_log("CSpyObjManager::CreateItems(). Not find class '%s' for item '%s'",
                classKey.c_str(), id.ToString().c_str());
            continue;
        }
        item->Init(id, m_rooms, this, &m_objects);
        item->OneTimeInit(finalFile);
        if (classKey != item->GetClassName())
            a_log("Warning, class '%s' return difference names in methods GetClassStaticName() "
                  "and GetClassName().",
                classKey.c_str());
        if (AddItem(item.get()))
            item.release();
    }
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
    const std::string group = item->GetGroup();
    if (!group.empty())
        m_groups[group].push_back(item);
    const std::string iSpyGroup = item->GetISpyGroup();
    if (!iSpyGroup.empty())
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
    auto item = std::make_unique<CSpyItem>();
    item->Init(id, m_rooms, this, &m_objects);
    item->SetMainObject(object, object ? object->GetName() : std::string());
    item->SetVisible(visible);
    if (!AddItem(item.get()))
        return nullptr;
    return item.release();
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
    std::unique_ptr<CSpyItem> item(Create(source->GetClassName()));
    if (!item)
        return nullptr;
    CSpyObject* object = nullptr;
    if (source->GetMainObject() && !newName.empty())
        object = m_objects.CloneObject(
            source->GetMainObject()->GetName(), AsciiLower(newName), position, color);
    item->CopyFrom(*source);
    item->SetName(newName);
    item->SetMainObject(object, object ? object->GetName() : std::string());
    if (!AddItem(item.get()))
        return nullptr;
    AddToGroups(item.get());
    return item.release();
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
    for (BeginIterate(); !IsIterateEnd(); IterateNext()) {
        CSpyItem* item = GetIterateItem();
        out.writeString(item->GetName());
        item->SaveSelf(system, out);
    }
    out.writeU32(static_cast<uint32_t>(m_drawOrder.size()));
    for (const CSpyItem* item : m_drawOrder)
        out.writeString(item->GetName());
}

namespace {

// One saved item: its name and where its payload lies in the record.
struct SavedItem {
    std::string name;
    const uint8_t* payload;
    size_t length;
};

// Steps over the whole record without applying anything: counts against the bytes left, every
// name ended, every payload of the item layout. False when anything does not fit.
bool ReadRecord(aByteReader& in, std::vector<SavedItem>& items, std::vector<std::string>& drawOrder)
{
    const uint32_t count = in.readU32();
    if (in.failed() || count > in.remaining())
        return false;
    items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::string name = in.readString();
        const uint8_t* payload = in.cursor();
        if (in.failed() || !CSpyItem::CheckPayload(in) || in.failed())
            return false;
        items.push_back(SavedItem{std::move(name), payload, static_cast<size_t>(in.cursor() - payload)});
    }
    const uint32_t drawCount = in.readU32();
    if (in.failed() || drawCount > in.remaining())
        return false;
    drawOrder.reserve(drawCount);
    for (uint32_t i = 0; i < drawCount; ++i) {
        drawOrder.push_back(in.readString());
        if (in.failed())
            return false;
    }
    return true;
}

} // namespace

void CSpyItemManager::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    aByteReader check = in;
    std::vector<SavedItem> saved;
    std::vector<std::string> drawNames;
    if (!ReadRecord(check, saved, drawNames)) {
        in.fail();
        return;
    }
    in.skip(check.position() - in.position());

    for (const SavedItem& entry : saved) {
        // Items no longer in the room were only checked; their state has nowhere to go.
        const auto found = m_byName.find(entry.name);
        if (found == m_byName.end())
            continue;
        aByteReader payload(entry.payload, entry.length);
        found->second->LoadSelf(system, payload);
        // The payload passed the item's own check, so this only reports a kind whose reading
        // disagrees with that check.
        if (payload.failed())
            in.fail();
    }

    std::deque<CSpyItem*> drawOrder;
    std::unordered_set<const CSpyItem*> drawn;
    for (const std::string& name : drawNames) {
        CSpyItem* item = GetItem(name);
        if (item && drawn.insert(item).second)
            drawOrder.push_back(item);
    }
    m_drawOrder.swap(drawOrder);
}
