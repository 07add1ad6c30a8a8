#pragma once
// A progress bar whose fill glides to a new value: over 450 ms of engine
// time, shaped by an easing function. The score bars chain several of them.

#include <cstdint>
#include <memory>

#include "game/core/drawing/ProgressBar.h"
#include "game/core/tweening/EasingRegistry.h"

namespace QVR::Tovereld2 {

class AnimatedProgressBar : public Core::ProgressBar {
public:
    static constexpr uint32_t kGlideMs = 450;

    // A null easing function glides linearly.
    AnimatedProgressBar(const std::shared_ptr<TTexture>& frame, const std::shared_ptr<TTexture>& bar, int direction,
                        Core::Tweening::EasingFunction ease);

    // Steps the glide.
    void Update() override;
    // Puts the glide back to rest at 0; the sprites stay as they are.
    void CreateSprites() override;

    // The target, clamped to [0, 1]; the glide starts from the fill shown now
    // but only with StartAnimation.
    void SetTarget(float target);
    // Starts gliding unless the bar shows its target already.
    void StartAnimation();
    // Jumps to the target.
    void FinishAnimation();

    float GetTarget() const { return mTo; }
    bool IsAnimating() const { return mAnimating; }

private:
    float mFrom = 0;
    float mTo = 0;
    Core::Tweening::EasingFunction mEase;
    uint32_t mStartTime = 0;
    uint32_t mDuration = kGlideMs;
    bool mAnimating = false;
};

}  // namespace QVR::Tovereld2
