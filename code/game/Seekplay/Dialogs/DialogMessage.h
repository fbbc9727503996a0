// CDialogMessage: one text of the text tables at the bottom of the screen. It slides up from
// below the screen edge while fading in, stays until clicked or until its timer runs out, and
// slides back down while fading out. A message still fading in counts as visible even when a
// click has hidden it meanwhile, so rooms keep their mouse handling off it until the slide ends.
// The only in-game dialog saved with the game: the investigation writes its record with its
// children and reads it back when a game is continued.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"
#include "kernel/a_saveload.h"

#include <cstdint>
#include <string>

class aSoundBase;

class CDialogMessage : public CDialogBase, public SaveLoadEntity {
public:
    enum FadeMode : int32_t { kStill = 0, kFadingIn = 1, kFadingOut = 2 };

    static constexpr float kFadeSpeed = 3.f; // of the whole fade per second

    CDialogMessage();
    ~CDialogMessage() override;

    // Once, after the layouts are loaded: the window "Message", its "text" and "PersIcon".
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

    // The icon of the personage ("<personage>_icon", no group) beside the text; none when the
    // image is missing.
    void SetPersonageIcon(const std::string& personage);

    // Timer and fades.
    void Update(float dt);
    // Hidden at once, with the text, key, timer and fade of the last message gone, as Init
    // leaves it; the icon and the text's place stay.
    void Forget();

    // Record "<DialogMessage>", packed little-endian:
    //   i32 state, f32 auto-close time, u8 armed, f32 fade, i32 fade mode,
    //   text on screen (UTF-16 units, 0 unit), key (bytes, 0 byte), icon personage (bytes, 0 byte),
    //   i32 x, i32 y of the text widget in the window.
    // A loaded message comes back without a new slide or sound; a damaged record (cut short, a
    // fade out of 0..1 or a mode out of 0..2, a time that is not a number, a position the layout
    // cannot hold) is refused whole and changes nothing.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;

    const std::string& GetKey() const { return m_key; }
    const std::string& GetIconPersonage() const { return m_iconPersonage; }
    float GetFade() const { return m_fade; }
    int32_t GetFadeMode() const { return m_fadeMode; }
    bool IsAutoCloseArmed() const { return m_autoCloseArmed; }
    float GetAutoCloseTime() const { return m_autoCloseTime; }
    // The window's rectangle on screen; zero without it.
    aRect GetScreenArea() const;

private:
    bool OnClick(const GUI::EventArgs& args);
    // The window's alpha and height on screen for the fade.
    void ApplyFade();

    GUI::Widget* m_text = nullptr; // not owned
    GUI::Widget* m_icon = nullptr; // not owned; may be null
    float m_autoCloseTime = 0.f;
    bool m_autoCloseArmed = false;
    int32_t m_layoutX = 0;
    int32_t m_layoutY = 0;
    int32_t m_screenHeight = 0;
    float m_layoutAlpha = 1.f;
    float m_fade = 0.f;
    int32_t m_fadeMode = kStill;
    std::string m_key;
    std::string m_iconPersonage;
    aSoundBase* m_appearSound = nullptr; // not owned; may be null
};
