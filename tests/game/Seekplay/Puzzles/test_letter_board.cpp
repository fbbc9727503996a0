#include "Seekplay/Puzzles/LetterBoard.h"

#include "Seekplay/Puzzles/ScrAdapterBase.h"
#include "game/Seekplay/Puzzles/kit_room_fixture.h"
#include "game/Seekplay/Puzzles/record_edits.h"
#include "kernel/a_keys.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using kit_test::BytesOf;

constexpr uint8_t kQ = aKey::kQ, kX = aKey::kX, kA = aKey::kA, kSpace = aKey::kSpace,
                  kShift = aKey::kLeftShift, kLeft = aKey::kLeft, kRight = aKey::kRight,
                  kBackspace = aKey::kBackspace, kDelete = aKey::kDelete, kOne = 2;

// The glyphs of the test font are 8 high; at a board scale of 0.9 and a room scale of 1 the font
// size is 0.9 × 2 × 0.5555555 (= 1), so a cell is h = 8 high and cells stand 5.6 apart.
class LetterBoardTest : public kit_test::KitRoomTest {
protected:
    void SetUp() override
    {
        KitRoomTest::SetUp();
        const std::string font = gui_room_test::WriteGlyphFont(
            m_dir, " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        m_board = std::make_unique<CLetterBoard>(font, m_adapter);
        m_board->SetScale(0.9f);
    }

    // One frame with these keys (and the left button when `click`) down at the mouse position.
    CLetterBoard::SInput Step(
        std::initializer_list<uint8_t> keys, bool click = false, float x = 0, float y = 0)
    {
        HoldKeys(keys);
        m_now.buttons = click ? 1 : 0;
        m_now.x = int32_t(x);
        m_now.y = int32_t(y);
        Frame();
        CLetterBoard::SInput out;
        out.group = "stale";
        out.cell = 99;
        m_board->Update(0.01f, Input(), out);
        return out;
    }
    // Presses and lets go.
    CLetterBoard::SInput Tap(std::initializer_list<uint8_t> keys)
    {
        const CLetterBoard::SInput out = Step(keys);
        Step({});
        return out;
    }
    // A click in the middle of a cell and the frame after it.
    CLetterBoard::SInput Click(const std::string& group, int index)
    {
        aVector2 pos;
        m_board->GetGroupPos(group, pos);
        const aVector2 screen = m_adapter.ToScreen(pos);
        const CLetterBoard::SInput out
            = Step({}, true, screen.x + 5.6f * float(index) + 2.f, screen.y + 4.f);
        Step({});
        return out;
    }
    int Cursor(const std::string& group) const
    {
        CLetterBoard::SInput info;
        m_board->GetCursorInfo(info);
        return info.group == group ? info.cell : -1;
    }
    uint8_t Flags(const std::string& group, size_t index) const
    {
        return m_board->GetGroups().at(group)->cells.at(index).flags;
    }

    aVector2 m_offset { 100.f, 50.f };
    aVector2 m_scale { 1.f, 1.f };
    CScrAdapterBase m_adapter { m_offset, m_scale };
    std::unique_ptr<CLetterBoard> m_board;
};

constexpr uint8_t kHidden = CLetterBoard::kAvailable;
constexpr uint8_t kOpen = CLetterBoard::kAvailable | CLetterBoard::kOpen;

TEST_F(LetterBoardTest, TemplatesGiveHiddenAndOpenCellsAndReadBack)
{
    struct Case {
        std::string templ;
        std::vector<uint8_t> characters;
        std::vector<uint8_t> flags;
    };
    const Case cases[] = {
        { "AB#D", { 'A', 'B', ' ', 'D' }, { kOpen, kOpen, kHidden, kOpen } },
        { "A #", { 'A', ' ', ' ' }, { kOpen, kOpen, kHidden } },
        { "##", { ' ', ' ' }, { kHidden, kHidden } },
        { "", {}, {} },
    };
    m_board->AddGroup("w", 0, 0, "", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        m_board->SetGroupText("w", c.templ);
        const auto& cells = m_board->GetGroups().at("w")->cells;
        ASSERT_EQ(cells.size(), c.characters.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].character, c.characters[i]) << i;
            EXPECT_EQ(cells[i].flags, c.flags[i]) << i;
        }
        EXPECT_EQ(m_board->GetGroupText("w"), c.templ);
    }
    // A group the board does not hold: nothing made, nothing read.
    m_board->SetGroupText("none", "A#");
    EXPECT_EQ(m_board->GetGroups().count("none"), 0u);
    EXPECT_EQ(m_board->GetGroupText("none"), "");
}

