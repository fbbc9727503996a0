// CJigsawPaper: the torn-letter jigsaw (room key "JigsawPaper"). A letter torn into pieces is put
// together on a table. Every piece is a scene item of the room (a screen piece) paired with an
// item of the player's inventory. On the first entry some pieces, drawn at random, already lie in
// place (grey, fixed); the others are hidden, each turned a random quarter turn, and wait in the
// inventory. The player takes a piece onto the cursor (from the inventory, or a loose one from
// the table), turns it a quarter turn with the right button and puts it down with the left: within
// 15 pixels of its place and upright it locks there (grey, fixed, one pulse), and a loose piece
// lying on that place comes to the hand; anywhere else it is laid loose on the table, inside the
// room. Once every piece is locked the letter is laid out in
// full colour and "ASSEMBLE_COMPLETE" shows. A hint locks the first piece not yet fixed; the
// panel's Skip lays the whole letter.
//
// Content: the pieces <prefix><n> (or <prefix>0<n> when the first name is not an item) for n =
// 1..count, their places in the letter being their positions in the room data;
// "ASSEMBLE_COMPLETE". room.ini: [OPTIONS] `count` (the piece numbers tried), `mPiecesToLock` (the
// pieces dealt in place), `prefix`; [ScreenInventaryPair] one line per piece, `<screen piece> =
// <inventory item>`; the inventory items are looked for in the current personage's inventory at
// the first entry. Sounds (each optional): "letter_assemble_grab", "letter_assemble_placeback",
// "letter_assemble_lock", "letter_assemble_rotate", "letter_assemble_completed".
//
// Record: the room's own, then u8 not started (1 ends the record); the lock pulse (cAnimateItems,
// ItemsAsOne.h); the pairs (cScreenInventaryPair); u8 won; u8 raise pending. The pieces' places,
// turns, colours, visibility and fixed flags are the items' own records. Refused whole when a
// flag is none a saved room holds or a paired screen item is not one of the room's pieces.
#pragma once

#include "Seekplay/Puzzles/ItemsAsOne.h"
#include "Seekplay/Puzzles/ScrAdapterBase.h"
#include "Seekplay/Puzzles/ScreenInventaryPair.h"
#include "Seekplay/Rooms/RoomBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class aSoundBase;

class CJigsawPaper : public CRoomBase {
public:
    SPY_ROOM_CLASS("JigsawPaper")

    // A locked or dealt piece, ARGB; the assembled letter is drawn in full colour.
    static constexpr uint32_t kLockedColor = 0xFFC0C0C0;
    static constexpr uint32_t kAssembledColor = 0xFFFFFFFF;
    // How near its place, in screen pixels on each axis (exclusive), a piece put down locks.
    static constexpr float kLockDistance = 15.f;

    // The panel offers Skip from the start; no bad-use mark in this room.
    CJigsawPaper();
    ~CJigsawPaper() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the sounds, the pairs, the options, the pieces and the pulse's curve.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then the pulse stopped and the pieces waiting to be dealt on the next entry.
    void Reset() override;
    // The room's, then, the first time after a reset, the deal.
    void Enter(CSpyItem* entryItem) override;
    // The lock pulse, the loose pieces raised once it has ended, then the room's.
    int32_t Update(float dt, bool paused) override;
    // The room's click, then a loose piece taken from the table.
    void UpdateMouse(float dt) override;
    // The room's, then the piece on the cursor turned (right button) or put down (left button).
    void UpdateMouseWithItem(float dt) override;
    // An inventory piece hangs on the cursor as its screen piece, centred under the mouse.
    void SetItemOnCursor(CSpyItem* item, CSpyItem* bigItem,
        std::shared_ptr<std::pair<float, float>> offset) override;
    // Counts the skip; unwon, the whole letter laid (a piece on the cursor with it).
    void Skip() override;
    // The first piece not yet fixed locks in place, without a pulse.
    void ShowHint() override;
    bool IsHintAvailable() const override;

    // Every piece fixed (true for none): the letter is laid out and the room won.
    void CheckAllLocked();
    // Every piece fixed at its place, upright, in full colour.
    void AssembleAll();
    // The win: the completed sound, "ASSEMBLE_COMPLETE", Skip no longer offered.
    void Complete();

    bool IsNotStarted() const { return m_notStarted; }
    bool IsWon() const { return m_won; }
    bool IsRaisePending() const { return m_raisePending; }
    const std::string& GetPrefix() const { return m_prefix; }
    int32_t GetPiecesToLock() const { return m_piecesToLock; }
    // In the order the deal, the hint and the table's picking go through them: by number.
    const std::vector<CSpyItem*>& GetPieces() const { return m_pieces; }
    const cScreenInventaryPair& GetPairs() const { return m_pairs; }
    const cAnimateItems& GetPulse() const { return m_pulse; }
    // Where the piece lies in the assembled letter, screen pixels.
    aVector2 PlaceOf(const CSpyItem& piece) const;
    // The piece standing for the inventory item, or null; the inventory item of a piece, or null.
    CSpyItem* PieceOf(const CSpyItem* inventoryItem);
    CSpyItem* InventoryItemOf(const CSpyItem& piece);

private:
    void ReleaseItemRefs() override;
    // The pieces by number, 1..count; a count beyond every numbered item walks no further.
    void CollectPieces(int32_t count);
    void Deal();
    // The piece fixed at its place: disabled, grey, out of the inventory's reach.
    void Fix(CSpyItem& piece);
    // The piece on the cursor put down at the mouse: locked, or laid loose on the table.
    void PutDown(CSpyItem& piece);
    // A loose piece lying on the piece's place (its middle inside the place), or null: a piece
    // locked there would be covered by it for good.
    CSpyItem* LooseOnPlaceOf(const CSpyItem& piece) const;
    void StartPulse(CSpyItem& piece);
    // The piece's inventory item out of the personage's inventory, when it is there.
    void RemoveFromInventory(const CSpyItem& piece);
    bool AnyMouseButtonPressed() const;
    static void PlaySound(aSoundBase* sound);

    CScrAdapterBase m_screen;
    cAnimateItems m_pulse;
    cScreenInventaryPair m_pairs;
    bool m_notStarted = true;
    bool m_won = false;
    bool m_raisePending = false;
    std::string m_prefix;
    std::vector<CSpyItem*> m_pieces; // the room's, made anew with its items
    int32_t m_piecesToLock = 0;
    aSoundBase* m_grabSound = nullptr;
    aSoundBase* m_placeBackSound = nullptr;
    aSoundBase* m_lockSound = nullptr;
    aSoundBase* m_rotateSound = nullptr;
    aSoundBase* m_completedSound = nullptr;
};
