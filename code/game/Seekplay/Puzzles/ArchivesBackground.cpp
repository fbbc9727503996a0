/*
 * Puts the archive picture together from the room's tile items and paints it in two passes, with
 * the platforms meant to go between them. The constructors read the grid and the display rectangle
 * from the settings and look up the items; the book layer reads the same section for itself and
 * scatters its books at once. Tiles are laid out in background coordinates, moved by display
 * origin and view offset, and cut to the display rectangle. The view offset is kept twice, in the
 * background and in its books, so it has to be set through the background to keep the two
 * together.
 */
#include "Seekplay/Puzzles/ArchivesBackground.h"

#include "Seekplay/Puzzles/PipeGeometry.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "gfx/a_image.h"
#include "kernel/a_options.h"
#include "util/a_log.h"
#include "util/a_random.h"
#include "util/a_saturate.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

const char* const kArchivesBackgroundSection = "ArchivesArea";

// In the order the walls are looked up; DrawBase draws the sides first, then the corners.
enum Wall {
    kWallUpLeft,
    kWallUp,
    kWallUpRight,
    kWallRight,
    kWallDownRight,
    kWallDown,
    kWallDownLeft,
    kWallLeft,
    kWallCount
};
// Build fills m_walls in this order and DrawBase indexes it with the Wall values, so names and
// enum must be changed together.
const char* const kWallNames[kWallCount] = { "WALL_UP_LEFT", "WALL_UP", "WALL_UP_RIGHT",
    "WALL_RIGHT", "WALL_DOWN_RIGHT", "WALL_DOWN", "WALL_DOWN_LEFT", "WALL_LEFT" };

// The room's item when it has one, quietly.
CSpyItem* Lookup(CRoomBase& room, const std::string& name)
{
    return room.GetItemManager().HasItem(name) ? room.GetItem(name) : nullptr;
}

// A position inside the background on screen: display origin + position + view offset.
int32_t ScreenCoordinate(int32_t origin, float position, float offset)
{
    // The sum is made in float, so a fraction in the view offset survives until the conversion: 10
    // + 64 - 0.5 is 73.5 and lands on 73.
    return a_saturate<int16_t>(static_cast<double>(static_cast<float>(origin) + position + offset));
}

} // namespace

namespace archives {

aImage* PictureOf(const CSpyItem& item)
{
    return pipeflow::ItemImage(item);
}

uint32_t RoomColor(const CRoomBase& room)
{
    return a_scaleAlpha(0xFFFFFFFFu, room.GetAlpha());
}

void DrawClipped(const aImage& image, int32_t x, int32_t y, int32_t width, int32_t height,
    const aRect& clip, uint32_t color)
{
    // The tile is narrowed to the rectangle's 16-bit fields first, and the overlap is then worked
    // out from the narrowed values.
    const aRect tile(a_saturate<int16_t>(x), a_saturate<int16_t>(y), a_saturate<uint16_t>(width),
        a_saturate<uint16_t>(height));
    if (!tile.Intersects(clip))
        return;
    const aRect part = tile.Intersection(clip);
    // The source rectangle starts where the overlap starts inside the tile: a tile at x = 90, 20
    // wide, against a clip starting at x = 100 is drawn at 100 from source column 10, 10 wide.
    const aRect source(static_cast<int16_t>(part.x - tile.x), static_cast<int16_t>(part.y - tile.y),
        part.width, part.height);
    image.draw(part.x, part.y, source, color);
}

void DrawClipped(const CSpyItem& item, int32_t x, int32_t y, int32_t width, int32_t height,
    const aRect& clip, uint32_t color)
{
    if (const aImage* image = PictureOf(item))
        DrawClipped(*image, x, y, width, height, clip, color);
}

bool ReadDisplayRect(const aOptionsFile& settings, aRect& rect)
{
    // On either failure `rect` is left untouched, so both callers, which ignore the result, keep
    // the rectangle they had.
    if (!settings.HasKey(kArchivesBackgroundSection, "DisplayRect"))
        return false;
    std::vector<std::string> words;
    settings.GetList(kArchivesBackgroundSection, "DisplayRect", words);
    if (words.size() != 4)
        return false;
    // atof gives 0 for a word that is not a number, so such a word passes as 0; the count of words
    // is what gets checked.
    rect = aRect(a_saturate<int16_t>(std::atof(words[0].c_str())),
        a_saturate<int16_t>(std::atof(words[1].c_str())),
        a_saturate<uint16_t>(std::atof(words[2].c_str())),
        a_saturate<uint16_t>(std::atof(words[3].c_str())));
    return true;
}

} // namespace archives

