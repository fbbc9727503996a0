// The rover game in motion, on a small archive of 2 x 3 bookcases on 64-pixel tiles (rows 64 96
// 128 160 192, columns 64 96 ... 256): the start, the keys held and released, the grid's edges,
// clicks, collisions (with the rover, between two others, while solving, and an approach that
// never touches), the other platforms' trips, the camera, the floating texts, the save block and
// the drawing.
#include "game/Seekplay/Puzzles/archives_cell_texts.h"
#include "game/Seekplay/Puzzles/archives_fixture.h"

#include "Seekplay/Puzzles/ArchivesArea.h"
#include "Seekplay/Puzzles/ArchivesRouter.h"
#include "gfx/a_gdi.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using archives_test::ArchItem;
using archives_test::CellTexts;

constexpr float kDt = 0.04f;
const char* const kFacings[] = { "LEFT", "FORWARD", "RIGHT", "BACK" };

struct Grid {
    int rows = 2;
    int cols = 3;
    int others = 0;
    std::string display = "0 0 1024 768";
    float minStop = 100.f;
    float maxStop = 100.f;
};

std::string SectionOf(const Grid& grid)
{
    std::string text = "[ArchivesArea]\nPlatformSpeed = 100\nOtherPlatformSpeed = 80\n"
                       "OtherPlatformsNumber = "
        + std::to_string(grid.others) + "\nMinStopTime = " + std::to_string(grid.minStop)
        + "\nMaxStopTime = " + std::to_string(grid.maxStop)
        + "\nRows = " + std::to_string(grid.rows) + "\nCols = " + std::to_string(grid.cols)
        + "\nDisplayRect = " + grid.display + "\n";
    for (const char* name : { "Platform", "OtherPlatform" })
        for (const char* facing : { "Left", "Forward", "Right", "Back" })
            text += std::string(name) + facing + "Point = 12 12\n";
    return text;
}

SArchivesRouteStep Step(int32_t direction, float x, float y)
{
    return { direction, x, y };
}

class ArchivesMotionTest : public archives_test::ArchivesTest {
protected:
    void SetUp() override
    {
        ArchivesTest::SetUp();
        a_srand(1);
    }

    // The archive's items: the tiles as bare rectangles (floor of `floor` pixels, the corner tile
    // that spaces the tracks of `tile`), a box of
    // 24 x 24 at (100, 100) and a picture of 40 x 40 centred on it for every platform item, the
    // route marks.
    void MakeArchive(int floor = 64, int tile = 64)
    {
        std::vector<ArchItem> items
            = { { "WALL_UP_LEFT", tile, tile, false }, { "FLOOR", floor, floor, false } };
        for (const char* facing : kFacings) {
            for (const char* who : { "PLATFORM", "OTHERPLATFORM" }) {
                items.push_back(
                    { std::string("#N_") + who + "_" + facing, 24, 24, false, 100, 100 });
                items.push_back(
                    { std::string("#N_") + who + "_VIEW_" + facing, 40, 40, true, 92, 92 });
            }
        }
        items.push_back({ "#N_ROUTE_VISUALIZER", 8, 8, true });
        for (const char* direction : { "RIGHT", "LEFT", "DOWN", "UP" })
            items.push_back({ std::string("#N_ROUTE_") + direction + "_ARROW", 20, 20, true });
        MakeRoom(items);
    }

    std::unique_ptr<CArchivesArea> Started(const Grid& grid = {}, CellTexts* texts = nullptr)
    {
        auto area = std::make_unique<CArchivesArea>(texts, Settings(SectionOf(grid)), m_room);
        if (texts)
            texts->area = area.get();
        area->Start();
        return area;
    }

    // Frames of kDt with the key request set before each.
    static void Frames(CArchivesArea& area, int frames, int32_t request = archives::kKeyNone)
    {
        for (int i = 0; i < frames; ++i) {
            area.SetKeyRequest(request);
            area.Update(kDt);
        }
    }
    // Frames until the rover stands, at most `cap`.
    static int UntilRoverStands(CArchivesArea& area, int cap = 400)
    {
        int frames = 0;
        while (frames < cap && area.GetPlatforms().front().speed > 0.f) {
            area.Update(kDt);
            ++frames;
        }
        return frames;
    }
    static void Place(SArchivesPlatform& platform, float x, float y)
    {
        platform.x = x;
        platform.y = y;
        platform.speed = 0.f;
        platform.direction = archives::kStanding;
        platform.route.clear();
    }
    static std::vector<uint8_t> Saved(const CArchivesArea& area)
    {
        aByteWriter out;
        area.Save(out);
        return std::vector<uint8_t>(out.data(), out.data() + out.size());
    }
    static bool LoadInto(CArchivesArea& area, const std::vector<uint8_t>& bytes)
    {
        aByteReader in(bytes.data(), bytes.size());
        return area.Load(in) && !in.failed() && in.remaining() == 0;
    }
};

// ---- Start --------------------------------------------------------------------------------------

