// The law archives built alone: the demo room's texts and game; a small archive written by the
// tests (2 x 3 bookcases, "1972" above "1987" in the first column) for the targets found in
// either order, the skip drive (either order, a target without a bookcase, a missing solving
// speed, no game at all), the warning and the restart, the first inset, the pause and the
// dialogs, the hint; records saved and loaded whole or refused whole.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/LawArchives.h"
#include "kernel/a_keys.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

constexpr const char* kOwner = "CLawArchives";
constexpr const char* kRoom = "LawArchives";

// The small archive: its targets, bookcase rows and the game's section (empty: none).
struct SmallArchive {
    std::string targets = "1972 1987";
    std::vector<std::string> cells = { "1972 1950 1960", "1987 1940 1930" };
    std::string solvingSpeed = "PlatformSpeedSolving = 400\n";
    bool game = true;
};

RoomFiles SmallFiles(const SmallArchive& archive)
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=845 768\n";
    if (archive.game) {
        files.roomIni += "[ArchivesArea]\nPlatformSpeed = 100\nOtherPlatformSpeed = 80\n"
                         "OtherPlatformsNumber = 1\nMinStopTime = 100\nMaxStopTime = 100\n"
                         "Rows = 2\nCols = 3\nDisplayRect = 200 100 320 258\n"
            + archive.solvingSpeed;
        for (const char* name : { "Platform", "OtherPlatform" })
            for (const char* facing : { "Left", "Forward", "Right", "Back" })
                files.roomIni += std::string(name) + facing + "Point = 12 12\n";
    }
    files.pictures = { { "background", { 845, 768 } } };
    files.itemsIni = "[Background]\nObject=background\n";
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\n";
    const auto add = [&files](const std::string& name, int x, int y, int w, int h, bool shown) {
        const std::string object = "o" + std::to_string(files.pictures.size());
        files.itemsIni += "[" + name + "]\nObject=" + object + "\n" + (shown ? "" : "Visible=0\n");
        files.layoutsList
            += object + " {X=" + std::to_string(x) + ", Y=" + std::to_string(y) + "}\n";
        files.pictures.push_back({ object, { w, h } });
    };
    add("WALL_UP_LEFT", 0, 0, 64, 64, false);
    add("FLOOR", 0, 0, 64, 64, false);
    for (const char* facing : { "LEFT", "FORWARD", "RIGHT", "BACK" })
        for (const char* who : { "PLATFORM", "OTHERPLATFORM" }) {
            add(std::string("#N_") + who + "_" + facing, 100, 100, 24, 24, false);
            add(std::string("#N_") + who + "_VIEW_" + facing, 92, 92, 40, 40, false);
        }
    add("#N_ROUTE_VISUALIZER", 0, 0, 8, 8, false);
    add("FIRST_INSET", 560, 400, 200, 100, false);
    add("#N_WARNING", 560, 520, 200, 60, false);
    add("YEAR1972_FOUND", 560, 600, 90, 40, false);
    add("YEAR1987_FOUND", 660, 600, 90, 40, false);
    files.itemsExtIni
        = "[FIRST_INSET]\nIsQuestItem=Inventory\n[#N_WARNING]\nIsQuestItem=Inventory\n";
    files.soundsList
        = "rover_move.wav\nrover_collision.wav\nrover_stop.wav\nrover_found_needed.wav\n";
    files.roomTexts = "Hint = \"Follow the dots\"\nfirstMessage = \"Drive\"\ntask = \"Find\"\n"
                      "task1 = \"1972 found\"\ntask2 = \"1987 found\"\n";
    if (!archive.targets.empty())
        files.roomTexts += "TargetYears = \"" + archive.targets + "\"\n";
    for (size_t row = 0; row < archive.cells.size(); ++row)
        files.roomTexts
            += "Cells" + std::to_string(row + 1) + " = \"" + archive.cells[row] + "\"\n";
    files.personageAi = "[ROOM]\nRoomTask = task\n[FIRST_INSET]\nUseTo = NONE\n"
                        "[#N_WARNING]\nUseTo = NONE\n";
    return files;
}

