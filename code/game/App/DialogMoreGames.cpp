/*
 * Loads the more-games settings and runs the dialog that turns its buttons into results for the
 * game shell. Init finds the widgets and ties each button to a number; the shell sees that number
 * in the state and passes the matching address to OpenUrl, which puts the dialog back to shown.
 * Addresses are checked twice: Load only logs a bad one, while the shell layer behind OpenWebPage
 * decides whether it is opened.
 */
#include "App/DialogMoreGames.h"

#include "gui/a_widget.h"
#include "kernel/a_file.h"
#include "kernel/a_options.h"
#include "platform/shell.h"
#include "util/a_log.h"

namespace {

constexpr const char* kDialogMoreGamesOwner = "CDialogMoreGames::Init()";

} // namespace

// --- Settings ------------------------------------------------------------------------------

void CMoreGamesSettings::Load(const std::string& path)
{
    *this = CMoreGamesSettings();
    // The reset above comes first, so a second Load that finds no file or section ends with the
    // defaults, not with the values of the earlier one.
    if (!file_canOpen(path))
        return;
    aOptionsFile ini(path);
    if (!ini.SelectSection(kSection))
        return;
    m_mode = ini.GetStringDef("state", kModeNone);
    if (m_mode != kModeNone && m_mode != kModeFast && m_mode != kModeNormal)
        a_log("MoreGames.ini: unknown state '%s' (NONE, FAST or NORMAL), the button does nothing",
            m_mode.c_str());
    const auto readUrl = [&ini](const char* key, std::string& url, bool& has) {
        // Presence is kept apart from the value: a key with an empty value gives has = true and an
        // empty address, and is not logged.
        has = ini.HasKey(key);
        if (!has)
            return;
        url = ini.GetStringDef(key, "");
        if (!url.empty() && !platform::shell::isWebUrl(url))
            a_log("MoreGames.ini: %s '%s' is not an http or https address and is never opened", key,
                url.c_str());
    };
    readUrl("url1", m_url1, m_hasUrl1);
    readUrl("url2", m_url2, m_hasUrl2);
}

// --- Dialog --------------------------------------------------------------------------------

CDialogMoreGames::CDialogMoreGames() = default;
CDialogMoreGames::~CDialogMoreGames() = default;

void CDialogMoreGames::Init()
{
    if (m_state != 0)
        return;
    // A direct child of the root: the main menu's button deeper down has the same name.
    m_window = FindWidget(nullptr, "MoreGames", false, kDialogMoreGamesOwner);
    // A null parent means the root, as above, so without this check the search for "back" could
    // pick up another window's button.
    if (m_window) {
        m_back = FindWidget(m_window, "back", true, kDialogMoreGamesOwner);
        m_download1 = FindWidget(m_window, "download1", true, kDialogMoreGamesOwner);
        m_download2 = FindWidget(m_window, "download2", true, kDialogMoreGamesOwner);
    }
    BindEvent(m_back, GUI::Widget::EventClick, kResultBack);
    BindEvent(m_download1, GUI::Widget::EventClick, kResultPage1);
    BindEvent(m_download2, GUI::Widget::EventClick, kResultPage2);
    CDialogBase::Init();
}

void CDialogMoreGames::Hide()
{
    CDialogBase::Hide();
}

void CDialogMoreGames::SetVisible(bool visible)
{
    for (GUI::Widget* widget : { m_window, m_back, m_download1, m_download2 })
        if (widget)
            widget->SetVisible(visible);
}

void CDialogMoreGames::OpenUrl(const std::string& url)
{
    if (!url.empty())
        OpenWebPage(url);
    // Left at 4 or 5, the state would make the shell open the page again on its next frame.
    m_state = 2;
}

bool CDialogMoreGames::OpenWebPage(const std::string& url)
{
    const platform::shell::OpenOutcome outcome = platform::shell::openUrl(url);
    switch (outcome.result) {
    case platform::shell::OpenResult::Opened:
        return true;
    case platform::shell::OpenResult::Refused:
        a_log("CDialogMoreGames: '%s' is not an http or https address, not opened", url.c_str());
        return false;
    case platform::shell::OpenResult::Failed:
        a_log("CDialogMoreGames: cannot open '%s': %s", url.c_str(), outcome.reason.c_str());
        return false;
    }
    return false;
}
