// The demo's one case, "Lodge", played through the whole program by two scripts over the demo
// folder itself: the first from a new profile to a save and exit, the second, after the program
// ended and started again, from the saved game to the credits and Exit.
#include "game/Seekplay/gamesave_fixture.h"
#include "play_script_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class PlayLodge : public play_script_test::ScriptedPlay {
protected:
    PlayLodge()
        : ScriptedPlay(VEXO_DEMO_DIR)
    {
        m_splashScreens = true;
    }

    gamesave_test::SaveFile Saved() const
    {
        return gamesave_test::ParseSave(vexo_test::readFile(SaveFile()));
    }
};

bool Holds(const gamesave_test::Record& record, const std::string& text)
{
    return std::search(record.payload.begin(), record.payload.end(), text.begin(), text.end())
        != record.payload.end();
}

TEST_F(PlayLodge, FromANewProfileThroughASaveAndARestartToTheCredits)
{
    ASSERT_TRUE(RunScript("lodge_first_run.play").ok);

    // The save holds the whole game's records in their order: the controller naming the case,
    // the dialogs, Veska's inventory with the key, every room of the game, then the case.
    gamesave_test::SaveFile save = Saved();
    EXPECT_EQ(save.kind, CSpyMain::kSaveKind);
    EXPECT_EQ(save.Names(),
        (std::vector<std::string> { "<SpyMain>", "<TipEvents>", "<tip_manager>",
            "<SeekplayInterface>", "<DialogMessage>", "Inventory : Veska", "<Personage:Veska",
            "<PersonagesManager>", "SpyObjManager : GlobalMap", "SpyItemManager : GlobalMap",
            "CSpyEventsManager : GlobalMap", "GlobalMap : GlobalMap", "SpyObjManager : InvCards",
            "SpyItemManager : InvCards", "CSpyEventsManager : InvCards", "InvCards : InvCards",
            "SpyObjManager : LodgeCabinet", "SpyItemManager : LodgeCabinet",
            "CSpyEventsManager : LodgeCabinet", "RoomBase : LodgeCabinet",
            "SpyObjManager : LodgeGarden", "SpyItemManager : LodgeGarden",
            "CSpyEventsManager : LodgeGarden", "RoomBase : LodgeGarden",
            "SpyObjManager : LodgeHall", "SpyItemManager : LodgeHall",
            "CSpyEventsManager : LodgeHall", "RoomBase : LodgeHall", "RoomsManager : Lodge",
            "CSpyEventsManager : Lodge", "Investigation : Lodge" }));
    ASSERT_NE(save.Find("<SpyMain>"), nullptr);
    EXPECT_TRUE(Holds(*save.Find("<SpyMain>"), "Lodge"));
    ASSERT_NE(save.Find("Inventory : Veska"), nullptr);
    EXPECT_TRUE(Holds(*save.Find("Inventory : Veska"), "Key"));
    EXPECT_FALSE(Holds(*save.Find("Inventory : Veska"), "Lantern"));
    CSpyMain record;
    ASSERT_TRUE(LoadSavedController(record));
    EXPECT_EQ(record.GetInvestigationName(), "Lodge");

    ASSERT_TRUE(RestartProgram());
    ASSERT_TRUE(RunScript("lodge_second_run.play").ok);
    EXPECT_EQ(Play().GetStartMode(), CSpyMain::kContinue);
    // The game's end was saved before the credits.
    ASSERT_TRUE(LoadSavedController(record));
    EXPECT_EQ(record.GetInvestigationName(), CSpyMain::kEndGame);

    // Nothing either run did found a file, picture, sound, text, widget, item, room or font
    // missing.
    ExpectNoFaultLogged({});
}

} // namespace
