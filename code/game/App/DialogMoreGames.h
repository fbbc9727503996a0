// CDialogMoreGames: the layout window "MoreGames" (a direct child of the GUI root; the main menu
// has a button of the same name), offering two web pages. Results: 3 back, 4 the first page, 5 the
// second. The game shell reads them and opens the pages through OpenUrl.
//
// CMoreGamesSettings: "home:MoreGames.ini", the installation's choice of how the main menu offers
// the pages: section SETUP, state "NONE" (no button), "FAST" (the button opens url1 at once) or
// "NORMAL" (the button opens this dialog), and the addresses url1 and url2. Only well-formed
// http(s) addresses are ever opened; anything else is logged and ignored. Main thread only.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"

#include <string>

class CMoreGamesSettings {
public:
    static constexpr const char* kFile = "home:MoreGames.ini";
    static constexpr const char* kSection = "SETUP";
    static constexpr const char* kModeNone = "NONE";
    static constexpr const char* kModeFast = "FAST";
    static constexpr const char* kModeNormal = "NORMAL";

    // Reads the file when it exists (in a folder or an archive); an absent file, section or key
    // keeps the defaults (mode "NONE", no addresses) without a message. A state other than the
    // three modes and an address that is not a well-formed http(s) address are logged; the
    // values are kept as read (an unknown mode offers nothing, a bad address opens nothing).
    void Load(const std::string& path = kFile);

    const std::string& GetMode() const { return m_mode; }
    bool IsMode(const char* mode) const { return m_mode == mode; }
    // The address under url1 (index 1) or url2 (index 2); empty when absent.
    const std::string& GetUrl(int index) const { return index == 1 ? m_url1 : m_url2; }
    bool HasUrl(int index) const { return index == 1 ? m_hasUrl1 : m_hasUrl2; }

private:
    std::string m_mode = kModeNone;
    std::string m_url1;
    std::string m_url2;
    bool m_hasUrl1 = false;
    bool m_hasUrl2 = false;
};

class CDialogMoreGames : public CDialogBase {
public:
    static constexpr int32_t kResultBack = 3;
    static constexpr int32_t kResultPage1 = 4;
    static constexpr int32_t kResultPage2 = 5;

    CDialogMoreGames();
    ~CDialogMoreGames();

    // State 0 only: finds the window and its three buttons and binds them; hidden (state 1).
    void Init() override;
    void Hide() override;
    // The window and the three buttons.
    virtual void SetVisible(bool visible);

    // Opens the page (OpenWebPage) when the address is not empty; in every case the dialog is
    // shown again (state 2), so the result is consumed.
    void OpenUrl(const std::string& url);

    // Opens a well-formed http(s) address in the user's browser; anything else is logged and
    // nothing is started. True when the browser was started.
    static bool OpenWebPage(const std::string& url);

private:
    // Not owned; null when the layout lacks them (logged once, at Init).
    GUI::Widget* m_back = nullptr;
    GUI::Widget* m_download1 = nullptr;
    GUI::Widget* m_download2 = nullptr;
};
