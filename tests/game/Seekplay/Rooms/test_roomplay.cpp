// Playing a room with the mouse: what lies under it, clicks with an empty hand and with an item on
// the cursor, the cursor item and the bad-use mark; picked items flying out of the scene, their
// hand-over to the inventory, the items that pick themselves and the check of a group back in its
// place.
#include "game/Seekplay/Rooms/roomplay_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

using roomplay_test::TestRoom;
using spyitem_test::Keys;
using spyitem_test::Object;
using spyitem_test::Section;

// An item over the object of its name in lower case.
std::string ItemIni(const std::string& name, Keys keys = {})
{
    // The scene object is found by the lower-case form of the item's name, so ItemIni("KEY") needs
    // Object("key", ...) in the same room; a differently spelled pair would leave the item without
    // its object.
    std::string object = name;
    // The lambda takes an unsigned char because std::tolower has undefined behaviour for negative
    // values, which a plain char can hold.
    std::transform(object.begin(), object.end(), object.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The keys come by value, so putting the object in front changes this copy alone and lists
    // shared between several items stay as they were.
    keys.insert(keys.begin(), { "Object", object });
    return Section(name, keys);
}

// Every section of items.ini is searched for unless items_ext.ini gives its item a quest kind:
// the items that do not say "IsISpyItem = 1" get theirs ("None" for a plain item).
std::string ExtFor(const std::string& items)
{
    // Reads the ini text line by line and keeps what it has learned about the current section
    // until the next header. For a KEY section with "IsQuestItem = Inventory" followed by a BALL
    // section with "IsISpyItem = 1", the result holds one section, KEY with the kind Inventory.
    std::string ext;
    std::string name;
    std::string kind;
    bool iSpy = false;
    // Writes out the section read so far. It runs at each header, before the new name is stored,
    // and once more after the loop, because no header follows the last section.
    const auto flush = [&] {
        // The name is empty until the first header has been read, so the first flush writes
        // nothing. Items marked as searched for are left out and keep that role.
        if (!name.empty() && !iSpy)
            ext += Section(name, { { "IsQuestItem", kind.empty() ? "None" : kind } });
    };
    size_t at = 0;
    while (at < items.size()) {
        // A last line without a line break is read to the end of the text; at then becomes size +
        // 1, which ends the loop.
        size_t end = items.find('\n', at);
        if (end == std::string::npos)
            end = items.size();
        const std::string line = items.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line[0] == '[') {
            flush();
            // The count leaves out both brackets: in "[KEY]" the closing one is at 4, so three
            // characters are taken from position 1.
            name = line.substr(1, line.find(']') - 1);
            kind.clear();
            iSpy = false;
        } else if (line == "IsISpyItem = 1") {
            // The whole line is compared, so this depends on Section writing a key as "name =
            // value" with one space on both sides. Another spacing would turn a searched-for item
            // into a plain one.
            iSpy = true;
        } else if (line.rfind("IsQuestItem = ", 0) == 0) {
            // Searching backwards from position 0 can match just at the start of the line. The
            // prefix "IsQuestItem = " is 14 characters long, and what follows it is the kind.
            kind = line.substr(14);
        }
    }
    // Without this last call the final item of the list would get no kind and would be searched
    // for.
    flush();
    return ext;
}

class RoomInputTest : public roomplay_test::RoomPlayTest {
protected:
    // The usual way to a room in these tests: the extension text is derived from the items, so a
    // test states a quest kind once, in items.ini form. A test that needs an item without that
    // extension calls MakePlayRoom itself.
    TestRoom& PlayRoom(
        const std::string& name, const std::string& objects, const std::string& items)
    {
        return MakePlayRoom(name, objects, items, ExtFor(items));
    }

    void LoadRoomSounds()
    {
        // Call this before clicking when a test compares Playing() with an exact list, since a
        // sound that was not loaded is never reported there.
        LoadSounds("",
            { "object_click_good", "object_click_bad", "pick_quest_item", "pick_item_on_cursor",
                "message_appear", "own_pick", "bad_apply" });
    }
    // From a list of their own: the reader takes a list it read last as unchanged.
    void LoadFoundSounds()
    {
        for (const char* name : { "found_clue", "found_inv_card" })
            m_dir.write(std::string("found/") + name + ".wav", vexo_test::makeWav(44100));
        // The list names the two files by their bare names, so it is written into the same folder
        // as the sounds, after them.
        m_res->GetSoundManager()->LoadList(
            m_dir.write("found/_sounds.list", "found_clue.wav\nfound_inv_card.wav\n"), "");
    }

    // The sounds that play now, among those the test loaded.
    std::vector<std::string> Playing()
    {
        // The result follows the order of the list below, not the order in which the sounds began.
        // Tests compare the whole vector, so an unexpected extra sound fails them as well as a
        // missing one.
        std::vector<std::string> playing;
        for (const char* name :
            { "object_click_good", "object_click_bad", "pick_quest_item", "pick_item_on_cursor",
                "message_appear", "own_pick", "bad_apply", "found_clue", "found_inv_card" }) {
            // Tests load different sets of sounds, some none at all, so a name is looked up before
            // Sound() is asked for it.
            aSoundBase* sound = m_res->GetSoundManager()->Exists(name) ? Sound(name) : nullptr;
            if (sound && sound->IsPlaying())
                playing.push_back(name);
        }
        return playing;
    }
    void Silence()
    {
        // The names must match those in Playing(). One that is listed there but not here would go
        // on sounding into the next case of a table and be counted against it.
        for (const char* name :
            { "object_click_good", "object_click_bad", "pick_quest_item", "pick_item_on_cursor",
                "message_appear", "own_pick", "bad_apply", "found_clue", "found_inv_card" })
            if (m_res->GetSoundManager()->Exists(name))
                Sound(name)->Stop();
    }

    void Frames(CRoomBase& room, int count, bool paused = false)
    {
        // Time passes here in steps of kDt, and the expected counts rest on it: twelve frames make
        // 0.48 s, and a flight takes 39 of them.
        for (int i = 0; i < count; ++i)
            Frame(room, kDt, paused);
    }
    // The mouse rests over the point for one frame, which focuses what lies there.
    void Hover(CRoomBase& room, int32_t x, int32_t y)
    {
        // The move alone does not run the room; the frame after it lets the room see the new
        // position.
        MoveTo(x, y);
        Frame(room);
    }

    // A running count, so tests note it before an action and compare afterwards. The last message
    // stays readable, and its key alone would not show whether a new one had come.
    unsigned Messages() const { return m_dialogs.GetMessage().count; }
    CDialogSeekplayPanel& Panel() { return m_dialogs.GetPanel(); }
    // The strip belongs to the personage and not to a room, so items handed over in one room are
    // still there when a test turns to another.
    CInventory& Strip() { return m_hero->GetInventory(); }
};

// Adds nothing to the fixture; it gives the tests of picked items a suite name of their own, so
// they can be run apart from those of the mouse.
class RoomPickTest : public RoomInputTest { };

} // namespace

// ---- What lies under the mouse

