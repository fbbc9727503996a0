// The cafe: its flies from the case's settings, a click with nothing under the mouse that makes no
// sound, a click beside a fly that catches it and counts as a click on it, Skip, its record loaded
// whole or refused; and the demo's cafe, whose flies slow down where a player sees it and whose
// four flies are caught by clicks.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/Ostrelle.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "gfx/a_advanim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// A 400 x 300 cafe: a background that takes no clicks, a table that does, and the fly "Fly" that
// hovers on one spot beside the table (two 10 x 10 frames) and is the room's one thing to find.
RoomFiles Cafe()
{
    RoomFiles files;
    files.roomIni = "[Room]\nSoundOnBadClick=bad\n";
    files.itemsIni = "[BACKGROUND]\nObject=background\n[Table]\nObject=table\n[Fly]\nObject=fly\n";
    files.itemsExtIni = "[BACKGROUND]\nIsISpyItem=0\n[Table]\nIsISpyItem=0\n";
    files.objectsIni = "[fly]\nClass=adv_animation\n";
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\ntable {X=100, Y=100}\n"
                        "fly {X=150, Y=100}\n";
    files.pictures
        = { { "background", { 400, 300 } }, { "table", { 40, 40 } }, { "dot", { 10, 10 } } };
    files.advAnims = { { "fly", room_class_test::kHoveringFly } };
    files.roomExtIni = "[FlyManager]\nAnimations = Fly\nCursorSize = 40 30\n";
    files.soundsList = "bad.wav\n";
    files.personageAi = "[ROOM]\nISpyItemsCount = 1\n";
    return files;
}

class OstrelleTest : public RoomClassTest {
protected:
    COstrelle& Build()
    {
        auto* cafe = dynamic_cast<COstrelle*>(B().Build("Ostrelle", "Cafe", Cafe()));
        if (!cafe)
            throw std::runtime_error("the cafe was not built");
        return *cafe;
    }
    // The demo's cafe, the message of the first entry closed as a player closes it.
    COstrelle& FromGameCafe()
    {
        auto* cafe = dynamic_cast<COstrelle*>(&FromGame("Ostrelle"));
        if (!cafe)
            throw std::runtime_error("the demo's cafe is of another class");
        B().Dialogs().GetMessageDialog().Hide();
        B().Frame(2);
        return *cafe;
    }
    // The point of the screen at the fly's first frame, moved by (dx, dy).
    static std::pair<int, int> NearFly(const CSpyItem& fly, int dx, int dy)
    {
        const aVector2 at = fly.GetPosition();
        return { int(at.x + 0.555f) + dx, int(at.y + 0.555f) + dy };
    }
};

TEST_F(OstrelleTest, AClickOnNothingMakesNoSoundUnlikeAPlainRoom)
{
    for (const char* key : { "RoomBase", "Ostrelle" }) {
        SCOPED_TRACE(key);
        ASSERT_NE(B().Build(key, "Cafe", Cafe()), nullptr);
        const aRect area = B().Room().GetRoomRect();
        B().ForgetObserved();
        B().Click(area.x + 300, area.y + 250);
        const std::vector<std::string> sounds = B().SoundsPlayed();
        const bool bad = std::find(sounds.begin(), sounds.end(), "bad") != sounds.end();
        EXPECT_EQ(bad, std::string(key) == "RoomBase");
    }
}

TEST_F(OstrelleTest, AClickBesideAFlyCatchesItAsAClickOnTheFly)
{
    COstrelle& cafe = Build();
    ASSERT_EQ(cafe.GetFlies().GetFlies().size(), 1u);
    CSpyItem* fly = B().Item("Fly");
    ASSERT_NE(fly, nullptr);
    EXPECT_TRUE(fly->IsVisible());
    ASSERT_EQ(TasksLeft("Cafe"), 1);

    // On the table, 15 pixels left of the fly: the table is under the mouse, the fly is caught
    // and picked as found.
    const auto [x, y] = NearFly(*fly, -15, 5);
    ASSERT_EQ(B().Room().GetItemAtPoint(x, y), B().Item("Table"));
    B().Click(x, y);
    EXPECT_FALSE(cafe.GetFlies().GetFlies().front().active);
    EXPECT_TRUE(cafe.GetFlies().GetFader().IsFading(fly));
    const auto& flying = cafe.GetFlyingItems();
    EXPECT_TRUE(std::any_of(flying.begin(), flying.end(),
        [fly](const CRoomBase::FlyingItem& entry) { return entry.item == fly; }));
    B().Frame(50);
    EXPECT_EQ(TasksLeft("Cafe"), 0);
    EXPECT_FALSE(fly->IsVisible());
    EXPECT_FALSE(m_log->contains("FlyManager"));
}

