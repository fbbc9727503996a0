// The questions dialog on a room of its items: lines filled in turn through the pool, hover and
// click on a line, blank lines and lines without a selector that cannot be picked, and its record.
#include "Seekplay/Puzzles/AsksDialog.h"

#include "Seekplay/InputSource.h"
#include "Seekplay/SpyItem.h"
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// A 400 x 300 room with the panel and `lines` question lines of 200 x 20 at (20, 40 + 30 i), each
// with its selector unless `noSelector` names it; five questions Q_ask1..Q_ask5 in the text group
// of the class the owner has ("RoomBase": the room is named so).
RoomFiles AsksRoom(int lines, int noSelector = 0)
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n";
    files.itemsIni = "[Background]\nObject=background\n[#N_ASKS_DIALOG]\nObject=panel\n";
    files.objectsIni = "";
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\npanel {X=10, Y=30}\n";
    files.pictures = { { "background", { 400, 300 } }, { "panel", { 220, 200 } } };
    for (int n = 1; n <= lines; ++n) {
        const std::string i = std::to_string(n);
        files.itemsIni += "[#N_ASK" + i + "]\nObject=ask" + i + "\n";
        files.objectsIni += "[ask" + i + "]\nClass=strline\nX=20\nY=" + std::to_string(10 + 30 * n)
            + "\nWidth=200\nHeight=20\nFont=Demo\nFontSize=0.8\nHorzFormat=left\nVertFormat="
              "center\n"
            + "TextColor=FF000000\n";
        // The default noSelector of 0 matches no line, because n starts at 1. For the line that is
        // named, the selector's item, picture and layout are left out together, while the line
        // itself stays.
        if (n != noSelector) {
            files.itemsIni += "[#N_ASK_SELECTOR" + i + "]\nObject=selector" + i + "\n";
            // Picture size and layout place are those of the line, so the selector covers it
            // exactly.
            files.pictures.push_back({ "selector" + i, { 200, 20 } });
            files.layoutsList
                += "selector" + i + " {X=20, Y=" + std::to_string(10 + 30 * n) + "}\n";
        }
    }
    // Five texts are written whatever the number of lines, so the pool can be longer than the
    // dialog.
    for (int q = 1; q <= 5; ++q)
        files.roomTexts
            += "Q_ask" + std::to_string(q) + " = \"Question " + std::to_string(q) + "\"\n";
    return files;
}

// Holds the dialog under test and the input source that feeds it. Make must be called before the
// other helpers, because they use m_dialog without a check.
class AsksDialogTest : public RoomClassTest {
protected:
    void TearDown() override
    {
        // The dialog was given pointers to the room, its item manager and the resources, so it is
        // destroyed before the base class tears its own part down.
        m_dialog.reset();
        RoomClassTest::TearDown();
    }

