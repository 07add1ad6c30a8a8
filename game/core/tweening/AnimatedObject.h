#pragma once
// What an Animator moves: a transform, visibility, alpha, colour and a blend
// mode. The only kind in the game is AnimatedTSprite.

#include "base/TMath.h"

namespace QVR::Core::Tweening {

class AnimatedObject {
public:
    virtual ~AnimatedObject() = default;

    virtual TMat3 GetMatrix() = 0;
    virtual void SetMatrix(const TMat3& matrix) = 0;
    virtual bool IsVisible() = 0;
    virtual void SetVisible(const bool& visible) = 0;
    virtual float GetAlpha() = 0;
    virtual void SetAlpha(const float& alpha) = 0;
    // r, g, b, a
    virtual TVec4 GetColor() = 0;
    virtual bool SetColor(const TVec4& color) = 0;
    // -1: inherit the parent's.
    virtual int GetBlendMode() = 0;
    virtual bool SetBlendMode(const int& mode) = 0;
    // The bounds with the object's own transform taken as identity.
    virtual TRect GetLocalBounds() = 0;
    // False when there is nothing to animate (an adapter left empty).
    virtual bool CanAnimate() { return true; }
};

}  // namespace QVR::Core::Tweening