class LawArchivesTest : public RoomClassTest {
protected:
    CLawArchives& Demo()
    {
        auto* room = dynamic_cast<CLawArchives*>(&FromGame(kRoom));
        if (!room)
            throw std::runtime_error("no law archives");
        return *room;
    }
    // The small archive after its first frame, its other rover parked in the top-right corner.
    CLawArchives* Small(const SmallArchive& archive = {})
    {
        auto* room = dynamic_cast<CLawArchives*>(B().Build(kRoom, kRoom, SmallFiles(archive)));
        if (!room)
            return nullptr;
        if (CArchivesArea* area = room->GetArea(); area && area->GetPlatforms().size() > 1) {
            SArchivesPlatform& other = area->GetPlatforms()[1];
            other.x = 224.f;
            other.y = 64.f;
        }
        B().Frame();
        return room;
    }
    std::string RoomTask()
    {
        const CPersonage* veska = B().Personages().GetCurrentPersonage();
        const CPersonage::CRoomInfo* info = veska ? veska->GetRoomInfo(kRoom) : nullptr;
        return info ? info->roomTask : std::string();
    }
    static SArchivesPlatform& Rover(CLawArchives& room)
    {
        return room.GetArea()->GetPlatforms()[0];
    }
    // The rover put down standing at a place, then a frame.
    void StandAt(CLawArchives& room, float x, float y)
    {
        SArchivesPlatform& rover = Rover(room);
        rover.x = x;
        rover.y = y;
        rover.speed = 0.f;
        rover.direction = archives::kStanding;
        rover.route.clear();
        B().Frame();
    }
    // Frames until the room is finished, at most `cap`; the frames taken.
    int UntilFinished(CLawArchives& room, int cap = 500)
    {
        int frames = 0;
        while (!room.IsFinished() && frames < cap) {
            B().Frame();
            ++frames;
        }
        return frames;
    }
    bool SolveShown() { return B().Dialogs().GetPanel().IsSolveVisible(); }
    // The panel's Solve: the room's skip takes the first inset away too, whose message is closed.
    void Solve(CLawArchives& room)
    {
        room.Skip();
        if (B().Dialogs().GetMessageDialog().IsVisible())
            CloseMessage();
    }
};

TEST_F(LawArchivesTest, TheDemoReadsItsBookcasesAndStartsTheGame)
{
    CLawArchives& room = Demo();
    B().Frame();
    ASSERT_EQ(room.GetCells().size(), 3u);
    EXPECT_EQ(room.GetCells()[0].size(), 4u);
    EXPECT_EQ(room.GetTextAt(0, 2), L"1972");
    EXPECT_EQ(room.GetTextAt(2, 0), L"1987");
    EXPECT_EQ(room.GetTextAt(3, 0), L"");
    EXPECT_EQ(room.GetTextAt(0, 4), L"");
    EXPECT_EQ(room.GetTextAt(-1, 0), L"");
    EXPECT_EQ(room.FindCellOfText(L"1987"), (archives::Cell { 2, 0 }));
    EXPECT_EQ(room.FindCellOfText(L"2024"), archives::Cell {});
    EXPECT_EQ(room.GetTargets(), (std::vector<std::wstring> { L"1972", L"1987" }));
    EXPECT_EQ(room.GetSolvingSpeed(), 200.f);
    ASSERT_NE(room.GetFoundSound(), nullptr);
    CArchivesArea* area = room.GetArea();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->AreParametersLoaded());
    EXPECT_EQ(area->GetPlatforms().size(), 2u);
    EXPECT_NE(area->GetFont(), nullptr);
    EXPECT_NE(area->GetMoveSound(), nullptr);
    EXPECT_NE(area->GetStopSound(), nullptr);
    EXPECT_NE(area->GetCollisionSound(), nullptr);
    EXPECT_EQ(area->GetBackground()->GetBooks().GetPlaced().size(), 6u);
    EXPECT_TRUE(Visible("FIRST_INSET"));
    EXPECT_TRUE(room.GetPropertys().m_puzzleRunning);
    EXPECT_TRUE(room.IsHintAvailable());
    EXPECT_FALSE(m_log->contains("Cannot find item"));
    EXPECT_FALSE(m_log->contains("CLawArchives"));
    // Drawing the room draws the game over it.
    B().Frame(3);
    room_record_test::ExpectRoundTrip(room);
}

