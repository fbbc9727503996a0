// The crime lab: the bottles puzzle shuffled from its two lists, sorted by swaps and by Skip, its
// texts mirrored into the analysis room whichever of the two is reset first; data that does not
// agree refused in order; the analysis counting its dots, showing its results and completing;
// both records loaded whole or not at all. The demo's lab is played from the Workshop's map by
// its script; the plaques under its bottles stay readable.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Rooms/CrimeLabButtles.h"
#include "Seekplay/Rooms/CrimeLabMain.h"
#include "Seekplay/SpyItem.h"
#include "platform/image_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;
using Texts = std::vector<std::wstring>;

constexpr const char* kAnalysis = "ForensicLabAnalysis";

// A 400 x 300 lab with the bottles of `bottles` in a row (each a grey box with its label box
// above), "WINPUZZLE" and the sign "#N_SIGN". Bottle N's label is "Label N" and its description
// "About N", unless `texts` gives the room's texts.
struct LabSetup {
    std::string bottles = "ABC";
    std::string unlabelled; // bottles of `bottles` without a label item
    std::string winOrder = "A, B, C";
    std::string shuffleOrder = "C, A, B";
    bool options = true;
    std::string texts;
};

RoomFiles SmallLab(const LabSetup& setup = {})
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n";
    files.itemsIni = "[Background]\nObject=background\n[#N_SIGN]\nObject=sign\n";
    files.layoutsList = "background {X=0, Y=0}\nsign {X=300, Y=250}\nwin {X=0, Y=250}\n";
    files.personageAi = "[ROOM]\n";
    std::string texts;
    int x = 10;
    for (const char c : setup.bottles) {
        const std::string name(1, c);
        const std::string object = std::string(1, char(c - 'A' + 'a'));
        files.itemsIni += "[" + name + "]\nObject=bottle_" + object + "\n";
        files.objectsIni += "[bottle_" + object + "]\nClass=strline\nX=" + std::to_string(x)
            + "\nY=100\nWidth=80\nHeight=120\nColor=FF808080\nFont=Demo\n";
        if (setup.unlabelled.find(c) == std::string::npos) {
            files.itemsIni += "[T" + name + "]\nObject=tag_" + object + "\n";
            files.objectsIni += "[tag_" + object + "]\nClass=strline\nX=" + std::to_string(x)
                + "\nY=40\nWidth=80\nHeight=30\nColor=FFFFFFFF\nFont=Demo\n";
        }
        files.personageAi += "[" + name + "]\nUseTo = ONESELF\n";
        texts += name + "_L = \"Label " + name + "\"\nMESSAGE_ABOUT_" + name + "_L = \"About "
            + name + "\"\n";
        x += 90;
    }
    files.itemsIni += "[WINPUZZLE]\nObject=win\nVisible=0\n";
    if (setup.options)
        files.roomExtIni = "[Options]\nwinOrder = " + setup.winOrder + "\nshuffleOrder = "
            + setup.shuffleOrder + "\nprefix = _L\nItemToHide = LabFixture:#N_SIGN\n";
    files.roomTexts = setup.texts.empty() ? texts : setup.texts;
    files.soundsList = "buttles_select.wav\nbuttles_swap.wav\nbuttles_win.wav\n";
    files.pictures
        = { { "background", { 400, 300 } }, { "sign", { 60, 30 } }, { "win", { 100, 40 } } };
    return files;
}

