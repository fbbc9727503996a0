// Carousel: the shelf carousel (room key "Carousel"). Up to three shelves on which books glide
// endlessly sideways: a book that leaves one end of its shelf comes back at the other. Some books
// are targets of the room's ISpy task and are clicked while they pass; a click on a book whose name
// begins with "#N_BOOK" shows the text "NOT_ISPY_BOOK". When the scripts show "ALL_ISPY_FAOUND"
// (or the panel's Solve skips the room) the shelves slow down to a stop, and as soon as the first
// of them stands still "WINPUZZLE" shows (at once when none ever moved). The Hints button points
// at a target passing on a shelf.
//
// room.ini: [Settings] BottleView (books across a shelf: spacing = shelf width / BottleView,
// default 1), BookISpy and otherISpy (the counters' start values), LeftInflate (pixels on either
// side of a shelf in which books still ride and show); [SHELF1]..[SHELF3], each used when its
// Bottles is above 0: Rect "x y width height" (room pixels), Item (the strip picture scrolling
// under the books, an item of the room), Books (the items riding on it), Move (1: to the right),
// Speed (pixels per second, default 1). A book may have a shadow item "#S_<book>" and a label
// item "#N_<book>_" riding with it. Sound "book_move" loops while the shelves run.
//
// Record, after the room's own part (little-endian, no padding): i32 shelf count; per shelf:
// f32 length, f32 speed, f32 target speed, f32 current speed, u8 move, i16 x, i16 y, u16 width,
// u16 height, i32 book count, per book (f32 pos, book ref, f32 x, f32 y, f32 label offset,
// shadow ref, label ref), the strip's scroller record, i32 index; then u8 finished, u8 sound
// flag, i32 bookISpyLeft, i32 otherISpyLeft. Refs are item references (ItemRefs.h). Loading
// builds the shelves from the record alone, refused whole when any part does not fit.
#pragma once

#include "Seekplay/Puzzles/LoopScroller.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <string>
#include <vector>

class aSoundBase;

class Carousel : public CRoomBase {
public:
    SPY_ROOM_CLASS("Carousel")

    // The shelves and the books riding on them.
    class CBooks {
    public:
        struct SBook {
            float pos = 0.f; // place in the loop, pixels: 0 <= pos <= length
            float labelOffset = 0.f; // the label's default x minus the book's
            CSpyItem* book = nullptr; // null once the book left the shelf (its label rides on)
            CSpyItem* shadow = nullptr; // "#S_<book>", when the room has one
            CSpyItem* label = nullptr; // "#N_<book>_", when the room has one
            float x = 0.f; // screen position last given to the book
            float y = 0.f;
        };
        struct SShelf {
            float length = 0.f; // of the loop: books x spacing, pixels
            float speed = 0.f; // pixels per second, as configured
            float targetSpeed = 0.f; // what the shelf heads for: its speed, 0 once finished
            float currentSpeed = 0.f; // used this frame
            bool move = false; // true: books travel to the right
            aRect rect; // the visible shelf, screen pixels
            std::vector<SBook> books; // in the room's drawing order
            cLoopScroller scroller; // the strip picture under the books
            int32_t index = 0; // n - 1 for the section "SHELF<n>"
        };

        // The speed heads for its target by 10 pixels per second per second; the strip and the
        // books move; each book is placed, and shown only while it is within the shelf and its
        // two margins of leftInflate pixels. True when the speed reached its target in this step.
        static bool Update(SShelf& shelf, float dt, int32_t leftInflate);
        // The speed has not reached its target yet.
        static bool IsSlowing(const SShelf& shelf);

        // The shelf holding the item as a book, shadow or label; null for any other item.
        const SShelf* ShelfOf(const CSpyItem* item) const;
        // The book leaves the shelf holding it as its book item: removed, or, with a label, its
        // label rides on alone. The item itself is left as it is.
        void TakeOff(const CSpyItem* item);

        std::vector<SShelf> shelves; // in section order
    };

    Carousel();
    ~Carousel() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the settings of room.ini and the sound.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then the shelves built from the settings, running.
    void Reset() override;
    // The room's; the movement sound loops again while the carousel runs.
    void Enter(CSpyItem* entryItem) override;
    // The movement sound stops; then the room's.
    void Leave() override;
    int32_t Update(float dt, bool paused) override;
    // The room's, then the shelves move with the room.
    void SetPosition(const aVector2& position, const aRect* rect) override;
    // Clicks on the shelves' items; the finish once "ALL_ISPY_FAOUND" shows; the rest is the
    // room's.
    void UpdateMouse(float dt) override;
    // The items in draw order, the strips right over the background, each shelf's items clipped
    // to their shelf.
    void RenderItems() override;
    // The targets the personage may take are picked, the shelves told to stop.
    void Skip() override;
    // The first target passing on a shelf, or the paid hint given back when none passes.
    void ShowHint() override;
    // No hint runs, the carousel runs and a target passes on a shelf.
    bool IsHintAvailable() const override;

    const CBooks& GetBooks() const { return m_books; }
    bool IsFinished() const { return m_finished; }
    bool GetSoundFlag() const { return m_soundFlag; }
    int32_t GetLeftInflate() const { return m_leftInflate; }
    int32_t GetBookISpyLeft() const { return m_bookISpyLeft; }
    int32_t GetOtherISpyLeft() const { return m_otherISpyLeft; }
    // Target books on a shelf this frame, first shelf first.
    const std::vector<CSpyItem*>& GetHintTargets() const { return m_hintTargets; }

private:
    // A shelf section as room.ini gives it.
    struct ShelfSettings {
        int32_t index = 0;
        aRect rect;
        std::string strip;
        std::vector<std::string> books;
        bool move = false;
        float speed = 1.f;
    };

    void ReleaseItemRefs() override;
    void ReadSettings();
    void BuildShelves();
    // Every shelf moved by dt, the hint targets gathered, and "WINPUZZLE" once finished and no
    // shelf is slowing.
    void UpdateShelves(float dt);
    // The shelves head for a stop; the panel's Solve goes.
    void Finish();
    void RenderStrips() const;
    // The parts of the record, read into values: false when a part does not fit.
    bool ReadShelf(aByteReader& in, const cLoadContext& context, CBooks::SShelf& shelf) const;
    bool ReadBook(aByteReader& in, const cLoadContext& context, CBooks::SBook& book) const;
    bool ReadItemRef(aByteReader& in, const cLoadContext& context, CSpyItem*& item) const;

    CBooks m_books;
    int32_t m_leftInflate = 0;
    int32_t m_bookISpy = 0;
    int32_t m_otherISpy = 0;
    int32_t m_bookISpyLeft = 0; // saved; counted down by clicks, read by nothing else
    int32_t m_otherISpyLeft = 0;
    // While running: the movement sound is wanted. Cleared by the finish, set again once the
    // sound was stopped.
    bool m_soundFlag = true;
    aSoundBase* m_moveSound = nullptr; // "book_move", owned by the sound manager; may be null
    std::vector<CSpyItem*> m_hintTargets;
    bool m_finished = false; // the shelves were told to stop

    // The settings, read once with the items.
    float m_bottleView = 1.f;
    std::vector<ShelfSettings> m_shelfSettings;
};