// The books are in no record: a continue resets the room, which builds its game anew, and loads
// the record into it. The bookcases must look as they were left.
TEST_F(LawArchivesTest, AContinuedArchiveShowsItsBooksWhereTheyStood)
{
    CLawArchives& room = Demo();
    B().Frame();
    const auto books = [&room] {
        std::vector<std::tuple<int32_t, int32_t, int32_t>> placed;
        const CArchivesBooks& shelved = room.GetArea()->GetBackground()->GetBooks();
        for (const CArchivesBooks::Placed& book : shelved.GetPlaced())
            placed.emplace_back(book.kind, book.row, book.column);
        return placed;
    };
    const auto before = books();
    ASSERT_EQ(before.size(), 6u);
    const std::vector<uint8_t> record = B().Save();
    // Whatever was drawn in between (other rooms, the platforms) has no say.
    a_srand(4242);
    for (int i = 0; i < 17; ++i)
        (void)a_rand();
    room.Reset();
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(books(), before);
    EXPECT_EQ(B().Save(), record);
}

TEST_F(LawArchivesTest, TargetsAreFoundInEitherOrder)
{
    for (const bool laterFirst : { false, true }) {
        SCOPED_TRACE(laterFirst ? "1987 first" : "1972 first");
        CLawArchives* room = Small();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->GetTaskKey(), "task");
        // The lower reading position of "1987" (cell (1, 0)), then the left one of "1972".
        const float first[2] = { laterFirst ? 96.f : 64.f, laterFirst ? 192.f : 96.f };
        StandAt(*room, first[0], first[1]);
        EXPECT_EQ(room->GetCurrentCellText(), laterFirst ? L"1987" : L"1972");
        EXPECT_EQ(
            room->GetTargets(), (std::vector<std::wstring> { laterFirst ? L"1972" : L"1987" }));
        EXPECT_EQ(room->GetTaskKey(), laterFirst ? "task2" : "task1");
        EXPECT_EQ(RoomTask(), room->GetTaskKey());
        EXPECT_EQ(Visible("YEAR1987_FOUND"), laterFirst);
        EXPECT_EQ(Visible("YEAR1972_FOUND"), !laterFirst);
        EXPECT_TRUE(Played("rover_found_needed"));
        EXPECT_FALSE(room->IsFinished());
        EXPECT_TRUE(room->GetPropertys().m_puzzleRunning);

        // The last one: no new task line, the room is finished.
        StandAt(*room, laterFirst ? 64.f : 96.f, laterFirst ? 96.f : 192.f);
        EXPECT_TRUE(room->NoTargetsLeft());
        EXPECT_EQ(room->GetTaskKey(), laterFirst ? "task2" : "task1");
        EXPECT_TRUE(room->IsFinished());
        EXPECT_TRUE(Visible("YEAR1987_FOUND"));
        EXPECT_TRUE(Visible("YEAR1972_FOUND"));
        EXPECT_FALSE(room->GetPropertys().m_puzzleRunning);
        EXPECT_FALSE(SolveShown());
        EXPECT_FALSE(room->IsHintAvailable());
        EXPECT_TRUE(room->GetArea()->IsStopped());
        // Finished for good: the game does not move any more.
        B().SetKeys({ static_cast<uint8_t>(aKey::kUp) });
        B().Frame(5);
        B().SetKeys({});
        EXPECT_EQ(Rover(*room).speed, 0.f);
        room_record_test::ExpectRoundTrip(*room);
    }
}

