// Item groups and pulses over a room of real items: the group's zoom about the pivot's centre
// through rooms at different screen offsets and scales, null entries, the pulse's zoom curve and
// its end, and the records (bytes, round trips, unresolved references, damaged records).
#include "Seekplay/Puzzles/ItemsAsOne.h"
#include "Seekplay/Puzzles/ScrAdapterBase.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "game/Seekplay/Puzzles/record_edits.h"
#include "game/Seekplay/spyitem_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kit_test::Cut;
using kit_test::WithU32;
using spyitem_test::Object;
using spyitem_test::Section;
using Bytes = std::vector<uint8_t>;

constexpr float kTolerance = 1e-3f;

class ItemsAsOneTest : public spyitem_test::ItemRoomTest {
protected:
    void SetUp() override
    {
        ItemRoomTest::SetUp();
        // Sizes in board units; Place puts each item where the adapter shows it.
        AddHall(Object("pivot", 0, 0, 20, 10) + Object("right", 0, 0, 10, 10)
                + Object("below", 0, 0, 10, 10) + Object("pocket", 0, 0, 10, 10),
            Section("Pivot", { { "Object", "pivot" } })
                + Section("Right", { { "Object", "right" } })
                + Section("Below", { { "Object", "below" } })
                + Section("Pocket", { { "Object", "pocket" } }));
        PlaceAll();
    }

    // The room's screen offset and scale, read through the adapter.
    void UseRoomView(aVector2 offset, aVector2 scale)
    {
        m_offset = offset;
        m_scale = scale;
        PlaceAll();
    }
    void PlaceAll()
    {
        Place("Pivot", { 100.f, 100.f }, { 1.f, 1.f });
        Place("Right", { 110.f, 100.f }, { 1.f, 1.f });
        Place("Below", { 100.f, 120.f }, { 1.5f, 1.5f });
        Place("Pocket", { 300.f, 300.f }, { 1.f, 1.f });
    }
    void Place(const std::string& name, aVector2 local, aVector2 zoom)
    {
        Item(name)->SetZoom(m_adapter.SizeToScreen(zoom), false, false);
        Item(name)->SetPosition(m_adapter.ToScreen(local), false);
    }
    aVector2 Local(const std::string& name) { return m_adapter.ToLocal(Item(name)->GetPosition()); }
    aVector2 LocalZoom(const std::string& name)
    {
        return m_adapter.SizeToLocal(Item(name)->GetZoom());
    }
    void ExpectAt(const std::string& name, aVector2 local, aVector2 zoom)
    {
        const aVector2 at = Local(name);
        const aVector2 z = LocalZoom(name);
        EXPECT_NEAR(at.x, local.x, kTolerance) << name;
        EXPECT_NEAR(at.y, local.y, kTolerance) << name;
        EXPECT_NEAR(z.x, zoom.x, kTolerance) << name;
        EXPECT_NEAR(z.y, zoom.y, kTolerance) << name;
    }

    template <class Group> Bytes Save(const Group& group)
    {
        aByteWriter out;
        group.Save(out, *m_hall);
        return Bytes(out.data(), out.data() + out.size());
    }
    // Loads the bytes; answers whether the reader was left sound.
    template <class Group> bool Load(Group& group, const Bytes& bytes)
    {
        aByteReader in(bytes.data(), bytes.size());
        group.Load(in, cLoadContext(m_rooms.get()));
        return !in.failed();
    }

    aVector2 m_offset { 0.f, 0.f };
    aVector2 m_scale { 1.f, 1.f };
    CScrAdapterBase m_adapter { m_offset, m_scale };
};

struct RoomView {
    aVector2 offset;
    aVector2 scale;
};

