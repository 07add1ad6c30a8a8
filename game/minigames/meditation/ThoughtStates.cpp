/*
 * Moves thoughts from birth through wandering to death, one singleton state at a time. The states
 * are shared by all thoughts, so deadlines, targets and flags live in the thought passed in,
 * except the border flag of the stressing birth. A relaxing thought goes from borning to wandering
 * and leaves through one of two dying states. A stressing one cycles through wandering, chasing
 * and eating until clicks kill it. The kinds meet in the eating state, which sends its target to
 * RelaxingDyingState and may spawn another stressing thought.
 */
#include "game/minigames/meditation/ThoughtStates.h"

#include "base/TClock.h"
#include "game/minigames/meditation/BorderSpawner.h"
#include "game/minigames/meditation/MeditatingVeza.h"
#include "game/minigames/meditation/MeditationMiniGame.h"
#include "game/minigames/meditation/RelaxingThought.h"
#include "game/minigames/meditation/StressingThought.h"
#include "game/minigames/meditation/ThoughtManager.h"
#include "graphics/TLuaParticleSystem.h"
#include "script/TScript.h"

namespace QVR::SpaMeditation {

namespace {

// Deadlines are set and tested with this same clock, so they stay comparable.
float Now() { return static_cast<float>(ThoughtNow()); }

}  // namespace

// The singletons outlive a game, so the flag would otherwise carry over into the next one.
void ResetThoughtStates() { StressingBorningState::Instance()->appearFromBorders = false; }

// ---- relaxing

void RelaxingBorningState::Enter(BaseRelaxingThought* t) {
    t->PlaceRandomly();
    // An absolute time: born at 12000 with an age of 8000, the thought is due to die at 20000.
    t->SetDeathTime(Now() + t->GetParams().age);
}

void RelaxingBorningState::Execute(BaseRelaxingThought* t) {
    t->GetMachine().ChangeState(RelaxingWanderingState::Instance());
}

void RelaxingWanderingState::Enter(BaseRelaxingThought* t) { t->PickWanderTarget(); }

void RelaxingWanderingState::Execute(BaseRelaxingThought* t) {
    if (t->IsInputEnabled()) t->MoveTowardTarget();
}

// Input is not switched off here; the eating state does that before it makes the change.
void RelaxingDyingState::Enter(BaseRelaxingThought* t) {
    t->GetGame().RunParticles(false, t->GetDyingParticles(), t->GetPosition(), kParticles);
    t->SetDying();
    t->HideOverlayPicture();
}

void RelaxingDyingState::Execute(BaseRelaxingThought* t) {
    t->SetVisible(false);
    // The dead flag makes the removal happen once, even if the state runs again before the entity
    // is gone. PurgeDead looks for the same flag.
    if (t->IsDead() || !t->GetDyingParticles()->IsDone()) return;
    t->SetDead();
    t->GetGame().RemoveEntity(t);
}

void RelaxingDyingOldAgeState::Enter(BaseRelaxingThought* t) {
    t->SetRemovalTime(Now() + t->GetParams().dyingOldAgeTime);
    // From here the thought can be neither clicked nor hunted, since the target searches skip
    // thoughts without input.
    t->SetInputEnabled(false);
    t->HideOverlayPicture();
    t->PlayBody("Die");
}

void RelaxingDyingOldAgeState::Execute(BaseRelaxingThought* t) {
    if (t->IsDead() || Now() < t->GetRemovalTime()) return;
    t->SetDead();
    t->GetGame().RemoveEntity(t);
}

// ---- stressing

void StressingBorningState::Enter(StressingThought* t) {
    BorderSpawner& spawner = BorderSpawner::Instance();
    if (appearFromBorders) {
        t->SetPosition(spawner.RandomBorderPoint(t->GetGame().GetRandom()));
    } else {
        t->SetPosition(spawner.PlaceInside(*t));
    }
}

void StressingBorningState::Execute(StressingThought* t) {
    t->GetMachine().ChangeState(StressingWanderingState::Instance());
}

void StressingWanderingState::Enter(StressingThought* t) { t->PickWanderTarget(); }

void StressingWanderingState::Execute(StressingThought* t) {
    if (!t->IsInputEnabled()) return;
    t->MoveTowardTarget();
    // The search runs after the step, in every frame spent wandering, and stores what it finds as
    // the target for the chase.
    if (t->FindTarget()) t->GetMachine().ChangeState(StressingChasingState::Instance());
}

void StressingChasingState::Execute(StressingThought* t) {
    if (!t->IsInputEnabled()) return;
    if (BaseRelaxingThought* target = t->GetTarget()) {
        // Aimed afresh in each frame, because the prey moves too.
        t->AimAt(*target);
        if (t->Touches(*target)) t->GetMachine().ChangeState(StressingEatingState::Instance());
        return;
    }
    // The prey is lost. The flag lets the clock start only once per wait; meanwhile the thought
    // drifts on in its last direction and looks for no new prey until it wanders again.
    if (!t->IsWaiting()) {
        t->GetChaseClock().Stop();
        t->GetChaseClock().Start();
        t->SetWaiting(true);
    }
    if (static_cast<uint32_t>(t->GetChaseClock().GetTime()) >= t->GetWait()) {
        t->GetMachine().ChangeState(StressingWanderingState::Instance());
        t->SetWaiting(false);
    }
}

void StressingEatingState::Enter(StressingThought* t) {
    t->SetAlpha(0.5f);
    t->SetEatEnd(Now() + t->GetParams().eatingTime);
}

void StressingEatingState::Execute(StressingThought* t) {
    if (!t->IsInputEnabled()) return;
    BaseRelaxingThought* target = t->GetTarget();
    // The meal counts only if the prey still takes input and still touches when the time is up.
    // Otherwise nothing is eaten, and either way the thought goes back to wandering.
    if (Now() >= t->GetEatEnd()) {
        MeditationMiniGame& game = t->GetGame();
        if (target && t->Touches(*target)) {
            game.PlaySound(kEatSound);
            // Switched off before the change of state, so no other hunter can keep or choose this
            // prey while its particles play.
            target->SetInputEnabled(false);
            target->GetMachine().ChangeState(RelaxingDyingState::Instance());
            if (MeditatingVeza* veza = game.GetHeroine()) veza->Drop();
            // A thought born from a meal has no offspring of its own, which stops a chain of
            // births. The spawn gives null at the cap, and then the meal has no further effect.
            if (!t->IsSpawnedByEating()) {
                if (StressingThought* born = game.GetThoughtManager().SpawnStressing(t->GetParams(), true)) {
                    born->SetSpawnedByEating();
                    born->SetPosition(target->GetPosition());
                }
            }
        }
        t->GetMachine().ChangeState(StressingWanderingState::Instance());
        return;
    }
    if (target) t->AimAt(*target);
}

// Also undoes the half transparency when a click kills the thought in the middle of a meal.
void StressingEatingState::Exit(StressingThought* t) {
    t->SetAlpha(1.0f);
    t->SetEatEnd(0);
}

void StressingDyingState::Enter(StressingThought* t) {
    // Names the texture before the run starts, since the particle file is the one relaxing
    // thoughts use.
    if (TScript* script = t->GetDyingParticles()->GetScript()) script->DoLuaString("textureName = 'wrong_particle'");
    t->GetGame().RunParticles(false, t->GetDyingParticles(), t->GetPosition(), RelaxingDyingState::kParticles);
    t->HideOverlayPicture();
}

void StressingDyingState::Execute(StressingThought* t) {
    // Hides the body alone, because the thought still has its score text to draw. It leaves once
    // both the particles and the text are finished.
    t->GetBody()->SetVisible(false);
    if (!t->GetDyingParticles()->IsDone() || t->IsTextShowing()) return;
    MeditationMiniGame& game = t->GetGame();
    // Keeps a thought that already waits for removal from being removed twice.
    if (game.IsQueuedForRemoval(t)) return;
    game.GetThoughtManager().RemoveStressing(t);
    game.RemoveEntity(t);
}

}  // namespace QVR::SpaMeditation
