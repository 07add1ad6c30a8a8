/*
 * Passes an animator's reads and writes straight to the shared sprite, so a change shows wherever
 * that sprite is drawn. Nothing is cached here, and the calls that use the sprite check for it
 * first, so SetSprite can swap or clear it between calls.
 */
#include "game/core/tweening/AnimatedTSprite.h"

#include "graphics/TSprite.h"

namespace QVR::Core::Tweening {

AnimatedTSprite::AnimatedTSprite(std::shared_ptr<TSprite> sprite) : mSprite(std::move(sprite)) {}

AnimatedTSprite::~AnimatedTSprite() = default;

TMat3 AnimatedTSprite::GetMatrix() { return mSprite ? mSprite->params.matrix : TMat3(); }

void AnimatedTSprite::SetMatrix(const TMat3& matrix) {
    if (mSprite) mSprite->params.matrix = matrix;
}

bool AnimatedTSprite::IsVisible() { return mSprite && mSprite->IsVisible(); }

void AnimatedTSprite::SetVisible(const bool& visible) {
    if (mSprite) mSprite->SetVisible(visible);
}

float AnimatedTSprite::GetAlpha() { return mSprite ? mSprite->params.alpha : 0.0f; }

void AnimatedTSprite::SetAlpha(const float& alpha) {
    if (mSprite) mSprite->params.alpha = alpha;
}

TVec4 AnimatedTSprite::GetColor() { return mSprite ? mSprite->params.colour : TVec4(); }

bool AnimatedTSprite::SetColor(const TVec4& color) {
    if (mSprite) mSprite->params.colour = color;
    return true;
}

int AnimatedTSprite::GetBlendMode() { return mSprite ? mSprite->params.blendMode : -1; }

// True even without a sprite, so the result does not tell whether the mode was stored.
bool AnimatedTSprite::SetBlendMode(const int& mode) {
    if (mSprite) mSprite->params.blendMode = mode;
    return true;
}

TRect AnimatedTSprite::GetLocalBounds() {
    if (!mSprite) return TRect();
    // The sprite's matrix is replaced only for the measuring and must go back before returning, or
    // the sprite would lose its place and scale.
    const TMat3 own = mSprite->params.matrix;
    mSprite->params.matrix = TMat3();
    const TRect bounds = mSprite->GetBounds(TDrawParams(), -1);
    mSprite->params.matrix = own;
    return bounds;
}

void AnimatedTSprite::SetSprite(std::shared_ptr<TSprite> sprite) { mSprite = std::move(sprite); }

}  // namespace QVR::Core::Tweening
