// The investigation's lifecycle over the small case "Mini": loading its settings, rooms and texts,
// linking it after the load, starting it fresh and entering it, and what a damaged or incomplete
// case does instead of starting.
#include "game/Seekplay/investigation_fixture.h"

#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"

#include <cmath>

namespace {

using investigation_test::InvestigationTest;

// Takes the case through the order it needs: Wire, Load, Link, Start, Entry, with the state
// checked after each. Link and Entry are asserted rather than expected because the lines after
// them rely on what those calls set up.
TEST_F(InvestigationTest, ACaseIsLoadedLinkedStartedAndEnteredInItsStartRoom)
{
    Wire();
    EXPECT_EQ(Inv().GetState(), CInvestigation::kWired);
    Load();
    EXPECT_EQ(Inv().GetState(), CInvestigation::kLoaded);
    EXPECT_EQ(Inv().GetName(), "Mini");
    EXPECT_EQ(Inv().GetFolder(), kFolder);
    EXPECT_EQ(Inv().GetStartRoom(), "Hall");
    EXPECT_TRUE(Logged("Load investigation: Mini"));
    EXPECT_TRUE(m_rooms->HasRoom("Lens"));

    // Personages exist only from here on: Load reads the settings and makes the rooms, but the
    // personage list stays empty until Link.
    ASSERT_TRUE(Inv().Link());
    EXPECT_EQ(Inv().GetState(), CInvestigation::kLinked);
    ASSERT_NE(m_personages->GetPersonage("Veska"), nullptr);

    // A count put in beforehand, so that the check below shows Start setting it to kStartHints and
    // not just leaving it alone.
    Panel().SetHintsCount(1);
    Inv().Start(false);
    EXPECT_EQ(Inv().GetState(), CInvestigation::kStarted);
    EXPECT_EQ(Inv().GetReturnState(), -1);
    EXPECT_EQ(Panel().GetHintsCount(), CInvestigation::kStartHints);
    ASSERT_NE(m_personages->GetCurrentPersonage(), nullptr);
    EXPECT_EQ(m_personages->GetCurrentPersonage()->GetName(), "Veska");
    EXPECT_EQ(Panel().GetPersonage(), "Veska");
    // Compares addresses: the panel holds a pointer to the personage's own inventory, which is why
    // unloading has to clear it.
    EXPECT_EQ(Panel().GetCurrentInventory(), &m_personages->GetCurrentPersonage()->GetInventory());

    ASSERT_TRUE(Inv().Entry());
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Hall"));
    EXPECT_EQ(Room("Hall").GetState(), CRoomBase::kPlaying);
    EXPECT_TRUE(Panel().IsVisible());
    EXPECT_FALSE(Panel().IsBackVisible());
    EXPECT_FALSE(Panel().IsMapEnabled()); // no map in this case
    EXPECT_FALSE(Panel().IsCluesEnabled());
}

TEST_F(InvestigationTest, RoomsAreCentredInTheRoomAreaAtTheRightOfTheScreen)
{
    Play();
    // The area is flush with the right edge of a 1024 pixel wide screen, so it starts at 1024 -
    // 845 = 179, and it takes the full height of 768.
    const aRect area = Inv().GetRoomArea();
    EXPECT_EQ(area.x, 1024 - 845);
    EXPECT_EQ(area.width, 845);
    EXPECT_EQ(area.height, 768);
    // Positions are in screen coordinates, so each x includes the area's left edge of 179. The
    // lens, 400 x 300, gets y = (768 - 300) / 2 = 234; the drawer, 200 x 150, gets x = 179 + (845
    // - 200) / 2 = 179 + 322 and y = (768 - 150) / 2 = 309.
    const struct {
        const char* room;
        float x, y;
    } cases[] = {
        { "Hall", 179.f, 0.f }, // as large as the area
        { "Lens", 179.f + 222.f, 234.f }, // (845 - 400) / 2 rounds down
        { "Drawer", 179.f + 322.f, 309.f },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Room(c.room).GetPosition().x, c.x) << c.room;
        EXPECT_EQ(Room(c.room).GetPosition().y, c.y) << c.room;
    }
}