TEST_F(ArchivesMotionTest, StartPutsTheRoverOnTheBottomLeftCrossingAndTheOthersBesideBookcases)
{
    MakeArchive();
    Grid grid;
    grid.others = 3;
    grid.minStop = 1.f;
    grid.maxStop = 2.f;
    auto area = Started(grid);
    const auto& platforms = area->GetPlatforms();
    ASSERT_EQ(platforms.size(), 4u);
    const SArchivesPlatform& rover = platforms.front();
    EXPECT_TRUE(rover.isPlayer);
    EXPECT_EQ(rover.x, 64.f);
    EXPECT_EQ(rover.y, 192.f);
    EXPECT_EQ(rover.facing, archives::kFacingForward);
    EXPECT_EQ(rover.direction, archives::kStanding);
    EXPECT_EQ(rover.stopTimer, 0.f);
    EXPECT_EQ(rover.bodyItems[0], RoomItem("#N_PLATFORM_LEFT"));
    EXPECT_EQ(rover.viewItems[3], RoomItem("#N_PLATFORM_VIEW_BACK"));
    EXPECT_EQ(rover.anchors[2], aVector2(12, 12));
    for (size_t i = 1; i < platforms.size(); ++i) {
        const SArchivesPlatform& other = platforms[i];
        EXPECT_FALSE(other.isPlayer);
        EXPECT_EQ(other.bodyItems[1], RoomItem("#N_OTHERPLATFORM_FORWARD"));
        // A reading position: exactly one of its lines is a middle line.
        ASSERT_NE(area->FindRowLine(other.y), nullptr);
        ASSERT_NE(area->FindColumnLine(other.x), nullptr);
        EXPECT_NE(
            area->FindRowLine(other.y)->IsMiddle(), area->FindColumnLine(other.x)->IsMiddle());
        EXPECT_GE(other.stopTimer, 1.f);
        EXPECT_LE(other.stopTimer, 2.f);
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(other.x == platforms[j].x && other.y == platforms[j].y);
    }
    // A background smaller than the display sits in its middle.
    EXPECT_EQ(area->GetViewOffset(), aVector2(0.5f * (1024 - 320), 0.5f * (768 - 256)));
    EXPECT_EQ(area->GetTargetOffset(), area->GetViewOffset());

    // A restart scatters the platforms anew on the same background; solving and speeds stay.
    const CArchivesBackground* background = area->GetBackground();
    area->SetSolving(true);
    area->SetPlatformSpeed(150.f);
    area->GetPlatforms().front().x = 96.f;
    area->Start();
    EXPECT_EQ(area->GetBackground(), background);
    EXPECT_TRUE(area->IsSolving());
    EXPECT_EQ(area->GetPlatformSpeed(), 150.f);
    EXPECT_EQ(area->GetPlatforms().front().x, 64.f);

    // More platforms than reading positions: those that fit (a 1 x 1 grid has four).
    grid.rows = 1;
    grid.cols = 1;
    grid.others = 6;
    area = Started(grid);
    EXPECT_TRUE(Logged("Number of platforms is very large."));
    EXPECT_EQ(area->GetPlatforms().size(), 5u);

    // None: the rover alone.
    area = Started(Grid());
    EXPECT_EQ(area->GetPlatforms().size(), 1u);
}

TEST_F(ArchivesMotionTest, StartWithoutTracksOrOutsideTheBackgroundBuildsNoPlatforms)
{
    // Without the corner tile there are no lines: no place for the rover, and the game idles.
    MakeRoom({ { "FLOOR", 64, 64, false } });
    auto area = Started();
    ASSERT_TRUE(area->AreParametersLoaded());
    EXPECT_TRUE(area->GetPlatforms().empty());
    EXPECT_TRUE(Logged("Arch: the archives area has no tracks; no platforms."));
    Frames(*area, 3, archives::kKeyRight);
    area->OnClick(400, 400);
    EXPECT_EQ(area->GetPlayerCell(), archives::Cell {});
    EXPECT_TRUE(area->GetPlatforms().empty());

    // A floor of 32 pixels makes a background too small for the tracks.
    MakeArchive(32);
    area = Started();
    EXPECT_TRUE(Logged("Rows tracks are out of background."));
    EXPECT_TRUE(area->GetPlatforms().empty());
    MakeRoom({ { "WALL_UP_LEFT", 64, 64, false }, { "FLOOR", 40, 64, false } });
    Grid grid;
    grid.rows = 1;
    area = Started(grid);
    EXPECT_TRUE(Logged("Cols tracks are out of background."));
}

// ---- Keys ---------------------------------------------------------------------------------------