// ---- Books.

CArchivesBooks::CArchivesBooks(CRoomBase& room, const aOptionsFile& settings)
    : m_room(room)
{
    Build(settings);
}

int32_t CArchivesBooks::Draw15()
{
    // The shared source still gives up one draw for each of ours, as when it scattered the books
    // itself: whatever is drawn after them (the other rover's spot) follows the sequence it
    // always had.
    (void)a_rand();
    // The state is unsigned and wraps modulo 2^32, which the formula relies on. Bits 16 to 30
    // become the result: from a state of 0 the new state is 2531011, and 2531011 >> 16 is 38.
    m_drawState = m_drawState * 214013u + 2531011u;
    return static_cast<int32_t>((m_drawState >> 16) & 0x7FFFu);
}

void CArchivesBooks::Build(const aOptionsFile& settings)
{
    // FNV-1a of the room's name: the same room scatters its books the same way after every reset,
    // and so after a continue, which has no record of them.
    m_drawState = 2166136261u;
    for (const char c : m_room.GetName())
        m_drawState = (m_drawState ^ static_cast<uint8_t>(c)) * 16777619u;
    // The settings come in const, so the section is selected on a copy. Without the section rows
    // and columns stay 0, which leads to no books at all.
    aOptionsFile ini = settings;
    if (ini.SelectSection(kArchivesBackgroundSection)) {
        m_rows = ini.GetIntDef("Rows", 0);
        m_cols = ini.GetIntDef("Cols", 0);
        archives::ReadDisplayRect(ini, m_display);
    }
    // The bookcase size is the step from cell to cell. Without the item the step is 0 and a book's
    // place comes from its kind's offset alone.
    if (const CSpyItem* bookcase = Lookup(m_room, "BOOKCASE")) {
        m_bookcaseWidth = bookcase->GetWidthInt();
        m_bookcaseHeight = bookcase->GetHeightInt();
    }
    CollectBookItems(ini);
    // Has to come before the scatter, where the number of kinds is the divisor of a remainder.
    if (m_kinds.empty())
        return;
    // The product is taken in 64 bits so that large settings cannot overflow it; a zero or
    // negative count gives no cells.
    const int64_t cells = m_rows > 0 && m_cols > 0 ? int64_t(m_rows) * m_cols : 0;
    // Half of the cells, rounded down: 3 rows of 5 columns are 15 cells and get 7 books. Each
    // round draws the kind first and the cell second; swapping the two would change every room's
    // scatter.
    for (int64_t i = 0; i < cells / 2; ++i) {
        const int32_t kind = Draw15() % static_cast<int32_t>(m_kinds.size());
        int32_t row = 0;
        int32_t column = 0;
        // The pick reads m_placed to see what is taken, so each book must be stored before the
        // next round picks.
        if (PickFreeCell(row, column))
            m_placed.push_back({ kind, row, column });
    }
}

void CArchivesBooks::CollectBookItems(const aOptionsFile& settings)
{
    aOptionsFile ini = settings;
    const bool hasSection = ini.SelectSection(kArchivesBackgroundSection);
    for (int n = 1;; ++n) {
        const std::string name = "#N_BOOKS" + std::to_string(n);
        CSpyItem* item = Lookup(m_room, name);
        if (!item)
            break;
        const std::string key = "books" + std::to_string(n) + "_point";
        std::vector<std::string> words;
        // Without the section or the key the word list stays empty, and the item is rejected below
        // like one with a malformed entry.
        if (hasSection && ini.HasKey(key))
            SplitList(ini.GetString(key), words);
        const float x = words.size() == 2 ? static_cast<float>(std::atof(words[0].c_str())) : 0.f;
        const float y = words.size() == 2 ? static_cast<float>(std::atof(words[1].c_str())) : 0.f;
        // atof also accepts words such as "inf" and "nan", which would spoil every coordinate
        // computed from them; hence the test for finite values.
        if (words.size() != 2 || !std::isfinite(x) || !std::isfinite(y)) {
            a_log("%s: %s of section ArchivesArea is not two numbers; book %s is not used.",
                m_room.GetName().c_str(), key.c_str(), name.c_str());
            continue;
        }
        // The index of a kind is its place among the accepted items, not its number: when
        // "#N_BOOKS2" is rejected, "#N_BOOKS3" gets index 1.
        m_kinds.push_back({ item, x, y });
    }
}

