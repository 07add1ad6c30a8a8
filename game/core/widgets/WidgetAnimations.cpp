/*
 * Plays the enter and loop animations of a widget on its sprite. Read builds both animators on one
 * shared AnimatedTSprite, Start puts the enter animation in its opening state, and Tick then
 * counts down the delay, updates the enter animation and gives the loop its turn. mEnterDelay and
 * mEnterStarted carry the wait from one call to the next and decide when the sprite may show.
 */
#include "game/core/widgets/WidgetAnimations.h"

#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "graphics/TSprite.h"
#include "gui/TWindowStyle.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Core {

using Tweening::AnimatedTSprite;
using Tweening::Animator;

WidgetAnimations::WidgetAnimations() = default;

// Defined here because the header only forward-declares the animation classes, and unique_ptr
// needs the whole types to delete them.
WidgetAnimations::~WidgetAnimations() = default;

void WidgetAnimations::Read(TWindowStyle& style, const std::shared_ptr<TSprite>& sprite) {
    mSprite = sprite;
    if (std::unique_ptr<TLuaTable> enter{style.GetTable("enteranimation")}) {
        if (!mAnimated) mAnimated = std::make_unique<AnimatedTSprite>(sprite);
        mEnter = std::make_unique<Animator>(enter.get(), mAnimated.get());
        mEnterDelay = style.GetInt("delay", 0);
        if (mEnterDelay != 0) {
            mEnterStarted = false;
            SetSpriteVisible(false);
        }
    }
    if (std::unique_ptr<TLuaTable> loop{style.GetTable("loopanimation")}) {
        if (!mAnimated) mAnimated = std::make_unique<AnimatedTSprite>(sprite);
        mLoop = std::make_unique<Animator>(loop.get(), mAnimated.get());
        // A repeat count of 0 stands for an endless loop, not for none.
        mLoop->SetRepeatCount(0);
    }
}

void WidgetAnimations::Start() {
    if (mEnter) mEnter->GotoFrame(0);
    if (mEnterDelay != 0) {
        SetSpriteVisible(false);
    } else if (mEnter && !mEnterStarted) {
        // The value the countdown in Tick also ends on: a delay of 2 is tested as 2, 1, 0 and
        // stands at -1 once the animation starts.
        mEnterDelay = -1;
        StartEnter();
    }
}

void WidgetAnimations::StartEnter() {
    mEnter->Play();
    SetSpriteVisible(true);
    mEnterStarted = true;
}

void WidgetAnimations::Tick() {
    if (mEnter && !mEnterStarted) {
        // A delay of N starts the animation on tick N + 1; a negative one
        // (a broken description) at once rather than never.
        if (mEnterDelay-- <= 0) StartEnter();
    }
    if (mEnter) mEnter->Update();
    // Asked after the enter update, so an enter animation that ends in this tick lets the loop
    // begin in the same one.
    if (mLoop && (!mEnter || !mEnter->IsPlaying())) {
        if (!mLoopStarted) {
            mLoop->Play();
            mLoopStarted = true;
        }
        mLoop->Update();
        // Frames show the sprite; while the enter animation waits it stays
        // hidden.
        if (mEnter && !mEnterStarted) SetSpriteVisible(false);
    }
}

void WidgetAnimations::ScaleOffsets(float sx, float sy) {
    for (Animator* animator : {mEnter.get(), mLoop.get()}) {
        if (!animator) continue;
        animator->GetPositionMatrix().Scale(sx, sy);
        animator->RecaptureTarget();
    }
}

void WidgetAnimations::Recapture() {
    for (Animator* animator : {mEnter.get(), mLoop.get()})
        if (animator) animator->RecaptureTarget();
}

void WidgetAnimations::SetSpriteVisible(bool visible) {
    if (mSprite) mSprite->SetVisible(visible);
}

}  // namespace QVR::Core
