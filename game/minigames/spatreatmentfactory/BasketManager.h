#pragma once
// The basket line: a fixed number of slots, each with a basket that comes
// in from 1024 pixels off one side, parks at its spot, fills, leaves and is
// replaced by a basket with the next combination of requirements.

#include <cstdint>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/minigames/spatreatmentfactory/FactoryHost.h"

namespace QVR::SpaTreatmentFactory {

class Basket;

class BasketManager {
public:
    // One requirement of a combination; count 0 draws from [minCount, maxCount].
    struct Requirement {
        int32_t type = 0, count = 0, minCount = 0, maxCount = 0;
    };
    struct Settings {
        TString textureName, filledTextureName;
        std::vector<FactoryHost::Polygon> polygons;
        int32_t maxBaskets = 0;
        float speed = 0.0f;
        TVec3 direction{0.0f, 0.0f, 1.0f};
        // Per slot: (xMin, xMax, y).
        std::vector<TVec3> finalPositions;
        float showTime = 0.0f;
        TVec3 firstBoxPosition{0.0f, 0.0f, 1.0f}, secondBoxPosition{0.0f, 0.0f, 1.0f};
        // Per combination.
        std::vector<uint32_t> treatments;
        std::vector<std::vector<Requirement>> requirements;
    };
    static constexpr int kAll = -1;

    BasketManager(FactoryHost& host, Settings settings);
    // The baskets belong to the activity's layers.
    virtual ~BasketManager();

    // A new basket in the slot (kAll: every slot, appended).
    void SpawnBaskets(int slot);
    // Parking, then leaving.
    void Update();
    void CheckOffScreen(int slot);
    void StartMoving(int slot);
    // The tutorial's: every basket asks for 15 of each of its types.
    void SetAllRequiredCounts();
    void SetParkingX(int x);
    void SwitchOnNeededGenerators();
    std::vector<Basket*> GetBaskets() const { return mBaskets; }
    // The list itself, for the per-step work that must not allocate.
    const std::vector<Basket*>& GetBasketList() const { return mBaskets; }

    // A whole x in [xMin, xMax] of the slot and its y.
    TVec3 TargetPosition(int slot);
    int32_t GetNextCombination() const { return mNextCombination; }
    const Settings& GetSettings() const { return mSettings; }

private:
    void Spawn(int slot);
    void CheckOne(int slot);
    TVec3 FinalPosition(int slot) const;

    FactoryHost& mHost;
    Settings mSettings;
    std::vector<Basket*> mBaskets;
    int32_t mNextCombination = 100;
};

}  // namespace QVR::SpaTreatmentFactory
