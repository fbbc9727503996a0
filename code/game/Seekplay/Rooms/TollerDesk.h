// CTollerDesk: the close-up of a desk with a locked drawer (room key "TollerDesk"). Pencils and
// other tools lie on the desk: the player picks one up (it goes onto the cursor where it was
// grabbed), tries it on the lock and puts it back by clicking the desk top. Only the letter opener
// opens the lock; the other tools draw a complaint. Once the drawer is open the card inside is
// taken with a click: it leaves the drawer, the room shows "PUZZLE_COMPLITE" and the message
// "WIN_MSG". The panel's Skip opens the
// drawer (a tool held then goes back to the desk first); the card still has to be clicked.
//
// Content (items of the room): the pencils "P1".."P<pensil>", the other tools "T1".."T<other>",
// "LETTER_OPENER", "LOCK", "DRAWER", "TABLE" (where tools are put back), "OPEN" and "CARD" (hidden
// until the drawer opens), "PUZZLE_COMPLITE" (hidden until the card is clicked). room.ini's
// section "Options" holds the counts `pensil` and `other`; a tool name without its item is left
// out (logged). Texts: "ON_LOCK_MSG", "WRONG_TOOL", "WRONG_PENSIL", "WIN_MSG", the hints "HINT1"
// and "HINT2". Sounds (each optional): "get", "put", "not_open", "open_lock".
//
// Record: the room's own, then u8 opened (0 or 1), i32 the number of the next hint (1 or more).
#pragma once

#include "Seekplay/Rooms/RoomBase.h"

#include <cstdint>
#include <vector>

class CTollerDesk : public CRoomBase {
public:
    SPY_ROOM_CLASS("TollerDesk")

    // The panel offers Skip from the start.
    CTollerDesk();

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the tools and the sounds.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then the drawer closed, the first hint next and Skip offered.
    void Reset() override;
    // The room's click, then a tool picked up, the locked drawer's complaint or the card taken.
    void UpdateMouse(float dt) override;
    // A tool tried on the lock, or put back on the desk; the rest is the room's.
    void UpdateMouseWithItem(float dt) override;
    // The items, then the held tool faintly at its place while the mouse is over the desk top.
    void RenderItems() override;
    // The drawer opened (a held tool back on the desk first); the card is left to the player.
    void Skip() override;
    // The first hint text, then the second over and over; from the third on they cost nothing.
    void ShowHint() override;
    bool IsHintAvailable() const override { return !m_opened; }

    bool IsOpened() const { return m_opened; }
    int32_t GetHintCount() const { return m_hintCount; }
    const std::vector<CSpyItem*>& GetTools() const { return m_tools; }

private:
    void ReleaseItemRefs() override;
    bool IsTool(const CSpyItem* item) const;
    // The tool on the cursor back at its place on the desk.
    void PutToolBack();
    // The drawer open: the card shows, Skip no longer does.
    void OpenDrawer();
    bool MouseOverTable() const;

    std::vector<CSpyItem*> m_tools;
    bool m_opened = false;
    int32_t m_hintCount = 1;
    aSoundBase* m_getSound = nullptr;
    aSoundBase* m_putSound = nullptr;
    aSoundBase* m_wrongSound = nullptr;
};
