// The CD case built alone: CDs from the inventory dropped into slots, swapped, turned upright and
// placed (8 degrees off is near enough, 9 is not), carried off their slots, the slot a drop goes
// to among overlapping ones, the hints, the panel's Skip, the win after the last pulse; drops and
// hints that cannot finish change nothing; the held CD's overlay; its record loaded whole or not
// at all. The demo's case is played from the Workshop's map by its script.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Puzzles/KitGeometry.h"
#include "Seekplay/Rooms/JigsawCD.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "Seekplay/SpyItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using room_record_test::Bytes;
using vexo_test::RoomFiles;

constexpr float kDegree = std::numbers::pi_v<float> / 180.f;
// The fixture room fills the room area, whose left edge is at 179.
constexpr int kRoomX = 179;
constexpr const char* kFixture = "CdFixture";

// A row of slots in a case 800 x 200 at (0, 40): slot n centred at (60 + 70 (n - 1), 120) with a
// hit radius of 25; CD n (60 x 60) lies there once put in, its inventory CD "INV<n>" lies loose
// below. "LOOSE" is an inventory item that stands for no CD.
struct CdSetup {
    int count = 2;
    std::string nameInInv = "INV";
    // Slot centres (room pixels) other than the row's, by number.
    std::map<int, std::pair<int, int>> moved;
    // The overlay "CDINV1_" drawn over a held INV1.
    bool overlay = true;
    // INV1 names CD1 as its big cursor item.
    bool bigItemFor1 = true;
    // The CD INV2 names.
    int bigItemOf2 = 2;
    // The count room_ext.ini gives, when not `count`.
    int iniCount = -1;
};

CdSetup Count(int count)
{
    CdSetup setup;
    setup.count = count;
    return setup;
}

CdSetup NoBigItemFor1()
{
    CdSetup setup;
    setup.bigItemFor1 = false;
    return setup;
}

std::pair<int, int> SlotCentre(const CdSetup& setup, int n)
{
    const auto moved = setup.moved.find(n);
    return moved != setup.moved.end() ? moved->second : std::pair { 60 + 70 * (n - 1), 120 };
}

RoomFiles SmallCase(const CdSetup& setup)
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=845 768\n";
    files.roomExtIni = std::string("[SETUP]\ncurrRoom=") + kFixture + "\nsorcRoom=" + kFixture
        + "\ncount=" + std::to_string(setup.iniCount >= 0 ? setup.iniCount : setup.count)
        + "\n[BOX]\nnameInRoom=CD\nnameInInv=" + setup.nameInInv
        + "\nradius=25\n[WINNER]\nprefx=FIX\n";
    files.itemsIni = "[Background]\nObject=background\n[CDBOX]\nObject=box\n";
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\nbox {X=0, Y=40}\n";
    files.pictures = { { "background", { 845, 768 } }, { "box", { 800, 200 } } };
    for (int n = 1; n <= setup.count; ++n) {
        const std::string k = std::to_string(n);
        const auto [x, y] = SlotCentre(setup, n);
        files.itemsIni += "[CD_" + k + "]\nObject=marker" + k + "\nVisible=0\n[INV" + k
            + "]\nObject=inv" + k + "\n[CD" + k + "]\nObject=disc" + k
            + "\nVisible=0\nCursorHotSpot=30, 30\n[CD" + k + "_]\nObject=glare" + k
            + "\nVisible=0\n";
        files.itemsExtIni += "[INV" + k + "]\nIsQuestItem=Inventory\n";
        files.personageAi += "[INV" + k + "]\nUseTo = CDBOX\n";
        if (n != 1 || setup.bigItemFor1)
            files.personageAi += std::string("CursorBigItem = ") + kFixture + ":CD"
                + std::to_string(n == 2 ? setup.bigItemOf2 : n) + "\n";
        files.layoutsList += "marker" + k + " {X=" + std::to_string(x) + ", Y=" + std::to_string(y)
            + "}\ninv" + k + " {X=" + std::to_string(40 + 30 * n) + ", Y=500}\ndisc" + k + " {X="
            + std::to_string(x - 30) + ", Y=" + std::to_string(y - 30) + "}\nglare" + k + " {X="
            + std::to_string(x - 30) + ", Y=" + std::to_string(y - 30) + ", AlphaClick=255}\n";
        for (const char* picture : { "marker", "inv", "disc", "glare" })
            files.pictures.push_back({ picture + k,
                picture == std::string("marker")    ? std::pair { 2, 2 }
                    : picture == std::string("inv") ? std::pair { 20, 20 }
                                                    : std::pair { 60, 60 } });
    }
    if (setup.overlay) {
        files.itemsIni += "[CDINV1_]\nObject=held1\nVisible=0\nCursorHotSpot=30, 30\n";
        files.layoutsList += "held1 {X=0, Y=0, AlphaClick=255}\n";
        files.pictures.push_back({ "held1", { 60, 60 } });
    }
    files.itemsIni += "[LOOSE]\nObject=loose\n[WINPUZZLE]\nObject=win\nVisible=0\n";
    files.itemsExtIni += "[LOOSE]\nIsQuestItem=Inventory\n";
    files.personageAi += "[LOOSE]\nUseTo = CDBOX\n";
    files.layoutsList += "loose {X=700, Y=500}\nwin {X=300, Y=300}\n";
    files.pictures.push_back({ "loose", { 20, 20 } });
    files.pictures.push_back({ "win", { 100, 40 } });
    files.roomTexts = "FIX_WIN = \"Sorted\"\nCDERROR = \"Wrong slots\"\n";
    files.soundsList = "cd_put.wav\ncd_release_right.wav\ncd_rotate.wav\n";
    return files;
}

