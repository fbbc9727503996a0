// Every kit piece's record in two halves: reading it changes nothing, a record damaged in its last
// field, or holding a flag byte other than 0 or 1, is refused by the read and by Load alike with
// the piece's save bytes as they were, and a whole record applied gives back the bytes it was
// saved from. And the pieces that read input read the source they are handed, never the
// application's input server.
#include "Seekplay/Puzzles/AnimatedLights.h"
#include "Seekplay/Puzzles/CellsManager.h"
#include "Seekplay/Puzzles/CellsMenu.h"
#include "Seekplay/Puzzles/EditBox.h"
#include "Seekplay/Puzzles/ItemsAsOne.h"
#include "Seekplay/Puzzles/ItemsFader.h"
#include "Seekplay/Puzzles/LoopScroller.h"
#include "Seekplay/Puzzles/Menu.h"
#include "Seekplay/Puzzles/ScrAdapterBase.h"
#include "Seekplay/Puzzles/ScreenInventaryPair.h"
#include "Seekplay/Puzzles/Timers.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "game/Seekplay/Puzzles/cells_fixture.h"
#include "game/Seekplay/Puzzles/kit_probes.h"
#include "kernel/a_keys.h"
#include "kernel/a_options.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A piece of the room (target) and one of the same shape in another state (source) whose record
// is read into it.
class Piece {
public:
    // Pieces are held and destroyed through this base, so the destructor has to be virtual.
    virtual ~Piece() = default;
    virtual Bytes SaveTarget() const = 0;
    virtual Bytes SaveSource() const = 0;
    // The target's ReadRecord; the record is kept for ApplyRead.
    virtual bool Read(aByteReader& in, const cLoadContext& context) = 0;
    // Applies what the last Read left in the record, so call it only after a Read that returned
    // true.
    virtual void ApplyRead() = 0;
    // Reads and applies in one step. A refused record shows in the reader's failed(), as there is
    // no result to test.
    virtual void Load(aByteReader& in, const cLoadContext& context) = 0;
};

// Puts piece types with differing signatures behind the one Piece interface. Each requires test
// picks, at compile time, the overload that T really has; the other branch is discarded for that
// T, so a type needs just one of the two forms. A new piece type needs a nested Record,
// ReadRecord, Apply, Load and Save.
template <class T> class PieceOf final : public Piece {
public:
    // Takes ownership of both pieces but only refers to the room, which must outlive this object.
    PieceOf(std::unique_ptr<T> target, std::unique_ptr<T> source, const CRoomBase& room)
        : m_target(std::move(target))
        , m_source(std::move(source))
        , m_room(room)
    {
    }

    Bytes SaveTarget() const override { return SaveOf(*m_target); }
    Bytes SaveSource() const override { return SaveOf(*m_source); }
    bool Read(aByteReader& in, const cLoadContext& context) override
    {
        // The form with a load context is preferred where T has one; otherwise the record is read
        // from the bytes alone.
        if constexpr (requires(T & p, aByteReader & r, const cLoadContext& c,
                          typename T::Record& out) { p.ReadRecord(r, c, out); })
            return m_target->ReadRecord(in, context, m_record);
        else
            return m_target->ReadRecord(in, m_record);
    }
    void ApplyRead() override { m_target->Apply(m_record); }
    void Load(aByteReader& in, const cLoadContext& context) override
    {
        if constexpr (requires(T & p, aByteReader & r, const cLoadContext& c) { p.Load(r, c); })
            m_target->Load(in, context);
        else
            m_target->Load(in);
    }

private:
    Bytes SaveOf(const T& piece) const
    {
        aByteWriter out;
        // The check uses a const T, so Save has to be a const method; saving is how the test looks
        // at a piece, and must not alter it.
        if constexpr (requires(const T& p, aByteWriter& w, const CRoomBase& r) { p.Save(w, r); })
            piece.Save(out, m_room);
        else
            piece.Save(out);
        return kit_test::BytesOf(out);
    }

    std::unique_ptr<T> m_target;
    std::unique_ptr<T> m_source;
    const CRoomBase& m_room;
    // One record object takes every Read of this piece, refused ones included. The final whole
    // read therefore has to overwrite whatever an earlier, refused read left here.
    typename T::Record m_record;
};

