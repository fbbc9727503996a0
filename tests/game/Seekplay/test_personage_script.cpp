// A personage's ".ai" scripts: the task-list tokens, the use targets, the steps of item and state
// scripts, the number keys of a room, and how records fill over several files.
#include "Seekplay/Personage.h"
#include "Seekplay/PersonageScript.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A group as the tests compare it: name, mask, entries (name and type), remaining, visibility.
struct GroupView {
    // Filled from GetOwnName(), not GetName(), so it is empty for a group that has no name of its
    // own.
    std::string name;
    int32_t mask;
    std::vector<std::string> items;
    // Counts up to 32767, the top of int16_t, which is why the token tests probe 32767 and 32768.
    int16_t remaining;
    bool visible;

    // The defaulted comparison takes in the fields in declaration order, so a field added here
    // joins the checks on its own. It lets EXPECT_EQ compare whole vectors of groups in one step,
    // order included.
    bool operator==(const GroupView&) const = default;
};

// GoogleTest finds this operator through the namespace of GroupView and uses it to print a failed
// comparison. Without it a mismatch would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const GroupView& g)
{
    out << "{'" << g.name << "' mask " << g.mask << " [";
    for (const std::string& item : g.items)
        out << item << " ";
    return out << "] remaining " << g.remaining << (g.visible ? " visible}" : " hidden}");
}

// Turns parsed groups into plain values, and on the way checks that each entry has the given
// action type. These checks are EXPECT and not ASSERT because an ASSERT returns without a value,
// which does not compile in a function that returns a vector. A group without entries skips the
// type check, so any number may be passed for such groups.
std::vector<GroupView> View(const FindItemsGroups& groups, int32_t type)
{
    std::vector<GroupView> view;
    for (const CFindItemsGroup& group : groups) {
        // The braces fill the fields by position: name, mask, items, remaining, visible. The items
        // start empty and are added by the loop below, so a reordered struct needs this line
        // changed too.
        GroupView g { group.GetOwnName(), group.GetMask(), {}, group.GetRemaining(),
            group.IsInitiallyVisible() };
        // The groups come straight from the parser and nothing has been revealed or hidden by play
        // yet, so the current visibility must equal the initial one.
        EXPECT_EQ(group.IsVisible(), group.IsInitiallyVisible());
        for (const CFindItem& item : group.GetItems()) {
            g.items.push_back(item.GetName());
            EXPECT_EQ(item.GetType(), type) << item.GetName();
        }
        view.push_back(g);
    }
    return view;
}

// GoogleTest builds a new fixture object for each test, so the scripts written by one test are not
// found by another through m_dir.
class PersonageScriptTest : public ::testing::Test {
protected:
    // Writes the file folder/name.ai under the test folder and answers the folder's path.
    std::string Write(const std::string& folder, const std::string& name, const std::string& ai)
    {
        // The three parts are joined as they are, so a folder needs its own closing slash: "Hall/"
        // with "Hero" gives "Hall/Hero.ai". An empty folder puts the file at the top of the test
        // folder.
        m_dir.write(folder + name + ".ai", ai);
        return m_dir.path() + folder;
    }

    vexo_test::TempDir m_dir;
};

} // namespace

TEST_F(PersonageScriptTest, TaskTokensInRoomAndInvestigationForm)
{
    CPersonage hero("Hero");
    // Both sections hold the same three tokens, so that any difference between the two results
    // comes from the section form alone.
    const std::string folder = Write("Hall/", "Hero",
        "[ROOM]\nMustPickItems = KNIFE, *LETTER, PHOTO[3]\n"
        "[INVESTIGATION]\nMustPickItems = KNIFE, *LETTER, PHOTO[3]\n");
    ASSERT_TRUE(hero.LoadRoomAiData(folder, "Hall"));

    ASSERT_NE(hero.GetRoomInfo("Hall"), nullptr);
    // In room form a plain token becomes a group with its own name, no entries and nothing
    // remaining. The leading '*' is dropped from the name and makes the group hidden, and PHOTO[3]
    // grows into three entries numbered from 1. Mask 1 is the pick action of MustPickItems.
    const std::vector<GroupView> room {
        {"KNIFE", 1, {}, 0, true},
        {"LETTER", 1, {}, 0, false},
        {"PHOTO", 1, {"PHOTO_1", "PHOTO_2", "PHOTO_3"}, 3, true},
    };
    EXPECT_EQ(View(hero.GetRoomInfo("Hall")->taskTemplate, 1), room);

    // In investigation form a plain token becomes a group without a name of its own that holds one
    // entry, so one remains to be done. The numbered token gives the same group in both forms.
    const std::vector<GroupView> investigation {
        {"", 1, {"KNIFE"}, 1, true},
        {"", 1, {"LETTER"}, 1, false},
        {"PHOTO", 1, {"PHOTO_1", "PHOTO_2", "PHOTO_3"}, 3, true},
    };
    EXPECT_EQ(View(hero.GetInvestigationInfo().task, 1), investigation);
    // The group's own name is empty here, yet GetName() answers the entry's name. Code that needs
    // a label for an investigation group has to use GetName() and not GetOwnName().
    EXPECT_EQ(hero.GetInvestigationInfo().task[1].GetName(), "LETTER");
}

