// The two victim examinations, flashlight scenes with more to them. The first: blood that glows
// without being a clue, the jacket that turns the comb over (and, moved with the flashlight, takes
// the old blood away), the turned comb credited once it is in the inventory, the wound opened with
// the flashlight. The second: the card and the legs remarked on first and opening their close-ups
// second, the card clue gone once the close-up's card is taken, the hint targets, a clue without a
// remark, darkness on leaving. Each record loaded whole or refused.
#include "game/Seekplay/Rooms/flash_scene_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Rooms/DeadWomenExam.h"
#include "Seekplay/Rooms/DeadWomenExam2.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "Seekplay/SpyItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vexo_test::RoomFiles;

// Both examinations share this fixture, and the second one's fixture derives from it. A test may
// build its room several times; each build starts from the untouched scene, which the loops and
// the save tests below rely on.
class ExamTest : public flash_scene_test::FlashSceneTest {
protected:
    // Throws on a wrong class instead of using ASSERT, because gtest's fatal assertions need a
    // function returning void and this one returns a reference.
    template <class Room> Room& Demo(const std::string& name)
    {
        auto* room = dynamic_cast<Room*>(&FromGame(name));
        if (!room)
            throw std::runtime_error(name + " is of another class");
        return *room;
    }
    // The record's offset just past the room's own part.
    static size_t OwnPartAt(const room_record_test::Bytes& record)
    {
        // Lets the base record read its own share and takes what the reader has consumed as the
        // offset: of 100 bytes with 20 remaining, the room's own part begins at 80.
        SaveLoadSystem system;
        aByteReader in(record.data(), record.size());
        SRoomRecord base;
        // A failed read only marks the test as failed; the offset returned after it means nothing.
        if (!base.Read(system, in))
            ADD_FAILURE() << "no room part";
        return record.size() - in.remaining();
    }
};

// ---- The first examination.

TEST_F(ExamTest, TheBloodGlowsUnderTheLightButIsNoClue)
{
    CDeadWomenExam& room = Demo<CDeadWomenExam>("DeadWomenExam");
    // Two clues against four reveal entries: the reveal also lights items that nobody can collect,
    // so the two counts must not be taken for each other.
    EXPECT_EQ(room.GetScene().GetClues().size(), 2u);
    EXPECT_EQ(room.GetScene().Reveal().Count(), 4u);
    const auto [x, y] = On("BLOOD_HEAD_UV", 35, 25);
    EXPECT_EQ(AlphaAt("BLOOD_HEAD_UV", x, y), 0u);
    Hold("FLASH");
    B().ForgetObserved();
    ClickLit(x, y);
    // Blood stays dimmer than a fully lit clue, which reaches 255. The click and the measurement
    // use the same point, so the light is centred where the alpha is read.
    EXPECT_EQ(AlphaAt("BLOOD_HEAD_UV", x, y), 255u - CDeadWomenExam::kBloodReduction);
    // Still registered, still shown and nothing in flight: the lit click that would collect a clue
    // has no effect on the blood.
    EXPECT_TRUE(room.GetScene().Reveal().IsRegistered("BLOOD_HEAD_UV"));
    EXPECT_TRUE(room.GetFlyingItems().empty());
    EXPECT_TRUE(Shown("BLOOD_HEAD_UV"));
}

TEST_F(ExamTest, TheJacketTurnsTheCombAndWithTheFlashlightTakesTheOldBlood)
{
    // The room is built again on each pass, since the first one has already moved the jacket.
    for (const bool flashlight : { false, true }) {
        SCOPED_TRACE(flashlight ? "with the flashlight" : "by hand");
        CDeadWomenExam& room = Demo<CDeadWomenExam>("DeadWomenExam");
        if (flashlight)
            Hold("FLASH");
        ASSERT_TRUE(B().ClickItem("JACKET_PICK"));
        EXPECT_TRUE(Shown("JACKET_MOVED"));
        EXPECT_FALSE(Shown("EVID_COMB"));
        EXPECT_TRUE(Shown("EVID_COMB_FLIP"));
        EXPECT_EQ(room.IsBellyBloodRemoved(), flashlight);
        // Hiding the old blood and dropping it from the reveal go together; checking one alone
        // would miss a hidden item that is still registered to glow.
        EXPECT_EQ(Shown("BLOOD_BELLY_OLD"), !flashlight);
        EXPECT_EQ(room.GetScene().Reveal().IsRegistered("BLOOD_BELLY_OLD"), !flashlight);
    }
}