TEST_F(OstrelleTest, SkipCatchesEveryFlyAndHidesTheSkipButton)
{
    COstrelle& cafe = FromGameCafe();
    cafe.GetPropertys().m_puzzleRunning = true;
    cafe.Skip();
    EXPECT_FALSE(cafe.GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(B().Dialogs().GetPanel().IsSolveVisible());
    for (const FlyManager::SFly& fly : cafe.GetFlies().GetFlies()) {
        SCOPED_TRACE(fly.item->GetName());
        EXPECT_FALSE(fly.active);
        EXPECT_FALSE(fly.item->IsAnimPlaying());
    }
    B().Frame(40);
    for (const FlyManager::SFly& fly : cafe.GetFlies().GetFlies())
        EXPECT_FALSE(fly.item->IsVisible()) << fly.item->GetName();
    cafe.Reset();
    for (const FlyManager::SFly& fly : cafe.GetFlies().GetFlies()) {
        EXPECT_TRUE(fly.active);
        EXPECT_TRUE(fly.item->IsVisible()) << fly.item->GetName();
    }
}

TEST_F(OstrelleTest, ARecordWithAFadingFlyLoadsWholeOrIsRefused)
{
    COstrelle& cafe = Build();
    CSpyItem* fly = B().Item("Fly");
    ASSERT_NE(fly, nullptr);
    const auto [x, y] = NearFly(*fly, -15, 5);
    B().Click(x, y);
    B().Frame(5);
    ASSERT_TRUE(cafe.GetFlies().GetFader().IsFading(fly));
    const room_record_test::Bytes record = B().Save();

    // Loaded into a fresh cafe, the fade goes on.
    COstrelle& fresh = Build();
    ASSERT_TRUE(B().Load(record));
    CSpyItem* loaded = B().Item("Fly");
    EXPECT_TRUE(fresh.GetFlies().GetFader().IsFading(loaded));
    EXPECT_FALSE(fresh.GetFlies().GetFlies().front().active);
    room_record_test::ExpectRoundTrip(fresh);
    for (int frame = 0; frame < 60 && loaded->IsVisible(); ++frame)
        B().Frame();
    EXPECT_FALSE(fresh.GetFlies().GetFader().IsFading(loaded));
    EXPECT_FALSE(loaded->IsVisible());

    // The flies' part follows the room's: the fader, then the count of flies.
    SaveLoadSystem system;
    aByteReader in(record.data(), record.size());
    SRoomRecord room;
    ASSERT_TRUE(room.Read(system, in));
    const size_t faderAt = record.size() - in.remaining();
    const size_t countAt = faderAt + 4 + 1 + 4 + std::string("Fly").size() + 1
        + std::string("Cafe").size() + 1 + 4 + 1;
    const size_t typeAt = countAt + 4;
    const size_t waitingAt
        = typeAt + 4 + std::string("Fly").size() + 1 + std::string("Cafe").size() + 1 + 3 * 4;
    const size_t phaseAt = record.size() - 4;
    ASSERT_TRUE(B().Load(record));
    room_record_test::ExpectEveryCutRefused(fresh, record, "COstrelle", m_log.get());
    room_record_test::ExpectFlipsRefused(fresh, record,
        { { countAt, uint8_t(0x7F) }, { typeAt, uint8_t(2) }, { waitingAt, uint8_t(2) },
            { waitingAt + 1, uint8_t(2) }, { phaseAt, uint8_t(3) } },
        "COstrelle", m_log.get());
}

TEST_F(OstrelleTest, TheDemoCafesFourFliesAreCaughtByClicks)
{
    COstrelle& cafe = FromGameCafe();
    const std::vector<FlyManager::SFly>& flies = cafe.GetFlies().GetFlies();
    ASSERT_EQ(flies.size(), 4u);
    EXPECT_EQ(flies[3].type, 1);
    EXPECT_EQ(cafe.GetFlies().GetCursorRect().width, 40);
    EXPECT_EQ(TasksLeft("Ostrelle"), 4);
    EXPECT_FALSE(B().Item("CleanSign")->IsVisible());
    // Some seconds in, every fly about.
    B().Frame(160);
    room_record_test::ExpectRoundTrip(cafe);

    // Each fly where it shows now; they move between the aim and the press, and the last one
    // only takes its turns now and then: a few tries each.
    for (size_t i = 0; i < flies.size(); ++i) {
        SCOPED_TRACE(flies[i].item->GetName());
        for (int attempt = 0; attempt < 60 && flies[i].active; ++attempt) {
            aRect frame;
            if (flies[i].waiting || !flies[i].GetAnim()->GetFrameRect(frame)) {
                B().Frame();
                continue;
            }
            const aVector2 at = flies[i].item->GetPosition();
            B().Click(
                int(at.x) + frame.x + frame.width / 2, int(at.y) + frame.y + frame.height / 2);
        }
        EXPECT_FALSE(flies[i].active);
        // A click on the fly fading out hands nothing more to the room.
        B().Frame(2);
    }
    B().Frame(50);
    EXPECT_EQ(TasksLeft("Ostrelle"), 0);
    EXPECT_EQ(cafe.GetSkipCount(), 0);
    room_record_test::ExpectRoundTrip(cafe);
    for (const char* fault : { "FlyManager", "COstrelle", "Cannot find item" })
        EXPECT_FALSE(m_log->contains(fault)) << fault;
}

// The three phases as a player meets them: full speed while the message on entering and the tip
// are read and for a while after, then a slowing through speeds in between that lasts long enough
// to be seen, then under a third of the speed for good.
TEST_F(OstrelleTest, TheDemoCafesFliesSlowDownWhereAPlayerSeesIt)
{
    COstrelle& cafe = FromGameCafe();
    const FlyManager& manager = cafe.GetFlies();
    const FlyManager::SFly& fly = manager.GetFlies().at(0);
    const float full = fly.GetAnim()->GetSpeed();
    const float slowest = manager.GetMinGlobalSpeed();
    EXPECT_LT(slowest, full / 3.f);
    constexpr float kStep = 0.04f; // seconds a frame
    int frames = 0;
    while (manager.GetSlowPhase() == 0 && frames < 2000) {
        EXPECT_EQ(fly.GetAnim()->GetSpeed(), full);
        B().Frame();
        ++frames;
    }
    EXPECT_GE(frames * kStep, 20.f);

    int slowing = 0;
    bool between = false;
    while (fly.GetAnim()->GetSpeed() > slowest && slowing < 500) {
        B().Frame();
        ++slowing;
        const float speed = fly.GetAnim()->GetSpeed();
        between = between || (speed > slowest && speed < full);
        if (slowing == 10)
            room_record_test::ExpectRoundTrip(cafe);
    }
    EXPECT_TRUE(between);
    EXPECT_GE(slowing * kStep, 1.f);
    EXPECT_LE(slowing * kStep, 4.f);
    B().Frame(100);
    EXPECT_EQ(fly.GetAnim()->GetSpeed(), slowest);
}

// The golden record: mid slow-down, the first fly caught and fading out.
TEST_F(OstrelleTest, AGoldenRecordWithACaughtFlyReloads)
{
    COstrelle& cafe = FromGameCafe();
    room_record_test::ExpectGoldenReloads(cafe, "Ostrelle.rec");
    const std::vector<FlyManager::SFly>& flies = cafe.GetFlies().GetFlies();
    ASSERT_EQ(flies.size(), 4u);
    EXPECT_FALSE(flies[0].active);
    EXPECT_TRUE(flies[1].active);
}

} // namespace
