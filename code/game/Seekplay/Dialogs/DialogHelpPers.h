// CDialogHelpPers: the help panel of a main personage, closed with "Continue" (code 3). The
// layouts hold one variant per personage, the widget named after it with "Box"; showing the
// dialog for a personage shows that variant alone.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"

#include <array>
#include <string>

class CDialogHelpPers : public CDialogBase {
public:
    // The main personages, in the order of their variants.
    static constexpr std::array<const char*, 4> kPersonages
        = { "Veska", "Davra", "Rulla", "Wenna" };

    CDialogHelpPers();
    ~CDialogHelpPers();

    // Once, after the layouts are loaded: the window "PersonagesHelp", its "Continue" and the
    // four variants, looked up under the GUI root.
    void Init() override;

    using CDialogBase::Show;
    // The variant of the personage (name compared exactly), then the base Show. Any other name
    // shows nothing and leaves the state as it is.
    virtual void Show(const std::string& personage);

private:
    std::array<GUI::Widget*, 4> m_boxes {}; // not owned; null when the layouts lack one
};
