// CInvestigation's picture: the current room over the rooms it was opened from (each lower level
// darker), a frame around close-ups smaller than the room area, the dialogs and the item a dialog
// shows; and the case's intro, two lines fading in and out over an empty screen.
#include "Seekplay/Investigation.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_font.h"
#include "gui/a_guiserver.h"
#include "gui/a_style.h"
#include "gui/a_window.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"

#include <algorithm>
#include <cstdint>

namespace {

// Of 255: how dark a room below the current one is drawn.
constexpr int kCoverAlpha = 176;
constexpr uint32_t kWholePixels = 16;
// Centred on both axes, whole pixels.
constexpr uint32_t kIntroTextFlags = 21;

// Packs the alpha into the top byte and leaves the colour zero. The clamp matters: 300 becomes 255
// and gives 0xFF000000, while an unclamped -1 would shift into full black instead of clear.
uint32_t Black(int alpha)
{
    return static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24;
}

// Clamped as a fraction first, then scaled and cut down to a whole number: 0.5 gives 127, so the
// colour is 0x7FFFFFFF.
uint32_t White(float alpha)
{
    return (static_cast<uint32_t>(std::clamp(alpha, 0.f, 1.f) * 255.f) << 24) | 0x00FFFFFFu;
}

} // namespace

void CInvestigation::Render()
{
    switch (m_state) {
    case kIntro:
        RenderIntro();
        break;
    case kIntroWait:
        RenderRooms();
        DialogsRender();
        // The black goes over the dialogs as well and thins as Update counts the timer down: 0.5
        // draws with alpha 127, and 0 leaves the picture clear.
        if (m_resources)
            m_resources->DrawRect(
                0.f, 0.f, 1024.f, 768.f, Black(static_cast<int>(m_introWaitTimer * 255.f)));
        break;
    case kPlayRoom:
    case kCloseUpFadeIn:
    case kCloseUpFadeOut:
    case kPlayEvidenceBox:
    case kPlayCards:
    case kTip:
    case kTipPlayOn:
    case kCaseWon:
    case kPlayMap: {
        RenderRooms();
        // A big cursor item is part of the scene (the light of a flashlight held over the dark):
        // the panel and the message box stay over it. The icon of an item carried over the
        // interface stays on top of it.
        const bool inScene = m_currentRoom && m_currentRoom->DrawsBigCursorItem();
        if (inScene)
            m_currentRoom->RenderCursorItem();
        DialogsRender();
        if (m_currentRoom && !inScene)
            m_currentRoom->RenderCursorItem();
        break;
    }
    case kPhoneBeforeChange:
    case kInvCard:
    case kEventForItem:
    case kConversation:
    case kPhoneConversation:
    case kPersonageHelp:
    case kSearchFinished:
    case kLocationFinished:
    case kSolveConfirm:
    case kPaused:
        RenderRooms();
        DialogsRender();
        break;
    // The rooms are left out under a cut scene. EndCutScene enters the current room again before a
    // state that draws it returns.
    case kComics:
    case kFlash:
    case kFlashSkipQuestion:
        DialogsRender();
        break;
    case kPickItem:
        RenderRooms();
        DialogsRender();
        // HandlePickedItem has hidden the item, so the room pass leaves it out and its icon is
        // drawn here, over the dialog.
        if (m_pickedItem)
            m_pickedItem->RenderIcon();
        break;
    case kPickEvidence:
        // Hidden for the room pass only, so that the item is drawn once and above the dialog
        // instead of under it. It has to be visible again before its own Render.
        if (m_pickedItem)
            m_pickedItem->SetVisible(false);
        RenderRooms();
        DialogsRender();
        if (m_pickedItem) {
            m_pickedItem->SetVisible(true);
            m_pickedItem->Render();
        }
        break;
    case kItemIdent:
        RenderRooms();
        DialogsRender();
        RenderIdentifiedItem();
        break;
    default: {
        GUI::Server* gui = GUI::Server::Get();
        if (aFont* font = gui ? gui->GetFont("sys_s") : nullptr) {
            font->setSize(1.f);
            font->setAngle(0.f);
            font->color = 0xFFFF0000u;
            font->drawString(0.f, 0.f, L"Error - unknown state!", kWholePixels);
        }
        break;
    }
    }
}

void CInvestigation::RenderIdentifiedItem()
{
    CSpyItem* item = m_identifiedItem;
    if (!item || !m_dialogs)
        return;
    // Borrowed from its room for the dialog: drawn at full size in the dialog's box, then put back.
    const aVector2 position = item->GetPosition();
    const aVector2 zoom = item->GetZoom();
    const bool visible = item->IsVisible();
    item->SetZoom(aVector2 { 1.f, 1.f }, false, false);
    const aRect box = m_dialogs->GetItemIdent().GetIdentItemRect();
    item->SetPosition(aVector2 { box.x + (box.width - item->GetWidth()) / 2.f,
                          box.y + (box.height - item->GetHeight()) / 2.f },
        false);
    item->SetVisible(true);
    item->Render();
    item->SetPosition(position, false);
    item->SetZoom(zoom, false, false);
    item->SetVisible(visible);
}

