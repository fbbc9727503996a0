/*
 * Adds the one-speaker form to the shared line-by-line exchange. Start in the base calls
 * ScanSpeakers before the first line, and the flag set there then decides, for the whole
 * conversation, which widget gets the text and which side another speaker appears on.
 */
#include "Seekplay/Dialogs/DialogSpeakPersonages.h"

#include "gui/a_widget.h"

namespace {

constexpr const char* kDialogSpeakPersonagesOwner = "CDialogSpeakPersonages::Init()";

} // namespace

CDialogSpeakPersonages::CDialogSpeakPersonages() = default;

CDialogSpeakPersonages::~CDialogSpeakPersonages() = default;

void CDialogSpeakPersonages::Init()
{
    if (m_state != 0)
        return;
    // Nothing is bound to BeginRender: the state stays 2 while shown.
    m_window = FindWidget(nullptr, "PersDialog", true, kDialogSpeakPersonagesOwner);
    if (m_window) {
        m_window->SetNotifyRender(true);
        BindCommon("DialogText", kDialogSpeakPersonagesOwner);
        m_bigTextBack = FindWidget(m_window, "BigTextBack", true, kDialogSpeakPersonagesOwner);
        if (m_bigTextBack)
            m_bigText
                = FindWidget(m_bigTextBack, "DialogTextBig", true, kDialogSpeakPersonagesOwner);
    }
    // Runs even when the window was not found; Start then refuses because m_window is null.
    CDialogBase::Init();
}

bool CDialogSpeakPersonages::StartPersonagesDialog(const std::string& dialogId,
    const std::string& section, const std::string& ownPersonage,
    const std::vector<std::string>& dialogWithPersonages)
{
    return Start(dialogId, section, ownPersonage, dialogWithPersonages,
        "CDialogSpeakPersonages::StartPersonagesDialog");
}

void CDialogSpeakPersonages::ScanSpeakers()
{
    // Flag and backing are set afresh on each start, so nothing stays from the conversation
    // before. With speakers ann, ann, bob the third line clears the flag, hides the backing and
    // ends the scan.
    m_oneSpeaker = true;
    if (m_bigTextBack)
        m_bigTextBack->SetVisible(true);
    std::string first;
    std::string speaker;
    std::string key;
    for (unsigned n = 1; n <= kMaxLines && FindLine(n, speaker, key); ++n) {
        if (n == 1) {
            first = speaker;
        } else if (speaker != first) {
            m_oneSpeaker = false;
            if (m_bigTextBack)
                m_bigTextBack->SetVisible(false);
            break;
        }
    }
}

GUI::Widget* CDialogSpeakPersonages::LineTextWidget() const
{
    // May be null when the chosen widget was not found; NextLine then sets no text.
    return m_oneSpeaker ? m_bigText : m_text;
}
