#pragma once
// What the truck needs of the running delivery truck activity besides the
// city's host: the items of the current city, the score, the crash count,
// the tutorial hooks, the rebuild at the final block and the sounds. The
// activity implements it; tests give a fake.

#include <cstdint>
#include <memory>
#include <vector>

class TSound;
class TString;

namespace QVR::SpaDeliveryTruck {

class Obstacle;
class TeaPack;

class TruckHost {
public:
    virtual ~TruckHost() = default;

    // Copies of the current city's lists.
    virtual std::vector<TeaPack*> GetTeaPacks() = 0;
    virtual std::vector<Obstacle*> GetObstacles() = 0;
    // Out of the city and deleted.
    virtual void RemoveTeaPack(TeaPack* pack) = 0;
    virtual void RemoveObstacle(Obstacle* obstacle) = 0;
    // The activity's score (it never goes below 0).
    virtual void AddScore(float amount) = 0;
    virtual void SubtractScore(float amount) = 0;
    virtual void CountCrash() = 0;

    // Tutorial hooks (nothing outside the tutorial).
    virtual void OnTruckEntersBlock() = 0;
    virtual void OnTeaPackCollected() = 0;
    // True when the tutorial takes the final block; false: the caller
    // rebuilds the city.
    virtual bool OnFinalBlockReached() = 0;
    // A new city and truck with this load and speed; the calling truck and
    // its city are only queued for deletion.
    virtual void RebuildCity(uint32_t load, float speed) = 0;

    // From the activity's assets; empty when it has none of that name.
    virtual std::shared_ptr<TSound> GetSound(const TString& name) = 0;
};

}  // namespace QVR::SpaDeliveryTruck
