// The tourist coupon: lit cells spell the composed line group by group in number order; the first
// right cell of a group shows its variant and a second is promoted when the first goes out; at
// most 30 cells are lit, and in a group no more than its word has letters; the line's letters stand 2 pixels apart in the room's own copy of the
// font; the clear button unlights all; Skip leaves only each group's first right cell lit and wins
// on the next frame; a phrase short of words is logged; the record loads back byte for byte and
// every cut, or part no save holds, is refused whole. The demo's coupon is spelled by clicks.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Rooms/RoomRecord.h"
#include "Seekplay/Rooms/TouristCoupon.h"
#include "gui/a_guiserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

constexpr const char* kRight = "tourist_coupon_letter_right";
constexpr const char* kUnlight = "tourist_coupon_letter_unlight";
constexpr const char* kWrong = "tourist_coupon_letter_wrong";

// A cell: its name, its text, whether it has a variant.
struct CellData {
    std::string name;
    std::string text;
    bool variant;
};

// A coupon of 845 x 768 (at (179, 0) in the room area); cells of 40 x 40, one row per group.
RoomFiles Coupon(const std::string& phrase, const std::vector<std::vector<CellData>>& groups)
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=845 768\n";
    files.itemsIni = "[BACKGROUND]\nObject=background\n"
                     "[BTNCLEAR_ACTIVE]\nObject=clear_on\nVisible=0\n"
                     "[BTNCLEAR_DEACTIVE]\nObject=clear_off\n"
                     "[WINPUZZLE]\nObject=win\nVisible=0\n";
    files.layoutsList = "background {X=0, Y=0}\nclear_on {X=700, Y=700}\n"
                        "clear_off {X=700, Y=700}\nwin {X=300, Y=700}\n";
    files.pictures = { { "background", { 845, 768 } }, { "clear_on", { 60, 30 } },
        { "clear_off", { 60, 30 } }, { "win", { 100, 30 } } };
    // Sixteen cells to a row; each group starts a row of its own.
    int row = 0;
    for (size_t g = 0; g < groups.size(); ++g, ++row) {
        const std::string group = "C" + std::to_string(g + 1);
        files.itemsIni += "[" + group + "]\nObject=" + group + "\nVisible=0\n";
        files.layoutsList += group + " {X=0, Y=0}\n";
        files.pictures.push_back({ group, { 4, 4 } });
        for (size_t c = 0; c < groups[g].size(); ++c) {
            const CellData& cell = groups[g][c];
            if (c > 0 && c % 16 == 0)
                ++row;
            const std::string place = "{X=" + std::to_string(20 + 50 * (c % 16))
                + ", Y=" + std::to_string(40 + 50 * row) + "}\n";
            files.itemsIni
                += "[" + cell.name + "]\nObject=" + cell.name + "\nUserData=" + cell.text + "\n";
            files.layoutsList += cell.name + " " + place;
            files.pictures.push_back({ cell.name, { 40, 40 } });
            if (cell.variant) {
                files.itemsIni += "[" + cell.name + "_1]\nObject=" + cell.name + "_1\n";
                files.layoutsList += cell.name + "_1 " + place;
                files.pictures.push_back({ cell.name + "_1", { 40, 40 } });
            }
        }
    }
    for (const char* item : { "BACKGROUND", "BTNCLEAR_ACTIVE", "BTNCLEAR_DEACTIVE", "WINPUZZLE" })
        files.itemsExtIni += "[" + std::string(item) + "]\nIsISpyItem=0\n";
    if (!phrase.empty())
        files.roomExtIni = "[ANAGRAM]\nphrase = " + phrase + "\n";
    files.roomTexts = "VESKA_ORRIN_MANYLETTER = \"Too many letters.\"\n";
    files.soundsList = std::string(kRight) + ".wav\n" + kUnlight + ".wav\n" + kWrong + ".wav\n";
    return files;
}

// Phrase "A B": C1 has two right cells with variants and a wrong one (X); C2 a wrong one (Q) and a
// right one with a variant. Longer words ("AA BB") let a group hold as many lit cells: its right
// cells' texts are its word, their letter its first.
RoomFiles AB(const std::string& phrase = "A B")
{
    const std::string first = phrase.empty() ? "A" : phrase.substr(0, phrase.find(' '));
    const size_t blank = phrase.find(' ');
    const std::string second = blank == std::string::npos ? "B" : phrase.substr(blank + 1);
    return Coupon(phrase,
        { { { "C1_1", first, true }, { "C1_2", "X", false }, { "C1_3", first, true } },
            { { "C2_1", "Q", false }, { "C2_2", second, true } } });
}

