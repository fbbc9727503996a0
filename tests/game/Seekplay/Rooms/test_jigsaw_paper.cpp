// The torn-letter jigsaw built alone: the deal of the first entry at a fixed seed, pieces taken
// from the inventory and from the table, turned by quarter turns and put down (locked near their
// place and upright, else laid inside the room), the hints, Skip, the faults of small rooms and
// odd deals, and its record loaded whole or not at all. The demo's letter is laid together from
// the Workshop's map by its script.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/JigsawPaper.h"
#include "Seekplay/SpyItem.h"
#include "util/a_gamestr.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

constexpr float kPi = 3.14159265f;

// A letter of three 60 x 40 pieces P1..P3 (their places (20, 20), (120, 20) and (20, 120)) paired
// with the inventory scraps S1..S3, which the room gives Veska on its reset; an outline that keeps
// the hints on offer.
struct LetterSetup {
    std::string roomSize = "400 300";
    std::string options = "[OPTIONS]\ncount=3\nmPiecesToLock=0\nprefix=P\n";
    std::string pairs = "[ScreenInventaryPair]\nP1=S1\nP2=S2\nP3=S3\n";
};

RoomFiles SmallLetter(const LetterSetup& setup = {})
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=" + setup.roomSize + "\n" + setup.options + setup.pairs;
    files.itemsIni = "[Background]\nObject=background\n"
                     "[#N_OUTLINE]\nObject=outline\n"
                     "[P1]\nObject=p1\n[P2]\nObject=p2\n[P3]\nObject=p3\n"
                     "[S1]\nObject=s1\nVisible=0\n[S2]\nObject=s2\nVisible=0\n"
                     "[S3]\nObject=s3\nVisible=0\n"
                     "[ASSEMBLE_COMPLETE]\nObject=win\nVisible=0\n";
    files.itemsExtIni = "[S1]\nIsQuestItem=Inventory\n[S2]\nIsQuestItem=Inventory\n"
                        "[S3]\nIsQuestItem=Inventory\n";
    files.roomExtIni = "[Room]\nAutoPickItems = Veska:S1, Veska:S2, Veska:S3\n";
    files.personageAi = "[#N_OUTLINE]\nUseTo = ONESELF\n";
    files.layoutsList
        = "background {X=0, Y=0, AlphaClick=255}\noutline {X=0, Y=0, AlphaClick=255}\n"
          "p1 {X=20, Y=20}\np2 {X=120, Y=20}\np3 {X=20, Y=120}\n"
          "s1 {X=0, Y=0}\ns2 {X=0, Y=0}\ns3 {X=0, Y=0}\nwin {X=0, Y=250}\n";
    files.soundsList = "letter_assemble_grab.wav\nletter_assemble_placeback.wav\n"
                       "letter_assemble_lock.wav\nletter_assemble_rotate.wav\n"
                       "letter_assemble_completed.wav\n";
    files.pictures = { { "background", { 400, 300 } }, { "outline", { 10, 10 } },
        { "p1", { 60, 40 } }, { "p2", { 60, 40 } }, { "p3", { 60, 40 } }, { "s1", { 20, 20 } },
        { "s2", { 20, 20 } }, { "s3", { 20, 20 } }, { "win", { 100, 40 } } };
    return files;
}

