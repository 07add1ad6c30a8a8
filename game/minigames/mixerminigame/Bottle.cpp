/*
 * Moves a bottle through its states: ride down, wait, slide, fall and rest. Arrival ends the ride
 * and the slide, but the wait ends only from outside, when Band::AddBottle changes the state. The
 * state objects are shared between bottles, while position, speed and target belong to each
 * bottle.
 */
#include "game/minigames/mixerminigame/Bottle.h"

#include "game/minigames/mixerminigame/Band.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"

namespace QVR::MixerMinigame {

namespace {

std::shared_ptr<TSprite> BottleSprite(const std::shared_ptr<TTexture>& texture) {
    std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(1);
    if (texture) sprite->SetTexture(texture);
    return sprite;
}

}  // namespace

Bottle::Bottle(Band* band, const std::shared_ptr<TTexture>& bottleTexture,
               const std::shared_ptr<TTexture>& contentTexture)
    : MovableEntity(BottleSprite(bottleTexture)), mStateMachine(this), mBand(band) {
    mContent = new Entity(TSprite::Create(1, contentTexture));
    AddChild(mContent);
}

Bottle::~Bottle() = default;

void Bottle::Update() {
    MovableEntity::Update();
    mStateMachine.Update();
}

void Bottle::SetContentColour(const TVec4& rgba) {
    if (mContent) mContent->GetSprite()->params.colour = rgba;
}

void BottleEmptyState::Execute(Bottle* bottle) {
    TVec3 p = bottle->GetPosition();
    p.y += bottle->GetSpeed() * bottle->GetFrameTime();
    // With stopY 150, a step from 145 to 155 is cut back to 150, so a long frame cannot carry the
    // bottle past the dispenser.
    const bool arrived = stopY <= p.y;
    if (arrived) p.y = stopY;
    bottle->SetPosition(p);
    if (arrived) bottle->GetStateMachine().ChangeState(BottleWaitingToBeFilledState::Instance());
}

void BottleWaitingToBeFilledState::Enter(Bottle* bottle) {
    if (bottle->GetBand()) bottle->GetBand()->StopSound();
}

void BottleFilledState::Execute(Bottle* bottle) {
    TVec3 p = bottle->GetPosition();
    p.y += bottle->GetSpeed() * bottle->GetFrameTime();
    const bool falls = fallPosition <= p.y;
    if (falls) p.y = fallPosition;
    bottle->SetPosition(p);
    if (falls) bottle->GetStateMachine().ChangeState(BottleFallingState::Instance());
}

void BottleFallingState::Enter(Bottle* bottle) {
    const float target = bottle->GetTargetY();
    // A bottle higher on the stack bounces less.
    bounceSpeed = target > 0 && slideFinalY > 0 ? target * upSpeed / slideFinalY : 0.0f;
}

// Each landing uses the current bounce speed and then weakens it. From -80 with an increase of 30,
// the landings give -80, -50 and -20; the next value would be 10, so the third landing ends the
// fall. A negative bounce speed needs a positive increase, or the bottle never rests.
void BottleFallingState::Execute(Bottle* bottle) {
    const float dt = bottle->GetFrameTime();
    float v = bottle->GetSpeed() + acceleration * dt;
    TVec3 p = bottle->GetPosition();
    p.y += v * dt;
    bool rests = false;
    if (bottle->GetTargetY() <= p.y) {
        p.y = bottle->GetTargetY();
        v = bounceSpeed;
        bounceSpeed += bounceIncrease;
        if (bounceSpeed >= 0) {
            bounceSpeed = upSpeed;
            rests = true;
        }
    }
    bottle->SetPosition(p);
    bottle->SetSpeed(v);
    if (rests) bottle->GetStateMachine().ChangeState(BottleStackState::Instance());
}

}  // namespace QVR::MixerMinigame
