#pragma once
// The bird: waits right of the screen a random while, then crosses it; each
// pass costs one appearance and it waits at a new spawn point.

#include <cstdint>

#include "base/TString.h"
#include "game/core/entities/MovableEntity.h"

namespace QVR::SpaBalloon {

class BalloonMiniGame;

class Bird : public QVR::Core::MovableEntity {
    QVR_GAME_CLASS(Bird, MovableEntity)

    // Not yet in a layer: the game adds it.
    Bird(BalloonMiniGame* game, const TString& textureName, uint16_t appearances, float maxTime, float minTime,
         float power);
    ~Bird() override;

    void Update() override;

    // The bounds of the spawn point; moves to a random one.
    void SetStartPosition(const TVec3& position);
    // Active; the wait starts now.
    void Start();
    // y in [0, start y], x from w + 1024 to start x: right of the screen.
    TVec3 RandomSpawnPosition();

    bool IsActive() const { return mActive; }
    bool IsFlying() const { return mFlying; }
    uint16_t GetRemainingAppearances() const { return mRemainingAppearances; }
    uint16_t GetAppearances() const { return mAppearances; }
    float GetPower() const { return mPower; }
    const TVec3& GetStartPosition() const { return mStartPosition; }

private:
    uint32_t Now() const;

    BalloonMiniGame* mGame;
    bool mActive = false;
    uint16_t mRemainingAppearances;
    uint16_t mAppearances;
    float mMaxTime;
    float mMinTime;
    TVec3 mStartPosition{0, 0, 1};
    uint32_t mTimerStart = 0;
    bool mFlying = false;
    float mPower;
};

}  // namespace QVR::SpaBalloon