// The analysis screen alone: its five items and a row of text; [Progress] as given.
RoomFiles SmallAnalysis(const std::string& roomExt)
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n";
    files.itemsIni = "[Background]\nObject=background\n"
                     "[MONITOR]\nObject=monitor\nVisible=0\n"
                     "[SUBSTANCE_FOUND]\nObject=found\nVisible=0\n"
                     "[LAB_RESULTS_IN]\nObject=results\nVisible=0\n"
                     "[CONTINUE_ON]\nObject=continue\nVisible=0\n"
                     "[WINPUZZLE]\nObject=win\nVisible=0\n";
    files.layoutsList = "background {X=0, Y=0}\nfound {X=10, Y=80}\nresults {X=10, Y=120}\n"
                        "continue {X=200, Y=120}\nwin {X=0, Y=250}\n";
    files.objectsIni = "[monitor]\nClass=strline\nX=10\nY=10\nWidth=300\nHeight=40\nFont=Demo\n";
    files.roomExtIni = roomExt;
    files.roomTexts = "PROCESSING = \"P\"\nCOMPLETE = \"Done\"\n";
    files.pictures = { { "background", { 400, 300 } }, { "found", { 100, 30 } },
        { "results", { 100, 40 } }, { "continue", { 100, 40 } }, { "win", { 100, 40 } } };
    return files;
}

class CrimeLabTest : public RoomClassTest {
protected:
    cCrimeLabButtles* Small(const LabSetup& setup = {})
    {
        m_lab = dynamic_cast<cCrimeLabButtles*>(
            B().Build("CrimeLabButtles", "LabFixture", SmallLab(setup)));
        return m_lab;
    }
    // The demo's bottles with the demo's analysis room beside them.
    bool DemoPair()
    {
        m_lab = dynamic_cast<cCrimeLabButtles*>(&FromGame("CrimeLabButtles"));
        m_main = dynamic_cast<cCrimeLabMain*>(B().AddGameRoom(kAnalysis));
        return m_lab && m_main;
    }
    Texts Labels() const
    {
        Texts texts;
        for (const auto& pair : m_lab->GetPairs())
            texts.push_back(pair.label->GetText());
        return texts;
    }
    Texts Abouts() const
    {
        Texts texts;
        for (const auto& pair : m_lab->GetPairs())
            texts.push_back(pair.bottle->GetText());
        return texts;
    }
    Texts Targets() const
    {
        Texts texts;
        for (const auto& pair : m_lab->GetPairs())
            texts.push_back(pair.target);
        return texts;
    }
    // The analysis room's copies of the labels (or the descriptions), in pair order.
    Texts Mirrored(bool labels) const
    {
        Texts texts;
        for (const auto& pair : m_lab->GetPairs())
            texts.push_back(
                m_main->GetItem((labels ? pair.label : pair.bottle)->GetName())->GetText());
        return texts;
    }
    bool Shown(CRoomBase& room, const std::string& item)
    {
        return room.GetItemManager().HasItem(item) && room.GetItem(item)->IsVisible();
    }
    std::wstring MonitorText() { return m_main->GetItem("MONITOR")->GetText(); }
    // A "_rooms.list" of its own for ResetRooms: the folder it stands in.
    std::string RoomList(const std::vector<std::string>& rooms)
    {
        const std::string folder = m_scratch.path() + "list" + std::to_string(++m_lists) + "/";
        std::filesystem::create_directories(folder);
        std::ofstream list(folder + "_rooms.list", std::ios::binary);
        for (const std::string& room : rooms)
            list << room << "\n";
        return folder;
    }

    cCrimeLabButtles* m_lab = nullptr;
    cCrimeLabMain* m_main = nullptr;
    vexo_test::TempDir m_scratch;
    int m_lists = 0;
};

const Texts kDemoShuffled = { L"Iodine", L"Saline", L"Ammonia", L"Vinegar", L"Ethanol" };
const Texts kDemoSorted = { L"Ammonia", L"Ethanol", L"Iodine", L"Saline", L"Vinegar" };

