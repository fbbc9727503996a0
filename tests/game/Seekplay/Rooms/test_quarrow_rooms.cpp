// The Quarrow rooms and the scripted pauses, each built from its files: the old house's BOOKS as a
// hint target while shown and its Skip; the Victorian street's wet items listed on entry, taken
// off on leaving and kept through the steps, its hints and its completion sign; the front desk's
// pause with and without its sound, in another case, while paused; the bookstore's wait, and after
// a reset; each record: round trip, every cut and bad field refused.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/LibraryFrontDesk.h"
#include "Seekplay/Rooms/MarketBookstore.h"
#include "Seekplay/Rooms/QuarrowsHouse.h"
#include "Seekplay/Rooms/QuarrowsVictorian.h"
#include "Seekplay/SpyItem.h"
#include "sound/a_soundbase.h"
#include "sound/a_soundmanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

bool Has(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// A 400 x 300 room with the given extra items (section text) over small pictures "a".."d".
RoomFiles SmallRoom(const std::string& items)
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n";
    files.itemsIni = "[BACKGROUND]\nObject=background\n" + items;
    files.itemsExtIni = "[BACKGROUND]\nIsISpyItem=0\n";
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\na {X=20, Y=20}\nb {X=100, Y=20}\n"
                        "c {X=200, Y=20}\nd {X=300, Y=20}\n";
    files.pictures = { { "background", { 400, 300 } }, { "a", { 30, 30 } }, { "b", { 30, 30 } },
        { "c", { 30, 30 } }, { "d", { 30, 30 } } };
    return files;
}

// ---- The old house ------------------------------------------------------------------------------

class QuarrowsHouseTest : public RoomClassTest {
protected:
    CQuarrowsHouse* House(bool books = true)
    {
        RoomFiles files
            = SmallRoom("[CUP]\nObject=a\n" + std::string(books ? "[BOOKS]\nObject=b\n" : ""));
        if (books)
            files.itemsExtIni += "[BOOKS]\nIsISpyItem=0\n";
        files.personageAi = "[ROOM]\nISpyItemsCount = 1\n";
        return dynamic_cast<CQuarrowsHouse*>(B().Build("QuarrowsHouse", "HouseFixture", files));
    }
};

TEST_F(QuarrowsHouseTest, BooksAreAHintTargetOnlyWhileShown)
{
    CQuarrowsHouse* house = House();
    ASSERT_NE(house, nullptr);
    house->UpdateHintTargets();
    EXPECT_TRUE(Has(house->GetHintLists()[0], "CUP"));
    EXPECT_TRUE(Has(house->GetHintLists()[0], "BOOKS"));
    B().Item("BOOKS")->SetVisible(false);
    house->UpdateHintTargets();
    EXPECT_FALSE(Has(house->GetHintLists()[0], "BOOKS"));
    EXPECT_TRUE(Has(house->GetHintLists()[0], "CUP"));

    // Skip offers itself no more.
    house->GetPropertys().m_puzzleRunning = true;
    house->Skip();
    EXPECT_FALSE(house->GetPropertys().m_puzzleRunning);
    room_record_test::ExpectRoundTrip(*house);
}

TEST_F(QuarrowsHouseTest, AHouseWithoutBooksSaysSoOnce)
{
    CQuarrowsHouse* house = House(false);
    ASSERT_NE(house, nullptr);
    ASSERT_EQ(B().Item("BOOKS"), nullptr);
    house->UpdateHintTargets();
    house->Reset();
    B().Frame(3);
    EXPECT_EQ(m_log->count("CQuarrowsHouse : room 'HouseFixture' has no item BOOKS"), 1u);
    const auto record = B().Save();
    room_record_test::ExpectEveryCutRefused(*house, record, "CRoomBase", m_log.get());
}

// ---- The Victorian street -----------------------------------------------------------------------

