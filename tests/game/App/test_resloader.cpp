// The loading screen: its states, the bar drawn from its middle (read back from the back buffer),
// the case caption and number, the cursors while loading, a layout that lacks widgets, and the
// demo's own screen.
#include "App/ResLoader.h"
#include "gfx/a_font.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "gui/a_widget.h"
#include "screens_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using screens_test::kBlack;

constexpr int kBarWidth = 400;
constexpr int kBarHeight = 8;
// Half the height below the top, so the sampled row runs through the middle of the bar.
constexpr int kBarRow = CResLoader::kBarTop + kBarHeight / 2;

// Each column of the bar picture has its own colour, so that a lit pixel tells which column of
// the picture landed there.
uint32_t BarColumn(uint32_t x)
{
    // Red holds the low eight bits of the column and green steps by 0x40 every 256 columns: column
    // 300 gives red 0x2C and green 0x80, so 0xFF2C8020. Blue is fixed at 0x20, so no column can
    // pass for black. Green would overflow into red from column 768 on.
    return 0xFF000000 | (x & 0xFF) << 16 | (0x40 + (x >> 8) * 0x40) << 8 | 0x20;
}

std::string DemoFont()
{
    return std::string(VEXO_DEMO_DIR) + "/GameData/Language/English/Fonts/demo_font.ini";
}

// The screen's layout with the widgets named; a name left out is missing from the layout.
std::string Layout(bool window, bool caption, bool number)
{
    std::string children;
    if (caption)
        children
            += "statictext LoadInvText\n{\nAreaRect 400 640 200 30\nFont kokila26\nText Case\n}\n";
    // Unlike the caption, the number names no font here. The caption test still expects kokila26
    // on it.
    if (number)
        children += "statictext InvNumber\n{\nAreaRect 600 640 80 30\n}\n";
    std::string text = "fontlist\n{\nkokila26 " + DemoFont() + "\n}\n";
    // Without the window the children go to the top level of the layout, so that only the window
    // is lacking and the texts can still be found.
    if (window)
        text += "window LoadingScreen\n{\nAreaRect 0 0 1024 768\n" + children + "}\n";
    else
        text += children;
    return text;
}

class ResLoaderTest : public screens_test::ScreensTest {
protected:
    // Has to run before Create, which binds the widgets found in this layout.
    void WriteLayout(const std::string& text)
    {
        dir.write("language/GUI/LoadingScreen.agui", text);
    }
    void AddBar()
    {
        AddScreenImage("progress_bar", kBarWidth, kBarHeight,
            [](uint32_t x, uint32_t) { return BarColumn(x); });
    }

    // Creates the screen from a full layout with the bar.
    void CreateFull()
    {
        WriteLayout(Layout(true, true, true));
        AddBar();
        loader.Create();
    }

    // The first and last lit columns of the bar's row; -1, -1 when none is lit.
    std::pair<int, int> LitColumns()
    {
        const std::vector<uint32_t> row = Row(kBarRow);
        int first = -1;
        int last = -1;
        for (int x = 0; x < kWidth; ++x)
            if (row[x] != kBlack) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return { first, last };
    }

    // Some pixel of the rectangle differs from the black background.
    bool AnyLit(int x, int y, int width, int height)
    {
        // The cast makes the product a size_t before it is computed, rather than an int that is
        // converted afterwards.
        std::vector<uint32_t> pixels(size_t(width) * height);
        EXPECT_TRUE(frame.graph->getRenderer()->readPixels(
            platform::PixelRect { x, y, width, height }, pixels.data()));
        return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p != kBlack; });
    }

    // Stays in the not-created state until a test calls Create, after it has put the layout and
    // images in place.
    CResLoader loader;
};

