#include "game/minigames/meditation/WndMeditationStats.h"

#include <cstdint>

#include "game/core/activities/ScoreCounter.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/minigames/meditation/MeditationMiniGame.h"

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
    const QVR::Tovereld2::GameUserData* record = meditation->GetUserData();
    // The mat's price as the record keeps it: 16 bits.
    const uint16_t price = static_cast<uint16_t>(kBasePrice + (record ? record->shiatsuPriceBonus : 0));
    SetStatText("txtValue", TString::Format("$ %d", static_cast<int>(price)));
    const QVR::Core::BaseMiniGame& base = *meditation;
    SetMentor(base.GetMentor(), base.GetMentorX(), base.GetMentorY());
    return true;
}

}  // namespace QVR::SpaMeditation