class QuarrowsVictorianTest : public RoomClassTest {
protected:
    // The street's search: UMBRELLA and TEAPOT (wet) and HAT (not), drawn all three; the case's
    // task lists the umbrella and the hat. The steps "#N_STEPS" lead to a close-up.
    CQuarrowsVictorian* Street()
    {
        RoomFiles files = SmallRoom("[UMBRELLA]\nObject=a\n[TEAPOT]\nObject=b\n[HAT]\nObject=c\n"
                                    "[#N_STEPS]\nClass=ZoomRoom\nObject=d\nUseRoom=Closeup\n"
                                    "[ALL_SPY_ITEMS_FOUND]\nObject=background\nVisible=0\n");
        files.roomIni += "[PuzzleData]\nWetItems = UMBRELLA, TEAPOT, HAT\n";
        files.itemsExtIni += "[#N_STEPS]\nIsISpyItem=0\n[ALL_SPY_ITEMS_FOUND]\nIsISpyItem=0\n";
        files.personageAi = "[INVESTIGATION]\nMustPickItems = UMBRELLA, HAT, OTHER\n"
                            "[ROOM]\nISpyItemsCount = 3\n[#N_STEPS]\nUseTo = ONESELF\n";
        m_room = dynamic_cast<CQuarrowsVictorian*>(
            B().Build("QuarrowsVictorian", "QuarrowsVictorian", files));
        return m_room;
    }
    CPersonage& Veska() { return *B().Personages().GetCurrentPersonage(); }
    // The case's task groups shown, by name.
    std::vector<std::string> Listed()
    {
        std::vector<std::string> names;
        for (const CFindItemsGroup& group : Veska().GetInvestigationInfo().task)
            if (group.IsVisible())
                names.push_back(group.GetName());
        std::sort(names.begin(), names.end());
        return names;
    }
    void HideCaseTask()
    {
        for (const char* name : { "UMBRELLA", "HAT", "OTHER" })
            Veska().ShowInvTask(name, false, false);
    }

    CQuarrowsVictorian* m_room = nullptr;
};

TEST_F(QuarrowsVictorianTest, WetItemsListedHereAndOnTheStepsOnly)
{
    ASSERT_NE(Street(), nullptr);
    CWetPaintItems* tracker = m_room->GetWetPaintItems();
    ASSERT_NE(tracker, nullptr);
    EXPECT_TRUE(tracker->IsInitialised());
    EXPECT_EQ(tracker->GetWetItems().size(), 3u);

    // Leaving any other way takes them off; entering lists them again.
    HideCaseTask();
    m_room->Enter(nullptr);
    EXPECT_EQ(Listed(), (std::vector<std::string> { "HAT", "UMBRELLA" }));
    m_room->Leave();
    EXPECT_TRUE(Listed().empty());

    // Up the steps: still listed.
    m_room->Enter(nullptr);
    B().Frame();
    ASSERT_TRUE(B().ClickItem("#N_STEPS"));
    EXPECT_FALSE(m_room->GetListOnLeave());
    EXPECT_EQ(m_room->GetZoomTarget(), "Closeup");
    EXPECT_EQ(Listed(), (std::vector<std::string> { "HAT", "UMBRELLA" }));

    // Back, and the search complete: not listed again.
    HideCaseTask();
    B().Item("ALL_SPY_ITEMS_FOUND")->SetVisible(true);
    m_room->Enter(nullptr);
    EXPECT_TRUE(m_room->GetListOnLeave());
    EXPECT_TRUE(Listed().empty());
}

TEST_F(QuarrowsVictorianTest, HintsWhileAWetItemShowsAndTheSignOnceAllAreFound)
{
    ASSERT_NE(Street(), nullptr);
    EXPECT_TRUE(m_room->IsHintAvailable());
    for (const char* item : { "UMBRELLA", "TEAPOT", "HAT" })
        B().Item(item)->SetVisible(false);
    EXPECT_FALSE(m_room->IsHintAvailable());
    EXPECT_FALSE(B().Item("ALL_SPY_ITEMS_FOUND")->IsVisible());
    // The tracker looks every 0.1 s, and only while the game runs.
    m_room->Update(0.5f, true);
    EXPECT_FALSE(B().Item("ALL_SPY_ITEMS_FOUND")->IsVisible());
    B().Frame(3);
    EXPECT_TRUE(B().Item("ALL_SPY_ITEMS_FOUND")->IsVisible());
}

