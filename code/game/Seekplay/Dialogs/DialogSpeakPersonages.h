// CDialogSpeakPersonages: a face-to-face conversation between the current personage and others,
// line by line (see CDialogSpeakBase), without dimming. When every line from the first is spoken
// by one and the same personage it becomes a monologue: one large text over "BigTextBack" and that
// speaker in colour on the left. The scripted event "PersonagesDialog" starts it; the
// investigation waits until its state is 1.
#pragma once

#include "Seekplay/Dialogs/DialogSpeakBase.h"

#include <string>
#include <vector>

class CDialogSpeakPersonages : public CDialogSpeakBase {
public:
    CDialogSpeakPersonages();
    virtual ~CDialogSpeakPersonages();

    // Once, after the layouts are loaded: the window "PersDialog", both sides, "DialogText",
    // "BigTextBack" with its "DialogTextBig", and "Continue".
    void Init() override;

    // The conversation of the dialog id with the personages; false (nothing shown) before Init,
    // without another personage (logged) or without line 1.
    bool StartPersonagesDialog(const std::string& dialogId, const std::string& section,
        const std::string& ownPersonage, const std::vector<std::string>& dialogWithPersonages);

    bool IsOneSpeaker() const override { return m_oneSpeaker; }

private:
    void ScanSpeakers() override;
    GUI::Widget* LineTextWidget() const override;

    GUI::Widget* m_bigTextBack = nullptr; // not owned
    GUI::Widget* m_bigText = nullptr; // not owned
    bool m_oneSpeaker = false;
};
