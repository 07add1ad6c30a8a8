/*
 * Builds a station with a fixed picture, registers it with the host as the rest room and leaves it
 * in the idle state, which handles its messages.
 */
#include "game/spa/stations/StationRestRoom.h"

#include "game/spa/stations/StationConfiguredValues.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

StationRestRoom::StationRestRoom(StationHost* host) : Station(host) {
    GetSprite()->SetTexture(TTexture::Get(kPicture));
    SetFootHotspot(*this);
    if (host) host->SetRestRoom(this);
    GetStateMachine().ChangeState(StateStationIdle::Instance());
}

}  // namespace QVR::Tovereld2
