#include "game/minigames/sandalwood/WndSandalwoodStats.h"

#include "game/core/activities/ScoreCounter.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/minigames/sandalwood/Sandalwood.h"

namespace QVR::SandalwoodMinigame {

const TWindowClass WndSandalwoodStats::kClass{&WndSandalwoodStats::Create};

TWindow* WndSandalwoodStats::Create() { return new WndSandalwoodStats(); }

namespace {
const QVR::Core::GameWindowClass kBind("WndSandalwoodStats", &WndSandalwoodStats::kClass);
}

bool WndSandalwoodStats::ShowResults(QVR::Core::BaseActivity* minigame, int* result, float*) {
    Sandalwood* garden = QVR::Core::GameCast<Sandalwood>(minigame);
    if (!garden) return false;
    const int code = QVR::Core::ResultOf(result);
    ShowOutcome(code);
    SetStatText("txtCorrect", TString::Format("%d", garden->GetCorrectCatches()));
    SetStatText("txtMultiplier", TString::Format("x %d", static_cast<int>(garden->GetRewardPerCombo())));
    SetStatText("txtIncense", TString::Format("x %d", static_cast<int>(garden->GetScoreCounter().GetScore())));
    // The garden's own GetMentor answers its mentor entity.
    const QVR::Core::BaseMiniGame& base = *garden;
    SetMentor(base.GetMentor(), base.GetMentorX(), base.GetMentorY());
    return true;
}

}  // namespace QVR::SandalwoodMinigame
