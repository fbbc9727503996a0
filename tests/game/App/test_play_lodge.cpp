// The demo's first case, "Lodge", played through the whole program by two scripts over the demo
// folder itself: the first from a new profile to a save and exit, the second, after the program
// ended and started again, from the saved game through the Lodge's end and the Workshop's letter
// desk, solved by play, to the credits and Exit. The case's steps keep
// their order: the key does not turn in the chest before the hall's search is complete, the door
// stays chained until the note is taken, and the garden's place on the travel map opens only once
// Veska has come through the door.
#include "Seekplay/Dialogs/DialogMessage.h"
#include "Seekplay/Dialogs/DialogsManager.h"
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

    // Every frame the scripts run, the message Veska says at the bottom of the screen is noted
    // once as it comes up: what the player is told, in order.
    void RunFrame() override
    {
        ScriptedPlay::RunFrame();
        CDialogMessage& message = Play().GetDialogs().GetMessageDialog();
        const bool shown = message.IsVisible();
        if (shown && (!m_messageShown || message.GetKey() != m_told.back()))
            m_told.push_back(message.GetKey());
        m_messageShown = shown;
    }

    // Whether the messages came up in this order, others between them allowed.
    bool ToldInOrder(const std::vector<std::string>& keys) const
    {
        auto at = m_told.begin();
        for (const std::string& key : keys) {
            at = std::find(at, m_told.end(), key);
            if (at == m_told.end())
                return false;
            ++at;
        }
        return true;
    }

    std::vector<std::string> m_told;
    bool m_messageShown = false;
};

std::string Joined(const std::vector<std::string>& keys)
{
    std::string text;
    for (const std::string& key : keys)
        text += (text.empty() ? "" : ", ") + key;
    return text;
}

bool Holds(const gamesave_test::Record& record, const std::string& text)
{
    return std::search(record.payload.begin(), record.payload.end(), text.begin(), text.end())
        != record.payload.end();
}

TEST_F(PlayLodge, FromANewProfileThroughASaveAndARestartToTheCredits)
{
    ASSERT_TRUE(RunScript("lodge_first_run.play").ok);
    // Before the search, the locked chest and the chained door say so when clicked, and the key
    // held to the chest does not turn: Veska says why.
    EXPECT_TRUE(ToldInOrder({ "chest_locked", "door_chained", "key_not_yet" })) << Joined(m_told);
    EXPECT_EQ(std::count(m_told.begin(), m_told.end(), "key_success"), 0) << Joined(m_told);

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
    m_told.clear();
    ASSERT_TRUE(RunScript("lodge_second_run.play").ok);
    // After "Search complete" the key turns; the opened chest leaves the door chained until the
    // note is taken.
    EXPECT_TRUE(ToldInOrder({ "key_success", "door_chained", "note_about" })) << Joined(m_told);
    EXPECT_EQ(std::count(m_told.begin(), m_told.end(), "key_not_yet"), 0) << Joined(m_told);
    // The Workshop, the last case started, followed the Lodge as the next of the chain; the
    // letter desk's own message came after the Lodge's.
    EXPECT_EQ(Play().GetStartMode(), CSpyMain::kNextCase);
    EXPECT_TRUE(ToldInOrder({ "note_about", "msg_letter_over_desk", "msg_solved" }))
        << Joined(m_told);
    // The game's end was saved before the credits.
    ASSERT_TRUE(LoadSavedController(record));
    EXPECT_EQ(record.GetInvestigationName(), CSpyMain::kEndGame);

    // Nothing either run did found a file, picture, sound, text, widget, item, room or font
    // missing.
    ExpectNoFaultLogged({});
}

} // namespace
