// CDialogsManager: the in-game interface as one object: the game panel and every in-game dialog,
// held by value and reached by their owners directly. The play controller owns one and hands it
// to the investigation and to every room's Init. So far the panel and the message request.
#pragma once

#include "Seekplay/Dialogs/DialogSeekplayPanel.h"

#include <string>

class CDialogsManager {
public:
    // What the message dialog was asked to show last.
    struct Message {
        std::string key;     // text key
        std::string section; // text section the key is looked up in
        bool autoClose = false;
        unsigned count = 0;  // messages asked for so far
    };

    CDialogSeekplayPanel& GetPanel() { return m_panel; }

    // Shows the text of the key in the section as a sliding message.
    void ShowMessage(const std::string& key, const std::string& section, bool autoClose)
    {
        m_message.key = key;
        m_message.section = section;
        m_message.autoClose = autoClose;
        ++m_message.count;
    }
    const Message& GetMessage() const { return m_message; }

private:
    CDialogSeekplayPanel m_panel;
    Message m_message;
};
