/*
 * Fills a window with a picture and a text, and tells the caller where on screen the item belongs.
 * The text widget is found once in Init, while the picture and the item's place are looked up at
 * each call.
 */
#include "Seekplay/Dialogs/DialogItemIdent.h"

#include "gui/a_staticimage.h"
#include "gui/a_widget.h"
#include "util/a_log.h"

namespace {

constexpr const char* kDialogItemIdentOwner = "CDialogItemIdent::Init()";

} // namespace

CDialogItemIdent::CDialogItemIdent()
{
    m_closeCode = 3;
}

CDialogItemIdent::~CDialogItemIdent() = default;

void CDialogItemIdent::Init()
{
    if (m_state != 0)
        return;
    if (InitWindow("ItemIdent", kDialogItemIdentOwner)) {
        BindButton("Continue", 3, kDialogItemIdentOwner);
        m_dialogWindow = FindWidget(m_window, "DialogWindow", true, kDialogItemIdentOwner);
        // Searched inside "DialogWindow", so without that widget m_text stays null as well.
        if (m_dialogWindow)
            m_text = FindWidget(m_dialogWindow, "text", true, kDialogItemIdentOwner);
        FindWidget(m_window, "NPC", true, kDialogItemIdentOwner);
        FindWidget(m_window, "IdentItem", true, kDialogItemIdentOwner);
    }
    CDialogBase::Init();
}

void CDialogItemIdent::SetTextByKey(const std::string& key, const std::string& section)
{
    SetTextNow(m_text, TextByKey(key, section));
}

void CDialogItemIdent::SetNpcImage(const aImage* image)
{
    if (!m_window)
        return;
    if (auto* npc = dynamic_cast<GUI::StaticImage*>(m_window->FindChild("NPC", true)))
        npc->SetImage(image);
}

// A widget at x 40 in a window at x 100 gives x 140. The sum uses the window's current area, so
// ask again if the window has moved.
aRect CDialogItemIdent::GetIdentItemRect() const
{
    const GUI::Widget* item = m_window ? m_window->FindChild("IdentItem", true) : nullptr;
    if (!item)
        return aRect();
    const aRect& own = item->GetArea();
    const aRect& window = m_window->GetArea();
    return aRect(static_cast<int16_t>(own.x + window.x), static_cast<int16_t>(own.y + window.y),
        own.width, own.height);
}
