// The archives area's data: the track lines built from the grid and the top-left wall tile, the
// parameters of "ArchivesArea" with every value missing or wrong, the cell beside a platform, and
// the shared queries on the platform list.
#include "game/Seekplay/Puzzles/archives_fixture.h"

#include "Seekplay/Puzzles/ArchivesArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

using archives_test::ArchItem;
using archives_test::AreaSection;

// A line as (number, middle, coordinate).
using Line = std::tuple<int, int, float>;

// Flattens the lines into tuples, which compare as a whole and print their values when a test
// fails. The order is kept, so the tests also fix the order in which the area builds its lines.
std::vector<Line> LinesOf(const std::vector<SArchivesTrackLine>& lines)
{
    std::vector<Line> out;
    for (const SArchivesTrackLine& line : lines)
        out.emplace_back(line.number, line.middle, line.coordinate);
    return out;
}

// A platform with just a place and the player mark; the other fields keep their defaults, which is
// enough for queries that look at coordinates.
SArchivesPlatform At(float x, float y, bool player = false)
{
    SArchivesPlatform platform;
    platform.x = x;
    platform.y = y;
    platform.isPlayer = player;
    return platform;
}

class ArchivesAreaTest : public archives_test::ArchivesTest {
protected:
    // Builds an area from the text of its settings and from m_room as it is at this moment, so a
    // test lays out its room with MakeRoom first. The lines are built along with the area: a later
    // change of room needs a new one.
    std::unique_ptr<CArchivesArea> Area(const std::string& settings)
    {
        return std::make_unique<CArchivesArea>(nullptr, Settings(settings), m_room);
    }
};

// The tile's size is both the offset of the first line and the step between main lines, with a
// middle line halfway. Three rows of 64 give main lines at 64, 128, 192 and 256 and middle lines
// at 96, 160 and 224, so n rows make 2n + 1 lines.
TEST_F(ArchivesAreaTest, TrackLinesStepByTheTopLeftWallTile)
{
    MakeRoom({ { "WALL_UP_LEFT", 64, 64, false } });
    auto area = Area(AreaSection(3, 1));
    ASSERT_TRUE(area->AreParametersLoaded());
    EXPECT_EQ(LinesOf(area->GetRowLines()),
        (std::vector<Line> { { 0, 0, 64.f }, { 0, 1, 96.f }, { 1, 0, 128.f }, { 1, 1, 160.f },
            { 2, 0, 192.f }, { 2, 1, 224.f }, { 3, 0, 256.f } }));
    EXPECT_EQ(LinesOf(area->GetColumnLines()),
        (std::vector<Line> { { 0, 0, 64.f }, { 0, 1, 96.f }, { 1, 0, 128.f } }));

    // Rows from the tile's height, columns from its width; an odd size halves downwards.
    MakeRoom({ { "WALL_UP_LEFT", 40, 33, false } });
    area = Area(AreaSection(1, 2));
    EXPECT_EQ(LinesOf(area->GetRowLines()),
        (std::vector<Line> { { 0, 0, 33.f }, { 0, 1, 49.f }, { 1, 0, 66.f } }));
    EXPECT_EQ(LinesOf(area->GetColumnLines()),
        (std::vector<Line> {
            { 0, 0, 40.f }, { 0, 1, 60.f }, { 1, 0, 80.f }, { 1, 1, 100.f }, { 2, 0, 120.f } }));

    // No rows: one main line; no tile: no lines at all.
    area = Area(AreaSection(0, 0));
    EXPECT_EQ(LinesOf(area->GetRowLines()), (std::vector<Line> { { 0, 0, 33.f } }));
    // Without the wall tile there is no size to step by. The parameters still count as loaded, so
    // a caller has to expect empty line lists even then.
    MakeRoom({ { "FLOOR", 64, 64, false } });
    area = Area(AreaSection(3, 3));
    EXPECT_TRUE(area->AreParametersLoaded());
    EXPECT_TRUE(area->GetRowLines().empty());
    EXPECT_TRUE(area->GetColumnLines().empty());
}

