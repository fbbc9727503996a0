// The pipe-flow room's valves on a small room: which sides the `Locked` word closes, turning,
// opening and closing a side with the picture that follows, the set ending at the first missing
// lock, when the liquid has reached a lock (half the pixels of a one-sided lock, any pixel of a
// lock of two sides or of one a pixel wide), pixels past the hider's picture, and the record.
#include "game/Seekplay/Puzzles/pipe_room_fixture.h"

#include "Seekplay/Puzzles/PipeLocks.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using pipe_test::PipeRoomTest;

class PipeLocksTest : public PipeRoomTest {
protected:
    CPipeLock Lock(const std::string& ini, int32_t number = 1)
    {
        return CPipeLock(Room(), Ini(ini), number);
    }
    // The closed flag of each side, in side order.
    static std::vector<bool> Closed(const CPipeLock& lock)
    {
        std::vector<bool> closed;
        for (const CPipeLock::Entry& entry : lock.GetEntries())
            closed.push_back(entry.closed);
        return closed;
    }
    bool Shown(const std::string& item) { return Item(item).IsVisible(); }
    // Flows the first `count` pixels, row by row, of the rectangle (room pixels) in the wide
    // hider, whose picture starts at (30, 15).
    void FlowIn(int x, int y, int width, int height, int count)
    {
        for (int row = 0; row < height && count > 0; ++row)
            for (int col = 0; col < width && count > 0; ++col, --count)
                SetAlpha("WIDE_HIDER", x + col - 30, y + row - 15, 0);
    }
    static std::vector<uint8_t> Record(const CPipeLock& lock)
    {
        aByteWriter out;
        lock.Save(out);
        return std::vector<uint8_t>(out.data(), out.data() + out.size());
    }
    // Read whole and applied: true; otherwise the lock is as it was.
    static bool Load(CPipeLock& lock, const std::vector<uint8_t>& bytes)
    {
        aByteReader in(bytes.data(), bytes.size());
        CPipeLock::Record record;
        if (!lock.ReadRecord(in, record))
            return false;
        lock.Apply(record);
        return in.remaining() == 0;
    }
};

TEST_F(PipeLocksTest, TheLockedWordClosesOneSideOrOpensThemAll)
{
    struct Case {
        const char* ini;
        std::vector<bool> closed; // UP, DOWN
    };
    const Case cases[] = {
        { "[Lock1]\nLocked = down\n", { false, true } },
        { "[Lock1]\nLocked = up\n", { true, false } },
        { "[Lock1]\nLocked = \t down left\n", { false, true } },
        { "[Lock1]\nLocked = sideways\n", { false, false } },
        { "[Lock1]\nLocked = \n", { true, true } },
        { "[Lock1]\nStateItem = #N_LOCK1_STATE1\n", { true, true } },
        { "[Other]\nLocked = down\n", { true, true } },
    };
    for (const Case& c : cases) {
        const CPipeLock lock = Lock(c.ini);
        ASSERT_EQ(lock.GetEntries().size(), 2u);
        EXPECT_EQ(lock.GetEntries()[0].direction, pipeflow::kUp);
        EXPECT_EQ(lock.GetEntries()[1].direction, pipeflow::kDown);
        EXPECT_EQ(Closed(lock), c.closed) << c.ini;
    }
    // The missing key is the options reader's to report.
    EXPECT_EQ(m_log->count("Cannot find key: [Lock1].Locked"), 1u);
}

TEST_F(PipeLocksTest, TurningSwapsTheSidesAndThePictures)
{
    CPipeLock lock = Lock("[Lock1]\nLocked = down\nStateItem = #N_LOCK1_STATE1\n");
    EXPECT_EQ(Closed(lock), (std::vector<bool> { false, true }));
    EXPECT_TRUE(Shown("#N_LOCK1_STATE1"));
    EXPECT_FALSE(Shown("#N_LOCK1_STATE2"));
    lock.Toggle();
    EXPECT_EQ(Closed(lock), (std::vector<bool> { true, false }));
    EXPECT_EQ(lock.GetState(), 1);
    EXPECT_FALSE(Shown("#N_LOCK1_STATE1"));
    EXPECT_TRUE(Shown("#N_LOCK1_STATE2"));
    lock.Toggle();
    EXPECT_EQ(Closed(lock), (std::vector<bool> { false, true }));
    EXPECT_TRUE(Shown("#N_LOCK1_STATE1"));
    EXPECT_FALSE(Shown("#N_LOCK1_STATE2"));
}

