#include "game/core/screens/Transition.h"

#include "graphics/TSprite.h"

namespace QVR::Core {

TransitionFade::TransitionFade(TWindow* owner) : Transition(owner) {}

TransitionFade::~TransitionFade() = default;

bool TransitionFade::Start(const std::shared_ptr<TTexture>& snapshot) {
    mSprite = TSprite::Create(0, snapshot);
    // The picture has the screen's size: it goes on from the top-left corner.
    mSprite->params.flags |= TDrawParams::kRegistration;
    return true;
}

void TransitionFade::Draw(const TDrawParams& params) {
    if (mSprite) mSprite->Draw(params, -1);
}

bool TransitionFade::Update() {
    if (mSprite) mSprite->params.alpha -= kStep;
    return true;
}

bool TransitionFade::IsFinished() { return !mSprite || mSprite->params.alpha <= kDoneAlpha; }

}  // namespace QVR::Core
