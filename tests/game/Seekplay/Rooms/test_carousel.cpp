// The shelf carousel: books wrap round their loop and show only within their shelf and its
// margins; clicks on the shelves follow the books' names; "ALL_ISPY_FAOUND" or Skip stop the
// shelves and "WINPUZZLE" shows as soon as the first of them stops (or at once when none ever
// moved, or there is none); hints point at a passing target; a finished carousel stays silent; the record loads whole
// into a fresh room or not at all. Most cases stand on a small room of two shelves; the demo's
// carousel is solved by clicking its targets as they pass.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/Carousel.h"
#include "Seekplay/Rooms/RoomRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;
using Shelf = Carousel::CBooks::SShelf;
using Book = Carousel::CBooks::SBook;

// ---- The loop, without a room

struct WrapCase {
    const char* what;
    float length;
    bool move;
    float speed; // pixels per second
    float dt;
    float pos;
    float expected;
};

TEST(CarouselShelf, BooksWrapRoundTheirLoop)
{
    const WrapCase cases[] = {
        // 5 books 100 apart: a loop of 500.
        { "right, over the end", 500.f, true, 50.f, 0.5f, 480.f, 5.f },
        { "right, inside", 500.f, true, 50.f, 0.5f, 100.f, 125.f },
        { "right, onto the end", 500.f, true, 50.f, 0.5f, 475.f, 500.f },
        { "left, over the start", 500.f, false, 50.f, 0.5f, 10.f, 485.f },
        { "left, from the start", 500.f, false, 50.f, 0.5f, 0.f, 475.f },
        { "a step longer than the loop", 500.f, true, 2000.f, 0.5f, 480.f, 480.f },
        { "a step longer than the loop, left", 500.f, false, 2000.f, 0.5f, 20.f, 20.f },
        { "no loop", 0.f, true, 50.f, 0.5f, 0.f, 0.f },
        { "no loop, left", 0.f, false, 50.f, 0.5f, 0.f, 0.f },
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.what);
        Shelf shelf;
        shelf.length = c.length;
        shelf.move = c.move;
        shelf.speed = shelf.targetSpeed = shelf.currentSpeed = c.speed;
        shelf.rect = aRect(100, 50, 400, 100);
        Book book;
        book.pos = c.pos;
        shelf.books.push_back(book);
        Carousel::CBooks::Update(shelf, c.dt, 20);
        EXPECT_FLOAT_EQ(shelf.books[0].pos, c.expected);
        // Drawn from the shelf's left edge less the margin.
        EXPECT_FLOAT_EQ(shelf.books[0].x, 100.f + c.expected - 20.f);
        EXPECT_FALSE(Carousel::CBooks::IsSlowing(shelf));
    }
}

TEST(CarouselShelf, ASlowingShelfStopsAtItsTargetAndMovesLessMeanwhile)
{
    Shelf shelf;
    shelf.length = 500.f;
    shelf.move = true;
    shelf.speed = shelf.currentSpeed = 50.f;
    shelf.targetSpeed = 0.f;
    shelf.books.push_back(Book());
    // 10 pixels per second per second: 45 after half a second, and the books ride at 45.
    Carousel::CBooks::Update(shelf, 0.5f, 0);
    EXPECT_FLOAT_EQ(shelf.currentSpeed, 45.f);
    EXPECT_FLOAT_EQ(shelf.books[0].pos, 22.5f);
    EXPECT_TRUE(Carousel::CBooks::IsSlowing(shelf));
    // Never below the target.
    for (int i = 0; i < 20; ++i)
        Carousel::CBooks::Update(shelf, 0.5f, 0);
    EXPECT_EQ(shelf.currentSpeed, 0.f);
    EXPECT_FALSE(Carousel::CBooks::IsSlowing(shelf));
    const float stopped = shelf.books[0].pos;
    Carousel::CBooks::Update(shelf, 0.5f, 0);
    EXPECT_EQ(shelf.books[0].pos, stopped);
    // A shelf heading up stops at its target too; one that has no number to head for is still.
    shelf.targetSpeed = 5.f;
    Carousel::CBooks::Update(shelf, 1.f, 0);
    EXPECT_EQ(shelf.currentSpeed, 5.f);
    shelf.currentSpeed = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Carousel::CBooks::IsSlowing(shelf));
}

// ---- A small room of two shelves

