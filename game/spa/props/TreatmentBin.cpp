/*
 * Builds an animated sprite from a texture the running level supplies, hands it to the decoration
 * base, and later switches its animation by name.
 */
#include "game/spa/props/TreatmentBin.h"

#include "game/spa/level/SpaHost.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

std::shared_ptr<TSprite> TreatmentBin::MakeSprite(const TString& name) {
    SpaHost* host = SpaHost::Get();
    std::shared_ptr<TTexture> texture = host ? host->GetTexture(name) : nullptr;
    if (!texture) return nullptr;
    std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(0);
    sprite->SetTexture(texture);
    sprite->Play("Idle");
    return sprite;
}

TreatmentBin::TreatmentBin(const TString& textureName) : Decoration(MakeSprite(textureName)) {}

void TreatmentBin::Play(const char* name) {
    // The sprite is null when there was no host or no texture, and playing then does nothing. The
    // class check guards the cast.
    if (GetSprite() && GetSprite()->IsKindOf(TAnimatedSprite::ClassId()))
        static_cast<TAnimatedSprite*>(GetSprite().get())->Play(name);
}

void TreatmentBin::PlayGlowing() { Play("Glowing"); }
void TreatmentBin::PlayIdle() { Play("Idle"); }

}  // namespace QVR::Tovereld2
