// CDialogSearchFinish: the notice that a search is finished, with its text and an "Ok" button
// (code 3). The investigation gives it a text key, or an empty text when its event names none.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"

#include <string>

class CDialogSearchFinish : public CDialogBase {
public:
    CDialogSearchFinish();
    virtual ~CDialogSearchFinish();

    // Once, after the layouts are loaded: the window "SearchFinish" and its "Ok".
    void Init() override;

    // Into the window's "text" (looked up at each call), laid out at once.
    void SetText(const std::wstring& text);
    // The text of the key in the section, or the visible not-found text.
    void SetTextByKey(const std::string& key, const std::string& section);
};
