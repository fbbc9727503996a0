/*
 * Pins down how CSpyObject stores, changes, draws its bounds from, copies and saves its state. The
 * tests share no objects: each builds its own, either from a RectAt or from a section made with
 * sectionWith. In both cases the defaults come first, Reset then turns them into current values,
 * and the setters change the current values alone. Results are read back through the getters,
 * GetRect and HitTest, or as a whole by comparing two Snapshots. Where bad input should be
 * reported, a LogCapture made before the object counts the logged lines.
 */
#include "Seekplay/SpyObject.h"

#include "game/Seekplay/spyobject_fixture.h"
#include "kernel/a_options.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using spyobject_test::sectionWith;
using spyobject_test::Snapshot;

namespace {

// A plain object at (x, y) of the size, reset to its defaults.
struct RectAt : CSpyObject {
    RectAt(float x, float y, uint32_t width, uint32_t height)
    {
        InitRect("R", "Room", { x, y }, width, height);
        // InitRect supplies the defaults and Reset makes them current, so a test starts from a
        // known position, zoom and pivot before it calls a setter.
        Reset();
    }
};

// Records the virtual calls Reset makes, in order.
class SetterLog : public CSpyObject {
public:
    // Holds one entry per recorded call, oldest first. Calls made while an object is being set up
    // land here too, so a test clears it just before the call it wants to observe.
    std::vector<std::string> calls;

    // Like the other overrides that forward, this records the name first and then runs the base
    // setter, so the object's values stay real and can be checked along with the order.
    void SetPosition(float x, float y) override
    {
        calls.push_back("SetPosition");
        CSpyObject::SetPosition(x, y);
    }
    void SetColor(uint32_t argb) override
    {
        calls.push_back("SetColor");
        CSpyObject::SetColor(argb);
    }
    void SetAlpha(float alpha) override
    {
        calls.push_back("SetAlpha");
        CSpyObject::SetAlpha(alpha);
    }
    void SetZoom(float x, float y, bool keepCentre) override
    {
        // The flag goes into the entry, so a comparison of the call list also proves which kind of
        // zoom was asked for.
        calls.push_back(keepCentre ? "SetZoom keep" : "SetZoom");
        CSpyObject::SetZoom(x, y, keepCentre);
    }
    void SetInInventory(bool in) override
    {
        calls.push_back("SetInInventory");
        CSpyObject::SetInInventory(in);
    }
    void SetAngle(float angle) override
    {
        calls.push_back("SetAngle");
        CSpyObject::SetAngle(angle);
    }
    void SetPivot(float x, float y) override
    {
        calls.push_back("SetPivot");
        CSpyObject::SetPivot(x, y);
    }
    // Recorded without a call to the base method, so a test sees that playing was requested and
    // nothing more happens.
    void PlayAnim() override { calls.push_back("PlayAnim"); }
    void PauseAnim(bool pause) override
    {
        calls.push_back("PauseAnim");
        CSpyObject::PauseAnim(pause);
    }
};

// Compared as text with what SetAlpha logs, line number included, so a change to either side must
// be matched in the other.
const char* const kAlphaAssert
    = "CSpyObject::SetAlpha: newAlpha >= 0 && newAlpha <= 1.f (SpyObject, line 90)";

} // namespace

// ---- Rectangle and hit test -----------------------------------------------------------------

