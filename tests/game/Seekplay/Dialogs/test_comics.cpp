// The comics viewer on a layout of its own and pages written by the test: the pages counted up to
// the first gap, the buttons offered per page, paging only once a page is fully shown, the cross-
// fades through the picture's fade times (none, and negative ones taken as none so that a page
// change ends), the buttons fading while the player is idle, the music the scene replaces, and
// names or Tags that would lead past the pages.
#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Dialogs/ScenePlayer.h"
#include "dialogs_fixture.h"
#include "gfx/a_image.h"
#include "gui/a_staticimage.h"
#include "kernel/a_fileserver.h"
#include "sound/a_musicmanager.h"
#include "vexo/gfx/bmp_fixture.h"
#include "vexo/sound/mgr_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using dialogs_test::DialogsTest;

namespace {

constexpr const char* kFolder = "language:Comics/";
constexpr float kStep = 0.04f;

std::string Layout(const std::string& fadeIn, const std::string& fadeOut, int nextTag = 1)
{
    return "window Comics\n{\n AreaRect 0 0 1024 768\n"
           " staticimage picture\n {\n  AreaRect 0 0 1024 600\n  Static 1\n  FadeInTime "
        + fadeIn + "\n  FadeOutTime " + fadeOut
        + "\n }\n"
          " widget prev\n {\n  AreaRect 10 700 100 40\n  Tag -1\n }\n"
          " widget next\n {\n  AreaRect 120 700 100 40\n  Tag "
        + std::to_string(nextTag)
        + "\n }\n"
          " widget skip\n {\n  AreaRect 800 700 100 40\n }\n"
          " widget finish\n {\n  AreaRect 910 700 100 40\n }\n}\n";
}

class ComicsTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        m_beforeGui = [this] {
            m_set.reset();
            m_comics.reset();
        };
        m_frame->app.GetFileServer().setAssign("language", m_dir.path() + "lang/");
        aMusicManager* music = m_res->GetMusicManager();
        for (const char* track : { "game", "strip" })
            ASSERT_TRUE(music->AddTrack(
                m_dir.write(std::string(track) + ".wav", vexo_test::makeWav(22050)), ""));
        music->Play("game", "", false, true);
    }

    // Pages of the scene, by their numbers in the file names.
    void Pages(const std::string& scene, const std::vector<int>& numbers)
    {
        for (const int n : numbers)
            vexo_test::writeBmp(m_dir, "lang/Comics/" + scene + "_p" + std::to_string(n) + ".jpg",
                8, 6, [n](uint32_t, uint32_t) { return 0xFF000000u + uint32_t(n); });
    }
    void Build(const std::string& layout = Layout("0.2", "0.1"))
    {
        LoadLayout(layout);
        m_comics = std::make_unique<ScenePlayer>();
        m_comics->Init(m_res.get());
        m_update = [this](float dt) {
            m_gui->Update(dt);
            m_comics->Update(dt);
        };
    }
    // Frames until the shown page is fully in, at most the given count.
    void Settle(int frames = 50)
    {
        for (int i = 0; i < frames; ++i) {
            Step(kStep);
            if (m_comics->GetShownPage() == m_comics->GetTargetPage() && Alpha() == 1.f)
                return;
        }
    }
    float Alpha() const { return Find("picture")->GetAlpha(true); }
    // "p<n>" for the page file the picture shows, "" for none.
    std::string Picture() const
    {
        const auto* picture = dynamic_cast<const GUI::StaticImage*>(Find("picture"));
        if (!picture || !picture->GetImage() || !picture->GetImage()->isLoaded())
            return "";
        const std::string& file = picture->GetImage()->getFileName();
        return file.substr(file.rfind('_') + 1, file.rfind('.') - file.rfind('_') - 1);
    }
    // Which of skip, prev, next, finish are visible, as "spnf" with '-' for hidden ones.
    std::string Buttons() const
    {
        std::string shown;
        for (const char* name : { "skip", "prev", "next", "finish" })
            shown += Find(name)->IsVisible(true) ? name[0] : '-';
        return shown;
    }
    std::string CurrentTrack() const
    {
        std::string group;
        return m_res->GetMusicManager()->GetCurrentTrack(group);
    }

    std::unique_ptr<ScenePlayer> m_comics;
    std::unique_ptr<CDialogsManager> m_set;
};

