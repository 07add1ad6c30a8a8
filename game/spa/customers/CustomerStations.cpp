/*
 * Turns questions about a station into calls on the Station object, so that callers can work from
 * a header that merely forward-declares it. Most functions are plain reads; the state questions go
 * through the station's state machine and can look one state back. Two functions act on the
 * station instead: one sets its disturbed flag, the other sends it a message through the
 * dispatcher.
 */
#include "game/spa/customers/CustomerStations.h"

#include <typeinfo>

#include "game/core/entities/MessageDispatcher.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TSprite.h"

namespace QVR::Tovereld2::CustomerStations {

namespace {

// Stations answer through non-const virtuals; reading changes nothing.
Station& Mutable(const Station& station) { return const_cast<Station&>(station); }

// May be null, so callers test the result first: typeid on a dereferenced null pointer to a
// polymorphic type throws std::bad_typeid.
Core::State<Station>* StateOf(const Station& station, bool previous) {
    auto& machine = Mutable(station).GetStateMachine();
    return previous ? machine.GetPreviousState() : machine.GetCurrentState();
}

}  // namespace

int Kind(const Station& station) { return station.GetKind(); }

bool IsFree(const Station& station) { return Mutable(station).IsFree(); }

// A station without a sprite gives a default-constructed rectangle.
TRect Bounds(const Station& station) {
    auto sprite = station.GetSprite();
    return sprite ? sprite->GetBounds(station.GetParentWorldTransform(), 0) : TRect();
}

int Supply(const Station& station) { return Mutable(station).GetSupply(); }

bool IsWaitingSetup(const Station& station) {
    return Mutable(station).GetStateMachine().IsInState(*StateStationWaitingSetup::Instance());
}

// Compares the exact dynamic type, so a class derived from StateStationWorking would not count as
// working.
bool IsWorking(const Station& station, bool previous) {
    auto* state = StateOf(station, previous);
    return state && typeid(*state) == typeid(StateStationWorking);
}

bool IsInPostWork(const Station& station, bool previous) {
    auto* state = StateOf(station, previous);
    return state && typeid(*state) == typeid(StateStationPostWork);
}

float Price(const Station& station) { return Mutable(station).GetPrice(); }

int PatienceIncrement(const Station& station) { return Mutable(station).GetPatienceIncrement(); }

float RelaxationFactor(const Station& station) { return Mutable(station).GetRelaxationFactor(); }

TVec3 CustomerPosition(const Station& station) { return Mutable(station).GetCustomerPosition(); }

int Z(const Station& station) { return Mutable(station).GetZ(); }

TString Name(const Station& station) { return station.GetName(); }

void SetMoleActing(Station& station, bool acting) { station.SetDisturbed(acting); }

void Send(Core::MessageDispatcher& dispatcher, Station& station, Core::Entity* sender, int code) {
    dispatcher.Send(0, sender, &station, code);
}

}  // namespace QVR::Tovereld2::CustomerStations
