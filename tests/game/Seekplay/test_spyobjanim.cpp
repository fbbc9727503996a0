/*
 * Runs the frame animation object and the compound animation object through playback, sizing, hit
 * testing, drawing, copying and saving. A shared fixture writes small images and ini files and
 * loads them into the room's managers, and the tests then build objects that look up those
 * animations by name. Most playback checks call Reset first, advance time with Update and read the
 * frame from the object's own copy of the animation. Payload checks compare exact bytes, load them
 * into a second object, and confirm that damaged records are refused without changing the target.
 * Expected pixels, frames and offsets are worked out by hand from the fixture's images, speeds and
 * record layouts, so a change there has to be carried into the tests.
 */
#include "Seekplay/SpyObjAdvAnim.h"
#include "Seekplay/SpyObjAnimation.h"

#include "gfx/a_advanim.h"
#include "gfx/a_anim.h"
#include "gfx/a_animmanager.h"
#include "spyobj_media_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Green byte of an opaque pixel.
int green(uint32_t argb)
{
    // Only green is extracted because the strip's frames differ in that channel alone, which lets
    // a blended pixel be compared with a tolerance.
    return int((argb >> 8) & 0xFF);
}

// The room's resources: the 32x8 image "strip" holds four 8x8 frames, frame k green 0x30 (k + 1),
// its left four columns opaque and its right four at alpha 0x40; the 8x4 image "badge" holds two
// 4x4 white icon frames, opaque in their top two rows and at alpha 0x20 below.
//
// Frame animations, 0.1 s a frame: "door" (the strip) with the icon "door_icon" (the badge);
// "plain" (the strip, looping in reverse, no icon).
// Compound animations, 10 frames a second: "walk" (the strip, once, no AutoStart) with the icon
// "walk_icon" (the badge, AutoStart); "idle" (the strip, endless, AutoStart); "back" (the strip,
// reversed, no icon).
class SpyObjAnimTest : public vexo_test::SpyObjMediaTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the steps below work through members this class
        // inherits, such as m_res and m_dir.
        SpyObjMediaTest::SetUp();
        loadImage("strip", 32, 8, [](uint32_t x, uint32_t) {
            // Both values depend on x only. For x = 13, 13 % 8 = 5 gives alpha 0x40 and 13 / 8 = 1
            // gives green 0x60, so the pixel is 0x40006000.
            const uint32_t alpha = x % 8 < 4 ? 0xFFu : 0x40u;
            // Green stays within its byte for up to five frames (0x30 * 5 = 0xF0); a sixth would
            // carry into red.
            return alpha << 24 | (0x30u * (x / 8 + 1)) << 8;
        });
        loadImage("badge", 8, 4,
            [](uint32_t, uint32_t y) { return (y < 2 ? 0xFF000000u : 0x20000000u) | 0xFFFFFFu; });
        // An icon is tied to its animation by name alone: the main name plus "_icon". "plain" has
        // no such section, which makes it the case without an icon. The animations are loaded
        // under kRoom, the same room the tests pass when they look them up.
        m_res->GetAnimManager()->LoadFile(
            m_dir.write("animations.ini",
                "[door]\nTextureName = strip\nRectFirstSprite = 0 0 8 8\nFramesCount = 4\n"
                "AnimSpeed = 0.1\n"
                "[door_icon]\nTextureName = badge\nRectFirstSprite = 0 0 4 4\nFramesCount = 2\n"
                "AnimSpeed = 0.1\n"
                "[plain]\nTextureName = strip\nRectFirstSprite = 0 0 8 8\nFramesCount = 4\n"
                "AnimSpeed = 0.1\nAnimMode = 3\n"),
            kRoom);
        // Shared by three of the files below and appended last in each, because it opens sections
        // of its own: a general key placed after it would fall under [run].
        const std::string strip
            = "[_Play_]\nrun = (Fps=10)\n[run]\nTexture = strip\nAutoFrames = 4\n";
        m_dir.write("adv/walk.ini", "[_General_]\nWidth = 8\nHeight = 8\n" + strip);
        m_dir.write("adv/walk_icon.ini",
            "[_General_]\nWidth = 4\nHeight = 4\nAutoStart = 1\n"
            "[_Play_]\nb = (Fps=10)\n[b]\nTexture = badge\nAutoFrames = 2\n");
        m_dir.write("adv/idle.ini",
            "[_General_]\nWidth = 8\nHeight = 8\nAutoStart = 1\nNLoops = 0\n" + strip);
        m_dir.write("adv/back.ini", "[_General_]\nWidth = 8\nHeight = 8\nReverse = 1\n" + strip);
        for (const char* name : { "walk", "walk_icon", "idle", "back" })
            m_res->GetAdvAnimManager()->LoadFile(m_dir.path() + "adv/", name, kRoom);
        // A fatal failure in SetUp keeps the test body from running, so a failed load shows up
        // here and not as a string of misleading frame or pixel mismatches.
        ASSERT_TRUE(m_res->GetAdvAnimManager()->Exists("walk_icon", kRoom));
    }

    // Puts the object at (10, 20), the corner that the hit-test coordinates are counted from.
    // Extra keys are appended after the position; tests that need another position call make
    // directly.
    std::unique_ptr<CSpyObjAnimation> anim(const std::string& name, const std::string& keys = "")
    {
        return make<CSpyObjAnimation>(name, "X = 10\nY = 20\n" + keys);
    }
    std::unique_ptr<CSpyObjAdvAnim> adv(const std::string& name, const std::string& keys = "")
    {
        return make<CSpyObjAdvAnim>(name, "X = 10\nY = 20\n" + keys);
    }
};

