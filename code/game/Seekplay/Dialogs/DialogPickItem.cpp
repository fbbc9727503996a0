#include "Seekplay/Dialogs/DialogPickItem.h"

#include "gui/a_widget.h"

namespace {

constexpr const char* kOwner = "CDialogPickItem::Init()";

} // namespace

CDialogPickItem::CDialogPickItem()
{
    m_closeCode = 3;
}

CDialogPickItem::~CDialogPickItem() = default;

void CDialogPickItem::Init()
{
    if (m_state != 0)
        return;
    if (InitWindow("PickItem", kOwner)) {
        BindButton("Continue", 3, kOwner);
        m_itemArea = FindWidget(m_window, "ItemArea", true, kOwner);
        FindWidget(m_window, "text", true, kOwner);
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