TEST_F(InvestigationTest, IntroFadeTimesAreReadAsSpeedsAndATimeNotAboveZeroAsOneSecond)
{
    // The speed is 1 / time, so 0.5 s gives 2 per second and 4 s gives 0.25. An infinite time
    // would give speed 0, a fade that never ends, so it falls back to 1 as zero, negative and
    // unreadable values do. A missing key gets the same default, but silently.
    const struct {
        const char* value; // "" leaves the key out
        float speed;
        bool logged;
    } cases[] = {
        { "", 1.f, false },
        { "0.5", 2.f, false },
        { "4", 0.25f, false },
        { "0", 1.f, true },
        { "-2", 1.f, true },
        { "nan", 1.f, true },
        { "inf", 1.f, true },
        { "soon", 1.f, true },
    };
    Wire();
    for (const auto& c : cases) {
        std::string intro = "[Intro]\nFont = sys_b\n";
        // Both keys get the same value, so each row checks the title's and the name's speed alike.
        if (*c.value)
            intro += std::string("TitleTime = ") + c.value + "\nNameTime = " + c.value + "\n";
        WriteSettings("[Main]\nStartRoom = Hall\n" + intro);
        // The old capture is destroyed before the new one is made; assigning alone would build the
        // second while the first still existed. A fresh capture keeps one row's message from
        // counting for the next.
        m_log.reset();
        m_log = std::make_unique<vexo_test::LogCapture>();
        Inv().Load("gamedata:_Investigations/", "Mini");
        const CInvestigation::Intro& read = Inv().GetIntro();
        EXPECT_TRUE(read.present) << c.value;
        EXPECT_FLOAT_EQ(read.titleSpeed, c.speed) << c.value;
        EXPECT_FLOAT_EQ(read.nameSpeed, c.speed) << c.value;
        EXPECT_TRUE(std::isfinite(read.titleSpeed)) << c.value;
        EXPECT_EQ(Logged("is not above 0"), c.logged) << c.value;
    }
    // A pause that is no number would never end.
    WriteSettings("[Main]\nStartRoom = Hall\n[Intro]\nPauseTime = nan\n");
    Inv().Load("gamedata:_Investigations/", "Mini");
    // Unlike the two fades, the pause is kept as a time in seconds, not turned into a speed.
    EXPECT_FLOAT_EQ(Inv().GetIntro().pauseTime, 1.f);
    WriteSettings("[Main]\nStartRoom = Hall\n");
    // Loads over a case that had an intro: without the section, nothing of the earlier one may
    // remain.
    Inv().Load("gamedata:_Investigations/", "Mini");
    EXPECT_FALSE(Inv().GetIntro().present);
}

TEST_F(InvestigationTest, TheTextFileComesFromTheCaseFolderOnlyForTheGamesLanguage)
{
    Wire();
    const struct {
        const char* key; // InternalLanguage, "" for none
        bool local;
    } cases[] = { { "", false }, { "English", true }, { "english", false }, { "German", false } };
    // The key has to match the language's name exactly, case included: "english" is treated like a
    // foreign language or no key at all, and the text then comes from the language: path.
    for (const auto& c : cases) {
        std::string main = "[Main]\nStartRoom = Hall\n";
        if (*c.key)
            main += std::string("InternalLanguage = ") + c.key + "\n";
        WriteSettings(main);
        Inv().Load("gamedata:_Investigations/", "Mini");
        EXPECT_EQ(Inv().IsLocalTexts(), c.local) << c.key;
        EXPECT_EQ(Inv().GetTextFile(),
            c.local ? std::string(kFolder) + "Locale/investigation.txt"
                    : std::string("language:_Investigations/Mini/investigation.txt"))
            << c.key;
    }
}

TEST_F(InvestigationTest, UnloadingReleasesTheCaseAndThePanelForgetsThePersonagesStrip)
{
    Play();
    ASSERT_NE(Panel().GetCurrentInventory(), nullptr);
    Inv().Unload();
    // Back to wired, not to constructed: another case can be loaded without wiring again.
    EXPECT_EQ(Inv().GetState(), CInvestigation::kWired);
    EXPECT_EQ(Inv().GetCurrentRoom(), nullptr);
    EXPECT_FALSE(m_rooms->HasRoom("Hall"));
    EXPECT_TRUE(m_personages->GetPersonages().empty());
    // It pointed into a personage just released; the panel, shown between cases, draws it.
    EXPECT_EQ(Panel().GetCurrentInventory(), nullptr);
    EXPECT_EQ(Panel().GetPersonageTaskGroups(), nullptr);
    EXPECT_EQ(Inv().GetName(), "");
}

