// CInvCards: the board of investigation cards (room key and room name "InvCards"), one for the
// whole game. A card is collected when the player picks, in any room, an item whose click-use for
// the current personage is "INVCARD"; from then on its thumbnail shows on the board. A click on a
// thumbnail opens the card's big picture in the card dialog; other clickable items open and close
// the board's pages. The player's inventory cannot be used inside.
//
// Content: the thumbnail of card C is the item "ICO_" + C that goes to the inventory or the
// cursor; its UserData is empty until the card is collected and then names the investigation that
// collected it; its Group is its page. Page P is open while the item P + "_OPENED" is visible. A
// clickable item whose UserData names a page opens it, or closes it when the item's name begins
// with "CLOSE". The big picture of C is C + ".jng", ".jpg" or ".png" under "BigImages/" of the
// board's data and text image folders.
//
// Record: the room's own, then three bytes, each 0 or 1: the new-card, fresh-reset and
// cards-since-reset flags.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"

#include <memory>
#include <string>

class aImage;

class CInvCards : public CRoomBase {
public:
    SPY_ROOM_CLASS("InvCards")

    // A default room whose inventory-usable flag is off.
    CInvCards();
    ~CInvCards() override;

    // The room's record, then the three flags; checked whole first: a damaged record changes
    // nothing and fails the reader.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // Only when active or reset: the room's entry, then Clues disabled, Back shown (the board is
    // left through Back), the panel's new-card marker and the new-card flag off.
    void Enter(CSpyItem* entryItem) override;
    // Only when active: the room's leave, Clues enabled again, the fresh-reset flag off.
    void Leave() override;
    // A picked thumbnail only tells the investigation which card to show: nothing goes into the
    // inventory, the board goes back to play (state 8 to 9).
    void PutPickedItemToInventory() override;
    // A press on an unlocked thumbnail picks it (state 8, the investigation shows its card); on
    // another clickable item it opens or closes the page its UserData names. Anything else is the
    // room's.
    void UpdateMouse(float dt) override;

    // At the start of every case. Not in states 0 to 2. The new-card flag goes off; with the flag
    // the cards that investigation collected count as not collected again (their visibility
    // follows when their page is next shown); without it the whole board is reset.
    virtual void ResetCards(bool flag, const std::string& investigationName);

    // Only when active or reset: the card's thumbnail is marked collected by the investigation,
    // shown at once when its page is open, and the new-card markers go on. False (logged) when
    // the board has no thumbnail for it.
    bool OpenNewCard(const std::string& card, const std::string& investigationName);
    // The thumbnail "ICO_" + card, or null (no log).
    CSpyItem* GetCardItem(const std::string& card);
    // The card's big picture (the name with or without "ICO_"): for "jng", "jpg", "png" in turn,
    // the data folder's file before the text folder's; the first that opens and decodes. Empty
    // when the board is neither active nor reset, or no picture exists.
    std::shared_ptr<aImage> GetBigImage(const std::string& card);
    // The page's items are shown when `show` is set and they carry a UserData, else hidden.
    void ShowCard(const std::string& page, bool show);

    bool IsNewCard() const { return m_newCard; }
    bool IsFreshReset() const { return m_freshReset; }
    bool HasCardsSinceReset() const { return m_cardsSinceReset; }

private:
    void SetPanelNewCard(bool on);

    bool m_freshReset = false;
    bool m_cardsSinceReset = false;
    bool m_newCard = false;
    // The two BigImages folders, fixed at the first GetBigImage.
    bool m_bigImageFoldersSet = false;
    std::string m_bigImageFolders[2];
};
