#include "gui/a_guievents.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "util/a_log.h"

namespace GUI {

// --- NameIndex -------------------------------------------------------------------------------

namespace detail {

namespace {

// A set with this many names stops sharing: shared tables each copy their parent's entries, so a
// long chain of them would cost memory in the square of its length.
constexpr size_t kMaxSharedNames = 128;

// Eight characters from the offset on (fewer at the end, padded with zeros), in ASCII lower case,
// first character in the top byte: comparing two chunks as numbers compares their characters in
// order, and a shorter name sorts before the longer names it starts.
uint64_t lowerChunk(std::string_view s, size_t offset)
{
    constexpr uint64_t ones = 0x0101010101010101u;
    uint64_t x = 0;
    const size_t n = s.size() > offset ? std::min<size_t>(8, s.size() - offset) : 0;
    if (n == 8) {
        std::memcpy(&x, s.data() + offset, 8);
        if constexpr (std::endian::native == std::endian::little)
            x = __builtin_bswap64(x);
    } else {
        for (size_t i = 0; i < n; ++i)
            x |= uint64_t{static_cast<unsigned char>(s[offset + i])} << (56 - 8 * i);
    }
    // Bytewise 'A'..'Z' to 'a'..'z' without carries between bytes; bytes from 0x80 stay.
    const uint64_t low7 = x & (0x7F * ones);
    const uint64_t atLeastA = low7 + (0x80 - 'A') * ones;
    const uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * ones;
    const uint64_t upper = atLeastA & ~aboveZ & ~x & (0x80 * ones);
    return x | (upper >> 2);
}

// Compares from the offset on, the characters before it being known equal.
int compareNoCaseFrom(std::string_view a, std::string_view b, size_t offset)
{
    const size_t longest = std::max(a.size(), b.size());
    for (; offset < longest; offset += 8) {
        const uint64_t x = lowerChunk(a, offset);
        const uint64_t y = lowerChunk(b, offset);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // Equal but for zero characters at the end of the longer one.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Exact equality for the short names registered here, without a library call: word loads that
// may overlap at the end.
bool sameName(std::string_view a, std::string_view b)
{
    const size_t n = a.size();
    if (n != b.size())
        return false;
    const auto word = [](const char* p, size_t bytes) {
        uint64_t w = 0;
        std::memcpy(&w, p, bytes);
        return w;
    };
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8) {
            if (word(a.data() + i, 8) != word(b.data() + i, 8))
                return false;
        }
        return word(a.data() + n - 8, 8) == word(b.data() + n - 8, 8);
    }
    if (n >= 4)
        return word(a.data(), 4) == word(b.data(), 4)
            && word(a.data() + n - 4, 4) == word(b.data() + n - 4, 4);
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Names compare by their first chunk, the rest only when those are equal.
struct EntryLess {
    bool operator()(const NameIndex::Entry& e, const NameIndex::Entry& query) const
    {
        if (e.key != query.key)
            return e.key < query.key;
        return compareNoCaseFrom(e.name, query.name, 8) < 0;
    }
};

} // namespace

// Entries in caseless order. A shared table is immutable once published, except for the list of
// tables made from it by adding one more name, which only grows: readers walk it without a lock,
// new tables are made under one (rarely: once per distinct registration order in the program).
class NameIndex::Table {
public:
    // What Add walks comes first, to share a cache line.
    mutable std::atomic<const Table*> firstChild{nullptr};
    const Table* nextSibling = nullptr; // fixed before the table is published
    std::string added; // the name a shared table added to its parent; entries point into it
    std::vector<Entry> sorted;
    std::vector<std::unique_ptr<std::string>> ownNames; // names added to a private table

    const Entry* Find(std::string_view name) const
    {
        const Entry query{name, lowerChunk(name, 0), 0};
        auto it = std::lower_bound(sorted.begin(), sorted.end(), query, EntryLess());
        if (it == sorted.end() || it->key != query.key || compareNoCaseFrom(it->name, name, 8) != 0)
            return nullptr;
        return &*it;
    }