TEST_F(PersonageScriptTest, NumberedTokens)
{
    // A null log is a demand of its own: the loop then requires that nothing at all was logged for
    // the token.
    struct Case {
        const char* token;
        std::vector<GroupView> groups; // in room form, action 4
        const char* log;               // a line that must be logged, or null for none
    };
    // The last bracket pair holds the count, so A[1][2] is two entries of a group named "A[1]". A
    // token without the closing bracket is a plain name. The count is read from its leading
    // digits: [2x] gives 2, while [x] and [] give 0 and add no group, silently. A negative count
    // is logged, but -0 equals 0 and stays silent. 32768 is one more than the remaining count can
    // hold, and longer numbers must end in the same refusal instead of wrapping round to a small
    // count.
    const Case cases[] = {
        {"PHOTO[0]", {}, nullptr},
        {"PHOTO[x]", {}, nullptr},
        {"PHOTO[]", {}, nullptr},
        {"PHOTO[2", {{"PHOTO[2", 4, {}, 0, true}}, nullptr},
        {"A[1][2]", {{"A[1]", 4, {"A[1]_1", "A[1]_2"}, 2, true}}, nullptr},
        {"*B[+1]", {{"B", 4, {"B_1"}, 1, false}}, nullptr},
        {"C[2x]", {{"C", 4, {"C_1", "C_2"}, 2, true}}, nullptr},
        {"PHOTO[-3]", {}, "File 'f.ai', task 'PHOTO[-3]': negative count, nothing added"},
        {"PHOTO[-0]", {}, nullptr},
        {"PHOTO[32768]", {}, "File 'f.ai', task 'PHOTO[32768]': more than 32767 items"},
        {"PHOTO[2000000000]", {}, "task 'PHOTO[2000000000]': more than 32767 items"},
        {"PHOTO[99999999999999999999999]", {}, "more than 32767 items"},
    };
    for (const Case& c : cases) {
        vexo_test::LogCapture log;
        FindItemsGroups groups;
        // The true selects the room form, which shows in "PHOTO[2": it becomes a named group
        // without entries.
        PersonageScript::ParseTaskList(c.token, CFindItem::kUse, true, "f.ai", "MustUseItems", groups);
        EXPECT_EQ(View(groups, 4), c.groups) << c.token;
        // contains() is satisfied by a part of a line, so a case may give only the telling end of
        // the message.
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log)) << c.token;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.token;
        }
    }

    // The largest count a remaining count holds is still taken whole.
    FindItemsGroups groups;
    // This takes the investigation form through false, and the pick action. The count is the
    // largest int16_t, and the last name P_32767 proves that the numbering starts at 1 and leaves
    // no entry out.
    PersonageScript::ParseTaskList("P[32767]", CFindItem::kPick, false, "f.ai", "k", groups);
    // An ASSERT, since the lines below index the first group and would read past the end of an
    // empty list.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].GetItems().size(), 32767u);
    EXPECT_EQ(groups[0].GetRemaining(), 32767);
    EXPECT_EQ(groups[0].GetItems().back().GetName(), "P_32767");
}

