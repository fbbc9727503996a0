/*
 * Plays the flashlight scene by handing clicks with an item and the scene's part of the record to
 * m_scene, and what m_scene does not take to the base room.
 */
#include "Seekplay/Rooms/CrimeScene.h"

#include <utility>

A_OBJ_REGISTER(CRoomBase, CCrimeScene);

void CCrimeScene::Skip()
{
    CRoomBase::Skip();
    m_propertys.m_puzzleRunning = false;
    ShowPuzzlePanel();
}

void CCrimeScene::UpdateMouseWithItem(float dt)
{
    if (LeftPressed() && m_scene.ClickClue(*this, m_focusedItem, m_cursorItem))
        return;
    CRoomBase::UpdateMouseWithItem(dt);
}

void CCrimeScene::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    CFlashClueScene::Record scene;
    // The flags are read only once the clues were accepted, in the order SaveSelf writes them.
    LoadRoomRecord(system, in, "CCrimeScene",
        { [this, &scene](aByteReader& part, const cLoadContext& context) {
             return m_scene.ReadClues(part, context, scene) && m_scene.ReadFlags(part, scene);
         },
            [this, &scene] { m_scene.Apply(std::move(scene)); } });
}

void CCrimeScene::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    m_scene.SaveClues(out);
    m_scene.SaveFlags(out);
}