TEST_F(RoomInputTest, TheTopmostVisibleItemIsHitButNeverTheCursorItem)
{
    // The first two rectangles overlap from 320 to 360 across and from 220 to 260 down, so 330,230
    // lies in both while 305,205 touches the lower one alone. The third is visible to no one and
    // must not be hit even with nothing above it.
    TestRoom& room = PlayRoom("Hall",
        Object("under", 300, 200, 60, 60) + Object("over", 320, 220, 60, 60)
            + Object("ghost", 500, 200, 60, 60),
        ItemIni("UNDER") + ItemIni("OVER", { { "IsQuestItem", "Cursor" } })
            + ItemIni("GHOST", { { "Visible", "0" } }));
    CSpyItem* under = room.GetItem("UNDER");
    CSpyItem* over = room.GetItem("OVER");

    struct Case {
        int x, y;
        const CSpyItem* hit;
    };
    const Case cases[] = {
        { 330, 230, over }, // both: the later in draw order
        { 305, 205, under }, // only the lower one
        { 510, 210, nullptr }, // an invisible item
        { 250, 150, nullptr }, // nothing there
        { 900, 230, nullptr }, // outside the room rect
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Asked with explicit coordinates before the mouse has moved there, so the answer cannot
        // come from the mouse's position.
        EXPECT_EQ(room.GetItemAtPoint(c.x, c.y), c.hit);
        MoveTo(c.x, c.y);
        // The input has to take in the move before the room is asked what lies under the cursor.
        m_input->Update();
        EXPECT_EQ(room.GetItemUnderCursor(), c.hit);
        // The largest 32-bit value asks for the mouse's own coordinate. The two axes are tried one
        // at a time, to show that one can be given while the other is taken from the mouse.
        EXPECT_EQ(room.GetItemAtPoint(2147483647, c.y), c.hit) << "the mouse's x";
        EXPECT_EQ(room.GetItemAtPoint(c.x, 2147483647), c.hit) << "the mouse's y";
    }

    // The same point hit OVER above. With that item on the cursor the search goes on to the one
    // beneath it instead of stopping with nothing.
    room.SetItemOnCursor(over, nullptr, nullptr);
    EXPECT_EQ(room.GetItemAtPoint(330, 230), under) << "the cursor item is never hit";

    // The point 305,205 gave UNDER while the room was playing, so the null result comes from the
    // state and not from the place.
    room.ForceState(CRoomBase::kItemPicked);
    EXPECT_EQ(room.GetItemAtPoint(305, 205), nullptr) << "only a playing room is hit";
}

// ---- An empty hand