class KitRecordsTest : public cells_test::CellsTest {
protected:
    // The base fixture goes first, since the adapter is built on the board that the base prepares.
    void SetUp() override
    {
        CellsTest::SetUp();
        m_adapter = std::make_unique<CScrAdapterBase>(Board());
    }

    // Deducing one T from both arguments keeps target and source of the same type, so a record of
    // one can be read into the other.
    template <class T>
    std::unique_ptr<Piece> Pair(std::unique_ptr<T> target, std::unique_ptr<T> source)
    {
        return std::make_unique<PieceOf<T>>(std::move(target), std::move(source), Board());
    }
    // The two states differ in the number of lights, 2 against 4, and in running: the lit chain is
    // started and advanced by 0.3, so its record holds progress as well as a longer list.
    template <class T> std::unique_ptr<T> Lights(bool lit)
    {
        auto chain = std::make_unique<T>();
        for (int i = 0; i < (lit ? 4 : 2); ++i)
            chain->GetLights().push_back({ float(i), 1.f, 0.f });
        chain->Stop();
        if (lit) {
            chain->Start();
            chain->Update(0.3f);
        }
        return chain;
    }
    // The selection is used only with chosen set; otherwise the menu stays as constructed. The
    // arguments 4, -1 and 3 are the same in both states, so the records differ by the enabling and
    // the selection alone.
    template <class T> std::unique_ptr<T> Cells(bool chosen, std::vector<int16_t> selection)
    {
        int32_t counter = 1;
        auto menu = std::make_unique<T>(*Item("Selector"), 4, -1, 3, Board(), counter);
        if (chosen) {
            menu->SetEnabled(true);
            menu->SetSelection(selection);
        }
        return menu;
    }
    // The second button has no third item, so both states carry an empty reference among the
    // menu's items. The shown state adds a background, a decoration and visibility.
    std::unique_ptr<cMenu> Buttons(bool shown)
    {
        auto menu = std::make_unique<cMenu>();
        menu->AddItem(Item("Button1"), &m_handler, Item("Piece1"), nullptr, nullptr);
        menu->AddItem(Item("Button2"), &m_handler, nullptr, nullptr, nullptr);
        if (shown) {
            menu->SetBackground(Item("Strip"));
            menu->GetDecorations().push_back(Item("Lamp4"));
            menu->SetVisible(true);
        }
        return menu;
    }
    // Both states are built from the same settings and so have the same single group, which the
    // expected log line counts. They differ only in being enabled with the solution shown.
    std::unique_ptr<cCellsManager> Form(bool solved)
    {
        auto form = std::make_unique<cCellsManager>();
        aOptionsFile ini
            = RoomIni("[CellsManager]\ndx = 4\ndy = -1\ngroups = Selector 3 s\nSelector = 1\n");
        int32_t counter = 1;
        form->Init(ini, "CellsManager", Board(), counter);
        if (solved) {
            form->SetEnabled(true);
            form->ShowSolution();
        }
        return form;
    }
    // With both set, the settings name two pairs and the second pair's items are also put into the
    // two maps by hand. The two records then differ in the pairs and in the items held.
    std::unique_ptr<cScreenInventaryPair> Pairs(bool both)
    {
        auto pairs = std::make_unique<cScreenInventaryPair>();
        aOptionsFile ini
            = RoomIni(both ? "[ScreenInventaryPair]\nPiece1 = Letter1\nPiece2 = Letter2\n"
                           : "[ScreenInventaryPair]\nPiece1 = Letter1\n");
        pairs->Init(ini);
        if (both) {
            pairs->GetScreenItems()["Piece2"] = Item("Piece2");
            pairs->GetInventaryItems()["Letter2"] = Item("Letter2");
        }
        return pairs;
    }
    std::unique_ptr<cEditBox> Box(const std::string& item, const std::string& text)
    {
        auto box = std::make_unique<cEditBox>();
        box->AttachToItem(Item(item), nullptr);
        box->SetVisible(true);
        box->SetText(text);
        return box;
    }
    // Both managers get the same two boxes in the same order. The typed one differs by the text of
    // the second box and by the focus, which is given by item rather than by box.
    std::unique_ptr<cEditBoxManager> Boxes(bool typed)
    {
        auto boxes = std::make_unique<cEditBoxManager>();
        boxes->AddEditBox(Item("Field1"), false);
        cEditBox* second = boxes->AddEditBox(Item("Field2"), false);
        if (typed) {
            second->SetText("Q");
            boxes->SetFocus(Item("Field2"));
        }
        return boxes;
    }

