// CDialogLocFinish: the notice that a location is finished, with its text and an "Ok" button
// (code 3). The investigation gives it a text key, or an empty text when its event names none.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"

#include <string>

class CDialogLocFinish : public CDialogBase {
public:
    CDialogLocFinish();
    virtual ~CDialogLocFinish();

    // Once, after the layouts are loaded: the window "LocFinish" and its "Ok".
    void Init() override;

    // Into the window's "text" (looked up at each call), laid out at once.
    void SetText(const std::wstring& text);
    // The text of the key in the section, or the visible not-found text.
    void SetTextByKey(const std::string& key, const std::string& section);
};