TEST_F(InvestigationTest, LoadingACaseWhileOneIsPlayedLeavesAndReleasesTheFirst)
{
    Play();
    // A mark on the first hall: the allocator may well give the new hall the same address.
    ASSERT_NE(Room("Hall").GetItemManager().CreateEmptyItem(
                  SItemFullId("Hall", "FirstHallMark"), aVector2 {}, 1, 1, false),
        nullptr);
    // No Unload is called first; Load has to leave the played case itself, or rooms and personages
    // of the first would linger.
    Inv().Load("gamedata:_Investigations/", "Mini");
    EXPECT_EQ(Inv().GetState(), CInvestigation::kLoaded);
    EXPECT_EQ(Inv().GetCurrentRoom(), nullptr);
    // The hall was removed and made again.
    EXPECT_TRUE(m_rooms->HasRoom("Hall"));
    EXPECT_FALSE(m_rooms->GetRoom("Hall")->GetItemManager().HasItem("FirstHallMark"));
    EXPECT_TRUE(m_personages->GetPersonages().empty());
}

TEST_F(InvestigationTest, BeforeWiringLoadOnlyNamesTheCase)
{
    // Code that drives a case's rooms without a controller needs the names only.
    CInvestigation standalone;
    standalone.Load("gamedata:_Investigations/", "Mini");
    EXPECT_EQ(standalone.GetState(), CInvestigation::kConstructed);
    EXPECT_EQ(standalone.GetName(), "Mini");
    EXPECT_EQ(standalone.GetFolder(), kFolder);
    EXPECT_TRUE(m_rooms->GetRooms().empty());
}

TEST_F(InvestigationTest, ACaseThatCannotBePlayedIsReportedInsteadOfStarted)
{
    // One way for a case to fail. "layout" names the panel window to leave out, "" for none;
    // "links" tells whether the fault shows in Link or only later in Entry.
    struct Case {
        const char* what;
        std::string settings;
        std::string layout;
        bool links;
        const char* logged;
    };
    const std::string good = "[Personages]\nPersonagesList = Veska\nStartPersonages = Veska\n";
    const Case cases[] = {
        { "missing start room", "[Main]\nStartRoom = Attic\n" + good, "", true,
            "Not find start room 'Attic'." },
        { "no start room, no map", good, "", true, "Not exist map and not define start room!" },
        { "no personages", "[Main]\nStartRoom = Hall\n", "", false, "has no personages to play" },
        { "no inventory area", "[Main]\nStartRoom = Hall\n" + good, "InventoryArea", false,
            "cannot be played" },
    };
    for (const Case& c : cases) {
        // Each row needs its own layout, wiring and log, so the fixture is rebuilt by hand. The
        // framework's own SetUp and TearDown still pair up around the loop.
        TearDown();
        SetUp();
        WriteSettings(c.settings);
        Wire(panel_test::FullLayout(c.layout) + investigation_test::DialogWindows());
        Load();
        EXPECT_EQ(Inv().Link(), c.links) << c.what;
        // A fault in the rooms passes Link and Start, and Entry then returns false without
        // changing the state or choosing a room. Missing personages or panel windows already stop
        // Link, which leaves the case loaded.
        if (c.links) {
            Inv().Start(false);
            EXPECT_FALSE(Inv().Entry()) << c.what;
            EXPECT_EQ(Inv().GetState(), CInvestigation::kStarted) << c.what;
            EXPECT_EQ(Inv().GetCurrentRoom(), nullptr) << c.what;
        } else {
            EXPECT_EQ(Inv().GetState(), CInvestigation::kLoaded) << c.what;
        }
        EXPECT_TRUE(Logged(c.logged)) << c.what;
    }
}

} // namespace