TEST_F(ItemsAsOneTest, SetZoomKeepsThePivotCentreAndScalesOffsets)
{
    const RoomView views[] = { { { 0.f, 0.f }, { 1.f, 1.f } }, { { 200.f, -50.f }, { 2.f, 2.f } },
        { { 30.f, 40.f }, { 0.5f, 0.5f } } };
    for (const RoomView& view : views) {
        SCOPED_TRACE(testing::Message() << "scale " << view.scale.x);
        UseRoomView(view.offset, view.scale);
        Item("Pocket")->SetInInventory(true);
        cItemsAsOne group(m_adapter);
        for (const char* name : { "Pivot", "Right", "Below", "Pocket" })
            group.AddItem(Item(name));
        group.SetZoom(2.f, 2.f);
        // The pivot's centre (110, 105) stays; its corner moves by half the growth.
        ExpectAt("Pivot", { 90.f, 95.f }, { 2.f, 2.f });
        // 10 right of the pivot's corner at zoom 1 is 20 right of its new corner at zoom 2.
        ExpectAt("Right", { 110.f, 95.f }, { 2.f, 2.f });
        // Zooms change by the pivot's difference, not its factor.
        ExpectAt("Below", { 90.f, 135.f }, { 2.5f, 2.5f });
        // Inventory items are zoomed but not moved.
        ExpectAt("Pocket", { 300.f, 300.f }, { 2.f, 2.f });
        Item("Pocket")->SetInInventory(false);
    }
}

TEST_F(ItemsAsOneTest, NullEntriesAreSkippedAndANullPivotDoesNothing)
{
    cItemsAsOne group(m_adapter);
    group.AddItem(Item("Pivot"));
    group.AddItem(nullptr);
    group.AddItem(Item("Right"));
    group.SetZoom(2.f, 2.f);
    ExpectAt("Right", { 110.f, 95.f }, { 2.f, 2.f });
    group.Render();

    cItemsAsOne headless(m_adapter);
    headless.AddItem(nullptr);
    headless.AddItem(Item("Below"));
    headless.SetZoom(3.f, 3.f);
    ExpectAt("Below", { 100.f, 120.f }, { 1.5f, 1.5f });

    cItemsAsOne empty(m_adapter);
    empty.SetZoom(2.f, 2.f);
    group.Clear();
    EXPECT_TRUE(group.GetItems().empty());
}

TEST_F(ItemsAsOneTest, ZoomsBelowTheLeastAreRaised)
{
    cItemsAsOne group(m_adapter);
    group.AddItem(Item("Pivot"));
    group.AddItem(Item("Right"));
    group.SetZoom(0.f, -1.f);
    EXPECT_NEAR(LocalZoom("Pivot").x, 0.01f, 1e-5f);
    EXPECT_NEAR(LocalZoom("Pivot").y, 0.01f, 1e-5f);

    // A pivot already at zoom 0 is divided by as 0.01: every place stays a number.
    Place("Pivot", { 100.f, 100.f }, { 0.f, 0.f });
    group.SetZoom(1.f, 1.f);
    for (const char* name : { "Pivot", "Right" }) {
        EXPECT_TRUE(std::isfinite(Local(name).x) && std::isfinite(Local(name).y)) << name;
        EXPECT_GT(LocalZoom(name).x, 0.f) << name;
    }
}

TEST_F(ItemsAsOneTest, PulseFollowsItsCurveAndPutsEveryItemBack)
{
    cAnimateItems pulse(m_adapter);
    pulse.AddItem(Item("Pivot"));
    pulse.AddItem(Item("Right"));
    pulse.Setup(1.f, 1.f, 1.2f, 1.f);
    EXPECT_FALSE(pulse.IsRunning());
    EXPECT_FLOAT_EQ(pulse.GetElapsed(), 1.f);
    pulse.Start();
    ASSERT_TRUE(pulse.IsRunning());
    ASSERT_EQ(pulse.GetSavedStates().size(), 2u);

    pulse.Update(0.25f);
    ExpectAt("Pivot", { 99.f, 99.5f }, { 1.1f, 1.1f }); // the centre (110, 105) stays
    pulse.Update(0.25f);
    EXPECT_NEAR(LocalZoom("Pivot").x, 1.2f, kTolerance);
    EXPECT_NEAR(LocalZoom("Right").x, 1.2f, kTolerance);
    pulse.Update(0.25f);
    EXPECT_NEAR(LocalZoom("Pivot").x, 1.1f, kTolerance);

    Probe("pivot")->Clear();
    pulse.Render();
    EXPECT_EQ(Probe("pivot")->colors.size(), 1u);

    pulse.Update(0.25f);
    EXPECT_FALSE(pulse.IsRunning());
    ExpectAt("Pivot", { 100.f, 100.f }, { 1.f, 1.f });
    ExpectAt("Right", { 110.f, 100.f }, { 1.f, 1.f });
    Probe("pivot")->Clear();
    Probe("right")->Clear();
    pulse.Render();
    EXPECT_TRUE(Probe("pivot")->colors.empty());
    EXPECT_TRUE(Probe("right")->colors.empty());
    // The saved places remain after the pulse ends by itself.
    EXPECT_EQ(pulse.GetSavedStates().size(), 2u);
}