class JigsawCdTest : public RoomClassTest {
protected:
    CJigsawCD* Small(const CdSetup& setup = {})
    {
        m_setup = setup;
        m_room = dynamic_cast<CJigsawCD*>(B().Build("JigsawCD", kFixture, SmallCase(setup)));
        if (!m_room)
            return nullptr;
        for (int n = 1; n <= setup.count; ++n)
            Give("INV" + std::to_string(n));
        Give("LOOSE");
        return m_room;
    }
    CInventory& Inventory() { return B().Personages().GetCurrentPersonage()->GetInventory(); }
    // Into the inventory as a pick puts it there: gone from the scene.
    void Give(const std::string& item)
    {
        B().Item(item)->SetVisible(false);
        Inventory().AddItem(B().Item(item));
    }

    // Taken from the inventory onto the cursor, as the strip does.
    void Hold(const std::string& item)
    {
        ASSERT_NE(Inventory().RemoveItem(item), nullptr) << item;
        m_room->SetItemOnCursor(B().Item(item), nullptr, nullptr);
    }
    std::pair<int, int> Screen(int n) const
    {
        const auto [x, y] = SlotCentre(m_setup, n);
        return { kRoomX + x, y };
    }
    // A click at the slot's centre, moved by (dx, dy).
    void ClickSlot(int n, int dx = 0, int dy = 0)
    {
        const auto [x, y] = Screen(n);
        B().Click(x + dx, y + dy);
    }
    // Held `item` and dropped on slot n.
    void Put(const std::string& item, int n)
    {
        Hold(item);
        ClickSlot(n);
    }
    // Pressed on the CD in slot n `from` degrees round its centre, carried to `to` degrees
    // (the mouse's polar angle, atan2 of the x and the y offset), let go.
    void TurnAt(int n, float from, float to, float radius = 15.f)
    {
        const auto [x, y] = Screen(n);
        const auto at = [&](float degrees) {
            return std::pair { x
                    + static_cast<int>(std::lround(radius * std::sin(degrees * kDegree))),
                y + static_cast<int>(std::lround(radius * std::cos(degrees * kDegree))) };
        };
        const auto [x0, y0] = at(from);
        B().MoveTo(x0, y0);
        B().SetButtons(1);
        B().Frame();
        for (int step = 1; step <= 4; ++step) {
            const auto [xs, ys] = at(from + (to - from) * static_cast<float>(step) / 4.f);
            B().MoveTo(xs, ys);
        }
        B().SetButtons(0);
        B().Frame();
    }
    // Pressed on the CD and let go without moving: the turn ends as it is.
    void PressAndLetGo(int n) { ClickSlot(n, 0, 10); }
    // Pressed on the CD and carried off its slot: it comes onto the cursor.
    void CarryOff(int n)
    {
        const auto [x, y] = Screen(n);
        B().MoveTo(x + 10, y);
        B().SetButtons(1);
        B().Frame();
        B().MoveTo(x + 100, y);
        B().SetButtons(0);
        B().Frame();
    }

    const SCDSlot& Slot(int n) const { return m_room->GetSlots().at("CD" + std::to_string(n)); }
    CSpyItem* Cd(int n) { return B().Item("CD" + std::to_string(n)); }
    std::string Cursor() const
    {
        const CSpyItem* item = m_room->GetItemOnCursor();
        return item ? item->GetName() : std::string();
    }
    // The CD lying in slot n, "" for none.
    std::string In(int n) const { return Slot(n).cd ? Slot(n).cd->GetName() : std::string(); }
    std::vector<std::string> Messages() const { return m_builder->MessagesShown(); }
    // Frames until every pulse has ended.
    void Settle() { B().Frame(10); }
    // The slots' sounds stopped: a playing one saves where it has got to, which the clock moves.
    void Hush()
    {
        for (aSoundBase* sound : { Slot(1).putSound, Slot(1).placedSound, Slot(1).turnSound })
            sound->Stop();
    }
    bool SolveVisible() { return B().Dialogs().GetPanel().IsSolveVisible(); }

    CdSetup m_setup;
    CJigsawCD* m_room = nullptr;
};

