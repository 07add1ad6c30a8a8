#pragma once
// The meditation game's statistics window: the relaxing thoughts destroyed,
// the stressing thoughts caught and the price the player's shiatsu mat
// charges now, with the mentor's picture.

#include "game/spa/windows/WndEndOfGameStats.h"

namespace QVR::SpaMeditation {

class WndMeditationStats : public QVR::Core::CrownedStatsWindow {
public:
    // The completion line of a round without a catch.
    static constexpr const char* kNothingCaught = "meditation_round_over_nothing";
    static const TWindowClass kClass;
    static TWindow* Create();

    const char* GetClassName() const override { return "WndMeditationStats"; }
    bool IsKindOf(TWindowClassId id) const override {
        return id == &kClass || QVR::Core::WndEndOfGameStats::IsKindOf(id);
    }
    // False, changing nothing, for anything but a meditation game.
    bool ShowResults(QVR::Core::BaseActivity* minigame, int* result, float* best) override;
};

}  // namespace QVR::SpaMeditation
