// Personages: entry phrases, usefulness and use targets, item scripts across personages, task
// progress, reset, and the personage's and the task groups' save records.
#include "Seekplay/FindItemsGroup.h"
#include "Seekplay/Personage.h"
#include "kernel/a_saveload.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fixture for tests that need a personage built from script text. Script feeds the text through
// the real file loader, so parsing is tested as well. Save and Load turn a personage into bytes
// and back, which lets a test compare whole states with one comparison of vectors.
class PersonageTest : public ::testing::Test {
protected:
    // Reads the script as the personage's file for the room, then resets the personage.
    void Script(CPersonage& personage, const std::string& room, const std::string& ai,
        bool regenerate = false)
    {
        // Each call writes into a folder of its own, f0/, f1/ and so on. The file name comes from
        // the personage alone, so without this the Attic script of Hero would overwrite the Hall
        // one.
        const std::string folder = "f" + std::to_string(m_files++) + "/";
        m_dir.write(folder + personage.GetName() + ".ai", ai);
        // A failed ASSERT in a helper leaves only the helper, so the calling test runs on with an
        // unscripted personage. Its later failures then follow from this one.
        ASSERT_TRUE(personage.LoadRoomAiData(m_dir.path() + folder, room));
        // The reset covers the whole personage and not just the room loaded last. Call Script for
        // the rooms of a personage before the test changes its state.
        personage.Reset(regenerate);
    }

    static std::vector<uint8_t> Save(CPersonage& personage)
    {
        SaveLoadSystem system;
        aByteWriter out;
        personage.SaveSelf(system, out);
        // The bytes are copied out here because the writer, and its buffer with it, ends with this
        // function.
        return {out.data(), out.data() + out.size()};
    }
    // True only if the reader did not fail and no byte is left over. A record that loads but is
    // longer than what LoadSelf reads therefore counts as a failure too.
    static bool Load(CPersonage& personage, const std::vector<uint8_t>& bytes)
    {
        SaveLoadSystem system;
        aByteReader in(bytes.data(), bytes.size());
        personage.LoadSelf(system, in);
        return !in.failed() && in.remaining() == 0;
    }

    vexo_test::TempDir m_dir;
    int m_files = 0;
};

// Fills five fields of one item, the same five that ResetRestoresScriptsAndCounts empties and
// expects back. It ends with a line break so that tests can append further sections.
const char* const kKeyScript = "[KEY]\nAbout = key_about\nClickUse = key_click\nBadUse = key_bad\n"
                               "SuccessApply = key_ok\nUseTo = Hall:DOOR\n";

} // namespace

// The phrase depends on the visit count of the room. Hall gives FirstEnter at count 1 and
// EnterToRoom at count 2, while Attic has no FirstEnter and gives EnterToRoom on its first visit
// already.
TEST_F(PersonageTest, EntryPhrasesByVisit)
{
    CPersonage hero("Hero");
    Script(hero, "Hall", "[ROOM]\nFirstEnter = hall_first\nEnterToRoom = hall_again\n");
    Script(hero, "Attic", "[ROOM]\nEnterToRoom = attic_again\n");

    hero.EnterToRoom("Hall");
    EXPECT_EQ(hero.GetEnterRoomPhrase(), "hall_first");
    // Leaving empties the current room but keeps the visit count, so the next entry is visit 2 and
    // not a first one again.
    hero.ClearCurrentRoom();
    EXPECT_EQ(hero.GetCurrentRoom(), "");
    hero.EnterToRoom("Hall");
    EXPECT_EQ(hero.GetRoomVisitCount("Hall"), 2);
    EXPECT_EQ(hero.GetEnterRoomPhrase(), "hall_again");
    hero.EnterToRoom("Attic");
    EXPECT_EQ(hero.GetEnterRoomPhrase(), "attic_again") << "no FirstEnter";

    {
        // The inner block ends this capture before the later one starts. The refused entry must
        // leave the personage where it was, in Attic.
        vexo_test::LogCapture log;
        hero.EnterToRoom("");
        EXPECT_EQ(hero.GetCurrentRoom(), "Attic");
        EXPECT_TRUE(log.contains("CPersonage::EnterToRoom(). Error enter to empty room!"));
    }
    // A room without a record is created by the entry; the phrase of an unknown room logs.
    hero.EnterToRoom("Cellar");
    // The new record has its visit counted but no phrases, since no script was read for Cellar.
    // The phrase is therefore empty.
    EXPECT_EQ(hero.GetRoomVisitCount("Cellar"), 1);
    EXPECT_EQ(hero.GetEnterRoomPhrase(), "");
    vexo_test::LogCapture log;
    EXPECT_EQ(hero.GetRoomVisitCount("Nowhere"), 0);
    EXPECT_TRUE(log.contains(
        "CPersonage::GetRoomInfoConst(): Error, personage 'Hero', info for room 'Nowhere' not "
        "exist!"));
    // Asking for the visit count of an unknown room gives 0 and logs, but unlike an entry it must
    // not create the record.
    EXPECT_EQ(hero.GetRoomInfo("Nowhere"), nullptr);
}

