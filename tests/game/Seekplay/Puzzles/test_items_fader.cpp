/*
 * Checks the fader that moves items' alpha over time, with real items of a test room. Fades are
 * added with a direction and a duration, stepped by Update, and end when a step passes 0 or 1; the
 * tests read the results back from the items, their shadows and the fader's entries. The saved
 * record is checked against bytes built by hand, so the layout in the builder below has to match
 * what the fader writes. Loading replaces the running fades, or leaves the fader as it was when
 * the record is refused.
 */
#include "Seekplay/Puzzles/ItemsFader.h"

#include "game/Seekplay/Puzzles/kit_room_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace {

using kit_test::BytesOf;
using kit_test::PutF32;
using kit_test::PutI32;
using kit_test::PutRef;

// One entry of a hand-made record. Item and room are plain names, so an entry can also name an
// item that does not exist.
struct SavedFade {
    const char* item;
    const char* room;
    float rate;
    bool fadeOut;
};

// A fader record: the defaults, the count and each entry.
std::vector<uint8_t> FaderRecord(
    float defaultRate, bool defaultFadeOut, std::initializer_list<SavedFade> entries)
{
    // The header takes 9 bytes: the rate in 0 to 3, the direction flag at 4 and the count in 5 to
    // 8. The damaged-record test cuts and patches at these offsets.
    std::vector<uint8_t> bytes;
    PutF32(bytes, defaultRate);
    bytes.push_back(defaultFadeOut ? 1 : 0);
    PutI32(bytes, int32_t(entries.size()));
    for (const SavedFade& entry : entries) {
        PutRef(bytes, entry.item, entry.room);
        PutF32(bytes, entry.rate);
        bytes.push_back(entry.fadeOut ? 1 : 0);
    }
    return bytes;
}

// Each test starts with an empty fader of default rate 0.25 and with a lamp that has a shadow, so
// that the shadow's alpha can be checked along with the lamp's.
class ItemsFaderTest : public kit_test::KitRoomTest {
protected:
    void SetUp() override
    {
        KitRoomTest::SetUp();
        m_fader.SetDefaultRate(0.25f);
        m_lamp = Item("Lamp1");
        ASSERT_NE(m_lamp, nullptr);
        m_shadow = m_lamp->GetShadowItem();
        ASSERT_NE(m_shadow, nullptr);
    }

    // Beyond checking the layout, the bytes serve as a snapshot: two equal saves mean the same
    // defaults and the same entries.
    std::vector<uint8_t> Save(const cItemsFader& fader) const
    {
        aByteWriter out;
        fader.Save(out);
        return BytesOf(out);
    }

    cItemsFader m_fader;
    CSpyItem* m_lamp = nullptr;
    CSpyItem* m_shadow = nullptr;
};