TEST_F(LawArchivesTest, KeysAndClicksDriveTheRoverToABookcase)
{
    CLawArchives* room = Small();
    ASSERT_NE(room, nullptr);
    // One press of Right: to the lower reading position of "1987".
    B().Key(aKey::kRight);
    for (int frame = 0; frame < 30 && !Visible("YEAR1987_FOUND"); ++frame)
        B().Frame();
    EXPECT_EQ(Rover(*room).x, 96.f);
    EXPECT_TRUE(Visible("YEAR1987_FOUND"));
    // A click beside "1972"'s left reading position (the display starts at 200, 100).
    const aVector2 view = room->GetArea()->GetViewOffset();
    B().Click(200 + int(view.x) + 60, 100 + int(view.y) + 99);
    EXPECT_LT(UntilFinished(*room), 100);
    EXPECT_EQ(Rover(*room).x, 64.f);
    EXPECT_EQ(Rover(*room).y, 96.f);
}

TEST_F(LawArchivesTest, SkipDrivesToEveryTargetInEitherOrder)
{
    for (const char* targets : { "1972 1987", "1987 1972" }) {
        SCOPED_TRACE(targets);
        CLawArchives* room = Small({ .targets = targets });
        ASSERT_NE(room, nullptr);
        // The other rover stands in the way: the drive goes through it.
        SArchivesPlatform& other = room->GetArea()->GetPlatforms()[1];
        other.x = 64.f;
        other.y = 160.f;
        m_builder->ForgetObserved();
        Solve(*room);
        EXPECT_TRUE(room->IsSolving());
        EXPECT_TRUE(room->GetArea()->IsSolving());
        EXPECT_EQ(room->GetArea()->GetPlatformSpeed(), 400.f);
        EXPECT_FALSE(room->GetPropertys().m_puzzleRunning);
        EXPECT_FALSE(SolveShown());
        // Keys and clicks are not the player's any more.
        B().SetKeys({ static_cast<uint8_t>(aKey::kRight) });
        B().Frame(2);
        B().SetKeys({});
        EXPECT_EQ(Rover(*room).x, 64.f);
        EXPECT_LT(UntilFinished(*room), 200);
        EXPECT_TRUE(room->NoTargetsLeft());
        EXPECT_TRUE(Visible("YEAR1972_FOUND"));
        EXPECT_TRUE(Visible("YEAR1987_FOUND"));
        EXPECT_FALSE(room->IsSolving());
        EXPECT_FALSE(Visible("#N_WARNING"));
        EXPECT_EQ(room->GetSkipCount(), 1);
        // A second Skip changes nothing.
        room->Skip();
        EXPECT_FALSE(room->IsSolving());
    }
}

TEST_F(LawArchivesTest, SkipPassesOverTargetsNoRoverCanReach)
{
    // "1999" is on no bookcase and "1930" on one outside the grid (a third column of three
    // texts more than the grid's): the drive goes to "1987", then the room is finished.
    CLawArchives* room = Small({ .targets = "1999 1930 1987",
        .cells = { "1972 1950 1960", "1987 1941 1942 1930" },
        .solvingSpeed = "" });
    ASSERT_NE(room, nullptr);
    Solve(*room);
    // Without a solving speed the rover keeps its own.
    EXPECT_EQ(room->GetArea()->GetPlatformSpeed(), 100.f);
    EXPECT_LT(UntilFinished(*room), 200);
    EXPECT_EQ(room->GetTargets(), (std::vector<std::wstring> { L"1999", L"1930" }));
    EXPECT_TRUE(m_log->contains("LawArchives: no target left that the rover can reach"));
    EXPECT_FALSE(room->IsSolving());

    // Only unreachable targets: finished at once.
    room = Small({ .targets = "1999" });
    ASSERT_NE(room, nullptr);
    Solve(*room);
    EXPECT_TRUE(room->IsFinished());

    // No game at all (no section): Skip finishes the room rather than waiting for a rover.
    room = Small({ .game = false });
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->GetArea()->GetPlatforms().empty());
    EXPECT_EQ(room->GetCellText(), L"");
    Solve(*room);
    EXPECT_TRUE(room->IsFinished());
    EXPECT_FALSE(SolveShown());
}