// Room fields can be changed by name at run time. Most of the test is about which changes outlive
// a reset and which ones create a record for a room that has none.
TEST_F(PersonageTest, RoomInfoChanges)
{
    CPersonage hero("Hero");
    Script(hero, "Hall", "[ROOM]\nFirstEnter = a\n");
    hero.ChangeRoomInfo("Hall", "ISpyTaskRender", "0");
    EXPECT_FALSE(hero.IsISpyTaskRender("Hall"));
    hero.Reset(true);
    EXPECT_FALSE(hero.IsISpyTaskRender("Hall")) << "the flag has no script copy";
    hero.ChangeRoomInfo("Hall", "ISpyTaskRender", "1");
    EXPECT_TRUE(hero.IsISpyTaskRender("Hall"));
    EXPECT_TRUE(hero.IsISpyTaskRender("Attic")) << "without a record";

    // A field name that is not known creates no record. The known name RoomTask below does create
    // one, and the task is then found once Attic is the current room.
    hero.ChangeRoomInfo("Attic", "Unknown", "x");
    EXPECT_EQ(hero.GetRoomInfo("Attic"), nullptr);
    hero.ChangeRoomInfo("Attic", "RoomTask", "attic_task");
    hero.EnterToRoom("Attic");
    EXPECT_EQ(hero.GetRoomTask(), "attic_task");
}

// Three answers are drawn from the UseTo list. NONE or another item as target makes an item
// useful, while ONESELF does not, and it wins in a mixed list: MIXED also names Hall:DOOR and is
// still not useful. Items without targets or without a record answer false three times.
TEST_F(PersonageTest, Usefulness)
{
    CPersonage hero("Hero");
    Script(hero, "Hall",
        "[SELF]\nUseTo = ONESELF\n[NOWHERE]\nUseTo = NONE\n[KEY]\nUseTo = Hall:DOOR\n"
        "[PLAIN]\nAbout = x\n[MIXED]\nUseTo = ONESELF, Hall:DOOR\n");
    struct Case {
        const char* item;
        bool useful, oneself, none;
    };
    // The expected values stand in the order useful, oneself, none.
    const Case cases[] = {
        {"SELF", false, true, false},
        {"NOWHERE", true, false, true},
        {"KEY", true, false, false},
        {"PLAIN", false, false, false},
        {"MIXED", false, true, false},
        {"UNKNOWN", false, false, false},
    };
    for (const Case& c : cases) {
        const SItemFullId id("Hall", c.item);
        EXPECT_EQ(hero.IsItemUseful(id), c.useful) << c.item;
        EXPECT_EQ(hero.IsUseToOneself(id), c.oneself) << c.item;
        EXPECT_EQ(hero.IsUseToNone(id), c.none) << c.item;
    }
    // The room is part of the identity, so the KEY of Hall says nothing about a KEY in Attic.
    EXPECT_FALSE(hero.IsItemUseful(SItemFullId("Attic", "KEY"))) << "another room's item";

    // An empty UseTo makes the item useless.
    hero.ChangeItemInfo(SItemFullId("Hall", "KEY"), "UseTo", "");
    EXPECT_FALSE(hero.IsItemUseful(SItemFullId("Hall", "KEY")));
    // PLAIN had no UseTo in its script. The answer follows the present targets of the record, not
    // the ones it was loaded with.
    hero.ChangeItemInfo(SItemFullId("Hall", "PLAIN"), "UseTo", "Hall:DOOR");
    EXPECT_TRUE(hero.IsItemUseful(SItemFullId("Hall", "PLAIN")));
}

