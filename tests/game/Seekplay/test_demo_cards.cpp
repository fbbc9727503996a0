// The demo's cards board as the player meets it in the second case: the board opens on the page
// of the collected card with that page's tab marked, a click on its thumbnail opens the big picture
// centred in the card dialog, above its Continue button and clear of the caption under it, and
// Continue comes back to the board.
#include "spymain_fixture.h"

#include "Seekplay/Dialogs/DialogInvCard.h"
#include "Seekplay/Rooms/InvCards.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using spymain_test::SpyMainTest;

struct Box {
    int left, top, right, bottom;
    bool Overlaps(const Box& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

Box BoxOf(const aRect& r)
{
    return { r.x, r.y, r.x + r.width, r.y + r.height };
}

class DemoCardsTest : public SpyMainTest {
protected:
    Box WidgetBox(const std::string& window, const std::string& name)
    {
        GUI::Widget* parent = m_gui->GetRoot()->FindChild(window, true);
        GUI::Widget* widget = parent ? parent->FindChild(name, true) : nullptr;
        EXPECT_NE(widget, nullptr) << window << "/" << name;
        return widget ? BoxOf(widget->GetAbsoluteRect()) : Box {};
    }
    // The board's items of the page (its Group) as they lie on the board.
    std::vector<Box> PageBoxes(const std::string& page)
    {
        std::vector<Box> boxes;
        for (const char* name : { "PAGE1_OPENED", "PAGE2_OPENED", "ICO_Signature", "ICO_Letter",
                 "ICO_Note", "CLOSE_Page1", "CLOSE_Page2" }) {
            const CSpyItem* item = BoardItem(name);
            if (item && item->GetGroup() == page)
                boxes.push_back(BoxOf(item->GetRect()));
        }
        return boxes;
    }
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
    // The board opens on the card's page, its tab marked; the other page is closed.
    EXPECT_TRUE(BoardItem("PAGE1_OPENED")->IsVisible());
    EXPECT_TRUE(BoardItem("ICO_Signature")->IsVisible());
    EXPECT_TRUE(BoardItem("PAGE1_TAB")->IsVisible());
    EXPECT_FALSE(BoardItem("PAGE2_TAB")->IsVisible());
    EXPECT_FALSE(BoardItem("ICO_Letter")->IsVisible());

    // The other page opens beside it, marking its own tab; the pages never cover each other.
    ClickBoardItem("OpenPage2");
    EXPECT_TRUE(BoardItem("PAGE2_OPENED")->IsVisible());
    EXPECT_TRUE(BoardItem("PAGE2_TAB")->IsVisible());
    EXPECT_TRUE(BoardItem("ICO_Signature")->IsVisible());
    for (const Box& one : PageBoxes("PAGE1"))
        for (const Box& two : PageBoxes("PAGE2"))
            EXPECT_FALSE(one.Overlaps(two));
    ClickBoardItem("CLOSE_Page2");
    EXPECT_FALSE(BoardItem("PAGE2_OPENED")->IsVisible());
    EXPECT_FALSE(BoardItem("PAGE2_TAB")->IsVisible());

    EXPECT_EQ(ClickBoardItem("ICO_Signature"), CInvestigation::kInvCard);
    EXPECT_TRUE(m_spy->GetDialogs().GetInvCard().IsVisible());
    // The picture stands centred in its panel, above Continue, and leaves the caption's place
    // (the message under the room) clear, both of the panel and of the dim.
    const Box card = WidgetBox("InvCard", "InvCardArea");
    const Box panel = WidgetBox("InvCard", "InvCardPanel");
    const Box button = WidgetBox("InvCard", "Continue");
    const Box caption = BoxOf(m_gui->GetRoot()->FindChild("Message", true)->GetArea());
    EXPECT_EQ(card.left - panel.left, panel.right - card.right);
    EXPECT_GT(card.top, panel.top);
    EXPECT_LT(card.bottom, button.top);
    EXPECT_LT(button.bottom, panel.bottom);
    EXPECT_FALSE(panel.Overlaps(caption));
    for (const char* dim :
        { "InvCardDimAbove", "InvCardDimLeft", "InvCardDimRight", "InvCardDimBelow" })
        EXPECT_FALSE(WidgetBox("InvCard", dim).Overlaps(caption)) << dim;
    // Without a message (the card was opened from the board) the caption's place is dimmed with
    // the rest, not left an empty box; a message shown over the card has its place clear.
    GUI::Widget* captionDim = m_gui->GetRoot()->FindChild("InvCardDimMessage", true);
    ASSERT_NE(captionDim, nullptr);
    auto& message = m_spy->GetDialogs().GetMessageDialog();
    Frame();
    EXPECT_EQ(captionDim->IsVisible(), !message.IsVisible());
    message.Hide();
    for (int i = 0; i < 100 && message.IsVisible(); ++i)
        Frame();
    ASSERT_FALSE(message.IsVisible());
    Frame();
    EXPECT_TRUE(captionDim->IsVisible());
    EXPECT_EQ(WidgetBox("InvCard", "InvCardDimMessage").left, caption.left);
    EXPECT_EQ(WidgetBox("InvCard", "InvCardDimMessage").right, caption.right);
    EXPECT_EQ(WidgetBox("InvCard", "InvCardDimMessage").top, caption.top);
    EXPECT_EQ(WidgetBox("InvCard", "InvCardDimMessage").bottom, caption.bottom);
    m_spy->GetDialogs().ShowMessage("save_damaged", "", true);
    Frame();
    EXPECT_FALSE(captionDim->IsVisible());
    Click("InvCard", "Continue");
    Frame();
    EXPECT_EQ(investigation.GetState(), CInvestigation::kPlayCards);
    EXPECT_TRUE(BoardItem("ICO_Signature")->IsVisible());
    EXPECT_FALSE(m_log->contains("Not find investigation card"));
}

} // namespace
