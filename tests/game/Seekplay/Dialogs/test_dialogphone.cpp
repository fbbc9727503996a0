// The phone call and the conversation on a layout of their own: who is in colour on which side
// line by line, the cross-fades a "Continue" starts and finishes, the other party found from the
// lines, the one-speaker form of the conversation, the phone's dimming, and the starts that must
// refuse (before Init, no other personage, no first line, no window) without ending the program.
#include "Seekplay/Dialogs/DialogPhoneRing.h"
#include "Seekplay/Dialogs/DialogSpeakPersonages.h"
#include "Seekplay/Dialogs/DlgFlashPlayer.h"
#include "Seekplay/Dialogs/ScenePlayer.h"
#include "dialogs_fixture.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "gui/a_staticimage.h"
#include "vexo/gfx/bmp_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using dialogs_test::DialogsTest;

namespace {

constexpr const char* kSection = "Case";

// The four portrait images of one side, left of the text and the button.
std::string Side(const std::string& prefix, int x)
{
    std::string text;
    for (const char* part : { "PersPhotoGray", "PersPhoto", "PersNameGray", "PersName" })
        text += "  staticimage " + prefix + part + "\n  {\n   AreaRect " + std::to_string(x)
            + " 10 100 100\n  }\n";
    return text;
}

std::string Windows(bool withNamePlates = true)
{
    std::string sides = Side("Left", 10) + Side("Right", 490);
    if (!withNamePlates)
        sides = "  staticimage LeftPersPhoto\n  {\n   AreaRect 10 10 100 100\n  }\n";
    const std::string button = "  widget Continue\n  {\n   AreaRect 250 240 100 40\n  }\n";
    return "window PhoneRing\n{\n AreaRect 100 100 600 300\n Visible 0\n" + sides
        + "  statictext PhoneDialogText\n  {\n   AreaRect 120 10 360 200\n  }\n" + button
        + "}\nwindow PersDialog\n{\n AreaRect 100 100 600 300\n Visible 0\n" + sides
        + "  statictext DialogText\n  {\n   AreaRect 120 10 360 200\n  }\n"
          "  widget BigTextBack\n  {\n   AreaRect 120 10 360 200\n   Visible 0\n"
          "   statictext DialogTextBig\n   {\n    AreaRect 0 0 360 200\n   }\n  }\n"
        + button + "}\n";
}

class SpeakTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        m_beforeGui = [this] {
            m_phone.reset();
            m_talk.reset();
        };
        // Every portrait of three personages.
        std::string list;
        for (const char* who : { "Veska", "Boss", "Chief" }) {
            for (const std::string& image :
                { std::string(who) + "_Left_1", std::string(who) + "_Left_0",
                    std::string(who) + "_Right_1", std::string(who) + "_Right_0",
                    std::string(who) + "_name", std::string(who) + "_name_gray" }) {
                vexo_test::writeBmp(
                    m_dir, image + ".bmp", 4, 4, [](uint32_t, uint32_t) { return 0xFF808080u; });
                m_res->GetImageManager()->LoadFile(
                    m_dir.path(), image + ".bmp 8888 8888", SDialogSide::kImageGroup);
            }
        }
    }

    void Build(const std::string& layout = Windows())
    {
        LoadLayout(layout);
        m_phone = std::make_unique<CDialogPhoneRing>();
        m_phone->Init();
        m_talk = std::make_unique<CDialogSpeakPersonages>();
        m_talk->Init();
        m_update = [this](float dt) {
            m_gui->Update(dt);
            m_phone->Update(dt);
            m_talk->Update(dt);
        };
    }

    // The file name (without folder and extension) of the picture a portrait widget shows, ""
    // for none.
    static std::string Shown(const GUI::StaticImage* widget)
    {
        if (!widget || !widget->GetImage() || !widget->GetImage()->isLoaded())
            return "";
        std::string file = widget->GetImage()->getFileName();
        file = file.substr(file.find_last_of('/') + 1);
        return file.substr(0, file.find('.'));
    }

    // Which personage a side shows in colour or grey once its fade is over: "Boss" for the
    // colour Boss, "Boss_0" for the grey one.
    static std::string Face(const SDialogSide& side)
    {
        if (side.photo->GetAlpha(true) == 1.f && side.photoGray->GetAlpha(true) == 0.f) {
            const std::string shown = Shown(side.photo);
            EXPECT_EQ(side.name->GetAlpha(true), 1.f);
            EXPECT_EQ(side.nameGray->GetAlpha(true), 0.f);
            return shown.substr(0, shown.find('_'));
        }
        if (side.photoGray->GetAlpha(true) == 1.f && side.photo->GetAlpha(true) == 0.f) {
            const std::string shown = Shown(side.photoGray);
            EXPECT_EQ(side.nameGray->GetAlpha(true), 1.f);
            EXPECT_EQ(side.name->GetAlpha(true), 0.f);
            return shown.substr(0, shown.find('_')) + "_0";
        }
        return "fading";
    }

    std::string Text(const char* name) const
    {
        const std::wstring text = Find(name)->GetText();
        return std::string(text.begin(), text.end());
    }

