/*
 * Takes the bird through waiting, flying and waiting again. Update compares the time since
 * mTimerStart with a random delay, sets mFlying, then moves the bird until it reaches x 0.
 * SetStartPosition has to come before Start, since it sets the range the spawn points are drawn
 * from.
 */
#include "game/minigames/balloon/Bird.h"

#include <algorithm>

#include "base/TClock.h"
#include "game/core/entities/TopModalClock.h"
#include "game/minigames/balloon/BalloonHitTest.h"
#include "game/minigames/balloon/BalloonMiniGame.h"
#include "graphics/TSprite.h"

namespace QVR::SpaBalloon {

namespace {

constexpr int kScreenWidth = 1024;

}  // namespace

Bird::Bird(BalloonMiniGame* game, const TString& textureName, uint16_t appearances, float maxTime, float minTime,
           float power)
    : MovableEntity(TSprite::Create(0, game ? game->GetTexture(textureName) : nullptr)),
      mGame(game),
      mRemainingAppearances(appearances),
      mAppearances(appearances),
      mMaxTime(maxTime),
      mMinTime(minTime),
      mPower(power) {}

Bird::~Bird() = default;

uint32_t Bird::Now() const {
    TClock* clock = QVR::Core::GetTopModalClock();
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
}

TVec3 Bird::RandomSpawnPosition() {
    if (!mGame) return TVec3(0, 0, 1);
    MersenneTwister& random = mGame->GetRandom();
    const int y = RandomInRange(random, 0, TruncToInt(mStartPosition.y));
    // Start x must be at least this, or the range below turns negative. Width 100 and start x 1500
    // give 1124 to 1500.
    const int left = static_cast<int>(EntityWidth(*this)) + kScreenWidth;
    const int x = left + RandomInRange(random, 0, TruncToInt(mStartPosition.x) - left);
    return TVec3(static_cast<float>(x), static_cast<float>(y), 1);
}

void Bird::SetStartPosition(const TVec3& position) {
    mStartPosition = position;
    SetPosition(RandomSpawnPosition());
}

void Bird::Start() {
    ResetFrameClock();
    mActive = true;
    mTimerStart = Now();
}

void Bird::Update() {
    MovableEntity::Update();
    if (!mActive || !mGame) return;
    const uint32_t now = Now();
    const float elapsed = static_cast<float>(now - mTimerStart) / 1000.0f;
    const int lo = TruncToInt(mMinTime);
    // Drawn anew on each call, in whole seconds. With times 2 to 5, at 2.5 s a draw of 2 ends the
    // wait and a draw of 3 does not.
    const int delay = lo + RandomInRange(mGame->GetRandom(), 0, TruncToInt(mMaxTime) - lo);
    if (static_cast<float>(delay) <= elapsed && !mFlying) mFlying = true;
    if (GetSpeed() == 0.0f || !mFlying || mRemainingAppearances == 0) return;
    if (GetPosition().x > 0) {
        SetPosition(GetPosition() + GetVelocity() * (GetSpeed() * GetFrameTime()));
    } else {
        // Reached only with a count above 0, so the unsigned count can't wrap.
        --mRemainingAppearances;
        SetPosition(RandomSpawnPosition());
        mFlying = false;
        mTimerStart = now;
    }
}

}  // namespace QVR::SpaBalloon
