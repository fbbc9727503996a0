/*
 * Moves a thumb widget along a track and turns its place into a position: 0 to 1 for a slider, 0
 * to total size minus page size for a scroll bar. Both controls leave the mouse work to TrackDrag:
 * Bind finds the parts by name and subscribes the handlers, Begin and End bracket a drag, and Step
 * turns a mouse move into a fraction of the track, which the control scales and announces. In the
 * other direction, SetPosition places the thumb from a value. Until Initialize has bound the
 * parts, there is no thumb to move.
 */
#include "gui/a_slider.h"

#include "gui/a_guiformat.h"
#include "util/a_log.h"

#include <algorithm>

namespace GUI {

namespace {

// Left-button press or release on the thumb: the thumb-relative coordinate along the track,
// or false for any other button (or arguments that are not a mouse event's).
bool leftButtonAt(const EventArgs& args, bool vertical, int& along)
{
    const auto* mouse = dynamic_cast<const MouseEventArgs*>(&args);
    if (!mouse || mouse->button != 0)
        return false;
    along = vertical ? mouse->y : mouse->x;
    return true;
}

int extentOf(const Widget& widget, bool vertical)
{
    return vertical ? widget.GetHeight() : widget.GetWidth();
}

// Only the coordinate along the track changes; the other one keeps its layout value.
void moveThumb(Widget& thumb, bool vertical, int pos)
{
    if (vertical)
        thumb.SetPosition(thumb.GetArea().x, pos);
    else
        thumb.SetPosition(pos, thumb.GetArea().y);
}

} // namespace

// --- TrackDrag -------------------------------------------------------------------------------

template <class T>
void detail::TrackDrag::Bind(T& owner, bool isScrollbar)
{
    // Initialize may run again, so the old links are dropped first; otherwise a handler would be
    // subscribed twice.
    Release(owner);
    const std::string& name = owner.GetName();
    // The scroll bar's parts may lie outside its rectangle, so they are not clipped by it.
    const auto subscribe = [&](Widget* child, const char* event,
                               bool (T::*handler)(const EventArgs&)) {
        m_links.Subscribe(owner, child, event, handler);
        if (isScrollbar)
            child->SetClipByParent(false);
    };
    // A control named "vol" looks for "vol_auto_thumb", "vol_auto_incbtn" and "vol_auto_decbtn". A
    // missing thumb is logged, while missing buttons are accepted silently.
    thumb = owner.FindChild(name + "_auto_thumb", true);
    if (thumb) {
        subscribe(thumb, Widget::EventMouseDown, &T::OnThumbMouseDown);
        subscribe(thumb, Widget::EventMouseUp, &T::OnThumbMouseUp);
        subscribe(thumb, Widget::EventMouseMove, &T::OnThumbMouseMove);
    } else if (isScrollbar) {
        a_log("Scrollbar::Initialize - Thumb for scrollbar '%s' not found", name.c_str());
    } else {
        a_log("Slider::Initialize - Thumb for slider '%s' not found", name.c_str());
    }
    incButton = owner.FindChild(name + "_auto_incbtn", true);
    if (incButton)
        subscribe(incButton, Widget::EventClick, &T::OnIncButtonClick);
    decButton = owner.FindChild(name + "_auto_decbtn", true);
    if (decButton)
        subscribe(decButton, Widget::EventClick, &T::OnDecButtonClick);
}

// Runs at the start of Bind and from both controls' destructors. Afterwards Step and Place do
// nothing, since both test the thumb pointer.
void detail::TrackDrag::Release(const Widget& owner)
{
    m_links.Release(owner);
    thumb = incButton = decButton = nullptr;
}

bool detail::TrackDrag::Begin(const EventArgs& args)
{
    // Records where on the thumb the left button went down, for Step to compare later pointer
    // positions with. Another button leaves the stored offset untouched.
    if (!leftButtonAt(args, vertical, grabOffset))
        return false;
    dragging = true;
    return true;
}

bool detail::TrackDrag::End(const EventArgs& args)
{
    // The coordinate is needed only to call leftButtonAt. Releasing another button does not end
    // the drag.
    int unused = 0;
    if (!leftButtonAt(args, vertical, unused))
        return false;
    dragging = false;
    return true;
}

bool detail::TrackDrag::Step(const Widget& control, const EventArgs& args, float& fraction)
{
    const auto* mouse = dynamic_cast<const MouseEventArgs*>(&args);
    if (!dragging || !thumb || !mouse)
        return false;
    // The thumb's leading edge can travel only the control's length less its own: a 100 pixel
    // control with a 20 pixel thumb has an 80 pixel track.
    const int track = extentOf(control, vertical) - extentOf(*thumb, vertical);
    const int move = vertical ? mouse->dy : mouse->dx;
    // Relative to the thumb, like grabOffset, so the two compare directly; dx and dy are the
    // movement since the previous position.
    const int pointer = vertical ? mouse->y : mouse->x;
    const int pos = vertical ? thumb->GetArea().y : thumb->GetArea().x;
    // The thumb follows the pointer's movement, but once the pointer has passed an end of the
    // track it waits until the pointer is back at the point where it grabbed the thumb.
    int newPos = 0;
    if (move < 0) {
        // Grabbed at 5, the thumb ignores a backward move while the pointer is still at 6 or
        // beyond. From position 3, a move of -10 stops at 0.
        if (pointer > grabOffset || pos < 1)
            return false;
        newPos = std::max(pos + move, 0);
    } else {
        // A move of 0 along the track also ends here, so motion purely across it announces
        // nothing. On an 80 pixel track, 78 plus 5 stops at 80, a fraction of 1.
        if (move < 1 || pointer < grabOffset || pos >= track)
            return false;
        newPos = std::min(pos + move, track);
    }
    moveThumb(*thumb, vertical, newPos);
    // A thumb as long as the track has nowhere to go: it stands at the start.
    fraction = track > 0 ? float(newPos) / float(track) : 0.f;
    return true;
}

// Truncates to whole pixels: 0.33 of an 80 pixel track puts the thumb at 26. No event is launched;
// that is left to the caller.
void detail::TrackDrag::Place(const Widget& control, float fraction)
{
    if (thumb) {
        const int track = extentOf(control, vertical) - extentOf(*thumb, vertical);
        moveThumb(*thumb, vertical, int(fraction * float(track)));
    }
}

// --- Slider ----------------------------------------------------------------------------------

Slider::Slider(const std::string& name) : Widget(name)
{
    AddProperty("Vertical", &m_propVertical);
    AddProperty("StepValue", &m_propStepValue);
    AddEvent(EventThumbTrackStarted);
    AddEvent(EventThumbTrackFinished);
    AddEvent(EventPositionChanged);
}

Slider::~Slider()
{
    // The links must go while this object is still a whole Slider, before the Widget destructor
    // runs.
    m_track.Release(*this);
}

void Slider::EndFillProperties()
{
    Widget::EndFillProperties();
    if (m_propVertical.assigned)
        m_track.vertical = ParseBool(m_propVertical.value);
    if (m_propStepValue.assigned)
        m_step = ParseFloat(m_propStepValue.value);
}

bool Slider::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName();
}