// A used item is given by name only, yet both rooms have a KEY record. The first in identity order
// decides alone, and the others are not tried when its targets do not match. Hall is loaded first
// here to show that load order plays no part.
TEST_F(PersonageTest, TheFirstRecordInIdentityOrderDecidesAUse)
{
    CPersonage hero("Hero");
    Script(hero, "Hall", "[KEY]\nUseTo = Hall:DOOR\nChangeItemInfoAtUse = $DOOR:About:hall\n");
    Script(hero, "Attic", "[KEY]\nUseTo = Attic:BOX\nChangeItemInfoAtUse = $BOX:About:attic\n");
    EXPECT_TRUE(hero.CanUseItemTo("KEY", SItemFullId("Attic", "BOX")));
    EXPECT_FALSE(hero.CanUseItemTo("KEY", SItemFullId("Hall", "DOOR"))) << "Attic sorts first";
    EXPECT_FALSE(hero.CanUseItemTo("KEY", SItemFullId("", "BOX"))) << "both parts must match";
    EXPECT_FALSE(hero.CanUseItemTo("LOCK", SItemFullId("Attic", "BOX")));

    // Applying KEY runs the Attic record's steps, in the current room.
    hero.EnterToRoom("Hall");
    // The focused item is given by name and completed with the current room, which makes it
    // Hall:DOOR. EnterToRoom has to come first.
    hero.SetFocusedItem("DOOR");
    // The application goes ahead although CanUseItemTo refused this pair above. It looks for a
    // record of KEY and does not compare the focused item with its targets, so whoever needs that
    // check must ask CanUseItemTo before.
    hero.OnApplyItemToFocusedItem("KEY");
    // The step names $BOX without a room, so it lands in the current room and creates Hall:BOX,
    // even though the record it comes from belongs to Attic.
    EXPECT_EQ(hero.GetItemInfo(SItemFullId("Hall", "BOX"))->about, "attic");
    // The use is counted on the target. The action is counted twice, on the target and on the
    // record that decided, Attic:KEY, while the KEY of Hall stays at 0.
    EXPECT_EQ(hero.GetItemUseCount(SItemFullId("Hall", "DOOR")), 1u);
    EXPECT_EQ(hero.GetItemActionCount(SItemFullId("Hall", "DOOR")), 1u);
    EXPECT_EQ(hero.GetItemActionCount(SItemFullId("Attic", "KEY")), 1u);
    EXPECT_EQ(hero.GetItemActionCount(SItemFullId("Hall", "KEY")), 0u);

    vexo_test::LogCapture log;
    // No record is named LOCK in either room, so nothing decides the use and the call only logs.
    hero.OnApplyItemToFocusedItem("LOCK");
    EXPECT_TRUE(log.contains(
        "CPersonage::OnApplyItemToFocusedItem(). [Hero] No script allows use of item 'LOCK' to "
        "'DOOR'"));
}

// One click on LEVER runs six steps with different addresses: a pattern, the personages by @ALL or
// by name, a room by #, a missing personage, the item itself and an unknown field. Bob has to
// exist before the click, since @ALL and @Bob reach living personages.
TEST_F(PersonageTest, ItemScriptsReachPatternsAndPersonages)
{
    CPersonage hero("Hero");
    CPersonage bob("Bob");
    const std::string doors = "[DOOR_1]\n[DOOR_A]\n[DOOR_10]\n[DOOR]\n";
    Script(hero, "Hall",
        doors + "[LEVER]\nUseTo = ONESELF\n"
                "ChangeItemInfoAtUse = $DOOR_?:About:open, @ALL:$KEY:About:KEY_2, "
                "@Bob:#Attic:$ROOM:FirstEnter:bob_first, @Nobody:$KEY:About:x, About:CLS, "
                "$VASE:Odd:1\n"
                "About = lever_about\n");
    Script(hero, "Attic", "[DOOR_1]\n");
    Script(bob, "Hall", "[KEY]\nAbout = bob_key\n");

    hero.EnterToRoom("Hall");
    ASSERT_TRUE(hero.SetFocusedItem("LEVER"));
    vexo_test::LogCapture log;
    hero.OnClickAtFocusedItem(SItemFullId("Hall", "LEVER"));

    // A ? stands for exactly one character. DOOR_1 and DOOR_A match, DOOR_10 has one too many and
    // DOOR has none. The pattern also stays in the current room, so the DOOR_1 of Attic keeps its
    // empty text.
    EXPECT_EQ(hero.GetItemInfo(SItemFullId("Hall", "DOOR_1"))->about, "open");
    EXPECT_EQ(hero.GetItemInfo(SItemFullId("Hall", "DOOR_A"))->about, "open");
    EXPECT_EQ(hero.GetItemInfo(SItemFullId("Hall", "DOOR_10"))->about, "");
    EXPECT_EQ(hero.GetItemInfo(SItemFullId("Hall", "DOOR"))->about, "");
    EXPECT_EQ(hero.GetItemInfo(SItemFullId("Attic", "DOOR_1"))->about, "");
    // Hero had no KEY in Hall, so the step created it. For Bob the same step replaced the scripted
    // bob_key.
    EXPECT_EQ(hero.GetItemInfo(SItemFullId("Hall", "KEY"))->about, "KEY_2");
    EXPECT_EQ(bob.GetItemInfo(SItemFullId("Hall", "KEY"))->about, "KEY_2");
    ASSERT_NE(bob.GetRoomInfo("Attic"), nullptr);
    EXPECT_EQ(bob.GetRoomInfo("Attic")->firstEnter, "bob_first");
    EXPECT_EQ(hero.GetRoomInfo("Attic"), nullptr) << "Bob's room only";
    // CLS as a value empties the field instead of storing the word. A step without $ addresses the
    // item whose script is running.
    EXPECT_EQ(hero.GetItemInfo(SItemFullId("Hall", "LEVER"))->about, "") << "About:CLS";
    EXPECT_EQ(hero.GetItemInfo(SItemFullId("Hall", "VASE")), nullptr) << "unknown type";
    EXPECT_TRUE(log.contains(
        "CPersonage::ApplyItemScripts(). [Hero] Not found dest item 'KEY' for personage 'Nobody'"));
    EXPECT_EQ(hero.GetItemUseCount(SItemFullId("Hall", "LEVER")), 1u);
    EXPECT_EQ(hero.GetItemActionCount(SItemFullId("Hall", "LEVER")), 1u);

    // A pattern creates nothing; an item that is not used on itself logs.
    hero.ApplyScriptStep(SItemFullId("Cellar", "X?"), "About", "x");
    // Seven are the five scripted items of Hall, the DOOR_1 of Attic and the KEY made by @ALL. A
    // record for VASE or for the pattern X? would raise the number.
    EXPECT_EQ(hero.GetItemInfos().size(), 7u);
    hero.OnClickAtFocusedItem(SItemFullId("Hall", "DOOR"));
    EXPECT_TRUE(log.contains(
        "CPersonage::OnClickAtFocusedItem(). [Hero] No script allows use of item 'Hall:DOOR'"));
}

