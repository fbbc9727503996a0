/*
 * Fills a one-button window with a text and a picture chosen by the caller; both setters do
 * nothing when the layout lacks their target.
 */
#include "Seekplay/Dialogs/DialogEventForItem.h"

#include "gui/a_staticimage.h"
#include "gui/a_widget.h"

namespace {

constexpr const char* kDialogEventForItemOwner = "CDialogEventForItem::Init()";

} // namespace

CDialogEventForItem::CDialogEventForItem()
{
    m_closeCode = 3;
}

CDialogEventForItem::~CDialogEventForItem() = default;

void CDialogEventForItem::Init()
{
    if (m_state != 0)
        return;
    if (InitWindow("EventForItem", kDialogEventForItemOwner)) {
        BindButton("Continue", 3, kDialogEventForItemOwner);
        // Stays null without the window or the widget, and SetTextNow then skips it.
        m_text = FindWidget(m_window, "text", true, kDialogEventForItemOwner);
    }
    CDialogBase::Init();
}

void CDialogEventForItem::SetTextByKey(const std::string& key, const std::string& section)
{
    SetTextNow(m_text, TextByKey(key, section));
}

void CDialogEventForItem::SetNpcImage(const aImage* image)
{
    if (!m_window)
        return;
    // An "NPC" child that is missing or not a static image is passed over without a log line.
    if (auto* npc = dynamic_cast<GUI::StaticImage*>(m_window->FindChild("NPC", true)))
        npc->SetImage(image);
}
