/*
 * Checks the message that slides up from below the screen, closes by a click or a timer, and is
 * saved with the game. Its fade runs from 0 to 1 and sets both the window's height on the screen
 * and its alpha, so the tests step the time and compare the two. The record tests save the message
 * to bytes, patch or cut them, load them back and save again to compare the whole state at once. A
 * second Build() in a test stands for a new game that knows nothing of the first message. The last
 * test runs the demo's own layout with the hint beside the message.
 */
#include "Seekplay/Dialogs/DialogHint.h"
#include "Seekplay/Dialogs/DialogMessage.h"
#include "game/Seekplay/Dialogs/dialogs_fixture.h"
#include "game/Seekplay/Dialogs/messages_fixture.h"
#include "gui/a_staticimage.h"
#include "support/entity_payload.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using messages_test::MessagesTest;
using vexo_test::LoadPayload;
using vexo_test::SavePayload;

namespace {

using Bytes = std::vector<uint8_t>;

// Offsets of the fixed fields at the head of the record.
constexpr size_t kTimeAt = 4;
// The armed flag at 8 takes one byte, so this and the next field are not aligned to four.
constexpr size_t kFadeAt = 9;
constexpr size_t kModeAt = 13;

// Overwrites four bytes in place, lowest first, whatever the machine's own order. The caller keeps
// at + 4 within the record.
void Put32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
uint32_t Get32(const Bytes& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(bytes[at + i]) << (8 * i);
    return value;
}

// Makes two texts to switch between and loads the appearing sound, so that a test can tell a new
// showing from a repeated one.
class MessageTest : public MessagesTest {
protected:
    void SetUp() override
    {
        MessagesTest::SetUp();
        Texts("Hall", "note = \"A note\"\nother = \"Another\"\n");
        LoadSounds("", { "message_appear" });
    }
    void ReleaseDialogs() override { m_message.reset(); }

    // The GUI has to be there before Init(), which looks the window up and logs it if it is
    // missing.
    void Build(const std::string& windows = messages_test::MessageWindow())
    {
        BuildGui(windows);
        m_message = std::make_unique<CDialogMessage>();
        m_message->Init();
    }
    // A white picture of the name in the global image group.
    void LoadImage(const std::string& name)
    {
        vexo_test::writeBmp(
            m_dir, "images/" + name + ".bmp", 8, 8, [](uint32_t, uint32_t) { return 0xffffffffu; });
        m_res->GetImageManager()->LoadList(
            m_dir.write("images/" + name + ".list", name + ".bmp 8888 8888\n"), "");
    }

    GUI::Widget* Window() const { return Find("Message"); }
    std::wstring Text() const { return Find("Message/text")->GetText(); }
    // Null when the widget has no picture to show, which is how a personage without an icon is
    // told.
    const aImage* Icon() const
    {
        return dynamic_cast<GUI::StaticImage*>(Find("Message/PersIcon"))->GetImage();
    }
    aSoundBase* Appear() { return Sound("message_appear"); }

    std::unique_ptr<CDialogMessage> m_message;
};

} // namespace

// ---- Showing and the slide

TEST_F(MessageTest, TheSameKeySlidesInOnceAndAnotherKeyReplacesItAtOnce)
{
    Build();
    m_message->ShowText("note", "Hall");
    EXPECT_EQ(Window()->GetArea().y, 768) << "just below the screen";
    EXPECT_TRUE(Appear()->IsPlaying());
    // Stopped by hand, so that a sound started by the repeated call below would be noticed.
    Appear()->Stop();
    // The fade grows by 3 a second, so a whole slide takes a third of a second; the 0.4 s steps in
    // these tests always finish one.
    m_message->Update(0.1f);
    EXPECT_EQ(Window()->GetArea().y, 717); // 768 - 168 * 0.3, truncated
    EXPECT_FLOAT_EQ(Window()->GetAlpha(true), 0.3f);

    // The key already on screen leaves the running slide alone: the fade stays at 0.3 and does not
    // start over.
    m_message->ShowText("note", "Hall");
    EXPECT_FLOAT_EQ(m_message->GetFade(), 0.3f);
    EXPECT_EQ(m_message->GetFadeMode(), CDialogMessage::kFadingIn);
    EXPECT_FALSE(Appear()->IsPlaying()) << "one sound";

    // 0.3 + 0.9 is held at 1, which ends the slide with the window at 600.
    m_message->Update(0.3f);
    EXPECT_EQ(m_message->GetFadeMode(), CDialogMessage::kStill);
    EXPECT_EQ(Window()->GetArea().y, 600);

    // Another key does not wait for the old message to slide out; the text changes and the slide
    // starts again from below.
    m_message->ShowText("other", "Hall");
    EXPECT_EQ(Text(), L"Another");
    EXPECT_EQ(m_message->GetKey(), "other");
    EXPECT_EQ(Window()->GetArea().y, 768);
    EXPECT_EQ(m_message->GetFade(), 0.f);
    EXPECT_EQ(m_message->GetFadeMode(), CDialogMessage::kFadingIn);
    EXPECT_TRUE(Appear()->IsPlaying());
    EXPECT_EQ(Window()->GetArea().x, 200) << "the slide is vertical only";
}