TEST(SpyObjectRect, BiasedTruncationTowardZeroAndSaturation)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first two rows bracket the bias added before the cast: 10.44 must stay below 11 and
    // 10.46 must reach it, which puts the bias between 0.54 and 0.56. The negative rows tell
    // truncation from flooring: with a bias of 0.55, -3.7 becomes -3.15 and is cut to -3, where
    // flooring would give -4. Values beyond int16_t stop at its limits, and a NaN gives 0.
    const struct {
        float position;
        int16_t expected;
    } cases[] = {
        { 10.44f, 10 },
        { 10.46f, 11 },
        { -3.7f, -3 },
        { -0.6f, 0 },
        { 0.f, 0 },
        { -0.55f, 0 },
        { 1e9f, 32767 },
        { -1e9f, -32768 },
        { std::numeric_limits<float>::infinity(), 32767 },
        { nan, 0 },
    };
    for (const auto& c : cases) {
        RectAt object(0, 0, 10, 10);
        object.SetPosition(c.position, c.position);
        const aRect r = object.GetRect();
        EXPECT_EQ(r.x, c.expected) << c.position;
        EXPECT_EQ(r.y, c.expected) << c.position;
    }

    // Sizes get the same bias after the zoom is applied: 100 x 0.1044 = 10.44 gives 10, while 100
    // x 0.1046 = 10.46 gives 11. The result is unsigned 16-bit, so 40000 x 2 = 80000 stops at
    // 65535 instead of wrapping to 14464.
    const struct {
        uint32_t size;
        float zoom;
        uint16_t expected;
    } sizes[] = {
        { 100, 0.1044f, 10 },
        { 100, 0.1046f, 11 },
        { 7, 0.f, 0 },
        { 40000, 2.f, 65535 },
        { 1, std::numeric_limits<float>::infinity(), 65535 },
    };
    for (const auto& c : sizes) {
        RectAt object(0, 0, c.size, c.size);
        // Zooming without keeping the centre leaves the position at 0, so the case depends on the
        // size alone.
        object.SetZoom(c.zoom, c.zoom, false);
        EXPECT_EQ(object.GetRect().width, c.expected) << c.size << " x " << c.zoom;
        EXPECT_EQ(object.GetRect().height, c.expected) << c.size << " x " << c.zoom;
    }
}

TEST(SpyObjectHitTest, LeftAndTopEdgesInsideRightAndBottomOutside)
{
    // The rectangle covers x from 10 to 109 and y from 20 to 69, since 10 + 100 = 110 and 20 + 50
    // = 70 are the first coordinates outside. Each miss in the table is one pixel past an edge.
    RectAt object(10, 20, 100, 50);
    const struct {
        int x, y;
        bool hit;
    } points[] = {
        { 10, 20, true },
        { 109, 69, true },
        { 60, 45, true },
        { 110, 20, false },
        { 10, 70, false },
        { 9, 20, false },
        { 10, 19, false },
        { 109, 70, false },
    };
    for (const auto& p : points)
        EXPECT_EQ(object.HitTest(p.x, p.y), p.hit) << p.x << ", " << p.y;
}

TEST(SpyObjectHitTest, AlphaClickOnlyAt255StopsAPlainRectangle)
{
    // The values 0, 1 and 254 show that nothing short of 255 changes the result for a plain
    // rectangle. The setting is read from the section, which is why the object goes through Init
    // here and not through RectAt.
    for (const int alphaClick : { 0, 1, 254, 255 }) {
        CSpyObject object;
        const auto ini = sectionWith({ { "X", "10" }, { "Y", "20" }, { "Width", "100" },
            { "Height", "50" }, { "AlphaClick", std::to_string(alphaClick).c_str() } });
        object.Init("R", "Room", ini, "");
        object.Reset();
        const bool hits = alphaClick != 255;
        EXPECT_EQ(object.GetAlphaClick(), alphaClick);
        EXPECT_EQ(object.HitTest(10, 20), hits) << alphaClick;
        EXPECT_EQ(object.HitTest(60, 45), hits) << alphaClick;
        EXPECT_EQ(object.HitTest(109, 69), hits) << alphaClick;
        // This point is just past the right edge, 10 + 100 = 110, so it misses whatever the
        // setting is.
        EXPECT_FALSE(object.HitTest(110, 45)) << alphaClick;
    }
}

