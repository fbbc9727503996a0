// CDialogsManager: the in-game interface as one object: the game panel and every in-game dialog,
// held by value and reached by their owners directly. The play controller owns one and hands it
// to the investigation and to every room's Init. So far the panel and the message dialog.
#pragma once

#include "Seekplay/Dialogs/DialogMessage.h"
#include "Seekplay/Dialogs/DialogSeekplayPanel.h"

#include <string>

class CDialogsManager {
public:
    // How long a message shown with automatic closing stays.
    static constexpr float kMessageAutoCloseSeconds = 30.f;

    // What the message dialog was asked to show last.
    struct Message {
        std::string key;     // text key
        std::string section; // text section the key is looked up in
        bool autoClose = false;
        unsigned count = 0;  // messages asked for so far
    };

    CDialogSeekplayPanel& GetPanel() { return m_panel; }
    CDialogMessage& GetMessageDialog() { return m_message; }

    // The text of the key in the section as a sliding message; with autoClose it closes itself
    // after 30 seconds, otherwise it stays until clicked.
    void ShowMessage(const std::string& key, const std::string& section, bool autoClose);
    const Message& GetMessage() const { return m_lastMessage; }

private:
    CDialogSeekplayPanel m_panel;
    CDialogMessage m_message;
    Message m_lastMessage;
};
