/*
 * Makes trucks for one city and keeps plain pointers to them. Clear quiets and forgets the trucks
 * but deletes none, so it has to run while the city that owns them is still alive.
 */
#include "game/minigames/deliverytruck/TruckList.h"

#include "base/DebugLog.h"
#include "game/minigames/deliverytruck/Truck.h"

namespace QVR::SpaDeliveryTruck {

Truck* TruckList::CreateTruck(const TVec3& direction, uint32_t load) {
    if (!mCity) {
        DebugLog("ERROR: TruckList: no city to put a truck on; no truck");
        return nullptr;
    }
    auto* truck = new Truck(Truck::kTextureBase, mCity, direction, load, mHost);
    mTrucks.push_back(truck);
    return truck;
}

void TruckList::Clear() {
    for (Truck* truck : mTrucks) {
        truck->StopEngine();
        truck->StopParticles();
    }
    mTrucks.clear();
}

}  // namespace QVR::SpaDeliveryTruck
