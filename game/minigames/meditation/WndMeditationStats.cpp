#include "game/minigames/meditation/WndMeditationStats.h"

#include "game/core/activities/ScoreCounter.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/minigames/meditation/MeditationMiniGame.h"
#include "game/spa/stations/StationShiatsuMat.h"

namespace QVR::SpaMeditation {

const TWindowClass WndMeditationStats::kClass{&WndMeditationStats::Create};

TWindow* WndMeditationStats::Create() { return new WndMeditationStats(); }

namespace {
const QVR::Core::GameWindowClass kBind("WndMeditationStats", &WndMeditationStats::kClass);
}

bool WndMeditationStats::ShowResults(QVR::Core::BaseActivity* minigame, int* result, float*) {
    auto* meditation = dynamic_cast<MeditationMiniGame*>(minigame);
    if (!meditation) return false;
    // Every round passes; one without a catch is not praised for it.
    const int caught = static_cast<int>(meditation->GetScoreCounter().GetScore());
    ShowOutcome(QVR::Core::ResultOf(result), caught == 0 ? kNothingCaught : nullptr);
    SetStatText("txtDreams", TString::Format("%d", meditation->GetDestroyedCount()));
    SetStatText("txtNightmares", TString::Format("%d", caught));
    // What the mat on the floor will charge with the bonus just earned,
    // whole dollars as the floor shows money.
    const QVR::Tovereld2::GameUserData* record = meditation->GetUserData();
    const QVR::Tovereld2::GameUserData none;
    const float price = QVR::Tovereld2::StationShiatsuMat::PlayersPrice(record ? *record : none);
    SetStatText("txtValue", TString::Format("$ %.0f", static_cast<double>(price)));
    const QVR::Core::BaseMiniGame& base = *meditation;
    SetMentor(base.GetMentor(), base.GetMentorX(), base.GetMentorY());
    return true;
}

}  // namespace QVR::SpaMeditation
