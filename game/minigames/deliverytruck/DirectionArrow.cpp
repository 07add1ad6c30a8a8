/*
 * Converts between the four arrow directions and indexes 0 to 3 through one shared table, so
 * IndexOf and Direction reverse each other. The entity itself holds a direction and gets its
 * picture through the host.
 */
#include "game/minigames/deliverytruck/DirectionArrow.h"

#include "game/minigames/deliverytruck/DeliveryTruckHost.h"
#include "graphics/TSprite.h"

namespace QVR::SpaDeliveryTruck {

namespace {

const TVec3 kArrows[DirectionArrow::kArrowCount] = {
    TVec3(0.0f, -1.0f, 1.0f), TVec3(1.0f, 0.0f, 1.0f), TVec3(0.0f, 1.0f, 1.0f), TVec3(-1.0f, 0.0f, 1.0f)};

}  // namespace

DirectionArrow::DirectionArrow(DeliveryTruckHost* host) : Entity(TSprite::Create(0)), mHost(host) {}

DirectionArrow::~DirectionArrow() = default;

void DirectionArrow::SetTexture(const TString& name) { ApplyHostTexture(mHost, GetSprite().get(), name); }

int DirectionArrow::IndexOf(const TVec3& direction) {
    // z counts too: (1, 0, 1) gives 1, but (1, 0, 0) gives kNoArrow.
    for (int i = 0; i < kArrowCount; ++i)
        if (kArrows[i] == direction) return i;
    return kNoArrow;
}

TVec3 DirectionArrow::Direction(int index) {
    return index >= 0 && index < kArrowCount ? kArrows[index] : TVec3(0.0f, 0.0f, 0.0f);
}

}  // namespace QVR::SpaDeliveryTruck