class JigsawPaperTest : public RoomClassTest {
protected:
    CJigsawPaper* Small(const LetterSetup& setup = {})
    {
        m_letter = dynamic_cast<CJigsawPaper*>(
            B().Build("JigsawPaper", "LetterFixture", SmallLetter(setup)));
        return m_letter;
    }
    CJigsawPaper* FromDemo()
    {
        m_letter = dynamic_cast<CJigsawPaper*>(&FromGame("JigsawPaper"));
        return m_letter;
    }
    // A new game's reset, the room then placed again where the case places it.
    void ResetAsTheCaseDoes()
    {
        const aVector2 position = m_letter->GetPosition();
        const aRect rect = m_letter->GetRoomRect();
        m_letter->Reset();
        m_letter->SetPosition(position, &rect);
    }
    // Veska's: the room forgets its personage on a reset until it is entered again.
    CInventory& Inventory() { return B().Personages().GetCurrentPersonage()->GetInventory(); }
    CSpyItem& Piece(const std::string& name) { return *B().Item(name); }
    // The scrap out of the strip and onto the cursor, as the panel hands it over.
    void Take(const std::string& scrap)
    {
        CSpyItem* item = Inventory().RemoveItem(scrap);
        ASSERT_NE(item, nullptr) << scrap;
        m_letter->SetItemOnCursor(item, nullptr, nullptr);
    }
    std::string Cursor() const
    {
        const CSpyItem* item = m_letter->GetItemOnCursor();
        return item ? item->GetName() : std::string();
    }
    // The mouse point at which the piece on the cursor lies on its place, shifted by (dx, dy).
    void DropAtPlace(const std::string& piece, int dx = 0, int dy = 0)
    {
        const CSpyItem& item = Piece(piece);
        const aVector2 place = m_letter->PlaceOf(item);
        B().Click(int(std::lround(place.x + item.GetWidthInt() * 0.5f)) + dx,
            int(std::lround(place.y + item.GetHeightInt() * 0.5f)) + dy);
    }
    void TurnAt(const std::string& piece, int quarterTurns)
    {
        const aVector2 place = m_letter->PlaceOf(Piece(piece));
        for (int k = 0; k < quarterTurns; ++k)
            B().Click(int(place.x) + 30, int(place.y) + 20, 1);
    }
    // The scrap taken, its piece turned upright and laid on its place.
    void Lay(const std::string& scrap, const std::string& piece)
    {
        Take(scrap);
        Piece(piece).SetAngle(0.f, false);
        DropAtPlace(piece);
    }
    bool AtPlace(const std::string& piece)
    {
        const aVector2 at = Piece(piece).GetPosition();
        const aVector2 place = m_letter->PlaceOf(Piece(piece));
        return at.x == place.x && at.y == place.y;
    }
    bool Won() { return m_letter->IsWon() && Piece("ASSEMBLE_COMPLETE").IsVisible(); }
    // A whole letter: every piece fixed at its place, upright, in full colour.
    void ExpectAssembled(const std::vector<std::string>& pieces)
    {
        for (const std::string& name : pieces) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(Piece(name).IsDisabled());
            EXPECT_TRUE(Piece(name).IsVisible());
            EXPECT_TRUE(AtPlace(name));
            EXPECT_EQ(Piece(name).GetAngle(), 0.f);
            EXPECT_EQ(Piece(name).GetColor(), CJigsawPaper::kAssembledColor);
        }
    }

    CJigsawPaper* m_letter = nullptr;
};

TEST_F(JigsawPaperTest, TheFirstEntryDealsAtTheSeedAndALaterOneDoesNot)
{
    ASSERT_NE(Small({ .options = "[OPTIONS]\ncount=3\nmPiecesToLock=1\nprefix=P\n" }), nullptr);
    const std::vector<std::string> pieces = { "P1", "P2", "P3" };
    for (uint32_t seed : { 1u, 77u, 4096u }) {
        SCOPED_TRACE(seed);
        // The reset gives Veska the three scraps again.
        Inventory().Clear();
        ResetAsTheCaseDoes();
        ASSERT_TRUE(m_letter->IsNotStarted());
        a_srand(seed);
        m_letter->Enter(nullptr);
        ASSERT_FALSE(m_letter->IsNotStarted());

        // The same draws in their order: the dealt piece, then per other piece its quarter turn,
        // its y and its x.
        a_srand(seed);
        std::vector<uint16_t> dealt;
        RandomIndexSequence(1, 3, dealt);
        ASSERT_EQ(dealt.size(), 1u);
        for (size_t k = 0; k < pieces.size(); ++k) {
            SCOPED_TRACE(pieces[k]);
            CSpyItem& piece = Piece(pieces[k]);
            const std::string scrap = "S" + pieces[k].substr(1);
            if (k == dealt.front()) {
                EXPECT_TRUE(piece.IsDisabled());
                EXPECT_TRUE(piece.IsVisible());
                EXPECT_TRUE(AtPlace(pieces[k]));
                EXPECT_EQ(piece.GetColor(), CJigsawPaper::kLockedColor);
                EXPECT_FALSE(Inventory().HasItem(scrap));
                continue;
            }
            const float angle = float(a_rand() & 3) * kPi * 0.5f;
            const float y = float(a_rand() % (300 - 100) + 50);
            const float x = float(a_rand() % (400 - 100) + 50);
            EXPECT_FALSE(piece.IsVisible());
            EXPECT_FALSE(piece.IsDisabled());
            EXPECT_FLOAT_EQ(piece.GetAngle(), angle);
            EXPECT_EQ(piece.GetPosition().x, x);
            EXPECT_EQ(piece.GetPosition().y, y);
            EXPECT_TRUE(Inventory().HasItem(scrap));
        }
        // The dealt piece pulses once.
        ASSERT_EQ(m_letter->GetPulse().GetItems().size(), 1u);
        EXPECT_TRUE(m_letter->GetPulse().IsRunning());
        EXPECT_FALSE(m_letter->IsWon());
    }

    // Entered again, nothing is dealt anew.
    const float angle = Piece("P1").GetAngle();
    const aVector2 at = Piece("P1").GetPosition();
    m_letter->Leave();
    m_letter->Enter(nullptr);
    EXPECT_EQ(Piece("P1").GetAngle(), angle);
    EXPECT_EQ(Piece("P1").GetPosition().x, at.x);
    EXPECT_EQ(Piece("P1").GetPosition().y, at.y);
}