// Groups are searched from the last to the first, and a pick that completes one goes no further.
// The investigation has three groups here, two picks of KEY and one click, so it takes two picks
// to finish the first two.
TEST_F(PersonageTest, PicksStopAtTheFirstGroupTheyComplete)
{
    CPersonage hero("Hero");
    Script(hero, "Hall",
        "[INVESTIGATION]\nMustPickItems = KEY, KEY\nMustClickItems = KEY\n"
        "[ROOM]\nMustPickItems = CLUE[2], CLUE[1]\n",
        true);
    const FindItemsGroups& task = hero.GetInvestigationInfo().task;
    // Reads the groups anew at each call and keeps their order, so a whole state can be compared
    // at once.
    const auto remaining = [&] {
        std::vector<int> r;
        for (const CFindItemsGroup& group : task)
            r.push_back(group.GetRemaining());
        return r;
    };

    hero.SetItemPicked(SItemFullId("", "KEY"));
    EXPECT_EQ(remaining(), (std::vector<int> {1, 0, 1})) << "the last pick group, not the click";
    hero.SetItemPicked(SItemFullId("", "KEY"));
    EXPECT_EQ(remaining(), (std::vector<int> {0, 0, 1}));
    hero.SetItemPicked(SItemFullId("", "KEY"));
    EXPECT_EQ(remaining(), (std::vector<int> {0, 0, 1})) << "found entries change nothing";
    hero.SetItemClicked(SItemFullId("", "KEY"));
    EXPECT_EQ(remaining(), (std::vector<int> {0, 0, 0}));

    // The room task: the last group that holds CLUE_1 first.
    const CPersonage::CRoomInfo& hall = *hero.GetRoomInfo("Hall");
    // CLUE[2] is one group with the entries CLUE_1 and CLUE_2, and CLUE[1] is one with CLUE_1
    // alone. The first pick of CLUE_1 completes the second group and stops there, so the first
    // group still has 2 to find. Only the next pick of CLUE_1 reaches it.
    ASSERT_EQ(hall.roomTaskGroups.size(), 2u);
    hero.SetItemPicked(SItemFullId("Hall", "CLUE_1"));
    EXPECT_EQ(hall.roomTaskGroups[0].GetRemaining(), 2);
    EXPECT_EQ(hall.roomTaskGroups[1].GetRemaining(), 0);
    EXPECT_FALSE(hero.IsRoomTaskDone("Hall"));
    hero.SetItemPicked(SItemFullId("Hall", "CLUE_1"));
    hero.SetItemUsed(SItemFullId("Hall", "CLUE_2"));
    EXPECT_EQ(hall.roomTaskGroups[0].GetRemaining(), 1) << "a use does not pick";
    hero.SetItemPicked(SItemFullId("Hall", "CLUE_2"));
    EXPECT_TRUE(hero.IsRoomTaskDone("Hall"));
    EXPECT_TRUE(hero.IsISpyTaskDone("Hall")) << "nothing drawn";

    // One capture spans both calls. The count staying at 1 after the click shows that the click
    // logged nothing.
    vexo_test::LogCapture log;
    hero.SetItemPicked(SItemFullId("Attic", "KEY"));
    EXPECT_EQ(log.count("info for room 'Attic' not exist!"), 1u);
    hero.SetItemClicked(SItemFullId("Attic", "KEY"));
    EXPECT_EQ(log.count("info for room 'Attic' not exist!"), 1u) << "a click passes silently";
}

