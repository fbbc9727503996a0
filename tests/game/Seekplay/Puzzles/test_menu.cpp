/*
 * Exercises a menu of clickable room items: which mouse frames count as a hover or a press, which
 * look is shown, and what a saved record restores. Tests usually fill the menu with Build and feed
 * it frames through Step, while probes for sounds and handlers count what it triggers. Visibility
 * and the last hovered item belong to the menu, but shown, locked and disabled states sit on the
 * room's items, so both are read. The record tests compare saves byte by byte and require a
 * refused load to change nothing.
 */
#include "Seekplay/Puzzles/Menu.h"

#include "Seekplay/SpyItem.h"
#include "game/Seekplay/Puzzles/kit_room_fixture.h"
#include "game/Seekplay/Puzzles/kit_probes.h"
#include "support/entity_payload.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using kit_test::BytesOf;

using Handler = kit_test::HandlerProbe;

// Left-button states of a scripted frame.
enum Mouse { kUp, kDown };

// Build is called by the tests and not by SetUp, so that a test can set the background and
// decorations first and have Build show them too.
class MenuTest : public kit_test::KitRoomTest {
protected:
    void SetUp() override
    {
        KitRoomTest::SetUp();
        m_button = Item("Button1");
        m_pressed = Item("Piece1");
        m_pressed->SetVisible(false);
        // Presses count only inside the back buffer.
        m_now.x = 10;
        m_now.y = 10;
    }
    // A menu of Button1 (pressed look Piece1, click and hover sounds) and Button2 (no pressed
    // look, no sounds), shown.
    void Build()
    {
        // The arguments after the handler are pressed look, click sound and hover sound. Swapping
        // the two sounds would still compile but upset the play counts.
        m_menu.AddItem(m_button, &m_handler, m_pressed, &m_click, &m_hover);
        m_menu.AddItem(Item("Button2"), &m_handler2, nullptr, nullptr, nullptr);
        m_menu.SetVisible(true);
    }
    // One frame: the input server reads the left button, then the menu sees the hovered item.
    void Step(CSpyItem* hovered, Mouse left)
    {
        // A press is the change from up to down between two calls of Frame(), so a test has to
        // step with kUp before it can press again.
        m_now.buttons = left == kDown ? 1 : 0;
        Frame();
        m_menu.ProcessMouse(hovered, Input());
    }

    CSpyItem* m_button = nullptr;
    CSpyItem* m_pressed = nullptr;
    kit_test::SoundProbe m_click;
    kit_test::SoundProbe m_hover;
    Handler m_handler;
    Handler m_handler2;
    cMenu m_menu;
};

// --- The mouse ---------------------------------------------------------------------------------

