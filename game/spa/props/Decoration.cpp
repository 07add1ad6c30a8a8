/*
 * Builds a sprite from a file name, then anchors it at the picture's bottom centre. The public
 * constructor runs MakeSprite first and hands the result to the protected one, which accepts a
 * null sprite too.
 */
#include "game/spa/props/Decoration.h"

#include "game/spa/level/SpaHost.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

std::shared_ptr<TSprite> Decoration::MakeSprite(const TString& name) {
    if (name.Find(".xml") > 0) {
        std::shared_ptr<TAnimatedTexture> animation = TAnimatedTexture::Get(name);
        if (!animation) return nullptr;
        std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(0);
        sprite->SetTexture(animation);
        sprite->Play("DoAnim");
        return sprite;
    }
    SpaHost* host = SpaHost::Get();
    std::shared_ptr<TTexture> texture = host ? host->GetTexture(name) : nullptr;
    return texture ? TSprite::Create(0, texture) : nullptr;
}

Decoration::Decoration(const TString& textureName) : Decoration(MakeSprite(textureName)) {}

Decoration::Decoration(std::shared_ptr<TSprite> sprite) : Entity(std::move(sprite)) {
    // The parameter has been moved into the base, so the sprite is read back through GetSprite.
    const std::shared_ptr<TTexture> texture = GetSprite() ? GetSprite()->GetTexture() : nullptr;
    if (!texture) return;
    // The width is halved in whole pixels: a picture 65 wide and 80 high gets the hotspot (32,
    // 80).
    SetHotspot(TVec2(static_cast<float>(texture->GetWidth() / 2), static_cast<float>(texture->GetHeight())));
}

}  // namespace QVR::Tovereld2
