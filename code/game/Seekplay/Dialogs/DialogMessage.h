// CDialogMessage: one text of the text tables at the bottom of the screen. It slides up from
// below the screen edge while fading in, stays until clicked or until its timer runs out, and
// slides back down while fading out. A message still fading in counts as visible even when a
// click has hidden it meanwhile, so rooms keep their mouse handling off it until the slide ends.
//
// So far: showing a text with and without the timer, its visibility, the fades and its window,
// whose area rooms test the mouse against.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"

#include <cstdint>
#include <string>

class aSoundBase;

class CDialogMessage : public CDialogBase {
public:
    enum FadeMode : int32_t { kStill = 0, kFadingIn = 1, kFadingOut = 2 };

    static constexpr float kFadeSpeed = 3.f; // of the whole fade per second

    CDialogMessage();
    ~CDialogMessage();

    // Once, after the layouts are loaded: the window "Message" and its "text".
    void Init() override;
    // Below the screen edge, transparent, fading in, with the appear sound.
    void Show() override;
    // The window's own flag, or a fade-in under way.
    bool IsVisible() override;

    // The text of the key in the section; a missing one shows that it is missing.
    void SetTextByKey(const std::string& key, const std::string& section);
    // Until clicked. The same key already on screen changes nothing.
    void ShowText(const std::string& key, const std::string& section);
    // Closes itself after the seconds. The same key already on screen only restarts the timer.
    void ShowTimed(const std::string& key, const std::string& section, float seconds);

    // Timer and fades.
    void Update(float dt);

    const std::string& GetKey() const { return m_key; }
    float GetFade() const { return m_fade; }
    int32_t GetFadeMode() const { return m_fadeMode; }
    bool IsAutoCloseArmed() const { return m_autoCloseArmed; }
    float GetAutoCloseTime() const { return m_autoCloseTime; }
    // The window's rectangle on screen; zero without it.
    aRect GetScreenArea() const;

private:
    bool OnClick(const GUI::EventArgs& args);

    GUI::Widget* m_text = nullptr; // not owned
    float m_autoCloseTime = 0.f;
    bool m_autoCloseArmed = false;
    int32_t m_layoutX = 0;
    int32_t m_layoutY = 0;
    int32_t m_screenHeight = 0;
    float m_layoutAlpha = 1.f;
    float m_fade = 0.f;
    int32_t m_fadeMode = kStill;
    std::string m_key;
    aSoundBase* m_appearSound = nullptr; // not owned; may be null
};