// A * in the script makes a group start hidden. Groups are addressed by name, and a name may stand
// for several of them, as A does here.
TEST_F(PersonageTest, ShowAndCompleteInvestigationGroups)
{
    CPersonage hero("Hero");
    Script(hero, "Hall", "[INVESTIGATION]\nMustPickItems = *A, B[2], *A\nMustUseItems = C\n");
    const FindItemsGroups& task = hero.GetInvestigationInfo().task;
    // One word for each group in list order, with + for visible and - for hidden, so that order
    // and visibility are checked together.
    const auto names = [&] {
        std::string n;
        for (const CFindItemsGroup& group : task)
            n += group.GetName() + (group.IsVisible() ? "+" : "-") + " ";
        return n;
    };
    EXPECT_EQ(names(), "A- B+ A- C+ ");
    // The third argument asks for shown groups to move to the end. Both A groups go there and B
    // and C close up.
    hero.ShowInvTask("A", true, true);
    EXPECT_EQ(names(), "B+ C+ A+ A+ ");
    hero.ShowInvTask("B", false, true);
    EXPECT_EQ(names(), "B- C+ A+ A+ ") << "hiding moves nothing";

    EXPECT_TRUE(hero.CompleteInvTask("B"));
    // Completing brings the remaining count to 0 but keeps the two entries in the group. A name
    // without a group, such as Z, gives false.
    EXPECT_EQ(task[0].GetRemaining(), 0);
    EXPECT_EQ(task[0].GetItems().size(), 2u);
    EXPECT_FALSE(hero.CompleteInvTask("Z"));

    // Reset brings every group back, with its entries to find and its first visibility.
    hero.SetItemUsed(SItemFullId("", "C"));
    hero.Reset(false);
    // The order is not part of what a reset restores. The A groups are hidden again but stay at
    // the end, where ShowInvTask moved them.
    EXPECT_EQ(names(), "B+ C+ A- A- ");
    EXPECT_EQ(task[0].GetRemaining(), 2);
    EXPECT_EQ(task[1].GetRemaining(), 1);
}

// A reset takes the texts and targets back from copies kept from the script and sets the counters
// to 0. The test empties each field first, so a field left out of the restore would show up as
// empty.
TEST_F(PersonageTest, ResetRestoresScriptsAndCounts)
{
    CPersonage hero("Hero");
    Script(hero, "Hall", std::string(kKeyScript) + "[ROOM]\nFirstEnter = f\nRoomTask = t\n");
    const SItemFullId key("Hall", "KEY");
    hero.EnterToRoom("Hall");
    EXPECT_EQ(hero.GetThinkAboutItem(key), "key_about");
    EXPECT_EQ(hero.GetSayAtBadClickUseItem(key), "key_bad");
    // Each of the two phrase getters above counts as an action on the item. They are not plain
    // reads, so calling one more often changes the state that is saved.
    EXPECT_EQ(hero.GetItemActionCount(key), 2u);
    for (const char* type : {"About", "ClickUse", "BadUse", "SuccessApply", "UseTo"})
        hero.ChangeItemInfo(key, type, "");
    hero.ChangeRoomInfo("Hall", "FirstEnter", "changed");
    EXPECT_FALSE(hero.IsItemUseful(key));

    hero.Reset(true);
    const CPersonage::CItemInfo& info = *hero.GetItemInfo(key);
    EXPECT_EQ(info.about, "key_about");
    EXPECT_EQ(info.clickUse, "key_click");
    EXPECT_EQ(info.badUse, "key_bad");
    EXPECT_EQ(info.successApply, "key_ok");
    EXPECT_EQ(info.useTo, std::vector<SItemFullId> {SItemFullId("Hall", "DOOR")});
    EXPECT_EQ(info.actionCount, 0u);
    EXPECT_EQ(hero.GetRoomInfo("Hall")->firstEnter, "f");
    EXPECT_EQ(hero.GetRoomInfo("Hall")->visitCount, 0);
    // This getter takes the identity as one text, room and item joined by a colon, where the next
    // one takes an SItemFullId.
    EXPECT_EQ(hero.GetSuccessApplyPhrase("Hall:KEY"), "key_ok");
    EXPECT_EQ(hero.GetClickUsePhrase(key), "key_click");

    vexo_test::LogCapture log;
    EXPECT_EQ(hero.GetThinkAboutItem(SItemFullId("", "KEY")), "");
    EXPECT_TRUE(log.contains("CPersonage::GetThinkAboutItem(). Room or item parameter is empty!"));
}

