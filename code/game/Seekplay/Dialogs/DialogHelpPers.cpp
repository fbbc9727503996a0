/*
 * Keeps one box per personage and, on showing, makes the matching box visible and the others
 * hidden before the shared window appears.
 */
#include "Seekplay/Dialogs/DialogHelpPers.h"

#include "gui/a_widget.h"

namespace {

constexpr const char* kDialogHelpPersOwner = "CDialogHelpPers::Init()";

} // namespace

CDialogHelpPers::CDialogHelpPers()
{
    m_closeCode = 3;
}

CDialogHelpPers::~CDialogHelpPers() = default;

void CDialogHelpPers::Init()
{
    if (m_state != 0)
        return;
    if (InitWindow("PersonagesHelp", kDialogHelpPersOwner)) {
        BindButton("Continue", 3, kDialogHelpPersOwner);
        // Searched from the root, so a box need not be a child of the window.
        for (size_t i = 0; i < kPersonages.size(); ++i)
            m_boxes[i] = FindWidget(
                nullptr, std::string(kPersonages[i]) + "Box", true, kDialogHelpPersOwner);
    }
    CDialogBase::Init();
}

void CDialogHelpPers::Show(const std::string& personage)
{
    // The array's size marks "no match": "Rulla" gives 2, an unknown name leaves 4 and returns.
    size_t shown = kPersonages.size();
    for (size_t i = 0; i < kPersonages.size(); ++i)
        if (personage == kPersonages[i])
            shown = i;
    if (shown == kPersonages.size())
        return;
    for (size_t i = 0; i < kPersonages.size(); ++i)
        if (m_boxes[i])
            m_boxes[i]->SetVisible(i == shown);
    CDialogBase::Show();
}
