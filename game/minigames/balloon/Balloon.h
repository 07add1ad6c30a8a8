#pragma once
// The player's balloon. Holding the button lifts it, releasing lets it sink;
// each frame it tests seven points against the terrain and the bird, pays
// the penalty once per contact, bounces and has the world pushed back.

#include <memory>

#include "base/TString.h"
#include "game/core/entities/MovableEntity.h"

class TLuaParticleSystem;
class TSound;

namespace QVR::SpaBalloon {

class BalloonMiniGame;

class Balloon : public QVR::Core::MovableEntity {
    QVR_GAME_CLASS(Balloon, MovableEntity)

    static constexpr const char* kCrashSound = "audio/sfx/balloon/balloon_crashed.ogg";
    static constexpr const char* kPickSound = "audio/sfx/balloon/balloon_ingredient_picked.ogg";
    static constexpr const char* kPickParticles = "level/deliverytruck/particles/particle_crash.lua";

    // A sprite of the texture, added to the game's main layer.
    Balloon(BalloonMiniGame* game, const TString& textureName);
    ~Balloon() override;

    void Update() override;
    bool OnMouseDownOwn(const TPoint& point) override;
    bool OnMouseUpOwn(const TPoint& point) override;

    // Stores the position and moves there.
    void SetStartPosition(const TVec3& position);
    void SetMaxUpVelocity(float velocity) { mMaxUpVelocity = velocity; }
    void SetMaxDownVelocity(float velocity) { mMaxDownVelocity = velocity; }
    // Gravity := a, lift := -a; the current acceleration is gravity.
    void SetAcceleration(const TVec3& acceleration);
    void SetParticleSystemName(const TString& name) { mParticleSystemName = name; }
    void SetCrashedParticleSystemName(const TString& name) { mCrashedParticleSystemName = name; }

    // Inactive at the start position, sinking, not bouncing.
    void Reset();
    // The contact's answer: crash sound (when the contact begins), bouncing,
    // and a vertical contact against the motion reverses it.
    void Bounce(const TVec3& direction);
    void EndBounce();
    // Whether one of twelve points of this balloon lies on the entity; on a
    // hit the pick-up particles run at the entity.
    bool Touches(QVR::Core::Entity& entity);
    void PlayPickSound();
    void PlayCrashParticles(const TVec3& point);

    bool IsActive() const { return mActive; }
    void SetActive(bool active) { mActive = active; }
    bool IsBouncing() const { return mBouncing; }
    const TVec3& GetAcceleration() const { return mAcceleration; }
    const TVec3& GetGravity() const { return mGravity; }
    const TVec3& GetLift() const { return mLift; }
    const TVec3& GetStartPosition() const { return mStartPosition; }
    float GetMaxUpVelocity() const { return mMaxUpVelocity; }
    float GetMaxDownVelocity() const { return mMaxDownVelocity; }
    const TString& GetParticleSystemName() const { return mParticleSystemName; }
    const TString& GetCrashedParticleSystemName() const { return mCrashedParticleSystemName; }

private:
    BalloonMiniGame* mGame;
    bool mActive = false;
    TVec3 mAcceleration{0, 0, 1};
    TVec3 mStartPosition{0, 0, 1};
    TVec3 mGravity{0, 0, 1};
    TVec3 mLift{0, 0, 1};
    float mMaxUpVelocity = 0.0f;
    float mMaxDownVelocity = 0.0f;
    bool mFirstCrash = true;
    bool mBouncing = false;
    TString mParticleSystemName;
    TString mCrashedParticleSystemName;
    std::unique_ptr<TLuaParticleSystem> mCrashParticles;
    std::unique_ptr<TLuaParticleSystem> mPickParticles;
    std::shared_ptr<TSound> mCrashSound;
    std::shared_ptr<TSound> mPickSound;
};

}  // namespace QVR::SpaBalloon