TEST_F(RoomInputTest, EmptyHandClicksFollowThePersonagesScripts)
{
    LoadRoomSounds();
    // What a click says and does comes from these sections together with the item's own keys. LOUD
    // has no section at all, so its case expects a sound and no text.
    Script(m_hero, "Hall",
        "[LOCKED]\nBadUse = locked_bad\n"
        "[PLAIN]\nAbout = plain_about\nUseTo = Hall:LOCKED\n"
        "[LEVER]\nUseTo = ONESELF\nClickUse = lever_click\n"
        "[DULL]\nAbout = dull_about\n"
        "[EXIT]\nUseTo = ONESELF\nClickUse = exit_click\n"
        "[ZOOM]\nUseTo = ONESELF\n");
    // LOCKED waits for the item NOTHING, which the room does not have, so it stays locked
    // throughout. The door and the close-up carry the room they lead to in UseRoom.
    TestRoom& room = PlayRoom("Hall",
        Object("locked", 200, 100, 40, 40) + Object("plain", 300, 100, 40, 40)
            + Object("lever", 400, 100, 40, 40) + Object("dull", 500, 100, 40, 40)
            + Object("exit", 600, 100, 40, 40) + Object("zoom", 700, 100, 40, 40)
            + Object("loud", 200, 300, 40, 40),
        ItemIni("LOCKED", { { "UsedItem", "NOTHING" } }) + ItemIni("PLAIN") + ItemIni("LEVER")
            + ItemIni("DULL") + ItemIni("EXIT", { { "Class", "Door" }, { "UseRoom", "Garden" } })
            + ItemIni("ZOOM", { { "Class", "ZoomRoom" }, { "UseRoom", "Desk" } })
            + ItemIni("LOUD", { { "SoundOnBadClickUse", "bad_apply" } }));

    struct Case {
        const char* what;
        int x, y;
        const char* message; // "" for none
        const char* sound; // "" for silence
        int32_t state;
        const char* target;
    };
    // The cases differ in what the click finds, and with it in the text, the sound and the state.
    // PLAIN has a use in its script but no kind that lets it be taken, so its click ends at the
    // description.
    const Case cases[] = {
        { "a locked item complains", 210, 110, "locked_bad", "object_click_bad",
            CRoomBase::kPlaying, "" },
        { "a useful plain item falls through to its description", 310, 110, "plain_about",
            "object_click_bad", CRoomBase::kPlaying, "" },
        { "an item used on itself is click-used", 410, 110, "lever_click", "", CRoomBase::kPlaying,
            "" },
        { "an item without a use is described", 510, 110, "dull_about", "object_click_bad",
            CRoomBase::kPlaying, "" },
        { "the item's own bad-click sound", 210, 310, "", "bad_apply", CRoomBase::kPlaying, "" },
        { "an empty spot", 250, 450, "", "object_click_bad", CRoomBase::kPlaying, "" },
        { "a door", 610, 110, "exit_click", "", CRoomBase::kDoorClicked, "Garden" },
        { "a close-up", 710, 110, "", "", CRoomBase::kZoomClicked, "Desk" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The door and the close-up leave the room in another state, so playing is set again
        // before each click and the cases do not depend on their order.
        room.ForceState(CRoomBase::kPlaying);
        Silence();
        const unsigned before = Messages();
        EXPECT_EQ(Click(room, c.x, c.y), c.state);
        if (*c.message) {
            EXPECT_EQ(Messages(), before + 1);
            EXPECT_EQ(m_dialogs.GetMessage().key, c.message);
            EXPECT_EQ(m_dialogs.GetMessage().section, "Hall");
        } else {
            EXPECT_EQ(Messages(), before);
        }
        // At most one sound is expected for a click, and comparing the full list also proves that
        // nothing else started.
        EXPECT_EQ(Playing(),
            *c.sound ? std::vector<std::string> { c.sound } : std::vector<std::string> {});
        EXPECT_EQ(room.GetTargetRoom(), c.target);
        // Cleared so that a room named by one case cannot pass for the target of the next.
        room.SetTargetRoom("");
    }

    // Outside the room rect a click is nobody's.
    Silence();
    Click(room, 900, 300);
    EXPECT_TRUE(Playing().empty());

    // While the message's own sound plays, a complaint is not added to it.
    Sound("message_appear")->Play(false, false);
    Click(room, 510, 110);
    EXPECT_EQ(Playing(), std::vector<std::string> { "message_appear" });

    // Without a press nothing happens, wherever the mouse rests.
    Silence();
    const unsigned before = Messages();
    Hover(room, 210, 110);
    EXPECT_EQ(Messages(), before);
    EXPECT_TRUE(Playing().empty());
}

// HOOK is taken by a click, which runs the whole path from the mouse to the panel; ROPE and BOX
// are then offered directly to TakeItemToCursor, to test the rules of that call on their own.
TEST_F(RoomInputTest, AUsefulCursorItemIsTakenOntoTheCursor)
{
    LoadRoomSounds();
    // The UseTo lines are what make both items useful. A click on an item without a use goes to
    // its description or the bad-click sound instead.
    Script(m_hero, "Hall", "[HOOK]\nUseTo = Hall:BOX\n[ROPE]\nUseTo = Hall:BOX\n");
    TestRoom& room = PlayRoom("Hall",
        Object("hook", 300, 100, 40, 40) + Object("rope", 400, 100, 40, 40)
            + Object("box", 500, 300, 60, 60),
        ItemIni("HOOK", { { "IsQuestItem", "OnlyCursor" }, { "MagicStars", "1" } })
            + ItemIni("ROPE", { { "IsQuestItem", "Cursor" }, { "SoundOnPick", "own_pick" } })
            + ItemIni("BOX", { { "UsedItem", "HOOK" } }));
    CSpyItem* hook = room.GetItem("HOOK");

    // Checked before the click, so that the blocked panel seen afterwards is known to come from
    // taking the item.
    EXPECT_FALSE(Panel().IsBlockWidgetVisible());
    Click(room, 310, 110);
    EXPECT_EQ(room.GetItemOnCursor(), hook);
    // From here the item is shown by the cursor, so its picture in the scene and its stars have to
    // go.
    EXPECT_FALSE(hook->IsVisible());
    EXPECT_FALSE(hook->HasMagicStars());
    EXPECT_TRUE(Panel().IsBlockWidgetVisible());
    EXPECT_EQ(Playing(), std::vector<std::string> { "pick_item_on_cursor" });
    EXPECT_EQ(room.GetState(), CRoomBase::kPlaying);

    // With an item on the cursor nothing else is taken, and outside play nothing at all.
    EXPECT_TRUE(room.TakeItemToCursor(room.GetItem("ROPE"))) << "the room allows a swap itself";
    EXPECT_TRUE(Sound("own_pick")->IsPlaying()) << "the item's own pick sound";
    room.ForceState(CRoomBase::kItemPicked);
    EXPECT_FALSE(room.TakeItemToCursor(hook));
    // The refused call must leave the cursor as it was: ROPE from the swap is still held and HOOK
    // has not come back.
    EXPECT_EQ(room.GetItemOnCursor(), room.GetItem("ROPE"));
    // Playing again, so the next refusal is due to the kind of the item and not to the state of
    // the room.
    room.ForceState(CRoomBase::kPlaying);
    EXPECT_FALSE(room.TakeItemToCursor(room.GetItem("BOX"))) << "not a cursor item";
}

// ---- An item on the cursor

TEST_F(RoomInputTest, TheRightTargetTakesTheCursorItemAndScores)
{
    LoadRoomSounds();
    // KEY and BOX both have a line for success, which lets the test see whose is shown. LENS has
    // no score for its use, so applying it must leave the total alone.
    Script(m_hero, "Hall",
        "[KEY]\nUseTo = Hall:BOX\nSuccessApply = key_ok\nAddScoreOnApplyItem = 5\n"
        "[LENS]\nUseTo = Hall:JAR\nSuccessApply = lens_ok\n"
        "[BOX]\nSuccessApply = box_ok\n");
    TestRoom& room = PlayRoom("Hall",
        Object("key", 700, 500, 40, 40) + Object("lens", 700, 400, 40, 40)
            + Object("box", 300, 200, 60, 60) + Object("jar", 400, 200, 60, 60),
        ItemIni("KEY", { { "IsQuestItem", "Inventory" } })
            + ItemIni("LENS", { { "IsQuestItem", "Inventory" }, { "NotVanishOnApply", "1" } })
            + ItemIni("BOX", { { "UsedItem", "KEY" } })
            + ItemIni("JAR", { { "UsedItem", "LENS" } }));
    CSpyItem* key = room.GetItem("KEY");
    CSpyItem* lens = room.GetItem("LENS");
    // Starting from 100 tells adding from setting: five points must give 105, not 5.
    Panel().SetScore(100);

    // Taken from the strip, as the investigation does.
    Strip().AddItem(key);
    Strip().AddItem(lens);
    // RemoveItem gives back the item it took out, so while it is on the cursor the strip no longer
    // holds it. That is why its absence after use shows it was not returned.
    room.SetItemOnCursor(Strip().RemoveItem("KEY"), nullptr, nullptr);
    EXPECT_EQ(Click(room, 320, 220), CRoomBase::kPlaying);
    EXPECT_EQ(room.GetItemOnCursor(), nullptr);
    EXPECT_FALSE(Panel().IsBlockWidgetVisible());
    EXPECT_EQ(Panel().GetScore(), 105);
    EXPECT_EQ(m_dialogs.GetMessage().key, "key_ok") << "the cursor item's line";
    EXPECT_FALSE(Strip().HasItem("KEY")) << "used up";
    EXPECT_TRUE(room.GetBadUseMarks().empty());
    // A frame runs before the lock is read, so the test does not demand that the click itself has
    // already opened the box.
    Frame(room);
    EXPECT_FALSE(room.GetItem("BOX")->IsLocked()) << "unlocked by its item";

    // An item that does not vanish goes back into the strip.
    room.SetItemOnCursor(Strip().RemoveItem("LENS"), nullptr, nullptr);
    // The jar covers 400 to 460 across, and its UsedItem is LENS, so this is a right use. The item
    // comes back because of NotVanishOnApply and not because it was refused.
    Click(room, 420, 220);
    EXPECT_EQ(room.GetItemOnCursor(), nullptr);
    EXPECT_TRUE(Strip().HasItem("LENS"));
    // Still the 105 of the first use: LENS names no points, and KEY's are not counted again.
    EXPECT_EQ(Panel().GetScore(), 105);
}

TEST_F(RoomInputTest, AnItemGivenBackGoesToTheSlotItWasTakenFrom)
{
    Script(m_hero, "Hall", "[LENS]\nUseTo = Hall:JAR\n");
    TestRoom& room = PlayRoom("Hall",
        Object("key", 700, 500, 30, 30) + Object("lens", 700, 400, 30, 30)
            + Object("map", 700, 300, 30, 30) + Object("jar", 400, 200, 60, 60),
        ItemIni("KEY", { { "IsQuestItem", "Inventory" } })
            + ItemIni("LENS", { { "IsQuestItem", "Inventory" }, { "NotVanishOnApply", "1" } })
            + ItemIni("MAP", { { "IsQuestItem", "Inventory" } })
            + ItemIni("JAR", { { "UsedItem", "LENS" } }));
    // The strip fills in this order, and the whole test depends on it: LENS is in the middle and
    // KEY at the front, so for both a return to the end would show.
    for (const char* name : { "KEY", "LENS", "MAP" })
        Strip().AddItem(room.GetItem(name));
    // Each name is followed by a space, the last one too, which is why the expected text ends in
    // one.
    const auto order = [this] {
        std::string names;
        for (const CSpyItem* item : Strip().GetItems())
            names += item->GetName() + " ";
        return names;
    };

    // Kept after its use: back in the middle, not at the end.
    CSpyItem* lens = Strip().TakeItemAt(150, 710);
    // Confirms that the point meets the slot the test means. With another item in hand the order
    // checked later would prove nothing.
    ASSERT_EQ(lens, room.GetItem("LENS"));
    room.SetItemOnCursor(lens, nullptr, nullptr);
    Click(room, 420, 220);
    EXPECT_EQ(room.GetItemOnCursor(), nullptr);
    // An item put back at the end would give "KEY MAP LENS " here.
    EXPECT_EQ(order(), "KEY LENS MAP ");

    // Held when the room is left.
    CSpyItem* key = Strip().TakeItemAt(110, 710);
    ASSERT_EQ(key, room.GetItem("KEY"));
    room.SetItemOnCursor(key, nullptr, nullptr);
    // Leaving has to empty the hand. The item was never used, so it goes back to the strip, and to
    // the first slot; appended, it would read "LENS MAP KEY ".
    room.Leave();
    EXPECT_EQ(room.GetItemOnCursor(), nullptr);
    EXPECT_EQ(order(), "KEY LENS MAP ");
}

TEST_F(RoomInputTest, AWrongUseComplainsAndMarksTheSpot)
{
    LoadRoomSounds();
    // Loaded before the first wrong use, as no mark is made without this image. Its size sets the
    // offsets below: half of 40 by 30 is 20 and 15.
    LoadGlobalImage("bad_use_item", 40, 30);
    // KEY may be used on BOX alone. JAR wants another item, so the click on it is a wrong use with
    // a text, taken from KEY's own section.
    Script(m_hero, "Hall", "[KEY]\nUseTo = Hall:BOX\nBadUse = key_bad\n");
    TestRoom& room = PlayRoom("Hall",
        Object("key", 700, 500, 40, 40) + Object("box", 300, 200, 60, 60)
            + Object("jar", 400, 200, 60, 60),
        ItemIni("KEY", { { "IsQuestItem", "Inventory" }, { "SoundOnBadApplyItem", "bad_apply" } })
            + ItemIni("BOX", { { "UsedItem", "KEY" } })
            + ItemIni("JAR", { { "UsedItem", "LENS" } }));
    CSpyItem* key = room.GetItem("KEY");
    room.SetItemOnCursor(key, nullptr, nullptr);

    // A target the scripts do not allow.
    Click(room, 420, 220);
    // A wrong use does not cost the item; it stays in hand for another try.
    EXPECT_EQ(room.GetItemOnCursor(), key);
    EXPECT_EQ(m_dialogs.GetMessage().key, "key_bad");
    EXPECT_EQ(m_dialogs.GetMessage().section, "Hall") << "the cursor item's room";
    EXPECT_EQ(Playing(), std::vector<std::string> { "bad_apply" });
    ASSERT_EQ(room.GetBadUseMarks().size(), 1u);
    // The mark keeps its upper left corner: the click at 420,220 less 20 and 15 gives 400,205.
    EXPECT_EQ(room.GetBadUseMarks()[0].x, 400.f) << "the mark's centre on the click";
    EXPECT_EQ(room.GetBadUseMarks()[0].y, 205.f);

    // An empty spot in the room: no text, the sound and a mark.
    Silence();
    const unsigned before = Messages();
    Click(room, 300, 400);
    EXPECT_EQ(Messages(), before);
    EXPECT_EQ(Playing(), std::vector<std::string> { "bad_apply" });
    // Half a second has not passed since the first mark, so both exist, and the newer one is at
    // the end.
    ASSERT_EQ(room.GetBadUseMarks().size(), 2u);
    // Again half the image is taken off: 300 - 20 is 280, and 400 - 15 is 385.
    EXPECT_EQ(room.GetBadUseMarks()[1].x, 280.f);
    EXPECT_EQ(room.GetBadUseMarks()[1].y, 385.f);

    // A mark lasts half a second.
    room.ShowBadUseMark(100, 100);
    EXPECT_EQ(room.GetBadUseMarks().back().x, 80.f);
    EXPECT_EQ(room.GetBadUseMarks().back().y, 85.f);
    // Twelve frames of 0.04 s make 0.48 s. The two older marks may run out meanwhile, so the
    // checks look at the last one.
    Frames(room, 12);
    ASSERT_FALSE(room.GetBadUseMarks().empty()) << "0.48 s";
    EXPECT_EQ(room.GetBadUseMarks().back().x, 80.f);
    // The value fits a share of the life left and not seconds: 0.02 s remain of 0.5 s, which is
    // 0.04.
    EXPECT_NEAR(room.GetBadUseMarks().back().time, 0.04f, 1e-4);
    Frame(room);
    EXPECT_TRUE(room.GetBadUseMarks().empty()) << "0.52 s";

    // Outside the room rect nothing happens.
    Silence();
    Click(room, 900, 300);
    EXPECT_TRUE(Playing().empty());
    EXPECT_TRUE(room.GetBadUseMarks().empty());

    // The room may turn the mark off; the sound stays.
    room.GetPropertys().m_badUseMark = false;
    // Same spot and same item as before, so the missing mark can be put down to the room's
    // property alone.
    Click(room, 300, 400);
    EXPECT_EQ(Playing(), std::vector<std::string> { "bad_apply" });
    EXPECT_TRUE(room.GetBadUseMarks().empty());
}

TEST_F(RoomInputTest, WithoutTheBadUseImageNoMarkIsMadeAndThatIsLoggedOnce)
{
    // No image is loaded in this test. The room has a name of its own because the logged line
    // contains it.
    TestRoom& room = PlayRoom("Markless", Object("key", 700, 500, 40, 40),
        ItemIni("KEY", { { "IsQuestItem", "Inventory" } }));
    room.SetItemOnCursor(room.GetItem("KEY"), nullptr, nullptr);
    // The capture begins before the first wrong use, so that a line logged by it is counted.
    vexo_test::LogCapture log;
    Click(room, 300, 400);
    Click(room, 310, 400);
    // The clicks reach the mark through a wrong use and this call goes to it directly; neither way
    // may add a second line to the log.
    room.ShowBadUseMark(10, 10);
    EXPECT_TRUE(room.GetBadUseMarks().empty());
    // Drawing has to cope with the missing image as well, and must not log it again.
    room.Render();
    EXPECT_EQ(log.count("Room 'Markless': no image 'bad_use_item'"), 1u);
}

// ---- The cursor item

TEST_F(RoomInputTest, SettingTheCursorItemBlocksThePanelAndAsksForABigPicture)
{
    LoadGlobalImage("bad_use_item", 40, 30);
    // Three ways to name the big picture: with its room, without one, and with an item that does
    // not exist. PLAIN, which has no section, is the fourth case.
    Script(m_hero, "Hall",
        "[KEY]\nCursorBigItem = Hall:BIG\nHideCursorInRoom = 1\n"
        "[PIN]\nCursorBigItem = BIG\n"
        "[NAIL]\nCursorBigItem = Hall:NOWHERE\n");
    TestRoom& room = PlayRoom("Hall",
        Object("key", 700, 500, 40, 40) + Object("pin", 600, 500, 40, 40)
            + Object("nail", 500, 500, 40, 40) + Object("plain", 400, 500, 40, 40)
            + Object("big", 200, 100, 100, 100),
        ItemIni("KEY", { { "IsQuestItem", "Inventory" } })
            + ItemIni("PIN", { { "IsQuestItem", "Inventory" } })
            + ItemIni("NAIL", { { "IsQuestItem", "Inventory" } })
            + ItemIni("PLAIN", { { "IsQuestItem", "Inventory" } })
            + ItemIni("BIG", { { "Visible", "0" } }));
    CSpyItem* big = room.GetItem("BIG");

    struct Case {
        const char* item;
        const CSpyItem* big;
        bool cursorInRoom;
    };
    // HideCursorInRoom stands in KEY's section alone, so that is the one case where the cursor is
    // hidden. A name that leads nowhere gives no big picture, and the item is still held.
    const Case cases[] = {
        { "KEY", big, false },
        { "PIN", big, true }, // no room named: the cursor item's own
        { "NAIL", nullptr, true },
        { "PLAIN", nullptr, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The hand is emptied first, so a big picture or a hidden cursor left by the previous case
        // cannot satisfy this one.
        room.SetItemOnCursor(nullptr, nullptr, nullptr);
        room.SetItemOnCursor(room.GetItem(c.item), nullptr, nullptr);
        EXPECT_EQ(room.GetItemOnCursor(), room.GetItem(c.item));
        EXPECT_EQ(room.GetBigCursorItem(), c.big);
        EXPECT_EQ(room.IsCursorVisibleInRoom(), c.cursorInRoom);
        // HideCursorInRoom ends at the room's edge: outside it the cursor is still needed for the
        // strip and the panel.
        EXPECT_TRUE(room.IsCursorVisibleOutside());
        EXPECT_TRUE(Panel().IsBlockWidgetVisible());
    }

    // A big item given by the caller is kept as given, with its offset.
    CSpyItem* plain = room.GetItem("PLAIN");
    // KEY names BIG in its script, so getting PLAIN back proves that the caller's choice goes
    // before the script's.
    room.SetItemOnCursor(
        room.GetItem("KEY"), plain, std::make_shared<std::pair<float, float>>(5.f, 6.f));
    EXPECT_EQ(room.GetBigCursorItem(), plain);
    ASSERT_NE(room.GetCursorOffset(), nullptr);
    EXPECT_EQ(room.GetCursorOffset()->first, 5.f);

    // Cleared: the panel takes clicks again and the cursor shows in and out of the room.
    room.SetItemOnCursor(room.GetItem("KEY"), nullptr, nullptr);
    // Proves the cursor is hidden at this point; without it the later check would also pass if
    // nothing had been changed.
    ASSERT_FALSE(room.IsCursorVisibleInRoom());
    room.SetItemOnCursor(nullptr, nullptr, nullptr);
    EXPECT_FALSE(Panel().IsBlockWidgetVisible());
    EXPECT_TRUE(room.IsCursorVisibleInRoom());
    EXPECT_TRUE(room.IsCursorVisibleOutside());
    EXPECT_EQ(room.GetBigCursorItem(), nullptr);
    EXPECT_EQ(room.GetCursorOffset(), nullptr);
}

TEST_F(RoomInputTest, ApplyingWithABigCursorPictureShowsTheCursorAgain)
{
    Script(m_hero, "Hall", "[KEY]\nUseTo = Hall:BOX\nCursorBigItem = BIG\nHideCursorInRoom = 1\n");
    TestRoom& room = PlayRoom("Hall",
        Object("key", 700, 500, 40, 40) + Object("box", 300, 200, 60, 60)
            + Object("big", 200, 100, 100, 100),
        ItemIni("KEY", { { "IsQuestItem", "Inventory" } })
            + ItemIni("BOX", { { "UsedItem", "KEY" } }) + ItemIni("BIG", { { "Visible", "0" } }));
    // No big item is given, so the room looks it up in the script, and HideCursorInRoom hides the
    // cursor. Both have to be undone when the item is used up.
    room.SetItemOnCursor(room.GetItem("KEY"), nullptr, nullptr);
    ASSERT_NE(room.GetBigCursorItem(), nullptr);
    // The use goes through a click and not through an explicit clearing of the cursor, to show
    // that applying an item cleans up in the same way.
    Click(room, 320, 220);
    EXPECT_EQ(room.GetItemOnCursor(), nullptr);
    EXPECT_EQ(room.GetBigCursorItem(), nullptr);
    EXPECT_TRUE(room.IsCursorVisibleInRoom());
}

// ---- Picked items

TEST_F(RoomPickTest, AnISpyItemFliesOutForThirtyNineUpdatesAndIsGone)
{
    LoadRoomSounds();
    // Puts BALL into the personage's task, which gives one group with one item left to find. The
    // count shows later when the pick is reported.
    Script(m_hero, "Hall", "[INVESTIGATION]\nMustPickItems = BALL\n");
    TestRoom& room = PlayRoom("Hall", Object("ball", 300, 100, 40, 40),
        ItemIni("BALL", { { "IsISpyItem", "1" }, { "MagicStars", "1" } }));
    CSpyItem* ball = room.GetItem("BALL");
    // A reference and not a copy, so the same name shows the lowered count after the flight.
    const auto& groups = m_hero->GetInvestigationInfo().task;
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].GetRemaining(), 1);
    // Zoom, position and alpha are noted before the flight, which changes how the item looks.
    // Alpha is the top byte of the colour, hence the shift by 24.
    const aVector2 zoom = ball->GetZoom();
    const aVector2 position = ball->GetPosition();
    const uint32_t defaultAlpha = ball->GetDefaultColor() >> 24;

    // The second argument asks for a flight; with false the item would be picked at once.
    ASSERT_TRUE(room.PickItem(ball, true));
    EXPECT_EQ(room.GetState(), CRoomBase::kPlaying) << "an ISpy item keeps the room playing";
    // Disabled from the first moment, so that an item on its way out does not count as one still
    // lying in the room.
    EXPECT_TRUE(ball->IsDisabled());
    EXPECT_FALSE(ball->HasMagicStars());
    ASSERT_EQ(room.GetFlyingItems().size(), 1u);
    EXPECT_EQ(room.GetFlyingItems()[0].progress, 1.f);
    EXPECT_EQ(Playing(), std::vector<std::string> { "object_click_good" });

    Frames(room, 30);
    ASSERT_EQ(room.GetFlyingItems().size(), 1u);
    const float progress = room.GetFlyingItems()[0].progress;
    // Progress starts at 1 and gains 0.052 a frame, so thirty frames bring it to 2.56.
    EXPECT_NEAR(progress, 1.f + 30 * 0.052f, 1e-4);
    // The item fades as progress nears 3. At 2.56 the factor is 0.44, so a default alpha of 255
    // would give 112, with the fraction cut off.
    EXPECT_EQ(ball->GetColor() >> 24,
        static_cast<uint32_t>(static_cast<float>(defaultAlpha) * (3.f - progress)));

    // Drawn once, on top of the others, and left at its own zoom and place.
    Probe("ball")->Clear();
    room.Render();
    EXPECT_EQ(Probe("ball")->colors.size(), 1u);
    // The flight may enlarge and move the picture while drawing it, but the item itself must have
    // its own values again afterwards.
    EXPECT_EQ(ball->GetZoom(), zoom);
    EXPECT_EQ(ball->GetPosition(), position);

    // Eight more frames make 38. The limit of 3 has not been reached, so the flight must still be
    // listed; with the next frame it must be gone.
    Frames(room, 8);
    EXPECT_EQ(room.GetFlyingItems().size(), 1u) << "38 updates: progress 2.976";
    Frame(room);
    EXPECT_TRUE(room.GetFlyingItems().empty()) << "the 39th: progress 3.028";
    EXPECT_TRUE(ball->IsInInventory());
    EXPECT_FALSE(ball->IsVisible());
    // The group counts the item when the flight ends. A searched-for item goes to the personage's
    // task and not to the strip, which the check below confirms.
    EXPECT_EQ(groups[0].GetRemaining(), 0) << "the personage picked it";
    EXPECT_EQ(room.GetState(), CRoomBase::kPlaying);
    EXPECT_FALSE(Strip().HasItem("BALL"));
    Probe("ball")->Clear();
    room.Render();
    EXPECT_TRUE(Probe("ball")->colors.empty());
}

