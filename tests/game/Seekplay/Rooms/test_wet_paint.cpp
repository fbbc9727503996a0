// The wet-paint close-up built alone and from the demo with its street: the number placed under a
// layer (a narrow layer and none at all included), the rag rubbing by press and drag, the paint
// too wet before the street's search is complete, the rag handed out and Skip offered, the
// threshold, the automatic wipe and its ends, a second game after a solved one, the hints, the
// erase speed read safely, and the record: half-cleaned paint restored exactly, blocks that do not
// fit passed over, every cut refused.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/WetPaint.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyObjImage.h"
#include "gfx/a_image.h"
#include "gui/a_widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

struct Layer {
    int x, y, width, height;
};

// A 400 x 300 close-up: the layers STEP1.. (opaque grey), the number 30 x 10 and its area 40 x 20
// (both at (10, 10) in the data), the wet item "WET_GLOVE", the rag "RAG" of this room (an
// inventory item) and the plate.
struct CloseUpSetup {
    std::vector<Layer> layers { { 100, 100, 200, 100 } };
    std::string puzzleData = "HomeNumberTransparency = 0.05\nEraseSpeed = 0.5\n";
    std::pair<int, int> rag { 20, 20 };
    std::pair<int, int> rect { 40, 20 };
};

RoomFiles SmallCloseUp(const CloseUpSetup& setup = {})
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n[STEPS]\ncount="
        + std::to_string(setup.layers.size()) + "\n[PuzzleData]\n" + setup.puzzleData
        + "WetItems = GLOVE\nWetSound = rub\nHomeNumberClearedSound = cleared\nWetItem = RAG\n";
    files.itemsIni = "[BACKGROUND]\nObject=background\n[HNUM]\nObject=number\nVisible=0\n"
                     "[HNUM_RECT]\nObject=numrect\n";
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\nnumber {X=10, Y=10}\n"
                        "numrect {X=10, Y=10}\n";
    files.pictures
        = { { "background", { 400, 300 } }, { "number", { 30, 10 } }, { "numrect", setup.rect } };
    for (size_t i = 0; i < setup.layers.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const Layer& layer = setup.layers[i];
        files.itemsIni += "[STEP" + n + "]\nObject=paint" + n + "\n";
        files.layoutsList += "paint" + n + " {X=" + std::to_string(layer.x)
            + ", Y=" + std::to_string(layer.y) + ", AlphaClick=255}\n";
        files.pictures.push_back({ "paint" + n, { layer.width, layer.height } });
    }
    files.itemsIni += "[WET_GLOVE]\nObject=glove\n[RAG]\nObject=rag\nVisible=0\n"
                      "[WINPUZZLE]\nObject=win\nVisible=0\n";
    files.layoutsList += "glove {X=360, Y=10}\nrag {X=360, Y=260}\nwin {X=0, Y=250}\n";
    files.pictures.push_back({ "glove", { 10, 10 } });
    files.pictures.push_back({ "rag", setup.rag });
    files.pictures.push_back({ "win", { 50, 20 } });
    files.itemsExtIni = "[RAG]\nIsQuestItem=Inventory\n";
    files.roomTexts = "Hint = \"Rub the paint off\"\nFindAllISpyBefore = \"Search the street\"\n"
                      "CannotRemovePaint = \"Too wet\"\n";
    files.soundsList = "rub.wav\ncleared.wav\n";
    return files;
}

