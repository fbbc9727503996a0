// The bramble room built alone: a clicked bramble fades away and a second click on it while it
// fades is dropped whole; fades run only while the room is entered; the thing behind a bramble is
// found once it is gone; Skip fades every standing bramble and catches the fly; a Reset before the
// data is loaded; the record loaded whole or refused. The demo's garden is played from the
// Workshop's map by its script; here its flies, once slowed down, are caught at a player's pace.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/DrVollin.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_advanim.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// A 400 x 300 garden: two brambles (60 x 60), the first over the key, and the fly "Fly" hovering
// far from both; the key and the fly are the two things to find.
RoomFiles Garden()
{
    RoomFiles files;
    files.roomIni = "[Room]\nSoundOnBadClick=bad\n";
    files.itemsIni = "[BACKGROUND]\nObject=background\n[Key]\nObject=key\n"
                     "[Bush1]\nObject=bush1\nISpyGroup=BRAMBLES\n"
                     "[Bush2]\nObject=bush2\nISpyGroup=BRAMBLES\n[Fly]\nObject=fly\n";
    files.itemsExtIni = "[BACKGROUND]\nIsISpyItem=0\n[Bush1]\nIsISpyItem=0\n"
                        "[Bush2]\nIsISpyItem=0\n";
    files.objectsIni = "[fly]\nClass=adv_animation\n[bush1]\nImage=bush\n[bush2]\nImage=bush\n";
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\nkey {X=30, Y=30}\n"
                        "bush1 {X=10, Y=10}\nbush2 {X=120, Y=10}\nfly {X=300, Y=200}\n";
    files.pictures = { { "background", { 400, 300 } }, { "bush", { 60, 60 } },
        { "key", { 20, 20 } }, { "dot", { 10, 10 } } };
    files.advAnims = { { "fly", room_class_test::kHoveringFly } };
    files.roomExtIni = "[FlyManager]\nAnimations = Fly\nCursorSize = 20 20\n";
    files.soundsList = "bad.wav\n";
    files.personageAi = "[ROOM]\nISpyItemsCount = 2\n";
    return files;
}

class DrVollinTest : public RoomClassTest {
protected:
    CDrVollin& Build()
    {
        auto* garden = dynamic_cast<CDrVollin*>(B().Build("DrVollin", "Garden", Garden()));
        if (!garden)
            throw std::runtime_error("the garden was not built");
        return *garden;
    }
    // The point where the key lies, under the first bramble.
    void ClickKeyPlace()
    {
        const aRect key = B().Item("Key")->GetRect();
        B().Click(key.x + 10, key.y + 10);
    }
};

TEST_F(DrVollinTest, AClickedBrambleFadesAwayAndUncoversWhatLiesBehind)
{
    CDrVollin& garden = Build();
    CSpyItem* bush = B().Item("Bush1");
    ASSERT_EQ(TasksLeft("Garden"), 2);
    ClickKeyPlace();
    EXPECT_TRUE(garden.GetFader().IsFading(bush));
    EXPECT_EQ(TasksLeft("Garden"), 2);

    // A second click while it fades is dropped whole: not even the bad click.
    B().ForgetObserved();
    ClickKeyPlace();
    EXPECT_TRUE(B().SoundsPlayed().empty());
    EXPECT_EQ(garden.GetFader().GetCount(), 1u);

    // A second from alpha 1 to 0, then hidden at alpha 1.
    for (int frame = 0; frame < 90 && bush->IsVisible(); ++frame)
        B().Frame();
    EXPECT_FALSE(bush->IsVisible());
    EXPECT_EQ(bush->GetAlpha(), 1.f);
    EXPECT_FALSE(garden.GetFader().IsFading(bush));
    EXPECT_TRUE(B().Item("Bush2")->IsVisible());

    ClickKeyPlace();
    B().Frame(50);
    EXPECT_EQ(TasksLeft("Garden"), 1);
}

TEST_F(DrVollinTest, AFadeRunsOnlyWhileTheRoomIsEntered)
{
    CDrVollin& garden = Build();
    CSpyItem* bush = B().Item("Bush2");
    ASSERT_TRUE(B().ClickItem("Bush2"));
    B().Frame(10);
    const float left = bush->GetAlpha();
    EXPECT_LT(left, 1.f);
    garden.Leave();
    B().Frame(30);
    EXPECT_EQ(bush->GetAlpha(), left);
    EXPECT_TRUE(garden.GetFader().IsFading(bush));
    garden.Enter(nullptr);
    B().Frame(10);
    EXPECT_LT(bush->GetAlpha(), left);
}

