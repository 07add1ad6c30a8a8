/*
 * Gives the balloon two textureless icon sprites as children and scales the draw alpha on a copy,
 * leaving the caller's parameters untouched.
 */
#include "game/spa/customers/IdeaBubble.h"

#include <utility>

#include "graphics/TSprite.h"

namespace QVR::Tovereld2 {

IdeaBubble::IdeaBubble(std::shared_ptr<TSprite> balloon) : Entity(std::move(balloon)) {
    AddChild(new Entity(TSprite::Create(0)));
    AddChild(new Entity(TSprite::Create(1)));
}

void IdeaBubble::Draw(const TDrawParams& params) {
    TDrawParams faded = params;
    faded.alpha *= mFade;
    Entity::Draw(faded);
}

}  // namespace QVR::Tovereld2
