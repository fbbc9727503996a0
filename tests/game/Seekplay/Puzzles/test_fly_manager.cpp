// The fly manager over a small room of the game's path: flies read from the settings (an item
// without a compound animation left out), the slow-down's phases and speeds, the catch rectangle
// with its edges, the pauses of a fly that waits between its turns, CatchAll, and the record with
// flies that are gone.
#include "Seekplay/Puzzles/FlyManager.h"

#include "game/Seekplay/Puzzles/kit_input.h"
#include "game/Seekplay/Puzzles/kit_room_fixture.h"
#include "game/Seekplay/Rooms/room_class_fixture.h"

#include "Seekplay/Rooms/ItemRefs.h"
#include "gfx/a_advanim.h"
#include "kernel/a_options.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

constexpr float kStep = vexo_test::RoomClassBuilder::kStep;

// A compound animation of the 10 x 10 picture "dot": the frames' displacements, ten a second.
std::string DotAnim(const std::vector<std::pair<int, int>>& frames, bool endless)
{
    std::string text = "[_General_]\nWidth=30\nHeight=10\nShowStoped=1\nNLoops="
        + std::string(endless ? "0" : "1") + "\n[_Play_]\nrun=(Fps=10)\n[run]\nTexture=dot\n";
    for (const auto& [dx, dy] : frames)
        text += "Frame=(Rect=0 0 10 10)(Disp=" + std::to_string(dx) + " " + std::to_string(dy)
            + ")\n";
    return text;
}

// A 400 x 300 room of the base class: "Buzz" and "Twin" (endless, two frames 20 pixels apart, on
// the same spot), "Hop" (three frames on one spot, once a turn) and "Plain" (a picture).
RoomFiles Flies()
{
    RoomFiles files;
    files.itemsIni = "[BACKGROUND]\nObject=background\n[Buzz]\nObject=buzz\n[Twin]\nObject=twin\n"
                     "[Hop]\nObject=hop\n[Plain]\nObject=plain\n";
    files.objectsIni = "[buzz]\nClass=adv_animation\n[twin]\nClass=adv_animation\n"
                       "[hop]\nClass=adv_animation\n";
    files.layoutsList = "background {X=0, Y=0}\nbuzz {X=100, Y=100}\ntwin {X=100, Y=100}\n"
                        "hop {X=200, Y=100}\nplain {X=300, Y=100}\n";
    files.pictures
        = { { "background", { 400, 300 } }, { "dot", { 10, 10 } }, { "plain", { 10, 10 } } };
    files.advAnims = { { "buzz", DotAnim({ { 0, 0 }, { 20, 0 } }, true) },
        { "twin", DotAnim({ { 0, 0 }, { 20, 0 } }, true) },
        { "hop", DotAnim({ { 0, 0 }, { 0, 0 }, { 0, 0 } }, false) } };
    return files;
}

const char* const kSettings = "[FlyManager]\n"
                              "Animations = Buzz, Plain Missing,,Twin  Hop\n"
                              "GlobalAnimationSpeed = 2\n"
                              "CursorSize = 40.9 30.2\n"
                              "MinGlobalSpeed = 0.5\n"
                              "TimeForSlowDown = 0.25\n"
                              "TimerSlow = 0.5\n"
                              "[Hop]\n"
                              "Timer = 0.5 1.5\n"
                              "Speed = 0.25\n";

class FlyManagerTest : public RoomClassTest {
protected:
    void SetUp() override
    {
        RoomClassTest::SetUp();
        ASSERT_NE(B().Build("RoomBase", "Flies", Flies()), nullptr);
        LoadSettings(kSettings);
        m_flies.Reset();
    }

    void LoadSettings(const std::string& text)
    {
        aOptionsFile ini(m_dir.write("room_ext.ini", text));
        m_flies.SetRoom(&B().Room());
        m_flies.LoadSettings(ini);
    }