TEST_F(ItemsFaderTest, AddItemPicksRateAndDirection)
{
    struct Case {
        int direction;
        float duration;
        bool defaultFadeOut;
        float rate;
        bool fadeOut;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A positive duration gives the rate 1 / duration, so 0.5 s becomes 2 per second; zero,
    // negative and NaN durations fall back to the default 0.25. Direction -1 takes the default
    // direction and 1 fades out. The row with 2 fades in although the default is to fade out, so
    // other values do not mean "default".
    const Case cases[] = {
        { -1, 0.f, false, 0.25f, false },
        { -1, 0.f, true, 0.25f, true },
        { 1, 0.5f, false, 2.f, true },
        { 0, 0.5f, true, 2.f, false },
        { 2, 4.f, true, 0.25f, false },
        { 1, -1.f, false, 0.25f, true },
        { 1, nan, false, 0.25f, true },
    };
    for (const Case& c : cases) {
        // A fresh fader for each row keeps the defaults and the entry of the previous row out of
        // the result.
        cItemsFader fader;
        fader.SetDefaultRate(0.25f);
        fader.SetDefaultFadeOut(c.defaultFadeOut);
        ASSERT_TRUE(fader.AddItem(m_lamp, c.direction, c.duration));
        ASSERT_TRUE(fader.IsFading(m_lamp));
        const cItemsFader::Entry& entry = *fader.FindEntry(m_lamp);
        EXPECT_FLOAT_EQ(entry.rate, c.rate) << c.direction << " " << c.duration;
        EXPECT_EQ(entry.fadeOut, c.fadeOut) << c.direction << " " << c.duration;
    }
    // A null item is refused and leaves no entry behind.
    EXPECT_FALSE(m_fader.AddItem(nullptr, 1, 1.f));
    EXPECT_EQ(m_fader.GetCount(), 0u);
}

TEST_F(ItemsFaderTest, FadeInOfAHiddenItemStartsFromZeroAndEndsVisibleAtOne)
{
    m_lamp->SetVisible(false);
    // The 0.8 must not survive: a hidden item that starts to fade in is shown at once, and would
    // otherwise flash up at its old alpha.
    m_lamp->SetAlpha(0.8f, true);
    ASSERT_TRUE(m_fader.AddItem(m_lamp, 0, 1.f));
    EXPECT_TRUE(m_lamp->IsVisible());
    EXPECT_FLOAT_EQ(m_lamp->GetAlpha(), 0.f);
    EXPECT_FLOAT_EQ(m_shadow->GetAlpha(), 0.f);

    // Steps of 0.25 s land on 1 exactly: the fade ends on the step after.
    const float expected[] = { 0.25f, 0.5f, 0.75f, 1.f, 1.f };
    // At i = 3 the alpha is exactly 1, which is not past 1, so the entry stays; at i = 4 the sum
    // of 1.25 is cut to 1 and the entry goes.
    for (size_t i = 0; i < 5; ++i) {
        m_fader.Update(0.25f);
        EXPECT_FLOAT_EQ(m_lamp->GetAlpha(), expected[i]) << "step " << i;
        EXPECT_FLOAT_EQ(m_shadow->GetAlpha(), expected[i]) << "step " << i;
        EXPECT_EQ(m_fader.IsFading(m_lamp), i < 4) << "step " << i;
    }
    EXPECT_TRUE(m_lamp->IsVisible());
}

TEST_F(ItemsFaderTest, FadeOutEndsHiddenAtAlphaOne)
{
    // A visible item keeps its alpha when a fade-in starts; a fade-out shows a hidden item.
    m_lamp->SetAlpha(0.3f, true);
    m_lamp->SetVisible(false);
    ASSERT_TRUE(m_fader.AddItem(m_lamp, 1, 1.f));
    EXPECT_TRUE(m_lamp->IsVisible());
    EXPECT_FLOAT_EQ(m_lamp->GetAlpha(), 0.3f);

    m_fader.Update(0.2f);
    // 0.3 - 0.2 * 1 leaves 0.1. The next step would give -0.1, which ends the fade: the item is
    // hidden and its alpha goes back to 1, ready for when it is shown again.
    EXPECT_NEAR(m_lamp->GetAlpha(), 0.1f, 1e-6);
    EXPECT_TRUE(m_fader.IsFading(m_lamp));
    m_fader.Update(0.2f);
    EXPECT_FALSE(m_fader.IsFading(m_lamp));
    EXPECT_FALSE(m_lamp->IsVisible());
    EXPECT_FLOAT_EQ(m_lamp->GetAlpha(), 1.f);
    EXPECT_FLOAT_EQ(m_shadow->GetAlpha(), 1.f);
}

TEST_F(ItemsFaderTest, EachStepGoesOnFromTheAlphaTheItemShows)
{
    // Beside the room's items, one without any object: it shows alpha 0 whatever it is given, so
    // its fade-in never ends.
    CSpyItem bare;
    struct Fade {
        CSpyItem* item;
        int direction;
        float duration;
        float alpha;
        bool visible;
    };
    const Fade fades[] = {
        { m_lamp, 0, 1.f, 0.6f, false },
        { Item("Lamp2"), 1, 0.75f, 0.7f, true },
        { Item("Lamp3"), 0, 0.5f, 0.2f, true },
        { Item("Lamp4"), 1, 2.f, 1.f, true },
        { &bare, 0, 0.25f, 1.f, true },
    };
    for (const Fade& fade : fades) {
        fade.item->SetAlpha(fade.alpha, true);
        fade.item->SetVisible(fade.visible);
        ASSERT_TRUE(m_fader.AddItem(fade.item, fade.direction, fade.duration));
    }
    // The steps alternate between 1/60 and 1/30 s, so 90 frames make 45 * 0.05 = 2.25 s, enough
    // for the longest fade here, 2 s from alpha 1.
    for (int frame = 0; frame < 90; ++frame) {
        SCOPED_TRACE(frame);
        const float dt = frame % 2 ? 1.f / 30.f : 1.f / 60.f;
        if (frame == 20) // the room drawn half faded puts every item's alpha back
            Board().GetItemManager().Render(0.5f);
        // Saved and loaded half way: the fades go on from what the items show; the item without
        // a name has no reference in the record and is dropped.
        if (frame == 40) {
            const std::vector<uint8_t> saved = Save(m_fader);
            // Emptied first, so that the entries found afterwards can only come from the record.
            m_fader.Clear();
            aByteReader in(saved.data(), saved.size());
            m_fader.Load(in, Context());
            ASSERT_FALSE(in.failed());
        }
        // The step as the item's own alpha gives it.
        struct Expected {
            const CSpyItem* item;
            float alpha;
            bool visible;
            bool fading;
        };
        // Worked out before Update runs, because Update overwrites the alpha and visibility that
        // the step starts from.
        std::vector<Expected> expected;
        for (const Fade& fade : fades) {
            const cItemsFader::Entry* entry = m_fader.FindEntry(fade.item);
            // Fades that have ended, and the nameless item after the reload, have no entry and are
            // no longer followed.
            if (!entry)
                continue;
            float alpha = fade.item->GetAlpha();
            bool visible = fade.item->IsVisible();
            bool fading = true;
            // The condition also takes the step: alpha keeps its new value when the limit is not
            // passed. Both limits are strict, so landing exactly on 0 or 1 does not end a fade.
            if (entry->fadeOut && (alpha -= entry->rate * dt) < 0.f) {
                alpha = 1.f;
                visible = fading = false;
            } else if (!entry->fadeOut && (alpha += entry->rate * dt) > 1.f) {
                alpha = 1.f;
                fading = false;
            }
            expected.push_back(
                { fade.item, fade.item->GetMainObject() ? alpha : 0.f, visible, fading });
        }
        m_fader.Update(dt);
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.item == &bare ? "no object" : e.item->GetName());
            // Compared exactly, without a tolerance: the fader has to do the same float arithmetic
            // from the shown alpha, and a privately kept running value could drift from it.
            EXPECT_EQ(e.item->GetAlpha(), e.alpha);
            EXPECT_EQ(e.item->IsVisible(), e.visible);
            EXPECT_EQ(m_fader.IsFading(e.item), e.fading);
        }
        EXPECT_EQ(m_shadow->GetAlpha(), m_lamp->GetAlpha());
    }
    // The item without an object would still be fading here had the reload at frame 40 not dropped
    // it.
    EXPECT_EQ(m_fader.GetCount(), 0u);
}