class WetPaintTest : public RoomClassTest {
protected:
    CWetPaint* Small(const CloseUpSetup& setup = {})
    {
        m_room = dynamic_cast<CWetPaint*>(
            B().Build("WetPaint", "WetPaintFixture", SmallCloseUp(setup)));
        return m_room;
    }
    // The demo's close-up of house 2721 with its street beside it, both reset and the close-up
    // entered again, placed as the case places it.
    CWetPaint* DemoWithStreet()
    {
        m_room = dynamic_cast<CWetPaint*>(&FromGame("WetPaintH2721"));
        if (!B().AddGameRoom(CWetPaintItems::kStreetRoom))
            return nullptr;
        // The street's task is drawn now that the street is there.
        B().Personages().Reset(false);
        ResetAndEnter();
        return m_room;
    }
    void ResetAndEnter()
    {
        const aVector2 at = m_room->GetPosition();
        const aRect rect = m_room->GetRoomRect();
        m_room->Leave();
        m_room->Reset();
        m_room->SetPosition(at, &rect);
        m_room->Enter(nullptr);
        B().Frame();
    }
    CSpyItem* Item(const std::string& name) { return B().Item(name); }
    CSpyItem* Street(const std::string& name)
    {
        return B().Rooms().GetItemInRoom(CWetPaintItems::kStreetRoom, name);
    }
    CPersonage& Veska() { return *B().Personages().GetCurrentPersonage(); }
    // The rag onto the cursor, as the inventory strip hands it over.
    void HoldRag()
    {
        m_room->SetItemOnCursor(m_room->GetRag(), nullptr, nullptr);
        B().Frame();
    }
    // The mouse at the layer's point (the rag's top-left corner follows it).
    std::pair<int, int> On(const CSpyItem* item, int dx, int dy)
    {
        const aVector2 at = item->GetPosition();
        return { int(at.x) + dx, int(at.y) + dy };
    }
    void Press(std::pair<int, int> at)
    {
        B().MoveTo(at.first, at.second);
        B().SetButtons(1);
        B().Frame();
    }
    void DragTo(std::pair<int, int> at) { B().MoveTo(at.first, at.second); }
    void Release()
    {
        B().SetButtons(0);
        B().Frame();
    }
    static int64_t Removed(const CSpyItem* layer)
    {
        const aImage* image = CWetEraser::ItemImage(layer);
        int64_t removed = 0;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                removed += 255 - int64_t(image->getPixel(x, y) >> 24);
        return removed;
    }
    static std::vector<uint32_t> Pixels(const CSpyItem* layer)
    {
        const aImage* image = CWetEraser::ItemImage(layer);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                pixels.push_back(image->getPixel(x, y));
        return pixels;
    }
    // Every pixel of the layer's picture gets the alpha.
    static void PaintAll(CSpyItem* layer, int alpha)
    {
        aImage* image = CWetEraser::ItemImage(layer);
        aImage::LockInfo lock;
        ASSERT_TRUE(image->lock(lock, nullptr, false));
        for (int y = 0; y < lock.rect.height; ++y)
            for (int x = 0; x < lock.rect.width; ++x)
                lock.SetColorAt(
                    x, y, (lock.GetColorAt(x, y) & 0x00FFFFFFu) | (uint32_t(alpha) << 24));
        image->unlock();
    }
    // Every pixel of the layer's picture under the number's area gets the alpha.
    void PaintUnderNumber(int alpha)
    {
        CSpyItem* layer = m_room->GetPaintedLayer();
        ASSERT_NE(layer, nullptr);
        aImage* image = CWetEraser::ItemImage(layer);
        aImage::LockInfo lock;
        ASSERT_TRUE(image->lock(lock, nullptr, false));
        const CSpyItem* rect = Item("HNUM_RECT");
        const int dx = int(rect->GetPosition().x - layer->GetPosition().x);
        const int dy = int(rect->GetPosition().y - layer->GetPosition().y);
        for (int y = 0; y < rect->GetHeightInt(); ++y)
            for (int x = 0; x < rect->GetWidthInt(); ++x)
                lock.SetColorAt(dx + x, dy + y,
                    (lock.GetColorAt(dx + x, dy + y) & 0x00FFFFFFu) | (uint32_t(alpha) << 24));
        image->unlock();
    }
    std::vector<std::string> Messages() const { return m_builder->MessagesShown(); }
    // Strokes back and forth over the number's area until solved; false after the most.
    bool RubUntilSolved(int most)
    {
        const CSpyItem* rect = Item("HNUM_RECT");
        const int w = m_room->GetRag()->GetWidthInt();
        for (int stroke = 0; stroke < most && !m_room->IsSolved(); ++stroke) {
            const int row = (stroke % 3) * rect->GetHeightInt() / 2 - 10;
            Press(On(rect, -w, row));
            DragTo(On(rect, rect->GetWidthInt() + w / 2, row));
            Release();
        }
        return m_room->IsSolved();
    }

    CWetPaint* m_room = nullptr;
};