TEST_F(QuarrowsVictorianTest, TheRecordRestoresTheTrackerOnce)
{
    ASSERT_NE(Street(), nullptr);
    B().Frame();
    ASSERT_TRUE(B().ClickItem("#N_STEPS"));
    EXPECT_EQ(m_room->GetZoomTarget(), "Closeup");
    const auto record = B().Save();
    m_room->Reset();
    EXPECT_TRUE(m_room->GetListOnLeave());
    EXPECT_FALSE(m_room->GetWetPaintItems()->IsInitialised());
    ASSERT_TRUE(B().Load(record));
    EXPECT_FALSE(m_room->GetListOnLeave());
    EXPECT_TRUE(m_room->GetWetPaintItems()->IsInitialised());
    EXPECT_EQ(m_room->GetWetPaintItems()->GetWetItems().size(), 3u);
    // Loaded over a tracker that has its names, the names are not doubled.
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(m_room->GetWetPaintItems()->GetWetItems().size(), 3u);
    EXPECT_EQ(B().Save(), record);

    room_record_test::ExpectEveryCutRefused(*m_room, record, "CQuarrowsVictorian", m_log.get());
}

// ---- The pauses ---------------------------------------------------------------------------------

RoomFiles PauseRoom(const std::string& setup, bool sound)
{
    RoomFiles files = SmallRoom("[PAUSE_START]\nObject=a\nVisible=0\n"
                                "[PAUSE_END]\nObject=b\nVisible=0\n");
    files.itemsExtIni += "[PAUSE_START]\nIsISpyItem=0\n[PAUSE_END]\nIsISpyItem=0\n";
    files.roomExtIni = setup;
    if (sound)
        files.soundsList = "veska_wait.wav\n";
    return files;
}

class PauseRoomTest : public RoomClassTest {
protected:
    CSpyItem* Item(const std::string& name) { return B().Item(name); }
    bool Shows(const std::string& name) { return Item(name)->IsVisible(); }
};

TEST_F(PauseRoomTest, TheFrontDeskWaitsForItsSoundInCaseEight)
{
    struct Case {
        const char* what;
        std::string setup;
        bool sound;
        bool ends;
    };
    const std::vector<Case> cases = {
        { "the sound plays", "[SETUPINV]\ninv = 8\n", true, true },
        { "no sound: ended at once", "[SETUPINV]\ninv = 8\n", false, true },
        { "another case", "[SETUPINV]\ninv = 4\n", true, false },
        { "no setup", "", true, false },
    };
    for (const Case& c : cases) {
        auto* desk = dynamic_cast<CLibraryFrontDesk*>(
            B().Build("LibraryFrontDesk", "DeskFixture", PauseRoom(c.setup, c.sound)));
        ASSERT_NE(desk, nullptr) << c.what;
        EXPECT_FALSE(desk->GetPropertys().m_puzzleRunning) << c.what;
        B().Frame(3);
        EXPECT_FALSE(desk->IsStarted()) << c.what;
        Item("PAUSE_START")->SetVisible(true);
        // While the game is paused nothing moves.
        desk->Update(0.04f, true);
        EXPECT_FALSE(desk->IsStarted()) << c.what;
        B().Frame();
        EXPECT_EQ(desk->IsStarted(), c.ends) << c.what;
        if (c.sound && c.ends) {
            EXPECT_TRUE(Has(B().SoundsPlayed(), "veska_wait")) << c.what;
            // Held playing, the wait goes on; stopped, it is over.
            Item("PAUSE_END")->SetVisible(false);
            desk->GetWaitSound()->Play(true, false);
            B().Frame(5);
            EXPECT_FALSE(Shows("PAUSE_END")) << c.what;
            desk->GetWaitSound()->Stop();
            B().Frame();
            EXPECT_TRUE(Shows("PAUSE_END")) << c.what;
            room_record_test::ExpectRoundTrip(*desk);
        }
        if (!c.sound && c.ends) {
            EXPECT_TRUE(Shows("PAUSE_END")) << c.what;
            EXPECT_EQ(m_log->count("room 'DeskFixture' has no sound veska_wait"), 1u);
        }
        for (int i = 0; i < 100 && !Shows("PAUSE_END"); ++i)
            B().Frame();
        EXPECT_EQ(Shows("PAUSE_END"), c.ends) << c.what;
        EXPECT_TRUE(Shows("PAUSE_START")) << c.what;
        desk->Reset();
        EXPECT_FALSE(desk->IsStarted()) << c.what;
    }
}

