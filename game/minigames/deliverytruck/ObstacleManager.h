#pragma once
// Owner record of the obstacles of one city: makes them from a placement on
// the city's blocks (children of the city) and takes them away again.

#include <vector>

namespace QVR::SpaDeliveryTruck {

class City;
class Obstacle;
struct ItemPlacement;

class ObstacleManager {
public:
    static constexpr const char* kDefaultTexture = "level/deliverytruck/textures/obstacle";

    explicit ObstacleManager(City* parent);
    // Frees the list only: the obstacles die with the city, or through Clear.
    virtual ~ObstacleManager();

    // One obstacle per entry on the block of its cell, in order, permanent by
    // the entry's first flag; entries whose cell is no block of the city are
    // skipped (logged).
    void CreateObstacles(const ItemPlacement& placement);
    // Out of the city and deleted; not one of ours: nothing.
    void Remove(Obstacle* obstacle);
    void Clear();

    const std::vector<Obstacle*>& GetItems() const { return mItems; }
    City* GetParent() const { return mParent; }

private:
    std::vector<Obstacle*> mItems;
    City* mParent;
};

}  // namespace QVR::SpaDeliveryTruck