TEST_F(WetPaintTest, TheNumberGoesUnderALayerAwayFromItsSides)
{
    ASSERT_NE(Small({ .layers = { { 20, 20, 200, 100 }, { 250, 150, 120, 60 } } }), nullptr);
    std::set<float> seen;
    for (int game = 0; game < 24; ++game) {
        ResetAndEnter();
        const CSpyItem* layer = m_room->GetPaintedLayer();
        ASSERT_NE(layer, nullptr);
        const aVector2 rect = Item("HNUM_RECT")->GetPosition();
        const aVector2 at = layer->GetPosition();
        EXPECT_GE(rect.x, at.x + 20);
        EXPECT_LE(rect.x + 40, at.x + layer->GetWidthInt() - 20);
        EXPECT_EQ(rect.y, at.y + (layer->GetHeightInt() - 20) / 2);
        // The number in the middle of its area.
        const aVector2 number = Item("HNUM")->GetPosition();
        EXPECT_EQ(number.x, rect.x + 5);
        EXPECT_EQ(number.y, rect.y + 5);
        seen.insert(rect.x);
    }
    EXPECT_GT(seen.size(), 4u);
}

TEST_F(WetPaintTest, ANarrowLayerTakesTheNumberInItsMiddleAndNoLayerLeavesItAlone)
{
    ASSERT_NE(Small({ .layers = { { 100, 100, 60, 40 } } }), nullptr);
    EXPECT_EQ(Item("HNUM_RECT")->GetPosition().x, Item("STEP1")->GetPosition().x + 10);
    EXPECT_EQ(Item("HNUM_RECT")->GetPosition().y, Item("STEP1")->GetPosition().y + 10);
    EXPECT_EQ(m_room->GetPaintedLayer(), Item("STEP1"));

    ASSERT_NE(Small({ .layers = {} }), nullptr);
    EXPECT_EQ(Item("HNUM_RECT")->GetPosition().x, m_room->GetPosition().x + 10);
    EXPECT_EQ(m_room->GetPaintedLayer(), nullptr);
    EXPECT_EQ(m_room->GetPaintCover(), 1.f);
}

TEST_F(WetPaintTest, TheNumberShowsAMomentAfterEnteringAndHidesOnLeaving)
{
    ASSERT_NE(Small(), nullptr);
    EXPECT_FALSE(Item("HNUM")->IsVisible());
    B().Frame();
    EXPECT_TRUE(Item("HNUM")->IsVisible());
    m_room->Leave();
    EXPECT_FALSE(Item("HNUM")->IsVisible());
}

TEST_F(WetPaintTest, TheRagRubsByPressAndDragOnlyOverThePaint)
{
    ASSERT_NE(Small({ .puzzleData = "" }), nullptr);
    EXPECT_EQ(m_room->GetEraseSpeed(), CWetPaint::kDefaultEraseSpeed);
    CSpyItem* layer = Item("STEP1");
    // Without the rag on the cursor a press over the paint does nothing to it.
    Press(On(layer, 10, 10));
    Release();
    EXPECT_EQ(Removed(layer), 0);

    HoldRag();
    B().ForgetObserved();
    // Outside every layer: no paint, no sound.
    Press(On(layer, -60, -60));
    DragTo(On(layer, -30, -60));
    Release();
    EXPECT_EQ(Removed(layer), 0);
    EXPECT_FALSE(Played("rub"));

    // A press thins what the mask covers by a level, the drag once per pixel.
    Press(On(layer, 10, 10));
    const int64_t pressed = Removed(layer);
    EXPECT_GT(pressed, 0);
    EXPECT_TRUE(Played("rub"));
    DragTo(On(layer, 40, 10));
    Release();
    EXPECT_EQ(Removed(layer), 31 * pressed);
    EXPECT_FALSE(m_room->IsSolved());
}

