// CSpyItemDoor (class key "Door"): a scene item that leads to another room. When its ClickUse
// succeeds, the room leaves for the room named by its `UseRoom`. Doors glow under the mouse
// whatever their section says. The close-up trigger (CSpyItemZoomRoom) derives from it, so the
// room asks both kinds for their target the same way.
#pragma once

#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyNames.h"

#include <string>

class CSpyItemDoor : public CSpyItem {
public:
    A_OBJ_CLASS_KEY(SpyNames::kDoorClass)

    CSpyItemDoor();
    ~CSpyItemDoor() override;

    std::string GetClassName() const override { return GetClassStaticName(); }
    // The base keys, then `UseRoom`; highlight on mouse hover is always on.
    void OneTimeInit(const aSectionView& section) override;
    void CopyFrom(const CSpyItem& other) override;

    // The room the door leads to (or the close-up it opens).
    std::string GetUseRoom() const { return m_useRoom; }

protected:
    // `UseRoom`; a missing key is logged by the reader and leaves the name empty.
    void ReadUseRoom(const aSectionView& section);

    std::string m_useRoom;
};