TEST(SpyObjectHitTest, RotatedPointTurnsAboutTheZoomedPivot)
{
    // A 200 × 20 bar (100 × 10 at zoom 2) whose rotation centre is the corner + pivot × zoom
    // = (50, 10). A quarter turn brings the point (50, 45) onto (15, 10), inside the bar.
    RectAt object(0, 0, 100, 10);
    object.SetZoom(2, 2, false);
    // Set after the zoom and given in unzoomed units: 25 x 2 and 5 x 2 make the centre (50, 10).
    object.SetPivot(25, 5);
    EXPECT_FALSE(object.HitTest(50, 45)) << "unrotated, the point lies below the bar";
    object.SetAngle(static_cast<float>(M_PI / 2));
    // Turned about the unzoomed pivot (25, 5) instead, the point would land on (-15, 30).
    EXPECT_TRUE(object.HitTest(50, 45));
    // The offset from the centre is (0, 60), which the quarter turn makes (-60, 0). The point
    // lands on (-10, 10), left of the bar.
    EXPECT_FALSE(object.HitTest(50, 70));
    object.SetAngle(static_cast<float>(M_PI));
    // A half turn maps (99, 19) onto (1, 1) and (101, 10) onto (-1, 10).
    EXPECT_TRUE(object.HitTest(99, 19));
    EXPECT_FALSE(object.HitTest(101, 10));

    // A pivot that is not a number: the transformed point saturates to (0, 0), no undefined cast.
    object.SetPivot(std::numeric_limits<float>::quiet_NaN(), 0);
    // The hit follows from the bar's corner being at (0, 0), the point that the saturated result
    // falls on.
    EXPECT_TRUE(object.HitTest(5, 5));
}

// ---- Zoom -----------------------------------------------------------------------------------

TEST(SpyObjectZoom, KeepCentreMovesThePosition)
{
    // The 100 x 50 object at (10, 20) has its centre at (60, 45), and the new corner is that
    // centre less half the new size. Zoom 2 makes it 200 x 100, so the corner is (60 - 100, 45 -
    // 50) = (-40, -5). Zoom 0.5 makes it 50 x 25, so the corner is (35, 32.5).
    const struct {
        float zoomX, zoomY;
        float x, y;
    } cases[] = {
        { 2, 2, -40, -5 },
        { 1, 1, 10, 20 },
        { 0.5f, 0.5f, 35, 32.5f },
        // An axis zoomed to 0 keeps its centre too: (60, 45) is the 100 × 50 object's centre.
        { 0, 2, 60, -5 },
        { 2, 0, -40, 45 },
        { 0, 0, 60, 45 },
        // A negative zoom counts as 0.
        { -3, 1, 60, 20 },
    };
    for (const auto& c : cases) {
        RectAt object(10, 20, 100, 50);
        object.SetZoom(c.zoomX, c.zoomY, true);
        EXPECT_FLOAT_EQ(object.GetPosition().x, c.x) << c.zoomX << ", " << c.zoomY;
        EXPECT_FLOAT_EQ(object.GetPosition().y, c.y) << c.zoomX << ", " << c.zoomY;
        // The stored zoom is the clamped one, so for the (-3, 1) case it reads back as (0, 1).
        EXPECT_EQ(object.GetZoom(), aVector2(std::max(c.zoomX, 0.f), std::max(c.zoomY, 0.f)));
    }

    // From zoom 0 back up: the centre stays where the zero-sized object stood.
    RectAt object(10, 20, 100, 50);
    object.SetZoom(0, 0, true);
    // At zoom 0 the position is the centre itself, (60, 45). Growing back to 100 x 50 takes off
    // (50, 25) and returns to (10, 20), so passing through zero loses nothing.
    object.SetZoom(1, 1, true);
    EXPECT_EQ(object.GetPosition(), aVector2(10, 20));
}

TEST(SpyObjectZoom, NegativeAndNotANumberStoreZeroWithoutMoving)
{
    RectAt object(10, 20, 100, 50);
    // Each axis is cleaned up separately, and the NaN must become 0 as well, although it compares
    // false with any number. The later call with (3, -0.5) shows a good axis surviving next to a
    // bad one: the width is 100 x 3 = 300.
    object.SetZoom(-1, std::numeric_limits<float>::quiet_NaN(), false);
    EXPECT_EQ(object.GetZoom(), aVector2(0, 0));
    EXPECT_EQ(object.GetPosition(), aVector2(10, 20));
    EXPECT_EQ(object.GetWidth(), 0.f);
    object.SetZoom(3, -0.5f, false);
    EXPECT_EQ(object.GetZoom(), aVector2(3, 0));
    EXPECT_EQ(object.GetWidth(), 300.f);
}

