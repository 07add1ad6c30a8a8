/*
 * Shows the results of a treatment factory game. ShowResults fills the texts from the activity's
 * getters, while LayoutRows uses the highest level to decide which treatment rows appear and
 * spreads them about one point.
 */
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
    // Another kind of activity is refused before any text or outcome is changed.
    if (!factory) return false;
    ShowOutcome(QVR::Core::ResultOf(result));
    // The format rounds to a whole number, so a scaled count of 3.75 shows as 4. The baskets below
    // are a plain unscaled integer.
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
    // One row in the middle, two or three spread about it.
    static const int kOffsets[3][3] = {{0, 0, 0}, {-40, 40, 0}, {-75, 0, 75}};
    const char* const names[] = {"Chocolate", "Butter", "Aloe"};
    int shown = 0;
    // The rows are counted before any is placed, because the spacing depends on how many will
    // show.
    for (int treatment = 0; treatment < 3; ++treatment) shown += ShowsRow(treatment, level) ? 1 : 0;
    int next = 0;
    for (int treatment = 0; treatment < 3; ++treatment) {
        const bool shows = ShowsRow(treatment, level);
        // The number of rows shown picks the offset set, and next moves on only for a shown row.
        // At level 5 chocolate and butter show, so shown is 2 and they sit at y 330 and 410.
        // Chocolate's row shows at every level, which keeps shown - 1 from going negative.
        row(names[treatment], shows, shows ? kOffsets[shown - 1][next++] : 0);
    }
}

// Gives one row up to level 3, two from 4 to 6 and three from 7 on.
bool WndTreatmentFactoryStats::ShowsRow(int treatment, int level) {
    switch (treatment) {
    case 0: return true;
    case 1: return level >= 4;
    case 2: return level >= 7;
    default: return false;
    }
}

}  // namespace QVR::SpaTreatmentFactory