TEST_F(ExamTest, ALockedJacketOrATakenCombIsLeftAlone)
{
    {
        // The comb on its way to the strip is not turned.
        CDeadWomenExam& room = Demo<CDeadWomenExam>("DeadWomenExam");
        Hold("FLASH");
        const auto [x, y] = On("EVID_COMB", 35, 6);
        ClickLit(x, y);
        // Guards the case: if the lit click had not started the flight, the jacket would meet an
        // ordinary comb and the next checks would test something else.
        ASSERT_FALSE(room.GetFlyingItems().empty());
        ASSERT_TRUE(B().ClickItem("JACKET_PICK"));
        EXPECT_FALSE(Shown("EVID_COMB_FLIP"));
        // Taking the blood away depends on the flashlight only, not on whether there was a comb to
        // turn.
        EXPECT_TRUE(room.IsBellyBloodRemoved());
    }
    {
        // Nor the comb in the strip.
        Demo<CDeadWomenExam>("DeadWomenExam");
        // Sets the flag directly, skipping the flight. The flashlight is not held here, so this
        // case says nothing about the blood.
        B().Item("EVID_COMB")->SetInInventory(true);
        ASSERT_TRUE(B().ClickItem("JACKET_PICK"));
        EXPECT_FALSE(Shown("EVID_COMB_FLIP"));
    }
    {
        // A locked jacket is the room's: nothing moves, with or without the flashlight.
        for (const char* held : { static_cast<const char*>(nullptr), "FLASH" }) {
            CDeadWomenExam& room = Demo<CDeadWomenExam>("DeadWomenExam");
            B().Item("JACKET_PICK")->SetDisabled(true);
            // The null in the list means an empty hand. It is cast because a braced range needs
            // one element type, and a bare nullptr beside a string literal would not deduce.
            Hold(held);
            const auto [x, y] = On("JACKET_PICK", 70, 50);
            // A raw click at a point of the jacket, with its result left unchecked: what matters
            // is that the scene stays as it was.
            B().Click(x, y);
            EXPECT_TRUE(Shown("EVID_COMB"));
            EXPECT_FALSE(room.IsBellyBloodRemoved());
        }
    }
}

TEST_F(ExamTest, TheTurnedCombInTheStripCountsAsTheComb)
{
    CDeadWomenExam& room = Demo<CDeadWomenExam>("DeadWomenExam");
    ASSERT_TRUE(B().ClickItem("JACKET_PICK"));
    ASSERT_TRUE(B().ClickItem("EVID_COMB_FLIP"));
    // Gives the clicked comb enough frames to end up as the picked item, which the next line
    // requires before it can be put away.
    B().Frame(50);
    ASSERT_EQ(room.GetPickedItem(), B().Item("EVID_COMB_FLIP"));
    room.PutPickedItemToInventory();
    // Putting the comb away credits nothing by itself; the room notices it in the strip on its
    // next frame. Hence the count is taken between the two, and the comparison is relative to
    // whatever else is still open.
    EXPECT_FALSE(room.IsCombDone());
    const int left = TasksLeft("DeadWomenExam");
    B().Frame();
    EXPECT_TRUE(room.IsCombDone());
    EXPECT_EQ(TasksLeft("DeadWomenExam"), left - 1) << "the notepad strikes the comb";
    // The item in the strip is EVID_COMB_FLIP, yet the clue struck is EVID_COMB. If it stayed
    // active, the room would go on waiting for a comb that can no longer be found. One of the two
    // clues remains.
    EXPECT_EQ(room.GetScene().GetActiveClues().count("EVID_COMB"), 0u);
    EXPECT_FALSE(room.GetScene().Reveal().IsRegistered("EVID_COMB"));
    EXPECT_EQ(room.GetScene().GetActiveClues().size(), 1u);
}

