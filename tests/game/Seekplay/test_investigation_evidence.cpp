// The evidence box as the case plays it: the panel's evidence command opens it from a room or
// from the travel map and Back returns there; a piece of evidence picked in a room opens its item
// in the box; a card picked without a thumbnail on the board is reported and kept from the bag.
#include "Seekplay/Rooms/InvDockets.h"
#include "game/Seekplay/Rooms/mapcards_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mapcards_test::MapCardsTest;
using spyitem_test::Object;
using spyitem_test::Section;

// No widget of the panel sends the evidence command: the test puts the code where a click would.
struct PanelCode : CDialogSeekplayPanel {
    static void Set(CDialogSeekplayPanel& panel, int32_t code)
    {
        panel.*(&PanelCode::m_state) = code;
    }
};

// The case "Mini" with the close-up "Box" made the evidence box (named by InvDocketsRoom) and
// holding the hall's two pieces of evidence, closed.
class EvidenceBoxTest : public MapCardsTest {
protected:
    void Start(const std::string& hallScript = std::string())
    {
        const std::string data = "GameData/_Locations/CloseUps/Box/";
        m_dir.write(data + "room.ini",
            Section("Room", { { "Class", "EvidenceBox" }, { "RoomSize", "640 440" } }));
        m_dir.write(data + "items.ini",
            Section("Proof", { { "Object", "proof" }, { "Visible", "0" } })
                + Section("Note", { { "Object", "note" }, { "Visible", "0" } }));
        m_dir.write("Language/_Locations/CloseUps/Box/objects.ini",
            Object("proof", 10, 10, 40, 30) + Object("note", 80, 10, 40, 30));
        if (!hallScript.empty())
            m_dir.write("GameData/_Investigations/Mini/Hall/Veska.ai", hallScript);
        WriteSettings("[Main]\nStartRoom = Hall\nInvDocketsRoom = Box\n"
                      "[Personages]\nPersonagesList = Veska\nStartPersonages = Veska\n");
        PlayShared();
        ASSERT_NE(Inv().GetInvDocketsRoom(), nullptr);
        ASSERT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    }
    CInvDockets& Box() const { return *Inv().GetInvDocketsRoom(); }
    int32_t Command(int32_t code)
    {
        PanelCode::Set(Panel(), code);
        return Frame();
    }
};

} // namespace

TEST_F(EvidenceBoxTest, TheEvidenceCommandOpensTheBoxAndBackReturnsToTheRoomOrTheMap)
{
    Start();
    CRoomBase* hall = m_rooms->GetRoom("Hall");
    CRoomBase* map = m_rooms->GetRoom("GlobalMap");
    const struct {
        const char* from;
        int32_t state;
        CRoomBase* room;
    } cases[] = {
        { "a room", CInvestigation::kPlayRoom, hall },
        { "the map", CInvestigation::kPlayMap, map },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        if (c.room == map) {
            EXPECT_EQ(Command(CDialogSeekplayPanel::kCommandMap), CInvestigation::kPlayMap);
        }
        ASSERT_EQ(Inv().GetCurrentRoom(), c.room);

        EXPECT_EQ(Command(CInvestigation::kCommandEvidence), CInvestigation::kPlayEvidenceBox);
        EXPECT_EQ(Inv().GetCurrentRoom(), &Box());
        EXPECT_TRUE(Box().IsActive());
        EXPECT_FALSE(c.room->IsActive());
        EXPECT_TRUE(Panel().IsBackVisible());

        // Back fades out of the box first.
        ClickFrame("Back");
        RunWhile(CInvestigation::kCloseUpFadeOut);
        EXPECT_EQ(Inv().GetState(), c.state);
        EXPECT_EQ(Inv().GetCurrentRoom(), c.room);
        EXPECT_TRUE(c.room->IsActive());
        EXPECT_FALSE(Box().IsActive());
    }
}

TEST_F(EvidenceBoxTest, PickedEvidenceIsOpenedInTheBoxUntilThePlayerLooks)
{
    Start();
    for (const char* evidence : { "Note", "Proof" }) {
        SCOPED_TRACE(evidence);
        ASSERT_FALSE(Box().GetItem(evidence)->IsVisible());
        Room("Hall").Pick(Item("Hall", evidence));
        EXPECT_EQ(Frame(), CInvestigation::kPickEvidence);
        EXPECT_EQ(ClickFrame("Continue", "PickEvidence"), CInvestigation::kPlayRoom);
        EXPECT_TRUE(Box().GetItem(evidence)->IsVisible());
        EXPECT_TRUE(Box().IsNewItem());
        EXPECT_TRUE(Panel().IsNewEvidence());
    }
    EXPECT_EQ(Box().GetClosedItemsCount(), 0u);

    // Looking into the box clears both markers; the pieces stay open.
    Command(CInvestigation::kCommandEvidence);
    EXPECT_FALSE(Box().IsNewItem());
    EXPECT_FALSE(Panel().IsNewEvidence());
    EXPECT_TRUE(Box().GetItem("Note")->IsVisible());
}

TEST_F(EvidenceBoxTest, ACardPickedWithoutAThumbnailIsReportedAndNotBagged)
{
    // The key is a card here, and the board has no thumbnail nor picture for it.
    Start("[Key]\nAbout = key_about\nClickUse = INVCARD\n");
    Room("Hall").Pick(Item("Hall", "Key"));
    EXPECT_EQ(Frame(), CInvestigation::kPlayRoom);
    EXPECT_EQ(CountLogged("CRoomBase::PutPickedItemToInventory(). Not open investigation card "
                          "'Key'."),
        1u);
    EXPECT_FALSE(Item("Hall", "Key")->IsVisible());
    EXPECT_FALSE(m_personages->GetCurrentPersonage()->GetInventory().HasItem("Key"));
    EXPECT_FALSE(Board().IsNewCard());
}
