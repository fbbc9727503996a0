/*
 * Exercises the card board CInvCards: collecting cards, opening and closing its pages, showing a
 * big picture in the dialog, resetting, saving and loading. A card "Alpha" has the thumbnail item
 * "ICO_Alpha", whose UserData holds the name of the case it was collected in and is empty until
 * then; page clicks and resets work from that value. The fixture tests write the picture files
 * they need and then call PlayShared, which gives them a board in play. Markers for new cards
 * exist twice, on the board and on the panel, and are checked side by side. The last two tests
 * compare saved bytes, so that a refused load must leave no trace.
 */
#include "Seekplay/Rooms/InvCards.h"

#include "Seekplay/Personage.h"
#include "game/Seekplay/Rooms/mapcards_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"
#include "gfx/a_image.h"
#include "gui/a_staticimage.h"
#include "kernel/a_saveload.h"
#include "vexo/gfx/image_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using mapcards_test::MapCardsTest;

// Given to both BeginSave and LoadFromMemory, so the load asks for the kind the save wrote.
constexpr int32_t kSaveKind = 255;

class InvCardsTest : public MapCardsTest {
protected:
    // Which items of the board show, among the names.
    std::vector<std::string> Shown(const std::vector<std::string>& names) const
    {
        // The result keeps the order of `names`, so expected lists follow kPages: ICO_Alpha stands
        // before PAGE1_OPENED. Each name must be an item of the board, as the pointer is used
        // unchecked.
        std::vector<std::string> shown;
        for (const std::string& name : names)
            if (BoardItem(name)->IsVisible())
                shown.push_back(name);
        return shown;
    }
};

// The first three belong to page 1, the rest to page 2. Ornament is on page 2 too, but shows
// before any page is opened.
const std::vector<std::string> kPages
    = { "ICO_Card", "ICO_Alpha", "PAGE1_OPENED", "ICO_Beta", "PAGE2_OPENED", "Ornament" };

} // namespace

TEST(InvCards, TheRegisteredCreatorMakesABoardWithoutInventory)
{
    std::unique_ptr<CRoomBase> room(aObjFactory<CRoomBase>::Create("InvCards"));
    ASSERT_NE(room, nullptr);
    EXPECT_NE(dynamic_cast<CInvCards*>(room.get()), nullptr);
    EXPECT_EQ(room->GetClassName(), "InvCards");
    // Neither Init nor Create has run here, so the property comes from construction alone.
    EXPECT_FALSE(room->GetPropertys().m_inventoryUsable);
}

