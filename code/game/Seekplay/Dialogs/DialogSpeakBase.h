// CDialogSpeakBase: what the phone call and the face-to-face conversation share: a scripted
// exchange of lines between the current personage (always on the left) and other personages (on
// the right), one line per "Continue". Line keys are "<dialog id>_<speaker>_<line>" (line from 1)
// in one text section, so a script names only the dialog id and the personages; the speaker of a
// line is the first personage whose key exists. The speaker's portrait is in colour, the
// listener's grey, each change cross-fading in a third of a second.
//
// The state reads 2 while the exchange runs and 1 once it ended; nothing is bound to a result
// code. Main thread only.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GUI {
class StaticImage;
}

// One portrait side: a photo and a name plate, each in a colour and a grey version, stacked so
// that the colour pair shows over the grey one by its alpha.
struct SDialogSide {
    // The image group every portrait comes from.
    static constexpr const char* kImageGroup = "PhoneRings";
    // Of the whole cross-fade per second.
    static constexpr float kFadeSpeed = 3.f;

    // The four images "<prefix>PersPhoto", "<prefix>PersPhotoGray", "<prefix>PersName" and
    // "<prefix>PersNameGray" under the window; a missing one is logged and left out.
    void Bind(GUI::Widget* window, const std::string& sidePrefix, const char* owner);
    // The colour pair shows the personage; without crossFade at once.
    void SetActive(const std::string& personage, bool crossFade);
    // The grey pair shows the personage; without crossFade at once.
    void SetGray(const std::string& personage, bool crossFade);
    void FinishFade();
    void UpdateFade(float dt);
    // Both photos empty (the name plates keep theirs), nothing fading.
    void ClearPhotos();
    // The own alpha of the widget that fades in, or -1 when none fades.
    float FadingAlpha() const;

    GUI::StaticImage* photo = nullptr; // not owned
    GUI::StaticImage* photoGray = nullptr;
    GUI::StaticImage* name = nullptr;
    GUI::StaticImage* nameGray = nullptr;
    GUI::StaticImage* fading = nullptr; // photo or photoGray while a cross-fade runs
    std::string prefix; // "Left" or "Right"

private:
    // Colour pair at alpha a, grey pair at 1 - a, or the other way round when the grey photo
    // fades in.
    void Apply(float a);
};

class CDialogSpeakBase : public CDialogBase {
public:
    // Lines looked for, from 1.
    static constexpr unsigned kMaxLines = 99;

    // The dialog set's frame: the cross-fades (and what the subclass adds) while shown.
    virtual void Update(float dt);

    const std::string& GetOwnPersonage() const { return m_ownPersonage; }
    const std::string& GetOtherParty() const { return m_otherParty; }
    int32_t GetLine() const { return m_line; }
    const SDialogSide& GetLeft() const { return m_left; }
    const SDialogSide& GetRight() const { return m_right; }

    // The "Continue" click: finishes the running fades and shows the next line, or hides the
    // dialog after the last one.
    bool OnContinue(const GUI::EventArgs& args);

protected:
    CDialogSpeakBase() = default;
    ~CDialogSpeakBase() = default;

    // The common start; `who` names the caller in the log. False (nothing shown) before Init,
    // without a window, without any other personage (logged) and without line 1.
    bool Start(const std::string& dialogId, const std::string& section,
        const std::string& ownPersonage, const std::vector<std::string>& dialogWithPersonages,
        const char* who);
    // The sides and the "Continue" button under the window; the text widget of that name
    // centred.
    void BindCommon(const char* textName, const char* owner);

    // The conversation's one-speaker form, looked at once the other party is known.
    virtual void ScanSpeakers() { }
    virtual bool IsOneSpeaker() const { return false; }
    // Where a line's text goes.
    virtual GUI::Widget* LineTextWidget() const { return m_text; }

    // The speaker and key of line n, or false when no personage has it.
    bool FindLine(unsigned n, std::string& speaker, std::string& key) const;
    // One line further; false when there is none.
    bool NextLine(bool crossFade);

    std::string m_dialogId;
    std::string m_section;
    std::string m_ownPersonage;
    std::string m_otherParty;
    std::vector<std::string> m_personages; // the others, then the own personage
    int32_t m_line = 0;
    SDialogSide m_left;
    SDialogSide m_right;
    GUI::Widget* m_text = nullptr; // not owned
};
