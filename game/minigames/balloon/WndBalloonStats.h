#pragma once
// The balloon flight's statistics window: the ingredients gathered and the
// incense made.

#include "game/spa/windows/WndEndOfGameStats.h"

namespace QVR::SpaBalloon {

class WndBalloonStats : public QVR::Core::CrownedStatsWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    const char* GetClassName() const override { return "WndBalloonStats"; }
    bool IsKindOf(TWindowClassId id) const override {
        return id == &kClass || QVR::Core::WndEndOfGameStats::IsKindOf(id);
    }
    // False, changing nothing, for anything but a BalloonMiniGame.
    bool ShowResults(QVR::Core::BaseActivity* minigame, int* result, float* best) override;
};

}  // namespace QVR::SpaBalloon