TEST_F(JigsawPaperTest, APieceLocksUprightWithinFourteenPixelsOfItsPlace)
{
    const struct {
        const char* what;
        int offset; // pixels off the place, on both axes
        int turns; // quarter turns from upright
        bool locks;
    } cases[] = {
        { "on its place", 0, 0, true },
        { "14 pixels off", 14, 0, true },
        { "14 pixels off the other way", -14, 0, true },
        { "15 pixels off", 15, 0, false },
        { "15 pixels off the other way", -15, 0, false },
        { "a quarter turn", 0, 1, false },
        { "half a turn", 0, 2, false },
        { "three quarter turns", 0, 3, false },
        { "four quarter turns: a whole turn", 0, 4, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Small(), nullptr);
        Take("S2");
        EXPECT_EQ(Cursor(), "S2");
        // The piece hangs centred under the mouse.
        EXPECT_EQ(m_letter->GetBigCursorItem(), B().Item("P2"));
        ASSERT_NE(m_letter->GetCursorOffset(), nullptr);
        EXPECT_EQ(m_letter->GetCursorOffset()->first, -30.f);
        EXPECT_EQ(m_letter->GetCursorOffset()->second, -20.f);
        Piece("P2").SetAngle(0.f, false);
        B().ForgetObserved();
        TurnAt("P2", c.turns);
        EXPECT_FLOAT_EQ(Piece("P2").GetAngle(), float(c.turns) * 1.5707964f);
        EXPECT_EQ(Played("letter_assemble_rotate"), c.turns > 0);
        EXPECT_EQ(Cursor(), "S2");
        DropAtPlace("P2", c.offset, c.offset);
        EXPECT_EQ(Cursor(), "");
        EXPECT_TRUE(Piece("P2").IsVisible());
        EXPECT_EQ(Piece("P2").IsDisabled(), c.locks);
        EXPECT_EQ(Played("letter_assemble_lock"), c.locks);
        EXPECT_EQ(Played("letter_assemble_placeback"), !c.locks);
        EXPECT_FALSE(Inventory().HasItem("S2"));
        if (c.locks) {
            EXPECT_EQ(Piece("P2").GetColor(), CJigsawPaper::kLockedColor);
            EXPECT_TRUE(m_letter->GetPulse().IsRunning());
            EXPECT_TRUE(m_letter->IsRaisePending());
            // The pulse leaves it exactly on its place.
            B().Frame(11);
            EXPECT_TRUE(AtPlace("P2"));
        } else {
            const aVector2 place = m_letter->PlaceOf(Piece("P2"));
            EXPECT_EQ(Piece("P2").GetPosition().x, place.x + float(c.offset));
            EXPECT_EQ(Piece("P2").GetPosition().y, place.y + float(c.offset));
        }
        EXPECT_FALSE(m_letter->IsWon());
    }
}

