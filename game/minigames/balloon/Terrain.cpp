/*
 * Gives one tile its texture and its motion; the tile advances only when Move is called, and only
 * while it is active and its speed is not 0.
 */
#include "game/minigames/balloon/Terrain.h"

#include "game/minigames/balloon/BalloonMiniGame.h"
#include "graphics/TSprite.h"

namespace QVR::SpaBalloon {

Terrain::Terrain(BalloonMiniGame* game, const TString& textureName, int index)
    : MovableEntity(TSprite::Create(
          0, game ? game->GetTexture(textureName + TString::Format("%i", index)) : nullptr)) {}

Terrain::~Terrain() = default;

void Terrain::Update() { MovableEntity::Update(); }

void Terrain::Move(float dt) {
    if (!mActive || GetSpeed() == 0.0f) return;
    // Velocity first: the step below uses the new value.
    SetVelocity(GetVelocity() + mAcceleration * dt);
    SetPosition(GetPosition() + GetVelocity() * (GetSpeed() * dt));
}

}  // namespace QVR::SpaBalloon