// --- Registration
// ---------------------------------------------------------------------------------

TEST(SpyObjKinds, EveryMediaKindIsRegisteredUnderItsKey)
{
    for (const char* key : { "animation", "adv_animation", "particles", "video" }) {
        // The unique_ptr takes ownership of the object the factory returns, so each one is freed
        // at the end of its pass.
        std::unique_ptr<CSpyObject> object(aObjFactory<CSpyObject>::Create(key));
        // Fatal, because the next check dereferences the pointer.
        ASSERT_NE(object, nullptr) << key;
        EXPECT_EQ(object->GetClassName(), key);
    }
}

// --- Frame animations
// -----------------------------------------------------------------------------

TEST_F(SpyObjAnimTest, AnimationCopiesTheRoomsAnimationAndItsIcon)
{
    auto door = anim("door");
    ASSERT_NE(door->GetAnim(), nullptr);
    // The object plays its own copy, so advancing it cannot move the room's animation or another
    // object made from it.
    EXPECT_NE(door->GetAnim(), m_res->GetAnimManager()->GetAnim("door", kRoom)) << "an own copy";
    EXPECT_EQ(door->GetFrameCount(), 4);
    EXPECT_TRUE(door->HasIcon());
    EXPECT_EQ(door->GetIconAnim()->getFrameCount(), 2);

    // Starts after "door" is made, so the log can hold only what creating "plain" writes.
    vexo_test::LogCapture log;
    auto plain = anim("plain");
    EXPECT_FALSE(plain->HasIcon());
    EXPECT_TRUE(log.lines().empty()) << "a missing icon is not an error";
}

TEST_F(SpyObjAnimTest, MissingAnimationsDrawAndHitNothing)
{
    // The capture has to exist before the objects do: the lookup messages are checked before Reset
    // or Update is called, so they must come from creation.
    vexo_test::LogCapture log;
    // With AlphaClick 0 the pixel's alpha cannot cause a miss, so a miss at the object's own
    // position comes from there being no frame to hit.
    auto ghost = anim("ghost", "AlphaClick = 0\n");
    auto shade = adv("shade", "AlphaClick = 0\n");
    EXPECT_TRUE(log.contains("AnimManager. Cannot find animation: ghost"));
    EXPECT_TRUE(log.contains("aAdvAnimManager. Cannot find animation: shade"));
    // The casts give the braced list a single element type; with two different pointer types the
    // loop could not deduce one.
    for (CSpyObject* object :
        { static_cast<CSpyObject*>(ghost.get()), static_cast<CSpyObject*>(shade.get()) }) {
        object->Reset();
        object->Update(1.f);
        EXPECT_EQ(object->GetWidth(), 0.f);
        EXPECT_EQ(object->GetHeight(), 0.f);
        EXPECT_FALSE(object->HitTest(10, 20));
        EXPECT_FALSE(object->IsAnimPlaying());
        const std::vector<uint32_t> pixels = draw(*object);
        // Opaque black is the untouched background, the same value the drawing tests expect just
        // outside a frame.
        EXPECT_EQ(at(pixels, 10, 20), 0xFF000000u);
    }
    // A missing animation still fills its part of the record, so the length equals the form
    // without an icon.
    EXPECT_EQ(payload(*ghost).size(), CSpyObjAnimation::kPayloadSize);
    EXPECT_EQ(payload(*shade).size(), CSpyObjAdvAnim::kPayloadSize);
}

TEST_F(SpyObjAnimTest, PlayAnimRewindsAndReverseModeStartsAtTheLastFrame)
{
    auto door = anim("door");
    door->Reset();
    EXPECT_EQ(door->GetAnim()->getFrame(), 0);
    EXPECT_TRUE(door->IsAnimPlaying());
    // 0.25 s at 0.1 s a frame completes two steps, so frame 0 becomes frame 2.
    door->Update(0.25f);
    EXPECT_EQ(door->GetAnim()->getFrame(), 2);

    auto plain = anim("plain"); // AnimMode 3: loop and reverse
    plain->Reset();
    EXPECT_EQ(plain->GetAnim()->getFrame(), 3);
    plain->Update(0.1f);
    EXPECT_EQ(plain->GetAnim()->getFrame(), 2);

    // The flags take effect at the next play, for the icon as well.
    door->SetAnimFlags(aAnim::kLoop | aAnim::kReverse);
    // Still the frame reached before the flags changed: setting them does not rewind.
    EXPECT_EQ(door->GetAnim()->getFrame(), 2);
    door->PlayAnim();
    // Reverse starts each animation at its own last frame: 3 of the strip's four, 1 of the badge's
    // two.
    EXPECT_EQ(door->GetAnim()->getFrame(), 3);
    EXPECT_EQ(door->GetIconAnim()->getFrame(), 1);
    EXPECT_EQ(door->GetIconAnim()->getInitMode(), aAnim::kLoop | aAnim::kReverse);

    door->SetFrame(1);
    EXPECT_EQ(door->GetAnim()->getFrame(), 1);
    EXPECT_EQ(door->GetAnim()->getFrameTicks(), 1);
}