TEST_F(RoomPickTest, AnInventoryItemWithADescriptionFliesThenWaitsThenGoesToTheStrip)
{
    LoadRoomSounds();
    // About makes the room wait for the flight and the dialog after it; UseTo makes the click a
    // pick; the ten points are due when the item is handed over.
    Script(m_hero, "Hall", "[KEY]\nAbout = key_about\nUseTo = Hall:BOX\nAddScoreOnPick = 10\n");
    TestRoom& room = PlayRoom("Hall", Object("key", 400, 100, 40, 40),
        ItemIni("KEY", { { "IsQuestItem", "Inventory" } }));
    CSpyItem* key = room.GetItem("KEY");
    const unsigned before = Messages();

    // An item with a description stops play at once, and the panel is blocked so that nothing
    // there can be pressed during the flight.
    EXPECT_EQ(Click(room, 410, 110), CRoomBase::kItemFlying);
    EXPECT_TRUE(Panel().IsBlockWidgetVisible());
    EXPECT_EQ(Playing(), std::vector<std::string> { "pick_quest_item" });
    EXPECT_EQ(Messages(), before) << "the description waits for the pick dialog";
    EXPECT_EQ(room.GetPickedItem(), nullptr) << "not before state 8";

    // RunWhile gives the number of frames the state lasted. It is the same 39 as for a
    // searched-for item, since both fly by the same progress.
    EXPECT_EQ(RunWhile(room, CRoomBase::kItemFlying), 39);
    EXPECT_EQ(room.GetState(), CRoomBase::kItemPicked);
    EXPECT_EQ(room.GetPickedItem(), key);
    // The panel opens again when the item lands, before the hand-over, because nothing is held on
    // the cursor.
    EXPECT_FALSE(Panel().IsBlockWidgetVisible());
    EXPECT_TRUE(key->IsVisible()) << "in the scene until handed over";
    // The fade of the flight has to be taken back, or the item would be shown nearly transparent
    // in its dialog.
    EXPECT_EQ(key->GetColor(), key->GetDefaultColor());
    Click(room, 410, 110);
    EXPECT_EQ(room.GetState(), CRoomBase::kItemPicked) << "the mouse waits for the dialog";

    // The step that ends the wait: it moves the item to the strip, gives the points and lets the
    // room play on. Whoever shows the dialog has to call it.
    room.PutPickedItemToInventory();
    EXPECT_EQ(room.GetState(), CRoomBase::kPlaying);
    EXPECT_TRUE(Strip().HasItem("KEY"));
    EXPECT_FALSE(key->IsVisible());
    EXPECT_FALSE(key->IsDisabled());
    EXPECT_TRUE(key->IsInInventory());
    EXPECT_EQ(Panel().GetScore(), 10);

    // A repeated call finds the room playing and must do nothing; otherwise the points would be 20
    // and the strip would hold the item twice.
    room.PutPickedItemToInventory();
    EXPECT_EQ(Panel().GetScore(), 10) << "only in state 8";
    EXPECT_EQ(Strip().GetItems().size(), 1u);
}