public:
    std::unique_ptr<CDialogPhoneRing> m_phone;
    std::unique_ptr<CDialogSpeakPersonages> m_talk;
};

TEST_F(SpeakTest, SpeakerInColourListenerGreyEachChangeCrossFadingAfterAClick)
{
    Texts("talk_Veska_1 = \"One\"\ntalk_Boss_2 = \"Two\"\ntalk_Veska_3 = \"Three\"\n", kSection);
    Build();
    ASSERT_TRUE(m_talk->StartPersonagesDialog("talk", kSection, "Veska", { "Boss" }));
    EXPECT_EQ(m_talk->GetState(), 2);
    EXPECT_TRUE(m_talk->IsVisible());
    EXPECT_FALSE(m_talk->IsOneSpeaker());
    EXPECT_FALSE(Find("BigTextBack")->IsVisible(true));
    EXPECT_EQ(m_talk->GetOtherParty(), "Boss");
    // The first line is shown at once.
    EXPECT_EQ(Face(m_talk->GetLeft()), "Veska");
    EXPECT_EQ(Face(m_talk->GetRight()), "Boss_0");
    EXPECT_EQ(Shown(m_talk->GetLeft().name), "Veska_name");
    EXPECT_EQ(Shown(m_talk->GetRight().nameGray), "Boss_name_gray");
    EXPECT_EQ(Shown(m_talk->GetRight().photoGray), "Boss_Right_0");
    EXPECT_EQ(Text("DialogText"), "One");

    ClickOn("Continue"); // three frames of 0.04 s: the fades run
    EXPECT_EQ(m_talk->GetLine(), 2);
    EXPECT_EQ(Text("DialogText"), "Two");
    ASSERT_NE(m_talk->GetRight().fading, nullptr);
    EXPECT_EQ(m_talk->GetRight().fading, m_talk->GetRight().photo);
    EXPECT_EQ(m_talk->GetLeft().fading, m_talk->GetLeft().photoGray);
    const float a = m_talk->GetRight().photo->GetAlpha(true);
    EXPECT_GT(a, 0.f);
    EXPECT_LT(a, 1.f);
    EXPECT_FLOAT_EQ(m_talk->GetRight().photoGray->GetAlpha(true), 1.f - a);
    EXPECT_FLOAT_EQ(Find("DialogText")->GetAlpha(true), a);
    // A third of a second in all.
    m_talk->Update(0.34f);
    EXPECT_EQ(Face(m_talk->GetLeft()), "Veska_0");
    EXPECT_EQ(Face(m_talk->GetRight()), "Boss");
    EXPECT_EQ(Find("DialogText")->GetAlpha(true), 1.f);

    ClickOn("Continue");
    EXPECT_EQ(Text("DialogText"), "Three");
    // A click in the middle of a fade first completes it.
    ClickOn("Continue");
    EXPECT_EQ(m_talk->GetLine(), 4);
    EXPECT_EQ(Face(m_talk->GetLeft()), "Veska");
    EXPECT_EQ(Face(m_talk->GetRight()), "Boss_0");
    EXPECT_EQ(m_talk->GetState(), 1);
    EXPECT_FALSE(m_talk->IsVisible());
}