// ---- Reset, alpha, copy ---------------------------------------------------------------------

TEST(SpyObjectReset, RestoresDefaultsThroughTheVirtualSettersInOrder)
{
    SetterLog object;
    const auto ini = sectionWith({ { "X", "7" }, { "Y", "-3" }, { "Width", "30" },
        { "Height", "20" }, { "ZoomX", "2" }, { "ZoomY", "2" }, { "Color", "80FF0000" } });
    object.Init("R", "Room", ini, "");
    // These three calls move the object away from its defaults, so that the checks after Reset
    // would fail if it left the inventory flag, the angle or the pause untouched.
    object.SetInInventory(true);
    object.SetAngle(1);
    object.PauseAnim(true);
    // Drops what the setup recorded, leaving Reset's own calls for the comparison.
    object.calls.clear();
    object.Reset();

    // The whole list is compared, so an extra, missing or swapped call fails. The entry is plain
    // SetZoom because the default position is already the corner for the default zoom: keeping the
    // centre would shift the (7, -3) that SetPosition has just set.
    EXPECT_EQ(object.calls,
        (std::vector<std::string> { "SetPosition", "SetColor", "SetAlpha", "SetZoom",
            "SetInInventory", "SetAngle", "SetPivot", "PlayAnim", "PauseAnim" }));
    EXPECT_EQ(object.GetPosition(), aVector2(7, -3));
    EXPECT_EQ(object.GetColor(), 0x80FF0000u);
    EXPECT_EQ(object.GetAlpha(), 1.f);
    EXPECT_EQ(object.GetZoom(), aVector2(2, 2));
    // Half the zoomed size: the whole unzoomed size at default zoom 2.
    EXPECT_EQ(object.GetPivot(), aVector2(30, 20));
    EXPECT_FALSE(object.IsInInventory());
    EXPECT_EQ(object.GetAngle(), 0.f);
    EXPECT_FALSE(object.IsPaused());
}

TEST(SpyObjectAlpha, OutOfRangeIsLoggedAndKept)
{
    // Both limits are allowed. A value outside them is reported once but still stored as given,
    // neither clamped nor dropped, so callers can't rely on the setter to keep alpha in range. A
    // NaN fails both comparisons in the assertion and is therefore logged too.
    const struct {
        float alpha;
        bool logged;
    } cases[] = {
        { 0.f, false },
        { 1.f, false },
        { 0.5f, false },
        { 1.5f, true },
        { -0.01f, true },
        { std::numeric_limits<float>::quiet_NaN(), true },
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the counts separate, so every case expects 0 or 1
        // lines.
        vexo_test::LogCapture log;
        CSpyObject object;
        object.SetAlpha(c.alpha);
        EXPECT_EQ(log.count(kAlphaAssert), c.logged ? 1u : 0u) << c.alpha;
        EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u) << c.alpha;
        // A NaN is unequal even to itself, so the equality check used for the other values would
        // fail here.
        if (std::isnan(c.alpha)) {
            EXPECT_TRUE(std::isnan(object.GetAlpha()));
        } else {
            EXPECT_EQ(object.GetAlpha(), c.alpha);
        }
    }
}