TEST_F(JigsawCdTest, TheDemoCaseIsSortedByDropsAndTurns)
{
    m_room = dynamic_cast<CJigsawCD*>(&FromGame("JigsawCD"));
    ASSERT_NE(m_room, nullptr);
    EXPECT_EQ(m_room->GetCount(), 4);
    ASSERT_EQ(m_room->GetSlots().size(), 4u);
    EXPECT_TRUE(m_room->GetPropertys().m_puzzleRunning);
    // Each loose CD picked up into the inventory; each room CD lies at a random angle of 0..π.
    for (int n = 1; n <= 4; ++n) {
        Give("CDINV" + std::to_string(n));
        EXPECT_GE(Cd(n)->GetAngle(), 0.f);
        EXPECT_LE(Cd(n)->GetAngle(), std::numbers::pi_v<float>);
    }
    // Held, the inventory CD shows as the room's disc; dropped on its marker it lies there.
    for (int n = 1; n <= 4; ++n) {
        const std::string k = std::to_string(n);
        Hold("CDINV" + k);
        EXPECT_EQ(m_room->GetBigCursorItem(), Cd(n));
        const aVector2 target = B().Item("CD_" + k)->GetPosition();
        B().Click(static_cast<int>(target.x), static_cast<int>(target.y));
        EXPECT_EQ(Cursor(), "");
        EXPECT_EQ(In(n), "CD" + k);
        EXPECT_EQ(Cd(n)->GetUserData(), "CDINV" + k);
        EXPECT_TRUE(Cd(n)->IsVisible());
        EXPECT_TRUE(B().Item("CD" + k + "_")->IsVisible());
        // Straightened by hand: the CD is set upright and the press let go where it began.
        Cd(n)->SetAngle(0.05f, false);
        const aVector2 centre = GetItemCenter(*Cd(n));
        B().Click(static_cast<int>(centre.x) + 40, static_cast<int>(centre.y));
        EXPECT_TRUE(Slot(n).placed) << k;
    }
    EXPECT_TRUE(Played("cd_put"));
    EXPECT_TRUE(Played("cd_release_right"));
    EXPECT_TRUE(Played("cd_rotate"));
    Settle();
    EXPECT_TRUE(m_room->IsWon());
    EXPECT_TRUE(B().Item("WINPUZZLE")->IsVisible());
    EXPECT_EQ(Messages().back(), "CDCASE_WIN");
    EXPECT_EQ(Cd(1)->GetColor(), 0xFFC8C8C8u);
    EXPECT_FALSE(m_room->GetPropertys().m_puzzleRunning);
    EXPECT_EQ(m_room->GetSkipCount(), 0);
    for (const char* fault : { "CJigsawCD", "Cannot find item" })
        EXPECT_FALSE(m_log->contains(fault)) << fault;
}

TEST_F(JigsawCdTest, ACdInItsOwnSlotIsPlacedAt8DegreesOffButNotAt9)
{
    struct Case {
        float degrees;
        bool placed;
    };
    for (const Case& c : { Case { 8.f, true }, Case { -8.f, true }, Case { 9.f, false },
             Case { -9.f, false }, Case { 180.f, false } }) {
        SCOPED_TRACE(c.degrees);
        ASSERT_NE(Small(), nullptr);
        Cd(1)->SetAngle(2.f, false);
        Put("INV1", 1);
        ASSERT_EQ(In(1), "CD1");
        ASSERT_FALSE(Slot(1).placed);
        Cd(1)->SetAngle(std::fmod(c.degrees * kDegree + 2.f * std::numbers::pi_v<float>,
                            2.f * std::numbers::pi_v<float>),
            false);
        PressAndLetGo(1);
        EXPECT_EQ(Slot(1).placed, c.placed);
        EXPECT_EQ(m_room->GetPlacedCount(), c.placed ? 1 : 0);
        EXPECT_EQ(Cd(1)->GetAngle(), c.placed ? 0.f : Cd(1)->GetAngle());
        EXPECT_FALSE(m_room->GetCurrentSlot().has_value());
    }
    // Upright in a wrong slot is not placed.
    ASSERT_NE(Small(), nullptr);
    Cd(2)->SetAngle(0.f, false);
    Put("INV2", 1);
    EXPECT_EQ(In(1), "CD2");
    EXPECT_FALSE(Slot(1).placed);
    // Upright when dropped in its own slot: placed at once.
    Cd(1)->SetAngle(0.1f, false);
    Put("INV1", 1);
    EXPECT_EQ(In(1), "CD1");
    EXPECT_TRUE(Slot(1).placed);
}

