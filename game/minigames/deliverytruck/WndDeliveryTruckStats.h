#pragma once
// The delivery truck's statistics window: the teas delivered, the crashes
// and the teas gained.

#include "game/spa/windows/WndEndOfGameStats.h"

namespace QVR::SpaDeliveryTruck {

class WndDeliveryTruckStats : public QVR::Core::CrownedStatsWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    const char* GetClassName() const override { return "WndDeliveryTruckStats"; }
    bool IsKindOf(TWindowClassId id) const override {
        return id == &kClass || QVR::Core::WndEndOfGameStats::IsKindOf(id);
    }
    // False, changing nothing, for anything but a DeliveryTruckMiniGame.
    bool ShowResults(QVR::Core::BaseActivity* minigame, int* result, float* best) override;
};

}  // namespace QVR::SpaDeliveryTruck
