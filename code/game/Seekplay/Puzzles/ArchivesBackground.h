// The picture under the law archives' rover game, put together from the room's tile items: a floor
// of "FLOOR" tiles, a frame of eight kinds of wall tile, one "BOOKCASE" per cell and a book on half
// of the bookcases (CArchivesBooks); over the platforms go the bookcase tops ("BOOKCASE_UP") and
// the shadow picture ("#N_SHADOW"). The area builds it once, scrolls it with its view offset and
// calls its two passes from its own drawing.
//
// Sizes come from section "ArchivesArea" of room.ini: Rows and Cols, and "DisplayRect" (x y width
// height), the rectangle every tile but the shadow is clipped to. A tile inside the background at
// (x, y) is drawn at display origin + (x, y) + view offset, truncated to 16 bits, in white with the
// room's alpha. A missing item leaves out its part of the picture; without "FLOOR" the background
// is 0 x 0. The books are not in the room's record: they are scattered by a generator of their own
// seeded from the room's name, so that a continued room shows them where they stood.
#pragma once

#include "kernel/a_types.h"

#include <cstdint>
#include <memory>
#include <vector>

class CRoomBase;
class CSpyItem;
class aImage;
class aOptionsFile;

namespace archives {

// Draws the picture of `item`'s main object into the tile rectangle (x, y, width, height) on
// screen, cut to `clip`: only the overlap is drawn, the source moved by the overlap's offset
// inside the tile. Nothing when the two do not overlap or the item shows no picture.
void DrawClipped(const CSpyItem& item, int32_t x, int32_t y, int32_t width, int32_t height,
    const aRect& clip, uint32_t color);
void DrawClipped(const aImage& image, int32_t x, int32_t y, int32_t width, int32_t height,
    const aRect& clip, uint32_t color);
// The picture of the item's main object, or null.
aImage* PictureOf(const CSpyItem& item);
// White with alpha = room alpha x 255, truncated (kept inside 0..255).
uint32_t RoomColor(const CRoomBase& room);
// "DisplayRect" of section "ArchivesArea": four words (split at blanks and commas) read as
// integers; false for any other count of words.
bool ReadDisplayRect(const aOptionsFile& settings, aRect& rect);

} // namespace archives

class CArchivesBooks {
public:
    struct Kind {
        CSpyItem* item = nullptr;
        float offsetX = 0.f;
        float offsetY = 0.f;
    };
    struct Placed {
        int32_t kind = 0; // index into the kinds
        int32_t row = 0;
        int32_t column = 0;
    };

    // Reads the grid, collects the book kinds and scatters the books.
    CArchivesBooks(CRoomBase& room, const aOptionsFile& settings);

    void SetOffset(float x, float y)
    {
        m_offsetX = x;
        m_offsetY = y;
    }
    // Every placed book at (column + 1) x bookcase width + its kind's offset x (rows likewise),
    // clipped to the display rectangle.
    void Draw() const;

    const std::vector<Kind>& GetKinds() const { return m_kinds; }
    const std::vector<Placed>& GetPlaced() const { return m_placed; }
    bool IsCellTaken(int32_t row, int32_t column) const;

private:
    void Build(const aOptionsFile& settings);
    // "#N_BOOKS1", "#N_BOOKS2", ... up to the first number without an item; an item whose
    // "books%d_point" is not two words is logged and left out.
    void CollectBookItems(const aOptionsFile& settings);
    // A free cell drawn from the candidates listed column by column; false when every cell holds
    // a book.
    bool PickFreeCell(int32_t& row, int32_t& column);
    // The books' own draw, 0..32767: the engine's formula on a state of the layer's own, so that
    // the scatter depends on the room alone; the shared generator is stepped once beside it.
    int32_t Draw15();

    CRoomBase& m_room;
    std::vector<Kind> m_kinds;
    std::vector<Placed> m_placed;
    aRect m_display;
    float m_offsetX = 0.f;
    float m_offsetY = 0.f;
    int32_t m_rows = 0;
    int32_t m_cols = 0;
    uint32_t m_bookcaseWidth = 0;
    uint32_t m_bookcaseHeight = 0;
    uint32_t m_drawState = 0;
};

class CArchivesBackground {
public:
    CArchivesBackground(CRoomBase& room, const aOptionsFile& settings);
    virtual ~CArchivesBackground();
    CArchivesBackground(const CArchivesBackground&) = delete;
    CArchivesBackground& operator=(const CArchivesBackground&) = delete;

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    // The background's and its books' view offset.
    void SetOffset(float x, float y);
    // Floor, walls (all eight kinds present), bookcases, books.
    void DrawBase() const;
    // Bookcase tops, then the shadow picture at the room's position, not clipped.
    void DrawOverlay() const;

    const CArchivesBooks& GetBooks() const { return *m_books; }
    const std::vector<CSpyItem*>& GetWalls() const { return m_walls; }
    uint32_t GetRows() const { return m_rows; }
    uint32_t GetCols() const { return m_cols; }
    const aRect& GetDisplayRect() const { return m_display; }

private:
    void Build(const aOptionsFile& settings);
    void DrawTile(const CSpyItem& item, int32_t x, int32_t y, int32_t width, int32_t height,
        uint32_t color) const;

    CRoomBase& m_room;
    std::vector<CSpyItem*> m_walls; // in the order of kWallNames
    CSpyItem* m_floor = nullptr;
    CSpyItem* m_bookcase = nullptr;
    CSpyItem* m_bookcaseTop = nullptr;
    CSpyItem* m_shadow = nullptr;
    std::unique_ptr<CArchivesBooks> m_books;
    uint32_t m_rows = 0;
    uint32_t m_cols = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    aRect m_display;
    float m_offsetX = 0.f;
    float m_offsetY = 0.f;
};
