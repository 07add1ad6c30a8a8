/*
 * Declares one class for each stage in the life of a thought, each with Enter, Execute and Exit
 * hooks driven by the thought's state machine. One instance serves all thoughts of its kind, so a
 * field added here would be shared between them; data for a single thought belongs in the thought.
 * Execute usually decides the next state, but dying can also be imposed from outside, by a click
 * or by a meal.
 */
#pragma once
// The state singletons of the relaxing and the stressing thoughts.

#include "game/core/entities/StateMachine.h"

namespace QVR::SpaMeditation {

// The hooks take only pointers, so these declarations are enough and the thought headers stay out.
class BaseRelaxingThought;
class StressingThought;

// ---- relaxing thoughts

// Placed at a random free point; wanders from the next update on.
class RelaxingBorningState : public QVR::Core::SingletonState<RelaxingBorningState, BaseRelaxingThought> {
public:
    static constexpr unsigned kWidth = 800, kHeight = 600;
    void Enter(BaseRelaxingThought* t) override;
    void Execute(BaseRelaxingThought* t) override;
    void Exit(BaseRelaxingThought*) override {}
};

// Picks a random point on entry and steers towards it while the thought takes input. It never
// leaves by itself.
class RelaxingWanderingState : public QVR::Core::SingletonState<RelaxingWanderingState, BaseRelaxingThought> {
public:
    void Enter(BaseRelaxingThought* t) override;
    void Execute(BaseRelaxingThought* t) override;
    void Exit(BaseRelaxingThought*) override {}
};

// Clicked to death or eaten: its particles, then it is dead.
class RelaxingDyingState : public QVR::Core::SingletonState<RelaxingDyingState, BaseRelaxingThought> {
public:
    // StressingDyingState plays this file too, with another texture name.
    static constexpr const char* kParticles = "level/meditation/texture/relaxing_dying_particle.lua";
    void Enter(BaseRelaxingThought* t) override;
    void Execute(BaseRelaxingThought* t) override;
    void Exit(BaseRelaxingThought*) override {}
};

// Death without a click: the body plays its dying animation for a set time instead of particles,
// and then the thought is removed.
class RelaxingDyingOldAgeState : public QVR::Core::SingletonState<RelaxingDyingOldAgeState, BaseRelaxingThought> {
public:
    void Enter(BaseRelaxingThought* t) override;
    void Execute(BaseRelaxingThought* t) override;
    void Exit(BaseRelaxingThought*) override {}
};

// ---- stressing thoughts

class StressingBorningState : public QVR::Core::SingletonState<StressingBorningState, StressingThought> {
public:
    void Enter(StressingThought* t) override;
    void Execute(StressingThought* t) override;
    void Exit(StressingThought*) override {}
    // Set by CreateStressingThoughts.
    bool appearFromBorders = false;
};

// Wanders like a relaxing thought but looks for prey in each update, and changes to chasing as
// soon as some is in sight.
class StressingWanderingState : public QVR::Core::SingletonState<StressingWanderingState, StressingThought> {
public:
    void Enter(StressingThought* t) override;
    void Execute(StressingThought* t) override;
    void Exit(StressingThought*) override {}
};

// Follows the stored target until they touch, which starts the meal. If the target is lost, it
// waits a while before wandering again.
class StressingChasingState : public QVR::Core::SingletonState<StressingChasingState, StressingThought> {
public:
    // Nothing to prepare: FindTarget has stored the target before this state is entered.
    void Enter(StressingThought*) override {}
    void Execute(StressingThought* t) override;
    void Exit(StressingThought*) override {}
};

// Holds on to the prey for the eating time. The outcome is decided at the end, so prey that gets
// away in between survives.
class StressingEatingState : public QVR::Core::SingletonState<StressingEatingState, StressingThought> {
public:
    static constexpr const char* kEatSound = "audio/sfx/meditation/med_idea_eat.ogg";
    void Enter(StressingThought* t) override;
    void Execute(StressingThought* t) override;
    // The one Exit with work to do: it restores the opacity that Enter lowered.
    void Exit(StressingThought* t) override;
};

// Ends in removal only after both the particles and the score text are done.
class StressingDyingState : public QVR::Core::SingletonState<StressingDyingState, StressingThought> {
public:
    void Enter(StressingThought* t) override;
    void Execute(StressingThought* t) override;
    void Exit(StressingThought*) override {}
};

// Tests start from the singletons' first state.
void ResetThoughtStates();

}  // namespace QVR::SpaMeditation