TEST_F(SpyObjAnimTest, AnimationStandsWhilePausedAndTheIconRunsOnlyInInventory)
{
    auto door = anim("door");
    door->Reset();
    door->PauseAnim(true);
    // A paused object does not count as playing, even though its animation has not run out.
    EXPECT_FALSE(door->IsAnimPlaying());
    door->Update(0.25f);
    EXPECT_EQ(door->GetAnim()->getFrame(), 0);

    door->PauseAnim(false);
    door->Update(0.1f);
    EXPECT_EQ(door->GetAnim()->getFrame(), 1);
    // The main animation has moved on while the icon stands at 0, because the object is not in
    // inventory yet.
    EXPECT_EQ(door->GetIconAnim()->getFrame(), 0);
    door->SetInInventory(true);
    door->Update(0.1f);
    EXPECT_EQ(door->GetAnim()->getFrame(), 2);
    EXPECT_EQ(door->GetIconAnim()->getFrame(), 1);

    // A run without loop ends, and the object no longer counts as playing.
    door->SetAnimFlags(0);
    door->PlayAnim();
    // One second outlasts the four frames of 0.1 s, so the run is certain to be over.
    door->Update(1.f);
    EXPECT_FALSE(door->IsAnimPlaying());
}

TEST_F(SpyObjAnimTest, SizesFollowTheZoomAndTheIconIsUnscaledInInventory)
{
    // The two zooms differ so that swapped axes would show: 8 * 2 = 16 wide and 8 * 3 = 24 high,
    // with the pivot at half of each.
    auto door = anim("door", "ZoomX = 2\nZoomY = 3\n");
    auto plain = anim("plain", "ZoomX = 2\nZoomY = 3\n");
    auto walk = adv("walk", "ZoomX = 2\nZoomY = 3\n");
    auto back = adv("back", "ZoomX = 2\nZoomY = 3\n");
    for (CSpyObject* object :
        { static_cast<CSpyObject*>(door.get()), static_cast<CSpyObject*>(plain.get()),
            static_cast<CSpyObject*>(walk.get()), static_cast<CSpyObject*>(back.get()) }) {
        SCOPED_TRACE(object->GetName());
        object->Reset();
        EXPECT_EQ(object->GetWidth(), 16.f);
        EXPECT_EQ(object->GetHeight(), 24.f);
        EXPECT_EQ(object->GetPivot().x, 8.f);
        EXPECT_EQ(object->GetPivot().y, 12.f);
        object->SetInInventory(true);
        // "door" and "walk" fall back to the 4x4 icon, "plain" and "back" to their own 8x8 frame;
        // the zoom applies to neither.
        const float side = object->HasIcon() ? 4.f : 8.f;
        EXPECT_EQ(object->GetWidth(), side);
        EXPECT_EQ(object->GetHeight(), side);
    }
}

// One probe at the point: the neighbours of the image kind are not tried, so one pixel outside
// the frame misses even with AlphaClick 0.
struct ProbeCase {
    const char* keys;
    bool inventory;
    // Handed to SetAlpha. It is separate from the alpha byte of the Color key, and a factor of 0
    // must not stop a hit.
    float alpha;
    int x, y;
    bool hit;
};