TEST_F(JigsawCdTest, TheMousesTurnAboutTheCentreTurnsTheCdAndHoldingStillStopsTheSound)
{
    ASSERT_NE(Small(), nullptr);
    Cd(1)->SetAngle(1.f, false);
    Put("INV1", 1);
    // The angle the mouse sweeps about the centre (measured from straight down towards the right)
    // is added to the CD's: a quarter turn from the right to the bottom takes a quarter off.
    TurnAt(1, 90.f, 0.f);
    EXPECT_NEAR(Cd(1)->GetAngle(), 1.f - 90.f * kDegree + 2.f * std::numbers::pi_v<float>, 1e-3f);
    EXPECT_NEAR(Slot(1).angle, Cd(1)->GetAngle(), 1e-6f);
    EXPECT_FALSE(Slot(1).placed);

    // Held still, the turn sound stops; moving again starts it again.
    const auto [x, y] = Screen(1);
    B().MoveTo(x + 15, y);
    B().SetButtons(1);
    B().Frame();
    ASSERT_EQ(m_room->GetCurrentSlot(), std::optional<std::string>("CD1"));
    EXPECT_TRUE(Slot(1).turnSound->IsPlaying());
    B().Frame();
    EXPECT_FALSE(Slot(1).turningSoundOn);
    EXPECT_FALSE(Slot(1).turnSound->IsPlaying());
    B().MoveTo(x, y + 15);
    EXPECT_TRUE(Slot(1).turningSoundOn);
    EXPECT_TRUE(Slot(1).turnSound->IsPlaying());
    B().SetButtons(0);
    B().Frame();
    EXPECT_FALSE(Slot(1).turnSound->IsPlaying());
    EXPECT_FALSE(m_room->GetCurrentSlot().has_value());
}

// The point of the disc under the mouse stays under it while the mouse drags it round, either way
// round: the disc is drawn turned counter-clockwise on the screen for a growing angle, so the
// point under the mouse is the mouse's offset from the centre turned back by the CD's angle.
TEST_F(JigsawCdTest, ADraggedCdTurnsWithTheMouse)
{
    ASSERT_NE(Small(), nullptr);
    Cd(1)->SetAngle(1.f, false);
    Put("INV1", 1);
    const auto offset = [](float degrees) {
        constexpr float kRadius = 15.f;
        return std::pair { static_cast<float>(std::lround(kRadius * std::sin(degrees * kDegree))),
            static_cast<float>(std::lround(kRadius * std::cos(degrees * kDegree))) };
    };
    const auto underMouse = [](std::pair<float, float> at, float angle) {
        const auto [x, y] = at;
        return std::pair { x * std::cos(angle) - y * std::sin(angle),
            x * std::sin(angle) + y * std::cos(angle) };
    };
    // Mouse angles measured from straight down towards the right: 90 -> 0 drags clockwise on
    // the screen (from the right round to the bottom), the others counter-clockwise.
    const struct {
        float from, to;
    } drags[] = { { 90.f, 0.f }, { 0.f, 90.f }, { 45.f, 160.f }, { 300.f, 200.f } };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.from);
        const float before = Cd(1)->GetAngle();
        TurnAt(1, drag.from, drag.to);
        const float after = Cd(1)->GetAngle();
        ASSERT_FALSE(Slot(1).placed);
        const auto grabbed = underMouse(offset(drag.from), before);
        const auto held = underMouse(offset(drag.to), after);
        EXPECT_NEAR(held.first, grabbed.first, 1.5f);
        EXPECT_NEAR(held.second, grabbed.second, 1.5f);
    }
}

TEST_F(JigsawCdTest, AnAngleFromDataOfAnySizeIsWrappedIntoOneTurn)
{
    // In a wrong slot, so that no angle places it.
    ASSERT_NE(Small(), nullptr);
    Put("INV1", 2);
    for (const float angle : { 1e30f, -1e30f, 40.f, -3.f, INFINITY, -INFINITY, NAN }) {
        SCOPED_TRACE(angle);
        // Set once the turn has begun: a CD at no angle at all is hit nowhere.
        const auto [x, y] = Screen(2);
        B().MoveTo(x + 15, y);
        B().SetButtons(1);
        B().Frame();
        Cd(1)->SetAngle(angle, false);
        // A quarter turn back, from the mouse's 90 degrees to its 180.
        B().MoveTo(x, y - 15);
        B().SetButtons(0);
        B().Frame();
        EXPECT_GE(Cd(1)->GetAngle(), 0.f);
        EXPECT_LT(Cd(1)->GetAngle(), 2.f * std::numbers::pi_v<float>);
        // No number at all counts as upright before the turn.
        if (!std::isfinite(angle)) {
            EXPECT_NEAR(Cd(1)->GetAngle(), 90.f * kDegree, 1e-5f);
        }
    }
}