// Each case breaks one value of a complete section and expects the message for it. The section is
// cut into pieces so that one of them can be left out or replaced while the others stay valid.
TEST_F(ArchivesAreaTest, ParametersMissingOrWrongLeaveTheGameEmpty)
{
    MakeRoom({ { "WALL_UP_LEFT", 64, 64, false } });
    // The pieces are joined in this order, and the section's header is part of the first one. A
    // case that changes a speed therefore writes the header itself.
    const std::string speeds = "[ArchivesArea]\nPlatformSpeed = 100\nOtherPlatformSpeed = 80\n";
    const std::string number = "OtherPlatformsNumber = 2\n";
    const std::string times = "MinStopTime = 1\nMaxStopTime = 2\n";
    const std::string grid = "Rows = 2\nCols = 3\n";
    const std::string rect = "DisplayRect = 10 20 300 200\n";
    // The outcomes differ by value: -1 is reported as not found, like a missing line, while 0,
    // infinity and not-a-number are reported as unusable. The large column count shows up in the
    // log as written, so it is not turned into a negative number before the check against 64.
    const struct {
        std::string section;
        const char* log; // null: loaded
    } cases[] = {
        { speeds + number + times + grid + rect, nullptr },
        { "[ArchivesArea]\nOtherPlatformSpeed = 80\n" + number + times + grid + rect,
            "Arch: PlatformSpeed is not found in room.ini file." },
        { "[ArchivesArea]\nPlatformSpeed = -1\nOtherPlatformSpeed = 80\n" + number + times + grid
                + rect,
            "Arch: PlatformSpeed is not found in room.ini file." },
        { "[ArchivesArea]\nPlatformSpeed = 0\nOtherPlatformSpeed = 80\n" + number + times + grid
                + rect,
            "Arch: PlatformSpeed in room.ini file is not a usable number." },
        { "[ArchivesArea]\nPlatformSpeed = inf\nOtherPlatformSpeed = 80\n" + number + times + grid
                + rect,
            "Arch: PlatformSpeed in room.ini file is not a usable number." },
        { "[ArchivesArea]\nPlatformSpeed = 100\nOtherPlatformSpeed = nan\n" + number + times + grid
                + rect,
            "Arch: OtherPlatformSpeed in room.ini file is not a usable number." },
        { "[ArchivesArea]\nPlatformSpeed = 100\n" + number + times + grid + rect,
            "Arch: OtherPlatformSpeed is not found in room.ini file." },
        { speeds + times + grid + rect,
            "Arch: OtherPlatformsNumber is not found in room.ini file." },
        { speeds + number + "MinStopTime = -1\nMaxStopTime = 2\n" + grid + rect,
            "Arch: MinStopTime is not found in room.ini file." },
        { speeds + number + "MinStopTime = 1\n" + grid + rect,
            "Arch: MaxStopTime is not found in room.ini file." },
        { speeds + number + "MinStopTime = 3\nMaxStopTime = 2\n" + grid + rect,
            "Arch: MaxStopTime is smaller MinStopTime." },
        { speeds + number + times + "Rows = 65\nCols = 3\n" + rect,
            "Arch: Rows 65 is above 64 in room.ini file." },
        { speeds + number + times + "Rows = 2\nCols = 4294967295\n" + rect,
            "Arch: Cols 4294967295 is above 64 in room.ini file." },
        { speeds + number + times + grid + "DisplayRect = 10 20 300\n",
            "Arch: DisplayRect did not loaded from room.ini file." },
        { speeds + number + times + grid, "Arch: DisplayRect did not loaded from room.ini file." },
        { speeds + number + times + grid + "DisplayRect = 10 20 0 200\n",
            "Arch: DisplayRect in room.ini file has no positive size." },
        { speeds + number + times + grid + "DisplayRect = 10 20 300 -5\n",
            "Arch: DisplayRect in room.ini file has no positive size." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        m_log.reset(); // one capture at a time: a closing one ends the log
        m_log = std::make_unique<vexo_test::LogCapture>();
        auto area = Area(c.section);
        EXPECT_EQ(area->AreParametersLoaded(), c.log == nullptr);
        if (c.log) {
            EXPECT_TRUE(Logged(c.log)) << c.log;
        }
        // A refused number is never kept: the motion and the save block would carry it.
        EXPECT_TRUE(std::isfinite(area->GetPlatformSpeed()));
        EXPECT_TRUE(std::isfinite(area->GetOtherPlatformSpeed()));
    }

    // The accepted edges: a platform count of 7.9 becomes 7, the rectangle loses its fractions,
    // its corner may be negative, and equal stop times are allowed because only a smaller maximum
    // is refused.
    auto area = Area(speeds + "OtherPlatformsNumber = 7.9\nMinStopTime = 0.5\nMaxStopTime = 0.5\n"
        + grid + "DisplayRect = 10.9 -20 300.7 200\n");
    ASSERT_TRUE(area->AreParametersLoaded());
    EXPECT_EQ(area->GetPlatformSpeed(), 100.f);
    // No line of the section sets the camera's base speed; it reads 300 with a platform speed of
    // 100.
    EXPECT_EQ(area->GetCameraBaseSpeed(), 300.f);
    EXPECT_EQ(area->GetOtherPlatformSpeed(), 80.f);
    EXPECT_EQ(area->GetOtherPlatformsNumber(), 7);
    EXPECT_EQ(area->GetMinStopTime(), 0.5f);
    EXPECT_EQ(area->GetMaxStopTime(), 0.5f);
    EXPECT_EQ(area->GetDisplayRect(), aRect(10, -20, 300, 200));

    // Without the section nothing is read and nothing is said about it.
    m_log.reset();
    m_log = std::make_unique<vexo_test::LogCapture>();
    // A new capture was opened just before, so the last check sees only what this area logs. A
    // room without the section is an ordinary case and must not fill the log with missing values.
    area = Area("[Other]\nPlatformSpeed = 5\n");
    EXPECT_FALSE(area->AreParametersLoaded());
    EXPECT_TRUE(area->GetRowLines().empty());
    EXPECT_FALSE(Logged("room.ini"));
}

// The settings are complete here, so the missing room alone stops the loading. The sound and the
// font stay null, and a caller has to check them before use.
TEST_F(ArchivesAreaTest, WithoutARoomNothingIsRead)
{
    auto area = std::make_unique<CArchivesArea>(nullptr, Settings(AreaSection(2, 2)), nullptr);
    EXPECT_TRUE(Logged("Room of archives area is null."));
    EXPECT_FALSE(area->AreParametersLoaded());
    EXPECT_EQ(area->GetMoveSound(), nullptr);
    EXPECT_EQ(area->GetFont(), nullptr);
}

// A platform has a cell beside it only when it stands on a main line in one direction and on a
// middle line in the other. On a column line the cell is the one to the right, on a row line the
// one above.
TEST_F(ArchivesAreaTest, TheCellBesideAPlatform)
{
    // Rows 2, Cols 3 of 64 pixels: rows 64 96 128 160 192, columns 64 96 ... 256.
    MakeRoom({ { "WALL_UP_LEFT", 64, 64, false } });
    auto area = Area(AreaSection(2, 3));
    const struct {
        const char* what;
        float x;
        float y;
        int row;
        int column;
    } cases[] = {
        { "crossing", 64, 192, -1, -1 },
        { "between two lines", 80, 192, -1, -1 },
        { "two middle lines", 96, 96, -1, -1 },
        { "off every line", 10, 10, -1, -1 },
        { "left of (0, 0)", 64, 96, 0, 0 },
        { "below (0, 0)", 96, 128, 0, 0 },
        { "left of (1, 2)", 192, 160, 1, 2 },
        { "below (1, 2)", 224, 192, 1, 2 },
        { "top row track", 96, 64, -1, 0 },
        { "last column track", 256, 96, 0, -1 },
        { "last column track, lower row", 256, 160, 1, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(area->GetCellAt(At(c.x, c.y)), (archives::Cell { c.row, c.column })) << c.what;
}

// The queries compare coordinates exactly, without any tolerance. A platform that is a hundredth
// of a pixel off counts as being somewhere else, so motion has to end precisely on a line.
TEST_F(ArchivesAreaTest, QueriesOnThePlatforms)
{
    MakeRoom({ { "WALL_UP_LEFT", 64, 64, false } });
    auto area = Area(AreaSection(2, 3));
    EXPECT_EQ(area->GetPlayerPlatform(), nullptr);
    // This has to be a reference: the assignment below fills the area's own list, and the queries
    // after it look there. The pointers they return point into that list and do not outlast a
    // change of its size.
    auto& platforms = area->GetPlatforms();
    platforms = { At(64, 96), At(128, 192), At(96, 128) };
    EXPECT_EQ(area->GetPlayerPlatform(), &platforms[0]); // none is the player: the first
    platforms[1].isPlayer = true;
    EXPECT_EQ(area->GetPlayerPlatform(), &platforms[1]);

    EXPECT_TRUE(area->IsPositionOccupied(128, 192));
    EXPECT_FALSE(area->IsPositionOccupied(128, 191.99f));

    // A track is a main line; middle lines do not count. The platform at (64, 96) is thus on a
    // column track only, the one at (128, 192) on both, and the one at (96, 128) on a row track
    // only.
    EXPECT_FALSE(area->IsOnRowTrack(platforms[0])); // a middle row line
    EXPECT_TRUE(area->IsOnColumnTrack(platforms[0]));
    EXPECT_TRUE(area->IsOnRowTrack(platforms[1]));
    EXPECT_TRUE(area->IsOnColumnTrack(platforms[1]));
    EXPECT_TRUE(area->IsOnRowTrack(platforms[2]));
    EXPECT_FALSE(area->IsOnColumnTrack(platforms[2]));

    // The search finds middle lines as well as main ones and gives null for a coordinate between
    // them, so its result needs a check before use. Column 256 is number 3, the line that closes
    // the last of the three columns.
    ASSERT_NE(area->FindRowLine(160), nullptr);
    EXPECT_EQ(area->FindRowLine(160)->number, 1);
    EXPECT_TRUE(area->FindRowLine(160)->IsMiddle());
    EXPECT_EQ(area->FindRowLine(161), nullptr);
    EXPECT_EQ(area->FindColumnLine(256)->number, 3);

    // The anchor and items of the current facing.
    SArchivesPlatform& p = platforms[0];
    p.anchors = { aVector2(1, 2), aVector2(3, 4), aVector2(5, 6), aVector2(7, 8) };
    p.facing = archives::kFacingRight;
    EXPECT_EQ(p.GetAnchor(), aVector2(5, 6));
    // A facing outside the known ones picks the second anchor instead of reading past the end of
    // the four.
    p.facing = 9;
    EXPECT_EQ(p.GetAnchor(), aVector2(3, 4));
}

} // namespace