TEST_F(PauseRoomTest, TheFrontDeskRecord)
{
    auto* desk = dynamic_cast<CLibraryFrontDesk*>(
        B().Build("LibraryFrontDesk", "DeskFixture", PauseRoom("[SETUPINV]\ninv = 8\n", true)));
    ASSERT_NE(desk, nullptr);
    Item("PAUSE_START")->SetVisible(true);
    B().Frame();
    ASSERT_TRUE(desk->IsStarted());
    // A playing sound's position runs on in real time: held still, the record is the same
    // before and after each refused load.
    aSoundManager* sounds = B().Resources().GetSoundManager();
    ASSERT_TRUE(sounds->Exists("veska_wait", "DeskFixture"));
    sounds->GetSound("veska_wait", "DeskFixture")->SetPaused(true);
    const auto record = B().Save();
    desk->Reset();
    ASSERT_TRUE(B().Load(record));
    EXPECT_TRUE(desk->IsStarted());
    room_record_test::ExpectEveryCutRefused(*desk, record, "CLibraryFrontDesk", m_log.get());
}

// Where no device plays the wait (or the sound ends before its time), the wait still lasts the
// sound's length (0.1 s here) in the room's own time, and the player sees the room while it lasts.
TEST_F(PauseRoomTest, TheFrontDeskWaitsTheLengthOfItsSoundWhenNothingPlaysIt)
{
    auto* desk = dynamic_cast<CLibraryFrontDesk*>(
        B().Build("LibraryFrontDesk", "DeskFixture", PauseRoom("[SETUPINV]\ninv = 8\n", true)));
    ASSERT_NE(desk, nullptr);
    ASSERT_EQ(desk->GetWaitSound()->GetLength(), 100u);
    Item("PAUSE_START")->SetVisible(true);
    B().Frame();
    ASSERT_TRUE(desk->IsStarted());
    desk->GetWaitSound()->Stop();
    B().Frame(2);
    EXPECT_FALSE(Shows("PAUSE_END")) << "0.08 s of 0.1 s waited";
    // Paused time does not count.
    desk->Update(0.5f, true);
    EXPECT_FALSE(Shows("PAUSE_END"));
    B().Frame();
    EXPECT_TRUE(Shows("PAUSE_END"));

    // A game saved in the wait goes on from where the sound was; one whose sound no longer
    // played waits the whole length again.
    desk->Reset();
    Item("PAUSE_END")->SetVisible(false);
    Item("PAUSE_START")->SetVisible(true);
    B().Frame();
    aSoundBase* sound = desk->GetWaitSound();
    sound->SetPaused(true);
    sound->SetPosition(60);
    const auto playing = B().Save();
    sound->Stop();
    const auto stopped = B().Save();
    ASSERT_TRUE(B().Load(playing));
    EXPECT_FLOAT_EQ(desk->GetWaited(), 0.06f);
    ASSERT_TRUE(B().Load(stopped));
    EXPECT_FLOAT_EQ(desk->GetWaited(), 0.f);
    B().Frame(2);
    EXPECT_FALSE(Shows("PAUSE_END"));
    B().Frame();
    EXPECT_TRUE(Shows("PAUSE_END"));
}