    // Frames of the room with the manager's update before each, as a room drives it.
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            m_flies.Update(kStep);
            B().Frame();
        }
    }

    // A left press this frame at the point; what OnClick made of the focused item.
    bool ClickAt(int x, int y, CSpyItem*& focused)
    {
        m_input.Step({}, 0, x, y);
        m_input.Step({}, 1, x, y);
        return m_flies.OnClick(focused, m_input);
    }

    const FlyManager::SFly& Fly(size_t index) const { return m_flies.GetFlies().at(index); }
    // The top-left of the fly's first frame on the screen.
    static std::pair<int, int> Corner(const FlyManager::SFly& fly)
    {
        const aVector2 at = fly.item->GetPosition();
        return { int(at.x + 0.555f), int(at.y + 0.555f) };
    }

    std::vector<uint8_t> Record() const
    {
        aByteWriter out;
        m_flies.Save(out);
        return kit_test::BytesOf(out);
    }
    // Loaded whole into the manager: true when the record fitted and was taken.
    bool Load(const std::vector<uint8_t>& bytes)
    {
        aByteReader in(bytes.data(), bytes.size());
        m_flies.Load(in, cLoadContext(&B().Rooms()));
        return !in.failed() && in.remaining() == 0;
    }

    vexo_test::TempDir m_dir;
    FlyManager m_flies;
    kit_test::FrameInput m_input;
};

TEST_F(FlyManagerTest, TheSettingsMakeTheFliesOfCompoundAnimationsOnly)
{
    ASSERT_EQ(m_flies.GetFlies().size(), 3u);
    EXPECT_EQ(Fly(0).item->GetName(), "Buzz");
    EXPECT_EQ(Fly(1).item->GetName(), "Twin");
    EXPECT_EQ(Fly(2).item->GetName(), "Hop");
    EXPECT_EQ(Fly(0).type, 0);
    EXPECT_EQ(Fly(2).type, 1);
    EXPECT_EQ(Fly(2).timerMin, 0.5f);
    EXPECT_EQ(Fly(2).timerMax, 1.5f);
    // Truncated toward zero.
    EXPECT_EQ(m_flies.GetCursorRect().width, 40);
    EXPECT_EQ(m_flies.GetCursorRect().height, 30);
    EXPECT_EQ(m_flies.GetMinGlobalSpeed(), 0.5f);
    // Without a section of its own a fly plays at the global speed; with one, at its own.
    EXPECT_EQ(Fly(0).GetAnim()->GetSpeed(), 2.f);
    EXPECT_EQ(Fly(2).GetAnim()->GetSpeed(), 0.25f);
    // The missing name is the item manager's to report; the picture is no fly.
    EXPECT_TRUE(m_log->contains("Cannot find item: Missing"));
    EXPECT_EQ(m_log->count("FlyManager::LoadSettings(). Room 'Flies': item 'Plain' has no "
                           "compound animation, no fly"),
        1u);
    for (const FlyManager::SFly& fly : m_flies.GetFlies()) {
        EXPECT_TRUE(fly.item->IsVisible()) << fly.item->GetName();
        EXPECT_TRUE(fly.active);
    }
    // LoadSettings hides them until the reset.
    LoadSettings(kSettings);
    EXPECT_FALSE(B().Item("Buzz")->IsVisible());

    // No section, or no Animations: no flies, and nothing but the slow-down counts.
    for (const char* text : { "", "[FlyManager]\nCursorSize = 9 9\n" }) {
        SCOPED_TRACE(text);
        LoadSettings(text);
        m_flies.Reset();
        EXPECT_TRUE(m_flies.GetFlies().empty());
        m_flies.Update(kStep);
        CSpyItem* focused = B().Item("Buzz");
        EXPECT_FALSE(ClickAt(105, 105, focused));
        m_flies.CatchAll();
        EXPECT_EQ(m_flies.GetFader().GetCount(), 0u);
    }
}

