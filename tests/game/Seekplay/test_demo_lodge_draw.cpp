// The demo's case "Lodge" and the search of its hall: which four of the hall's eight things a new
// game asks for, drawn by the personage's tasks over the demo folder itself.
#include "spymain_fixture.h"

#include "Seekplay/FindItemsGroup.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

class LodgeDrawTest : public spymain_test::SpyMainTest {
protected:
    std::string Root() const override { return VEXO_DEMO_DIR; }
};

// Over many new games every one of the eight comes up, the hard feather and spoon among them, and
// each game asks for four different things.
TEST_F(LodgeDrawTest, EveryThingOfTheHallComesUpInSomeNewGame)
{
    Boot();
    m_spy->ContinuePlay();
    ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
    ASSERT_EQ(m_spy->GetInvestigation().GetName(), "Lodge");

    CPersonagesManager& personages = m_spy->GetPersonagesManager();
    std::set<std::string> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // As a new game starts: the pools built again and the tasks drawn from them.
        a_srand(seed);
        personages.Reset(false);
        const CPersonage* veska = personages.GetPersonage("Veska");
        ASSERT_NE(veska, nullptr);
        const CPersonage::CRoomInfo* hall = veska->GetRoomInfoConst("LodgeHall");
        ASSERT_NE(hall, nullptr);
        std::set<std::string> game;
        for (const CFindItemsGroup& group : hall->iSpyTask)
            game.insert(group.GetName());
        EXPECT_EQ(game.size(), 4u);
        seen.insert(game.begin(), game.end());
    }
    EXPECT_EQ(seen,
        (std::set<std::string> {
            "Apple", "Bell", "Book", "Candle", "Coins", "Feather", "Ring", "Spoon" }));
}

} // namespace