TEST_F(PauseRoomTest, TheBookstoreWaitsItsPauseInCaseFour)
{
    auto* store = dynamic_cast<CMarketBookstore*>(B().Build(
        "MarketBookstore", "StoreFixture", PauseRoom("[SETUPINV]\ninv = 4\npause = 0\n", false)));
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->GetPropertys().m_puzzleRunning);
    Item("PAUSE_START")->SetVisible(true);
    B().Frame();
    EXPECT_TRUE(store->IsStarted());
    EXPECT_FALSE(Shows("PAUSE_END"));
    B().Frame();
    EXPECT_TRUE(Shows("PAUSE_END"));
    EXPECT_FALSE(Shows("PAUSE_START"));

    // A second long pause, paused for a while; another case never reacts.
    store = dynamic_cast<CMarketBookstore*>(B().Build(
        "MarketBookstore", "StoreFixture", PauseRoom("[SETUPINV]\ninv = 4\npause = 1\n", false)));
    ASSERT_NE(store, nullptr);
    Item("PAUSE_START")->SetVisible(true);
    B().Frame();
    for (int i = 0; i < 50; ++i)
        store->Update(0.04f, true);
    B().Frame(20); // 0.8 s
    EXPECT_FALSE(Shows("PAUSE_END"));
    EXPECT_FLOAT_EQ(store->GetElapsed(), 0.8f);
    B().Frame(6);
    EXPECT_TRUE(Shows("PAUSE_END"));

    store = dynamic_cast<CMarketBookstore*>(B().Build(
        "MarketBookstore", "StoreFixture", PauseRoom("[SETUPINV]\ninv = 8\npause = 0\n", false)));
    ASSERT_NE(store, nullptr);
    Item("PAUSE_START")->SetVisible(true);
    B().Frame(5);
    EXPECT_FALSE(store->IsStarted());
    EXPECT_FALSE(Shows("PAUSE_END"));
}

TEST_F(PauseRoomTest, TheBookstoreAfterAResetWaitsTheWholePause)
{
    auto* store = dynamic_cast<CMarketBookstore*>(B().Build(
        "MarketBookstore", "StoreFixture", PauseRoom("[SETUPINV]\ninv = 4\npause = 1\n", false)));
    ASSERT_NE(store, nullptr);
    Item("PAUSE_START")->SetVisible(true);
    B().Frame(16);
    EXPECT_GT(store->GetElapsed(), 0.5f);
    const auto record = B().Save();
    room_record_test::ExpectRoundTrip(*store);

    store->Reset();
    EXPECT_EQ(store->GetElapsed(), 0.f);
    store->Enter(nullptr);
    Item("PAUSE_START")->SetVisible(true);
    B().Frame(16);
    EXPECT_FALSE(Shows("PAUSE_END"));

    // The saved wait goes on where it stood; a wait that is no number is refused.
    ASSERT_TRUE(B().Load(record));
    EXPECT_TRUE(store->IsStarted());
    room_record_test::ExpectEveryCutRefused(*store, record, "CMarketBookstore", m_log.get());
    const size_t n = record.size();
    room_record_test::ExpectFlipsRefused(
        *store, record, { { n - 5, 2 } }, "CMarketBookstore", m_log.get());
    auto nan = record;
    nan[n - 4] = 0x00;
    nan[n - 3] = 0x00;
    nan[n - 2] = 0xC0;
    nan[n - 1] = 0x7F;
    EXPECT_FALSE(B().Load(nan));
    EXPECT_EQ(B().Save(), record);
}

TEST_F(PauseRoomTest, ABookstorePauseThatIsNoNumberIsNoWait)
{
    auto* store = dynamic_cast<CMarketBookstore*>(B().Build(
        "MarketBookstore", "StoreFixture", PauseRoom("[SETUPINV]\ninv = 4\npause = nan\n", false)));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetPauseLength(), 0.f);
    Item("PAUSE_START")->SetVisible(true);
    B().Frame(2);
    EXPECT_TRUE(Shows("PAUSE_END"));
}

} // namespace
