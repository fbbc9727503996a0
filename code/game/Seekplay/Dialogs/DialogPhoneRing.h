// CDialogPhoneRing: a phone call between the current personage and others, line by line (see
// CDialogSpeakBase). While shown it darkens everything drawn before it, the room included, up to
// half within half a second, and its window is drawn on top. The scripted event
// "PersonagesPhoneDialog" starts it; the investigation waits until its state is 1.
#pragma once

#include "Seekplay/Dialogs/DialogSpeakBase.h"

#include <string>
#include <vector>

class CDialogPhoneRing : public CDialogSpeakBase {
public:
    // Of the whole dimming per second.
    static constexpr float kDimSpeed = 2.f;
    // The darkest the dimming gets.
    static constexpr float kDimAlpha = 0.5f;

    CDialogPhoneRing();
    virtual ~CDialogPhoneRing();

    // Once, after the layouts are loaded: the window "PhoneRing", both sides, "PhoneDialogText"
    // and "Continue".
    void Init() override;
    // The dimming starts again from nothing.
    void Show() override;
    void Update(float dt) override;

    // The call of the dialog id with the personages; false (nothing shown) before Init, without
    // another personage (logged) or without line 1.
    bool StartPhoneSpeak(const std::string& dialogId, const std::string& section,
        const std::string& ownPersonage, const std::vector<std::string>& dialogWithPersonages);

    float GetDimming() const { return m_dimming; }

    // Before the window draws: state 2 and the dimming over the whole screen.
    bool OnBeginRender(const GUI::EventArgs& args);

private:
    float m_dimming = 0.f; // 0..1
};
