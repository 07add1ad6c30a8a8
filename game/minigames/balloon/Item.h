#pragma once
// An ingredient floating in from the right: the balloon collects it for its
// power; it stays hidden until the field recycles it at the right.

#include "base/TString.h"
#include "game/core/entities/MovableEntity.h"

namespace QVR::SpaBalloon {

class Balloon;
class BalloonMiniGame;

class Item : public QVR::Core::MovableEntity {
    QVR_GAME_CLASS(Item, MovableEntity)

    // The texture is the prefix followed by the number.
    Item(BalloonMiniGame* game, Balloon* balloon, const TString& texturePrefix, int textureNumber, float power);
    ~Item() override;

    void Update() override;

    // Hidden and counted, once per pass.
    void Collect();
    // Shown again.
    void Restore();

    bool IsActive() const { return mActive; }
    void SetActive(bool active) { mActive = active; }
    bool IsCollected() const { return mCollected; }
    const TVec3& GetAcceleration() const { return mAcceleration; }
    void SetAcceleration(const TVec3& acceleration) { mAcceleration = acceleration; }
    float GetPower() const { return mPower; }

private:
    BalloonMiniGame* mGame;
    bool mActive = false;
    TVec3 mAcceleration{0, 0, 1};
    Balloon* mBalloon;
    float mPower;
    bool mCollected = false;
};

}  // namespace QVR::SpaBalloon
