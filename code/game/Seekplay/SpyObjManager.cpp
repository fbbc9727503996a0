#include "Seekplay/SpyObjManager.h"

#include "Seekplay/SpyObjImage.h"

#include "kernel/a_file.h"
#include "kernel/a_options.h"
#include "kernel/a_section_view.h"
#include "kernel/a_stringlist.h"
#include "util/a_log.h"
#include "util/a_scratch.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The first block of the objects' storage; a room's build grows it a few times at most.
constexpr size_t kSpyObjManagerFirstStorageBlock = 16 * 1024;
} // namespace

CSpyObjManager::CSpyObjManager()
    : m_storage(kSpyObjManagerFirstStorageBlock)
{
}

CSpyObjManager::~CSpyObjManager()
{
    Clear();
}

void CSpyObjManager::Append(ObjectPtr object)
{
    const std::string& name = object->GetName();
    if (m_firstByName.Add(name, object.get()))
        m_laterByName[name].push_back(object.get());
    m_objects.push_back(std::move(object));
}

void CSpyObjManager::Clear()
{
    m_objects.clear();
    m_firstByName.Clear();
    m_laterByName.clear();
    m_cursor = 0;
    // Only now that no object lives in it.
    m_storage.release();
}

CSpyObject* CSpyObjManager::GetObject(std::string_view name)
{
    CSpyObject* found = m_firstByName.Find(name);
    if (!found)
        a_log("CSpyObjManager::GetObject(). Cannot find object: %.*s",
            static_cast<int>(name.size()), name.data());
    return found;
}

bool CSpyObjManager::HasObject(const std::string& name) const
{
    return m_firstByName.Find(name) != nullptr;
}

CSpyObject* CSpyObjManager::CreateEmptyObject(const std::string& name, const std::string& roomName,
    const aVector2& defaultPosition, uint32_t width, uint32_t height)
{
    ObjectPtr object = Place<CSpyObject>(m_storage);
    object->InitRect(name, roomName, defaultPosition, width, height);
    CSpyObject* result = object.get();
    Append(std::move(object));
    return result;
}

// ---- Object description files ---------------------------------------------------------------

namespace {

// A saved entry holds at least its name's zero byte and a plain object's payload.
constexpr size_t kMinEntrySize = 1 + CSpyObject::kPayloadSize;

// The blank, then '\t' to '\r' (tab, line feed, vertical tab, form feed, carriage return).
inline bool IsWhite(char c)
{
    return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

inline const char* SkipWhite(const char* at, const char* end)
{
    while (at != end && IsWhite(*at))
        ++at;
    return at;
}

inline const char* TrimWhiteBack(const char* begin, const char* end)
{
    while (end != begin && IsWhite(end[-1]))
        --end;
    return end;
}

inline std::string_view Between(const char* begin, const char* end)
{
    return std::string_view(begin, static_cast<size_t>(end - begin));
}

// Names hashed as views, so a lookup makes no string; a room's few dozen names are hashed too
// rather than compared one by one.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return a_name_slots::Hash(name); }
};

// What objects.ini adds to the merged description: every key of every section, gathered by
// section name in file order, and the PrevObject placements. It views the parsed file, which must
// outlive it.
struct ObjectsIni {
    struct Entry {
        // The key runs of the name's sections, in file order.
        std::vector<std::span<const aOptionsFile::Views::Key>> keys;
        bool placed = false; // a layout line or a PrevObject placement made its section
        // The names of the sections whose PrevObject gives this name, in file order.
        std::vector<std::string_view> followers;
    };
    // By section name, and by the name a PrevObject gives (an entry without keys then).
    std::unordered_map<std::string_view, Entry, NameHash, std::equal_to<>> byName;
    // Names in the order of their first section with keys.
    std::vector<std::string_view> order;

    explicit ObjectsIni(const aOptionsFile::Views& ini)
    {
        for (const aOptionsFile::Views::Section& section : ini.GetSections()) {
            if (section.keys.empty())
                continue;
            if (const std::string_view* previous
                = aSectionView(section.name, section.keys).Find("PrevObject")) {
                m_filter |= FilterBit(*previous);
                byName[*previous].followers.push_back(section.name);
            }
            // An entry without keys was made by a PrevObject alone: its name is not listed yet.
            m_filter |= FilterBit(section.name);
            auto [entry, added] = byName.try_emplace(section.name);
            if (added || entry->second.keys.empty())
                order.push_back(section.name);
            entry->second.keys.push_back(section.keys);
        }
    }

