/*
 * Checks the panel's task list: which lines a draw lays out from the item groups of the personage
 * and the room, their texts and places, and the strikes through finished ones. A typical case
 * starts the panel with a personage, hands it tasks that point at the fixture's group vectors,
 * draws, and then reads the lines back. Since the panel keeps pointers, a case can change a group
 * and simply draw or update again. The number of strikes and their height within a line are also
 * tested alone, the latter with small fonts written to disk as a bitmap and an INI file.
 */
#include "Seekplay/Dialogs/DialogSeekplayPanel.h"
#include "Seekplay/FindItemsGroup.h"
#include "game/Seekplay/Dialogs/panel_fixture.h"
#include "gfx/a_font.h"
#include "gui/a_statictext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using panel_test::FullLayout;
using panel_test::FullPanelTest;

namespace {

constexpr int32_t kPick = 1;

// A named group of `size` items of which `found` are picked.
CFindItemsGroup Named(const std::string& name, int size, int found, bool visible = true)
{
    CFindItemsGroup group = CFindItemsGroup::Named(name, kPick, visible);
    // Items are numbered from 0, as in "coins0" and "coins1", and the first `found` of them are
    // picked, so a case can pick the rest later by name.
    for (int i = 0; i < size; ++i)
        group.AddItem(name + std::to_string(i), kPick);
    for (int i = 0; i < found; ++i)
        group.SetPicked(name + std::to_string(i));
    return group;
}

// A 32-bit bottom-up BMP keeping each pixel's alpha, of the ARGB colour at (x, y).
std::string AlphaBmp(int width, int height, const std::function<uint32_t(int x, int y)>& color)
{
    std::string file;
    // Writes the lowest byte first, as BMP requires: 54 in four bytes becomes 36 00 00 00 in hex.
    const auto put = [&file](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file += char((value >> (8 * i)) & 0xFFu);
    };
    // Four bytes a pixel keep each row a multiple of four, so no row padding is needed. A 16 by 12
    // image has 768 bytes of pixels and a file of 822.
    const uint32_t data = uint32_t(width * height * 4);
    file += "BM";
    put(54 + data, 4);
    put(0, 4);
    // The pixels start after the 14-byte file header and the 40-byte info header.
    put(54, 4);
    put(40, 4);
    put(uint32_t(width), 4);
    // A positive height tells the reader that the bottom row comes first, which is why the pixel
    // loop below runs y downwards.
    put(uint32_t(height), 4);
    put(1, 2);
    put(32, 2);
    put(0, 4);
    put(data, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            put(color(x, y), 4);
    return file;
}

} // namespace

TEST(PanelStrikeLines, OnePerLineOfTextAndOneWhenThePitchIsNotPositive)
{
    struct Case {
        float textHeight, spacing;
        int32_t pitch, lines;
    };
    // The pitch is the letter height of 8 plus the spacing. The last line has no spacing after it,
    // so one is added before dividing: (18 + 2) / 10 gives 2 lines, while 18 / 10 alone would give
    // 1. A pitch of zero or less skips the division and gives 1.
    const Case cases[] = {
        { 8.f, 0.f, 8, 1 }, // one line, no spacing
        { 8.f, 2.f, 10, 1 }, // one line: the spacing after it counts
        { 18.f, 2.f, 10, 2 }, // two lines
        { 28.f, 2.f, 10, 3 },
        { 24.f, 0.f, 8, 3 },
        { 0.f, 0.f, 8, 0 }, // nothing laid out
        { 16.f, -8.f, 0, 1 }, // no pitch: one line, no division
        { 16.f, -20.f, -12, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrikeLineCount(c.textHeight, c.spacing, c.pitch), c.lines)
            << c.textHeight << " " << c.spacing << " " << c.pitch;
}

class TaskListTest : public FullPanelTest {
protected:
    void SetUp() override
    {
        FullPanelTest::SetUp();
        // The number in a key is the count of items left, so "coins_3" serves a group with three
        // to find. "coins_1" also serves the finished group.
        Texts("inv_task = \"Find the thief\"\ncoins_3 = \"Three coins\"\ncoins_1 = \"A coin\"\n"
              "lamp = \"A lamp\"\n",
            "Case");
        Texts("room_task = \"Search the hall\"\n", "Hall");
    }
    void Start(const std::string& layout = FullLayout())
    {
        Build(layout);
        m_panel->Show();
        // The titles and the place of the list come from the notepad of the current personage, so
        // one has to be chosen before a draw can give any lines.
        m_panel->SetPersonage("Ann");
    }
    GUI::StaticText* Title(const char* name)
    {
        return dynamic_cast<GUI::StaticText*>(
            Find("PersonagesNotepads")->FindChild("Ann", false)->FindChild(name, false));
    }
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        for (const auto& line : m_panel->GetTaskLines())
            keys.push_back(line.key);
        return keys;
    }

    // The panel is given the addresses of these vectors, so they are members that outlast the
    // draws, and new contents are seen without setting the task again.
    std::vector<CFindItemsGroup> m_personageGroups;
    std::vector<CFindItemsGroup> m_roomGroups;
};

TEST_F(TaskListTest, LinesTakeTheirTextsByGroupKeysAndShowMissingKeys)
{
    Start();
    // A named group adds its count to the key: 5 items with 2 found give "coins_3". The other two
    // use their key as it is, and "ghost" has no text, so it appears as "@ghost". The hidden
    // "secret" gives no line.
    m_personageGroups = { Named("coins", 5, 2), CFindItemsGroup("lamp", kPick, true),
        CFindItemsGroup("ghost", kPick, true), Named("secret", 2, 0, false) };
    m_roomGroups = { Named("keys", 1, 1) };
    m_panel->SetPersonageTask("inv_task", &m_personageGroups, "Case");
    m_panel->SetRoomTask("room_task", &m_roomGroups, "Hall");
    Draw();

    const auto& lines = m_panel->GetTaskLines();
    // The personage's lines come first and the room's follow in the same list, each looked up in
    // the section of its own task.
    ASSERT_EQ(Keys(), (std::vector<std::string> { "coins_3", "lamp", "ghost", "keys_1" }));
    EXPECT_EQ(lines[0].text, L"Three coins");
    EXPECT_EQ(lines[1].text, L"A lamp");
    EXPECT_EQ(lines[2].text, L"@ghost");
    EXPECT_EQ(lines[3].text, L"@keys_1") << "the room's section has no such key";

    // The list starts under the personage title, which stands under the room title; one line of
    // 8 pixels and a gap of 3 each; the text after a bullet of 8 pixels.
    aVector2 origin;
    ASSERT_TRUE(m_panel->GetListOrigin("Ann", origin));
    EXPECT_EQ(origin.x, 15.f);
    // 73 is the title's y in its notepad (60 + 8 + 5), 8 the height of its single line, and 140
    // brings the sum to the screen: 221.
    EXPECT_EQ(origin.y, 140.f + 73.f + 8.f);
    const int32_t ys[] = { 221, 232, 243, 254 };
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].y, ys[i]) << i;
        EXPECT_EQ(lines[i].x, 23) << i;
        EXPECT_EQ(lines[i].bulletX, 15.f) << i;
    }
    // Only the finished group is struck, once across its one line.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(lines[i].strikes.empty()) << i;
    // Through the middle of the letters (8 pixels high), not under them.
    EXPECT_EQ(lines[3].strikes, (std::vector<float> { 254.f + 4.f }));
    // The strike starts at the bullet, 8 pixels left of the text, and runs to 165 however short
    // the text is.
    EXPECT_EQ(lines[3].strikeLeft, 15.f);
    EXPECT_EQ(lines[3].strikeRight, 165.f);
}

