/*
 * Exercises the seekplay panel: paying for hints, button commands, the clue pulse, the stars on
 * the continue button, personages and texts, and the saved record. Most tests build the panel from
 * a test layout, change it through its setters or clicks, and read its state back. The state is 1
 * while hidden and 2 while shown with nothing pressed; a click puts a command code there until
 * Draw() ends the frame. The record tests save and load raw bytes through fixed offsets. The last
 * tests load the demo's own layout and send clicks through the input.
 */
#include "Seekplay/Dialogs/DialogSeekplayPanel.h"
#include "Seekplay/FindItemsGroup.h"
#include "Seekplay/Inventory.h"
#include "game/Seekplay/Dialogs/dialogs_fixture.h"
#include "game/Seekplay/Dialogs/drawn_text.h"
#include "game/Seekplay/Dialogs/panel_fixture.h"
#include "gfx/a_particles.h"
#include "kernel/a_resmanager.h"
#include "support/entity_payload.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using panel_test::FullLayout;
using panel_test::FullPanelTest;
using vexo_test::DrawnWords;
using vexo_test::LoadPayload;
using vexo_test::SavePayload;

namespace {

using Bytes = std::vector<uint8_t>;

// Byte offsets of the record's fields.
constexpr size_t kPhase = 0, kHints = 4, kAllowed = 8, kScore = 12, kWindow = 16, kBlockHidden = 17,
                 kBack = 18, kSolve = 19, kContinue = 20, kMap = 21, kClues = 22, kArrowLeft = 23,
                 kArrowRight = 24;

// Copies the bytes out, as `at` need not be aligned for an int32_t and a pointer cast would break
// aliasing rules. The caller must leave four bytes from `at` on; nothing here checks it.
int32_t I32At(const Bytes& bytes, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

void PutI32(Bytes& bytes, size_t at, int32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

// Stores the float's bits unchanged, so NaN and infinity can be planted in a record as well.
void PutF32(Bytes& bytes, size_t at, float value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

} // namespace

// ---- Hints

TEST_F(FullPanelTest, HintsAreEnabledOnlyWithHintsLeftWhereTheyAreAllowed)
{
    Build();
    struct Case {
        int32_t count;
        bool allowed;
        bool enabled;
    };
    // The button is enabled when hints are allowed and the count is above 0. A negative count
    // behaves like 0, so { -2, true } gives a disabled button.
    const Case cases[] = {
        { 3, true, true },
        { 1, true, true },
        { 0, true, false },
        { -2, true, false },
        { 3, false, false },
        { 0, false, false },
    };
    // One panel serves all the cases, so a state left over from the previous case would show up
    // here.
    for (const Case& c : cases) {
        m_panel->SetHintsEnabled(c.allowed);
        m_panel->SetHintsCount(c.count);
        EXPECT_EQ(m_panel->IsHintsButtonEnabled(), c.enabled) << c.count << " " << c.allowed;
        // The order of the two calls does not matter.
        m_panel->SetHintsCount(c.count);
        m_panel->SetHintsEnabled(c.allowed);
        EXPECT_EQ(m_panel->IsHintsButtonEnabled(), c.enabled) << c.count << " " << c.allowed;
    }
    m_panel->SetHintsCount(12);
    EXPECT_EQ(Find("HintsCount")->GetText(), L"12");
}

TEST_F(FullPanelTest, TheLastHintIsPaidOnClickAndAPressOnTheDisabledButtonIsReported)
{
    Build();
    m_panel->Show();
    // A refused press is reported only on an unblocked panel, which the second half of this test
    // relies on.
    m_panel->SetBlockWidgetVisible(false);
    m_panel->SetHintsCount(1);
    Click("Hints");
    EXPECT_EQ(m_panel->GetState(), CDialogSeekplayPanel::kCommandHints);
    // The price is taken on the click itself, 1 to 0, before anyone carries out the command, and
    // the button is disabled at the same moment.
    EXPECT_EQ(m_panel->GetHintsCount(), 0);
    EXPECT_FALSE(m_panel->IsHintsButtonEnabled());
    // Taking the paid hint settles the payment. Without this call the coming Draw() would give the
    // hint back and the count would be 1 again.
    EXPECT_TRUE(m_panel->TakePaidHint());
    EXPECT_FALSE(m_panel->TakePaidHint()) << "one hint, taken once";
    Draw();
    EXPECT_EQ(m_panel->GetState(), 2);
    EXPECT_EQ(m_panel->GetHintsCount(), 0) << "a hint that was shown stays paid";

    // A press inside the disabled button, in the frame it happens only.
    const aRect hints = Find("Hints")->GetAbsoluteRect();
    Mouse(hints.x + 5, hints.y + 5, true);
    m_panel->Update(0.04f);
    EXPECT_EQ(m_panel->GetState(), CDialogSeekplayPanel::kCommandHintsRefused);
    // The refused press is a command like the others, so it is gone after the draw.
    Draw();
    Mouse(hints.x + 5, hints.y + 5, true); // held, not pressed
    m_panel->Update(0.04f);
    EXPECT_EQ(m_panel->GetState(), 2);
    // Releases the button first, so that the next call counts as a new press and its position is
    // the one thing under test.
    Mouse(hints.x + 5, hints.y + 5, false);
    Mouse(hints.x - 5, hints.y + 5, true); // outside
    m_panel->Update(0.04f);
    EXPECT_EQ(m_panel->GetState(), 2);
    // Not while the panel is blocked.
    m_panel->SetBlockWidgetVisible(true);
    // Again a release and a new press on the same spot that was reported above; what differs is
    // the block.
    Mouse(hints.x + 5, hints.y + 5, false);
    Mouse(hints.x + 5, hints.y + 5, true);
    m_panel->Update(0.04f);
    EXPECT_EQ(m_panel->GetState(), 2);
}

TEST_F(FullPanelTest, AHintNotShownInItsFrameIsGivenBack)
{
    Build();
    m_panel->Show();
    m_panel->SetHintsCount(5);
    Click("Hints");
    // The click pays 5 to 4, and nobody calls TakePaidHint(), so Draw() finds the payment open and
    // restores 5.
    EXPECT_EQ(m_panel->GetHintsCount(), 4);
    Draw(); // the frame ended before anyone carried out the command
    EXPECT_EQ(m_panel->GetState(), 2);
    EXPECT_EQ(m_panel->GetHintsCount(), 5);
    EXPECT_FALSE(m_panel->TakePaidHint());

    // Hidden in its frame: given back as well.
    Click("Hints");
    // No draw comes between the click and Hide(), so hiding has to return the open payment itself.
    m_panel->Hide();
    EXPECT_EQ(m_panel->GetHintsCount(), 5);

    // A click on the button while no hint is left (a stale frame) pays nothing.
    m_panel->Show();
    m_panel->SetHintsCount(0);
    // The count must not drop to -1, and no command may appear.
    Click("Hints");
    EXPECT_EQ(m_panel->GetHintsCount(), 0);
    EXPECT_EQ(m_panel->GetState(), 2);
}

// ---- Commands

TEST_F(FullPanelTest, EachButtonReportsItsCommandUntilTheNextDraw)
{
    Build();
    m_panel->Show();
    // Both buttons start out hidden, so they are shown before being clicked.
    m_panel->SetContinueVisible(true);
    m_panel->SetSolveVisible(true);
    // Back and Continue share code 3, so a caller cannot tell from the state which of them was
    // clicked.
    const std::pair<const char*, int32_t> buttons[] = {
        { "Back", 3 },
        { "Continue", 3 },
        { "Map", 4 },
        { "Menu", 5 },
        { "ArrowLeft", 6 },
        { "ArrowRight", 7 },
        { "Clues", 8 },
        { "Solve", 12 },
    };
    for (const auto& [name, code] : buttons) {
        Click(name);
        EXPECT_EQ(m_panel->GetState(), code) << name;
        // The command has to be cleared before the next click; otherwise a button that did nothing
        // could pass on the code of the one before it.
        Draw();
        EXPECT_EQ(m_panel->GetState(), 2) << name;
    }
}

TEST_F(FullPanelTest, TheContainersAndButtonsFollowTheInvestigation)
{
    Build();
    m_panel->Show();
    // A newly built panel shows Back and hides Continue and Solve.
    EXPECT_TRUE(m_panel->IsBackVisible());
    EXPECT_FALSE(m_panel->IsContinueVisible());
    EXPECT_FALSE(m_panel->IsSolveVisible());
    m_panel->SetBackVisible(false);
    m_panel->SetContinueVisible(true);
    m_panel->SetSolveVisible(true);
    m_panel->SetMapEnabled(false);
    EXPECT_FALSE(m_panel->IsBackVisible());
    EXPECT_TRUE(m_panel->IsContinueVisible());
    EXPECT_TRUE(m_panel->IsSolveVisible());
    EXPECT_FALSE(m_panel->IsMapEnabled());
    EXPECT_TRUE(m_panel->IsCluesEnabled());
    m_panel->Hide();
    // Continue was never switched off. The getter also takes the panel's window into account, so
    // it reports false for as long as that is hidden.
    EXPECT_FALSE(m_panel->IsContinueVisible()) << "seen through the window";
}

TEST_F(FullPanelTest, TheCluePulseRunsTwoUnitsInAboutTwoPointEightSixSecondsUnlessBlocked)
{
    Build();
    m_panel->Show();
    // The phase advances 0.7 a second, so its range of 2 takes 2 / 0.7 = 2.857 s.
    m_panel->Update(1.f);
    EXPECT_NEAR(m_panel->GetCluePhase(), 0.7f, 1e-5f);
    // This step is about 1.847 s and adds 1.293, bringing 0.7 to 1.993, just short of the end.
    m_panel->Update(2.f / 0.7f - 1.01f);
    EXPECT_NEAR(m_panel->GetCluePhase(), 1.993f, 1e-3f);
    // Adds 0.014 and would reach 2.007. The phase restarts at exactly 0; the excess of 0.007 is
    // not carried over.
    m_panel->Update(0.02f);
    EXPECT_EQ(m_panel->GetCluePhase(), 0.f);
    m_panel->SetBlockWidgetVisible(true);
    m_panel->Update(1.f);
    EXPECT_EQ(m_panel->GetCluePhase(), 0.f);
}

TEST(PanelCluePulse, BrightestAtPhaseOne)
{
    // The alpha rises as phase * 255 up to phase 1, then falls as (2 - phase) * 255, with the
    // fraction cut off. So 0.5 gives 127.5 and thus 127, 1.99 gives 2.55 and thus 2, and 0.999
    // gives 254.
    const std::pair<float, uint32_t> cases[] = {
        { 0.f, 0 },
        { 0.5f, 127 },
        { 1.f, 255 },
        { 1.5f, 127 },
        { 1.99f, 2 },
        { 0.999f, 254 },
    };
    for (const auto& [phase, alpha] : cases)
        EXPECT_EQ(CluePulseAlpha(phase), alpha) << phase;
}

// ---- Magic stars

TEST_F(FullPanelTest, MagicStarsCoverTheContinueButton)
{
    // The template has to be loaded before Build(), which creates the stars. Its rate of 5 differs
    // from both expected counts, which shows that the panel sets its own.
    m_dir.write("fx/MagicStars.psys", "fps 30\nemitter_type 1\nemit_per_sec 5\n");
    m_res->GetParticleManager()->LoadFile(m_dir.path() + "fx/", "MagicStars", "");
    struct Case {
        const char* size;
        float halfWidth, halfHeight;
        uint32_t count;
    };
    const Case cases[] = { { "100 40", 50.f, 20.f, 12 }, { "200 120", 100.f, 60.f, 15 } };
    for (const Case& c : cases) {
        std::string layout = FullLayout();
        const std::string from = "AreaRect 0 0 100 40";
        // Resizes the first rectangle of this form in the layout. If the text were not found,
        // replace() would throw, so a changed layout cannot slip through unnoticed.
        layout.replace(layout.find(from), from.size(), std::string("AreaRect 0 0 ") + c.size);
        Build(layout);
        const aParticleSystem* stars = m_panel->GetMagicStars();
        ASSERT_NE(stars, nullptr) << c.size;
        // The emitter's size is given as half extents about its centre. The 100 by 40 button at
        // 300, 10 therefore gets 50 and 20, with the centre at 350, 30.
        EXPECT_EQ(stars->settings.emitter_size[0], c.halfWidth) << c.size;
        EXPECT_EQ(stars->settings.emitter_size[1], c.halfHeight) << c.size;
        EXPECT_EQ(stars->settings.emit_per_sec, c.count) << c.size;
        EXPECT_EQ(stars->getX(), 300.f + c.halfWidth);
        EXPECT_EQ(stars->getY(), 10.f + c.halfHeight);
        EXPECT_TRUE(stars->isEmitting());
    }
}

TEST_F(FullPanelTest, WithoutTheStarsTemplateThePanelStillWorks)
{
    vexo_test::LogCapture log;
    Build();
    // A missing template leaves the pointer null. Update and draw run below with Continue visible,
    // the case in which the stars would be wanted.
    EXPECT_EQ(m_panel->GetMagicStars(), nullptr);
    m_panel->Show();
    m_panel->SetContinueVisible(true);
    m_panel->Update(0.04f);
    Draw();
    EXPECT_EQ(m_panel->GetState(), 2);
}

// ---- Personage, score, number

TEST_F(FullPanelTest, APersonageShowsItsPhotoAndNotepadAndAMissingOneIsLogged)
{
    Build();
    m_panel->Show();
    m_panel->SetPersonage("Ann");
    EXPECT_EQ(m_panel->GetPersonage(), "Ann");
    EXPECT_TRUE(Find("PersonagesFotos")->FindChild("Ann", false)->IsVisible(true));
    EXPECT_FALSE(Find("PersonagesFotos")->FindChild("Cid", false)->IsVisible(true));
    EXPECT_FALSE(Find("PersonagesNotepads")->FindChild("Bob", false)->IsVisible(true));

    // Capturing begins after Ann, so the counts cover just the two incomplete personages.
    vexo_test::LogCapture log;
    m_panel->SetPersonage("Bob"); // a notepad, no photo
    EXPECT_EQ(log.count("Foto for personage 'Bob' not exist"), 1u);
    // A missing photo is logged, but the change still goes through.
    EXPECT_EQ(m_panel->GetPersonage(), "Bob");
    EXPECT_TRUE(Find("PersonagesNotepads")->FindChild("Bob", false)->IsVisible(true));

    m_panel->SetPersonage("Cid"); // a photo, no notepad
    EXPECT_EQ(log.count("Notepad for personage 'Cid' not exist"), 1u);
    // A missing notepad, in contrast, refuses the change, and the previous personage stays
    // current.
    EXPECT_EQ(m_panel->GetPersonage(), "Bob");
}

TEST_F(FullPanelTest, ScoreAndInvestigationNumberUseTheirTexts)
{
    // The texts must be in place before Build(), as the panel already writes "Score: 0" while it
    // is being built.
    Texts("game_score = \"Score: %d\"\ninvestigation = \"Case\"\n");
    Build();
    EXPECT_EQ(Find("GameScore")->GetText(), L"Score: 0");
    m_panel->SetScore(1234);
    EXPECT_EQ(Find("GameScore")->GetText(), L"Score: 1234");
    m_panel->SetInvestigationNumber(7);
    // The number is appended to the text after a space, whereas the score goes through a %d in its
    // text.
    EXPECT_EQ(Find("LevelNumber")->GetText(), L"Case 7");
}

// The GUI lays texts out in its update, which a case's intro does not run, yet the frame the intro
// ends in draws the panel: the score, the hints left and the case's number are laid out as they are
// set, so that a new case never shows the last one's.
TEST_F(FullPanelTest, ItsCountsAreDrawnAsSetWithoutWaitingForTheGuisUpdate)
{
    Texts("game_score = \"Score: %d\"\ninvestigation = \"Case\"\n");
    std::string layout = FullLayout();
    // These rectangles pick out the text widgets, which get a font here so that their words can be
    // laid out and read back.
    for (const std::string rect : { "10 10 160 20", "10 40 160 20", "60 640 30 20" }) {
        const size_t at = layout.find("AreaRect " + rect + "\n");
        ASSERT_NE(at, std::string::npos) << rect;
        // The 10 is the nine characters of "AreaRect " plus the line break, so the font line goes
        // in at the start of the following line. For "10 10 160 20" that is at + 22.
        layout.insert(at + rect.size() + 10, "  Font Main\n");
    }
    Build(layout);
    m_panel->Show();
    const struct {
        int32_t score, hints, number;
        const wchar_t *scoreText, *hintsText, *numberText;
    } cases[] = { { 250, 2, 1, L"Score: 250", L"2", L"Case 1" },
        { 0, 5, 2, L"Score: 0", L"5", L"Case 2" } };
    // The second case goes on with the same panel, so words left from the first, such as "Score:
    // 250", would be seen. No Update() runs between setting and reading.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        m_panel->SetScore(c.score);
        m_panel->SetHintsCount(c.hints);
        m_panel->SetInvestigationNumber(c.number);
        EXPECT_EQ(DrawnWords(Find("GameScore")), c.scoreText);
        EXPECT_EQ(DrawnWords(Find("HintsCount")), c.hintsText);
        EXPECT_EQ(DrawnWords(Find("LevelNumber")), c.numberText);
    }
}

TEST_F(FullPanelTest, ForgettingThePersonagesDropsTheStripAndTheTaskLists)
{
    Build();
    // The inventory and the groups are locals, and the panel is handed their addresses. They live
    // to the end of the test, so they are still valid during the draw.
    CInventory inventory;
    inventory.Init("Ann", m_panel.get(), nullptr);
    const std::vector<CFindItemsGroup> groups(1);
    m_panel->SetCurrentInventory(&inventory);
    m_panel->SetPersonage("Ann");
    m_panel->SetPersonageTask("", &groups, "");
    m_panel->SetRoomTask("", &groups, "");
    m_panel->ForgetPersonages();
    EXPECT_EQ(m_panel->GetCurrentInventory(), nullptr);
    EXPECT_EQ(m_panel->GetPersonageTaskGroups(), nullptr);
    EXPECT_EQ(m_panel->GetRoomTaskGroups(), nullptr);
    m_panel->Show();
    Draw(); // nothing of them is drawn
    EXPECT_TRUE(m_panel->GetTaskLines().empty());
}

// ---- Record

class PanelRecord : public FullPanelTest {
protected:
    // A panel in play: shown, with a state in every field.
    void Play()
    {
        Build();
        m_panel->Show();
        // Has to come before the panel is blocked below, because a blocked panel does not advance
        // its pulse and the phase would be saved as 0.
        m_panel->Update(1.f); // pulse phase 0.7
        // A positive count together with hints not allowed shows that the two are saved separately
        // and not as one enabled flag.
        m_panel->SetHintsCount(4);
        m_panel->SetHintsEnabled(false);
        m_panel->SetInventoryEnabled(false);
        m_panel->SetNewEvidence(true);
        m_panel->SetNewCard(true);
        // A negative score shows that the sign survives the record.
        m_panel->SetScore(-250);
        m_panel->SetBlockWidgetVisible(true);
        m_panel->SetBackVisible(false);
        m_panel->SetSolveVisible(true);
        m_panel->SetContinueVisible(true);
        m_panel->SetMapEnabled(false);
        m_panel->SetArrowVisible(CDialogSeekplayPanel::kArrowLeft, false);
    }
};

TEST_F(PanelRecord, ARoundTripRestoresEveryField)
{
    Play();
    const Bytes saved = SavePayload(*m_panel);
    ASSERT_EQ(saved.size(), CDialogSeekplayPanel::kPayloadSize);
    EXPECT_EQ(m_panel->GetSaveName(), "<SeekplayInterface>");
    EXPECT_EQ(I32At(saved, kHints), 4);
    EXPECT_EQ(saved[kAllowed], 0);
    EXPECT_EQ(I32At(saved, kScore), -250);
    const Bytes flags(saved.begin() + kWindow, saved.end());
    // In order of the offsets: window shown, block hidden (0, as the panel is blocked), Back off,
    // Solve and Continue on, Map off, Clues on, left arrow off, right arrow on.
    EXPECT_EQ(flags, (Bytes { 1, 0, 0, 1, 1, 0, 1, 0, 1 }));

    Build(); // a fresh panel, hidden, defaults
    ASSERT_TRUE(LoadPayload(*m_panel, saved));
    // Saving again must give the same bytes, which also covers fields not read one by one below,
    // such as Solve.
    EXPECT_EQ(SavePayload(*m_panel), saved);
    EXPECT_EQ(m_panel->GetState(), 2);
    EXPECT_TRUE(m_panel->IsBlockWidgetVisible()) << "saved while blocked";
    EXPECT_NEAR(m_panel->GetCluePhase(), 0.7f, 1e-6f);
    EXPECT_EQ(m_panel->GetHintsCount(), 4);
    EXPECT_FALSE(m_panel->IsHintsButtonEnabled());
    EXPECT_FALSE(m_panel->IsInventoryEnabled());
    EXPECT_TRUE(m_panel->IsNewEvidence());
    EXPECT_TRUE(m_panel->IsNewCard());
    EXPECT_EQ(m_panel->GetScore(), -250);
    EXPECT_FALSE(m_panel->IsBackVisible());
    EXPECT_TRUE(m_panel->IsContinueVisible());
    EXPECT_FALSE(m_panel->IsMapEnabled());
    EXPECT_FALSE(m_panel->IsArrowVisible(CDialogSeekplayPanel::kArrowLeft));

    // Saved hidden: loads hidden.
    Bytes hidden = saved;
    // Changes the window byte alone, so the hidden state can come from nowhere else.
    hidden[kWindow] = 0;
    ASSERT_TRUE(LoadPayload(*m_panel, hidden));
    EXPECT_EQ(m_panel->GetState(), 1);
}

TEST_F(PanelRecord, DamagedRecordsAreRefusedWholeAndANegativeHintCountReadsAsZero)
{
    Play();
    const Bytes saved = SavePayload(*m_panel);
    Build();
    m_panel->Show();
    m_panel->SetScore(9);
    // The state to compare with after each refusal. Its score of 9 differs from the saved -250, so
    // even a partly loaded record would be noticed.
    const Bytes before = SavePayload(*m_panel);

    std::vector<std::pair<const char*, Bytes>> damaged;
    damaged.emplace_back("empty", Bytes());
    damaged.emplace_back("one byte short", Bytes(saved.begin(), saved.end() - 1));
    // A valid phase is at least 0 and below 2. The value 2 itself is refused, and NaN needs care
    // because comparisons with it are false.
    for (const float phase : { -0.5f, 2.f, std::numeric_limits<float>::quiet_NaN(),
             std::numeric_limits<float>::infinity() }) {
        Bytes bad = saved;
        PutF32(bad, kPhase, phase);
        damaged.emplace_back("phase", bad);
    }
    for (const auto& [what, bytes] : damaged) {
        // A new capture for each record, so that the count of one message belongs to this load.
        vexo_test::LogCapture log;
        EXPECT_FALSE(LoadPayload(*m_panel, bytes)) << what;
        EXPECT_EQ(
            log.count("CDialogSeekplayPanel::LoadSelf(). Record '<SeekplayInterface>' refused"), 1u)
            << what;
        // Compares the whole record, so no field may have been changed before the load failed.
        EXPECT_EQ(SavePayload(*m_panel), before) << what;
    }

    Bytes negative = saved;
    PutI32(negative, kHints, -3);
    // Play() saved hints as not allowed. Allowing them here leaves the count, read as 0, as the
    // sole reason for the disabled button.
    negative[kAllowed] = 1;
    ASSERT_TRUE(LoadPayload(*m_panel, negative));
    EXPECT_EQ(m_panel->GetHintsCount(), 0);
    EXPECT_FALSE(m_panel->IsHintsButtonEnabled());
}

// ---- The demo's layout

class PanelDemoLayout : public dialogs_test::DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        // Hands the base fixture a callback that destroys the panel. Where a test made none,
        // resetting the empty pointer does nothing.
        m_beforeGui = [this] { m_panel.reset(); };
    }
    std::unique_ptr<CDialogSeekplayPanel> m_panel;
};