TEST_F(ExamTest, TheWoundOpensOnAClickWithTheFlashlight)
{
    Demo<CDeadWomenExam>("DeadWomenExam");
    ASSERT_TRUE(B().ClickItem("JACKET_PICK"));
    // By hand it stays closed.
    ASSERT_TRUE(B().ClickItem("WOUND_BELLY_F"));
    EXPECT_TRUE(Shown("WOUND_BELLY_F"));
    Hold("FLASH");
    // Clears what the click by hand may have said, so the list compared below holds only the
    // message of the click with the flashlight.
    B().ForgetObserved();
    ASSERT_TRUE(B().ClickItem("WOUND_BELLY_F"));
    EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { "MSG_WOUND_BELLY" });
    EXPECT_FALSE(Shown("WOUND_BELLY_F"));
    EXPECT_TRUE(Shown("WOUND_BELLY"));
}

// The notepad names all that the room waits for: the jacket to move and the wound to open (the
// case's story strikes them when the room has done so), the comb and the hair; each line has its
// text.
TEST_F(ExamTest, TheNotepadNamesWhatTheRoomWaitsFor)
{
    Demo<CDeadWomenExam>("DeadWomenExam");
    const CPersonage* veska = B().Personages().GetCurrentPersonage();
    ASSERT_NE(veska, nullptr);
    const CPersonage::CRoomInfo* info = veska->GetRoomInfo("DeadWomenExam");
    ASSERT_NE(info, nullptr);
    std::vector<std::string> lines;
    for (const CFindItemsGroup& group : info->roomTaskGroups) {
        lines.push_back(group.GetName());
        EXPECT_NE(B().Resources().GetLocaleServer()->Find(group.GetName(), "DeadWomenExam"),
            nullptr) << group.GetName() << " has no text on the notepad";
    }
    // The order is compared too, not just the names.
    EXPECT_EQ(lines,
        (std::vector<std::string> { "JACKET_PICK", "WOUND_BELLY_F", "EVID_COMB", "EVID_HAIR" }));
    EXPECT_EQ(TasksLeft("DeadWomenExam"), 4);
}

TEST_F(ExamTest, TheFirstRecordLoadsWholeOrIsRefused)
{
    CDeadWomenExam& room = Demo<CDeadWomenExam>("DeadWomenExam");
    Hold("FLASH");
    ASSERT_TRUE(B().ClickItem("JACKET_PICK"));
    B().Frame(5);
    const room_record_test::Bytes record = B().Save();

    // A freshly built room has four reveal entries and its belly blood in place, so the values
    // checked after loading can only have come from the record.
    CDeadWomenExam& loaded = Demo<CDeadWomenExam>("DeadWomenExam");
    ASSERT_TRUE(B().Load(record));
    EXPECT_TRUE(loaded.IsBellyBloodRemoved());
    EXPECT_TRUE(loaded.GetScene().Reveal().IsRegistered("BLOOD_HEAD_UV"));
    EXPECT_FALSE(loaded.GetScene().Reveal().IsRegistered("BLOOD_BELLY_OLD"));
    // The four entries at the start less the old blood, which the jacket took away before the
    // save.
    EXPECT_EQ(loaded.GetScene().Reveal().Count(), 3u);
    room_record_test::ExpectRoundTrip(loaded);
    (void)room;

    const size_t countAt = OwnPartAt(record);
    // The last nine bytes are five single-byte values followed by four more bytes. In a record of
    // 100 bytes the flips land on 91 to 95, where 2 is neither false nor true, and on 99, the
    // final byte.
    const size_t combAt = record.size() - 9;
    // Runs on the room that has just loaded the good record, so each refusal is tried against real
    // state and not an empty room.
    room_record_test::ExpectEveryCutRefused(loaded, record, "CDeadWomenExam", m_log.get());
    room_record_test::ExpectFlipsRefused(loaded, record,
        { { countAt, uint8_t(0x7F) }, { combAt, uint8_t(2) }, { combAt + 1, uint8_t(2) },
            { combAt + 2, uint8_t(2) }, { combAt + 3, uint8_t(2) }, { combAt + 4, uint8_t(2) },
            { record.size() - 1, uint8_t(0xFF) } },
        "CDeadWomenExam", m_log.get());
}