TEST_F(CrimeLabTest, TheDemoBottlesAreSortedBySwapsAndStartTheAnalysis)
{
    ASSERT_TRUE(DemoPair());
    EXPECT_EQ(Targets(), kDemoSorted);
    EXPECT_EQ(Labels(), kDemoShuffled);
    EXPECT_EQ(Abouts().front(), L"I2. Brown, stains.");
    EXPECT_EQ(Mirrored(true), kDemoShuffled);
    EXPECT_EQ(Mirrored(false), Abouts());
    // The case shows the panel's Skip on entering a room whose puzzle runs.
    ASSERT_TRUE(m_lab->GetPropertys().m_puzzleRunning);
    B().Dialogs().GetPanel().SetSolveVisible(true);

    // A bottle clicked twice: selected, then only the swap sound; nothing moved.
    ASSERT_TRUE(B().ClickItem("AMMONIA"));
    EXPECT_EQ(m_lab->GetSelected(), 0);
    EXPECT_TRUE(Played("buttles_select"));
    EXPECT_FALSE(Played("buttles_swap"));
    ASSERT_TRUE(B().ClickItem("AMMONIA"));
    EXPECT_EQ(m_lab->GetSelected(), -1);
    EXPECT_TRUE(Played("buttles_swap"));
    EXPECT_EQ(Labels(), kDemoShuffled);

    // Three swaps sort the row; each swap moves the label and the description together, and
    // the analysis room's rack follows.
    ASSERT_TRUE(B().ClickItem("AMMONIA"));
    ASSERT_TRUE(B().ClickItem("IODINE"));
    EXPECT_EQ(Abouts()[0], L"NH3. Sharp smell, clear.");
    EXPECT_EQ(Mirrored(true), Labels());
    EXPECT_EQ(Mirrored(false), Abouts());
    ASSERT_TRUE(B().ClickItem("ETHANOL"));
    ASSERT_TRUE(B().ClickItem("VINEGAR"));
    EXPECT_FALSE(m_lab->IsWon());
    EXPECT_FALSE(Shown(*m_main, "MONITOR"));
    ASSERT_TRUE(B().ClickItem("SALINE"));
    ASSERT_TRUE(B().ClickItem("VINEGAR"));

    // The last swap wins at once.
    EXPECT_TRUE(m_lab->IsWon());
    EXPECT_EQ(Labels(), kDemoSorted);
    EXPECT_EQ(Mirrored(true), kDemoSorted);
    EXPECT_TRUE(Shown(*m_lab, "WINPUZZLE"));
    EXPECT_FALSE(Shown(*m_lab, "#N_SIGN"));
    EXPECT_TRUE(Played("buttles_win"));
    EXPECT_FALSE(B().Dialogs().GetPanel().IsSolveVisible());
    EXPECT_EQ(m_lab->GetSkipCount(), 0);
    EXPECT_TRUE(Shown(*m_main, "MONITOR"));
    EXPECT_EQ(MonitorText(), L"Processing");
    // Won, the bottles take no more clicks.
    ASSERT_TRUE(B().ClickItem("AMMONIA"));
    ASSERT_TRUE(B().ClickItem("ETHANOL"));
    EXPECT_EQ(Labels(), kDemoSorted);
    EXPECT_EQ(m_lab->GetSelected(), -1);
}

// Laid over a part shown with them, the demo's plates and the lab report would hide it or be hidden
// by it: each lies clear of everything else the room shows at the end.
TEST_F(CrimeLabTest, TheDemoLabsPlatesAndReportLieClearOfWhatIsShownWithThem)
{
    const auto clear = [](CRoomBase& room, const std::vector<std::string>& ends) {
        const int quarter = int(room.GetWidth()) * int(room.GetHeight()) / 4;
        for (const std::string& end : ends) {
            const CSpyItem* over = room.GetItem(end);
            ASSERT_TRUE(over->IsVisible()) << end;
            const aRect a = over->GetRect();
            for (const auto& item : room.GetItemManager().GetItems()) {
                const aRect b = item->GetRect();
                if (item.get() == over || !item->IsVisible()
                    || int(b.width) * int(b.height) >= quarter)
                    continue;
                EXPECT_FALSE(a.Intersects(b)) << room.GetName() << ": " << end << " over "
                                              << item->GetName();
            }
        }
    };
    ASSERT_TRUE(DemoPair());
    m_lab->Skip();
    clear(*m_lab, { "WINPUZZLE" });

    m_main = dynamic_cast<cCrimeLabMain*>(&FromGame(kAnalysis));
    ASSERT_NE(m_main, nullptr);
    m_main->StartAnalysis();
    B().Frame(60);
    ASSERT_TRUE(B().ClickItem("LAB_RESULTS_IN"));
    ASSERT_TRUE(B().ClickItem("CONTINUE_ON"));
    ASSERT_TRUE(m_main->IsComplete());
    clear(*m_main, { "WINPUZZLE", "REPORT" });
}