TEST_F(ArchivesMotionTest, AHeldKeyDrivesOnAndAReleasedOneStopsAtTheNextLine)
{
    MakeArchive();
    auto area = Started();
    SArchivesPlatform& rover = area->GetPlatforms().front();

    // 4 pixels a frame: through the reading position at 96 without stopping.
    Frames(*area, 9, archives::kKeyRight);
    EXPECT_EQ(rover.x, 100.f);
    EXPECT_EQ(rover.direction, archives::kRight);
    EXPECT_EQ(rover.facing, archives::kFacingRight);
    EXPECT_EQ(rover.speed, 100.f);
    EXPECT_TRUE(area->HasRoverMoved());
    // Let go: exactly on the crossing at 128.
    Frames(*area, 20);
    EXPECT_EQ(rover.x, 128.f);
    EXPECT_EQ(rover.y, 192.f);
    EXPECT_EQ(rover.speed, 0.f);
    EXPECT_EQ(rover.direction, archives::kStanding);

    // Up between two crossings changes nothing until the rover reaches the next main column.
    Frames(*area, 2, archives::kKeyRight);
    EXPECT_EQ(rover.x, 136.f);
    Frames(*area, 1, archives::kKeyUp);
    EXPECT_EQ(rover.direction, archives::kRight);
    EXPECT_EQ(rover.y, 192.f);
    int frames = 0;
    while (rover.y == 192.f && frames++ < 40)
        Frames(*area, 1, archives::kKeyUp);
    EXPECT_EQ(rover.x, 192.f);
    EXPECT_EQ(rover.direction, archives::kUp);
    EXPECT_EQ(rover.facing, archives::kFacingForward);
    // The reading position at 160 is a middle row: Left there does not turn it either.
    Frames(*area, 1);
    UntilRoverStands(*area);
    EXPECT_EQ(rover.y, 160.f);
    Frames(*area, 1, archives::kKeyLeft);
    EXPECT_EQ(rover.speed, 0.f);
    EXPECT_EQ(rover.x, 192.f);
}

TEST_F(ArchivesMotionTest, TheGridsEdgesLeaveTheRoverStanding)
{
    MakeArchive();
    auto area = Started();
    SArchivesPlatform& rover = area->GetPlatforms().front();
    const struct {
        const char* what;
        float x, y;
        int32_t request;
    } cases[] = {
        { "left at the first column", 64, 128, archives::kKeyLeft },
        { "right at the last column", 256, 128, archives::kKeyRight },
        { "up at the first row", 128, 64, archives::kKeyUp },
        { "down at the last row", 128, 192, archives::kKeyDown },
    };
    for (const auto& c : cases) {
        Place(rover, c.x, c.y);
        rover.speed = 50.f; // whatever it was doing
        rover.direction = archives::kRight;
        Frames(*area, 1, c.request);
        EXPECT_EQ(rover.speed, 0.f) << c.what;
        EXPECT_EQ(rover.direction, archives::kStanding) << c.what;
        EXPECT_EQ(rover.x, c.x) << c.what;
        EXPECT_EQ(rover.y, c.y) << c.what;
    }
}

// ---- Clicks -------------------------------------------------------------------------------------

TEST_F(ArchivesMotionTest, AClickRoutesTheRoverToTheNearestTrackPosition)
{
    MakeArchive();
    auto area = Started();
    SArchivesPlatform& rover = area->GetPlatforms().front();
    const aVector2 view = area->GetViewOffset();
    const auto click = [&](float x, float y) { area->OnClick(x + view.x, y + view.y); };

    // Near the reading position (192, 96), between tracks: the nearest track position.
    click(188.f, 99.f);
    ASSERT_FALSE(rover.route.empty());
    EXPECT_EQ(rover.route.back().x, 192.f);
    EXPECT_EQ(rover.route.back().y, 96.f);
    Frames(*area, 1);
    UntilRoverStands(*area);
    EXPECT_EQ(rover.x, 192.f);
    EXPECT_EQ(rover.y, 96.f);
    EXPECT_TRUE(rover.route.empty());
    EXPECT_EQ(area->GetPlayerCell(), (archives::Cell { 0, 2 }));

    // On its own place: an empty route, it stays.
    click(192.f, 96.f);
    EXPECT_TRUE(rover.route.empty());
    Frames(*area, 5);
    EXPECT_EQ(rover.speed, 0.f);

    // Outside the display rectangle: ignored, the route stays.
    rover.route = { Step(archives::kDown, 192.f, 128.f) };
    area->OnClick(-1.f, 10.f);
    area->OnClick(10.f, 768.f);
    ASSERT_EQ(rover.route.size(), 1u);

    // An arrow key empties a route made by a click.
    click(64.f, 192.f);
    ASSERT_FALSE(rover.route.empty());
    Frames(*area, 1, archives::kKeyUp);
    EXPECT_TRUE(rover.route.empty());
    EXPECT_EQ(rover.direction, archives::kUp);
}

// ---- Collisions ---------------------------------------------------------------------------------

TEST_F(ArchivesMotionTest, TheRoverBumpingIntoAnotherIsReportedAndStopsTouchingIt)
{
    MakeArchive();
    Grid grid;
    grid.others = 1;
    auto area = Started(grid);
    SArchivesPlatform& rover = area->GetPlatforms()[0];
    SArchivesPlatform& other = area->GetPlatforms()[1];
    Place(other, 112.f, 192.f);
    other.stopTimer = 100.f;

    int frames = 0;
    while (!area->HasCollision() && frames++ < 20)
        Frames(*area, 1, archives::kKeyRight);
    ASSERT_TRUE(area->HasCollision());
    // The boxes (24 pixels around the positions, the mover's grown by one) touch at 88.
    EXPECT_EQ(rover.x, 88.f);
    EXPECT_TRUE(area->PlatformsTouch(rover, other));
    EXPECT_EQ(rover.speed, 0.f);
    EXPECT_EQ(rover.direction, archives::kStanding);
    EXPECT_FLOAT_EQ(rover.stopTimer, 0.1f);
    EXPECT_EQ(other.x, 112.f);
    // The flag tells of this frame only.
    Frames(*area, 1);
    EXPECT_FALSE(area->HasCollision());
}

