/*
 * Drives the relaxing thoughts through a state machine: born, then dying either from clicks or
 * from old age. The base class handles the states, the ageing and the toughness; RelaxingThought
 * adds the report to the game and a random starting place away from the heroine. Each thought adds
 * itself to the game while it is constructed, and the derived constructor must call Begin to enter
 * the first state.
 */
#include "game/minigames/meditation/RelaxingThought.h"

#include "base/DebugLog.h"
#include "base/MersenneTwister.h"
#include "base/TClock.h"
#include "game/minigames/meditation/MeditatingVeza.h"
#include "game/minigames/meditation/MeditationMiniGame.h"
#include "game/minigames/meditation/ThoughtStates.h"
#include "graphics/TLuaParticleSystem.h"

namespace QVR::SpaMeditation {

namespace {

// wanderRadius goes in as the body's x offset; the other values keep their meaning.
VezaThought::Look RelaxingLook(const RelaxingParams& p) {
    VezaThought::Look look;
    look.texture = p.texture;
    look.specificTexture = p.specificTexture;
    look.speed = p.speed;
    look.rotSpeed = p.rotSpeed;
    look.toughness = p.toughness;
    look.bodyOffsetX = p.wanderRadius;
    look.collisionRadius = p.collisionRadius;
    look.clickedSound = p.clickedSound;
    look.deadSound = p.deadSound;
    look.scale = p.scale;
    look.clickedParticleSystem = p.clickedParticleSystem;
    return look;
}

}  // namespace

BaseRelaxingThought::BaseRelaxingThought(MeditationMiniGame& game, const RelaxingParams& params)
    : VezaThought(game, RelaxingLook(params)),
      mMachine(this),
      mDyingParticles(std::make_unique<TLuaParticleSystem>()),
      mParams(params) {
    SharedThoughtClock().Start();
    game.AddEntity(this);
}

// The activity must let go of the system here, because the member that owns it is destroyed right
// after this body.
BaseRelaxingThought::~BaseRelaxingThought() { mActivity->RemoveFrontParticleSystem(mDyingParticles.get()); }

void BaseRelaxingThought::Begin() { mMachine.ChangeState(RelaxingBorningState::Instance()); }

void BaseRelaxingThought::Update() {
    VezaThought::Update();
    mMachine.Update();
    Spin();
    // The two flags keep old age from replacing a death already under way and from starting again
    // at each Update.
    if (static_cast<float>(ThoughtNow()) >= mDeathTime && !mDying && !mOldAgeBegun) {
        mMachine.ChangeState(RelaxingDyingOldAgeState::Instance());
        mOldAgeBegun = true;
    }
}

bool BaseRelaxingThought::OnPress(const TPoint& point) {
    if (!VezaThought::OnPress(point)) return false;
    // Checked after the base has handled the press, so the click that uses up the toughness also
    // starts the dying.
    if (GetToughness() == 0) mMachine.ChangeState(RelaxingDyingState::Instance());
    return true;
}

RelaxingThought::RelaxingThought(MeditationMiniGame& game, const RelaxingParams& params)
    : BaseRelaxingThought(game, params) {
    Begin();
}

bool RelaxingThought::OnPress(const TPoint& point) {
    if (!BaseRelaxingThought::OnPress(point)) return false;
    // Comes last, because the game reads the toughness this click has left.
    mGame.OnRelaxingClicked(*this);
    return true;
}

void RelaxingThought::PlaceRandomly() {
    MersenneTwister random;
    // Uses a local generator, so placing a thought does not advance the game's random sequence.
    random.Seed(static_cast<uint32_t>(SharedThoughtClock().GetTime()));
    const int w = HalfWidth(), h = HalfHeight();
    MeditatingVeza* veza = mGame.GetHeroine();
    TVec3 point;
    for (int tries = 0;; ++tries) {
        // The half sizes keep the whole picture inside the area: with w = 40, x runs from 40 to at
        // most 760.
        const int x = w + random.RandomInt(0, 800 - 2 * w);
        const int y = h + random.RandomInt(0, mGame.GetPlayHeight() - 2 * h);
        point = TVec3(static_cast<float>(x), static_cast<float>(y), 1);
        if (!veza || !veza->IsWithinRadius(point)) break;
        // Ends the search even if the heroine's radius covers the whole area.
        if (tries + 1 >= kMaxPlacementTries) {
            DebugLog("ERROR: RelaxingThought: no free point outside the heroine's radius after %d tries; the last "
                     "one is taken",
                     kMaxPlacementTries);
            break;
        }
    }
    SetPosition(point);
}

}  // namespace QVR::SpaMeditation
