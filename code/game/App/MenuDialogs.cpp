/*
 * Forwards the shell's set-up, hide, frame and draw calls to the three dialogs and, for input and
 * drawing, to the GUI server when one exists.
 */
#include "App/MenuDialogs.h"

#include "gui/a_guiserver.h"

void CMenuDialogs::InitAll()
{
    m_mainMenu.Init();
    m_options.Init();
    m_moreGames.Init();
}

void CMenuDialogs::HideAll()
{
    m_mainMenu.Hide();
    m_options.Hide();
    m_moreGames.Hide();
}

void CMenuDialogs::Update(float dt)
{
    if (GUI::Server* server = GUI::Server::Get())
        server->Update(dt);
    m_mainMenu.Update(dt);
}

void CMenuDialogs::Render()
{
    if (GUI::Server* server = GUI::Server::Get())
        server->Render();
}
