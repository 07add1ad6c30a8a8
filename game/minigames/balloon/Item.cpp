/*
 * Moves one item, tests it against the balloon and adds its power to the score on contact. Collect
 * and Restore share mCollected: a collected item scores nothing more until Restore clears the
 * flag.
 */
#include "game/minigames/balloon/Item.h"

#include "game/core/activities/ScoreCounter.h"
#include "game/minigames/balloon/Balloon.h"
#include "game/minigames/balloon/BalloonMiniGame.h"
#include "graphics/TSprite.h"

namespace QVR::SpaBalloon {

Item::Item(BalloonMiniGame* game, Balloon* balloon, const TString& texturePrefix, int textureNumber, float power)
    : MovableEntity(TSprite::Create(
          0, game ? game->GetTexture(texturePrefix + TString::Format("%i", textureNumber)) : nullptr)),
      mGame(game),
      mBalloon(balloon),
      mPower(power) {}

Item::~Item() = default;

void Item::Update() {
    MovableEntity::Update();
    if (!mActive || GetSpeed() == 0.0f) return;
    const float dt = GetFrameTime();
    // The step below uses the new velocity: from -1, with acceleration -1, speed 100 and 0.5 s, it
    // becomes -1.5 and the item moves by -75.
    SetVelocity(GetVelocity() + mAcceleration * dt);
    SetPosition(GetPosition() + GetVelocity() * (GetSpeed() * dt));
    if (mBalloon && mBalloon->IsActive() && mBalloon->Touches(*this)) {
        mBalloon->PlayPickSound();
        Collect();
    }
}

void Item::Collect() {
    if (mCollected) return;
    SetVisible(false);
    mCollected = true;
    if (mGame) mGame->GetScoreCounter().Add(mPower);
}

void Item::Restore() {
    if (!mCollected) return;
    SetVisible(true);
    mCollected = false;
}

}  // namespace QVR::SpaBalloon
