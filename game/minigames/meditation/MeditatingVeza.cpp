/*
 * Moves the heroine between the ground and her greatest height. Rise, FallBy and Drop only set
 * targets and flags; Update then runs the matching steps every frame. Screen y grows downwards, so
 * her height is mGroundY minus y. The entity's own position is the pivot she swings about, with
 * the body hung below it as a child, while the shadow is a separate entity in the game that the
 * steps scale and shift.
 */
#include "game/minigames/meditation/MeditatingVeza.h"

#include <cmath>

#include "base/DebugLog.h"
#include "game/core/entities/TopModalClock.h"
#include "game/minigames/meditation/MeditationMiniGame.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "script/TScript.h"

namespace QVR::SpaMeditation {

namespace {

// The float the degrees are turned into radians with.
constexpr float kPi = 3.14159f;
// The body hangs this far below the pivot: with an initial height of 100 the pivot rests at y =
// 455 and the body at 500.
constexpr float kBodyOffsetY = 45.0f;

// Overwrites the first two rows, so the scale is absolute and doesn't multiply with the one
// before.
void SetUniformScale(TSprite& sprite, float scale) {
    TMat3& m = sprite.params.matrix;
    m[0] = TVec3(scale, 0, 0);
    m[1] = TVec3(0, scale, 0);
}

}  // namespace

MeditatingVeza::MeditatingVeza(MeditationMiniGame& game, const Settings& s)
    : MovableEntity(TSprite::Create(0)),
      mGame(game),
      mActivity(&game),
      mRadius(s.radius),
      mMaxHeight(s.maxHeight),
      mHappyHeight(s.happyHeight),
      mGroundY(600.0f - s.initialHeight - kBodyOffsetY),
      mGravity(s.gravity),
      mMaxSwingingAngle(s.maxSwingingAngle * kPi / 180.0f),
      mSwingingSpeed(s.swingingSpeed),
      mDustHeight(s.dustHeight) {
    SetPosition(TVec3(kStartX, mGroundY, 1));
    mRiseTargetY = mFallTargetY = mGroundY;
    mBodySprite = TAnimatedSprite::Create(0);
    mBodySprite->SetClock(QVR::Core::GetTopModalClock());
    if (std::shared_ptr<TAnimatedTexture> texture = game.FindAnimation(s.texture))
        mBodySprite->SetTexture(texture);
    else
        DebugLog("ERROR: MeditatingVeza: the picture \"%s\" is not among the minigame's assets", s.texture.CStr());
    mBody = new QVR::Core::Entity(mBodySprite);
    mBody->SetPosition(TVec3(0, kBodyOffsetY, 1));
    AddChild(mBody);
    // mFrame starts as 1, and SetFrame(1) would return early without setting the sprite; -1 forces
    // the first change through.
    mFrame = -1;
    SetFrame(1);
    SetZ(2);
    for (auto& dust : mDust) dust = std::make_unique<TLuaParticleSystem>();
    // Half the body's height above the ground line, less a little.
    mDustY = static_cast<float>(mBody->GetHeight()) / 2.0f + (600.0f - s.initialHeight) - 20.0f;
}

MeditatingVeza::~MeditatingVeza() {
    // The activity is handed plain pointers to these systems, so they have to leave its list
    // before the unique_ptrs free them.
    for (auto& dust : mDust) mActivity->RemoveFrontParticleSystem(dust.get());
}

void MeditatingVeza::SetFrame(int frame) {
    if (mFrame == frame) return;
    mFrame = frame;
    mBodySprite->SetCurrentFrame(frame);
}

void MeditatingVeza::MoveToY(float y) {
    TVec3 p = GetPosition();
    p.y = y;
    SetPosition(p);
}

void MeditatingVeza::CreateShadow(const TString& texture, const TVec3& position, float initialScale, float minScale,
                                  float rate) {
    if (mShadow) return;
    std::shared_ptr<TTexture> picture = mGame.GetTexture(texture);
    if (!picture) {
        if (!texture.IsEmpty())
            DebugLog("ERROR: MeditatingVeza: the shadow \"%s\" is not among the minigame's assets", texture.CStr());
        return;
    }
    mShadow = new QVR::Core::Entity(TSprite::Create(0, picture));
    mShadow->SetPosition(TVec3(position.x, position.y, 1));
    mShadowInitialScale = initialScale;
    mShadowMinScale = minScale;
    mShadowRate = rate;
    mShadowX = position.x;
    SetShadowScale(initialScale);
    mGame.AddEntity(mShadow);
}

void MeditatingVeza::SetShadowScale(float scale) {
    mShadowScale = scale;
    if (mShadow) SetUniformScale(*mShadow->GetSprite(), scale);
}

void MeditatingVeza::StepShadowScale(float factor, float dt) {
    // The factor is a signed speed: a rise passes it negative and shrinks the shadow, a fall
    // positive and grows it. At rate 0.01, rising at 50 for 0.1 s takes off 0.05.
    float scale = mShadowScale + mShadowRate * factor * dt;
    if (scale >= mShadowInitialScale) scale = mShadowInitialScale;
    if (scale <= mShadowMinScale) scale = mShadowMinScale;
    SetShadowScale(scale);
}

void MeditatingVeza::Update() {
    MovableEntity::Update();
    if (mHappy) Swing();
    if (mFalling) FallStep();
    if (mRising) RiseStep();
    // Clearing the flag lets the scripts be switched off once per landing.
    if (mDustRunning && mDustClock.GetTime() >= static_cast<int>(kDustMs)) {
        mDustClock.Stop();
        mDustRunning = false;
        for (auto& dust : mDust)
            if (TScript* script = dust->GetScript()) script->DoLuaString("gActive = false;");
    }
}

void MeditatingVeza::Rise(float amount) {
    // Measured from where she is now, so a call during a rise replaces the old target.
    mRiseTargetY = Y() - amount;
    mRising = true;
    // The exact compare works because a landing and Reset put y on mGroundY itself.
    if (Y() == mGroundY) mGame.PlaySound(kUpSound);
}

void MeditatingVeza::RiseStep() {
    const float dt = GetFrameTime();
    float y = Y() - GetSpeed() * dt;
    if (y <= mRiseTargetY) {
        mRising = false;
        y = mRiseTargetY;
    }
    mHeight = mGroundY - y;
    // Checked after the target, so no amount lifts her past the maximum: with the ground at 455
    // and a maximum of 300, y stops at 155.
    if (mHeight >= mMaxHeight) {
        mRising = false;
        mHeight = mMaxHeight;
        y = mGroundY - mMaxHeight;
    }
    // Stays set while she sinks again; a landing or Reset clears it.
    if (mHeight >= mHappyHeight) mHappy = true;
    StepShadowScale(-GetSpeed(), dt);
    MoveToY(y);
}

// Keeps the current fall speed, unlike Drop. The target may lie below the ground, since FallStep
// stops there anyway.
void MeditatingVeza::FallBy(float distance) {
    mFalling = true;
    mFallTargetY = Y() + distance;
}

void MeditatingVeza::Drop() {
    SetFrame(0);
    // With the ground at 455 and a dust height of 100, dust is raised from y = 355 or higher up.
    // The inner test keeps a drop on the ground silent when the dust height is 0.
    if (Y() <= mGroundY - mDustHeight) {
        mDustPending = true;
        if (Y() != mGroundY) mGame.PlaySound(kDownSound);
    } else {
        mDustPending = false;
    }
    mFalling = true;
    mFallSpeed = 0;
    mFallTargetY = mGroundY;
}

void MeditatingVeza::FallStep() {
    // Rotations add up in the matrix, so the opposite turn sets her upright. This also undoes the
    // Swing step made earlier in the same frame.
    if (mSwingAngle != 0) {
        GetSprite()->params.matrix.Rotate(-mSwingAngle);
        mSwingAngle = 0;
    }
    const float dt = GetFrameTime();
    // Speed first, then position: from rest with gravity 100 and dt 0.1, the speed becomes 10 and
    // she moves 1.
    mFallSpeed += mGravity * dt;
    float y = Y() + mFallSpeed * dt;
    mHeight = mGroundY - y;
    if (y >= mFallTargetY) {
        mFalling = false;
        y = mFallTargetY;
        mFallSpeed = 0;
        mHeight = mGroundY - mFallTargetY;
    }
    // Tested after the target, so the ground wins over a target below it.
    if (y >= mGroundY) {
        mFalling = false;
        y = mGroundY;
        mHappy = false;
        mFallSpeed = 0;
        mHeight = 0;
        if (mDustPending) {
            mGame.RunParticles(true, mDust[0].get(), TVec3(kStartX - 40, mDustY, 1), kDustScript);
            mGame.RunParticles(true, mDust[1].get(), TVec3(kStartX + 40, mDustY, 1), kDustScript);
            mDustClock.Stop();
            mDustClock.Start();
            mDustRunning = true;
            mDustPending = false;
        }
        SetShadowScale(mShadowInitialScale);
        if (mShadow) {
            TVec3 p = mShadow->GetPosition();
            p.x = kStartX;
            mShadow->SetPosition(p);
        }
    }
    // When she is rising too, RiseStep runs next, finds this target already reached and ends the
    // rise, so a fall overrides a rise.
    mRiseTargetY = y;
    // On a landing the speed is already 0, so the full scale set above stays.
    StepShadowScale(mFallSpeed, dt);
    MoveToY(y);
}

void MeditatingVeza::Swing() {
    if (mSwingAngle >= mMaxSwingingAngle || mSwingAngle <= -mMaxSwingingAngle) {
        // Without setting the angle back onto the limit, a short next step could leave it still
        // outside, and the direction would flip outwards again.
        mSwingAngle = mSwingAngle >= mMaxSwingingAngle ? mMaxSwingingAngle : -mMaxSwingingAngle;
        mSwingDirection = static_cast<int16_t>(-mSwingDirection);
    }
    const float step = mSwingingSpeed * mSwingDirection * GetFrameTime();
    mSwingAngle += step;
    GetSprite()->params.matrix.Rotate(step);
    if (mShadow) {
        TVec3 p = mShadow->GetPosition();
        // Keeps the shadow on the line through the pivot and the swung body. At an angle of 0.1
        // with the shadow 200 below the pivot, x is 400 - 0.1003 * 200, about 380. A cosine of 0
        // leaves x alone.
        const float c = std::cos(-mSwingAngle);
        if (c != 0) p.x = kStartX + std::sin(-mSwingAngle) * (p.y - Y()) / c;
        mShadow->SetPosition(p);
    }
}

void MeditatingVeza::ShowCatchPose() {
    // A fall keeps its own frame, so the one Drop set isn't replaced on the way down.
    if (!mFalling) SetFrame(2);
}

void MeditatingVeza::ShowHurtPose() { SetFrame(0); }

int MeditatingVeza::ScalePoints(float points) const {
    if (mMaxHeight == 0) return 0;
    const float v = mHeight * points / mMaxHeight;
    // At height 150 of 300, 25 points give 12.5 and so 12. Converting an infinity or NaN to int is
    // undefined, hence the test.
    return std::isfinite(v) ? static_cast<int>(std::trunc(v)) : 0;
}

bool MeditatingVeza::IsWithinRadius(const TVec3& point) const {
    // Measured from the pivot, not the body's centre; a point exactly on the radius counts as
    // inside.
    const TVec3 p = GetPosition();
    return std::hypot(point.x - p.x, point.y - p.y) <= mRadius;
}

void MeditatingVeza::Reset() {
    mHeight = 0;
    MoveToY(mGroundY);
    mRiseTargetY = mFallTargetY = mGroundY;
    // With these flags off, Update makes no further swing, fall or rise step until a new call asks
    // for one.
    mFalling = mRising = mDustPending = mHappy = false;
    if (mSwingAngle != 0) {
        GetSprite()->params.matrix.Rotate(-mSwingAngle);
        mSwingAngle = 0;
    }
    if (mShadow) {
        SetUniformScale(*mShadow->GetSprite(), mShadowInitialScale);
        TVec3 p = mShadow->GetPosition();
        p.x = kStartX;
        mShadow->SetPosition(p);
    }
    mShadowScale = 1;
    SetFrame(1);
}

}  // namespace QVR::SpaMeditation
