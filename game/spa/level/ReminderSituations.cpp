#include "game/spa/level/ReminderSituations.h"

#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerDisturber.h"
#include "game/spa/stations/Station.h"

namespace QVR::Tovereld2 {

namespace {

// The reminder events whose hints name a situation that can end.
enum : int {
    kTableWaitsForJar = 2,
    kStonesWaitForPot = 4,
    kNoPlaceToPay = 6,
    kJacuzziEmpty = 8,
    kMotherSnores = 10,
    kMotherToBeCries = 12,
    kRoomOutOfRobes = 20,
    kRegisterCalls = 22,
};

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

bool ReminderSituationHolds(const BaseLevel::Registry& floor, int event, const Core::Entity* entity) {
    switch (event) {
    case kTableWaitsForJar:
    case kStonesWaitForPot: {
        Station* station = StationOf(floor, entity);
        return station && station->IsReadyForItem();
    }
    case kNoPlaceToPay: {
        const Customer* customer = CustomerOf(floor, entity);
        return customer && customer->IsReadyToPay() && customer->GetStationKind() == Station::kChangingRoomOut;
    }
    case kJacuzziEmpty:
        return floor.FindStationAwaitingCall(Station::kJacuzzi) != nullptr;
    case kMotherSnores:
    case kMotherToBeCries: {
        const auto* mother = dynamic_cast<const CustomerDisturber*>(CustomerOf(floor, entity));
        return mother && mother->IsActive();
    }
    case kRoomOutOfRobes:
        return floor.FindStationAwaitingCall(Station::kChangingRoomIn) != nullptr;
    case kRegisterCalls: {
        const Station* station = StationOf(floor, entity);
        return station && station->IsPulsePlaying();
    }
    default:
        return true;
    }
}

}  // namespace QVR::Tovereld2