// ---- The second examination.

class Exam2Test : public ExamTest {
protected:
    // The card taken in the close-up belongs to another room, so that room is added as well unless
    // a test wants it absent. The flashlight is held by the time the room is returned.
    CDeadWomenExam2& Build(bool withCardRoom = true)
    {
        CDeadWomenExam2& room = Demo<CDeadWomenExam2>("DeadWomenExam2");
        if (withCardRoom && !B().AddGameRoom("DeadWomenExam2Card"))
            throw std::runtime_error("no card room");
        Hold("FLASH");
        return room;
    }
};

TEST_F(Exam2Test, TheCardAndTheLegsAreRemarkedOnFirstAndOpenTheirCloseUpsSecond)
{
    // Each row pairs a clue with two marker items: `shown` becomes visible with the remark, and
    // `showed` must be visible before a further click opens `target`.
    const struct {
        const char* clue;
        int dx;
        int dy;
        const char* shown;
        const char* showed;
        const char* target;
        const char* remark;
    } cases[] = {
        { "CARD", 30, 20, "SHOW_CARD", "ISSHOWED", "DeadWomenExam2Card", "MSG_CARD" },
        { "CLUE_LEGS", 44, 45, "SHOW_LEGS", "ISSHOWED_LEGS", "DeadWomen", "MSG_LEGS" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clue);
        // Built per case, because the previous one ends with its room already in the zoom state.
        CDeadWomenExam2& room = Build();
        const auto [x, y] = On(c.clue, c.dx, c.dy);
        B().ForgetObserved();
        ClickLit(x, y);
        EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { c.remark });
        EXPECT_TRUE(Shown(c.shown));
        EXPECT_EQ(room.GetState(), CRoomBase::kPlaying);
        // Not yet allowed: nothing.
        ClickLit(x, y);
        // The messages are not cleared in between, so a count of one means the second click added
        // none.
        EXPECT_EQ(B().MessagesShown().size(), 1u);
        EXPECT_EQ(room.GetState(), CRoomBase::kPlaying);
        // The test gives the permission by hand; the very next lit click then opens the close-up.
        B().Item(c.showed)->SetVisible(true);
        ClickLit(x, y);
        EXPECT_EQ(room.GetState(), CRoomBase::kZoomClicked);
        EXPECT_EQ(room.GetTargetRoom(), c.target);
        // Opening the close-up does not use up the clue.
        EXPECT_EQ(room.GetScene().GetActiveClues().count(c.clue), 1u);
    }
}