TEST_F(PersonageScriptTest, ItemScriptStepsSplitIntoFiveParts)
{
    struct Case {
        const char* step;
        CItemScript expected;
        bool typeMissing;
    };
    // The prefixes '@', '#' and '$' mark personage, room and item, and what remains is split at
    // its first colon. In "#Office:$DOOR:UseTo:Office:SAFE" the type is UseTo and the value keeps
    // its own colon, "Office:SAFE". The value CLS stands for an empty text only when it matches
    // exactly, so CLSX stays as written. Without a type the remaining text becomes the value, as
    // "$KEY" shows, where the target is still filled in.
    const Case cases[] = {
        {"@ALL:$KEY:About:KEY_ABOUT_2", {"ALL", SItemFullId("", "KEY"), "About", "KEY_ABOUT_2"},
            false},
        {"About:CLS", {"", {}, "About", ""}, false},
        {"About:CLSX", {"", {}, "About", "CLSX"}, false},
        {"#Office:$DOOR:UseTo:Office:SAFE",
            {"", SItemFullId("Office", "DOOR"), "UseTo", "Office:SAFE"}, false},
        {"@Bob:#Hall:$ROOM:FirstEnter:hi", {"Bob", SItemFullId("Hall", "ROOM"), "FirstEnter", "hi"},
            false},
        // A '#' is looked for in the whole rest of the step, so a value holding one is misread.
        {"$KEY:About:a#b", {"", SItemFullId("b", "KEY"), "About", "a#b"}, false},
        {"$KEY", {"", SItemFullId("", "KEY"), "", "$KEY"}, true},
        {"About", {"", {}, "", "About"}, true},
        {"@Bob", {"Bob", {}, "", "@Bob"}, true},
    };
    for (const Case& c : cases) {
        vexo_test::LogCapture log;
        // "Hero" is the owner of the script and appears in the log line only. A step without '@'
        // leaves the personage empty instead of putting the owner there.
        const CItemScript step = PersonageScript::ParseItemScriptStep(c.step, "Hero");
        EXPECT_EQ(step.personage, c.expected.personage) << c.step;
        EXPECT_EQ(step.target, c.expected.target) << c.step;
        EXPECT_EQ(step.type, c.expected.type) << c.step;
        EXPECT_EQ(step.value, c.expected.value) << c.step;
        // Comparing with the flag checks both directions: the line must appear when the type is
        // missing, and must not appear for a well-formed step.
        EXPECT_EQ(log.contains(std::string("CPersonage::ParseKey_ChangeItemInfo(). [Hero] Not found "
                                           "type in script '")
                      + c.step + "'"),
            c.typeMissing)
            << c.step;
    }

    vexo_test::LogCapture log;
    // A state step has no target, so only '@' is treated as a prefix. The '#' therefore stays in
    // the type "#Open", where an item step would have taken it for a room.
    const CStateScript state = PersonageScript::ParseStateScriptStep("@Bob:#Open:1", "Hero");
    EXPECT_EQ(state.personage, "Bob");
    EXPECT_EQ(state.type, "#Open");
    EXPECT_EQ(state.value, "1");
    // Without a colon the whole text is the value and the type is empty, the same rule as for item
    // steps, but logged under a different method name.
    const CStateScript bare = PersonageScript::ParseStateScriptStep("Open", "Hero");
    EXPECT_EQ(bare.type, "");
    EXPECT_EQ(bare.value, "Open");
    EXPECT_TRUE(log.contains("CPersonage::ChangeState(). [Hero] Not found type in script 'Open'"));
}

