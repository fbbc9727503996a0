// A subject's fidget animations: read from its section (lists passed over, numbering going on),
// picked and timed by Start, played item by item, and their record refused outside the set.
#include "Seekplay/Puzzles/FidgetAnims.h"

#include "Seekplay/SpyItem.h"
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "kernel/a_options.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// The subject's items SHRUG and BLINK, hidden.
RoomFiles FidgetRoom()
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n";
    // Both items start hidden, so a true Shown() can only come from an update of the animations.
    files.itemsIni = "[Background]\nObject=background\n[SHRUG]\nObject=shrug\nVisible=0\n"
                     "[BLINK]\nObject=blink\nVisible=0\n";
    files.layoutsList = "background {X=0, Y=0}\nshrug {X=10, Y=10}\nblink {X=60, Y=10}\n";
    files.pictures
        = { { "background", { 400, 300 } }, { "shrug", { 40, 40 } }, { "blink", { 40, 40 } } };
    return files;
}

class FidgetAnimsTest : public RoomClassTest {
protected:
    void SetUp() override
    {
        RoomClassTest::SetUp();
        m_room = B().Build("RoomBase", "FidgetFixture", FidgetRoom());
        // A fatal failure in SetUp makes gtest skip the test's body, so no test runs Make or Shown
        // on a room that was not built.
        ASSERT_NE(m_room, nullptr);
    }
    // The options live only for this call while the result is used after it, so whatever the
    // animations need from the section has to be read in the constructor.
    CFidgetAnims Make(const std::string& section, const std::string& ini)
    {
        aOptionsFile options(m_dir.write("room.ini", ini));
        return CFidgetAnims(m_room, &B().Rooms(), options, section);
    }
    bool Shown(const char* item) { return B().Item(item)->IsVisible(); }

    vexo_test::TempDir m_dir;
    CRoomBase* m_room = nullptr;
};

TEST_F(FidgetAnimsTest, AnimationsAreReadUntilTheFirstMissingNumber)
{
    // Number 7 is missing, so 8 is never reached. Of 1 to 6, number 2 has an item without a time,
    // 4 is empty and 5 has nan for its time, which leaves 1, 3 and 6. The 9 seconds of subject1
    // would show up if the wrong section were read.
    const CFidgetAnims fidgets = Make("subject2",
        "[subject1]\nfidgetAnim1 = SHRUG, 9\n"
        "[subject2]\nfidgetAnim1 = SHRUG, 0.5, BLINK, 1.25\nfidgetAnim2 = SHRUG, 0.5, BLINK\n"
        "fidgetAnim3 = BLINK, 0.3\nfidgetAnim4 =\nfidgetAnim5 = SHRUG, nan\n"
        "fidgetAnim6 = NOSUCH, 2\nfidgetAnim8 = SHRUG, 1\n");
    ASSERT_EQ(fidgets.GetAnimCount(), 3u);
    ASSERT_EQ(fidgets.GetAnims()[0].size(), 2u);
    EXPECT_EQ(fidgets.GetAnims()[0][1].item, "BLINK");
    EXPECT_EQ(fidgets.GetAnims()[0][1].seconds, 1.25f);
    // Index 1 holds fidgetAnim3: a refused list leaves no gap, so indexes and ini numbers drift
    // apart after the first refusal.
    EXPECT_EQ(fidgets.GetAnims()[1][0].item, "BLINK");
    // Names are not checked against the room while reading; an unknown item keeps its step.
    EXPECT_EQ(fidgets.GetAnims()[2][0].item, "NOSUCH");
    EXPECT_TRUE(m_log->contains("'fidgetAnim2' of section 'subject2' is no list"));
    EXPECT_TRUE(m_log->contains("'fidgetAnim4' of section 'subject2' is no list"));
    EXPECT_TRUE(
        m_log->contains("'fidgetAnim5' of section 'subject2' has a time that is no number"));

    // No section, no animation: Start answers 0 and nothing runs.
    CFidgetAnims none = Make("subject3", "[subject1]\nfidgetAnim1 = SHRUG, 1\n");
    EXPECT_EQ(none.GetAnimCount(), 0u);
    EXPECT_EQ(none.Start(), 0.f);
    EXPECT_EQ(none.GetCurrent(), -1);
    // With nothing picked there is no step to look up, and an update has to pass over that.
    none.Update(0.04f);
}