TEST_F(LetterBoardTest, GroupRebuiltLongerThanItsTemplateReadsNoHashPastIt)
{
    m_board->AddGroup("w", 0, 0, "", false);
    m_board->SetGroupText("w", "#");
    // AddGroup keeps the old one-byte template for five blank cells.
    m_board->AddGroup("w", 0, 0, "     ", false);
    EXPECT_EQ(m_board->GetGroupText("w"), "#    ");
    EXPECT_EQ(m_board->GetGroups().at("w")->templ, "#");
}

TEST_F(LetterBoardTest, TypingFillsHiddenCellsAndTheEditKeysMoveTheCursor)
{
    m_board->AddGroup("w", 0, 0, "", false);
    m_board->SetGroupText("w", "#A##");
    m_board->SelectFirstEmptyCell("w");
    ASSERT_EQ(Cursor("w"), 0);

    struct Case {
        std::initializer_list<uint8_t> keys;
        std::string text; // after the keys
        int cursor; // -1: none
        uint8_t typed; // reported
    };
    const Case cases[] = {
        { { kQ }, "QA##", 2, 'q' }, // upper-cased, past the open A
        { { kSpace }, "QA##", 3, ' ' }, // a blank reads "#" again
        { { kShift, kX }, "QA#X", 3, 'X' }, // the last cell keeps the cursor
        { { kOne }, "QA#X", 3, 0 }, // digits are not typed
        { { kBackspace }, "QA##", 2, 0 }, // blank, then back
        { { kLeft }, "QA##", 0, 0 }, // over the open cell
        { { kBackspace }, "#A##", 0, 0 }, // the first cell keeps the cursor
        { { kRight }, "#A##", 2, 0 }, // over the open cell again
        { { kA }, "#AA#", 3, 'a' }, // a letter typed over a letter
        { { kLeft }, "#AA#", 2, 0 }, // a typed cell is still enterable
        { { kDelete }, "#A##", 2, 0 }, // blank, the cursor stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " cursor " + std::to_string(c.cursor));
        const CLetterBoard::SInput out = Tap(c.keys);
        EXPECT_EQ(m_board->GetGroupText("w"), c.text);
        EXPECT_EQ(Cursor("w"), c.cursor);
        EXPECT_EQ(out.character, c.typed);
    }
}

TEST_F(LetterBoardTest, TheLayoutsLettersFillTheCells)
{
    m_board->AddGroup("w", 0, 0, "", false);
    m_board->SetGroupText("w", "####");
    m_board->SelectFirstEmptyCell("w");
    // A German keyboard's z on the US Y place, a French a on the US Q place, a Russian letter
    // taken by its key's place, and a letter the game's text lacks as a reader takes it.
    m_source.typed = { { aKey::kY, L'z' }, { kQ, L'a' }, { kX, L'ч' }, { kA, L'ü' } };
    for (const uint8_t key : std::initializer_list<uint8_t> { aKey::kY, kQ, kX, kA })
        Tap({ key });
    EXPECT_EQ(m_board->GetGroupText("w"), "ZAXU");
    m_source.typed.clear();
}

