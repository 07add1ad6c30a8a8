/*
 * Sets up the waiting chair and its sitting sound, and defines two helpers that take any station:
 * one sets the hotspot, the other adds a shadow.
 */
#include "game/spa/stations/StationWaitingChair.h"

#include "game/spa/stations/StationConfiguredValues.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "sound/TSound.h"

namespace QVR::Tovereld2 {

void SetFootHotspot(Station& station) {
    const std::shared_ptr<TSprite> sprite = station.GetSprite();
    const std::shared_ptr<TTexture> texture = sprite ? sprite->GetTexture() : nullptr;
    // The hotspot is the bottom middle, halved in whole pixels: a 101 by 80 picture gives (50,
    // 80). Without a texture the old hotspot stays.
    if (texture)
        station.SetHotspot(
            TVec2(static_cast<float>(texture->GetWidth() / 2), static_cast<float>(texture->GetHeight())));
}

// The station must already have a sprite, as the shadow becomes its child. Null comes back when
// there is no shadow picture.
std::shared_ptr<TSprite> AddShadowSprite(Station& station, const TVec2& at) {
    const std::shared_ptr<TTexture> picture = TTexture::Get(station.AssetPath("shadow"));
    if (!picture) return nullptr;
    std::shared_ptr<TSprite> shadow = TSprite::Create(-1, picture);
    shadow->params.SetPosition(at);
    station.GetSprite()->AddChild(shadow);
    return shadow;
}

StationWaitingChair::StationWaitingChair(StationHost* host) : Station(host) {
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    SetFootHotspot(*this);
    mShadow = AddShadowSprite(*this, TVec2(0, 0));
}

void StationWaitingChair::OnCustomerArrived() {
    if (!GetHost()) return;
    if (const std::shared_ptr<TSound> sound = GetHost()->GetSound("audio/sfx/core/core_customer_sitting.ogg"))
        sound->Play(false);
}

}  // namespace QVR::Tovereld2
