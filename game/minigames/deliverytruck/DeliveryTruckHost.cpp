/*
 * Fetches a texture by name from the host and puts it on a sprite, reporting success so that
 * callers can keep their state in step.
 */
#include "game/minigames/deliverytruck/DeliveryTruckHost.h"

#include "base/TString.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::SpaDeliveryTruck {

bool ApplyHostTexture(DeliveryTruckHost* host, TSprite* sprite, const TString& name) {
    if (!host || !sprite) return false;
    std::shared_ptr<TTexture> texture = host->GetTexture(name);
    if (!texture) return false;
    sprite->SetTexture(texture);
    return true;
}

}  // namespace QVR::SpaDeliveryTruck