TEST_F(MessageTest, TheTimeLeftAfterAClickClosesALaterUntimedMessage)
{
    Build();
    m_message->ShowTimed("note", "Hall", 30.f);
    m_message->Update(0.4f);
    m_message->Update(10.f);
    // A click hides the message at once, without the slide out that the timer brings.
    Click("Message");
    EXPECT_FALSE(m_message->IsVisible());
    EXPECT_EQ(m_message->GetState(), 1);

    m_message->Update(50.f); // hidden: the time stands
    EXPECT_TRUE(m_message->IsAutoCloseArmed());
    // 30 - 0.4 - 10 = 19.6: the time runs during the slide in as well, but not while the message
    // is hidden.
    EXPECT_FLOAT_EQ(m_message->GetAutoCloseTime(), 19.6f);

    m_message->ShowText("other", "Hall");
    m_message->Update(0.4f);
    // 19.6 - 0.4 - 19 leaves 0.2 s, so the message still stands; the next 0.3 s uses them up.
    m_message->Update(19.f);
    EXPECT_EQ(m_message->GetFadeMode(), CDialogMessage::kStill);
    m_message->Update(0.3f);
    EXPECT_EQ(m_message->GetFadeMode(), CDialogMessage::kFadingOut);
    // The timer is spent as soon as the slide out begins, so it cannot close a later message too.
    EXPECT_FALSE(m_message->IsAutoCloseArmed());
    m_message->Update(0.4f);
    EXPECT_FALSE(m_message->IsVisible());
    EXPECT_EQ(Window()->GetArea().y, 768);
    EXPECT_EQ(Window()->GetAlpha(true), 0.f);
}

TEST_F(MessageTest, ThePersonageIconIsShownWhenThereIsOne)
{
    LoadImage("Veska_icon");
    Build();
    vexo_test::LogCapture log;
    // The picture is looked up as the name with "_icon" added.
    m_message->SetPersonageIcon("Veska");
    EXPECT_NE(Icon(), nullptr);
    m_message->SetPersonageIcon("Nobody");
    EXPECT_EQ(Icon(), nullptr);
    // The name is kept although it has no picture.
    EXPECT_EQ(m_message->GetIconPersonage(), "Nobody");
    EXPECT_TRUE(log.lines().empty()) << "a personage without an icon is no fault";
}

TEST_F(MessageTest, AMissingWindowIsLoggedAndNothingWaitsOnIt)
{
    vexo_test::LogCapture log;
    Build(messages_test::HintWindow());
    EXPECT_EQ(log.count("widget \"Message\" not found"), 1u);
    m_message->ShowTimed("note", "Hall", 30.f);
    EXPECT_FALSE(m_message->IsVisible());
    m_message->Update(0.04f);
    EXPECT_FALSE(m_message->IsVisible());
    // The record does not depend on the window: saving, loading and saving again must give the
    // same bytes without one.
    const Bytes saved = SavePayload(*m_message);
    EXPECT_TRUE(LoadPayload(*m_message, saved));
    EXPECT_EQ(SavePayload(*m_message), saved);
}

// ---- The record