TEST_F(LetterBoardTest, ALetterTypedAsTwoFillsACellEachAsTwoKeysWould)
{
    m_source.typed = { { kA, L'ß' }, { kQ, L'£' } };
    struct Case {
        const char* templ;
        std::string text; // after the key
    };
    const Case cases[] = {
        { "###", "SS#" },
        { "##A#", "SSA#" }, // the second past the open cell
        { "#A", "SA" }, // no cell left for the second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        m_board->AddGroup("w", 0, 0, "", false);
        m_board->SetGroupText("w", c.templ);
        m_board->SelectFirstEmptyCell("w");
        const CLetterBoard::SInput out = Tap({ kA });
        EXPECT_EQ(m_board->GetGroupText("w"), c.text);
        EXPECT_EQ(out.character, 's');
        // A sign the game's text lacks types nothing.
        const std::string before = m_board->GetGroupText("w");
        Tap({ kQ });
        EXPECT_EQ(m_board->GetGroupText("w"), before);
    }

    // On the last cell the second letter takes the cell again.
    m_board->AddGroup("w", 0, 0, "", false);
    m_board->SetGroupText("w", "A#");
    m_board->SelectFirstEmptyCell("w");
    Tap({ kA });
    EXPECT_EQ(m_board->GetGroupText("w"), "AS");
    EXPECT_EQ(Cursor("w"), 1);
    m_source.typed.clear();
}

TEST_F(LetterBoardTest, TypingReportsTheCellAndStopsAtTheGroupsEnd)
{
    m_board->AddGroup("w", 0, 0, "", false);
    m_board->SetGroupText("w", "##A");
    m_board->SelectFirstEmptyCell("w");
    CLetterBoard::SInput out = Tap({ kQ });
    EXPECT_EQ(out.group, "w");
    EXPECT_EQ(out.cell, 0);
    EXPECT_EQ(Cursor("w"), 1);
    // The cursor runs onto the open last cell; the next frame drops it.
    Tap({ kX });
    EXPECT_EQ(m_board->GetGroupText("w"), "QXA");
    Step({});
    EXPECT_EQ(Cursor("w"), -1);
    out = Tap({ kA });
    EXPECT_EQ(out.character, 0);
    EXPECT_EQ(m_board->GetGroupText("w"), "QXA");
}

TEST_F(LetterBoardTest, ClicksMoveTheCursorOnlyToAnotherEnterableCell)
{
    m_board->AddGroup("a", 0, 0, "ABC", true);
    m_board->AddGroup("w", 0, 20, "", false);
    m_board->SetGroupText("w", "#A#");
    m_board->SelectGroup("a");
    m_board->SetCellAvailable(1, false); // B bought
    Step({}); // the font size of this room scale

    CLetterBoard::SInput out = Click("w", 2);
    EXPECT_EQ(out.group, "w");
    EXPECT_EQ(out.cell, 2);
    EXPECT_EQ(Cursor("w"), 2);

    struct Case {
        const char* name;
        std::string group;
        int index;
    };
    const Case refused[] = {
        { "the cursor cell", "w", 2 },
        { "an open cell", "w", 1 },
        { "a used letter", "a", 1 },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        out = Click(c.group, c.index);
        EXPECT_EQ(out.group, "");
        EXPECT_EQ(out.cell, -1);
        EXPECT_EQ(Cursor("w"), 2);
    }
    m_board->SetGroupInactive("w", true);
    out = Click("w", 0);
    EXPECT_EQ(out.cell, -1);
    // The inactive cursor cell is dropped by that frame.
    EXPECT_EQ(Cursor("w"), -1);
    m_board->SetGroupInactive("w", false);
    // An available alphabet letter is enterable.
    out = Click("a", 0);
    EXPECT_EQ(out.group, "a");
    EXPECT_EQ(Cursor("a"), 0);
}