TEST_F(ArchivesMotionTest, TwoOtherPlatformsCollideWithoutAReport)
{
    MakeArchive();
    Grid grid;
    grid.others = 2;
    auto area = Started(grid);
    SArchivesPlatform& rover = area->GetPlatforms()[0];
    SArchivesPlatform& mover = area->GetPlatforms()[1];
    SArchivesPlatform& standing = area->GetPlatforms()[2];
    Place(rover, 64.f, 64.f);
    Place(standing, 160.f, 192.f);
    standing.stopTimer = 100.f;
    Place(mover, 224.f, 192.f);
    mover.stopTimer = 0.f;
    mover.route = { Step(archives::kLeft, 192.f, 192.f), Step(archives::kLeft, 160.f, 192.f) };
    mover.direction = archives::kLeft;
    mover.speed = 80.f;
    int frames = 0;
    while (mover.speed > 0.f && frames++ < 40) {
        Frames(*area, 1);
        EXPECT_FALSE(area->HasCollision());
    }
    EXPECT_EQ(mover.speed, 0.f);
    EXPECT_TRUE(mover.route.empty());
    EXPECT_FLOAT_EQ(mover.stopTimer, 0.1f);
    EXPECT_GT(mover.x, 160.f + 24.f);
    EXPECT_EQ(standing.x, 160.f);

    // While solving nothing collides: the rover drives through the standing one.
    area->SetSolving(true);
    Place(rover, 128.f, 192.f);
    Place(mover, 64.f, 64.f);
    mover.stopTimer = 100.f;
    frames = 0;
    while (rover.x < 200.f && frames++ < 40) {
        Frames(*area, 1, archives::kKeyRight);
        EXPECT_FALSE(area->HasCollision());
    }
    EXPECT_GE(rover.x, 200.f);
}

TEST_F(ArchivesMotionTest, TheApproachEndsWhenTheMoverDrivesAway)
{
    // An other platform ends its route touching the rover, which drives away with Left held
    // along the first column: moving the rover never brings the two together, so the approach
    // ends after the distance moved in the frame.
    MakeArchive();
    Grid grid;
    grid.others = 1;
    auto area = Started(grid);
    SArchivesPlatform& rover = area->GetPlatforms()[0];
    SArchivesPlatform& other = area->GetPlatforms()[1];
    Place(rover, 108.f, 128.f);
    rover.direction = archives::kLeft;
    rover.speed = 100.f;
    Place(other, 130.f, 128.f);
    other.route = { Step(archives::kLeft, 128.f, 128.f) };
    other.direction = archives::kLeft;
    other.speed = 80.f;
    Frames(*area, 1, archives::kKeyLeft);
    EXPECT_TRUE(area->HasCollision());
    EXPECT_EQ(other.x, 130.f);
    EXPECT_EQ(other.speed, 0.f);
    // Four steps of one pixel at most (the other moved 3.2 pixels that frame).
    EXPECT_GE(rover.x, 100.f);
    EXPECT_LT(rover.x, 104.f);

    // Directly: a mover standing still after its first step stops the approach too.
    Place(rover, 94.f, 192.f);
    rover.direction = archives::kRight;
    rover.speed = 100.f;
    Place(other, 200.f, 192.f);
    area->ApproachUntilTouching(rover, other, 1000.f);
    EXPECT_EQ(rover.x, 96.f); // stopped on the line it reached, the key being up
    EXPECT_FALSE(area->PlatformsTouch(rover, other));
}

// ---- The other platforms' trips -----------------------------------------------------------------

TEST_F(ArchivesMotionTest, AnOtherPlatformDrivesToARandomPlaceAndWaitsThere)
{
    MakeArchive();
    Grid grid;
    grid.others = 1;
    grid.minStop = 1.5f;
    grid.maxStop = 1.5f;
    auto area = Started(grid);
    // Through the rover if its way goes there: this is about the trip.
    area->SetSolving(true);
    SArchivesPlatform& other = area->GetPlatforms()[1];
    EXPECT_EQ(other.stopTimer, 1.5f); // Min = Max: exactly that long
    other.stopTimer = 0.01f;
    Frames(*area, 1);
    int frames = 0;
    while (other.route.empty() && frames++ < 50)
        Frames(*area, 1);
    ASSERT_FALSE(other.route.empty());
    EXPECT_EQ(other.speed, 80.f);
    EXPECT_EQ(other.direction, other.route.front().direction);
    const SArchivesRouteStep last = other.route.back();
    frames = 0;
    while (other.speed > 0.f && frames++ < 400)
        Frames(*area, 1);
    EXPECT_EQ(other.x, last.x);
    EXPECT_EQ(other.y, last.y);
    EXPECT_EQ(other.direction, archives::kStanding);
    EXPECT_EQ(other.stopTimer, 1.5f);
}