TEST_F(CrimeLabTest, SkipWinsAndPutsEveryBottleRightAlsoInTheAnalysisRoom)
{
    ASSERT_TRUE(DemoPair());
    ASSERT_TRUE(B().ClickItem("SALINE"));
    ASSERT_EQ(m_lab->GetSelected(), 3);
    m_lab->Skip();
    EXPECT_TRUE(m_lab->IsWon());
    EXPECT_EQ(m_lab->GetSelected(), -1);
    EXPECT_EQ(m_lab->GetSkipCount(), 1);
    EXPECT_EQ(Labels(), kDemoSorted);
    EXPECT_EQ(Abouts(),
        (Texts { L"NH3. Sharp smell, clear.", L"C2H5OH. Burns blue.", L"I2. Brown, stains.",
            L"NaCl. In water. Salty.", L"CH3COOH. Sour." }));
    EXPECT_EQ(Mirrored(true), kDemoSorted);
    EXPECT_EQ(Mirrored(false), Abouts());
    EXPECT_TRUE(Shown(*m_lab, "WINPUZZLE"));
    EXPECT_EQ(MonitorText(), L"Processing");
    // A second Skip counts nothing.
    m_lab->Skip();
    EXPECT_EQ(m_lab->GetSkipCount(), 1);
}

TEST_F(CrimeLabTest, TheMirrorHoldsAfterResetRoomsWhicheverRoomIsListedFirst)
{
    ASSERT_TRUE(DemoPair());
    const std::vector<std::vector<std::string>> orders
        = { { kAnalysis, "CrimeLabButtles" }, { "CrimeLabButtles", kAnalysis } };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.front() + " first");
        // A won game left behind: sorted, the analysis running.
        m_lab->Skip();
        ASSERT_EQ(Mirrored(true), kDemoSorted);
        ASSERT_TRUE(Shown(*m_main, "MONITOR"));
        B().Rooms().ResetRooms(RoomList(order));
        EXPECT_FALSE(m_lab->IsWon());
        EXPECT_EQ(Labels(), kDemoShuffled);
        EXPECT_EQ(Mirrored(true), kDemoShuffled);
        EXPECT_EQ(Mirrored(false), Abouts());
        EXPECT_FALSE(Shown(*m_main, "MONITOR"));
        EXPECT_FALSE(Shown(*m_lab, "WINPUZZLE"));
        EXPECT_TRUE(Shown(*m_lab, "#N_SIGN"));
        // Enter the bottles again for the next Skip.
        m_lab->Enter(nullptr);
    }
}

TEST_F(CrimeLabTest, TheStartingArrangementIsAFixedFunctionOfTheTwoLists)
{
    struct Case {
        const char* shuffle;
        Texts labels;
        bool refused; // names past the bottles, logged
    };
    const Case cases[] = {
        { "C, A, B", { L"Label C", L"Label B", L"Label A" }, false },
        { "B, C, A", { L"Label B", L"Label C", L"Label A" }, false },
        // Positions past the shuffle order stay.
        { "C", { L"Label A", L"Label B", L"Label C" }, false },
        { "B, A", { L"Label B", L"Label A", L"Label C" }, false },
        { "C, A, B, D, E", { L"Label C", L"Label B", L"Label A" }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shuffle);
        LabSetup setup;
        setup.shuffleOrder = c.shuffle;
        const size_t before = m_log->count("the names past the bottles are not used");
        ASSERT_NE(Small(setup), nullptr);
        EXPECT_EQ(Labels(), c.labels);
        EXPECT_EQ(Targets(), (Texts { L"Label A", L"Label B", L"Label C" }));
        EXPECT_EQ(
            m_log->count("the names past the bottles are not used") - before, c.refused ? 1u : 0u);
        // The description goes with its label.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Abouts()[i], L"About " + Labels()[i].substr(6));
    }
}