TEST_F(LawArchivesTest, WithoutTargetsTheRoomIsFinishedAtOnce)
{
    CLawArchives* room = Small({ .targets = "" });
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(m_log->contains("TargetYears was not loaded from LawArchives/room.txt."));
    EXPECT_TRUE(room->IsFinished());
    EXPECT_FALSE(room->IsHintAvailable());
}

TEST_F(LawArchivesTest, ACollisionShowsTheWarningWhichStartsTheGameOver)
{
    CLawArchives* room = Small();
    ASSERT_NE(room, nullptr);
    CArchivesArea& area = *room->GetArea();
    SArchivesPlatform& other = area.GetPlatforms()[1];
    other.x = 128.f;
    other.y = 192.f;
    B().SetKeys({ static_cast<uint8_t>(aKey::kRight) });
    for (int frame = 0; frame < 30 && !Visible("#N_WARNING"); ++frame)
        B().Frame();
    B().SetKeys({});
    ASSERT_TRUE(Visible("#N_WARNING"));
    EXPECT_TRUE(Played("rover_collision"));
    EXPECT_TRUE(area.IsStopped());
    EXPECT_LT(Rover(*room).x, 128.f);
    // Play goes on in the next frame.
    B().Frame();
    EXPECT_FALSE(area.IsStopped());

    // Clicking the warning starts over: the rover back on its corner, the warning gone.
    ASSERT_TRUE(B().ClickItem("#N_WARNING"));
    HandOver("#N_WARNING");
    EXPECT_EQ(room->GetState(), CRoomBase::kPlaying);
    EXPECT_FALSE(Visible("#N_WARNING"));
    EXPECT_FALSE(B().Item("#N_WARNING")->IsDisabled());
    EXPECT_EQ(room->GetArea(), &area);
    EXPECT_EQ(Rover(*room).x, 64.f);
    EXPECT_EQ(Rover(*room).y, 192.f);
    EXPECT_FALSE(area.IsStopped());
    room_record_test::ExpectRoundTrip(*room);
}

TEST_F(LawArchivesTest, TheFirstInsetClosesWithItsMessage)
{
    CLawArchives* room = Small();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->IsFirstInsetShown());
    ASSERT_TRUE(B().ClickItem("FIRST_INSET"));
    HandOver("FIRST_INSET");
    EXPECT_FALSE(Visible("FIRST_INSET"));
    // The message covers the game: it stands still, and goes on once the message is closed.
    B().Frame();
    const std::vector<std::string> said = B().MessagesShown();
    EXPECT_NE(std::find(said.begin(), said.end(), "firstMessage"), said.end());
    EXPECT_TRUE(room->GetArea()->IsStopped());
    B().Frame(20);
    EXPECT_EQ(Rover(*room).x, 64.f);
    CloseMessage();
    EXPECT_FALSE(room->GetArea()->IsStopped());
    EXPECT_FALSE(Visible("FIRST_INSET")); // shown once only
}

// An arrow key pressed while a message stops the game is for the rover: the message goes and the
// rover drives, also when the key comes while the message is still sliding in.
TEST_F(LawArchivesTest, AnArrowKeyOverAMessageDrivesTheRover)
{
    for (const int slide : { 0, 20 }) {
        SCOPED_TRACE(slide);
        CLawArchives* room = Small();
        ASSERT_NE(room, nullptr);
        ASSERT_TRUE(B().ClickItem("FIRST_INSET"));
        HandOver("FIRST_INSET");
        B().Frame(1 + slide);
        ASSERT_TRUE(B().Dialogs().GetMessageDialog().IsVisible());
        ASSERT_TRUE(room->GetArea()->IsStopped());
        B().Key(aKey::kRight);
        for (int frame = 0; frame < 40 && !Visible("YEAR1987_FOUND"); ++frame)
            B().Frame();
        EXPECT_FALSE(B().Dialogs().GetMessageDialog().IsVisible());
        EXPECT_EQ(Rover(*room).x, 96.f);
        EXPECT_TRUE(Visible("YEAR1987_FOUND"));
    }
}