// The room is 845 x 768, so it stands at (179, 0) in the room area. Shelf 1: 400 pixels wide,
// four books across (100 apart), five books, 20-pixel margins, to the right at 50 pixels a
// second; its first target has a shadow and a label 5 pixels to its right. Shelf 2: two books,
// to the left at 30. Veska searches for the three targets.
constexpr int kRoomX = 179;

std::string Settings(const std::string& speed1 = "50", const std::string& speed2 = "30")
{
    return "[Settings]\nBottleView=4\nBookISpy=2\notherISpy=3\nLeftInflate=20\n"
           "[SHELF1]\nBottles=5\nRect=0 100 400 100\nItem=Strip1\n"
           "Books=BOOK_ISP_1 #N_BOOK_1,#N_BOOK_2, BOOK_ISP_2 ,#N_BOOK_3\nMove=1\nSpeed="
        + speed1
        + "\n[SHELF2]\nBottles=2\nRect=0 300 400 100\nBooks=BOOK_ISP_3, #N_BOOK_4\n"
          "Move=0\nSpeed="
        + speed2 + "\n";
}

RoomFiles Shelves(const std::string& settings = Settings(),
    const std::string& veska = "[ROOM]\nISpyItemsCount = 3\n")
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=845 768\n" + settings;
    files.itemsIni = "[BACKGROUND]\nObject=background\n"
                     "[Strip1]\nObject=strip1\nVisible=0\n"
                     "[#S_BOOK_ISP_1]\nObject=isp1_shadow\n"
                     "[BOOK_ISP_1]\nObject=isp1\n"
                     "[#N_BOOK_ISP_1_]\nObject=isp1_label\n"
                     "[#N_BOOK_1]\nObject=other1\n"
                     "[#N_BOOK_2]\nObject=other2\n"
                     "[BOOK_ISP_2]\nObject=isp2\n"
                     "[#N_BOOK_3]\nObject=other3\n"
                     "[BOOK_ISP_3]\nObject=isp3\n"
                     "[#N_BOOK_4]\nObject=other4\n"
                     "[ALL_ISPY_FAOUND]\nObject=all_found\nVisible=0\n"
                     "[WINPUZZLE]\nObject=win\nVisible=0\n";
    files.itemsExtIni.clear();
    for (const char* name : { "BACKGROUND", "Strip1", "#S_BOOK_ISP_1", "#N_BOOK_ISP_1_",
             "#N_BOOK_1", "#N_BOOK_2", "#N_BOOK_3", "#N_BOOK_4", "ALL_ISPY_FAOUND", "WINPUZZLE" })
        files.itemsExtIni += "[" + std::string(name) + "]\nIsISpyItem=0\n";
    files.layoutsList = "background {X=0, Y=0}\nstrip1 {X=0, Y=100}\n"
                        "isp1_shadow {X=4, Y=114}\nisp1 {X=0, Y=110}\nisp1_label {X=5, Y=192}\n"
                        "other1 {X=100, Y=110}\nother2 {X=200, Y=110}\nisp2 {X=300, Y=110}\n"
                        "other3 {X=400, Y=110}\nisp3 {X=0, Y=310}\nother4 {X=100, Y=310}\n"
                        "all_found {X=600, Y=10}\nwin {X=600, Y=50}\n";
    files.pictures = { { "background", { 845, 768 } }, { "strip1", { 400, 100 } },
        { "isp1_shadow", { 40, 80 } }, { "isp1", { 40, 80 } }, { "isp1_label", { 30, 8 } },
        { "other1", { 40, 80 } }, { "other2", { 40, 80 } }, { "isp2", { 40, 80 } },
        { "other3", { 40, 80 } }, { "isp3", { 40, 80 } }, { "other4", { 40, 80 } },
        { "all_found", { 100, 30 } }, { "win", { 100, 30 } } };
    files.roomTexts = "NOT_ISPY_BOOK = \"Not a book of the task.\"\n";
    files.soundsList = "book_move.wav\n";
    files.personageAi = veska;
    return files;
}

class CarouselTest : public RoomClassTest {
protected:
    void SetUp() override
    {
        RoomClassTest::SetUp();
        Build(Shelves());
    }