TEST_F(CrimeLabTest, ARowThatStartsInOrderIsWonOnlyByTheNextClick)
{
    LabSetup setup;
    setup.shuffleOrder = "A, B, C";
    ASSERT_NE(Small(setup), nullptr);
    EXPECT_TRUE(m_lab->IsSolved());
    EXPECT_FALSE(m_lab->IsWon());
    B().Frame(5);
    EXPECT_FALSE(m_lab->IsWon());
    ASSERT_TRUE(B().ClickItem("B"));
    EXPECT_TRUE(m_lab->IsWon());
    EXPECT_EQ(m_lab->GetSelected(), -1);
    EXPECT_TRUE(Shown(*m_lab, "WINPUZZLE"));
    EXPECT_FALSE(Shown(*m_lab, "#N_SIGN"));
}

TEST_F(CrimeLabTest, BottlesWhoseItemsAreMissingAreLeftOut)
{
    LabSetup setup;
    setup.unlabelled = "C";
    setup.winOrder = "A, X, B, C";
    setup.shuffleOrder = "B, A";
    ASSERT_NE(Small(setup), nullptr);
    EXPECT_EQ(m_log->count("lacks the items X, TC: their bottles are left out"), 1u);
    ASSERT_EQ(m_lab->GetPairs().size(), 2u);
    EXPECT_EQ(Labels(), (Texts { L"Label B", L"Label A" }));
    ASSERT_TRUE(B().ClickItem("A"));
    ASSERT_TRUE(B().ClickItem("B"));
    EXPECT_TRUE(m_lab->IsWon());
}

TEST_F(CrimeLabTest, WithoutAnAnalysisRoomNothingIsMirroredAndTheRowStillWins)
{
    ASSERT_NE(Small(), nullptr);
    EXPECT_EQ(m_log->count("has no room 'ForensicLabAnalysis': nothing is mirrored"), 1u);
    EXPECT_EQ(m_lab->GetAnalysisRoom(), nullptr);
    m_lab->Skip();
    EXPECT_TRUE(m_lab->IsWon());
    EXPECT_EQ(Labels(), Targets());
}

TEST_F(CrimeLabTest, AnAnalysisRoomOfAnotherClassIsLeftAlone)
{
    // A plain room named like the analysis room, holding an item named like a demo bottle.
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n";
    files.itemsIni = "[Background]\nObject=background\n[AMMONIA]\nObject=ammonia\n";
    files.layoutsList = "background {X=0, Y=0}\n";
    files.objectsIni = "[ammonia]\nClass=strline\nX=10\nY=10\nWidth=80\nHeight=30\nFont=Demo\n";
    files.pictures = { { "background", { 400, 300 } } };
    CRoomBase* plain = B().Build("RoomBase", kAnalysis, files);
    ASSERT_NE(plain, nullptr);
    m_lab = dynamic_cast<cCrimeLabButtles*>(B().AddGameRoom("CrimeLabButtles"));
    ASSERT_NE(m_lab, nullptr);
    EXPECT_EQ(m_log->count("the room 'ForensicLabAnalysis' is of class 'RoomBase', not "
                           "'CrimeLabMain': nothing is mirrored"),
        1u);
    EXPECT_EQ(m_lab->GetAnalysisRoom(), nullptr);
    m_lab->OnWin();
    m_lab->Solve();
    EXPECT_TRUE(m_lab->IsWon());
    EXPECT_EQ(Labels(), kDemoSorted);
    EXPECT_EQ(plain->GetItem("AMMONIA")->GetText(), L"");
}