TEST_F(PersonageTest, RegistryFollowsLifetimes)
{
    // Sizes and positions are measured from what is there already, so the test does not depend on
    // the registry being empty when it starts.
    const size_t before = CPersonage::Registry().size();
    {
        CPersonage a("A");
        CPersonage b("B");
        ASSERT_EQ(CPersonage::Registry().size(), before + 2);
        // The registry holds the addresses of the objects themselves, in order of construction.
        // Destruction takes them out again, or the list would point to dead objects.
        EXPECT_EQ(CPersonage::Registry()[before], &a);
        EXPECT_EQ(CPersonage::Registry()[before + 1], &b);
        EXPECT_EQ(a.GetSaveName(), "<Personage:A");
        EXPECT_EQ(a.GetInventory().GetSaveName(), "Inventory : A");
    }
    EXPECT_EQ(CPersonage::Registry().size(), before);
}

// ---- save records

TEST_F(PersonageTest, RoundTripKeepsRuntimeState)
{
    // The click on LEVER makes Hall:NEW, an item that the script has no section for. Loading must
    // therefore be able to add records and not just fill the scripted ones.
    const std::string script = std::string(kKeyScript)
        + "[LEVER]\nUseTo = ONESELF\nChangeItemInfoAtUse = $NEW:About:made\n"
          "[ROOM]\nFirstEnter = f\nMustPickItems = CLUE[2]\n"
          "[INVESTIGATION]\nMustPickItems = KEY, *NOTE\n";
    CPersonage hero("Hero");
    Script(hero, "Hall", script, true);
    hero.EnterToRoom("Hall");
    hero.SetFocusedItem("LEVER");
    hero.OnClickAtFocusedItem(SItemFullId("Hall", "LEVER"));
    hero.ChangeItemInfo(SItemFullId("Hall", "KEY"), "About", "changed");
    hero.SetItemPicked(SItemFullId("Hall", "CLUE_2"));
    hero.SetItemPicked(SItemFullId("Hall", "KEY"));
    hero.ShowInvTask("NOTE", true, false);
    hero.ChangeRoomInfo("Hall", "ISpyTaskRender", "0");
    const std::vector<uint8_t> saved = Save(hero);

    CPersonage copy("Hero");
    Script(copy, "Hall", script, true);
    ASSERT_TRUE(Load(copy, saved));
    // Saving the loaded copy again compares everything in the record at once. The checks after it
    // cover what the bytes alone do not show, such as values that come from the script.
    EXPECT_EQ(Save(copy), saved);
    EXPECT_EQ(copy.GetFocusedItem(), SItemFullId("Hall", "LEVER"));
    EXPECT_EQ(copy.GetItemInfo(SItemFullId("Hall", "NEW"))->about, "made");
    EXPECT_EQ(copy.GetItemInfo(SItemFullId("Hall", "KEY"))->about, "changed");
    // The script copy is not in the record. Here it comes from the script of the copy itself, and
    // the personage without scripts below has it empty after the same load.
    EXPECT_EQ(copy.GetItemInfo(SItemFullId("Hall", "KEY"))->scriptAbout, "key_about");
    EXPECT_EQ(copy.GetItemUseCount(SItemFullId("Hall", "LEVER")), 1u);
    const CPersonage::CRoomInfo& hall = *copy.GetRoomInfo("Hall");
    EXPECT_EQ(hall.visitCount, 1);
    EXPECT_FALSE(hall.taskRender);
    EXPECT_EQ(hall.roomTaskGroups[0].GetRemaining(), 1);
    EXPECT_TRUE(hall.roomTaskGroups[0].FindItem("CLUE_2")->IsPicked());
    EXPECT_EQ(hall.roomTaskGroups[0].GetMask(), 1) << "kept from the position";
    EXPECT_EQ(copy.GetInvestigationInfo().task[0].GetRemaining(), 0);
    EXPECT_TRUE(copy.GetInvestigationInfo().task[1].IsVisible());
    // NOTE was shown before saving and is loaded as visible, but its first visibility remains that
    // of the script, hidden. A later reset can thus still hide it.
    EXPECT_FALSE(copy.GetInvestigationInfo().task[1].IsInitiallyVisible());

    // A personage without scripts takes the records the payload names.
    CPersonage bare("Hero");
    ASSERT_TRUE(Load(bare, saved));
    EXPECT_EQ(Save(bare), saved);
    EXPECT_EQ(bare.GetItemInfo(SItemFullId("Hall", "KEY"))->scriptAbout, "");
}