    void Build(const RoomFiles& files)
    {
        m_room = dynamic_cast<Carousel*>(B().Build("Carousel", "Shelves", files));
        ASSERT_NE(m_room, nullptr);
        // Inside the room, over no item of the shelves: the room takes the mouse.
        B().MoveTo(kRoomX + 700, 700);
    }

    const Shelf& ShelfAt(size_t index) const { return m_room->GetBooks().shelves.at(index); }
    std::vector<std::string> BookNames(size_t shelf) const
    {
        std::vector<std::string> names;
        for (const Book& book : ShelfAt(shelf).books)
            names.push_back(book.book ? book.book->GetName() : std::string("-"));
        return names;
    }
    bool Shown(const std::string& item) { return B().Item(item) && B().Item(item)->IsVisible(); }
    bool Flying(const std::string& item)
    {
        const auto& flying = m_room->GetFlyingItems();
        return std::any_of(flying.begin(), flying.end(), [&item](const CRoomBase::FlyingItem& f) {
            return f.item && f.item->GetName() == item;
        });
    }
    std::string LastMessage() const
    {
        const std::vector<std::string> shown = m_builder->MessagesShown();
        return shown.empty() ? std::string() : shown.back();
    }
    bool SolveVisible() { return B().Dialogs().GetPanel().IsSolveVisible(); }
    bool MoveSoundPlaying()
    {
        aSoundManager* sounds = B().Resources().GetSoundManager();
        return sounds->Exists("book_move", "Shelves")
            && sounds->GetSound("book_move", "Shelves")->IsPlaying();
    }
    // "ALL_ISPY_FAOUND" shown as the story shows it.
    void ShowAllFound() { B().Item("ALL_ISPY_FAOUND")->SetVisible(true); }
    // Frames until the win shows; how many it took (limit + 1 when it did not).
    int FramesUntilWin(int limit)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            B().Frame();
            if (Shown("WINPUZZLE"))
                return frame;
        }
        return limit + 1;
    }

    Carousel* m_room = nullptr;
};

TEST_F(CarouselTest, TheShelvesAreBuiltFromTheSettingsAndRun)
{
    ASSERT_EQ(m_room->GetBooks().shelves.size(), 2u);
    EXPECT_EQ(BookNames(0),
        (std::vector<std::string> {
            "BOOK_ISP_1", "#N_BOOK_1", "#N_BOOK_2", "BOOK_ISP_2", "#N_BOOK_3" }));
    EXPECT_EQ(BookNames(1), (std::vector<std::string> { "BOOK_ISP_3", "#N_BOOK_4" }));
    const Shelf& first = ShelfAt(0);
    EXPECT_FLOAT_EQ(first.length, 500.f);
    EXPECT_TRUE(first.move);
    EXPECT_EQ(first.speed, 50.f);
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(ShelfAt(1).index, 1);
    EXPECT_FLOAT_EQ(ShelfAt(1).length, 200.f);
    // Moved with the room.
    EXPECT_EQ(first.rect, aRect(kRoomX, 100, 400, 100));
    EXPECT_EQ(first.books[0].shadow, B().Item("#S_BOOK_ISP_1"));
    EXPECT_EQ(first.books[0].label, B().Item("#N_BOOK_ISP_1_"));
    EXPECT_FLOAT_EQ(first.books[0].labelOffset, 5.f);
    EXPECT_EQ(first.books[1].label, nullptr);
    EXPECT_EQ(first.scroller.GetItem(), B().Item("Strip1"));
    EXPECT_TRUE(first.scroller.IsReverse());
    EXPECT_EQ(first.scroller.GetAcceleration(), 10.f);
    EXPECT_EQ(ShelfAt(1).scroller.GetItem(), nullptr);
    EXPECT_EQ(m_room->GetLeftInflate(), 20);
    EXPECT_EQ(m_room->GetBookISpyLeft(), 2);
    EXPECT_EQ(m_room->GetOtherISpyLeft(), 3);
    EXPECT_TRUE(m_room->GetPropertys().m_puzzleRunning);
    EXPECT_TRUE(MoveSoundPlaying());

    // The reset placed them 0.1 s on, the fixture's first frame 0.04 s more; every frame takes
    // them 2 pixels to the right (the second shelf 1.2 to the left), the first one's label 5
    // pixels to its right.
    const float pos = first.books[0].pos;
    B().Frame(5);
    EXPECT_FLOAT_EQ(first.books[0].pos, pos + 10.f);
    const CSpyItem* target = B().Item("BOOK_ISP_1");
    EXPECT_FLOAT_EQ(target->GetPosition().x, kRoomX + first.books[0].pos - 20.f);
    EXPECT_FLOAT_EQ(B().Item("#N_BOOK_ISP_1_")->GetPosition().x, target->GetPosition().x + 5.f);
    EXPECT_FLOAT_EQ(B().Item("#S_BOOK_ISP_1")->GetPosition().x, target->GetPosition().x + 4.f);
    EXPECT_NEAR(ShelfAt(1).books[0].pos, 200.f - 3.f - 6 * 1.2f, 1e-3f);
    for (const char* fault : { "Carousel::", "Cannot find item" })
        EXPECT_FALSE(m_log->contains(fault)) << fault;
}