TEST_F(CrimeLabTest, SolveEndsOnLabelsThatRepeatOrBelongNowhere)
{
    // Two bottles share a label: the first bottle waiting for it is already right, and the
    // row is sorted through the other.
    LabSetup same;
    same.shuffleOrder = "A, C, B";
    same.texts
        = "A_L = \"Same\"\nB_L = \"Other\"\nC_L = \"Same\"\n"
          "MESSAGE_ABOUT_A_L = \"a\"\nMESSAGE_ABOUT_B_L = \"b\"\nMESSAGE_ABOUT_C_L = \"c\"\n";
    ASSERT_NE(Small(same), nullptr);
    ASSERT_EQ(Labels(), (Texts { L"Same", L"Same", L"Other" }));
    m_lab->Skip();
    EXPECT_EQ(Labels(), (Texts { L"Same", L"Other", L"Same" }));
    EXPECT_EQ(Abouts(), (Texts { L"a", L"b", L"c" }));

    // A label no bottle waits for: Solve stops and says so.
    ASSERT_NE(Small(), nullptr);
    B().Item("TC")->SetText(L"Stray");
    ASSERT_EQ(Labels(), (Texts { L"Label C", L"Label B", L"Stray" }));
    m_lab->Skip();
    EXPECT_TRUE(m_lab->IsWon());
    // Label C went home first; the stray label then stands on A, with nowhere to go.
    EXPECT_EQ(m_log->count("the label of bottle 'A' belongs to no bottle still wrong"), 1u);
    EXPECT_EQ(Labels(), (Texts { L"Stray", L"Label B", L"Label C" }));
}

TEST_F(CrimeLabTest, TheBottlesRecordIsRefusedWholeWhenDamagedAndReloadsExactly)
{
    ASSERT_NE(Small(), nullptr);
    ASSERT_TRUE(B().ClickItem("B"));
    const room_record_test::Bytes record = B().Save();
    // The room's own part: the selection, three targets of 8 units each, solved.
    const size_t ownSize = 4 + 3 * 16 + 1;
    ASSERT_GE(record.size(), ownSize);
    const size_t own = record.size() - ownSize;
    EXPECT_EQ(room_record_test::Bytes(
                  record.begin() + std::ptrdiff_t(own), record.begin() + std::ptrdiff_t(own + 6)),
        (room_record_test::Bytes { 2, 0, 0, 0, 'L', 0 }));

    room_record_test::ExpectRoundTrip(*m_lab);
    room_record_test::ExpectEveryCutRefused(*m_lab, record, "cCrimeLabButtles", m_log.get());
    room_record_test::ExpectFlipsRefused(*m_lab, record,
        { { own, uint8_t(4) }, { own + 3, uint8_t(0x80) }, { record.size() - 1, uint8_t(2) } },
        "cCrimeLabButtles", m_log.get());

    // A new row takes it: B selected, the targets as saved.
    ASSERT_NE(Small(), nullptr);
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(m_lab->GetSelected(), 1);
    EXPECT_EQ(B().Save(), record);
    ASSERT_TRUE(B().ClickItem("A"));
    EXPECT_EQ(Labels(), (Texts { L"Label B", L"Label C", L"Label A" }));

    // A won row with a selection is no row a game saves.
    m_lab->Skip();
    const room_record_test::Bytes won = B().Save();
    room_record_test::ExpectFlipsRefused(
        *m_lab, won, { { won.size() - ownSize, uint8_t(1) } }, "cCrimeLabButtles", m_log.get());
}