TEST_F(LetterBoardTest, HitTestSkipsInactiveCellsWhoseSpaceStillCounts)
{
    EXPECT_EQ(m_board->HitTest(0, 0), -2);
    m_board->AddGroup("a", 10, 10, "ABCD", true);
    ASSERT_TRUE(m_board->SelectGroup("a"));
    m_board->GetFont().setSize(1.f); // h = 8: cells at 110 + 5.6 i, hit box 4 × 9.6
    m_board->GetGroups().at("a")->cells[1].flags |= CLetterBoard::kInactive;
    struct Case {
        int x, y, expected;
    };
    const Case cases[] = {
        { 110, 60, 0 },
        { 113, 69, 0 },
        { 114, 60, -1 },
        { 116, 60, -1 },
        { 121, 60, -1 },
        { 122, 60, 2 },
        { 127, 65, 3 },
        { 110, 59, -1 },
        { 110, 70, -1 },
        { 100, 60, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_board->HitTest(c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_FALSE(m_board->SelectGroup("none"));
    EXPECT_EQ(m_board->HitTest(110, 60), 0);
}

TEST_F(LetterBoardTest, IndexOperationsOutsideTheGroupDoNothing)
{
    EXPECT_EQ(m_board->GetCellCount(), -1);
    EXPECT_EQ(m_board->GetCellChar(0), 0);
    m_board->AddGroup("a", 0, 0, "AB", true);
    m_board->SelectGroup("a");
    EXPECT_EQ(m_board->GetCellCount(), 2);
    for (const int index : { -1, 2, 1000 }) {
        SCOPED_TRACE(index);
        m_board->SetCellChar('Z', index, true);
        m_board->SetCellAvailable(index, false);
        EXPECT_EQ(m_board->GetCellChar(index), 0);
        EXPECT_FALSE(m_board->IsCellAvailable(index));
        EXPECT_EQ(m_board->GetCellPos(index).x, -1.f);
        EXPECT_EQ(m_board->GetCellPos(index).y, -1.f);
        EXPECT_EQ(m_board->GetGroupChar("a", index), 0xFF);
    }
    EXPECT_EQ(m_board->GetGroupText("a"), "AB");
    EXPECT_TRUE(m_board->IsCellAvailable(1));
    m_board->SetCellChar('Z', 1, false);
    EXPECT_EQ(m_board->GetGroupChar("a", 1), 'Z');
    EXPECT_EQ(Flags("a", 1), kHidden); // not opened
    m_board->SetCellChar('Y', 1, true);
    m_board->SetCellChar('X', 1, false); // the open bit stays
    EXPECT_EQ(Flags("a", 1), kOpen);
    EXPECT_EQ(m_board->FindChar("a", 'X'), 1);
    EXPECT_EQ(m_board->FindChar("a", 'Q'), -1);
    EXPECT_EQ(m_board->FindChar("none", 'A'), -1);
    EXPECT_EQ(m_board->GetGroupChar("none", 0), 0xFF);

    // An empty group takes no focus.
    m_board->AddGroup("e", 0, 0, "", false);
    m_board->SelectFirstEmptyCell("e");
    m_board->SelectFirstEmptyCell("none");
    CLetterBoard::SInput focus;
    m_board->GetFocusInfo(focus);
    EXPECT_EQ(focus.cell, -1);

    aVector2 pos { 7.f, 8.f };
    m_board->GetGroupPos("none", pos);
    EXPECT_EQ(pos.x, 7.f);
    m_board->SetGroupPos("a", { 3.f, 4.f });
    m_board->GetGroupPos("a", pos);
    EXPECT_EQ(pos.x, 3.f);
    EXPECT_EQ(pos.y, 4.f);
}

TEST_F(LetterBoardTest, CellPositionsFollowTheFontAndTheRoomScale)
{
    m_scale = { 2.f, 2.f };
    m_board->AddGroup("a", 10, 20, "ABC", true);
    m_board->SelectGroup("a");
    m_board->GetFont().setSize(1.f);
    const aVector2 pos = m_board->GetCellPos(2);
    EXPECT_FLOAT_EQ(pos.x, 10.f + 2 * 0.7f * 8.f / 2.f);
    EXPECT_FLOAT_EQ(pos.y, 20.f);
}

TEST_F(LetterBoardTest, CellColoursFollowCursorAndFlags)
{
    m_board->AddGroup("a", 0, 0, "ABC", true);
    m_board->AddGroup("w", 0, 20, "", false);
    m_board->SetGroupText("w", "#A#");
    m_board->SelectGroup("a");
    m_board->SetCellAvailable(1, false);
    m_board->SelectFirstEmptyCell("w");
    m_board->SetGroupInactive("a", false);
    struct Case {
        std::string group;
        int index;
        uint32_t color;
    };
    const Case cases[] = {
        { "w", 0, CLetterBoard::kCursorColor },
        { "w", 1, CLetterBoard::kOpenColor },
        { "w", 2, CLetterBoard::kHiddenColor },
        { "a", 0, CLetterBoard::kHiddenColor },
        { "a", 1, CLetterBoard::kUsedColor },
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_board->GetCellColor(c.group, c.index), c.color) << c.group << c.index;
    m_board->SetGroupInactive("a", true);
    EXPECT_EQ(m_board->GetCellColor("a", 0), CLetterBoard::kInactiveColor);

    // Drawn at half alpha, the last colour used is the last cell's.
    ASSERT_TRUE(m_server->beginScene());
    m_board->Render(0.5f);
    m_board->RenderGroup("w", 0.5f);
    m_board->DrawCellBox(0, 0, 0x8000FF00);
    m_server->endScene();
    EXPECT_EQ(m_board->GetFont().color, 0x7F00FF00u);
    // An alpha outside 0 to 1 (a room's, from a loaded record) is taken within it.
    const struct {
        float alpha;
        uint32_t color;
    } alphas[] = { { 1e30f, 0xFF00FF00u }, { 2.f, 0xFF00FF00u }, { -1.f, 0x0000FF00u },
        { std::nanf(""), 0x0000FF00u } };
    for (const auto& c : alphas) {
        ASSERT_TRUE(m_server->beginScene());
        m_board->RenderGroup("w", c.alpha);
        m_server->endScene();
        EXPECT_EQ(m_board->GetFont().color, c.color) << c.alpha;
    }
}

TEST_F(LetterBoardTest, GroupsAreKeptAndSavedInNameOrder)
{
    m_board->AddGroup("b", 0, 0, "B", false);
    m_board->AddGroup("a", 0, 0, "A", false);
    std::vector<std::string> names;
    for (const auto& entry : m_board->GetGroups())
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string> { "a", "b" }));
    aByteWriter out;
    m_board->Save(out);
    const std::vector<uint8_t> bytes = BytesOf(out);
    // After colour, size, angle and drawer colour, the first group record is "a".
    ASSERT_GT(bytes.size(), 18u);
    EXPECT_EQ(bytes[16], 'a');
    EXPECT_EQ(bytes[17], 0);
}

TEST_F(LetterBoardTest, LoadRestoresCursorFocusAndGroupsAndResavesTheSameBytes)
{
    m_board->AddGroup("chars", 0, 40, "ABCD", true);
    m_board->AddGroup("w", 5, 6, "", false);
    m_board->SetGroupText("w", "AB##");
    m_board->SelectGroup("chars");
    m_board->SetCellAvailable(3, false);
    m_board->SelectFirstEmptyCell("w");
    Tap({ kQ }); // the cursor goes to the third cell... then the fourth
    Tap({ kLeft });
    ASSERT_EQ(Cursor("w"), 2);
    Step({}, false);
    aByteWriter out;
    m_board->Save(out);
    const std::vector<uint8_t> saved = BytesOf(out);

    // Another board with the same groups, different contents.
    const std::string font = gui_room_test::WriteGlyphFont(m_dir, " ABCDQ");
    CLetterBoard other(font, m_adapter);
    other.AddGroup("w", 0, 0, "", false);
    other.AddGroup("chars", 0, 0, "XYZ", true);
    aByteReader in(saved.data(), saved.size());
    other.Load(in);
    ASSERT_FALSE(in.failed());
    EXPECT_EQ(in.remaining(), 0u);
    CLetterBoard::SInput info;
    other.GetCursorInfo(info);
    EXPECT_EQ(info.group, "w");
    EXPECT_EQ(info.cell, 2);
    other.GetFocusInfo(info);
    EXPECT_EQ(info.cell, 2);
    EXPECT_EQ(other.GetGroupText("w"), "ABQ#");
    EXPECT_EQ(other.GetGroupText("chars"), "ABCD");
    EXPECT_EQ(other.GetCellCount(), 4); // "chars" is current again
    EXPECT_FALSE(other.IsCellAvailable(3));
    EXPECT_FLOAT_EQ(other.GetFont().getSize(), m_board->GetFont().getSize());
    aByteWriter again;
    other.Save(again);
    EXPECT_EQ(BytesOf(again), saved);
}

TEST_F(LetterBoardTest, DamagedRecordsAreRefusedWhole)
{
    m_board->AddGroup("a", 0, 0, "AB", true);
    m_board->AddGroup("w", 0, 0, "", false);
    m_board->SetGroupText("w", "#");
    m_board->SelectFirstEmptyCell("w");
    aByteWriter out;
    m_board->Save(out);
    const std::vector<uint8_t> good = BytesOf(out);
    // Offsets: 16 "a\0", 18 x, 22 y, 26 count 2, 30 cells, 34 cursor, 38 focus, 42 template "\0",
    // 43 style; 44 "w\0", 46 x, 50 y, 54 count 1, 58 cell, 60 cursor, 64 focus, 68 "#\0", 70
    // style; 71 blink timer, 75 phase, 76 current group, 80 focus group, 84 the repeater.
    ASSERT_EQ(good[44], 'w');
    std::vector<uint8_t> renamed = good;
    renamed[44] = 'z';
    std::vector<uint8_t> twice = good;
    twice[44] = 'a';
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        { "cut in a group", kit_test::Cut(good, 40) },
        { "cut in the repeater", kit_test::Cut(good, good.size() - 1) },
        { "a group the board lacks", renamed },
        { "a group twice", twice },
        { "more cells than bytes", kit_test::WithU32(good, 26, 1000000) },
        { "a negative cell count", kit_test::WithU32(good, 26, 0xFFFFFFFF) },
        { "a cursor past the cells", kit_test::WithU32(good, 60, 2) },
        { "a negative focus", kit_test::WithU32(good, 64, 0xFFFFFFFF) },
        { "a second cursor", kit_test::WithU32(good, 34, 1) },
        { "a focus cell outside the focus group", kit_test::WithU32(good, 80, 1) },
        { "a non-finite position", kit_test::WithU32(good, 46, std::bit_cast<uint32_t>(nan)) },
        { "a non-finite font size", kit_test::WithU32(good, 4, std::bit_cast<uint32_t>(nan)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_board->SetGroupText("w", "A#");
        m_board->SelectFirstEmptyCell("w");
        aByteReader in(c.bytes.data(), c.bytes.size());
        m_board->Load(in);
        EXPECT_TRUE(in.failed());
        EXPECT_EQ(m_board->GetGroupText("w"), "A#");
        EXPECT_EQ(Cursor("w"), 1);
    }
    // Positions of current and focus group past the end are no group.
    std::vector<uint8_t> far = kit_test::WithU32(good, 76, 9);
    aByteReader in(far.data(), far.size());
    m_board->Load(in);
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(m_board->GetCellCount(), -1);
    EXPECT_EQ(Cursor("w"), 0);
}

TEST_F(LetterBoardTest, BlinkFlipsEveryPointSevenSecondsAndACursorMoveRestartsIt)
{
    m_board->AddGroup("w", 0, 0, "", false);
    m_board->SetGroupText("w", "##");
    m_board->SelectFirstEmptyCell("w");
    CLetterBoard::SInput out;
    CNoInput none;
    for (int i = 0; i < 2; ++i)
        m_board->Update(0.25f, none, out);
    EXPECT_FALSE(m_board->GetBlinkPhase());
    m_board->Update(0.25f, none, out);
    EXPECT_TRUE(m_board->GetBlinkPhase());
    EXPECT_EQ(m_board->GetBlinkTimer(), 0.f);
    Tap({ kQ });
    EXPECT_FALSE(m_board->GetBlinkPhase());
}

} // namespace
