// CDialogEventForItem: the text that an item's scripted event tells, closed with "Continue"
// (code 3).
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"

#include <string>

class aImage;

class CDialogEventForItem : public CDialogBase {
public:
    CDialogEventForItem();
    ~CDialogEventForItem();

    // Once, after the layouts are loaded: the window "EventForItem", its "Continue" and "text".
    void Init() override;

    // The text of the key in the section (or the visible not-found text), laid out at once.
    void SetTextByKey(const std::string& key, const std::string& section);
    // The picture of the window's "NPC" (looked up at each call); null empties it.
    void SetNpcImage(const aImage* image);

private:
    GUI::Widget* m_text = nullptr; // not owned
};