TEST_F(TaskListTest, ANamedGroupCountsDownAndIsStruckWhenDone)
{
    Start();
    m_personageGroups = { Named("coins", 5, 2) };
    m_panel->SetPersonageTask("inv_task", &m_personageGroups, "Case");
    Draw();
    ASSERT_EQ(Keys(), (std::vector<std::string> { "coins_3" }));
    EXPECT_TRUE(m_panel->GetTaskLines()[0].strikes.empty());

    // Picks the three items that Named left over, coins2 to coins4.
    for (int i = 2; i < 5; ++i)
        m_personageGroups[0].SetPicked("coins" + std::to_string(i));
    Draw();
    // With nothing left the key stays at 1 and does not become "coins_0", so a finished group
    // needs no text of its own.
    ASSERT_EQ(Keys(), (std::vector<std::string> { "coins_1" }));
    EXPECT_EQ(m_panel->GetTaskLines()[0].text, L"A coin");
    EXPECT_EQ(m_panel->GetTaskLines()[0].strikes.size(), 1u);

    // A long text wraps: one strike per line.
    Texts("coins_1 = \"aaaa bbbb cccc dddd eeee ffff gggg hhhh\"\n", "Wide");
    m_panel->SetPersonageTask("inv_task", &m_personageGroups, "Wide");
    Draw();
    ASSERT_EQ(m_panel->GetTaskLines().size(), 1u);
    const auto& line = m_panel->GetTaskLines()[0];
    const float y = float(line.y);
    // Each line is struck 4 pixels down, through the middle of its 8-pixel letters, and the second
    // follows one pitch later: 8 + 2 = 10.
    EXPECT_EQ(line.strikes, (std::vector<float> { y + 4.f, y + 14.f }));
}

