/*
 * Runs a one-button notice on whichever window its constructor was given, so the names are stored
 * until Init searches the layouts.
 */
#include "Seekplay/Dialogs/DialogFinishNotice.h"

#include "gui/a_widget.h"

#include <utility>

CDialogFinishNotice::CDialogFinishNotice(std::string window, std::string owner)
    : m_windowName(std::move(window))
    , m_owner(std::move(owner))
{
    m_closeCode = 3;
}

CDialogFinishNotice::~CDialogFinishNotice() = default;

void CDialogFinishNotice::Init()
{
    if (m_state != 0)
        return;
    if (InitWindow(m_windowName.c_str(), m_owner.c_str())) {
        BindButton("Ok", 3, m_owner.c_str());
        // The result is dropped: this search only logs a missing "text" once at start, since
        // SetText finds the widget anew.
        FindWidget(m_window, "text", true, m_owner.c_str());
    }
    CDialogBase::Init();
}

void CDialogFinishNotice::SetText(const std::wstring& text)
{
    if (m_window)
        SetTextNow(m_window->FindChild("text", true), text);
}

void CDialogFinishNotice::SetTextByKey(const std::string& key, const std::string& section)
{
    SetText(TextByKey(key, section));
}