TEST_F(WetPaintTest, ThinEnoughPaintSolvesTheRoomAndTheRagGoesBack)
{
    ASSERT_NE(Small(), nullptr);
    PaintUnderNumber(13); // a cover of 0.051
    m_room->CheckSolved();
    EXPECT_FALSE(m_room->IsSolved());
    PaintUnderNumber(12); // 0.047
    m_room->CheckSolved();
    EXPECT_TRUE(m_room->IsSolved());

    // By play: strokes of the rag until the number is readable.
    ASSERT_NE(Small(), nullptr);
    m_room->GetPropertys().m_puzzleRunning = true;
    HoldRag();
    B().ForgetObserved();
    ASSERT_TRUE(RubUntilSolved(40));
    EXPECT_LE(m_room->GetPaintCover(), 0.05f);
    EXPECT_TRUE(Item("WINPUZZLE")->IsVisible());
    EXPECT_TRUE(Played("cleared"));
    EXPECT_EQ(m_room->GetItemOnCursor(), nullptr);
    EXPECT_TRUE(Veska().GetInventory().HasItem("RAG"));
    EXPECT_FALSE(m_room->GetPropertys().m_puzzleRunning);
    EXPECT_TRUE(m_room->GetPropertys().m_puzzleComplete);
    EXPECT_EQ(m_room->GetSkipCount(), 0);
}

TEST_F(WetPaintTest, APixelBeyondTheLayersPictureCountsAsPaint)
{
    ASSERT_NE(Small(), nullptr);
    CSpyItem* layer = Item("STEP1");
    PaintAll(layer, 0);
    EXPECT_EQ(m_room->GetPaintCover(), 0.f);
    // Half the area beyond the layer's right edge.
    Item("HNUM_RECT")
        ->SetPosition(
            layer->GetPosition() + aVector2(float(layer->GetWidthInt() - 20), 40.f), true);
    EXPECT_EQ(m_room->GetPaintCover(), 0.5f);
}

TEST_F(WetPaintTest, SkipWipesInRowsTenPixelsApartUntilTheNumberIsReadable)
{
    ASSERT_NE(Small({ .puzzleData = "EraseSpeed = 0.05\n" }), nullptr);
    const CSpyItem* rect = Item("HNUM_RECT");
    const aVector2 r = rect->GetPosition();
    const float rag = 20.f;
    m_room->Skip();
    ASSERT_TRUE(m_room->IsSkipping());
    EXPECT_FALSE(m_room->IsHintAvailable());
    EXPECT_EQ(m_room->GetWipePoint().y, r.y + 30);
    // One move each 0.03 s: to the left of the area just below it, a stroke to its right, back and
    // a row up.
    B().Frame();
    EXPECT_EQ(m_room->GetWipePoint().x, r.x - rag);
    EXPECT_EQ(m_room->GetWipePoint().y, r.y + 20);
    EXPECT_EQ(CWetPaint::GetWipeStep(), -10.f);
    B().Frame();
    EXPECT_EQ(m_room->GetWipePoint().x, r.x + 40);
    B().Frame();
    EXPECT_EQ(m_room->GetWipePoint().x, r.x - rag);
    EXPECT_EQ(m_room->GetWipePoint().y, r.y + 10);
    B().ForgetObserved();
    for (int frame = 0; frame < 3000 && !m_room->IsSolved(); ++frame)
        B().Frame();
    EXPECT_TRUE(m_room->IsSolved());
    EXPECT_FALSE(m_room->IsSkipping());
    EXPECT_LE(m_room->GetPaintCover(), 0.05f);
    EXPECT_TRUE(Item("WINPUZZLE")->IsVisible());
    EXPECT_FALSE(Played("cleared"));
}

TEST_F(WetPaintTest, SkipEndsWhenThePaintCannotBeMeasuredOrStopsThinning)
{
    // The area wider than the only layer: no layer holds it.
    ASSERT_NE(Small({ .rect = { 220, 20 } }), nullptr);
    ASSERT_EQ(m_room->GetPaintedLayer(), nullptr);
    m_room->Skip();
    B().Frame();
    EXPECT_TRUE(m_room->IsSolved());

    // A rag of clear cloth rubs nothing: a whole sweep up and down, and Skip is over.
    ASSERT_NE(Small(), nullptr);
    {
        aImage* image = CWetEraser::ItemImage(Item("RAG"));
        aImage::LockInfo lock;
        ASSERT_TRUE(image->lock(lock, nullptr, false));
        for (int y = 0; y < lock.rect.height; ++y)
            for (int x = 0; x < lock.rect.width; ++x)
                lock.SetColorAt(x, y, 0x00808080u);
        image->unlock();
    }
    m_room->Skip();
    int frames = 0;
    while (!m_room->IsSolved() && frames < 200) {
        B().Frame();
        ++frames;
    }
    EXPECT_TRUE(m_room->IsSolved());
    EXPECT_GT(frames, 20);
    EXPECT_EQ(Removed(Item("STEP1")), 0);
}