TEST_F(FidgetAnimsTest, StartPicksAnAnimationAndAnswersItsLength)
{
    CFidgetAnims one = Make("subject1", "[subject1]\nfidgetAnim1 = SHRUG, 0.5, BLINK, 1.25\n");
    a_srand(5);
    // 0.5 + 1.25, the sum of the step times.
    EXPECT_FLOAT_EQ(one.Start(), 1.75f);
    EXPECT_EQ(one.GetCurrent(), 0);
    EXPECT_EQ(one.GetStep(), 0);
    // One animation takes no draw.
    a_srand(5);
    // The first number after the seed. If Start drew one itself, the a_rand after it would return
    // the second number instead.
    const int next = a_rand();
    a_srand(5);
    one.Start();
    EXPECT_EQ(a_rand(), next);

    CFidgetAnims three = Make("subject1",
        "[subject1]\nfidgetAnim1 = SHRUG, 1\nfidgetAnim2 = BLINK, 2\nfidgetAnim3 = SHRUG, 3\n");
    // Animation n lasts n seconds, so the returned length alone tells which one was picked: a draw
    // of 1 means fidgetAnim2 and 2 seconds.
    for (uint32_t seed : { 1u, 2u, 3u, 4u }) {
        a_srand(seed);
        // Start's pick replayed: one draw, modulo the number of animations. A second draw or
        // another mapping in Start breaks this.
        const int expected = a_rand() % 3;
        a_srand(seed);
        EXPECT_FLOAT_EQ(three.Start(), float(expected + 1)) << seed;
        EXPECT_EQ(three.GetCurrent(), expected) << seed;
    }
}

TEST_F(FidgetAnimsTest, EachStepShowsItsItemForItsTime)
{
    CFidgetAnims fidgets
        = Make("subject1", "[subject1]\nfidgetAnim1 = SHRUG, 0.1, NOSUCH, 0.1, BLINK, 0.1\n");
    fidgets.Start();
    // Two updates make 0.08 s, still within the step's 0.1 s.
    fidgets.Update(0.04f);
    EXPECT_TRUE(Shown("SHRUG"));
    fidgets.Update(0.04f);
    EXPECT_TRUE(Shown("SHRUG"));
    fidgets.Update(0.04f); // 0.12 s: the step is over
    EXPECT_FALSE(Shown("SHRUG"));
    EXPECT_EQ(fidgets.GetStep(), 1);
    // The missing item's step still takes its time.
    fidgets.Update(0.04f);
    fidgets.Update(0.04f);
    EXPECT_EQ(fidgets.GetStep(), 1);
    fidgets.Update(0.04f);
    EXPECT_EQ(fidgets.GetStep(), 2);
    fidgets.Update(0.04f);
    EXPECT_TRUE(Shown("BLINK"));
    fidgets.Update(0.04f);
    fidgets.Update(0.04f);
    EXPECT_FALSE(Shown("BLINK"));
    // Nine updates for three steps, three each: the 0.02 s left over from a step is not carried
    // on, or the last step would have ended at the eighth update. The animation still counts as
    // current here, its step standing one past the last.
    EXPECT_EQ(fidgets.GetCurrent(), 0);
    fidgets.Update(0.04f); // past the last step: over
    EXPECT_EQ(fidgets.GetCurrent(), -1);
    fidgets.Update(0.04f);
    EXPECT_FALSE(Shown("SHRUG"));
}

