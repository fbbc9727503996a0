// GUI property sets and events: the named text properties that layout files fill in, the named
// events that widgets raise, the subscriber objects that receive them and the argument records.
// Property, event and subscriber names compare without regard to letter case. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GUI {

class Widget;
class Event;

// Modifier flags carried by mouse and key arguments and by hotkeys. The three lock flags are the
// toggle states, not whether the lock keys are held.
enum : int {
    kModShift = 1,
    kModCtrl = 2,
    kModAlt = 4,
    kModCapsLock = 8,
    kModScrollLock = 16,
    kModNumLock = 32,
};

// --- Name index ------------------------------------------------------------------------------

namespace detail {

// The names registered on one property or event set, looked up without regard to letter case
// (ASCII). Registering must be cheap because every widget registers dozens of names when it is
// built: sets that register the same names in the same order (every object of one class) share
// one immutable table, so a registration costs one comparison with the name that the previous
// set of that kind added next, and no allocation. Shared tables are kept until the program ends;
// a set that registers very many names moves to a private copy so that sharing stays small.
// Registering may happen on any thread; each set is used by one thread at a time.
class NameIndex {
public:
    struct Entry {
        std::string_view name; // as registered
        uint64_t key; // the first 8 characters in lower case as one number; orders most names
        uint32_t slot; // registration order, 0 first
    };

    NameIndex();
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;
    ~NameIndex();

    // False, and nothing added, when a name equal to it without case is already registered.
    bool Add(std::string_view name);
    // Null when the name is not registered.
    const Entry* Find(std::string_view name) const;
    size_t Size() const;

    class Table; // defined with the shared tables, in the implementation

private:
    bool AddNew(std::string_view name);

    const Table* m_table; // shared, or m_own
    std::unique_ptr<Table> m_own;
};

} // namespace detail

// --- Property sets ---------------------------------------------------------------------------

// A table of named text properties. The records belong to the owning object (one member per
// property it supports); the table only refers to them. Fill order is always BeginFillProperties,
// any number of Set calls, EndFillProperties; only properties assigned since the last
// BeginFillProperties are applied.
class PropertySet {
public:
    struct Property {
        std::string value;
        bool assigned = false;
    };

    PropertySet() = default;
    PropertySet(const PropertySet&) = delete;
    PropertySet& operator=(const PropertySet&) = delete;
    virtual ~PropertySet() = default;

    // Clears every assigned flag; the values stay.
    virtual void BeginFillProperties();
    // Turns the assigned values into the owner's typed fields. Overrides call their base first.
    virtual void EndFillProperties() {}

    // Registers the record under the name. A null record is ignored; a name already present is
    // logged and keeps its first record. The record must outlive the set.
    void AddProperty(std::string_view name, Property* property);
    // Copies the value in and marks it assigned; an unknown name is logged.
    void Set(std::string_view name, const std::string& value);
    // The value, or "" (logged) for an unknown name.
    std::string Get(std::string_view name) const;

private:
    detail::NameIndex m_names;
    std::vector<Property*> m_properties; // by registration slot
};

// --- Argument records ------------------------------------------------------------------------

// Built on the stack by the raiser for one launch. handled becomes true when any subscriber
// returns true.
class EventArgs {
public:
    virtual ~EventArgs() = default;
    bool handled = false;
};

class WidgetEventArgs : public EventArgs {
public:
    WidgetEventArgs() = default;
    explicit WidgetEventArgs(Widget* w) : window(w) {}
    Widget* window = nullptr; // the widget raising the event
};

class MouseEventArgs : public WidgetEventArgs {
public:
    MouseEventArgs() = default;
    explicit MouseEventArgs(Widget* w) : WidgetEventArgs(w) {}
    int modifiers = 0; // kMod* flags
    int button = 0; // 0 left, 1 right, 2 middle
    float wheel = 0.f; // notches this frame (wheel delta / 120)
    int x = 0; // back-buffer pixels relative to the widget's absolute top-left corner
    int y = 0;
    int dx = 0; // movement since the previous frame
    int dy = 0;
};