TEST(SpyObjectCopy, CopiesSettingsAndCurrentValuesButNotFolderOrPause)
{
    CSpyObject source;
    const auto ini = sectionWith(
        { { "X", "5" }, { "Y", "6" }, { "Width", "40" }, { "Height", "30" }, { "ZoomX", "1.5" },
            { "Color", "11223344" }, { "AlphaClick", "77" }, { "BlendMode", "256" } });
    source.Init("Src", "Hall", ini, "rooms/hall/");
    source.Reset();
    // From here the current values differ from the defaults, so the test can tell whether CopyFrom
    // takes both sets or fills one from the other.
    source.SetPosition(1, 2);
    source.SetZoom(3, 4, false);
    source.SetColor(0xAABBCCDD);
    source.SetAlpha(0.25f);
    source.SetAngle(0.5f);
    source.SetPivot(8, 9);
    source.SetInInventory(true);
    source.PauseAnim(true);

    CSpyObject copy;
    const auto other = sectionWith({ { "X", "0" }, { "Y", "0" } });
    // The target gets its own name, room and position first, to prove that the copy replaces
    // values already there.
    copy.Init("Dst", "Other", other, "rooms/other/");
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetName(), "Src");
    EXPECT_EQ(copy.GetRoomName(), "Hall");
    EXPECT_EQ(copy.GetDefaultPosition(), aVector2(5, 6));
    // The section has no ZoomY, so that axis of the default is 1.
    EXPECT_EQ(copy.GetDefaultZoom(), aVector2(1.5f, 1));
    EXPECT_EQ(copy.GetDefaultColor(), 0x11223344u);
    EXPECT_EQ(copy.GetAlphaClick(), 77);
    EXPECT_EQ(copy.GetBlendMode(), 256);
    // The size follows the current zoom (3, 4) and not the default one: 40 x 3 = 120 and 30 x 4 =
    // 120.
    EXPECT_EQ(copy.GetWidth(), 120.f);
    EXPECT_EQ(copy.GetHeight(), 120.f);
    // The pause state isn't part of the copy, so it is matched by hand before the two snapshots
    // are compared.
    copy.PauseAnim(source.IsPaused());
    EXPECT_EQ(Snapshot(copy), Snapshot(source));

    // An object that was never paused stays unpaused after copying from a paused source.
    CSpyObject fresh;
    fresh.CopyFrom(source);
    EXPECT_FALSE(fresh.IsPaused());

    const Snapshot before(source);
    // Copying an object onto itself must leave it as it was, name included.
    source.CopyFrom(source);
    EXPECT_EQ(Snapshot(source), before);
    EXPECT_EQ(source.GetName(), "Src");
}

// ---- Init -----------------------------------------------------------------------------------

TEST(SpyObjectInit, KeyDefaults)
{
    vexo_test::LogCapture log;
    CSpyObject object;
    const auto ini = sectionWith({ { "X", "12" }, { "Y", "34" } });
    object.Init("Lamp", "Hall", ini, "folder/");
    // Leaving out the optional keys is normal and logs nothing. X and Y are given because a
    // missing position is reported.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(object.GetName(), "Lamp");
    EXPECT_EQ(object.GetRoomName(), "Hall");
    EXPECT_EQ(object.GetDefaultPosition(), aVector2(12, 34));
    EXPECT_EQ(object.GetDefaultZoom(), aVector2(1, 1));
    EXPECT_EQ(object.GetDefaultColor(), 0xFFFFFFFFu);
    EXPECT_EQ(object.GetAlphaClick(), 1);
    EXPECT_EQ(object.GetBlendMode(), 0);
    // Init sets no current value.
    EXPECT_EQ(object.GetPosition(), aVector2(0, 0));
    object.Reset();
    EXPECT_EQ(object.GetPosition(), aVector2(12, 34));
    // Without Width and Height the object has no size, so its rectangle is empty but still placed
    // at the default position.
    EXPECT_EQ(object.GetRect(), aRect(12, 34, 0, 0));
}

TEST(SpyObjectInit, ReadsEveryKey)
{
    CSpyObject object;
    const auto ini = sectionWith({ { "X", "-5" }, { "Y", "6" }, { "Width", "30" },
        { "Height", "20" }, { "AlphaClick", "200" }, { "ZoomX", "0.5" }, { "ZoomY", "2.25" },
        { "Color", "80ff0010" }, { "BlendMode", "257" } });
    object.Init("Lamp", "Hall", ini, "");
    // GetWidth and GetHeight use the current zoom, so the defaults have to be applied first: 30 x
    // 0.5 = 15 and 20 x 2.25 = 45.
    object.Reset();
    EXPECT_EQ(object.GetDefaultPosition(), aVector2(-5, 6));
    EXPECT_EQ(object.GetDefaultZoom(), aVector2(0.5f, 2.25f));
    EXPECT_EQ(object.GetDefaultColor(), 0x80FF0010u);
    EXPECT_EQ(object.GetAlphaClick(), 200);
    EXPECT_EQ(object.GetBlendMode(), 257);
    EXPECT_EQ(object.GetWidth(), 15.f);
    EXPECT_EQ(object.GetHeight(), 45.f);
}