class TouristCouponTest : public RoomClassTest {
protected:
    void Build(const RoomFiles& files)
    {
        m_room = dynamic_cast<CTouristCoupon*>(B().Build("TouristCoupon", "Coupon", files));
        ASSERT_NE(m_room, nullptr);
        B().MoveTo(179 + 400, 600);
        B().ForgetObserved();
    }
    // A click on the cell, shown or not.
    void Click(const std::string& cell)
    {
        CSpyItem* item = B().Item(cell);
        ASSERT_NE(item, nullptr) << cell;
        int x = 0;
        int y = 0;
        ASSERT_TRUE(vexo_test::PointOnItem(*item, x, y)) << cell;
        B().Click(x, y);
    }
    bool Shown(const std::string& item) { return B().Item(item) && B().Item(item)->IsVisible(); }
    bool Lit(const std::string& group, size_t cell) const
    {
        return m_room->GetCellGroups().at(group).at(cell).lit;
    }
    std::vector<int32_t> RightCells(const std::string& group) const
    {
        return m_room->GetWordRecords().at(group).rightCells;
    }
    bool SolveVisible() { return B().Dialogs().GetPanel().IsSolveVisible(); }
    void StopSounds()
    {
        aSoundManager* sounds = B().Resources().GetSoundManager();
        for (const char* name : { kRight, kUnlight, kWrong })
            if (sounds->Exists(name, m_room->GetName()))
                sounds->GetSound(name, m_room->GetName())->Stop();
    }

    CTouristCoupon* m_room = nullptr;
};

TEST_F(TouristCouponTest, TheFirstRightCellShowsItsVariantAndTheNextIsPromoted)
{
    Build(AB("AAA BBB"));
    EXPECT_EQ(m_room->GetTargetPhrase(), "AAABBB");
    EXPECT_FALSE(m_room->IsHintAvailable());
    Click("C1_1");
    EXPECT_TRUE(Shown("C1_1_1"));
    EXPECT_FALSE(Shown("C1_1"));
    EXPECT_EQ(B().SoundsPlayed(), std::vector<std::string> { kRight });
    B().ForgetObserved();
    // A second right cell: its plain item, silently.
    Click("C1_3");
    EXPECT_TRUE(Shown("C1_3"));
    EXPECT_FALSE(Shown("C1_3_1"));
    EXPECT_TRUE(B().SoundsPlayed().empty());
    EXPECT_EQ(RightCells("C1"), (std::vector<int32_t> { 0, 2 }));
    // A cell that is not right.
    Click("C1_2");
    EXPECT_TRUE(Shown("C1_2"));
    EXPECT_EQ(B().SoundsPlayed(), std::vector<std::string> { kUnlight });
    EXPECT_EQ(m_room->GetComposedPhrase(), "AXA");
    EXPECT_EQ(m_room->GetLitCount(), 3);
    B().ForgetObserved();
    // The first goes out: the second shows its variant.
    Click("C1_1");
    EXPECT_FALSE(Lit("C1", 0));
    EXPECT_FALSE(Shown("C1_1_1"));
    EXPECT_TRUE(Shown("C1_3_1"));
    EXPECT_FALSE(Shown("C1_3"));
    EXPECT_EQ(RightCells("C1"), std::vector<int32_t> { 2 });
    EXPECT_EQ(B().SoundsPlayed(), std::vector<std::string> { kWrong });
    Click("C1_2");
    EXPECT_FALSE(Shown("C1_2"));
    EXPECT_EQ(m_room->GetComposedPhrase(), "A");
    EXPECT_EQ(m_room->GetLitCount(), 1);
}

TEST_F(TouristCouponTest, TheSpelledPhraseWinsAndThenCellsAreTheRooms)
{
    Build(AB());
    Click("C2_2");
    EXPECT_EQ(m_room->GetComposedPhrase(), "B");
    EXPECT_FALSE(Shown("WINPUZZLE"));
    Click("C1_1");
    EXPECT_EQ(m_room->GetComposedPhrase(), "AB");
    EXPECT_TRUE(Shown("WINPUZZLE"));
    EXPECT_TRUE(m_room->IsWon());
    EXPECT_FALSE(SolveVisible());
    EXPECT_EQ(m_room->GetSkipCount(), 0);
    Click("C1_2");
    EXPECT_FALSE(Lit("C1", 1));
    EXPECT_EQ(m_room->GetLitCount(), 2);
}