TEST_F(JigsawPaperTest, ALoosePieceIsTakenFromTheTableAndALockedOneIsNot)
{
    ASSERT_NE(Small(), nullptr);
    Take("S1");
    Piece("P1").SetAngle(kPi, false);
    B().Click(200 + int(m_letter->GetPosition().x), 200 + int(m_letter->GetPosition().y));
    ASSERT_EQ(Cursor(), "");
    ASSERT_FALSE(Piece("P1").IsDisabled());

    // A click on the loose piece puts its scrap on the cursor; the piece follows the mouse.
    B().ForgetObserved();
    ASSERT_TRUE(B().ClickItem("P1"));
    EXPECT_EQ(Cursor(), "S1");
    EXPECT_EQ(m_letter->GetBigCursorItem(), B().Item("P1"));
    EXPECT_TRUE(Played("letter_assemble_grab"));
    // Half a turn more, and it locks on its place.
    TurnAt("P1", 2);
    DropAtPlace("P1");
    EXPECT_TRUE(Piece("P1").IsDisabled());
    B().Frame(11);
    EXPECT_TRUE(AtPlace("P1"));

    // A locked piece stays where it is.
    B().ForgetObserved();
    ASSERT_TRUE(B().ClickItem("P1"));
    EXPECT_EQ(Cursor(), "");
    EXPECT_FALSE(Played("letter_assemble_grab"));
}

TEST_F(JigsawPaperTest, LooseAfterALockThePiecesComeToTheFrontWhenThePulseEnds)
{
    ASSERT_NE(Small(), nullptr);
    // P3 lies loose on the table, then P1 locks and is brought to the front with its pulse.
    Take("S3");
    Piece("P3").SetAngle(kPi, false);
    DropAtPlace("P3");
    ASSERT_FALSE(Piece("P3").IsDisabled());
    Take("S1");
    Piece("P1").SetAngle(0.f, false);
    const aVector2 place = m_letter->PlaceOf(Piece("P1"));
    B().MoveTo(int(place.x) + 30, int(place.y) + 20);
    B().SetButtons(1);
    B().Frame();
    B().SetButtons(0);
    ASSERT_TRUE(Piece("P1").IsDisabled());
    const auto front
        = [this] { return m_letter->GetItemManager().GetDrawOrder().back()->GetName(); };
    EXPECT_EQ(front(), "P1");
    EXPECT_TRUE(m_letter->IsRaisePending());
    B().Frame(9); // 0.36 s of the 0.4 s pulse
    EXPECT_EQ(front(), "P1");
    B().Frame(2);
    EXPECT_EQ(front(), "P3");
    EXPECT_FALSE(m_letter->IsRaisePending());
    // The pulse puts the piece back at its place and size.
    EXPECT_TRUE(AtPlace("P1"));
    EXPECT_EQ(Piece("P1").GetZoom().x, 1.f);
}

TEST_F(JigsawPaperTest, APieceLockedWhereAWrongOneLiesTakesItsPlaceAndHandsTheOtherOver)
{
    ASSERT_NE(Small(), nullptr);
    // Laid loose over P1's outline: P2 half on it, its middle beside it; P3 on it.
    Take("S2");
    Piece("P2").SetAngle(kPi, false);
    DropAtPlace("P1", 35, 0);
    Take("S3");
    Piece("P3").SetAngle(0.f, false);
    DropAtPlace("P1");
    ASSERT_FALSE(Piece("P3").IsDisabled());
    ASSERT_EQ(Cursor(), "");
    // P1 locks there, and P3 comes to the hand instead of lying over it; P2 stays.
    B().ForgetObserved();
    Lay("S1", "P1");
    EXPECT_TRUE(Piece("P1").IsDisabled());
    EXPECT_EQ(Cursor(), "S3");
    EXPECT_EQ(m_letter->GetBigCursorItem(), B().Item("P3"));
    EXPECT_TRUE(Played("letter_assemble_grab"));
    EXPECT_FALSE(Piece("P2").IsDisabled());
    EXPECT_TRUE(Piece("P2").IsVisible());
    // Laid on its own place, where nothing lies, it locks and the hand is empty.
    DropAtPlace("P3");
    EXPECT_TRUE(Piece("P3").IsDisabled());
    EXPECT_EQ(Cursor(), "");
}