TEST_F(InvCardsTest, PagesOpenAndCloseAndShowOnlyCollectedCards)
{
    PlayShared();
    ASSERT_TRUE(Inv().OpenInvCards());
    ASSERT_EQ(Inv().GetState(), CInvestigation::kPlayCards);
    EXPECT_FALSE(Panel().IsCluesEnabled());
    EXPECT_TRUE(Panel().IsBackVisible());
    EXPECT_EQ(Shown(kPages), std::vector<std::string> { "Ornament" });

    // A card collected while its page is closed waits for the page.
    EXPECT_TRUE(Board().OpenNewCard("Alpha", "Mini"));
    // The second argument is kept as the thumbnail's UserData. Being non-empty, it is what lets
    // the opener show the thumbnail later.
    EXPECT_EQ(BoardItem("ICO_Alpha")->GetUserData(), "Mini");
    EXPECT_FALSE(BoardItem("ICO_Alpha")->IsVisible());
    EXPECT_TRUE(Board().IsNewCard());
    EXPECT_TRUE(Panel().IsNewCard());
    EXPECT_FALSE(Logged("CSpyItemManager::GetItem(). Cannot find item"));

    // The opener shows the page's items that carry a UserData; the other page stays.
    ClickItem(BoardItem("OpenPage1"));
    // ICO_Card stays hidden because nobody has collected it. PAGE1_OPENED is no card, yet it
    // shows, since its UserData is "page".
    EXPECT_EQ(
        Shown(kPages), (std::vector<std::string> { "ICO_Alpha", "PAGE1_OPENED", "Ornament" }));
    // An opener is used up by its click; a thumbnail would move the board to kItemPicked instead.
    EXPECT_EQ(Board().GetState(), CRoomBase::kPlaying);

    // Collected while the page is open: shown at once.
    EXPECT_TRUE(Board().OpenNewCard("Card", "Other"));
    EXPECT_TRUE(BoardItem("ICO_Card")->IsVisible());

    // Page 2 opened: its ornament without a UserData goes.
    ClickItem(BoardItem("OpenPage2"));
    // ICO_Beta has not been collected and stays hidden. Opening page 2 does not close page 1, so
    // five of the six names are candidates and four show after Ornament goes.
    EXPECT_EQ(Shown(kPages),
        (std::vector<std::string> { "ICO_Card", "ICO_Alpha", "PAGE1_OPENED", "PAGE2_OPENED" }));
    // A closer hides every item of its page.
    ClickItem(BoardItem("CLOSE_Page1"));
    // Page 1 loses its three shown items, while page 2 stays as its opener left it, still without
    // Ornament.
    EXPECT_EQ(Shown(kPages), std::vector<std::string> { "PAGE2_OPENED" });

    // A card the board has no thumbnail for.
    EXPECT_FALSE(Board().OpenNewCard("Gamma", "Mini"));
    EXPECT_TRUE(Logged("CInvCards::OpenNewCard(). Not find thumbnail for card with name 'Gamma'."));
    EXPECT_EQ(Board().GetCardItem("Gamma"), nullptr);

    // Back enables Clues again and clears the fresh-reset flag.
    EXPECT_TRUE(Board().IsFreshReset());
    Board().Leave();
    EXPECT_TRUE(Panel().IsCluesEnabled());
    EXPECT_FALSE(Board().IsFreshReset());
    // Entering clears both new-card markers.
    Board().Enter(nullptr);
    EXPECT_FALSE(Board().IsNewCard());
    EXPECT_FALSE(Panel().IsNewCard());
    // Seeing the cards does not undo having collected them: this flag outlives both Leave and
    // Enter.
    EXPECT_TRUE(Board().HasCardsSinceReset());
}

TEST_F(InvCardsTest, ResettingForgetsOneCasesCardsOrTheWholeBoard)
{
    PlayShared();
    ASSERT_TRUE(Board().OpenNewCard("Alpha", "Mini"));
    ASSERT_TRUE(Board().OpenNewCard("Beta", "Earlier"));
    // With true, only cards whose UserData equals the given case are forgotten: Alpha ("Mini") is
    // emptied, Beta ("Earlier") is kept.
    Board().ResetCards(true, "Mini");
    EXPECT_EQ(BoardItem("ICO_Alpha")->GetUserData(), "");
    EXPECT_EQ(BoardItem("ICO_Beta")->GetUserData(), "Earlier");
    // Were this value cleared as well, the page's opener would no longer show the item.
    EXPECT_EQ(BoardItem("PAGE1_OPENED")->GetUserData(), "page"); // not a card
    // The new-card marker falls even though Beta is still collected; the since-reset flag stays
    // up.
    EXPECT_FALSE(Board().IsNewCard());
    EXPECT_TRUE(Board().HasCardsSinceReset());

    // The next case of the chain keeps the earlier cards; a new game forgets them.
    Inv().Start(true);
    EXPECT_EQ(BoardItem("ICO_Beta")->GetUserData(), "Earlier");
    Inv().Start(false);
    EXPECT_EQ(BoardItem("ICO_Beta")->GetUserData(), "");
    // A full reset ends with this pair of flags: fresh-reset up, cards-since-reset down. The
    // one-case reset above left the second one up.
    EXPECT_TRUE(Board().IsFreshReset());
    EXPECT_FALSE(Board().HasCardsSinceReset());

    // A board not made yet ignores it.
    CInvCards fresh;
    // This board has never been through Create and has no items to work on. The fresh-reset flag
    // staying down shows that the call returned before doing any part of a reset.
    fresh.ResetCards(false, "Mini");
    EXPECT_FALSE(fresh.IsFreshReset());
    EXPECT_FALSE(fresh.OpenNewCard("Alpha", "Mini"));
    EXPECT_EQ(fresh.GetBigImage("Alpha"), nullptr);
}