TEST_F(PersonageScriptTest, UseToKeywordsAndLongValues)
{
    struct Case {
        std::string value;
        std::vector<SItemFullId> targets;
        bool error;
    };
    // ONESELF and NONE are stored as item ids with an empty room. They are meant to stand alone:
    // beside other targets the value is logged as an error, but the targets are still returned in
    // their written order. The last case also shows that a blank separates entries as a comma
    // does.
    const Case cases[] = {
        {"ONESELF", {SItemFullId("", "ONESELF")}, false},
        {"NONE", {SItemFullId("", "NONE")}, false},
        {"Hall:DOOR, Attic:BOX", {SItemFullId("Hall", "DOOR"), SItemFullId("Attic", "BOX")}, false},
        {"NONE, Hall:DOOR", {SItemFullId("", "NONE"), SItemFullId("Hall", "DOOR")}, true},
        {"Hall:DOOR ONESELF", {SItemFullId("Hall", "DOOR"), SItemFullId("", "ONESELF")}, true},
    };
    for (const Case& c : cases) {
        vexo_test::LogCapture log;
        EXPECT_EQ(PersonageScript::ParseUseTo(c.value, "f.ai", "UseTo"), c.targets) << c.value;
        // The logged text ends with the whole value, and the comparison also fails if a correct
        // value is reported as an error.
        EXPECT_EQ(log.contains("CPersonage::LoadRoomAiData(). Error in expression: " + c.value),
            c.error)
            << c.value;
    }

    // A value the list splitter cannot take whole adds nothing rather than a cut list.
    std::string longValue;
    // The repeated piece is 11 characters long. With the limit of 1023 named in the log line, 93
    // repeats make exactly 1023, which still fits, so the loop adds a 94th and ends at 1034.
    while (longValue.size() <= PersonageScript::kMaxListValue)
        longValue += "Hall:DOOR, ";
    vexo_test::LogCapture log;
    // The text is full of valid targets, so an empty result can only mean that the value was
    // refused whole. A cut list would still return its first targets.
    EXPECT_TRUE(PersonageScript::ParseUseTo(longValue, "f.ai", "UseTo").empty());
    EXPECT_TRUE(log.contains("File 'f.ai', key 'UseTo': value longer than 1023 characters"));
    // The limit itself is allowed: a value of exactly that length passes, and having no separator
    // it comes back as one entry.
    const std::string fits(PersonageScript::kMaxListValue, 'x');
    EXPECT_EQ(PersonageScript::SplitValue(fits, "f.ai", "UseTo").size(), 1u);
}