TEST(SpyObjectInit, MissingPositionIsLoggedByTheReaderAndReadsZero)
{
    vexo_test::LogCapture log;
    CSpyObject object;
    const auto ini = sectionWith({ { "Y", "9" } });
    object.Init("Lamp", "Hall", ini, "");
    // The count of one together with a total of one line shows that X is reported once and that
    // nothing else complains. Y is still read, giving (0, 9).
    EXPECT_EQ(log.count("aOptionsFile. Cannot find key \"X\" in current section!"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(object.GetDefaultPosition(), aVector2(0, 9));
}

TEST(SpyObjectInit, ZoomThatIsNotAWholeNumberIsLoggedAndStaysOne)
{
    // Whole means that the complete text has to be a number, not that it has to be an integer:
    // 1.75 passes, while 1.5x fails on its last character. Empty text, nan, inf and 1e99, which is
    // too large for a float, fail as well and leave the default of 1.
    const struct {
        const char* value;
        float zoom;
        bool logged;
    } cases[] = {
        { "1.75", 1.75f, false },
        { "3", 3.f, false },
        { "abc", 1.f, true },
        { "1.5x", 1.f, true },
        { "", 1.f, true },
        { "nan", 1.f, true },
        { "inf", 1.f, true },
        { "1e99", 1.f, true },
    };
    for (const auto& c : cases) {
        vexo_test::LogCapture log;
        CSpyObject object;
        const auto ini
            = sectionWith({ { "X", "0" }, { "Y", "0" }, { "ZoomX", c.value }, { "ZoomY", "2" } });
        object.Init("Lamp", "Hall", ini, "");
        // ZoomY is 2 in each case, so a rejected ZoomX must not stop the other axis from being
        // read.
        EXPECT_EQ(object.GetDefaultZoom(), aVector2(c.zoom, 2)) << c.value;
        EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u) << c.value;
        if (c.logged) {
            // The line has to name both the object and the key, so that the bad entry can be found
            // from the log.
            EXPECT_TRUE(log.contains("'Lamp'") && log.contains("ZoomX")) << c.value;
        }
    }
}

// Colour and zoom text read as scanf's "%x" and a whole-value strtof read it, on odd text too:
// blanks, signs, prefixes, overflow, text after the number, nothing at all.
TEST(SpyObjectInit, ColorAndZoomReadAsScanfAndStrtofDo)
{
    // The last entry holds a zero byte between two digits, with its length given so that the
    // string doesn't end there. Its literal is split because \02 would be read as one octal
    // escape. Parsing stops after the first digit: the colour is 1, but the zoom is refused
    // because only one of three characters was used.
    std::vector<std::string> values { "", " ", "\t\n", "0", "ff808080", "FF808080", "0x1A", "0X1a",
        "0x", "0xg", "-0x", "x1", "-", "+", "+-1", "-1", "-ff", "+ff", " \t12ab", "\v\f\r7",
        "12 34", "1.5", "1e3", "ffffffff", "100000000", "123456789abcdef0", "ffffffffffffffff",
        "10000000000000000", "-10000000000000000", "00000000000000000000ff", "g", "nan", "inf",
        "-inf", "infinity", "0x1p3", "0x1.8", "+1.5", " 1.5", "1.5 ", ".5", "5.", ".", "-.5", "-0",
        "-0.0", "1e38", "1e39", "-1e39", "1e-38", "1e-46", "1e-50", "3.4028235e38", "0.1",
        "0.30000001", "16777217", "123456789012345678901234", "1234567890123456789012345",
        "0.00000000000000000000001", "0.0000000000000000000001", "-99999999999999999999999", "1..5",
        "1.5.", "--1", "1-", "00012.50", "9999999999999999999999.9",
        std::string("1\0"
                    "2",
            3) };
    // And every joining of some beginnings, numbers and endings.
    for (const char* head : { "", " ", "-", "+", "0x", " -0X", "00" })
        for (const char* body :
            { "0", "7f", "80ff0010", "fffffffff", "1.25", "1e5", "0.5e-3", "abc" })
            for (const char* tail : { "", "z", " ", ".5", "e" })
                values.push_back(std::string(head) + body + tail);
    for (const std::string& value : values) {
        // The C library works out the expected colour. When sscanf converts nothing, the expected
        // value is opaque white, the same default a missing key gives.
        unsigned int scanned = 0xFFFFFFFF;
        const uint32_t color
            = std::sscanf(value.c_str(), "%x", &scanned) == 1 ? scanned : 0xFFFFFFFFu;
        char* end = nullptr;
        // strtof sets errno on a range error but doesn't clear it on success, so a leftover from
        // an earlier value would spoil this one.
        errno = 0;
        const float number = std::strtof(value.c_str(), &end);
        // Each condition rejects something the others let through. Empty text ends where it
        // starts, so it would pass the end check; 1e39 is consumed in full but overflows; inf and
        // nan parse without a range error, and the last test catches them.
        const bool whole = !value.empty() && end == value.c_str() + value.size() && errno != ERANGE
            && std::isfinite(number);

        vexo_test::LogCapture log;
        CSpyObject object;
        auto ini = sectionWith({ { "X", "0" }, { "Y", "0" } });
        // Set after the section is built and passed as std::string, because a plain C string would
        // end at the zero byte in one of the values.
        ini.Set("Color", value);
        ini.Set("ZoomX", value);
        object.Init("Lamp", "Hall", ini, "");
        EXPECT_EQ(object.GetDefaultColor(), color) << '"' << value << '"';
        // Bit for bit: the sign of a zero counts.
        const float zoom = whole ? number : 1.f;
        // The default is compared as read, so a text of -1 must give -1 here. The clamp to 0
        // belongs to SetZoom, not to reading the key.
        const float read = object.GetDefaultZoom().x;
        EXPECT_EQ(std::memcmp(&read, &zoom, sizeof zoom), 0)
            << '"' << value << "\" " << read << " != " << zoom;
        // A value with a line break in it breaks the logged line too.
        EXPECT_EQ(log.count("of key 'ZoomX' is not a number"), whole ? 0u : 1u)
            << '"' << value << '"';
    }
}

// ---- Save payload ---------------------------------------------------------------------------

TEST(SpyObjectPayload, GoldenBytesAndRoundTrip)
{
    RectAt object(0, 0, 10, 10);
    // Each field gets a value unlike its default, and the two floats of a pair differ, so swapped
    // or skipped fields show up in the bytes.
    object.SetPosition(1.5f, -2);
    object.SetZoom(2, 0.5f, false);
    object.SetColor(0x80FF0010);
    object.SetAlpha(0.25f);
    object.SetAngle(1);
    object.SetPivot(3, 4);
    object.SetInInventory(true);
    object.PauseAnim(true);

    SaveLoadSystem system;
    aByteWriter out;
    object.SaveSelf(system, out);
    // Fixes the saved layout: nine 4-byte values, low byte first, then two flag bytes, 38 in all.
    // For example, 1.5 is 0x3FC00000 and is stored as 00 00 C0 3F. Reordering or resizing a field
    // would make existing payloads unreadable.
    const std::vector<uint8_t> golden = {
        0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0, // position
        0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x3F, // zoom
        0x10, 0x00, 0xFF, 0x80, // colour
        0x00, 0x00, 0x80, 0x3E, // alpha
        0x00, 0x00, 0x80, 0x3F, // angle
        0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x80, 0x40, // pivot
        0x01, 0x01, // in inventory, paused
    };
    ASSERT_EQ(golden.size(), CSpyObject::kPayloadSize);
    EXPECT_EQ(std::vector<uint8_t>(out.data(), out.data() + out.size()), golden);

    // Starts at another position than the saved object, so equal snapshots must come from the
    // loaded bytes.
    RectAt loaded(50, 60, 10, 10);
    aByteReader in(out.data(), out.size());
    loaded.LoadSelf(system, in);
    EXPECT_FALSE(in.failed());
    // The reader must end exactly at the end of the payload, or whatever follows it in a stream
    // would be read from the wrong place. SkipPayload has to advance by the same amount.
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(Snapshot(loaded), Snapshot(object));
    // Loading sets no default.
    EXPECT_EQ(loaded.GetDefaultPosition(), aVector2(50, 60));

    aByteReader skip(out.data(), out.size());
    EXPECT_TRUE(loaded.SkipPayload(skip));
    EXPECT_EQ(skip.remaining(), 0u);
}

// A flag byte is 0 or 1: any other value refuses the payload, the object as it was; the numbers
// beside the flags come back byte for byte (a zoom below 0 aside, which loads as 0).
TEST(SpyObjectPayload, AFlagByteNeitherZeroNorOneIsRefused)
{
    SaveLoadSystem system;
    std::vector<uint8_t> bytes(CSpyObject::kPayloadSize);
    // Fills the nine 4-byte values, bytes 0 to 35, with a different value in each byte, so any
    // mix-up of order is visible. The high bytes of both zooms, 0x34 and 0x30, have the sign bit
    // clear, so clamping doesn't alter them.
    for (size_t i = 0; i < 36; ++i)
        bytes[i] = static_cast<uint8_t>(0x3F - i); // small, ordinary floats
    // The high byte of the pivot's y. With 0x1D below it the exponent is 254, one short of the
    // pattern for infinity and NaN, so this is a huge negative number that must still come back
    // unchanged.
    bytes[35] = 0xFF;
    bytes[36] = 1;
    bytes[37] = 0;
    {
        RectAt object(0, 0, 10, 10);
        aByteReader in(bytes.data(), bytes.size());
        object.LoadSelf(system, in);
        ASSERT_FALSE(in.failed());
        EXPECT_TRUE(object.IsInInventory());
        EXPECT_FALSE(object.IsPaused());
        aByteWriter out;
        object.SaveSelf(system, out);
        EXPECT_EQ(std::vector<uint8_t>(out.data(), out.data() + out.size()), bytes);
    }
    for (const uint8_t value : { uint8_t(0x02), uint8_t(0x7F), uint8_t(0x80), uint8_t(0xFF) }) {
        // Bytes 36 and 37 are the inventory and pause flags. A bad byte 37 comes after 37 good
        // ones, so the object can stay unchanged only if nothing is assigned before the last byte
        // has been checked.
        for (const size_t flag : { size_t(36), size_t(37) }) {
            std::vector<uint8_t> bad = bytes;
            bad[flag] = value;
            RectAt object(50, 60, 10, 10);
            const Snapshot before(object);
            aByteReader in(bad.data(), bad.size());
            object.LoadSelf(system, in);
            EXPECT_TRUE(in.failed()) << "byte " << flag << " holding " << int(value);
            EXPECT_EQ(Snapshot(object), before);
            // Skipping applies the same flag check as loading, so a payload that can't be loaded
            // can't be skipped either.
            aByteReader skip(bad.data(), bad.size());
            EXPECT_FALSE(object.SkipPayload(skip)) << "byte " << flag << " holding " << int(value);
        }
    }
}

TEST(SpyObjectPayload, ShortPayloadChangesNothing)
{
    RectAt source(1, 2, 10, 10);
    source.SetZoom(3, 3, false);
    SaveLoadSystem system;
    aByteWriter out;
    source.SaveSelf(system, out);

    RectAt object(50, 60, 10, 10);
    const Snapshot before(object);
    // One byte short means that only the pause flag is absent. The position and zoom are complete
    // and differ from the object's own, so a load that assigned values as it read them would
    // change the snapshot.
    aByteReader in(out.data(), CSpyObject::kPayloadSize - 1);
    object.LoadSelf(system, in);
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(Snapshot(object), before);

    aByteReader skip(out.data(), CSpyObject::kPayloadSize - 1);
    EXPECT_FALSE(object.SkipPayload(skip));
}
