// CDialogInvCard: shows one investigation card's picture, closed with "Continue" (code 3). The
// picture fills "InvCardArea", which takes the picture's size.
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

private:
    GUI::StaticImage* m_cardArea = nullptr; // not owned
};
