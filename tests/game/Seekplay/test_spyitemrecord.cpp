#include "Seekplay/SpyItem.h"

#include "gfx/a_particles.h"
#include "sound/a_soundbase.h"
#include "spyitem_fixture.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using spyitem_test::Object;
using spyitem_test::Section;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Save(CSpyItem& item)
{
    SaveLoadSystem system;
    aByteWriter out;
    item.SaveSelf(system, out);
    return Bytes(out.data(), out.data() + out.size());
}

// Loads the bytes; answers whether the reader is still good, and how much was left over.
bool Load(CSpyItem& item, const Bytes& bytes, size_t* left = nullptr)
{
    SaveLoadSystem system;
    aByteReader in(bytes.data(), bytes.size());
    item.LoadSelf(system, in);
    if (left)
        *left = in.remaining();
    return !in.failed();
}

// Every payload cut short of `full` is refused with nothing applied: the item still saves as
// `before`; `alsoCheck` looks at anything else after each.
void ExpectEveryPrefixRefused(CSpyItem& item, const Bytes& full, const Bytes& before,
    const std::function<void(size_t)>& alsoCheck = {})
{
    for (size_t length = 0; length < full.size(); ++length) {
        const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(Load(item, prefix)) << length;
        EXPECT_EQ(Save(item), before) << "nothing applied from " << length << " bytes";
        if (alsoCheck)
            alsoCheck(length);
    }
}

class SpyItemRecord : public spyitem_test::ItemRoomTest {
protected:
    // Plain rectangles: their animation never plays.
    void BuildPlain(const std::string& moreObjects = {}, const std::string& moreItems = {})
    {
        AddHall(Object("plain", 0, 0, 10, 10, "object") + Object("plain_s", 5, 5, 10, 10, "object")
                + moreObjects,
            Section("Plain", {{"Object", "plain"}}) + Section("#S_Plain", {{"Object", "plain_s"}})
                + moreItems);
    }
};

} // namespace

TEST_F(SpyItemRecord, GoldenPayloadOfAFreshItem)
{
    BuildPlain(Object("noted", 0, 0, 10, 10, "object"),
        Section("Noted", {{"Object", "noted"}, {"UserData", "abc"}, {"Flash", "Smooth"}}));
    // clang-format off
    const Bytes fresh{
        0, 1, 1, 0, 0, 0,        // inventory, visible, used item applied, forced, win, hover glow
        0, 0, 0, 0,              // flash mode
        0, 0, 0, 0,              // flash phase 0.0f
        1, 0, 0, 0,              // rising, stars, highlight when locked, hovered
        0, 0, 0, 1, 0,           // disabled twice, locked, shadow visible, animation was playing
        0, 0, 0, 0,              // restart timer 0.0f
        0,                       // user data: empty
        0,                       // no animation sound
        0};                      // animation sound not started
    // clang-format on
    EXPECT_EQ(Save(*Item("Plain")), fresh);
    ASSERT_EQ(fresh.size(), 30u);

    CSpyItem* noted = Item("Noted");
    noted->SetDisabled(true);
    const Bytes bytes = Save(*noted);
    ASSERT_EQ(bytes.size(), 33u);
    EXPECT_EQ(bytes[6], 2) << "flash mode smooth";
    EXPECT_EQ(bytes[18], 1);
    EXPECT_EQ(bytes[19], 1);
    EXPECT_EQ(Bytes(bytes.begin() + 27, bytes.end()), (Bytes{'a', 'b', 'c', 0, 0, 0}));
}

TEST_F(SpyItemRecord, RoundTripRestoresTheStateWithoutTouchingTheShadow)
{
    BuildPlain();
    CSpyItem* plain = Item("Plain");
    CSpyItem* shadow = Item("#S_Plain");
    plain->SetDisabled(true);
    plain->SetUserData("note");
    plain->SetFlashMode(CSpyItem::kFlashRapid);
    plain->SetHighlightForLocked(true);
    plain->Update(0.3f);
    plain->SetInInventory(true);
    ASSERT_FALSE(shadow->IsVisible());
    const Bytes saved = Save(*plain);

    Items().ResetItems();
    ASSERT_TRUE(shadow->IsVisible());
    size_t left = 1;
    ASSERT_TRUE(Load(*plain, saved, &left));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(Save(*plain), saved);
    EXPECT_TRUE(plain->IsDisabled());
    EXPECT_TRUE(plain->IsInInventory());
    EXPECT_FALSE(plain->IsVisible());
    EXPECT_EQ(plain->GetUserData(), "note");
    // The flags are stored as they are: nothing is shown, hidden or put in the inventory.
    EXPECT_TRUE(shadow->IsVisible());
    EXPECT_FALSE(Obj("plain")->IsInInventory());
}