TEST_F(FlyManagerTest, TheFliesSlowDownInTheirPhases)
{
    // dt 1/8: the waiting phase lasts two updates, the third switches; then four slowed updates
    // with fractions 1/4, 1/2, 3/4, 1, and the fifth ends it. Buzz goes from 2 towards 0.5 by
    // fraction x 1.5 a frame. Hop starts below the minimum: raised to it at once, and then, its
    // base below the minimum, each slowed frame adds fraction x 0.25.
    struct Row {
        int32_t phase;
        float timer;
        float buzz;
        float hop;
    };
    const Row rows[] = {
        { 0, 0.125f, 2.f, 0.25f },
        { 0, 0.25f, 2.f, 0.25f },
        { 1, 0.f, 2.f, 0.25f },
        { 1, 0.125f, 1.625f, 0.5f },
        { 1, 0.25f, 0.875f, 0.625f },
        { 1, 0.375f, 0.5f, 0.8125f },
        { 1, 0.5f, 0.5f, 1.0625f },
        { 2, 0.f, 0.5f, 1.0625f },
        { 2, 0.f, 0.5f, 1.0625f },
    };
    int update = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(++update);
        m_flies.Update(0.125f);
        EXPECT_EQ(m_flies.GetSlowPhase(), row.phase);
        EXPECT_EQ(m_flies.GetSlowTimer(), row.timer);
        EXPECT_EQ(Fly(0).GetAnim()->GetSpeed(), row.buzz);
        EXPECT_EQ(Fly(2).GetAnim()->GetSpeed(), row.hop);
    }
    EXPECT_EQ(Fly(0).baseSpeed, 2.f);
    EXPECT_EQ(Fly(2).baseSpeed, 0.25f);

    // A reset starts the slow-down again from the speeds of the settings.
    m_flies.Reset();
    EXPECT_EQ(m_flies.GetSlowPhase(), 0);
    EXPECT_EQ(Fly(0).baseSpeed, 0.f);
    EXPECT_EQ(Fly(0).GetAnim()->GetSpeed(), 2.f);

    // With no wait the slowing starts on the second update.
    LoadSettings("[FlyManager]\nAnimations = Buzz\nTimeForSlowDown = 0\nTimerSlow = 1\n"
                 "GlobalAnimationSpeed = 3\n");
    m_flies.Reset();
    m_flies.Update(0.125f);
    EXPECT_EQ(m_flies.GetSlowPhase(), 1);
    EXPECT_EQ(Fly(0).GetAnim()->GetSpeed(), 3.f);
    m_flies.Update(0.125f);
    EXPECT_EQ(Fly(0).GetAnim()->GetSpeed(), 2.75f);
}

