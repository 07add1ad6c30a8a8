/*
 * Shows a clock face with the hand as a child sprite, and turns the hand by a fixed angle as the
 * top modal clock advances. Starting, stopping and restarting set the hand back to twelve, while
 * updates add steps to it. A registration object at the end hands the factory to the core code,
 * which can then create this clock without knowing its class.
 */
#include "game/spa/hud/AnalogClock.h"

#include "base/TClock.h"
#include "game/core/activities/BaseActivity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/entities/TransformMath.h"
#include "game/spa/level/SpaHost.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

namespace {

constexpr float kTwoPi = 6.2831855f;

// Reads 0 when there is no modal clock.
uint32_t ClockNow() {
    TClock* clock = Core::GetTopModalClock();
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
}

// The running spa level's picture; in any other activity (a minigame has no
// spa host) the game's current activity's.
std::shared_ptr<TTexture> ActivityTexture(const TString& name) {
    if (name.IsEmpty()) return nullptr;
    if (SpaHost* host = SpaHost::Get()) return host->GetTexture(name);
    Core::BaseGame* game = Core::BaseGame::Instance();
    Core::BaseActivity* activity = game ? game->GetCurrentActivity() : nullptr;
    return activity ? activity->GetTexture(name) : nullptr;
}

}  // namespace

// A duration of 60 gives 6.2831855 / 60, about 0.105 radians or 6 degrees per step. The zero test
// avoids a division by zero.
AnalogClock::AnalogClock(const TString& faceTexture, const TString& handTexture, unsigned duration)
    : ClockWidget(TSprite::Create(0, ActivityTexture(faceTexture))),
      mStep(duration ? kTwoPi / static_cast<float>(duration) : 0.0f),
      mLastTick(ClockNow()) {
    if (std::shared_ptr<TTexture> hand = ActivityTexture(handTexture)) {
        mHand = TSprite::Create(0, hand);
        // The hand turns about the middle of its bottom edge.
        mHand->params.offset = TVec2(static_cast<float>(hand->GetWidth() / 2), static_cast<float>(hand->GetHeight()));
        mHand->params.flags |= TDrawParams::kRegistration;
        GetSprite()->AddChild(mHand);
    }
}

// Sets the angle outright, whereas Update rotates relative to the current one. The hand is null
// when its picture was not found.
void AnalogClock::ResetHand() {
    if (mHand) Core::SetTransformRotation(mHand->params.matrix, 0.0f);
}

void AnalogClock::Start() {
    mRunning = true;
    ResetHand();
}

void AnalogClock::Stop() {
    if (!mRunning) return;
    mRunning = false;
    ResetHand();
}

void AnalogClock::Restart() {
    if (!mRunning) return;
    mLastTick = ClockNow();
    ResetHand();
}

void AnalogClock::Update() {
    if (!mRunning) return;
    const uint32_t now = ClockNow();
    // Exactly 1000 ms still waits and 1001 turns the hand. A gap of 5000 ms also gives a single
    // step. The unsigned difference stays right when the counter wraps.
    if (now - mLastTick <= 1000) return;
    if (mHand) mHand->params.matrix.Rotate(mStep);
    mLastTick = now;
}

namespace {

// "SetClock" in an activity's script puts up this clock.
Core::ClockWidget* CreateAnalogClock(const TString& faceTexture, const TString& handTexture, unsigned duration) {
    return new AnalogClock(faceTexture, handTexture, duration);
}

// Constructed during static initialisation, which is what makes the factory known.
const Core::ClockWidgetRegistration kAnalogClockRegistration(&CreateAnalogClock);

}  // namespace

}  // namespace QVR::Tovereld2
