#include "Seekplay/Dialogs/DialogsManager.h"

void CDialogsManager::ShowMessage(const std::string& key, const std::string& section, bool autoClose)
{
    m_lastMessage.key = key;
    m_lastMessage.section = section;
    m_lastMessage.autoClose = autoClose;
    ++m_lastMessage.count;
    if (autoClose)
        m_message.ShowTimed(key, section, kMessageAutoCloseSeconds);
    else
        m_message.ShowText(key, section);
}
