// GUI scroll bar binding for text widgets: the "<name>_auto_hscroll" / "<name>_auto_vscroll"
// scroll bars a widget adopts as its own children, the subscriptions it holds on them, and the
// clip that keeps its drawing inside its rectangle along a scrolled axis. Main thread only.
#pragma once

#include "gui/a_childsubscriptions.h"
#include "gui/a_slider.h"
#include "kernel/a_types.h"

class aGraphServer;

namespace GUI {

class ScrollBinding {
public:
    // Drops the previous binding (Initialize runs after every layout load: one subscription per
    // bar), then finds the bars named after the owner under `searchRoot` (null: none), makes
    // them the owner's children, subscribes the handlers to their PositionChanged and gives them
    // the owner's width / height as page sizes.
    template <class T>
    void Bind(T& owner, const Widget* searchRoot, bool (T::*onHorz)(const EventArgs&),
        bool (T::*onVert)(const EventArgs&))
    {
        Release(owner);
        m_horz = Adopt(owner, searchRoot, "_auto_hscroll");
        if (m_horz) {
            m_links.Subscribe(owner, m_horz, Scrollbar::EventPositionChanged, onHorz);
            m_horz->SetPageSize(static_cast<float>(owner.GetWidth()));
        }
        m_vert = Adopt(owner, searchRoot, "_auto_vscroll");
        if (m_vert) {
            m_links.Subscribe(owner, m_vert, Scrollbar::EventPositionChanged, onVert);
            m_vert->SetPageSize(static_cast<float>(owner.GetHeight()));
        }
    }

    // Unsubscribes from the bars still under the owner and forgets both bars.
    void Release(const Widget& owner);
    // The other binding's bars without its subscriptions, which stay with the other widget: the
    // owner uses a bar only while it is the owner's own child.
    void CopyBars(const Widget& owner, const ScrollBinding& other);

    // A bound bar, or null when none is bound or it is no longer the owner's child (it may
    // have been destroyed since).
    Scrollbar* Horz(const Widget& owner) const;
    Scrollbar* Vert(const Widget& owner) const;
    // The owner's width / height as the bound bars' page sizes.
    void UpdatePageSizes(const Widget& owner) const;

private:
    static Scrollbar* Adopt(Widget& owner, const Widget* searchRoot, const char* suffix);

    Scrollbar* m_horz = nullptr; // a child, not owned
    Scrollbar* m_vert = nullptr;
    ChildSubscriptions m_links;
};

// While it lives, drawing is clipped to the widget's columns when it scrolls horizontally and
// to its rows when it scrolls vertically (within the clip already set); the previous clip comes
// back at the end. Nothing without a graphics server.
class ScrollClip {
public:
    ScrollClip(const Widget& widget, bool horz, bool vert);
    ~ScrollClip();
    ScrollClip(const ScrollClip&) = delete;
    ScrollClip& operator=(const ScrollClip&) = delete;

private:
    aGraphServer* m_graph;
    aRect m_saved;
};

} // namespace GUI