TEST_F(SpeakTest, AllLinesOfOneSpeakerMakeTheConversationAMonologue)
{
    Texts("talk_Boss_1 = \"One\"\ntalk_Boss_2 = \"Two\"\nold_Veska_1 = \"A\"\n"
          "old_Chief_2 = \"B\"\nmixed_Boss_1 = \"M\"\nmixed_Boss_2 = \"N\"\n"
          "mixed_Chief_3 = \"O\"\n",
        kSection);
    Build();
    // A start after an exchange that showed both sides empties the photos.
    ASSERT_TRUE(m_talk->StartPersonagesDialog("old", kSection, "Veska", { "Chief" }));
    ClickOn("Continue");

    ASSERT_TRUE(m_talk->StartPersonagesDialog("talk", kSection, "Veska", { "Boss" }));
    EXPECT_TRUE(m_talk->IsOneSpeaker());
    EXPECT_TRUE(Find("BigTextBack")->IsVisible(true));
    EXPECT_EQ(Text("DialogTextBig"), "One");
    EXPECT_EQ(Face(m_talk->GetLeft()), "Boss");
    EXPECT_EQ(Shown(m_talk->GetRight().photo), "");
    EXPECT_EQ(Shown(m_talk->GetRight().photoGray), "");
    EXPECT_EQ(m_talk->GetLine(), 1);
    ClickOn("Continue");
    EXPECT_EQ(Text("DialogTextBig"), "Two");
    EXPECT_EQ(m_talk->GetRight().fading, nullptr); // the right side is not touched

    // A second speaker anywhere ends the monologue form.
    ASSERT_TRUE(m_talk->StartPersonagesDialog("mixed", kSection, "Veska", { "Boss", "Chief" }));
    EXPECT_FALSE(m_talk->IsOneSpeaker());
    EXPECT_FALSE(Find("BigTextBack")->IsVisible(true));
    EXPECT_EQ(Text("DialogText"), "M");
}

TEST_F(SpeakTest, PhoneFindsTheOtherPartyFromTheLinesAndDimsTheScreen)
{
    // The own personage speaks first; the first other speaker is the second of the list.
    Texts("ring_Veska_1 = \"Hello?\"\nring_Chief_2 = \"It's me\"\n", kSection);
    Build();
    ASSERT_TRUE(m_phone->StartPhoneSpeak("ring", kSection, "Veska", { "Boss", "Chief" }));
    EXPECT_EQ(m_phone->GetOtherParty(), "Chief");
    EXPECT_EQ(Face(m_phone->GetRight()), "Chief_0");
    EXPECT_EQ(Text("PhoneDialogText"), "Hello?");

    EXPECT_EQ(m_phone->GetDimming(), 0.f);
    m_phone->Update(0.1f);
    EXPECT_FLOAT_EQ(m_phone->GetDimming(), 0.2f);
    m_phone->Update(1.f);
    EXPECT_EQ(m_phone->GetDimming(), 1.f);
    // Drawing gives the state 2 back (nothing bound to a code).
    Draw();
    EXPECT_EQ(m_phone->GetState(), 2);
    m_phone->Show();
    EXPECT_EQ(m_phone->GetDimming(), 0.f);

    ClickOn("Continue");
    EXPECT_EQ(Text("PhoneDialogText"), "It's me");
    m_phone->Update(1.f);
    EXPECT_EQ(Face(m_phone->GetLeft()), "Veska_0");
    EXPECT_EQ(Face(m_phone->GetRight()), "Chief");
    ClickOn("Continue");
    EXPECT_EQ(m_phone->GetState(), 1);
    // Hidden, nothing moves.
    const float dimming = m_phone->GetDimming();
    m_phone->Update(1.f);
    EXPECT_EQ(m_phone->GetDimming(), dimming);
}

