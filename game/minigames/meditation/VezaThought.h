#pragma once
// The thoughts of the meditation game. Every thought carries its body (an
// animated picture, offset from the thought so that a spinning thought
// circles), an optional overlay picture, and a toughness that clicks use up;
// it wanders towards random targets on the play area.

#include <cstdint>
#include <memory>

#include "base/TString.h"
#include "game/core/entities/MovableEntity.h"

class TAnimatedSprite;
class TClock;
class TLuaParticleSystem;
struct TPoint;

namespace QVR::Core {
class BaseActivity;
}

namespace QVR::SpaMeditation {

class MeditationMiniGame;

// The clock every relaxing thought's placement is seeded from: the first
// construction starts it at 0, later ones resume it.
TClock& SharedThoughtClock();
// Tests start from a fresh clock.
void ResetSharedThoughtClock();
// The time of the top modal window's clock (0 without one).
uint32_t ThoughtNow();

class VezaThought : public QVR::Core::MovableEntity {
public:
    struct Look {
        TString texture, specificTexture;
        float speed = 0, rotSpeed = 0;
        int toughness = 0;
        float bodyOffsetX = 0, collisionRadius = 0;
        TString clickedSound, deadSound;
        float scale = 1;
        TString clickedParticleSystem;
    };

    VezaThought(MeditationMiniGame& game, const Look& look);
    ~VezaThought() override;

    // Moves along the direction unless it stands still.
    void Update() override;
    // The main layer's mouse walk ends here.
    bool OnMouseDownOwn(const TPoint& point) override { return OnPress(point); }
    // A click that hits: toughness, scale, sounds, particles; true when hit.
    virtual bool OnPress(const TPoint& point);
    // Draws the thought with default parameters.
    virtual void DrawShape();

    void PickWanderTarget();
    void MoveTowardTarget();
    void Spin();
    bool Touches(const VezaThought& other) const;

    // Half the body picture's size, whole pixels.
    int HalfWidth() const;
    int HalfHeight() const;
    uint32_t GetToughness() const { return mToughness; }
    uint32_t GetInitialToughness() const { return mInitialToughness; }
    float GetCollisionRadius() const { return mCollisionRadius; }
    float GetRotSpeed() const { return mRotSpeed; }
    const TVec3& GetTarget() const { return mTarget; }
    const TVec3& GetDirection() const { return mDirection; }
    void SetDirection(const TVec3& direction) { mDirection = direction; }
    QVR::Core::Entity* GetBody() const { return mBody; }
    QVR::Core::Entity* GetOverlay() const { return mOverlay; }
    // The animation the body was last asked to play.
    const TString& GetBodyAnimation() const { return mBodyAnimation; }
    void PlayBody(const TString& animation);
    // Scale applied to the body by clicks so far.
    float GetClickScale() const { return mClickScale; }
    const TString& GetSpecificTexture() const { return mSpecificTexture; }
    MeditationMiniGame& GetGame() const { return mGame; }
    // A number of its own, for the removed list.
    uint32_t GetSerial() const { return mSerial; }

protected:
    void HideOverlay();

    MeditationMiniGame& mGame;
    // The same game seen as its base: destructors that run while the game
    // itself is being deleted reach only this part.
    QVR::Core::BaseActivity* mActivity;

private:
    uint32_t mInitialToughness, mToughness;
    TString mTextureName, mSpecificTexture;
    TVec3 mTarget;
    QVR::Core::Entity* mBody = nullptr;     // child
    QVR::Core::Entity* mOverlay = nullptr;  // child, or null
    std::shared_ptr<TAnimatedSprite> mBodySprite;
    TString mBodyAnimation;
    float mRotSpeed;
    float mCollisionRadius;
    TVec3 mDirection;
    TString mClickedSound, mDeadSound;
    float mScale;
    float mClickScale = 1;
    std::unique_ptr<TLuaParticleSystem> mClickedParticles;
    TString mClickedParticleName;
    bool mFirstClick = true;
    uint32_t mSerial;
};

}  // namespace QVR::SpaMeditation
