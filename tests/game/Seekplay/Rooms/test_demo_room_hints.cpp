// The Hints button in the demo's rooms as the player meets it: in the Lodge hall the hint follows
// the case from the search to the cabinet that holds the key and then to the chest the key opens;
// in every room of both cases the button is lit at the start exactly when the room's rules give a
// hint there, a hint then shows something (a ring, a text, a remark or a move of the puzzle), and
// a press on the greyed button gets the same answer in every room (the boards and the map send
// the player to the rooms).
#include "game/Seekplay/Rooms/room_class_fixture.h"

#include "Seekplay/Dialogs/DialogBase.h"
#include "Seekplay/Dialogs/DialogSeekplayPanel.h"
#include "Seekplay/Dialogs/TipManager.h"
#include "Seekplay/FindItemsGroup.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/TipEvents.h"
#include "gui/a_widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;

class DemoRoomHints : public RoomClassTest {
protected:
    // Every name the room's hint lists hold.
    std::set<std::string> Targets()
    {
        std::set<std::string> names;
        for (const auto& list : B().Room().GetHintLists())
            names.insert(list.begin(), list.end());
        return names;
    }
    // The item a hint rings now; "" for none.
    std::string Hinted()
    {
        const auto& running = B().Room().GetRunningHints();
        return running.empty() ? std::string() : running.begin()->first->GetName();
    }
    // What the player sees of the room's items and of the inventory, and the rings running.
    std::vector<std::string> Looks()
    {
        std::vector<std::string> looks;
        for (const auto& item : B().Room().GetItemManager().GetItems()) {
            const aVector2 at = item->GetPosition();
            looks.push_back(item->GetName() + (item->IsVisible() ? " shown" : " hidden")
                + (item->IsDisabled() ? " fixed " : " ") + std::to_string(at.x) + " "
                + std::to_string(at.y) + " " + std::to_string(item->GetAngle()));
        }
        const CPersonage* personage = B().Personages().GetCurrentPersonage();
        if (personage)
            for (const CSpyItem* carried : personage->GetInventory().GetItems())
                looks.push_back("carried " + carried->GetName());
        looks.push_back(std::to_string(B().Room().GetRunningHints().size()) + " rings");
        return looks;
    }
    void UntilHintsOver()
    {
        for (int frame = 0; frame < 200 && !B().Room().GetRunningHints().empty(); ++frame)
            B().Frame();
    }
    // A press on the panel's Hints button, held for a frame: the panel's command state of that
    // frame, which the story tips read in the same frame.
    int32_t PressHints()
    {
        GUI::Widget* root = CDialogBase::GetRoot();
        GUI::Widget* panel = root ? root->FindChild("SeekplayInterface", true) : nullptr;
        GUI::Widget* hints = panel ? panel->FindChild("Hints", true) : nullptr;
        if (!hints) {
            ADD_FAILURE() << "no Hints button";
            return 0;
        }
        const aRect r = hints->GetAbsoluteRect();
        B().MoveTo(r.x + r.width / 2, r.y + r.height / 2);
        B().SetButtons(1);
        B().Frame();
        return B().Dialogs().GetPanel().GetState();
    }
    void Release()
    {
        B().SetButtons(0);
        B().Frame();
    }
};

// After the search the hall's next step is the cabinet, where the key lies: the chest it opens
// is not pointed at while the key is elsewhere, even once the key would fit. With the key carried
// the chest is the hint.
TEST_F(DemoRoomHints, TheLodgeHallsHintGoesFromTheSearchToTheCabinetThenToTheChest)
{
    CRoomBase& hall = FromGame("LodgeHall");
    CRoomBase* cabinet = B().AddGameRoom("LodgeCabinet");
    ASSERT_NE(cabinet, nullptr);
    CPersonage& veska = *B().Personages().GetCurrentPersonage();
    B().Frame(5);

    const CPersonage::CRoomInfo* info = veska.GetRoomInfo("LodgeHall");
    ASSERT_NE(info, nullptr);
    std::vector<std::string> things;
    for (const CFindItemsGroup& group : info->roomTaskGroups)
        if (!group.GetItems().empty() && group.GetItems().front().GetType() == CFindItem::kPick)
            for (const CFindItem& entry : group.GetItems())
                things.push_back(entry.GetName());
    ASSERT_GE(things.size(), 4u);
    EXPECT_TRUE(hall.IsHintAvailable());
    EXPECT_FALSE(Targets().count("Chest")) << "locked, its key in the cabinet";
    hall.ShowHint();
    EXPECT_NE(std::find(things.begin(), things.end(), Hinted()), things.end()) << Hinted();
    UntilHintsOver();

    for (const std::string& thing : things) {
        ASSERT_TRUE(B().ClickItem(thing)) << thing;
        B().Frame(60);
    }
    ASSERT_EQ(TasksLeft("LodgeHall"), 1) << "the chest's task is left";
    EXPECT_EQ(Targets(), std::set<std::string> { "Cabinet" });
    hall.ShowHint();
    EXPECT_EQ(Hinted(), "Cabinet");
    UntilHintsOver();

    // The search done, the case lets the key open the chest; the key still lies in the cabinet.
    const SItemFullId key("LodgeCabinet", "Key");
    veska.ChangeItemInfo(key, "UseTo", "LodgeHall:Chest");
    hall.UpdateHintTargets();
    EXPECT_EQ(Targets(), std::set<std::string> { "Cabinet" });

    // Taken from the cabinet and back in the hall: the chest.
    CSpyItem* picked = cabinet->GetItem("Key");
    ASSERT_NE(picked, nullptr);
    picked->SetVisible(false);
    veska.GetInventory().AddItem(picked);
    hall.Enter(nullptr);
    EXPECT_TRUE(Targets().count("Chest"));
    EXPECT_TRUE(hall.IsHintAvailable());
    hall.ShowHint();
    EXPECT_EQ(Hinted(), "Chest");
}

