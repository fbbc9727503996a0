/*
 * Runs the search-finished notice: Init ties it to its window and "Ok" button, and the text then
 * comes either ready-made or by key, both ending in SetText.
 */
#include "Seekplay/Dialogs/DialogSearchFinish.h"

#include "gui/a_widget.h"

namespace {

constexpr const char* kOwner = "CDialogSearchFinish::Init()";

} // namespace

CDialogSearchFinish::CDialogSearchFinish()
{
    m_closeCode = 3;
}

CDialogSearchFinish::~CDialogSearchFinish() = default;

void CDialogSearchFinish::Init()
{
    if (m_state != 0)
        return;
    if (InitWindow("SearchFinish", kOwner)) {
        BindButton("Ok", 3, kOwner);
        FindWidget(m_window, "text", true, kOwner);
    }
    CDialogBase::Init();
}

void CDialogSearchFinish::SetText(const std::wstring& text)
{
    // Without the window the text is dropped, not kept for later.
    if (m_window)
        SetTextNow(m_window->FindChild("text", true), text);
}

void CDialogSearchFinish::SetTextByKey(const std::string& key, const std::string& section)
{
    SetText(TextByKey(key, section));
}