void Slider::Initialize()
{
    Widget::Initialize();
    m_track.Bind(*this, false);
}

bool Slider::OnThumbMouseDown(const EventArgs& args)
{
    // Only a left press starts a drag and is announced, though the handler returns true for any
    // button.
    if (m_track.Begin(args)) {
        WidgetEventArgs started(this);
        OnThumbTrackStarted(started);
    }
    return true;
}

bool Slider::OnThumbMouseUp(const EventArgs& args)
{
    if (m_track.End(args)) {
        WidgetEventArgs finished(this);
        OnThumbTrackFinished(finished);
    }
    return true;
}

bool Slider::OnThumbMouseMove(const EventArgs& args)
{
    float fraction = 0.f;
    if (m_track.Step(*this, args, fraction)) {
        // Stored directly, since Step has already moved the thumb; SetPosition would send the
        // fraction through another truncation to pixels.
        m_position = fraction;
        WidgetEventArgs changed(this);
        OnPositionChanged(changed);
    }
    return true;
}

bool Slider::OnIncButtonClick(const EventArgs&)
{
    // SetPosition clamps the overshoot: 0.95 plus a step of 0.1 ends at 1.
    SetPosition(m_position + m_step);
    return true;
}

bool Slider::OnDecButtonClick(const EventArgs&)
{
    SetPosition(m_position - m_step);
    return true;
}

void Slider::OnThumbTrackStarted(WidgetEventArgs& args)
{
    LaunchEvent(EventThumbTrackStarted, args);
}

void Slider::OnThumbTrackFinished(WidgetEventArgs& args)
{
    LaunchEvent(EventThumbTrackFinished, args);
}

void Slider::OnPositionChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventPositionChanged, args);
}

void Slider::SetPosition(float value)
{
    // A NaN (a "nan" StepValue, say) would survive the clamp and reach the thumb's pixel
    // position as an undefined conversion: it counts as 0.
    if (value != value)
        value = 0.f;
    if (value != m_position) {
        m_position = std::clamp(value, 0.f, 1.f);
        m_track.Place(*this, m_position);
    }
    // Launched even when the value has not changed, unlike in Scrollbar::SetPosition, so a handler
    // of this event that sets the position again re-enters itself.
    WidgetEventArgs changed(this);
    OnPositionChanged(changed);
}

// --- Scrollbar -------------------------------------------------------------------------------

Scrollbar::Scrollbar(const std::string& name) : Widget(name)
{
    AddProperty("Vertical", &m_propVertical);
    AddProperty("StepValue", &m_propStepValue);
    AddProperty("Stretch", &m_propStretch);
    AddProperty("AutoHide", &m_propAutoHide);
    AddEvent(EventThumbTrackStarted);
    AddEvent(EventThumbTrackFinished);
    AddEvent(EventPositionChanged);
}

