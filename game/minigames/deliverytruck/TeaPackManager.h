#pragma once
// Owner record of the tea packs of one city: makes them from a placement on
// the city's blocks (children of the city) and takes them away again,
// stopping their particles.

#include <vector>

namespace QVR::SpaDeliveryTruck {

class City;
class TeaPack;
struct ItemPlacement;

class TeaPackManager {
public:
    static constexpr const char* kDefaultTexture = "level/deliverytruck/textures/teapack";
    static constexpr const char* kWorkingParticles = "level/deliverytruck/particles/working_particles.lua";

    explicit TeaPackManager(City* parent);
    // Frees the list only: the packs die with the city, or through Clear.
    virtual ~TeaPackManager();

    // One pack per entry on the block of its cell, in order; entries whose
    // cell is no block of the city are skipped (logged).
    void CreateTeaPacks(const ItemPlacement& placement);
    // Out of the city, particles stopped, deleted; not one of ours: nothing.
    void Remove(TeaPack* pack);
    void Clear();

    const std::vector<TeaPack*>& GetItems() const { return mItems; }
    City* GetParent() const { return mParent; }

private:
    std::vector<TeaPack*> mItems;
    City* mParent;
};

}  // namespace QVR::SpaDeliveryTruck