TEST_F(PipeLocksTest, TheStateItemKeyPicksThePictureShownFirst)
{
    const CPipeLock second = Lock("[Lock1]\nLocked = up\nStateItem = #N_LOCK1_STATE2\n");
    EXPECT_EQ(second.GetState(), 1);
    EXPECT_FALSE(Shown("#N_LOCK1_STATE1"));
    EXPECT_TRUE(Shown("#N_LOCK1_STATE2"));
    // A name of no picture keeps the first.
    const CPipeLock none = Lock("[Lock1]\nLocked = up\nStateItem = #N_LOCK9_STATE1\n");
    EXPECT_EQ(none.GetState(), 0);
    EXPECT_TRUE(Shown("#N_LOCK1_STATE1"));
    EXPECT_FALSE(Shown("#N_LOCK1_STATE2"));
}

TEST_F(PipeLocksTest, OpenAndCloseTurnThePictureOnlyWhenTheSideChanges)
{
    // UP already open: no new picture, the other side closed.
    CPipeLock lock = Lock("[Lock1]\nLocked = sideways\nStateItem = #N_LOCK1_STATE1\n");
    lock.Open(pipeflow::kUp);
    EXPECT_EQ(Closed(lock), (std::vector<bool> { false, true }));
    EXPECT_EQ(lock.GetState(), 0);
    // DOWN closed: one new picture.
    lock.Open(pipeflow::kDown);
    EXPECT_EQ(Closed(lock), (std::vector<bool> { true, false }));
    EXPECT_EQ(lock.GetState(), 1);
    EXPECT_TRUE(Shown("#N_LOCK1_STATE2"));
    lock.Close(pipeflow::kUp);
    EXPECT_EQ(Closed(lock), (std::vector<bool> { true, false }));
    EXPECT_EQ(lock.GetState(), 1);
    lock.Close(pipeflow::kDown);
    EXPECT_EQ(Closed(lock), (std::vector<bool> { false, true }));
    EXPECT_EQ(lock.GetState(), 0);
    EXPECT_TRUE(Shown("#N_LOCK1_STATE1"));
    // A direction the lock has no side for closes all it has (Open) or opens them (Close).
    lock.Open(pipeflow::kLeft);
    EXPECT_EQ(Closed(lock), (std::vector<bool> { true, true }));
    lock.Close(pipeflow::kLeft);
    EXPECT_EQ(Closed(lock), (std::vector<bool> { false, false }));
    EXPECT_EQ(lock.GetState(), 0);
}

TEST_F(PipeLocksTest, ALockOfOnePictureKeepsItWhenTurned)
{
    // Hiding the only picture would leave nothing to click to turn the lock back.
    CPipeLock lock = Lock("[Lock3]\nLocked = up\nStateItem = #N_LOCK3_STATE1\n", 3);
    lock.Toggle();
    EXPECT_EQ(lock.GetState(), 0);
    EXPECT_TRUE(Shown("#N_LOCK3_STATE1"));
    EXPECT_EQ(Closed(lock), std::vector<bool> { false });
    lock.Close(pipeflow::kUp);
    EXPECT_TRUE(Shown("#N_LOCK3_STATE1"));
}

TEST_F(PipeLocksTest, TheSetEndsAtTheFirstMissingLock)
{
    const CPipeLocks locks(Room(), Ini("[Lock1]\nLocked = down\n[Lock5]\nLocked = left\n"));
    ASSERT_EQ(locks.GetLocks().size(), 3u);
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_EQ(locks.GetLocks()[size_t(n - 1)]->GetNumber(), n);
    EXPECT_EQ(locks.GetLock(5), nullptr);
    EXPECT_EQ(locks.FindByStateItem(&Item("#N_LOCK1_STATE2")), locks.GetLock(1));
    EXPECT_EQ(locks.FindByStateItem(&Item("#N_LOCK5_STATE1")), nullptr);
    // DOWN of lock 1 is closed, UP open; lock 3's side is closed (no section).
    EXPECT_EQ(locks.FindClosedAt(aVector2(45.f, 31.5f)), locks.GetLock(1));
    EXPECT_EQ(locks.FindClosedAt(aVector2(45.f, 21.f)), nullptr);
    EXPECT_EQ(locks.FindClosedAt(aVector2(64.9f, 23.f)), locks.GetLock(3));
    // Near: the side grown by a pixel along its axis, whether open or closed.
    EXPECT_EQ(locks.FindNearArrow(aVector2(45.f, 19.f)), locks.GetLock(1));
    EXPECT_EQ(locks.FindNearArrow(aVector2(45.f, 18.f)), nullptr);
    EXPECT_EQ(locks.FindNearArrow(aVector2(39.f, 21.f)), nullptr);
    EXPECT_EQ(locks.FindNearArrow(aVector2(64.f, 24.f)), locks.GetLock(3));
}