TEST_F(SpeakTest, StartsThatCannotRunAnswerFalseAndShowNothing)
{
    Texts("talk_Veska_1 = \"One\"\n", kSection);
    using Start
        = std::function<bool(SpeakTest&, const std::string&, const std::vector<std::string>&)>;
    const struct {
        const char* who;
        Start start;
        std::function<CDialogBase&(SpeakTest&)> dialog;
    } dialogs[] = {
        { "CDialogPhoneRing::StartPhoneSpeak",
            [](SpeakTest& t, const std::string& id, const std::vector<std::string>& with) {
                return t.m_phone->StartPhoneSpeak(id, kSection, "Veska", with);
            },
            [](SpeakTest& t) -> CDialogBase& { return *t.m_phone; } },
        { "CDialogSpeakPersonages::StartPersonagesDialog",
            [](SpeakTest& t, const std::string& id, const std::vector<std::string>& with) {
                return t.m_talk->StartPersonagesDialog(id, kSection, "Veska", with);
            },
            [](SpeakTest& t) -> CDialogBase& { return *t.m_talk; } },
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.who);
        LoadLayout(Windows());
        m_phone = std::make_unique<CDialogPhoneRing>();
        m_talk = std::make_unique<CDialogSpeakPersonages>();
        EXPECT_FALSE(d.start(*this, "talk", { "Boss" })); // before Init
        EXPECT_EQ(d.dialog(*this).GetState(), 0);
        m_phone->Init();
        m_talk->Init();

        vexo_test::LogCapture log;
        EXPECT_FALSE(d.start(*this, "talk", {}));
        EXPECT_TRUE(log.contains(std::string(d.who) + ": !dialogWithPersonages.empty()"));
        EXPECT_FALSE(d.start(*this, "none", { "Boss" })); // no line 1
        EXPECT_EQ(d.dialog(*this).GetState(), 1);
        EXPECT_FALSE(d.dialog(*this).IsVisible());
        EXPECT_TRUE(d.start(*this, "talk", { "Boss" }));
        EXPECT_EQ(d.dialog(*this).GetState(), 2);
    }

    // Without windows: logged at Init, and no start holds an owner up.
    vexo_test::LogCapture log;
    Build("window Other\n{\n AreaRect 0 0 10 10\n}\n");
    EXPECT_TRUE(log.contains("CDialogPhoneRing::Init(): widget \"PhoneRing\" not found"));
    EXPECT_TRUE(log.contains("CDialogSpeakPersonages::Init(): widget \"PersDialog\" not found"));
    EXPECT_FALSE(m_phone->StartPhoneSpeak("talk", kSection, "Veska", { "Boss" }));
    EXPECT_FALSE(m_talk->StartPersonagesDialog("talk", kSection, "Veska", { "Boss" }));
    EXPECT_EQ(m_talk->GetState(), 1);
}

TEST_F(SpeakTest, MissingWidgetsAndPortraitsAreLoggedAndLeftOut)
{
    Texts("talk_Veska_1 = \"One\"\ntalk_Nobody_2 = \"Two\"\n", kSection);
    vexo_test::LogCapture log;
    Build(Windows(false));
    EXPECT_TRUE(log.contains("image \"LeftPersPhotoGray\" not found"));
    EXPECT_TRUE(log.contains("image \"RightPersName\" not found"));
    ASSERT_TRUE(m_talk->StartPersonagesDialog("talk", kSection, "Veska", { "Nobody" }));
    EXPECT_EQ(Shown(m_talk->GetLeft().photo), "Veska_Left_1");
    // The layout has no "Continue": the owner can still close it.
    m_talk->Update(0.5f);
    m_talk->Hide();
    EXPECT_EQ(m_talk->GetState(), 1);

    // A personage without portraits: the image manager reports it, the widget stays empty.
    Build();
    ASSERT_TRUE(m_talk->StartPersonagesDialog("talk", kSection, "Veska", { "Nobody" }));
    ClickOn("Continue");
    EXPECT_TRUE(log.contains("Nobody_Right_1"));
    EXPECT_EQ(Shown(m_talk->GetRight().photo), "");
    EXPECT_EQ(Text("DialogText"), "Two");
}

// Every window and widget the story's dialogs look up is in the demo's layout, and each starts
// hidden.
TEST_F(SpeakTest, TheDemoLayoutHasEveryNameTheStoryDialogsLookUp)
{
    vexo_test::LogCapture log;
    LoadDemoLayouts({ "Story.agui" });
    m_phone = std::make_unique<CDialogPhoneRing>();
    m_phone->Init();
    m_talk = std::make_unique<CDialogSpeakPersonages>();
    m_talk->Init();
    CDlgFlashPlayer flash;
    flash.Init();
    ScenePlayer comics;
    comics.Init(m_res.get());
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    for (const char* window : { "PhoneRing", "PersDialog", "FlashPlayer", "Comics" })
        EXPECT_FALSE(Find(window)->IsVisible(true)) << window;
    EXPECT_EQ(Find("prev")->GetTag(), -1);
    EXPECT_EQ(Find("next")->GetTag(), 1);
    m_phone.reset();
    m_talk.reset();
}

} // namespace