// The full bar covers columns 169 to 568. At progress p, 400 * p columns remain and the rest is
// cut equally from both ends: 1 of 4 leaves 100 and cuts 150 from each side, so 319 to 418; 3 of 4
// leaves 300 and cuts 50, so 219 to 518.
TEST_F(ResLoaderTest, BarShowsItsMiddleInProportionToProgress)
{
    // (files loaded of equal files queued) -> the lit span and the picture columns shown there.
    const struct {
        int loaded;
        int queued;
        int firstLit;
        int lastLit;
    } cases[] = {
        { 1, 2, 269, 468 }, // 50 %: the middle 200 pixels
        { 1, 4, 319, 418 },
        { 3, 4, 219, 518 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.loaded) + " of " + std::to_string(c.queued));
        Restart();
        // A local screen instead of the fixture's, because Create takes effect only once per
        // object and each case starts over.
        CResLoader screen;
        WriteLayout(Layout(true, true, true));
        AddBar();
        screen.Create();
        QueueImages(c.queued);
        // Every file outlasts a slice, so each slice loads exactly one.
        screens_test::g_fileMs = CResManager::kStepBudgetMs * 2;
        screen.Show(-1);
        screen.BeginLoading();
        for (int i = 0; i < c.loaded; ++i)
            ASSERT_EQ(screen.Update(0.04f), CResLoader::kLoading);
        // Confirms the fraction before the pixels are looked at, so a wrong span points to the
        // drawing and not to the loading.
        ASSERT_FLOAT_EQ(res->GetProgress(), float(c.loaded) / float(c.queued));

        NewScene();
        screen.Render();
        EXPECT_EQ(LitColumns(), std::make_pair(c.firstLit, c.lastLit));
        const int shown = c.lastLit - c.firstLit + 1;
        // Tells cropping from squeezing. For 200 columns shown the first must be picture column
        // 100 and the last 299; a bar scaled to fit would show column 0 at its left end.
        const uint32_t firstSource = (kBarWidth - shown) / 2;
        EXPECT_EQ(Pixel(c.firstLit, kBarRow), BarColumn(firstSource));
        EXPECT_EQ(Pixel(c.lastLit, kBarRow), BarColumn(firstSource + shown - 1));
        // The rows just above and just below must be black, so the bar is drawn at its own height
        // of 8.
        EXPECT_EQ(Pixel(c.firstLit, CResLoader::kBarTop - 1), kBlack);
        EXPECT_EQ(Pixel(c.firstLit, CResLoader::kBarTop + kBarHeight), kBlack);
    }
}

TEST_F(ResLoaderTest, FinishedLoadingShowsTheWholeBarUntilAcknowledged)
{
    CreateFull();
    const std::vector<std::string> queued = QueueImages(2);
    // Two files, each longer than a slice, take exactly two updates: the first still loads, and
    // the second reports the end together with the last file.
    screens_test::g_fileMs = CResManager::kStepBudgetMs * 2;
    loader.Show(-1);
    loader.BeginLoading();
    EXPECT_EQ(loader.Update(0.04f), CResLoader::kLoading);
    EXPECT_EQ(loader.Update(0.04f), CResLoader::kFinished);
    EXPECT_TRUE(res->GetImageManager()->Exists(queued.back()));

    NewScene();
    loader.Render();
    // The whole picture is 400 wide, so it ends at 169 + 400 - 1 = 568.
    EXPECT_EQ(LitColumns(), std::make_pair(169, 568));
    EXPECT_EQ(Pixel(169, kBarRow), BarColumn(0));

    // The shell hides the window once it has seen the end; the bar goes with it.
    loader.HideWindow();
    NewScene();
    loader.Render();
    EXPECT_EQ(LitColumns(), std::make_pair(-1, -1));

    // The finished state lasts for one step: the next Update moves the screen on to ready, where
    // it draws nothing.
    EXPECT_EQ(loader.Update(0.04f), CResLoader::kReady);
    NewScene();
    loader.Render();
    EXPECT_EQ(LitColumns(), std::make_pair(-1, -1));
}