TEST_F(MenuTest, ScriptedFramesOfHoverPressDragAndRelease)
{
    Build();
    struct Frame {
        const char* what;
        CSpyItem* hovered;
        Mouse left;
        int hoverPlays;
        int clickPlays;
        int calls;
        bool buttonShown;
        bool pressedShown;
    };
    // The counts are running totals. A press acts when the button goes down: the handler, the
    // click sound and the swap of looks all come in the fourth row. The cursor then lies over
    // Piece1, which must count as still being on the button, or the two looks would alternate.
    // Dragging off restores the plain look; returning while held plays the hover sound again but
    // neither calls the handler nor shows the pressed look, since both need a new press.
    const Frame frames[] = {
        {"nothing under the cursor", nullptr, kUp, 0, 0, 0, true, false},
        {"enters the button", m_button, kUp, 1, 0, 0, true, false},
        {"stays on it", m_button, kUp, 1, 0, 0, true, false},
        {"presses", m_button, kDown, 1, 1, 1, false, true},
        {"held over the pressed look", m_pressed, kDown, 1, 1, 1, false, true},
        {"dragged off", nullptr, kDown, 1, 1, 1, true, false},
        {"back on it, held", m_button, kDown, 2, 1, 1, true, false},
        {"released", m_button, kUp, 2, 1, 1, true, false},
        {"presses again", m_button, kDown, 2, 1, 2, false, true}, // click still playing
        {"released over the pressed look", m_pressed, kUp, 2, 1, 2, true, false},
    };
    // A click sound that is still playing is not restarted, so the second press raises the
    // handler's calls to 2 while the click count stays at 1.
    m_click.playing = false;
    for (const Frame& f : frames) {
        Step(f.hovered, f.left);
        EXPECT_EQ(m_hover.plays, f.hoverPlays) << f.what;
        EXPECT_EQ(m_click.plays, f.clickPlays) << f.what;
        EXPECT_EQ(m_handler.calls, f.calls) << f.what;
        EXPECT_EQ(m_button->IsVisible(), f.buttonShown) << f.what;
        EXPECT_EQ(m_pressed->IsVisible(), f.pressedShown) << f.what;
        // This is the item actually under the cursor, so over the pressed look it is Piece1 and
        // not the button it stands for.
        EXPECT_EQ(m_menu.GetLastHovered(), f.hovered) << f.what;
    }
    EXPECT_FALSE(m_handler.sawHandled);
    EXPECT_EQ(m_handler2.calls, 0);
    // The click sound starts again once it has ended.
    m_click.playing = false;
    Step(nullptr, kUp);
    Step(m_button, kDown);
    EXPECT_EQ(m_click.plays, 2);
}

TEST_F(MenuTest, ButtonWithoutPressedLookStillCallsItsHandler)
{
    Build();
    Step(Item("Button2"), kDown);
    EXPECT_EQ(m_handler2.calls, 1);
    // With no pressed look to swap in, the button has to stay shown, or a press would leave a gap
    // in the menu.
    EXPECT_TRUE(Item("Button2")->IsVisible());
    Step(Item("Button2"), kDown); // held: no second call
    EXPECT_EQ(m_handler2.calls, 1);
}

TEST_F(MenuTest, LockedOrDisabledButtonIsSilentAndCallsNothing)
{
    Build();
    m_menu.SetItemEnabled(m_button, false);
    EXPECT_TRUE(m_button->IsDisabled());
    // One frame both enters and presses, so an enabled button would play both sounds and call its
    // handler here.
    Step(m_button, kDown);
    EXPECT_EQ(m_hover.plays, 0);
    EXPECT_EQ(m_click.plays, 0);
    EXPECT_EQ(m_handler.calls, 0);
    EXPECT_TRUE(m_button->IsVisible());
    EXPECT_FALSE(m_pressed->IsVisible());

    m_menu.SetItemEnabled(m_button, true);
    m_button->Lock();
    // The mouse is still held from the step above. Releasing it off the button makes the next step
    // a real press, so the silence that follows is due to the lock and not to a missing press.
    Step(nullptr, kUp);
    Step(m_button, kDown);
    EXPECT_EQ(m_handler.calls, 0);
    m_button->Unlock(false);
    Step(nullptr, kUp);
    Step(m_button, kDown);
    EXPECT_EQ(m_handler.calls, 1);
    // The total covers the whole test, so neither the disabled nor the locked button played its
    // hover sound.
    EXPECT_EQ(m_hover.plays, 1);
}

TEST_F(MenuTest, HiddenMenuIgnoresTheMouse)
{
    Build();
    m_menu.SetVisible(false);
    Step(m_button, kDown);
    EXPECT_EQ(m_handler.calls, 0);
    EXPECT_EQ(m_hover.plays, 0);
    // A hidden menu does not even record what is under the cursor.
    EXPECT_EQ(m_menu.GetLastHovered(), nullptr);
}

