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
    if (texture)
        station.SetHotspot(
            TVec2(static_cast<float>(texture->GetWidth() / 2), static_cast<float>(texture->GetHeight())));
}

StationWaitingChair::StationWaitingChair(StationHost* host) : Station(host) {
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    SetFootHotspot(*this);
    if (const std::shared_ptr<TTexture> shadow = TTexture::Get(AssetPath("shadow"))) {
        mShadow = TSprite::Create(-1, shadow);
        GetSprite()->AddChild(mShadow);
    }
}

void StationWaitingChair::OnCustomerArrived() {
    if (!GetHost()) return;
    if (const std::shared_ptr<TSound> sound = GetHost()->GetSound("audio/sfx/core/core_customer_sitting.ogg"))
        sound->Play(false);
}

}  // namespace QVR::Tovereld2