TEST_F(ItemsAsOneTest, PulseWithoutLengthEndsAtOnce)
{
    for (float duration : { 0.f, -1.f }) {
        cAnimateItems pulse(m_adapter);
        pulse.AddItem(Item("Pivot"));
        pulse.AddItem(Item("Below"));
        pulse.Setup(duration, 1.5f, 2.f, 1.f);
        pulse.Start();
        ExpectAt("Below", { 95.f, 127.5f }, { 2.f, 2.f }); // the start zoom was applied
        pulse.Update(0.016f);
        EXPECT_FALSE(pulse.IsRunning()) << duration;
        ExpectAt("Pivot", { 100.f, 100.f }, { 1.f, 1.f });
        ExpectAt("Below", { 100.f, 120.f }, { 1.5f, 1.5f });
    }
}

TEST_F(ItemsAsOneTest, StopLeavesItemsWhereTheyAreAndRestorePutsThemBack)
{
    cAnimateItems pulse(m_adapter);
    pulse.AddItem(Item("Pivot"));
    pulse.AddItem(Item("Right"));
    pulse.Setup(2.f, 2.f, 3.f, 1.f);
    pulse.Start();
    pulse.Stop();
    EXPECT_FALSE(pulse.IsRunning());
    EXPECT_FLOAT_EQ(pulse.GetElapsed(), 2.f);
    EXPECT_TRUE(pulse.GetSavedStates().empty());
    ExpectAt("Right", { 110.f, 95.f }, { 2.f, 2.f });
    pulse.Restore(); // nothing saved: nothing moves
    ExpectAt("Right", { 110.f, 95.f }, { 2.f, 2.f });

    PlaceAll();
    pulse.Start();
    pulse.Update(0.5f);
    pulse.Restore();
    EXPECT_FALSE(pulse.IsRunning());
    ExpectAt("Pivot", { 100.f, 100.f }, { 1.f, 1.f });
    ExpectAt("Right", { 110.f, 100.f }, { 1.f, 1.f });
}

TEST_F(ItemsAsOneTest, GroupRecordBytes)
{
    cItemsAsOne group(m_adapter);
    group.AddItem(Item("Pivot"));
    group.AddItem(nullptr);
    const Bytes saved = Save(group);
    const char expected[] = "\x02\x00\x00\x00Pivot\0Hall\0\0";
    EXPECT_EQ(saved, Bytes(expected, expected + sizeof expected));

    cItemsAsOne loaded(m_adapter);
    ASSERT_TRUE(Load(loaded, saved));
    ASSERT_EQ(loaded.GetItems().size(), 2u);
    EXPECT_EQ(loaded.GetItems()[0], Item("Pivot"));
    EXPECT_EQ(loaded.GetItems()[1], nullptr);
    EXPECT_EQ(Save(loaded), saved);
}

TEST_F(ItemsAsOneTest, RunningPulseRoundTripsAndGoesOn)
{
    cAnimateItems pulse(m_adapter);
    for (const char* name : { "Pivot", "Right", "Below" })
        pulse.AddItem(Item(name));
    pulse.Setup(1.f, 1.f, 1.5f, 1.f);
    pulse.Start();
    pulse.Update(0.3f);
    const Bytes saved = Save(pulse);

    cAnimateItems loaded(m_adapter);
    ASSERT_TRUE(Load(loaded, saved));
    EXPECT_EQ(Save(loaded), saved);
    EXPECT_TRUE(loaded.IsRunning());
    EXPECT_FLOAT_EQ(loaded.GetElapsed(), 0.3f);
    // The loaded pulse ends where the saved one would have: every item back.
    loaded.Update(0.75f);
    EXPECT_FALSE(loaded.IsRunning());
    ExpectAt("Pivot", { 100.f, 100.f }, { 1.f, 1.f });
    ExpectAt("Below", { 100.f, 120.f }, { 1.5f, 1.5f });
}

