/*
 * Builds arrow sprites from a style script, hangs them under one overlay sprite, and steps and
 * draws them together. Add fills the two lists, Update moves the arrows through their animators,
 * and Draw shows the overlay. Clear empties the lists but keeps the overlay, so Add can follow it.
 */
#include "game/core/activities/TutorialArrows.h"

#include "game/core/activities/BaseActivity.h"
#include "game/core/drawing/AnimationHelpers.h"
#include "game/core/object/BaseGame.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Core {

TutorialArrows::TutorialArrows() : mOverlay(TSprite::Create(0)) {}

TutorialArrows::~TutorialArrows() { Clear(); }

void TutorialArrows::Add(const TVec3& position, Pointing pointing) {
    std::unique_ptr<Tweening::Animator> animator;
    std::unique_ptr<Tweening::AnimatedTSprite> arrow;
    const char* animation = pointing == Pointing::kRight ? kRightAnimation : kAnimation;
    CreateAnimatorFromScript(animator, arrow, kStyles, animation, TTexture::Get(kTexture, 0), position.x, position.y);
    if (!arrow) return;
    // An arrow that came without an animator is still kept and shown; it just stands still.
    if (animator) {
        animator->Play();
        animator->SetRepeatCount(0);
        mAnimators.push_back(std::move(animator));
    }
    // The builder leaves the sprite hidden until it is wanted.
    if (std::shared_ptr<TSprite> sprite = arrow->GetSprite()) {
        sprite->SetVisible(true);
        mOverlay->AddChild(sprite);
    }
    mArrows.push_back(std::move(arrow));
}

void TutorialArrows::Clear() {
    // The animators were built on plain pointers to the animated sprites in mArrows, so they go
    // first.
    mAnimators.clear();
    for (auto& arrow : mArrows)
        if (std::shared_ptr<TSprite> sprite = arrow->GetSprite()) mOverlay->RemoveChild(sprite);
    mArrows.clear();
}

void TutorialArrows::Update() {
    for (auto& animator : mAnimators) animator->Update();
}

void TutorialArrows::Draw() {
    BaseGame* game = BaseGame::Instance();
    // Without an activity the overlay keeps the transform it had last.
    if (BaseActivity* activity = game ? game->GetCurrentActivity() : nullptr)
        mOverlay->params = activity->GetViewTransform();
    mOverlay->Draw(TDrawParams(), -1);
}

}  // namespace QVR::Core
