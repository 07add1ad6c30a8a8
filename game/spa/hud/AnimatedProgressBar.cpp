/*
 * Glides the fill in three stages: a target is stored, starting records the present fill and time,
 * and updates ease between the two. Setting a target alone moves nothing.
 */
#include "game/spa/hud/AnimatedProgressBar.h"

#include "base/TClock.h"

namespace QVR::Tovereld2 {

namespace {

// Takes elapsed time, start, change and duration: 225 of 450 ms from 0.2 to 0.8 gives 0.6 * 225 /
// 450 + 0.2 = 0.5.
float Linear(float t, float b, float c, float d, const Core::Tweening::EasingParams*) { return c * t / d + b; }

}  // namespace

AnimatedProgressBar::AnimatedProgressBar(const std::shared_ptr<TTexture>& frame, const std::shared_ptr<TTexture>& bar,
                                         int direction, Core::Tweening::EasingFunction ease)
    : ProgressBar(frame, bar, direction), mEase(ease ? ease : &Linear), mStartTime(GetEngineTime()) {}

void AnimatedProgressBar::CreateSprites() {
    mFrom = 0;
    mTo = 0;
    mStartTime = GetEngineTime();
    mDuration = kGlideMs;
    mAnimating = false;
}

void AnimatedProgressBar::SetTarget(float target) {
    // NaN counts as empty.
    if (!(target >= 0)) target = 0;
    if (target > 1) target = 1;
    mTo = target;
    mFrom = GetFraction();
}

void AnimatedProgressBar::StartAnimation() {
    if (mTo == GetFraction()) return;
    mAnimating = true;
    mFrom = GetFraction();
    mStartTime = GetEngineTime();
}

void AnimatedProgressBar::FinishAnimation() {
    mAnimating = false;
    SetFraction(mTo);
}

void AnimatedProgressBar::Update() {
    if (!mAnimating) return;
    // Unsigned, so a timer that wrapped still gives the elapsed time.
    const uint32_t elapsed = GetEngineTime() - mStartTime;
    // Past the duration the target itself is written, so the easing function is not evaluated
    // beyond its range and its rounding does not remain in the final fill.
    if (elapsed > mDuration) {
        mAnimating = false;
        SetFraction(mTo);
        return;
    }
    SetFraction(mEase(static_cast<float>(elapsed), mFrom, mTo - mFrom, static_cast<float>(mDuration), nullptr));
}

}  // namespace QVR::Tovereld2
