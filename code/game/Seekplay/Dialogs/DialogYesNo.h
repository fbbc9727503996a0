// CDialogYesNo: a general question with "Yes" (code 3) and "No" (code 4); the investigation asks
// it before skipping a scene.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"

#include <string>

class CDialogYesNo : public CDialogBase {
public:
    CDialogYesNo();
    virtual ~CDialogYesNo();

    // Once, after the layouts are loaded: the window "DialogYesNo", its buttons and "text".
    void Init() override;

    // The text of the key in the section, or the visible not-found text.
    void SetTextByKey(const std::string& key, const std::string& section);
    // The question of the key, then Show.
    void ShowQuestion(const std::string& key, const std::string& section);

private:
    GUI::Widget* m_text = nullptr; // not owned
};
