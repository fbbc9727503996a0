// The cut-scene dialog over the Flash host with a scripted movie control in place of a player:
// key frames in file order, the movie's end, pauses, the music swapped and given back, the movie
// drawn into its area; and with this system's own control, which declines every movie, the start
// that fails, logged, and leaves the dialog hidden and the music alone.
#include "Seekplay/Dialogs/DlgFlashPlayer.h"
#include "dialogs_fixture.h"
#include "gfx/a_flashplayer.h"
#include "kernel/a_fileserver.h"
#include "platform/flash.h"
#include "sound/a_musicmanager.h"
#include "vexo/gfx/flash_double.h"
#include "vexo/sound/mgr_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using dialogs_test::DialogsTest;

namespace {

using Movie = vexo_test::FlashScript;

// The window starts hidden, so a test that finds it visible knows the dialog showed it.
// FlashRender is 400 by 300 while the first test expects the control's rectangle to be 800x600, so
// the two sizes must not be confused when either is changed.
const char* const kLayout = "window FlashPlayer\n{\n AreaRect 0 0 1024 768\n Visible 0\n"
                            " widget FlashRender\n {\n  AreaRect 112 84 400 300\n }\n"
                            " widget skip\n {\n  AreaRect 900 700 100 40\n }\n"
                            " widget finish\n {\n  AreaRect 10 700 100 40\n }\n}\n";

// Gives each test a folder with two movies, a music track already playing and, on request,
// scripted controls. The dialog is made by Build(), not by SetUp(), so that a test can write its
// files and pick its control first.
class FlashDialogTest : public DialogsTest {
protected:
    void SetUp() override
    {
        // The base comes first: the folder, the frame and the resources used below are its
        // members.
        DialogsTest::SetUp();
        // The dialog belongs to this class and the GUI to the base, so the base is given a way to
        // drop the dialog before the GUI goes.
        m_beforeGui = [this] { m_dialog.reset(); };
        m_dir.write("flash/intro.swf", "a movie");
        m_dir.write("flash/other.swf", "another movie");
        // Movie names are resolved through this assign: "intro.swf" becomes "flash:intro.swf" in
        // the log and the file in the test folder for the control.
        m_frame->app.GetFileServer().setAssign("flash", m_dir.path() + "flash/");
        aMusicManager* music = m_res->GetMusicManager();
        for (const char* track : { "game", "cut" })
            ASSERT_TRUE(music->AddTrack(
                m_dir.write(std::string(track) + ".wav", vexo_test::makeWav(22050)), ""));
        // Every test starts with "game" as the current track; that is the state a closed or failed
        // cut-scene has to come back to.
        music->Play("game", "", false, true);
    }
    void TearDown() override
    {
        // The base ends first and the factory is cleared after it. The factory is kept outside the
        // test object while its lambda captures this, so left in place it would point to a dead
        // fixture in the next test.
        DialogsTest::TearDown();
        platform::flash::setControlFactory({});
    }

    // Movies play on scripted controls.
    void Scripted()
    {
        platform::flash::setControlFactory([this] {
            // The script is shared between the control and this list. A test can steer the movie
            // through it, and a reference to it stays valid after the dialog has released its
            // player.
            m_movies.push_back(std::make_shared<Movie>());
            // Bounds the jumps: key frame 300 can be reached, 900 cannot.
            m_movies.back()->totalFrames = 400;
            return std::make_unique<vexo_test::ScriptedFlashControl>(m_movies.back());
        });
    }
    void Build(const std::string& layout = kLayout)
    {
        // The layout has to be loaded before Init(), which looks the widgets up by name and logs
        // those it does not find.
        LoadLayout(layout);
        m_dialog = std::make_unique<CDlgFlashPlayer>();
        m_dialog->Init();
        // The lambda reaches the dialog through this, so after a second Build() it updates the new
        // one. It needs a dialog to exist whenever it runs.
        m_update = [this](float dt) {
            m_gui->Update(dt);
            m_dialog->Update(dt);
        };
    }
    std::string CurrentTrack() const
    {
        // Only filled because the call wants it; both tracks are in the group with the empty name.
        std::string group;
        return m_res->GetMusicManager()->GetCurrentTrack(group);
    }
    int32_t TrackState(const char* track) const
    {
        aMusicManager::TrackStatus status;
        // An EXPECT, since an ASSERT returns without a value and cannot stand in a function that
        // returns one.
        EXPECT_TRUE(m_res->GetMusicManager()->GetTrackStatus(track, "", status));
        return status.state;
    }
    // Call it after a movie was played. It also checks that the dialog made exactly one control,
    // however many plays came before.
    Movie& TheMovie()
    {
        EXPECT_EQ(m_movies.size(), 1u);
        return *m_movies.back();
    }

