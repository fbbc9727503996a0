// CDialogInvCard: shows one investigation card's picture, closed with "Continue" (code 3). The
// picture fills "InvCardArea", which takes the picture's size. The dim over the game leaves the
// message's place open while a message (the card's caption) is up; "InvCardDimMessage", when
// the layout has it, dims that place the rest of the time.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"

class aImage;

namespace GUI {
class StaticImage;
}

class CDialogInvCard : public CDialogBase {
public:
    CDialogInvCard();
    ~CDialogInvCard();

    // Once, after the layouts are loaded: the window "InvCard", its "Continue" and "InvCardArea".
    void Init() override;
    // Also lets the picture go, so a hidden card holds none.
    void Hide() override;

    // The whole picture into "InvCardArea", which keeps its place and takes the picture's size;
    // null empties it.
    void SetCardImage(const aImage* image);
    // Told every frame by the dialog set whether a message is up.
    void SetMessageShown(bool shown);

private:
    GUI::StaticImage* m_cardArea = nullptr; // not owned
    GUI::Widget* m_messageDim = nullptr; // not owned; may be missing
};
