// GUI track controls: Slider, holding a position from 0 to 1, and Scrollbar, holding a position
// from 0 to (total − page) for the widgets that scroll content. Neither draws itself: its moving
// parts are ordinary child widgets from the layout, found at Initialize by name suffix — the
// thumb ("<name>_auto_thumb"), the increment ("<name>_auto_incbtn") and the decrement button
// ("<name>_auto_decbtn"). Both react only to their children's mouse events: the thumb follows
// a left-button drag, the buttons step the slider. Main thread only.
#pragma once

#include <string>

#include "gui/a_childsubscriptions.h"
#include "gui/a_widget.h"

namespace GUI {

namespace detail {

// What both track controls keep about their parts and the drag: the thumb and buttons (child
// widgets, not owned), the subscriptions held on them (owned by the children's events), the
// direction and the drag state.
class TrackDrag {
public:
    Widget* thumb = nullptr;
    Widget* incButton = nullptr;
    Widget* decButton = nullptr;
    bool vertical = false;
    bool dragging = false;
    int grabOffset = 0; // thumb-relative x (horizontal) or y (vertical) where the drag began

    // Finds the parts under `owner` and subscribes its handlers, after dropping the previous
    // subscriptions. Logs a missing thumb.
    template <class T>
    void Bind(T& owner, bool isScrollbar);
    // Drops the subscriptions on the children still under `owner` (one that left the subtree
    // may be gone) and forgets the parts.
    void Release(const Widget& owner);
    // Left-button press / release on the thumb; false (nothing changes) for other buttons.
    bool Begin(const EventArgs& args);
    bool End(const EventArgs& args);
    // A drag step: moves the thumb and answers where it stands, 0..1 of the track; false when
    // the thumb stays.
    bool Step(const Widget& control, const EventArgs& args, float& fraction);
    // The thumb at `fraction` (0..1) of the track; nothing without a thumb.
    void Place(const Widget& control, float fraction);

private:
    ChildSubscriptions m_links;
};

} // namespace detail

class Slider : public Widget {
public:
    static constexpr const char* EventThumbTrackStarted = "ThumbTrackStarted";
    static constexpr const char* EventThumbTrackFinished = "ThumbTrackFinished";
    static constexpr const char* EventPositionChanged = "PositionChanged";

    // Adds Vertical and StepValue and the three events above.
    explicit Slider(const std::string& name);
    ~Slider() override;

    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // True only for "Slider".
    bool IsKindOf(const std::string& name) const override;
    // Finds the thumb and the buttons and subscribes to them (again, replacing the previous
    // subscriptions).
    void Initialize() override;

    // Subscribers on the children's events; all answer true.
    virtual bool OnThumbMouseDown(const EventArgs& args);
    virtual bool OnThumbMouseUp(const EventArgs& args);
    virtual bool OnThumbMouseMove(const EventArgs& args);
    virtual bool OnIncButtonClick(const EventArgs& args);
    virtual bool OnDecButtonClick(const EventArgs& args);
    virtual void OnThumbTrackStarted(WidgetEventArgs& args);
    virtual void OnThumbTrackFinished(WidgetEventArgs& args);
    virtual void OnPositionChanged(WidgetEventArgs& args);

    static const char* GetClassStaticName() { return "Slider"; }

    // Clamped to 0..1; the thumb follows. Raises PositionChanged every time, also when the
    // position did not change.
    void SetPosition(float value);
    float GetPosition() const { return m_position; }
    float GetStep() const { return m_step; }
    void SetStep(float step) { m_step = step; }
    bool IsVertical() const { return m_track.vertical; }
    bool IsDragging() const { return m_track.dragging; }
    Widget* GetThumb() const { return m_track.thumb; }

private:
    detail::TrackDrag m_track;
    float m_position = 0.f; // 0..1
    float m_step = 0.1f;

    Property m_propVertical;
    Property m_propStepValue;
};

class Scrollbar : public Widget {
public:
    static constexpr const char* EventThumbTrackStarted = "ThumbTrackStarted";
    static constexpr const char* EventThumbTrackFinished = "ThumbTrackFinished";
    static constexpr const char* EventPositionChanged = "PositionChanged";

    // Adds Vertical, StepValue, Stretch and AutoHide and the three events above.
    explicit Scrollbar(const std::string& name);
    ~Scrollbar() override;

    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // True only for "Scrollbar".
    bool IsKindOf(const std::string& name) const override;
    // As the slider's; the thumb and the buttons are also drawn outside the bar's rectangle.
    void Initialize() override;

    // Subscribers on the children's events; all answer true. The buttons do nothing: the
    // widgets that own a scroll bar scroll it themselves.
    virtual bool OnThumbMouseDown(const EventArgs& args);
    virtual bool OnThumbMouseUp(const EventArgs& args);
    virtual bool OnThumbMouseMove(const EventArgs& args);
    virtual bool OnIncButtonClick(const EventArgs& args);
    virtual bool OnDecButtonClick(const EventArgs& args);
    virtual void OnThumbTrackStarted(WidgetEventArgs& args);
    virtual void OnThumbTrackFinished(WidgetEventArgs& args);
    virtual void OnPositionChanged(WidgetEventArgs& args);

    static const char* GetClassStaticName() { return "Scrollbar"; }

    // Content units (pixels, lines...); each lays the thumb out again at the start of the track.
    void SetTotalSize(float total);
    void SetPageSize(float page);
    float GetTotalSize() const { return m_totalSize; }
    float GetPageSize() const { return m_pageSize; }
    // Clamped to 0..max(0, total − page); the thumb follows. PositionChanged only on a change.
    void SetPosition(float value);
    float GetPosition() const { return m_position; }
    float GetStep() const { return m_step; }
    bool IsVertical() const { return m_track.vertical; }
    bool GetAutoHide() const { return m_autoHide; }
    bool GetStretch() const { return m_stretch; }
    bool IsDragging() const { return m_track.dragging; }
    Widget* GetThumb() const { return m_track.thumb; }

private:
    void UpdateThumb();
    // The scrollable range: never negative, so content smaller than a page cannot scroll.
    float Range() const;

    detail::TrackDrag m_track;
    float m_pageSize = 0.f;
    float m_totalSize = 0.f;
    float m_position = 0.f; // first visible content unit
    float m_step = 0.f; // stored for layouts; nothing reads it
    bool m_autoHide = false;
    bool m_stretch = true;

    Property m_propVertical;
    Property m_propStepValue;
    Property m_propStretch;
    Property m_propAutoHide;
};

} // namespace GUI
