/*
 * Decides whether a reminder's hint is still true by finding the reporting entity among the
 * floor's stations or customers and asking the match about its present state.
 */
#include "game/spa/level/ReminderSituations.h"

#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerDisturber.h"
#include "game/spa/stations/Station.h"

namespace QVR::Tovereld2 {

namespace {

// Compares addresses only and returns the registry's own pointer, so an entity that has already
// been deleted is not dereferenced. A null entity matches nothing.
Station* StationOf(const BaseLevel::Registry& floor, const Core::Entity* entity) {
    for (Station* station : floor.GetStations())
        if (entity && static_cast<const Core::Entity*>(station) == entity) return station;
    return nullptr;
}

Customer* CustomerOf(const BaseLevel::Registry& floor, const Core::Entity* entity) {
    for (Customer* customer : floor.GetCustomers())
        if (entity && static_cast<const Core::Entity*>(customer) == entity) return customer;
    return nullptr;
}

}  // namespace

bool ReminderSituationHolds(const BaseLevel::Registry& floor, ReminderEvent event, const Core::Entity* entity) {
    switch (event) {
    case ReminderEvent::kTableWaitsForJar:
    case ReminderEvent::kStonesWaitForPot: {
        Station* station = StationOf(floor, entity);
        return station && station->IsReadyForItem();
    }
    case ReminderEvent::kNoPlaceToPay: {
        const Customer* customer = CustomerOf(floor, entity);
        // Both must hold: the customer wants to pay and is still at the outgoing changing room.
        return customer && customer->IsReadyToPay() && customer->GetStationKind() == Station::kChangingRoomOut;
    }
    // The entity plays no part here: any jacuzzi still awaiting a call keeps the hint alive.
    case ReminderEvent::kJacuzziNotReady:
        return floor.FindStationAwaitingCall(Station::kJacuzzi) != nullptr;
    case ReminderEvent::kMotherSnores:
    case ReminderEvent::kMotherToBeCries: {
        // The cast gives null both for a customer who has left and for one of another class, so
        // either ends the hint.
        const auto* mother = dynamic_cast<const CustomerDisturber*>(CustomerOf(floor, entity));
        return mother && mother->IsActive();
    }
    case ReminderEvent::kRoomOutOfRobes:
        return floor.FindStationAwaitingCall(Station::kChangingRoomIn) != nullptr;
    case ReminderEvent::kRegisterCalls: {
        const Station* station = StationOf(floor, entity);
        return station && station->IsPulsePlaying();
    }
    default:
        return true;
    }
}

}  // namespace QVR::Tovereld2