TEST_F(SpyItemRecord, TheSecondDisabledByteWins)
{
    BuildPlain();
    CSpyItem* plain = Item("Plain");
    Bytes bytes = Save(*plain);
    bytes[18] = 1;
    bytes[19] = 0;
    ASSERT_TRUE(Load(*plain, bytes));
    EXPECT_FALSE(plain->IsDisabled());
    bytes[18] = 0;
    bytes[19] = 1;
    ASSERT_TRUE(Load(*plain, bytes));
    EXPECT_TRUE(plain->IsDisabled());
}

// Every flag of the payload is a state of its own: set or cleared alone, it comes back alone.
TEST_F(SpyItemRecord, EachFlagComesBackAloneSetOrCleared)
{
    LoadMagicStars();
    BuildPlain();
    CSpyItem* plain = Item("Plain");
    struct Flag {
        size_t at;
        const char* name;
    };
    // The disabled flag is written twice (18 and 19), the second copy kept.
    const Flag flags[] = { { 0, "in inventory" }, { 1, "visible" }, { 2, "used item applied" },
        { 3, "forced highlight" }, { 4, "win condition met" }, { 5, "highlight on hover" },
        { 14, "flash rising" }, { 15, "magic stars" }, { 16, "highlight when locked" },
        { 17, "hovered" }, { 19, "disabled" }, { 20, "locked" }, { 21, "shadow visible" },
        { 22, "animation was playing" }, { 29, "animation sound started" } };
    Bytes allClear(30, 0);
    Bytes allSet = allClear;
    for (const Flag& flag : flags)
        allSet[flag.at] = 1;
    allSet[18] = 1;
    for (const bool set : { true, false }) {
        for (const Flag& flag : flags) {
            Bytes bytes = set ? allClear : allSet;
            bytes[flag.at] = set ? 1 : 0;
            if (flag.at == 19)
                bytes[18] = bytes[19];
            ASSERT_TRUE(Load(*plain, bytes)) << flag.name;
            EXPECT_EQ(Save(*plain), bytes) << flag.name << (set ? " set alone" : " cleared alone");
        }
    }
}

// A flag byte is 0 or 1: any other value, whatever its bits, refuses the payload whole, the
// item as it was. The disabled flag's first copy (18) is a flag byte too.
TEST_F(SpyItemRecord, AFlagByteNeitherZeroNorOneIsRefusedWhole)
{
    LoadMagicStars();
    BuildPlain();
    CSpyItem* plain = Item("Plain");
    plain->SetUserData("kept");
    const Bytes before = Save(*plain);
    const size_t flagBytes[] = { 0, 1, 2, 3, 4, 5, 14, 15, 16, 17, 18, 19, 20, 21, 22, 29 };
    for (const size_t at : flagBytes) {
        for (const uint8_t value : { uint8_t(0x02), uint8_t(0x7F), uint8_t(0x80), uint8_t(0xFF) }) {
            Bytes bytes(30, 1);
            bytes[at] = value;
            // The numbers 0 and no user data, no sound.
            std::fill(bytes.begin() + 6, bytes.begin() + 14, 0);
            std::fill(bytes.begin() + 23, bytes.begin() + 29, 0);
            EXPECT_FALSE(Load(*plain, bytes)) << "byte " << at << " holding " << int(value);
            EXPECT_EQ(Save(*plain), before) << "byte " << at << " holding " << int(value);
        }
    }
}

// The numbers between and after the flags come back byte for byte, whatever their bytes would
// be taken for as flags: only the flag bytes are checked.
TEST_F(SpyItemRecord, NumberBytesBesideTheFlagsComeBackExactly)
{
    LoadMagicStars();
    BuildPlain();
    CSpyItem* plain = Item("Plain");
    Bytes bytes(30, 1);
    // Flash mode (6-9), flash phase (10-13) and restart timer (23-26), then user data and sound.
    const uint8_t flashMode[] = { 0x02, 0x80, 0x7F, 0x00 };
    const uint8_t flashPhase[] = { 0x80, 0x7F, 0x02, 0x3F };
    const uint8_t restartTimer[] = { 0xFF, 0x80, 0x02, 0x40 };
    std::copy(std::begin(flashMode), std::end(flashMode), bytes.begin() + 6);
    std::copy(std::begin(flashPhase), std::end(flashPhase), bytes.begin() + 10);
    std::copy(std::begin(restartTimer), std::end(restartTimer), bytes.begin() + 23);
    bytes[27] = 0;
    bytes[28] = 0;
    ASSERT_TRUE(Load(*plain, bytes));
    EXPECT_EQ(Save(*plain), bytes);
}