TEST_F(JigsawCdTest, DroppingOnAnUnfinishedSlotSwapsTheCds)
{
    ASSERT_NE(Small(), nullptr);
    Cd(2)->SetAngle(1.f, false);
    Put("INV2", 1);
    ASSERT_EQ(In(1), "CD2");
    ASSERT_EQ(m_room->GetCdSlots().at("CD2"), "CD1");
    Cd(1)->SetAngle(1.f, false);
    Put("INV1", 1);
    EXPECT_EQ(In(1), "CD1");
    EXPECT_EQ(m_room->GetCdSlots().at("CD1"), "CD1");
    EXPECT_EQ(m_room->GetCdSlots().count("CD2"), 0u);
    // The CD that went back is held as its inventory CD, the disc following the mouse; its glare
    // went with it.
    EXPECT_EQ(Cursor(), "INV2");
    EXPECT_EQ(m_room->GetBigCursorItem(), Cd(2));
    EXPECT_FALSE(B().Item("CD2_")->IsVisible());
    EXPECT_TRUE(B().Item("CD1_")->IsVisible());
    EXPECT_FALSE(Inventory().HasItem("INV1"));
    EXPECT_FALSE(Inventory().HasItem("INV2"));
    ClickSlot(2);
    EXPECT_EQ(In(2), "CD2");
    EXPECT_EQ(Cursor(), "");

    // A placed slot takes no drop: the hand keeps its CD.
    Cd(1)->SetAngle(0.f, false);
    PressAndLetGo(1);
    ASSERT_TRUE(Slot(1).placed);
    CarryOff(2);
    ASSERT_EQ(Cursor(), "INV2");
    ClickSlot(1);
    EXPECT_EQ(Cursor(), "INV2");
    EXPECT_EQ(In(1), "CD1");
}

TEST_F(JigsawCdTest, OfOverlappingSlotsTheFirstByKeyTakesTheDrop)
{
    // Slots 2 and 10 share a centre: "CD10" sorts before "CD2".
    CdSetup setup;
    setup.count = 10;
    setup.moved[10] = SlotCentre(setup, 2);
    ASSERT_NE(Small(setup), nullptr);
    EXPECT_EQ(m_room->GetSlots().begin()->first, "CD1");
    EXPECT_EQ(std::next(m_room->GetSlots().begin())->first, "CD10");
    Cd(10)->SetAngle(0.f, false);
    Put("INV10", 2);
    EXPECT_EQ(In(10), "CD10");
    EXPECT_TRUE(Slot(10).placed);
    EXPECT_TRUE(Slot(2).free);
    // Placed, slot 10 is passed over for the next.
    Put("INV3", 2);
    EXPECT_EQ(In(2), "CD3");
}

TEST_F(JigsawCdTest, ACdCarriedOffItsSlotComesBackOntoTheCursor)
{
    ASSERT_NE(Small(), nullptr);
    Cd(1)->SetAngle(1.f, false);
    Put("INV1", 1);
    // 25 + 20 pixels from the centre it still turns; beyond, it comes off.
    const auto [x, y] = Screen(1);
    B().MoveTo(x + 10, y);
    B().SetButtons(1);
    B().Frame();
    B().MoveTo(x + 45, y);
    EXPECT_EQ(In(1), "CD1");
    B().MoveTo(x + 46, y);
    EXPECT_TRUE(Slot(1).free);
    EXPECT_EQ(Cursor(), "INV1");
    EXPECT_EQ(m_room->GetBigCursorItem(), Cd(1));
    EXPECT_EQ(m_room->GetCdSlots().count("CD1"), 0u);
    EXPECT_FALSE(B().Item("CD1_")->IsVisible());
    EXPECT_FALSE(Slot(1).turnSound->IsPlaying());
    EXPECT_FALSE(m_room->GetCurrentSlot().has_value());
    B().SetButtons(0);
    B().Frame();
    ClickSlot(1);
    EXPECT_EQ(In(1), "CD1");
}

TEST_F(JigsawCdTest, WhatCannotBeFinishedChangesNothingAndLosesNothing)
{
    // An inventory CD with no big cursor item stands for no CD: its drop is refused, the hand
    // keeps it, and the hint passes it over for the next.
    ASSERT_NE(Small(NoBigItemFor1()), nullptr);
    Hold("INV1");
    ClickSlot(1);
    EXPECT_EQ(Cursor(), "INV1");
    EXPECT_TRUE(Slot(1).free);
    EXPECT_TRUE(m_room->GetCdSlots().empty());
    m_room->SetItemOnCursor(nullptr, nullptr, nullptr);
    Give("INV1");
    Cd(2)->SetAngle(1.f, false);
    m_room->ShowHint();
    EXPECT_TRUE(Slot(1).free);
    EXPECT_TRUE(Inventory().HasItem("INV1"));
    EXPECT_EQ(In(2), "CD2");

    // A CD in a slot whose inventory CD cannot be found is neither swapped out, nor carried off,
    // nor given back by the hint.
    ASSERT_NE(Small(), nullptr);
    Cd(2)->SetAngle(1.f, false);
    Put("INV2", 1);
    Cd(2)->SetUserData("GONE");
    Hold("INV1");
    ClickSlot(1);
    EXPECT_EQ(Cursor(), "INV1");
    EXPECT_EQ(In(1), "CD2");
    EXPECT_EQ(m_room->GetCdSlots().count("CD1"), 0u);
    m_room->SetItemOnCursor(nullptr, nullptr, nullptr);
    Give("INV1");
    CarryOff(1);
    EXPECT_EQ(In(1), "CD2");
    EXPECT_EQ(Cursor(), "");
    EXPECT_FALSE(m_room->GetCurrentSlot().has_value());
    m_room->ShowHint();
    B().Frame();
    EXPECT_EQ(In(1), "CD2");
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(m_log->contains("Cannot find item"));

    // Two inventory CDs naming one CD: lying in one slot, it is not put in another as well.
    CdSetup shared;
    shared.bigItemOf2 = 1;
    ASSERT_NE(Small(shared), nullptr);
    Cd(1)->SetAngle(1.f, false);
    Put("INV1", 1);
    Put("INV2", 2);
    EXPECT_EQ(Cursor(), "INV2");
    EXPECT_TRUE(Slot(2).free);
    EXPECT_EQ(In(1), "CD1");
    EXPECT_EQ(m_room->GetCdSlots().at("CD1"), "CD1");
}

