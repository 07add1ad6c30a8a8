/*
 * Fills the end-of-round statistics window from a finished Mixer and arranges its treatment rows.
 * A static object ties the window's name to kClass, whose factory is Create. ShowResults copies
 * the round's counts and mentor into the window, while LayoutRows looks only at the highest level
 * reached and at where the icons stand.
 */
#include "game/minigames/mixerminigame/WndMixerStats.h"

#include "game/core/screens/GameWindowTypes.h"
#include "game/minigames/mixerminigame/Mixer.h"
#include "gui/TWindow.h"

namespace QVR::MixerMinigame {

const TWindowClass WndMixerStats::kClass{&WndMixerStats::Create};

TWindow* WndMixerStats::Create() { return new WndMixerStats(); }

namespace {
const QVR::Core::GameWindowClass kBind("WndMixerStats", &WndMixerStats::kClass);
}

bool WndMixerStats::ShowResults(QVR::Core::BaseActivity* minigame, int* result, float*) {
    auto* mixer = dynamic_cast<Mixer*>(minigame);
    // A null minigame also ends here, because dynamic_cast of null gives null.
    if (!mixer) return false;
    // Every round passes; one without a bottle is not praised for it.
    ShowOutcome(QVR::Core::ResultOf(result), mixer->GetProduced() == 0 ? kNothingMade : nullptr);
    SetStatText("txtWheels", TString::Format("%d", static_cast<int>(mixer->GetProduced())));
    SetStatText("txtTreatmentsChocolate", TString::Format("x %d", static_cast<int>(mixer->GetChocolateGiven())));
    SetStatText("txtTreatmentsAloe", TString::Format("x %d", static_cast<int>(mixer->GetAloeGiven())));
    SetStatText("txtTreatmentsButter", TString::Format("x %d", static_cast<int>(mixer->GetButterGiven())));
    const QVR::Core::BaseMiniGame& base = *mixer;
    SetMentor(base.GetMentor(), base.GetMentorX(), base.GetMentorY());
    return true;
}

void WndMixerStats::LayoutRows() {
    const int level = GetHighestLevel();
    if (level >= 7) return;
    // Measured before chocolate moves, since its position is part of the result. With butter at
    // 100 and chocolate at 500 the middle is 300: levels 4 to 6 put the chocolate icon at 220 and
    // aloe at 380, each text 60 to the left of its icon.
    const int middle = (ChildLeft("bmpButter") + ChildLeft("bmpChocolate")) / 2;
    auto moveX = [this](const char* child, int x) {
        if (TWindow* window = FindChild(child, -1)) window->SetPosition(x, window->Top());
    };
    ShowChild("bmpButter", false);
    ShowChild("txtTreatmentsButter", false);
    if (level <= 3) {
        ShowChild("bmpAloe", false);
        ShowChild("txtTreatmentsAloe", false);
        moveX("bmpChocolate", middle);
        moveX("txtTreatmentsChocolate", middle - 60);
        return;
    }
    moveX("bmpChocolate", middle - 80);
    moveX("txtTreatmentsChocolate", middle - 80 - 60);
    moveX("bmpAloe", middle + 80);
    moveX("txtTreatmentsAloe", middle + 80 - 60);
}

}  // namespace QVR::MixerMinigame