struct WindowCase {
    float pos;
    uint16_t height; // of the shelf
    bool shown;
};

TEST_F(CarouselTest, ABookShowsOnlyWithinItsShelfAndItsMargins)
{
    // A 400-pixel shelf with 20-pixel margins: shown while the whole pixels of pos are 0 to 439,
    // drawn from the shelf's x - 20 to x + 419; a shelf under 2 pixels high shows nothing.
    const WindowCase cases[] = { { 0.f, 100, true }, { 0.5f, 100, true }, { 220.f, 100, true },
        { 439.9f, 100, true }, { 440.f, 100, false }, { 499.f, 100, false }, { 500.f, 100, false },
        { 220.f, 1, false }, { 220.f, 2, true } };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pos " << c.pos << ", height " << c.height);
        Shelf shelf = ShelfAt(0);
        shelf.currentSpeed = shelf.targetSpeed = 0.f;
        shelf.rect.height = c.height;
        shelf.books.resize(1);
        shelf.books[0].pos = c.pos;
        Carousel::CBooks::Update(shelf, 0.04f, m_room->GetLeftInflate());
        for (const char* item : { "BOOK_ISP_1", "#S_BOOK_ISP_1", "#N_BOOK_ISP_1_" })
            EXPECT_EQ(Shown(item), c.shown) << item;
        EXPECT_FLOAT_EQ(B().Item("BOOK_ISP_1")->GetPosition().x, kRoomX - 20.f + c.pos);
        EXPECT_FLOAT_EQ(B().Item("BOOK_ISP_1")->GetPosition().y, 110.f);
    }
}

TEST_F(CarouselTest, ClicksOnTheShelvesFollowTheBooksNames)
{
    // The label of a target and a book that is none say so; neither leaves its shelf.
    ASSERT_TRUE(B().ClickItem("#N_BOOK_ISP_1_"));
    EXPECT_EQ(LastMessage(), "NOT_ISPY_BOOK");
    B().Dialogs().GetMessageDialog().Hide();
    B().ForgetObserved();
    ASSERT_TRUE(B().ClickItem("#N_BOOK_1"));
    EXPECT_EQ(LastMessage(), "NOT_ISPY_BOOK");
    B().Dialogs().GetMessageDialog().Hide();
    EXPECT_EQ(ShelfAt(0).books.size(), 5u);
    EXPECT_EQ(m_room->GetBookISpyLeft(), 2);

    // A target with a label is picked; its label rides on alone.
    ASSERT_TRUE(B().ClickItem("BOOK_ISP_1"));
    EXPECT_TRUE(Flying("BOOK_ISP_1"));
    EXPECT_EQ(BookNames(0),
        (std::vector<std::string> { "-", "#N_BOOK_1", "#N_BOOK_2", "BOOK_ISP_2", "#N_BOOK_3" }));
    EXPECT_EQ(ShelfAt(0).books[0].shadow, nullptr);
    EXPECT_EQ(ShelfAt(0).books[0].label, B().Item("#N_BOOK_ISP_1_"));
    EXPECT_EQ(m_room->GetBookISpyLeft(), 1);
    EXPECT_EQ(m_room->GetOtherISpyLeft(), 2);
    B().Frame(40);
    const float labelX = B().Item("#N_BOOK_ISP_1_")->GetPosition().x;
    B().Frame(5);
    EXPECT_FLOAT_EQ(B().Item("#N_BOOK_ISP_1_")->GetPosition().x, labelX + 10.f);

    // One without a label leaves its shelf.
    ASSERT_TRUE(B().ClickItem("BOOK_ISP_2"));
    EXPECT_TRUE(Flying("BOOK_ISP_2"));
    EXPECT_EQ(
        BookNames(0), (std::vector<std::string> { "-", "#N_BOOK_1", "#N_BOOK_2", "#N_BOOK_3" }));
    EXPECT_EQ(m_room->GetBookISpyLeft(), 0);
    EXPECT_EQ(m_room->GetOtherISpyLeft(), 1);
    EXPECT_FALSE(m_room->IsFinished());
}

