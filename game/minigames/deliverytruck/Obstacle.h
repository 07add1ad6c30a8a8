#pragma once
// An obstacle on a road block: the truck loses its power of load and score
// when it hits it. A permanent obstacle stays where it is; others go when hit.

#include "base/TString.h"
#include "game/core/entities/Entity.h"

namespace QVR::SpaDeliveryTruck {

class DeliveryTruckHost;

class Obstacle : public QVR::Core::Entity {
    QVR_GAME_CLASS(Obstacle, QVR::Core::Entity)

    Obstacle(DeliveryTruckHost* host, const TString& textureName, float power);
    ~Obstacle() override;

    float GetPower() const { return mPower; }
    bool IsPermanent() const { return mPermanent; }
    void SetPermanent(bool permanent) { mPermanent = permanent; }

private:
    float mPower;
    bool mPermanent = false;
};

}  // namespace QVR::SpaDeliveryTruck
