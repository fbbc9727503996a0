// The subscriptions a composite widget holds on the events of its "_auto_" parts. The parts are
// descendants the composite does not own, so each subscription is dropped only while its part
// still lies in the composite's subtree: a part that was destroyed has left the tree and is
// never touched. Main thread only.
#pragma once

#include <vector>

#include "gui/a_widget.h"

namespace GUI {

class ChildSubscriptions {
public:
    // Subscribes `handler` of `owner` to the child's event and keeps the connection.
    template <class T>
    void Subscribe(T& owner, Widget* child, const char* event, bool (T::*handler)(const EventArgs&))
    {
        m_held.push_back({ child, child->SubscribeEvent(event, new _memberBinder<T>(handler, &owner)) });
    }

    // Unsubscribes from the children still under `owner`; forgets every connection.
    void Release(const Widget& owner)
    {
        for (const Held& held : m_held) {
            if (!InSubtree(owner, held.child))
                continue;
            if (held.connection && held.connection->event)
                held.connection->event->Unsubscribe(held.connection->subscriber);
        }
        m_held.clear();
    }

private:
    struct Held {
        Widget* child;
        EventConnection* connection;
    };

    // Compares pointers only, so a child that was destroyed since is never dereferenced.
    static bool InSubtree(const Widget& root, const Widget* wanted)
    {
        for (const Widget* child : root.GetChildren())
            if (child == wanted || InSubtree(*child, wanted))
                return true;
        return false;
    }

    std::vector<Held> m_held;
};

} // namespace GUI