// An inventory item that lands while another is held (a clue picked with the flashlight, or an
// item taken from the strip during the flight) leaves the panel blocked: its Menu would save and
// leave with the item in hand. Put back, the panel takes clicks again.
TEST_F(RoomPickTest, AnItemLandingWhileAnotherIsHeldKeepsThePanelBlocked)
{
    // KEY has a description and COIN has none, so the loop below covers the flight that stops the
    // room and the one under which play goes on.
    Script(m_hero, "Hall", "[KEY]\nAbout = key_about\n");
    const Keys inventory { { "IsQuestItem", "Inventory" } };
    TestRoom& room = PlayRoom("Hall",
        Object("key", 400, 100, 40, 40) + Object("coin", 500, 100, 40, 40)
            + Object("lamp", 600, 100, 40, 40),
        ItemIni("KEY", inventory) + ItemIni("COIN", inventory) + ItemIni("LAMP", inventory));
    CSpyItem* lamp = room.GetItem("LAMP");
    // The fly-out to its end, where the item waits to be handed over.
    const auto land = [&](CSpyItem* item) {
        // An ASSERT in a lambda leaves the lambda and not the test, so after a failure here the
        // checks of the caller still run.
        ASSERT_TRUE(room.PickItem(item, true));
        // Runs for as long as the state stays what the pick made it, be it flying for KEY or
        // playing for COIN, so one helper serves both.
        RunWhile(room, room.GetState());
        ASSERT_EQ(room.GetState(), CRoomBase::kItemPicked);
    };

    // With a description the room waits for the fly-out; without one it plays on under it.
    for (const char* name : { "KEY", "COIN" }) {
        SCOPED_TRACE(name);
        // The lamp is in hand before the pick starts, so the panel is already blocked when the
        // item lands.
        room.SetItemOnCursor(lamp, nullptr, nullptr);
        land(room.GetItem(name));
        EXPECT_EQ(room.GetItemOnCursor(), lamp);
        EXPECT_TRUE(Panel().IsBlockWidgetVisible());
        room.PutPickedItemToInventory();
        // The hand-over is the second place that could open the panel by mistake; while the lamp
        // is held it must not do so either.
        EXPECT_TRUE(Panel().IsBlockWidgetVisible());
        room.SetItemOnCursor(nullptr, nullptr, nullptr);
        EXPECT_FALSE(Panel().IsBlockWidgetVisible());
    }

    // Nothing held: the landing opens the panel as before.
    land(lamp);
    // The counterpart to the loop: the same landing with an empty hand does open the panel, so the
    // block above is due to the held item.
    EXPECT_FALSE(Panel().IsBlockWidgetVisible());
}