TEST_F(FidgetAnimsTest, TheRecordIsRefusedOutsideTheSet)
{
    CFidgetAnims fidgets = Make(
        "subject1", "[subject1]\nfidgetAnim1 = SHRUG, 0.5, BLINK, 1\nfidgetAnim2 = BLINK, 2\n");
    a_srand(1);
    fidgets.Start();
    // Whichever animation was drawn, its first step lasts at least 0.5 s, so the record is taken
    // inside step 0 with a timer that has moved.
    fidgets.Update(0.04f);
    aByteWriter out;
    fidgets.Save(out);
    // Two 32-bit integers and a float.
    ASSERT_EQ(out.size(), 12u);

    // Never started, so the values compared below can only come from the record.
    CFidgetAnims other = Make(
        "subject1", "[subject1]\nfidgetAnim1 = SHRUG, 0.5, BLINK, 1\nfidgetAnim2 = BLINK, 2\n");
    aByteReader in(out.bytes());
    other.Load(in);
    ASSERT_FALSE(in.failed());
    EXPECT_EQ(other.GetCurrent(), fidgets.GetCurrent());
    EXPECT_EQ(other.GetStep(), 0);
    EXPECT_FLOAT_EQ(other.GetStepTimer(), fidgets.GetStepTimer());

    // Writes the fields in the order the record keeps them: animation, step, timer. This gives
    // records that no run of the animations would save.
    auto record = [](int32_t current, int32_t step, float timer) {
        aByteWriter w;
        w.writeI32(current);
        w.writeI32(step);
        w.writeF32(timer);
        return std::vector<uint8_t>(w.bytes().begin(), w.bytes().end());
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The step's range depends on the animation. A running one allows 0 up to and including its
    // length, so 0 to 2 for the first and 0 to 1 for the second. With none running, -1 to 2 fits,
    // 2 being the length of the longest.
    const struct {
        int32_t current;
        int32_t step;
        float timer;
        bool fits;
    } cases[] = {
        { -1, -1, 0.f, true },
        { -1, 2, 0.f, true }, // after the longer animation ended
        { 0, 2, 0.f, true }, // past its last step, ending at the next update
        { 1, 0, 1.5f, true },
        { 2, 0, 0.f, false }, // no third animation in this set
        { -2, 0, 0.f, false },
        { 1, 2, 0.f, false }, // the second has one step
        { 0, -1, 0.f, false },
        { -1, 3, 0.f, false },
        { 0, 0, nan, false },
    };
    // A new target for each case, so a record taken earlier cannot hide a refusal.
    for (const auto& c : cases) {
        CFidgetAnims target = Make(
            "subject1", "[subject1]\nfidgetAnim1 = SHRUG, 0.5, BLINK, 1\nfidgetAnim2 = BLINK, 2\n");
        const std::vector<uint8_t> bytes = record(c.current, c.step, c.timer);
        aByteReader reader(bytes);
        target.Load(reader);
        EXPECT_EQ(!reader.failed(), c.fits) << c.current << " " << c.step;
        // A refused record leaves the target as it was, with no animation running.
        EXPECT_EQ(target.GetCurrent(), c.fits ? c.current : -1) << c.current << " " << c.step;
    }
    // A set of one animation refuses what the set of two held.
    CFidgetAnims small = Make("subject1", "[subject1]\nfidgetAnim1 = SHRUG, 0.5\n");
    // Valid for the set of two above; here index 1 lies past the only animation.
    const std::vector<uint8_t> second = record(1, 0, 1.f);
    aByteReader reader(second);
    small.Load(reader);
    EXPECT_TRUE(reader.failed());
    EXPECT_TRUE(m_log->contains("CFidgetAnims::Load(). Damaged record"));
    // One byte short, so the timer cannot be read whole.
    aByteReader cut(second.data(), 11);
    small.Load(cut);
    EXPECT_TRUE(cut.failed());
}

} // namespace
