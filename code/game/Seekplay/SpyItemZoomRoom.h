// CSpyItemZoomRoom (class key "ZoomRoom"): a scene item that opens a close-up room, named by its
// `UseRoom`, when its ClickUse succeeds. It always shows magic stars and never glows under the
// mouse, whatever its section says. It shares the door's target (GetUseRoom) by deriving from
// it, but is a kind of its own: its class key and GetClassName are "ZoomRoom".
#pragma once

#include "Seekplay/SpyItemDoor.h"
#include "Seekplay/SpyNames.h"

#include <string>

class CSpyItemZoomRoom : public CSpyItemDoor {
public:
    A_OBJ_CLASS_KEY(SpyNames::kZoomRoomClass)

    CSpyItemZoomRoom();
    ~CSpyItemZoomRoom() override;

    std::string GetClassName() const override { return GetClassStaticName(); }
    // The base item keys, then `UseRoom`; magic stars on and hover highlight off.
    void OneTimeInit(const aSectionView& section) override;
};