TEST_F(JigsawCdTest, TheHintGivesTheNextCdThenTurnsOneThenClearsWrongSlots)
{
    ASSERT_NE(Small(), nullptr);
    // The next CD of the inventory, by number, lies in its slot 0.3 radians off: not placed.
    m_room->ShowHint();
    EXPECT_EQ(In(1), "CD1");
    EXPECT_FLOAT_EQ(Cd(1)->GetAngle(), 0.3f);
    EXPECT_FALSE(Slot(1).placed);
    EXPECT_EQ(m_room->GetPlacedCount(), 0);
    EXPECT_FALSE(Inventory().HasItem("INV1"));
    EXPECT_EQ(Cd(1)->GetUserData(), "INV1");
    m_room->ShowHint();
    EXPECT_EQ(In(2), "CD2");
    // None left in the inventory: the first unturned one is set upright.
    m_room->ShowHint();
    EXPECT_TRUE(Slot(1).placed);
    EXPECT_TRUE(Messages().empty());

    // CDs in wrong slots go back to the inventory, with the remark.
    ASSERT_NE(Small(), nullptr);
    Cd(2)->SetAngle(1.f, false);
    Put("INV2", 1);
    Hold("INV1");
    ClickSlot(2);
    ASSERT_EQ(In(2), "CD1");
    m_room->ShowHint();
    EXPECT_TRUE(Slot(1).free);
    EXPECT_TRUE(Slot(2).free);
    EXPECT_FALSE(Cd(1)->IsVisible());
    EXPECT_FALSE(B().Item("CD2_")->IsVisible());
    EXPECT_TRUE(Inventory().HasItem("INV1"));
    EXPECT_TRUE(Inventory().HasItem("INV2"));
    EXPECT_TRUE(m_room->GetCdSlots().empty());
    B().Frame();
    EXPECT_EQ(Messages(), std::vector<std::string> { "CDERROR" });
}

TEST_F(JigsawCdTest, TheHintVisitsTheSlotsByNumberNotByKey)
{
    CdSetup setup;
    setup.count = 10;
    ASSERT_NE(Small(setup), nullptr);
    for (int n = 1; n <= 10; ++n) {
        Cd(n)->SetAngle(1.f, false);
        Put("INV" + std::to_string(n), n);
    }
    // Every CD in its own slot, unturned: the lowest number comes first, 2 before 10.
    Cd(1)->SetAngle(0.f, false);
    PressAndLetGo(1);
    ASSERT_TRUE(Slot(1).placed);
    m_room->ShowHint();
    EXPECT_TRUE(Slot(2).placed);
    EXPECT_FALSE(Slot(10).placed);
    EXPECT_TRUE(m_room->IsHintAvailable());
    Hold("LOOSE");
    EXPECT_FALSE(m_room->IsHintAvailable());
}

TEST_F(JigsawCdTest, SkipPlacesEveryCdEvenTheOneOnTheCursorAndTheWinWaitsForThePulses)
{
    ASSERT_NE(Small(Count(3)), nullptr);
    B().Dialogs().GetPanel().SetSolveVisible(true);
    // A CD in a wrong slot, one upright in its own, and one held.
    Cd(3)->SetAngle(1.f, false);
    Put("INV3", 1);
    Cd(2)->SetAngle(0.f, false);
    Put("INV2", 2);
    ASSERT_TRUE(Slot(2).placed);
    Hold("INV1");
    Settle();
    m_room->Skip();
    EXPECT_EQ(Cursor(), "");
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(In(n), "CD" + std::to_string(n));
        EXPECT_TRUE(Slot(n).placed);
        EXPECT_EQ(Cd(n)->GetAngle(), 0.f);
    }
    EXPECT_EQ(m_room->GetPlacedCount(), 3);
    EXPECT_FALSE(Inventory().HasItem("INV1"));
    EXPECT_FALSE(Inventory().HasItem("INV3"));
    EXPECT_FALSE(m_room->GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(SolveVisible());
    EXPECT_EQ(m_room->GetSkipCount(), 1);
    // The win follows the pulses: the CDs grow to 1.5, shrink back and turn grey.
    EXPECT_FALSE(m_room->IsWon());
    B().Frame();
    EXPECT_FALSE(m_room->IsPulseIdle());
    EXPECT_GT(Slot(1).zoomX, 1.f);
    Settle();
    EXPECT_TRUE(m_room->IsWon());
    EXPECT_EQ(Slot(1).zoomX, 1.f);
    EXPECT_EQ(Cd(1)->GetColor(), 0xFFC8C8C8u);
    EXPECT_TRUE(B().Item("WINPUZZLE")->IsVisible());
    EXPECT_EQ(Messages().back(), "FIX_WIN");
}