TEST_F(TaskListTest, TheRoomTitleStaysOnTopAndThePersonageTitleFollowsFivePixelsBelow)
{
    Start();
    m_personageGroups = { Named("coins", 5, 0) };
    m_panel->SetPersonageTask("inv_task", &m_personageGroups, "Case");
    EXPECT_EQ(Title("text")->GetText(), L"Find the thief");
    aVector2 origin;
    ASSERT_TRUE(m_panel->GetListOrigin("Ann", origin));
    // Without a room task the title keeps its layout place at y 10, so the list starts at 158.
    // Setting the room task below moves it to 221.
    EXPECT_EQ(origin.y, 140.f + 10.f + 8.f) << "under the title where the layout puts it";

    m_panel->SetRoomTask("room_task", nullptr, "Hall");
    EXPECT_EQ(Title("text2")->GetText(), L"Search the hall");
    EXPECT_EQ(Title("text2")->GetArea().y, 60);
    EXPECT_EQ(Title("text")->GetArea().y, 60 + 8 + 5);
    ASSERT_TRUE(m_panel->GetListOrigin("Ann", origin));
    EXPECT_EQ(origin.y, 140.f + 73.f + 8.f);

    // Without groups of its own the personage title still moves, and the list under it follows.
    m_panel->SetPersonageTask("", nullptr, "");
    m_panel->SetRoomTask("room_task", &m_personageGroups, "Hall");
    ASSERT_TRUE(m_panel->GetListOrigin("Ann", origin));
    // An empty title adds no height, so the list moves up from 221 to 213. That is still below the
    // room title, which ends at 60 + 140 + 8 = 208.
    EXPECT_EQ(origin.y, 140.f + 73.f);
    Draw();
    ASSERT_EQ(m_panel->GetTaskLines().size(), 1u);
    EXPECT_GE(m_panel->GetTaskLines()[0].y, 60 + 140 + 8) << "not over the room title";
}

TEST_F(TaskListTest, ThePersonageTitleIsHiddenWhileNoGroupIsShown)
{
    Start();
    m_personageGroups = { Named("coins", 2, 0, false) };
    m_roomGroups = { Named("keys", 2, 0, false) };
    m_panel->SetPersonageTask("inv_task", &m_personageGroups, "Case");
    m_panel->SetRoomTask("room_task", &m_roomGroups, "Hall");
    // Groups of both tasks count here. The title has a text, but with no visible group in either
    // list it would stand over nothing.
    EXPECT_FALSE(Title("text")->IsVisible(true));
    m_roomGroups[0].SetVisible(true);
    // The panel is not told about a change inside a group; Update looks at the lists again and
    // brings the title back.
    m_panel->Update(0.04f);
    EXPECT_TRUE(Title("text")->IsVisible(true));
    Draw();
    EXPECT_EQ(Keys(), (std::vector<std::string> { "keys_2" }));
}

TEST_F(TaskListTest, ClearingTasksForgetsTheListsAndTheNewsFlags)
{
    Build();
    m_panel->Show();
    m_personageGroups = { Named("coins", 2, 0) };
    // No personage yet: only the lists and the flags.
    m_panel->SetPersonageTask("inv_task", &m_personageGroups, "Case");
    m_panel->SetNewEvidence(true);
    m_panel->SetNewCard(true);
    // Has to work before any personage is chosen, when there are no titles to empty.
    m_panel->ClearTasks();
    EXPECT_EQ(m_panel->GetPersonageTaskGroups(), nullptr);
    EXPECT_FALSE(m_panel->IsNewEvidence());
    EXPECT_FALSE(m_panel->IsNewCard());

    m_panel->SetPersonage("Ann");
    m_panel->SetPersonageTask("inv_task", &m_personageGroups, "Case");
    m_panel->SetRoomTask("room_task", &m_personageGroups, "Hall");
    m_panel->ClearTasks();
    // With a personage chosen, clearing also empties both titles, and the next draw gives no lines
    // although the groups themselves still exist.
    EXPECT_EQ(Title("text")->GetText(), L"");
    EXPECT_EQ(Title("text2")->GetText(), L"");
    EXPECT_EQ(m_panel->GetRoomTaskKey(), "");
    Draw();
    EXPECT_TRUE(m_panel->GetTaskLines().empty());
}

