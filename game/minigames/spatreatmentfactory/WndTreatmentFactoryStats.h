#pragma once
// The treatment factory's statistics window: the treatments gathered and
// the baskets filled, in rows placed by the treatments reached so far.

#include "game/spa/windows/WndEndOfGameStats.h"

namespace QVR::SpaTreatmentFactory {

class WndTreatmentFactoryStats : public QVR::Core::CrownedStatsWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    const char* GetClassName() const override { return "WndTreatmentFactoryStats"; }
    bool IsKindOf(TWindowClassId id) const override {
        return id == &kClass || QVR::Core::WndEndOfGameStats::IsKindOf(id);
    }
    // False, changing nothing, for anything but a TreatmentFactoryMiniGame.
    bool ShowResults(QVR::Core::BaseActivity* minigame, int* result, float* best) override;

    // Whether the row of a treatment (0 chocolate, 1 butter, 2 aloe) shows
    // once the highest level reached is `level`: what a round played there
    // makes must be among them.
    static bool ShowsRow(int treatment, int level);

protected:
    // The treatment rows by the highest level reached.
    void LayoutRows() override;
};

}  // namespace QVR::SpaTreatmentFactory
