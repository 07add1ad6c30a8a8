#include "game/minigames/spatreatmentfactory/WndTreatmentFactoryStats.h"

#include "game/core/screens/GameWindowTypes.h"
#include "game/minigames/spatreatmentfactory/TreatmentFactoryMiniGame.h"

namespace QVR::SpaTreatmentFactory {

const TWindowClass WndTreatmentFactoryStats::kClass{&WndTreatmentFactoryStats::Create};

TWindow* WndTreatmentFactoryStats::Create() { return new WndTreatmentFactoryStats(); }

namespace {
const QVR::Core::GameWindowClass kBind("WndTreatmentFactoryStats", &WndTreatmentFactoryStats::kClass);

// The rows sit around this point.
constexpr int kRowX = 580;
constexpr int kRowY = 370;
}  // namespace

bool WndTreatmentFactoryStats::ShowResults(QVR::Core::BaseActivity* minigame, int* result, float*) {
    auto* factory = QVR::Core::GameCast<TreatmentFactoryMiniGame>(minigame);
    if (!factory) return false;
    ShowOutcome(QVR::Core::ResultOf(result));
    SetStatText("txtChocolateGathered", TString::Format("%1.0f", factory->GetChocolateCount()));
    SetStatText("txtButterGathered", TString::Format("%1.0f", factory->GetButterCount()));
    SetStatText("txtAloeGathered", TString::Format("%1.0f", factory->GetAloeCount()));
    SetStatText("txtBasketsFilled", TString::Format("%i", static_cast<int>(factory->GetBasketsFilled())));
    return true;
}

void WndTreatmentFactoryStats::LayoutRows() {
    const int level = GetHighestLevel();
    auto row = [this](const char* treatment, bool shown, int offset) {
        const TString icon = TString::Format("bmp%s", treatment);
        const TString multiplier = TString::Format("bmp%sMultiplier", treatment);
        const TString text = TString::Format("txt%sGathered", treatment);
        ShowChild(icon, shown);
        ShowChild(multiplier, shown);
        ShowChild(text, shown);
        if (!shown) return;
        MoveChild(icon, kRowX, kRowY + offset);
        MoveChild(multiplier, kRowX + 60, kRowY + offset + 10);
        MoveChild(text, kRowX + 100, kRowY + offset + 7);
    };
    if (level <= 3) {
        row("Chocolate", true, 0);
        row("Butter", false, 0);
        row("Aloe", false, 0);
    } else if (level <= 6) {
        row("Chocolate", true, -40);
        row("Butter", true, 40);
        row("Aloe", false, 0);
    } else {
        row("Chocolate", true, -75);
        row("Butter", true, 0);
        row("Aloe", true, 75);
    }
}

}  // namespace QVR::SpaTreatmentFactory