    CAsksDialog& Make(int lines, int noSelector = 0)
    {
        CRoomBase* room = B().Build("RoomBase", "RoomBase", AsksRoom(lines, noSelector));
        // ASSERT_NE can return only from a void function and this one returns a reference, so a
        // room that was not built is reported by an exception.
        if (!room)
            throw std::runtime_error("no room");
        // The reference returned below belongs to this dialog; a second call would destroy it and
        // leave the earlier reference dangling.
        m_dialog = std::make_unique<CAsksDialog>(&B().Resources(), &room->GetItemManager(), room);
        m_source = std::make_unique<CInputServerSource>(&B().Input());
        return *m_dialog;
    }
    void AddQuestions(int count)
    {
        for (int q = 1; q <= count; ++q)
            m_dialog->AddQuestion("Q_ask" + std::to_string(q));
    }
    std::vector<std::string> Keys() const
    {
        // One entry per slot in line order. A blank line gives an empty string, so the size stays
        // the number of lines.
        std::vector<std::string> keys;
        for (const CAsksDialog::SSlot& slot : m_dialog->GetSlots())
            keys.push_back(slot.key);
        return keys;
    }
    // The centre of line n (from 1), in screen pixels.
    void LineCentre(int n, int& x, int& y)
    {
        const CSpyItem& line = *m_dialog->GetSlots()[size_t(n - 1)].line;
        // A line at (20, 40) of 200 x 20 gives (120, 50), well away from its edges.
        x = int(line.GetPosition().x) + line.GetWidthInt() / 2;
        y = int(line.GetPosition().y) + line.GetHeightInt() / 2;
    }
    // The mouse over line n, then a frame of the dialog (pressed or not).
    void Over(int n, bool press = false)
    {
        int x = 0;
        int y = 0;
        LineCentre(n, x, y);
        B().MoveTo(x, y);
        // The press gets an input frame of its own before Update, so that the dialog meets a
        // button that has just gone down. A plain hover moves the mouse and runs no input frame.
        if (press) {
            B().SetButtons(1);
            B().Frame();
        }
        m_dialog->Update(0.04f, *m_source);
        // The release needs a frame too; without it the next press would follow a button that is
        // still down.
        if (press) {
            B().SetButtons(0);
            B().Frame();
        }
    }
    std::vector<uint8_t> SaveOf() const
    {
        // Saves whichever dialog m_dialog holds at the moment, which matters after the swap in the
        // record test.
        aByteWriter out;
        m_dialog->Save(out);
        return std::vector<uint8_t>(out.bytes().begin(), out.bytes().end());
    }

    std::unique_ptr<CAsksDialog> m_dialog;
    std::unique_ptr<CInputServerSource> m_source;
};

TEST_F(AsksDialogTest, EachFillingGoesOnThroughThePool)
{
    CAsksDialog& dialog = Make(3);
    ASSERT_EQ(dialog.GetSlots().size(), 3u);
    EXPECT_EQ(dialog.GetTextSection(), "RoomBase");
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_FALSE(dialog.GetDialogItem()->IsVisible());

    AddQuestions(5);
    dialog.FillLines();
    EXPECT_EQ(Keys(), (std::vector<std::string> { "Q_ask1", "Q_ask2", "Q_ask3" }));
    EXPECT_EQ(dialog.GetSlots()[0].line->GetText(), L"Question 1");
    // The first filling used Q_ask1 to Q_ask3. This one starts at the fourth question, reaches the
    // end of the pool after two lines and wraps round to the first.
    dialog.FillLines();
    EXPECT_EQ(Keys(), (std::vector<std::string> { "Q_ask4", "Q_ask5", "Q_ask1" }));
    EXPECT_EQ(dialog.GetSlots()[2].line->GetText(), L"Question 1");

    // Two left for three lines: the filling goes on from the second, and the third is blank.
    dialog.RemoveQuestion("Q_ask1");
    dialog.RemoveQuestion("Q_ask3");
    dialog.RemoveQuestion("Q_ask5");
    // A key that is not in the pool changes nothing: the count is 5 - 3 = 2.
    dialog.RemoveQuestion("Q_nothing");
    EXPECT_EQ(dialog.GetQuestionCount(), 2u);
    // Six places over five questions leave the next index at 1. The pool is now Q_ask2 and Q_ask4,
    // so index 1 is Q_ask4 and the filling then wraps to Q_ask2. It stops there, because a
    // question is not repeated within one filling.
    dialog.FillLines();
    EXPECT_EQ(Keys(), (std::vector<std::string> { "Q_ask4", "Q_ask2", "" }));
    EXPECT_EQ(dialog.GetSlots()[2].line->GetText(), L"");

    // Clearing also puts the next index back to 0. Filling from the empty pool then blanks the
    // lines instead of keeping their old keys.
    dialog.ClearQuestions();
    EXPECT_EQ(dialog.GetNextIndex(), 0u);
    dialog.FillLines();
    EXPECT_EQ(Keys(), (std::vector<std::string> { "", "", "" }));
}