// A refused load must leave the personage as it was. The target has another room and item than the
// saved one, so a single part taken over from the damaged bytes would change its own record.
TEST_F(PersonageTest, DamagedRecordsAreRefusedWhole)
{
    CPersonage hero("Hero");
    Script(hero, "Hall",
        std::string(kKeyScript) + "[ROOM]\nMustPickItems = CLUE[2]\n[INVESTIGATION]\nMustPickItems = KEY\n",
        true);
    hero.EnterToRoom("Hall");
    const std::vector<uint8_t> saved = Save(hero);

    CPersonage other("Hero");
    Script(other, "Attic", "[ROOM]\nFirstEnter = mine\n[BOX]\nAbout = box\n");
    const std::vector<uint8_t> before = Save(other);

    // Every cut of the payload, then counts the bytes cannot hold at each count's place.
    std::vector<std::vector<uint8_t>> damaged;
    // Starts with the empty payload and ends one byte short of the full one. Each of these
    // prefixes has to be refused, also where the cut falls between two complete parts.
    for (size_t cut = 0; cut < saved.size(); ++cut)
        damaged.emplace_back(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(cut));
    // The text-map count follows the focused identity "\0Hall\0".
    const size_t textCount = 6;
    // Both counts are far beyond the payload. The second also tests the arithmetic of a size
    // check: 0x40000000 times 4 is 2^32, which wraps to 0 in 32 bits and would seem to fit.
    for (uint32_t count : {0xFFFFFFFFu, 0x40000000u}) {
        std::vector<uint8_t> bytes = saved;
        // The count is written with its lowest byte first, so 0x40000000 becomes 00 00 00 40.
        for (int i = 0; i < 4; ++i)
            bytes[textCount + i] = static_cast<uint8_t>(count >> (8 * i));
        damaged.push_back(bytes);
        bytes = saved;
        // The next count lies directly behind the first, which holds only while the text map of
        // this personage is empty.
        for (int i = 0; i < 4; ++i)
            bytes[textCount + 4 + i] = static_cast<uint8_t>(count >> (8 * i));
        damaged.push_back(bytes);
    }
    // The same personage takes all the damaged payloads in turn, so a change made by one of them
    // would also fail the comparisons that follow. The capture is new each time, so exactly one
    // message is expected for each attempt.
    for (const std::vector<uint8_t>& bytes : damaged) {
        vexo_test::LogCapture log;
        EXPECT_FALSE(Load(other, bytes)) << bytes.size();
        EXPECT_EQ(Save(other), before) << bytes.size();
        EXPECT_EQ(log.count("CPersonage::LoadSelf(). [Hero] Damaged record, personage not loaded"),
            1u);
    }
}

// Works on entries and groups directly, without a personage. An entry is found when the one action
// it asks for has happened, and a group counts the entries still to find.
TEST(FindItemsGroup, EntriesAndGroups)
{
    CFindItem odd("X", 3);
    odd.SetFlag(1);
    odd.SetFlag(2);
    // The type 3 is both flags together, and both are set. Comparing flags with the type would
    // call it found, so this pins down that such a type is refused.
    EXPECT_FALSE(odd.IsFound()) << "an entry of no one action is never found";

    CFindItemsGroup group;
    EXPECT_EQ(group.GetName(), "");
    EXPECT_TRUE(group.IsVisible());
    group.AddItem("A", CFindItem::kClick);
    group.AddItem("A", CFindItem::kPick);
    EXPECT_EQ(group.GetName(), "A");
    EXPECT_EQ(group.GetRemaining(), 2);
    // A name leads to its last entry only. The click is noted there, as the next line shows, but
    // that entry wants a pick, so the count stays at 2. Had the click entry received it, the count
    // would be 1.
    EXPECT_FALSE(group.SetClicked("A")) << "the last entry of the name is the pick";
    EXPECT_TRUE(group.FindItem("A")->IsClicked());
    EXPECT_EQ(group.GetRemaining(), 2);
    EXPECT_TRUE(group.SetPicked("A"));
    // The setters answer whether this call made an entry found. A repeated pick and an unknown
    // name both give false and leave the count alone.
    EXPECT_FALSE(group.SetPicked("A"));
    EXPECT_FALSE(group.SetPicked("B"));
    EXPECT_EQ(group.GetRemaining(), 1);

    CFindItemsGroup hidden("K", CFindItem::kApply, false);
    // SetVisible changes the present state only. The first visibility given to the constructor
    // stays, and Reset returns to it.
    hidden.SetVisible(true);
    EXPECT_TRUE(hidden.SetApplied("K"));
    hidden.Reset();
    EXPECT_FALSE(hidden.IsVisible());
    EXPECT_EQ(hidden.GetRemaining(), 1);
    EXPECT_FALSE(hidden.FindItem("K")->IsApplied());
}

