// The delivery truck's statistics window from its demo script.

#include "game/core/activities/ScoreCounter.h"
#include "game/minigames/deliverytruck/DeliveryTruckMiniGame.h"
#include "game/minigames/deliverytruck/WndDeliveryTruckStats.h"
#include "tests/game/spa/windows/StatsWindowTestSupport.h"

using QVR::SpaDeliveryTruck::DeliveryTruckMiniGame;
using QVR::SpaDeliveryTruck::WndDeliveryTruckStats;

namespace {

// Opens the truck's statistics window through the shared window fixture, hands it a game with a
// set score and two counted crashes, and checks that the texts and the crown follow from that
// game.
class DeliveryStatsTest : public statswindowtest::StatsWindowTest {};

TEST_F(DeliveryStatsTest, ShowsTheTeasDeliveredTheCrashesAndTheTeasGained) {
    auto* stats = Open("wnddeliverystats.lua", &WndDeliveryTruckStats::kClass);
    ASSERT_NE(stats, nullptr);
    ExpectRefused(stats, "txtCrashes");

    DeliveryTruckMiniGame truck;
    truck.GetScoreCounter().SetScore(9.0f);
    truck.CountCrash();
    truck.CountCrash();
    int code = 6;
    ASSERT_TRUE(stats->ShowResults(&truck, &code, nullptr));
    // The expected teas are asked of the game instead of written out, so a change in how score
    // turns into deliveries does not break this check.
    EXPECT_EQ(Text(stats, "txtTeasGathered"), std::to_string(static_cast<int>(truck.GetDeliveredCount())));
    EXPECT_EQ(Text(stats, "txtCrashes"), "2");
    EXPECT_EQ(Text(stats, "txtTeasGained"), std::to_string(static_cast<int>(truck.GetFinalScore())));
    EXPECT_TRUE(stats->GetCrown()->IsVisible());
}

}  // namespace
