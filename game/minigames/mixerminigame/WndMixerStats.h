#pragma once
// The mixer's statistics window: the bottles produced and the treatments
// given, with the rows of treatments not reached yet hidden.

#include "game/spa/windows/WndEndOfGameStats.h"

namespace QVR::MixerMinigame {

class WndMixerStats : public QVR::Core::CrownedStatsWindow {
public:
    // The completion line of a round without a bottle.
    static constexpr const char* kNothingMade = "mixer_round_over_nothing";
    static const TWindowClass kClass;
    static TWindow* Create();

    const char* GetClassName() const override { return "WndMixerStats"; }
    bool IsKindOf(TWindowClassId id) const override {
        return id == &kClass || QVR::Core::WndEndOfGameStats::IsKindOf(id);
    }
    // False, changing nothing, for anything but a Mixer.
    bool ShowResults(QVR::Core::BaseActivity* minigame, int* result, float* best) override;

protected:
    // The treatment rows by the highest level reached.
    void LayoutRows() override;
};

}  // namespace QVR::MixerMinigame
