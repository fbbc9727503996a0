/*
 * Ties the picked-item dialog to its layout window at Init, then answers where the item may be
 * drawn and puts in its description.
 */
#include "Seekplay/Dialogs/DialogPickItem.h"

#include "gui/a_widget.h"

namespace {

constexpr const char* kDialogPickItemOwner = "CDialogPickItem::Init()";

} // namespace

CDialogPickItem::CDialogPickItem()
{
    m_closeCode = 3;
}

CDialogPickItem::~CDialogPickItem() = default;

void CDialogPickItem::Init()
{
    // Any state but 0 leaves here, before the button could be bound a second time.
    if (m_state != 0)
        return;
    if (InitWindow("PickItem", kDialogPickItemOwner)) {
        BindButton("Continue", 3, kDialogPickItemOwner);
        m_itemArea = FindWidget(m_window, "ItemArea", true, kDialogPickItemOwner);
        // The result is dropped, as SetText looks the widget up afresh.
        FindWidget(m_window, "text", true, kDialogPickItemOwner);
    }
    CDialogBase::Init();
}

aRect CDialogPickItem::GetItemAreaRect() const
{
    return m_itemArea ? m_itemArea->GetAbsoluteRect() : aRect();
}

void CDialogPickItem::SetText(const std::wstring& text)
{
    if (m_window)
        SetTextNow(m_window->FindChild("text", true), text);
}