TEST_F(ItemsAsOneTest, UnresolvedReferencesLoadAsNullsInPlace)
{
    // The group: a missing item of the hall as the pivot, then Right; the saved states: Right and
    // an item of a room that does not exist.
    aByteWriter out;
    out.writeI32(2);
    out.writeString("Gone");
    out.writeString("Hall");
    out.writeString("Right");
    out.writeString("Hall");
    for (float f : { 1.f, 1.f, 2.f, 1.f, 0.25f })
        out.writeF32(f);
    out.writeU8(1);
    out.writeU32(2);
    for (float f : { 110.f, 100.f, 1.f, 1.f })
        out.writeF32(f);
    out.writeString("Right");
    out.writeString("Hall");
    for (float f : { 5.f, 5.f, 1.f, 1.f })
        out.writeF32(f);
    out.writeString("Pivot");
    out.writeString("Nowhere");
    const Bytes record(out.data(), out.data() + out.size());

    cAnimateItems pulse(m_adapter);
    ASSERT_TRUE(Load(pulse, record));
    ASSERT_EQ(pulse.GetItems().size(), 2u);
    EXPECT_EQ(pulse.GetItems()[0], nullptr);
    EXPECT_EQ(pulse.GetItems()[1], Item("Right"));
    ASSERT_EQ(pulse.GetSavedStates().size(), 2u);
    EXPECT_EQ(pulse.GetSavedStates()[1].item, nullptr);

    Place("Right", { 50.f, 50.f }, { 1.f, 1.f });
    pulse.Render();
    pulse.Update(0.25f); // a null pivot: the zoom leaves the group alone
    ExpectAt("Right", { 50.f, 50.f }, { 1.f, 1.f });
    pulse.Update(1.f); // the end: Right goes back, the null state is stepped over
    EXPECT_FALSE(pulse.IsRunning());
    ExpectAt("Right", { 110.f, 100.f }, { 1.f, 1.f });
    ExpectAt("Pivot", { 100.f, 100.f }, { 1.f, 1.f });

    // Saved again, the nulls are written as two zero bytes and read back the same.
    const Bytes again = Save(pulse);
    cAnimateItems reloaded(m_adapter);
    ASSERT_TRUE(Load(reloaded, again));
    EXPECT_EQ(Save(reloaded), again);
}

TEST_F(ItemsAsOneTest, DamagedRecordsAreRefusedWhole)
{
    cAnimateItems source(m_adapter);
    source.AddItem(Item("Pivot"));
    source.AddItem(Item("Right"));
    source.Setup(1.f, 1.f, 1.2f, 1.f);
    source.Start();
    source.Update(0.2f);
    const Bytes genuine = Save(source);
    source.Stop();
    const size_t statesAt = 4 + 2 * (6 + 5) + 5 * 4 + 1; // the saved-state count
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        { "empty", {} },
        { "negative item count", WithU32(genuine, 0, 0xFFFFFFFFu) },
        { "item count past the bytes", WithU32(genuine, 0, 1000) },
        { "name without its zero byte", Cut(genuine, 7) },
        { "cut in the zooms", Cut(genuine, 4 + 22 + 10) },
        { "cut before the saved states", Cut(genuine, statesAt) },
        { "saved-state count at its largest", WithU32(genuine, statesAt, 0xFFFFFFFFu) },
        { "saved-state count one too many", WithU32(genuine, statesAt, 3) },
        { "cut in the last reference", Cut(genuine, genuine.size() - 1) },
    };
    for (const auto& c : cases) {
        cAnimateItems target(m_adapter);
        target.AddItem(Item("Below"));
        target.Setup(3.f, 1.f, 2.f, 1.f);
        const Bytes before = Save(target);
        EXPECT_FALSE(Load(target, c.bytes)) << c.name;
        EXPECT_EQ(Save(target), before) << c.name;
    }
    cItemsAsOne group(m_adapter);
    group.AddItem(Item("Below"));
    const Bytes before = Save(group);
    EXPECT_FALSE(Load(group, Cut(genuine, 7)));
    EXPECT_EQ(Save(group), before);
}

} // namespace