TEST_F(JigsawPaperTest, APieceLockedDuringAnotherPulseLeavesTheFirstAtItsSize)
{
    ASSERT_NE(Small(), nullptr);
    Lay("S1", "P1");
    B().Frame(3); // the first pulse is under way
    ASSERT_TRUE(m_letter->GetPulse().IsRunning());
    ASSERT_GT(Piece("P1").GetZoom().x, 1.f);
    Lay("S2", "P2");
    B().Frame(15);
    ASSERT_FALSE(m_letter->GetPulse().IsRunning());
    for (const char* piece : { "P1", "P2" }) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(Piece(piece).GetZoom().x, 1.f);
        EXPECT_EQ(Piece(piece).GetZoom().y, 1.f);
        EXPECT_TRUE(AtPlace(piece));
    }
}

TEST_F(JigsawPaperTest, APieceLaidNearTheEdgeIsPulledInsideTheRoom)
{
    const struct {
        const char* what;
        std::string roomSize;
        int mouseX, mouseY; // from the room's corner
        float x, y; // where the piece lies, from the room's corner
    } cases[] = {
        { "the right edge", "400 300", 398, 150, 340.f, 130.f },
        { "the bottom edge", "400 300", 200, 298, 170.f, 260.f },
        { "the top-left corner", "400 300", 2, 2, 0.f, 0.f },
        { "a room narrower than the piece keeps it at its left", "50 300", 25, 150, 0.f, 130.f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Small({ .roomSize = c.roomSize }), nullptr);
        const aVector2 room = m_letter->GetPosition();
        Take("S1");
        Piece("P1").SetAngle(kPi, false);
        B().Click(int(room.x) + c.mouseX, int(room.y) + c.mouseY);
        EXPECT_EQ(Cursor(), "");
        EXPECT_FALSE(Piece("P1").IsDisabled());
        EXPECT_EQ(Piece("P1").GetPosition().x, room.x + c.x);
        EXPECT_EQ(Piece("P1").GetPosition().y, room.y + c.y);
    }
}

TEST_F(JigsawPaperTest, EachHintLocksOnePieceWithoutAPulseUntilTheLetterIsWhole)
{
    ASSERT_NE(Small(), nullptr);
    B().Frame(11); // the deal's pulse
    EXPECT_TRUE(m_letter->IsHintAvailable());
    Take("S2");
    EXPECT_FALSE(m_letter->IsHintAvailable()); // not with a piece in the hand
    Piece("P2").SetAngle(kPi, false);
    DropAtPlace("P2", 40, 40);
    ASSERT_TRUE(m_letter->IsHintAvailable());

    const std::vector<std::string> order = { "P1", "P2", "P3" };
    for (size_t k = 0; k < order.size(); ++k) {
        SCOPED_TRACE(order[k]);
        B().ForgetObserved();
        m_letter->ShowHint();
        B().Frame();
        CSpyItem& piece = Piece(order[k]);
        EXPECT_TRUE(piece.IsDisabled());
        EXPECT_TRUE(piece.IsVisible());
        EXPECT_TRUE(AtPlace(order[k]));
        EXPECT_EQ(piece.GetAngle(), 0.f);
        EXPECT_FALSE(Inventory().HasItem("S" + order[k].substr(1)));
        if (k == 0) { // a sound still playing is not seen starting again
            EXPECT_TRUE(Played("letter_assemble_lock"));
        }
        EXPECT_FALSE(m_letter->GetPulse().IsRunning());
        for (size_t later = k + 1; later < order.size(); ++later)
            EXPECT_FALSE(Piece(order[later]).IsDisabled()) << order[later];
    }
    EXPECT_TRUE(Won());
    EXPECT_TRUE(Played("letter_assemble_completed"));
    ExpectAssembled(order);
    EXPECT_FALSE(m_letter->IsHintAvailable());
    EXPECT_TRUE(m_letter->GetPropertys().m_puzzleComplete);
    EXPECT_FALSE(m_letter->GetPropertys().m_puzzleRunning);
    EXPECT_EQ(m_letter->GetSkipCount(), 0);
}