TEST_F(MenuTest, HandlerMayRebuildTheMenuInsideTheCall)
{
    Build();
    Handler pageTwo;
    // The press on Button1 replaces the page: only Button2 remains, with another handler.
    m_handler.action = [&] {
        // This runs while ProcessMouse is still inside the call made for the entry being removed,
        // so the menu must not use that entry once the handler returns.
        m_menu.Clear();
        m_menu.AddItem(Item("Button2"), &pageTwo, nullptr, nullptr, nullptr);
    };
    Step(m_button, kDown);
    EXPECT_EQ(m_handler.calls, 1);
    ASSERT_EQ(m_menu.GetEntries().size(), 1u);
    // The mouse went down on the old page and is still held; without this release the next step
    // would be no press.
    Step(Item("Button2"), kUp);
    Step(Item("Button2"), kDown);
    EXPECT_EQ(pageTwo.calls, 1);
    // Button2 stood on both pages, but its old entry went with Clear, and its old handler with it.
    EXPECT_EQ(m_handler2.calls, 0);
    // A handler that swaps its own button's images.
    pageTwo.action = [&] { m_menu.ReplaceItem(Item("Button2"), m_button, m_pressed); };
    Step(nullptr, kUp);
    Step(Item("Button2"), kDown);
    EXPECT_EQ(m_menu.GetEntries().front().item, m_button);
}

TEST_F(MenuTest, EntryWithoutItemNeverMatchesEmptySpace)
{
    Build();
    m_menu.ReplaceItem(nullptr, nullptr, nullptr); // the first entry loses its item
    // The hovered item and the entry's item are both null here, so a plain comparison would take a
    // press on empty space for a press on that entry.
    Step(nullptr, kDown);
    EXPECT_EQ(m_handler.calls, 0);
    EXPECT_EQ(m_handler2.calls, 0);
    m_menu.SetVisible(false);
    // Hiding, resetting and rendering must also pass over the null item; getting to the end
    // without a crash is the check.
    m_menu.Reset();
    ASSERT_TRUE(m_server->beginScene());
    m_menu.Render(1.f);
    m_server->endScene();
}

// --- Building and showing ----------------------------------------------------------------------