    // Adds the name, stored where `storage` is (which must not move), as the next slot.
    void Insert(std::string_view storage)
    {
        const Entry entry{storage, lowerChunk(storage, 0), static_cast<uint32_t>(sorted.size())};
        sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), entry, EntryLess()), entry);
    }

    const Table* FindChild(std::string_view name) const
    {
        for (const Table* c = firstChild.load(std::memory_order_acquire); c; c = c->nextSibling) {
            if (sameName(c->added, name))
                return c;
        }
        return nullptr;
    }
};

namespace {

// Shared tables, never freed. They are made in runs (the names of one class, in order) and Add
// walks them in that order for every object, so they are kept side by side.
class SharedTables {
public:
    static SharedTables& Get()
    {
        static SharedTables* const tables = new SharedTables;
        return *tables;
    }

    // Kept apart from the chunk list: another thread may grow that list while this is read.
    const NameIndex::Table* Empty() const { return m_empty; }

    // The shared table holding the parent's names plus the given one, which is not among them.
    const NameIndex::Table* Child(const NameIndex::Table& parent, std::string_view name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Another thread may have made it meanwhile.
        if (const NameIndex::Table* known = parent.FindChild(name))
            return known;
        NameIndex::Table& child = NewTable();
        child.added.assign(name.data(), name.size());
        child.sorted.reserve(parent.sorted.size() + 1);
        child.sorted = parent.sorted;
        child.Insert(child.added);
        child.nextSibling = parent.firstChild.load(std::memory_order_relaxed);
        parent.firstChild.store(&child, std::memory_order_release);
        return &child;
    }

private:
    static constexpr size_t kChunk = 64;

    SharedTables()
        : m_empty(&NewTable())
    {
    }

    NameIndex::Table& NewTable()
    {
        if (m_used == kChunk || m_chunks.empty()) {
            m_chunks.push_back(std::make_unique<NameIndex::Table[]>(kChunk));
            m_used = 0;
        }
        return m_chunks.back()[m_used++];
    }

    std::mutex m_mutex;
    std::vector<std::unique_ptr<NameIndex::Table[]>> m_chunks;
    size_t m_used = 0;
    const NameIndex::Table* const m_empty;
};

} // namespace

NameIndex::NameIndex()
    : m_table(SharedTables::Get().Empty())
{
}

NameIndex::~NameIndex() = default;

bool NameIndex::Add(std::string_view name)
{
    // The usual case: the previous set of this kind registered the same name next.
    if (!m_own) {
        if (const Table* known = m_table->FindChild(name)) {
            m_table = known;
            return true;
        }
    }
    return AddNew(name);
}

// Out of line so that the common path of Add stays small.
[[gnu::noinline]] bool NameIndex::AddNew(std::string_view name)
{
    if (m_table->Find(name))
        return false;
    if (!m_own && m_table->sorted.size() < kMaxSharedNames) {
        m_table = SharedTables::Get().Child(*m_table, name);
        return true;
    }
    if (!m_own) {
        m_own = std::make_unique<Table>();
        m_own->sorted = m_table->sorted; // the shared names live for the program
        m_table = m_own.get();
    }
    m_own->ownNames.push_back(std::make_unique<std::string>(name));
    m_own->Insert(*m_own->ownNames.back());
    return true;
}

const NameIndex::Entry* NameIndex::Find(std::string_view name) const
{
    return m_table->Find(name);
}

size_t NameIndex::Size() const
{
    return m_table->sorted.size();
}

} // namespace detail

// --- PropertySet -----------------------------------------------------------------------------

void PropertySet::BeginFillProperties()
{
    for (Property* property : m_properties)
        property->assigned = false;
}

void PropertySet::AddProperty(std::string_view name, Property* property)
{
    if (!property)
        return;
    if (!m_names.Add(name)) {
        a_log("PropertySet::AddProperty - property '%.*s' already exists",
            static_cast<int>(name.size()), name.data());
        return;
    }
    // One allocation covers the base widget's properties.
    if (m_properties.capacity() == 0)
        m_properties.reserve(32);
    m_properties.push_back(property);
}

