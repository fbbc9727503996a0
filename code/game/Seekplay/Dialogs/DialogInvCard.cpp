/*
 * Puts a picture into a window closed with one button. Init looks up the picture's widget and the
 * optional dimming widget once, and the later calls skip whichever of them was not found. Hide
 * drops the picture before the base class closes the window.
 */
#include "Seekplay/Dialogs/DialogInvCard.h"

#include "gfx/a_image.h"
#include "gui/a_staticimage.h"
#include "gui/a_widget.h"
#include "util/a_log.h"

namespace {

constexpr const char* kDialogInvCardOwner = "CDialogInvCard::Init()";

} // namespace

CDialogInvCard::CDialogInvCard()
{
    m_closeCode = 3;
}

CDialogInvCard::~CDialogInvCard() = default;

void CDialogInvCard::Init()
{
    if (m_state != 0)
        return;
    if (InitWindow("InvCard", kDialogInvCardOwner)) {
        BindButton("Continue", 3, kDialogInvCardOwner);
        GUI::Widget* area = FindWidget(m_window, "InvCardArea", true, kDialogInvCardOwner);
        m_cardArea = dynamic_cast<GUI::StaticImage*>(area);
        if (area && !m_cardArea)
            a_log("%s: widget \"%s\" is not an image", kDialogInvCardOwner, "InvCardArea");
        // Visible exactly while no message is up: SetMessageShown(true) hides it.
        m_messageDim = m_window->FindChild("InvCardDimMessage", true);
    }
    CDialogBase::Init();
}

void CDialogInvCard::Hide()
{
    if (m_state == 0)
        return;
    if (m_cardArea)
        m_cardArea->SetImage(nullptr);
    CDialogBase::Hide();
}

void CDialogInvCard::SetMessageShown(bool shown)
{
    if (m_messageDim)
        m_messageDim->SetVisible(!shown);
}

void CDialogInvCard::SetCardImage(const aImage* image)
{
    if (!m_cardArea)
        return;
    // The size changes just for a real picture; null empties the widget and leaves it as large as
    // the last card.
    m_cardArea->SetImage(image);
    if (image)
        m_cardArea->SetSize(image->getWidth(), image->getHeight());
}