TEST_F(DrVollinTest, SkipFadesEveryStandingBrambleAndCatchesTheFly)
{
    CDrVollin& garden = Build();
    garden.GetPropertys().m_puzzleRunning = true;
    B().Dialogs().GetPanel().SetSolveVisible(true);
    CSpyItem* first = B().Item("Bush1");
    CSpyItem* second = B().Item("Bush2");
    ASSERT_TRUE(B().ClickItem("Bush2"));
    B().Frame(20);
    const float fading = second->GetAlpha();
    garden.Skip();
    EXPECT_TRUE(garden.GetFader().IsFading(first));
    EXPECT_TRUE(garden.GetFader().IsFading(second));
    EXPECT_EQ(second->GetAlpha(), fading) << "a fade under way keeps its pace";
    EXPECT_FALSE(garden.GetFlies().GetFlies().front().active);
    EXPECT_FALSE(garden.GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(B().Dialogs().GetPanel().IsSolveVisible());
    B().Frame(90);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_FALSE(second->IsVisible());
    EXPECT_FALSE(B().Item("Fly")->IsVisible());
}

TEST_F(DrVollinTest, AResetBeforeTheDataIsLoadedChangesNothing)
{
    CDrVollin garden;
    garden.Reset();
    EXPECT_EQ(garden.GetState(), CRoomBase::kConstructed);
    EXPECT_EQ(garden.GetFader().GetCount(), 0u);
    EXPECT_TRUE(garden.GetFlies().GetFlies().empty());
}

TEST_F(DrVollinTest, ARecordWithAFadingBrambleLoadsWholeOrIsRefused)
{
    Build();
    ASSERT_TRUE(B().ClickItem("Bush2"));
    B().Frame(5);
    const room_record_test::Bytes record = B().Save();

    CDrVollin& fresh = Build();
    ASSERT_TRUE(B().Load(record));
    CSpyItem* bush = B().Item("Bush2");
    EXPECT_TRUE(fresh.GetFader().IsFading(bush));
    room_record_test::ExpectRoundTrip(fresh);
    for (int frame = 0; frame < 90 && bush->IsVisible(); ++frame)
        B().Frame();
    EXPECT_FALSE(bush->IsVisible());

    // The fader's part follows the room's: its rate (infinite now), its direction, then its count.
    SaveLoadSystem system;
    aByteReader in(record.data(), record.size());
    SRoomRecord room;
    ASSERT_TRUE(room.Read(system, in));
    const size_t faderAt = record.size() - in.remaining();
    ASSERT_TRUE(B().Load(record));
    room_record_test::ExpectEveryCutRefused(fresh, record, "CDrVollin", m_log.get());
    room_record_test::ExpectFlipsRefused(fresh, record,
        { { faderAt + 3, uint8_t(0x7F) }, { faderAt + 5 + 3, uint8_t(0x7F) } }, "CDrVollin",
        m_log.get());
}

TEST_F(DrVollinTest, TheDemoGardenHasItsBramblesAndFlies)
{
    auto* garden = dynamic_cast<CDrVollin*>(&FromGame("DrVollin"));
    ASSERT_NE(garden, nullptr);
    EXPECT_EQ(garden->GetFlies().GetFlies().size(), 3u);
    int brambles = 0;
    for (const auto& item : garden->GetItemManager().GetItems())
        brambles += item->GetISpyGroup() == "BRAMBLES" ? 1 : 0;
    EXPECT_EQ(brambles, 4);
    B().Dialogs().GetMessageDialog().Hide();
    B().Frame(2);
    ASSERT_TRUE(B().ClickItem("Bramble1"));
    EXPECT_TRUE(garden->GetFader().IsFading(B().Item("Bramble1")));
    room_record_test::ExpectRoundTrip(*garden);
    for (const char* fault : { "FlyManager", "CDrVollin", "Cannot find item" })
        EXPECT_FALSE(m_log->contains(fault)) << fault;
}

// A player sees a fly, aims and clicks: the click lands where the fly showed four tenths of a
// second before, and the next fly is aimed at as soon as one is caught. Once the flies have slowed
// down, each is caught so within three tries (at half speed the fly over the path had always
// flown on by the time the click came).
TEST_F(DrVollinTest, TheDemoGardensSlowedFliesAreCaughtAtAPlayersPace)
{
    auto* garden = dynamic_cast<CDrVollin*>(&FromGame("DrVollin"));
    ASSERT_NE(garden, nullptr);
    B().Dialogs().GetMessageDialog().Hide();
    B().Frame(2);
    const FlyManager& manager = garden->GetFlies();
    const std::vector<FlyManager::SFly>& flies = manager.GetFlies();
    ASSERT_EQ(flies.size(), 3u);
    for (int frames = 0; manager.GetSlowPhase() != FlyManager::kSlowDone && frames < 1000; ++frames)
        B().Frame();
    ASSERT_EQ(manager.GetSlowPhase(), FlyManager::kSlowDone);
    const int tasks = TasksLeft("DrVollin");

    constexpr int kLagFrames = 10; // 0.4 s at 0.04 s a frame
    for (const FlyManager::SFly& fly : flies) {
        SCOPED_TRACE(fly.item->GetName());
        for (int tries = 0; tries < 3 && fly.active; ++tries) {
            if (tries > 0)
                B().Frame(25); // a second to take aim again
            aRect frame;
            ASSERT_TRUE(fly.GetAnim()->GetFrameRect(frame));
            const aVector2 at = fly.item->GetPosition();
            const int x = int(at.x + 0.555f) + frame.x + frame.width / 2;
            const int y = int(at.y + 0.555f) + frame.y + frame.height / 2;
            // The move to the fly and the press are the click's first two frames.
            B().Frame(kLagFrames - 2);
            B().Click(x, y);
        }
        EXPECT_FALSE(fly.active);
    }
    B().Frame(50);
    EXPECT_EQ(TasksLeft("DrVollin"), tasks - 3);
}

// The golden record: the first bramble clicked and fading.
TEST_F(DrVollinTest, AGoldenRecordWithABrambleFadingReloads)
{
    auto* garden = dynamic_cast<CDrVollin*>(&FromGame("DrVollin"));
    ASSERT_NE(garden, nullptr);
    room_record_test::ExpectGoldenReloads(*garden, "DrVollin.rec");
    EXPECT_TRUE(garden->GetFader().IsFading(B().Item("Bramble1")));
    EXPECT_FALSE(garden->GetFader().IsFading(B().Item("Bramble2")));
}

} // namespace