TEST_F(CarouselTest, AllFoundSlowsTheShelvesAndTheFirstToStopShowsTheWin)
{
    ShowAllFound();
    B().Frame();
    EXPECT_TRUE(m_room->IsFinished());
    EXPECT_FALSE(SolveVisible());
    EXPECT_FALSE(m_room->GetPropertys().m_puzzleRunning);
    EXPECT_EQ(ShelfAt(0).targetSpeed, 0.f);
    EXPECT_EQ(ShelfAt(0).scroller.GetTargetSpeed(), 0.f);
    EXPECT_FALSE(m_room->IsHintAvailable());
    // The next frame stops the movement sound and sets the flag again.
    EXPECT_FALSE(m_room->GetSoundFlag());
    B().Frame();
    EXPECT_TRUE(m_room->GetSoundFlag());
    EXPECT_FALSE(MoveSoundPlaying());

    // The second shelf stops after 3 s (75 frames), the first after 5 s: the win comes with the
    // second, while the first still glides to its stop.
    const int frames = FramesUntilWin(100);
    EXPECT_GE(frames, 72);
    EXPECT_LE(frames, 76);
    EXPECT_EQ(ShelfAt(1).currentSpeed, 0.f);
    EXPECT_GT(ShelfAt(0).currentSpeed, 0.f);
    EXPECT_TRUE(m_room->GetPropertys().m_puzzleComplete);
    B().Frame(60);
    EXPECT_EQ(ShelfAt(0).currentSpeed, 0.f);
    EXPECT_TRUE(Shown("WINPUZZLE"));
    EXPECT_EQ(m_room->GetSkipCount(), 0);
    EXPECT_FALSE(MoveSoundPlaying());
}

TEST_F(CarouselTest, AClickInTheFrameAllFoundShowsFinishesOneFrameLater)
{
    const CSpyItem* book = B().Item("#N_BOOK_2");
    B().MoveTo(static_cast<int>(book->GetPosition().x) + 20, 150);
    ShowAllFound();
    B().SetButtons(1);
    B().Frame();
    EXPECT_FALSE(m_room->IsFinished());
    B().SetButtons(0);
    B().Frame();
    EXPECT_TRUE(m_room->IsFinished());
}

struct StillCase {
    const char* what;
    std::string settings;
    bool skip; // finished by Skip, not by "ALL_ISPY_FAOUND"
    int fewest; // frames until the win
    int most;
};

TEST_F(CarouselTest, TheWinShowsAlsoWithShelvesThatNeverMoved)
{
    const StillCase cases[] = {
        // The frame that sees "ALL_ISPY_FAOUND" finishes, the next one shows the win; Skip
        // finishes at once. The second shelf takes 3 s (75 frames) to stop.
        { "every shelf at speed 0", Settings("0", "0"), false, 2, 2 },
        { "every shelf at speed 0, skipped", Settings("0", "0"), true, 1, 1 },
        { "one shelf at speed 0: the other one stops", Settings("0", "30"), false, 75, 78 },
        { "no shelf", "[Settings]\nBottleView=4\nBookISpy=0\notherISpy=0\n", false, 2, 2 },
        { "no shelf, skipped", "[Settings]\nBottleView=4\nBookISpy=0\notherISpy=0\n", true, 1, 1 },
    };
    for (const StillCase& c : cases) {
        SCOPED_TRACE(c.what);
        Build(Shelves(c.settings));
        if (c.skip)
            m_room->Skip();
        else
            ShowAllFound();
        const int frames = FramesUntilWin(100);
        EXPECT_GE(frames, c.fewest);
        EXPECT_LE(frames, c.most);
        EXPECT_TRUE(m_room->IsFinished());
        EXPECT_FALSE(SolveVisible());
        EXPECT_EQ(m_room->GetSkipCount(), c.skip ? 1 : 0);
    }
}