TEST_F(PanelDemoLayout, EveryNameIsThereAndClicksReachThePanelThroughTheInput)
{
    // Capturing starts before the layout is loaded, so complaints about a missing widget from
    // loading or from Init() are both caught.
    vexo_test::LogCapture log;
    LoadDemoLayouts({ "Panel.agui" });
    m_panel = std::make_unique<CDialogSeekplayPanel>();
    m_panel->Init();
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("widget \""), std::string::npos) << line;
    EXPECT_TRUE(m_panel->HasPlayArea());
    EXPECT_EQ(m_panel->GetState(), 1);
    EXPECT_FALSE(Find("SeekplayInterface")->IsVisible(true));

    m_panel->Show();
    m_panel->SetPersonage("Veska");
    EXPECT_EQ(m_panel->GetPersonage(), "Veska");
    // Neither a photo nor a notepad is missing for this personage, as both messages contain these
    // words.
    EXPECT_EQ(log.count("not exist"), 0u);
    m_panel->SetHintsCount(2);
    // Each simulated frame updates the GUI first and the panel after it.
    m_update = [this](float dt) {
        m_gui->Update(dt);
        m_panel->Update(dt);
    };
    ClickOn("Menu");
    EXPECT_EQ(m_panel->GetState(), CDialogSeekplayPanel::kCommandMenu);
    Draw();
    EXPECT_EQ(m_panel->GetState(), 2);
    ClickOn("Hints");
    EXPECT_EQ(m_panel->GetState(), CDialogSeekplayPanel::kCommandHints);
    EXPECT_EQ(m_panel->GetHintsCount(), 1);
    // Claims the hint, so the following draw does not return it.
    EXPECT_TRUE(m_panel->TakePaidHint());
    Draw();

    // Rooms lie right of the bar; the button containers stand in the room area.
    EXPECT_TRUE(m_panel->IsPointOverPanel(178, 400));
    // The bar ends at x = 178, and 179 is the first column of the room area, where the button
    // containers may begin.
    EXPECT_FALSE(m_panel->IsPointOverPanel(179, 400));
    EXPECT_GE(Find("BackBtnPanel")->GetAbsoluteRect().x, 179);
}