TEST_F(ArchivesMotionTest, AStandingPlatformFacesItsBookcase)
{
    MakeArchive();
    auto area = Started();
    SArchivesPlatform& rover = area->GetPlatforms().front();
    const struct {
        const char* what;
        float x, y;
        int32_t facing;
    } cases[] = {
        { "below a cell", 96, 192, archives::kFacingForward },
        { "left of a cell", 64, 96, archives::kFacingRight },
        { "top row track: nothing above", 96, 64, archives::kFacingBack },
        { "last column track: nothing right", 256, 96, archives::kFacingBack },
        { "crossing", 128, 128, archives::kFacingBack },
    };
    for (const auto& c : cases) {
        Place(rover, c.x, c.y);
        rover.facing = archives::kFacingBack;
        Frames(*area, 1);
        EXPECT_EQ(rover.facing, c.facing) << c.what;
    }
}

// ---- Camera -------------------------------------------------------------------------------------

TEST_F(ArchivesMotionTest, TheCameraKeepsTheRoverAwayFromTheEdges)
{
    MakeArchive();
    Grid grid;
    grid.display = "0 0 192 160"; // the background is 320 x 256
    auto area = Started(grid);
    // The last row track sits on the display's bottom edge.
    EXPECT_EQ(area->GetViewOffset(), aVector2(0.f, 160.f - 192.f));
    // The rover's box is in the lower quarter: a third of the height up, 12 pixels a frame.
    Frames(*area, 1);
    EXPECT_EQ(area->GetTargetOffset(), aVector2(0.f, -32.f - 53.f));
    EXPECT_EQ(area->GetScrollSpeed(), 300.f);
    EXPECT_EQ(area->GetViewOffset(), aVector2(0.f, -44.f));
    Frames(*area, 4);
    EXPECT_EQ(area->GetViewOffset(), aVector2(0.f, -85.f));
    EXPECT_EQ(area->GetScrollSpeed(), 0.f);

    // Driving right: within a quarter of the width of the right edge the view moves a third of
    // the width, and never past the background's right edge.
    SArchivesPlatform& rover = area->GetPlatforms().front();
    int frames = 0;
    while (area->GetTargetOffset().x == 0.f && frames++ < 40)
        Frames(*area, 1, archives::kKeyRight);
    EXPECT_EQ(rover.x, 132.f); // its box's right side 144 = 192 - 192 / 4
    EXPECT_EQ(area->GetTargetOffset().x, -64.f);
    while (rover.x < 256.f && frames++ < 200)
        Frames(*area, 1, archives::kKeyRight);
    Frames(*area, 40);
    EXPECT_EQ(area->GetViewOffset().x, 192.f - 320.f);
    // Back to the left edge: never past 0.
    while (rover.x > 64.f && frames++ < 400)
        Frames(*area, 1, archives::kKeyLeft);
    Frames(*area, 40);
    EXPECT_EQ(area->GetViewOffset().x, 0.f);
}

// ---- Floating texts -----------------------------------------------------------------------------

TEST_F(ArchivesMotionTest, AReadableBookcaseFloatsItsTextOncePerArrival)
{
    MakeArchive();
    CellTexts texts;
    texts.texts[{ 1, 0 }] = L"1972";
    texts.texts[{ 1, 1 }] = L"1987";
    auto area = Started(Grid(), &texts);
    SArchivesPlatform& rover = area->GetPlatforms().front();

    // One press of Up: the rover stops at the left reading position of cell (1, 0).
    Frames(*area, 1, archives::kKeyUp);
    UntilRoverStands(*area);
    ASSERT_EQ(rover.y, 160.f);
    ASSERT_EQ(area->GetFloatingTexts().size(), 1u);
    const SArchivesFloatingText& floated = area->GetFloatingTexts().front();
    EXPECT_EQ(floated.text, L"1972");
    // Beside the rover, off a row track, over the middle of its bookcase.
    EXPECT_EQ(floated.x, 64.f + 32.f);
    EXPECT_FLOAT_EQ(floated.y, 162.f);
    EXPECT_EQ(floated.timer, 3.f);
    EXPECT_EQ(area->GetLastFloatedText(), L"1972");

    // Standing still: no second one, even once the first is gone.
    Frames(*area, 100);
    EXPECT_TRUE(area->GetFloatingTexts().empty());
    // Away and back: it floats again.
    Frames(*area, 1, archives::kKeyDown);
    UntilRoverStands(*area);
    Frames(*area, 1, archives::kKeyUp);
    UntilRoverStands(*area);
    ASSERT_EQ(area->GetFloatingTexts().size(), 1u);
    // At once to the lower position of the same bookcase: its text still floats, so no second.
    Frames(*area, 1, archives::kKeyDown);
    UntilRoverStands(*area);
    Frames(*area, 1, archives::kKeyRight);
    UntilRoverStands(*area);
    ASSERT_EQ(rover.x, 96.f);
    ASSERT_EQ(rover.y, 192.f);
    EXPECT_EQ(area->GetFloatingTexts().size(), 1u);
    // On to the lower position of cell (1, 1), on a row track: above the rover.
    Frames(*area, 1, archives::kKeyRight);
    UntilRoverStands(*area);
    Frames(*area, 1, archives::kKeyRight);
    UntilRoverStands(*area);
    ASSERT_EQ(rover.x, 160.f);
    ASSERT_EQ(area->GetFloatingTexts().size(), 2u);
    EXPECT_EQ(area->GetFloatingTexts()[1].text, L"1987");
    EXPECT_EQ(area->GetFloatingTexts()[1].x, 160.f);
    EXPECT_EQ(area->GetFloatingTexts()[1].y, 192.f - 32.f);
}