Scrollbar::~Scrollbar()
{
    m_track.Release(*this);
}

void Scrollbar::EndFillProperties()
{
    Widget::EndFillProperties();
    if (m_propVertical.assigned)
        m_track.vertical = ParseBool(m_propVertical.value);
    if (m_propStepValue.assigned)
        m_step = ParseFloat(m_propStepValue.value);
    if (m_propStretch.assigned)
        m_stretch = ParseBool(m_propStretch.value);
    if (m_propAutoHide.assigned)
        m_autoHide = ParseBool(m_propAutoHide.value);
}

bool Scrollbar::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName();
}

void Scrollbar::Initialize()
{
    Widget::Initialize();
    m_track.Bind(*this, true);
}

bool Scrollbar::OnThumbMouseDown(const EventArgs& args)
{
    if (m_track.Begin(args)) {
        WidgetEventArgs started(this);
        OnThumbTrackStarted(started);
    }
    return true;
}

bool Scrollbar::OnThumbMouseUp(const EventArgs& args)
{
    if (m_track.End(args)) {
        WidgetEventArgs finished(this);
        OnThumbTrackFinished(finished);
    }
    return true;
}

bool Scrollbar::OnThumbMouseMove(const EventArgs& args)
{
    float fraction = 0.f;
    if (m_track.Step(*this, args, fraction)) {
        // Scales the fraction to content units: with a total of 500 and a page of 100, a thumb
        // halfway along gives 200.
        m_position = Range() * fraction;
        WidgetEventArgs changed(this);
        OnPositionChanged(changed);
    }
    return true;
}

bool Scrollbar::OnIncButtonClick(const EventArgs&)
{
    return true;
}

bool Scrollbar::OnDecButtonClick(const EventArgs&)
{
    return true;
}

void Scrollbar::OnThumbTrackStarted(WidgetEventArgs& args)
{
    LaunchEvent(EventThumbTrackStarted, args);
}

void Scrollbar::OnThumbTrackFinished(WidgetEventArgs& args)
{
    LaunchEvent(EventThumbTrackFinished, args);
}

void Scrollbar::OnPositionChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventPositionChanged, args);
}

// The furthest position at which a full page still fits. Content shorter than the page gives 0
// rather than a negative range.
float Scrollbar::Range() const
{
    return std::max(0.f, m_totalSize - m_pageSize);
}

void Scrollbar::SetTotalSize(float total)
{
    m_totalSize = total;
    UpdateThumb();
}

void Scrollbar::SetPageSize(float page)
{
    m_pageSize = page;
    UpdateThumb();
}

void Scrollbar::SetPosition(float value)
{
    const float range = Range();
    // Also turns a NaN into 0.
    const float result = value > 0.f ? std::min(value, range) : 0.f;
    // Compared after clamping, so pushing past an end already reached launches nothing, and a
    // handler that sets the same position again stops here.
    if (result == m_position)
        return;
    m_position = result;
    // With no range the thumb goes to the start, which avoids dividing 0 by 0.
    m_track.Place(*this, range > 0.f ? result / range : 0.f);
    WidgetEventArgs changed(this);
    OnPositionChanged(changed);
}

// Runs after either size changes and fits the thumb, the buttons and the bar's visibility to the
// ratio of content to page.
void Scrollbar::UpdateThumb()
{
    Widget* thumb = m_track.thumb;
    Widget* buttons[2] = { m_track.incButton, m_track.decButton };
    const bool vertical = m_track.vertical;
    // Uses the thumb unchecked, so callers must test it first.
    const auto setLength = [&](int length) {
        if (vertical)
            thumb->SetHeight(length);
        else
            thumb->SetWidth(length);
    };
    const auto enableButtons = [&](bool enable) {
        for (Widget* button : buttons)
            if (button)
                button->SetEnabled(enable);
    };
    if (thumb)
        moveThumb(*thumb, vertical, 0);
    const float ratio = m_totalSize / m_pageSize;
    if (ratio > 1.f) {
        if (thumb)
            thumb->SetVisible(true);
        enableButtons(true);
        // With 500 units of content, a page of 100 and a 200 pixel bar, the ratio is 5 and the
        // thumb becomes 40 pixels long. Without stretching it keeps its length.
        if (m_stretch && thumb)
            setLength(int(float(extentOf(*this, vertical)) / ratio));
        // Brings back a bar that auto-hide had hidden; it applies whether or not auto-hide is on.
        SetVisible(true);
    } else if (m_autoHide) {
        SetVisible(false);
    } else if (thumb) {
        if (m_stretch) {
            // A thumb as long as the bar leaves a track of 0, so Step finds no room to move it.
            setLength(extentOf(*this, vertical));
        } else {
            // Undone by the first branch once the content outgrows the page again.
            thumb->SetVisible(false);
            enableButtons(false);
        }
    }
}

} // namespace GUI