TEST_F(Exam2Test, TheCardGoesOnceItsCloseUpsCardIsTaken)
{
    {
        CDeadWomenExam2& room = Build();
        CSpyItem* taken = B().Rooms().FindItem(CDeadWomenExam2::kCardItem);
        ASSERT_NE(taken, nullptr);
        // Frames with the card still visible come first, to show that the clue does not go by time
        // alone.
        B().Frame(3);
        EXPECT_FALSE(room.IsCardDone());
        // Being invisible in its own room is how the card counts as taken.
        taken->SetVisible(false);
        B().Frame();
        EXPECT_TRUE(room.IsCardDone());
        EXPECT_FALSE(Shown("CARD"));
        EXPECT_EQ(room.GetScene().GetActiveClues().count("CARD"), 0u);
        EXPECT_FALSE(room.GetScene().Reveal().IsRegistered("CARD"));
        // Paused frames test it too.
        CDeadWomenExam2& again = Build();
        // Looked up anew, since the card room was built again and `taken` belongs to the earlier
        // one.
        B().Rooms().FindItem(CDeadWomenExam2::kCardItem)->SetVisible(false);
        again.Update(0.04f, true);
        EXPECT_TRUE(again.IsCardDone());
        (void)room;
    }
    {
        // Without the card's room the card counts as not taken: said once.
        CDeadWomenExam2& room = Build(false);
        // Many frames, because the lookup could fail on each of them while the log must hold a
        // single line.
        B().Frame(20);
        EXPECT_FALSE(room.IsCardDone());
        EXPECT_EQ(m_log->count("finds no card 'DeadWomenExam2Card:CARD'"), 1u);
        EXPECT_FALSE(m_log->contains("Cannot find room"));
    }
}

TEST_F(Exam2Test, TheTwoCloseUpCluesAreHintTargetsUntilRemarkedOn)
{
    CDeadWomenExam2& room = Build();
    // Refreshes the targets on every call and keeps just the two names of interest, so other
    // entries in the list do not matter.
    const auto targets = [&room] {
        room.UpdateHintTargets();
        std::vector<std::string> named;
        for (const std::string& name : room.GetHintLists()[0])
            if (name == "CARD" || name == "CLUE_LEGS")
                named.push_back(name);
        return named;
    };
    EXPECT_EQ(targets(), (std::vector<std::string> { "CARD", "CLUE_LEGS" }));
    // The same marker that a remark makes visible, so setting it stands in for the click.
    B().Item("SHOW_CARD")->SetVisible(true);
    EXPECT_EQ(targets(), std::vector<std::string> { "CLUE_LEGS" });
    B().Item("SHOW_LEGS")->SetVisible(true);
    EXPECT_TRUE(targets().empty());
}

TEST_F(Exam2Test, LeavingDarkensTheScene)
{
    CDeadWomenExam2& room = Build();
    const auto [x, y] = On("CLUE_RING", 18, 7);
    B().MoveTo(x, y);
    // Must be an ASSERT: had the ring never been lit, the zero after leaving would prove nothing.
    ASSERT_EQ(AlphaAt("CLUE_RING", x, y), 255u);
    room.Leave();
    EXPECT_EQ(AlphaAt("CLUE_RING", x, y), 0u);
}

// A small second examination: a clue without a remark, and a card that is no close-up item.
RoomFiles PlainExam()
{
    RoomFiles files;
    // SHOW_CARD starts hidden but ISSHOWED has no Visible=0, so the close-up is already permitted.
    // If the card still opens nothing, the missing permission is not the reason.
    files.itemsIni = "[BACKGROUND]\nObject=background\n[UV]\nObject=uv\n[FLASH]\nObject=flash\n"
                     "[CARD]\nObject=card\n[Mute]\nObject=mute\n[SHOW_CARD]\nObject=m1\nVisible=0\n"
                     "[ISSHOWED]\nObject=m2\n[SHOW_TIPS]\nObject=m3\nVisible=0\n"
                     "[SHOW_TIPS_FIRST]\nObject=m4\n";
    files.itemsExtIni = "[BACKGROUND]\nIsISpyItem=0\n[UV]\nIsISpyItem=0\n"
                        "[FLASH]\nIsQuestItem=Inventory\nIsISpyItem=0\n[CARD]\nIsISpyItem=0\n";
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\nuv {X=0, Y=0, AlphaClick=255}\n"
                        "flash {X=10, Y=10}\ncard {X=100, Y=100}\nmute {X=200, Y=100}\n"
                        "m1 {X=0, Y=0, AlphaClick=255}\nm2 {X=2, Y=0, AlphaClick=255}\n"
                        "m3 {X=4, Y=0, AlphaClick=255}\nm4 {X=6, Y=0, AlphaClick=255}\n";
    files.pictures = { { "background", { 400, 300 } }, { "uv", { 400, 300 } },
        { "flash", { 30, 20 } }, { "card", { 40, 40 } }, { "mute", { 40, 40 } }, { "m1", { 2, 2 } },
        { "m2", { 2, 2 } }, { "m3", { 2, 2 } }, { "m4", { 2, 2 } } };
    // Mute has an alpha but no textID, which is what makes it a clue without a remark.
    files.roomExtIni = "[CARD]\ntextID = MSG_CARD\nalpha = 255\n[Mute]\nalpha = 255\n";
    files.roomTexts = "MSG_CARD = \"A card\"\n";
    files.personageAi = "[ROOM]\nISpyItemsCount = 1\n";
    return files;
}