// Whether a room offers a hint as the player enters it (after a couple of seconds there), by the
// rules of its class and its data. Rooms with text hints offer them until solved; rooms whose
// hints point at items offer them while an item is worth pointing at; the coupon and the archive
// maze never do; the dark alley not until it is lit; the letter desk, the lab analysis, the police
// computer, the pause rooms, the garden (its witness talking) and the map have nothing to point at.
struct RoomOffer {
    const char* room;
    bool offers;
};
const RoomOffer kRooms[] = {
    { "LodgeHall", true },
    { "LodgeCabinet", true },
    { "LodgeGarden", false },
    { "DemoPuzzle", false },
    { "BasementMaze", true },
    { "Ostrelle", true },
    { "Carousel", true },
    { "DecodingRiddle", true },
    { "FennicksDayCare", true },
    { "TollerDesk", true },
    { "Anagram", true },
    { "LieDetector", true },
    { "CupOfJoe", true },
    { "CrimeLabButtles", true },
    { "ForensicLabAnalysis", false },
    { "SafeRoom", true },
    { "JigsawCD", true },
    { "JigsawPaper", true },
    { "MapPuzzle", true },
    { "MapPuzzle2", true },
    { "PipeFlow", true },
    { "QuarrowsVictorian", true },
    { "WetPaintH2721", true },
    { "TreeHollow", true },
    { "CrimeScene", true },
    { "DeadWomen", true },
    { "DeadWomenExam", true },
    { "DeadWomenExam2", true },
    { "DeadWomenExam2Card", true },
    { "MotelCrimeScene", true },
    { "RepairLamp", true },
    { "MarrowbyAlley", false },
    { "MarrowbyAlleyExam", true },
    { "CSFRegisterComputer", true },
    { "CSFRegisterComputer2", true },
    { "PoliceComputer", false },
    { "TurantBox", true },
    { "DressingRoom", true },
    { "DrVollin", true },
    { "WeaponsStore", true },
    { "TouristCoupon", false },
    { "LibraryDatabase", true },
    { "QuarrowsHouse", true },
    { "LibraryFrontDesk", false },
    { "MarketBookstore", false },
    { "LibraryArchivesMaze", false },
    { "LibraryArchivesMazeAlone", false },
    { "LawArchives", true },
    { "GlobalMap", false },
};

TEST_F(DemoRoomHints, EveryRoomOffersHintsByItsRulesAndAGreyedButtonIsAnsweredAlike)
{
    bool showTips = true;
    CTipBalloons::SetShowTipsSetting(&showTips);
    for (const RoomOffer& c : kRooms) {
        SCOPED_TRACE(c.room);
        CRoomBase& room = FromGame(c.room);
        B().Frame(50);
        CDialogsManager& dialogs = B().Dialogs();
        CDialogSeekplayPanel& panel = dialogs.GetPanel();
        CTipManager& tips = dialogs.GetTipManager();
        tips.HideTip();
        // What the investigation does every frame, with hints left.
        panel.SetHintsCount(5);
        panel.SetHintsEnabled(room.IsHintAvailable());
        EXPECT_EQ(panel.IsHintsButtonEnabled(), c.offers);
        if (c.offers) {
            const std::vector<std::string> looks = Looks();
            const std::vector<uint8_t> record = B().Save();
            B().ForgetObserved();
            room.ShowHint();
            const bool changed = Looks() != looks || B().Save() != record;
            B().Frame();
            const bool text
                = tips.IsTipShown() && tips.GetText() && !tips.GetText()->GetText().empty();
            const bool said = !B().MessagesShown().empty();
            // A text, a remark, a ring, or a move the hint made in the puzzle.
            EXPECT_TRUE(text || said || changed) << "the hint showed nothing";
            tips.HideTip();
            continue;
        }
        CTipEvents events;
        events.Init(&dialogs, &B().Investigation());
        B().Investigation().SetCurrentRoom(&room);
        // The personage's help page, which the first play frame shows, out of the way.
        events.CheckTips(0.f);
        dialogs.GetHelpPers().Hide();
        panel.SetBlockWidgetVisible(false);
        const bool board = room.GetClassName() == "GlobalMap";
        for (int press = 0; press < 2; ++press) {
            ASSERT_EQ(PressHints(), CTipEvents::kDisabledHintsClick);
            EXPECT_TRUE(events.CheckTips(0.f)) << "press " << press;
            ASSERT_NE(tips.GetShownTip(), nullptr) << "press " << press;
            EXPECT_EQ(
                tips.GetShownTip()->name, board ? "click_hints_on_map" : "click_disabled_hints");
            tips.HideTip();
            panel.SetBlockWidgetVisible(false);
            Release();
        }
        B().Investigation().SetCurrentRoom(nullptr);
    }
    CTipBalloons::SetShowTipsSetting(nullptr);
}

} // namespace