TEST_F(CrimeLabTest, TheAnalysisCountsItsDotsThenShowsTheResultAndCompletes)
{
    m_main = dynamic_cast<cCrimeLabMain*>(&FromGame(kAnalysis));
    ASSERT_NE(m_main, nullptr);
    EXPECT_FLOAT_EQ(m_main->GetTargetTime(), 0.5f);
    EXPECT_EQ(m_main->GetTargetCount(), 3);
    ASSERT_NE(m_main->GetWinMonitor(), nullptr);
    ASSERT_NE(m_main->GetWinItem(), nullptr);
    // Nothing runs before the bottles start it.
    B().Frame(30);
    EXPECT_EQ(m_main->GetSteps(), 0);
    EXPECT_FALSE(Shown(*m_main, "MONITOR"));

    m_main->StartAnalysis();
    EXPECT_EQ(MonitorText(), L"Processing");
    // A paused room's clock stands.
    m_main->Update(5.f, true);
    EXPECT_EQ(m_main->GetTimer(), 0.f);
    // Frames of 0.04 s: a dot as each half second is passed, the results once 2 s are.
    struct Step {
        int frames;
        const wchar_t* text;
        bool results;
    };
    const Step steps[] = { { 12, L"Processing", false }, { 1, L"Processing.", false },
        { 12, L"Processing.", false }, { 1, L"Processing..", false },
        { 13, L"Processing...", false }, { 12, L"Processing...", false },
        { 1, L"Analysis complete", true }, { 20, L"Analysis complete", true } };
    int frames = 0;
    for (const Step& step : steps) {
        B().Frame(step.frames);
        frames += step.frames;
        SCOPED_TRACE(frames);
        EXPECT_EQ(MonitorText(), step.text);
        EXPECT_EQ(Shown(*m_main, "LAB_RESULTS_IN"), step.results);
    }
    EXPECT_EQ(m_main->GetSteps(), 4);

    // With an item on the cursor the results take no click.
    m_main->SetItemOnCursor(m_main->GetItem("SUBSTANCE_FOUND"), nullptr, nullptr);
    ASSERT_TRUE(B().ClickItem("LAB_RESULTS_IN"));
    EXPECT_TRUE(Shown(*m_main, "LAB_RESULTS_IN"));
    m_main->SetItemOnCursor(nullptr, nullptr, nullptr);
    B().Frame();

    ASSERT_TRUE(B().ClickItem("LAB_RESULTS_IN"));
    EXPECT_EQ(MonitorText(), L"");
    EXPECT_TRUE(m_main->GetWinMonitor()->IsVisible());
    EXPECT_EQ(
        m_main->GetWinMonitor()->GetText(), L"Iodine: the brown stain on the letter is iodine.");
    EXPECT_TRUE(Shown(*m_main, "SUBSTANCE_FOUND"));
    EXPECT_FALSE(Shown(*m_main, "LAB_RESULTS_IN"));
    EXPECT_TRUE(Shown(*m_main, "CONTINUE_ON"));
    EXPECT_FALSE(m_main->IsComplete());
    ASSERT_TRUE(B().ClickItem("CONTINUE_ON"));
    EXPECT_TRUE(m_main->IsComplete());
    EXPECT_TRUE(m_main->GetWinItem()->IsVisible());
    // Complete, the room stands still.
    const float timer = m_main->GetTimer();
    B().Frame(30);
    EXPECT_EQ(m_main->GetTimer(), timer);
    EXPECT_EQ(m_main->GetSteps(), 4);
}

TEST_F(CrimeLabTest, AnalysisSettingsThatAreMissingOrUnusableTakeTheDefaults)
{
    struct Case {
        const char* roomExt;
        const char* logged;
    };
    const Case cases[] = {
        { "", "has no [Progress] in room_ext.ini" },
        { "[Progress]\ntargetCount = -2\nwinItem = NOSUCH\n", "targetCount -2 is negative" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roomExt);
        m_main = dynamic_cast<cCrimeLabMain*>(
            B().Build("CrimeLabMain", kAnalysis, SmallAnalysis(c.roomExt)));
        ASSERT_NE(m_main, nullptr);
        EXPECT_EQ(m_log->count(c.logged), 1u);
        EXPECT_FLOAT_EQ(m_main->GetTargetTime(), 0.5f);
        EXPECT_EQ(m_main->GetTargetCount(), 1);
        EXPECT_EQ(m_main->GetWinMonitor(), nullptr);
        EXPECT_EQ(m_main->GetWinItem(), nullptr);
        // One dot, then the results; the room completes without a win monitor or item.
        m_main->StartAnalysis();
        B().Frame(13);
        EXPECT_EQ(MonitorText(), L"P.");
        B().Frame(13);
        EXPECT_EQ(MonitorText(), L"Done");
        ASSERT_TRUE(B().ClickItem("LAB_RESULTS_IN"));
        EXPECT_TRUE(Shown(*m_main, "SUBSTANCE_FOUND"));
        ASSERT_TRUE(B().ClickItem("CONTINUE_ON"));
        EXPECT_TRUE(m_main->IsComplete());
    }
}

