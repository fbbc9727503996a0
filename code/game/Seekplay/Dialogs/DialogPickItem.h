// CDialogPickItem: presents a picked item with its description. The investigation draws the item
// in the dialog's "ItemArea" and closes the dialog on "Continue" (code 3).
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"
#include "kernel/a_types.h"

#include <string>

class CDialogPickItem : public CDialogBase {
public:
    CDialogPickItem();
    ~CDialogPickItem();

    // Once, after the layouts are loaded: the window "PickItem", its "Continue" and "ItemArea".
    void Init() override;

    // "ItemArea" on screen (its position with all its parents'); zero without it.
    aRect GetItemAreaRect() const;
    // Into the window's "text" (looked up at each call), laid out at once.
    void SetText(const std::wstring& text);

private:
    GUI::Widget* m_itemArea = nullptr; // not owned
};