    // Menus are given this probe's address. As a fixture member it outlives the pieces, which are
    // locals of the test body.
    kit_test::HandlerProbe m_handler;
    // A pointer, because the adapter needs a board and can be made only in SetUp.
    std::unique_ptr<CScrAdapterBase> m_adapter;
};

// Where the flag bytes of a record stand: offsets counted from its start or from its end.
using FlagsOf = std::function<std::vector<size_t>(const Bytes&)>;
// The offsets are captured by copy, as the returned function is called long after the argument is
// gone. Suits records whose flags come before any part of varying length.
FlagsOf FlagsAt(std::vector<size_t> offsets)
{
    return [offsets](const Bytes&) { return offsets; };
}
// A count of 1 means the last byte: counts 2 and 1 on a 40-byte record give offsets 38 and 39.
// This suits flags that follow lists of varying length. A count larger than the record wraps round
// to a huge offset, which the test's bounds assert then reports.
FlagsOf FlagsBeforeEnd(std::vector<size_t> counts)
{
    return [counts](const Bytes& record) {
        std::vector<size_t> offsets;
        for (const size_t count : counts)
            offsets.push_back(record.size() - count);
        return offsets;
    };
}

// One row of the table. The pieces come from a function, so they are built when the row's turn
// comes and a failure while building them carries the row's name.
struct PieceCase {
    const char* name;
    const char* damagedLine; // Load's line for a damaged record; null for a piece that logs none
    std::function<std::unique_ptr<Piece>()> make;
    FlagsOf flags; // null for a record without a flag byte
};

