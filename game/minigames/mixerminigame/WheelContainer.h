#pragma once
// The turning base of one wheel: it carries the wheel and its slots as
// child entities and rotates them by its current speed every update. Speeds
// are radians per update (not per second); only the acceleration towards a
// new target speed is scaled by the frame time.

#include "game/core/entities/MovableEntity.h"

namespace QVR::MixerMinigame {

class MixingWheel;

class WheelContainer : public Core::MovableEntity {
public:
    // At (x, y, 1); a sprite of layer 0 without a picture.
    WheelContainer(float x, float y);
    ~WheelContainer() override;

    void Update() override;

    // The wheel, then each of its slots, become children.
    void AddWheel(MixingWheel* wheel);

    // Base and target speed; accelerates towards it.
    void SetSpeed(float speed);
    // One right slot: the target rises by the speed increment.
    void IncreaseSpeed();
    // Back to the base speed (snapping down at the next update).
    void ResetSpeed();

    void SetMaxSpeed(float speed) { mMaxSpeed = speed; }
    void SetSpeedIncrement(float increment) { mSpeedIncrement = increment; }
    // Per second.
    void SetAcceleration(float acceleration) { mAcceleration = acceleration; }

    float GetBaseSpeed() const { return mBaseSpeed; }
    float GetCurrentSpeed() const { return mCurrentSpeed; }
    float GetTargetSpeed() const { return mTargetSpeed; }
    float GetMaxSpeed() const { return mMaxSpeed; }
    bool IsAccelerating() const { return mAccelerating; }
    // Radians turned so far.
    float GetAngle() const { return mAngle; }

private:
    float mBaseSpeed = 0.0f;
    float mCurrentSpeed = 0.0f;
    float mTargetSpeed = 0.0f;
    float mSpeedIncrement = 0.0f;
    float mMaxSpeed = 0.0f;
    float mAcceleration = 0.5f;
    bool mAccelerating = false;
    float mAngle = 0.0f;
};

}  // namespace QVR::MixerMinigame