    // The entry of the name, or null.
    Entry* Find(std::string_view name)
    {
        // Every layout line asks, and most names have no section: those are told apart by
        // their length and end bytes, without hashing the name.
        if (!(m_filter & FilterBit(name)))
            return nullptr;
        const auto found = byName.find(name);
        return found == byName.end() ? nullptr : &found->second;
    }

private:
    static uint64_t FilterBit(std::string_view name)
    {
        if (name.empty())
            return 1;
        const size_t mixed = name.size() * 31 + static_cast<unsigned char>(name.front()) * 7
            + static_cast<unsigned char>(name.back());
        return uint64_t { 1 } << (mixed & 63U);
    }

    // FilterBit of every name in byName.
    uint64_t m_filter = 0;
};

// Produces the merged description one complete section at a time, in order, and hands each to
// `made` (its name and its pairs) before the next one starts. objects.ini's keys of a name are
// applied, in file order, right after the section's own keys, which is where they land when merged
// key by key after all layout lines: the same sections without searching thousands of them for
// every key. An object reads only its own section, so the whole description is never kept.
//
// A section's pairs are views into the two files' text (and the layout's fixed class names),
// which outlive the build: no key or value is copied. A key set again keeps its place and takes
// the new value, so every key has one pair.
template <typename Made> class DescriptionBuilder {
public:
    DescriptionBuilder(ObjectsIni& objects, Made made)
        : m_objects(objects)
        , m_made(std::move(made))
    {
    }

    // Hands over the section before and starts a new one.
    void Begin(std::string_view name)
    {
        Flush();
        // Refilled for each object: the storage, once grown, is reused.
        m_name.assign(name);
        m_keys.clear();
        m_firstBytes = 0;
        m_open = true;
    }
    ObjectsIni& Objects() { return m_objects; }
    void Set(std::string_view key, std::string_view value)
    {
        // A section's keys mostly start with different letters: a key whose first byte no key
        // has is new without comparing it with any.
        const uint64_t bit = FirstByteBit(key);
        if (m_firstBytes & bit) {
            for (aSectionView::Key& pair : m_keys) {
                if (pair.first.size() == key.size() && (key.empty() || pair.first[0] == key[0])
                    && pair.first == key) {
                    pair.second = value;
                    return;
                }
            }
        }
        m_firstBytes |= bit;
        m_keys.emplace_back(key, value);
    }
    // A key the section being built cannot hold yet (the first ones of a new section): appended
    // without looking for it.
    void AddNew(std::string_view key, std::string_view value)
    {
        m_firstBytes |= FirstByteBit(key);
        m_keys.emplace_back(key, value);
    }
    // objects.ini's keys of the current section's name (its entry, or null), then the sections
    // that objects.ini places after it.
    void ApplyObjectsIni(ObjectsIni::Entry* entry)
    {
        if (!entry)
            return;
        Apply(*entry);
        for (const std::string_view follower : entry->followers) {
            Begin(follower);
            if (ObjectsIni::Entry* own = m_objects.Find(follower))
                Apply(*own);
        }
    }
    // objects.ini's sections that no layout line or placement made, in file order; then hands
    // over the last section.
    void Finish()
    {
        for (const std::string_view name : m_objects.order) {
            ObjectsIni::Entry* entry = m_objects.Find(name);
            if (entry->placed)
                continue;
            Begin(name);
            Apply(*entry);
        }
        Flush();
    }

private:
    // Bytes that share a bit only make a search that finds nothing; the empty key shares the
    // bit of '@' and of the zero byte.
    static uint64_t FirstByteBit(std::string_view key)
    {
        return uint64_t { 1 } << ((key.empty() ? 0U : static_cast<unsigned char>(key[0])) & 63U);
    }

    void Apply(ObjectsIni::Entry& entry)
    {
        entry.placed = true;
        for (const std::span<const aOptionsFile::Views::Key> run : entry.keys) {
            for (const auto& [key, value] : run)
                Set(key, value);
        }
    }
    void Flush()
    {
        if (!m_open)
            return;
        m_made(m_name, aSectionView(m_name, m_keys));
        m_open = false;
    }

    ObjectsIni& m_objects;
    Made m_made;
    // The section being built.
    std::string m_name;
    std::vector<aSectionView::Key> m_keys;
    // FirstByteBit of every key in m_keys.
    uint64_t m_firstBytes = 0;
    bool m_open = false;
};

// One line of layouts.list: "name {key = value, ...}". The name is what stands before the last
// blank in front of the brace; an at sign makes the object a bare rectangle.
template <typename Made>
void MergeLayoutLine(std::string_view line, DescriptionBuilder<Made>& merged)
{
    const size_t open = line.find('{');
    if (open == std::string_view::npos)
        return;
    const size_t close = line.find('}', open + 1);
    if (close == std::string_view::npos)
        return;
    const size_t blank = open == 0 ? std::string_view::npos : line.rfind(' ', open - 1);
    std::string_view name = blank == std::string_view::npos ? line : line.substr(0, blank);
    if (name.empty())
        return;
    const bool rectangle = name[0] == '@';
    if (rectangle)
        name.remove_prefix(1);

    merged.Begin(name);
    merged.AddNew("Class", rectangle ? "object" : "image");
    if (!rectangle)
        merged.AddNew("Image", name);
    // The body's "key = value" tokens, split at commas and then at their first equals sign, each
    // byte looked at once and blanks trimmed on the way: a room has thousands of such lines.
    const char* at = line.data() + open + 1;
    const char* const end = line.data() + close;
    for (;;) {
        const char* const key = SkipWhite(at, end);
        at = key;
        while (at != end && *at != ',' && *at != '=')
            ++at;
        if (at != end && *at == '=') {
            const char* const keyEnd = TrimWhiteBack(key, at);
            const char* const value = SkipWhite(at + 1, end);
            at = value;
            while (at != end && *at != ',')
                ++at;
            merged.Set(Between(key, keyEnd), Between(value, TrimWhiteBack(value, at)));
        }
        if (at == end)
            break;
        ++at;
    }
    merged.ApplyObjectsIni(merged.Objects().Find(name));
}

} // namespace