TEST_F(ItemsFaderTest, AddingAgainRestartsWithTheNewRateAndDirection)
{
    ASSERT_TRUE(m_fader.AddItem(m_lamp, 1, 1.f));
    m_fader.Update(0.5f);
    EXPECT_FLOAT_EQ(m_lamp->GetAlpha(), 0.5f);
    // The lamp is visible, so the new fade goes on from 0.5 instead of 0. Its rate is 1 / 0.25 =
    // 4, and 0.1 s brings it to 0.9; the old entry is replaced, not joined by a second one.
    ASSERT_TRUE(m_fader.AddItem(m_lamp, 0, 0.25f));
    EXPECT_EQ(m_fader.GetCount(), 1u);
    m_fader.Update(0.1f);
    EXPECT_FLOAT_EQ(m_lamp->GetAlpha(), 0.9f);
}

TEST_F(ItemsFaderTest, StopAndClear)
{
    CSpyItem* other = Item("Lamp2");
    other->SetAlpha(0.4f, true);
    // Stopping an item that is not fading answers false and must not set its alpha to 1.
    EXPECT_FALSE(m_fader.StopItem(other));
    EXPECT_FALSE(m_fader.StopItem(nullptr));
    EXPECT_FLOAT_EQ(other->GetAlpha(), 0.4f);

    // Stopping ends at alpha 1 without touching visibility.
    ASSERT_TRUE(m_fader.AddItem(m_lamp, 1, 1.f));
    m_fader.Update(0.5f);
    m_lamp->SetVisible(false);
    EXPECT_TRUE(m_fader.StopItem(m_lamp));
    EXPECT_FALSE(m_fader.IsFading(m_lamp));
    EXPECT_FLOAT_EQ(m_lamp->GetAlpha(), 1.f);
    EXPECT_FLOAT_EQ(m_shadow->GetAlpha(), 1.f);
    EXPECT_FALSE(m_lamp->IsVisible());

    // Clear leaves half-faded items where they are.
    ASSERT_TRUE(m_fader.AddItem(m_lamp, 1, 1.f));
    ASSERT_TRUE(m_fader.AddItem(other, 0, 1.f));
    m_fader.Update(0.5f);
    m_fader.Clear();
    EXPECT_EQ(m_fader.GetCount(), 0u);
    // With no entries left this step changes nothing: the lamp stays at 1 - 0.5 and the other at
    // 0.4 + 0.5.
    m_fader.Update(0.5f);
    EXPECT_FLOAT_EQ(m_lamp->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(other->GetAlpha(), 0.9f);
}

TEST_F(ItemsFaderTest, RecordRoundTripIsByteIdenticalAndLaidOutByName)
{
    m_fader.SetDefaultFadeOut(true);
    // Added out of name order, and one item of another room.
    CSpyItem* far = m_rooms->GetItemInRoom("Attic", "Far");
    ASSERT_NE(far, nullptr);
    ASSERT_TRUE(m_fader.AddItem(Item("Lamp3"), 1, 2.f));
    ASSERT_TRUE(m_fader.AddItem(far, 0, 4.f));
    // Direction -1 and duration 0 take both defaults, and the record holds the resulting values,
    // 0.25 and fade-out, not a mark for "default".
    ASSERT_TRUE(m_fader.AddItem(m_lamp, -1, 0.f));
    const std::vector<uint8_t> saved = Save(m_fader);

    const std::vector<uint8_t> expected = FaderRecord(0.25f, true,
        { { "Far", "Attic", 0.25f, false }, { "Lamp1", "Board", 0.25f, true },
            { "Lamp3", "Board", 0.5f, true } });
    EXPECT_EQ(saved, expected);

    cItemsFader loaded;
    aByteReader in(saved.data(), saved.size());
    loaded.Load(in, Context());
    ASSERT_FALSE(in.failed());
    // The whole record has to be consumed, or whatever is read after it would start at the wrong
    // byte.
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(loaded.GetCount(), 3u);
    EXPECT_TRUE(loaded.GetDefaultFadeOut());
    EXPECT_FLOAT_EQ(loaded.FindEntry(Item("Lamp3"))->rate, 0.5f);
    EXPECT_TRUE(loaded.IsFading(far));
    EXPECT_EQ(Save(loaded), saved);
}

TEST_F(ItemsFaderTest, EntriesOfItemsThatAreGoneAreDropped)
{
    const std::vector<uint8_t> record = FaderRecord(0.5f, false,
        { { "Lamp2", "Board", 2.f, true }, { "Gone", "Board", 2.f, true },
            { "", "", 2.f, false } });

    // This fade is running before the load and is not in the record, so it must be gone
    // afterwards.
    ASSERT_TRUE(m_fader.AddItem(m_lamp, 1, 1.f));
    aByteReader in(record.data(), record.size());
    m_fader.Load(in, Board());
    ASSERT_FALSE(in.failed());
    ASSERT_EQ(m_fader.GetCount(), 1u);
    EXPECT_TRUE(m_fader.IsFading(Item("Lamp2")));
    EXPECT_FALSE(m_fader.IsFading(m_lamp));
    // Lamp2 goes from 1 to 1 - 2 * 0.1 = 0.8.
    m_fader.Update(0.1f); // steps only items that exist
    EXPECT_FLOAT_EQ(Item("Lamp2")->GetAlpha(), 0.8f);
}

TEST_F(ItemsFaderTest, DamagedRecordIsRefusedWhole)
{
    ASSERT_TRUE(m_fader.AddItem(m_lamp, 1, 1.f));
    const std::vector<uint8_t> before = Save(m_fader);

    // The defaults differ from the fader's own 0.25 and fade-in, so a header taken over before the
    // entries are checked would show in the comparison with the earlier save.
    const std::vector<uint8_t> good = FaderRecord(9.f, true, { { "Lamp2", "Board", 2.f, true } });

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({ "empty", {} });
    // Six bytes hold the rate, the flag and only the first byte of the count.
    cases.push_back({ "cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 6) });
    cases.push_back({ "cut in the entry", std::vector<uint8_t>(good.begin(), good.end() - 1) });
    {
        // The first 5 bytes keep the rate and the flag; a new count follows them.
        std::vector<uint8_t> bytes(good.begin(), good.begin() + 5);
        PutI32(bytes, -1);
        cases.push_back({ "negative count", bytes });
    }
    {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + 5);
        PutI32(bytes, 0x7FFFFFFF);
        // The one real entry is put back behind the false count, so reading can begin well and
        // must still end in a refusal.
        bytes.insert(bytes.end(), good.begin() + 9, good.end());
        cases.push_back({ "count beyond the bytes", bytes });
    }
    {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + 9);
        bytes.insert(bytes.end(), { 'L', 'a', 'm', 'p' });
        cases.push_back({ "name without its end", bytes });
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    cases.push_back({ "default rate no number", FaderRecord(nan, true, {}) });
    cases.push_back(
        { "entry rate infinite", FaderRecord(1.f, true, { { "Lamp2", "Board", inf, true } }) });
    // The rate is checked even for an item that cannot be found; such an entry is dropped only
    // when its values are sound.
    cases.push_back({ "rate of a gone item no number",
        FaderRecord(1.f, true, { { "Gone", "Board", nan, true } }) });
    for (const Case& c : cases) {
        vexo_test::LogCapture log;
        aByteReader in(c.bytes.data(), c.bytes.size());
        m_fader.Load(in, Context());
        EXPECT_TRUE(in.failed()) << c.what;
        // One fader goes through all the cases, so a change left by any of them would also show in
        // those that follow. Each refusal is logged exactly once.
        EXPECT_EQ(Save(m_fader), before) << c.what;
        EXPECT_EQ(log.count("cItemsFader::Load(). Damaged record"), 1u) << c.what;
    }
    // The uncut record loads into the same fader, which shows that the refusals came from the
    // damage and that a refused load does not block a later one.
    aByteReader in(good.data(), good.size());
    m_fader.Load(in, Context());
    EXPECT_FALSE(in.failed());
    EXPECT_TRUE(m_fader.IsFading(Item("Lamp2")));
    EXPECT_FLOAT_EQ(m_fader.GetDefaultRate(), 9.f);
}

} // namespace