void PropertySet::Set(std::string_view name, const std::string& value)
{
    const detail::NameIndex::Entry* entry = m_names.Find(name);
    if (!entry) {
        a_log("PropertySet::Set - property '%.*s' not found", static_cast<int>(name.size()),
            name.data());
        return;
    }
    Property* property = m_properties[entry->slot];
    property->value = value;
    property->assigned = true;
}

std::string PropertySet::Get(std::string_view name) const
{
    const detail::NameIndex::Entry* entry = m_names.Find(name);
    if (!entry) {
        a_log("PropertySet::Get - property '%.*s' not found", static_cast<int>(name.size()),
            name.data());
        return std::string();
    }
    return m_properties[entry->slot]->value;
}

// --- Event -----------------------------------------------------------------------------------

bool Event::AddressLess::operator()(const Subscriber* a, const Subscriber* b) const
{
    return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
}

Event::Event(const std::string& name)
    : m_name(name)
{
}

Event::~Event()
{
    for (auto& entry : m_connections)
        delete entry.first;
}

EventConnection* Event::Subscribe(Subscriber* subscriber)
{
    // Unsubscribed and subscribed again within one launch: it must not be freed when that ends.
    for (auto& retired : m_retired) {
        if (retired.get() == subscriber)
            (void)retired.release();
    }
    auto& slot = m_connections[subscriber];
    if (!slot)
        slot = std::make_unique<EventConnection>(EventConnection{this, subscriber});
    return slot.get();
}

void Event::Unsubscribe(Subscriber* subscriber)
{
    auto it = m_connections.find(subscriber);
    if (it == m_connections.end())
        return;
    m_connections.erase(it);
    // The subscriber may be the one running right now (or still listed in a running launch).
    if (m_launchDepth > 0)
        m_retired.emplace_back(subscriber);
    else
        delete subscriber;
}

void Event::Launch(EventArgs& args)
{
    std::vector<Subscriber*> order;
    order.reserve(m_connections.size());
    for (const auto& entry : m_connections)
        order.push_back(entry.first);

    ++m_launchDepth;
    for (Subscriber* subscriber : order) {
        // Unsubscribed by an earlier call of this launch: kept alive but no longer called.
        if (m_connections.find(subscriber) == m_connections.end())
            continue;
        if (subscriber->call(args))
            args.handled = true;
    }
    if (--m_launchDepth == 0)
        m_retired.clear();
}

// --- EventSet --------------------------------------------------------------------------------

EventSet::~EventSet() = default;

void EventSet::AddEvent(std::string_view name)
{
    if (!m_names.Add(name))
        a_log("EventSet::AddEvent - event %.*s already exists", static_cast<int>(name.size()),
            name.data());
}

EventConnection* EventSet::SubscribeEvent(std::string_view name, Subscriber* subscriber)
{
    if (const detail::NameIndex::Entry* entry = m_names.Find(name)) {
        if (m_events.size() <= entry->slot)
            m_events.resize(m_names.Size());
        std::unique_ptr<Event>& event = m_events[entry->slot];
        if (!event)
            event = std::make_unique<Event>(std::string(entry->name));
        return event->Subscribe(subscriber);
    }

    a_log("EventSet::SubscribeEvent - event %.*s not found", static_cast<int>(name.size()),
        name.data());
    delete subscriber;
    auto dead = std::make_unique<_freeBinder<bool, const EventArgs&>>(
        [](const EventArgs&) { return false; });
    m_deadConnections.push_back(std::make_unique<EventConnection>(EventConnection{nullptr, dead.get()}));
    m_deadSubscribers.push_back(std::move(dead));
    return m_deadConnections.back().get();
}

void EventSet::LaunchEvent(std::string_view name, EventArgs& args)
{
    const detail::NameIndex::Entry* entry = m_names.Find(name);
    if (!entry) {
        a_log("EventSet::LaunchEvent - event '%.*s' not found", static_cast<int>(name.size()),
            name.data());
        return;
    }
    // Never subscribed: there is nobody to call.
    if (entry->slot < m_events.size() && m_events[entry->slot])
        m_events[entry->slot]->Launch(args);
}

} // namespace GUI