// A loaded group takes over the group at the same position, whatever its name. Name, visibility
// and entries come from the record, while mask and first visibility stay with the position.
TEST(FindItemsGroup, SequencesLoadByPosition)
{
    FindItemsGroups saved;
    // Named makes a group without entries, so PHOTO_1 and PHOTO_2 are its entries 0 and 1. The
    // constructor used for KEY below adds an entry of that name itself.
    saved.push_back(CFindItemsGroup::Named("PHOTO", CFindItem::kPick, true));
    saved[0].AddItem("PHOTO_1", CFindItem::kPick);
    saved[0].AddItem("PHOTO_2", CFindItem::kPick);
    saved[0].SetPicked("PHOTO_2");
    saved.emplace_back("KEY", CFindItem::kUse, true);
    saved[1].SetVisible(false);
    aByteWriter out;
    SaveGroupSequence(out, saved);
    const std::vector<uint8_t> bytes(out.data(), out.data() + out.size());

    // Into three groups with masks and first visibilities of their own: two are kept.
    FindItemsGroups target;
    for (int32_t mask : {4, 8, 2})
        target.push_back(CFindItemsGroup::Named("old", mask, false));
    aByteReader in(bytes.data(), bytes.size());
    LoadGroupSequence(in, target);
    ASSERT_FALSE(in.failed());
    // The record holds two groups, so the third one, with mask 2, is dropped.
    ASSERT_EQ(target.size(), 2u);
    EXPECT_EQ(target[0].GetName(), "PHOTO");
    // The saved group had the pick mask, yet the first position keeps its own 4.
    EXPECT_EQ(target[0].GetMask(), 4);
    EXPECT_FALSE(target[0].IsInitiallyVisible());
    EXPECT_TRUE(target[0].IsVisible());
    EXPECT_EQ(target[0].GetRemaining(), 1);
    EXPECT_TRUE(target[0].GetItems()[1].IsPicked());
    EXPECT_EQ(target[1].GetName(), "KEY");
    EXPECT_EQ(target[1].GetItems()[0].GetType(), CFindItem::kUse);
    EXPECT_FALSE(target[1].IsVisible());

    // Into nothing: new positions are default groups.
    FindItemsGroups fresh;
    aByteReader again(bytes.data(), bytes.size());
    LoadGroupSequence(again, fresh);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[1].GetMask(), 0);
    // The saved KEY group was hidden, but a new position starts with first visibility true and
    // mask 0. That the bytes come out equal below shows that neither value is in the record.
    EXPECT_TRUE(fresh[1].IsInitiallyVisible());
    aByteWriter resaved;
    SaveGroupSequence(resaved, fresh);
    EXPECT_EQ(std::vector<uint8_t>(resaved.data(), resaved.data() + resaved.size()), bytes);
}

// Builds records by hand, because a group saved the normal way could not carry a wrong remaining
// count or a wrong number of entries.
TEST(FindItemsGroup, LoadedCountsAreChecked)
{
    // One group "G" of two pick entries, A found; the saved remaining count varies.
    const auto payload = [](int16_t remaining, uint32_t entries) {
        aByteWriter out;
        out.writeU32(1);
        out.writeString("G");
        out.writeI16(remaining);
        out.writeU8(1);
        out.writeU32(entries);
        CFindItem a("A", CFindItem::kPick);
        a.SetPicked(true);
        a.SaveSelf(out);
        CFindItem("B", CFindItem::kPick).SaveSelf(out);
        return std::vector<uint8_t>(out.data(), out.data() + out.size());
    };
    struct Case {
        int16_t saved;
        int16_t loaded;
    };
    // B is the only entry not found, so the remaining count is held between 0 and 1. The saved 5
    // and 32767 become 1 and -3 becomes 0. A saved 0 is within the range and is kept, although B
    // is still open.
    for (const Case c : {Case {1, 1}, Case {0, 0}, Case {5, 1}, Case {-3, 0}, Case {32767, 1}}) {
        const std::vector<uint8_t> bytes = payload(c.saved, 2);
        FindItemsGroups groups;
        aByteReader in(bytes.data(), bytes.size());
        LoadGroupSequence(in, groups);
        ASSERT_FALSE(in.failed()) << c.saved;
        EXPECT_EQ(groups[0].GetRemaining(), c.loaded) << c.saved;
    }

    // Entry or group counts the bytes cannot hold refuse the sequence; nothing changes.
    for (uint32_t entries : {3u, 0xFFFFFFFFu}) {
        const std::vector<uint8_t> bytes = payload(1, entries);
        // The target already holds a group, which shows that a refused sequence neither clears nor
        // replaces what was there.
        FindItemsGroups groups(1, CFindItemsGroup("keep", CFindItem::kPick, true));
        aByteReader in(bytes.data(), bytes.size());
        LoadGroupSequence(in, groups);
        EXPECT_TRUE(in.failed()) << entries;
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].GetName(), "keep");
    }
    const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0};
    FindItemsGroups groups;
    aByteReader in(huge, sizeof(huge));
    LoadGroupSequence(in, groups);
    // The failed state of the reader is the only sign of a refusal here, as LoadGroupSequence is
    // not asked for a result. Callers have to check it before they use the groups.
    EXPECT_TRUE(in.failed());
    EXPECT_TRUE(groups.empty());
}