TEST_F(MessageTest, RecordRoundTripBringsTheMessageBackWithoutASlide)
{
    LoadImage("Veska_icon");
    Build();
    m_message->SetPersonageIcon("Veska");
    m_message->ShowTimed("note", "Hall", 30.f);
    m_message->Update(0.4f);
    m_message->Update(5.f);
    // Moved to a place that can be recognised, since the text's position is part of the record.
    Find("Message/text")->SetPosition(70, 12);
    // Each string is stored with its closing zero, "A note" as seven units of two bytes, so the
    // record has 17 + 14 + 5 + 6 + 8 = 50 bytes.
    const Bytes saved = SavePayload(*m_message);

    // state, time, armed, fade, mode, "A note" in UTF-16, "note", "Veska", x, y
    ASSERT_EQ(saved.size(), 17u + 7 * 2 + 5 + 6 + 8);
    EXPECT_EQ(Get32(saved, 0), 2u);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(Get32(saved, kTimeAt)), 24.6f);
    EXPECT_EQ(saved[8], 1);
    EXPECT_EQ(std::bit_cast<float>(Get32(saved, kFadeAt)), 1.f);
    EXPECT_EQ(Get32(saved, kModeAt), 0u);
    EXPECT_EQ(saved[17], 'A');
    EXPECT_EQ(saved[18], 0);
    // The position is found from the end, because the strings before it vary in length.
    EXPECT_EQ(Get32(saved, saved.size() - 8), 70u);
    EXPECT_EQ(Get32(saved, saved.size() - 4), 12u);

    // A fresh game: the message stands where the save left it, with no sound.
    Build();
    // The sound begun by ShowTimed() could still be running and would be mistaken for one started
    // by the load.
    Appear()->Stop();
    ASSERT_TRUE(LoadPayload(*m_message, saved));
    // Saving again compares every stored field at once; the checks below are for what the record
    // cannot show, such as the window and the icon.
    EXPECT_EQ(SavePayload(*m_message), saved);
    EXPECT_EQ(m_message->GetState(), 2);
    EXPECT_TRUE(m_message->IsVisible());
    EXPECT_EQ(m_message->GetKey(), "note");
    EXPECT_EQ(Text(), L"A note");
    EXPECT_NE(Icon(), nullptr);
    EXPECT_EQ(Window()->GetArea().y, 600);
    EXPECT_EQ(Window()->GetAlpha(true), 1.f);
    EXPECT_FALSE(Appear()->IsPlaying());
    // Its timer goes on.
    m_message->Update(24.5f);
    // 24.5 of the 24.6 s are gone, so the message still stands; 0.2 s more passes the end.
    EXPECT_EQ(m_message->GetFadeMode(), CDialogMessage::kStill);
    m_message->Update(0.2f);
    EXPECT_EQ(m_message->GetFadeMode(), CDialogMessage::kFadingOut);
}

TEST_F(MessageTest, ALoadedShownMessageIsSeenEvenWhereAnEarlierOneSlidOut)
{
    Build();
    m_message->ShowText("note", "Hall");
    m_message->Update(0.4f);
    const Bytes shown = SavePayload(*m_message);

    // The player goes on: a timed message slides out, leaving the window below the screen and
    // transparent; then the saved game is continued.
    m_message->ShowTimed("other", "Hall", 1.f);
    // The slide in takes 0.4 s of the one second, the next step runs the timer out, and the third
    // completes the slide out.
    m_message->Update(0.4f);
    m_message->Update(1.f);
    m_message->Update(0.4f);
    ASSERT_FALSE(m_message->IsVisible());
    ASSERT_EQ(Window()->GetArea().y, 768);

    ASSERT_TRUE(LoadPayload(*m_message, shown));
    EXPECT_TRUE(m_message->IsVisible());
    // The load has to set the window's place and alpha itself, as both were left at their hidden
    // values.
    EXPECT_EQ(Window()->GetArea().y, 600);
    EXPECT_EQ(Window()->GetAlpha(true), 1.f);

    // Saved half-way into its slide, it slides on from there.
    Bytes sliding = shown;
    // Half the slide puts the window at 768 - 84 = 684. After 0.1 s the fade is 0.8, giving 768 -
    // 134.4, truncated to 633.
    Put32(sliding, kFadeAt, std::bit_cast<uint32_t>(0.5f));
    Put32(sliding, kModeAt, CDialogMessage::kFadingIn);
    ASSERT_TRUE(LoadPayload(*m_message, sliding));
    EXPECT_EQ(Window()->GetArea().y, 684);
    m_message->Update(0.1f);
    EXPECT_EQ(Window()->GetArea().y, 633);
}

