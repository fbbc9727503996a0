// The archive walk planner over painted walk-line pictures: door points and stair ends read from
// the pictures (the nearest door, the leftmost pixel, lines that give nothing, an item wider than
// its picture), the Teleportation settings, the catch areas of the lines, walks on one line (turns,
// a walk level with the walker), the teleport split at 250 and 251 pixels, line changes (the left
// stairs on a tie, the shorter way, one stair only, none), door exits with and without a link, the
// door entry and the companion's detour, and the step record.
#include "game/Seekplay/Puzzles/archive_maze_fixture.h"

#include "Seekplay/Puzzles/ArchiveMaze.h"
#include "Seekplay/Puzzles/ArchiveWalkPlanner.h"
#include "Seekplay/Puzzles/PipeGeometry.h"
#include "game/Seekplay/Puzzles/kit_room_fixture.h"
#include "gfx/a_image.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using archive_maze_test::ArchiveMazeTest;
using kit_test::BytesOf;
using kit_test::PutF32;
using kit_test::PutI32;
using kit_test::PutString;
using Steps = std::vector<std::string>;

// The coordinate the planner reports for a point it does not have. A missing point carries it in
// both x and y, so the tests compare whole vectors with { kNone, kNone }.
constexpr float kNone = CArchiveWalkPlanner::kNowhere;

// Room 1 has both stairs, room 2 only the right ones, room 3 none.
const char* const kMaze = "[Room1]\ndoors = 123\nleftSteps = 1\nrightSteps = 1\n"
                          "[Room2]\ndoors = 123\nrightSteps = 1\n[Room3]\ndoors = 12\n";

