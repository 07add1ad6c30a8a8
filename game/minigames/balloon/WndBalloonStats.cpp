/*
 * Fills the balloon flight's result window: ShowResults casts the finished activity, passes the
 * outcome on and writes two figures into named text fields. kBind ties the window's name to
 * kClass, and through it to Create.
 */
#include "game/minigames/balloon/WndBalloonStats.h"

#include "game/core/activities/ScoreCounter.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/minigames/balloon/BalloonMiniGame.h"

namespace QVR::SpaBalloon {

const TWindowClass WndBalloonStats::kClass{&WndBalloonStats::Create};

TWindow* WndBalloonStats::Create() { return new WndBalloonStats(); }

namespace {
const QVR::Core::GameWindowClass kBind("WndBalloonStats", &WndBalloonStats::kClass);
}

bool WndBalloonStats::ShowResults(QVR::Core::BaseActivity* minigame, int* result, float*) {
    // The values are the balloon's own: any other minigame is refused.
    auto* balloon = dynamic_cast<BalloonMiniGame*>(minigame);
    if (!balloon) return false;
    ShowOutcome(QVR::Core::ResultOf(result));
    // Rounded for display, not cut: a score of 12.6 shows as 13.
    SetStatText("txtIngredientsGathered", TString::Format("%1.0f", balloon->GetScoreCounter().GetScore()));
    SetStatText("txtIncenseMade", TString::Format("%i", static_cast<int>(balloon->GetFinalScore())));
    return true;
}

}  // namespace QVR::SpaBalloon