TEST_F(InvCardsTest, BigPicturesTryTheExtensionsInOrderEachInBothFolders)
{
    // Pictures told apart by width: png 12, jpg 16, jng 24 (data) or 32 (text).
    const struct {
        const char* name;
        std::vector<std::pair<std::string, bool>> files; // file, in the data folder
        uint16_t width;
    } cases[] = {
        { "png only", { { "png", true } }, 12 },
        { "jng over png", { { "png", true }, { "jng", true } }, 24 },
        { "text jng over data jpg", { { "jpg", true }, { "jng", false } }, 32 },
        { "data before text", { { "jng", true }, { "jng", false } }, 24 },
        { "jpg in the text folder", { { "png", true }, { "jpg", false } }, 16 },
        { "none", {}, 0 },
    };
    // Each case's card is named after its place in the table.
    const auto card = [](size_t index) { return "Case" + std::to_string(index); };
    for (size_t i = 0; i < std::size(cases); ++i) {
        for (const auto& [extension, data] : cases[i].files) {
            // The picture fixtures come out 8 pixels wide per unit of their argument: 2 gives 16,
            // 3 gives 24 and 4 gives 32. The two jng widths tell the data folder's file from the
            // text folder's.
            std::string bytes;
            if (extension == "png")
                bytes = vexo_test::makeSolidPng(12, 8, 0xFF00FF00u);
            else if (extension == "jpg")
                bytes = vexo_test::makeGreyJpeg(2);
            else
                bytes = vexo_test::makeGreyJng(data ? 3 : 4);
            WriteBigImage(card(i) + "." + extension, bytes, data);
        }
    }
    PlayShared();
    // The rows pin down the order jng, jpg, png, with data before text inside each extension.
    // "text jng over data jpg" expects 32, because both folders are searched for a jng before any
    // jpg is considered.
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A card's own name and its thumbnail's name must lead to the same picture.
        for (const std::string& name : { card(i), "ICO_" + card(i) }) {
            const std::shared_ptr<aImage> image = Board().GetBigImage(name);
            // No picture counts as width 0, which is what the "none" row expects.
            EXPECT_EQ(image ? image->getWidth() : 0, cases[i].width)
                << cases[i].name << " " << name;
        }
    }
}

TEST_F(InvCardsTest, ADamagedPictureIsNoPicture)
{
    // The jng comes first in the search order, so the damaged file is the one found. The good png
    // beside it must not step in for it.
    WriteBigImage("Card.jng", "not a picture");
    WriteBigImage("Card.png", vexo_test::makeSolidPng(12, 8, 0xFF00FF00u));
    PlayShared();
    EXPECT_EQ(Board().GetBigImage("Card"), nullptr);
}

TEST_F(InvCardsTest, ACardNameThatLeavesTheBoardsFoldersHasNoPicture)
{
    WriteBigImage("Card.png", vexo_test::makeSolidPng(12, 8, 0xFF00FF00u));
    PlayShared();
    // Shows that the picture can be found by its plain name, so each null below is due to the name
    // asked for.
    ASSERT_NE(Board().GetBigImage("Card"), nullptr);
    // Each name steps out through ".." and back to Card. In the third the step stands behind
    // "ICO_", so the name must also be refused when it carries the thumbnail prefix.
    for (const char* name : { "../BigImages/Card", "x/../Card", "ICO_../BigImages/Card" })
        EXPECT_EQ(Board().GetBigImage(name), nullptr) << name;
}