TEST_F(WetPaintTest, ASecondGameStartsUnsolvedWithFreshPaint)
{
    ASSERT_NE(Small(), nullptr);
    const std::vector<uint32_t> fresh = Pixels(Item("STEP1"));
    PaintUnderNumber(0);
    m_room->CheckSolved();
    ASSERT_TRUE(m_room->IsSolved());
    ResetAndEnter();
    EXPECT_FALSE(m_room->IsSolved());
    EXPECT_FALSE(m_room->IsSkipping());
    EXPECT_EQ(Pixels(Item("STEP1")), fresh);

    m_room->Skip();
    ASSERT_TRUE(m_room->IsSkipping());
    ResetAndEnter();
    EXPECT_FALSE(m_room->IsSkipping());
    B().Frame(5);
    EXPECT_EQ(Pixels(Item("STEP1")), fresh);
}

TEST_F(WetPaintTest, AnEraseSpeedThatRemovesNothingFallsBackToTheDefault)
{
    const std::vector<std::pair<std::string, double>> cases { { "0.01", double(0.01f) },
        { "1", 1.0 }, { "0.0019", 0.002 }, { "0", 0.002 }, { "-2", 0.002 }, { "nan", 0.002 },
        { "1e40", 0.002 } };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const size_t before = m_log->count("EraseSpeed");
        ASSERT_NE(Small({ .puzzleData = "EraseSpeed = " + text + "\n" }), nullptr);
        EXPECT_EQ(m_room->GetEraseSpeed(), expected);
        EXPECT_EQ(m_log->count("EraseSpeed") - before, expected == 0.002 ? 1u : 0u);
    }
}

TEST_F(WetPaintTest, HalfCleanedPaintIsRestoredExactly)
{
    ASSERT_NE(Small({ .layers = { { 20, 20, 200, 100 }, { 250, 150, 120, 60 } },
                  .puzzleData = "EraseSpeed = 0.01\n" }),
        nullptr);
    HoldRag();
    CSpyItem* layer = m_room->GetPaintedLayer();
    Press(On(layer, 10, 10));
    DragTo(On(layer, 70, 30));
    Release();
    ASSERT_GT(Removed(layer), 0);
    const std::vector<uint32_t> rubbed = Pixels(layer);
    const std::vector<uint8_t> saved = B().Save();
    const std::string painted = layer->GetName();
    const aVector2 rect = Item("HNUM_RECT")->GetPosition();

    m_room->Reset();
    ASSERT_EQ(Removed(layer), 0);
    ASSERT_TRUE(B().Load(saved));
    EXPECT_EQ(Pixels(layer), rubbed);
    EXPECT_EQ(m_room->GetPaintedLayer()->GetName(), painted);
    EXPECT_EQ(Item("HNUM_RECT")->GetPosition().x, rect.x);
    EXPECT_FALSE(m_room->IsSolved());
    EXPECT_EQ(B().Save(), saved);

    // A record of a solved room: the plate shows, so the room is solved once loaded.
    Item("WINPUZZLE")->SetVisible(true);
    ASSERT_TRUE(B().Load(saved));
    EXPECT_TRUE(m_room->IsSolved());
}

