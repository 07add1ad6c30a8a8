/*
 * Turns a wheel and its slots together by adding the current speed to an angle and to the sprite's
 * matrix. The speed setters only choose a target; Update moves towards it.
 */
#include "game/minigames/mixerminigame/WheelContainer.h"

#include "game/minigames/mixerminigame/MixingWheel.h"
#include "game/minigames/mixerminigame/Slot.h"
#include "graphics/TSprite.h"

namespace QVR::MixerMinigame {

WheelContainer::WheelContainer(float x, float y) : MovableEntity(TSprite::Create(0)) {
    SetPosition(TVec3(x, y, 1.0f));
}

WheelContainer::~WheelContainer() = default;

void WheelContainer::Update() {
    MovableEntity::Update();
    if (mAccelerating) {
        mCurrentSpeed += mAcceleration * GetFrameTime();
        // Also catches a target below the current speed: after a reset from 0.08 to 0.05 the speed
        // drops to 0.05 at once instead of slowing gradually.
        if (mTargetSpeed <= mCurrentSpeed) {
            mAccelerating = false;
            mCurrentSpeed = mTargetSpeed;
        }
        // Tested last, so the maximum wins over a higher target. Left at its initial 0, it holds
        // the wheel still.
        if (mMaxSpeed <= mCurrentSpeed) {
            mAccelerating = false;
            mCurrentSpeed = mMaxSpeed;
        }
    }
    mAngle += mCurrentSpeed;
    if (const std::shared_ptr<TSprite> sprite = GetSprite()) sprite->params.matrix.Rotate(mCurrentSpeed);
}

void WheelContainer::AddWheel(MixingWheel* wheel) {
    if (!wheel) return;
    AddChild(wheel);
    for (Slot* slot : wheel->HandOverSlots()) AddChild(slot);
}

void WheelContainer::SetSpeed(float speed) {
    mBaseSpeed = speed;
    mTargetSpeed = speed;
    mAccelerating = true;
}

void WheelContainer::IncreaseSpeed() {
    // Counts from the current speed, not the old target, so calls in quick succession don't add
    // up: at 0.02 with an increment of 0.01, two calls before an update both give 0.03.
    mTargetSpeed = mCurrentSpeed + mSpeedIncrement;
    mAccelerating = true;
}

void WheelContainer::ResetSpeed() {
    mTargetSpeed = mBaseSpeed;
    mAccelerating = true;
}

}  // namespace QVR::MixerMinigame