TEST_F(JigsawPaperTest, SkipLaysTheWholeLetterWithThePieceInTheHand)
{
    ASSERT_NE(Small(), nullptr);
    Lay("S1", "P1");
    Take("S3");
    B().MoveTo(int(m_letter->GetPosition().x) + 250, int(m_letter->GetPosition().y) + 200);
    ASSERT_EQ(Cursor(), "S3");
    m_letter->Skip();
    EXPECT_EQ(Cursor(), "");
    EXPECT_EQ(m_letter->GetBigCursorItem(), nullptr);
    for (const char* scrap : { "S1", "S2", "S3" })
        EXPECT_FALSE(Inventory().HasItem(scrap)) << scrap;
    EXPECT_TRUE(Won());
    EXPECT_EQ(m_letter->GetSkipCount(), 1);
    // The next clicks leave the letter as it is.
    B().Click(int(m_letter->GetPosition().x) + 250, int(m_letter->GetPosition().y) + 200);
    B().Frame(12);
    ExpectAssembled({ "P1", "P2", "P3" });
    // Skipped again, it only counts.
    m_letter->Skip();
    EXPECT_EQ(m_letter->GetSkipCount(), 2);
}

TEST_F(JigsawPaperTest, OddDealsAndPairsAreHandledWithoutFault)
{
    // Rooms no more than 100 pixels a side: the waiting pieces stand 50 pixels in.
    for (const char* size : { "100 100", "60 300", "400 20" }) {
        SCOPED_TRACE(size);
        ASSERT_NE(Small({ .roomSize = size }), nullptr);
        const int w = std::stoi(size);
        const int h = std::stoi(std::string(size).substr(std::string(size).find(' ')));
        for (const char* piece : { "P1", "P2", "P3" }) {
            EXPECT_FALSE(Piece(piece).IsVisible());
            const aVector2 at = Piece(piece).GetPosition();
            if (w <= 100) {
                EXPECT_EQ(at.x, 50.f);
            }
            if (h <= 100) {
                EXPECT_EQ(at.y, 50.f);
            }
        }
    }

    // Every piece dealt in place: the letter is whole at once.
    ASSERT_NE(Small({ .options = "[OPTIONS]\ncount=3\nmPiecesToLock=3\nprefix=P\n" }), nullptr);
    EXPECT_TRUE(Won());
    ExpectAssembled({ "P1", "P2", "P3" });
    for (const char* scrap : { "S1", "S2", "S3" })
        EXPECT_FALSE(Inventory().HasItem(scrap)) << scrap;

    // No pieces: nothing to deal, one line, and nothing left to lay.
    const size_t before = m_log->count("has no pieces to deal");
    ASSERT_NE(Small({ .options = "[OPTIONS]\ncount=0\nmPiecesToLock=2\nprefix=P\n" }), nullptr);
    EXPECT_EQ(m_log->count("has no pieces to deal"), before + 1);
    EXPECT_TRUE(m_letter->GetPieces().empty());
    EXPECT_TRUE(Won());

    // A count far past the numbered items walks no further than they go; a number written with a
    // leading zero is found.
    ASSERT_NE(
        Small({ .options = "[OPTIONS]\ncount=2000000000\nmPiecesToLock=0\nprefix=P\n" }), nullptr);
    EXPECT_EQ(m_letter->GetPieces().size(), 3u);
    EXPECT_FALSE(Won());

    // A pair whose screen piece the room lacks: the scrap is held as any item.
    ASSERT_NE(Small({ .pairs = "[ScreenInventaryPair]\nPX=S1\nP2=S2\nP3=S3\n" }), nullptr);
    Take("S1");
    EXPECT_EQ(Cursor(), "S1");
    EXPECT_EQ(m_letter->GetBigCursorItem(), nullptr);
    B().Click(int(m_letter->GetPosition().x) + 50, int(m_letter->GetPosition().y) + 40);
    EXPECT_EQ(Cursor(), "S1");
    EXPECT_FALSE(Piece("P1").IsVisible());
}