TEST_F(ResLoaderTest, CallsOutOfOrderDoNothing)
{
    WriteLayout(Layout(true, true, true));
    AddBar();
    // Before Create both calls are ignored rather than remembered, which the state still being not
    // created shows.
    loader.Show(-1);
    loader.BeginLoading();
    EXPECT_EQ(loader.Update(0.04f), CResLoader::kNotCreated);

    loader.Create();
    EXPECT_EQ(loader.GetState(), CResLoader::kReady);
    ASSERT_NE(loader.GetWindow(), nullptr);
    EXPECT_FALSE(loader.GetWindow()->IsVisible(true));
    loader.BeginLoading(); // not shown yet
    EXPECT_EQ(loader.Update(0.04f), CResLoader::kReady);
    NewScene();
    // Counting quads is stricter than reading pixels, since something drawn in black would leave
    // no trace in the picture.
    const uint64_t before = Quads();
    loader.Render();
    EXPECT_EQ(Quads(), before) << "a ready screen draws nothing";

    loader.Show(-1);
    EXPECT_TRUE(loader.GetWindow()->IsVisible(true));
    // Ignored as a whole: had the 4 been accepted, the number widget checked next would have
    // become visible.
    loader.Show(4); // already shown
    EXPECT_FALSE(loader.GetWindow()->FindChild("InvNumber", false)->IsVisible(true));
    // Updating a shown screen starts nothing; only BeginLoading moves it on.
    EXPECT_EQ(loader.Update(0.04f), CResLoader::kShown);
    NewScene();
    loader.Render();
    EXPECT_EQ(LitColumns(), std::make_pair(-1, -1)) << "no bar before loading begins";

    // Nothing queued: the first slice finishes, and a finished screen can be shown again.
    loader.BeginLoading();
    EXPECT_EQ(loader.Update(0.04f), CResLoader::kFinished);
    // Show is accepted straight from the finished state, with no Update in between to pass through
    // ready.
    loader.Show(2);
    EXPECT_EQ(loader.GetState(), CResLoader::kShown);
    // A second Create must leave the state alone. Running again would put the shown screen back to
    // ready.
    loader.Create(); // only once
    EXPECT_EQ(loader.GetState(), CResLoader::kShown);
}