TEST_F(SpyItemRecord, AShortPayloadIsRefusedWhole)
{
    LoadSounds("Hall", {"song"});
    BuildPlain(Object("singer", 0, 0, 10, 10, "object"),
        Section("Singer", {{"Object", "singer"}, {"SoundOnPlayAnim", "song"}}));
    CSpyItem* singer = Item("Singer");
    aSoundBase* song = Sound("song", "Hall");
    song->SetGroup("Voices");
    singer->SetUserData("xyz");
    singer->SetDisabled(true);
    singer->PlayAnim(false);
    const Bytes full = Save(*singer);
    ASSERT_GT(full.size(), 40u) << "the sound block is present";

    song->Stop();
    Items().ResetItems();
    const Bytes before = Save(*singer);
    ASSERT_NE(before, full);
    ExpectEveryPrefixRefused(*singer, full, before,
        [song](size_t length) { EXPECT_FALSE(song->IsPlaying()) << length; });
    EXPECT_TRUE(Load(*singer, full));
    EXPECT_TRUE(singer->IsDisabled());
}

// Without an animation sound the sound record is its one zero byte: a payload cut anywhere is still
// refused whole, and an item without a sound steps over a saved sound record exactly.
TEST_F(SpyItemRecord, ASoundlessItemRefusesShortPayloadsAndStepsOverASoundRecord)
{
    LoadSounds("Hall", { "song" });
    BuildPlain(Object("singer", 0, 0, 10, 10, "object"),
        Section("Singer", { { "Object", "singer" }, { "SoundOnPlayAnim", "song" } }));
    CSpyItem* plain = Item("Plain");
    plain->SetUserData("xyz");
    plain->SetDisabled(true);
    const Bytes full = Save(*plain);
    ASSERT_EQ(full.size(), 33u);

    Items().ResetItems();
    const Bytes before = Save(*plain);
    ASSERT_NE(before, full);
    ExpectEveryPrefixRefused(*plain, full, before);
    size_t left = 1;
    EXPECT_TRUE(Load(*plain, full, &left));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(Save(*plain), full);

    CSpyItem* singer = Item("Singer");
    singer->SetUserData("la");
    singer->PlayAnim(false);
    Bytes sung = Save(*singer);
    ASSERT_GT(sung.size(), 40u) << "the sound block is present";
    sung.push_back(0xAB); // the next entry's first byte
    left = 0;
    EXPECT_TRUE(Load(*plain, sung, &left));
    EXPECT_EQ(left, 1u);
    EXPECT_EQ(plain->GetUserData(), "la");
}

// The user data is the bytes up to the first zero byte, whatever they are; a record whose user
// data or what follows it is cut short is refused without touching the item, and a whole payload
// reads exactly its own bytes.
TEST_F(SpyItemRecord, UserDataIsReadUpToItsZeroByteAndNoFurther)
{
    BuildPlain();
    CSpyItem* plain = Item("Plain");
    const Bytes fresh = Save(*plain);
    const Bytes fixed(fresh.begin(), fresh.end() - 3); // the fields before the user data
    const Bytes tail{0, 0};                             // no animation sound, not started
    struct Case {
        const char* what;
        std::string userData;
        Bytes after; // what follows the user data's bytes
        bool ok;
        size_t left;
    };
    const std::string wide(1000, 'x');
    const std::string odd("\xff\x80\x01 \r\n\t", 7);
    const Case cases[] = {
        {"empty", "", {0, 0, 0}, true, 0},
        {"high and control bytes", odd, {0, 0, 0}, true, 0},
        {"long", wide, {0, 0, 0}, true, 0},
        {"bytes after the payload", "abc", {0, 0, 0, 7, 0}, true, 2},
        {"no zero byte before the end", "abc", {}, false, 0},
        {"ends after the user data", "abc", {0}, false, 0},
        {"no started byte", "abc", {0, 0}, false, 0},
        {"only the fixed fields", "", {}, false, 0},
    };
    for (const Case& c : cases) {
        Bytes bytes = fixed;
        bytes.insert(bytes.end(), c.userData.begin(), c.userData.end());
        bytes.insert(bytes.end(), c.after.begin(), c.after.end());

        plain->SetUserData("kept");
        size_t left = 99;
        EXPECT_EQ(Load(*plain, bytes, &left), c.ok) << c.what;
        EXPECT_EQ(plain->GetUserData(), c.ok ? c.userData : std::string("kept")) << c.what;
        aByteReader in(bytes.data(), bytes.size());
        EXPECT_EQ(CSpyItem::CheckPayload(in), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(left, c.left) << c.what;
            EXPECT_EQ(in.remaining(), c.left) << c.what;
            Bytes whole = fixed;
            whole.insert(whole.end(), c.userData.begin(), c.userData.end());
            whole.push_back(0);
            whole.insert(whole.end(), tail.begin(), tail.end());
            EXPECT_EQ(Save(*plain), whole) << c.what;
        }
    }

    // User data holding a zero byte is saved up to it, so the record stays in step.
    plain->SetUserData(std::string("ab\0cd", 5));
    Bytes cut = fixed;
    cut.insert(cut.end(), {'a', 'b', 0});
    cut.insert(cut.end(), tail.begin(), tail.end());
    EXPECT_EQ(Save(*plain), cut);
}