// A pixel counts when its alpha reaches AlphaClick: 0x40 is 64, so 64 hits and 65 misses. The
// limit 255 is the exception, missing even an opaque pixel. With zoom 2, x = 17 is offset 7, which
// halves to column 3 and is opaque, while x = 18 halves to column 4 at alpha 0x40. In inventory, y
// = 21 reads icon row 1, opaque, and y = 22 reads row 2 at alpha 0x20.
const ProbeCase kProbeCases[] = {
    // AlphaClick 0: the rectangle (10..17, 20..27), edges left and top inclusive.
    { "AlphaClick = 0\n", false, 1.f, 10, 20, true },
    { "AlphaClick = 0\n", false, 1.f, 17, 27, true },
    { "AlphaClick = 0\n", false, 1.f, 18, 20, false },
    { "AlphaClick = 0\n", false, 1.f, 9, 20, false },
    { "AlphaClick = 0\n", false, 1.f, 10, 19, false },
    { "AlphaClick = 0\n", false, 1.f, 10, 28, false },
    // Pixel alpha: opaque left half, 0x40 on the right.
    { "AlphaClick = 128\n", false, 1.f, 13, 24, true },
    { "AlphaClick = 128\n", false, 1.f, 14, 24, false },
    { "AlphaClick = 64\n", false, 1.f, 14, 24, true },
    { "AlphaClick = 65\n", false, 1.f, 14, 24, false },
    { "AlphaClick = 255\n", false, 1.f, 13, 24, false },
    // Scaled by the colour's alpha byte, not by the alpha factor.
    { "AlphaClick = 1\nColor = 00FFFFFF\n", false, 1.f, 13, 24, false },
    { "AlphaClick = 127\nColor = 80FFFFFF\n", false, 1.f, 13, 24, true },
    { "AlphaClick = 128\nColor = 7FFFFFFF\n", false, 1.f, 13, 24, false },
    { "AlphaClick = 128\n", false, 0.f, 13, 24, true },
    // Zoom 2: the rectangle (10..25, 20..35), pixels at half the offset.
    { "AlphaClick = 128\nZoomX = 2\nZoomY = 2\n", false, 1.f, 17, 20, true },
    { "AlphaClick = 128\nZoomX = 2\nZoomY = 2\n", false, 1.f, 18, 20, false },
    { "AlphaClick = 0\nZoomX = 2\nZoomY = 2\n", false, 1.f, 25, 35, true },
    { "AlphaClick = 0\nZoomX = 2\nZoomY = 2\n", false, 1.f, 26, 35, false },
    // In inventory: the icon's 4x4 at scale 1, whatever the zoom and the colour.
    { "AlphaClick = 128\nZoomX = 2\nZoomY = 2\n", true, 1.f, 13, 21, true },
    { "AlphaClick = 128\nZoomX = 2\nZoomY = 2\n", true, 1.f, 13, 22, false },
    { "AlphaClick = 0\nZoomX = 2\nZoomY = 2\n", true, 1.f, 14, 20, false },
    { "AlphaClick = 128\nColor = 00FFFFFF\n", true, 1.f, 10, 20, true },
};

TEST_F(SpyObjAnimTest, BothAnimationKindsTestOnePixelAtThePoint)
{
    for (const ProbeCase& c : kProbeCases) {
        SCOPED_TRACE(testing::Message() << c.keys << "inventory " << c.inventory << " alpha "
                                        << c.alpha << " at " << c.x << ", " << c.y);
        // Built anew for each row, since the keys are read when the object is made.
        auto door = anim("door", c.keys);
        auto walk = adv("walk", c.keys);
        for (CSpyObject* object :
            { static_cast<CSpyObject*>(door.get()), static_cast<CSpyObject*>(walk.get()) }) {
            object->Reset();
            // Inventory state and alpha are set after Reset, so the row's values are the last ones
            // applied before the probe.
            object->SetInInventory(c.inventory);
            object->SetAlpha(c.alpha);
            EXPECT_EQ(object->HitTest(c.x, c.y), c.hit) << object->GetClassName();
        }
    }
}

TEST_F(SpyObjAnimTest, AnimationHitTestFollowsTheRotation)
{
    // The point is turned a quarter about the frame's centre (14, 24) before the pixel is read:
    // (14, 26) reads column 2 (opaque), (14, 22) column 6 (alpha 0x40); unturned, both read
    // column 4.
    auto door = anim("door", "AlphaClick = 128\n");
    door->Reset();
    // The baseline: column 4 has alpha 64, below 128. The same point hits after the turn, so only
    // the rotation can have changed the result.
    EXPECT_FALSE(door->HitTest(14, 26));
    door->SetAngle(float(M_PI / 2));
    EXPECT_TRUE(door->HitTest(14, 26));
    EXPECT_FALSE(door->HitTest(14, 22));
}