// Each row goes through the refusals first and the whole record last, all on the same piece. A
// refused read that left a trace would therefore show at once in the saved bytes or later in the
// final comparison.
TEST_F(KitRecordsTest, ARecordReadsWholeBeforeItAppliesAndADamagedOneChangesNothing)
{
    const PieceCase cases[] = {
        { "lights", nullptr,
            [this] {
                return Pair(Lights<cAnimatedLights>(false), Lights<cAnimatedLights>(true));
            },
            FlagsBeforeEnd({ 5 }) },
        { "wave", nullptr,
            [this] {
                return Pair(Lights<cAnimatedLightsWave>(false), Lights<cAnimatedLightsWave>(true));
            },
            FlagsBeforeEnd({ 13 }) },
        { "items as one", nullptr,
            [this] {
                // The target holds one item and the source three places, the middle one null, so
                // an empty reference has to survive the round trip too.
                auto target = std::make_unique<cItemsAsOne>(*m_adapter);
                target->AddItem(Item("Lamp1"));
                auto source = std::make_unique<cItemsAsOne>(*m_adapter);
                source->AddItem(Item("Piece1"));
                source->AddItem(nullptr);
                source->AddItem(Item("Piece2"));
                return Pair(std::move(target), std::move(source));
            },
            nullptr },
        { "pulse", nullptr,
            [this] {
                // The target is set up but never started, while the source runs and has advanced
                // by 0.2, so the record carries a pulse caught in the middle.
                auto target = std::make_unique<cAnimateItems>(*m_adapter);
                target->AddItem(Item("Lamp1"));
                target->Setup(2.f, 1.f, 1.2f, 1.f);
                auto source = std::make_unique<cAnimateItems>(*m_adapter);
                source->AddItem(Item("Piece1"));
                source->AddItem(Item("Piece2"));
                source->Setup(1.f, 1.f, 1.5f, 1.f);
                source->Start();
                source->Update(0.2f);
                return Pair(std::move(target), std::move(source));
            },
            [this](const Bytes&) {
                // After the items and five numbers.
                cItemsAsOne items(*m_adapter);
                // These must be the same two items the source above holds. Saving them alone
                // measures the length of the item part, which depends on the names; the five
                // four-byte numbers after it add 20.
                items.AddItem(Item("Piece1"));
                items.AddItem(Item("Piece2"));
                aByteWriter out;
                items.Save(out, Board());
                return std::vector<size_t> { out.size() + 20 };
            } },
        { "fader", "cItemsFader::Load(). Damaged record",
            [this] {
                // The target's entry uses the defaults. The source mixes an entry with its own
                // direction and rate and one without, after changing the default rate.
                auto target = std::make_unique<cItemsFader>();
                target->AddItem(Item("Lamp1"));
                auto source = std::make_unique<cItemsFader>();
                source->SetDefaultRate(0.5f);
                source->AddItem(Item("Lamp2"), cItemsFader::kFadeOut, 2.f);
                source->AddItem(Item("Lamp3"));
                return Pair(std::move(target), std::move(source));
            },
            // The default direction, and the second entry's after its reference and rate.
            [](const Bytes& record) {
                // The length 6 is given so that the closing zero becomes part of the search text;
                // from the literal alone the string would end before it.
                const std::string lamp3("Lamp3\0", 6);
                const auto at = std::search(record.begin(), record.end(), lamp3.begin(), lamp3.end());
                // Offset 4 is fixed, since nothing of varying length stands before it. The entry's
                // offset is added only if the name is found.
                std::vector<size_t> offsets { 4 };
                if (at != record.end()) {
                    // The reference is two zero-ended names, item then room. With Lamp3 at p and a
                    // room name of n letters, the room name starts at p + 6 and its zero stands at
                    // p + 6 + n; skipping that zero and the four-byte rate gives p + n + 11.
                    const size_t room = size_t(at - record.begin()) + lamp3.size();
                    const size_t end = size_t(std::find(record.begin() + std::ptrdiff_t(room),
                                                  record.end(), 0)
                        - record.begin());
                    offsets.push_back(end + 1 + 4);
                }
                return offsets;
            } },
        { "scroller", "cLoopScroller::Load(). Damaged record",
            [this] {
                // Both scrollers move the same strip; the source differs in its Init values, in
                // its target speed and in having been updated once.
                auto target = std::make_unique<cLoopScroller>();
                target->Init(false, 1.f, Item("Strip"), 0.5f);
                auto source = std::make_unique<cLoopScroller>();
                source->Init(true, 3.f, Item("Strip"), 2.f);
                source->SetTargetSpeed(5.f);
                source->Update(0.1f);
                return Pair(std::move(target), std::move(source));
            },
            FlagsAt({ 16 }) },
        { "menu", "cMenu::Load(). Damaged record",
            [this] { return Pair(Buttons(false), Buttons(true)); }, FlagsAt({ 0 }) },
        { "cells menu", "cCellsMenu::Load(). Damaged record of the menu of 'Selector'",
            [this] { return Pair(Cells<cCellsMenu>(false, {}), Cells<cCellsMenu>(true, { 2 })); },
            FlagsBeforeEnd({ 2, 1 }) },
        { "cells menu multi", "cCellsMenu::Load(). Damaged record of the menu of 'Selector'",
            [this] {
                return Pair(
                    Cells<cCellsMenuMulti>(false, {}), Cells<cCellsMenuMulti>(true, { 0, 2 }));
            },
            FlagsBeforeEnd({ 2, 1 }) },
        { "cells manager", "cCellsManager::Load(). Damaged record of a form of 1 groups",
            [this] { return Pair(Form(false), Form(true)); }, FlagsBeforeEnd({ 2, 1 }) },
        { "timer", "cSimpleTimer::Load(). Damaged record",
            [this] {
                // The target is idle and the source is running part of the way through. The
                // running flag is the record's first byte, hence offset 0 below.
                auto target = std::make_unique<cSimpleTimer>();
                target->Setup(1.f, 2);
                auto source = std::make_unique<cSimpleTimer>();
                source->Setup(3.f, 3);
                source->Start();
                source->Update(0.5f);
                return Pair(std::move(target), std::move(source));
            },
            FlagsAt({ 0 }) },
        { "repeater", "cAutoRepeater::Load(). Damaged record",
            [this] {
                // A fresh repeater holds no key, so the source has to go through a real press: the
                // key is held, a frame passes, the repeater updates and is then asked about the
                // key. The check is an EXPECT because an ASSERT cannot be used in a lambda that
                // returns a value.
                auto source = std::make_unique<cAutoRepeater>();
                source->SetDelay(0.5f);
                HoldKeys({ aKey::kA });
                Frame();
                source->Update(0.1f, Input());
                EXPECT_TRUE(source->IsTriggered(aKey::kA, Input()));
                return Pair(std::make_unique<cAutoRepeater>(), std::move(source));
            },
            nullptr },
        { "screen and inventory pairs", "cScreenInventaryPair::Load(). Damaged record",
            [this] { return Pair(Pairs(false), Pairs(true)); }, nullptr },
        { "edit box", "cEditBox::Load(). Damaged record",
            [this] {
                // The source differs from the target in item, text and maximum length, so all
                // three have to come over with the record.
                auto source = Box("Field2", "XYZ");
                source->SetMaxLength(12);
                return Pair(Box("Field1", "AB"), std::move(source));
            },
            FlagsBeforeEnd({ 4, 3 }) },
        { "edit boxes", "cEditBoxManager::Load(). Damaged record",
            [this] { return Pair(Boxes(false), Boxes(true)); }, FlagsBeforeEnd({ 8, 7 }) },
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Piece> piece = c.make();
        const Bytes before = piece->SaveTarget();
        const Bytes record = piece->SaveSource();
        // If both states saved the same bytes, neither the unchanged checks nor the final
        // comparison would prove anything.
        ASSERT_NE(record, before);
        // Only the last byte is missing, so the earlier fields still read well. A piece that
        // stored fields while reading would already have changed by the time the failure is found,
        // and its saved bytes would show it.
        const Bytes damaged(record.begin(), record.end() - 1);
        {
            aByteReader in(damaged.data(), damaged.size());
            EXPECT_FALSE(piece->Read(in, Context()));
            EXPECT_TRUE(in.failed());
            EXPECT_EQ(piece->SaveTarget(), before);
        }
        {
            // The capture starts after the plain Read above, so only what Load logs is counted.
            vexo_test::LogCapture log;
            aByteReader in(damaged.data(), damaged.size());
            piece->Load(in, Context());
            EXPECT_TRUE(in.failed());
            EXPECT_EQ(piece->SaveTarget(), before);
            // This counts the Load line of any class. For a piece made of other pieces, such as
            // the manager of edit boxes, it also shows that the parts do not add lines of their
            // own.
            EXPECT_EQ(log.count("::Load()"), c.damagedLine ? 1u : 0u);
            if (c.damagedLine) {
                EXPECT_EQ(log.count(c.damagedLine), 1u);
            }
        }
        // A flag byte is 0 or 1: the record with any other there is refused alike.
        if (c.flags) {
            // The offsets are worked out on the undamaged record and checked before use. If the
            // byte found there is neither 0 nor 1, the layout has moved and the offsets in the
            // table need changing.
            for (const size_t at : c.flags(record)) {
                ASSERT_LT(at, record.size());
                ASSERT_LE(record[at], 1) << "byte " << at << " is no flag";
                // The smallest value that is no flag and the largest a byte can hold; a read that
                // takes any nonzero byte as true would accept both.
                for (const uint8_t value : { uint8_t(2), uint8_t(0xFF) }) {
                    // A fresh copy each time, so exactly one byte is wrong and nothing else can be
                    // the cause of the refusal.
                    Bytes flipped = record;
                    flipped[at] = value;
                    aByteReader in(flipped.data(), flipped.size());
                    EXPECT_FALSE(piece->Read(in, Context())) << at << " := " << int(value);
                    EXPECT_TRUE(in.failed());
                    EXPECT_EQ(piece->SaveTarget(), before);
                }
            }
        }
        aByteReader in(record.data(), record.size());
        ASSERT_TRUE(piece->Read(in, Context()));
        // The read has to use up the whole record. Bytes left over would be taken as the start of
        // whatever is saved after this piece.
        EXPECT_EQ(in.remaining(), 0u);
        EXPECT_EQ(piece->SaveTarget(), before); // read, not yet applied
        piece->ApplyRead();
        // Comparing saved bytes covers every field that Save writes, without a getter for each.
        EXPECT_EQ(piece->SaveTarget(), record);
    }
}