TEST_F(ComicsTest, PagesFollowEachOtherWithTheButtonsEachPageOffers)
{
    Pages("case", { 1, 2, 3 });
    for (const bool skippable : { true, false }) {
        SCOPED_TRACE(skippable);
        Build();
        m_comics->PlayScene(kFolder, "case", skippable, "", "");
        ASSERT_TRUE(m_comics->IsActive());
        EXPECT_EQ(m_comics->GetPageCount(), 3);
        EXPECT_TRUE(Find("Comics")->IsVisible(true));
        EXPECT_EQ(Buttons(), skippable ? "s-n-" : "--n-");
        EXPECT_EQ(m_comics->GetShownPage(), -1);
        EXPECT_EQ(Alpha(), 0.f);

        Step(kStep); // nothing to fade out: the first page goes in
        EXPECT_EQ(m_comics->GetShownPage(), 0);
        EXPECT_EQ(Picture(), "p1");
        EXPECT_LT(Alpha(), 1.f);
        // A click on "next" while the page fades in does nothing.
        ClickOn("next");
        EXPECT_EQ(m_comics->GetTargetPage(), 0);
        Settle();
        ClickOn("next");
        EXPECT_EQ(m_comics->GetTargetPage(), 1);
        EXPECT_EQ(Picture(), "p1"); // fading out first
        Settle();
        EXPECT_EQ(Picture(), "p2");
        EXPECT_EQ(Buttons(), skippable ? "spn-" : "-pn-");
        ClickOn("prev");
        Settle();
        EXPECT_EQ(Picture(), "p1");
        ClickOn("next");
        Settle();
        ClickOn("next");
        Settle();
        EXPECT_EQ(Picture(), "p3");
        EXPECT_EQ(Buttons(), "-p-f");
        ClickOn("finish");
        EXPECT_FALSE(m_comics->IsActive());
        EXPECT_FALSE(Find("Comics")->IsVisible(true));
    }
}

TEST_F(ComicsTest, PagesAreCountedUpToTheFirstGap)
{
    Pages("gap", { 1, 2, 4 });
    Build();
    m_comics->PlayScene(kFolder, "gap", true, "", "");
    EXPECT_EQ(m_comics->GetPageCount(), 2);

    vexo_test::LogCapture log;
    m_comics->Stop();
    Pages("late", { 2, 3 });
    m_comics->PlayScene(kFolder, "late", true, "strip", "");
    EXPECT_TRUE(log.contains("ScenePlayer::PlayScene - scene 'late' has 0 pages!"));
    EXPECT_FALSE(m_comics->IsActive());
    EXPECT_EQ(CurrentTrack(), "game"); // the music untouched

    // A page name past 259 characters is no page, though the file exists.
    const std::string deep = std::string(120, 'a') + "/" + std::string(120, 'b') + "/";
    Pages(deep + "long", { 1 });
    const std::string folder = std::string(kFolder) + deep;
    m_comics->PlayScene(folder, "long", true, "", "");
    EXPECT_FALSE(m_comics->IsActive());
    EXPECT_EQ(m_comics->PageFile(0), "");
    m_comics->PlayScene(folder.substr(0, folder.size() - 20), "x", true, "", "");
    EXPECT_NE(m_comics->PageFile(0), "");
}

TEST_F(ComicsTest, ASceneNameThatLeavesTheComicsFolderHasNoPages)
{
    Pages("sub/inner", { 1, 2 });
    Build();
    for (const char* name : { "sub/inner", "../comics/sub/inner", "sub\\inner" }) {
        m_comics->PlayScene(kFolder, name, true, "", "");
        EXPECT_EQ(m_comics->GetPageCount(), 0) << name;
        EXPECT_FALSE(m_comics->IsActive()) << name;
    }
}

TEST_F(ComicsTest, FadeTimesOfNothingOrBelowSwitchPagesWithinAFrame)
{
    Pages("case", { 1, 2, 3 });
    const struct {
        const char* fadeIn;
        const char* fadeOut;
    } cases[] = { { "0", "0" }, { "-1", "-0.5" }, { "-2", "0" }, { "0", "-2" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fadeIn) + " " + c.fadeOut);
        Build(Layout(c.fadeIn, c.fadeOut));
        m_comics->PlayScene(kFolder, "case", false, "", ""); // no "skip": only "finish" leaves
        Step(kStep);
        Step(kStep);
        EXPECT_EQ(Picture(), "p1");
        EXPECT_EQ(Alpha(), 1.f);
        for (const char* page : { "p2", "p3" }) {
            ClickOn("next"); // the page goes in on the frame after the click
            Step(kStep);
            EXPECT_EQ(Picture(), page);
            EXPECT_EQ(Alpha(), 1.f);
        }
        ClickOn("finish");
        EXPECT_FALSE(m_comics->IsActive());
    }
}

TEST_F(ComicsTest, ATagPastThePagesStopsAtTheLast)
{
    Pages("case", { 1, 2, 3 });
    Build(Layout("0", "0", 7));
    m_comics->PlayScene(kFolder, "case", false, "", "");
    Settle();
    ClickOn("next");
    EXPECT_EQ(m_comics->GetTargetPage(), 2);
    Settle();
    EXPECT_EQ(Picture(), "p3");
    EXPECT_EQ(Buttons(), "-p-f");
}

