/*
 * Starts the chair in the idle state with its hotspot at the foot of its picture.
 */
#include "game/spa/stations/StationTreatmentChair.h"

#include "game/spa/stations/StationStates.h"

namespace QVR::Tovereld2 {

StationTreatmentChair::StationTreatmentChair(StationHost* host) : Station(host) {
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    SetFootHotspot(*this);
}

}  // namespace QVR::Tovereld2