// Frames in which the application's server and the handed source disagree: the server sees
// `serverKeys` and the left button as `serverLeft`, the source the opposite.
TEST_F(KitRecordsTest, PiecesReadTheHandedSourceAndNotTheApplicationsServer)
{
    // Four kinds of input reader run side by side: the edit box takes the typed key, the cells and
    // the menu take the click, and the repeater takes the held key.
    cEditBox box;
    box.AttachToItem(Item("Field1"), nullptr);
    box.SetVisible(true);
    int32_t counter = 1;
    cCellsMenu cells(*Item("Selector"), 4, -1, 3, Board(), counter);
    cells.SetEnabled(true);
    cMenu menu;
    menu.AddItem(Item("Button1"), &m_handler, nullptr, nullptr, nullptr);
    menu.SetVisible(true);
    cAutoRepeater repeater;
    const CSpyItem* secondCell = cells.GetCells()[1];
    // One pixel in from the second cell's position, so a click that is noticed selects index 1 and
    // cannot be mistaken for the first cell.
    const int32_t x = int32_t(secondCell->GetPosition().x) + 1;
    const int32_t y = int32_t(secondCell->GetPosition().y) + 1;

    // Runs one frame with key A and the left button given to one side only. The pointer stands at
    // the same place on both sides, so the keys and the button are the only difference a piece
    // could react to. Returns whether the repeater acted on A.
    auto frame = [&](bool toServer) {
        const std::vector<uint8_t> keys { uint8_t(aKey::kA) };
        m_now = {};
        m_now.x = x;
        m_now.y = y;
        if (toServer) {
            m_now.keys = keys;
            m_now.buttons = 1;
        }
        // The server takes its state from m_now, which therefore has to be filled before this
        // call.
        m_input->Update();
        m_source.Step(toServer ? std::vector<uint8_t>() : keys, toServer ? 0 : 1, x, y);
        box.Update(0.01f, Input());
        cells.Update(Input());
        // The menu is told which item the mouse is on, so Button1 can be clicked although the
        // pointer stands over a cell.
        menu.ProcessMouse(Item("Button1"), Input());
        repeater.Update(0.01f, Input());
        return repeater.IsTriggered(aKey::kA, Input());
    };
    // A frame with nothing held on either side, so the next call starts with a fresh press.
    auto release = [&] {
        m_now = {};
        m_input->Update();
        m_source.Step({}, 0, x, y);
    };

    // Key and click go to the server alone, so no piece may react: the text stays empty, the group
    // keeps -1 for no choice, and the handler is not called.
    EXPECT_FALSE(frame(true));
    EXPECT_EQ(box.GetText(), "");
    EXPECT_EQ(cells.GetSelection(), std::vector<int16_t> { -1 });
    EXPECT_EQ(m_handler.calls, 0);
    release();
    // The same input through the handed source now reaches all four. This also proves that the
    // silence above was not due to a wrong position or a disabled piece.
    EXPECT_TRUE(frame(false));
    EXPECT_EQ(box.GetText(), "a");
    EXPECT_EQ(cells.GetSelection(), std::vector<int16_t> { 1 });
    EXPECT_EQ(m_handler.calls, 1);
}

} // namespace
