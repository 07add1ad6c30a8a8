/*
 * Flies the balloon by an acceleration that the mouse handlers switch between mLift and mGravity.
 * Update looks for a contact first, then calls the game's OnCrash, which comes back through
 * Bounce, and only then moves the balloon. mBouncing ties this together: Bounce sets it, the first
 * frame without contact clears it, and while set it holds off the mouse, the penalty and the speed
 * limits.
 */
#include "game/minigames/balloon/Balloon.h"

#include <algorithm>

#include "game/core/activities/ParticleHelpers.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/minigames/balloon/BalloonHitTest.h"
#include "game/minigames/balloon/BalloonMiniGame.h"
#include "game/minigames/balloon/Bird.h"
#include "game/minigames/balloon/TerrainStrip.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "gui/TWindow.h"
#include "sound/TSound.h"

namespace QVR::SpaBalloon {

Balloon::Balloon(BalloonMiniGame* game, const TString& textureName)
    : MovableEntity(TSprite::Create(0, game ? game->GetTexture(textureName) : nullptr)),
      mGame(game),
      mCrashParticles(std::make_unique<TLuaParticleSystem>()),
      mPickParticles(std::make_unique<TLuaParticleSystem>()) {
    if (!mGame) return;
    mGame->AddEntity(this);
    mCrashSound = mGame->GetSound(kCrashSound);
    mPickSound = mGame->GetSound(kPickSound);
}

Balloon::~Balloon() {
    // These are plain pointers to systems the balloon owns, so they must leave the game's list
    // before the members free them.
    if (mGame) {
        mGame->RemoveFrontParticleSystem(mCrashParticles.get());
        mGame->RemoveFrontParticleSystem(mPickParticles.get());
    }
}

void Balloon::SetStartPosition(const TVec3& position) {
    mStartPosition = position;
    SetPosition(position);
}

void Balloon::SetAcceleration(const TVec3& acceleration) {
    mAcceleration = acceleration;
    mGravity = acceleration;
    mLift = acceleration * -1.0f;
}

void Balloon::Update() {
    MovableEntity::Update();
    if (!mActive || GetSpeed() == 0.0f || !mGame) return;
    const float dt = GetFrameTime();
    const TVec3 p = GetPosition();
    const int w = static_cast<int>(EntityWidth(*this));
    const int h = static_cast<int>(EntityHeight(*this));
    auto at = [&](int dx, int dy) { return TVec3(static_cast<float>(TruncToInt(p.x + dx)), static_cast<float>(TruncToInt(p.y + dy)), 1); };

    struct Test {
        TVec3 point;
        TVec3 direction;
        bool bird;
    };
    // The first touched row wins, so the order decides the direction when several points touch.
    // The x of a direction points away from the touched side, but y points towards it: -1 for the
    // top, 1 for the bottom. A balloon 100 by 80 at (300, 200) tests (320, 160) first. The bird's
    // row asks BirdHitsBalloon and uses its point only for the particles.
    const Test tests[] = {
        {at(w / 5, -h / 2), TVec3(-1, -1, 0), false}, {at(-w / 5, -h / 2), TVec3(1, -1, 0), false},
        {at(-w / 5, h / 2), TVec3(1, 1, 0), false},   {at(w / 5, h / 2), TVec3(-1, 1, 0), false},
        {at(0, 0), TVec3(-1, 0, 0), true},            {at(-w / 2, 0), TVec3(1, 0, 0), false},
        {at(w / 2, 0), TVec3(-1, 0, 0), false},
    };
    TerrainStrip* terrain = mGame->GetTerrainStrip();
    const Test* hit = nullptr;
    for (const Test& test : tests) {
        const bool touched = test.bird ? mGame->BirdHitsBalloon(*this)
                                       : terrain && terrain->IsInside(static_cast<int>(test.point.x),
                                                                      static_cast<int>(test.point.y));
        if (touched) {
            hit = &test;
            break;
        }
    }
    if (hit) {
        // Must come before OnCrash, whose call to Bounce sets mBouncing; after it the penalty
        // would never be added. A bird with a power of 0 costs the terrain's power instead.
        if (!mBouncing) {
            float penalty = hit->bird && mGame->GetBird() ? mGame->GetBird()->GetPower() : 0.0f;
            if (penalty == 0.0f && terrain) penalty = terrain->GetPower();
            mGame->GetScoreCounter().Add(penalty);
        }
        PlayCrashParticles(TVec3(hit->point.x, hit->point.y, 1));
        mGame->OnCrash(hit->direction);
    } else if (mBouncing) {
        EndBounce();
    }

    // The velocity is read only now because OnCrash may just have reversed it.
    TVec3 velocity = GetVelocity() + mAcceleration * dt;
    // Only the limit on the side of the acceleration applies: with an up limit of 200, a lift that
    // brings y to -230 leaves it at -200.
    if (!mBouncing) {
        if (mAcceleration.y > 0)
            velocity.y = std::min(velocity.y, mMaxDownVelocity);
        else
            velocity.y = std::max(velocity.y, -mMaxUpVelocity);
    }
    MovableEntity::SetVelocity(velocity);
    SetPosition(GetPosition() + velocity * (GetSpeed() * dt));
}

bool Balloon::OnMouseDownOwn(const TPoint&) {
    // During a bounce the press changes nothing, so the acceleration chosen by Bounce holds until
    // the contact ends.
    if (!mBouncing) mAcceleration = mLift;
    return true;
}

bool Balloon::OnMouseUpOwn(const TPoint&) {
    if (!mBouncing) mAcceleration = mGravity;
    return true;
}

void Balloon::Reset() {
    mActive = false;
    SetVelocity(TVec3(0, 0, 1));
    SetPosition(mStartPosition);
    mAcceleration = mGravity;
    mBouncing = false;
    mFirstCrash = true;
}

void Balloon::Bounce(const TVec3& direction) {
    // Every frame of a contact bounces; the crash is heard once, as its
    // penalty is paid once (copies a frame apart would pile up and clip).
    if (!mBouncing && mCrashSound) mCrashSound->Play(false);
    mBouncing = true;
    const TVec3 velocity = GetVelocity();
    // Only motion into the touched side is turned round: direction y -1 with velocity y -120 gives
    // 120. Once reversed, y no longer meets the test, so the following frames of the contact do
    // not flip it back. Side hits have a direction y of 0 and keep the velocity.
    if (direction.y < 0 && velocity.y < 0) {
        SetVelocity(velocity * -1.0f);
        mAcceleration = mGravity;
    } else if (direction.y > 0 && velocity.y > 0) {
        SetVelocity(velocity * -1.0f);
        mAcceleration = mLift;
    }
}

void Balloon::EndBounce() {
    mAcceleration = mGravity;
    mBouncing = false;
}

bool Balloon::Touches(QVR::Core::Entity& entity) {
    const TVec3 p = GetPosition();
    const int w = static_cast<int>(EntityWidth(*this));
    const int h = static_cast<int>(EntityHeight(*this));
    const int points[][2] = {
        {w / 5, -h / 2},           {-w / 5, -h / 2},         {w / 2, -h / 2 + h / 5}, {w / 2, -h / 2 + h / 4},
        {w / 2 - w / 5, h / 2 - h / 4}, {-w / 5, h / 2},     {w / 5, h / 2},          {-w / 2, 0},
        {w / 2, 0},                {0, -h / 2},              {0, h / 2},              {0, 0},
    };
    for (const auto& d : points) {
        if (!HitsEntity(entity, TruncToInt(p.x + d[0]), TruncToInt(p.y + d[1]))) continue;
        QVR::Core::RunWindowParticles(true, mPickParticles.get(), entity.GetPosition(), kPickParticles);
        return true;
    }
    return false;
}

void Balloon::PlayPickSound() {
    if (mPickSound) mPickSound->Play(false);
}

void Balloon::PlayCrashParticles(const TVec3& point) {
    // The flag is false for the first crash after construction or Reset and true for later ones.
    QVR::Core::RunWindowParticles(!mFirstCrash, mCrashParticles.get(), point, mCrashedParticleSystemName);
    mFirstCrash = false;
}

}  // namespace QVR::SpaBalloon