// A text starts above the rover on a row track and beside it off one, as far as the middle of the
// bookcase it reads but no farther: on small tiles the usual distances would reach the next one.
TEST_F(ArchivesMotionTest, AFloatingTextStartsOverTheBookcaseItReads)
{
    const struct {
        int tile;
        float beside;
        float above;
    } cases[] = { { 64, 32.f, 32.f }, { 120, 60.f, 60.f }, { 200, 80.f, 70.f } };
    for (const auto& c : cases) {
        const float t = float(c.tile);
        MakeArchive(c.tile, c.tile);
        CellTexts texts;
        texts.texts[{ 1, 0 }] = L"1972";
        auto area = Started(Grid(), &texts);
        SArchivesPlatform& rover = area->GetPlatforms().front();
        ASSERT_EQ(rover.y, 3.f * t) << c.tile;

        // Up to the left reading position of cell (1, 0): beside the rover, to its right.
        Frames(*area, 1, archives::kKeyUp);
        UntilRoverStands(*area);
        ASSERT_EQ(rover.y, 2.5f * t) << c.tile;
        ASSERT_EQ(area->GetFloatingTexts().size(), 1u) << c.tile;
        EXPECT_EQ(area->GetFloatingTexts()[0].x, t + c.beside) << c.tile;
        EXPECT_FLOAT_EQ(area->GetFloatingTexts()[0].y, 2.5f * t + 2.f) << c.tile;

        // Back down and right to its lower reading position, once the first text is gone: above.
        Frames(*area, 1, archives::kKeyDown);
        UntilRoverStands(*area);
        Frames(*area, 100);
        Frames(*area, 1, archives::kKeyRight);
        UntilRoverStands(*area);
        ASSERT_EQ(rover.x, 1.5f * t) << c.tile;
        ASSERT_EQ(area->GetFloatingTexts().size(), 1u) << c.tile;
        EXPECT_EQ(area->GetFloatingTexts()[0].x, 1.5f * t) << c.tile;
        EXPECT_EQ(area->GetFloatingTexts()[0].y, 3.f * t - c.above) << c.tile;
    }
}

TEST_F(ArchivesMotionTest, AFloatingTextRisesAndFadesOut)
{
    MakeArchive();
    auto area = Started();
    area->GetPlatforms().clear(); // the texts age without platforms too
    SArchivesFloatingText text;
    text.x = 10.f;
    text.y = 100.f;
    text.text = L"x";
    text.timer = 3.f;
    area->GetFloatingTexts() = { text };
    const auto& floating = area->GetFloatingTexts();
    for (int k = 1; k <= 3; ++k)
        area->Update(0.25f);
    EXPECT_EQ(floating.front().alpha, 1.f);
    area->Update(0.25f); // timer 2: fading from now on
    EXPECT_EQ(floating.front().alpha, 0.75f);
    EXPECT_EQ(floating.front().y, 85.f);
    for (int k = 5; k <= 8; ++k)
        area->Update(0.25f);
    EXPECT_EQ(floating.front().alpha, 0.f);
    for (int k = 9; k <= 11; ++k)
        area->Update(0.25f);
    ASSERT_EQ(floating.size(), 1u);
    EXPECT_EQ(floating.front().y, 100.f - 45.f + 3.75f);
    area->Update(0.25f);
    EXPECT_TRUE(floating.empty());
}

// ---- The save block -----------------------------------------------------------------------------

