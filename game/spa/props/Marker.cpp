/*
 * Renders one numbered badge, and renders it again when the number is set or the platform runs its
 * restore tasks. All three ways go through Run, which replaces the sprite.
 */
#include "game/spa/props/Marker.h"

#include "base/TPlatform.h"
#include "game/spa/level/SpaHost.h"
#include "graphics/TSprite.h"

namespace QVR::Tovereld2 {

Marker::Marker(int number, const TString& textureName, const TVec4& colour)
    : mNumber(number), mTextureName(textureName), mColour(colour) {
    Run();
    if (TPlatform* platform = TPlatform::GetInstance()) {
        platform->AddRestoreTask(this);
        mRegistered = true;
    }
}

Marker::~Marker() {
    if (!mRegistered) return;
    // The platform is fetched again, as it may already be gone when the marker is destroyed.
    if (TPlatform* platform = TPlatform::GetInstance()) platform->RemoveRestoreTask(this);
}

bool Marker::Run() {
    SpaHost* host = SpaHost::Get();
    mSprite = host ? host->CreateNumberedTexture(mTextureName, mNumber, mColour) : nullptr;
    return true;
}

void Marker::SetNumber(int number) {
    mNumber = number;
    Run();
}

}  // namespace QVR::Tovereld2