TEST_F(CarouselTest, SkipPicksTheTargetsAndStopsTheShelves)
{
    m_room->Skip();
    EXPECT_TRUE(m_room->IsFinished());
    EXPECT_EQ(m_room->GetSkipCount(), 1);
    EXPECT_FALSE(SolveVisible());
    EXPECT_FALSE(MoveSoundPlaying());
    // Every target left its shelf; the first one's label rides on.
    EXPECT_EQ(
        BookNames(0), (std::vector<std::string> { "-", "#N_BOOK_1", "#N_BOOK_2", "#N_BOOK_3" }));
    EXPECT_EQ(BookNames(1), (std::vector<std::string> { "#N_BOOK_4" }));
    CPersonage* veska = B().Personages().GetCurrentPersonage();
    ASSERT_NE(veska, nullptr);
    EXPECT_TRUE(veska->IsISpyTaskDone("Shelves"));
    EXPECT_EQ(ShelfAt(0).targetSpeed, 0.f);

    // A second Skip counts nothing; the win shows once the first shelf stops.
    m_room->Skip();
    EXPECT_EQ(m_room->GetSkipCount(), 1);
    EXPECT_LE(FramesUntilWin(200), 130);
    EXPECT_FALSE(MoveSoundPlaying());
}

TEST_F(CarouselTest, HintsPointAtTheFirstPassingTarget)
{
    B().Frame();
    std::vector<std::string> targets;
    for (const CSpyItem* item : m_room->GetHintTargets())
        targets.push_back(item->GetName());
    EXPECT_EQ(targets, (std::vector<std::string> { "BOOK_ISP_1", "BOOK_ISP_2", "BOOK_ISP_3" }));
    ASSERT_TRUE(m_room->IsHintAvailable());
    CDialogSeekplayPanel& panel = B().Dialogs().GetPanel();
    panel.SetHintsCount(3);
    m_room->ShowHint();
    EXPECT_EQ(m_room->GetRunningHints().count(B().Item("BOOK_ISP_1")), 1u);
    EXPECT_FALSE(m_room->IsHintAvailable());
    EXPECT_EQ(panel.GetHintsCount(), 3);

    // A target that left its shelf (or that the shelf does not show) is no hint.
    ASSERT_TRUE(B().ClickItem("BOOK_ISP_2"));
    B().Frame();
    targets.clear();
    for (const CSpyItem* item : m_room->GetHintTargets())
        targets.push_back(item->GetName());
    EXPECT_EQ(std::count(targets.begin(), targets.end(), "BOOK_ISP_2"), 0);

    // Without a target on a shelf a hint is none, and one paid is given back.
    Build(Shelves(Settings(), "[ROOM]\n"));
    B().Frame();
    EXPECT_TRUE(m_room->GetHintTargets().empty());
    EXPECT_FALSE(m_room->IsHintAvailable());
    panel.SetHintsCount(3);
    m_room->ShowHint();
    EXPECT_EQ(panel.GetHintsCount(), 4);
    EXPECT_TRUE(m_room->GetRunningHints().empty());
}

TEST_F(CarouselTest, AFinishedCarouselStaysSilentWhenEnteredAgain)
{
    // Running: left, it falls silent; entered again, the sound loops again.
    m_room->Leave();
    EXPECT_FALSE(MoveSoundPlaying());
    m_room->Enter(nullptr);
    EXPECT_TRUE(MoveSoundPlaying());

    ShowAllFound();
    ASSERT_LE(FramesUntilWin(200), 200);
    m_room->Leave();
    m_room->Enter(nullptr);
    B().Frame(3);
    EXPECT_FALSE(MoveSoundPlaying());
}

struct DefaultsCase {
    const char* what;
    std::string settings;
    float length; // of the first shelf
    int32_t counters;
    int32_t leftInflate;
    const char* logged;
};

