// The archives background and its books on small rooms: the tiles drawn for a grid (floor, the
// wall frame, bookcases, books, tops and shadow), which book items count, books in cells of their
// own, clipping to the display rectangle, the room's alpha, and missing items.
#include "game/Seekplay/Puzzles/archives_fixture.h"

#include "Seekplay/Puzzles/ArchivesBackground.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using archives_test::ArchItem;
using archives_test::AreaSection;
using spyobj_test::DrawnQuad;

const char* const kWalls[] = { "WALL_UP_LEFT", "WALL_UP", "WALL_UP_RIGHT", "WALL_RIGHT",
    "WALL_DOWN_RIGHT", "WALL_DOWN", "WALL_DOWN_LEFT", "WALL_LEFT" };

// Every item of a background of 64-pixel tiles, the book items named, and extra items.
std::vector<ArchItem> BackgroundItems(
    const std::vector<std::string>& books = { "#N_BOOKS1", "#N_BOOKS2" }, const char* without = "")
{
    std::vector<ArchItem> items;
    for (const char* name : { "FLOOR", "BOOKCASE", "BOOKCASE_UP" })
        items.push_back({ name });
    for (const char* wall : kWalls)
        items.push_back({ wall });
    items.push_back({ "#N_SHADOW", 100, 50 });
    for (const std::string& book : books)
        items.push_back({ book, 20, 10 });
    std::erase_if(items, [without](const ArchItem& item) { return item.name == without; });
    return items;
}

class ArchivesBackgroundTest : public archives_test::ArchivesTest {
protected:
    std::unique_ptr<CArchivesBackground> Make(const std::string& settings)
    {
        return std::make_unique<CArchivesBackground>(*m_room, Settings(settings));
    }
    size_t Count(const std::vector<DrawnQuad>& quads, const std::string& item)
    {
        return Showing(quads, item).size();
    }
};

TEST_F(ArchivesBackgroundTest, AGridOfTwoRowsAndThreeColumnsDrawsEveryTileOnce)
{
    MakeRoom(BackgroundItems());
    a_srand(1);
    auto background = Make(AreaSection(2, 3, "books1_point = 5 6\nbooks2_point = 7 8\n"));
    EXPECT_EQ(background->GetWidth(), 320u);
    EXPECT_EQ(background->GetHeight(), 256u);
    EXPECT_EQ(background->GetBooks().GetKinds().size(), 2u);
    EXPECT_EQ(background->GetBooks().GetPlaced().size(), 3u);

    const std::vector<DrawnQuad> base = Drawn([&] { background->DrawBase(); });
    EXPECT_EQ(Count(base, "FLOOR"), 20u);
    const std::map<std::string, size_t> walls = { { "WALL_UP_LEFT", 1 }, { "WALL_UP", 3 },
        { "WALL_UP_RIGHT", 1 }, { "WALL_RIGHT", 2 }, { "WALL_DOWN_RIGHT", 1 }, { "WALL_DOWN", 3 },
        { "WALL_DOWN_LEFT", 1 }, { "WALL_LEFT", 2 } };
    size_t wallTiles = 0;
    for (const auto& [wall, count] : walls) {
        EXPECT_EQ(Count(base, wall), count) << wall;
        wallTiles += Count(base, wall);
    }
    EXPECT_EQ(wallTiles, 14u);
    EXPECT_EQ(Count(base, "BOOKCASE"), 6u);
    EXPECT_EQ(Count(base, "#N_BOOKS1") + Count(base, "#N_BOOKS2"), 3u);
    EXPECT_EQ(base.size(), 43u);

    // The floor covers the background tile by tile; the right walls stand in its last column.
    std::set<std::pair<float, float>> floor;
    for (const DrawnQuad& quad : Showing(base, "FLOOR")) {
        EXPECT_EQ(quad.width(), 64.f);
        floor.insert({ quad.left(), quad.top() });
    }
    std::set<std::pair<float, float>> grid;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            grid.insert({ 64.f * float(i), 64.f * float(j) });
    EXPECT_EQ(floor, grid);
    for (const DrawnQuad& quad : Showing(base, "WALL_RIGHT"))
        EXPECT_EQ(quad.left(), 256.f);
    // A book sits on its cell's bookcase, moved by its kind's offset.
    for (const CArchivesBooks::Placed& book : background->GetBooks().GetPlaced()) {
        const bool first = book.kind == 0;
        const float x = float((book.column + 1) * 64) + (first ? 5.f : 7.f);
        const float y = float((book.row + 1) * 64) + (first ? 6.f : 8.f);
        bool found = false;
        for (const DrawnQuad& quad : Showing(base, first ? "#N_BOOKS1" : "#N_BOOKS2"))
            found = found || (quad.left() == x && quad.top() == y);
        EXPECT_TRUE(found) << book.row << "," << book.column;
    }

    const std::vector<DrawnQuad> overlay = Drawn([&] { background->DrawOverlay(); });
    EXPECT_EQ(Count(overlay, "BOOKCASE_UP"), 6u);
    ASSERT_EQ(Count(overlay, "#N_SHADOW"), 1u);
    EXPECT_EQ(overlay.size(), 7u);
}

