#pragma once
// The sandalwood garden's statistics window: the rows caught in full, the
// reward per row and the incense made, with the mentor's picture.

#include "game/spa/windows/WndEndOfGameStats.h"

namespace QVR::SandalwoodMinigame {

class WndSandalwoodStats : public QVR::Core::CrownedStatsWindow {
public:
    // The completion line of a round without a row or incense.
    static constexpr const char* kNothingGathered = "sandalwood_round_over_nothing";
    static const TWindowClass kClass;
    static TWindow* Create();

    const char* GetClassName() const override { return "WndSandalwoodStats"; }
    bool IsKindOf(TWindowClassId id) const override {
        return id == &kClass || QVR::Core::WndEndOfGameStats::IsKindOf(id);
    }
    // False, changing nothing, for anything but a sandalwood garden.
    bool ShowResults(QVR::Core::BaseActivity* minigame, int* result, float* best) override;
};

}  // namespace QVR::SandalwoodMinigame