TEST_F(ResLoaderTest, CaptionAndNumberShowOnlyForACaseAndFadeIn)
{
    CreateFull();
    GUI::Widget* caption = gui->GetRoot()->FindChild("LoadInvText", true);
    GUI::Widget* number = gui->GetRoot()->FindChild("InvNumber", true);
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(number, nullptr);

    // -1 stands for no case, and both texts stay hidden. The table below has -12 and 0 because
    // only -1 has this meaning: a test for any negative number would wrongly hide case -12.
    loader.Show(-1);
    EXPECT_FALSE(caption->IsVisible(true));
    EXPECT_FALSE(number->IsVisible(true));
    loader.BeginLoading();
    loader.Update(0.04f);
    loader.Update(0.04f);
    ASSERT_EQ(loader.GetState(), CResLoader::kReady);

    const struct {
        int number;
        const wchar_t* text;
    } cases[] = { { 3, L"3" }, { -12, L"-12" }, { 0, L"0" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        QueueImages(2);
        screens_test::g_fileMs = CResManager::kStepBudgetMs * 2;
        loader.Show(c.number);
        EXPECT_TRUE(caption->IsVisible(true));
        EXPECT_TRUE(number->IsVisible(true));
        EXPECT_EQ(number->GetText(), c.text);
        ASSERT_NE(gui->GetFont("kokila26"), nullptr);
        EXPECT_EQ(number->GetFont(true), gui->GetFont("kokila26"));
        // Each Show starts the fade again from zero, although the round before left the texts
        // fully opaque.
        EXPECT_FLOAT_EQ(caption->GetAlpha(true), 0.f);
        EXPECT_FLOAT_EQ(number->GetAlpha(true), 0.f);

        loader.BeginLoading();
        // An eighth of a second brings the alpha to one half, so the fade takes a quarter of a
        // second. The next step of 0.5 goes far past its end, and the alpha must stop at 1.
        ASSERT_EQ(loader.Update(0.125f), CResLoader::kLoading);
        EXPECT_FLOAT_EQ(caption->GetAlpha(true), 0.5f);
        EXPECT_FLOAT_EQ(number->GetAlpha(true), 0.5f);
        ASSERT_EQ(loader.Update(0.5f), CResLoader::kFinished);
        EXPECT_FLOAT_EQ(number->GetAlpha(true), 1.f);
        // Nothing updates the GUI while loading, yet both texts are drawn.
        NewScene();
        loader.Render();
        // The rectangles are the AreaRect values that Layout writes for the two texts.
        EXPECT_TRUE(AnyLit(400, 640, 200, 30)) << "caption";
        EXPECT_TRUE(AnyLit(600, 640, 80, 30)) << "number";
        // Acknowledges the end, so the next round starts from a ready screen.
        loader.Update(0.04f);
    }
}

TEST_F(ResLoaderTest, SystemCursorShowsWhileLoadingOnlyInAWindow)
{
    CreateFull();
    const struct {
        bool fullscreen;
        bool shownWhileLoading;
    } cases[] = { { false, true }, { true, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullscreen ? "full screen" : "window");
        frame.graph->setFullscreen(c.fullscreen);
        ASSERT_EQ(frame.graph->isFullscreen(), c.fullscreen);
        // Puts the system cursor in the opposite state to the one expected, so the check after
        // Update can pass only if loading really switched it.
        frame.input->ShowSystemCursor(!c.shownWhileLoading, false);
        QueueImages(2);
        screens_test::g_fileMs = CResManager::kStepBudgetMs * 2;
        loader.Show(-1);
        loader.BeginLoading();
        // The game's own cursor goes already at BeginLoading, before the first Update, and stays
        // off until loading has finished.
        EXPECT_FALSE(gui->IsMouseCursorShown()) << "the system arrow while loading";

        ASSERT_EQ(loader.Update(0.04f), CResLoader::kLoading);
        EXPECT_EQ(frame.input->IsSystemCursorShown(), c.shownWhileLoading);
        EXPECT_FALSE(gui->IsMouseCursorShown());

        ASSERT_EQ(loader.Update(0.04f), CResLoader::kFinished);
        // At the end both cursors are on in either mode, so full screen has to turn the system
        // cursor back on as well.
        EXPECT_TRUE(frame.input->IsSystemCursorShown());
        EXPECT_TRUE(gui->IsMouseCursorShown());
        loader.Update(0.04f);
    }
    // The last case switched to full screen; this returns to a window.
    frame.graph->setFullscreen(false);
}

TEST_F(ResLoaderTest, MissingWidgetsAreLoggedOnceAndLeftOut)
{
    const struct {
        const char* name;
        bool window;
        bool caption;
        bool number;
        bool bar;
    } cases[] = {
        { "no number, no caption", true, false, false, true },
        { "no window", false, true, true, true },
        { "nothing at all", false, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // A new capture for each case, made before Create, so each count starts at zero and
        // includes what creation reports.
        vexo_test::LogCapture log;
        WriteLayout(Layout(c.window, c.caption, c.number));
        if (c.bar)
            AddBar();
        CResLoader screen;
        screen.Create();
        QueueImages(2);
        screens_test::g_fileMs = CResManager::kStepBudgetMs * 2;
        // The second round shows the screen again from the finished state. The messages must not
        // come a second time, and every call has to work with the same widgets absent.
        for (int round = 0; round < 2; ++round) {
            screen.Show(7);
            screen.BeginLoading();
            NewScene();
            screen.Render();
            EXPECT_EQ(screen.Update(0.04f), CResLoader::kLoading);
            NewScene();
            screen.Render();
            // The bar does not need the window.
            EXPECT_EQ(LitColumns(), c.bar ? std::make_pair(269, 468) : std::make_pair(-1, -1));
            EXPECT_EQ(screen.Update(0.04f), CResLoader::kFinished);
            // Also called when there is no window to hide, in which case it must simply do
            // nothing.
            screen.HideWindow();
            // Supplies the next round with files, since this round has used up its own. Without
            // them its first update would finish at once instead of loading.
            QueueImages(2);
        }
        EXPECT_EQ(screen.GetWindow() != nullptr, c.window);
        const std::vector<std::string> lines = log.lines();
        for (const auto& [name, present] : { std::pair { "LoadingScreen", c.window },
                 std::pair { "LoadInvText", c.caption }, std::pair { "InvNumber", c.number } }) {
            const std::string line = std::string("CResLoader. Cannot find widget: ") + name;
            // Compares whole lines, so a message with anything added would not count: exactly one
            // for an absent widget and none for a present one.
            EXPECT_EQ(std::count(lines.begin(), lines.end(), line), present ? 0 : 1) << name;
        }
    }
}

TEST(ResLoader, ProgressColourPacksTheChannels)
{
    const struct {
        float r, g, b, a;
        uint32_t argb;
    } cases[] = {
        { 1.f, 0.5f, 0.f, 1.f, 0xFFFF7F00 }, { 0.f, 0.f, 1.f, 0.5f, 0x7F0000FF },
        { 2.f, -1.f, 0.25f, 1.5f, 0xFFFF003F }, // out of range: the nearer end, no carry
    };
    for (const auto& c : cases)
        EXPECT_EQ(CResLoader::GetProgressColor(c.r, c.g, c.b, c.a), c.argb);
}

// The demo's loading screen: its layout names every widget the screen binds, and its bar fits
// between the left end and the right edge of the back buffer.
TEST_F(ResLoaderTest, DemoScreenIsComplete)
{
    // The folders are pointed at the demo before Create, because the layout, fonts and pictures
    // are looked up through these names.
    aFileServer& files = frame.app.GetFileServer();
    const std::string demo = std::string(VEXO_DEMO_DIR) + "/GameData/";
    files.setAssign("images", demo + "Images/");
    files.setAssign("language", demo + "Language/English/");
    files.setAssign("fonts", demo + "Language/English/Fonts/");
    files.setAssign("gui", demo + "Language/English/GUI/");
    vexo_test::LogCapture log;
    loader.Create();
    for (const std::string& line : log.lines())
        for (const char* fault : { "annot", "not found", "rror", "nknown" })
            EXPECT_EQ(line.find(fault), std::string::npos) << line;
    ASSERT_NE(loader.GetWindow(), nullptr);
    EXPECT_NE(loader.GetWindow()->FindChild("LoadInvText", true), nullptr);
    EXPECT_NE(loader.GetWindow()->FindChild("InvNumber", true), nullptr);
    EXPECT_NE(gui->GetFont("kokila26"), nullptr);
    const aImage* bar = res->GetImageManager()->GetImage("progress_bar", "LoadingScreen");
    ASSERT_NE(bar, nullptr);
    // The constant used for the test picture has to agree with the demo's real bar, or the columns
    // worked out in these tests would not apply to it.
    EXPECT_EQ(bar->getWidth(), kBarWidth);
    EXPECT_LE(CResLoader::kBarTop + bar->getHeight(), kHeight);

    // Nothing is queued, so a single update finishes and the bar is drawn in full.
    loader.Show(1);
    loader.BeginLoading();
    EXPECT_EQ(loader.Update(0.04f), CResLoader::kFinished);
    NewScene();
    loader.Render();
    // Column 169 is the first of the full bar and column 100 lies to its left on the same row, so
    // a difference shows the bar against the background.
    EXPECT_NE(Pixel(169, kBarRow), Pixel(100, kBarRow)) << "the bar stands out of the screen";
}

} // namespace