TEST_F(FlyManagerTest, AClickCatchesTheFirstFlyItsRectangleOverlaps)
{
    // The 40 x 30 rectangle round the mouse against Buzz's first 10 x 10 frame: edges that only
    // touch catch nothing.
    struct Case {
        int dx;
        int dy;
        bool caught;
    };
    const Case cases[] = {
        { 29, 5, true },
        { 30, 5, false },
        { -19, 5, true },
        { -20, 5, false },
        { 5, 24, true },
        { 5, 25, false },
        { 5, -14, true },
        { 5, -15, false },
    };
    const auto [x, y] = Corner(Fly(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        m_flies.Reset();
        CSpyItem* focused = B().Item("BACKGROUND");
        EXPECT_EQ(ClickAt(x + c.dx, y + c.dy, focused), c.caught);
        EXPECT_EQ(focused, c.caught ? Fly(0).item : B().Item("BACKGROUND"));
        EXPECT_EQ(Fly(0).active, !c.caught);
        EXPECT_TRUE(Fly(1).active);
        EXPECT_EQ(m_flies.GetCursorRect().x, x + c.dx - 20);
        EXPECT_EQ(m_flies.GetCursorRect().y, y + c.dy - 15);
    }
    m_flies.Reset();
    CSpyItem* focused = nullptr;
    ASSERT_TRUE(ClickAt(x + 5, y + 5, focused));

    // Caught: stopped where it was, fading out over a second, then hidden at full alpha.
    EXPECT_FALSE(Fly(0).item->IsAnimPlaying());
    EXPECT_TRUE(m_flies.GetFader().IsFading(Fly(0).item));
    // The same spot again: the twin under it is caught now.
    EXPECT_TRUE(ClickAt(x + 5, y - 14, focused));
    EXPECT_EQ(focused, Fly(1).item);
    // A click on a fading fly that hits no other is dropped.
    focused = Fly(0).item;
    EXPECT_FALSE(ClickAt(x + 5, y - 14, focused));
    EXPECT_EQ(focused, nullptr);
    Step(26);
    EXPECT_FALSE(Fly(0).item->IsVisible());
    EXPECT_EQ(Fly(0).item->GetAlpha(), 1.f);
    EXPECT_EQ(m_flies.GetFader().GetCount(), 0u);
    focused = Fly(0).item;
    EXPECT_FALSE(ClickAt(x + 5, y + 5, focused));
    EXPECT_EQ(focused, Fly(0).item);

    // The frame that shows now counts: Buzz's second stands 20 pixels to the right.
    m_flies.Reset();
    Step(2);
    ASSERT_EQ(Fly(0).GetAnim()->GetCurrentFrame(), 1);
    focused = nullptr;
    EXPECT_FALSE(ClickAt(x - 15, y + 5, focused));
    EXPECT_TRUE(ClickAt(x + 15, y + 5, focused));
    EXPECT_EQ(focused, Fly(0).item);
}

TEST_F(FlyManagerTest, AFlyOfTimerWaitsItsPauseThenPlaysOnceAndWaitsAgain)
{
    a_srand(7);
    const float first = 0.5f + float(a_rand()) * 1.f / 32767.f;
    a_srand(7);
    m_flies.Reset();
    const FlyManager::SFly& hop = Fly(2);
    EXPECT_TRUE(hop.waiting);
    EXPECT_EQ(hop.delay, first);
    EXPECT_TRUE(hop.item->IsVisible());
    EXPECT_FALSE(hop.item->IsAnimPlaying());
    const auto [x, y] = Corner(hop);

    // Held on its first frame for the pause: no click catches it meanwhile.
    const int held = int(first / kStep);
    Step(held);
    EXPECT_TRUE(hop.waiting);
    CSpyItem* focused = nullptr;
    EXPECT_FALSE(ClickAt(x + 5, y + 5, focused));
    Step(1);
    EXPECT_FALSE(hop.waiting);
    EXPECT_TRUE(hop.item->IsAnimPlaying());
    EXPECT_GE(hop.delay, 0.5f);
    EXPECT_LE(hop.delay, 1.5f);
    // Its three frames played, it waits again, the pause drawn at the play running.
    const float pause = hop.delay;
    for (int frame = 0; frame < 50 && !hop.waiting; ++frame)
        Step(1);
    ASSERT_TRUE(hop.waiting);
    EXPECT_FALSE(hop.item->IsAnimPlaying());
    EXPECT_TRUE(hop.item->IsVisible());
    Step(1);
    EXPECT_LT(hop.delay, pause);

    // In the air it is caught.
    for (int frame = 0; frame < 50 && hop.waiting; ++frame)
        Step(1);
    ASSERT_FALSE(hop.waiting);
    EXPECT_TRUE(ClickAt(x + 5, y + 5, focused));
    EXPECT_EQ(focused, hop.item);
    EXPECT_FALSE(hop.active);
}

TEST_F(FlyManagerTest, CatchAllCatchesEveryFlySoNoneReplaysOrIsCaughtAgain)
{
    // Hop has just landed: it waits, its pause running.
    m_flies.CatchAll();
    for (const FlyManager::SFly& fly : m_flies.GetFlies()) {
        SCOPED_TRACE(fly.item->GetName());
        EXPECT_FALSE(fly.active);
        EXPECT_TRUE(m_flies.GetFader().IsFading(fly.item));
        EXPECT_FALSE(fly.item->IsAnimPlaying());
    }
    // Its pause over, a caught fly stays hidden and silent, and no click hands it to the room.
    Step(60);
    const auto [x, y] = Corner(Fly(2));
    for (const FlyManager::SFly& fly : m_flies.GetFlies()) {
        SCOPED_TRACE(fly.item->GetName());
        EXPECT_FALSE(fly.item->IsVisible());
        EXPECT_FALSE(fly.item->IsAnimPlaying());
    }
    CSpyItem* focused = B().Item("BACKGROUND");
    EXPECT_FALSE(ClickAt(x + 5, y + 5, focused));
    EXPECT_EQ(focused, B().Item("BACKGROUND"));
    // A second CatchAll finds nothing to catch.
    m_flies.CatchAll();
    EXPECT_EQ(m_flies.GetFader().GetCount(), 0u);

    // A reset brings them back.
    m_flies.Reset();
    for (const FlyManager::SFly& fly : m_flies.GetFlies()) {
        EXPECT_TRUE(fly.active);
        EXPECT_TRUE(fly.item->IsVisible());
    }
}

TEST_F(FlyManagerTest, ARecordLoadsWholeAndDropsFliesThatAreGone)
{
    // Mid slow-down, Buzz caught and fading.
    m_flies.Update(0.125f);
    m_flies.Update(0.125f);
    m_flies.Update(0.125f);
    m_flies.Update(0.125f);
    const auto [x, y] = Corner(Fly(0));
    CSpyItem* focused = nullptr;
    ASSERT_TRUE(ClickAt(x + 5, y + 5, focused));
    const std::vector<uint8_t> saved = Record();

    m_flies.Reset();
    ASSERT_TRUE(Load(saved));
    EXPECT_EQ(Record(), saved);
    EXPECT_FALSE(Fly(0).active);
    EXPECT_TRUE(m_flies.GetFader().IsFading(Fly(0).item));
    EXPECT_EQ(m_flies.GetSlowPhase(), 1);
    EXPECT_EQ(m_flies.GetSlowTimer(), 0.125f);
    // The speeds are the slow-down's as far as it had come: the animations' records lack them.
    EXPECT_EQ(Fly(1).GetAnim()->GetSpeed(), 1.625f);

    // Every cut, and every byte set to what no save holds, is refused and changes nothing.
    // Layout: the fader's record, the count, then Buzz: type, "Buzz", "Flies", three floats,
    // waiting, active, baseSpeed; at the end the phase.
    aByteReader probe(saved.data(), saved.size());
    cItemsFader::Record fader;
    ASSERT_TRUE(m_flies.GetFader().ReadRecord(probe, cLoadContext(&B().Rooms()), fader));
    const size_t countAt = probe.position();
    const size_t typeAt = countAt + 4;
    const size_t waitingAt
        = typeAt + 4 + std::string("Buzz").size() + 1 + std::string("Flies").size() + 1 + 12;
    const size_t phaseAt = saved.size() - 4;
    const std::vector<std::pair<size_t, uint8_t>> flips = { { countAt, 0x7F }, { typeAt, 2 },
        { waitingAt, 2 }, { waitingAt + 1, 2 }, { phaseAt, 3 }, { phaseAt + 3, 0x80 } };
    for (const auto& [at, value] : flips) {
        SCOPED_TRACE("byte " + std::to_string(at));
        std::vector<uint8_t> bad = saved;
        bad[at] = value;
        EXPECT_FALSE(Load(bad));
        EXPECT_EQ(Record(), saved);
    }
    for (size_t length = 0; length < saved.size(); ++length) {
        EXPECT_FALSE(Load(std::vector<uint8_t>(saved.begin(), saved.begin() + long(length))))
            << length;
        EXPECT_EQ(Record(), saved);
    }
    EXPECT_EQ(m_log->count("FlyManager::Load(). Damaged record"), flips.size() + saved.size());

    // A record naming a fly that is gone, or an item that is no fly, keeps the others.
    std::vector<uint8_t> edited(saved.begin(), saved.begin() + long(countAt));
    kit_test::PutI32(edited, 3);
    for (const char* name : { "Gone", "Plain", "Twin" }) {
        kit_test::PutI32(edited, 0);
        kit_test::PutRef(edited, name, "Flies");
        for (int i = 0; i < 3; ++i)
            kit_test::PutF32(edited, 0.f);
        edited.push_back(0);
        edited.push_back(1);
        kit_test::PutF32(edited, 2.f);
    }
    kit_test::PutF32(edited, 0.f);
    kit_test::PutI32(edited, 2);
    ASSERT_TRUE(Load(edited));
    ASSERT_EQ(m_flies.GetFlies().size(), 1u);
    EXPECT_EQ(Fly(0).item->GetName(), "Twin");
    for (const char* name : { "Flies:Gone", "Flies:Plain" })
        EXPECT_EQ(m_log->count(std::string("FlyManager::Load(). Fly '") + name
                      + "' is no item with a compound animation: dropped"),
            1u)
            << name;
    // Done slowing: at the least speed.
    EXPECT_EQ(Fly(0).GetAnim()->GetSpeed(), 0.5f);
    m_flies.Update(kStep);
    EXPECT_EQ(m_flies.GetSlowPhase(), 2);
}

} // namespace