TEST_F(ComicsTest, ButtonsFadeAwayWhileIdleAndComeBackWithInput)
{
    Pages("case", { 1, 2 });
    Build(Layout("0", "0"));
    m_comics->PlayScene(kFolder, "case", true, "", "");
    Settle();
    EXPECT_EQ(Find("next")->GetAlpha(true), 1.f);
    for (int i = 0; i < 100; ++i) // four seconds without input
        Step(kStep);
    EXPECT_GT(m_comics->GetIdleTime(), 2.f);
    EXPECT_EQ(Find("next")->GetAlpha(true), 0.f);
    EXPECT_EQ(Find("skip")->GetAlpha(true), 0.f);
    m_input.x += 5; // the mouse moves
    Step(kStep);
    EXPECT_EQ(m_comics->GetIdleTime(), 0.f);
    Step(kStep);
    EXPECT_GT(Find("next")->GetAlpha(true), 0.f);
    EXPECT_LT(Find("next")->GetAlpha(true), 1.f);
}

TEST_F(ComicsTest, TheScenesMusicGivesWayToTheOldTrackWhenItStops)
{
    Pages("case", { 1 });
    Build();
    m_comics->PlayScene(kFolder, "case", true, "strip", "");
    EXPECT_EQ(CurrentTrack(), "strip");
    ClickOn("skip"); // hidden on the only page: the click changes nothing
    EXPECT_TRUE(m_comics->IsActive());
    m_comics->Stop(); // as the dialog set's HideDialogs does
    EXPECT_FALSE(m_comics->IsActive());
    EXPECT_EQ(CurrentTrack(), "game");
    aMusicManager::TrackStatus strip;
    ASSERT_TRUE(m_res->GetMusicManager()->GetTrackStatus("strip", "", strip));
    EXPECT_EQ(strip.state, aMusicManager::kStopped); // at once

    // Without a track of its own the music is never touched.
    m_res->GetMusicManager()->Play("strip", "", false, true);
    m_comics->PlayScene(kFolder, "case", true, "", "");
    m_comics->Stop();
    EXPECT_EQ(CurrentTrack(), "strip");
}

TEST_F(ComicsTest, MissingWidgetsAreLoggedAndTheSceneStillEnds)
{
    Pages("case", { 1, 2 });
    vexo_test::LogCapture log;
    Build("window Comics\n{\n AreaRect 0 0 1024 768\n}\n");
    EXPECT_TRUE(log.contains("ScenePlayer::Init(): widget \"picture\" not found"));
    EXPECT_TRUE(log.contains("ScenePlayer::Init(): widget \"finish\" not found"));
    m_comics->PlayScene(kFolder, "case", true, "", "");
    EXPECT_TRUE(m_comics->IsActive());
    Step(kStep);
    EXPECT_EQ(m_comics->GetShownPage(), 0);
    m_comics->Stop();
    EXPECT_FALSE(m_comics->IsActive());

    Build("window Other\n{\n AreaRect 0 0 10 10\n}\n");
    EXPECT_TRUE(log.contains("ScenePlayer::Init(): widget \"Comics\" not found"));
    m_comics->PlayScene(kFolder, "case", true, "strip", "");
    EXPECT_FALSE(m_comics->IsActive());
    EXPECT_EQ(CurrentTrack(), "game");
}

// The dialog set drives the viewer each frame, and hiding its dialogs ends the scene with the
// replaced music back, and closes a running conversation as well.
TEST_F(ComicsTest, TheDialogSetRunsTheSceneAndItsHidingEndsIt)
{
    Pages("case", { 1, 2 });
    Texts("talk_Boss_1 = \"One\"\n", "Case");
    LoadLayout(Layout("0", "0")
        + "window PersDialog\n{\n AreaRect 0 0 600 300\n Visible 0\n"
          " statictext DialogText\n {\n  AreaRect 0 0 600 200\n }\n}\n");
    m_set = std::make_unique<CDialogsManager>();
    CDialogsManager* set = m_set.get();
    set->InitAll();
    m_update = [set](float dt) { set->Update(dt); };
    ScenePlayer& comics = set->GetComics();
    EXPECT_FALSE(Find("Comics")->IsVisible(true)); // hidden by InitAll
    comics.PlayScene(kFolder, "case", true, "strip", "");
    ASSERT_TRUE(comics.IsActive());
    Step(kStep);
    EXPECT_EQ(comics.GetShownPage(), 0);
    EXPECT_EQ(CurrentTrack(), "strip");
    ASSERT_TRUE(
        set->GetSpeakPersonages().StartPersonagesDialog("talk", "Case", "Veska", { "Boss" }));

    set->HideDialogs();
    EXPECT_FALSE(comics.IsActive());
    EXPECT_FALSE(Find("Comics")->IsVisible(true));
    EXPECT_EQ(CurrentTrack(), "game");
    EXPECT_EQ(set->GetSpeakPersonages().GetState(), 1);
    EXPECT_EQ(set->GetFlashPlayer().GetState(), 1);
    EXPECT_EQ(set->GetPhoneRing().GetState(), 1);
}

} // namespace