void CSpyObjManager::DeleteObjects()
{
    Clear();
}

void CSpyObjManager::CreateObjects(const std::string& objectsPath, const std::string& layoutsPath,
    const std::string& roomName, const std::string& roomFolder)
{
    SetSaveName("SpyObjManager : " + roomName);
    // A room loaded again (after an unload) builds its objects afresh, not a second set.
    Clear();

    // A room may lack either file: that is no error, so nothing is logged for it. The layout's
    // lines are parsed where they lie in the file's bytes.
    std::unique_ptr<aFile> layouts;
    if (file_canOpen(layoutsPath))
        layouts = std::make_unique<aFile>(layoutsPath);
    // objects.ini is parsed where it lies too; the sections built view its keys there.
    std::unique_ptr<aFile> objectsText;
    aOptionsFile::Views objectsFile;
    if (file_canOpen(objectsPath)) {
        objectsText = std::make_unique<aFile>(objectsPath);
        objectsFile.Parse(std::string_view(reinterpret_cast<const char*>(objectsText->GetData()),
                              objectsText->GetSize()),
            objectsPath);
    }
    ObjectsIni objects(objectsFile);
    const CSpyObjImage::LookupScope pictures;
    PlacementCache classes;
    DescriptionBuilder merged(objects, [&](const std::string& name, const aSectionView& section) {
        CreateFromSection(name, section, roomName, roomFolder, classes);
    });
    if (layouts) {
        // The lines are found first, so the table is sized for them all before any is merged.
        std::vector<std::string_view> lines;
        aStringList::ForEachLine(reinterpret_cast<const char*>(layouts->GetData()),
            layouts->GetSize(), [&](std::string_view line) { lines.push_back(line); });
        m_firstByName.Reserve(m_firstByName.Size() + lines.size() + objects.order.size());
        for (const std::string_view line : lines)
            MergeLayoutLine(line, merged);
    }
    merged.Finish();
}

void CSpyObjManager::CreateFromSection(const std::string& name, const aSectionView& section,
    const std::string& roomName, const std::string& roomFolder, PlacementCache& classes)
{
    // A missing key is logged by the reader and reads as the empty key.
    const std::string_view* classKey = section.Find("Class");
    if (!classKey)
        section.GetString("Class");
    const std::string_view key = classKey ? *classKey : std::string_view();
    ObjectPtr object = Make(key, m_storage, &classes);
    if (!object) {
        a_log("CSpyObjManager::CreateObjects(). Not find class '%s' for object '%s'",
            std::string(key).c_str(), name.c_str());
        return;
    }
    object->Init(name, roomName, section, roomFolder);
    const bool misnamed = object->GetClassName() != key;
    Append(std::move(object));
    if (misnamed)
        a_log("Warning, class '%s' return difference names in methods GetClassStaticName() and "
              "GetClassName().",
            std::string(key).c_str());
}

