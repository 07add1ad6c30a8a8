#pragma once
// The heroine of the meditation game: she sits in the middle of the play
// area and floats up as she relaxes, swings once she is happy, drops to the
// ground when a thought is eaten (raising dust from high enough) and casts a
// shadow that shrinks while she floats.

#include <cstdint>
#include <memory>

#include "base/TClock.h"
#include "base/TString.h"
#include "game/core/entities/MovableEntity.h"

class TAnimatedSprite;
class TLuaParticleSystem;

namespace QVR::Core {
class BaseActivity;
}

namespace QVR::SpaMeditation {

class MeditationMiniGame;

class MeditatingVeza : public QVR::Core::MovableEntity {
public:
    static constexpr const char* kUpSound = "audio/sfx/meditation/med_veza_up.ogg";
    static constexpr const char* kDownSound = "audio/sfx/meditation/med_veza_down.ogg";
    static constexpr const char* kDustScript = "level/meditation/texture/dust.lua";
    static constexpr float kStartX = 400.0f;
    static constexpr uint32_t kDustMs = 300;

    struct Settings {
        TString texture;
        float radius = 0, maxHeight = 0, initialHeight = 0, happyHeight = 0, gravity = 0;
        float maxSwingingAngle = 0;  // degrees
        float swingingSpeed = 0, dustHeight = 0;
    };

    MeditatingVeza(MeditationMiniGame& game, const Settings& settings);
    ~MeditatingVeza() override;

    void Update() override;

    // The shadow entity, added to the activity; once, and only with a texture.
    void CreateShadow(const TString& texture, const TVec3& position, float initialScale, float minScale, float rate);

    void Rise(float amount);
    void RiseStep();
    void FallBy(float distance);
    void Drop();
    void FallStep();
    void Swing();
    void ShowCatchPose();
    void ShowHurtPose();
    // trunc(height x points / maxHeight); 0 without a height to float to.
    int ScalePoints(float points) const;
    bool IsWithinRadius(const TVec3& point) const;
    void Reset();

    float GetHeight() const { return mHeight; }
    float GetGroundY() const { return mGroundY; }
    float GetRadius() const { return mRadius; }
    float GetMaxHeight() const { return mMaxHeight; }
    bool IsFalling() const { return mFalling; }
    bool IsRising() const { return mRising; }
    bool IsHappy() const { return mHappy; }
    bool IsDustPending() const { return mDustPending; }
    float GetSwingAngle() const { return mSwingAngle; }
    float GetMaxSwingingAngle() const { return mMaxSwingingAngle; }
    int GetFrame() const { return mFrame; }
    QVR::Core::Entity* GetShadow() const { return mShadow; }
    float GetShadowScale() const { return mShadowScale; }
    // For tests and the shadow's own step.
    void SetShadowScale(float scale);
    void StepShadowScale(float factor, float dt);
    TClock& GetDustClock() { return mDustClock; }
    bool IsDustRunning() const { return mDustRunning; }

private:
    void SetFrame(int frame);
    float Y() const { return GetPosition().y; }
    void MoveToY(float y);

    MeditationMiniGame& mGame;
    // The game as its base, for the destructor (see VezaThought).
    QVR::Core::BaseActivity* mActivity;
    float mRadius, mMaxHeight, mHeight = 0, mHappyHeight;
    float mFallTargetY = 0, mRiseTargetY = 0;
    float mGroundY;
    bool mFalling = false, mRising = false, mHappy = false, mDustPending = false;
    float mGravity, mFallSpeed = 0;
    float mMaxSwingingAngle;
    int16_t mSwingDirection = 1;
    float mSwingAngle = 0;
    float mSwingingSpeed;
    QVR::Core::Entity* mBody = nullptr;  // child
    std::shared_ptr<TAnimatedSprite> mBodySprite;
    int mFrame = 1;
    std::unique_ptr<TLuaParticleSystem> mDust[2];
    TClock mDustClock;
    bool mDustRunning = false;
    float mDustHeight;
    float mDustY;
    QVR::Core::Entity* mShadow = nullptr;  // in the activity
    float mShadowInitialScale = 1, mShadowScale = 1, mShadowRate = 0, mShadowMinScale = 0;
    float mShadowX = kStartX;
};

}  // namespace QVR::SpaMeditation