TEST_F(SpyObjAnimTest, AnimationDrawsItsFrameWithZoomColourAndBlending)
{
    // At (4, 4) the unscaled frame covers 4 to 11 on both axes, with columns 4 to 7 opaque. The
    // probes take the first pixel, the last opaque column on the last row, and the first column
    // outside.
    auto door = make<CSpyObjAnimation>("door", "X = 4\nY = 4\n");
    door->Reset();
    std::vector<uint32_t> pixels = draw(*door);
    EXPECT_EQ(at(pixels, 4, 4), 0xFF003000u);
    EXPECT_EQ(at(pixels, 7, 11), 0xFF003000u);
    EXPECT_EQ(at(pixels, 12, 4), 0xFF000000u);

    door->SetFrame(2);
    door->SetZoom(2.f, 2.f, false);
    // Frame 2 has green 0x30 * 3 = 0x90. Zoom 2 stretches it over 4 to 19, so 11 is the last
    // opaque column, 19 the last row and 20 the first column outside.
    pixels = draw(*door);
    EXPECT_EQ(at(pixels, 11, 4), 0xFF009000u);
    EXPECT_EQ(at(pixels, 4, 19), 0xFF009000u);
    EXPECT_EQ(at(pixels, 20, 4), 0xFF000000u);

    // The colour's alpha byte times the alpha factor: 0x80 × 0.5.
    door->SetColor(0x80FFFFFF);
    door->SetAlpha(0.5f);
    pixels = draw(*door);
    // Over black, the result is the frame's green times the combined alpha: 144 * 64 / 255 is
    // about 36. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(green(at(pixels, 4, 4)), 0x90 * 0x40 / 255, 1);

    // The object's blend bits are OR-ed in while it draws, and the word is restored after.
    auto additive = make<CSpyObjAnimation>("door", "X = 4\nY = 4\nBlendMode = 1\n");
    additive->Reset();
    // Render is called directly here, so the test opens and closes the scene itself.
    ASSERT_TRUE(server().beginScene());
    // The recorder may already hold blend words from earlier drawing, so only those added after
    // this mark are compared.
    const size_t before = recorder().blendWords.size();
    additive->Render();
    const std::vector<uint32_t> words(
        recorder().blendWords.begin() + long(before), recorder().blendWords.end());
    EXPECT_EQ(words, (std::vector<uint32_t> { 1, 0 }));
    server().endScene();
}

TEST_F(SpyObjAnimTest, IconFormsDrawWhiteAndUnscaled)
{
    // A half-transparent red and a zoom of 2 would both be visible in the result, so opaque white
    // at the original size shows that neither reached the icon.
    const std::string keys = "X = 4\nY = 4\nZoomX = 2\nZoomY = 2\nColor = 80FF0000\n";
    auto door = make<CSpyObjAnimation>("door", keys);
    auto plain = make<CSpyObjAnimation>("plain", keys);
    auto walk = make<CSpyObjAdvAnim>("walk", keys);
    auto back = make<CSpyObjAdvAnim>("back", keys);
    for (CSpyObject* object :
        { static_cast<CSpyObject*>(door.get()), static_cast<CSpyObject*>(walk.get()) }) {
        SCOPED_TRACE(object->GetClassName());
        object->Reset();
        object->SetInInventory(true);
        const std::vector<uint32_t> pixels = draw(*object, true);
        // The 4x4 icon covers 4 to 7, and only its top two rows are opaque. That makes (7, 5) the
        // last opaque pixel and (8, 4) the first one outside.
        EXPECT_EQ(at(pixels, 4, 4), 0xFFFFFFFFu);
        EXPECT_EQ(at(pixels, 7, 5), 0xFFFFFFFFu);
        EXPECT_EQ(at(pixels, 8, 4), 0xFF000000u);
    }
    // Without an icon the main form stands in, white and unscaled.
    for (CSpyObject* object :
        { static_cast<CSpyObject*>(plain.get()), static_cast<CSpyObject*>(back.get()) }) {
        SCOPED_TRACE(object->GetClassName());
        object->Reset();
        // These objects are not put in inventory, so the unscaled white form comes from the flag
        // passed to draw and not from the object's state.
        const std::vector<uint32_t> pixels = draw(*object, true);
        EXPECT_EQ(at(pixels, 4, 4), 0xFF00C000u) << "the last frame: both run in reverse";
        EXPECT_EQ(at(pixels, 12, 4), 0xFF000000u);
    }
}

TEST_F(SpyObjAnimTest, AnimationCopiesAreIndependent)
{
    auto door = anim("door", "ZoomX = 2\n");
    door->Reset();
    door->Update(0.25f);
    CSpyObjAnimation copy;
    // The copy starts out default-constructed with no keys of its own, so its frame, icon and
    // doubled width can only have come from "door".
    copy.CopyFrom(*door);
    ASSERT_NE(copy.GetAnim(), nullptr);
    EXPECT_NE(copy.GetAnim(), door->GetAnim());
    EXPECT_EQ(copy.GetAnim()->getFrame(), 2);
    EXPECT_TRUE(copy.HasIcon());
    EXPECT_EQ(copy.GetWidth(), 16.f);
    // Moves the copy one frame on; "door" staying at 2 shows that the two do not share playback
    // state.
    copy.Update(0.1f);
    EXPECT_EQ(copy.GetAnim()->getFrame(), 3);
    EXPECT_EQ(door->GetAnim()->getFrame(), 2);

    // A copy of an object without an icon has none either.
    auto plain = anim("plain");
    // The target still holds the icon copied from "door", so copying has to remove it and not
    // merely skip it.
    copy.CopyFrom(*plain);
    EXPECT_FALSE(copy.HasIcon());
}

// --- Frame animation payload
// ----------------------------------------------------------------------