class KeybEventArgs : public WidgetEventArgs {
public:
    KeybEventArgs() = default;
    explicit KeybEventArgs(Widget* w) : WidgetEventArgs(w) {}
    int modifiers = 0; // kMod* flags
    int scancode = 0; // key code 0..255 in the input server's numbering
    // The character the key typed through the player's keyboard layout, or 0 (the keys that act
    // type none).
    wchar_t character = 0;
};

// --- Subscribers -----------------------------------------------------------------------------

template <class R = bool, class A = const EventArgs&>
class SubscriberInterface {
public:
    virtual R call(A args) = 0;
    virtual ~SubscriberInterface() = default;
};

template <class R = bool, class A = const EventArgs&>
class _freeBinder : public SubscriberInterface<R, A> {
public:
    using Function = R (*)(A);
    explicit _freeBinder(Function function) : m_function(function) {}
    R call(A args) override { return m_function(args); }

private:
    Function m_function;
};

template <class T, class R = bool, class A = const EventArgs&>
class _memberBinder : public SubscriberInterface<R, A> {
public:
    using Method = R (T::*)(A);
    _memberBinder(Method method, T* object) : m_method(method), m_object(object) {}
    R call(A args) override { return (m_object->*m_method)(args); }

private:
    Method m_method;
    T* m_object;
};

using Subscriber = SubscriberInterface<bool, const EventArgs&>;

// What a subscriber keeps to unsubscribe later: event->Unsubscribe(subscriber). event is null for
// a dead connection (the event name was not registered).
struct EventConnection {
    Event* event = nullptr;
    Subscriber* subscriber = nullptr;
};

// --- Events ----------------------------------------------------------------------------------

// One named event. OWNERSHIP: the event takes over each subscriber given to Subscribe (and the
// connection record it returns); both are freed by Unsubscribe or when the event is destroyed. So
// a subscriber object is given to one event only, and `new _memberBinder<...>(...)` passed
// straight in is the usual form. The subscribed object itself (the T of a member binder) is never
// owned: unsubscribe before it dies.
class Event {
public:
    explicit Event(const std::string& name);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    virtual ~Event();

    const std::string& GetName() const { return m_name; }

    // Stores a new connection under the subscriber. Subscribing the same object again answers the
    // stored connection (its fields would be the same), so a record a caller kept stays valid.
    EventConnection* Subscribe(Subscriber* subscriber);
    // Frees the connection and the subscriber; an unknown subscriber changes nothing.
    void Unsubscribe(Subscriber* subscriber);
    // Calls every subscriber in ascending address order and ORs the results into args.handled.
    // Subscribers may subscribe or unsubscribe during the launch: the walk is over the subscribers
    // present when it began that are still subscribed, and none is freed while a launch runs.
    void Launch(EventArgs& args);

private:
    struct AddressLess {
        bool operator()(const Subscriber* a, const Subscriber* b) const;
    };

    std::string m_name;
    std::map<Subscriber*, std::unique_ptr<EventConnection>, AddressLess> m_connections;
    int m_launchDepth = 0;
    // Subscribers unsubscribed during a launch, freed when the outermost launch ends.
    std::vector<std::unique_ptr<Subscriber>> m_retired;
};

// A table of named events, each owned by the set. An event object exists only once something
// subscribed to it: launching an event nobody subscribed to calls nobody either way, and most
// events of most widgets are never subscribed.
class EventSet {
public:
    EventSet() = default;
    EventSet(const EventSet&) = delete;
    EventSet& operator=(const EventSet&) = delete;
    virtual ~EventSet();

    // A name already present is logged and changes nothing.
    void AddEvent(std::string_view name);
    // The event's connection, or (unknown name, logged) a dead connection whose event is null;
    // the subscriber given is then freed at once. Dead connections belong to the set. The event
    // a connection names lives as long as the set.
    EventConnection* SubscribeEvent(std::string_view name, Subscriber* subscriber);
    // Launches the named event; an unknown name is logged. The outcome is args.handled.
    void LaunchEvent(std::string_view name, EventArgs& args);

private:
    detail::NameIndex m_names;
    std::vector<std::unique_ptr<Event>> m_events; // by registration slot; null until subscribed
    std::vector<std::unique_ptr<EventConnection>> m_deadConnections;
    std::vector<std::unique_ptr<Subscriber>> m_deadSubscribers;
};

} // namespace GUI