TEST_F(TouristCouponTest, LettersAreReadInGroupNumberOrder)
{
    std::vector<std::vector<CellData>> groups;
    std::string phrase;
    for (char letter = 'a'; letter <= 'l'; ++letter) {
        const std::string n = std::to_string(letter - 'a' + 1);
        groups.push_back({ { "C" + n + "_1", std::string(1, letter), false } });
        phrase += std::string(phrase.empty() ? "" : " ") + letter;
    }
    Build(Coupon(phrase, groups));
    Click("C10_1");
    Click("C2_1");
    EXPECT_EQ(m_room->GetComposedPhrase(), "bj");
    for (int n = 12; n >= 1; --n)
        if (n != 10 && n != 2)
            Click("C" + std::to_string(n) + "_1");
    EXPECT_EQ(m_room->GetComposedPhrase(), "abcdefghijkl");
    EXPECT_TRUE(Shown("WINPUZZLE"));
}

TEST_F(TouristCouponTest, TheComposedLineStandsItsLettersTwoApart)
{
    Build(AB("AA BB"));
    for (const char* cell : { "C1_1", "C1_2", "C2_1", "C2_2" })
        Click(cell);
    B().Frame();
    const std::wstring line = L"AXQB";
    ASSERT_EQ(m_room->GetComposedPhrase(), "AXQB");
    const aFont* drawn = m_room->GetCouponFont();
    ASSERT_NE(drawn, nullptr);
    aFont* shared = GUI::Server::Get()->GetFont(CTouristCoupon::kFont);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(shared->getCharSpacing(), CTouristCoupon::kLetterSpacing);

    aFont plain = *shared;
    plain.setSize(1.f);
    float plainWidth = 0.f;
    float wideWidth = 0.f;
    float height = 0.f;
    plain.getStringSize(plainWidth, height, line);
    drawn->getStringSize(wideWidth, height, line);
    EXPECT_FLOAT_EQ(wideWidth - plainWidth,
        (CTouristCoupon::kLetterSpacing - shared->getCharSpacing()) * float(line.size() - 1));
    EXPECT_FLOAT_EQ(drawn->getScale(), 1.f);
    // The interface's font, which other texts draw with, keeps its own spacing.
    EXPECT_FLOAT_EQ(shared->getCharSpacing(), shared->getData()->getCharSpacing());
}

TEST_F(TouristCouponTest, AtMostThirtyCellsAreLit)
{
    std::vector<CellData> cells;
    for (int c = 1; c <= 31; ++c)
        cells.push_back({ "C1_" + std::to_string(c), "X", false });
    Build(Coupon(std::string(31, 'Z'), { cells }));
    for (int c = 1; c <= 29; ++c)
        Click("C1_" + std::to_string(c));
    EXPECT_TRUE(B().MessagesShown().empty());
    Click("C1_30");
    EXPECT_EQ(m_room->GetLitCount(), 30);
    EXPECT_FALSE(m_room->IsUnderLimit());
    EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { CTouristCoupon::kTooMany });
    // Refused: no cell changes, the remark again.
    Click("C1_31");
    EXPECT_FALSE(Lit("C1", 30));
    EXPECT_EQ(m_room->GetLitCount(), 30);
    EXPECT_EQ(B().MessagesShown().size(), 2u);
    // One out, and another may light.
    Click("C1_5");
    EXPECT_TRUE(m_room->IsUnderLimit());
    Click("C1_31");
    EXPECT_TRUE(Lit("C1", 30));
    EXPECT_EQ(B().MessagesShown().size(), 3u);
}

TEST_F(TouristCouponTest, TheClearButtonUnlightsEverythingAndSwapsItsLooks)
{
    Build(AB());
    EXPECT_FALSE(m_room->IsClearActive());
    EXPECT_FALSE(Shown("BTNCLEAR_ACTIVE"));
    Click("C1_1");
    Click("C2_1");
    EXPECT_TRUE(m_room->IsClearActive());
    EXPECT_TRUE(Shown("BTNCLEAR_ACTIVE"));
    EXPECT_FALSE(Shown("BTNCLEAR_DEACTIVE"));
    ASSERT_TRUE(B().ClickItem("BTNCLEAR_ACTIVE"));
    EXPECT_TRUE(m_room->GetComposedPhrase().empty());
    EXPECT_EQ(m_room->GetLitCount(), 0);
    EXPECT_FALSE(Shown("C1_1_1"));
    EXPECT_FALSE(Shown("C2_1"));
    EXPECT_TRUE(RightCells("C1").empty());
    EXPECT_FALSE(Shown("BTNCLEAR_ACTIVE"));
    EXPECT_TRUE(Shown("BTNCLEAR_DEACTIVE"));
    Click("C1_2");
    EXPECT_TRUE(Shown("BTNCLEAR_ACTIVE"));
}