TEST_F(SpyObjAnimTest, AnimationPayloadBytes)
{
    auto door = anim("door");
    door->Reset();
    door->Update(0.25f);
    door->SetAnimFlags(aAnim::kLoop | aAnim::kPingPong);
    std::vector<uint8_t> expected = basePayload(*door);
    // Little-endian: two bytes of position (2), four of mode (5, the loop and ping-pong flags just
    // set), one icon flag, then position and mode again for the icon. The icon never ran, so its
    // position is 0, but it carries the new mode too.
    const std::vector<uint8_t> tail
        = { 0x02, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00 };
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(payload(*door), expected);
    // Skipping must step over exactly the bytes that saving wrote, or whatever follows in a stream
    // would be read from the wrong place.
    EXPECT_EQ(skipped(*door, expected), long(CSpyObjAnimation::kPayloadSizeWithIcon));

    auto plain = anim("plain");
    plain->Reset();
    expected = basePayload(*plain);
    // Position 3 is the last frame, where reverse starts; mode 3 is loop and reverse. The record
    // ends at an icon flag of 0, six bytes shorter than with an icon.
    const std::vector<uint8_t> plainTail = { 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00 };
    expected.insert(expected.end(), plainTail.begin(), plainTail.end());
    EXPECT_EQ(payload(*plain), expected);
    EXPECT_EQ(skipped(*plain, expected), long(CSpyObjAnimation::kPayloadSize));
}

TEST_F(SpyObjAnimTest, AnimationPayloadRoundTrips)
{
    auto door = anim("door");
    door->Reset();
    door->SetPosition(3.5f, -2.f);
    door->SetInInventory(true);
    // 0.15 s takes both animations to frame 1, the icon as well because the object is already in
    // inventory.
    door->Update(0.15f);
    door->SetAnimFlags(aAnim::kReverse);
    const std::vector<uint8_t> saved = payload(*door);

    auto loaded = anim("door");
    loaded->Reset();
    ASSERT_TRUE(load(*loaded, saved));
    // Saving again and comparing bytes covers each stored field at once, including those not
    // checked one by one below.
    EXPECT_EQ(payload(*loaded), saved);
    EXPECT_EQ(loaded->GetAnim()->getFrame(), 1);
    EXPECT_EQ(loaded->GetAnim()->getInitMode(), aAnim::kReverse);
    EXPECT_EQ(loaded->GetIconAnim()->getFrame(), 1);
    EXPECT_TRUE(loaded->IsInInventory());

    // Icon bytes in the record are stepped over by an object without an icon.
    auto plain = anim("plain");
    plain->Reset();
    ASSERT_TRUE(load(*plain, saved));
    EXPECT_EQ(plain->GetAnim()->getFrame(), 1);
    EXPECT_FALSE(plain->HasIcon());

    // A record without icon bytes leaves the icon as it was.
    auto other = anim("door");
    other->Reset();
    // In inventory the icon advances to frame 1, so the check below can tell an untouched icon
    // from one that was rewound.
    other->SetInInventory(true);
    other->Update(0.1f);
    // "plain" has just loaded the saved record, so this one carries the reverse mode. The icon
    // still reporting kLoop shows that the main animation's mode was not passed on to it.
    std::vector<uint8_t> noIcon = payload(*plain);
    ASSERT_TRUE(load(*other, noIcon));
    EXPECT_EQ(other->GetIconAnim()->getFrame(), 1);
    EXPECT_EQ(other->GetIconAnim()->getInitMode(), aAnim::kLoop);
}

TEST_F(SpyObjAnimTest, AnimationRefusesPayloadsThatDoNotFit)
{
    auto door = anim("door");
    door->Reset();
    door->Update(0.25f);
    // Position and frame now differ from the target's, so a record applied even in part would
    // alter the target's payload.
    door->SetPosition(1.f, 2.f);
    const std::vector<uint8_t> saved = payload(*door);

    auto target = anim("door");
    target->Reset();
    // The payload serves as a snapshot of the target's saved state, compared again after each
    // refused load.
    const std::vector<uint8_t> before = payload(*target);
    expectEveryTruncationRefused(*target, saved);
    // The icon flag, and the base's flags, each neither 0 nor 1.
    for (const size_t at : { CSpyObjAnimation::kPayloadSize - 1, size_t(36), size_t(37) }) {
        // Starts from the good record each time, so exactly one byte is wrong per pass.
        std::vector<uint8_t> bad = saved;
        bad[at] = 2;
        // Skipping validates the flags just as loading does and reports -1 for a bad one.
        EXPECT_EQ(skipped(*target, bad), -1) << at;
        EXPECT_FALSE(load(*target, bad)) << at;
        // A refused load must leave nothing behind, so a loader has to check the whole record
        // before it changes the object.
        EXPECT_EQ(payload(*target), before) << at;
    }
}

// --- Compound animations
// --------------------------------------------------------------------------

