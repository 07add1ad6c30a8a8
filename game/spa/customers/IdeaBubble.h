#pragma once
// A customer's thought bubble: a balloon with two icon children (a wish or
// a mole's mark in the first, a preference in the second). A mole's bubble
// fades with each click to tell the clicks left; the fade is applied as the
// bubble draws, so its sprites stay as they are and a hit test finds the
// bubble's whole shape, whatever its fade, without touching them.

#include <memory>

#include "game/core/entities/Entity.h"

class TSprite;

namespace QVR::Tovereld2 {

class IdeaBubble : public Core::Entity {
public:
    explicit IdeaBubble(std::shared_ptr<TSprite> balloon);

    void Draw(const TDrawParams& params) override;

    // 1 draws the bubble whole, 0 not at all.
    void SetFade(float fade) { mFade = fade; }
    float GetFade() const { return mFade; }

private:
    float mFade = 1.0f;
};

}  // namespace QVR::Tovereld2
