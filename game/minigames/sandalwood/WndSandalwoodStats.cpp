/*
 * Fills the sandalwood garden's end-of-round window. The class registers itself by name, so the
 * window can be created through Create, and ShowResults then reads the finished garden once and
 * copies its figures into the texts.
 */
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
    // The fraction is cut off before the test below, so a score of 0.8 shows as "x 0" and counts
    // as no incense.
    const int incense = static_cast<int>(garden->GetScoreCounter().GetScore());
    // Every round passes; one without a row or incense is not praised for it.
    const bool nothing = garden->GetCorrectCatches() == 0 && incense == 0;
    // A null line stands for a round with something to show; only the empty round names its own
    // text.
    ShowOutcome(QVR::Core::ResultOf(result), nothing ? kNothingGathered : nullptr);
    SetStatText("txtCorrect", TString::Format("%d", garden->GetCorrectCatches()));
    SetStatText("txtMultiplier", TString::Format("x %d", static_cast<int>(garden->GetRewardPerCombo())));
    SetStatText("txtIncense", TString::Format("x %d", incense));
    // The garden's own GetMentor answers its mentor entity.
    const QVR::Core::BaseMiniGame& base = *garden;
    SetMentor(base.GetMentor(), base.GetMentorX(), base.GetMentorY());
    return true;
}

}  // namespace QVR::SandalwoodMinigame