TEST_F(CarouselTest, SettingsThatDoNotCountTakeTheTablesDefaults)
{
    const std::string shelf = "[SHELF1]\nBottles=2\nRect=0 100 400 100\n"
                              "Books=BOOK_ISP_1, #N_BOOK_1\nMove=1\nSpeed=50\n";
    const DefaultsCase cases[] = {
        // One book across: 400 pixels apart.
        { "BottleView 0",
            "[Settings]\nBottleView=0\nBookISpy=2\notherISpy=2\nLeftInflate=5\n" + shelf, 800.f, 2,
            5, "BottleView 0.000000 is no count of books" },
        { "BottleView below 0", "[Settings]\nBottleView=-2\nBookISpy=2\notherISpy=2\n" + shelf,
            800.f, 2, 0, "is no count of books" },
        { "no Settings", shelf, 800.f, 0, 0, "no section Settings, its defaults are used" },
    };
    for (const DefaultsCase& c : cases) {
        SCOPED_TRACE(c.what);
        Build(Shelves(c.settings));
        ASSERT_EQ(m_room->GetBooks().shelves.size(), 1u);
        EXPECT_FLOAT_EQ(ShelfAt(0).length, c.length);
        EXPECT_EQ(m_room->GetBookISpyLeft(), c.counters);
        EXPECT_EQ(m_room->GetOtherISpyLeft(), c.counters);
        EXPECT_EQ(m_room->GetLeftInflate(), c.leftInflate);
        EXPECT_TRUE(m_log->contains(c.logged));
        B().Frame(10);
        EXPECT_TRUE(std::isfinite(ShelfAt(0).books[0].pos));
    }
}

TEST_F(CarouselTest, AShelfWithoutBottlesIsLeftOutAndUnknownBooksAreIgnored)
{
    Build(Shelves("[Settings]\nBottleView=4\nBookISpy=0\notherISpy=0\n"
                  "[SHELF1]\nBottles=0\nRect=0 100 400 100\nBooks=BOOK_ISP_1\n"
                  "[SHELF3]\nBottles=1\nRect=0 300 400 100\nItem=NoStrip\n"
                  "Books=NoSuchBook, BOOK_ISP_3\nMove=0\n"));
    ASSERT_EQ(m_room->GetBooks().shelves.size(), 1u);
    EXPECT_EQ(ShelfAt(0).index, 2);
    EXPECT_EQ(BookNames(0), std::vector<std::string> { "BOOK_ISP_3" });
    EXPECT_EQ(ShelfAt(0).scroller.GetItem(), nullptr);
    EXPECT_EQ(ShelfAt(0).speed, 1.f);
    // The first shelf's books are no shelf's: they stay where the data puts them.
    EXPECT_TRUE(Shown("BOOK_ISP_1"));
    B().Frame(5);
    EXPECT_FLOAT_EQ(B().Item("BOOK_ISP_1")->GetPosition().x, kRoomX + 0.f);
}

TEST_F(CarouselTest, ARecordLoadsWholeIntoAFreshRoomOrNotAtAll)
{
    ASSERT_TRUE(B().ClickItem("BOOK_ISP_1"));
    B().Frame(30);
    const std::vector<uint8_t> record = B().Save();
    const std::vector<float> positions = { ShelfAt(0).books[1].pos, ShelfAt(1).books[0].pos };

    Build(Shelves());
    EXPECT_EQ(BookNames(0).front(), "BOOK_ISP_1");
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(BookNames(0),
        (std::vector<std::string> { "-", "#N_BOOK_1", "#N_BOOK_2", "BOOK_ISP_2", "#N_BOOK_3" }));
    EXPECT_EQ(ShelfAt(0).books[0].label, B().Item("#N_BOOK_ISP_1_"));
    EXPECT_EQ(ShelfAt(0).books[1].pos, positions[0]);
    EXPECT_EQ(ShelfAt(1).books[0].pos, positions[1]);
    EXPECT_FLOAT_EQ(B().Item("#N_BOOK_1")->GetPosition().x, ShelfAt(0).books[1].x);
    EXPECT_EQ(m_room->GetBookISpyLeft(), 1);
    EXPECT_EQ(m_room->GetOtherISpyLeft(), 2);
    EXPECT_FALSE(m_room->IsFinished());
    room_record_test::ExpectRoundTrip(*m_room);

    // Cut anywhere, or a count, a flag or an index of no save: refused whole.
    room_record_test::ExpectEveryCutRefused(*m_room, record, "Carousel", m_log.get());
    SaveLoadSystem system;
    aByteReader in(record.data(), record.size());
    SRoomRecord room;
    ASSERT_TRUE(room.Read(system, in));
    const size_t shelvesAt = record.size() - in.remaining();
    ASSERT_EQ(record[shelvesAt], 2);
    const size_t moveAt = shelvesAt + 4 + 16;
    ASSERT_EQ(record[moveAt], 1);
    const size_t finishedAt = record.size() - 10;
    room_record_test::ExpectFlipsRefused(*m_room, record,
        { { shelvesAt, uint8_t(4) }, { shelvesAt + 3, uint8_t(0x80) }, { moveAt, uint8_t(2) },
            { shelvesAt + 4 + 16 + 1 + 8, uint8_t(0x7F) }, { finishedAt, uint8_t(2) },
            { finishedAt + 1, uint8_t(2) } },
        "Carousel", m_log.get());
    EXPECT_EQ(ShelfAt(0).books[0].book, nullptr);

    // A finished carousel, both shelves at rest, comes back finished.
    ShowAllFound();
    ASSERT_LE(FramesUntilWin(200), 200);
    B().Frame(60);
    ASSERT_EQ(ShelfAt(0).currentSpeed, 0.f);
    const std::vector<uint8_t> finished = B().Save();
    Build(Shelves());
    ASSERT_TRUE(B().Load(finished));
    EXPECT_TRUE(m_room->IsFinished());
    B().Frame();
    EXPECT_TRUE(Shown("WINPUZZLE"));
    EXPECT_FALSE(SolveVisible());
    room_record_test::ExpectRoundTrip(*m_room);
}