TEST_F(JigsawCdTest, TheHeldCdsOverlayIsDrawnOnlyWhenItExistsAndTheHandKeepsItsItem)
{
    struct Case {
        std::string nameInInv;
        bool overlay;
        bool drawn;
    };
    // An empty prefix would be found in any name: it marks no inventory CD.
    for (const Case& c :
        { Case { "INV", true, true }, Case { "INV", false, false }, Case { "", true, false } }) {
        SCOPED_TRACE(c.nameInInv + (c.overlay ? " overlay" : ""));
        CdSetup setup;
        setup.nameInInv = c.nameInInv;
        setup.overlay = c.overlay;
        ASSERT_NE(Small(setup), nullptr);
        Hold("INV1");
        const auto [x, y] = Screen(1);
        B().MoveTo(x, y);
        m_room->RenderCursorItem();
        EXPECT_EQ(Cursor(), "INV1");
        EXPECT_EQ(m_room->GetBigCursorItem(), Cd(1));
        if (CSpyItem* overlay = B().Item("CDINV1_")) {
            EXPECT_FALSE(overlay->IsVisible());
            // Drawn as the cursor, it stands at the mouse by its hot spot.
            const aVector2 at = overlay->GetPosition();
            EXPECT_EQ(at.x == float(x - 30) && at.y == float(y - 30), c.drawn);
        }
    }
}

TEST_F(JigsawCdTest, SettingsOutOfRangeLeaveARoomThatPlays)
{
    struct Case {
        const char* ext;
        int32_t count; // -1: as many as the room has items
    };
    for (const Case& c : {
             Case { "[SETUP]\ncount=1000\n", -1 },
             Case { "[SETUP]\ncount=-5\n", 0 },
             Case { "[SETUP]\ncount=2\n[BOX]\nnameInRoom=CD\nnameInInv=INV\nradius=nan\n", 2 },
             Case { "[SETUP]\ncount=2\n[BOX]\nradius=inf\n", 2 },
             Case { "[BOX]\nnameInRoom=\nnameInInv=\n", 0 },
             Case { "", 0 },
         }) {
        SCOPED_TRACE(c.ext);
        RoomFiles files = SmallCase(CdSetup {});
        files.roomExtIni = c.ext;
        m_room = dynamic_cast<CJigsawCD*>(B().Build("JigsawCD", kFixture, files));
        ASSERT_NE(m_room, nullptr);
        EXPECT_EQ(m_room->GetCount(),
            c.count >= 0 ? c.count
                         : static_cast<int32_t>(m_room->GetItemManager().GetItems().size()));
        // Clicks and drags over the case: nothing hangs, and an empty case is sorted at once.
        B().Click(kRoomX + 60, 120);
        B().Drag(kRoomX + 60, 120, kRoomX + 200, 300);
        B().Frame(3);
        EXPECT_EQ(m_room->IsWon(), c.count == 0);
    }
    EXPECT_TRUE(m_log->contains("[SETUP] count = 1000"));
    EXPECT_TRUE(m_log->contains("[SETUP] count = -5"));
}

// Where the fields of the room's own part stand in a record of the small case with two slots.
struct Offsets {
    size_t count = 0;
    size_t slots = 0;
    size_t free1 = 0; // slot CD1
    size_t placed1 = 0;
    size_t cd1 = 0; // the first character of the CD's name
    size_t zoom1 = 0; // the high byte of the pulse zoom x
    size_t pulse = 0; // the last character of the first pulse key
    size_t won = 0;
    size_t placedCount = 0;
    size_t pulseIdle = 0;
};