TEST_F(WetPaintTest, BlocksThatDoNotFitThePaintArePassedOver)
{
    ASSERT_NE(Small({ .layers = { { 20, 20, 200, 100 }, { 250, 150, 120, 60 } } }), nullptr);
    CSpyItem* paint1 = Item("STEP1");
    CSpyItem* paint2 = Item("STEP2");
    const std::vector<uint32_t> fresh1 = Pixels(paint1);
    const std::vector<uint32_t> fresh2 = Pixels(paint2);
    HoldRag();
    for (CSpyItem* layer : { paint1, paint2 }) {
        Press(On(layer, 10, 10));
        Release();
    }
    const std::vector<uint32_t> rubbed2 = Pixels(paint2);
    ASSERT_NE(rubbed2, fresh2);
    const std::vector<uint8_t> saved = B().Save();
    // The blocks follow the painted layer's name: each layer's name last in the record is its
    // block's.
    const auto renamed = [&saved](std::vector<std::pair<std::string, std::string>> names) {
        std::vector<uint8_t> bytes = saved;
        std::vector<std::vector<uint8_t>::iterator> places;
        for (const auto& [from, to] : names) {
            const std::string needle = from + std::string(1, '\0');
            const auto at = std::find_end(bytes.begin(), bytes.end(), needle.begin(), needle.end());
            EXPECT_NE(at, bytes.end()) << from;
            places.push_back(at);
        }
        for (size_t i = 0; i < names.size(); ++i)
            std::copy(names[i].second.begin(), names[i].second.end(), places[i]);
        return bytes;
    };
    struct Case {
        std::vector<uint8_t> bytes;
        size_t dropped;
        bool secondRestored;
    };
    // The two names swapped: each block has the other layer's size. One renamed: a layer the
    // room lacks, the other block still applied.
    for (const Case& test :
        { Case { renamed({ { "STEP1", "STEP2" }, { "STEP2", "STEP1" } }), 2, false },
            Case { renamed({ { "STEP1", "STEP9" } }), 1, true } }) {
        m_room->Reset();
        const size_t before = m_log->count("does not fit the room");
        EXPECT_TRUE(B().Load(test.bytes));
        EXPECT_EQ(m_log->count("does not fit the room") - before, test.dropped);
        EXPECT_EQ(Pixels(paint1), fresh1);
        EXPECT_EQ(Pixels(paint2), test.secondRestored ? rubbed2 : fresh2);
    }
}

TEST_F(WetPaintTest, EveryCutOfTheRecordIsRefused)
{
    ASSERT_NE(Small({ .layers = { { 100, 100, 70, 40 } } }), nullptr);
    HoldRag();
    Press(On(Item("STEP1"), 10, 10));
    Release();
    const std::vector<uint8_t> record = B().Save();
    room_record_test::ExpectEveryCutRefused(*m_room, record, "CWetPaint", m_log.get());
    room_record_test::ExpectRoundTrip(*m_room);
}

TEST_F(WetPaintTest, HintsWithoutTheStreetPointAtItems)
{
    ASSERT_NE(Small(), nullptr);
    EXPECT_TRUE(m_room->IsHintAvailable());
    const int32_t hints = B().Dialogs().GetPanel().GetHintsCount();
    m_room->ShowHint();
    EXPECT_EQ(B().Dialogs().GetPanel().GetHintsCount(), hints);
}

// ---- The demo's close-up and its street --------------------------------------------------------

TEST_F(WetPaintTest, TheDemoPaintIsTooWetUntilTheStreetIsSearched)
{
    ASSERT_NE(DemoWithStreet(), nullptr);
    ASSERT_NE(m_room->GetRag(), nullptr);
    EXPECT_EQ(m_room->GetLayers().size(), 2u);
    EXPECT_FALSE(m_room->GetPropertys().m_puzzleRunning);
    CSpyItem* allFound = Street(CWetPaintItems::kAllFoundItem);
    ASSERT_NE(allFound, nullptr);
    ASSERT_FALSE(allFound->IsVisible());

    // The rag on the sill found: the rag comes, once.
    EXPECT_FALSE(Veska().GetInventory().HasItem("#N_RAG"));
    Item("WET_GLOVE")->SetVisible(false);
    B().Frame();
    EXPECT_TRUE(Veska().GetInventory().HasItem("#N_RAG"));
    EXPECT_TRUE(Street("#N_RAG")->IsInInventory());

    // Pressed over the paint: too wet; held and dragged: silently nothing.
    CSpyItem* layer = m_room->GetPaintedLayer();
    ASSERT_NE(layer, nullptr);
    Veska().GetInventory().RemoveItem("#N_RAG");
    HoldRag();
    B().Frame(3);
    EXPECT_FALSE(Veska().GetInventory().HasItem("#N_RAG"));
    B().ForgetObserved();
    const std::vector<uint32_t> wet = Pixels(layer);
    Press(On(layer, 30, 30));
    DragTo(On(layer, 90, 40));
    Release();
    EXPECT_EQ(Messages(), std::vector<std::string> { "CannotRemovePaint" });
    EXPECT_EQ(Pixels(layer), wet);
    EXPECT_FALSE(Played("rub"));

    // The street's search complete: Skip is offered and the rag rubs.
    B().Dialogs().GetMessageDialog().Hide();
    allFound->SetVisible(true);
    B().Frame();
    EXPECT_TRUE(m_room->GetPropertys().m_puzzleRunning);
    B().ForgetObserved();
    Press(On(layer, 30, 30));
    DragTo(On(layer, 90, 40));
    Release();
    EXPECT_TRUE(Messages().empty());
    EXPECT_NE(Pixels(layer), wet);
    EXPECT_TRUE(Played("rub"));
}

