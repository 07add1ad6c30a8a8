#pragma once
// Owner record of the trucks of one city (the game has one). The trucks are
// children of the city and die with it; the list only makes them and quiets
// them when the city goes.

#include <cstdint>
#include <vector>

#include "base/TMath.h"

namespace QVR::SpaDeliveryTruck {

class City;
class Truck;
class TruckHost;

class TruckList {
public:
    TruckList(City* city, TruckHost* host) : mCity(city), mHost(host) {}

    // A truck with the standard pictures on the city's initial block,
    // appended; null (logged) without a city.
    Truck* CreateTruck(const TVec3& direction, uint32_t load);
    // Stops every truck's engine and particles, then forgets them.
    void Clear();

    const std::vector<Truck*>& GetTrucks() const { return mTrucks; }
    City* GetCity() const { return mCity; }

private:
    std::vector<Truck*> mTrucks;
    City* mCity;
    TruckHost* mHost;
};

}  // namespace QVR::SpaDeliveryTruck