TEST_F(SpyItemRecord, OnePayloadIsSteppedOverExactly)
{
    LoadSounds("Hall", {"song"});
    BuildPlain(Object("singer", 0, 0, 10, 10, "object"),
        Section("Singer", {{"Object", "singer"}, {"SoundOnPlayAnim", "song"}}));
    CSpyItem* singer = Item("Singer");
    singer->PlayAnim(false);
    const Bytes first = Save(*singer);
    const Bytes second = Save(*Item("Plain"));
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());

    aByteReader in(both.data(), both.size());
    ASSERT_TRUE(CSpyItem::CheckPayload(in));
    EXPECT_EQ(in.position(), first.size());
    ASSERT_TRUE(CSpyItem::CheckPayload(in));
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(CSpyItem::CheckPayload(in));

    // An item without an animation sound reads a sound block over and applies nothing of it.
    Sound("song", "Hall")->Stop();
    size_t left = 1;
    ASSERT_TRUE(Load(*Item("Plain"), both, &left));
    EXPECT_EQ(left, second.size());
    EXPECT_FALSE(Sound("song", "Hall")->IsPlaying());
}

TEST_F(SpyItemRecord, APausedAnimationSoundComesBackPausedWhereItWas)
{
    LoadSounds("Hall", {"song"});
    BuildPlain(Object("singer", 0, 0, 10, 10, "object"),
        Section("Singer",
            {{"Object", "singer"}, {"SoundOnPlayAnim", "song"}, {"LoopAnimSound", "1"}}));
    CSpyItem* singer = Item("Singer");
    aSoundBase* song = Sound("song", "Hall");
    singer->PlayAnim(false);
    ASSERT_TRUE(song->IsPlaying());
    singer->PauseAnim(true, false);
    song->SetPosition(700);
    const Bytes saved = Save(*singer);
    EXPECT_EQ(saved.back(), 1) << "animation sound started";

    song->Stop();
    Items().ResetItems();
    ASSERT_FALSE(song->IsPlaying());
    ASSERT_TRUE(Load(*singer, saved));
    EXPECT_TRUE(song->IsPlaying());
    EXPECT_TRUE(song->GetPaused());
    EXPECT_TRUE(song->GetLoop());
    EXPECT_NEAR(static_cast<double>(song->GetPosition()), 700.0, 30.0);
    EXPECT_EQ(Save(*singer).back(), 1);
}

TEST_F(SpyItemRecord, StarsFollowTheLoadedItem)
{
    LoadMagicStars();
    AddHall(Object("star", 10, 10, 40, 40, "object") + Object("star_on", 5, 5, 50, 50, "object")
            + Object("later", 100, 100, 20, 20, "object"),
        Section("Star",
            {{"Object", "star"}, {"MagicStars", "1"}, {"ObjectOnMouseHover", "star_on"}})
            + Section("Later", {{"Object", "later"}}));
    CSpyItem* star = Item("Star");
    const Bytes saved = Save(*star);

    star->SetPosition({200.f, 200.f}, false);
    ASSERT_FLOAT_EQ(star->GetMagicStarsSystem()->getX(), 220.f);
    // The object manager's record is read first and puts the objects back.
    Obj("star")->SetPosition(10.f, 10.f);
    Obj("star_on")->SetPosition(5.f, 5.f);
    ASSERT_TRUE(Load(*star, saved));
    EXPECT_FLOAT_EQ(star->GetMagicStarsSystem()->getX(), 30.f);
    EXPECT_FLOAT_EQ(star->GetMagicStarsSystem()->getY(), 30.f);
    EXPECT_EQ(Obj("star_on")->GetPosition(), aVector2(5.f, 5.f));

    // An item that had no stars gets them, at its own centre.
    CSpyItem* later = Item("Later");
    ASSERT_EQ(later->GetMagicStarsSystem(), nullptr);
    ASSERT_TRUE(Load(*later, saved));
    EXPECT_TRUE(later->HasMagicStars());
    ASSERT_NE(later->GetMagicStarsSystem(), nullptr);
    EXPECT_FLOAT_EQ(later->GetMagicStarsSystem()->getX(), 110.f);
    EXPECT_TRUE(later->GetMagicStarsSystem()->isEmitting());
}