TEST_F(ArchivesMotionTest, TheSaveBlockRestoresPlatformsInMotionAndRisingTexts)
{
    MakeArchive();
    Grid grid;
    grid.others = 2;
    auto area = Started(grid);
    auto& platforms = area->GetPlatforms();
    Place(platforms[1], 224.f, 192.f);
    platforms[1].route = { Step(archives::kLeft, 192.f, 192.f), Step(archives::kUp, 192.f, 160.f) };
    platforms[1].direction = archives::kLeft;
    platforms[1].speed = 80.f;
    Place(platforms[2], 64.f, 96.f);
    platforms[2].stopTimer = 7.5f;
    SArchivesFloatingText text;
    text.x = 1.f;
    text.y = 2.f;
    text.text = L"1972";
    text.timer = 1.25f;
    text.alpha = 0.5f;
    area->GetFloatingTexts() = { text };
    Frames(*area, 3, archives::kKeyRight);
    const std::vector<uint8_t> saved = Saved(*area);

    auto again = Started(grid);
    ASSERT_TRUE(LoadInto(*again, saved));
    EXPECT_EQ(Saved(*again), saved);
    EXPECT_EQ(again->GetPlatforms()[1].route, area->GetPlatforms()[1].route);
    EXPECT_EQ(again->GetPlatforms()[0].x, area->GetPlatforms()[0].x);
    EXPECT_EQ(again->GetPlatforms()[0].bodyItems[0], RoomItem("#N_PLATFORM_LEFT"));
    ASSERT_EQ(again->GetFloatingTexts().size(), 1u);
    EXPECT_EQ(again->GetFloatingTexts().front().text, L"1972");
    // Driving on from there as the first would have.
    Frames(*area, 10);
    Frames(*again, 10);
    EXPECT_EQ(Saved(*again), Saved(*area));

    // Another number of platforms: the view, flags, speeds and texts only.
    grid.others = 1;
    auto fewer = Started(grid);
    fewer->GetPlatforms()[1].x = 96.f;
    fewer->GetPlatforms()[1].y = 128.f;
    ASSERT_TRUE(LoadInto(*fewer, saved));
    EXPECT_EQ(fewer->GetPlatforms()[0].x, 64.f);
    EXPECT_EQ(fewer->GetPlatforms()[1].x, 96.f);
    EXPECT_EQ(fewer->GetFloatingTexts().size(), 1u);
    EXPECT_EQ(fewer->GetViewOffset(), area->GetViewOffset());
}

TEST_F(ArchivesMotionTest, ADamagedSaveBlockChangesNothing)
{
    MakeArchive();
    Grid grid;
    grid.others = 1;
    auto area = Started(grid);
    area->GetPlatforms()[0].route = { Step(archives::kRight, 96.f, 192.f) };
    SArchivesFloatingText text;
    text.text = L"ab";
    text.timer = 2.f;
    area->GetFloatingTexts() = { text };
    const std::vector<uint8_t> saved = Saved(*area);
    auto other = Started(grid);
    const std::vector<uint8_t> before = Saved(*other);

    const auto refused = [&](const std::vector<uint8_t>& bytes, const std::string& what) {
        aByteReader in(bytes.data(), bytes.size());
        EXPECT_FALSE(other->Load(in)) << what;
        EXPECT_TRUE(in.failed()) << what;
        EXPECT_EQ(Saved(*other), before) << what;
    };
    for (size_t length = 0; length < saved.size(); ++length)
        refused(std::vector<uint8_t>(saved.begin(), saved.begin() + std::ptrdiff_t(length)),
            "cut at " + std::to_string(length));

    // Offsets: 20 bytes of floats, 4 flags, 8 of speeds, the count at 32; the rover from 36:
    // player 36, speed 37, x 41, y 45, facing 49, direction 53, stop 57, steps 61, its step 65.
    const auto set = [&](size_t at, std::vector<uint8_t> bytes, const std::string& what) {
        std::vector<uint8_t> damaged = saved;
        for (size_t i = 0; i < bytes.size(); ++i)
            damaged[at + i] = bytes[i];
        refused(damaged, what);
    };
    set(0, { 0x00, 0x00, 0xC0, 0x7F }, "scroll speed NaN");
    set(21, { 2 }, "stopped flag 2");
    set(32, { 0xFF, 0xFF, 0xFF, 0x7F }, "platform count past the bytes");
    set(32, { 0xFF, 0xFF, 0xFF, 0xFF }, "negative platform count");
    set(36, { 3 }, "player flag 3");
    set(41, { 0x00, 0x00, 0x80, 0x7F }, "x infinite");
    set(49, { 4, 0, 0, 0 }, "facing 4");
    set(49, { 0xFF, 0xFF, 0xFF, 0xFF }, "facing -1");
    set(53, { 0, 0, 0, 0 }, "direction 0");
    set(53, { 6, 0, 0, 0 }, "direction 6");
    set(61, { 0x00, 0x00, 0x00, 0x10 }, "route count past the bytes");
    set(65, { 1, 0, 0, 0 }, "a standing route step");
    set(saved.size() - 8, { 0x00, 0x00, 0xC0, 0xFF }, "text timer NaN");

    // Settings without a usable speed leave the game empty; its block loads all the same.
    const std::string section = "[ArchivesArea]\nPlatformSpeed = nan\nOtherPlatformSpeed = 80\n";
    CArchivesArea empty(nullptr, Settings(section), m_room);
    ASSERT_FALSE(empty.AreParametersLoaded());
    const std::vector<uint8_t> emptySaved = Saved(empty);
    CArchivesArea emptyAgain(nullptr, Settings(section), m_room);
    EXPECT_TRUE(LoadInto(emptyAgain, emptySaved));
    EXPECT_EQ(Saved(emptyAgain), emptySaved);
}

// ---- Drawing ------------------------------------------------------------------------------------