// Writes a number in its shortest form, so the expected texts stay readable: 401 gives "401" and
// 40.5 gives "40.5". Values beyond six significant digits would be rounded and could compare
// equal.
std::string Num(float value)
{
    // The form %g needs a dozen or so characters at most for a float, so 32 bytes also hold a
    // sign, an exponent, "nan" or "inf".
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// "<clip> sx,sy>ex,ey d<direction>", then only what differs from a plain step.
std::string Describe(const SArchiveWalkStep& step)
{
    // A step without a clip shows "-" in its place, which keeps the first word of the text
    // present. Such steps are the room changes and the waits.
    std::string text = (step.clip.empty() ? "-" : step.clip) + " " + Num(step.startX) + ","
        + Num(step.startY) + ">" + Num(step.endX) + "," + Num(step.endY) + " d"
        + std::to_string(step.direction);
    // The marks below appear only for values that differ from the default, so an expected text
    // without a mark also asserts that the value is unset. A step that starts blocking by mistake
    // fails the comparison through its extra " B".
    if (step.blocking)
        text += " B";
    if (step.teleportPhase)
        text += " p" + std::to_string(step.teleportPhase);
    // A room change prints its room and both doors even when a door is 0, as in "room2/0/1".
    // Without a room the first door is printed if it is set, otherwise the second one.
    if (step.targetRoom)
        text += " room" + std::to_string(step.targetRoom) + "/" + std::to_string(step.firstDoor)
            + "/" + std::to_string(step.secondDoor);
    else if (step.firstDoor)
        text += " first" + std::to_string(step.firstDoor);
    else if (step.secondDoor)
        text += " second" + std::to_string(step.secondDoor);
    if (step.wait != 0.f)
        text += " wait" + Num(step.wait);
    return text;
}

// Turns a queue into one text per step, so a single comparison checks the number of steps, their
// order and their contents, and a failure prints both lists.
Steps Describe(const ArchiveWalkQueue& queue)
{
    Steps steps;
    for (const SArchiveWalkStep& step : queue)
        steps.push_back(Describe(step));
    return steps;
}

// Holds one maze and one planner for each test. The planner takes what the line pictures, the
// items' zoom and room.ini say when it is built, so a test that changes one of them has to call
// Plan() again before it asks anything.
class WalkPlannerTest : public ArchiveMazeTest {
protected:
    // The order matters: the hall of the base fixture comes first, then the painted lines, then
    // the maze, and the planner last because it is built from all three.
    void SetUp() override
    {
        ArchiveMazeTest::SetUp();
        PaintLines();
        m_maze = Maze(kMaze);
        Plan();
    }
    // A planner over the lines as they are painted now.
    CArchiveWalkPlanner& Plan(const std::string& roomIni = std::string())
    {
        // The same file name is written again on each call, so a second call replaces the settings
        // of the first. With no argument the file is empty and the planner runs on its defaults.
        m_roomIni = aOptionsFile(m_dir.write("room.ini", roomIni));
        m_planner = std::make_unique<CArchiveWalkPlanner>(&Hall(), m_maze.get(), m_roomIni);
        return *m_planner;
    }
    // Plans one walk on a fresh queue and returns its steps as text. Facing 1 is left and 2 is
    // right. The item is what was clicked; null means a click on the floor, and then the click
    // point alone decides where the walk ends.
    Steps Walk(float x, float y, float clickX, float clickY, int32_t facing, int32_t room = 1,
        const CSpyItem* item = nullptr)
    {
        ArchiveWalkQueue queue(1); // whatever was queued goes
        m_planner->PlanWalk(item, { x, y }, { clickX, clickY }, facing, room, "VESKA", queue);
        return Describe(queue);
    }

    // The planner holds a plain pointer to this maze. Members are destroyed in reverse order, so
    // the planner, declared last, goes before the maze and the settings.
    std::unique_ptr<CArchiveMaze> m_maze;
    aOptionsFile m_roomIni;
    std::unique_ptr<CArchiveWalkPlanner> m_planner;
};

// Points come out in room coordinates: the item's corner plus the pixel's column, on the middle
// one of the three rows. The top item stands at (100, 200), so a door pixel in column 80 gives
// (180, 201).
TEST_F(WalkPlannerTest, LinesGiveDoorPointsAndStairEnds)
{
    EXPECT_EQ(pipeflow::RoomPoint(*Item("#N_ROUTE_TOP")), aVector2(100.f, 200.f));
    EXPECT_TRUE(m_planner->IsReady());
    EXPECT_EQ(m_planner->GetTopDoorPoints(),
        (std::map<int32_t, aVector2> { { 1, { 180, 201 } }, { 2, { 380, 201 } } }));
    EXPECT_EQ(
        m_planner->GetBottomDoorPoints(), (std::map<int32_t, aVector2> { { 3, { 580, 501 } } }));
    EXPECT_EQ(m_planner->GetTopLeft(), aVector2(110, 201));
    EXPECT_EQ(m_planner->GetTopRight(), aVector2(690, 201));
    EXPECT_EQ(m_planner->GetBottomLeft(), aVector2(120, 501));
    EXPECT_EQ(m_planner->GetBottomRight(), aVector2(680, 501));

    // A pixel belongs to the door whose bottom centre is nearest; the leftmost pixel of a door
    // is its point.
    Paint("#N_ROUTE_TOP", { 80, 85, 190, 280 }, {});
    // Columns 80 and 85 both fall to door 1 and columns 190 and 280 to door 2. The leftmost ones
    // win, 100 + 80 = 180 and 100 + 190 = 290. The second list, the stair pixels, is empty, so the
    // top line has no left end any more.
    Plan();
    EXPECT_EQ(m_planner->GetTopDoorPoints(),
        (std::map<int32_t, aVector2> { { 1, { 180, 201 } }, { 2, { 290, 201 } } }));
    EXPECT_EQ(m_planner->GetTopLeft(), aVector2(kNone, kNone));
    EXPECT_EQ(m_planner->NearestDoor({ 730, 480 }), 4);
    EXPECT_EQ(m_planner->NearestDoor({ 2e6f, 0 }), 0) << "beyond the farthest a door is searched";
}

// Both heights count: that of the item in the room and that of its picture. Each line breaks one
// of them here, and both lose their door points and log a message of their own.
TEST_F(WalkPlannerTest, LinesWithoutThreeRowsGiveNothing)
{
    // The bottom picture two rows high, the top item stretched to six pixels.
    pipeflow::ItemImage(*Item("#N_ROUTE_BOTTOM"))->createEmpty(600, 2);
    // Only the height is doubled, 3 to 6 pixels; the picture itself keeps its three rows.
    Item("#N_ROUTE_TOP")->SetZoom({ 1.f, 2.f }, false, false);
    Plan();
    EXPECT_TRUE(m_planner->GetTopDoorPoints().empty());
    EXPECT_TRUE(m_planner->GetBottomDoorPoints().empty());
    EXPECT_EQ(m_planner->GetBottomLeft(), aVector2(kNone, kNone));
    EXPECT_TRUE(m_log->contains("'#N_ROUTE_TOP' is not 3 pixels high"));
    EXPECT_TRUE(m_log->contains("the picture of '#N_ROUTE_BOTTOM' has 2 rows"));
}

// The zoom doubles the item's width to 1200 while the picture stays 600 wide. Columns past 600
// have no pixels, so a scan over the item's width must stop at the picture's edge.
TEST_F(WalkPlannerTest, AnItemWiderThanItsPictureReadsOnlyThePicture)
{
    // The door point stays at 580 because columns are not scaled by the zoom. The middle moves,
    // though: half of 1200 puts it at 100 + 600 = 700, and the stair pixels at 120 and 680 are now
    // both left of it. The right one of the two becomes the left end, and no right end is left.
    Item("#N_ROUTE_BOTTOM")->SetZoom({ 2.f, 1.f }, false, false);
    ASSERT_EQ(Item("#N_ROUTE_BOTTOM")->GetWidthInt(), 1200);
    Plan();
    EXPECT_EQ(
        m_planner->GetBottomDoorPoints(), (std::map<int32_t, aVector2> { { 3, { 580, 501 } } }));
    // Both stair pixels lie in the left half of the wider item.
    EXPECT_EQ(m_planner->GetBottomLeft(), aVector2(680, 501));
    EXPECT_EQ(m_planner->GetBottomRight(), aVector2(kNone, kNone));
}

// Each setting falls back on its own: 250 for the longest walked move and 50 for the fade
// distance. A missing value does so silently, while text, zero, a negative number or infinity is
// logged as well.
TEST_F(WalkPlannerTest, TeleportationSettings)
{
    struct Case {
        const char* ini;
        float maxMove;
        float distance;
        bool logged;
    };
    const Case cases[] = {
        { "", 250.f, 50.f, false },
        { "[Teleportation]\nmaxMoveWithoutTeleport = 300\nteleportDistance = 40.5\n", 300.f, 40.5f,
            false },
        { "[Teleportation]\nteleportDistance = 20\n", 250.f, 20.f, false },
        { "[Teleportation]\nmaxMoveWithoutTeleport = abc\nteleportDistance = -5\n", 250.f, 50.f,
            true },
        { "[Teleportation]\nmaxMoveWithoutTeleport = 0\nteleportDistance = inf\n", 250.f, 50.f,
            true },
    };
    // The settings are read when the planner is built, so each case writes its own room.ini and
    // builds a new one.
    for (const Case& c : cases) {
        m_log.reset(); // one log open at a time
        m_log = std::make_unique<vexo_test::LogCapture>();
        Plan(c.ini);
        EXPECT_EQ(m_planner->GetMaxMoveWithoutTeleport(), c.maxMove) << c.ini;
        EXPECT_EQ(m_planner->GetTeleportDistance(), c.distance) << c.ini;
        EXPECT_EQ(m_log->contains("is no positive number"), c.logged) << c.ini;
    }
}

// GetDoorPoint gives two answers, the door's number and its point, and they can disagree. Door 2
// is recognised and returns 2 although its point is nowhere, so a caller has to look at the point
// before walking to it.
TEST_F(WalkPlannerTest, DoorPoints)
{
    // Door 2 has no point any more; door 4 has one on the bottom line.
    Paint("#N_ROUTE_TOP", { 80 }, {});
    Paint("#N_ROUTE_BOTTOM", { 480, 599 }, {});
    Plan();
    struct Case {
        const char* item;
        int32_t door;
        aVector2 point;
    };
    const Case cases[] = {
        { "#N_RI_DOOR1", 1, { 180, 201 } },
        { "#N_RI_DOOR2", 2, { kNone, kNone } },
        { "#N_RI_DOOR3", 3, { 580, 501 } },
        { "#N_RI_DOOR4", 0, { kNone, kNone } }, // numbered above the three points
        { "#N_RI_DOOR1_BKGND", 0, { kNone, kNone } },
        { "Lamp", 0, { kNone, kNone } },
    };
    for (const Case& c : cases) {
        aVector2 point;
        EXPECT_EQ(m_planner->GetDoorPoint(Item(c.item), point), c.door) << c.item;
        EXPECT_EQ(point, c.point) << c.item;
    }
    // A click on a door without a point plans nothing.
    EXPECT_EQ(Walk(200, 201, 380, 150, 2, 1, Item("#N_RI_DOOR2")), Steps {});

    aVector2 point;
    // The lookup by key follows the link: key (1, 2) leads to door 3 of room 2, so the result is
    // the point of door 3 and not that of door 2.
    m_maze->SetLink(CArchiveMaze::DoorKey(1, 2), CArchiveMaze::DoorKey(2, 3));
    EXPECT_EQ(m_planner->GetDoorPointForKey(CArchiveMaze::DoorKey(1, 2), point), 3);
    EXPECT_EQ(point, aVector2(580, 501));
    // The vector still holds (580, 501) from the lookup before. A key without a link must
    // overwrite it, or the caller would go on with the old point.
    EXPECT_EQ(m_planner->GetDoorPointForKey(CArchiveMaze::DoorKey(1, 1), point), 0);
    EXPECT_EQ(point, aVector2(kNone, kNone));
}

// A line catches clicks from 40 pixels left of its start to just short of 40 past its end, and
// from 160 above its middle row to just short of 33 below it. For the top line that is x 60 to 739
// and y 41 to 233 in whole pixels.
TEST_F(WalkPlannerTest, ClicksCatchTheNearestLine)
{
    struct Case {
        aVector2 click;
        aVector2 projected;
    };
    // Clicks are cut to whole pixels before the test, so 739.9 counts as 739 and is caught while
    // 740 is not. A caught click keeps its x, clamped to 100 and 700, and takes the y of the line.
    const Case cases[] = {
        { { 400, 210 }, { 400, 201 } },
        { { 60, 100 }, { 100, 201 } }, // left edge of the catch area, clamped onto the line
        { { 59.5f, 100 }, { kNone, kNone } }, // truncated out of it
        { { 59, 100 }, { kNone, kNone } },
        { { 739.9f, 233.9f }, { 700, 201 } },
        { { 740, 100 }, { kNone, kNone } },
        { { 400, 41 }, { 400, 201 } },
        { { 400, 40 }, { kNone, kNone } },
        { { 400, 234 }, { kNone, kNone } }, // between the lines
        { { 400, 341 }, { 400, 501 } },
        { { 250, 533.9f }, { 250, 501 } },
        { { 400, 534 }, { kNone, kNone } },
        { { std::nanf(""), 210 }, { kNone, kNone } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_planner->ProjectOnWalkLine(c.click), c.projected)
            << c.click.x << "," << c.click.y;
    // Being on a line is stricter than clicking near it: both ends belong to it, but the y must
    // match exactly and half a pixel past the end is already off.
    EXPECT_TRUE(m_planner->IsOnTopLine({ 100, 201 }));
    EXPECT_TRUE(m_planner->IsOnTopLine({ 700, 201 }));
    EXPECT_FALSE(m_planner->IsOnTopLine({ 700.5f, 201 }));
    EXPECT_FALSE(m_planner->IsOnTopLine({ 400, 200 }));
    EXPECT_TRUE(m_planner->IsOnBottomLine({ 400, 501 }));
    EXPECT_FALSE(m_planner->IsOnBottomLine({ 400, 201 }));
    // The stairs come from the maze's text, room by room. Room 4 is not in it and simply has none.
    EXPECT_TRUE(m_planner->HasLeftSteps(1));
    EXPECT_FALSE(m_planner->HasLeftSteps(2));
    EXPECT_TRUE(m_planner->HasRightSteps(2));
    EXPECT_FALSE(m_planner->HasRightSteps(4));
}

// A walk on one line is a single move, with a blocking turn before it when the target lies behind
// the walker. A target level with the walker counts as ahead in either facing and still gives a
// move, of length zero.
TEST_F(WalkPlannerTest, WalksOnOneLine)
{
    struct Case {
        const char* what;
        Steps steps;
        Steps expected;
    };
    // Each walk is planned while the table is being built, on its own queue and on the planner
    // from SetUp, so no case depends on the one before it. A start at y 195 is moved onto the line
    // at 201 first.
    const Case cases[] = {
        { "ahead", Walk(400, 201, 600, 210, 2),
            { "MAN_MOVE_RIGHT_ANIM_VESKA 400,201>600,201 d2" } },
        { "behind", Walk(400, 201, 600, 210, 1),
            { "ROTATE_LEFT_TO_RIGHT_ANIM_VESKA 400,201>400,201 d2 B",
                "MAN_MOVE_RIGHT_ANIM_VESKA 400,201>600,201 d2" } },
        { "behind, to the left", Walk(400, 501, 200, 510, 2),
            { "ROTATE_RIGHT_TO_LEFT_ANIM_VESKA 400,501>400,501 d1 B",
                "MAN_MOVE_LEFT_ANIM_VESKA 400,501>200,501 d1" } },
        { "level, facing right", Walk(400, 201, 400, 150, 2),
            { "MAN_MOVE_RIGHT_ANIM_VESKA 400,201>400,201 d2" } },
        { "level, facing left", Walk(400, 201, 400, 150, 1),
            { "MAN_MOVE_LEFT_ANIM_VESKA 400,201>400,201 d1" } },
        { "from off the line", Walk(400, 195, 650, 210, 2),
            { "MAN_MOVE_RIGHT_ANIM_VESKA 400,201>650,201 d2" } },
        { "a click on no line", Walk(400, 201, 400, 300, 2), {} },
        { "a walker on no line", Walk(400, 300, 500, 201, 2), {} },
        // The teleport rule: 250 pixels are walked in full, 251 fade out and in over 50 each.
        { "250", Walk(200, 201, 450, 201, 2), { "MAN_MOVE_RIGHT_ANIM_VESKA 200,201>450,201 d2" } },
        { "251", Walk(200, 201, 451, 201, 2),
            { "MAN_MOVE_RIGHT_ANIM_VESKA 200,201>250,201 d2 p2",
                "MAN_MOVE_RIGHT_ANIM_VESKA 401,201>451,201 d2 p1" } },
        { "251 to the left", Walk(600, 501, 349, 501, 1),
            { "MAN_MOVE_LEFT_ANIM_VESKA 600,501>550,501 d1 p2",
                "MAN_MOVE_LEFT_ANIM_VESKA 399,501>349,501 d1 p1" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.steps, c.expected) << c.what;
}

// A change of line costs the way to the stairs on the first line plus the way from the stairs on
// the second. The shorter sum wins, and only the first and last 50 pixels of the whole way are
// shown, as a fade out and a fade in.
TEST_F(WalkPlannerTest, LineChangesFadeAcrossTheStairs)
{
    struct Case {
        const char* what;
        Steps steps;
        Steps expected;
    };
    // From 600 to 400 the right stairs cost 80 + 290 = 370 and the left ones 480 + 290 = 770.
    // Going down from 400 to 200 it is the left ones, 290 + 80 = 370 against 290 + 480 = 770.
    const Case cases[] = {
        // 280 + 290 either way: the left stairs.
        { "a tie", Walk(400, 501, 400, 210, 1),
            { "MAN_MOVE_LEFT_ANIM_VESKA 400,501>350,501 d1 p2",
                "MAN_MOVE_RIGHT_ANIM_VESKA 350,201>400,201 d2 p1" } },
        { "a tie, facing right", Walk(400, 501, 400, 210, 2),
            { "ROTATE_RIGHT_TO_LEFT_ANIM_VESKA 400,501>400,501 d1 B",
                "MAN_MOVE_LEFT_ANIM_VESKA 400,501>350,501 d1 p2",
                "MAN_MOVE_RIGHT_ANIM_VESKA 350,201>400,201 d2 p1" } },
        { "the right way shorter", Walk(600, 501, 400, 210, 2),
            { "MAN_MOVE_RIGHT_ANIM_VESKA 600,501>650,501 d2 p2",
                "MAN_MOVE_LEFT_ANIM_VESKA 450,201>400,201 d1 p1" } },
        { "down", Walk(400, 201, 200, 505, 1),
            { "MAN_MOVE_LEFT_ANIM_VESKA 400,201>350,201 d1 p2",
                "MAN_MOVE_RIGHT_ANIM_VESKA 150,501>200,501 d2 p1" } },
        { "only the right stairs", Walk(400, 501, 400, 210, 1, 2),
            { "ROTATE_LEFT_TO_RIGHT_ANIM_VESKA 400,501>400,501 d2 B",
                "MAN_MOVE_RIGHT_ANIM_VESKA 400,501>450,501 d2 p2",
                "MAN_MOVE_LEFT_ANIM_VESKA 450,201>400,201 d1 p1" } },
        { "no stairs", Walk(400, 501, 400, 210, 1, 3), {} },
        { "a room the maze lacks", Walk(400, 501, 400, 210, 1, 9), {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.steps, c.expected) << c.what;

    // Standing at the foot of the left stairs, level with their top: a way of length 0 is never
    // taken.
    EXPECT_EQ(Walk(120, 501, 110, 210, 1),
        (Steps { "ROTATE_LEFT_TO_RIGHT_ANIM_VESKA 120,501>120,501 d2 B",
            "MAN_MOVE_RIGHT_ANIM_VESKA 120,501>170,501 d2 p2",
            "MAN_MOVE_LEFT_ANIM_VESKA 160,201>110,201 d1 p1" }));
}

// A clicked door replaces the click point, which is why (0, 0), a point on no line, still leads to
// a walk. The walker goes to the door's point, turns his back and leaves; a usable link adds the
// room change and the arrival at the far door.
TEST_F(WalkPlannerTest, ADoorClickGoesThroughTheDoor)
{
    m_maze->SetLink(CArchiveMaze::DoorKey(1, 2), CArchiveMaze::DoorKey(2, 3));
    m_maze->SetLink(CArchiveMaze::DoorKey(1, 3), CArchiveMaze::DoorKey(2, 4));
    // The move is 380 - 200 = 180 pixels, so it is walked in full. In "room2/2/3" the first 2 is
    // the new room, the second the door he leaves by, and 3 the door he enters by. He comes out
    // facing right, as he left.
    EXPECT_EQ(Walk(200, 201, 0, 0, 2, 1, Item("#N_RI_DOOR2")),
        (Steps { "MAN_MOVE_RIGHT_ANIM_VESKA 200,201>380,201 d2",
            "RIGHT_TO_BACK_ANIM_VESKA 380,201>380,201 d2 B",
            "OUT_TO_DOOR_ANIM_VESKA 380,201>380,201 d2 B second2", "- -1,-1>-1,-1 d1 room2/2/3",
            "COME_FROM_DOOR_ANIM_VESKA 580,501>580,501 d2 B first3",
            "FACE_TO_RIGHT_ANIM_VESKA 580,501>580,501 d2 B" }));
    // Unlinked, the walker goes out and stays.
    EXPECT_EQ(Walk(400, 201, 0, 0, 1, 1, Item("#N_RI_DOOR1")),
        (Steps { "MAN_MOVE_LEFT_ANIM_VESKA 400,201>180,201 d1",
            "LEFT_TO_BACK_ANIM_VESKA 180,201>180,201 d1 B",
            "OUT_TO_DOOR_ANIM_VESKA 180,201>180,201 d1 B second1" }));
    // Linked to a door without a point: the same.
    EXPECT_EQ(Walk(400, 501, 0, 0, 2, 1, Item("#N_RI_DOOR3")).size(), 3u);
    // The other line: down the stairs first, then out.
    EXPECT_EQ(Walk(400, 501, 0, 0, 1, 1, Item("#N_RI_DOOR1")),
        (Steps { "MAN_MOVE_LEFT_ANIM_VESKA 400,501>350,501 d1 p2",
            "MAN_MOVE_RIGHT_ANIM_VESKA 130,201>180,201 d2 p1",
            "RIGHT_TO_BACK_ANIM_VESKA 180,201>180,201 d2 B",
            "OUT_TO_DOOR_ANIM_VESKA 180,201>180,201 d2 B second1" }));
}

// The two calls treat the queue differently. A door entry is appended, so the waiting step already
// there stays in front; the detour starts the queue anew, and that step is gone.
TEST_F(WalkPlannerTest, DoorEntryAndTheCompanionsDetour)
{
    ArchiveWalkQueue queue(1);
    queue[0].wait = 4.f;
    m_planner->PlanDoorEntry(1, "VESKA", queue);
    EXPECT_EQ(Describe(queue),
        (Steps { "- -1,-1>-1,-1 d1 wait4", "COME_FROM_DOOR_ANIM_VESKA 180,201>180,201 d1 B first1",
            "FACE_TO_LEFT_ANIM_VESKA 180,201>180,201 d1 B" }));

    // The companion enters room 2 by door 1, waits for 2, leaves by the same door and comes out of
    // door 3 in room 3. The first room change has 0 as the door left by, since no exit is played
    // before it.
    m_planner->PlanCompanionDetour(2, 1, 3, 3, queue);
    EXPECT_EQ(Describe(queue),
        (Steps { "- -1,-1>-1,-1 d1 room2/0/1",
            "COME_FROM_DOOR_ANIM_ORRIN 180,201>180,201 d1 B first1",
            "FACE_TO_LEFT_ANIM_ORRIN 180,201>180,201 d1 B", "- 180,201>180,201 d1 wait2",
            "LEFT_TO_BACK_ANIM_ORRIN 180,201>180,201 d1 B",
            "OUT_TO_DOOR_ANIM_ORRIN 180,201>180,201 d1 B second1", "- -1,-1>-1,-1 d1 room3/1/3",
            "COME_FROM_DOOR_ANIM_ORRIN 580,501>580,501 d1 B first3",
            "FACE_TO_LEFT_ANIM_ORRIN 580,501>580,501 d1 B" }));
}

// One round has the maze but no room, the other the room but no maze. Either gap makes the planner
// not ready.
TEST_F(WalkPlannerTest, APlannerWithoutRoomOrMazePlansNothing)
{
    for (const bool withRoom : { false, true }) {
        CArchiveWalkPlanner planner(
            withRoom ? &Hall() : nullptr, withRoom ? nullptr : m_maze.get(), m_roomIni);
        EXPECT_FALSE(planner.IsReady());
        EXPECT_TRUE(planner.GetTopDoorPoints().empty());
        // The queue starts with two steps, so the check after PlanWalk shows that even a planner
        // that is not ready empties it. The two calls after that must add nothing to it.
        ArchiveWalkQueue queue(2);
        planner.PlanWalk(nullptr, { 400, 201 }, { 600, 201 }, 2, 1, "VESKA", queue);
        EXPECT_TRUE(queue.empty());
        planner.PlanDoorEntry(1, "VESKA", queue);
        planner.PlanCompanionDetour(2, 1, 3, 3, queue);
        EXPECT_TRUE(queue.empty());
    }
}

// Checks the teleport rule on queues made by hand, with shapes that a planned walk does not
// produce here, such as three moves in a row.
TEST_F(WalkPlannerTest, TeleportRuleOnQueues)
{
    // Builds a move along the top line; only x matters for its length.
    const auto move = [](float from, float to, int32_t direction, const char* clip) {
        SArchiveWalkStep step;
        step.startX = from;
        step.endX = to;
        step.startY = step.endY = 201;
        step.direction = direction;
        step.clip = clip;
        return step;
    };
    // Builds a blocking step that keeps the default place and direction, which is why it prints as
    // "-1,-1>-1,-1 d1".
    const auto still = [](const char* clip) {
        SArchiveWalkStep step;
        step.clip = clip;
        step.blocking = true;
        return step;
    };
    // Of three moves the first fades out and the last in; only what lies between the first and
    // the second goes. Moves no longer than the fade keep their ends.
    ArchiveWalkQueue queue { still("A"), move(100, 300, 2, "MAN_MOVE_RIGHT_ANIM_X"), still("B"),
        still("C"), move(300, 280, 1, "MAN_MOVE_LEFT_ANIM_X"), still("D"),
        move(280, 260, 1, "MAN_MOVE_LEFT_ANIM_X") };
    // The moves add up to 200 + 20 + 20 = 240 pixels, less than 250, and are split all the same,
    // because the limit spares only a single move. The first is cut to 100 to 150, steps B and C
    // go, and the last, 20 pixels long, keeps its start at 280.
    m_planner->ApplyTeleportRule(queue);
    EXPECT_EQ(Describe(queue),
        (Steps { "A -1,-1>-1,-1 d1 B", "MAN_MOVE_RIGHT_ANIM_X 100,201>150,201 d2 p2",
            "MAN_MOVE_LEFT_ANIM_X 300,201>280,201 d1", "D -1,-1>-1,-1 d1 B",
            "MAN_MOVE_LEFT_ANIM_X 280,201>260,201 d1 p1" }));

    // A single move walked in full loses the phase it had.
    queue = { move(100, 300, 2, "MAN_MOVE_RIGHT_ANIM_X") };
    // The old phase is set by hand. The move is 200 pixels long, within the 250, so the rule has
    // to clear the phase, or the walker would fade out on a way he walks in full.
    queue[0].teleportPhase = 2;
    m_planner->ApplyTeleportRule(queue);
    EXPECT_EQ(queue[0].teleportPhase, 0);
    queue = { still("A") };
    m_planner->ApplyTeleportRule(queue);
    EXPECT_EQ(Describe(queue), Steps { "A -1,-1>-1,-1 d1 B" });
}

// Fixes the byte layout of a saved step, then shows that loading accepts a whole valid record or
// changes nothing. Saved games depend on this order and on these widths.
TEST_F(WalkPlannerTest, StepRecord)
{
    SArchiveWalkStep step;
    step.startX = 1.5f;
    step.startY = 2.f;
    step.endX = 3.f;
    step.endY = 4.f;
    step.direction = 2;
    step.teleportPhase = 1;
    step.clip = "OUT_TO_DOOR_ANIM_VESKA";
    step.blocking = true;
    step.targetRoom = 3;
    step.firstDoor = 2;
    step.secondDoor = 15;
    step.wait = 0.5f;
    // The reserved byte has to survive a load and a save, so it gets a value other than 0.
    step.reserved = 7;
    std::vector<uint8_t> expected;
    for (float value : { 1.5f, 2.f, 3.f, 4.f })
        PutF32(expected, value);
    PutI32(expected, 2);
    PutI32(expected, 1);
    PutString(expected, "OUT_TO_DOOR_ANIM_VESKA");
    expected.push_back(1);
    // The leading 0 is the frame, which this test leaves at its default; the room and the two
    // doors follow it.
    for (int32_t value : { 0, 3, 2, 15 })
        PutI32(expected, value);
    PutF32(expected, 0.5f);
    expected.push_back(7);
    aByteWriter out;
    step.Save(out);
    ASSERT_EQ(BytesOf(out), expected);

    SArchiveWalkStep read;
    aByteReader in(expected.data(), expected.size());
    ASSERT_TRUE(read.Load(in, m_maze.get()));
    EXPECT_EQ(in.remaining(), 0u);
    aByteWriter again;
    read.Save(again);
    EXPECT_EQ(BytesOf(again), expected);

    // Each field out of range, and every cut, refused whole.
    struct Field {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    // The clip starts after four floats and two integers, 24 bytes, and takes one byte more than
    // its characters. With 22 characters it ends at 47: the blocking byte is there, the frame at
    // 48, the room at 52, the doors at 56 and 60, the wait at 64 and the reserved byte at 68.
    const size_t clipEnd = 24 + step.clip.size() + 1;
    const auto f32 = [](float value) {
        std::vector<uint8_t> bytes;
        PutF32(bytes, value);
        return bytes;
    };
    const auto i32 = [](int32_t value) {
        std::vector<uint8_t> bytes;
        PutI32(bytes, value);
        return bytes;
    };
    // The values sit just outside what is accepted: the maze has rooms up to 3, so 4 fails, and
    // door 15 passes in the record above while 16 fails. Not-a-number and infinity are refused for
    // coordinates.
    const Field fields[] = {
        { "start x no number", 0, f32(std::numeric_limits<float>::quiet_NaN()) },
        { "end y infinite", 12, f32(std::numeric_limits<float>::infinity()) },
        { "direction 0", 16, i32(0) },
        { "direction 3", 16, i32(3) },
        { "phase 3", 20, i32(3) },
        { "phase -1", 20, i32(-1) },
        { "blocking 2", clipEnd, { 2 } },
        { "frame -1", clipEnd + 1, i32(-1) },
        { "room -1", clipEnd + 5, i32(-1) },
        { "a room the maze lacks", clipEnd + 5, i32(4) },
        { "door 16", clipEnd + 9, i32(16) },
        { "door -1", clipEnd + 13, i32(-1) },
        { "wait -1", clipEnd + 17, f32(-1.f) },
    };
    for (const Field& field : fields) {
        std::vector<uint8_t> bytes = expected;
        std::copy(field.bytes.begin(), field.bytes.end(), bytes.begin() + long(field.offset));
        // The target starts as a copy of a valid step, so a load that stored fields before finding
        // the bad one would show in the comparison.
        SArchiveWalkStep kept = read;
        aByteReader bad(bytes.data(), bytes.size());
        EXPECT_FALSE(kept.Load(bad, m_maze.get())) << field.what;
        EXPECT_TRUE(bad.failed()) << field.what;
        EXPECT_EQ(Describe(kept), Describe(read)) << field.what;
    }
    // Goes through every length from 0 to one byte short, so a record that lacks only its reserved
    // byte is refused too.
    for (size_t cut = 0; cut < expected.size(); ++cut) {
        SArchiveWalkStep kept;
        aByteReader bad(expected.data(), cut);
        EXPECT_FALSE(kept.Load(bad)) << cut;
        EXPECT_EQ(Describe(kept), Describe(SArchiveWalkStep())) << cut;
    }
    // Without a maze any room number is taken.
    std::vector<uint8_t> far = expected;
    // Room 40 is far beyond the three rooms of the maze and passes only because no maze is given
    // to check it against.
    const std::vector<uint8_t> room = i32(40);
    std::copy(room.begin(), room.end(), far.begin() + long(clipEnd + 5));
    aByteReader any(far.data(), far.size());
    EXPECT_TRUE(read.Load(any));
    EXPECT_EQ(read.targetRoom, 40);
}

} // namespace