TEST_F(MessageTest, DamagedRecordsAreRefusedWholeAndChangeNothing)
{
    Build();
    m_message->ShowTimed("note", "Hall", 30.f);
    m_message->Update(0.4f);
    const Bytes genuine = SavePayload(*m_message);

    // The message being loaded into differs from the saved one in key, text and timer, so a field
    // taken over from a refused record would show.
    Build();
    m_message->ShowText("other", "Hall");
    const Bytes before = SavePayload(*m_message);

    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    const uint32_t nan = std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN());
    const uint32_t inf = std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity());
    // Each case spoils one field. The two positions leave the signed 16-bit range on either side:
    // 40000 is above 32767, and 0xFFFF0000 read as signed is -65536.
    const Case cases[] = {
        { "time not a number", kTimeAt, nan },
        { "endless time", kTimeAt, inf },
        { "fade above 1", kFadeAt, std::bit_cast<uint32_t>(1.5f) },
        { "fade below 0", kFadeAt, std::bit_cast<uint32_t>(-0.1f) },
        { "fade not a number", kFadeAt, nan },
        { "mode 3", kModeAt, 3 },
        { "mode -1", kModeAt, 0xFFFFFFFFu },
        { "text x past 16 bits", genuine.size() - 8, 40000 },
        { "text y past 16 bits", genuine.size() - 4, 0xFFFF0000u },
    };
    vexo_test::LogCapture log;
    for (const Case& c : cases) {
        // A fresh copy each time, so the damage does not add up.
        Bytes damaged = genuine;
        Put32(damaged, c.at, c.value);
        EXPECT_FALSE(LoadPayload(*m_message, damaged)) << c.what;
        // A refusal must come before anything is applied; a record taken over halfway would differ
        // here.
        EXPECT_EQ(SavePayload(*m_message), before) << c.what;
    }
    // One line for each refused record, counted before the cut records below add theirs.
    EXPECT_EQ(log.count("damaged record refused"), std::size(cases));

    // Cut anywhere, a string or the UTF-16 text without its end among them.
    for (size_t length = 0; length < genuine.size(); ++length) {
        // Every length short of the whole is tried, the empty record included.
        EXPECT_FALSE(LoadPayload(*m_message, Bytes(genuine.begin(), genuine.begin() + length)))
            << length;
        EXPECT_EQ(SavePayload(*m_message), before) << length;
    }
    EXPECT_EQ(m_message->GetKey(), "other");
    EXPECT_EQ(Text(), L"Another");
}

// ---- The demo's layout

namespace {

// Uses the layout shipped with the demo in place of the small test windows. Both dialogs are
// dropped before the GUI, through the hook of the base.
class MessagesDemoLayout : public dialogs_test::DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        m_beforeGui = [this] {
            m_message.reset();
            m_hint.reset();
        };
    }

    std::unique_ptr<CDialogMessage> m_message;
    std::unique_ptr<CDialogHint> m_hint;
};

} // namespace

TEST_F(MessagesDemoLayout, EveryNameIsThereAndAClickOnTheTextClosesTheMessage)
{
    vexo_test::LogCapture log;
    LoadDemoLayouts({ "Messages.agui" });
    m_message = std::make_unique<CDialogMessage>();
    m_message->Init();
    m_hint = std::make_unique<CDialogHint>();
    m_hint->Init();
    // Init() logs a line with this wording for each name it cannot find, so any such line means
    // the layout and the code disagree.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("widget \""), std::string::npos) << line;
    EXPECT_EQ(m_message->GetState(), 1);
    EXPECT_EQ(m_hint->GetState(), 1);
    EXPECT_FALSE(Find("Close")->IsVisible(true)) << "the whole message closes it";

    // Only the message is stepped; the hint is here for its names alone.
    m_update = [this](float dt) {
        m_gui->Update(dt);
        m_message->Update(dt);
    };
    m_message->ShowText("note", "Hall");
    // Long enough to finish the slide, so the click lands on a message that stands still.
    Step(0.4f);
    ASSERT_TRUE(m_message->IsVisible());
    // The click goes to the text inside the window, not to the window itself, and has to close the
    // message all the same.
    ClickOn(Find("Message")->FindChild("text", true));
    EXPECT_FALSE(m_message->IsVisible());
}
