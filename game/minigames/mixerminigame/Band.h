#pragma once
// The mixer's conveyor belt: six belt tiles over a slide, an empty bottle
// waiting under the dispenser and the filled bottles stacked at the slide's
// foot. Each completed wheel fills the waiting bottle (with a burst of
// particles) while a new empty one rides down; the tiles move with it and
// stop when it arrives. Positions of everything on it are the band's own.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/TString.h"
#include "game/core/entities/Entity.h"
#include "game/core/entities/MovableEntity.h"
#include "game/minigames/mixerminigame/ConveyorSettings.h"

class TLuaParticleSystem;
class TSound;
class TTexture;

namespace QVR::Tovereld2 {
class ParticleColor;
}

namespace QVR::MixerMinigame {

class Bottle;
class MixerHost;

// One belt tile; it wraps back above the belt once it passes the slide top.
class BandSegment : public Core::MovableEntity {
public:
    BandSegment(const std::shared_ptr<TTexture>& texture, float startY, float speed);
    ~BandSegment() override;

    void Update() override;
    void StartMove(float distance, float limit);
    void Reset();

    bool IsMoving() const { return mMoving; }
    float GetTargetY() const { return mTargetY; }
    float GetStartY() const { return mStartY; }

private:
    bool mMoving = false;
    float mTargetY = 0.0f;
    float mLimit = 0.0f;
    float mStartY;
};

class Band : public Core::Entity {
public:
    static constexpr int kSegmentCount = 6;
    static constexpr const char* kMachineSound = "audio/sfx/mixing/mixing_machine_sound.ogg";
    static constexpr const char* kFillParticles = "level/mixer/texture/ingredientmixingparticle.lua";

    // Joins the host's main layer (a maximum of 0 bottles counts as 1) with its tiles, slide and first bottle.
    Band(MixerHost* host, const ConveyorSettings& settings);
    ~Band() override;

    // A first, stateless bottle standing at y.
    void AddFirstBottle(const TString& bottleTexture, const TString& contentTexture, float y);
    // A new empty bottle above the belt; the waiting one is filled.
    void AddBottle(const TString& bottleTexture, const TString& contentTexture);
    // Starts the belt and its sound.
    void Advance();
    void StopSound();
    // Every bottle goes; the tiles go back; a fresh first bottle.
    void Reset();

    const std::vector<Bottle*>& GetBottles() const { return mBottles; }
    const std::vector<BandSegment*>& GetSegments() const { return mSegments; }
    Bottle* GetCurrentBottle() const { return mCurrentBottle; }
    uint32_t GetStackCount() const { return mStackCount; }
    float GetStartY() const { return mSettings.dispenserPos; }
    float GetSlideTop() const { return mSettings.slideY; }
    float GetBottleHalfHeight() const { return mBottleHalfHeight; }
    Core::Entity* GetSlide() const { return mSlide; }
    // Between Advance and StopSound.
    bool IsMachineRunning() const { return mMachineRunning; }
    TLuaParticleSystem* GetParticles() const { return mParticles.get(); }
    const Tovereld2::ParticleColor& GetInitialColour() const { return *mInitialColour; }
    const Tovereld2::ParticleColor& GetFinalColour() const { return *mFinalColour; }

private:
    void CreateSegments();
    void CreateSlide();
    float BottleHeight(const std::shared_ptr<TTexture>& texture) const;

    MixerHost* mHost;
    std::vector<Bottle*> mBottles;  // children
    uint32_t mStackCount = 0;
    // dispenserPos holds the start y, slideY the slide top.
    ConveyorSettings mSettings;
    Bottle* mCurrentBottle = nullptr;
    std::vector<BandSegment*> mSegments;  // children
    float mDispenserPos;
    float mBottleHalfHeight = 0.0f;
    Core::Entity* mSlide = nullptr;  // a child
    std::unique_ptr<TLuaParticleSystem> mParticles;
    std::unique_ptr<Tovereld2::ParticleColor> mInitialColour;
    std::unique_ptr<Tovereld2::ParticleColor> mFinalColour;
    std::shared_ptr<TSound> mMachineSound;
    bool mMachineRunning = false;
};

}  // namespace QVR::MixerMinigame
