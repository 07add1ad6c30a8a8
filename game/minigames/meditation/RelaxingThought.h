#pragma once
// Relaxing thoughts: they circle around their position, wander, die of old
// age, and cost the player relaxation when clicked.

#include <memory>

#include "game/core/entities/StateMachine.h"
#include "game/minigames/meditation/MeditationParams.h"
#include "game/minigames/meditation/VezaThought.h"

namespace QVR::SpaMeditation {

class BaseRelaxingThought : public VezaThought {
public:
    // Tries of a placement before the last point drawn is taken.
    static constexpr int kMaxPlacementTries = 1000;

    BaseRelaxingThought(MeditationMiniGame& game, const RelaxingParams& params);
    ~BaseRelaxingThought() override;

    void Update() override;
    bool OnPress(const TPoint& point) override;
    // A random free point of the play area; the borning state calls it.
    virtual void PlaceRandomly() = 0;

    QVR::Core::StateMachine<BaseRelaxingThought>& GetMachine() { return mMachine; }
    const RelaxingParams& GetParams() const { return mParams; }
    float GetDeathTime() const { return mDeathTime; }
    void SetDeathTime(float ms) { mDeathTime = ms; }
    float GetRemovalTime() const { return mRemovalTime; }
    void SetRemovalTime(float ms) { mRemovalTime = ms; }
    TLuaParticleSystem* GetDyingParticles() const { return mDyingParticles.get(); }
    bool IsDead() const { return mDead; }
    void SetDead() { mDead = true; }
    bool IsDying() const { return mDying; }
    void SetDying() { mDying = true; }
    bool IsOldAgeBegun() const { return mOldAgeBegun; }
    void HideOverlayPicture() { HideOverlay(); }

protected:
    // Enters the borning state (after the subclass is built).
    void Begin();

private:
    QVR::Core::StateMachine<BaseRelaxingThought> mMachine;
    float mDeathTime = 0;
    float mRemovalTime = 0;
    std::unique_ptr<TLuaParticleSystem> mDyingParticles;
    bool mDead = false, mDying = false, mOldAgeBegun = false;
    RelaxingParams mParams;
};

class RelaxingThought : public BaseRelaxingThought {
public:
    RelaxingThought(MeditationMiniGame& game, const RelaxingParams& params);

    // Then the penalty of the game.
    bool OnPress(const TPoint& point) override;
    void PlaceRandomly() override;
};

}  // namespace QVR::SpaMeditation