TEST_F(RoomPickTest, TheClickUseKindChoosesTheSoundAndTheText)
{
    LoadRoomSounds();
    // EVID and OWN share a kind and differ in their own pick sound, while EVWT is the kind that
    // stays without a text. PLAIN has a description but no kind, so picking it shows no message
    // yet.
    const std::string script = "[EVID]\nClickUse = EVIDENCE\nAbout = evid_about\n"
                               "[EVWT]\nClickUse = EVIDENCE_WT\nAbout = evwt_about\n"
                               "[CARD]\nClickUse = INVCARD\nAbout = card_about\n"
                               "[PLAIN]\nAbout = plain_about\n"
                               "[OWN]\nClickUse = EVIDENCE\nAbout = own_about\n";
    const std::string objects = Object("evid", 200, 100, 40, 40) + Object("evwt", 300, 100, 40, 40)
        + Object("card", 400, 100, 40, 40) + Object("plain", 500, 100, 40, 40)
        + Object("own", 600, 100, 40, 40);
    const Keys inventory { { "IsQuestItem", "Inventory" } };
    const std::string items = ItemIni("EVID", inventory) + ItemIni("EVWT", inventory)
        + ItemIni("CARD", inventory) + ItemIni("PLAIN", inventory)
        + ItemIni("OWN", { { "IsQuestItem", "Inventory" }, { "SoundOnPick", "own_pick" } });

    struct Case {
        const char* room;
        const char* item;
        const char* sound;
        const char* message; // "" for none
    };
    // An item's own SoundOnPick goes before the sound of its kind, and the text is still chosen by
    // the kind, as OWN shows. Without the found sounds a pick falls back to the usual one and
    // keeps its text.
    const Case cases[] = {
        // Without the found sounds.
        { "Bare", "EVID", "pick_quest_item", "evid_about" },
        { "Bare", "CARD", "pick_quest_item", "card_about" },
        // With them.
        { "Hall", "EVID", "found_clue", "evid_about" },
        { "Hall", "EVWT", "found_clue", "" },
        { "Hall", "CARD", "found_inv_card", "card_about" },
        { "Hall", "PLAIN", "pick_quest_item", "" },
        { "Hall", "OWN", "own_pick", "own_about" },
    };
    Script(m_hero, "Bare", script);
    Script(m_hero, "Hall", script);
    // The order of these three steps matters. The first room is made while the found sounds do not
    // exist, the second after they are loaded. By the time the cases run they are there for both,
    // yet the first room must keep to the usual sound.
    TestRoom& bare = PlayRoom("Bare", objects, items);
    LoadFoundSounds();
    TestRoom& hall = PlayRoom("Hall", objects, items);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + " " + c.item);
        TestRoom& room = std::string(c.room) == "Bare" ? bare : hall;
        Silence();
        const unsigned before = Messages();
        // Both rooms fill the same strip, so the number of items grows from case to case and has
        // to be read anew.
        const size_t held = Strip().GetItems().size();
        // Picked without a flight, so sound, text and state can be checked right after the call,
        // with no frames in between.
        ASSERT_TRUE(room.PickItem(room.GetItem(c.item), false));
        EXPECT_EQ(room.GetState(), CRoomBase::kItemPicked) << "picked without a flight";
        EXPECT_EQ(Playing(), std::vector<std::string> { c.sound });
        if (*c.message) {
            EXPECT_EQ(Messages(), before + 1);
            EXPECT_EQ(m_dialogs.GetMessage().key, c.message);
        } else {
            EXPECT_EQ(Messages(), before);
        }
        // Without a cards board a card is kept like any other item.
        room.PutPickedItemToInventory();
        // Stops the test if nothing was added, since the next line reads the last item and an
        // empty strip has none.
        ASSERT_EQ(Strip().GetItems().size(), held + 1);
        EXPECT_EQ(Strip().GetItems().back(), room.GetItem(c.item));
        EXPECT_EQ(room.GetState(), CRoomBase::kPlaying);
    }
}

TEST_F(RoomPickTest, AnItemUsedOnNothingLeavesTheSceneButNotIntoTheStrip)
{
    // NONE gives the item no place of use. It can be picked and brings its points, but there is no
    // reason to keep it.
    Script(m_hero, "Hall", "[NOTE]\nUseTo = NONE\nAddScoreOnPick = 3\n");
    TestRoom& room = PlayRoom("Hall", Object("note", 400, 100, 40, 40),
        ItemIni("NOTE", { { "IsQuestItem", "Inventory" } }));
    CSpyItem* note = room.GetItem("NOTE");

    EXPECT_EQ(Click(room, 410, 110), CRoomBase::kPlaying) << "no description: no waiting";
    // Play goes on under the flight, so the state changes when the item lands and the count is
    // again 39.
    EXPECT_EQ(RunWhile(room, CRoomBase::kPlaying), 39);
    // Even without a description the item waits to be handed over; what is left out is the stop of
    // the room during the flight.
    ASSERT_EQ(room.GetPickedItem(), note);
    room.PutPickedItemToInventory();
    EXPECT_EQ(room.GetState(), CRoomBase::kPlaying);
    EXPECT_TRUE(note->IsInInventory());
    EXPECT_FALSE(note->IsVisible());
    // Being marked as in the inventory does not mean being in the strip: the flag above is set and
    // the strip is still empty.
    EXPECT_TRUE(Strip().GetItems().empty());
    EXPECT_EQ(Panel().GetScore(), 3);
}