TEST_F(SpyObjAnimTest, CompoundAnimationWithoutAutoStartWaitsPaused)
{
    auto walk = adv("walk");
    EXPECT_FALSE(walk->IsAutoPlay());
    EXPECT_NE(walk->GetAnim(), m_res->GetAdvAnimManager()->GetAnimation("walk", kRoom));
    walk->Reset();
    // With no AutoStart key, Reset pauses the object itself. The animation's own pause flag stays
    // clear, as the payload bytes of "back" show further down.
    EXPECT_TRUE(walk->IsPaused());
    EXPECT_FALSE(walk->IsAnimPlaying());
    walk->Update(0.25f);
    EXPECT_EQ(walk->GetAnim()->GetCurrentFrame(), 0);

    walk->PauseAnim(false);
    EXPECT_TRUE(walk->IsAnimPlaying());
    // At 10 frames a second 0.25 s is two and a half frames, which lands on frame 2.
    walk->Update(0.25f);
    EXPECT_EQ(walk->GetAnim()->GetCurrentFrame(), 2);

    // Reversed, it waits on its last frame.
    auto back = adv("back");
    back->Reset();
    EXPECT_TRUE(back->IsPaused());
    // A reversed animation is wound to its end by Reset, so the waiting object shows frame 3 and
    // not frame 0.
    EXPECT_EQ(back->GetAnim()->GetCurrentFrame(), 3);

    // PlayAnim starts it at once.
    back->PlayAnim();
    EXPECT_TRUE(back->IsAnimPlaying());
    back->Update(0.1f);
    EXPECT_EQ(back->GetAnim()->GetCurrentFrame(), 2);
}

TEST_F(SpyObjAnimTest, CompoundAnimationWithAutoStartPlaysAfterReset)
{
    auto idle = adv("idle");
    EXPECT_TRUE(idle->IsAutoPlay());
    idle->Reset();
    EXPECT_FALSE(idle->IsPaused());
    EXPECT_TRUE(idle->IsAnimPlaying());
    idle->Update(0.15f);
    EXPECT_EQ(idle->GetAnim()->GetCurrentFrame(), 1);
    EXPECT_EQ(idle->GetFrameCount(), 4);

    // The autoplay flag travels with a copy.
    CSpyObjAdvAnim copy;
    copy.CopyFrom(*idle);
    EXPECT_TRUE(copy.IsAutoPlay());
    EXPECT_EQ(copy.GetAnim()->GetCurrentFrame(), 1);
    // Reset decides from the copied flag whether to pause; had the flag been lost, the copy would
    // wait like "walk".
    copy.Reset();
    EXPECT_TRUE(copy.IsAnimPlaying());
}

TEST_F(SpyObjAnimTest, CompoundAnimationIconRunsOnlyInInventory)
{
    auto walk = adv("walk");
    walk->Reset();
    walk->PauseAnim(false);
    walk->Update(0.1f);
    // The icon's file sets AutoStart, yet it has not moved: being out of inventory is what holds
    // it.
    EXPECT_EQ(walk->GetIconAnim()->GetCurrentFrame(), 0);
    walk->SetInInventory(true);
    walk->Update(0.1f);
    EXPECT_EQ(walk->GetAnim()->GetCurrentFrame(), 2);
    EXPECT_EQ(walk->GetIconAnim()->GetCurrentFrame(), 1);
}

TEST_F(SpyObjAnimTest, CompoundAnimationIsNeverRotated)
{
    auto walk = make<CSpyObjAdvAnim>("walk", "X = 4\nY = 4\nAlphaClick = 128\n");
    walk->Reset();
    walk->SetAngle(float(M_PI / 2));
    // The angle is discarded, not just ignored when drawing, so it reads back as 0.
    EXPECT_EQ(walk->GetAngle(), 0.f);
    // Offset 4 is the first column at alpha 0x40, below the limit of 128.
    EXPECT_FALSE(walk->HitTest(8, 4)) << "the unrotated right half stays transparent";

    // The object is still paused from Reset; SetFrame changes the frame without needing it to run.
    walk->SetFrame(2);
    EXPECT_EQ(walk->GetAnim()->GetCurrentFrame(), 2);
    walk->SetZoom(2.f, 2.f, false);
    const std::vector<uint32_t> pixels = draw(*walk);
    EXPECT_EQ(at(pixels, 11, 4), 0xFF009000u);
    EXPECT_EQ(at(pixels, 4, 19), 0xFF009000u);
    EXPECT_EQ(at(pixels, 20, 4), 0xFF000000u);
}

// --- Compound animation payload
// -------------------------------------------------------------------

TEST_F(SpyObjAnimTest, CompoundAnimationPayloadBytes)
{
    auto walk = adv("walk");
    walk->Reset();
    walk->PauseAnim(false);
    walk->Update(0.25f);
    std::vector<uint8_t> expected = basePayload(*walk);
    // main: running, not paused, no ping-pong, forward, frame 2; icon: running, frame 0
    const std::vector<uint8_t> tail = { 1, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0 };
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(payload(*walk), expected);
    // Each animation takes four flag bytes and a four-byte frame, and one icon flag stands between
    // them: 9 bytes after the base without an icon, 17 with one.
    EXPECT_EQ(skipped(*walk, expected), long(CSpyObjAdvAnim::kPayloadSizeWithIcon));

    auto back = adv("back");
    back->Reset();
    expected = basePayload(*back);
    // Running is 1 and paused is 0 although the object is waiting, because that wait belongs to
    // the object and not to its animation. The fourth flag marks reverse, with frame 3 after it.
    const std::vector<uint8_t> backTail = { 1, 0, 0, 1, 3, 0, 0, 0, 0 };
    expected.insert(expected.end(), backTail.begin(), backTail.end());
    EXPECT_EQ(payload(*back), expected);
    EXPECT_EQ(skipped(*back, expected), long(CSpyObjAdvAnim::kPayloadSize));
}

