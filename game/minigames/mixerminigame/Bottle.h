#pragma once
// A bottle of the mixer's conveyor belt: it rides down to the dispenser,
// waits there, is filled when a wheel is complete, slides down and bounces
// onto its place on the stack. Its speed is vertical, positive downwards.

#include "game/core/entities/MovableEntity.h"
#include "game/core/entities/StateMachine.h"

class TString;
class TTexture;

namespace QVR::MixerMinigame {

class Band;

class Bottle : public Core::MovableEntity {
public:
    Bottle(Band* band, const std::shared_ptr<TTexture>& bottleTexture,
           const std::shared_ptr<TTexture>& contentTexture);
    ~Bottle() override;

    void Update() override;

    // The liquid's colour.
    void SetContentColour(const TVec4& rgba);

    Core::StateMachine<Bottle>& GetStateMachine() { return mStateMachine; }
    Band* GetBand() const { return mBand; }
    Core::Entity* GetContent() const { return mContent; }
    float GetTargetY() const { return mTargetY; }
    void SetTargetY(float y) { mTargetY = y; }

private:
    Core::Entity* mContent = nullptr;  // a child entity
    Core::StateMachine<Bottle> mStateMachine;
    Band* mBand;
    float mTargetY = 0.0f;
};

// The bottle states share their values, which the mixer sets from its
// "conveyorBelt" table; ResetShared puts them back to 0.

// Rides down the belt to the dispenser.
class BottleEmptyState : public Core::SingletonState<BottleEmptyState, Bottle> {
public:
    void Execute(Bottle* bottle) override;
    void Enter(Bottle*) override {}
    void Exit(Bottle*) override {}
    float stopY = 0.0f;
    void ResetShared() { stopY = 0.0f; }
};

// Under the dispenser: the belt is silent.
class BottleWaitingToBeFilledState : public Core::SingletonState<BottleWaitingToBeFilledState, Bottle> {
public:
    void Execute(Bottle*) override {}
    void Enter(Bottle* bottle) override;
    void Exit(Bottle*) override {}
};

// Slides down to the fall position.
class BottleFilledState : public Core::SingletonState<BottleFilledState, Bottle> {
public:
    void Execute(Bottle* bottle) override;
    void Enter(Bottle*) override {}
    void Exit(Bottle*) override {}
    float fallPosition = 0.0f;
    void ResetShared() { fallPosition = 0.0f; }
};

// Falls onto its stack place and bounces there. The bounce speed is the
// state's own, so a bottle falling in restarts it for one still bouncing.
class BottleFallingState : public Core::SingletonState<BottleFallingState, Bottle> {
public:
    void Execute(Bottle* bottle) override;
    void Enter(Bottle* bottle) override;
    void Exit(Bottle*) override {}
    float acceleration = 0.0f;
    float upSpeed = 0.0f;
    float bounceIncrease = 0.0f;
    float slideFinalY = 0.0f;
    float bounceSpeed = 0.0f;
    void ResetShared() { acceleration = upSpeed = bounceIncrease = slideFinalY = bounceSpeed = 0.0f; }
};

// Rests on the stack.
class BottleStackState : public Core::SingletonState<BottleStackState, Bottle> {
public:
    void Execute(Bottle*) override {}
    void Enter(Bottle*) override {}
    void Exit(Bottle*) override {}
};

}  // namespace QVR::MixerMinigame