TEST_F(CrimeLabTest, TheAnalysisRecordIsRefusedWholeWhenDamagedAndReloadsExactly)
{
    m_main = dynamic_cast<cCrimeLabMain*>(&FromGame(kAnalysis));
    ASSERT_NE(m_main, nullptr);
    m_main->StartAnalysis();
    B().Frame(20);
    ASSERT_EQ(m_main->GetSteps(), 1);
    const float timer = m_main->GetTimer();
    const room_record_test::Bytes record = B().Save();
    const size_t own = record.size() - 8;
    room_record_test::ExpectRoundTrip(*m_main);
    room_record_test::ExpectEveryCutRefused(*m_main, record, "cCrimeLabMain", m_log.get());
    // A negative timer, a timer that is no number, negative steps.
    room_record_test::ExpectFlipsRefused(*m_main, record,
        { { own + 3, uint8_t(record[own + 3] | 0x80) }, { own + 3, uint8_t(0x7F) },
            { own + 7, uint8_t(0x80) } },
        "cCrimeLabMain", m_log.get());

    m_main = dynamic_cast<cCrimeLabMain*>(&FromGame(kAnalysis));
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(m_main->GetSteps(), 1);
    EXPECT_EQ(m_main->GetTimer(), timer);
    EXPECT_EQ(B().Save(), record);
}

// The demo's shelf of plaques: the line that says how to play stands clear of it, so every gap
// between two plaques is bare wood from the plaques' top to their bottom.
TEST(DemoCrimeLab, NothingIsWrittenOverThePlaquesUnderTheBottles)
{
    const std::string bytes = vexo_test::readFile(std::string(VEXO_DEMO_DIR)
        + "/GameData/_Locations/Puzzles/CrimeLabButtles/Images/background.png");
    const platform::image_codec::DecodeResult decoded
        = platform::image_codec::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.ok) << decoded.error;
    const platform::image_codec::Picture& picture = decoded.picture;
    const auto* argb = reinterpret_cast<const uint32_t*>(picture.pixels.data());
    // Five plaques 130 wide, 160 apart from x 37; 44 high from y 540.
    constexpr uint32_t kTop = 540;
    constexpr uint32_t kHeight = 44;
    ASSERT_GE(picture.height, kTop + kHeight);
    const uint32_t wood = argb[kTop * picture.width + 167 + 4];
    for (uint32_t gap = 0; gap < 4; ++gap) {
        const uint32_t left = 37 + 130 + 160 * gap;
        for (uint32_t y = kTop; y < kTop + kHeight; ++y)
            for (uint32_t x = left + 2; x < left + 28; ++x)
                ASSERT_EQ(argb[y * picture.width + x], wood) << "at " << x << ", " << y;
    }
}

// The golden records: the bottles after one swap with a third selected; the analysis counting.
TEST_F(CrimeLabTest, GoldenRecordsOfTheBottlesAndTheAnalysisReload)
{
    ASSERT_TRUE(DemoPair());
    // The room's own record holds the selection, the bottles' win order and the won flag; the
    // labels' texts travel with the items' records.
    ASSERT_EQ(m_lab->GetSelected(), -1);
    room_record_test::ExpectGoldenReloads(*m_lab, "CrimeLabButtles.rec");
    EXPECT_EQ(m_lab->GetSelected(), 1);
    EXPECT_EQ(Targets(), kDemoSorted);
    EXPECT_FALSE(m_lab->IsWon());

    m_main = dynamic_cast<cCrimeLabMain*>(&FromGame(kAnalysis));
    ASSERT_NE(m_main, nullptr);
    room_record_test::ExpectGoldenReloads(*m_main, "CrimeLabMain.rec");
    EXPECT_EQ(m_main->GetSteps(), 2);
    EXPECT_FALSE(m_main->IsComplete());
}

} // namespace