TEST_F(TouristCouponTest, SkipLeavesEachGroupsFirstRightCellLitAndWins)
{
    // Groups of longer words hold more lit cells: of them only the first right one stays.
    Build(AB("AAA BBB"));
    Click("C1_3");
    Click("C1_1");
    Click("C1_2");
    Click("C2_1");
    ASSERT_EQ(m_room->GetLitCount(), 4);
    m_room->Skip();
    EXPECT_EQ(m_room->GetLitCount(), 2);
    EXPECT_TRUE(m_room->IsUnderLimit());
    EXPECT_TRUE(Lit("C1", 2));
    EXPECT_TRUE(Shown("C1_3_1"));
    EXPECT_FALSE(Lit("C1", 0));
    EXPECT_FALSE(Shown("C1_1"));
    EXPECT_FALSE(Lit("C1", 1));
    EXPECT_FALSE(Lit("C2", 0));
    EXPECT_TRUE(Lit("C2", 1));
    EXPECT_TRUE(Shown("C2_2_1"));
    EXPECT_FALSE(SolveVisible());

    // A word of a letter each: the wrong letters go, the right ones light, and the line wins.
    Build(AB());
    Click("C1_2");
    Click("C2_1");
    m_room->Skip();
    EXPECT_EQ(m_room->GetLitCount(), 2);
    EXPECT_FALSE(Lit("C1", 1));
    EXPECT_TRUE(Shown("C1_1_1"));
    EXPECT_TRUE(Shown("C2_2_1"));
    EXPECT_FALSE(SolveVisible());
    B().Frame();
    EXPECT_EQ(m_room->GetComposedPhrase(), "AB");
    EXPECT_TRUE(Shown("WINPUZZLE"));
    EXPECT_EQ(m_room->GetSkipCount(), 1);
}

TEST_F(TouristCouponTest, AGroupLightsNoMoreCellsThanItsWordHasLetters)
{
    // A word of a letter: one letter a column. Another is refused with the remark until the lit
    // one goes out.
    Build(AB());
    Click("C1_1");
    ASSERT_TRUE(B().MessagesShown().empty());
    B().ForgetObserved();
    Click("C1_2");
    EXPECT_FALSE(Lit("C1", 1));
    EXPECT_EQ(m_room->GetLitCount(), 1);
    EXPECT_EQ(m_room->GetComposedPhrase(), "A");
    for (const char* sound : { kRight, kUnlight, kWrong })
        EXPECT_FALSE(Played(sound)) << sound;
    EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { CTouristCoupon::kTooMany });
    // The other column is free; the lit one out, another of its column lights.
    Click("C2_1");
    EXPECT_TRUE(Lit("C2", 0));
    Click("C1_1");
    Click("C1_3");
    EXPECT_TRUE(Lit("C1", 2));
    EXPECT_EQ(B().MessagesShown().size(), 1u);
    B().Frame();
    EXPECT_EQ(m_room->GetComposedPhrase(), "AQ");

    // A word of two letters: two lit cells, not three. A group without a word keeps only the
    // room's limit.
    Build(AB("AA"));
    Click("C1_1");
    Click("C1_2");
    Click("C1_3");
    EXPECT_FALSE(Lit("C1", 2));
    EXPECT_EQ(m_room->GetLitCount(), 2);
    Click("C2_1");
    Click("C2_2");
    EXPECT_EQ(m_room->GetLitCount(), 4);
}

TEST_F(TouristCouponTest, APhraseShortOfWordsIsLoggedAndItsLastGroupHasNoRightCell)
{
    Build(AB("A"));
    EXPECT_EQ(m_log->count("has 2 groups and its phrase 1 words"), 1u);
    EXPECT_EQ(m_room->GetWordRecords().at("C2").word, "");
    Click("C2_2");
    EXPECT_TRUE(Shown("C2_2"));
    EXPECT_FALSE(Shown("C2_2_1"));
    // Without any phrase nothing is right and nothing wins.
    Build(AB(""));
    EXPECT_EQ(m_log->count("has no [ANAGRAM]"), 1u);
    EXPECT_TRUE(m_room->GetTargetPhrase().empty());
    B().Frame();
    EXPECT_FALSE(Shown("WINPUZZLE"));
    m_room->Skip();
    B().Frame();
    EXPECT_FALSE(Shown("WINPUZZLE"));
    EXPECT_EQ(m_room->GetLitCount(), 0);
}

