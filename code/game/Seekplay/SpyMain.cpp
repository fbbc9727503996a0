#include "Seekplay/SpyMain.h"

#include "util/a_log.h"

void CSpyMain::OneTimeInit(CDialogOptions* options)
{
    m_options = options;
}

void CSpyMain::LoadGlobalData()
{
    a_log("CSpyMain::LoadGlobalData(). No global rooms or cases to queue in this build");
}

void CSpyMain::InitInterface()
{
    a_log("CSpyMain::InitInterface(). No in-game windows in this build");
}

void CSpyMain::ResetGlobalRooms() { }

void CSpyMain::ContinuePlay()
{
    a_log("CSpyMain::ContinuePlay(). No case can be played in this build: back to the menu");
    m_flowState = kFlowBackToMenu;
}

void CSpyMain::Update(float /*dt*/) { }

void CSpyMain::Render() { }

int CSpyMain::OnWindowMessage(const platform::WindowEvent& /*event*/)
{
    return 0;
}

void CSpyMain::Unload() { }
