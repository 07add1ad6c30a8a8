#pragma once
// The arrow painted on a block, and each button of the arrow panel: a
// direction and a picture. Directions are compared exactly on x, y and z;
// the four arrows are, by index, up (0, -1, 1), right (1, 0, 1), down
// (0, 1, 1) and left (-1, 0, 1). Any other direction (the stop button's
// (0, 0, 0)) is index 4, no arrow: the truck keeps its way.

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/Entity.h"

namespace QVR::SpaDeliveryTruck {

class DeliveryTruckHost;

class DirectionArrow : public QVR::Core::Entity {
    QVR_GAME_CLASS(DirectionArrow, QVR::Core::Entity)

    static constexpr int kArrowCount = 4;
    static constexpr int kNoArrow = 4;

    // Direction (0, 0, 0) and a sprite without a picture.
    explicit DirectionArrow(DeliveryTruckHost* host);
    ~DirectionArrow() override;
    void Update() override {}

    const TVec3& GetDirection() const { return mDirection; }
    void SetDirection(const TVec3& direction) { mDirection = direction; }
    // The host's texture of that name; without one the picture stays.
    void SetTexture(const TString& name);

    // 0 to 3 for the four arrows, else kNoArrow.
    static int IndexOf(const TVec3& direction);
    // The arrow of index 0 to 3; (0, 0, 0) for any other index.
    static TVec3 Direction(int index);

private:
    DeliveryTruckHost* mHost;
    TVec3 mDirection{0.0f, 0.0f, 0.0f};
};

}  // namespace QVR::SpaDeliveryTruck