TEST_F(RoomPickTest, PausedUpdatesFreezeFlightsAndLeavingFinishesThem)
{
    Script(m_hero, "Hall", "[KEY]\nAbout = key_about\nAddScoreOnPick = 10\n");
    TestRoom& room
        = PlayRoom("Hall", Object("ball", 300, 100, 40, 40) + Object("key", 400, 100, 40, 40),
            ItemIni("BALL", { { "IsISpyItem", "1" } })
                + ItemIni("KEY", { { "IsQuestItem", "Inventory" } }));
    CSpyItem* ball = room.GetItem("BALL");
    CSpyItem* key = room.GetItem("KEY");
    // The ball goes first because it leaves the room playing. KEY has a description and stops
    // play, and after it a further pick would be refused.
    ASSERT_TRUE(room.PickItem(ball, true));
    ASSERT_TRUE(room.PickItem(key, true));
    ASSERT_EQ(room.GetState(), CRoomBase::kItemFlying);

    // Sixty frames are more than the 39 of a flight, so both would have ended had the pause not
    // held them.
    Frames(room, 60, true);
    ASSERT_EQ(room.GetFlyingItems().size(), 2u);
    EXPECT_EQ(room.GetFlyingItems()[0].progress, 1.f);
    EXPECT_EQ(room.GetFlyingItems()[1].progress, 1.f);
    Frames(room, 3);
    EXPECT_GT(room.GetFlyingItems()[0].progress, 1.f);

    const unsigned before = Messages();
    // Leaving ends flights that have barely begun, each in its own way: the ball goes to the task
    // and KEY into the strip with its ten points. Nothing may be lost with the room.
    room.Leave();
    EXPECT_EQ(room.GetState(), CRoomBase::kReset);
    EXPECT_TRUE(room.GetFlyingItems().empty());
    EXPECT_TRUE(ball->IsInInventory());
    EXPECT_FALSE(Strip().HasItem("BALL"));
    EXPECT_TRUE(Strip().HasItem("KEY"));
    EXPECT_FALSE(key->IsDisabled());
    EXPECT_EQ(Panel().GetScore(), 10);
    EXPECT_EQ(Messages(), before) << "handed over without a dialog";
}

TEST_F(RoomPickTest, ASkippedRoomAwardsNoScore)
{
    Script(
        m_hero, "Hall", "[KEY]\nUseTo = Hall:BOX\nAddScoreOnPick = 10\nAddScoreOnApplyItem = 5\n");
    const Keys cheatFree { { "DisableCheat", "1" } };
    TestRoom& room
        = PlayRoom("Hall", Object("key", 400, 100, 40, 40) + Object("box", 300, 200, 60, 60),
            ItemIni("KEY", { { "IsQuestItem", "Inventory" }, { "DisableCheat", "1" } })
                + ItemIni("BOX", { { "UsedItem", "KEY" }, { "DisableCheat", "1" } }));
    // Marks a puzzle as running, so that Skip has something to skip.
    room.GetPropertys().m_puzzleRunning = true;
    room.Skip();
    // Without this check the test could not tell a score withheld because of the skip from one
    // tested in a room that was never skipped.
    ASSERT_EQ(room.GetSkipCount(), 1);
    // In a room that was not skipped the two steps below would bring 10 and 5 points and make 22.
    Panel().SetScore(7);

    ASSERT_TRUE(room.PickItem(room.GetItem("KEY"), false));
    room.PutPickedItemToInventory();
    EXPECT_TRUE(Strip().HasItem("KEY"));
    room.SetItemOnCursor(Strip().RemoveItem("KEY"), nullptr, nullptr);
    Click(room, 320, 220);
    // The score stays at 7 after a refused use as well, so the test first makes sure that KEY was
    // taken by the box.
    ASSERT_EQ(room.GetItemOnCursor(), nullptr) << "applied";
    EXPECT_EQ(Panel().GetScore(), 7);
}

TEST_F(RoomPickTest, PicksAreRefusedOutsidePlayAndForItemsThatAreNotPicked)
{
    TestRoom& room
        = PlayRoom("Hall", Object("key", 400, 100, 40, 40) + Object("plain", 300, 100, 40, 40),
            ItemIni("KEY", { { "IsQuestItem", "Inventory" } }) + ItemIni("PLAIN"));
    CSpyItem* key = room.GetItem("KEY");
    // Both refusals happen in a playing room, so they are due to the item: PLAIN has no kind that
    // can be picked, and null is answered with false.
    EXPECT_FALSE(room.PickItem(room.GetItem("PLAIN"), true));
    EXPECT_FALSE(room.PickItem(nullptr, true));
    for (int32_t state : { CRoomBase::kReset, CRoomBase::kDoorClicked, CRoomBase::kItemFlying,
             CRoomBase::kItemPicked }) {
        room.ForceState(state);
        EXPECT_FALSE(room.PickItem(key, true)) << state;
        EXPECT_FALSE(room.PickAutoPickItem()) << state;
        // A refused call must not change the state, or it would end a door click or a waiting
        // hand-over.
        EXPECT_EQ(room.GetState(), state);
    }
    // Refusals must leave no traces: neither a flight begun halfway nor an item disabled and so
    // lost to a later click.
    EXPECT_TRUE(room.GetFlyingItems().empty());
    EXPECT_FALSE(key->IsDisabled());
}

TEST_F(RoomPickTest, TheFirstUsefulAutoPickItemPicksItself)
{
    // FIRST has no section and therefore no use, although it is set to pick itself like the
    // others. It has to be passed over, not to stop the search.
    Script(m_hero, "Hall", "[SECOND]\nUseTo = Hall:BOX\n[THIRD]\nUseTo = Hall:BOX\n");
    const Keys autoPick { { "IsQuestItem", "Inventory" }, { "AutoPickItem", "1" } };
    TestRoom& room = PlayRoom("Hall",
        Object("first", 200, 100, 40, 40) + Object("second", 300, 100, 40, 40)
            + Object("third", 400, 100, 40, 40),
        ItemIni("FIRST", autoPick) + ItemIni("SECOND", autoPick) + ItemIni("THIRD", autoPick));

    EXPECT_TRUE(room.PickAutoPickItem());
    EXPECT_EQ(room.GetState(), CRoomBase::kItemPicked);
    EXPECT_EQ(room.GetPickedItem(), room.GetItem("SECOND")) << "FIRST is of no use";
    EXPECT_TRUE(room.GetFlyingItems().empty()) << "picked at once";
    // Needed before the next search, as a room in which a picked item waits refuses another.
    room.PutPickedItemToInventory();
    EXPECT_TRUE(room.PickAutoPickItem());
    EXPECT_EQ(room.GetPickedItem(), room.GetItem("THIRD"));
    room.PutPickedItemToInventory();
    // FIRST is still in the room here, so false means that an item without a use does not count,
    // not that the room is empty.
    EXPECT_FALSE(room.PickAutoPickItem());
    EXPECT_EQ(room.GetState(), CRoomBase::kPlaying);
}