TEST_F(TaskListTest, APersonageWithoutTitlesDrawsNoListAndAPitchOfZeroStrikesOnce)
{
    Start();
    m_personageGroups = { Named("coins", 1, 1) };
    {
        vexo_test::LogCapture log;
        // Bob's notepad lacks the title the list hangs from, so there is no place to start and no
        // line is laid out. The lack is logged once although two tasks are set.
        m_panel->SetPersonage("Bob");
        m_panel->SetPersonageTask("inv_task", &m_personageGroups, "Case");
        m_panel->SetRoomTask("room_task", &m_personageGroups, "Hall");
        EXPECT_EQ(log.count("has no text \"text\""), 1u);
        Draw();
        EXPECT_TRUE(m_panel->GetTaskLines().empty());
    }

    std::string layout = FullLayout();
    const std::string from = "LineSpacing 2\n  TextNormalColor";
    // A spacing of -8 cancels the 8-pixel letters and makes the pitch 0, so the strike count must
    // not come from a division. If the fixture's layout no longer held this text, replace would
    // throw std::out_of_range instead of testing the wrong layout.
    layout.replace(layout.find(from), from.size(), "LineSpacing -8\n  TextNormalColor");
    Start(layout);
    m_panel->SetPersonageTask("inv_task", &m_personageGroups, "Case");
    Draw();
    ASSERT_EQ(m_panel->GetTaskLines().size(), 1u);
    EXPECT_EQ(m_panel->GetTaskLines()[0].strikes.size(), 1u);
}

TEST_F(TaskListTest, AScaledTitleStrikesAtItsOwnLinePitch)
{
    std::string layout = FullLayout();
    const std::string from = "LineSpacing 2\n  TextNormalColor";
    // Half size turns the 8-pixel letters into 4, so the strike moves from 4 pixels below the
    // line's top to 2.
    layout.replace(
        layout.find(from), from.size(), "FontSize 0.5\n  LineSpacing 2\n  TextNormalColor");
    Start(layout);
    m_personageGroups = { Named("coins", 1, 1) };
    m_panel->SetPersonageTask("inv_task", &m_personageGroups, "Case");
    Draw();
    ASSERT_EQ(m_panel->GetTaskLines().size(), 1u);
    // Letters 4 pixels high, struck through their middle.
    const auto& line = m_panel->GetTaskLines()[0];
    EXPECT_EQ(line.strikes, (std::vector<float> { float(line.y) + 2.f }));
}

// A font whose "x" is drawn in some rows of its 12-pixel cell: the strike crosses the middle of
// those rows, whatever room the cell leaves above or below them.
TEST_F(TaskListTest, TheStrikeCrossesTheMiddleOfTheLetterX)
{
    struct Case {
        const char* what;
        bool hasX;
        int inkTop, inkBottom; // rows of "x" fully covered, inclusive
        int halfRow; // a row covered at alpha 0x60 (a smoothed edge), or -1
        float middle;
    };
    // The middle is (top + bottom + 1) / 2, since the lower row is covered to its end: rows 1 to 6
    // give 4, and row 9 alone gives 9.5. Counting the smoothed row 7 would turn 5 into 5.5.
    // Without ink to measure, half the 12-pixel line is used, which is 6.
    const Case cases[] = {
        { "letters high in the cell, room below", true, 1, 6, -1, 4.f },
        { "letters low in the cell", true, 5, 10, -1, 8.f },
        { "a smoothed edge row is not the letter", true, 3, 6, 7, 5.f },
        { "one row", true, 9, 9, -1, 9.5f },
        { "no x: the line's middle", false, 0, 0, -1, 6.f },
        { "an x with no ink: the line's middle", true, -1, -1, -1, 6.f },
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case writes files under its own number, so none of them overwrites the font of
        // another.
        const std::string name = "strike" + std::to_string(n++);
        m_dir.write(name + ".bmp", AlphaBmp(16, 12, [&c](int x, int y) -> uint32_t {
            // This glyph fills all 12 rows, so measuring it or the whole bitmap instead of the "x"
            // would give 6 and fail the cases with another middle.
            if (x >= 8) // the "a" beside it, covering its whole cell
                return 0xFFFFFFFFu;
            // Partly transparent at 0x60 of 0xFF. A row this faint must not count as part of the
            // letter.
            if (y == c.halfRow)
                return 0x60FFFFFFu;
            // Rows of -1 match no y, so the "x" with no ink comes out fully transparent while
            // still being listed in the font.
            return y >= c.inkTop && y <= c.inkBottom ? 0xFFFFFFFFu : 0x00FFFFFFu;
        }));
        // The character codes are hexadecimal: 61 is "a", taken from the right half of the bitmap,
        // and 78 is "x", taken from the left half. Leaving out the 78 line makes a font without an
        // "x".
        std::string ini = "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = " + name
            + ".bmp\n[Charlist]\n61 = 8 0 8 12 0 0\n";
        if (c.hasX)
            ini += "78 = 0 0 8 12 0 0\n";
        aFontDataLoaderINI font(m_dir.write(name + ".ini", ini));
        // Checked first because the fallback middle of 6 depends on a line height of 12.
        ASSERT_EQ(font.getHeight(), 12.f) << c.what;
        EXPECT_EQ(StrikeMiddle(font), c.middle) << c.what;
    }
}
