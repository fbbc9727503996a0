// CDialogFinishNotice: a notice that something is finished, with its text and an "Ok" button
// (code 3). The investigation gives it a text key, or an empty text when its event names none.
// The location and the search notices are this dialog on windows of their own.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"

#include <string>

class CDialogFinishNotice : public CDialogBase {
public:
    // The window's name in the layouts, and the owner its log lines name.
    CDialogFinishNotice(std::string window, std::string owner);
    virtual ~CDialogFinishNotice();

    // Once, after the layouts are loaded: the window and its "Ok".
    void Init() override;

    // Into the window's "text" (looked up at each call), laid out at once.
    void SetText(const std::wstring& text);
    // The text of the key in the section, or the visible not-found text.
    void SetTextByKey(const std::string& key, const std::string& section);

private:
    std::string m_windowName;
    std::string m_owner;
};