CSpyObject* CSpyObjManager::CloneObject(const std::string& sourceName, const std::string& newName,
    const aVector2* defaultPosition, const uint32_t* defaultColor)
{
    const CSpyObject* source = GetObject(sourceName);
    if (!source)
        return nullptr;
    ObjectPtr clone = Make(source->GetClassName(), m_storage);
    if (!clone)
        return nullptr;
    clone->CopyFrom(*source);
    clone->SetName(newName);
    clone->SetDefaultPosition(defaultPosition ? *defaultPosition : source->GetDefaultPosition());
    clone->SetDefaultColor(defaultColor ? *defaultColor : source->GetDefaultColor());
    CSpyObject* result = clone.get();
    Append(std::move(clone));
    return result;
}

// ---- Save record ------------------------------------------------------------------------------

void CSpyObjManager::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    out.writeU32(static_cast<uint32_t>(m_objects.size()));
    for (const ObjectPtr& object : m_objects) {
        out.writeString(object->GetName());
        object->SaveSelf(system, out);
    }
    // The walk is left at its end, as a walk by the cursor leaves it.
    m_cursor = m_objects.size();
}

CSpyObject* CSpyObjManager::NthObject(const std::string& name, size_t k) const
{
    if (k == 0)
        return m_firstByName.Find(name);
    const auto found = m_laterByName.find(name);
    if (found == m_laterByName.end() || k - 1 >= found->second.size())
        return nullptr;
    return found->second[k - 1];
}

bool CSpyObjManager::PlainPayloadFollowedWell(aByteReader in) const
{
    in.skip(CSpyObject::kPayloadSize);
    if (in.failed())
        return false;
    if (in.remaining() == 0)
        return true;
    const std::string next = in.readString();
    return !in.failed() && HasObject(next);
}

bool CSpyObjManager::CheckRecord(aByteReader in, std::vector<StagedEntry>& entries) const
{
    const uint32_t count = in.readU32();
    if (in.failed() || count > in.remaining() / kMinEntrySize)
        return false;
    entries.reserve(count);
    // A record saved from these objects names them in list order. While it does, entry i goes to
    // the i-th object: the entries before it named exactly the objects before it, so that object
    // is the k-th of its name that the lookup below would answer. Saved entries are counted by
    // name only from the first entry that differs.
    bool inOrder = true;
    std::unordered_map<std::string_view, size_t> seen;
    size_t next = 0;
    for (uint32_t i = 0; i < count; ++i) {
        bool same = false;
        const std::string_view name = inOrder && next != m_objects.size()
            ? ReadName(in, m_objects[next]->GetName(), same)
            : ReadName(in);
        if (in.failed())
            return false;
        CSpyObject* object = nullptr;
        if (same) {
            object = m_objects[next++].get();
        } else {
            if (inOrder) {
                inOrder = false;
                for (size_t j = 0; j < i; ++j)
                    ++seen[m_objects[j]->GetName()];
            }
            object = NthObject(std::string(name), seen[name]++);
        }
        const uint8_t* payload = in.cursor();
        if (object) {
            if (!object->SkipPayload(in) || in.failed())
                return false;
        } else if (PlainPayloadFollowedWell(in)) {
            in.skip(CSpyObject::kPayloadSize);
        } else {
            // The record names no class or length: past a payload of unknown size nothing can
            // be told apart, so the entries before it are all that can be applied.
            a_log("CSpyObjManager::LoadSelf(). Object '%s' not exist, the rest of the record is "
                  "left",
                std::string(name).c_str());
            return true;
        }
        entries.push_back(
            StagedEntry { object, payload, static_cast<size_t>(in.cursor() - payload) });
    }
    return true;
}

void CSpyObjManager::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    aScratchList<StagedEntry, CSpyObjManager> staged;
    std::vector<StagedEntry>& entries = *staged;
    if (!CheckRecord(in, entries)) {
        in.fail();
        return;
    }
    // The entries were found whole by the check: each object reads its own payload where it lies,
    // and the reader ends after the last entry checked.
    if (entries.empty())
        in.readU32();
    else
        in.skip(static_cast<size_t>(entries.back().payload + entries.back().length - in.cursor()));
    for (const StagedEntry& entry : entries) {
        if (!entry.target)
            continue;
        aByteReader payload(entry.payload, entry.length);
        entry.target->LoadSelf(system, payload);
        if (payload.failed()) {
            in.fail();
            return;
        }
    }
}