bool CArchivesBooks::IsCellTaken(int32_t row, int32_t column) const
{
    for (const Placed& book : m_placed)
        if (book.row == row && book.column == column)
            return true;
    return false;
}

// Needs positive rows and columns, which Build ensures by not calling it for a grid without cells.
// When it returns false, `row` and `column` are unchanged.
bool CArchivesBooks::PickFreeCell(int32_t& row, int32_t& column)
{
    // The taken cells as a grid: a pick looks at every cell once.
    std::vector<bool> taken(size_t(m_rows) * size_t(m_cols), false);
    // Cells are numbered column by column, as column x rows + row; the split after the pick has to
    // undo exactly this.
    for (const Placed& book : m_placed)
        taken[size_t(book.column) * size_t(m_rows) + size_t(book.row)] = true;
    std::vector<int32_t> free;
    for (size_t i = 0; i < taken.size(); ++i)
        if (!taken[i])
            free.push_back(static_cast<int32_t>(i));
    if (free.empty())
        return false;
    const int32_t pick = free[size_t(Draw15()) % free.size()];
    // With 4 rows, cell 9 is column 9 / 4 = 2 and row 9 % 4 = 1.
    column = pick / m_rows;
    row = pick % m_rows;
    return true;
}

void CArchivesBooks::Draw() const
{
    const uint32_t color = archives::RoomColor(m_room);
    for (const Placed& book : m_placed) {
        const Kind& kind = m_kinds[size_t(book.kind)];
        // The + 1 steps over the wall frame's column. With bookcases 48 wide and an offset of 5, a
        // book in column 2 lies at 3 x 48 + 5 = 149.
        const float x
            = static_cast<float>((book.column + 1) * int64_t(m_bookcaseWidth)) + kind.offsetX;
        const float y
            = static_cast<float>((book.row + 1) * int64_t(m_bookcaseHeight)) + kind.offsetY;
        archives::DrawClipped(*kind.item, ScreenCoordinate(m_display.x, x, m_offsetX),
            ScreenCoordinate(m_display.y, y, m_offsetY), kind.item->GetWidthInt(),
            kind.item->GetHeightInt(), m_display, color);
    }
}

// ---- Background.

CArchivesBackground::CArchivesBackground(CRoomBase& room, const aOptionsFile& settings)
    : m_room(room)
{
    // The book layer must exist before the first SetOffset or DrawBase, as both use m_books
    // without a test; creating it in the constructor guarantees that.
    Build(settings);
    m_books = std::make_unique<CArchivesBooks>(room, settings);
}

CArchivesBackground::~CArchivesBackground() = default;

void CArchivesBackground::Build(const aOptionsFile& settings)
{
    aOptionsFile ini = settings;
    if (ini.SelectSection(kArchivesBackgroundSection)) {
        m_rows = ini.GetUIntDef("Rows", 0);
        m_cols = ini.GetUIntDef("Cols", 0);
    }
    m_floor = m_room.GetItem("FLOOR");
    m_bookcase = m_room.GetItem("BOOKCASE");
    m_bookcaseTop = m_room.GetItem("BOOKCASE_UP");
    m_shadow = m_room.GetItem("#N_SHADOW");
    if (m_floor) {
        // The two extra tiles are the wall on either side: 4 columns of 64-pixel floor tiles make
        // a background 384 wide.
        m_width = m_floor->GetWidthInt() * (m_cols + 2);
        m_height = m_floor->GetHeightInt() * (m_rows + 2);
    }
    // A missing wall is skipped and those after it move up, so a place in m_walls matches its Wall
    // value only when all eight were found.
    for (const char* name : kWallNames)
        if (CSpyItem* wall = m_room.GetItem(name))
            m_walls.push_back(wall);
    archives::ReadDisplayRect(settings, m_display);
}

void CArchivesBackground::SetOffset(float x, float y)
{
    m_offsetX = x;
    m_offsetY = y;
    m_books->SetOffset(x, y);
}

void CArchivesBackground::DrawTile(
    const CSpyItem& item, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color) const
{
    archives::DrawClipped(item, ScreenCoordinate(m_display.x, static_cast<float>(x), m_offsetX),
        ScreenCoordinate(m_display.y, static_cast<float>(y), m_offsetY), width, height, m_display,
        color);
}