TEST_F(ArchivesBackgroundTest, BookItemsCountUpToTheFirstMissingNumberAndNeedTwoNumbers)
{
    const struct {
        const char* what;
        std::vector<std::string> items;
        std::string points;
        std::vector<std::string> kinds;
    } cases[] = {
        { "a gap ends the list", { "#N_BOOKS1", "#N_BOOKS3" },
            "books1_point = 1 2\nbooks3_point = 1 2\n", { "#N_BOOKS1" } },
        { "no point: skipped, the scan goes on", { "#N_BOOKS1", "#N_BOOKS2" },
            "books2_point = 3 4\n", { "#N_BOOKS2" } },
        { "one word", { "#N_BOOKS1" }, "books1_point = 5\n", {} },
        { "three words", { "#N_BOOKS1" }, "books1_point = 1 2 3\n", {} },
        { "comma and blank", { "#N_BOOKS1" }, "books1_point = 1, 2\n", { "#N_BOOKS1" } },
        { "not a number", { "#N_BOOKS1" }, "books1_point = 1e999 2\n", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeRoom(BackgroundItems(c.items));
        auto background = Make(AreaSection(2, 2, c.points));
        std::vector<std::string> kinds;
        for (const CArchivesBooks::Kind& kind : background->GetBooks().GetKinds())
            kinds.push_back(kind.item->GetName());
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(background->GetBooks().GetPlaced().size(), c.kinds.empty() ? 0u : 2u);
        if (c.kinds.size() < c.items.size() && c.what != std::string("a gap ends the list")) {
            EXPECT_TRUE(Logged("is not two numbers")) << c.what;
        }
    }
}

TEST_F(ArchivesBackgroundTest, EveryBookHasACellOfItsOwn)
{
    MakeRoom(BackgroundItems());
    const struct {
        int rows;
        int cols;
        size_t books;
    } grids[] = { { 4, 5, 10 }, { 3, 3, 4 }, { 1, 2, 1 }, { 1, 1, 0 }, { 0, 4, 0 }, { 9, 9, 40 } };
    for (const auto& grid : grids) {
        auto background = Make(
            AreaSection(grid.rows, grid.cols, "books1_point = 0 0\nbooks2_point = 0 0\n"));
        const auto& placed = background->GetBooks().GetPlaced();
        ASSERT_EQ(placed.size(), grid.books) << grid.rows << "x" << grid.cols;
        std::set<std::pair<int, int>> cells;
        std::set<int> kinds;
        for (const CArchivesBooks::Placed& book : placed) {
            EXPECT_TRUE(book.row >= 0 && book.row < grid.rows);
            EXPECT_TRUE(book.column >= 0 && book.column < grid.cols);
            EXPECT_TRUE(book.kind == 0 || book.kind == 1);
            cells.insert({ book.row, book.column });
            kinds.insert(book.kind);
        }
        EXPECT_EQ(cells.size(), placed.size()) << grid.rows << "x" << grid.cols;
        if (grid.books >= 10) {
            EXPECT_EQ(kinds.size(), 2u) << "both kinds of book are used";
        }
    }
}

// The books are in no record: a continued room rebuilds its layer and must find them where they
// stood, whatever the shared generator went through in between; the shared generator still
// moves on as it did when it scattered them.
TEST_F(ArchivesBackgroundTest, TheBooksOfARoomStandTheSameAfterEveryBuild)
{
    MakeRoom(BackgroundItems());
    const std::string section = AreaSection(4, 5, "books1_point = 0 0\nbooks2_point = 0 0\n");
    const auto cellsOf = [](const CArchivesBackground& background) {
        std::vector<std::tuple<int, int, int>> cells;
        for (const CArchivesBooks::Placed& book : background.GetBooks().GetPlaced())
            cells.emplace_back(book.kind, book.row, book.column);
        return cells;
    };
    a_srand(1);
    const auto first = cellsOf(*Make(section));
    const int next = a_rand();
    // The shared generator moves on by one draw for each of the scatter's (a kind and a cell for
    // each of the ten books), as it did when the books were drawn from it.
    a_srand(1);
    for (int i = 0; i < 20; ++i)
        (void)a_rand();
    EXPECT_EQ(a_rand(), next) << "the scatter did not take its draws from the shared generator";
    for (uint32_t seed : { 2u, 777u, 65535u }) {
        a_srand(seed);
        EXPECT_EQ(cellsOf(*Make(section)), first) << "seed " << seed;
    }
}

TEST_F(ArchivesBackgroundTest, TilesAreCutToTheDisplayRectangle)
{
    MakeRoom(BackgroundItems({}));
    std::string section = AreaSection(2, 3);
    section.replace(
        section.find("DisplayRect = 0 0 1024 768"), 26, "DisplayRect = 100 100 200 200");
    auto background = Make(section);
    background->SetOffset(-32.f, 0.f);
    const std::vector<DrawnQuad> floor = Showing(Drawn([&] { background->DrawBase(); }), "FLOOR");
    // Columns at x 68, 132, 196, 260 reach into 100..300, the one at 324 does not; every row does.
    ASSERT_EQ(floor.size(), 16u);
    const DrawnQuad& cut = floor.front();
    EXPECT_EQ(cut.left(), 100.f);
    EXPECT_EQ(cut.top(), 100.f);
    EXPECT_EQ(cut.width(), 32.f);
    EXPECT_EQ(cut.height(), 64.f);
    EXPECT_FLOAT_EQ(cut.v[0].u, 0.5f); // the right half of the picture
    for (const DrawnQuad& quad : floor) {
        EXPECT_GE(quad.left(), 100.f);
        EXPECT_LE(quad.left() + quad.width(), 300.f);
        EXPECT_LE(quad.top() + quad.height(), 300.f);
    }
    // The shadow is not cut: whole, at the room's position.
    const std::vector<DrawnQuad> shadow
        = Showing(Drawn([&] { background->DrawOverlay(); }), "#N_SHADOW");
    ASSERT_EQ(shadow.size(), 1u);
    EXPECT_EQ(shadow[0].left(), 0.f);
    EXPECT_EQ(shadow[0].width(), 100.f);
    EXPECT_EQ(shadow[0].height(), 50.f);
}

TEST_F(ArchivesBackgroundTest, TilesTakeTheRoomsAlpha)
{
    MakeRoom(BackgroundItems({}));
    auto background = Make(AreaSection(1, 1));
    m_room->SetAlpha(0.5f);
    for (const DrawnQuad& quad : Drawn([&] {
             background->DrawBase();
             background->DrawOverlay();
         }))
        EXPECT_EQ(quad.v[0].argb, 0x7FFFFFFFu);
}

TEST_F(ArchivesBackgroundTest, AMissingItemLeavesOutItsPart)
{
    {
        MakeRoom(BackgroundItems({}, "WALL_DOWN"));
        auto background = Make(AreaSection(2, 3));
        const std::vector<DrawnQuad> base = Drawn([&] { background->DrawBase(); });
        EXPECT_EQ(Count(base, "FLOOR"), 20u);
        EXPECT_EQ(Count(base, "WALL_UP"), 0u); // walls only all together
        EXPECT_EQ(Count(base, "BOOKCASE"), 6u);
    }
    {
        MakeRoom(BackgroundItems({}, "FLOOR"));
        auto background = Make(AreaSection(2, 3));
        EXPECT_EQ(background->GetWidth(), 0u);
        EXPECT_EQ(background->GetHeight(), 0u);
        const std::vector<DrawnQuad> base = Drawn([&] { background->DrawBase(); });
        EXPECT_EQ(Count(base, "WALL_UP"), 0u);
        EXPECT_EQ(base.size(), 6u); // the bookcases alone
    }
    {
        MakeRoom({ { "FLOOR" } });
        auto background = Make("[Other]\n");
        EXPECT_EQ(background->GetWidth(), 64u * 2);
        EXPECT_TRUE(Drawn([&] {
            background->DrawBase();
            background->DrawOverlay();
        }).empty()); // no display rectangle: nothing is inside it
    }
}

} // namespace