TEST_F(PersonageScriptTest, RoomNumberKeys)
{
    struct Case {
        const char* keys;
        uint32_t count, level;
        bool shuffle, render;
    };
    // The empty case shows the defaults: count 0, level 2, no shuffle, tasks rendered. The level
    // is capped at 5, so 9 becomes 5, and so does -1, which as an unsigned number is huge. The
    // count has no such cap and keeps 0xFFFFFFFF. A repeated key takes its last value here: 3 and
    // then "1x" give 1. The switches are numbers too, so 2 turns one on, while the words "true"
    // and "yes" read as 0 and turn it off.
    const Case cases[] = {
        {"", 0, 2, false, true},
        {"ISpyItemsCount = 4\nISpyDiffLevel = 9\n", 4, 5, false, true},
        {"ISpyItemsCount = -1\nISpyDiffLevel = -1\n", 0xFFFFFFFFu, 5, false, true},
        {"ISpyDiffLevel = 3\nISpyDiffLevel = 1x\n", 0, 1, false, true},
        {"ShuffleTasks = 2\nISpyTaskRender = 0\n", 0, 2, true, false},
        {"ShuffleTasks = true\nISpyTaskRender = yes\n", 0, 2, false, false},
        {"ISpyItemsCount = 99999999999\n", 0xFFFFFFFFu, 2, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        CPersonage hero("Hero");
        // Each case gets a folder of its own, n0/, n1/ and so on. The room name comes from the
        // second argument of LoadRoomAiData and not from the folder, so the record is found under
        // "Hall" each time.
        const std::string folder = Write("n" + std::to_string(n++) + "/", "Hero",
            std::string("[ROOM]\n") + c.keys);
        ASSERT_TRUE(hero.LoadRoomAiData(folder, "Hall"));
        const CPersonage::CRoomInfo* info = hero.GetRoomInfo("Hall");
        ASSERT_NE(info, nullptr) << c.keys;
        EXPECT_EQ(info->iSpyCount, c.count) << c.keys;
        EXPECT_EQ(info->iSpyDiffLevel, c.level) << c.keys;
        EXPECT_EQ(info->shuffleTasks, c.shuffle) << c.keys;
        EXPECT_EQ(info->taskRender, c.render) << c.keys;
    }
}

TEST_F(PersonageScriptTest, ItemSectionsTakeTheFirstOfEachKey)
{
    CPersonage hero("Hero");
    // The section holds a second About and a key named Unknown. The second About must lose to the
    // first, which is the opposite of the number keys of a room, and the unknown key must not
    // disturb the others. BARE has no keys at all and must still give a record.
    const std::string folder = Write("Hall/", "Hero",
        "[KEY]\nAbout = key_about\nAbout = second\nClickUse = EVIDENCE\nSuccessApply = key_ok\n"
        "BadUse = key_bad\nUseTo = Hall:DOOR, Attic:BOX\n"
        "ChangeItemInfoAtUse = @ALL:$KEY:About:KEY_2, ClickUse:CLS\n"
        "ChangeItemInfoAtPick = #Attic:$ROOM:FirstEnter:x\n"
        "ChangeStateAtUse = @Bob:Open:1\nCursorBigItem = Hall:KEY_BIG\nHideCursorInRoom = 1\n"
        "AddScoreOnPick = -5\nAddScoreOnApplyItem = 20\nUnknown = 1\n"
        "[BARE]\n");
    ASSERT_TRUE(hero.LoadRoomAiData(folder, "Hall"));

    // An item's id is made of the room name passed to the load and the section's name.
    const CPersonage::CItemInfo* key = hero.GetItemInfo(SItemFullId("Hall", "KEY"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->scriptAbout, "key_about");
    EXPECT_EQ(key->scriptClickUse, "EVIDENCE");
    EXPECT_EQ(key->scriptSuccessApply, "key_ok");
    EXPECT_EQ(key->scriptBadUse, "key_bad");
    // The extra parentheses are needed because the preprocessor would otherwise take the commas
    // inside the braces for separators between macro arguments.
    EXPECT_EQ(key->scriptUseTo,
        (std::vector<SItemFullId> {SItemFullId("Hall", "DOOR"), SItemFullId("Attic", "BOX")}));
    // The list of steps is split at its commas before each step is parsed, so this one key gives
    // two steps in their written order.
    ASSERT_EQ(key->useSteps.size(), 2u);
    EXPECT_EQ(key->useSteps[0].personage, "ALL");
    EXPECT_EQ(key->useSteps[1].type, "ClickUse");
    EXPECT_EQ(key->useSteps[1].value, "");
    ASSERT_EQ(key->pickSteps.size(), 1u);
    // A step may name a target in another room: the script belongs to the Hall, but this target
    // lies in the Attic.
    EXPECT_EQ(key->pickSteps[0].target, SItemFullId("Attic", "ROOM"));
    ASSERT_EQ(key->stateSteps.size(), 1u);
    EXPECT_EQ(key->stateSteps[0].type, "Open");
    EXPECT_EQ(key->cursorBigItem, SItemFullId("Hall", "KEY_BIG"));
    EXPECT_TRUE(key->hideCursorInRoom);
    EXPECT_EQ(key->scoreOnPick, -5);
    EXPECT_EQ(key->scoreOnApply, 20);
    // The current values wait for the personage's reset.
    EXPECT_EQ(key->about, "");
    // Only the script values are filled by a load. The list the script gives has two targets, so
    // an empty one here shows that nothing was copied yet.
    EXPECT_TRUE(key->useTo.empty());
    EXPECT_EQ(key->useCount, 0u);

    const CPersonage::CItemInfo* bare = hero.GetItemInfo(SItemFullId("Hall", "BARE"));
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->scriptUseTo.empty());
    EXPECT_FALSE(bare->hideCursorInRoom);
    // A missing CursorBigItem leaves the default id, which is how "no big item" can be told from a
    // real one.
    EXPECT_EQ(bare->cursorBigItem, SItemFullId());
}

TEST_F(PersonageScriptTest, ScriptLinesReadAsTheOptionsFileReadsThem)
{
    // Comments, blanks, '=' runs, CR LF breaks, a key before any header, repeated sections and an
    // include whose last section takes the includer's following keys.
    const std::string inc = m_dir.write("shared/doors.inc",
        "[DOOR]\nAbout = door_about\nCursorBigItem = Hall:BIG_DOOR\n[NOTE]\nAbout=note\n");
    // The line ends in CR LF like the rest of the script, so the name in quotes must be read
    // without the line break.
    const std::string include = "#include \"" + inc + "\"\r\n";
    // The text mixes the forms the reader must accept: blanks round a header, a run of '=', a key
    // without '=', a key without a value, a comment after a value, and a last line without a line
    // break.
    const std::string folder = Write("Hall/", "Hero",
        "Stray = before any header\r\n"
        "; the hero in the hall\r\n"
        "  [ROOM]  \r\n"
        "   FirstEnter ==  hall_first ;said once\r\n"
        "ISpyItemsCount 7\r\n"
        "\r\n"
        "    ;\r\n"
        "[KEY]\r\n"
        "About = key_about\r\n"
        "About = second\r\n"
        "ClickUse\r\n"
        "UseTo =Hall:DOOR,Hall:LOCK ; two\r\n"
            + include
            + "ClickUse = after_include\r\n"
              "[KEY]\r\n"
              "BadUse = key_bad\r\n"
              "[LAMP\r\n"
              "About = lamp");
    // Must be spelt exactly as the load joins folder, name and ending, because the log line is
    // matched against it and the file is opened again through it below.
    const std::string path = folder + "Hero.ai";

    CPersonage hero("Hero");
    vexo_test::LogCapture log;
    ASSERT_TRUE(hero.LoadRoomAiData(folder, "Hall"));
    // The complaint is logged once and does not stop the load, which has already answered true.
    EXPECT_EQ(log.count("aOptionsFile. Incorrect file: " + path), 1u);

    const CPersonage::CRoomInfo* room = hero.GetRoomInfo("Hall");
    ASSERT_NE(room, nullptr);
    // The run of '=' and the blanks after it are skipped and the comment is cut off at ';', but
    // the blank before the ';' stays part of the value.
    EXPECT_EQ(room->scriptFirstEnter, "hall_first ");
    // "ISpyItemsCount 7" has no '=', so a blank alone is enough to part a key from its value.
    EXPECT_EQ(room->iSpyCount, 7u);

    // A later section of an item replaces the earlier one's record whole.
    const CPersonage::CItemInfo* key = hero.GetItemInfo(SItemFullId("Hall", "KEY"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->scriptAbout, "");
    EXPECT_EQ(key->scriptBadUse, "key_bad");
    EXPECT_TRUE(key->scriptUseTo.empty());
    const CPersonage::CItemInfo* note = hero.GetItemInfo(SItemFullId("Hall", "NOTE"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->scriptAbout, "note");
    // The line stands in the including file after the include, but the section open at that point
    // is the include's last one, NOTE. The value therefore goes to NOTE and not to KEY, where the
    // includer had left off.
    EXPECT_EQ(note->scriptClickUse, "after_include");
    const CPersonage::CItemInfo* door = hero.GetItemInfo(SItemFullId("Hall", "DOOR"));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->cursorBigItem, SItemFullId("Hall", "BIG_DOOR"));

    // Every item section the options file sees is a record with its last section's first values.
    const aOptionsFile file(path);
    // The pointers lead into the sections held by file, so the map must not be used after file is
    // gone.
    std::map<std::string, const aOptionsFile::Section*> last;
    // A later section overwrites the pointer of an earlier one with the same name, so KEY ends up
    // at its second section. ROOM and INVESTIGATION are left out because they do not make item
    // records.
    for (const aOptionsFile::Section& section : file.GetSections())
        if (section.name != "ROOM" && section.name != "INVESTIGATION")
            last[section.name] = &section;
    EXPECT_EQ(last.size(), 4u);
    EXPECT_EQ(hero.GetItemInfos().size(), last.size());
    for (const auto& [name, section] : last) {
        const CPersonage::CItemInfo* info = hero.GetItemInfo(SItemFullId("Hall", name));
        ASSERT_NE(info, nullptr) << name;
        // Find() answers null for a missing key. The lambda turns that into an empty string, which
        // is what a record holds for a text its section did not set.
        const auto first = [&](const char* keyName) {
            const std::string* value = section->Find(keyName);
            return value ? *value : std::string();
        };
        EXPECT_EQ(info->scriptAbout, first("About")) << name;
        EXPECT_EQ(info->scriptClickUse, first("ClickUse")) << name;
        EXPECT_EQ(info->scriptBadUse, first("BadUse")) << name;
    }
}

TEST_F(PersonageScriptTest, FilesAddUpInTheirOrder)
{
    // The global map's file, a room's file, then the case's own file, as a case reads them.
    CPersonage hero("Hero");
    // The folder is "GlobalMap.AI/" while the room name given to the load is "GlobalMap". The
    // [Hall] section in it is an item of that map and not the room, as the last check of this test
    // confirms.
    const std::string global = Write("Case/GlobalMap.AI/", "Hero",
        "[INVESTIGATION]\nInvTask = first\nMustPickItems = MAP\n"
        "[ROOM]\nFirstEnter = map_first\n[Hall]\nUseTo = NONE\n");
    // Two [ROOM] sections in one file add up into one record, unlike two sections of the same
    // item.
    const std::string room = Write("Case/Hall/", "Hero",
        "[ROOM]\nEnterToRoom = hall_enter\nMustClickItems = VASE\nMustUseItems = *COIN\n"
        "[ROOM]\nRoomTask = hall_task\nMustClickItems = LAMP\n"
        "[KEY]\nAbout = key_about\nBadUse = key_bad\n"
        "[INVESTIGATION]\nMustApplyItems = KEY\n");
    const std::string investigation = Write("Case/", "Hero",
        "[INVESTIGATION]\nInvTask = second\nMustUseItems = LENS\n"
        "[INVESTIGATION]\nMustClickItems = NOTE\n"
        "[ROOM]\nFirstEnter = case_first\n");
    // The order of these loads decides the result: a later InvTask replaces an earlier one, while
    // the tasks are appended one after another.
    ASSERT_TRUE(hero.LoadRoomAiData(global, "GlobalMap"));
    ASSERT_TRUE(hero.LoadRoomAiData(room, "Hall"));
    ASSERT_TRUE(hero.LoadRoomAiData(investigation, "Case"));
    // A second room file for the same room: a section of an item replaces its record whole.
    const std::string again = Write("Case/Hall2/", "Hero", "[KEY]\nAbout = key_again\n");
    ASSERT_TRUE(hero.LoadRoomAiData(again, "Hall"));

    const CPersonage::CInvestigationInfo& info = hero.GetInvestigationInfo();
    EXPECT_EQ(info.invTask, "second");
    std::vector<std::pair<std::string, int32_t>> task;
    // front() is valid because a plain token in investigation form brings one entry. On the room
    // form's groups, which have none, it would be undefined behaviour.
    for (const CFindItemsGroup& group : info.task)
        task.emplace_back(group.GetName(), group.GetItems().front().GetType());
    // The order follows the files and then their sections, and the numbers are the action types:
    // pick 1, click 2, use 4, apply 8.
    EXPECT_EQ(task, (std::vector<std::pair<std::string, int32_t>> {
                        {"MAP", 1}, {"KEY", 8}, {"LENS", 4}, {"NOTE", 2}}));

    ASSERT_NE(hero.GetRoomInfo("GlobalMap"), nullptr);
    EXPECT_EQ(hero.GetRoomInfo("GlobalMap")->scriptFirstEnter, "map_first");
    ASSERT_NE(hero.GetRoomInfo("Case"), nullptr);
    EXPECT_EQ(hero.GetRoomInfo("Case")->scriptFirstEnter, "case_first");
    const CPersonage::CRoomInfo* hall = hero.GetRoomInfo("Hall");
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->scriptEnterToRoom, "hall_enter");
    EXPECT_EQ(hall->scriptRoomTask, "hall_task");
    // The 0 is not a real type. Plain room tokens have no entries, so the type check in View()
    // does not run and only the number of groups counts.
    EXPECT_EQ(View(hall->taskTemplate, 0).size(), 3u);
    EXPECT_EQ(hall->taskTemplate[0].GetName(), "VASE");
    EXPECT_EQ(hall->taskTemplate[0].GetMask(), 2);
    EXPECT_EQ(hall->taskTemplate[1].GetName(), "COIN");
    EXPECT_EQ(hall->taskTemplate[1].GetMask(), 4);
    EXPECT_FALSE(hall->taskTemplate[1].IsInitiallyVisible());
    // MustClickItems appears in both [ROOM] sections, and LAMP is added behind VASE and COIN
    // instead of replacing VASE.
    EXPECT_EQ(hall->taskTemplate[2].GetName(), "LAMP");

    const CPersonage::CItemInfo* key = hero.GetItemInfo(SItemFullId("Hall", "KEY"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->scriptAbout, "key_again");
    EXPECT_EQ(key->scriptBadUse, "") << "the earlier record is replaced, not merged";
    EXPECT_NE(hero.GetItemInfo(SItemFullId("GlobalMap", "Hall")), nullptr);
}

TEST_F(PersonageScriptTest, ScriptTextsOutliveTheFilesThatHeldThem)
{
    // Texts from each file and from each file's include, read back after later files (with
    // includes of their own) were parsed, after the files changed on disk, and through Reset.
    const std::string hallInc = m_dir.write("hall.inc", "[LAMP]\nAbout = lamp_from_include\n");
    const std::string atticInc
        = m_dir.write("attic.inc", "[BOX]\nClickUse = box_from_include\nSuccessApply = box_ok\n");
    // SuccessApply follows the include, so it belongs to the LAMP section that the include opened,
    // and the table below expects it there.
    const std::string hall = Write("Hall/", "Hero",
        "[KEY]\nAbout = key_about_long_enough_for_the_heap\nBadUse = key_bad\n#include \"" + hallInc
            + "\"\nSuccessApply = lamp_ok\n");
    const std::string attic = Write(
        "Attic/", "Hero", "[KEY]\nClickUse = attic_key_click\n#include \"" + atticInc + "\"\n");
    CPersonage hero("Hero");
    ASSERT_TRUE(hero.LoadRoomAiData(hall, "Hall"));
    ASSERT_TRUE(hero.LoadRoomAiData(attic, "Attic"));
    // Both the script and its include are overwritten after loading. A record that only pointed at
    // the file, or read it again later, would now answer "rewritten".
    Write("Hall/", "Hero", "[KEY]\nAbout = rewritten\n");
    m_dir.write("hall.inc", "[LAMP]\nAbout = rewritten\n");
    Write("Empty/", "Hero", "");
    // An empty file that exists counts as loaded, in contrast to a missing one, for which the load
    // answers false.
    ASSERT_TRUE(hero.LoadRoomAiData(m_dir.path() + "Empty/", "Empty"));
    // The reset copies the script texts into the current values, so the loop can check both sets
    // against the same expectations.
    hero.Reset(false);

    struct Case {
        SItemFullId id;
        std::string about, clickUse, successApply, badUse;
    };
    // KEY exists in both rooms with different texts, which shows that the room is part of the id
    // and the two records do not mix.
    const std::vector<Case> cases = {
        { SItemFullId("Hall", "KEY"), "key_about_long_enough_for_the_heap", "", "", "key_bad" },
        { SItemFullId("Hall", "LAMP"), "lamp_from_include", "", "lamp_ok", "" },
        { SItemFullId("Attic", "KEY"), "", "attic_key_click", "", "" },
        { SItemFullId("Attic", "BOX"), "", "box_from_include", "box_ok", "" },
    };
    for (const Case& c : cases) {
        const CPersonage::CItemInfo* info = hero.GetItemInfo(c.id);
        ASSERT_NE(info, nullptr) << c.id.ToString();
        EXPECT_EQ(info->scriptAbout, c.about) << c.id.ToString();
        EXPECT_EQ(info->scriptClickUse, c.clickUse) << c.id.ToString();
        EXPECT_EQ(info->scriptSuccessApply, c.successApply) << c.id.ToString();
        EXPECT_EQ(info->scriptBadUse, c.badUse) << c.id.ToString();
        EXPECT_EQ(info->about, c.about) << c.id.ToString();
        EXPECT_EQ(info->clickUse, c.clickUse) << c.id.ToString();
        EXPECT_EQ(info->successApply, c.successApply) << c.id.ToString();
        EXPECT_EQ(info->badUse, c.badUse) << c.id.ToString();
    }
}

TEST_F(PersonageScriptTest, NamesAndFilesThatReadNothing)
{
    Write("Case/", "..", "[ROOM]\nFirstEnter = x\n");
    // This file lies where "Case/../Hero" leads. The load of "../Hero" therefore fails because of
    // its name, and not because there is nothing to open.
    Write("", "Hero", "[ROOM]\nFirstEnter = x\n");
    struct Case {
        const char* name;
        const char* folder;
        bool logged;
    };
    // An empty name and a missing file are ordinary and fail without a log line. Names with a
    // slash, a backslash or ".." are refused and logged.
    const Case cases[] = {
        {"", "Case/", false},
        {"Missing", "Case/", false},
        {"..", "Case/", true},
        {"../Hero", "Case/", true},
        {"Case/../Hero", "", true},
        {"Case\\Hero", "", true},
    };
    for (const Case& c : cases) {
        vexo_test::LogCapture log;
        CPersonage personage(c.name);
        EXPECT_FALSE(personage.LoadRoomAiData(m_dir.path() + c.folder, "Hall")) << c.name;
        // A failed load must not leave an empty record behind, since the existence of a record is
        // what tells a room with a script from one without.
        EXPECT_TRUE(personage.GetRoomInfos().empty()) << c.name;
        EXPECT_EQ(log.contains(std::string("CPersonage::LoadRoomAiData(). Bad personage name '")
                      + c.name + "'"),
            c.logged)
            << c.name;
        if (!c.logged) {
            EXPECT_TRUE(log.lines().empty()) << c.name;
        }
    }
}