// What the player finds on the sill is what the strip and the pointer then show: the rag, lying
// on its side there.
TEST_F(WetPaintTest, TheDemoRagOnTheSillIsTheRagItGives)
{
    ASSERT_NE(DemoWithStreet(), nullptr);
    const auto image = [](const CSpyItem* item) {
        const auto* object = item ? dynamic_cast<const CSpyObjImage*>(item->GetMainObject())
                                  : nullptr;
        return object ? object->GetImage() : nullptr;
    };
    const aImage* onSill = image(Item("WET_GLOVE"));
    const aImage* rag = image(m_room->GetRag());
    ASSERT_NE(onSill, nullptr);
    ASSERT_NE(rag, nullptr);
    ASSERT_EQ(onSill->getWidth(), rag->getHeight());
    ASSERT_EQ(onSill->getHeight(), rag->getWidth());
    const int w = int(rag->getWidth());
    int differing = 0;
    for (int y = 0; y < int(rag->getHeight()); ++y)
        for (int x = 0; x < w; ++x)
            differing += onSill->getPixel(y, w - 1 - x) != rag->getPixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(WetPaintTest, TheDemoTrackerShowsTheStreetsSignOnceItsSearchIsDone)
{
    ASSERT_NE(DemoWithStreet(), nullptr);
    ASSERT_NE(m_room->GetTracker(), nullptr);
    EXPECT_EQ(m_room->GetTracker()->GetPersonage(), &Veska());
    EXPECT_TRUE(m_room->GetTracker()->IsDisabled());
    const CPersonage::CRoomInfo* street = Veska().GetRoomInfo(CWetPaintItems::kStreetRoom);
    ASSERT_NE(street, nullptr);
    ASSERT_EQ(street->roomTaskGroups.size(), 3u);
    B().Frame(5);
    EXPECT_FALSE(Street(CWetPaintItems::kAllFoundItem)->IsVisible());
    for (const CFindItemsGroup& group : street->roomTaskGroups)
        for (const CFindItem& entry : group.GetItems())
            Street(entry.GetName())->SetVisible(false);
    B().Frame(3);
    EXPECT_TRUE(Street(CWetPaintItems::kAllFoundItem)->IsVisible());
    B().Frame();
    EXPECT_TRUE(m_room->GetPropertys().m_puzzleRunning);
}

TEST_F(WetPaintTest, TheDemoHintsAreTextsThatCostNothing)
{
    ASSERT_NE(DemoWithStreet(), nullptr);
    CDialogSeekplayPanel& panel = B().Dialogs().GetPanel();
    const auto tip = [this] { return B().Dialogs().GetTipManager().GetText()->GetText(); };
    EXPECT_TRUE(m_room->IsHintAvailable());
    const int32_t hints = panel.GetHintsCount();
    m_room->ShowHint();
    EXPECT_EQ(tip(), L"Find everything on the street's list first, then come back for the number.");
    EXPECT_EQ(panel.GetHintsCount(), hints + 1);
    Street(CWetPaintItems::kAllFoundItem)->SetVisible(true);
    m_room->ShowHint();
    EXPECT_EQ(
        tip(), L"Take the rag from your inventory and rub the green paint off the house number.");
    EXPECT_EQ(panel.GetHintsCount(), hints + 2);
}

// The golden record: the street searched, the paint rubbed once.
TEST_F(WetPaintTest, AGoldenRecordOfHalfRubbedPaintReloads)
{
    ASSERT_NE(DemoWithStreet(), nullptr);
    room_record_test::ExpectGoldenReloads(*m_room, "WetPaint.rec");
    EXPECT_FALSE(m_room->IsSolved());
}

} // namespace
