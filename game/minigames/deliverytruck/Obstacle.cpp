/*
 * Builds the obstacle's entity on a new sprite and passes that sprite to ApplyHostTexture with the
 * host and the texture name.
 */
#include "game/minigames/deliverytruck/Obstacle.h"

#include "game/minigames/deliverytruck/DeliveryTruckHost.h"
#include "graphics/TSprite.h"

namespace QVR::SpaDeliveryTruck {

Obstacle::Obstacle(DeliveryTruckHost* host, const TString& textureName, float power)
    : Entity(TSprite::Create(0)), mPower(power) {
    ApplyHostTexture(host, GetSprite().get(), textureName);
}

Obstacle::~Obstacle() = default;

}  // namespace QVR::SpaDeliveryTruck