TEST_F(MenuTest, EntriesTurnHoverGlowOnAndOff)
{
    // The glow is part of the item's saved state (byte 5 of its payload).
    auto glow = [](CSpyItem* item) { return vexo_test::SavePayload(*item)[5] != 0; };
    Handler handler;
    m_menu.AddItem(Item("Button1"), &handler, nullptr, nullptr, nullptr);
    m_menu.AddItem(Item("Button2"), &handler, nullptr, nullptr, nullptr);
    EXPECT_TRUE(glow(Item("Button1")));
    m_menu.RemoveItem(Item("Button1"));
    EXPECT_FALSE(glow(Item("Button1")));
    EXPECT_EQ(m_menu.GetEntries().size(), 1u);
    m_menu.RemoveItem(Item("Strip")); // no entry: no change
    EXPECT_EQ(m_menu.GetEntries().size(), 1u);
    // Disabling takes the glow away but keeps the entry, unlike RemoveItem.
    m_menu.SetItemEnabled(Item("Button2"), false);
    EXPECT_FALSE(glow(Item("Button2")));
    // Strip is in the room but is no entry of this menu, so its disabled state must stay
    // untouched.
    m_menu.SetItemEnabled(Item("Strip"), false);
    EXPECT_FALSE(Item("Strip")->IsDisabled());
    m_menu.Clear();
    EXPECT_TRUE(m_menu.GetEntries().empty());
    EXPECT_FALSE(glow(Item("Button2")));
    // Neither an item nor a handler may be missing.
    m_menu.AddItem(nullptr, &handler, nullptr, nullptr, nullptr);
    m_menu.AddItem(Item("Button1"), nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(m_menu.GetEntries().empty());
}

TEST_F(MenuTest, ReplaceItemChangesTheNamedEntryOrTheFirst)
{
    Build();
    // Null as the first argument selects the first entry. Only the two looks are exchanged; the
    // handler and the click sound stay with the entry.
    m_menu.ReplaceItem(nullptr, Item("Strip"), Item("Piece2"));
    EXPECT_EQ(m_menu.GetEntries().front().item, Item("Strip"));
    EXPECT_EQ(m_menu.GetEntries().front().pressed, Item("Piece2"));
    EXPECT_EQ(m_menu.GetEntries().front().handler, &m_handler);
    EXPECT_EQ(m_menu.GetEntries().front().clickSound, &m_click);
    m_menu.ReplaceItem(Item("Button2"), Item("Cell"), nullptr);
    EXPECT_EQ(m_menu.GetEntries().back().item, Item("Cell"));
    m_menu.ReplaceItem(Item("Lamp1"), Item("Lamp2"), nullptr); // no entry: no change
    EXPECT_EQ(m_menu.GetEntries().back().item, Item("Cell"));
}

TEST_F(MenuTest, SetVisibleShowsEverythingButPressedLooksAndHidesThemAll)
{
    m_menu.SetBackground(Item("Strip"));
    m_menu.GetDecorations() = {Item("Lamp1"), Item("Lamp2")};
    Build();
    m_menu.SetVisible(false);
    for (const char* name : {"Strip", "Lamp1", "Lamp2", "Button1", "Button2", "Piece1"})
        EXPECT_FALSE(Item(name)->IsVisible()) << name;
    // Pressed looks are left out when showing, as otherwise both looks of a button would be on
    // screen together.
    m_menu.SetVisible(true);
    for (const char* name : {"Strip", "Lamp1", "Lamp2", "Button1", "Button2"})
        EXPECT_TRUE(Item(name)->IsVisible()) << name;
    EXPECT_FALSE(m_pressed->IsVisible());
    // A pressed look that shows is hidden with the menu.
    Step(m_button, kDown);
    ASSERT_TRUE(m_pressed->IsVisible());
    m_menu.SetVisible(false);
    EXPECT_FALSE(m_pressed->IsVisible());
}

TEST_F(MenuTest, ResetStopsReactingWithoutHidingAndEnablesEveryButton)
{
    Build();
    m_menu.SetItemEnabled(m_button, false);
    Step(m_button, kUp);
    m_menu.Reset();
    EXPECT_FALSE(m_menu.IsVisible());
    EXPECT_EQ(m_menu.GetLastHovered(), nullptr);
    EXPECT_TRUE(m_button->IsVisible());
    EXPECT_FALSE(m_button->IsDisabled());
    // The hidden menu ignores this press, but the input state still takes it in. After
    // SetVisible(true) the mouse is therefore already held, and it takes a release and a new press
    // to reach the handler.
    Step(m_button, kDown);
    EXPECT_EQ(m_handler.calls, 0);
    m_menu.SetVisible(true);
    Step(m_button, kDown);
    EXPECT_EQ(m_handler.calls, 0); // held, not pressed this frame
    Step(m_button, kUp);
    Step(m_button, kDown);
    EXPECT_EQ(m_handler.calls, 1);
}

TEST_F(MenuTest, UpdateAndRenderReachTheVisibleItemsAtTheAlpha)
{
    m_menu.SetBackground(Item("Strip"));
    m_menu.GetDecorations() = {Item("Lamp1"), nullptr, Item("Lamp2")};
    Build();
    Item("Lamp2")->SetVisible(false);
    // Clearing after the setup makes the counts below cover only the Update and Render calls that
    // follow.
    for (const char* name : {"strip", "lamp1", "lamp2", "button1", "button2", "piece1"})
        Probe(name)->Clear();
    m_menu.Update(0.25f);
    EXPECT_FLOAT_EQ(Probe("lamp1")->updatedTime, 0.25f);
    // Update passes the time on to decorations such as Lamp1, while the button and the background
    // get none although they are visible.
    EXPECT_EQ(Probe("button1")->updates, 0);
    EXPECT_EQ(Probe("strip")->updates, 0);

    ASSERT_TRUE(m_server->beginScene());
    m_menu.Render(0.5f);
    m_server->endScene();
    for (const char* name : {"strip", "lamp1", "button1", "button2"}) {
        EXPECT_EQ(Probe(name)->colors.size(), 1u) << name;
        EXPECT_FLOAT_EQ(Obj(name)->GetAlpha(), 0.5f) << name;
    }
    // Hidden items get no draw call: Lamp2 was hidden above, and Piece1 is a pressed look at rest.
    EXPECT_TRUE(Probe("lamp2")->colors.empty());
    EXPECT_TRUE(Probe("piece1")->colors.empty());
}

// --- Records -----------------------------------------------------------------------------------

class MenuRecordTest : public MenuTest {
protected:
    std::vector<uint8_t> Save(const cMenu& menu) const
    {
        aByteWriter out;
        menu.Save(out);
        return BytesOf(out);
    }
    bool Load(cMenu& menu, const std::vector<uint8_t>& bytes)
    {
        aByteReader in(bytes.data(), bytes.size());
        menu.Load(in, Context());
        return !in.failed();
    }
    // The room's two buttons, as the owner adds them before loading.
    void Fill(cMenu& menu, Handler& handler)
    {
        // The record holds no number of entries, so loading relies on the same entries being
        // present beforehand, in the order they had when saved.
        menu.AddItem(Item("Button1"), &handler, Item("Piece1"), nullptr, nullptr);
        menu.AddItem(Item("Button2"), &handler, nullptr, nullptr, nullptr);
    }
    // The record, field by field.
    static std::vector<uint8_t> Record(const std::vector<std::pair<std::string, std::string>>& decos,
        const std::string& button1, const std::string& pressed1)
    {
        // The order is visible flag, background, last hovered item, decoration count, decorations,
        // then button and pressed look for each entry.
        std::vector<uint8_t> bytes{1};
        kit_test::PutRef(bytes, "Strip", "Board");
        kit_test::PutRef(bytes, "Button2", "Board");
        kit_test::PutI32(bytes, int32_t(decos.size()));
        for (const auto& [item, room] : decos)
            kit_test::PutRef(bytes, item, room);
        // An absent item still writes a reference, so the fields after it keep their place.
        kit_test::PutRef(bytes, button1, button1.empty() ? "" : "Board");
        kit_test::PutRef(bytes, pressed1, pressed1.empty() ? "" : "Board");
        kit_test::PutRef(bytes, "Button2", "Board");
        kit_test::PutRef(bytes, "", "");
        return bytes;
    }
};

TEST_F(MenuRecordTest, RecordLayoutAndRoundTrip)
{
    m_menu.SetBackground(Item("Strip"));
    // Far is in another room than the menu, which is why each reference carries a room name beside
    // the item name.
    m_menu.GetDecorations() = {Item("Lamp1"), Board().GetRoomsManager()->GetItemInRoom("Attic", "Far")};
    Fill(m_menu, m_handler);
    m_menu.SetVisible(true);
    // Hovering with the button up fills the last hovered field without pressing anything.
    Step(Item("Button2"), kUp);
    const std::vector<uint8_t> saved = Save(m_menu);
    EXPECT_EQ(saved, Record({{"Lamp1", "Board"}, {"Far", "Attic"}}, "Button1", "Piece1"));

    cMenu loaded;
    Handler handler;
    Fill(loaded, handler);
    ASSERT_TRUE(Load(loaded, saved));
    EXPECT_TRUE(loaded.IsVisible());
    EXPECT_EQ(loaded.GetBackground(), Item("Strip"));
    EXPECT_EQ(loaded.GetLastHovered(), Item("Button2"));
    ASSERT_EQ(loaded.GetDecorations().size(), 2u);
    EXPECT_EQ(loaded.GetDecorations()[1]->GetName(), "Far");
    EXPECT_EQ(Save(loaded), saved);
    // Handlers and sounds are the owner's and stay.
    EXPECT_EQ(loaded.GetEntries().front().handler, &handler);
}

TEST_F(MenuRecordTest, ReferencesThatNoLongerResolve)
{
    Handler handler;
    cMenu menu;
    Fill(menu, handler);
    // A decoration, a button and a pressed look that the room no longer has.
    ASSERT_TRUE(Load(menu, Record({{"Gone", "Board"}, {"Lamp1", "Board"}}, "Gone", "Lost")));
    ASSERT_EQ(menu.GetDecorations().size(), 2u);
    EXPECT_EQ(menu.GetDecorations()[0], nullptr); // keeps its place
    EXPECT_EQ(menu.GetDecorations()[1], Item("Lamp1"));
    // The decoration list is rebuilt from the record, so an unresolved name leaves a null there.
    // The entries come from the owner, so an unresolved button or pressed look keeps what Fill
    // gave it.
    EXPECT_EQ(menu.GetEntries().front().item, Item("Button1"));
    EXPECT_EQ(menu.GetEntries().front().pressed, Item("Piece1"));
    // A pressed look saved as none is none.
    ASSERT_TRUE(Load(menu, Record({}, "Button1", "")));
    EXPECT_EQ(menu.GetEntries().front().pressed, nullptr);
    // Everything still runs over the null decoration.
    menu.SetVisible(false);
    menu.SetVisible(true);
    menu.Update(0.1f);
    // The frame is driven by hand because Step works on m_menu and not on this local menu.
    m_now.buttons = 1;
    Frame();
    menu.ProcessMouse(nullptr, Input());
    EXPECT_EQ(handler.calls, 0);
    ASSERT_TRUE(m_server->beginScene());
    menu.Render(1.f);
    m_server->endScene();
}

TEST_F(MenuRecordTest, DamagedRecordIsRefusedWhole)
{
    const std::vector<uint8_t> genuine = Record({{"Lamp1", "Board"}}, "Button1", "Piece1");
    // The bytes end right after the count, so 0x7FFFFFFF decorations are announced and none
    // follow. Sizing the list by the count before reading would ask for over two billion places.
    std::vector<uint8_t> hugeCount{1};
    kit_test::PutRef(hugeCount, "", "");
    kit_test::PutRef(hugeCount, "", "");
    kit_test::PutI32(hugeCount, 0x7FFFFFFF);
    std::vector<uint8_t> negativeCount = hugeCount;
    // Cuts off the four bytes of the huge count so that -1 takes their place.
    negativeCount.resize(negativeCount.size() - 4);
    kit_test::PutI32(negativeCount, -1);
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> damaged = {
        {"empty", {}},
        {"cut in the entries", std::vector<uint8_t>(genuine.begin(), genuine.end() - 1)},
        {"half", std::vector<uint8_t>(genuine.begin(), genuine.begin() + genuine.size() / 2)},
        {"huge decoration count", hugeCount},
        {"negative decoration count", negativeCount},
    };
    for (const auto& [name, bytes] : damaged) {
        vexo_test::LogCapture log;
        Handler handler;
        cMenu menu;
        // Cell and Lamp3 occur in none of the damaged records, so a field applied by mistake would
        // show in the comparison.
        menu.SetBackground(Item("Cell"));
        menu.GetDecorations() = {Item("Lamp3")};
        Fill(menu, handler);
        const std::vector<uint8_t> before = Save(menu);
        EXPECT_FALSE(Load(menu, bytes)) << name;
        // Comparing saves checks the menu's recorded state at once. With one byte missing, only
        // the last reference fails, after the rest has been read, so Load must hold its values
        // back until the end.
        EXPECT_EQ(Save(menu), before) << name;
        EXPECT_EQ(log.count("cMenu::Load(). Damaged record"), 1u) << name;
    }
}

} // namespace