TEST_F(ArchivesMotionTest, PlatformsAreDrawnInDepthOrderAndCutToTheDisplay)
{
    MakeArchive();
    Grid grid;
    grid.others = 1;
    auto area = Started(grid);
    auto& platforms = area->GetPlatforms();
    Place(platforms[0], 64.f, 128.f);
    Place(platforms[1], 128.f, 192.f); // as far from the bottom-left corner: list order
    platforms[0].facing = archives::kFacingForward;
    platforms[1].facing = archives::kFacingLeft;
    aGDI painter;
    painter.color = 0x12345678u;
    const aVector2 view = area->GetViewOffset();
    auto quads = Drawn([&] { area->Render(painter); });
    EXPECT_EQ(painter.color, 0x12345678u);
    auto rover = Showing(quads, "#N_PLATFORM_VIEW_FORWARD");
    auto other = Showing(quads, "#N_OTHERPLATFORM_VIEW_LEFT");
    ASSERT_EQ(rover.size(), 1u);
    ASSERT_EQ(other.size(), 1u);
    // The picture 8 pixels up and left of its box, the box's anchor on the position.
    EXPECT_EQ(rover[0].left(), std::trunc(64.f - 12.f - 8.f + view.x));
    EXPECT_EQ(rover[0].top(), std::trunc(128.f - 12.f - 8.f + view.y));
    EXPECT_EQ(rover[0].width(), 40.f);
    const auto index = [&](const spyobj_test::DrawnQuad& quad) {
        for (size_t i = 0; i < quads.size(); ++i)
            if (quads[i].texture == quad.texture && quads[i].left() == quad.left())
                return i;
        return quads.size();
    };
    EXPECT_LT(index(rover[0]), index(other[0]));
    // Farther from the bottom-left corner: drawn first.
    Place(platforms[1], 192.f, 64.f);
    quads = Drawn([&] { area->Render(painter); });
    EXPECT_GT(index(Showing(quads, "#N_PLATFORM_VIEW_FORWARD")[0]),
        index(Showing(quads, "#N_OTHERPLATFORM_VIEW_LEFT")[0]));

    // A display 64 pixels wide (narrower than the background: no offset across) cuts the
    // rover's picture at its middle; the other platform lies outside and is not drawn.
    grid.display = "0 0 64 768";
    auto cut = Started(grid);
    Place(cut->GetPlatforms()[0], 64.f, 128.f);
    Place(cut->GetPlatforms()[1], 240.f, 64.f);
    ASSERT_EQ(cut->GetViewOffset().x, 0.f);
    quads = Drawn([&] { cut->Render(painter); });
    rover = Showing(quads, "#N_PLATFORM_VIEW_FORWARD");
    ASSERT_EQ(rover.size(), 1u);
    EXPECT_EQ(rover[0].left(), 44.f);
    EXPECT_EQ(rover[0].width(), 20.f);
    EXPECT_TRUE(Showing(quads, "#N_OTHERPLATFORM_VIEW_LEFT").empty());
}

TEST_F(ArchivesMotionTest, TheRouteHintEndsInAnArrowPointingTheWay)
{
    MakeArchive();
    auto area = Started();
    aGDI painter;
    const aVector2 view = area->GetViewOffset();
    const struct {
        const char* what;
        std::vector<aVector2> points;
        const char* arrow; // null: none
        size_t dots;
    } cases[] = {
        { "right", { { 100, 100 }, { 114, 100 } }, "#N_ROUTE_RIGHT_ARROW", 1 },
        { "left", { { 100, 100 }, { 86, 100 } }, "#N_ROUTE_LEFT_ARROW", 1 },
        { "down", { { 100, 100 }, { 100, 114 }, { 100, 128 } }, "#N_ROUTE_DOWN_ARROW", 2 },
        { "up", { { 100, 100 }, { 100, 86 } }, "#N_ROUTE_UP_ARROW", 1 },
        { "a single point", { { 100, 100 } }, nullptr, 1 },
        { "the same point twice", { { 100, 100 }, { 100, 100 } }, nullptr, 1 },
    };
    for (const auto& c : cases) {
        area->GetRouteVisualiser() = c.points;
        const auto quads = Drawn([&] { area->Render(painter); });
        const auto dots = Showing(quads, "#N_ROUTE_VISUALIZER");
        EXPECT_EQ(dots.size(), c.dots) << c.what;
        size_t arrows = 0;
        for (const char* name : { "#N_ROUTE_RIGHT_ARROW", "#N_ROUTE_LEFT_ARROW",
                 "#N_ROUTE_DOWN_ARROW", "#N_ROUTE_UP_ARROW" }) {
            const auto shown = Showing(quads, name);
            arrows += shown.size();
            if (c.arrow && std::string(name) == c.arrow) {
                ASSERT_EQ(shown.size(), 1u) << c.what;
                const aVector2& end = c.points.back();
                EXPECT_EQ(shown[0].left(), std::trunc(end.x + view.x - 10.f)) << c.what;
                EXPECT_EQ(shown[0].top(), std::trunc(end.y + view.y - 10.f)) << c.what;
            }
        }
        EXPECT_EQ(arrows, c.arrow ? 1u : 0u) << c.what;
        if (!dots.empty()) {
            EXPECT_EQ(dots[0].left(), std::trunc(100.f + view.x - 4.f)) << c.what;
        }
    }
}

} // namespace
