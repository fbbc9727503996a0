// The demo's cards board as the player meets it in the second case: a collected card shows on its
// page, and a click on its thumbnail opens the big picture and comes back to the board.
#include "spymain_fixture.h"

#include "Seekplay/Dialogs/DialogInvCard.h"
#include "Seekplay/Rooms/InvCards.h"
#include "Seekplay/Rooms/RoomsManager.h"

#include <gtest/gtest.h>

namespace {

using spymain_test::SpyMainTest;

class DemoCardsTest : public SpyMainTest {
protected:
    int32_t ClickBoardItem(const std::string& name)
    {
        ClickItem(BoardItem(name));
        return m_spy->GetInvestigation().GetState();
    }
    CSpyItem* BoardItem(const std::string& name)
    {
        return m_spy->GetRoomsManager().GetItemInRoom("InvCards", name);
    }
};

TEST_F(DemoCardsTest, TheSignatureCardOpensItsBigPictureFromTheBoard)
{
    Boot();
    m_spy->ContinuePlay();
    ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
    ASSERT_TRUE(m_spy->NextInvestigation());
    ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
    CInvestigation& investigation = m_spy->GetInvestigation();
    ASSERT_EQ(investigation.GetName(), "Demo2");
    for (int i = 0; i < 50 && investigation.GetState() != CInvestigation::kPlayRoom; ++i)
        Frame();
    ASSERT_EQ(investigation.GetState(), CInvestigation::kPlayRoom);

    auto* board = dynamic_cast<CInvCards*>(m_spy->GetRoomsManager().GetRoom("InvCards"));
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->OpenNewCard("Signature", "Demo2"));
    Click("SeekplayInterface", "Clues");
    ASSERT_EQ(investigation.GetState(), CInvestigation::kPlayCards);
    ClickBoardItem("OpenPage1");
    ASSERT_TRUE(BoardItem("ICO_Signature")->IsVisible());
    EXPECT_FALSE(BoardItem("ICO_Letter")->IsVisible());

    EXPECT_EQ(ClickBoardItem("ICO_Signature"), CInvestigation::kInvCard);
    EXPECT_TRUE(m_spy->GetDialogs().GetInvCard().IsVisible());
    Click("InvCard", "Continue");
    Frame();
    EXPECT_EQ(investigation.GetState(), CInvestigation::kPlayCards);
    EXPECT_TRUE(BoardItem("ICO_Signature")->IsVisible());
    EXPECT_FALSE(m_log->contains("Not find investigation card"));
}

} // namespace
