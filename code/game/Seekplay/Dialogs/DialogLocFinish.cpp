/*
 * Shows a notice with one text and an "Ok" button that gives code 3. A text named by its key goes
 * through SetText too, which looks the widget up at each call and does nothing without the window.
 */
#include "Seekplay/Dialogs/DialogLocFinish.h"

#include "gui/a_widget.h"

namespace {

constexpr const char* kOwner = "CDialogLocFinish::Init()";

} // namespace

CDialogLocFinish::CDialogLocFinish()
{
    m_closeCode = 3;
}

CDialogLocFinish::~CDialogLocFinish() = default;

void CDialogLocFinish::Init()
{
    if (m_state != 0)
        return;
    if (InitWindow("LocFinish", kOwner)) {
        BindButton("Ok", 3, kOwner);
        FindWidget(m_window, "text", true, kOwner);
    }
    CDialogBase::Init();
}

void CDialogLocFinish::SetText(const std::wstring& text)
{
    if (m_window)
        SetTextNow(m_window->FindChild("text", true), text);
}

void CDialogLocFinish::SetTextByKey(const std::string& key, const std::string& section)
{
    SetText(TextByKey(key, section));
}