TEST_F(RoomPickTest, AGroupIsInPlaceWhenEveryItemStandsAtItsHome)
{
    TestRoom& room = PlayRoom("Hall",
        Object("a", 200, 100, 40, 40) + Object("b", 300, 100, 40, 40)
            + Object("c", 400, 100, 40, 40),
        ItemIni("A", { { "Group", "G" } }) + ItemIni("B", { { "Group", "G" } }) + ItemIni("C"));
    EXPECT_TRUE(room.CheckItemsFoundInOrigPlace("G"));
    // The room is moved with its items. If homes were kept as fixed points, the group would now be
    // out of place.
    room.SetPosition({ 50.f, 20.f }, nullptr);
    EXPECT_TRUE(room.CheckItemsFoundInOrigPlace("G")) << "homes move with the room";
    CSpyItem* b = room.GetItem("B");
    // Read after the move, so it is the home in the shifted room; the old coordinates would put
    // the item 50 and 20 away from it.
    const aVector2 home = b->GetPosition();
    // Half a unit is enough to be out of place, so callers have to set an item exactly on its home
    // and not just near it.
    b->SetPosition({ home.x + 0.5f, home.y }, false);
    EXPECT_FALSE(room.CheckItemsFoundInOrigPlace("G"));
    b->SetPosition(home, false);
    EXPECT_TRUE(room.CheckItemsFoundInOrigPlace("G"));
    room.GetItem("C")->SetPosition({ 0.f, 0.f }, false);
    EXPECT_TRUE(room.CheckItemsFoundInOrigPlace("G")) << "C is in no group";

    vexo_test::LogCapture log;
    // An unknown group is not taken for a complete one: the answer is false and the failed check
    // is logged.
    EXPECT_FALSE(room.CheckItemsFoundInOrigPlace("NOGROUP"));
    EXPECT_TRUE(log.contains("CRoomBase::CheckItemsFoundInOrigPlace: &listItems != NULL "));
}

// ---- A picked item that waits is never replaced

TEST_F(RoomPickTest, AFlightThatEndsWhileAnotherItemWaitsWaitsItsTurn)
{
    Script(m_hero, "Hall", "[FIRST]\nAbout = first_about\n");
    const Keys inventory { { "IsQuestItem", "Inventory" } };
    TestRoom& room
        = PlayRoom("Hall", Object("first", 200, 100, 40, 40) + Object("second", 300, 100, 40, 40),
            ItemIni("FIRST", inventory) + ItemIni("SECOND", inventory));
    CSpyItem* first = room.GetItem("FIRST");
    CSpyItem* second = room.GetItem("SECOND");

    // This flight must begin first. Picking FIRST makes the room wait, and then no further flight
    // could start.
    ASSERT_TRUE(room.PickItem(second, true)); // no description: the room keeps playing
    ASSERT_EQ(room.GetState(), CRoomBase::kPlaying);
    ASSERT_TRUE(room.PickItem(first, false)); // picked at once, its dialog pending
    ASSERT_EQ(room.GetPickedItem(), first);

    // Long enough for the flight to end, which it would do in the 39th frame, while FIRST is still
    // waiting for its dialog.
    Frames(room, 60);
    EXPECT_EQ(room.GetState(), CRoomBase::kItemPicked);
    EXPECT_EQ(room.GetPickedItem(), first) << "the waiting item keeps its place";
    ASSERT_EQ(room.GetFlyingItems().size(), 1u) << "the ended flight rests";
    // Progress stops at 3.028, the value of the 39th frame. Had it gone on for all sixty it would
    // be 4.12, which the upper limit rules out.
    EXPECT_GT(room.GetFlyingItems()[0].progress, 3.f);
    EXPECT_LT(room.GetFlyingItems()[0].progress, 3.1f);

    room.PutPickedItemToInventory();
    EXPECT_TRUE(Strip().HasItem("FIRST"));
    // The ended flight is looked at again in the next frame after the hand-over, so the item lands
    // then without flying once more.
    EXPECT_EQ(Frame(room), CRoomBase::kItemPicked);
    EXPECT_EQ(room.GetPickedItem(), second);
    room.PutPickedItemToInventory();
    EXPECT_TRUE(Strip().HasItem("SECOND"));
    EXPECT_FALSE(second->IsDisabled());
    EXPECT_TRUE(room.GetFlyingItems().empty());
}

TEST_F(RoomPickTest, FlushingHandsTheWaitingItemOverFirst)
{
    // None of the three has a description, so the room plays on and two flights can run side by
    // side.
    const Keys inventory { { "IsQuestItem", "Inventory" } };
    TestRoom& room = PlayRoom("Hall",
        Object("first", 200, 100, 40, 40) + Object("second", 300, 100, 40, 40)
            + Object("third", 400, 100, 40, 40),
        ItemIni("FIRST", inventory) + ItemIni("SECOND", inventory) + ItemIni("THIRD", inventory));
    ASSERT_TRUE(room.PickItem(room.GetItem("SECOND"), true));
    ASSERT_TRUE(room.PickItem(room.GetItem("THIRD"), true));
    // Both flights have come to 1.52, far from their end, so it is leaving the room that has to
    // finish them.
    Frames(room, 10);
    // Picked last but without a flight, so it is already waiting when the room is left.
    ASSERT_TRUE(room.PickItem(room.GetItem("FIRST"), false));

    room.Leave();
    EXPECT_TRUE(room.GetFlyingItems().empty());
    std::vector<std::string> held;
    for (const CSpyItem* item : Strip().GetItems())
        held.push_back(item->GetName());
    // The waiting item is handed over first and the flights follow in the order they began.
    // Landing them first would put them in the place of FIRST, which would then be missing from
    // the strip.
    EXPECT_EQ(held, (std::vector<std::string> { "FIRST", "SECOND", "THIRD" }));
    for (const char* name : { "FIRST", "SECOND", "THIRD" }) {
        EXPECT_FALSE(room.GetItem(name)->IsDisabled()) << name;
        EXPECT_FALSE(room.GetItem(name)->IsVisible()) << name;
    }
}

TEST_F(RoomPickTest, AFlightEndingAfterADoorClickDoesNotTakeTheDoorsPlace)
{
    // Used on itself, so a click opens the door. KEY has no section and thus no description, which
    // keeps the room playing and the door open to clicks.
    Script(m_hero, "Hall", "[EXIT]\nUseTo = ONESELF\n");
    TestRoom& room
        = PlayRoom("Hall", Object("key", 400, 100, 40, 40) + Object("exit", 600, 100, 40, 40),
            ItemIni("KEY", { { "IsQuestItem", "Inventory" } })
                + ItemIni("EXIT", { { "Class", "Door" }, { "UseRoom", "Garden" } }));
    ASSERT_TRUE(room.PickItem(room.GetItem("KEY"), true));
    // After twenty frames progress is 2.04, so the door is clicked in the middle of the flight.
    Frames(room, 20);
    ASSERT_EQ(Click(room, 610, 110), CRoomBase::kDoorClicked);
    // Fifty frames in all, well past the 39 of a flight, so the landing falls into the time after
    // the click.
    Frames(room, 30);
    // A landing usually makes the room wait for a hand-over. Here that would replace the door
    // click, and the personage would never leave; so the item goes straight to the strip.
    EXPECT_EQ(room.GetState(), CRoomBase::kDoorClicked);
    EXPECT_EQ(room.GetDoorTarget(), "Garden");
    EXPECT_TRUE(Strip().HasItem("KEY")) << "handed over on the way out";
}

// items.ini alone makes every item searched for; a quest kind given there too is a data error
// that the item reports. Such an item is kept, and kept once.
TEST_F(RoomPickTest, AnItemBothSearchedForAndKeptIsKeptOnce)
{
    // Calls MakePlayRoom without an extension text, unlike PlayRoom, which would give COIN its
    // kind there and end its being searched for.
    TestRoom& room = MakePlayRoom("Hall", Object("coin", 300, 100, 40, 40),
        ItemIni("COIN", {{"IsQuestItem", "Inventory"}}));
    CSpyItem* coin = room.GetItem("COIN");
    ASSERT_TRUE(coin->IsISpyItem());
    ASSERT_TRUE(room.PickItem(coin, false));
    // A searched-for item alone would keep the room playing; the kind given to it makes it wait
    // for the hand-over like one that is kept.
    EXPECT_EQ(room.GetState(), CRoomBase::kItemPicked);
    EXPECT_TRUE(room.GetFlyingItems().empty());
    room.PutPickedItemToInventory();
    // Longer than a flight, so that a second hand-over started by the item's other role would have
    // time to show.
    Frames(room, 60);
    // Compares the whole strip, so a second entry for the same item fails the test, which HasItem
    // would not notice.
    EXPECT_EQ(Strip().GetItems(), std::vector<CSpyItem*>{coin});
    EXPECT_EQ(room.GetState(), CRoomBase::kPlaying);
}