TEST_F(JigsawPaperTest, ADamagedRecordIsRefusedWholeAndASavedOneReloads)
{
    ASSERT_NE(Small(), nullptr);
    // Not started: the flag alone.
    ResetAsTheCaseDoes();
    const room_record_test::Bytes waiting = B().Save();
    ASSERT_EQ(waiting.back(), 1);
    room_record_test::ExpectRoundTrip(*m_letter);

    // Mid-game: P1 locked and pulsing, P2 loose on the table.
    m_letter->Enter(nullptr);
    Lay("S1", "P1");
    Take("S2");
    Piece("P2").SetAngle(kPi, false);
    DropAtPlace("P2", 60, 60);
    ASSERT_TRUE(m_letter->GetPulse().IsRunning());
    const room_record_test::Bytes record = B().Save();
    room_record_test::ExpectRoundTrip(*m_letter);
    room_record_test::ExpectEveryCutRefused(*m_letter, record, "CJigsawPaper", m_log.get());

    const size_t own = room_record_test::FlyingCountAt(record) + 8;
    ASSERT_EQ(record[own], 0); // started
    // The first pulse item's name, and the first screen item's reference, set to S1's: an item
    // of the room that is no piece.
    const size_t pulseName = own + 1 + 4;
    ASSERT_EQ(record[pulseName], 'P');
    const std::string screenEntry("P1\0P1\0", 6);
    const auto entry
        = std::search(record.begin(), record.end(), screenEntry.begin(), screenEntry.end());
    ASSERT_NE(entry, record.end());
    const size_t screenRef = size_t(entry - record.begin()) + 3;
    room_record_test::ExpectFlipsRefused(*m_letter, record,
        { { own, uint8_t(2) }, { pulseName, uint8_t('S') }, { screenRef, uint8_t('S') },
            { record.size() - 2, uint8_t(2) }, { record.size() - 1, uint8_t(2) } },
        "CJigsawPaper", m_log.get());

    // A new letter, dealt differently, takes it and saves the same bytes.
    ASSERT_NE(Small(), nullptr);
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(B().Save(), record);
    EXPECT_FALSE(m_letter->IsNotStarted());
    EXPECT_TRUE(m_letter->GetPulse().IsRunning());
    // The loaded pairs find the loose piece's scrap again.
    EXPECT_EQ(m_letter->InventoryItemOf(Piece("P2")), B().Item("S2"));

    // The waiting record makes the next entry deal again.
    ASSERT_TRUE(B().Load(waiting));
    EXPECT_TRUE(m_letter->IsNotStarted());
    m_letter->Leave();
    m_letter->Enter(nullptr);
    EXPECT_FALSE(m_letter->IsNotStarted());
}

TEST_F(JigsawPaperTest, TheDemoLetterIsLaidTogetherFromTheInventory)
{
    ASSERT_NE(FromDemo(), nullptr);
    ASSERT_EQ(m_letter->GetPieces().size(), 6u);
    EXPECT_TRUE(m_letter->IsHintAvailable());
    for (int n = 1; n <= 6; ++n) {
        const std::string piece = "PIECE" + std::to_string(n);
        const std::string scrap = "SCRAP" + std::to_string(n);
        SCOPED_TRACE(piece);
        EXPECT_FALSE(Piece(piece).IsVisible());
        ASSERT_TRUE(Inventory().HasItem(scrap));
        Take(scrap);
        // Turned upright by the right button, however the deal turned it.
        const int turns = (4 - int(std::lround(Piece(piece).GetAngle() / (kPi * 0.5f)))) % 4;
        TurnAt(piece, turns);
        DropAtPlace(piece);
        EXPECT_TRUE(Piece(piece).IsDisabled());
        EXPECT_EQ(Cursor(), "");
        B().Frame(11);
    }
    EXPECT_TRUE(Won());
    EXPECT_TRUE(Played("letter_assemble_completed"));
    EXPECT_EQ(m_letter->GetSkipCount(), 0);
    for (const char* fault : { "CJigsawPaper", "Cannot find item", "cScreenInventaryPair" })
        EXPECT_FALSE(m_log->contains(fault)) << fault;
}

// The golden record: the first piece locked in place, the second loose on the table.
TEST_F(JigsawPaperTest, AGoldenRecordOfALetterHalfLaidReloads)
{
    ASSERT_NE(FromDemo(), nullptr);
    room_record_test::ExpectGoldenReloads(*m_letter, "JigsawPaper.rec");
    EXPECT_FALSE(m_letter->IsNotStarted());
    EXPECT_FALSE(m_letter->IsWon());
    EXPECT_EQ(m_letter->InventoryItemOf(Piece("PIECE2")), B().Item("SCRAP2"));
}

} // namespace
