/*
 * Ties a text widget to its scroll bars and confines its drawing along the scrolled axes. The bars
 * are raw pointers that can outlive their targets, so Horz and Vert check them against the owner's
 * current children before handing them out, and UpdatePageSizes goes through those two. Adopt
 * finds a bar by name and moves it under the owner.
 */
#include "gui/a_scrollbinding.h"

#include <algorithm>

#include "gfx/a_graphserver.h"
#include "gui/a_guigraph.h"

namespace GUI {

namespace {

// Compares pointer values only, so a bar that has been destroyed is not dereferenced.
bool isOwnChild(const Widget& owner, const Widget* widget)
{
    const auto& kids = owner.GetChildren();
    return widget && std::find(kids.begin(), kids.end(), widget) != kids.end();
}

} // namespace

void ScrollBinding::Release(const Widget& owner)
{
    m_links.Release(owner);
    m_horz = nullptr;
    m_vert = nullptr;
}

void ScrollBinding::CopyBars(const Widget& owner, const ScrollBinding& other)
{
    Release(owner);
    m_horz = other.m_horz;
    m_vert = other.m_vert;
}

Scrollbar* ScrollBinding::Horz(const Widget& owner) const
{
    return isOwnChild(owner, m_horz) ? m_horz : nullptr;
}

Scrollbar* ScrollBinding::Vert(const Widget& owner) const
{
    return isOwnChild(owner, m_vert) ? m_vert : nullptr;
}

void ScrollBinding::UpdatePageSizes(const Widget& owner) const
{
    if (Scrollbar* bar = Horz(owner))
        bar->SetPageSize(static_cast<float>(owner.GetWidth()));
    if (Scrollbar* bar = Vert(owner))
        bar->SetPageSize(static_cast<float>(owner.GetHeight()));
}

Scrollbar* ScrollBinding::Adopt(Widget& owner, const Widget* searchRoot, const char* suffix)
{
    if (!searchRoot)
        return nullptr;
    // An owner named "log" looks for "log_auto_hscroll"; a widget of that name that is not a
    // Scrollbar counts as not found.
    auto* bar = dynamic_cast<Scrollbar*>(searchRoot->FindChild(owner.GetName() + suffix, true));
    if (!bar)
        return nullptr;
    // A bar that holds the owner cannot become its child: the tree would turn into a loop.
    for (const Widget* up = owner.GetParent(); up; up = up->GetParent())
        if (up == bar)
            return nullptr;
    owner.AddChild(bar);
    return bar;
}

ScrollClip::ScrollClip(const Widget& widget, bool horz, bool vert) : m_graph(CurrentGraphServer())
{
    if (!m_graph)
        return;
    m_saved = m_graph->getClipRect();
    // Starting from the whole back buffer leaves an unscrolled axis limited only by the clip
    // already set.
    aRect clip(0, 0, m_graph->getBackBufferWidth(), m_graph->getBackBufferHeight());
    if (horz) {
        clip.x = static_cast<int16_t>(widget.GetAbsoluteX());
        clip.width = static_cast<uint16_t>(widget.GetWidth());
    }
    if (vert) {
        clip.y = static_cast<int16_t>(widget.GetAbsoluteY());
        clip.height = static_cast<uint16_t>(widget.GetHeight());
    }
    m_graph->setClipRect(clip.Intersection(m_saved));
}

ScrollClip::~ScrollClip()
{
    if (m_graph)
        m_graph->setClipRect(m_saved);
}

} // namespace GUI