TEST_F(InvCardsTest, ACardPickedInARoomIsShownWithItsPictureThenCollected)
{
    WriteBigImage("Card.png", vexo_test::makeSolidPng(12, 8, 0xFF00FF00u));
    PlayShared();
    CSpyItem* card = Item("Hall", "Card");
    Room("Hall").Pick(card);
    // The pick happens in the room; the investigation's state is read from the frame that follows
    // it.
    EXPECT_EQ(Frame(), CInvestigation::kInvCard);
    // Remembers where Continue leads: the room here, the board when a thumbnail was clicked.
    EXPECT_EQ(Inv().GetReturnState(), CInvestigation::kPlayRoom);
    EXPECT_TRUE(m_dialogs->GetInvCard().IsVisible());
    EXPECT_TRUE(Panel().IsBlockWidgetVisible());
    auto* area = dynamic_cast<GUI::StaticImage*>(
        m_gui->GetRoot()->FindChild("InvCard", true)->FindChild("InvCardArea", true));
    ASSERT_NE(area, nullptr);
    // The area takes the width of the 12 x 8 picture, which shows that the picture really reached
    // the dialog.
    EXPECT_EQ(area->GetAbsoluteRect().width, 12);
    // Not collected before the dialog closes.
    EXPECT_EQ(BoardItem("ICO_Card")->GetUserData(), "");

    // Closing the dialog does the collecting: the thumbnail gets the running case's name, and the
    // card goes to the board instead of the personage's inventory.
    EXPECT_EQ(ClickFrame("Continue", "InvCard"), CInvestigation::kPlayRoom);
    EXPECT_FALSE(m_dialogs->GetInvCard().IsVisible());
    EXPECT_EQ(BoardItem("ICO_Card")->GetUserData(), "Mini");
    EXPECT_TRUE(Panel().IsNewCard());
    EXPECT_EQ(Room("Hall").GetState(), CRoomBase::kPlaying);
    EXPECT_FALSE(m_personages->GetCurrentPersonage()->GetInventory().HasItem("Card"));
    EXPECT_FALSE(Logged("Not open investigation card"));
}

TEST_F(InvCardsTest, AThumbnailClickShowsTheCardAndLeavesTheInventoryAlone)
{
    WriteBigImage("Alpha.jpg", vexo_test::makeGreyJpeg(2));
    PlayShared();
    ASSERT_TRUE(Board().OpenNewCard("Alpha", "Mini"));
    ASSERT_TRUE(Inv().OpenInvCards());
    ClickItem(BoardItem("OpenPage1"));
    ASSERT_TRUE(BoardItem("ICO_Alpha")->IsVisible());

    EXPECT_EQ(ClickItem(BoardItem("ICO_Alpha")), CInvestigation::kInvCard);
    EXPECT_EQ(Inv().GetReturnState(), CInvestigation::kPlayCards);
    // The board stays in its picked state while the dialog is open and plays again only after
    // Continue.
    EXPECT_EQ(Board().GetState(), CRoomBase::kItemPicked);
    EXPECT_EQ(ClickFrame("Continue", "InvCard"), CInvestigation::kPlayCards);
    EXPECT_EQ(Board().GetState(), CRoomBase::kPlaying);
    EXPECT_TRUE(BoardItem("ICO_Alpha")->IsVisible());
    // A thumbnail is clicked like an item in a room, but must stay on the board and not be carried
    // away.
    EXPECT_FALSE(BoardItem("ICO_Alpha")->IsInInventory());
    EXPECT_FALSE(m_personages->GetCurrentPersonage()->GetInventory().HasItem("ICO_Alpha"));
}

// A thumbnail whose card has no picture is put away after one log line instead of holding the
// board in its picked state, logging every frame.
TEST_F(InvCardsTest, AThumbnailWithoutPictureIsPutAwayAfterOneLogLine)
{
    PlayShared();
    ASSERT_TRUE(Board().OpenNewCard("Beta", "Mini"));
    ASSERT_TRUE(Inv().OpenInvCards());
    ClickItem(BoardItem("OpenPage2"));
    ASSERT_TRUE(BoardItem("ICO_Beta")->IsVisible());

    // No picture was written for Beta, so the dialog has nothing to show and the state stays
    // kPlayCards.
    EXPECT_EQ(ClickItem(BoardItem("ICO_Beta")), CInvestigation::kPlayCards);
    EXPECT_EQ(Board().GetState(), CRoomBase::kPlaying);
    // Further frames would repeat the log line if the board were still in its picked state.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(CountLogged("CInvestigation:ShowInvCard(). Not find investigation card"), 1u);
    EXPECT_FALSE(m_dialogs->GetInvCard().IsVisible());
    EXPECT_FALSE(Panel().IsBlockWidgetVisible());
}