void CInvestigation::RenderRooms()
{
    if (!m_currentRoom)
        return;
    const auto coversArea = [](CRoomBase* room) {
        return room->GetWidth() >= kRoomAreaWidth && room->GetHeight() >= kRoomAreaHeight;
    };
    // Collected from the top down, so index 0 is the current room, and drawn from the highest
    // index back to 0.
    std::vector<CRoomBase*> drawn { m_currentRoom };
    for (auto it = m_backHistory.rbegin(); it != m_backHistory.rend(); ++it) {
        CRoomBase* room = FindRoom(*it);
        if (!room)
            continue;
        CRoomBase* top = drawn.back();
        // Only the current room fades. At a fade of 0.4 even a full-size room lets the one below
        // show, so the search goes on; at 1 it stops there.
        const float alpha = top == m_currentRoom ? m_fadeAlpha : 1.f;
        // An opaque room as large as the area hides everything below it.
        if (alpha >= 1.f && coversArea(top))
            break;
        drawn.push_back(room);
    }
    // The test comes before the decrement because the index is unsigned: three rooms are visited
    // as 2, 1, 0.
    for (size_t i = drawn.size(); i-- > 0;) {
        CRoomBase* room = drawn[i];
        room->Render();
        // Both sides must be smaller than the area; a room that fills it in one direction gets no
        // frame.
        if (room->GetWidth() < kRoomAreaWidth && room->GetHeight() < kRoomAreaHeight
            && m_frameWindow) {
            int width = room->GetWidth() + 10;
            int height = room->GetHeight() + 10;
            if (m_frameStyle) {
                width = std::max(width, m_frameStyle->GetMinWidth());
                height = std::max(height, m_frameStyle->GetMinHeight());
            }
            const aVector2 position = room->GetPosition();
            // Half of the extra width goes to each side. A room 300 wide at x 200 gets a frame 310
            // wide at 195; with a style minimum of 340 the frame starts at 180. The difference is
            // at least 10, so the unsigned cast cannot wrap.
            const int x = static_cast<int>(position.x)
                - static_cast<int>(static_cast<unsigned>(width - room->GetWidth()) >> 1);
            const int y = static_cast<int>(position.y)
                - static_cast<int>(static_cast<unsigned>(height - room->GetHeight()) >> 1);
            m_frameWindow->SetArea(aRect(static_cast<int16_t>(x), static_cast<int16_t>(y),
                static_cast<uint16_t>(width), static_cast<uint16_t>(height)));
            // One window serves every framed room, so its area and alpha are set anew before each
            // drawing.
            m_frameWindow->SetAlpha(i == 0 ? m_fadeAlpha : 1.f);
            m_frameWindow->Render();
        }
        // Drawn after this room and before the next one up, so the covers add up: the lowest of
        // three rooms is darkened twice. The cover right under the current room follows its fade,
        // 88 at a fade of 0.5.
        if (i != 0 && m_resources) {
            const int alpha = i == 1 ? static_cast<int>(m_fadeAlpha * kCoverAlpha) : kCoverAlpha;
            m_resources->DrawRect(
                m_roomArea.x, m_roomArea.y, m_roomArea.width, m_roomArea.height, Black(alpha));
        }
    }
}

void CInvestigation::UpdateIntro(float dt)
{
    Intro& intro = m_intro;
    // The end is handled one frame after running is cleared, by a click or by the last phase, so
    // both ways stop the sound and choose the next state here. A skip also passes over the wait.
    if (!intro.running) {
        if (intro.sound && intro.sound->IsPlaying())
            intro.sound->Stop();
        m_state = intro.skipRequested ? kPlayRoom : intro.waitAfterIntro ? kIntroWait : kPlayRoom;
        ProcessNextEvent();
        return;
    }
    if (LeftPressed()) {
        intro.skipRequested = true;
        intro.running = false;
        return;
    }
    switch (intro.phase) {
    case 0:
        // With both texts empty this branch still runs, so the intro keeps its timing: the unseen
        // title fades in, then phase 2 waits. A name without a title goes straight to phase 1.
        if (!intro.titleText.empty() || intro.nameText.empty()) {
            intro.titleAlpha += intro.titleSpeed * dt;
            if (intro.titleAlpha < 1.f)
                break;
            intro.titleAlpha = 1.f;
            if (intro.nameText.empty()) {
                intro.phase = 2;
            } else {
                // The sound starts as the title reaches full strength, together with the name's
                // fade.
                if (intro.sound)
                    intro.sound->Play(false, false);
                intro.phase = 1;
            }
        } else {
            intro.phase = 1;
        }
        break;
    case 1:
        // Phase 0 does not lead here without a name, but a loaded record can, since LoadSelf
        // checks only the phase's range.
        if (intro.nameText.empty()) {
            intro.phase = 3;
            intro.running = false;
            break;
        }
        intro.nameAlpha += intro.nameSpeed * dt;
        if (intro.nameAlpha >= 1.f) {
            intro.nameAlpha = 1.f;
            intro.phase = 2;
        }
        break;
    case 2:
        intro.pauseTimer += dt;
        if (intro.pauseTimer >= intro.pauseTime)
            intro.phase = 3;
        break;
    default:
        intro.titleAlpha -= intro.titleSpeed * dt;
        // Both lines leave together at the title's speed; the name's own speed counts only on the
        // way in. At a speed of 0.5 a full fade takes two seconds.
        intro.nameAlpha = intro.titleAlpha;
        if (intro.titleAlpha <= 0.f) {
            intro.titleAlpha = 0.f;
            intro.nameAlpha = 0.f;
            intro.running = false;
        }
        break;
    }
}

void CInvestigation::RenderIntro()
{
    if (m_state != kIntro || !m_intro.font)
        return;
    aFont& font = *m_intro.font;
    font.setAngle(0.f);
    if (!m_intro.titleText.empty()) {
        // Both lines share one font object, so each sets its own colour and size just before it is
        // drawn.
        font.color = White(m_intro.titleAlpha);
        font.setSize(1.f);
        font.drawString(512.f, 250.f, m_intro.titleText, kIntroTextFlags);
    }
    if (!m_intro.nameText.empty()) {
        font.color = White(m_intro.nameAlpha);
        font.setSize(0.5f);
        font.drawString(512.f, 400.f, m_intro.nameText, kIntroTextFlags);
    }
}