    std::unique_ptr<CDlgFlashPlayer> m_dialog;
    // One script for each control made, the newest last.
    std::vector<std::shared_ptr<Movie>> m_movies;
};

TEST_F(FlashDialogTest, SkipGoesToTheNextKeyFrameInFileOrderThenCloses)
{
    // The separators are mixed and the numbers out of order on purpose: both a comma and a space
    // divide, and the list is not sorted.
    m_dir.write("flash/key_frames.ini", "[KeyFrames]\nintro.swf = 120, 40 300\n");
    Scripted();
    Build();
    ASSERT_TRUE(m_dialog->PlayFlash("intro.swf", "", ""));
    EXPECT_EQ(m_dialog->GetKeyFrames(), (std::vector<int32_t> { 120, 40, 300 }));
    // State 2 goes with a shown dialog and state 1 with a closed one throughout these tests.
    EXPECT_EQ(m_dialog->GetState(), 2);
    EXPECT_TRUE(m_dialog->IsVisible());
    EXPECT_TRUE(Find("skip")->IsVisible(true));
    Movie& movie = TheMovie();
    // The whole list is compared, so the order counts too. Looping is off, so the movie can come
    // to an end, which is what closes the dialog.
    EXPECT_EQ(movie.calls,
        (std::vector<std::string> { "load " + m_dir.file("flash/intro.swf"), "goto 0",
            "rect 800x600", "loop off", "play" }));

    // The jump goes to the first entry of the list that lies after the current frame. From 50 that
    // is 120; from 130 both 120 and 40 are behind, so it is 300.
    const struct {
        int32_t at;
        std::string jump; // "" for none
    } steps[] = { { 50, "goto 120" }, { 130, "goto 300" } };
    for (const auto& step : steps) {
        movie.currentFrame = step.at;
        movie.calls.clear();
        ClickOn("skip");
        EXPECT_EQ(movie.calls, (std::vector<std::string> { step.jump, "play" })) << step.at;
        EXPECT_EQ(m_dialog->GetState(), 2);
    }
    // Frame 310 is past every key frame, so there is nowhere left to skip to and the dialog
    // closes.
    movie.currentFrame = 310;
    ClickOn("skip");
    EXPECT_EQ(m_dialog->GetState(), 1);
    EXPECT_FALSE(m_dialog->IsVisible());
    EXPECT_EQ(m_dialog->GetPlayer(), nullptr); // released with the dialog
}

TEST_F(FlashDialogTest, KeyFramesMissingOrBeyondTheMovie)
{
    Scripted();
    Build();
    // No key frame file: "skip" is hidden.
    ASSERT_TRUE(m_dialog->PlayFlash("intro.swf", "", ""));
    EXPECT_TRUE(m_dialog->GetKeyFrames().empty());
    EXPECT_FALSE(Find("skip")->IsVisible(true));

    // Written after the dialog was built and had played once: the list is read anew for each play.
    m_dir.write("flash/key_frames.ini", "[KeyFrames]\nintro.swf = 120 900\n");
    EXPECT_TRUE(m_dialog->PlayFlash("other.swf", "", "")); // a movie the file does not name
    EXPECT_TRUE(m_dialog->GetKeyFrames().empty());
    ASSERT_TRUE(m_dialog->PlayFlash("intro.swf", "", ""));
    EXPECT_TRUE(Find("skip")->IsVisible(true));

    Movie& movie = TheMovie(); // one player for every play
    movie.currentFrame = 130;
    movie.calls.clear();
    vexo_test::LogCapture log;
    // From frame 130 the next entry is 900, beyond the 400 frames. The jump is refused before the
    // control is called, so the movie plays on undisturbed.
    ClickOn("skip");
    EXPECT_TRUE(log.contains("Error jump to non-existent frame 900 in flash!"));
    EXPECT_TRUE(movie.calls.empty());
    EXPECT_EQ(m_dialog->GetState(), 2);
}

TEST_F(FlashDialogTest, AMovieThatEndsWhilePausedClosesAfterTheResume)
{
    Scripted();
    Build();
    ASSERT_TRUE(m_dialog->PlayFlash("intro.swf", "", ""));
    Movie& movie = TheMovie();
    m_dialog->Update(0.04f);
    EXPECT_EQ(m_dialog->GetState(), 2); // still playing

    m_dialog->Pause(true);
    m_dialog->Pause(true); // pauses nest
    EXPECT_TRUE(m_dialog->IsPaused());
    EXPECT_FALSE(movie.playing);
    // The control stands still here because of the pause, which must not be taken for the movie's
    // end.
    m_dialog->Update(0.04f);
    EXPECT_EQ(m_dialog->GetState(), 2);
    m_dialog->Pause(false);
    EXPECT_FALSE(movie.playing); // the matching last resume plays it again
    m_dialog->Pause(false);
    EXPECT_TRUE(movie.playing);
    EXPECT_FALSE(m_dialog->IsPaused());

    // The movie ended during the pause: the first update after the resume closes the dialog.
    movie.playing = false;
    // The script already reports no playing when this pause begins; while it lasts, the update
    // leaves the dialog open.
    m_dialog->Pause(true);
    m_dialog->Update(0.04f);
    EXPECT_EQ(m_dialog->GetState(), 2);
    m_dialog->Pause(false);
    // A resume plays the control again, as seen above, so the flag is cleared once more to stand
    // for a movie at its end.
    movie.playing = false;
    m_dialog->Update(0.04f);
    EXPECT_EQ(m_dialog->GetState(), 1);
}

TEST_F(FlashDialogTest, TheCutScenesMusicReplacesTheGamesUntilTheDialogCloses)
{
    Scripted();
    Build();
    ASSERT_TRUE(m_dialog->PlayFlash("intro.swf", "cut", ""));
    EXPECT_EQ(CurrentTrack(), "cut");
    // Either state will do: the game's track is held, not stopped, and whether its fade is over is
    // a matter of timing.
    EXPECT_TRUE(TrackState("game") == aMusicManager::kFadingToPause
        || TrackState("game") == aMusicManager::kPaused);

    ClickOn("finish");
    EXPECT_EQ(m_dialog->GetState(), 1);
    EXPECT_EQ(CurrentTrack(), "game");
    EXPECT_TRUE(TrackState("game") == aMusicManager::kFadingIn
        || TrackState("game") == aMusicManager::kPlaying);
    // The cut-scene's own track does not play on beside it.
    EXPECT_TRUE(TrackState("cut") == aMusicManager::kFadingToStop
        || TrackState("cut") == aMusicManager::kStopped);

    // Hidden again while invisible (as the dialog set hides everything): no music is touched.
    m_res->GetMusicManager()->Play("cut", "", false, true);
    // If hiding a closed dialog gave the music back a second time, "game" would be the current
    // track after this.
    m_dialog->Hide();
    EXPECT_EQ(CurrentTrack(), "cut");
    EXPECT_EQ(m_dialog->GetState(), 1);
}

TEST_F(FlashDialogTest, TheMovieIsDrawnIntoItsArea)
{
    Scripted();
    Build();
    ASSERT_TRUE(m_dialog->PlayFlash("intro.swf", "", ""));
    Draw();
    EXPECT_EQ(TheMovie().renders, 1); // the frame was painted for the draw
    EXPECT_EQ(m_dialog->GetState(), 2);
}

TEST_F(FlashDialogTest, WithoutAPlayerOnThisSystemTheCutSceneIsPassedOver)
{
    // The system's own control: it reads the movie's header and declines it.
    const std::string header
        = std::string("FWS\x08", 4) + std::string("\x40\x00\x00\x00", 4) + std::string(56, '\0');
    m_dir.write("flash/intro.swf", header);
    m_dir.write("flash/key_frames.ini", "[KeyFrames]\nintro.swf = 120\n");
    // Scripted() is not called, so no factory is set and the dialog gets the system's own control.
    Build();
    vexo_test::LogCapture log;
    EXPECT_FALSE(m_dialog->PlayFlash("intro.swf", "cut", ""));
    EXPECT_TRUE(log.contains("CDlgFlashPlayer::PlayFlash(). Error play flash 'flash:intro.swf'!"));
    EXPECT_EQ(m_dialog->GetState(), 1);
    EXPECT_FALSE(m_dialog->IsVisible());
    EXPECT_EQ(CurrentTrack(), "game");
    // The music is changed only once the movie has started, so "cut" never began.
    EXPECT_TRUE(TrackState("cut") == aMusicManager::kStopped);
    // After the failed start neither an update nor another hide may bring on a change of music.
    m_dialog->Update(0.04f);
    m_dialog->Hide();
    EXPECT_EQ(CurrentTrack(), "game");
}

TEST_F(FlashDialogTest, AMovieNameThatLeavesTheMoviesFolderIsNotPlayed)
{
    // This file does exist, one level above the movies, so a missing file cannot be the reason for
    // the refusal.
    m_dir.write("secret.swf", "FWS");
    Scripted();
    Build();
    for (const char* name : { "../secret.swf", "sub/intro.swf", "sub\\intro.swf", "" }) {
        // A new capture for each name, so each refusal has to log its own line.
        vexo_test::LogCapture log;
        EXPECT_FALSE(m_dialog->PlayFlash(name, "cut", "")) << name;
        EXPECT_TRUE(log.contains("Error play flash")) << name;
        EXPECT_FALSE(m_dialog->IsVisible()) << name;
    }
    EXPECT_EQ(CurrentTrack(), "game");
}

TEST_F(FlashDialogTest, MissingWindowOrWidgetsAreLoggedAndNothingWaits)
{
    Scripted();
    vexo_test::LogCapture log;
    // The window alone is enough to play: without its widgets the movie still starts, and drawing
    // and hiding must cope with their absence.
    Build("window FlashPlayer\n{\n AreaRect 0 0 1024 768\n Visible 0\n}\n");
    EXPECT_TRUE(log.contains("CDlgFlashPlayer::Init(): widget \"skip\" not found"));
    EXPECT_TRUE(log.contains("CDlgFlashPlayer::Init(): widget \"FlashRender\" not found"));
    ASSERT_TRUE(m_dialog->PlayFlash("intro.swf", "", ""));
    Draw();
    m_dialog->Hide();
    EXPECT_EQ(m_dialog->GetState(), 1);

    Build("window Other\n{\n AreaRect 0 0 10 10\n}\n");
    EXPECT_TRUE(log.contains("CDlgFlashPlayer::Init(): widget \"FlashPlayer\" not found"));
    // Without the window itself the start fails, and "cut" does not replace the game's music.
    EXPECT_FALSE(m_dialog->PlayFlash("intro.swf", "cut", ""));
    EXPECT_EQ(m_dialog->GetState(), 1);
    EXPECT_EQ(CurrentTrack(), "game");
}

} // namespace
