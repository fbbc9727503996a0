// CDialogHint: a small balloon that comes up at a point once the mouse has rested there, sized to
// its text, and goes away as soon as the mouse moves or a button is pressed. The global map asks
// IsReadyToShow with the mouse position each frame and then ShowHint for the place under it.
// Updated every frame by the dialog set, shown or not, since it tracks how long the mouse rests.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <string>

class aSoundBase;

class CDialogHint : public CDialogBase {
public:
    static constexpr float kRestSeconds = 0.5f; // the mouse still this long before a balloon
    static constexpr float kFadeSpeed = 5.f; // of the whole fade-in per second
    static constexpr float kMaxShownSeconds = 20.f;
    static constexpr int32_t kBelowOffset = 24; // below the point when it does not fit above
    static constexpr int32_t kAboveGap = 2; // between the point and the balloon's bottom

    CDialogHint();
    ~CDialogHint();

    // Once, after the layouts are loaded: the window "Hint" and its "text".
    void Init() override;
    // Also forgets how long the mouse has rested, so the next balloon waits afresh.
    void Hide() override;

    // Not while shown, not before the mouse rested long enough, not twice at the same point.
    bool IsReadyToShow(int32_t x, int32_t y) const;
    // The text of the key in the section in a balloon at least `width` wide, placed above the
    // point (below it near the top edge) and kept on screen; with `within`, also kept across
    // inside that area where the balloon fits in it, so that it never spills over what lies
    // beside the area (the map's labels beside the panel).
    void ShowHint(int32_t x, int32_t y, int32_t width, const std::string& key,
        const std::string& section, const aRect* within = nullptr);

    // Mouse rest time, fade-in, and hiding on a move, a button or after 20 seconds.
    void Update(float dt);

    float GetFade() const { return m_fade; }
    float GetShownTime() const { return m_shownTime; }
    float GetRestTime() const { return m_restTime; }

private:
    GUI::Widget* m_text = nullptr; // not owned
    int32_t m_layoutWidth = 0;
    int32_t m_layoutHeight = 0;
    float m_fade = 0.f;
    float m_shownTime = 0.f;
    int32_t m_lastShownX = 0;
    int32_t m_lastShownY = 0;
    int32_t m_lastMouseX = 0;
    int32_t m_lastMouseY = 0;
    float m_restTime = 0.f;
    aSoundBase* m_showSound = nullptr; // not owned; may be null
};