// ---- The demo's carousel

class CarouselDemoTest : public RoomClassTest { };

TEST_F(CarouselDemoTest, TheDemoCarouselIsSolvedByClickingItsTargetsAsTheyPass)
{
    auto* room = dynamic_cast<Carousel*>(&FromGame("Carousel"));
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->GetBooks().shelves.size(), 2u);
    for (const Shelf& shelf : room->GetBooks().shelves)
        EXPECT_EQ(shelf.books.size(), 9u);
    CPersonage* veska = B().Personages().GetCurrentPersonage();
    ASSERT_NE(veska, nullptr);

    // Each target clicked once it stands whole in its shelf.
    for (const char* name : { "BOOK_ISP_1", "BOOK_ISP_2", "BOOK_ISP_3", "BOOK_ISP_4" }) {
        SCOPED_TRACE(name);
        CSpyItem* book = B().Item(name);
        ASSERT_NE(book, nullptr);
        EXPECT_TRUE(veska->IsItemUseful(book->GetId()));
        const Shelf* shelf = nullptr;
        for (const Shelf& s : room->GetBooks().shelves)
            for (const Book& b : s.books)
                if (b.book == book)
                    shelf = &s;
        ASSERT_NE(shelf, nullptr);
        const auto inside = [&] {
            const aRect r = book->GetRect();
            return book->IsVisible() && r.x >= shelf->rect.x + 40
                && r.x + r.width + 40 <= shelf->rect.x + shelf->rect.width;
        };
        for (int frame = 0; frame < 1000 && !inside(); ++frame)
            B().Frame();
        ASSERT_TRUE(inside());
        ASSERT_TRUE(B().ClickItem(name));
        B().Frame(40);
        EXPECT_EQ(room->GetState(), CRoomBase::kPlaying);
    }
    EXPECT_TRUE(veska->IsISpyTaskDone("Carousel"));
    EXPECT_FALSE(room->IsFinished());

    // The story shows "ALL_ISPY_FAOUND"; the shelves stop and the win shows.
    B().Item("ALL_ISPY_FAOUND")->SetVisible(true);
    B().Frame(200);
    EXPECT_TRUE(room->IsFinished());
    EXPECT_TRUE(B().Item("WINPUZZLE")->IsVisible());
    for (const char* fault : { "Carousel::", "Cannot find item", "not quest" })
        EXPECT_FALSE(m_log->contains(fault)) << fault;
}

// The golden record: two of the four targets clicked while the shelves run.
TEST_F(CarouselDemoTest, AGoldenRecordOfTheShelvesRunningReloads)
{
    auto* room = dynamic_cast<Carousel*>(&FromGame("Carousel"));
    ASSERT_NE(room, nullptr);
    room_record_test::ExpectGoldenReloads(*room, "Carousel.rec");
    EXPECT_FALSE(room->IsFinished());
    EXPECT_EQ(room->GetState(), CRoomBase::kPlaying);
}

} // namespace