TEST_F(PipeLocksTest, TheArrowRectOfAMissingSideIsEmpty)
{
    const CPipeLock lock = Lock("[Lock1]\n");
    const aRect up = lock.GetArrowRect(pipeflow::kUp);
    EXPECT_EQ(
        std::vector<int>({ up.x, up.y, up.width, up.height }), std::vector<int>({ 40, 20, 10, 4 }));
    const aRect left = lock.GetArrowRect(pipeflow::kLeft);
    EXPECT_EQ(std::vector<int>({ left.x, left.y, left.width, left.height }),
        std::vector<int>({ -1, -1, 0, 0 }));
}

TEST_F(PipeLocksTest, TwentySixOfFiftyPixelsReachALockOfOneSide)
{
    // Lock 2's one side is 10 x 4 (UP): grown to 10 x 6 = 60 pixels, 60 - 10 = 50 of them
    // counted.
    const CPipeLock lock = Lock("[Lock2]\n", 2);
    CSpyItem* hider = &Item("WIDE_HIDER");
    EXPECT_FALSE(lock.IsFlowReached(hider, nullptr));
    FlowIn(50, 19, 10, 6, 25);
    EXPECT_FALSE(lock.IsFlowReached(hider, nullptr));
    FlowIn(50, 19, 10, 6, 26);
    EXPECT_TRUE(lock.IsFlowReached(hider, nullptr));
    EXPECT_FALSE(lock.IsFlowReached(nullptr, nullptr));
}

TEST_F(PipeLocksTest, ALockOfTwoSidesIsReachedByOneFlowedPixel)
{
    const CPipeLock lock = Lock("[Lock1]\n");
    CSpyItem* hider = &Item("WIDE_HIDER");
    EXPECT_FALSE(lock.IsFlowReached(hider, nullptr));
    // The pixel below DOWN, just outside the side itself.
    FlowIn(49, 34, 1, 1, 1);
    EXPECT_TRUE(lock.IsFlowReached(hider, nullptr));
}

TEST_F(PipeLocksTest, ASideOnePixelWideIsReachedByAnyFlowedPixel)
{
    // Grown to 1 x 6: no pixel counted against the side, so any flowed one reaches it.
    const CPipeLock lock = Lock("[Lock3]\n", 3);
    CSpyItem* hider = &Item("WIDE_HIDER");
    EXPECT_FALSE(lock.IsFlowReached(hider, nullptr));
    FlowIn(64, 24, 1, 1, 1);
    EXPECT_TRUE(lock.IsFlowReached(hider, nullptr));
}

TEST_F(PipeLocksTest, PixelsPastTheHidersPictureAreNotFlowed)
{
    // The hider drawn at twice its picture's size: the sides lie in its rectangle but past its
    // picture, where nothing is read.
    CSpyItem& hider = Item("#N_SLUSH_HIDER1");
    hider.SetZoom(aVector2(10.f, 10.f), false, false);
    FillAlpha("#N_SLUSH_HIDER1", 0);
    const CPipeLock lock = Lock("[Lock1]\n");
    EXPECT_FALSE(lock.IsFlowReached(&hider, nullptr));
    // Its own pixels still count: a side over them is reached.
    const CPipeLock five = Lock("[Lock5]\n", 5);
    EXPECT_FALSE(five.IsFlowReached(&hider, nullptr));
    hider.SetPosition(Room().GetPosition() + aVector2(78.f, 18.f), false);
    EXPECT_TRUE(five.IsFlowReached(&hider, nullptr));
}

TEST_F(PipeLocksTest, ARecordLoadsBackOnlyIntoItsOwnLock)
{
    CPipeLock lock = Lock("[Lock1]\nLocked = down\nStateItem = #N_LOCK1_STATE1\n");
    lock.Toggle();
    const std::vector<uint8_t> turned = Record(lock);
    // i32 number, i32 state, i32 count, then (i32 direction, u8 closed) per side.
    EXPECT_EQ(turned.size(), 12u + 2 * 5);
    lock.Toggle();
    const std::vector<uint8_t> first = Record(lock);
    ASSERT_TRUE(Load(lock, turned));
    EXPECT_EQ(Record(lock), turned);
    EXPECT_TRUE(Shown("#N_LOCK1_STATE2"));
    EXPECT_EQ(Closed(lock), (std::vector<bool> { true, false }));

    struct Damage {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    const Damage damages[] = {
        { "another number", 0, 2 },
        { "a state with no picture", 4, 2 },
        { "a negative state", 7, 0x80 },
        { "another count", 8, 3 },
        { "another direction", 12, 1 },
        { "a closed flag of 2", 16, 2 },
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> bytes = first;
        bytes[d.offset] = d.value;
        EXPECT_FALSE(Load(lock, bytes)) << d.what;
        EXPECT_EQ(Record(lock), turned) << d.what;
    }
    for (size_t length = 0; length < first.size(); ++length)
        EXPECT_FALSE(Load(lock, std::vector<uint8_t>(first.begin(), first.begin() + length)))
            << "cut at " << length;
    EXPECT_EQ(Record(lock), turned);
}

} // namespace
