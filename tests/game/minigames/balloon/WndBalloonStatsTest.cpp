// The balloon flight's statistics window from its demo script.

#include "game/core/activities/ScoreCounter.h"
#include "game/minigames/balloon/BalloonMiniGame.h"
#include "game/minigames/balloon/WndBalloonStats.h"
#include "tests/game/spa/windows/StatsWindowTestSupport.h"

using QVR::SpaBalloon::BalloonMiniGame;
using QVR::SpaBalloon::WndBalloonStats;

namespace {

// Opens the statistics window from its demo script, hands it a balloon game with a set score and
// reads the labels back.
class BalloonStatsTest : public statswindowtest::StatsWindowTest {};

TEST_F(BalloonStatsTest, ShowsTheIngredientsGatheredAndTheIncenseMade) {
    auto* stats = Open("wndballoonstats.lua", &WndBalloonStats::kClass);
    ASSERT_NE(stats, nullptr);
    ExpectRefused(stats, "txtIncenseMade");

    BalloonMiniGame balloon;
    balloon.GetScoreCounter().SetScore(7.6f);
    int code = 5;
    ASSERT_TRUE(stats->ShowResults(&balloon, &code, nullptr));
    // 7.6 is shown rounded to 8, whereas the incense label must hold the final score with its
    // fraction cut off.
    EXPECT_EQ(Text(stats, "txtIngredientsGathered"), "8");
    EXPECT_EQ(Text(stats, "txtIncenseMade"), std::to_string(static_cast<int>(balloon.GetFinalScore())));
    EXPECT_EQ(Text(stats, "txtStageCompletion"), Label("you_won"));
    EXPECT_FALSE(stats->GetCrown()->IsVisible());
}

}  // namespace
