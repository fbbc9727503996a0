// CDialogItemIdent: a personage identifies an item: the personage's picture, the item drawn by the
// investigation in "IdentItem", a text, and "Continue" (code 3).
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"
#include "kernel/a_types.h"

#include <string>

class aImage;

class CDialogItemIdent : public CDialogBase {
public:
    CDialogItemIdent();
    ~CDialogItemIdent();

    // Once, after the layouts are loaded: the window "ItemIdent", its "Continue", "DialogWindow"
    // and the "text" inside that.
    void Init() override;

    // The text of the key in the section (or the visible not-found text), laid out at once.
    void SetTextByKey(const std::string& key, const std::string& section);
    // The picture of the window's "NPC" (looked up at each call); null empties it.
    void SetNpcImage(const aImage* image);
    // "IdentItem" offset by the window's own position, with its own size; zero without it.
    aRect GetIdentItemRect() const;

private:
    GUI::Widget* m_dialogWindow = nullptr; // not owned
    GUI::Widget* m_text = nullptr; // not owned
};