TEST_F(Exam2Test, AClueWithoutARemarkGlowsButTakesNoClickAndAPlainCardOpensNothing)
{
    auto* room = dynamic_cast<CDeadWomenExam2*>(B().Build("DeadWomenExam2", "Exam", PlainExam()));
    ASSERT_NE(room, nullptr);
    Hold("FLASH");
    const auto [mx, my] = On("Mute", 20, 20);
    B().ForgetObserved();
    ClickLit(mx, my);
    EXPECT_EQ(AlphaAt("Mute", mx, my), 255u);
    EXPECT_TRUE(B().MessagesShown().empty());
    // It stays active: with no remark to give, the click neither collects it nor strikes it.
    EXPECT_EQ(room->GetScene().GetActiveClues().count("Mute"), 1u);
    EXPECT_TRUE(room->GetFlyingItems().empty());

    const auto [cx, cy] = On("CARD", 20, 20);
    ClickLit(cx, cy);
    EXPECT_TRUE(Shown("SHOW_CARD"));
    ClickLit(cx, cy);
    // The second click comes with the remark made and the permission visible, the state in which
    // the demo's card zooms; here the room simply plays on.
    EXPECT_EQ(room->GetState(), CRoomBase::kPlaying);
    EXPECT_EQ(room->GetScene().GetActiveClues().count("CARD"), 1u);
}

TEST_F(Exam2Test, TheSecondRecordLoadsWholeOrIsRefused)
{
    CDeadWomenExam2& room = Build();
    B().Rooms().FindItem(CDeadWomenExam2::kCardItem)->SetVisible(false);
    B().Frame(3);
    ASSERT_TRUE(room.IsCardDone());
    const room_record_test::Bytes record = B().Save();

    // In this new build the close-up's card is visible again, so the clue can be done only because
    // the record says so.
    CDeadWomenExam2& loaded = Build();
    ASSERT_TRUE(B().Load(record));
    EXPECT_TRUE(loaded.IsCardDone());
    EXPECT_FALSE(loaded.GetScene().Reveal().IsRegistered("CARD"));
    // This room's reveal holds nothing beyond its clues, unlike the first examination with its
    // blood, so the two counts must agree after the card is dropped.
    EXPECT_EQ(loaded.GetScene().Reveal().Count(), loaded.GetScene().GetActiveClues().size());
    room_record_test::ExpectRoundTrip(loaded);

    const size_t countAt = OwnPartAt(record);
    // The last eight bytes are three flags, four bytes and one more flag. In a record of 100 bytes
    // the flips hit 92, 93 and 94 with a 2, 98 with 0xFF as the last of the four, and 99 with a 2.
    const size_t flagsAt = record.size() - 8;
    room_record_test::ExpectEveryCutRefused(loaded, record, "CDeadWomenExam2", m_log.get());
    room_record_test::ExpectFlipsRefused(loaded, record,
        { { countAt, uint8_t(0x7F) }, { flagsAt, uint8_t(2) }, { flagsAt + 1, uint8_t(2) },
            { flagsAt + 2, uint8_t(2) }, { flagsAt + 6, uint8_t(0xFF) },
            { record.size() - 1, uint8_t(2) } },
        "CDeadWomenExam2", m_log.get());
}

} // namespace