// Where fields of the coupon's part stand in its record.
struct Offsets {
    size_t groupCount = 0, firstGroupName = 0, firstLit = 0, firstRightIndex = 0, dirty = 0,
           litCount = 0;
};

Offsets Find(const std::vector<uint8_t>& record)
{
    SaveLoadSystem system;
    aByteReader in(record.data(), record.size());
    SRoomRecord room;
    Offsets at;
    if (!room.Read(system, in)) {
        ADD_FAILURE() << "no room part";
        return at;
    }
    at.groupCount = in.position();
    const int32_t groups = in.readI32();
    for (int32_t g = 0; g < groups; ++g) {
        if (g == 0)
            at.firstGroupName = in.position();
        in.readString();
        const int32_t cells = in.readI32();
        for (int32_t c = 0; c < cells; ++c) {
            for (int i = 0; i < 4; ++i)
                in.readString();
            if (g == 0 && c == 0)
                at.firstLit = in.position();
            in.readU8();
        }
    }
    const int32_t records = in.readI32();
    for (int32_t r = 0; r < records; ++r) {
        in.readString();
        in.readString();
        const int32_t count = in.readI32();
        if (r == 0)
            at.firstRightIndex = in.position();
        for (int32_t i = 0; i < count; ++i)
            in.readI32();
    }
    in.readString();
    in.readString();
    at.dirty = in.position();
    in.readU8();
    in.readU8();
    in.readU8();
    at.litCount = in.position();
    EXPECT_FALSE(in.failed());
    return at;
}

TEST_F(TouristCouponTest, TheRecordLoadsBackWholeOrNotAtAll)
{
    Build(AB("AA BB"));
    room_record_test::ExpectRoundTrip(*m_room);
    Click("C1_1");
    Click("C1_3");
    Click("C2_1");
    // Sounds still playing would save a later position each time.
    StopSounds();
    room_record_test::ExpectRoundTrip(*m_room);
    const std::vector<uint8_t> record = B().Save();

    // A fresh coupon takes it whole and goes on from there.
    Build(AB("AA BB"));
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(m_room->GetLitCount(), 3);
    EXPECT_EQ(RightCells("C1"), (std::vector<int32_t> { 0, 2 }));
    EXPECT_EQ(m_room->GetComposedPhrase(), "AAQ");
    Click("C1_1");
    EXPECT_EQ(RightCells("C1"), std::vector<int32_t> { 2 });
    EXPECT_EQ(m_room->GetLitCount(), 2);
    StopSounds();
    ASSERT_TRUE(B().Load(record));

    room_record_test::ExpectEveryCutRefused(*m_room, record, "CTouristCoupon", m_log.get());
    const Offsets at = Find(record);
    ASSERT_NE(at.litCount, 0u);
    room_record_test::ExpectFlipsRefused(*m_room, record,
        {
            { at.groupCount + 3, 0x7F }, // more groups than bytes
            { at.groupCount + 3, 0x80 }, // fewer than none
            { at.firstGroupName, 'D' }, // "D1" after "C2": out of order
            { at.firstLit, 2 }, // lit is no flag
            { at.firstRightIndex, 3 }, // no cell of its group
            { at.firstRightIndex, 1 }, // a cell that is not lit
            { at.firstRightIndex, 2 }, // the same cell twice
            { at.firstRightIndex + 3, 0x80 }, // below 0
            { at.dirty, 2 }, // no flag
            { at.litCount, 7 }, // not the number of lit cells
        },
        "CTouristCoupon", m_log.get());
}

TEST_F(TouristCouponTest, TheDemoCouponIsSpelledByClicks)
{
    m_room = dynamic_cast<CTouristCoupon*>(&FromGame("TouristCoupon"));
    ASSERT_NE(m_room, nullptr);
    const std::string target = m_room->GetTargetPhrase();
    ASSERT_FALSE(target.empty());
    // Every group has a right cell, told by its text.
    for (size_t n = 1; n <= m_room->GetCellGroups().size(); ++n) {
        const std::string group = "C" + std::to_string(n);
        const auto& cells = m_room->GetCellGroups().at(group);
        const std::string& word = m_room->GetWordRecords().at(group).word;
        bool clicked = false;
        for (const CTouristCoupon::Cell& cell : cells)
            if (cell.item->GetUserData() == word) {
                Click(cell.item->GetName());
                clicked = true;
                break;
            }
        EXPECT_TRUE(clicked) << group;
    }
    EXPECT_EQ(m_room->GetComposedPhrase(), target);
    EXPECT_TRUE(Shown("WINPUZZLE"));
}

} // namespace