TEST_F(InvCardsTest, TheRecordEndsWithTheThreeFlagsAndTheBoardRoundTrips)
{
    PlayShared();
    ASSERT_TRUE(Board().OpenNewCard("Alpha", "Mini")); // new card, cards since reset
    const std::vector<uint8_t> record = vexo_test::SavePayload(Board());
    CRoomBase plain;
    // The board's record is a plain room's record plus one byte for each of its three flags.
    ASSERT_EQ(record.size(), vexo_test::SavePayload(plain).size() + 3);
    EXPECT_EQ(
        std::vector<uint8_t>(record.end() - 3, record.end()), (std::vector<uint8_t> { 1, 1, 1 }));

    // The whole board with its items through a save file, into the board reset for a new game.
    const std::string path = m_dir.path() + "board.sav";
    {
        SaveLoadSystem system;
        system.BeginSave(path, kSaveKind);
        system.SaveEntity(Board());
        ASSERT_TRUE(system.Finish());
    }
    // Moves everything away from what was saved, so that the checks after loading can only pass
    // through the load: Start(false) empties Alpha and drops cards-since-reset, Enter and Leave
    // drop the other two flags.
    Inv().Start(false);
    Board().Enter(nullptr);
    Board().Leave(); // fresh-reset off, new-card off
    ASSERT_EQ(BoardItem("ICO_Alpha")->GetUserData(), "");
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file { std::istreambuf_iterator<char>(in), {} };
    {
        SaveLoadSystem system;
        ASSERT_TRUE(system.LoadFromMemory(file.data(), file.size(), kSaveKind, "board.sav"));
        ASSERT_TRUE(system.LoadEntity(Board()));
        system.Finish();
    }
    // The UserData belongs to the item, not to the three flag bytes, so this shows that the items
    // were loaded with the board.
    EXPECT_EQ(BoardItem("ICO_Alpha")->GetUserData(), "Mini");
    EXPECT_TRUE(Board().IsNewCard());
    EXPECT_TRUE(Board().IsFreshReset());
    EXPECT_TRUE(Board().HasCardsSinceReset());
    EXPECT_EQ(vexo_test::SavePayload(Board()), record);
}

TEST_F(InvCardsTest, ADamagedRecordChangesNothing)
{
    PlayShared();
    ASSERT_TRUE(Board().OpenNewCard("Alpha", "Mini"));
    // Makes the good record differ from the reset board in a room property as well as in the
    // flags.
    Board().GetPropertys().m_puzzleRunning = true;
    const std::vector<uint8_t> good = vexo_test::SavePayload(Board());
    Inv().Start(false);
    const std::vector<uint8_t> fresh = vexo_test::SavePayload(Board());
    // Had the two been equal, a damaged record that was partly applied could go unnoticed below.
    ASSERT_NE(fresh, good);

    // Cut anywhere; a state no saved room is in, a list longer than the bytes left, a flag byte
    // that is neither 0 nor 1.
    room_record_test::ExpectEveryCutRefused(Board(), good, "CInvCards", m_log.get());
    std::vector<std::pair<size_t, uint8_t>> flips
        = { { 6, 0x7F }, { room_record_test::FlyingCountAt(good), 0xFF } };
    // The flags are the last three bytes, at size - 1 to size - 3; each in turn is set to 2.
    for (size_t flag = 1; flag <= 3; ++flag)
        flips.emplace_back(good.size() - flag, 2);
    room_record_test::ExpectFlipsRefused(Board(), good, flips, "CInvCards", m_log.get());
    EXPECT_EQ(vexo_test::SavePayload(Board()), fresh);

    // The undamaged record loads into the same board, so the refusals above came from the damage.
    EXPECT_TRUE(vexo_test::LoadPayload(Board(), good));
    EXPECT_EQ(vexo_test::SavePayload(Board()), good);
    room_record_test::ExpectRoundTrip(Board());
}