TEST_F(AsksDialogTest, HoverShowsTheSelectorAndAClickSelectsTheLine)
{
    CAsksDialog& dialog = Make(3);
    // Two questions for three lines leave the third one blank for the check further down.
    AddQuestions(2);
    dialog.FillLines();

    // Hidden: nothing is hovered or picked.
    Over(1, true);
    EXPECT_TRUE(dialog.GetSelected().empty());
    EXPECT_FALSE(dialog.GetSlots()[0].selector->IsVisible());

    dialog.Show();
    EXPECT_TRUE(dialog.GetDialogItem()->IsVisible());
    EXPECT_TRUE(dialog.GetSlots()[2].line->IsVisible());
    Over(1);
    EXPECT_TRUE(dialog.GetSlots()[0].selector->IsVisible());
    // selectorHidden runs opposite to the visibility of the selector: 0 while it is shown, 1 once
    // the mouse has moved on to another line.
    EXPECT_EQ(dialog.GetSlots()[0].selectorHidden, 0);
    EXPECT_TRUE(dialog.GetSelected().empty());
    Over(2);
    EXPECT_FALSE(dialog.GetSlots()[0].selector->IsVisible());
    EXPECT_EQ(dialog.GetSlots()[0].selectorHidden, 1);
    EXPECT_TRUE(dialog.GetSlots()[1].selector->IsVisible());

    // The blank third line is never picked.
    Over(3, true);
    EXPECT_FALSE(dialog.GetSlots()[2].selector->IsVisible());
    EXPECT_TRUE(dialog.GetSelected().empty());

    Over(2, true);
    // Taking the key also clears it, so the second call returns an empty string and one click is
    // not handled twice.
    EXPECT_EQ(dialog.TakeSelected(), "Q_ask2");
    EXPECT_EQ(dialog.TakeSelected(), "");

    // Hiding the dialog puts away the selector of the line last under the mouse as well as the
    // panel, and sets its hidden flag to match.
    dialog.Hide();
    EXPECT_FALSE(dialog.GetSlots()[1].selector->IsVisible());
    EXPECT_FALSE(dialog.GetDialogItem()->IsVisible());
    EXPECT_EQ(dialog.GetSlots()[1].selectorHidden, 1);
}

TEST_F(AsksDialogTest, ALineWithoutItsSelectorIsFilledButNeverPicked)
{
    CAsksDialog& dialog = Make(2, 2);
    EXPECT_TRUE(m_log->contains("CAsksDialog: selector item '#N_ASK_SELECTOR2' is not found."));
    AddQuestions(2);
    dialog.FillLines();
    dialog.Show();
    EXPECT_EQ(Keys(), (std::vector<std::string> { "Q_ask1", "Q_ask2" }));
    Over(2, true);
    EXPECT_TRUE(dialog.GetSelected().empty());
    Over(1, true);
    EXPECT_EQ(dialog.GetSelected(), "Q_ask1");
}

TEST_F(AsksDialogTest, WithoutThePanelTheDialogIsEmpty)
{
    RoomFiles files = AsksRoom(2);
    files.itemsIni = "[Background]\nObject=background\n[#N_ASK1]\nObject=ask1\n";
    CRoomBase* room = B().Build("RoomBase", "RoomBase", files);
    ASSERT_NE(room, nullptr);
    CAsksDialog dialog(&B().Resources(), &room->GetItemManager(), room);
    EXPECT_TRUE(dialog.GetSlots().empty());
    dialog.AddQuestion("Q_ask1");
    dialog.FillLines();
    dialog.Show();
    EXPECT_TRUE(dialog.IsShown());
    // Nothing to hold: no resources, no items.
    CAsksDialog bare(nullptr, nullptr, nullptr);
    bare.AddQuestion("Q_ask1");
    bare.FillLines();
    bare.Show();
    // The pool needs neither a room nor lines: the question is kept although there is nowhere to
    // show it.
    EXPECT_EQ(bare.GetQuestionCount(), 1u);
}