TEST_F(SpyItemRecord, AnItemWithoutMainObjectLeavesItsHoverObjectWhereItsRecordPutIt)
{
    // "Hover" shows the object x only as its hover form and has no main object; "Main" shows x.
    AddHall(Object("x", 5, 6, 10, 10, "object"),
        Section("Hover", {{"ObjectOnMouseHover", "x"}}) + Section("Main", {{"Object", "x"}}));
    CSpyItem* hover = Item("Hover");
    ASSERT_EQ(hover->GetMainObject(), nullptr);
    ASSERT_EQ(hover->GetHoverObject(), Obj("x"));
    const Bytes saved = Save(*hover);

    ASSERT_TRUE(Load(*hover, saved));
    EXPECT_EQ(Obj("x")->GetPosition(), aVector2(5.f, 6.f));
    EXPECT_EQ(Obj("x")->GetZoom(), aVector2(1.f, 1.f));
}

TEST_F(SpyItemRecord, LoadedFollowersKeepTheirPlacesAndTakeTheMainObjectsZoom)
{
    AddHall(Object("main", 10, 10, 40, 40, "object") + Object("main_on", 5, 5, 50, 50, "object")
            + Object("main_lock", 7, 7, 50, 50, "object")
            + Object("lone", 100, 100, 20, 20, "object"),
        Section("Both",
            { { "Object", "main" }, { "ObjectOnMouseHover", "main_on" },
                { "ObjectOnItemLocked", "main_lock" } })
            + Section("Lone", { { "Object", "lone" } }));
    CSpyItem* both = Item("Both");
    ASSERT_EQ(both->GetHoverObject(), Obj("main_on"));
    ASSERT_EQ(both->GetLockedObject(), Obj("main_lock"));
    const Bytes saved = Save(*both);

    // The object manager's record, read first, gave every object its own place and zoom.
    Obj("main")->SetPosition(30.f, 40.f);
    Obj("main")->SetZoom(2.f, 1.5f, false);
    Obj("main_on")->SetPosition(1.f, 2.f);
    Obj("main_on")->SetZoom(0.5f, 0.5f, false);
    Obj("main_lock")->SetPosition(3.f, 4.f);
    ASSERT_TRUE(Load(*both, saved));
    EXPECT_EQ(Obj("main")->GetPosition(), aVector2(30.f, 40.f));
    EXPECT_EQ(Obj("main")->GetZoom(), aVector2(2.f, 1.5f));
    for (const char* follower : { "main_on", "main_lock" })
        EXPECT_EQ(Obj(follower)->GetZoom(), aVector2(2.f, 1.5f)) << follower;
    EXPECT_EQ(Obj("main_on")->GetPosition(), aVector2(1.f, 2.f));
    EXPECT_EQ(Obj("main_lock")->GetPosition(), aVector2(3.f, 4.f));

    // Nothing follows the lone item's main object: a zoom its record held below 0 is 0 after the
    // object's own load, as its setter keeps it, and the item's load leaves it there.
    CSpyItem* lone = Item("Lone");
    const Bytes loneSaved = Save(*lone);
    SaveLoadSystem system;
    aByteWriter objectOut;
    Obj("lone")->SaveSelf(system, objectOut);
    Bytes objectBytes(objectOut.data(), objectOut.data() + objectOut.size());
    const float below = -1.f;
    std::memcpy(objectBytes.data() + 8, &below, sizeof below); // zoom x, after the position
    aByteReader objectIn(objectBytes.data(), objectBytes.size());
    Obj("lone")->LoadSelf(system, objectIn);
    ASSERT_FALSE(objectIn.failed());
    ASSERT_EQ(Obj("lone")->GetZoom(), aVector2(0.f, 1.f));
    ASSERT_TRUE(Load(*lone, loneSaved));
    EXPECT_EQ(Obj("lone")->GetZoom(), aVector2(0.f, 1.f));
    EXPECT_EQ(Obj("lone")->GetPosition(), aVector2(100.f, 100.f));
}