void CArchivesBackground::DrawBase() const
{
    const uint32_t color = archives::RoomColor(m_room);
    const int32_t cols = static_cast<int32_t>(m_cols);
    const int32_t rows = static_cast<int32_t>(m_rows);
    if (m_floor && archives::PictureOf(*m_floor)) {
        const int32_t fw = m_floor->GetWidthInt();
        const int32_t fh = m_floor->GetHeightInt();
        // Runs from 0 to cols + 1, so the floor also lies under the walls and shows through where
        // they are transparent or left out.
        for (int32_t i = 0; i <= cols + 1; ++i)
            for (int32_t j = 0; j <= rows + 1; ++j)
                DrawTile(*m_floor, i * fw, j * fh, fw, fh, color);
    }
    // The count test is what makes indexing by Wall valid. Walls take their step and their size
    // from the floor tile, not from their own items.
    if (m_floor && m_walls.size() == kWallCount) {
        const int32_t fw = m_floor->GetWidthInt();
        const int32_t fh = m_floor->GetHeightInt();
        // The last tile column: for a width of 384 and tiles of 64 it starts at 320, which is 5 x
        // 64. The sides run from 1 to the count and leave the corner tiles to the four calls at
        // the end.
        const int32_t right = static_cast<int32_t>(m_width) - fw;
        const int32_t bottom = static_cast<int32_t>(m_height) - fh;
        for (int32_t j = 1; j <= rows; ++j)
            DrawTile(*m_walls[kWallLeft], 0, j * fh, fw, fh, color);
        for (int32_t i = 1; i <= cols; ++i)
            DrawTile(*m_walls[kWallUp], i * fw, 0, fw, fh, color);
        for (int32_t j = 1; j <= rows; ++j)
            DrawTile(*m_walls[kWallRight], right, j * fh, fw, fh, color);
        for (int32_t i = 1; i <= cols; ++i)
            DrawTile(*m_walls[kWallDown], i * fw, bottom, fw, fh, color);
        DrawTile(*m_walls[kWallUpLeft], 0, 0, fw, fh, color);
        DrawTile(*m_walls[kWallUpRight], right, 0, fw, fh, color);
        DrawTile(*m_walls[kWallDownRight], right, bottom, fw, fh, color);
        DrawTile(*m_walls[kWallDownLeft], 0, bottom, fw, fh, color);
    }
    if (m_bookcase && archives::PictureOf(*m_bookcase)) {
        // Bookcases step by their own size, so they line up with floor and walls when both kinds
        // of tile have the same size.
        const int32_t bw = m_bookcase->GetWidthInt();
        const int32_t bh = m_bookcase->GetHeightInt();
        for (int32_t c = 0; c < cols; ++c)
            for (int32_t r = 0; r < rows; ++r)
                DrawTile(*m_bookcase, (c + 1) * bw, (r + 1) * bh, bw, bh, color);
    }
    // Comes after the bookcases so that the books lie on top of them.
    m_books->Draw();
}

void CArchivesBackground::DrawOverlay() const
{
    const uint32_t color = archives::RoomColor(m_room);
    // The bookcase is needed as well as its top: it gives the step between cells, while the top is
    // drawn at its own size and may reach beyond its cell.
    if (m_bookcase && m_bookcaseTop && archives::PictureOf(*m_bookcaseTop)) {
        const int32_t bw = m_bookcase->GetWidthInt();
        const int32_t bh = m_bookcase->GetHeightInt();
        const int32_t tw = m_bookcaseTop->GetWidthInt();
        const int32_t th = m_bookcaseTop->GetHeightInt();
        for (int32_t c = 0; c < static_cast<int32_t>(m_cols); ++c)
            for (int32_t r = 0; r < static_cast<int32_t>(m_rows); ++r)
                DrawTile(*m_bookcaseTop, (c + 1) * bw, (r + 1) * bh, tw, th, color);
    }
    // Neither the display origin nor the view offset enters here, so the shadow stays put while
    // the tiles scroll beneath it.
    if (const aImage* shadow = m_shadow ? archives::PictureOf(*m_shadow) : nullptr) {
        const aVector2 at = m_room.GetPosition();
        shadow->draw(a_saturate<int16_t>(at.x), a_saturate<int16_t>(at.y), color);
    }
}