TEST_F(PanelDemoLayout, WhileBlockedAPressOnAButtonIsToldFromOneElsewhere)
{
    LoadDemoLayouts({ "Panel.agui" });
    m_panel = std::make_unique<CDialogSeekplayPanel>();
    m_panel->Init();
    m_panel->Show();
    // Gives the centre of a widget in screen coordinates, halves cut to whole pixels.
    const auto middle = [this](const char* name) {
        const aRect r = Find(name)->GetAbsoluteRect();
        return std::pair<int32_t, int32_t>(r.x + r.width / 2, r.y + r.height / 2);
    };
    const char* buttons[] = { "Hints", "Clues", "Map", "Menu" };
    // The same points are tried before and after blocking, so the block alone explains the change
    // of answer.
    for (const char* name : buttons) {
        const auto [x, y] = middle(name);
        EXPECT_FALSE(m_panel->IsPointOnBlockedButton(x, y)) << name << ": the panel is not blocked";
    }

    m_panel->SetBlockWidgetVisible(true);
    for (const char* name : buttons) {
        const auto [x, y] = middle(name);
        EXPECT_TRUE(m_panel->IsPointOnBlockedButton(x, y)) << name;
    }
    // While blocked, a point over the panel is not enough: the strip and the bare bar give false,
    // as does the room.
    const auto [stripX, stripY] = middle("InventoryArea");
    EXPECT_FALSE(m_panel->IsPointOnBlockedButton(stripX, stripY)) << "the strip takes its clicks";
    EXPECT_FALSE(m_panel->IsPointOnBlockedButton(90, 20)) << "the bar beside the buttons";
    EXPECT_FALSE(m_panel->IsPointOnBlockedButton(600, 400)) << "the room";
    // A hidden button is no button to press.
    Find("Map")->SetVisible(false);
    // The hidden widget keeps its rectangle, so this is the same point that counted as a blocked
    // button above.
    const auto [mapX, mapY] = middle("Map");
    EXPECT_FALSE(m_panel->IsPointOnBlockedButton(mapX, mapY));
}