Offsets Walk(const Bytes& record)
{
    Offsets at;
    SaveLoadSystem system;
    aByteReader in(record.data(), record.size());
    SRoomRecord room;
    EXPECT_TRUE(room.Read(system, in));
    for (int i = 0; i < 2; ++i)
        in.readString();
    at.count = in.position();
    in.readI32();
    in.readString();
    in.readString();
    in.readF32();
    at.slots = in.position();
    const int32_t slots = in.readI32();
    for (int32_t i = 0; i < slots; ++i) {
        in.readString();
        if (i == 0)
            at.free1 = in.position();
        in.readU8();
        if (i == 0)
            at.placed1 = in.position();
        in.readU8();
        in.skip(12);
        if (i == 0)
            at.cd1 = in.position();
        for (int ref = 0; ref < 4; ++ref)
            in.readString();
        in.skip(20);
        if (i == 0)
            at.zoom1 = in.position() + 3;
        in.skip(9);
        for (int sound = 0; sound < 3; ++sound)
            LoadSoundState(in, nullptr);
        in.readU8();
    }
    in.readString();
    const int32_t entries = in.readI32();
    for (int32_t i = 0; i < 2 * entries; ++i)
        in.readString();
    const int32_t pulses = in.readI32();
    for (int32_t i = 0; i < pulses; ++i) {
        in.readString();
        if (i == 0)
            at.pulse = in.position() - 2;
    }
    in.readString();
    at.won = in.position();
    in.readU8();
    at.placedCount = in.position();
    in.readI32();
    at.pulseIdle = in.position();
    in.readU8();
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(in.remaining(), 0u);
    return at;
}

TEST_F(JigsawCdTest, AGameSavedMidwayLoadsWholeAndPlaysOn)
{
    ASSERT_NE(Small(), nullptr);
    // CD1 upright in its slot and pulsing, CD2 unturned in its own.
    Cd(1)->SetAngle(0.f, false);
    Put("INV1", 1);
    Cd(2)->SetAngle(1.f, false);
    Put("INV2", 2);
    ASSERT_EQ(m_room->GetPulses(), std::vector<std::string> { "CD1" });
    Hush();
    const Bytes record = B().Save();
    room_record_test::ExpectRoundTrip(*m_room);

    ASSERT_NE(Small(), nullptr);
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(B().Save(), record);
    EXPECT_TRUE(Slot(1).placed);
    EXPECT_EQ(In(1), "CD1");
    EXPECT_EQ(m_room->GetPulses(), std::vector<std::string> { "CD1" });
    // The CDs' own records, which a game's save holds beside the room's, show them.
    ASSERT_EQ(In(2), "CD2");
    for (int n = 1; n <= 2; ++n)
        Cd(n)->SetVisible(true);
    // CD2 is turned upright and the case is sorted.
    Cd(2)->SetAngle(0.f, false);
    PressAndLetGo(2);
    Settle();
    EXPECT_TRUE(m_room->IsWon());
}

TEST_F(JigsawCdTest, ADamagedRecordIsRefusedWhole)
{
    ASSERT_NE(Small(), nullptr);
    Cd(1)->SetAngle(0.f, false);
    Put("INV1", 1);
    Hush();
    const Bytes record = B().Save();
    room_record_test::ExpectEveryCutRefused(*m_room, record, "CJigsawCD", m_log.get());
    const Offsets at = Walk(record);
    ASSERT_EQ(record[at.free1], 0);
    ASSERT_EQ(record[at.placed1], 1);
    ASSERT_EQ(record[at.cd1], 'C');
    ASSERT_EQ(record[at.zoom1], 0x3F);
    ASSERT_EQ(record[at.pulse], '1');
    ASSERT_EQ(record[at.placedCount], 1);
    room_record_test::ExpectFlipsRefused(*m_room, record,
        { { at.count + 3, 0x80 }, // a negative count
            { at.count + 2, 1 }, // more CDs than the room has items
            { at.slots + 2, 1 }, // more slots than bytes
            { at.free1, 2 }, { at.placed1, 2 }, { at.won, 2 }, { at.pulseIdle, 2 }, // flags
            { at.free1, 1 }, // free, yet holding a CD
            { at.cd1, 'X' }, // a CD the room has not
            { at.zoom1, 0x40 }, // a pulse zoom of 4
            { at.pulse, '7' }, // a pulse of no slot
            { at.placedCount, 0 }, { at.placedCount, 2 } }, // not the placed slots' number
        "CJigsawCD", m_log.get());
}

// The golden record: CD1 and CD2 each placed in its own slot, the third slot free.
TEST_F(JigsawCdTest, AGoldenRecordOfACaseHalfSortedReloads)
{
    m_room = dynamic_cast<CJigsawCD*>(&FromGame("JigsawCD"));
    ASSERT_NE(m_room, nullptr);
    ASSERT_EQ(m_room->GetPlacedCount(), 0);
    room_record_test::ExpectGoldenReloads(*m_room, "JigsawCD.rec");
    EXPECT_TRUE(Slot(1).placed);
    EXPECT_TRUE(Slot(2).placed);
    EXPECT_FALSE(Slot(3).placed);
    EXPECT_TRUE(Slot(3).free);
    EXPECT_EQ(In(1), "CD1");
    EXPECT_EQ(In(2), "CD2");
    EXPECT_EQ(In(3), "");
    EXPECT_EQ(m_room->GetPlacedCount(), 2);
    EXPECT_FALSE(m_room->IsWon());
}

} // namespace