TEST_F(SpyObjAnimTest, CompoundAnimationPayloadRoundTrips)
{
    auto walk = adv("walk");
    walk->Reset();
    walk->PauseAnim(false);
    walk->SetInInventory(true);
    walk->Update(0.25f);
    const std::vector<uint8_t> saved = payload(*walk);

    auto loaded = adv("walk");
    loaded->Reset();
    ASSERT_TRUE(load(*loaded, saved));
    EXPECT_EQ(payload(*loaded), saved);
    EXPECT_EQ(loaded->GetAnim()->GetCurrentFrame(), 2);
    // The icon's two frames ran out: it stands stopped on its last.
    EXPECT_EQ(loaded->GetIconAnim()->GetCurrentFrame(), 1);
    EXPECT_FALSE(loaded->GetIconAnim()->IsPlaying());
    EXPECT_TRUE(loaded->IsAnimPlaying());

    // Reverse and ping-pong come back; a record of an animation that ran out leaves it stopped.
    std::vector<uint8_t> bytes = payload(*walk);
    // Offset of the main animation's first byte, right after the base's part. From here +0 is
    // running, +1 paused, +2 ping-pong, +3 reverse and +4 the low byte of the frame.
    const size_t main = CSpyObject::kPayloadSize;
    bytes[main + 2] = 1;
    bytes[main + 3] = 1;
    bytes[main + 4] = 1;
    ASSERT_TRUE(load(*loaded, bytes));
    EXPECT_TRUE(loaded->GetAnim()->IsPingPong());
    EXPECT_TRUE(loaded->GetAnim()->IsReverse());
    EXPECT_EQ(loaded->GetAnim()->GetCurrentFrame(), 1);
    loaded->Update(0.1f);
    EXPECT_EQ(loaded->GetAnim()->GetCurrentFrame(), 0) << "runs backward";

    // Together with the earlier 0.25 s this passes the 0.4 s that four frames last, and "walk"
    // plays only once.
    walk->Update(1.f);
    ASSERT_FALSE(walk->GetAnim()->IsPlaying());
    bytes = payload(*walk);
    EXPECT_EQ(bytes[main], 0);
    ASSERT_TRUE(load(*loaded, bytes));
    EXPECT_FALSE(loaded->GetAnim()->IsPlaying());
    EXPECT_FALSE(loaded->IsAnimPlaying());

    // A saved pause of the animation itself stops IsAnimPlaying of a running object.
    bytes = saved;
    bytes[main + 1] = 1;
    ASSERT_TRUE(load(*loaded, bytes));
    EXPECT_TRUE(loaded->GetAnim()->IsPlaying());
    EXPECT_TRUE(loaded->GetAnim()->paused);
    EXPECT_FALSE(loaded->IsAnimPlaying());

    // Icon bytes are stepped over by an object without an icon.
    auto back = adv("back");
    back->Reset();
    ASSERT_TRUE(load(*back, saved));
    EXPECT_EQ(back->GetAnim()->GetCurrentFrame(), 2);
    // The direction in the record replaces the Reverse = 1 that "back" got from its own file.
    EXPECT_FALSE(back->GetAnim()->IsReverse());
}

TEST_F(SpyObjAnimTest, CompoundAnimationRefusesPayloadsThatDoNotFit)
{
    auto walk = adv("walk");
    walk->Reset();
    // Unpaused and advanced to frame 2, while the target stays paused on frame 0, so the two
    // states are easy to tell apart.
    walk->PauseAnim(false);
    walk->Update(0.25f);
    const std::vector<uint8_t> saved = payload(*walk);

    auto target = adv("walk");
    target->Reset();
    const std::vector<uint8_t> before = payload(*target);
    expectEveryTruncationRefused(*target, saved);
    // The icon flag, the main animation's four flags and the base's two, each neither 0 nor 1.
    for (const size_t at : { CSpyObjAdvAnim::kPayloadSize - 1, size_t(38), size_t(39),
             size_t(40), size_t(41), size_t(36), size_t(37) }) {
        // The offsets from 38 on assume that the base's part is 38 bytes long; if it grows, the
        // literal numbers in the list have to move with it, while the icon flag's offset follows
        // the constant.
        std::vector<uint8_t> bad = saved;
        bad[at] = 7;
        EXPECT_EQ(skipped(*target, bad), -1) << at;
        EXPECT_FALSE(load(*target, bad)) << at;
        EXPECT_EQ(payload(*target), before) << at;
    }
}

} // namespace
