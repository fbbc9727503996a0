/*
 * Asks a question with two answers, mapping "Yes" to code 3 and "No" to code 4. Init must run
 * before ShowQuestion, because the text widget it finds is what SetTextByKey writes to.
 */
#include "Seekplay/Dialogs/DialogYesNo.h"

#include "gui/a_widget.h"

namespace {

constexpr const char* kDialogYesNoOwner = "CDialogYesNo::Init()";

} // namespace

CDialogYesNo::CDialogYesNo()
{
    m_closeCode = 4;
}

CDialogYesNo::~CDialogYesNo() = default;

void CDialogYesNo::Init()
{
    if (m_state != 0)
        return;
    // With no window the base Init still runs, and m_text stays null, so SetTextByKey does
    // nothing.
    if (InitWindow("DialogYesNo", kDialogYesNoOwner)) {
        BindButton("Yes", 3, kDialogYesNoOwner);
        BindButton("No", 4, kDialogYesNoOwner);
        m_text = FindWidget(m_window, "text", true, kDialogYesNoOwner);
    }
    CDialogBase::Init();
}

void CDialogYesNo::SetTextByKey(const std::string& key, const std::string& section)
{
    // The window lays the question out when it is drawn; nothing reads its size before.
    if (m_text)
        m_text->SetText(TextByKey(key, section));
}

void CDialogYesNo::ShowQuestion(const std::string& key, const std::string& section)
{
    SetTextByKey(key, section);
    Show();
}