TEST_F(LawArchivesTest, APausedGameStopsAndItsSoundsEnd)
{
    CLawArchives* room = Small();
    ASSERT_NE(room, nullptr);
    CArchivesArea& area = *room->GetArea();
    B().SetKeys({ static_cast<uint8_t>(aKey::kUp) });
    B().Frame(2);
    ASSERT_NE(area.GetMoveSound(), nullptr);
    EXPECT_TRUE(area.GetMoveSound()->IsPlaying());
    const float y = Rover(*room).y;
    room->Update(0.04f, true);
    EXPECT_TRUE(area.IsStopped());
    EXPECT_FALSE(area.GetMoveSound()->IsPlaying());
    EXPECT_EQ(Rover(*room).y, y);
    // Unpaused it drives on.
    B().Frame(2);
    B().SetKeys({});
    EXPECT_FALSE(area.IsStopped());
    EXPECT_LT(Rover(*room).y, y);
}

TEST_F(LawArchivesTest, TheHintShowsTheWayToTheNearestTarget)
{
    CLawArchives* room = Small();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->IsHintAvailable());
    room->ShowHint();
    EXPECT_TRUE(B().Dialogs().GetTipManager().IsTipShown());
    const std::vector<aVector2>& route = room->GetArea()->GetRouteVisualiser();
    ASSERT_FALSE(route.empty());
    // From the rover's corner towards "1987" beside it, 14 pixels apart.
    EXPECT_EQ(route.front(), aVector2(64.f, 192.f));
    EXPECT_EQ(route.size(), 3u);
    // A target found clears the way shown.
    StandAt(*room, 96.f, 192.f);
    EXPECT_TRUE(room->GetArea()->GetRouteVisualiser().empty());
}

TEST_F(LawArchivesTest, RecordsLoadWholeOrNotAtAll)
{
    CLawArchives* room = Small();
    ASSERT_NE(room, nullptr);
    StandAt(*room, 96.f, 192.f); // "1987" found
    B().SetKeys({ static_cast<uint8_t>(aKey::kRight) });
    B().Frame(3); // driving, a text floating
    B().SetKeys({});
    for (aSoundBase* sound : { room->GetArea()->GetMoveSound(), room->GetFoundSound() })
        if (sound)
            sound->Stop();
    const std::vector<uint8_t> record = B().Save();
    room_record_test::ExpectRoundTrip(*room);

    // Into a fresh room: the targets, the task and the game as they were.
    room = Small();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(room->GetTargets(), (std::vector<std::wstring> { L"1972" }));
    EXPECT_EQ(room->GetTaskKey(), "task2");
    EXPECT_GT(Rover(*room).x, 96.f);
    EXPECT_EQ(Rover(*room).direction, archives::kRight);
    EXPECT_EQ(B().Save(), record);

    room_record_test::ExpectEveryCutRefused(*room, record, kOwner, m_log.get());
    // The room's part: the count, "1972", "task2", the text under the rover, three flags; then
    // the game's block.
    aByteWriter block;
    room->GetArea()->Save(block);
    const size_t cellBytes = 2 * (room->GetCurrentCellText().size() + 1);
    const size_t flags = record.size() - block.size() - 3;
    const size_t own = flags - cellBytes - 6 - 10 - 4;
    room_record_test::ExpectFlipsRefused(*room, record,
        { { own, 0xFF }, { own + 3, 0x80 }, { flags, 2 }, { flags + 2, 7 }, { flags + 3 + 20, 5 } },
        kOwner, m_log.get());
}

} // namespace
