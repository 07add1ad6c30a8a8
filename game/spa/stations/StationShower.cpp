/*
 * Sets up a shower whose shadow and working overlay both hang under its own sprite. RebuildSprite
 * picks the shadow for the upgrade level and places it by the current picture's width, so it has
 * to run again when the picture changes. The constructor calls it once the shadow has been
 * attached.
 */
#include "game/spa/stations/StationShower.h"

#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

StationShower::StationShower(StationHost* host) : Station(host), mShadow(TSprite::Create(-1)) {
    mBasicShadow = TTexture::Get(AssetPath("shadow_basic"));
    mUpgradedShadow = TTexture::Get(AssetPath("shadow_up"));
    mShadow->SetTexture(mBasicShadow);
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    SetFootHotspot(*this);
    const std::shared_ptr<TSprite> sprite = GetSprite();
    const std::shared_ptr<TTexture> texture = sprite->GetTexture();
    // The overlay covers the shower picture.
    const std::shared_ptr<TAnimatedSprite> overlay = GetOverlaySprite();
    overlay->params.flags |= TDrawParams::kRegistration;
    // Registers the overlay at the bottom centre of the shower picture. The width is halved as an
    // integer: 121 by 200 gives (60, 200).
    if (texture)
        overlay->params.offset =
            TVec2(static_cast<float>(texture->GetWidth() / 2), static_cast<float>(texture->GetHeight()));
    sprite->AddChild(mShadow);
    RebuildSprite();
}

void StationShower::OnCustomerArrived() {
    // Arrivals are reported only while the tutorial runs.
    if (GetHost() && GetHost()->IsTutorialRunning()) ReportTutorialEvent(26);
}

void StationShower::ShowWorkingOverlay() {
    Station::ShowWorkingOverlay();
    const std::shared_ptr<TAnimatedSprite> overlay = GetOverlaySprite();
    // The base call has already set the overlay up; it is then moved under the shower's sprite at
    // the origin, so it no longer follows its former parent.
    if (TSprite* parent = overlay->GetParent()) parent->RemoveChild(overlay.get());
    GetSprite()->AddChild(overlay);
    overlay->params.SetPosition(TVec2(0, 0));
}

void StationShower::RebuildSprite() {
    std::shared_ptr<TSprite> sprite = GetSprite();
    BuildSpriteName(sprite, TString());
    AttachGlow();
    if (!mShadow) return;
    const int level = GetLevel();
    if (level < 0) return;
    // Levels 0 and 1 take the basic shadow, 2 and above the upgraded one. A negative level
    // returned earlier and leaves the shadow untouched.
    mShadow->SetTexture(level >= 2 ? mUpgradedShadow : mBasicShadow);
    const std::shared_ptr<TTexture> texture = sprite->GetTexture();
    const float width = texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    // The shift is 15 percent of the picture's width, so 200 pixels give 30; with no texture it is
    // 0.
    mShadow->params.SetPosition(TVec2(0.15f * width, 0));
}

}  // namespace QVR::Tovereld2