TEST_F(AsksDialogTest, TheRecordLoadsWholeOrNotAtAll)
{
    CAsksDialog& dialog = Make(3);
    AddQuestions(5);
    dialog.FillLines();
    dialog.Show();
    Over(2, true);
    const std::vector<uint8_t> record = SaveOf();

    // Into a new dialog of the same room: the same bytes again, the items left alone.
    auto other = std::make_unique<CAsksDialog>(
        &B().Resources(), &B().Room().GetItemManager(), &B().Room());
    // From here on SaveOf works on the new dialog. The first one lives on in `other`, so both
    // stand over the same room items.
    std::swap(other, m_dialog);
    // The record says shown, but Load must not act on the panel, so its visibility is noted just
    // before loading and compared afterwards.
    const bool panelVisible = m_dialog->GetDialogItem()->IsVisible();
    aByteReader in(record);
    m_dialog->Load(in);
    ASSERT_FALSE(in.failed());
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(SaveOf(), record);
    EXPECT_EQ(m_dialog->GetSelected(), "Q_ask2");
    // One filling of three lines has run over the five questions, so the next one starts at index
    // 3.
    EXPECT_EQ(m_dialog->GetNextIndex(), 3u);
    EXPECT_EQ(m_dialog->GetDialogItem()->IsVisible(), panelVisible);

    for (size_t length = 0; length < record.size(); ++length) {
        // Each length gets a new dialog, so that nothing left by an earlier cut can affect the
        // counts. The loop stops one byte short of the whole record, which would load.
        CAsksDialog fresh(&B().Resources(), &B().Room().GetItemManager(), &B().Room());
        aByteReader cut(record.data(), length);
        fresh.Load(cut);
        EXPECT_TRUE(cut.failed()) << length;
        EXPECT_EQ(fresh.GetQuestionCount(), 0u) << length;
        EXPECT_TRUE(fresh.GetSelected().empty()) << length;
    }

    // shown 2; a selector word 2; a pool count past the bytes.
    const size_t selectorAt = 1 + 7 + 4 + 4 + 7;
    // The selector word lies at 1 + 7 + 4 + 4 + 7 = 23. The record ends with five keys of seven
    // bytes, so the pool count starts 5 * 7 + 4 = 39 bytes before the end. Words are stored low
    // byte first: { 2, 0, 0, 0 } is 2, and the last entry is 0x7FFFFFFF.
    const struct {
        size_t at;
        std::vector<uint8_t> bytes;
    } flips[] = { { 0, { 2 } }, { selectorAt, { 2, 0, 0, 0 } },
        { record.size() - 5 * 7 - 4, { 0xFF, 0xFF, 0xFF, 0x7F } } };
    for (const auto& flip : flips) {
        // The bytes are overwritten in a new copy and the length stays the same, so only the
        // changed value can cause the refusal.
        std::vector<uint8_t> bad = record;
        std::copy(flip.bytes.begin(), flip.bytes.end(), bad.begin() + long(flip.at));
        CAsksDialog fresh(&B().Resources(), &B().Room().GetItemManager(), &B().Room());
        aByteReader flipped(bad);
        fresh.Load(flipped);
        EXPECT_TRUE(flipped.failed()) << "at " << flip.at;
        EXPECT_EQ(fresh.GetQuestionCount(), 0u) << "at " << flip.at;
    }
    EXPECT_TRUE(m_log->contains("CAsksDialog::Load(). Damaged record"));

    // Slots past the dialog's own are read and dropped.
    CAsksDialog one(nullptr, nullptr, nullptr);
    aByteReader all(record);
    // The three slots of the record have no place here, yet they must be read through to reach the
    // pool behind them. The count of five shows that the reader came out at the right byte.
    one.Load(all);
    EXPECT_FALSE(all.failed());
    EXPECT_TRUE(one.GetSlots().empty());
    EXPECT_EQ(one.GetQuestionCount(), 5u);
}

} // namespace
